// The XHTML export: a byte-exact document with index, style sheet, negative
// amounts and a page break; the options that leave parts out; texts that
// markup cannot take as they are; every document parses as XML.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/TipoFile.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

// The built-in style sheet, as the format gives it line by line.
std::string BuiltInStyle() {
  // The whole-document test compares this text byte for byte, so the order of the rules and the
  // spacing inside each string count, such as the missing space in "background:#808080;". The lone
  // "}" after the SMinus rule closes the "@media screen, print{" block opened at the top, and the
  // one after ".t1_header" closes the print block.
  return Lines({"<style type=\"text/css\">",
                "@media screen, print{",
                "/* General Structure */",
                "body {", "font-size: small;", "font-family: arial, verdana, sans-serif;", "margin: 0 auto;",
                "padding: 1em;", "}",
                "h2, h3, h4, h5, h6 {", "border-bottom: 1px solid #ccc;", "margin: 1em 0 0.2em 0;", "}",
                ".top {", "margin: 10px 0 20px 0; /*top right bottom left*/", "}",
                ".heading1, .heading2, .heading3 {", "display:block;", "}",
                "thead {", "display:table-header-Group;", "}",
                "/* General Table Formatting */",
                "table {", "width: 100%;", "}",
                ".STable_caption {", "padding: 5px;", "text-align: left;", "font-size: 120%;",
                "font-weight: bold;", "}",
                ".STable {", "border: 2px solid black;", "border-collapse: collapse;", "color: black;", "}",
                ".SDefault", "{", "font-size: 10pt;", "vertical-align: top;", "}",
                ".SHeading", "{", "background:#808080;", "color:white;", "font-weight: bold;",
                "text-align: center;", "vertical-align: top;", "}",
                ".SBold", "{", "font-weight: bold;", "}",
                ".SItalic", "{", "font-style: italic;", "}",
                ".SNoWrap", "{", "overflow: hidden;", "}",
                ".Style80", "{", "font-size: 80%;", "}",
                ".Style100", "{", "font-size: 100%;", "}",
                ".Style120", "{", "font-size: 120%;", "}",
                ".Style140", "{", "font-size: 140%;", "}",
                ".SALeft", "{text-align: left;}",
                ".SARight", "{text-align: right;}",
                ".SACenter", "{text-align: center;}",
                ".SMinus", "{color: red;}", "}",
                "@media print{",
                "body {", "font-size: 10pt;", "font-family: serif, sans-serif, arial, verdana;", "}",
                ".top", "{display: none;}",
                ".t1_header", "{margin-top: 5%;}", "}",
                "</style>"});
}

// These ids tie a cell to its column: LedgerTable gives them to the columns of the view and AddRow
// stores the values under them. A value stored under another id would not show in these two
// columns.
constexpr int kLedgerText = 2001;
constexpr int kLedgerAmount = 2002;

// Fixture of the export tests. A test builds a table with LedgerTable, fills it with AddRow,
// changes a copy of Options where it needs to, and passes a converter to Export, which returns the
// document as UTF-8 for comparing or searching.
class HtmlExportTest : public ExportTest {
 protected:
  // The base set-up runs first, then the book gets its language before a test can export. The
  // expected documents open with lang="en", so another language id here would break the byte-exact
  // comparisons.
  void SetUp() override {
    ExportTest::SetUp();
    file.GetProperties().LangID_current = 1033;
  }

