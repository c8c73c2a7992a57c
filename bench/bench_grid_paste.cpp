// Pasting a clipboard text of 100,000 rows of 10 columns into the grid, and
// undoing it: into an empty table (the rows are appended) and over a table
// of 100,000 other rows (each row is kept for the undo step first).
// Every cell goes through its column's checks, as a user's paste does.
//
// The reference of the same run, BM_PlainCopyOfCells, cuts the same text
// into 1,000,000 cell strings with the standard library only; paste and undo
// are read as ratios to it (and to BM_Reference, the common one).
//
// Run from a Release build with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchKind.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Clipboard.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/BDTView.h"
#include "platform/owl/TApplication.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr int kTableId = 103;

// Transactions-like columns: a date, a document number, a description, two
// accounts, an amount, a VAT code, a number, a note and a second amount.
const int kTypes[kColumns] = {TipoDato::kDate, TipoDato::kText, TipoDato::kText,   TipoDato::kText,
                              TipoDato::kText, TipoDato::kAmount, TipoDato::kText, TipoDato::kNumber,
                              TipoDato::kText, TipoDato::kAmount};

// The clipboard text: TABs between cells, a line feed after each row; the
// descriptions are the word and the row's number.
CStringW MakeText(const char* word, uint64_t seed) {
  BenchRows::Lcg random;
  random.state ^= seed;
  std::string text;
  text.reserve(static_cast<size_t>(kRows) * 80);
  char cell[64];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      switch (c) {
        case 0: std::snprintf(cell, sizeof cell, "2025-%02d-%02d", 1 + r % 12, 1 + r % 28); break;
        case 1: std::snprintf(cell, sizeof cell, "%d", 1000 + r); break;
        case 2: std::snprintf(cell, sizeof cell, "%s %d", word, r); break;
        case 3:
        case 4: std::snprintf(cell, sizeof cell, "A%04u", random.Next() % 1000); break;
        case 5: std::snprintf(cell, sizeof cell, "%s%u.%02u", r % 7 == 0 ? "-" : "", random.Next() % 100000,
                              random.Next() % 100); break;
        case 6: std::snprintf(cell, sizeof cell, "V%u", random.Next() % 20); break;
        case 7: std::snprintf(cell, sizeof cell, "%u", random.Next() % 1000); break;
        case 8: std::snprintf(cell, sizeof cell, "note %u", random.Next() % 100000); break;
        default: std::snprintf(cell, sizeof cell, "%u.%02u", random.Next() % 1000000, random.Next() % 100); break;
      }
      text += cell;
      text += c + 1 < kColumns ? '\t' : '\n';
    }
  }
  return CStringW::FromStdUtf8(text);
}

// The application, a file with one table of ten columns and a grid over it
// without a window; the text on the in-memory clipboard.
struct Fixture {
  Fixture() {
    CreateAppGlobals();
    InstallGridView();  // the undo history reaches the grid's rows through it
    SetFileKindMaker(FileKindClass::kContCassa, &BenchKinds::MakePlainKind);
    GetMsgMgr()->SetBeeper([] {});
    DatiNuovaCartella params;
    params.kind = TipoCartella(130, 110, 100);
    params.language = 9;
    params.decimals = 2;
    file = CreateDocumentForType(params);
    file->InitNewFile();
    auto made = std::make_unique<BDTabDati>(file.get(), kTableId);
    made->SetName(CStringW(u"Transactions"));
    ColonnaList view;
    view.SetViewId(1);
    for (int c = 0; c < kColumns; ++c) {
      TipoDato type(kTypes[c]);
      if (kTypes[c] == TipoDato::kAmount) type.SetDecimals(2);
      view.AddColumn(Colonna(BenchRows::Format("Column%d", c + 1), 1001 + c, type, 200));
    }
    made->GetViews().SetView(view);
    made->GetViews().SelectView(1);
    made->SetSaved(true);
    table = made.get();
    file->AddUnit(std::move(made));
    file->GetUndoHistory().SetLimit(StoriaUndo::kMaxLimit);
    grid = std::make_unique<BDTView>(table, nullptr);
    grid->SetView(0);
    text = MakeText("Invoice", 0);
    before = MakeText("Order", 17);
  }
  ~Fixture() {
    grid.reset();
    file.reset();
    DestroyAppGlobals();
  }
  // An empty table, or one of the text's rows already pasted once; no undo
  // step; the text on the clipboard and the cursor on the first cell.
  void Prepare(bool filled) {
    grid->EndCopyMode();
    file->GetUndoHistory().Clear();
    table->GetRows().RemoveAll();
    table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
    grid->Refresh();
    if (filled) {
      ClipboardSetText(before);
      grid->PlaceCursor(0, 0);
      grid->Paste();
      file->GetUndoHistory().Clear();
    }
    ClipboardSetText(text);
    grid->PlaceCursor(0, 0);
    GetMsgMgr()->Clear(true);
  }

  OWL::TApplication app{CStringW(u"bench")};
  std::unique_ptr<QulCartella> file;
  BDTabDati* table = nullptr;
  std::unique_ptr<BDTView> grid;
  CStringW text;    // what is pasted
  CStringW before;  // what the filled table holds first
};

// The description of a row (column 3).
std::string Description(Fixture& f, int row) { return f.grid->GetCellText(row, 2).ToStdUtf8(); }

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The reference: the same text cut into its 1,000,000 cells, copied into
// new strings, without any of the program's code.
void BM_PlainCopyOfCells(benchmark::State& state) {
  Fixture& f = Shared();
  const std::u16string_view text = f.text.View();
  for (auto _ : state) {
    std::vector<std::u16string> cells;
    cells.reserve(static_cast<size_t>(kRows) * kColumns);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\t' || text[i] == u'\n') {
        cells.emplace_back(text.substr(start, i - start));
        start = i + 1;
      }
    }
    benchmark::DoNotOptimize(cells.data());
    if (cells.size() != static_cast<size_t>(kRows) * kColumns) state.SkipWithError("wrong cell count");
  }
}
BENCHMARK(BM_PlainCopyOfCells)->Unit(benchmark::kMillisecond)->UseRealTime();

// 0: into an empty table, 1: over 100,000 rows.
void BM_PasteRows(benchmark::State& state) {
  Fixture& f = Shared();
  const bool filled = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    f.Prepare(filled);
    state.ResumeTiming();
    if (!f.grid->Paste()) state.SkipWithError("paste refused");
  }
  if (GetMsgMgr()->GetCount() != 0) state.SkipWithError("cells refused");
  if (f.table->GetRowCount() != kRows || f.file->GetUndoHistory().GetUndoCount() != 1 ||
      Description(f, kRows - 1) != "Invoice 99999") {
    state.SkipWithError("not one step of the 100,000 rows");
  }
  state.counters["rows"] = f.table->GetRowCount();
}
BENCHMARK(BM_PasteRows)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UndoPaste(benchmark::State& state) {
  Fixture& f = Shared();
  const bool filled = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    f.Prepare(filled);
    f.grid->Paste();
    state.ResumeTiming();
    if (!f.file->GetUndoHistory().Undo()) state.SkipWithError("nothing undone");
  }
  // Undone: an empty table again, or the rows as they were.
  if (f.table->GetRowCount() != (filled ? kRows : 0) || (filled && Description(f, kRows - 1) != "Order 99999")) {
    state.SkipWithError("rows not restored");
  }
  state.counters["rows"] = f.table->GetRowCount();
}
BENCHMARK(BM_UndoPaste)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
