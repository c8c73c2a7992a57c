// The journal of movements of a large book and a selection of it: a
// double-entry book of 1,000 accounts (in 100 groups of ten, the groups in
// four classes) with 1,000,000 transactions, and its previous year of the
// same size, each saved once with the program's save (in a child process)
// and opened from its file, as a user's books are. One pass builds the journal of both years (every posting row,
// the account data of every row) and then selects the rows of a quarter of
// the groups and totals them by account with running balances.
//
// The pass runs three times (the iterations), each followed by the peer on
// the same transactions in the same minutes: `ledger bal` (BenchLedger.h)
// of one ledger journal of both years' transactions, which reads every
// posting of both years and totals it by account, as the journal takes
// every posting with its account's data (`ledger reg`, a line of text per
// posting, takes minutes at this size). Each pass and its peer give a
// ratio (A B A B A B); the times are the medians.
//
// Counters: build_ms (the journal of both years), select_ms (the
// selection), totals_ms (the group rows added and the totals with running
// balances), rows (journal rows), selected (rows selected), ledger_bal_ms
// and ledger_bal_cpu_ms (the peer's wall and processor time), ledger_bal_MB
// (its peak memory), build_per_ledger_bal (the median of the passes' ratios
// build / ledger bal: the build's goal), the memory of
// the two books' tables (books_MB: resident memory gained while they were
// opened, nearly all of it their Transactions rows), of the journal's rows
// (journal_rows_MB: resident memory gained by the first build), of the
// selected rows (selection_rows_MB: resident memory gained by the first
// selection) and of the whole pass (journal_MB: peak resident memory gained
// over the passes, the selection and its totals included), and
// journal_per_books, journal_rows_per_books, their ratios;
// journal_MB_per_goal, journal_MB as a ratio to its goal (1 GB over the
// books: memory is not slowed by a shared machine, so that goal stays
// absolute). Each later pass starts after the allocator gave the freed
// journal back to the system, as the first one found it. fresh_write_ms is
// the time this machine takes to write as many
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
// reference sort (BenchReference.h) runs first.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <memory>
#include <vector>

#include "BenchLedger.h"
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
  // The peer's journal: both years' transactions, this year's first, as the
  // journal takes them.
  const bool peer = BenchLedger::Available();
  const std::string ledgerJournal = BenchSavedBooks::Folder() + "/journal-" + std::to_string(transactions) + ".journal";
  if (peer && !BenchLedger::WriteJournal(ledgerJournal, {&Kind(*current).GetTransactions()->GetRows(),
                                                         &Kind(*previous).GetTransactions()->GetRows()})) {
    state.SkipWithError("the ledger journal could not be written");
    return;
  }
  const double books = BenchMemory::ResetPeakMemory();
  std::vector<double> build, buildCpu, buildFaults, select, walk, totals, ledger, ledgerCpu, ratios;
  double rows = 0, selected = 0, journalRows = 0, selectionRows = 0, ledgerPeak = 0;
  for (auto _ : state) {
    // A later pass starts, as the first, from memory given back to the
    // system: the journal of the pass before is freed, and what the
    // allocator kept of it would spare this build its page faults.
    if (!build.empty()) ::malloc_trim(0);
    const double before = ResidentMegabytes();
    const ProcessUsage u0 = ProcessUsage::Now();
    const auto t0 = std::chrono::steady_clock::now();
    JournalTransactions journal(&Kind(*current));
    BuildWithPreviousYear(journal, *current, *previous);
    const auto t1 = std::chrono::steady_clock::now();
    const ProcessUsage u1 = ProcessUsage::Now();
    buildCpu.push_back(u1.cpuMs - u0.cpuMs);
    buildFaults.push_back(u1.faults - u0.faults);
    const bool first = build.empty();
    if (first) journalRows = ResidentMegabytes() - before;
    JournalSelectionCriteria criteria;
    criteria.prefixMatch = true;
    for (const char* prefix : {"G1", "G2"}) criteria.AddFilter(jrn::field::kAccountGrOriginal, CStringW::FromAscii(prefix));
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(criteria, true);
    const auto t2 = std::chrono::steady_clock::now();
    if (first) selectionRows = ResidentMegabytes() - before - journalRows;
    {
      JournalSelectionCriteria none;
      none.prefixMatch = true;
      for (const char* prefix : {"X1", "X2"}) {
        none.AddFilter(jrn::field::kAccountGrOriginal, CStringW::FromAscii(prefix));
      }
      JournalBaseSelection empty(&journal);
      const auto w0 = std::chrono::steady_clock::now();
      empty.SelectFromJournal(none, true);
      walk.push_back(Milliseconds(w0, std::chrono::steady_clock::now()));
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
    build.push_back(Milliseconds(t0, t1));
    select.push_back(Milliseconds(t1, t2));
    totals.push_back(Milliseconds(t2b, t3));
    rows = journal.GetRowCount();
    selected = chosen.GetCount();
    if (!peer) continue;
    // The peer right after the pass, so that each pair shares its minutes.
    const BenchLedger::Run run = BenchLedger::Report(ledgerJournal, {"bal"}, "/dev/null");
    if (!run.ok || run.seconds <= 0) {
      state.SkipWithError("ledger bal failed");
      break;
    }
    ledger.push_back(run.seconds * 1000.0);
    ledgerCpu.push_back(run.cpuSeconds * 1000.0);
    ratios.push_back(build.back() / ledger.back());
    ledgerPeak = std::max(ledgerPeak, run.peakMB);
  }
  using BenchSavedBooks::Median;
  if (!build.empty()) {
    state.counters["build_ms"] = Median(build);
    state.counters["build_cpu_ms"] = Median(buildCpu);
    state.counters["build_faults"] = Median(buildFaults);
    state.counters["select_ms"] = Median(select);
    state.counters["select_walk_ms"] = Median(walk);
    state.counters["totals_ms"] = Median(totals);
  }
  if (!ratios.empty()) {
    state.counters["ledger_bal_ms"] = Median(ledger);
    state.counters["ledger_bal_cpu_ms"] = Median(ledgerCpu);
    state.counters["ledger_bal_MB"] = ledgerPeak;
    state.counters["build_per_ledger_bal"] = Median(ratios);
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
  // The memory goal, absolute: the whole pass within the books + 1 GB.
  state.counters["journal_MB_per_goal"] = journalMemory / 1024.0;
  state.counters["fresh_write_ms"] = FreshWriteMilliseconds(journalRows, false);
  state.counters["fresh_write_huge_ms"] = FreshWriteMilliseconds(journalRows, true);
  std::remove(ledgerJournal.c_str());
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
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK(BM_JournalShow)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
