#include "importexport/ui/ImportExportUi.h"

#include "document/ExportFormat.h"
#include "importexport/ui/ExportOptionPages.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

ExportOptionsSheet& Sheet() {
  static ExportOptionsSheet sheet;
  return sheet;
}

}  // namespace

void AddExportOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request, ConvertTo_Parametri& working) {
  QulCartella* file = request.file;
  switch (request.format) {
    case ExportFormat::kXml:
      new DlgConvertToXml_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
    case ExportFormat::kExcel:
      new DlgConvertToExcel_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
    case ExportFormat::kHtml:
      new DlgConvertToHtml_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      new DlgConvertToHtml_Options(&sheet, &working, file);
      break;
    case ExportFormat::kPdf:
      if (request.wholeFile) {
        new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      } else {
        new DlgConvertToPdf_Base(&sheet, &working, file, PdfPageSizes());
      }
      break;
    default:
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
  }
}

bool ExportOptionsSheet::HasOwnerWindow() { return GetDataWindows()->GetActiveDataWindow() != nullptr; }

bool ExportOptionsSheet::Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) {
  OWL::TWindow* owner = GetDataWindows()->GetActiveDataWindow();
  if (owner == nullptr) return false;
  TLPropertySheet sheet(owner, request.title, static_cast<unsigned>(working.lastPage < 0 ? 0 : working.lastPage));
  AddExportOptionPages(sheet, request, working);
  if (sheet.GetPageCount() == 0) return true;  // nothing to ask
  if (sheet.Execute() != IDOK) return false;
  working.lastPage = sheet.GetClosingPageIndex() < 0 ? 0 : sheet.GetClosingPageIndex();
  return true;
}

void InstallImportExportUi() { Installed<IExportOptionsSheet>::Install(&Sheet()); }

void UninstallImportExportUi() {
  if (Installed<IExportOptionsSheet>::GetInstalled() == &Sheet()) Installed<IExportOptionsSheet>::Install(nullptr);
}
