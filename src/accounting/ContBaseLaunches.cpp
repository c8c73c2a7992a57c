// ContBase: how a user or a script asks for the VAT/sales-tax report and for
// account cards: the commands 5004 and 5013, a double-click on a cell that
// holds a code or a document link, and the "acc_" commands of the command
// interface. The reports themselves are made elsewhere (the VAT summary by
// the statements, the cards by BuildAccountCards).

#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/RiassuntoIva.h"
#include "accounting/RowLinks.h"
#include "accounting/TipoCampoConParti.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/SelezioneConti.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

// --- Defaults of the command host: no window, nothing asked ---

bool IAccountingCommandHost::HasActiveWindow() { return false; }

bool IAccountingCommandHost::TakeWindowRowSelection(int /*tableId*/, SelezioneConti& /*selection*/) {
  return false;
}

bool IAccountingCommandHost::ShowAccountCardOptions(ContBase& /*kind*/, SchedaConto_Parametri& /*params*/) {
  return false;
}

bool IAccountingCommandHost::ShowVatReportOptions(ContBase& /*kind*/, RiassuntoIva_Parametri& /*options*/) {
  return false;
}

namespace {

namespace trans = acc::trans;
namespace table = acc::table;

constexpr int kLaunchBClassColumn = 1013;

// The VAT summary of the options in VatReport (111), shown in the active
// window when asked.
bool RunVatSummary(ContBase& kind, const RiassuntoIva_Parametri& options, const CStringW& code, bool show) {
  RiassuntoIva summary(kind, options, code);
  return show ? summary.Show() : summary.Build();
}

bool IsTransactionLikeTable(int tableId) {
  return tableId == table::kTransactions || tableId == table::kBudget || tableId == table::kVatReport ||
         tableId == table::kAccountCard;
}

// The sign character of a cost-centre column; 0 for any other column.
char16_t CostCentreSign(int column) {
  switch (column) {
    case trans::kCc1: return u'.';
    case trans::kCc2: return u',';
    case trans::kCc3: return u';';
    default: return 0;
  }
}

}  // namespace

bool GroupHasBalanceSheetAccount(BDTabDati* accountTable, const CStringWBase& group) {
  if (accountTable == nullptr || group.IsEmpty()) return false;
  const RigaList& rows = accountTable->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const int32_t bclass = rows.GetAt(i)->GetField(kLaunchBClassColumn).ToInt();
    if (bclass != 1 && bclass != 2) continue;
    if (FollowRowLinkChain(accountTable, i, group, acc::account::kGroup, acc::account::kGr) >= 0) return true;
  }
  return false;
}

// --- VAT report ---

void ContBase::CmdVatReport() { RunVatReport(CStringW()); }

void ContBase::RunVatReport(const CStringW& code) {
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  const CStringW key(kVatReportFavourites);
  ListaPreferiti favourites;
  RiassuntoIva_Parametri options;
  if (code.IsEmpty()) {
    // The entry used last, else the default one, else a "Favorite" made
    // from the default options.
    if (!favourites.Load(ListaPreferiti::GetDocumentText(file, key))) {
      if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(key, StringIds::kFavouritesDamaged);
    }
    favourites.SelectCurrent(options);
  } else {
    favourites.LoadFromDocumentSystem(file, key, options);
    options.singleCode = code;
    options.singoloCodice = true;
    options.lastPage = 1;
    favourites.SaveSystem(options);
  }
  if (!GetAccountingCommandHost()->ShowVatReportOptions(*this, options)) return;
  favourites.SaveLastUsed(options);
  favourites.SaveToDocumentUndoable(file, key, PassoUndo::kNameChangeReportParameters);
  RunVatSummary(*this, options, code, true);
}

// --- Account cards ---

void ContBase::CmdAccountCards() { ShowAccountCards(CStringW(), -1); }

