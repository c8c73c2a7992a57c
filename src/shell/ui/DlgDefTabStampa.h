#pragma once
// The page setup of a table view (template 4046 "Page Setup", help topic
// 2235): the header texts, the margins in centimetres, the zoom with "Shrink
// to page &width" for its sign, and the print flags. The caption gets the
// view's name: "Page Setup [Base]".
//
// The dialog edits its own copy of the page setup; the caller takes it with
// GetPageSetup after OK. Cancel leaves the copy as it was given.
//
// Errors: OK with a negative margin shows "New value non valid for this
// field" under the caption "Error", puts the focus on that margin and keeps
// the dialog open (see document/PageSetupForm.h for the reading rules).
// Threads: the user-interface thread.

#include "document/DefTabStampa.h"
#include "shell/ui/QulDialogWindow.h"

class DlgDefTabStampa : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4046;
  static constexpr int kHelpTopic = 2235;
  static constexpr unsigned kHeaderLeft = 11;
  static constexpr unsigned kHeaderRight = 13;
  static constexpr unsigned kMarginLeft = 16;
  static constexpr unsigned kMarginRight = 18;
  static constexpr unsigned kMarginTop = 20;
  static constexpr unsigned kMarginBottom = 30;
  static constexpr unsigned kShrinkToPrintable = 60;
  static constexpr unsigned kFileHeader = 32;
  static constexpr unsigned kTableHeader = 34;
  static constexpr unsigned kAutotext = 35;
  static constexpr unsigned kColumnHeaders = 36;
  static constexpr unsigned kLargeFont = 47;
  static constexpr unsigned kPageBreak = 48;
  static constexpr unsigned kPageNumbers = 38;
  static constexpr unsigned kPrintTime = 39;
  static constexpr unsigned kPrintDate = 40;
  static constexpr unsigned kRowNumbers = 41;
  static constexpr unsigned kGrid = 42;
  static constexpr unsigned kZoom = 45;
  static constexpr unsigned kShrinkToWidth = 46;
  static constexpr unsigned kAsOnScreen = 49;
  static constexpr unsigned kLandscape = 43;
  static constexpr unsigned kStandardValues = 44;  // hidden, no action

  DlgDefTabStampa(OWL::TWindow* parent, const DefTabStampa& settings, const CStringW& viewName);

  const DefTabStampa& GetPageSetup() const { return m_setup; }

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  DefTabStampa m_setup;
  CStringW m_viewName;
};
