// The open of a double-entry book saved to its file, as a user opens a book
// with File > Open: the time and the memory the open takes.
//
// A book of <transactions> (DoubleEntryBench::MakeBooks, rechecked) is
// written once with the program's save (QulCartella::SaveAs). Each
// iteration of OpenSavedBook/<transactions> then runs in a child process of
// its own (a process that never held a book, as a program just started):
//   1. the plain read: the file read whole with fread into new memory
//      (mapped from the system, so its pages are fresh as the open's are);
//      this also brings the file into the page cache for the open;
//   2. the open: ListaCartelle::OpenFileEx of the file (read, checked
//      against its content digest, bound);
//   3. the plain read again.
// The reference of the open's time is the mean of the two plain reads (a
// read on each side of the open evens out a change of load). Then
//   4. the plain digest: the SHA-256 of the file's bytes (already in
//      memory) on one thread. The open checks the content digest, one
//      sequential hash of the whole file, so no open can take less time
//      than this.
//
// Counters (each the median over the iterations): open_ms; read_ms, the
// plain read; open_per_read = open / read; digest_ms, the plain digest;
// open_per_digest = open / digest (at least 1); sha256sum_ms, the
// command sha256sum of the file run as a process, and open_per_sha256sum =
// open / sha256sum (the goal: at most 1.5); open_cpu_ms, the process's CPU
// time during the open (all its threads); book_MB, the resident memory of
// the open book; peak_MB, the peak during the open; file_MB.
//
// OpenEditedBook/<transactions>: the same open of the book opened from its
// file, edited by five rows typed at the end of Transactions as the grid
// adds and writes them, and saved again: the common case of a book a user
// opens, edits, saves and opens again.
//
// CommandLineQuery/<transactions>: the whole command a script runs to read
// one figure of the book, as `quillo -cmd=get_cell ... -cmd_exit=1` runs it
// (RunCommandLine: the open, the query, the end of the command and the
// close of a process that ends after it), in a child process of its own
// beside `sha256sum` of the same file run as a process. Counters (medians): query_ms, sha256sum_ms,
// query_per_sha256sum = query / sha256sum, query_cpu_ms.
//
// The goal of a change to the open is a ratio of the open's time before and
// after: run the program built from each tree by turns in the same minutes,
// on the same book (BENCH_BOOKS=<folder> keeps the book made by the first
// run for the others), e.g. under `taskset -c 0,1` for two cores.

#include <benchmark/benchmark.h>
#include <cryptopp/sha.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/ContCampo.h"
#include "importexport/CmdExecute.h"

