// The cash-book kind: the kind flags of each file type, the tables of a new
// cash book and income-and-expense file, the cash account, netting income
// and expenses, and the menus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_accounting_support.h"
#include "../../common/TestText.h"

using namespace acctest;

namespace {

using testtext::Text;

// Builds cash books (group 130) and income-and-expense files (group 110) in memory and checks
// which flags, tables, columns, views and menus each type receives. Make creates the document,
// initialises it, binds its tables and returns the kind object, which the tests then query
// together with the file. The fixture owns the document, and each further Make replaces it, so
// references and pointers from an earlier one must not be used afterwards. The last test calls the
// netting of income and expenses directly on a loose row.
class ContCassaTest : public ::testing::Test {
 protected:
  ContCassaTest() { InstallCashBookKind(); }
  ~ContCassaTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // The checks here are EXPECT because ASSERT can be used only in functions returning void, and
  // this one returns the kind. The budget request travels in the params field called spare.
  ContCassa& Make(const TipoCartella& type, bool budget = false, bool addresses = false) {
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    params.spare = budget;
    params.withAddresses = addresses;
    // Assigning to the unique_ptr destroys the document of an earlier Make, and with it the kind
    // that call returned.
    file = CreateDocumentForType(params);
    EXPECT_NE(file, nullptr);
    auto* kind = dynamic_cast<ContCassa*>(file->GetAction());
    EXPECT_NE(kind, nullptr);
    EXPECT_TRUE(file->InitNewFile());
    EXPECT_TRUE(kind->BindTables());
    return *kind;
  }

  // A missing column and a hidden one both give false, so tests that need to tell them apart also
  // use Has. The table and the view must exist, as neither lookup is checked for null.
  bool Visible(int table, int view, int column) {
    const Colonna* c = file->GetTable(table)->GetViews().FindView(view)->FindColumn(column);
    return c != nullptr && c->IsVisible();
  }
  bool Has(int table, int column) { return file->GetTable(table)->GetColumns().HasColumn(column); }

  // This initialiser runs before the constructor body, so it takes the maker that was in place
  // before InstallCashBookKind; the destructor gives that one back.
  FileKindMaker m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
};

}  // namespace

TEST_F(ContCassaTest, KindFlagsOfEachFileType) {
  struct Case {
    TipoCartella type;
    bool incomeExpense, vat, currency2;
  };
  // The kind number means the same in both groups: 100 plain, 110 with VAT, 140 with a second
  // currency, 150 with both. Only the group decides between income-and-expense file and cash book.
  const Case cases[] = {
      {TipoCartella(110, 100, 100), true, false, false},
      {TipoCartella(110, 110, 100), true, true, false},
      {TipoCartella(110, 140, 100), true, false, true},
      {TipoCartella(110, 150, 100), true, true, true},
      {TipoCartella(130, 100, 100), false, false, false},
      {TipoCartella(130, 110, 100), false, true, false},
      {TipoCartella(130, 140, 100), false, false, true},
      {TipoCartella(130, 150, 100), false, true, true},
  };
  for (const Case& c : cases) {
    // Joins group and kind into one number, so group 110 with kind 150 is traced as 110150.
    SCOPED_TRACE(c.type.group * 1000 + c.type.kind);
    ContCassa& kind = Make(c.type);
    const DatiBaseConta& data = kind.GetBaseData();
    EXPECT_EQ(file->GetKindCode(), QulCartella::kKindCashBook);
    EXPECT_EQ(data.TipoConta, DatiBaseConta::kCashBook);
    EXPECT_EQ(data.ContaEntrateUscite, c.incomeExpense);
    EXPECT_EQ(kind.IsIncomeExpense(), c.incomeExpense);
    EXPECT_EQ(kind.IsCashBook(), !c.incomeExpense);
    EXPECT_EQ(data.ConIva, c.vat);
    EXPECT_EQ(data.ConMultiDivisa, c.currency2);
    // The fixed rate has no column of its own in the cases: it is on exactly when the second
    // currency is.
    EXPECT_EQ(data.CambioFissoDivisa2, c.currency2);
    EXPECT_TRUE(data.segnoCCisSegnoImporto);
    EXPECT_FALSE(data.DeveRicalcolareTotali);
    // The two VAT tables must be absent, not just empty, in a file without VAT.
    EXPECT_EQ(file->GetTable(110) != nullptr, c.vat);
    EXPECT_EQ(file->GetTable(111) != nullptr, c.vat);
  }
  // Both functions change this object as well as returning the result, so the version is read from
  // it after the second call.
  TipoCartella type;
  EXPECT_TRUE(SetFileTypeIncomeExpenseVatCurrency2(type).SameKind(TipoCartella(110, 150, 100)));
  EXPECT_TRUE(SetFileTypeDoubleEntryMultiCurrencyVat(type).SameKind(TipoCartella(100, 130, 100)));
  EXPECT_EQ(type.version, 100);
}

