/*
 * Replaces both coordinates together, accepting values of any range.
 */
#include "foundation/Posizione.h"

void Posizione::Set(int32_t newRow, int32_t newColumn) {
  row = newRow;
  column = newColumn;
}