namespace {

using BenchSavedBooks::EngineGlobals;
using BenchSavedBooks::FileMegabytes;
using BenchSavedBooks::Folder;
using BenchSavedBooks::Median;
using BenchSavedBooks::Seconds;
using BenchSavedBooks::TimedSha256sum;

constexpr size_t kFigures = 8;

// The CPU time of the whole process (every thread) so far, in seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The file read whole into fresh memory, timed; 0 when it failed.
double TimedPlainRead(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size <= 0) {
    std::fclose(file);
    return 0;
  }
  void* bytes = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  bool read = bytes != MAP_FAILED;
  if (read) {
    read = std::fread(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    benchmark::DoNotOptimize(bytes);
    ::munmap(bytes, static_cast<size_t>(size));
  }
  std::fclose(file);
  const double seconds = Seconds(start);
  return read ? seconds : 0;
}

// The SHA-256 of the file's bytes, read into memory first, timed on one
// thread; 0 when the file cannot be read.
double TimedPlainDigest(const std::string& path) {
  std::vector<char> bytes(static_cast<size_t>(BenchSavedBooks::FileBytes(path)));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (bytes.empty() || read != bytes.size()) return 0;
  const auto start = std::chrono::steady_clock::now();
  CryptoPP::SHA256 hash;
  hash.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
  CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
  hash.Final(digest);
  benchmark::DoNotOptimize(digest);
  return Seconds(start);
}

// The iterations of an open of the book at path (see the counters above).
void OpenBookRuns(benchmark::State& state, const std::string& book);

void BM_OpenSavedBook(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  EngineGlobals();
  const std::string& book = BenchSavedBooks::SavedBook(transactions);
  if (book.empty() || Folder().empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  OpenBookRuns(state, book);
}

// The rows typed into the book opened from its file before it is saved
// again: each a row added at the end of Transactions, then its date,
// description, accounts and amount typed, as the grid adds and writes a row
// (an undo step of the rows inserted, one of each row changed, the update
// of the totals after each).
constexpr int kTypedRows = 5;

bool TypeRows(QulCartella& file) {
  BDTabDati* table = DoubleEntryBench::Kind(file).GetTransactions();
  if (table == nullptr) return false;
  for (int n = 0; n < kTypedRows; ++n) {
    const int32_t at = table->GetRowCount();
    auto inserted = std::make_unique<PassoUndo>(PassoUndo::kNameInsertAddRows);
    inserted->AddTableOperation(OperazioneUndo::kRowsInserted, table, at, 0);
    if (!table->InsertEmptyRows(at, 1)) return false;
    file.GetUndoHistory().PushStep(std::move(inserted));
    file.RefreshComputedData();
    const std::pair<int, std::string> cells[] = {
        {dbl::trans::kDate, "20251230"},
        {acc::trans::kDescription, "Typed " + std::to_string(n + 1)},
        {dbl::trans::kAccountDebit, "A0001"},
        {dbl::trans::kAccountCredit, "A0002"},
        {dbl::trans::kAmount, std::to_string(100 + n) + ".25"},
    };
    for (const auto& [column, text] : cells) {
      const Riga before(*table->GetRows().GetAt(at));
      if (!table->SetCellValue(at, column, CStringW::FromStdUtf8(text))) return false;
      auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
      step->AddTableOperation(OperazioneUndo::kRowsChanged, table, at, 0)->AddRowSnapshot(before, at);
      file.GetUndoHistory().PushStep(std::move(step));
      file.RefreshAfterTyping();
    }
  }
  return true;
}

// The saved book opened, edited by typed rows (TypeRows) and saved again
// under another name, made once as SavedBook makes its book (kept in
// BENCH_BOOKS when set); empty when it could not be made, or when its save
// would not prove its figures (the next open would recheck it).
const std::string& EditedBook(int transactions) {
  static std::map<int, std::string> edited;
  auto found = edited.find(transactions);
  if (found != edited.end()) return found->second;
  const std::string& saved = BenchSavedBooks::SavedBook(transactions);
  std::string path = Folder() + "/books-edited-" + std::to_string(transactions) + ".ac2";
  if (const char* books = ::getenv("BENCH_BOOKS")) {
    path = std::string(books) + "/books-edited-" + std::to_string(transactions) + ".ac2";
    std::error_code error;
    if (std::filesystem::exists(path, error)) return edited.emplace(transactions, path).first->second;
  }
  std::array<double, 1> none{};
  const bool made = !saved.empty() && BenchMemory::InChild(none, [&](std::array<double, 1>&) {
    QulCartella* file = BenchSavedBooks::OpenSavedBook(saved);
    if (file == nullptr || !TypeRows(*file)) return false;
    if (!file->GetAction()->IsRechecked()) {
      std::fprintf(stderr, "the typed rows left the book's figures to a recheck\n");
      return false;
    }
    return file->SaveAs(CStringW::FromStdUtf8(path), false, false);
  });
  if (!made) path.clear();
  return edited.emplace(transactions, path).first->second;
}

// OpenEditedBook/<transactions>: the open of the book as the user saved it
// after typing rows into it (EditedBook), with the same counters as
// OpenSavedBook: what users do all day, open, edit, save, open.
void BM_OpenEditedBook(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  EngineGlobals();
  const std::string& book = EditedBook(transactions);
  if (book.empty() || Folder().empty()) {
    state.SkipWithError("the edited book could not be saved with the proof of its figures");
    return;
  }
  OpenBookRuns(state, book);
}

void OpenBookRuns(benchmark::State& state, const std::string& book) {
  std::array<std::vector<double>, kFigures> runs;
  std::vector<double> ratios;
  std::vector<double> digestRatios;
  std::vector<double> sha256sumRatios;
  for (auto _ : state) {
    // open seconds, read seconds, open CPU seconds, book, peak, file,
    // digest seconds
    std::array<double, kFigures> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, kFigures>& result) {
      const double first = TimedPlainRead(book);
      BenchMemory::ResetPeakMemory();
      const double cpu = ProcessCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      QulCartella* file = BenchSavedBooks::OpenSavedBook(book);
      result[0] = Seconds(start);
      result[2] = ProcessCpuSeconds() - cpu;
      result[4] = BenchMemory::StatusMegabytes("VmHWM:");
      result[3] = BenchMemory::ResidentMegabytes();
      result[5] = FileMegabytes(book);
      const double second = TimedPlainRead(book);
      result[1] = (first + second) / 2;
      result[6] = TimedPlainDigest(book);
      result[7] = TimedSha256sum(book);
      return file != nullptr && first > 0 && second > 0 && result[6] > 0;
    });
    if (!done) {
      state.SkipWithError("the open failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    for (size_t i = 0; i < kFigures; ++i) runs[i].push_back(figures[i]);
    ratios.push_back(figures[0] / figures[1]);
    digestRatios.push_back(figures[0] / figures[6]);
    if (figures[7] > 0) sha256sumRatios.push_back(figures[0] / figures[7]);
  }
  if (runs[0].empty()) return;
  state.counters["open_ms"] = Median(runs[0]) * 1000.0;
  state.counters["read_ms"] = Median(runs[1]) * 1000.0;
  state.counters["open_per_read"] = Median(ratios);
  state.counters["digest_ms"] = Median(runs[6]) * 1000.0;
  state.counters["open_per_digest"] = Median(digestRatios);
  if (!sha256sumRatios.empty()) {
    state.counters["sha256sum_ms"] = Median(runs[7]) * 1000.0;
    state.counters["open_per_sha256sum"] = Median(sha256sumRatios);
  }
  state.counters["open_cpu_ms"] = Median(runs[2]) * 1000.0;
  state.counters["book_MB"] = Median(runs[3]);
  state.counters["peak_MB"] = Median(runs[4]);
  state.counters["file_MB"] = Median(runs[5]);
}

void BM_CommandLineQuery(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  EngineGlobals();
  const std::string& book = BenchSavedBooks::SavedBook(transactions);
  if (book.empty() || Folder().empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  std::vector<double> queries;
  std::vector<double> sums;
  std::vector<double> cpus;
  std::vector<double> ratios;
  for (auto _ : state) {
    // query seconds, sha256sum seconds, query CPU seconds
    std::array<double, 3> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 3>& result) {
      // The file in the page cache, as for the reference.
      if (TimedPlainRead(book) <= 0) return false;
      ContCampo arguments;
      int key = 1;
      for (const std::string& word : {std::string("quillo"), std::string("-cmd=get_cell"), "-cmd_file=" + book,
                                      std::string("-cmd_table=Accounts"), std::string("-cmd_row=1"),
                                      std::string("-cmd_column=Balance"), std::string("-cmd_exit=1")}) {
        arguments.SetField(key++, CStringW::FromStdUtf8(word));
      }
      CStringW answer, error;
      const double cpu = ProcessCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      // The process ends after the command, as the program's own does.
      const int code = RunCommandLine(arguments, answer, error, true);
      result[0] = Seconds(start);
      result[2] = ProcessCpuSeconds() - cpu;
      result[1] = TimedSha256sum(book);
      return code == 0 && answer.HasText() && result[1] > 0;
    });
    if (!done) {
      state.SkipWithError("the query failed, or sha256sum did not run");
      break;
    }
    state.SetIterationTime(figures[0]);
    queries.push_back(figures[0]);
    sums.push_back(figures[1]);
    cpus.push_back(figures[2]);
    ratios.push_back(figures[0] / figures[1]);
  }
  if (queries.empty()) return;
  state.counters["query_ms"] = Median(queries) * 1000.0;
  state.counters["sha256sum_ms"] = Median(sums) * 1000.0;
  state.counters["query_per_sha256sum"] = Median(ratios);
  state.counters["query_cpu_ms"] = Median(cpus) * 1000.0;
}

}  // namespace

BENCHMARK(BM_CommandLineQuery)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenSavedBook)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenEditedBook)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
