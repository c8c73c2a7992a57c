#pragma once
// ImportaBase: what every importer of the import command shares: the file
// kind it imports into, the source file, whether a file without byte-order
// mark is read as UTF-8, whether the clipboard is read instead of the file,
// and the rows imported so far.
//
// ImportaMovimenti imports transactions: from a text with column headers
// (ImportTextWithHeaders), and for the other transaction importers the shared
// steps: the options dialog (AskOptions) and the insertion of the rows into
// the Transactions table as one undo step (InsertRows).
//
// A text with column headers names the columns by their XML names in its
// first line (in any letter case; a few old names are taken as aliases, see
// RenameImportHeaderAliases). Every value is read as written and checked as
// a cell of the Transactions table; a row with a value the check refuses, a
// line with more or fewer fields than the header or a quote never closed is
// left out whole, each refusal naming the line of the file, the column and
// the value as written, in the order of the lines. A header that names no
// column gives message 3055 with the header and its column is ignored ("$$$"
// marks a column skipped on purpose).

#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/RigaList.h"
#include "importexport/ImportParametri.h"
#include "importexport/ImportText.h"

class BDTabDati;
class ContBase;
class ContDoppia;
class ImportRefusals;
struct ImportHeaderFaults;
struct ImportTextOrigins;
class ContCampo;
class ListaContCampo;
class QulCartella;
class QulDataUnit;
class Riga;

class ImportaBase {
 public:
  ImportaBase(ContBase& kind, const CStringW& fileName, bool clipboard);
  virtual ~ImportaBase() = default;
  ImportaBase(const ImportaBase&) = delete;
  ImportaBase& operator=(const ImportaBase&) = delete;

  // The text of the clipboard or of the file (byte-order mark detected; as
  // UTF-8 without one when the UTF-8 flag is set, else as ANSI). A file that
  // cannot be read gives message 3058 with the message dialog switched on,
  // a folder, device or file above the import limit message 3057 with its
  // name; false then.
  bool ReadText(CStringW& text);
  // The text split into records (fields numbered from 1 per column) at the
  // separator found in its first ten lines (none: one field per line).
  bool ReadTextTable(ListaContCampo& list);
  // Appends to the imported rows, for every row of the source table (a
  // table of another file), a new row filled column by column for the
  // target table of this file, each with a new row id (ImportRowCopy). A
  // row with a value the target cannot hold as it stands, or with checkCodes
  // one this book would not book (RefuseUnbookedImportRow, road
  // kOtherFile), is left out whole: each refusal is
  // sent with its row in the source table ("Source row n"), the column and
  // the value as it stands, then the count (ReportRowsRefused). Answers the
  // number of rows left out.
  int32_t CopyRowsFromTable(const BDTabDati& source, BDTabDati& target, bool checkCodes = false);

  ContBase& GetKind() { return m_kind; }
  const CStringW& GetFileName() const { return m_fileName; }
  bool GetUtf8() const { return m_utf8; }
  void SetUtf8(bool utf8) { m_utf8 = utf8; }
  bool GetClipboard() const { return m_clipboard; }
  RigaList& GetRows() { return m_rows; }

 protected:
  // The text read and its rows built for the table of this file: the header
  // line names the columns, every value is cleaned and checked as the
  // table's cell (ReadRowsWithHeaders); the rows replace the imported ones.
  // The rows refused are counted in m_readRefused and told ("Not imported,
  // rows refused: n"). False, nothing read, when the text cannot be read
  // (message 3058 or 3057).
  bool ReadTextRowsFor(BDTabDati* table);
  // One undo step of the file named by the string id, holding the rows the
  // table had before (previous); with hooks, undoing it runs the file kind's
  // row hooks over the rows taken away and the rows put back.
  void PushTableRowsUndo(BDTabDati* table, const RigaList& previous, int nameId, bool withHooks);

  ContBase& m_kind;
  CStringW m_fileName;
  bool m_utf8 = true;
  bool m_clipboard = false;
  RigaList m_rows;
  // The rows ReadTextRowsFor refused.
  int32_t m_readRefused = 0;
};

