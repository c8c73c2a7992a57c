/*
 * Empties the simple row records so that they can be reused, and folds the VAT code record's flags
 * into one answer.
 */
#include "accounting/TipoRigaBase.h"

void TipoRigaBase::Reset() {
  messageLevel = kLevelNone;
  rowIndex = -1;
  text.Empty();
}

bool TipoRigaBase::Read(int32_t index, const Riga& /*row*/) {
  // The virtual call empties a derived record as well. The index is stored afterwards, because
  // Reset puts it back to -1.
  Reset();
  rowIndex = index;
  return true;
}

void TipoRigaCodIva::Reset() {
  TipoRigaBase::Reset();
  vatCode.Empty();
  group.Empty();
  gr.Empty();
  accountCode.Empty();
  vatAccount.Empty();
  accountCurrency.Empty();
  accountTable = 0;
  accountRow = -1;
  groupRow = -1;
  accountNotFound = false;
  duplicateCode = false;
  codeWithGroup = false;
  duplicateGroup = false;
  grNotFound = false;
  grIsOwnGroup = false;
  accountNotInBaseCurrency = false;
}

bool TipoRigaCodIva::HasError() const {
  return accountNotFound || duplicateCode || codeWithGroup || duplicateGroup || grNotFound ||
         grIsOwnGroup || accountNotInBaseCurrency;
}
