// The grid's mouse: clicks and drags that select (scrolling the grid while
// the drag is beyond it), the column-resize drag on a header's right edge,
// the tabs and row buttons, double clicks and the context menu.
#include <algorithm>
#include <vector>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/ResString.h"
#include "foundation/RigaList.h"
#include "foundation/SystemServices.h"
#include "grid/Cursore.h"
#include "grid/GridMouse.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/QulDataWindow.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TPopupMenu.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

// Notice 8: a view of the table changed (the view id).
constexpr int kNoticeViewChanged = 8;

// One dialog for all the grids of the program, null until SetColumnDialog gives one. While it is
// null, a double click on a header opens nothing.
BDTView::ColumnDialog g_columnDialog = nullptr;

const OWL::TCursor& ResizeCursor() {
  // Static because callers hand the window this cursor's address, which must stay valid after the
  // call returns.
  static const OWL::TCursor cursor(IDC_SIZEWE);
  return cursor;
}

// The text a command shows in a context menu: its main-menu text without
// the key, "&" and trailing dots; for a command that is not in the main
// menu, the string of its id after the line feed.
CStringW CommandTipText(unsigned id) {
  CStringW text;
  if (ShBaseFrame* frame = GetShBaseFrame()) {
    text = OWL::TMenu::ItemLabel(frame->GetMenu().GetMenuString(id, MF_BYCOMMAND));
  }
  // Reached when there is no frame or its menu lacks the command. A string such as "Copies the
  // cells\nCopy" gives "Copy"; one without a line feed is used whole.
  if (text.IsEmpty()) {
    text = GetResString(id);
    uint32_t feed = 0;
    if (text.FindChar(u'\n', feed)) text = text.Tail(feed + 1);
  }
  text.RemoveChar(u'&');
  text.TrimChar(true, u'.');
  return text;
}

void AddCommand(OWL::TMenu& menu, unsigned id) { menu.AppendMenu(MF_STRING, id, CommandTipText(id)); }

void AddSeparator(OWL::TMenu& menu) { menu.AppendMenu(MF_SEPARATOR, 0u, CStringW()); }

}  // namespace

// Gives back the dialog that was set before, so a caller can restore it later. Null takes the
// dialog away.
BDTView::ColumnDialog BDTView::SetColumnDialog(ColumnDialog dialog) { return std::exchange(g_columnDialog, dialog); }

// --- Selecting with a click ---

bool BDTView::SelectAtPoint(const OWL::TPoint& point, bool allowResize, bool onlyOutsideSelection) {
  // Answers true when the click was used, either to select or to start a column resize, and false
  // when the point hits nothing selectable. In the header branches the selection is set after the
  // cursor has moved, so the whole-row and whole-column flags stand whatever the move does to the
  // selection.
  const Posizione hit = HitTestCell(point);
  ZonaSelezione& selection = GetSelection();
  if (GetCornerRect().Contains(point)) {
    HideMarks(0);
    MoveCursorTo(GetFirstRow(), GetFirstColumn());
    // Both flags are set here, whole rows and whole columns, which leaves ExtendSelectionTo
    // nothing to extend. The cursor goes to the first visible cell although the selection starts
    // at 0, 0.
    selection.Set(Posizione(0, 0), true, true);
  } else if (IsInRowNumbers(point)) {
    if (hit.row < 0) return false;
    HideMarks(0);
    MoveCursorTo(hit.row, GetFirstColumn());
    selection.Set(Posizione(hit.row, GetFirstColumn()), true, false);
  } else if (IsInColumnHeaders(point)) {
    if (hit.column < 0) return false;
    // Tested before the header selects its column, so grabbing the edge leaves the selection and
    // its marks alone. From here m_resizing holds back ExtendSelectionTo until OnLButtonUp ends
    // the drag. A right click passes allowResize as false and never starts one.
    if (allowResize && IsInResizeSpot(point.x, GetColumnRect(hit.column).right)) {
      if (GetWindow() != nullptr) GetWindow()->SetCursor(&ResizeCursor());
      m_resizing = true;
      m_resizeColumn = hit.column;
      return true;
    }
    HideMarks(0);
    MoveCursorTo(GetFirstRow(), hit.column);
    selection.Set(Posizione(GetFirstRow(), hit.column), false, true);
  } else if (IsInDataArea(point)) {
    if (hit.row < 0 || hit.column < 0) return false;
    // A right click inside the selection must keep it, because the commands of the menu that
    // follows work on it.
    if (onlyOutsideSelection && selection.Contains(hit)) return false;
    HideMarks(0);
    MoveCursorTo(hit.row, hit.column);
  } else {
    return false;
  }
  ShowMarks(0);
  return true;
}

