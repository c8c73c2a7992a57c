// The grid in a data window of the main window, offscreen: a file's table
// is shown with its columns, painted (sampled pixels: grid lines, header
// boxes, a red negative amount, the cursor frame, the shaded selection),
// moved over with the keys' commands, the mouse and the scroll bar,
// selected with Shift, summed in the status bar, edited with an undo step,
// and Enter after the last cell appends a row; the marks of whole rows and
// columns, the status bar of the window that becomes active, and the first
// click into an inactive window.
#include <string>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include "grid_view_fixture.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ResString.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/CellaBase.h"
#include "platform/owl/TMdi.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TScrollBar.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

TEST_F(GridViewTest, TheActiveTableWindowGivesTheFrameTheTableMenu) {
  // Menu 3051 with the Window and Help menus: its File menu has Close and Save.
  const OWL::TMenu& menu = GetShBaseFrame()->GetMenu();
  ASSERT_GE(menu.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION).ToStdUtf8(), "&File");
  const OWL::TMenu* fileMenu = menu.GetSubMenu(0);
  ASSERT_NE(fileMenu, nullptr);
  EXPECT_EQ(fileMenu->GetMenuString(2143, MF_BYCOMMAND).ToStdUtf8(), "&Close");
  EXPECT_EQ(fileMenu->GetMenuString(2145, MF_BYCOMMAND).ToStdUtf8(), "&Save\bCtrl+S");
  const int count = menu.GetMenuItemCount();
  EXPECT_EQ(menu.GetMenuString(count - 2, MF_BYPOSITION).ToStdUtf8(), "&Window");
  EXPECT_EQ(menu.GetMenuString(count - 1, MF_BYPOSITION).ToStdUtf8(), "&Help");
}

TEST_F(GridViewTest, MenuCommandsReachTheTableWindowWithoutTheFocus) {
  // The desktop may leave the program without a focus window (another
  // program has it): the frame's menu still works on the active table.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  ASSERT_EQ(OWL::TWindow::GetFocus(), nullptr);
  OWL::TCommandEnabler close(2143);
  GetShBaseFrame()->RouteCommandEnable(close);
  EXPECT_TRUE(close.IsEnabled());
}

TEST_F(GridViewTest, CornerAndColumnHeadersShowTheirTooltips) {
  Render();
  unsigned id = 0;
  const OWL::TRect corner = grid->GetCornerRect();
  ASSERT_TRUE(window->FindToolTip(OWL::TPoint(corner.left + 1, corner.top + 1), id));
  EXPECT_EQ(id, BDTView::kToolCorner);
  EXPECT_EQ(window->GetToolTipText(id).ToStdUtf8(), GetResString(3270).ToStdUtf8());
  // The first shown column's header: its tool, and the desktop's tooltip over it.
  const int first = grid->GetFirstColumn();
  const OWL::TPoint header(grid->GetRowNumberWidth() + 2, grid->GetGridRect().top + 2);
  ASSERT_TRUE(window->FindToolTip(header, id));
  EXPECT_EQ(id, BDTView::kToolColumn + static_cast<unsigned>(first));
  const std::string title = grid->GetGridColumns().GetColumnAt(first)->GetHeader1().ToStdUtf8();
  EXPECT_EQ(window->GetToolTipText(id).ToStdUtf8().rfind(title, 0), 0u);
  auto* widget = static_cast<QWidget*>(window->GetHandle());
  QHelpEvent help(QEvent::ToolTip, QPoint(header.x, header.y), widget->mapToGlobal(QPoint(header.x, header.y)));
  QApplication::sendEvent(widget, &help);
  EXPECT_EQ(QToolTip::text().toStdString(), window->GetToolTipText(id).ToStdUtf8());
  // A data cell has no tool.
  const OWL::TRect cell = Cell(0, first);
  EXPECT_FALSE(window->FindToolTip(OWL::TPoint(cell.left + 2, cell.top + 2), id));
}

TEST_F(GridViewTest, ShowsTheTableOfItsWindow) {
  EXPECT_EQ(grid->GetTable(), file->GetTable(savetest::kTable));
  ASSERT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetGridColumns().GetColumnIdAt(1), kColText);
  EXPECT_EQ(grid->GetRowCount(), 5);
  EXPECT_GT(grid->GetRowNumberWidth(), 0);
  EXPECT_GT(grid->GetDataArea().Height(), 5 * grid->GetRowHeight(0));
  EXPECT_EQ(grid->GetCursor().row, 0);
  EXPECT_EQ(Status(), "1/5");
}

