// Reading and checking the rows of a double-entry file: a Transactions or
// Budget row into a TipoMovDoppia, an Accounts row into a TipoContiDoppia,
// and the messages of their flags. The readers change nothing: they look
// up Accounts, VatCodes, ExchangeRates and Totals and the base data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/PostingBatch.h"
#include "accounting/ShortCodeMemo.h"
#include "accounting/TipoCampoConParti.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/SharedRowValues.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// A summary row of an account card (carry forward, opening, totals).
constexpr int32_t kSummaryRow = 2;

// Two amount texts of the same value (both empty counts as equal; an empty
// text is zero).
bool SameAmount(const CStringWBase& a, const CStringWBase& b) {
  if (a.IsEmpty() && b.IsEmpty()) return true;
  return a.ToDecimal() == b.ToDecimal();
}

void AssignView(CStringWBase& text, std::u16string_view view) {
  // An empty field into a text emptied by the record's reset (most of a
  // row's fields) changes nothing.
  if (view.empty() && text.IsEmpty()) return;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
}

bool IsBalanceSheetClass(int32_t bClass) { return bClass == 1 || bClass == 2; }
bool IsProfitLossClass(int32_t bClass) { return bClass == 3 || bClass == 4; }

// The number read up to the decimal point, as text ("1.5" gives "1").
CStringW IntegerPart(const CStringW& text) {
  uint32_t point = 0;
  return text.FindChar(u'.', point) ? text.Mid(0, point) : text;
}

int CcSetting(const DatiBaseConta& data, int which) {
  switch (which) {
    case 0:
      return data.CC1_RegIva_usaImporto;
    case 1:
      return data.CC2_RegIva_usaImporto;
    default:
      return data.CC3_RegIva_usaImporto;
  }
}

// The accounts one thread found while reading the rows of one replay:
// code, row and BClass, in a table of open addressing.
struct AccountMemo {
  struct Entry {
    std::u16string code;
    bool used = false;
    bool found = false;
    int32_t row = -1;
    int32_t bClass = 0;
  };
  uint64_t replay = 0;
  std::vector<Entry> entries;
  size_t count = 0;

  static size_t Hash(std::u16string_view code) {
    uint64_t hash = 1469598103934665603ull;
    for (char16_t unit : code) {
      hash ^= unit;
      hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash ^ (hash >> 29));
  }
  // The code's entry, or the free one where it goes.
  Entry& Slot(std::u16string_view code) {
    const size_t mask = entries.size() - 1;
    for (size_t i = Hash(code) & mask;; i = (i + 1) & mask) {
      Entry& entry = entries[i];
      if (!entry.used) return entry;
      // In place: the codes are short, and most places hold another one.
      if (entry.code.size() == code.size() &&
          shared_row_units::SameUnits(entry.code.data(), code.data(), static_cast<uint32_t>(code.size()))) {
        return entry;
      }
    }
  }
  void Start(uint64_t id) {
    replay = id;
    entries.assign(1024, Entry());
    count = 0;
  }
  // Twice the room when half is used.
  void MakeRoom() {
    if (2 * (count + 1) <= entries.size()) return;
    std::vector<Entry> old(entries.size() * 2);
    old.swap(entries);
    for (Entry& entry : old) {
      if (entry.used) Slot(entry.code) = std::move(entry);
    }
  }
};

thread_local AccountMemo t_accountMemo;

CStringW JoinCodes(const std::vector<CStringW>& codes) {
  CStringW text;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) text.Append(u", ");
    text.Append(codes[i]);
  }
  return text;
}

}  // namespace

// --- Transactions and Budget ---

const int ContDoppia::kTransactionRowKeys[kTransactionRowKeyCount] = {
    TipoMovBase::kCommonKeys[0], TipoMovBase::kCommonKeys[1], TipoMovBase::kCommonKeys[2],
    TipoMovBase::kCommonKeys[3], TipoMovBase::kCommonKeys[4], dbl::trans::kAmount,
    dbl::trans::kAccountDebit,   dbl::trans::kDebitPosted,    dbl::trans::kAccountCredit,
    dbl::trans::kCreditPosted};

bool ContDoppia::ReadTransactionRow(int rowIndex, const Riga& row, TipoMovDoppia& r) {
  // The common fields and this kind's own in one walk of the row's record
  // (the views stay valid: the row is only read), taken into the record's
  // own texts: their buffers are reused row after row.
  static const ContCampo::FieldKeys kKeys(kTransactionRowKeys, kTransactionRowKeyCount);
  std::u16string_view views[kTransactionRowKeyCount];
  row.values.GetFieldViews(kKeys, views);
  return ReadTransactionRow(rowIndex, row, r, views);
}

