// The row hooks of a double-entry file: every edit of a transaction, an
// account or a budget row moves Debit, Credit and Balance of the accounts,
// the Totals rows by BClass and the sums of the base data, and recomputes
// the row's derived cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoMovDoppia.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/StackNotifyChange.h"
#include "test_doubleentry_support.h"
#include "../common/RecordingInfoPane.h"

using namespace dbltest;

namespace {

class PostingTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A file of the type with the accounts given (code, BClass, currency,
  // VAT code), put straight into Accounts.
  ContDoppia& MakeBooks(const TipoCartella& type) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DivisaBase = W("CHF");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    struct Account {
      const char* code;
      const char* bClass;
      const char* currency;
      const char* vatCode;
    };
    const Account list[] = {
        {"1000", "1", "CHF", ""}, {"2000", "2", "CHF", ""},   {"3000", "4", "CHF", "D8"},
        {"4000", "3", "CHF", "V8"}, {"1170", "1", "CHF", ""}, {"1020", "1", "EUR", ""},
        {"1030", "1", "XYZ", ""},
    };
    for (const Account& a : list) {
      Riga row = MakeRow({{dbl::account::kAccount, a.code}, {dbl::account::kBClass, a.bClass},
                          {dbl::account::kDescription, a.code}});
      if (kind.GetBaseData().ConMultiDivisa) row.SetField(dbl::account::kCurrency, W(a.currency));
      if (kind.GetBaseData().ConIva) row.SetField(dbl::account::kVatCode, W(a.vatCode));
      accounts.AppendRow(row, true);
    }
    if (kind.GetVatCodes() != nullptr) {
      RigaList& codes = kind.GetVatCodes()->GetRows();
      codes.RemoveAll();
      codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1170"}}), true);
      codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "1170"}, {1015, "1"}}), true);
    }
    if (kind.GetExchangeRates() != nullptr) {
      RigaList& rates = kind.GetExchangeRates()->GetRows();
      rates.RemoveAll();
      rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.05"}, {1015, "1.02"},
                               {1022, "2"}}),
                      true);
    }
    kind.RebuildKeyIndexes(true);
    kind.GetTransactions()->GetRows().RemoveAll();
    return kind;
  }

  // A file with a Budget table and account 1000 (BClass 1).
  ContDoppia& MakeBudgetBooks() {
    DatiNuovaCartella params(TipoCartella(100, 100, 100));
    params.spare = true;
    file = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetAccounts()->GetRows().AppendRow(
        MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kBClass, "1"}}), true);
    kind.RebuildKeyIndexes(true);
    return kind;
  }

  // Appends a transaction through the document, with the after hooks.
  int AddTransaction(const Riga& row) {
    BDTabDati* table = Kind(*file).GetTransactions();
    RigaList rows;
    rows.AppendRow(row, true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
    return table->GetRowCount() - 1;
  }

  std::string Account(const char* code, int column) {
    ContDoppia& kind = Kind(*file);
    int row = -1;
    if (!kind.FindAccountInAccounts(W(code), row)) return "?";
    CStringW value;
    kind.GetAccounts()->GetCellValue(row, column, value);
    return Utf8(value);
  }

  // Debit/Credit/Balance of an account.
  std::string Movements(const char* code) {
    using namespace dbl::account;
    return Account(code, kDebit) + "/" + Account(code, kCredit) + "/" + Account(code, kBalance);
  }

  // Opening/Balance of the twelve Totals rows, only those not empty.
  std::string Totals() {
    const BDTabDati& totals = *Kind(*file).GetTotals();
    std::string text;
    for (int i = 0; i < 12; ++i) {
      const Riga& row = *totals.GetRows().GetAt(i);
      const std::string opening = Utf8(row.GetField(dbl::totals::kOpening));
      const std::string balance = Utf8(row.GetField(dbl::totals::kBalance));
      if (opening.empty() && balance.empty()) continue;
      text += Utf8(row.GetField(dbl::totals::kGroup)) + "=" + opening + "/" + balance + " ";
    }
    return text;
  }

  QulCartella* file = nullptr;
};

Riga Transaction(const char* debit, const char* credit, const char* amount) {
  return MakeRow({{dbl::trans::kDate, "20250110"}, {dbl::trans::kAccountDebit, debit},
                  {dbl::trans::kAccountCredit, credit}, {dbl::trans::kAmount, amount}});
}

}  // namespace

