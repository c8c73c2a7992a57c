// The F6 actions of double-entry transactions: each one undo step through
// the row hooks; the hints of the cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "shell/ContextActionRequest.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

class ContextTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // Accounts 1000 and 2000 in CHF, 1020 in EUR (rate 1.05); one
  // transaction 1000 / 2000 of 100.
  ContDoppia& Books(const TipoCartella& type, bool budget = false) {
    file = Make(type, budget);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DivisaBase = W("CHF");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const char* code : {"1000", "2000", "3000", "1020"}) {
      Riga row = MakeRow({{dbl::account::kAccount, code}, {dbl::account::kBClass, "1"}});
      if (kind.GetBaseData().ConMultiDivisa) {
        row.SetField(dbl::account::kCurrency, W(code[2] == '2' ? "EUR" : "CHF"));
      }
      accounts.AppendRow(row, true);
    }
    if (kind.GetExchangeRates() != nullptr) {
      RigaList& rates = kind.GetExchangeRates()->GetRows();
      rates.RemoveAll();
      rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "1"}, {1014, "1.05"}, {1015, "1.02"}}), true);
    }
    kind.RebuildKeyIndexes(true);
    BDTabDati* table = kind.GetTransactions();
    table->GetRows().RemoveAll();
    RigaList rows;
    rows.AppendRow(MakeRow({{dbl::trans::kDate, "20250110"}, {dbl::trans::kAccountDebit, "1000"},
                            {dbl::trans::kAccountCredit, "2000"}, {dbl::trans::kAmount, "100"}}),
                   true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, 0));
    file->GetUndoHistory().Clear();
    messages.Clear();
    return kind;
  }

  bool F6(int column, const char* text) {
    ContextActionRequest request;
    request.kind = 1;
    request.tableId = 103;
    request.row = 0;
    request.columnId = column;
    request.text = W(text);
    return Kind(*file).ExecuteContextAction(request);
  }

  std::string Cell(int column) {
    return Utf8(Kind(*file).GetTransactions()->GetRows().GetAt(0)->GetField(column));
  }

  // Currency, rate, multiplier and amount of the transaction.
  std::string CurrencyColumns() {
    return Cell(dbl::trans::kExchangeCurrency) + "|" + Cell(dbl::trans::kExchangeRate) + "|" +
           Cell(dbl::trans::kExchangeMultiplier) + "|" + Cell(dbl::trans::kAmount);
  }

  std::string Balance(const char* code) {
    int row = -1;
    if (!Kind(*file).FindAccountInAccounts(W(code), row)) return "?";
    CStringW value;
    Kind(*file).GetAccounts()->GetCellValue(row, dbl::account::kBalance, value);
    return Utf8(value);
  }

  std::string Hint(int column) {
    return Utf8(Kind(*file).GetContextActionInfo(103, 0, column).hint);
  }

  QulCartella* file = nullptr;
};

}  // namespace

TEST_F(ContextTest, SwapIsOneUndoStepThroughThePostings) {
  Books(TipoCartella(100, 100, 100));
  EXPECT_TRUE(F6(dbl::trans::kAccountDebit, ""));
  EXPECT_EQ(Cell(dbl::trans::kAccountDebit) + "/" + Cell(dbl::trans::kAccountCredit), "2000/1000");
  EXPECT_EQ(Balance("2000"), "100.00");
  EXPECT_EQ(Balance("1000"), "-100.00");
  StoriaUndo& history = file->GetUndoHistory();
  EXPECT_EQ(history.GetUndoCount(), 1u);
  history.Undo();
  EXPECT_EQ(Cell(dbl::trans::kAccountDebit) + "/" + Cell(dbl::trans::kAccountCredit), "1000/2000");
  EXPECT_EQ(Balance("1000"), "100.00");

  // The typed text stands for the side being edited.
  EXPECT_TRUE(F6(dbl::trans::kAccountDebit, "3000"));
  EXPECT_EQ(Cell(dbl::trans::kAccountDebit) + "/" + Cell(dbl::trans::kAccountCredit), "2000/3000");
  EXPECT_TRUE(F6(dbl::trans::kAccountCredit, "1000"));
  EXPECT_EQ(Cell(dbl::trans::kAccountDebit) + "/" + Cell(dbl::trans::kAccountCredit), "1000/2000");
}