bool ContDoppia::ReadTransactionRow(int rowIndex, const Riga& row, TipoMovDoppia& r,
                                    const std::u16string_view* allViews) {
  using namespace dbl::trans;
  static_assert(TipoMovBase::kCommonKeyCount == 5, "kTransactionRowKeys lists the common keys");
  r.Reset(rowIndex);
  constexpr int kCommon = TipoMovBase::kCommonKeyCount;
  const std::u16string_view* views = allViews + kCommon;
  r.ReadCommon(row, *this, allViews);
  if (row.attribute3 == kSummaryRow) return true;

  const DatiBaseConta& data = GetBaseData();
  const bool vat = data.ConIva;
  const bool currencies = data.ConMultiDivisa;
  const DecimalFormat fileFormat = GetFileAmountFormat();

  // The VAT account's currency.
  if (vat && currencies && r.vatAccountRow >= 0) {
    GetAccountCell(r.vatAccountTable, r.vatAccountRow, dbl::account::kCurrency, r.vatAccountCurrency);
    if (!(r.vatAccountCurrency == data.DivisaBase)) {
      r.vatAccountNotBaseCurrency = true;
    } else {
      r.vatPostedCurrency = r.vatPosted;
    }
  }

  AssignView(r.amount, views[0]);
  r.KeepNumber(r.amount, dbl::trans::kAmount);
  // A negative amount with VAT is a credit note: its VAT posts the other way.
  r.vatCreditNote = vat && r.vatPosted.HasText() && r.amount.GetAt(0) == u'-';

  if (currencies) {
    row.GetField(kExchangeRate, r.exchangeRate);
    row.GetField(kExchangeMultiplier, r.multiplier);
    row.GetField(kAmountCurrency, r.amountCurrency);
    row.GetField(kExchangeCurrency, r.exchangeCurrency);
    if (r.exchangeCurrency.IsEmpty()) {
      if (r.amountCurrency.HasText() || r.amount.HasText()) r.currencyNotFound = true;
    } else if (r.exchangeCurrency == data.DivisaBase) {
      BasicFromCurrencyAmount(r.amountCurrency, r.amountFromCurrency);
      if (r.amountCurrency.HasText()) {
        if (!(r.amountFromCurrency == r.amount)) {
          r.twoBasicAmounts = true;
        } else if (r.exchangeRate.HasText() && !(IntegerPart(r.exchangeRate) == CStringW(u"1"))) {
          r.rateWithBasicAmounts = true;
        }
      }
    } else {
      Riga tableRow;
      if (!FindCurrencyRateRow(r.exchangeCurrency, tableRow)) {
        r.currencyNotFound = true;
      } else {
        r.rateFixed = tableRow.GetField(dbl::rate::kIsFixed);
        r.tableRate = tableRow.GetField(dbl::rate::kRate);
        r.tableMultiplier = tableRow.GetField(dbl::rate::kMultiplier);
        r.rateMin = tableRow.GetField(dbl::rate::kRateMin);
        r.rateMax = tableRow.GetField(dbl::rate::kRateMax);
        if (!SameAmount(r.tableMultiplier, r.multiplier)) r.multiplierDiffers = true;

        Riga own;
        own.SetField(dbl::rate::kMultiplier, r.multiplier);
        own.SetField(dbl::rate::kRate, r.exchangeRate);
        Riga forBasic(own);
        CurrencyToBasicAtRate(forBasic, r.amountCurrency, r.amountFromCurrency);
        CurrencyFromBasicAmount(own, r.amount, r.amountBackInCurrency);
        if (!(r.amountFromCurrency == r.amount) &&
            !(data.CambioValidoDivisaBase && r.amountBackInCurrency == r.amountCurrency)) {
          r.rateNotCalculated = true;
        }
        if (r.rateMin.HasText() && r.exchangeRate.HasText() &&
            r.exchangeRate.ToDecimal() < r.rateMin.ToDecimal()) {
          r.rateBelowMinimum = true;
        }
        if (r.rateMax.HasText() && r.exchangeRate.HasText() &&
            r.rateMax.ToDecimal() < r.exchangeRate.ToDecimal()) {
          r.rateAboveMaximum = true;
        }
        if (r.rateFixed.HasText() && !SameAmount(r.tableRate, r.exchangeRate)) {
          Riga fixed(own);
          fixed.SetField(dbl::rate::kRate, r.tableRate);
          CStringW atFixedRate;
          CurrencyToBasicAtRate(fixed, r.amountCurrency, atFixedRate);
          if (!(atFixedRate == r.amountFromCurrency)) r.notTheFixedRate = true;
        }
        // A VAT code whose amount is the net amount.
        if (vat && r.vatCodeRow >= 0 && GetVatCodes() != nullptr) {
          const Riga* code = GetVatCodes()->GetRows().GetAt(r.vatCodeRow);
          if (code != nullptr && code->GetFieldInt(acc::vatcode::kAmountType) == 1) {
            r.vatNetAmountInCurrency = true;
          }
        }
      }
    }
  }

  ReadPostingAccount(views[1], views[2], true, fileFormat.decimals, r);
  ReadPostingAccount(views[3], views[4], false, fileFormat.decimals, r);

  // What each cost centre receives.
  for (int i = 0; i < 3; ++i) {
    TipoMovBase::CostCenter& centre = r.cc[i];
    if (centre.row < 0) continue;
    const int setting = CcSetting(data, i);
    const bool withVat = vat && r.vatPosted.HasText();
    if (withVat && setting == 1) {
      centre.amount = r.vatAmountWithVat;
    } else if (withVat && setting == 2) {
      centre.amount = r.vatAmountLessPosted;
    } else {
      centre.amount = r.amount;
    }
    if (!currencies) continue;
    GetAccountCell(centre.table, centre.row, dbl::account::kCurrency, centre.currency);
    if (centre.currency == data.DivisaBase) {
      centre.amountCurrency = centre.amount;
    } else if (centre.currency == r.exchangeCurrency) {
      if (r.vatCode.HasText() && setting != 0) {
        centre.currencyWithVat = true;
      } else {
        centre.amountCurrency = r.amountCurrency;
      }
    } else if (!r.currencyNotFound) {
      centre.notInCurrency = true;
    }
  }

  // VAT booked against the wrong kind of accounts.
  if (vat && r.vatPosted.HasText() && r.vatAccount.HasText() && !r.vatCodeNoWarning) {
    if (!r.vatSignReversed2) {
      if (IsBalanceSheetClass(r.debit.bClass) && IsProfitLossClass(r.credit.bClass)) {
        r.recoverableVatMisplaced = true;
      }
    } else if (IsBalanceSheetClass(r.credit.bClass) && IsProfitLossClass(r.debit.bClass)) {
      r.dueVatMisplaced = true;
    }
  }

  // A row whose currency is not the currency of one of its accounts posts
  // on neither: the other side alone would put the book out of balance by
  // the whole amount. The row stays in error, named by its message.
  const bool currencyDiffers = r.debit.currencyDiffers || r.credit.currencyDiffers;
  for (TipoMovDoppia::Account* side : {&r.debit, &r.credit}) {
    if (side->row < 0) continue;
    if (side->notFound || side->currencyDiffers || side->vatNotInBasic || currencyDiffers) {
      side->error = true;
    } else {
      side->posts = true;
      if (side->bClass == 0) side->noBClass = true;
    }
  }
  // The units of a side that does not post are none.
  for (TipoMovDoppia::Account* side : {&r.debit, &r.credit}) {
    if (side->posts) continue;
    side->plain = false;
    side->units = 0;
  }

  if (r.debit.code.HasText() || r.credit.code.HasText() || r.vatAccount.HasText() ||
      r.amountCurrency.HasText() || r.amount.HasText()) {
    r.hasContent = true;
  }

  r.CompletePostings(row, vat);

  if (vat && !r.vatCodeNoWarning && r.postsVat &&
      (r.vatAccountCode == r.debit.code || r.vatAccountCode == r.credit.code)) {
    r.vatAccountUsedTwice = true;
  }

  // Debit less credit, with the posted VAT on its side.
  if (r.debit.posts || r.credit.posts || r.postsVat) {
    // Plain amounts in whole units (the text the Decimal sum gives), any
    // other through Decimal.
    __int128 units = 0;
    __int128 part = 0;
    bool exact = true;
    auto addUnits = [&](bool takes, const CStringW& text, bool negative) {
      if (!takes || !exact) return;
      exact = ParseAmountUnits(text.View(), fileFormat.decimals, part);
      units += negative ? -part : part;
    };
    // The sides' amounts were read as units already.
    auto addSide = [&](const TipoMovDoppia::Account& side, bool negative) {
      if (!side.posts || !exact) return;
      exact = side.plain;
      units += negative ? -side.units : side.units;
    };
    addSide(r.debit, false);
    addSide(r.credit, true);
    addUnits(r.postsVat, r.vatPosted, r.vatSignReversed2 != r.vatCreditNote);
    if (exact) {
      FormatAmountUnits(units, fileFormat.decimals, r.imbalance);
    } else {
      Decimal imbalance;
      if (r.debit.posts) imbalance += r.debit.amount.ToDecimal();
      if (r.credit.posts) imbalance -= r.credit.amount.ToDecimal();
      if (r.postsVat) {
        if (r.vatSignReversed2 == r.vatCreditNote) {
          imbalance += r.vatPosted.ToDecimal();
        } else {
          imbalance -= r.vatPosted.ToDecimal();
        }
      }
      r.imbalance.SetDecimal(imbalance, fileFormat);
    }
  }

  if (r.debit.vatWithoutAccount || r.credit.vatWithoutAccount || r.vatNetAmountInCurrency ||
      r.debit.noBClass || r.credit.noBClass || r.notTheFixedRate || r.multiplierDiffers) {
    r.RaiseLevel(TipoMovBase::kLevelMessage);
  }
  if (r.rateBelowMinimum || r.rateAboveMaximum || r.rateNotCalculated || r.currencyNotFound ||
      r.twoBasicAmounts || r.rateWithBasicAmounts || r.foreignAmountMissing ||
      r.debit.notFound || r.debit.currencyDiffers || r.debit.vatNotInBasic ||
      r.credit.notFound || r.credit.currencyDiffers || r.credit.vatNotInBasic) {
    r.RaiseLevel(TipoMovBase::kLevelError);
  }

  r.CheckDatesAndState(row, *this);
  return true;
}

