// Recalculation (F9), recheck (Shift+F9) and the automatic update after
// edits of a double-entry file: the group totals of Accounts, the rereading
// of the account rows, the exchange-rate differences of multi-currency
// files and the second-currency columns, and the replay of every row
// through the row hooks that rebuilds the running totals from scratch.
#include "accounting/AccountingIds.h"
#include "accounting/PostingBatch.h"
#include "accounting/StruTotaliGruppi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

// Rebuilds the derived figures of the accounts at three depths. UpdatePendingTotals and
// Recalculate redo the exchange differences, the group totals and the row checks from the balances
// already there; RecheckAll empties the balances first and replays the rows to make them again.
// All three go through RecalculateGroupTotals, which for Accounts calculates the exchange
// differences before summing, because the totals include those columns. The pending flags in
// DatiBaseConta tell which depth is still owed: totals clear one, a completed recheck both.
constexpr int kNoticeColumnChanged = 12;
constexpr int kNoticeAllColumns = 13;
// Group flags of Accounts (no view column).
constexpr int kGroupFlags = 1019;

// Does nothing for a null table, so optional tables can be passed directly.
void RemoveFieldsFromRows(BDTabDati* table, std::initializer_list<int> fields) {
  if (table == nullptr) return;
  for (int field : fields) table->GetRows().RemoveFieldAllRows(field);
}

}  // namespace

// --- F9 and the automatic update ---

void ContDoppia::Recalculate() {
  // The totals come first because they also refresh the exchange columns of the account rows; the
  // rows are then reread and their errors reported.
  RecalculateGroupTotals(GetAccounts(), true, nullptr, true);
  RereadAccountRows(GetAccounts(), true);
}

// Runs only when the caller says now, totals are pending and the file is not set to manual
// recalculation. Unlike F9 it rereads the rows without reporting errors, though their message
// levels are still updated.
void ContDoppia::UpdatePendingTotals(bool now) {
  const DatiBaseConta& data = GetBaseData();
  if (!now || !data.DeveRicalcolareTotali || data.RicalcoloManuale) return;
  StatusProgress* progress = GetStatusProgress();
  // The previous painting state is put back at the end, not simply switched on, so a caller that
  // had already turned it off keeps it off.
  const bool painting = progress->paintEnabled;
  progress->paintEnabled = false;
  RecalculateGroupTotals(GetAccounts(), true, nullptr);
  RereadAccountRows(GetAccounts(), false);
  progress->paintEnabled = painting;
}

// Registers the amount columns that groups add up. The default format must be set before the
// columns that rely on it; the second-currency columns carry their own decimals and rounding.
void ContDoppia::AddDefaultSumColumns(StruTotaliGruppi& totals) const {
  using namespace dbl::account;
  const DecimalFormat fileFormat = GetFileAmountFormat();
  totals.SetDefaultFormat(fileFormat.decimals, fileFormat.rounding);
  for (int column : {kOpening, kDebit, kCredit, kBalance, kBudget, kBudgetDifference, kPrior,
                     kPriorDifference, kPeriodBegin, kPeriodDebit, kPeriodCredit, kPeriodEnd,
                     kPeriodTotal}) {
    totals.AddSumColumn(column);
  }
  if (GetBaseData().ConMultiDivisa) {
    totals.AddSumColumn(kBalanceCalculated);
    totals.AddSumColumn(kExchangeDifference);
    const DecimalFormat& currency2 = GetBaseData().FormatoImportiDivisa2;
    for (int column : {kOpeningCurrency2, kDebitCurrency2, kCreditCurrency2, kBalanceCurrency2,
                       kBalanceCalculatedCurrency2}) {
      totals.AddSumColumnFormat(column, currency2.decimals, currency2.rounding);
    }
  }
}