void BDTView::OnLButtonDown(unsigned modKeys, const OWL::TPoint& point) {
  m_buttonDown = true;
  const GridAreas& areas = GetAreas();
  if (areas.tableTabs.Contains(point)) {
    ClickTableTab(point);
    return;
  }
  if (areas.viewTabs.Contains(point)) {
    ClickViewTab(point);
    return;
  }
  if (GetFirstRowButtonRect().Contains(point)) {
    MoveCursorTo(0, GetCursor().column);
    return;
  }
  if (GetLastRowButtonRect().Contains(point)) {
    MoveCursorTo(std::max(0, GetRowCount() - 1), GetCursor().column);
    return;
  }
  // With Shift the click moves the far end of the present selection instead of starting a new one.
  if ((modKeys & MK_SHIFT) != 0) {
    ExtendSelectionTo(point);
  } else {
    SelectAtPoint(point, true, false);
  }
  // The button may be up already (a click handled late): no drag follows.
  if ((modKeys & MK_LBUTTON) == 0) {
    m_buttonDown = false;
  } else if (GetWindow() != nullptr) {
    // With the capture the moves keep arriving when the pointer leaves the window, which scrolling
    // during a drag depends on. OnLButtonUp releases it.
    GetWindow()->SetCapture();
  }
}

void BDTView::OnMouseMove(unsigned, const OWL::TPoint& point) {
  // While the button is down a move is a drag and the pointer's shape is not touched, so the
  // resize cursor set at the press stays during a resize.
  if (m_buttonDown) {
    ExtendSelectionTo(point);
    return;
  }
  QulDataWindow* window = GetWindow();
  if (window == nullptr) return;
  const Posizione hit = HitTestCell(point);
  // The column must be checked before GetColumnRect is asked for it: a point beyond the last
  // column gives a negative one.
  const bool onEdge = IsInColumnHeaders(point) && hit.column >= 0 &&
                      IsInResizeSpot(point.x, GetColumnRect(hit.column).right);
  window->SetCursor(onEdge ? &ResizeCursor() : nullptr);
}

void BDTView::OnLButtonUp(unsigned, const OWL::TPoint& point) {
  const bool captured = m_buttonDown;
  m_buttonDown = false;
  if (captured) OWL::TWindow::ReleaseCapture();
  // EndColumnResize reads m_resizeColumn, so the resize state is cleared only after it.
  if (m_resizing) EndColumnResize(point);
  m_resizing = false;
  m_resizeColumn = -1;
}

// --- Dragging ---

