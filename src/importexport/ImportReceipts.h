#pragma once
// Receipt/payment texts: one line per movement with a date, a description,
// an income and an expense amount, optionally the account and the contra
// account ("Account", "ContraAccount"); every other column header is a
// Transactions column's XML name. A text whose first line has no column
// "Date" (letter case counts) has no header line: its columns are Date,
// Description, Income and Expenses.
//
// The reading (ImportaMovimenti::ImportReceiptsText, and the MT940 reader,
// ImportMt940.h) leaves income, expenses, account and contra account of each
// row in the work fields below; ImportaMovimenti::FinishReceipts turns them
// into the kind's own columns (ReceiptsToCashRows, ReceiptsToDoubleEntryRows)
// and inserts the rows as one undo step.
//
// Dates (ReadReceiptDateColumn, through WrittenDate): eight digits are a
// stored date "yyyymmdd"; four digits first are a year-first date
// ("2027-02-03", "2027/2/3"); other three numbers are read in the order of
// day and month that the column's dates prove ("15.02.2027" proves day
// first), in the locale's order when none proves one, an ambiguous date
// refused when the column proves both. A date that does not read ("0",
// "00000000", "31.02.2027") refuses its row.
//
// The export of transactions (ExportTransactions, command 5020) writes the
// Transactions table as a receipt text of type 104 (ExportTransactionsText).

#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

class BDTabDati;
class ContBase;
class Dlg_ImportaMov_Parametri;
class ImportRefusals;
class ImportWrittenValues;
class ListaContCampo;
class RigaList;
struct ImportHeaderFaults;
struct ImportTextOrigins;
struct ImporterCall;

// The work fields a receipt row carries through the conversion (outside
// every table's column ids); removed before the row is inserted.
namespace receipt {
inline constexpr int kIncomeField = 203;
inline constexpr int kExpensesField = 204;
inline constexpr int kAccountField = 205;
inline constexpr int kContraAccountField = 206;
}  // namespace receipt

// The header of a text without header line: Date, Description, Income,
// Expenses in fields 1 to 4.
void AppendReceiptDefaultHeader(ListaContCampo& list);

// Every record after the first: the date of the field (1-based) read as
// described above, stored "yyyymmdd"; a cell with nothing written stays
// empty. A date that does not read keeps its text as written and its record
// is flagged in unread (one flag per record of the list): its row is
// refused, never kept without its date.
void ReadReceiptDateColumn(ListaContCampo& list, int field, std::vector<char>& unread);
// The first record names the columns: Income, Expenses, Account and
// ContraAccount go to the work fields (their raw texts), the others are
// mapped to the table's columns by XML name (message 3055 for a name that
// names none) and read and checked as the text import does. The rows are
// appended to rows (one per record after the first, also for empty lines),
// but for those refused whole, each refusal named by the record's place
// (the header being the first).
void MapReceiptColumns(BDTabDati* table, bool doubleEntry, ListaContCampo& list, RigaList& rows);
// The same for a text read from a file, where a row comes in as written or
// not at all: origins are those of the text's records (ReadTextRecords;
// with headerInText the list's first record is the text's first line, else
// a default header was put before the text's records); a row whose line holds another number of fields than the header (more
// than the four of the default header when the text has none), a quote not
// closed, a date flagged in unreadDates (one flag per list record; may be
// empty), an amount not written as "1234.50" or with more decimals than the
// book's amounts, an amount beyond its column's range, or a value the table
// refuses is left out whole; each refusal is taken down with its line and
// the value as written. With headerFaults, the header names that map to no
// column or to one named before. Answers the rows left out.
// With written, the values of the rows taken as the source wrote them where
// reading changed them, by line: a row's date and its one amount (income or
// expenses) as asWritten's record in the list's place holds them (the date
// field, Income or Expenses; one record per list record, the header
// first), else as the list's record holds them.
int32_t MapReceiptColumns(BDTabDati* table, bool doubleEntry, ListaContCampo& list, RigaList& rows,
                          const ImportTextOrigins& origins, bool headerInText, const std::vector<char>& unreadDates,
                          int amountDecimals, ImportRefusals& refusals,
                          ImportHeaderFaults* headerFaults = nullptr, ImportWrittenValues* written = nullptr,
                          const ListaContCampo* asWritten = nullptr);

// The work fields of cash-book and income/expense rows turned into Doc
// (numbered from the initial document number when the row has none, as in
// a double-entry file: its trailing number counted up, same width), Category (the contra account), in an income/expense file Account,
// and the net amount as Income or Expenses. Nothing without the cash-book
// kind.
void ReceiptsToCashRows(ContBase& kind, const Dlg_ImportaMov_Parametri& params, RigaList& rows);
// The same for double-entry rows: Doc numbered from the initial document
// number as text (its trailing number counted up, same width), the account
// on the debit side for income and on the credit side for expenses, the
// amount without sign in Amount (AmountCurrency in a file with foreign
// currencies). Nothing without the double-entry kind.
void ReceiptsToDoubleEntryRows(ContBase& kind, const Dlg_ImportaMov_Parametri& params, RigaList& rows);

// The text of the export of transactions: one line per row of the
// Transactions table in table order, the ten fields Date, Doc, Description,
// 1350, 1351, 1352, VatCode, Cc1, Cc2, Cc3 as stored, separated by TAB,
// each line ended by CR LF, no header line. Empty without a Transactions
// table. The progress shows "Wait! Saving file:" with one step per row.
CStringW BuildTransactionsExportText(const ContBase& kind);
// Writes that text to the file (made absolute against the open file's
// folder) as UTF-8 without byte-order mark or in the ANSI code page. An
// existing file is replaced only when the user agrees (message box 3063);
// the text goes to a temporary file beside it, which takes the name only
// when complete, so a failure leaves the earlier file as it was. A file that
// cannot be written gives message 3060 with its name. False when nothing
// was written.
bool ExportTransactionsText(ContBase& kind, const CStringW& fileName, bool utf8);

// The export of transactions (command 5020) through the export dialog
// (GetExportFileDialog): false without an active data window, when the
// dialog is cancelled or its output type is not 104, and when the file is
// not written.
bool ExportTransactions(ContBase& kind);

// The receipt/payment text and the MT940 importers of the import command
// (ImporterId::kReceiptPaymentText, kMt940), each run with its options
// dialog.
bool ImportReceiptPaymentText(ContBase& kind, const ImporterCall& call);
bool ImportMt940Statement(ContBase& kind, const ImporterCall& call);
// Sets both importers in the import command's table; Uninstall takes them
// out again.
void InstallReceiptImporters();
void UninstallReceiptImporters();
