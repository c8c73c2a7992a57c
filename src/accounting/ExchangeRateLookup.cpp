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

// The multiplier with its sign changed; an empty or zero one (1) becomes
// "-1".
CStringW NegatedMultiplier(const CStringW& multiplier) {
  if (multiplier.IsEmpty() || Value(multiplier).IsZero()) return CStringW(u"-1");
  CStringW text(multiplier);
  if (text.GetAt(0) == u'-') {
    text.DeleteFirst();
  } else {
    text.InsertChar(u'-', 0);
  }
  return text;
}

// A rate with the rates' 12 decimals, or with as many more as it needs to
// be exact (up to 30): a small rate divided by a multiplier's square (a
// power of ten) keeps its digits. A rate without an end (a multiplier of
// 3) takes 12.
CStringW RateText(const Decimal& rate) {
  for (int decimals = kRateDecimals; decimals <= 30; ++decimals) {
    CStringW text = Formatted(rate, decimals, RoundCommercial);
    if (Value(text) == rate) return text;
  }
  return Formatted(rate, kRateDecimals, RoundCommercial);
}

void SwapCurrencies(Riga& row) {
  const CStringW reference = row.GetField(kCurrencyReference);
  row.SetField(kCurrencyReference, row.GetField(kCurrency));
  row.SetField(kCurrency, reference);
}

// Turns the row round: R and C swap and the multiplier changes sign. The
// rates are scaled so that the turned row converts by the inverse of the
// row's factor: with M > 0 the factor from R to C is Rate * M, and the
// turned row (multiplier -M) converts by M / Rate', so Rate' = Rate * M^2;
// with M < 0 likewise Rate' = Rate / M^2. With M = +-1 the rates stay as
// written; otherwise they are written by RateText.
void TurnRound(Riga& row) {
  const CStringW multiplier = row.GetField(kMultiplier);
  const Decimal m = Multiplier(row);
  if (!(Abs(m) == One())) {
    const Decimal square = m * m;
    for (const int field : {kRate, kRateOpening, kRateMin, kRateMax}) {
      const CStringW text = row.GetField(field);
      if (text.IsEmpty()) continue;
      const Decimal rate = Value(text);
      row.SetField(field, RateText(m.Sign() > 0 ? rate * square : rate / square));
    }
  }
  row.SetField(kMultiplier, NegatedMultiplier(multiplier));
  SwapCurrencies(row);
}

}  // namespace

unsigned RefuseExchangeRateValue(int column, const CStringWBase& value) {
  if (column != acc::rate::kRate && column != acc::rate::kRateOpening && column != acc::rate::kRateMin &&
      column != acc::rate::kRateMax) {
    return 0;
  }
  if (value.IsEmpty()) return 0;
  const Decimal rate = value.ToDecimal();
  if (rate.IsSpecial()) return 0;
  return rate.Sign() > 0 ? 0 : StringIds::kMsgRateNotPositive;
}

unsigned RefuseExchangeRateRow(const Riga& row, int* refusedColumn) {
  for (int column : {acc::rate::kRate, acc::rate::kRateOpening, acc::rate::kRateMin, acc::rate::kRateMax}) {
    const std::u16string_view text = row.values.GetFieldView(column);
    CStringW value;
    value.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
    if (const unsigned refusal = RefuseExchangeRateValue(column, value)) {
      if (refusedColumn != nullptr) *refusedColumn = column;
      return refusal;
    }
  }
  return 0;
}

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
  // The rate with which ExchangeRateToReference takes A back to B.
  const Decimal value = m.Sign() > 0 ? a / b / m : b * Abs(m) / a;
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