void BDTView::ExtendSelectionTo(const OWL::TPoint& point) {
  if (m_resizing) return;
  ZonaSelezione& selection = GetSelection();
  const bool rows = selection.IsWholeRows();
  const bool columns = selection.IsWholeColumns();
  // Whole rows extend only up and down, whole columns only sideways. With both, everything is
  // selected already.
  if (rows && columns) return;
  const OWL::TRect grid = GetGridRect();
  const OWL::TRect rowsArea = GetRowsArea();
  const OWL::TRect columnsArea = GetColumnsArea();
  const int header = GetHeaderHeight();
  const bool vertical = !columns;
  const bool horizontal = !rows;
  // Up and down come before left and right, and each case returns, so a pointer beyond a corner
  // scrolls the rows only. The distance passed on is measured from the edge of the rows area, and
  // AutoScrollCount makes the number of rows from it and the header height.
  if (vertical && point.y <= grid.top) {
    AutoScrollUp(AutoScrollCount(rowsArea.top - point.y, header));
    return;
  }
  if (vertical && point.y > grid.bottom) {
    AutoScrollDown(AutoScrollCount(point.y - rowsArea.bottom, header));
    return;
  }
  if (horizontal && point.x < columnsArea.left) {
    AutoScrollLeft();
    return;
  }
  if (horizontal && point.x > columnsArea.right) {
    AutoScrollRight();
    return;
  }
  const Posizione hit = HitTestCell(point);
  // Starting from the present moving end keeps the coordinate that isn't dragged: whole rows
  // dragged from row 3 to row 7 change the row and leave the column.
  Posizione end = selection.GetMovingEnd();
  if (rows) {
    if (hit.row < 0) return;
    end.row = hit.row;
  } else if (columns) {
    if (hit.column < 0) return;
    end.column = hit.column;
  } else {
    if (hit.row < 0 || hit.column < 0) return;
    end = hit;
  }
  // Many moves stay within one cell; they end here without a redraw.
  if (end == selection.GetMovingEnd()) return;
  // RedrawChange needs the selection as it was, so the copy is taken before the end moves. The
  // four scrolling methods do the same.
  const ZonaSelezione before = selection;
  selection.SetMovingEnd(end);
  selection.RedrawChange(before);
  if (!rows && !columns) InvalidateMarks();
}

void BDTView::AutoScrollUp(int count) {
  // The scroll is done inside the condition, and the selection follows only if the grid really
  // moved. With row 20 on top and a scroll of 3 rows, the moving end becomes row 17, the new top
  // row.
  if (GetFirstRow() <= 0 || !ScrollUp(count)) return;
  const ZonaSelezione before = GetSelection();
  GetSelection().SetMovingEnd(Posizione(GetFirstRow(), before.GetMovingEnd().column));
  GetSelection().RedrawChange(before);
}

void BDTView::AutoScrollDown(int count) {
  // Stops once the last row is in view: of 100 rows, when the last visible one is 99. Otherwise
  // the moving end goes to the last row visible after the scroll.
  if (GetLastVisibleRow(true) >= GetRowCount() - 1 || !ScrollDown(count)) return;
  const ZonaSelezione before = GetSelection();
  GetSelection().SetMovingEnd(Posizione(GetLastVisibleRow(true), before.GetMovingEnd().column));
  GetSelection().RedrawChange(before);
}

void BDTView::AutoScrollLeft() {
  // Sideways the grid goes one column for each call, however far out the pointer is.
  if (GetFirstColumn() <= 0 || !ScrollLeft(1)) return;
  const ZonaSelezione before = GetSelection();
  GetSelection().SetMovingEnd(Posizione(before.GetMovingEnd().row, GetFirstColumn()));
  GetSelection().RedrawChange(before);
}

void BDTView::AutoScrollRight() {
  if (GetLastVisibleColumn(true) >= GetColumnCount() - 1 || !ScrollRight(1)) return;
  const ZonaSelezione before = GetSelection();
  GetSelection().SetMovingEnd(Posizione(before.GetMovingEnd().row, GetLastVisibleColumn(true)));
  GetSelection().RedrawChange(before);
}

// --- Resizing a column ---

