// Converting files between cash book, income and expense and double entry:
// where each double-entry transaction lands in an income-and-expense file,
// what a cash-book conversion keeps and changes, the double-entry
// conversions and their currency data, and the command itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/cashbook/FileConversion.h"
#include "foundation/ResString.h"
#include "shell/StringIds.h"
#include "test_conversion_support.h"

namespace {

using namespace convtest;
namespace cash = acc::cash;
namespace dtrans = dbl::trans;
namespace daccount = dbl::account;

constexpr int kDate = 1010;
constexpr int kVatCode = 1111;

// --- Double entry into income and expense ---

// A double-entry file with the accounts the side table needs: 1020 an
// asset (BClass 1), 2000 a liability (2), 6000 a cost (3), 3000 a revenue
// (4), 7000 a cost with an opening (stays an account), 9000 without BClass.
class DoubleEntryToIncomeExpense : public ConversionTest {
 protected:
  void SetUp() override {
    source = Make(Type(100, 100));
    ContDoppia& kind = Double(*source);
    SetRows(kind.GetAccounts(),
            {MakeRow({{daccount::kAccount, "1020"}, {daccount::kBClass, "1"}}),
             MakeRow({{daccount::kAccount, "2000"}, {daccount::kBClass, "2"}}),
             MakeRow({{daccount::kAccount, "6000"}, {daccount::kBClass, "3"}, {1035, "500.00"}}),
             MakeRow({{1012, "Costs below 6000"}}),
             MakeRow({{daccount::kAccount, "3000"}, {daccount::kBClass, "4"}}),
             MakeRow({{daccount::kAccount, "7000"}, {daccount::kBClass, "3"}, {1024, "10.00"}}),
             MakeRow({{1012, "Below 7000"}}),
             MakeRow({{daccount::kAccount, "9000"}})});
  }

  // The income-and-expense file made from the transactions given.
  QulCartella* Convert(std::initializer_list<Riga> transactions) {
    ContDoppia& kind = Double(*source);
    SetRows(kind.GetTransactions(), transactions);
    kind.RecheckAll();
    return ContCassa::CreateFromDoubleEntry(kind, ParamsFor(*source, Type(110, 100)), false);
  }

  QulCartella* source = nullptr;
};

TEST_F(DoubleEntryToIncomeExpense, AccountsWithoutOpeningOfTheIncomeStatementBecomeCategories) {
  QulCartella* made = Convert({});
  ASSERT_NE(made, nullptr);
  ContCassa& kind = Cash(*made);
  // A row without a code follows the coded row above it; the new tables'
  // empty starting rows are gone.
  std::vector<std::string> accounts;
  for (int32_t i = 0; i < kind.GetAccounts()->GetRowCount(); ++i) {
    accounts.push_back(Cell(kind.GetAccounts(), i, 1011) + "/" + Cell(kind.GetAccounts(), i, 1012));
  }
  EXPECT_EQ(accounts, (std::vector<std::string>{"1020/", "2000/", "7000/", "/Below 7000", "9000/"}));
  std::vector<std::string> categories;
  for (int32_t i = 0; i < kind.GetCategories()->GetRowCount(); ++i) {
    categories.push_back(Cell(kind.GetCategories(), i, 1011) + "/" + Cell(kind.GetCategories(), i, 1012));
  }
  EXPECT_EQ(categories, (std::vector<std::string>{"6000/", "/Costs below 6000", "3000/"}));
  // Budget 500 of a cost category becomes -500; BClass is gone; the
  // account with an opening keeps it.
  EXPECT_EQ(Cell(kind.GetCategories(), 0, 1035), "-500.00");
  EXPECT_EQ(Cell(kind.GetCategories(), 0, daccount::kBClass), "");
  EXPECT_EQ(Cell(kind.GetAccounts(), 2, 1024), "10.00");
  // Without transactions the table keeps its starting row.
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 1);
}