namespace {

// The factor that takes an amount from the row's R to its C as the
// conversions read the row (the value of the field is the rate): with
// M > 0 an amount x in R is x * Rate * M in C, with M < 0 x / Rate * |M|.
// False when the rate is empty or zero.
bool FactorFromReference(const Riga& row, int field, Decimal& factor) {
  const CStringW text = row.GetField(field);
  const Decimal rate = Value(text);
  if (text.IsEmpty() || rate.IsZero()) return false;
  const Decimal m = Multiplier(row);
  factor = m.Sign() > 0 ? rate * m : Abs(m) / rate;
  return true;
}

// The factor that takes an amount from one currency of the row to the
// other: the row read as written, the other way round by the inverse of
// its factor.
bool FactorBetween(const Riga& row, const CStringWBase& from, int field, Decimal& factor) {
  if (!FactorFromReference(row, field, factor)) return false;
  if (!Same(row.GetField(kCurrencyReference), from)) factor = One() / factor;
  return true;
}

// The two rows a cross rate from R to C is built from, as they stand in
// the table: the first row of the date that names R and whose other
// currency X is related to C, and the row relating C and X (the exact one
// first, then the one the other way round, as FindExchangeRateRow looks;
// none when C is X).
struct CrossLegs {
  const Riga* first = nullptr;
  const Riga* second = nullptr;
  CStringW intermediate;
};

const Riga* FindRowRelating(const RigaList& rows, const CStringWBase& date, const CStringWBase& reference,
                            const CStringWBase& currency) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& row : rows) {
      const CStringWBase& r = pass == 0 ? reference : currency;
      const CStringWBase& c = pass == 0 ? currency : reference;
      if (Same(row->GetField(kDate), date) && Same(row->GetField(kCurrencyReference), r) &&
          Same(row->GetField(kCurrency), c)) {
        return row.get();
      }
    }
  }
  return nullptr;
}

bool FindCrossLegs(const RigaList& rows, const CStringWBase& date, const CStringWBase& reference,
                   const CStringWBase& currency, CrossLegs& legs) {
  if (reference.IsEmpty() || currency.IsEmpty()) return false;
  for (const auto& row : rows) {
    if (!Same(row->GetField(kDate), date)) continue;
    for (const bool referenceFirst : {true, false}) {
      if (!Same(row->GetField(referenceFirst ? kCurrencyReference : kCurrency), reference)) continue;
      const CStringW other = row->GetField(referenceFirst ? kCurrency : kCurrencyReference);
      Riga found;
      if (!FindExchangeRateRow(rows, date, currency, other, found)) continue;
      legs.first = row.get();
      legs.second = Same(other, currency) ? nullptr : FindRowRelating(rows, date, currency, other);
      legs.intermediate = other;
      return true;
    }
  }
  return false;
}

// The factor of a leg from a currency to the intermediate one; a missing
// second leg (C is the intermediate currency) is 1.
bool LegFactor(const Riga* leg, const CStringWBase& from, int field, Decimal& factor) {
  if (leg == nullptr) {
    factor = One();
    return true;
  }
  return FactorBetween(*leg, from, field, factor);
}

}  // namespace

bool FindCrossRateRows(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output1,
                       Riga& output2) {
  CrossLegs legs;
  if (!FindCrossLegs(rows, date, reference, currency, legs)) return false;
  FindExchangeRateRow(rows, date, currency, legs.intermediate, output2);
  output1 = *legs.first;
  OrientExchangeRateRow(reference, output1);
  return true;
}

bool NormaliseExchangeRateRow(int rounding, const CStringWBase& currency, Riga& row) {
  if (!Same(row.GetField(kCurrencyReference), currency) && !Same(row.GetField(kCurrency), currency)) {
    return false;
  }
  // The factor from X to the other currency, read from the row as it
  // stands, so that the row without its multiplier converts as before.
  Decimal rate;
  Decimal opening;
  if (!FactorBetween(row, currency, kRate, rate)) rate = Decimal();
  if (!FactorBetween(row, currency, kRateOpening, opening)) opening = Decimal();
  // The rates are written below and the multiplier goes: only R and C swap.
  if (!Same(row.GetField(kCurrencyReference), currency)) SwapCurrencies(row);
  row.RemoveField(kMultiplier);
  row.SetField(kRate, Formatted(rate, kRateDecimals, rounding));
  row.SetField(kRateOpening, Formatted(opening, kRateDecimals, rounding));
  return true;
}

