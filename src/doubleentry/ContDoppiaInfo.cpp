// ContDoppia: the lines of the information pane for the current cell: the
// state of the accounting, the checks of the current account or
// transaction row, the F6 hint and, for a transaction, every account it
// posts to with the account's balance.

#include "accounting/AccountingIds.h"
#include "accounting/InfoPaneWriter.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;

// Refills the information pane whenever the current cell moves. OnCurrentCellChanged clears the
// pane and picks a method by table; account and transaction rows are read afresh into a record,
// and the flags that reading sets become red or blue lines. Lines appear in the order of the
// calls, so the state of the whole file stands above the errors of the row, and the descriptions
// and balances come last. Rows of transaction-like tables end in ShowAccountLine, which looks each
// posted account up in Accounts.
constexpr int kJournalTable = 160;

// Memorized texts count as transactions only when their source table is Transactions. With any
// other source, or a table not listed, the pane stays as ClearPaneForCell left it.
bool IsTransactionView(int tableId, const BDTabDati& table) {
  switch (tableId) {
    case acc::table::kTransactions:
    case acc::table::kBudget:
    case acc::table::kVatReport:
    case acc::table::kAccountCard:
    case kJournalTable:
      return true;
    case acc::table::kMemorizedTexts:
      return table.GetMemorizedSourceId() == acc::table::kTransactions;
    default:
      return false;
  }
}

}  // namespace

// The methods called from here use the row index without checking it, so they must be reached only
// after ClearPaneForCell has returned a table.
void ContDoppia::OnCurrentCellChanged(int tableId, int row, int column) {
  BDTabDati* table = ClearPaneForCell(tableId, row);
  if (table == nullptr) return;
  InfoPaneWriter out(GetInfoPane());
  if (tableId == acc::table::kAccounts) {
    ShowAccountRowState(table, row, column, out);
  } else if (tableId == acc::table::kVatCodes) {
    ShowVatCodeInfo(row, column);
  } else if (tableId == acc::table::kExchangeRates) {
    // A dated rate gets the notice only in a multi-currency file; a rate row without a date gets
    // no line.
    if (GetBaseData().ConMultiDivisa &&
        table->GetRows().GetAt(row)->GetField(dbl::rate::kDate).HasText()) {
      out.Blue(id::kInfoDatedRateNotUsed);
    }
  } else if (IsTransactionView(tableId, *table)) {
    ShowTransactionRowState(table, tableId, row, column, out);
  }
}

