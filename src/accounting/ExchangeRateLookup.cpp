#include "accounting/ExchangeRateLookup.h"

#include "accounting/AccountingIds.h"
#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

using namespace acc::rate;

constexpr int kRateDecimals = 12;

Decimal Value(const CStringWBase& text) { return Decimal::FromText(text); }

Decimal One() {
  Decimal one;
  one.SetOne();
  return one;
}

// The multiplier of a row: empty or zero count as 1.
Decimal Multiplier(const Riga& row) {
  const Decimal m = Value(row.GetField(kMultiplier));
  return m.IsZero() ? One() : m;
}

Decimal Abs(const Decimal& value) { return value.Sign() < 0 ? value.Negated() : value; }

CStringW Formatted(const Decimal& value, int decimals, int rounding) {
  CStringW text;
  text.SetDecimal(value, decimals, rounding);
  return text;
}

CStringW Euro() {
  CStringW euro = GetResString(StringIds::kEuro);
  if (euro.IsEmpty()) euro = u"EUR";
  return euro;
}

bool Same(const CStringW& a, const CStringWBase& b) { return a == b; }

// Turns the row round: the multiplier changes sign (empty or zero becomes
// "-1") and R and C swap.
void TurnRound(Riga& row) {
  CStringW multiplier = row.GetField(kMultiplier);
  if (multiplier.IsEmpty() || Value(multiplier).IsZero()) {
    multiplier = u"-1";
  } else if (multiplier.GetAt(0) == u'-') {
    multiplier.DeleteFirst();
  } else {
    multiplier.InsertChar(u'-', 0);
  }
  row.SetField(kMultiplier, multiplier);
  const CStringW reference = row.GetField(kCurrencyReference);
  row.SetField(kCurrencyReference, row.GetField(kCurrency));
  row.SetField(kCurrency, reference);
}

}  // namespace

bool OrientExchangeRateRow(const CStringWBase& currency, Riga& row) {
  if (Same(row.GetField(kCurrencyReference), currency)) return true;
  if (!Same(row.GetField(kCurrency), currency)) return false;
  TurnRound(row);
  return true;
}

bool ExchangeRateToReference(const DecimalFormat& format, const Riga& row,
                             const CStringWBase& amount, CStringWBase& output) {
  output.Empty();
  if (amount.IsEmpty()) return true;
  const CStringW rateText = row.GetField(kRate);
  const Decimal rate = Value(rateText);
  if (rateText.IsEmpty() || rate.IsZero()) return false;
  const Decimal m = Multiplier(row);
  const Decimal value = m.Sign() > 0 ? Value(amount) / rate / m : Value(amount) * rate / Abs(m);
  output.SetDecimal(value, format);
  return true;
}

bool ExchangeRateFromReference(const DecimalFormat& format, const Riga& row, CStringWBase& output,
                               const CStringWBase& amount) {
  output.Empty();
  if (amount.IsEmpty()) return true;
  const CStringW rateText = row.GetField(kRate);
  const Decimal rate = Value(rateText);
  // Nothing computed is a failure, as in the other direction.
  if (rateText.IsEmpty() || rate.IsZero()) return false;
  const Decimal m = Multiplier(row);
  const Decimal value = m.Sign() > 0 ? Value(amount) * rate * m : Value(amount) / rate * Abs(m);
  output.SetDecimal(value, format);
  return true;
}

bool ExchangeRateFromAmounts(int rounding, const CStringWBase& multiplier, CStringWBase& output,
                             const CStringWBase& amountA, const CStringWBase& amountB) {
  output.Empty();
  if (amountA.IsEmpty() || amountB.IsEmpty()) return true;
  const Decimal a = Value(amountA);
  const Decimal b = Value(amountB);
  if (a.IsZero() || b.IsZero()) return false;
  Decimal m = Value(multiplier);
  if (m.IsZero()) m = One();
  const Decimal value = m.Sign() > 0 ? a / b * m : b * Abs(m) / a;
  output.SetDecimal(value, kRateDecimals, rounding);
  return true;
}

bool GetCurrencyDecimals(const RigaList& rows, const CStringWBase& currency,
                         CStringWBase& output) {
  if (currency.IsEmpty()) return false;
  if (Same(Euro(), currency)) {
    output.Assign(CStringW(u"2"));
    return true;
  }
  for (const auto& row : rows) {
    if (Same(row->GetField(kCurrency), currency)) {
      output.Assign(row->GetField(kDecimalPoints));
      return true;
    }
  }
  return false;
}

