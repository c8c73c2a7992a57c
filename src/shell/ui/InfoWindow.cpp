/*
 * Keeps text cells in m_cells and paints them with scrolling. Calls that add or clear cells change
 * m_cells, then renew the scroll range and invalidate; Paint later lays the cells out and draws
 * them shifted by the scroller's origin. The constructor measures the application font once, and
 * those two sizes serve both the scroll range and the layout, so the two agree. At set-up the
 * window takes the place of the current information pane and remembers the earlier one, which it
 * puts back on clean-up or destruction.
 */
#include "shell/ui/InfoWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "foundation/WholeValueText.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/DcTextMeasure.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TScroller.h"
#include "shell/CommandIds.h"

InfoWindow::InfoWindow(OWL::TWindow* parent) : TWindow(parent) {
  Attr.AccelTable = kAccelerators;
  m_list = new OWL::TListBox(this, kListBox, 0, 0, 10, 10, LBS_NOTIFY | LBS_USETABSTOPS | WS_HSCROLL | WS_VSCROLL);
  m_list->Attr.Style &= ~WS_VISIBLE;
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  m_charWidth = std::max(1, metrics.averageCharWidth());
  m_lineHeight = std::max(1, metrics.height() + metrics.leading());
  const CStringW family = CStringW::FromStdUtf8(font.family().toStdString());
  // A negative height asks for the height of the characters in pixels, not of the whole cell: a
  // 13-pixel font gives -13.
  m_font = std::make_unique<OWL::TFont>(family, -QFontInfo(font).pixelSize());
  m_boldFont = std::make_unique<OWL::TFont>(family, -QFontInfo(font).pixelSize(), 0, 0, 0, 700);
  m_scroller = std::make_unique<OWL::TScroller>(this, kScrollUnitX, kScrollUnitY);
}

InfoWindow::~InfoWindow() {
  // Puts the earlier pane back only while this one is still current; a pane installed later stays.
  // After CleanupWindow m_installed is false and nothing is left to do.
  if (m_installed && GetInfoPane() == this) SetInfoPane(m_previousPane);
}

void InfoWindow::SetupWindow() {
  TWindow::SetupWindow();
  m_list->SetTabStops({60});
  m_list->ShowWindow(SW_HIDE);
  m_previousPane = SetInfoPane(this);
  m_installed = true;
  UpdateScrollRange();
  Invalidate();
}

void InfoWindow::CleanupWindow() {
  if (m_installed && GetInfoPane() == this) SetInfoPane(m_previousPane);
  m_installed = false;
  TWindow::CleanupWindow();
}

bool InfoWindow::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kContextAction, &InfoWindow::CmContextAction),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void InfoWindow::EvSize(unsigned, const OWL::TSize&) {
  // The list follows the client area even while hidden, so SetMode can show it without sizing it.
  if (m_list->IsWindow()) m_list->MoveWindow(GetClientRect());
  m_scroller->Layout();
}

void InfoWindow::EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  // What the scroller does not take as its own goes on to the base class.
  if (!m_scroller->HandleScroll(true, scrollCode, thumbPos, control)) TWindow::EvHScroll(scrollCode, thumbPos, control);
}

void InfoWindow::EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  if (!m_scroller->HandleScroll(false, scrollCode, thumbPos, control)) TWindow::EvVScroll(scrollCode, thumbPos, control);
}

void InfoWindow::EvMouseWheel(unsigned, int zDelta, const OWL::TPoint&) {
  if (m_cells.GetMode() == kModeCells) m_scroller->HandleWheel(zDelta);
}

void InfoWindow::UpdateScrollRange() {
  const InfoPaneCells::ScrollRange range = m_cells.GetScrollRange(m_charWidth, m_lineHeight);
  m_scroller->SetRange(range.columns, range.lines);
}

