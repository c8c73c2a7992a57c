#include "report/ui/Dlg_SalvaConApertura.h"

#include "foundation/FilePaths.h"
#include "foundation/SystemServices.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/UnattendedExportUi.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLEdit.h"

Dlg_SalvaConApertura::Dlg_SalvaConApertura(OWL::TWindow* parent, Report::IOutFilter* filter, FileDialogData& data,
                                           bool display)
    : QulDialogWindow(parent, kTemplate), m_filter(filter), m_data(data), m_display(display) {
  m_helpTopic = kHelpTopic;
  new TLEdit(this, kFileNameEdit);
}

void Dlg_SalvaConApertura::SetupWindow() {
  QulDialogWindow::SetupWindow();
  CheckItem(kDisplayBox, m_display);
  SetDlgItemString(this, kFileNameEdit, m_data.GetFileName());
}

bool Dlg_SalvaConApertura::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kBrowseButton, &Dlg_SalvaConApertura::CmBrowse),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

namespace {

// The folder with a closing separator (the form the path helpers take a
// folder in); empty stays empty.
CStringW AsFolder(const CStringW& folder) {
  if (folder.IsEmpty() || folder.View().back() == kPathSeparator) return folder;
  return folder + CStringW(u"/");
}

}  // namespace

CStringW Dlg_SalvaConApertura::ResolvePath(const CStringW& name, const CStringW& initialFolder) {
  CStringW trimmed = name;
  trimmed.TrimCharBoth(u' ');
  if (trimmed.IsEmpty()) return trimmed;
  if (trimmed.View().front() == kPathSeparator || initialFolder.IsEmpty()) return GetFullPath(trimmed);
  return GetFullPath(AsFolder(initialFolder) + trimmed);
}

void Dlg_SalvaConApertura::CmBrowse() {
  m_data.SetFileName(ResolvePath(GetDlgItemString(this, kFileNameEdit, 0), m_data.InitialDir));
  if (m_data.Execute(this) != IDOK) return;
  const CStringW chosen = m_data.GetFileName();
  const CStringW shown = m_data.InitialDir.HasText() ? MakeRelativePath(chosen, AsFolder(m_data.InitialDir)) : chosen;
  SetDlgItemString(this, kFileNameEdit, shown.HasText() ? shown : chosen);
}

void Dlg_SalvaConApertura::CmOk() {
  m_data.SetFileName(GetDlgItemString(this, kFileNameEdit, 0));
  m_display = IsItemChecked(kDisplayBox);
  if (m_filter == nullptr) return;
  const CStringW path = ResolvePath(m_data.GetFileName(), m_data.InitialDir);
  // A failure is shown at once; the writer reports it and the dialog stays
  // for another name, the filter's result kept.
  MsgMgr* messages = GetMsgMgr();
  if (messages != nullptr) messages->showDialog = true;
  if (!Report::UnattendedExportUi::WriteFile(*m_filter, path)) return;
  m_written = path;
  // The file is saved either way; that it could not be shown is said once.
  if (m_display && !ShellExecuteAndWait(nullptr, path, CStringW(), 1, 0) && messages != nullptr)
    messages->AddMsgIdItemOnly(path, StringIds::kSavedNotDisplayed);
  EndDialog(IDOK);
}
