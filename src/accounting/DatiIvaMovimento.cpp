#include "accounting/DatiIvaMovimento.h"

#include <iterator>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"

namespace {

using namespace acc::trans;

// The result fields WriteFields compares and writes, in its order.
constexpr int kResultFields[] = {kVatRate,         kVatRateEffective, kVatTaxable,
                                 kVatAmount,       kVatCommissionCC,  kVatSignReversed,
                                 kVatNonDeductible, kVatPosted,       kVatAccount,
                                 kVatIsDue,        kVatAmountError,   kVatAmountType,
                                 kVatRateOnGross,  kVatRoundMin,      kVatAmountWithVat,
                                 kVatAmountLessPosted};

// The fields ClearFields removes. VatNonDeductible (1126) is among them: the
// split writes and compares it, so a cleared split must not leave it behind.
constexpr int kClearedFields[] = {kVatRate,         kVatRateEffective, kVatTaxable,
                                  kVatAmount,       kVatCommissionCC,  kVatSignReversed,
                                  kVatNonDeductible, kVatPosted,       kVatAccount,
                                  kVatIsDue,        kVatAmountType,    kVatRateOnGross,
                                  kVatRoundMin,     kVatAmountWithVat, kVatAmountLessPosted};

Decimal Value(const CStringWBase& text) { return Decimal::FromText(text); }

// Whether the value can be written with the format's decimals: within 34
// digits, a number. An amount that cannot would be written as empty text,
// which reads as zero.
bool Fits(const Decimal& value, const DecimalFormat& format) {
  return !value.IsSpecial() && !value.Rescaled(format.decimals, format.rounding).IsNaN();
}

// The setters answer whether the value fitted (see Fits).
bool SetAmount(CStringWBase& output, const Decimal& value, const DecimalFormat& format) {
  output.SetDecimal(value, format.decimals, format.rounding);
  return Fits(value, format);
}

bool SetRounded(CStringWBase& output, const Decimal& value, const DecimalFormat& format,
                const CStringWBase& unit) {
  output.SetDecimalMinUnit(value, format.decimals, format.rounding, unit);
  const Decimal step = unit.ToDecimal();
  // A whole number of rounding units must fit as well.
  const bool units = unit.IsEmpty() || !(Decimal() < step) ||
                     !DecimalQuotient(value, step).Rescaled(0, format.rounding).IsNaN();
  return units && Fits(value, format);
}

// The value with its sign turned; an empty or zero value stays as it is.
void TurnSign(CStringW& value) {
  if (value.HasText() && !Value(value).IsZero()) value.ToggleSign();
}

// The absolute value of a factor (a negative one is negated).
Decimal Positive(const Decimal& value) { return value.Sign() < 0 ? value.Negated() : value; }

const Decimal& Hundred() {
  static const Decimal hundred = Decimal::FromInt(100);
  return hundred;
}

}  // namespace

// --- Formulas ---

void ComputeCardCommission(const DecimalFormat& format, const CStringWBase& amount,
                           const CStringWBase& percentage, CStringWBase& grossOut,
                           CStringWBase& commissionOut) {
  grossOut.Assign(amount);
  commissionOut.Empty();
  if (amount.IsEmpty() || percentage.IsEmpty()) return;
  const Decimal p = Value(percentage);
  if (!(Decimal() < p)) return;
  Decimal one;
  one.SetOne();
  const Decimal factor = one - p / Hundred();
  const Decimal a = Value(amount);
  const Decimal g = Decimal() < factor ? a / factor : Decimal();
  SetAmount(grossOut, g, format);
  SetAmount(commissionOut, Value(grossOut) - a, format);
}

bool SplitGrossAmount(const DecimalFormat& format, const CStringWBase& grossAmount,
                      const CStringWBase& rate, const CStringWBase& roundingUnit,
                      CStringWBase& vatOut, CStringWBase& netOut) {
  vatOut.Empty();
  netOut.Assign(grossAmount);
  if (grossAmount.IsEmpty() || rate.IsEmpty()) return true;
  Decimal q;
  q.SetOne();
  q.Add(Value(rate) / Hundred());
  if (q.IsZero()) return true;
  q = Positive(q);
  const Decimal g = Value(grossAmount);
  const bool vatFits = SetRounded(vatOut, g - g / q, format, roundingUnit);
  return SetAmount(netOut, g - Value(vatOut), format) && vatFits;
}

bool SplitNetAmount(const DecimalFormat& format, const CStringWBase& net,
                    const CStringWBase& rate, const CStringWBase& roundingUnit,
                    CStringWBase& vatOut, CStringWBase& grossOut) {
  vatOut.Empty();
  grossOut.Assign(net);
  if (net.IsEmpty() || rate.IsEmpty()) return true;
  const Decimal q = Positive(Value(rate) / Hundred());
  if (q.IsZero()) return true;
  const Decimal n = Value(net);
  const bool vatFits = SetRounded(vatOut, n * q, format, roundingUnit);
  return SetAmount(grossOut, n + Value(vatOut), format) && vatFits;
}

