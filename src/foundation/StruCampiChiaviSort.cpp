/*
 * Holds the sort order's defaults and the setters that change it; a new object has no key column,
 * so no slot takes part until SetKey gives it a column above 0.
 */
#include "foundation/StruCampiChiaviSort.h"

StruCampiChiaviSort::StruCampiChiaviSort() {
  for (int i = 0; i < kSlots; ++i) {
    keyColumns[i] = 0;
    ascending[i] = 1;
    textMode[i] = 1;
    numeric[i] = 0;
  }
}

void StruCampiChiaviSort::SetKey(int slot, int32_t column, bool isAscending, bool naturalText,
                                 int32_t numericKind) {
  if (slot < 0 || slot >= kSlots) return;
  keyColumns[slot] = column;
  ascending[slot] = isAscending ? 1 : 0;
  textMode[slot] = naturalText ? 1 : 0;
  numeric[slot] = numericKind;
}

int StruCampiChiaviSort::LastKeySlot() const {
  // Searching from the end allows gaps: columns 4, 0, 7, 0, 0 give 2.
  for (int i = kSlots - 1; i >= 0; --i) {
    if (keyColumns[i] > 0) return i;
  }
  return -1;
}

void StruCampiChiaviSort::SetRange(int32_t first, int32_t last) {
  rangeFlag = 1;
  firstPosition = first;
  lastPosition = last;
}
