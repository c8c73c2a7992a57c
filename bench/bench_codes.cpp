// Account codes at scale. The completion list of an account column in a book
// of 10,000 accounts (every code, and a typed text that matches codes and
// descriptions), beside a plain pass that reads the code and description of
// the same rows; and renaming an account used in 1,000,000 transactions
// (every transaction names it), beside a plain pass that compares the
// account column of the same rows.

#include <benchmark/benchmark.h>

#include <memory>

#include "CashBookGenerator.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "shell/UserDialogs.h"

namespace {

std::unique_ptr<QulCartella> MakeBook(int accounts, int transactions) {
  CashBookGenerator::Options options;
  options.type = TipoCartella(110, 100, 100);  // income and expense
  options.accounts = accounts;
  options.transactions = transactions;
  options.categories = 10;
  return CashBookGenerator::Make(options);
}

void BM_AccountCompletionList(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBook(10000, 0);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  const CStringW typed = state.range(0) == 0 ? CStringW() : CStringW(u"nt 12");
  int64_t items = 0;
  for (auto _ : state) {
    ListaContCampo list;
    kind.FillAccountSmartList(typed, 0, true, true, list);
    items = list.GetCount();
    benchmark::DoNotOptimize(list);
  }
  state.counters["items"] = static_cast<double>(items);
}

void BM_AccountPlainPass(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBook(10000, 0);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  for (auto _ : state) {
    int64_t length = 0;
    for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
      for (const auto& row : table->GetRows()) {
        length += row->GetField(acc::account::kAccount).GetLength() +
                  row->GetField(acc::account::kDescription).GetLength();
      }
    }
    benchmark::DoNotOptimize(length);
  }
}

// Answers the input box with the codes in turn.
class RenameAnswers : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW&, const CStringW&, unsigned) override { return 0; }
  bool InputBox(const CStringW&, const CStringW&, CStringW& value) override {
    value = (m_count++ % 2 == 0) ? CStringW(u"B00") : CStringW(u"A00");
    return true;
  }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool ChooseFromList(const CStringW&, const ListaContCampo&, CStringW&) override { return false; }
  bool FileDialog(FileDialogQuestion&) override { return false; }

 private:
  int m_count = 0;
};

void BM_RenameAccountIn1MTransactions(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBook(1, 1000000);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  kind.RecheckAll();
  // One step kept: each holds a copy of the rows.
  file->GetUndoHistory().SetLimit(1);
  RenameAnswers answers;
  ScopedInstall<IUserDialogs> swap(&answers);
  for (auto _ : state) {
    if (!kind.RenameCode(acc::table::kAccounts, 0, acc::account::kAccount)) {
      state.SkipWithError("rename failed");
      break;
    }
  }
}

void BM_AccountColumnPlainPass(benchmark::State& state) {
  std::unique_ptr<QulCartella> file = MakeBook(1, 1000000);
  ContCassa& kind = CashBookGenerator::Kind(*file);
  const CStringW code(u"A00");
  for (auto _ : state) {
    int64_t matches = 0;
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      if (row->GetField(acc::cash::kAccount) == code) ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
}

}  // namespace

BENCHMARK(BM_AccountCompletionList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountPlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameAccountIn1MTransactions)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_AccountColumnPlainPass)->Unit(benchmark::kMillisecond);
