// The grid's row export and import: 1,000,000 rows of 10 columns written to
// a text file as Export rows to txt writes them (TAB, header line, UTF-8,
// through a temporary file), the same file imported into an empty table as
// Import rows does (read, mapped, checked, inserted as one undo step), and
// the undo of that import. Targets on the development machine: export under
// 1 s, import under 3 s, undo under 0.5 s. Counters: peak_MB and base_MB
// (the resident memory at the peak and before). Read the times as ratios to
// BM_Reference and BM_PlainFileCopy (the same bytes read and written) of
// the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/RowTransfer.h"
#include "importexport/DefStrutDatiExport.h"

namespace {

constexpr int kRowExportRows = 1000000;
constexpr int kRowExportFirstColumn = 1001;

struct RowExportColumn {
  const char* name;
  int type;
};

constexpr RowExportColumn kRowExportColumns[] = {
    {"Date", TipoDato::kDate},       {"Doc", TipoDato::kText},    {"Description", TipoDato::kText},
    {"Account", TipoDato::kText},    {"Contra", TipoDato::kText}, {"Amount", TipoDato::kAmount},
    {"Quantity", TipoDato::kNumber}, {"Time", TipoDato::kTime},   {"Done", TipoDato::kCheckBox},
    {"Notes", TipoDato::kText},
};

BDTabDati* MakeRowExportTable(QulCartella& file, int id, int rows) {
  auto table = std::make_unique<BDTabDati>(&file, id);
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  int column = kRowExportFirstColumn;
  for (const RowExportColumn& spec : kRowExportColumns) {
    TipoDato type(spec.type);
    if (spec.type == TipoDato::kAmount) type.SetDecimals(2);
    view.AddColumn(Colonna(CStringW::FromAscii(spec.name), column++, type, 100));
  }
  table->GetViews().SetView(view);
  table->SetXmlName(CStringW(u"Transactions"));
  BenchRows::Lcg random;
  RigaList& list = table->GetRows();
  list.Reserve(rows);
  for (int i = 0; i < rows; ++i) {
    Riga row;
    const uint32_t n = random.Next();
    row.SetField(1001, BenchRows::Format("2026%02u%02u", n % 12 + 1, n % 28 + 1));
    row.SetField(1002, BenchRows::Format("D%u", i));
    row.SetField(1003, BenchRows::Format("Invoice %u, \"paid\" <%u>", n % 10000, i % 97));
    row.SetField(1004, BenchRows::Format("%u", 1000 + n % 900));
    row.SetField(1005, BenchRows::Format("%u", 3000 + n % 500));
    row.SetField(1006, BenchRows::Format("-%u.%02u", n % 100000, n % 100));
    row.SetField(1007, BenchRows::Format("%u", n % 50));
    row.SetField(1008, BenchRows::Format("%02u%02u%02u000", n % 24, n % 60, (n >> 8) % 60));
    if (n % 3 == 0) row.SetField(1009, CStringW(u"1"));
    if (n % 5 == 0) row.SetField(1010, CStringW(u"Z\u00fcrich office \u20ac"));
    list.AppendRow(row, true);
  }
  BDTabDati* added = table.get();
  file.AddUnit(std::move(table));
  return added;
}

std::string RowExportPath() { return std::filesystem::temp_directory_path() / "quillo_bench_row_export.txt"; }

DefStrutDatiExport RowExportSettings() {
  DefStrutDatiExport settings;
  settings.csNomeFile = CStringW::FromStdUtf8(RowExportPath());
  return settings;
}

// Makes the text file once (for the import and the reference).
void EnsureRowExportFile() {
  static bool made = false;
  if (made) return;
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = MakeRowExportTable(file, 103, kRowExportRows);
  made = WriteRowsAsText(*table, 0, RowExportSettings(), RowTransferSelection(), CStringW::FromStdUtf8(RowExportPath()));
}

void BM_ExportRowsToText1M(benchmark::State& state) {
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = MakeRowExportTable(file, 103, kRowExportRows);
  const DefStrutDatiExport settings = RowExportSettings();
  double base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    base = BenchMemory::ResetPeakMemory();
    state.ResumeTiming();
    if (!WriteRowsAsText(*table, 0, settings, RowTransferSelection(), settings.csNomeFile)) {
      state.SkipWithError("the text could not be written");
    }
  }
  BenchMemory::Report(state, base);
  state.counters["output_MB"] = static_cast<double>(std::filesystem::file_size(RowExportPath())) / (1024.0 * 1024.0);
}

// The import and, timed apart, the undo of it.
void RunRowImport(benchmark::State& state, bool timeUndo) {
  EnsureRowExportFile();
  const DefStrutDatiExport settings = RowExportSettings();
  double base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QulCartella file{DatiNuovaCartella()};
    BDTabDati* table = MakeRowExportTable(file, 104, 0);
    base = BenchMemory::ResetPeakMemory();
    if (!timeUndo) state.ResumeTiming();
    int error = 0;
    if (!ImportRowsFromText(file, *table, settings, error) || table->GetRowCount() != kRowExportRows) {
      state.SkipWithError("the rows were not imported");
    }
    if (timeUndo) state.ResumeTiming();
    if (timeUndo && (!file.GetUndoHistory().Undo() || table->GetRowCount() != 0)) {
      state.SkipWithError("the import was not undone");
    }
    state.PauseTiming();
    BenchMemory::Report(state, base);
    state.ResumeTiming();
  }
}

void BM_ImportRowsFromText1M(benchmark::State& state) { RunRowImport(state, false); }
void BM_UndoImportRows1M(benchmark::State& state) { RunRowImport(state, true); }

// The reference of the same bytes: the text file read whole and written
// to another file.
void BM_PlainFileCopy(benchmark::State& state) {
  EnsureRowExportFile();
  const std::string copy = RowExportPath() + ".copy";
  for (auto _ : state) {
    std::ifstream in(RowExportPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(copy, std::ios::binary) << bytes;
    benchmark::DoNotOptimize(bytes.data());
  }
  std::remove(copy.c_str());
}

}  // namespace

BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportRowsToText1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImportRowsFromText1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UndoImportRows1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
