/*
 * Keeps field records by value in a vector and offers search, sorting and CSV conversion over
 * them. Access by position goes through GetAt, whose null answer becomes the false, empty or 0 of
 * the callers. Sorting works on a side container of pointers to the records and then rebuilds the
 * vector in the new order. CSV text is written and read one record per line, with ForEachEndedLine
 * finding the lines.
 */
#include "foundation/ListaContCampo.h"

#include <algorithm>
#include <string>

#include "foundation/LineSplit_p.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TipoRigaSortContainer.h"

void ListaContCampo::Assign(const ListaContCampo& other) {
  if (this == &other) return;
  m_items = other.m_items;
}

void ListaContCampo::Append(const ContCampo& record) { m_items.push_back(record); }

void ListaContCampo::Append(ContCampo&& record) { m_items.push_back(std::move(record)); }

void ListaContCampo::AppendChoice(const CStringWBase& text) {
  ContCampo record;
  record.SetField(kChoiceKey, text);
  record.SetField(kChoiceText, text);
  record.SetField(kChoiceSortText, text);
  m_items.push_back(record);
}

const ContCampo* ListaContCampo::GetAt(int32_t position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return &m_items[static_cast<size_t>(position)];
}

ContCampo* ListaContCampo::GetAt(int32_t position) {
  if (position < 0 || position >= GetCount()) return nullptr;
  return &m_items[static_cast<size_t>(position)];
}

bool ListaContCampo::Get(int32_t position, ContCampo& output) const {
  output.Empty();
  const ContCampo* item = GetAt(position);
  if (!item) return false;
  output.Assign(*item);
  return true;
}

CStringW ListaContCampo::GetText(int32_t position) const {
  const ContCampo* item = GetAt(position);
  return item ? item->GetField(kChoiceKey) : CStringW();
}

int32_t ListaContCampo::GetInt(int32_t position) const {
  const ContCampo* item = GetAt(position);
  return item ? item->GetFieldInt(kChoiceKey) : 0;
}

bool ListaContCampo::Set(int32_t position, const ContCampo& record) {
  ContCampo* item = GetAt(position);
  if (!item) return false;
  item->Assign(record);
  return true;
}

bool ListaContCampo::Delete(int32_t position) {
  if (!GetAt(position)) return false;
  m_items.erase(m_items.begin() + position);
  return true;
}

int32_t ListaContCampo::FindByField(int key, const CStringWBase& text) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].FieldEquals(key, text)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The search starts from an empty text and replaces it only by a strictly greater value. The order
// is that of text, not of numbers: among "9" and "10" the answer is "9".
CStringW ListaContCampo::MaxFieldValue(int key) const {
  CStringW best;
  CStringW value;
  for (const ContCampo& item : m_items) {
    item.GetField(key, value);
    if (value.Compare(best, true) > 0) best = value;
  }
  return best;
}

void ListaContCampo::SetFieldAll(int key, const CStringWBase& text) {
  for (ContCampo& item : m_items) item.SetField(key, text);
}

void ListaContCampo::KeepMatching(int key, const CStringWBase& text) {
  std::erase_if(m_items, [&](const ContCampo& item) { return !item.FieldEquals(key, text); });
}

// Each entry points at a record inside m_items and carries its original index, so the vector must
// not grow or move before the sorted copies are made. A list of fewer than two items is already in
// order.
void ListaContCampo::Sort(const StruCampiChiaviSort& criteria) {
  const int32_t count = GetCount();
  if (count < 2) return;
  TipoRigaSortContainer container;
  container.Reserve(count);
  CStringW value;
  for (int32_t i = 0; i < count; ++i) {
    VoceSort& entry = container.Append(&m_items[static_cast<size_t>(i)], i);
    for (int slot = 0; slot < StruCampiChiaviSort::kSlots; ++slot) {
      const int key = criteria.keyColumns[slot];
      // A slot without a valid key makes no sort key for any record, so it cannot tell two of them
      // apart.
      if (!ContCampo::IsValidFieldKey(key)) continue;
      m_items[static_cast<size_t>(i)].GetField(key, value);
      MakeSortKey(container, entry, criteria, slot, value);
    }
  }
  container.SortRowsShell(0, count - 1);
  // The copies go into a second vector because the entries still point into the old one; writing
  // in place would overwrite records not yet read.
  std::vector<ContCampo> sorted;
  sorted.reserve(m_items.size());
  for (int32_t i = 0; i < count; ++i) {
    sorted.push_back(*static_cast<ContCampo*>(container.GetAt(i).item));
  }
  m_items.swap(sorted);
}

void ListaContCampo::SortByField(bool ascending) {
  StruCampiChiaviSort criteria;
  // Only slot 0 is set here; Sort passes over the other slots unless their default column is a
  // valid field key.
  criteria.SetKey(0, kChoiceSortText, ascending, true, 0);
  Sort(criteria);
}

void ListaContCampo::ToCsvText(CStringWBase& output, char16_t separator, bool quote) const {
  // The highest key must be known before the first line is written, so the records are walked
  // twice. If one record ends at field 2 and another at field 5, both lines run to field 5.
  int highest = 0;
  for (const ContCampo& item : m_items) highest = std::max(highest, item.GetHighestKey());
  // Built in one buffer: the text of a whole table can be long.
  std::u16string text;
  CStringW line;
  for (const ContCampo& item : m_items) {
    item.ToCsvLine(line, separator, quote, highest);
    text.append(line.View());
    text.append(u"\r\n");
  }
  output.Empty();
  output.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
}

// For "a\r\n\r\nb" the walk appends a record for "a" and an empty one, then answers offset 5; the
// remaining "b" becomes the third record. A text that ends with a line end has no such rest and
// gives no extra record.
void ListaContCampo::FromCsvText(const CStringWBase& text, char16_t separator, bool quote) {
  m_items.clear();
  const std::u16string_view units = text.View();
  CStringW line;
  auto appendLine = [&](std::u16string_view part) {
    line.AssignChars(part.data(), static_cast<uint32_t>(part.size()));
    ContCampo record;
    record.FromCsvLine(line, separator, quote);
    m_items.push_back(record);
    // True keeps the walk going, as there is no limit on the number of records.
    return true;
  };
  const size_t tail = ForEachEndedLine(units, appendLine);
  if (tail < units.size()) appendLine(units.substr(tail));
}