  // A table of two columns, Description (width 300) and Amount (width 100);
  // the Description column headed as given, else by its name.
  BDTabDati* LedgerTable(const char* descriptionHeading = nullptr) {
    // The table gets a single view, and its columns are written in the order they are added here:
    // Description, then Amount.
    ColonnaList view;
    view.SetViewId(ColonnaList::kFirstViewId);
    view.SetXmlNameAsIs(W("Base"));
    view.SetNameAsIs(W("Base"));
    Colonna text = MakeColumn("Description", kLedgerText, TipoDato::kText);
    // Only this width is set; Amount keeps the one MakeColumn gives it, 100. The export turns
    // widths into shares of their sum: 300 of 400 is the 75% and 100 of 400 the 25% in the
    // expected colgroup.
    text.SetWidth(300);
    // Without a heading of its own the column is headed by its name, so the default table shows
    // "Description" in its th element.
    if (descriptionHeading != nullptr) text.SetHeader1(W(descriptionHeading));
    view.AddColumn(text);
    view.AddColumn(MakeColumn("Amount", kLedgerAmount, TipoDato::kAmount));
    auto table = std::make_unique<BDTabDati>(&file, 200);
    table->GetViews().SetView(view);
    // The XML name becomes the id of the table's div and the target of its link in the index,
    // while the name set next is the text a reader sees. Here both are "Ledger"; the table with
    // odd characters below gives them different values.
    table->SetXmlName(W("Ledger"));
    table->SetName(W("Ledger"));
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // table then belongs to the file, so callers use the pointer but must not delete it.
    BDTabDati* added = table.get();
    file.AddUnit(std::move(table));
    return added;
  }

  // Runs one table through the in-memory conversion and checks on the way that it succeeds and
  // that the result parses as XML, so each test that calls it covers both. The checks are EXPECT,
  // not ASSERT, because a function that returns a value cannot use ASSERT; the text comes back
  // even after a failure.
  std::string Export(ConvertTabellaToHtml& converter, BDTabDati* table) {
    ExportText out;
    EXPECT_TRUE(converter.ConvertTableToString(out, &file, table, 0));
    const std::string text = out.ToUtf8();
    tinyxml2::XMLDocument document;
    EXPECT_EQ(ParseError(text, document), "") << text;
    return text;
  }

  // Each call returns a new object, so a test may change its options without touching those of
  // another. The first header holds an "&" on purpose of escaping: it must come out as "Books
  // &amp; Co" in the title, the page header, the caption and the summary.
  static ConvertTo_Parametri Options() {
    ConvertTo_Parametri options(1);
    options.csIntestazione1 = W("Books & Co");
    options.csIntestazione2 = W("2026");
    options.conSaltoPagina = true;
    return options;
  }
};

// The head of the ledger table; written again after a break under ids of
// its own ("Ledger_2").
std::string LedgerTableHead(const std::string& id = "Ledger") {
  // The id is used twice, for the div and with "Table_" in front for the table, since an id may
  // occur only once in a document. With "Ledger_2" the part after a break gets "Ledger_2" and
  // "Table_Ledger_2". The caption and the column headings do not depend on the id and are repeated
  // unchanged.
  return "<div class=\"top\"><a href=\"#gototop\">^</a></div><div id=\"" + id + "\">\r\n\r\n\r\n" +
         Lines({"<p class=\"STable_caption\">", "<span class=\"heading1\" dir=\"auto\">Books &amp; Co</span>",
                "<span class=\"heading2\" dir=\"auto\">2026</span>", "<span class=\"h_tableheader\" dir=\"auto\">Ledger</span>", "</p>",
                "<table id=\"Table_" + id + "\" summary=\"Books &amp; Co 2026 Ledger\" class=\"STable\" border=\"1\">",
                "<colgroup>", "<col class=\"Description SNoWrap\" width=\"75%\"/>",
                "<col class=\"Amount SNoWrap\" width=\"25%\"/>", "</colgroup>", "<thead>",
                "<tr class=\"SHeading\"><th scope=\"col\" class=\"Description\" dir=\"auto\">Description</th>",
                "<th scope=\"col\" class=\"Amount\" dir=\"auto\">Amount</th>", "</tr>", "</thead>"});
}

