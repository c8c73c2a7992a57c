// The Excel 2003 XML workbook: a byte-exact workbook, names, the row limit
// of a worksheet, the chosen view and texts that XML treats specially.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/ExportFormat.h"
#include "importexport/ConvToExcel.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

std::string Cell(int column, const std::string& value, const std::string& type, const std::string& style = "") {
  return "<Cell ss:Index=\"" + std::to_string(column) + "\"" + (style.empty() ? "" : " ss:StyleID=\"" + style + "\"") +
         "><Data ss:Type=\"" + type + "\">" + value + "</Data>\r\n</Cell>\r\n";
}

std::string HeaderRow(int index, bool hidden, const std::string& cells) {
  return "<Row ss:Index=\"" + std::to_string(index) + "\"" + (hidden ? " ss:Hidden=\"1\"" : "") +
         " ss:StyleID=\"sHeader\" ss:AutoFitHeight=\"0\">" + cells + "</Row>\r\n";
}

// A cell per data column of the test table (sheet columns 6 to 12).
std::string DataColumnCells(std::initializer_list<std::string> values, const std::string& type) {
  std::string cells;
  int column = 6;
  for (const std::string& value : values) cells += Cell(column++, value, type);
  return cells;
}

const std::initializer_list<std::string> kNames = {"Description", "Quantity", "Amount", "Date",
                                                   "Time",        "Done",     "Budget"};

std::string InfoLabels() {
  return Cell(2, "Row", "String") + Cell(3, "Error", "String") + Cell(4, "Unique", "String") +
         Cell(5, "Base Row", "String");
}

std::string WorkbookHead() {
  std::string text = Lines({
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<?mso-application progid=\"Excel.Sheet\"?>",
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" ",
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" ",
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" ",
      "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" ",
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" ",
      "xmlns:html=\"http://WWW.W3.ORG/TR/REC-html40\">",
      "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">",
      "<Author></Author>",
      "<Created></Created>",
      "<Company></Company>",
      "<Version></Version>",
      "</DocumentProperties>",
      "<CustomDocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">",
      "<ProgramVersion dt:dt=\"string\">6.0.8</ProgramVersion>",
  });
  const std::pair<const char*, int> floats[] = {
      {"RowFieldName", 5},        {"RowFieldNameXml", 6}, {"RowFieldHeader1", 3},     {"RowFieldHeader2", 4},
      {"RowFieldDescription", 2}, {"RowPeriodId", 7},     {"RowPeriodBegin", 8},      {"RowPeriodEnd", 9},
      {"RowPeriodFrequence", 10}, {"RowFieldDataType", 11}, {"RowDataBegin", 12}};
  for (const auto& [name, value] : floats) {
    text += std::string("<") + name + " dt:dt=\"float\">" + std::to_string(value) + "</" + name + ">\r\n";
  }
  text += Lines({"<ColumnDataBegin dt:dt=\"float\">6</ColumnDataBegin><ColumnTableInfo dt:dt=\"float\">1</ColumnTableInfo>",
                 "<UseNameXml dt:dt=\"boolean\">1</UseNameXml>", "</CustomDocumentProperties>", "<Styles>"});
  // Nineteen text styles: the plain default style is left out.
  for (int size : {0, 8, 10, 12, 14}) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool bold = kind == 1 || kind == 3;
      const bool italic = kind >= 2;
      if (size == 0 && kind == 0) continue;
      text += "<Style  ss:ID=\"s" + std::to_string(size) + (bold ? "b" : "") + (italic ? "i" : "") +
              "\"><Font  ss:Size=\"" + std::to_string(size == 0 ? 10 : size) + "\"" + (bold ? " ss:Bold=\"1\"" : "") +
              (italic ? " ss:Italic=\"1\"" : "") + " /></Style>\r\n";
    }
  }
  const std::string border = "ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#FFFFFF\" />";
  const std::string borders = "<Borders><Border ss:Position=\"Bottom\" " + border + "<Border ss:Position=\"Left\" " +
                              border + "<Border ss:Position=\"Right\" " + border + "</Borders>";
  const std::string fontAndInterior =
      "<Font ss:Size=\"10\" ss:Italic=\"1\" /><Interior ss:Color=\"#CCCCCC\" ss:Pattern=\"Solid\" /></Style>";
  text += Lines({
      "<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Bottom\" /><Borders /> <Interior /> "
      "<NumberFormat /><Protection /><Font ss:Size=\"10\" /></Style>",
      "<Style ss:ID=\"sAmount\"><NumberFormat ss:Format=\"Standard\" /></Style>",
      "<Style ss:ID=\"sDate\"><NumberFormat ss:Format=\"Short Date\" /></Style>",
      "<Style ss:ID=\"sNumber\"><NumberFormat ss:Format=\"0.00000\" /></Style>",
      "<Style ss:ID=\"sHeader\"><Alignment ss:Vertical=\"Bottom\" ss:WrapText=\"1\" />",
      borders,
      fontAndInterior,
      "<Style ss:ID=\"sHeaderDate\"><NumberFormat ss:Format=\"Short Date\" /><Alignment ss:Vertical=\"Bottom\" "
      "ss:WrapText=\"1\" />",
      borders,
      fontAndInterior,
      "</Styles>",
  });
  return text;
}

