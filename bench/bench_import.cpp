// The import of transactions from a text with column headers into a
// double-entry book of 1,000 accounts, through the import command with its
// dialogs answering at once: 1,000,000 lines "Date;Doc;Description;
// AccountDebit;AccountCredit;Amount".
//
// BM_ImportCommand: the whole command (read, check, complete, insert with
// its undo step). Counters: peak_MB, the highest resident memory above the
// base before the command; table_MB, what the book holds after it (the
// imported rows, their undo step and the totals); peak_per_table, the two as
// a ratio; plain_read_ms, a plain read of the same bytes from the file (a
// reference beside the sort of BenchReference.h).
// BM_ImportPhases: the same steps one by one, each a counter in ms: read_ms
// (the file decoded and split into rows), check_ms (every value cleaned and
// checked as a cell), complete_ms (the kind completes the rows), insert_ms
// (the rows appended, then their row hooks taken together, derived on
// several threads ahead of the rows applied in order, and one undo step, the
// sums they post written once after the last row); also at 20,000 lines, a
// size to run under a profiler.
// BM_ImportInsertRowByRow: the insert phase with each row's hook run and its
// sums written as the row goes in, the reference of insert_ms.
// BM_ImportChartOfAccounts: a chart of 1,200 accounts the transactions do not
// name added to the Accounts of a book of 100,000 and 1,000,000 transactions
// by the insert the command "import" and Data > Import rows end in (each row
// checked as a new account, then the accounts the transactions name booked);
// BM_TypeAccountCode: one account code the transactions do not name typed
// on an empty row of Accounts.
// Counter plain_pass_ms: a plain pass that reads the debit and credit cells
// of every transaction once, the reference of a check that reads them once.
// Each run is in a process of its own, so that no earlier book's memory is
// counted or reused.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "BenchRows.h"
#include "DoubleEntryBench.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/RigaList.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "platform/sys/Installed.h"
#include "shell/StringIds.h"

namespace {

using namespace DoubleEntryBench;
using BenchMemory::InChild;
using BenchMemory::StatusMegabytes;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }


// The text of the benchmark, written once.
std::string ImportBenchText(int lines) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("quillo_bench_import_" + std::to_string(lines) + ".txt"))
          .string();
  if (std::filesystem::exists(path)) return path;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs("Date;Doc;Description;AccountDebit;AccountCredit;Amount\r\n", out);
  BenchRows::Lcg random;
  for (int r = 0; r < lines; ++r) {
    std::fprintf(out, "2025-%02d-%02d;%d;Invoice %u paid;A%04u;A%04u;%u.%02u\r\n", 1 + r % 12, 1 + r % 28,
                 r + 1, random.Next() % 100000, random.Next() % kAccounts, random.Next() % kAccounts,
                 random.Next() % 10000, random.Next() % 100);
  }
  std::fclose(out);
  return path;
}

class BenchWindowHost : public IQulActionHost {
 public:
  bool HasActiveDataWindow() override { return true; }
};

// The dialogs answer at once: the text with headers of the file, options
// as they come.
class BenchImportDialogs : public IImportDialogs {
 public:
  explicit BenchImportDialogs(const std::string& path) : m_path(path) {}
  bool ShowImportFile(ContBase&, RigaList&, ImportRequest& request) override {
    request.target = ImportTarget::kTransactions;
    request.sourceCode = static_cast<int>(ImportSourceCode::kTextWithHeaders);
    request.fileName = CStringW::FromStdUtf8(m_path);
    request.utf8 = true;
    return true;
  }
  bool ShowTransactionOptions(ContBase&, Dlg_ImportaMov_Parametri&, bool, const ListaContCampo&,
                              const ListaContCampo&) override {
    return true;
  }

 private:
  std::string m_path;
};

// The check the import gives the rows it read (ReadRowsWithHeaders): each
// value as the table's cell, the refused rows taken out.
void CheckTextRows(BDTabDati* table, const ImportTextOrigins& origins, RigaList& rows) {
  ImportRefusals refusals;
  const std::vector<char> refused = CheckImportedValues(table, origins, 0, origins.headerFields, rows, 0, refusals);
  RemoveRefusedRows(rows, 0, refused);
}

