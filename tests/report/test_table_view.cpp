// Table layout: column widths from cells and column styles, shared column
// layouts, cell alignment, rows placed in pieces, rows kept together, and the
// grid of collapsed borders. Text metrics are those of the recording device
// (10 pt: 5 pt per character, "i" and "l" 2.5 pt); a cell adds its default
// paddings, 3 pt across and 2 pt down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "report/CellView.h"
#include "report/CssBorderSide.h"
#include "report/LayoutWarning.h"
#include "report/RowView.h"
#include "report/SectionNode.h"
#include "report/TableColumnLayout.h"
#include "test_table_scene.h"

namespace {

using namespace Report;
using TableTest::AddTable;
using TableTest::PageScene;
using TableTest::PageText;

// Lays the document (one table) out: the measuring pass, then the real one.
class TableFixture : public ViewTest::ViewFixture {
 protected:
  TableView* Lay(FloatSize area, int flags = 0) {
    body = Body();
    LayBody(body, area, LayoutFlags::PageMeasuring);
    rest = LayBody(body, area, flags);
    return dynamic_cast<TableView*>(body->GetChildren().front());
  }
  BlockView* body = nullptr;
  IView* rest = nullptr;
};

TableNode* TwoColumnTable(DocumentNode& doc, const std::vector<std::pair<const char16_t*, const char16_t*>>& rows,
                          const char16_t* secondClass = nullptr) {
  auto* table = new TableNode();
  doc.AppendChild(table);
  for (const auto& [left, right] : rows) {
    TableRowNode* row = table->AddRow();
    row->AddCell(left);
    row->AddCell(right, secondClass);
  }
  return table;
}

const ViewTest::DrawnText* Drawn(const ViewTest::RecordingDevice& device, std::u16string_view text) {
  for (const ViewTest::DrawnText& drawn : device.texts) {
    if (drawn.text == text) return &drawn;
  }
  return nullptr;
}

TEST_F(TableFixture, ColumnsTakeTheWidestCellAndCellsAlign) {
  AddRules(u"td.num { text-align: right }");
  TwoColumnTable(doc, {{u"abc", u"de"}, {u"abcdef", u"x"}}, u"num");
  TableView* table = Lay(FloatSize(200, 400));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(rest, nullptr);
  // "abcdef" is 30 wide plus 3 of paddings; "de" 10 plus 3.
  EXPECT_FLOAT_EQ(table->GetColumnWidth(0), 33);
  EXPECT_FLOAT_EQ(table->GetColumnWidth(1), 13);
  EXPECT_FLOAT_EQ(table->GetSpacing(), 0);
  EXPECT_FLOAT_EQ(table->GetSize().width, 46);
  EXPECT_FLOAT_EQ(table->GetSize().height, 24);

  PaintAll();
  // Left aligned: the cell starts at the column, its text 1 pt in.
  ASSERT_NE(Drawn(device, u"abc"), nullptr);
  EXPECT_FLOAT_EQ(Drawn(device, u"abc")->rect.Left(), 1);
  EXPECT_FLOAT_EQ(Drawn(device, u"abc")->rect.Top(), 2);
  EXPECT_FLOAT_EQ(Drawn(device, u"abcdef")->rect.Top(), 14);
  // Right aligned: the cell ends at the column's right edge (33 + 13), so
  // "x" (cell 8 wide) starts at 38 and its text at 39.
  ASSERT_NE(Drawn(device, u"x"), nullptr);
  EXPECT_FLOAT_EQ(Drawn(device, u"x")->rect.Left(), 39);
  EXPECT_FLOAT_EQ(Drawn(device, u"de")->rect.Left(), 34);
}

TEST(TableCells, VerticalAlignmentInARowOfMixedSizes) {
  // A 10 pt cell beside a 20 pt one (no paddings): the row is 20 high and
  // the baselines (at 8 and 16) line up unless the small cell asks otherwise.
  struct Case {
    const char* name;
    const char16_t* align;
    float top;  // of the small cell's text
  };
  const Case cases[] = {{"baseline", u"baseline", 8}, {"top", u"top", 0}, {"middle", u"middle", 5},
                        {"bottom", u"bottom", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTest::LayoutScene scene;
    scene.AddRules(u"td { padding: 0 } td.big { font-size: 20pt }");
    scene.AddRules(std::u16string(u"td.small { vertical-align: ") + c.align + u" }");
    auto* node = new TableNode();
    scene.doc.AppendChild(node);
    TableRowNode* row = node->AddRow();
    row->AddCell(u"a", u"small");
    row->AddCell(u"B", u"big");
    BlockView* page = scene.Body();
    scene.LayBody(page, FloatSize(200, 200), LayoutFlags::PageMeasuring);
    scene.LayBody(page, FloatSize(200, 200));
    auto* table = dynamic_cast<TableView*>(page->GetChildren().front());
    ASSERT_NE(table, nullptr);
    EXPECT_FLOAT_EQ(table->GetSize().height, 20);
    scene.PaintAll();
    ASSERT_NE(Drawn(scene.device, u"a"), nullptr);
    EXPECT_FLOAT_EQ(Drawn(scene.device, u"a")->rect.Top(), c.top);
    EXPECT_FLOAT_EQ(Drawn(scene.device, u"B")->rect.Top(), 0);
  }
}

TEST_F(TableFixture, FixedPercentAndFlexibleColumns) {
  // 50 pt fixed, 25 % of the 200 pt table, and a flexible column that takes
  // what the table's width leaves.
  AddRules(u"table { width: 200pt } col.a { width: 50pt } col.b { width: 25% } "
           u"col.c { flexible-width: always }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  node->AddColumn(u"a");
  node->AddColumn(u"b");
  node->AddColumn(u"c");
  TableRowNode* row = node->AddRow();
  row->AddCell(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");  // wider than 50: cut to the fixed width
  row->AddCell(u"b");
  row->AddCell(u"cc");
  TableView* table = Lay(FloatSize(400, 400));
  ASSERT_NE(table, nullptr);
  EXPECT_FLOAT_EQ(table->GetColumnWidth(0), 50);
  EXPECT_FLOAT_EQ(table->GetColumnWidth(1), 50);
  EXPECT_FLOAT_EQ(table->GetColumnWidth(2), 100);
  EXPECT_FLOAT_EQ(table->GetSize().width, 200);
  EXPECT_FLOAT_EQ(table->GetScale(), 1.0f);
}

TEST_F(TableFixture, TableWiderThanItsMaxWidthIsScaledDown) {
  AddRules(u"table { max-width: 50pt }");
  TwoColumnTable(doc, {{u"aaaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbb"}});  // 88 + 88
  TableView* table = Lay(FloatSize(400, 400));
  ASSERT_NE(table, nullptr);
  // The columns ask for 176; the layout gives them 50 (capped by their
  // minimums, they stay at 88 each) and the table is drawn at 50 / 176.
  EXPECT_FLOAT_EQ(table->GetColumnWidth(0), 88);
  EXPECT_NEAR(table->GetScale(), 50.0f / 176.0f, 1e-5);
  EXPECT_NEAR(table->GetScaledSize().width, 50, 1e-3);
}

// The width of a one-line cell of the text: the text plus 3 pt of paddings.
float CellWidth(std::u16string_view text) { return ViewTest::RecordingDevice::TextWidth(text, 10) + 3; }

TEST(TableSpans, SpanningCellWidensItsColumnsByTheirWidths) {
  struct Case {
    const char* name;
    const char16_t* spanning;
    bool widens;
  };
  const Case cases[] = {
      // Its longest word fits the two columns: they keep their widths; the
      // span's preferred width is recorded, not used.
      {"words that fit", u"a word text that spans", false},
      // One word wider than both columns (233 pt): they grow 13 : 33.
      {"one long word", u"abcdefghjkmnopqrstuvwxyzabcdefghjkmnopqrstuvwx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTest::LayoutScene scene;
    auto* node = new TableNode();
    scene.doc.AppendChild(node);
    TableRowNode* first = node->AddRow();
    first->AddCell(u"aa");      // 13
    first->AddCell(u"bbbbbb");  // 33
    node->AddRow()->AddCell(c.spanning, nullptr, 2);
    BlockView* page = scene.Body();
    scene.LayBody(page, FloatSize(400, 400), LayoutFlags::PageMeasuring);
    scene.LayBody(page, FloatSize(400, 400));
    auto* table = dynamic_cast<TableView*>(page->GetChildren().front());
    ASSERT_NE(table, nullptr);
    const TableColumn* span = table->GetColumnLayout()->GetSpan(0, 2);
    ASSERT_NE(span, nullptr);
    EXPECT_FLOAT_EQ(span->preferred, CellWidth(c.spanning));
    const float c0 = table->GetColumnWidth(0);
    const float c1 = table->GetColumnWidth(1);
    if (!c.widens) {
      EXPECT_FLOAT_EQ(c0, 13);
      EXPECT_FLOAT_EQ(c1, 33);
    } else {
      EXPECT_FLOAT_EQ(span->minimum, CellWidth(c.spanning));
      EXPECT_NEAR(c0 + c1, CellWidth(c.spanning), 0.01);
      EXPECT_NEAR(c0 / c1, 13.0 / 33.0, 1e-3);
      EXPECT_GT(c0, 13);
    }
  }
}

TEST(TableLayoutSym, TablesOfOneLayoutSymShareTheirColumnWidths) {
  PageScene scene;
  scene.AddRules(u"table.card { layout-sym: card }");
  TableNode* narrow = TwoColumnTable(scene.doc, {{u"a", u"b"}});
  narrow->AddClass(u"card");
  TableNode* wide = TwoColumnTable(scene.doc, {{u"a much longer text", u"bb"}});
  wide->AddClass(u"card");
  TableNode* alone = TwoColumnTable(scene.doc, {{u"c", u"d"}});
  ASSERT_TRUE(scene.Paginate(FloatSize(400, 600)));
  const std::vector<TableView*> tables = scene.TablesOn(1);
  ASSERT_EQ(tables.size(), 3u);
  // The first table measured only "a", yet shows the width the second needs.
  EXPECT_FLOAT_EQ(tables[0]->GetColumnWidth(0), CellWidth(u"a much longer text"));
  EXPECT_FLOAT_EQ(tables[1]->GetColumnWidth(0), CellWidth(u"a much longer text"));
  EXPECT_FLOAT_EQ(tables[0]->GetColumnWidth(1), 13);
  // A table without "layout-sym" keeps its own layout.
  EXPECT_FLOAT_EQ(tables[2]->GetColumnWidth(0), 8);
  (void)alone;
}

TEST_F(TableFixture, HiddenColumnTakesNoRoomAndItsCellsAreNotDrawn) {
  AddRules(u"col.hide { display: none }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  node->AddColumn(u"hide");
  node->AddColumn();
  TableRowNode* row = node->AddRow();
  row->AddCell(u"1");
  row->AddCell(u"visible");
  TableView* table = Lay(FloatSize(200, 200));
  ASSERT_NE(table, nullptr);
  EXPECT_FLOAT_EQ(table->GetColumnWidth(0), 0);
  EXPECT_FALSE(table->IsColumnVisible(0));
  PaintAll();
  EXPECT_EQ(Drawn(device, u"1"), nullptr);
  ASSERT_NE(Drawn(device, u"visible"), nullptr);
  EXPECT_FLOAT_EQ(Drawn(device, u"visible")->rect.Left(), 1);
}

TEST_F(TableFixture, WithoutAHeightLimitEveryRowGoesOnOnePiece) {
  TableNode* node = AddTable(doc, 10, true);
  BlockView* page = Body();
  auto* table = new TableView(node, &context, page);
  page->AppendChild(table);
  int result = 0;
  std::unique_ptr<IView> piece(table->Layout(device, FloatSize(200, 30), result, LayoutFlags::UnlimitedHeight));
  EXPECT_EQ(piece, nullptr);
  EXPECT_EQ(table->GetBodyRows().size(), 10u);
  EXPECT_FLOAT_EQ(table->GetSize().height, 132);
}

TEST_F(TableFixture, CancelledLayoutAnswersNoContinuation) {
  TableNode* node = AddTable(doc, 30, false);
  BlockView* page = Body();
  auto* table = new TableView(node, &context, page);
  page->AppendChild(table);
  context.Cancel();
  int result = 0;
  EXPECT_EQ(table->Layout(device, FloatSize(200, 50), result, 0), nullptr);
  EXPECT_TRUE(table->GetBodyRows().empty());
}

// --- Pieces ---

TEST(TablePieces, HeaderRowsRepeatOnEveryPiece) {
  PageScene scene;
  scene.AddRules(u"thead:following-view td { font-weight: bold }");
  AddTable(scene.doc, 20, true);
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 100)));
  // 100 pt hold the 12 pt header and 7 rows of 12 pt.
  ASSERT_EQ(scene.view->GetPageCount(), 3);
  const std::vector<std::vector<std::u16string>> expected = {
      {u"Hdr", u"h2", u"r1", u"x", u"r2", u"x", u"r3", u"x", u"r4", u"x", u"r5", u"x", u"r6", u"x", u"r7", u"x"},
      {u"Hdr", u"h2", u"r8", u"x", u"r9", u"x", u"r10", u"x", u"r11", u"x", u"r12", u"x", u"r13", u"x", u"r14", u"x"},
      {u"Hdr", u"h2", u"r15", u"x", u"r16", u"x", u"r17", u"x", u"r18", u"x", u"r19", u"x", u"r20", u"x"},
  };
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(scene.TextsOf(page), expected[static_cast<size_t>(page - 1)]);
    // The header on top, the body rows below it, 12 pt apart.
    const ViewTest::DrawnText* header = Drawn(scene.device, u"Hdr");
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->rect.Top(), 2);
    // Only the continuations' header matches ":following-view".
    EXPECT_EQ(header->bold, page > 1);
    const std::u16string firstRow = u"r" + TableTest::Num(1 + 7 * (page - 1));
    ASSERT_NE(Drawn(scene.device, firstRow), nullptr);
    EXPECT_FLOAT_EQ(Drawn(scene.device, firstRow)->rect.Top(), 14);
  }
}

TEST(TablePieces, ShortTableTallerThanThePageBreaksWhereThePageEnds) {
  // Three rows of 12 pt on pages of 30 pt: formerly all three were placed
  // (at least four rows before a break) and the third ran off the page.
  PageScene scene;
  AddTable(scene.doc, 3, false);
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 30)));
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  EXPECT_EQ(scene.TextsOf(1), (std::vector<std::u16string>{u"r1", u"x", u"r2", u"x"}));
  EXPECT_EQ(scene.TextsOf(2), (std::vector<std::u16string>{u"r3", u"x"}));
}

