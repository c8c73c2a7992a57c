// The period page and the choice-from-list page in a property sheet: dates
// built from the year, month and period-kind lists and the lists from typed
// dates, the record kept with "All", the refusal of a date that is none, and
// the single and several choices of the list page.
#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "foundation/ContCampo.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ui/PP_SelezionaDaLista.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// Fixes the short date form, so that the expected texts do not depend on the settings of the
// machine.
LocaleInfo::Values DayMonthYear() {
  LocaleInfo::Values values;
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

// Dates in the record are texts with the year first, such as "20100301"; the page shows and reads
// the same day as "01.03.2010".
DatiSelezionaPeriodo Period(const char* begin, const char* end, bool specified) {
  DatiSelezionaPeriodo period;
  period.begin = W(begin);
  period.end = W(end);
  period.specified = specified;
  return period;
}

// Keeps the record, the date format and the outcome of the page's check for one test. The page
// pointer belongs to the sheet of the current run, so the controls are read inside the step and
// the record is checked after it.
class PeriodPageTest : public ::testing::Test {
 protected:
  // Runs a sheet with the period page on the record (default period 2009 to
  // 2011); the step acts inside the run, then the sheet's OK is pressed
  // when the page accepts, else Cancel. Answers the end of the sheet.
  int Run(const std::function<void()>& step) {
    TLPropertySheet sheet(nullptr, W("Journal by period"));
    page = new PP_SelezionaPeriodo(&sheet, &record);
    // Must be set before the sheet runs: it supplies the years of the list, the dates in the
    // caption of "All" and the dates shown where the record has none.
    page->SetDefaultPeriod(Period("20090101", "20111231", false));
    const auto timer = Soon([&] {
      step();
      // The page is asked directly, so that the test learns whether it refused. A refusal ends
      // with Cancel, which lets Execute return and the checks go on.
      accepted = page->SaveData();
      if (accepted) {
        sheet.PerformOk();
      } else {
        sheet.EvCommand(IDCANCEL, nullptr, 0);
      }
    });
    return sheet.Execute();
  }
  OWL::TComboBox* List(unsigned id) { return static_cast<OWL::TComboBox*>(page->GetDlgItem(id)); }
  // A choice in a list as the user makes it (the selection change follows).
  void Choose(unsigned id, int index) {
    // Setting the index is not enough for the page to build its dates: the notification that a
    // user's choice would cause is sent right after it.
    List(id)->SetSelIndex(index);
    page->EvCommand(id, List(id), CBN_SELCHANGE);
  }
  void Select() {
    // Both buttons are set by hand, and the click is reported last so that the page sees the final
    // state.
    CheckDlgItem(page, PP_SelezionaPeriodo::kAll, false);
    CheckDlgItem(page, PP_SelezionaPeriodo::kSelected, true);
    page->EvCommand(PP_SelezionaPeriodo::kSelected, page->GetDlgItem(PP_SelezionaPeriodo::kSelected), BN_CLICKED);
  }
  // Sends no notification of its own: TypedDatesSetTheLists reads the lists right after this call,
  // so the page has to react to the changed text itself.
  void Type(unsigned id, const char* text) { SetDlgItemString(page, id, W(text)); }
  std::string Shown(unsigned id) { return Utf8(GetDlgItemString(page, id)); }
  std::vector<int> Lists() {
    // The order is year, month, kind, and 0 means that nothing is chosen in that list. {2, 0, 2}
    // is thus the second year, no month and the second quarter.
    return {List(PP_SelezionaPeriodo::kYear)->GetSelIndex(), List(PP_SelezionaPeriodo::kMonth)->GetSelIndex(),
            List(PP_SelezionaPeriodo::kKind)->GetSelIndex()};
  }

  // In place before the test body starts and kept until the fixture goes, so it covers the sheets
  // and the checks alike.
  const ScopedLocaleInfo locale{DayMonthYear()};
  DatiSelezionaPeriodo record;
  PP_SelezionaPeriodo* page = nullptr;
  bool accepted = false;
};

TEST_F(PeriodPageTest, ListsBuildTheDates) {
  std::string allCaption;
  int years = 0;
  std::string march[2];
  std::string semester[2];
  std::vector<int> semesterLists;
  EXPECT_EQ(Run([&] {
              allCaption = Shown(PP_SelezionaPeriodo::kAll);
              years = List(PP_SelezionaPeriodo::kYear)->GetCount();
              Select();
              // "2. Semester" without a year takes the first year.
              Choose(PP_SelezionaPeriodo::kKind, 6);
              semester[0] = Shown(PP_SelezionaPeriodo::kBegin);
              semester[1] = Shown(PP_SelezionaPeriodo::kEnd);
              semesterLists = Lists();
              // March of 2010 (the second year).
              Choose(PP_SelezionaPeriodo::kYear, 2);
              // The semester is still set when the month is chosen. The month takes over, and the
              // dates shrink from half a year to 01.03.2010 - 31.03.2010.
              Choose(PP_SelezionaPeriodo::kMonth, 3);
              march[0] = Shown(PP_SelezionaPeriodo::kBegin);
              march[1] = Shown(PP_SelezionaPeriodo::kEnd);
            }),
            IDOK);
  EXPECT_EQ(allCaption, "&All 01.01.2009 - 31.12.2011");
  EXPECT_EQ(years, 4);  // the empty item, 2009, 2010, 2011
  EXPECT_EQ(semester[0], "01.07.2009");
  EXPECT_EQ(semester[1], "31.12.2009");
  // The missing year is filled in the list as well as in the dates: index 1 is 2009, the first
  // year of the default period.
  EXPECT_EQ(semesterLists, (std::vector<int>{1, 0, 6}));
  EXPECT_EQ(march[0], "01.03.2010");
  EXPECT_EQ(march[1], "31.03.2010");
  EXPECT_TRUE(record.specified);
  // OK stores the shown dates in the record's own form, year first.
  EXPECT_EQ(Utf8(record.begin), "20100301");
  EXPECT_EQ(Utf8(record.end), "20100331");
}

TEST_F(PeriodPageTest, TypedDatesSetTheLists) {
  struct Case {
    const char* begin;
    const char* end;
    std::vector<int> lists;  // year, month, kind
  };
  // A list is set only when the dates cover exactly one of its periods. A full month sets the
  // month and leaves the kind empty, a quarter or a whole year does the reverse, and two months
  // inside one year keep just the year. Dates running from 2009 to the end of 2010 fit no single
  // year, so all three lists are empty.
  const Case cases[] = {
      {"01.04.2010", "30.06.2010", {2, 0, 2}},  // the second quarter
      {"01.02.2010", "31.03.2010", {2, 0, 0}},  // two months: nothing
      {"01.02.2011", "28.02.2011", {3, 2, 0}},
      {"01.01.2009", "31.12.2009", {1, 0, 7}},
      {"01.01.2009", "31.12.2010", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin);
    std::vector<int> lists;
    Run([&] {
      Select();
      Type(PP_SelezionaPeriodo::kBegin, c.begin);
      Type(PP_SelezionaPeriodo::kEnd, c.end);
      // Read after both dates are in: with just the new begin typed, the pair would still contain
      // the old end.
      lists = Lists();
    });
    EXPECT_EQ(lists, c.lists);
  }
}

TEST_F(PeriodPageTest, AllKeepsTheRecordsDates) {
  // Only the begin is empty, so one run shows both the default being used on the page and the
  // record's own end being kept.
  record = Period("", "20101231", false);
  std::string shownBegin;
  EXPECT_EQ(Run([&] { shownBegin = Shown(PP_SelezionaPeriodo::kBegin); }), IDOK);
  EXPECT_EQ(shownBegin, "01.01.2009");  // the default fills what the record leaves empty
  EXPECT_FALSE(record.specified);
  // The default was for display: with "All" chosen, OK does not write 01.01.2009 into the record.
  EXPECT_EQ(Utf8(record.begin), "");
  EXPECT_EQ(Utf8(record.end), "20101231");
}

TEST_F(PeriodPageTest, InvalidDateIsRefusedWithItsText) {
  // Must exist before the sheet runs, as it answers the message box that would otherwise wait for
  // a user, and collects its text and caption.
  MessageBoxAnswerer boxes;
  EXPECT_EQ(Run([&] {
              Select();
              Type(PP_SelezionaPeriodo::kBegin, "01.02.2010");
              Type(PP_SelezionaPeriodo::kEnd, "31.02.2010");
            }),
            IDCANCEL);
  EXPECT_FALSE(accepted);
  // Exactly one box, for the end date: the begin is valid, and cancelling does not check the dates
  // a second time.
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"31.02.2010 : Invalid date "}));
  EXPECT_EQ(boxes.captions, (std::vector<std::string>{"Quillo"}));
}

