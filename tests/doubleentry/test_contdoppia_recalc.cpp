// Recalculation (F9), recheck (Shift+F9) and the automatic update of a
// double-entry file: group totals of Accounts, budget differences, an
// interrupted recheck, manual recalculation, exchange-rate differences and
// the second currency; and a randomized run of edits whose incremental
// totals must equal a recheck from scratch.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/StoriaUndo.h"
#include "foundation/StringBlock_p.h"
#include "shell/StackNotifyChange.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

class RecalcTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A plain file with a chart of accounts in groups:
  //   1000, 1010 in group 10 (in 1); 2000 in 20 (in 2); 3000 in 3; 4000 in 4.
  ContDoppia& MakeChart(const TipoCartella& type = TipoCartella(100, 100, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    BuildChart(kind);
    return kind;
  }

  int AddTransaction(const Riga& row) {
    BDTabDati* table = Kind(*file).GetTransactions();
    RigaList rows;
    rows.AppendRow(row, true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
    return table->GetRowCount() - 1;
  }

  std::string Cell(const char* code, int column, int keyColumn = dbl::account::kAccount) {
    BDTabDati& accounts = *Kind(*file).GetAccounts();
    accounts.RebuildKeyIndexes(true);
    int32_t row = -1;
    if (!accounts.FindRowByKey(keyColumn, W(code), row)) return "?";
    return Utf8(accounts.GetRows().GetAt(row)->GetField(column));
  }
  std::string Group(const char* code, int column) { return Cell(code, column, dbl::account::kGroup); }

  // Every running total of the file as text.
  std::string Snapshot() {
    ContDoppia& kind = Kind(*file);
    std::string text;
    for (const auto& rowPtr : kind.GetAccounts()->GetRows()) {
      for (int field : {1010, 1011, 1024, 1025, 1026, 1027, 1052, 1060, 1061}) {
        text += Utf8(rowPtr->GetField(field)) + ",";
      }
      text += "\n";
    }
    for (const auto& rowPtr : kind.GetTotals()->GetRows()) {
      text += Utf8(rowPtr->GetField(1024)) + "/" + Utf8(rowPtr->GetField(1025)) + " ";
    }
    const DatiBaseConta& data = kind.GetBaseData();
    text += "\n" + Utf8(data.DifferenzaSaldiIniziali) + "|" + Utf8(data.DifferenzaDareAvere) + "|" +
            Utf8(data.BudgetDifferenzaDareAvere);
    return text;
  }

  // A record unit for unit: the field order counts too.
  static std::string Units(std::u16string_view record) {
    std::string out;
    for (char16_t unit : record) out += std::to_string(static_cast<int>(unit)) + ",";
    return out;
  }

  // Every message kept, in order: id, row and item.
  std::string Messages() {
    std::string text;
    for (size_t i = 0; i < messages.Count(); ++i) {
      text += std::to_string(messages.Id(i)) + "@" + std::to_string(messages.At(i)->GetRow()) +
              ":" + messages.Item(i) + "\n";
    }
    return text;
  }

  QulCartella* file = nullptr;
};

}  // namespace

TEST_F(RecalcTest, F9TotalsTheGroupsOfAccounts) {
  ContDoppia& kind = MakeChart();
  AddTransaction(Transaction("20250105", "1000", "3000", "100.00"));
  AddTransaction(Transaction("20250106", "1010", "2000", "40.00"));
  AddTransaction(Transaction("20250107", "4000", "1000", "15.00"));
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTotali);
  kind.Recalculate();
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTotali);
  EXPECT_EQ(Group("10", dbl::account::kBalance), "125.00");
  EXPECT_EQ(Group("10", dbl::account::kDebit), "140.00");
  EXPECT_EQ(Group("10", dbl::account::kCredit), "15.00");
  EXPECT_EQ(Group("1", dbl::account::kBalance), "125.00");
  EXPECT_EQ(Group("2", dbl::account::kBalance), "-40.00");
  EXPECT_EQ(Group("3", dbl::account::kBalance), "-100.00");
  EXPECT_EQ(Group("4", dbl::account::kBalance), "15.00");
  // No budget anywhere: no budget differences.
  EXPECT_EQ(Cell("1000", dbl::account::kBudgetDifference), "");

  // With a budget on one account every row gets its difference.
  int32_t row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("3000"), row));
  kind.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kBudget, W("-120.00"));
  kind.Recalculate();
  EXPECT_EQ(Cell("3000", dbl::account::kBudgetDifference), "20.00");
  EXPECT_EQ(Cell("1000", dbl::account::kBudgetDifference), "85.00");
  EXPECT_EQ(Group("3", dbl::account::kBudget), "-120.00");
}

