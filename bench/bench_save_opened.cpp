// The save of a double-entry book opened from its file, as a user runs
// File > Save on a saved book: the memory and the time the save takes beside
// the book's own, with the check that the written file would open again.
//
// A book of <transactions> (DoubleEntryBench::MakeBooks, rechecked) is
// written once with the program's save (QulCartella::SaveAs). Each
// benchmark SaveOpenedBook/<transactions> then runs in a child process of
// its own: the book is opened with the program's open
// (ListaCartelle::OpenFileEx), its resident memory taken, and then, the
// peak reset before each:
//   1. the write alone: the document written as SaveAs writes it (through
//      SafeFileWriter: temporary file, flushed to the disk, renamed) but
//      without the read-back of the written file;
//   2. the save: QulCartella::SaveAs to another file (temporary file, write,
//      read-back of the written file, rename);
//   3. the write alone again.
// The reference of the save's time is the mean of the two writes (the
// machine is shared: a write on each side of the save evens out a change
// of load).
//
// Counters: book_MB, the resident memory of the open book; write_ms and
// write_peak_MB, the write alone; stream_ms, the records written alone
// (CaricaSalvaCartella::Save to a plain file, no flush to the disk); peak_MB, the peak during the save;
// over_MB = peak_MB - book_MB; over_limit = over_MB / 100, the share of
// the 100 MB a save may take beside the book (target at most 1);
// time_limit = save time / (1.3 x write time), the share of the time a save
// may take (target at most 1); file_MB. The time is the save's alone.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "foundation/TipoFileParsec.h"

namespace {

using BenchSavedBooks::EngineGlobals;
using BenchSavedBooks::FileMegabytes;
using BenchSavedBooks::Folder;

constexpr double kOverLimitMb = 100.0;
constexpr double kTimeLimitFactor = 1.3;

const std::string& SavedBook(int transactions) {
  EngineGlobals();
  return BenchSavedBooks::SavedBook(transactions);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The write alone, timed: as SaveAs writes the file, without its read-back;
// 0 when it failed.
double TimedWrite(QulCartella& book, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  book.PrepareSave();
  SafeFileWriter writer(CStringW::FromStdUtf8(path), SafeFileWriter::Options());
  bool written = false;
  if (TipoFileParsec* file = writer.Begin()) {
    CaricaSalvaCartella saver(file, &book);
    const bool ok = saver.Save();
    written = writer.FinishWriting(ok) && writer.Commit();
  }
  const double seconds = Seconds(start);
  std::remove(path.c_str());
  return written ? seconds : 0;
}

// The records alone, timed: written to a plain file, never flushed; 0 when
// it failed.
double TimedStream(QulCartella& book, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const bool written = BenchMemory::Save(book, path);
  const double seconds = Seconds(start);
  std::remove(path.c_str());
  return written ? seconds : 0;
}

void BM_SaveOpenedBook(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  const std::string& book = SavedBook(transactions);
  if (book.empty() || Folder().empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string written = Folder() + "/written.ac2";
  const std::string target = Folder() + "/saved.ac2";
  for (auto _ : state) {
    // save seconds, book, write seconds, write peak, save peak, file, stream seconds
    std::array<double, 7> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 7>& result) {
      bool alreadyOpen = false;
      QulCartella* file = GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen,
                                                        false, false, false, false);
      if (file == nullptr) return false;
      result[1] = BenchMemory::ResetPeakMemory();
      const double first = TimedWrite(*file, written);
      result[3] = BenchMemory::StatusMegabytes("VmHWM:");
      BenchMemory::ResetPeakMemory();
      const auto start = std::chrono::steady_clock::now();
      const bool saved = file->SaveAs(CStringW::FromStdUtf8(target), false, false);
      result[0] = Seconds(start);
      result[4] = BenchMemory::StatusMegabytes("VmHWM:");
      result[5] = FileMegabytes(target);
      const double second = TimedWrite(*file, written);
      result[2] = (first + second) / 2;
      result[6] = TimedStream(*file, written);
      std::remove(target.c_str());
      return saved && first > 0 && second > 0 && result[6] > 0;
    });
    if (!done) {
      state.SkipWithError("the save failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["book_MB"] = figures[1];
    state.counters["write_ms"] = figures[2] * 1000.0;
    state.counters["write_peak_MB"] = figures[3];
    state.counters["stream_ms"] = figures[6] * 1000.0;
    state.counters["peak_MB"] = figures[4];
    state.counters["over_MB"] = figures[4] - figures[1];
    state.counters["over_limit"] = (figures[4] - figures[1]) / kOverLimitMb;
    state.counters["time_limit"] = figures[0] / (kTimeLimitFactor * figures[2]);
    state.counters["file_MB"] = figures[5];
  }
}

}  // namespace

BENCHMARK(BM_SaveOpenedBook)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// 10^7 (outside CI: the book takes about 4 GB) with BENCH_SAVE_LARGE set;
// BENCH_BOOKS=<folder> keeps the book made once for the next run.
const bool kLargeRegistered = [] {
  if (std::getenv("BENCH_SAVE_LARGE") == nullptr) return false;
  benchmark::RegisterBenchmark("BM_SaveOpenedBook", BM_SaveOpenedBook)
      ->Arg(10000000)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  return true;
}();
