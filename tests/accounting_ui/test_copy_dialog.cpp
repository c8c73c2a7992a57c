// The dialog "Create new accounting file" of a file copy: the options shown
// and taken back, Cancel, and its help topic.
#include <string>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ui/Dlg_CopiaConta.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"

// Opens the modal dialog three times, ending it with OK, with Cancel and after a press of Help.
// The step given to Soon is queued before Execute, because it acts while the dialog runs and its
// last press lets Execute return. The controls are read into locals inside that step and checked
// afterwards. The dialog holds the options by reference, so what OK took is read from the caller's
// own record.
TEST(Dlg_CopiaConta, ShowsTheOptionsAndTakesTheChecksOnOk) {
  Dlg_CopiaConta_Parametri options;  // defaults: only the recurring transactions kept
  Dlg_CopiaConta dialog(nullptr, options);
  std::string caption;
  std::string label;
  std::string boxes;
  // Each flag starts at the opposite of the value expected below, so a step that did not run would
  // fail the checks.
  bool transactions = true;
  bool recurring = false;
  bool opening = true;
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    label = Utf8(GetDlgItemString(&dialog, Dlg_CopiaConta::kOptionsLabel));
    for (unsigned id : {Dlg_CopiaConta::kKeepTransactions, Dlg_CopiaConta::kKeepRecurring,
                        Dlg_CopiaConta::kKeepOpening}) {
      boxes += Utf8(GetDlgItemString(&dialog, id)) + "|";
    }
    transactions = dialog.IsItemChecked(Dlg_CopiaConta::kKeepTransactions);
    recurring = dialog.IsItemChecked(Dlg_CopiaConta::kKeepRecurring);
    opening = dialog.IsItemChecked(Dlg_CopiaConta::kKeepOpening);
    // A press toggles the box: transactions go from off to on, recurring from on to off, and
    // opening balances, not pressed, stay off.
    PressDlgButton(dialog, Dlg_CopiaConta::kKeepTransactions);
    PressDlgButton(dialog, Dlg_CopiaConta::kKeepRecurring);
    PressDlgButton(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Create new accounting file");
  EXPECT_EQ(label, "Creation options:");
  EXPECT_EQ(boxes, "Keep &Transactions|Keep &Recurring transactions|Keep O&pening balances|");
  EXPECT_FALSE(transactions);
  EXPECT_TRUE(recurring);
  EXPECT_FALSE(opening);
  EXPECT_TRUE(options.keepTransactions);
  EXPECT_FALSE(options.keepRecurring);
  EXPECT_FALSE(options.keepOpening);
}

TEST(Dlg_CopiaConta, CancelLeavesTheOptionsAsTheyWere) {
  Dlg_CopiaConta_Parametri options;
  Dlg_CopiaConta dialog(nullptr, options);
  const auto step = Soon([&] {
    // The box starts off, so this press would show as keepOpening true if it reached the options
    // without OK.
    PressDlgButton(dialog, Dlg_CopiaConta::kKeepOpening);
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_FALSE(options.keepOpening);
  EXPECT_TRUE(options.keepRecurring);
}

TEST(Dlg_CopiaConta, HelpButtonShowsItsTopic) {
  HelpTopicRecorder help;
  Dlg_CopiaConta_Parametri options;
  Dlg_CopiaConta dialog(nullptr, options);
  const auto step = Soon([&] {
    PressDlgButton(dialog, QulDialogWindow::kHelpButton);
    // Help leaves the dialog open, so Cancel is still needed for Execute to return.
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(help.topics, std::vector<int>{2310});
}
