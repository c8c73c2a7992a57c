/*
 * Writes tables as an Excel workbook in the XML spreadsheet format. BeginDocument opens the
 * workbook with its properties and styles, ConvertTable adds one or more worksheets for a table,
 * and EndDocument writes the defined names and closes the workbook, so they have to run in that
 * order. For each worksheet ConvertTable first sets the sheet's name, first row and count of rows
 * already written; the name collector and the row writers read this shared state to turn table
 * positions into sheet rows. Defined names gather in m_names over all the tables until the end.
 */
#include "importexport/ConvToExcel.h"

#include <algorithm>
#include <string>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ComputedColumns.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/AmountDigits.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace exportattr;
// The custom attribute of a column whose text WriteColumns copies into ss:Hidden; an empty one
// leaves the column visible, except for column ids 1 and 2.
constexpr int kAttrHiddenInExcel = 200;

// The language of the labels in English.
constexpr unsigned kEnglish = 9;
// The first sheet column of the data; columns 1 to 5 hold information.
constexpr int kFirstDataColumn = 6;
// Rows 1 to 11 are the header. RowDataBegin in WriteDocumentProperties and the split at 11 in
// WriteWorksheetOptions repeat this layout as plain numbers, so they must change together with it.
constexpr int kFirstDataRow = 12;

// Plain decimal digits without grouping or locale, as cell references and Number cells need them.
CStringW Number(int64_t value) { return CStringW::FromAscii(std::to_string(value).c_str()); }

// The fill character as a text, used to join the parts of a defined name.
CStringW FillText() { return CStringW(std::u16string(1, IdentifierFillChar()).c_str()); }

// A number cell of the fixed columns; 0 (no error, no source row) leaves
// the cell out, as a Number cell without a number is refused by spreadsheets.
void WriteNumberCell(ExportText& out, int column, int64_t value) {
  if (value == 0) return;
  ConvToExcel::WriteCell(out, column, Number(value).View(), "Number", nullptr);
}

// A date cell: a DateTime when the date is one Excel can hold, else the
// stored text as a String.
void WriteDateCell(ExportText& out, int column, const CStringWBase& stored, const char* style) {
  if (stored.IsEmpty()) return;
  const CStringW value = ConvToExcel::ExcelDateTime(stored);
  // ExcelDateTime gives back its input when it cannot convert it, and a converted text has 23
  // characters instead of 8, so equal texts mean that no conversion took place.
  const bool isDateTime = !(value.View() == stored.View());
  ConvToExcel::WriteCell(out, column, value.View(), isDateTime ? "DateTime" : "String", style);
}

// An empty text writes no cell at all. The cells after it keep their place because WriteCell gives
// each one its column number.
void WriteTextCell(ExportText& out, int column, const CStringWBase& text, const char* type) {
  if (text.IsEmpty()) return;
  ConvToExcel::WriteCell(out, column, text.View(), type, nullptr);
}

}  // namespace

ConvToExcel::ConvToExcel(const ConvertTo_Parametri& options) : ConvToXml(options) {}

ConvToExcel::~ConvToExcel() = default;

// The column texts of header rows 1, 5 and 6 and those inside the defined names all pass through
// here, so the same column is spelled alike in each place.
CStringW ConvToExcel::MakeElementName(const CStringWBase& text) const { return text.ToIdentifier(false); }

// Writes one cell with its explicit column, so a caller may leave out cells but must go through
// the columns of a row in rising order. The value is escaped; type and style are written raw and
// must therefore be plain literals that need no escaping. A null or empty type or style leaves its
// attribute out.
void ConvToExcel::WriteCell(ExportText& out, int column, std::u16string_view value, const char* type,
                            const char* style) {
  out.AppendRaw("<Cell");
  AppendIntAttribute(out, "ss:Index", column);
  if (style != nullptr && *style != '\0') {
    out.AppendRaw(" ss:StyleID=\"");
    out.AppendRaw(style);
    out.AppendRaw('"');
  }
  out.AppendRaw("><Data");
  if (type != nullptr && *type != '\0') {
    out.AppendRaw(" ss:Type=\"");
    out.AppendRaw(type);
    out.AppendRaw('"');
  }
  out.AppendRaw('>');
  out.AppendEscaped(value);
  out.AppendRaw("</Data>\r\n</Cell>\r\n");
}

