// ContCassa: the running totals of Accounts and Categories, kept as the
// transactions change, and the replay of every row of a recheck.

#include <algorithm>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowCellWrites.h"
#include "accounting/RowMessageRecord.h"
#include "accounting/RowWorkers.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/ScratchText.h"
#include "shell/StackNotifyChange.h"

namespace {

namespace cash = acc::cash;

// The transaction columns whose change moves amounts (-1: the whole row).
bool MovesAmounts(int column) {
  switch (column) {
    case -1:
    case acc::trans::kDate:
    case acc::trans::kCc1:
    case acc::trans::kCc2:
    case acc::trans::kCc3:
    case acc::trans::kVatCode:
    case acc::trans::kVatPercentCC:
    case acc::trans::kVatPercentNonDeductible:
    case cash::kCategory:
    case cash::kIncome:
    case cash::kExpenses:
    case cash::kAccount:
      return true;
    default:
      return false;
  }
}

// The derived cells whose change is told to the views cell by cell when the
// row's message level stays (a new level repaints the whole row), by group:
// the lock columns, the VAT code, the VAT columns, the descriptions.
constexpr int kNoticeCells[] = {
    acc::trans::kLockNumber, acc::trans::kLockAmount, acc::trans::kLockProgressive,
    acc::trans::kLockLine, acc::trans::kVatCode, acc::trans::kVatTaxable,
    acc::trans::kVatAccount, acc::trans::kVatRate, acc::trans::kVatRateEffective,
    acc::trans::kVatAmount, acc::trans::kVatNonDeductible, acc::trans::kVatCommissionCC,
    acc::trans::kVatPosted, cash::kAccountDes, cash::kCategoryDes, acc::trans::kVatAccountDes,
    acc::trans::kCc1Des, acc::trans::kCc2Des, acc::trans::kCc3Des,
};
constexpr size_t kNoticeCellCount = sizeof(kNoticeCells) / sizeof(kNoticeCells[0]);

// Pops the change guard when the hook ends.
class GuardedChange {
 public:
  GuardedChange(QulDataUnit* unit, int row, int column, bool before)
      : m_guard(GetStackNotifyChange()),
        m_pushed(m_guard == nullptr || m_guard->Push(unit, row, column, before)) {}
  ~GuardedChange() {
    if (m_guard != nullptr && m_pushed) m_guard->Pop();
  }
  GuardedChange(const GuardedChange&) = delete;
  GuardedChange& operator=(const GuardedChange&) = delete;
  bool Pushed() const { return m_pushed; }

 private:
  StackNotifyChange* m_guard;
  bool m_pushed;
};

}  // namespace

bool ContCassa::OnCellChanging(int tableId, int row, int column) {
  BDTabDati* table = GetFile() ? GetFile()->GetTable(tableId) : nullptr;
  if (table == nullptr) return true;
  GuardedChange guard(table, row, column, true);
  if (!guard.Pushed()) return false;
  if (tableId == acc::table::kTransactions) {
    OnTransactionRowChange(false, row, column);
  } else if (tableId == acc::table::kBudget) {
    OnBudgetRowChange(false, row, column);
  } else if (tableId == acc::table::kVatCodes) {
    OnVatCodeRowChange(false, row, column);
  }
  return true;
}

bool ContCassa::OnCellChanged(int tableId, int row, int column) {
  BDTabDati* table = GetFile() ? GetFile()->GetTable(tableId) : nullptr;
  if (table == nullptr) return true;
  {
    GuardedChange guard(table, row, column, false);
    if (!guard.Pushed()) {
      // The change may have left its old amounts out of the totals without
      // putting the new ones in: only a recheck can be trusted now.
      GetBaseData().DeveRicalcolareTutto = true;
      return false;
    }
    switch (tableId) {
      case acc::table::kAccounts:
      case acc::table::kCategories:
        OnAccountRowChange(true, table, row, column);
        break;
      case acc::table::kTransactions:
        OnTransactionRowChange(true, row, column);
        break;
      case acc::table::kBudget:
        OnBudgetRowChange(true, row, column);
        break;
      case acc::table::kVatCodes:
        OnVatCodeRowChange(true, row, column);
        break;
      case acc::table::kMemorizedTexts:
        ClearComputedFields(tableId, row, column);
        break;
      default:
        break;
    }
  }
  // Past the guard: an account code typed onto one the rows name is booked.
  BookTypedAccountCode(tableId, row, column);
  return true;
}

