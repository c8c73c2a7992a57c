#pragma once
// The import's user interface: the import dialog and the options dialogs of
// the importers, installed as the engine's import dialogs (IImportDialogs),
// and the import command (5019, "Import to accounting") registered with the
// accounting command host, so that the menu item of every accounting file
// runs ContBase::ImportData.
//
// The dialogs open over the active data window (the main window when there
// is none).
//
// Threads: the user-interface thread only.

#include "importexport/ImportDialogs.h"

class ImportDialogsUi : public IImportDialogs {
 public:
  bool ShowImportFile(ContBase& kind, RigaList& settingsCopy, ImportRequest& request) override;
  bool ShowTransactionOptions(ContBase& kind, Dlg_ImportaMov_Parametri& working, bool offerChoices,
                              const ListaContCampo& accountChoices,
                              const ListaContCampo& documentChoices) override;
  bool ShowAccountOptions(ContBase& kind, Dlg_ImportaConti_Parametri& working) override;
  bool ShowRateOptions(ContBase& kind, Dlg_ImportaCambi_Parametri& working,
                       const ListaContCampo& dateChoices) override;
  bool ShowVatCodeOptions(ContBase& kind, Dlg_ImportaCodIva_Parametri& working) override;
};

// Installs the dialogs and the command; false when installed already.
bool InstallImportExportUi();
// Puts back what was there before (the application's end, tests).
void UninstallImportExportUi();
