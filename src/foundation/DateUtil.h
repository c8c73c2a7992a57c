#pragma once
// Calendar arithmetic on date texts.
//
// Dates travel as eight-digit texts "yyyymmdd"; an empty text means no date.
// The functions here compute on those texts directly: validation, parts of a
// date, periods of n months, adding days, months, years or a period
// expression ("3M", "1Y"), and whole-period tests of a date pair.
//
// Calendar: proleptic Gregorian, years 1 to 9999. Weekdays run from Monday 1
// to Sunday 7. "Today" is the local date of the system clock.
//
// Errors: nothing throws. A date text that is not eight units long, or that
// does not name an existing day, gives an empty text or 0; callers check for
// those.

#include "foundation/CStringW.h"

// --- Calendar primitives ---

// Length of the month; 0 for a year outside 1..9999 or a month outside 1..12.
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
int CurrentYear();
int CurrentMonth();
int CurrentDay();
// Weekday 1 (Monday) to 7 (Sunday) of a valid date; -1 for an invalid one.
int GetWeekday(int year, int month, int day);
// First and last month of the n-month period (counted from January) holding
// the month; n is clamped to 1..12; 0 for a month outside 1..12.
int MonthPeriodStart(int month, int n);
int MonthPeriodEnd(int month, int n);
// A year of 101 or more stays; a smaller one gets the current century, or the
// one before when that would lie more than 10 years after the current year.
int ExpandTwoDigitYear(int year);
// The same against a given current year.
int ExpandTwoDigitYear(int year, int currentYear);

// --- Date texts ---

CStringW GetTodayText();
// The local time now as "hhmmssiii".
CStringW GetNowTimeText();
// "yyyymmdd" of the three numbers; empty when they do not form a valid date.
CStringW MakeDateText(int year, int month, int day);
// True for a valid date text and for no date. An empty or all-zero text is
// emptied (no date); more than eight digits are cut to eight. Anything else
// that is not a valid date (other characters, fewer than eight digits, a day
// that does not exist) answers false, the text unchanged but for that cut.
bool IsValidDateText(CStringWBase& text);
int GetYearOfDate(const CStringW& date);
int GetMonthOfDate(const CStringW& date);
int GetDayOfDate(const CStringW& date);
// The four-month period 1 to 3 holding the date's month; 0 without a month.
int GetThirdOfYear(const CStringW& date);
// First and last day of the n-month period holding the date.
CStringW GetPeriodStart(const CStringW& date, int n);
CStringW GetPeriodEnd(const CStringW& date, int n);
// As GetPeriodEnd, except that a period of months that do not divide the
// year (5, 7, ...) which would run past December ends with the year: every
// year's periods start in January. Empty for an invalid date.
CStringW GetPeriodEndInYear(const CStringW& date, int n);
CStringW GetNextMonthStart(const CStringW& date);
// n >= 0; a negative n gives an empty text.
CStringW AddDays(const CStringW& date, int n);
// The day is cut to the target month's length.
CStringW AddMonths(const CStringW& date, int n);
// Empty when the day does not exist in the target year (29 February).
CStringW AddYears(const CStringW& date, int n);
// Moves the date by an expression of an optional number and a unit letter:
// D days, W weeks, M months, Q quarters, S half years, Y years. An empty
// expression leaves the date; a missing or unknown unit gives an empty text.
CStringW AddPeriodExpression(const CStringW& date, const CStringW& expression);
// "nM" for n > 0, "-nD" without the minus for n < 0, empty for 0.
CStringW FormatMonthsOrDays(int n);
// The begin date in the locale's short form ("..." when empty); when the two
// texts differ, a backslash and the end date in the same form ("..." when
// empty). This is the period text as files store it (a table's period
// record); what a reader sees is FormatDateRangeForReader.
CStringW FormatDateRange(const CStringW& begin, const CStringW& end);
// What a reader sees between the two dates of a period.
inline constexpr char16_t kPeriodSeparatorForReader[] = u" - ";
// The same dates as FormatDateRange with " - " between them
// ("01.01.2026 - 31.03.2026"): the form of every heading, title and label.
CStringW FormatDateRangeForReader(const CStringW& begin, const CStringW& end);
// A period text in the stored form of FormatDateRange as a reader sees it:
// the backslash between the dates becomes " - "; a text without one (a
// single date, a period's name) stays as it is.
CStringW PeriodTextForReader(const CStringWBase& stored);
// How many dates of the series start, start + 1 month, ... lie between start
// and end inclusive.
int CountMonthSteps(const CStringW& start, const CStringW& end);
// The year, month, quarter or half year that the pair covers exactly, else 0.
int GetWholeYear(const CStringW& start, const CStringW& end);
int GetWholeMonth(const CStringW& start, const CStringW& end);
int GetWholeQuarter(const CStringW& start, const CStringW& end);
int GetWholeHalfYear(const CStringW& start, const CStringW& end);

// The locale's short date pattern, lower-cased ("dd.mm.yy" without locale
// information). Numeric only: month and weekday names ("mmm", "ddd" and
// longer runs) become their two-digit forms.
CStringW GetLocaleShortDatePattern(bool numericOnly);
