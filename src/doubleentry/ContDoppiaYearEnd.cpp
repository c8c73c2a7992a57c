// The year end of a double-entry file: Create New Year (a copy of the file
// that opens with this year's closing balances) and Update opening balances
// (the openings taken again from last year's file after it changed).

#include <memory>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/cashbook/FileConversion.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "doubleentry/DoubleEntryIds.h"
#include "accounting/MoneyCheck.h"
#include "doubleentry/TipoContiDoppia.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"

namespace {

namespace id = StringIds;
using Record = DlgCD_RiportaSaldi_Parametri;

// A Yes/No question captioned with the product name; true on Yes.
bool AskYes(unsigned textId) {
  return GetUserDialogs()->MessageBox(GetResString(textId), GetResString(id::kProductName),
                                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The double-entry kind of an open file; null for any other kind.
ContDoppia* DoubleEntryOf(QulCartella* file) {
  ContBase* kind = file != nullptr ? AccountingKindOf(file) : nullptr;
  return kind != nullptr ? kind->AsContDoppia() : nullptr;
}

// The installed carry-forward dialog over a working copy of the record. On
// OK the record takes the choices and the total; false when there is no
// dialog or it was cancelled.
bool RunCarryForwardDialog(ContDoppia& kind, Record& record, const CStringW& total) {
  CarryForwardDialog* dialog = Installed<CarryForwardDialog>::GetInstalled();
  Record working;
  working.Assign(record);
  if (dialog == nullptr || !dialog(kind, working, total)) return false;
  record.Assign(working);
  record.total = total;
  return true;
}

// What the carry by the record's choices gives each opening, for the money
// check: the accounts of lastYear whose class or cost-centre number is
// carried open with their closing balance, the others with nothing; the
// result allocated (when it is) adds each pair's amount to its account; in a
// multi-currency file the openings are in each account's currency.
MoneyCheck::CarryRule CarryRuleOf(ContDoppia& lastYear, const Record& record) {
  MoneyCheck::CarryRule rule;
  BDTabDati* accounts = lastYear.GetAccounts();
  rule.carries = [&lastYear, &record, accounts](int32_t index, const Riga& row) {
    TipoContiDoppia last;
    lastYear.ReadAccountRow(accounts, index, row, last);
    return !last.code.IsEmpty() && record.IsCarried(last);
  };
  if (record.allocate) {
    for (int i = 0; i < Record::kPairs; ++i) {
      if (record.account[i].IsEmpty() || record.amount[i].IsEmpty()) continue;
      rule.allocated[std::u16string(record.account[i].View())] += Decimal::FromText(record.amount[i]);
    }
  }
  rule.inCurrency = lastYear.GetBaseData().ConMultiDivisa;
  return rule;
}

// Fields of an Accounts row that belong to the year that ends.
constexpr int kYearFields[] = {
    dbl::account::kDebit,           dbl::account::kCredit,           dbl::account::kPeriodBegin,
    dbl::account::kPeriodDebit,     dbl::account::kPeriodCredit,     dbl::account::kPeriodEnd,
    dbl::account::kPeriodTotal,     dbl::account::kBalance,          dbl::account::kDebitCurrencySum,
    dbl::account::kCreditCurrencySum, dbl::account::kBalanceCurrency, dbl::account::kOpening,
    dbl::account::kOpeningCurrency, dbl::account::kPrior};

}  // namespace

void ContDoppia::FillAllocationAccountChoices(ListaContCampo& list) const {
  list = ListaContCampo();
  ContCampo item;
  item.SetField(1, CStringW());
  list.Append(item);
  const BDTabDati* accounts = GetAccounts();
  if (accounts == nullptr) return;
  const DatiBaseConta& data = GetBaseData();
  for (const auto& row : accounts->GetRows()) {
    const CStringW code = row->GetField(dbl::account::kAccount);
    const int32_t bClass = row->GetFieldInt(dbl::account::kBClass);
    if (code.IsEmpty() || (bClass != 1 && bClass != 2)) continue;
    const int kind = GetAccountCodeKind(code);
    if (kind == acc::code::kSegment || kind == acc::code::kColonsOnly) continue;
    if (data.ConMultiDivisa && !(row->GetField(dbl::account::kCurrency) == data.DivisaBase)) continue;
    CStringW text = code;
    text.AppendChar(u'\t');
    text.Append(row->GetField(dbl::account::kDescription));
    item = ContCampo();
    item.SetField(1, code);
    item.SetField(3, text);
    list.Append(item);
  }
}

CStringW ContDoppia::ResultToAllocate() {
  CStringW total;
  BDTabDati* totals = GetTotals();
  int32_t row = -1;
  if (totals == nullptr ||
      !totals->FindRowByKey(dbl::totals::kGroup, GetResString(id::kTotalsResultGroup), row)) {
    return total;
  }
  total = totals->GetRows().GetAt(row)->GetField(dbl::totals::kBalance);
  total.ToggleSign();
  return total;
}

QulCartella* ContDoppia::CmdCreateNewYear() {
  QulCartella* file = GetFile();
  if (file == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return nullptr;
  if (HasUnpostedExchangeDifferences() && !AskYes(id::kAskUnpostedExchangeDifferences)) {
    return nullptr;
  }
  if (HasAccountingImbalances() && !AskYes(id::kAskImbalancesNewYear)) return nullptr;
  const CStringW total = ResultToAllocate();
  Record record;
  record.LoadFromDocument(*file, Record::OldFileKey());
  if (!RunCarryForwardDialog(*this, record, total)) return nullptr;
  record.StoreInDocument(*file, Record::OldFileKey());

  QulCartella* copy = CreateNewYearCopy([](QulCartella& made) { return DoubleEntryOf(&made) != nullptr; },
                                        id::kMsgNotDoubleEntryFile);
  if (copy == nullptr) return nullptr;
  ContDoppia* made = DoubleEntryOf(copy);
  // The new year's openings, its totals and the rows taken away pass the
  // money check; the openings are what the carry gives last year's closing
  // balances as its rows (still in the copy) give them.
  const std::shared_ptr<void> roadEnd = CarriedOpeningsRoadEnd(*made, true);
  MoneyCheck check(*made);
  check.ExpectCarriedFrom(*made, CarryRuleOf(*made, record));
  record.StoreInDocument(*copy, Record::NewFileKey());
  made->TakeOverBalances(record);
  const std::vector<CStringW> missing = made->AllocateResult(record);
  DatiBaseConta& newData = made->GetBaseData();
  newData.NomeFileAnnoPrecedente = file->GetFileName();
  newData.RiprendiDesMovAnnoPrec = true;
  made->RecheckAll();
  // After the recheck, which starts a new list of messages.
  check.Finish(*made);
  made->ReportMissingAllocationAccounts(missing);
  if (newData.DifferenzaSaldiIniziali.HasText()) {
    GetMsgMgr()->AddMsgIdItem(made->GetAccounts(), newData.DifferenzaSaldiIniziali,
                              id::kMsgProfitLossNotAssigned);
  }
  made->UpdateFavouritesForNewYear();
  made->EditFileProperties(nullptr);
  file->RefreshComputedData();
  return copy;
}

void ContDoppia::TakeOverBalances(const DlgCD_RiportaSaldi_Parametri& record) {
  BDTabDati* accounts = GetAccounts();
  const bool multiCurrency = GetBaseData().ConMultiDivisa;
  ProgressPass progress(accounts != nullptr ? accounts->GetRowCount() : 0, id::kTextDataPreparation);
  if (BDTabDati* transactions = GetTransactions()) {
    transactions->GetRows().RemoveAll();
    transactions->AppendEmptyRow();
    transactions->SetModified(true);
  }
  if (accounts != nullptr) {
    TipoContiDoppia last;
    RigaList& rows = accounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      progress.Step();
      Riga& row = *rows.GetAt(i);
      ReadAccountRow(accounts, i, row, last);
      for (int field : kYearFields) row.RemoveField(field);
      if (last.code.IsEmpty()) continue;
      row.SetField(dbl::account::kPrior, last.balance);
      if (!record.IsCarried(last)) continue;
      // The new book is this year's copy: every account is its own, in its
      // own currency, and the refusal takes each opening.
      if (RefuseCarriedOpeningOf(*this, true, last.code, multiCurrency ? last.currency : CStringW()) != 0) continue;
      if (multiCurrency) {
        row.SetField(dbl::account::kOpeningCurrency, last.balanceCurrency);
      } else {
        row.SetField(dbl::account::kOpening, last.balance);
      }
    }
    accounts->SetModified(true);
    accounts->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  }
  if (BDTabDati* rates = GetExchangeRates(); multiCurrency && rates != nullptr) {
    const OwnRateWrites own(*this);
    for (int32_t i = 0; i < rates->GetRowCount(); ++i) {
      rates->SetCellValue(i, dbl::rate::kRateOpening,
                          rates->GetRows().GetAt(i)->GetField(dbl::rate::kRate));
    }
  }
}

std::vector<CStringW> ContDoppia::AllocateResult(const DlgCD_RiportaSaldi_Parametri& record) {
  std::vector<CStringW> missing;
  BDTabDati* accounts = GetAccounts();
  if (!record.allocate || accounts == nullptr) return missing;
  const DatiBaseConta& data = GetBaseData();
  const bool multiCurrency = data.ConMultiDivisa;
  const DecimalFormat format = multiCurrency ? data.FormatoImportiDivisa : GetFileAmountFormat();
  const int column = multiCurrency ? dbl::account::kOpeningCurrency : dbl::account::kOpening;
  accounts->RebuildKeyIndexes(false);
  for (int i = 0; i < DlgCD_RiportaSaldi_Parametri::kPairs; ++i) {
    const CStringW& code = record.account[i];
    if (code.IsEmpty()) continue;
    int row = -1;
    if (!FindAccountInAccounts(code, row)) {
      missing.push_back(code);
      continue;
    }
    if (record.amount[i].IsEmpty()) continue;
    accounts->SetCellDecimal(row, column, record.amount[i], ContCampo::kDecimalAdd, format.decimals,
                             format.rounding);
  }
  return missing;
}

void ContDoppia::ReportMissingAllocationAccounts(const std::vector<CStringW>& codes) {
  // The result would stay unallocated without a word: the user is told
  // which account is missing.
  for (const CStringW& code : codes) GetMsgMgr()->AddMsgIdItem(GetAccounts(), code, id::kCardAccountNotFound);
}

bool ContDoppia::CmdUpdateOpeningBalances() {
  QulCartella* file = GetFile();
  BDTabDati* accounts = GetAccounts();
  ListaCartelle* documents = GetListaCartelle();
  if (file == nullptr || accounts == nullptr || documents == nullptr ||
      !GetQulActionHost()->HasActiveDataWindow()) {
    return false;
  }
  const CStringW entered = AskOpeningBalancesFile();
  if (entered.IsEmpty()) return false;
  CStringW path = entered;
  if (!FileExists(path)) path = file->MakeAbsolutePath(entered);
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  bool kept = false;
  QulCartella* other = documents->OpenFile(path, CStringW(), kept, false);
  if (other == nullptr) return false;
  auto refuse = [&](unsigned textId) {
    messages->AddMsgIdOnly(textId);
    documents->CloseDocumentUnlessKept(other, kept);
    return false;
  };
  if (other == file) return refuse(id::kMsgPreviousYearIsCurrent);
  ContDoppia* previous = DoubleEntryOf(other);
  if (previous == nullptr) return refuse(id::kMsgNotDoubleEntryFile);
  const DatiBaseConta& data = GetBaseData();
  if (previous->GetBaseData().ConMultiDivisa != data.ConMultiDivisa) {
    return refuse(id::kMsgNotMultiCurrencyFile);
  }

  const CStringW total = previous->ResultToAllocate();
  Record record;
  record.LoadFromDocument(*file, Record::NewFileKey());
  if (!RunCarryForwardDialog(*this, record, total)) {
    documents->CloseDocumentUnlessKept(other, kept);
    return false;
  }
  record.StoreInDocument(*file, Record::NewFileKey());
  // Every opening the carry gives comes in, or none: an account with a
  // closing balance to carry that this book lacks, or holds in another
  // currency, would leave its balance out and the openings out of balance.
  // Each is named, then the difference, and nothing is changed.
  BDTabDati* lastAccounts = previous->GetAccounts();
  const int32_t lastRows = lastAccounts != nullptr ? lastAccounts->GetRowCount() : 0;
  {
    accounts->RebuildKeyIndexes(false);
    Decimal leftOut;
    bool refused = false;
    TipoContiDoppia last;
    for (int32_t i = 0; i < lastRows; ++i) {
      previous->ReadAccountRow(lastAccounts, i, *lastAccounts->GetRows().GetAt(i), last);
      if (last.code.IsEmpty() || !last.HasBalance() || !record.IsCarried(last)) continue;
      const unsigned refusal = RefuseCarriedOpeningOf(*this, false, last.code, data.ConMultiDivisa ? last.currency : CStringW());
      if (refusal == 0) continue;
      int row = -1;
      if (!FindAccountInAccounts(last.code, row)) {
        messages->AddMsgIdItem(accounts, last.code, refusal);
      } else {
        messages->AddMsgId(accounts, last.code, refusal, row, 0);
      }
      refused = true;
      leftOut += Decimal::FromText(last.balance);
    }
    if (refused) {
      Decimal difference;
      difference -= leftOut;
      CStringW text = GetResString(id::kMsgOpeningsNotUpdated);
      text.ReplaceAll(CStringW(u"@1"), difference.ToText(true));
      messages->AddMessage(TipoMessaggio(accounts, -1, 0, CStringW(), text, static_cast<int>(id::kMsgOpeningsNotUpdated)));
      documents->CloseDocumentUnlessKept(other, kept);
      return false;
    }
  }
  const std::shared_ptr<void> roadEnd = CarriedOpeningsRoadEnd(*this, false);
  ResetPeriodColumns();
  MoneyCheck check(*this);
  // The openings are compared with what the carry gives last year's closing
  // balances as its rows give them, while its file is open.
  check.ExpectCarriedFrom(*previous, CarryRuleOf(*previous, record));

  ProgressPass progress(accounts->GetRowCount() + lastRows, id::kTextDataPreparation);
  BDTabDati* rates = data.ConMultiDivisa ? GetExchangeRates() : nullptr;
  if (file->GetUndoHistory().IsEnabled()) {
    file->SaveProperties();
    std::unique_ptr<PassoUndo> step =
        PassoUndo::PassoUndoOfFile(file, static_cast<int>(id::kUndoUpdateOpeningBalances));
    auto addAccounts = [&] {
      OperazioneUndo* rows =
          step->AddTableOperation(OperazioneUndo::kTableRowsReplacedWithHooks, accounts, -1, 0);
      rows->GetRows().Assign(accounts->GetRows());
      return rows;
    };
    OperazioneUndo* rows = addAccounts();
    if (BDTabDati* settings = file->GetSettingsTable()) {
      rows->SetSettingsSnapshot(settings->GetRows(),
                                {{CStringW(u"CONTADATIBASE"), CStringW(u"VARIA"), CStringW()}});
    }
    if (rates != nullptr) {
      // The openings in base currency follow the opening rates only when
      // the account rows go through the hooks: undo puts the rates back
      // between two passes over Accounts (the second one computes with the
      // rates restored), and redo, which runs the step backwards, does the
      // same the other way round.
      step->AddTableOperation(OperazioneUndo::kTableRowsReplacedWithHooks, rates, -1, 0)
          ->GetRows()
          .Assign(rates->GetRows());
      addAccounts();
    }
    file->GetUndoHistory().PushStep(std::move(step));
  }

  GetBaseData().NomeFileAnnoPrecedente = entered;
  accounts->GetRows().RemoveFieldAllRows(dbl::account::kPrior);
  const int openingColumn = data.ConMultiDivisa ? dbl::account::kOpeningCurrency : dbl::account::kOpening;
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    progress.Step();
    accounts->SetCellValue(i, openingColumn, CStringW());
  }

  // Opening rates of the current (undated) rate rows from last year's.
  BDTabDati* lastRates = previous->GetExchangeRates();
  if (rates != nullptr && lastRates != nullptr) {
    Riga found;
    for (int32_t i = 0; i < rates->GetRowCount(); ++i) {
      const Riga& rate = *rates->GetRows().GetAt(i);
      if (rate.GetField(dbl::rate::kDate).HasText()) continue;
      if (!FindExchangeRateRowExact(lastRates->GetRows(), CStringW(),
                                    rate.GetField(acc::rate::kCurrencyReference),
                                    rate.GetField(dbl::rate::kCurrency), found)) {
        continue;
      }
      if (!(found.GetField(dbl::rate::kMultiplier) == rate.GetField(dbl::rate::kMultiplier))) {
        messages->AddMsgId(rates, CStringW(), id::kMsgDifferentRateMultiplier, i, 0);
        continue;
      }
      const OwnRateWrites own(*this);
      rates->SetCellValue(i, dbl::rate::kRateOpening, found.GetField(dbl::rate::kRate));
    }
  }

  if (lastAccounts != nullptr) {
    accounts->RebuildKeyIndexes(false);
    TipoContiDoppia last;
    for (int32_t i = 0; i < lastRows; ++i) {
      progress.Step();
      previous->ReadAccountRow(lastAccounts, i, *lastAccounts->GetRows().GetAt(i), last);
      if (last.code.IsEmpty() || !last.HasBalance()) continue;
      const bool carried = record.IsCarried(last);
      int row = -1;
      if (!FindAccountInAccounts(last.code, row)) {
        messages->AddMsgIdItem(accounts, last.code, id::kCardAccountNotFound);
        continue;
      }
      if (data.ConMultiDivisa &&
          !(accounts->GetRows().GetAt(row)->GetField(dbl::account::kCurrency) == last.currency)) {
        messages->AddMsgId(accounts, last.code, id::kMsgAccountCurrencyDiffers, row, 0);
        continue;
      }
      accounts->SetCellValue(row, dbl::account::kPrior, last.balance);
      if (!carried) continue;
      accounts->SetCellValue(row, openingColumn,
                             data.ConMultiDivisa ? last.balanceCurrency : last.balance);
    }
  }
  ReportMissingAllocationAccounts(AllocateResult(record));
  documents->CloseDocumentUnlessKept(other, kept);
  RecalculateGroupTotals(accounts, true, nullptr);
  RereadAccountRows(accounts, false);
  file->RefreshComputedData();
  return check.Finish(*this);
}