class ImportaMovimenti : public ImportaBase {
 public:
  // The options of the source file come from the file's settings.
  ImportaMovimenti(ContBase& kind, const CStringW& fileName, bool clipboard);

  // Reads the text, maps its header line, cleans and checks the values, sets
  // the period and row count of the options, asks for the options when ask
  // is set (false, nothing imported, when cancelled) and inserts the rows.
  bool ImportTextWithHeaders(bool ask);
  // A receipt/payment text (ImportReceipts.h) read into the rows, then
  // FinishReceipts with the options dialog.
  bool ImportReceiptsTextAndInsert();
  // Reads the receipt/payment text of the file or the clipboard into the
  // rows (work fields for income, expenses, account and contra account);
  // false, with the reader's message, when the text cannot be read.
  bool ImportReceiptsText();
  // An MT940 statement file read into the rows (ImportMt940), then
  // FinishReceipts with the options dialog.
  bool ImportMt940AndInsert();
  // Reads the ":61:" movements of the MT940 statement file (never the
  // clipboard; UTF-8 when its bytes are, else ANSI without byte-order mark)
  // into the rows: message 3058 when the file cannot be read, a message
  // for each fault of the statements (ImportMt940.h), for statements of
  // several bank accounts and for an amount with more decimals than the
  // book's amounts, one that the file holds statements without movements,
  // 3059 with its name when it holds no statement at all; false then. A
  // description longer than the Description column is reported with what
  // is cut off.
  bool ImportMt940();
  // The period and count of the rows into the options, the options dialog
  // when ask is set (false, nothing imported, when cancelled), for an MT940
  // statement the check of its currency against the account's (false,
  // nothing imported, when they differ), the work
  // fields turned into the kind's columns, the values cleaned for
  // Transactions and the rows inserted as one undo step.
  bool FinishReceipts(bool ask);
  // Start date = the smallest Date of the rows (empty when a row with
  // content has none), end date = the largest, row count.
  void SetPeriodFromRows();
  // The transactions of another file: from a double-entry file into this
  // double-entry file, from an income/expense file into this income/expense
  // file (each copied column by column), or from an income/expense file
  // into this double-entry file (each turned into AccountDebit,
  // AccountCredit and Amount by the sign of its total). file: the other
  // file when it is open already (it stays open); none: the importer's file
  // name is opened (and closed again). A file of the wrong kind gives 9421
  // or 9422 with its name. Every row comes in as it stands or is left out
  // whole: a value this file's column cannot hold whole (more decimals, a
  // text too long, a date or number the column refuses), a total its
  // amounts would round, or an account, category or VAT code this book
  // does not have; each refusal names the row of the other file's table
  // ("Source row n"), the column and the value, then the count. Then as
  // ImportTextWithHeaders: the period and count, the options when ask is
  // set, the insertion of the rows taken; false when rows were left out.
  bool FromDoubleEntryFile(bool ask, QulCartella* file);
  bool FromIncomeExpenseFile(bool ask, QulCartella* file);
  bool FromIncomeExpenseToDoubleEntry(bool ask, QulCartella* file);
  // The options dialog over a copy of the options; on OK the copy is taken
  // and saved for the source file. False without an active data window or
  // when cancelled.
  bool AskOptions(bool withAccountLists);
  // Applies the options (period, existing transactions, completion),
  // refuses each row the book would not book (RefuseUnbookedImportRows) and
  // appends the others to Transactions as one undo step "Import
  // transactions". False, with "Not imported, rows refused: n", when rows
  // were refused here or by the reading of the source.
  bool InsertRows();
  // Whether a row with the same Date, Doc, Description and amounts of the
  // kind is in Transactions already; never for a row without a date and
  // without an amount.
  bool IsExisting(const Riga& row) const;

  Dlg_ImportaMov_Parametri& GetParams() { return m_params; }

