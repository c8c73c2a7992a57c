// Recalculation (F9), recheck (Shift+F9) and the automatic update of a cash
// book or income-and-expense file: the running cash balance, group totals,
// budget rows, an interrupted recheck, the check of every transaction, the
// probable transaction starts, the search of a difference and the lines of
// the information pane; and a randomized run of edits whose totals must
// equal a recheck of a saved copy.

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "accounting/ExchangeRateLookup.h"
#include "accounting/MoneyInvariant.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ComputedColumns.h"
#include "document/StoriaUndo.h"
#include "foundation/TipoFileParsec.h"
#include "shell/InfoPane.h"
#include "shell/StackNotifyChange.h"
#include "test_cashbook_fixture.h"
#include "../../common/RecordingInfoPane.h"

using namespace acctest;

namespace {

class CashRecalcTest : public CashTotalsTest {
 protected:
  // Accounts 1000 and 1010 of an income-and-expense file.
  void MakeIncomeExpense(const TipoCartella& type = TipoCartella(110, 100, 100)) {
    Make(type);
    RigaList& accounts = kind->GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "1000"},
                                {acc::account::kDescription, "Bank"}}),
                       true);
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "1010"}}), true);
    kind->RebuildKeyIndexes(true);
  }

  // A Categories chart in groups: 3000 in 3; 4000, 4100 in 4; 3 and 4 in R.
  void GroupCategories() {
    RigaList& rows = kind->GetCategories()->GetRows();
    rows.RemoveAll();
    const char* chart[][3] = {{"", "3000", "3"}, {"", "4000", "4"}, {"", "4100", "4"},
                              {"3", "", "R"},    {"4", "", "R"},    {"R", "", ""}};
    for (const auto& c : chart) {
      rows.AppendRow(MakeRow({{acc::account::kGroup, c[0]},
                              {acc::account::kAccount, c[1]},
                              {acc::account::kGr, c[2]},
                              {acc::account::kDescription, c[1][0] ? "Category" : "Group"}}),
                     true);
    }
    kind->RebuildKeyIndexes(true);
  }

  // Transactions rows as given, then a recheck that runs every row hook.
  void AddRows(const std::vector<Riga>& rows) {
    for (const Riga& row : rows) kind->GetTransactions()->GetRows().AppendRow(row, true);
    kind->RecheckAll();
  }

  std::string Category(int row, int column) { return Cell(kind->GetCategories(), row, column); }
  std::string Transaction(int row, int column) {
    return Cell(kind->GetTransactions(), row, column);
  }
};

Riga Row(const char* date, const char* account, const char* category, const char* income,
         const char* expenses = "", const char* doc = "") {
  return MakeRow({{acc::trans::kDate, date},
                  {cash::kAccount, account},
                  {cash::kCategory, category},
                  {cash::kIncome, income},
                  {cash::kExpenses, expenses},
                  {acc::trans::kDoc, doc}});
}

using RecordingHost = RecordingCommandHost;

}  // namespace

TEST_F(CashRecalcTest, F9RunsTheCashBalanceAndTotalsTheGroups) {
  Make(TipoCartella(130, 100, 100));
  GroupCategories();
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* accounts = kind->GetAccounts();
  ASSERT_TRUE(accounts->SetCellValue(1, acc::account::kOpening, W("100")));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(t->AppendEmptyRow());
  const char* rows[][3] = {{"50", "", "3000"}, {"", "", ""}, {"", "30", "4000"}, {"", "5", "4100"}};
  for (int i = 0; i < 4; ++i) {
    if (rows[i][2][0] == '\0') continue;
    t->SetCellValue(i, acc::trans::kDate, W("20240105"));
    t->SetCellValue(i, cash::kCategory, W(rows[i][2]));
    t->SetCellValue(i, rows[i][0][0] ? cash::kIncome : cash::kExpenses,
                    W(rows[i][0][0] ? rows[i][0] : rows[i][1]));
  }
  ASSERT_TRUE(kind->GetCategories()->SetCellValue(1, acc::account::kBudget, W("-40")));
  EXPECT_TRUE(kind->GetBaseData().DeveRicalcolareTotali);
  kind->Recalculate();
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTotali);
  // The running balance from the cash account's opening; the blank row
  // keeps none.
  EXPECT_EQ(Transaction(0, cash::kBalance), "150.00");
  EXPECT_EQ(Transaction(1, cash::kBalance), "");
  EXPECT_EQ(Transaction(2, cash::kBalance), "120.00");
  EXPECT_EQ(Transaction(3, cash::kBalance), "115.00");
  using namespace acc::account;
  EXPECT_EQ(Category(4, kCredit), "35.00");   // group 4
  EXPECT_EQ(Category(4, kBalance), "-35.00");
  EXPECT_EQ(Category(4, kBudget), "-40.00");
  EXPECT_EQ(Category(5, kDebit), "50.00");    // group R
  EXPECT_EQ(Category(5, kCredit), "35.00");
  EXPECT_EQ(Category(5, kBalance), "15.00");
  EXPECT_EQ(Category(1, cash::kBudgetDifference), "10.00");
  EXPECT_EQ(Category(4, cash::kBudgetDifference), "5.00");
  // Every row has a difference once some row has a budget.
  EXPECT_EQ(Category(0, cash::kBudgetDifference), "50.00");
  EXPECT_EQ(Cell(accounts, 1, kBalance), "115.00");
  ExpectTotalsMatchTheRows();
}

