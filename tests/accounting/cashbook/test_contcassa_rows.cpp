// Reading and checking the rows of the cash-book kind: duplicate codes
// across Accounts and Categories, the cash account, transfers between two
// accounts, derived amounts with and without VAT, balances and messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/FileKindFactory.h"
#include "test_row_fixture.h"
#include "../../common/TestText.h"

using namespace acctest;
using namespace acc::trans;
namespace cash = acc::cash;

namespace {

using testtext::Text;

// Runs single rows through the cash-book kind without a file on disk. Make builds an empty file of
// one type, Add fills its tables, and Read derives the amounts of a row and reads it into a
// record. Reading only sets flags and a message level in the record; the text of a message appears
// once a Report method is called, and Messages then lists it. The tests share file, kind, messages
// and last, so the order of these calls matters.
class CashRowsTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so m_previous already holds the earlier maker
  // when the cash-book one is installed.
  CashRowsTest() { InstallCashBookKind(); }
  // Puts the earlier maker back, so that tests which run later in the same process find the
  // registration as it was.
  ~CashRowsTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // May be called again within a test: the new file replaces the old one, and pointers or
  // references to the old tables and base data are then no longer valid.
  ContCassa& Make(const TipoCartella& type) {
    DatiNuovaCartella params(type);
    params.language = 0;
    // The two decimals show in the expected texts of derived amounts, such as -50.00.
    params.decimals = 2;
    file = CreateDocumentForType(params);
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    EXPECT_TRUE(file->InitNewFile());
    // BindTables follows InitNewFile, and the table getters are used only after both have run.
    EXPECT_TRUE(kind->BindTables());
    // Set here so that the cases do not depend on a new file's default. The segments in these
    // tests are written with a colon, as in 4000:S1.
    kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    for (BDTabDati* table : {kind->GetCategories(), kind->GetTransactions(), kind->GetVatCodes()}) {
      if (table) table->GetRows().RemoveAll();
    }
    // Accounts is emptied only in an income-and-expense file. A cash book keeps its rows, because
    // the tests expect its cash account AAAA without adding it.
    if (kind->GetBaseData().ContaEntrateUscite) kind->GetAccounts()->GetRows().RemoveAll();
    return *kind;
  }

  // Returns the index of the new row. In a table that Make emptied the first call gives 0; the
  // Accounts of a cash book may already hold rows, so use the returned index there.
  int Add(BDTabDati* table, std::initializer_list<Field> fields) {
    table->GetRows().AppendRow(MakeRow(fields), true);
    table->SetModified(true);
    return table->GetRowCount() - 1;
  }

  // The row with its derived amounts, read.
  TipoMovCassa Read(Riga row) {
    // The amounts must be derived first, since ReadTransactionRow checks the amounts stored in the
    // row. The row is a copy: the caller's row stays without them, and last keeps the result for
    // the checks on single fields.
    kind->ComputeDerivedAmounts(row);
    last = row;
    TipoMovCassa record;
    // The row is not added to Transactions; 0 is just the index given to the record.
    EXPECT_TRUE(kind->ReadTransactionRow(0, row, record));
    return record;
  }

  // The messages in the order they were reported, each as its id and its item, for example "6051
  // 1000".
  std::vector<std::string> Messages() const {
    std::vector<std::string> all;
    for (size_t i = 0; i < messages.Count(); ++i) {
      all.push_back(std::to_string(messages.Id(i)) + " " + messages.Item(i));
    }
    return all;
  }

  // Takes the current maker out and remembers it for the destructor.
  FileKindMaker m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
  // Points into the document owned by file, so it is valid only until the next Make.
  ContCassa* kind = nullptr;
  Riga last;
};

}  // namespace