TEST_F(ContCassaTest, NewCashBookHasOneProtectedCashAccount) {
  ContCassa& kind = Make(TipoCartella(130, 100, 100));
  BDTabDati* accounts = file->GetTable(100);
  EXPECT_TRUE(accounts->IsProtected());
  // The cash account is row 1, between two rows marked with protection 4; it has protection 0
  // itself. Code that assumes the first row is the account would read the empty row 0.
  ASSERT_EQ(accounts->GetRowCount(), 3);
  EXPECT_EQ(accounts->GetRows().GetAt(0)->protection, 4);
  EXPECT_EQ(accounts->GetRows().GetAt(2)->protection, 4);
  EXPECT_TRUE(accounts->GetRows().GetAt(0)->GetValues().IsEmpty());
  const Riga& cash = *accounts->GetRows().GetAt(1);
  EXPECT_EQ(cash.protection, 0);
  EXPECT_EQ(Text(cash.GetField(2)), "ACCOUNT");
  EXPECT_EQ(kind.FindCashAccountRow(), 1);
  EXPECT_EQ(Text(kind.GetCashAccountCode()), "AAAA");
  EXPECT_EQ(Text(kind.GetCashAccountField(acc::account::kDescription)), "Account");

  // Grouping columns are hidden in Accounts, where a cash book has a single account, but Group
  // stays visible in Categories.
  EXPECT_FALSE(Visible(100, 1, acc::account::kGroup));
  EXPECT_FALSE(Visible(100, 1, acc::account::kGr));
  EXPECT_TRUE(Visible(101, 1, acc::account::kGroup));
  EXPECT_FALSE(Has(100, acc::account::kAddress1));
  // With one cash account the transactions need no account column and can carry a balance. The
  // income-and-expense test expects the reverse.
  EXPECT_TRUE(Has(103, acc::cash::kBalance));
  EXPECT_FALSE(Has(103, acc::cash::kAccount));
  EXPECT_TRUE(Has(101, acc::cash::kCategory2));
  EXPECT_EQ(file->GetTable(106), nullptr);  // no budget
  EXPECT_EQ(file->GetTable(101)->GetRowCount(), 1);
  EXPECT_EQ(file->GetTable(103)->GetRowCount(), 1);
  // Table 120 starts empty, is not written to the file, and takes its structure group from the
  // transactions table 103.
  EXPECT_EQ(file->GetTable(120)->GetRowCount(), 0);
  EXPECT_FALSE(file->GetTable(120)->IsSaved());
  EXPECT_EQ(file->GetTable(120)->GetStructureGroupId(), 103);
  EXPECT_TRUE(Visible(103, 1, acc::cash::kCategoryDes));  // without VAT
  EXPECT_EQ(kind.GetMenuId(0), 7010);
  EXPECT_EQ(kind.GetMenuId(1), 7011);
  // Entry 2 has a title but no menu id, so a zero menu id does not mean that the titles have ended
  // too; those end at entry 3.
  EXPECT_EQ(kind.GetMenuId(2), 0);
  EXPECT_EQ(kind.GetMenuTitleId(2), 7062);
  EXPECT_EQ(kind.GetMenuTitleId(3), 0);
}