std::string WorksheetOptions() {
  return "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">" +
         Lines({"<Selected/>", "<FreezePanes/>", "<FrozenNoSplit/>", "<SplitHorizontal>11</SplitHorizontal>",
                "<TopRowBottomPane>11</TopRowBottomPane>", "<ActivePane>2</ActivePane>", "<Panes>", "<Pane>",
                "<Number>3</Number>", "<ActiveCol>2</ActiveCol>", "</Pane>", "<Pane>", "<Number>2</Number>",
                "<ActiveRow>12</ActiveRow>", "<ActiveCol>2</ActiveCol>", "</Pane>", "</Panes>",
                "<ProtectObjects>True</ProtectObjects>", "<ProtectScenarios>True</ProtectScenarios>",
                "<AllowFormatCells/>", "<AllowSizeCols/>", "<AllowSizeRows/>", "<AllowFilter/>",
                "<AllowUsePivotTables/>", "</WorksheetOptions>"});
}

std::string SmallTableWorksheet() {
  std::string text = Lines({"<Worksheet  ss:Protected=\"1\" ss:Name=\"Items\">", "<Table>", ""});
  for (int index = 1; index <= 5; ++index) {
    text += "<Column ss:Index=\"" + std::to_string(index) + "\" ss:Hidden=\"1\"/>";
  }
  const char* styles[] = {"", "sAmount", "sAmount", "sDate", "sDate", "", "sAmount"};
  for (int i = 0; i < 7; ++i) {
    text += "<Column ss:Index=\"" + std::to_string(i + 6) + "\"" +
            (*styles[i] ? std::string(" ss:StyleID=\"") + styles[i] + "\"" : "") + " ss:Width=\"30.00\"/>\r\n";
  }
  const std::string names = DataColumnCells(kNames, "String");
  text += HeaderRow(1, false, Cell(1, "TableInfo", "String") + InfoLabels() + names);
  text += HeaderRow(2, true, names);  // the descriptions
  text += HeaderRow(3, false, Cell(1, "12", "Number") + names);
  // Two rows and the eleven header rows.
  text += HeaderRow(4, false, Cell(1, "13", "Number"));
  text += HeaderRow(5, true, Cell(1, "Articoli", "String") + InfoLabels() + names);
  text += HeaderRow(6, false, Cell(1, "Items", "String") + InfoLabels() + names);
  // The period column shows the period rows.
  text += HeaderRow(7, false, Cell(12, "1", "Number"));
  text += HeaderRow(8, false, Cell(12, "2026-01-01T00:00:00.000", "DateTime", "sHeaderDate"));
  text += HeaderRow(9, false, Cell(12, "2026-12-31T00:00:00.000", "DateTime", "sHeaderDate"));
  text += HeaderRow(10, true, "");
  text += HeaderRow(11, true, DataColumnCells({"String", "Number", "Number", "DateTime", "DateTime", "Boolean", "Number"},
                                              "String"));
  // No error and no source row: the Error and Base Row cells are left out.
  text += "<Row ss:Index=\"12\" ss:StyleID=\"s8b\">" + Cell(2, "1", "Number") + Cell(4, "1", "Number") +
          Cell(6, "Paper &amp; ink &lt;A4&gt;", "String") +
          Cell(7, "12", "Number") + Cell(8, "1234.50", "Number") + Cell(9, "2026-03-15T00:00:00.000", "DateTime") +
          Cell(10, "1899-12-31T14:30:05.250", "DateTime") + Cell(11, "1", "Boolean") + Cell(12, "-7.25", "Number") +
          "</Row>\r\n";
  // No style: an empty style id. A date before 1900 is a text.
  text += "<Row ss:Index=\"13\" ss:StyleID=\"\">" + Cell(2, "2", "Number") + Cell(4, "2", "Number") +
          Cell(7, "3", "Number") + Cell(8, "-0.05", "Number") +
          Cell(9, "18991231", "String") + "</Row>\r\n";
  text += "</Table>\r\n\r\n" + WorksheetOptions() + "</Worksheet>\r\n\r\n";
  return text;
}

