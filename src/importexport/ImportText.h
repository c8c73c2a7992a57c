#pragma once
// Reading rows from delimited text: the records of a file or of the
// clipboard, the separator guessed from the text, the header line mapped to
// columns, records made rows and the imported values normalised. The row
// import of the grid, the command language's import and the transaction
// import read through these.
//
// The record form (ReadTextRecords) reads back every value ConvToTxt
// writes, and the older form of this program's exports too:
// - a value that starts with a double quote is quoted: separators, CR and LF
//   inside belong to it, a doubled quote or a backslash-quote inside stands
//   for one quote, and the next single quote closes it (text after the
//   closing quote up to the separator is kept);
// - outside quotes a backslash-quote stands for a quote and any other quote
//   is plain text;
// - lines end with CR, LF, CR LF or LF CR; an empty line gives an empty
//   record; empty records at the end of the text are dropped (the export
//   ends with an empty line).
// A stray quote cannot swallow the text after it: a quoted value runs over
// line ends only when it closes before the end of the text, within
// kMaxQuotedLineEnds line ends, and its closing quote is followed by a
// separator, a line end or the end of the text; otherwise the record is read
// as its own line only, its quotes ending at the line end.
//
// Errors: ReadImportRecords answers false for an empty file name (silently),
// a missing file (message 3058), a file that is not a regular file or cannot
// be read (a folder, a FIFO, a device: message 3057 with its name) and a
// file above kMaxImportBytes (message 3057). Nothing throws but allocation
// failures.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/WrittenDate.h"

class BDTabDati;
class ContCampo;
class DefStrutDatiExport;
class ColonnaList;
class ListaContCampo;
class QulAction;
class QulDataUnit;
class TipoDato;
class Riga;
class RigaList;

// The largest file the import reads.
inline constexpr size_t kMaxImportBytes = size_t(1) << 30;
// The line ends one quoted value may hold.
inline constexpr int kMaxQuotedLineEnds = 1000;

// Where a row read from a text comes from: the line of the text it starts
// on (the first line is 1), the fields its line holds (empty ones included;
// 0 for an empty line) and whether a quoted value of it was never closed.
// The line as written is kept for a row that cannot be read whole (its
// field count differs from the header's, or a quote is not closed).
struct ImportRowOrigin {
  int32_t line = 0;
  int32_t fields = 0;
  bool quoteNotClosed = false;
  CStringW written;
};

// What a header line could not map: names that are no column (reported
// with message 3055, "$$$" and empty names aside) and names of a column
// the header named already (message 20182). Either would put values nowhere
// or over others: the import that reads the header refuses it whole.
struct ImportHeaderFaults {
  std::vector<CStringW> unknown;
  std::vector<CStringW> doubled;
  bool Any() const { return !unknown.empty() || !doubled.empty(); }
};

// The origins of the rows read from a text, one per row in their order, and
// the fields of its first line (the header, when it has one).
struct ImportTextOrigins {
  int32_t headerFields = 0;
  // Filled by ReadTextRows from the header line.
  ImportHeaderFaults header;
  std::vector<ImportRowOrigin> rows;
  // Given by the caller before reading: the fields a line should hold (0:
  // as many as the first line); a line holding another number keeps its
  // text as written.
  int32_t expectedFields = 0;
};

// The refusals of an import: each names the line of the file, the column
// (0: the whole line), the value as written and why. They are sent to the
// message manager in the order of the lines, as "[Table : Line n, Column c]
// "value" text".
class ImportRefusals {
 public:
  void Add(int32_t line, int column, const CStringW& written, unsigned id, const CStringW& text = CStringW());
  void Append(const ImportRefusals& other);
  bool IsEmpty() const { return m_items.empty(); }
  // The refusals from the index from on that name a column the row held
  // before it was read name its value as written there (trimmed).
  void NameAsWritten(size_t from, const ContCampo& written);
  // The lines that have a refusal.
  int32_t CountLines() const;
  void Clear() { m_items.clear(); }
  // Each refusal to the message manager, by line (stable), with the table.
  // lineWord: the string id naming the lines (0: "Line"; rows of a table
  // copied from another file are "Source row").
  void Send(QulDataUnit* table, unsigned lineWord = 0) const;

