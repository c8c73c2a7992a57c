// Currency conversions of a double-entry file: the rate row of a currency,
// amounts between a currency and the basic currency at the current and the
// opening rate (directly and through the euro), the rate between two
// amounts, and the second currency.

#include <gtest/gtest.h>

#include <string>

#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

class CurrencyTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A multi-currency file in CHF with 2 decimals; EUR at 1.05 CHF (opening
  // 1.02) and JPY at 0.6 CHF per 100 units with 0 decimals.
  ContDoppia& MakeFile() {
    file = Make(TipoCartella(100, 120, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DivisaBase = W("CHF");
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.05"}, {1015, "1.02"},
                             {1022, "2"}}),
                    true);
    rates.AppendRow(MakeRow({{1010, "JPY"}, {1013, "-100"}, {1014, "0.6"}, {1022, "0"}}), true);
    return kind;
  }

  std::string ToBasic(ContDoppia& kind, const char* currency, const char* amount,
                      bool opening = false) {
    Riga rateRow;
    EXPECT_TRUE(kind.FindCurrencyRateRow(W(currency), rateRow));
    CStringW out;
    if (opening) {
      kind.CurrencyToBasicAtOpeningRate(rateRow, W(amount), out);
    } else {
      kind.CurrencyToBasicAtRate(rateRow, W(amount), out);
    }
    return Utf8(out);
  }

  QulCartella* file = nullptr;
};

}  // namespace

TEST_F(CurrencyTest, RateRowOfACurrency) {
  ContDoppia& kind = MakeFile();
  Riga row;
  EXPECT_TRUE(kind.FindCurrencyRateRow(W("EUR"), row));
  EXPECT_EQ(Utf8(row.GetField(dbl::rate::kRate)), "1.05");
  // The basic currency has a made-up row with rate 1.
  EXPECT_TRUE(kind.FindCurrencyRateRow(W("CHF"), row));
  EXPECT_EQ(Utf8(row.GetField(dbl::rate::kRate)), "1");
  EXPECT_TRUE(row.GetField(dbl::rate::kMultiplier).IsEmpty());
  EXPECT_FALSE(kind.FindCurrencyRateRow(W("USD"), row));
}

TEST_F(CurrencyTest, CurrencyAndBasicAmounts) {
  ContDoppia& kind = MakeFile();
  EXPECT_EQ(ToBasic(kind, "EUR", "100.00"), "105.00");
  EXPECT_EQ(ToBasic(kind, "EUR", "100.00", true), "102.00");
  EXPECT_EQ(ToBasic(kind, "EUR", "33.33"), "35.00");  // 34.9965 rounded
  EXPECT_EQ(ToBasic(kind, "JPY", "12345"), "74.07");
  EXPECT_EQ(ToBasic(kind, "EUR", ""), "");
  EXPECT_EQ(ToBasic(kind, "CHF", "12.34"), "12.34");

  Riga eur;
  ASSERT_TRUE(kind.FindCurrencyRateRow(W("EUR"), eur));
  CStringW out;
  kind.CurrencyFromBasicAmount(eur, W("105.00"), out);
  EXPECT_EQ(Utf8(out), "100.00");
  kind.CurrencyFromBasicAmount(eur, W("10.00"), out);
  EXPECT_EQ(Utf8(out), "9.52");
  // Without a rate nothing is computed.
  Riga noRate = MakeRow({{1010, "EUR"}, {1013, "-1"}});
  EXPECT_FALSE(kind.CurrencyToBasicAtRate(noRate, W("10.00"), out));
  EXPECT_TRUE(out.IsEmpty());

  // A currency amount in the basic currency takes the file's decimals when
  // the two formats differ.
  kind.BasicFromCurrencyAmount(W("12.5"), out);
  EXPECT_EQ(Utf8(out), "12.5");
  kind.GetBaseData().FormatoImportiDivisa.decimals = 3;
  kind.BasicFromCurrencyAmount(W("12.345"), out);
  EXPECT_EQ(Utf8(out), "12.35");
  kind.BasicFromCurrencyAmount(W(""), out);
  EXPECT_TRUE(out.IsEmpty());
}

