// The year end of a cash book and of an income-and-expense file: Create
// New Year on generated books, compared row by row with the old file, and
// Update opening balances (repeatable, following last year's changes,
// refusing the wrong files, undoable).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyCheck.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"
#include "test_year_end_support.h"

using namespace dbltest;

namespace {

namespace account = acc::account;

CStringW CashYearText(const char* format, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return W(buffer);
}

class CashYearEndTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A generated book of the type: 30 categories in groups of ten under one
  // total group, for an income-and-expense file three accounts with
  // openings (a cash book keeps its cash account, opening 1000.00), and
  // 120 transactions of seeded amounts; rechecked.
  ContCassa& MakeCashBooks(const TipoCartella& type) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContCassa& kind = *dynamic_cast<ContBase*>(file->GetAction())->AsContCassa();
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    const bool incomeExpense = kind.GetBaseData().ContaEntrateUscite;
    RigaList& accounts = kind.GetAccounts()->GetRows();
    if (incomeExpense) {
      accounts.RemoveAll();
      for (int i = 0; i < 3; ++i) {
        Riga row;
        row.SetField(account::kAccount, CashYearText("A%02d", i));
        row.SetField(account::kDescription, CashYearText("Account %d", i));
        row.SetField(account::kOpening, CashYearText("%d00.00", i + 1));
        row.SetField(account::kGr, W("AT"));
        accounts.AppendRow(row, true);
      }
      accounts.AppendRow(MakeRow({{account::kGroup, "AT"}, {account::kDescription, "Total"}}), true);
    } else {
      const int cash = kind.FindCashAccountRow();
      EXPECT_GE(cash, 0);
      accounts.GetAt(cash)->SetField(account::kOpening, W("1000.00"));
    }
    RigaList& categories = kind.GetCategories()->GetRows();
    categories.RemoveAll();
    for (int i = 0; i < 30; ++i) {
      Riga row;
      row.SetField(account::kAccount, CashYearText("C%02d", i));
      row.SetField(account::kDescription, CashYearText("Category %d", i));
      row.SetField(account::kGr, CashYearText("G%d", i / 10));
      categories.AppendRow(row, true);
    }
    for (int g = 0; g < 3; ++g) {
      Riga row;
      row.SetField(account::kGroup, CashYearText("G%d", g));
      row.SetField(account::kGr, W("GT"));
      categories.AppendRow(row, true);
    }
    categories.AppendRow(MakeRow({{account::kGroup, "GT"}}), true);
    RandomBook book(62, false);
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    for (int r = 0; r < 120; ++r) {
      Riga row;
      row.SetField(acc::trans::kDate, CashYearText("202503%02d", 1 + r % 28));
      row.SetField(acc::trans::kDescription, CashYearText("Transaction %d", r));
      if (incomeExpense) row.SetField(acc::cash::kAccount, CashYearText("A%02d", book.Pick(3)));
      // Category 29 stays without transactions.
      row.SetField(acc::cash::kCategory, CashYearText("C%02d", book.Pick(29)));
      row.SetField(book.Pick(3) == 0 ? acc::cash::kIncome : acc::cash::kExpenses, W(book.Amount()));
      rows.AppendRow(row, true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    messages.Clear();
    return kind;
  }

  // Last year's books saved as "2025.ac2" and the new year made from them,
  // saved as "2026.ac2".
  void MakeCashTwoYears(const TipoCartella& type) {
    ContCassa& old = MakeCashBooks(type);
    lastYear = file;
    ASSERT_TRUE(lastYear->SaveAs(W(dir / "2025.ac2"), false, false));
    thisYear = old.CmdCreateNewYear();
    ASSERT_NE(thisYear, nullptr);
    ASSERT_TRUE(thisYear->SaveAs(W(dir / "2026.ac2"), false, false));
    messages.Clear();
  }

  static ContCassa& CashOf(QulCartella& in) { return *dynamic_cast<ContBase*>(in.GetAction())->AsContCassa(); }

  // The field of the row with the code in the table of the file.
  static std::string CashCell(QulCartella& in, int tableId, const char* code, int column) {
    BDTabDati* table = in.GetTable(tableId);
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      const Riga& row = *table->GetRows().GetAt(i);
      if (Utf8(row.GetField(account::kAccount)) == code) return Utf8(row.GetField(column));
    }
    return "?";
  }

