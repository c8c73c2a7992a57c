/*
 * Computes on table columns and on the stored texts of amounts, codes and dates. The column
 * functions walk the rows, read one field of each into a reused text and compare it by text order,
 * not by number. ParseAmountUnits and FormatAmountUnits are a pair: a sum turns texts into
 * integers, adds those and turns the total back, and both ends must use the same number of
 * decimals. ComputeColumnDifference also reports its rows to the progress display.
 */
#include "foundation/TableHelpers.h"

#include <cstdio>

#include "foundation/Decimal.h"
#include "foundation/PlainDigits.h"
#include "foundation/RigaList.h"
#include "foundation/Progress.h"

namespace {

bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Fields from this key on hold the row's data; lower ones its identifiers.
constexpr int kFirstDataField = 999;

}  // namespace

bool IsRowBlank(const Riga& row) {
  if (row.IsEmpty()) return true;
  // Looking at the highest key is enough: when it is below the limit, no data field can be
  // present.
  return row.values.GetHighestKey() < kFirstDataField;
}

// Walks back from the end over the digits: "AB12" stops at index 2 and gives the prefix "AB" and
// 12. Leading zeros belong to the number, so "AB007" gives "AB" and 7, and the original text
// cannot be rebuilt from the parts.
TestoConNumero SplitTrailingNumber(const CStringWBase& text) {
  const std::u16string_view units = text.View();
  if (units.empty()) return TestoConNumero(CStringW(), -1);
  size_t digitsStart = units.size();
  while (digitsStart > 0 && IsAsciiDigit(units[digitsStart - 1])) --digitsStart;
  if (digitsStart == units.size()) return TestoConNumero(CStringW(text), -1);
  CStringW digits = text.Tail(static_cast<uint32_t>(digitsStart));
  CStringW prefix = text.Mid(0, static_cast<uint32_t>(digitsStart));
  return TestoConNumero(prefix, digits.ToInt());
}

CStringW FormatPercentage(const CStringWBase& part, const CStringWBase& total, int decimals,
                          int32_t limit) {
  if (part.IsEmpty() || total.IsEmpty()) return CStringW();
  const Decimal divisor = total.ToDecimal();
  // Tested before the division below, which needs a divisor other than zero.
  if (divisor.IsZero()) return CStringW();
  Decimal percentage = DecimalQuotient(part.ToDecimal(), divisor);
  percentage.Multiply(Decimal::FromInt(100));
  if (limit > 0 && !percentage.IsSpecial()) {
    // The integer part, cut towards zero: 99.99 stays below a limit of 100.
    Decimal whole = percentage.Rescaled(0, RoundBanking);
    // Rescaled may have rounded away from zero, and these two lines take that step back: 99.99
    // becomes 100 and returns to 99, -0.6 becomes -1 and returns to 0.
    if (percentage.Sign() >= 0 && DecimalLess(percentage, whole)) whole.Subtract(Decimal::FromInt(1));
    if (percentage.Sign() < 0 && DecimalLess(whole, percentage)) whole.Add(Decimal::FromInt(1));
    if (!DecimalLess(whole, Decimal::FromInt(limit))) return CStringW(u"****");
  }
  CStringW result;
  result.SetDecimal(percentage, decimals, RoundCommercialV4, false);
  return result;
}

bool StripNumberSign(CStringWBase& text, char16_t sign) {
  if (text.IsEmpty()) return false;
  // The brackets go first so that a minus inside them reaches index 0: "[-12]" with the sign "+"
  // becomes "+12" and answers true. "12" becomes "+12" as well, so only the answer tells the two
  // apart.
  text.RemoveChar(u'[');
  text.RemoveChar(u']');
  if (text.GetAt(0) == u'-') {
    if (sign == 0) {
      text.DeleteFirst();
    } else {
      text.SetAt(sign, 0);
    }
    return true;
  }
  if (sign != 0) text.InsertChar(sign, 0);
  return false;
}

// Reads the digits on both sides of the point into one integer, then scales it to the wanted
// decimals. "-12.5" with 2 decimals gives value 125 with one fraction digit, is multiplied by 10
// once and yields -1250. The output is written only on success.
bool ParseAmountUnits(std::u16string_view text, int decimals, int64_t& units) {
  // The digits before the point, then those after it, each run read in a
  // loop of its own (a sum reads the amounts of every row). More than 18
  // digits are refused below; the value may wrap before that, unread.
  const char16_t* at = text.data();
  const char16_t* const end = at + text.size();
  const bool negative = at != end && *at == u'-';
  if (negative) ++at;
  uint64_t value = 0;
  const char16_t* const wholeStart = at;
  while (at != end && static_cast<uint32_t>(*at - u'0') <= 9) value = value * 10 + static_cast<uint32_t>(*at++ - u'0');
  const auto whole = static_cast<size_t>(at - wholeStart);
  size_t fraction = 0;
  if (at != end) {
    if (*at != u'.') return false;
    const char16_t* const fractionStart = ++at;
    // A character below "0" turns into a huge number in the unsigned cast, so one comparison
    // checks both ends of the digit range.
    while (at != end && static_cast<uint32_t>(*at - u'0') <= 9) {
      value = value * 10 + static_cast<uint32_t>(*at++ - u'0');
    }
    if (at != end) return false;
    fraction = static_cast<size_t>(at - fractionStart);
    // A point with no decimals after it.
    if (fraction == 0) return false;
  }
  const size_t digits = whole + fraction;
  if (digits == 0 || digits > 18) return false;
  // Counts the zeros still to be appended, so the scaled value stays below 10^18 and neither the
  // multiplication nor the negation can overflow int64_t. Leading zeros count as digits too.
  if (decimals < 0 || fraction > static_cast<size_t>(decimals) ||
      digits + (static_cast<size_t>(decimals) - fraction) > 18) {
    return false;
  }
  for (size_t d = fraction; d < static_cast<size_t>(decimals); ++d) value *= 10;
  const auto magnitude = static_cast<int64_t>(value);
  units = negative ? -magnitude : magnitude;
  return true;
}