TEST_F(PostingTest, ChangedAmountMovesBothAccountsAndTotals) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  const int row = AddTransaction(Transaction("1000", "2000", "100.00"));
  EXPECT_EQ(Movements("1000"), "100.00//100.00");
  EXPECT_EQ(Movements("2000"), "/100.00/-100.00");
  EXPECT_EQ(Totals(), "1=/100.00 2=/-100.00 ");
  EXPECT_TRUE(kind.GetBaseData().DifferenzaDareAvere.IsEmpty());
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTotali);
  const Riga& stored = *kind.GetTransactions()->GetRows().GetAt(row);
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kDebitPosted)), "100.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kCreditPosted)), "100.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kDebitAmount)), "100.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kCreditAmount)), "-100.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kAccountDebitDes)), "1000");

  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAmount, W("150")));
  EXPECT_EQ(Movements("1000"), "150.00//150.00");
  EXPECT_EQ(Movements("2000"), "/150.00/-150.00");
  EXPECT_EQ(Totals(), "1=/150.00 2=/-150.00 ");
  EXPECT_TRUE(kind.GetBaseData().DifferenzaDareAvere.IsEmpty());

  // Another credit account: the amount moves from 2000 to 3000.
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAccountCredit, W("3000")));
  EXPECT_EQ(Movements("2000"), "//");
  EXPECT_EQ(Movements("3000"), "/150.00/-150.00");
  EXPECT_EQ(Totals(), "1=/150.00 01=/150.00 4=/-150.00 02=/-150.00 ");

  // Deleting the row takes everything out again.
  ASSERT_TRUE(file->DeleteRows(kind.GetTransactions(), false, row, 1));
  EXPECT_EQ(Movements("1000"), "//");
  EXPECT_EQ(Movements("3000"), "//");
  EXPECT_EQ(Totals(), "");
}

// The posted amounts are the typed amount in the file's format: a plain
// amount is written out from whole units, any other through Decimal; both
// must give the text the Decimal round trip gives. Without VAT there is no
// contra account; with VAT (and no VAT code) it is the debit account, else
// the credit account.
TEST_F(PostingTest, PostedAmountsAreTheTypedAmountInTheFileFormat) {
  struct Case {
    const char* typed;
    const char* posted;
  };
  const Case cases[] = {
      {"100", "100.00"},  {"12.5", "12.50"},   {"-7.25", "-7.25"}, {"0.005", "0.01"},
      {"3.14159", "3.14"}, {"0", ""},          {"0.00", ""},       {"", ""},
      {"1234567890123.45", "1234567890123.45"}, {"+5", "5.00"},    {"1,5", ""},
  };
  for (bool vat : {false, true}) {
    ContDoppia& kind = MakeBooks(TipoCartella(100, vat ? 110 : 100, 100));
    const DecimalFormat format = kind.GetFileAmountFormat();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (vat ? " with VAT" : ""));
      CStringW general;
      general.SetDecimal(W(c.typed).ToDecimal(), format);
      EXPECT_EQ(Utf8(general), c.posted);
      const char* debit = c.typed[0] == '-' ? "" : "1000";
      const int row = AddTransaction(Transaction(debit, "2000", c.typed));
      const Riga& stored = *kind.GetTransactions()->GetRows().GetAt(row);
      EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kDebitPosted)), c.posted);
      EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kCreditPosted)), c.posted);
      EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kVatContraAccount)),
                !vat ? "" : (debit[0] != 0 ? "1000" : "2000"));
      EXPECT_EQ(stored.values.HasAnyKey(dbl::trans::kVatContraAccount), vat);
    }
  }
}

TEST_F(PostingTest, UnbalancedPostingsShowInTheDifference) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  AddTransaction(Transaction("1000", "", "40.00"));
  EXPECT_EQ(Movements("1000"), "40.00//40.00");
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "40.00");
  EXPECT_EQ(Totals(), "1=/40.00 01=/40.00 00=/40.00 ");
}