 private:
  // The columns IsExisting compares for this kind.
  int GetExistingColumns(int* columns) const;
  // The period and count of the rows read, the options (with ask) and the
  // insertion; false, nothing imported, when the options are cancelled.
  bool AskAndInsertRows(bool ask);
  // The currencies of the MT940 statements read (ImportMt940) against the
  // currency of the account the rows go to (the options' account, else the
  // book's base currency): false, with a message for each other currency,
  // when they differ.
  bool CheckStatementCurrencies() const;

  Dlg_ImportaMov_Parametri m_params;
  std::vector<CStringW> m_statementCurrencies;
  // The rows of the source the reading refused, told with the insertion.
  int32_t m_refused = 0;
  // The values of the rows read as the source wrote them, for the refusals
  // of the insertion.
  ImportWrittenValues m_written;
};

// The old header names of the first row renamed: "VatPercExempt" and
// "VatPercentExempt" to "VatPercentNonDeductible" in every file, and in a
// double-entry file "AcctDebit", "AcctCredit", "ExchRate" and
// "ExchCurrency" to their new names. Letter case counts; only the first
// field with an old name takes the new one.
void RenameImportHeaderAliases(ContCampo& header, bool doubleEntry);

// The rows of a text with column headers for the table, appended to rows:
// each value read as written and checked as the table's cell
// (NormalizeImportedRowWhole, exchange form). A row whose line holds another
// number of fields than the header, a quote not closed or a value refused is
// left out whole, each refusal reported with its line in the text and the
// value as written, in the order of the lines. Answers the rows left out.
// With header, the names its header line could not map (the rows are read
// all the same; the import refuses them).
// With written, the values of the rows taken as their lines wrote them
// where reading changed them.
int32_t ReadRowsWithHeaders(BDTabDati* table, const CStringWBase& text, bool doubleEntry, RigaList& rows,
                            ImportHeaderFaults* header = nullptr, ImportWrittenValues* written = nullptr);
// The checking of ReadRowsWithHeaders for the rows from the position from
// on, whose origins start at origins.rows[originOffset]: the rows are made
// whole where they can be; the answer flags, per row from `from` on, those
// refused (their refusals taken down in refusals, in row order). The rows
// stay in the list (RemoveRefusedRows takes them out).
// A line with more fields than maxFields (0: no limit) is refused too.
// With written, the values of the rows taken as their lines wrote them where
// reading changed them, by line.
std::vector<char> CheckImportedValues(BDTabDati* table, const ImportTextOrigins& origins, int32_t originOffset,
                                      int32_t referenceFields, RigaList& rows, int32_t from,
                                      ImportRefusals& refusals, int32_t maxFields = 0,
                                      ImportWrittenValues* written = nullptr);
// Takes out the rows flagged by CheckImportedValues; answers how many.
int32_t RemoveRefusedRows(RigaList& rows, int32_t from, const std::vector<char>& refused);
// The rows appended to the kind's table with its after-row hook and one
// undo step (QulCartella::InsertRows). In a double-entry book the sums the
// rows post are gathered and written once after the last row (a
// PostingBatch), with the values posting row by row gives. The rows go
// before the row at position (-1: after the last); false when the file
// refused them (QulCartella::InsertRows).
bool InsertImportedRows(ContBase& kind, BDTabDati* table, int undoNameId, const RigaList& rows,
                        bool withUndo = true, int32_t position = -1);
// The same with the rows themselves moved into the table where the kind
// takes their hooks together (QulCartella::InsertRows); the list is left
// empty.
bool InsertImportedRows(ContBase& kind, BDTabDati* table, int undoNameId, RigaList&& rows,
                        bool withUndo = true, int32_t position = -1);

