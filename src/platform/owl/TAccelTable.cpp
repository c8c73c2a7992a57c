/*
 * Looks up a key's command, and a command's key text, in one list of entries. Both searches go
 * through the list from the front and stop at the first match, so the order of the entries decides
 * between duplicates.
 */
#include "platform/owl/TAccelTable.h"

#include <string>

#include "platform/sys/WindowMessages.h"

namespace OWL {

TAccelTable::TAccelTable(const void* module, unsigned resourceId) {
  // The entries are copied; without a resource the list stays empty and both searches find
  // nothing.
  if (const TAccelResource* resource = TModuleResources::LoadAccelerators(module, resourceId)) {
    m_entries = resource->entries;
  }
}

unsigned TAccelTable::Translate(unsigned key, unsigned modifiers) const {
  // Other bits the caller passes are dropped, then the match is exact: Ctrl+Shift+S does not find
  // an entry for Ctrl+S.
  const unsigned wanted = modifiers & (FSHIFT | FCONTROL | FALT);
  for (const TAccelEntry& entry : m_entries) {
    if (entry.key == key && entry.modifiers == wanted) return entry.command;
  }
  return 0;
}

namespace {

std::string KeyName(unsigned key) {
  // The virtual key codes of digits and letters equal their ASCII characters.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  // Counted from VK_F1, so VK_F1 + 4 gives "F5".
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  switch (key) {
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_TAB: return "Tab";
    case VK_SPACE: return "Space";
    case VK_BACK: return "Backspace";
    case VK_OEM_PLUS: return "Plus";
    case VK_OEM_MINUS: return "Minus";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_MULTIPLY: return "Num *";
    case VK_DIVIDE: return "Num /";
    case VK_DECIMAL: return "Num .";
    default: return {};
  }
}

}  // namespace

// Modifiers come in a fixed order whatever the entry: FSHIFT and FCONTROL with S give
// "Ctrl+Shift+S".
CStringW TAccelTable::GetKeyText(unsigned command) const {
  for (const TAccelEntry& entry : m_entries) {
    if (entry.command != command) continue;
    std::string text;
    if (entry.modifiers & FCONTROL) text += "Ctrl+";
    if (entry.modifiers & FSHIFT) text += "Shift+";
    if (entry.modifiers & FALT) text += "Alt+";
    text += KeyName(entry.key);
    return CStringW::FromStdUtf8(text);
  }
  return CStringW();
}

}  // namespace OWL
