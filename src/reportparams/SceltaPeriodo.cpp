/*
 * Converts between the three list choices of the period page and a pair of dates, and gives the
 * years to offer. Two small tables in function form map a period kind to its first and last month,
 * and both directions of the conversion use them, so they cannot disagree. A chosen month wins
 * over a kind when dates are made.
 */
#include "reportparams/SceltaPeriodo.h"

#include "foundation/DateUtil.h"
#include "reportparams/DatiSelezionaPeriodo.h"

namespace {

// First and last month of a period kind; 0 for none.
int KindFirstMonth(int kind) {
  // Quarter 3 gives 3 * 3 - 2 = 7 here and 3 * 3 = 9 in KindLastMonth, that is July to September.
  if (kind >= 1 && kind <= 4) return 3 * kind - 2;
  if (kind == 5 || kind == SceltaPeriodo::kYearKind) return 1;
  return kind == 6 ? 7 : 0;
}

int KindLastMonth(int kind) {
  if (kind >= 1 && kind <= 4) return 3 * kind;
  if (kind == 6 || kind == SceltaPeriodo::kYearKind) return 12;
  return kind == 5 ? 6 : 0;
}

}  // namespace

bool PeriodDatesFromChoice(const SceltaPeriodo& choice, CStringW& begin, CStringW& end) {
  if (choice.year < 1) return false;
  const bool monthChosen = choice.month >= 1 && choice.month <= 12;
  const int first = monthChosen ? choice.month : KindFirstMonth(choice.kind);
  const int last = monthChosen ? choice.month : KindLastMonth(choice.kind);
  // A zero month means that neither a month nor a known kind was chosen; leaving here keeps begin
  // and end as they were.
  if (first == 0 || last == 0) return false;
  begin = MakeDateText(choice.year, first, 1);
  // The last day depends on the year: month 2 of 2024 gives 20240201 to 20240229.
  end = MakeDateText(choice.year, last, DaysInMonth(choice.year, last));
  return true;
}

SceltaPeriodo PeriodChoiceFromDates(const CStringW& begin, const CStringW& end) {
  SceltaPeriodo choice;
  CStringW b = begin;
  CStringW e = end;
  if (b.IsEmpty() || e.IsEmpty() || !IsValidDateText(b) || !IsValidDateText(e)) return choice;
  const int year = GetYearOfDate(b);
  if (year != GetYearOfDate(e)) return choice;
  // Set before the whole-month test, so 20240105 to 20240220 still answers 2024 with month and
  // kind at 0.
  choice.year = year;
  const int firstMonth = GetMonthOfDate(b);
  const int lastMonth = GetMonthOfDate(e);
  if (GetDayOfDate(b) != 1 || GetDayOfDate(e) != DaysInMonth(year, lastMonth)) return choice;
  if (firstMonth == lastMonth) {
    choice.month = firstMonth;
    return choice;
  }
  // Months 4 and 6 match kind 2; months 2 and 4 match no kind, and only the year is kept.
  for (int kind = 1; kind <= SceltaPeriodo::kYearKind; ++kind) {
    if (KindFirstMonth(kind) == firstMonth && KindLastMonth(kind) == lastMonth) {
      choice.kind = kind;
      break;
    }
  }
  return choice;
}

std::vector<int> PeriodChoiceYears(const DatiSelezionaPeriodo& defaultPeriod) {
  std::vector<int> years;
  const int last = GetYearOfDate(defaultPeriod.end);
  const int first = GetYearOfDate(defaultPeriod.begin) > 0 ? GetYearOfDate(defaultPeriod.begin) : last;
  // 2022 to 2024 gives three years. A begin later than the end gives none, as does an end without
  // a year.
  for (int year = first; last > 0 && year <= last; ++year) years.push_back(year);
  return years;
}
