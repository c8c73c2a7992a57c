// The HTML, Excel and clipboard outputs: exact XHTML for a small document,
// escaping, the style block, the plain text of the clipboard and its failures.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "platform/sys/ClipboardInterface.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/HtmlVisitor.h"
#include "report/ImageNode.h"
#include "report/LineBreakNode.h"
#include "report/ParagraphNode.h"
#include "report/ReportClipboardOut.h"
#include "report/ReportExcelOut.h"
#include "report/ReportHtmlOut.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TextNode.h"
#include "test_pdf_support.h"

using namespace Report;

namespace {

// Opens in binary mode so that line ends and UTF-8 bytes are compared exactly as stored. A file
// that cannot be opened gives an empty string and no failure here; the caller notices it only when
// it compares the content.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reads an expected output from the report folder of the test data. If the file is missing the
// result is empty, so the comparison in the test fails and shows the whole actual output as the
// difference.
std::string Golden(const char* name) {
  return ReadFile(std::string(QUILLO_TEST_DATA_DIR) + "/report/" + name);
}

// Only the pointer is handed to CStringW, without a length, so the text must not contain a NUL
// character.
std::string Utf8(const std::u16string& text) {
  const CStringA bytes = CStringW(text.c_str()).ToUtf8();
  return std::string(bytes.GetString(), bytes.GetLength());
}

// This has to return void because ASSERT_NE leaves the function by a plain return. That return
// protects the Name() call below from a null root, but it ends only this helper: the calling test
// runs on with its failure recorded.
void ExpectWellFormed(const std::string& bytes) {
  tinyxml2::XMLDocument xml;
  EXPECT_EQ(xml.Parse(bytes.c_str(), bytes.size()), tinyxml2::XML_SUCCESS) << xml.ErrorStr();
  ASSERT_NE(xml.RootElement(), nullptr);
  EXPECT_STREQ(xml.RootElement()->Name(), "html");
}

// The output as UTF-8 bytes, checked to be well-formed XML on the way.
std::string WrittenBytes(ReportHtmlOut& out) {
  std::ostringstream stream;
  // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal form.
  EXPECT_TRUE(out.WriteToStream(stream));
  const std::string bytes = stream.str();
  ExpectWellFormed(bytes);
  return bytes;
}

// Runs the export, checks the UTF-8 bytes for well-formed XML and returns the UTF-16 result for
// searching. The bytes are thrown away; WrittenBytes is called for its checks alone. An export
// that writes nothing would fail there, so the tests without a document call the filter's Export
// directly.
std::u16string Export(ReportHtmlOut& out, DocumentNode& doc, ICssStyleSheet* sheet = nullptr) {
  EXPECT_TRUE(out.Export(&doc, sheet, nullptr));
  WrittenBytes(out);
  return out.GetResult();
}

// What lies between "<body>" and "</body>".
std::u16string BodyOf(const std::u16string& html) {
  // Six is the length of "<body>". The slice keeps the line break after the opening tag and the
  // one before the closing tag, which is why the expected bodies in the tests begin and end with a
  // line break. Both tags must be present.
  const size_t start = html.find(u"<body>") + 6;
  return html.substr(start, html.find(u"</body>") - start);
}

// Sections, paragraphs, a table with caption, columns, header, body and
// footer, a field, a link, an image and a line break.
std::unique_ptr<DocumentNode> BuildSmallDocument() {
  // The dash and the umlaut lie outside ASCII, so the byte comparisons also check the conversion
  // to UTF-8. Nodes created with new below are handed to the tree and not deleted here.
  auto doc = std::make_unique<DocumentNode>(u"Balance 2024 \u2013 M\u00fcller");
  SectionNode* header = doc->AddSection(u"header");
  header->AddParagraph(u"Balance sheet", u"title")->SetOutlineLevel(1);
  ParagraphNode* intro = header->AddParagraph();
  intro->AddText(u"Details: ");
  // The "&" in the address has to come out escaped, otherwise the well-formedness check on the
  // output fails.
  intro->AddText(u"online")->SetHref(u"https://example.com/r?a=1&b=2");

  SectionNode* content = doc->AddSection();
  auto* table = new TableNode(u"accounts");
  content->AppendChild(table);
  table->SetAttribute(u"data-kind", u"balance");
  table->SetCaption(new TextNode(u"Accounts"));
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  TableRowNode* head = table->AddHeaderRow();
  head->AddCell(u"Account");
  head->AddCell(u"Balance", u"amount");
  TableRowNode* cash = table->AddRow();
  cash->SetTestValue(u"balance", u"1200.00");
  cash->AddCell(u"1000 Cash");
  cash->AddCell(u"1200.00", u"amount");
  TableRowNode* bank = table->AddRow();
  bank->AddCell(u"1020 Bank");
  // Two classes in one string, separated by a blank. "amount" is matched by the sheet of
  // SmallSheet, and "zero" makes the Excel output leave the cell empty, so the HTML and Excel
  // expectations differ here.
  bank->AddCell(u"0.00", u"amount zero");
  // One cell across both columns, with no class. The row has fewer cells than the table has
  // columns, and the span makes up the difference.
  table->AddRow()->AddCell(u"Checked", nullptr, 2);
  TableRowNode* foot = table->AddFooterRow(u"total");
  foot->AddCell(u"Total");
  foot->AddCell(u"1200.00", u"amount");

  ParagraphNode* note = doc->AddParagraph(u"Page ", u"note");
  note->AppendChild(new FieldNode(u"page-nr"));
  ParagraphNode* picture = doc->AddParagraph();
  picture->AppendChild(new ImageNode(u"logo.png"));
  picture->AddLineBreak();
  doc->AddToPageHeader(new ParagraphNode(u"page header, not written"));
  return doc;
}

// Both selectors have a match in BuildSmallDocument: the title paragraph and the cells of class
// "amount". Changing the rules changes the expected files as well, since the HTML, Excel and
// clipboard tests share this sheet.
void SmallSheet(CssStyleSheet& sheet) {
  sheet.ParseText(u"p.title { font-weight: bold }\ntd.amount { text-align: right }");
}

// The in-memory clipboard, recording the calls and refusing what it is told to.
class RecordingClipboard : public sys::MemoryClipboard {
 public:
  // Each override writes its word, with a trailing blank, before it does anything else. A refused
  // call is therefore recorded too, and the tests can compare the order of calls as one string.
  bool Empty() override {
    calls += "clear ";
    return MemoryClipboard::Empty();
  }
  bool SetText(const std::u16string& value) override {
    calls += "text ";
    // When the flag is false the base class is not called, so a refused text is not stored and the
    // caller sees false. SetHtml works the same way.
    return acceptText && MemoryClipboard::SetText(value);
  }
  bool SetHtml(const std::string& htmlFormat, const std::string& value) override {
    calls += "html ";
    return acceptHtml && MemoryClipboard::SetHtml(htmlFormat, value);
  }

