// Running totals of the cash-book kind: each edit of a transaction takes
// its old amounts out of Accounts and Categories and puts the new ones in;
// after any sequence of edits the totals equal the sums of the rows; the
// notices the views of Transactions receive for an edit.

#include <string>
#include <utility>
#include <vector>

#include "document/QulDataUnit.h"
#include "test_cashbook_fixture.h"

using namespace acctest;

TEST_F(CashTotalsTest, EditsMoveAmountsBetweenTotals) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* accounts = kind->GetAccounts();
  BDTabDati* categories = kind->GetCategories();
  ASSERT_TRUE(t->AppendEmptyRow());
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("50")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "50.00");
  EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "-50.00");
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4000")));
  EXPECT_EQ(Cell(categories, 1, acc::account::kCredit), "50.00");
  EXPECT_EQ(Cell(categories, 1, acc::account::kBalance), "-50.00");
  EXPECT_EQ(Cell(t, 0, cash::kCategoryDes), "");
  EXPECT_TRUE(kind->GetBaseData().DifferenzaMovimenti.IsEmpty());

  // Changed amount and category: the old ones come out, the new ones go in.
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("30")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4100")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "30.00");
  EXPECT_EQ(Cell(categories, 1, acc::account::kCredit), "");
  EXPECT_EQ(Cell(categories, 1, acc::account::kBalance), "");
  EXPECT_EQ(Cell(categories, 2, acc::account::kCredit), "30.00");

  // An opening balance of the cash account enters its balance.
  ASSERT_TRUE(accounts->SetCellValue(1, acc::account::kOpening, W("100")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "70.00");
  ExpectTotalsMatchTheRows();
}

// A seeded run of random edits; after each batch every total equals the
// sums of the rows.
TEST_F(CashTotalsTest, RandomEditsKeepTotalsEqualToTheRows) {
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(110, 100, 100)}) {
    SCOPED_TRACE(type.group);
    Make(type);
    BDTabDati* t = kind->GetTransactions();
    if (kind->GetBaseData().ContaEntrateUscite) {
      BDTabDati* accounts = kind->GetAccounts();
      accounts->GetRows().RemoveAll();
      for (const char* code : {"1000", "1010"}) {
        Riga row;
        row.SetField(acc::account::kAccount, W(code));
        accounts->GetRows().AppendRow(row, true);
      }
      accounts->SetModified(true);
    }
    uint64_t state = 20240601;
    auto next = [&](uint32_t range) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<uint32_t>(state >> 33) % range;
    };
    const char* categories[] = {"3000", "4000", "4100", "9999", "1010", ""};
    const char* accountCodes[] = {"1000", "1010", "", "X"};
    for (int batch = 0; batch < 6; ++batch) {
      for (int edit = 0; edit < 60; ++edit) {
        if (t->GetRowCount() < 3 || next(6) == 0) {
          t->AppendEmptyRow();
          t->SetCellValue(t->GetRowCount() - 1, acc::trans::kDate, W("20240110"));
          continue;
        }
        const int32_t row = static_cast<int32_t>(next(t->GetRowCount()));
        CStringW amount;
        amount.SetInt(static_cast<int32_t>(next(50000)));
        switch (next(5)) {
          case 0: t->SetCellValue(row, cash::kIncome, amount); break;
          case 1: t->SetCellValue(row, cash::kExpenses, amount); break;
          case 2: t->SetCellValue(row, cash::kCategory, W(categories[next(6)])); break;
          case 3:
            if (kind->GetBaseData().ContaEntrateUscite) {
              t->SetCellValue(row, cash::kAccount, W(accountCodes[next(4)]));
            }
            break;
          default: t->SetCellValue(row, acc::trans::kDate, W(next(2) ? "20240201" : "")); break;
        }
      }
      SCOPED_TRACE(batch);
      ExpectTotalsMatchTheRows();
    }
  }
}

