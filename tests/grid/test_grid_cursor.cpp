// The grid cursor without a screen: the move of every key code, block jumps
// over runs of filled cells, the edit context's answers on protected and
// plain cells, the row counter of the status bar.
#include <gtest/gtest.h>

#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "test_grid_support.h"

using namespace gridtest;

namespace {

// Five rows of three text columns; column 1 has a run 0..1, a gap, and row 4.
std::unique_ptr<BDTabDati> Sample() {
  return MakeTable({{1, 100, 0}, {2, 50, 0}, {3, 80, 0}}, {{"a", "x", ""},  //
                                                           {"b", "", "y"},
                                                           {"", "", ""},
                                                           {"", "z", ""},
                                                           {"e", "", "w"}});
}

}  // namespace

TEST(GridCursor, MovesByKeyCode) {
  auto table = Sample();
  FakeGrid grid(table.get(), 316, 216);
  ContextCursore& cursor = grid.GetCursor();
  struct Case {
    int fromRow, fromColumn, code, row, column;
  } cases[] = {
      {0, 0, Cursore::kRight, 0, 1},     {0, 2, Cursore::kRight, 0, 2},  // not past the last column
      {0, 1, Cursore::kLeft, 0, 0},      {0, 0, Cursore::kLeft, 0, 0},   //
      {2, 1, Cursore::kUp, 1, 1},        {0, 1, Cursore::kUp, 0, 1},     //
      {2, 1, Cursore::kDown, 3, 1},      {4, 1, Cursore::kDown, 4, 1},   //
      {3, 1, Cursore::kHome, 3, 0},      {3, 0, Cursore::kEnd, 3, 2},    //
      {3, 2, Cursore::kFirstCell, 0, 0}, {1, 1, Cursore::kLastCell, 4, 2},
      {1, 0, Cursore::kPreviousCell, 0, 2},  // the last column of the row before
      {2, 1, 13, 2, 1},                  {2, 1, 99, 2, 1},                // codes that do not move
  };
  for (const Case& c : cases) {
    grid.PlaceCursor(c.fromRow, c.fromColumn);
    cursor.Move(c.code);
    EXPECT_EQ(cursor.row, c.row) << "code " << c.code << " from " << c.fromRow << "," << c.fromColumn;
    EXPECT_EQ(cursor.column, c.column) << "code " << c.code << " from " << c.fromRow << "," << c.fromColumn;
  }
  // A move collapses the selection onto the new cell.
  grid.PlaceCursor(0, 0);
  cursor.Move(Cursore::kDown);
  EXPECT_EQ(grid.GetSelection().GetStart(), Posizione(1, 0));
  EXPECT_TRUE(grid.GetSelection().IsSingleCell());
}

TEST(GridCursor, BlockJumpsFollowRunsOrFindTheNextFilledCell) {
  auto table = Sample();
  FakeGrid grid(table.get(), 316, 216);
  const ContextCursore& cursor = grid.GetCursor();
  struct Case {
    int row, column, code, expectRow, expectColumn;
  } cases[] = {
      {0, 0, Cursore::kBlockDown, 1, 0},   // a run: its last filled row
      {1, 0, Cursore::kBlockDown, 4, 0},   // next is empty: the next filled one
      {0, 1, Cursore::kBlockDown, 3, 1},   //
      {3, 1, Cursore::kBlockDown, 4, 1},   // none follows: the last row
      {4, 0, Cursore::kBlockDown, 4, 0},   // on the last row: unchanged
      {4, 0, Cursore::kBlockUp, 1, 0},     //
      {1, 0, Cursore::kBlockUp, 0, 0},     //
      {0, 0, Cursore::kBlockRight, 0, 1},  // along the row: a run of two
      {1, 0, Cursore::kBlockRight, 1, 2},  // the gap at column 1
      {4, 2, Cursore::kBlockLeft, 4, 0},
  };
  for (const Case& c : cases) {
    grid.PlaceCursor(c.row, c.column);
    grid.GetCursor().Move(c.code);
    EXPECT_EQ(cursor.row, c.expectRow) << c.code << " from " << c.row << "," << c.column;
    EXPECT_EQ(cursor.column, c.expectColumn) << c.code << " from " << c.row << "," << c.column;
  }
}

