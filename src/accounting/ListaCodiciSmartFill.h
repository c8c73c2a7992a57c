#pragma once
// ListaCodiciSmartFill: the builder of a completion list from table rows.
// Each row gives one item: its key column (the value inserted) and its
// description column (shown beside it). Rows are offered when the typed text
// is empty, when the key without its required leading character begins with
// the typed text, or when the description or one of the further search
// columns contains it (all compared without case). Keys are listed once,
// sorted by key; the list holds at most the largest number of items when one
// is set.
//
// Errors: nothing throws; rows without a key are skipped.

#include <map>
#include <string>
#include <vector>

#include "foundation/CStringW.h"

class ListaContCampo;
class RigaList;

class ListaCodiciSmartFill {
 public:
  // Fields of a completion item.
  static constexpr int kItemShown = 5;     // the value, a tab and the description
  static constexpr int kItemInserted = 7;  // the text put into the cell

  ListaCodiciSmartFill(const CStringWBase& typed, int keyColumn, int descriptionColumn);

  // Codes beginning with one of these characters are left out.
  void SetExcludedLeadingChars(const CStringWBase& characters) { m_excluded = characters.View(); }
  // Only codes beginning with the character are offered; it is not inserted.
  void SetRequiredLeadingChar(char16_t character) { m_required = character; }
  // Put in front of every inserted value.
  void SetPrefix(const CStringWBase& prefix) { m_prefix = prefix; }
  void AddSearchColumn(int column) { m_searchColumns.push_back(column); }
  // 0 or less: no limit.
  void SetMaxItems(int count) { m_maxItems = count; }

  // May be called for several row lists; a key already listed stays.
  void Fill(const RigaList& rows);
  // Appends the items: field 7 the prefix and the key, field 5 the key, a
  // tab and the description.
  void CopyTo(ListaContCampo& list) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }

 private:
  bool Matches(const CStringW& bare, const class Riga& row, const CStringW& description) const;

  std::u16string m_typed;  // upper case
  int m_keyColumn;
  int m_descriptionColumn;
  std::u16string m_excluded;
  char16_t m_required = 0;
  CStringW m_prefix;
  std::vector<int> m_searchColumns;
  int m_maxItems = 0;
  // Upper-cased key -> inserted key and description.
  std::map<std::u16string, std::pair<CStringW, CStringW>> m_items;
};