// A command import's check of one transaction row the table took: an
// account or contra account (by its code without segments), a category or a
// VAT code the book does not have is refused with the line and the value as
// written ("Debit account not found" ...). True when the row names none.
bool CheckImportedTransactionCodes(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals);
// Part of that check: a row with an amount that the book would not book is
// refused with its line and value as written: dated on or before the
// transaction lock, undated where the book requires a date or has a lock
// (named by its amount); in double entry also with no debit and no credit
// account, in a currency the book lacks (none, or neither the base currency
// nor one of the exchange rates) or without a base amount that can be
// computed as the grid computes it (ContDoppia::CompleteImportedCurrency).
bool CheckImportedTransactionBooks(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals);
// Part of it: in a VAT book, a value of the split written with a VAT code
// that is not what the code gives for the row's Amount (in a cash book or
// income/expense file: its income or expenses) is refused, naming
// the code's value ("0" for none): VatRate, VatRateEffective, VatTaxable,
// VatAmount, VatCommissionCC, VatNonDeductible and VatPosted compared by
// value as a magnitude, VatAccount by its code. An empty value passes.
bool CheckImportedVatValues(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals);
// Part of it: in a multi-currency book, a row whose written ExchangeMultiplier
// is not the rate row's of its currency (empty counting as 1), whose
// ExchangeRate in the basic currency is not 1, or whose written Amount is not
// what the recheck computes from the amount in currency at the rate (the row
// completed as CompleteImportedCurrency completes it) is refused, naming the
// value the book computes.
bool CheckImportedCurrencyValues(ContDoppia& book, const Riga& row, const Riga& completed, int32_t line,
                                 ImportRefusals& refusals);
// An account row a text brings into a multi-currency book: a written base
// opening (Opening) that is not what the book computes from the opening in
// the account's currency (at the opening rate) is refused, naming the value
// the book computes; the book would otherwise replace it without a word.
bool CheckImportedAccountOpening(ContDoppia& book, const Riga& row, int32_t line, ImportRefusals& refusals);
// The rows those checks took, completed in a multi-currency book as the grid
// completes a row (its base amount, currency and rate).
void CompleteImportedCurrencies(ContBase& kind, RigaList& rows);
// The roads rows come into a book's Transactions by, each passing
// RefuseUnbookedImportRows (or, for a reader that checks each row as it
// reads it, RefuseUnbookedImportRow): every caller names its road, and
// kRowRoads is the list of them all (the tests take every road from it).
// File copies and conversions into a new file copy whole tables on purpose
// and are no road: the new book is the old one.
enum class RowRoad : uint8_t {
  kImportDialog,      // a transaction source of the import dialog that reads a text
  kOtherFile,         // the import dialog's transactions of another file (CopyRowsFromTable ...)
  kCashBookTakeOver,  // a cash book's transactions taken over (RiprendiCassa)
  kCommandImport,     // the command import
  kImportRowsWindow,  // Data > Import rows
  kMergeFile,         // File > Merge file (installed as MergedTransactionsRefusal, MergedRowsEnd)
  kPasteRows,         // rows pasted into empty or new rows of Transactions (the grid)
  kRowBuffer,         // rows duplicated, pasted from the row buffer or the memorized texts (the grid)
  kRecurring,         // a recurring transaction's memorized rows, its document number typed (RecurringRowsIn)
  kNewYearOpenings,   // the new year's openings, Create New Year of every kind (CarriedOpeningRefusal)
  kUpdateOpenings,    // Update opening balances from last year's file, every kind (CarriedOpeningRefusal)
};
struct RowRoadEntry {
  RowRoad road;
  const char* name;
  // Taken only in a book's window (the grid's paste).
  bool window;
  // Writes the openings of Accounts, carried from last year's closing
  // balances, and no transaction (RefuseCarriedOpening).
  bool openings = false;
};
inline constexpr RowRoadEntry kRowRoads[] = {
    {RowRoad::kImportDialog, "import dialog, text sources", false},
    {RowRoad::kOtherFile, "import dialog, another file's transactions", false},
    {RowRoad::kCashBookTakeOver, "cash-book take-over", false},
    {RowRoad::kCommandImport, "command import", false},
    {RowRoad::kImportRowsWindow, "Data > Import rows", false},
    {RowRoad::kMergeFile, "File > Merge file", false},
    {RowRoad::kPasteRows, "paste of whole rows", true},
    {RowRoad::kRowBuffer, "Duplicate rows, Paste rows", true},
    {RowRoad::kRecurring, "recurring transaction", false},
    {RowRoad::kNewYearOpenings, "Create new year, openings", false, true},
    {RowRoad::kUpdateOpenings, "Update opening balances", false, true},
};
// How many rows the road has handed to the refusal since the program
// started (whether taken or refused): the tests see each road pass it.
uint64_t RowRoadRowsChecked(RowRoad road);