TEST(TablePieces, TableBelowOtherContentKeepsFourRowsAndMovesWhole) {
  // Below 20 pt of other content, three rows would fit as 0 + ... : fewer
  // than four rows would stay, so the table moves to the next page, where it
  // stands at the top and breaks where the page ends.
  PageScene scene;
  scene.AddRules(u".gap { height: 20pt }");
  scene.doc.AddSection(u"gap");
  AddTable(scene.doc, 3, false);
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 30)));
  ASSERT_EQ(scene.view->GetPageCount(), 3);
  EXPECT_TRUE(scene.TextsOf(1).empty());
  EXPECT_EQ(scene.TextsOf(2), (std::vector<std::u16string>{u"r1", u"x", u"r2", u"x"}));
  EXPECT_EQ(scene.TextsOf(3), (std::vector<std::u16string>{u"r3", u"x"}));
}

TEST(TablePieces, PageBreakInsideNeverKeepsATableWhole) {
  struct Case {
    const char* name;
    const char16_t* tableClass;
    float gap;
    int rows;
    std::vector<int> rowsPerPage;  // body rows drawn on each page
  };
  const Case cases[] = {
      // 40 + 5 x 12 fit on a 100 pt page: five rows stay, one moves on.
      {"breakable", u"plain", 40, 6, {5, 1}},
      // Kept whole: the six rows move together to the next page.
      {"never, fits on a page", u"whole", 40, 6, {0, 6}},
      // Kept whole but taller than any page: broken where the page ends
      // (formerly it ran off the page and its last rows were lost).
      {"never, taller than a page", u"whole", 40, 10, {0, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageScene scene;
    scene.AddRules(u".gap { height: 40pt } table.whole { page-break-inside: never }");
    scene.doc.AddSection(u"gap");
    AddTable(scene.doc, c.rows, false, c.tableClass);
    ASSERT_TRUE(scene.Paginate(FloatSize(100, 100)));
    ASSERT_EQ(scene.view->GetPageCount(), static_cast<int>(c.rowsPerPage.size()));
    for (int page = 1; page <= scene.view->GetPageCount(); ++page) {
      EXPECT_EQ(scene.TextsOf(page).size(), 2u * static_cast<size_t>(c.rowsPerPage[static_cast<size_t>(page - 1)]))
          << "page " << page;
    }
  }
}

TEST(TablePieces, RowWithPageBreakAfterNeverMovesWithTheNextRow) {
  PageScene scene;
  scene.AddRules(u"tr.keep { page-break-after: never } tr.glued { page-break-before: never }");
  auto* table = new TableNode();
  scene.doc.AppendChild(table);
  for (int i = 1; i <= 12; ++i) {
    // Rows 7 and 8 stay together; so do 5 and 6 (row 6 refuses a break before it).
    const char16_t* classes = i == 7 ? u"keep" : (i == 6 ? u"glued" : nullptr);
    TableRowNode* row = table->AddRow(classes);
    row->AddCell(u"r" + TableTest::Num(i));
  }
  // 96 pt: eight rows of 12 fit; rows 8 and 9 are not linked: no cut.
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 96)));
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  std::vector<std::u16string> first = scene.TextsOf(1);
  EXPECT_EQ(first.size(), 8u);

  // 90 pt: seven rows fit, but row 7 belongs with row 8, so it moves too.
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 90)));
  first = scene.TextsOf(1);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first.back(), u"r6");
  EXPECT_EQ(scene.TextsOf(2).front(), u"r7");

  // 70 pt: five rows fit, but row 6 refuses a break before it: 5 and 6 move.
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 70)));
  first = scene.TextsOf(1);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first.back(), u"r4");
  EXPECT_EQ(scene.TextsOf(2).front(), u"r5");
}