bool ContDoppia::FindPostingAccount(const CStringW& code, int& row, int32_t& bClass) {
  row = -1;
  AccountMemo::Entry* memo = nullptr;
  if (m_replayReading != 0) {
    AccountMemo& accounts = t_accountMemo;
    if (accounts.replay != m_replayReading) accounts.Start(m_replayReading);
    accounts.MakeRoom();
    memo = &accounts.Slot(code.View());
    if (memo->used) {
      row = memo->row;
      if (memo->found) bClass = memo->bClass;
      return memo->found;
    }
    ++accounts.count;
  }
  const bool found = FindAccountInAccounts(code, row);
  if (found) {
    // Read in place (GetAccountCell's text would be a copy).
    const BDTabDati* accounts = GetAccountTable(acc::table::kAccounts);
    bClass = accounts != nullptr && row < accounts->GetRowCount()
                 ? accounts->GetRows().GetAt(row)->GetFieldInt(dbl::account::kBClass)
                 : 0;
  } else {
    row = -1;
  }
  if (memo != nullptr) {
    memo->used = true;
    memo->code.assign(code.View());
    memo->found = found;
    memo->row = row;
    memo->bClass = found ? bClass : 0;
  }
  return found;
}

// The debit (AccountDebit, 1353) or credit (AccountCredit, 1354) side: the
// account as entered and the amount posted (DebitPosted or CreditPosted).
void ContDoppia::ReadPostingAccount(std::u16string_view entered, std::u16string_view posted,
                                    bool debitSide, int decimals, TipoMovDoppia& r) {
  const DatiBaseConta& data = GetBaseData();
  TipoMovDoppia::Account& side = debitSide ? r.debit : r.credit;
  AssignView(side.entered, entered);
  // Most accounts are entered without segments: the code is the text as
  // entered and there is no segment to look for.
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const bool segmented = entered.find(splitter.GetSeparator()) != std::u16string_view::npos;
  if (segmented) {
    splitter.GetPart(side.entered, 0, side.code);
  } else {
    AssignView(side.code, entered);
  }
  AssignView(side.amount, posted);
  // A plain amount (nearly all) is read as units once, here: a text that
  // reads so is a number the record keeps as it is. Any other is checked,
  // and emptied when it is no number (an empty amount is no units).
  // The credit side mostly posts the very text the debit side does: a
  // text the debit side read as plain units reads as the same units.
  if (!debitSide && r.debit.plain && posted.size() == r.debit.amount.GetLength() &&
      (posted.empty() || std::memcmp(posted.data(), r.debit.amount.GetRawBuffer(), posted.size() * sizeof(char16_t)) == 0)) {
    side.plain = true;
    side.units = r.debit.units;
  } else {
    side.plain = ParseAmountUnits(posted, decimals, side.units);
  }
  if (!side.plain && !r.KeepNumber(side.amount, debitSide ? dbl::trans::kDebitPosted : dbl::trans::kCreditPosted)) {
    side.plain = ParseAmountUnits(side.amount.View(), decimals, side.units);
  }
  // The VAT is on the debit side unless field 1124 puts it on the credit side.
  const bool vatOnThisSide = debitSide ? !r.vatSignReversed2 : r.vatSignReversed2;
  const bool vatPosted = data.ConIva && r.vatPosted.HasText();

  if (side.code.HasText()) {
    int found = -1;
    FindPostingAccount(side.code, found, side.bClass);
    if (found < 0) {
      side.notFound = true;
    } else {
      side.row = found;
      if (data.ConMultiDivisa) {
        GetAccountCell(acc::table::kAccounts, found, dbl::account::kCurrency, side.currency);
        if (side.currency == data.DivisaBase) {
          side.amountCurrency = side.amount;
        } else {
          if (r.amountCurrency.HasText() && r.amount.HasText() &&
              !(side.currency == r.exchangeCurrency) && !r.currencyNotFound) {
            side.currencyDiffers = true;
          }
          if (vatPosted && vatOnThisSide) side.vatNotInBasic = true;
          if (!side.currencyDiffers && !side.vatNotInBasic) side.amountCurrency = r.amountCurrency;
        }
      }
    }
  } else if (vatPosted && r.vatAccount.HasText() && vatOnThisSide && !r.vatCodeNoWarning &&
             side.amount.HasText()) {
    side.vatWithoutAccount = true;
  }

  std::vector<CStringW>& missing = debitSide ? r.missingDebitSegments : r.missingCreditSegments;
  bool anyMissing = false;
  if (segmented) {
    anyMissing = CheckCodeSegments(side.entered, missing);
  } else {
    missing.clear();
  }
  (debitSide ? r.debitSegmentMissing : r.creditSegmentMissing) = anyMissing;
}

