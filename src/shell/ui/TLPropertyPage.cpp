/*
 * Supplies the default behaviour of a property page and its link to the sheet. The constructor
 * enters the page in the sheet's list and the destructor takes it out again, unless the sheet went
 * first and cleared m_sheet. Apply, CanClose and SaveData form one chain, so a page that overrides
 * SaveData alone already takes part in the sheet's OK. Enter, Escape and help requests arrive as
 * commands and are passed to the sheet or to Help.
 */
#include "shell/ui/TLPropertyPage.h"

#include "platform/owl/TModuleResources.h"
#include "shell/CommandIds.h"
#include "shell/LangMgr.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/QulDialogWindow.h"
#include "shell/ui/TLPropertySheet.h"

// A page has no window parent until its sheet first shows it (the sheet
// makes a page's window only then); the sheet keeps it meanwhile.
TLPropertyPage::TLPropertyPage(TLPropertySheet* sheet, unsigned resourceId, const CStringW& title,
                               const void* module)
    : TDialog(nullptr, resourceId, module != nullptr ? module : GetLangMgr()->GetCurrentModule()),
      m_title(title),
      m_sheet(sheet) {
  // An empty title leaves the window text alone, so the template's caption can stand.
  if (title.HasText()) SetWindowText(title);
  // Runs while the derived page is still under construction; AddPage therefore may only store the
  // pointer and must not call the page's virtual methods.
  if (sheet != nullptr) sheet->AddPage(this);
}

TLPropertyPage::~TLPropertyPage() {
  // The sheet's destructor nulls m_sheet before any page is deleted, so a dying sheet is not
  // called back.
  if (m_sheet != nullptr) m_sheet->ForgetPage(this);
}

// Sources in order: the title given, the live window's text, the template's caption, and an empty
// string without a template. The sheet needs this for its tabs before the page has a window.
CStringW TLPropertyPage::GetTitle() const {
  if (m_title.HasText()) return m_title;
  if (IsWindow()) return GetWindowText();
  const OWL::TDialogResource* resource = GetTemplate();
  return resource != nullptr ? resource->caption : CStringW();
}

void TLPropertyPage::SetupWindow() { TDialog::SetupWindow(); }

int TLPropertyPage::SetActive() { return 0; }
bool TLPropertyPage::KillActive() { return false; }
int TLPropertyPage::Apply() { return CanClose() ? kApplyAccepted : kApplyRefused; }
void TLPropertyPage::Reset() {}
void TLPropertyPage::Help() { ShowHelp(); }
int TLPropertyPage::WizBack() { return 0; }
int TLPropertyPage::WizNext() { return 0; }
bool TLPropertyPage::WizFinish() { return true; }
bool TLPropertyPage::QueryCancel() { return true; }

bool TLPropertyPage::SaveData() { return true; }
void TLPropertyPage::LoadData() {}
void TLPropertyPage::OnHelp() { ShowHelp(); }
void TLPropertyPage::ShowHelp() {}

CStringW TLPropertyPage::GetFullTitle(int maxLength) const {
  // The window parent is null until the sheet first shows the page, so the title stands alone
  // until then.
  const TLPropertySheet* sheet = GetParentO() != nullptr ? GetSheet() : nullptr;
  const CStringW sheetText = sheet != nullptr ? sheet->GetWindowText() : CStringW();
  CStringW text = sheetText.HasText() ? sheetText + CStringW(u" - ") + GetTitle() : GetTitle();
  // With the sheet "Options" and the page "Fonts" the text is "Options - Fonts"; a maximum of 10
  // leaves "Options - ".
  if (maxLength > 0 && text.GetLength() > static_cast<uint32_t>(maxLength)) text.Truncate(static_cast<uint32_t>(maxLength));
  return text;
}

bool TLPropertyPage::CanClose() { return SaveData(); }

int TLPropertyPage::MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned style) {
  return AppMessageBox(this, text, caption, style);
}

void TLPropertyPage::MarkSheetPagesNotLoaded(bool value) {
  if (TLPropertySheet* sheet = GetSheet()) sheet->MarkPagesNotLoaded(value);
}

void TLPropertyPage::StoreSheetPageIndex() {
  if (TLPropertySheet* sheet = GetSheet()) sheet->StoreClosingPageIndex();
}

// Enter and Escape in a page close the sheet, not the page.
void TLPropertyPage::CmForwardOk() {
  if (TLPropertySheet* sheet = GetSheet()) sheet->EvCommand(IDOK, nullptr, 0);
}

void TLPropertyPage::CmForwardCancel() {
  if (TLPropertySheet* sheet = GetSheet()) sheet->EvCommand(IDCANCEL, nullptr, 0);
}

void TLPropertyPage::CmHelpRequest() { Help(); }

bool TLPropertyPage::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(IDOK, &TLPropertyPage::CmForwardOk),
      OWL::CommandEntry(IDCANCEL, &TLPropertyPage::CmForwardCancel),
      OWL::CommandEntry(CommandIds::kContextHelp, &TLPropertyPage::CmHelpRequest),
  };
  // The page's own entries come first, so IDOK and IDCANCEL do not reach TDialog's handling.
  return SearchTable(table, info) || TDialog::Find(info);
}