void BDTView::EndColumnResize(const OWL::TPoint& point) {
  if (GetWindow() != nullptr) GetWindow()->SetCursor(nullptr);
  const Colonna* shown = GetGridColumns().GetColumnAt(m_resizeColumn);
  const OWL::TRect rect = GetColumnRect(m_resizeColumn);
  // A column with an empty rectangle has no left edge to measure from.
  if (shown == nullptr || rect.right == rect.left) return;
  // The new width runs from the column's left edge to the point of release. With the edge at 120
  // and a release at 215 it is 95 pixels. A release at or left of the edge gives less than 1 and
  // is dropped, and an unchanged width stores nothing, so it leaves no undo step.
  const int pixels = point.x - rect.left;
  if (pixels < 1 || pixels == shown->GetWidthPx()) return;
  Colonna column(*shown);
  // Both widths are set together: the view's own measure, worked out from the pixels and the
  // scale, and the pixels themselves.
  column.SetWidth(DraggedColumnWidth(pixels, GetWidthScale()));
  column.SetWidthPx(pixels);
  StoreViewColumn(column);
}

void BDTView::StoreViewColumn(const Colonna& column) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  // The whole view (hidden columns too) with the one column replaced.
  ColonnaList view;
  // Used by the resize and by the column dialog. If the view or the column can't be found in the
  // table's list, nothing is stored and no undo step is made.
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return;
  Colonna* stored = view.FindColumn(column.GetColumnId());
  if (stored == nullptr) return;
  *stored = column;
  StoreView(view);
}

void BDTView::StoreView(const ColonnaList& view) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  TipoVisteList& views = table->GetViews();
  // The step is filled before anything changes: the snapshot must hold the old views, and the
  // modified flag must be read before SetModified(true) covers it. A table without a file still
  // stores its view, but without undo.
  if (QulCartella* file = table->GetFile()) {
    auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEditView);
    OperazioneUndo* operation = step->AddViewOperation(OperazioneUndo::kSettingsOnly, this, 0, 0);
    operation->SetTableWasModified(table->IsModified());
    operation->SetViewsSnapshot(views);
    file->GetUndoHistory().PushStep(std::move(step));
  }
  table->SetModified(true);
  views.SetView(view);
  views.SetCurrentViewId(view.GetViewId());
  // Sent last, so that whoever receives it finds the new view already in the list.
  table->NotifyViews(kNoticeViewChanged, view.GetViewId(), 0);
}

// --- Tabs ---

void BDTView::ClickTableTab(const OWL::TPoint& point) {
  QulCartella* file = GetFile();
  QulDataWindow* window = GetWindow();
  if (file == nullptr || window == nullptr) return;
  // The ids of the shown tables in file order; a tab's index is used as an index into this list.
  // With ids 4, 7, 9, a click on the third tab gives n = 2 and shows table 9. An index outside the
  // list does nothing.
  std::vector<int> shown;
  for (const auto& unit : file->GetUnits()) {
    if (unit->IsShown()) shown.push_back(unit->GetId());
  }
  const OWL::TRect strip = GetAreas().tableTabs;
  const std::vector<int> widths = TabWidths(TableTabTexts());
  const int n = TabIndexAt(point.x, strip.left, strip.right, widths);
  if (n >= 0 && n < static_cast<int>(shown.size())) window->ShowDataUnitAt(shown[static_cast<size_t>(n)], -1, -1, -1);
}

void BDTView::ClickViewTab(const OWL::TPoint& point) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  TipoVisteList& views = table->GetViews();
  const OWL::TRect strip = GetAreas().viewTabs;
  const int n = TabIndexAt(point.x, strip.left, strip.right, TabWidths(ViewTabTexts()));
  if (n < 0) return;
  views.SetCurrentViewId(views.GetViewIdByPosition(n, true));
  // The id is read back from the list, so the grid shows the view the table now holds as current.
  SetView(views.GetCurrentViewId());
  Refresh();
}

// --- Double clicks ---