// Compares a complete document, so any change of markup, spacing or line ends shows here first.
// The other tests mostly search for fragments and would let such a change pass.
TEST_F(HtmlExportTest, SmallTableWithIndexStylesNegativeAmountAndPageBreak) {
  BDTabDati* table = LedgerTable();
  AddRow(table, {{kLedgerText, "Paper & ink"}, {kLedgerAmount, "12.50"}});
  // This row covers several cases at once: the style gives "Style80 SDefault SBold" on the tr, the
  // amount below zero adds SMinus to its cell, and the missing description becomes a td with a
  // non-breaking space and no div.
  const int32_t second = AddRow(table, {{kLedgerAmount, "-3.00"}}, MakeTextStyle(80, true, false));
  // The break comes before the marked row, not after it: the first table is closed, "<hr/>"
  // follows, and the head is written again before this row.
  table->GetRows().GetAt(second)->newPage = 1;
  ConvertTabellaToHtml converter(Options());

  // The index names the ledger once although the break splits it in two, and its link leads to the
  // first part, "#Ledger". The first row's class starts with a space because a row without a size
  // still gets the separator before SDefault.
  const std::string expected =
      Lines({"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
             "<html lang=\"en\">", "<head>",
             "<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\"/>",
             "<title>Books &amp; Co - 2026</title>"}) +
      BuiltInStyle() +
      Lines({"</head>", "<body>", "<div id=\"header\">", "<a id=\"gototop\"></a>", "<h1>",
             "<span class=\"heading1\" dir=\"auto\">Books &amp; Co</span>", "<span class=\"heading2\" dir=\"auto\">2026</span>", "</h1>",
             "</div>", "<div id=\"mainContent\">", "<h2>Index</h2><ul><li><a href=\"#Ledger\">Ledger</a></li>",
             "</ul>"}) +
      LedgerTableHead() +
      Lines({"<tbody>", "<tr class=\" SDefault\">",
             "<td> <div class=\"Description   STText SALeft SNoWrap\" dir=\"auto\">Paper &amp; ink</div></td>",
             "<td> <div class=\"Amount   STAmount SARight\" dir=\"auto\">12.50</div></td>", "</tr>", "</tbody>", "</table>",
             "</div>"}) +
      "<hr/>" + LedgerTableHead("Ledger_2") +
      Lines({"<tbody>", "<tr class=\"Style80 SDefault SBold\">", "<td class=\"Description\">&#160;</td>",
             "<td> <div class=\"Amount   STAmount SARight SMinus\" dir=\"auto\">-3.00</div></td>", "</tr>", "</tbody>",
             "</table>", "</div>", "<!-- end mainContent -->", "</div>", "<div id=\"footer\">", "</div>"}) +
      "</body></html>";
  // Export also parses the text, so the document is checked both as exact bytes and as XML.
  EXPECT_EQ(Export(converter, table), expected);
}

// The document keeps its head, the mainContent and footer divs and the table itself. The style
// sheet, the page header, the index, the link to the top, the caption and the thead are gone. The
// headers of the book remain only in the title and in the table's summary.
TEST_F(HtmlExportTest, DataOnlyKeepsTheSkeletonAndTheTables) {
  BDTabDati* table = LedgerTable();
  AddRow(table, {{kLedgerText, "x"}});
  ConvertTo_Parametri options = Options();
  // The three options work together here: data only, no border attribute on the table, and no
  // column headings. The colgroup stays even without headings, so the columns keep their widths
  // and classes.
  options.esportaComeDati = true;
  options.conTableBorder = false;
  options.conTitoliColonne = false;
  ConvertTabellaToHtml converter(options);
  const std::string expected =
      Lines({"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
             "<html lang=\"en\">", "<head>",
             "<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\"/>",
             "<title>Books &amp; Co - 2026</title>", "</head>", "<body>", "<div id=\"mainContent\">"}) +
      "<div id=\"Ledger\">\r\n\r\n\r\n" +
      Lines({"<table id=\"Table_Ledger\" summary=\"Books &amp; Co 2026 Ledger\" class=\"STable\">", "<colgroup>",
             "<col class=\"Description SNoWrap\" width=\"75%\"/>", "<col class=\"Amount SNoWrap\" width=\"25%\"/>",
             "</colgroup>", "<tbody>", "<tr class=\" SDefault\">",
             "<td> <div class=\"Description   STText SALeft SNoWrap\" dir=\"auto\">x</div></td>",
             "<td class=\"Amount\">&#160;</td>", "</tr>", "</tbody>", "</table>", "</div>",
             "<!-- end mainContent -->", "</div>", "<div id=\"footer\">", "</div>"}) +
      "</body></html>";
  EXPECT_EQ(Export(converter, table), expected);
}

