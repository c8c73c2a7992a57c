// The cash book at scale: 500 categories under three levels of groups and
// 100,000 or 1,000,000 transactions (CashBookGenerator.h). Measured: opening
// the saved file with its recheck (Shift+F9), the recheck alone, the
// recalculation (F9: running cash balance and group totals), and one amount
// typed into a transaction with its totals (the row hooks; the pending F9
// is measured apart).
//
// Counters: peak_MB and base_MB (BenchMemory.h).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "CashBookGenerator.h"

namespace {

std::unique_ptr<QulCartella> MakeBooks(benchmark::State& state) {
  CashBookGenerator::Options options;
  options.transactions = static_cast<int>(state.range(0));
  return CashBookGenerator::Make(options);
}

// Second argument: the threads that read the rows (0 as many as the machine
// has, 1 the caller's only).
void BM_CashRecheckAll(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(state);
  CashBookGenerator::Kind(*file).recheckThreads = static_cast<int>(state.range(1));
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) CashBookGenerator::Kind(*file).RecheckAll();
  BenchMemory::Report(state, base);
}

void BM_CashRecalculate(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(state);
  CashBookGenerator::Kind(*file).RecheckAll();
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) CashBookGenerator::Kind(*file).Recalculate();
  BenchMemory::Report(state, base);
}

// One Income or Expenses amount typed into a transaction: its old amounts
// out of the cash account and the category, the new ones in, the derived
// cells; the group totals and the running balance are left to F9.
void BM_CashEditAmount(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(state);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  kind.RecheckAll();
  kind.GetBaseData().RicalcoloManuale = true;
  BDTabDati& transactions = *kind.GetTransactions();
  const CStringW amounts[2] = {CStringW(u"123.45"), CStringW(u"678.90")};
  int n = 0;
  for (auto _ : state) {
    const int row = static_cast<int>((static_cast<int64_t>(n) * 7919) % transactions.GetRowCount());
    transactions.SetCellValue(row, n % 3 == 0 ? acc::cash::kIncome : acc::cash::kExpenses,
                              amounts[n % 2]);
    ++n;
  }
}

// The automatic update after an edit when recalculation is not manual: the
// running balance over every row and the group totals.
void BM_CashPendingTotals(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(state);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  kind.RecheckAll();
  for (auto _ : state) {
    kind.GetBaseData().DeveRicalcolareTotali = true;
    kind.UpdatePendingTotals(true);
  }
}

void BM_CashOpenAndRecheck(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillo_bench_cashbook.ac2").string();
  const DatiNuovaCartella params = CashBookGenerator::Params(CashBookGenerator::Options().type);
  {
    std::unique_ptr<QulCartella> file = MakeBooks(state);
    if (!BenchMemory::Save(*file, path)) state.SkipWithError("save failed");
  }
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) {
    std::unique_ptr<QulCartella> file = BenchMemory::Open(params, path);
    if (file == nullptr) {
      state.SkipWithError("load failed");
      break;
    }
    CashBookGenerator::Kind(*file).RecheckAll();
    benchmark::DoNotOptimize(file.get());
  }
  BenchMemory::Report(state, base);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_CashRecheckAll)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CashRecalculate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashEditAmount)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CashPendingTotals)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashOpenAndRecheck)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
