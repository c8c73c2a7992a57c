// QulCartella: the file commands of a table window's command route.

#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "platform/sys/Spawn.h"
#include "shell/CommandIds.h"

bool QulCartella::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info); }

const OWL::TResponseTable& QulCartella::Responses() {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kSave, &QulCartella::CmSave),
      OWL::EnablerEntry(CommandIds::kSave, &QulCartella::CeSave),
      OWL::CommandEntry(CommandIds::kSaveAs, &QulCartella::CmSaveAs),
      OWL::CommandEntry(CommandIds::kSendByEmail, &QulCartella::CmSendByEmail),
      OWL::EnablerEntry(CommandIds::kSendByEmail, &QulCartella::CeHasPath),
      OWL::CommandEntry(CommandIds::kFileProperties, &QulCartella::CmFileProperties),
      OWL::CommandEntry(CommandIds::kFileInfo, &QulCartella::FileInfoCommand),
      OWL::CommandEntry(CommandIds::kMergeFile, &QulCartella::CmMergeFile),
      OWL::CommandEntry(CommandIds::kCreateFileCopy, &QulCartella::CmCreateFileCopy),
      OWL::CommandEntry(CommandIds::kCompareWithFile, &QulCartella::CompareCommand),
      OWL::CommandEntry(CommandIds::kExportExcel, &QulCartella::CmExportExcel),
      OWL::CommandEntry(CommandIds::kExportHtml, &QulCartella::CmExportHtml),
      OWL::CommandEntry(CommandIds::kExportXml, &QulCartella::CmExportXml),
      OWL::CommandEntry(CommandIds::kExportPdf, &QulCartella::CmExportPdf),
      OWL::CommandEntry(CommandIds::kAccepted, &QulCartella::CmNothing)};
  return table;
}

void QulCartella::CmSendByEmail() { SendByEmail(); }

bool QulCartella::SendByEmail() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  AskSaveChanges();  // offered only: the file on disk is sent whatever the answer
  if (!HasPath()) return false;
  // The desktop's mail composer opens with the file attached; without one
  // nothing is sent.
  std::vector<std::string> argv = sys::MailerCommand();
  argv.insert(argv.end(), {"--subject", m_properties.Intestazione1.ToStdUtf8(), "--attach", GetFileName().ToStdUtf8()});
  int pid = 0;
  if (sys::SpawnProcess(argv, pid)) sys::ReapInBackground(pid);
  return true;
}

void QulCartella::CmFileProperties() {
  if (m_action == nullptr) return;
  m_action->EditFileProperties(GetDocumentManagerShell()->GetMainWindow());
  RefreshComputedData();
}

void QulCartella::CmExportExcel() {
  if (m_action != nullptr) m_action->ExportFile(QulAction::kFormatExcel, true);
}

void QulCartella::CmExportHtml() {
  if (m_action != nullptr) m_action->ExportFile(QulAction::kFormatHtml, true);
}

void QulCartella::CmExportXml() {
  if (m_action != nullptr) m_action->ExportFile(QulAction::kFormatXml, true);
}

void QulCartella::CmExportPdf() {
  if (m_action != nullptr) m_action->ExportFile(QulAction::kFormatPdf, true);
}

void QulCartella::CmNothing() {}

void QulCartella::CmMergeFile() { MergeFile(); }

void QulCartella::CmCreateFileCopy() { CreateFileCopyCommand(); }

// Not while the application is busy (a long operation is running).
void QulCartella::CeSave(OWL::TCommandEnabler& enabler) {
  enabler.Enable(m_modified && !GetDocumentManagerShell()->IsBusy());
}

void QulCartella::CeHasPath(OWL::TCommandEnabler& enabler) { enabler.Enable(HasPath()); }