// Rereads the row into a TipoContiDoppia and turns its flags into lines. Problems come first, then
// the hint for the opening column, then the descriptions of the class, the Gr and the currency the
// row refers to.
void ContDoppia::ShowAccountRowState(BDTabDati* table, int rowIndex, int column,
                                     InfoPaneWriter& out) {
  using namespace dbl::account;
  const DatiBaseConta& data = GetBaseData();
  const Riga& stored = *table->GetRows().GetAt(rowIndex);
  TipoContiDoppia r;
  ReadAccountRow(table, rowIndex, stored, r);
  // At most one of these three shows, the heaviest first: while a full recheck is pending, neither
  // the error rows nor the outdated totals are mentioned.
  if (data.DeveRicalcolareTutto) {
    out.Red(id::kMsgRecheckNeeded);
  } else if (table->HasErrorRows()) {
    out.Red(id::kMsgErrorsInLines);
  } else if (data.DeveRicalcolareTotali) {
    out.Blue(id::kInfoTotalsNotUpdated);
  }
  if (data.DifferenzaSaldiIniziali.HasText()) {
    out.Difference(data.DifferenzaSaldiIniziali, id::kInfoOpeningDifference);
  }
  if (r.currencyNotFound) out.Red(id::kMsgCurrencyNotFound, r.currency);
  if (r.rateMissing) out.Red(id::kMsgRateMissing, r.currency);
  if (r.costCenterWithBClass) out.Red(id::kMsgCostCenterWithBClass, r.code);
  // A code that exists twice hides the message about a group on the same row, so the user deals
  // with the duplicate first.
  if (r.duplicateCode) {
    out.Red(id::kMsgAccountExists, r.code);
  } else if (r.groupWithCode) {
    out.Red(id::kMsgGroupWithAccount, r.code);
  }
  if (r.duplicateGroup) out.Red(id::kMsgGroupExists, r.group);
  if (r.groupWithBClass) out.Red(id::kMsgGroupWithBClass, r.group);
  if (r.bClassNotValid) out.Red(id::kMsgBClassNotValid, r.bClass);
  if (r.grNotFound) out.Red(id::kMsgGroupNotFound, r.gr);
  if (r.grIsOwnGroup) out.Red(id::kMsgGroupIsGr, r.gr);
  const CStringW currency = stored.GetField(kCurrency);
  if (data.ConMultiDivisa && currency.HasText()) {
    // One message at most: a row with currency USD, group 10 and no code is told only that a group
    // takes no currency, not that the account is missing.
    if (r.group.HasText()) {
      out.Red(id::kMsgGroupWithCurrency, r.group);
    } else if (r.code.IsEmpty()) {
      out.Red(id::kMsgCurrencyWithoutAccount, currency);
    }
  }
  if (r.openingWithoutCode) out.Red(id::kMsgOpeningWithoutAccount);
  if (r.minusInCode) out.Red(id::kMsgMinusIsSegmentSeparator, r.code);
  if (r.profitLossNotInBasic) out.Blue(id::kMsgProfitLossNotInBasic, r.code);
  if (r.accountWithoutBClass) out.Blue(id::kMsgAccountWithoutBClass, r.code);

  // The sign hint belongs to the column where the opening is typed: the currency opening in a
  // multi-currency file, the plain opening otherwise.
  const int openingColumn = data.ConMultiDivisa ? kOpeningCurrency : kOpening;
  if (r.code.HasText() && column == openingColumn) {
    out.Hint(GetResString(id::kInfoOpeningCreditsNegative));
    out.Hint(GetResString(id::kHintInvertSign));
  }
  // totalsRow is a row index into Totals, negative when the class has no row there; both it and
  // the table must be checked before the lookup.
  if (r.totalsRow >= 0 && GetTotals() != nullptr) {
    out.Text(r.bClass, GetTotals()->GetRows().GetAt(r.totalsRow)->GetField(dbl::totals::kDescription));
  }
  int32_t groupRow = -1;
  const bool grFound = r.gr.HasText() && table->FindRowByKey(kGroup, r.gr, groupRow);
  if (grFound) out.Text(r.gr, table->GetRows().GetAt(groupRow)->GetField(kDescription));
  if (data.ConMultiDivisa && currency.HasText()) {
    Riga rateRow;
    CStringW description;
    // A currency without a rate row still gets its line, with an empty description.
    if (FindCurrencyRateRow(currency, rateRow)) description = rateRow.GetField(acc::rate::kDescription);
    out.Text(currency, description);
  }
  if (grFound && (r.code.HasText() || r.group.HasText())) {
    // The account code wins when a row has both code and group. With code 1000 and Gr 10, @CN
    // becomes 1000 and @GN becomes 10 in the account wording.
    const bool account = r.code.HasText();
    CStringW text = GetResString(account ? id::kInfoAccountAddedToGroup : id::kInfoGroupAddedToGroup);
    text.ReplaceAll(CStringW(u"@CN"), account ? r.code : r.group);
    text.ReplaceAll(CStringW(u"@GN"), r.gr);
    out.Hint(text);
  }
}