TEST_F(ContextTest, HintsFollowTheKindOfFile) {
  Books(TipoCartella(100, 100, 100));
  EXPECT_EQ(Hint(dbl::trans::kAccountCredit), "F6 key = swap debit and credit accounts");
  EXPECT_EQ(Hint(dbl::trans::kAmount), "");
  EXPECT_FALSE(F6(dbl::trans::kAmount, "100"));
  EXPECT_EQ(Utf8(Kind(*file).GetContextActionInfo(106, 0, dbl::trans::kAccountDebit).hint), "");

  Books(TipoCartella(100, 120, 100));
  EXPECT_EQ(Hint(dbl::trans::kAmount), "F6 key = calculate exchange rate");
  EXPECT_EQ(Hint(dbl::trans::kExchangeRate), "F6 key = calculate amount in basic currency");
  EXPECT_EQ(Hint(dbl::trans::kExchangeCurrency),
            "F6 key = calculate exchange rate and amount in basic currency");
}

TEST_F(ContextTest, ExchangeCurrency) {
  Books(TipoCartella(100, 120, 100));
  BDTabDati* table = Kind(*file).GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  file->GetUndoHistory().Clear();

  // The basic currency typed in lower case.
  EXPECT_TRUE(F6(dbl::trans::kExchangeCurrency, "chf"));
  EXPECT_EQ(Cell(dbl::trans::kExchangeCurrency) + "|" + Cell(dbl::trans::kExchangeRate) + "|" +
                Cell(dbl::trans::kExchangeMultiplier) + "|" + Cell(dbl::trans::kAmount),
            "CHF|1||200.00");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);

  // A currency without a rate row: told, and the row stays.
  messages.Clear();
  EXPECT_FALSE(F6(dbl::trans::kExchangeCurrency, "xyz"));
  EXPECT_EQ(Cell(dbl::trans::kExchangeCurrency) + "|" + Cell(dbl::trans::kAmount), "CHF|200.00");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Currency symbol not found");
  EXPECT_EQ(messages.Item(0), "XYZ");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
}

namespace {

// Items as "value=shown" (TAB written as |).
std::vector<std::string> Items(const ListaContCampo& list) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    ContCampo item;
    list.Get(i, item);
    std::string shown = Utf8(item.GetField(5));
    for (char& c : shown) {
      if (c == '\t') c = '|';
    }
    items.push_back(Utf8(item.GetField(7)) + "=" + shown);
  }
  return items;
}

}  // namespace

TEST_F(ContextTest, ClassAndSectionLists) {
  ContDoppia& kind = Books(TipoCartella(100, 100, 100));
  EXPECT_TRUE(kind.HasSmartFill(100, 0, dbl::account::kBClass));
  ListaContCampo classes;
  kind.FillSmartList(100, 0, dbl::account::kBClass, W(""), -1, true, classes);
  ASSERT_EQ(classes.GetCount(), 9);
  EXPECT_EQ(Items(classes).front(), "1=1|Total Assets");
  ListaContCampo none;
  kind.FillSmartList(100, 0, dbl::account::kBClass, W("0"), -1, true, none);
  EXPECT_EQ(none.GetCount(), 0);

  ListaContCampo similar;
  kind.FillSmartList(100, 0, acc::syscol::kSection, W("0"), -1, true, similar);
  EXPECT_EQ(Items(similar), (std::vector<std::string>{
                                "01=01|Similar to Assets", "02=02|Similar to Liabilities",
                                "03=03|Similar to Expenses", "04=04|Similar to Revenues"}));
  ListaContCampo notes;
  kind.FillSmartList(100, 0, acc::syscol::kSection, W("#"), -1, true, notes);
  EXPECT_EQ(Items(notes), (std::vector<std::string>{"#=#|Notes", "#X=#X|Hidden"}));
}