void ContBase::ShowAccountCards(const CStringW& code, int sourceRow) {
  IAccountingCommandHost* host = GetAccountingCommandHost();
  if (!host->HasActiveWindow()) return;
  const CStringW account = MakeSegmentSplitter().GetPart(code, 0);
  SchedaConto_Parametri params(m_baseData.SchedaContoTutte);
  params.accounts.Items().Clear();
  params.accounts.RebuildKeys();
  if (account.IsEmpty()) {
    // Rows selected in the window are marked: Accounts first, Categories
    // when no rows of Accounts are selected.
    SelezioneConti all;
    params.accounts.FillFromTable(GetAccounts(), all);
    const int32_t accountItems = params.accounts.Items().GetCount();
    params.accounts.FillFromTable(GetCategories(), all);
    SelezioneConti selected;
    int32_t first = 0;
    int32_t last = accountItems;
    const BDTabDati* selectedTable = nullptr;
    if (host->TakeWindowRowSelection(table::kAccounts, selected)) {
      selectedTable = GetAccounts();
    } else if (host->TakeWindowRowSelection(table::kCategories, selected)) {
      selectedTable = GetCategories();
      first = accountItems;
      last = params.accounts.Items().GetCount();
    }
    if (selectedTable != nullptr) {
      // The items of that table whose row lies in the selected range.
      const CStringW prefix(selectedTable == GetAccounts() ? u"1." : u"2.");
      for (int32_t i = first; i < last; ++i) {
        ContCampo* item = params.accounts.Items().GetAt(i);
        const CStringW reference = item->GetField(ListaContiSelezione::kRowField);
        if (!reference.StartsWith(prefix)) continue;
        const int32_t row = reference.Tail(prefix.GetLength()).ToInt();
        if (row >= selected.firstRow && row <= selected.lastRow) {
          item->SetField(ListaContiSelezione::kSelectedField, u"1");
        }
      }
    }
    if (!ShowAccountCardOptions(params)) return;
    if (params.accounts.Items().GetCount() == 0) {
      m_baseData.SchedaContoTutte = params;
      return;
    }
  } else {
    params.accounts.AddItem(account);
  }
  if (!BuildAccountCards(params)) return;
  params.accounts.Items().Clear();
  params.accounts.RebuildKeys();
  m_baseData.SchedaContoTutte = params;
  BDTabDati* card = GetAccountCard();
  const int32_t cardRow = card != nullptr ? card->GetRows().FindRowBySourceIndex(sourceRow) : -1;
  host->ShowTableRow(*this, table::kAccountCard, sourceRow >= 0 && cardRow >= 0 ? cardRow : 0);
}

bool ContBase::ShowAccountCardOptions(SchedaConto_Parametri& params) {
  IAccountingCommandHost* host = GetAccountingCommandHost();
  if (!host->HasActiveWindow()) return false;
  return host->ShowAccountCardOptions(*this, params);
}

// --- Double-click ---

bool ContBase::OnCellDoubleClick(OWL::TWindow* window, int tableId, int row, int column) {
  QulCartella* file = GetFile();
  BDTabDati* clicked = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (clicked == nullptr) return QulAction::OnCellDoubleClick(window, tableId, row, column);
  CStringW text;
  clicked->GetCellValue(row, column, text);
  int t = tableId;
  if ((t == table::kPeriodTable1 || t == table::kPeriodTable2) &&
      (clicked->GetSourceTableId() == table::kAccounts || clicked->GetSourceTableId() == table::kCategories)) {
    t = clicked->GetSourceTableId();
  }

  const bool transactionLike = IsTransactionLikeTable(t);
  bool accountCell = false;
  if (transactionLike) {
    accountCell = column == trans::kVatAccount ||
                  (IsDoubleEntry() ? column == 1350 || column == 1351 || column == 1355
                                   : column == 1350 || column == 1357);
  }
  if ((t == table::kAccounts || t == table::kCategories || t == table::kPeriodTable1 ||
       t == table::kPeriodTable2) &&
      column == acc::account::kAccount) {
    accountCell = true;
  }
  if (t == table::kVatCodes && column == acc::vatcode::kVatAccount) accountCell = true;
  const char16_t sign = transactionLike ? CostCentreSign(column) : 0;

  if (accountCell || sign != 0) {
    CStringW code = text == AllAccountsText() ? CStringW() : text;
    if (code.HasText()) StripNumberSign(code, sign);
    int sourceRow = -1;
    if (t == table::kTransactions) {
      sourceRow = row;
    } else if (t == table::kVatReport || t == table::kAccountCard) {
      // The transaction the line was made from, found by its id (-1: gone).
      sourceRow = clicked->FindOriginalRow(row);
    }
    ShowAccountCards(code, sourceRow);
    return true;
  }
  if (m_baseData.ConIva && DoubleClickKeyText(t, column, text)) {
    RunVatReport(text);
    return true;
  }
  if (column == trans::kDocLink && (t == table::kTransactions || t == table::kVatReport ||
                                    t == table::kAccountCard || t == table::kJournal)) {
    if (text.HasText()) {
      OpenLink(text);
    } else if (t == table::kTransactions) {
      AddLink(clicked, row);
    }
    return true;
  }
  return QulAction::OnCellDoubleClick(window, tableId, row, column);
}

