// The dialog "Import cash/bank transactions": what it opens on, the
// grouping radios and the check box they govern, and what OK takes back.
#include <QAbstractButton>
#include <QComboBox>

#include <string>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "doubleentry/ui/DlgCD_RiprendiCassa.h"
#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"

namespace {

using Dialog = DlgCD_RiprendiCassa;

// The id must belong to a button, since the cast is unchecked. Qt's click does nothing on a
// disabled button, so a press also depends on the control's state.
void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

// The result is dereferenced without a check, so the id must name a combo box of this dialog.
OWL::TComboBox& Combo(OWL::TDialog& dialog, unsigned id) {
  return *dynamic_cast<OWL::TComboBox*>(dialog.GetDlgItem(id));
}

// Brackets keep empty items visible: an empty item followed by 1 reads "[][1]".
std::string Items(OWL::TDialog& dialog, unsigned id) {
  std::string items;
  OWL::TComboBox& combo = Combo(dialog, id);
  for (int i = 0; i < combo.GetCount(); ++i) items += "[" + Utf8(combo.GetString(i)) + "]";
  return items;
}

bool Enabled(OWL::TDialog& dialog, unsigned id) {
  return static_cast<QWidget*>(dialog.GetDlgItem(id)->GetHandle())->isEnabled();
}

// Field 1 carries the key and field 3 the text, so "1020" gets "1020 text". The account list shows
// the text while the record stores the key; the document list shows the key itself.
ListaContCampo Choices(std::initializer_list<const char*> keys) {
  ListaContCampo list;
  for (const char* key : keys) {
    ContCampo item;
    item.SetField(1, CStringW::FromStdUtf8(key));
    item.SetField(3, CStringW::FromStdUtf8(std::string(key) + " text"));
    list.Append(item);
  }
  return list;
}

class RiprendiCassaDialog : public ::testing::Test {
 protected:
  // The baseline has a stored start date but no end date, quarterly grouping and a document number
  // that is second in its list, so a dialog that merely picked the first item would be noticed.
  RiprendiCassaDialog() {
    record.account = CStringW(u"1020");
    record.document = CStringW(u"7");
    record.startDate = CStringW(u"20240105");
    record.firstCashDate = CStringW(u"20240101");
    record.lastCashDate = CStringW(u"20241231");
    record.grouping = 3;
    record.onePerAccount = false;
  }
  // Held for the whole test, because dates are shown and read in this locale: 20240105 appears as
  // 05.01.2024.
  const ScopedLocaleInfo locale{CommaLocale()};
  DlgCD_RiprendiCassa_Parametri record;
  ListaContCampo accounts = Choices({"", "1000", "1020"});
  ListaContCampo documents = Choices({"5", "7"});
};

TEST_F(RiprendiCassaDialog, OpensOnTheStoredChoicesAndOkKeepsThem) {
  // The dialog works on the fixture's own record: after OK the accepted values are read back from
  // it, not from the dialog.
  Dialog dialog(nullptr, record, accounts, documents);
  std::string caption, startItems, endItems, start, end, document, account;
  // Each flag starts at the opposite of its expected value, so a step that never ran would fail
  // the checks.
  bool quarterly = false, others = true, oneChecked = true, oneEnabled = false;
  // Execute blocks until the dialog closes, so the step is scheduled first. It reads the controls
  // before pressing OK, while they are still live.
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    startItems = Items(dialog, Dialog::kStartDate);
    endItems = Items(dialog, Dialog::kEndDate);
    start = Utf8(Combo(dialog, Dialog::kStartDate).GetText());
    end = Utf8(Combo(dialog, Dialog::kEndDate).GetText());
    document = Utf8(Combo(dialog, Dialog::kDocument).GetText());
    account = Utf8(Combo(dialog, Dialog::kAccount).GetText());
    quarterly = dialog.IsItemChecked(Dialog::kQuarterly);
    others = dialog.IsItemChecked(Dialog::kAllTransactions) || dialog.IsItemChecked(Dialog::kMonthly) ||
             dialog.IsItemChecked(Dialog::kSemester) || dialog.IsItemChecked(Dialog::kYearly);
    oneChecked = dialog.IsItemChecked(Dialog::kOnePerAccount);
    oneEnabled = Enabled(dialog, Dialog::kOnePerAccount);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Import cash/bank transactions");
  // Both lists offer the cash book's first and last date and the stored
  // dates; the stored start date is selected, without a stored end date the
  // cash book's last date.
  EXPECT_EQ(startItems, "[01.01.2024][31.12.2024][05.01.2024]");
  EXPECT_EQ(start, "05.01.2024");
  EXPECT_EQ(endItems, "[01.01.2024][31.12.2024][05.01.2024]");
  EXPECT_EQ(end, "31.12.2024");
  // The stored document number is selected, so OK keeps it.
  EXPECT_EQ(document, "7");
  EXPECT_EQ(account, "1020 text");
  EXPECT_TRUE(quarterly);
  EXPECT_FALSE(others);
  EXPECT_FALSE(oneChecked);
  EXPECT_TRUE(oneEnabled);
  EXPECT_EQ(Utf8(record.document), "7");
  EXPECT_EQ(Utf8(record.account), "1020");
  EXPECT_EQ(Utf8(record.startDate), "20240105");
  // The record came in without an end date, so OK stores the proposed one: 31.12.2024 goes back as
  // 20241231.
  EXPECT_EQ(Utf8(record.endDate), "20241231");
  EXPECT_EQ(record.grouping, 3);
  EXPECT_FALSE(record.onePerAccount);
}

TEST_F(RiprendiCassaDialog, BothDateListsOfferTheFourDates) {
  // With a stored end date the lists grow to four items, in the order first cash date, last cash
  // date, stored start, stored end.
  record.endDate = CStringW(u"20240630");
  Dialog dialog(nullptr, record, accounts, documents);
  std::string startItems, endItems, start, end;
  const auto step = Soon([&] {
    startItems = Items(dialog, Dialog::kStartDate);
    endItems = Items(dialog, Dialog::kEndDate);
    start = Utf8(Combo(dialog, Dialog::kStartDate).GetText());
    end = Utf8(Combo(dialog, Dialog::kEndDate).GetText());
    // The cash book's first date chosen as the end: OK takes it.
    Combo(dialog, Dialog::kEndDate).SetSelIndex(0);
    // Index 0 is 01.01.2024, so the end date is stored as 20240101 in place of 20240630.
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(startItems, "[01.01.2024][31.12.2024][05.01.2024][30.06.2024]");
  EXPECT_EQ(endItems, "[01.01.2024][31.12.2024][05.01.2024][30.06.2024]");
  EXPECT_EQ(start, "05.01.2024");
  EXPECT_EQ(end, "30.06.2024");
  EXPECT_EQ(Utf8(record.startDate), "20240105");
  EXPECT_EQ(Utf8(record.endDate), "20240101");

  // Without cash dates (an empty cash book) the stored dates alone.
  DlgCD_RiprendiCassa_Parametri empty;
  // Only the start date is set. The missing dates are left out of the lists instead of appearing
  // as empty items.
  empty.startDate = CStringW(u"20240105");
  Dialog second(nullptr, empty, accounts, documents);
  const auto other = Soon([&] {
    startItems = Items(second, Dialog::kStartDate);
    endItems = Items(second, Dialog::kEndDate);
    // The variable still holds 30.06.2024 from the first dialog, so the empty text expected below
    // has to come from this one.
    end = Utf8(Combo(second, Dialog::kEndDate).GetText());
    Press(second, IDCANCEL);
  });
  second.Execute();
  EXPECT_EQ(startItems, "[05.01.2024]");
  EXPECT_EQ(endItems, "[05.01.2024]");
  EXPECT_EQ(end, "");
}

TEST_F(RiprendiCassaDialog, WithoutDocumentNumbersAnEmptyItemAndOneAreOffered) {
  // Clears the 7 set by the constructor, so that neither the record nor the list supplies a
  // number.
  record.document.Empty();
  Dialog dialog(nullptr, record, accounts, ListaContCampo());
  std::string items, document;
  const auto step = Soon([&] {
    items = Items(dialog, Dialog::kDocument);
    document = Utf8(Combo(dialog, Dialog::kDocument).GetText());
    Press(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_EQ(items, "[][1]");
  EXPECT_EQ(document, "");
}

TEST_F(RiprendiCassaDialog, TheGroupingRadiosSetTheGroupingAndGovernTheCheckBox) {
  // The grouping is the number of months in a period, 1, 3, 6 or 12, with 0 for no grouping. The
  // check box is available only when there is a grouping.
  struct Case {
    unsigned radio;
    int grouping;
    bool checkBoxEnabled;
  };
  const Case cases[] = {{Dialog::kAllTransactions, 0, false}, {Dialog::kMonthly, 1, true},
                        {Dialog::kQuarterly, 3, true},       {Dialog::kSemester, 6, true},
                        {Dialog::kYearly, 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grouping);
    // A copy for each round, so that OK in one case does not change the starting point of the
    // next.
    DlgCD_RiprendiCassa_Parametri edited(record);
    // Starts on a grouping other than the expected one: yearly for the all-transactions case and 0
    // for the rest. The radio press therefore has to make the change.
    edited.grouping = c.radio == Dialog::kAllTransactions ? 12 : 0;
    Dialog dialog(nullptr, edited, accounts, documents);
    bool enabled = !c.checkBoxEnabled;
    int checkedRadios = 0;
    const auto step = Soon([&] {
      Press(dialog, c.radio);
      enabled = Enabled(dialog, Dialog::kOnePerAccount);
      // Relies on the five radio ids being consecutive, from kAllTransactions to kYearly. Exactly
      // one may be checked after the press.
      for (unsigned id = Dialog::kAllTransactions; id <= Dialog::kYearly; ++id) {
        checkedRadios += dialog.IsItemChecked(id) ? 1 : 0;
      }
      Press(dialog, IDOK);
    });
    ASSERT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(enabled, c.checkBoxEnabled);
    EXPECT_EQ(checkedRadios, 1);
    EXPECT_EQ(edited.grouping, c.grouping);
  }
}

// The record starts unchecked. A click handled twice, once by the widget and once by the dialog,
// would end unchecked again.
TEST_F(RiprendiCassaDialog, OneClickOnTheCheckBoxChangesItOnce) {
  Dialog dialog(nullptr, record, accounts, documents);
  bool afterClick = false;
  const auto step = Soon([&] {
    Press(dialog, Dialog::kOnePerAccount);
    afterClick = dialog.IsItemChecked(Dialog::kOnePerAccount);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(afterClick);
  EXPECT_TRUE(record.onePerAccount);
}

TEST_F(RiprendiCassaDialog, TheAccountIsStoredInUpperCaseAndEmptyDatesMeanNoLimit) {
  Dialog dialog(nullptr, record, accounts, documents);
  const auto step = Soon([&] {
    // Text outside the list is accepted: trailing blanks go and the inner one stays, giving "BANK
    // A".
    Combo(dialog, Dialog::kAccount).SetText(CStringW(u"bank a  "));
    // An emptied start date is stored empty; the cash book's first date does not replace it.
    Combo(dialog, Dialog::kStartDate).SetText(CStringW());
    Combo(dialog, Dialog::kEndDate).SetText(CStringW(u"30.06.2024"));
    Combo(dialog, Dialog::kDocument).SetText(CStringW(u"  12 "));
    Press(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(Utf8(record.account), "BANK A");
  EXPECT_EQ(Utf8(record.startDate), "");
  EXPECT_EQ(Utf8(record.endDate), "20240630");
  EXPECT_EQ(Utf8(record.document), "12");
}

TEST_F(RiprendiCassaDialog, AnInvalidDateKeepsTheDialogOpenAndTheRecordAsItWas) {
  Dialog dialog(nullptr, record, accounts, documents);
  // Answers the message box that the bad date brings up, which would otherwise wait for a user,
  // and keeps its text and caption for the checks.
  MessageBoxAnswerer answerer;
  bool stillOpen = false;
  const auto step = Soon([&] {
    // February has no 31st day, so the text has the right format but names no date.
    Combo(dialog, Dialog::kStartDate).SetText(CStringW(u"31.02.2024"));
    Press(dialog, IDOK);
    // Read between the two presses: OK has been refused by now, and only the Cancel that follows
    // lets Execute return.
    stillOpen = dialog.IsWindow();
    Press(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_TRUE(stillOpen);
  // A single message also shows that Cancel does not check the date again.
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_EQ(answerer.texts[0], "Invalid date ");
  EXPECT_EQ(answerer.captions[0], "Quillo");
  EXPECT_EQ(Utf8(record.startDate), "20240105");
}

}  // namespace
