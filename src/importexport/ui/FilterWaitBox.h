#pragma once
// The wait for an import filter's program in the user interface: a program
// that has not ended after a moment gets a box over the active window that
// names the filter, shows that it is working and offers Cancel, while the
// windows keep painting. The box closes by itself when the program ends or
// its waiting time is up; Cancel (the button, Escape or closing the box)
// answers kCancelled, and the caller ends the program.
//
// While the box is open the user can do nothing else in the program (it is
// modal); the event loop turns, as in any modal box.
//
// Threads: the user-interface thread only.

#include "importexport/FilterProgramWait.h"

class FilterWaitBox : public IFilterProgramWait {
 public:
  // How long a program may take before the box shows.
  static constexpr int kQuietMs = 300;
  // How often the box looks whether the program has ended.
  static constexpr int kPollMs = 50;

  Outcome Wait(const CStringW& description, int timeoutMs, const EndWatcher& ended) override;
};

// Installs the box as the engine's wait; Uninstall puts back what was there.
void InstallFilterWaitBox();
void UninstallFilterWaitBox();
