#pragma once
// An accelerator table: keys that stand for commands, loaded from the
// language module (TModuleResources.h) or built from entries.
//
// Errors: a table that is not in the module (or its main module) is empty.

#include <vector>

#include "platform/owl/TModuleResources.h"

namespace OWL {

class TAccelTable {
 public:
  TAccelTable() = default;
  explicit TAccelTable(std::vector<TAccelEntry> entries) : m_entries(std::move(entries)) {}
  // The table of that id from the module (null: the current language module).
  TAccelTable(const void* module, unsigned resourceId);

  bool IsEmpty() const { return m_entries.empty(); }
  const std::vector<TAccelEntry>& GetEntries() const { return m_entries; }
  // The command of a virtual key with its modifiers (FSHIFT, FCONTROL,
  // FALT; all must match); 0 when the table has none.
  unsigned Translate(unsigned key, unsigned modifiers) const;
  // The key text of the first key of a command ("Ctrl+S"); empty when none.
  CStringW GetKeyText(unsigned command) const;

 private:
  std::vector<TAccelEntry> m_entries;
};

}  // namespace OWL