TEST_F(CashRecalcTest, PendingTotalsRunOnlyWhenDueAndAutomatic) {
  Make(TipoCartella(130, 100, 100));
  GroupCategories();
  BDTabDati* t = kind->GetTransactions();
  ASSERT_TRUE(t->AppendEmptyRow());
  t->SetCellValue(0, acc::trans::kDate, W("20240105"));
  t->SetCellValue(0, cash::kCategory, W("4000"));
  t->SetCellValue(0, cash::kExpenses, W("30"));
  DatiBaseConta& data = kind->GetBaseData();
  data.RicalcoloManuale = true;
  kind->UpdatePendingTotals(true);
  EXPECT_EQ(Category(4, acc::account::kBalance), "");
  data.RicalcoloManuale = false;
  kind->UpdatePendingTotals(false);
  EXPECT_EQ(Category(4, acc::account::kBalance), "");
  kind->UpdatePendingTotals(true);
  EXPECT_EQ(Category(4, acc::account::kBalance), "-30.00");
  EXPECT_EQ(Transaction(0, cash::kBalance), "-30.00");
  EXPECT_FALSE(data.DeveRicalcolareTotali);
}

TEST_F(CashRecalcTest, RecheckRebuildsTheTotalsAndTheDifference) {
  MakeIncomeExpense();
  GroupCategories();
  AddRows({Row("20240105", "1000", "3000", "120"), Row("20240106", "1010", "4000", "", "45.50"),
           Row("20240107", "1000", "", "20"), Row("20240108", "1000", "1010", "", "60")});
  DatiBaseConta& data = kind->GetBaseData();
  // The row without a category leaves 20.00 between accounts and categories.
  EXPECT_EQ(Text(data.DifferenzaMovimenti), "20.00");
  kind->UpdatePendingTotals(true);
  ExpectTotalsMatchTheRows();
  EXPECT_EQ(Cell(kind->GetAccounts(), 0, acc::account::kBalance), "80.00");
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "14.50");
  EXPECT_EQ(Category(5, acc::account::kBalance), "74.50");

  kind->GetAccounts()->GetRows().RemoveFieldAllRows(acc::account::kBalance);
  kind->GetCategories()->GetRows().RemoveFieldAllRows(acc::account::kDebit);
  data.DifferenzaMovimenti = W("999.00");
  data.DeveRicalcolareTutto = true;
  kind->RecheckAll();
  EXPECT_FALSE(data.DeveRicalcolareTutto);
  EXPECT_FALSE(data.DeveRicalcolareTotali);
  EXPECT_EQ(Text(data.DifferenzaMovimenti), "20.00");
  EXPECT_EQ(Cell(kind->GetAccounts(), 0, acc::account::kBalance), "80.00");
  EXPECT_EQ(Category(5, acc::account::kBalance), "74.50");
  ExpectTotalsMatchTheRows();
}

// A row refused by the change guard stops the recheck: message 3129 on that
// row, Accounts without totals, and the file still needs a recheck.
TEST_F(CashRecalcTest, InterruptedRecheckKeepsTheFileMarked) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind->GetTransactions();
  kind->GetAccounts()->GetRows().GetAt(1)->SetField(acc::account::kOpening, W("10"));
  AddRows({Row("20240105", "", "3000", "100"), Row("20240106", "", "4000", "", "30")});
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "80.00");
  BDTabDati* categories = kind->GetCategories();
  StackNotifyChange* guard = GetStackNotifyChange();
  ASSERT_TRUE(guard->Push(categories, 1, -1, false));
  kind->RecheckAll();
  guard->Pop();
  const TipoMessaggio* interrupted = nullptr;
  for (size_t i = 0; i < messages.Count(); ++i) {
    if (messages.Id(i) == 3129) interrupted = messages.At(i);
  }
  ASSERT_NE(interrupted, nullptr);
  EXPECT_EQ(interrupted->GetUnit(), categories);
  EXPECT_EQ(interrupted->GetRow(), 1);
  EXPECT_TRUE(kind->GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "");
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kDebit), "");
  EXPECT_TRUE(t->IsNotifyEnabled());
  kind->RecheckAll();
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "80.00");
  ExpectTotalsMatchTheRows();
}

// A change whose after hook is refused is taken back by the table; its old
// amounts already left the totals, so the file is marked for a recheck.
TEST_F(CashRecalcTest, RefusedChangeMarksTheFileForARecheck) {
  Make(TipoCartella(130, 100, 100));
  AddRows({Row("20240105", "", "3000", "100")});
  BDTabDati* t = kind->GetTransactions();
  StackNotifyChange* guard = GetStackNotifyChange();
  ASSERT_TRUE(guard->Push(t, 0, cash::kIncome, false));
  EXPECT_FALSE(t->SetCellValue(0, cash::kIncome, W("70")));
  guard->Pop();
  EXPECT_EQ(Transaction(0, cash::kIncome), "100");
  EXPECT_TRUE(kind->GetBaseData().DeveRicalcolareTutto);
  kind->RecheckAll();
  EXPECT_EQ(Category(0, acc::account::kDebit), "100.00");
  ExpectTotalsMatchTheRows();
}