// A currency quoted against the euro while the basic currency is CHF: the
// rate row is a cross rate, and amounts go through the euro with three
// decimals.
TEST_F(CurrencyTest, ThroughTheEuro) {
  ContDoppia& kind = MakeFile();
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  rates.AppendRow(MakeRow({{1010, "CHF"}, {1018, "EUR"}, {1014, "0.95"}, {1015, "0.90"}}), true);
  rates.AppendRow(MakeRow({{1010, "USD"}, {1018, "EUR"}, {1014, "1.08"}, {1015, "1.20"}}), true);
  Riga usd;
  ASSERT_TRUE(kind.FindCurrencyRateRow(W("USD"), usd));
  EXPECT_EQ(Utf8(usd.GetField(1030)), "EUR");
  CStringW out;
  EXPECT_TRUE(kind.CurrencyToBasicAtRate(usd, W("100.00"), out));
  EXPECT_EQ(Utf8(out), "87.96");  // 100 USD = 92.593 EUR = 87.96 CHF
  EXPECT_EQ(Utf8(usd.GetField(dbl::rate::kRate)), "1.136880400182");
  // At the opening rates of both legs: 100 USD = 83.333 EUR = 75.00 CHF.
  ASSERT_TRUE(kind.FindCurrencyRateRow(W("USD"), usd));
  EXPECT_TRUE(kind.CurrencyToBasicAtOpeningRate(usd, W("100.00"), out));
  EXPECT_EQ(Utf8(out), "75.00");
}

TEST_F(CurrencyTest, RateFromTwoAmounts) {
  ContDoppia& kind = MakeFile();
  CStringW rate;
  EXPECT_TRUE(kind.ComputeExchangeRate(W("-1"), W("100.00"), W("105.00"), rate));
  EXPECT_EQ(Utf8(rate), "1.050000000000");
  EXPECT_TRUE(kind.ComputeExchangeRate(W("1"), W("3.00"), W("1.00"), rate));
  EXPECT_EQ(Utf8(rate), "3.000000000000");
  EXPECT_TRUE(kind.ComputeExchangeRate(W("-1"), W(""), W("105.00"), rate));
  EXPECT_TRUE(rate.IsEmpty());
  EXPECT_FALSE(kind.ComputeExchangeRate(W("-1"), W("0"), W("105.00"), rate));
}

