#pragma once
// Response tables: how the program's classes answer commands, command-enable
// queries, control notifications and window messages.
//
// A class that answers events keeps one static table of entries (what it
// answers -> which member function) and overrides Find to search it before
// its base class:
//
//   class Dlg : public OWL::TDialog {
//    protected:
//     bool Find(OWL::TEventInfo& info) override {
//       return SearchTable(Responses(), info) || TDialog::Find(info);
//     }
//    private:
//     static const OWL::TResponseTable& Responses() {
//       static const OWL::TResponseTable table{
//           OWL::CommandEntry(2141, &Dlg::CmNew),
//           OWL::EnablerEntry(2141, &Dlg::CeNew),
//           OWL::NotifyEntry(20, LBN_DBLCLK, &Dlg::ListDoubleClicked),
//           OWL::MessageEntry(WM_USER + 1, &Dlg::OnAnswer)};
//       return table;
//     }
//   };
//
// Find looks an event up (most derived table first) and remembers the entry
// and the object; Dispatch then calls it. A window offers a command to its
// own table and then to its parents and the application (TWindow.h); classes
// that are not windows (the file kinds, the open file, the grid's views) are
// asked by the window that routes the command.
//
// A command-enable query (TCommandEnabler) carries the command id and
// collects the answer: enabled, check state and text. An enabler entry that
// answers marks the query handled; nobody answering leaves it unhandled, and
// the router then enables the command when some table of the chain has a
// handler for it.
//
// This header is free of Qt and needs no library: engine classes derive from
// TEventHandler.
//
// Errors: nothing throws; an event nobody answers gives false or 0.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/IEventHandler.h"
#include "platform/sys/WindowMessages.h"

namespace OWL {

class TEventHandler;

// A command-enable query about one command id.
class TCommandEnabler {
 public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  explicit TCommandEnabler(unsigned id) : m_id(id) {}
  virtual ~TCommandEnabler() = default;

  unsigned GetId() const { return m_id; }

  // The answers; each marks the query handled.
  virtual void Enable(bool enable = true) {
    m_enabled = enable;
    m_handled = true;
  }
  virtual void SetCheck(int state) {
    m_check = state;
    m_handled = true;
  }
  virtual void SetText(std::u16string_view text) {
    m_text = text;
    m_hasText = true;
    m_handled = true;
  }

  bool GetHandled() const { return m_handled; }
  void MarkHandled() { m_handled = true; }
  bool IsEnabled() const { return m_enabled; }
  int GetCheck() const { return m_check; }
  bool HasText() const { return m_hasText; }
  const std::u16string& GetText() const { return m_text; }

 private:
  unsigned m_id;
  bool m_enabled = true;
  bool m_handled = false;
  int m_check = Unchecked;
  bool m_hasText = false;
  std::u16string m_text;
};

enum class TEventKind {
  Command,        // a menu, accelerator or button command (id)
  CommandEnable,  // a command-enable query (id)
  Notify,         // a control notification (control id, notification code)
  Message,        // a window message (message number)
  Event           // an observed event (message number, observer id), see ObservableEvent
};

// One entry of a response table. Make entries with the functions below.
struct TResponseEntry {
  using Handler = std::function<TResult(TEventHandler& object, TParam1 param1, TParam2 param2)>;
  using EnableHandler = std::function<void(TEventHandler& object, TCommandEnabler& enabler)>;

  TEventKind kind = TEventKind::Command;
  unsigned first = 0;  // command id, control id or message number
  unsigned last = 0;   // last id of a range (= first for one id)
  unsigned code = 0;   // notification code, or the observer id of an event
  Handler handler;              // every kind but CommandEnable
  EnableHandler enableHandler;  // CommandEnable

  TResponseEntry(TEventKind kind, unsigned first, unsigned last, unsigned code, Handler handler)
      : kind(kind), first(first), last(last), code(code), handler(std::move(handler)) {}
  TResponseEntry(unsigned first, unsigned last, EnableHandler enableHandler)
      : kind(TEventKind::CommandEnable), first(first), last(last), enableHandler(std::move(enableHandler)) {}

  bool Matches(TEventKind k, unsigned id, unsigned c) const {
    if (k != kind || id < first || id > last) return false;
    return (kind != TEventKind::Notify && kind != TEventKind::Event) || c == code;
  }
};

// The table of one class; searched in entry order.
class TResponseTable {
 public:
  TResponseTable(std::initializer_list<TResponseEntry> entries) : m_entries(entries) {}

  const TResponseEntry* Find(TEventKind kind, unsigned id, unsigned code = 0) const {
    for (const TResponseEntry& entry : m_entries) {
      if (entry.Matches(kind, id, code)) return &entry;
    }
    return nullptr;
  }
  size_t GetCount() const { return m_entries.size(); }

 private:
  std::vector<TResponseEntry> m_entries;
};

// An event being looked up; Find fills entry and object.
struct TEventInfo {
  TEventKind kind = TEventKind::Command;
  unsigned id = 0;
  unsigned code = 0;
  const TResponseEntry* entry = nullptr;
  TEventHandler* object = nullptr;

  TEventInfo(TEventKind kind, unsigned id, unsigned code = 0) : kind(kind), id(id), code(code) {}
};

class TEventHandler : public IEventHandler {
 public:
  TEventHandler() = default;
  TEventHandler(const TEventHandler&) = default;
  TEventHandler& operator=(const TEventHandler&) = default;
  ~TEventHandler() override = default;

