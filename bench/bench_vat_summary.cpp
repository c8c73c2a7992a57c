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
// opened, the summary built once (so that every timed build, as the user's
// second one, first lets go of the report before), then built kBuilds
// times. Counters: seconds, the median build; goal_ratio = seconds / 2 (the
// goal: at most 2 s at 10^6 on two cores; run it under taskset -c 0,1);
// thread_cpu_s, the median CPU time of the calling thread alone during a
// build; process_cpu_s, the median CPU time of all the threads during a
// build (on two cores a build takes at least the larger of thread_cpu_s and
// process_cpu_s / 2, figures the load of a shared machine changes less than
// the time: cpu_goal_ratio is that larger one over 2 s); book_MB, the
// resident memory of the open book; over_MB, the peak during the builds
// beyond the book; threads, the threads the build uses: as many as the
// processors the process may run on (std::thread::hardware_concurrency, which
// the program asks, counts the machine's even under taskset, and 8 threads on
// two cores are not what a two-core machine runs). BENCH_BOOKS=<folder>
// keeps the saved book there and uses one made before.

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

void BM_VatSummaryOpened(benchmark::State& state) {
  const std::string& book = SavedVatBook();
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  for (auto _ : state) {
    // median seconds, median thread CPU, book, peak, rows, median process
    // CPU, threads
    std::array<double, 7> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 7>& result) {
      bool alreadyOpen = false;
      QulCartella* file = GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen,
                                                        false, false, false, false);
      if (file == nullptr) return false;
      ContDoppia& kind = DoubleEntryBench::Kind(*file);
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) kind.recheckThreads = CPU_COUNT(&allowed);
      result[6] = kind.recheckThreads;
      RiassuntoIva_Parametri params;
      result[2] = BenchMemory::ResetPeakMemory();
      if (!RiassuntoIva(kind, params).Build()) return false;
      std::vector<double> seconds;
      std::vector<double> cpu;
      std::vector<double> processCpu;
      for (int b = 0; b < kBuilds; ++b) {
        const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        RiassuntoIva summary(kind, params);
        if (!summary.Build()) return false;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        processCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
      }
      result[0] = Median(seconds);
      result[1] = Median(cpu);
      result[3] = BenchMemory::StatusMegabytes("VmHWM:");
      result[4] = kind.GetVatReport()->GetRowCount();
      result[5] = Median(processCpu);
      return true;
    });
    if (!done) {
      state.SkipWithError("the summary failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["seconds"] = figures[0];
    state.counters["goal_ratio"] = figures[0] / 2.0;
    state.counters["thread_cpu_s"] = figures[1];
    state.counters["process_cpu_s"] = figures[5];
    state.counters["cpu_goal_ratio"] = std::max(figures[1], figures[5] / 2.0) / 2.0;
    state.counters["book_MB"] = figures[2];
    state.counters["over_MB"] = figures[3] - figures[2];
    state.counters["rows"] = figures[4];
    state.counters["threads"] = figures[6];
  }
}

}  // namespace

BENCHMARK(BM_VatSummaryOpened)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VatSummaryBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
