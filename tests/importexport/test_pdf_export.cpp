// The PDF export: tables laid out page after page with cover, bookmarks and
// page sizes; the file holds the bytes of the PDF; cell texts can be
// extracted.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "report/CssPageSize.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "../report/test_pdf_support.h"
#include "../report/test_pdf_words.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

class PdfExportTest : public ExportTest {
 protected:
  // Writes the converter's PDF into a file of the scratch folder.
  std::string Write(ConvToPdf& converter, const std::string& name) {
    const std::string path = dir.File(name);
    TipoFile out(W(path.c_str()));
    EXPECT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    EXPECT_TRUE(converter.ConvertToFile(out, &file));
    EXPECT_TRUE(out.Close());
    return path;
  }

  // The titles of the bookmarks as qpdf reports them.
  static std::string Outlines(const std::string& path) {
    std::string json;
    pdftest::RunTool({"qpdf", "--json", "--json-key=outlines", path}, json);
    return json;
  }

  BDTabDati* NumberedTable(int id, const char* xmlName, const char* word, int rows) {
    BDTabDati* table = AddTable(id, xmlName, xmlName);
    for (int i = 1; i <= rows; ++i) {
      const std::string text = word + std::to_string(i);
      AddRow(table, {{kText, text.c_str()}, {kAmount, "-12.50"}});
    }
    return table;
  }

  pdftest::ScratchDir dir;
};