// Accounts and Categories share one set of codes: 1000 in both is an error of level 2 in either
// table, while 4000, which occurs once, stays at level 0.
TEST_F(CashRowsTest, CodeInAccountsAndCategoriesIsADuplicateInBoth) {
  Make(TipoCartella(110, 100, 100));
  const int account = Add(kind->GetAccounts(), {{acc::account::kAccount, "1000"}});
  const int category = Add(kind->GetCategories(), {{acc::account::kAccount, "1000"}});
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  TipoContiCassa record;
  // Reading fills the record without reporting, so the first message needs the explicit call
  // below.
  kind->ReadAccountRow(kind->GetAccounts(), account, *kind->GetAccounts()->GetRows().GetAt(account),
                       record);
  EXPECT_TRUE(record.duplicateCode);
  EXPECT_EQ(record.messageLevel, 2);
  kind->ReportAccountRowMessages(kind->GetAccounts(), record);

  // This call reads the Categories rows, writes the level into each row and reports by itself. It
  // gives the second 6051, whose unit is the Categories table.
  kind->RereadAccountRows(kind->GetCategories(), true);
  EXPECT_EQ(kind->GetCategories()->GetRows().GetAt(category)->messageLevel, 2);
  EXPECT_EQ(kind->GetCategories()->GetRows().GetAt(1)->messageLevel, 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"6051 1000", "6051 1000"}));
  EXPECT_EQ(messages.At(1)->GetUnit(), kind->GetCategories());
}

// Follows one expense through the three stages: 50.00 in the expenses column becomes -50.00 in the
// derived fields of the row, the record splits it into 50.00 and a sign flag, and the getters join
// the two again.
TEST_F(CashRowsTest, ExpensesAreNegativeAmounts) {
  Make(TipoCartella(130, 100, 100));
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  const TipoMovCassa r = Read(MakeRow({{kDate, "20240105"}, {cash::kExpenses, "50.00"},
                                       {cash::kCategory, "4000"}}));
  EXPECT_EQ(Text(last.GetField(cash::kAmountField)), "-50.00");
  EXPECT_EQ(Text(last.GetField(cash::kAccountAmountField)), "-50.00");
  EXPECT_EQ(Text(last.GetField(cash::kCategoryAmountField)), "-50.00");
  // The category is copied here even though the row has no VAT code.
  EXPECT_EQ(Text(last.GetField(kVatContraAccount)), "4000");
  EXPECT_EQ(Text(r.accountCode), "AAAA");  // the cash account
  EXPECT_TRUE(r.accountFound);
  // The record keeps the amount without its sign; accountAmountNegative carries it. Code that uses
  // accountAmount alone would take an expense for an income.
  EXPECT_EQ(Text(r.accountAmount), "50.00");
  EXPECT_TRUE(r.accountAmountNegative);
  EXPECT_EQ(Text(r.categoryAmount), "50.00");
  EXPECT_TRUE(r.categoryAmountNegative);
  EXPECT_EQ(r.categoryTable, 101);
  // A balance of zero is held as empty text, not as 0.00.
  EXPECT_TRUE(r.balance.IsEmpty());
  EXPECT_EQ(r.messageLevel, 0);
  CStringW amount;
  EXPECT_TRUE(r.GetAccountAmount(amount));
  EXPECT_EQ(Text(amount), "-50.00");
  EXPECT_TRUE(r.GetCategoryAmount(amount));
  EXPECT_EQ(Text(amount), "-50.00");

  Riga row = last;
  // The result tells whether a column changed: the first call writes both amounts, the second
  // finds them in place and returns false.
  EXPECT_TRUE(kind->WriteComputedColumns(row, r));
  EXPECT_EQ(Text(row.GetField(1400)), "-50.00");
  EXPECT_EQ(Text(row.GetField(1401)), "-50.00");
  EXPECT_FALSE(kind->WriteComputedColumns(row, r));
}

// AAAA exists as an account, but in a cash book it is not accepted as a category. The record then
// has table 0 and row -1, the values for no match, and the message names the code.
TEST_F(CashRowsTest, CashBookCategoryCannotBeTheCashAccount) {
  Make(TipoCartella(130, 100, 100));
  const TipoMovCassa r = Read(MakeRow({{kDate, "20240105"}, {cash::kIncome, "10"},
                                       {cash::kCategory, "AAAA"}}));
  EXPECT_TRUE(r.categoryNotFound);
  EXPECT_EQ(r.categoryTable, 0);
  EXPECT_EQ(r.categoryRow, -1);
  EXPECT_EQ(r.messageLevel, 2);
  kind->ReportTransactionRowMessages(r);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"7071 AAAA"}));

  // An empty row keeps an empty account code: never "Account not found".
  const TipoMovCassa empty = Read(Riga());
  EXPECT_TRUE(empty.accountCode.IsEmpty());
  EXPECT_FALSE(empty.accountNotFound);
  EXPECT_EQ(empty.messageLevel, 0);
}

