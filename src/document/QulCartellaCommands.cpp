// QulCartella: the file commands of a table window's command route.

#include <sys/wait.h>

#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "platform/sys/Spawn.h"
#include "foundation/FilePaths.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// How long the mail composer is watched for an error at its start.
constexpr int kMailerCheckMs = 3000;

}  // namespace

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
      OWL::EnablerRangeEntry(CommandIds::kExportExcel, CommandIds::kExportPdf, &QulCartella::CeExport),
      OWL::CommandEntry(CommandIds::kAccepted, &QulCartella::CmNothing)};
  return table;
}

void QulCartella::CmSendByEmail() { SendByEmail(); }

bool QulCartella::SendByEmail() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  AskSaveChanges();  // offered only: the file on disk is sent whatever the answer
  if (!HasPath()) return false;
  // The desktop's mail composer opens with the file attached. The subject is
  // the left header, or the file's name when the header is empty (the
  // composer refuses an empty subject).
  CStringW subject = m_properties.Intestazione1;
  subject.TrimCharBoth(u' ');
  if (subject.IsEmpty()) subject = ::GetFileName(GetFileName(), false);
  std::vector<std::string> argv = sys::MailerCommand();
  const std::string program = argv.empty() ? std::string() : argv.front();
  argv.insert(argv.end(), {"--subject", subject.ToStdUtf8(), "--attach", GetFileName().ToStdUtf8()});
  // A composer that cannot start, or ends at once with an error (no mail
  // program set up), is reported; one still running is left to the user.
  int pid = 0;
  bool started = sys::SpawnProcess(argv, pid);
  if (started) {
    int status = 0;
    switch (sys::WaitForProcess(pid, kMailerCheckMs, &status)) {
      case sys::WaitResult::Exited: started = WIFEXITED(status) && WEXITSTATUS(status) == 0; break;
      case sys::WaitResult::TimedOut: sys::ReapInBackground(pid); break;
      case sys::WaitResult::Failed: break;
    }
  }
  if (!started) GetMsgMgr()->AddMsgIdItemOnly(CStringW::FromStdUtf8(program), StringIds::kMsgMailerFailed);
  return started;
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

// An export command without an exporter for its format would do nothing:
// it is greyed (the tool bar's "Export file to PDF" among them).
void QulCartella::CeExport(OWL::TCommandEnabler& enabler) {
  int format = 0;
  switch (enabler.GetId()) {
    case CommandIds::kExportExcel: format = QulAction::kFormatExcel; break;
    case CommandIds::kExportHtml: format = QulAction::kFormatHtml; break;
    case CommandIds::kExportXml: format = QulAction::kFormatXml; break;
    case CommandIds::kExportPdf: format = QulAction::kFormatPdf; break;
    default: break;
  }
  enabler.Enable(m_action != nullptr && format != 0 && GetQulActionHost()->CanMakeFileExporter(format));
}

void QulCartella::CmNothing() {}

void QulCartella::CmMergeFile() { MergeFile(); }

void QulCartella::CmCreateFileCopy() { CreateFileCopyCommand(); }

// Not while the application is busy (a long operation is running).
void QulCartella::CeSave(OWL::TCommandEnabler& enabler) {
  enabler.Enable(m_modified && !GetDocumentManagerShell()->IsBusy());
}

void QulCartella::CeHasPath(OWL::TCommandEnabler& enabler) { enabler.Enable(HasPath()); }