TEST(TablePieces, RowWithPageBreakBeforeAlwaysStartsANewPiece) {
  PageScene scene;
  scene.AddRules(u"tr.brk { page-break-before: always }");
  auto* table = new TableNode();
  scene.doc.AppendChild(table);
  for (int i = 1; i <= 4; ++i) table->AddRow(i == 3 ? u"brk" : nullptr)->AddCell(u"r" + TableTest::Num(i));
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 400)));
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  EXPECT_EQ(scene.TextsOf(1), (std::vector<std::u16string>{u"r1", u"r2"}));
  EXPECT_EQ(scene.TextsOf(2), (std::vector<std::u16string>{u"r3", u"r4"}));
}

// Every row is drawn exactly once, and inside its page, whatever the page
// height: a loop over page heights with header rows, content above the table
// and a second table after it.
TEST(TablePieces, NoRowIsLostAtAnyPageSize) {
  for (int height = 30; height <= 260; height += 7) {
    SCOPED_TRACE("page height " + std::to_string(height));
    PageScene scene;
    scene.AddRules(u".gap { height: 17pt }");
    scene.doc.AddSection(u"gap");
    AddTable(scene.doc, 23, true);
    auto* second = new TableNode();
    scene.doc.AppendChild(second);
    for (int i = 1; i <= 3; ++i) second->AddRow()->AddCell(u"s" + TableTest::Num(i));
    ASSERT_TRUE(scene.Paginate(FloatSize(120, static_cast<float>(height))));
    std::map<std::u16string, int> seen;
    for (const PageText& text : scene.DrawAll()) {
      ++seen[text.text];
      EXPECT_LE(text.rect.Bottom(), static_cast<float>(height) + 1e-3f)
          << "off the page: " << ViewTest::Narrow(text.text) << " on page " << text.page;
    }
    for (int i = 1; i <= 23; ++i) EXPECT_EQ(seen[u"r" + TableTest::Num(i)], 1) << "row " << i;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(seen[u"s" + TableTest::Num(i)], 1) << "second table row " << i;
    EXPECT_EQ(seen[u"x"], 23);
    EXPECT_GE(seen[u"Hdr"], 1);
  }
}

