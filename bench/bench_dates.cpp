// Formatting and parsing of date texts, as the grid does for every date cell.

#include <benchmark/benchmark.h>

#include "foundation/CStringW.h"
#include "foundation/LocaleInfo.h"

namespace {

// Only the short date is set and the other values keep their defaults, so the timings do not vary
// with the date format of the machine. The month is MM here, while the patterns passed to the
// calls below write mm.
LocaleInfo::Values PinnedLocale() {
  LocaleInfo::Values values;
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

void BM_FormatDateNumeric(benchmark::State& state) {
  ScopedLocaleInfo locale(PinnedLocale());
  const CStringW date(u"20240315");
  const CStringW pattern(u"dd.mm.yyyy");
  for (auto _ : state) {
    // FormatDate rewrites the string in place, so each pass needs a fresh copy of the date; the
    // cost of that copy is part of the measured time.
    CStringW text = date;
    text.FormatDate(pattern);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_FormatDateNumeric);

void BM_FormatDateLocale(benchmark::State& state) {
  ScopedLocaleInfo locale(PinnedLocale());
  const CStringW date(u"20240315");
  // With no pattern in the call, the pinned short date must stay installed for the whole loop.
  const CStringW empty;
  for (auto _ : state) {
    CStringW text = date;
    text.FormatDate(empty);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_FormatDateLocale);

void BM_FormatDateNames(benchmark::State& state) {
  const CStringW date(u"20240315");
  const CStringW pattern(u"dddd, d mmmm yyyy");
  for (auto _ : state) {
    CStringW text = date;
    text.FormatDate(pattern);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_FormatDateNames);

void BM_ParseDateExSeparated(benchmark::State& state) {
  // The day has one digit although the pattern says dd, so the separators mark where each part
  // ends.
  const CStringW typed(u"2.11.1999");
  const CStringW pattern(u"dd.mm.yyyy");
  for (auto _ : state) {
    CStringW text = typed;
    text.ParseDateEx(pattern, 2024, 1, 1);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_ParseDateExSeparated);

void BM_ParseDateExDigitsOnly(benchmark::State& state) {
  // Without separators only the pattern's order and widths split the digits: 25, 12, 1999.
  const CStringW typed(u"25121999");
  const CStringW pattern(u"dd.mm.yyyy");
  for (auto _ : state) {
    CStringW text = typed;
    text.ParseDateEx(pattern, 2024, 1, 1);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_ParseDateExDigitsOnly);

void BM_ParseDateExLocalePattern(benchmark::State& state) {
  ScopedLocaleInfo locale(PinnedLocale());
  const CStringW typed(u"2.11.99");
  const CStringW empty;
  for (auto _ : state) {
    CStringW text = typed;
    text.ParseDateEx(empty, 2024, 1, 1);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_ParseDateExLocalePattern);

}  // namespace
