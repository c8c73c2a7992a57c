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
#include <functional>

#include "foundation/CStringW.h"

class BDTabDati;
class ContCampo;
class DefStrutDatiExport;
class ListaContCampo;
class Riga;
class RigaList;

// The largest file the import reads.
inline constexpr size_t kMaxImportBytes = size_t(1) << 30;
// The line ends one quoted value may hold.
inline constexpr int kMaxQuotedLineEnds = 1000;

// The records of a text (the list is emptied first).
void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records);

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
// names, and stay unmapped.
void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map);
// The same, the names compared in any letter case when anyCase is set.
void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map, bool anyCase);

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
