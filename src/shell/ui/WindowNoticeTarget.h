#pragma once
// A worker's notice target that is a window: notices are posted to the
// window's message queue and handled on the user-interface thread.
//
// The window's owner marks when the window can receive (SetReceiving, from
// its set-up to its clean-up); until then notices are dropped.
//
// Threads: HasHandle and PostNotice from any thread; SetReceiving on the
// user-interface thread.

#include <atomic>

#include "foundation/WorkerThread.h"

namespace OWL {
class TWindow;
}

class WindowNoticeTarget : public INoticeTarget {
 public:
  explicit WindowNoticeTarget(OWL::TWindow* window) : m_window(window) {}

  void SetReceiving(bool receiving) { m_receiving.store(receiving, std::memory_order_release); }
  bool HasHandle() const override { return m_receiving.load(std::memory_order_acquire); }
  bool PostNotice(const ThreadNotice& notice) override;

 private:
  OWL::TWindow* m_window;
  std::atomic<bool> m_receiving{false};
};
