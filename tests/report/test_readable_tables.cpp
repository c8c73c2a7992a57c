// Tables shrunk to the page width and the page they are printed on: a
// portrait page on which a shrunk table's text would be smaller than 6 pt
// turns to landscape (in the sheet, where the page view takes it from, and
// in the tool box's page that the printer and the PDF follow); a table that
// fits, a table already landscape, and a table whose small text is the
// author's own (not shrunk) leave the page and the sheet as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "test_pdf_support.h"
#include "test_pdf_words.h"
#include "report/CellView.h"
#include "report/CssPageSize.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReadableTables.h"
#include "report/ReportExporterToolBox.h"
#include "report/ReportPfdOut.h"
#include "report/TableView.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

namespace {

using Report::CssPageSize;
using Report::ReportExporterToolBox;

constexpr float kA4Width = 595.28f;
constexpr float kA4Height = 841.89f;

// A document of one table of `columns` columns of ten-digit words, two
// rows, and its sheet: the table at the page's width, body text 10 pt, and
// the page's orientation as given.
struct WideTable {
  WideTable(int columns, const char16_t* orientation, const char16_t* tableRule = u"width") {
    auto* table = new Report::TableNode();
    document.AppendChild(table);
    for (int r = 0; r < 2; ++r) {
      Report::TableRowNode* row = table->AddRow();
      for (int c = 0; c < columns; ++c) row->AddCell(u"1234567890");
    }
    sheet.AddRule(u"body")->SetPropertyByName(u"font-size", u"10pt");
    sheet.AddRule(u"table")->SetPropertyByName(tableRule, u"100%");
    sheet.AddRule(u"@page")->SetPropertyByName(u"size", orientation);
  }
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
};

std::string PdfOf(ReportExporterToolBox& box, Report::CssStyleSheet& sheet) {
  std::ostringstream bytes;
  EXPECT_TRUE(box.ExportToStream(ReportExporterToolBox::FilterPdf, &sheet, bytes));
  std::string pdf = bytes.str();
  const size_t at = pdf.find("/CreationDate (D:");
  if (at != std::string::npos) pdf.replace(at, pdf.find(')', at) - at, "/CreationDate (D:-");
  return pdf;
}

TEST(ReadableTables, APortraitPageTurnsToLandscapeOnlyForAShrunkTableTooSmallToRead) {
  struct Case {
    const char* name;
    int columns;
    const char16_t* orientation;
    const char16_t* tableRule;
    bool turned;
  };
  const Case cases[] = {
      {"fits", 4, u"portrait", u"width", false},
      {"too small on portrait", 20, u"portrait", u"width", true},
      {"shrunk by max-width", 20, u"portrait", u"max-width", true},
      {"landscape already", 20, u"landscape", u"width", false},
      {"not shrunk: no width", 20, u"portrait", u"min-width", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WideTable table(test.columns, test.orientation, test.tableRule);
    const bool landscape = std::u16string(test.orientation) == u"landscape";
    FloatSize page = landscape ? FloatSize(kA4Height, kA4Width) : FloatSize(kA4Width, kA4Height);
    const FloatSize before = page;
    const float smallest = Report::SmallestShrunkTableText(&table.document, &table.sheet, page);
    const size_t rules = table.sheet.GetAuthorRules().size();
    EXPECT_EQ(Report::TurnPageForReadableTables(&table.document, &table.sheet, page), test.turned);
    if (!test.turned) {
      EXPECT_EQ(page.width, before.width);
      EXPECT_EQ(table.sheet.GetAuthorRules().size(), rules);
      continue;
    }
    EXPECT_GT(smallest, 0.0f);
    EXPECT_LT(smallest, Report::kMinimumTableTextPoints);
    EXPECT_EQ(page.width, before.height);
    EXPECT_EQ(page.height, before.width);
    // The page view takes the orientation from the sheet, also after the
    // @page rule was computed once.
    EXPECT_TRUE(ReportExporterToolBox::GetDocumentPageSize(&table.sheet).IsLandscape());
    EXPECT_GT(Report::SmallestShrunkTableText(&table.document, &table.sheet, page), smallest);
  }
}

// The tool box every print, preview and report export goes through: its
// page (which the printer and the PDF follow) turns with the sheet, and the
// PDF's pages are landscape; a table that fits gives the same PDF as one
// laid out without measuring.
TEST(ReadableTables, TheToolBoxTurnsThePageAndLeavesATableThatFitsAsItWas) {
  WideTable wide(20, u"portrait");
  ReportExporterToolBox turned(&wide.document, &wide.sheet);
  EXPECT_GT(turned.GetPageWidth(), turned.GetPageHeight());
  pdftest::ScratchDir dir;
  const std::string path = dir.File("wide.pdf");
  std::ofstream(path, std::ios::binary) << PdfOf(turned, wide.sheet);
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(path);
  ASSERT_FALSE(sizes.empty());
  for (const auto& [width, height] : sizes) EXPECT_GT(width, height);

  WideTable narrow(4, u"portrait");
  const FloatSize page = ReportExporterToolBox::GetDocumentPageSize(&narrow.sheet).GetSize();
  ReportExporterToolBox plain(&narrow.document, &narrow.sheet, page.width, page.height);
  const std::string unmeasured = PdfOf(plain, narrow.sheet);
  ReportExporterToolBox measured(&narrow.document, &narrow.sheet);
  EXPECT_LT(measured.GetPageWidth(), measured.GetPageHeight());
  EXPECT_TRUE(PdfOf(measured, narrow.sheet) == unmeasured);
}

// The PDF output's look at a document's first page before it is drawn (a
// table report reads its text size from its own layout there): a document
// refused leaves nothing in the PDF (no page, no bookmark, no page counted)
// and the page added for it goes to the next document, at that document's
// size; a document accepted gives the same PDF as one exported without the
// look.
TEST(ReadableTables, ADocumentRefusedOnItsFirstPageLeavesNothingAndItsPageGoesToTheNext) {
  WideTable wide(20, u"portrait");
  WideTable turned(20, u"landscape");
  Report::ReportPfdOut out;
  out.SetDocumentBookmarks(true);
  out.SetPageSize(kA4Width, kA4Height);
  int looks = 0;
  float scale = 0;
  bool rejected = false;
  const Report::ReportPfdOut::FirstPageCheck tooSmall = [&](const Report::DocView& view) {
    ++looks;
    const Report::TableView* table = Report::FirstTableOnPage(view, 1);
    scale = table != nullptr ? table->GetScale() : 0;
    return Report::IsReadableTableText(10.0f * scale);
  };
  EXPECT_FALSE(out.Export(&wide.document, &wide.sheet, nullptr, tooSmall, rejected));
  EXPECT_TRUE(rejected);
  EXPECT_EQ(looks, 1);
  EXPECT_GT(scale, 0.0f);
  EXPECT_LT(10.0f * scale, Report::kMinimumTableTextPoints);
  EXPECT_EQ(out.GetPagesWritten(), 0);
  EXPECT_TRUE(out.GetOutline().GetChildren().empty());
  EXPECT_FALSE(out.HasError());

  out.SetPageSize(kA4Height, kA4Width);
  EXPECT_TRUE(out.Export(&turned.document, &turned.sheet, nullptr, tooSmall, rejected));
  EXPECT_FALSE(rejected);
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(out.GetPagesWritten(), 1);
  EXPECT_EQ(out.GetOutline().GetChildren().size(), 1u);
  pdftest::ScratchDir dir;
  const std::string path = dir.File("turned.pdf");
  {
    std::ofstream file(path, std::ios::binary);
    ASSERT_TRUE(out.WriteToStream(file));
  }
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(path);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_GT(sizes[0].first, sizes[0].second);
  // Every cell of the table is on that one page.
  const std::string text = pdftest::PdfToText(path);
  size_t cells = 0;
  for (size_t at = text.find("1234567890"); at != std::string::npos; at = text.find("1234567890", at + 1)) ++cells;
  EXPECT_EQ(cells, 40u);

  // Accepted at once: the same bytes as without the look.
  auto pdfOf = [](WideTable& table, const Report::ReportPfdOut::FirstPageCheck& accept) {
    Report::ReportPfdOut single;
    single.SetPageSize(kA4Width, kA4Height);
    bool refused = false;
    if (accept) {
      EXPECT_TRUE(single.Export(&table.document, &table.sheet, nullptr, accept, refused));
    } else {
      EXPECT_TRUE(single.Export(&table.document, &table.sheet, nullptr));
    }
    std::ostringstream bytes;
    EXPECT_TRUE(single.WriteToStream(bytes));
    std::string pdf = bytes.str();
    const size_t at = pdf.find("/CreationDate (D:");
    if (at != std::string::npos) pdf.replace(at, pdf.find(')', at) - at, "/CreationDate (D:-");
    return pdf;
  };
  WideTable narrow(4, u"portrait");
  const std::string plain = pdfOf(narrow, Report::ReportPfdOut::FirstPageCheck());
  EXPECT_TRUE(pdfOf(narrow, tooSmall) == plain);
}

}  // namespace

// A table whose column headings are set smaller than its body: the measure
// takes every text the table draws, so the headings decide. The column count
// is chosen where the body alone would still be readable on portrait and the
// headings would not: the page turns, and on the PDF's pages no word of the
// table is drawn below the minimum.
TEST(ReadableTables, HeadingsSmallerThanTheBodyAreMeasuredToo) {
  struct HeadedTable {
    explicit HeadedTable(int columns) {
      auto* table = new Report::TableNode();
      document.AppendChild(table);
      Report::TableRowNode* heading = table->AddHeaderRow(u"heading");
      for (int c = 0; c < columns; ++c) heading->AddCell(u"Heading" + std::u16string(1, char16_t(u'A' + c % 26)));
      for (int r = 0; r < 3; ++r) {
        Report::TableRowNode* row = table->AddRow();
        for (int c = 0; c < columns; ++c) row->AddCell(u"1234567890");
      }
      sheet.AddRule(u"body")->SetPropertyByName(u"font-size", u"10pt");
      sheet.AddRule(u"tr.heading td")->SetPropertyByName(u"font-size", u"7pt");
      sheet.AddRule(u"table")->SetPropertyByName(u"width", u"100%");
      sheet.AddRule(u"@page")->SetPropertyByName(u"size", u"portrait");
    }
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
  };
  const FloatSize portrait(kA4Width, kA4Height);
  int columns = 0;
  float scale = 0;
  for (int n = 4; n <= 40 && columns == 0; ++n) {
    HeadedTable table(n);
    float found = 1;
    Report::VisitLaidOutTables(&table.document, &table.sheet, portrait, 1, [&](const Report::TableView& view, float) {
      found = view.GetScale();
      return false;
    });
    if (found * 10 >= Report::kMinimumTableTextPoints && found * 7 < Report::kMinimumTableTextPoints - 0.05f) {
      columns = n;
      scale = found;
    }
  }
  ASSERT_GT(columns, 0) << "no column count puts the body above and the headings below the minimum";
  HeadedTable table(columns);
  EXPECT_NEAR(Report::SmallestShrunkTableText(&table.document, &table.sheet, portrait), 7 * scale, 0.01);

  ReportExporterToolBox box(&table.document, &table.sheet);
  EXPECT_GT(box.GetPageWidth(), box.GetPageHeight());
  pdftest::ScratchDir dir;
  const std::string path = dir.File("headed.pdf");
  std::ofstream(path, std::ios::binary) << PdfOf(box, table.sheet);
  // The text sizes as drawn: a word's box is its font's height, so the
  // body's words (10 pt times the table's scale on the page) give the
  // height of a point.
  float landscapeScale = 0;
  Report::VisitLaidOutTables(&table.document, &table.sheet, FloatSize(kA4Height, kA4Width), 1,
                             [&](const Report::TableView& view, float) {
                               landscapeScale = view.GetScale();
                               return false;
                             });
  ASSERT_GT(landscapeScale, 0.0f);
  const std::vector<pdftest::PdfWord> words = pdftest::PdfPageWords(path, 1);
  float bodyHeight = 0;
  std::vector<float> headingHeights;
  for (const pdftest::PdfWord& word : words) {
    if (word.text == "1234567890") bodyHeight = word.Height();
    if (word.text.rfind("Heading", 0) == 0) headingHeights.push_back(word.Height());
  }
  ASSERT_GT(bodyHeight, 0.0f);
  ASSERT_EQ(headingHeights.size(), size_t(columns));
  const float heightOfAPoint = bodyHeight / (10 * std::min(1.0f, landscapeScale));
  for (const float height : headingHeights) EXPECT_GE(height / heightOfAPoint, Report::kMinimumTableTextPoints - 0.05f);
}

// The measure reads the cells a table keeps compact (one text each, kept as
// its size only) as the expanded cells would answer, and leaves them
// compact: a long table's pages stay as small as they were. Each case sets
// one part of the table smaller than the rest.
TEST(ReadableTables, CompactCellsAreMeasuredAndStayCompact) {
  struct Case {
    const char16_t* rule;
    const char16_t* size;
    float points;
  };
  const Case cases[] = {
      {u"tr.heading td", u"7pt", 7},
      {u"tr.body td", u"5pt", 5},
      {u"td.small", u"4pt", 4},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(std::string(one.rule, one.rule + std::char_traits<char16_t>::length(one.rule)));
    auto* table = new Report::TableNode();
    Report::DocumentNode document;
    document.AppendChild(table);
    Report::TableRowNode* heading = table->AddHeaderRow(u"heading");
    for (int c = 0; c < 3; ++c) heading->AddCell(u"Heading");
    for (int r = 0; r < 4; ++r) {
      Report::TableRowNode* row = table->AddRow(u"body");
      for (int c = 0; c < 3; ++c) row->AddCell(u"12.50");
    }
    table->AddRow()->AddCell(u"1.00", u"small", 1);
    Report::CssStyleSheet sheet;
    sheet.AddRule(u"body")->SetPropertyByName(u"font-size", u"10pt");
    sheet.AddRule(one.rule)->SetPropertyByName(u"font-size", one.size);
    int tables = 0;
    Report::VisitLaidOutTables(&document, &sheet, FloatSize(kA4Width, kA4Height), 1,
                               [&](const Report::TableView& view, float factor) {
                                 auto compactCells = [&] {
                                   int count = 0;
                                   for (const Report::BlockView* part : {view.GetHeaderPart(), view.GetBodyPart()}) {
                                     for (Report::IView* row : part->GetChildren()) {
                                       for (Report::IView* cell : row->GetChildren()) {
                                         const Report::CellView* compact = Report::CellView::Of(cell);
                                         count += compact != nullptr && compact->IsCompact() ? 1 : 0;
                                       }
                                     }
                                   }
                                   return count;
                                 };
                                 const int before = compactCells();
                                 EXPECT_EQ(before, 3 + 4 * 3 + 1);
                                 EXPECT_NEAR(Report::SmallestTableText(view, factor), one.points * factor, 0.001);
                                 EXPECT_EQ(compactCells(), before);
                                 ++tables;
                                 return false;
                               });
    EXPECT_EQ(tables, 1);
  }
}
