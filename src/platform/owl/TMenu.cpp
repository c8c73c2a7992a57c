/*
 * Keeps a menu as a tree in memory: an item has an id, a text, state bits and, for a pop-up, a
 * nested menu that it owns. The tree is filled from a module's resource or item by item, and
 * copying a menu copies its pop-ups too. Calls that take an id or position with flags find their
 * item through Locate, which yields the list holding it and the index there. An id is therefore
 * also looked for in nested pop-ups, while a position counts in this menu alone. That list and
 * index hold only until the list changes.
 */
#include "platform/owl/TMenu.h"

#include "platform/owl/TModuleResources.h"

namespace OWL {

namespace {

// The state bits a caller may set. MF_POPUP is left out because it has to go together with an
// owned pop-up, and masking also keeps MF_BYPOSITION out of the stored state.
constexpr uint32_t kStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED;

}  // namespace

// When the resource isn't found, the menu stays empty.
TMenu::TMenu(const void* module, unsigned resourceId) {
  if (const TMenuResource* resource = TModuleResources::LoadMenu(module, resourceId)) {
    AddFromResource(resource->items);
  }
}

void TMenu::AddFromResource(const std::vector<TMenuResourceItem>& items) {
  for (const TMenuResourceItem& source : items) {
    Item item;
    item.id = source.id;
    item.text = source.text;
    if (source.grayed) item.state |= MF_GRAYED;
    if (source.checked) item.state |= MF_CHECKED;
    if (source.kind == TMenuResourceItem::Kind::Separator) item.state |= MF_SEPARATOR;
    if (source.kind == TMenuResourceItem::Kind::Popup) {
      item.state |= MF_POPUP;
      item.popup = std::make_unique<TMenu>();
      item.popup->AddFromResource(source.items);
    }
    m_items.push_back(std::move(item));
  }
}

// The owned pop-up needs a copy of its own; TMenu's copy constructor comes back here for its
// items, so the copy reaches every depth.
TMenu::Item TMenu::CopyItem(const Item& item) {
  Item copy;
  copy.id = item.id;
  copy.text = item.text;
  copy.state = item.state;
  if (item.popup) copy.popup = std::make_unique<TMenu>(*item.popup);
  return copy;
}

TMenu::TMenu(const TMenu& other) {
  for (const Item& item : other.m_items) m_items.push_back(CopyItem(item));
}

TMenu& TMenu::operator=(const TMenu& other) {
  if (this != &other) {
    // The copy is complete before the old items go: other may be a pop-up inside this menu, which
    // is destroyed with them.
    std::vector<Item> items;
    for (const Item& item : other.m_items) items.push_back(CopyItem(item));
    m_items = std::move(items);
  }
  return *this;
}

TMenu::~TMenu() = default;

// By id the search goes depth first in item order and the first match wins. On false, list and
// index are left as they were.
bool TMenu::Locate(unsigned idOrPosition, uint32_t flags, std::vector<Item>*& list, size_t& index) {
  if (flags & MF_BYPOSITION) {
    if (idOrPosition >= m_items.size()) return false;
    list = &m_items;
    index = idOrPosition;
    return true;
  }
  for (size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    // A pop-up item is never matched by its own id, only searched; it can be reached by position.
    if (item.popup) {
      // Id 0 skips separators: with a separator and then a command, both of id 0, looking for 0
      // yields index 1.
      if (item.popup->Locate(idOrPosition, flags, list, index)) return true;
    } else if (item.id == idOrPosition && (idOrPosition != 0 || !(item.state & MF_SEPARATOR))) {
      list = &m_items;
      index = i;
      return true;
    }
  }
  return false;
}

bool TMenu::Locate(unsigned idOrPosition, uint32_t flags, const std::vector<Item>*& list, size_t& index) const {
  std::vector<Item>* found = nullptr;
  if (!const_cast<TMenu*>(this)->Locate(idOrPosition, flags, found, index)) return false;
  list = found;
  return true;
}

// Answers -1 for a pop-up and 0 for a separator or a position out of range, so 0 doesn't prove
// that an item exists.
int TMenu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return 0;
  const Item& item = m_items[static_cast<size_t>(position)];
  if (item.popup) return -1;
  if (item.state & MF_SEPARATOR) return 0;
  return static_cast<int>(item.id);
}