TEST_F(CashRecalcTest, BudgetRowsNeverTouchTheTotals) {
  Make(TipoCartella(130, 100, 100), true);
  BDTabDati* budget = kind->GetBudget();
  ASSERT_NE(budget, nullptr);
  ASSERT_EQ(budget->GetRowCount(), 1);
  ASSERT_TRUE(budget->SetCellValue(0, cash::kCategory, W("4000")));
  ASSERT_TRUE(budget->SetCellValue(0, cash::kExpenses, W("25")));
  EXPECT_EQ(Cell(budget, 0, cash::kAmountField), "-25.00");
  EXPECT_EQ(Category(1, acc::account::kCredit), "");
  EXPECT_EQ(Category(1, acc::account::kBalance), "");
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "");
  EXPECT_TRUE(kind->GetBaseData().DifferenzaMovimenti.IsEmpty());
  // An unknown category is reported on the Budget table.
  ASSERT_TRUE(budget->SetCellValue(0, cash::kCategory, W("9999")));
  const TipoMessaggio* last = messages.At(messages.Count() - 1);
  EXPECT_EQ(last->GetHelpTopic(), 7071);
  EXPECT_EQ(last->GetUnit(), budget);
  kind->RecheckAll();
  EXPECT_EQ(Category(1, acc::account::kBalance), "");
}

// Budget rows are never locked: a lock date leaves their computed amounts
// and their state as they are, when typed and after a recheck, while a
// transaction of the same date is left out.
TEST_F(CashRecalcTest, ALockDateLeavesBudgetRowsAsTheyAre) {
  Make(TipoCartella(130, 100, 100), true);
  BDTabDati* budget = kind->GetBudget();
  ASSERT_NE(budget, nullptr);
  kind->GetBaseData().BloccoRegistrazioni_ActualDate = W("20240131");
  ASSERT_TRUE(budget->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(budget->SetCellValue(0, cash::kCategory, W("4000")));
  ASSERT_TRUE(budget->SetCellValue(0, cash::kExpenses, W("25")));
  auto expectBudgetRow = [&] {
    EXPECT_EQ(Cell(budget, 0, acc::trans::kAccountDebitAmount), "-25.00");
    EXPECT_EQ(Cell(budget, 0, acc::trans::kAccountDebitAmountCurrency), "-25.00");
    EXPECT_EQ(budget->GetRows().GetAt(0)->messageLevel, 0);
  };
  expectBudgetRow();
  AddRows({Row("20240105", "", "4000", "", "10")});  // and a recheck
  expectBudgetRow();
  // The transaction before the lock date posts nothing.
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetAt(0)->messageLevel, 2);
  EXPECT_EQ(Transaction(0, acc::trans::kAccountDebitAmount), "");
  EXPECT_EQ(Category(1, acc::account::kCredit), "");
}

// A code typed over a category or a group cleared posts nothing, but leaves
// totals only a recheck can mend: the file asks for one (the information
// pane says so); other cells do not. The code of a category that rows use
// is not typed over: they would name a category the book lacks.
TEST_F(CashRecalcTest, ACodeTypedOrAGroupClearedAsksForARecheck) {
  const struct {
    const char* name;
    int row;
    int column;
    const char* value;
    bool recheck;
  } cases[] = {
      {"code typed", 2, acc::account::kAccount, "4200", true},
      {"group cleared", 4, acc::account::kGroup, "", true},
      {"group typed", 4, acc::account::kGroup, "5", false},
      {"description", 1, acc::account::kDescription, "Rent", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(TipoCartella(130, 100, 100));
    GroupCategories();
    AddRows({Row("20240105", "", "4000", "", "30")});
    DatiBaseConta& data = kind->GetBaseData();
    ASSERT_FALSE(data.DeveRicalcolareTutto);
    ASSERT_TRUE(kind->GetCategories()->SetCellValue(c.row, c.column, W(c.value)));
    EXPECT_EQ(data.DeveRicalcolareTutto, c.recheck);
    RecordingPane pane;
    kind->OnCurrentCellChanged(acc::table::kCategories, c.row, acc::account::kDescription);
    const std::vector<std::string> lines = pane.Lines();
    const bool says = !lines.empty() && lines[0] == "0/1/165 Due to some changes it's necessary to "
                                                    "recheck the accounting (Shift+F9) red";
    EXPECT_EQ(says, c.recheck);
  }
  Make(TipoCartella(130, 100, 100));
  GroupCategories();
  AddRows({Row("20240105", "", "4000", "", "30")});
  EXPECT_FALSE(kind->GetCategories()->SetCellValue(1, acc::account::kAccount, W("4200")));
  EXPECT_EQ(Category(1, acc::account::kAccount), "4000");
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
}

// A category code typed onto a row no transaction uses, while a row names
// that code (in error until then): the row began to post only at the next
// recheck while the totals showed none of it. It is booked at once, every
// total what the rows give.
TEST_F(CashRecalcTest, ACodeTypedOntoTheCodeARowNamesIsBookedAtOnce) {
  MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
  Make(TipoCartella(130, 100, 100));
  GroupCategories();
  AddRows({Row("20240105", "", "4000", "", "30"), Row("20240106", "", "4500", "", "20")});
  ASSERT_TRUE(kind->GetCategories()->SetCellValue(2, acc::account::kAccount, W("4500")));
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Category(2, acc::account::kCredit), "20.00");
  EXPECT_EQ(Category(4, acc::account::kCredit), "50.00");  // group 4
  ExpectTotalsMatchTheRows();
}

TEST_F(CashRecalcTest, CheckTransactionRowsRequiresADate) {
  Make(TipoCartella(130, 100, 100));
  AddRows({Row("20240105", "", "3000", "100"), Row("", "", "4000", "", "30")});
  EXPECT_TRUE(kind->CheckTransactionRows());
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetAt(1)->messageLevel, 2);
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetAt(0)->messageLevel, 0);
  EXPECT_FALSE(kind->GetBaseData().DataRegistrazioneObbligatoria);
  kind->GetTransactions()->SetCellValue(1, acc::trans::kDate, W("20240106"));
  EXPECT_FALSE(kind->CheckTransactionRows());
}

