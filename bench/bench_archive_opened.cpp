// The whole-file export of a double-entry book opened from its file, as a
// user runs File > Export file on a saved book: the memory the export takes
// beside the book's own.
//
// A book of <transactions> (DoubleEntryBench::MakeBooks, rechecked) is
// written once with the program's save (QulCartella::SaveAs). Each
// benchmark ArchiveOpenedBook/<format>/<transactions>/<recheck>/<cards>
// then runs in a child process of its own (so that the peaks of two formats
// never mix): the book is opened with the program's open
// (ListaCartelle::OpenFileEx), its resident memory taken, the peak reset,
// and the archive (CB_ArchiviaTo with the options it loads, the file
// information included, the account cards when <cards> is 1 and its own
// recheck when <recheck> is 1) written.
//
// Counters: book_MB, the resident memory of the open book (the book's
// footprint, the base of the export); open_peak_MB, the peak while it was
// opened; peak_MB, the peak during the export; over_MB = peak_MB - book_MB,
// the memory the export took beside the book; over_limit = over_MB / 100,
// the share of the 100 MB an export may take beside the book (target at
// most 1); output_MB. The time is the export's alone.
//
// A rows' growth that the book made in memory does not show (rows read
// from a file hold their texts in blocks of exactly their size) shows here.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "document/ExportFormat.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/CB_ArchiviaTo.h"
#include "shell/AppGlobals.h"

namespace {

using BenchSavedBooks::FileMegabytes;
using BenchSavedBooks::Folder;

using BenchSavedBooks::EngineGlobals;

// The saved book of that many transactions, made with this process's
// globals; empty when it could not be made.
const std::string& SavedBook(int transactions) {
  EngineGlobals();
  return BenchSavedBooks::SavedBook(transactions);
}

void BM_ArchiveOpenedBook(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int transactions = static_cast<int>(state.range(1));
  const bool recheck = state.range(2) != 0;
  const bool cards = state.range(3) != 0;
  const std::string& book = SavedBook(transactions);
  if (book.empty() || Folder().empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string target = Folder() + "/archive." + ArchiviaTo::ExtensionOf(format).ToStdUtf8();
  for (auto _ : state) {
    // seconds, book, open peak, peak, output
    std::array<double, 5> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 5>& result) {
      bool alreadyOpen = false;
      QulCartella* file = GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen,
                                                        false, false, false, false);
      if (file == nullptr) return false;
      result[2] = BenchMemory::StatusMegabytes("VmHWM:");
      CB_ArchiviaTo archive(file, format);
      archive.LoadParameters();
      archive.SetItem(CB_ArchiviaTo::kItemAccountCards, cards);
      ConvertTo_Parametri& options = *archive.GetOptions();
      options.csFileName = CStringW::FromStdUtf8(target);
      options.shellExecute = false;
      options.ricalcolaTutto = recheck;
      archive.SetUnattended(true);
      result[1] = BenchMemory::ResetPeakMemory();
      const auto start = std::chrono::steady_clock::now();
      const bool written = archive.Execute(false);
      result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      result[3] = BenchMemory::StatusMegabytes("VmHWM:");
      result[4] = FileMegabytes(target);
      return written;
    });
    if (!done) {
      state.SkipWithError("the archive failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["book_MB"] = figures[1];
    state.counters["open_peak_MB"] = figures[2];
    state.counters["peak_MB"] = figures[3];
    state.counters["over_MB"] = figures[3] - figures[1];
    state.counters["over_limit"] = (figures[3] - figures[1]) / 100.0;
    state.counters["output_MB"] = figures[4];
  }
  // BENCH_KEEP_OUTPUT=<path> keeps a copy of the last archive written, to
  // compare the bytes written by two builds.
  if (const char* keep = ::getenv("BENCH_KEEP_OUTPUT")) {
    std::error_code error;
    std::filesystem::copy_file(target, keep, std::filesystem::copy_options::overwrite_existing, error);
  }
  std::remove(target.c_str());
}

}  // namespace

BENCHMARK(BM_ArchiveOpenedBook)
    ->ArgsProduct({{ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel, ExportFormat::kPdf},
                   {100000, 1000000},
                   {0, 1},
                   {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