// Six rows are written, a heading and an amount for each of A, B and C. A break before the first
// heading would leave an empty first page, so only the second and third headings cause one.
TEST_F(HtmlExportTest, SectionHeadingRowsBreakFromTheSecondOn) {
  BDTabDati* table = LedgerTable();
  for (const char* text : {"A", "B", "C"}) {
    const int32_t row = AddRow(table, {{kLedgerText, text}});
    // A row counts as a section heading through this text in field 3, not through its style or its
    // newPage mark. Nothing else in the row asks for a break.
    table->GetRows().GetAt(row)->SetField(3, W("SECTION_HEADER"));
    AddRow(table, {{kLedgerAmount, "1.00"}});
  }
  ConvertTabellaToHtml converter(Options());
  const std::string text = Export(converter, table);
  const auto at = [&](const std::string& what) { return text.find(what); };
  // Two breaks: before B and before C, none before A.
  size_t breaks = 0;
  // The search goes on one character after each hit; starting again at the hit itself would find
  // the same rule forever.
  for (size_t p = at("<hr/>"); p != std::string::npos; p = text.find("<hr/>", p + 1)) ++breaks;
  EXPECT_EQ(breaks, 2u);
  // The order is read from positions in the text. The first rule must lie between A and B and the
  // last one between B and C, which together with the count of two places both breaks.
  EXPECT_LT(at(">A</div>"), at("<hr/>"));
  EXPECT_LT(at("<hr/>"), at(">B</div>"));
  EXPECT_LT(text.rfind("<hr/>"), at(">C</div>"));
  EXPECT_GT(text.rfind("<hr/>"), at(">B</div>"));
}

TEST_F(HtmlExportTest, EveryAttributeValueIsEscaped) {
  // A header with quotes goes into the summary, column Ids and the period
  // attribute carry markup characters.
  ColonnaList view;
  // This table is built by hand rather than by LedgerTable because its column id, heading and
  // period attribute, as well as its two names, must be set one by one.
  view.SetViewId(ColonnaList::kFirstViewId);
  Colonna column = MakeColumn("Description", kLedgerText, TipoDato::kText);
  // The column id becomes the class of the heading and of the cells, so a quote in it would end
  // the attribute early if it were written as it is.
  column.SetIdAsIs(W("Desc\"ription"));
  column.SetHeader1(W("Desc\"ription"));
  // This attribute is printed directly after the heading text: the th reads Desc"ription followed
  // by the escaped <1>.
  column.SetCustomAttribute(101, W("<1>"));
  view.AddColumn(column);
  auto owned = std::make_unique<BDTabDati>(&file, 300);
  owned->GetViews().SetView(view);
  owned->SetXmlName(W("Odd"));
  // The name appears both inside the summary attribute and as element text in the caption, so one
  // value shows the two ways of escaping side by side.
  owned->SetName(W("Say \"x\" & 'y'"));
  BDTabDati* table = owned.get();
  file.AddUnit(std::move(owned));
  AddRow(table, {{kLedgerText, "a \"quoted\" <value>"}});

  ConvertTo_Parametri options = Options();
  options.csIntestazione1 = W("The \"best\" & <only>");
  ConvertTabellaToHtml converter(options);
  const std::string text = Export(converter, table);
  // Inside an attribute all five markup characters are replaced: quote, apostrophe, ampersand and
  // both angle brackets.
  EXPECT_NE(text.find("summary=\"The &quot;best&quot; &amp; &lt;only&gt; 2026 Say &quot;x&quot; &amp; &apos;y&apos;\""),
            std::string::npos);
  // One element holds both forms: the class has &quot; where the heading text keeps the plain
  // quote, and in the text only the angle brackets are replaced.
  EXPECT_NE(text.find("<th scope=\"col\" class=\"Desc&quot;ription\" dir=\"auto\">Desc\"ription&lt;1&gt;</th>"),
            std::string::npos);
  EXPECT_NE(text.find("<td> <div class=\"Desc&quot;ription   STText SALeft SNoWrap\" dir=\"auto\">a \"quoted\" &lt;value&gt;</div></td>"),
            std::string::npos);
  // Element text keeps its quotes.
  EXPECT_NE(text.find("<title>The \"best\" &amp; &lt;only&gt; - 2026</title>"), std::string::npos);
  EXPECT_NE(text.find("<span class=\"h_tableheader\" dir=\"auto\">Say \"x\" &amp; 'y'</span>"), std::string::npos);
}

