#include "report/ui/DesktopExportUi.h"

#include <optional>

#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/SystemServices.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrinter.h"
#include "report/DocumentNode.h"
#include "report/ExportFailure.h"
#include "report/IOutFilter.h"
#include "report/OutFilterThread.h"
#include "report/ReportExporterToolBox.h"
#include "report/UnattendedExportUi.h"
#include "report/PrinterFunctions.h"
#include "report/ui/Dlg_SalvaConApertura.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/TPrinterDevice.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgProgressBox.h"
#include "shell/ui/FileDialogData.h"

namespace Report {

namespace {

using LayoutResult = ReportExporterToolBox::LayoutResult;

// The print-out of the tool box's document for the printer: oriented,
// with the printer's context and the tool box's settings.
void PreparePrintOut(ReportExporterToolBox& toolBox, OWL::TPrinter& printer, OWL::TPrintDC& dc,
                     ReportPrintOut& printout) {
  TPrinterDevice device(&printer);
  SetPrinterOrientation(&device, toolBox.GetPageHeight() < toolBox.GetPageWidth());
  printout.SetPrintParams(&dc, OWL::TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
  toolBox.ApplySettings(printout);
}

}  // namespace

int DesktopExportUi::RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) {
  DlgProgressBox box(OWL::TApplication::CurrentMainWindow(), &thread, title);
  box.SetInfoText(text);
  return box.Execute();
}

bool DesktopExportUi::SaveTo(IOutFilter& filter, const SaveToRequest& request) {
  FileDialogData data(FileDialogData::kSave);
  data.SetFilter(request.filter);
  data.SetFileName(request.fileName);
  data.SetInitialDir(request.initialFolder);
  data.SetDefaultExt(request.defaultExtension);
  Dlg_SalvaConApertura dialog(OWL::TApplication::CurrentMainWindow(), &filter, data, request.display);
  return dialog.Execute() == IDOK;
}

CStringW DesktopExportUi::JobTitle(const ReportExporterToolBox& toolBox) {
  CStringW title = toolBox.GetDocumentInfo(0);
  if (title.IsEmpty() && toolBox.GetDocument() != nullptr)
    title = CStringW(toolBox.GetDocument()->GetTitle().c_str());
  return GetProductCode() + CStringW(u" - ") + title;
}

bool DesktopExportUi::Print(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                            bool withDialog, int currentPage) {
  try {
    return PrintUnguarded(toolBox, parent, printer, withDialog, currentPage);
  } catch (...) {
    // The job ends; the program and its documents go on.
    ReportExportException(nullptr, CurrentExceptionText());
    if (printer != nullptr) {
      printer->GetSetup().Copies = 1;
      printer->SetCopies(1);
    }
    return false;
  }
}

bool DesktopExportUi::Preview(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                              bool* changeParameters) {
  try {
    return PreviewUnguarded(toolBox, parent, printer, changeParameters);
  } catch (...) {
    ReportExportException(nullptr, CurrentExceptionText());
    return false;
  }
}

namespace {

constexpr unsigned kAllFiles = 3427;  // "All files (*.*)|*.*|"

// Printing and the preview need a printer object; without one the user is
// told so instead of nothing happening. (Without an installed printer the
// application's printer is a PDF file.)
bool HasUsablePrinter(OWL::TPrinter* printer) {
  if (printer != nullptr && !printer->GetDeviceName().IsEmpty()) return true;
  GetUserDialogs()->MessageBox(GetResString(StringIds::kNoPrinterInstalled), GetProgramName(),
                               MB_OK | MB_ICONINFORMATION);
  return false;
}

// Where no printer is installed the job goes to a PDF file the user names;
// false when the user cancelled.
bool AskPdfFile(const ReportExporterToolBox& toolBox, CStringW& path) {
  FileDialogQuestion question;
  question.save = true;
  question.filter = CStringW(u"PDF (*.pdf)|*.pdf|") + GetResString(kAllFiles);
  question.defaultExtension = CStringW(u"pdf");
  question.fileName =
      toolBox.GetFileName().IsEmpty() ? CStringW(u"print.pdf") : toolBox.GetFileName() + CStringW(u".pdf");
  question.initialFolder = GetFileDirectory(question.fileName);
  if (!GetUserDialogs()->FileDialog(question) || question.fileName.IsEmpty()) return false;
  path = question.fileName;
  return true;
}

// The output file of one job: set for the job, the printer's own again
// afterwards.
class JobOutputFile {
 public:
  JobOutputFile(OWL::TPrinter& printer, const CStringW& path)
      : m_printer(printer), m_previous(printer.GetOutputFile()) {
    m_printer.SetOutputFile(path);
  }
  ~JobOutputFile() { m_printer.SetOutputFile(m_previous); }
  JobOutputFile(const JobOutputFile&) = delete;
  JobOutputFile& operator=(const JobOutputFile&) = delete;

