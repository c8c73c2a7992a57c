/*
 * Holds the stack of cell changes being handled and refuses one already on it. Push finds the
 * repeat and keeps it; Pop reports it once the outermost change has unwound.
 */
#include "shell/StackNotifyChange.h"

#include "platform/sys/Installed.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

bool StackNotifyChange::Push(QulDataUnit* unit, int32_t row, int32_t column, bool before) {
  if (m_depth >= kMaxDepth) return false;
  // The candidate goes into the free slot above the top; a refusal leaves m_depth alone, so the
  // next push overwrites it.
  NotifyChangeEntry& next = m_entries[size_t(m_depth) + 1];
  next = NotifyChangeEntry{unit, row, column, before};
  for (int32_t i = 1; i <= m_depth; ++i) {
    if (m_entries[size_t(i)] == next) {
      m_heldBackChange = next;
      m_heldBack = true;
      return false;
    }
  }
  ++m_depth;
  return true;
}

// Lowers the depth blindly, so it must pair with a Push that answered true.
bool StackNotifyChange::Pop() {
  if (m_depth > 0) --m_depth;
  if (!m_heldBack) return true;
  if (m_depth == 0) {
    m_heldBack = false;
    MsgMgr* manager = GetMsgMgr();
    manager->showDialog = true;
    manager->AddMsgIdAt(m_heldBackChange.unit, StringIds::kMsgInfiniteLoop, m_heldBackChange.row, 0);
  }
  return false;
}

template <>
StackNotifyChange& DefaultInstalled<StackNotifyChange>() {
  static StackNotifyChange s_default;
  return s_default;
}

StackNotifyChange* GetStackNotifyChange() { return &Installed<StackNotifyChange>::Get(); }

StackNotifyChange* SetStackNotifyChange(StackNotifyChange* guard) { return Installed<StackNotifyChange>::Install(guard); }
