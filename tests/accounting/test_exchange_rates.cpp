// Exchange-rate lookup and conversion: exact, inverse and cross rates,
// conversions in both directions, the EUR triangulation, the fixed rate of
// a cash book's second currency and the rate valid at a date.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/ExchangeRateLookup.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_row_fixture.h"

using namespace acctest;
using namespace acc::rate;

namespace {

std::string F(const Riga& row, int field) { return Utf8(row.GetField(field)); }

// A rate row: currency, reference, rate, multiplier, date.
Riga RateRow(const char* currency, const char* reference, const char* rate,
             const char* multiplier = "", const char* date = "") {
  return MakeRow({{kCurrency, currency},
                  {kCurrencyReference, reference},
                  {kRate, rate},
                  {kMultiplier, multiplier},
                  {kDate, date}});
}

RigaList Rows(std::initializer_list<Riga> rows) {
  RigaList list;
  for (const Riga& row : rows) list.AppendRow(row, true);
  return list;
}

DecimalFormat Two() {
  DecimalFormat format;
  format.Set(2, RoundCommercial);
  return format;
}

}  // namespace

TEST(ExchangeRates, SameCurrencyGivesRateOne) {
  const RigaList rows = Rows({RateRow("USD", "CHF", "0.9")});
  Riga out = RateRow("X", "Y", "7");
  ASSERT_TRUE(FindExchangeRateRow(rows, W(""), W("EUR"), W("EUR"), out));
  EXPECT_EQ(F(out, kRate), "1");
  EXPECT_EQ(F(out, kCurrency), "EUR");
  EXPECT_EQ(F(out, kCurrencyReference), "EUR");
  EXPECT_EQ(F(out, kDecimalPoints), "2");  // EUR without a row
  EXPECT_EQ(F(out, kMultiplier), "");
}

TEST(ExchangeRates, InverseRowIsTurnedRound) {
  Riga usd = RateRow("USD", "EUR", "1.1");
  usd.SetField(kDecimalPoints, W("2"));
  const RigaList rows = Rows({usd});
  Riga out;
  EXPECT_FALSE(FindExchangeRateRowExact(rows, W(""), W("USD"), W("EUR"), out));
  ASSERT_TRUE(FindExchangeRateRow(rows, W(""), W("USD"), W("EUR"), out));
  EXPECT_EQ(F(out, kCurrencyReference), "USD");
  EXPECT_EQ(F(out, kCurrency), "EUR");
  EXPECT_EQ(F(out, kMultiplier), "-1");
  EXPECT_EQ(F(out, kRate), "1.1");
  EXPECT_EQ(F(out, kDecimalPoints), "2");

  // Exact rows win; dates must match.
  ASSERT_TRUE(FindExchangeRateRow(rows, W(""), W("EUR"), W("USD"), out));
  EXPECT_EQ(F(out, kMultiplier), "");
  EXPECT_FALSE(FindExchangeRateRow(rows, W("20240101"), W("EUR"), W("USD"), out));
  EXPECT_FALSE(FindExchangeRateRow(rows, W(""), W("EUR"), W(""), out));
}