std::string Export(ConvToExcel& converter, QulCartella* file, BDTabDati* table, int viewId = 0) {
  ExportText out;
  EXPECT_TRUE(converter.ConvertTableToString(out, file, table, viewId));
  return out.ToUtf8();
}

TEST_F(ExportTest, WorkbookByteForByte) {
  BDTabDati* table = SmallTable();
  ConvToExcel converter{ConvertTo_Parametri(ExportFormat::kExcel)};
  // The names follow the worksheet they refer to.
  const std::string expected = WorkbookHead() + SmallTableWorksheet() +
                               Lines({"<Names>",
                                      "<NamedRange  ss:Name=\"DB_Items\" ss:RefersTo=\"=&apos;Items&apos;!R1C2:R14C13\"/>",
                                      "</Names>"}) +
                               "</Workbook>";
  EXPECT_EQ(Export(converter, &file, table), expected);
  EXPECT_EQ(Utf8(converter.GetMimeType()), "application/vnd.ms-excel");
  EXPECT_EQ(messages.GetCount(), 0u);
}

// The hidden Error and Base Row columns wrote an empty Number cell for a
// row without an error or without a source row, a cell a spreadsheet
// refuses as no number. Such a cell is left out: every Number cell holds a
// number.
TEST_F(ExportTest, EveryNumberCellHoldsANumber) {
  BDTabDati* table = SmallTable();
  ConvToExcel converter{ConvertTo_Parametri(ExportFormat::kExcel)};
  const std::string text = Export(converter, &file, table);
  EXPECT_EQ(text.find("ss:Type=\"Number\"></Data>"), std::string::npos);
  EXPECT_NE(text.find("<Row ss:Index=\"12\" ss:StyleID=\"s8b\">" + Cell(2, "1", "Number") + Cell(4, "1", "Number") +
                      Cell(6, "Paper &amp; ink &lt;A4&gt;", "String")),
            std::string::npos);
}