TEST(GridCursor, EnterSkipsProtectedColumns) {
  auto table = Sample();
  Colonna middle = *table->GetViews().GetMasterColumns().FindColumn(2);
  middle.SetProtected(true);
  table->GetViews().UpdateColumn(middle, true);
  FakeGrid grid(table.get(), 316, 216);
  grid.PlaceCursor(1, 0);
  grid.GetCursor().Move(Cursore::kNextCell);
  EXPECT_EQ(grid.GetCursor().column, 2);
  grid.GetCursor().Move(Cursore::kNextCell);
  EXPECT_EQ(grid.GetCursor().row, 2);
  EXPECT_EQ(grid.GetCursor().column, 0);
}

TEST(GridCursor, EditContextOfProtectedAndPlainCells) {
  auto table = Sample();
  table->GetRows().GetAt(1)->protection = Riga::kProtected;
  FakeGrid grid(table.get(), 316, 216);
  ContextCursore& cursor = grid.GetCursor();

  struct Observer : IContextObserver {
    int calls = 0;
    void OnContextChanged(ObservableContext&) override { ++calls; }
  } observer;
  cursor.AddObserver(&observer);
  grid.PlaceCursor(1, 0);
  EXPECT_TRUE(cursor.IsReadOnly());
  EXPECT_FALSE(cursor.BeginEdit(&observer, false));
  EXPECT_EQ(observer.calls, 0);
  EXPECT_FALSE(cursor.IsEditing());

  grid.PlaceCursor(0, 0);
  EXPECT_FALSE(cursor.IsReadOnly());
  EXPECT_EQ(cursor.GetCellText().ToStdUtf8(), "a");
  EXPECT_EQ(cursor.GetMaxLength(), TipoDato::kDefaultMaxLength);
  ASSERT_TRUE(cursor.BeginEdit(&observer, false));
  EXPECT_EQ(observer.calls, 1);
  cursor.SetEditText(W("ab"));
  EXPECT_EQ(observer.calls, 2);
  // The commit writes through the grid into the edit cell.
  EXPECT_TRUE(cursor.EndEdit(W("abc")));
  EXPECT_FALSE(cursor.IsEditing());
  EXPECT_EQ(table->GetRows().GetAt(0)->GetField(1).ToStdUtf8(), "abc");
  cursor.RemoveObserver(&observer);
}

TEST(GridCursor, MaxLengthWithoutALimitIsTenMillion) {
  auto table = Sample();
  Colonna first = *table->GetViews().GetMasterColumns().FindColumn(1);
  first.GetTipoDato().SetMaxLength(0);
  table->GetViews().UpdateColumn(first, true);
  FakeGrid grid(table.get(), 316, 216);
  grid.PlaceCursor(0, 0);
  EXPECT_EQ(grid.GetCursor().GetMaxLength(), 10000000);
}

TEST(GridCursor, RowCounterInTheStatusBar) {
  EXPECT_EQ(Cursore::RowCounterText(4, 120).ToStdUtf8(), "5/120");
  EXPECT_EQ(Cursore::RowCounterText(0, 0).ToStdUtf8(), "1/");
  auto table = Sample();
  FakeGrid grid(table.get(), 316, 216);
  grid.MoveCursorTo(2, 1);
  EXPECT_EQ(grid.status, "3/5");
  grid.active = false;
  grid.MoveCursorTo(3, 1);
  EXPECT_EQ(grid.status, "3/5");  // only the active window's cursor tells
  auto empty = MakeRows(0, {{1, 100, 0}});
  FakeGrid none(empty.get(), 316, 216);
  none.GetCursor().Clamp();
  EXPECT_EQ(none.GetCursor().row, 0);
  EXPECT_EQ(none.status, "1/");
}
