#pragma once
// How many digits an amount's text needs to be held whole, for the writers
// of spreadsheets, which keep 15 significant digits of a number.

#include <string_view>

// The digits a plain amount's text ("-", digits, "." and digits) needs to
// be held whole: those of its integer part after its leading zeros and its
// decimals up to the last that is not 0 ("1000000000000000.00" 16,
// "98765432109876.54" 16, "0.10" 1); -1 for a text that is no plain amount.
int AmountDigits(std::u16string_view text);

// The significant digits a spreadsheet keeps of a number: an amount that
// needs more is written to one as a text, or it would be read rounded (or
// shown in its exponent form).
inline constexpr int kSpreadsheetDigits = 15;
