#include "accounting/TipoMovCassa.h"

void TipoMovCassa::Reset(int32_t index) {
  // Assigned from one empty record, as the common reset does: the texts keep
  // their buffers. Read only, so records of several threads may share it.
  static const TipoMovCassa kEmpty;
  *this = kEmpty;
  rowIndex = index;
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