  // What Update opening balances changes and its undo must restore.
  static std::string CashOpeningState(ContCassa& kind) {
    std::string text;
    for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
      for (const auto& row : table->GetRows()) {
        for (int field : {1010, 1011, 1014, 1024, 1025, 1026, 1027, 1037}) {
          text += Utf8(row->GetField(field)) + ",";
        }
        text += "\n";
      }
    }
    return text + Utf8(kind.GetBaseData().NomeFileAnnoPrecedente);
  }

  void AddCashTransaction(QulCartella& in, const char* account, const char* category, int column,
                          const char* amount) {
    ContCassa& kind = CashOf(in);
    BDTabDati* table = kind.GetTransactions();
    Riga row;
    row.SetField(acc::trans::kDate, W("20251231"));
    if (kind.GetBaseData().ContaEntrateUscite) row.SetField(acc::cash::kAccount, W(account));
    row.SetField(acc::cash::kCategory, W(category));
    row.SetField(column, W(amount));
    RigaList rows;
    rows.AppendRow(row, true);
    ASSERT_TRUE(in.InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  yeartest::YearEndUser user;
  yeartest::ScopedCashBookKind cashKind;
  QulCartella* file = nullptr;
  QulCartella* lastYear = nullptr;
  QulCartella* thisYear = nullptr;
};

const TipoCartella kCashYearTypes[] = {TipoCartella(130, 100, 100), TipoCartella(110, 100, 100)};

// The new file has one empty transaction row and points at the old file;
// every coded Accounts row opens with its old Balance, every Categories
// row keeps it as Prior and has no Opening; after the recheck every
// account's Balance is its old closing Balance and every category's is
// empty.
TEST_F(CashYearEndTest, NewYearStartsFromTheClosingBalances) {
  for (const TipoCartella& type : kCashYearTypes) {
    SCOPED_TRACE(type.group);
    ContCassa& old = MakeCashBooks(type);
    ASSERT_TRUE(file->SaveAs(W(dir / ("old" + std::to_string(type.group) + ".ac2")), false, false));
    std::map<std::string, CStringW> accountBalances;
    std::map<std::string, CStringW> categoryBalances;
    for (const auto& row : old.GetAccounts()->GetRows()) {
      if (row->GetField(account::kAccount).HasText()) {
        accountBalances[Utf8(row->GetField(account::kAccount))] = row->GetField(account::kBalance);
      }
    }
    for (const auto& row : old.GetCategories()->GetRows()) {
      if (row->GetField(account::kAccount).HasText()) {
        categoryBalances[Utf8(row->GetField(account::kAccount))] = row->GetField(account::kBalance);
      }
    }
    ASSERT_EQ(categoryBalances.size(), 30u);
    ASSERT_TRUE(categoryBalances["C05"].HasText());
    ASSERT_TRUE(categoryBalances["C29"].IsEmpty());

    const int documents = app.Manager().GetCount();
    QulCartella* made = old.CmdCreateNewYear();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, file);
    EXPECT_EQ(app.Manager().GetCount(), documents + 1);
    ContCassa& next = CashOf(*made);
    EXPECT_EQ(next.IsCashBook(), old.IsCashBook());
    ASSERT_EQ(next.GetTransactions()->GetRowCount(), 1);
    for (int column : {acc::trans::kDate, acc::trans::kDescription, acc::cash::kCategory, acc::cash::kIncome,
                       acc::cash::kExpenses}) {
      EXPECT_EQ(Utf8(next.GetTransactions()->GetRows().GetAt(0)->GetField(column)), "") << column;
    }
    EXPECT_EQ(Utf8(next.GetBaseData().NomeFileAnnoPrecedente), Utf8(file->GetFileName()));
    EXPECT_TRUE(next.GetBaseData().RiprendiDesMovAnnoPrec);

    size_t compared = 0;
    for (const auto& row : next.GetAccounts()->GetRows()) {
      const std::string code = Utf8(row->GetField(account::kAccount));
      if (code.empty()) continue;
      SCOPED_TRACE(code);
      ASSERT_EQ(accountBalances.count(code), 1u);
      const CStringW& closing = accountBalances[code];
      EXPECT_EQ(Utf8(row->GetField(account::kOpening)), Utf8(closing));
      EXPECT_EQ(Utf8(row->GetField(account::kPrior)), Utf8(closing));
      EXPECT_TRUE(Decimal::FromText(row->GetField(account::kBalance)) == Decimal::FromText(closing))
          << Utf8(row->GetField(account::kBalance)) << " " << Utf8(closing);
      EXPECT_EQ(Utf8(row->GetField(account::kDebit)), "");
      ++compared;
    }
    EXPECT_EQ(compared, accountBalances.size());
    compared = 0;
    for (const auto& row : next.GetCategories()->GetRows()) {
      const std::string code = Utf8(row->GetField(account::kAccount));
      if (code.empty()) {
        // Group rows keep no balance of the old year.
        EXPECT_EQ(Utf8(row->GetField(account::kBalance)), "");
        continue;
      }
      SCOPED_TRACE(code);
      EXPECT_EQ(Utf8(row->GetField(account::kPrior)), Utf8(categoryBalances[code]));
      EXPECT_EQ(Utf8(row->GetField(account::kOpening)), "");
      EXPECT_EQ(Utf8(row->GetField(account::kBalance)), "");
      ++compared;
    }
    EXPECT_EQ(compared, 30u);
    // The old file keeps its transactions.
    EXPECT_EQ(old.GetTransactions()->GetRowCount(), 120);
  }
}

