#include "accounting/ui/AccountingUi.h"

#include <map>

#include "accounting/ContBase.h"
#include "accounting/FileCopyOptions.h"
#include "accounting/ui/Dlg_CopiaConta.h"
#include "accounting/ui/DlgBloccaRegistrazioni.h"
#include "shell/CommandIds.h"

namespace {

class WindowedAccountingCommands : public IAccountingCommandHost {
 public:
  void RunCommand(ContBase& kind, unsigned commandId) override {
    const auto found = m_dialogs.find(commandId);
    if (found != m_dialogs.end()) found->second(kind);
  }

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

 private:
  std::map<unsigned, AccountingCommandDialog> m_dialogs;
};

WindowedAccountingCommands& Commands() {
  static WindowedAccountingCommands commands;
  return commands;
}

bool g_installed = false;
IAccountingCommandHost* g_previous = nullptr;
CopyOptionsDialog* g_previousCopyDialog = nullptr;

}  // namespace

bool InstallAccountingUi() {
  if (g_installed) return false;
  g_previous = SetAccountingCommandHost(&Commands());
  // Unlocking asks through the installed user dialogs (the password box).
  Commands().SetDialog(CommandIds::kUnlockTransactions,
                       [](ContBase& kind) { kind.CmdUnlockTransactions(); });
  g_previousCopyDialog = Installed<CopyOptionsDialog>::Install(&Dlg_CopiaConta::Ask);
  Commands().SetDialog(CommandIds::kLockTransactions,
                       [](ContBase& kind) { RunLockTransactionsCommand(kind); });
  g_installed = true;
  return true;
}

void UninstallAccountingUi() {
  if (!g_installed) return;
  SetAccountingCommandHost(g_previous);
  Installed<CopyOptionsDialog>::Install(g_previousCopyDialog);
  g_previous = nullptr;
  g_previousCopyDialog = nullptr;
  g_installed = false;
}

AccountingCommandDialog SetAccountingCommandDialog(unsigned commandId, AccountingCommandDialog dialog) {
  return Commands().SetDialog(commandId, dialog);
}
