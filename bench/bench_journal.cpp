// The journal of movements of a large book and a selection of it: a
// double-entry book of 1,000 accounts (in 100 groups of ten, the groups in
// four classes) with 1,000,000 transactions, and its previous year of the
// same size, each saved once with the program's save (in a child process)
// and opened from its file, as a user's books are. One pass builds the journal of both years (every posting row,
// the account data of every row) and then selects the rows of a quarter of
// the groups and totals them by account with running balances.
//
// Counters: build_ms (the journal of both years), select_ms (the
// selection), totals_ms (the group rows added and the totals with running
// balances), rows (journal rows), selected (rows selected), the memory of
// the two books' tables (books_MB: resident memory gained while they were
// opened, nearly all of it their Transactions rows), of the journal's rows
// (journal_rows_MB: resident memory gained by the build), of the selected
// rows (selection_rows_MB: resident memory gained by the selection) and of
// the whole pass (journal_MB: peak resident memory gained, the selection
// and its totals included), and journal_per_books, journal_rows_per_books,
// their ratios; journal_MB_per_goal and build_per_goal, the figures as
// ratios to the goals (1 GB over the books, 2 s for the build). fresh_write_ms is the time this machine takes to write as many
// bytes of newly mapped memory as the journal's rows hold: the floor that
// the memory alone puts under build_ms; fresh_write_huge_ms the same with
// the memory marked for huge pages. build_cpu_ms is the processor time of
// the build (every thread, user and system: a loaded machine stretches it
// less than the wall time) and build_faults its minor page faults.
// select_walk_ms is the selection's walk
// alone (the same filters matching no row, so nothing copied).
// books_MB of a later benchmark in the same program is smaller than the
// first one's: the books are opened partly in memory the earlier ones freed;
// read the memory ratios of the first run of each size.
// The second argument allows the journal's huge pages (1) or not (0). The
// reference sort (BenchReference.h) runs first: read each time as a ratio
// to it.

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <memory>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/HugePages.h"
#include "foundation/Riga.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalBuilder.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"

