// Nested event loops: the depth, the names and serials of the running loops,
// and the tasks waiting for the top level.
#include "platform/sys/NestedLoops.h"

#include <utility>
#include <vector>

namespace sys {
namespace {

struct RunningLoop {
  std::u16string name;
  uint64_t serial;
};

struct LoopState {
  std::vector<RunningLoop> running;
  uint64_t lastSerial = 0;
  std::vector<std::function<void()>> tasks;
  TopLevelPoster* poster = nullptr;
  ShownWindowProbe* probe = nullptr;
  ShownWindowSerialProbe* serialProbe = nullptr;
};

LoopState& State() {
  static LoopState state;
  return state;
}

}  // namespace

NestedLoopScope::NestedLoopScope(std::u16string name) {
  LoopState& state = State();
  state.running.push_back({std::move(name), ++state.lastSerial});
}

NestedLoopScope::~NestedLoopScope() {
  LoopState& state = State();
  state.running.pop_back();
  // The code after the loop is still on the stack: the tasks run once it
  // has returned to the main loop.
  if (state.running.empty() && !state.tasks.empty() && state.poster != nullptr) state.poster();
}

int NestedLoopDepth() { return static_cast<int>(State().running.size()); }

std::u16string InnermostLoopName() {
  const LoopState& state = State();
  return state.running.empty() ? std::u16string() : state.running.back().name;
}

uint64_t CurrentLoopSerial() {
  const LoopState& state = State();
  return state.running.empty() ? 0 : state.running.back().serial;
}

bool MayFreeNow(uint64_t madeInLoop) {
  const LoopState& state = State();
  // Serials grow: a loop with a greater serial than the innermost running
  // one began inside it and has ended, so what it made is no older than the
  // innermost loop either.
  return state.running.empty() || madeInLoop >= state.running.back().serial;
}

void RunAtTopLevel(std::function<void()> task) {
  if (!task) return;
  if (State().running.empty()) {
    task();
    return;
  }
  State().tasks.push_back(std::move(task));
}

size_t TopLevelTaskCount() { return State().tasks.size(); }

void RunTopLevelTasks() {
  LoopState& state = State();
  // A task may open a loop of its own (a question): the rest wait for it.
  while (state.running.empty() && !state.tasks.empty()) {
    std::function<void()> task = std::move(state.tasks.front());
    state.tasks.erase(state.tasks.begin());
    task();
  }
}

void SetTopLevelPoster(TopLevelPoster* poster) { State().poster = poster; }

void SetShownWindowProbe(ShownWindowProbe* probe) { State().probe = probe; }

std::u16string ShownWindowName() {
  ShownWindowProbe* probe = State().probe;
  return probe != nullptr ? probe() : std::u16string();
}

void SetShownWindowSerialProbe(ShownWindowSerialProbe* probe) { State().serialProbe = probe; }

uint64_t ShownWindowSerial() {
  ShownWindowSerialProbe* probe = State().serialProbe;
  return probe != nullptr ? probe() : 0;
}

}  // namespace sys
