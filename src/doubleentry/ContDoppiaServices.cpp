// Row services of a double-entry file: an imported row completed, the check
// of every transaction, the probable multi-row groups and the search for a
// transaction difference.

#include <algorithm>
#include <atomic>

#include "accounting/AccountingIds.h"
#include "accounting/RowWorkers.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/ComputedColumns.h"
#include "document/FileInfoBuilder.h"
#include "document/QulAction.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

// Completes, checks and groups the transaction rows of a double-entry file, and reports
// differences left in its totals and accounts. Most methods fill a TipoMovDoppia through
// ReadTransactionRow and decide from its message level, imbalance or accounts. Completion writes
// into the row itself: the VAT code is taken from the accounts before the row is read for its
// currency columns. Group detection feeds rows in table order to a ProbableGroupWalk, which
// carries the open group from one row to the next. Long passes hold a ParallelRowReading, which
// refreshes the key indexes first and marks the reading until it is destroyed.
void ContDoppia::CompleteRow(int table, Riga& row) {
  if (table != acc::table::kTransactions) return;
  const DatiBaseConta& data = GetBaseData();
  if (data.ConIva) TakeVatCodeFromAccounts(row, -1, false);
  if (data.ConMultiDivisa) {
    TipoMovDoppia record;
    ReadTransactionRow(-1, row, record);
    CompleteCurrencyColumns(row, record);
  }
}

// Returns 0 to accept the value, otherwise the id of the message that refuses it. The base class
// decides first, and its refusal wins. Beyond that only the exchange rate of a transaction is
// checked, and clearing that cell is allowed.
unsigned ContDoppia::RefuseCellValue(int tableId, int column, const CStringWBase& value) {
  if (const unsigned refusal = ContBase::RefuseCellValue(tableId, column, value)) return refusal;
  if (tableId != acc::table::kTransactions || column != dbl::trans::kExchangeRate || value.IsEmpty()) return 0;
  const Decimal rate = value.ToDecimal();
  // Text that is no number is the column type's to refuse.
  if (rate.IsSpecial()) return 0;
  // Zero is refused along with negative rates: 0.85 passes, while 0 and -1.2 return the message
  // id.
  return rate.Sign() > 0 ? 0 : StringIds::kMsgRateNotPositive;
}

// Returns true when the row needs no currency work or ends with a base amount. False has two
// meanings, told apart by currencyUnknown: set, the currency is missing or has no rate row; clear,
// the currency is known but the base amount could not be completed.
bool ContDoppia::CompleteImportedCurrency(Riga& row, bool& currencyUnknown) {
  using namespace dbl::trans;
  currencyUnknown = false;
  if (!GetBaseData().ConMultiDivisa) return true;
  // Either amount is enough to count as money; a row with neither, such as a pure text row, is
  // accepted untouched.
  const bool money = !row.GetFieldView(kAmount).empty() || !row.GetFieldView(kAmountCurrency).empty();
  if (!money) return true;
  // What the row lacks is completed as the grid completes it: the base
  // amount, the currency, and for a foreign currency the rate and the
  // multiplier that says how the rate reads; a row in the basic currency
  // its amount in currency too, which the row's accounts are read by (a
  // row without it posted on an account in another currency unchecked).
  const std::u16string_view written = row.GetFieldView(kExchangeCurrency);
  const bool foreign = !written.empty() && written != GetBaseData().DivisaBase.View();
  // A foreign row that already has base amount, currency, rate and multiplier skips completion and
  // keeps its imported values. One with 100 in currency, a rate and a multiplier but no base
  // amount goes through it.
  if (row.GetFieldView(kAmount).empty() || written.empty() || (!foreign && row.GetFieldView(kAmountCurrency).empty()) ||
      (foreign && (row.GetFieldView(kExchangeRate).empty() || row.GetFieldView(kExchangeMultiplier).empty()))) {
    TipoMovDoppia record;
    ReadTransactionRow(-1, row, record);
    CompleteCurrencyColumns(row, record);
  }
  // Read again from the row, because the completion above may just have filled in the currency.
  // The basic currency needs no rate row; another one does.
  const CStringW currency = row.GetField(kExchangeCurrency);
  Riga rateRow;
  if (currency.IsEmpty() || (!(currency == GetBaseData().DivisaBase) && !FindCurrencyRateRow(currency, rateRow))) {
    currencyUnknown = true;
    return false;
  }
  return !row.GetFieldView(kAmount).empty();
}

// Answers true when the totals table or its balance row is missing: without them the file cannot
// be shown to balance.
bool ContDoppia::HasAccountingImbalances() {
  BDTabDati* totals = GetTotals();
  int32_t row = -1;
  if (totals == nullptr || !totals->FindRowByKey(dbl::totals::kGroup, GetResString(StringIds::kTotalsBalanceGroup), row)) {
    return true;
  }
  const Riga& balance = *totals->GetRows().GetAt(row);
  // The test is for text, not for a numeric value, so whatever is written in either column counts
  // as a difference.
  if (balance.GetField(dbl::totals::kBalance).HasText() || balance.GetField(dbl::totals::kOpening).HasText()) {
    return true;
  }
  const DatiBaseConta& data = GetBaseData();
  return data.DifferenzaDareAvere.HasText() || data.DifferenzaSaldiIniziali.HasText();
}