// A spreadsheet keeps a number in 15 significant digits and shows one of
// 16 digits and more in its exponent form: a Number cell read back as it
// reads one, printed in 15 significant digits, gives back the amount
// typed (its integer part and the decimals it has up to the last one not
// 0), or the cell is a String holding the amount's text as typed.
TEST_F(ExportTest, EveryAmountCellReadsBackAsTheAmountTyped) {
  const std::vector<std::string> amounts = {"1234.50",           "-0.05",
                                            "9999999999999.99",  "999999999999999",
                                            "98765432109876.54", "-98765432109876.54",
                                            "1000000000000000",  "1000000000000000.00",
                                            "12345678901234567", "0.10"};
  BDTabDati* table = AddTable();
  for (const std::string& amount : amounts) AddRow(table, {{kAmount, amount.c_str()}});
  ConvToExcel converter{ConvertTo_Parametri(ExportFormat::kExcel)};
  const std::string text = Export(converter, &file, table);
  // The typed amount as a spreadsheet would show its whole value: no
  // trailing decimal zeros, no point without decimals.
  const auto plain = [](std::string amount) {
    if (amount.find('.') != std::string::npos) {
      while (amount.back() == '0') amount.pop_back();
      if (amount.back() == '.') amount.pop_back();
    }
    return amount;
  };
  int numbers = 0;
  for (size_t i = 0; i < amounts.size(); ++i) {
    SCOPED_TRACE(amounts[i]);
    const std::string row = "<Row ss:Index=\"" + std::to_string(12 + i) + "\"";
    const size_t at = text.find(row);
    ASSERT_NE(at, std::string::npos);
    const std::string cells = text.substr(at, text.find("</Row>", at) - at);
    const std::string number = "<Cell ss:Index=\"8\"><Data ss:Type=\"Number\">";
    const std::string string = "<Cell ss:Index=\"8\"><Data ss:Type=\"String\">";
    if (cells.find(number) != std::string::npos) {
      const size_t from = cells.find(number) + number.size();
      const std::string written = cells.substr(from, cells.find('<', from) - from);
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.15g", std::strtod(written.c_str(), nullptr));
      EXPECT_EQ(shown, plain(amounts[i])) << "written " << written;
      ++numbers;
    } else {
      EXPECT_NE(cells.find(string + amounts[i] + "</Data>"), std::string::npos) << cells;
    }
  }
  EXPECT_EQ(numbers, 5);
}

TEST_F(ExportTest, NoNamesBlockWithoutNames) {
  BDTabDati* table = SmallTable();
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.creaNomiTabelle = false;
  ConvToExcel converter(options);
  EXPECT_EQ(Export(converter, &file, table), WorkbookHead() + SmallTableWorksheet() + "</Workbook>");
}

TEST_F(ExportTest, TheTextOfOneTableListsItsNames) {
  BDTabDati* table = SmallTable();
  // Head, table and tail straight into one text: the tail, after the
  // table, lists its names.
  ConvToExcel direct{ConvertTo_Parametri(ExportFormat::kExcel)};
  ExportText out;
  direct.BeginDocument(out, &file);
  direct.ConvertTable(out, table, 0);
  direct.EndDocument(out);
  EXPECT_NE(out.ToUtf8().find("</Worksheet>\r\n\r\n<Names>\r\n<NamedRange  ss:Name=\"DB_Items\""), std::string::npos);
  // Assembled after the table, the same workbook lists them.
  ConvToExcel assembled{ConvertTo_Parametri(ExportFormat::kExcel)};
  EXPECT_NE(Export(assembled, &file, table).find("<Names>\r\n<NamedRange  ss:Name=\"DB_Items\""), std::string::npos);
}

TEST(ExcelValues, DateTimeAndTypeNames) {
  struct Case {
    const char* stored;
    const char* excel;
  } cases[] = {{"20260315", "2026-03-15T00:00:00.000"}, {"19000101", "1900-01-01T00:00:00.000"},
               {"18991231", "18991231"},                {"", ""},
               {"2026031", "2026031"},                   {"2026-03-15", "2026-03-15"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(ConvToExcel::ExcelDateTime(W(c.stored))), c.excel) << c.stored;

  const std::pair<int, const char*> types[] = {{TipoDato::kText, "String"},     {TipoDato::kNumber, "Number"},
                                               {TipoDato::kAmount, "Number"},   {TipoDato::kDate, "DateTime"},
                                               {TipoDato::kTime, "DateTime"},   {TipoDato::kCheckBox, "Boolean"},
                                               {99, "String"}};
  for (const auto& [type, name] : types) {
    EXPECT_STREQ(ConvToExcel::ExcelTypeName(MakeColumn("x", 4100, type)), name);
  }
}

TEST_F(ExportTest, CellNamesForColumnsAndRows) {
  BDTabDati* table = AddTable();
  table->SetKeyColumn(kText);
  AddRow(table, {{kText, "Cash"}});
  AddRow(table, {{kText, "Cash"}});  // the same key: a distinct name
  AddRow(table, {{kNumber, "5"}});    // no key: no row names
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.creaNomiCelle = true;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table);
  const std::string names = text.substr(text.find("<Names>"), text.find("</Names>") - text.find("<Names>"));
  // The table, nine header cells per column, one cell per column of each named row.
  EXPECT_EQ(converter.GetNames().size(), 1u + 7 * 9 + 2 * 7);
  EXPECT_NE(names.find("<NamedRange  ss:Name=\"DB_Items\" ss:RefersTo=\"=&apos;Items&apos;!R1C2:R15C13\"/>\r\n"
                       "<NamedRange  ss:Name=\"Items_Description_Description\" "
                       "ss:RefersTo=\"=&apos;Items&apos;!R2C6\"/>\r\n"
                       "<NamedRange  ss:Name=\"Items_Description_Header1\" ss:RefersTo=\"=&apos;Items&apos;!R3C6\"/>\r\n"),
            std::string::npos)
      << names;
  EXPECT_NE(names.find("ss:Name=\"Items_Budget_PeriodFrequency\" ss:RefersTo=\"=&apos;Items&apos;!R10C12\""),
            std::string::npos);
  EXPECT_NE(names.find("ss:Name=\"Items_Cash_Amount\" ss:RefersTo=\"=&apos;Items&apos;!R12C8\""), std::string::npos);
  EXPECT_NE(names.find("ss:Name=\"Items_Cash_2_Amount\" ss:RefersTo=\"=&apos;Items&apos;!R13C8\""), std::string::npos);
  EXPECT_EQ(names.find("R14C"), std::string::npos);
}

