// The VAT summary (RiassuntoIva::Build) of a double-entry file with VAT and
// 1,000,000 generated transactions, each with one of four VAT codes (two
// due, two recoverable) whose VAT columns were written by the VAT split as
// the row hooks write them. Reported beside the reference of the same run
// (std::sort of 1,000,000 numbers) and with the peak memory (peak_MB, the
// memory before the build base_MB).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "DoubleEntryBench.h"
#include "accounting/AccountingIds.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/RiassuntoIva.h"
#include "reportparams/RiassuntoIva_Parametri.h"

namespace {

constexpr int kTransactions = 1000000;

std::unique_ptr<QulCartella> MakeVatBooks() {
  DatiNuovaCartella params = DoubleEntryBench::BenchParams();
  params.kind = TipoCartella(100, 110, 100);
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  file->InitNewFile();
  ContDoppia& kind = DoubleEntryBench::Kind(*file);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (int i = 0; i < DoubleEntryBench::kAccounts; ++i) {
    Riga row;
    row.SetField(dbl::account::kAccount, BenchRows::Format("A%04d", i));
    row.SetField(dbl::account::kDescription, BenchRows::Format("Account %d", i));
    row.SetField(dbl::account::kBClass, BenchRows::Format("%d", 1 + i % 4));
    if (i % 10 == 0) row.SetField(dbl::account::kVatNumber, BenchRows::Format("CHE-%06d", i));
    accounts.AppendRow(row, true);
  }
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  const char* kCodes[][3] = {{"V8", "8.1", "1"}, {"V2", "2.6", "1"}, {"P8", "8.1", ""}, {"P0", "0", ""}};
  for (const auto& code : kCodes) {
    Riga row;
    row.SetField(acc::vatcode::kVatCode, CStringW::FromAscii(code[0]));
    row.SetField(acc::vatcode::kDescription, CStringW::FromAscii(code[0]));
    row.SetField(acc::vatcode::kVatRate, CStringW::FromAscii(code[1]));
    row.SetField(acc::vatcode::kIsDue, CStringW::FromAscii(code[2]));
    row.SetField(acc::vatcode::kVatAccount, u"A0001");
    codes.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  rows.Reserve(kTransactions);
  DatiIvaMovimento split(&kind);
  for (int r = 0; r < kTransactions; ++r) {
    Riga row;
    row.SetField(dbl::trans::kDate, BenchRows::Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(dbl::trans::kAccountDebit, BenchRows::Format("A%04u", random.Next() % DoubleEntryBench::kAccounts));
    row.SetField(dbl::trans::kAccountCredit, BenchRows::Format("A%04u", random.Next() % DoubleEntryBench::kAccounts));
    const CStringW amount = BenchRows::Format("%u.%02u", random.Next() % 10000, random.Next() % 100);
    row.SetField(dbl::trans::kAmount, amount);
    row.SetField(acc::trans::kVatCode, CStringW::FromAscii(kCodes[random.Next() % 4][0]));
    split.Reset(true);
    split.Apply(row, amount);
    rows.AppendRow(row, true);
  }
  return file;
}

void BM_VatSummaryBuild(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeVatBooks();
  ContDoppia& kind = DoubleEntryBench::Kind(*file);
  RiassuntoIva_Parametri params;
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) {
    RiassuntoIva summary(kind, params);
    benchmark::DoNotOptimize(summary.Build());
  }
  state.counters["rows"] = kind.GetVatReport()->GetRowCount();
  state.counters["base_MB"] = base;
  state.counters["peak_MB"] = BenchMemory::PeakMegabytes();
}

}  // namespace

BENCHMARK(BM_VatSummaryBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