namespace {

// SplitVatAmount, telling apart whether the net and the gross fit.
void SplitVatAmountParts(const DecimalFormat& format, const CStringWBase& vat,
                         const CStringWBase& rate, const CStringWBase& roundingUnit,
                         CStringWBase& netOut, CStringWBase& grossOut, bool& netFits,
                         bool& grossFits) {
  netOut.Empty();
  grossOut.Empty();
  netFits = grossFits = true;
  if (vat.IsEmpty() || rate.IsEmpty()) return;
  const Decimal q = Positive(Value(rate) / Hundred());
  if (q.IsZero()) return;
  const Decimal v = Value(vat);
  netFits = SetRounded(netOut, v / q, format, roundingUnit);
  grossFits = SetAmount(grossOut, Value(netOut) + v, format);
}

}  // namespace

bool SplitVatAmount(const DecimalFormat& format, const CStringWBase& vat,
                    const CStringWBase& rate, const CStringWBase& roundingUnit,
                    CStringWBase& netOut, CStringWBase& grossOut) {
  bool netFits = true;
  bool grossFits = true;
  SplitVatAmountParts(format, vat, rate, roundingUnit, netOut, grossOut, netFits, grossFits);
  return netFits && grossFits;
}

CStringW ComputeDeductibleVat(const DecimalFormat& format, const CStringWBase& vat,
                              const CStringWBase& nonDeductiblePercentage,
                              const CStringWBase& roundingUnit) {
  CStringW result(vat);
  if (vat.IsEmpty() || nonDeductiblePercentage.IsEmpty()) return result;
  Decimal p = Value(nonDeductiblePercentage);
  if (p.IsZero()) return result;
  p = Positive(p);
  const Decimal d = Value(vat) * (Hundred() - p) / Hundred();
  if (d.IsZero()) {
    result.Empty();
  } else {
    SetRounded(result, d, format, roundingUnit);
  }
  return result;
}

CStringW RateOnGrossToRate(const CStringWBase& mark, const CStringWBase& rate) {
  if (mark.IsEmpty() || rate.IsEmpty()) return CStringW(rate);
  const Decimal r = Value(rate);
  if (!(Decimal() < r && r < Hundred())) return CStringW();
  // r x 100 / (100 - r): the exact quotient keeps the shortest text (20 gives 25).
  return (r * Hundred() / (Hundred() - r)).ToText(true);
}

// --- The split of a row ---

DatiIvaMovimento::DatiIvaMovimento(ContBase* owner) : kind(owner) {
  if (kind) format = kind->GetFileAmountFormat();
  Reset(false);
}

void DatiIvaMovimento::Reset(bool clearTexts) {
  codeRow = -1;
  codeNotFound = amountError = resultTooLarge = rowChanged = codeWithMinus = due = signReversed = false;
  amountTypeValue = 0;
  if (!clearTexts) return;
  for (CStringW* text :
       {&cardPercentage, &cardCommission, &nonDeductiblePercentage, &nonDeductibleVat, &postedVat,
        &taxable, &gross, &vatAmount, &rate, &rateUsed, &effectiveRate, &rateOnGross, &vatCode,
        &vatAccount, &amountType, &isDue, &signReversedMark, &roundingUnit, &transactionAmount,
        &amountWithVat, &amountLessPostedVat, &amountErrorMark}) {
    text->Empty();
  }
}

bool DatiIvaMovimento::LoadVatCode(const Riga& row) {
  CStringW code = row.GetField(kVatCode);
  if (code.IsEmpty()) return false;
  codeWithMinus = StripNumberSign(code, 0);
  vatCode = code;
  BDTabDati* codes = kind ? kind->GetVatCodes() : nullptr;
  int32_t found = -1;
  if (codeInstead == nullptr && (!codes || !codes->FindRowByKey(acc::vatcode::kVatCode, vatCode, found))) {
    codeNotFound = true;
    return false;
  }
  codeRow = found;
  cardPercentage = row.GetField(kVatPercentCC);
  nonDeductiblePercentage = row.GetField(kVatPercentNonDeductible);

  const Riga& codeRowData = codeInstead != nullptr ? *codeInstead : *codes->GetRows().GetAt(found);
  const DatiBaseConta& data = kind->GetBaseData();
  rate = codeRowData.GetField(acc::vatcode::kVatRate);
  rateOnGross = codeRowData.GetField(acc::vatcode::kVatRateOnGross);
  vatAccount = codeRowData.GetField(acc::vatcode::kVatAccount);
  if (vatAccount.IsEmpty()) vatAccount = data.ContoIva;
  isDue = codeRowData.GetField(acc::vatcode::kIsDue);
  roundingUnit = codeRowData.GetField(acc::vatcode::kRoundMin);
  if (roundingUnit.IsEmpty()) roundingUnit = data.RoundingIva;
  amountType = codeRowData.GetField(acc::vatcode::kAmountType);
  due = isDue.HasText();
  amountTypeValue = amountType.ToInt();
  rateUsed = rateOnGross.HasText() ? RateOnGrossToRate(rateOnGross, rate) : rate;
  return true;
}

