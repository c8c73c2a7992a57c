// The grid's mouse, driven offscreen by mouse events sent to the data
// window: a drag selects cells or whole rows, a drag beyond the grid scrolls
// it (the square of the header heights it is away), a header's right edge
// resizes its column as one "Edit view" undo step, double clicks switch the
// header lines or run the cell's action, and the right button and the
// context-menu key open the menu of the place.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "../common/MenuMnemonics.h"
#include "grid_view_fixture.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "platform/sys/Installed.h"
#include "foundation/SystemServices.h"
#include "grid/Cursore.h"
#include "grid/GridMouse.h"
#include "grid/ZonaSelezione.h"
#include "platform/owl/TPopupMenu.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

// What a context menu offered: command ids, 0 for a separator, and texts.
struct ShownMenu {
  std::vector<unsigned> ids;
  std::vector<std::string> texts;
  OWL::TPoint point;
  int count = 0;
};

class GridMouseTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    previousChooser = OWL::SetPopupMenuChooser([this](const OWL::TMenu& menu, const OWL::TPoint& point) {
      shown = ShownMenu();
      ++menus;
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        shown.ids.push_back(static_cast<unsigned>(std::max(0, menu.GetMenuItemID(i))));
        shown.texts.push_back(menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION).ToStdUtf8());
      }
      shown.point = point;
      return 0u;
    });
  }
  void TearDown() override {
    OWL::SetPopupMenuChooser(previousChooser);
    GridViewTest::TearDown();
  }
  QWidget* Widget() { return static_cast<QWidget*>(window->GetHandle()); }
  void Send(QEvent::Type type, const OWL::TPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, Widget()->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(Widget(), &event);
  }
  void Press(const OWL::TPoint& p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
  void DragTo(const OWL::TPoint& p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
  void Release(const OWL::TPoint& p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
  void DoubleClick(const OWL::TPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    Release(p);
  }
  void RightClick(const OWL::TPoint& p) {
    Send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
  }
  OWL::TPoint Inside(int row, int column) {
    const OWL::TRect cell = Cell(row, column);
    return {cell.left + 5, cell.top + 3};
  }
  // The right edge of a column's header, less `in` pixels.
  OWL::TPoint HeaderEdge(int column, int in) {
    return {grid->GetColumnRect(column).right - in, grid->GetGridRect().top + 3};
  }
  void AddRows(int count) {
    RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
    const int first = rows.GetCount();
    for (int i = 0; i < count; ++i) rows.AppendRow(Riga(), true);
    file->GetTable(savetest::kTable)->NotifyViews(QulDataUnit::kNoticeRowsInserted, first, count);
  }
  // The stored width (tenths of a millimetre) of a column in the table's current view.
  int StoredWidth(int columnId) {
    ColonnaList view;
    EXPECT_TRUE(file->GetTable(savetest::kTable)->GetViews().GetView(grid->GetCurrentViewId(), view));
    const Colonna* column = view.FindColumn(columnId);
    return column != nullptr ? column->GetWidth() : -1;
  }

  OWL::TPopupMenuChooser previousChooser;
  ShownMenu shown;
  int menus = 0;
};

TEST_F(GridMouseTest, DragSelectsARangeOfCellsOrOfWholeRows) {
  Press(Inside(1, 1));
  EXPECT_EQ(OWL::TWindow::GetCapture(), window);
  DragTo(Inside(2, 2));
  DragTo(Inside(3, 2));
  Release(Inside(3, 2));
  EXPECT_EQ(OWL::TWindow::GetCapture(), nullptr);
  const ZonaSelezione& selection = grid->GetSelection();
  EXPECT_EQ(selection.GetStart(), Posizione(1, 1));
  EXPECT_EQ(selection.GetEnd(), Posizione(3, 2));
  EXPECT_FALSE(selection.IsWholeRows());
  EXPECT_EQ(grid->GetCursor().row, 1);
  EXPECT_EQ(grid->GetCursor().column, 1);
  // Moving without the button changes nothing.
  DragTo(Inside(4, 0));
  EXPECT_EQ(selection.GetEnd(), Posizione(3, 2));
  // Dragging up from a row number selects whole rows, the cursor on the first visible column.
  const OWL::TPoint number4(3, Cell(4, 0).top + 3);
  Press(number4);
  DragTo({3, Cell(2, 0).top + 3});
  Release({3, Cell(2, 0).top + 3});
  EXPECT_TRUE(selection.IsWholeRows());
  EXPECT_EQ(selection.GetStart(), Posizione(2, 0));
  EXPECT_EQ(selection.GetEnd(), Posizione(4, 2));
  EXPECT_EQ(grid->GetCursor().row, 4);
  // The corner selects the whole table; a drag then changes nothing.
  const OWL::TRect corner = grid->GetCornerRect();
  Press({corner.left + 2, corner.top + 2});
  DragTo(Inside(1, 1));
  Release(Inside(1, 1));
  EXPECT_EQ(selection.GetStart(), Posizione(0, 0));
  EXPECT_EQ(selection.GetEnd(), Posizione(4, 2));
}

TEST_F(GridMouseTest, DragBeyondTheGridScrollsByTheSquareOfHeaderHeights) {
  AddRows(200);
  const int header = grid->GetHeaderHeight();
  const int bottom = grid->GetRowsArea().bottom;
  ASSERT_GT(header, 0);
  const int x = Inside(2, 1).x;
  Press(Inside(2, 1));
  // Less than one header height below the grid: no scrolling.
  DragTo({x, bottom + header - 1});
  EXPECT_EQ(grid->GetFirstRow(), 0);
  // Three header heights below: nine rows per mouse message, and the
  // selection reaches the last fully shown row.
  DragTo({x, bottom + 3 * header});
  EXPECT_EQ(grid->GetFirstRow(), 9);
  DragTo({x, bottom + 3 * header + 1});
  EXPECT_EQ(grid->GetFirstRow(), 18);
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(2, 1));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(grid->GetLastVisibleRow(true), 1));
  // Above the grid it scrolls back up; the end follows the first shown row.
  DragTo({x, grid->GetGridRect().top - 2 * header});
  EXPECT_EQ(grid->GetFirstRow(), 18 - AutoScrollCount(grid->GetRowsArea().top - (grid->GetGridRect().top - 2 * header), header));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(grid->GetFirstRow(), 1));
  Release({x, grid->GetGridRect().top - 2 * header});
  // After the release a move beyond the grid scrolls nothing.
  const int first = grid->GetFirstRow();
  DragTo({x, bottom + 5 * header});
  EXPECT_EQ(grid->GetFirstRow(), first);
}