// A group code on two rows is reported by F9 and Shift+F9, not by the
// automatic update that follows every edit.
TEST_F(RecalcTest, DuplicatedGroupReportedOnlyWhenTheUserRechecks) {
  ContDoppia& kind = MakeChart();
  kind.GetAccounts()->GetRows().AppendRow(MakeRow({{dbl::account::kGroup, "10"}}), true);
  const auto duplicates = [&] {
    size_t count = 0;
    for (size_t i = 0; i < messages.Count(); ++i) {
      if (messages.Id(i) == 6049 && messages.Item(i) == "10 (3, 12)") ++count;
    }
    return count;
  };
  messages.Clear();
  const int row = AddTransaction(Transaction("20250105", "1000", "3000", "100.00"));
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAmount, W("70")));
  kind.UpdatePendingTotals(true);
  EXPECT_EQ(Group("10", dbl::account::kBalance), "70.00");
  EXPECT_EQ(duplicates(), 0u) << Messages();
  kind.Recalculate();
  EXPECT_EQ(duplicates(), 1u) << Messages();
  messages.Clear();
  kind.RecheckAll();
  EXPECT_EQ(duplicates(), 1u) << Messages();
  EXPECT_EQ(Group("10", dbl::account::kBalance), "70.00");
}

TEST_F(RecalcTest, AutomaticUpdateUnlessManual) {
  ContDoppia& kind = MakeChart();
  AddTransaction(Transaction("20250105", "1000", "3000", "100.00"));
  kind.GetBaseData().RicalcoloManuale = true;
  kind.UpdatePendingTotals(true);
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTotali);
  EXPECT_EQ(Group("1", dbl::account::kBalance), "");
  kind.GetBaseData().RicalcoloManuale = false;
  kind.UpdatePendingTotals(false);
  EXPECT_EQ(Group("1", dbl::account::kBalance), "");
  kind.UpdatePendingTotals(true);
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTotali);
  EXPECT_EQ(Group("1", dbl::account::kBalance), "100.00");
}

TEST_F(RecalcTest, RecheckRebuildsWhatTheEditsKept) {
  ContDoppia& kind = MakeChart();
  const int first = AddTransaction(Transaction("20250105", "1000", "3000", "100.00"));
  AddTransaction(Transaction("20250106", "1010", "2000", "40.00"));
  AddTransaction(Transaction("20250107", "4000", "", "15.00"));
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(first, dbl::trans::kAmount, W("70")));
  int32_t row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("2000"), row));
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kOpening, W("-30")));
  kind.UpdatePendingTotals(true);
  const std::string incremental = Snapshot();
  // Damage the running totals, then rebuild them.
  kind.GetAccounts()->GetRows().RemoveFieldAllRows(dbl::account::kBalance);
  kind.GetBaseData().DifferenzaDareAvere = W("999.00");
  kind.GetBaseData().DeveRicalcolareTutto = true;
  kind.RecheckAll();
  EXPECT_EQ(Snapshot(), incremental);
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "15.00");
  EXPECT_EQ(Group("1", dbl::account::kBalance), "110.00");
}