void ContCassa::OnAccountRowChange(bool after, BDTabDati* table, int row, int column) {
  if (!after || table == nullptr) return;
  using namespace acc::account;
  DatiBaseConta& data = GetBaseData();
  if (column == kBudget || column == kPrior) {
    data.DeveRicalcolareTotali = true;
    return;
  }
  if (column != kGroup && column != kAccount && column != kGr && column != kOpening &&
      column != -1) {
    return;
  }
  const Riga* stored = table->GetRows().GetAt(row);
  if (stored == nullptr) return;
  TipoContiCassa record;
  ReadAccountRow(table, row, *stored, record);
  if (column == kOpening || column == -1) {
    const DecimalFormat format = GetFileAmountFormat();
    // The opening as posted: in the file's format.
    const Decimal balance = ValueInFormat(stored->GetField(kOpening), format) +
                            Decimal::FromText(stored->GetField(kDebit)) -
                            Decimal::FromText(stored->GetField(kCredit));
    CStringW text;
    text.SetDecimal(balance, format);
    table->SetCellDecimal(row, kBalance, text, ContCampo::kDecimalSet, format.decimals,
                          format.rounding);
  }
  data.DeveRicalcolareTotali = true;
  if (NeedsRecheckAfterAccountChange(*stored, column)) data.DeveRicalcolareTutto = true;
  // A row typed cell by cell says each of its errors once.
  ReportRowMessagesOnce(table, row, column, [&] { ReportAccountRowMessages(table, record); });
  if (record.messageLevel != table->GetRows().GetAt(row)->messageLevel) {
    table->SetRowMessageLevel(row, record.messageLevel);
  }
}

void ContCassa::OnTransactionRowChange(bool after, int rowIndex, int column) {
  UpdateMovementRow(GetTransactions(), after, rowIndex, column);
}

void ContCassa::OnBudgetRowChange(bool after, int rowIndex, int column) {
  UpdateMovementRow(GetBudget(), after, rowIndex, column);
}

// A Transactions or Budget row before or after a change of the column. A
// budget row keeps its derived amounts, checks and descriptions like a
// transaction, but has no lock and never posts: budgets stay out of the
// running totals. The row is derived on a copy, then stored (without the
// table's hooks) and posted.
struct ContCassa::MovementRow {
  Riga row;
  bool changed = false;       // a derived cell changed
  bool levelChanged = false;  // the message level changed
  bool ignored = false;       // the record's: the row posts nothing
  // With recordPostings (and a posting batch) DeriveMovementRow takes the
  // postings and the messages down in postings and messages, for
  // ApplyMovementRow to add to the batch and send (a replay on several
  // threads).
  bool recordPostings = false;
  bool postingsRecorded = false;
  bool messagesRecorded = false;
  PostingRecord postings;
  RowMessageRecord messages;
  CStringW accountAmount;  // a replay's scratch
};

void ContCassa::UpdateMovementRow(BDTabDati* table, bool after, int rowIndex, int column) {
  if (table == nullptr || !MovesAmounts(column)) return;
  const Riga* stored = table->GetRows().GetAt(rowIndex);
  if (stored == nullptr) return;
  const bool budget = table->GetId() == acc::table::kBudget;
  MovementRow state;
  TipoMovCassa record;
  DeriveMovementRow(budget, after, rowIndex, column, *stored, state, record);
  // A row typed cell by cell says each of its errors once.
  ReportRowMessagesOnce(table, rowIndex, after ? column : 0,
                        [&] { ApplyMovementRow(table, budget, after, rowIndex, state, &record); });
}

