#pragma once
// The page "Margins" of the enhanced statements' option sheets: the four
// page margins and the header and footer distances, shown in centimetres
// with two decimals ("1.50 cm") and stored in whole millimetres, and whether
// the page shrinks to the printer's printable area. It edits the owner's
// MarginiStampa.
//
// A typed margin is read as centimetres: "." and "," both stand for the
// decimal point, other characters are ignored, a text without digits is 0;
// the part below a millimetre is dropped.
//
// Errors: a negative margin keeps the page in front with a message box
// naming the text. Threads: the user-interface thread.

#include "shell/ui/TLPropertyPage.h"

class MarginiStampa;

class Dlg_ReportMargini : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 9012;
  static constexpr unsigned kTop = 20;
  static constexpr unsigned kLeft = 21;
  static constexpr unsigned kRight = 23;
  static constexpr unsigned kBottom = 24;
  static constexpr unsigned kHeader = 25;
  static constexpr unsigned kFooter = 26;
  static constexpr unsigned kMinSectionSpace = 27;
  static constexpr unsigned kShrink = 28;
  static constexpr int kHelpTopic = 2282;

  // An empty title takes the template's caption.
  Dlg_ReportMargini(TLPropertySheet* sheet, MarginiStampa* margins, const CStringW& title = CStringW());

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

 protected:
  void SetupWindow() override;

 private:
  MarginiStampa* m_margins;
};
