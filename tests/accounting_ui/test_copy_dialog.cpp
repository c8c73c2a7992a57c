// The dialog "Create new accounting file" of a file copy: the options shown
// and taken back, and Cancel.
#include <QAbstractButton>

#include <string>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ui/Dlg_CopiaConta.h"
#include "platform/sys/MessageBoxIds.h"

namespace {

void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

}  // namespace

TEST(Dlg_CopiaConta, ShowsTheOptionsAndTakesTheChecksOnOk) {
  Dlg_CopiaConta_Parametri options;  // defaults: only the recurring transactions kept
  Dlg_CopiaConta dialog(nullptr, options);
  std::string caption;
  bool opening = true;
  bool transactions = true;
  bool recurring = false;
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    opening = dialog.IsItemChecked(Dlg_CopiaConta::kKeepOpening);
    transactions = dialog.IsItemChecked(Dlg_CopiaConta::kKeepTransactions);
    recurring = dialog.IsItemChecked(Dlg_CopiaConta::kKeepRecurring);
    Press(dialog, Dlg_CopiaConta::kKeepTransactions);
    Press(dialog, Dlg_CopiaConta::kKeepRecurring);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Create new accounting file");
  EXPECT_FALSE(opening);
  EXPECT_FALSE(transactions);
  EXPECT_TRUE(recurring);
  EXPECT_FALSE(options.keepOpening);
  EXPECT_TRUE(options.keepTransactions);
  EXPECT_FALSE(options.keepRecurring);
}

TEST(Dlg_CopiaConta, CancelLeavesTheOptionsAsTheyWere) {
  Dlg_CopiaConta_Parametri options;
  Dlg_CopiaConta dialog(nullptr, options);
  const auto step = Soon([&] {
    Press(dialog, Dlg_CopiaConta::kKeepOpening);
    Press(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_FALSE(options.keepOpening);
  EXPECT_TRUE(options.keepRecurring);
}