// A cash book with VAT keeps its VAT account in Categories (its Accounts
// table holds only the cash account). Sales and purchases with VAT included
// and excluded, typed through the table, balance row by row: the due VAT of
// a sale is income of the VAT category, the recoverable VAT of a purchase
// its expense, and nothing is left between accounts and categories; a
// recheck gives the same.
TEST_F(CashTotalsTest, VatOnACategoryBalancesEveryRow) {
  Make(TipoCartella(130, 110, 100));
  BDTabDati* categories = kind->GetCategories();
  ASSERT_TRUE(categories->AppendEmptyRow());
  ASSERT_TRUE(categories->SetCellValue(3, acc::account::kAccount, W("2200")));
  ASSERT_TRUE(categories->SetCellValue(3, acc::account::kDescription, W("VAT")));
  BDTabDati* codes = kind->GetVatCodes();
  codes->GetRows().RemoveAll();
  using namespace acc::vatcode;
  const char* vatCodes[][4] = {
      {"D10", "", "1", ""}, {"V10", "", "", ""}, {"D10N", "", "1", "1"}, {"V10N", "", "", "1"}};
  for (const auto& c : vatCodes) {
    Riga row;
    row.SetField(kVatCode, W(c[0]));
    row.SetField(kVatRate, W("10"));
    row.SetField(kVatAccount, W("2200"));
    if (*c[2]) row.SetField(kIsDue, W(c[2]));
    if (*c[3]) row.SetField(kAmountType, W(c[3]));
    codes->GetRows().AppendRow(row, true);
  }
  kind->RebuildKeyIndexes(true);

  BDTabDati* t = kind->GetTransactions();
  const struct {
    const char* income;
    const char* expenses;
    const char* category;
    const char* vatCode;
    const char* accountAmount;
    const char* categoryAmount;
  } rows[] = {
      {"110.00", "", "3000", "D10", "110.00", "100.00"},    // sale, VAT included
      {"", "55.00", "4000", "V10", "-55.00", "-50.00"},     // purchase, VAT included
      {"200.00", "", "3000", "D10N", "220.00", "200.00"},   // sale, VAT excluded
      {"", "30.00", "4000", "V10N", "-33.00", "-30.00"},    // purchase, VAT excluded
  };
  int index = 0;
  for (const auto& r : rows) {
    ASSERT_TRUE(t->AppendEmptyRow());
    ASSERT_TRUE(t->SetCellValue(index, acc::trans::kDate, W("20240105")));
    const bool income = *r.income != '\0';
    ASSERT_TRUE(t->SetCellValue(index, income ? cash::kIncome : cash::kExpenses,
                                W(income ? r.income : r.expenses)));
    ASSERT_TRUE(t->SetCellValue(index, cash::kCategory, W(r.category)));
    ASSERT_TRUE(t->SetCellValue(index, acc::trans::kVatCode, W(r.vatCode)));
    EXPECT_EQ(Cell(t, index, cash::kAccountAmountField), r.accountAmount);
    EXPECT_EQ(Cell(t, index, cash::kCategoryAmountField), r.categoryAmount);
    ++index;
  }
  auto expectBooks = [&] {
    for (int i = 0; i < index; ++i) {
      SCOPED_TRACE(i);
      TipoMovCassa record;
      kind->ReadTransactionRow(i, *t->GetRows().GetAt(i), record);
      EXPECT_EQ(Text(record.balance), "");
      EXPECT_FALSE(record.balanceError);
      EXPECT_EQ(record.messageLevel, 0);
      EXPECT_EQ(t->GetRows().GetAt(i)->messageLevel, 0);
    }
    for (size_t n = 0; n < messages.Count(); ++n) {
      EXPECT_NE(messages.Id(n), 7070) << messages.Item(n);
    }
    BDTabDati* accounts = kind->GetAccounts();
    EXPECT_EQ(Cell(accounts, 1, acc::account::kDebit), "330.00");
    EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "88.00");
    EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "242.00");
    const char* expected[][4] = {{"3000", "300.00", "", "300.00"},
                                 {"4000", "", "80.00", "-80.00"},
                                 {"2200", "30.00", "8.00", "22.00"}};
    for (int row = 0; row < categories->GetRowCount(); ++row) {
      for (const auto& e : expected) {
        if (Cell(categories, row, acc::account::kAccount) != e[0]) continue;
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(Cell(categories, row, acc::account::kDebit), e[1]);
        EXPECT_EQ(Cell(categories, row, acc::account::kCredit), e[2]);
        EXPECT_EQ(Cell(categories, row, acc::account::kBalance), e[3]);
      }
    }
    EXPECT_EQ(Text(kind->GetBaseData().DifferenzaMovimenti), "");
  };
  expectBooks();
  messages.Clear();
  kind->RecheckAll();
  expectBooks();
}