  struct Item {
    int32_t line = 0;
    int column = 0;
    CStringW written;
    unsigned id = 0;
    CStringW text;  // empty: the text of the id
  };
  const std::vector<Item>& Items() const { return m_items; }

 private:
  std::vector<Item> m_items;
};

// The values of an import's rows as their lines wrote them where reading
// changed them ("2024-01-20" read as 20240120, "12.5" as 12.50), by the
// line: a refusal made once the rows are read names the value as written
// (ImportRefusals::NameAsWritten).
class ImportWrittenValues {
 public:
  // Keeps the fields of changed (KeepChangedFields) for the line, over
  // those kept for it before.
  void Keep(int32_t line, const ContCampo& changed);
  // The values kept for the line; nullptr when none.
  const ContCampo* Find(int32_t line) const;
  void Clear() { m_lines.clear(); }

 private:
  std::unordered_map<int32_t, ContCampo> m_lines;
};

// Leaves in written only the fields whose text differs from read's (read
// left as it is): what ImportWrittenValues keeps of a row.
void KeepChangedFields(ContCampo& written, const ContCampo& read);

// The records of a text (the list is emptied first).
void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records);
// The same with the origin of each record (header included) when origins is
// not null.
void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records,
                     ImportTextOrigins* origins);

// The records of the settings' file or, with conAppunti, of the clipboard,
// split at chSeparatore.
bool ReadImportRecords(const DefStrutDatiExport& settings, ListaContCampo& records);

// TAB when the first ten lines hold one; else the first of the locale's list
// separator, ";" and "," that follows a double quote there, else the first
// of them that occurs at all; 0 when none does. The last line of a text
// counts also without a line end.
char16_t DetectSeparator(const CStringWBase& text);

// Takes the first record as the header line: field i maps to the column
// whose XML name equals the text (among all columns of the table). Unknown
// names are reported (message 3055 with the name), except "$$$" and empty
// names, and stay unmapped; a second name of a column already mapped is
// reported (message 20182 with the name) and stays unmapped. With faults,
// both are listed there.
void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map);
// The same, the names compared in any letter case when anyCase is set.
void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map, bool anyCase,
                     ImportHeaderFaults* faults = nullptr);
// The message that refuses an import for its header: "Not imported, the
// header ..." naming the first fault; false (nothing said) without one.
bool ReportImportHeaderFaults(QulDataUnit* table, const ImportHeaderFaults& faults);

// One new row per record: field j trimmed of blanks goes to the column
// mapped to j.
void RecordsToRows(const ListaContCampo& records, const ContCampo& map, RigaList& rows);

// The rows of a text as ReadTextRecords, MapHeaderFields and RecordsToRows
// make them (the first record is the header line), without the records in
// between: each row is written once from the values in the text.
void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows);
// The same, the header record first given to editHeader (which may rename
// its fields) before it is mapped, in any letter case when anyCase is set.
void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows,
                  const std::function<void(ContCampo&)>& editHeader, bool anyCase);
// The same with the origin of each row (the header not counted) when
// origins is not null.
void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows,
                  const std::function<void(ContCampo&)>& editHeader, bool anyCase, ImportTextOrigins* origins);

// A row that cannot be read whole: its line holds another number of fields
// than referenceFields (a line with values; with referenceFields 0 nothing
// is compared), or more than maxFields (0: no limit), or a quoted value of
// it is not closed. Such a row is refused with its line as written
// (messages 20061, 20062). True when refused.
bool RefuseUnreadableLine(const ImportRowOrigin& origin, int32_t referenceFields, ImportRefusals& refusals,
                          int32_t maxFields = 0);

// The value of an imported cell as written (blanks around it trimmed),
// checked to come in whole as the column's value before the table's own
// check: a number must be a plain number (mode 0, a stored value:
// "-1234.50"; mode 1, a text file's: a point or a comma as the decimal mark,
// "-1234,50" too, whatever the locale, ReadFileNumberText; other modes as
// typed in the grid) with no more decimals than the column holds;
// a date "yyyymmdd" (not all zeros), or three numbers: year first
// ("2026-3-4") or in the order of day and month its column proves
// (dateOrder, WrittenDate), an ambiguous date refused; a text no longer than
// the column holds and without control characters other than TAB, CR and LF.
// Times are normalised as before. value becomes the form to check and store.
// 0 when it comes in whole, else the message id of the refusal, with text
// set to the message when it is not the id's own.
unsigned ReadImportedValue(const TipoDato& type, int mode, CStringW& value, CStringW& text,
                           WrittenDateOrder dateOrder = WrittenDateOrder::kLocale);