  // Grows over the whole test. A test that looks at several rounds has to clear it between them or
  // expect the words of all rounds in a row.
  std::string calls;
  bool acceptText = true;
  bool acceptHtml = true;
};

// Installs a recording clipboard for the test and restores the previous one.
class ClipboardTest : public ::testing::Test {
 protected:
  // Must stay declared before m_install. Members are destroyed in reverse order, so the
  // installation is undone while this object still exists. Googletest builds a new fixture for
  // each test, so calls start empty and both flags start true.
  RecordingClipboard clipboard;
  ScopedInstall<sys::ClipboardInterface> m_install{&clipboard};
};

}  // namespace

TEST(ReportHtmlOut, SmallDocumentAsXhtml) {
  auto doc = BuildSmallDocument();
  CssStyleSheet sheet;
  SmallSheet(sheet);
  ReportHtmlOut out;
  // A fatal check, since comparing the bytes of a failed export with the expected file would only
  // add noise.
  ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  EXPECT_EQ(WrittenBytes(out), Golden("small_document.html"));
}

TEST(ReportExcelOut, SmallDocumentAsExcelHtml) {
  auto doc = BuildSmallDocument();
  CssStyleSheet sheet;
  SmallSheet(sheet);
  ReportExcelOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  // The same XHTML, but the cell of class "zero" is written empty.
  EXPECT_EQ(WrittenBytes(out), Golden("small_document_excel.html"));
}

// Looks at filters that have not exported anything yet: the error id is -1, the text and the
// warnings are empty and HasError is false. The clipboard filter gives the same extension and type
// name as the HTML filter.
TEST(ReportHtmlOut, FilterProperties) {
  ReportHtmlOut html;
  ReportExcelOut excel;
  ReportClipboardOut clipboard;
  EXPECT_EQ(html.GetExtension(), u"html");
  EXPECT_EQ(html.GetTypeName(), u"HTML");
  EXPECT_EQ(excel.GetExtension(), u"xls");
  EXPECT_EQ(excel.GetTypeName(), u"Excel");
  EXPECT_EQ(clipboard.GetExtension(), u"html");
  EXPECT_EQ(clipboard.GetTypeName(), u"HTML");
  // Goes through the interface pointer, so the answers are those a caller gets who knows only
  // IOutFilter.
  for (const IOutFilter* filter : std::vector<const IOutFilter*>{&html, &excel, &clipboard}) {
    EXPECT_EQ(filter->GetErrorStringId(), -1);
    EXPECT_TRUE(filter->GetErrorText().IsEmpty());
    EXPECT_TRUE(filter->GetLayoutWarnings().empty());
    EXPECT_FALSE(filter->HasError());
  }
}

