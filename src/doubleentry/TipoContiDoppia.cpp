/*
 * Clears an account record between rows and answers three yes-or-no questions from its texts, its
 * class number and the row's fields.
 */
#include "doubleentry/TipoContiDoppia.h"

#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"

void TipoContiDoppia::Reset(int32_t index) {
  // The whole-object assignment below would overwrite spareText, so it is set aside and put back.
  const CStringW spare = spareText;
  *this = TipoContiDoppia();
  spareText = spare;
  TipoContiBase::Reset(index);
}

bool TipoContiDoppia::HasMainBClass() const { return bClassNumber >= 1 && bClassNumber <= 4; }

bool TipoContiDoppia::HasBalance() const { return balance.HasText() || balanceCurrency.HasText(); }

bool TipoContiDoppia::HasOpeningOrMovements(const Riga& row) const {
  return opening.HasText() || openingCurrency.HasText() ||
         row.HasAnyField(dbl::account::kDebit, dbl::account::kCredit);
}
