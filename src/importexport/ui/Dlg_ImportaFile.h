#pragma once
// The import dialog "Import to accounting" (template 5070): what to import
// (the target radios), from which source (the list of the target's built-in
// entries followed by the import filters found under the program's
// external-tools folder) and from which file or the clipboard.
//
// Remembered values live in the file's settings table under the section
// "DLG_IMPORTACONTA": the last target ("LASTCHOICE_TIPOBASE", read at
// construction), the last entry of each target ("LASTCHOICE_TIPORESULT" with
// the target as name, read whenever a target is selected) and, per entry
// key (GetImportEntryKey), "FILENAME", "UTF8" and "USECLIPBOARD". While the
// dialog is open these entry values are read from and written to a copy of
// the settings rows; OK copies the chosen entry's values into the file
// (marking it modified when one changed) and then the two last choices
// (which do not mark it). Cancel stores nothing.
//
// OK without a file name and without the clipboard shows "Error: No file
// name" and keeps the dialog open. Help topic 2300.
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "foundation/RigaList.h"
#include "importexport/ImportChoices.h"
#include "shell/ui/QulDialogWindow.h"

class ContBase;
class FileDialogData;
namespace OWL {
class TListBox;
}  // namespace OWL

class Dlg_ImportaFile : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5070;
  static constexpr int kHelpTopic = 2300;
  static constexpr unsigned kSourceList = 20;
  static constexpr unsigned kBrowse = 22;
  static constexpr unsigned kFileName = 23;
  static constexpr unsigned kFileNameLabel = 24;
  static constexpr unsigned kRates = 25;
  static constexpr unsigned kCategories = 26;
  static constexpr unsigned kAccounts = 27;
  static constexpr unsigned kTransactions = 28;
  static constexpr unsigned kVatCodes = 29;
  static constexpr unsigned kUtf8 = 31;
  static constexpr unsigned kClipboard = 32;

  // Reads the remembered target (transactions when none is remembered).
  Dlg_ImportaFile(OWL::TWindow* parent, ContBase& kind);
  ~Dlg_ImportaFile() override;

  // The copy of the settings table's rows, handed in before the dialog
  // opens; the dialog keeps the values it reads back in it.
  void SetSettingsCopy(const RigaList& rows) { m_settingsCopy = rows; }
  const RigaList& GetSettingsCopy() const { return m_settingsCopy; }
  // The folder searched for import filters; the program's external-tools
  // folder by default.
  void SetFilterFolder(const CStringW& folder) { m_filterFolder = folder; }

  // What OK answers (also readable while the dialog runs).
  int GetTarget() const { return m_target; }
  int GetSourceCode() const { return m_sourceCode; }
  const CStringW& GetEntryText() const { return m_entryText; }
  const CStringW& GetFileName() const { return m_fileName; }
  bool IsUtf8() const { return m_utf8; }
  bool IsClipboard() const { return m_clipboard; }
  const CStringW& GetDefinitionPath() const { return m_definitionPath; }
  const CStringW& GetFileFilter() const { return m_fileFilter; }
  const ListaContCampo& GetChoices() const { return m_choices; }
  void FillRequest(ImportRequest& request) const;

  // Fills the list for the current target and applies the remembered entry.
  void SelectTarget();
  // Appends the import filters of the current target to the choices.
  void AppendFilterChoices();
  // The selected entry's controls and remembered values shown.
  void ApplySelection();
  // The controls read back into the members and the settings copy; true
  // when the clipboard is chosen or a file name is given.
  bool ReadChoice();

 protected:
  void SetupWindow() override;
  void CmOk() override;
  bool Find(OWL::TEventInfo& info) override;
  // The file-open dialog; true when a file was chosen (tests answer it).
  virtual bool ChooseFile(FileDialogData& data);

 private:
  // The entry under the list's selection; null when none is selected.
  const ContCampo* SelectedChoice() const;
  CStringW EntryKey() const;
  RigaList* FileSettings() const;
  bool CopyEntryValues(RigaList& rows) const;
  void ClickTarget(int target);
  void ClickedRates() { ClickTarget(3); }
  void ClickedCategories() { ClickTarget(5); }
  void ClickedAccounts() { ClickTarget(1); }
  void ClickedTransactions() { ClickTarget(2); }
  void ClickedVatCodes() { ClickTarget(6); }
  void ClickedClipboard();
  void CmBrowse();

  ContBase& m_kind;
  OWL::TListBox* m_list;  // owned by the dialog as its child
  int m_target = 2;
  int m_sourceCode = 0;
  CStringW m_entryText;
  CStringW m_fileName;
  bool m_utf8 = false;
  bool m_clipboard = false;
  CStringW m_definitionPath;
  CStringW m_fileFilter;
  ListaContCampo m_choices;
  RigaList m_settingsCopy;
  CStringW m_filterFolder;
};