  // Searches this object's tables; true with info.entry and info.object set.
  // The base has no table.
  virtual bool Find(TEventInfo& info) {
    (void)info;
    return false;
  }

  // Calls the entry found by Find with the message parameters; 0 when there
  // is none. A command-enable entry is called by DispatchEnable only.
  static TResult Dispatch(const TEventInfo& info, TParam1 param1 = 0, TParam2 param2 = 0) {
    if (info.entry == nullptr || info.object == nullptr || !info.entry->handler) return 0;
    return info.entry->handler(*info.object, param1, param2);
  }
  // Calls the command-enable entry found by Find and marks the query handled.
  static void DispatchEnable(const TEventInfo& info, TCommandEnabler& enabler) {
    if (info.entry == nullptr || info.object == nullptr || !info.entry->enableHandler) return;
    enabler.MarkHandled();
    info.entry->enableHandler(*info.object, enabler);
  }

  // Whether the tables have a handler of the command.
  bool HasCommandHandler(unsigned id) {
    TEventInfo info(TEventKind::Command, id);
    return Find(info);
  }
  // Runs the command when the tables have a handler; false when not.
  bool HandleCommand(unsigned id) {
    TEventInfo info(TEventKind::Command, id);
    if (!Find(info)) return false;
    Dispatch(info, id, 0);
    return true;
  }
  // Asks the tables' enabler of the command; false when there is none.
  bool HandleCommandEnable(TCommandEnabler& enabler) {
    TEventInfo info(TEventKind::CommandEnable, enabler.GetId());
    if (!Find(info)) return false;
    DispatchEnable(info, enabler);
    return true;
  }

  // An observed event (ObservableEvent): the entry for the message and the
  // observer's id gets param1 and param2; false when there is none.
  bool DispatchEvent(uint32_t messageId, uint32_t id, uintptr_t param1, intptr_t param2) override {
    TEventInfo info(TEventKind::Event, messageId, id);
    if (!Find(info)) return false;
    Dispatch(info, param1, param2);
    return true;
  }

 protected:
  // Searches one table for this object; used by the Find overrides.
  bool SearchTable(const TResponseTable& table, TEventInfo& info) {
    const TResponseEntry* entry = table.Find(info.kind, info.id, info.code);
    if (entry == nullptr) return false;
    info.entry = entry;
    info.object = this;
    return true;
  }
};

// --- Entries ---

// A command: void T::Handler().
template <class T>
TResponseEntry CommandEntry(unsigned id, void (T::*handler)()) {
  return TResponseEntry(TEventKind::Command, id, id, 0, [handler](TEventHandler& object, TParam1, TParam2) -> TResult {
            (static_cast<T&>(object).*handler)();
            return 0;
          });
}

// Commands first to last: void T::Handler(unsigned id).
template <class T>
TResponseEntry CommandRangeEntry(unsigned first, unsigned last, void (T::*handler)(unsigned)) {
  return TResponseEntry(TEventKind::Command, first, last, 0,
          [handler](TEventHandler& object, TParam1 param1, TParam2) -> TResult {
            (static_cast<T&>(object).*handler)(static_cast<unsigned>(param1));
            return 0;
          });
}

// A command-enable query: void T::Handler(TCommandEnabler&).
template <class T>
TResponseEntry EnablerEntry(unsigned id, void (T::*handler)(TCommandEnabler&)) {
  return TResponseEntry(id, id, [handler](TEventHandler& object, TCommandEnabler& enabler) {
    (static_cast<T&>(object).*handler)(enabler);
  });
}

// Enable queries of commands first to last.
template <class T>
TResponseEntry EnablerRangeEntry(unsigned first, unsigned last, void (T::*handler)(TCommandEnabler&)) {
  TResponseEntry entry = EnablerEntry(first, handler);
  entry.last = last;
  return entry;
}

// A notification of a child control: void T::Handler().
template <class T>
TResponseEntry NotifyEntry(unsigned controlId, unsigned code, void (T::*handler)()) {
  return TResponseEntry(TEventKind::Notify, controlId, controlId, code,
          [handler](TEventHandler& object, TParam1, TParam2) -> TResult {
            (static_cast<T&>(object).*handler)();
            return 0;
          });
}

// A window message: TResult T::Handler(TParam1, TParam2).
template <class T>
TResponseEntry MessageEntry(unsigned message, TResult (T::*handler)(TParam1, TParam2)) {
  return TResponseEntry(TEventKind::Message, message, message, 0,
          [handler](TEventHandler& object, TParam1 param1, TParam2 param2) -> TResult {
            return (static_cast<T&>(object).*handler)(param1, param2);
          });
}

// An observed event with the observer's id: TResult T::Handler(TParam1, TParam2).
template <class T>
TResponseEntry EventEntry(unsigned message, unsigned id, TResult (T::*handler)(TParam1, TParam2)) {
  return TResponseEntry(TEventKind::Event, message, message, id,
          [handler](TEventHandler& object, TParam1 param1, TParam2 param2) -> TResult {
            return (static_cast<T&>(object).*handler)(param1, param2);
          });
}

}  // namespace OWL
