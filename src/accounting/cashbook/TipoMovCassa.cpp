#include "accounting/cashbook/TipoMovCassa.h"

#include <cstring>

void TipoMovCassa::Reset(int32_t index) {
  // Member by member, as the common reset does: the texts keep their buffers.
  static_assert(sizeof(TipoMovCassa) == 544, "a member added to TipoMovCassa is reset here");
  TipoMovBase::Reset(index);
  EmptyTexts(income, expenses, amount, accountAmount, amountCurrency2, computedCurrency2, balance, accountCode,
             accountText, categoryCode, categoryText, categoryAmount);
  balanceError = false;
  currency2Error = false;
  accountRow = -1;
  accountAmountNegative = false;
  accountFound = false;
  accountNotFound = false;
  accountSegmentsMissing = false;
  missingAccountSegments.clear();
  categoryRow = -1;
  categoryTable = 0;
  categoryAmountNegative = false;
  categoryFound = false;
  categoryNotFound = false;
  categorySegmentsMissing = false;
  missingCategorySegments.clear();
}

namespace {

bool SignedAmount(bool found, bool ignored, const CStringW& amount, bool negative,
                  CStringWBase& output) {
  output.Empty();
  if (!found || ignored || amount.IsEmpty()) return false;
  // A negative amount read from a row has no minus of its own (the reader
  // took it off): the minus and the units are put together at once, the
  // text MakeNegative would make.
  constexpr uint32_t kShort = 64;
  const uint32_t length = amount.GetLength();
  if (negative && length < kShort && amount.GetRawBuffer()[0] != u'-') {
    char16_t units[kShort];
    units[0] = u'-';
    std::memcpy(units + 1, amount.GetRawBuffer(), length * sizeof(char16_t));
    output.AssignChars(units, length + 1);
    return true;
  }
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
