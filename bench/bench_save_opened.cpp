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
// (CaricaSalvaCartella::Save to a plain file, no flush to the disk);
// check_ms, the check of a written file alone (WrittenFileReadsBack, the
// save's read-back); peak_MB, the peak during the save;
// over_MB = peak_MB - book_MB; over_limit = over_MB / 100, the share of
// the 100 MB a save may take beside the book (target at most 1);
// time_limit = save time / (1.3 x write time), the share of the time a save
// may take (target at most 1); save_ms; file_MB. Each counter is the median
// over the iterations (each a child of its own); the time is the save's
// alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/WrittenFileCheck.h"
#include "foundation/TipoFileParsec.h"

namespace {

using BenchSavedBooks::EngineGlobals;
using BenchSavedBooks::FileMegabytes;
using BenchSavedBooks::Folder;
using BenchSavedBooks::Median;
using BenchSavedBooks::Seconds;

constexpr double kOverLimitMb = 100.0;
constexpr double kTimeLimitFactor = 1.3;
constexpr size_t kFigures = 8;

const std::string& SavedBook(int transactions) {
  EngineGlobals();
  return BenchSavedBooks::SavedBook(transactions);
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

// The check of a written file alone (the read-back of the save), timed on a
// file written with the save's figures; 0 when it failed.
double TimedCheck(QulCartella& book, const std::string& path) {
  book.PrepareSave();
  FileFigures figures;
  {
    TipoFileParsec out(CStringW::FromStdUtf8(path));
    if (!out.Open(TipoFile::kModeWriteUpdate, false)) return 0;
    CaricaSalvaCartella saver(&out, &book);
    saver.GatherFigures(&figures, true);
    if (!saver.Save() || !out.Close()) return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  const bool checked = WrittenFileReadsBack(CStringW::FromStdUtf8(path), book, figures);
  const double seconds = Seconds(start);
  std::remove(path.c_str());
  return checked ? seconds : 0;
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
  // Each figure per iteration; the counters give their medians (the
  // machine is shared: a median is not moved by one disturbed run).
  std::array<std::vector<double>, kFigures> runs;
  std::vector<double> overs;
  std::vector<double> ratios;
  for (auto _ : state) {
    // save seconds, book, write seconds, write peak, save peak, file, stream
    // seconds, check seconds
    std::array<double, kFigures> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, kFigures>& result) {
      QulCartella* file = BenchSavedBooks::OpenSavedBook(book);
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
      result[7] = TimedCheck(*file, written);
      std::remove(target.c_str());
      return saved && first > 0 && second > 0 && result[6] > 0 && result[7] > 0;
    });
    if (!done) {
      state.SkipWithError("the save failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    for (size_t i = 0; i < kFigures; ++i) runs[i].push_back(figures[i]);
    overs.push_back(figures[4] - figures[1]);
    ratios.push_back(figures[0] / (kTimeLimitFactor * figures[2]));
  }
  if (runs[0].empty()) return;
  state.counters["book_MB"] = Median(runs[1]);
  state.counters["write_ms"] = Median(runs[2]) * 1000.0;
  state.counters["save_ms"] = Median(runs[0]) * 1000.0;
  state.counters["write_peak_MB"] = Median(runs[3]);
  state.counters["stream_ms"] = Median(runs[6]) * 1000.0;
  state.counters["check_ms"] = Median(runs[7]) * 1000.0;
  state.counters["peak_MB"] = Median(runs[4]);
  state.counters["over_MB"] = Median(overs);
  state.counters["over_limit"] = Median(overs) / kOverLimitMb;
  state.counters["time_limit"] = Median(ratios);
  state.counters["file_MB"] = Median(runs[5]);
}

}  // namespace

BENCHMARK(BM_SaveOpenedBook)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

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
