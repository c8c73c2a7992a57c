/*
 * Returns an account record to its empty state before a row is read into it, and folds its error
 * flags into one answer.
 */
#include "accounting/TipoContiBase.h"

void TipoContiBase::Reset(int32_t index) {
  group.Empty();
  spareText2.Empty();
  section.Empty();
  code.Empty();
  gr.Empty();
  opening.Empty();
  balance.Empty();
  messageLevel = kLevelNone;
  rowIndex = index;
  groupRow = -1;
  isAccount = isCostCenter1 = isCostCenter2 = isCostCenter3 = isSegment = false;
  duplicateCode = groupWithCode = duplicateGroup = false;
  grNotFound = grIsOwnGroup = openingWithoutCode = minusInCode = false;
}

// messageLevel plays no part: a record raised to an error by other checks can still answer false.
bool TipoContiBase::HasError() const {
  return duplicateCode || groupWithCode || duplicateGroup || grNotFound || grIsOwnGroup ||
         openingWithoutCode || minusInCode;
}