// In an income-and-expense file the category may be an account, which makes the row a transfer. An
// expense of 50 on 1000 with category 1010 gives -50 to 1000 and 50 to 1010.
TEST_F(CashRowsTest, TransferBetweenTwoAccountsOfAnIncomeExpenseFile) {
  Make(TipoCartella(110, 100, 100));
  Add(kind->GetAccounts(), {{acc::account::kAccount, "1000"}});
  Add(kind->GetAccounts(), {{acc::account::kAccount, "1010"}});
  const TipoMovCassa r = Read(MakeRow({{kDate, "20240105"}, {cash::kExpenses, "50"},
                                       {cash::kAccount, "1000"}, {cash::kCategory, "1010"}}));
  // Table 100 instead of 101 tells that the code was found in Accounts; the sign of the category
  // side depends on it.
  EXPECT_EQ(r.categoryTable, 100);
  EXPECT_TRUE(r.accountAmountNegative);
  EXPECT_FALSE(r.categoryAmountNegative);  // inverted: money goes into 1010
  CStringW amount;
  r.GetAccountAmount(amount);
  // The amount stays as it was written, 50 and not 50.00: no decimals are added to a single
  // amount.
  EXPECT_EQ(Text(amount), "-50");
  r.GetCategoryAmount(amount);
  EXPECT_EQ(Text(amount), "50");
  EXPECT_EQ(r.messageLevel, 0);

  // Here the account code does not exist, which is an error of level 2.
  const TipoMovCassa missing = Read(MakeRow({{kDate, "20240105"}, {cash::kIncome, "5"},
                                             {cash::kAccount, "9999"}}));
  EXPECT_TRUE(missing.accountNotFound);
  EXPECT_EQ(missing.messageLevel, 2);
}

// The amount written includes the VAT: at 10%, 110.00 is split into 100.00 for the category and
// 10.00 of VAT. A row balances when account amount minus category amount plus posted VAT is zero.
// For the expense that is -110.00 + 100.00 + 10.00, for the income 110.00 - 100.00 - 10.00.
TEST_F(CashRowsTest, VatSplitBalancesTheRow) {
  Make(TipoCartella(130, 110, 100));
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  Add(kind->GetCategories(), {{acc::account::kAccount, "3000"}});
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "2200"}}), true);
  kind->GetAccounts()->SetModified(true);
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                            {acc::vatcode::kVatAccount, "2200"}});
  // The same rate and account as V, but flagged as due: this VAT belongs to sales and is posted
  // with a minus on an income.
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "D"}, {acc::vatcode::kVatRate, "10"},
                            {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kIsDue, "1"}});

  // An expense with recoverable VAT.
  TipoMovCassa r = Read(MakeRow({{kDate, "20240105"}, {cash::kExpenses, "110.00"},
                                 {cash::kCategory, "4000"}, {kVatCode, "V"}}));
  EXPECT_EQ(Text(last.GetField(cash::kAccountAmountField)), "-110.00");
  EXPECT_EQ(Text(last.GetField(cash::kCategoryAmountField)), "-100.00");
  EXPECT_EQ(Text(last.GetField(kVatPosted)), "10.00");
  // Without this flag the row has no VAT part, and the split would not be covered by the checks
  // below.
  EXPECT_TRUE(r.postsVat);
  EXPECT_TRUE(r.balance.IsEmpty());
  EXPECT_FALSE(r.recoverableVatMisplaced);
  EXPECT_EQ(r.messageLevel, 0);

  // An income with due VAT.
  r = Read(MakeRow({{kDate, "20240105"}, {cash::kIncome, "110.00"}, {cash::kCategory, "3000"},
                    {kVatCode, "D"}}));
  EXPECT_EQ(Text(last.GetField(cash::kAccountAmountField)), "110.00");
  EXPECT_EQ(Text(last.GetField(cash::kCategoryAmountField)), "100.00");
  EXPECT_EQ(Text(last.GetField(kVatPosted)), "-10.00");
  EXPECT_TRUE(r.balance.IsEmpty());
  EXPECT_FALSE(r.dueVatMisplaced);
  EXPECT_EQ(r.messageLevel, 0);

  // Recoverable VAT on an income is suspicious.
  r = Read(MakeRow({{kDate, "20240105"}, {cash::kIncome, "110.00"}, {cash::kCategory, "3000"},
                    {kVatCode, "V"}}));
  EXPECT_TRUE(r.recoverableVatMisplaced);
  // Level 1 is milder than the level 2 of real errors: the amounts still balance, only the kind of
  // VAT does not suit an income.
  EXPECT_EQ(r.messageLevel, 1);

  // A row whose stored amounts no longer balance.
  Riga row = MakeRow({{kDate, "20240105"}, {cash::kExpenses, "110.00"}, {cash::kCategory, "4000"},
                      {kVatCode, "V"}});
  kind->ComputeDerivedAmounts(row);
  // Overwritten after the derivation, and the row is then read directly: Read would derive the
  // amounts again first. The difference is -110.00 + 90.00 + 10.00 = -10.00.
  row.SetField(cash::kCategoryAmountField, W("-90.00"));
  TipoMovCassa unbalanced;
  kind->ReadTransactionRow(3, row, unbalanced);
  EXPECT_TRUE(unbalanced.balanceError);
  EXPECT_EQ(Text(unbalanced.balance), "-10.00");
  EXPECT_EQ(unbalanced.messageLevel, 2);
  kind->ReportTransactionRowMessages(unbalanced);
  // A single message, although the row before had a warning: that record was never handed to the
  // report call.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"7070 -10.00"}));
  // The index 3 passed to ReadTransactionRow travels in the record and becomes the row of the
  // message.
  EXPECT_EQ(messages.At(0)->GetRow(), 3);
}

