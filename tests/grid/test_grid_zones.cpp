// Selection and copy zones without a screen: setting and extending the
// selection (also upward and by whole rows or columns), what it contains,
// its window rectangle, the fit of a paste destination, the copy zone's
// TAB/LF text, and the selection sum of the status bar.
#include <gtest/gtest.h>

#include "foundation/LocaleInfo.h"
#include "grid/PasteText.h"
#include "grid/ZonaSelezione.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"
#include "test_grid_support.h"

using namespace gridtest;

namespace {

// Six rows: a text, a number (0 decimals), an amount (2 decimals), a date.
std::unique_ptr<BDTabDati> Books() {
  return MakeTable({{1, 100, TipoDato::kText}, {2, 50, TipoDato::kNumber, 0}, {3, 80, TipoDato::kAmount, 2},
                    {4, 60, TipoDato::kDate}},
                   {{"Rent", "3", "1200.00", "20260105"},
                    {"Sales", "-1", "-35.50", "20260106"},
                    {"Fees", "", "", "20260107"},
                    {"Interest", "2", "4.25", ""},
                    {"Big", "", "1234567.89", ""},
                    {"Zero", "", "-4.25", ""}});
}

class ScopedSumSetting {
 public:
  explicit ScopedSumSetting(bool on) : m_previous(*GetProgramSettings()) {
    ImpostazioniProgramma changed(m_previous);
    changed.SumSelection = on;
    SetProgramSettings(changed);
  }
  ~ScopedSumSetting() { SetProgramSettings(m_previous); }

 private:
  ImpostazioniProgramma m_previous;
};

}  // namespace

TEST(GridSelection, SetExtendAndContain) {
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  ZonaSelezione& zone = grid.GetSelection();
  zone.Set(Posizione(3, 2), false, false);
  EXPECT_TRUE(zone.IsSingleCell());
  EXPECT_FALSE(zone.ComputeRect());  // only the cursor frame marks a single cell
  // Dragged upward and leftward: the cells between the corners are inside.
  zone.SetMovingEnd(Posizione(1, 0));
  EXPECT_EQ(zone.GetAnchor(), Posizione(3, 2));
  EXPECT_EQ(zone.GetStart(), Posizione(1, 0));
  EXPECT_EQ(zone.GetEnd(), Posizione(3, 2));
  EXPECT_TRUE(zone.Contains(Posizione(2, 1)));
  EXPECT_FALSE(zone.Contains(Posizione(4, 1)));
  EXPECT_TRUE(zone.Contains(Posizione(-1, 2)));   // column only
  EXPECT_FALSE(zone.Contains(Posizione(-1, 3)));
  EXPECT_TRUE(zone.Contains(Posizione(3, -1)));   // row only
  zone.SetMovingEnd(Posizione(-4, -2));  // negative corners become 0
  EXPECT_EQ(zone.GetStart(), Posizione(0, 0));

  // Whole rows and whole columns.
  zone.Set(Posizione(2, 1), true, false);
  EXPECT_EQ(zone.GetStart(), Posizione(2, 0));
  EXPECT_EQ(zone.GetEnd(), Posizione(2, 3));
  zone.SetMovingEnd(Posizione(4, 0));  // only the row follows
  EXPECT_EQ(zone.GetEnd(), Posizione(4, 3));
  zone.Set(Posizione(2, 1), false, true);
  EXPECT_EQ(zone.GetStart(), Posizione(0, 1));
  EXPECT_EQ(zone.GetEnd(), Posizione(5, 1));
  zone.Set(Posizione(2, 1), true, true);
  EXPECT_EQ(zone.GetEnd(), Posizione(5, 3));
}

TEST(GridSelection, ExtendCodesMoveTheEndAndKeepTheCursor) {
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  grid.MoveCursorTo(1, 1);
  ZonaSelezione& zone = grid.GetSelection();
  zone.Extend(4);  // Shift+Down
  zone.Extend(1);  // Shift+Right
  EXPECT_EQ(zone.GetEnd(), Posizione(2, 2));
  EXPECT_EQ(grid.GetCursor().row, 1);
  zone.Extend(3);
  zone.Extend(2);  // back to the cursor cell: nothing left to mark
  EXPECT_TRUE(zone.IsSingleCell());
  EXPECT_FALSE(zone.ComputeRect());
  zone.Extend(10);  // Ctrl+Shift+End
  EXPECT_EQ(zone.GetEnd(), Posizione(5, 3));
  zone.Extend(9);
  EXPECT_EQ(zone.GetStart(), Posizione(0, 0));
  EXPECT_EQ(zone.GetEnd(), Posizione(1, 1));
  zone.Extend(13);  // Shift+Space: whole rows
  EXPECT_TRUE(zone.IsWholeRows());
  EXPECT_EQ(zone.GetEnd(), Posizione(1, 3));
}

