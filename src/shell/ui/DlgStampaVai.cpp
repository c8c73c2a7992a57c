/*
 * Gathers the choices for a print run: pages, copies, zoom, numbering and black and white.
 * SetupWindow fills controls from the fields, and ReadControls takes the values back on OK and
 * Preview, replacing unusable numbers. The two setup commands leave the box open.
 */
#include "shell/ui/DlgStampaVai.h"

#include <algorithm>

#include "document/PageSetupForm.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

namespace {

int NumberOf(const OWL::TWindow* dialog, unsigned id) { return GetDlgItemString(dialog, id, 0).ToInt(); }

CStringW TextOf(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

}  // namespace

DlgStampaVai::DlgStampaVai(OWL::TWindow* parent, IPageSetupOwner* pageSetup)
    : QulDialogWindow(parent, kTemplate), allBlackWhite(GetProgramSettings()->PrintAllBW), m_pageSetup(pageSetup) {
  m_helpTopic = kHelpTopic;
  for (unsigned id : {kFromEdit, kToEdit, kZoomEdit, kCopiesEdit, kFirstNumberEdit}) new TLEdit(this, id);
}

void DlgStampaVai::SetupWindow() {
  // The from, to and copies edits are not filled here; ReadControls turns a 0 read from them into
  // 1, kLastPage and 1.
  QulDialogWindow::SetupWindow();
  CheckItem(kSelectedRowsBox, selectedRowsOnly);
  CheckItem(kAllBlackWhiteBox, allBlackWhite);
  SetDlgItemString(this, kFirstNumberEdit, TextOf(firstPageNumber));
  // The sign of zoom carries the shrink choice: -80 shows as 80 with the box ticked, and
  // ReadControls passes both parts to ZoomFromText.
  CheckItem(kShrinkBox, zoom < 0);
  SetDlgItemString(this, kZoomEdit, TextOf(zoom < 0 ? -zoom : zoom));
  ShowPrinter();
}

void DlgStampaVai::ShowPrinter() {
  const CStringW description = GetPrinterDescription();
  SetDlgItemString(this, kPrinterText, description.HasText() ? description : CStringW(u" "));
}

void DlgStampaVai::ReadControls() {
  selectedRowsOnly = IsItemChecked(kSelectedRowsBox);
  allBlackWhite = IsItemChecked(kAllBlackWhiteBox);
  // Zero and negative numbers become 1, so -3 starts at page 1.
  fromPage = std::max(NumberOf(this, kFromEdit), 1);
  toPage = NumberOf(this, kToEdit);
  if (toPage == 0) toPage = kLastPage;
  firstPageNumber = std::max(NumberOf(this, kFirstNumberEdit), 1);
  copies = std::max(NumberOf(this, kCopiesEdit), 1);
  zoom = ZoomFromText(GetDlgItemString(this, kZoomEdit, 0), IsItemChecked(kShrinkBox));
}

void DlgStampaVai::CmOk() {
  ReadControls();
  // The constructor reads this setting, so the choice carries over to the next box; Cancel does
  // not come through here.
  GetProgramSettings()->PrintAllBW = allBlackWhite;
  EndDialog(IDOK);
}

void DlgStampaVai::CmPreview() {
  // Set before CmOk ends the box: Preview closes with IDOK too, and only this field tells the two
  // apart.
  previewChosen = true;
  CmOk();
}

void DlgStampaVai::CmPageSetup() {
  // Without an owner the button does nothing.
  if (m_pageSetup != nullptr) m_pageSetup->EditPageSetup(this);
}

void DlgStampaVai::CmPrinterSetup() {
  RunAppPrinterSetup(this);
  // The setup may have changed the printer, so its description is fetched again.
  ShowPrinter();
}

bool DlgStampaVai::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kPreviewButton, &DlgStampaVai::CmPreview),
      OWL::CommandEntry(kPageSetupButton, &DlgStampaVai::CmPageSetup),
      OWL::CommandEntry(kPrinterSetupButton, &DlgStampaVai::CmPrinterSetup),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
