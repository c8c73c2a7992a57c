// The take-over of a cash book of 1,000,000 movements (CashBookGenerator.h:
// 500 categories, amounts of up to 9,999.99 as income or expenses) into a
// double-entry book whose chart holds those categories and the cash
// account, one movement by one (grouping 0) and grouped by month
// (grouping 1): the rows read with the cash book's reader, made into
// double-entry transactions, completed by the kind and appended with their
// postings and one undo step.
//
// Counters: peak_MB, the highest resident memory above the base before the
// take-over; table_MB, what the book holds after it above that base (the
// transactions appended, their undo step and the totals); peak_per_table,
// the two as a ratio; rows, the transactions appended; copy_rows_ms, a plain copy of
// the cash book's 1,000,000 rows (RigaList::Assign) in the same process, the
// reference beside the sort of BenchReference.h. Each run is in a process
// of its own, so that no earlier book's memory is counted or reused.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <memory>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "CashBookGenerator.h"
#include "DoubleEntryBench.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/RigaList.h"
#include "importexport/RiprendiCassa.h"
#include "shell/StringIds.h"

namespace {

using BenchMemory::InChild;
using BenchMemory::StatusMegabytes;
using Clock = std::chrono::steady_clock;

constexpr int kTakeOverCategories = 500;

double TakeOverMs(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The double-entry book: the generated chart, the cash account CASH and
// the cash book's categories as accounts.
std::unique_ptr<QulCartella> MakeTakeOverBooks() {
  std::unique_ptr<QulCartella> file = DoubleEntryBench::MakeBooks(0);
  ContDoppia& kind = DoubleEntryBench::Kind(*file);
  RigaList& accounts = kind.GetAccounts()->GetRows();
  Riga cash;
  cash.SetField(dbl::account::kAccount, CStringW(u"CASH"));
  cash.SetField(dbl::account::kBClass, CStringW(u"1"));
  accounts.AppendRow(cash, true);
  for (int i = 0; i < kTakeOverCategories; ++i) {
    Riga row;
    row.SetField(dbl::account::kAccount, BenchRows::Format("C%04d", i));
    row.SetField(dbl::account::kBClass, BenchRows::Format("%d", 3 + i % 2));
    accounts.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  return file;
}

void BM_CashTakeOver(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  const int grouping = static_cast<int>(state.range(1));
  std::array<double, 5> figures{};  // seconds, peak, rows, copy reference, table
  for (auto _ : state) {
    const bool measured = InChild(figures, [&](std::array<double, 5>& out) {
      CashBookGenerator::Options options;
      options.transactions = transactions;
      options.categories = kTakeOverCategories;
      std::unique_ptr<QulCartella> cashFile = CashBookGenerator::Make(options);
      ContCassa& cash = CashBookGenerator::Kind(*cashFile);
      std::unique_ptr<QulCartella> file = MakeTakeOverBooks();
      ContDoppia& kind = DoubleEntryBench::Kind(*file);
      {
        const Clock::time_point start = Clock::now();
        RigaList copy;
        copy.Assign(cash.GetTransactions()->GetRows());
        benchmark::DoNotOptimize(copy.GetCount());
        out[3] = TakeOverMs(start);
      }
      const double base = BenchMemory::ResetPeakMemory();
      RiprendiCassa importer(kind, CStringW());
      importer.GetParams().grouping = grouping;
      importer.GetParams().account = CStringW(u"CASH");
      const Clock::time_point start = Clock::now();
      if (!importer.TakeOver(cash)) return false;
      out[0] = TakeOverMs(start) / 1000.0;
      out[1] = StatusMegabytes("VmHWM:") - base;
      ::malloc_trim(0);
      out[4] = StatusMegabytes("VmRSS:") - base;
      out[2] = kind.GetTransactions()->GetRowCount();
      return file->GetUndoHistory().GetUndoName() == static_cast<int>(StringIds::kUndoImportCashTransactions);
    });
    if (!measured || figures[2] == 0) {
      state.SkipWithError("take-over failed");
      break;
    }
    state.SetIterationTime(figures[0]);
  }
  state.counters["peak_MB"] = figures[1];
  state.counters["table_MB"] = figures[4];
  state.counters["peak_per_table"] = figures[4] > 0 ? figures[1] / figures[4] : 0;
  state.counters["rows"] = figures[2];
  state.counters["copy_rows_ms"] = figures[3];
}

}  // namespace

// Grouping 0: one transaction per movement; 1: grouped by month.
BENCHMARK(BM_CashTakeOver)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
