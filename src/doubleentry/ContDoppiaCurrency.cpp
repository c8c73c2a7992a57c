// Currency conversions of a double-entry file: which rate (current or
// opening), which decimals and which base-data values the conversions take.
// The arithmetic of a rate row and the lookup of a currency's rate row are
// the exchange-rate services of the accounting base.
#include "accounting/ExchangeRateLookup.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "shell/StringIds.h"

namespace {

// Decides in CurrencyToBasicAtRate between the single-rate conversion and the one through the
// euro, and in CurrencyToBasicAtOpeningRate whether the two leg rates must be swapped too.
bool IsEuroReferenced(const Riga& rateRow) {
  return rateRow.GetField(acc::cross::kIntermediateCurrency) == GetResString(StringIds::kEuro);
}

}  // namespace

// Reads the rate of the second currency once into the base data, where ConvertToCurrency2 takes it
// from. The flag says that the load ran, not that a rate was found: without a rate row it is still
// set and both texts stay empty. Only a file without multiple currencies leaves it false.
void ContDoppia::LoadCurrency2Rate() {
  m_currency2RateLoaded = false;
  DatiBaseConta& data = GetBaseData();
  if (!data.ConMultiDivisa) return;
  data.Divisa2_Cambio.Empty();
  data.Divisa2_Molt.Empty();
  if (data.DivisaBase == data.Divisa2) {
    m_currency2RateLoaded = true;
    return;
  }
  Riga rateRow;
  if (FindCurrencyRateRow(data.Divisa2, rateRow)) {
    data.Divisa2_Molt = rateRow.GetField(dbl::rate::kMultiplier);
    data.Divisa2_Cambio = rateRow.GetField(dbl::rate::kRate);
    // Without a rate row the decimals keep their earlier value, while the rate and the multiplier
    // were emptied above.
    data.FormatoImportiDivisa2.decimals = rateRow.GetFieldInt(dbl::rate::kDecimalPoints);
  }
  m_currency2RateLoaded = true;
}

void ContDoppia::PrepareBaseDataForEditing() { LoadCurrency2Rate(); }

bool ContDoppia::FindCurrencyRateRow(const CStringWBase& currency, Riga& rateRow) const {
  // A reused row is cleared first, so that no cell of an earlier currency is left in it when the
  // lookup finds nothing.
  rateRow = Riga();
  return GetCurrentExchangeRateRow(GetBaseData(), GetExchangeRates(), CStringW(currency), rateRow);
}

void ContDoppia::BasicFromCurrencyAmount(const CStringWBase& amountCurrency,
                                         CStringWBase& output) const {
  output.Assign(amountCurrency);
  const DecimalFormat fileFormat = GetFileAmountFormat();
  // The text is rewritten only when the decimals differ: with three currency decimals and two in
  // the file, 12.344 becomes 12.34. An empty amount stays empty and does not turn into zero.
  if (amountCurrency.HasText() && fileFormat.decimals != GetBaseData().FormatoImportiDivisa.decimals) {
    output.SetDecimal(amountCurrency.ToDecimal(), fileFormat);
  }
}

void ContDoppia::CurrencyFromBasicAmount(const Riga& rateRow, const CStringWBase& basic,
                                         CStringWBase& output) const {
  ExchangeRateFromReference(GetBaseData().FormatoImportiDivisa, rateRow, output, basic);
}

bool ContDoppia::CurrencyToBasicAtRate(Riga& rateRow, const CStringWBase& amountCurrency,
                                       CStringWBase& output) const {
  output.Empty();
  const DecimalFormat fileFormat = GetFileAmountFormat();
  if (IsEuroReferenced(rateRow)) return ExchangeRateViaEuro(fileFormat, rateRow, amountCurrency, output);
  return ExchangeRateToReference(fileFormat, rateRow, amountCurrency, output);
}

// Takes the row by value: the opening rates overwrite the current ones in the copy only, and
// CurrencyToBasicAtRate then works unchanged. An empty opening rate is copied as well, without
// falling back to the current one.
bool ContDoppia::CurrencyToBasicAtOpeningRate(Riga rateRow, const CStringWBase& amountCurrency,
                                              CStringWBase& output) const {
  rateRow.SetField(dbl::rate::kRate, rateRow.GetField(dbl::rate::kRateOpening));
  if (IsEuroReferenced(rateRow)) {
    rateRow.SetField(acc::cross::kRateLeg1, rateRow.GetField(acc::cross::kRateOpeningLeg1));
    rateRow.SetField(acc::cross::kRateLeg2, rateRow.GetField(acc::cross::kRateOpeningLeg2));
  }
  return CurrencyToBasicAtRate(rateRow, amountCurrency, output);
}

bool ContDoppia::ComputeExchangeRate(const CStringWBase& multiplier,
                                     const CStringWBase& amountCurrency,
                                     const CStringWBase& amountBasic, CStringWBase& rate) const {
  return ExchangeRateFromAmounts(GetFileAmountFormat().rounding, multiplier, rate, amountCurrency,
                                 amountBasic);
}

// False means that LoadCurrency2Rate has not made a rate available; true with an empty output
// means there was nothing to convert.
bool ContDoppia::ConvertToCurrency2(const CStringWBase& currency, const CStringWBase& amountCurrency,
                                    const CStringWBase& amountBasic, CStringWBase& output) const {
  output.Empty();
  if (!m_currency2RateLoaded) return false;
  const DatiBaseConta& data = GetBaseData();
  if (data.Divisa2.IsEmpty() || currency.IsEmpty() || amountCurrency.IsEmpty()) return true;

  CStringW value;
  if (currency == data.Divisa2) {
    value.Assign(amountCurrency);
  } else if (data.DivisaBase == data.Divisa2) {
    value.Assign(amountBasic);
  } else {
    Riga rateRow;
    rateRow.SetField(dbl::rate::kMultiplier, data.Divisa2_Molt);
    rateRow.SetField(dbl::rate::kRate, data.Divisa2_Cambio);
    ExchangeRateFromReference(data.FormatoImportiDivisa2, rateRow, value, amountBasic);
  }
  Decimal amount = value.ToDecimal();
  const DecimalFormat& currencyFormat = data.FormatoImportiDivisa;
  const DecimalFormat& currency2Format = data.FormatoImportiDivisa2;
  // When the second currency has fewer decimals, the amount is first rounded to those and only
  // then written in the currency format: with none against two, 12.34 becomes 12 and is written
  // with two decimals.
  if (currency2Format.decimals < currencyFormat.decimals) {
    amount = amount.Format(currency2Format, true).ToDecimal();
  }
  output.SetDecimal(amount, currencyFormat);
  return true;
}