// A row refused by the change guard stops the recheck: message 3129 for
// that row, no group totals, and the file still needs a recheck.
// A second recheck of the same file reads the accounts again: a BClass
// changed and an account code renamed between the two are followed, on
// one thread and on several (the caller's thread reads rows in both), as
// in a file whose accounts were so from the start.
TEST_F(RecalcTest, SecondRecheckFollowsChangedAccounts) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::string results[2];
    for (int run = 0; run < 2; ++run) {
      ContDoppia& kind = MakeChart();
      kind.recheckThreads = threads;
      auto changeAccounts = [&]() {
        int32_t row = -1;
        ASSERT_TRUE(kind.FindAccountInAccounts(W("1000"), row));
        kind.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kBClass, W("2"));
        ASSERT_TRUE(kind.FindAccountInAccounts(W("4000"), row));
        kind.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kAccount, W("4001"));
      };
      if (run == 1) changeAccounts();
      for (int i = 0; i < 3000; ++i) {
        kind.GetTransactions()->GetRows().AppendRow(
            Transaction("20250105", i % 2 ? "1000" : "4000", "3000", "10.00"), true);
      }
      kind.RecheckAll();
      if (run == 0) {
        EXPECT_EQ(Cell("4000", dbl::account::kBalance), "15000.00");
        changeAccounts();
        kind.RecheckAll();
      }
      EXPECT_EQ(Cell("1000", dbl::account::kBalance), "15000.00");
      EXPECT_EQ(Cell("4001", dbl::account::kBalance), "");
      EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "-15000.00");
      results[run] = Snapshot();
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

TEST_F(RecalcTest, InterruptedRecheckKeepsTheFileMarked) {
  ContDoppia& kind = MakeChart();
  for (int i = 0; i < 4; ++i) AddTransaction(Transaction("20250105", "1000", "3000", "10.00"));
  BDTabDati* transactions = kind.GetTransactions();
  StackNotifyChange* guard = GetStackNotifyChange();
  ASSERT_TRUE(guard->Push(transactions, 2, -1, false));
  kind.RecheckAll();
  guard->Pop();
  bool found = false;
  for (size_t i = 0; i < messages.Count(); ++i) {
    if (messages.At(i)->GetHelpTopic() == 3129) {
      found = true;
      EXPECT_EQ(messages.At(i)->GetRow(), 2);
      EXPECT_EQ(messages.At(i)->GetUnit(), transactions);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Cell("1000", dbl::account::kBalance), "20.00");  // two rows replayed
  EXPECT_EQ(Group("1", dbl::account::kBalance), "");
  EXPECT_TRUE(transactions->IsNotifyEnabled());
  kind.RecheckAll();
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Cell("1000", dbl::account::kBalance), "40.00");
}

TEST_F(RecalcTest, ExchangeDifferencesAreBookedOnTheExchangeAccounts) {
  ContDoppia& kind = MakeChart(TipoCartella(100, 120, 100));
  DatiBaseConta& data = kind.GetBaseData();
  // 100 EUR booked at 1.20 (120.00 CHF); at the current rate 1.05 they are
  // worth 105.00 CHF: a difference of 15.00 on the bank account.
  Riga row = Transaction("20250105", "1010", "3000", "120.00");
  row.SetField(dbl::trans::kExchangeCurrency, W("EUR"));
  row.SetField(dbl::trans::kAmountCurrency, W("100.00"));
  row.SetField(dbl::trans::kExchangeRate, W("1.2"));
  row.SetField(dbl::trans::kExchangeMultiplier, W("-1"));
  AddTransaction(row);
  EXPECT_EQ(Cell("1010", dbl::account::kBalanceCurrency), "100.00");

  data.ContoPerditeDiCambio = W("4000");
  data.ContoUtiliDiCambio = W("3000");
  kind.Recalculate();
  EXPECT_EQ(Cell("1010", dbl::account::kBalanceCalculated), "105.00");
  EXPECT_EQ(Cell("1010", dbl::account::kExchangeDifference), "15.00");
  EXPECT_EQ(Cell("4000", dbl::account::kBalanceCalculated), "15.00");
  EXPECT_EQ(Cell("3000", dbl::account::kBalanceCalculated), "-120.00");
  // Group rows carry no amounts in currency.
  EXPECT_EQ(Group("10", dbl::account::kBalanceCurrency), "");
  EXPECT_EQ(Group("10", dbl::account::kBalanceCalculated), "105.00");

  // Without the loss account the difference is booked nowhere, and said.
  data.ContoPerditeDiCambio = W("4999");
  const size_t before = messages.Count();
  kind.CalculateExchangeDifferences(nullptr, false);
  ASSERT_EQ(messages.Count(), before + 1);
  EXPECT_EQ(messages.At(before)->GetHelpTopic(), 9414);
  EXPECT_EQ(Utf8(messages.At(before)->GetItem()), "4999");
  EXPECT_EQ(Cell("4000", dbl::account::kBalanceCalculated), "");
}