// Stops at the first account that has a code, a main BClass and an exchange difference. The rate
// indexes are rebuilt once, before the loop reads the accounts.
bool ContDoppia::HasUnpostedExchangeDifferences() {
  if (!GetBaseData().ConMultiDivisa) return false;
  BDTabDati* accounts = GetAccounts();
  if (accounts == nullptr) return false;
  if (GetExchangeRates() != nullptr) GetExchangeRates()->RebuildKeyIndexes(true);
  TipoContiDoppia record;
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    ReadAccountRow(accounts, i, *accounts->GetRows().GetAt(i), record);
    if (record.code.HasText() && record.HasMainBClass() && record.exchangeDifference.HasText()) {
      return true;
    }
  }
  return false;
}

void ContDoppia::AddFileInfo(FileInfoBuilder& builder) {
  namespace id = StringIds;
  AddAccountingInfo(builder);
  const DatiBaseConta& data = GetBaseData();
  if (data.ConMultiDivisa) {
    builder.AddTextLine(id::kInfoCurrency2, data.Divisa2);
    builder.AddIntLine(id::kInfoDecimalsCurrency, data.FormatoImportiDivisa.decimals);
    builder.AddIntLine(id::kInfoDecimalsCurrency2, data.FormatoImportiDivisa2.decimals);
    builder.AddTextLine(id::kInfoExchangeProfitAccount, data.ContoUtiliDiCambio);
    builder.AddTextLine(id::kInfoExchangeLossAccount, data.ContoPerditeDiCambio);
    builder.AddYesNoLine(id::kInfoRateValidFromBasic, data.CambioValidoDivisaBase);
  }
  // This line appears only when there is an imbalance, never as a "no"; the two difference amounts
  // below are added in either case.
  if (HasAccountingImbalances()) builder.AddYesNoLine(id::kInfoAccountingDifference, true);
  builder.AddTypedLine(id::kInfoOpeningBalanceDifference, data.DifferenzaSaldiIniziali,
                       FileInfoBuilder::kTypeThousands);
  builder.AddTypedLine(id::kInfoFileDebitCreditDifference, data.DifferenzaDareAvere,
                       FileInfoBuilder::kTypeThousands);
  if (data.ConMultiDivisa && HasUnpostedExchangeDifferences()) {
    builder.AddYesNoLine(id::kInfoExchangeDifferenceNotPosted, true);
  }
  AddAccountsInfo(builder, GetAccounts());
  using namespace dbl::trans;
  AddTransactionsInfo(builder, {kDate, acc::trans::kDescription, kAmount, kAccountDebit, kAccountCredit,
                                kExchangeCurrency, kAmountCurrency, acc::trans::kVatCode});
  if (data.ConIva) AddVatCodesInfo(builder);
  AddExchangeRatesInfo(builder);
}

// Returns true when at least one row is in error, so a missing table gives false. Earlier messages
// are cleared first, leaving those of this check.
bool ContDoppia::CheckTransactionRows() {
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  DatiBaseConta& data = GetBaseData();
  const bool dateRequired = data.DataRegistrazioneObbligatoria;
  // A registration date is demanded for the duration of the check, whatever the file's own
  // setting. The flag lives in the shared base data, so it must be put back after the loop; an
  // early return added inside the loop would leave it switched on.
  data.DataRegistrazioneObbligatoria = true;
  bool inError = false;
  TipoMovDoppia record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    ReadTransactionRow(i, *table->GetRows().GetAt(i), record);
    // Rows at any other message level are passed over: they are neither reported nor given a new
    // level here.
    if (record.messageLevel != TipoMovBase::kLevelError) continue;
    inError = true;
    ReportTransactionRowErrors(table, record);
    table->SetRowMessageLevel(i, TipoMovBase::kLevelError);
  }
  data.DataRegistrazioneObbligatoria = dateRequired;
  return inError;
}

// Reduces a read record to what the walk needs. The debit account stands for the row if entered,
// otherwise the credit account; a row with only a VAT account passes an empty one.
void ContDoppia::ProbableGroupWalk::Step(int32_t index, const TipoMovDoppia& record) {
  const CStringW& debit = record.debit.entered;
  const CStringW& credit = record.credit.entered;
  Step(index, debit.HasText(), credit.HasText(), record.vatAccount.HasText(), record.date, record.imbalance,
       debit.HasText() ? debit : credit);
}

// Gives empty text while no row has been numbered yet; group numbers start at 1, so 0 is free to
// mean none.
CStringW ContDoppia::ProbableGroupWalk::GroupIndex() const {
  CStringW index;
  if (m_groupRow != 0) index.SetInt(m_groupRow, true);
  return index;
}