// A copy that cannot be made and a copy of another kind are told, and no
// new file stays open.
TEST_F(CashYearEndTest, FailedOrForeignCopyIsTold) {
  ContCassa& kind = MakeCashBooks(TipoCartella(110, 100, 100));
  const int documents = app.Manager().GetCount();
  {
    const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    EXPECT_EQ(kind.CmdCreateNewYear(), nullptr);
    SetFileKindMaker(FileKindClass::kContCassa, previous);
  }
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 9921);
  EXPECT_EQ(app.Manager().GetCount(), documents);
  messages.Clear();
  {
    // The copy comes out as a double-entry file.
    const FileKindMaker previous = SetFileKindMaker(
        FileKindClass::kContCassa,
        [](QulCartella& made, const TipoCartella&, int) -> std::unique_ptr<QulAction> {
          return std::make_unique<ContDoppia>(&made, TipoCartella(100, 100, 100), made.GetCreationParams());
        });
    EXPECT_EQ(kind.CmdCreateNewYear(), nullptr);
    SetFileKindMaker(FileKindClass::kContCassa, previous);
  }
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 3067);
  EXPECT_EQ(app.Manager().GetCount(), documents);
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 120);
}

// Run twice it leaves the tables as one run; a transaction added to last
// year moves the openings of its account and the Prior of its category;
// a bare name is found beside this file and kept as typed.
TEST_F(CashYearEndTest, UpdateOpeningBalancesIsRepeatableAndFollowsLastYear) {
  for (const TipoCartella& type : kCashYearTypes) {
    SCOPED_TRACE(type.group);
    MakeCashTwoYears(type);
    ContCassa& next = CashOf(*thisYear);
    ContCassa& old = CashOf(*lastYear);
    const std::string accountCode = next.IsCashBook() ? Utf8(next.GetCashAccountCode()) : "A01";
    const std::string openingBefore = CashCell(*thisYear, 100, accountCode.c_str(), account::kOpening);
    const std::string priorBefore = CashCell(*thisYear, 101, "C29", account::kPrior);
    EXPECT_EQ(priorBefore, "");

    user.TypePreviousYearFile("2025.ac2");
    ASSERT_TRUE(next.CmdUpdateOpeningBalances());
    EXPECT_EQ(Utf8(next.GetBaseData().NomeFileAnnoPrecedente), "2025.ac2");
    const std::string once = convtest::Snapshot(*thisYear);
    EXPECT_EQ(CashCell(*thisYear, 100, accountCode.c_str(), account::kOpening), openingBefore);
    ASSERT_TRUE(next.CmdUpdateOpeningBalances());
    EXPECT_EQ(convtest::Snapshot(*thisYear), once);

    AddCashTransaction(*lastYear, "A01", "C29", acc::cash::kIncome, "250.00");
    old.RecheckAll();
    ASSERT_TRUE(next.CmdUpdateOpeningBalances());
    const Decimal moved = Decimal::FromText(W(openingBefore)) + Decimal::FromText(W("250.00"));
    EXPECT_TRUE(Decimal::FromText(W(CashCell(*thisYear, 100, accountCode.c_str(), account::kOpening))) == moved);
    EXPECT_EQ(CashCell(*thisYear, 100, accountCode.c_str(), account::kPrior),
              CashCell(*thisYear, 100, accountCode.c_str(), account::kOpening));
    EXPECT_EQ(CashCell(*thisYear, 101, "C29", account::kPrior), "250.00");
    EXPECT_EQ(CashCell(*thisYear, 101, "C29", account::kOpening), "");
    // The new opening is this year's balance (no transactions yet).
    EXPECT_EQ(CashCell(*thisYear, 100, accountCode.c_str(), account::kBalance),
              CashCell(*thisYear, 100, accountCode.c_str(), account::kOpening));
    EXPECT_EQ(app.Manager().FindOpenFile(W(dir / "2025.ac2")), lastYear);
    app.Manager().CloseDocument(thisYear, false);
    app.Manager().CloseDocument(lastYear, false);
  }
}