namespace {

constexpr int kAccounts = 1000;

using BenchRows::Format;
using DoubleEntryBench::BenchParams;
using DoubleEntryBench::Kind;

// The chart: each class's title, its accounts and their groups G<n>, then
// the class total K<c>.
void FillChart(RigaList& accounts) {
  using namespace dbl::account;
  accounts.RemoveAll();
  for (int c = 1; c <= 4; ++c) {
    Riga title;
    title.SetField(4, Format("%d", c));
    title.SetField(kDescription, Format("Class %d", c));
    accounts.AppendRow(title, true);
    for (int i = (c - 1) * kAccounts / 4; i < c * kAccounts / 4; ++i) {
      Riga account;
      account.SetField(kAccount, Format("%04d", 1000 + i));
      account.SetField(kDescription, Format("Account %d", i));
      account.SetField(kBClass, Format("%d", c));
      account.SetField(kGr, Format("G%d", i / 10));
      accounts.AppendRow(account, true);
      if (i % 10 != 9) continue;
      Riga group;
      group.SetField(kGroup, Format("G%d", i / 10));
      group.SetField(kDescription, Format("Group %d", i / 10));
      group.SetField(kGr, Format("K%d", c));
      accounts.AppendRow(group, true);
    }
    Riga total;
    total.SetField(kGroup, Format("K%d", c));
    total.SetField(kDescription, Format("Class total %d", c));
    accounts.AppendRow(total, true);
  }
}

std::unique_ptr<QulCartella> MakeYear(int year, int transactions) {
  std::unique_ptr<QulCartella> file = CreateDocumentForType(BenchParams(), false);
  file->InitNewFile();
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  kind.GetBaseData().DataInizio = Format("%d0101", year);
  kind.GetBaseData().DataFine = Format("%d1231", year);
  FillChart(kind.GetAccounts()->GetRows());
  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  rows.Reserve(transactions);
  for (int r = 0; r < transactions; ++r) {
    Riga row;
    row.SetField(dbl::trans::kDate, Format("%d%02d%02d", year, 1 + r % 12, 1 + r % 28));
    row.SetField(dbl::trans::kAccountDebit, Format("%04u", 1000 + random.Next() % kAccounts));
    row.SetField(dbl::trans::kAccountCredit, Format("%04u", 1000 + random.Next() % kAccounts));
    row.SetField(dbl::trans::kAmount, Format("%u.%02u", random.Next() % 10000, random.Next() % 100));
    row.SetField(acc::trans::kDescription, Format("Row %d", r));
    rows.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  return file;
}

// The year's book saved (in a child process, so that this one never held
// it) and opened from its file; null when either fails. BENCH_BOOKS=<folder>
// keeps the books there and opens those made by an earlier run (for a
// profiler run, which then sees the journal and not the making of books).
std::unique_ptr<QulCartella> SavedAndOpened(int year, int transactions) {
  const char* books = ::getenv("BENCH_BOOKS");
  const std::string path = (books != nullptr ? std::string(books) : BenchSavedBooks::Folder()) + "/journal-" +
                           std::to_string(year) + "-" + std::to_string(transactions) + ".ac2";
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    std::array<double, 1> none{};
    const bool saved = BenchMemory::InChild(none, [&](std::array<double, 1>&) {
      std::unique_ptr<QulCartella> file = MakeYear(year, transactions);
      return BenchMemory::Save(*file, path);
    });
    if (!saved) return nullptr;
  }
  return BenchMemory::Open(BenchParams(), path);
}

// Resident memory of the process now.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Milliseconds to write that many megabytes of newly mapped memory, marked
// for huge pages or not.
double FreshWriteMilliseconds(double megabytes, bool hugePages) {
  constexpr size_t kHuge = size_t{2} << 20;
  const size_t bytes = static_cast<size_t>(megabytes * 1024 * 1024) & ~(kHuge - 1);
  if (bytes == 0) return 0;
  void* mapped = ::mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return 0;
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(mapped) + kHuge - 1) & ~uintptr_t{kHuge - 1};
  auto* memory = reinterpret_cast<char*>(aligned);
  if (hugePages) ::madvise(memory, bytes, MADV_HUGEPAGE);
  const auto from = std::chrono::steady_clock::now();
  std::memset(memory, 1, bytes);
  benchmark::DoNotOptimize(memory);
  const auto to = std::chrono::steady_clock::now();
  ::munmap(mapped, bytes + kHuge);
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Processor time of the process so far (all threads, user and system) in
// milliseconds, and its minor page faults.
struct ProcessUsage {
  double cpuMs = 0;
  double faults = 0;
  static ProcessUsage Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), static_cast<double>(usage.ru_minflt)};
  }
};

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// What Build does with the previous year, both files already open: the
// transactions of this year and of the previous one, with opening amounts.
void BuildWithPreviousYear(JournalTransactions& journal, QulCartella& current, QulCartella& previous) {
  journal.GetParam().addOpeningAmounts = true;
  journal.GetParam().addTransactions = true;
  JournalBuilder(&Kind(current), &journal).Run(CStringW(u"C"));
  JournalBuilder(&Kind(previous), &journal).Run(CStringW(u"P1"));
  journal.BuildAccountInfo();
  journal.AssignSections();
  journal.CompleteRows();
}

