/*
 * Switches the shell's dialogs, drawing resources, options command and start page on and off as
 * one unit, removing them in reverse order.
 */
#include "shell/ui/ShellUi.h"

#include <memory>

#include "platform/sys/Installed.h"
#include "shell/ui/DlgImpostazioniBase.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/StartPageWin.h"
#include "shell/ui/UiResources.h"

namespace {

std::unique_ptr<ShellDialogsScope> g_dialogs;

}  // namespace

bool InstallShellUi() {
  if (g_dialogs) return false;
  g_dialogs = std::make_unique<ShellDialogsScope>();
  InstallDrawingResourceMakers();
  Installed<ProgramOptionsRunner>::Install(&RunProgramOptions);
  InstallStartPage();
  return true;
}

void UninstallShellUi() {
  if (!g_dialogs) return;
  UninstallStartPage();
  Installed<ProgramOptionsRunner>::Install(nullptr);
  RemoveDrawingResourceMakers();
  // Destroying the scope also clears the installed flag, so a later InstallShellUi works again.
  g_dialogs.reset();
}
