#include "shell/ui/ShellUi.h"

#include <memory>

#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/UiResources.h"

namespace {

std::unique_ptr<ShellDialogsScope> g_dialogs;

}  // namespace

bool InstallShellUi() {
  if (g_dialogs) return false;
  g_dialogs = std::make_unique<ShellDialogsScope>();
  InstallDrawingResourceMakers();
  return true;
}

void UninstallShellUi() {
  if (!g_dialogs) return;
  RemoveDrawingResourceMakers();
  g_dialogs.reset();
}
