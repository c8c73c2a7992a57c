// PDF pages drawn as soon as they are laid out, each page's views let go
// once the next page is laid out, and long tables that make their body rows'
// views as they place them: the saved bytes and the layout warnings are
// those of the whole document laid out first and drawn afterwards (the path
// a page range still takes). A document that shows the total of pages is
// laid out whole first, so its first page knows the total.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/LayoutWarning.h"
#include "report/ParagraphNode.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

using namespace Report;

namespace {

std::u16string Number(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// A table of many pages with a repeated header, a footer row, wrapped texts,
// cells of two runs, clipped cells, spanned cells, a hidden column, rows kept
// whole, and a second table sharing the first one's column widths; the page
// footer shows the page number, or the total of pages too.
std::unique_ptr<DocumentNode> LongDocument(int rows, bool totalPages) {
  auto doc = std::make_unique<DocumentNode>(u"Journal");
  doc->AddParagraph(u"Journal of the year with a title long enough to wrap", u"title")->SetOutlineLevel(1);
  for (int t = 0; t < 2; ++t) {
    auto* table = new TableNode();
    doc->AddSection()->AppendChild(table);
    for (const char16_t* column : {u"nr", u"text", u"debit", u"credit", u"amount", u"hidden"}) {
      table->AddColumn(column);
    }
    TableRowNode* head = table->AddHeaderRow();
    for (int c = 0; c < 6; ++c) head->AddCell(u"Column " + Number(c + 1));
    const int count = t == 0 ? rows : rows / 5;
    for (int r = 0; r < count; ++r) {
      TableRowNode* row = table->AddRow(r % 17 == 0 ? u"kept" : nullptr);
      row->AddCell(Number(r + 1));
      if (r % 7 == 0) {
        row->AddCell(u"Invoice " + Number(r * 7 % 1000) + u" with a much longer description that wraps over lines");
      } else {
        row->AddCell(u"Invoice " + Number(r * 7 % 1000));
      }
      if (r % 23 == 0) {
        row->AddCell(u"A spanned cell over two columns " + Number(r), u"", uint16_t{2});
      } else {
        row->AddCell(u"Acc" + Number(1000 + r % 50));
        if (r % 11 == 0) {
          TableCellNode* cell = row->AddCell();
          cell->AddText(u"two ");
          cell->AddText(u"runs", u"strong");
        } else {
          row->AddCell(u"Acc" + Number(2000 + r % 70) + u" clipped text", r % 13 == 0 ? u"clip" : u"");
        }
      }
      row->AddCell(Number(r % 9000) + u".50", u"amount");
      row->AddCell(u"not shown");
    }
    TableRowNode* total = table->AddFooterRow();
    total->AddCell(u"Total", u"", uint16_t{4});
    total->AddCell(u"123456.50", u"amount");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  if (totalPages) {
    footer->AddText(u" of ");
    footer->AppendChild(new FieldNode(u"total-pages"));
  }
  doc->AddToPageFooter(footer);
  return doc;
}

constexpr const char16_t* kRules =
    u"@page { margin: 15mm } td { padding: 1pt 2pt; border: solid black 0.5pt } "
    u"td.amount { text-align: right } td.clip { overflow: hidden; width: 20pt } "
    u"span.strong { font-weight: bold } tr.kept { page-break-inside: never; page-break-after: never } "
    u"col.hidden { display: none } table { layout-sym: journal } p.title { font-size: 14pt }";

struct Written {
  std::string bytes;
  int pages = 0;
  std::vector<LayoutWarning> warnings;
};

// Two documents appended into one PDF; a page range of all pages takes the
// path of the whole layout first.
Written Write(int rows, bool totalPages, bool wholeLayoutFirst) {
  Written written;
  ReportPfdOut out;
  out.SetDocumentBookmarks(true);
  if (wholeLayoutFirst) out.SetPageRange(1, 1000000);
  CssStyleSheet sheet;
  sheet.ParseText(kRules);
  auto first = LongDocument(rows, totalPages);
  auto second = LongDocument(rows / 3, totalPages);
  EXPECT_TRUE(out.Export(first.get(), &sheet, nullptr));
  EXPECT_TRUE(out.Export(second.get(), &sheet, nullptr));
  written.pages = out.GetPagesWritten();
  written.warnings = out.GetLayoutWarnings();
  std::ostringstream stream;
  EXPECT_TRUE(out.WriteToStream(stream));
  written.bytes =
      std::regex_replace(stream.str(), std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate (D:-)");
  return written;
}

TEST(PdfPagesAsLaidOut, SameBytesAndWarningsAsTheWholeLayout) {
  const Written whole = Write(600, false, true);
  const Written streamed = Write(600, false, false);
  ASSERT_GE(whole.pages, 20);
  EXPECT_EQ(streamed.pages, whole.pages);
  EXPECT_GT(whole.bytes.size(), 20000u);
  EXPECT_TRUE(streamed.bytes == whole.bytes)
      << "pages drawn as laid out changed the PDF (" << streamed.bytes.size() << " against " << whole.bytes.size()
      << " bytes)";
  // The clipped cells warn once each, with their rows, whichever path.
  ASSERT_FALSE(whole.warnings.empty());
  ASSERT_EQ(streamed.warnings.size(), whole.warnings.size());
  for (size_t n = 0; n < whole.warnings.size(); ++n) {
    EXPECT_EQ(streamed.warnings[n].code, whole.warnings[n].code) << n;
    EXPECT_EQ(streamed.warnings[n].row, whole.warnings[n].row) << n;
    EXPECT_EQ(streamed.warnings[n].view, nullptr);
  }
}

TEST(PdfPagesAsLaidOut, ATotalOfPagesIsKnownOnTheFirstPage) {
  pdftest::ScratchDir dir;
  const std::string path = dir.File("total.pdf");
  ReportPfdOut out;
  CssStyleSheet sheet;
  sheet.ParseText(kRules);
  auto document = LongDocument(300, true);
  ASSERT_TRUE(out.Export(document.get(), &sheet, nullptr));
  const int pages = out.GetPagesWritten();
  ASSERT_GE(pages, 5);
  ASSERT_TRUE(out.SaveToFile(CStringW::FromStdUtf8(path)));
  const std::string text = pdftest::PdfToText(path);
  // The footer's line may break before the last dash.
  const std::string total = "-" + std::to_string(pages);
  EXPECT_NE(text.find("Page -1- of " + total), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("Page -2- of " + total), std::string::npos);
  // The same bytes as the whole layout drawn afterwards.
  EXPECT_TRUE(Write(300, true, false).bytes == Write(300, true, true).bytes);
}

TEST(PdfPagesAsLaidOut, OneRowAndAnEmptyTableAsTheWholeLayout) {
  for (int rows : {0, 1, 5}) {
    const Written whole = Write(rows, false, true);
    const Written streamed = Write(rows, false, false);
    EXPECT_EQ(streamed.pages, whole.pages) << rows;
    EXPECT_TRUE(streamed.bytes == whole.bytes) << rows;
  }
}

// Cells that keep their measured state when their rows are placed again: a
// table whose cells come in more heights and paddings than are shared
// (many font sizes and paddings), empty cells, and wrapped texts, drawn as
// laid out, gives the bytes of the whole layout.
TEST(PdfPagesAsLaidOut, ManyCellShapesAndEmptyCellsAsTheWholeLayout) {
  std::u16string rules = u"@page { margin: 15mm } td { border: solid black 0.5pt } td.wide { width: 80pt }";
  for (int k = 0; k < 300; ++k) {
    rules += u" td.s" + Number(k) + u" { font-size: " + Number(6 + k % 9) + u"." + Number(k / 9 % 10) +
             u"pt; padding: " + Number(k % 4) + u"." + Number(k / 4 % 10) + u"pt }";
  }
  auto make = [](int rows) {
    auto doc = std::make_unique<DocumentNode>(u"Shapes");
    auto* table = new TableNode();
    doc->AddSection()->AppendChild(table);
    for (const char16_t* column : {u"nr", u"text", u"empty", u"amount"}) table->AddColumn(column);
    for (int r = 0; r < rows; ++r) {
      TableRowNode* row = table->AddRow();
      const std::u16string shape = u"s" + Number(r * 7 % 300);
      row->AddCell(Number(r + 1), shape.c_str());
      if (r % 5 == 0) {
        row->AddCell(u"A text long enough to be wrapped in its narrow column " + Number(r), u"wide");
      } else {
        row->AddCell(u"Text " + Number(r * 13 % 997), (u"s" + Number(r * 11 % 300)).c_str());
      }
      row->AddCell(u"");
      row->AddCell(Number(r * 31 % 100000) + u".25", shape.c_str());
    }
    return doc;
  };
  auto write = [&](bool wholeLayoutFirst) {
    ReportPfdOut out;
    if (wholeLayoutFirst) out.SetPageRange(1, 1000000);
    CssStyleSheet sheet;
    sheet.ParseText(rules.c_str());
    auto document = make(700);
    EXPECT_TRUE(out.Export(document.get(), &sheet, nullptr));
    std::ostringstream stream;
    EXPECT_TRUE(out.WriteToStream(stream));
    return std::make_pair(out.GetPagesWritten(),
                          std::regex_replace(stream.str(), std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate (D:-)"));
  };
  const auto whole = write(true);
  const auto streamed = write(false);
  ASSERT_GE(whole.first, 10);
  EXPECT_EQ(streamed.first, whole.first);
  EXPECT_TRUE(streamed.second == whole.second)
      << "pages drawn as laid out changed the PDF (" << streamed.second.size() << " against " << whole.second.size()
      << " bytes)";
}

}  // namespace