TEST_F(PdfExportTest, TwoTablesWithCoverAndBookmarks) {
  ConvertTo_Parametri options(5);
  options.csTitolo = W("Annual books");
  options.csIntestazione1 = W("Quillo & Sons");
  options.csIntestazione2 = W("2026");
  BDTabDati* first = NumberedTable(100, "Accounts", "Acct", 3);
  BDTabDati* second = NumberedTable(101, "Journal", "Entry", 2);
  second->SetProperty(8, W("Q1"));
  ConvToPdf converter(options);
  converter.SetDocumentTitle(W("Quillo & Sons 2026 "));
  ExportText unused;
  converter.BeginSection(W("Tables"));
  ASSERT_TRUE(converter.ConvertTable(unused, first, 0));
  ASSERT_TRUE(converter.ConvertTable(unused, second, 0));
  converter.EndSection();
  EXPECT_TRUE(unused.IsEmpty());
  EXPECT_EQ(converter.GetLastError(), -1);

  const std::string path = Write(converter, "two.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  EXPECT_EQ(pdftest::PdfPageCount(path), 3);
  const std::string outlines = Outlines(path);
  for (const char* title : {"\"Cover\"", "\"Tables\"", "\"Accounts\"", "\"Journal [Q1]\""}) {
    EXPECT_NE(outlines.find(title), std::string::npos) << title << "\n" << outlines;
  }
  // qpdf writes a bookmark's kids before its title: the two tables are
  // kids of the section, which comes after the cover.
  const auto at = [&](const char* title) { return outlines.find(std::string("\"title\": \"") + title + "\""); };
  EXPECT_LT(at("Cover"), at("Accounts"));
  EXPECT_LT(at("Accounts"), at("Journal [Q1]"));
  EXPECT_LT(at("Journal [Q1]"), at("Tables"));
  EXPECT_NE(outlines.find("\"title\": \"Journal [Q1]\"\n        }\n      ],"), std::string::npos) << outlines;
  const std::string text = pdftest::PdfToText(path);
  EXPECT_EQ(pdftest::NumberedWords(text, "Acct"), pdftest::Numbered("Acct", 3));
  EXPECT_EQ(pdftest::NumberedWords(text, "Entry"), pdftest::Numbered("Entry", 2));
  EXPECT_NE(text.find("-12.50"), std::string::npos);
  // The cover page comes first, with the title and the headers.
  const std::string firstPage = text.substr(0, text.find('\f'));
  EXPECT_NE(firstPage.find("Annual books"), std::string::npos);
  EXPECT_NE(firstPage.find("Quillo & Sons"), std::string::npos);
  EXPECT_EQ(firstPage.find("Acct1"), std::string::npos);
}

TEST_F(PdfExportTest, WithoutCoverTheFirstPageIsTheTableAndSizesFollowOptions) {
  ConvertTo_Parametri options(5);
  options.conCopertina = false;
  options.formatoPagina = W("A3");
  BDTabDati* table = NumberedTable(100, "Accounts", "Account", 2);
  ColonnaList view;
  table->GetViews().GetView(0, view);
  view.GetPageSetup().SetLandscape(true);
  table->GetViews().SetView(view);
  ConvToPdf converter(options);
  ExportText unused;
  ASSERT_TRUE(converter.ConvertTable(unused, table, 0));

  // A ready-made document in portrait.
  Report::DocumentNode document(u"Notes", nullptr);
  auto* notes = new Report::SectionNode(u"notes");
  notes->AddParagraph(u"Ready made", u"p");
  document.AppendChild(notes);
  Report::CssStyleSheet sheet;
  ASSERT_TRUE(converter.Render(&document, &sheet));
  EXPECT_FLOAT_EQ(converter.GetOutput().GetPageWidth(), Report::CssPageSize(u"A3").GetWidth());

  const std::string path = Write(converter, "a3.pdf");
  EXPECT_EQ(pdftest::PdfPageCount(path), 2);
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.substr(0, text.find('\f')).find("Account1"), std::string::npos);
  std::string info;
  pdftest::RunTool({"pdfinfo", "-f", "1", "-l", "2", path}, info);
  // A3 landscape for the table, A3 portrait for the document.
  EXPECT_NE(info.find("Page    1 size:  1190.55 x 841.89"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.89 x 1190.55"), std::string::npos) << info;
}

// A table whose view prints at an explicit zoom (300 %) that makes it wider
// than its portrait page: its columns go on over further portrait pages at
// that size, each beginning with the text column, every value on exactly one
// page and every word inside its page. The columns beyond the paper's edge
// used to be drawn off the page.
TEST_F(PdfExportTest, ATableAtAnExplicitZoomWiderThanItsPageContinuesItsColumnsOnFurtherPages) {
  ConvertTo_Parametri options(5);
  options.conCopertina = false;
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "Paper"}, {kNumber, "12"}, {kAmount, "1234.50"}, {kDate, "20260315"}, {kBudget, "-7.25"}});
  ColonnaList view;
  table->GetViews().GetView(0, view);
  view.GetPageSetup().SetZoom(300);
  table->GetViews().SetView(view);
  ConvToPdf converter(options);
  ExportText unused;
  ASSERT_TRUE(converter.ConvertTable(unused, table, 0));
  const std::string path = Write(converter, "zoomed.pdf");
  const auto sizes = pdftest::PdfPageSizes(path);
  ASSERT_FALSE(sizes.empty());
  std::vector<std::string> values;
  for (size_t page = 0; page < sizes.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    EXPECT_LT(sizes[page].first, sizes[page].second);
    bool paper = false;
    for (const pdftest::PdfWord& word : pdftest::PdfPageWords(path, int(page) + 1)) {
      EXPECT_LE(word.x1, sizes[page].first + 0.5f) << word.text;
      EXPECT_GE(word.x0, -0.5f) << word.text;
      paper = paper || word.text == "Paper";
      for (const char* value : {"12", "1234.50", "-7.25"})
        if (word.text == value) values.push_back(value);
    }
    EXPECT_TRUE(paper);
  }
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::string>{"-7.25", "12", "1234.50"})) << pdftest::PdfToText(path);
  EXPECT_GE(sizes.size(), 2u);
}

TEST_F(PdfExportTest, NullTableAndMimeType) {
  ConvToPdf converter(ConvertTo_Parametri(5));
  ExportText unused;
  EXPECT_TRUE(converter.ConvertTable(unused, nullptr, 0));
  EXPECT_EQ(Utf8(converter.GetMimeType()), "application/pdf");
}