// The file itself gives 5667, a double-entry file 3067: this file is
// unchanged and a file the command opened is closed again. A code of last
// year missing this year is reported with 5658; an account of this year
// missing last year keeps an empty opening.
TEST_F(CashYearEndTest, UpdateOpeningBalancesRefusesAndReports) {
  MakeCashTwoYears(TipoCartella(110, 100, 100));
  {
    ScopedDoubleEntryKind doubleEntry;
    QulCartella* other = Make(TipoCartella(100, 100, 100));
    ASSERT_TRUE(other->SaveAs(W(dir / "double.ac2"), false, false));
    app.Manager().CloseDocument(other, false);
  }
  ContCassa& next = CashOf(*thisYear);
  const std::string before = convtest::Snapshot(*thisYear);
  const int documents = app.Manager().GetCount();
  const struct {
    const char* typed;
    int message;
  } refused[] = {{"2026.ac2", 5667}, {"double.ac2", 3067}};
  for (const auto& c : refused) {
    messages.Clear();
    user.TypePreviousYearFile(c.typed);
    EXPECT_FALSE(next.CmdUpdateOpeningBalances()) << c.typed;
    ASSERT_EQ(messages.Count(), 1u) << c.typed;
    EXPECT_EQ(messages.Id(0), c.message);
    EXPECT_EQ(convtest::Snapshot(*thisYear), before);
    EXPECT_EQ(app.Manager().GetCount(), documents);
  }

  // A00 is renamed this year; C03 is new this year.
  BDTabDati* accounts = next.GetAccounts();
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    if (Utf8(accounts->GetRows().GetAt(i)->GetField(account::kAccount)) == "A00") {
      accounts->GetRows().GetAt(i)->SetField(account::kAccount, W("A09"));
    }
  }
  next.RebuildKeyIndexes(true);
  next.RecheckAll();
  messages.Clear();
  user.TypePreviousYearFile("2025.ac2");
  // A00's closing balance has no place this year: the money check names it,
  // and the update does not answer done.
  EXPECT_FALSE(next.CmdUpdateOpeningBalances());
  std::vector<std::string> told;
  std::vector<std::string> checked;
  for (size_t i = 0; i < messages.Count(); ++i) {
    if (messages.Id(i) == 5658) told.push_back(messages.Item(i));
    if (messages.Text(i).rfind("Money check", 0) == 0) checked.push_back(messages.Text(i));
  }
  EXPECT_EQ(told, std::vector<std::string>{"A00"});
  EXPECT_EQ(checked, std::vector<std::string>{"Money check: account A00 closes last year with " +
                                              CashCell(*lastYear, 100, "A00", account::kBalance) +
                                              " and is not in the new year"});
  EXPECT_EQ(CashCell(*thisYear, 100, "A09", account::kOpening), "");
  EXPECT_EQ(CashCell(*thisYear, 100, "A09", account::kPrior), "");
  EXPECT_EQ(CashCell(*thisYear, 100, "A01", account::kOpening),
            CashCell(*lastYear, 100, "A01", account::kBalance));
}

