#pragma once
// Mnemonics as the tests check them: the letter after "&" in a text, and the
// items of a menu whose mnemonics repeat within one pop-up level (Alt and
// the letter must reach one item only). Menus from the language modules'
// resources are checked as the menus the program builds from them.

#include <map>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TModuleResources.h"

namespace menutest {

// The mnemonic of a text ("&F" in "&File"), lower case; 0 when it has none
// ("&&" is a plain "&").
inline char16_t Mnemonic(const CStringW& text) {
  const std::u16string_view units = text.View();
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] != u'&') continue;
    if (units[i + 1] == u'&') {
      ++i;
      continue;
    }
    const char16_t c = units[i + 1];
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  }
  return 0;
}

// The menu the program builds from a resource's items.
inline OWL::TMenu MenuOfItems(const std::vector<OWL::TMenuResourceItem>& items) {
  OWL::TMenu menu;
  for (const OWL::TMenuResourceItem& item : items) {
    switch (item.kind) {
      case OWL::TMenuResourceItem::Kind::Separator: menu.AppendMenu(MF_SEPARATOR, 0u, CStringW()); break;
      case OWL::TMenuResourceItem::Kind::Popup: menu.AppendMenu(MF_POPUP, MenuOfItems(item.items), item.text); break;
      case OWL::TMenuResourceItem::Kind::Item: menu.AppendMenu(MF_STRING, item.id, item.text); break;
    }
  }
  return menu;
}

// Notes the item's mnemonic among those of its pop-up level (`letters`),
// and the pair when an earlier item of the level has it already. The key
// text after "\b" (or a tab) is no part of an item's mnemonic text.
inline void NoteMnemonic(std::map<char16_t, CStringW>& letters, const CStringW& text, const std::string& where,
                         std::vector<std::string>& repeated) {
  const char16_t letter = Mnemonic(OWL::TMenu::ItemLabel(text));
  if (letter == 0) return;
  const auto [earlier, added] = letters.emplace(letter, text);
  if (!added) {
    repeated.push_back(where + ": Alt+" + static_cast<char>(letter) + " of \"" + earlier->second.ToStdUtf8() +
                       "\" and \"" + text.ToStdUtf8() + "\"");
  }
}

// The items of each pop-up level whose mnemonics repeat, as
// "menu 3051 > &File: Alt+c of "&Close" and "&Create file copy..."".
inline void CollectRepeatedMnemonics(const OWL::TMenu& menu, const std::string& where,
                                     std::vector<std::string>& repeated) {
  std::map<char16_t, CStringW> letters;
  for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
    const auto at = static_cast<unsigned>(position);
    if ((menu.GetMenuState(at, MF_BYPOSITION) & MF_SEPARATOR) != 0) continue;
    const CStringW text = menu.GetMenuString(at, MF_BYPOSITION);
    NoteMnemonic(letters, text, where, repeated);
    if (const OWL::TMenu* popup = menu.GetSubMenu(position)) {
      CollectRepeatedMnemonics(*popup, where + " > " + text.ToStdUtf8(), repeated);
    }
  }
}

inline std::vector<std::string> RepeatedMnemonics(const OWL::TMenu& menu, const std::string& where) {
  std::vector<std::string> repeated;
  CollectRepeatedMnemonics(menu, where, repeated);
  return repeated;
}

// The items of one pop-up level, given by their texts (a menu built
// straight in the toolkit), whose mnemonics repeat.
inline std::vector<std::string> RepeatedMnemonics(const std::vector<CStringW>& texts, const std::string& where) {
  std::vector<std::string> repeated;
  std::map<char16_t, CStringW> letters;
  for (const CStringW& text : texts) NoteMnemonic(letters, text, where, repeated);
  return repeated;
}

}  // namespace menutest