// Turns a stored date of eight digits, yyyymmdd, into the form a DateTime cell needs: "20240131"
// becomes "2024-01-31T00:00:00.000". A text of another length, with a character that is no digit
// or with a year before 1900 comes back unchanged, which WriteDateCell takes as the sign to write
// a String.
CStringW ConvToExcel::ExcelDateTime(const CStringWBase& stored) {
  const std::u16string_view text = stored.View();
  if (text.size() != 8) return CStringW(stored);
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return CStringW(stored);
  }
  // Comparing as text gives the order of the years, since both sides are four digits: "1899" sorts
  // before "1900".
  if (text.substr(0, 4) < u"1900") return CStringW(stored);
  std::u16string result;
  result.append(text.substr(0, 4)).append(u"-").append(text.substr(4, 2)).append(u"-");
  result.append(text.substr(6, 2)).append(u"T00:00:00.000");
  return CStringW(result.c_str());
}

// The type by column, shown in header row 11 and used for data cells. For dates and times
// WriteDataRows decides by each value instead, so a text that is no date in a date column still
// becomes a String cell.
const char* ConvToExcel::ExcelTypeName(const Colonna& column) {
  switch (column.GetType()) {
    case TipoDato::kNumber:
    case TipoDato::kAmount: return "Number";
    case TipoDato::kDate:
    case TipoDato::kTime: return "DateTime";
    case TipoDato::kCheckBox: return "Boolean";
    default: return "String";
  }
}

namespace {

// The table's name as a worksheet name: the characters Excel refuses in a
// sheet name become the fill character, an apostrophe may not begin or end
// it, and it is never empty.
CStringW ExcelSheetBase(const CStringW& name) {
  std::u16string text(name.View());
  for (char16_t& c : text) {
    if (std::u16string_view(u":\\/?*[]").find(c) != std::u16string_view::npos) c = IdentifierFillChar();
  }
  while (!text.empty() && text.front() == u'\'') text.erase(0, 1);
  while (!text.empty() && text.back() == u'\'') text.pop_back();
  // Reached by an empty name or one made of apostrophes alone, such as "''".
  if (text.empty()) text = u"Sheet";
  return CStringW(text.c_str());
}

}  // namespace

// For the table being converted this is the name of its current worksheet, so a reference to a row
// on a continuation sheet points to that sheet. For another table the name is worked out afresh
// and cut to length, without a check that it is unique.
CStringW ConvToExcel::SheetName(const BDTabDati* table) const {
  if (table != nullptr && table == m_sheetTable) return m_sheetName;
  return UniqueExportNames::Cut(ExcelSheetBase(MakeTableName(table, m_options.usaNomiXML)), kMaxSheetName);
}

// Row and column are sheet coordinates counted from 1, not table positions. The sheet name is read
// at the time of the call, so m_sheetName must already be that of the sheet meant. Row 12, column
// 6 of a sheet called Bob's gives ='Bob''s'!R12C6.
void ConvToExcel::AddCellName(const BDTabDati* table, int row, int column, const CStringWBase& name) {
  // A name refers to its cells by a formula: "=" first (readers drop a name
  // without it), the sheet in quotes with a quote inside doubled.
  CStringW reference(u"='");
  for (char16_t unit : SheetName(table).View()) {
    if (unit == u'\'') reference.AppendChar(u'\'');
    reference.AppendChar(unit);
  }
  reference.Append(u"'!R");
  reference.Append(Number(row));
  reference.Append(u"C");
  reference.Append(Number(column));
  // Repeated names are accepted here; WriteNames sorts them out.
  m_names.push_back({CStringW(name), reference});
}

// Builds the first corner as a cell name, then lengthens the entry just added with the second
// corner, as in ='Accounts'!R1C2:R20C9. Nothing may be added to m_names between the two steps.
void ConvToExcel::AddRangeName(const BDTabDati* table, int firstRow, int firstColumn, int lastRow,
                               int lastColumn, const CStringWBase& name) {
  AddCellName(table, firstRow, firstColumn, name);
  CStringW& reference = m_names.back().reference;
  reference.Append(u":R");
  reference.Append(Number(lastRow));
  reference.Append(u"C");
  reference.Append(Number(lastColumn));
}

// Header row 1 and the defined names both use this text, so a reader can find a column's names
// from its heading.
CStringW ConvToExcel::CellNamePart(const Colonna& column) const {
  return MakeElementName(m_options.usaNomiXML ? column.GetId() : column.GetName());
}

// --- The workbook head ---