// One double-entry row per side pair, with what the income-and-expense row
// (or rows) holds: Account, Category, Income and Expenses.
TEST_F(DoubleEntryToIncomeExpense, EachSidePairLandsOnItsAccountCategoryAndAmountSide) {
  struct Case {
    const char* name;
    const char* debit;
    const char* credit;
    const char* amount;
    std::vector<std::string> rows;  // "account|category|income|expenses"
  };
  const Case cases[] = {
      {"account, none", "1020", "", "100.00", {"1020||100.00|"}},
      {"account, account", "1020", "2000", "100.00", {"1020|2000|100.00|"}},
      {"account, category", "1020", "3000", "100.00", {"1020|3000|100.00|"}},
      {"none, account", "", "1020", "100.00", {"1020|||100.00"}},
      {"none, category", "", "3000", "100.00", {"|3000|100.00|"}},
      {"category, account", "6000", "1020", "100.00", {"1020|6000||100.00"}},
      {"category, none", "6000", "", "100.00", {"|6000||100.00"}},
      {"category, category: two rows", "6000", "3000", "100.00",
       {"|6000||100.00", "|3000|100.00|"}},
      {"an unknown code classified by where it went", "9000", "3000", "40.00", {"9000|3000|40.00|"}},
      {"codes unknown to both files keep no amount", "8888", "8889", "100.00", {"||"
                                                                              "|"}},
      {"negative amount, account, none", "1020", "", "-50.00", {"1020|||50.00"}},
      // Credit on the account of -50 is a debit of 50: income 50.
      {"negative amount, none, account", "", "1020", "-50.00", {"1020||50.00|"}},
      {"negative amount, category, account", "6000", "1020", "-50.00", {"1020|6000|50.00|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QulCartella* made = Convert({MakeRow({{kDate, "20240110"},
                                          {dtrans::kAccountDebit, c.debit},
                                          {dtrans::kAccountCredit, c.credit},
                                          {dtrans::kAmount, c.amount}})});
    ASSERT_NE(made, nullptr);
    const BDTabDati* rows = Cash(*made).GetTransactions();
    std::vector<std::string> got;
    for (int32_t i = 0; i < rows->GetRowCount(); ++i) {
      got.push_back(Cell(rows, i, cash::kAccount) + "|" + Cell(rows, i, cash::kCategory) + "|" +
                    Cell(rows, i, cash::kIncome) + "|" + Cell(rows, i, cash::kExpenses));
      EXPECT_EQ(Cell(rows, i, kDate), "20240110");
    }
    EXPECT_EQ(got, c.rows);
    ASSERT_TRUE(files.app.Manager().CloseDocument(made, false));
  }
}

// A VAT file: the VAT flags of a row turn the sides.
TEST_F(DoubleEntryToIncomeExpense, VatFlagsTurnTheSidesOfTwoAccountsAndOfTwoCategories) {
  QulCartella* vatSource = Make(Type(100, 110));
  ContDoppia& kind = Double(*vatSource);
  SetRows(kind.GetAccounts(),
          {MakeRow({{daccount::kAccount, "1020"}, {daccount::kBClass, "1"}}),
           MakeRow({{daccount::kAccount, "2000"}, {daccount::kBClass, "2"}}),
           MakeRow({{daccount::kAccount, "2200"}, {daccount::kBClass, "2"}}),
           MakeRow({{daccount::kAccount, "6000"}, {daccount::kBClass, "3"}}),
           MakeRow({{daccount::kAccount, "3000"}, {daccount::kBClass, "4"}})});
  SetRows(kind.GetVatCodes(), {MakeRow({{1011, "V10"}, {1016, "10.00"}, {1017, "2200"}})});
  kind.GetBaseData().ContoIva = W("2200");
  SetRows(kind.GetTransactions(),
          {MakeRow({{kDate, "20240110"}, {dtrans::kAccountDebit, "1020"},
                    {dtrans::kAccountCredit, "2000"}, {dtrans::kAmount, "110.00"}, {kVatCode, "V10"}}),
           MakeRow({{kDate, "20240111"}, {dtrans::kAccountDebit, "6000"},
                    {dtrans::kAccountCredit, "3000"}, {dtrans::kAmount, "110.00"}, {kVatCode, "V10"}})});
  kind.RecheckAll();
  QulCartella* made =
      ContCassa::CreateFromDoubleEntry(kind, ParamsFor(*vatSource, Type(110, 110)), false);
  ASSERT_NE(made, nullptr);
  const BDTabDati* rows = Cash(*made).GetTransactions();
  std::vector<std::string> got;
  for (int32_t i = 0; i < rows->GetRowCount(); ++i) {
    got.push_back(Cell(rows, i, cash::kAccount) + "|" + Cell(rows, i, cash::kCategory) + "|" +
                  Cell(rows, i, cash::kIncome) + "|" + Cell(rows, i, cash::kExpenses) + "|" +
                  Cell(rows, i, kVatCode));
  }
  // Two accounts with VAT: the credit account is the account and the debit
  // one the category, the amount negated. Two categories: the debit one
  // with the gross expense (its VAT split again by the new file), then the
  // credit one with what the row posts on it, the gross 110.
  EXPECT_EQ(got, (std::vector<std::string>{"2000|1020||110.00|V10", "|6000||110.00|V10",
                                           "|3000|110.00||"}));
}