// A locked row of a damaged or hand-made file whose stored account amount is
// not a number: that amount is left out of the totals (the opening and the
// category's posting stay), and the row is in error with a message on the
// cell.
TEST_F(CashTotalsTest, AStoredAmountThatIsNoNumberIsLeftOutAndReported) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* accounts = kind->GetAccounts();
  ASSERT_TRUE(accounts->SetCellValue(1, acc::account::kOpening, W("100")));
  for (const char* expenses : {"20", "5"}) {
    ASSERT_TRUE(t->AppendEmptyRow());
    const int row = t->GetRowCount() - 1;
    ASSERT_TRUE(t->SetCellValue(row, acc::trans::kDate, W("20240105")));
    ASSERT_TRUE(t->SetCellValue(row, cash::kCategory, W("4000")));
    ASSERT_TRUE(t->SetCellValue(row, cash::kExpenses, W(expenses)));
  }
  Riga& stored = *t->GetRows().GetAt(1);
  stored.protection = Riga::kLocked;
  stored.SetField(cash::kAccountAmountField, W("-5,00"));
  messages.Clear();
  kind->RecheckAll();
  EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "20.00");
  EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "80.00");
  EXPECT_EQ(Cell(kind->GetCategories(), 1, acc::account::kCredit), "25.00");
  EXPECT_EQ(Text(kind->GetBaseData().DifferenzaMovimenti), "5.00");
  EXPECT_EQ(stored.messageLevel, 2);
  ASSERT_EQ(messages.Ids(), (std::vector<int>{5672}));
  EXPECT_EQ(messages.Item(0), "1354: -5,00");
  EXPECT_EQ(messages.At(0)->GetRow(), 1);
}

namespace {

// The notices a view of the table receives: "code row column".
class NoticeLog : public IDataUnitObserver {
 public:
  explicit NoticeLog(QulDataUnit& unit) : m_unit(&unit) { unit.AddObserver(this); }
  ~NoticeLog() override {
    if (m_unit != nullptr) m_unit->RemoveObserver(this);
  }
  void OnUnitNotice(QulDataUnit&, int code, int value1, int value2) override {
    notices.push_back(std::to_string(code) + " " + std::to_string(value1) + " " +
                      std::to_string(value2));
  }
  void OnUnitDestroyed(QulDataUnit&) override { m_unit = nullptr; }
  // The notices so far, forgotten.
  std::vector<std::string> Take() { return std::exchange(notices, {}); }

  std::vector<std::string> notices;

 private:
  QulDataUnit* m_unit;
};

}  // namespace