uint32_t TMenu::GetMenuState(unsigned idOrPosition, uint32_t flags) const {
  const std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return 0xFFFFFFFF;
  return (*list)[index].state;
}

CStringW TMenu::GetMenuString(unsigned idOrPosition, uint32_t flags) const {
  const std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return CStringW();
  return (*list)[index].text;
}

// The pop-up stays owned by its item, so the pointer ends when that item is deleted or this menu
// is assigned to.
TMenu* TMenu::GetSubMenu(int position) {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return m_items[static_cast<size_t>(position)].popup.get();
}

const TMenu* TMenu::GetSubMenu(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return m_items[static_cast<size_t>(position)].popup.get();
}

bool TMenu::AppendMenu(uint32_t flags, unsigned id, const CStringWBase& text) {
  Item item;
  item.id = id;
  item.text = text;
  item.state = flags & (kStateMask | MF_SEPARATOR);
  m_items.push_back(std::move(item));
  return true;
}

bool TMenu::AppendMenu(uint32_t flags, const TMenu& popup, const CStringWBase& text) {
  Item item;
  item.text = text;
  item.state = (flags & kStateMask) | MF_POPUP;
  // The item holds a copy, so later changes to the caller's menu don't show here.
  item.popup = std::make_unique<TMenu>(popup);
  m_items.push_back(std::move(item));
  return true;
}

bool TMenu::InsertMenu(unsigned idOrPosition, uint32_t flags, unsigned newId, const CStringWBase& text) {
  Item item;
  item.id = newId;
  item.text = text;
  item.state = flags & (kStateMask | MF_SEPARATOR);
  // Locate would refuse a position past the last item; here it means append. With 3 items,
  // position 3 or more adds a fourth, and position 0 works in an empty menu.
  if ((flags & MF_BYPOSITION) && idOrPosition >= m_items.size()) {
    m_items.push_back(std::move(item));
    return true;
  }
  std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return false;
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return true;
}

bool TMenu::DeleteMenu(unsigned idOrPosition, uint32_t flags) {
  std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return false;
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool TMenu::ModifyMenu(unsigned idOrPosition, uint32_t flags, unsigned newId, const CStringWBase& text) {
  std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return false;
  Item& item = (*list)[index];
  item.id = newId;
  item.text = text;
  // MF_POPUP is kept from the old state so that it still agrees with the owned pop-up; the other
  // bits are replaced, so flags of 0 clear a check mark and graying.
  item.state = (item.state & MF_POPUP) | (flags & (kStateMask | MF_SEPARATOR));
  return true;
}

int TMenu::EnableMenuItem(unsigned idOrPosition, uint32_t flags) {
  std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return -1;
  Item& item = (*list)[index];
  const int previous = static_cast<int>(item.state & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so flags with neither of them enable the item; a check mark
  // stays.
  item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int TMenu::CheckMenuItem(unsigned idOrPosition, uint32_t flags) {
  std::vector<Item>* list = nullptr;
  size_t index = 0;
  if (!Locate(idOrPosition, flags, list, index)) return -1;
  Item& item = (*list)[index];
  const int previous = static_cast<int>(item.state & MF_CHECKED);
  item.state = (item.state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

namespace {

bool FindKeySeparator(const CStringWBase& text, uint32_t& position) {
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    if (c == u'\b' || c == u'\t') {
      position = i;
      return true;
    }
  }
  return false;
}

}  // namespace

CStringW TMenu::ItemLabel(const CStringWBase& text) {
  uint32_t position = 0;
  if (!FindKeySeparator(text, position)) return CStringW(text);
  return text.Mid(0, position);
}

CStringW TMenu::ItemKeyText(const CStringWBase& text) {
  uint32_t position = 0;
  if (!FindKeySeparator(text, position)) return CStringW();
  // The separator belongs to neither part: in "Open\tCtrl+O" it is at 4, the label is "Open" and
  // the key text starts at 5.
  return text.Tail(position + 1);
}

}  // namespace OWL
