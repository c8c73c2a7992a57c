/*
 * Holds the arguments of messages in a list and later passes them to the message manager in the
 * order added. The used count marks the live entries; those past it are left from earlier use and
 * are overwritten by Add. Sending leaves the record filled until it is cleared. The unit is kept
 * as a bare pointer, so it must still be valid when sent.
 */
#include "accounting/RowMessageRecord.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

void RowMessageRecord::SendNotSaid(std::vector<std::u16string>& said, bool typed) const {
  MsgMgr* messages = GetMsgMgr();
  std::vector<std::u16string> now;
  now.reserve(m_used);
  for (size_t i = 0; i < m_used; ++i) {
    const Message& message = m_messages[i];
    // id, column and item, kept apart by a character no item holds.
    std::u16string key;
    // Without the separators, id 1 with column 23 and id 12 with column 3 would both begin "123".
    for (const char c : std::to_string(message.id) + "\x1f" + std::to_string(message.column) + "\x1f") {
      key.push_back(static_cast<char16_t>(c));
    }
    key.append(message.item.View());
    // said stays unchanged during the loop, so equal messages within one record are all sent.
    if (std::find(said.begin(), said.end(), key) == said.end()) {
      if (typed)
        messages->ListTypedRowMsgId(message.unit, message.item, message.id, message.row, message.column);
      else
        messages->AddMsgId(message.unit, message.item, message.id, message.row, message.column);
    }
    now.push_back(std::move(key));
  }
  said = std::move(now);
}
