/*
 * Shows a copy of the text settings in two dialogs and reads the controls back into it.
 * SetupWindow fills the controls from m_settings, and CmOk calls the derived SaveControls, so
 * GetSettings gives the user's choices only after OK. Until then the record can lag behind the
 * controls; browsing changes just the edit. The import's clipboard box is the exception: a click
 * saves all controls at once, because the enabling of the file controls is decided from the
 * record.
 */
#include "importexport/ui/DlgDatiTab.h"

#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "importexport/ConvToTxt.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLComboBox.h"

namespace {
// Text kinds run from 1 to this number without gaps; FillFormats and the row arithmetic depend on
// it.
constexpr int kTextKinds = 3;
}  // namespace

// --- The shared part ---

DlgDatiTabBase::DlgDatiTabBase(OWL::TWindow* parent, unsigned templateId, QulCartella* file,
                               const DefStrutDatiExport& settings)
    : QulDialogWindow(parent, templateId),
      chooseFile([](OWL::TWindow* owner, FileDialogData& data) { return data.Execute(owner) == IDOK; }),
      m_file(file),
      m_settings(settings),
      m_format(new TLComboBox(this, kFormat)) {}

void DlgDatiTabBase::FillFormats() {
  m_format->ClearList();
  for (int kind = 1; kind <= kTextKinds; ++kind) ComboBoxAddText(m_format, TextKindName(kind));
  const int kind = m_settings.nrTipoTesto;
  // Row and kind differ by one: kind 2 selects row 1. A kind outside 1 to 3 selects row 0, so OK
  // then saves it as kind 1.
  m_format->SetSelIndex(kind >= 1 && kind <= kTextKinds ? kind - 1 : 0);
}

int DlgDatiTabBase::ChosenKind() const {
  const int index = m_format->GetSelIndex();
  // Reverses the shift of FillFormats; with no row selected the answer is kind 1.
  return index >= 0 ? index + 1 : 1;
}

void DlgDatiTabBase::CmOk() {
  // The controls are read before the base handles OK, while the dialog's window still stands.
  SaveControls();
  QulDialogWindow::CmOk();
}

// --- Export ---

DlgDatiTabExport::DlgDatiTabExport(OWL::TWindow* parent, QulCartella* file, const DefStrutDatiExport& settings)
    : DlgDatiTabBase(parent, kTemplate, file, settings) {
  m_helpTopic = kHelpTopic;
}

void DlgDatiTabExport::SetupWindow() {
  // The base call comes first: in OWL the child controls get their windows during SetupWindow, and
  // the calls below need them.
  DlgDatiTabBase::SetupWindow();
  FillFormats();
  SetDlgItemString(this, kFileName, m_settings.csNomeFile);
  CheckDlgItem(this, kUtf8, m_settings.conUtf8);
  CheckDlgItem(this, kSelectedRows, m_settings.soloRigheSelezionate);
  CheckDlgItem(this, kVisibleColumns, m_settings.conColonneVisibili);
  CheckDlgItem(this, kHeader, m_settings.conIntestazione);
  // The grid switches it on exactly when it has a selection.
  EnableDlgItem(this, kSelectedRows, m_settings.soloRigheSelezionate);
}

void DlgDatiTabExport::SaveControls() {
  m_settings.csNomeFile = GetDlgItemString(this, kFileName);
  m_settings.nrTipoTesto = ChosenKind();
  m_settings.conUtf8 = IsDlgItemChecked(this, kUtf8);
  m_settings.soloRigheSelezionate = IsDlgItemChecked(this, kSelectedRows);
  m_settings.conColonneVisibili = IsDlgItemChecked(this, kVisibleColumns);
  m_settings.conIntestazione = IsDlgItemChecked(this, kHeader);
}

