/*
 * Computes on dates held as eight-digit texts. The moving and period functions split a text into
 * year, month and day, work on the numbers and hand them to MakeDateText, whose validity check
 * turns an impossible result into an empty text. Validity itself rests on DaysInMonth, which
 * answers 0 outside the calendar. AddPeriodExpression only parses and then hands over to AddDays,
 * AddMonths or AddYears. The one state kept between calls is a per-thread copy of the locale's
 * short date patterns.
 */
#include "foundation/DateUtil.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "foundation/LocaleInfo.h"

namespace {

// DaysInMonth enforces these bounds, and through it IsValidDate and MakeDateText. The upper one
// also keeps a year within the four digits a date text has for it.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// The value of `count` decimal digits at `from`; -1 when a unit is missing or
// not an ASCII digit.
int DigitsValue(std::u16string_view text, size_t from, size_t count) {
  if (from + count > text.size()) return -1;
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    const char16_t u = text[i];
    if (u < u'0' || u > u'9') return -1;
    value = value * 10 + (u - u'0');
  }
  return value;
}

// Year, month and day of an eight-unit text; false when it is not eight
// digits. The values are not range-checked.
bool SplitDate(std::u16string_view text, int& year, int& month, int& day) {
  // Three numbers coming back do not mean a date: "20261399" answers true with 2026, 13 and 99.
  // Callers check the ranges themselves or leave that to MakeDateText.
  if (text.size() != 8) return false;
  year = DigitsValue(text, 0, 4);
  month = DigitsValue(text, 4, 2);
  day = DigitsValue(text, 6, 2);
  return year >= 0 && month >= 0 && day >= 0;
}

// Decimal digits of a value of 0 or more, with leading zeros up to `width`.
void AppendPadded(std::u16string& out, int64_t value, size_t width) {
  // Digits come out lowest first and are then copied in reverse; 20 units hold the 19 digits of
  // the largest int64_t. The loop body runs once even for 0, so 0 at width 2 gives "00". The width
  // is a minimum and cuts nothing: 12345 at width 4 stays five digits.
  char16_t digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  for (size_t i = n; i < width; ++i) out.push_back(u'0');
  while (n > 0) out.push_back(digits[--n]);
}

