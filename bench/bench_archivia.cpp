// Whole-file export of a double-entry book of 1,000,000 transactions (1,000
// accounts and 251 groups) to HTML and to text, as File > Export runs it
// (without the recheck and the file information table): each table exported
// alone (ArchiviaTable/<format>/<table id>), the whole file
// (ArchiviaFile/<format>), and the same tables converted straight into the
// target file without the temporary file and its rename
// (DirectFile/<format>): ArchiviaFile / DirectFile is the cost of the safe
// write, target below 1.05. Read the times as ratios to BM_Reference of the
// same run.
//
// The archive of an accounting file (ArchiveAccounting/<format>/<transactions>
// /<recheck>/<cards>: CB_ArchiviaTo as File > Export file and the command
// "export" without a table run it for a double-entry book, every item it
// offers marked but the file information, and the account cards only when
// <cards> is 1) runs in a child process that makes the book, rechecks it
// and then archives it, with the archive's own recheck when <recheck> is 1.
// At 1,000,000 transactions the archive runs with and without the account
// cards (1,251 cards here, most of the output). Counters: peak_MB, the peak resident memory
// of the archive (from the book made and rechecked, reset before the
// archive), base_MB, the resident memory of the book before it, and
// output_MB; the time is the archive's alone. cpu_s is the processor time
// the archive took (all its threads) and main_cpu_s that of its main
// thread: on a loaded machine these vary less than the wall time.
//
// The command-line peer on the same transactions (LedgerReg/<transactions>,
// and LedgerCsv/<transactions> beside the Excel archive):
// the book made as above is written as a ledger journal (one entry per
// transaction: its date, its row number as payee, the debit account with the
// amount and the credit account), then `ledger reg` of it runs as a process
// of its own (skipped when /usr/bin/ledger is missing). The time is that
// process's wall time; peak_MB its peak resident memory, output_MB the
// register it printed, cpu_s its processor time.
//
// The PDF library alone (PdfLibraryPages/<pages>/<stored>): see
// BM_PdfLibraryPages; 58,204 pages are those of the PDF archive of 10^6
// transactions with cards.
//
// BENCH_KEEP_OUTPUT=<path> in the environment keeps a copy of the last
// archive written there (to compare the bytes written by two builds).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <hpdf.h>

#include "BenchLedger.h"
#include "BenchMemory.h"
#include "BenchReference.h"
#include "DoubleEntryBench.h"
#include "document/ExportFormat.h"
#include "foundation/TipoFile.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "report/PdfPageSpill.h"

