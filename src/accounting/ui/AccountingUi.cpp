/*
 * Connects the accounting commands to their dialogs. One host object maps command ids to plain
 * functions, one map for the dialogs and one for the conditions that enable them.
 * InstallAccountingUi puts this host and four other dialog hooks in place and remembers what each
 * replaced; UninstallAccountingUi puts those back. The registrations belong to the host object, so
 * they outlast an uninstall, and a later install overwrites the ones it sets itself.
 */
#include "accounting/ui/AccountingUi.h"

#include <map>

#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/FileCopyOptions.h"
#include "accounting/ui/AccountingPropertiesSheet.h"
#include "accounting/ui/DlgAccountCardOptions.h"
#include "accounting/ui/DlgVatReportOptions.h"
#include "accounting/ui/Dlg_CopiaConta.h"
#include "accounting/ui/DlgBloccaRegistrazioni.h"
#include "accounting/ui/DlgJournalByPeriod.h"
#include "accounting/ui/LabelPrintUi.h"
#include "document/ParamShowDataUnit.h"
#include "reportparams/ListaContiSelezione.h"
#include "shell/CommandIds.h"
#include "shell/ui/Dlg_AggiornaSaldiApertura.h"
#include "shell/ui/ShBaseClient.h"

namespace {

class WindowedAccountingCommands : public IAccountingCommandHost {
 public:
  // A command without a dialog is ignored. The condition is not asked here; a caller that depends
  // on it calls CanRunCommandOn first.
  void RunCommand(ContBase& kind, unsigned commandId) override {
    const auto found = m_dialogs.find(commandId);
    if (found != m_dialogs.end()) found->second(kind);
  }

  bool CanRunCommand(unsigned commandId) override { return m_dialogs.count(commandId) != 0; }
  // The dialog is looked up first, so a condition alone enables nothing. A command with a dialog
  // and no condition is enabled for every kind.
  bool CanRunCommandOn(ContBase& kind, unsigned commandId) override {
    if (!CanRunCommand(commandId)) return false;
    const auto condition = m_conditions.find(commandId);
    return condition == m_conditions.end() || condition->second(kind);
  }

  void ShowTableRow(ContBase& kind, int tableId, int row) override { Show(kind, tableId, -1, row); }
  // A view id of 0 or less is passed on as -1, the value ShowTableRow uses when it names no view:
  // 0 gives -1, 3 stays 3.
  void ShowTable(ContBase& kind, int tableId, int viewId) override {
    Show(kind, tableId, viewId > 0 ? viewId : -1, -1);
  }

  bool HasActiveWindow() override {
    IDataWindows* windows = GetDataWindows();
    return windows != nullptr && windows->GetActiveDataWindow() != nullptr;
  }
  // Without an installed grid selection the answer is false and the selection is left untouched.
  bool TakeWindowRowSelection(int tableId, SelezioneConti& selection) override {
    ActiveGridSelection* active = Installed<ActiveGridSelection>::GetInstalled();
    return active != nullptr && GetGridRowSelection(tableId, active(), selection);
  }
  bool ShowAccountCardOptions(ContBase& kind, SchedaConto_Parametri& params) override {
    return RunAccountCardOptionsSheet(kind, params);
  }
  // The leading :: is needed: without it the name would find this method, which takes the same
  // arguments, and the call would recurse without end.
  bool ShowVatReportOptions(ContBase& kind, RiassuntoIva_Parametri& options) override {
    return ::ShowVatReportOptions(kind, options);
  }

  // The old entry is erased before the new one is stored, and null stores nothing. The map
  // therefore never holds a null pointer, which is why RunCommand can call what it finds unchecked
  // and CanRunCommand can simply count.
  AccountingCommandDialog SetDialog(unsigned commandId, AccountingCommandDialog dialog) {
    AccountingCommandDialog previous = nullptr;
    const auto found = m_dialogs.find(commandId);
    if (found != m_dialogs.end()) {
      previous = found->second;
      m_dialogs.erase(found);
    }
    if (dialog != nullptr) m_dialogs[commandId] = dialog;
    return previous;
  }

  // Keeps the same rule as SetDialog: null erases, so a condition that is found can be called
  // without a check.
  AccountingCommandCondition SetCondition(unsigned commandId, AccountingCommandCondition condition) {
    AccountingCommandCondition previous = nullptr;
    const auto found = m_conditions.find(commandId);
    if (found != m_conditions.end()) {
      previous = found->second;
      m_conditions.erase(found);
    }
    if (condition != nullptr) m_conditions[commandId] = condition;
    return previous;
  }

