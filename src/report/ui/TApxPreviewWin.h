#pragma once
// The print preview: shows a laid-out report page by page in place of the
// main window, lets the user move between pages, zoom, print, export the
// report (PDF, HTML, Excel, clipboard) and go back to the report's options.
//
// RunPrintPreview makes the window with the main window's place, shows it,
// hides the main window and waits in a local event loop until Close, Setup or
// the close box ends the preview; then the main window takes the preview's
// place and shows again. It answers 2 when the user pressed Setup, else 0.
// Without a main window the preview is a top-level window of its own.
//
// The window: a tool bar (first, previous, next, last page; "Page n"; zoom in
// and out; Export and Print split buttons; Setup; Close), and below it a
// scrolling client whose page container holds the page, fitted to the
// container's height or width with a margin of 15 pixels. Zoom (1, 2 or 4)
// makes the container that many times the client's size. Keys: accelerator
// table 3029.
//
// The pages are drawn by the print-out on the page window's context through
// its screen device (TdcDevice), at the page window's scale.
//
// Errors: nothing fails; without an exporter the Export button is absent and
// printing does nothing.

#include <memory>

#include "platform/owl/TFrameWindow.h"

namespace OWL {
class TPrinter;
}

namespace Report {
class ReportExporterToolBox;
class ReportPrintOut;
}  // namespace Report

class TApxPreviewWin : public OWL::TFrameWindow {
 public:
  // Controls and resources (the commands are in shell/CommandIds.h).
  static constexpr unsigned kPageGadget = 3024;
  static constexpr unsigned kAccelerators = 3029;
  // Page-fit modes.
  static constexpr int kFitNone = 0;
  static constexpr int kFitHeight = 1;
  static constexpr int kFitWidth = 2;
  static constexpr int kMargin = 15;

  // Neither printer nor print-out is owned; both outlive the window.
  TApxPreviewWin(OWL::TWindow* parent, OWL::TPrinter* printer, Report::ReportPrintOut* printout,
                 const CStringW& title);
  ~TApxPreviewWin() override;

  // Before Create.
  void SetSetupAllowed(bool allowed) { m_setupAllowed = allowed; }
  void SetExporter(Report::ReportExporterToolBox* exporter) { m_exporter = exporter; }

  // 0, or 2 after Setup.
  int GetResult() const { return m_result; }
  int GetCurrentPage() const { return m_currentPage; }
  int GetZoom() const;
  int GetPageFitMode() const { return m_fitMode; }
  // Whether Close, Setup or the close box ended the preview.
  bool IsEnded() const { return m_ended; }

  // --- What the tool bar shows (tests) ---
  bool HasTool(unsigned id) const;
  bool IsToolEnabled(unsigned id) const;
  // Shown on the bar, within the window.
  bool IsToolShown(unsigned id) const;
  CStringW GetToolText(unsigned id) const;
  CStringW GetPageText() const;
  // The text of an item of the Export or Print button's menu.
  CStringW GetMenuItemText(unsigned buttonId, int index) const;
  // The laid-out report the window shows.
  Report::ReportPrintOut* GetPrintOut() const { return m_printout; }
  // The page window's place in the container, and the container's size.
  OWL::TRect GetPageRect() const;
  OWL::TSize GetContainerSize() const;
  // The window that draws the page.
  OWL::TWindow* GetPageWindow() const;

  // Asks the enabling rules again and applies them to the tool bar.
  void UpdateTools();
  // Ends the preview with the result (the local loop of RunPrintPreview returns).
  void EndPreview(int result);
  // Waits in a local event loop until the preview ends.
  void RunLoop();
  // Fits the page into the container (on every size change).
  void FitPage();

  // The page rectangle fitted into a container of that size for a page of
  // that size; false (nothing to change) when either has no room.
  static bool ComputePageFit(int containerWidth, int containerHeight, float pageWidth, float pageHeight,
                             OWL::TRect& page, int& mode);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void EvClose() override;

 private:
  class Private;
  friend class Private;

  void CmFirstPage();
  void CmPreviousPage();
  void CmNextPage();
  void CmLastPage();
  void CmZoomIn();
  void CmZoomOut();
  void CmClose() { EndPreview(0); }
  void CmSetup() { EndPreview(2); }
  void CmExportPdf();
  void CmExportHtml();
  void CmExportExcel();
  void CmCopyToClipboard();
  void CmPrintNow();
  void CmPrintWithDialog();
  void CmNothing() {}
  void CeAtStart(OWL::TCommandEnabler& enabler);
  void CeAtEnd(OWL::TCommandEnabler& enabler);
  void CeZoomIn(OWL::TCommandEnabler& enabler);
  void CeZoomOut(OWL::TCommandEnabler& enabler);
  bool HasNextPage() const;
  void SetPage(int page);
  static const OWL::TResponseTable& Responses();

  OWL::TPrinter* m_printer;
  Report::ReportPrintOut* m_printout;
  CStringW m_title;
  bool m_setupAllowed = false;
  Report::ReportExporterToolBox* m_exporter = nullptr;
  int m_currentPage = 1;
  int m_result = 0;
  int m_fitMode = kFitNone;
  bool m_ended = false;
  std::unique_ptr<Private> d;
};

// Shows the preview (see above); 2 when the user asked to change the
// report's parameters, else 0.
int RunPrintPreview(OWL::TPrinter* printer, Report::ReportPrintOut* printout, const CStringW& title,
                    bool setupAllowed, Report::ReportExporterToolBox* exporter);
