// Calendar arithmetic on "yyyymmdd" texts: validity, leap years, adding
// days, months and years, period expressions and whole periods.

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/DateUtil.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;
// Checks the date functions mostly with tables: a test loops over an array of cases, puts the
// inputs into a SCOPED_TRACE so that a failure names its row, and compares results with literals.
// Date texts go in through W, which widens ASCII, and come back through Utf8, so expected values
// stay plain char literals. Refusal is an ordinary result here: an empty text, 0 or -1, depending
// on the function. The tests share no variables, so they can run in any order; two of them read
// today's date, the others use fixed dates.
CStringW W(const char* ascii) { return CStringW::FromAscii(ascii); }

// The leap rows cover each branch of the Gregorian rule: 2024 divides by 4, 1900 and 2100 also by
// 100 and so have 28 days, 1600 and 2000 by 400 and so have 29. A month outside 1 to 12 or a year
// outside 1 to 9999 has 0 days.
TEST(Calendar, DaysInMonthFollowsLeapYears) {
  struct Case {
    int year, month, days;
  } cases[] = {
      {2000, 2, 29}, {2024, 2, 29}, {1600, 2, 29}, {4, 2, 29},
      {1900, 2, 28}, {2023, 2, 28}, {2100, 2, 28}, {1, 2, 28},
      {2023, 1, 31}, {2023, 4, 30}, {2023, 6, 30}, {2023, 7, 31}, {2023, 8, 31},
      {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31}, {9999, 12, 31},
      {2023, 13, 0}, {2023, 0, 0}, {0, 1, 0}, {10000, 1, 0}, {-4, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
  }
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  // Day 0 and day 32 sit just outside the range of a month with 31 days.
  EXPECT_FALSE(IsValidDate(2024, 1, 0));
  EXPECT_FALSE(IsValidDate(2024, 1, 32));
}

// Weekdays run from Monday 1 to Sunday 7: 15 March 2024, a Friday, gives 5 and the Sunday two days
// later gives 7. A date that does not exist, such as 30 February or one in year 0, gives -1.
TEST(Calendar, WeekdaysOfKnownDates) {
  struct Case {
    int year, month, day, weekday;
  } cases[] = {
      {2024, 3, 15, 5}, {1970, 1, 1, 4}, {2000, 1, 1, 6}, {2024, 2, 29, 4},
      {1900, 1, 1, 1},  {1, 1, 1, 1},    {9999, 12, 31, 5}, {2024, 3, 17, 7},
      {2024, 2, 30, -1}, {0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(GetWeekday(c.year, c.month, c.day), c.weekday);
  }
}

// The step of 37 days is 5 weeks and 2 days, so seven steps in a row meet each weekday once, while
// the day of the month keeps shifting. The last value stays below 2^31, so a 32-bit time_t could
// hold it too.
TEST(Calendar, WeekdaysAgreeWithTheCLibrary) {
  // Every 37th day from 1970 to 2037 against mktime's weekday.
  for (std::time_t t = 12 * 3600; t < 2145916800; t += 37 * 86400) {
    std::tm parts{};
    // The parts are taken in UTC, so the time zone of the machine cannot move the date.
    gmtime_r(&t, &parts);
    // tm_wday counts Sunday as 0, where GetWeekday answers 7; the other six days have the same
    // number in both.
    const int expected = parts.tm_wday == 0 ? 7 : parts.tm_wday;
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. ASSERT ends the test at
    // the first mismatch, so one wrong rule does not print hundreds of failures.
    ASSERT_EQ(GetWeekday(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), expected)
        << parts.tm_year + 1900 << "-" << parts.tm_mon + 1 << "-" << parts.tm_mday;
  }
}

// Periods of n months are laid out from January: month 5 by 3 falls in the second block, 4 to 6. A
// length of 0 works as 1 and 13 works as 12. The end is not cut at December, so month 11 by 5
// gives 11 to 15. A month outside 1 to 12 gives 0 for both.
TEST(Calendar, MonthPeriods) {
  struct Case {
    int month, n, start, end;
  } cases[] = {
      {5, 3, 4, 6},   {5, 12, 1, 12}, {6, 3, 4, 6},  {1, 1, 1, 1},   {12, 6, 7, 12},
      {7, 6, 7, 12},  {5, 0, 5, 5},   {5, 13, 1, 12}, {11, 5, 11, 15}, {0, 3, 0, 0},
      {13, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + " by " + std::to_string(c.n));
    EXPECT_EQ(MonthPeriodStart(c.month, c.n), c.start);
    EXPECT_EQ(MonthPeriodEnd(c.month, c.n), c.end);
  }
}

TEST(Calendar, ExpandTwoDigitYear) {
  struct Case {
    int year, expected;
  } cases[] = {
      {35, 2035}, {36, 2036}, {37, 1937}, {0, 2000}, {99, 1999}, {100, 2000}, {101, 101}, {150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    // With 2026 as the reference, 36 is ten years ahead and becomes 2036, while 37 would be eleven
    // ahead and becomes 1937. 100 is still expanded, to 2000; 101 and 150 come back unchanged.
    EXPECT_EQ(ExpandTwoDigitYear(c.year, 2026), c.expected);
  }
  // Against today's year: the same last two digits, at most ten years ahead.
  const int now = CurrentYear();
  for (int year = 0; year < 100; ++year) {
    const int expanded = ExpandTwoDigitYear(year);
    EXPECT_EQ(expanded % 100, year);
    EXPECT_LE(expanded, now + 10);
    // The strict lower bound leaves a window of exactly 100 years, in which each two-digit ending
    // occurs once. For 2026 that is 1937 to 2036.
    EXPECT_GT(expanded, now - 90);
  }
}

// The year is padded to four digits, so year 5 gives "0005" and the text keeps its eight
// characters. Parts that form no date give an empty text.
TEST(DateText, MakeDateText) {
  EXPECT_EQ(Utf8(MakeDateText(2024, 3, 5)), "20240305");
  EXPECT_EQ(Utf8(MakeDateText(5, 1, 1)), "00050101");
  EXPECT_EQ(Utf8(MakeDateText(2024, 2, 29)), "20240229");
  EXPECT_EQ(Utf8(MakeDateText(2023, 2, 29)), "");
  EXPECT_EQ(Utf8(MakeDateText(0, 0, 0)), "");
  // Five-digit years are refused, not shifted into another date.
  EXPECT_EQ(Utf8(MakeDateText(10000, 1, 1)), "");
  EXPECT_EQ(Utf8(MakeDateText(-1, 1, 1)), "");
}

TEST(DateText, IsValidDateText) {
  struct Case {
    const char* text;
    bool valid;
    // What the text must hold after the call, since the check may rewrite its argument.
    const char* after;
  } cases[] = {
      {"20240315", true, "20240315"},
      {"20240229", true, "20240229"},
      {"00000000", true, ""},   // no date
      {"", true, ""},
      {"0", true, ""},
      {"202403150", true, "20240315"},  // cut to eight digits
      {"20240230", false, "20240230"},
      {"202402301", false, "20240230"},
      {"20230229", false, "20230229"},
      {"19000229", false, "19000229"},
      {"20241301", false, "20241301"},
      {"00000101", false, "00000101"},
      // Texts that are no dates are refused and kept as typed.
      {"2024031", false, "2024031"},
      {"315", false, "315"},
      {"  2024", false, "  2024"},
      {"abc", false, "abc"},
      {"2024-03-15", false, "2024-03-15"},
      {" 20240315", false, " 20240315"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A named variable is needed because the call changes it: "0" becomes empty and "202403150"
    // loses its ninth digit. The cut happens even when the date is then refused, as with
    // "202402301", but " 20240315" with its leading space is not cut.
    CStringW text = W(c.text);
    EXPECT_EQ(IsValidDateText(text), c.valid);
    EXPECT_EQ(Utf8(text), c.after);
  }
}

// The whole date must be valid before a part is given: "20241315" has no month and "20240132" no
// day, both answering 0.
TEST(DateText, PartsOfADate) {
  EXPECT_EQ(GetYearOfDate(W("20240315")), 2024);
  EXPECT_EQ(GetMonthOfDate(W("20240315")), 3);
  EXPECT_EQ(GetDayOfDate(W("20240315")), 15);
  EXPECT_EQ(GetYearOfDate(W("2024031")), 0);
  EXPECT_EQ(GetMonthOfDate(W("20241315")), 0);
  EXPECT_EQ(GetDayOfDate(W("20240132")), 0);
  EXPECT_EQ(GetMonthOfDate(W("")), 0);
  // Thirds are blocks of four months, so the cases sit on both sides of each border: April is
  // still 1, May is 2, August is 2 and September is 3.
  struct Case {
    const char* date;
    int third;
  } thirds[] = {{"20240101", 1}, {"20240430", 1}, {"20240501", 2}, {"20240831", 2},
                {"20240901", 3}, {"20241231", 3}, {"2024", 0},     {"20241301", 0}};
  for (const Case& c : thirds) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(GetThirdOfYear(W(c.date)), c.third);
  }
}

TEST(DateText, TodayIsAValidDate) {
  CStringW today = GetTodayText();
  // The length is checked separately because IsValidDateText also accepts an empty text.
  EXPECT_EQ(today.GetLength(), 8u);
  EXPECT_TRUE(IsValidDateText(today));
  EXPECT_EQ(GetYearOfDate(today), CurrentYear());
  EXPECT_EQ(GetMonthOfDate(today), CurrentMonth());
  EXPECT_EQ(GetDayOfDate(today), CurrentDay());
}

TEST(DatePeriods, StartAndEndOfNMonthPeriods) {
  // The end within the year: a period of months that do not divide the
  // year ends with it, where GetPeriodEnd has no end.
  struct Case {
    const char* date;
    int n;
    const char* start;
    const char* end;
    const char* endInYear;
  } cases[] = {
      {"20240515", 3, "20240401", "20240630", "20240630"},
      {"20240515", 12, "20240101", "20241231", "20241231"},
      {"20240210", 2, "20240101", "20240229", "20240229"},
      {"20230210", 1, "20230201", "20230228", "20230228"},
      {"20240210", 1, "20240201", "20240229", "20240229"},
      {"20230815", 6, "20230701", "20231231", "20231231"},
      {"20231115", 5, "20231101", "", "20231231"},  // the period would end in month 15
      {"20230715", 5, "20230601", "20231031", "20231031"},
      {"20240810", 7, "20240801", "", "20241231"},
      {"2023111", 3, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " by " + std::to_string(c.n));
    EXPECT_EQ(Utf8(GetPeriodStart(W(c.date), c.n)), c.start);
    // For November by 5 the period runs from month 11 to 15, so this end is empty, while the end
    // in the year is 31 December. July by 5 lies in months 6 to 10, and both ends agree.
    EXPECT_EQ(Utf8(GetPeriodEnd(W(c.date), c.n)), c.end);
    EXPECT_EQ(Utf8(GetPeriodEndInYear(W(c.date), c.n)), c.endInYear);
  }
  EXPECT_EQ(Utf8(GetNextMonthStart(W("20241215"))), "20250101");
  EXPECT_EQ(Utf8(GetNextMonthStart(W("20240131"))), "20240201");
  EXPECT_EQ(Utf8(GetNextMonthStart(W(""))), "");
  // The month after December 9999 lies beyond the last year, so there is no text for it.
  EXPECT_EQ(Utf8(GetNextMonthStart(W("99991201"))), "");
}

// Shared by the tests for days, months and years; the test decides the unit of n, and an empty
// expected text means that the move is refused.
struct AddCase {
  const char* date;
  int n;
  const char* expected;
};

// Only forward moves are made: 0 returns the date and -1 is refused. INT_MAX checks that a huge
// count ends in a refusal and not in an overflowed date.
TEST(DateArithmetic, AddDays) {
  const AddCase cases[] = {
      {"20241230", 3, "20250102"}, {"20240228", 1, "20240229"}, {"20230228", 1, "20230301"},
      {"20240229", 1, "20240301"}, {"20240101", 366, "20250101"}, {"20230101", 365, "20240101"},
      {"20240315", 0, "20240315"}, {"20240131", 29, "20240229"}, {"19991231", 1, "20000101"},
      {"20240315", -1, ""},        {"2024031", 1, ""},          {"20240230", 1, ""},
      {"99991231", 1, ""},         {"20240101", INT_MAX, ""},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " + " + std::to_string(c.n));
    EXPECT_EQ(Utf8(AddDays(W(c.date), c.n)), c.expected);
  }
}

// A day the target month lacks is cut to its last day: 30 November plus 3 months gives 29 February
// 2024. Months carry into years: December 2024 plus 25 is January 2027.
TEST(DateArithmetic, AddMonthsCutsTheDay) {
  const AddCase cases[] = {
      {"20240131", 1, "20240229"}, {"20231130", 3, "20240229"}, {"20241215", 1, "20250115"},
      {"20241215", 25, "20270115"}, {"20240131", 12, "20250131"}, {"20240229", 12, "20250228"},
      {"20230131", 1, "20230228"}, {"20240331", 1, "20240430"}, {"20240315", 0, "20240315"},
      {"20240315", -1, ""},        {"20240332", 1, ""},         {"99991215", 1, ""},
      {"20240101", INT_MAX, ""},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " + " + std::to_string(c.n) + " months");
    EXPECT_EQ(Utf8(AddMonths(W(c.date), c.n)), c.expected);
  }
}

// Unlike AddMonths, this does not cut the day: 29 February 2024 plus 1 year is refused, though
// plus 12 months gives 28 February. Plus 76 also fails because 2100 is no leap year; plus 376
// reaches 2400, which is one.
TEST(DateArithmetic, AddYears) {
  const AddCase cases[] = {
      {"20240229", 1, ""},         {"20240229", 4, "20280229"}, {"20240229", 76, ""}, {"20240229", 376, "24000229"},
      {"20240315", 0, "20240315"}, {"20240315", 10, "20340315"}, {"20240315", -1, ""},
      {"99990101", 1, ""},         {"20240101", INT_MAX, ""},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " + " + std::to_string(c.n) + " years");
    EXPECT_EQ(Utf8(AddYears(W(c.date), c.n)), c.expected);
  }
}