// Must be called once per row in ascending order, since each result depends on the state left by
// the previous call. A group is open while m_running has text. Example: index 4 has only a debit
// account and imbalance 100, so it opens group 5 with a running 100; index 5, same date, has only
// a credit account and -50, so it stays in group 5 and the running sum becomes 50.
void ContDoppia::ProbableGroupWalk::Step(int32_t index, bool debit, bool credit, bool vatAccount,
                                         const CStringW& date, const CStringW& imbalance,
                                         const CStringW& account) {
  const bool groupWasOpen = m_running.HasText();
  bool continues = false;
  // Reset on each call, so it describes the latest row only.
  m_opened = false;
  if (debit && credit) {
    // A balanced row belongs to a group left open by the previous rows
    // on the same date; otherwise any open group ends here.
    if (!groupWasOpen || !(date == m_groupDate)) {
      m_running.Empty();
      m_groupDate.Empty();
      m_groupAccount.Empty();
    } else {
      continues = true;
    }
  } else {
    continues = true;
    const bool hasAccount = debit || credit || vatAccount;
    // A new date starts a new group even if the old one has not come to balance, while a row with
    // no date stays in the open group. With no group open, a row without any account opens none
    // and keeps the previous number.
    if ((!groupWasOpen && hasAccount) ||
        (groupWasOpen && date.HasText() && !(date == m_groupDate))) {
      m_opened = true;
      m_groupDate = date;
      m_groupRow = index + 1;
      m_running = imbalance;
      m_groupAccount = account;
    } else {
      Decimal sum = Decimal::FromText(m_running) + Decimal::FromText(imbalance);
      m_running.SetDecimal(sum, m_format);
    }
  }
  // A balanced row outside any group forms its own, numbered by its position: index 7 gives 8.
  if (!continues) m_groupRow = index + 1;
}

ContDoppia::ParallelRowReading::ParallelRowReading(ContDoppia& kind)
    : m_kind(kind), m_previous(kind.m_replayReading) {
  // The key indexes are made fresh before any thread reads; from then on
  // they are only read.
  kind.RebuildKeyIndexes(false);
  if (BDTabDati* rates = kind.GetExchangeRates()) rates->RebuildKeyIndexes(false);
  static std::atomic<uint64_t> readings{0};
  // Each reading gets a distinct number with the top bit set, which keeps it apart from values
  // that lack that bit. The previous number is restored on destruction, so readings can be nested.
  kind.m_replayReading = (uint64_t{1} << 63) | ++readings;
}

ContDoppia::ParallelRowReading::~ParallelRowReading() { m_kind.m_replayReading = m_previous; }

bool ContDoppia::StreamReadRows(int32_t count, const std::function<void(int32_t row)>& read,
                                const std::function<bool(int32_t first, int32_t last)>& apply, bool pooled) {
  // Declared before the workers, so it is destroyed after them and the reading stays marked for
  // their whole lifetime.
  ParallelRowReading parallel(*this);
  RowWorkers workers(RowWorkers::ThreadsFor(recheckThreads, count));
  return workers.Stream(count, read, apply, pooled);
}

void ContDoppia::ComputeProbableGroups(ComputedColumns& columns) {
  using namespace dbl::trans;
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return;
  columns.AddNumberColumn(kProbableIndexGroup);
  columns.AddTextColumn(kProbableGroupAccount);
  // The shorter of the two row counts keeps the index valid in both the table and the columns.
  const int32_t count = std::min(table->GetRowCount(), columns.GetRowCount());
  ProgressPass progress(count, 0);
  // Nothing changes the book during the walk: each posting account is
  // looked up once.
  const ParallelRowReading reading(*this);
  TipoMovDoppia record;
  ProbableGroupWalk walk(GetFileAmountFormat());
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    const Riga& row = *table->GetRows().GetAt(i);
    ReadTransactionRow(i, row, record);
    // Blank rows are stepped through as well, before they are skipped for output, so the walk sees
    // the unbroken sequence.
    walk.Step(i, record);
    if (IsRowBlank(row)) {
      columns.KeepRowsOwn(i);
      continue;
    }
    columns.SetNumber(kProbableIndexGroup, i, walk.GroupRow());
    // The opening row names no group account (a stale one does not show).
    columns.SetText(kProbableGroupAccount, i, walk.GroupAccount());
  }
}

// Supplies the shared search with a reader that returns the balance, date and posting state of a
// row. One record is reused for all rows, so the values are copied into the state.
bool ContDoppia::CmdSearchTransactionDifference() {
  BDTabDati* table = GetTransactions();
  TipoMovDoppia record;
  return SearchTransactionDifference(
      [&](int32_t i, const Riga& row) {
        ReadTransactionRow(i, row, record);
        // Written only on a change, which also covers a level that has dropped since it was
        // stored.
        if (row.messageLevel != record.messageLevel) {
          table->SetRowMessageLevel(i, record.messageLevel);
        }
        ReportTransactionRowErrors(table, record);
        DifferenceRow state;
        state.balance = record.imbalance;
        state.date = record.date;
        // An account alone is not enough: the row must also have text in its amount to count as
        // posting.
        state.postsOnAccounts = (record.debit.posts || record.credit.posts || record.postsVat) &&
                                row.GetField(dbl::trans::kAmount).HasText();
        return state;
      },
      0);
}
