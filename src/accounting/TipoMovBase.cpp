/*
 * Turns one row into values, flags and postings. ReadCommon copies the fields and looks up the VAT
 * code, the VAT account and the cost centres; CompletePostings decides which of them receive an
 * amount; CheckDatesAndState folds the flags into a message level and decides whether the row is
 * ignored. The getters then give amounts for targets that post on a row not ignored. Each step
 * reads flags left by the ones before it, so the order matters, and a record used again has to be
 * reset first.
 */
#include "accounting/TipoMovBase.h"

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/PostingBatch.h"
#include "accounting/TipoCampoConParti.h"
#include "document/BDTabDati.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"

namespace {

// Prefixes of the cost-centre codes.
constexpr char16_t kCcPrefix[3] = {u'.', u',', u';'};
// The position ties things together: index i here, in kCcPrefix and in cc means the same cost
// centre.
constexpr int kCcColumn[3] = {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3};

// A summary row of an account card (carry forward, opening, totals).
constexpr int32_t kSummaryRow = 2;

void AssignView(CStringWBase& text, std::u16string_view view) {
  // An empty field into a text emptied by the record's reset (most of a
  // row's fields) changes nothing.
  if (view.empty() && text.IsEmpty()) return;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
}

CStringW TextOf(std::u16string_view view) {
  CStringW text;
  AssignView(text, view);
  return text;
}

// Works on a copy, so that both sides of a comparison can be stripped while the stored texts stay
// as they are.
CStringW Stripped(const CStringW& text) {
  CStringW result(text);
  StripNumberSign(result, 0);
  return result;
}

}  // namespace

void TipoMovBase::Reset(int32_t index) {
  // Member by member, not assigned from an empty record: a reader resets its
  // record for every row, and most of the texts are empty already. The
  // texts keep their buffers for the next row.
  static_assert(sizeof(TipoMovBase) == 368, "a member added to TipoMovBase is reset here");
  messageLevel = kLevelNone;
  rowIndex = index;
  ignored = false;
  hasContent = false;
  EmptyTexts(sysCod, date, vatCode, vatAccountCode, vatAccount, vatAccountCurrency, vatPosted, vatPostedCurrency,
             vatAmountWithVat, vatAmountLessPosted, vatContraAccount);
  vatCodeRow = -1;
  vatCodeNoWarning = false;
  vatCodeNotFound = false;
  vatParametersDiffer = false;
  vatAccountRow = -1;
  vatAccountTable = 0;
  postsVat = false;
  vatSignReversed = false;
  vatSignReversed2 = false;
  vatCreditNote = false;
  vatAccountNotFound = false;
  vatAccountNotBaseCurrency = false;
  vatAccountSegmentMissing = false;
  // clear() leaves the vector's capacity in place for the next row.
  missingVatAccountSegments.clear();
  vatGreaterThanAmount = false;
  vatResultTooLarge = false;
  recoverableVatMisplaced = false;
  dueVatMisplaced = false;
  vatAccountUsedTwice = false;
  vatPostingImpossible = false;
  cardPercentageNotUsable = false;
  cardPercentagePresent = false;
  for (CostCenter& centre : cc) {
    EmptyTexts(centre.code, centre.currency, centre.amount, centre.amountCurrency);
    centre.minus = false;
    centre.row = -1;
    centre.table = 0;
    centre.posts = false;
    centre.notFound = false;
    centre.notInCurrency = false;
    centre.currencyWithVat = false;
    centre.error = false;
  }
  ccMinusNotUsed = false;
  dateBeforeOpening = false;
  dateAfterClosing = false;
  ignoredNoDate = false;
  ignoredLocked = false;
  notNumberColumn = 0;
  EmptyTexts(notNumberText);
}

// Gives the answer KeepNumber would give, without a record and without emptying or noting
// anything.
bool TipoMovBase::IsKeptNumber(std::u16string_view amount) {
  // Plain amounts (nearly all) need no Decimal.
  if (amount.empty() || IsAmountUnitsText(amount, 18)) return true;
  return !TextOf(amount).ToDecimal().IsSpecial();
}

// The first bad column is the one noted, as notNumberColumn is 0 until then. If both vatPosted and
// vatAmountWithVat hold something that is not a number, both are emptied, but the record names
// kVatPosted and its text, because ReadCommon checks that one first.
bool TipoMovBase::KeepNumber(CStringWBase& amount, int column) {
  // Plain amounts (nearly all) need no Decimal.
  if (amount.IsEmpty() || IsAmountUnitsText(amount.View(), 18)) return true;
  if (!amount.ToDecimal().IsSpecial()) return true;
  if (notNumberColumn == 0) {
    notNumberColumn = column;
    // Saved before the amount is emptied below; in the other order the noted text would be empty.
    notNumberText.Assign(amount);
  }
  amount.Empty();
  return false;
}

