// Exchange rates of a multi-currency book in CHF whose rate table relates a
// currency to CHF only through a third currency: the lookup composes the two
// legs, each in its own direction, and a row typed in that currency gets
// the base amount the legs give, which the recheck confirms. Direct and
// inverse rows stay as they were.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// A rate row: currency, reference, multiplier, rate.
struct Rate {
  const char* currency;
  const char* reference;
  const char* multiplier;
  const char* rate;
};

struct Case {
  const char* name;
  std::vector<Rate> rates;
  const char* currency;
  const char* amount;  // in the currency
  const char* basic;   // the amount in CHF; empty: no rate
};

// Each expected amount is worked out by hand from what the rows say: with
// multiplier -1 a row (C, reference R, rate r) reads "1 C = r R"; with an
// empty multiplier or 1 it reads "1 R = r C".
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"direct", {{"USD", "CHF", "-1", "0.9"}}, "USD", "100.00", "90.00"},
      {"inverse", {{"CHF", "USD", "", "1.25"}}, "USD", "100.00", "125.00"},
      // 1 EUR = 1.05 CHF, 1 USD = 0.926 EUR: 100 x 0.926 x 1.05.
      {"cross, each leg per unit of its currency",
       {{"EUR", "CHF", "-1", "1.05"}, {"USD", "EUR", "-1", "0.926"}}, "USD", "100.00", "97.23"},
      {"cross, legs the other way in the table",
       {{"USD", "EUR", "-1", "0.926"}, {"EUR", "CHF", "-1", "1.05"}}, "USD", "100.00", "97.23"},
      // 1 EUR = 0.95 CHF, 1 EUR = 1.08 USD: 100 / 1.08 = 92.593 EUR.
      {"cross, both legs per euro",
       {{"CHF", "EUR", "", "0.95"}, {"USD", "EUR", "", "1.08"}}, "USD", "100.00", "87.96"},
      // 1 CHF = 0.8 EUR, 1 USD = 0.9 EUR: 90 EUR x 1.25.
      {"cross, multiplier 1 and -1",
       {{"EUR", "CHF", "1", "0.8"}, {"USD", "EUR", "-1", "0.9"}}, "USD", "100.00", "112.50"},
      // 1 EUR = 1.05 CHF, 1 USD = 1.1 EUR.
      {"cross, second leg quoted in the currency",
       {{"EUR", "CHF", "-1", "1.05"}, {"EUR", "USD", "", "1.1"}}, "USD", "100.00", "115.50"},
      // 100 JPY = 0.625 EUR: 10000 JPY = 62.5 EUR = 65.625 CHF.
      {"cross, leg per 100 units",
       {{"EUR", "CHF", "-1", "1.05"}, {"JPY", "EUR", "-100", "0.625"}}, "JPY", "10000.00", "65.63"},
      // 200 JPY = 1 CHF, written in every way a row can say it: against
      // CHF (direct) or against JPY (inverse, read the other way round),
      // per unit or per 100 or 1000 units. Each books 10000 JPY as 50 CHF.
      {"direct, multiplier 100", {{"JPY", "CHF", "100", "2"}}, "JPY", "10000.00", "50.00"},
      {"direct, multiplier -100", {{"JPY", "CHF", "-100", "0.5"}}, "JPY", "10000.00", "50.00"},
      {"inverse, no multiplier", {{"CHF", "JPY", "", "0.005"}}, "JPY", "10000.00", "50.00"},
      {"inverse, multiplier 1", {{"CHF", "JPY", "1", "0.005"}}, "JPY", "10000.00", "50.00"},
      {"inverse, multiplier -1", {{"CHF", "JPY", "-1", "200"}}, "JPY", "10000.00", "50.00"},
      {"inverse, multiplier 100", {{"CHF", "JPY", "100", "0.00005"}}, "JPY", "10000.00", "50.00"},
      {"inverse, multiplier -100", {{"CHF", "JPY", "-100", "20000"}}, "JPY", "10000.00", "50.00"},
      {"inverse, multiplier -1000", {{"CHF", "JPY", "-1000", "200000"}}, "JPY", "10000.00", "50.00"},
      // 1000 CHF = 178571.4285714 JPY: the rate read the other way round
      // needs 13 decimals. 100000000 JPY = 560000.00000001 CHF.
      {"inverse, multiplier -1000, rate with many digits", {{"CHF", "JPY", "-1000", "178571.4285714"}}, "JPY",
       "100000000.00", "560000.00"},
      // 1 CHF = 0.94 EUR read the other way round, 100 JPY = 0.625 EUR.
      {"cross, inverse first leg per 100 units",
       {{"CHF", "EUR", "-100", "94"}, {"JPY", "EUR", "-100", "0.625"}}, "JPY", "10000.00", "66.49"},
      // Not through the euro: 1 GBP = 1.12 CHF, 1 USD = 0.79 GBP.
      {"cross through another currency",
       {{"GBP", "CHF", "-1", "1.12"}, {"USD", "GBP", "-1", "0.79"}}, "USD", "100.00", "88.48"},
      // A row without reference is against the basic currency, as a leg too.
      {"cross, first leg without reference",
       {{"EUR", "", "-1", "1.05"}, {"USD", "EUR", "-1", "0.926"}}, "USD", "100.00", "97.23"},
      {"missing leg", {{"EUR", "CHF", "-1", "1.05"}, {"USD", "GBP", "-1", "0.79"}}, "USD", "100.00", ""},
  };
  return cases;
}

class CrossRateTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A multi-currency book in CHF with a CHF bank account, an account in the
  // case's currency, revenue and the case's rate rows.
  ContDoppia& MakeBook(const Case& c) {
    file = Make(TipoCartella(100, 120, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DivisaBase = W("CHF");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, bClass, currency] : {std::tuple{"1000", "1", "CHF"}, std::tuple{"1040", "1", c.currency},
                                                 std::tuple{"3000", "4", "CHF"}}) {
      accounts.AppendRow(MakeRow({{dbl::account::kAccount, code}, {dbl::account::kBClass, bClass},
                                  {dbl::account::kCurrency, currency}}),
                         true);
    }
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    for (const Rate& rate : c.rates) {
      rates.AppendRow(MakeRow({{dbl::rate::kCurrency, rate.currency},
                               {acc::rate::kCurrencyReference, rate.reference},
                               {dbl::rate::kMultiplier, rate.multiplier},
                               {dbl::rate::kRate, rate.rate}}),
                      true);
    }
    kind.RebuildKeyIndexes(true);
    kind.GetTransactions()->GetRows().RemoveAll();
    return kind;
  }

  std::string Balance(const char* code) {
    ContDoppia& kind = Kind(*file);
    int row = -1;
    if (!kind.FindAccountInAccounts(W(code), row)) return "?";
    CStringW value;
    kind.GetAccounts()->GetCellValue(row, dbl::account::kBalance, value);
    return Utf8(value);
  }

  QulCartella* file = nullptr;
};

}  // namespace

// The rate row the book finds for the currency converts the amount as the
// two legs say.
TEST_F(CrossRateTest, LookupConvertsThroughBothLegs) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBook(c);
    Riga rateRow;
    const bool found = kind.FindCurrencyRateRow(W(c.currency), rateRow);
    EXPECT_EQ(found, *c.basic != '\0');
    if (!found) continue;
    CStringW basic;
    EXPECT_TRUE(kind.CurrencyToBasicAtRate(rateRow, W(c.amount), basic));
    EXPECT_EQ(Utf8(basic), c.basic);
    // The rate the conversion leaves in the row gives the same amount
    // without the legs, as the recheck reads a transaction's rate.
    Riga own;
    own.SetField(dbl::rate::kRate, rateRow.GetField(dbl::rate::kRate));
    own.SetField(dbl::rate::kMultiplier, rateRow.GetField(dbl::rate::kMultiplier));
    EXPECT_TRUE(kind.CurrencyToBasicAtRate(own, W(c.amount), basic));
    EXPECT_EQ(Utf8(basic), c.basic);
  }
}

// A row typed in the currency books the converted amount on both accounts,
// and a recheck of the book finds nothing to say and the same balances.
// Without a rate the row gets no base amount and the recheck names the
// currency.
TEST_F(CrossRateTest, TypedRowBooksTheConvertedAmount) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBook(c);
    BDTabDati& transactions = *kind.GetTransactions();
    RigaList rows;
    rows.AppendRow(MakeRow({{dbl::trans::kDate, "20260306"},
                            {dbl::trans::kAccountDebit, "1040"},
                            {dbl::trans::kAccountCredit, "3000"}}),
                   true);
    ASSERT_TRUE(file->InsertRows(&transactions, 0, false, rows, 0));
    ASSERT_TRUE(transactions.SetCellValue(0, dbl::trans::kAmountCurrency, W(c.amount)));
    const Riga& stored = *transactions.GetRows().GetAt(0);
    EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kExchangeCurrency)), *c.basic != '\0' ? c.currency : "");
    EXPECT_EQ(Utf8(stored.GetField(dbl::trans::kAmount)), c.basic);
    const std::string credit = *c.basic != '\0' ? "-" + std::string(c.basic) : "";
    EXPECT_EQ(Balance("1040"), c.basic);
    EXPECT_EQ(Balance("3000"), credit);

    messages.Clear();
    kind.RecheckAll();
    EXPECT_EQ(Balance("1040"), c.basic);
    EXPECT_EQ(Balance("3000"), credit);
    const Riga& rechecked = *transactions.GetRows().GetAt(0);
    if (*c.basic != '\0') {
      EXPECT_EQ(rechecked.messageLevel, 0);
      EXPECT_EQ(messages.Count(), 0u);
    } else {
      // The account in the currency, and the row, which has no currency
      // written either.
      std::vector<std::string> said;
      for (size_t i = 0; i < messages.Count(); ++i) said.push_back(messages.Text(i) + " " + messages.Item(i));
      EXPECT_EQ(said, (std::vector<std::string>{"Currency symbol does not exist. " + std::string(c.currency),
                                                "Currency symbol not found "}));
      EXPECT_EQ(rechecked.messageLevel, 2);
    }
  }
}
