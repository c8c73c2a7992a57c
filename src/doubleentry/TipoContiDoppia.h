#pragma once
// TipoContiDoppia: an Accounts row of a double-entry file as read and
// checked by ContDoppia::ReadAccountRow: the common account values and flags
// (TipoContiBase), the balance class, the currency with the opening and
// balance converted to the basic currency, the rates used and the flags of
// the double-entry checks. Amounts are texts in the stored amount form.
// A plain value, reused row after row through Reset; nothing throws.

#include <cstdint>

#include "accounting/TipoContiBase.h"
#include "foundation/CStringW.h"

class Riga;

class TipoContiDoppia : public TipoContiBase {
 public:
  // Every text empty, every flag false, the Totals row -1, the BClass 0;
  // then the common reset with the row index.
  void Reset(int32_t index) override;

  // BClass is 1, 2, 3 or 4 (balance sheet or profit and loss).
  bool HasMainBClass() const;
  // Balance or the balance in currency is present.
  bool HasBalance() const;
  // An opening (in basic currency or in currency) or a debit or credit
  // movement (1026, 1027) in the row.
  bool HasOpeningOrMovements(const Riga& row) const;

  CStringW bClass;               // BClass (1013)
  CStringW currency;             // Currency (1050)
  CStringW openingBasic;         // the opening in currency at the opening rate
  CStringW openingCurrency;      // OpeningCurrency (1051)
  CStringW balanceCurrency;      // BalanceCurrency (1052)
  CStringW balanceBasic;         // the balance in currency at the current rate
  CStringW exchangeDifference;   // Balance less balanceBasic; empty when zero
  CStringW rate;                 // Rate (1014) of the currency's rate row
  CStringW rateOpening;          // RateOpening (1015), Rate when the rate is fixed
  CStringW multiplier;           // Multiplier (1013) of the rate row
  bool fixedRate = false;        // IsFixed (1020) of the rate row
  int32_t totalsRow = -1;        // row of the BClass in Totals
  int32_t bClassNumber = 0;      // BClass as a number, 0 when empty
  // Checks.
  bool currencyNotFound = false;        // 9400, an error
  bool costCenterWithBClass = false;    // 9502, an error
  bool groupWithBClass = false;         // 9505, an error
  bool bClassNotValid = false;          // 9506, an error
  bool rateMissing = false;             // 9501, an error
  bool profitLossNotInBasic = false;    // 9512, a warning shown only in the pane
  bool accountWithoutBClass = false;    // 9513, a warning
};