double PlainReadMs(const std::string& path) {
  const Clock::time_point start = Clock::now();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  benchmark::DoNotOptimize(bytes.data());
  return Ms(start);
}

void BM_ImportCommand(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = ImportBenchText(lines);
  std::array<double, 5> figures{};  // seconds, peak, held, rows, read
  for (auto _ : state) {
    const bool measured = InChild(figures, [&](std::array<double, 5>& out) {
      std::unique_ptr<QulCartella> file = MakeBooks(0);
      BenchWindowHost window;
      SetQulActionHost(&window);
      BenchImportDialogs dialogs(path);
      ScopedInstall<IImportDialogs> swap(&dialogs);
      out[4] = PlainReadMs(path);
      const double base = BenchMemory::ResetPeakMemory();
      const Clock::time_point start = Clock::now();
      if (!ImportData(Kind(*file))) return false;
      out[0] = Ms(start) / 1000.0;
      out[1] = StatusMegabytes("VmHWM:") - base;
      ::malloc_trim(0);
      out[2] = StatusMegabytes("VmRSS:") - base;
      out[3] = Kind(*file).GetTransactions()->GetRowCount();
      SetQulActionHost(nullptr);
      return file->GetUndoHistory().GetUndoName() == static_cast<int>(StringIds::kUndoImportTransactions);
    });
    if (!measured || figures[3] != lines) {
      state.SkipWithError("import failed");
      break;
    }
    state.SetIterationTime(figures[0]);
  }
  state.counters["peak_MB"] = figures[1];
  state.counters["table_MB"] = figures[2];
  state.counters["peak_per_table"] = figures[2] > 0 ? figures[1] / figures[2] : 0;
  state.counters["plain_read_ms"] = figures[4];
}

void BM_ImportPhases(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = ImportBenchText(lines);
  std::array<double, 5> figures{};  // read, check, complete, insert, total seconds
  for (auto _ : state) {
    const bool measured = InChild(figures, [&](std::array<double, 5>& out) {
      std::unique_ptr<QulCartella> file = MakeBooks(0);
      ContDoppia& kind = Kind(*file);
      BDTabDati* table = kind.GetTransactions();
      const Clock::time_point all = Clock::now();
      Clock::time_point start = Clock::now();
      CStringW text;
      if (!ReadImportText(CStringW::FromStdUtf8(path), false, true, text)) return false;
      RigaList rows;
      ImportTextOrigins origins;
      ReadTextRows(table, text, DetectSeparator(text), rows,
                   [](ContCampo& header) { RenameImportHeaderAliases(header, true); }, true, &origins);
      text.Empty();
      out[0] = Ms(start);
      start = Clock::now();
      CheckTextRows(table, origins, rows);
      out[1] = Ms(start);
      start = Clock::now();
      kind.CompleteRows(acc::table::kTransactions, rows);
      out[2] = Ms(start);
      start = Clock::now();
      InsertImportedRows(kind, table, static_cast<int>(StringIds::kUndoImportTransactions), std::move(rows));
      out[3] = Ms(start);
      out[4] = Ms(all) / 1000.0;
      return table->GetRowCount() == lines;
    });
    if (!measured) {
      state.SkipWithError("import failed");
      break;
    }
    state.SetIterationTime(figures[4]);
  }
  state.counters["read_ms"] = figures[0];
  state.counters["check_ms"] = figures[1];
  state.counters["complete_ms"] = figures[2];
  state.counters["insert_ms"] = figures[3];
}

