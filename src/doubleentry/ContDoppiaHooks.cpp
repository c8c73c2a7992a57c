// The row-change hooks of a double-entry file and the postings that keep its
// running totals: before a change of an Accounts, Transactions or Budget row
// its contribution is taken out, after it the row's derived cells are
// recomputed and written back, the row is checked and its contribution put
// in again. The running totals are Debit, Credit and Balance of the
// accounts with their currency counterparts, Opening and Balance of the
// Totals rows by BClass, and three sums of the base data. Group totals are
// only marked out of date here.
#include <algorithm>
#include <atomic>
#include <cwctype>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowCellWrites.h"
#include "accounting/RowMessageRecord.h"
#include "accounting/RowWorkers.h"
#include "accounting/TipoCampoConParti.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/ScratchText.h"
#include "shell/MsgMgr.h"
#include "shell/StackNotifyChange.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {



// Totals rows that receive an amount of an account of the BClass.
int TotalsRowsOf(int bClass, int rows[3]) {
  using namespace dbl::totals;
  switch (bClass) {
    case 1:
      rows[0] = kRowAssets, rows[1] = kRowBalanceSheetResult, rows[2] = kRowDifference;
      return 3;
    case 2:
      rows[0] = kRowLiabilities, rows[1] = kRowBalanceSheetResult, rows[2] = kRowDifference;
      return 3;
    case 3:
      rows[0] = kRowExpenses, rows[1] = kRowProfitLossResult, rows[2] = kRowDifference;
      return 3;
    case 4:
      rows[0] = kRowRevenue, rows[1] = kRowProfitLossResult, rows[2] = kRowDifference;
      return 3;
    default:
      if (bClass >= 5 && bClass <= 9) {
        rows[0] = bClass + 2;
        return 1;
      }
      return 0;
  }
}

bool IsWatchedTransactionColumn(int column) {
  using namespace dbl::trans;
  switch (column) {
    case -1:
    case kDate:
    case kAccountDebit:
    case kAccountCredit:
    case kAmount:
    case kExchangeCurrency:
    case kAmountCurrency:
    case kExchangeRate:
    case kCc1:
    case kCc2:
    case kCc3:
    case kVatCode:
    case kVatPercentCC:
    case kVatPercentNonDeductible:
      return true;
    default:
      return false;
  }
}

// Fields whose change is told to the views cell by cell, in this order.
constexpr int kNoticeFields[] = {
    acc::trans::kLockNumber, acc::trans::kLockAmount, acc::trans::kLockProgressive,
    acc::trans::kLockLine, acc::trans::kVatCode, acc::trans::kVatTaxable,
    acc::trans::kVatAccount, acc::trans::kVatRate, acc::trans::kVatRateEffective,
    acc::trans::kVatAmount, acc::trans::kVatCommissionCC, acc::trans::kVatNonDeductible,
    acc::trans::kVatPosted, dbl::trans::kDebitPosted, dbl::trans::kCreditPosted,
    dbl::trans::kAmount, dbl::trans::kExchangeMultiplier, dbl::trans::kExchangeRate,
    dbl::trans::kExchangeCurrency, dbl::trans::kAccountDebitDes, dbl::trans::kAccountCreditDes,
    acc::trans::kVatAccountDes,
};

// An Accounts currency cell about to be written: the book, the row, the
// account and its currency before (an empty currency is the basic one).
struct CurrencyBefore {
  const void* book = nullptr;
  int row = -1;
  CStringW account;
  CStringW currency;
  CStringW written;  // the cell as it was
};
thread_local CurrencyBefore t_currencyBefore;

CStringW EffectiveCurrency(const Riga& row, const CStringW& basic) {
  CStringW currency = row.GetField(dbl::account::kCurrency);
  return currency.IsEmpty() ? basic : currency;
}

}  // namespace

// The currency of an account that rows post to, or that has an opening in
// its currency, is not typed over: the rows would be read in the new
// currency (converted at its rate without a word) or post nothing. The
// change is refused with a message naming the rows and the opening, and the
// currency before is put back before the account's totals are posted again.
// A whole row written (an undo, a row replaced) is the caller's own and
// goes through; the money check names what it leaves.
bool ContDoppia::KeepsCurrencyOfBookedAccount(bool after, int rowIndex) {
  const DatiBaseConta& data = GetBaseData();
  BDTabDati* table = GetAccounts();
  Riga* row = table != nullptr ? table->GetRows().GetAt(rowIndex) : nullptr;
  if (!data.ConMultiDivisa || row == nullptr) return true;
  if (!after) {
    t_currencyBefore = {this, rowIndex, row->GetField(dbl::account::kAccount), EffectiveCurrency(*row, data.DivisaBase),
                        row->GetField(dbl::account::kCurrency)};
    return true;
  }
  const CurrencyBefore before = t_currencyBefore;
  t_currencyBefore = {};
  if (before.book != this || before.row != rowIndex || before.account.IsEmpty() ||
      !(before.account == row->GetField(dbl::account::kAccount))) {
    return true;
  }
  const CStringW now = EffectiveCurrency(*row, data.DivisaBase);
  if (now == before.currency) return true;
  const int32_t rows = CountRowsPostingTo(before.account);
  const Decimal opening = ValueInFormat(row->GetField(dbl::account::kOpeningCurrency), data.FormatoImportiDivisa);
  if (rows == 0 && opening.IsZero()) return true;
  CStringW count;
  count.SetInt(rows, true);
  CStringW shown;
  shown.SetDecimal(opening, data.FormatoImportiDivisa, true);
  GetMsgMgr()->AddMsgText(table, CStringW(),
                          MoneyText(StringIds::kMsgAccountCurrencyInUse,
                                    {before.account, before.currency, now, count, shown}),
                          rowIndex, dbl::account::kCurrency);
  row->SetField(dbl::account::kCurrency, before.written);
  return false;
}