void DlgDatiTabExport::BrowseClicked() {
  FileDialogData data(FileDialogData::kSave);
  data.SetDefaultExt(GetResString(StringIds::kTextFileExtension));
  data.SetFilter(GetResString(StringIds::kTextFileFilter));
  const CStringW typed = GetDlgItemString(this, kFileName);
  // A relative name is resolved only when there is an open file and some text. An empty edit stays
  // empty instead of being turned into a path, and without an open file the text is used as typed.
  const CStringW path = m_file != nullptr && typed.HasText() ? m_file->MakeAbsolutePath(typed) : typed;
  data.SetFileName(GetFileName(path, false));
  data.SetInitialDir(GetFileDirectory(path));
  // The first test guards against an unset chooseFile, since calling an empty std::function
  // throws. Unset and cancelled end alike, with the edit unchanged.
  if (!chooseFile || !chooseFile(this, data)) return;
  CStringW chosen = data.GetFileName();
  if (m_file != nullptr) chosen = m_file->MakeRelativePath(chosen);
  SetDlgItemString(this, kFileName, chosen);
}

bool DlgDatiTabExport::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgDatiTabExport::BrowseClicked),
  };
  return SearchTable(table, info) || DlgDatiTabBase::Find(info);
}

// --- Import ---

DlgDatiTabImport::DlgDatiTabImport(OWL::TWindow* parent, QulCartella* file, const DefStrutDatiExport& settings)
    : DlgDatiTabBase(parent, kTemplate, file, settings) {
  m_helpTopic = kHelpTopic;
}

void DlgDatiTabImport::SetupWindow() {
  DlgDatiTabBase::SetupWindow();
  FillFormats();
  SetDlgItemString(this, kFileName, m_settings.csNomeFile);
  CheckDlgItem(this, kUtf8, m_settings.conUtf8);
  CheckDlgItem(this, kHeader, m_settings.conIntestazione);
  CheckDlgItem(this, kComplete, m_settings.conCompletaValori);
  CheckDlgItem(this, kClipboard, m_settings.conAppunti);
  // Comes after the record is shown and reads m_settings, not the check box, so the starting state
  // follows the caller's settings.
  EnableFileControls();
}

void DlgDatiTabImport::SaveControls() {
  // The name is copied even while its edit is disabled, so a file name survives switching to the
  // clipboard and back.
  m_settings.csNomeFile = GetDlgItemString(this, kFileName);
  m_settings.nrTipoTesto = ChosenKind();
  m_settings.conUtf8 = IsDlgItemChecked(this, kUtf8);
  m_settings.conIntestazione = IsDlgItemChecked(this, kHeader);
  m_settings.conCompletaValori = IsDlgItemChecked(this, kComplete);
  m_settings.conAppunti = IsDlgItemChecked(this, kClipboard);
}

void DlgDatiTabImport::EnableFileControls() {
  // Depends on conAppunti being current, so a caller must save the controls first when the box has
  // changed. Format, header and completion stay usable for both sources.
  const bool fromFile = !m_settings.conAppunti;
  for (unsigned control : {kFileName, kBrowse, kUtf8}) EnableDlgItem(this, control, fromFile);
}

void DlgDatiTabImport::ClipboardClicked() {
  // Saving everything here changes only the dialog's own record, so Cancel still leaves the
  // caller's settings alone.
  SaveControls();
  CheckDlgItem(this, kClipboard, m_settings.conAppunti);
  EnableFileControls();
}

void DlgDatiTabImport::BrowseClicked() {
  FileDialogData data(FileDialogData::kOpen);
  data.SetDefaultExt(GetResString(StringIds::kTextFileExtension));
  data.SetFilter(GetResString(StringIds::kTextFileFilter));
  // Unlike the export, the dialog is not preset from the edit, and m_file plays no part in the
  // path.
  if (!chooseFile || !chooseFile(this, data)) return;
  SetDlgItemString(this, kFileName, data.GetFileName());
}

bool DlgDatiTabImport::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgDatiTabImport::BrowseClicked),
      OWL::NotifyEntry(kClipboard, BN_CLICKED, &DlgDatiTabImport::ClipboardClicked),
  };
  // The search stops at the first table that handles the event; the base is asked only for the
  // rest.
  return SearchTable(table, info) || DlgDatiTabBase::Find(info);
}