// --- Cash book and income and expense ---

class CashBookConversions : public ConversionTest {
 protected:
  // A cash book whose cash account is 1000 (opening 20), categories 3000
  // and 4000, and four transactions: income, expense, both in one row
  // (netted by the conversion), and one without amount or category.
  QulCartella* MakeCashBook(int kindNumber) {
    QulCartella* file = Make(Type(130, kindNumber));
    ContCassa& kind = Cash(*file);
    Riga& cashRow = *kind.GetAccounts()->GetRows().GetAt(kind.FindCashAccountRow());
    cashRow.SetField(1011, W("1000"));
    cashRow.SetField(1024, W("20.00"));
    SetRows(kind.GetCategories(), {MakeRow({{1011, "3000"}}), MakeRow({{1011, "4000"}})});
    SetRows(kind.GetTransactions(),
            {MakeRow({{kDate, "20240105"}, {cash::kCategory, "3000"}, {cash::kIncome, "100.00"}}),
             MakeRow({{kDate, "20240106"}, {cash::kCategory, "4000"}, {cash::kExpenses, "40.00"}}),
             MakeRow({{kDate, "20240107"}, {cash::kCategory, "3000"}, {cash::kIncome, "100.00"},
                      {cash::kExpenses, "30.00"}}),
             MakeRow({{kDate, "20240108"}, {1012, "A note"}})});
    kind.RecheckAll();
    return file;
  }
};

TEST_F(CashBookConversions, ACashBookWithVatAddedKeepsTheCashAccountAndEveryTransaction) {
  QulCartella* source = MakeCashBook(100);
  const std::string before = Snapshot(*source);
  QulCartella* made = Cash(*source).CreateConvertedFile(ParamsFor(*source, Type(130, 110)), false);
  ASSERT_NE(made, nullptr);
  ContCassa& kind = Cash(*made);
  EXPECT_TRUE(kind.GetBaseData().ConIva);
  EXPECT_EQ(Utf8(kind.GetCashAccountCode()), "1000");
  EXPECT_EQ(Cell(kind.GetAccounts(), kind.FindCashAccountRow(), 1024), "20.00");
  const BDTabDati* rows = kind.GetTransactions();
  ASSERT_EQ(rows->GetRowCount(), 4);
  EXPECT_EQ(Cell(rows, 0, cash::kIncome), "100.00");
  EXPECT_EQ(Cell(rows, 1, cash::kExpenses), "40.00");
  // Income 100 with Expenses 30 nets to Income 70.
  EXPECT_EQ(Cell(rows, 2, cash::kIncome), "70.00");
  EXPECT_EQ(Cell(rows, 2, cash::kExpenses), "");
  EXPECT_EQ(Cell(rows, 3, 1012), "A note");
  EXPECT_EQ(Cell(rows, 0, kVatCode), "");
  EXPECT_TRUE(Cash(*source).CompareBalancesWith(&kind, true));
  EXPECT_EQ(Snapshot(*source), before);
}

TEST_F(CashBookConversions, IncomeAndExpensesInOneRowNetToTheLargerSide) {
  QulCartella* source = MakeCashBook(100);
  Riga& row = *Cash(*source).GetTransactions()->GetRows().GetAt(2);
  row.SetField(cash::kIncome, W("30.00"));
  row.SetField(cash::kExpenses, W("100.00"));
  QulCartella* made = Cash(*source).CreateConvertedFile(ParamsFor(*source, Type(130, 100)), false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Cell(Cash(*made).GetTransactions(), 2, cash::kIncome), "");
  EXPECT_EQ(Cell(Cash(*made).GetTransactions(), 2, cash::kExpenses), "70.00");
}

