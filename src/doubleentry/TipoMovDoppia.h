#pragma once
// TipoMovDoppia: a Transactions or Budget row of a double-entry file as read
// and checked by ContDoppia::ReadTransactionRow: the common transaction
// values and flags (TipoMovBase), the amounts in basic currency and in the
// transaction's currency, the rate of the row and of its currency's rate
// row, the debit and credit accounts with what each receives, and the flags
// of the double-entry checks. Amounts are texts in the stored amount form.
// A plain value, reused row after row through Reset; nothing throws.

#include <cstdint>
#include <vector>

#include "accounting/TipoMovBase.h"
#include "foundation/CStringW.h"

class TipoMovDoppia : public TipoMovBase {
 public:
  // The debit or the credit account of the row.
  struct Account {
    CStringW code;            // the account without its segments
    CStringW entered;         // AccountDebit (1350) or AccountCredit (1351)
    CStringW currency;        // Currency (1050) of the account's row
    CStringW amount;          // what the row posts on it (1353 or 1354)
    CStringW amountCurrency;  // the same in the account's currency
    int32_t row = -1;         // the account's row in Accounts
    int32_t bClass = 0;
    bool posts = false;
    // When posts: the amount is a plain number within the file's decimals,
    // and its whole units (ParseAmountUnits).
    bool plain = false;
    __int128 units = 0;
    bool notFound = false;              // 9525 / 9530
    bool currencyDiffers = false;       // 9526 / 9531
    bool vatNotInBasic = false;         // 9527 / 9532
    bool vatWithoutAccount = false;     // 9528 / 9533, a warning
    bool noBClass = false;              // 9529 / 9534, a warning
    bool error = false;
  };

  // Every text empty, every flag false, every row -1; then the common reset
  // with the row index.
  void Reset(int32_t index) override;

  // When the debit account is posted and the row not ignored, its amount
  // and amount in currency; true when either is present.
  bool GetDebitPostingAmounts(CStringWBase& amount, CStringWBase& amountCurrency) const;
  // The same for the credit account, both negated.
  bool GetCreditPostingAmounts(CStringWBase& amount, CStringWBase& amountCurrency) const;

  CStringW amountCurrency;      // AmountCurrency (1371)
  CStringW amount;              // Amount (1352)
  CStringW amountBackInCurrency;  // Amount converted to the currency at the row's rate
  CStringW amountFromCurrency;  // amountCurrency converted to the basic currency
  CStringW imbalance;           // debit less credit posting, with the posted VAT
  CStringW exchangeCurrency;    // ExchangeCurrency (1370)
  CStringW exchangeRate;        // ExchangeRate (1372)
  CStringW multiplier;          // ExchangeMultiplier (1373)
  // The currency's rate row.
  CStringW tableRate;           // Rate (1014)
  CStringW tableMultiplier;     // Multiplier (1013)
  CStringW rateMin;             // RateMin (1016)
  CStringW rateMax;             // RateMax (1017)
  CStringW rateFixed;           // IsFixed (1020)
  // Currency checks.
  bool rateBelowMinimum = false;     // 6105
  bool rateAboveMaximum = false;     // 6106
  bool rateNotCalculated = false;    // 6107
  bool currencyNotFound = false;     // 6108
  bool basicAmountMissing = false;   // 6110, not set by the reader
  bool foreignAmountMissing = false; // 6111, not set by the reader
  bool twoBasicAmounts = false;      // 6112
  bool rateWithBasicAmounts = false; // 6113
  bool notTheFixedRate = false;      // 6114, a warning shown only in the pane
  bool multiplierDiffers = false;    // 6115, a warning shown only in the pane
  Account debit;
  Account credit;
  bool vatNetAmountInCurrency = false;  // 9540, a warning (kept with the debit side)
  bool debitSegmentMissing = false;     // 9535, a warning
  std::vector<CStringW> missingDebitSegments;
  bool creditSegmentMissing = false;    // 9536, a warning
  std::vector<CStringW> missingCreditSegments;
};