// The transactions that name the account (as the money check reads them)
// as their debit or credit account are written in their currency (as the
// VAT account, in the basic one, which holds it). The added account is kept
// in that currency, or in the basic one when rows in it name the account
// too (such an account takes rows of every currency in the basic amount);
// in another it would book their money otherwise than they were written,
// as a currency typed over them would.
bool ContDoppia::KeepsCurrencyOfNewAccount(int32_t rowIndex, const Riga& added) {
  const DatiBaseConta& data = GetBaseData();
  BDTabDati* transactions = GetTransactions();
  const CStringW code = added.GetField(dbl::account::kAccount);
  if (!data.ConMultiDivisa || transactions == nullptr || code.IsEmpty() ||
      added.GetFieldView(dbl::account::kGroup).size() != 0) {
    return true;
  }
  const CStringW now = EffectiveCurrency(added, data.DivisaBase);
  auto onSide = [&code](std::u16string_view cell) {
    return cell.size() >= code.View().size() && cell.substr(0, code.View().size()) == code.View() &&
           (cell.size() == code.View().size() || !std::iswalnum(static_cast<wint_t>(cell[code.View().size()])));
  };
  CStringW other;
  bool inNow = false;
  int32_t rows = 0;
  const RigaList& lines = transactions->GetRows();
  if (ReadsRowsOnce()) {
    const auto& codes = CurrenciesOfCodes();
    const auto found = codes.find(std::u16string(code.View()));
    if (found != codes.end()) {
      rows = found->second.rows;
      for (const CStringW& currency : found->second.currencies) {
        if (currency == now) {
          inNow = true;
        } else if (other.IsEmpty()) {
          other = currency;
        }
      }
    }
  }
  for (int32_t i = 0; i < lines.GetCount() && !ReadsRowsOnce(); ++i) {
    const Riga& line = *lines.GetAt(i);
    // The cells first, so that a chart of many accounts added to a large
    // book reads only the rows that may name each.
    if (!onSide(line.GetFieldView(dbl::trans::kAccountDebit)) && !onSide(line.GetFieldView(dbl::trans::kAccountCredit))) {
      continue;
    }
    MoneyRow money;
    if (!ReadMoneyRow(i, line, money)) break;
    bool named = false;
    for (const CStringW& name : money.named) named = named || name == code;
    if (!named) continue;
    ++rows;
    const CStringW currency = line.GetField(dbl::trans::kExchangeCurrency);
    if (currency.IsEmpty()) continue;
    if (currency == now) {
      inNow = true;
    } else if (other.IsEmpty()) {
      other = currency;
    }
  }
  if (other.IsEmpty() || (inNow && now == data.DivisaBase)) return true;
  CStringW count;
  count.SetInt(rows, true);
  GetMsgMgr()->AddMsgText(GetAccounts(), CStringW(),
                          MoneyText(StringIds::kMsgNewAccountCurrency, {code, other, now, count}), rowIndex,
                          dbl::account::kCurrency);
  return false;
}

const std::unordered_map<std::u16string, ContDoppia::CurrenciesOfCode>& ContDoppia::CurrenciesOfCodes() {
  if (m_currenciesOfCodes != nullptr) return *m_currenciesOfCodes;
  m_currenciesOfCodes = std::make_unique<std::unordered_map<std::u16string, CurrenciesOfCode>>();
  auto& codes = *m_currenciesOfCodes;
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return codes;
  // The codes a cell may name, as KeepsCurrencyOfNewAccount compares them:
  // the cell up to its end or to a character that is no letter or digit.
  std::vector<std::u16string_view> sides;
  auto addSides = [&sides](std::u16string_view cell) {
    for (size_t k = 1; k <= cell.size(); ++k) {
      if (k == cell.size() || !std::iswalnum(static_cast<wint_t>(cell[k]))) sides.push_back(cell.substr(0, k));
    }
  };
  const RigaList& lines = transactions->GetRows();
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    const Riga& line = *lines.GetAt(i);
    sides.clear();
    addSides(line.GetFieldView(dbl::trans::kAccountDebit));
    addSides(line.GetFieldView(dbl::trans::kAccountCredit));
    if (sides.empty()) continue;
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    MoneyRow money;
    const bool read = ReadMoneyRow(i, line, money);
    const CStringW currency = read ? line.GetField(dbl::trans::kExchangeCurrency) : CStringW();
    for (const std::u16string_view side : sides) {
      CurrenciesOfCode& entry = codes[std::u16string(side)];
      if (entry.stopped) continue;
      if (!read) {
        entry.stopped = true;
        continue;
      }
      bool named = false;
      for (const CStringW& name : money.named) named = named || name.View() == side;
      if (!named) continue;
      ++entry.rows;
      if (currency.HasText() && std::find(entry.currencies.begin(), entry.currencies.end(), currency) == entry.currencies.end()) {
        entry.currencies.push_back(currency);
      }
    }
  }
  return codes;
}

void ContDoppia::ForgetRowsReadOnce() { m_currenciesOfCodes.reset(); }

// --- Dispatch ---

bool ContDoppia::OnCellChanging(int table, int row, int column) {
  return DispatchRowChange(false, table, row, column);
}

bool ContDoppia::OnCellChanged(int table, int row, int column) {
  if (!DispatchRowChange(true, table, row, column)) return false;
  BookTypedAccountCode(table, row, column);
  return true;
}

bool ContDoppia::DispatchRowChange(bool after, int tableId, int row, int column) {
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (table == nullptr) return true;
  StackNotifyChange* guard = GetStackNotifyChange();
  if (!guard->Push(table, row, column, !after)) {
    // The change may be applied without its postings: the totals can no
    // longer be trusted until the accounting is rechecked.
    GetBaseData().DeveRicalcolareTutto = true;
    return false;
  }
  bool refused = false;
  switch (tableId) {
    case acc::table::kAccounts:
    {
      if (column == dbl::account::kCurrency) refused = !KeepsCurrencyOfBookedAccount(after, row);
      // A refused currency is put back: the account posts as before and
      // needs no recheck.
      const bool recheck = GetBaseData().DeveRicalcolareTutto;
      OnAccountRowChange(after, row, column);
      if (refused) GetBaseData().DeveRicalcolareTutto = recheck;
      break;
    }
    case acc::table::kTransactions:
      OnTransactionRowChange(after, row, column);
      break;
    case acc::table::kBudget:
      OnBudgetRowChange(after, row, column);
      break;
    case acc::table::kVatCodes:
      OnVatCodeRowChange(after, row, column);
      break;
    case acc::table::kExchangeRates:
      OnRateRowChange(after, row, column);
      break;
    case kMemorizedTextsTable:
      if (after) ClearComputedFields(tableId, row, column);
      break;
    default:
      break;
  }
  return guard->Pop() && !refused;
}

// --- Accounts ---

