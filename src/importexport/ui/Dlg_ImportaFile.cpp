/*
 * Runs the dialog that asks what to import, from which source and from which file or the
 * clipboard, and fills an ImportRequest from the answer. A target radio leads to SelectTarget,
 * which rebuilds the source list, and then to ApplySelection, which shows the values kept for the
 * selected entry. Those entry values live in m_settingsCopy while the dialog is open, so
 * SetSettingsCopy has to be called before it runs. ReadChoice writes the controls into the members
 * and that copy, and CmOk carries the chosen entry from the copy to the file's own rows. The last
 * target and last source bypass the copy and are read from and written to the file's rows
 * directly.
 */
#include "importexport/ui/Dlg_ImportaFile.h"

#include "accounting/ContBase.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "importexport/ImportFilterChoices.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/LangMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"

namespace {

// A remembered check box: checked when its text is a number other than 0.
bool IsImportBoxRemembered(const CStringW& text) { return text.ToInt() != 0; }

// An unchecked box is stored as an empty text, which CopyEntryValues cannot tell from an absent
// value, so a box that was never used causes no change in the file.
CStringW ImportFlagText(bool on) { return on ? CStringW(u"1") : CStringW(); }

// Serves both as the stored value of the last target and as the name under which that target's
// last source is kept: target 2 gives "2".
CStringW ImportNumberText(int value) { return CStringW::FromStdUtf8(std::to_string(value)); }

}  // namespace

Dlg_ImportaFile::Dlg_ImportaFile(OWL::TWindow* parent, ContBase& kind)
    : QulDialogWindow(parent, kTemplate),
      m_kind(kind),
      m_list(new OWL::TListBox(this, kSourceList)),
      m_filterFolder(GetProgramFolderPath(ProgramFolder::kExternalTools)) {
  SetHelpTopic(kHelpTopic);
  if (const RigaList* rows = FileSettings()) {
    m_target = rows->GetValueText(CStringW(kImportDialogSection), CStringW(kImportLastTargetKey), CStringW())
                   .ToInt();
  }
  // Covers a file that remembers no target. Other unusable numbers are left to SelectTarget, which
  // corrects them before the list is built.
  if (m_target == 0) m_target = static_cast<int>(ImportTarget::kTransactions);
}

Dlg_ImportaFile::~Dlg_ImportaFile() = default;

RigaList* Dlg_ImportaFile::FileSettings() const { return FindSettingsRows(m_kind.GetFile()); }

// Copies members, not controls, so the request matches the dialog once ReadChoice has run, as it
// has when CmOk closes with IDOK.
void Dlg_ImportaFile::FillRequest(ImportRequest& request) const {
  request.target = static_cast<ImportTarget>(m_target);
  request.sourceCode = m_sourceCode;
  request.fileName = m_fileName;
  request.utf8 = m_utf8;
  request.clipboard = m_clipboard;
  request.definitionPath = m_definitionPath;
}

void Dlg_ImportaFile::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // Targets the file cannot take stay hidden; a cash book takes no accounts.
  if (m_kind.GetAccounts() == nullptr || m_kind.IsCashBook()) ShowDlgItem(this, kAccounts, false);
  if (m_kind.GetCategories() == nullptr) ShowDlgItem(this, kCategories, false);
  if (m_kind.GetExchangeRates() == nullptr) ShowDlgItem(this, kRates, false);
  if (m_kind.GetVatCodes() == nullptr) ShowDlgItem(this, kVatCodes, false);
  SelectTarget();
}

void Dlg_ImportaFile::SelectTarget() {
  m_list->ClearList();
  // The remembered target may not suit this file: 6 without a VAT table, 3 without exchange rates,
  // or a number outside 1 to 6 such as 7 all become 1. This must precede the radios, the choices
  // and the settings lookup, which all use m_target.
  if ((m_target == 3 && m_kind.GetExchangeRates() == nullptr) ||
      (m_target == 6 && m_kind.GetVatCodes() == nullptr) || m_target < 1 || m_target > 6) {
    m_target = 1;
  }
  static constexpr struct {
    unsigned id;
    int target;
  } kRadios[] = {{kAccounts, 1}, {kTransactions, 2}, {kRates, 3}, {kCategories, 5}, {kVatCodes, 6}};
  for (const auto& radio : kRadios) CheckItem(radio.id, radio.target == m_target);
  BuildImportChoices(static_cast<ImportTarget>(m_target), m_kind, m_choices);
  AppendFilterChoices();
  CStringW remembered;
  if (const RigaList* rows = FileSettings()) {
    // The target is part of the lookup, so every target remembers its own last source.
    remembered = rows->GetValueText(CStringW(kImportDialogSection), CStringW(kImportLastSourceKey),
                                    ImportNumberText(m_target));
  }
  // Sorted by display order, digit runs by value: filters (100 up) always
  // follow the built-in entries. A remembered entry no longer offered
  // selects nothing.
  FillCombo(m_list, m_choices, remembered, true);
  // Needed even when nothing was selected, since it then hides the file, UTF-8 and clipboard
  // controls.
  ApplySelection();
}

