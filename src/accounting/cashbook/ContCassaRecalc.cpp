// ContCassa: recalculation (F9), recheck (Shift+F9) and the automatic
// update after edits: the running balance of a cash book, the group totals
// of Accounts and Categories, the second-currency columns, the check of
// every transaction, the probable transaction starts and the search of the
// rows that leave a difference.

#include <algorithm>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowWorkers.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/ComputedColumns.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

namespace cash = acc::cash;
namespace id = StringIds;

constexpr int kNoticeColumnChanged = 12;
constexpr int kNoticeAllColumns = 13;
// Id of a column that lives only in the ComputedColumns filled by ComputeProbableGroups; it is not
// written to the rows.
constexpr int kProbableIndexGroup = 1200;

// Notices of the tables held back while a whole table is rebuilt; the
// views get one refresh at the end.
class QuietTables {
 public:
  // Null entries are accepted, so a file without one of the tables can pass its list unfiltered.
  explicit QuietTables(std::initializer_list<BDTabDati*> tables) : m_tables(tables) {
    for (BDTabDati* table : m_tables) {
      if (table != nullptr) table->SetNotifyEnabled(false);
    }
  }
  // Runs on every way out of the block, the early return of RecheckAll included. It switches the
  // notices on whatever their state was before, so two of these must not be nested over the same
  // table.
  ~QuietTables() {
    for (BDTabDati* table : m_tables) {
      if (table != nullptr) table->SetNotifyEnabled(true);
    }
  }
  QuietTables(const QuietTables&) = delete;
  QuietTables& operator=(const QuietTables&) = delete;

 private:
  std::vector<BDTabDati*> m_tables;
};

}  // namespace

// --- F9 and the automatic update ---

void ContCassa::Recalculate() {
  // Starts from the sums already in the account rows: unlike RecheckAll, it does not empty the
  // debit, credit and balance columns or replay the movements.
  RecalculateCashBalance(false);
  RecalculateGroupTotals(GetCategories(), nullptr, true);
  RecalculateGroupTotals(GetAccounts(), nullptr, true);
  RereadAccountRows(GetCategories(), true);
  RereadAccountRows(GetAccounts(), true);
}

void ContCassa::UpdatePendingTotals(bool now) {
  const DatiBaseConta& data = GetBaseData();
  // RecalculateGroupTotals clears the pending flag, so further calls cost nothing until an edit
  // sets it again. With manual recalculation the flag stays set and the user has to start the
  // pass.
  if (!now || !data.DeveRicalcolareTotali || data.RicalcoloManuale) return;
  StatusProgress* progress = GetStatusProgress();
  // The former value is put back at the end rather than true, so a caller that had already stopped
  // the painting keeps it stopped.
  const bool painting = progress->paintEnabled;
  progress->paintEnabled = false;
  RecalculateCashBalance(false);
  RecalculateGroupTotals(GetCategories());
  RecalculateGroupTotals(GetAccounts());
  RereadAccountRows(GetCategories(), false);
  RereadAccountRows(GetAccounts(), false);
  progress->paintEnabled = painting;
}

void ContCassa::RecalculateCashBalance(bool report) {
  BDTabDati* table = GetTransactions();
  if (table == nullptr || GetBaseData().ContaEntrateUscite) return;
  RigaList& rows = table->GetRows();
  const DecimalFormat format = GetFileAmountFormat();
  // The balance starts from the opening amount of the cash account. With an opening of 100, a row
  // of 50 in and one of 20 out show 150 and 130.
  Decimal balance = Decimal::FromText(GetCashAccountField(acc::account::kOpening));
  ProgressPass progress(table->GetRowCount(), id::kTextRecalculating);
  TipoMovCassa record;
  CStringW amount;
  CStringW text;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    progress.Step();
    Riga& row = *rows.GetAt(i);
    ReadTransactionRow(i, row, record);
    if (report) ReportTransactionRowMessages(record);
    row.SetMessageLevel(record.messageLevel);
    // Must come before the test for an empty row: a row holding nothing but an old balance would
    // otherwise count as filled and get a balance again.
    row.RemoveField(cash::kBalance);
    // A row that books nothing on the cash account leaves the sum as it is, but if it has any
    // content it still shows the balance reached so far.
    if (record.GetAccountAmount(amount)) balance += Decimal::FromText(amount);
    if (!row.IsEmpty()) {
      text.SetDecimal(balance, format, true);
      row.SetField(cash::kBalance, text);
    }
  }
  // The fields were set directly in the rows, so the views are told once for the whole column.
  table->NotifyViews(kNoticeColumnChanged, 0, cash::kBalance);
}