// ReadCommon takes these by position: views[0] is the date, views[1] field 2 and views[2 + i] cost
// centre i. A change of order here must be made in those indexes too.
const int TipoMovBase::kCommonKeys[kCommonKeyCount] = {
    acc::trans::kDate, acc::syscol::kSysCod, kCcColumn[0], kCcColumn[1], kCcColumn[2]};

bool TipoMovBase::ReadCommon(const Riga& row, ContBase& kind) {
  static const ContCampo::FieldKeys kKeys(kCommonKeys, kCommonKeyCount);
  std::u16string_view views[kCommonKeyCount];
  row.values.GetFieldViews(kKeys, views);
  return ReadCommon(row, kind, views);
}

bool TipoMovBase::ReadCommon(const Riga& row, ContBase& kind, const std::u16string_view* views) {
  using namespace acc::trans;
  const DatiBaseConta& data = kind.GetBaseData();
  // Taken into the record's own texts: their buffers are reused row after
  // row.
  AssignView(date, views[0]);
  AssignView(sysCod, views[1]);
  // A summary row ends here with its date and field 2 read. It gets no VAT values and no cost
  // centres, and hasContent is left as it was.
  if (row.attribute3 == kSummaryRow) return true;

  if (data.ConIva) {
    // The VAT fields in one walk of the row's record (the views stay valid:
    // the row is only read).
    static const int kVatKeys[] = {kVatCode,       kVatRate,          kVatIsDue,           kVatAmountType,
                                   kVatAccount,    kVatRateOnGross,   kVatRoundMin,        kVatAmountError,
                                   kVatPercentCC,  kVatPosted,        kVatAmountWithVat,   kVatAmountLessPosted,
                                   kVatContraAccount, kVatSignReversed};
    // Positions in vat, in the order of kVatKeys. The assertion below compares the number of
    // entries, not their order: two keys swapped in one list alone would still compile and read
    // the wrong fields.
    enum {
      kCode, kRate, kIsDue, kAmountType, kAccount, kRateOnGross, kRoundMin, kAmountError, kPercentCC,
      kPosted, kAmountWithVat, kAmountLessPosted, kContraAccount, kSignReversed, kVatKeyCount
    };
    static_assert(sizeof kVatKeys / sizeof kVatKeys[0] == kVatKeyCount);
    static const ContCampo::FieldKeys kVatFields(kVatKeys, kVatKeyCount);
    std::u16string_view vat[kVatKeyCount];
    row.values.GetFieldViews(kVatFields, vat);
    AssignView(vatCode, vat[kCode]);
    StripNumberSign(vatCode, 0);
    bool found = false;
    BDTabDati* codes = kind.GetVatCodes();
    // Without a code, or without a table of codes, the comparison is skipped: found stays false
    // and vatCodeNotFound is not set.
    if (vatCode.HasText() && codes) {
      int32_t codeRow = -1;
      found = codes->FindRowByKey(acc::vatcode::kVatCode, vatCode, codeRow);
      if (!found) {
        vatCodeNotFound = true;
      } else {
        vatCodeRow = codeRow;
        const Riga& code = *codes->GetRows().GetAt(codeRow);
        vatCodeNoWarning = !code.GetFieldView(acc::vatcode::kNoWarning).empty();
        // The row's rate loses its sign before the comparison, so -8.00 in the row matches 8.00 in
        // the code's row.
        CStringW rate = TextOf(vat[kRate]);
        rate.MakePositive();
        CStringW account = code.GetField(acc::vatcode::kVatAccount);
        // An empty account or rounding in the code's row stands for the file's default in the base
        // data. Without this step, a row filled from the defaults would be reported as different.
        if (account.IsEmpty()) account = data.ContoIva;
        CStringW rounding = code.GetField(acc::vatcode::kRoundMin);
        if (rounding.IsEmpty()) rounding = data.RoundingIva;
        const bool differ =
            !(rate == code.GetField(acc::vatcode::kVatRate)) ||
            vat[kIsDue] != code.GetFieldView(acc::vatcode::kIsDue) ||
            vat[kAmountType] != code.GetFieldView(acc::vatcode::kAmountType) ||
            !(Stripped(TextOf(vat[kAccount])) == Stripped(account)) ||
            vat[kRateOnGross] != code.GetFieldView(acc::vatcode::kVatRateOnGross) ||
            vat[kRoundMin] != rounding.View();
        // A split removed because its result was too large has no
        // parameters to compare: that error alone stands.
        if (differ && vat[kAmountError] != u"2") vatParametersDiffer = true;
      }
    }
    if (vat[kAmountError] == u"1") vatGreaterThanAmount = true;
    if (vat[kAmountError] == u"2") vatResultTooLarge = true;
    const bool cardPercentage = !vat[kPercentCC].empty();
    const int32_t amountType = CStringWBase::ToInt(vat[kAmountType]);
    // Amount types 1 and 2 matter just for a code that was found; cardPercentagePresent below is
    // set for any percentage, whatever the code or the type.
    if (found && cardPercentage && (amountType == 1 || amountType == 2)) {
      cardPercentageNotUsable = true;
    }
    if (cardPercentage) cardPercentagePresent = true;

    AssignView(vatPosted, vat[kPosted]);
    // Checked before the sign is removed, so that a text that is not a number is noted as stored.
    // The direction of the posting comes later from vatSignReversed and vatCreditNote: a stored
    // -15.00 with neither flag set posts as 15.00.
    KeepNumber(vatPosted, kVatPosted);
    vatPosted.MakePositive();
    AssignView(vatAmountWithVat, vat[kAmountWithVat]);
    KeepNumber(vatAmountWithVat, kVatAmountWithVat);
    AssignView(vatAmountLessPosted, vat[kAmountLessPosted]);
    KeepNumber(vatAmountLessPosted, kVatAmountLessPosted);
    AssignView(vatContraAccount, vat[kContraAccount]);
    AssignView(vatAccount, vat[kAccount]);
    // Part 0 is the account without its segments, which is what the lookup needs; vatAccount keeps
    // the whole text for the segment check below.
    kind.MakeSegmentSplitter().GetPart(vatAccount, 0, vatAccountCode);
    if (vatAccountCode.HasText()) {
      kind.FindAccount(vatAccountCode, vatAccountTable, vatAccountRow);
      if (vatAccountRow < 0) vatAccountNotFound = true;
    } else if (vatPosted.HasText()) {
      // An amount with no account has nowhere to post, so it counts as an account not found. With
      // neither account nor amount there is no error.
      vatAccountNotFound = true;
    }
    vatAccountSegmentMissing = kind.CheckCodeSegments(vatAccount, missingVatAccountSegments);
    if (!vat[kSignReversed].empty()) {
      vatSignReversed = true;
      vatSignReversed2 = true;
    }
  }

  bool anyCostCenter = false;
  for (int i = 0; i < 3; ++i) {
    CostCenter& centre = cc[i];
    AssignView(centre.code, views[2 + i]);
    // An unused cost centre keeps row -1 and clear flags, so it neither posts nor reports an
    // error.
    if (centre.code.IsEmpty()) continue;
    anyCostCenter = true;
    // The minus comes off before the lookup and is kept in centre.minus, which later turns the
    // amount negative in GetCcAmounts.
    centre.minus = StripNumberSign(centre.code, kCcPrefix[i]);
    kind.FindAccount(centre.code, centre.table, centre.row);
    if (centre.row < 0) centre.notFound = true;
    if (data.segnoCCisSegnoImporto && centre.minus) ccMinusNotUsed = true;
  }
  // A cost centre, even one that was not found, counts as content, so the row can then be reported
  // for a missing date.
  if (anyCostCenter) hasContent = true;
  return true;
}