void BM_JournalWithPreviousYear(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  HugePageScope::AllowHugePages(state.range(1) != 0);
  const double start = BenchMemory::ResetPeakMemory();
  std::unique_ptr<QulCartella> current = SavedAndOpened(2025, transactions);
  std::unique_ptr<QulCartella> previous = SavedAndOpened(2024, transactions);
  if (current == nullptr || previous == nullptr) {
    state.SkipWithError("the books could not be saved and opened");
    return;
  }
  const double books = BenchMemory::ResetPeakMemory();
  double build = 0, select = 0, walk = 0, totals = 0, rows = 0, selected = 0, journalRows = 0;
  double selectionRows = 0, buildCpu = 0, buildFaults = 0;
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    const ProcessUsage u0 = ProcessUsage::Now();
    const auto t0 = std::chrono::steady_clock::now();
    JournalTransactions journal(&Kind(*current));
    BuildWithPreviousYear(journal, *current, *previous);
    const auto t1 = std::chrono::steady_clock::now();
    const ProcessUsage u1 = ProcessUsage::Now();
    buildCpu += u1.cpuMs - u0.cpuMs;
    buildFaults += u1.faults - u0.faults;
    journalRows = ResidentMegabytes() - before;
    JournalSelectionCriteria criteria;
    criteria.prefixMatch = true;
    for (const char* prefix : {"G1", "G2"}) criteria.AddFilter(jrn::field::kAccountGrOriginal, CStringW::FromAscii(prefix));
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(criteria, true);
    const auto t2 = std::chrono::steady_clock::now();
    selectionRows = ResidentMegabytes() - before - journalRows;
    {
      JournalSelectionCriteria none;
      none.prefixMatch = true;
      for (const char* prefix : {"X1", "X2"}) {
        none.AddFilter(jrn::field::kAccountGrOriginal, CStringW::FromAscii(prefix));
      }
      JournalBaseSelection empty(&journal);
      const auto w0 = std::chrono::steady_clock::now();
      empty.SelectFromJournal(none, true);
      walk += Milliseconds(w0, std::chrono::steady_clock::now());
    }
    const auto t2b = std::chrono::steady_clock::now();
    RigaList& chosen = selection.GetRows();
    JournalCodeSet accounts;
    for (const auto& row : chosen) {
      const CStringW account = row->GetField(jrn::field::kAccount);
      row->SetField(jrn::field::kGr, account);
      accounts.insert(account);
    }
    for (const CStringW& account : accounts) {
      Riga group;
      group.SetField(jrn::field::kGroup, account);
      group.SetField(jrn::field::kAccount, account);
      chosen.AppendRow(group, true);
    }
    selection.ComputeTotalsAndBalances(false);
    const auto t3 = std::chrono::steady_clock::now();
    build += Milliseconds(t0, t1);
    select += Milliseconds(t1, t2);
    totals += Milliseconds(t2b, t3);
    rows = journal.GetRowCount();
    selected = chosen.GetCount();
  }
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) {
    state.counters["build_ms"] = build / passes;
    state.counters["build_cpu_ms"] = buildCpu / passes;
    state.counters["build_faults"] = buildFaults / passes;
    state.counters["select_ms"] = select / passes;
    state.counters["select_walk_ms"] = walk / passes;
    state.counters["totals_ms"] = totals / passes;
  }
  state.counters["rows"] = rows;
  state.counters["selected"] = selected;
  const double journalMemory = BenchMemory::PeakMegabytes() - books;
  state.counters["books_MB"] = books - start;
  state.counters["journal_MB"] = journalMemory;
  state.counters["journal_per_books"] = journalMemory / (books - start);
  state.counters["journal_rows_MB"] = journalRows;
  state.counters["journal_rows_per_books"] = journalRows / (books - start);
  state.counters["selection_rows_MB"] = selectionRows;
  // The goal: the whole pass within the books + 1 GB, the build within 2 s.
  state.counters["journal_MB_per_goal"] = journalMemory / 1024.0;
  if (passes > 0) state.counters["build_per_goal"] = build / passes / 2000.0;
  state.counters["fresh_write_ms"] = FreshWriteMilliseconds(journalRows, false);
  state.counters["fresh_write_huge_ms"] = FreshWriteMilliseconds(journalRows, true);
  HugePageScope::AllowHugePages(true);
}

// The journal of both years shown as the file's table 161 (Show): show_ms,
// show_MB (peak resident memory gained by Show over the built journal),
// show_per_rows (show_MB as a ratio to the journal's own rows, the memory the
// build gained).
void BM_JournalShow(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  std::unique_ptr<QulCartella> current = SavedAndOpened(2025, transactions);
  std::unique_ptr<QulCartella> previous = SavedAndOpened(2024, transactions);
  if (current == nullptr || previous == nullptr) {
    state.SkipWithError("the books could not be saved and opened");
    return;
  }
  double show = 0, showMemory = 0, journalRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = BenchMemory::ResetPeakMemory();
    JournalTransactions journal(&Kind(*current));
    BuildWithPreviousYear(journal, *current, *previous);
    const double built = BenchMemory::ResetPeakMemory();
    journalRows = built - before;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    BDTabDati* table = journal.Show();
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    showMemory = BenchMemory::PeakMegabytes() - built;
    show += Milliseconds(t0, t1);
    if (table != nullptr) table->GetRows().RemoveAll();
    state.ResumeTiming();
  }
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) state.counters["show_ms"] = show / passes;
  state.counters["show_MB"] = showMemory;
  state.counters["journal_rows_MB"] = journalRows;
  state.counters["show_per_rows"] = journalRows > 0 ? showMemory / journalRows : 0;
}

}  // namespace

BENCHMARK(BM_JournalWithPreviousYear)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_JournalShow)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
