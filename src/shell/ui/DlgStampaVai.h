#pragma once
// Printing a table (template 4076 "Print", help topic 2214): pages from and
// to, the number of the first page, copies, zoom with "Shrink to pag&e
// width", selected rows only and all black and white. "P&rint" (1) and
// "Pre&view" (19) read the controls and close with 1 (preview marks the
// preview flag); "&Page setup..." (20) runs the page-setup owner's dialog and
// "Printer set&up..." (16) the application's printer set-up.
//
// Reading: from page at least 1; to page 30000 when 0; first page number and
// copies at least 1; zoom limited to 30 to 300 and negative for "shrink to
// page width". The all-black-and-white flag is stored in the program setting
// "PrintAllBW".
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

// What opens the page setup of the printed view.
class IPageSetupOwner {
 public:
  virtual ~IPageSetupOwner() = default;
  virtual void EditPageSetup(OWL::TWindow* parent) = 0;
};

class DlgStampaVai : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4076;
  static constexpr int kHelpTopic = 2214;
  static constexpr unsigned kFromEdit = 11;
  static constexpr unsigned kToEdit = 13;
  static constexpr unsigned kSelectedRowsBox = 14;
  static constexpr unsigned kPrinterSetupButton = 16;
  static constexpr unsigned kZoomEdit = 18;
  static constexpr unsigned kPreviewButton = 19;
  static constexpr unsigned kPageSetupButton = 20;
  static constexpr unsigned kAllBlackWhiteBox = 21;
  static constexpr unsigned kPrinterText = 22;
  static constexpr unsigned kShrinkBox = 23;
  static constexpr unsigned kCopiesEdit = 24;
  static constexpr unsigned kFirstNumberEdit = 25;
  static constexpr int kLastPage = 30000;

  // The page-setup owner is not owned and may be null.
  DlgStampaVai(OWL::TWindow* parent, IPageSetupOwner* pageSetup);

  int fromPage = 0;
  int toPage = 0;
  int copies = 1;
  int firstPageNumber = 1;
  bool selectedRowsOnly = false;
  int zoom = 100;  // percent; negative: shrink to page width
  bool previewChosen = false;
  bool allBlackWhite;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void ReadControls();
  void ShowPrinter();
  void CmPreview();
  void CmPageSetup();
  void CmPrinterSetup();

  IPageSetupOwner* m_pageSetup;
};