// --- Compact cells ---

// Everything a page shows, as text: the texts with place and font, the lines.
std::u16string Painted(const ViewTest::RecordingDevice& device) {
  std::string out;
  for (const ViewTest::DrawnText& t : device.texts) {
    out += std::string(t.text.begin(), t.text.end()) + " " + std::to_string(t.rect.Left()) + "," +
           std::to_string(t.rect.Top()) + "," + std::to_string(t.rect.Right()) + "," +
           std::to_string(t.rect.Bottom()) + (t.bold ? " bold" : "") + "\n";
  }
  for (const ViewTest::DrawnLine& l : device.lines) {
    out += "line " + std::to_string(l.from.x) + "," + std::to_string(l.from.y) + " " + std::to_string(l.to.x) +
           "," + std::to_string(l.to.y) + "\n";
  }
  return std::u16string(out.begin(), out.end());
}

// A cell holding one text laid out whole waits in the compact form (its text
// view kept as place, size and style); any other cell keeps its views. Both
// forms lay out and paint the same.
TEST_F(TableFixture, CellsOfOneWholeTextAreCompactAndPaintAsWholeOnes) {
  AddRules(
      u"td { border: solid black 0.5pt } td.r { text-align: right } td.m { vertical-align: middle } "
      u"td.cut { overflow: hidden; width: 12pt } span.b { font-weight: bold }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  TableRowNode* first = node->AddRow();
  first->AddCell(u"plain");
  first->AddCell(u"right", u"r");
  first->AddCell(u"mid", u"m");
  // One text of its own class: compact, its style found again from its classes.
  first->AddCell()->AddText(u"bold", u"b");
  TableRowNode* second = node->AddRow();
  TableCellNode* runs = second->AddCell();
  runs->AddText(u"two ");
  runs->AddText(u"runs", u"b");
  second->AddCell(u"a long text that wraps over several lines of the cell");
  second->AddCell(u"cut text", u"cut");
  second->AddCell(u"x");
  TableView* table = Lay(FloatSize(170, 400));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetBodyRows().size(), 2u);

  std::vector<CellView*> cells;
  for (IView* row : table->GetBodyRows()) {
    for (IView* cell : row->GetChildren()) cells.push_back(dynamic_cast<CellView*>(cell));
  }
  ASSERT_EQ(cells.size(), 8u);
  const bool compact[] = {true, true, true, true, false, false, false, true};
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(cells[i], nullptr);
    EXPECT_EQ(cells[i]->IsCompact(), compact[i]);
  }
  // The cells made with their text keep it themselves while compact; a cell
  // whose view goes on showing its text has the node for good.
  const bool keeps[] = {true, true, true, false, false, false, false, true};
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<TableCellNode*>(cells[i]->GetNode())->KeepsTextItself(), keeps[i]);
  }
  // The wrapped text and the runs keep their pieces.
  EXPECT_GT(cells[5]->GetChildren().size(), 1u);
  EXPECT_EQ(cells[5]->GetChildren().front()->GetNode(), cells[5]->GetNode()->GetChildren().front());
  EXPECT_EQ(cells[4]->GetChildren().size(), 2u);

  PaintAll();
  const std::u16string compactPaint = Painted(device);
  EXPECT_NE(compactPaint.find(u"plain "), std::u16string::npos);
  EXPECT_NE(compactPaint.find(u"right "), std::u16string::npos);
  EXPECT_NE(compactPaint.find(u" bold\n"), std::u16string::npos);
  // Painting leaves them compact.
  EXPECT_TRUE(cells[0]->IsCompact());

  // Asking for the children expands: the text view as the flow left it.
  const ViewList& children = cells[1]->GetChildren();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_FALSE(cells[1]->IsCompact());
  EXPECT_EQ(children.front()->GetNode(), node->GetBody()->GetChildren().front()->GetChildren()[1]->GetChildren().front());
  EXPECT_FLOAT_EQ(children.front()->GetSize().width, 22.5f);  // four characters of 5 pt, "i" 2.5
  for (CellView* cell : cells) cell->Expand();
  PaintAll();
  EXPECT_EQ(Painted(device), compactPaint);

  // Compact again, and laid out again from the compact form: the same page.
  for (CellView* cell : cells) cell->Compact();
  EXPECT_TRUE(cells[1]->IsCompact());
  LayBody(body, FloatSize(170, 400));
  table = dynamic_cast<TableView*>(body->GetChildren().front());
  ASSERT_NE(table, nullptr);
  PaintAll();
  EXPECT_EQ(Painted(device), compactPaint);
}

