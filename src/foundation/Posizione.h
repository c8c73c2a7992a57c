/*
 * Holds a row and a column as one value, starting at 0, 0 and equal to another only when both
 * coordinates match.
 */
#pragma once
// The position of a cell in a table: row, then column.

#include <cstdint>

class Posizione {
 public:
  Posizione() = default;
  Posizione(int32_t row, int32_t column) : row(row), column(column) {}
  Posizione(const Posizione&) = default;
  Posizione& operator=(const Posizione&) = default;
  virtual ~Posizione() = default;

  // Derived classes can override this, but writing the public fields directly bypasses it.
  virtual void Set(int32_t newRow, int32_t newColumn);
  bool Equals(const Posizione& other) const { return row == other.row && column == other.column; }
  bool NotEquals(const Posizione& other) const { return !Equals(other); }
  bool operator==(const Posizione& other) const { return Equals(other); }

  int32_t row = 0;
  int32_t column = 0;
};