void ContCassa::DeriveMovementRow(bool budget, bool after, int rowIndex, int column,
                                  const Riga& stored, MovementRow& state, TipoMovCassa& record) {
  Riga& row = state.row;
  // Shared with the stored row until a derived cell is written.
  ShareRow(row, stored);
  const bool locked = !budget && row.protection == Riga::kLocked;
  bool changed = false;
  if ((after || budget) && !locked) {
    if (!budget) changed |= ClearLockFields(row);
    if (GetBaseData().ConIva && column == cash::kCategory) {
      changed |= CompleteVatCodeFromCategory(row);
    }
    changed |= ComputeDerivedAmounts(row);
  }
  {
    const TipoMovBase::ReadingBudgetRows reading(budget);
    ReadTransactionRow(rowIndex, row, record);
  }
  state.levelChanged = false;
  if (after) {
    state.levelChanged = row.SetMessageLevel(record.messageLevel);
    if (!locked) changed |= RefreshRowCells(row, record);
  }
  state.changed = changed;
  state.ignored = record.ignored;

  state.postings.Clear();
  state.messages.Clear();
  state.postingsRecorded = false;
  state.messagesRecorded = false;
  if (state.recordPostings) {
    if (after) {
      SetThreadMessageRecord(&state.messages);
      ReportTransactionRowMessages(record, budget ? GetBudget() : GetTransactions());
      SetThreadMessageRecord(nullptr);
      state.messagesRecorded = true;
    }
    if (HasPostingBatch() && !budget && !record.ignored) {
      SetThreadPostingRecord(&state.postings);
      PostTransactionTotals(record, after);
      SetThreadPostingRecord(nullptr);
      state.postingsRecorded = true;
    }
  }
}

void ContCassa::ApplyMovementRow(BDTabDati* table, bool budget, bool after, int rowIndex,
                                 MovementRow& state, const TipoMovCassa* record) {
  if (after) {
    if (state.messagesRecorded) {
      state.messages.Send();
    } else if (record != nullptr) {
      ReportTransactionRowMessages(*record, table);
    }
  }
  Riga* stored = table->GetRows().GetAt(rowIndex);
  // The cells to tell the views of, found before the row is taken over.
  int changedCells[kNoticeCellCount];
  size_t changedCount = 0;
  if (stored != nullptr && state.changed && !state.levelChanged && table->IsNotifyEnabled()) {
    for (int field : kNoticeCells) {
      if (stored->GetFieldView(field) != state.row.GetFieldView(field)) {
        changedCells[changedCount++] = field;
      }
    }
  }
  // A row whose values were written anywhere is stored whole (taking the
  // derived row's texts over, not copying them).
  if (stored != nullptr &&
      (state.changed || state.levelChanged ||
       state.row.values.GetData() != stored->values.GetData() ||
       state.row.enteredTexts.GetData() != stored->enteredTexts.GetData())) {
    TakeDerivedRow(*stored, state.row);
  }
  if (state.levelChanged) {
    table->NotifyViews(QulDataUnit::kNoticeRowChanged, rowIndex, 0);
  } else {
    for (size_t i = 0; i < changedCount; ++i) {
      table->NotifyViews(QulDataUnit::kNoticeCell, rowIndex, changedCells[i]);
    }
  }
  if (!budget && !state.ignored) {
    GetBaseData().DeveRicalcolareTotali = true;
    if (state.postingsRecorded) {
      AddRecordedPostings(state.postings);
    } else if (record != nullptr) {
      PostTransactionTotals(*record, after);
    }
  }
}