// Sums the accounts into their groups and the groups into their Gr. It also serves the report
// tables, which pass their own table and, in extra, the period columns to be summed as well; the
// exchange differences and the pending flag concern only the real Accounts table.
void ContDoppia::RecalculateGroupTotals(BDTabDati* table, bool markLeaves,
                                        const StruTotaliGruppi* extra, bool reports) {
  if (table == nullptr) return;
  DatiBaseConta& data = GetBaseData();
  if (table == GetAccounts()) {
    // Must precede the totals: it fills the calculated balance, the exchange difference and the
    // second-currency columns that are summed below.
    if (data.ConMultiDivisa) CalculateExchangeDifferences(table, true);
    data.DeveRicalcolareTotali = false;
  }
  const DecimalFormat fileFormat = GetFileAmountFormat();
  StruTotaliGruppi totals(fileFormat.decimals, fileFormat.rounding);
  totals.groupColumn = dbl::account::kGroup;
  totals.grColumn = dbl::account::kGr;
  // The reports use this same column as their keep mark, so markLeaves affects which groups
  // survive there: MakeReportFromExternal passes true to keep groups that receive an account,
  // MakeReportAsAccounts passes false.
  totals.flagColumn = kGroupFlags;
  totals.markLeaves = markLeaves;
  totals.reportDuplicateGroups = reports;
  if (data.ConMultiDivisa) {
    // Group rows carry no amounts in currency.
    StruTotaliGruppi currencies(fileFormat.decimals, fileFormat.rounding);
    currencies.groupColumn = dbl::account::kGroup;
    currencies.AddSumColumn(dbl::account::kOpeningCurrency);
    currencies.AddSumColumn(dbl::account::kBalanceCurrency);
    currencies.ClearGroupSums(table->GetRows());
  }
  AddDefaultSumColumns(totals);
  if (extra != nullptr) totals.CopySumColumnsFrom(*extra);
  RunGroupTotals(table, totals);

  // Calculated after the totals, since the balance, budget and prior-year cells of group rows have
  // only just been written.
  ComputeColumnDifference(table, dbl::account::kBalance, dbl::account::kBudget,
                          dbl::account::kBudgetDifference, fileFormat.decimals, fileFormat.rounding);
  ComputeColumnDifference(table, dbl::account::kBalance, dbl::account::kPrior,
                          dbl::account::kPriorDifference, fileFormat.decimals, fileFormat.rounding);

  for (int column : totals.GetSumColumns()) table->NotifyViews(kNoticeColumnChanged, 0, column);
  table->NotifyViews(kNoticeAllColumns, 0, 0);
  table->NotifyViews(kNoticeColumnChanged, 0, dbl::account::kBudgetDifference);
  table->NotifyViews(kNoticeColumnChanged, 0, dbl::account::kPriorDifference);
}

// Reads each row again to bring its message level in line with the present state of the tables;
// errors go to the messages only when report is set.
void ContDoppia::RereadAccountRows(BDTabDati* table, bool report) {
  if (table == nullptr) return;
  StatusProgress* progress = GetStatusProgress();
  progress->Begin(table->GetRowCount(), StringIds::kTextRecalculating);
  TipoContiDoppia record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    progress->Step();
    Riga* row = table->GetRows().GetAt(i);
    ReadAccountRow(table, i, *row, record);
    if (report) ReportAccountRowErrors(table, record);
    // Written only when it differs, so unchanged rows are left alone.
    if (row->messageLevel != record.messageLevel) row->SetMessageLevel(record.messageLevel);
  }
  progress->End();
}

// --- Shift+F9 ---

