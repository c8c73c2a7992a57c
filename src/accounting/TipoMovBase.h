#pragma once
// TipoMovBase: the record of one Transactions (or Budget) row, base of the
// transaction records of the kinds (the cash book's and the double entry's).
//
// A kind reads a row in this order: Reset(row index), ReadCommon, its own
// values, CompletePostings, its own checks, CheckDatesAndState. The common
// part reads the date, the VAT code with its checks, the VAT account and
// the cost centres; the kinds set the amounts and the flags marked "kind"
// below. Every problem is a flag; CheckDatesAndState turns the flags into
// the message level (1 a warning, 2 an error) and sets `ignored` for rows
// that post nothing. Each flag's message is named beside it (StringIds).
// A plain value; reading never fails and nothing throws.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

class ContBase;
class Riga;

class TipoMovBase {
 public:
  static constexpr int32_t kLevelNone = 0;
  static constexpr int32_t kLevelMessage = 1;
  static constexpr int32_t kLevelError = 2;

  // One of the three cost centres of a row.
  struct CostCenter {
    CStringW code;            // with its prefix ".", "," or ";"
    CStringW currency;        // kind
    CStringW amount;          // kind: the amount the cost centre receives
    CStringW amountCurrency;  // kind: the same in the account's currency
    bool minus = false;       // the code was typed with a minus: the sign is reversed
    int32_t row = -1;         // where the code was found
    int32_t table = 0;
    bool posts = false;
    bool notFound = false;        // kMsgCc1NotFound + i
    bool notInCurrency = false;   // kind; kMsgCc1NotInCurrency + i
    bool currencyWithVat = false; // kind; kMsgCc1CurrencyWithVat + i
    bool error = false;

    bool operator==(const CostCenter&) const = default;
  };

  TipoMovBase() = default;
  TipoMovBase(const TipoMovBase&) = default;
  TipoMovBase& operator=(const TipoMovBase&) = default;
  virtual ~TipoMovBase() = default;

  // Every text empty, every flag false, every row index -1, every other
  // number 0; then the row index given.
  virtual void Reset(int32_t index);

  // Member by member (a record equals a fresh one after Reset).
  bool operator==(const TipoMovBase&) const = default;

  // The common values and flags of the row (date, field 2, VAT code and its
  // checks, VAT account, cost centres). True.
  bool ReadCommon(const Riga& row, ContBase& kind);
  // The same with the row's values of kCommonKeys already read (views into
  // the row, in that order): a kind reads them in its own walk of the row.
  static constexpr int kCommonKeyCount = 5;
  static const int kCommonKeys[kCommonKeyCount];
  bool ReadCommon(const Riga& row, ContBase& kind, const std::u16string_view* commonViews);
  // Whether the row posts on the VAT account and on each cost centre. True.
  bool CompletePostings(const Riga& row, bool fileHasVat);
  // The date checks and the message level. True.
  bool CheckDatesAndState(const Riga& row, ContBase& kind);

  // While one is held on a thread, the rows read there are Budget rows:
  // the lock date leaves them as they are (budget rows are never locked,
  // and their computed amounts must not be emptied by a recheck).
  class ReadingBudgetRows {
   public:
    explicit ReadingBudgetRows(bool budget = true);
    ~ReadingBudgetRows();
    ReadingBudgetRows(const ReadingBudgetRows&) = delete;
    ReadingBudgetRows& operator=(const ReadingBudgetRows&) = delete;

   private:
    bool m_previous;
  };
  // Whether one is held on this thread.
  static bool IsReadingBudgetRows();

  // Both outputs emptied; when the row posts there and is not ignored, the
  // amount and the amount in currency (negative when the sign is reversed).
  // False when both are empty.
  bool GetVatAccountAmounts(CStringWBase& amount, CStringWBase& amountCurrency) const;
  bool GetCc1Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const;
  bool GetCc2Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const;
  bool GetCc3Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const;

  void RaiseLevel(int32_t level) {
    if (messageLevel < level) messageLevel = level;
  }