// A refund paid out of the cash with the VAT code of the sale (due VAT)
// moved the cash by the net amount (55.00 refunded moved 50.00): the cash
// moves by the amount written, the category by the net, the VAT account by
// the VAT the other way round to the sale's, and the row balances, in a
// cash book and an income/expense file; sales and purchases as before.
TEST_F(CashRowsTest, ARefundOfASaleMovesTheCashByTheAmountWritten) {
  // The column decides whether 55.00 is paid or received, the code which VAT applies. The last
  // three members are the expected account, category and VAT amounts.
  struct Case {
    const char* name;
    int column;
    const char* code;
    const char* account;
    const char* category;
    const char* vat;
  } cases[] = {
      {"refund of a sale", cash::kExpenses, "D", "-55.00", "-50.00", "5.00"},
      {"sale", cash::kIncome, "D", "55.00", "50.00", "-5.00"},
      {"purchase", cash::kExpenses, "V", "-55.00", "-50.00", "5.00"},
  };
  // Both types must give the same amounts, so the cases run in a new file of each; Make drops the
  // tables of the first pass.
  for (const TipoCartella& type : {TipoCartella(130, 110, 100), TipoCartella(110, 110, 100)}) {
    Make(type);
    Add(kind->GetCategories(), {{acc::account::kAccount, "3000"}});
    // 1000 is the money account used by the income-and-expense file, 2200 the VAT account of both
    // codes.
    for (const char* code : {"1000", "2200"}) {
      kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, code}}), true);
    }
    kind->GetAccounts()->SetModified(true);
    Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                              {acc::vatcode::kVatAccount, "2200"}});
    Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "D"}, {acc::vatcode::kVatRate, "10"},
                              {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kIsDue, "1"}});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(type.group));
      Riga row = MakeRow({{kDate, "20240105"}, {c.column, "55.00"}, {cash::kCategory, "3000"}, {kVatCode, c.code}});
      // An income-and-expense row names its own account. In a cash book the row leaves it empty
      // and the cash account is used.
      if (type.group == 110) row.SetField(cash::kAccount, W("1000"));
      TipoMovCassa r = Read(row);
      // At 10%, 55.00 is 50.00 net and 5.00 VAT. For the refund -55.00 + 50.00 + 5.00 is zero, for
      // the sale 55.00 - 50.00 - 5.00.
      EXPECT_EQ(Text(last.GetField(cash::kAccountAmountField)), c.account);
      EXPECT_EQ(Text(last.GetField(cash::kCategoryAmountField)), c.category);
      EXPECT_EQ(Text(last.GetField(kVatPosted)), c.vat);
      EXPECT_TRUE(r.balance.IsEmpty()) << Text(r.balance);
    }
  }
}