TEST_F(ExportTest, AtMost64000NamesAndOneMessagePerDocument) {
  BDTabDati* table = AddTable();
  table->SetKeyColumn(kText);
  // 63 header names and 7 per row: 9,135 rows give 64,008 names.
  for (int i = 0; i < 9135; ++i) AddRow(table, {{kText, ("K" + std::to_string(i)).c_str()}});
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.creaNomiCelle = true;
  options.creaNomiTabelle = false;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table);
  EXPECT_EQ(converter.GetNames().size(), 64008u);
  size_t written = 0;
  for (size_t at = text.find("<NamedRange "); at != std::string::npos; at = text.find("<NamedRange ", at + 1)) ++written;
  EXPECT_EQ(written, 64000u);
  ASSERT_EQ(messages.GetCount(), 1u);
  EXPECT_EQ(LastMessageText(), "|Excel export: maximum number of cell names reached");
  EXPECT_TRUE(messages.showDialog);
  // Assembling the document again does not tell the user again.
  ExportText again;
  converter.ConvertToString(again, &file);
  EXPECT_EQ(messages.GetCount(), 1u);
}

// A SpreadsheetML workbook as a reader sees it: per worksheet its name, the
// sheet rows (ss:Index, or one after the row before) that hold data (below
// the eleven header rows) and the values of their column 2, the row number
// in the table.
struct ReadSheet {
  std::string name;
  std::vector<int> sheetRows;
  std::vector<std::string> tableRows;
};

std::vector<ReadSheet> ReadWorkbook(const std::string& text) {
  tinyxml2::XMLDocument document;
  EXPECT_EQ(ParseError(text, document), "");
  std::vector<ReadSheet> sheets;
  const tinyxml2::XMLElement* root = document.RootElement();
  if (root == nullptr) return sheets;
  for (const tinyxml2::XMLElement* sheet = root->FirstChildElement("Worksheet"); sheet != nullptr;
       sheet = sheet->NextSiblingElement("Worksheet")) {
    ReadSheet read;
    read.name = sheet->Attribute("ss:Name") != nullptr ? sheet->Attribute("ss:Name") : "";
    int index = 0;
    for (const tinyxml2::XMLElement* row = sheet->FirstChildElement("Table")->FirstChildElement("Row");
         row != nullptr; row = row->NextSiblingElement("Row")) {
      index = row->IntAttribute("ss:Index", index + 1);
      if (index <= ConvToExcel::kHeaderRows) continue;
      read.sheetRows.push_back(index);
      std::string number;
      for (const tinyxml2::XMLElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
           cell = cell->NextSiblingElement("Cell")) {
        const tinyxml2::XMLElement* data = cell->FirstChildElement("Data");
        if (cell->IntAttribute("ss:Index") == 2 && data != nullptr && data->GetText() != nullptr) {
          number = data->GetText();
        }
      }
      read.tableRows.push_back(number);
    }
    sheets.push_back(read);
  }
  return sheets;
}