// Serves every table IsTransactionView accepts. The row is read once into r; the flags give the
// messages, and the posting getters of the same record then name the accounts, so both parts
// describe the same reading.
void ContDoppia::ShowTransactionRowState(BDTabDati* table, int tableId, int rowIndex, int column,
                                         InfoPaneWriter& out) {
  using namespace dbl::trans;
  const DatiBaseConta& data = GetBaseData();
  const Riga& stored = *table->GetRows().GetAt(rowIndex);
  TipoMovDoppia r;
  if (tableId == acc::table::kMemorizedTexts) {
    // A memorized text is no transaction: its amounts are left out and it
    // shows no amount errors.
    Riga copy(stored);
    copy.RemoveField(kAmount);
    copy.RemoveField(kAmountCurrency);
    // Row index -1 is passed because the copy is not a row of the table. The amounts are removed
    // from the copy only; the stored row keeps them.
    ReadTransactionRow(-1, copy, r);
    r.basicAmountMissing = false;
    r.foreignAmountMissing = false;
    r.twoBasicAmounts = false;
    r.rateNotCalculated = false;
  } else {
    // The object must live across the read: it tells ReadTransactionRow whether the row belongs to
    // the budget, and its scope ends with this branch.
    const TipoMovBase::ReadingBudgetRows reading(tableId == acc::table::kBudget);
    ReadTransactionRow(rowIndex, stored, r);
  }
  if (data.DeveRicalcolareTutto) out.Red(id::kMsgRecheckNeeded);
  // Transactions and Budget each show their own debit/credit difference; the other views show
  // neither.
  if (tableId == acc::table::kTransactions && data.DifferenzaDareAvere.HasText()) {
    out.Difference(data.DifferenzaDareAvere, id::kInfoDebitCreditDifference);
  } else if (tableId == acc::table::kBudget && data.BudgetDifferenzaDareAvere.HasText()) {
    out.Difference(data.BudgetDifferenzaDareAvere, id::kInfoDebitCreditDifference);
  }
  // The writer's line is passed in and the returned one stored back, so that the messages below
  // continue after those written by the call. AddSegmentInfo at the end works the same way.
  out.Line() = ShowTransactionErrors(r, out.Line());
  if (r.rateBelowMinimum) out.Red(id::kMsgRateBelowMinimum, r.exchangeRate);
  if (r.rateAboveMaximum) out.Red(id::kMsgRateAboveMaximum, r.exchangeRate);
  if (r.rateNotCalculated) out.Red(id::kMsgRateNotCalculated, r.exchangeRate);
  if (r.twoBasicAmounts) out.Red(id::kMsgTwoBasicAmounts);
  if (r.rateWithBasicAmounts) out.Red(id::kMsgRateWithBasicAmounts);
  if (r.currencyNotFound) out.Red(id::kMsgCurrencySymbolNotFound, r.exchangeCurrency);
  if (r.basicAmountMissing) out.Red(id::kMsgBasicAmountMissing);
  if (r.foreignAmountMissing) out.Red(id::kMsgForeignAmountMissing);
  if (r.notTheFixedRate) out.Blue(id::kMsgNotTheFixedRate);
  if (r.multiplierDiffers) out.Blue(id::kMsgMultiplierDiffers);
  if (r.debit.notFound) out.Red(id::kMsgDebitNotFound, r.debit.entered);
  if (r.debit.currencyDiffers) out.Red(id::kMsgDebitCurrencyDiffers, r.debit.entered);
  if (r.debit.vatNotInBasic) out.Red(id::kMsgDebitVatNotInBasic, r.debit.entered);
  if (r.debit.vatWithoutAccount) out.Blue(id::kMsgDebitVatWithoutAccount);
  if (r.vatNetAmountInCurrency) out.Blue(id::kMsgVatNetAmountInCurrency);
  if (r.debit.noBClass) out.Blue(id::kMsgDebitNoBClass, r.debit.entered);
  if (r.credit.notFound) out.Red(id::kMsgCreditNotFound, r.credit.entered);
  if (r.credit.currencyDiffers) out.Red(id::kMsgCreditCurrencyDiffers, r.credit.entered);
  if (r.credit.vatNotInBasic) out.Red(id::kMsgCreditVatNotInBasic, r.credit.entered);
  if (r.credit.vatWithoutAccount) out.Blue(id::kMsgCreditVatWithoutAccount);
  if (r.credit.noBClass) out.Blue(id::kMsgCreditNoBClass, r.credit.entered);
  const ContextActionInfo hint = GetContextActionInfo(tableId, rowIndex, column);
  if (hint.hint.HasText()) out.Hint(hint.hint);

  CStringW amount;
  CStringW amountCurrency;
  // The two amount variables are refilled by each getter below and are shown only when that getter
  // returns true, so a value left from an earlier posting is not printed.
  const bool debitPosts = r.GetDebitPostingAmounts(amount, amountCurrency);
  if (debitPosts) ShowAccountLine(r.debit.code, amount, amountCurrency, out);
  const bool creditPosts = r.GetCreditPostingAmounts(amount, amountCurrency);
  if (creditPosts) ShowAccountLine(r.credit.code, amount, amountCurrency, out);
  // On an account card, a row that does not post to both sides also names its contra account. It
  // is shown without amounts, since the record gives none for it.
  if (tableId == acc::table::kAccountCard && (!debitPosts || !creditPosts)) {
    const CStringW contra = UnbracketText(stored.GetField(kContraAccount));
    if (contra.HasText()) ShowAccountLine(contra, CStringW(), CStringW(), out);
  }
  if (r.GetVatAccountAmounts(amount, amountCurrency)) {
    ShowAccountLine(r.vatAccountCode, amount, amountCurrency, out);
  }
  // The index ties each getter to its cost centre: 0 is GetCc1Amounts with r.cc[0], 2 is
  // GetCc3Amounts with r.cc[2].
  for (int i = 0; i < 3; ++i) {
    const bool posts = i == 0   ? r.GetCc1Amounts(amount, amountCurrency)
                       : i == 1 ? r.GetCc2Amounts(amount, amountCurrency)
                                : r.GetCc3Amounts(amount, amountCurrency);
    if (posts) ShowAccountLine(r.cc[i].code, amount, amountCurrency, out);
  }
  if (data.ConIva && r.vatCode.HasText() && r.vatCodeRow >= 0 && GetVatCodes() != nullptr) {
    CStringW description;
    GetVatCodes()->GetCellValue(r.vatCodeRow, acc::vatcode::kDescription, description);
    out.Text(r.vatCode, description);
  }
  out.Line() = AddSegmentInfo(out.Line(), {r.debit.entered, r.credit.entered, r.vatAccount});
}