TEST_F(CashBookConversions, ACashBookBecomesIncomeAndExpenseWithItsCashAccountInEveryRow) {
  QulCartella* source = MakeCashBook(100);
  QulCartella* made = Cash(*source).CreateConvertedFile(ParamsFor(*source, Type(110, 100)), false);
  ASSERT_NE(made, nullptr);
  ContCassa& kind = Cash(*made);
  const BDTabDati* rows = kind.GetTransactions();
  ASSERT_EQ(rows->GetRowCount(), 4);
  EXPECT_EQ(Cell(rows, 0, cash::kAccount), "1000");
  EXPECT_EQ(Cell(rows, 1, cash::kAccount), "1000");
  EXPECT_EQ(Cell(rows, 2, cash::kAccount), "1000");
  // A row without amounts and category keeps Account empty.
  EXPECT_EQ(Cell(rows, 3, cash::kAccount), "");
  // The cash account lost its mark; the rows around it are editable.
  const RigaList& accounts = kind.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(accounts.GetAt(i)->protection, Riga::kNotProtected);
    EXPECT_EQ(Utf8(accounts.GetAt(i)->GetField(acc::syscol::kSysCod)), "");
  }
  EXPECT_EQ(kind.FindCashAccountRow(), -1);
  EXPECT_TRUE(Cash(*source).CompareBalancesWith(&kind, true));
}

TEST_F(CashBookConversions, IncomeAndExpenseBecomesACashBookWithoutAccountsInTheRows) {
  QulCartella* source = Make(Type(110, 100));
  ContCassa& kind = Cash(*source);
  SetRows(kind.GetAccounts(), {MakeRow({{1011, "1020"}})});
  SetRows(kind.GetCategories(), {MakeRow({{1011, "3000"}})});
  SetRows(kind.GetTransactions(),
          {MakeRow({{kDate, "20240105"}, {cash::kAccount, "1020"}, {cash::kCategory, "3000"},
                    {cash::kIncome, "100.00"}})});
  kind.RecheckAll();
  QulCartella* made = kind.CreateConvertedFile(ParamsFor(*source, Type(130, 100)), false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Cell(Cash(*made).GetTransactions(), 0, cash::kAccount), "");
  EXPECT_EQ(Cell(Cash(*made).GetTransactions(), 0, cash::kIncome), "100.00");
  EXPECT_EQ(Utf8(Cash(*made).GetCashAccountCode()), "AAAA");
}

TEST_F(CashBookConversions, LockedRowsComeUnprotectedAndTheLockDateIsGone) {
  QulCartella* source = MakeCashBook(100);
  ContCassa& kind = Cash(*source);
  ASSERT_TRUE(kind.LockTransactions(W("20240106"), CStringW()));
  ASSERT_EQ(kind.GetTransactions()->GetRows().GetAt(0)->protection, 2);
  QulCartella* made = kind.CreateConvertedFile(ParamsFor(*source, Type(130, 110)), false);
  ASSERT_NE(made, nullptr);
  const RigaList& rows = Cash(*made).GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) EXPECT_EQ(rows.GetAt(i)->protection, 0);
  EXPECT_EQ(Utf8(Cash(*made).GetBaseData().BloccoRegistrazioni_ActualDate), "");
  // The old file keeps its lock.
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(0)->protection, 2);
}

// --- Cash book and income and expense into double entry ---

TEST_F(CashBookConversions, OneIncomeAndOneExpenseBecomeTwoTransactionsAgainstTheCashAccount) {
  QulCartella* source = MakeCashBook(100);
  Cash(*source).GetTransactions()->GetRows().DeleteRow(3);
  Cash(*source).GetTransactions()->GetRows().DeleteRow(2);
  Cash(*source).RecheckAll();
  QulCartella* made =
      ContDoppia::CreateFromCashBook(Cash(*source), ParamsFor(*source, Type(100, 100)), false);
  ASSERT_NE(made, nullptr);
  ContDoppia& kind = Double(*made);
  const BDTabDati* rows = kind.GetTransactions();
  ASSERT_EQ(rows->GetRowCount(), 2);
  EXPECT_EQ(Cell(rows, 0, dtrans::kAccountDebit) + "|" + Cell(rows, 0, dtrans::kAccountCredit) + "|" +
                Cell(rows, 0, dtrans::kAmount),
            "1000|3000|100.00");
  EXPECT_EQ(Cell(rows, 1, dtrans::kAccountDebit) + "|" + Cell(rows, 1, dtrans::kAccountCredit) + "|" +
                Cell(rows, 1, dtrans::kAmount),
            "4000|1000|40.00");
  const BDTabDati* accounts = kind.GetAccounts();
  ASSERT_EQ(accounts->GetRowCount(), 3);
  EXPECT_EQ(Cell(accounts, 0, 1011) + " " + Cell(accounts, 0, daccount::kBClass) + " " +
                Cell(accounts, 0, 1024),
            "1000 1 20.00");
  EXPECT_EQ(Cell(accounts, 1, 1011) + " " + Cell(accounts, 1, daccount::kBClass), "3000 4");
  // A category with a negative balance becomes a cost account.
  EXPECT_EQ(Cell(accounts, 2, 1011) + " " + Cell(accounts, 2, daccount::kBClass), "4000 3");
  EXPECT_TRUE(Cash(*source).CompareBalancesWith(&kind, true));
}