// Does for RecheckAll what RecalculateCashBalance does for F9, but takes the amounts collected by
// ReplayMovementRows instead of reading every transaction a second time.
void ContCassa::WriteCashBalances(RunningBalance& balance) {
  BDTabDati* table = GetTransactions();
  if (table == nullptr || GetBaseData().ContaEntrateUscite) return;
  // Has to precede the workers, which ask for the sum reached at any row in any order.
  balance.Sum(GetCashAccountField(acc::account::kOpening));
  RigaList& rows = table->GetRows();
  static constexpr int kBalanceKey[1] = {cash::kBalance};
  static const ContCampo::FieldKeys kBalanceKeys(kBalanceKey, 1);
  RowWorkers workers(RowWorkers::ThreadsFor(recheckThreads, table->GetRowCount()));
  // The rows are split among threads. This holds because each call changes only its own row and
  // otherwise only reads; a step that touched a neighbouring row or the table would need another
  // arrangement.
  workers.Run(table->GetRowCount(), [&](int32_t i) {
    // One buffer for each thread, reused from row to row.
    thread_local CStringW text;
    Riga& row = *rows.GetAt(i);
    // As RemoveField and then SetField unless the row is empty without its
    // balance: the balance ends as the last value. A balance already last
    // with the same text is left as it is.
    row.enteredTexts.RemoveField(cash::kBalance);
    ContCampo& values = row.values;
    // Two steps are enough to tell whether the balance is alone. A row with no entry, or with the
    // balance as its single entry, counts as empty; a row with a date and a balance does not.
    const int first = values.NextEntry(ContCampo::kNoEntry);
    const bool onlyBalance = first == ContCampo::kNoEntry ||
                             (values.GetEntryKey(first) == cash::kBalance &&
                              values.NextEntry(first) == ContCampo::kNoEntry);
    // Such a row ends without a balance, just as in RecalculateCashBalance. The entered texts
    // count as content too, which is why the balance was taken out of them first.
    if (onlyBalance && row.enteredTexts.IsEmpty()) {
      values.RemoveField(cash::kBalance);
      return;
    }
    balance.SumText(i, text);
    std::u16string_view current;
    if (values.GetFieldViews(kBalanceKeys, &current) == 0) {
      // No balance yet: appended without a walk for an old one.
      values.AppendFieldUnits(cash::kBalance, text.GetRawBuffer(), text.GetLength());
      return;
    }
    // The view points into the row's own buffer, so the balance is last when its end meets the end
    // of the buffer. An empty view is treated as not last and is written again.
    const bool last = !current.empty() &&
                      current.data() + current.size() == values.GetRawBuffer() + values.GetLength();
    if (!last || current != text.View()) values.SetField(cash::kBalance, text);
  });
  table->NotifyViews(kNoticeColumnChanged, 0, cash::kBalance);
}

// --- Group totals ---

void ContCassa::AddDefaultSumColumns(StruTotaliGruppi& totals) const {
  using namespace acc::account;
  // The file's amount format serves all columns that get none of their own; the second-currency
  // columns below bring theirs, as the two currencies may differ in decimals.
  const DecimalFormat format = GetFileAmountFormat();
  totals.SetDefaultFormat(format.decimals, format.rounding);
  for (int column : {kOpening, kDebit, kCredit, kBalance, kBudget, cash::kBudgetDifference, kPrior,
                     cash::kPriorDifference, kPeriodBegin, kPeriodDebit, kPeriodCredit, kPeriodEnd,
                     kPeriodTotal}) {
    totals.AddSumColumn(column);
  }
  if (GetBaseData().ConMultiDivisa) {
    const DecimalFormat& currency2 = GetBaseData().FormatoImportiDivisa2;
    for (int column : {cash::kOpeningCurrency2, cash::kIncomeCurrency2, cash::kExpensesCurrency2,
                       cash::kBalanceCurrency2Account}) {
      totals.AddSumColumnFormat(column, currency2.decimals, currency2.rounding);
    }
  }
}

void ContCassa::ComputeCurrency2Columns(BDTabDati* table) {
  if (table == nullptr) return;
  const DatiBaseConta& data = GetBaseData();
  RigaList& rows = table->GetRows();
  // Emptied before the rate is looked up: if no rate is found, or an amount is gone, the columns
  // stay blank instead of keeping figures from an earlier rate.
  for (int column : {cash::kOpeningCurrency2, cash::kIncomeCurrency2, cash::kExpensesCurrency2,
                     cash::kBalanceCurrency2Account}) {
    rows.RemoveFieldAllRows(column);
  }
  Riga rate;
  if (!GetCurrentExchangeRateRow(data, nullptr, data.Divisa2, rate)) return;
  using namespace acc::account;
  const std::pair<int, int> conversions[] = {{kOpening, cash::kOpeningCurrency2},
                                             {kBalance, cash::kBalanceCurrency2Account},
                                             {kDebit, cash::kIncomeCurrency2},
                                             {kCredit, cash::kExpensesCurrency2}};
  CStringW converted;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    // Only rows with an account are converted. Group rows get their second-currency figures as
    // sums, because AddDefaultSumColumns registers the same four columns.
    if (row.GetField(kAccount).IsEmpty()) continue;
    for (const auto& [from, to] : conversions) {
      const CStringW amount = row.GetField(from);
      if (amount.IsEmpty()) continue;
      // When the conversion fails the cell stays empty.
      if (ExchangeRateFromReference(data.FormatoImportiDivisa2, rate, converted, amount)) {
        row.SetField(to, converted);
      }
    }
  }
}