void ContDoppia::OnAccountRowChange(bool after, int rowIndex, int column) {
  using namespace dbl::account;
  DatiBaseConta& data = GetBaseData();
  BDTabDati* table = GetAccounts();
  if (table == nullptr) return;
  const bool currencies = data.ConMultiDivisa;
  if (column == kBudget || column == kPrior) {
    data.DeveRicalcolareTotali = true;
    return;
  }
  const bool watched = column == -1 || column == kCurrency || column == kAccount ||
                       column == kGroup || column == kGr || column == kBClass ||
                       (column == kOpening && !currencies) ||
                       (column == kOpeningCurrency && currencies);
  if (!watched) return;

  Riga row;
  table->GetRows().GetRow(rowIndex, row);
  TipoContiDoppia record;
  ReadAccountRow(table, rowIndex, row, record);
  const bool posting = column != kAccount && column != kGroup && column != kGr;
  data.DeveRicalcolareTotali = true;
  if (after && NeedsRecheckAfterAccountChange(row, column)) data.DeveRicalcolareTutto = true;
  CStringW opening = row.GetField(kOpening);
  CStringW balance = row.GetField(kBalance);
  const DecimalFormat fileFormat = GetFileAmountFormat();

  if (after && !currencies && (column == -1 || column == kOpening)) {
    // The opening as posted: in the file's format.
    const Decimal value = ValueInFormat(opening, fileFormat) + row.GetField(kDebit).ToDecimal() -
                          row.GetField(kCredit).ToDecimal();
    balance.SetDecimal(value, fileFormat);
    table->SetCellDecimal(rowIndex, kBalance, balance, ContCampo::kDecimalSet, fileFormat.decimals,
                          fileFormat.rounding);
  }
  if (after && currencies && (column == -1 || column == kOpeningCurrency || column == kCurrency)) {
    opening = record.openingBasic;
    const Decimal movements = row.GetField(kDebit).ToDecimal() - row.GetField(kCredit).ToDecimal();
    const Decimal openingValue =
        record.currencyNotFound ? Decimal() : ValueInFormat(opening, fileFormat);
    balance.SetDecimal(openingValue + movements, fileFormat);
    const Decimal openingCurrency = record.currencyNotFound
                                        ? Decimal()
                                        : ValueInFormat(record.openingCurrency,
                                                        data.FormatoImportiDivisa);
    const Decimal currencyMovements = row.GetField(kDebitCurrencySum).ToDecimal() -
                                      row.GetField(kCreditCurrencySum).ToDecimal();
    CStringW balanceCurrency;
    balanceCurrency.SetDecimal(openingCurrency + currencyMovements, data.FormatoImportiDivisa);
    const DecimalFormat& currencyFormat = data.FormatoImportiDivisa;
    table->SetCellDecimal(rowIndex, kOpening, opening, ContCampo::kDecimalSet, fileFormat.decimals,
                          fileFormat.rounding);
    table->SetCellDecimal(rowIndex, kBalance, balance, ContCampo::kDecimalSet, fileFormat.decimals,
                          fileFormat.rounding);
    table->SetCellDecimal(rowIndex, kBalanceCurrency, balanceCurrency, ContCampo::kDecimalSet,
                          currencyFormat.decimals, currencyFormat.rounding);
  }

  if (posting) {
    if (record.HasMainBClass()) PostToText(data.DifferenzaSaldiIniziali, opening, after, fileFormat);
    if (record.isAccount && record.totalsRow >= 0) {
      PostToTotals(record.bClassNumber, opening, after, true);
      PostToTotals(record.bClassNumber, balance, after, false);
    }
  }

  if (after) {
    if (column == -1 || !record.grNotFound) {
      // A row typed cell by cell says each of its errors once.
      ReportRowMessagesOnce(table, rowIndex, column, [&] { ReportAccountRowErrors(table, record); });
    } else {
      // A chart is typed accounts first, groups after: a Gr that names a
      // group not typed yet is said once, for the Gr cell itself, in the
      // messages window without the modal box (the row keeps its mark),
      // and not again at each further cell of the row.
      TipoContiDoppia others = record;
      others.grNotFound = false;
      ReportRowMessagesOnce(table, rowIndex, column, [&] { ReportAccountRowErrors(table, others); });
      if (column == kGr) GetMsgMgr()->ListTypedRowMsgId(table, record.gr, StringIds::kMsgGroupNotFound, rowIndex, kGr);
    }
    const Riga* stored = table->GetRows().GetAt(rowIndex);
    if (stored != nullptr && stored->messageLevel != record.messageLevel) {
      table->SetRowMessageLevel(rowIndex, record.messageLevel);
    }
  }
}

// --- ExchangeRates ---

void ContDoppia::OnRateRowChange(bool after, int /*rowIndex*/, int /*column*/) {
  // The openings in the basic currency of the accounts kept in another
  // currency are converted with the rates of the table (the opening rate),
  // their exchange differences with the rate: once a rate row changed,
  // each such account's opening, balance and what they post to the
  // openings' difference and the Totals are taken back as kept and posted
  // again as the table now converts them (the row itself may be a new one:
  // nothing is taken from before the change), and the group totals with
  // the exchange differences follow.
  if (!after || !GetBaseData().ConMultiDivisa) return;
  BDTabDati* accounts = GetAccounts();
  if (accounts == nullptr) return;
  const CStringW& basic = GetBaseData().DivisaBase;
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    const Riga* row = accounts->GetRows().GetAt(i);
    const std::u16string_view currency = row->GetFieldView(dbl::account::kCurrency);
    if (row->GetFieldView(dbl::account::kAccount).empty() || currency.empty() || currency == basic.View()) continue;
    OnAccountRowChange(false, i, dbl::account::kOpeningCurrency);
    OnAccountRowChange(true, i, dbl::account::kOpeningCurrency);
  }
  GetBaseData().DeveRicalcolareTotali = true;
}

// --- Transactions and Budget ---

void ContDoppia::OnTransactionRowChange(bool after, int rowIndex, int column) {
  OnPostingRowChange(GetTransactions(), false, after, rowIndex, column);
}

void ContDoppia::OnBudgetRowChange(bool after, int rowIndex, int column) {
  OnPostingRowChange(GetBudget(), true, after, rowIndex, column);
}

// What a row of the replay posts to the Balance of the Totals rows and to
// the debit-credit difference, in whole units (PostBothSidesTogether).
struct ContDoppia::RowSums {
  static constexpr int kMaxRows = 6;
  int count = 0;
  int rows[kMaxRows] = {};
  __int128 units[kMaxRows] = {};
  bool difference = false;
  __int128 differenceUnits = 0;
  // The row's postings may reach those cells otherwise (its sides side by
  // side, or its VAT): the sums of the rows before it are posted first.
  bool postFirst = false;

  void Clear() {
    count = 0;
    difference = false;
    differenceUnits = 0;
    postFirst = false;
  }
  void Add(int row, __int128 amount) {
    for (int i = 0; i < count; ++i) {
      if (rows[i] == row) {
        units[i] += amount;
        return;
      }
    }
    if (count == kMaxRows) return;
    rows[count] = row;
    units[count++] = amount;
  }
};

