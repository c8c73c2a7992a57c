#pragma once
// ListaCStringW: an ordered list of texts that owns copies of them.
//
// Positions are 0-based; a position without an item answers false or empty.

#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"

class ListaCStringW {
 public:
  ListaCStringW() = default;
  ListaCStringW(const ListaCStringW& other) = default;
  ListaCStringW& operator=(const ListaCStringW& other) {
    Assign(other);
    return *this;
  }

  // Removes all items and appends copies of the other's texts.
  void Assign(const ListaCStringW& other);
  void Append(const CStringWBase& text);
  // Output emptied, then the text at the position; false when there is none.
  bool Get(int32_t position, CStringWBase& output) const;
  // Removes every item equal to the text (case-sensitive).
  void RemoveAll(const CStringWBase& text);
  // Removes every item equal to the text when both are upper-cased.
  void RemoveAllNoCase(const CStringWBase& text);
  // Empties the list and appends the lines of the text. CR, LF, CR LF and
  // LF CR end a line; every ended line is appended, empty ones too; text
  // after the last line end is not. With maximum above 0 the walk stops once
  // the list holds that many lines.
  void FromLines(const CStringWBase& text, int32_t maximum);

  // Container work.
  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void Clear() { m_items.clear(); }
  bool RemoveAt(int32_t position);
  std::vector<CStringW>::const_iterator begin() const { return m_items.begin(); }
  std::vector<CStringW>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<CStringW> m_items;
};
