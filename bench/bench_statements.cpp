// The enhanced balance sheet by groups of a large book: 1,000 accounts in
// four classes under groups of three levels, the profit groups of the
// balance sheet and of the profit and loss statement and the zero total,
// and 1,000,000 transactions. One pass opens the saved file, rechecks it
// (Shift+F9), builds the statement's document and writes it as PDF.
//
// Counters: the milliseconds of each step per pass (open_ms, recheck_ms,
// document_ms, pdf_ms), the pages and bytes of the PDF, peak_MB and base_MB
// (BenchMemory.h).
//
// BM_BalanceSheetByChartSize builds the same statement's document from
// charts of 500 to 20,000 accounts (20 transactions per account, rechecked
// once before timing): the time per pass is LoadPlan and RenderDocument,
// us_per_account its share per account (even across the sizes when the
// statement grows linearly with the chart), and scan_ms a plain reference of
// the same run: every field of every chart row read once. The reference
// sort (BenchReference.h) runs first.
//
// BM_Headline is the same chain as a user's run does it once, each pass in
// a process of its own (BenchMemory::InChild), so that the memory the open
// and the recheck take comes fresh from the system as in a program just
// started, and the PDF is written to a file. The transactions are made as
// DoubleEntryBench::MakeBooks makes them. The second argument: 0, the book
// saved as made (the recheck derives every row anew, as after an import by
// another program); 1, saved after a recheck (the recheck finds every row
// as it is). The time is the chain's, from the open to the written PDF.
// Counters: open_ms, recheck_ms, document_ms,
// pdf_ms; close_ms, discarding the document after it (not in the time);
// peak_MB, the highest resident memory of the pass above the process's
// base (VmHWM); held_MB, what the rechecked book holds; file_MB, the saved
// file's size; pages; cpu_ms and recheck_cpu_ms, the processor time of all
// threads in the chain and in its recheck (the work a loaded machine has
// to find room for). The references of the same pass, each in a process
// of its own: read_ms, the saved file's bytes read into memory; digest_ms,
// their SHA-256 on one thread (the open checks the file's digest as it
// reads, so it takes at least that long); fresh_ms, writes to fresh
// memory of the pass's peak size on the recheck's threads
// (pages the system has to zero and map, measured alone); and the chain's
// ratios to them.

#include <benchmark/benchmark.h>
#include <cryptopp/sha.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchLedger.h"
#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "accounting/RowWorkers.h"
#include "DoubleEntryBench.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportPfdOut.h"
#include "shell/MsgMgr.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "statements/ReportCE.h"