// The letter gives the unit in either case: D days, W weeks, M months, Q three months, S six
// months, Y years. A missing count means 1, so "S" moves 15 March to 15 September. An empty
// expression keeps the date, but a count without a unit is refused.
TEST(DateArithmetic, PeriodExpressions) {
  struct Case {
    const char* date;
    const char16_t* expression;
    const char* expected;
  } cases[] = {
      {"20240315", u"  2q ", "20240915"},
      {"20240315", u"W", "20240322"},
      {"20240315", u"2w", "20240329"},
      {"20240315", u"10D", "20240325"},
      {"20240131", u"1M", "20240229"},
      {"20240131", u"0m", "20240229"},  // 0 counts as 1
      {"20240315", u"S", "20240915"},
      {"20240315", u"3s", "20250915"},
      {"20240229", u"1Y", ""},
      {"20240229", u"4y", "20280229"},
      {"20240315", u"m5", "20240415"},  // units after the letter are ignored
      {"20240315", u"1 M", "20240415"},
      {"20240315", u"3", ""},            // no unit
      {"20240315", u";", ""},
      {"20240315", u"", "20240315"},
      {"20240315", u"x?!", "20240315"},  // only ignored units
      {"2024", u"1M", ""},
      // Regression: the count times 7, 3 or 6 overflowed an int. Counts and
      // moves beyond the int range are refused; leading zeros are no digits
      // of their own.
      {"20240315", u"306783379W", ""},
      {"20240315", u"715827883Q", ""},
      {"20240315", u"400000000S", ""},
      {"20240315", u"99999999999999999999D", ""},
      {"20240315", u"0000000000001W", "20240322"},
      {"20240315", u"000000000000000000000012M", "20250315"},
      {"20240315", u"31903q", "99991215"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " + " + Utf8(CStringW(c.expression)));
    // 306783379 weeks would be 2147483653 days, just above the int limit of 2147483647. At the
    // other end, 31903 quarters are 95709 months, or 7975 years and 9 months, which still fits:
    // March 2024 becomes December 9999.
    EXPECT_EQ(Utf8(AddPeriodExpression(W(c.date), CStringW(c.expression))), c.expected);
  }
}