void ContDoppia::ReportTransactionRowErrors(BDTabDati* table, const TipoMovDoppia& r) {
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  ReportTransactionErrors(table, r);
  const int row = r.rowIndex;
  auto add = [&](unsigned id, const CStringW& item) { ReportRowMessage(table, item, id, row); };
  const CStringW none;
  // Only the first of the three rate messages.
  if (r.rateNotCalculated) {
    add(StringIds::kMsgRateNotCalculated, none);
  } else if (r.rateBelowMinimum) {
    add(StringIds::kMsgRateBelowMinimum, none);
  } else if (r.rateAboveMaximum) {
    add(StringIds::kMsgRateAboveMaximum, none);
  }
  if (r.currencyNotFound) add(StringIds::kMsgCurrencySymbolNotFound, r.exchangeCurrency);
  if (r.twoBasicAmounts) add(StringIds::kMsgTwoBasicAmounts, none);
  if (r.rateWithBasicAmounts) add(StringIds::kMsgRateWithBasicAmounts, none);
  if (r.basicAmountMissing && !r.currencyNotFound) add(StringIds::kMsgBasicAmountMissing, none);
  if (r.foreignAmountMissing) add(StringIds::kMsgForeignAmountMissing, none);
  if (r.debit.notFound) add(StringIds::kMsgDebitNotFound, r.debit.code);
  if (r.debit.noBClass) add(StringIds::kMsgDebitNoBClass, r.debit.code);
  if (r.debit.currencyDiffers) add(StringIds::kMsgDebitCurrencyDiffers, r.debit.code);
  if (r.debit.vatNotInBasic) add(StringIds::kMsgDebitVatNotInBasic, r.debit.code);
  if (r.debit.vatWithoutAccount) add(StringIds::kMsgDebitVatWithoutAccount, none);
  if (r.vatNetAmountInCurrency) add(StringIds::kMsgVatNetAmountInCurrency, none);
  if (r.credit.notFound) add(StringIds::kMsgCreditNotFound, r.credit.code);
  if (r.credit.noBClass) add(StringIds::kMsgCreditNoBClass, r.credit.code);
  if (r.credit.currencyDiffers) add(StringIds::kMsgCreditCurrencyDiffers, r.credit.code);
  if (r.credit.vatNotInBasic) add(StringIds::kMsgCreditVatNotInBasic, r.credit.code);
  if (r.credit.vatWithoutAccount) add(StringIds::kMsgCreditVatWithoutAccount, none);
  if (r.creditSegmentMissing) {
    add(StringIds::kMsgCreditSegmentMissing, JoinCodes(r.missingCreditSegments));
  }
  if (r.debitSegmentMissing) {
    add(StringIds::kMsgDebitSegmentMissing, JoinCodes(r.missingDebitSegments));
  }
}