// Writes one account with its description, the amount posted and its balance. An empty code or one
// not found in Accounts writes nothing, so callers need not check it.
void ContDoppia::ShowAccountLine(const CStringW& code, const CStringW& amount,
                                 const CStringW& amountCurrency, InfoPaneWriter& out) {
  using namespace dbl::account;
  int row = -1;
  if (code.IsEmpty() || !FindAccountInAccounts(code, row)) return;
  const Riga& account = *GetAccounts()->GetRows().GetAt(row);
  // An empty amount stays empty instead of being converted to a number, which keeps the contra
  // account's line free of an amount.
  const CStringW shown = amount.IsEmpty() ? amount : FormatAmount(Decimal::FromText(amount));
  out.Posting(code, account.GetField(kDescription), shown, account.GetField(kBalance));
  const DatiBaseConta& data = GetBaseData();
  const CStringW currency = account.GetField(kCurrency);
  // The currency cells are added to the same line before EndLine, and only for an account kept in
  // a currency other than the basic one.
  if (data.ConMultiDivisa && currency.HasText() && !(currency == data.DivisaBase)) {
    out.Cell(89, 8, currency, false);
    out.Cell(99, 16, amountCurrency, true);
    out.Cell(116, 16, account.GetField(kBalanceCurrency), true);
  }
  out.EndLine();
}