bool ConvToExcel::BeginDocument(ExportText& out, QulCartella*) {
  // The default namespace and ss are the same one: elements go without a prefix while their
  // attributes carry ss. The dt prefix is needed by the typed properties in
  // WriteDocumentProperties.
  out.AppendRaw(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" \r\n"
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" \r\n"
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" \r\n"
      "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" \r\n"
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" \r\n"
      "xmlns:html=\"http://WWW.W3.ORG/TR/REC-html40\">\r\n");
  if (m_options.includiProprieta) WriteDocumentProperties(out);
  if (m_options.includiStyleList) WriteStyles(out);
  return true;
}

void ConvToExcel::WriteDocumentProperties(ExportText& out) {
  out.AppendRaw(
      "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n"
      "<Author></Author>\r\n"
      "<Created></Created>\r\n"
      "<Company></Company>\r\n"
      "<Version></Version>\r\n"
      "</DocumentProperties>\r\n"
      "<CustomDocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n"
      "<ProgramVersion dt:dt=\"string\">");
  out.AppendEscaped(GetCurrentVersionText().View());
  out.AppendRaw("</ProgramVersion>\r\n");
  struct Property {
    const char* name;
    int value;
  };
  // Tells a reader of the workbook in which sheet row or column each kind of information stands.
  // The row numbers must agree with the switch in WriteHeaderRows: RowFieldHeader1 is 3 because
  // case 3 writes the first header.
  static constexpr Property kProperties[] = {
      {"RowFieldName", 5},      {"RowFieldNameXml", 6},  {"RowFieldHeader1", 3},
      {"RowFieldHeader2", 4},   {"RowFieldDescription", 2}, {"RowPeriodId", 7},
      {"RowPeriodBegin", 8},    {"RowPeriodEnd", 9},     {"RowPeriodFrequence", 10},
      {"RowFieldDataType", 11}, {"RowDataBegin", 12},    {"ColumnDataBegin", 6},
      {"ColumnTableInfo", 1},
  };
  for (const Property& property : kProperties) {
    out.AppendRaw('<');
    out.AppendRaw(property.name);
    out.AppendRaw(" dt:dt=\"float\">");
    out.AppendInt(property.value);
    out.AppendRaw("</");
    out.AppendRaw(property.name);
    out.AppendRaw('>');
    // ColumnTableInfo follows ColumnDataBegin on its line.
    if (std::string_view(property.name) != "ColumnDataBegin") out.AppendCrLf();
  }
  out.AppendRaw("<UseNameXml dt:dt=\"boolean\">");
  out.AppendInt(m_options.usaNomiXML ? 1 : 0);
  out.AppendRaw("</UseNameXml>\r\n</CustomDocumentProperties>\r\n");
}

// Writes one style for each text style code, with size, bold and italic, then the fixed styles
// that columns and header cells refer to by their ids. Renaming a fixed id here means renaming it
// in WriteColumns and WriteHeaderRows too.
void ConvToExcel::WriteStyles(ExportText& out) {
  out.AppendRaw("<Styles>\r\n");
  for (int32_t style : StyleListCodes(false)) {
    out.AppendRaw("<Style ");
    AppendAttribute(out, "ss:ID", StyleName(style).View());
    out.AppendRaw("><Font ");
    AppendIntAttribute(out, "ss:Size", TextStylePointSize(style));
    if (IsTextStyleBold(style)) out.AppendRaw(" ss:Bold=\"1\"");
    if (IsTextStyleItalic(style)) out.AppendRaw(" ss:Italic=\"1\"");
    out.AppendRaw(" /></Style>\r\n");
  }
  // The shared end of both header styles. It closes the Style element itself, so the text written
  // before it must leave that element open.
  static constexpr char kHeaderBorders[] =
      "<Borders>"
      "<Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#FFFFFF\" />"
      "<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#FFFFFF\" />"
      "<Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#FFFFFF\" />"
      "</Borders>\r\n"
      "<Font ss:Size=\"10\" ss:Italic=\"1\" /><Interior ss:Color=\"#CCCCCC\" ss:Pattern=\"Solid\" />"
      "</Style>\r\n";
  out.AppendRaw(
      "<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Bottom\" />"
      "<Borders /> <Interior /> <NumberFormat /><Protection /><Font ss:Size=\"10\" /></Style>\r\n"
      "<Style ss:ID=\"sAmount\"><NumberFormat ss:Format=\"Standard\" /></Style>\r\n"
      "<Style ss:ID=\"sDate\"><NumberFormat ss:Format=\"Short Date\" /></Style>\r\n"
      "<Style ss:ID=\"sNumber\"><NumberFormat ss:Format=\"0.00000\" /></Style>\r\n"
      "<Style ss:ID=\"sHeader\"><Alignment ss:Vertical=\"Bottom\" ss:WrapText=\"1\" />\r\n");
  out.AppendRaw(kHeaderBorders);
  out.AppendRaw(
      "<Style ss:ID=\"sHeaderDate\"><NumberFormat ss:Format=\"Short Date\" />"
      "<Alignment ss:Vertical=\"Bottom\" ss:WrapText=\"1\" />\r\n");
  out.AppendRaw(kHeaderBorders);
  out.AppendRaw("</Styles>\r\n");
}

