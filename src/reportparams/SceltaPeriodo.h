#pragma once
// SceltaPeriodo: the period as the period page's three lists give it (a
// year, a month, and a quarter, half-year or whole year), and the two
// conversions between those lists and a begin and an end date.
//
// Dates are "yyyymmdd" texts. In each list 0 stands for its empty item.
// Period kinds: 1 to 4 the quarters, 5 the first and 6 the second half-year,
// 7 the whole year.
//
// Errors: nothing is reported; dates that are empty or not valid give empty
// lists, lists that name no period give no dates.

#include <vector>

#include "foundation/CStringW.h"

class DatiSelezionaPeriodo;

struct SceltaPeriodo {
  static constexpr int kYearKind = 7;

  int year = 0;
  int month = 0;
  int kind = 0;

  bool operator==(const SceltaPeriodo& other) const = default;
};

// Begin and end for the lists: nothing without a year; a chosen month gives
// that month, else the period kind gives its months; the end is the last day
// of its month (leap years counted). False (dates untouched) when the lists
// name no period.
bool PeriodDatesFromChoice(const SceltaPeriodo& choice, CStringW& begin, CStringW& end);

// The lists for two dates: the year when both dates lie in it; the month
// when they cover exactly one whole month; else the kind whose months they
// cover exactly. Dates in different years, or not whole months, give the
// empty items.
SceltaPeriodo PeriodChoiceFromDates(const CStringW& begin, const CStringW& end);

// The years of the year list for the default period: every year from the
// begin's to the end's; from the end's year alone when the begin has none;
// none when the end has no year.
std::vector<int> PeriodChoiceYears(const DatiSelezionaPeriodo& defaultPeriod);
