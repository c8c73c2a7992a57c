/*
 * Runs the dialog that asks what to export, as which output type and into which file, and returns
 * the answer as an ExportFileChoice. Window setup and the kind radios lead to SelectKind, which
 * rebuilds the entry list and hands over to ApplySelection to show the entry's controls and
 * remembered values. Browse and OK work in the other direction: ReadChoice takes the controls into
 * the members, and CmOk then stores them in the file's settings rows. FillChoice copies those
 * members, so ReadChoice must have run before it, as CmOk guarantees.
 */
#include "importexport/ui/Dlg_EsportaFile.h"

#include "accounting/ContBase.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "foundation/ContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/RigaList.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"

Dlg_EsportaFile::Dlg_EsportaFile(OWL::TWindow* parent, ContBase& kind)
    : QulDialogWindow(parent, kTemplate), m_kind(kind), m_list(new OWL::TListBox(this, kList)) {
  SetHelpTopic(kHelpTopic);
}

Dlg_EsportaFile::~Dlg_EsportaFile() = default;

RigaList* Dlg_EsportaFile::FileSettings() const { return FindSettingsRows(m_kind.GetFile()); }

void Dlg_EsportaFile::FillChoice(ExportFileChoice& choice) const {
  choice.exportKind = m_exportKind;
  choice.outputType = m_outputType;
  choice.fileName = m_fileName;
  choice.utf8 = m_utf8;
}

void Dlg_EsportaFile::SetupWindow() {
  QulDialogWindow::SetupWindow();
  if (m_kind.GetAccounts() == nullptr) ShowDlgItem(this, kAccounts, false);
  if (m_kind.GetCategories() == nullptr) ShowDlgItem(this, kCategories, false);
  ShowDlgItem(this, kAccounting, false);
  SelectKind();
}

void Dlg_EsportaFile::BuildChoices(int exportKind, ListaContCampo& choices) {
  BuildExportFileChoices(exportKind, m_kind, choices);
}

// List rows and m_choices are rebuilt together because SelectedChoice uses the list index directly
// as an index into m_choices. The list box must therefore keep the order in which rows are added.
void Dlg_EsportaFile::SelectKind() {
  m_list->ClearList();
  static constexpr struct {
    unsigned id;
    int exportKind;
  } kRadios[] = {{kAccounts, ExportFileKind::kAccounts},
                 {kTransactions, ExportFileKind::kTransactions},
                 {kCategories, ExportFileKind::kCategories},
                 {kAccounting, ExportFileKind::kAccounting}};
  for (const auto& radio : kRadios) CheckItem(radio.id, radio.exportKind == m_exportKind);
  m_choices.Clear();
  BuildChoices(m_exportKind, m_choices);
  for (int i = 0; i < m_choices.GetCount(); ++i) {
    const CStringW text = m_choices.GetAt(i)->GetField(ExportFileChoiceField::kText);
    // An entry without text gets a row holding one space instead of being skipped, so row i still
    // stands for choice i.
    m_list->AddString(text.HasText() ? text : CStringW(u" "));
  }
  if (m_choices.GetCount() > 0) m_list->SetSelIndex(0);
  // Setting the selection from code sends no LBN_SELCHANGE, so the entry is applied by hand. With
  // no choices this call hides the file controls.
  ApplySelection();
}

const ContCampo* Dlg_EsportaFile::SelectedChoice() const {
  const int index = m_list->GetSelIndex();
  return index >= 0 ? m_choices.GetAt(index) : nullptr;
}

void Dlg_EsportaFile::ApplySelection() {
  bool fileControls = false;
  bool utf8Box = false;
  if (const ContCampo* choice = SelectedChoice()) {
    m_outputType = choice->GetFieldInt(ExportFileChoiceField::kOutputType);
    m_fileFilter = choice->GetField(ExportFileChoiceField::kFileFilter);
    fileControls = choice->GetFieldInt(ExportFileChoiceField::kNeedsFile) != 0;
    utf8Box = choice->GetFieldInt(ExportFileChoiceField::kShowUtf8) != 0;
  }
  for (unsigned id : {kBrowse, kFileName, kFileNameLabel}) ShowDlgItem(this, id, fileControls);
  ShowDlgItem(this, kUtf8, utf8Box);

  const CStringW section(kExportDialogSection);
  const CStringW key = GetExportEntryKey(m_outputType);
  // These defaults clear what the previous entry showed when the file has no settings rows.
  CStringW fileName;
  bool utf8 = false;
  if (const RigaList* rows = FileSettings()) {
    fileName = rows->GetValueText(section, key, CStringW(kExportFileNameName));
    utf8 = rows->GetValueText(section, key, CStringW(kExportUtf8Name)).ToInt() != 0;
  }
  // Just the controls change here; m_fileName and m_utf8 follow at the next ReadChoice.
  SetItemText(kFileName, fileName);
  CheckItem(kUtf8, utf8);
}