void ContDoppia::RecheckAll() {
  // The guard lives until the method returns, on the early exits too.
  const RecheckRunning running(*this);
  DatiBaseConta& data = GetBaseData();
  QulCartella* file = GetFile();
  BDTabDati* accounts = GetAccounts();
  BDTabDati* transactions = GetTransactions();
  BDTabDati* totals = GetTotals();
  if (file == nullptr || accounts == nullptr || transactions == nullptr) return;
  data.DeveRicalcolareTotali = false;
  data.DeveRicalcolareTutto = false;
  // The differences are emptied with the balances because the replay builds them up again from
  // nothing; a remaining value would be counted on top.
  data.DifferenzaSaldiIniziali.Empty();
  data.DifferenzaDareAvere.Empty();
  data.BudgetDifferenzaDareAvere.Empty();
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;

  // View notices of these tables stay off while rows are half rebuilt. Each way out from here on
  // must call setNotices(true), as both the interrupted and the normal path do.
  BDTabDati* quiet[] = {accounts, transactions, data.ConIva ? GetVatCodes() : nullptr, totals};
  auto setNotices = [&](bool enabled) {
    for (BDTabDati* table : quiet) {
      if (table != nullptr) table->SetNotifyEnabled(enabled);
    }
  };
  setNotices(false);

  using namespace dbl::account;
  accounts->RebuildKeyIndexes(true);
  RemoveFieldsFromRows(accounts, {kDebit, kCredit, kBalance});
  // The basic opening is removed only in a multi-currency file, where the opening is entered in
  // the account's currency. In a single-currency file kOpening is the entered figure itself, and
  // removing it would lose data.
  if (data.ConMultiDivisa) {
    RemoveFieldsFromRows(accounts, {kDebitCurrencySum, kCreditCurrencySum, kBalanceCurrency,
                                    kOpening, kBalanceCalculated});
  }
  if (data.ConIva && GetVatCodes() != nullptr) GetVatCodes()->RebuildKeyIndexes(true);
  ResetPeriodColumns();
  if (totals != nullptr) {
    totals->RebuildKeyIndexes(true);
    RemoveFieldsFromRows(totals, {dbl::totals::kBalance, dbl::totals::kOpening});
  }

  StatusProgress* progress = GetStatusProgress();
  progress->Begin(transactions->GetRowCount() + accounts->GetRowCount(), StringIds::kTextRecalculating);
  // The sums posted by the transactions and the budget are gathered and
  // written once at the end of their table.
  PostingBatch batch;
  // Accounts and VAT codes are replayed before the rows that post to them, then Transactions and
  // Budget. Null tables are skipped.
  for (BDTabDati* table : {accounts, GetVatCodes(), transactions, GetBudget()}) {
    if (table == nullptr) continue;
    const bool postingRows = table == transactions || table == GetBudget();
    SetPostingBatch(postingRows ? &batch : nullptr);
    // -1 means the table ran through. If OnRowChanged refuses row 4, stoppedAt becomes 4, the loop
    // condition ends the loop and the message points to row 4.
    int32_t stoppedAt = -1;
    if (postingRows) {
      ReplayPostingRows(table, stoppedAt);
    } else {
      for (int32_t i = 0; i < table->GetRowCount() && stoppedAt < 0; ++i) {
        progress->Step();
        if (!OnRowChanged(table->GetId(), i)) stoppedAt = i;
      }
    }
    // The batch is detached before it is written, and written before stoppedAt is looked at, so
    // sums gathered up to an interruption reach the accounts as well.
    SetPostingBatch(nullptr);
    batch.Flush();
    if (stoppedAt >= 0) {
      messages->AddMsgIdAt(table, StringIds::kMsgRecalculationInterrupted, stoppedAt, 0);
      // The balances are half rebuilt: the file still needs a recheck.
      data.DeveRicalcolareTutto = true;
      setNotices(true);
      progress->End();
      return;
    }
  }
  // Runs while notices are still off; the views are refreshed once afterwards instead of column by
  // column.
  RecalculateGroupTotals(accounts, true, nullptr, true);
  setNotices(true);
  file->RefreshAllViews();
  messages->showDialog = true;
  progress->End();
  NoteRechecked();
}

// --- Exchange differences and the second currency ---

