#include "accounting/RowMessageRecord.h"

#include "shell/MsgMgr.h"

void RowMessageRecord::Add(QulDataUnit* unit, const CStringW& item, unsigned id, int row,
                           int column) {
  if (m_used == m_messages.size()) m_messages.emplace_back();
  Message& message = m_messages[m_used++];
  message.unit = unit;
  message.item = item;
  message.id = id;
  message.row = row;
  message.column = column;
}

void RowMessageRecord::Send() const {
  MsgMgr* messages = GetMsgMgr();
  for (size_t i = 0; i < m_used; ++i) {
    const Message& message = m_messages[i];
    messages->AddMsgId(message.unit, message.item, message.id, message.row, message.column);
  }
}
