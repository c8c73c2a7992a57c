#pragma once
// Column helpers over a table's rows and small text helpers for amounts,
// signs, periods and codes.
//
// Texts are compared in exact ordinal order of the UTF-16 units (an empty
// text before any other). Nothing throws; missing input answers empty or
// false as each function says.

#include <cstdint>
#include <string_view>

#include "foundation/CStringW.h"

class Riga;
class RigaList;

// A code split into its text prefix and trailing number.
struct TestoConNumero {
  TestoConNumero() = default;
  TestoConNumero(const CStringW& prefixText, int32_t value) : prefix(prefixText), number(value) {}
  ~TestoConNumero() = default;

  CStringW prefix;
  int32_t number = -1;
};

// Empty prefix and -1 for an empty text; empty prefix and the number for an
// all-digit text; the whole text and -1 when it does not end in a digit;
// otherwise the text before the trailing digits and their value.
TestoConNumero SplitTrailingNumber(const CStringWBase& text);

// part / total x 100 with the decimals and commercial (version 4) rounding;
// empty when either text is empty, the total is zero or the result is zero.
// With a limit above 0, "****" when the integer part reaches the limit.
CStringW FormatPercentage(const CStringWBase& part, const CStringWBase& total, int decimals,
                          int32_t limit);

// Removes every "[" and "]". A leading "-" is then replaced by the sign
// character (removed when it is 0) and the answer is true; otherwise the sign
// character (when not 0) is put in front and the answer is false. False for
// an empty text.
bool StripNumberSign(CStringWBase& text, char16_t sign);

// An amount text in the stored form ("-", digits, "." and at most
// `decimals` decimals, 0 to 9) as a whole number of units of its last
// decimal, for sums added as integers. False for any other text (an empty
// one too) and for values of more than 18 digits with the decimals.
bool ParseAmountUnits(std::u16string_view text, int decimals, int64_t& units);
// The stored text of a whole number of units of the last decimal: the text
// SetDecimal gives its decimal value with the decimals and rounding.
CStringW FormatAmountUnits(int64_t units, int decimals, int rounding);

// The start date ("yyyymmdd") in the locale's short form, "..." when empty;
// when the end differs, a backslash and the end date in the same form.
void FormatPeriodText(CStringWBase& output, const CStringWBase& startDate,
                      const CStringWBase& endDate);

// Removes every row whose value in the column is before the low text or,
// when a high text is given, after it. Nothing (false) when both are empty.
bool RemoveRowsOutsideRange(RigaList& rows, const CStringWBase& low, const CStringWBase& high,
                            int column);

// True when the row has no values and no entered texts, or no value with a
// key of 999 or more (only identifiers).
bool IsRowBlank(const Riga& row);

// The smallest value of the column, starting from the text "999999999" (so
// values ordered after it are never taken); an empty value counts only with
// includeEmpty and when the row is not blank (IsRowBlank). Empty when
// nothing replaced the starting text.
CStringW MinColumnValue(const RigaList& rows, int column, bool includeEmpty);
// The greatest value of the column; empty when none.
CStringW MaxColumnValue(const RigaList& rows, int column);

// Column c of every row becomes a - b (with the decimals and rounding; a zero
// result leaves it empty). c is first removed from every row and is filled
// only when some row has a value in b. Nothing for null rows or a column 0.
void ComputeColumnDifference(RigaList* rows, int columnA, int columnB, int columnC, int decimals,
                             int rounding);
