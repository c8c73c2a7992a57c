// ContCassa: reading and checking the rows of a cash-book or
// income-and-expense file, their messages and the derived amounts of a
// transaction row.

#include <algorithm>
#include <array>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowCellWrites.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/ScratchText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;
namespace cash = acc::cash;

void ReportCashRowMessage(BDTabDati* table, int row, unsigned messageId, const CStringW& item = CStringW()) {
  ContBase::ReportRowMessage(table, item, messageId, row);
}

// A signed amount made unsigned in place; whether it had a minus.
bool TakeSign(CStringW& text) {
  const bool negative = text.GetAt(0) == u'-';
  if (negative) text.MakePositive();
  return negative;
}

Decimal Signed(const CStringW& text, bool negative) {
  const Decimal value = Decimal::FromText(text);
  return negative ? value.Negated() : value;
}

}  // namespace

// --- Account rows ---

bool ContCassa::ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                               TipoContiCassa& record) {
  if (!CheckAccountRowBase(table, rowIndex, row, record)) return true;
  if (record.code.HasText()) {
    BDTabDati* other = table->GetId() == acc::table::kAccounts ? GetCategories() : GetAccounts();
    int32_t found = -1;
    if (other != nullptr && other->FindRowByKey(acc::account::kAccount, record.code, found)) {
      record.duplicateCode = true;
    }
  }
  SetAccountRowErrorLevel(record);
  return true;
}

bool ContCassa::ReportAccountRowMessages(BDTabDati* table, const TipoContiCassa& r) {
  const int row = r.rowIndex;
  if (r.duplicateCode) ReportCashRowMessage(table, row, id::kMsgAccountExists, r.code);
  if (r.duplicateGroup) ReportCashRowMessage(table, row, id::kMsgGroupExists, r.group);
  if (r.groupWithCode) ReportCashRowMessage(table, row, id::kMsgGroupWithAccount);
  if (r.grIsOwnGroup) ReportCashRowMessage(table, row, id::kMsgGroupIsGr, r.gr);
  if (r.grNotFound) ReportCashRowMessage(table, row, id::kMsgGroupNotFound, r.gr);
  if (r.openingWithoutCode) ReportCashRowMessage(table, row, id::kMsgOpeningWithoutAccount);
  if (r.minusInCode) ReportCashRowMessage(table, row, id::kMsgMinusIsSegmentSeparator);
  return true;
}

void ContCassa::RereadAccountRows(BDTabDati* table, bool report) {
  if (table == nullptr) return;
  TipoContiCassa record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    ReadAccountRow(table, i, *table->GetRows().GetAt(i), record);
    table->SetRowMessageLevel(i, record.messageLevel);
    if (report) ReportAccountRowMessages(table, record);
  }
}

// --- Transaction rows ---