// A Budget row is offered the rates of its own currency and date, not
// those of the transaction with the same index.
TEST_F(ContextTest, RateListOfABudgetRowReadsThatRow) {
  ContDoppia& kind = Books(TipoCartella(100, 120, 100), true);
  BDTabDati* transactions = kind.GetTransactions();
  RigaList more;
  more.AppendRow(MakeRow({{dbl::trans::kDate, "20250101"}, {dbl::trans::kExchangeCurrency, "EUR"},
                          {dbl::trans::kExchangeMultiplier, "1"}, {dbl::trans::kExchangeRate, "1.10"}}),
                 true);
  more.AppendRow(MakeRow({{dbl::trans::kDate, "20250301"}, {dbl::trans::kExchangeCurrency, "EUR"},
                          {dbl::trans::kExchangeMultiplier, "1"}, {dbl::trans::kExchangeRate, "1.20"}}),
                 true);
  ASSERT_TRUE(file->InsertRows(transactions, 0, false, more, transactions->GetRowCount()));
  // Transactions row 0 is in the basic currency.
  ListaContCampo forTransaction;
  kind.FillSmartList(103, 0, dbl::trans::kExchangeRate, W(""), -1, true, forTransaction);
  for (const std::string& item : Items(forTransaction)) EXPECT_EQ(item.find("1.05"), std::string::npos);

  BDTabDati* budget = kind.GetBudget();
  ASSERT_NE(budget, nullptr);
  budget->GetRows().RemoveAll();
  budget->GetRows().AppendRow(
      MakeRow({{dbl::trans::kDate, "20250201"}, {dbl::trans::kExchangeCurrency, "EUR"}}), true);
  ListaContCampo forBudget;
  kind.FillSmartList(106, 0, dbl::trans::kExchangeRate, W(""), -1, true, forBudget);
  const std::vector<std::string> items = Items(forBudget);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].substr(0, 5), "1.05=");
  EXPECT_EQ(items[1].substr(0, 5), "1.10=");
  EXPECT_EQ(items[2].substr(0, 5), "1.20=");
}

// The currency columns recomputed from the typed rate, amount or amount in
// currency of a transaction in euros.
TEST_F(ContextTest, CurrencyColumnsFromTheTypedCell) {
  Books(TipoCartella(100, 120, 100));
  BDTabDati* table = Kind(*file).GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  // The rate of the rate table: 200 / 1.05.
  EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  // A typed rate is taken without its sign.
  EXPECT_TRUE(F6(dbl::trans::kExchangeRate, "-1.1"));
  EXPECT_EQ(CurrencyColumns(), "EUR|1.100000000000|1|181.82");
  // The rate linking 200 in currency and the typed 230.
  EXPECT_TRUE(F6(dbl::trans::kAmount, "230"));
  EXPECT_EQ(CurrencyColumns(), "EUR|0.869565217391|1|230.00");
  // A new amount in currency takes the currency and rate of the account.
  EXPECT_TRUE(F6(dbl::trans::kAmountCurrency, "100"));
  EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|95.24");
  EXPECT_EQ(Balance("1020"), "95.24");
}

// Typed with "," grouping thousands, a rate "0,8601" was read as 8601 and an
// amount "12,5" as 125; a "-5" typed into the Amount was stored as 5.00, the
// transaction booked the other way round. Each is refused as typed and the
// row keeps its values.
TEST_F(ContextTest, TypedNumbersThatAreNotWhatTheySayAreRefused) {
  Books(TipoCartella(100, 120, 100));
  LocaleInfo::Values separators;
  separators.thousands = u',';
  separators.decimal = u'.';
  const ScopedLocaleInfo locale(separators);
  BDTabDati* table = Kind(*file).GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  ASSERT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  EXPECT_FALSE(F6(dbl::trans::kExchangeRate, "0,8601"));
  EXPECT_FALSE(F6(dbl::trans::kAmount, "12,5"));
  EXPECT_FALSE(F6(dbl::trans::kAmountCurrency, "0,5"));
  EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  // A grouped number is one.
  EXPECT_TRUE(F6(dbl::trans::kAmount, "1,234.50"));
  EXPECT_EQ(Cell(dbl::trans::kAmount), "1234.50");

  messages.Clear();
  EXPECT_FALSE(table->SetCellValue(0, dbl::trans::kAmount, W("-5")));
  EXPECT_EQ(Cell(dbl::trans::kAmount), "1234.50");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Lower value has reached minimum allowed");
  EXPECT_EQ(messages.Item(0), "-5");
}