// The sums of the rows applied so far, posted to the batch by
// PostReplaySums: a Totals row is posted when a row added to it (even a
// sum of zero), the difference when its sum is not zero (a posting of an
// empty amount makes no step).
struct ContDoppia::ReplaySums {
  static constexpr int kRows = dbl::totals::kRowCount;
  // Sums are posted before they grow past this (far below the batch's
  // limit of 10^33 units).
  static constexpr __int128 kLimit = static_cast<__int128>(10000000000000000LL) * 1000000000000000LL;
  bool touched[kRows] = {};
  __int128 units[kRows] = {};
  __int128 difference = 0;
  bool any = false;
};

struct ContDoppia::PostingRow {
  Riga row;
  bool levelChanged = false;
  bool changed = false;  // the row differs from the stored one
  bool ignored = false;  // the record's: the row posts nothing
  // With recordPostings (and a posting batch) DerivePostingRow takes the
  // postings and the messages down, for ApplyPostingRow to add to the
  // batch and send.
  bool recordPostings = false;
  bool postingsRecorded = false;
  bool messagesRecorded = false;
  PostingRecord postings;
  RowMessageRecord messages;
  RowSums sums;
  // A changed row read from the file, made anew in the reading thread's
  // pool while a replay stores rows anew (m_storeRowsAnew); it replaces the
  // stored row when applied.
  std::unique_ptr<Riga> anew;
  // The row it replaced, let go by the reading thread that next takes the
  // slot (or with the slots): the thread that applies the rows in order
  // does not spend its time on freeing them.
  std::unique_ptr<Riga> replaced;
};

void ContDoppia::OnPostingRowChange(BDTabDati* table, bool budget, bool after, int rowIndex,
                                    int column) {
  if (table == nullptr || !IsWatchedTransactionColumn(column)) return;
  Riga stored;
  table->GetRows().GetRow(rowIndex, stored);
  PostingRow state;
  TipoMovDoppia record;
  DerivePostingRow(budget, after, rowIndex, column, stored, state, record);
  // A row typed cell by cell says each of its errors once.
  ReportRowMessagesOnce(table, rowIndex, after ? column : 0,
                        [&] { ApplyPostingRow(table, budget, after, rowIndex, state, &record); });
}

void ContDoppia::DerivePostingRow(bool budget, bool after, int rowIndex, int column,
                                  const Riga& stored, PostingRow& state, TipoMovDoppia& record) {
  const DatiBaseConta& data = GetBaseData();
  state.replaced.reset();
  Riga& row = state.row;
  // Shared with the stored row until a derived cell is written.
  ShareRow(row, stored);
  const bool vatAccountColumn =
      data.ConIva && (column == dbl::trans::kAccountDebit || column == dbl::trans::kAccountCredit);
  const bool currencyColumn = data.ConMultiDivisa && column == dbl::trans::kAmountCurrency;

  // The derived cells: after the change for an unlocked transaction, in
  // both calls for the budget.
  const bool derive = budget || (after && row.protection != Riga::kLocked);
  if (derive) {
    if (!budget) ClearLockFields(row);
    if (vatAccountColumn) TakeVatCodeFromAccounts(row, rowIndex, true);
    if (currencyColumn) UpdateBasicAmount(row, rowIndex);
    ComputePostingAmounts(row, rowIndex);
  }

  {
    const TipoMovBase::ReadingBudgetRows reading(budget);
    ReadTransactionRow(rowIndex, row, record);
  }
  state.levelChanged = false;
  if (after) {
    if (row.messageLevel != record.messageLevel) {
      row.messageLevel = record.messageLevel;
      state.levelChanged = true;
    }
    if (derive) {
      // Compared with the row in one walk, written together.
      RowCellWrites writes;
      AddAccountAmountColumns(writes, record);
      AddAccountDescription(writes, record.debit.row, acc::table::kAccounts,
                            dbl::trans::kAccountDebitDes);
      AddAccountDescription(writes, record.credit.row, acc::table::kAccounts,
                            dbl::trans::kAccountCreditDes);
      AddAccountDescription(writes, record.vatAccountRow, record.vatAccountTable,
                            acc::trans::kVatAccountDes);
      const int ccDescriptions[3] = {acc::trans::kCc1Des, acc::trans::kCc2Des, acc::trans::kCc3Des};
      for (int i = 0; i < 3; ++i) {
        AddAccountDescription(writes, record.cc[i].row, record.cc[i].table, ccDescriptions[i]);
      }
      writes.Apply(row);
    }
  }
  // Texts still shared with the stored row are unchanged.
  auto same = [](const ContCampo& a, const ContCampo& b) {
    return a.GetData() == b.GetData() || a.Equals(b);
  };
  state.changed = state.levelChanged || !same(row.values, stored.values) ||
                  !same(row.enteredTexts, stored.enteredTexts);
  state.ignored = record.ignored;

  state.postings.Clear();
  state.messages.Clear();
  state.postingsRecorded = false;
  state.messagesRecorded = false;
  if (state.recordPostings && after) {
    SetThreadMessageRecord(&state.messages);
    ReportTransactionRowErrors(budget ? GetBudget() : GetTransactions(), record);
    SetThreadMessageRecord(nullptr);
    state.messagesRecorded = true;
  }
  state.sums.Clear();
  if (state.recordPostings && HasPostingBatch() && !record.ignored) {
    SetThreadPostingRecord(&state.postings);
    PostTransactionRecord(record, budget, after, replaySidesTogether ? &state.sums : nullptr);
    SetThreadPostingRecord(nullptr);
    state.postingsRecorded = true;
  }
  // Last: the record reads the derived row's texts in place. The copy is
  // made here, on the reading thread, so that the applying thread only
  // puts the row in; the derived row's blocks go back to this thread.
  state.anew.reset();
  if (m_storeRowsAnew && state.changed && stored.IsPooled()) {
    state.anew = Riga::NewPooledTaking(row);
  } else if (!state.changed) {
    // Nothing of an unchanged row is applied: the texts it shares with the
    // stored row are let go here, on the thread that took them, instead of
    // when the slot's next row is read (on another thread, whose cache has
    // to fetch each count first).
    row.values.Release();
    row.enteredTexts.Release();
  }
}