TEST_F(RecalcTest, SecondCurrencyEqualToTheBasicCurrency) {
  ContDoppia& kind = MakeChart(TipoCartella(100, 120, 100));
  kind.GetBaseData().Divisa2 = W("CHF");
  AddTransaction(Transaction("20250105", "1000", "3000", "100.00"));
  kind.Recalculate();
  EXPECT_EQ(Cell("1000", dbl::account::kDebitCurrency2), "100.00");
  EXPECT_EQ(Cell("1000", dbl::account::kBalanceCurrency2), "100.00");
  EXPECT_EQ(Cell("3000", dbl::account::kCreditCurrency2), "100.00");
}

// A recheck that reads the rows on several threads leaves every row, total
// and message exactly as one that reads them in order: seeded random books
// with VAT codes, currencies, unknown accounts, rows without a date and
// locked rows.
TEST_F(RecalcTest, RecheckOnSeveralThreadsEqualsOneThread) {
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 130, 100)}) {
    SCOPED_TRACE(type.kind);
    std::string results[2];
    for (int run = 0; run < 2; ++run) {
      ContDoppia& kind = MakeChart(type);
      kind.recheckThreads = run == 0 ? 1 : 4;
      if (kind.GetBaseData().ConIva) {
        RigaList& codes = kind.GetVatCodes()->GetRows();
        codes.RemoveAll();
        codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1000"}}), true);
        codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "2000"}, {1015, "1"}}), true);
      }
      std::mt19937 random(27u + static_cast<unsigned>(type.kind));
      auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      const char* codes[] = {"1000", "1010", "2000", "3000", "4000", "", "9999"};
      const char* dates[] = {"20250105", "20250210", ""};
      const char* vatCodes[] = {"", "V8", "D8", "X1"};
      const char* currencies[] = {"", "EUR", "CHF", "USD"};
      RigaList& rows = kind.GetTransactions()->GetRows();
      for (int i = 0; i < 700; ++i) {
        Riga row = Transaction(dates[pick(3)], codes[pick(7)], codes[pick(7)],
                               std::to_string(pick(100000)) + "." + std::to_string(10 + pick(90)));
        row.SetField(dbl::trans::kVatCode, W(vatCodes[pick(4)]));
        row.SetField(dbl::trans::kExchangeCurrency, W(currencies[pick(4)]));
        if (pick(3) == 0) row.SetField(dbl::trans::kAmountCurrency, W(std::to_string(pick(999))));
        if (pick(20) == 0) row.protection = Riga::kLocked;
        rows.AppendRow(row, true);
      }
      kind.RecheckAll();
      std::string& text = results[run];
      text = Snapshot();
      for (const auto& row : rows) {
        text += Units(row->values.View()) + "|" + Units(row->enteredTexts.View()) + "|" +
                std::to_string(row->messageLevel) + "\n";
      }
      text += Messages();
      EXPECT_GT(messages.Count(), 20u);
    }
    EXPECT_EQ(results[1], results[0]);
  }
}