// Turning round changes the multiplier's sign; beyond 1 the rates are
// scaled by the multiplier's square so the row converts backwards.
TEST(ExchangeRates, TurningRoundToggledTheMultiplierSign) {
  Riga row = RateRow("JPY", "EUR", "160", "-100");
  EXPECT_TRUE(OrientExchangeRateRow(W("EUR"), row));
  EXPECT_EQ(F(row, kMultiplier), "-100");
  EXPECT_TRUE(OrientExchangeRateRow(W("JPY"), row));
  EXPECT_EQ(F(row, kMultiplier), "100");
  EXPECT_EQ(F(row, kRate), "0.016000000000");
  EXPECT_EQ(F(row, kCurrencyReference), "JPY");
  EXPECT_EQ(F(row, kCurrency), "EUR");
  EXPECT_FALSE(OrientExchangeRateRow(W("USD"), row));
  row.SetField(kMultiplier, W("0"));
  EXPECT_TRUE(OrientExchangeRateRow(W("EUR"), row));
  EXPECT_EQ(F(row, kMultiplier), "-1");
  // The rates as written with M = +-1 (in any spelling), else scaled.
  struct Case {
    const char* multiplier;
    const char* turned;
    const char* rate;
  };
  for (const Case& c : {Case{"", "-1", "1.6"}, Case{"1", "-1", "1.6"}, Case{"-1", "1", "1.6"},
                        Case{"1.00", "-1.00", "1.6"}, Case{"-1.00", "1.00", "1.6"},
                        Case{"100", "-100", "16000.000000000000"}, Case{"-100", "100", "0.000160000000"},
                        Case{"-1000", "1000", "0.000001600000"}, Case{"2.5", "-2.5", "10.000000000000"},
                        Case{"-3", "3", "0.177777777778"}}) {
    SCOPED_TRACE(c.multiplier);
    Riga turned = RateRow("JPY", "EUR", "1.6", c.multiplier);
    turned.SetField(kRateOpening, W("1.6"));
    turned.SetField(kRateMin, W("1.6"));
    turned.SetField(kRateMax, W("1.6"));
    EXPECT_TRUE(OrientExchangeRateRow(W("JPY"), turned));
    EXPECT_EQ(F(turned, kMultiplier), c.turned);
    for (const int field : {kRate, kRateOpening, kRateMin, kRateMax}) EXPECT_EQ(F(turned, field), c.rate);
  }
  // A small rate keeps its digits beyond the 12 decimals.
  Riga small = RateRow("JPY", "EUR", "1.2345678", "-1000");
  EXPECT_TRUE(OrientExchangeRateRow(W("JPY"), small));
  EXPECT_EQ(F(small, kRate), "0.0000012345678");
  EXPECT_EQ(F(small, kMultiplier), "1000");
}

// A row (JPY, reference EUR) read the other way round by the lookup
// converts as the row itself does, backwards: whatever the multiplier,
// the yen the row gives for 100 euros go back to 100.00 euros, and the
// turned row gives those yen for 100 euros. Each yen amount is worked out
// by hand from the row as written.
TEST(ExchangeRates, InverseRowConvertsBackExactly) {
  struct Case {
    const char* multiplier;
    const char* yen;  // 100 EUR with the row as written
  };
  for (const Case& c : {Case{"", "160.00"}, Case{"0", "160.00"}, Case{"1", "160.00"}, Case{"-1", "62.50"},
                        Case{"100", "16000.00"}, Case{"-100", "6250.00"}, Case{"-1000", "62500.00"},
                        Case{"1000", "160000.00"}}) {
    SCOPED_TRACE(c.multiplier);
    const Riga row = RateRow("JPY", "EUR", "1.6", c.multiplier);
    const RigaList rows = Rows({row});
    CStringW yen;
    ASSERT_TRUE(ExchangeRateFromReference(Two(), row, yen, W("100")));
    EXPECT_EQ(Utf8(yen), c.yen);

    Riga turned;
    ASSERT_TRUE(FindExchangeRateRow(rows, W(""), W("JPY"), W("EUR"), turned));
    EXPECT_EQ(F(turned, kCurrencyReference), "JPY");
    EXPECT_EQ(F(turned, kCurrency), "EUR");
    CStringW euros;
    EXPECT_TRUE(ExchangeRateFromReference(Two(), turned, euros, yen));
    EXPECT_EQ(Utf8(euros), "100.00");
    CStringW back;
    EXPECT_TRUE(ExchangeRateToReference(Two(), turned, W("100"), back));
    EXPECT_EQ(Utf8(back), c.yen);

    // Turned round once more, the row converts as it was written.
    ASSERT_TRUE(OrientExchangeRateRow(W("EUR"), turned));
    EXPECT_TRUE(ExchangeRateFromReference(Two(), turned, back, W("100")));
    EXPECT_EQ(Utf8(back), c.yen);
  }
}