namespace {

constexpr int kAccounts = 1000;

using DoubleEntryBench::BenchParams;
using DoubleEntryBench::Kind;

void AppendRow(RigaList& rows, const char* section, const CStringW& group, const CStringW& account,
               const CStringW& description, const CStringW& bClass, const CStringW& gr) {
  Riga row;
  if (*section) row.SetField(4, CStringW::FromAscii(section));
  using namespace dbl::account;
  for (const auto& [column, text] : {std::pair<int, const CStringW*>{kGroup, &group},
                                     {kAccount, &account},
                                     {kDescription, &description},
                                     {kBClass, &bClass},
                                     {kGr, &gr}})
    if (text->HasText()) row.SetField(column, *text);
  rows.AppendRow(row, true);
}

// Each class: its title with the class's mark, then groups of 5 accounts
// (G2_k), 5 of those in a group (G1_m), 10 of those in the class total
// (C1 to C4). C1 and C2 go into 01 (profit of the balance sheet), C3 and C4
// into 02 (profit of the profit and loss statement), both into 00.
std::unique_ptr<QulCartella> MakeBooks(int transactions, int accountCount = kAccounts) {
  const int perClass = accountCount / 4;
  std::unique_ptr<QulCartella> file = CreateDocumentForType(BenchParams(), false);
  file->InitNewFile();
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  using BenchRows::Format;
  const CStringW none;
  const char* marks[] = {"1", "2", "3", "4"};
  for (int c = 0; c < 4; ++c) {
    AppendRow(accounts, marks[c], none, none, Format("CLASS %d", c + 1), none, none);
    for (int i = c * perClass; i < (c + 1) * perClass; ++i) {
      AppendRow(accounts, "", none, Format("A%04d", i), Format("Account %d", i),
                Format("%d", c + 1), Format("G2_%d", i / 5));
      if (i % 5 == 4)
        AppendRow(accounts, "", Format("G2_%d", i / 5), none, Format("Group %d", i / 5), none,
                  Format("G1_%d", i / 25));
      if (i % 25 == 24)
        AppendRow(accounts, "", Format("G1_%d", i / 25), none, Format("Group %d", i / 25), none,
                  Format("C%d", c + 1));
    }
    AppendRow(accounts, "", Format("C%d", c + 1), none, Format("Total class %d", c + 1), none,
              Format(c < 2 ? "01" : "02"));
    if (c == 1) AppendRow(accounts, "", Format("01"), none, Format("Profit"), none, Format("00"));
  }
  AppendRow(accounts, "", Format("02"), none, Format("Profit"), none, Format("00"));
  AppendRow(accounts, "", Format("00"), none, Format("Difference"), none, none);

  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  for (int r = 0; r < transactions; ++r) {
    Riga row;
    row.SetField(dbl::trans::kDate, Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(dbl::trans::kAccountDebit, Format("A%04u", random.Next() % static_cast<unsigned>(4 * perClass)));
    row.SetField(dbl::trans::kAccountCredit, Format("A%04u", random.Next() % static_cast<unsigned>(4 * perClass)));
    row.SetField(dbl::trans::kAmount,
                 Format("%u.%02u", random.Next() % 10000, random.Next() % 100));
    rows.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  return file;
}

double Milliseconds(std::chrono::steady_clock::time_point from,
                    std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The enhanced balance sheet by groups of the books with the default
// options, rendered into doc and sheet; false when the plan has errors.
bool RenderStatement(QulCartella& file, Report::DocumentNode& doc, Report::CssStyleSheet& sheet) {
  ContDoppia& kind = Kind(file);
  ReportBilancioOpzioni2 options(&file, &kind.GetAccounts()->GetRows());
  ReportCE report(&kind, &options);
  return report.LoadPlan(kind.GetAccounts()) && report.RenderDocument(&doc, &sheet);
}

void BM_BalanceSheetFromFile(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillo_bench_statements.ac2").string();
  {
    std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
    if (!BenchMemory::Save(*file, path)) state.SkipWithError("save failed");
  }
  const double base = BenchMemory::ResetPeakMemory();
  double open = 0, recheck = 0, document = 0, pdf = 0;
  int pages = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<QulCartella> file = BenchMemory::Open(BenchParams(), path);
    if (file == nullptr) {
      state.SkipWithError("load failed");
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    ContDoppia& kind = Kind(*file);
    kind.RecheckAll();
    const auto t2 = std::chrono::steady_clock::now();
    Report::DocumentNode doc;
    Report::CssStyleSheet sheet;
    if (!RenderStatement(*file, doc, sheet)) {
      state.SkipWithError("the plan has errors");
      break;
    }
    const auto t3 = std::chrono::steady_clock::now();
    Report::ReportPfdOut out;
    out.Export(&doc, &sheet, nullptr);
    std::ostringstream stream;
    out.WriteToStream(stream);
    const auto t4 = std::chrono::steady_clock::now();
    bytes = stream.str().size();
    pages = out.GetPagesWritten();
    open += Milliseconds(t0, t1);
    recheck += Milliseconds(t1, t2);
    document += Milliseconds(t2, t3);
    pdf += Milliseconds(t3, t4);
  }
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) {
    state.counters["open_ms"] = open / passes;
    state.counters["recheck_ms"] = recheck / passes;
    state.counters["document_ms"] = document / passes;
    state.counters["pdf_ms"] = pdf / passes;
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(bytes);
  BenchMemory::Report(state, base);
  std::filesystem::remove(path);
}

// The median of the passes' figures: one disturbed pass does not move it.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The processor time of the process's threads so far (user and system).
double ProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return 1000.0 * static_cast<double>(t.tv_sec) + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Writes megabytes of fresh memory on the given threads: each thread maps
// chunks of 1 MB from the system, writes them whole and gives them back at
// the end. Answers the milliseconds the writes took.
double WriteFreshMemory(double megabytes, int threads) {
  constexpr size_t kChunk = size_t{1} << 20;
  const size_t chunks = static_cast<size_t>(megabytes) + 1;
  std::vector<std::vector<void*>> mapped(static_cast<size_t>(threads));
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (size_t c = static_cast<size_t>(t); c < chunks; c += static_cast<size_t>(threads)) {
        void* chunk = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (chunk == MAP_FAILED) return;
        std::memset(chunk, 1, kChunk);
        mapped[static_cast<size_t>(t)].push_back(chunk);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double ms = Milliseconds(t0, std::chrono::steady_clock::now());
  for (const auto& list : mapped)
    for (void* chunk : list) ::munmap(chunk, kChunk);
  return ms;
}

void BM_Headline(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quillo_bench_headline_" + std::to_string(::getpid()) + ".ac2"))
                               .string();
  const std::string pdfPath = path + ".pdf";
  const int transactions = static_cast<int>(state.range(0));
  std::array<double, 1> made{};
  const bool savedRechecked = state.range(1) != 0;
  const bool saved = BenchMemory::InChild(made, [&](std::array<double, 1>&) {
    std::unique_ptr<QulCartella> file = MakeBooks(transactions);
    if (savedRechecked) Kind(*file).RecheckAll();
    return BenchMemory::Save(*file, path);
  });
  if (!saved) state.SkipWithError("save failed");
  // open, recheck, document, pdf, close (ms); peak, held (MB); pages;
  // processor time of the chain and of the recheck (ms)
  std::array<double, 10> chain{};
  std::array<double, 2> read{};  // the file read, its digest
  std::array<double, 1> fresh{};
  std::array<double, 10> sums{};
  double readSum = 0, digestSum = 0, freshSum = 0;
  const int threads = RowWorkers::ThreadsFor(0, transactions);
  for (auto _ : state) {
    if (!saved) break;
    std::filesystem::remove(pdfPath);
    const bool measured = BenchMemory::InChild(chain, [&](std::array<double, 10>& out) {
      const double base = BenchMemory::ResetPeakMemory();
      const double c0 = ProcessorMilliseconds();
      const auto t0 = std::chrono::steady_clock::now();
      std::unique_ptr<QulCartella> file = BenchMemory::Open(BenchParams(), path);
      if (file == nullptr) return false;
      const auto t1 = std::chrono::steady_clock::now();
      const double c1 = ProcessorMilliseconds();
      Kind(*file).RecheckAll();
      const double c2 = ProcessorMilliseconds();
      const auto t2 = std::chrono::steady_clock::now();
      Report::DocumentNode doc;
      Report::CssStyleSheet sheet;
      if (!RenderStatement(*file, doc, sheet)) return false;
      const auto t3 = std::chrono::steady_clock::now();
      Report::ReportPfdOut pdf;
      if (!pdf.Export(&doc, &sheet, nullptr)) return false;
      {
        std::ofstream written(pdfPath, std::ios::binary);
        if (!pdf.WriteToStream(written)) return false;
        written.close();
        if (!written) return false;
      }
      const auto t4 = std::chrono::steady_clock::now();
      out[8] = ProcessorMilliseconds() - c0;
      out[9] = c2 - c1;
      out[5] = BenchMemory::StatusMegabytes("VmHWM:") - base;
      out[6] = BenchMemory::ResidentMegabytes() - base;
      out[7] = pdf.GetPagesWritten();
      file.reset();
      const auto t5 = std::chrono::steady_clock::now();
      out[0] = Milliseconds(t0, t1);
      out[1] = Milliseconds(t1, t2);
      out[2] = Milliseconds(t2, t3);
      out[3] = Milliseconds(t3, t4);
      out[4] = Milliseconds(t4, t5);
      return true;
    });
    const bool referenced =
        measured &&
        BenchMemory::InChild(read,
                             [&](std::array<double, 2>& out) {
                               const auto t0 = std::chrono::steady_clock::now();
                               std::ifstream in(path, std::ios::binary | std::ios::ate);
                               std::string bytes(static_cast<size_t>(in.tellg()), '\0');
                               in.seekg(0);
                               in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                               benchmark::DoNotOptimize(bytes.data());
                               const auto t1 = std::chrono::steady_clock::now();
                               CryptoPP::SHA256 hash;
                               std::array<CryptoPP::byte, CryptoPP::SHA256::DIGESTSIZE> digest{};
                               hash.CalculateDigest(digest.data(),
                                                    reinterpret_cast<const CryptoPP::byte*>(bytes.data()),
                                                    bytes.size());
                               benchmark::DoNotOptimize(digest.data());
                               out[0] = Milliseconds(t0, t1);
                               out[1] = Milliseconds(t1, std::chrono::steady_clock::now());
                               return static_cast<bool>(in);
                             }) &&
        BenchMemory::InChild(fresh, [&](std::array<double, 1>& out) {
          out[0] = WriteFreshMemory(chain[5], threads);
          return true;
        });
    if (!referenced) {
      state.SkipWithError("headline failed");
      break;
    }
    state.SetIterationTime((chain[0] + chain[1] + chain[2] + chain[3]) / 1000.0);
    for (size_t i = 0; i < sums.size(); ++i) sums[i] += chain[i];
    readSum += read[0];
    digestSum += read[1];
    freshSum += fresh[0];
  }
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) {
    const char* names[] = {"open_ms", "recheck_ms", "document_ms", "pdf_ms", "close_ms",
                           "peak_MB", "held_MB", nullptr, "cpu_ms", "recheck_cpu_ms"};
    for (size_t i = 0; i < std::size(names); ++i)
      if (names[i] != nullptr) state.counters[names[i]] = sums[i] / passes;
    state.counters["read_ms"] = readSum / passes;
    state.counters["digest_ms"] = digestSum / passes;
    state.counters["fresh_ms"] = freshSum / passes;
    const double total = sums[0] + sums[1] + sums[2] + sums[3];
    state.counters["per_read"] = readSum > 0 ? total / readSum : 0;
    state.counters["per_fresh"] = freshSum > 0 ? total / freshSum : 0;
  }
  state.counters["pages"] = chain[7];
  std::error_code error;
  const auto fileBytes = std::filesystem::file_size(path, error);
  state.counters["file_MB"] = error ? 0 : static_cast<double>(fileBytes) / (1024.0 * 1024.0);
  std::filesystem::remove(path);
  std::filesystem::remove(pdfPath);
}

// LoadPlan and RenderDocument of a rechecked book with the given number of
// accounts; the chart scan beside it is the reference.
void BM_BalanceSheetByChartSize(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  std::unique_ptr<QulCartella> file = MakeBooks(20 * accounts, accounts);
  ContDoppia& kind = Kind(*file);
  kind.RecheckAll();
  double document = 0, scan = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Report::DocumentNode doc;
    Report::CssStyleSheet sheet;
    if (!RenderStatement(*file, doc, sheet)) {
      state.SkipWithError("the plan has errors");
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    size_t characters = 0;
    for (const auto& row : kind.GetAccounts()->GetRows())
      for (const int column : {4, 1010, 1011, 1012, 1013, 1014, 1025, 1037})
        characters += row->GetField(column).GetLength();
    benchmark::DoNotOptimize(characters);
    const auto t2 = std::chrono::steady_clock::now();
    document += Milliseconds(t0, t1);
    scan += Milliseconds(t1, t2);
  }
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) {
    state.counters["document_ms"] = document / passes;
    state.counters["us_per_account"] = 1000.0 * document / passes / accounts;
    state.counters["scan_ms"] = scan / passes;
  }
}

// The period tables of the statement by months with a total column
// (ComputeStatementTables: twelve blocks and the year's) of the rechecked
// book. The time is that of the tables alone (manual time). Each pass is
// followed by the peer on the same transactions in the same minutes:
// `ledger reg -M` (BenchLedger.h, to /dev/null) of the book's transactions
// written as a ledger journal, each account's total of each month (A B A B
// A B over the three passes). Counters: tables_ms per pass, scan_ms a plain
// reference of the same run (every transaction's date, accounts and amount
// read once), the ratio of the two, ledger_reg_M_ms and ledger_reg_M_cpu_ms
// (the peer's median wall and processor time), tables_per_ledger (the
// median of the passes' ratios tables / ledger reg -M: the goal), the
// processor time of the whole process while the tables are computed
// (tables_cpu_ms; against tables_ms it tells how busy the threads kept the
// processors), and the peak memory. The goal's size is 10^6; 10^5 is the
// size for a profile under an instruction counter.
void BM_StatementTablesByMonths(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  ContDoppia& kind = Kind(*file);
  kind.RecheckAll();
  const bool peer = BenchLedger::Available();
  const std::string journal = (std::filesystem::temp_directory_path() /
                               ("quillo_bench_months_" + std::to_string(::getpid()) + ".journal"))
                                  .string();
  if (peer && !BenchLedger::WriteJournal(journal, {&kind.GetTransactions()->GetRows()})) {
    state.SkipWithError("the ledger journal could not be written");
    return;
  }
  const double base = BenchMemory::ResetPeakMemory();
  double tables = 0, scan = 0, tablesCpu = 0;
  std::vector<double> ledger, ledgerCpu, ratios;
  int blocks = 0;
  // The processor time of all the process's threads, in milliseconds.
  const auto processCpu = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
  };
  for (auto _ : state) {
    ContiPerPeriodo_Parametri options;
    options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    options.frequency = 1;
    options.periodTotals = true;
    options.period.specified = true;
    options.period.begin = CStringW(u"20250101");
    options.period.end = CStringW(u"20251231");
    const double cpu0 = processCpu();
    const auto t0 = std::chrono::steady_clock::now();
    if (!kind.ComputeStatementTables(options)) {
      state.SkipWithError("no period tables");
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    tablesCpu += processCpu() - cpu0;
    size_t characters = 0;
    for (const auto& row : kind.GetTransactions()->GetRows())
      for (const int column : {dbl::trans::kDate, dbl::trans::kAccountDebit, dbl::trans::kAccountCredit,
                               dbl::trans::kAmount})
        characters += row->GetField(column).GetLength();
    benchmark::DoNotOptimize(characters);
    const auto t2 = std::chrono::steady_clock::now();
    tables += Milliseconds(t0, t1);
    scan += Milliseconds(t1, t2);
    // The pass's time is the tables' alone: the scan is the reference.
    state.SetIterationTime(Milliseconds(t0, t1) / 1000.0);
    blocks = options.blockCount;
    if (!peer) continue;
    // The peer right after the pass: each pair shares its minutes.
    const BenchLedger::Run run = BenchLedger::Report(journal, {"reg", "-M"}, "/dev/null");
    if (!run.ok || run.seconds <= 0) {
      state.SkipWithError("ledger reg -M failed");
      break;
    }
    ledger.push_back(run.seconds * 1000.0);
    ledgerCpu.push_back(run.cpuSeconds * 1000.0);
    ratios.push_back(Milliseconds(t0, t1) / ledger.back());
  }
  if (peer) std::filesystem::remove(journal);
  const double passes = static_cast<double>(state.iterations());
  if (passes > 0) {
    state.counters["tables_ms"] = tables / passes;
    state.counters["tables_cpu_ms"] = tablesCpu / passes;
    state.counters["scan_ms"] = scan / passes;
    state.counters["ratio_to_scan"] = scan > 0 ? tables / scan : 0;
  }
  if (!ratios.empty()) {
    state.counters["ledger_reg_M_ms"] = MedianOf(ledger);
    state.counters["ledger_reg_M_cpu_ms"] = MedianOf(ledgerCpu);
    state.counters["tables_per_ledger"] = MedianOf(ratios);
  }
  state.counters["blocks"] = blocks;
  BenchMemory::Report(state, base);
}

}  // namespace

BENCHMARK(BM_StatementTablesByMonths)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK(BM_BalanceSheetByChartSize)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_BalanceSheetFromFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Headline)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
