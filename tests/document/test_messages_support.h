#pragma once
// A message manager of its own for one test of the document module; it
// collects what was reported, without dialogs or beeps.

#include <cstddef>
#include <string>
#include <vector>

#include "shell/MsgMgr.h"

namespace doctest_support {

class ScopedMessages {
 public:
  ScopedMessages() {
    m_manager.showDialog = false;
    m_manager.SetBeeper([] {});
  }
  ScopedMessages(const ScopedMessages&) = delete;
  ScopedMessages& operator=(const ScopedMessages&) = delete;

  size_t Count() const { return m_manager.GetCount(); }
  // Message n in the order added (0 the oldest).
  const TipoMessaggio* At(size_t n) const {
    const size_t count = m_manager.GetCount();
    return n < count ? m_manager.GetMessage(count - 1 - n) : nullptr;
  }
  std::string Text(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetText().ToStdUtf8() : std::string();
  }
  std::string Item(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetItem().ToStdUtf8() : std::string();
  }
  // The string id of message n (its help topic), 0 for a text message.
  int Id(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetHelpTopic() : -1;
  }
  // The string ids of all messages in the order added.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (size_t n = 0; n < Count(); ++n) ids.push_back(Id(n));
    return ids;
  }
  // The item of the message added last.
  std::string LastItem() const { return Count() > 0 ? Item(Count() - 1) : std::string(); }
  void Clear() { m_manager.Clear(true); }
  MsgMgr& Manager() { return m_manager; }

 private:
  MsgMgr m_manager;
  ScopedInstall<MsgMgr> m_swap{&m_manager};
};

}  // namespace doctest_support