TEST(ExchangeRates, ConversionsInBothDirections) {
  const Riga row = RateRow("X", "Y", "1.5", "-2");
  CStringW out;
  EXPECT_TRUE(ExchangeRateFromReference(Two(), row, out, W("100")));
  EXPECT_EQ(Utf8(out), "133.33");  // 100 / 1.5 x 2
  EXPECT_TRUE(ExchangeRateToReference(Two(), row, W("133.33"), out));
  EXPECT_EQ(Utf8(out), "100.00");  // 133.33 x 1.5 / 2 = 99.9975

  const Riga plain = RateRow("X", "Y", "1.5", "10");
  EXPECT_TRUE(ExchangeRateFromReference(Two(), plain, out, W("2")));
  EXPECT_EQ(Utf8(out), "30.00");
  EXPECT_TRUE(ExchangeRateToReference(Two(), plain, W("30"), out));
  EXPECT_EQ(Utf8(out), "2.00");

  // An empty amount converts to nothing and succeeds.
  out = W("stale");
  EXPECT_TRUE(ExchangeRateToReference(Two(), row, W(""), out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(ExchangeRateFromReference(Two(), row, out, W("")));
  EXPECT_TRUE(out.IsEmpty());
}

// Converting from the reference currency with no rate used to answer true
// with an empty amount, as if the amount were zero.
TEST(ExchangeRates, NoRateFailsInBothDirections) {
  for (const char* rate : {"", "0", "0.000"}) {
    SCOPED_TRACE(rate);
    const Riga row = RateRow("X", "Y", rate);
    CStringW out = W("stale");
    EXPECT_FALSE(ExchangeRateToReference(Two(), row, W("100"), out));
    EXPECT_TRUE(out.IsEmpty());
    out = W("stale");
    EXPECT_FALSE(ExchangeRateFromReference(Two(), row, out, W("100")));
    EXPECT_TRUE(out.IsEmpty());
  }
}

TEST(ExchangeRates, RateFromTwoAmounts) {
  CStringW out;
  EXPECT_TRUE(ExchangeRateFromAmounts(RoundCommercial, W(""), out, W("100"), W("87.96")));
  EXPECT_EQ(Utf8(out), "1.136880400182");
  EXPECT_TRUE(ExchangeRateFromAmounts(RoundCommercial, W("-100"), out, W("200"), W("3")));
  EXPECT_EQ(Utf8(out), "1.500000000000");  // 3 x 100 / 200
  EXPECT_TRUE(ExchangeRateFromAmounts(RoundCommercial, W(""), out, W(""), W("3")));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(ExchangeRateFromAmounts(RoundCommercial, W(""), out, W("0"), W("3")));
}

TEST(ExchangeRates, CrossRateThroughEuro) {
  Riga usd = RateRow("USD", "EUR", "1.08");
  usd.SetField(kDecimalPoints, W("2"));
  const RigaList rows = Rows({RateRow("CHF", "EUR", "0.95"), usd});
  Riga cross;
  ASSERT_TRUE(BuildCrossRateRow(rows, W(""), W("CHF"), W("USD"), cross, 2, RoundCommercial));
  EXPECT_EQ(F(cross, kCurrency), "USD");
  EXPECT_EQ(F(cross, kCurrencyReference), "CHF");
  EXPECT_EQ(F(cross, kMultiplier), "1.000000000000");
  EXPECT_EQ(F(cross, kRate), "1.136842105263");
  EXPECT_EQ(F(cross, kRateOpening), "");
  EXPECT_EQ(F(cross, acc::cross::kIntermediateCurrency), "EUR");
  EXPECT_EQ(F(cross, acc::cross::kRateLeg1), "0.950000000000");
  EXPECT_EQ(F(cross, acc::cross::kRateLeg2), "1.080000000000");
  EXPECT_EQ(F(cross, kDecimalPoints), "2");

  CStringW chf;
  EXPECT_TRUE(ExchangeRateToReference(Two(), cross, W("100"), chf));
  EXPECT_EQ(Utf8(chf), "87.96");

  // Through EUR: 100 USD -> 92.593 EUR -> 87.96 CHF, and the effective rate.
  Riga viaEuro = cross;
  EXPECT_TRUE(ExchangeRateViaEuro(Two(), viaEuro, W("100"), chf));
  EXPECT_EQ(Utf8(chf), "87.96");
  EXPECT_EQ(F(viaEuro, kRate), "1.136880400182");

  // A row not built through EUR is left alone.
  Riga direct = RateRow("USD", "CHF", "1.1");
  chf = W("stale");
  EXPECT_FALSE(ExchangeRateViaEuro(Two(), direct, W("100"), chf));
  EXPECT_EQ(Utf8(chf), "stale");
  EXPECT_EQ(F(direct, kRate), "1.1");
}

// Each leg of a cross rate is read in its own direction. With basic CHF,
// (EUR, reference CHF, 1.05, -1) says 1 EUR = 1.05 CHF and (USD, reference
// EUR, 0.926, -1) says 1 USD = 0.926 EUR: 100 USD are 97.23 CHF, directly
// and through the euro.
TEST(ExchangeRates, CrossRateKeepsTheDirectionOfEachLeg) {
  const RigaList rows = Rows({RateRow("EUR", "CHF", "1.05", "-1"), RateRow("USD", "EUR", "0.926", "-1")});
  Riga cross;
  ASSERT_TRUE(BuildCrossRateRow(rows, W(""), W("CHF"), W("USD"), cross, 2, RoundCommercial));
  EXPECT_EQ(F(cross, kCurrencyReference), "CHF");
  EXPECT_EQ(F(cross, kCurrency), "USD");
  EXPECT_EQ(F(cross, kMultiplier), "-1.000000000000");
  EXPECT_EQ(F(cross, kRate), "0.972300000000");  // 1 USD = 0.926 x 1.05 CHF
  EXPECT_EQ(F(cross, acc::cross::kIntermediateCurrency), "EUR");
  EXPECT_EQ(F(cross, acc::cross::kRateLeg1), "1.050000000000");  // 1 EUR in CHF
  EXPECT_EQ(F(cross, acc::cross::kRateLeg2), "1.079913606911");  // 1 EUR in USD
  CStringW chf;
  EXPECT_TRUE(ExchangeRateToReference(Two(), cross, W("100"), chf));
  EXPECT_EQ(Utf8(chf), "97.23");
  CStringW usd;
  EXPECT_TRUE(ExchangeRateFromReference(Two(), cross, usd, W("97.23")));
  EXPECT_EQ(Utf8(usd), "100.00");
  Riga viaEuro = cross;
  EXPECT_TRUE(ExchangeRateViaEuro(Two(), viaEuro, W("100"), chf));
  EXPECT_EQ(Utf8(chf), "97.23");
  EXPECT_EQ(F(viaEuro, kRate), "0.972300000000");

  // A leg without a rate: the cross row has none, and nothing converts.
  const RigaList noRate = Rows({RateRow("EUR", "CHF", "", "-1"), RateRow("USD", "EUR", "0.926", "-1")});
  ASSERT_TRUE(BuildCrossRateRow(noRate, W(""), W("CHF"), W("USD"), cross, 2, RoundCommercial));
  EXPECT_EQ(F(cross, kRate), "");
  EXPECT_FALSE(ExchangeRateToReference(Two(), cross, W("100"), chf));
  EXPECT_FALSE(ExchangeRateViaEuro(Two(), cross, W("100"), chf));
}

// The amount in EUR between the two legs is kept to 3 decimals, rounded
// half up whatever the file's rounding; the result then has the file's
// format. A leg of 160 makes each thousandth of a euro visible in yen.
TEST(ExchangeRates, AmountThroughEuroHasThreeDecimals) {
  const RigaList rows = Rows({RateRow("JPY", "EUR", "160"), RateRow("USD", "EUR", "1.08"),
                              RateRow("GBP", "EUR", "0.8")});
  DecimalFormat banking;
  banking.Set(2, RoundBanking);
  struct Case {
    const char* name;
    const char* currency;
    DecimalFormat format;
    const char* amount;
    const char* expected;
  };
  const Case cases[] = {
      // 92.592592... EUR: 92.593 gives 14814.88; unrounded 14814.81, two
      // decimals 14814.40, four 14814.82.
      {"thousandths of a euro", "USD", Two(), "100", "14814.88"},
      {"negative amount", "USD", Two(), "-100", "-14814.88"},
      // 0.0125 EUR: half up 0.013 gives 2.08; half even 0.012 would give
      // 1.92, unrounded 2.00.
      {"half up under a banking file", "GBP", banking, "0.01", "2.08"},
      {"half up under a commercial file", "GBP", Two(), "0.01", "2.08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Riga cross;
    ASSERT_TRUE(BuildCrossRateRow(rows, W(""), W("JPY"), W(c.currency), cross, 2, RoundCommercial));
    ASSERT_EQ(F(cross, acc::cross::kIntermediateCurrency), "EUR");
    CStringW yen;
    EXPECT_TRUE(ExchangeRateViaEuro(c.format, cross, W(c.amount), yen));
    EXPECT_EQ(Utf8(yen), c.expected);
  }
}

// The normalised row converts as the row did with its multiplier: with
// multiplier -100, 100 JPY are 160 EUR, so one euro is 0.625 yen.
TEST(ExchangeRates, NormalisingFoldsTheMultiplier) {
  Riga row = RateRow("JPY", "EUR", "160", "-100");
  row.SetField(kRateOpening, W("150"));
  CStringW before;
  EXPECT_TRUE(ExchangeRateFromReference(Two(), row, before, W("80")));
  EXPECT_EQ(Utf8(before), "50.00");
  EXPECT_TRUE(NormaliseExchangeRateRow(RoundCommercial, W("EUR"), row));
  EXPECT_EQ(F(row, kRate), "0.625000000000");
  EXPECT_EQ(F(row, kRateOpening), "0.666666666667");
  EXPECT_EQ(F(row, kMultiplier), "");
  CStringW after;
  EXPECT_TRUE(ExchangeRateFromReference(Two(), row, after, W("80")));
  EXPECT_EQ(Utf8(after), "50.00");
  // Against the other currency: one yen is 1.6 euros.
  Riga turned = RateRow("JPY", "EUR", "160", "-100");
  EXPECT_TRUE(NormaliseExchangeRateRow(RoundCommercial, W("JPY"), turned));
  EXPECT_EQ(F(turned, kCurrencyReference), "JPY");
  EXPECT_EQ(F(turned, kCurrency), "EUR");
  EXPECT_EQ(F(turned, kRate), "1.600000000000");
  EXPECT_EQ(F(turned, kMultiplier), "");
  Riga other = RateRow("JPY", "EUR", "160");
  EXPECT_FALSE(NormaliseExchangeRateRow(RoundCommercial, W("USD"), other));
  EXPECT_EQ(F(other, kRate), "160");
}

TEST(ExchangeRates, CurrencyDecimals) {
  Riga jpy = RateRow("JPY", "EUR", "160");
  jpy.SetField(kDecimalPoints, W("0"));
  const RigaList rows = Rows({jpy});
  CStringW out;
  EXPECT_TRUE(GetCurrencyDecimals(rows, W("JPY"), out));
  EXPECT_EQ(Utf8(out), "0");
  EXPECT_TRUE(GetCurrencyDecimals(rows, W("EUR"), out));
  EXPECT_EQ(Utf8(out), "2");
  EXPECT_FALSE(GetCurrencyDecimals(rows, W("USD"), out));
  EXPECT_FALSE(GetCurrencyDecimals(rows, W(""), out));
}

TEST(ExchangeRates, RateValidAtADate) {
  BDTabDati table(nullptr, acc::table::kExchangeRates);
  for (const Riga& row : {RateRow("USD", "CHF", "0.5"),  // undated: never in the dated search
                          RateRow("USD", "CHF", "0.91", "", "20240101"),
                          RateRow("USD", "CHF", "0.88", "", "20240201")}) {
    table.GetRows().AppendRow(row, true);
  }
  DatiBaseConta data;
  data.DivisaBase = W("CHF");
  Riga out;
  ASSERT_TRUE(GetExchangeRateRowAtDate(data, &table, W("20240115"), W("USD"), out));
  EXPECT_EQ(F(out, kRate), "0.91");
  ASSERT_TRUE(GetExchangeRateRowAtDate(data, &table, W("20240201"), W("USD"), out));
  EXPECT_EQ(F(out, kRate), "0.88");
  EXPECT_FALSE(GetExchangeRateRowAtDate(data, &table, W("20231231"), W("USD"), out));
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, &table, W("USD"), out));
  EXPECT_EQ(F(out, kRate), "0.5");

  RateDateSet dates;
  CollectRateDates(dates, table.GetRows(), W("CHF"));
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(Utf8(*dates.begin()), "20240101");

  // Only undated rows: the dated search finds nothing.
  BDTabDati undated(nullptr, acc::table::kExchangeRates);
  undated.GetRows().AppendRow(RateRow("USD", "CHF", "0.5"), true);
  EXPECT_FALSE(GetExchangeRateRowAtDate(data, &undated, W("20240115"), W("USD"), out));
  EXPECT_FALSE(GetExchangeRateRowAtDate(data, nullptr, W("20240115"), W("USD"), out));
}

TEST(ExchangeRates, AccountingFileRowsAgainstTheBasicCurrency) {
  BDTabDati table(nullptr, acc::table::kExchangeRates);
  table.GetRows().AppendRow(RateRow("GBP", "", "1.2"), true);  // reference left empty
  table.GetRows().AppendRow(RateRow("CHF", "EUR", "0.95"), true);
  table.GetRows().AppendRow(RateRow("USD", "EUR", "1.08"), true);
  DatiBaseConta data;
  data.DivisaBase = W("CHF");
  Riga out;
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, &table, W("GBP"), out));
  EXPECT_EQ(F(out, kRate), "1.2");
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, &table, W("EUR"), out));  // inverse
  EXPECT_EQ(F(out, kMultiplier), "-1");
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, &table, W("USD"), out));  // across EUR
  EXPECT_EQ(F(out, kRate), "1.136842105263");
  EXPECT_FALSE(GetCurrentExchangeRateRow(data, &table, W("JPY"), out));
}