// Texts, titles, class names, attribute values and links used to be written
// as they stood: an account named "R&D <old>" broke the document.
TEST(ReportHtmlOut, MarkupCharactersAreEscaped) {
  DocumentNode doc(u"R&D <old> \"Q1\"");
  // Each kind of output position gets its own markup characters: text with both sorts of quote, a
  // class name, an attribute value and a link. Each could be escaped by different code, so each
  // needs its own sample.
  ParagraphNode* paragraph = doc.AddParagraph(u"R&D <old> 'x' \"y\"", u"a&b c\"d");
  paragraph->SetAttribute(u"data-account", u"R&D <old> \"q\"");
  paragraph->SetHref(u"https://example.com/?a=1&b=<2>\"");
  ReportHtmlOut out;
  const std::u16string html = Export(out, doc);

  EXPECT_NE(html.find(u"<title>R&amp;D &lt;old&gt; &quot;Q1&quot;</title>"), std::u16string::npos);
  // The apostrophe is expected as the numeric reference &#39;, and double quotes are escaped in
  // text as well as in attributes. A link on a paragraph puts the "a" element around the span
  // inside "p", unlike a link on a text, where it stands inside the span.
  EXPECT_EQ(BodyOf(html),
            u"\n   <p class=\"a&amp;b c&quot;d\""
            u" data-account=\"R&amp;D &lt;old&gt; &quot;q&quot;\" dir=\"auto\">"
            u"<a href=\"https://example.com/?a=1&amp;b=&lt;2&gt;&quot;\">"
            u"\n      <span>R&amp;D &lt;old&gt; &#39;x&#39; &quot;y&quot;</span>"
            u"\n   </a></p>\n");

  // Read back, every text is the one given.
  const std::string bytes = Utf8(html);
  // The exact comparison above shows how the characters are escaped; parsing shows that the
  // escapes mean the right thing. An "&" escaped twice would still be well-formed, but would be
  // read back here as "&amp;" instead of "&".
  tinyxml2::XMLDocument xml;
  ASSERT_EQ(xml.Parse(bytes.c_str(), bytes.size()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = xml.RootElement();
  EXPECT_STREQ(root->FirstChildElement("head")->FirstChildElement("title")->GetText(),
               "R&D <old> \"Q1\"");
  const tinyxml2::XMLElement* p = root->FirstChildElement("body")->FirstChildElement("p");
  EXPECT_STREQ(p->Attribute("class"), "a&b c\"d");
  EXPECT_STREQ(p->Attribute("data-account"), "R&D <old> \"q\"");
  const tinyxml2::XMLElement* a = p->FirstChildElement("a");
  EXPECT_STREQ(a->Attribute("href"), "https://example.com/?a=1&b=<2>\"");
  EXPECT_STREQ(a->FirstChildElement("span")->GetText(), "R&D <old> 'x' \"y\"");
}

TEST(ReportHtmlOut, NoSheetMeansNoStyleBlock) {
  DocumentNode doc(u"t");
  doc.AddParagraph(u"x");
  ReportHtmlOut out;
  const std::u16string html = Export(out, doc);
  EXPECT_EQ(html.find(u"<style"), std::u16string::npos);
  EXPECT_EQ(html.find(u"border-collapse"), std::u16string::npos);
  // Without a sheet the head closes directly after the language line, which also shows that "en"
  // is the language when none was set.
  EXPECT_NE(html.find(u"content=\"en\" />\n</head>\n\n<body>"), std::u16string::npos);

  // A sheet without author rules still gets the fixed rules.
  CssStyleSheet sheet;
  ReportHtmlOut styled;
  // The empty line before the closing style tag is where the author rules would stand; with none
  // given, only the fixed rules precede it.
  EXPECT_NE(Export(styled, doc, &sheet)
                .find(u"<style type=\"text/css\">\ntable{border-collapse:collapse;}\n"
                      u"td{vertical-align: top;}\ncaption{text-align: left;}\n\n</style></head>"),
            std::u16string::npos);
}

TEST(ReportHtmlOut, ContentPropertyIsWrittenPending) {
  DocumentNode doc(u"t");
  CssStyleSheet sheet;
  // The properties are given in the opposite order to the one expected, so an output that merely
  // kept the order of the source would fail.
  sheet.ParseText(u"p { content: x; color: red }");
  ReportHtmlOut out;
  const std::u16string html = Export(out, doc, &sheet);
  // Properties in their id order: "color" comes before "content".
  EXPECT_NE(html.find(u"caption{text-align: left;}\n"
                      u"   p {\n      color:red;\n      content: pending(x);\n   }\n\n</style>"),
            std::u16string::npos);
}

TEST(ReportHtmlOut, StartTags) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*build)(DocumentNode&);
    const char16_t* body;
  } cases[] = {
      {"classes and span",
       [](DocumentNode& doc) {
         auto* table = new TableNode();
         doc.AppendChild(table);
         // A row from AddRow is written inside "tbody" although no body was asked for. The table
         // has no columns, so no "col" element appears, yet the span of 3 is kept.
         table->AddRow()->AddCell(u"7", u"amount total", 3);
       },
       u"\n   <table>\n      <tbody>\n         <tr>"
       u"\n            <td class=\"amount total\" colspan=\"3\" dir=\"auto\">"
       u"\n               <span>7</span>\n            </td>"
       u"\n         </tr>\n      </tbody>\n   </table>\n"},
      {"two attributes, each after one blank",
       [](DocumentNode& doc) {
         SectionNode* section = doc.AddSection();
         section->SetAttribute(u"data-a", u"1");
         // An empty value still produces the attribute, as data-b="", and does not drop it.
         section->SetAttribute(u"data-b", u"");
       },
       u"\n   <div data-a=\"1\" data-b=\"\"></div>\n"},
      {"a text of blanks",
       [](DocumentNode& doc) { doc.AddText(u"   "); },
       u"\n   <span>&#160;</span>\n"},
      {"empty elements",
       [](DocumentNode& doc) { doc.AddLineBreak(u"gap"); },
       u"\n   <br class=\"gap\" />\n"},
      {"a file link",
       [](DocumentNode& doc) { doc.AddText(u"doc")->SetHref(u"C:\\a b.pdf"); },
       u"\n   <span><a href=\"file:///C:\\a b.pdf\">doc</a></span>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document and a new filter for each case, so nothing built for one case can show up in
    // the next.
    DocumentNode doc(u"t");
    c.build(doc);
    ReportHtmlOut out;
    EXPECT_EQ(BodyOf(Export(out, doc)), c.body);
  }
}