// A compact cell keeps only its text's size: a text the flow placed away
// from the top left of the content (right-aligned in a cell laid out at a
// fixed column's width) keeps its view, and both paint where they belong.
TEST_F(TableFixture, TextAwayFromTheTopLeftKeepsItsView) {
  AddRules(u"col.wide { width: 60pt } td.r { text-align: right }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  node->AddColumn(u"wide");
  node->AddColumn();
  TableRowNode* row = node->AddRow();
  row->AddCell(u"12.50", u"r");
  row->AddCell(u"plain");
  TableView* table = Lay(FloatSize(170, 400));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetBodyRows().size(), 1u);
  const ViewList& cells = table->GetBodyRows().front()->GetChildren();
  ASSERT_EQ(cells.size(), 2u);
  auto* amount = dynamic_cast<CellView*>(cells[0]);
  auto* plain = dynamic_cast<CellView*>(cells[1]);
  ASSERT_NE(amount, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(amount->IsCompact());
  EXPECT_TRUE(plain->IsCompact());
  PaintAll();
  const ViewTest::DrawnText* drawn = Drawn(device, u"12.50");
  ASSERT_NE(drawn, nullptr);
  // Five characters of 5 pt end 2 pt (the right padding) before the 60 pt column ends.
  EXPECT_FLOAT_EQ(drawn->rect.Right() - drawn->rect.Left(), 25);
  const ViewTest::DrawnText* second = Drawn(device, u"plain");
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->rect.Left() - drawn->rect.Right(), 2 + 1, 1e-3);
}