bool FindExchangeRateRowExact(const RigaList& rows, const CStringWBase& date,
                              const CStringWBase& reference, const CStringWBase& currency,
                              Riga& output) {
  if (currency.IsEmpty()) return false;
  for (const auto& row : rows) {
    if (Same(row->GetField(kDate), date) && Same(row->GetField(kCurrencyReference), reference) &&
        Same(row->GetField(kCurrency), currency)) {
      output = *row;
      return true;
    }
  }
  return false;
}

bool FindExchangeRateRowInverse(const RigaList& rows, const CStringWBase& date,
                                const CStringWBase& reference, const CStringWBase& currency,
                                Riga& output) {
  if (reference.IsEmpty() || currency.IsEmpty()) return false;
  for (const auto& row : rows) {
    if (Same(row->GetField(kDate), date) && Same(row->GetField(kCurrency), reference) &&
        Same(row->GetField(kCurrencyReference), currency)) {
      output = *row;
      OrientExchangeRateRow(reference, output);
      CStringW decimals;
      if (GetCurrencyDecimals(rows, currency, decimals)) output.SetField(kDecimalPoints, decimals);
      return true;
    }
  }
  return false;
}

bool FindExchangeRateRow(const RigaList& rows, const CStringWBase& date,
                         const CStringWBase& reference, const CStringWBase& currency,
                         Riga& output) {
  if (Same(CStringW(reference), currency)) {
    output = Riga();
    output.SetField(kRate, u"1");
    output.SetField(kCurrencyReference, reference);
    output.SetField(kCurrency, reference);
    CStringW decimals;
    if (GetCurrencyDecimals(rows, currency, decimals)) output.SetField(kDecimalPoints, decimals);
    return true;
  }
  return FindExchangeRateRowExact(rows, date, reference, currency, output) ||
         FindExchangeRateRowInverse(rows, date, reference, currency, output);
}

bool FindCrossRateRows(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output1,
                       Riga& output2) {
  if (reference.IsEmpty() || currency.IsEmpty()) return false;
  for (const auto& row : rows) {
    if (!Same(row->GetField(kDate), date)) continue;
    bool found = false;
    if (Same(row->GetField(kCurrencyReference), reference)) {
      found = FindExchangeRateRow(rows, date, currency, row->GetField(kCurrency), output2);
    }
    if (!found && Same(row->GetField(kCurrency), reference)) {
      found = FindExchangeRateRow(rows, date, currency, row->GetField(kCurrencyReference), output2);
    }
    if (found) {
      output1 = *row;
      OrientExchangeRateRow(reference, output1);
      return true;
    }
  }
  return false;
}

bool NormaliseExchangeRateRow(int rounding, const CStringWBase& currency, Riga& row) {
  const bool isReference = Same(row.GetField(kCurrencyReference), currency);
  if (!isReference && !Same(row.GetField(kCurrency), currency)) return false;
  if (!isReference) TurnRound(row);
  Decimal rate = Value(row.GetField(kRate));
  Decimal opening = Value(row.GetField(kRateOpening));
  const CStringW multiplierText = row.GetField(kMultiplier);
  if (multiplierText.HasText()) {
    const Decimal m = Value(multiplierText);
    if (m.Sign() < 0) {
      rate = rate / Abs(m);
      opening = opening / Abs(m);
    } else if (m.Sign() > 0) {
      rate = rate * m;
      opening = opening * m;
    }
  }
  row.RemoveField(kMultiplier);
  row.SetField(kRate, Formatted(rate, kRateDecimals, rounding));
  row.SetField(kRateOpening, Formatted(opening, kRateDecimals, rounding));
  return true;
}