// A transaction edit repaints what it changed: the whole row (notice 5) when
// the row's message level changes, otherwise each derived cell that changed
// (notice 1), and always the typed cell (the table's own notice 1, last).
TEST_F(CashTotalsTest, EditsNotifyTheChangedRowOrCells) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* categories = kind->GetCategories();
  ASSERT_TRUE(categories->SetCellValue(1, acc::account::kDescription, W("Rent")));
  ASSERT_TRUE(categories->SetCellValue(2, acc::account::kDescription, W("Office")));
  BDTabDati* t = kind->GetTransactions();
  ASSERT_TRUE(t->AppendEmptyRow());
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("50")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4000")));
  ASSERT_EQ(Cell(t, 0, cash::kCategoryDes), "Rent");
  ASSERT_EQ(t->GetRows().GetAt(0)->messageLevel, 0);

  NoticeLog log(*t);
  const std::string category = std::to_string(cash::kCategory);
  const std::string categoryDes = std::to_string(cash::kCategoryDes);
  const std::string income = std::to_string(cash::kIncome);
  const std::string description = std::to_string(acc::trans::kDescription);

  // Another category: its description cell, the level stays.
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4100")));
  EXPECT_EQ(Cell(t, 0, cash::kCategoryDes), "Office");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"1 0 " + categoryDes, "1 0 " + category}));

  // An unknown category: the row becomes an error, repainted whole.
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("9999")));
  EXPECT_EQ(t->GetRows().GetAt(0)->messageLevel, 2);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"5 0 0", "1 0 " + category}));

  // A new amount changes only cells no view is told of: the typed cell.
  ASSERT_TRUE(t->SetCellValue(0, cash::kIncome, W("70")));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"1 0 " + income}));

  // The category found again: the level goes back, repainted whole.
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4000")));
  EXPECT_EQ(t->GetRows().GetAt(0)->messageLevel, 0);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"5 0 0", "1 0 " + category}));

  // A column that moves no amount: only the typed cell.
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDescription, W("Paper")));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"1 0 " + description}));
  ExpectTotalsMatchTheRows();
}

// With VAT, a new VAT code tells the views each VAT cell it changed and the
// VAT account's description, in one edit without a new message level.
TEST_F(CashTotalsTest, VatCodeEditNotifiesTheVatCells) {
  Make(TipoCartella(110, 110, 100));
  BDTabDati* accounts = kind->GetAccounts();
  accounts->GetRows().RemoveAll();
  for (const auto& [code, text] : {std::pair{"1000", "Bank"}, std::pair{"2200", "VAT due"}}) {
    Riga row;
    row.SetField(acc::account::kAccount, W(code));
    row.SetField(acc::account::kDescription, W(text));
    accounts->GetRows().AppendRow(row, true);
  }
  accounts->SetModified(true);
  BDTabDati* vatCodes = kind->GetVatCodes();
  vatCodes->GetRows().RemoveAll();
  Riga code;
  code.SetField(acc::vatcode::kVatCode, W("V10"));
  code.SetField(acc::vatcode::kVatRate, W("10"));
  code.SetField(acc::vatcode::kVatAccount, W("2200"));
  code.SetField(acc::vatcode::kIsDue, W("1"));
  vatCodes->GetRows().AppendRow(code, true);
  vatCodes->SetModified(true);
  kind->RebuildKeyIndexes(true);

  BDTabDati* t = kind->GetTransactions();
  ASSERT_TRUE(t->AppendEmptyRow());
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kAccount, W("1000")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("3000")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kIncome, W("110")));
  ASSERT_EQ(t->GetRows().GetAt(0)->messageLevel, 0);

  NoticeLog log(*t);
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kVatCode, W("V10")));
  ASSERT_EQ(t->GetRows().GetAt(0)->messageLevel, 0);
  EXPECT_EQ(Cell(t, 0, acc::trans::kVatAmount), "-10.00");  // due: reversed
  EXPECT_EQ(Cell(t, 0, acc::trans::kVatAccountDes), "VAT due");
  std::vector<std::string> expected;
  for (int column : {acc::trans::kVatTaxable, acc::trans::kVatAccount, acc::trans::kVatRate,
                     acc::trans::kVatRateEffective, acc::trans::kVatAmount, acc::trans::kVatPosted,
                     acc::trans::kVatAccountDes, acc::trans::kVatCode}) {
    expected.push_back("1 0 " + std::to_string(column));
  }
  EXPECT_EQ(log.Take(), expected);
}