// Leaving the page with a date that is none is refused: the page stays in
// front and the record keeps the dates it had.
TEST_F(PeriodPageTest, InvalidDateKeepsThePageAndTheRecord) {
  record = Period("20100101", "20101231", true);
  MessageBoxAnswerer boxes;
  // Starts with the opposite of the expected answer, so the test cannot pass if the step does not
  // run.
  bool left = true;
  int current = -1;
  // Builds its own sheet instead of calling Run, since leaving a page needs a second page to go
  // to. The list page serves as that target and gets no items.
  TLPropertySheet sheet(nullptr, W("Journal by period"));
  page = new PP_SelezionaPeriodo(&sheet, &record);
  page->SetDefaultPeriod(Period("20090101", "20111231", false));
  new PP_SelezionaDaLista(&sheet);
  const auto timer = Soon([&] {
    Type(PP_SelezionaPeriodo::kBegin, "01.02.2010");
    Type(PP_SelezionaPeriodo::kEnd, "30.02.2010");
    // Changing the page makes the period page check its dates first; its refusal comes back as
    // false and index 0 stays current.
    left = sheet.SelectPage(1);
    current = sheet.GetCurrentPageIndex();
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  EXPECT_FALSE(left);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"30.02.2010 : Invalid date "}));
  EXPECT_TRUE(record.specified);
  // Not even the valid new begin 01.02.2010 is stored: the page writes both dates or neither.
  EXPECT_EQ(Utf8(record.begin), "20100101");
  EXPECT_EQ(Utf8(record.end), "20101231");
}