TEST_F(PostingTest, AccountOpeningAndBClassChange) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  BDTabDati& accounts = *kind.GetAccounts();
  AddTransaction(Transaction("1000", "2000", "100.00"));
  int row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1000"), row));
  ASSERT_TRUE(accounts.SetCellValue(row, dbl::account::kOpening, W("50")));
  EXPECT_EQ(Movements("1000"), "100.00//150.00");
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaSaldiIniziali), "50.00");
  EXPECT_EQ(Totals(), "1=50.00/150.00 2=/-100.00 01=50.00/50.00 00=50.00/50.00 ");

  // From BClass 1 to 3: Opening and Balance leave rows "1" and "01" for
  // rows "3" and "02"; row "00" stays.
  ASSERT_TRUE(accounts.SetCellValue(row, dbl::account::kBClass, W("3")));
  EXPECT_EQ(Totals(), "2=/-100.00 01=/-100.00 3=50.00/150.00 02=50.00/150.00 00=50.00/50.00 ");
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaSaldiIniziali), "50.00");

  // An account without BClass reaches no Totals row, but warns.
  ASSERT_TRUE(accounts.SetCellValue(row, dbl::account::kBClass, W("")));
  EXPECT_EQ(Totals(), "2=/-100.00 01=/-100.00 00=/-100.00 ");
  EXPECT_TRUE(kind.GetBaseData().DifferenzaSaldiIniziali.IsEmpty());
  EXPECT_EQ(accounts.GetRows().GetAt(row)->messageLevel, 1);
}

TEST_F(PostingTest, UnwatchedColumnsAndIgnoredRows) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  const int row = AddTransaction(Transaction("1000", "2000", "10.00"));
  kind.GetBaseData().DeveRicalcolareTotali = false;
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, acc::trans::kDescription, W("Rent")));
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTotali);

  // Without a date (required) the row is ignored: no balance moves, but the
  // derived cells and the level are there.
  const int undated = AddTransaction(
      MakeRow({{dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "2000"},
               {dbl::trans::kAmount, "7.00"}}));
  EXPECT_EQ(Movements("1000"), "10.00//10.00");
  const Riga& stored = *kind.GetTransactions()->GetRows().GetAt(undated);
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kDebitPosted)), "7.00");
  EXPECT_EQ(stored.messageLevel, 2);
  EXPECT_TRUE(stored.GetField(dbl::trans::kDebitAmount).IsEmpty());
}

TEST_F(PostingTest, BudgetRowsOnlyMoveTheirOwnSum) {
  ContDoppia& kind = MakeBudgetBooks();
  BDTabDati* budget = kind.GetBudget();
  RigaList rows;
  rows.AppendRow(Transaction("1000", "", "30.00"), true);
  ASSERT_TRUE(file->InsertRows(budget, 0, false, rows, budget->GetRowCount()));
  EXPECT_EQ(Movements("1000"), "//");
  EXPECT_EQ(Totals(), "");
  EXPECT_EQ(Utf8(kind.GetBaseData().BudgetDifferenzaDareAvere), "30.00");
  EXPECT_TRUE(kind.GetBaseData().DifferenzaDareAvere.IsEmpty());
}

// Budget rows are never locked: a lock date leaves their amounts in the
// budget's sum and their computed columns, after a recheck too, while a
// transaction of the same date is left out.
TEST_F(PostingTest, ALockDateLeavesBudgetRowsAsTheyAre) {
  ContDoppia& kind = MakeBudgetBooks();
  DatiBaseConta& data = kind.GetBaseData();
  data.BloccoRegistrazioni_ActualDate = W("20250131");
  BDTabDati* budget = kind.GetBudget();
  RigaList rows;
  rows.AppendRow(Transaction("1000", "", "30.00"), true);  // dated 2025-01-10
  ASSERT_TRUE(file->InsertRows(budget, 0, false, rows, budget->GetRowCount()));
  AddTransaction(Transaction("1000", "", "5.00"));
  const int last = budget->GetRowCount() - 1;
  for (const char* pass : {"typed", "after a recheck"}) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(Utf8(data.BudgetDifferenzaDareAvere), "30.00");
    const Riga& row = *budget->GetRows().GetAt(last);
    EXPECT_EQ(Utf8(row.GetField(dbl::trans::kDebitAmount)), "30.00");
    EXPECT_EQ(row.messageLevel, 0);  // not left out
    EXPECT_EQ(Movements("1000"), "//");
    kind.RecheckAll();
  }
}