// The order matters: the second-currency columns are filled first because they are summed with the
// others, and the differences to budget and prior come after the totals, so that group rows
// compare amounts already summed. The extra columns, if given, join the default ones.
void ContCassa::RecalculateGroupTotals(BDTabDati* table, const StruTotaliGruppi* extra,
                                       bool reports) {
  if (table == nullptr) return;
  DatiBaseConta& data = GetBaseData();
  if (data.ConMultiDivisa) ComputeCurrency2Columns(table);
  const DecimalFormat format = GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, format.rounding);
  totals.groupColumn = acc::account::kGroup;
  totals.grColumn = acc::account::kGr;
  totals.reportDuplicateGroups = reports;
  AddDefaultSumColumns(totals);
  if (extra != nullptr) totals.CopySumColumnsFrom(*extra);
  RunGroupTotals(table, totals);
  using namespace acc::account;
  ComputeColumnDifference(table, kBalance, kBudget, cash::kBudgetDifference, format.decimals,
                          format.rounding);
  ComputeColumnDifference(table, kBalance, kPrior, cash::kPriorDifference, format.decimals,
                          format.rounding);
  // There is one flag for the whole file, not one for each table, so whoever calls this for
  // Accounts has to call it for Categories as well.
  data.DeveRicalcolareTotali = false;
  for (int column : totals.GetSumColumns()) table->NotifyViews(kNoticeColumnChanged, 0, column);
  table->NotifyViews(kNoticeAllColumns, 0, 0);
  table->NotifyViews(kNoticeColumnChanged, 0, cash::kBudgetDifference);
  table->NotifyViews(kNoticeColumnChanged, 0, cash::kPriorDifference);
}

// --- Shift+F9 ---

void ContCassa::RecheckAll() {
  const RecheckRunning running(*this);
  QulCartella* file = GetFile();
  BDTabDati* accounts = GetAccounts();
  BDTabDati* categories = GetCategories();
  BDTabDati* transactions = GetTransactions();
  // Categories may be missing: the loops below skip a null table and RecalculateGroupTotals
  // returns on one. Accounts and Transactions are required.
  if (file == nullptr || accounts == nullptr || transactions == nullptr) return;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  DatiBaseConta& data = GetBaseData();
  RebuildKeyIndexes(true);
  // Reset before the replay and not after it, so a recheck request or difference recorded while
  // the rows are replayed is not wiped out.
  data.DeveRicalcolareTotali = false;
  data.DeveRicalcolareTutto = false;
  data.DifferenzaMovimenti.Empty();

  ProgressPass progress(transactions->GetRowCount(), id::kTextRecalculating);
  ResetPeriodColumns();
  for (BDTabDati* table : {categories, accounts}) {
    if (table == nullptr) continue;
    for (int column : {acc::account::kDebit, acc::account::kCredit, acc::account::kBalance,
                       cash::kBudgetDifference}) {
      // The replay posts every transaction again, so the old sums must go first: a debit of 500
      // left in place would end as 1000. The opening amounts are not touched.
      table->GetRows().RemoveFieldAllRows(column);
    }
  }
  // The amounts the transactions book on the cash account, for its running
  // balance.
  const DecimalFormat format = GetFileAmountFormat();
  // Declared outside the block below because the replay fills it and WriteCashBalances reads it
  // once the block is closed.
  RunningBalance balance(format.decimals, format.rounding);
  {
    // Covers the replay only. The notices are on again when the running balances and group totals
    // are written, so those changes reach the views.
    QuietTables quiet({categories, accounts, GetVatCodes(), GetBudget(), transactions});
    // The sums posted by the transactions are gathered and written once at
    // the end.
    PostingBatch batch;
    // Transactions come last, as they post to rows of the tables before them.
    for (BDTabDati* table : {categories, accounts, GetVatCodes(), GetBudget(), transactions}) {
      if (table == nullptr) continue;
      // Only the transactions gather their sums in the batch; for the other tables none is set.
      SetPostingBatch(table == transactions ? &batch : nullptr);
      int32_t stoppedAt = -1;
      if (table == transactions || table == GetBudget()) {
        // Both movement tables use the common replay, which reports through stoppedAt the row it
        // stopped at. Only Transactions pass the running balance: budget rows must not enter the
        // cash balance.
        ReplayMovementRows(table, stoppedAt, table == transactions ? &balance : nullptr);
      } else {
        // The first row that OnRowChanged refuses ends the pass; stoppedAt still at -1 means that
        // all rows went through.
        for (int32_t i = 0; i < table->GetRowCount() && stoppedAt < 0; ++i) {
          progress.Step();
          if (!OnRowChanged(table->GetId(), i)) stoppedAt = i;
        }
      }
      // The batch is detached before it is written, and on an interrupted pass too, so no later
      // posting can go to an object about to be destroyed.
      SetPostingBatch(nullptr);
      batch.Flush();
      if (stoppedAt >= 0) {
        messages->AddMsgIdAt(table, id::kMsgRecalculationInterrupted, stoppedAt, 0);
        // The totals are half rebuilt: the file still needs a recheck.
        data.DeveRicalcolareTutto = true;
        // Running balances, group totals and NoteRechecked are all skipped, so an interrupted pass
        // is not noted as a recheck.
        return;
      }
    }
  }
  // The running balance from the amounts the replay took down, as
  // RecalculateCashBalance would read them again.
  WriteCashBalances(balance);
  // Only now are the account sums complete, so the groups can add them up.
  RecalculateGroupTotals(categories, nullptr, true);
  RecalculateGroupTotals(accounts, nullptr, true);
  file->RefreshAllViews();
  messages->showDialog = true;
  NoteRechecked();
}