bool ContCassa::ReadTransactionRow(int rowIndex, const Riga& row, TipoMovCassa& r) {
  r.Reset(rowIndex);
  // The common values and the kind's in one walk of the row, taken into the
  // record's own texts: their buffers are reused row after row.
  constexpr int kCommon = TipoMovBase::kCommonKeyCount;
  static const ContCampo::FieldKeys kKeys = [] {
    std::array<int, kCommon + 9> keys{};
    std::copy_n(TipoMovBase::kCommonKeys, kCommon, keys.begin());
    const int own[9] = {cash::kIncome,         cash::kExpenses,
                        cash::kAmountField,    cash::kAccountAmountField,
                        cash::kCategoryAmountField, cash::kCategory,
                        cash::kAccount,        acc::trans::kVatAmount,
                        acc::trans::kVatIsDue};
    std::copy_n(own, 9, keys.begin() + kCommon);
    return ContCampo::FieldKeys(keys.data(), kCommon + 9);
  }();
  std::u16string_view allViews[kCommon + 9];
  row.values.GetFieldViews(kKeys, allViews);
  r.ReadCommon(row, *this, allViews);
  if (row.attribute3 == 2) return true;

  const DatiBaseConta& data = GetBaseData();
  const bool cashBook = !data.ContaEntrateUscite;
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const std::u16string_view* views = allViews + kCommon;
  auto take = [&](CStringWBase& text, int i) {
    text.AssignChars(views[i].data(), static_cast<uint32_t>(views[i].size()));
  };
  take(r.income, 0);
  take(r.expenses, 1);
  take(r.amount, 2);
  r.KeepNumber(r.amount, cash::kAmountField);
  take(r.accountAmount, 3);
  r.KeepNumber(r.accountAmount, cash::kAccountAmountField);
  r.accountAmountNegative = TakeSign(r.accountAmount);
  take(r.categoryAmount, 4);
  r.KeepNumber(r.categoryAmount, cash::kCategoryAmountField);
  r.categoryAmountNegative = TakeSign(r.categoryAmount);
  take(r.categoryText, 5);
  take(r.accountText, 6);
  splitter.GetPart(r.categoryText, 0, r.categoryCode);
  splitter.GetPart(r.accountText, 0, r.accountCode);
  // A replay has looked the cash account up once.
  const bool cashAccountKnown = cashBook && !row.IsEmpty() && m_cashAccount != nullptr;
  if (cashAccountKnown) {
    // Copied, not shared: the reading threads would all count references on
    // the one block of the code.
    r.accountCode.AssignChars(m_cashAccount->code.GetRawBuffer(), m_cashAccount->code.GetLength());
  } else if (cashBook && !row.IsEmpty()) {
    r.accountCode = GetCashAccountCode();
  }

  if (data.ConMultiDivisa) {
    r.amountCurrency2 = row.GetField(cash::kAmountCurrency2);
    Riga rate;
    if (GetCurrentExchangeRateRow(data, nullptr, data.Divisa2, rate)) {
      ExchangeRateFromReference(data.FormatoImportiDivisa2, rate, r.computedCurrency2,
                                r.accountAmount);
      if (r.computedCurrency2.GetAt(0) == u'-') {
        r.currency2Error = true;
        CStringW back;
        ExchangeRateToReference(GetFileAmountFormat(), rate, r.amountCurrency2, back);
        if (data.CambioValidoDivisaBase && back == SignedAmount(r.income, r.expenses)) {
          r.currency2Error = false;
        }
      }
    }
  }

  if (r.accountCode.HasText()) {
    if (cashAccountKnown) {
      r.accountFound = m_cashAccount->found;
      r.accountRow = m_cashAccount->row;
    } else {
      r.accountFound = FindAccountInAccounts(r.accountCode, r.accountRow);
    }
    r.accountNotFound = !r.accountFound;
    r.accountSegmentsMissing = CheckCodeSegments(r.accountText, r.missingAccountSegments);
  }
  if (r.categoryCode.HasText()) {
    int table = 0;
    int found = -1;
    FindAccount(r.categoryCode, table, found);
    if (found < 0 || (cashBook && table == acc::table::kAccounts)) {
      r.categoryNotFound = true;
    } else {
      r.categoryFound = true;
      r.categoryTable = table;
      r.categoryRow = found;
      if (table == acc::table::kAccounts) r.categoryAmountNegative = !r.categoryAmountNegative;
    }
    r.categorySegmentsMissing = CheckCodeSegments(r.categoryText, r.missingCategorySegments);
  }

  const bool vatAmountPresent = data.ConIva && !views[7].empty();
  const int useAmount[3] = {data.CC1_RegIva_usaImporto, data.CC2_RegIva_usaImporto,
                            data.CC3_RegIva_usaImporto};
  for (int i = 0; i < 3; ++i) {
    TipoMovBase::CostCenter& centre = r.cc[i];
    if (centre.code.IsEmpty()) continue;
    if (vatAmountPresent && useAmount[i] == 1) {
      row.GetField(acc::trans::kVatAmountWithVat, centre.amount);
    } else if (vatAmountPresent && useAmount[i] == 2) {
      row.GetField(acc::trans::kVatAmountLessPosted, centre.amount);
    } else {
      centre.amount = r.amount;
      centre.amount.MakePositive();
    }
    if (data.segnoCCisSegnoImporto && r.accountAmountNegative) centre.amount.MakeNegative();
  }

  r.CompletePostings(row, data.ConIva);

  // The refund of a sale (an expense with a due code, whose split turned
  // the VAT: it is stored positive) carries its VAT the other way round to
  // the code's: a credit note, whose VAT posts and balances the row the
  // other way.
  if (data.ConIva && r.postsVat) {
    const std::u16string_view posted = row.GetFieldView(acc::trans::kVatPosted);
    r.vatCreditNote = r.vatSignReversed2 && !posted.empty() && posted.front() != u'-';
  }
  const bool due = !views[8].empty();
  // The way the posted VAT balances the row.
  const bool vatLessens = due != r.vatCreditNote;
  if (data.ConIva && r.postsVat) {
    if (!r.vatCodeNoWarning &&
        (r.vatAccountCode == r.accountCode || r.vatAccountCode == r.categoryCode)) {
      r.vatAccountUsedTwice = true;
    }
    // A VAT account in Categories takes the VAT the other way round to an
    // account in Accounts: the due VAT of a sale is its income, the
    // recoverable VAT of a purchase its expense. Only the posting turns; the
    // row's balance takes the VAT as the transaction carries it.
    if (r.vatAccountTable == acc::table::kCategories) r.vatSignReversed = !r.vatSignReversed;
  }

  const bool categoryNegative =
      r.categoryAmountNegative != (r.categoryTable == acc::table::kCategories);
  const DecimalFormat format = GetFileAmountFormat();
  // Plain amounts are summed in whole units (the same text as the Decimal
  // sum gives); any other goes through Decimal.
  __int128 units = 0;
  __int128 part = 0;
  bool exact = true;
  auto addUnits = [&](bool takes, const CStringW& text, bool negative) {
    if (!takes || !exact) return;
    exact = ParseAmountUnits(text.View(), format.decimals, part);
    units += negative ? -part : part;
  };
  addUnits(r.accountFound, r.accountAmount, r.accountAmountNegative);
  addUnits(r.categoryFound, r.categoryAmount, categoryNegative);
  addUnits(r.postsVat, r.vatPosted, vatLessens);
  if (exact) {
    FormatAmountUnits(units, format.decimals, r.balance);
  } else {
    Decimal balance;
    if (r.accountFound) balance += Signed(r.accountAmount, r.accountAmountNegative);
    if (r.categoryFound) balance += Signed(r.categoryAmount, categoryNegative);
    if (r.postsVat) {
      const Decimal vat = Decimal::FromText(r.vatPosted);
      if (vatLessens) {
        balance -= vat;
      } else {
        balance += vat;
      }
    }
    r.balance.SetDecimal(balance, format);
  }
  if (cashBook && r.postsVat && r.balance.HasText()) r.balanceError = true;

  if (data.ConIva && r.vatAccount.HasText() && r.categoryAmount.HasText() &&
      r.vatPosted.HasText() && !r.vatCodeNoWarning) {
    const bool inCategories = r.categoryTable == acc::table::kCategories;
    const bool inAccounts = r.categoryTable == acc::table::kAccounts;
    if (!due) {
      if ((inCategories && !r.categoryAmountNegative) || (inAccounts && r.categoryAmountNegative)) {
        r.recoverableVatMisplaced = true;
      }
    } else if ((inCategories && r.categoryAmountNegative) ||
               (inAccounts && !r.categoryAmountNegative)) {
      r.dueVatMisplaced = true;
    }
  }

  if (r.categoryCode.HasText() || r.vatAccount.HasText() || r.accountAmount.HasText() ||
      r.amountCurrency2.HasText()) {
    r.hasContent = true;
  }
  if (r.balanceError || r.categoryNotFound || r.accountNotFound || r.currency2Error) {
    r.RaiseLevel(TipoMovBase::kLevelError);
  }
  r.CheckDatesAndState(row, *this);
  return true;
}