// The sign chooses the unit: positive numbers are months, negative ones days, and 0 gives no text.
TEST(DateArithmetic, FormatMonthsOrDays) {
  EXPECT_EQ(Utf8(FormatMonthsOrDays(3)), "3M");
  EXPECT_EQ(Utf8(FormatMonthsOrDays(12)), "12M");
  EXPECT_EQ(Utf8(FormatMonthsOrDays(-10)), "10D");
  EXPECT_EQ(Utf8(FormatMonthsOrDays(0)), "");
  // The magnitude of INT_MIN does not fit an int, so this row fails if the number is simply
  // negated as one.
  EXPECT_EQ(Utf8(FormatMonthsOrDays(INT_MIN)), "2147483648D");
  // The text reads back as the same move.
  EXPECT_EQ(Utf8(AddPeriodExpression(W("20240315"), FormatMonthsOrDays(-10))), "20240325");
}

// Counts the monthly dates from the start up to and including the end. From 15 January to 14 June
// there are five; moving the end to 15 June adds the sixth. An end before the start, or an invalid
// date, gives 0.
TEST(DateArithmetic, CountMonthSteps) {
  struct Case {
    const char* start;
    const char* end;
    int steps;
  } cases[] = {
      {"20240115", "20240614", 5},
      {"20240115", "20240615", 6},
      {"20240115", "20240115", 1},
      {"20240115", "20240114", 0},
      {"20240131", "20240430", 4},  // 31, 29 Feb, 29 Mar, 29 Apr
      {"20240101", "20241231", 12},
      {"", "20241231", 0},
      {"20240230", "20241231", 0},
      {"99991115", "99991231", 2},          // stops at the calendar's end
      {"00010101", "99991231", 9999 * 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ".." + c.end);
    EXPECT_EQ(CountMonthSteps(W(c.start), W(c.end)), c.steps);
  }
}