// A compact cell answers the baselines its expanded form answers (through a
// text view of its own): texts with paddings, borders and margins in points,
// in em and in percent, larger fonts, and cells with paddings of their own.
TEST_F(TableFixture, CompactCellsAnswerTheBaselinesOfTheirExpandedForm) {
  AddRules(
      u"td.p span { padding-top: 3pt; padding-bottom: 2pt } "
      u"td.b span { border-top: solid black 1.5pt; margin-bottom: 1pt; margin-top: 0.5pt } "
      u"td.e span { padding-top: 0.4em } td.pc span { padding-top: 10%; padding-bottom: 5% } "
      u"td.big { font-size: 19pt } td.t { padding-top: 4pt; padding-bottom: 1pt } "
      u"td.s { font-size: 3pt } td.s span { padding-top: 6pt; padding-bottom: 7pt }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  const char16_t* classes[] = {nullptr, u"p", u"b", u"e", u"pc", u"big", u"t", u"s"};
  for (int r = 0; r < 2; ++r) {
    TableRowNode* row = node->AddRow();
    for (const char16_t* cls : classes) row->AddCell(r == 0 ? u"text" : u"longer", cls);
  }
  TableView* table = Lay(FloatSize(400, 400));
  ASSERT_NE(table, nullptr);
  int compact = 0;
  for (IView* row : table->GetBodyRows()) {
    for (IView* view : row->GetChildren()) {
      auto* cell = dynamic_cast<CellView*>(view);
      ASSERT_NE(cell, nullptr);
      SCOPED_TRACE(cell->GetNode()->GetClasses().empty() ? std::string("plain")
                                                         : ViewTest::Narrow(*cell->GetNode()->GetClasses().front()));
      if (!cell->IsCompact()) continue;
      ++compact;
      const float first = cell->GetBaseline(device);
      const float last = cell->GetLastBaseline(device);
      cell->Expand();
      EXPECT_EQ(first, cell->GetBaseline(device));
      EXPECT_EQ(last, cell->GetLastBaseline(device));
      EXPECT_EQ(first, last);
    }
  }
  EXPECT_EQ(compact, 16);
}

// --- Grid ---

std::vector<TableView::GridSegment> VerticalAt(const TableView& table, float x) {
  std::vector<TableView::GridSegment> found;
  for (const TableView::GridSegment& segment : table.GetGridSegments()) {
    if (segment.from.x == segment.to.x && std::abs(segment.from.x - x) < 1e-4f) found.push_back(segment);
  }
  return found;
}

std::vector<TableView::GridSegment> HorizontalAt(const TableView& table, float y) {
  std::vector<TableView::GridSegment> found;
  for (const TableView::GridSegment& segment : table.GetGridSegments()) {
    if (segment.from.y == segment.to.y && std::abs(segment.from.y - y) < 1e-4f) found.push_back(segment);
  }
  return found;
}

TEST_F(TableFixture, NeighbouringCellsShareTheStrongerLine) {
  struct Case {
    const char* name;
    const char16_t* rules;
    float width;  // of the line between the cells; 0 for none
  };
  const Case cases[] = {
      {"1pt solid beats 0.5pt solid",
       u"td.a { border-right-style: solid; border-right-width: 1pt; border-right-color: black } "
       u"td.b { border-left-style: solid; border-left-width: 0.5pt; border-left-color: black }",
       1.0f},
      {"hidden on the right cell removes the line",
       u"td.a { border-right-style: solid; border-right-width: 1pt; border-right-color: black } "
       u"td.b { border-left-style: hidden; border-left-width: 0.5pt }",
       0},
      {"hidden on the left cell removes the line",
       u"td.a { border-right-style: hidden } "
       u"td.b { border-left-style: solid; border-left-width: 0.5pt; border-left-color: black }",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTest::LayoutScene scene;
    scene.AddRules(c.rules);
    auto* node = new TableNode();
    scene.doc.AppendChild(node);
    TableRowNode* row = node->AddRow();
    row->AddCell(u"aa", u"a");
    row->AddCell(u"bb", u"b");
    BlockView* page = scene.Body();
    scene.LayBody(page, FloatSize(200, 200), LayoutFlags::PageMeasuring);
    scene.LayBody(page, FloatSize(200, 200));
    auto* table = dynamic_cast<TableView*>(page->GetChildren().front());
    ASSERT_NE(table, nullptr);
    const std::vector<TableView::GridSegment> between = VerticalAt(*table, table->GetGridX(1));
    if (c.width == 0) {
      EXPECT_TRUE(between.empty());
    } else {
      ASSERT_EQ(between.size(), 1u);
      EXPECT_FLOAT_EQ(between[0].side.GetWidth(), c.width);
      EXPECT_FLOAT_EQ(table->GetSpacing(), c.width);
      // Drawn centred on the grid line.
      scene.PaintAll();
      const float x = table->GetGridX(1);
      const bool drawn = std::any_of(scene.device.lines.begin(), scene.device.lines.end(),
                                     [&](const ViewTest::DrawnLine& line) {
                                       return line.from.x == line.to.x && std::abs(line.from.x - x) < 1e-4f &&
                                              line.width == c.width;
                                     });
      EXPECT_TRUE(drawn);
    }
  }
}

// The grid is made for painting from the piece's page layout; the page's
// measuring pass, never painted, leaves the table without one.
TEST_F(TableFixture, GridFollowsThePageLayoutNotTheMeasuringPass) {
  AddRules(u"td { border: solid black 1pt }");
  TwoColumnTable(doc, {{u"aa", u"bb"}, {u"cc", u"dd"}});
  body = Body();
  LayBody(body, FloatSize(200, 200), LayoutFlags::PageMeasuring);
  auto* table = dynamic_cast<TableView*>(body->GetChildren().front());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->GetGridSegments().empty());
  PaintAll();
  EXPECT_TRUE(device.lines.empty());

  LayBody(body, FloatSize(200, 200));
  table = dynamic_cast<TableView*>(body->GetChildren().front());
  ASSERT_NE(table, nullptr);
  // Two rows of two cells: three lines across, each in two segments, and
  // three down, each in two segments.
  const std::vector<TableView::GridSegment> grid = table->GetGridSegments();
  EXPECT_EQ(grid.size(), 12u);
  PaintAll();
  ASSERT_EQ(device.lines.size(), grid.size());
  for (const ViewTest::DrawnLine& line : device.lines) EXPECT_FLOAT_EQ(line.width, 1.0f);
  // Painting again draws the same lines.
  PaintAll();
  EXPECT_EQ(device.lines.size(), grid.size());
}

TEST_F(TableFixture, CellBorderRightAlsoDrawsItsLeftLine) {
  AddRules(u"td.a { border-right-style: solid; border-right-width: 1pt; border-right-color: black }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  TableRowNode* row = node->AddRow();
  row->AddCell(u"aa", u"a");
  row->AddCell(u"bb");
  TableView* table = Lay(FloatSize(200, 200));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(VerticalAt(*table, table->GetGridX(0)).size(), 1u);
  EXPECT_EQ(VerticalAt(*table, table->GetGridX(1)).size(), 1u);
  EXPECT_TRUE(VerticalAt(*table, table->GetGridX(2)).empty());
  EXPECT_TRUE(HorizontalAt(*table, table->GetSpacing() / 2).empty());
}

TEST_F(TableFixture, RowTopJoinsItsCellsAndTableBorderFramesTheOutside) {
  AddRules(
      u"tr.top { border-top-style: solid; border-top-width: 0.5pt; border-top-color: black } "
      u"table { border-left-style: double; border-left-width: 1pt; border-left-color: black; "
      u"border-bottom-style: double; border-bottom-width: 1pt; border-bottom-color: black }");
  auto* node = new TableNode();
  doc.AppendChild(node);
  for (int i = 0; i < 3; ++i) {
    TableRowNode* row = node->AddRow(i == 1 ? u"top" : nullptr);
    row->AddCell(u"a");
    row->AddCell(u"b");
  }
  TableView* table = Lay(FloatSize(200, 200));
  ASSERT_NE(table, nullptr);
  const float s = table->GetSpacing();
  EXPECT_FLOAT_EQ(s, 3.0f);  // a double 1pt border is 3 pt thick
  const float rowHeight = 12 + s;
  // The line above the second row runs under both of its cells.
  const std::vector<TableView::GridSegment> above = HorizontalAt(*table, s / 2 + rowHeight);
  ASSERT_EQ(above.size(), 2u);
  for (const TableView::GridSegment& segment : above) EXPECT_FLOAT_EQ(segment.side.GetWidth(), 0.5f);
  // The table's left side frames every row on the outer left line only.
  EXPECT_EQ(VerticalAt(*table, table->GetGridX(0)).size(), 3u);
  EXPECT_TRUE(VerticalAt(*table, table->GetGridX(1)).empty());
  // Its bottom closes the last line, column by column.
  EXPECT_EQ(HorizontalAt(*table, s / 2 + 3 * rowHeight).size(), 2u);
  // Stronger sides come last, so they cover the weaker at crossings.
  const std::vector<TableView::GridSegment>& grid = table->GetGridSegments();
  EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end(), [](const auto& a, const auto& b) {
    return a.side.GetPriority() < b.side.GetPriority();
  }));
}

