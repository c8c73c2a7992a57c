// The VAT summary (RiassuntoIva::Build) of a double-entry file with VAT and
// 1,000,000 generated transactions, each with one of four VAT codes (two
// due, two recoverable) whose VAT columns were written by the VAT split as
// the row hooks write them. Reported beside the reference of the same run
// (std::sort of 1,000,000 numbers) and with the peak memory (peak_MB, the
// memory before the build base_MB).
//
// VatSummaryOpened does the same on that book saved with the program's save
// and opened with its open (ListaCartelle::OpenFileEx), as a user runs the
// summary again on a saved book: in a child process of its own the book is
// opened, its transactions written as a ledger journal (each entry with the
// row's VAT posted to VAT:<code>, BenchLedger.h), the summary built once (so
// that every timed build, as the user's second one, first lets go of the
// report before), then built kBuilds times, each build followed by
// `ledger bal` of the journal, the peer on the same transactions in the
// same minutes (A B A B: each pair gives a ratio, and the figures are the
// medians). Counters: seconds, the median build; thread_cpu_s, the median
// CPU time of the calling thread alone during a build; process_cpu_s, the
// median CPU time of all the threads during a build; cpu_s, the larger of
// thread_cpu_s and process_cpu_s / 2 (on two cores a build takes at least
// that long, a figure the load of a shared machine changes less than the
// time; run it under taskset -c 0,1); ledger_bal_s and ledger_bal_cpu_s, the
// peer's median wall and processor time, ledger_bal_MB its peak memory;
// per_ledger_bal, the median of the pairs' ratios build / ledger bal (wall),
// cpu_per_ledger_bal the same of cpu_s / ledger's processor time (without
// /usr/bin/ledger the peer's counters are missing); book_MB, the resident
// memory of the open book; over_MB, the peak during the builds beyond the
// book; threads, the threads the build uses: as many as the processors the
// process may run on (std::thread::hardware_concurrency, which the program
// asks, counts the machine's even under taskset, and 8 threads on two cores
// are not what a two-core machine runs). BENCH_BOOKS=<folder> keeps the
// saved book there and uses one made before.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sched.h>

#include "BenchLedger.h"
#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "VatSummaryBook.h"
#include "accounting/RiassuntoIva.h"
#include "document/ListaCartelle.h"
#include "reportparams/RiassuntoIva_Parametri.h"

