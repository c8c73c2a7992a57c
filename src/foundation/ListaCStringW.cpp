/*
 * Keeps a list of texts in a vector of owned copies, so changes to a source text never reach the
 * stored ones. Lookups and removals by position check the range first, and line splitting is left
 * to ForEachEndedLine.
 */
#include "foundation/ListaCStringW.h"

#include <algorithm>

#include "foundation/LineSplit_p.h"

void ListaCStringW::Assign(const ListaCStringW& other) {
  if (this == &other) return;
  m_items = other.m_items;
}

void ListaCStringW::Append(const CStringWBase& text) { m_items.emplace_back(text); }

bool ListaCStringW::Get(int32_t position, CStringWBase& output) const {
  output.Empty();
  if (position < 0 || position >= GetCount()) return false;
  output.Assign(m_items[static_cast<size_t>(position)]);
  return true;
}

void ListaCStringW::RemoveAll(const CStringWBase& text) {
  std::erase_if(m_items, [&](const CStringW& item) { return item.View() == text.View(); });
}

// The sought text is upper-cased once, and each item is compared through an upper-cased copy, so
// the items that stay keep their own case.
void ListaCStringW::RemoveAllNoCase(const CStringWBase& text) {
  CStringW sought(text);
  sought.MakeUpper();
  std::erase_if(m_items, [&](const CStringW& item) {
    CStringW upper(item);
    upper.MakeUpper();
    return upper.View() == sought.View();
  });
}

void ListaCStringW::FromLines(const CStringWBase& text, int32_t maximum) {
  m_items.clear();
  ForEachEndedLine(text.View(), [&](std::u16string_view line) {
    CStringW item;
    item.AssignChars(line.data(), static_cast<uint32_t>(line.size()));
    m_items.push_back(item);
    // Counted after the push: with maximum 2, "a\nb\nc\n" leaves a and b.
    return maximum <= 0 || GetCount() < maximum;
  });
}

bool ListaCStringW::RemoveAt(int32_t position) {
  if (position < 0 || position >= GetCount()) return false;
  m_items.erase(m_items.begin() + position);
  return true;
}