TEST_F(GridMouseTest, HeaderEdgeDragResizesTheColumnAsOneUndoStep) {
  // The view's first column hidden: the grid shows Text and Amount.
  BDTabDati* table = file->GetTable(savetest::kTable);
  ASSERT_TRUE(table->GetViews().SetColumnVisibleInView(grid->GetCurrentViewId(), 4, false));
  grid->Refresh();
  const int column = grid->GetGridColumns().FindColumnIndex(savetest::kColText);
  ASSERT_EQ(column, 0);
  table->SetModified(false);
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  const int columnId = savetest::kColText;
  const int before = StoredWidth(columnId);
  const int left = grid->GetColumnRect(column).left;
  // Over the edge the pointer becomes the resize cursor, elsewhere the arrow.
  DragTo(HeaderEdge(column, 1));
  Send(QEvent::MouseMove, HeaderEdge(column, 1), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::SizeHorCursor);
  Send(QEvent::MouseMove, HeaderEdge(column, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::ArrowCursor);
  // Dragged from the edge to 150 pixels wide: the selection stays.
  const ZonaSelezione selectionBefore = grid->GetSelection();
  Press(HeaderEdge(column, 2));
  EXPECT_TRUE(grid->IsResizingColumn());
  DragTo({left + 150, HeaderEdge(column, 2).y});
  Release({left + 150, HeaderEdge(column, 2).y});
  EXPECT_FALSE(grid->IsResizingColumn());
  EXPECT_EQ(grid->GetSelection().GetStart(), selectionBefore.GetStart());
  const int dragged = DraggedColumnWidth(150, grid->GetWidthScale());
  EXPECT_EQ(StoredWidth(columnId), dragged);
  EXPECT_EQ(grid->GetGridColumns().GetColumnAt(column)->GetWidthPx(), BDTGrid::PixelWidth(dragged, grid->GetWidthScale()));
  EXPECT_TRUE(table->IsModified());
  ASSERT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(undo.GetUndoName(), PassoUndo::kNameEditView);
  // The hidden "Section" column stays in the view.
  ColonnaList view;
  ASSERT_TRUE(table->GetViews().GetView(grid->GetCurrentViewId(), view));
  ASSERT_EQ(view.GetColumnCount(), 3);
  EXPECT_FALSE(view.FindColumn(4)->IsVisible());
  // Undo puts the width back, in the view and on the screen.
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(StoredWidth(columnId), before);
  EXPECT_EQ(grid->GetGridColumns().GetColumnAt(column)->GetWidthPx(), BDTGrid::PixelWidth(before, grid->GetWidthScale()));
  EXPECT_FALSE(table->IsModified());
  // Released where it already ends: no change, no undo step.
  const size_t afterUndo = undo.GetUndoCount();
  const OWL::TPoint edge = HeaderEdge(column, 0);
  Press(edge);
  Release(edge);
  EXPECT_EQ(undo.GetUndoCount(), afterUndo);
  EXPECT_EQ(StoredWidth(columnId), before);
  // Narrower than 2.5 mm keeps 25 tenths of a millimetre.
  Press(HeaderEdge(column, 1));
  Release({left + 2, edge.y});
  EXPECT_EQ(StoredWidth(columnId), 25);
  EXPECT_EQ(undo.GetUndoCount(), afterUndo + 1);
}

TEST_F(GridMouseTest, DoubleClickOnTheCornerSwitchesHeaderLinesInTheViewList) {
  const int oneLine = grid->GetHeaderHeight();
  const OWL::TRect corner = grid->GetCornerRect();
  grid->MoveCursorTo(3, 2);
  DoubleClick({corner.left + 2, corner.top + 2});
  EXPECT_EQ(grid->GetHeaderLines(), 2);
  EXPECT_EQ(grid->GetHeaderHeight(), 2 * oneLine);
  EXPECT_EQ(file->GetTable(savetest::kTable)->GetViews().GetDisplayMode(), 2);
  EXPECT_EQ(grid->GetCursor().row, 0);
  EXPECT_EQ(grid->GetCursor().column, 0);
  EXPECT_TRUE(grid->GetSelection().IsSingleCell());
  const OWL::TRect taller = grid->GetCornerRect();
  DoubleClick({taller.left + 2, taller.top + 2});
  EXPECT_EQ(grid->GetHeaderLines(), 1);
  EXPECT_EQ(file->GetTable(savetest::kTable)->GetViews().GetDisplayMode(), 1);
}

// Records the file kind's double-click action (a search of the value in the column).
class RecordingHost : public IQulActionHost {
 public:
  bool ExtractRowsInGrid(OWL::TWindow*, int column, const CStringW& value, int row) override {
    calls.push_back(std::to_string(row) + ":" + std::to_string(column) + ":" + value.ToStdUtf8());
    return true;
  }
  std::vector<std::string> calls;
};

class AltKey : public IDesktopServices {
 public:
  bool IsKeyDown(int key) override { return key == VK_MENU && down; }
  bool down = false;
};

TEST_F(GridMouseTest, DoubleClickOnACellRunsTheKindsActionOrTheEditAsSet) {
  RecordingHost host;
  IQulActionHost* previous = SetQulActionHost(&host);
  AltKey alt;
  ScopedInstall<IDesktopServices> keys(&alt);
  ImpostazioniProgramma* settings = GetProgramSettings();
  ASSERT_NE(settings, nullptr);
  settings->DblClickAction = 0;
  DoubleClick(Inside(1, 1));
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], "1:1001:Sales");
  // Shift or Ctrl without Alt: nothing.
  DoubleClick(Inside(3, 1), Qt::ShiftModifier);
  DoubleClick(Inside(3, 1), Qt::ControlModifier);
  EXPECT_EQ(host.calls.size(), 1u);
  // With the edit setting the double click edits; with Alt it runs the action.
  settings->DblClickAction = 1;
  DoubleClick(Inside(4, 1));
  EXPECT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(grid->GetCursor().row, 4);
  alt.down = true;
  DoubleClick(Inside(3, 1));
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[1], "3:1001:Bank fees");
  settings->DblClickAction = 0;
  SetQulActionHost(previous);
}