void ConvToExcel::WriteNames(ExportText& out) {
  out.AppendRaw("<Names>\r\n");
  if (m_names.size() >= kMaxNames && !m_nameLimitReported) {
    // Once per document, also when the head is built again.
    m_nameLimitReported = true;
    GetMsgMgr()->showDialog = true;
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgExcelMaxNames);
  }
  BeginProgress(static_cast<int>(m_names.size()), StringIds::kTextPreparingData);
  // The set holds views into the texts of m_names, so the list must not change while this loop
  // runs.
  std::unordered_set<std::u16string_view> written;
  size_t count = 0;
  for (const Name& name : m_names) {
    GetProgress().Step(1);
    if (count >= kMaxNames) break;
    ++count;
    // The first entry with a given name wins and later ones are dropped, because a workbook may
    // define a name once.
    if (!written.insert(name.name.View()).second) continue;
    out.AppendRaw("<NamedRange ");
    AppendAttribute(out, "ss:Name", name.name.View());
    AppendAttribute(out, "ss:RefersTo", name.reference.View());
    out.AppendRaw("/>\r\n");
  }
  EndProgress();
  out.AppendRaw("</Names>\r\n");
}

bool ConvToExcel::EndDocument(ExportText& out) {
  // The names follow the worksheets they refer to: a reader that resolves a
  // name as it reads it knows the sheet by then.
  if (m_options.creaNomiCelle || m_options.creaNomiTabelle) WriteNames(out);
  out.AppendRaw("</Workbook>");
  return true;
}

// --- One worksheet ---

bool ConvToExcel::ConvertTable(ExportText& out, BDTabDati* table, int viewId) {
  // No table is not an error: nothing is written and the export goes on.
  if (table == nullptr) return true;
  // Without a row range the whole table is meant. The options keep their values between calls, so
  // they are set again for each table; otherwise the row count of the previous table would limit
  // this one.
  if (!m_options.conIntervalloRighe) {
    m_options.nrPrimaRiga = 0;
    m_options.nrUltimaRiga = table->GetRowCount() - 1;
  }
  const int32_t first = std::max(m_options.nrPrimaRiga, 0);
  // An empty table gives first 0 and wanted -1: the loop below runs once, the row loops do
  // nothing, and the sheet holds its header rows alone.
  const int32_t wanted = std::min(m_options.nrUltimaRiga, table->GetRowCount() - 1);
  const ColonnaList columns = GetColumns(table, viewId);
  const CStringW base = ExcelSheetBase(MakeTableName(table, m_options.usaNomiXML));
  const bool cellNames = m_options.creaNomiCelle && !m_options.escludiStruttura;
  // The object lives until this method returns, so it spans all the worksheets of the table. Its
  // last argument is true when cell names will be built from the row identifiers or when the
  // identifier is itself an exported column.
  const RowNames names(table, MakeTableName(table, m_options.usaNomiXML),
                       cellNames || columns.HasColumn(BDTabDati::kRowIdentifierField));
  // From here on SheetName answers with the current worksheet's name for this table.
  m_sheetTable = table;
  // A worksheet holds 65,525 data rows: the rows beyond go on to further
  // worksheets of the same table (its name with "_2", "_3", ...), each with
  // the header rows, so that no row is left out.
  int32_t sheetFirst = first;
  for (int sheet = 0;; ++sheet) {
    // The last position on this sheet, inclusive. With 150,000 rows from position 0 the sheets
    // hold 0 to 65,524, 65,525 to 131,049 and 131,050 to 149,999.
    const int32_t lastRow = std::min(wanted, sheetFirst + kMaxDataRows - 1);
    m_sheetName = sheet == 0 ? m_sheetNames.Make(base, table) : m_sheetNames.Make(base, nullptr);
    m_sheetFirstRow = sheetFirst;
    // The rows of this table already on earlier sheets; the row counts of the header and of the
    // table's range name subtract it.
    m_sheetSkipped = sheetFirst - first;
    // Needs the name and first row set just above, since the references are built from them.
    CollectNames(table, columns, lastRow);
    ReserveForTable(out, table);
    out.AppendRaw("<Worksheet ");
    if (m_options.proteggiTabelle) out.AppendRaw(" ss:Protected=\"1\"");
    AppendAttribute(out, "ss:Name", m_sheetName.View());
    out.AppendRaw(">\r\n<Table>\r\n\r\n");
    // Column elements must stand before the first row inside a Table.
    if (m_options.includiFieldList && columns.GetColumnCount() >= 2) WriteColumns(out, columns);
    WriteHeaderRows(out, table, columns);
    WriteDataRows(out, table, columns, lastRow);
    out.AppendRaw("</Table>\r\n\r\n");
    WriteWorksheetOptions(out);
    out.AppendRaw("</Worksheet>\r\n\r\n");
    if (lastRow >= wanted) break;
    sheetFirst = lastRow + 1;
  }
  m_sheetFirstRow = 0;
  m_sheetSkipped = 0;
  return true;
}

