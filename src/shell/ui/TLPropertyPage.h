#pragma once
// The base of every option page of the program's property sheets: a child
// dialog on a template of the language module (the template has the "child"
// style), shown by its TLPropertySheet.
//
// The sheet creates a page's window the first time the page is shown; then
// its set-up runs (a page calls this base's SetupWindow first and then fills
// its controls, usually with LoadData). The sheet tells the page:
// SetActive each time it comes to the front (0 accepts), KillActive when the
// user leaves it (true keeps it in front), Apply when the user presses OK
// (0 accepts; any other answer keeps the sheet open on this page), Reset on
// Cancel, Help for the Help button and F1, QueryCancel before Cancel (false
// keeps the sheet open). Pages never shown get none of these calls.
//
// Load/save protocol: each page points at a record its owner keeps. LoadData
// fills the controls and clears the not-loaded flag; SaveData copies the
// controls into the record, checks it, reports a refusal itself and answers
// false. A page whose flag is set has stale controls, so its SaveData must
// leave the record alone and answer true. The base Apply asks CanClose, which
// is SaveData.
//
// Errors: the base reports nothing; refusals are the pages' own.
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "platform/owl/TDialog.h"

class TLPropertySheet;

class TLPropertyPage : public OWL::TDialog {
 public:
  // Answers of Apply.
  static constexpr int kApplyAccepted = 0;
  static constexpr int kApplyRefused = 2;

  // A page of the sheet on the template of that id (module null: the current
  // language module). An empty title takes the template's caption.
  TLPropertyPage(TLPropertySheet* sheet, unsigned resourceId, const CStringW& title = CStringW(),
                 const void* module = nullptr);
  ~TLPropertyPage() override;

  // --- The sheet's notifications ---
  virtual int SetActive();
  virtual bool KillActive();
  virtual int Apply();
  virtual void Reset();
  // The Help button and F1: ShowHelp.
  virtual void Help();
  virtual int WizBack();
  virtual int WizNext();
  virtual bool WizFinish();
  virtual bool QueryCancel();

  // --- The load/save protocol ---
  // Base: true, touches nothing.
  virtual bool SaveData();
  // Base: nothing.
  virtual void LoadData();
  virtual void OnHelp();
  // The sheet's caption, " - " and the page's title; the page's title alone
  // without a sheet or when the sheet's caption is empty. A maximum length
  // above 0 cuts the text.
  virtual CStringW GetFullTitle(int maxLength = 0) const;
  // Base: nothing; the program's pages show their topic with GetFullTitle.
  virtual void ShowHelp();

  // SaveData.
  bool CanClose() override;
  // The application's message box over the page; 0 without window.
  int MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned style);

  // Sets the flag of every page of the sheet (when the parent is one).
  void MarkSheetPagesNotLoaded(bool value);
  // Stores the sheet's current page as its closing page.
  void StoreSheetPageIndex();

  bool IsNotLoaded() const { return m_notLoaded; }
  void SetNotLoaded(bool value) { m_notLoaded = value; }
  // The page's title: the one given, else the template's caption.
  CStringW GetTitle() const;
  TLPropertySheet* GetSheet() const { return m_sheet; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

  // True while the controls do not show the record's current content.
  bool m_notLoaded = false;

 private:
  void CmForwardOk();
  void CmForwardCancel();
  void CmHelpRequest();

  friend class TLPropertySheet;
  CStringW m_title;
  TLPropertySheet* m_sheet;  // null once the sheet has gone
};