// --- The list page ---

ContCampo Choice(int key, const char* text) {
  // Field 1 holds the key and field 3 the shown text; the tests put the mark "1" in field 6. The
  // key is set as a number but compared as text, so 1010 matches a chosenKey of "1010".
  ContCampo item;
  item.SetFieldInt(1, key);
  item.SetField(3, W(text));
  return item;
}

TEST(ListPage, SingleChoiceByDoubleClickClosesWithOk) {
  TLPropertySheet sheet(nullptr, W("Journal by period"));
  auto* page = new PP_SelezionaDaLista(&sheet, W("Sort Fields"));
  page->choices.Append(Choice(0, "None"));
  page->choices.Append(Choice(1010, "Date \tDate"));
  page->choices.Append(Choice(1016, "DateExpiration \tDate Exp."));
  // Picks the line selected at the start: "1010" is the second item, hence index 1.
  page->chosenKey = W("1010");
  int selectedFirst = -1;
  // Both start as true, so that the checks for hidden controls fail if the step does not run. The
  // two controls stay hidden because neither showValue nor helpText is set.
  bool valueShown = true;
  bool helpShown = true;
  const auto timer = Soon([&] {
    auto* list = static_cast<OWL::TListBox*>(page->GetDlgItem(PP_SelezionaDaLista::kList));
    selectedFirst = list->GetSelIndex();
    valueShown = page->GetDlgItem(PP_SelezionaDaLista::kValue)->IsWindowVisible();
    helpShown = page->GetDlgItem(PP_SelezionaDaLista::kHelpText)->IsWindowVisible();
    // Selecting comes first, because the double click takes whatever line is selected at that
    // moment: index 2, whose key 1016 becomes chosenKey.
    list->SetSelIndex(2);
    page->EvCommand(PP_SelezionaDaLista::kList, list, LBN_DBLCLK);
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_EQ(Utf8(page->GetTitle()), "Sort Fields");
  EXPECT_EQ(selectedFirst, 1);
  EXPECT_FALSE(valueShown);
  EXPECT_FALSE(helpShown);
  EXPECT_EQ(Utf8(page->chosenKey), "1016");
}

TEST(ListPage, HelpTextAndTheMarkOfTheChosenItem) {
  TLPropertySheet sheet(nullptr, W("Accounts"));
  auto* page = new PP_SelezionaDaLista(&sheet);
  page->helpText = W("Choose the account");
  page->showValue = true;
  // The mark and chosenKey name the same item at the start, so after OK both must have moved
  // together to the item with key 3.
  ContCampo marked = Choice(2, "1020 Bank");
  marked.SetField(6, W("1"));
  page->choices.Append(Choice(1, "1000 Cash"));
  page->choices.Append(marked);
  page->choices.Append(Choice(3, "2000 Loans"));
  page->chosenKey = W("2");
  std::string help;
  bool valueShown = false;
  const auto timer = Soon([&] {
    auto* list = static_cast<OWL::TListBox*>(page->GetDlgItem(PP_SelezionaDaLista::kList));
    help = Utf8(GetDlgItemString(page, PP_SelezionaDaLista::kHelpText));
    valueShown = page->GetDlgItem(PP_SelezionaDaLista::kValue)->IsWindowVisible();
    list->SetSelIndex(2);
    sheet.PerformOk();
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  // Without a caption in the constructor the page falls back to its own title.
  EXPECT_EQ(Utf8(page->GetTitle()), "Select");
  EXPECT_EQ(help, "Choose the account");
  EXPECT_TRUE(valueShown);
  std::vector<std::string> marks;
  ContCampo item;
  for (int32_t i = 0; i < page->choices.GetCount(); ++i) {
    page->choices.Get(i, item);
    marks.push_back(Utf8(item.GetField(6)));
  }
  // The single choice moves the mark: the old one is cleared to an empty text rather than to "0".
  EXPECT_EQ(marks, (std::vector<std::string>{"", "", "1"}));
  EXPECT_EQ(Utf8(page->chosenKey), "3");
}

// Several items: the marked items come selected, the selection becomes the
// marks, a double click presses OK and the chosen key is left alone.
TEST(ListPage, SeveralItemsCarryTheirMarks) {
  TLPropertySheet sheet(nullptr, W("Accounts"));
  auto* page = new PP_SelezionaDaLista(&sheet);
  // Set before the sheet runs, since the list has to be created for several selections.
  page->severalItems = true;
  for (int key : {1, 2, 3, 4}) {
    ContCampo item = Choice(key, ("Account " + std::to_string(key)).c_str());
    if (key == 1 || key == 3) item.SetField(6, W("1"));
    page->choices.Append(item);
  }
  // No item has this key, so any writing of chosenKey from the selection would show at the end.
  page->chosenKey = W("9");
  bool several = false;
  std::vector<int> selectedFirst;
  const auto timer = Soon([&] {
    auto* list = static_cast<OWL::TListBox*>(page->GetDlgItem(PP_SelezionaDaLista::kList));
    several = list->IsMultipleSelection();
    selectedFirst = list->GetSelIndexes();
    // Index 0 goes off and index 1 comes on while index 2 stays, so the marks move from items 1
    // and 3 to items 2 and 3.
    list->SetSel(0, false);
    list->SetSel(1, true);
    page->EvCommand(PP_SelezionaDaLista::kList, list, LBN_DBLCLK);
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_TRUE(several);
  EXPECT_EQ(selectedFirst, (std::vector<int>{0, 2}));
  std::vector<std::string> marks;
  ContCampo item;
  for (int32_t i = 0; i < page->choices.GetCount(); ++i) {
    page->choices.Get(i, item);
    marks.push_back(Utf8(item.GetField(6)));
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"", "1", "1", ""}));
  EXPECT_EQ(Utf8(page->chosenKey), "9");
}

}  // namespace
