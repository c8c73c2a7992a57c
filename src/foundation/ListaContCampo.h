#pragma once
// ListaContCampo: an ordered list of field records that owns copies of them.
//
// Choice lists use it with field 1 = the stored value (an id or a code),
// field 3 = the text shown and field 4 = its sort text. Positions are
// 0-based; a position without an item answers false, empty, 0 or -1.

#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

class StruCampiChiaviSort;

class ListaContCampo {
 public:
  static constexpr int kChoiceKey = 1;
  static constexpr int kChoiceText = 3;
  static constexpr int kChoiceSortText = 4;

  ListaContCampo() = default;
  ListaContCampo(const ListaContCampo& other) = default;
  ListaContCampo& operator=(const ListaContCampo& other) {
    Assign(other);
    return *this;
  }

  // Replaces the items by copies of the other's.
  void Assign(const ListaContCampo& other);
  void Append(const ContCampo& record);
  void Append(ContCampo&& record);
  // Appends a record with fields 1, 3 and 4 set to the text.
  void AppendChoice(const CStringWBase& text);
  // Output emptied, then a copy of the item; false when there is none.
  bool Get(int32_t position, ContCampo& output) const;
  // Field 1 of the item as text or integer (empty or 0 when none).
  CStringW GetText(int32_t position) const;
  int32_t GetInt(int32_t position) const;
  // Replaces the item's content; false when there is none.
  bool Set(int32_t position, const ContCampo& record);
  bool Delete(int32_t position);
  // Position of the first item whose field equals the text; -1 when none.
  int32_t FindByField(int key, const CStringWBase& text) const;
  // The greatest value of the field in ordinal text order; empty when none.
  CStringW MaxFieldValue(int key) const;
  // Sets the field in every item (an empty text removes it).
  void SetFieldAll(int key, const CStringWBase& text);
  // Removes every item whose field differs from the text.
  void KeepMatching(int key, const CStringWBase& text);
  // Sorts all items by the five key slots; slots whose column is not a valid
  // field key compare as equal. Items with equal keys keep their order.
  void Sort(const StruCampiChiaviSort& criteria);
  // Sorts by field 4 in natural text order.
  void SortByField(bool ascending);
  // One CSV line per item, each padded to the highest key of any item and
  // followed by CR LF.
  void ToCsvText(CStringWBase& output, char16_t separator, bool quote) const;
  // Empties the list and appends one record per line (ContCampo::FromCsvLine);
  // empty lines give empty records; text after the last line end is appended
  // when it is not empty.
  void FromCsvText(const CStringWBase& text, char16_t separator, bool quote);

  // Container work.
  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void Clear() { m_items.clear(); }
  // Keeps the first count items.
  void Truncate(int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) < m_items.size()) m_items.resize(static_cast<size_t>(count));
  }
  // The item at a position (borrowed until the list changes); null when none.
  const ContCampo* GetAt(int32_t position) const;
  ContCampo* GetAt(int32_t position);
  std::vector<ContCampo>::const_iterator begin() const { return m_items.begin(); }
  std::vector<ContCampo>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<ContCampo> m_items;
};