// --- Checks over all transactions ---

bool ContCassa::CheckTransactionRows() {
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  // Runs while the file's own date setting is still in force. The loop below then changes the
  // level only of rows in error, the others keeping what this pass gave them.
  RecalculateCashBalance(false);
  DatiBaseConta& data = GetBaseData();
  const bool dateRequired = data.DataRegistrazioneObbligatoria;
  // The date is made obligatory for this check alone, so that undated rows can be found in error
  // even where the file allows them. The setting is put back after the loop, so the loop must not
  // be left by a return.
  data.DataRegistrazioneObbligatoria = true;
  bool inError = false;
  TipoMovCassa record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    ReadTransactionRow(i, *table->GetRows().GetAt(i), record);
    if (record.messageLevel != TipoMovBase::kLevelError) continue;
    inError = true;
    ReportTransactionRowMessages(record);
    table->SetRowMessageLevel(i, TipoMovBase::kLevelError);
  }
  data.DataRegistrazioneObbligatoria = dateRequired;
  // True when at least one row is in error.
  return inError;
}

void ContCassa::ComputeProbableGroups(ComputedColumns& columns) {
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return;
  columns.AddNumberColumn(kProbableIndexGroup);
  // The columns may have been sized for another number of rows, so the shorter count is the limit.
  const int32_t count = std::min(table->GetRowCount(), columns.GetRowCount());
  ProgressPass progress(count, 0);
  TipoMovCassa record;
  // Holds the number of the starting row counted from 1; 0 means that no start has been met, and
  // rows before the first one get nothing.
  int32_t start = 0;
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    const Riga& row = *table->GetRows().GetAt(i);
    ReadTransactionRow(i, row, record);
    // Only the rows that follow a start carry it; a stale value does not
    // show.
    if (record.accountText.HasText()) {
      // If rows 0 and 3 have an account and rows 1, 2 and 4 only other content, rows 1 and 2 get 1
      // and row 4 gets 4. An empty row gets no number but does not end the group.
      start = i + 1;
    } else if (start > 0 && !row.IsEmpty()) {
      columns.SetNumber(kProbableIndexGroup, i, start);
    }
  }
}

// --- Search of a difference ---

bool ContCassa::CmdSearchTransactionDifference() {
  BDTabDati* table = GetTransactions();
  TipoMovCassa record;
  // The search itself is shared; this function supplies what it needs to know of one row and, in
  // passing, refreshes the row's message level and reports its messages.
  return SearchTransactionDifference(
      [&](int32_t i, const Riga& row) {
        ReadTransactionRow(i, row, record);
        table->SetRowMessageLevel(i, record.messageLevel);
        ReportTransactionRowMessages(record);
        // The values are copied out because the record is used again for the next row.
        DifferenceRow state;
        state.balance = record.balance;
        state.date = record.date;
        // A row counts as posting only with both a target and an amount: an account that is found,
        // but with income and expenses empty, gives false.
        state.postsOnAccounts = (record.accountFound || record.categoryFound || record.postsVat) &&
                                (record.income.HasText() || record.expenses.HasText());
        return state;
      },
      id::kTextRecalculating);
}