TEST_F(PostingTest, VatSplitPostsNetVatAndGross) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 110, 100));
  // An expense of 108.00 with 8% VAT included, recoverable on 1170; the
  // expense account brings its VAT code.
  const int row = AddTransaction(Transaction("", "1000", "108.00"));
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAccountDebit, W("4000")));
  const Riga& stored = *kind.GetTransactions()->GetRows().GetAt(row);
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kVatCode)), "V8");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kVatPosted)), "8.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kDebitPosted)), "100.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kCreditPosted)), "108.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kVatContraAccount)), "4000");
  EXPECT_EQ(Movements("4000"), "100.00//100.00");
  EXPECT_EQ(Movements("1170"), "8.00//8.00");
  EXPECT_EQ(Movements("1000"), "/108.00/-108.00");
  EXPECT_TRUE(kind.GetBaseData().DifferenzaDareAvere.IsEmpty());
  EXPECT_EQ(Totals(), "1=/-100.00 01=/-100.00 3=/100.00 02=/100.00 ");

  // Both accounts with a VAT code: nothing is taken.
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAccountCredit, W("3000")));
  EXPECT_EQ(Utf8(kind.GetTransactions()->GetRows().GetAt(row)->GetField(dbl::trans::kVatCode)),
            "V8");
}

TEST_F(PostingTest, ForeignCurrencyAmountsAndAccountOpening) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 120, 100));
  // 100 EUR at 1.05 into the EUR bank account from revenue.
  const int row = AddTransaction(Transaction("1020", "3000", ""));
  BDTabDati& transactions = *kind.GetTransactions();
  ASSERT_TRUE(transactions.SetCellValue(row, dbl::trans::kAmountCurrency, W("100")));
  const Riga& stored = *transactions.GetRows().GetAt(row);
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kExchangeCurrency)), "EUR");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kAmount)), "105.00");
  EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kExchangeRate)), "1.05");
  EXPECT_EQ(stored.messageLevel, 0);
  EXPECT_EQ(Movements("1020"), "105.00//105.00");
  EXPECT_EQ(Account("1020", dbl::account::kBalanceCurrency), "100.00");
  EXPECT_EQ(Account("1020", dbl::account::kDebitCurrencySum), "100.00");
  EXPECT_EQ(Movements("3000"), "/105.00/-105.00");

  // An opening in currency at the opening rate 1.02.
  int account = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), account));
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(account, dbl::account::kOpeningCurrency, W("10")));
  EXPECT_EQ(Account("1020", dbl::account::kOpening), "10.20");
  EXPECT_EQ(Account("1020", dbl::account::kBalance), "115.20");
  EXPECT_EQ(Account("1020", dbl::account::kBalanceCurrency), "110.00");

  // A currency without a rate: no opening, Balance is Debit - Credit.
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1030"), account));
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(account, dbl::account::kOpeningCurrency, W("10")));
  EXPECT_EQ(Account("1030", dbl::account::kOpening), "");
  EXPECT_EQ(Account("1030", dbl::account::kBalance), "");
  EXPECT_EQ(kind.GetAccounts()->GetRows().GetAt(account)->messageLevel, 2);
}

// A change the loop guard refuses cannot post: the file is marked for a
// recheck instead of keeping totals that silently disagree with the rows.
TEST_F(PostingTest, RefusedChangeMarksTheFileForARecheck) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  const int row = AddTransaction(Transaction("1000", "2000", "10.00"));
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  BDTabDati* transactions = kind.GetTransactions();
  StackNotifyChange* guard = GetStackNotifyChange();
  ASSERT_TRUE(guard->Push(transactions, row, dbl::trans::kAmount, false));
  transactions->SetCellValue(row, dbl::trans::kAmount, W("20"));
  guard->Pop();
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTutto);
  kind.RecheckAll();
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Movements("1000"), Utf8(transactions->GetRows().GetAt(row)->GetField(dbl::trans::kAmount)) +
                                   "//" +
                                   Utf8(transactions->GetRows().GetAt(row)->GetField(dbl::trans::kAmount)));
}