TEST_F(ContCassaTest, NewIncomeExpenseFileKeepsAnyAccounts) {
  ContCassa& kind = Make(TipoCartella(110, 100, 100), true);
  BDTabDati* accounts = file->GetTable(100);
  EXPECT_FALSE(accounts->IsProtected());
  EXPECT_EQ(accounts->GetRowCount(), 1);
  // Without a cash account the row is -1 and the code is empty. Callers have to test for this
  // before using the row as an index.
  EXPECT_EQ(kind.FindCashAccountRow(), -1);
  EXPECT_TRUE(kind.GetCashAccountCode().IsEmpty());
  EXPECT_TRUE(Has(103, acc::cash::kAccount));
  EXPECT_TRUE(Has(103, acc::cash::kAccountDes));
  EXPECT_FALSE(Has(103, acc::cash::kBalance));
  EXPECT_TRUE(Visible(100, 1, acc::account::kGroup));
  // Make was called with budget true, which is what adds table 106. It lacks the lock number
  // column that the transactions have.
  ASSERT_NE(file->GetTable(106), nullptr);
  EXPECT_FALSE(Has(106, acc::trans::kLockNumber));
  EXPECT_TRUE(Has(103, acc::trans::kLockNumber));
  EXPECT_EQ(kind.GetMenuId(0), 7012);
  EXPECT_EQ(kind.GetMenuTitleId(0), 7063);
  // The views of Accounts.
  for (int view : {1, 13, 14, 15, 16, 18}) {
    EXPECT_NE(accounts->GetViews().FindView(view), nullptr) << view;
  }
  // View 19 belongs to the second currency: it is missing here and present in the file of kind 150
  // tested below.
  EXPECT_EQ(accounts->GetViews().FindView(19), nullptr);
  // View 14 exists but is not shown, so finding a view does not mean that the user sees it.
  EXPECT_FALSE(accounts->GetViews().FindView(14)->IsShown());
  // View 15 has a different column in each table: the period end for Accounts, the period total
  // for Categories.
  EXPECT_TRUE(Visible(100, 15, acc::account::kPeriodEnd));
  EXPECT_TRUE(Visible(101, 15, acc::account::kPeriodTotal));
  EXPECT_FALSE(Visible(101, 15, acc::account::kPeriodEnd));
  EXPECT_EQ(accounts->GetViews().FindView(16)->FindColumn(acc::account::kDescription)->GetWidth(),
            900);
}

// The Print view of Accounts and Categories: the base view's columns with
// Group, Gr, Opening, Income and Expenses hidden, Description 900 and
// Balance 320 wide, every other width as in the base view.
TEST_F(ContCassaTest, PrintViewWidensDescriptionAndBalance) {
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(110, 110, 100)}) {
    for (int tableId : {100, 101}) {
      SCOPED_TRACE(std::to_string(type.group) + " table " + std::to_string(tableId));
      // Builds a fresh file for each table as well as each type, so the view pointers below are
      // valid for one pass only.
      Make(type);
      const TipoVisteList& views = file->GetTable(tableId)->GetViews();
      const ColonnaList* base = views.FindView(1);
      const ColonnaList* print = views.FindView(16);
      ASSERT_NE(print, nullptr);
      EXPECT_EQ(Text(print->GetXmlName()), "Print");
      // Equal counts and, inside the loop, equal ids at each index let the two views be compared
      // position by position.
      ASSERT_EQ(print->GetColumnCount(), base->GetColumnCount());
      for (int i = 0; i < base->GetColumnCount(); ++i) {
        const Colonna& before = *base->GetColumnAt(i);
        const Colonna& shown = *print->GetColumnAt(i);
        const int id = before.GetColumnId();
        SCOPED_TRACE(id);
        ASSERT_EQ(shown.GetColumnId(), id);
        const int width = id == acc::account::kDescription ? 900
                          : id == acc::account::kBalance   ? 320
                                                           : before.GetWidth();
        EXPECT_EQ(shown.GetWidth(), width);
        const bool hidden = id == acc::account::kGroup || id == acc::account::kGr ||
                            id == acc::account::kOpening || id == acc::account::kDebit ||
                            id == acc::account::kCredit;
        // Hiding only takes away: a column already hidden in the base view stays hidden in Print,
        // as Group does in the Accounts of a cash book.
        EXPECT_EQ(shown.IsVisible(), before.IsVisible() && !hidden);
      }
      // The loop would also accept these two columns if they were hidden in both views, so their
      // visibility is checked separately.
      EXPECT_TRUE(print->FindColumn(acc::account::kBalance)->IsVisible());
      EXPECT_TRUE(print->FindColumn(acc::account::kDescription)->IsVisible());
    }
  }
}

