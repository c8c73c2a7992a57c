/*
 * Builds completion items in two stages: Fill filters rows by leading character and typed text and
 * stores the hits in a sorted map, and CopyTo writes that map out. The leading-character rules and
 * search columns act only during Fill, so they must be set before it; the prefix and the limit are
 * read in CopyTo.
 */
#include "accounting/ListaCodiciSmartFill.h"

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace {

std::u16string Upper(const CStringWBase& text) {
  CStringW upper(text);
  upper.MakeUpper();
  return std::u16string(upper.View());
}

bool ContainsUpper(const CStringWBase& text, const std::u16string& sought) {
  if (text.IsEmpty()) return false;
  return Upper(text).find(sought) != std::u16string::npos;
}

}  // namespace

ListaCodiciSmartFill::ListaCodiciSmartFill(const CStringWBase& typed, int keyColumn,
                                           int descriptionColumn)
    : m_typed(Upper(typed)), m_keyColumn(keyColumn), m_descriptionColumn(descriptionColumn) {}

bool ListaCodiciSmartFill::Matches(const CStringW& bare, const Riga& row,
                                   const CStringW& description) const {
  if (m_typed.empty()) return true;
  const std::u16string key = Upper(bare);
  // At most m_typed.size() characters of the key are compared, so a key shorter than the typed
  // text simply fails to match.
  if (key.compare(0, m_typed.size(), m_typed) == 0) return true;
  if (ContainsUpper(description, m_typed)) return true;
  for (int column : m_searchColumns) {
    if (ContainsUpper(row.GetField(column), m_typed)) return true;
  }
  return false;
}

void ListaCodiciSmartFill::Fill(const RigaList& rows) {
  for (const auto& stored : rows) {
    const Riga& row = *stored;
    CStringW key = row.GetField(m_keyColumn);
    if (key.IsEmpty()) continue;
    const char16_t first = key.GetAt(0);
    if (m_required != 0) {
      if (first != m_required) continue;
      // From here on the bare code is matched, sorted and inserted: with '.' required, ".AB1" is
      // listed as "AB1", and "." alone is skipped.
      key.DeleteFirst();
      if (key.IsEmpty()) continue;
    } else if (m_excluded.find(first) != std::u16string::npos) {
      continue;
    }
    const CStringW description =
        m_descriptionColumn != m_keyColumn ? row.GetField(m_descriptionColumn) : CStringW();
    if (!Matches(key, row, description)) continue;
    // "ab1" and "AB1" share one entry, and the spelling and description of the first row stored
    // are kept.
    m_items.try_emplace(Upper(key), key, description);
  }
}

void ListaCodiciSmartFill::CopyTo(ListaContCampo& list) const {
  int count = 0;
  for (const auto& [upper, item] : m_items) {
    // The limit is applied after sorting, so the lowest keys are kept and GetCount can exceed the
    // number copied.
    if (m_maxItems > 0 && count >= m_maxItems) break;
    CStringW inserted = m_prefix;
    inserted.Append(item.first);
    CStringW shown = item.first;
    shown.AppendChar(u'\t');
    shown.Append(item.second);
    ContCampo record;
    record.SetField(kItemInserted, inserted);
    record.SetField(kItemShown, shown);
    list.Append(record);
    ++count;
  }
}