void BDTView::OnLButtonDblClk(unsigned modKeys, const OWL::TPoint& point) {
  // The button-up that follows a double click also reaches OnLButtonUp. With the resize state
  // cleared, it can't store a width there.
  m_resizing = false;
  m_resizeColumn = -1;
  BDTabDati* table = GetTable();
  QulDataWindow* window = GetWindow();
  if (table == nullptr || window == nullptr) return;
  const Posizione hit = HitTestCell(point);
  if (GetCornerRect().Contains(point)) {
    // One- and two-line headers, kept in the table's view list.
    const int lines = GetHeaderLines() == 1 ? 2 : 1;
    table->GetViews().SetDisplayMode(lines);
    SetHeaderLines(lines);
    MoveCursorTo(GetFirstRow(), GetFirstColumn());
    Refresh();
    return;
  }
  if (IsInRowNumbers(point)) {
    const Riga* row = GetRowAt(hit.row);
    if (row == nullptr || table->GetSourceTableId() == 0) return;
    MoveCursorTo(hit.row, GetFirstColumn());
    // The cursor has moved to the row in either case; the jump itself needs a row with an
    // original.
    if (row->sourceIndex >= 0) ShowOriginalRow(hit.row);
    return;
  }
  if (IsInColumnHeaders(point)) {
    const Colonna* shown = GetGridColumns().GetColumnAt(hit.column);
    if (shown == nullptr) return;
    ColonnaList view;
    // The dialog edits a copy of the column as the view stores it, and StoreViewColumn writes it
    // back only if the dialog answers true.
    const Colonna* stored = table->GetViews().GetView(GetCurrentViewId(), view) ? view.FindColumn(shown->GetColumnId())
                                                                                : nullptr;
    if (stored != nullptr && g_columnDialog != nullptr) {
      Colonna edited(*stored);
      if (g_columnDialog(*window, edited)) StoreViewColumn(edited);
    }
    table->NotifyViews(kNoticeViewChanged, GetCurrentViewId(), 0);
    // The edit may have left the grid with fewer columns, so the column clicked is held to the
    // last one there is.
    MoveCursorTo(GetFirstRow(), std::min(hit.column, GetColumnCount() - 1));
    return;
  }
  if (!IsInDataArea(point) || hit.row < 0 || hit.column < 0) return;
  const bool alt = IsKeyDown(VK_MENU);
  // Shift or Ctrl alone makes the double click do nothing, but Alt lets it through even together
  // with them.
  if (!alt && (modKeys & (MK_SHIFT | MK_CONTROL)) != 0) return;
  const ImpostazioniProgramma* settings = GetProgramSettings();
  bool edit = settings != nullptr && settings->DblClickAction == 1;
  // Alt swaps the two actions. With the setting at 1 a plain double click edits and Alt passes the
  // cell to the action; with another value it is the other way round.
  if (alt) edit = !edit;
  if (edit) {
    // EditCurrentCell takes no position, so the cursor must be on the clicked cell first.
    MoveCursorTo(hit.row, hit.column);
    EditCurrentCell();
  } else if (QulAction* action = table->GetAction()) {
    const Colonna* column = GetGridColumns().GetColumnAt(hit.column);
    action->OnCellDoubleClick(window, table->GetId(), hit.row, column != nullptr ? column->GetColumnId() : 0);
  }
}

// A quick second right press has no effect of its own; the first one has already opened the menu.
void BDTView::OnRButtonDblClk(unsigned, const OWL::TPoint&) {}

// --- Right click and the context menu ---

void BDTView::OnRButtonDown(unsigned modKeys, const OWL::TPoint& point) {
  if ((modKeys & (MK_SHIFT | MK_CONTROL)) != 0 || IsKeyDown(VK_MENU)) return;
  // Read before the tabs and row buttons are handled, because those clicks can move the cursor and
  // change the selection.
  const bool outside = !GetSelection().Contains(HitTestCell(point));
  const GridAreas& areas = GetAreas();
  if (areas.tableTabs.Contains(point)) {
    ClickTableTab(point);
  } else if (areas.viewTabs.Contains(point)) {
    ClickViewTab(point);
  } else if (GetFirstRowButtonRect().Contains(point)) {
    MoveCursorTo(0, GetCursor().column);
  } else if (GetLastRowButtonRect().Contains(point)) {
    MoveCursorTo(std::max(0, GetRowCount() - 1), GetCursor().column);
  }
  if (outside) SelectAtPoint(point, false, true);
  ShowContextMenu(point);
}

