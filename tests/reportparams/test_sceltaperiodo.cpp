// The conversions of the period page's lists: dates from a year, a month and
// a quarter, half-year or whole year, and the lists from typed dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/SceltaPeriodo.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

TEST(PeriodChoice, DatesFromTheLists) {
  // A month or kind of 0 means that nothing is chosen in that list. Kinds 1 to 4 are the quarters,
  // 5 and 6 the half-years and 7 the whole year, so {2010, 0, 2} gives April 1 to June 30.
  struct Case {
    const char* name;
    SceltaPeriodo choice;  // year, month, kind
    bool period;
    const char* begin;
    const char* end;
  };
  const Case cases[] = {
      {"March 2010", {2010, 3, 0}, true, "20100301", "20100331"},
      {"the month wins over the kind", {2010, 3, 4}, true, "20100301", "20100331"},
      {"February of a leap year", {2012, 2, 0}, true, "20120201", "20120229"},
      {"February of a common year", {2010, 2, 0}, true, "20100201", "20100228"},
      {"February of 2000 (leap)", {2000, 2, 0}, true, "20000201", "20000229"},
      {"February of 1900 (not leap)", {1900, 2, 0}, true, "19000201", "19000228"},
      {"first quarter", {2010, 0, 1}, true, "20100101", "20100331"},
      {"second quarter", {2010, 0, 2}, true, "20100401", "20100630"},
      {"fourth quarter", {2010, 0, 4}, true, "20101001", "20101231"},
      {"first half-year", {2010, 0, 5}, true, "20100101", "20100630"},
      {"second half-year", {2009, 0, 6}, true, "20090701", "20091231"},
      {"whole year", {2012, 0, 7}, true, "20120101", "20121231"},
      {"no year", {0, 3, 0}, false, "", ""},
      {"a year alone", {2010, 0, 0}, false, "", ""},
      {"unknown kind", {2010, 0, 8}, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marker texts, to show that a choice without a period leaves both outputs as they were
    // instead of clearing them.
    CStringW begin = W("untouched");
    CStringW end = W("untouched");
    EXPECT_EQ(PeriodDatesFromChoice(c.choice, begin, end), c.period);
    EXPECT_EQ(Utf8(begin), c.period ? c.begin : "untouched");
    EXPECT_EQ(Utf8(end), c.period ? c.end : "untouched");
  }
}

TEST(PeriodChoice, ListsFromTheDates) {
  // The reverse direction: the dates must cover a list item exactly. If both lie in one year
  // without matching an item, the year is still returned, as in {2010, 0, 0}; an empty or invalid
  // date, or a span over two years, gives zeros throughout.
  struct Case {
    const char* begin;
    const char* end;
    SceltaPeriodo choice;  // year, month, kind
  };
  const Case cases[] = {
      {"20100301", "20100331", {2010, 3, 0}},
      {"20100401", "20100630", {2010, 0, 2}},  // the second quarter
      {"20100201", "20100331", {2010, 0, 0}},  // two months: no list item
      {"20100101", "20100630", {2010, 0, 5}},
      {"20100701", "20101231", {2010, 0, 6}},
      {"20100101", "20101231", {2010, 0, 7}},
      {"20120201", "20120229", {2012, 2, 0}},  // leap February
      {"20120201", "20120228", {2012, 0, 0}},  // one day short of it
      {"20100302", "20100331", {2010, 0, 0}},  // not from the first
      {"20091201", "20100131", {0, 0, 0}},     // two years
      {"", "20101231", {0, 0, 0}},
      {"20100301", "", {0, 0, 0}},
      {"20100231", "20100331", {0, 0, 0}},     // not a date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + " " + c.end);
    EXPECT_EQ(PeriodChoiceFromDates(W(c.begin), W(c.end)), c.choice);
  }
}

TEST(PeriodChoice, ListsAndDatesAgreeForEveryMonthAndKind) {
  // A common year and a leap year, so that February is tested with 28 and with 29 days.
  for (int year : {2011, 2012}) {
    for (int month = 1; month <= 12; ++month) {
      CStringW begin;
      CStringW end;
      // Stops the test on failure, because the comparison below needs the dates filled in here.
      ASSERT_TRUE(PeriodDatesFromChoice({year, month, 0}, begin, end));
      EXPECT_EQ(PeriodChoiceFromDates(begin, end), (SceltaPeriodo{year, month, 0})) << year << "-" << month;
    }
    // Starts at 1 because 0 stands for no kind, and a year alone gives no dates.
    for (int kind = 1; kind <= SceltaPeriodo::kYearKind; ++kind) {
      CStringW begin;
      CStringW end;
      ASSERT_TRUE(PeriodDatesFromChoice({year, 0, kind}, begin, end));
      EXPECT_EQ(PeriodChoiceFromDates(begin, end), (SceltaPeriodo{year, 0, kind})) << year << " kind " << kind;
    }
  }
}

TEST(PeriodChoice, YearsOfTheDefaultPeriod) {
  // The list runs from the begin's year to the end's year, both included, so 20090101 to 20111231
  // gives three years. The end is the date it depends on: without it the list is empty even when a
  // begin is given.
  struct Case {
    const char* begin;
    const char* end;
    std::vector<int> years;
  };
  const Case cases[] = {
      {"20090101", "20111231", {2009, 2010, 2011}},
      {"20100101", "20101231", {2010}},
      {"", "20101231", {2010}},  // no begin: the end's year alone
      {"20100101", "", {}},      // no end: no year
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + " " + c.end);
    // Only the two dates are set and "specified" keeps its default, so the years are expected from
    // the dates alone.
    DatiSelezionaPeriodo period;
    period.begin = W(c.begin);
    period.end = W(c.end);
    EXPECT_EQ(PeriodChoiceYears(period), c.years);
  }
}

}  // namespace