bool ContCassa::ReportTransactionRowMessages(const TipoMovCassa& r, BDTabDati* table) {
  if (table == nullptr) table = GetTransactions();
  ReportTransactionErrors(table, r);
  if (r.balanceError) ReportCashRowMessage(table, r.rowIndex, id::kMsgBalanceNotZero, r.balance);
  if (r.accountNotFound) ReportCashRowMessage(table, r.rowIndex, id::kMsgAccountNotFound, r.accountCode);
  if (r.categoryNotFound) ReportCashRowMessage(table, r.rowIndex, id::kMsgCategoryNotFound, r.categoryCode);
  return true;
}

// --- Derived amounts ---

CStringW ContCassa::SignedAmount(const CStringWBase& income, const CStringWBase& expenses) const {
  CStringW result;
  SignedAmount(income.View(), expenses.View(), result);
  return result;
}

void ContCassa::SignedAmount(std::u16string_view income, std::u16string_view expenses,
                             CStringW& result) const {
  if (expenses.empty()) {
    result.AssignChars(income.data(), static_cast<uint32_t>(income.size()));
  } else if (income.empty()) {
    result.AssignChars(expenses.data(), static_cast<uint32_t>(expenses.size()));
    result.ToggleSign();
  } else {
    CStringW in;
    CStringW out;
    in.AssignChars(income.data(), static_cast<uint32_t>(income.size()));
    out.AssignChars(expenses.data(), static_cast<uint32_t>(expenses.size()));
    result.SetDecimal(Decimal::FromText(in) - Decimal::FromText(out), GetFileAmountFormat());
  }
}