void InfoWindow::SetMode(int mode) {
  m_cells.SetMode(mode);
  // Before the list has a window only the mode is stored.
  if (!m_list->IsWindow()) return;
  m_list->ShowWindow(mode == kModeCells ? SW_HIDE : SW_SHOW);
  // The list box scrolls itself; the cells' bars show only in the cell mode.
  m_scroller->Enable(mode == kModeCells);
  Invalidate();
}

void InfoWindow::Clear() {
  if (!IsWindow()) return;
  m_cells.Clear();
  m_list->ClearList();
  // Goes back to the origin, so that cells written next are seen from the top left.
  m_scroller->ScrollTo(0, 0);
  UpdateScrollRange();
  Invalidate();
}

bool InfoWindow::AddCell(int line, int column, int width, const CStringW& text, bool number, const CStringW& colour) {
  m_cells.AddCell(line, column, width, text, number, colour);
  // The range comes from the cells held, so one beyond the last line or column makes it grow at
  // once.
  UpdateScrollRange();
  Invalidate();
  return true;
}

bool InfoWindow::AddBoldText(int line, int column, int width, const CStringW& text, const CStringW& colour) {
  m_cells.AddBoldText(line, column, width, text, colour);
  UpdateScrollRange();
  Invalidate();
  return true;
}

void InfoWindow::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  // The background is filled in both modes; in list mode nothing more is drawn here.
  dc.FillSolidRect(GetClientRect(), OWL::GetSysColor(COLOR_WINDOW));
  if (m_cells.GetMode() != kModeCells) return;
  PaintCells(dc);
}

std::vector<InfoPaneItem> InfoWindow::LayoutCells(OWL::TDC& dc) {
  // Amounts are drawn in bold.
  dc.SelectObject(*m_boldFont);
  // Measures with the bold font selected just above; in the normal font an amount could seem
  // narrower than it is drawn.
  DcTextMeasure amounts(dc);
  std::vector<InfoPaneItem> items = m_cells.Layout(m_charWidth, m_lineHeight, amounts, GetClientRect().Width());
  // The context is left with the normal font, so a caller that draws must select the font for each
  // item itself, as PaintCells does.
  dc.SelectObject(*m_font);
  return items;
}

void InfoWindow::PaintCells(OWL::TDC& dc) {
  dc.SelectObject(*m_font);
  dc.SetBkMode(TRANSPARENT);
  const OWL::TPoint origin = m_scroller->GetOrigin();
  for (const InfoPaneItem& item : LayoutCells(dc)) {
    dc.SelectObject(item.bold ? *m_boldFont : *m_font);
    switch (item.colour) {
      case InfoPaneItem::Colour::Red: dc.SetTextColor(OWL::TColor(255, 0, 0)); break;
      case InfoPaneItem::Colour::Blue: dc.SetTextColor(OWL::TColor(0, 0, 255)); break;
      default: dc.SetTextColor(OWL::GetSysColor(COLOR_WINDOWTEXT)); break;
    }
    // The layout knows nothing of scrolling: an item with top 64 and an origin at 48 is drawn at
    // 16. Only the position shifts, so the width used for the marks below stays the same.
    OWL::TRect rect(item.left - origin.x, item.top - origin.y, item.right - origin.x, item.bottom - origin.y);
    // An amount is drawn whole or marked, never with its leading digits or
    // its sign cut off by the cell's edge; so is a number in a text (a
    // description that ends with a contract's number), whose words the
    // cell's edge may cut.
    DcTextMeasure measure(dc);
    const CStringW shown = item.rightAligned ? WholeValueOrMarks(measure, item.text, rect.Width())
                                             : WholeNumbersOrMarks(measure, item.text, rect.Width());
    // DT_NOPREFIX keeps an "&" in a text as a character instead of an underline mark.
    dc.DrawText(shown, -1, rect, (item.rightAligned ? DT_RIGHT : DT_LEFT) | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Takes the pane's font out of the context, which may be used further by whoever passed it.
  dc.RestoreFont();
}