// The range picks which columns are written but does not change how wide they are: shares are
// still taken from all visible columns, so a part of a table keeps the proportions of the whole.
TEST_F(HtmlExportTest, ColumnRangeKeepsWidthsOfAllVisibleColumns) {
  BDTabDati* table = AddTable();
  // The text value lies in a column outside the range, so finding it in the output would mean that
  // the range had been ignored for the cells.
  AddRow(table, {{kAmount, "5.00"}, {kDate, "20260102"}, {kText, "left out"}});
  ConvertTo_Parametri options(1);
  options.conIntervalloRighe = true;
  options.conIntervalloColonne = true;
  options.nrPrimaRiga = 0;
  // With 0 as the first row and -1 as the last, the table's only row is still exported, as the
  // check on 5.00 shows; -1 does not make the range empty.
  options.nrUltimaRiga = -1;
  options.nrPrimaColonna = 2;
  options.nrUltimaColonna = 3;
  options.conIndice = false;
  ConvertTabellaToHtml converter(options);
  // 100 of 700 is 14.28 percent, written as 14. If the two chosen columns alone were counted, each
  // would get 50.
  const std::string text = Export(converter, table);
  // Seven columns of width 100: 14 percent each.
  EXPECT_NE(text.find(Lines({"<colgroup>", "<col class=\"Amount SNoWrap\" width=\"14%\"/>",
                             "<col class=\"Date SNoWrap\" width=\"14%\"/>", "</colgroup>"})),
            std::string::npos);
  EXPECT_EQ(text.find("left out"), std::string::npos);
  EXPECT_EQ(text.find("Quantity"), std::string::npos);
  EXPECT_NE(text.find(">5.00</div>"), std::string::npos);
}

TEST_F(HtmlExportTest, SectionsOfTheIndexAndEmptyTable) {
  BDTabDati* table = LedgerTable();
  ConvertTabellaToHtml converter(Options());
  // The section must begin before its tables are converted, because an index entry goes into the
  // section that is open at that moment. The empty list in front of "Part" is the index before any
  // section began.
  converter.BeginSection(W("Part <1>"));
  ExportText part;
  // Converting and adding are separate steps: ConvertTable writes the table's markup to the part
  // and enters the table in the index, and AddPart hands the markup to the document.
  ASSERT_TRUE(converter.ConvertTable(part, table, 0));
  converter.AddPart(part);
  // A null table counts as success and leaves no trace in the index, so a caller may pass a table
  // that does not exist without checking first.
  ASSERT_TRUE(converter.ConvertTable(part, nullptr, 0));
  ExportText out;
  // The document is assembled last, since the index stands before the tables in it but is complete
  // only after all of them are converted.
  converter.ConvertToString(out, &file);
  const std::string text = out.ToUtf8();
  tinyxml2::XMLDocument document;
  EXPECT_EQ(ParseError(text, document), "");
  EXPECT_NE(text.find("<h2>Index</h2><ul></ul><h2>Part &lt;1&gt;</h2><ul>\r\n<li><a href=\"#Ledger\">Ledger</a></li>\r\n</ul>\r\n"),
            std::string::npos);
  // A table without rows still gets its head and an empty tbody.
  EXPECT_NE(text.find(Lines({"</thead>", "<tbody>", "</tbody>", "</table>", "</div>"})), std::string::npos);
}