// Undo of step 6032 restores Accounts, Categories and the previous-year
// name; redo does the update again.
TEST_F(CashYearEndTest, UndoRestoresAccountsCategoriesAndName) {
  MakeCashTwoYears(TipoCartella(110, 100, 100));
  ContCassa& next = CashOf(*thisYear);
  next.GetBaseData().NomeFileAnnoPrecedente = W("old name.ac2");
  AddCashTransaction(*lastYear, "A02", "C04", acc::cash::kExpenses, "99.95");
  CashOf(*lastYear).RecheckAll();
  thisYear->GetUndoHistory().SetLimit(10);
  const std::string before = CashOpeningState(next);
  user.TypePreviousYearFile("2025.ac2");
  ASSERT_TRUE(next.CmdUpdateOpeningBalances());
  const std::string after = CashOpeningState(next);
  ASSERT_NE(after, before);
  EXPECT_EQ(thisYear->GetUndoHistory().GetUndoName(), 6032);
  ASSERT_TRUE(thisYear->GetUndoHistory().Undo());
  thisYear->RefreshComputedData();
  EXPECT_EQ(CashOpeningState(next), before);
  ASSERT_TRUE(thisYear->GetUndoHistory().Redo());
  thisYear->RefreshComputedData();
  EXPECT_EQ(CashOpeningState(next), after);
}

// The money check's findings among the messages, in their order.
std::vector<std::string> MoneyCheckTexts(const savetest::ScopedMessages& messages) {
  std::vector<std::string> found;
  for (size_t n = 0; n < messages.Count(); ++n) {
    if (messages.Text(n).rfind("Money check", 0) == 0) found.push_back(messages.Text(n));
  }
  return found;
}