TEST_F(GridMouseTest, RightClickSelectsOutsideTheSelectionAndOpensTheMenuOfThePlace) {
  using namespace CommandIds;
  // The frame's menu gives the texts: no key, "&" or trailing dots.
  GetShBaseFrame()->GetMenu().AppendMenu(MF_STRING, kSetUpFields, CStringW(u"Set up &fields...\bCtrl+F"));
  // A cell outside the selection becomes the selection.
  RightClick(Inside(2, 1));
  EXPECT_TRUE(grid->GetSelection().IsSingleCell());
  EXPECT_EQ(grid->GetCursor().row, 2);
  ASSERT_EQ(menus, 1);
  EXPECT_EQ(shown.ids, (std::vector<unsigned>{kCut, kCopy, kPaste, 0, kCopyFromAbove, 0, kAddRowAndMove, kCopyRows,
                                               kPasteRows}));
  // Commands that are not in the frame's menu take the string of their id.
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"Cut", "Copy", "Paste", "", "Copy from above", "", "Add row",
                                                    "Copy rows", "Paste rows"}));
  OWL::TPoint screen = Inside(2, 1);
  window->ClientToScreen(screen);
  EXPECT_EQ(shown.point, screen);
  // Inside a selection of several cells: the selection stays.
  grid->GetSelection().SetMovingEnd(Posizione(4, 2));
  RightClick(Inside(3, 2));
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(2, 1));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(4, 2));
  EXPECT_EQ(grid->GetCursor().row, 2);
  EXPECT_EQ(menus, 2);
  // With an undo step for the table the menus start with Undo.
  IEditContext* context = window->GetEditContext();
  ASSERT_TRUE(context->BeginEdit(nullptr, false));
  ASSERT_TRUE(context->EndEdit(savetest::W("Rent 2")));
  RightClick({3, Cell(1, 0).top + 3});
  EXPECT_TRUE(grid->GetSelection().IsWholeRows());
  EXPECT_EQ(grid->GetSelection().GetStart().row, 1);
  EXPECT_EQ(shown.ids, (std::vector<unsigned>{kUndo, 0, kInsertRows, kAddRows, kCopyRows, kDeleteRows, kPasteRows, 0,
                                               kProtectRows, kUnprotectRows}));
  // A header: the field commands, texts from the frame's menu. Its column
  // lies inside the whole-row selection, which stays; outside a single
  // cell it becomes the selection.
  RightClick(HeaderEdge(1, 20));
  EXPECT_TRUE(grid->GetSelection().IsWholeRows());
  EXPECT_EQ(shown.ids, (std::vector<unsigned>{kSetUpFields, kSelectFieldView}));
  Press(Inside(0, 0));
  Release(Inside(0, 0));
  RightClick(HeaderEdge(1, 20));
  EXPECT_TRUE(grid->GetSelection().IsWholeColumns());
  EXPECT_EQ(grid->GetCursor().column, 1);
  EXPECT_EQ(shown.ids, (std::vector<unsigned>{kSetUpFields, kSelectFieldView}));
  EXPECT_EQ(shown.texts[0], "Set up fields");
  // Shift, Ctrl or Alt held: nothing at all.
  Send(QEvent::MouseButtonPress, Inside(0, 0), Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(menus, 5);
  // The context-menu key opens the menu at the cursor cell's bottom right corner.
  grid->MoveCursorTo(1, 1);
  Command(kContextMenuKey);
  ASSERT_EQ(menus, 6);
  const OWL::TRect cell = Cell(1, 1);
  OWL::TPoint corner(cell.right, cell.bottom);
  window->ClientToScreen(corner);
  EXPECT_EQ(shown.point, corner);
  EXPECT_EQ(shown.ids.front(), kUndo);
}

