/*
 * Puts the desktop's scroll-bar model on top of a QScrollBar. User actions go out through
 * ConnectScrollBar, which calls the parent's WindowProc directly; positions and ranges set by code
 * come in through the setters. The page and the full maximum are kept as properties on the Qt
 * widget, so without a widget the setters do nothing and the getters answer 0. SetRange reads the
 * stored page and SetPageSize applies the range again, so the two may be called in either order.
 */
#include "platform/owl/TScrollBar.h"

#include <QScrollBar>

#include "platform/owl/Controls_p.h"

namespace OWL {

TScrollBar::TScrollBar(TWindow* parent, unsigned id, int x, int y, int width, int height, bool horizontal)
    : TControl(parent, TControlKind::ScrollBar, id, CStringW(), x, y, width, height, horizontal ? SBS_HORZ : SBS_VERT) {}

TScrollBar::TScrollBar(TWindow* parent, unsigned resourceId) : TControl(parent, TControlKind::ScrollBar, resourceId) {}

void TControlAccess::ConnectScrollBar(TControl& control) {
  auto* bar = qobject_cast<QScrollBar*>(control.D()->widget.data());
  if (bar == nullptr) return;
  TControl* c = &control;
  const unsigned message = bar->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
  auto send = [c, message](unsigned code, int position) {
    TWindow* parent = c->GetParentO();
    if (parent != nullptr && parent->IsWindow()) {
      parent->WindowProc(message, MakeWParam(code, static_cast<unsigned>(position)), reinterpret_cast<TParam2>(c));
    }
  };
  // The receiver is the connection's context: TWindow::Destroy deletes it, which cuts the
  // connection before the captured control pointer can go stale.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, control.D()->receiver, [bar, send](int action) {
    unsigned code = SB_ENDSCROLL;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    if (code == SB_THUMBTRACK) {
      send(code, bar->sliderPosition());
      return;
    }
    // The owner moves the bar: the step the slider was about to make is undone.
    bar->setSliderPosition(bar->value());
    send(code, bar->value());
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, control.D()->receiver, [bar, send] {
    send(SB_THUMBPOSITION, bar->sliderPosition());
    send(SB_ENDSCROLL, bar->value());
  });
}

bool TScrollBar::IsHorizontal() const {
  if (auto* bar = WidgetOf<QScrollBar>(*this)) return bar->orientation() == Qt::Horizontal;
  // Before the widget exists only the style tells the direction; SBS_HORZ is 0, so the vertical
  // bit is tested.
  return !(Attr.Style & SBS_VERT);
}

void TScrollBar::SetRange(int minimum, int maximum) {
  if (auto* bar = WidgetOf<QScrollBar>(*this)) {
    ChangeByCode byCode(*this);
    // The desktop's range counts the page in; Qt's ends where the last page starts.
    const int page = bar->property("owlPage").toInt();
    // With range 0 to 99 and page 10, Qt's maximum becomes 99 - 9 = 90, the start of the last
    // page. A page larger than the range leaves the bar at the minimum.
    bar->setRange(minimum, std::max(minimum, maximum - std::max(page - 1, 0)));
    bar->setProperty("owlMaximum", maximum);
  }
}

void TScrollBar::GetRange(int& minimum, int& maximum) const {
  minimum = maximum = 0;
  if (auto* bar = WidgetOf<QScrollBar>(*this)) {
    minimum = bar->minimum();
    const QVariant stored = bar->property("owlMaximum");
    maximum = stored.isValid() ? stored.toInt() : bar->maximum();
  }
}

int TScrollBar::SetPosition(int position) {
  auto* bar = WidgetOf<QScrollBar>(*this);
  if (bar == nullptr) return 0;
  ChangeByCode byCode(*this);
  const int previous = bar->value();
  bar->setValue(position);
  bar->setSliderPosition(bar->value());
  return previous;
}

int TScrollBar::GetPosition() const {
  auto* bar = WidgetOf<QScrollBar>(*this);
  return bar != nullptr ? bar->value() : 0;
}

void TScrollBar::SetPageSize(int page) {
  auto* bar = WidgetOf<QScrollBar>(*this);
  if (bar == nullptr) return;
  int minimum = 0;
  int maximum = 0;
  // Read before the page changes: GetRange gives the full maximum (99, not 90), so repeated calls
  // do not shrink the range.
  GetRange(minimum, maximum);
  bar->setProperty("owlPage", std::max(page, 0));
  if (page > 0) bar->setPageStep(page);
  SetRange(minimum, maximum);
}

int TScrollBar::GetPageSize() const {
  auto* bar = WidgetOf<QScrollBar>(*this);
  return bar != nullptr ? bar->property("owlPage").toInt() : 0;
}

}  // namespace OWL