// A book saved without its balances and opened again has its rows in the
// chunks the file was read into; the recheck stores each row it changes
// anew in chunks of its own, so that the read's chunks are given back as it
// passes them. The file it saves is byte for byte the one of the same book
// rechecked with its rows allocated alone (written in place): rows with
// entered texts, the two further per-field sets, locked, protected and
// styled rows, errors, with VAT and currencies, over several chunks of
// rows read on several threads. Closing the book gives every chunk back.
TEST_F(RecalcTest, RecheckOfABookReadFromItsFileSavesTheSameBytes) {
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 130, 100)}) {
    SCOPED_TRACE(type.kind);
    ContDoppia& made = MakeChart(type);
    if (made.GetBaseData().ConIva) {
      RigaList& codes = made.GetVatCodes()->GetRows();
      codes.RemoveAll();
      codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1000"}}), true);
    }
    std::mt19937 random(51u + static_cast<unsigned>(type.kind));
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* codes[] = {"1000", "1010", "2000", "3000", "4000", "", "9999"};
    RigaList& rows = made.GetTransactions()->GetRows();
    for (int i = 0; i < 6000; ++i) {
      Riga row = Transaction(pick(9) == 0 ? "" : "20250105", codes[pick(7)], codes[pick(7)],
                             std::to_string(pick(100000)) + "." + std::to_string(10 + pick(90)));
      row.SetField(dbl::trans::kNotes, W("Row " + std::to_string(i)));
      if (pick(3) == 0) row.SetField(dbl::trans::kVatCode, W(pick(2) ? "V8" : "X1"));
      if (pick(4) == 0) row.SetField(dbl::trans::kExchangeCurrency, W("EUR"));
      if (pick(5) == 0) row.SetEnteredText(dbl::trans::kAmount, W("typed " + std::to_string(i)));
      if (pick(20) == 0) row.protection = pick(2) ? Riga::kLocked : Riga::kProtected;
      if (pick(30) == 0) {
        row.EditFieldSet2().SetField(dbl::trans::kAmount, W("set 2"));
        row.EditFieldSet3().SetField(dbl::trans::kDate, W("set 3"));
      }
      row.textStyle = pick(10) == 0 ? 0x400 : 0;
      row.newPage = pick(50) == 0;
      rows.AppendRow(row, true);
    }
    // Rows put in place behind the kind's hooks: the book is changed.
    file->SetModified(true);
    const std::string plain = dir / ("plain" + std::to_string(type.kind) + ".ac2");
    ASSERT_TRUE(file->SaveAs(W(plain), true, false));
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));

    const size_t chunksBefore = strblock::PoolChunkCountForTests();
    std::string saved[2];
    for (int run = 0; run < 2; ++run) {
      file = Open(plain);
      ASSERT_NE(file, nullptr);
      ContDoppia& kind = Kind(*file);
      kind.recheckThreads = 4;
      RigaList& read = kind.GetTransactions()->GetRows();
      ASSERT_EQ(read.GetCount(), 6000);
      for (int32_t i = 0; i < read.GetCount(); ++i) {
        ASSERT_TRUE(read.GetAt(i)->IsPooled());
        // The first run's rows allocated alone: rechecked in place.
        if (run == 0) read.ExchangeRow(i, std::make_unique<Riga>(*read.GetAt(i)));
      }
      kind.RecheckAll();
      EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
      for (int32_t i = 0; i < read.GetCount(); i += 997) {
        EXPECT_EQ(read.GetAt(i)->IsPooled(), run == 1) << i;
      }
      const std::string path = dir / ("rechecked" + std::to_string(run) + ".ac2");
      ASSERT_TRUE(file->SaveAs(W(path), true, false));
      ASSERT_TRUE(app.Manager().CloseDocument(file, false));
      file = nullptr;
      EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
      saved[run] = savetest::ReadBytes(path);
    }
    ASSERT_GT(saved[0].size(), 6000u * 100);
    // Compared whole, not printed: a file of this size.
    EXPECT_TRUE(saved[1] == saved[0]);
    EXPECT_TRUE(saved[1] != savetest::ReadBytes(plain));  // the recheck wrote the balances
  }
}