// A table longer than a worksheet goes on to a further worksheet: every row
// is written once, in order, each sheet within Excel's 65,536 rows, with
// nothing reported as left out. The continued worksheet carries its own
// header rows, and the table's range name refers to each sheet's own rows.
// (A table that just fills one sheet: ARowRangeFillsTheSheetFromItsFirstRow.)
TEST_F(ExportTest, RowsBeyondTheWorksheetGoOnToFurtherWorksheets) {
  const int total = ConvToExcel::kMaxDataRows + 2;
  BDTabDati* table = AddTable();
  for (int i = 0; i < total; ++i) AddRow(table, {{kNumber, "1"}});
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.includiStyleList = false;
  options.includiProprieta = false;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table);
  EXPECT_EQ(messages.GetCount(), 0u) << LastMessageText();

  // As a reader sees it.
  std::vector<std::string> names;
  std::vector<std::string> numbers;
  for (const ReadSheet& sheet : ReadWorkbook(text)) {
    names.push_back(sheet.name);
    ASSERT_FALSE(sheet.sheetRows.empty());
    EXPECT_EQ(sheet.sheetRows.front(), ConvToExcel::kHeaderRows + 1);
    EXPECT_LE(sheet.sheetRows.back(), ConvToExcel::kSheetRows);
    numbers.insert(numbers.end(), sheet.tableRows.begin(), sheet.tableRows.end());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Items", "Items_2"}));
  ASSERT_EQ(numbers.size(), static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) ASSERT_EQ(numbers[static_cast<size_t>(i)], std::to_string(i + 1)) << i;

  // The first sheet as it always was.
  EXPECT_NE(text.find("<Row ss:Index=\"65536\" ss:StyleID=\"\">" + Cell(2, "65525", "Number")), std::string::npos);
  EXPECT_NE(text.find(HeaderRow(4, false, Cell(1, "65536", "Number"))), std::string::npos);
  EXPECT_NE(text.find("ss:RefersTo=\"=&apos;Items&apos;!R1C2:R65536C13\""), std::string::npos);
  // The second: its two rows below its own header rows.
  const size_t second = text.find("ss:Name=\"Items_2\">");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(text.find(HeaderRow(4, false, Cell(1, "13", "Number")), second), std::string::npos);
  EXPECT_NE(text.find("<Row ss:Index=\"12\" ss:StyleID=\"\">" + Cell(2, "65526", "Number"), second),
            std::string::npos);
  EXPECT_NE(text.find("<Row ss:Index=\"13\" ss:StyleID=\"\">" + Cell(2, "65527", "Number"), second),
            std::string::npos);
  EXPECT_NE(text.find("ss:RefersTo=\"=&apos;Items_2&apos;!R1C2:R14C13\""), std::string::npos);
}

TEST_F(ExportTest, ARowRangeFillsTheSheetFromItsFirstRow) {
  BDTabDati* table = AddTable();
  for (int i = 0; i < ConvToExcel::kMaxDataRows + 10; ++i) AddRow(table, {{kNumber, "1"}});
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.conIntervalloRighe = true;
  options.nrPrimaRiga = 5;
  options.nrUltimaRiga = ConvToExcel::kMaxDataRows + 4;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table);
  EXPECT_NE(text.find("<Row ss:Index=\"12\" ss:StyleID=\"\">" + Cell(2, "6", "Number")), std::string::npos);
  EXPECT_NE(text.find("<Row ss:Index=\"65536\" ss:StyleID=\"\">" + Cell(2, "65530", "Number")), std::string::npos);
  // Exactly full: nothing was left out.
  EXPECT_EQ(messages.GetCount(), 0u);
}