// A carry from a last year whose kept totals are not what its rows give is
// named by the money check: the account opens, and the account and the
// category keep as previous year's balance, what the totals kept, not last
// year's closing balance; Update opening balances then does not answer
// done. From the same books rechecked, both paths name nothing.
TEST_F(CashYearEndTest, ACarryOtherThanLastYearsClosingBalanceIsNamed) {
  for (const TipoCartella& type : kCashYearTypes) {
    SCOPED_TRACE(type.group);
    ContCassa& old = MakeCashBooks(type);
    lastYear = file;
    ASSERT_TRUE(lastYear->SaveAs(W(dir / ("last" + std::to_string(type.group) + ".ac2")), false, false));
    const std::string code = old.IsCashBook() ? Utf8(old.GetCashAccountCode()) : "A01";
    // Last year's closing balances as its rows give them; C29 has no rows.
    const std::string closing = CashCell(*lastYear, 100, code.c_str(), account::kBalance);
    ASSERT_EQ(CashCell(*lastYear, 101, "C29", account::kBalance), "");
    const std::string kept = (Decimal::FromText(W(closing)) + Decimal::FromText(W("40.00"))).ToText(true).ToStdUtf8();
    // Totals kept otherwise than the rows give them: the account 40.00
    // more, C29 40.00.
    auto keepWrongTotals = [&] {
      for (BDTabDati* table : {old.GetAccounts(), old.GetCategories()}) {
        for (const auto& row : table->GetRows()) {
          const std::string at = Utf8(row->GetField(account::kAccount));
          if (at == code) row->SetField(account::kBalance, W(kept));
          if (at == "C29") row->SetField(account::kBalance, W("40.00"));
        }
      }
    };
    const std::vector<std::string> named = {
        "Money check: account " + code + " opens with " + kept + ", last year's closing balance is " + closing,
        "Money check: account " + code + " has the previous year's balance " + kept +
            ", last year's closing balance is " + closing,
        "Money check: account C29 has the previous year's balance 40.00, last year's closing balance is 0"};
    keepWrongTotals();
    messages.Clear();
    thisYear = old.CmdCreateNewYear();
    ASSERT_NE(thisYear, nullptr);
    EXPECT_EQ(MoneyCheckTexts(messages), named);

    // From last year rechecked the update carries its closing balances.
    old.RecheckAll();
    ContCassa& next = CashOf(*thisYear);
    messages.Clear();
    user.TypePreviousYearFile(Utf8(lastYear->GetFileName()));
    EXPECT_TRUE(next.CmdUpdateOpeningBalances());
    EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
    EXPECT_EQ(CashCell(*thisYear, 100, code.c_str(), account::kOpening), closing);

    keepWrongTotals();
    messages.Clear();
    EXPECT_FALSE(next.CmdUpdateOpeningBalances());
    EXPECT_EQ(MoneyCheckTexts(messages), named);
    EXPECT_EQ(CashCell(*thisYear, 100, code.c_str(), account::kOpening), kept);
    app.Manager().CloseDocument(thisYear, false);
    app.Manager().CloseDocument(lastYear, false);
  }
}

// The money check of a cash book and an income/expense file: rows booked as
// the grid books them pass; a row written on a category the file lacks,
// whose amount is booked nowhere, is named by its row and amount.
TEST_F(CashYearEndTest, TheMoneyCheckNamesACashRowThatBooksNothing) {
  for (const TipoCartella& type : kCashYearTypes) {
    SCOPED_TRACE(type.group);
    ContCassa& kind = MakeCashBooks(type);
    MoneyCheck booked(kind);
    AddCashTransaction(*file, "A01", "C03", acc::cash::kIncome, "40.00");
    EXPECT_TRUE(booked.Finish(kind));
    MoneyCheck check(kind);
    AddCashTransaction(*file, "A01", "ZZ", acc::cash::kIncome, "12.50");
    EXPECT_FALSE(check.Finish(kind));
    EXPECT_EQ(check.Findings(), 1);
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(messages.Count() - 1),
              "Money check: row " + std::to_string(kind.GetTransactions()->GetRowCount()) +
                  " with the amount 12.50 is not booked");
  }
}

// Create New Year and Update opening balances of generated books pass the
// money check: it names nothing, and a check of this year after the update
// finds every account's balance its opening plus this year's rows.
TEST_F(CashYearEndTest, TheYearEndPassesTheMoneyCheck) {
  for (const TipoCartella& type : kCashYearTypes) {
    SCOPED_TRACE(type.group);
    MakeCashTwoYears(type);
    ContCassa& next = CashOf(*thisYear);
    AddCashTransaction(*thisYear, "A01", "C07", acc::cash::kExpenses, "19.90");
    AddCashTransaction(*lastYear, "A02", "C05", acc::cash::kIncome, "77.70");
    CashOf(*lastYear).RecheckAll();
    messages.Clear();
    user.TypePreviousYearFile("2025.ac2");
    EXPECT_TRUE(next.CmdUpdateOpeningBalances());
    for (size_t n = 0; n < messages.Count(); ++n) {
      EXPECT_EQ(messages.Text(n).find("Money check"), std::string::npos) << messages.Text(n);
    }
    MoneyCheck after(next);
    EXPECT_TRUE(after.Finish(next));
    app.Manager().CloseDocument(thisYear, false);
    app.Manager().CloseDocument(lastYear, false);
  }
}

}  // namespace