// A typed amount in currency is rounded as amounts in currency are, the
// typed amount in basic currency as the file's amounts are.
TEST_F(ContextTest, TypedAmountsRoundWithTheirOwnRounding) {
  ContDoppia& kind = Books(TipoCartella(100, 120, 100));
  file->GetProperties().ArrotondaSu05 = RoundBanking;
  kind.GetBaseData().FormatoImportiDivisa.Set(2, RoundCommercial);
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  EXPECT_TRUE(F6(dbl::trans::kAmountCurrency, "1.005"));
  EXPECT_EQ(Cell(dbl::trans::kAmountCurrency), "1.01");
  EXPECT_TRUE(F6(dbl::trans::kAmount, "1.005"));
  EXPECT_EQ(Cell(dbl::trans::kAmount), "1.00");
  // With the roundings the other way round.
  file->GetProperties().ArrotondaSu05 = RoundCommercial;
  kind.GetBaseData().FormatoImportiDivisa.Set(2, RoundBanking);
  EXPECT_TRUE(F6(dbl::trans::kAmountCurrency, "2.125"));
  EXPECT_EQ(Cell(dbl::trans::kAmountCurrency), "2.12");
  EXPECT_TRUE(F6(dbl::trans::kAmount, "2.125"));
  EXPECT_EQ(Cell(dbl::trans::kAmount), "2.13");
}

TEST_F(ContextTest, SegmentSeparatorIsSpecialInAccountCells) {
  ContDoppia& kind = Books(TipoCartella(100, 100, 100));
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  EXPECT_TRUE(kind.IsSpecialChar(103, 0, dbl::trans::kAccountDebit, u':'));
  EXPECT_TRUE(kind.IsSpecialChar(106, 0, dbl::trans::kAccountCredit, u':'));
  EXPECT_FALSE(kind.IsSpecialChar(103, 0, dbl::trans::kAccountDebit, u'-'));
  EXPECT_FALSE(kind.IsSpecialChar(103, 0, acc::trans::kDescription, u':'));
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = true;
  EXPECT_TRUE(kind.IsSpecialChar(103, 0, dbl::trans::kAccountDebit, u'-'));
  EXPECT_FALSE(kind.IsSpecialChar(103, 0, dbl::trans::kAccountDebit, u':'));
}