// The replay of a recheck posts the two sides of a transaction together
// (one step of their sum for a Totals row both post and for the
// difference); the result must be the one of posting side by side as an
// edit does, record for record (the order of the fields counts): classes
// that share Totals rows or not, classes without rows, one account on both
// sides, a side without account, unbalanced, zero and negative amounts,
// and locked rows whose posted amounts are not plain (those take the side
// by side path), with VAT and currencies.
TEST_F(RecalcTest, RecheckWithTheSidesTogetherEqualsSideBySide) {
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 130, 100)}) {
    SCOPED_TRACE(type.kind);
    std::string results[2];
    for (int run = 0; run < 2; ++run) {
      ContDoppia& kind = MakeChart(type);
      kind.replaySidesTogether = run == 1;
      RigaList& accounts = kind.GetAccounts()->GetRows();
      const char* extra[][2] = {{"7000", "7"}, {"5000", "5"}, {"8000", ""}, {"6000", "12"}};
      for (const auto& account : extra) {
        accounts.AppendRow(MakeRow({{dbl::account::kAccount, account[0]},
                                    {dbl::account::kBClass, account[1]},
                                    {dbl::account::kGr, "4"}}),
                           true);
      }
      if (kind.GetBaseData().ConIva) {
        RigaList& codes = kind.GetVatCodes()->GetRows();
        codes.RemoveAll();
        codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1000"}}), true);
        codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "2000"}, {1015, "1"}}), true);
      }
      kind.RebuildKeyIndexes(true);
      std::mt19937 random(1227u + static_cast<unsigned>(type.kind));
      auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      const char* codes[] = {"1000", "1010", "2000", "3000", "4000", "7000",
                             "5000", "8000", "6000", "",     "9999"};
      const char* amounts[] = {"", "0", "0.00", "-12.5", "7", "1.005", "99999999999.99"};
      const char* odd[] = {"1.005", "abc", "-3", "", "12.00"};
      const char* vatCodes[] = {"", "V8", "D8"};
      RigaList& rows = kind.GetTransactions()->GetRows();
      for (int i = 0; i < 1500; ++i) {
        const char* debit = codes[pick(11)];
        const char* credit = pick(8) == 0 ? debit : codes[pick(11)];
        const std::string amount = pick(4) == 0 ? std::string(amounts[pick(7)])
                                                : std::to_string(pick(100000)) + "." +
                                                      std::to_string(10 + pick(90));
        Riga row = Transaction("20250105", debit, credit, amount);
        if (pick(4) == 0) row.SetField(dbl::trans::kVatCode, W(vatCodes[pick(3)]));
        if (pick(5) == 0) row.SetField(dbl::trans::kAmountCurrency, W(std::to_string(pick(999))));
        if (pick(10) == 0) {
          row.protection = Riga::kLocked;
          row.SetField(dbl::trans::kDebitPosted, W(odd[pick(5)]));
          row.SetField(dbl::trans::kCreditPosted, W(odd[pick(5)]));
        }
        rows.AppendRow(row, true);
      }
      kind.RecheckAll();
      std::string& text = results[run];
      text = Snapshot();
      for (BDTabDati* table : {kind.GetAccounts(), kind.GetTotals(), kind.GetTransactions()}) {
        for (const auto& row : table->GetRows()) text += Units(row->values.View()) + "\n";
      }
      text += Messages();
    }
    EXPECT_EQ(results[1], results[0]);
  }
}