// A strict XML reader (Python's, which knows no HTML entities without the
// DTD) reads the whole page, blank texts and cells included.
TEST(ReportHtmlOut, StrictXmlReaderReadsThePageWithBlankTexts) {
  std::unique_ptr<DocumentNode> doc = BuildSmallDocument();
  // The first of two blank texts: this one stands directly in the body, the one below in a table
  // cell. They are the two elements the script has to count.
  doc->AddText(u"   ");
  auto* table = new TableNode();
  doc->AppendChild(table);
  table->AddRow()->AddCell(u" ");
  ReportHtmlOut out;
  ASSERT_TRUE(out.Export(doc.get(), nullptr, nullptr));
  const std::string bytes = WrittenBytes(out);
  EXPECT_EQ(bytes.find("&nbsp;"), std::string::npos);
  pdftest::ScratchDir dir;
  const std::string path = dir.File("page.html");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  std::string output;
  EXPECT_EQ(pdftest::RunTool({"python3", "-c",
                              "import sys, xml.etree.ElementTree as ET\n"
                              "root = ET.parse(sys.argv[1]).getroot()\n"
                              "print(sum(1 for e in root.iter() if (e.text or '') == '\\u00a0'))\n",
                              path},
                             output),
            0);
  EXPECT_EQ(output, "2\n");
}

TEST(ReportExcelOut, ZeroCellsAreEmptyOnlyInExcel) {
  DocumentNode doc(u"t");
  auto* table = new TableNode();
  doc.AppendChild(table);
  table->AddRow()->AddCell(u"0.00", u"zero");
  // Both filters export the same document one after the other, so leaving out the zero must be a
  // matter of the Excel output and not a change to the tree.
  ReportHtmlOut html;
  ReportExcelOut excel;
  EXPECT_NE(Export(html, doc).find(u"<td class=\"zero\" dir=\"auto\">\n               <span>0.00</span>"),
            std::u16string::npos);
  const std::u16string excelText = Export(excel, doc);
  // The emptied cell also loses its dir attribute and closes on the same line, just like a cell
  // that never had a text.
  EXPECT_NE(excelText.find(u"<td class=\"zero\"></td>\n         </tr>"), std::u16string::npos);
  EXPECT_EQ(excelText.find(u"0.00"), std::u16string::npos);
}

TEST(ReportHtmlOut, ExportWithoutDocumentFails) {
  ReportHtmlOut out;
  EXPECT_FALSE(out.Export(nullptr, nullptr, nullptr));
  EXPECT_TRUE(out.GetResult().empty());
  // Nothing to write: nothing written, and that is fine.
  std::ostringstream stream;
  EXPECT_TRUE(out.WriteToStream(stream));
  EXPECT_TRUE(stream.str().empty());
}

