// What the readability check of a table's PDF costs: ConvToPdf::ConvertTable
// lays a table shrunk to the page width out once more on a scratch output
// (its first page, the columns solved for the whole table) to find whether
// its body text would come out smaller than the smallest readable size,
// before the table's real layout.
//
// A book of <transactions> (DoubleEntryBench::MakeBooks, rechecked) is
// written once with the program's save (QulCartella::SaveAs). Each
// benchmark TablePdfFit/<table>/<transactions>/<rounds> writes the table
// (0 Transactions, 1 Accounts, in its current view, which is shrunk to the
// page width; 2 the first 20 accounts 200 times over, short tables one after
// the other as the archive's account cards are) as one PDF the way the
// whole-file archive writes it (a stream beside the output, the pages
// spilled to a file until the save), in <rounds> rounds of two runs, each
// run in a child process of its own that opens the book with the program's
// open (ListaCartelle::OpenFileEx):
// - with the pass: through ConvToPdf::ConvertTable;
// - without it: the same table's report document built exactly as
//   ConvertTable builds it once its text was found readable (the same
//   columns, page setup and title) and handed to the converter's output on
//   the page the converter chooses: the same layout and the same PDF without
//   the measuring pass.
// Each run is kept at its fastest of the rounds (a noisy machine slows a
// round, not one of the two). The two PDFs are compared with their dates
// left out: same_pdf 1 shows that the two runs did the same work but the
// pass; a table not readable at the page width (turned to landscape or
// continued across pages) makes them differ, and the figures then compare
// two layouts.
//
// Counters: with_s and without_s, the PDF's seconds (opening the book is not
// counted); pass_share = (with_s - without_s) / without_s, the share the
// pass adds to the table's PDF (target about 0.1 at most); the same by the
// processor time of the child, every thread (with_cpu_s, without_cpu_s,
// pass_share_cpu), which other work on a shared machine disturbs less (the
// spill's compression on its own thread is in both); same_pdf; output_MB.
// The time is with_s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/ExportFormat.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvertTabellaTo.h"
#include "importexport/ConvertTo_Parametri.h"
#include "report/CssPageSize.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportPfdOut.h"
#include "reportparams/ReportTabella.h"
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

// Table 2: this many tables of this many rows (the first accounts) in one
// PDF.
constexpr int kShortTables = 200;
constexpr int kShortTableRows = 20;

// Rows of this many or more are made as the layout reaches them: set on both
// runs alike (the converter's own threshold for large tables).
constexpr int kRowsMadeLaterFrom = 10000;

// The table's report document as ConvertTable builds it for a table whose
// text is readable at the page width, handed to the converter without the
// measuring pass.
bool RenderWithoutCheck(ConvToPdf& pdf, const ConvertTo_Parametri& options, BDTabDati* table) {
  ColonnaList columns;
  table->GetViews().GetView(0, columns);
  if (options.soloColonneVisibili) columns.RemoveNotPrintedColumns();
  CStringW title = table->GetTitle();
  const CStringW periodText = PeriodTextForReader(table->GetProperty(exportattr::kPropPeriodText));
  if (periodText.HasText()) title = title + CStringW(u" [") + periodText + CStringW(u"]");
  DefTabStampa setup = columns.GetPageSetup();
  setup.SetFlag(DefTabStampa::kAutotext, true);
  setup.SetFlag(DefTabStampa::kPageNumbers, options.conNumeroPagina);
  setup.SetFlag(DefTabStampa::kPrintTime, false);
  setup.SetFlag(DefTabStampa::kPrintDate, options.conData);
  setup.SetFlag(DefTabStampa::kAsOnScreen, false);
  setup.SetLandscape(columns.GetPageSetup().IsLandscape());
  ReportTabella builder(table, &columns, setup, options.csIntestazione1, options.csIntestazione2,
                        static_cast<int>(table->GetFileLanguage()));
  if (options.conIntervalloRighe) builder.SetRowRange(options.nrPrimaRiga, options.nrUltimaRiga);
  builder.SetRowsMadeLaterFrom(kRowsMadeLaterFrom);
  Report::DocumentNode document(std::u16string(title.View()), nullptr);
  Report::CssStyleSheet sheet;
  if (!builder.Build(&document, &sheet)) return false;
  sheet.AddRule(u"@page")->SetPropertyByName(u"margin-left", u"20mm");
  // Straight to the converter's output on the page it would choose: its
  // Render measures ready-made documents too.
  Report::CssPageSize size(std::u16string(options.formatoPagina.View()).c_str());
  if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
    size = Report::CssPageSize(Report::CssPageSize::PaperA4, size.IsLandscape());
  }
  if (setup.IsLandscape()) size.SetOrientation(true);
  pdf.GetOutput().SetPageSize(size.GetWidth(), size.GetHeight());
  ConvProgressListener listener;
  return pdf.GetOutput().Export(&document, &sheet, &listener);
}