TEST(GridSelection, RectanglesReachHeadersAndRowNumbersOfWholeZones) {
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);  // data area from (40, 40)
  ZonaSelezione& zone = grid.GetSelection();
  zone.Set(Posizione(1, 1), false, false);
  zone.SetMovingEnd(Posizione(2, 2));
  ASSERT_TRUE(zone.ComputeRect());
  EXPECT_EQ(zone.GetRect(), OWL::TRect(140, 60, 270, 100));
  zone.Set(Posizione(0, 1), false, true);
  ASSERT_TRUE(zone.ComputeRect());
  EXPECT_EQ(zone.GetRect().top, grid.GetGridRect().top);  // the column header
  zone.Set(Posizione(2, 0), true, false);
  ASSERT_TRUE(zone.ComputeRect());
  EXPECT_EQ(zone.GetRect().left, 0);  // the row number
  EXPECT_EQ(zone.GetRect().top, 80);
  // A zone scrolled away has no rectangle.
  zone.Set(Posizione(0, 0), false, false);
  zone.SetMovingEnd(Posizione(1, 1));
  grid.SetFirstVisibleRow(3);
  EXPECT_FALSE(zone.ComputeRect());
}

TEST(GridSelection, PasteDestinationFitsTheSource) {
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  ZonaSelezione& zone = grid.GetSelection();
  struct Case {
    int rows, columns;  // the destination zone from (0, 0)
    int sourceRows, sourceColumns;
    bool fits;
    int endRow, endColumn;
  } cases[] = {
      {4, 1, 2, 1, true, 3, 0},   // twice the source
      {3, 1, 2, 1, false, 2, 0},  // not a multiple
      {1, 1, 3, 2, true, 2, 1},   // a single cell grows to the source
      {1, 1, 7, 1, false, 6, 0},  // beyond the last row
      {1, 3, 1, 2, false, 0, 2},  // 3 columns for 2
      {1, 1, 1, 5, false, 0, 4},  // beyond the last column
  };
  for (const Case& c : cases) {
    zone.Set(Posizione(0, 0), false, false);
    zone.SetMovingEnd(Posizione(c.rows - 1, c.columns - 1));
    EXPECT_EQ(zone.FitPasteArea(c.sourceRows, c.sourceColumns), c.fits) << c.rows << "x" << c.columns;
    EXPECT_EQ(zone.GetEnd(), Posizione(c.endRow, c.endColumn)) << c.rows << "x" << c.columns;
  }
}

TEST(GridCopyZone, PlainTextIsTabsAndLineFeeds) {
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  ZonaSelezione& selection = grid.GetSelection();
  ZonaCopia& copy = grid.GetCopyZone();
  CStringW text;
  selection.Set(Posizione(0, 0), false, false);
  copy.CopyFrom(selection);
  ASSERT_TRUE(copy.GetText(text, SorgenteCopy::kPlainText));
  EXPECT_EQ(text.ToStdUtf8(), "Rent");
  selection.SetMovingEnd(Posizione(2, 1));
  copy.CopyFrom(selection);
  ASSERT_TRUE(copy.GetPlainText(text));
  EXPECT_EQ(text.ToStdUtf8(), "Rent\t3\nSales\t-1\nFees\t\n");
  EXPECT_EQ(copy.GetRowCount(), 3);
  EXPECT_EQ(copy.GetColumnCount(), 2);
  ASSERT_TRUE(copy.GetCellText(1, 0, text));
  EXPECT_EQ(text.ToStdUtf8(), "Sales");
  EXPECT_FALSE(copy.GetText(text, 7));
  EXPECT_TRUE(text.IsEmpty());
  // The copy source is the grid's copy zone until the copy mode ends, which
  // repaints the place of the frame.
  SetCopySource(&copy);
  EXPECT_EQ(GetCopySource(), static_cast<SorgenteCopy*>(&copy));
  grid.invalidated.clear();
  grid.EndCopyMode();
  EXPECT_EQ(GetCopySource(), nullptr);
  ASSERT_EQ(grid.invalidated.size(), 1u);
  EXPECT_EQ(grid.invalidated[0], OWL::TRect(38, 38, 192, 102));
  // The application ends it too (a file closing).
  SetCopySource(&copy);
  EXPECT_TRUE(ClearCopyZone());
  EXPECT_EQ(GetCopySource(), nullptr);
}