namespace {

constexpr int kBookTransactions = 1000000;

QulCartella& Book() {
  static std::unique_ptr<QulCartella> book = DoubleEntryBench::MakeBooks(kBookTransactions);
  return *book;
}

std::string BenchTarget(int format) {
  return std::filesystem::temp_directory_path() /
         (format == ExportFormat::kText ? "quillo_bench_archivia.txt" : "quillo_bench_archivia.html");
}

void PrepareOptions(ConvertTo_Parametri& options, const std::string& target) {
  options.csFileName = CStringW::FromStdUtf8(target);
  options.includiStat = false;
  options.ricalcolaTutto = false;
  options.shellExecute = false;
}

double FileMegabytes(const std::string& path) {
  std::error_code error;
  return static_cast<double>(std::filesystem::file_size(path, error)) / (1024.0 * 1024.0);
}

void BM_ArchiviaFile(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  QulCartella& book = Book();
  const std::string target = BenchTarget(format);
  for (auto _ : state) {
    ArchiviaToNormale exporter(&book, format);
    PrepareOptions(*exporter.GetOptions(), target);
    exporter.SetUnattended(true);
    if (!exporter.Execute(false)) state.SkipWithError("the export failed");
  }
  state.counters["output_MB"] = FileMegabytes(target);
  std::remove(target.c_str());
}

void BM_ArchiviaTable(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  QulCartella& book = Book();
  BDTabDati* table = book.GetTable(static_cast<int>(state.range(1)));
  if (table == nullptr) {
    state.SkipWithError("no such table");
    return;
  }
  const std::string target = BenchTarget(format);
  for (auto _ : state) {
    ArchiviaToSingolaTabella exporter(table, format);
    PrepareOptions(*exporter.GetOptions(), target);
    exporter.SetUnattended(true);
    if (!exporter.Execute(false)) state.SkipWithError("the export failed");
  }
  state.counters["rows"] = table->GetRowCount();
  state.counters["output_MB"] = FileMegabytes(target);
  std::remove(target.c_str());
}

// The same document written straight into the target (truncated first).
void BM_DirectFile(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  QulCartella& book = Book();
  const std::string target = BenchTarget(format);
  std::vector<ConvertTabellaTo::TableToConvert> tables;
  for (QulDataUnit* unit = book.GetNextTable(nullptr); unit != nullptr; unit = book.GetNextTable(unit)) {
    auto* table = dynamic_cast<BDTabDati*>(unit);
    if (table != nullptr && table->IsShown() && table->GetId() != QulDataUnit::kSettingsTableId) {
      tables.push_back({table, 0});
    }
  }
  for (auto _ : state) {
    ConvertTo_Parametri options(format);
    PrepareOptions(options, target);
    std::unique_ptr<ConvertTabellaTo> converter;
    if (format == ExportFormat::kText) {
      converter = std::make_unique<ConvToTxt>(options, 1);
    } else {
      converter = std::make_unique<ConvertTabellaToHtml>(options);
    }
    TipoFile out(CStringW::FromStdUtf8(target));
    if (!out.Open(TipoFile::kModeWrite, false) || !converter->ConvertTablesToFile(out, &book, tables) ||
        !out.Close()) {
      state.SkipWithError("the export failed");
    }
  }
  state.counters["output_MB"] = FileMegabytes(target);
  std::remove(target.c_str());
}

std::string ArchiveTarget(int format) {
  return std::filesystem::temp_directory_path() /
         ("quillo_bench_archive." + ArchiviaTo::ExtensionOf(format).ToStdUtf8());
}

// The processor time of the clock (CLOCK_PROCESS_CPUTIME_ID or
// CLOCK_THREAD_CPUTIME_ID), in seconds.
double CpuSeconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_ArchiveAccounting(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int transactions = static_cast<int>(state.range(1));
  const bool recheck = state.range(2) != 0;
  const bool cards = state.range(3) != 0;
  const std::string target = ArchiveTarget(format);
  for (auto _ : state) {
    // seconds, peak, base, output, processor seconds, main thread's
    std::array<double, 6> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 6>& result) {
      std::unique_ptr<QulCartella> book = DoubleEntryBench::MakeBooks(transactions);
      DoubleEntryBench::Kind(*book).RecheckAll();
      CB_ArchiviaTo archive(book.get(), format);
      archive.LoadParameters();
      archive.SetItem(CB_ArchiviaTo::kItemFileInfo, false);
      archive.SetItem(CB_ArchiviaTo::kItemAccountCards, cards);
      PrepareOptions(*archive.GetOptions(), target);
      archive.GetOptions()->ricalcolaTutto = recheck;
      archive.SetUnattended(true);
      result[2] = BenchMemory::ResetPeakMemory();
      const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      const auto start = std::chrono::steady_clock::now();
      const bool written = archive.Execute(false);
      result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      result[4] = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
      result[5] = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
      result[1] = BenchMemory::StatusMegabytes("VmHWM:");
      result[3] = FileMegabytes(target);
      return written;
    });
    if (!done) {
      state.SkipWithError("the archive failed");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["peak_MB"] = figures[1];
    state.counters["base_MB"] = figures[2];
    state.counters["output_MB"] = figures[3];
    state.counters["cpu_s"] = figures[4];
    state.counters["main_cpu_s"] = figures[5];
  }
  // BENCH_KEEP_OUTPUT=<path> keeps a copy of the archive written, to compare
  // the bytes of two builds.
  if (const char* keep = ::getenv("BENCH_KEEP_OUTPUT")) {
    std::error_code error;
    std::filesystem::copy_file(target, keep, std::filesystem::copy_options::overwrite_existing, error);
  }
  std::remove(target.c_str());
}