// A sheet that is not built in can be linked or copied into the document. For the link, the
// Windows path becomes a file URL: backslashes turn into slashes, three slashes go in front of the
// drive, and the "&" is escaped as in any attribute.
TEST_F(HtmlExportTest, StyleSheetReferenceAndMissingEmbeddedSheet) {
  BDTabDati* table = LedgerTable();
  ConvertTo_Parametri options = Options();
  options.useInternalStyleSheet = false;
  options.csFileNameStyleSheet = W("C:\\styles\\a&b.css");
  ConvertTabellaToHtml linked(options);
  EXPECT_NE(Export(linked, table).find(
                "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///C:/styles/a&amp;b.css\"/>\r\n</head>"),
            std::string::npos);

  // The same options are used again, so the built-in sheet is still switched off. When the sheet
  // to embed cannot be read, the export goes on and succeeds, leaving only a message.
  options.embedStyleSheet = true;
  options.csFileNameStyleSheet = W("/nonexistent/quillo/style.css");
  ConvertTabellaToHtml embedded(options);
  const std::string text = Export(embedded, table);
  // The title directly followed by the end of the head shows that neither a style element nor a
  // link was written in place of the missing sheet.
  EXPECT_NE(text.find("</title>\r\n</head>"), std::string::npos);
  EXPECT_EQ(LastMessageText(), "/nonexistent/quillo/style.css|File not found: cannot load");
}

// Builds the same document twice, once from parts in memory and once straight into a file, and
// expects equal bytes. A change to one way of writing must therefore be made in the other too.
TEST_F(HtmlExportTest, WrittenToAFileAsAssembledInMemory) {
  BDTabDati* first = LedgerTable();
  // The rows hold a two-byte UTF-8 letter, characters that need escaping and a negative amount, so
  // encoding, escaping and the SMinus class are compared over a long text.
  for (int i = 0; i < 2000; ++i) AddRow(first, {{kLedgerText, "Z\xC3\xBCrich & <co>"}, {kLedgerAmount, "-1.00"}});
  BDTabDati* second = AddTable();
  AddRow(second, {{kText, "x"}});
  ConvertTabellaToHtml assembled(Options());
  for (BDTabDati* table : {first, second}) {
    ExportText part;
    ASSERT_TRUE(assembled.ConvertTable(part, table, 0));
    // The part is made anew for each table and is not used after the move.
    assembled.AddPart(std::move(part));
  }
  ExportText expected;
  assembled.ConvertToString(expected, &file);

  const std::string path = (std::filesystem::temp_directory_path() / "quillo_html_stream.html").string();
  {
    // The inner block ends the life of the output file before the test reads it back; reading
    // earlier could miss text that is not yet on disk.
    TipoFile out(W(path.c_str()));
    ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    // A converter of its own is needed because the index stays in the converter; using the first
    // one again would list each table twice.
    ConvertTabellaToHtml streamed(Options());
    // The null entry in the middle is skipped, so three entries give an index of two.
    EXPECT_TRUE(streamed.ConvertTablesToFile(out, &file, {{first, 0}, {nullptr, 0}, {second, 0}}));
    EXPECT_EQ(streamed.GetIndex().size(), 2u);
  }
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would shorten them and the
  // comparison would fail.
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  EXPECT_EQ(written, expected.ToUtf8());
  // The link goes to the table's XML name and shows its name, which differ for this table.
  EXPECT_NE(written.find("<li><a href=\"#Items\">Articoli</a></li>"), std::string::npos);
}

