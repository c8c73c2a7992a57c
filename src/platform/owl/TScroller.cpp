/*
 * Keeps a scroll position in units, decides which bars are needed and keeps them in step with the
 * content. SetRange, Enable and size changes run through Layout, while bar and wheel events end in
 * ScrollTo, which clamps the position, moves the visible bars and repaints the window. The two
 * visibility flags are shared state: the visible counts subtract a shown bar, and the last
 * positions follow from those counts.
 */
#include "platform/owl/TScroller.h"

#include <algorithm>

#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowStyles.h"
#include "platform/sys/WindowMessages.h"

namespace OWL {

TScroller::TScroller(TWindow* window, int xUnit, int yUnit)
    : m_window(window), m_xUnit(std::max(1, xUnit)), m_yUnit(std::max(1, yUnit)) {
  m_vertical = new TScrollBar(window, kVerticalBar, 0, 0, GetSystemMetrics(SM_CXVSCROLL), 10, false);
  m_horizontal = new TScrollBar(window, kHorizontalBar, 0, 0, 10, GetSystemMetrics(SM_CYHSCROLL), true);
  // Create shows a child that has WS_VISIBLE, so the style is cleared and Layout alone brings the
  // bars up.
  m_vertical->Attr.Style &= ~WS_VISIBLE;
  m_horizontal->Attr.Style &= ~WS_VISIBLE;
}

void TScroller::SetRange(int columns, int lines) {
  m_columns = std::max(0, columns);
  m_lines = std::max(0, lines);
  Layout();
}

int TScroller::GetVisibleColumns() const {
  const TRect client = m_window->GetClientRect();
  const int width = client.Width() - (m_vVisible ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // A partly visible column does not count: 300 pixels less a 16-pixel bar at 8 pixels a unit give
  // 284 / 8 = 35.
  return std::max(0, width / m_xUnit);
}

int TScroller::GetVisibleLines() const {
  const TRect client = m_window->GetClientRect();
  const int height = client.Height() - (m_hVisible ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  return std::max(0, height / m_yUnit);
}

int TScroller::GetMaxXPos() const { return std::max(0, m_columns - GetVisibleColumns()); }
int TScroller::GetMaxYPos() const { return std::max(0, m_lines - GetVisibleLines()); }

void TScroller::ScrollTo(int x, int y) {
  x = std::clamp(x, 0, GetMaxXPos());
  y = std::clamp(y, 0, GetMaxYPos());
  // An unchanged position ends here, so scrolling against an end causes no repaint.
  if (x == m_xPos && y == m_yPos) return;
  m_xPos = x;
  m_yPos = y;
  if (m_hVisible) m_horizontal->SetPosition(m_xPos);
  if (m_vVisible) m_vertical->SetPosition(m_yPos);
  if (m_window->IsWindow()) m_window->Invalidate();
}

void TScroller::Enable(bool enable) {
  m_enabled = enable;
  Layout();
}

void TScroller::Layout() {
  const TRect client = m_window->GetClientRect();
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const int contentWidth = m_columns * m_xUnit;
  const int contentHeight = m_lines * m_yUnit;
  // A bar that appears narrows the other axis, which may then need its bar too.
  bool vertical = m_enabled && contentHeight > client.Height();
  bool horizontal = m_enabled && contentWidth > client.Width() - (vertical ? barWidth : 0);
  // With a 200 by 100 client, 16-pixel bars and content of 210 by 95, only the horizontal bar is
  // needed at first; it leaves 84 pixels of height, so the vertical one follows.
  if (m_enabled && !vertical && horizontal) vertical = contentHeight > client.Height() - barHeight;
  m_vVisible = vertical;
  m_hVisible = horizontal;
  // The flags must be set by now, since the last positions depend on them. A grown window or
  // shrunken content pulls the position back here.
  m_xPos = std::clamp(m_xPos, 0, GetMaxXPos());
  m_yPos = std::clamp(m_yPos, 0, GetMaxYPos());
  UpdateBars();
  if (m_window->IsWindow()) {
    const int right = client.right - (vertical ? barWidth : 0);
    const int bottom = client.bottom - (horizontal ? barHeight : 0);
    if (vertical) m_vertical->MoveWindow(right, client.top, barWidth, bottom - client.top);
    if (horizontal) m_horizontal->MoveWindow(client.left, bottom, right - client.left, barHeight);
    m_vertical->ShowWindow(vertical ? SW_SHOW : SW_HIDE);
    m_horizontal->ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
  }
}

void TScroller::UpdateBars() {
  if (!m_window->IsWindow()) return;
  // The desktop's range counts the page in: 0 to the last unit, one page shown.
  m_vertical->SetPageSize(std::max(1, GetVisibleLines()));
  m_vertical->SetRange(0, std::max(0, m_lines - 1));
  // The position goes last because the bar clamps it to its current range. For 100 lines and a
  // page of 20, that range ends at 80, the same as GetMaxYPos.
  m_vertical->SetPosition(m_yPos);
  m_horizontal->SetPageSize(std::max(1, GetVisibleColumns()));
  m_horizontal->SetRange(0, std::max(0, m_columns - 1));
  m_horizontal->SetPosition(m_xPos);
}

bool TScroller::HandleScroll(bool horizontal, unsigned scrollCode, unsigned thumbPos, TWindow* control) {
  TScrollBar* bar = horizontal ? m_horizontal : m_vertical;
  if (control != bar) return false;
  const int position = horizontal ? m_xPos : m_yPos;
  const int page = std::max(1, horizontal ? GetVisibleColumns() : GetVisibleLines());
  const int last = horizontal ? GetMaxXPos() : GetMaxYPos();
  // Targets may lie outside the range, such as -1 after a line up at the top; ScrollTo clamps
  // them.
  int target = position;
  switch (scrollCode) {
    case SB_LINEUP: target = position - 1; break;
    case SB_LINEDOWN: target = position + 1; break;
    case SB_PAGEUP: target = position - page; break;
    case SB_PAGEDOWN: target = position + page; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: target = static_cast<int>(thumbPos); break;
    // Other codes, such as SB_ENDSCROLL, count as handled but move nothing.
    default: return true;
  }
  if (horizontal) {
    ScrollTo(target, m_yPos);
  } else {
    ScrollTo(m_xPos, target);
  }
  return true;
}

void TScroller::HandleWheel(int zDelta) {
  if (!m_vVisible) return;
  // A notch of 120 gives -3, three lines up; -120 gives 3, three lines down.
  const int lines = -zDelta * 3 / 120;
  if (lines != 0) ScrollBy(0, lines);
}

}  // namespace OWL