// A streamed document (as the whole-file archive writes it) moves each
// finished page out of memory into a file without a name beside the output
// and writes the bytes of the document assembled in memory.
TEST_F(PdfExportTest, StreamedDocumentMovesFinishedPagesOutOfMemoryWithTheSameBytes) {
  ConvertTo_Parametri options(5);
  options.csTitolo = W("Annual books");
  BDTabDati* first = NumberedTable(100, "Accounts", "Acct", 150);
  BDTabDati* second = NumberedTable(101, "Journal", "Entry", 40);
  ExportText unused;
  auto addTables = [&](ConvToPdf& converter) {
    converter.BeginSection(W("Tables"));
    EXPECT_TRUE(converter.ConvertTable(unused, first, 0));
    EXPECT_TRUE(converter.ConvertTable(unused, second, 0));
    converter.EndSection();
  };
  ConvToPdf kept(options);
  addTables(kept);
  const std::string keptPath = Write(kept, "kept.pdf");
  EXPECT_EQ(kept.GetOutput().GetSpilledPages(), 0);

  const std::string streamedPath = dir.File("streamed.pdf");
  ConvToPdf streamed(options);
  TipoFile out(W(streamedPath.c_str()));
  ASSERT_TRUE(out.Open(TipoFile::kModeWrite, false));
  ASSERT_TRUE(streamed.BeginStream(out, &file));
  addTables(streamed);
  ASSERT_TRUE(streamed.EndStream());
  ASSERT_TRUE(out.Close());
  // The cover was made before the stream began; every later page but the
  // last moved.
  const int pages = pdftest::PdfPageCount(streamedPath);
  EXPECT_GE(pages, 5);
  EXPECT_EQ(streamed.GetOutput().GetSpilledPages(), pages - 1);

  const auto masked = [](const std::string& path) {
    std::string bytes = pdftest::ReadAll(path);
    const size_t at = bytes.find("/CreationDate (D:");
    if (at != std::string::npos) bytes.replace(at, bytes.find(')', at) - at, "/CreationDate (D:-");
    return bytes;
  };
  const std::string expected = masked(keptPath);
  EXPECT_GT(expected.size(), 5000u);
  EXPECT_TRUE(masked(streamedPath) == expected) << "the streamed PDF differs from the one made in memory";
  // Nothing but the two PDFs in the folder.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
}

// A table with its rows made as the layout reaches them gives the bytes of
// the same table made whole before its layout: sections with their
// bookmarks and column headers or none, rows not printed, links, text
// styles, empty rows, negative amounts and page breaks; within a row range;
// and when a page range lays the document out whole first.
TEST_F(PdfExportTest, RowsMadeLaterGiveTheBytesOfTheTableMadeWhole) {
  BDTabDati* table = AddTable(100, "Transactions", "Transactions");
  ColonnaList view = ItemColumns();
  view.FindColumn(kText)->SetFormat(W("link:40"));
  table->GetViews().SetView(view);
  auto section = [&](const char* title, bool headers, bool newPage) {
    Riga row;
    row.SetField(3, W("SECTION_HEADER"));
    row.SetField(203, W(title));
    if (!headers) row.SetField(204, W("NO_INTCOLSEZ"));
    row.newPage = newPage;
    table->GetRows().AppendRow(row, true);
  };
  for (int s = 0; s < 3; ++s) {
    section(("Section " + std::to_string(s + 1)).c_str(), s != 1, s == 2);
    for (int r = 0; r < 120; ++r) {
      const std::string text = "https://example.org/invoice/" + std::to_string(s * 1000 + r);
      const std::string amount = (r % 3 == 0 ? "-" : "") + std::to_string(r * 37 % 5000) + ".25";
      const int32_t at = r % 29 == 5 ? AddRow(table, {})
                                     : AddRow(table, {{kText, text.c_str()}, {kAmount, amount.c_str()},
                                                      {kDate, "20260315"}, {kNumber, "3"}},
                                              r % 13 == 0 ? MakeTextStyle(120, true, false) : 0);
      Riga* row = table->GetRows().GetAt(at);
      if (r % 17 == 9) row->SetField(3, W("NOPRINT"));
      if (r == 70) row->newPage = true;
    }
  }
  auto write = [&](int madeLaterFrom, bool rowRange, bool pageRange, const std::string& name) {
    ConvertTo_Parametri options(5);
    options.conCopertina = false;
    options.conIntervalloRighe = rowRange;
    options.nrPrimaRiga = 50;
    options.nrUltimaRiga = 300;
    ConvToPdf converter(options);
    converter.SetRowsMadeLaterFrom(madeLaterFrom);
    if (pageRange) converter.GetOutput().SetPageRange(1, 100000);
    ExportText unused;
    EXPECT_TRUE(converter.ConvertTable(unused, table, 0));
    EXPECT_EQ(converter.GetLastError(), -1);
    const std::string bytes = pdftest::ReadAll(Write(converter, name));
    return std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate (D:-)");
  };
  const std::string whole = write(-1, false, false, "whole.pdf");
  EXPECT_GT(whole.size(), 20000u);
  EXPECT_TRUE(write(0, false, false, "later.pdf") == whole) << "rows made later changed the PDF";
  EXPECT_TRUE(write(0, false, true, "later_range.pdf") == write(-1, false, true, "whole_range.pdf"));
  EXPECT_TRUE(write(0, true, false, "later_rows.pdf") == write(-1, true, false, "whole_rows.pdf"));
  // Tables shorter than the limit are made whole: the same bytes again.
  EXPECT_TRUE(write(100, false, false, "limit.pdf") == whole);

  const std::string path = dir.File("later.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string outlines = Outlines(path);
  for (const char* title : {"\"Section 1\"", "\"Section 2\"", "\"Section 3\""}) {
    EXPECT_NE(outlines.find(title), std::string::npos) << title;
  }
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find("https://example.org/invoice/2119"), std::string::npos);
  EXPECT_EQ(text.find("https://example.org/invoice/1026"), std::string::npos);  // not printed
}