TEST_F(ExportTest, SingleTableExportUsesTheChosenView) {
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "a"}, {kAmount, "2.00"}});
  ColonnaList chosen;
  chosen.SetViewId(1000);
  chosen.AddColumn(MakeColumn("Amount", kAmount, TipoDato::kAmount));
  chosen.AddColumn(MakeColumn("Description", kText, TipoDato::kText));
  table->GetViews().SetView(chosen);
  table->GetViews().SelectView(ColonnaList::kFirstViewId);
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.soloColonneVisibili = true;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table, 1000);
  EXPECT_NE(text.find(HeaderRow(1, false, Cell(1, "TableInfo", "String") + InfoLabels() +
                                             Cell(6, "Amount", "String") + Cell(7, "Description", "String"))),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(Cell(6, "2.00", "Number") + Cell(7, "a", "String") + "</Row>"), std::string::npos);
}

TEST_F(ExportTest, WorkbookWithHostileTextsParsesAndGivesThemBack) {
  BDTabDati* table = AddTable(7, "Odd", "Név & <co>");
  ColonnaList view = ItemColumns();
  Colonna odd = MakeColumn("x", 4100, TipoDato::kText);
  odd.SetIdAsIs(W("1 bad:<name>&"));
  odd.SetHeader1(W("Header <1> & 'q' \x03"));
  view.AddColumn(odd);
  table->GetViews().SetView(view);
  table->SetProperty(1, W("2&<"));
  table->SetKeyColumn(kText);
  AddRow(table, {{kText, "Tom & \"Jerry\" <it's> \x01 中文"}, {4100, "ü"}});
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.creaNomiCelle = true;
  options.usaNomiXML = false;
  ConvToExcel converter(options);
  const std::string text = Export(converter, &file, table);
  tinyxml2::XMLDocument document;
  ASSERT_EQ(ParseError(text, document), "") << text;
  const tinyxml2::XMLElement* sheet = document.RootElement()->FirstChildElement("Worksheet");
  ASSERT_NE(sheet, nullptr);
  // The sheet name is an identifier made from the name and the period.
  EXPECT_STREQ(sheet->Attribute("ss:Name"), "Név_Co_2");
  const tinyxml2::XMLElement* row = sheet->FirstChildElement("Table")->FirstChildElement("Row");
  for (int i = 1; i < 12; ++i) row = row->NextSiblingElement("Row");
  ASSERT_NE(row, nullptr);
  // The first column of the table's own (the sixth).
  const tinyxml2::XMLElement* cell = row->FirstChildElement("Cell");
  while (cell != nullptr && std::string(cell->Attribute("ss:Index")) != "6") cell = cell->NextSiblingElement("Cell");
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->FirstChildElement("Data")->GetText(), "Tom & \"Jerry\" <it's> \xEF\xBF\xBD 中文");
}

}  // namespace

// A reader that resolves each name as it reads it (Gnumeric) finds the sheet
// a name refers to only when the sheet came before: every name of the
// workbook follows the worksheets, also in a workbook written straight
// through (head, table, tail).
TEST_F(ExportTest, EveryNameFollowsTheWorksheetItRefersTo) {
  BDTabDati* table = SmallTable();
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.creaNomiCelle = true;
  ConvToExcel assembled(options);
  ConvToExcel direct(options);
  ExportText straight;
  direct.BeginDocument(straight, &file);
  direct.ConvertTable(straight, table, 0);
  direct.EndDocument(straight);
  for (const std::string& text : {Export(assembled, &file, table), straight.ToUtf8()}) {
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    std::vector<std::string> sheets;
    size_t names = 0;
    for (const tinyxml2::XMLElement* child = xml.RootElement()->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      if (std::string(child->Name()) == "Worksheet") sheets.push_back(child->Attribute("ss:Name"));
      if (std::string(child->Name()) != "Names") continue;
      for (const tinyxml2::XMLElement* name = child->FirstChildElement("NamedRange"); name != nullptr;
           name = name->NextSiblingElement("NamedRange")) {
        ++names;
        const std::string refers = name->Attribute("ss:RefersTo");
        ASSERT_EQ(refers.rfind("='", 0), 0u) << refers;
        const std::string sheet = refers.substr(2, refers.find("'!") - 2);
        EXPECT_NE(std::find(sheets.begin(), sheets.end(), sheet), sheets.end())
            << name->Attribute("ss:Name") << " refers to " << sheet << " before it";
      }
    }
    EXPECT_EQ(sheets, std::vector<std::string>{"Items"});
    EXPECT_EQ(names, assembled.GetNames().size());
  }
}