CStringW FromU16(const std::u16string& text) {
  CStringW result;
  result.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

// The seconds and the milliseconds come from one clock reading, so they belong to the same
// instant.
std::tm LocalNow(int* milliseconds = nullptr) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  if (milliseconds) {
    const auto sinceEpoch = now.time_since_epoch();
    *milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    // The remainder of a time before 1970 is negative; -250 becomes 750.
    if (*milliseconds < 0) *milliseconds += 1000;
  }
  return parts;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months of the year before, so a year runs from March and the
  // leap day falls at its end, where it shifts no other month.
  y -= m <= 2;
  // Division in C++ truncates toward zero; taking 399 off a negative year first makes it round
  // down instead.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: the fraction yields the uneven month starts without a table, 0 for March,
  // 31 for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 is the distance from 1 March of year 0 to 1970-01-01,
  // which therefore gives 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

// --- Calendar primitives ---

int DaysInMonth(int year, int month) {
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return 0;
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year through the rule of 400, 1900 is none.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kLengths[month - 1];
}

// A year or month out of range has length 0, which no day of 1 or more can meet, so this one
// comparison covers all three numbers.
bool IsValidDate(int year, int month, int day) {
  return day >= 1 && day <= DaysInMonth(year, month);
}

// Each of these three reads the clock again, so three calls around midnight may not describe one
// day. GetTodayText takes a single reading.
int CurrentYear() { return LocalNow().tm_year + 1900; }
int CurrentMonth() { return LocalNow().tm_mon + 1; }
int CurrentDay() { return LocalNow().tm_mday; }

int GetWeekday(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return -1;
  // 1970-01-01 was a Thursday (4).
  const int64_t days = DaysFromCivil(year, month, day);
  // The shift by 3 makes Monday 0: day 0, a Thursday, gives 3 and so weekday 4. The second modulo
  // brings days before 1970 into range: day -4 gives -1, then 6, a Sunday.
  const int64_t fromMonday = ((days + 3) % 7 + 7) % 7;
  return static_cast<int>(fromMonday) + 1;
}

static int ClampPeriod(int n) { return n < 1 ? 1 : (n > 12 ? 12 : n); }

int MonthPeriodStart(int month, int n) {
  if (month < 1 || month > 12) return 0;
  n = ClampPeriod(n);
  // Month 8 with n = 3: 7 / 3 is 2, so the period starts in month 7.
  return n * ((month - 1) / n) + 1;
}

int MonthPeriodEnd(int month, int n) {
  if (month < 1 || month > 12) return 0;
  n = ClampPeriod(n);
  // A multiple of n closes its own period; the formula below would answer the end of the next one.
  // Month 8 with n = 3 gives 9. When n does not divide 12 the result can pass December: month 11
  // with n = 5 gives 15, which callers must handle.
  if (month % n == 0) return month;
  return n * (month / n + 1);
}

int ExpandTwoDigitYear(int year) { return ExpandTwoDigitYear(year, CurrentYear()); }

int ExpandTwoDigitYear(int year, int currentYear) {
  if (year >= 101) return year;
  // With 2026 as the current year, 36 becomes 2036 and stays, while 37 becomes 2037, more than ten
  // years ahead, and falls back to 1937.
  int expanded = year + currentYear / 100 * 100;
  if (expanded > currentYear + 10) expanded -= 100;
  return expanded;
}

// --- Date texts ---

CStringW GetTodayText() {
  const std::tm now = LocalNow();
  return MakeDateText(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

CStringW GetNowTimeText() {
  int milliseconds = 0;
  const std::tm now = LocalNow(&milliseconds);
  std::u16string text;
  AppendPadded(text, now.tm_hour, 2);
  AppendPadded(text, now.tm_min, 2);
  // tm_sec may be 60 in a leap second; it is held at 59.
  AppendPadded(text, now.tm_sec > 59 ? 59 : now.tm_sec, 2);
  AppendPadded(text, milliseconds, 3);
  return FromU16(text);
}

CStringW MakeDateText(int year, int month, int day) {
  // Checked on the numbers, so that a year of five digits cannot slip through
  // as a shifted eight-digit text.
  if (!IsValidDate(year, month, day)) return CStringW();
  std::u16string text;
  AppendPadded(text, year, 4);
  AppendPadded(text, month, 2);
  AppendPadded(text, day, 2);
  return FromU16(text);
}

bool IsValidDateText(CStringWBase& text) {
  const std::u16string_view units = text.View();
  bool allZero = true;
  for (char16_t u : units) {
    if (u < u'0' || u > u'9') return false;
    if (u != u'0') allZero = false;
  }
  // An empty text reaches this too, since the loop above never ran. Zeros of any length count as
  // no date, so this test must come before the length test.
  if (allZero) {
    text.Empty();
    return true;
  }
  if (units.size() < 8) return false;
  if (units.size() > 8) text.Truncate(8);
  int year = 0, month = 0, day = 0;
  // The view is taken afresh because `units` still has the length from before the cut. SplitDate
  // cannot fail here: eight digits are assured by now.
  SplitDate(text.View(), year, month, day);
  return IsValidDate(year, month, day);
}

int GetYearOfDate(const CStringW& date) {
  const std::u16string_view units = date.View();
  // Only the length and the year's four digits matter here: "20261399" still gives 2026. The month
  // and day getters likewise read just their own digits.
  if (units.size() != 8) return 0;
  const int year = DigitsValue(units, 0, 4);
  return year < 0 ? 0 : year;
}

int GetMonthOfDate(const CStringW& date) {
  const std::u16string_view units = date.View();
  if (units.size() != 8) return 0;
  const int month = DigitsValue(units, 4, 2);
  return month >= 1 && month <= 12 ? month : 0;
}

int GetDayOfDate(const CStringW& date) {
  const std::u16string_view units = date.View();
  if (units.size() != 8) return 0;
  const int day = DigitsValue(units, 6, 2);
  // The limit is 31 whatever the month, so "20260231" gives 31; IsValidDateText is the test for an
  // existing day.
  return day >= 1 && day <= 31 ? day : 0;
}

int GetThirdOfYear(const CStringW& date) {
  const int month = GetMonthOfDate(date);
  // Month 0 needs its own answer: (0 - 1) / 4 truncates to 0 and would give period 1.
  return month == 0 ? 0 : (month - 1) / 4 + 1;
}

CStringW GetPeriodStart(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (!SplitDate(date.View(), year, month, day)) return CStringW();
  // A month out of range gives start month 0, which MakeDateText refuses. The day of the input is
  // not looked at.
  return MakeDateText(year, MonthPeriodStart(month, n), 1);
}

CStringW GetPeriodEnd(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (!SplitDate(date.View(), year, month, day)) return CStringW();
  // For "20261115" and n = 5 the end month is 15; its length is 0 and the result is empty.
  // GetPeriodEndInYear gives "20261231" for the same input.
  const int endMonth = MonthPeriodEnd(month, n);
  return MakeDateText(year, endMonth, DaysInMonth(year, endMonth));
}

CStringW GetPeriodEndInYear(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (!SplitDate(date.View(), year, month, day) || month < 1 || month > 12) return CStringW();
  const int endMonth = std::min(MonthPeriodEnd(month, n), 12);
  return MakeDateText(year, endMonth, DaysInMonth(year, endMonth));
}

CStringW GetNextMonthStart(const CStringW& date) {
  int year = 0, month = 0, day = 0;
  if (!SplitDate(date.View(), year, month, day)) return CStringW();
  if (month < 1 || month > 12) return CStringW();
  if (++month > 12) {
    month = 1;
    ++year;
  }
  // From December 9999 the year becomes 10000 and the result is empty.
  return MakeDateText(year, month, 1);
}

CStringW AddDays(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (n < 0 || !SplitDate(date.View(), year, month, day)) return CStringW();
  if (!IsValidDate(year, month, day)) return CStringW();
  // 64 bits, because a day plus an `n` near INT_MAX would overflow an int.
  int64_t remaining = n;
  int64_t newDay = day;
  while (remaining > 0) {
    newDay += remaining;
    const int length = DaysInMonth(year, month);
    if (newDay <= length) break;
    // Stepping to the first of the next month uses up one day itself, hence the - 1. "20260130"
    // plus 5: day 35 passes 31, 3 remain from 1 February, and the result is "20260204". With 0
    // remaining the loop ends on the first.
    remaining = newDay - length - 1;
    newDay = 1;
    if (++month > 12) {
      month = 1;
      if (++year > kMaxYear) return CStringW();
    }
  }
  return MakeDateText(year, month, static_cast<int>(newDay));
}

CStringW AddMonths(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (n < 0 || !SplitDate(date.View(), year, month, day)) return CStringW();
  if (!IsValidDate(year, month, day)) return CStringW();
  int64_t newYear = year;
  // Whole years are taken out first, so the month sum is at most 23 and a single subtraction of 12
  // below is enough. "20261130" plus 15 goes to 2027 with 3 months left, then to February 2028,
  // where day 30 is cut to 29.
  if (n >= 12) {
    newYear += n / 12;
    n %= 12;
  }
  month += n;
  if (month > 12) {
    month -= 12;
    ++newYear;
  }
  if (newYear > kMaxYear) return CStringW();
  const int y = static_cast<int>(newYear);
  const int length = DaysInMonth(y, month);
  return MakeDateText(y, month, day < length ? day : length);
}

CStringW AddYears(const CStringW& date, int n) {
  int year = 0, month = 0, day = 0;
  if (n < 0 || !SplitDate(date.View(), year, month, day)) return CStringW();
  const int64_t newYear = static_cast<int64_t>(year) + n;
  if (newYear > kMaxYear) return CStringW();
  // The day is not cut as in AddMonths: "20240229" plus 1 is refused by MakeDateText, plus 4 gives
  // "20280229".
  return MakeDateText(static_cast<int>(newYear), month, day);
}

CStringW AddPeriodExpression(const CStringW& date, const CStringW& expression) {
  if (date.GetLength() != 8) return CStringW();
  // Upper-cased and reduced to digits, unit letters and ";"; blanks at both
  // ends go with the other ignored units.
  std::u16string kept;
  for (char16_t u : expression.View()) {
    if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
    if ((u >= u'0' && u <= u'9') || std::u16string_view(u"DWMYQS;").find(u) != std::u16string_view::npos)
      kept.push_back(u);
  }
  // Blanks alone count as an empty expression, but a lone ";" is kept above and fails later as an
  // unknown unit.
  if (kept.empty()) return date;
  // The count in 64 bits, held just above the int range once it leaves it
  // (any number of digits), so that it and its multiples never overflow.
  constexpr int64_t kOutOfRange = int64_t{INT_MAX} + 1;
  size_t i = 0;
  int64_t n = 0;
  while (i < kept.size() && kept[i] >= u'0' && kept[i] <= u'9') {
    n = std::min(n * 10 + (kept[i] - u'0'), kOutOfRange);
    ++i;
  }
  // A missing count and a written 0 both mean one: "M" and "0M" each move by a month.
  if (n == 0) n = 1;
  if (i == kept.size()) return CStringW();
  int64_t factor = 1;
  // Only the first unit after the number is read; what follows it has no effect, so "1Y6M" moves
  // by one year. Weeks turn into days, quarters and half years into months: "2Q" is 6 months.
  switch (kept[i]) {
    case u'D': case u'M': case u'Y': break;
    case u'W': factor = 7; break;
    case u'Q': factor = 3; break;
    case u'S': factor = 6; break;
    default: return CStringW();
  }
  // A move the calendar functions cannot take is refused.
  const int64_t steps = n * factor;
  // The held count is itself above INT_MAX, so it is refused here even with factor 1, before the
  // narrowing to int.
  if (steps > INT_MAX) return CStringW();
  const int count = static_cast<int>(steps);
  switch (kept[i]) {
    case u'D': case u'W': return AddDays(date, count);
    case u'M': case u'Q': case u'S': return AddMonths(date, count);
    // Only Y can arrive here, as the first switch has already refused other units.
    default: return AddYears(date, count);
  }
}

CStringW FormatMonthsOrDays(int n) {
  if (n == 0) return CStringW();
  std::u16string text;
  // Widened before the sign change, because the negative of INT_MIN does not fit in an int.
  const int64_t value = n > 0 ? static_cast<int64_t>(n) : -static_cast<int64_t>(n);
  AppendPadded(text, value, 1);
  text.push_back(n > 0 ? u'M' : u'D');
  return FromU16(text);
}

namespace {

// The dates of a period in the locale's short form, "..." for a missing one,
// joined by the separator when the two texts differ.
CStringW JoinPeriodDates(const CStringW& begin, const CStringW& end, std::u16string_view separator) {
  const auto shortForm = [](const CStringW& date) {
    if (date.IsEmpty()) return CStringW(u"...");
    CStringW text(date);
    text.FormatDateLocale();
    return text;
  };
  CStringW text = shortForm(begin);
  // The stored texts are compared, not the formatted ones. Two missing dates are equal and give a
  // single "...".
  if (!(begin == end)) {
    text.Append(FromU16(std::u16string(separator)));
    text.Append(shortForm(end));
  }
  return text;
}

}  // namespace

CStringW FormatDateRange(const CStringW& begin, const CStringW& end) {
  return JoinPeriodDates(begin, end, u"\\");
}

CStringW FormatDateRangeForReader(const CStringW& begin, const CStringW& end) {
  return JoinPeriodDates(begin, end, kPeriodSeparatorForReader);
}

CStringW PeriodTextForReader(const CStringWBase& stored) {
  CStringW text(stored);
  // The literal is one backslash, the separator FormatDateRange writes; the two must change
  // together.
  text.ReplaceAll(CStringW(u"\\"), CStringW(kPeriodSeparatorForReader));
  return text;
}

int CountMonthSteps(const CStringW& start, const CStringW& end) {
  int year = 0, month = 0, day = 0;
  // The start must be an existing day because the steps begin from it. The end serves only as an
  // upper bound, so eight digits are enough.
  if (!SplitDate(start.View(), year, month, day) || !IsValidDate(year, month, day)) return 0;
  int endYear = 0, endMonth = 0, endDay = 0;
  if (!SplitDate(end.View(), endYear, endMonth, endDay)) return 0;
  // Eight-digit texts compare as their numbers. Each step is AddMonths by one,
  // so a day cut to a short month stays cut.
  const int64_t last = endYear * 10000LL + endMonth * 100 + endDay;
  int count = 0;
  // "20260131" to "20260430" counts 31 January, 28 February, 28 March and 28 April, so 4. A start
  // after the end gives 0.
  while (year <= kMaxYear && year * 10000LL + month * 100 + day <= last) {
    ++count;
    if (++month > 12) {
      month = 1;
      ++year;
    }
    const int length = DaysInMonth(year, month);
    if (day > length) day = length;
  }
  return count;
}

namespace {

// The common year of a date pair, 0 when the years differ or are not dates.
int CommonYear(const CStringW& start, const CStringW& end) {
  const int year = GetYearOfDate(start);
  return year >= kMinYear && year == GetYearOfDate(end) ? year : 0;
}

bool IsPair(const CStringW& start, const CStringW& end, int year, int firstMonth, int lastMonth) {
  // Comparing with freshly made texts demands the exact first and last day, including 29 February
  // in leap years.
  return start.View() == MakeDateText(year, firstMonth, 1).View() &&
         end.View() == MakeDateText(year, lastMonth, DaysInMonth(year, lastMonth)).View();
}

// The first of `periods` periods of `months` months each that the pair covers
// exactly, 1-based; 0 when none.
int WholePeriod(const CStringW& start, const CStringW& end, int months) {
  const int year = CommonYear(start, end);
  if (year == 0) return 0;
  // For quarters, "20260401" to "20260630" fails at p = 1 and matches months 4 to 6 at p = 2. A
  // pair covering several periods, such as a half year tested for quarters, matches none.
  for (int p = 1; p * months <= 12; ++p) {
    if (IsPair(start, end, year, (p - 1) * months + 1, p * months)) return p;
  }
  return 0;
}

}  // namespace

int GetWholeYear(const CStringW& start, const CStringW& end) {
  // With 12 months the only possible hit is period 1, which is replaced by the year itself.
  return WholePeriod(start, end, 12) == 1 ? CommonYear(start, end) : 0;
}

int GetWholeMonth(const CStringW& start, const CStringW& end) { return WholePeriod(start, end, 1); }
int GetWholeQuarter(const CStringW& start, const CStringW& end) { return WholePeriod(start, end, 3); }
int GetWholeHalfYear(const CStringW& start, const CStringW& end) { return WholePeriod(start, end, 6); }

namespace {

CStringW MakeShortDatePattern(std::u16string_view shortDate, bool numericOnly) {
  std::u16string pattern(shortDate);
  if (pattern.empty()) pattern = u"dd.mm.yy";
  // Lower case comes first because the search for runs below knows only small letters.
  for (char16_t& u : pattern) u = CharLowerW(u);
  if (numericOnly) {
    // One unit is removed at a time until no run of three is left, so "dddd, d. mmmm yyyy" becomes
    // "dd, d. mm yyyy".
    for (const std::u16string_view run : {std::u16string_view(u"mmm"), std::u16string_view(u"ddd")}) {
      size_t at;
      while ((at = pattern.find(run)) != std::u16string::npos) pattern.erase(at, 1);
    }
  }
  return FromU16(pattern);
}

}  // namespace

CStringW GetLocaleShortDatePattern(bool numericOnly) {
  std::u16string_view shortDate;
  if (const LocaleInfo* locale = GetAppLocaleInfo()) shortDate = locale->GetShortDate();
  // The two patterns of the short date last read, kept by each thread and
  // made again when the locale's short date changes: a long table formats
  // its dates by the hundred thousand.
  struct Kept {
    // Tells a first call from an empty short date: without it, an empty locale text would equal
    // the fresh `shortDate` and the unmade patterns would be returned.
    bool valid = false;
    std::u16string shortDate;
    // Index 0 holds the pattern with names, index 1 the numeric one; both are made together, so
    // switching between them costs no rebuild.
    CStringW patterns[2];
  };
  thread_local Kept kept;
  if (!kept.valid || kept.shortDate != shortDate) {
    // The characters are copied, so the next call compares contents and does not depend on the
    // locale's own storage staying alive.
    kept.shortDate.assign(shortDate);
    kept.patterns[0] = MakeShortDatePattern(shortDate, false);
    kept.patterns[1] = MakeShortDatePattern(shortDate, true);
    kept.valid = true;
  }
  return kept.patterns[numericOnly ? 1 : 0];
}