// The insert phase as it was before the sums were batched: each row's
// postings written into their cells as the row goes in. The reference for
// insert_ms of BM_ImportPhases (the same rows, read, checked and completed
// alike).
void BM_ImportInsertRowByRow(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = ImportBenchText(lines);
  std::array<double, 1> figures{};
  for (auto _ : state) {
    const bool measured = InChild(figures, [&](std::array<double, 1>& out) {
      std::unique_ptr<QulCartella> file = MakeBooks(0);
      ContDoppia& kind = Kind(*file);
      BDTabDati* table = kind.GetTransactions();
      CStringW text;
      if (!ReadImportText(CStringW::FromStdUtf8(path), false, true, text)) return false;
      RigaList rows;
      ImportTextOrigins origins;
      ReadTextRows(table, text, DetectSeparator(text), rows,
                   [](ContCampo& header) { RenameImportHeaderAliases(header, true); }, true, &origins);
      text.Empty();
      CheckTextRows(table, origins, rows);
      kind.CompleteRows(acc::table::kTransactions, rows);
      const Clock::time_point start = Clock::now();
      file->InsertRows(table, static_cast<int>(StringIds::kUndoImportTransactions), true, rows, -1);
      out[0] = Ms(start);
      return table->GetRowCount() == lines;
    });
    if (!measured) {
      state.SkipWithError("import failed");
      break;
    }
    state.SetIterationTime(figures[0] / 1000.0);
  }
  state.counters["insert_row_by_row_ms"] = figures[0];
}

// One plain pass over the debit and credit cells of the transactions.
double PlainPassMs(ContDoppia& kind) {
  const Clock::time_point start = Clock::now();
  size_t length = 0;
  for (const auto& row : kind.GetTransactions()->GetRows()) {
    length += row->GetFieldView(dbl::trans::kAccountDebit).size() + row->GetFieldView(dbl::trans::kAccountCredit).size();
  }
  benchmark::DoNotOptimize(length);
  return Ms(start);
}

constexpr int kChartAccounts = 1200;

void BM_ImportChartOfAccounts(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  std::unique_ptr<QulCartella> file = MakeBooks(transactions);
  ContDoppia& kind = Kind(*file);
  BDTabDati* accounts = kind.GetAccounts();
  const int32_t before = accounts->GetRowCount();
  double plain = 0;
  for (auto _ : state) {
    RigaList chart;
    for (int i = 0; i < kChartAccounts; ++i) {
      Riga row;
      row.SetField(dbl::account::kAccount, BenchRows::Format("C%04d", i));
      row.SetField(dbl::account::kDescription, BenchRows::Format("Chart account %d", i));
      row.SetField(dbl::account::kBClass, BenchRows::Format("%d", 1 + i % 4));
      chart.AppendRow(row, true);
    }
    plain = PlainPassMs(kind);
    const Clock::time_point start = Clock::now();
    const bool inserted = file->InsertRows(accounts, StringIds::kUndoImport, true, chart, accounts->GetRowCount());
    state.SetIterationTime(Ms(start) / 1000.0);
    if (!inserted || accounts->GetRowCount() != before + kChartAccounts) {
      state.SkipWithError("chart refused");
      break;
    }
  }
  state.counters["plain_pass_ms"] = plain;
}

void BM_TypeAccountCode(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  std::unique_ptr<QulCartella> file = MakeBooks(transactions);
  ContDoppia& kind = Kind(*file);
  BDTabDati* accounts = kind.GetAccounts();
  double plain = 0;
  int typed = 0;
  for (auto _ : state) {
    // Each code is typed on an empty row of its own.
    RigaList empty;
    empty.AppendRow(Riga(), true);
    file->InsertRows(accounts, StringIds::kUndoImport, false, empty, 0);
    plain = PlainPassMs(kind);
    const Clock::time_point start = Clock::now();
    const bool written = accounts->SetCellValue(0, dbl::account::kAccount, BenchRows::Format("T%04d", typed++));
    state.SetIterationTime(Ms(start) / 1000.0);
    if (!written) {
      state.SkipWithError("code refused");
      break;
    }
  }
  state.counters["plain_pass_ms"] = plain;
}

}  // namespace

BENCHMARK(BM_ImportChartOfAccounts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_TypeAccountCode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ImportCommand)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
// 20,000 lines: a size to run under a profiler.
BENCHMARK(BM_ImportPhases)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_ImportInsertRowByRow)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
