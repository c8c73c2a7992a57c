#pragma once
// DatiIvaMovimento: the VAT split of one transaction row. The row names a
// VAT code (VatCode, 1111) and carries one amount; the code's parameters
// (VatCodes, 110) turn the pair into the rate, the taxable amount, the VAT,
// the gross amount, the credit-card commission, the deductible (posted) and
// non-deductible VAT, the VAT account and whether the VAT is due.
//
// One object serves one row: construct it for the file, Compute (or Apply)
// once, read the members, destroy it. LoadVatCode overwrites the parameters
// but not the flags, so an object is not reused for a second row.
//
// Every amount and percentage is a decimal text ("." as decimal point, no
// thousands separator; empty = absent) computed with Decimal (34 digits).
// Amounts are rounded with the file's amount decimals and rounding type; the
// VAT, the net amount from the VAT and the deductible VAT first to a
// multiple of the code's rounding unit (RoundMin) when it has one. Results
// of zero are empty texts. No operation reports to the user: problems stay
// in the flags and in the marks written into the row (field 1125).
//
// Amount types: 0 the amount includes VAT, 1 it excludes VAT, 2 it is the
// VAT. The sign of the VAT is reversed when exactly one of "the code is
// due" and "the code was typed with a leading minus" holds; a minus before
// the code also makes the taxable amount negative.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class ContBase;
class Riga;

class DatiIvaMovimento {
 public:
  // With the kind's amount format; a null kind computes nothing.
  explicit DatiIvaMovimento(ContBase* kind);

  // Code row -1, the six flags cleared, amount type 0; with clearTexts
  // every text emptied too.
  void Reset(bool clearTexts);
  // Loads the parameters of the row's VAT code. False for an empty code or
  // one that VatCodes lacks (codeNotFound set).
  bool LoadVatCode(const Riga& row);
  // The split of the amount (its minus signs ignored) by the row's code.
  // False when there is no code, no VatCodes table, the VAT is greater
  // than the amount (amountError set, VAT and taxable emptied), or a result
  // cannot be written with the file's decimals within 34 digits
  // (resultTooLarge set, VAT and taxable emptied).
  bool Compute(const Riga& row, const CStringWBase& amount);
  // Computes and writes the sixteen result fields into the row, or clears
  // them (with the amount-error mark) when nothing was computed. rowChanged
  // tells whether the row changed; the answer is Compute's.
  bool Apply(Riga& row, const CStringWBase& amount);
  // Writes the sixteen result fields when any differs from the row's; true
  // when it wrote.
  bool WriteFields(Riga& row) const;
  // Removes the result fields (value and entered text) and sets field 1125
  // to the amount-error mark; false when there was nothing to change.
  bool ClearFields(Riga& row) const;

  ContBase* kind = nullptr;
  DecimalFormat format;
  CStringW cardPercentage;           // VatPercentCC (1113) of the row
  CStringW cardCommission;           // 1142
  CStringW nonDeductiblePercentage;  // VatPercentNonDeductible (1116) of the row
  CStringW nonDeductibleVat;         // 1126
  CStringW postedVat;                // 1117: the deductible VAT
  CStringW taxable;                  // 1100: the net amount
  CStringW gross;                    // amount with VAT and commission
  CStringW vatAmount;                // 1115
  CStringW rate;                     // 1112: the code's VatRate as stored
  CStringW rateUsed;                 // the rate on the net amount used to split
  CStringW effectiveRate;            // 1119
  CStringW rateOnGross;              // 1144: the code's VatRateOnGross
  CStringW vatCode;                  // VatCode of the row, without "[", "]" and minus
  CStringW vatAccount;               // 1114: the code's VatAccount, or the base data's
  CStringW amountType;               // 1131
  CStringW isDue;                    // 1130
  CStringW signReversedMark;         // 1124: "1" when the sign is reversed
  CStringW roundingUnit;             // 1141: the code's RoundMin, or the base data's
  CStringW transactionAmount;        // the amount computed with, without minus
  CStringW amountWithVat;            // 1121
  CStringW amountLessPostedVat;      // 1122
  CStringW amountErrorMark;          // 1125: "1" when the VAT exceeds the amount,
                                     // "2" when a result is too large to write
  int32_t codeRow = -1;
  // Set by the caller: the parameters of the code are this row's, not those
  // of the table's row of the code (a row the table does not hold yet).
  const Riga* codeInstead = nullptr;
  bool codeNotFound = false;
  bool amountError = false;
  bool resultTooLarge = false;
  bool rowChanged = false;
  bool codeWithMinus = false;
  bool due = false;
  bool signReversed = false;
  // Set by the caller: a negative amount is a credit note, whose taxable
  // amount, VAT, posted and non-deductible VAT and the two amounts with and
  // without the posted VAT take its minus sign (a double-entry row). Left
  // off, the split is that of the amount without its sign (a cash book,
  // where the sign says income or expenses).
  bool keepAmountSign = false;
  // Set by a cash book or income/expense file, where the sign says income or
  // expenses: an expense with a due code (the refund of a sale) is a credit
  // note, whose taxable amount, VAT, posted and non-deductible VAT turn
  // sign. The cash then moves by the amount written, the category by the
  // amount less the VAT. (An income with a recoverable code keeps the
  // code's direction, as the double entry it converts from books it.)
  bool refundTurnsVat = false;
  int32_t amountTypeValue = 0;
};

// --- The formulas of the split (also used by the VAT actions of the F6 key) ---
// The gross amount that leaves the amount after a card commission of the
// percentage, and the commission; the amount itself and no commission when
// the percentage is empty or not above 0.
void ComputeCardCommission(const DecimalFormat& format, const CStringWBase& amount,
                           const CStringWBase& percentage, CStringWBase& grossOut,
                           CStringWBase& commissionOut);
// Each split answers false when a result is too large to be written with the
// format's decimals (the text is then empty).
// VAT and net of a gross amount at the rate.
bool SplitGrossAmount(const DecimalFormat& format, const CStringWBase& grossAmount,
                      const CStringWBase& rate, const CStringWBase& roundingUnit,
                      CStringWBase& vatOut, CStringWBase& netOut);
// VAT and gross of a net amount at the rate (a negative rate counts as positive).
bool SplitNetAmount(const DecimalFormat& format, const CStringWBase& net,
                    const CStringWBase& rate, const CStringWBase& roundingUnit,
                    CStringWBase& vatOut, CStringWBase& grossOut);
// Net and gross of a VAT amount at the rate (a negative rate counts as positive).
bool SplitVatAmount(const DecimalFormat& format, const CStringWBase& vat,
                    const CStringWBase& rate, const CStringWBase& roundingUnit,
                    CStringWBase& netOut, CStringWBase& grossOut);
// The deductible part of the VAT after the non-deductible percentage.
CStringW ComputeDeductibleVat(const DecimalFormat& format, const CStringWBase& vat,
                              const CStringWBase& nonDeductiblePercentage,
                              const CStringWBase& roundingUnit);
// The rate on the net amount of a rate on the gross amount: r / (100 - r) x
// 100, unrounded, for 0 < r < 100 (empty for other rates); the rate itself
// when the mark or the rate is empty.
CStringW RateOnGrossToRate(const CStringWBase& mark, const CStringWBase& rate);