// Adds the names of one worksheet: the table's range, then each column's header cells, then each
// data cell of a row that has an identifier. It runs once per sheet with the last position on that
// sheet, so each reference points to where WriteDataRows puts the row.
void ConvToExcel::CollectNames(BDTabDati* table, const ColonnaList& columns, int32_t lastRow) {
  const CStringW fill = FillText();
  const CStringW sheet = SheetName(table);
  const int columnCount = columns.GetColumnCount();
  if (m_options.creaNomiTabelle) {
    // When the table goes on to further sheets, the remaining rows are more than one sheet can
    // hold, so the result is capped at the sheet's size. The range starts at row 1 and therefore
    // takes in the header rows; column 1 with the table's information stays outside.
    const int32_t lastSheetRow = std::min(table->GetRowCount() - m_sheetSkipped + kFirstDataRow, kSheetRows);
    AddRangeName(table, 1, 2, lastSheetRow, columnCount + kFirstDataColumn, CStringW(u"DB") + fill + sheet);
  }
  if (!m_options.creaNomiCelle || m_options.escludiStruttura) return;
  // The order is that of header rows 2 to 10, because the loop below uses the index plus 2 as the
  // sheet row: the first entry, the description, belongs to row 2.
  static constexpr unsigned kLabels[] = {
      StringIds::kExcelLabelDescription, StringIds::kExcelLabelHeader1,    StringIds::kExcelLabelHeader2,
      StringIds::kExcelLabelFieldName,   StringIds::kExcelLabelFieldNameXml, StringIds::kExcelLabelPeriodNumber,
      StringIds::kExcelLabelPeriodBegin, StringIds::kExcelLabelPeriodEnd,  StringIds::kExcelLabelPeriodFrequency,
  };
  // Kept by column index so that the loop over the rows need not build the same text again for
  // every cell.
  std::vector<CStringW> parts;
  for (int i = 0; i < columnCount; ++i) {
    const Colonna& column = *columns.GetColumnAt(i);
    parts.push_back(CellNamePart(column));
    for (int label = 0; label < 9; ++label) {
      // With XML names the label is taken in English, so the defined names do not change with the
      // language of the program.
      const CStringW text = m_options.usaNomiXML ? GetResStringLang(kLabels[label], kEnglish)
                                                 : GetResString(kLabels[label]);
      AddCellName(table, label + 2, i + kFirstDataColumn, sheet + fill + parts.back() + fill + text);
    }
  }
  const RigaList& rows = table->GetRows();
  const int32_t first = m_sheetFirstRow;
  for (int32_t position = first; position <= lastRow; ++position) {
    const Riga* row = rows.GetAt(position);
    if (row == nullptr) continue;
    const CStringW unique = row->GetField(BDTabDati::kRowIdentifierField);
    // Cells are named after the row's identifier, so a row without one gets no names.
    if (unique.IsEmpty()) continue;
    const CStringW prefix = MakeElementName(unique) + fill;
    for (int i = 0; i < columnCount; ++i) {
      // Positions count through the whole table while sheet rows start again on each sheet:
      // position 65,525, the first on a second sheet, lands in row 12.
      AddCellName(table, position + kFirstDataRow - first, i + kFirstDataColumn, prefix + parts[i]);
    }
  }
}

