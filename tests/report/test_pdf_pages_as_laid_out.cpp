// PDF pages drawn as soon as they are laid out, each page's views let go
// once the next page is laid out, and long tables that make their body rows'
// views as they place them: the saved bytes and the layout warnings are
// those of the whole document laid out first and drawn afterwards (the path
// a page range still takes). A document that shows the total of pages is
// laid out whole first, so its first page knows the total.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "report/NodeCounter.h"
#include "report/ParagraphNode.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TableRowSource.h"

using namespace Report;

namespace {

std::u16string Number(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// The cells of row r of the long document's tables.
void FillRow(TableRowNode& row, int r) {
  row.AddCell(Number(r + 1));
  if (r % 7 == 0) {
    row.AddCell(u"Invoice " + Number(r * 7 % 1000) + u" with a much longer description that wraps over lines");
  } else {
    row.AddCell(u"Invoice " + Number(r * 7 % 1000));
  }
  if (r % 23 == 0) {
    row.AddCell(u"A spanned cell over two columns " + Number(r), u"", uint16_t{2});
  } else {
    row.AddCell(u"Acc" + Number(1000 + r % 50));
    if (r % 11 == 0) {
      TableCellNode* cell = row.AddCell();
      cell->AddText(u"two ");
      cell->AddText(u"runs", u"strong");
    } else {
      row.AddCell(u"Acc" + Number(2000 + r % 70) + u" clipped text", r % 13 == 0 ? u"clip" : u"");
    }
  }
  row.AddCell(Number(r % 9000) + u".50", u"amount");
  row.AddCell(u"not shown");
}

const char16_t* RowClasses(int r) { return r % 17 == 0 ? u"kept" : nullptr; }

// A row that counts how many of its kind live at once.
class CountedRow : public TableRowNode {
 public:
  explicit CountedRow(const char16_t* classes) : TableRowNode(classes) { most = std::max(most, ++alive); }
  ~CountedRow() override { --alive; }
  CountedRow(const CountedRow&) = delete;
  CountedRow& operator=(const CountedRow&) = delete;

  static inline int alive = 0;
  static inline int most = 0;
};

// The long document's body rows made when the layout needs them, with the
// serial ids the rows made with the document would have had.
class MadeLaterRows : public TableRowSource {
 public:
  explicit MadeLaterRows(int count) {
    int ids = 0;
    for (int r = 0; r < count; ++r) {
      const BaseNode::SerialIdScope probe(0);
      delete Make(r);
      m_firstIds.push_back(ids);
      ids += probe.GetNext();
    }
    m_firstId = BaseNode::ReserveSerialIds(ids);
  }
  size_t GetRowCount() const override { return m_firstIds.size(); }
  std::unique_ptr<INode> MakeRow(size_t index, INode* body) const override {
    const BaseNode::SerialIdScope ids(m_firstId + m_firstIds[index]);
    std::unique_ptr<INode> row(Make(static_cast<int>(index)));
    row->SetParent(body);
    return row;
  }
  uint32_t GetRowWidth() const override { return 6; }
  bool MayHoldMarks() const override { return false; }

 private:
  static TableRowNode* Make(int r) {
    auto* row = new CountedRow(RowClasses(r));
    FillRow(*row, r);
    return row;
  }
  std::vector<int> m_firstIds;
  int m_firstId = 0;
};

// A table of many pages with a repeated header, a footer row, wrapped texts,
// cells of two runs, clipped cells, spanned cells, a hidden column, rows kept
// whole, and a second table sharing the first one's column widths; the page
// footer shows the page number, or the total of pages too. With
// rowsMadeLater the body rows of the first table (or of the table
// laterTable) are made as the layout needs them.
std::unique_ptr<DocumentNode> LongDocument(int rows, bool totalPages, bool rowsMadeLater = false,
                                           int laterTable = 0) {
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
    if (t == laterTable && rowsMadeLater) {
      table->SetBodyRowSource(std::make_unique<MadeLaterRows>(count));
    } else {
      for (int r = 0; r < count; ++r) FillRow(*table->AddRow(RowClasses(r)), r);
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
// path of the whole layout first. moreRules follow the rules above.
Written Write(int rows, bool totalPages, bool wholeLayoutFirst, bool rowsMadeLater = false,
              const std::u16string& moreRules = u"", int laterTable = 0) {
  Written written;
  ReportPfdOut out;
  out.SetDocumentBookmarks(true);
  if (wholeLayoutFirst) out.SetPageRange(1, 1000000);
  CssStyleSheet sheet;
  sheet.ParseText(kRules + (u" " + moreRules));
  auto first = LongDocument(rows, totalPages, rowsMadeLater, laterTable);
  auto second = LongDocument(rows / 3, totalPages, rowsMadeLater, laterTable);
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

void ExpectSameWarnings(const Written& got, const Written& expected) {
  ASSERT_EQ(got.warnings.size(), expected.warnings.size());
  for (size_t n = 0; n < expected.warnings.size(); ++n) {
    EXPECT_EQ(got.warnings[n].code, expected.warnings[n].code) << n;
    EXPECT_EQ(got.warnings[n].row, expected.warnings[n].row) << n;
    EXPECT_EQ(got.warnings[n].view, nullptr);
  }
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
  ExpectSameWarnings(streamed, whole);
}

// A table whose body rows are made as the layout reaches them gives the
// bytes and warnings of the same rows made with the document, drawn as laid
// out or laid out whole first, and only the rows of the pages at hand exist
// at once: each is let go with its views.
TEST(PdfPagesAsLaidOut, RowsMadeLaterGiveTheBytesOfRowsMadeWithTheDocument) {
  const Written whole = Write(600, false, true);
  CountedRow::most = 0;
  const Written later = Write(600, false, false, true);
  EXPECT_EQ(CountedRow::alive, 0);
  // 600 rows on about 30 pages: the rows of two pages and the next one.
  EXPECT_GT(CountedRow::most, 10);
  EXPECT_LT(CountedRow::most, 120);
  EXPECT_EQ(later.pages, whole.pages);
  EXPECT_TRUE(later.bytes == whole.bytes)
      << "rows made later changed the PDF (" << later.bytes.size() << " against " << whole.bytes.size() << " bytes)";
  ExpectSameWarnings(later, whole);

  // The whole layout first (a page range, a total of pages) keeps every
  // row with its views until the pages are drawn.
  const Written laterWhole = Write(600, false, true, true);
  EXPECT_TRUE(laterWhole.bytes == whole.bytes);
  ExpectSameWarnings(laterWhole, whole);
  EXPECT_TRUE(Write(200, true, false, true).bytes == Write(200, true, false).bytes);
  EXPECT_EQ(CountedRow::alive, 0);
  for (int rows : {0, 1, 5}) EXPECT_TRUE(Write(rows, false, false, true).bytes == Write(rows, false, true).bytes) << rows;
}

// Rows made later are seen for the spacing (the widest border) while they are
// measured, in the spacing of the rest of the table. A body row with a wider
// border (the first row, or a cell of row 13) has them measured again in
// the wider spacing, from the shared column layout as it was before (the
// second table shares the first one's), warning once.
TEST(PdfPagesAsLaidOut, RowsMadeLaterWithAWiderBorderGiveTheBytesOfRowsMadeWithTheDocument) {
  for (const char16_t* wider :
       {u"tr.kept td { border-bottom: solid black 2pt }", u"td.clip { border-left: solid black 3pt }"}) {
    const Written whole = Write(300, false, true, false, wider);
    // The wider border does widen the spacing.
    ASSERT_FALSE(whole.bytes == Write(300, false, true).bytes);
    ASSERT_FALSE(whole.warnings.empty());
    for (int laterTable : {0, 1}) {
      const Written later = Write(300, false, false, true, wider, laterTable);
      EXPECT_EQ(later.pages, whole.pages);
      EXPECT_TRUE(later.bytes == whole.bytes)
          << "table " << laterTable << ": " << later.bytes.size() << " against " << whole.bytes.size() << " bytes";
      ExpectSameWarnings(later, whole);
    }
  }
}

// Rows made later take the serial ids (and so the anchors) of the same rows
// made with the document, cells and texts included, and the nodes made
// after them too; a walk of the document goes through the same nodes.
TEST(PdfPagesAsLaidOut, RowsMadeLaterTakeTheSerialIdsOfRowsMadeWithTheDocument) {
  auto listed = LongDocument(60, false);
  auto later = LongDocument(60, false, true);
  auto tableOf = [](const DocumentNode& doc) {
    return static_cast<TableNode*>(doc.GetChildren()[1]->GetChildren()[0]);
  };
  const TableNode* listedTable = tableOf(*listed);
  const TableNode* laterTable = tableOf(*later);
  ASSERT_NE(laterTable->GetBodyRowSource(), nullptr);
  EXPECT_TRUE(laterTable->GetChildren().empty());
  EXPECT_EQ(laterTable->GetColumnCount(), listedTable->GetColumnCount());
  const TableRowSource& rows = *laterTable->GetBodyRowSource();
  ASSERT_EQ(rows.GetRowCount(), listedTable->GetChildren().size());
  const int listedBase = listedTable->GetSerialId();
  const int laterBase = laterTable->GetSerialId();
  for (size_t r : {size_t{0}, size_t{11}, size_t{23}, size_t{59}}) {
    const std::unique_ptr<INode> made = rows.MakeRow(r, laterTable->GetBody());
    const INode* expected = listedTable->GetChildren()[r];
    EXPECT_EQ(made->GetCssParent(), laterTable->GetBody());
    EXPECT_EQ(static_cast<BaseNode*>(made.get())->GetSerialId() - laterBase,
              static_cast<const BaseNode*>(expected)->GetSerialId() - listedBase)
        << r;
    ASSERT_EQ(made->GetChildren().size(), expected->GetChildren().size()) << r;
    for (size_t c = 0; c < expected->GetChildren().size(); ++c) {
      const INode* cell = expected->GetChildren()[c];
      EXPECT_EQ(made->GetChildren()[c]->GetText(), cell->GetText());
      EXPECT_EQ(static_cast<BaseNode*>(made->GetChildren()[c])->GetSerialId() - laterBase,
                static_cast<const BaseNode*>(cell)->GetSerialId() - listedBase)
          << r << " " << c;
    }
  }
  const auto footerId = [](const TableNode* table) {
    return static_cast<const BaseNode*>(table->GetFooter()->GetOwnChildren()[0])->GetSerialId() - table->GetSerialId();
  };
  EXPECT_EQ(footerId(laterTable), footerId(listedTable));
  // Any walk but those that count or look for marks makes each row in turn.
  struct Recorder : IDocVisitor {
    std::u16string seen;
    bool IncludePageParts() override { return true; }
    void VisitEmpty(const INode& node) override { seen += u"<" + node.GetTagName() + u"/>"; }
    bool VisitEnter(const INode& node) override {
      seen += u"<" + node.GetTagName() + u">";
      return true;
    }
    void VisitLeave(const INode& node) override { seen += u"</" + node.GetTagName() + u">"; }
    void VisitText(const INode& node) override { seen += node.GetText(); }
  };
  const auto walk = [](const DocumentNode& doc) {
    Recorder recorder;
    doc.Accept(recorder);
    return recorder.seen;
  };
  EXPECT_EQ(walk(*later), walk(*listed));
  EXPECT_NE(walk(*later).find(u"<tbody><tr><td><span>1</span></td><td><span>Invoice 0 with a much longer"),
            std::u16string::npos);
  // Counting for the progress takes the first row's count for each row.
  NodeCounter counter;
  later->Accept(counter);
  EXPECT_GT(counter.GetCount(), 60 * 10);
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
