/*
 * Forwards the two free progress calls to whichever indicator is installed, and supplies one
 * shared indicator that ignores them, so callers can report steps without testing for one.
 */
#include "foundation/Progress.h"

namespace {

// Without an installed indicator a long operation shows nothing.
class SilentProgress : public IProgress {
 public:
  void Begin(int, unsigned) override {}
  void BeginText(const CStringW&, int) override {}
  void Step(int) override {}
  void SetPosition(int) override {}
  void End() override {}
};

}  // namespace

template <>
IProgress& DefaultInstalled<IProgress>() {
  static SilentProgress silent;
  return silent;
}

void BeginProgress(int steps, unsigned textId) { GetProgress().Begin(steps, textId); }

void EndProgress() { GetProgress().End(); }