TEST_F(GridViewTest, PaintsLinesHeadersNegativesAndTheCursor) {
  const OWL::TBitmap picture = Render();
  const OWL::TColor shadow = OWL::GetSysColor(COLOR_BTNSHADOW);
  const OWL::TColor red(255, 0, 0);
  // The right and bottom grid lines of a data cell.
  const OWL::TRect text = Cell(3, 1);
  EXPECT_EQ(picture.GetPixel(text.right - 1, text.top + 3), shadow);
  EXPECT_EQ(picture.GetPixel(text.left + 3, text.bottom - 1), shadow);
  // A header box is filled with the button face.
  const OWL::TRect corner = grid->GetCornerRect();
  EXPECT_EQ(picture.GetPixel(corner.left + 3, corner.top + 3), OWL::GetSysColor(COLOR_BTNFACE));
  // The negative amount is red, the positive one and the texts are not.
  EXPECT_GT(CountColour(picture, Cell(1, 2), red), 0);
  EXPECT_EQ(CountColour(picture, Cell(0, 2), red), 0);
  EXPECT_EQ(CountColour(picture, Cell(1, 1), red), 0);
  // The cursor (row 0, column 0) is framed in black.
  const OWL::TRect cursor = Cell(0, 0);
  EXPECT_GT(CountColour(picture, {cursor.left, cursor.top, cursor.right, cursor.top + 2}, OWL::TColor::Black), 10);
  EXPECT_EQ(CountColour(picture, {text.left, text.top, text.right, text.top + 1}, OWL::TColor::Black), 0);
}

TEST_F(GridViewTest, KeysMoveTheCursorAndExtendTheSelection) {
  const ScopedLocaleInfo locale(CommaLocale());
  Command(2529);  // Down
  Command(2523);  // Right
  EXPECT_EQ(grid->GetCursor().row, 1);
  EXPECT_EQ(grid->GetCursor().column, 1);
  EXPECT_EQ(Status(), "2/5");
  Command(2536);  // Ctrl+End
  EXPECT_EQ(grid->GetCursor().row, 4);
  EXPECT_EQ(grid->GetCursor().column, 2);
  Command(2535);  // Ctrl+Home
  Command(2523);
  Command(2523);  // the amount column
  Command(2566);  // Shift+Down, twice
  Command(2566);
  const ZonaSelezione& selection = grid->GetSelection();
  EXPECT_EQ(selection.GetStart(), Posizione(0, 2));
  EXPECT_EQ(selection.GetEnd(), Posizione(2, 2));
  EXPECT_EQ(grid->GetCursor().row, 0);
  EXPECT_EQ(Status(), "Count=3  Sum=1.174,75");
  // The selected cells are shaded, the cursor's and the others are not.
  const OWL::TBitmap picture = Render();
  const OWL::TColor shading(204, 224, 255);
  EXPECT_GT(CountColour(picture, Cell(2, 2), shading), 0);
  EXPECT_EQ(CountColour(picture, Cell(3, 2), shading), 0);
  EXPECT_EQ(CountColour(picture, Cell(2, 1), shading), 0);
  // Back up to the cursor cell: a single cell, nothing shaded.
  Command(2564);
  Command(2564);
  EXPECT_TRUE(selection.IsSingleCell());
  EXPECT_EQ(CountColour(Render(), Cell(2, 2), shading), 0);
}

TEST_F(GridViewTest, MouseClickMovesTheCursorAndShiftClickSelects) {
  const OWL::TRect target = Cell(3, 1);
  grid->OnLButtonDown(0, {target.left + 5, target.top + 5});
  grid->OnLButtonUp(0, {target.left + 5, target.top + 5});
  EXPECT_EQ(grid->GetCursor().row, 3);
  EXPECT_EQ(grid->GetCursor().column, 1);
  const OWL::TRect corner = Cell(4, 2);
  grid->OnLButtonDown(MK_SHIFT, {corner.left + 5, corner.top + 5});
  grid->OnLButtonUp(0, {corner.left + 5, corner.top + 5});
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(3, 1));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(4, 2));
  // A click on a row number selects the whole row.
  const OWL::TRect row = Cell(2, 0);
  grid->OnLButtonDown(0, {2, row.top + 5});
  grid->OnLButtonUp(0, {2, row.top + 5});
  EXPECT_TRUE(grid->GetSelection().IsWholeRows());
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(2, 0));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(2, 2));
}

TEST_F(GridViewTest, EditedTextIsWrittenWithOneUndoStep) {
  Command(2523);  // the text column
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  IEditContext* context = window->GetEditContext();
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(context->BeginEdit(nullptr, false));
  EXPECT_TRUE(context->EndEdit(W("Office rent")));
  EXPECT_EQ(file->GetTable(savetest::kTable)->GetRows().GetAt(0)->GetField(kColText).ToStdUtf8(), "Office rent");
  ASSERT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(undo.GetUndoName(), PassoUndo::kNameEdit);
  // The file closes with its window, history and grid; nothing outlives it.
  GetListaCartelle()->CloseDocument(file, true);
  PumpFor(20);
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 0);
}

