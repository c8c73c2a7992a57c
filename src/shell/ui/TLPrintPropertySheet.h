#pragma once
// The option sheet of a report or print: the OK button reads "Previe&w" and
// split button 200 "P&rint" offers the printer and the exports; the sheet
// ends with the action code the report exporter takes over:
// 1 print to the current printer, 2 print with the print dialog, 3 PDF,
// 4 Excel, 5 HTML, 6 clipboard, 7 preview (OK).
//
// Drop-down entries: 401 "Print To <printer>", 402 "Print To ...", a
// separator, 404 PDF, 406 HTML, 405 Excel, 407 clipboard. Command 403 opens
// the printer set-up (only while the application object exists and a data
// window is active), beeps and keeps the sheet open.
//
// Errors: none of its own. Threads: the user-interface thread.

#include "shell/ui/TLPropertySheet.h"

class TLPrintPropertySheet : public TLPropertySheet {
 public:
  enum Action { kPrint = 1, kPrintDialog = 2, kPdf = 3, kExcel = 4, kHtml = 5, kClipboard = 6, kPreview = 7 };
  enum Command {
    kCmPrint = 401,
    kCmPrintDialog = 402,
    kCmPrinterSetup = 403,
    kCmPdf = 404,
    kCmExcel = 405,
    kCmHtml = 406,
    kCmClipboard = 407
  };

  TLPrintPropertySheet(OWL::TWindow* parent, const CStringW& title, unsigned startPage = 0, bool isWizard = false,
                       uint32_t headerFlags = 0, const void* module = nullptr);

  // The action chosen; 0 before the sheet closed with one.
  int GetAction() const { return m_action; }

  // The action code of a drop-down command; 0 for another command.
  static int ActionOfCommand(unsigned command);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void BuildPrintMenu();
  void CmPrintCommand(unsigned id);

  int m_action = 0;
};
