// The double-entry books at scale: 1,000 accounts under five levels of
// groups and 100,000 or 1,000,000 transactions. Measured: opening the saved
// file with its recheck (Shift+F9), the recheck alone, the recalculation of
// the group totals (F9), and one amount edit with all its postings.
//
// Counters: peak_MB and base_MB (BenchMemory.h); close_ms of
// BM_OpenAndRecheck: discarding the opened document, outside its timed part.
// BM_RecheckMemory: the memory of a recheck beside the rechecked book's open.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "DoubleEntryBench.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "shell/MsgMgr.h"

namespace {

using DoubleEntryBench::BenchParams;
using DoubleEntryBench::Kind;
using DoubleEntryBench::MakeBooks;

using BenchMemory::InChild;
using BenchMemory::Report;
using BenchMemory::ResetPeakMemory;
using BenchMemory::ResidentMegabytes;
using BenchMemory::StatusMegabytes;

// Second argument: the threads that read the rows (0 as many as the
// machine has, 1 the caller's only).
void BM_RecheckAll(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  Kind(*file).recheckThreads = static_cast<int>(state.range(1));
  const double base = ResetPeakMemory();
  for (auto _ : state) Kind(*file).RecheckAll();
  Report(state, base);
}

void BM_Recalculate(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  Kind(*file).RecheckAll();
  const double base = ResetPeakMemory();
  for (auto _ : state) Kind(*file).Recalculate();
  Report(state, base);
}

// One Amount typed into a transaction: both accounts, their Totals rows
// and the derived cells; the group totals are left to F9.
void BM_EditAmount(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  ContDoppia& kind = Kind(*file);
  kind.RecheckAll();
  kind.GetBaseData().RicalcoloManuale = true;
  BDTabDati& transactions = *kind.GetTransactions();
  const CStringW amounts[2] = {CStringW(u"123.45"), CStringW(u"678.90")};
  int n = 0;
  for (auto _ : state) {
    const int row = (n * 7919) % transactions.GetRowCount();
    transactions.SetCellValue(row, dbl::trans::kAmount, amounts[n % 2]);
    ++n;
  }
}

// The saved file opened (read and bound) and, with the second argument 1,
// rechecked. Closing the document is not part of it: close_ms.
void BM_OpenAndRecheck(benchmark::State& state) {
  const bool recheck = state.range(1) != 0;
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillo_bench_doubleentry.ac2").string();
  {
    std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
    if (!BenchMemory::Save(*file, path)) state.SkipWithError("save failed");
  }
  const double base = ResetPeakMemory();
  double closeMs = 0;
  for (auto _ : state) {
    std::unique_ptr<QulCartella> file = BenchMemory::Open(BenchParams(), path);
    if (file == nullptr) {
      state.SkipWithError("load failed");
      break;
    }
    if (recheck) Kind(*file).RecheckAll();
    benchmark::DoNotOptimize(file.get());
    state.PauseTiming();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point closing = Clock::now();
    file.reset();
    closeMs += std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
    state.ResumeTiming();
  }
  Report(state, base);
  state.counters["close_ms"] =
      state.iterations() > 0 ? closeMs / static_cast<double>(state.iterations()) : 0;
  std::filesystem::remove(path);
}


// The memory of Shift+F9 on a book saved without its balances, beside the
// same book saved after a recheck and opened (the reference: what the
// rechecked book needs). Counters: open_MB, the resident memory the
// rechecked book's open adds; before_MB, what the unrechecked book's open
// adds; peak_MB, the highest the recheck of it reaches; held_MB, what the
// document holds after it; trimmed_MB, the same after the heap's free
// memory is given back (malloc_trim); peak_per_open and held_per_open, the
// two as a ratio to open_MB. All above the base before the open, each open
// in a process of its own (InChild). The time is the recheck's.
void BM_RecheckMemory(benchmark::State& state) {
  const std::string plain =
      (std::filesystem::temp_directory_path() / "quillo_bench_recheck_plain.ac2").string();
  const std::string rechecked =
      (std::filesystem::temp_directory_path() / "quillo_bench_recheck_done.ac2").string();
  const int transactions = static_cast<int>(state.range(0));
  std::array<double, 1> made{};
  const bool saved = InChild(made, [&](std::array<double, 1>&) {
    std::unique_ptr<QulCartella> file = MakeBooks(transactions);
    if (!BenchMemory::Save(*file, plain)) return false;
    Kind(*file).RecheckAll();
    return BenchMemory::Save(*file, rechecked);
  });
  if (!saved) state.SkipWithError("save failed");
  std::array<double, 1> opened{};
  std::array<double, 5> recheck{};  // before, peak, held, trimmed, seconds
  for (auto _ : state) {
    if (!saved) break;
    const bool measured =
        InChild(opened,
                [&](std::array<double, 1>& out) {
                  const double base = ResetPeakMemory();
                  std::unique_ptr<QulCartella> file = BenchMemory::Open(BenchParams(), rechecked);
                  out[0] = ResidentMegabytes() - base;
                  return file != nullptr;
                }) &&
        InChild(recheck, [&](std::array<double, 5>& out) {
          const double base = ResetPeakMemory();
          std::unique_ptr<QulCartella> file = BenchMemory::Open(BenchParams(), plain);
          if (file == nullptr) return false;
          out[0] = ResidentMegabytes() - base;
          ResetPeakMemory();
          using Clock = std::chrono::steady_clock;
          const Clock::time_point start = Clock::now();
          Kind(*file).RecheckAll();
          out[4] = std::chrono::duration<double>(Clock::now() - start).count();
          out[1] = StatusMegabytes("VmHWM:") - base;
          out[2] = ResidentMegabytes() - base;
          ::malloc_trim(0);
          out[3] = ResidentMegabytes() - base;
          return true;
        });
    if (!measured) {
      state.SkipWithError("load failed");
      break;
    }
    state.SetIterationTime(recheck[4]);
  }
  const double open = opened[0];
  state.counters["open_MB"] = open;
  state.counters["before_MB"] = recheck[0];
  state.counters["peak_MB"] = recheck[1];
  state.counters["held_MB"] = recheck[2];
  state.counters["trimmed_MB"] = recheck[3];
  state.counters["peak_per_open"] = open > 0 ? recheck[1] / open : 0;
  state.counters["held_per_open"] = open > 0 ? recheck[2] / open : 0;
  std::filesystem::remove(plain);
  std::filesystem::remove(rechecked);
}

}  // namespace

BENCHMARK(BM_RecheckMemory)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();
BENCHMARK(BM_RecheckAll)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Recalculate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAmount)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndRecheck)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