bool BuildCrossRateRow(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output,
                       int /*decimals*/, int rounding) {
  CrossLegs legs;
  if (!FindCrossLegs(rows, date, reference, currency, legs)) return false;
  Riga leg2;
  FindExchangeRateRow(rows, date, currency, legs.intermediate, leg2);

  Riga d = *legs.first;
  OrientExchangeRateRow(reference, d);
  const CStringW& intermediate = legs.intermediate;
  d.SetField(acc::cross::kIntermediateCurrency, intermediate);
  d.SetField(kCurrency, currency);
  d.RemoveField(kRateMin);
  d.RemoveField(kRateMax);
  if (d.GetField(kIsFixed).IsEmpty() || leg2.GetField(kIsFixed).IsEmpty()) d.RemoveField(kIsFixed);

  // The multiplier keeps the direction and size of the two legs' own
  // (an empty one counting as 1); it stays empty when both are.
  const CStringW multiplier1 = d.GetField(kMultiplier);
  const CStringW multiplier2 = leg2.GetField(kMultiplier);
  const Decimal m = Multiplier(d) * Multiplier(leg2);
  if (multiplier1.IsEmpty() && multiplier2.IsEmpty()) {
    d.RemoveField(kMultiplier);
  } else {
    d.SetField(kMultiplier, Formatted(m, kRateDecimals, rounding));
  }

  // Each leg takes its currency to X in its own direction: x in R is
  // x * f1 in X, x in C is x * f2 in X, so x in R is x * f1 / f2 in C.
  // The rate written is that factor under the multiplier; the legs are
  // kept as what one unit of X is in R and in C.
  struct Field {
    int rate;
    int leg1;
    int leg2;
  };
  for (const Field field : {Field{kRate, acc::cross::kRateLeg1, acc::cross::kRateLeg2},
                            Field{kRateOpening, acc::cross::kRateOpeningLeg1, acc::cross::kRateOpeningLeg2}}) {
    Decimal f1;
    Decimal f2;
    const bool known1 = LegFactor(legs.first, reference, field.rate, f1);
    const bool known2 = LegFactor(legs.second, currency, field.rate, f2);
    d.SetField(field.leg1, known1 ? Formatted(One() / f1, kRateDecimals, rounding) : CStringW());
    d.SetField(field.leg2, known2 ? Formatted(One() / f2, kRateDecimals, rounding) : CStringW());
    Decimal rate;
    if (known1 && known2) {
      const Decimal factor = f1 / f2;
      rate = m.Sign() > 0 ? factor / m : Abs(m) / factor;
    }
    d.SetField(field.rate, Formatted(rate, kRateDecimals, rounding));
  }
  CStringW decimals;
  if (GetCurrencyDecimals(rows, currency, decimals)) d.SetField(kDecimalPoints, decimals);
  output = d;
  return true;
}

bool ExchangeRateViaEuro(const DecimalFormat& format, Riga& row, const CStringWBase& amount,
                         CStringWBase& output) {
  if (!Same(row.GetField(acc::cross::kIntermediateCurrency), Euro())) return false;
  // The legs are what one euro is in C and in R, without a multiplier.
  Riga working;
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
  const DecimalFormat& format = data.FormatoImportiDivisa;
  if (FindExchangeRateRow(rows, date, CStringW(), currency, output) ||
      FindExchangeRateRow(rows, date, data.DivisaBase, currency, output) ||
      BuildCrossRateRow(rows, date, data.DivisaBase, currency, output, format.decimals, format.rounding)) {
    return true;
  }
  // A row without a reference is against the basic currency: as a leg of a
  // cross rate too. Only a currency found nowhere else gets here.
  if (data.DivisaBase.IsEmpty()) return false;
  RigaList named;
  bool any = false;
  for (const auto& row : rows) {
    named.AppendRow(*row, false);
    if (row->GetField(kCurrencyReference).IsEmpty() && !Same(row->GetField(kCurrency), data.DivisaBase)) {
      named.GetAt(named.GetCount() - 1)->SetField(kCurrencyReference, data.DivisaBase);
      any = true;
    }
  }
  return any && BuildCrossRateRow(named, date, data.DivisaBase, currency, output, format.decimals, format.rounding);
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
