/*
 * Clears a transaction record for the next row and hands out what the row posts on its debit and
 * credit accounts. Both getters share one helper and differ only in the side and the sign: 100.00
 * on each side comes out as 100.00 for the debit and -100.00 for the credit, so the two add up to
 * zero.
 */
#include "doubleentry/TipoMovDoppia.h"

void TipoMovDoppia::Reset(int32_t index) {
  // Member by member, as the common part: a reader resets its record for
  // every row and most of the texts are empty already. The texts keep their
  // buffers for the next row.
  static_assert(sizeof(TipoMovDoppia) == 752, "a member added to TipoMovDoppia is reset here");
  TipoMovBase::Reset(index);
  EmptyTexts(amountCurrency, amount, amountBackInCurrency, amountFromCurrency, imbalance, exchangeCurrency,
             exchangeRate, multiplier, tableRate, tableMultiplier, rateMin, rateMax, rateFixed);
  rateBelowMinimum = false;
  rateAboveMaximum = false;
  rateNotCalculated = false;
  currencyNotFound = false;
  basicAmountMissing = false;
  foreignAmountMissing = false;
  twoBasicAmounts = false;
  rateWithBasicAmounts = false;
  notTheFixedRate = false;
  multiplierDiffers = false;
  // Both sides have the same type, so a field added to Account needs clearing once, in this loop.
  for (Account* side : {&debit, &credit}) {
    EmptyTexts(side->code, side->entered, side->currency, side->amount, side->amountCurrency);
    // Row 0 is a real position, so -1 stands for no account row.
    side->row = -1;
    side->bClass = 0;
    side->posts = false;
    side->plain = false;
    side->units = 0;
    side->notFound = false;
    side->currencyDiffers = false;
    side->vatNotInBasic = false;
    side->vatWithoutAccount = false;
    side->noBClass = false;
    side->error = false;
  }
  vatNetAmountInCurrency = false;
  debitSegmentMissing = false;
  missingDebitSegments.clear();
  creditSegmentMissing = false;
  missingCreditSegments.clear();
}

namespace {

bool TakePosting(const TipoMovDoppia::Account& account, bool ignored, bool negate,
                 CStringWBase& amount, CStringWBase& amountCurrency) {
  // Emptied before the test, so a caller reusing its strings from row to row is not left with the
  // previous row's amounts when the answer is false.
  amount.Empty();
  amountCurrency.Empty();
  if (!account.posts || ignored) return false;
  amount.Assign(account.amount);
  amountCurrency.Assign(account.amountCurrency);
  if (negate) {
    amount.ToggleSign();
    amountCurrency.ToggleSign();
  }
  // One amount is enough; an account that posts with both texts empty still answers false.
  return amount.HasText() || amountCurrency.HasText();
}

}  // namespace

bool TipoMovDoppia::GetDebitPostingAmounts(CStringWBase& amountOut,
                                           CStringWBase& amountCurrencyOut) const {
  return TakePosting(debit, ignored, false, amountOut, amountCurrencyOut);
}

bool TipoMovDoppia::GetCreditPostingAmounts(CStringWBase& amountOut,
                                            CStringWBase& amountCurrencyOut) const {
  return TakePosting(credit, ignored, true, amountOut, amountCurrencyOut);
}