void BDTView::ShowContextMenu(const OWL::TPoint& point) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  QulDataWindow* window = GetWindow();
  if (table == nullptr || file == nullptr || window == nullptr) return;
  OWL::TPopupMenu menu;
  // The separator is added together with Undo, so the menu never starts with a bare line.
  // addOriginalRow likewise adds its line only with its command.
  const auto addUndo = [&] {
    if (!file->GetUndoHistory().CanUndoFor(table)) return;
    AddCommand(menu, CommandIds::kUndo);
    AddSeparator(menu);
  };
  const auto addOriginalRow = [&] {
    // The cursor's row is used, not the clicked one; OnRButtonDown has already moved the cursor if
    // the click fell outside the selection.
    const Riga* row = GetRowAt(GetCursor().row);
    if (table->GetSourceTableId() == 0 || row == nullptr || row->sourceIndex < 0) return;
    AddSeparator(menu);
    AddCommand(menu, CommandIds::kGoToOriginalRow);
  };
  const GridAreas& areas = GetAreas();
  if (areas.viewTabs.Contains(point) || IsInColumnHeaders(point)) {
    AddCommand(menu, CommandIds::kSetUpFields);
    AddCommand(menu, CommandIds::kSelectFieldView);
  } else if (!areas.tableTabs.Contains(point) && IsInRowNumbers(point)) {
    addUndo();
    for (unsigned id : {CommandIds::kInsertRows, CommandIds::kAddRows, CommandIds::kCopyRows, CommandIds::kDeleteRows,
                        CommandIds::kPasteRows}) {
      AddCommand(menu, id);
    }
    AddSeparator(menu);
    AddCommand(menu, CommandIds::kProtectRows);
    AddCommand(menu, CommandIds::kUnprotectRows);
    addOriginalRow();
  } else if (IsInDataArea(point)) {
    addUndo();
    AddCommand(menu, CommandIds::kCut);
    AddCommand(menu, CommandIds::kCopy);
    AddCommand(menu, CommandIds::kPaste);
    AddSeparator(menu);
    AddCommand(menu, CommandIds::kCopyFromAbove);
    AddSeparator(menu);
    AddCommand(menu, CommandIds::kAddRowAndMove);
    AddCommand(menu, CommandIds::kCopyRows);
    AddCommand(menu, CommandIds::kPasteRows);
    addOriginalRow();
  }
  // Added to whichever menu was built, for tables that are not saved. On a table tab it can be the
  // only item, and then no separator goes before it.
  if (!table->IsSaved()) {
    if (!menu.IsEmpty()) AddSeparator(menu);
    AddCommand(menu, CommandIds::kHideCurrentTable);
  }
  if (menu.IsEmpty()) return;
  // The point is in the window's own coordinates, while the popup menu is placed in screen
  // coordinates.
  OWL::TPoint screen = point;
  window->ClientToScreen(screen);
  menu.TrackPopupMenu(screen, *window);
}

void BDTView::ShowContextMenuAtCursor() {
  ContextCursore& cursor = GetCursor();
  if (!cursor.IsCellVisible()) return;
  const OWL::TRect& cell = cursor.GetCellRect();
  const OWL::TRect data = GetDataArea();
  // The menu opens at the cell's lower right corner, held inside the data area so that
  // ShowContextMenu picks the cell commands. A cell ending at 640 in an area ending at 600 gives
  // 599, as the right edge itself lies outside.
  ShowContextMenu(OWL::TPoint(std::min(cell.right, data.right - 1), std::min(cell.bottom, data.bottom - 1)));
}