TEST(ReportHtmlOut, StreamsAndFiles) {
  DocumentNode doc(u"Z\u00fcrich");
  doc.AddParagraph(u"\u20ac 5");
  ReportHtmlOut out;
  ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
  const std::string bytes = WrittenBytes(out);
  // UTF-8 without byte-order mark.
  EXPECT_EQ(bytes.substr(0, 9), "<!DOCTYPE");
  // The umlaut is the two bytes C3 BC, the euro sign below the three bytes E2 82 AC. A hex escape
  // runs on as long as hex digits follow; it ends here only because "r" is not one, which matters
  // when the sample text is changed.
  EXPECT_NE(bytes.find("<title>Z\xc3\xbcrich</title>"), std::string::npos);
  EXPECT_NE(bytes.find("<span>\xe2\x82\xac 5</span>"), std::string::npos);

  std::ostringstream failed;
  // The stream is broken before the call, so the filter has to take the stream's state into
  // account in its answer and not just report that it had something to write.
  failed.setstate(std::ios::badbit);
  EXPECT_FALSE(out.WriteToStream(failed));

  std::basic_ostringstream<char16_t> wide;
  EXPECT_TRUE(out.WriteToWideStream(wide));
  // The wide stream gets the same UTF-16 text as GetResult, with no conversion in between.
  EXPECT_EQ(wide.str(), out.GetResult());
  std::basic_ostringstream<char16_t> wideFailed;
  wideFailed.setstate(std::ios::failbit);
  EXPECT_FALSE(out.WriteToWideStream(wideFailed));

  const std::string path = ::testing::TempDir() + "quillo_html_out.html";
  // Widens each char on its own, which fits a path of ASCII characters.
  std::u16string widePath(path.begin(), path.end());
  ASSERT_TRUE(out.SaveToFile(CStringW(widePath.c_str())));
  EXPECT_EQ(ReadFile(path), bytes);
  std::remove(path.c_str());
}

TEST_F(ClipboardTest, PlainTextOfTablesAndParagraphs) {
  DocumentNode doc(u"t");
  doc.AddParagraph(u"Title");
  auto* table = new TableNode();
  doc.AppendChild(table);
  TableRowNode* first = table->AddRow();
  first->AddCell(u"A");
  first->AddCell(u"B");
  TableRowNode* second = table->AddRow();
  TableCellNode* joined = second->AddCell(u"C");
  // A second text in the same cell. The expected "C more" shows that the two are parted by a blank
  // and not by a TAB, which would start a new column.
  joined->AddText(u"more");
  // A cell without text still gets its TAB, hence the two TABs in a row after "C more".
  second->AddCell();
  doc.AddToPageFooter(new ParagraphNode(u"not copied"));

  ReportClipboardOut out;
  ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
  // Text, end of span, end of paragraph; cells end with TAB, rows with CR LF;
  // the body part, the table and the body add one CR LF each.
  EXPECT_EQ(out.GetPlainText(),
            u"Title\r\n\r\n"
            u"A\tB\t\r\n"
            u"C more\t\t\r\n"
            u"\r\n\r\n\r\n");
}

// A spreadsheet takes the copied text a row a line and a cell between TABs:
// a cell whose text holds a TAB or a line break (a description of several
// lines) is put in quotes, its own quotes doubled, as the grid's copy does,
// so that it is pasted whole into its own cell and the cells after it stay
// in their columns.
TEST_F(ClipboardTest, PlainTextKeepsACellWithTabsAndLineBreaksInItsCell) {
  struct Case {
    std::u16string text;
    std::u16string copied;
  };
  // Quoting is also expected when the text begins with a quote mark, which a reader would
  // otherwise take for the start of a quoted cell: "Quoted" at the start becomes """Quoted"" at
  // the start". Quote marks further inside, with no TAB or line break, leave the cell as it is.
  const Case cases[] = {
      {u"Rent", u"Rent"},
      {u"First line\nsecond line", u"\"First line\nsecond line\""},
      {u"First line\r\nsecond line", u"\"First line\r\nsecond line\""},
      {u"Tab\tinside", u"\"Tab\tinside\""},
      {u"\"Quoted\" at the start", u"\"\"\"Quoted\"\" at the start\""},
      {u"In \"quotes\" inside", u"In \"quotes\" inside"},
      {u"\u05D7\u05E9\u05D1\u05D5\u05E0\u05D9\u05EA\n1234", u"\"\u05D7\u05E9\u05D1\u05D5\u05E0\u05D9\u05EA\n1234\""},
  };
  for (const Case& c : cases) {
    DocumentNode doc(u"t");
    auto* table = new TableNode();
    doc.AppendChild(table);
    TableRowNode* row = table->AddRow();
    // The tested text stands between two plain cells, so a TAB or line end that slipped through
    // unquoted would visibly shift the amount after it.
    row->AddCell(u"03/01/26");
    row->AddCell(c.text);
    row->AddCell(u"100.00", u"amount");
    ReportClipboardOut out;
    ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
    // Three cells give three TABs, then come the CR LF of the row and one each for the body part,
    // the table and the body.
    EXPECT_EQ(out.GetPlainText(), u"03/01/26\t" + c.copied + u"\t100.00\t\r\n\r\n\r\n\r\n") << Utf8(c.text);
  }
}

