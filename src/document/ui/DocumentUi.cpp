/*
 * Runs the two new-file dialogs as plain functions and installs them as the function pointers by
 * which the document manager reaches them.
 */
#include "document/ui/DocumentUi.h"

#include "document/ListaCartelle.h"
#include "document/FileKindTemplates.h"
#include "document/ui/DlgImpostazioniNuova.h"
#include "document/ui/DlgQulCartellaScegliNuova.h"
#include "foundation/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ProgramFolders.h"

namespace {

// kind and examplePath are written only after OK, so a cancelled run leaves the caller's values
// alone.
bool RunChooser(TipoCartella& kind, CStringW& examplePath) {
  DlgQulCartellaScegliNuova dialog(GetDocumentManagerShell()->GetMainWindow());
  // The rows must be loaded before Execute, because SetupWindow builds the country and example
  // lists from them.
  LoadTemplateConfig(dialog.GetTemplateConfig(), GetProgramFolderPath(ProgramFolder::kExamples));
  if (dialog.Execute() != IDOK) return false;
  kind = dialog.GetKind();
  examplePath = dialog.GetExamplePath();
  return true;
}

bool RunOutline(DatiNuovaCartella& params) {
  DlgImpostazioniNuova dialog(GetDocumentManagerShell()->GetMainWindow(), params);
  if (dialog.Execute() != IDOK) return false;
  params = dialog.GetParams();
  return true;
}

}  // namespace

void InstallDocumentUi() {
  Installed<NewFileChooser>::Install(&RunChooser);
  Installed<NewFileOutlineEditor>::Install(&RunOutline);
}

void UninstallDocumentUi() {
  Installed<NewFileChooser>::Install(nullptr);
  Installed<NewFileOutlineEditor>::Install(nullptr);
}