// An imported row completed from the currency columns it has.
TEST_F(PostingTest, ImportedRowsGetTheirCurrencyColumnsCompleted) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 120, 100));
  struct Case {
    const char* name;
    Riga row;
    const char* expected;  // currency/amount in currency/rate/multiplier/amount
  };
  const Case cases[] = {
      {"amount in currency only", MakeRow({{1370, "EUR"}, {1371, "100.00"}}),
       "EUR/100.00/1.05/-1/105.00"},
      {"both amounts", MakeRow({{1370, "EUR"}, {1371, "100.00"}, {1352, "110.00"}}),
       "EUR/100.00/1.100000000000/-1/110.00"},
      {"typed rate", MakeRow({{1370, "EUR"}, {1371, "100.00"}, {1372, "1.2"}}),
       "EUR/100.00/1.2/-1/120.00"},
      {"currency of the debit account", MakeRow({{1350, "1020"}, {1371, "10.00"}}),
       "EUR/10.00/1.05/-1/10.50"},
      {"basic currency", MakeRow({{1370, "CHF"}, {1352, "7.50"}}), "CHF/7.50/1//7.50"},
      {"unknown currency", MakeRow({{1370, "XYZ"}, {1371, "5.00"}}), "XYZ/5.00///"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Riga row(c.row);
    TipoMovDoppia record;
    kind.ReadTransactionRow(0, row, record);
    kind.CompleteCurrencyColumns(row, record);
    EXPECT_EQ(Utf8(row.GetField(1370)) + "/" + Utf8(row.GetField(1371)) + "/" +
                  Utf8(row.GetField(1372)) + "/" + Utf8(row.GetField(1373)) + "/" +
                  Utf8(row.GetField(1352)),
              c.expected);
  }
}

// A pasted copy of a locked row comes in unprotected with the lock fields;
// its first edit takes them off, while a locked row keeps them.
TEST_F(PostingTest, EditedCopyOfALockedRowLosesItsLockFields) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  AddTransaction(Transaction("1000", "2000", "100.00"));
  ASSERT_TRUE(kind.LockTransactions(W("20251231"), W("")));
  Riga copy = *kind.GetTransactions()->GetRows().GetAt(0);
  copy.protection = Riga::kNotProtected;
  const int row = AddTransaction(copy);
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAmount, W("150")));
  for (int column : {dbl::trans::kLockNumber, dbl::trans::kLockAmount, dbl::trans::kLockProgressive,
                     acc::trans::kLockLine}) {
    EXPECT_EQ(Utf8(kind.GetTransactions()->GetRows().GetAt(row)->GetField(column)), "");
    EXPECT_NE(Utf8(kind.GetTransactions()->GetRows().GetAt(0)->GetField(column)), "");
  }
  InfoBloccoRegistrazioni info;
  EXPECT_TRUE(kind.VerifyTransactionLock(info));
  EXPECT_TRUE(info.valid);
}

// The card of the VAT account: the VAT part of each transaction, described
// as VAT, with the other account of the row as contra.
TEST_F(PostingTest, CardOfTheVatAccount) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 110, 100));
  Riga purchase = Transaction("", "1000", "108.00");
  purchase.SetField(acc::trans::kDescription, W("Paper"));
  const int row = AddTransaction(purchase);
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(row, dbl::trans::kAccountDebit, W("4000")));
  // The minus before the code reverses the VAT: 4.00 back to the credit.
  Riga refund = Transaction("1000", "4000", "54.00");
  refund.SetField(acc::trans::kDescription, W("Refund"));
  refund.SetField(dbl::trans::kVatCode, W("-V8"));
  AddTransaction(refund);
  ASSERT_EQ(Movements("1170"), "8.00/4.00/4.00");

  SchedaConto_Parametri params;
  params.account = W("1170");
  params.accounts.AddItem(W("1170"));
  BDTabDati* card = kind.BuildAccountCard(params);
  ASSERT_NE(card, nullptr);
  std::vector<std::string> lines;
  for (int32_t i = 0; i < card->GetRowCount(); ++i) {
    using namespace dbl::trans;
    const Riga& r = *card->GetRows().GetAt(i);
    lines.push_back(Utf8(r.GetField(acc::trans::kDescription)) + " | " + Utf8(r.GetField(kContraAccount)) + " " +
                    Utf8(r.GetField(kCardDebit)) + "/" + Utf8(r.GetField(kCardCredit)) + "/" +
                    Utf8(r.GetField(kCardBalance)));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"[VAT/Sales tax]Paper | 1000 8.00//8.00",
                                             "[VAT/Sales tax]Refund | 1000 /4.00/4.00",
                                             "Total transactions |  8.00/4.00/4.00"}));
}

