// Export to files: 1,000,000 rows of 10 columns to the program's own XML, to
// XHTML and to text (kind 1), 65,525 rows (a full worksheet) to the Excel 2003
// XML workbook and 100,000 rows to PDF; the text of 1,000,000 rows read back
// into rows as the row import reads it. Targets on the development machine:
// HTML and text under 1 s each, the read-back under 1.5 s. Counters:
// output MB, MB/s, and the memory the export added at its peak (peak_MB less
// base_MB) against the output size (mem_per_output, target below 1.5). Read
// the times as ratios to BM_Reference of the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "importexport/ImportText.h"
#include "foundation/ListaContCampo.h"

namespace {

struct ColumnSpec {
  const char* name;
  int type;
};

constexpr ColumnSpec kColumns[] = {
    {"Date", TipoDato::kDate},     {"Doc", TipoDato::kText},       {"Description", TipoDato::kText},
    {"Account", TipoDato::kText},  {"Contra", TipoDato::kText},    {"Amount", TipoDato::kAmount},
    {"Quantity", TipoDato::kNumber}, {"Time", TipoDato::kTime},    {"Done", TipoDato::kCheckBox},
    {"Notes", TipoDato::kText},
};
constexpr int kFirstColumnId = 1001;

// A table of the file with the ten columns and the rows.
BDTabDati* MakeTable(QulCartella& file, int rows) {
  auto table = std::make_unique<BDTabDati>(&file, 103);
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  int id = kFirstColumnId;
  for (const ColumnSpec& spec : kColumns) {
    TipoDato type(spec.type);
    if (spec.type == TipoDato::kAmount) type.SetDecimals(2);
    view.AddColumn(Colonna(CStringW::FromAscii(spec.name), id++, type, 100));
  }
  table->GetViews().SetView(view);
  table->SetXmlName(CStringW(u"Transactions"));
  BenchRows::Lcg random;
  RigaList& list = table->GetRows();
  for (int i = 0; i < rows; ++i) {
    Riga row;
    const uint32_t n = random.Next();
    row.SetField(1001, BenchRows::Format("2026%02u%02u", n % 12 + 1, n % 28 + 1));
    row.SetField(1002, BenchRows::Format("D%u", i));
    row.SetField(1003, BenchRows::Format("Invoice %u & payment <%u>", n % 10000, i % 97));
    row.SetField(1004, BenchRows::Format("%u", 1000 + n % 900));
    row.SetField(1005, BenchRows::Format("%u", 3000 + n % 500));
    row.SetField(1006, BenchRows::Format("%u.%02u", n % 100000, n % 100));
    row.SetField(1007, BenchRows::Format("%u", n % 50));
    row.SetField(1008, BenchRows::Format("%02u%02u%02u000", n % 24, n % 60, (n >> 8) % 60));
    if (n % 3 == 0) row.SetField(1009, CStringW(u"1"));
    if (n % 5 == 0) row.SetField(1010, CStringW(u"Zürich office €"));
    list.AppendRow(row, true);
  }
  QulCartella* owner = &file;
  BDTabDati* added = table.get();
  owner->AddUnit(std::move(table));
  return added;
}

// Converts the table and writes the document to a file; the bytes written.
size_t ExportToFile(ConvertTabellaTo& converter, QulCartella& file, BDTabDati* table, const std::string& path) {
  TipoFile out(CStringW::FromStdUtf8(path));
  if (!out.Open(TipoFile::kModeWriteUpdate, false) || !converter.ConvertTablesToFile(out, &file, {{table, 0}}) ||
      !out.Close()) {
    return 0;
  }
  return static_cast<size_t>(std::filesystem::file_size(path));
}

void RunExport(benchmark::State& state, int format, int rows) {
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = MakeTable(file, rows);
  const std::string path = std::filesystem::temp_directory_path() / "quillo_bench_export.xml";
  size_t bytes = 0;
  double base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    base = BenchMemory::ResetPeakMemory();
    state.ResumeTiming();
    ConvertTo_Parametri options(format);
    std::unique_ptr<ConvertTabellaTo> converter;
    switch (format) {
      case ExportFormat::kExcel: converter = std::make_unique<ConvToExcel>(options); break;
      case ExportFormat::kHtml: converter = std::make_unique<ConvertTabellaToHtml>(options); break;
      case ExportFormat::kText: converter = std::make_unique<ConvToTxt>(options, 1); break;
      case ExportFormat::kPdf: converter = std::make_unique<ConvToPdf>(options); break;
      default: converter = std::make_unique<ConvToXml>(options); break;
    }
    bytes = ExportToFile(*converter, file, table, path);
    if (bytes == 0) state.SkipWithError("the export could not be written");
  }
  BenchMemory::Report(state, base);
  const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["output_MB"] = megabytes;
  state.counters["MB_per_s"] = benchmark::Counter(megabytes * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.counters["mem_per_output"] = (BenchMemory::PeakMegabytes() - base) / megabytes;
  std::remove(path.c_str());
}

void BM_ExportXml1M(benchmark::State& state) { RunExport(state, ExportFormat::kXml, 1000000); }
void BM_ExportHtml1M(benchmark::State& state) { RunExport(state, ExportFormat::kHtml, 1000000); }
void BM_ExportText1M(benchmark::State& state) { RunExport(state, ExportFormat::kText, 1000000); }
void BM_ExportPdf100k(benchmark::State& state) { RunExport(state, ExportFormat::kPdf, 100000); }

// The text of BM_ExportText1M read back into rows as the row import reads
// it: header line mapped to the columns, rows written from the text.
// Counters: input MB, MB/s.
void BM_ReadText1M(benchmark::State& state) {
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = MakeTable(file, 1000000);
  CStringW text;
  {
    ConvToTxt converter(ConvertTo_Parametri(ExportFormat::kText), 1);
    ExportText out;
    converter.ConvertTable(out, table, 0);
    text = out.ToCStringW();
  }
  double base = 0;
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    base = BenchMemory::ResetPeakMemory();
    state.ResumeTiming();
    RigaList rows;
    ReadTextRows(table, text, u'\t', rows);
    count = rows.GetCount();
  }
  if (count != 1000000) state.SkipWithError("rows lost");
  BenchMemory::Report(state, base);
  const double megabytes = static_cast<double>(text.GetLength()) * 2 / (1024.0 * 1024.0);
  state.counters["input_MB"] = megabytes;
  state.counters["MB_per_s"] = benchmark::Counter(megabytes * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// The conversion alone, into the text in memory.
void BM_ConvertXml1M(benchmark::State& state) {
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = MakeTable(file, 1000000);
  size_t bytes = 0;
  for (auto _ : state) {
    ConvToXml converter{ConvertTo_Parametri(ExportFormat::kXml)};
    ExportText part;
    converter.ConvertTable(part, table, 0);
    bytes = part.Size();
  }
  state.counters["output_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The floor of writing to a file on this machine: the same number of bytes
// (287.5 MB, the own XML of BM_ExportXml1M) written from memory in 4 MB
// pieces.
void BM_WriteFileOnly(benchmark::State& state) {
  const size_t total = static_cast<size_t>(287.5 * 1024 * 1024);
  const std::string piece(4 * 1024 * 1024, 'x');
  const std::string path = std::filesystem::temp_directory_path() / "quillo_bench_write.xml";
  for (auto _ : state) {
    TipoFile out(CStringW::FromStdUtf8(path));
    if (!out.Open(TipoFile::kModeWriteUpdate, false)) state.SkipWithError("no file");
    for (size_t written = 0; written < total; written += piece.size()) {
      out.Write(piece.data(), 1, std::min(piece.size(), total - written));
    }
    out.Close();
  }
  std::remove(path.c_str());
}
void BM_ExportExcelFullSheet(benchmark::State& state) {
  RunExport(state, ExportFormat::kExcel, ConvToExcel::kMaxDataRows);
}

}  // namespace

BENCHMARK(BM_WriteFileOnly)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertXml1M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXml1M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportExcelFullSheet)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportHtml1M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportText1M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadText1M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPdf100k)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