void ConvToExcel::WriteColumns(ExportText& out, const ColonnaList& columns) {
  // Hides the five information columns before the data; they are still filled in for programs that
  // read the file.
  for (int index = 1; index < kFirstDataColumn; ++index) {
    out.AppendRaw("<Column ss:Index=\"");
    out.AppendInt(index);
    out.AppendRaw("\" ss:Hidden=\"1\"/>");
  }
  for (int i = 0; i < columns.GetColumnCount(); ++i) {
    const Colonna& column = *columns.GetColumnAt(i);
    out.AppendRaw("<Column");
    AppendIntAttribute(out, "ss:Index", i + kFirstDataColumn);
    CStringW hidden = column.GetCustomAttribute(kAttrHiddenInExcel);
    // Columns with these two ids are hidden whatever their attribute says.
    if (column.GetColumnId() == 1 || column.GetColumnId() == 2) hidden = CStringW(u"1");
    if (hidden.HasText()) AppendAttribute(out, "ss:Hidden", hidden.View());
    const int type = column.GetType();
    if (type == TipoDato::kNumber || type == TipoDato::kAmount) out.AppendRaw(" ss:StyleID=\"sAmount\"");
    if (type == TipoDato::kDate || type == TipoDato::kTime) out.AppendRaw(" ss:StyleID=\"sDate\"");
    // A width of 0 writes no attribute, which leaves the width to the spreadsheet.
    if (column.GetWidth() != 0) {
      // Width times 0.3 with two decimals: the width times 30 in hundredths.
      const int64_t hundredths = static_cast<int64_t>(column.GetWidth()) * 30;
      // The sign is split off because the remainder of a negative number is negative and would
      // spoil the digits below. A width of 1234 gives 37020 and so "370.20"; -7 gives "-2.10".
      const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
      out.AppendRaw(" ss:Width=\"");
      if (hundredths < 0) out.AppendRaw('-');
      out.AppendInt(magnitude / 100);
      out.AppendRaw('.');
      // Both decimals are written one by one so that zeros stay: a width of 10 gives "3.00".
      out.AppendRaw(static_cast<char>('0' + magnitude % 100 / 10));
      out.AppendRaw(static_cast<char>('0' + magnitude % 10));
      out.AppendRaw('"');
    }
    out.AppendRaw("/>\r\n");
  }
}

