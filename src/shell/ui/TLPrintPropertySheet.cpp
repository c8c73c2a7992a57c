/*
 * Turns the buttons of a property sheet into one action code for its caller. Set-up hands the
 * button texts and the drop-down menu to the base sheet, which places and shows them. OK and the
 * drop-down commands then record m_action and go through the base's PerformOk, so the pages can
 * still refuse and keep the sheet open.
 */
#include "shell/ui/TLPrintPropertySheet.h"

#include "document/QulAction.h"
#include "shell/AppGlobals.h"
#include "foundation/SystemServices.h"
#include "platform/owl/MenuText.h"
#include "platform/owl/TMenu.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/TSplitButton.h"
#include "shell/StringIds.h"

namespace {


// "Print To <printer>"; with no printer set up the plain "Print" instead of
// "Print To " with an empty name.
CStringW PrintToText(const CStringW& device) {
  if (device.IsEmpty()) return GetResString(StringIds::kPrint);
  CStringW text = GetResString(StringIds::kPrintTo);
  // The printer's name as it stands: an "&" in it is no mnemonic.
  text.ReplaceAll(CStringW(u"@1"), OWL::MenuPlainText(device));
  return text;
}

// Stays empty without an application object, which makes PrintToText fall back to the plain
// "Print".
CStringW AppPrinterDeviceName() {
  CStringW device;
  CStringW port;
  if (IAppObject* app = GetAppObject()) app->GetPrinterNames(device, port);
  return device;
}

}  // namespace

TLPrintPropertySheet::TLPrintPropertySheet(OWL::TWindow* parent, const CStringW& title, unsigned startPage,
                                           bool isWizard, uint32_t headerFlags, const void* module)
    : TLPropertySheet(parent, title, startPage, isWizard, headerFlags, module) {}

// The codes do not follow the command numbers: 404 gives 3, but 402 gives 2. The printer set-up
// (403) has no code and gives 0, so CmPrintCommand must deal with it before asking here.
int TLPrintPropertySheet::ActionOfCommand(unsigned command) {
  switch (command) {
    case kCmPrint: return kPrint;
    case kCmPrintDialog: return kPrintDialog;
    case kCmPdf: return kPdf;
    case kCmExcel: return kExcel;
    case kCmHtml: return kHtml;
    case kCmClipboard: return kClipboard;
    default: return 0;
  }
}

void TLPrintPropertySheet::SetupWindow() {
  // Texts and menu come before the base's set-up, which reads them once to label OK and to place
  // split button 200; with an empty split text it would hide the button.
  SetOkText(GetResString(StringIds::kPreview));
  SetSplitButtonText(kSplitButton1, GetResString(StringIds::kPrint));
  BuildPrintMenu();
  TLPropertySheet::SetupWindow();
}

void TLPrintPropertySheet::BuildPrintMenu() {
  // Entries left from an earlier build go first, each time the one at position 0, so that building
  // again gives no duplicates.
  TSplitButton* button = GetSplitButton(kSplitButton1);
  while (button->HasMenu()) button->DeleteMenuItem(0, MF_BYPOSITION);
  button->AppendMenuItem(MF_STRING, kCmPrint, PrintToText(AppPrinterDeviceName()));
  // The dots take the place of the printer's name in the same text.
  button->AppendMenuItem(MF_STRING, kCmPrintDialog, PrintToText(CStringW(u"...")));
  button->AppendMenuItem(MF_SEPARATOR, 0, CStringW());
  button->AppendMenuItem(MF_STRING, kCmPdf, GetResString(StringIds::kExportToPdf));
  button->AppendMenuItem(MF_STRING, kCmHtml, GetResString(StringIds::kExportToHtml));
  button->AppendMenuItem(MF_STRING, kCmExcel, GetResString(StringIds::kExportToExcel));
  button->AppendMenuItem(MF_STRING, kCmClipboard, GetResString(StringIds::kCopyToClipboard));
}

void TLPrintPropertySheet::CmOk() {
  StoreClosingPageIndex();
  // Set before PerformOk, which may end the dialog. If a page refuses, the value stays until the
  // next choice overwrites it.
  m_action = kPreview;
  PerformOk();
}

void TLPrintPropertySheet::CmPrintCommand(unsigned id) {
  if (id == kCmPrinterSetup) {
    // Only while the application runs and a data window is active: the
    // printer set-up belongs to the application's printer of that window.
    if (GetAppObject() != nullptr && GetQulActionHost()->HasActiveDataWindow()) RunAppPrinterSetup(this);
    SystemBeep(0);
    return;
  }
  StoreClosingPageIndex();
  m_action = ActionOfCommand(id);
  PerformOk();
}

// This table is searched first, so commands 401 to 407 end in CmPrintCommand and not in the base's
// own drop-down range.
bool TLPrintPropertySheet::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandRangeEntry(kCmPrint, kCmClipboard, &TLPrintPropertySheet::CmPrintCommand),
  };
  return SearchTable(table, info) || TLPropertySheet::Find(info);
}