bool ContCassa::ReplayMovementRows(BDTabDati* table, int32_t& stoppedAt,
                                   RunningBalance* balance) {
  const bool budget = table->GetId() == acc::table::kBudget;
  RigaList& rows = table->GetRows();
  if (balance != nullptr) balance->Reset(table->GetRowCount());
  // The rows do not change the Accounts table: its cash account is looked
  // up once.
  CashAccountLookup cashAccount;
  cashAccount.code = GetCashAccountCode();
  if (cashAccount.code.HasText()) {
    cashAccount.found = FindAccountInAccounts(cashAccount.code, cashAccount.row);
  }
  struct CashAccountScope {
    const CashAccountLookup*& lookup;
    ~CashAccountScope() { lookup = nullptr; }
  } scope{m_cashAccount};
  m_cashAccount = &cashAccount;
  // The slots keep what applying a row takes; each thread reads its rows
  // into a record of its own, which stays in its caches.
  std::vector<MovementRow> states(RowWorkers::SlotsFor(table->GetRowCount()));
  // Every posting of the replay goes to a batch (the caller's or one of its
  // own) or there is none (budget): no row needs its record when applied.
  PostingBatch ownBatch;
  const bool needsBatch = !budget && !HasPostingBatch();
  if (needsBatch) SetPostingBatch(&ownBatch);
  const bool complete = ReplayRows(
      table, false,
      [&](int32_t row, size_t slot) {
        thread_local TipoMovCassa record;
        MovementRow& state = states[slot];
        state.recordPostings = true;
        DeriveMovementRow(budget, true, row, -1, *rows.GetAt(row), state, record);
        if (balance != nullptr) {
          record.GetAccountAmount(state.accountAmount);
          balance->SetAmount(row, state.accountAmount);
        }
      },
      // As OnCellChanged: the answer of the guard's pop does not stop a row.
      [&](int32_t row, size_t slot) {
        // The next row's postings are fetched while this row is applied
        // (within the chunk: the rows after it may still be being read).
        if ((slot + 1) % RowWorkers::kRowsPerChunk != 0 && slot + 1 < states.size()) {
          states[slot + 1].postings.Prefetch();
        }
        ApplyMovementRow(table, budget, true, row, states[slot], nullptr);
      },
      stoppedAt);
  if (needsBatch) {
    SetPostingBatch(nullptr);
    ownBatch.Flush();
  }
  return complete;
}

bool ContCassa::RefreshRowCells(Riga& row, const TipoMovCassa& record) const {
  // Compared with the row in one walk, written together.
  RowCellWrites writes;
  AddComputedColumns(writes, record);
  if (GetBaseData().ContaEntrateUscite) {
    AddAccountDescription(writes, record.accountRow, acc::table::kAccounts, cash::kAccountDes);
  }
  AddAccountDescription(writes, record.categoryRow, record.categoryTable, cash::kCategoryDes);
  if (GetBaseData().ConIva) {
    AddAccountDescription(writes, record.vatAccountRow, record.vatAccountTable,
                          acc::trans::kVatAccountDes);
  }
  const int descriptions[3] = {acc::trans::kCc1Des, acc::trans::kCc2Des, acc::trans::kCc3Des};
  for (int i = 0; i < 3; ++i) {
    AddAccountDescription(writes, record.cc[i].row, record.cc[i].table, descriptions[i]);
  }
  return writes.Apply(row);
}

void ContCassa::PostTransactionTotals(const TipoMovCassa& record, bool add) {
  DatiBaseConta& data = GetBaseData();
  const DecimalFormat format = GetFileAmountFormat();
  // DifferenzaMovimenti: plus what the accounts receive, minus what the
  // categories receive.
  auto track = [&](const CStringW& amount, bool plus) {
    PostToText(data.DifferenzaMovimenti, amount, plus == add, format);
  };
  ScratchText amountText;
  ScratchText currencyText;
  CStringW& amount = *amountText;
  CStringW& currency = *currencyText;
  if (record.GetAccountAmount(amount) && record.accountRow >= 0) {
    PostDebit(amount, acc::table::kAccounts, record.accountRow, add, kPostMovement);
    track(amount, true);
  }
  if (record.GetCategoryAmount(amount) && record.categoryRow >= 0) {
    PostDebit(amount, record.categoryTable, record.categoryRow, add, kPostMovement);
    track(amount, record.categoryTable == acc::table::kAccounts);
  }
  const int order[3] = {2, 0, 1};
  for (int i : order) {
    if (!record.cc[i].posts || record.ignored) continue;  // the getters give nothing
    const bool has = i == 0   ? record.GetCc1Amounts(amount, currency)
                     : i == 1 ? record.GetCc2Amounts(amount, currency)
                              : record.GetCc3Amounts(amount, currency);
    if (has && record.cc[i].row >= 0) {
      PostDebit(amount, record.cc[i].table, record.cc[i].row, add, kPostMovement);
    }
  }
  if (data.ConIva && record.GetVatAccountAmounts(amount, currency) && record.vatAccountRow >= 0) {
    PostDebit(amount, record.vatAccountTable, record.vatAccountRow, add, kPostMovement);
    track(amount, record.vatAccountTable == acc::table::kAccounts);
  }
}