TEST_F(ClipboardTest, PutsTextAndHtml) {
  auto doc = BuildSmallDocument();
  CssStyleSheet sheet;
  SmallSheet(sheet);
  ReportClipboardOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  ASSERT_TRUE(out.PutOnClipboard());
  EXPECT_FALSE(out.HasError());
  // The clipboard is emptied once, before both formats. Emptying it again between them would throw
  // away the text just set.
  EXPECT_EQ(clipboard.calls, "clear text html ");
  EXPECT_EQ(clipboard.Text(), out.GetPlainText());
  EXPECT_NE(clipboard.Text().find(u"1000 Cash\t1200.00\t\r\n"), std::u16string::npos);
  // The HTML is the HTML output's, in the "HTML Format" of the clipboard too.
  EXPECT_EQ(clipboard.Html(), Golden("small_document.html"));
  EXPECT_TRUE(clipboard.HtmlFormat().starts_with("Version:1.0\n"));
  EXPECT_TRUE(clipboard.HtmlFormat().ends_with(clipboard.Html()));

  // Saving or writing only puts it on the clipboard again.
  std::ostringstream unused;
  EXPECT_TRUE(out.WriteToStream(unused));
  // The folder is not meant to exist, so success here shows that the path is not used for writing
  // a file.
  EXPECT_TRUE(out.SaveToFile(CStringW(u"/nonexistent/never-written.html")));
  EXPECT_TRUE(unused.str().empty());
  // Three full rounds: PutOnClipboard, WriteToStream and SaveToFile each clear the clipboard and
  // set both formats.
  EXPECT_EQ(clipboard.calls, "clear text html clear text html clear text html ");
}