 private:
  // The active data window shows the table of the command's file.
  static void Show(ContBase& /*kind*/, int tableId, int viewId, int row) {
    // The window is reached only through the window list, so a non-null active window also proves
    // that windows can be used below. Without either one, nothing is shown.
    IDataWindows* windows = GetDataWindows();
    OWL::TWindow* active = windows != nullptr ? windows->GetActiveDataWindow() : nullptr;
    if (active == nullptr) return;
    ParamShowDataUnit params;
    params.ParamShowDataUnitAt(tableId, viewId, row, -1);
    windows->ShowDataUnit(active, params);
  }

  std::map<unsigned, AccountingCommandDialog> m_dialogs;
  std::map<unsigned, AccountingCommandCondition> m_conditions;
};

// The host is created at the first call, so a registration made early, even during static
// initialisation, finds it ready.
WindowedAccountingCommands& Commands() {
  static WindowedAccountingCommands commands;
  return commands;
}

// The pointers below hold what the install replaced and have a meaning only while this flag is
// set. Null is a valid value for them: nothing was installed before.
bool g_installed = false;
IAccountingCommandHost* g_previous = nullptr;
CopyOptionsDialog* g_previousCopyDialog = nullptr;
OpeningBalancesFileDialog* g_previousOpeningDialog = nullptr;
AccountingPropertiesSheet* g_previousSheet = nullptr;
ILabelPrintHost* g_previousLabelPrint = nullptr;

}  // namespace

// A second call must stop here. It would otherwise save this module's own host and hooks as the
// previous ones, and the uninstall could no longer bring back the real ones.
bool InstallAccountingUi() {
  if (g_installed) return false;
  g_previous = SetAccountingCommandHost(&Commands());
  // Unlocking asks through the installed user dialogs (the password box).
  Commands().SetDialog(CommandIds::kUnlockTransactions,
                       [](ContBase& kind) { kind.CmdUnlockTransactions(); });
  g_previousCopyDialog = Installed<CopyOptionsDialog>::Install(&Dlg_CopiaConta::Ask);
  g_previousOpeningDialog = Installed<OpeningBalancesFileDialog>::Install(&Dlg_AggiornaSaldiApertura::Ask);
  g_previousSheet = Installed<AccountingPropertiesSheet>::Install(&RunAccountingPropertiesSheet);
  Commands().SetDialog(CommandIds::kLockTransactions,
                       [](ContBase& kind) { RunLockTransactionsCommand(kind); });
  Commands().SetDialog(CommandIds::kJournalByPeriod,
                       [](ContBase& kind) { RunJournalByPeriodCommand(kind); });
  // The year end of the cash-book kinds; the double-entry kind registers
  // its own over these and hands them the other kinds.
  Commands().SetDialog(CommandIds::kCreateNewYear, [](ContBase& kind) {
    // For a kind that is not a cash book the cast gives null and the command does nothing.
    if (ContCassa* cash = kind.AsContCassa()) cash->CmdCreateNewYear();
  });
  Commands().SetDialog(CommandIds::kUpdateOpeningBalances, [](ContBase& kind) {
    if (ContCassa* cash = kind.AsContCassa()) cash->CmdUpdateOpeningBalances();
  });
  // The VAT report and the account cards of both kinds.
  Commands().SetDialog(CommandIds::kVatReport, [](ContBase& kind) { kind.CmdVatReport(); });
  Commands().SetDialog(CommandIds::kAccountCards, [](ContBase& kind) { kind.CmdAccountCards(); });
  g_previousLabelPrint = Installed<ILabelPrintHost>::Install(&GetLabelPrintUi());
  g_installed = true;
  return true;
}

// Without a matching install this returns at once; going on would overwrite the current host and
// hooks with null pointers.
void UninstallAccountingUi() {
  if (!g_installed) return;
  SetAccountingCommandHost(g_previous);
  Installed<CopyOptionsDialog>::Install(g_previousCopyDialog);
  Installed<OpeningBalancesFileDialog>::Install(g_previousOpeningDialog);
  g_previousOpeningDialog = nullptr;
  Installed<AccountingPropertiesSheet>::Install(g_previousSheet);
  Installed<ILabelPrintHost>::Install(g_previousLabelPrint);
  g_previousLabelPrint = nullptr;
  g_previousSheet = nullptr;
  g_previous = nullptr;
  g_previousCopyDialog = nullptr;
  g_installed = false;
}

// Works before the install too, since the registry does not depend on it. A dialog meant to
// replace one that InstallAccountingUi sets must be registered after it, or the install overwrites
// it.
AccountingCommandDialog SetAccountingCommandDialog(unsigned commandId, AccountingCommandDialog dialog) {
  return Commands().SetDialog(commandId, dialog);
}

AccountingCommandCondition SetAccountingCommandCondition(unsigned commandId, AccountingCommandCondition condition) {
  return Commands().SetCondition(commandId, condition);
}
