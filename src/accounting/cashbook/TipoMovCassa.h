#pragma once
// The row records of the cash-book kind: TipoContiCassa (an Accounts or
// Categories row) and TipoMovCassa (a Transactions or Budget row), read and
// checked by ContCassa::ReadAccountRow and ContCassa::ReadTransactionRow.
// Amounts are texts; the account and category amounts are kept without
// their sign, which their negative flags carry. Plain values; nothing throws.

#include <cstdint>
#include <vector>

#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "foundation/CStringW.h"

class TipoContiCassa : public TipoContiBase {};

class TipoMovCassa : public TipoMovBase {
 public:
  // Every member of its own empty, then the base reset.
  void Reset(int32_t index) override;

  bool operator==(const TipoMovCassa&) const = default;

  // The signed amount the row books on the account (on the category); false
  // and empty when it was not found, the row is ignored or the amount is
  // empty.
  bool GetAccountAmount(CStringWBase& output) const;
  bool GetCategoryAmount(CStringWBase& output) const;

  CStringW income;               // Income (1351)
  CStringW expenses;             // Expenses (1352)
  CStringW amount;               // field 1359: income positive, expenses negative
  CStringW accountAmount;        // field 1354 without its sign
  CStringW amountCurrency2;      // AmountCurrency2 (1360)
  CStringW computedCurrency2;    // the account amount in currency 2 at the fixed rate
  CStringW balance;              // what the row leaves unbalanced; empty when zero
  bool balanceError = false;     // kMsgBalanceNotZero
  bool currency2Error = false;
  CStringW accountCode;          // first segment of the account (a cash book: the cash account)
  CStringW accountText;          // Account (1357)
  int32_t accountRow = -1;
  bool accountAmountNegative = false;
  bool accountFound = false;
  bool accountNotFound = false;  // kMsgAccountNotFound
  bool accountSegmentsMissing = false;
  std::vector<CStringW> missingAccountSegments;
  CStringW categoryCode;         // first segment of the category
  CStringW categoryText;         // Category (1350)
  CStringW categoryAmount;       // field 1355 without its sign
  int32_t categoryRow = -1;
  int32_t categoryTable = 0;     // 101, or 100 for a transfer to an account
  bool categoryAmountNegative = false;
  bool categoryFound = false;
  bool categoryNotFound = false;  // kMsgCategoryNotFound
  bool categorySegmentsMissing = false;
  std::vector<CStringW> missingCategorySegments;
};