// --- Accounts ---

bool ContDoppia::ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                                TipoContiDoppia& r) {
  using namespace dbl::account;
  r.Reset(rowIndex);
  CheckAccountRowBase(table, rowIndex, row, r);
  const DatiBaseConta& data = GetBaseData();

  r.bClass = row.GetField(kBClass);
  r.bClassNumber = r.bClass.ToInt();
  if (r.isAccount && r.bClass.IsEmpty() && (r.opening.HasText() || r.balance.HasText())) {
    r.accountWithoutBClass = true;
  }

  if (data.ConMultiDivisa) {
    r.currency = row.GetField(kCurrency);
    r.openingCurrency = row.GetField(kOpeningCurrency);
    r.balanceCurrency = row.GetField(kBalanceCurrency);
    if (r.currency.HasText() && r.currency == data.DivisaBase) {
      BasicFromCurrencyAmount(r.openingCurrency, r.openingBasic);
      BasicFromCurrencyAmount(r.balanceCurrency, r.balanceBasic);
    } else if (r.currency.HasText()) {
      Riga rateRow;
      if (FindCurrencyRateRow(r.currency, rateRow)) {
        r.multiplier = rateRow.GetField(dbl::rate::kMultiplier);
        r.rate = rateRow.GetField(dbl::rate::kRate);
        r.rateOpening = rateRow.GetField(dbl::rate::kRateOpening);
        r.fixedRate = rateRow.GetField(dbl::rate::kIsFixed).HasText();
        if (r.fixedRate) {
          r.rateOpening = r.rate;
          rateRow.SetField(dbl::rate::kRateOpening, r.rate);
        }
        if (r.rateOpening.IsEmpty() && r.openingCurrency.HasText()) {
          r.rateMissing = true;
        } else {
          CurrencyToBasicAtOpeningRate(rateRow, r.openingCurrency, r.openingBasic);
        }
        if (r.rate.IsEmpty() && r.balanceCurrency.HasText()) {
          r.rateMissing = true;
        } else {
          Riga current(rateRow);
          CurrencyToBasicAtRate(current, r.balanceCurrency, r.balanceBasic);
          Decimal difference = r.balance.ToDecimal() - r.balanceBasic.ToDecimal();
          r.exchangeDifference.SetDecimal(difference, GetFileAmountFormat());
        }
        if (IsProfitLossClass(r.bClassNumber) && !r.fixedRate) r.profitLossNotInBasic = true;
      } else if (r.openingCurrency.HasText() || r.code.HasText()) {
        r.currencyNotFound = true;
      }
    } else if (r.code.HasText() && r.openingCurrency.HasText()) {
      r.currencyNotFound = true;
    }
  }

  if (r.group.HasText() && r.bClass.HasText()) r.groupWithBClass = true;
  if ((r.isCostCenter1 || r.isCostCenter2 || r.isCostCenter3) && r.bClass.HasText()) {
    r.costCenterWithBClass = true;
  }
  if (r.bClass.HasText()) {
    int32_t totalsRow = -1;
    BDTabDati* totals = GetTotals();
    if (totals != nullptr && totals->FindRowByKey(dbl::totals::kGroup, r.bClass, totalsRow)) {
      r.totalsRow = totalsRow;
    } else {
      r.bClassNotValid = true;
    }
  }

  if (r.profitLossNotInBasic || r.accountWithoutBClass) {
    if (r.messageLevel < TipoContiBase::kLevelMessage) r.messageLevel = TipoContiBase::kLevelMessage;
  }
  if (r.currencyNotFound || r.rateMissing || r.costCenterWithBClass || r.groupWithBClass ||
      r.bClassNotValid) {
    r.messageLevel = TipoContiBase::kLevelError;
  }
  SetAccountRowErrorLevel(r);
  return true;
}