void ContDoppia::ApplyPostingRow(BDTabDati* table, bool budget, bool after, int rowIndex,
                                 PostingRow& state, const TipoMovDoppia* record,
                                 ReplaySums* sums) {
  DatiBaseConta& data = GetBaseData();
  if (after) {
    if (state.messagesRecorded) {
      state.messages.Send();
    } else if (record != nullptr) {
      ReportTransactionRowErrors(table, *record);
    }
  }

  RigaList& rows = table->GetRows();
  if (rowIndex >= 0 && rowIndex < rows.GetCount() && state.changed) {
    // Without a view to tell, the cells need not be compared.
    const bool cellNotices = !state.levelChanged && table->IsNotifyEnabled() && table->GetObserverCount() > 0;
    Riga original;
    if (cellNotices) original = *rows.GetAt(rowIndex);
    if (state.anew != nullptr) {
      // The row made anew replaces the one read from the file, which goes
      // later (and with the last of its chunk's rows, the chunk).
      state.replaced = rows.ExchangeRow(rowIndex, std::move(state.anew));
    } else {
      // The derived row's texts taken over (it is left empty).
      TakeDerivedRow(*rows.GetAt(rowIndex), state.row);
    }
    const Riga& stored = *rows.GetAt(rowIndex);
    if (state.levelChanged) {
      table->NotifyViews(QulDataUnit::kNoticeRowChanged, rowIndex, 1);
    } else if (cellNotices) {
      // Compared in place, each row walked once: a copy or a look-up of
      // each text would cost more than the whole posting of the row.
      constexpr int kCount = static_cast<int>(std::size(kNoticeFields));
      static const ContCampo::FieldKeys noticeKeys(kNoticeFields, kCount);
      std::u16string_view after[kCount];
      std::u16string_view before[kCount];
      stored.values.GetFieldViews(noticeKeys, after);
      original.values.GetFieldViews(noticeKeys, before);
      for (int i = 0; i < kCount; ++i) {
        if (after[i] != before[i]) table->NotifyViews(QulDataUnit::kNoticeCell, rowIndex, kNoticeFields[i]);
      }
    }
  }

  if (state.ignored) return;
  // Written only when it changes: the flag shares its cache line with what
  // the reading threads look up for every row (the file, the base data's
  // settings), and a store, even of the same value, takes the line from
  // their caches.
  if (!budget && !data.DeveRicalcolareTotali) data.DeveRicalcolareTotali = true;
  if (state.postingsRecorded) {
    if (sums != nullptr && state.sums.postFirst) PostReplaySums(*sums);
    AddRecordedPostings(state.postings);
    if (sums != nullptr) {
      auto large = [](__int128 units) {
        return units >= ReplaySums::kLimit || units <= -ReplaySums::kLimit;
      };
      bool postNow = false;
      for (int i = 0; i < state.sums.count; ++i) {
        const int row = state.sums.rows[i];
        sums->touched[row] = true;
        sums->units[row] += state.sums.units[i];
        sums->any = true;
        postNow |= large(sums->units[row]);
      }
      if (state.sums.difference) {
        sums->difference += state.sums.differenceUnits;
        sums->any = true;
        postNow |= large(sums->difference);
      }
      if (postNow) PostReplaySums(*sums);
    }
  } else if (record != nullptr) {
    PostTransactionRecord(*record, budget, after);
  }
}

void ContDoppia::PostReplaySums(ReplaySums& sums) {
  if (!sums.any) return;
  BDTabDati* totals = GetTotals();
  const DecimalFormat fileFormat = GetFileAmountFormat();
  ScratchText amountText;
  CStringW& amount = *amountText;
  for (int row = 0; row < ReplaySums::kRows; ++row) {
    if (!sums.touched[row]) continue;
    FormatAmountUnits(sums.units[row], fileFormat.decimals, amount);
    PostCell(totals, row, dbl::totals::kBalance, amount, ContCampo::kDecimalAdd,
             fileFormat.decimals, fileFormat.rounding);
    sums.touched[row] = false;
    sums.units[row] = 0;
  }
  FormatAmountUnits(sums.difference, fileFormat.decimals, amount);
  PostToText(GetBaseData().DifferenzaDareAvere, amount, true, fileFormat);
  sums.difference = 0;
  sums.any = false;
}

void ContDoppia::PostTransactionRecord(const TipoMovDoppia& record, bool budget, bool after,
                                       RowSums* sums) {
  DatiBaseConta& data = GetBaseData();
  const DecimalFormat fileFormat = GetFileAmountFormat();
  if (budget) {
    CStringW amount;
    CStringW amountCurrency;
    if (record.GetVatAccountAmounts(amount, amountCurrency)) {
      PostToText(data.BudgetDifferenzaDareAvere, amount, after, fileFormat);
    }
    if (record.GetDebitPostingAmounts(amount, amountCurrency)) {
      PostToText(data.BudgetDifferenzaDareAvere, amount, after, fileFormat);
    }
    if (record.GetCreditPostingAmounts(amount, amountCurrency)) {
      PostToText(data.BudgetDifferenzaDareAvere, amount, after, fileFormat);
    }
    return;
  }
  if (data.ConIva) {
    PostVatAccount(record, after, kPostMovement);
    if (sums != nullptr) {
      ScratchText amount;
      ScratchText amountCurrency;
      // Its Totals rows and difference take steps of its own.
      if (record.GetVatAccountAmounts(*amount, *amountCurrency) && amount->HasText()) {
        sums->postFirst = true;
      }
    }
  }
  if (sums == nullptr || !PostBothSidesTogether(record, after, *sums)) {
    if (sums != nullptr) sums->postFirst = true;
    PostDebitAccount(record, after, kPostMovement);
    PostCreditAccount(record, after, kPostMovement);
  }
  PostCostCenter3(record, after, kPostMovement);
  PostCostCenter1(record, after, kPostMovement);
  PostCostCenter2(record, after, kPostMovement);
}

bool ContDoppia::TakesInsertedRowsTogether(int table, int32_t /*count*/) {
  return HasPostingBatch() && (table == acc::table::kTransactions ? GetTransactions() != nullptr
                                : table == acc::table::kBudget && GetBudget() != nullptr);
}

void ContDoppia::OnRowsInserted(int table, int32_t first, int32_t count) {
  BDTabDati* rows = table == acc::table::kTransactions ? GetTransactions()
                    : table == acc::table::kBudget     ? GetBudget()
                                                       : nullptr;
  if (rows == nullptr || !HasPostingBatch()) {
    QulAction::OnRowsInserted(table, first, count);
    return;
  }
  int32_t stoppedAt = -1;
  if (ReplayPostingRows(rows, first, count, false, stoppedAt) || stoppedAt < 0) return;
  // The guard refused that row (the file is marked for a recheck, as the
  // row's own hook leaves it); the rows after it take their hooks one by one.
  for (int32_t row = stoppedAt + 1; row < first + count; ++row) OnRowChanged(table, row);
}