// Runs after the kind has set its currency flags, since the decisions below rest on them. Run
// earlier, a cost centre in the wrong currency would be marked as posting.
bool TipoMovBase::CompletePostings(const Riga& /*row*/, bool fileHasVat) {
  // Where the file has no VAT or the account has no row, postsVat and vatPostingImpossible stay as
  // they were. A postsVat already set is not questioned again.
  if (fileHasVat && !postsVat && vatAccountRow >= 0) {
    if (vatAccountNotFound || vatAccountNotBaseCurrency) {
      vatPostingImpossible = true;
    } else {
      postsVat = true;
    }
  }
  for (CostCenter& centre : cc) {
    // Worked out afresh from the other flags. With row 4 and notInCurrency set, the centre gets an
    // error and does not post; with an empty code and row -1 it gets neither error nor posting.
    centre.error = centre.notFound;
    if (centre.row >= 0) centre.error = centre.error || centre.notInCurrency || centre.currencyWithVat;
    // Only a cost centre that was found receives an amount.
    if (!centre.error && centre.row >= 0) centre.posts = true;
  }
  return true;
}

namespace {

// One value for each thread, so reading Budget rows on one thread does not lift the lock date for
// transactions read on another.
thread_local bool t_readingBudgetRows = false;

}  // namespace

// Keeps the earlier value so that scopes can nest: a false scope inside a true one brings the lock
// date back, and its end restores true. Nested guards must therefore end in reverse order.
TipoMovBase::ReadingBudgetRows::ReadingBudgetRows(bool budget)
    : m_previous(t_readingBudgetRows) {
  t_readingBudgetRows = budget;
}