bool Dlg_EsportaFile::ReadChoice() {
  m_fileName = GetItemText(kFileName);
  // Filter and type are reset first, so without a selection the type is 0 and the filter empty,
  // which CmBrowse replaces with the all-files filter.
  m_fileFilter.Empty();
  m_outputType = 0;
  if (const ContCampo* choice = SelectedChoice()) {
    m_outputType = choice->GetFieldInt(ExportFileChoiceField::kOutputType);
    m_fileFilter = choice->GetField(ExportFileChoiceField::kFileFilter);
  }
  m_utf8 = IsItemChecked(kUtf8);
  return m_fileName.HasText();
}

void Dlg_EsportaFile::ClickKind(int exportKind) {
  m_exportKind = exportKind;
  SelectKind();
}

bool Dlg_EsportaFile::ChooseFile(FileDialogData& data) { return data.Execute(this) == IDOK; }

void Dlg_EsportaFile::CmBrowse() {
  // The result is ignored because browsing may start from an empty name; the call is needed for
  // the current m_fileName and m_fileFilter.
  ReadChoice();
  if (m_fileFilter.IsEmpty()) m_fileFilter = GetResString(StringIds::kAllFilesFilter);
  const QulCartella* file = m_kind.GetFile();
  // Explorer style, and no question before replacing: the export asks.
  FileDialogData data(FileDialogData::kSave);
  data.Flags &= ~OFN_OVERWRITEPROMPT;
  data.Flags |= OFN_EXPLORER;
  data.SetDefaultExt(GetDocumentFileExtension());
  // The name is kept relative to the open file, so it is made absolute for the file dialog and
  // relative again afterwards. Without an open file it passes unchanged both ways.
  data.SetFileName(file != nullptr ? file->MakeAbsolutePath(m_fileName) : m_fileName);
  data.SetFilter(m_fileFilter);
  if (!ChooseFile(data)) return;
  const CStringW chosen = file != nullptr ? file->MakeRelativePath(data.GetFileName()) : data.GetFileName();
  SetItemText(kFileName, chosen);
}

void Dlg_EsportaFile::CmOk() {
  if (!ReadChoice()) return;
  if (RigaList* rows = FileSettings()) {
    const CStringW section(kExportDialogSection);
    const CStringW key = GetExportEntryKey(m_outputType);
    const CStringW utf8 = m_utf8 ? CStringW(u"1") : CStringW();
    bool changed = false;
    // Comparing before writing keeps an unchanged OK from marking the file modified. For instance,
    // a stored "1" with the box still checked writes nothing, while clearing the box gives an
    // empty text, which differs and is stored.
    if (!(rows->GetValueText(section, key, CStringW(kExportFileNameName)) == m_fileName)) {
      rows->SetValue(m_fileName, section, key, CStringW(kExportFileNameName));
      changed = true;
    }
    if (!(rows->GetValueText(section, key, CStringW(kExportUtf8Name)) == utf8)) {
      rows->SetValue(utf8, section, key, CStringW(kExportUtf8Name));
      changed = true;
    }
    if (changed) {
      if (QulCartella* file = m_kind.GetFile()) file->SetModified(true);
    }
  }
  EndDialog(IDOK);
}

bool Dlg_EsportaFile::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAccounts, BN_CLICKED, &Dlg_EsportaFile::ClickedAccounts),
      OWL::NotifyEntry(kTransactions, BN_CLICKED, &Dlg_EsportaFile::ClickedTransactions),
      OWL::NotifyEntry(kCategories, BN_CLICKED, &Dlg_EsportaFile::ClickedCategories),
      OWL::NotifyEntry(kAccounting, BN_CLICKED, &Dlg_EsportaFile::ClickedAccounting),
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &Dlg_EsportaFile::ApplySelection),
      OWL::CommandEntry(kBrowse, &Dlg_EsportaFile::CmBrowse),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

// On cancel the caller's choice is left untouched. The parent window is asked for at each call,
// and a null m_parent gives a dialog without a parent.
bool ExportFileDialogUi::ShowExportFile(ContBase& kind, ExportFileChoice& choice) {
  Dlg_EsportaFile dialog(m_parent != nullptr ? m_parent() : nullptr, kind);
  if (dialog.Execute() != IDOK) return false;
  dialog.FillChoice(choice);
  return true;
}