bool ContDoppia::ReplayPostingRows(BDTabDati* table, int32_t& stoppedAt) {
  return ReplayPostingRows(table, 0, table->GetRowCount(), true, stoppedAt);
}

bool ContDoppia::ReplayPostingRows(BDTabDati* table, int32_t first, int32_t count, bool recheck,
                                   int32_t& stoppedAt) {
  const bool budget = table == GetBudget();
  RigaList& rows = table->GetRows();
  first = std::clamp(first, 0, table->GetRowCount());
  if (count < 0 || count > table->GetRowCount() - first) count = table->GetRowCount() - first;
  // Each thread reads its rows into a record of its own; the slots keep
  // what applying a row takes.
  std::vector<PostingRow> states(RowWorkers::SlotsFor(count));
  ReplaySums sums;
  // Every posting of the replay goes to a batch (the caller's or one of its
  // own): no row needs its record when applied.
  PostingBatch ownBatch;
  const bool needsBatch = !HasPostingBatch();
  if (needsBatch) SetPostingBatch(&ownBatch);
  static std::atomic<uint64_t> replays{0};
  m_replayReading = ++replays;
  // The rows the replay changes (all of them in a file saved without its
  // balances, or the rows an import moved in from its text) are made anew
  // in the reading threads' pools and replace the rows read from the file
  // or text as they are applied: the chunks they were read into are given
  // back as the replay passes them, so the replay needs little more memory
  // than the replayed rows themselves.
  m_storeRowsAnew = true;
  // As DispatchRowChange: in a recheck a row whose pop reports a held-back
  // change stops.
  const bool complete = ReplayRows(
      table, first, count, recheck,
      [&](int32_t row, size_t slot) {
        thread_local TipoMovDoppia record;
        PostingRow& state = states[slot];
        state.recordPostings = true;
        DerivePostingRow(budget, true, row, -1, *rows.GetAt(row), state, record);
      },
      [&](int32_t row, size_t slot) {
        ApplyPostingRow(table, budget, true, row, states[slot], nullptr, &sums);
      },
      stoppedAt, true);
  m_storeRowsAnew = false;
  // No row is being read any more.
  m_replayReading = 0;
  PostReplaySums(sums);
  if (needsBatch) {
    SetPostingBatch(nullptr);
    ownBatch.Flush();
  }
  return complete;
}

// --- Derived cells of a transaction row ---

bool ContDoppia::ComputePostingAmounts(Riga& row, int /*rowIndex*/) {
  using namespace dbl::trans;
  const DecimalFormat fileFormat = GetFileAmountFormat();
  // The amount written out again in the file's format; a plain amount from
  // whole units (the text the Decimal round trip gives).
  ScratchText amountText;
  CStringW& amount = *amountText;
  amount.Empty();
  const std::u16string_view typed = row.GetFieldView(kAmount);
  __int128 units = 0;
  if (!typed.empty() && ParseAmountUnits(typed, fileFormat.decimals, units)) {
    FormatAmountUnits(units, fileFormat.decimals, amount);
  } else if (!typed.empty()) {
    CStringW text;
    text.AssignChars(typed.data(), static_cast<uint32_t>(typed.size()));
    amount.SetDecimal(text.ToDecimal(), fileFormat);
  }
  // Without VAT both sides post the amount and there is no contra account.
  const CStringW* debitAmount = &amount;
  const CStringW* creditAmount = &amount;
  CStringW vatGross;
  CStringW vatGrossLessPosted;
  CStringW contraAccount;
  bool splitWrote = false;
  if (GetBaseData().ConIva) {
    const TipoCampoConParti splitter = MakeSegmentSplitter();
    const CStringW debitCode = splitter.GetPart(row.GetField(kAccountDebit), 0);
    const CStringW creditCode = splitter.GetPart(row.GetField(kAccountCredit), 0);
    bool vatPosted = false;
    DatiIvaMovimento split(this);
    // A negative amount is a credit note: the split and both posted
    // amounts keep its sign, as the row without a code does.
    split.keepAmountSign = true;
    const bool applies = split.Apply(row, amount);
    splitWrote = split.rowChanged;
    if (applies) {
      vatPosted = row.GetField(kVatPosted).HasText();
      vatGross = row.GetField(kVatGross);
      vatGrossLessPosted = row.GetField(kVatGrossLessPosted);
      debitAmount = creditAmount = &vatGross;
      if (row.GetField(kVatOnCredit).HasText()) {
        contraAccount = creditCode;
        creditAmount = &vatGrossLessPosted;
      } else {
        contraAccount = debitCode;
        debitAmount = &vatGrossLessPosted;
      }
    }
    if (!vatPosted && contraAccount.IsEmpty()) {
      if (creditCode.HasText()) contraAccount = creditCode;
      if (debitCode.HasText()) contraAccount = debitCode;
    }
  }
  if (splitWrote) {
    row.SetField(kDebitPosted, *debitAmount);
    row.SetField(kCreditPosted, *creditAmount);
    row.SetField(kVatContraAccount, contraAccount);
    return true;
  }
  // Compared with the row in one walk, written in this order.
  RowCellWrites writes;
  writes.Add(kDebitPosted, *debitAmount);
  writes.Add(kCreditPosted, *creditAmount);
  writes.Add(kVatContraAccount, contraAccount);
  return writes.Apply(row);
}

bool ContDoppia::TakeVatCodeFromAccounts(Riga& row, int rowIndex, bool force) {
  TipoMovDoppia record;
  ReadTransactionRow(rowIndex, row, record);
  if (!force && row.GetField(dbl::trans::kVatCode).HasText()) return false;
  CStringW debitCode;
  CStringW creditCode;
  if (record.debit.row >= 0) {
    GetAccountCell(acc::table::kAccounts, record.debit.row, dbl::account::kVatCode, debitCode);
  }
  if (record.credit.row >= 0) {
    GetAccountCell(acc::table::kAccounts, record.credit.row, dbl::account::kVatCode, creditCode);
  }
  if (debitCode.HasText() && creditCode.HasText()) return false;
  const CStringW& taken = debitCode.HasText() ? debitCode : creditCode;
  if (taken.IsEmpty() || taken == row.GetField(dbl::trans::kVatCode)) return false;
  row.SetField(dbl::trans::kVatCode, taken);
  return true;
}

bool ContDoppia::UpdateBasicAmount(Riga& row, int rowIndex) {
  TipoMovDoppia record;
  ReadTransactionRow(rowIndex, row, record);
  CalculateBasicAmount(row, record);
  return true;
}