// The list of an account cell follows the part the caret stands in, and the
// chosen entry goes into that part.
TEST_F(ContextTest, AccountSegmentsAtTheCaret) {
  ContDoppia& kind = Books(TipoCartella(100, 100, 100));
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  for (auto [code, description] : {std::pair{":A", "Alpha"}, {":B", "Beta"}, {"::X", "Extra"}}) {
    accounts.AppendRow(MakeRow({{dbl::account::kAccount, code}, {dbl::account::kDescription, description}}),
                       true);
  }
  kind.RebuildKeyIndexes(true);
  auto list = [&](int table, const char* typed, int caret, bool filter = true) {
    ListaContCampo items;
    kind.FillSmartList(table, 0, dbl::trans::kAccountDebit, W(typed), caret, filter, items);
    return Items(items);
  };
  using Items_ = std::vector<std::string>;
  EXPECT_EQ(list(103, "1000:", 5), (Items_{"A=:A|Alpha", "B=:B|Beta"}));
  EXPECT_EQ(list(103, "1000:b", 6), (Items_{"B=:B|Beta"}));
  EXPECT_EQ(list(103, "1000:b", 6, false), (Items_{"A=:A|Alpha", "B=:B|Beta"}));
  EXPECT_EQ(list(106, "1000::", 6), (Items_{"X=::X|Extra"}));
  // In the account part, or without a caret, the accounts only.
  EXPECT_EQ(list(103, "10:b", 1), (Items_{"1000=1000|", "1020=1020|"}));
  EXPECT_EQ(list(103, "10", -1), (Items_{"1000=1000|", "1020=1020|"}));

  struct Case {
    int table;
    int column;
    const char* text;
    int caret;
    const char* chosen;
    const char* result;
    int newCaret;
  };
  const Case cases[] = {
      {103, dbl::trans::kAccountDebit, "1000:a", 6, "A", "1000:A", 6},
      {103, dbl::trans::kAccountCredit, "10:a", 1, "1020", "1020:a", 4},
      {106, dbl::trans::kAccountDebit, "1000::", 6, "X", "1000::X", 7},
      // Separators left at the end are dropped.
      {103, dbl::trans::kAccountDebit, "1000:", 2, "2000", "2000", 4},
      // A caret past the end leaves the text.
      {103, dbl::trans::kAccountDebit, "10", 5, "1000", "10", 5},
      // Other cells take the chosen text whole.
      {103, acc::trans::kDescription, "ab:c", 1, "Abc", "Abc", 3},
  };
  for (const Case& c : cases) {
    CStringW text = W(c.text);
    int caret = c.caret;
    const int answer = kind.CompleteText(c.table, 0, c.column, text, caret, W(c.chosen));
    EXPECT_EQ(Utf8(text), c.result) << c.text << " at " << c.caret;
    EXPECT_EQ(caret, c.newCaret) << c.text;
    EXPECT_EQ(answer, c.newCaret) << c.text;
  }

  // A file with the minus as segment separator.
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = true;
  EXPECT_EQ(list(103, "1000-a", 6), (Items_{"A=:A|Alpha"}));
  CStringW text = W("1000-a");
  int caret = 6;
  kind.CompleteText(103, 0, dbl::trans::kAccountDebit, text, caret, W("A"));
  EXPECT_EQ(Utf8(text), "1000-A");
}

// The VAT code of an account: the codes in the order of VatCodes; the
// descriptions are searched only when no code begins with the text.
TEST_F(ContextTest, VatCodeListOfAnAccount) {
  ContDoppia& kind = Books(TipoCartella(100, 110, 100));
  ASSERT_NE(kind.GetVatCodes(), nullptr);
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  for (auto [code, description] : {std::pair{"V8", "Purchases 8%"}, {"D8", "Sales 8%"}, {"V2", "Purchases 2.5%"}}) {
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, code}, {acc::vatcode::kDescription, description}}), true);
  }
  EXPECT_TRUE(kind.HasSmartFill(100, 0, dbl::account::kVatCode));
  auto list = [&](const char* typed) {
    ListaContCampo items;
    kind.FillSmartList(100, 0, dbl::account::kVatCode, W(typed), -1, true, items);
    return Items(items);
  };
  using Items_ = std::vector<std::string>;
  EXPECT_EQ(list(""), (Items_{"V8=V8|Purchases 8%", "D8=D8|Sales 8%", "V2=V2|Purchases 2.5%"}));
  EXPECT_EQ(list("v"), (Items_{"V8=V8|Purchases 8%", "V2=V2|Purchases 2.5%"}));
  EXPECT_EQ(list("sales"), (Items_{"D8=D8|Sales 8%"}));
}

// F6 "add the VAT" in a book with VAT and foreign currencies changes the
// amount in currency and converts the new amount at the row's rate: the
// base amount is never left empty, and debit and credit move by the gross.
TEST_F(ContextTest, AddVatInAForeignCurrencyBookConvertsTheBaseAmount) {
  ContDoppia& kind = Books(TipoCartella(100, 130, 100));
  ASSERT_NE(kind.GetVatCodes(), nullptr);
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V10"}, {acc::vatcode::kVatRate, "10.00"},
                           {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2000"}}),
                  true);
  kind.RebuildKeyIndexes(true);
  BDTabDati* table = kind.GetTransactions();
  // A sale of 200.00 EUR on the EUR account at 1.05: 190.48 CHF.
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountCredit, W("3000")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  ASSERT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  file->GetUndoHistory().Clear();

  EXPECT_TRUE(F6(dbl::trans::kVatCode, "V10"));
  EXPECT_EQ(Cell(dbl::trans::kAmountCurrency), "220.00");
  // 220.00 / 1.05, never empty.
  EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|209.52");
  EXPECT_EQ(Balance("1020"), "209.52");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
}