TEST(TableGrid, EveryPieceIsFramedOnItsOwn) {
  PageScene scene;
  scene.AddRules(
      u"table { border-top-style: solid; border-top-width: 1pt; border-top-color: black; "
      u"border-bottom-style: solid; border-bottom-width: 1pt; border-bottom-color: black }");
  AddTable(scene.doc, 10, false);
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 60)));
  ASSERT_GE(scene.view->GetPageCount(), 2);
  for (int page = 1; page <= scene.view->GetPageCount(); ++page) {
    SCOPED_TRACE(page);
    const std::vector<TableView*> tables = scene.TablesOn(page);
    ASSERT_EQ(tables.size(), 1u);
    const TableView& piece = *tables[0];
    const float s = piece.GetSpacing();
    const float bottom = s / 2 + static_cast<float>(piece.GetBodyRows().size()) * (12 + s);
    EXPECT_EQ(HorizontalAt(piece, s / 2).size(), 2u) << "top line";
    EXPECT_EQ(HorizontalAt(piece, bottom).size(), 2u) << "bottom line";
  }
}

}  // namespace

// An export whose output throws while a table makes its views (an error of
// the PDF output, memory) left the row being made and its cells behind.
namespace {

int g_liveRowsAndCells = 0;

class CountedRow : public RowView {
 public:
  CountedRow(INode* node, DocViewContext* context, IView* parent) : RowView(node, context, parent) {
    ++g_liveRowsAndCells;
  }
  ~CountedRow() override { --g_liveRowsAndCells; }
};

class CountedCell : public CellView {
 public:
  CountedCell(INode* node, DocViewContext* context, IView* parent) : CellView(node, context, parent) {
    ++g_liveRowsAndCells;
  }
  ~CountedCell() override { --g_liveRowsAndCells; }
};

// Makes counted rows and cells; the cell numbered `throwAt` (from 1) throws.
class ThrowingContext : public DocViewContext {
 public:
  ThrowingContext(ICssStyleSheet* sheet, int throwAt) : DocViewContext(sheet), m_throwAt(throwAt) {}
  IView* CreateView(INode* node, IView* parent) override {
    if (node != nullptr && node->GetTagName() == u"tr") return new CountedRow(node, this, parent);
    if (node != nullptr && node->GetTagName() == u"td") {
      if (++m_cells == m_throwAt) throw std::runtime_error("output failed");
      return new CountedCell(node, this, parent);
    }
    return DocViewContext::CreateView(node, parent);
  }