// Amounts of more decimals than the file keeps (imported, converted or
// hand-made files) are posted as the file's format shows them: adding one
// and taking it out again leaves a total as it was, and the totals kept
// through the edits equal a recheck. Cost-centre amounts and openings.
TEST_F(PostingTest, AmountsOfMoreDecimalsPostAsTheFileShowsThem) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  file->GetProperties().ArrotondaSu05 = 2;  // half to even: 0.005 shows as 0.00
  kind.GetAccounts()->GetRows().AppendRow(MakeRow({{dbl::account::kAccount, ".P"}}), true);
  kind.RebuildKeyIndexes(true);
  Riga first = Transaction("1000", "2000", "0.01");
  first.SetField(dbl::trans::kCc1, W("P"));
  Riga second = Transaction("1000", "2000", "0.005");
  second.SetField(dbl::trans::kCc1, W("P"));
  AddTransaction(first);
  AddTransaction(second);
  ASSERT_TRUE(file->DeleteRows(kind.GetTransactions(), false, 0, 1));
  const std::string centre = Movements(".P");
  const std::string incremental = centre + " " + Movements("1000");
  kind.RecheckAll();
  EXPECT_EQ(Movements(".P") + " " + Movements("1000"), incremental);
  EXPECT_EQ(centre, "//");

  // Openings of 0.01 and 0.005, then 0.02 typed over the first.
  BDTabDati& accounts = *kind.GetAccounts();
  int row1000 = -1;
  int row1170 = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1000"), row1000));
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1170"), row1170));
  for (const auto& [row, opening] : {std::pair{row1000, "0.01"}, std::pair{row1170, "0.005"}}) {
    Riga changed;
    accounts.GetRows().GetRow(row, changed);
    changed.SetField(dbl::account::kOpening, W(opening));
    ASSERT_TRUE(file->ReplaceRow(&accounts, row, changed));
  }
  ASSERT_TRUE(accounts.SetCellValue(row1000, dbl::account::kOpening, W("0.02")));
  const DatiBaseConta& data = kind.GetBaseData();
  EXPECT_EQ(Utf8(data.DifferenzaSaldiIniziali), "0.02");
  const std::string totals = Totals();
  kind.RecheckAll();
  EXPECT_EQ(Utf8(data.DifferenzaSaldiIniziali), "0.02");
  EXPECT_EQ(Totals(), totals);
}

// Changes that post nothing but leave totals only a recheck can mend mark
// the file for a recheck, and the information pane says so: a code typed
// over an account, a group cleared, a currency cleared. The code of an
// account with movements is not typed over: the rows would name an account
// the book lacks.
TEST_F(PostingTest, ChangesThatPostNothingAskForARecheck) {
  struct Case {
    const char* name;
    TipoCartella type;
    const char* account;  // the row written, unless a group's
    int column;
    const char* value;
    bool recheck;
    bool refused = false;
  };
  const TipoCartella plain(100, 100, 100);
  const TipoCartella currencies(100, 120, 100);
  const Case cases[] = {
      {"code typed", plain, "1170", dbl::account::kAccount, "10", true},
      {"group cleared", plain, "2000", dbl::account::kGroup, "", true},
      {"group typed", plain, "2000", dbl::account::kGroup, "H", false},
      // Cleared, the currency is the basic one, CHF, as before.
      {"currency cleared", currencies, "2000", dbl::account::kCurrency, "", true},
      // Its CHF movements would no longer fit the account: the currency of
      // an account with movements is not changed, and nothing asks for a
      // recheck.
      {"currency changed on an account with movements", currencies, "2000", dbl::account::kCurrency, "EUR", false,
       true},
      {"description", plain, "2000", dbl::account::kDescription, "Bank", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBooks(c.type);
    BDTabDati& accounts = *kind.GetAccounts();
    // Account 2000 in group G.
    int row = -1;
    ASSERT_TRUE(kind.FindAccountInAccounts(W("2000"), row));
    accounts.GetRows().GetAt(row)->SetField(dbl::account::kGr, W("G"));
    accounts.GetRows().AppendRow(MakeRow({{dbl::account::kGroup, "G"}}), true);
    kind.RebuildKeyIndexes(true);
    AddTransaction(Transaction("1000", "2000", "40.00"));
    kind.RecheckAll();
    DatiBaseConta& data = kind.GetBaseData();
    ASSERT_FALSE(data.DeveRicalcolareTutto);
    ASSERT_EQ(Movements("2000"), "/40.00/-40.00");
    ASSERT_TRUE(kind.FindAccountInAccounts(W(c.account), row));
    if (c.column == dbl::account::kGroup) row = accounts.GetRowCount() - 1;
    ASSERT_EQ(accounts.SetCellValue(row, c.column, W(c.value)), !c.refused);
    EXPECT_EQ(data.DeveRicalcolareTutto, c.recheck);
    RecordingPane pane;
    kind.OnCurrentCellChanged(acc::table::kAccounts, row, dbl::account::kAccount);
    const std::vector<std::string> lines = pane.Lines();
    const bool says = std::find(lines.begin(), lines.end(),
                                "0/1/165 Due to some changes it's necessary to recheck the "
                                "accounting (Shift+F9) red") != lines.end();
    EXPECT_EQ(says, c.recheck);
  }
  // 2000 with its movement keeps its code, and nothing asks for a recheck.
  ContDoppia& kind = MakeBooks(plain);
  AddTransaction(Transaction("1000", "2000", "40.00"));
  kind.RecheckAll();
  int row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("2000"), row));
  EXPECT_FALSE(kind.GetAccounts()->SetCellValue(row, dbl::account::kAccount, W("10")));
  EXPECT_EQ(Utf8(kind.GetAccounts()->GetRows().GetAt(row)->GetField(dbl::account::kAccount)), "2000");
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Movements("2000"), "/40.00/-40.00");
}

