#pragma once
// The one door to a nested event loop of the user interface: every modal
// dialog, message box, pop-up menu, preview loop and wait box runs its loop
// inside InNestedLoop, which counts it (platform/sys/NestedLoops.h: while it
// runs, nothing made before it is freed; closes wait for the top level).
// A CI check (tests/nestedloops) fails on a loop in src/ that goes around it.
//
// A window that receives a command to close while a loop runs passes the
// command on to the top level (RunCommandAtTopLevel): it runs there again,
// with its questions, once every loop has ended, when the window still
// exists. Code that returns from a loop checks a window it held with a
// TWindowGuard before it uses it again.
//
// Threads: the user-interface thread only.

#include <memory>
#include <string>
#include <utility>

#include "foundation/CStringW.h"
#include "platform/sys/NestedLoops.h"

namespace OWL {

class TWindow;

// Has the waiting top-level tasks run from the application's main loop.
void PrepareNestedLoops();

// What Qt shows now that no counted loop runs (sys::ShownWindowName): the
// active pop-up (a menu: "Menu"), a visible menu of any menu bar, the active
// modal window (its title), or the window manager's menu of one of the
// program's windows, seen as the keyboard taken from the active window by a
// grab of another program ("Window menu"). Empty when none. The application
// installs it as the probe, with the watch of the keyboard grabs.
std::u16string ShownWindowNameOfQt();
void InstallShownWindowProbe();

// Runs `run` (which turns an event loop: exec() of a dialog, a box, a menu)
// as a nested loop named `name`, and answers what it answers.
template <class Run>
auto InNestedLoop(const CStringWBase& name, Run&& run) {
  PrepareNestedLoops();
  sys::NestedLoopScope scope{std::u16string(name.View())};
  return std::forward<Run>(run)();
}

// Whether the window still exists, checked after a loop: made while the
// window exists, it answers false once the window has been destroyed or
// deleted.
class TWindowGuard {
 public:
  explicit TWindowGuard(TWindow* window);
  ~TWindowGuard();
  TWindowGuard(const TWindowGuard&) = delete;
  TWindowGuard& operator=(const TWindowGuard&) = delete;
  bool IsAlive() const;

 private:
  struct Private;
  std::unique_ptr<Private> d;
};

// The command sent to the window again at the top level, when the window
// still exists then.
void RunCommandAtTopLevel(TWindow* window, unsigned id);

}  // namespace OWL