bool ContCassa::ComputeDerivedAmounts(Riga& row) {
  // Texts of the thread: their buffers serve row after row.
  ScratchText texts[4];
  CStringW& amount = *texts[0];
  CStringW& category = *texts[1];
  CStringW& accountAmount = *texts[2];
  CStringW& categoryAmount = *texts[3];
  // The row's values in one walk; the views point into the row and serve
  // until it is written.
  static const int kKeyList[7] = {cash::kIncome,         cash::kExpenses,
                                  cash::kCategory,       cash::kAmountField,
                                  cash::kAccountAmountField, cash::kCategoryAmountField,
                                  acc::trans::kVatContraAccount};
  static const ContCampo::FieldKeys kKeys(kKeyList, 7);
  std::u16string_view views[7];
  uint64_t found = row.values.GetFieldViews(kKeys, views);
  SignedAmount(views[0], views[1], amount);
  category.AssignChars(views[2].data(), static_cast<uint32_t>(views[2].size()));
  MakeSegmentSplitter().GetPart(category, 0, category);
  accountAmount = amount;
  categoryAmount = amount;
  bool forced = false;
  if (GetBaseData().ConIva) {
    DatiIvaMovimento split(this);
    split.refundTurnsVat = true;
    if (split.Apply(row, amount)) {
      const bool negative = amount.GetAt(0) == u'-';
      const bool sameSign = (split.postedVat.GetAt(0) == u'-') == negative;
      accountAmount = sameSign ? split.amountLessPostedVat : split.amountWithVat;
      categoryAmount = sameSign ? split.amountWithVat : split.amountLessPostedVat;
      if (negative) {
        accountAmount.MakeNegative();
        categoryAmount.MakeNegative();
      }
    }
    forced = split.rowChanged;
    // The split may have written the row.
    found = row.values.GetFieldViews(kKeys, views);
  }
  const struct {
    int field;
    const CStringW& value;
  } fields[] = {{cash::kAmountField, amount},
                {cash::kAccountAmountField, accountAmount},
                {cash::kCategoryAmountField, categoryAmount},
                {acc::trans::kVatContraAccount, category}};
  bool differs = forced;
  for (int i = 0; i < 4; ++i) differs = differs || views[3 + i] != fields[i].value.View();
  if (!differs) return false;
  // Room for the four at once, and for the cells written after them (the
  // amounts booked, the descriptions, the running balance), which usually
  // fit in kLaterCellsRoom more units: the row is not grown again. A field
  // the row has no entry of is appended without a walk for an old one.
  constexpr uint32_t kLaterCellsRoom = 64;
  uint32_t room = 1;
  for (const auto& f : fields) room += f.value.GetLength() + 3;
  row.values.Reserve(row.values.GetLength() + room + kLaterCellsRoom);
  for (int i = 0; i < 4; ++i) {
    const CStringW& value = fields[i].value;
    if ((found >> (3 + i)) & 1) {
      row.SetField(fields[i].field, value);
    } else {
      row.values.AppendFieldUnits(fields[i].field, value.GetRawBuffer(), value.GetLength());
    }
  }
  return true;
}

bool ContCassa::WriteComputedColumns(Riga& row, const TipoMovCassa& record) const {
  RowCellWrites writes;
  AddComputedColumns(writes, record);
  return writes.Apply(row);
}

void ContCassa::AddComputedColumns(RowCellWrites& writes, const TipoMovCassa& record) const {
  AddComputedTransactionValues(writes, record);
  ScratchText text;
  CStringW& amount = *text;
  record.GetAccountAmount(amount);
  writes.Add(acc::trans::kAccountDebitAmount, amount);
  record.GetCategoryAmount(amount);
  writes.Add(acc::trans::kAccountDebitAmountCurrency, amount);
}
