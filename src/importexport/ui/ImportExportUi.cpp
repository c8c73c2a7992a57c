#include "importexport/ui/ImportExportUi.h"

#include "accounting/ContBase.h"
#include "accounting/ui/AccountingUi.h"
#include "importexport/ImportCommand.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/ui/ShBaseClient.h"

namespace {

// The active data window, else the main window; null without either.
OWL::TWindow* ImportDialogParent() {
  IDataWindows* windows = GetDataWindows();
  if (OWL::TWindow* active = windows != nullptr ? windows->GetActiveDataWindow() : nullptr) return active;
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  return main != nullptr && main->IsWindow() ? main : nullptr;
}

void RunImportCommand(ContBase& kind) { ImportData(kind); }

ImportDialogsUi& ImportUiDialogs() {
  static ImportDialogsUi dialogs;
  return dialogs;
}

bool g_importUiInstalled = false;
IImportDialogs* g_previousImportDialogs = nullptr;
AccountingCommandDialog g_previousImportCommand = nullptr;

}  // namespace

bool ImportDialogsUi::ShowImportFile(ContBase& kind, RigaList& settingsCopy, ImportRequest& request) {
  Dlg_ImportaFile dialog(ImportDialogParent(), kind);
  dialog.SetSettingsCopy(settingsCopy);
  const bool ok = dialog.Execute() == IDOK;
  settingsCopy = dialog.GetSettingsCopy();
  if (ok) dialog.FillRequest(request);
  return ok;
}

bool ImportDialogsUi::ShowTransactionOptions(ContBase&, Dlg_ImportaMov_Parametri& working, bool offerChoices,
                                             const ListaContCampo& accountChoices,
                                             const ListaContCampo& documentChoices) {
  Dlg_ImportaMov dialog(ImportDialogParent());
  dialog.parameters = working;
  dialog.offerChoices = offerChoices;
  dialog.accountChoices = accountChoices;
  dialog.documentChoices = documentChoices;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri& working) {
  Dlg_ImportaConti dialog(ImportDialogParent());
  dialog.parameters = working;
  // The assignment leaves out the categories flag, which the importer owns.
  dialog.parameters.categories = working.categories;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri& working,
                                      const ListaContCampo& dateChoices) {
  Dlg_ImportaCambi dialog(ImportDialogParent());
  dialog.parameters = working;
  dialog.dateChoices = dateChoices;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri& working) {
  Dlg_ImportaCodIva dialog(ImportDialogParent());
  dialog.parameters = working;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool InstallImportExportUi() {
  if (g_importUiInstalled) return false;
  g_previousImportDialogs = Installed<IImportDialogs>::Install(&ImportUiDialogs());
  g_previousImportCommand = SetAccountingCommandDialog(CommandIds::kImportToAccounting, &RunImportCommand);
  g_importUiInstalled = true;
  return true;
}

void UninstallImportExportUi() {
  if (!g_importUiInstalled) return;
  Installed<IImportDialogs>::Install(g_previousImportDialogs);
  SetAccountingCommandDialog(CommandIds::kImportToAccounting, g_previousImportCommand);
  g_previousImportDialogs = nullptr;
  g_previousImportCommand = nullptr;
  g_importUiInstalled = false;
}