// The PDF's bytes with the dates in it left out ("(D:...)" strings).
std::string ReadWithoutDates(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string kept;
  kept.reserve(bytes.size());
  size_t from = 0;
  for (size_t at = bytes.find("(D:"); at != std::string::npos; at = bytes.find("(D:", from)) {
    const size_t close = bytes.find(')', at);
    if (close == std::string::npos) break;
    kept.append(bytes, from, at - from);
    from = close + 1;
  }
  kept.append(bytes, from, std::string::npos);
  return kept;
}

// The processor time of the process (every thread) in seconds.
double ProcessSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The table's PDF written into the path in a child process of its own, with
// or without the pass; the seconds it took and the processor's seconds;
// false on a failure.
bool WriteTablePdf(const std::string& book, int which, bool check, const std::string& target, double& seconds,
                   double& cpuSeconds) {
  std::array<double, 2> figures{};
  const bool done = BenchMemory::InChild(figures, [&](std::array<double, 2>& result) {
    bool alreadyOpen = false;
    QulCartella* file = GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen, false,
                                                      false, false, false);
    auto* kind = file != nullptr ? dynamic_cast<ContDoppia*>(file->GetAction()) : nullptr;
    if (kind == nullptr) return false;
    BDTabDati* table = which == 0 ? kind->GetTransactions() : kind->GetAccounts();
    ConvertTo_Parametri options(ExportFormat::kPdf);
    int tables = 1;
    if (which == 2) {
      // Short tables one after the other, as the account cards are.
      options.conIntervalloRighe = true;
      options.nrPrimaRiga = 0;
      options.nrUltimaRiga = kShortTableRows - 1;
      tables = kShortTables;
    }
    TipoFile out(CStringW::FromStdUtf8(target));
    if (!out.Open(TipoFile::kModeWrite, false)) return false;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessSeconds();
    ConvToPdf pdf(options);
    pdf.SetRowsMadeLaterFrom(kRowsMadeLaterFrom);
    bool written = pdf.BeginStream(out, file);
    for (int n = 0; n < tables && written; ++n) {
      if (check) written = pdf.ConvertTable(pdf.StreamText(), table, 0);
      else written = RenderWithoutCheck(pdf, options, table);
    }
    written = written && pdf.EndStream();
    result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result[1] = ProcessSeconds() - cpuStart;
    return out.Close() && written;
  });
  if (!done) return false;
  seconds = figures[0];
  cpuSeconds = figures[1];
  return true;
}

void BM_TablePdfFit(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const int transactions = static_cast<int>(state.range(1));
  const int rounds = static_cast<int>(state.range(2));
  const std::string& book = SavedBook(transactions);
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string stem = Folder() + "/table-" + std::to_string(which) + "-" + std::to_string(transactions);
  const std::string checked = stem + "-check.pdf";
  const std::string plain = stem + "-plain.pdf";
  for (auto _ : state) {
    // The two runs take turns, each kept at its fastest: a noisy machine
    // slows one round, not one of the two.
    double withCheck = 0;
    double without = 0;
    double withCheckCpu = 0;
    double withoutCpu = 0;
    for (int round = 0; round < rounds; ++round) {
      double a = 0;
      double aCpu = 0;
      double b = 0;
      double bCpu = 0;
      if (!WriteTablePdf(book, which, true, checked, a, aCpu) || !WriteTablePdf(book, which, false, plain, b, bCpu)) {
        state.SkipWithError("the PDF failed");
        return;
      }
      withCheck = round == 0 ? a : std::min(withCheck, a);
      without = round == 0 ? b : std::min(without, b);
      withCheckCpu = round == 0 ? aCpu : std::min(withCheckCpu, aCpu);
      withoutCpu = round == 0 ? bCpu : std::min(withoutCpu, bCpu);
    }
    state.SetIterationTime(withCheck);
    state.counters["with_s"] = withCheck;
    state.counters["without_s"] = without;
    state.counters["pass_share"] = (withCheck - without) / without;
    state.counters["with_cpu_s"] = withCheckCpu;
    state.counters["without_cpu_s"] = withoutCpu;
    state.counters["pass_share_cpu"] = (withCheckCpu - withoutCpu) / withoutCpu;
    state.counters["same_pdf"] = ReadWithoutDates(checked) == ReadWithoutDates(plain) ? 1 : 0;
    state.counters["output_MB"] = FileMegabytes(checked);
  }
  std::remove(checked.c_str());
  std::remove(plain.c_str());
}

}  // namespace

// TablePdfFit/<table>/<transactions>/<rounds>
BENCHMARK(BM_TablePdfFit)
    ->ArgsProduct({{0, 1, 2}, {100000, 1000000}, {5}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