// Every menu a right click opens, with all its items (Undo, the row
// commands, the original row and hiding of an extracted table), has one
// item per mnemonic: Alt and a letter reach one item only.
TEST_F(GridMouseTest, EveryContextMenuHasOneItemPerMnemonic) {
  using namespace CommandIds;
  std::vector<std::vector<unsigned>> opened;
  std::vector<std::string> repeated;
  const OWL::TPopupMenuChooser fixtureChooser =
      OWL::SetPopupMenuChooser([&](const OWL::TMenu& menu, const OWL::TPoint&) {
        std::vector<unsigned> ids;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(static_cast<unsigned>(std::max(0, menu.GetMenuItemID(i))));
        opened.push_back(ids);
        menutest::CollectRepeatedMnemonics(menu, "context menu " + std::to_string(opened.size()), repeated);
        return 0u;
      });
  // An undo step for the table: its menus start with Undo.
  IEditContext* context = window->GetEditContext();
  ASSERT_TRUE(context->BeginEdit(nullptr, false));
  ASSERT_TRUE(context->EndEdit(savetest::W("Rent 2")));
  RightClick(Inside(2, 1));
  RightClick({3, Cell(1, 0).top + 3});
  RightClick(HeaderEdge(1, 20));
  // A table extracted from it, not saved, its rows copies leading back.
  BDTabDati* extracted = file->CreateTempTable(TableIds::kTemporary, savetest::kTable);
  ASSERT_NE(extracted, nullptr);
  extracted->SetSourceTableId(savetest::kTable);
  RigaList& source = file->GetTable(savetest::kTable)->GetRows();
  for (int i = 1; i < 5; ++i) extracted->GetRows().AppendSourceCopy(*source.GetAt(i), i);
  window->ShowDataUnitAt(TableIds::kTemporary, -1, 0, 0);
  grid = dynamic_cast<BDTView*>(window->GetView());
  ASSERT_NE(grid, nullptr);
  grid->Layout();
  RightClick(Inside(0, 1));
  RightClick({3, Cell(0, 0).top + 3});
  OWL::SetPopupMenuChooser(fixtureChooser);

  EXPECT_EQ(opened, (std::vector<std::vector<unsigned>>{
                        {kUndo, 0, kCut, kCopy, kPaste, 0, kCopyFromAbove, 0, kAddRowAndMove, kCopyRows, kPasteRows},
                        {kUndo, 0, kInsertRows, kAddRows, kCopyRows, kDeleteRows, kPasteRows, 0, kProtectRows,
                         kUnprotectRows},
                        {kSetUpFields, kSelectFieldView},
                        {kCut, kCopy, kPaste, 0, kCopyFromAbove, 0, kAddRowAndMove, kCopyRows, kPasteRows, 0,
                         kGoToOriginalRow, 0, kHideCurrentTable},
                        {kInsertRows, kAddRows, kCopyRows, kDeleteRows, kPasteRows, 0, kProtectRows, kUnprotectRows, 0,
                         kGoToOriginalRow, 0, kHideCurrentTable}}));
  EXPECT_EQ(repeated, std::vector<std::string>{});
}

