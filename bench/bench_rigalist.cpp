// RigaList::Sort on large tables: one million rows sorted on two keys.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"

#include "BenchRows.h"

namespace {

constexpr int kAccount = 1010;
constexpr int kAmount = 1100;
constexpr int kDate = 1020;
constexpr int kDescription = 1030;

using BenchRows::Format;
using BenchRows::Lcg;

// Rows like a transactions table: 2,000 account codes, amounts with two
// decimals and both signs, dates of one year and descriptions with numbers.
const RigaList& MakeRows(int count) {
  static RigaList rows;
  if (rows.GetCount() == count) return rows;
  rows.RemoveAll();
  Lcg random;
  for (int i = 0; i < count; ++i) {
    Riga row;
    row.SetField(kAccount, Format("A%u", random.Next() % 2000));
    const uint32_t cents = random.Next() % 10000000;
    const char* sign = random.Next() % 4 == 0 ? "-" : "";
    row.SetField(kAmount, Format("%s%u.%02u", sign, cents / 100, cents % 100));
    const uint32_t day = random.Next() % 365;
    row.SetField(kDate, Format("2024%02u%02u", 1 + day / 31, 1 + day % 28));
    row.SetField(kDescription, Format("Invoice %u", random.Next() % 100000));
    rows.AppendRow(row, true);
  }
  return rows;
}

void SortTwoKeys(benchmark::State& state, const StruCampiChiaviSort& criteria) {
  const RigaList& source = MakeRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    RigaList rows(source);
    state.ResumeTiming();
    rows.Sort(criteria);
    benchmark::DoNotOptimize(rows.GetAt(0));
    state.PauseTiming();
    rows.RemoveAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Account (natural text), then amount (number, descending).
void BM_SortAccountAmount(benchmark::State& state) {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kAccount, true, true, 0);
  criteria.SetKey(1, kAmount, false, true, 2);
  SortTwoKeys(state, criteria);
}

// Date (number), then description (natural text).
void BM_SortDateDescription(benchmark::State& state) {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kDate, true, true, 3);
  criteria.SetKey(1, kDescription, true, true, 0);
  SortTwoKeys(state, criteria);
}

}  // namespace

BENCHMARK(BM_SortAccountAmount)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDateDescription)->Arg(1000000)->Unit(benchmark::kMillisecond);
