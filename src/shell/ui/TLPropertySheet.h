#pragma once
// The program's multi-page dialog: pages (TLPropertyPage) under tabs, the
// buttons OK, Cancel and Help, and two split buttons (ids 200 and 201) that
// stand left of OK when they have a text.
//
// The sheet runs modally (Execute: 1 OK, 2 Cancel). It makes a page's window
// the first time the page is shown. Leaving a page asks its KillActive (true
// keeps it in front); OK asks the current page's KillActive and then every
// shown page's Apply, and closes with 1 when all accept, else it stays open
// on the page that refused. Cancel asks the current page's QueryCancel and
// tells every shown page Reset. Enter and Escape in a page are the sheet's
// OK and Cancel; F1 and Help show the help of the page in front.
//
// Commands: 1 (OK) clears both split choices, then OK; 200 and 201 (a split
// button clicked) open its drop-down menu when it has entries, else clear
// that button's choice and OK; 202 to 210 (a drop-down entry of button 200)
// set button 200's choice to that command, then OK. Each of them first stores
// the current page's index as the closing page index, which the owner reads
// after the run with the split choices.
//
// Pages: constructed by the owner with the sheet as their sheet; the sheet
// owns them and deletes them. Page templates must carry the "child" style.
// The sheet's frame is the template kSheetTemplate of the language module;
// its size follows the largest page.
//
// Errors: the sheet reports nothing; refusals are the pages' own.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/owl/TDialog.h"

class TLPropertyPage;
class TSplitButton;

class TLPropertySheet : public OWL::TDialog {
 public:
  static constexpr unsigned kSheetTemplate = 4999;
  static constexpr unsigned kSplitButton1 = 200;
  static constexpr unsigned kSplitButton2 = 201;
  static constexpr unsigned kFirstDropDownCommand = 202;
  static constexpr unsigned kLastDropDownCommand = 210;
  static constexpr unsigned kHelpButton = 9;

  TLPropertySheet(OWL::TWindow* parent, const CStringW& title, unsigned startPage = 0, bool isWizard = false,
                  uint32_t headerFlags = 0, const void* module = nullptr);
  ~TLPropertySheet() override;

  // --- Pages (the page constructor adds itself) ---
  void AddPage(TLPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  TLPropertyPage* GetPage(int index) const;
  // Index of the page in front; -1 before the sheet has shown one.
  int GetCurrentPageIndex() const { return m_current; }
  // Brings a page to the front as a tab click would: false when the page in
  // front refuses to be left or the index is wrong.
  bool SelectPage(int index);
  // Sets the not-loaded flag of every page.
  void MarkPagesNotLoaded(bool value);

  // --- Caption and buttons ---
  // Caption = title + " [" + detail + "]"; the title alone for an empty detail.
  // Set before the sheet runs, the detail shows from the start.
  void SetCaptionDetail(const CStringW& detail);
  const CStringW& GetBaseCaption() const { return m_baseCaption; }
  void SetOkText(const CStringW& text) { m_okText = text; }
  void SetCancelText(const CStringW& text) { m_cancelText = text; }
  // The text of split button 200 or 201 (set before the sheet runs).
  void SetSplitButtonText(unsigned buttonId, const CStringW& text);
  TSplitButton* GetSplitButton(unsigned buttonId) const;

  // --- Results, read after the run ---
  int GetClosingPageIndex() const { return m_closingPage; }
  void StoreClosingPageIndex() { m_closingPage = m_current; }
  // Whether a drop-down entry of the button was chosen, and which.
  bool GetSplitChoice(unsigned buttonId) const;
  int GetSplitCommand(unsigned buttonId) const;

  bool IsWizard() const { return m_isWizard; }

  // OK as the button does it (pages leave and apply, then the sheet closes).
  void PerformOk();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;
  void CmCancel() override;

 private:
  class Private;
  friend class TLPropertyPage;
  void ForgetPage(TLPropertyPage* page);
  void LayOut();
  void PlaceSplitButtons();
  // Tab order: the page's fields, the split buttons, OK, Cancel, Help, tabs.
  void OrderTabStops(OWL::TWindow* page);
  bool ShowPage(int index);
  void CmSplit1();
  void CmSplit2();
  void SplitClicked(unsigned buttonId);
  void CmDropDown(unsigned id);
  void CmHelp();

  std::vector<TLPropertyPage*> m_pages;
  std::unique_ptr<Private> d;
  TSplitButton* m_split[2] = {nullptr, nullptr};  // children of the sheet
  bool m_splitChoice[2] = {false, false};
  int m_splitCommand[2] = {-1, -1};
  int m_current = -1;
  int m_closingPage = 0;
  unsigned m_startPage;
  bool m_isWizard;
  uint32_t m_headerFlags;
  CStringW m_okText;
  CStringW m_cancelText;
  CStringW m_splitText[2];
  CStringW m_baseCaption;
  CStringW m_captionDetail;
};