 private:
  OWL::TPrinter& m_printer;
  CStringW m_previous;
};

}  // namespace

bool DesktopExportUi::PrintUnguarded(ReportExporterToolBox& toolBox, OWL::TWindow* parent,
                                     OWL::TPrinter* printer, bool withDialog, int currentPage) {
  if (!HasUsablePrinter(printer)) return false;
  OWL::TPrintDialogData& data = printer->GetSetup();
  const int copies = toolBox.GetCopies();
  if (copies >= 1) printer->SetCopies(copies);
  if (withDialog) {
    data.Flags &= ~(PD_PRINTSETUP | PD_PAGENUMS);
    data.Flags |= PD_COLLATE | PD_NOSELECTION;
    data.MinPage = 1;
    data.MaxPage = 0x7FFFFFFF;
    data.FromPage = currentPage != -1 ? currentPage : 0;
    data.ToPage = currentPage != -1 ? currentPage : 0;
    if (!printer->ExecPrintDialog(parent)) {
      printer->SetCopies(1);
      return false;
    }
  }
  // No printer installed and no file chosen yet: the PDF file is asked for
  // now; Cancel prints nothing, as the print dialog's Cancel does.
  std::optional<JobOutputFile> pdfFile;
  if (printer->NeedsOutputFile()) {
    CStringW path;
    if (!AskPdfFile(toolBox, path)) {
      printer->SetCopies(1);
      return false;
    }
    pdfFile.emplace(*printer, path);
  }

  // The job is the PDF the report's own layout and PDF writer make, the
  // same pages as the PDF export: it replaces the output file, or goes to
  // the printer's queue as it is.
  bool result = false;
  {
    TPrinterDevice device(printer);
    SetPrinterOrientation(&device, toolBox.GetPageHeight() < toolBox.GetPageWidth());
    std::unique_ptr<IOutFilter> filter = toolBox.CreateOutFilter(ReportExporterToolBox::FilterPdf);
    toolBox.ApplySettings(*filter);
    if (withDialog && (data.Flags & PD_PAGENUMS)) {
      // The dialog counts pages from the start of an already set range.
      const int first = toolBox.GetPageRangeFirst() != -1 ? toolBox.GetPageRangeFirst() : 1;
      filter->SetPageRange(data.FromPage + first - 1, data.ToPage + first - 1);
    }
    bool exported = false;
    switch (toolBox.RunLayout(*filter, toolBox.GetStyleSheet(), &exported)) {
      case LayoutResult::Cancelled:
      case LayoutResult::Refused:
      case LayoutResult::Failed: result = false; break;
      case LayoutResult::Done:
        if (!exported) {
          ReportExporterToolBox::ReportExportError(*filter);
          break;
        }
        data.Flags |= PD_COLLATE;
        result = printer->PrintDocument(JobTitle(toolBox), [&filter](const std::string& spool) {
          return filter->SaveToFile(CStringW::FromStdUtf8(spool));
        });
        if (!result && filter->HasError()) ReportExporterToolBox::ReportExportError(*filter);
        break;
    }
  }
  data.Copies = 1;
  printer->SetCopies(1);
  return result;
}

bool DesktopExportUi::PreviewUnguarded(ReportExporterToolBox& toolBox, OWL::TWindow* /*parent*/,
                                       OWL::TPrinter* printer, bool* changeParameters) {
  if (!HasUsablePrinter(printer)) return false;
  if (changeParameters) *changeParameters = false;
  OWL::TPrintDC dc(*printer);
  ReportPrintOut printout(CStringW(), toolBox.GetPageWidth(), toolBox.GetPageHeight());
  PreparePrintOut(toolBox, *printer, dc, printout);
  switch (toolBox.RunLayout(printout, toolBox.GetStyleSheet())) {
    case LayoutResult::Cancelled: return true;
    case LayoutResult::Refused:
    case LayoutResult::Failed: return false;
    case LayoutResult::Done: break;
  }
  printout.SetPrintParams(nullptr, OWL::TSize());
  // Setup is offered only to a producer that can take new parameters.
  const int answer =
      RunPrintPreview(printer, &printout, toolBox.GetDocumentInfo(0), changeParameters != nullptr, &toolBox);
  if (answer == 2 && changeParameters) *changeParameters = true;
  return true;
}

}  // namespace Report