// The rate computed from an amount in currency and its base amount gives
// the base amount back, as the recheck reads the row's rate and multiplier,
// whatever the multiplier's sign and size.
TEST_F(CurrencyTest, RateFromTwoAmountsGivesTheBaseAmountBack) {
  ContDoppia& kind = MakeFile();
  struct Case {
    const char* multiplier;
    const char* currency;
    const char* basic;
    const char* rate;
  };
  const Case cases[] = {
      {"", "3.00", "1.00", "3.000000000000"},
      {"-1", "100.00", "105.00", "1.050000000000"},
      {"-100", "12345", "74.07", "0.600000000000"},
      // 1 CHF = 1.6 x 100 JPY.
      {"100", "16000", "100.00", "1.600000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    CStringW rate;
    EXPECT_TRUE(kind.ComputeExchangeRate(W(c.multiplier), W(c.currency), W(c.basic), rate));
    EXPECT_EQ(Utf8(rate), c.rate);
    Riga own;
    own.SetField(dbl::rate::kMultiplier, W(c.multiplier));
    own.SetField(dbl::rate::kRate, rate);
    CStringW back;
    EXPECT_TRUE(kind.CurrencyToBasicAtRate(own, W(c.currency), back));
    EXPECT_EQ(Utf8(back), c.basic);
  }
}

TEST_F(CurrencyTest, SecondCurrency) {
  ContDoppia& kind = MakeFile();
  DatiBaseConta& data = kind.GetBaseData();
  CStringW out;
  // Nothing before the rate is loaded.
  EXPECT_FALSE(kind.ConvertToCurrency2(W("CHF"), W("10.00"), W("10.00"), out));

  data.Divisa2 = W("EUR");
  kind.LoadCurrency2Rate();
  EXPECT_TRUE(kind.IsCurrency2RateLoaded());
  EXPECT_EQ(Utf8(data.Divisa2_Molt), "-1");
  EXPECT_EQ(Utf8(data.Divisa2_Cambio), "1.05");
  EXPECT_EQ(data.FormatoImportiDivisa2.decimals, 2);
  // An amount in EUR is taken as it is; one in another currency goes from
  // its basic amount at the EUR rate.
  EXPECT_TRUE(kind.ConvertToCurrency2(W("EUR"), W("20.00"), W("21.00"), out));
  EXPECT_EQ(Utf8(out), "20.00");
  EXPECT_TRUE(kind.ConvertToCurrency2(W("CHF"), W("10.50"), W("10.50"), out));
  EXPECT_EQ(Utf8(out), "10.00");
  EXPECT_TRUE(kind.ConvertToCurrency2(W("CHF"), W(""), W("10.50"), out));
  EXPECT_TRUE(out.IsEmpty());

  // Currency 2 with fewer decimals: the value is rounded to them first,
  // then written with the currency decimals.
  data.Divisa2 = W("JPY");
  kind.LoadCurrency2Rate();
  EXPECT_EQ(data.FormatoImportiDivisa2.decimals, 0);
  EXPECT_TRUE(kind.ConvertToCurrency2(W("CHF"), W("10.00"), W("10.00"), out));
  EXPECT_EQ(Utf8(out), "1667.00");  // 10 / 0.6 * 100 = 1666.67, rounded to 1667

  // Currency 2 equal to the basic currency copies the basic amount with the
  // currency decimals.
  data.Divisa2 = W("CHF");
  kind.LoadCurrency2Rate();
  EXPECT_TRUE(kind.IsCurrency2RateLoaded());
  EXPECT_TRUE(data.Divisa2_Cambio.IsEmpty());
  data.FormatoImportiDivisa.decimals = 3;
  data.FormatoImportiDivisa2.decimals = 3;
  EXPECT_TRUE(kind.ConvertToCurrency2(W("EUR"), W("20.00"), W("21.5"), out));
  EXPECT_EQ(Utf8(out), "21.500");

  // A currency 2 without a rate row: loaded, but nothing to convert with.
  data.FormatoImportiDivisa.decimals = 2;
  data.Divisa2 = W("GBP");
  kind.LoadCurrency2Rate();
  EXPECT_TRUE(kind.IsCurrency2RateLoaded());
  EXPECT_TRUE(data.Divisa2_Molt.IsEmpty());
  EXPECT_TRUE(data.Divisa2_Cambio.IsEmpty());
  EXPECT_TRUE(kind.ConvertToCurrency2(W("CHF"), W("10.00"), W("10.00"), out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(kind.ConvertToCurrency2(W("GBP"), W("7.00"), W("9.00"), out));
  EXPECT_EQ(Utf8(out), "7.00");
}

TEST_F(CurrencyTest, NoSecondCurrencyRateInAFileWithoutCurrencies) {
  QulCartella* plain = Make(TipoCartella(100, 110, 100));
  ASSERT_NE(plain, nullptr);
  ContDoppia& kind = Kind(*plain);
  kind.GetBaseData().Divisa2 = W("EUR");
  kind.GetBaseData().Divisa2_Cambio = W("1.1");
  kind.LoadCurrency2Rate();
  EXPECT_FALSE(kind.IsCurrency2RateLoaded());
  EXPECT_EQ(Utf8(kind.GetBaseData().Divisa2_Cambio), "1.1");
}
