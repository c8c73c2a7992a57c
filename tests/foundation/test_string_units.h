#pragma once
// For the string tests: a wide string holding exactly the given units, zero
// units included (the char16_t constructor stops at the first zero).

#include <cstdint>
#include <string_view>

#include "foundation/CStringW.h"

inline CStringW Units(std::u16string_view units) {
  CStringW s;
  s.AssignChars(units.data(), uint32_t(units.size()));
  return s;
}