// Writes the header rows: the table's information in column 1, labels in columns 2 to 5 and the
// facts about each exported column from column 6 on. It runs for every sheet of a split table,
// with the row count in column 1 worked out anew.
void ConvToExcel::WriteHeaderRows(ExportText& out, const BDTabDati* table, const ColonnaList& columns) {
  const std::vector<Colonna>& list = columns.GetColumns();
  // The period rows 7 to 9 are shown if at least one column carries a period, a begin or an end.
  bool withPeriods = false;
  for (const Colonna& column : list) {
    if (column.GetCustomAttribute(kAttrPeriod).HasText() || column.GetCustomAttribute(kAttrPeriodBegin).HasText() ||
        column.GetCustomAttribute(kAttrPeriodEnd).HasText()) {
      withPeriods = true;
    }
  }
  static constexpr unsigned kInfoLabels[] = {StringIds::kExcelLabelRow, StringIds::kExcelLabelError,
                                             StringIds::kExcelLabelUnique, StringIds::kExcelLabelBaseRow};
  const unsigned language = table->GetFileLanguage();
  const int columnCount = columns.GetColumnCount();

  for (int sheetRow = 1; sheetRow <= kHeaderRows; ++sheetRow) {
    // Hidden rows are written all the same, so that each kind of information keeps the row number
    // given in the document properties.
    const bool hidden = sheetRow == 2 || sheetRow == 5 || sheetRow == 10 || sheetRow == 11 ||
                        (sheetRow >= 7 && sheetRow <= 9 && !withPeriods);
    out.AppendRaw("<Row");
    AppendIntAttribute(out, "ss:Index", sheetRow);
    if (hidden) out.AppendRaw(" ss:Hidden=\"1\"");
    out.AppendRaw(" ss:StyleID=\"sHeader\" ss:AutoFitHeight=\"0\">");
    // Column 1 and the labels of columns 2 to 5.
    switch (sheetRow) {
      case 1: WriteTextCell(out, 1, CStringW(u"TableInfo"), "String"); break;
      // The last sheet column in use: the five information columns and the data columns, so 8 for
      // three columns.
      case 3: WriteTextCell(out, 1, Number(columnCount + 5), "Number"); break;
      case 4:
        // The last sheet row in use, counted from the rows not yet on earlier sheets. For a whole
        // table of 70,000 rows the first sheet is capped at the sheet's size and the second gives
        // 4,475 + 11 = 4,486.
        WriteTextCell(out, 1, Number(std::min(table->GetRowCount() - m_sheetSkipped + kHeaderRows, kSheetRows)),
                      "Number");
        break;
      case 5: WriteTextCell(out, 1, MakeTableName(table, false), "String"); break;
      case 6: WriteTextCell(out, 1, MakeTableName(table, true), "String"); break;
      case 7: WriteTextCell(out, 1, table->GetProperty(kPropPeriod), "Number"); break;
      case 8: WriteDateCell(out, 1, table->GetProperty(kPropPeriodBegin), "sHeaderDate"); break;
      case 9: WriteDateCell(out, 1, table->GetProperty(kPropPeriodEnd), "sHeaderDate"); break;
      default: break;
    }
    if (sheetRow == 1 || sheetRow == 5 || sheetRow == 6) {
      for (int i = 0; i < 4; ++i) {
        // Row 6 stands beside the XML names and has English labels; rows 1 and 5 use the language
        // of the file.
        const CStringW label = sheetRow == 6 ? GetResStringLang(kInfoLabels[i], kEnglish)
                                             : GetResStringLang(kInfoLabels[i], language);
        WriteTextCell(out, i + 2, label, "String");
      }
    }
    for (int i = 0; i < columnCount; ++i) {
      const Colonna& column = list[static_cast<size_t>(i)];
      // The same rule as in WriteColumns, CollectNames and WriteDataRows; a shift in one of them
      // would part headings, names and values.
      const int sheetColumn = i + kFirstDataColumn;
      switch (sheetRow) {
        case 1: WriteTextCell(out, sheetColumn, CellNamePart(column), "String"); break;
        case 2: WriteTextCell(out, sheetColumn, column.GetDescription(), "String"); break;
        case 3: WriteTextCell(out, sheetColumn, column.GetHeader1(), "String"); break;
        case 4: WriteTextCell(out, sheetColumn, column.GetHeader2(), "String"); break;
        case 5: WriteTextCell(out, sheetColumn, MakeElementName(column.GetName()), "String"); break;
        case 6: WriteTextCell(out, sheetColumn, MakeElementName(column.GetId()), "String"); break;
        case 7: WriteTextCell(out, sheetColumn, column.GetCustomAttribute(kAttrPeriod), "Number"); break;
        case 8: WriteDateCell(out, sheetColumn, column.GetCustomAttribute(kAttrPeriodBegin), "sHeaderDate"); break;
        case 9: WriteDateCell(out, sheetColumn, column.GetCustomAttribute(kAttrPeriodEnd), "sHeaderDate"); break;
        case 10: WriteTextCell(out, sheetColumn, column.GetCustomAttribute(kAttrPeriodFreq), "String"); break;
        case 11: WriteTextCell(out, sheetColumn, CStringW::FromAscii(ExcelTypeName(column)), "String"); break;
        default: break;
      }
    }
    out.AppendRaw("</Row>\r\n");
  }
}

