// The dialog "Carry forward new balances": what it opens on, the check
// boxes that govern the allocation, and what OK takes back.
#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "../shell_ui/test_drawn_numbers.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DlgCD_RiportaSaldi.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"

namespace {

using Dialog = DlgCD_RiportaSaldi;
using Record = DlgCD_RiportaSaldi_Parametri;
using dbltest::W;

void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

bool Enabled(OWL::TDialog& dialog, unsigned id) {
  return static_cast<QWidget*>(dialog.GetDlgItem(id)->GetHandle())->isEnabled();
}

OWL::TComboBox& Combo(OWL::TDialog& dialog, unsigned id) {
  return *dynamic_cast<OWL::TComboBox*>(dialog.GetDlgItem(id));
}

// The allocation controls, each enabled or not.
std::string AllocationState(OWL::TDialog& dialog) {
  std::string state;
  for (unsigned id : {30u, 33u, 34u, 35u, 36u, 37u, 38u, 39u}) state += Enabled(dialog, id) ? "1" : "0";
  return state;
}

class RiportaSaldiDialog : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  RiportaSaldiDialog() {
    file = Make(TipoCartella(100, 100, 100));
    dbltest::BuildChart(dbltest::Kind(*file));
    // A second balance-sheet account with a description, and a revenue
    // account, which the allocation does not offer.
    RigaList& rows = dbltest::Kind(*file).GetAccounts()->GetRows();
    rows.AppendRow(dbltest::MakeRow({{1011, "2900"}, {1012, "Equity"}, {1013, "2"}}), true);
    dbltest::Kind(*file).RebuildKeyIndexes(true);
  }
  ContDoppia& Kind() { return dbltest::Kind(*file); }

  const ScopedLocaleInfo locale{CommaLocale()};
  QulCartella* file = nullptr;
};

// With the first amount empty the total is proposed; the total is shown
// with thousands separators; the default classes enable the allocation;
// the choices are the balance-sheet accounts after an empty one. OK keeps
// the proposal, in its stored form.
TEST_F(RiportaSaldiDialog, ProposesTheTotalAndOffersTheBalanceSheetAccounts) {
  Dialog dialog(nullptr, Kind());
  Record record;
  record.account[0] = W("2900");
  dialog.SetRecord(record);
  dialog.SetTotal(W("-1234.50"));
  std::string caption, total, first, items, chosen, state;
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    total = Utf8(dialog.GetItemText(Dialog::kTotal));
    first = Utf8(dialog.GetItemText(Dialog::kFirstAmount));
    OWL::TComboBox& combo = Combo(dialog, Dialog::kFirstAccount);
    for (int i = 0; i < combo.GetCount(); ++i) items += "[" + Utf8(combo.GetString(i)) + "]";
    chosen = Utf8(combo.GetText());
    state = AllocationState(dialog);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Carry forward new balances");
  EXPECT_EQ(total, "-1.234,50");
  EXPECT_EQ(first, "-1234,50");
  EXPECT_EQ(items, "[][1000\t][1010\t][2000\t][2900\tEquity]");
  EXPECT_EQ(chosen, "2900\tEquity");
  EXPECT_EQ(state, "11111111");
  const Record& taken = dialog.GetRecord();
  EXPECT_EQ(Utf8(taken.account[0]), "2900");
  EXPECT_EQ(Utf8(taken.amount[0]), "-1234.50");
  EXPECT_TRUE(taken.allocate);
}

// Profit and loss checked, or the balance sheet unchecked, disables the
// whole allocation; only the balance sheet without profit and loss
// enables it.
TEST_F(RiportaSaldiDialog, ClassFlagsGovernTheAllocation) {
  Dialog dialog(nullptr, Kind());
  dialog.SetRecord(Record());
  std::string states;
  const auto step = Soon([&] {
    states += AllocationState(dialog) + " ";
    Press(dialog, Dialog::kProfitLoss);
    states += AllocationState(dialog) + " ";
    Press(dialog, Dialog::kProfitLoss);
    states += AllocationState(dialog) + " ";
    Press(dialog, Dialog::kBalanceSheet);
    states += AllocationState(dialog);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(states, "11111111 00000000 11111111 00000000");
  EXPECT_FALSE(dialog.GetRecord().allocate);
  EXPECT_FALSE(dialog.GetRecord().carryBalanceSheet);
}

// A first amount the user typed last time (not last year's total) stays;
// amounts are read in the user's format, zero is stored empty; Cancel
// leaves the record given.
TEST_F(RiportaSaldiDialog, TypedAmountsStayAndZeroIsStoredEmpty) {
  Dialog dialog(nullptr, Kind());
  Record record;
  record.account[0] = W("2900");
  record.amount[0] = W("-100.00");
  record.total = W("-300.00");
  dialog.SetRecord(record);
  dialog.SetTotal(W("-500.00"));
  std::string first;
  const auto step = Soon([&] {
    first = Utf8(dialog.GetItemText(Dialog::kFirstAmount));
    dialog.SetItemText(Dialog::kFirstAmount + 1, W("0"));
    dialog.SetItemText(Dialog::kFirstAmount + 2, W("1.234,5"));
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(first, "-100,00");
  const Record& taken = dialog.GetRecord();
  EXPECT_EQ(Utf8(taken.amount[0]), "-100.00");
  EXPECT_EQ(Utf8(taken.amount[1]), "");
  EXPECT_EQ(Utf8(taken.amount[2]), "1234.50");

  // Cancel in the dialog the commands run leaves their record as it was.
  Record kept;
  kept.amount[1] = W("7.00");
  const auto cancel = Soon([&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
      if (button->text().contains("Cancel")) button->click();
    }
  });
  EXPECT_FALSE(Dialog::Ask(Kind(), kept, W("5.00")));
  EXPECT_EQ(Utf8(kept.amount[0]), "");
  EXPECT_EQ(Utf8(kept.amount[1]), "7.00");
}

// Totals to allocate of a billion and more, positive and negative (ordinary
// in some currencies): the dialog draws each number it shows with all its
// digits and its sign, or marks it; never its leading digits cut off.
TEST_F(RiportaSaldiDialog, EveryNumberItDrawsIsWholeOrMarked) {
  const char* totals[] = {"1000000000.00", "-9999999999.00", "123456789012.34", "-999999999999999.99"};
  for (const char* total : totals) {
    SCOPED_TRACE(total);
    Dialog dialog(nullptr, Kind());
    Record record;
    record.account[0] = W("2900");
    record.account[1] = W("2000");
    record.amount[1] = W(total);
    dialog.SetRecord(record);
    dialog.SetTotal(W(total));
    std::vector<uitest::DrawnNumber> numbers;
    const auto step = Soon([&] {
      numbers = uitest::DrawnNumbers(static_cast<QWidget*>(dialog.GetHandle()));
      Press(dialog, IDCANCEL);
    });
    dialog.Execute();
    // The total, the first amount (the total proposed) and the second.
    EXPECT_EQ(numbers.size(), 3u);
    for (const uitest::DrawnNumber& number : numbers) {
      if (number.marked) continue;
      EXPECT_LE(number.width, number.room) << number.text << " is cut by its widget";
    }
  }
}

}  // namespace