TEST_F(CashRecalcTest, ProbableGroupsFollowTheRowsWithAnAccount) {
  MakeIncomeExpense();
  AddRows({Row("20240105", "", "3000", "5"), Row("20240105", "1000", "", "100"),
           Row("20240105", "", "3000", "60"), Riga(), Row("20240105", "", "4000", "40"),
           Row("20240106", "1010", "", "9"), Row("20240106", "", "3000", "9")});
  kind->GetTransactions()->GetRows().GetAt(0)->SetField(1200, W("7"));
  ComputedColumns computed(kind->GetTransactions()->GetRowCount());
  kind->ComputeProbableGroups(computed);
  std::string starts;
  for (int i = 0; i < kind->GetTransactions()->GetRowCount(); ++i) {
    CStringW start;
    EXPECT_TRUE(computed.GetText(i, 1200, start)) << i;
    starts += Utf8(start) + "|";
  }
  // The stale start of the first row does not show.
  EXPECT_EQ(starts, "||2||2||6|");
  // The starts are kept beside the rows: no row was written.
  std::string rows;
  for (int i = 0; i < kind->GetTransactions()->GetRowCount(); ++i) rows += Transaction(i, 1200) + "|";
  EXPECT_EQ(rows, "7|||||||");
}

// Rows that leave a balance form a group until it balances; a complete row
// after an open group closes it as a difference.
TEST_F(CashRecalcTest, SearchOfADifference) {
  struct Case {
    const char* name;
    std::vector<Riga> rows;
    std::vector<std::string> reported;  // row: item: text
    std::string shown;
  };
  const std::string notFound =
      "Difference not found (alternative command Recheck accounting Shift+F9)";
  const Case cases[] = {
      {"balanced pair",
       {Row("20240105", "1000", "", "20"), Row("20240105", "", "3000", "20")},
       {},
       ""},
      {"open group then a complete row",
       {Row("20240105", "1000", "", "20"), Row("20240106", "1000", "3000", "50")},
       {"0:20.00:Possible difference (from row: 1  - to row: 1)"},
       "103:0"},
      {"open group at the end",
       {Row("20240105", "1000", "3000", "50"), Row("20240106", "1000", "", "20"),
        Row("20240107", "", "3000", "5")},
       {"1:15.00:Possible difference (from row: 2  - to row: 3)"},
       "103:1"},
      {"a document continued on another date",
       {Row("20240105", "1000", "", "20", "", "7"), Row("20240106", "1000", "3000", "50", "", "7"),
        Row("20240107", "", "3000", "20")},
       {},
       ""},
      {"two groups",
       {Row("20240105", "1000", "", "20"), Row("20240106", "1000", "3000", "50"),
        Row("20240107", "", "4000", "", "5"), Row("20240108", "1000", "4100", "", "8")},
       {"0:20.00:Possible difference (from row: 1  - to row: 1)",
        "2:5.00:Possible difference (from row: 3  - to row: 3)"},
       "103:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeIncomeExpense();
    AddRows(c.rows);
    RecordingHost host;
    const bool reported = kind->CmdSearchTransactionDifference();
    EXPECT_EQ(reported, !c.reported.empty());
    std::vector<std::string> got;
    for (size_t i = 0; i < messages.Count(); ++i) {
      const TipoMessaggio* m = messages.At(i);
      if (m->GetHelpTopic() == 5665) {
        EXPECT_EQ(m->GetUnit(), kind->GetTransactions());
        got.push_back(std::to_string(m->GetRow()) + ":" + Text(m->GetItem()) + ":" +
                      Text(m->GetText()));
      } else if (m->GetHelpTopic() == 5666) {
        EXPECT_TRUE(c.reported.empty());
        EXPECT_EQ(messages.Text(i), notFound);
      }
    }
    EXPECT_EQ(got, c.reported);
    EXPECT_EQ(host.shown.empty() ? "" : host.shown.front(), c.shown);
  }
}

TEST_F(CashRecalcTest, InformationPaneOfAnAccountRow) {
  MakeIncomeExpense();
  GroupCategories();
  AddRows({Row("20240105", "1000", "", "20")});
  RecordingPane pane;
  kind->OnCurrentCellChanged(acc::table::kCategories, 1, acc::account::kBudget);
  EXPECT_EQ(pane.Mode(), IInfoPane::kModeCells);
  const std::vector<std::string> expected = {
      "0/55/16 20.00 #",
      "0/1/55 Difference between accounts and categories red",
      "1/1/165 F6 Key = Invert sign (+/-) blue",
      "2/1/15 4",
      "2/16/150 Group",
      "3/1/165 This is the '4000' account that will be added to the '4' group",
  };
  EXPECT_EQ(pane.Lines(), expected);

  // Totals out of date with groups in Categories; a group row names its Gr.
  kind->GetBaseData().DeveRicalcolareTotali = true;
  kind->OnCurrentCellChanged(acc::table::kCategories, 4, acc::account::kDescription);
  const std::vector<std::string> group = {
      "0/1/165 Total not updated: Recalculate F9 blue",
      "1/55/16 20.00 #",
      "1/1/55 Difference between accounts and categories red",
      "2/1/15 R",
      "2/16/150 Group",
      "3/1/165 This is the '4' group that will be added to the 'R' group",
  };
  EXPECT_EQ(pane.Lines(), group);

  // A recheck asked for wins over the other states; a duplicate code is said.
  kind->GetBaseData().DeveRicalcolareTutto = true;
  kind->GetCategories()->GetRows().GetAt(2)->SetField(acc::account::kAccount, W("1000"));
  kind->RebuildKeyIndexes(true);
  kind->OnCurrentCellChanged(acc::table::kCategories, 2, acc::account::kDescription);
  const std::vector<std::string> errors = pane.Lines();
  ASSERT_GE(errors.size(), 4u);
  EXPECT_EQ(errors[0], "0/1/165 Due to some changes it's necessary to recheck the accounting "
                       "(Shift+F9) red");
  EXPECT_EQ(errors[3], "2/1/15 1000 red");
  EXPECT_EQ(errors[4], "2/16/150 This account/category already exists red");
}

// Without groups the totals kept by the hooks are complete and the pane
// drops the flag; groups of Categories or of Accounts keep it.
TEST_F(CashRecalcTest, InformationPaneOfTotalsOutOfDate) {
  MakeIncomeExpense();
  RecordingPane pane;
  DatiBaseConta& data = kind->GetBaseData();
  data.DeveRicalcolareTotali = true;
  kind->OnCurrentCellChanged(acc::table::kCategories, 0, acc::account::kDescription);
  EXPECT_FALSE(data.DeveRicalcolareTotali);
  EXPECT_TRUE(pane.Lines().empty());

  kind->GetAccounts()->GetRows().GetAt(1)->SetField(acc::account::kGr, W("B"));
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kGroup, "B"}}), true);
  kind->RebuildKeyIndexes(true);
  data.DeveRicalcolareTotali = true;
  kind->OnCurrentCellChanged(acc::table::kCategories, 0, acc::account::kDescription);
  EXPECT_TRUE(data.DeveRicalcolareTotali);
  ASSERT_FALSE(pane.Lines().empty());
  EXPECT_EQ(pane.Lines().front(), "0/1/165 Total not updated: Recalculate F9 blue");
}

