#pragma once
// Files and fakes of the import tests: the real cash-book and double-entry
// kinds, a window host that answers as an open table window, import dialogs
// that answer as a test scripts them, and source texts written to a folder.

#include <string>
#include <vector>

#include "../doubleentry/test_year_end_support.h"
#include "document/QulAction.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ImportDialogs.h"
#include "platform/sys/Installed.h"
#include "shell/TipoMessaggio.h"

namespace importtest {

using dbltest::Utf8;
using dbltest::W;

// Answers as an open table window (or as none).
class ImportWindowHost : public IQulActionHost {
 public:
  ImportWindowHost() : m_previous(SetQulActionHost(this)) {}
  ~ImportWindowHost() override { SetQulActionHost(m_previous); }
  ImportWindowHost(const ImportWindowHost&) = delete;
  ImportWindowHost& operator=(const ImportWindowHost&) = delete;
  bool HasActiveDataWindow() override { return active; }
  bool active = true;

 private:
  IQulActionHost* m_previous;
};

// The import dialogs as the test scripts them: each records what it was
// shown and answers OK with the scripted values, or Cancel.
class ScriptedImportDialogs : public IImportDialogs {
 public:
  bool ShowImportFile(ContBase&, RigaList& settingsCopy, ImportRequest& request) override {
    ++fileDialogShown;
    settingsRowsSeen = settingsCopy.GetCount();
    if (!fileDialogOk) return false;
    request = fileRequest;
    return true;
  }
  bool ShowTransactionOptions(ContBase&, Dlg_ImportaMov_Parametri& working, bool offerChoices,
                              const ListaContCampo& accountChoices,
                              const ListaContCampo& documentChoices) override {
    ++optionsShown;
    shownRecord = working;
    shownOffer = offerChoices;
    shownAccounts = accountChoices.GetCount();
    shownDocuments = documentChoices.GetCount();
    if (!optionsOk) return false;
    if (editOptions) editOptions(working);
    return true;
  }

  bool fileDialogOk = true;
  ImportRequest fileRequest;
  int fileDialogShown = 0;
  int32_t settingsRowsSeen = -1;

  bool optionsOk = true;
  std::function<void(Dlg_ImportaMov_Parametri&)> editOptions;
  int optionsShown = 0;
  Dlg_ImportaMov_Parametri shownRecord;
  bool shownOffer = false;
  int32_t shownAccounts = -1;
  int32_t shownDocuments = -1;

 private:
  ScopedInstall<IImportDialogs> m_swap{this};
};

// Where a message points: "L" and the line of the file for a refusal of an
// imported text or file, else its row ("-1" for none).
inline std::string MessagePlace(const TipoMessaggio& message) {
  return message.line > 0 ? "L" + std::to_string(message.line) : std::to_string(message.GetRow());
}

}  // namespace importtest
