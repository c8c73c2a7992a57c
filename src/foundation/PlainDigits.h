#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes an amount's digits from the right into a buffer that ends at `end`:
// the whole part, then a point and exactly `decimals` decimals when there
// are any. Returns where the text begins; the caller adds a sign. Used by
// the formatters that write many totals, where going through the decimal
// formatter costs more than the digits.
template <typename Unsigned>
char16_t* WritePlainDigits(Unsigned value, int decimals, char16_t* end) {
  char16_t* position = end;
  for (int i = 0; i < decimals; ++i) {
    *--position = static_cast<char16_t>(u'0' + static_cast<int>(value % 10));
    value /= 10;
  }
  if (decimals > 0) *--position = u'.';
  do {
    *--position = static_cast<char16_t>(u'0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return position;
}

// Room for a sign, 19 digits and the point of a signed amount's text.
constexpr size_t kPlainUnitsDigits = 24;

// The stored text of a whole number of units of the last decimal of an
// amount of 0 to 9 decimals, written into digits: the text FormatAmountUnits
// gives (empty for zero), without a string made.
inline std::u16string_view PlainUnitsText(int64_t units, int decimals, char16_t (&digits)[kPlainUnitsDigits]) {
  if (units == 0) return {};
  const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  char16_t* const end = digits + kPlainUnitsDigits;
  char16_t* begin = WritePlainDigits(magnitude, decimals, end);
  if (units < 0) *--begin = u'-';
  return {begin, static_cast<size_t>(end - begin)};
}
