#include "doubleentry/TipoMovDoppia.h"

void TipoMovDoppia::Reset(int32_t index) {
  // Assigned from one empty record: the texts keep their buffers for the
  // next row. Read only, so records of several threads may share it.
  static const TipoMovDoppia kEmpty;
  *this = kEmpty;
  rowIndex = index;
}

namespace {

bool TakePosting(const TipoMovDoppia::Account& account, bool ignored, bool negate,
                 CStringWBase& amount, CStringWBase& amountCurrency) {
  amount.Empty();
  amountCurrency.Empty();
  if (!account.posts || ignored) return false;
  amount.Assign(account.amount);
  amountCurrency.Assign(account.amountCurrency);
  if (negate) {
    amount.ToggleSign();
    amountCurrency.ToggleSign();
  }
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
