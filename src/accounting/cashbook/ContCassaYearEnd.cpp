// The year end of a cash book or income-and-expense file: Create New Year
// (a copy of the file that starts from this year's closing balances) and
// Update opening balances (the openings taken again from last year's file
// after it changed).

#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyCheck.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/FileConversion.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;
namespace account = acc::account;

// The cash-book kind of an open file; null for any other kind.
ContCassa* CashKindOf(QulCartella* file) {
  ContBase* kind = file != nullptr ? AccountingKindOf(file) : nullptr;
  return kind != nullptr ? kind->AsContCassa() : nullptr;
}

}  // namespace

QulCartella* ContCassa::CmdCreateNewYear() {
  QulCartella* file = GetFile();
  if (file == nullptr) return nullptr;
  QulCartella* copy =
      CreateNewYearCopy([](QulCartella& made) { return CashKindOf(&made) != nullptr; }, id::kMsgMergeIncompatible);
  if (copy == nullptr) return nullptr;
  ContCassa* made = CashKindOf(copy);
  // The new year's openings, its totals and the rows taken away pass the
  // money check; the openings are last year's closing balances as its rows
  // (still in the copy) give them.
  const std::shared_ptr<void> roadEnd = CarriedOpeningsRoadEnd(*made, true);
  MoneyCheck check(*made);
  check.ExpectCarriedFrom(*made);
  if (BDTabDati* transactions = made->GetTransactions()) {
    transactions->GetRows().RemoveAll();
    transactions->AppendEmptyRow();
    transactions->SetModified(true);
  }
  ResetPeriodColumns();
  // The copy was taken with whatever period this file last computed; the
  // new year starts without one.
  made->ResetPeriodColumns();
  {
    BDTabDati* categories = made->GetCategories();
    BDTabDati* accounts = made->GetAccounts();
    const int32_t steps = (categories != nullptr ? categories->GetRowCount() : 0) +
                          (accounts != nullptr ? accounts->GetRowCount() : 0);
    ProgressPass progress(steps, id::kTextDataPreparation);
    made->CarryBalancesToNewYear(categories, false);
    made->CarryBalancesToNewYear(accounts, true);
  }
  DatiBaseConta& newData = made->GetBaseData();
  newData.NomeFileAnnoPrecedente = file->GetFileName();
  newData.RiprendiDesMovAnnoPrec = true;
  made->RecheckAll();
  // After the recheck, which starts a new list of messages.
  check.Finish(*made);
  if (GetQulActionHost()->HasActiveDataWindow()) {
    made->UpdateFavouritesForNewYear();
    made->EditFileProperties(nullptr);
    file->RefreshComputedData();
  }
  return copy;
}

void ContCassa::CarryBalancesToNewYear(BDTabDati* table, bool alsoOpening) {
  if (table == nullptr) return;
  StatusProgress* progress = GetStatusProgress();
  RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress->Step();
    Riga& row = *rows.GetAt(i);
    const CStringW code = row.GetField(account::kAccount);
    const CStringW balance = row.GetField(account::kBalance);
    for (int field : {account::kBalance, account::kOpening, account::kPrior}) row.RemoveField(field);
    if (code.IsEmpty()) continue;
    row.SetField(account::kPrior, balance);
    // The new book is this year's copy: the refusal takes each opening.
    if (alsoOpening && RefuseCarriedOpeningOf(*this, true, code, CStringW()) == 0) {
      row.SetField(account::kOpening, balance);
    }
  }
  table->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