TipoMovBase::ReadingBudgetRows::~ReadingBudgetRows() { t_readingBudgetRows = m_previous; }

bool TipoMovBase::IsReadingBudgetRows() { return t_readingBudgetRows; }

// Comes last in the reading of a row: a flag set after this call no longer affects the level or
// the ignored state.
bool TipoMovBase::CheckDatesAndState(const Riga& row, ContBase& kind) {
  const DatiBaseConta& data = kind.GetBaseData();
  static const CStringW kNoLock;
  // An empty lock date switches off two tests below: the locked check, and the demand for a date
  // that a lock date brings with it.
  const CStringW& lockDate =
      t_readingBudgetRows ? kNoLock : data.BloccoRegistrazioni_ActualDate;
  if (date.HasText()) {
    // Both limits belong to the period: a row dated on the opening or the closing day passes, and
    // the day after closing sets dateAfterClosing.
    if (data.DataInizio.HasText() && data.DataInizio.Greater(date)) dateBeforeOpening = true;
    if (data.DataFine.HasText() && data.DataFine.Less(date)) dateAfterClosing = true;
    // A row dated on the lock date itself is locked too. A lock number in the row exempts it.
    if (lockDate.HasText() && date.LessOrEqual(lockDate) &&
        row.GetFieldView(acc::trans::kLockNumber).empty()) {
      ignoredLocked = true;
    }
  } else if ((data.DataRegistrazioneObbligatoria || lockDate.HasText()) && hasContent) {
    // With a lock date set, a date is required even if the file does not make dates mandatory,
    // since an undated row cannot be compared with the lock. Rows without content are let through.
    ignoredNoDate = true;
  }

  if (cardPercentageNotUsable || cardPercentagePresent || dateBeforeOpening || dateAfterClosing ||
      ccMinusNotUsed || vatAccountUsedTwice || recoverableVatMisplaced || dueVatMisplaced) {
    RaiseLevel(kLevelMessage);
  }
  // vatAccountSegmentMissing and vatPostingImpossible are not in this list; on their own they
  // leave the level unchanged.
  bool error = vatCodeNotFound || vatAccountNotFound || vatParametersDiffer ||
               vatAccountNotBaseCurrency || vatGreaterThanAmount || vatResultTooLarge ||
               notNumberColumn != 0;
  for (const CostCenter& centre : cc) error = error || centre.error;
  if (error) RaiseLevel(kLevelError);
  if (ignoredNoDate || ignoredLocked) {
    RaiseLevel(kLevelError);
    // Other errors raise the level but let the row post what it can. These two stop it entirely,
    // because the getters return nothing for an ignored row.
    ignored = true;
  }
  return true;
}

namespace {

bool TakeAmounts(bool posts, bool ignored, bool negative, const CStringW& from,
                 const CStringW& fromCurrency, CStringWBase& amount,
                 CStringWBase& amountCurrency) {
  // Emptied first, so that a caller reusing its texts for many rows is not left with the previous
  // row's amounts when the answer is false. The outputs must not be the record's own amounts,
  // which would be emptied before being read.
  amount.Empty();
  amountCurrency.Empty();
  if (!posts || ignored) return false;
  amount.Assign(from);
  amountCurrency.Assign(fromCurrency);
  if (negative) {
    amount.MakeNegative();
    amountCurrency.MakeNegative();
  }
  return amount.HasText() || amountCurrency.HasText();
}

}  // namespace

bool TipoMovBase::GetVatAccountAmounts(CStringWBase& amount, CStringWBase& amountCurrency) const {
  // The two reasons for turning the sign cancel each other. With 15.00 posted, either flag alone
  // gives -15.00, while both together or neither give 15.00.
  return TakeAmounts(postsVat, ignored, vatSignReversed != vatCreditNote, vatPosted, vatPostedCurrency, amount,
                     amountCurrency);
}

// The index must be 0, 1 or 2 and is not checked here; the three public getters pass just those.
bool TipoMovBase::GetCcAmounts(int which, CStringWBase& amount,
                               CStringWBase& amountCurrency) const {
  const CostCenter& centre = cc[which];
  return TakeAmounts(centre.posts, ignored, centre.minus, centre.amount, centre.amountCurrency,
                     amount, amountCurrency);
}

bool TipoMovBase::GetCc1Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const {
  return GetCcAmounts(0, amount, amountCurrency);
}

bool TipoMovBase::GetCc2Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const {
  return GetCcAmounts(1, amount, amountCurrency);
}

bool TipoMovBase::GetCc3Amounts(CStringWBase& amount, CStringWBase& amountCurrency) const {
  return GetCcAmounts(2, amount, amountCurrency);
}
