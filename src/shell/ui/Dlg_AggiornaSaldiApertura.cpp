/*
 * Runs a small modal dialog around one string, m_fileName, which goes from the base data into the
 * edit and back. Ask builds and executes the dialog and hands the name out only on OK. Browse
 * reads the edit, lets the file dialog change the name and writes the result to the edit alone, so
 * the member catches up at the next read, in CmOk or in another Browse.
 */
#include "shell/ui/Dlg_AggiornaSaldiApertura.h"

#include "accounting/ContBase.h"
#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "platform/owl/TApplication.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLEdit.h"

Dlg_AggiornaSaldiApertura::Dlg_AggiornaSaldiApertura(OWL::TWindow* parent, ContBase& kind)
    : QulDialogWindow(parent, kTemplate), m_kind(kind), m_fileName(kind.GetBaseData().NomeFileAnnoPrecedente) {
  m_helpTopic = kHelpTopic;
  // The edit is not kept in a member: the other methods reach it by its control id.
  new TLEdit(this, kFileName);
}

bool Dlg_AggiornaSaldiApertura::Ask(ContBase& kind, CStringW& fileName) {
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  Dlg_AggiornaSaldiApertura dialog(main != nullptr && main->IsWindow() ? main : nullptr, kind);
  // On any other answer fileName keeps what the caller had in it.
  if (dialog.Execute() != IDOK) return false;
  fileName = dialog.GetFileName();
  return true;
}

void Dlg_AggiornaSaldiApertura::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kFileName, m_fileName);
}

void Dlg_AggiornaSaldiApertura::CmOk() {
  m_fileName = GetDlgItemString(this, kFileName);
  if (m_fileName.IsEmpty()) return;  // a name is needed: the dialog stays
  EndDialog(IDOK);
}

bool Dlg_AggiornaSaldiApertura::ChooseFile(FileDialogData& data) { return data.Execute(this) == IDOK; }

void Dlg_AggiornaSaldiApertura::CmBrowse() {
  m_fileName = GetDlgItemString(this, kFileName);
  FileDialogData data(FileDialogData::kOpen);
  data.SetDefaultExt(GetDocumentFileExtension());
  data.SetFileName(m_fileName);
  data.SetFilter(GetResString(StringIds::kDocumentFilter));
  // A relative name is relative to the open file's folder: start there.
  const QulCartella* file = m_kind.GetFile();
  if (file != nullptr && file->HasPath()) data.SetInitialDir(GetFileDirectory(file->GetFileName()));
  // On cancel the edit keeps its text, which m_fileName already holds from the read above.
  if (!ChooseFile(data)) return;
  // With no open file there is no folder to be relative to, so the path stays as the dialog gave
  // it.
  const CStringW chosen = file != nullptr ? file->MakeRelativePath(data.GetFileName()) : data.GetFileName();
  SetDlgItemString(this, kFileName, chosen);
}

bool Dlg_AggiornaSaldiApertura::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kBrowse, &Dlg_AggiornaSaldiApertura::CmBrowse),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