// A currency typed on an account without movements changes nothing that a
// recheck would; on one with movements it is refused (the recheck it asked
// for took the old currency's movements off the balance in currency, which
// then read them in the new one), and the balances stay.
TEST_F(PostingTest, CurrencyChangedOnAnAccountWithMovementsIsRefused) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 120, 100));
  AddTransaction(Transaction("1000", "2000", "40.00"));
  kind.RecheckAll();
  DatiBaseConta& data = kind.GetBaseData();
  BDTabDati& accounts = *kind.GetAccounts();
  int row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1170"), row));
  ASSERT_TRUE(accounts.SetCellValue(row, dbl::account::kCurrency, W("EUR")));
  EXPECT_FALSE(data.DeveRicalcolareTutto);

  ASSERT_TRUE(kind.FindAccountInAccounts(W("2000"), row));
  ASSERT_EQ(Account("2000", dbl::account::kBalanceCurrency), "-40.00");
  EXPECT_FALSE(accounts.SetCellValue(row, dbl::account::kCurrency, W("EUR")));
  EXPECT_FALSE(data.DeveRicalcolareTutto);
  EXPECT_EQ(Account("2000", dbl::account::kBalanceCurrency), "-40.00");
  kind.RecheckAll();
  EXPECT_EQ(Account("2000", dbl::account::kBalanceCurrency), "-40.00");
}

// A locked row of a damaged or hand-made file whose stored posted amount is
// not a number: that amount is left out of the totals (the opening and every
// other posting stay), and the row is in error with a message on the cell.
TEST_F(PostingTest, APostedAmountThatIsNoNumberIsLeftOutAndReported) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 100, 100));
  BDTabDati& accounts = *kind.GetAccounts();
  int row2000 = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("2000"), row2000));
  ASSERT_TRUE(accounts.SetCellValue(row2000, dbl::account::kOpening, W("-500")));
  AddTransaction(Transaction("1000", "2000", "100.00"));
  const int damaged = AddTransaction(Transaction("1000", "2000", "30.00"));
  Riga& stored = *kind.GetTransactions()->GetRows().GetAt(damaged);
  stored.protection = Riga::kLocked;
  stored.SetField(dbl::trans::kCreditPosted, W("3O.00"));
  messages.Clear();
  kind.RecheckAll();
  EXPECT_EQ(Movements("2000"), "/100.00/-600.00");
  EXPECT_EQ(Movements("1000"), "130.00//130.00");
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "30.00");
  EXPECT_EQ(Totals(), "1=/130.00 2=-500.00/-600.00 01=-500.00/-470.00 00=-500.00/-470.00 ");
  EXPECT_EQ(stored.messageLevel, 2);
  ASSERT_EQ(messages.Ids(), (std::vector<int>{5672}));
  EXPECT_EQ(messages.Item(0), "1354: 3O.00");
  EXPECT_EQ(messages.At(0)->GetRow(), damaged);
}
