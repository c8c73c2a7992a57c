/*
 * Asks the watcher once, raising a negative time-out to 0; one static instance serves every caller
 * of the default.
 */
#include "importexport/FilterProgramWait.h"

IFilterProgramWait::Outcome BlockingFilterProgramWait::Wait(const CStringW&, int timeoutMs, const EndWatcher& ended) {
  return ended(timeoutMs < 0 ? 0 : timeoutMs) ? Outcome::kEnded : Outcome::kTimedOut;
}

template <>
IFilterProgramWait& DefaultInstalled<IFilterProgramWait>() {
  static BlockingFilterProgramWait wait;
  return wait;
}
