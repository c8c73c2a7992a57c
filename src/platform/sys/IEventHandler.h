#pragma once
// The receiving side of an observed event (shell/ObservableEvent.h): the
// window toolkit's event handlers derive from it.

#include <cstdint>

// Dispatch answers whether the handler's table had an entry for the
// message and id (the result is otherwise ignored).
class IEventHandler {
 public:
  virtual ~IEventHandler() = default;
  virtual bool DispatchEvent(uint32_t messageId, uint32_t id, uintptr_t param1,
                             intptr_t param2) = 0;
};
