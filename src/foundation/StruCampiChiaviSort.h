#pragma once
// StruCampiChiaviSort: how rows or records are ordered.
//
// Up to five key slots, each with a column id, a direction, a text mode and a
// numeric flag, plus an optional range of positions. Slot 0 decides first;
// rows whose keys are all equal keep their relative order.
//   - A slot whose column is 0 or less takes no part in sorting rows.
//   - Text mode 1 is the natural order (digit runs by value, other units
//     without regard to case); 0 is the exact order of the UTF-16 units.
//   - A non-zero numeric flag compares the values as decimal numbers (the
//     table puts the column's data-type code there: numbers, amounts, dates,
//     times and check boxes all compare by value).
//   - With the range flag only the rows from the first to the last position
//     (0-based, inclusive) are sorted.

#include <cstdint>

class StruCampiChiaviSort {
 public:
  static constexpr int kSlots = 5;

  StruCampiChiaviSort();
  virtual ~StruCampiChiaviSort() = default;

  // Sets one slot; nothing for a slot outside 0..4.
  void SetKey(int slot, int32_t column, bool isAscending = true, bool naturalText = true,
              int32_t numericKind = 0);
  // The last slot whose column is above 0; -1 when none.
  int LastKeySlot() const;
  // Sort only the rows from first to last (inclusive).
  void SetRange(int32_t first, int32_t last);

  int32_t keyColumns[kSlots];
  uint8_t ascending[kSlots];
  uint8_t textMode[kSlots];
  int32_t numeric[kSlots];
  uint8_t rangeFlag = 0;
  int32_t firstPosition = -1;
  int32_t lastPosition = -1;
};