bool DatiIvaMovimento::Compute(const Riga& row, const CStringWBase& amount) {
  if (!kind || !kind->GetVatCodes() || !LoadVatCode(row)) return false;

  transactionAmount = amount;
  const bool negativeAmount = transactionAmount.GetAt(0) == u'-';
  while (transactionAmount.GetAt(0) == u'-') transactionAmount.DeleteFirst();
  const CStringW& a = transactionAmount;

  bool fits = true;
  switch (amountTypeValue) {
    case 0:
      ComputeCardCommission(format, a, cardPercentage, gross, cardCommission);
      fits = SplitGrossAmount(format, gross, rateUsed, roundingUnit, vatAmount, taxable);
      break;
    case 1:
      taxable = a;
      fits = SplitNetAmount(format, taxable, rateUsed, roundingUnit, vatAmount, gross);
      break;
    case 2: {
      vatAmount = a;
      // The gross (net plus VAT) is not written for this type: only the
      // net must fit, however many digits the gross would take.
      bool grossFits = true;
      SplitVatAmountParts(format, vatAmount, rateUsed, roundingUnit, taxable, gross, fits,
                          grossFits);
      break;
    }
    default:
      break;
  }

  // A taxable or gross amount beyond 34 digits would be written as empty
  // text, which reads as no amount at all: the row gets an error instead.
  if (!fits) {
    vatAmount.Empty();
    taxable.Empty();
    resultTooLarge = true;
    return false;
  }

  if (Value(a) < Value(vatAmount)) {
    vatAmount.Empty();
    taxable.Empty();
    amountError = true;
    return false;
  }

  postedVat = ComputeDeductibleVat(format, vatAmount, nonDeductiblePercentage, roundingUnit);
  SetAmount(nonDeductibleVat, Value(vatAmount) - Value(postedVat), format);

  switch (amountTypeValue) {
    case 0: amountWithVat = a; break;
    case 1: SetAmount(amountWithVat, Value(a) + Value(vatAmount), format); break;
    case 2: amountWithVat = vatAmount; break;
    default: amountWithVat.Empty(); break;
  }
  SetAmount(amountLessPostedVat, Value(amountWithVat) - Value(postedVat), format);

  signReversed = due != codeWithMinus;
  if (signReversed) {
    signReversedMark = u"1";
    rate.MakeNegative();
    vatAmount.MakeNegative();
    postedVat.MakeNegative();
    nonDeductibleVat.MakeNegative();
  } else {
    signReversedMark.Empty();
  }

  effectiveRate = rate;
  if (vatAmount.HasText() && taxable.HasText()) {
    effectiveRate.SetDecimal(Value(vatAmount) / Value(taxable) * Hundred(), 2, format.rounding);
  }
  if (codeWithMinus) taxable.MakeNegative();
  // A refund in a cash book (expenses with a due code) is a credit note: its
  // VAT goes the other way round to the code's, so that the cash moves by
  // the amount written.
  if (refundTurnsVat && negativeAmount && signReversed) {
    for (CStringW* text : {&taxable, &vatAmount, &postedVat, &nonDeductibleVat}) TurnSign(*text);
  }
  if (keepAmountSign && negativeAmount) {
    for (CStringW* text : {&taxable, &vatAmount, &postedVat, &nonDeductibleVat, &amountWithVat,
                           &amountLessPostedVat}) {
      TurnSign(*text);
    }
  }
  return true;
}

bool DatiIvaMovimento::Apply(Riga& row, const CStringWBase& amount) {
  if (Compute(row, amount)) {
    rowChanged = WriteFields(row);
    return true;
  }
  if (amountError) amountErrorMark = u"1";
  if (resultTooLarge) amountErrorMark = u"2";
  rowChanged = ClearFields(row);
  return false;
}

bool DatiIvaMovimento::WriteFields(Riga& row) const {
  const CStringW* values[] = {&rate,         &effectiveRate,   &taxable,        &vatAmount,
                              &cardCommission, &signReversedMark, &nonDeductibleVat, &postedVat,
                              &vatAccount,   &isDue,           &amountErrorMark, &amountType,
                              &rateOnGross,  &roundingUnit,    &amountWithVat,  &amountLessPostedVat};
  static_assert(std::size(kResultFields) == 16);
  bool same = true;
  for (size_t i = 0; i < std::size(kResultFields) && same; ++i) {
    same = row.GetField(kResultFields[i]) == *values[i];
  }
  if (same) return false;
  for (size_t i = 0; i < std::size(kResultFields); ++i) row.SetField(kResultFields[i], *values[i]);
  return true;
}

bool DatiIvaMovimento::ClearFields(Riga& row) const {
  bool empty = row.GetField(kVatAmountError) == amountErrorMark;
  for (int field : kClearedFields) {
    if (!empty) break;
    empty = row.GetField(field).IsEmpty();
  }
  if (empty) return false;
  for (int field : kClearedFields) row.RemoveField(field);
  row.SetField(kVatAmountError, amountErrorMark);
  return true;
}
