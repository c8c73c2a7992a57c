#pragma once
// The progress window of a print job (template 4088 "Printing"): the page
// being printed (104), the job's title (101) and the printer's device and
// port (102). Cancel (2) hands the job's context to the printer's user abort,
// which ends the job before its next page, and greys itself; the window has
// no close box, so only Cancel stops the job.

#include "platform/owl/TDialog.h"

namespace OWL {
class TDC;
}

class TFormattedStatic;
class TNumericStatic;

class TPrinterAbortDlgN : public OWL::TDialog {
 public:
  static constexpr unsigned kTemplate = 4088;
  static constexpr unsigned kPage = 104;
  static constexpr unsigned kToPage = 105;
  static constexpr unsigned kTitle = 101;
  static constexpr unsigned kDevice = 102;

  // The context is the job's (null when the print-out has none).
  TPrinterAbortDlgN(OWL::TWindow* parent, unsigned resourceId, const CStringW& title, const CStringW& device,
                    const CStringW& port, OWL::TDC* printDC);

  bool IsCancelled() const { return m_cancelled; }

 protected:
  void SetupWindow() override;
  void CmCancel() override;
  // The close box is not offered; a close request does nothing.
  void EvClose() override {}

 private:
  OWL::TDC* m_printDC;
  bool m_cancelled = false;
};
