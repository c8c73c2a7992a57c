#include "accounting/TipoMovCassa.h"

void TipoMovCassa::Reset(int32_t index) {
  *this = TipoMovCassa();
  TipoMovBase::Reset(index);
}

namespace {

bool SignedAmount(bool found, bool ignored, const CStringW& amount, bool negative,
                  CStringWBase& output) {
  output.Empty();
  if (!found || ignored || amount.IsEmpty()) return false;
  output.Assign(amount);
  if (negative) output.MakeNegative();
  return true;
}

}  // namespace

bool TipoMovCassa::GetAccountAmount(CStringWBase& output) const {
  return SignedAmount(accountFound, ignored, accountAmount, accountAmountNegative, output);
}

bool TipoMovCassa::GetCategoryAmount(CStringWBase& output) const {
  return SignedAmount(categoryFound, ignored, categoryAmount, categoryAmountNegative, output);
}