TEST(ExchangeRates, FixedRateOfTheSecondCurrencyIgnoresTheTable) {
  BDTabDati table(nullptr, acc::table::kExchangeRates);
  table.GetRows().AppendRow(RateRow("USD", "EUR", "9.99"), true);
  DatiBaseConta data;
  data.CambioFissoDivisa2 = true;
  data.DivisaBase = W("EUR");
  data.Divisa2 = W("USD");
  data.Divisa2_Molt = W("1");
  data.Divisa2_Cambio = W("1.08");
  data.FormatoImportiDivisa2.Set(2, RoundCommercial);
  Riga out;
  ASSERT_TRUE(GetCurrentExchangeRateRow(data, &table, W("usd"), out));
  EXPECT_EQ(F(out, kIsFixed), "1");
  EXPECT_EQ(F(out, kCurrencyReference), "EUR");
  EXPECT_EQ(F(out, kCurrency), "USD");
  EXPECT_EQ(F(out, kMultiplier), "1");
  EXPECT_EQ(F(out, kRate), "1.08");
  EXPECT_EQ(F(out, kRateOpening), "1.08");
  EXPECT_EQ(F(out, kDecimalPoints), "2");
  EXPECT_FALSE(GetCurrentExchangeRateRow(data, &table, W("EUR"), out));
  EXPECT_TRUE(GetCurrentExchangeRateRow(data, nullptr, W("USD"), out));
}