// Copied text goes back into the same cells when pasted, here or through
// another program: cells holding a TAB, a line break or a leading quote are
// quoted, other quotes stay as they are.
TEST(GridCopyZone, CopiedTextPastesBackIntoTheSameCells) {
  const std::vector<std::vector<std::string>> cells = {
      {"Rent", "two\tparts", "1200.00"},
      {"line1\nline2", "\"Smith, J\"", "-35.50"},
      {"5\" disk", "", "4.25"},
      {"", "\"", ""},
  };
  auto table = MakeTable({{1, 100, TipoDato::kText}, {2, 100, TipoDato::kText}, {3, 80, TipoDato::kAmount, 2}},
                         cells);
  FakeGrid grid(table.get(), 400, 300);
  ZonaSelezione& selection = grid.GetSelection();
  ZonaCopia& copy = grid.GetCopyZone();
  selection.Set(Posizione(0, 0), false, false);
  selection.SetMovingEnd(Posizione(3, 2));
  copy.CopyFrom(selection);
  CStringW text;
  ASSERT_TRUE(copy.GetText(text, SorgenteCopy::kPlainText));
  std::vector<std::vector<std::string>> pasted(4, std::vector<std::string>(3));
  ParsePasteText(text, [&pasted](int row, int column, const CStringW& cell) {
    ASSERT_LT(row, 4);
    ASSERT_LT(column, 3);
    pasted[static_cast<size_t>(row)][static_cast<size_t>(column)] = cell.ToStdUtf8();
  });
  EXPECT_EQ(pasted, cells);
  const PasteBlock block = MeasurePasteText(text);
  EXPECT_EQ(block.rows, 4);
  EXPECT_EQ(block.columns, 3);

  // The HTML form has the same cells, one table row for each row.
  ASSERT_TRUE(copy.GetText(text, SorgenteCopy::kHtmlText));
  EXPECT_EQ(text.ToStdUtf8(),
            "<html><body><table>\n"
            "<tr><td>Rent</td><td>two\tparts</td><td>1200.00</td></tr>\n"
            "<tr><td>line1\nline2</td><td>\"Smith, J\"</td><td>-35.50</td></tr>\n"
            "<tr><td>5\" disk</td><td></td><td>4.25</td></tr>\n"
            "<tr><td></td><td>\"</td><td></td></tr>\n"
            "</table></body></html>\n");
}

TEST(GridSelectionSum, CountsAndSumsNumbersAndAmounts) {
  const ScopedLocaleInfo locale([] {
    LocaleInfo::Values values;
    values.decimal = u'.';
    values.thousands = u',';
    return values;
  }());
  const ScopedSumSetting on(true);
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  ZonaSelezione& zone = grid.GetSelection();
  struct Case {
    Posizione from, to;
    const char* status;
  } cases[] = {
      // Three amount cells, one empty: counted, not summed.
      {{0, 2}, {2, 2}, "Count=3  Sum=1,164.50"},
      // A number column (0 decimals) and an amount column (2 decimals).
      {{0, 1}, {1, 2}, "Count=4  Sum=1,166.50"},
      {{0, 1}, {3, 1}, "Count=4  Sum=4"},
      {{3, 2}, {5, 2}, "Count=3  Sum=1,234,567.89"},
      {{5, 2}, {5, 2}, "Count=1  Sum=-4.25"},
  };
  for (const Case& c : cases) {
    zone.Set(c.from, false, false);
    zone.SetMovingEnd(c.to);
    grid.UpdateSelectionSum();
    EXPECT_EQ(grid.status, c.status);
  }
  // A zero sum still shows its decimals.
  table->GetRows().GetAt(5)->SetField(3, W("-4.25"));
  zone.Set(Posizione(3, 2), false, false);
  zone.SetMovingEnd(Posizione(5, 2));
  table->GetRows().GetAt(4)->SetField(3, W(""));
  grid.UpdateSelectionSum();
  EXPECT_EQ(grid.status, "Count=3  Sum=0.00");
  // Text and date columns leave the status bar as it was.
  zone.Set(Posizione(0, 3), false, false);
  zone.SetMovingEnd(Posizione(2, 3));
  grid.UpdateSelectionSum();
  EXPECT_EQ(grid.status, "Count=3  Sum=0.00");
}

TEST(GridSelectionSum, SwitchedOffLeavesTheStatusBar) {
  const ScopedSumSetting off(false);
  auto table = Books();
  FakeGrid grid(table.get(), 400, 300);
  grid.status = "before";
  grid.GetSelection().Set(Posizione(0, 2), false, false);
  grid.GetSelection().Extend(4);
  EXPECT_EQ(grid.status, "before");
}