  int32_t messageLevel = kLevelNone;
  int32_t rowIndex = -1;
  bool ignored = false;  // left out of every total
  CStringW sysCod;       // field 2
  CStringW date;         // Date (1010)
  bool hasContent = false;  // the row has something to post (the kinds set it too)
  // VAT code.
  CStringW vatCode;  // VatCode (1111) without "[", "]" and a leading minus
  int32_t vatCodeRow = -1;
  bool vatCodeNoWarning = false;     // the code's NoWarning (1020)
  bool vatCodeNotFound = false;      // kMsgVatCodeNotFound
  bool vatParametersDiffer = false;  // kMsgVatParametersDiffer
  // VAT account.
  CStringW vatAccountCode;      // VatAccount (1114) without its segments
  CStringW vatAccount;          // VatAccount as stored
  CStringW vatAccountCurrency;  // kind
  CStringW vatPosted;           // VatPosted (1117), made positive
  CStringW vatPostedCurrency;   // kind
  CStringW vatAmountWithVat;    // field 1121 of the VAT split
  CStringW vatAmountLessPosted; // field 1122 of the VAT split
  CStringW vatContraAccount;    // field 1123
  int32_t vatAccountRow = -1;
  int32_t vatAccountTable = 0;
  bool postsVat = false;
  bool vatSignReversed = false;   // field 1124 set
  bool vatSignReversed2 = false;  // the same, consulted by the double entry only
  // A double-entry row whose amount is negative (a credit note): its VAT
  // posts with the sign turned.
  bool vatCreditNote = false;
  bool vatAccountNotFound = false;          // kMsgVatAccountNotFoundRow
  bool vatAccountNotBaseCurrency = false;   // kind; kMsgVatAccountNotBaseCurrency
  bool vatAccountSegmentMissing = false;
  std::vector<CStringW> missingVatAccountSegments;
  bool vatGreaterThanAmount = false;        // kMsgVatGreaterThanAmount
  bool vatResultTooLarge = false;           // kMsgAboveMaximum: the split's result beyond 34 digits
  bool recoverableVatMisplaced = false;     // kind; kMsgRecoverableVatMisplaced
  bool dueVatMisplaced = false;             // kind; kMsgDueVatMisplaced
  bool vatAccountUsedTwice = false;         // kind; kMsgVatAccountUsedTwice
  bool vatPostingImpossible = false;
  bool cardPercentageNotUsable = false;     // kMsgCardPercentageNotUsed
  bool cardPercentagePresent = false;       // kMsgCardPercentageObsolete
  // Cost centres 1, 2 and 3.
  CostCenter cc[3];
  bool ccMinusNotUsed = false;     // kMsgCcMinusNotUsed
  // Dates.
  bool dateBeforeOpening = false;  // kMsgDateBeforeOpening
  bool dateAfterClosing = false;   // kMsgDateAfterClosing
  bool ignoredNoDate = false;      // kMsgIgnoredNoDate
  bool ignoredLocked = false;      // kMsgIgnoredLocked
  // A stored amount the row posts that is not a number (a damaged or
  // hand-made file): left out of the totals, every other posting of the row
  // stays; an error (kMsgNewValueNotValid on the cell). The first such
  // column and its text.
  int32_t notNumberColumn = 0;
  CStringW notNumberText;

  // The amount emptied (so nothing posts it) when it holds a text that is
  // not a number, which is noted with the column. False when emptied.
  bool KeepNumber(CStringWBase& amount, int column);
  // Whether KeepNumber keeps the text: empty, or a number.
  static bool IsKeptNumber(std::u16string_view amount);

 protected:
  // Each text that has any emptied in place (a private buffer stays):
  // inline, each text's test where it lies (a reader resets its record for
  // every row, and most of its texts are empty already).
  template <class... Texts>
  static void EmptyTexts(Texts&... texts) {
    ((texts.HasText() ? texts.Empty() : void()), ...);
  }

 private:
  bool GetCcAmounts(int which, CStringWBase& amount, CStringWBase& amountCurrency) const;
};
