// The grid on a full-HD window: one offscreen paint of the whole 1920 × 1080
// window (tabs, headers, row numbers, cells, cursor) of a table of 1,000,000
// transactions scrolled to the top, the middle and the end, and 1,000 page
// downs from the top, each with the paint it causes. The target is 8 ms a
// paint.
//
// Run from a Release build with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRows.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "shell/AppGlobals.h"
#include "shell/ui/UiResources.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Transactions-like columns: date, document, description, two accounts,
// amount, VAT code, a note; widths in tenths of a millimetre.
std::unique_ptr<BDTabDati> MakeTable() {
  auto table = std::make_unique<BDTabDati>(nullptr, 103);
  ColonnaList view;
  view.SetViewId(1);
  struct Spec {
    const char* name;
    int id;
    int type;
    int width;
  } specs[] = {{"Date", 1010, TipoDato::kDate, 220},        {"Doc", 1011, TipoDato::kText, 150},
               {"Description", 1012, TipoDato::kText, 900}, {"Debit", 1350, TipoDato::kText, 200},
               {"Credit", 1351, TipoDato::kText, 200},      {"Amount", 1352, TipoDato::kAmount, 300},
               {"VAT code", 1040, TipoDato::kText, 150},    {"Notes", 1026, TipoDato::kText, 900},
               {"Balance", 1025, TipoDato::kAmount, 300}};
  for (const Spec& spec : specs) {
    TipoDato type(spec.type);
    type.SetDecimals(spec.type == TipoDato::kAmount ? 2 : 0);
    Colonna column(CStringW::FromStdUtf8(spec.name), spec.id, type, spec.width);
    column.SetHeader1(CStringW::FromStdUtf8(spec.name));
    view.AddColumn(column);
  }
  table->GetViews().SetView(view);
  table->GetViews().SelectView(1);
  BenchRows::Lcg random;
  RigaList& rows = table->GetRows();
  for (int r = 0; r < kRows; ++r) {
    Riga row;
    row.SetField(1010, BenchRows::Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(1011, BenchRows::Format("%d", 1000 + r));
    row.SetField(1012, BenchRows::Format("Transaction %d of the books", r));
    row.SetField(1350, BenchRows::Format("A%04u", random.Next() % 1000));
    row.SetField(1351, BenchRows::Format("A%04u", random.Next() % 1000));
    row.SetField(1352, BenchRows::Format("%s%u.%02u", r % 7 == 0 ? "-" : "", random.Next() % 100000,
                                         random.Next() % 100));
    row.SetField(1025, BenchRows::Format("%u.%02u", random.Next() % 1000000, random.Next() % 100));
    rows.AppendRow(row, true);
  }
  return table;
}

// The application, its drawing resources and one grid over the table, laid
// out on a full-HD window without a system window.
struct Fixture {
  Fixture() {
    InstallDrawingResourceMakers();
    CreateAppGlobals();
    table = MakeTable();
    grid = std::make_unique<BDTView>(table.get(), nullptr);
    grid->SetView(0);
    grid->SetBandHeights(20, 22);
    grid->ComputeAreas({0, 0, kWidth, kHeight}, OWL::GetSystemMetrics(SM_CXVSCROLL),
                       OWL::GetSystemMetrics(SM_CYHSCROLL));
    grid->UpdateRowNumberWidth();
    grid->UpdateHorizontalScrollRange();
    grid->UpdateVerticalScrollRange();
    grid->GetCursor().ShowFrame();
  }
  ~Fixture() {
    grid.reset();
    table.reset();
    DestroyAppGlobals();
  }
  void Paint() {
    OWL::TRect all{0, 0, kWidth, kHeight};
    dc.FillSolidRect(all, OWL::TColor::White);
    grid->Paint(dc, true, all);
  }

  OWL::TApplication app{CStringW(u"bench")};
  std::unique_ptr<BDTabDati> table;
  std::unique_ptr<BDTView> grid;
  OWL::TBitmap surface{kWidth, kHeight};
  OWL::TMemoryDC dc{surface};
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_PaintFullGrid(benchmark::State& state) {
  Fixture& f = Shared();
  // The end: the last row at the bottom of the window.
  const int first = state.range(0) == 2 ? f.grid->FindFirstRowFor(kRows - 1, true)
                                        : static_cast<int>(state.range(0) * (kRows - 1) / 2);
  f.grid->SetFirstVisibleRow(first);
  f.grid->PlaceCursor(f.grid->GetFirstRow(), 0);
  for (auto _ : state) f.Paint();
  state.counters["rows_shown"] = f.grid->GetLastVisibleRow(false) - f.grid->GetFirstRow() + 1;
}
// 0: the top, 1: the middle, 2: the end.
BENCHMARK(BM_PaintFullGrid)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ThousandPageDowns(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.grid->SetFirstVisibleRow(0);
    for (int i = 0; i < 1000; ++i) {
      f.grid->PageDown();
      f.Paint();
    }
  }
  state.counters["per_page"] =
      benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["last_first_row"] = f.grid->GetFirstRow();
}
BENCHMARK(BM_ThousandPageDowns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