// The order of day and month each date column of the rows from..end proves
// (WrittenDateOrderProof), by column id; a column not listed is read in the
// locale's order.
struct ImportDateOrders {
  std::vector<std::pair<int, WrittenDateOrder>> columns;
  WrittenDateOrder For(int column) const;
};
ImportDateOrders ProveImportDateOrders(const ColonnaList& columns, const RigaList& rows, int32_t from);

// The text of the clipboard, or of the file read with byte-order-mark
// detection (without one as UTF-8 when utf8 is set, else as ANSI). Errors as
// ReadImportRecords: false for an empty file name (silently), message 3058
// for a missing file and 3057 with the name for one that cannot be read or
// is above kMaxImportBytes, each with the message dialog switched on.
bool ReadImportText(const CStringW& fileName, bool clipboard, bool utf8, CStringW& text);

// The row keeps only values the table accepts: trimmed, converted by the
// column's data type (mode 0 cleaned as stored, 1 likewise with times
// normalised, other modes typed text), offered to the table's check for a
// new row. Values of unknown or system-protected columns are dropped.
void NormalizeImportedRow(BDTabDati* table, int mode, Riga& row);
void NormalizeImportedRows(BDTabDati* table, int mode, RigaList& rows);
// The same, but a row of which the table refuses a value is taken out of
// the list whole: no row goes in without one of its values. Each refusal is
// reported with the row the value would take (firstRow + its place among the
// rows read) and its column. Answers the number of rows taken out.
int32_t KeepValidImportedRows(BDTabDati* table, int mode, int32_t firstRow, RigaList& rows);
// The system-protected columns whose written value a text import keeps
// (not rows copied from another book): values the book computes from other
// written values, which the import's check compares with the computed ones
// (CheckImportedTransactionCodes): VatRate and VatAmount (from the VAT
// code) and, in Transactions, the rest of the split the VAT code gives
// (VatRateEffective, VatTaxable, VatCommissionCC, VatNonDeductible,
// VatPosted, VatAccount) and ExchangeMultiplier (how the written rate
// reads); in Accounts, Opening (the base opening a multi-currency book
// computes, CheckImportedAccountOpening). Such a value is read by its column's type without the column's
// limits. Every other system-protected column is left out.
bool ImportKeepsComputedColumn(int tableId, int column);
// One imported row made whole or refused: every value read as written
// (ReadImportedValue), given to the kind's clean-up of typed text (a leading
// "-" kept) and to the column's check. A value refused is taken down with
// the line and the value as written; the row then holds only the values
// taken, and the answer is false (the caller leaves the row out). Values of
// unknown or system-protected columns are dropped (in a text, mode 1 or 2,
// except those ImportKeepsComputedColumn names), with skipUserProtected
// also those of columns the user marked Protected. Reads only the row, the
// columns and the kind's typing rules (safe on several threads).
bool NormalizeImportedRowWhole(BDTabDati* table, const ColonnaList& columns, QulAction* kind, int mode,
                               bool skipUserProtected, int32_t line, Riga& row, ImportRefusals& refusals,
                               const ImportDateOrders* dateOrders = nullptr);
// The same, each refusal named by the row's line in the text (origins, one
// per row) and the value as written, taken down in refusals; a row whose
// line holds another number of fields than referenceFields, or a quote not
// closed, is refused whole. check, when set, may refuse a row whose values
// the table took (it adds its refusals and answers false; a refusal of a
// column the line wrote names that column's value as written there, not as
// read: "12.5", not "12.50"). Answers the number of rows taken out.
int32_t KeepWholeImportedRows(BDTabDati* table, int mode, const ImportTextOrigins& origins,
                              int32_t referenceFields, int32_t maxFields, RigaList& rows, ImportRefusals& refusals,
                              const std::function<bool(const Riga&, int32_t line, ImportRefusals&)>& check);
