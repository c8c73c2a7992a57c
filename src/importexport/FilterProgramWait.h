#pragma once
// Waiting for an import filter's program. The engine cannot show anything
// itself: the user interface installs a wait that keeps the windows painting
// and offers Cancel (Installed<IFilterProgramWait>); without one (tests, the
// command line) the default blocks until the program ends or the time is
// up, as an unattended run would.
//
// The wait only watches the program: it never runs commands of its own, and
// ending the program after a time-out or a Cancel is the caller's task.
//
// Threads: the user-interface thread.

#include <functional>

#include "foundation/CStringW.h"
#include "foundation/Installed.h"

class IFilterProgramWait {
 public:
  enum class Outcome { kEnded, kTimedOut, kCancelled };
  // Waits at most the given milliseconds (0: only looks) for the program to
  // end; true once it has ended.
  using EndWatcher = std::function<bool(int waitMs)>;

  virtual ~IFilterProgramWait() = default;
  // Waits until the program ends, timeoutMs milliseconds pass or the user
  // cancels. description names the filter to the user.
  virtual Outcome Wait(const CStringW& description, int timeoutMs, const EndWatcher& ended) = 0;
};

// The default: one blocking wait for the whole time; never cancelled.
class BlockingFilterProgramWait : public IFilterProgramWait {
 public:
  Outcome Wait(const CStringW& description, int timeoutMs, const EndWatcher& ended) override;
};

template <>
IFilterProgramWait& DefaultInstalled<IFilterProgramWait>();