void ContDoppia::ReportAccountRowErrors(BDTabDati* table, const TipoContiDoppia& r) {
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  const int row = r.rowIndex;
  auto add = [&](bool flag, unsigned id, const CStringW& item) {
    if (flag) ReportRowMessage(table, item, id, row, 0);
  };
  const CStringW none;
  add(r.currencyNotFound, StringIds::kMsgCurrencyNotFound, r.currency);
  add(r.rateMissing, StringIds::kMsgRateMissing, r.currency);
  add(r.costCenterWithBClass, StringIds::kMsgCostCenterWithBClass, none);
  add(r.duplicateCode, StringIds::kMsgAccountExists, r.code);
  add(r.duplicateGroup, StringIds::kMsgGroupExists, r.group);
  add(r.groupWithCode, StringIds::kMsgGroupWithAccount, r.code);
  add(r.groupWithBClass, StringIds::kMsgGroupWithBClass, r.group);
  add(r.bClassNotValid, StringIds::kMsgBClassNotValid, r.bClass);
  add(r.grIsOwnGroup, StringIds::kMsgGroupIsGr, r.gr);
  add(r.grNotFound, StringIds::kMsgGroupNotFound, r.gr);
  add(r.openingWithoutCode, StringIds::kMsgOpeningWithoutAccount, r.code);
  add(r.minusInCode, StringIds::kMsgMinusIsSegmentSeparator, none);
  add(r.accountWithoutBClass, StringIds::kMsgAccountWithoutBClass, none);
}

// --- The VAT summary's reader of a row ---

namespace {

// TipoMovBase::IsKeptNumber with the amounts of nearly every row answered
// inline: a short plain number ("-", digits, "." and digits; at most 15
// units, within the limit of the whole digits) is kept as it stands.
bool IsReaderAmountKept(std::u16string_view amount) {
  const size_t size = amount.size();
  if (size == 0) return true;
  if (size <= 15) {
    const auto isDigit = [&](size_t at) { return amount[at] >= u'0' && amount[at] <= u'9'; };
    size_t i = amount[0] == u'-' ? 1 : 0;
    const size_t first = i;
    while (i < size && isDigit(i)) ++i;
    if (i > first) {
      if (i == size) return true;
      if (amount[i] == u'.' && ++i < size) {
        while (i < size && isDigit(i)) ++i;
        if (i == size) return true;
      }
    }
  }
  return TipoMovBase::IsKeptNumber(amount);
}

// A lookup's answers by the texts that decide them, for the rows of one
// pass on one thread; emptied when it grows past its room (books whose
// rows all differ then cost a lookup per row, as without it). The key of
// the texts (each with its length before it) is written once into the
// memo's buffer, then hashed four units at a time and compared whole.
template <class Answer>
class PassMemo {
 public:
  using Parts = std::initializer_list<std::u16string_view>;

  // The answer kept for these texts, or none (the place for it is noted
  // for the Keep that follows).
  const Answer* Find(Parts parts) {
    WriteKey(parts);
    m_hash = HashOf(m_key.data(), m_length);
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = m_hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_slots[at];
      if (slot.generation != m_generation) return nullptr;
      if (slot.hash == m_hash && slot.key.size() == m_length &&
          std::memcmp(slot.key.data(), m_key.data(), m_length * sizeof(char16_t)) == 0) {
        return &slot.answer;
      }
    }
  }