TEST_F(CashRecalcTest, InformationPaneOfATransaction) {
  MakeIncomeExpense();
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  GroupCategories();
  AddRows({Row("20240105", "1000", "4000", "", "30"), Row("20240106", "1000", "", "20"),
           Row("20240107", "1000", "3000:X", "5")});
  RecordingPane pane;
  kind->OnCurrentCellChanged(acc::table::kTransactions, 0, cash::kExpenses);
  // The difference, the cell's F6 hint, then each posting with the balance.
  const std::vector<std::string> posting = {
      "0/55/16 20.00 #",
      "0/1/55 Difference between accounts and categories red",
      "1/1/165 F6 Key = Invert sign (+/-) blue",
      "2/1/15 1000",
      "2/16/40 Bank",
      "2/55/16 -30.00 #",
      "2/72/16 -5.00 #",
      "3/1/15 4000",
      "3/16/40 Category",
      "3/55/16 -30.00 #",
      "3/72/16 -30.00 #",
  };
  EXPECT_EQ(pane.Lines(), posting);

  kind->OnCurrentCellChanged(acc::table::kTransactions, 1, cash::kIncome);
  // A row of an income-and-expense file may leave a balance: no message.
  std::vector<std::string> open = pane.Lines();
  ASSERT_EQ(open.size(), 7u);
  EXPECT_EQ(open[5], "2/55/16 20.00 #");

  kind->OnCurrentCellChanged(acc::table::kTransactions, 2, cash::kIncome);
  open = pane.Lines();
  ASSERT_GE(open.size(), 4u);
  EXPECT_EQ(open[2], "1/1/15 :X red");
  EXPECT_EQ(open[3], "1/16/150 Category Segment not found red");

  // Other tables leave the pane cleared.
  kind->OnCurrentCellChanged(acc::table::kTransactions, 9, cash::kIncome);
  EXPECT_TRUE(pane.Lines().empty());
}

namespace {

// Every total the kind keeps, as text: Accounts and Categories, the cash
// balance and the derived amounts of each transaction, the difference.
std::string Snapshot(ContCassa& kind) {
  std::string text;
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
    for (const auto& row : table->GetRows()) {
      for (int field : {1010, 1011, 1024, 1025, 1026, 1027, 1035, 1036, 1038}) {
        text += Utf8(row->GetField(field)) + ",";
      }
      text += std::to_string(row->messageLevel) + "\n";
    }
  }
  for (const auto& row : kind.GetTransactions()->GetRows()) {
    for (int field : {cash::kBalance, cash::kAmountField, cash::kAccountAmountField,
                      cash::kCategoryAmountField, acc::trans::kVatCode, acc::trans::kVatPosted}) {
      text += Utf8(row->GetField(field)) + ",";
    }
    text += std::to_string(row->messageLevel) + "\n";
  }
  return text + Utf8(kind.GetBaseData().DifferenzaMovimenti);
}

}  // namespace