// A pair counts only when it runs from the first to the last day of one period, so 1 to 28
// February 2024 is no whole month. In each case at most one answer is not 0: a full year is not
// also reported as a half or a quarter, and two full years match nothing.
TEST(DatePeriods, WholePeriodsOfAPair) {
  struct Case {
    const char* start;
    const char* end;
    int year, month, quarter, half;
  } cases[] = {
      {"20240101", "20241231", 2024, 0, 0, 0},
      {"20240201", "20240229", 0, 2, 0, 0},
      {"20230201", "20230228", 0, 2, 0, 0},
      {"20240201", "20240228", 0, 0, 0, 0},
      {"20240401", "20240630", 0, 0, 2, 0},
      {"20240401", "20240629", 0, 0, 0, 0},
      {"20241001", "20241231", 0, 0, 4, 0},
      {"20240101", "20240630", 0, 0, 0, 1},
      {"20240701", "20241231", 0, 0, 0, 2},
      {"20241201", "20241231", 0, 12, 0, 0},
      {"20230101", "20241231", 0, 0, 0, 0},
      {"", "", 0, 0, 0, 0},
      {"2024", "2024", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ".." + c.end);
    EXPECT_EQ(GetWholeYear(W(c.start), W(c.end)), c.year);
    EXPECT_EQ(GetWholeMonth(W(c.start), W(c.end)), c.month);
    EXPECT_EQ(GetWholeQuarter(W(c.start), W(c.end)), c.quarter);
    EXPECT_EQ(GetWholeHalfYear(W(c.start), W(c.end)), c.half);
  }
}

}  // namespace