void ContDoppia::CalculateExchangeDifferences(BDTabDati* table, bool /*reportMissingAccount*/) {
  // Works in two passes over the accounts: the first stores each calculated balance and difference
  // and adds up the total, the second converts to the second currency. Between them the total is
  // booked, so that the converted calculated balance includes it.
  const DatiBaseConta& data = GetBaseData();
  if (table == nullptr) table = GetAccounts();
  if (table == nullptr || !data.ConMultiDivisa) return;
  // Loaded before any ConvertToCurrency2 call in the second pass.
  LoadCurrency2Rate();
  using namespace dbl::account;
  RemoveFieldsFromRows(table, {kBalanceCalculated, kExchangeDifference, kOpeningCurrency2,
                               kDebitCurrency2, kCreditCurrency2, kBalanceCurrency2});
  table->RebuildKeyIndexes(true);
  if (GetExchangeRates() != nullptr) GetExchangeRates()->RebuildKeyIndexes(true);

  StatusProgress* progress = GetStatusProgress();
  progress->Begin(table->GetRowCount(), 0);
  const DecimalFormat fileFormat = GetFileAmountFormat();
  Decimal total;
  TipoContiDoppia record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    progress->Step();
    Riga& row = *table->GetRows().GetAt(i);
    ReadAccountRow(table, i, row, record);
    if (record.code.IsEmpty()) continue;
    row.SetField(kBalanceCalculated, record.balanceBasic);
    row.SetField(kExchangeDifference, record.exchangeDifference);
    // Only accounts with a main class count towards the total, though the difference is stored on
    // every row with a code. The total is brought to the file's decimals after each addition.
    if (record.HasMainBClass() && record.exchangeDifference.HasText()) {
      total += record.exchangeDifference.ToDecimal();
      total = total.Format(fileFormat, true).ToDecimal();
    }
  }

  if (!total.IsZero()) {
    // The sign picks the account. Differences of 1.25 and -3.50 total -2.25, so the exchange
    // profit account is taken and -2.25 is added to its calculated balance; +2.25 would go to the
    // loss account. A zero total books nothing and needs neither account.
    const CStringW& account = total.Sign() < 0 ? data.ContoUtiliDiCambio : data.ContoPerditeDiCambio;
    int32_t found = -1;
    if (account.HasText() && table->FindRowByKey(kAccount, account, found)) {
      table->SetCellDecimal(found, kBalanceCalculated, total, ContCampo::kDecimalAdd,
                            fileFormat.decimals, fileFormat.rounding);
    } else {
      // The difference is booked nowhere: said on every path.
      GetMsgMgr()->AddMsgIdItem(table, account, StringIds::kMsgExchangeAccountNotFound);
    }
  }

  CStringW value;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    Riga& row = *table->GetRows().GetAt(i);
    if (row.GetField(kAccount).IsEmpty()) continue;
    const CStringW currency = row.GetField(kCurrency);
    // Opening and balance exist both in the account's currency and in basic currency, so both
    // amounts are passed with the row's currency.
    ConvertToCurrency2(currency, row.GetField(kOpeningCurrency), row.GetField(kOpening), value);
    row.SetField(kOpeningCurrency2, value);
    ConvertToCurrency2(currency, row.GetField(kBalanceCurrency), row.GetField(kBalance), value);
    row.SetField(kBalanceCurrency2, value);
    for (const auto& [from, to] : {std::pair{kDebit, kDebitCurrency2}, std::pair{kCredit, kCreditCurrency2},
                                   std::pair{kBalanceCalculated, kBalanceCalculatedCurrency2}}) {
      const CStringW amount = row.GetField(from);
      // Debit, credit and calculated balance are taken in basic currency only, hence the same
      // amount is given twice with the basic currency.
      ConvertToCurrency2(data.DivisaBase, amount, amount, value);
      row.SetField(to, value);
    }
  }
  progress->End();
}

// Applies the file's number formats to the entered amounts. Sums and balances are not touched
// here, as recalculation writes them with the format in force.
void ContDoppia::ReformatAmountColumns() {
  const DecimalFormat fileFormat = GetFileAmountFormat();
  const DecimalFormat& currency = GetBaseData().FormatoImportiDivisa;
  BDTabDati* accounts = GetAccounts();
  BDTabDati* transactions = GetTransactions();
  if (accounts != nullptr) {
    accounts->ReformatDecimalColumn(dbl::account::kBudget, fileFormat.decimals, fileFormat.rounding,
                                    false);
    accounts->ReformatDecimalColumn(dbl::account::kPrior, fileFormat.decimals, fileFormat.rounding,
                                    false);
  }
  if (transactions != nullptr) {
    transactions->ReformatDecimalColumn(dbl::trans::kAmount, fileFormat.decimals,
                                        fileFormat.rounding, false);
  }
  if (GetBaseData().ConMultiDivisa) {
    if (accounts != nullptr) {
      accounts->ReformatDecimalColumn(dbl::account::kOpeningCurrency, currency.decimals,
                                      currency.rounding, false);
    }
    if (transactions != nullptr) {
      transactions->ReformatDecimalColumn(dbl::trans::kAmountCurrency, currency.decimals,
                                          currency.rounding, false);
    }
  } else if (accounts != nullptr) {
    // Reformatted only without multi-currency, where the opening is typed in this column;
    // otherwise the branch above handles the currency opening.
    accounts->ReformatDecimalColumn(dbl::account::kOpening, fileFormat.decimals,
                                    fileFormat.rounding, false);
  }
}
