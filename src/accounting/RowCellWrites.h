#pragma once
// RowCellWrites: the derived cells of a row written together. Every value
// added is compared with the row's in one walk of the row, and the values
// that differ are written in the order they were added, as
// Riga::SetFieldIfChanged one after another would write them (an empty
// value removes the field; a written field becomes the row's last). The
// keys of one set are distinct. Nothing throws.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

class Riga;

class RowCellWrites {
 public:
  static constexpr int kMaxCells = 16;
  static constexpr uint32_t kPoolUnits = 512;

  // The value is kept (its units copied here: the caller's text stays its
  // own, to be written again).
  void Add(int key, const CStringWBase& value);
  // The value is not copied: what it shows must stay until Apply.
  void AddView(int key, std::u16string_view value);
  // True when a value was written (also removed). The set is emptied.
  bool Apply(Riga& row);

 private:
  int m_count = 0;
  int m_keys[kMaxCells] = {};
  std::u16string_view m_views[kMaxCells];
  // The units of the values kept; a value that does not fit keeps its text
  // (the views show the texts' units, which stay where they are).
  char16_t m_pool[kPoolUnits];
  uint32_t m_poolUsed = 0;
  std::vector<CStringW> m_texts;
};