// A cash book never keeps the address columns, even when they are asked
// for; an income-and-expense file keeps them in Accounts.
TEST_F(ContCassaTest, OnlyIncomeExpenseFilesKeepTheAddressColumns) {
  struct Case {
    TipoCartella type;
    bool addresses;
  };
  // The addresses flag is the expected result, not the request: Make is asked for address columns
  // in all four cases, and only group 110 gets them.
  const Case cases[] = {
      {TipoCartella(130, 100, 100), false}, {TipoCartella(130, 150, 100), false},
      {TipoCartella(110, 100, 100), true},  {TipoCartella(110, 150, 100), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.group * 1000 + c.type.kind);
    ContCassa& kind = Make(c.type, false, true);
    EXPECT_EQ(kind.GetBaseData().ConIndirizziInTabConti, c.addresses);
    EXPECT_EQ(Has(100, acc::account::kAddress1), c.addresses);
    // View 21 comes and goes with the address columns.
    EXPECT_EQ(file->GetTable(100)->GetViews().FindView(21) != nullptr, c.addresses);
    EXPECT_FALSE(Has(101, acc::account::kAddress1));
    // A new file made from this one asks for them only when kept.
    DatiNuovaCartella params;
    kind.FillNewFileParams(params);
    EXPECT_EQ(params.withAddresses, c.addresses);
  }
}

TEST_F(ContCassaTest, VatAndSecondCurrencyTables) {
  Make(TipoCartella(130, 150, 100));
  EXPECT_NE(file->GetTable(110), nullptr);
  EXPECT_NE(file->GetTable(111), nullptr);
  EXPECT_NE(file->GetTable(100)->GetViews().FindView(19), nullptr);
  // Accounts have an opening amount in the second currency and Categories do not, though
  // Categories do have income in it.
  EXPECT_TRUE(Has(100, acc::cash::kOpeningCurrency2));
  EXPECT_FALSE(Has(101, acc::cash::kOpeningCurrency2));
  EXPECT_TRUE(Has(101, acc::cash::kIncomeCurrency2));
  // In a cash book the second-currency amount and balance are in table 120, and the amount is kept
  // out of the transactions table 103.
  EXPECT_TRUE(Has(120, acc::cash::kAmountCurrency2));
  EXPECT_TRUE(Has(120, acc::cash::kBalanceCurrency2));
  EXPECT_FALSE(Has(103, acc::cash::kAmountCurrency2));
  // View 17 shows the balance in the second currency and leaves out income in the basic one.
  EXPECT_TRUE(Visible(120, 17, acc::cash::kBalanceCurrency2));
  EXPECT_FALSE(Visible(120, 17, acc::cash::kIncome));
  EXPECT_TRUE(Visible(103, 1, acc::trans::kVatCode));
  // View 13 of the transactions swaps emphasis: the VAT amount is visible and the balance hidden.
  EXPECT_TRUE(Visible(103, 13, acc::trans::kVatAmount));
  EXPECT_FALSE(Visible(103, 13, acc::cash::kBalance));
  EXPECT_FALSE(Visible(111, 1, acc::cash::kCategory));
}

TEST_F(ContCassaTest, NettingIncomeAndExpenses) {
  ContCassa& kind = Make(TipoCartella(110, 100, 100));
  struct Case {
    const char* income;
    const char* expenses;
    bool hasIncome, hasExpenses;
    bool changed;
    const char* newIncome;
    const char* newExpenses;
  };
  // The difference goes to the larger side and the other is emptied: 30 and 50 leave expenses
  // 20.00. Equal amounts give 0.00 as income. If only income is available, expenses of 100 become
  // income -100.00. With neither available, nothing is written and the result is false.
  const Case cases[] = {
      {"30", "50", true, true, true, "", "20.00"},
      {"100", "", true, true, true, "100.00", ""},
      {"", "100", false, true, true, "", "100.00"},
      {"", "100", true, false, true, "-100.00", ""},
      {"20", "20", true, true, true, "0.00", ""},
      {"20", "10", false, false, false, "x", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.income) + "/" + c.expenses);
    Riga row;
    // The marks x and y show whether a field was written at all. They survive only in the last
    // case; in the others the unused side is emptied, even when its flag is false.
    row.SetField(acc::cash::kIncome, W("x"));
    row.SetField(acc::cash::kExpenses, W("y"));
    EXPECT_EQ(kind.NetIncomeExpense(row, W(c.income), W(c.expenses), c.hasIncome, c.hasExpenses),
              c.changed);
    EXPECT_EQ(Text(row.GetField(acc::cash::kIncome)), c.newIncome);
    EXPECT_EQ(Text(row.GetField(acc::cash::kExpenses)), c.newExpenses);
  }
}