 private:
  int m_throwAt;
  int m_cells = 0;
};

}  // namespace

TEST(TableViews, LayoutThatThrowsLeavesNoRowOrCellBehind) {
  // Header row cells 1-2, body rows 3-4, 5-6, 7-8: a throw in the header,
  // at a row's first cell, at its last, and in the last row.
  for (const int throwAt : {1, 3, 4, 6, 8}) {
    SCOPED_TRACE(throwAt);
    {
      CssStyleSheet sheet;
      ThrowingContext context(&sheet, throwAt);
      ViewTest::RecordingDevice device;
      DocumentNode doc;
      auto* table = new TableNode();
      doc.AppendChild(table);
      TableRowNode* header = table->AddHeaderRow();
      header->AddCell(u"Account");
      header->AddCell(u"Amount");
      for (const char16_t* amount : {u"10.00", u"20.00", u"30.00"}) {
        TableRowNode* row = table->AddRow();
        row->AddCell(u"1000");
        row->AddCell(amount);
      }
      VirtualNodeView root(u"body", &context, nullptr);
      auto* body = new PageBody(&doc, &context, &root);
      root.AppendChild(body);
      int result = 0;
      EXPECT_THROW(body->Layout(device, FloatSize(200, 400), result, LayoutFlags::PageMeasuring),
                   std::runtime_error);
    }
    EXPECT_EQ(g_liveRowsAndCells, 0);
    g_liveRowsAndCells = 0;
  }
}