void Dlg_ImportaFile::AppendFilterChoices() {
  const LangMgr* languages = GetLangMgr();
  const CStringW language = languages != nullptr ? languages->GetLanguageInfo(0) : CStringW();
  AppendImportFilterChoices(m_target, m_filterFolder, language, m_choices);
}

// The list index is used directly on m_choices, so both must be in the same order after FillCombo.
const ContCampo* Dlg_ImportaFile::SelectedChoice() const {
  const int index = m_list->GetSelIndex();
  return index >= 0 ? m_choices.GetAt(index) : nullptr;
}

// Built from m_target, m_sourceCode and m_definitionPath, so these must be brought up to date
// before the call; with old values the settings of another entry would be read or overwritten.
CStringW Dlg_ImportaFile::EntryKey() const {
  return GetImportEntryKey(static_cast<ImportTarget>(m_target), m_sourceCode, m_definitionPath);
}

void Dlg_ImportaFile::ApplySelection() {
  bool fileControls = false;
  bool utf8Box = false;
  bool clipboardBox = false;
  if (const ContCampo* choice = SelectedChoice()) {
    m_sourceCode = GetImportChoiceCode(*choice);
    m_fileFilter = choice->GetField(ImportChoice::kFileFilter);
    m_definitionPath = choice->GetField(ImportChoice::kDefinitionPath);
    fileControls = choice->GetFieldInt(ImportChoice::kNeedsFile) != 0;
    utf8Box = choice->GetFieldInt(ImportChoice::kShowUtf8) != 0;
    clipboardBox = choice->GetFieldInt(ImportChoice::kShowClipboard) != 0;
  }
  for (unsigned id : {kBrowse, kFileNameLabel, kFileName}) ShowDlgItem(this, id, fileControls);
  ShowDlgItem(this, kUtf8, utf8Box);
  ShowDlgItem(this, kClipboard, clipboardBox);

  const CStringW section(kImportDialogSection);
  const CStringW key = EntryKey();
  // The copy's value replaces whatever is in the edit field, so text typed since the last
  // ReadChoice does not survive this call.
  SetItemText(kFileName, m_settingsCopy.GetValueText(section, key, CStringW(kImportFileNameName)));
  m_utf8 = IsImportBoxRemembered(m_settingsCopy.GetValueText(section, key, CStringW(kImportUtf8Name)));
  CheckItem(kUtf8, m_utf8);
  m_clipboard = IsImportBoxRemembered(m_settingsCopy.GetValueText(section, key, CStringW(kImportClipboardName)));
  CheckItem(kClipboard, m_clipboard);
  // The clipboard box itself stays enabled, so that the user can switch back to a file.
  for (unsigned id : {kBrowse, kFileName, kUtf8}) EnableDlgItem(this, id, !m_clipboard);
}

bool Dlg_ImportaFile::ReadChoice() {
  m_fileName = GetItemText(kFileName);
  m_fileFilter.Empty();
  m_sourceCode = 0;
  if (const ContCampo* choice = SelectedChoice()) {
    m_sourceCode = GetImportChoiceCode(*choice);
    // This code text is what CmOk remembers as the last source and what SelectTarget later looks
    // for in the list.
    m_entryText = choice->GetField(ImportChoice::kCode);
    m_fileFilter = choice->GetField(ImportChoice::kFileFilter);
    m_definitionPath = choice->GetField(ImportChoice::kDefinitionPath);
  }
  m_utf8 = IsItemChecked(kUtf8);
  m_clipboard = IsItemChecked(kClipboard);
  const CStringW section(kImportDialogSection);
  // The key is taken after the selection has been read, so the values below land under the entry
  // now selected.
  const CStringW key = EntryKey();
  m_settingsCopy.SetValue(m_fileName, section, key, CStringW(kImportFileNameName));
  m_settingsCopy.SetValue(ImportFlagText(m_utf8), section, key, CStringW(kImportUtf8Name));
  m_settingsCopy.SetValue(ImportFlagText(m_clipboard), section, key, CStringW(kImportClipboardName));
  // The clipboard needs no file name; otherwise an empty name makes the read fail, although the
  // copy has been updated already.
  return m_clipboard || m_fileName.HasText();
}

