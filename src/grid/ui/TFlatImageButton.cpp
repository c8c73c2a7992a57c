/*
 * Draws a small picture button and turns a click into one command for the parent. The mouse
 * handlers set the hover, pressed and pushed flags and ask for a repaint, and Paint chooses the
 * border from them. A press captures the mouse, so the pushed look can follow the pointer out of
 * the button and back until the release decides whether the command is sent.
 */
#include "grid/ui/TFlatImageButton.h"

#include <QEvent>
#include <QWidget>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPen.h"

// The mouse leaving the button ends its hover look.
class FlatButtonLeaveFilter : public QObject {
 public:
  FlatButtonLeaveFilter(TFlatImageButton* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget outlives the button object for a moment.
    if (OWL::TWindow::GetWindowPtr(qobject_cast<QWidget*>(watched)) != m_owner) return false;
    // During a press the leave event is ignored, since EvMouseMove then tracks the pointer through
    // the capture. False is returned in any case, so the widget still gets the event.
    if (event->type() == QEvent::Leave && !m_owner->m_pressed) m_owner->SetHover(false);
    return false;
  }

 private:
  TFlatImageButton* m_owner;
};

namespace {

constexpr unsigned kConfirmButton = 201;
constexpr unsigned kCancelButton = 202;

// The mark drawn when the language module has no picture for the button.
void DrawMark(OWL::TDC& dc, unsigned id, const OWL::TRect& box) {
  OWL::TPen pen(OWL::GetSysColor(COLOR_WINDOWTEXT), 2);
  dc.SelectObject(pen);
  // For Paint's box from 1 to 16 the centre is x = 8, and the tick runs from 3 over 7 to 13.
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  if (id == kConfirmButton) {
    dc.MoveTo(cx - 5, cy);
    dc.LineTo(cx - 1, cy + 4);
    dc.LineTo(cx + 5, cy - 4);
  } else if (id == kCancelButton) {
    dc.MoveTo(cx - 4, cy - 4);
    dc.LineTo(cx + 5, cy + 5);
    dc.MoveTo(cx + 4, cy - 4);
    dc.LineTo(cx - 5, cy + 5);
  } else {
    // A funnel: the filter.
    dc.MoveTo(cx - 5, cy - 4);
    dc.LineTo(cx + 6, cy - 4);
    dc.MoveTo(cx - 4, cy - 3);
    dc.LineTo(cx, cy + 1);
    dc.LineTo(cx, cy + 5);
    dc.MoveTo(cx + 4, cy - 3);
    dc.LineTo(cx, cy + 1);
  }
  dc.RestorePen();
}

}  // namespace

TFlatImageButton::TFlatImageButton(OWL::TWindow* parent, unsigned id, unsigned bitmapId, unsigned tooltipId)
    : TWindow(parent), m_bitmapId(bitmapId), m_tooltipId(tooltipId) {
  Attr.Id = id;
  Attr.Style = WS_CHILD;
}

TFlatImageButton::~TFlatImageButton() = default;

void TFlatImageButton::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(OWL::GetSysColor(COLOR_WINDOW));
  auto picture = std::make_unique<OWL::TBitmap>(nullptr, m_bitmapId);
  // Without a valid bitmap m_picture stays null and Paint falls back to DrawMark.
  if (picture->IsValid()) {
    picture->MapColor(OWL::TColor(192, 192, 192), OWL::GetSysColor(COLOR_WINDOW));
    m_picture = std::move(picture);
  }
  if (QWidget* widget = OWL::WidgetOf(this)) {
    // A click leaves the focus where it is.
    widget->setFocusPolicy(Qt::NoFocus);
    // The widget is the filter's Qt parent and deletes it.
    widget->installEventFilter(new FlatButtonLeaveFilter(this, widget));
  }
  AddToolTip(m_tooltipId, GetClientRect());
}

CStringW TFlatImageButton::GetToolTipText(unsigned id) { return id == m_tooltipId ? GetResString(id) : CStringW(); }

void TFlatImageButton::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  const OWL::TRect box = GetClientRect();
  // The tool area follows the button's size.
  AddToolTip(m_tooltipId, box);
  dc.FillSolidRect(box, OWL::GetSysColor(COLOR_WINDOW));
  if (m_picture) {
    dc.DrawBitmap(1, 1, *m_picture);
  } else {
    DrawMark(dc, GetId(), OWL::TRect(1, 1, 16, box.bottom - 1));
  }
  // The pushed look is tested first, because during a press inside the button both flags are set.
  if (m_pushedLook) dc.DrawEdge(box, BDR_SUNKENOUTER, BF_RECT);
  else if (m_hover) dc.DrawEdge(box, BDR_RAISEDINNER, BF_RECT);
}

void TFlatImageButton::SetHover(bool hover) {
  // Mouse moves arrive in streams; an unchanged state returns here and costs no repaint.
  if (m_hover == hover) return;
  m_hover = hover;
  Invalidate(false);
}

void TFlatImageButton::EvMouseMove(unsigned, const OWL::TPoint& point) {
  const bool inside = GetClientRect().Contains(point);
  if (m_pressed) {
    m_pushedLook = inside;
    SetHover(inside);
    // Covers a change of the pushed look that left the hover flag as it was, for which SetHover
    // asks no repaint.
    Invalidate(false);
    return;
  }
  SetHover(inside);
}

void TFlatImageButton::EvLButtonDown(unsigned, const OWL::TPoint&) {
  m_pushedLook = true;
  m_pressed = true;
  SetCapture();
  Invalidate(false);
}

void TFlatImageButton::EvLButtonUp(unsigned, const OWL::TPoint& point) {
  // A release whose press went elsewhere is no click.
  if (!m_pressed) return;
  m_pushedLook = false;
  m_pressed = false;
  // The flags are reset and the capture is released before the parent hears of the click, so its
  // command handler finds the button at rest.
  ReleaseCapture();
  Invalidate(false);
  if (GetClientRect().Contains(point)) {
    if (OWL::TWindow* parent = GetParentO()) parent->EvCommand(GetId(), this, 0);
  }
}