// A row with VAT whose amounts do not balance is an error in a cash book
// only: an income-and-expense file reads the same difference without the
// "Transaction balance not at zero" error.
TEST_F(CashRowsTest, BalanceErrorOnlyInCashBooks) {
  // The difference is the same in both types; error, level and messages say what each type makes
  // of it.
  struct Case {
    TipoCartella type;
    bool error;
    int level;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {TipoCartella(130, 110, 100), true, 2, {"7070 -10.00"}},
      {TipoCartella(110, 110, 100), false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.group);
    Make(c.type);
    // The message list outlives the file, so the 7070 of the cash book would otherwise be counted
    // in the second pass too.
    messages.Clear();
    Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
    for (const char* code : {"1000", "2200"}) {
      kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, code}}), true);
    }
    kind->GetAccounts()->SetModified(true);
    Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                              {acc::vatcode::kVatAccount, "2200"}});
    Riga row = MakeRow({{kDate, "20240105"}, {cash::kExpenses, "110.00"},
                        {cash::kCategory, "4000"}, {cash::kAccount, "1000"}, {kVatCode, "V"}});
    kind->ComputeDerivedAmounts(row);
    // The derived -100.00 is replaced by -90.00, which leaves -110.00 + 90.00 + 10.00 = -10.00.
    row.SetField(cash::kCategoryAmountField, W("-90.00"));
    TipoMovCassa record;
    kind->ReadTransactionRow(3, row, record);
    EXPECT_TRUE(record.postsVat);
    // The balance is filled in for both types. Code that wants to know whether the row is wrong
    // must look at balanceError, not at a balance that has text.
    EXPECT_EQ(Text(record.balance), "-10.00");
    EXPECT_EQ(record.balanceError, c.error);
    EXPECT_EQ(record.messageLevel, c.level);
    kind->ReportTransactionRowMessages(record);
    EXPECT_EQ(Messages(), c.messages);
  }
}

// A type-2 code (the amount is the VAT) at 1% multiplies the amount by 100:
// near the 34-digit limit the taxable amount cannot be written with the
// file's decimals. It was left empty without a word; the row now says so.
TEST_F(CashRowsTest, VatSplitResultBeyondThirtyFourDigitsIsARowError) {
  Make(TipoCartella(130, 110, 100));
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "2200"}}), true);
  kind->GetAccounts()->SetModified(true);
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "T"}, {acc::vatcode::kVatRate, "1"},
                            {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kAmountType, "2"}});

  // 29 integer digits: the taxable amount has 31, 33 digits with the
  // decimals, and is written.
  TipoMovCassa r = Read(MakeRow({{kDate, "20240105"}, {cash::kExpenses, "12345678901234567890123456789.00"},
                                 {cash::kCategory, "4000"}, {kVatCode, "T"}}));
  EXPECT_EQ(Text(last.GetField(kVatTaxable)), "1234567890123456789012345678900.00");
  // An empty error field means that the split succeeded.
  EXPECT_EQ(Text(last.GetField(kVatAmountError)), "");
  EXPECT_FALSE(r.vatResultTooLarge);

  // 31 integer digits: the taxable amount would need 35 digits.
  r = Read(MakeRow({{kDate, "20240105"}, {cash::kExpenses, "1234567890123456789012345678901.00"},
                    {cash::kCategory, "4000"}, {kVatCode, "T"}}));
  // With 33 integer digits and two decimals the result would need 35 digits. Taxable and VAT
  // amount are then both left empty, and the error field is what tells this from a row without
  // VAT.
  EXPECT_EQ(Text(last.GetField(kVatTaxable)), "");
  EXPECT_EQ(Text(last.GetField(kVatAmount)), "");
  EXPECT_EQ(Text(last.GetField(kVatAmountError)), "2");
  EXPECT_TRUE(r.vatResultTooLarge);
  // The two VAT errors are told apart: this one concerns the size of the result, not a VAT larger
  // than the amount.
  EXPECT_FALSE(r.vatGreaterThanAmount);
  EXPECT_EQ(r.messageLevel, 2);
  kind->ReportTransactionRowMessages(r);
  // The message carries the VAT code, not the amount.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"3022 T"}));
  EXPECT_EQ(messages.Text(0), "Upper value has reached maximum allowed");
}