// --- Commands of the command interface ---

void ContBase::ExecuteCommand(CCmdExecute& /*executor*/, CmdExecute_param& params) {
  IQulActionHost* host = GetQulActionHost();
  const ContCampoNomeValore* values = host->GetCommandValues(params);
  if (values == nullptr) return;
  CStringW name;
  values->TryGetValue(CStringW(u"cmd"), name);
  AccountingCommandRefusal refusal;
  if (!RunAccountingCommand(name, *values, &refusal)) return;
  if (refusal.why != CommandRefusal::kNone) {
    host->SetCommandRefused(params, refusal.why, refusal.text);
  } else {
    host->SetCommandHandled(params);
  }
}

bool ContBase::RunAccountingCommand(const CStringW& name, const ContCampoNomeValore& values,
                                    AccountingCommandRefusal* refusal) {
  // A command never changes the file's saved settings: the base data are
  // put back as they were, whatever the command did to them.
  const DatiBaseConta saved(m_baseData);
  AccountingCommandRefusal ignored;
  AccountingCommandRefusal& why = refusal != nullptr ? *refusal : ignored;
  bool handled = true;
  if (name == u"acc_accountcard") {
    SchedaConto_Parametri options;
    options.ReadCommandParams(values);
    // The card of an account that is not there would be an empty card
    // answered as made.
    int tableId = 0;
    int row = -1;
    if (options.account.IsEmpty()) {
      why = {CommandRefusal::kInvalidParameter, CStringW(u"cmd_p1 (the account) is missing")};
      m_baseData = saved;
      return true;
    }
    if (!FindAccount(options.account, tableId, row) || row < 0) {
      why = {CommandRefusal::kInvalidParameter,
             CStringW(u"cmd_p1=") + options.account + CStringW(u" (no such account)")};
      m_baseData = saved;
      return true;
    }
    CStringW dateColumn;
    values.TryGetValue(CStringW(u"cmd_p2"), dateColumn);
    int column = 0;
    bool unknownColumn = false;
    if (BDTabDati* card = GetAccountCard(); card != nullptr && dateColumn.HasText()) {
      column = card->GetColumns().FindColumnByXmlName(dateColumn, true);
      unknownColumn = column <= 0;
    }
    if (unknownColumn) {
      // A card sorted by another column than the one asked for would be
      // answered as made.
      why = {CommandRefusal::kInvalidParameter,
             CStringW(u"cmd_p2=") + dateColumn + CStringW(u" (no date column of the account card of that name)")};
      m_baseData = saved;
      return true;
    }
    options.period.sortColumn = column > 0 ? column : trans::kDate;
    BuildAccountCard(options);
  } else if (name == u"acc_balanceperiod") {
    ContiPerPeriodo_Parametri options;
    options.ReadCommandParams(values);
    ComputeStatementTables(options);
  } else if (name == u"acc_vatreport") {
    RiassuntoIva_Parametri options;
    options.ReadCommandParams(values);
    RunVatSummary(*this, options, CStringW(), false);
  } else if (name == u"acc_externalreport") {
    ProspettoParam options;
    options.ReadCommandParams(values);
    handled = RunExternalReportCommand(options, why);
  } else {
    handled = false;
  }
  m_baseData = saved;
  return handled;
}

bool ContBase::RunExternalReportCommand(ProspettoParam& /*record*/, AccountingCommandRefusal& /*refusal*/) {
  return false;
}
