// The enhanced statement of a cash book and its year end at scale: 500
// categories under three levels of groups and 100,000 transactions
// (CashBookGenerator.h). Measured: the statement built into a document
// (lines, totals, percentages, tables) for the year and for one quarter
// (the period columns computed for it and reset afterwards), and the new
// year's balances carried over Accounts and Categories with the recheck.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchReference.h"
#include "CashBookGenerator.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "shell/UserDialogs.h"
#include "statements/ReportSempliceCassa.h"
#include "statements/ReportSempliceOpzioni2.h"

namespace {

// Argument: 1 with a quarter as period.
void BM_CashStatementBuild(benchmark::State& state) {
  CashBookGenerator::Options options;
  options.transactions = 100000;
  std::unique_ptr<QulCartella> file = CashBookGenerator::Make(options);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  kind.RecheckAll();
  ReportSempliceOpzioni2 statement(file.get());
  statement.conPercentuali = true;
  if (state.range(0) == 1) {
    statement.period.specified = true;
    statement.period.begin = CStringW(u"20250401");
    statement.period.end = CStringW(u"20250630");
  }
  for (auto _ : state) {
    ReportSempliceCassa builder(&kind, &statement);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    if (!builder.BuildDocument(&document, &sheet)) {
      state.SkipWithError("statement not built");
      break;
    }
    benchmark::DoNotOptimize(&document);
  }
}

// The closing balances carried into a copy's Accounts and Categories and
// the copy rechecked, as Create New Year does after the file copy.
void BM_CashCarryBalances(benchmark::State& state) {
  CashBookGenerator::Options options;
  options.transactions = 100000;
  std::unique_ptr<QulCartella> file = CashBookGenerator::Make(options);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  kind.RecheckAll();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QulCartella> copy = CashBookGenerator::Make(options);
    ContCassa& next = CashBookGenerator::Kind(*copy);
    next.GetCategories()->GetRows().Assign(kind.GetCategories()->GetRows());
    next.GetAccounts()->GetRows().Assign(kind.GetAccounts()->GetRows());
    next.GetTransactions()->GetRows().RemoveAll();
    next.GetTransactions()->AppendEmptyRow();
    state.ResumeTiming();
    next.CarryBalancesToNewYear(next.GetCategories(), false);
    next.CarryBalancesToNewYear(next.GetAccounts(), true);
    next.RecheckAll();
    benchmark::DoNotOptimize(copy.get());
  }
}

}  // namespace

BENCHMARK(BM_CashStatementBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CashCarryBalances)->Unit(benchmark::kMillisecond)->UseRealTime();
