#pragma once
// The report outputs' user interface with windows: the modal progress box
// (DlgProgressBox) while the export thread lays the document out, the "Save
// to" dialog (Dlg_SalvaConApertura: the file is written as the unattended run
// writes it, and opened only when "Display file immediately" is ticked), printing through the printer's print loop with
// the optional print dialog, and the print preview.
//
// Without an installed printer the printer is a PDF file: the preview works
// as with a printer, and printing asks for the PDF file's name first (the
// user dialogs' save question; Cancel prints nothing).
//
// Print answers whether the job went out (printed, or written to the PDF
// file): a Cancel anywhere (print dialog, PDF file question, layout progress
// box, the job's progress window) answers false, as a failure does, since
// callers act "after printing" on that answer (the payment reminders book
// their transactions). Copies go to the printer for this job only (1 again
// afterwards); with the dialog a current page presets From and To, and a
// page range chosen there counts from the start of the tool box's own range.
// The page size orients the printer (landscape when wider than high).
// Preview: the layout for the printer, then RunPrintPreview; its Setup is
// offered only when the caller can take new parameters (changeParameters
// given) and sets *changeParameters.
// A cancelled layout ends the preview with true and nothing shown;
// warnings the tool box's observer refuses end it with false, and so does
// an exception out of the layout (reported to the user).

#include "report/IExportUi.h"

namespace Report {

class ReportPrintOut;

class DesktopExportUi : public IExportUi {
 public:
  int RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) override;
  bool SaveTo(IOutFilter& filter, const SaveToRequest& request) override;
  bool Print(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer, bool withDialog,
             int currentPage) override;
  bool Preview(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
               bool* changeParameters) override;

  // The print job's title: product code + " - " + the title (document
  // information 0, else the document's own title).
  static CStringW JobTitle(const ReportExporterToolBox& toolBox);

 private:
  // Print and Preview catch what these throw: the job ends with a message.
  bool PrintUnguarded(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                      bool withDialog, int currentPage);
  bool PreviewUnguarded(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                        bool* changeParameters);
};

}  // namespace Report