  // Keeps the answer for the texts just looked up in vain; the answer
  // given back stays until the next Keep.
  const Answer& Keep(const Answer& answer) {
    if (m_count >= kRoom) {
      ++m_generation;
      m_count = 0;
    }
    if (2 * (m_count + 1) > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    size_t at = m_hash & mask;
    while (m_slots[at].generation == m_generation) at = (at + 1) & mask;
    Slot& slot = m_slots[at];
    slot.generation = m_generation;
    slot.hash = m_hash;
    slot.key.assign(m_key.data(), m_length);
    slot.answer = answer;
    ++m_count;
    return slot.answer;
  }

 private:
  static constexpr size_t kRoom = 1 << 14;
  struct Slot {
    uint32_t generation = 0;
    uint64_t hash = 0;
    std::u16string key;
    Answer answer{};
  };

  // The key of the texts into m_key (m_length units): each text's length
  // in two units, then its units. The texts are short (codes, rates,
  // flags).
  void WriteKey(Parts parts) {
    size_t length = 0;
    for (const std::u16string_view part : parts) length += 2 + part.size();
    // Room for the last four units the hash reads at once.
    if (m_key.size() < length + 4) m_key.resize(length + 4);
    char16_t* to = m_key.data();
    for (const std::u16string_view part : parts) {
      *to++ = static_cast<char16_t>(part.size() & 0xFFFF);
      *to++ = static_cast<char16_t>(part.size() >> 16);
      for (const char16_t unit : part) *to++ = unit;
    }
    m_length = length;
  }
  // Four units a step, the last ones padded with zeros (the length of
  // every text is in the key: keys that differ only by the padding differ
  // in their lengths).
  static uint64_t HashOf(char16_t* key, size_t length) {
    std::fill_n(key + length, 4, u'\0');
    uint64_t h = 0xCBF29CE484222325ULL ^ length;
    for (size_t at = 0; at < length; at += 4) {
      uint64_t word = 0;
      std::memcpy(&word, key + at, sizeof word);
      h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
      h ^= h >> 32;
    }
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 33);
  }
  // Twice the room, the kept answers placed again.
  void Grow() {
    std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
      if (slot.generation != m_generation) continue;
      size_t at = slot.hash & mask;
      while (m_slots[at].generation == m_generation) at = (at + 1) & mask;
      m_slots[at] = std::move(slot);
    }
  }

  std::vector<Slot> m_slots;
  // The key of the last Find.
  std::vector<char16_t> m_key;
  size_t m_length = 0;
  size_t m_count = 0;
  // Slots of an earlier generation are empty; 0 marks slots never used.
  uint32_t m_generation = 1;
  uint64_t m_hash = 0;
};

// The VAT summary's reader of the rows of a book in its basic currency
// alone: the answers of ReadTransactionRow without making the whole
// record. What the VAT code, the VAT account and the cost centres give
// depends only on their texts (and on the tables, which the pass leaves as
// they are): the common reader (TipoMovBase::ReadCommon) answers once per
// set of texts. The amounts, the accounts, the dates and the lock are read
// row by row as the whole reader reads them.
class BasicCurrencyVatLineReader : public ContBase::VatLineReader {
 public:
  explicit BasicCurrencyVatLineReader(ContDoppia& kind) : m_kind(kind), m_splitter(kind.MakeSegmentSplitter()) {}

  ContBase::VatLineVerdict Read(int rowIndex, const Riga& row) override {
    if (row.attribute3 == kSummaryRow) return ContBase::VatLineVerdict();
    std::u16string_view views[vCount];
    row.values.GetFieldViews(Keys(), views);
    return ReadViews(rowIndex, row, views);
  }

  const ContCampo::FieldKeys* ViewKeys() const override { return &Keys(); }

