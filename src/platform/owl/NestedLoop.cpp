// Nested loops of the user interface: the top-level tasks run from a posted
// zero-time timer of the application, and guards watch windows over a loop.
#include "platform/owl/NestedLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

}  // namespace

void PrepareNestedLoops() { sys::SetTopLevelPoster(&PostTopLevelTasks); }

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