TEST_F(GridMouseTest, ScrolledPixelsShowWhatAWholePaintShows) {
  // The grid moves its painted pixels when it scrolls and paints only the
  // uncovered band: the screen must match a whole paint every time.
  AddRows(100);
  const auto screen = [this] {
    window->UpdateWindow();
    return Widget()->grab().toImage();
  };
  const auto wholePaint = [this] {
    window->Invalidate(true);
    window->UpdateWindow();
    return Widget()->grab().toImage();
  };
  screen();
  grid->OnMouseWheel(0, -120, {0, 0});  // three rows down
  EXPECT_EQ(grid->GetFirstRow(), 3);
  const QImage wheel = screen();
  EXPECT_EQ(wheel, wholePaint());
  // A selection dragged beyond the bottom, shaded as it scrolls.
  const int x = Inside(4, 1).x;
  Press(Inside(4, 1));
  DragTo({x, grid->GetRowsArea().bottom + 2 * grid->GetHeaderHeight()});
  Release({x, grid->GetRowsArea().bottom + 2 * grid->GetHeaderHeight()});
  EXPECT_EQ(grid->GetFirstRow(), 7);
  const QImage dragged = screen();
  EXPECT_EQ(dragged, wholePaint());
  // The cursor walked below the last row shown: one row up, frame and all.
  grid->MoveCursorTo(grid->GetLastVisibleRow(true), 2);
  wholePaint();
  Command(2529);  // Down
  EXPECT_EQ(grid->GetFirstRow(), 8);
  const QImage stepped = screen();
  EXPECT_EQ(stepped, wholePaint());
}

}  // namespace
