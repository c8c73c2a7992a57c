/*
 * Checks how ObservableEvent registers handlers and notifies them in order of registration,
 * passing its message id and the id each was registered with. The tests register handlers that
 * append "name:id" to a Log shared within the test, then compare that log after NotifyObservers,
 * so order, repeats and omissions all show in one comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/ObservableEvent.h"

namespace {

using Log = std::vector<std::string>;

// A handler whose response table has one entry: (message, id).
class TableHandler : public IEventHandler {
 public:
  TableHandler(std::string name, Log& log, uint32_t message, uint32_t id)
      : m_name(std::move(name)), m_log(log), m_message(message), m_id(id) {}
  bool DispatchEvent(uint32_t messageId, uint32_t id, uintptr_t param1, intptr_t param2) override {
    // Both values must match; otherwise false is returned before the log or the last parameters
    // change.
    if (messageId != m_message || id != m_id) return false;
    m_log.push_back(m_name + ":" + std::to_string(id));
    lastParam1 = param1;
    lastParam2 = param2;
    // Runs after the log entry, so a callback can change the observer list in the middle of a
    // notification.
    if (onEvent) onEvent();
    return true;
  }
  uintptr_t lastParam1 = 0;
  // Starts at -1 so that an expected 0 can only come from a dispatch.
  intptr_t lastParam2 = -1;
  std::function<void()> onEvent;

 private:
  std::string m_name;
  // Held by reference, so the log must outlive the handler.
  Log& m_log;
  uint32_t m_message;
  uint32_t m_id;
};

TEST(ObservableEvent, NotifyingWithoutObserversDoesNothing) {
  ObservableEvent event;
  event.NotifyObservers();
  EXPECT_EQ(event.GetObserverCount(), 0u);
  EXPECT_EQ(event.GetMessageId(), 31743u);
  EXPECT_EQ(ObservableEvent(1234).GetMessageId(), 1234u);
}

TEST(ObservableEvent, SecondAddKeepsTheFirstIdAndNotifiesOnceWithTheEventAddress) {
  Log log;
  ObservableEvent event;
  TableHandler a("a", log, 31743, 1);
  event.AddObserver(&a, 1);
  // Had this replaced the id, the handler would get 2, match nothing and leave the log empty.
  event.AddObserver(&a, 2);
  EXPECT_EQ(event.GetObserverCount(), 1u);
  event.NotifyObservers();
  EXPECT_EQ(log, Log{"a:1"});
  EXPECT_EQ(a.lastParam1, reinterpret_cast<uintptr_t>(&event));
  EXPECT_EQ(a.lastParam2, 0);
}

TEST(ObservableEvent, OrderOfRegistrationAndReAddedHandlerComesLast) {
  Log log;
  ObservableEvent event(500);
  TableHandler a("a", log, 500, 1), b("b", log, 500, 2), c("c", log, 500, 3);
  event.AddObserver(&a, 1);
  event.AddObserver(&b, 2);
  event.AddObserver(&c, 3);
  event.RemoveObserver(&a);
  event.AddObserver(&a, 1);
  // Never registered, so removing it must leave the three registrations and their order alone.
  TableHandler never("never", log, 500, 9);
  event.RemoveObserver(&never);
  event.NotifyObservers();
  EXPECT_EQ(log, (Log{"b:2", "c:3", "a:1"}));
}

TEST(ObservableEvent, HandlerWithoutMatchingEntryIsSkippedAndOthersStillNotified) {
  Log log;
  ObservableEvent event;
  // The first fails on the message (999 against 31743), the second on the id (7 against the
  // registered 1).
  TableHandler wrongMessage("m", log, 999, 1), wrongId("i", log, 31743, 7), ok("ok", log, 31743, 2);
  event.AddObserver(&wrongMessage, 1);
  event.AddObserver(&wrongId, 1);
  event.AddObserver(&ok, 2);
  event.NotifyObservers();
  EXPECT_EQ(log, Log{"ok:2"});
}

TEST(ObservableEvent, ClearDropsEveryRegistrationButNotTheHandlers) {
  Log log;
  ObservableEvent event;
  TableHandler a("a", log, 31743, 1);
  event.AddObserver(&a, 1);
  event.Clear();
  event.NotifyObservers();
  EXPECT_TRUE(log.empty());
  event.AddObserver(&a, 1);
  event.NotifyObservers();
  EXPECT_EQ(log, Log{"a:1"});
}

TEST(ObservableEvent, HandlerMayRemoveAnotherObserverWhileNotified) {
  Log log;
  ObservableEvent event;
  TableHandler a("a", log, 31743, 1), b("b", log, 31743, 2);
  // The handler a runs first, so b is removed before its turn and must be skipped in the same
  // round.
  a.onEvent = [&] { event.RemoveObserver(&b); };
  event.AddObserver(&a, 1);
  event.AddObserver(&b, 2);
  event.NotifyObservers();
  EXPECT_EQ(log, Log{"a:1"});
  EXPECT_EQ(event.GetObserverCount(), 1u);
}

}  // namespace
