// QulRubrica: the label print commands, a loop of passes of the print sheet
// and the report until one ends without asking to change the parameters.
#include "accounting/addressbook/QulRubrica.h"
#include "document/ExportFormat.h"

#include "accounting/addressbook/ReportEtichette.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/PrinterFunctions.h"
#include "report/ReportExporterToolBox.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

constexpr int kPageSettingsPage = 1;

bool ReadActiveTableView(LabelViewState& state) {
  ActiveTableViewReader* reader = Installed<ActiveTableViewReader>::GetInstalled();
  return reader != nullptr && reader(state) && state.table != nullptr;
}

}  // namespace

bool QulRubrica::PrintLabels(int setup) {
  if (setup < 0 || setup > 1) return false;
  StruStampaEtichette settings;
  settings.LoadFromRecord(m_printSettings[setup], 0);
  settings.layout = m_layouts[setup];
  bool repeat = false;
  do {
    // A cancelled pass drops the settings of every pass of this print.
    if (!RunLabelPrint(settings, repeat)) return false;
  } while (repeat);
  ContCampo record;
  settings.SaveToRecord(record, 0);
  const bool changed = !record.Equals(m_printSettings[setup]) || !settings.layout.Equals(m_layouts[setup]);
  m_printSettings[setup] = record;
  m_layouts[setup] = settings.layout;
  if (changed && GetFile() != nullptr) GetFile()->SetModified(true);
  return true;
}

bool QulRubrica::RunLabelPrint(StruStampaEtichette& settings, bool& repeat) {
  repeat = false;
  LabelViewState view;
  if (!ReadActiveTableView(view)) return false;
  const ColonnaList columns = view.table->GetColumns();
  StruStampaEtichette working(settings);
  working.firstRow = view.selectionStart;
  working.lastRow = view.selectionEnd;
  if (view.selectionActive) working.selectedRowsOnly = true;

  ILabelPrintHost& host = Installed<ILabelPrintHost>::Get();
  const int action = host.RunLabelSheet(view.window, columns, working);
  if (action == 0) return false;
  settings = working;

  Report::IPrinterDevice* printer = Report::GetAppPrinterDevice();
  const FloatSize page = Report::GetPrinterCssPageSize(printer, settings.landscape).GetSize();
  if (!settings.PageHasRoom(page.width, page.height)) {
    // Margins stored in the file may not fit this printer's paper: back to
    // the page where they are set.
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgLabelMarginsNoRoom);
    settings.lastPage = kPageSettingsPage;
    repeat = true;
    return true;
  }
  // A font the PDF writer cannot set would fail the output after the
  // layout; label margins without room would print blank labels.
  const unsigned refusal = !settings.FontSizesFit()                        ? StringIds::kMsgLabelFontTooLarge
                           : !settings.LabelHasRoom(page.width, page.height) ? StringIds::kMsgLabelMarginsNoText
                                                                             : 0u;
  if (refusal != 0) {
    GetMsgMgr()->AddMsgIdOnly(refusal);
    settings.lastPage = kPageSettingsPage;
    repeat = true;
    return true;
  }
  ListaContCampo labels;
  if (!settings.BuildLabels(*view.table, labels)) return true;

  const CStringW name = GetFileName(GetFile() != nullptr ? GetFile()->GetFileName() : CStringW(), true);
  const CStringW labelsText = GetResString(StringIds::kLabelsTitle);
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  ReportEtichette report(labels, settings, m_table);
  report.Build(&document, &sheet, page, Report::GetPrinterMargins(printer, settings.landscape));
  ReportEtichetteMsgs warnings(report.GetMessages(), settings.warnTextExceeds);

  Report::ReportExporterToolBox toolBox(&document, &sheet, page.width, page.height);
  toolBox.SetDocumentInfo(0, name + CStringW(u" ") + labelsText);
  toolBox.SetFileName(ExportPathOfFile(GetFile(), labelsText));
  toolBox.SetWarningObserver(&warnings);
  toolBox.Run(action, view.window, host.GetPrinter(), &repeat);
  return true;
}
