#pragma once
// A menu: items with command ids and texts, separators and pop-ups, loaded
// from the language module (TModuleResources.h) or built by code.
//
// A menu is a value: copying copies its pop-ups. A frame shows it
// (TFrameWindow::SetMenu) and asks the command-enable route for every item of
// a pop-up each time the pop-up opens, so changes made by an enabler (items
// inserted or deleted) show at once.
//
// An item's text may hold "&" before its mnemonic letter and, after a
// "\b" (or "\t"), the text of its key.
//
// Items are named by command (MF_BYCOMMAND, searched in the pop-ups too; a
// separator may carry an id) or by position (MF_BYPOSITION, in this menu only).
//
// Errors: an item that is not there gives false, 0, -1 or an empty text
// (GetMenuState: 0xFFFFFFFF).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"

namespace OWL {

struct TMenuResourceItem;

class TMenu {
 public:
  TMenu() = default;
  // The menu of that id from the module (null: the current language module;
  // its main module when it lacks it); empty when neither has it.
  TMenu(const void* module, unsigned resourceId);
  TMenu(const TMenu& other);
  TMenu& operator=(const TMenu& other);
  TMenu(TMenu&&) noexcept = default;
  TMenu& operator=(TMenu&&) noexcept = default;
  ~TMenu();

  bool IsEmpty() const { return m_items.empty(); }
  int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
  // The command id at a position; -1 for a pop-up, 0 for a separator or
  // beyond the last item.
  int GetMenuItemID(int position) const;
  // MF_ flags of the item (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR).
  uint32_t GetMenuState(unsigned idOrPosition, uint32_t flags) const;
  CStringW GetMenuString(unsigned idOrPosition, uint32_t flags) const;
  // The pop-up at a position; null when the item is not a pop-up.
  TMenu* GetSubMenu(int position);
  const TMenu* GetSubMenu(int position) const;

  bool AppendMenu(uint32_t flags, unsigned id, const CStringWBase& text);
  // Appends a copy of the pop-up.
  bool AppendMenu(uint32_t flags, const TMenu& popup, const CStringWBase& text);
  // Inserts before the item named by idOrPosition (at the end when
  // MF_BYPOSITION names the position after the last).
  bool InsertMenu(unsigned idOrPosition, uint32_t flags, unsigned newId, const CStringWBase& text);
  bool DeleteMenu(unsigned idOrPosition, uint32_t flags);
  bool RemoveMenu(unsigned idOrPosition, uint32_t flags) { return DeleteMenu(idOrPosition, flags); }
  bool ModifyMenu(unsigned idOrPosition, uint32_t flags, unsigned newId, const CStringWBase& text);
  // Answer the previous state (MF_GRAYED / MF_CHECKED), or -1 when there is no item.
  int EnableMenuItem(unsigned idOrPosition, uint32_t flags);
  int CheckMenuItem(unsigned idOrPosition, uint32_t flags);

  // The text before the key text, and the key text ("Ctrl+N") of an item's text.
  static CStringW ItemLabel(const CStringWBase& text);
  static CStringW ItemKeyText(const CStringWBase& text);

 private:
  struct Item {
    unsigned id = 0;
    CStringW text;
    uint32_t state = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    std::unique_ptr<TMenu> popup;
  };
  // The list holding the item and its index; false when not found.
  bool Locate(unsigned idOrPosition, uint32_t flags, std::vector<Item>*& list, size_t& index);
  bool Locate(unsigned idOrPosition, uint32_t flags, const std::vector<Item>*& list, size_t& index) const;
  static Item CopyItem(const Item& item);
  void AddFromResource(const std::vector<TMenuResourceItem>& items);

  std::vector<Item> m_items;
};

}  // namespace OWL

// Menu flags.
constexpr uint32_t MF_BYCOMMAND = 0x0000;
constexpr uint32_t MF_STRING = 0x0000;
constexpr uint32_t MF_ENABLED = 0x0000;
constexpr uint32_t MF_UNCHECKED = 0x0000;
constexpr uint32_t MF_GRAYED = 0x0001;
constexpr uint32_t MF_DISABLED = 0x0002;
constexpr uint32_t MF_CHECKED = 0x0008;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_BYPOSITION = 0x0400;
constexpr uint32_t MF_SEPARATOR = 0x0800;
