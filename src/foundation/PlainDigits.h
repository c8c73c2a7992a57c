#pragma once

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
