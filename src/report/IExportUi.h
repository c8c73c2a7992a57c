#pragma once
// The user-interface side of the report outputs that the tool box cannot do
// alone: the modal progress box that waits for the export thread, the "Save
// to" dialog, printing and the print preview.
//
// The engine calls GetExportUi(); the user interface installs its
// implementation at start-up (SetExportUi). Without one, UnattendedExportUi
// answers as a run without a window must (see there).

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

namespace OWL {
class TPrinter;
class TWindow;
}  // namespace OWL

namespace Report {

class IOutFilter;
class OutFilterThread;
class ReportExporterToolBox;

// What the "Save to" dialog starts with.
struct SaveToRequest {
  CStringW fileName;          // the proposed path, with extension
  CStringW filter;            // "PDF (*.pdf)|*.pdf|All files (*.*)|*.*|"
  CStringW defaultExtension;  // "pdf"
  CStringW initialFolder;     // the proposed path's folder
  bool display = false;       // "Display file immediately" ticked
};

class IExportUi {
 public:
  // The result of a progress box whose thread has finished.
  static constexpr int kFinished = 1;

  virtual ~IExportUi() = default;
  // Shows the modal progress box (title, text) for the thread, starts the
  // thread and shows its progress; answers kFinished once the thread has
  // finished. Any other answer means the user cancelled: the box has
  // terminated the thread, which may still be returning from its layout.
  virtual int RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) = 0;
  // The "Save to" dialog: lets the user confirm or change the path, writes
  // the filter's result there (WriteToStream), reports its own failures and
  // opens the file when "Display file immediately" is ticked. True when the
  // file was written.
  virtual bool SaveTo(IOutFilter& filter, const SaveToRequest& request) = 0;
  // Printing and the print preview of the tool box's document (the tool box
  // has checked that there is a printer). Print answers true only when the
  // job went out (printed, or written to the printer's PDF file): a
  // cancelled or failed job answers false, and nothing acts "after
  // printing" on it.
  virtual bool Print(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                     bool withDialog, int currentPage) = 0;
  virtual bool Preview(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
                       bool* changeParameters) = 0;
};

// The installed implementation; never null (the unattended one by default).
IExportUi* GetExportUi();
// Installs an implementation (not owned); null restores the unattended one.
// Answers the one installed before (null for the default).
IExportUi* SetExportUi(IExportUi* ui);

}  // namespace Report

// The unattended export when no user interface is installed.
template <>
Report::IExportUi& DefaultInstalled<Report::IExportUi>();