TEST_F(GridViewTest, EnterAfterTheLastCellAppendsARowWithUndo) {
  Command(2536);  // Ctrl+End: the last cell of the last row
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  Command(2537);  // Enter
  EXPECT_EQ(grid->GetRowCount(), 6);
  EXPECT_EQ(grid->GetCursor().row, 5);
  EXPECT_EQ(grid->GetCursor().column, 0);
  ASSERT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(undo.GetUndoName(), PassoUndo::kNameInsertAddRows);
  // A protected table keeps its rows and says why.
  file->GetTable(savetest::kTable)->SetProtected(true);
  GetMsgMgr()->Clear(true);
  Command(2536);
  Command(2537);
  EXPECT_EQ(grid->GetRowCount(), 6);
  EXPECT_EQ(grid->GetCursor().row, 5);
  ASSERT_GT(GetMsgMgr()->GetCount(), 0u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3019);
}

TEST_F(GridViewTest, ScrollBarAndWheelMoveTheFirstRow) {
  RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
  for (int i = 0; i < 200; ++i) rows.AppendRow(Riga(), true);
  file->GetTable(savetest::kTable)->NotifyViews(QulDataUnit::kNoticeRowsInserted, 5, 200);
  EXPECT_EQ(grid->GetFirstRow(), 0);
  grid->OnVScroll(3, 0, nullptr);  // page down
  const int page = grid->GetFirstRow();
  EXPECT_GT(page, 5);
  EXPECT_EQ(window->GetVerticalBar()->GetPosition(), page);
  grid->OnMouseWheel(0, 120, {0, 0});
  EXPECT_EQ(grid->GetFirstRow(), page - 3);
  grid->OnVScroll(4, 100, nullptr);  // thumb released
  EXPECT_EQ(grid->GetFirstRow(), 100);
  // Rows deleted below the first row: it becomes the new last row and the
  // thumb follows; the cursor stays inside the table.
  grid->MoveCursorTo(150, 0);
  while (rows.GetCount() > 60) rows.DeleteRow(rows.GetCount() - 1);
  file->GetTable(savetest::kTable)->NotifyViews(QulDataUnit::kNoticeRowsDeleted, 60, 145);
  EXPECT_EQ(grid->GetFirstRow(), 59);
  EXPECT_EQ(window->GetVerticalBar()->GetPosition(), 59);
  EXPECT_EQ(grid->GetCursor().row, 59);
}

// Shift+Space marks the row numbers of its rows, Ctrl+Space the headers of
// its columns, in the selection's shade.
TEST_F(GridViewTest, WholeRowAndColumnSelectionsMarkTheirNumbersAndHeaders) {
  auto number = [this](int row) {
    const OWL::TRect cell = Cell(row, 0);
    return OWL::TRect(0, cell.top + 1, grid->GetRowNumberWidth() - 1, cell.bottom - 1);
  };
  auto header = [this](int column) {
    const OWL::TRect cell = grid->GetColumnRect(column);
    const int top = grid->GetGridRect().top;
    return OWL::TRect(cell.left + 1, top + 1, cell.right - 1, top + grid->GetHeaderHeight() - 1);
  };
  const OWL::TColor shade = SelectionShade();
  EXPECT_EQ(CountColour(Render(), number(2), shade), 0);
  grid->MoveCursorTo(2, 1);
  Command(2576);  // Shift+Space
  ASSERT_TRUE(grid->GetSelection().IsWholeRows());
  OWL::TBitmap picture = Render();
  EXPECT_GT(CountColour(picture, number(2), shade), 0);
  EXPECT_EQ(CountColour(picture, number(1), shade), 0);
  EXPECT_EQ(CountColour(picture, header(1), shade), 0);
  grid->MoveCursorTo(0, 1);
  Command(2577);  // Ctrl+Space
  ASSERT_TRUE(grid->GetSelection().IsWholeColumns());
  picture = Render();
  EXPECT_GT(CountColour(picture, header(1), shade), 0);
  EXPECT_EQ(CountColour(picture, header(2), shade), 0);
  EXPECT_EQ(CountColour(picture, number(2), shade), 0);
}

// After a switch of windows the status bar shows the row and count of the
// window now active, not those of the other one until the next key.
TEST_F(GridViewTest, TheStatusBarFollowsTheWindowThatBecomesActive) {
  grid->MoveCursorTo(3, 1);
  EXPECT_EQ(Status(), "4/5");
  auto* second = dynamic_cast<QulDataWindow*>(GetShBaseClient()->ShowTable(file, true));
  ASSERT_NE(second, nullptr);
  PumpFor(20);
  auto* secondGrid = dynamic_cast<BDTView*>(second->GetView());
  ASSERT_NE(secondGrid, nullptr);
  secondGrid->MoveCursorTo(1, 1);
  EXPECT_EQ(Status(), "2/5");
  auto* child = dynamic_cast<OWL::TMDIChild*>(window->GetParentO());
  ASSERT_NE(child, nullptr);
  child->GetMDIClient()->ActivateChild(child);
  EXPECT_TRUE(window->IsActive());
  EXPECT_EQ(Status(), "4/5");
}

}  // namespace