// Seeded random edits: rows inserted, replaced and deleted, amounts,
// categories, accounts and dates typed, undo and redo, openings and groups
// of categories. After every batch the totals kept by the hooks (with the
// pending update) equal a recheck of a saved and reopened copy. The number
// of edits comes from QUILLO_RANDOM_EDITS when it is set (a long run
// outside CI).
TEST_F(CashRecalcTest, RandomEditsEqualARecheckOfACopy) {
  const char* configured = std::getenv("QUILLO_RANDOM_EDITS");
  const int batches = 6;
  const int editsPerBatch =
      configured != nullptr ? std::max(1, std::atoi(configured) / batches) : 400;
  savetest::TempDir dir;
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(130, 110, 100),
                                   TipoCartella(110, 100, 100), TipoCartella(110, 110, 100)}) {
    SCOPED_TRACE(type.group * 1000 + type.kind);
    if (type.group == 110) {
      MakeIncomeExpense(type);
    } else {
      Make(type);
    }
    GroupCategories();
    const bool incomeExpense = kind->GetBaseData().ContaEntrateUscite;
    const bool vat = kind->GetBaseData().ConIva;
    if (vat) {
      // VAT on account 1010, in a cash book on category 4100 (its Accounts
      // hold only the cash account): recoverable, due, net amounts; a code
      // lost.
      const char* vatAccount = incomeExpense ? "1010" : "4100";
      RigaList& codes = kind->GetVatCodes()->GetRows();
      codes.RemoveAll();
      using namespace acc::vatcode;
      codes.AppendRow(MakeRow({{kVatCode, "V8"}, {kVatRate, "8.00"}, {kVatAccount, vatAccount}}),
                      true);
      codes.AppendRow(MakeRow({{kVatCode, "D8"}, {kVatRate, "8.00"}, {kVatAccount, vatAccount},
                               {kIsDue, "1"}}),
                      true);
      codes.AppendRow(MakeRow({{kVatCode, "N2"}, {kVatRate, "2.50"}, {kVatAccount, vatAccount},
                               {kAmountType, "1"}}),
                      true);
      kind->GetCategories()->GetRows().GetAt(1)->SetField(acc::account::kVatCode, W("V8"));
      kind->RebuildKeyIndexes(true);
    }
    const char* vatCodes[] = {"", "V8", "D8", "N2", "X9"};
    BDTabDati& t = *kind->GetTransactions();
    std::mt19937 random(20261212u + static_cast<unsigned>(type.group));
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* categories[] = {"3000", "4000", "4100", "9999", "1010", "", "3000:Z"};
    const char* accountCodes[] = {"1000", "1010", "", "X"};
    const char* dates[] = {"20240110", "20240201", ""};
    const char* groups[] = {"3", "4", "R", "", "Q"};
    auto amount = [&]() { return std::to_string(pick(50000)) + "." + std::to_string(10 + pick(90)); };
    auto randomRow = [&]() {
      const bool income = pick(2) == 0;
      Riga row = Row(dates[pick(3)], incomeExpense ? accountCodes[pick(4)] : "",
                     categories[pick(7)], income ? amount().c_str() : "",
                     income ? "" : amount().c_str());
      if (vat) row.SetField(acc::trans::kVatCode, W(vatCodes[pick(5)]));
      return row;
    };
    int deletes = 0;
    int undos = 0;
    for (int batch = 0; batch < batches; ++batch) {
      for (int edit = 0; edit < editsPerBatch; ++edit) {
        const int rows = t.GetRowCount();
        const int target = rows > 0 ? pick(rows) : 0;
        switch (pick(13)) {
          case 0:
          case 1: {
            RigaList added;
            added.AppendRow(pick(8) == 0 ? Riga() : randomRow(), true);
            file->InsertRows(&t, 0, true, added, pick(rows + 1));
            break;
          }
          case 2:
            if (rows > 1 && file->DeleteRows(&t, true, target, 1 + pick(2) % (rows - target))) {
              ++deletes;
            }
            break;
          case 3:
            if (rows > 0) file->ReplaceRow(&t, target, randomRow());
            break;
          case 4:
            if (rows > 0) t.SetCellValue(target, cash::kIncome, W(amount()));
            break;
          case 5:
            if (rows > 0) t.SetCellValue(target, cash::kExpenses, W(pick(3) ? amount() : ""));
            break;
          case 6:
            if (rows > 0) t.SetCellValue(target, cash::kCategory, W(categories[pick(7)]));
            break;
          case 7:
            if (rows > 0 && vat && pick(2) == 0) {
              t.SetCellValue(target, acc::trans::kVatCode, W(vatCodes[pick(5)]));
            } else if (rows > 0 && incomeExpense) {
              t.SetCellValue(target, cash::kAccount, W(accountCodes[pick(4)]));
            }
            break;
          case 8:
            if (rows > 0) t.SetCellValue(target, acc::trans::kDate, W(dates[pick(3)]));
            break;
          case 9:
            if (file->GetUndoHistory().Undo()) ++undos;
            break;
          case 10:
            file->GetUndoHistory().Redo();
            break;
          case 11: {
            BDTabDati& accounts = *kind->GetAccounts();
            const int row = incomeExpense ? pick(accounts.GetRowCount()) : 1;
            accounts.SetCellValue(row, acc::account::kOpening, W(pick(2) ? amount() : ""));
            break;
          }
          default: {
            BDTabDati& categoriesTable = *kind->GetCategories();
            categoriesTable.SetCellValue(pick(3), acc::account::kGr, W(groups[pick(5)]));
            break;
          }
        }
      }
      kind->UpdatePendingTotals(true);
      const std::string incremental = Snapshot(*kind);

      const std::string path = dir.File("copy" + std::to_string(batch) + ".ac2");
      file->PrepareSave();
      {
        TipoFileParsec out(W(path));
        ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
        CaricaSalvaCartella saver(&out, file.get());
        ASSERT_TRUE(saver.Save());
        ASSERT_TRUE(out.Close());
      }
      DatiNuovaCartella params(type);
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> copy = CreateDocumentForType(params, false);
      TipoFileParsec in(W(path));
      ASSERT_TRUE(in.Open(TipoFile::kModeRead, false));
      CaricaSalvaCartella loader(&in, copy.get());
      ASSERT_TRUE(loader.Load());
      auto& copied = dynamic_cast<ContCassa&>(*copy->GetAction());
      copied.GetBaseData().DataRegistrazioneObbligatoria = false;
      copied.RecheckAll();
      ASSERT_EQ(Snapshot(copied), incremental) << "batch " << batch;
      EXPECT_FALSE(copied.GetBaseData().DeveRicalcolareTutto);
    }
    // The books did move.
    EXPECT_GE(t.GetRowCount(), 20);
    EXPECT_GT(deletes, 10);
    EXPECT_GT(undos, 10);
    EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
  }
}