// The PDF library's own memory for the pages of a document, measured alone
// (PdfLibraryPages/<pages>/<stored>): a document made as the PDF output
// makes it (everything compressed, page tree nodes of 16 pages, each
// finished page's drawing moved out of memory, and with <stored> 1 its
// dictionary written ahead too) gets the pages, each with one line of text
// in one font, and is not saved. The library keeps a
// page's dictionaries (page, resources, fonts, content stream, media box)
// until the save, so an archive written through it cannot hold less than
// this for its pages. Counters: heap_MB, the memory in use for the document
// once every page was moved (the allocator's count of bytes in use, which
// freed memory it keeps does not blur), and per_page_KB.
void BM_PdfLibraryPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const bool stored = state.range(1) != 0;
  for (auto _ : state) {
    std::array<double, 2> figures{};
    const bool done = BenchMemory::InChild(figures, [&](std::array<double, 2>& result) {
      const size_t heapBefore = ::mallinfo2().uordblks;
      const auto start = std::chrono::steady_clock::now();
      HPDF_Doc doc = HPDF_New(nullptr, nullptr);
      if (doc == nullptr) return false;
      HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
      HPDF_SetPagesConfiguration(doc, 16);
      HPDF_Font font = HPDF_GetFont(doc, "Helvetica", nullptr);
      // Each finished page's drawing moves out of memory as the PDF output
      // moves it.
      Report::PdfPageSpill spill;
      const bool spilling = spill.Open(std::filesystem::temp_directory_path() / "quillo_bench_pages.pdf");
      HPDF_Page previous = nullptr;
      for (int n = 0; n < pages; ++n) {
        HPDF_Page page = HPDF_AddPage(doc);
        if (spilling && previous != nullptr) {
          spill.MovePage(doc, previous);
          if (stored) spill.StoreDictionary(doc, previous);
        }
        previous = page;
        HPDF_Page_SetWidth(page, 595.2756f);
        HPDF_Page_SetHeight(page, 841.8898f);
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 10);
        HPDF_Page_TextOut(page, 50, 800, "Page");
        HPDF_Page_EndText(page);
      }
      spill.Finish();
      result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      result[1] = static_cast<double>(::mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
      spill.Stop();
      HPDF_Free(doc);
      return true;
    });
    if (!done) {
      state.SkipWithError("the document could not be made");
      break;
    }
    state.SetIterationTime(figures[0]);
    state.counters["heap_MB"] = figures[1];
    state.counters["per_page_KB"] = figures[1] * 1024.0 / pages;
  }
}

// `ledger <report>` of the book's journal: reg beside the PDF archive, csv
// beside the Excel one.
void LedgerReport(benchmark::State& state, const char* report) {
  if (!BenchLedger::Available()) {
    state.SkipWithError("no ledger program");
    return;
  }
  const int transactions = static_cast<int>(state.range(0));
  const std::string journal = std::filesystem::temp_directory_path() / "quillo_bench_ledger.journal";
  const std::string output = std::filesystem::temp_directory_path() / "quillo_bench_ledger.txt";
  std::array<double, 1> none{};
  if (!BenchMemory::InChild(none, [&](std::array<double, 1>&) {
        std::unique_ptr<QulCartella> book = DoubleEntryBench::MakeBooks(transactions);
        return BenchLedger::WriteJournal(journal, {&DoubleEntryBench::Kind(*book).GetTransactions()->GetRows()});
      })) {
    state.SkipWithError("the journal was not written");
    return;
  }
  for (auto _ : state) {
    const BenchLedger::Run run = BenchLedger::Report(journal, {report}, output);
    state.SetIterationTime(run.seconds);
    if (!run.ok) {
      state.SkipWithError("ledger failed");
      break;
    }
    state.counters["peak_MB"] = run.peakMB;
    state.counters["output_MB"] = FileMegabytes(output);
    state.counters["cpu_s"] = run.cpuSeconds;
  }
  std::remove(journal.c_str());
  std::remove(output.c_str());
}

void BM_LedgerReg(benchmark::State& state) { LedgerReport(state, "reg"); }
void BM_LedgerCsv(benchmark::State& state) { LedgerReport(state, "csv"); }

}  // namespace

BENCHMARK(BM_PdfLibraryPages)->Args({58204, 0})->Args({58204, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LedgerReg)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LedgerCsv)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ArchiveAccounting)
    ->ArgsProduct({{ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel, ExportFormat::kPdf},
                   {10000, 100000},
                   {0, 1},
                   {1}})
    ->ArgsProduct({{ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel, ExportFormat::kPdf},
                   {1000000},
                   {0, 1},
                   {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ArchiviaTable)
    ->ArgsProduct({{ExportFormat::kHtml, ExportFormat::kText}, {100, 103, 150}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DirectFile)
    ->Arg(ExportFormat::kHtml)
    ->Arg(ExportFormat::kText)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ArchiviaFile)
    ->Arg(ExportFormat::kHtml)
    ->Arg(ExportFormat::kText)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