CStringW ContDoppia::TransactionCurrency(const Riga& row, const TipoMovDoppia& record) const {
  const DatiBaseConta& data = GetBaseData();
  CStringW currency = row.GetField(dbl::trans::kExchangeCurrency);
  if (currency.IsEmpty() && record.debit.row >= 0) currency = record.debit.currency;
  if ((currency.IsEmpty() || currency == data.DivisaBase) && record.credit.row >= 0 &&
      record.credit.currency.HasText()) {
    currency = record.credit.currency;
  }
  return currency;
}

void ContDoppia::CalculateBasicAmount(Riga& row, const TipoMovDoppia& record) {
  using namespace dbl::trans;
  const CStringW amountCurrency = row.GetField(kAmountCurrency);
  const CStringW typedRate = row.GetField(kExchangeRate);
  const CStringW currency = TransactionCurrency(row, record);
  CStringW rate;
  CStringW multiplier;
  CStringW amount;
  if (currency == GetBaseData().DivisaBase) {
    rate = CStringW(u"1");
    BasicFromCurrencyAmount(amountCurrency, amount);
  } else {
    Riga rateRow;
    if (!FindCurrencyRateRow(currency, rateRow)) return;
    if (typedRate.HasText()) rateRow.SetField(dbl::rate::kRate, typedRate);
    CurrencyToBasicAtRate(rateRow, amountCurrency, amount);
    multiplier = rateRow.GetField(dbl::rate::kMultiplier);
    rate = rateRow.GetField(dbl::rate::kRate);
  }
  row.SetField(kExchangeCurrency, currency);
  row.SetField(kExchangeRate, rate);
  row.SetField(kExchangeMultiplier, multiplier);
  row.SetField(kAmount, amount);
}

void ContDoppia::CompleteCurrencyColumns(Riga& row, const TipoMovDoppia& record) {
  using namespace dbl::trans;
  CStringW amountCurrency = row.GetField(kAmountCurrency);
  CStringW amount = row.GetField(kAmount);
  const CStringW typedRate = row.GetField(kExchangeRate);
  const CStringW currency = TransactionCurrency(row, record);
  CStringW rate;
  CStringW multiplier;
  if (currency == GetBaseData().DivisaBase) {
    rate = CStringW(u"1");
    if (amount.IsEmpty()) BasicFromCurrencyAmount(amountCurrency, amount);
    if (amountCurrency.IsEmpty() && amount.HasText()) {
      amountCurrency = FormatCurrencyAmount(amount.ToDecimal());
    }
  } else {
    Riga rateRow;
    if (!FindCurrencyRateRow(currency, rateRow)) return;
    multiplier = rateRow.GetField(dbl::rate::kMultiplier);
    if (typedRate.HasText()) {
      rateRow.SetField(dbl::rate::kRate, typedRate);
      rateRow.RemoveField(acc::cross::kIntermediateCurrency);
      if (amount.IsEmpty()) CurrencyToBasicAtRate(rateRow, amountCurrency, amount);
      rate = typedRate;
    } else if (amount.HasText()) {
      ComputeExchangeRate(multiplier, amountCurrency, amount, rate);
    } else {
      rate = rateRow.GetField(dbl::rate::kRate);
      CurrencyToBasicAtRate(rateRow, amountCurrency, amount);
    }
  }
  row.SetField(kAmountCurrency, amountCurrency);
  row.SetField(kExchangeCurrency, currency);
  row.SetField(kExchangeRate, rate);
  row.SetField(kExchangeMultiplier, multiplier);
  row.SetField(kAmount, amount);
}

void ContDoppia::AddAccountAmountColumns(RowCellWrites& writes,
                                         const TipoMovDoppia& record) const {
  AddComputedTransactionValues(writes, record);
  ScratchText amountText;
  ScratchText currencyText;
  CStringW& amount = *amountText;
  CStringW& amountCurrency = *currencyText;
  record.GetDebitPostingAmounts(amount, amountCurrency);
  writes.Add(dbl::trans::kDebitAmount, amount);
  if (GetBaseData().ConMultiDivisa) writes.Add(dbl::trans::kDebitAmountCurrency, amountCurrency);
  record.GetCreditPostingAmounts(amount, amountCurrency);
  writes.Add(dbl::trans::kCreditAmount, amount);
  if (GetBaseData().ConMultiDivisa) writes.Add(dbl::trans::kCreditAmountCurrency, amountCurrency);
}

// --- Postings ---

bool ContDoppia::PostDebitAccount(const TipoMovDoppia& record, bool add, int mode) {
  CStringW amount;
  CStringW amountCurrency;
  if (!record.GetDebitPostingAmounts(amount, amountCurrency)) return true;
  return PostAccountSide(record.debit, amount, amountCurrency, add, mode);
}

bool ContDoppia::PostCreditAccount(const TipoMovDoppia& record, bool add, int mode) {
  CStringW amount;
  CStringW amountCurrency;
  if (!record.GetCreditPostingAmounts(amount, amountCurrency)) return true;
  return PostAccountSide(record.credit, amount, amountCurrency, add, mode);
}

bool ContDoppia::PostAccountSide(const TipoMovDoppia::Account& account, const CStringW& amount,
                                 const CStringW& amountCurrency, bool add, int mode) {
  bool ok = PostDebit(amount, acc::table::kAccounts, account.row, add, mode);
  if (GetBaseData().ConMultiDivisa) {
    ok &= PostCurrencyAmount(amountCurrency, acc::table::kAccounts, account.row, add, mode);
  }
  if (mode == kPostMovement) {
    ok &= PostToTotals(account.bClass, amount, add, false);
    PostToText(GetBaseData().DifferenzaDareAvere, amount, add, GetFileAmountFormat());
  }
  return ok;
}

