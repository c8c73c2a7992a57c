// Nested loops of the user interface: the top-level tasks run from a posted
// zero-time timer of the application, and guards watch windows over a loop.
#include "platform/owl/NestedLoop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TWindow.h"

namespace OWL {
namespace {

void PostTopLevelTasks() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The timer fires from the loop the caller returns to; should another
  // nested loop have started by then, its end posts again.
  QTimer::singleShot(0, app, [] { sys::RunTopLevelTasks(); });
}

// The window manager's menu of a window (a right click on its title bar)
// leaves no pop-up, modal window or loop in Qt: Qt only sees its window
// deactivated, as when the user turns to another program. What tells the two
// apart is the X server's focus event: the keyboard taken from the focus
// window by another program's grab (mode NotifyGrab) while the menu is up,
// given back (NotifyUngrab) when it closes. The watch reads the focus events
// of the desktop's connection; their layout is the X protocol's.
class KeyboardGrabWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* bytes = static_cast<const uint8_t*>(message);
    const uint8_t type = bytes[0] & 0x7f;
    constexpr uint8_t kFocusIn = 9, kFocusOut = 10;
    constexpr uint8_t kNotifyGrab = 1;
    constexpr uint8_t kNotifyPointer = 5;  // a detail that does not move the keyboard
    if (type != kFocusIn && type != kFocusOut) return false;
    const uint8_t detail = bytes[1];
    const uint8_t mode = bytes[8];
    if (detail == kNotifyPointer) return false;
    const bool was = grabbed;
    if (type == kFocusOut) {
      grabbed = mode == kNotifyGrab;
    } else {
      grabbed = false;
    }
    if (grabbed != was) ++shownSerial;
    return false;
  }
  bool grabbed = false;
  uint64_t shownSerial = 0;
};

KeyboardGrabWatch* GrabWatch() {
  static KeyboardGrabWatch* watch = nullptr;
  if (watch == nullptr && QCoreApplication::instance() != nullptr) {
    watch = new KeyboardGrabWatch;
    QCoreApplication::instance()->installNativeEventFilter(watch);
  }
  return watch;
}

// Counts each time a menu, pop-up or modal window of Qt's that was shown
// when the serial was asked (what ShownWindowNameOfQt names) is hidden or
// shown again, for sys::ShownWindowSerial: each such window is watched from
// then on, by a filter of its own.
class ShownWindowWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) ++serial;
    return false;
  }
  void WatchShownNow() {
    const auto watch = [this](QWidget* widget) {
      // Installed again, it is still one filter.
      if (widget != nullptr && widget->isVisible()) widget->installEventFilter(this);
    };
    watch(QApplication::activePopupWidget());
    watch(QApplication::activeModalWidget());
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMenu*>(window) != nullptr) watch(window);
    }
  }
  uint64_t serial = 0;
};

// The watch of the running application (one made for each in turn).
ShownWindowWatch* ShowWatch() {
  static QPointer<ShownWindowWatch> watch;
  QCoreApplication* app = QCoreApplication::instance();
  if (watch == nullptr && qobject_cast<QApplication*>(app) != nullptr) {
    watch = new ShownWindowWatch;
    watch->setParent(app);
  }
  return watch;
}

std::u16string ShownWindowProbe() { return ShownWindowNameOfQt(); }

uint64_t ShownWindowSerialProbe() {
  ShownWindowWatch* shown = ShowWatch();
  if (shown != nullptr) shown->WatchShownNow();
  const KeyboardGrabWatch* grab = GrabWatch();
  return (shown != nullptr ? shown->serial : 0) + (grab != nullptr ? grab->shownSerial : 0);
}

}  // namespace

void PrepareNestedLoops() { sys::SetTopLevelPoster(&PostTopLevelTasks); }

std::u16string ShownWindowNameOfQt() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::u16string();
  const std::u16string menu(u"Menu");
  if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible()) {
    if (qobject_cast<QMenu*>(popup) != nullptr || popup->windowTitle().isEmpty()) return menu;
    return std::u16string(FromQString(popup->windowTitle()).View());
  }
  // A menu of a menu bar shows as a window of its own, also when the pop-up
  // is not the active one.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMenu*>(window) != nullptr && window->isVisible()) return menu;
  }
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
    const QString title = modal->windowTitle();
    return title.isEmpty() ? std::u16string(u"Dialog") : std::u16string(FromQString(title).View());
  }
  if (KeyboardGrabWatch* watch = GrabWatch(); watch != nullptr && watch->grabbed) return u"Window menu";
  return std::u16string();
}

void InstallShownWindowProbe() {
  GrabWatch();
  sys::SetShownWindowProbe(&ShownWindowProbe);
  sys::SetShownWindowSerialProbe(&ShownWindowSerialProbe);
}

struct TWindowGuard::Private {
  TWindow* window = nullptr;
  QPointer<QWidget> widget;
};

TWindowGuard::TWindowGuard(TWindow* window) : d(std::make_unique<Private>()) {
  d->window = window;
  if (window != nullptr) d->widget = WidgetOf(window);
}

TWindowGuard::~TWindowGuard() = default;

bool TWindowGuard::IsAlive() const {
  if (d->window == nullptr || d->widget == nullptr) return false;
  // The widget may outlive its window object for a moment (deleted later):
  // only while it still names the window is the window there.
  return TWindow::GetWindowPtr(d->widget.data()) == d->window;
}

void RunCommandAtTopLevel(TWindow* window, unsigned id) {
  PrepareNestedLoops();
  auto guard = std::make_shared<TWindowGuard>(window);
  sys::RunAtTopLevel([guard, window, id] {
    if (guard->IsAlive()) window->EvCommand(id, nullptr, 0);
  });
}

}  // namespace OWL