// Writes the rows from m_sheetFirstRow to lastRow inclusive, each with its four information cells
// and its filled fields. The kind of cell is chosen for each value and not just by column, so a
// value that does not fit its type is kept as text.
void ConvToExcel::WriteDataRows(ExportText& out, const BDTabDati* table, const ColonnaList& columns,
                                int32_t lastRow) {
  struct CellColumn {
    int columnId;
    int type;
    const char* typeName;
  };
  // The column facts are gathered once, in column order, to spare the lookups for every cell; the
  // index in this list also gives the sheet column.
  std::vector<CellColumn> cells;
  for (const Colonna& column : columns.GetColumns()) {
    cells.push_back({column.GetColumnId(), column.GetType(), ExcelTypeName(column)});
  }
  const RigaList& rows = table->GetRows();
  const int32_t first = m_sheetFirstRow;
  BeginProgress(rows.GetCount(), StringIds::kTextPreparingData);
  ExportText value;
  // The values of the columns the run computes beside the rows.
  const ComputedColumns* computed = table->GetComputedColumns();
  // FieldView may place a computed value here and return a view of it, so treat the view as good
  // for the current cell and copy it if it is needed longer.
  CStringW computedText;
  for (int32_t position = first; position <= lastRow; ++position) {
    const Riga* row = rows.GetAt(position);
    // A missing row leaves a gap in the sheet: the rows after it carry their own index and do not
    // move up.
    if (row == nullptr) continue;
    GetProgress().Step(1);
    out.AppendRaw("<Row");
    AppendIntAttribute(out, "ss:Index", position + kFirstDataRow - first);
    AppendAttribute(out, "ss:StyleID", TextStyleToText(row->textStyle).View());
    out.AppendRaw('>');
    // The row's number in the whole table, counted from 1, which goes on across sheets: the first
    // row of a second sheet shows 65,526 though it stands in sheet row 12.
    WriteNumberCell(out, 2, position + 1);
    WriteNumberCell(out, 3, row->messageLevel);
    WriteNumberCell(out, 4, row->rowId);
    // The index counts from 0, so -1 becomes 0 and WriteNumberCell leaves the cell out. The cast
    // comes before the addition so that the sum is made in 64 bits.
    WriteNumberCell(out, 5, static_cast<int64_t>(row->sourceIndex) + 1);
    for (size_t i = 0; i < cells.size(); ++i) {
      const CellColumn& cell = cells[i];
      const std::u16string_view stored = computed != nullptr
                                             ? computed->FieldView(position, *row, cell.columnId, computedText)
                                             : row->GetFieldView(cell.columnId);
      if (stored.empty()) continue;
      const int sheetColumn = static_cast<int>(i) + kFirstDataColumn;
      if (cell.type == TipoDato::kDate) {
        WriteDateCell(out, sheetColumn, CStringW(std::u16string(stored).c_str()), nullptr);
      } else if (cell.type == TipoDato::kTime) {
        // A stored time ("hhmmssiii") is a time of Excel's day zero; any
        // other text stays a text.
        value.Clear();
        AppendIsoValue(value, cell.type, stored);
        // Both lengths must fit: nine stored characters and twelve converted ones. "134500000"
        // becomes "13:45:00.000" and is written as "1899-12-31T13:45:00.000"; a text that fails
        // either test goes out without the day in front.
        const bool isTime = stored.size() == 9 && value.Size() == 12;
        const CStringW text = (isTime ? CStringW(u"1899-12-31T") : CStringW()) + value.ToCStringW();
        WriteCell(out, sheetColumn, text.View(), isTime ? "DateTime" : "String", nullptr);
      } else if ((cell.type == TipoDato::kAmount || cell.type == TipoDato::kNumber) &&
                 AmountDigits(stored) > kSpreadsheetDigits) {
        // A number the spreadsheet cannot hold whole is written as its
        // text, as typed, not as a number it would read rounded.
        WriteCell(out, sheetColumn, stored, "String", nullptr);
      } else {
        // The stored text goes out as it is, so it must already have the form its type asks for,
        // such as a point as the decimal sign in a Number.
        WriteCell(out, sheetColumn, stored, cell.typeName, nullptr);
      }
    }
    out.AppendRaw("</Row>\r\n");
  }
  EndProgress();
}

// The same fixed options for every worksheet: the panes are frozen below row 11 so that the header
// stays in view. The Allow elements list what a user may still do when ConvertTable has marked the
// sheet as protected.
void ConvToExcel::WriteWorksheetOptions(ExportText& out) {
  out.AppendRaw(
      "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"
      "<Selected/>\r\n"
      "<FreezePanes/>\r\n"
      "<FrozenNoSplit/>\r\n"
      "<SplitHorizontal>11</SplitHorizontal>\r\n"
      "<TopRowBottomPane>11</TopRowBottomPane>\r\n"
      "<ActivePane>2</ActivePane>\r\n"
      "<Panes>\r\n"
      "<Pane>\r\n"
      "<Number>3</Number>\r\n"
      "<ActiveCol>2</ActiveCol>\r\n"
      "</Pane>\r\n"
      "<Pane>\r\n"
      "<Number>2</Number>\r\n"
      "<ActiveRow>12</ActiveRow>\r\n"
      "<ActiveCol>2</ActiveCol>\r\n"
      "</Pane>\r\n"
      "</Panes>\r\n"
      "<ProtectObjects>True</ProtectObjects>\r\n"
      "<ProtectScenarios>True</ProtectScenarios>\r\n"
      "<AllowFormatCells/>\r\n"
      "<AllowSizeCols/>\r\n"
      "<AllowSizeRows/>\r\n"
      "<AllowFilter/>\r\n"
      "<AllowUsePivotTables/>\r\n"
      "</WorksheetOptions>\r\n");
}
