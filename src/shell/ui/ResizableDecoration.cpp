/*
 * Turns mouse drags on a thin bar into a new height or width for a frame decoration. The bar
 * reports pointer offsets through ResizeBy, and SetSize limits the result, stores it in Attr and
 * asks the frame to lay out again. The size change then comes back through EvSize, where
 * LayoutChildren divides the client area between bar and content. The collapsed flag is decided in
 * SetSize, so a drag down to the minimum has the same effect as a collapse.
 */
#include "shell/ui/ResizableDecoration.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "shell/ui/MainDecoratedMDIFrame.h"

namespace {

// The bar sits on the side facing the middle of the frame, so a bottom decoration gets a Top bar;
// a location without an edge gives None.
OWL::TLocation InnerEdge(OWL::TLocation location) {
  switch (location) {
    case OWL::TLocation::Top: return OWL::TLocation::Bottom;
    case OWL::TLocation::Bottom: return OWL::TLocation::Top;
    case OWL::TLocation::Left: return OWL::TLocation::Right;
    case OWL::TLocation::Right: return OWL::TLocation::Left;
    default: return OWL::TLocation::None;
  }
}

}  // namespace

// --- The drag bar ---

ResizableBar::ResizableBar(ResizableDecoration& decoration, OWL::TLocation location)
    : TWindow(&decoration), m_decoration(decoration), m_location(location) {
  // A bar at the top or bottom moves up and down and so needs the north-south cursor. The window
  // gets only a raw pointer, so m_cursor keeps the cursor alive as long as the bar.
  const bool across = location == OWL::TLocation::Top || location == OWL::TLocation::Bottom;
  m_cursor = std::make_unique<OWL::TCursor>(across ? IDC_SIZENS : IDC_SIZEWE);
  SetCursor(m_cursor.get());
}

void ResizableBar::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  const OWL::TRect client = GetClientRect();
  dc.FillSolidRect(client, OWL::GetSysColor(COLOR_BTNFACE));
  // Only the side towards the content gets an edge line: a Top bar draws its bottom side.
  unsigned sides = BF_RECT;
  switch (m_location) {
    case OWL::TLocation::Top: sides = BF_BOTTOM; break;
    case OWL::TLocation::Bottom: sides = BF_TOP; break;
    case OWL::TLocation::Left: sides = BF_RIGHT; break;
    case OWL::TLocation::Right: sides = BF_LEFT; break;
    default: break;
  }
  dc.DrawEdge(client, BDR_RAISEDINNER, sides);
}

void ResizableBar::EvLButtonDown(unsigned, const OWL::TPoint& point) {
  m_dragging = true;
  m_start = point;
  // With the capture, moves keep arriving when the pointer leaves the 4-pixel bar.
  SetCapture();
}

void ResizableBar::EvMouseMove(unsigned, const OWL::TPoint& point) {
  if (!m_dragging) return;
  // The start point stays: the bar moves with the edge it drags.
  switch (m_location) {
    // Example: a Top bar grabbed at y = 2 with the pointer now at y = -8 grows the decoration by
    // 10. The bar then moves up 10 pixels, the same pointer reads y = 2 again, and the next step
    // adds 0.
    case OWL::TLocation::Top: m_decoration.ResizeBy(m_start.y - point.y); break;
    case OWL::TLocation::Bottom: m_decoration.ResizeBy(point.y - m_start.y); break;
    case OWL::TLocation::Left: m_decoration.ResizeBy(m_start.x - point.x); break;
    case OWL::TLocation::Right: m_decoration.ResizeBy(point.x - m_start.x); break;
    default: break;
  }
}

void ResizableBar::EvLButtonUp(unsigned, const OWL::TPoint&) {
  if (!m_dragging) return;
  // Cleared before the release, so a capture change that follows finds the drag already ended.
  m_dragging = false;
  ReleaseCapture();
}

void ResizableBar::EvCaptureChanged(OWL::TWindow* newCapture) {
  // If another window takes the capture, the button-up may never arrive here; ending the drag
  // keeps later moves from resizing.
  if (newCapture != this) m_dragging = false;
}

void ResizableBar::EvLButtonDblClk(unsigned, const OWL::TPoint&) {
  if (m_decoration.IsCollapsed()) {
    m_decoration.Restore();
  } else {
    m_decoration.Collapse();
  }
}

// --- The decoration ---

ResizableDecoration::ResizableDecoration(OWL::TWindow* parentFrame, OWL::TLocation location, bool withBar)
    : TWindow(parentFrame), m_location(location) {
  if (withBar) m_bar = new ResizableBar(*this, InnerEdge(location));
  // The starting size until SetSize is called. A decoration without an edge also gets the width,
  // though GetSize answers 0 for it.
  if (IsVertical()) Attr.H = 100;
  else Attr.W = 100;
}

ResizableDecoration::~ResizableDecoration() = default;
ResizableBar::~ResizableBar() = default;

void ResizableDecoration::SetContent(OWL::TWindow* window) {
  m_content = window;
  if (window == nullptr) return;
  if (window->GetParentO() != this) window->SetParent(this);
  // Before the decoration has its own window, the content is only parented; it can't be created
  // inside a parent that doesn't exist yet.
  if (IsWindow() && !window->IsWindow()) window->Create();
  LayoutChildren();
}

