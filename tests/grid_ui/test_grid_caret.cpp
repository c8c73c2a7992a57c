// The caret on the grid's cursor cell while the program setting
// CaretAlwaysOn is on: placed when the grid paints, following the cursor,
// gone when the cell scrolls away, the window is deactivated or closes.
#include "grid_view_fixture.h"
#include "grid/Cursore.h"
#include "platform/owl/TCaret.h"
#include "shell/AppCaret.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

class GridCaretTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    GetAppCaret()->SetEnabled(true);
  }
  void TearDown() override {
    GetProgramSettings()->CaretAlwaysOn = false;
    GetAppCaret()->SetEnabled(false);
    GridViewTest::TearDown();
  }
  void Repaint() {
    window->Invalidate(true);
    window->UpdateWindow();
  }
  OWL::TRect CaretAt(int row, int column) {
    const OWL::TRect cell = Cell(row, column);
    return {cell.left, cell.top, cell.left + OWL::GetCaretBorderWidth(), cell.bottom};
  }
};

TEST_F(GridCaretTest, FollowsTheCursorCellWhenTheSettingIsOn) {
  // Off: painting places no caret.
  Repaint();
  EXPECT_EQ(OWL::GetCaretOwner(), nullptr);
  GetProgramSettings()->CaretAlwaysOn = true;
  Repaint();
  ASSERT_EQ(OWL::GetCaretOwner(), window);
  EXPECT_TRUE(OWL::IsCaretShown());
  EXPECT_EQ(OWL::GetCaretRect(), CaretAt(0, 0));
  // The cursor moves: the caret moves with it on the next paint.
  Command(2529);  // Down
  Command(2523);  // Right
  window->UpdateWindow();
  EXPECT_EQ(OWL::GetCaretRect(), CaretAt(1, 1));
  // Scrolled out of sight: the caret goes.
  RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
  for (int i = 0; i < 100; ++i) rows.AppendRow(Riga(), true);
  file->GetTable(savetest::kTable)->NotifyViews(QulDataUnit::kNoticeRowsInserted, 5, 100);
  grid->OnVScroll(4, 50, nullptr);
  window->UpdateWindow();
  EXPECT_EQ(grid->GetFirstRow(), 50);
  EXPECT_FALSE(OWL::IsCaretShown());
  grid->MoveCursorTo(52, 2);
  window->UpdateWindow();
  EXPECT_EQ(OWL::GetCaretRect(), CaretAt(52, 2));
  // The main window deactivated: gone, and painting places none.
  GetAppCaret()->SetEnabled(false);
  EXPECT_EQ(OWL::GetCaretOwner(), nullptr);
  Repaint();
  EXPECT_EQ(OWL::GetCaretOwner(), nullptr);
  // Active again: back on the next paint; the window's end takes it away.
  GetAppCaret()->SetEnabled(true);
  Repaint();
  EXPECT_EQ(OWL::GetCaretOwner(), window);
  GetListaCartelle()->CloseDocument(file, true);
  PumpFor(20);
  EXPECT_EQ(OWL::GetCaretOwner(), nullptr);
  EXPECT_EQ(GetAppCaret()->GetOwner(), nullptr);
}

}  // namespace