// --- Double entry into double entry ---

TEST_F(CashBookConversions, PlainDoubleEntryGainsAndLosesCurrencies) {
  QulCartella* source = Make(Type(100, 100));
  ContDoppia& kind = Double(*source);
  kind.GetBaseData().DivisaBase = W("CHF");
  SetRows(kind.GetAccounts(), {MakeRow({{1011, "1020"}, {daccount::kBClass, "1"}, {1024, "5.00"}}),
                               MakeRow({{1011, "3000"}, {daccount::kBClass, "4"}})});
  SetRows(kind.GetTransactions(), {MakeRow({{kDate, "20240105"}, {dtrans::kAccountDebit, "1020"},
                                            {dtrans::kAccountCredit, "3000"}, {dtrans::kAmount, "12.50"}})});
  kind.RecheckAll();
  QulCartella* multi = kind.CreateDoubleEntryCopy(ParamsFor(*source, Type(100, 120)), false);
  ASSERT_NE(multi, nullptr);
  ContDoppia& made = Double(*multi);
  EXPECT_EQ(Cell(made.GetAccounts(), 0, daccount::kCurrency), "CHF");
  EXPECT_EQ(Cell(made.GetAccounts(), 0, daccount::kOpeningCurrency), "5.00");
  EXPECT_EQ(Cell(made.GetTransactions(), 0, dtrans::kExchangeCurrency), "CHF");
  EXPECT_EQ(Cell(made.GetTransactions(), 0, dtrans::kExchangeRate), "1.00");
  EXPECT_EQ(Cell(made.GetTransactions(), 0, dtrans::kAmountCurrency), "12.50");
  EXPECT_TRUE(made.GetBaseData().CambioValidoDivisaBase);
  EXPECT_TRUE(kind.CompareBalancesWith(&made, true));

  // And back to plain double entry: the currency columns go.
  made.GetBaseData().ContoUtiliDiCambio = W("1020");
  QulCartella* plain = made.CreateDoubleEntryCopy(ParamsFor(*multi, Type(100, 100)), false);
  ASSERT_NE(plain, nullptr);
  ContDoppia& back = Double(*plain);
  EXPECT_EQ(Cell(back.GetAccounts(), 0, daccount::kCurrency), "");
  EXPECT_EQ(Cell(back.GetTransactions(), 0, dtrans::kExchangeRate), "");
  EXPECT_EQ(Cell(back.GetTransactions(), 0, dtrans::kAmountCurrency), "");
  EXPECT_EQ(Utf8(back.GetBaseData().ContoUtiliDiCambio), "");
  EXPECT_EQ(Cell(back.GetTransactions(), 0, dtrans::kAmount), "12.50");
}

// --- The command ---

TEST_F(CashBookConversions, WithoutABaseCurrencyAVatDoubleEntryTargetMakesNothing) {
  QulCartella* source = Make(Type(100, 100));
  ChoosingDialogs dialogs;
  ScopedInstall<IUserDialogs> answer(&dialogs);
  dialogs.choose = "100.110.100";
  const int32_t before = files.app.Manager().GetCount();
  EXPECT_EQ(Double(*source).ConvertToNewFile(), nullptr);
  EXPECT_EQ(files.app.Manager().GetCount(), before);
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(Utf8(dialogs.GetAsked()[1].text),
            "Before proceeding, you need to indicate the basic accounting currency (file and "
            "accounting properties)");
  EXPECT_EQ(Utf8(dialogs.GetAsked()[1].caption), "Quillo");
  EXPECT_TRUE(windows.shown.empty());
  // Plain double entry and income and expense need no base currency.
  dialogs.choose = "110.100.100";
  QulCartella* made = Double(*source).ConvertToNewFile();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(windows.shown, std::vector<QulCartella*>{made});
  EXPECT_EQ(outline.asked, 1);
  // The new file's settings dialog cancelled: nothing made, nothing said.
  outline.confirm = false;
  const size_t messages = files.messages.Count();
  EXPECT_EQ(Double(*source).ConvertToNewFile(), nullptr);
  EXPECT_EQ(files.messages.Count(), messages);
}

