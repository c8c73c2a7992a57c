#pragma once
// The change-notification guard: the file kinds push a cell change in their
// cell-changing and cell-changed hooks before they handle it and pop it after,
// so a recalculation that would change the same cell again (and again) is cut.
//
// A push is refused when the stack is full (38 changes deep; silently) or when
// an equal change is already on it: that change is held back, and when the
// outermost change pops, message 3021 "Infinite loop: impossible to calculate
// totals" is added once for its table and row, with the message dialog on.
// Two changes are equal when table, row, column and the before flag are equal,
// so the before and the after notice of the same cell are different changes.
//
// Errors: nothing throws; refusals are the answers of Push and Pop.
// Threads: the user-interface thread only.

#include <array>
#include <cstdint>

#include "platform/sys/Installed.h"

class QulDataUnit;

struct NotifyChangeEntry {
  QulDataUnit* unit = nullptr;  // the table concerned (not owned)
  int32_t row = -1;
  int32_t column = -1;
  bool before = false;  // pushed before the change is applied (cell-changing hook)
  bool operator==(const NotifyChangeEntry&) const = default;
};

class StackNotifyChange {
 public:
  static constexpr int kEntries = 40;
  // Entries 1 to 38 hold the changes; entries 0 and 39 are never used.
  static constexpr int kMaxDepth = 38;

  StackNotifyChange() = default;
  virtual ~StackNotifyChange() = default;
  StackNotifyChange(const StackNotifyChange&) = delete;
  StackNotifyChange& operator=(const StackNotifyChange&) = delete;

  // True when the change was pushed; false when the stack is full or the
  // change is already on it (then it is held back for the report).
  bool Push(QulDataUnit* unit, int32_t row, int32_t column, bool before);
  // Pops the last change. True unless a change is held back; when the stack
  // has emptied with one held back, reports it (3021) and forgets it.
  virtual bool Pop();

  int32_t GetDepth() const { return m_depth; }
  bool HasHeldBack() const { return m_heldBack; }
  const NotifyChangeEntry& GetHeldBackChange() const { return m_heldBackChange; }

 private:
  bool m_heldBack = false;
  int32_t m_depth = 0;
  NotifyChangeEntry m_heldBackChange;
  std::array<NotifyChangeEntry, kEntries> m_entries{};
};

// The application's guard; never null (a process-wide one until the
// application installs its own).
StackNotifyChange* GetStackNotifyChange();
// Installs the application's guard (not owned); null restores the default.
// Answers the previously installed one.
StackNotifyChange* SetStackNotifyChange(StackNotifyChange* guard);

template <>
StackNotifyChange& DefaultInstalled<StackNotifyChange>();
