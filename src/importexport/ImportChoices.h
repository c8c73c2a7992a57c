#pragma once
// The vocabulary of the import command: what is imported (the target), from
// which kind of source (the source code), the source entries offered for each
// target and what the import dialog answers.
//
// A source entry (an import choice) is a ContCampo with these fields:
//   1  the source code as text; for a filter "51;" followed by the path of
//      its definition file (just "51" when the path is empty)
//   3  the text shown in the list ("@1" replaced by the document extension)
//   4  the display order, as decimal text (the list is shown in this order,
//      compared naturally so that 100 follows 2)
//   7  the file filter of the file-open dialog: pairs of a text and a
//      pattern, each followed by "|"
//   8  "1": the entry needs a file name (the dialog shows its file controls)
//   9  "1": the dialog shows the UTF-8 check box ("0" hides it)
//   10 "1": the dialog shows the clipboard check box ("0" hides it; absent
//      for the entries that read another accounting file)
//   11 for a filter: the path of its definition file

#include "foundation/CStringW.h"

class ContBase;
class ContCampo;
class ListaContCampo;

enum class ImportTarget : int {
  kAccounts = 1,
  kTransactions = 2,
  kExchangeRates = 3,
  kCategories = 5,
  kVatCodes = 6,
};

enum class ImportSourceCode : int {
  kNone = 0,
  kTextWithHeaders = 50,     // text file or clipboard text with column headers
  kFilter = 51,              // an external program converts the file first
  kDoubleEntryFile = 100,    // transactions of a double-entry file
  kCashBook = 101,           // a cash book taken over into this file
  kIncomeExpenseFile = 102,  // transactions of an income/expense file
  kReceiptPayment = 104,     // receipt/payment text
  kMt940 = 112,              // MT940 bank statement
  kAccountsFile = 200,       // accounts or categories of another accounting file
  kRatesFile = 300,          // exchange rates of another accounting or rate history file
  kVatCodesFile = 310,       // VAT codes of another accounting file
};

// Fields of an import choice.
namespace ImportChoice {
inline constexpr int kCode = 1;
inline constexpr int kText = 3;
inline constexpr int kOrder = 4;
inline constexpr int kFileFilter = 7;
inline constexpr int kNeedsFile = 8;
inline constexpr int kShowUtf8 = 9;
inline constexpr int kShowClipboard = 10;
inline constexpr int kDefinitionPath = 11;
}  // namespace ImportChoice

// Where the import dialog keeps its last choices in the file's settings table
// (section, key, name of the record store).
inline constexpr const char16_t* kImportDialogSection = u"DLG_IMPORTACONTA";
inline constexpr const char16_t* kImportLastTargetKey = u"LASTCHOICE_TIPOBASE";
inline constexpr const char16_t* kImportLastSourceKey = u"LASTCHOICE_TIPORESULT";
inline constexpr const char16_t* kImportFileNameName = u"FILENAME";
inline constexpr const char16_t* kImportUtf8Name = u"UTF8";
inline constexpr const char16_t* kImportClipboardName = u"USECLIPBOARD";

// What the import dialog answers on OK.
struct ImportRequest {
  ImportTarget target = ImportTarget::kTransactions;
  int sourceCode = 0;           // an ImportSourceCode; 0 when no entry was selected
  CStringW fileName;            // as typed (relative or absolute); may be empty
  bool utf8 = false;            // read a file without byte-order mark as UTF-8
  bool clipboard = false;       // read the clipboard instead of the file
  CStringW definitionPath;      // the filter's definition file; empty for built-in entries
};

// The built-in entries of each target (the list is emptied first; the dialog
// appends the filters after them). Accounts and categories share theirs; the
// transaction entries depend on the kind of the open file and are sorted by
// their order.
void BuildAccountChoices(ListaContCampo& choices);
void BuildCategoryChoices(ListaContCampo& choices);
void BuildRateChoices(ListaContCampo& choices);
void BuildVatCodeChoices(ListaContCampo& choices);
void BuildTransactionChoices(const ContBase& kind, ListaContCampo& choices);
// The builder of the target (an unknown target gives an empty list).
void BuildImportChoices(ImportTarget target, const ContBase& kind, ListaContCampo& choices);

// The whole number before the first ";" of field 1 (0 when none).
int GetImportChoiceCode(const ContCampo& choice);
// The dialog's key of the remembered values of an entry: "TIPOSEL", the
// decimal text of target * 100000 + source code, then the definition file's
// name with its extension and without its folder ("TIPOSEL200050",
// "TIPOSEL500051bank.ini").
CStringW GetImportEntryKey(ImportTarget target, int sourceCode, const CStringW& definitionPath);