// Marks an event as coming from the desktop, as the toolkit's own test
// library does: only such a press gives the focus on its way.
class QSpontaneKeyEvent {
 public:
  static void SetSpontaneous(QEvent* event) { event->setSpontaneous(); }
};

namespace {

// A press of the desktop: to the top-level window at the point of a widget.
void DesktopClick(QWidget* widget, const QPoint& point) {
  QWidget* top = widget->window();
  const QPointF local = widget->mapTo(top, point);
  const QPointF global = widget->mapToGlobal(QPointF(point));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QSpontaneKeyEvent::SetSpontaneous(&event);
    QApplication::sendEvent(top->windowHandle(), &event);
    PumpFor(10);
  }
}

// The click that activates a window (the focus comes with the press, before
// the window hears of it) leaves its cursor where it was; the next one moves it.
TEST_F(GridViewTest, TheFirstClickIntoAnInactiveWindowOnlyActivatesIt) {
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  frame->resize(900, 700);
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(PumpUntil([frame] { return frame->isActiveWindow(); }));
  auto* second = dynamic_cast<QulDataWindow*>(GetShBaseClient()->ShowTable(file, true));
  ASSERT_NE(second, nullptr);
  GetShBaseFrame()->GetMDIClient()->TileChildren(true);
  PumpFor(30);
  grid->Layout();
  ASSERT_TRUE(second->IsActive());
  ASSERT_FALSE(window->IsActive());
  ASSERT_EQ(grid->GetCursor().row, 0);
  const OWL::TRect target = Cell(3, 1);
  ASSERT_LT(target.bottom, window->GetClientRect().bottom);
  auto* widget = static_cast<QWidget*>(window->GetHandle());
  const QPoint point(target.left + 5, target.top + 3);
  DesktopClick(widget, point);
  EXPECT_TRUE(window->IsActive());
  EXPECT_EQ(QApplication::focusWidget(), widget);
  EXPECT_EQ(grid->GetCursor().row, 0);
  DesktopClick(widget, point);
  EXPECT_EQ(grid->GetCursor().row, 3);
  EXPECT_EQ(grid->GetCursor().column, 1);
}

}  // namespace

// A left-aligned text longer than its cell runs over the empty cells to its
// right, as in a spreadsheet (a total's description), without the grid line
// between them; beside a cell with a value it stops at its own edge.
TEST_F(GridViewTest, ALongTextRunsOverTheEmptyCellsToItsRight) {
  auto dark = [](const OWL::TBitmap& picture, const OWL::TRect& rect) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom - 1; ++y) {
      for (int x = rect.left; x < rect.right - 1; ++x) {
        const OWL::TColor pixel = picture.GetPixel(x, y);
        count += pixel.Red() + pixel.Green() + pixel.Blue() < 300 ? 1 : 0;
      }
    }
    return count;
  };
  const OWL::TBitmap before = Render();
  const OWL::TRect besideAmount = Cell(0, 2);
  ASSERT_EQ(dark(before, Cell(3, 2)), 0);  // "Bank fees" and no amount

  RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
  const CStringW longText(u"Overall total (Recoverable - Due): all the codes of the period");
  rows.GetAt(3)->SetField(kColText, longText);
  rows.GetAt(0)->SetField(kColText, longText);
  const OWL::TBitmap after = Render();
  // Row 3: the text goes on in the empty amount cell, over the line
  // between the two cells, which is not drawn under it.
  EXPECT_GT(dark(after, Cell(3, 2)), 10);
  const OWL::TRect text = Cell(3, 1);
  const OWL::TColor shadow = OWL::GetSysColor(COLOR_BTNSHADOW);
  EXPECT_NE(after.GetPixel(text.right - 1, text.top + 1), shadow);
  EXPECT_EQ(after.GetPixel(text.left + 3, text.bottom - 1), shadow);
  // With the cursor on the covered cell the text stays in it.
  grid->PlaceCursor(3, 2);
  EXPECT_GT(dark(Render(), Cell(3, 2)), 10);
  // Row 0: the amount cell shows its amount only, as before.
  for (int y = besideAmount.top; y < besideAmount.bottom; ++y) {
    for (int x = besideAmount.left; x < besideAmount.right; ++x) {
      ASSERT_EQ(after.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    }
  }
}
