/*
 * Keeps one process-wide list of entries, each tied to its OpenEditor object only by a serial
 * number. Open adds or rewrites an entry, Close removes it by serial, and the two query functions
 * walk the list in opening order, which decides whose name OpenEditorOf gives when several match.
 */
#include "platform/sys/OpenEditors.h"

#include <algorithm>
#include <utility>

namespace sys {

namespace {

struct Entry {
  uint64_t serial = 0;
  const void* book = nullptr;
  std::u16string name;
  OpenEditor::StateProbe state;
};

struct Registry {
  std::vector<Entry> entries;
  uint64_t lastSerial = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void OpenEditor::Open(const void* book, std::u16string name, StateProbe state) {
  Registry& registry = TheRegistry();
  for (Entry& entry : registry.entries) {
    // Opening again rewrites the entry in place, so its serial and its position in the list stay.
    if (entry.serial == m_serial && m_serial != 0) {
      entry.book = book;
      entry.name = std::move(name);
      entry.state = std::move(state);
      return;
    }
  }
  m_serial = ++registry.lastSerial;
  registry.entries.push_back(Entry{m_serial, book, std::move(name), std::move(state)});
}

void OpenEditor::Close() {
  if (m_serial == 0) return;
  std::vector<Entry>& entries = TheRegistry().entries;
  const uint64_t serial = m_serial;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [serial](const Entry& e) { return e.serial == serial; }),
                entries.end());
  m_serial = 0;
}

std::vector<OpenEditorInfo> OpenEditorsNow() {
  std::vector<OpenEditorInfo> now;
  for (const Entry& entry : TheRegistry().entries) {
    // The probe runs while the list is being walked, so it must not open or close an editor.
    now.push_back(OpenEditorInfo{entry.serial, entry.book, entry.name, entry.state ? entry.state() : std::u16string()});
  }
  return now;
}

std::u16string OpenEditorOf(const void* book) {
  for (const Entry& entry : TheRegistry().entries) {
    if (entry.book == nullptr || entry.book == book) return entry.name;
  }
  return std::u16string();
}

}  // namespace sys