// The pages of a PDF as drawn: each page rendered by poppler as a grey
// image (its bytes).
std::vector<std::string> DrawnPages(const std::string& path, const std::string& prefix) {
  std::string output;
  EXPECT_EQ(pdftest::RunTool({"pdftoppm", "-r", "40", "-gray", path, prefix}, output), 0) << output;
  std::vector<std::string> files;
  const std::filesystem::path folder = std::filesystem::path(prefix).parent_path();
  const std::string stem = std::filesystem::path(prefix).filename().string() + "-";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem, 0) == 0 && entry.path().extension() == ".pgm") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> pages;
  for (const std::string& file : files) pages.push_back(pdftest::ReadAll(file));
  return pages;
}

// Tables of one style sheet one after the other in a PDF (as the account
// cards of an archive are), with a table of another sheet (landscape, wider
// text) between them: every page is drawn as the table's page in a PDF of
// that table alone, and its text is the same.
TEST_F(PdfExportTest, TablesOneAfterTheOtherAreDrawnAsEachAlone) {
  BDTabDati* first = NumberedTable(100, "Accounts", "Account", 70);
  BDTabDati* second = NumberedTable(101, "Journal", "Entry", 4);
  BDTabDati* wide = NumberedTable(102, "Budget", "Budgeted", 30);
  ColonnaList view;
  wide->GetViews().GetView(0, view);
  view.GetPageSetup().SetLandscape(true);
  wide->GetViews().SetView(view);
  BDTabDati* const order[] = {first, second, wide, second, first};
  ConvertTo_Parametri options(5);
  options.conCopertina = false;
  // Without page numbers and date, a page is the same wherever it comes.
  options.conNumeroPagina = false;
  options.conData = false;

  ConvToPdf together(options);
  ExportText unused;
  for (BDTabDati* table : order) ASSERT_TRUE(together.ConvertTable(unused, table, 0));
  const std::string path = Write(together, "together.pdf");
  const std::vector<std::string> drawn = DrawnPages(path, dir.File("together"));

  std::vector<std::string> expected;
  std::string expectedText;
  int n = 0;
  for (BDTabDati* table : order) {
    ConvToPdf alone(options);
    ASSERT_TRUE(alone.ConvertTable(unused, table, 0));
    const std::string name = "alone" + std::to_string(++n);
    const std::string alonePath = Write(alone, name + ".pdf");
    const std::vector<std::string> pages = DrawnPages(alonePath, dir.File(name));
    expected.insert(expected.end(), pages.begin(), pages.end());
    expectedText += pdftest::PdfToText(alonePath);
  }
  ASSERT_EQ(drawn.size(), expected.size());
  EXPECT_GE(drawn.size(), 6u);
  for (size_t page = 0; page < drawn.size(); ++page) {
    EXPECT_TRUE(drawn[page] == expected[page]) << "page " << page + 1 << " is drawn otherwise";
  }
  EXPECT_EQ(pdftest::PdfToText(path), expectedText);
}

}  // namespace