TEST_F(ClipboardTest, DocumentWithoutTextPutsOnlyHtml) {
  DocumentNode doc(u"t");
  auto* table = new TableNode();
  doc.AppendChild(table);
  table->AddRow()->AddCell();
  // The empty section adds a line end of its own. The expected text is one TAB and five CR LF:
  // row, body part, table, section and body.
  doc.AddSection();
  ReportClipboardOut out;
  ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
  // Only cell and line ends.
  EXPECT_EQ(out.GetPlainText(), u"\t\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(out.PutOnClipboard());
  // The plain text is not an empty string here, so a test for emptiness alone would not be enough
  // to leave out the text format.
  EXPECT_EQ(clipboard.calls, "clear html ");
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_NE(clipboard.Html().find("<td></td>"), std::string::npos);
  ExpectWellFormed(clipboard.Html());

  // A text of blanks is text.
  doc.AddText(u" ");
  ReportClipboardOut blanks;
  ASSERT_TRUE(blanks.Export(&doc, nullptr, nullptr));
  // The same clipboard was already used above; without this the earlier "clear html " would stand
  // in front of the new calls.
  clipboard.calls.clear();
  EXPECT_TRUE(blanks.PutOnClipboard());
  EXPECT_EQ(clipboard.calls, "clear text html ");
}

// A clipboard that refused a format used to be answered as success.
TEST_F(ClipboardTest, ClipboardFailureIsAFailure) {
  const struct {
    const char* name;
    bool acceptText;
    bool acceptHtml;
  } cases[] = {
      {"text refused", false, true},
      {"HTML refused", true, false},
      {"both refused", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentNode doc(u"t");
    doc.AddParagraph(u"x");
    // All cases share the fixture's clipboard, so the record and both flags are set anew each
    // time. The filter is new in each case too, so an error from one case cannot satisfy the
    // HasError check of the next.
    clipboard.calls.clear();
    clipboard.acceptText = c.acceptText;
    clipboard.acceptHtml = c.acceptHtml;
    ReportClipboardOut out;
    ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
    // One refused format is enough for a failure, even if the other one was accepted.
    EXPECT_FALSE(out.PutOnClipboard());
    EXPECT_TRUE(out.HasError());
    // Both formats are still offered.
    EXPECT_EQ(clipboard.calls, "clear text html ");
  }
}

TEST_F(ClipboardTest, ClipboardThatCannotBeOpened) {
  DocumentNode doc(u"t");
  doc.AddParagraph(u"x");
  ReportClipboardOut out;
  ASSERT_TRUE(out.Export(&doc, nullptr, nullptr));
  // Set after the export, so the failure belongs to the step that uses the clipboard and not to
  // producing the output.
  clipboard.SetOpenFails(true);
  EXPECT_FALSE(out.PutOnClipboard());
  EXPECT_TRUE(out.HasError());
  // Saving goes through the clipboard as well, so it fails for the same reason, whatever the path.
  EXPECT_FALSE(out.SaveToFile(CStringW(u"unused")));
}

TEST_F(ClipboardTest, ExportWithoutDocumentFails) {
  ReportClipboardOut out;
  EXPECT_FALSE(out.Export(nullptr, nullptr, nullptr));
  EXPECT_TRUE(out.HasError());
}

TEST(HtmlVisitor, BodyTagsAndLanguage) {
  std::u16string output;
  // The visitor writes into the string it is given, so output must outlive it and can be read
  // directly after WriteEnd.
  HtmlVisitor visitor(output);
  // Has to come before WriteHead, which writes the language into the head.
  visitor.SetLanguage(u"de");
  visitor.WriteHead(u"T", u"", false, true);
  visitor.WriteEnd();
  EXPECT_EQ(output,
            u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
            u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
            u"<html>\n<head>\n<title>T</title>\n"
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
            u"<meta http-equiv=\"Content-Language\" content=\"de\" />\n"
            u"</head>\n<body>\n</body>\n</html>\n");
  ExpectWellFormed(Utf8(output));
}

// Browsers and spreadsheets ignore "display: none" on a column, so the
// columns the sheet hides are left out of the output: their "col" elements
// and the cells in them, a cell spanning hidden and shown columns spanning
// only the shown ones. A nested table hides its own columns.
TEST(ReportHtmlOut, ColumnsTheSheetHidesAreLeftOut) {
  DocumentNode doc(u"t");
  auto* table = new TableNode(u"list");
  doc.AppendChild(table);
  for (const char16_t* column : {u"code", u"description", u"amount", u"previous"}) {
    table->AddColumn(column);
  }
  TableRowNode* header = table->AddHeaderRow(u"head");
  // Covers "code" and "description". With "code" hidden one column is left, so the cell stays and
  // its colspan attribute disappears altogether.
  header->AddCell(u"Title", u"description", 2);
  header->AddCell(u"2024", u"amount");
  header->AddCell(u"2023", u"previous");
  TableRowNode* row = table->AddRow();
  row->AddCell(u"1000", u"code");
  row->AddCell(u"Cash", u"description");
  row->AddCell(u"5.00", u"amount");
  TableCellNode* old = row->AddCell(u"4.00", u"previous");
  // A whole table inside a cell of a hidden column: neither it nor its class name may appear in
  // the output.
  old->AppendChild(new TableNode(u"inside-hidden"));
  TableRowNode* wide = table->AddRow();
  // Has no class, so its width can only be worked out from the columns it covers: four, less the
  // hidden first and last, gives colspan 2.
  wide->AddCell(u"All", nullptr, 4);
  TableRowNode* nested = table->AddRow();
  nested->AddCell(u"", u"code");
  // Starts at the second column and covers "description", "amount" and "previous". The last is
  // hidden, so the span of 3 becomes 2.
  TableCellNode* holder = nested->AddCell(u"", u"description", 3);
  auto* inner = new TableNode(u"inner");
  holder->AppendChild(inner);
  // The rule for col.code matches this column too, so the inner table loses its own first column
  // and the cell "x", while "y" stays.
  inner->AddColumn(u"code");
  inner->AddColumn(u"amount");
  TableRowNode* innerRow = inner->AddRow();
  innerRow->AddCell(u"x", u"code");
  innerRow->AddCell(u"y", u"amount");

  CssStyleSheet sheet;
  sheet.ParseText(u"col.code { display: none } col.previous { display: none }");
  ReportHtmlOut out;
  EXPECT_EQ(BodyOf(Export(out, doc, &sheet)),
            u"\n   <table class=\"list\">"
            u"\n      <col class=\"description\" />"
            u"\n      <col class=\"amount\" />"
            u"\n      <thead>"
            u"\n         <tr class=\"head\">"
            u"\n            <td class=\"description\" dir=\"auto\">"
            u"\n               <span>Title</span>"
            u"\n            </td>"
            u"\n            <td class=\"amount\" dir=\"auto\">"
            u"\n               <span>2024</span>"
            u"\n            </td>"
            u"\n         </tr>"
            u"\n      </thead>"
            u"\n      <tbody>"
            u"\n         <tr>"
            u"\n            <td class=\"description\" dir=\"auto\">"
            u"\n               <span>Cash</span>"
            u"\n            </td>"
            u"\n            <td class=\"amount\" dir=\"auto\">"
            u"\n               <span>5.00</span>"
            u"\n            </td>"
            u"\n         </tr>"
            u"\n         <tr>"
            u"\n            <td colspan=\"2\" dir=\"auto\">"
            u"\n               <span>All</span>"
            u"\n            </td>"
            u"\n         </tr>"
            u"\n         <tr>"
            u"\n            <td class=\"description\" colspan=\"2\" dir=\"auto\">"
            u"\n               <table class=\"inner\">"
            u"\n                  <col class=\"amount\" />"
            u"\n                  <tbody>"
            u"\n                     <tr>"
            u"\n                        <td class=\"amount\" dir=\"auto\">"
            u"\n                           <span>y</span>"
            u"\n                        </td>"
            u"\n                     </tr>"
            u"\n                  </tbody>"
            u"\n               </table>"
            u"\n            </td>"
            u"\n         </tr>"
            u"\n      </tbody>"
            u"\n   </table>\n");

  // Without a sheet every column is written.
  ReportHtmlOut plain;
  // Exports the same document again. The hidden columns and the original span of 4 are back, so
  // the export with the sheet must not have changed the tree.
  const std::u16string all = BodyOf(Export(plain, doc));
  EXPECT_NE(all.find(u"<col class=\"code\" />"), std::u16string::npos);
  EXPECT_NE(all.find(u"<span>2023</span>"), std::u16string::npos);
  EXPECT_NE(all.find(u"colspan=\"4\""), std::u16string::npos);
}

// The statements make their documents without a title and give it to the
// exporter as document information, which the head's title takes.
TEST(ReportHtmlOut, TitleFromTheDocumentInformation) {
  DocumentNode doc(u"Own title");
  doc.AddParagraph(u"x");
  ReportHtmlOut own;
  EXPECT_NE(Export(own, doc).find(u"<title>Own title</title>"), std::u16string::npos);
  ReportExcelOut informed;
  // Entry 1 holds the author, entry 0 the title. Only the title is expected in the output, and it
  // takes precedence over the document's own title. Both are set before the export, which writes
  // the head.
  informed.SetDocumentInfo(1, CStringW(u"Author"));
  informed.SetDocumentInfo(0, CStringW(u"books Balance Sheet"));
  const std::u16string html = Export(informed, doc);
  EXPECT_NE(html.find(u"<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n<head>\n"
                      u"<title>books Balance Sheet</title>\n"),
            std::u16string::npos);
  EXPECT_EQ(html.find(u"Author"), std::u16string::npos);
  DocumentNode untitled(u"");
  untitled.AddParagraph(u"x");
  ReportHtmlOut empty;
  // With neither a document title nor document information the title element is still written,
  // just empty.
  EXPECT_NE(Export(empty, untitled).find(u"<html>\n<head>\n<title></title>\n"), std::u16string::npos);
}

// A browser orders a cell's letters by the cell's direction: every cell and
// paragraph with text says "auto", so "תשלום לספק." ends with its full stop
// on the left, as in the PDF, and a Latin cell stays left to right.
TEST(ReportHtmlOut, CellsAndParagraphsWithTextTakeTheirDirectionFromTheirText) {
  DocumentNode doc(u"Directions");
  doc.AddParagraph(u"\u05EA\u05E9\u05DC\u05D5\u05DD \u05DC\u05E1\u05E4\u05E7.");
  auto* table = new TableNode(u"t");
  doc.AddSection()->AppendChild(table);
  table->AddColumn(u"text");
  TableRowNode* row = table->AddRow();
  // The digit and the exclamation mark have no strong direction of their own; where they are shown
  // depends on the direction of the cell. The Latin text below ends in the same two characters for
  // comparison.
  row->AddCell(u"\u0641\u0627\u062A\u0648\u0631\u0629 \u0631\u0642\u0645 5!");
  row->AddCell(u"Invoice 5!");
  // An empty string counts as no text: the cell is written without a span and without dir. The
  // table declares a single column, yet all three cells of the row are written.
  row->AddCell(u"");
  ReportHtmlOut out;
  // An empty cell has no text to take a direction from.
  EXPECT_EQ(BodyOf(Export(out, doc)),
            u"\n   <p dir=\"auto\">"
            u"\n      <span>\u05EA\u05E9\u05DC\u05D5\u05DD \u05DC\u05E1\u05E4\u05E7.</span>"
            u"\n   </p>"
            u"\n   <div>"
            u"\n      <table class=\"t\">"
            u"\n         <col class=\"text\" />"
            u"\n         <tbody>"
            u"\n            <tr>"
            u"\n               <td dir=\"auto\">"
            u"\n                  <span>\u0641\u0627\u062A\u0648\u0631\u0629 \u0631\u0642\u0645 5!</span>"
            u"\n               </td>"
            u"\n               <td dir=\"auto\">"
            u"\n                  <span>Invoice 5!</span>"
            u"\n               </td>"
            u"\n               <td></td>"
            u"\n            </tr>"
            u"\n         </tbody>"
            u"\n      </table>"
            u"\n   </div>\n");
  // The Excel output's cells say the same.
  ReportExcelOut excel;
  const std::u16string excelText = Export(excel, doc);
  EXPECT_NE(excelText.find(u"<td dir=\"auto\">\n                  <span>Invoice 5!</span>"), std::u16string::npos);
  EXPECT_NE(excelText.find(u"<td></td>"), std::u16string::npos);
}
