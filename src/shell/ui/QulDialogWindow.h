#pragma once
// The base of every dialog box of the program: a dialog on a template of the
// current language module that opens inside the main window and shows its
// help topic.
//
// Help: the "&?" button (command 9) and F1 show the dialog's help topic with
// the dialog's caption as keyword (ShowAppHelp). F1 reaches the dialog as the
// help-request command of the accelerator table kHelpAccelerators, which
// every dialog base carries.
//
// Errors: nothing throws; a template that the module lacks makes Execute
// answer -1 (the toolkit dialog's rule).
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "platform/owl/TDialog.h"

class QulDialogWindow : public OWL::TDialog {
 public:
  // The accelerator table of the dialog bases (F1, CommandIds::kContextHelp).
  static constexpr unsigned kHelpAccelerators = 4998;
  // The "&?" button of the templates.
  static constexpr unsigned kHelpButton = 9;

  // A dialog on the template of that id in the current language module.
  QulDialogWindow(OWL::TWindow* parent, unsigned resourceId);
  ~QulDialogWindow() override;

  int GetHelpTopic() const { return m_helpTopic; }
  void SetHelpTopic(int topic) { m_helpTopic = topic; }

  // The help topic with the dialog's caption as keyword.
  virtual void ShowHelp();
  // The help request (F1): ShowHelp.
  virtual void OnHelp();

  // Check boxes and item texts by id.
  void CheckItem(unsigned id, bool on);
  // True only for the checked state (not for the indeterminate one).
  bool IsItemChecked(unsigned id) const;
  // At most maxLength characters (512 by default).
  CStringW GetItemText(unsigned id, int maxLength = 512) const;
  // An empty text clears the item.
  void SetItemText(unsigned id, const CStringW& text);
  // The application's message box over this dialog; 0 without window.
  int MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned style);

 protected:
  // The toolkit set-up, then the placement inside the main window.
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

  int m_helpTopic = 0;

 private:
  void CmHelpButton();
  void CmHelpRequest();
};
