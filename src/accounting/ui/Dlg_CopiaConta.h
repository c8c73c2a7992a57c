#pragma once
// The dialog "Create new accounting file" (template 5097), asked of a new copy
// of an accounting file: whether the copy keeps the transactions, the
// recurring transactions and the opening balances. OK copies the three check
// boxes into the options and closes with 1; Cancel leaves them unchanged.
// Help topic 2310.
//
// Threads: the user-interface thread.

#include "accounting/FileCopyOptions.h"
#include "shell/ui/QulDialogWindow.h"

class Dlg_CopiaConta : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5097;
  static constexpr int kHelpTopic = 2310;
  static constexpr unsigned kOptionsLabel = 20;
  static constexpr unsigned kKeepTransactions = 25;
  static constexpr unsigned kKeepRecurring = 26;
  static constexpr unsigned kKeepOpening = 27;

  Dlg_CopiaConta(OWL::TWindow* parent, Dlg_CopiaConta_Parametri& options);

  // The dialog over the options, owned by the main window; false on Cancel.
  static bool Ask(ContBase& kind, Dlg_CopiaConta_Parametri& options);

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  Dlg_CopiaConta_Parametri& m_options;
};
