// Row services of a double-entry file: an imported row completed, the check
// of every transaction, the probable multi-row groups and the search for a
// transaction difference.

#include "accounting/AccountingIds.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/FileInfoBuilder.h"
#include "document/QulAction.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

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

bool ContDoppia::HasAccountingImbalances() {
  BDTabDati* totals = GetTotals();
  int32_t row = -1;
  if (totals == nullptr || !totals->FindRowByKey(dbl::totals::kGroup, GetResString(StringIds::kTotalsBalanceGroup), row)) {
    return true;
  }
  const Riga& balance = *totals->GetRows().GetAt(row);
  if (balance.GetField(dbl::totals::kBalance).HasText() || balance.GetField(dbl::totals::kOpening).HasText()) {
    return true;
  }
  const DatiBaseConta& data = GetBaseData();
  return data.DifferenzaDareAvere.HasText() || data.DifferenzaSaldiIniziali.HasText();
}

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

bool ContDoppia::CheckTransactionRows() {
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  DatiBaseConta& data = GetBaseData();
  const bool dateRequired = data.DataRegistrazioneObbligatoria;
  data.DataRegistrazioneObbligatoria = true;
  bool inError = false;
  TipoMovDoppia record;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    ReadTransactionRow(i, *table->GetRows().GetAt(i), record);
    if (record.messageLevel != TipoMovBase::kLevelError) continue;
    inError = true;
    ReportTransactionRowErrors(table, record);
    table->SetRowMessageLevel(i, TipoMovBase::kLevelError);
  }
  data.DataRegistrazioneObbligatoria = dateRequired;
  return inError;
}

void ContDoppia::ProbableGroupWalk::Step(int32_t index, const TipoMovDoppia& record) {
  const bool groupWasOpen = m_running.HasText();
  const CStringW& debit = record.debit.entered;
  const CStringW& credit = record.credit.entered;
  bool continues = false;
  m_opened = false;
  if (debit.HasText() && credit.HasText()) {
    // A balanced row belongs to a group left open by the previous rows
    // on the same date; otherwise any open group ends here.
    if (!groupWasOpen || !(record.date == m_groupDate)) {
      m_running.Empty();
      m_groupDate.Empty();
      m_groupAccount.Empty();
    } else {
      continues = true;
    }
  } else {
    continues = true;
    const bool hasAccount = debit.HasText() || credit.HasText() || record.vatAccount.HasText();
    if ((!groupWasOpen && hasAccount) ||
        (groupWasOpen && record.date.HasText() && !(record.date == m_groupDate))) {
      m_opened = true;
      m_groupDate = record.date;
      m_groupIndex.SetInt(index + 1, true);
      m_running = record.imbalance;
      m_groupAccount = debit.HasText() ? debit : credit;
    } else {
      Decimal sum = Decimal::FromText(m_running) + Decimal::FromText(record.imbalance);
      m_running.SetDecimal(sum, m_format);
    }
  }
  if (!continues) m_groupIndex.SetInt(index + 1, true);
}

void ContDoppia::ComputeProbableGroups() {
  using namespace dbl::trans;
  BDTabDati* table = GetTransactions();
  if (table == nullptr) return;
  ProgressPass progress(table->GetRowCount(), 0);
  TipoMovDoppia record;
  ProbableGroupWalk walk(GetFileAmountFormat());
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    progress.Step();
    Riga& row = *table->GetRows().GetAt(i);
    ReadTransactionRow(i, row, record);
    walk.Step(i, record);
    if (IsRowBlank(row)) continue;
    row.SetField(kProbableIndexGroup, walk.GroupIndex());
    // The opening row names no group account (a stale one goes).
    row.SetField(kProbableGroupAccount, walk.GroupAccount());
  }
}

bool ContDoppia::CmdSearchTransactionDifference() {
  BDTabDati* table = GetTransactions();
  TipoMovDoppia record;
  return SearchTransactionDifference(
      [&](int32_t i, const Riga& row) {
        ReadTransactionRow(i, row, record);
        if (row.messageLevel != record.messageLevel) {
          table->SetRowMessageLevel(i, record.messageLevel);
        }
        ReportTransactionRowErrors(table, record);
        DifferenceRow state;
        state.balance = record.imbalance;
        state.date = record.date;
        state.postsOnAccounts = (record.debit.posts || record.credit.posts || record.postsVat) &&
                                row.GetField(dbl::trans::kAmount).HasText();
        return state;
      },
      0);
}