CStringW FormatAmountUnits(int64_t units, int decimals, int rounding) {
  // Negated as unsigned, because the smallest int64_t has no positive counterpart in its own type.
  const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  CStringW text;
  if (decimals >= 0 && decimals <= 9) {
    // The value is exact at these decimals: no rounding changes it, and
    // SetDecimal writes it plain with exactly that many decimals, nothing
    // for zero. The digits are written straight (a total or balance of a
    // large report formats hundreds of thousands of them).
    if (units == 0) return text;
    char16_t digits[32];
    // The digits are written backwards from the end of the buffer, which leaves room in front for
    // the minus sign.
    char16_t* begin = WritePlainDigits(magnitude, decimals, digits + 32);
    if (units < 0) *--begin = u'-';
    text.AssignChars(begin, static_cast<uint32_t>(digits + 32 - begin));
    return text;
  }
  char buffer[48];
  // For 10 decimals or more the value goes through exponent form: -1250 units at 12 decimals
  // become "-1250E-12".
  std::snprintf(buffer, sizeof buffer, "%s%lluE-%d", units < 0 ? "-" : "", static_cast<unsigned long long>(magnitude),
                decimals);
  text.SetDecimal(Decimal::FromText(buffer), decimals, rounding);
  return text;
}

void FormatPeriodText(CStringWBase& output, const CStringWBase& startDate,
                      const CStringWBase& endDate) {
  auto shortForm = [](const CStringWBase& date) {
    if (date.IsEmpty()) return CStringW(u"...");
    CStringW text(date);
    text.FormatDateLocale();
    return text;
  };
  output.Assign(shortForm(startDate));
  // The stored dates are compared, not the formatted ones. Equal dates give a single date, and two
  // empty ones a single "...".
  if (startDate.View() != endDate.View()) {
    output.AppendChar(u'\\');
    output.Append(shortForm(endDate));
  }
}

bool RemoveRowsOutsideRange(RigaList& rows, const CStringWBase& low, const CStringWBase& high,
                            int column) {
  if (low.IsEmpty() && high.IsEmpty()) return false;
  CStringW value;
  rows.RemoveRowsIf([&](const Riga& row, int32_t) {
    row.GetField(column, value);
    // An empty low text removes nothing here, since no text is ordered before it. An empty high
    // text would remove every row with a value, hence its own test below. With a low text given,
    // rows with an empty value go too.
    if (value.Compare(low, true) < 0) return true;
    return !high.IsEmpty() && value.Compare(high, true) > 0;
  });
  return true;
}

CStringW MinColumnValue(const RigaList& rows, int column, bool includeEmpty) {
  CStringW smallest(u"999999999");
  // Tells a found value from the starting text. A value equal to "999999999" does not replace it,
  // so it gives an empty answer as well.
  bool replaced = false;
  CStringW value;
  for (const auto& row : rows) {
    row->GetField(column, value);
    if (value.IsEmpty() && !(includeEmpty && !IsRowBlank(*row))) continue;
    if (value.Compare(smallest, true) < 0) {
      smallest = value;
      replaced = true;
    }
  }
  return replaced ? smallest : CStringW();
}

CStringW MaxColumnValue(const RigaList& rows, int column) {
  CStringW greatest;
  CStringW value;
  for (const auto& row : rows) {
    row->GetField(column, value);
    // The start is the empty text, which is ordered before all others, so the first non-empty
    // value is always taken.
    if (value.Compare(greatest, true) > 0) greatest = value;
  }
  return greatest;
}

void ComputeColumnDifference(RigaList* rows, int columnA, int columnB, int columnC, int decimals,
                             int rounding) {
  if (!rows || columnA == 0 || columnB == 0 || columnC == 0) return;
  // Done before the test of column b, so old results disappear even when there is nothing new to
  // compute.
  rows->RemoveFieldAllRows(columnC);
  if (!rows->HasAnyField(columnB)) return;
  IProgress& progress = GetProgress();
  // Begun only after the early returns, so that each BeginProgress is matched by the EndProgress
  // below.
  BeginProgress(rows->GetCount(), 0);
  CStringW a;
  CStringW b;
  for (int32_t i = 0; i < rows->GetCount(); ++i) {
    progress.Step(1);
    Riga& row = *rows->GetAt(i);
    row.GetField(columnA, a);
    row.GetField(columnB, b);
    // The field first receives a as it is; the next call then subtracts b from it in place.
    row.SetField(columnC, a);
    row.SetFieldDecimal(columnC, b, decimals, rounding, ContCampo::kDecimalSubtract);
  }
  EndProgress();
}
