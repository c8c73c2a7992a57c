#include "shell/ObservableEvent.h"

#include <algorithm>

namespace {

using ObserverList = std::vector<std::pair<IEventHandler*, uint32_t>>;

ObserverList::iterator FindHandler(ObserverList& list, IEventHandler* handler) {
  return std::find_if(list.begin(), list.end(),
                      [handler](const auto& entry) { return entry.first == handler; });
}

}  // namespace

void ObservableEvent::AddObserver(IEventHandler* handler, uint32_t id) {
  if (handler == nullptr) return;
  if (FindHandler(m_observers, handler) != m_observers.end()) return;
  m_observers.emplace_back(handler, id);
}

void ObservableEvent::RemoveObserver(IEventHandler* handler) {
  auto it = FindHandler(m_observers, handler);
  if (it != m_observers.end()) m_observers.erase(it);
}

void ObservableEvent::NotifyObservers() {
  // Walks a copy, so that handlers may change the list while they are called;
  // a handler removed meanwhile is not called any more.
  const auto observers = m_observers;
  for (const auto& [handler, id] : observers) {
    if (FindHandler(m_observers, handler) == m_observers.end()) continue;
    handler->DispatchEvent(m_messageId, id, reinterpret_cast<uintptr_t>(this), 0);
  }
}

ObservableEvent::~ObservableEvent() { m_observers.clear(); }

void ObservableEvent::Clear() { m_observers.clear(); }
