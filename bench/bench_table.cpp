// BDTabDati on large tables: checked cell writes (a table of 10 rows against
// one of 1,000,000), key lookups in 1,000,000 rows, and a sort of 1,000,000
// rows by a date and an amount column. Each figure is read as its ratio to
// the plain reference measured in the same run (BenchReference.h).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "document/QulDataUnit.h"

#include "BenchReference.h"
#include "BenchRows.h"

namespace {

constexpr int kAccount = 1001;
constexpr int kDate = 1010;
constexpr int kAmount = 1011;
constexpr int kMillion = 1000000;

using BenchRows::Format;
using BenchRows::Lcg;

// A kind that answers every hook with the base's defaults, so each write
// pays for the calls a real kind gets.
class BenchKind : public QulAction {
 public:
  explicit BenchKind(QulCartella* file) : QulAction(file, TipoCartella(130, 100, 100)) {}
};

// The open file the tables belong to, with its kind.
QulCartella* BenchFile() {
  static QulCartella* file = [] {
    static QulCartella document{DatiNuovaCartella()};
    document.SetAction(std::make_unique<BenchKind>(&document));
    return &document;
  }();
  return file;
}

// Transactions-like rows: 20,000 distinct account codes, dates of one year,
// amounts with two decimals and both signs.
std::unique_ptr<BDTabDati> MakeTable(int rows) {
  auto table = std::make_unique<BDTabDati>(BenchFile(), 103);
  ColonnaList view;
  view.SetViewId(1);
  view.AddColumn(Colonna(CStringW(u"Account"), kAccount, TipoDato(TipoDato::kText), 100));
  view.AddColumn(Colonna(CStringW(u"Date"), kDate, TipoDato(TipoDato::kDate), 100));
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  view.AddColumn(Colonna(CStringW(u"Amount"), kAmount, amount, 100));
  table->GetViews().SetView(view);
  table->SetKeyColumn(kAccount);
  Lcg random;
  RigaList& list = table->GetRows();
  for (int i = 0; i < rows; ++i) {
    Riga row;
    row.SetField(kAccount, Format("A%07d", i));
    row.SetField(kDate, Format("2024%02u%02u", random.Next() % 12 + 1, random.Next() % 28 + 1));
    const uint32_t cents = random.Next() % 10000000;
    row.SetField(kAmount, Format("%s%u.%02u", random.Next() % 4 == 0 ? "-" : "", cents / 100, cents % 100));
    list.AppendRow(row, true);
  }
  return table;
}

BDTabDati& TableOf(int rows) {
  static std::unique_ptr<BDTabDati> small;
  static std::unique_ptr<BDTabDati> large;
  std::unique_ptr<BDTabDati>& slot = rows == kMillion ? large : small;
  if (!slot || slot->GetRowCount() != rows) slot = MakeTable(rows);
  return *slot;
}

// One checked write of an amount typed as text (validated, formatted with
// two decimals, the kind asked before and after, notice sent).
void BM_SetCellValue(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BDTabDati& table = TableOf(rows);
  CStringW inputs[16];
  for (int i = 0; i < 16; ++i) inputs[i] = Format("%d.5", i * 37 + 1);
  int32_t row = 0;
  uint32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.SetCellValue(row, kAmount, inputs[n++ & 15]));
    if (++row == rows) row = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetCellValue)->Arg(10)->Arg(kMillion)->Iterations(kMillion)->Unit(benchmark::kNanosecond);

// A write to the key column: the index only becomes stale, nothing is rebuilt.
void BM_SetKeyCell(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BDTabDati& table = TableOf(rows);
  int32_t row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.SetCellValue(row, kAccount, CStringW(u"B0000001")));
    if (++row == rows) row = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetKeyCell)->Arg(10)->Arg(kMillion)->Iterations(100000)->Unit(benchmark::kNanosecond);

// Key lookups once the index is built (the first lookup after a change
// rebuilds it: measured separately below).
void BM_FindRowByKey(benchmark::State& state) {
  auto table = MakeTable(kMillion);
  int32_t row = -1;
  table->FindRowByKey(kAccount, CStringW(u"A0000000"), row);
  CStringW keys[64];
  Lcg random;
  for (CStringW& key : keys) key = Format("A%07u", random.Next() % kMillion);
  uint32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->FindRowByKey(kAccount, keys[n++ & 63], row));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRowByKey)->Unit(benchmark::kNanosecond);

void BM_RebuildKeyIndex(benchmark::State& state) {
  auto table = MakeTable(kMillion);
  for (auto _ : state) benchmark::DoNotOptimize(table->RebuildKeyIndexes(true));
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_RebuildKeyIndex)->Iterations(3)->Unit(benchmark::kMillisecond);

// Sort by date, then amount descending; both compare by value.
void BM_SortByDateAndAmount(benchmark::State& state) {
  auto source = MakeTable(kMillion);
  StruCampiChiaviSort sort;
  sort.SetKey(0, kDate, true, true);
  sort.SetKey(1, kAmount, false, true);
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<BDTabDati>(*source);
    state.ResumeTiming();
    table->SortRows(sort);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SortByDateAndAmount)->Iterations(3)->Unit(benchmark::kMillisecond);

// The row names an export gives (AssignRowIdentifiers) to a table whose keys
// repeat, as a journal's document numbers or dates do: each of ten keys on a
// tenth of the rows, so every name after a key's first takes a number.
// Rows/<n>: the time a row should stay the same from 10^4 to 10^5 rows.
void BM_AssignRowIdentifiersOfRepeatedKeys(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto table = MakeTable(rows);
  RigaList& list = table->GetRows();
  for (int i = 0; i < rows; ++i) list.GetAt(i)->SetField(kAccount, Format("A%d", i % 10));
  for (auto _ : state) table->AssignRowIdentifiers(CStringW(u"Rows"));
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AssignRowIdentifiersOfRepeatedKeys)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
