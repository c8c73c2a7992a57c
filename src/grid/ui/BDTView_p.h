#pragma once
// Helpers shared by the grid's command files (BDTView*.cpp).

#include "document/BDTabDati.h"
#include "shell/MsgMgr.h"

namespace gridview {

// A message of the table through the message manager.
inline void Message(BDTabDati* table, unsigned id) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdUnit(table, id);
}

// The table's change notices held back while many cells or rows change; the
// caller sends one notice at the end.
class QuietTable {
 public:
  explicit QuietTable(BDTabDati* table) : m_table(table), m_was(table->IsNotifyEnabled()) {
    table->SetNotifyEnabled(false);
  }
  ~QuietTable() { m_table->SetNotifyEnabled(m_was); }
  QuietTable(const QuietTable&) = delete;
  QuietTable& operator=(const QuietTable&) = delete;

 private:
  BDTabDati* m_table;
  bool m_was;
};

}  // namespace gridview