bool ContDoppia::PostBothSidesTogether(const TipoMovDoppia& record, bool add, RowSums& sums) {
  ScratchText debitText;
  ScratchText debitCurrencyText;
  ScratchText creditText;
  ScratchText creditCurrencyText;
  CStringW& debit = *debitText;
  CStringW& credit = *creditText;
  if (!record.GetDebitPostingAmounts(debit, *debitCurrencyText) ||
      !record.GetCreditPostingAmounts(credit, *creditCurrencyText) || debit.IsEmpty() ||
      credit.IsEmpty()) {
    return false;
  }
  // Plain amounts (read as units with the row; the credit side's is
  // negated) well below the batch's limit of whole units.
  constexpr __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000LL;
  const __int128 debitUnits = record.debit.units;
  const __int128 creditUnits = -record.credit.units;
  if (!record.debit.plain || !record.credit.plain || debitUnits >= kLimit ||
      debitUnits <= -kLimit || creditUnits >= kLimit || creditUnits <= -kLimit) {
    return false;
  }
  BDTabDati* totals = GetTotals();
  const bool currencies = GetBaseData().ConMultiDivisa;
  // As PostAccountSide for each side; what goes to the Totals rows (those
  // the table has) and to the difference into the sums.
  auto side = [&](const TipoMovDoppia::Account& account, const CStringW& amount,
                  const CStringW& amountCurrency, __int128 units) {
    PostDebit(amount, acc::table::kAccounts, account.row, add, kPostMovement);
    if (currencies) {
      PostCurrencyAmount(amountCurrency, acc::table::kAccounts, account.row, add, kPostMovement);
    }
    const __int128 signedUnits = add ? units : -units;
    int rows[3];
    const int count = totals != nullptr ? TotalsRowsOf(account.bClass, rows) : 0;
    for (int i = 0; i < count; ++i) {
      if (rows[i] < totals->GetRowCount() && rows[i] < ReplaySums::kRows) {
        sums.Add(rows[i], signedUnits);
      }
    }
    sums.difference = true;
    sums.differenceUnits += signedUnits;
  };
  side(record.debit, debit, *debitCurrencyText, debitUnits);
  side(record.credit, credit, *creditCurrencyText, creditUnits);
  return true;
}

bool ContDoppia::PostVatAccount(const TipoMovDoppia& record, bool add, int mode) {
  CStringW amount;
  CStringW amountCurrency;
  if (!record.GetVatAccountAmounts(amount, amountCurrency)) return true;
  CStringW bClass;
  if (record.vatAccountTable == acc::table::kAccounts) {
    GetAccountCell(acc::table::kAccounts, record.vatAccountRow, dbl::account::kBClass, bClass);
  }
  bool ok = PostDebit(amount, record.vatAccountTable, record.vatAccountRow, add, mode);
  if (mode == kPostMovement) {
    ok &= PostToTotals(bClass.ToInt(), amount, add, false);
    PostToText(GetBaseData().DifferenzaDareAvere, amount, add, GetFileAmountFormat());
    if (GetBaseData().ConMultiDivisa) {
      ok &= PostCurrencyAmount(amountCurrency, record.vatAccountTable, record.vatAccountRow, add,
                               kPostMovement);
    }
  }
  return ok;
}

bool ContDoppia::PostCostCenter(const TipoMovDoppia& record, int which, bool add, int mode) {
  CStringW amount;
  CStringW amountCurrency;
  const bool posts = which == 0   ? record.GetCc1Amounts(amount, amountCurrency)
                     : which == 1 ? record.GetCc2Amounts(amount, amountCurrency)
                                  : record.GetCc3Amounts(amount, amountCurrency);
  if (!posts) return true;
  const TipoMovBase::CostCenter& centre = record.cc[which];
  bool ok = PostDebit(amount, centre.table, centre.row, add, mode);
  if (GetBaseData().ConMultiDivisa) {
    ok &= PostCurrencyAmount(amountCurrency, centre.table, centre.row, add, mode);
  }
  return ok;
}

bool ContDoppia::PostCostCenter1(const TipoMovDoppia& record, bool add, int mode) {
  return PostCostCenter(record, 0, add, mode);
}

bool ContDoppia::PostCostCenter2(const TipoMovDoppia& record, bool add, int mode) {
  return PostCostCenter(record, 1, add, mode);
}

bool ContDoppia::PostCostCenter3(const TipoMovDoppia& record, bool add, int mode) {
  return PostCostCenter(record, 2, add, mode);
}

bool ContDoppia::PostCurrencyAmount(const CStringWBase& amountCurrency, int tableId, int row,
                                    bool add, int mode) {
  if (amountCurrency.IsEmpty()) return true;
  if (GetAccountTable(tableId) == nullptr) return false;
  CStringW positive(amountCurrency);
  if (positive.GetAt(0) == u'-') {
    positive.MakePositive();
    return PostCurrencyCredit(positive, tableId, row, add, mode);
  }
  return PostCurrencyDebit(positive, tableId, row, add, mode);
}

bool ContDoppia::PostCurrencyDebit(const CStringWBase& amount, int tableId, int row, bool add,
                                   int mode) {
  return PostCurrencySide(amount, tableId, row, add, mode, false);
}

bool ContDoppia::PostCurrencyCredit(const CStringWBase& amount, int tableId, int row, bool add,
                                    int mode) {
  return PostCurrencySide(amount, tableId, row, add, mode, true);
}

bool ContDoppia::PostCurrencySide(const CStringWBase& amount, int tableId, int row, bool add,
                                  int mode, bool credit) {
  BDTabDati* table = GetAccountTable(tableId);
  if (table == nullptr) return false;
  if (amount.IsEmpty()) return true;
  const DecimalFormat fileFormat = GetFileAmountFormat();
  const DecimalFormat& currencyFormat = GetBaseData().FormatoImportiDivisa;
  const int plus = add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract;
  const int minus = add ? ContCampo::kDecimalSubtract : ContCampo::kDecimalAdd;
  // Fields of the period accumulation, written into the row directly.
  auto direct = [&](int field, int operation) {
    Riga* stored = table->GetRows().GetAt(row);
    if (stored == nullptr) return false;
    return stored->SetFieldDecimal(field, amount, fileFormat.decimals, fileFormat.rounding,
                                   operation) == 0;
  };
  switch (mode) {
    case kPostMovement:
      return PostCell(table, row,
                      credit ? dbl::account::kCreditCurrencySum : dbl::account::kDebitCurrencySum,
                      amount, plus, fileFormat.decimals, fileFormat.rounding) &&
             PostCell(table, row, dbl::account::kBalanceCurrency, amount, credit ? minus : plus,
                      currencyFormat.decimals, currencyFormat.rounding);
    case kPostBeforePeriod:
      return direct(kPeriodBeginCurrency, credit ? minus : plus);
    case kPostWithinPeriod:
      return direct(credit ? kPeriodCreditCurrency : kPeriodDebitCurrency, plus);
    default:
      return true;
  }
}

bool ContDoppia::PostToTotals(int bClass, const CStringWBase& amount, bool add, bool opening) {
  if (amount.IsEmpty()) return true;
  BDTabDati* totals = GetTotals();
  if (totals == nullptr) return false;
  int rows[3];
  const int count = TotalsRowsOf(bClass, rows);
  const DecimalFormat fileFormat = GetFileAmountFormat();
  const int column = opening ? dbl::totals::kOpening : dbl::totals::kBalance;
  const int operation = add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (rows[i] >= totals->GetRowCount()) continue;
    ok &= PostCell(totals, rows[i], column, amount, operation, fileFormat.decimals,
                   fileFormat.rounding);
  }
  return ok;
}