namespace {

// The book's transactions: 10^6 (the goal's size); BENCH_VAT_TRANSACTIONS
// gives another size, for a profile under an instruction counter.
int Transactions() {
  static const int count = [] {
    const char* given = ::getenv("BENCH_VAT_TRANSACTIONS");
    const int n = given != nullptr ? std::atoi(given) : 0;
    return n > 0 ? n : 1000000;
  }();
  return count;
}

// The saved book's name: its size in it when not the goal's.
std::string SavedBookName() {
  return Transactions() == 1000000 ? std::string("vat-books.ac2")
                                   : "vat-books-" + std::to_string(Transactions()) + ".ac2";
}

std::unique_ptr<QulCartella> MakeVatBooks() {
  DatiNuovaCartella params = DoubleEntryBench::BenchParams();
  params.kind = TipoCartella(100, 110, 100);
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  file->InitNewFile();
  VatSummaryBook::Fill(DoubleEntryBench::Kind(*file), Transactions());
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

constexpr int kBuilds = 5;

double CpuSeconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The VAT book saved with the program's save, made in a child process (the
// benchmark's own process never holds the book it made); empty when it
// could not be made.
const std::string& SavedVatBook() {
  static const std::string saved = [] {
    BenchSavedBooks::EngineGlobals();
    std::string path = BenchSavedBooks::Folder() + "/" + SavedBookName();
    if (const char* books = ::getenv("BENCH_BOOKS")) {
      path = std::string(books) + "/" + SavedBookName();
      std::error_code error;
      if (std::filesystem::exists(path, error)) return path;
    }
    std::array<double, 1> none{};
    const bool made = BenchMemory::InChild(none, [&](std::array<double, 1>&) {
      std::unique_ptr<QulCartella> file = MakeVatBooks();
      return file->SaveAs(CStringW::FromStdUtf8(path), false, false);
    });
    return made ? path : std::string();
  }();
  return saved;
}

// The book's transactions as a ledger journal, each entry with the row's
// VAT posted to the account VAT:<code> (what `ledger bal` totals by code as
// the summary totals by code); false when it could not be written.
bool WriteVatJournal(ContDoppia& kind, const std::string& path) {
  return BenchLedger::WriteJournal(path, {&kind.GetTransactions()->GetRows()}, [](const Riga& row) {
    const CStringW vat = row.GetField(acc::trans::kVatAmount);
    if (!vat.HasText()) return BenchLedger::Posting{};
    return BenchLedger::Posting{"VAT:" + row.GetField(acc::trans::kVatCode).ToStdUtf8(), vat.ToStdUtf8()};
  });
}

void BM_VatSummaryOpened(benchmark::State& state) {
  const std::string& book = SavedVatBook();
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const bool peer = BenchLedger::Available();
  const std::string journal = BenchSavedBooks::Folder() + "/vat-books.journal";
  const std::string output = BenchSavedBooks::Folder() + "/vat-books-bal.txt";
  for (auto _ : state) {
    // median seconds, median thread CPU, book, peak, rows, median process
    // CPU, threads; with the peer: median ledger seconds and CPU, the
    // medians of the pairs' wall and CPU ratios, ledger's peak memory
    std::array<double, 12> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 12>& result) {
      bool alreadyOpen = false;
      QulCartella* file = GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen,
                                                        false, false, false, false);
      if (file == nullptr) return false;
      ContDoppia& kind = DoubleEntryBench::Kind(*file);
      if (peer && !WriteVatJournal(kind, journal)) return false;
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) kind.recheckThreads = CPU_COUNT(&allowed);
      result[6] = kind.recheckThreads;
      RiassuntoIva_Parametri params;
      result[2] = BenchMemory::ResetPeakMemory();
      if (!RiassuntoIva(kind, params).Build()) return false;
      std::vector<double> seconds, cpu, processCpu, ledgerSeconds, ledgerCpu, wallRatios, cpuRatios;
      for (int b = 0; b < kBuilds; ++b) {
        const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        {
          RiassuntoIva summary(kind, params);
          if (!summary.Build()) return false;
          seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
          cpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
          processCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
        }
        if (!peer) continue;
        // The peer right after each build: the pair shares its minutes.
        const BenchLedger::Run run = BenchLedger::Report(journal, {"bal"}, output);
        if (!run.ok || run.seconds <= 0 || run.cpuSeconds <= 0) return false;
        ledgerSeconds.push_back(run.seconds);
        ledgerCpu.push_back(run.cpuSeconds);
        wallRatios.push_back(seconds.back() / run.seconds);
        cpuRatios.push_back(std::max(cpu.back(), processCpu.back() / 2.0) / run.cpuSeconds);
        result[11] = std::max(result[11], run.peakMB);
      }
      result[0] = Median(seconds);
      result[1] = Median(cpu);
      result[3] = BenchMemory::StatusMegabytes("VmHWM:");
      result[4] = kind.GetVatReport()->GetRowCount();
      result[5] = Median(processCpu);
      if (peer) {
        result[7] = Median(ledgerSeconds);
        result[8] = Median(ledgerCpu);
        result[9] = Median(wallRatios);
        result[10] = Median(cpuRatios);
      }
      return true;
    });
    if (!done) {
      state.SkipWithError(peer ? "the summary or ledger bal failed" : "the summary failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["seconds"] = figures[0];
    state.counters["thread_cpu_s"] = figures[1];
    state.counters["process_cpu_s"] = figures[5];
    state.counters["cpu_s"] = std::max(figures[1], figures[5] / 2.0);
    state.counters["book_MB"] = figures[2];
    state.counters["over_MB"] = figures[3] - figures[2];
    state.counters["rows"] = figures[4];
    state.counters["threads"] = figures[6];
    if (peer) {
      state.counters["ledger_bal_s"] = figures[7];
      state.counters["ledger_bal_cpu_s"] = figures[8];
      state.counters["per_ledger_bal"] = figures[9];
      state.counters["cpu_per_ledger_bal"] = figures[10];
      state.counters["ledger_bal_MB"] = figures[11];
    }
  }
}

}  // namespace

BENCHMARK(BM_VatSummaryOpened)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VatSummaryBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