// Seeded random edits on books with nested groups, VAT codes, foreign
// currencies and cost centres: amounts, both accounts, dates, currencies,
// amounts in currency and rates, VAT codes, cost centres, rows inserted,
// replaced and deleted, undo and redo, openings, BClass and groups of
// accounts; rows and openings also with more decimals than the file's
// format (as imported or hand-made files hold them). After every edit the
// totals kept by the hooks equal those of a recheck from scratch. The
// number of edits per batch comes from QUILLO_RANDOM_EDITS when it is set
// (a long run outside CI).
TEST_F(RecalcTest, RandomEditsKeepTheTotalsOfARecheck) {
  const char* configured = std::getenv("QUILLO_RANDOM_EDITS");
  const int editsPerBatch = configured != nullptr ? std::max(1, std::atoi(configured) / 6) : 60;
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 130, 100)}) {
    SCOPED_TRACE(type.kind);
    ContDoppia& kind = MakeChart(type);
    const bool vat = kind.GetBaseData().ConIva;
    const bool currencies = kind.GetBaseData().ConMultiDivisa;
    if (vat) AddVatCodes(kind);
    AddCostCentres(kind);
    BDTabDati& transactions = *kind.GetTransactions();
    BDTabDati& accounts = *kind.GetAccounts();
    RandomBook book(20251212u + static_cast<unsigned>(type.kind), vat);
    const auto& codes = RandomBook::kCodes;
    const auto& dates = RandomBook::kDates;
    const auto& vatCodes = RandomBook::kVatCodes;
    const char* rates[] = {"", "1.05", "1.2", "0.98"};
    const char* currencyCodes[] = {"", "EUR", "CHF", "USD"};
    const char* groups[] = {"10", "20", "3", "4", ""};
    auto pick = [&](int n) { return book.Pick(n); };
    auto amount = [&]() { return book.Amount(); };
    auto storedAmount = [&]() { return book.StoredAmount(); };
    const auto& centres1 = RandomBook::kCentres1;
    const auto& centres2 = RandomBook::kCentres2;
    auto randomRow = [&]() { return book.Row(); };
    auto randomAccount = [&]() {
      int32_t row = -1;
      kind.FindAccountInAccounts(W(codes[pick(5)]), row);
      return row;
    };
    for (int batch = 0; batch < 6; ++batch) {
      for (int edit = 0; edit < editsPerBatch; ++edit) {
        const int rows = transactions.GetRowCount();
        const int target = rows > 0 ? pick(rows) : 0;
        const int operation = pick(18);
        switch (operation) {
          case 0:
          case 1:
          case 14:
          case 15: {
            RigaList added;
            added.AppendRow(randomRow(), true);
            file->InsertRows(&transactions, 0, true, added, pick(rows + 1));
            break;
          }
          case 2:
            if (rows > 0) transactions.SetCellValue(target, dbl::trans::kAmount, W(amount()));
            break;
          case 3:
            if (rows > 0) {
              transactions.SetCellValue(target, pick(2) ? dbl::trans::kAccountDebit
                                                        : dbl::trans::kAccountCredit,
                                        W(codes[pick(7)]));
            }
            break;
          case 4:
            if (rows > 1) file->DeleteRows(&transactions, true, target, 1);
            break;
          case 5:
            if (rows > 0) file->ReplaceRow(&transactions, target, randomRow());
            break;
          case 6:
            if (rows > 0) transactions.SetCellValue(target, dbl::trans::kDate, W(dates[pick(3)]));
            break;
          case 7:
            if (vat && rows > 0) {
              transactions.SetCellValue(target, dbl::trans::kVatCode, W(vatCodes[pick(5)]));
            }
            break;
          case 8:
            if (currencies && rows > 0) {
              transactions.SetCellValue(target, dbl::trans::kExchangeCurrency,
                                        W(currencyCodes[pick(4)]));
              transactions.SetCellValue(target, dbl::trans::kExchangeRate, W(rates[pick(4)]));
              transactions.SetCellValue(target, dbl::trans::kAmountCurrency, W(amount()));
            }
            break;
          case 9:
            file->GetUndoHistory().Undo();
            break;
          case 10:
            file->GetUndoHistory().Redo();
            break;
          case 11: {
            const int row = randomAccount();
            const int column = currencies ? dbl::account::kOpeningCurrency : dbl::account::kOpening;
            if (row >= 0) accounts.SetCellValue(row, column, W(amount()));
            break;
          }
          case 12: {
            const int row = randomAccount();
            const char* classes[] = {"1", "2", "3", "4", "7", ""};
            if (row >= 0) accounts.SetCellValue(row, dbl::account::kBClass, W(classes[pick(6)]));
            break;
          }
          case 16:
            if (rows > 0) {
              transactions.SetCellValue(target, pick(2) ? dbl::trans::kCc1 : dbl::trans::kCc2,
                                        W(pick(2) ? centres1[pick(5)] : centres2[pick(2)]));
            }
            break;
          case 17: {
            // An opening of more decimals, as an imported or hand-made file
            // holds it: written past the typing checks, between the hooks.
            const int row = randomAccount();
            if (row < 0) break;
            const int column = currencies ? dbl::account::kOpeningCurrency : dbl::account::kOpening;
            ASSERT_TRUE(kind.OnCellChanging(acc::table::kAccounts, row, column));
            accounts.GetRows().GetAt(row)->SetField(column, W(pick(3) ? storedAmount() : ""));
            ASSERT_TRUE(kind.OnCellChanged(acc::table::kAccounts, row, column));
            break;
          }
          default: {
            const int row = randomAccount();
            if (row >= 0) accounts.SetCellValue(row, dbl::account::kGr, W(groups[pick(5)]));
            break;
          }
        }
        kind.Recalculate();
        const std::string incremental = Snapshot();
        kind.RecheckAll();
        ASSERT_EQ(Snapshot(), incremental)
            << "batch " << batch << " edit " << edit << " operation " << operation;
        EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
      }
    }
    // The books did move.
    int accountsWithDebit = 0;
    for (const char* code : {"1000", "1010", "2000", "3000", "4000"}) {
      if (!Cell(code, dbl::account::kDebit).empty()) ++accountsWithDebit;
    }
    EXPECT_GE(accountsWithDebit, 4);
    EXPECT_GE(transactions.GetRowCount(), 30);
  }
}