// The setting chooses which part of a row with VAT goes to the cost centre: 0 and 1 give the full
// -110.00, 2 gives the net -100.00.
TEST_F(CashRowsTest, CostCentreAmountsFollowTheVatSettings) {
  Make(TipoCartella(130, 110, 100));
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "2200"}}), true);
  // A cost centre is a row of Accounts with a leading dot; the transaction names it without the
  // dot, as P.
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, ".P"}}), true);
  kind->GetAccounts()->SetModified(true);
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                            {acc::vatcode::kVatAccount, "2200"}});
  const Riga row = MakeRow({{kDate, "20240105"}, {cash::kExpenses, "110.00"},
                            {cash::kCategory, "4000"}, {kVatCode, "V"}, {kCc1, "P"}});
  // A reference into the current file, taken after Make so that it belongs to the file being
  // tested.
  DatiBaseConta& data = kind->GetBaseData();
  const struct {
    int use;
    const char* amount;
  } cases[] = {{0, "-110.00"}, {1, "-110.00"}, {2, "-100.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.use);
    // The setting takes effect when a row is read, so the same row gives another amount without
    // being changed.
    data.CC1_RegIva_usaImporto = c.use;
    const TipoMovCassa r = Read(row);
    EXPECT_TRUE(r.cc[0].posts);
    CStringW amount;
    CStringW currency;
    EXPECT_TRUE(r.GetCc1Amounts(amount, currency));
    EXPECT_EQ(Text(amount), c.amount);
  }
}

// The result is the first amount less the second. With only one of them given its text is kept,
// 12.5 or -7; a real difference is written with the file's decimals, 30 less 50 as -20.00. Equal
// amounts give empty text, the same sign for zero as in a record's balance.
TEST_F(CashRowsTest, SignedAmounts) {
  Make(TipoCartella(110, 100, 100));
  EXPECT_EQ(Text(kind->SignedAmount(W(""), W(""))), "");
  EXPECT_EQ(Text(kind->SignedAmount(W("12.5"), W(""))), "12.5");
  EXPECT_EQ(Text(kind->SignedAmount(W(""), W("7"))), "-7");
  EXPECT_EQ(Text(kind->SignedAmount(W("30"), W("50"))), "-20.00");
  EXPECT_EQ(Text(kind->SignedAmount(W("30"), W("30"))), "");
}

// A reader resets one record for every row: a record that read rows full of
// problems reads the next row as a fresh record would, and after a reset it
// is a fresh record.
TEST_F(CashRowsTest, RecordReusedRowAfterRowReadsAsAFreshOne) {
  Make(TipoCartella(110, 110, 100));
  Add(kind->GetAccounts(), {{acc::account::kAccount, "1000"}});
  Add(kind->GetAccounts(), {{acc::account::kAccount, "2200"}});
  Add(kind->GetAccounts(), {{acc::account::kAccount, ".P"}});
  Add(kind->GetCategories(), {{acc::account::kAccount, "4000"}});
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                            {acc::vatcode::kVatAccount, "2200"}});
  // Puts the first row, dated 20230105, before the opening date.
  kind->GetBaseData().DataInizio = W("20240101");
  Riga rows[] = {
      // VAT, a cost centre, a segment missing on both codes, a date out of the year.
      MakeRow({{kDate, "20230105"}, {cash::kExpenses, "110.00"}, {cash::kCategory, "4000:S1"},
               {cash::kAccount, "1000:S2"}, {kVatCode, "V"}, {kCc1, "P"}, {kCc2, "Q"}}),
      // Codes, VAT code and cost centre that are not found; no date.
      MakeRow({{cash::kIncome, "5"}, {cash::kCategory, "9999"}, {cash::kAccount, "8888"},
               {kVatCode, "X"}, {kCc3, "-Z"}, {kVatPercentCC, "50"}}),
      // Stored amounts that no longer balance (below).
      MakeRow({{kDate, "20240105"}, {cash::kExpenses, "7"}, {cash::kCategory, "4000"},
               {cash::kAccount, "1000"}}),
      Riga(),
      MakeRow({{kDate, "20240106"}, {cash::kIncome, "12.50"}, {cash::kCategory, "4000"},
               {cash::kAccount, "1000"}}),
  };
  // Derived for all rows first; the change to the third row must come after it.
  for (Riga& row : rows) kind->ComputeDerivedAmounts(row);
  // Leaves -7 for the account and -3 for the category, without VAT a balance of -4.00.
  rows[2].SetField(cash::kCategoryAmountField, W("-3"));
  TipoMovCassa reused;
  for (const Riga& row : rows) {
    // Each row is read after each of the five, itself included: a field that one row sets and the
    // next does not clear shows up in one of the 25 pairs.
    for (const Riga& next : rows) {
      kind->ReadTransactionRow(1, row, reused);
      kind->ReadTransactionRow(2, next, reused);
      TipoMovCassa fresh;
      // The same index 2 as for the reused record, because the index is part of what a record
      // holds.
      kind->ReadTransactionRow(2, next, fresh);
      EXPECT_TRUE(reused == fresh) << Text(next.GetField(kDate)) << " after "
                                   << Text(row.GetField(kDate));
      kind->ReadTransactionRow(1, row, reused);
      // With -1, the index of no row, a reset record must equal a newly built one. A field added
      // to the record needs its default both there and in Reset.
      reused.Reset(-1);
      EXPECT_TRUE(reused == TipoMovCassa());
    }
  }
  // The rows above do set what the test is about.
  TipoMovCassa first;
  kind->ReadTransactionRow(0, rows[0], first);
  EXPECT_TRUE(first.postsVat);
  EXPECT_TRUE(first.cc[0].posts);
  EXPECT_TRUE(first.categorySegmentsMissing);
  EXPECT_TRUE(first.accountSegmentsMissing);
  EXPECT_TRUE(first.dateBeforeOpening);
  TipoMovCassa second;
  kind->ReadTransactionRow(0, rows[1], second);
  EXPECT_TRUE(second.vatCodeNotFound);
  // The third cost centre, written as -Z in the row: index 2 belongs to kCc3.
  EXPECT_TRUE(second.cc[2].notFound);
  EXPECT_TRUE(second.categoryNotFound);
  EXPECT_TRUE(second.accountNotFound);
  TipoMovCassa third;
  kind->ReadTransactionRow(0, rows[2], third);
  EXPECT_EQ(Text(third.balance), "-4.00");
}

