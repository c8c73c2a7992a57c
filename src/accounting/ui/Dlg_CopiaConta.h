#pragma once
// The dialog "Create new accounting file" (template 5097), asked of a new copy
// of an accounting file: whether the copy keeps the opening balances, the
// transactions and the recurring transactions. OK copies the three check
// boxes into the options and closes with 1.
//
// Threads: the user-interface thread.

#include "accounting/FileCopyOptions.h"
#include "shell/ui/QulDialogWindow.h"

class Dlg_CopiaConta : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5097;
  static constexpr unsigned kKeepOpening = 20;
  static constexpr unsigned kKeepTransactions = 21;
  static constexpr unsigned kKeepRecurring = 22;

  Dlg_CopiaConta(OWL::TWindow* parent, Dlg_CopiaConta_Parametri& options);

  // The dialog over the options, owned by the main window; false on Cancel.
  static bool Ask(ContBase& kind, Dlg_CopiaConta_Parametri& options);

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  Dlg_CopiaConta_Parametri& m_options;
};
