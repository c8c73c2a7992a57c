#pragma once
// Nested event loops and what may be freed while one runs.
//
// A modal dialog, a message box, a pop-up menu, the print preview and a wait
// box each run an event loop of their own inside the code that opened them:
// that code (a command of a book, a view handling a key, a dialog's button)
// is still on the stack, holding the book, its window and its view. Events
// of the inner loop (a command of another program over the socket, a timer,
// a close from the desktop) must not free what that code holds.
//
// The rule, kept in one place: every nested loop runs inside a
// NestedLoopScope (the user interface enters each through OWL::InNestedLoop,
// and a CI check finds any loop that goes around it). While any nested loop
// runs, a book, window or view made before the innermost loop began is in
// use: it is not freed. Closing it is done at the top level (RunAtTopLevel)
// or refused with the innermost loop's name ("the book is in use in the
// window: <name>"). What was made inside the innermost loop (a file a dialog
// opened for a moment, also inside a box of it that has closed since) may go
// again inside it: nothing on the stack below the loop holds it.
//
// Without a user interface no loop ever runs: the depth is 0, everything may
// be freed and a task for the top level runs at once.
//
// Threads: the user-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace sys {

// Marks a nested loop for its lifetime: the depth goes up by one and the
// loop gets a serial number of its own (never 0, never used again).
class NestedLoopScope {
 public:
  // The name of what runs the loop (a dialog's caption, a message box's,
  // "Print preview", a menu's).
  explicit NestedLoopScope(std::u16string name);
  ~NestedLoopScope();
  NestedLoopScope(const NestedLoopScope&) = delete;
  NestedLoopScope& operator=(const NestedLoopScope&) = delete;
};

// How many nested loops run now (0 at the top level).
int NestedLoopDepth();
// The name of the innermost running loop; empty at the top level.
std::u16string InnermostLoopName();
// The serial of the innermost running loop; 0 at the top level. Whatever is
// made records it, for MayFreeNow.
uint64_t CurrentLoopSerial();
// Whether a thing made while the loop of that serial was the innermost one
// (0: made at the top level) may be freed now: at the top level always,
// inside a loop only when it was made inside the innermost running loop
// (also inside a loop of that one which has ended since).
bool MayFreeNow(uint64_t madeInLoop);

// Runs the task at the top level: at once when no nested loop runs, else
// once the outermost one has ended and its caller returned to the main loop
// (in the order given).
void RunAtTopLevel(std::function<void()> task);
// How many tasks wait for the top level.
size_t TopLevelTaskCount();
// Runs the waiting tasks when no nested loop runs (nothing otherwise).
void RunTopLevelTasks();
// The user interface's way to have RunTopLevelTasks called from its main
// loop (a posted zero-time timer); called when the outermost loop ends with
// tasks waiting. Without one, the tasks wait for RunTopLevelTasks.
using TopLevelPoster = void();
void SetTopLevelPoster(TopLevelPoster* poster);

// What the user interface shows that runs no loop counted here: a menu of a
// menu bar open in the main loop, a pop-up or modal window the toolkit runs
// itself, the window manager's menu of a window (it holds the keyboard). The
// user interface installs a probe that asks the toolkit's own state and
// answers the name of what is shown ("Menu", a window's title), empty when
// nothing is. Without one nothing is shown.
using ShownWindowProbe = std::u16string();
void SetShownWindowProbe(ShownWindowProbe* probe);
// The probe's answer; empty without a probe.
std::u16string ShownWindowName();
// A number that changes each time something of ShownWindowName's appears or
// goes (a menu opened or closed, a modal window shown or hidden, the window
// manager's menu): a thing made while one was shown, the number unchanged
// since, was made under what is shown now. The user interface installs a
// probe that counts; without one it is 0.
using ShownWindowSerialProbe = uint64_t();
void SetShownWindowSerialProbe(ShownWindowSerialProbe* probe);
uint64_t ShownWindowSerial();

}  // namespace sys
