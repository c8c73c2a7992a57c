// The table-structure commands on 1,000,000 rows: a sort on three keys and
// its undo, an extraction by one condition into the Selections table, and
// deleting a user field that holds values and its undo. Each figure is read
// as its ratio to the plain reference measured in the same run
// (BenchReference.h); the sort's counter step_ratio is the memory its undo
// step keeps over the memory of the rows it copies (allocator bytes in use).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "grid/TableStructure.h"

#include "BenchKind.h"
#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"

namespace {

constexpr int kTableId = 103;
constexpr int kAccount = 1001;
constexpr int kDate = 1010;
constexpr int kAmount = 1011;
constexpr int kNote = 4096;
constexpr int kMillion = 1000000;

using BenchRows::Format;
using BenchRows::Lcg;

size_t AllocatedBytes() { return mallinfo2().uordblks; }

// A file with one transactions-like table of `rows` rows: 2,000 account
// codes, dates of one year, amounts of both signs and a user field "Note"
// in every tenth row; undo on.
struct BenchBook {
  QulCartella file{DatiNuovaCartella()};
  BDTabDati* table = nullptr;
  size_t rowBytes = 0;

  explicit BenchBook(int rows) {
    file.SetAction(std::make_unique<BenchKinds::PlainKind>(&file, TipoCartella(130, 100, 100)));
    file.GetUndoHistory().SetLimit(5);
    auto made = std::make_unique<BDTabDati>(&file, kTableId);
    ColonnaList view;
    view.SetViewId(1);
    view.AddColumn(Colonna(CStringW(u"Account"), kAccount, TipoDato(TipoDato::kText), 100));
    view.AddColumn(Colonna(CStringW(u"Date"), kDate, TipoDato(TipoDato::kDate), 100));
    TipoDato amount(TipoDato::kAmount);
    amount.SetDecimals(2);
    view.AddColumn(Colonna(CStringW(u"Amount"), kAmount, amount, 100));
    view.AddColumn(Colonna(CStringW(u"Note"), kNote, TipoDato(TipoDato::kText), 400));
    made->GetViews().SetView(view);
    const size_t before = AllocatedBytes();
    Lcg random;
    RigaList& list = made->GetRows();
    for (int i = 0; i < rows; ++i) {
      Riga row;
      row.SetField(kAccount, Format("A%04u", random.Next() % 2000));
      row.SetField(kDate, Format("2024%02u%02u", random.Next() % 12 + 1, random.Next() % 28 + 1));
      const uint32_t cents = random.Next() % 10000000;
      row.SetField(kAmount, Format("%s%u.%02u", random.Next() % 4 == 0 ? "-" : "", cents / 100, cents % 100));
      if (i % 10 == 0) row.SetField(kNote, Format("note %d", i));
      list.AppendRow(row, true);
    }
    rowBytes = AllocatedBytes() - before;
    table = made.get();
    file.AddUnit(std::move(made));
  }
};

StruCampiChiaviSort ThreeKeys() {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kAccount, true, true);
  criteria.SetKey(1, kDate, false, true);
  criteria.SetKey(2, kAmount, true, true);
  return criteria;
}

// Sort with its undo step (a copy of every row); step_ratio is that step's
// memory over the rows'.
void BM_SortThreeKeys(benchmark::State& state) {
  const double base = BenchMemory::ResetPeakMemory();
  BenchBook book(kMillion);
  double ratio = 0;
  for (auto _ : state) {
    const size_t before = AllocatedBytes();
    tablestructure::SortTableRows(*book.table, ThreeKeys());
    state.PauseTiming();
    ratio = static_cast<double>(AllocatedBytes() - before) / static_cast<double>(book.rowBytes);
    book.file.GetUndoHistory().Undo();
    book.file.GetUndoHistory().Clear();
    state.ResumeTiming();
  }
  state.counters["step_ratio"] = ratio;
  BenchMemory::Report(state, base);
}
BENCHMARK(BM_SortThreeKeys)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time of undoing the change alone: the change is made (untimed), then
// undone, and the history emptied.
template <class Change>
void MeasureUndo(benchmark::State& state, Change change) {
  const double base = BenchMemory::ResetPeakMemory();
  BenchBook book(kMillion);
  for (auto _ : state) {
    state.PauseTiming();
    change(book);
    state.ResumeTiming();
    book.file.GetUndoHistory().Undo();
    state.PauseTiming();
    book.file.GetUndoHistory().Clear();
    state.ResumeTiming();
  }
  BenchMemory::Report(state, base);
}

void BM_SortUndo(benchmark::State& state) {
  MeasureUndo(state, [](BenchBook& book) { tablestructure::SortTableRows(*book.table, ThreeKeys()); });
}
BENCHMARK(BM_SortUndo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Amounts above 50,000.00: about half the rows go to the Selections table.
void BM_ExtractOneCondition(benchmark::State& state) {
  const double base = BenchMemory::ResetPeakMemory();
  BenchBook book(kMillion);
  StruFiltroRighe filter = tablestructure::DefaultExtractFilter(kAmount, CStringW(u"50000.00"));
  filter.op = FilterGreater;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tablestructure::ExtractRows(*book.table, filter));
  }
  BenchMemory::Report(state, base);
}
BENCHMARK(BM_ExtractOneCondition)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

ColonnaList WithoutNote(BDTabDati& table) {
  ColonnaList view;
  table.GetViews().GetView(1, view);
  tablestructure::MarkFieldDeleted(view, view.FindColumnIndex(kNote));
  return view;
}

// Deleting the user field: its values leave every row; the step keeps a
// copy of the rows as they were (the same copy as the sort's step).
void BM_DeleteUserField(benchmark::State& state) {
  const double base = BenchMemory::ResetPeakMemory();
  BenchBook book(kMillion);
  for (auto _ : state) {
    state.PauseTiming();
    const ColonnaList edited = WithoutNote(*book.table);
    state.ResumeTiming();
    tablestructure::ApplyEditedView(*book.table, edited);
    state.PauseTiming();
    book.file.GetUndoHistory().Undo();
    book.file.GetUndoHistory().Clear();
    state.ResumeTiming();
  }
  BenchMemory::Report(state, base);
}
BENCHMARK(BM_DeleteUserField)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteUserFieldUndo(benchmark::State& state) {
  MeasureUndo(state, [](BenchBook& book) { tablestructure::ApplyEditedView(*book.table, WithoutNote(*book.table)); });
}
BENCHMARK(BM_DeleteUserFieldUndo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