bool BuildCrossRateRow(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output,
                       int /*decimals*/, int rounding) {
  if (reference.IsEmpty() || currency.IsEmpty()) return false;
  Riga leg1;
  Riga leg2;
  if (!FindCrossRateRows(rows, date, reference, currency, leg1, leg2)) return false;

  Riga d = leg1;
  OrientExchangeRateRow(reference, d);
  const CStringW intermediate = d.GetField(kCurrency);
  d.SetField(acc::cross::kIntermediateCurrency, intermediate);
  Riga normal1 = leg1;
  NormaliseExchangeRateRow(rounding, intermediate, normal1);
  d.SetField(acc::cross::kRateLeg1, normal1.GetField(kRate));
  d.SetField(acc::cross::kRateOpeningLeg1, normal1.GetField(kRateOpening));
  Riga normal2 = leg2;
  NormaliseExchangeRateRow(rounding, intermediate, normal2);
  d.SetField(acc::cross::kRateLeg2, normal2.GetField(kRate));
  d.SetField(acc::cross::kRateOpeningLeg2, normal2.GetField(kRateOpening));

  d.SetField(kCurrency, currency);
  d.RemoveField(kRateMin);
  d.RemoveField(kRateMax);
  if (d.GetField(kIsFixed).IsEmpty() || leg2.GetField(kIsFixed).IsEmpty()) d.RemoveField(kIsFixed);
  // Empty multipliers count as 0 here: the product is then empty, which
  // again counts as 1.
  d.SetField(kMultiplier, Formatted(Value(d.GetField(kMultiplier)) *
                                        Value(leg2.GetField(kMultiplier)),
                                    kRateDecimals, rounding));
  for (const int field : {kRate, kRateOpening}) {
    const Decimal own = Value(d.GetField(field));
    const Decimal value = own.IsZero() ? Decimal() : Value(leg2.GetField(field)) / own;
    d.SetField(field, Formatted(value, kRateDecimals, rounding));
  }
  CStringW decimals;
  if (GetCurrencyDecimals(rows, currency, decimals)) d.SetField(kDecimalPoints, decimals);
  output = d;
  return true;
}

bool ExchangeRateViaEuro(const DecimalFormat& format, Riga& row, const CStringWBase& amount,
                         CStringWBase& output) {
  if (!Same(row.GetField(acc::cross::kIntermediateCurrency), Euro())) return false;
  Riga working;
  working.SetField(kMultiplier, row.GetField(kMultiplier));
  working.SetField(kRate, row.GetField(acc::cross::kRateLeg2));
  DecimalFormat euroFormat;
  euroFormat.Set(3, format.rounding == RoundCommercialV4 ? RoundCommercialV4 : RoundCommercial);
  CStringW euroAmount;
  if (!ExchangeRateToReference(euroFormat, working, amount, euroAmount)) return false;
  working.SetField(kRate, row.GetField(acc::cross::kRateLeg1));
  CStringW result;
  if (!ExchangeRateFromReference(format, working, result, euroAmount)) return false;
  output.Assign(result);
  CStringW effective;
  ExchangeRateFromAmounts(format.rounding, row.GetField(kMultiplier), effective, amount, result);
  row.SetField(kRate, effective);
  return true;
}

bool GetExchangeRateRow(const DatiBaseConta& data, const BDTabDati* table,
                        const CStringWBase& date, const CStringWBase& currency, Riga& output) {
  if (data.CambioFissoDivisa2) {
    CStringW upper(currency);
    upper.MakeUpper();
    if (!Same(upper, data.Divisa2)) return false;
    output = Riga();
    output.SetField(kIsFixed, u"1");
    output.SetField(kCurrencyReference, data.DivisaBase);
    output.SetField(kCurrency, data.Divisa2);
    output.SetField(kMultiplier, data.Divisa2_Molt);
    output.SetField(kRate, data.Divisa2_Cambio);
    output.SetField(kRateOpening, data.Divisa2_Cambio);
    CStringW decimals;
    decimals.SetInt(data.FormatoImportiDivisa2.decimals);
    output.SetField(kDecimalPoints, decimals);
    return true;
  }
  if (!table) return false;
  const RigaList& rows = table->GetRows();
  return FindExchangeRateRow(rows, date, CStringW(), currency, output) ||
         FindExchangeRateRow(rows, date, data.DivisaBase, currency, output) ||
         BuildCrossRateRow(rows, date, data.DivisaBase, currency, output,
                           data.FormatoImportiDivisa.decimals, data.FormatoImportiDivisa.rounding);
}

bool GetCurrentExchangeRateRow(const DatiBaseConta& data, const BDTabDati* table,
                               const CStringWBase& currency, Riga& output) {
  return GetExchangeRateRow(data, table, CStringW(), currency, output);
}

void CollectRateDates(RateDateSet& dates, const RigaList& rows, const CStringWBase& currency) {
  dates.clear();
  for (const auto& row : rows) {
    const CStringW date = row->GetField(kDate);
    if (date.IsEmpty()) continue;
    if (Same(row->GetField(kCurrency), currency) ||
        Same(row->GetField(kCurrencyReference), currency)) {
      dates.insert(date);
    }
  }
}

bool GetExchangeRateRowAtDate(const DatiBaseConta& data, const BDTabDati* table,
                              const CStringWBase& date, const CStringWBase& currency,
                              Riga& output) {
  if (!table || table->GetRows().IsEmpty()) return false;
  RateDateSet dates;
  CollectRateDates(dates, table->GetRows(), currency);
  for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
    if (it->LessOrEqual(date)) return GetExchangeRateRow(data, table, *it, currency, output);
  }
  return false;
}