bool ContCassa::CmdUpdateOpeningBalances() {
  QulCartella* file = GetFile();
  ListaCartelle* documents = GetListaCartelle();
  if (file == nullptr || documents == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  const CStringW entered = AskOpeningBalancesFile();
  if (entered.IsEmpty()) return false;
  CStringW path = entered;
  if (!FileExists(path)) path = file->MakeAbsolutePath(entered);
  bool kept = false;
  QulCartella* other = documents->OpenFile(path, CStringW(), kept, false);
  if (other == nullptr) return false;
  auto refuse = [&](unsigned textId) {
    messages->AddMsgIdOnly(textId);
    documents->CloseDocumentUnlessKept(other, kept);
    return false;
  };
  if (other == file) return refuse(id::kMsgPreviousYearIsCurrent);
  ContCassa* previous = CashKindOf(other);
  if (previous == nullptr) return refuse(id::kMsgMergeIncompatible);

  const std::shared_ptr<void> roadEnd = CarriedOpeningsRoadEnd(*this, false);
  ResetPeriodColumns();
  MoneyCheck check(*this);
  BDTabDati* accounts = GetAccounts();
  BDTabDati* categories = GetCategories();
  if (file->GetUndoHistory().IsEnabled()) {
    file->SaveProperties();
    std::unique_ptr<PassoUndo> step =
        PassoUndo::PassoUndoOfFile(file, static_cast<int>(id::kUndoUpdateOpeningBalances));
    if (categories != nullptr) {
      OperazioneUndo* rows =
          step->AddTableOperation(OperazioneUndo::kTableRowsReplacedWithHooks, categories, -1, 0);
      rows->GetRows().Assign(categories->GetRows());
      if (BDTabDati* settings = file->GetSettingsTable()) {
        rows->SetSettingsSnapshot(settings->GetRows(),
                                  {{CStringW(u"CONTADATIBASE"), CStringW(u"VARIA"), CStringW()}});
      }
    }
    if (accounts != nullptr) {
      step->AddTableOperation(OperazioneUndo::kTableRowsReplacedWithHooks, accounts, -1, 0)
          ->GetRows()
          .Assign(accounts->GetRows());
    }
    file->GetUndoHistory().PushStep(std::move(step));
  }

  GetBaseData().NomeFileAnnoPrecedente = entered;
  {
    int32_t steps = 0;
    for (int tableId : {acc::table::kAccounts, acc::table::kCategories}) {
      const BDTabDati* here = file->GetTable(tableId);
      const BDTabDati* there = other->GetTable(tableId);
      steps += (here != nullptr ? here->GetRowCount() : 0) + (there != nullptr ? there->GetRowCount() : 0);
    }
    ProgressPass progress(steps, id::kTextDataPreparation);
    TakeOverOpeningBalances(*previous, acc::table::kAccounts);
    TakeOverOpeningBalances(*previous, acc::table::kCategories);
  }
  // The openings are compared with last year's closing balances as its rows
  // give them, while its file is open.
  check.ExpectCarriedFrom(*previous);
  documents->CloseDocumentUnlessKept(other, kept);
  RecalculateGroupTotals(categories, nullptr, true);
  RecalculateGroupTotals(accounts, nullptr, true);
  RereadAccountRows(categories, true);
  RereadAccountRows(accounts, true);
  file->RefreshComputedData();
  return check.Finish(*this);
}

void ContCassa::TakeOverOpeningBalances(ContCassa& lastYear, int tableId) {
  QulCartella* file = GetFile();
  QulCartella* lastFile = lastYear.GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (table == nullptr) return;
  StatusProgress* progress = GetStatusProgress();
  const bool accounts = tableId == acc::table::kAccounts;
  table->GetRows().RemoveFieldAllRows(account::kPrior);
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    progress->Step();
    if (accounts) table->SetCellValue(i, account::kOpening, CStringW());
  }
  BDTabDati* last = lastFile != nullptr ? lastFile->GetTable(tableId) : nullptr;
  if (last == nullptr) return;
  MsgMgr* messages = GetMsgMgr();
  table->RebuildKeyIndexes(false);
  TipoContiCassa record;
  for (int32_t i = 0; i < last->GetRowCount(); ++i) {
    progress->Step();
    lastYear.ReadAccountRow(last, i, *last->GetRows().GetAt(i), record);
    if (record.code.IsEmpty() || record.balance.IsEmpty()) continue;
    int32_t row = -1;
    // An account's opening passes the imports' refusal; a category carries
    // its previous year's balance only.
    const unsigned refusal = accounts ? RefuseCarriedOpeningOf(*this, false, record.code, CStringW()) : 0;
    if (refusal != 0 || !table->FindRowByKey(account::kAccount, record.code, row)) {
      messages->AddMsgIdItem(table, record.code, refusal != 0 ? refusal : id::kCardAccountNotFound);
      continue;
    }
    table->SetCellValue(row, account::kPrior, record.balance);
    if (accounts) table->SetCellValue(row, account::kOpening, record.balance);
  }
}