TEST_F(CashBookConversions, TheCommandOffersTheTypesOfEachFamilyInOrder) {
  QulCartella* cashBook = MakeCashBook(100);
  QulCartella* doubleEntry = Make(Type(100, 100));
  ChoosingDialogs dialogs;
  ScopedInstall<IUserDialogs> answer(&dialogs);
  dialogs.choose = "refused";
  auto offered = [&] {
    std::string keys;
    for (int32_t i = 0; i < dialogs.offered.GetCount(); ++i) keys += Utf8(dialogs.offered.GetText(i)) + " ";
    return keys;
  };
  EXPECT_EQ(Cash(*cashBook).ConvertToNewFile(), nullptr);
  EXPECT_EQ(offered(),
            "130.100.100 130.110.100 130.140.100 130.150.100 110.100.100 110.110.100 "
            "110.140.100 110.150.100 100.100.100 100.110.100 100.120.100 100.130.100 ");
  EXPECT_EQ(Double(*doubleEntry).ConvertToNewFile(), nullptr);
  EXPECT_EQ(offered(),
            "110.100.100 110.110.100 110.140.100 110.150.100 100.100.100 100.110.100 "
            "100.120.100 100.130.100 ");
}

// A conversion whose new document is of another kind closes it and says so.
TEST_F(CashBookConversions, ANewDocumentOfAnotherKindIsClosedAndReported) {
  QulCartella* source = MakeCashBook(100);
  const int32_t before = files.app.Manager().GetCount();
  // A cash-book type asked of the double-entry conversion.
  EXPECT_EQ(ContDoppia::CreateFromCashBook(Cash(*source), ParamsFor(*source, Type(130, 100)), false),
            nullptr);
  EXPECT_EQ(files.app.Manager().GetCount(), before);
  ASSERT_GE(files.messages.Count(), 1u);
  EXPECT_EQ(files.messages.Id(files.messages.Count() - 1), 9922);
  EXPECT_EQ(Utf8(GetResString(StringIds::kMsgConversionFileNotMade)),
            "Conversion not completed: the new file could not be made");
}

}  // namespace

// A double-entry book with VAT converted into one without: the VAT the rows
// booked on the VAT account stays on the account it was taken from. The new file
// is made, and each account whose balance changed is named with both
// balances (as the conversion into income and expense names them).
TEST_F(CashBookConversions, DoubleEntryWithVatIntoOneWithoutNamesEachBalanceThatChanges) {
  QulCartella* source = Make(Type(100, 110));
  ContDoppia& kind = Double(*source);
  kind.GetBaseData().DivisaBase = W("CHF");
  SetRows(kind.GetAccounts(), {MakeRow({{1011, "1020"}, {daccount::kBClass, "1"}}),
                               MakeRow({{1011, "2200"}, {daccount::kBClass, "2"}}),
                               MakeRow({{1011, "3000"}, {daccount::kBClass, "4"}})});
  SetRows(kind.GetVatCodes(), {MakeRow({{1011, "V10"}, {1016, "10.00"}, {1017, "2200"}})});
  kind.RebuildKeyIndexes(true);
  SetRows(kind.GetTransactions(), {MakeRow({{kDate, "20240105"}, {dtrans::kAccountDebit, "1020"},
                                            {dtrans::kAccountCredit, "3000"}, {dtrans::kAmount, "220.00"},
                                            {kVatCode, "V10"}})});
  kind.RecheckAll();
  // The code takes its VAT out of the debit side: 200.00 on 1020, 20.00 on
  // the VAT account.
  ASSERT_EQ(Cell(kind.GetAccounts(), 0, daccount::kBalance), "200.00");
  ASSERT_EQ(Cell(kind.GetAccounts(), 1, daccount::kBalance), "20.00");
  files.messages.Clear();
  QulCartella* plain = kind.CreateDoubleEntryCopy(ParamsFor(*source, Type(100, 100)), false);
  ASSERT_NE(plain, nullptr);
  std::vector<std::string> said;
  for (size_t i = 0; i < files.messages.Count(); ++i) said.push_back(files.messages.Text(i));
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Money check: account 1020 has the balance 220.00 in the new file, 200.00 in the old one",
                      "Money check: account 2200 has the balance 0 in the new file, 20.00 in the old one"}));
}