// F6 "calculate the amount in basic currency" at a rate of zero (typed or
// the cell's) is refused as typing it is: the base amount stays, the user
// is told. F6 on the amount with zero (no rate to compute) likewise.
TEST_F(ContextTest, BasicAmountAtARateOfZeroIsRefusedAndTheAmountKept) {
  ContDoppia& kind = Books(TipoCartella(100, 120, 100));
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  ASSERT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  file->GetUndoHistory().Clear();
  struct Case {
    int column;
    const char* text;
  };
  for (const Case& c : {Case{dbl::trans::kExchangeRate, "0"}, Case{dbl::trans::kExchangeRate, "0.000"},
                        Case{dbl::trans::kExchangeRate, ""}, Case{dbl::trans::kAmount, "0"}}) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.text);
    messages.Clear();
    EXPECT_FALSE(F6(c.column, c.text));
    EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
    EXPECT_EQ(Balance("1020"), "190.48");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(0), "An exchange rate must be greater than zero");
  }
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

// F6 on the amount in currency of a row whose currency has no rate row
// keeps the row's base amount and names the currency.
TEST_F(ContextTest, NewCurrencyAmountWithoutARateKeepsTheBaseAmount) {
  ContDoppia& kind = Books(TipoCartella(100, 120, 100));
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  ASSERT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  kind.GetExchangeRates()->GetRows().RemoveAll();
  kind.RebuildKeyIndexes(true);
  messages.Clear();
  EXPECT_FALSE(F6(dbl::trans::kAmountCurrency, "300"));
  EXPECT_EQ(Cell(dbl::trans::kAmountCurrency), "200.00");
  EXPECT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Currency symbol not found");
  EXPECT_EQ(messages.Item(0), "EUR");
}

// F6 on the description of a row with an amount completes it from a
// similar row: accounts, currency and rate come from that row, the row's
// amount in currency stays, and its base amount is converted at the new
// currency and rate. It kept the base amount of the old currency: 200.00
// CHF on 1000 posted 190.48, the row in error.
TEST_F(ContextTest, CompletingARowFromASimilarOneConvertsItsBaseAmountAtTheNewCurrency) {
  ContDoppia& kind = Books(TipoCartella(100, 120, 100));
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountDebit, W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAccountCredit, W("3000")));
  ASSERT_TRUE(table->SetCellValue(0, dbl::trans::kAmountCurrency, W("200")));
  ASSERT_TRUE(table->SetCellValue(0, acc::trans::kDescription, W("Sale Milan")));
  ASSERT_EQ(CurrencyColumns(), "EUR|1.05|1|190.48");
  RigaList rows;
  rows.AppendRow(MakeRow({{dbl::trans::kDate, "20250111"}, {acc::trans::kDescription, "Sale at the counter"},
                          {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
                          {dbl::trans::kAmountCurrency, "50.00"}, {dbl::trans::kExchangeCurrency, "CHF"},
                          {dbl::trans::kAmount, "50.00"}}),
                 true);
  ASSERT_TRUE(file->InsertRows(table, 0, false, rows, 1));
  file->GetUndoHistory().Clear();
  messages.Clear();

  EXPECT_TRUE(F6(acc::trans::kDescription, "Sale at"));
  EXPECT_EQ(Cell(dbl::trans::kAccountDebit) + "|" + Cell(dbl::trans::kAccountCredit), "1000|3000");
  EXPECT_EQ(Cell(dbl::trans::kAmountCurrency), "200.00");
  EXPECT_EQ(CurrencyColumns(), "CHF|1||200.00");
  EXPECT_EQ(Balance("1000"), "250.00");
  EXPECT_EQ(Balance("3000"), "-250.00");
  EXPECT_LT(table->GetRows().GetAt(0)->messageLevel, TipoRigaBase::kLevelError);
  EXPECT_TRUE(MoneyInvariant::Check(kind).Holds()) << Utf8(MoneyInvariant::Check(kind).Summary());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
}