// The end of a road that brings rows into the book, held from before its
// rows are refused until they are in (its undo step made). In the test build
// its end stops the program, naming what it found, when the book then has a
// finding of the check of double entry that no step may leave (a row that
// posts one side or names a code the book lacks without the kind marking it
// in error, a kept figure its rows do not give; a row of a transaction left
// one-sided for the user to type is covered by the book's difference), or
// an openings' difference other than before; a book that had such a
// finding already is not checked. Elsewhere it does nothing.
// A road of openings replaces the openings with what last year's closing
// balances give: its end checks the findings, not that the openings'
// difference stayed; the money check of the carry (ExpectCarriedFrom) names
// each account whose opening is not what last year's closing gives it, and
// so the difference that is not what last year's closing gives.
class RowRoadEnd {
 public:
  RowRoadEnd(ContBase& book, RowRoad road);
  ~RowRoadEnd();
  RowRoadEnd(const RowRoadEnd&) = delete;
  RowRoadEnd& operator=(const RowRoadEnd&) = delete;

 private:
  ContBase& m_book;
  RowRoad m_road;
  // The openings' difference before, compared by its value (0 and 0.00
  // are the same difference).
  Decimal m_openings;
  bool m_checked = false;
};

// The one refusal of the transaction rows an import is about to insert:
// each row checked by CheckImportedTransactionCodes, named by the line its
// reader left in Riga::sourceIndex (CheckImportedValues), is taken out
// when refused; the others lose that origin and are completed
// (CompleteImportedCurrencies). Answers the rows taken out. With written
// (the values as the lines wrote them, by the same line), a refusal names
// its value as written: "2024-01-20", not 20240120. The command import,
// Data > Import rows and the copy of another file's rows run the same check
// row by row as they read (RefuseUnbookedImportRow); the grid's paste of
// whole rows and its Duplicate rows and Paste rows too.
int32_t RefuseUnbookedImportRows(ContBase& kind, RigaList& rows, ImportRefusals& refusals, RowRoad road,
                                 const ImportWrittenValues* written = nullptr);
// The same refusal of one row, for a reader that checks each row as it reads
// it (the command import, Data > Import rows, the copy of another file's
// rows): true when the row is refused (its refusals added, named by line).
// The row is not completed; CompleteImportedCurrencies does that.
bool RefuseUnbookedImportRow(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals, RowRoad road);

// The one refusal of an opening a carry of last year's closing balances
// writes (road kNewYearOpenings or kUpdateOpenings), counted with the road's
// rows: of the checks of a row, those that apply to an account's opening.
// The account must be one of this book's (kCardAccountNotFound) and, in a
// multi-currency book, kept in the currency of the balance carried
// (kMsgAccountCurrencyDiffers). The lock does not apply: it closes dated
// transactions, and an opening has no date; nor do the reading of amounts
// and dates (the balance is the other book's own figure, no text), the VAT
// checks (an opening has no VAT code) or a typed destination (the carry has
// none). Answers 0 when taken, else the text of the refusal.
unsigned RefuseCarriedOpening(ContBase& kind, RowRoad road, const CStringW& code, const CStringW& currency);

// "Not imported, rows refused: n" for the table, when refused is above 0.
void ReportRowsRefused(QulDataUnit* table, int32_t refused);

// Where the rows an import inserted (by their row ids) stand now in rows,
// in the order of the ids.
std::vector<int32_t> PositionsOfInsertedRows(const RigaList& rows, const std::vector<int32_t>& inserted);

// How many of the rows of table at positions the kind refuses as rows added
// under the transactions that name their codes (ContBase::KeepsPostingsOfNewRow,
// which names each with the window's message), the transactions read once
// for all of them.
int32_t RowsRefusedAsAdded(ContBase& kind, int table, const RigaList& rows, const std::vector<int32_t>& positions);