// A recheck that reads the rows on several threads leaves every row, total
// and message exactly as one that reads them in order: seeded random books
// (a cash book with VAT and budget rows, an income-and-expense file) over
// several blocks of rows (each read while the one before is applied), with
// unknown categories and accounts, VAT codes, cost centres, undated rows
// while a date is required, locked rows, rows before the lock date and
// empty rows.
TEST_F(CashRecalcTest, RecheckOnSeveralThreadsEqualsOneThread) {
  for (const TipoCartella& type : {TipoCartella(130, 110, 100), TipoCartella(110, 100, 100)}) {
    SCOPED_TRACE(type.group * 1000 + type.kind);
    std::string results[2];
    for (int run = 0; run < 2; ++run) {
      messages.Clear();
      if (type.group == 110) {
        MakeIncomeExpense(type);
      } else {
        Make(type, true);
      }
      GroupCategories();
      kind->recheckThreads = run == 0 ? 1 : 4;
      DatiBaseConta& data = kind->GetBaseData();
      data.DataRegistrazioneObbligatoria = true;
      data.BloccoRegistrazioni_ActualDate = W("20240115");
      if (data.ConIva) {
        RigaList& codes = kind->GetVatCodes()->GetRows();
        codes.RemoveAll();
        using namespace acc::vatcode;
        codes.AppendRow(MakeRow({{kVatCode, "V8"}, {kVatRate, "8.00"}, {kVatAccount, "4100"}}),
                        true);
        codes.AppendRow(MakeRow({{kVatCode, "D8"}, {kVatRate, "8.00"}, {kVatAccount, "4100"},
                                 {kIsDue, "1"}}),
                        true);
        kind->RebuildKeyIndexes(true);
      }
      std::mt19937 random(23u + static_cast<unsigned>(type.group));
      auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      const char* categories[] = {"3000", "4000", "4100", "9999", "", "3000:Z", "1000"};
      const char* accounts[] = {"1000", "1010", "", "X"};
      const char* dates[] = {"20240110", "20240201", "20240320", ""};
      const char* vatCodes[] = {"", "V8", "D8", "X1"};
      const char* centres[] = {"", ".3000", ".9999", "-.4000"};
      auto fill = [&](RigaList& rows, int count) {
        for (int i = 0; i < count; ++i) {
          if (pick(40) == 0) {
            rows.AppendRow(Riga(), true);
            continue;
          }
          const std::string amount = std::to_string(pick(100000)) + "." + std::to_string(10 + pick(90));
          const bool income = pick(2) == 0;
          Riga row = Row(dates[pick(4)], type.group == 110 ? accounts[pick(4)] : "",
                         categories[pick(7)], income ? amount.c_str() : "",
                         income ? "" : amount.c_str());
          if (data.ConIva) row.SetField(acc::trans::kVatCode, W(vatCodes[pick(4)]));
          row.SetField(acc::trans::kCc1, W(centres[pick(4)]));
          if (pick(25) == 0) row.protection = Riga::kLocked;
          if (pick(30) == 0) row.SetField(acc::trans::kLockNumber, W("7"));
          rows.AppendRow(row, true);
        }
      };
      fill(kind->GetTransactions()->GetRows(), 4200);
      if (kind->GetBudget() != nullptr) fill(kind->GetBudget()->GetRows(), 300);
      kind->RecheckAll();
      std::string& text = results[run];
      text = Snapshot(*kind);
      // The records unit for unit: the field order counts too.
      auto units = [](std::u16string_view record) {
        std::string out;
        for (char16_t unit : record) out += std::to_string(static_cast<int>(unit)) + ",";
        return out;
      };
      for (BDTabDati* table : {kind->GetAccounts(), kind->GetCategories(), kind->GetTransactions(),
                               kind->GetBudget()}) {
        if (table == nullptr) continue;
        for (const auto& row : table->GetRows()) {
          text += units(row->values.View()) + "|" + units(row->enteredTexts.View()) + "|" +
                  std::to_string(row->messageLevel) + "\n";
        }
      }
      for (size_t i = 0; i < messages.Count(); ++i) {
        text += std::to_string(messages.Id(i)) + "@" + std::to_string(messages.At(i)->GetRow()) +
                ":" + messages.Item(i) + "\n";
      }
      EXPECT_GT(messages.Count(), 100u);
      EXPECT_FALSE(data.DeveRicalcolareTutto);
    }
    EXPECT_EQ(results[1], results[0]);
  }
}