  ContBase::VatLineVerdict ReadViews(int rowIndex, const Riga& row, const std::u16string_view* views) override {
    ContBase::VatLineVerdict verdict;
    if (row.attribute3 == kSummaryRow) return verdict;
    const DatiBaseConta& data = m_kind.GetBaseData();
    const bool vat = data.ConIva;

    // The amounts as the record keeps them: a text that is no number is
    // emptied and puts the row in error.
    bool notNumber = false;
    bool postedHasText = false;
    if (vat) {
      // Read in place: a kept amount made positive has text where it has
      // a unit other than a minus.
      const std::u16string_view posted = views[vPosted];
      if (!IsReaderAmountKept(posted)) {
        notNumber = true;
      } else {
        postedHasText = posted.find_first_not_of(u'-') != std::u16string_view::npos;
      }
      notNumber = notNumber || !IsReaderAmountKept(views[vAmountWithVat]) ||
                  !IsReaderAmountKept(views[vAmountLessPosted]);
    }
    const bool amountKept = IsReaderAmountKept(views[vAmount]);
    notNumber = notNumber || !amountKept || !IsReaderAmountKept(views[vDebitPosted]) ||
                !IsReaderAmountKept(views[vCreditPosted]);
    const std::u16string_view amount = amountKept ? views[vAmount] : std::u16string_view();
    verdict.creditNote = vat && postedHasText && !amount.empty() && amount[0] == u'-';

    // The VAT code, the VAT account and the cost centres.
    const bool noVat = !vat;
    const std::u16string_view none;
    const PassMemo<Common>::Parts parts = {
        noVat ? none : views[vCode], noVat ? none : views[vRate], noVat ? none : views[vIsDue],
        noVat ? none : views[vAmountType], noVat ? none : views[vAccount], noVat ? none : views[vRateOnGross],
        noVat ? none : views[vRoundMin], noVat ? none : views[vAmountError],
        postedHasText ? std::u16string_view(u"1") : none, views[vCc1], views[vCc2], views[vCc3]};
    const Common* common = m_common.Find(parts);
    if (common == nullptr) {
      m_record.Reset(rowIndex);
      m_record.ReadCommon(row, m_kind);
      Common found;
      found.error = m_record.vatCodeNotFound || m_record.vatAccountNotFound || m_record.vatParametersDiffer ||
                    m_record.vatGreaterThanAmount || m_record.vatResultTooLarge;
      for (const TipoMovBase::CostCenter& centre : m_record.cc) found.error = found.error || centre.notFound;
      found.content = m_record.hasContent || m_record.vatAccount.HasText();
      common = &m_common.Keep(found);
    }

    // The accounts: a code that Accounts lacks puts the row in error.
    const Side debit = ReadSide(views[vDebit]);
    const Side credit = ReadSide(views[vCredit]);
    const bool hasContent = common->content || debit.code || credit.code || !amount.empty();

    // The dates and the lock, as TipoMovBase::CheckDatesAndState reads them.
    static const CStringW kNoLock;
    const CStringW& lockDate = TipoMovBase::IsReadingBudgetRows() ? kNoLock : data.BloccoRegistrazioni_ActualDate;
    bool ignored = false;
    if (!views[vDate].empty()) {
      // The date is compared only with a lock date.
      if (lockDate.HasText()) {
        AssignView(m_date, views[vDate]);
        ignored = m_date.LessOrEqual(lockDate) && views[vLockNumber].empty();
      }
    } else {
      ignored = (data.DataRegistrazioneObbligatoria || lockDate.HasText()) && hasContent;
    }
    verdict.error = notNumber || common->error || debit.notFound || credit.notFound || ignored;
    return verdict;
  }

 private:
  // The fields the reader reads, in the order of its views.
  enum {
    vDate, vCc1, vCc2, vCc3, vCode, vRate, vIsDue, vAmountType, vAccount, vRateOnGross, vRoundMin,
    vAmountError, vPosted, vAmountWithVat, vAmountLessPosted, vAmount, vDebit, vDebitPosted, vCredit,
    vCreditPosted, vLockNumber, vCount
  };
  static const ContCampo::FieldKeys& Keys() {
    namespace at = acc::trans;
    namespace dt = dbl::trans;
    static constexpr int kKeyList[] = {
        at::kDate,          at::kCc1,           at::kCc2,           at::kCc3,
        at::kVatCode,       at::kVatRate,       at::kVatIsDue,      at::kVatAmountType,
        at::kVatAccount,    at::kVatRateOnGross, at::kVatRoundMin,  at::kVatAmountError,
        at::kVatPosted,     at::kVatAmountWithVat, at::kVatAmountLessPosted, dt::kAmount,
        dt::kAccountDebit,  dt::kDebitPosted,   dt::kAccountCredit, dt::kCreditPosted,
        at::kLockNumber};
    static_assert(sizeof kKeyList / sizeof kKeyList[0] == vCount);
    static const ContCampo::FieldKeys kKeys(kKeyList, vCount);
    return kKeys;
  }

  struct Common {
    bool error = false;
    bool content = false;  // a VAT account or a cost centre
  };
  struct Side {
    bool code = false;
    bool notFound = false;
  };

  static void AssignView(CStringWBase& text, std::u16string_view view) {
    text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  }

  // A debit or credit account as entered: its code before the segments,
  // looked up in Accounts.
  Side ReadSide(std::u16string_view entered) {
    if (const Side* known = m_sides.Find(entered)) return *known;
    Side side;
    AssignView(m_entered, entered);
    m_splitter.GetPart(m_entered, 0, m_code);
    if (m_code.HasText()) {
      side.code = true;
      int row = -1;
      side.notFound = !m_kind.FindAccountInAccounts(m_code, row);
    }
    // Books whose rows name ever new texts keep a bounded table.
    if (m_sides.Count() >= kMostSides) m_sides.Clear();
    return m_sides.Keep(entered, side);
  }

  ContDoppia& m_kind;
  TipoCampoConParti m_splitter;
  TipoMovDoppia m_record;
  PassMemo<Common> m_common;
  static constexpr size_t kMostSides = 1 << 14;
  ShortCodeMemo<Side> m_sides;
  CStringW m_date;
  CStringW m_entered;
  CStringW m_code;
};

}  // namespace

std::unique_ptr<ContBase::VatLineReader> ContDoppia::MakeVatLineReader() {
  // Books with currencies read the rows whole: their checks of rates and
  // currencies need the record.
  if (GetBaseData().ConMultiDivisa) return ContBase::MakeVatLineReader();
  return std::make_unique<BasicCurrencyVatLineReader>(*this);
}