// The signed amounts a record gives: the sign flag puts a minus before an
// amount read without one; an amount with its own minus signs keeps one;
// nothing for a code not found, an ignored row or an empty amount.
TEST(CashRecordAmounts, SignedAmountsOfEveryShape) {
  // Much longer than a normal amount, to show that adding the sign does not cut the text.
  const std::string longAmount(70, '9');
  const struct {
    const char* amount;
    bool negative;
    bool found;
    bool ignored;
    const char* expected;  // null: none
  } cases[] = {
      {"12.50", false, true, false, "12.50"},
      {"12.50", true, true, false, "-12.50"},
      {"7", true, true, false, "-7"},
      {"-3.00", true, true, false, "-3.00"},
      {"--3.00", true, true, false, "-3.00"},
      {"-3.00", false, true, false, "-3.00"},
      {longAmount.c_str(), true, true, false, nullptr},  // checked below
      {"", true, true, false, nullptr},
      {"5", true, false, false, nullptr},
      {"5", true, true, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    TipoMovCassa r;
    r.accountAmount = W(c.amount);
    r.accountAmountNegative = c.negative;
    r.accountFound = c.found;
    r.categoryAmount = W(c.amount);
    r.categoryAmountNegative = c.negative;
    r.categoryFound = c.found;
    r.ignored = c.ignored;
    // The expected text comes from MakeNegative, so the getters must agree with it; the literal in
    // the table then checks the result itself where one is given.
    CStringW expected = W(c.amount);
    if (c.negative) expected.MakeNegative();
    // All three conditions are needed: a code that was found, a row that is not ignored and an
    // amount with text.
    const bool gives = c.found && !c.ignored && c.amount[0] != '\0';
    // The output texts start with old content of different lengths. A getter that returns false
    // must still empty its text, and one that returns true must leave nothing of the old text
    // behind.
    CStringW account(u"stale");
    CStringW category(u"stale text longer than the amounts");
    EXPECT_EQ(r.GetAccountAmount(account), gives);
    EXPECT_EQ(r.GetCategoryAmount(category), gives);
    EXPECT_EQ(Text(account), gives ? Text(expected) : "");
    EXPECT_EQ(Text(category), gives ? Text(expected) : "");
    if (c.expected != nullptr) {
      EXPECT_EQ(Text(account), c.expected);
    }
  }
  // The long amount again, now against a text built by hand: the minus and all 70 digits.
  TipoMovCassa r;
  r.accountAmount = W(longAmount.c_str());
  r.accountAmountNegative = true;
  r.accountFound = true;
  CStringW amount;
  EXPECT_TRUE(r.GetAccountAmount(amount));
  EXPECT_EQ(Text(amount), "-" + longAmount);
}
