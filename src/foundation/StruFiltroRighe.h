#pragma once
// StruFiltroRighe: one criterion that selects rows by the value of a column.
//
// Operators (FilterOperator): 1 equal, 2 different, 3 greater, 4 less,
// 5 greater or equal, 6 less or equal (exact ordinal order of the UTF-16
// units, so numbers compare as text), 7 contains, 8 does not contain,
// 9 blank, 10 not blank. Any other operator never matches.
//
// With ignore case the row's value is upper-cased before operators 1 to 8;
// the criterion's own value is upper-cased once by SetIgnoreCase, so set the
// value first. Whole word applies to 7 and 8 and tests only the first
// occurrence. Negate inverts the result; all rows switches the criterion off
// (Matches still evaluates: callers check allRows, as the row list does).

#include <cstdint>

#include "foundation/CStringW.h"

enum FilterOperator : int32_t {
  FilterNone = 0,
  FilterEqual = 1,
  FilterDifferent = 2,
  FilterGreater = 3,
  FilterLess = 4,
  FilterGreaterOrEqual = 5,
  FilterLessOrEqual = 6,
  FilterContains = 7,
  FilterNotContains = 8,
  FilterBlank = 9,
  FilterNotBlank = 10,
};

class StruFiltroRighe {
 public:
  StruFiltroRighe() = default;
  StruFiltroRighe(const StruFiltroRighe& other) = default;
  StruFiltroRighe& operator=(const StruFiltroRighe& other) = default;
  ~StruFiltroRighe();

  // Stores the flag; when set, upper-cases the value at once.
  void SetIgnoreCase(bool flag);
  // True when a row whose column holds `text` passes the criterion.
  bool Matches(const CStringWBase& text) const;
  bool IsDisabled() const { return allRows != 0; }

  CStringW label;
  int32_t column = 0;
  int32_t op = FilterNone;
  uint8_t negate = 0;
  CStringW value;
  uint8_t ignoreCase = 0;
  uint8_t wholeWord = 0;
  uint8_t allRows = 0;
};

// The string-table text of an operator ("= Equal", ...); empty for others.
CStringW GetFilterOperatorText(int32_t op);
