#pragma once
// RowMessageRecord: the messages of a row taken down on a thread that reads
// the rows of a recheck, sent later on the caller's thread in the order they
// were taken down, as if they had been sent at once (MsgMgr::AddMsgId).
// Reused through Clear; nothing throws.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/CStringW.h"

class QulDataUnit;

class RowMessageRecord {
 public:
  void Add(QulDataUnit* unit, const CStringW& item, unsigned id, int row, int column);
  // Each message to the message manager, in order.
  void Send() const;
  // The same, leaving out each message that said holds already (the same
  // id, column and item); said then holds those of all the messages of the
  // record, so that a message no longer there is sent again once it comes
  // back.
  // Typed: each as a row error of what the user typed
  // (MsgMgr::ListTypedRowMsgId), listed without the modal box.
  void SendNotSaid(std::vector<std::u16string>& said, bool typed) const;
  void Clear() { m_used = 0; }
  bool IsEmpty() const { return m_used == 0; }

 private:
  struct Message {
    QulDataUnit* unit = nullptr;
    CStringW item;
    unsigned id = 0;
    int row = -1;
    int column = 0;
  };
  std::vector<Message> m_messages;
  size_t m_used = 0;
};