// Every value of the copy under the chosen entry's key, whatever its name,
// into the file's settings; true when one differed (an absent value and an
// empty one are the same).
bool Dlg_ImportaFile::CopyEntryValues(RigaList& rows) const {
  const CStringW section(kImportDialogSection);
  const CStringW key = EntryKey();
  bool changed = false;
  // The loop walks the copy and writes to the file's rows, a separate list, so adding records
  // there does not disturb the index.
  for (int32_t i = 0; i < m_settingsCopy.GetCount(); ++i) {
    const Riga* record = m_settingsCopy.GetAt(i);
    if (record == nullptr || !(record->GetField(RigaList::kKeyPart1) == section) ||
        !(record->GetField(RigaList::kKeyPart2) == key) || record->GetField(RigaList::kKeyPart4).HasText()) {
      continue;
    }
    const CStringW name = record->GetField(RigaList::kKeyPart3);
    const CStringW value = record->GetField(RigaList::kValueField);
    // A missing record reads as an empty text, so an empty value neither creates a record nor
    // counts as a change.
    if (rows.GetValueText(section, key, name) == value) continue;
    rows.SetValue(value, section, key, name);
    changed = true;
  }
  return changed;
}

void Dlg_ImportaFile::ClickTarget(int target) {
  m_target = target;
  SelectTarget();
}

// The clipboard disables the file controls and the UTF-8 box; the entry's
// values are kept in the copy meanwhile.
void Dlg_ImportaFile::ClickedClipboard() {
  // The order matters: reading first puts the new state of the clipboard box into the copy, from
  // which ApplySelection takes it back. Applied first, the old state would undo the click.
  ReadChoice();
  ApplySelection();
}

bool Dlg_ImportaFile::ChooseFile(FileDialogData& data) { return data.Execute(this) == IDOK; }

void Dlg_ImportaFile::CmBrowse() {
  ReadChoice();
  const QulCartella* file = m_kind.GetFile();
  FileDialogData data(FileDialogData::kOpen);
  data.SetDefaultExt(GetDocumentFileExtension());
  // With no name yet, the dialog opens without a preset file; a relative name is resolved against
  // the open file first.
  if (m_fileName.HasText()) {
    data.SetFileName(file != nullptr ? file->MakeAbsolutePath(m_fileName) : m_fileName);
  }
  data.SetFilter(m_fileFilter);
  if (file != nullptr && file->HasPath()) data.SetInitialDir(GetFileDirectory(file->GetFileName()));
  if (!ChooseFile(data)) return;
  const CStringW chosen = file != nullptr ? file->MakeRelativePath(data.GetFileName()) : data.GetFileName();
  // The member and the copy take the new name at the next ReadChoice, at the latest on OK.
  SetItemText(kFileName, chosen);
}

void Dlg_ImportaFile::CmOk() {
  // A remembered source no longer offered leaves the list without a
  // selection: OK then names what is missing instead of importing nothing.
  if (SelectedChoice() == nullptr) {
    MessageBox(GetResString(StringIds::kMsgImportChooseSource), GetResString(StringIds::kProductName),
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (!ReadChoice()) {
    MessageBox(GetResString(StringIds::kMsgNoFileName), GetResString(StringIds::kProductName),
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Without settings rows nothing is remembered, but the dialog still closes with OK and the
  // members hold the answer.
  if (RigaList* rows = FileSettings()) {
    const CStringW section(kImportDialogSection);
    // Only the chosen entry's values reach the file.
    if (CopyEntryValues(*rows)) {
      if (QulCartella* file = m_kind.GetFile()) file->SetModified(true);
    }
    rows->SetValue(ImportNumberText(m_target), section, CStringW(kImportLastTargetKey), CStringW());
    // Stored under the target's number, the name SelectTarget reads: a source chosen for target 2
    // goes under "2" and leaves the last source of target 5 alone.
    rows->SetValue(m_entryText, section, CStringW(kImportLastSourceKey), ImportNumberText(m_target));
  }
  EndDialog(IDOK);
}

bool Dlg_ImportaFile::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kRates, BN_CLICKED, &Dlg_ImportaFile::ClickedRates),
      OWL::NotifyEntry(kCategories, BN_CLICKED, &Dlg_ImportaFile::ClickedCategories),
      OWL::NotifyEntry(kAccounts, BN_CLICKED, &Dlg_ImportaFile::ClickedAccounts),
      OWL::NotifyEntry(kTransactions, BN_CLICKED, &Dlg_ImportaFile::ClickedTransactions),
      OWL::NotifyEntry(kVatCodes, BN_CLICKED, &Dlg_ImportaFile::ClickedVatCodes),
      OWL::NotifyEntry(kClipboard, BN_CLICKED, &Dlg_ImportaFile::ClickedClipboard),
      OWL::NotifyEntry(kSourceList, LBN_SELCHANGE, &Dlg_ImportaFile::ApplySelection),
      OWL::CommandEntry(kBrowse, &Dlg_ImportaFile::CmBrowse),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