void ResizableDecoration::SetupWindow() {
  TWindow::SetupWindow();
  LayoutChildren();
}

void ResizableDecoration::EvSize(unsigned, const OWL::TSize&) { LayoutChildren(); }

// Cuts the bar's strip off first and gives the content the rest. With a client area 100 high and a
// Top bar, the bar gets 0 to 4 and the content 4 to 100.
void ResizableDecoration::LayoutChildren() {
  if (!IsWindow()) return;
  OWL::TRect room = GetClientRect();
  if (m_bar != nullptr && m_bar->IsWindow()) {
    const int t = ResizableBar::kThickness;
    OWL::TRect bar = room;
    switch (m_bar->GetLocation()) {
      case OWL::TLocation::Top:
        bar.bottom = bar.top + t;
        room.top += t;
        break;
      case OWL::TLocation::Bottom:
        bar.top = bar.bottom - t;
        room.bottom -= t;
        break;
      case OWL::TLocation::Left:
        bar.right = bar.left + t;
        room.left += t;
        break;
      case OWL::TLocation::Right:
        bar.left = bar.right - t;
        room.right -= t;
        break;
      default: break;
    }
    m_bar->MoveWindow(bar);
  }
  if (m_content != nullptr && m_content->IsWindow()) m_content->MoveWindow(room);
}

int ResizableDecoration::GetSize() const {
  if (IsVertical()) return Attr.H;
  if (m_location == OWL::TLocation::Left || m_location == OWL::TLocation::Right) return Attr.W;
  return 0;
}

OWL::TSize ResizableDecoration::GetMinSize() const {
  OWL::TSize minimum(0, 0);
  if (m_content != nullptr) {
    // Content that has no widget yet counts as minimum 0, leaving just the bar's thickness.
    if (auto* widget = static_cast<QWidget*>(m_content->GetHandle())) {
      minimum = OWL::TSize(widget->minimumWidth(), widget->minimumHeight());
    }
  }
  if (m_bar != nullptr) {
    if (IsVertical()) minimum.cy += ResizableBar::kThickness;
    else minimum.cx += ResizableBar::kThickness;
  }
  return minimum;
}

int ResizableDecoration::GetMinAcross() const {
  const OWL::TSize minimum = GetMinSize();
  return IsVertical() ? minimum.cy : minimum.cx;
}

int ResizableDecoration::GetMaxSize() const {
  // Under any other parent the maximum is the current size, so the decoration can shrink but not
  // grow.
  if (auto* frame = dynamic_cast<MainDecoratedMDIFrame*>(GetParentO())) return GetSize() + frame->GetRoom(m_location);
  return GetSize();
}

void ResizableDecoration::SetSize(int pixels) {
  // The maximum is applied first, so the minimum wins if they conflict. With size 100, room 50 and
  // minimum 24, a request for 200 gives 150, and one for 10 gives 24 and collapsed; exactly 24
  // also counts as collapsed.
  int size = std::min(pixels, GetMaxSize());
  const int minimum = GetMinAcross();
  if (size <= minimum) {
    size = minimum;
    m_collapsed = true;
  } else {
    m_collapsed = false;
  }
  auto* frame = dynamic_cast<OWL::TDecoratedMDIFrame*>(GetParentO());
  // The collapsed flag is already updated at this point, even when the size itself stays as it
  // was.
  if (size == 0 || frame == nullptr || m_location == OWL::TLocation::None) return;
  if (IsVertical()) Attr.H = size;
  else Attr.W = size;
  frame->UpdateDecorationSize(*this);
  if (auto* widget = static_cast<QWidget*>(GetHandle())) {
    // Lay out now, so that the next drag step sees the new edge.
    if (QWidget* top = widget->window()) {
      if (top->layout() != nullptr) top->layout()->activate();
    }
  }
}

void ResizableDecoration::Collapse() {
  // Must be read before SetSize overwrites Attr with the minimum.
  m_remembered = GetSize();
  m_collapsed = true;
  SetSize(GetMinAcross());
}

void ResizableDecoration::Restore() {
  m_collapsed = false;
  // SetSize decides the flag again: a remembered size at or below the minimum leaves the
  // decoration collapsed.
  SetSize(m_remembered);
}

int ResizableDecoration::LineHeight() {
  const QFontMetrics metrics(QApplication::font());
  return metrics.height() + metrics.leading();
}

int ResizableDecoration::AverageCharWidth() {
  const QFontMetrics metrics(QApplication::font());
  // At least 1, because GetSizeInLines divides by it.
  return std::max(1, metrics.averageCharWidth());
}

int ResizableDecoration::GetSizeInLines() const {
  const int unit = IsVertical() ? LineHeight() : AverageCharWidth();
  // Whole units only: 100 pixels at 16 per line are 6 lines, and setting 6 lines again gives 96
  // pixels.
  return unit > 0 ? GetSize() / unit : 0;
}

void ResizableDecoration::SetSizeInLines(int lines) {
  if (m_location == OWL::TLocation::None) {
    SetSize(0);
    return;
  }
  const int pixels = lines * (IsVertical() ? LineHeight() : AverageCharWidth());
  // A negative count is ignored, while zero goes on to SetSize and collapses to the minimum.
  if (pixels < 0) return;
  SetSize(pixels);
}
