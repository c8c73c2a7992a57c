// Whole-file export of a double-entry book of 1,000,000 transactions (1,000
// accounts and 251 groups) to HTML and to text, as File > Export runs it
// (without the recheck and the file information table): each table exported
// alone (ArchiviaTable/<format>/<table id>), the whole file
// (ArchiviaFile/<format>), and the same tables converted straight into the
// target file without the temporary file and its rename
// (DirectFile/<format>): ArchiviaFile / DirectFile is the cost of the safe
// write, target below 1.05. Read the times as ratios to BM_Reference of the
// same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchReference.h"
#include "DoubleEntryBench.h"
#include "document/ExportFormat.h"
#include "foundation/TipoFile.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvertTabellaToHtml.h"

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

}  // namespace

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