TEST_F(CashRecalcTest, ACategoryCompletesAnEmptyVatCode) {
  MakeIncomeExpense(TipoCartella(110, 110, 100));
  using namespace acc::vatcode;
  kind->GetVatCodes()->GetRows().RemoveAll();
  kind->GetVatCodes()->GetRows().AppendRow(
      MakeRow({{kVatCode, "V8"}, {kVatRate, "8.00"}, {kVatAccount, "1010"}}), true);
  kind->GetCategories()->GetRows().GetAt(0)->SetField(acc::account::kVatCode, W("V8"));
  kind->RebuildKeyIndexes(true);
  BDTabDati* t = kind->GetTransactions();
  ASSERT_TRUE(t->AppendEmptyRow());
  const int row = t->GetRowCount() - 1;
  t->SetCellValue(row, acc::trans::kDate, W("20240105"));
  t->SetCellValue(row, cash::kAccount, W("1000"));
  t->SetCellValue(row, cash::kExpenses, W("108"));
  ASSERT_TRUE(t->SetCellValue(row, cash::kCategory, W("3000")));
  EXPECT_EQ(Transaction(row, acc::trans::kVatCode), "V8");
  // The VAT goes to 1010: 8.00 of the 108.00 spent.
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "8.00");
  EXPECT_EQ(Category(0, acc::account::kBalance), "-100.00");
  // Only a change of the category completes the code.
  t->SetCellValue(row, acc::trans::kVatCode, W(""));
  t->SetCellValue(row, acc::trans::kDescription, W("Paper"));
  EXPECT_EQ(Transaction(row, acc::trans::kVatCode), "");
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "");
  ExpectTotalsMatchTheRows();
}

// In a file with the second currency at a fixed rate, F9 converts Opening,
// Income, Expenses and Balance of every code into currency 2; groups sum
// the converted values.
TEST_F(CashRecalcTest, F9ConvertsTheTotalsIntoTheSecondCurrency) {
  Make(TipoCartella(130, 140, 100));
  GroupCategories();
  DatiBaseConta& data = kind->GetBaseData();
  ASSERT_TRUE(data.ConMultiDivisa);
  data.DivisaBase = W("CHF");
  data.Divisa2 = W("EUR");
  data.Divisa2_Molt = W("1");
  data.Divisa2_Cambio = W("2");
  data.FormatoImportiDivisa2.Set(2, RoundCommercial);
  kind->GetAccounts()->GetRows().GetAt(1)->SetField(acc::account::kOpening, W("100"));
  AddRows({Row("20240105", "", "3000", "30"), Row("20240106", "", "4000", "", "12.50"),
           Row("20240107", "", "4100", "", "7.50")});
  kind->Recalculate();
  Riga rate;
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, nullptr, W("EUR"), rate));
  auto converted = [&](const char* amount) {
    CStringW out;
    ExchangeRateFromReference(data.FormatoImportiDivisa2, rate, out, W(amount));
    return Text(out);
  };
  BDTabDati* accounts = kind->GetAccounts();
  EXPECT_EQ(Cell(accounts, 1, cash::kOpeningCurrency2), converted("100.00"));
  EXPECT_EQ(Cell(accounts, 1, cash::kIncomeCurrency2), converted("30.00"));
  EXPECT_EQ(Cell(accounts, 1, cash::kExpensesCurrency2), converted("20.00"));
  EXPECT_EQ(Cell(accounts, 1, cash::kBalanceCurrency2Account), converted("110.00"));
  EXPECT_NE(converted("110.00"), "110.00");
  EXPECT_EQ(Cell(accounts, 0, cash::kBalanceCurrency2Account), "");  // no code
  // Group 4 sums its two categories' converted expenses.
  EXPECT_EQ(Category(4, cash::kExpensesCurrency2), converted("20.00"));
  EXPECT_EQ(Category(1, cash::kExpensesCurrency2), converted("12.50"));
}

// The pane of a transaction ends with the segments its codes name, each
// with its description, as the double-entry pane shows them.
TEST_F(CashRecalcTest, InformationPaneNamesTheSegmentsOfTheCodes) {
  MakeIncomeExpense();
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  RigaList& categories = kind->GetCategories()->GetRows();
  categories.AppendRow(MakeRow({{acc::account::kAccount, ":X"}, {acc::account::kDescription, "Region X"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kAccount, "::B"}, {acc::account::kDescription, "Branch B"}}), true);
  kind->RebuildKeyIndexes(true);
  AddRows({Row("20240107", "1000:X", "3000::B", "5"), Row("20240108", "1000", "3000:Y", "5")});
  RecordingPane pane;
  kind->OnCurrentCellChanged(acc::table::kTransactions, 0, cash::kIncome);
  std::vector<std::string> lines = pane.Lines();
  ASSERT_GE(lines.size(), 4u);
  const std::vector<std::string> segments(lines.end() - 4, lines.end());
  const std::string first = std::to_string(std::stoi(segments[0]));
  const std::string second = std::to_string(std::stoi(segments[0]) + 1);
  EXPECT_EQ(segments, (std::vector<std::string>{first + "/1/15 :X", first + "/16/40 Region X",
                                                 second + "/1/15 ::B", second + "/16/40 Branch B"}));
  // A segment that no row names adds nothing.
  kind->OnCurrentCellChanged(acc::table::kTransactions, 1, cash::kIncome);
  lines = pane.Lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::string plain = "/1/15 :Y";
    EXPECT_FALSE(line.size() >= plain.size() && line.compare(line.size() - plain.size(), plain.size(), plain) == 0)
        << line;
  }
}
