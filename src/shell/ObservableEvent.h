#pragma once
// A list of observers of one event. Raising the event sends one message,
// synchronously, to each observer's handler with the id the observer chose.
//
// The list does not own the handlers: an observer removes itself before it is
// destroyed. Notification walks a copy of the list taken before the first
// call, so a handler may add, remove or clear observers while it is notified;
// an observer removed meanwhile is skipped. A handler must not destroy the
// event while it is notified.
//
// Errors: no operation reports anything.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sys/IEventHandler.h"

class IObservableEvent {
 public:
  virtual void AddObserver(IEventHandler* handler, uint32_t id) = 0;
  virtual void RemoveObserver(IEventHandler* handler) = 0;
  virtual void NotifyObservers() = 0;

 protected:
  ~IObservableEvent() = default;
};

class ObservableEvent : public IObservableEvent {
 public:
  static constexpr uint32_t kDefaultMessageId = 31743;  // 0x7BFF, a private window message

  ObservableEvent() = default;
  explicit ObservableEvent(uint32_t messageId) : m_messageId(messageId) {}
  ObservableEvent(const ObservableEvent&) = delete;
  ObservableEvent& operator=(const ObservableEvent&) = delete;

  void AddObserver(IEventHandler* handler, uint32_t id) override;
  void RemoveObserver(IEventHandler* handler) override;
  void NotifyObservers() override;
  virtual ~ObservableEvent();
  virtual void Clear();

  uint32_t GetMessageId() const { return m_messageId; }
  size_t GetObserverCount() const { return m_observers.size(); }

 private:
  uint32_t m_messageId = kDefaultMessageId;
  std::vector<std::pair<IEventHandler*, uint32_t>> m_observers;
};