// A browser lays each text out in the direction of its first strong letter,
// as the PDF does, only where the markup says so: the headers of the book,
// the table's title and period, the column headings and every cell with a
// value carry dir="auto". A Hebrew description with a Latin name in it
// reads from the right, with the name on its left.
TEST_F(HtmlExportTest, EveryTextTakesTheDirectionOfItsFirstStrongLetter) {
  BDTabDati* table = LedgerTable("\xD7\xAA\xD7\x99\xD7\x90\xD7\x95\xD7\xA8");
  // One row starts with Hebrew and the next with Latin letters, yet both get the same markup: the
  // export does not work out a direction itself but leaves it to the browser through dir="auto".
  AddRow(table, {{kLedgerText, "\xD7\x97\xD7\xA9\xD7\x91\xD7\x95\xD7\xA0\xD7\x99\xD7\xAA Miller 5"},
                 {kLedgerAmount, "-3.00"}});
  // This row has no amount, which gives the empty cell checked at the end: a cell without a value
  // carries no dir attribute.
  AddRow(table, {{kLedgerText, "Miller \xD7\x97\xD7\xA9\xD7\x91\xD7\x95\xD7\xA0\xD7\x99\xD7\xAA"}});
  ConvertTo_Parametri options = Options();
  options.csIntestazione1 = W("\xD7\x9E\xD7\x99\xD7\x9C\xD7\xA8 2026");
  options.csIntestazione2 = W("Miller Ltd");
  ConvertTabellaToHtml converter(options);
  const std::string text = Export(converter, table);
  for (const char* markup : {
           // The page header and the caption of the table.
           "<span class=\"heading1\" dir=\"auto\">\xD7\x9E\xD7\x99\xD7\x9C\xD7\xA8 2026</span>",
           "<span class=\"heading2\" dir=\"auto\">Miller Ltd</span>",
           "<span class=\"h_tableheader\" dir=\"auto\">Ledger</span>",
           // The column headings.
           "<th scope=\"col\" class=\"Description\" dir=\"auto\">\xD7\xAA\xD7\x99\xD7\x90\xD7\x95\xD7\xA8</th>",
           "<th scope=\"col\" class=\"Amount\" dir=\"auto\">Amount</th>",
           // The cells.
           "<td> <div class=\"Description   STText SALeft SNoWrap\" dir=\"auto\">\xD7\x97\xD7\xA9\xD7\x91\xD7\x95\xD7\xA0\xD7\x99\xD7\xAA Miller 5</div></td>",
           "<td> <div class=\"Amount   STAmount SARight SMinus\" dir=\"auto\">-3.00</div></td>",
           "<td> <div class=\"Description   STText SALeft SNoWrap\" dir=\"auto\">Miller \xD7\x97\xD7\xA9\xD7\x91\xD7\x95\xD7\xA0\xD7\x99\xD7\xAA</div></td>",
       }) {
    // The piece of markup that is missing is printed with the whole document, because the loop
    // runs over many and the expression alone would not tell which one failed.
    EXPECT_NE(text.find(markup), std::string::npos) << markup << "\n" << text;
  }
  // An empty cell has no text to order.
  EXPECT_NE(text.find("<td class=\"Amount\">&#160;</td>"), std::string::npos);
}

// The size class comes first, then SDefault, then SBold and SItalic. SDefault is there for no
// size, 80 and 100, but not for 120 and 140. Without a size the text starts with a space, which is
// why plain rows show class=" SDefault" in the documents above.
TEST(HtmlStyleClasses, BySizeAndAttributes) {
  struct Case {
    int32_t style;
    std::u16string classes;
  };
  const Case cases[] = {
      {0, u" SDefault"},
      {MakeTextStyle(80, false, false), u"Style80 SDefault"},
      {MakeTextStyle(100, true, true), u"Style100 SDefault SBold SItalic"},
      {MakeTextStyle(120, false, true), u"Style120 SItalic"},
      {MakeTextStyle(140, true, false), u"Style140 SBold"},
      {MakeTextStyle(0, true, false), u" SDefault SBold"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertTabellaToHtml::StyleClasses(c.style), c.classes) << c.style;
}

}  // namespace
