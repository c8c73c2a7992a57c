// QulCartella: the file commands of a table window's command route.

#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"

namespace {

constexpr unsigned kCmSave = 2145;
constexpr unsigned kCmSaveAs = 2146;
constexpr unsigned kCmSendByEmail = 2148;
constexpr unsigned kCmFileProperties = 2226;
constexpr unsigned kCmExportExcel = 2228;
constexpr unsigned kCmExportHtml = 2229;
constexpr unsigned kCmExportXml = 2230;
constexpr unsigned kCmExportPdf = 2231;
constexpr unsigned kCmAccepted = 2270;

}  // namespace

bool QulCartella::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info); }

const OWL::TResponseTable& QulCartella::Responses() {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kCmSave, &QulCartella::CmSave),
      OWL::EnablerEntry(kCmSave, &QulCartella::CeSave),
      OWL::CommandEntry(kCmSaveAs, &QulCartella::CmSaveAs),
      OWL::EnablerEntry(kCmSendByEmail, &QulCartella::CeHasPath),
      OWL::CommandEntry(kCmFileProperties, &QulCartella::CmFileProperties),
      OWL::CommandEntry(kCmExportExcel, &QulCartella::CmExportExcel),
      OWL::CommandEntry(kCmExportHtml, &QulCartella::CmExportHtml),
      OWL::CommandEntry(kCmExportXml, &QulCartella::CmExportXml),
      OWL::CommandEntry(kCmExportPdf, &QulCartella::CmExportPdf),
      OWL::CommandEntry(kCmAccepted, &QulCartella::CmNothing)};
  return table;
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

// Not while the application is busy (a long operation is running).
void QulCartella::CeSave(OWL::TCommandEnabler& enabler) {
  enabler.Enable(m_modified && !GetDocumentManagerShell()->IsBusy());
}

void QulCartella::CeHasPath(OWL::TCommandEnabler& enabler) { enabler.Enable(HasPath()); }
