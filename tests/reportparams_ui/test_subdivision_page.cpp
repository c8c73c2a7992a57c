// The subdivision page in a property sheet: the controls each kind enables
// in files with and without segment levels, the choices written into the
// record on OK or when the page is left, the record untouched by Cancel,
// and the refusal of a maximum number of divisions that is not one.
#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../reportparams/test_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "test_page_support.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "reportparams/ui/PP_SelezionaSuddivisionePeriodo.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using Page = PP_SelezionaSuddivisionePeriodo;
using paramtest::MakeTable;
using paramtest::W;

constexpr int kAccount = 1011;
constexpr int kDescription = 1012;

// Accounts with the levels ":" and "::" and their segments; categories with
// one more segment.
std::unique_ptr<BDTabDati> SegmentedAccounts() {
  return MakeTable(100, {{{kAccount, "1000"}, {kDescription, "Cash"}},
                         {{kAccount, ":"}, {kDescription, "Regions"}},
                         {{kAccount, ":MI"}, {kDescription, "Milano"}},
                         {{kAccount, "::"}, {kDescription, "Projects"}},
                         {{kAccount, "::P1"}, {kDescription, "Project 1"}}});
}
std::unique_ptr<BDTabDati> PlainAccounts() {
  return MakeTable(100, {{{kAccount, "1000"}, {kDescription, "Cash"}}});
}

// The ids of the page's controls that are enabled, in this order.
const unsigned kControls[] = {Page::kNone,          Page::kByPeriod,   Page::kFrequency,    Page::kSegment,
                              Page::kWholeYear,     Page::kPeriodTotals, Page::kMaxPeriods, Page::kBySegment,
                              Page::kSegmentLevel,  Page::kSegmentTotals};

class SubdivisionPageTest : public ::testing::Test {
 protected:
  SubdivisionPageTest() {
    record.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    record.frequency = 3;
    record.wholeYear = true;
    record.periodTotals = true;
    record.maxPeriods = 36;
    record.segment = W(":MI");
    record.segmentLevel = 1;
    record.segmentTotals = true;
  }

  // Runs a sheet with the subdivision page first and a period page second;
  // the step acts inside the run and ends it.
  int Run(const BDTabDati* accounts, const std::function<void(TLPropertySheet&)>& step) {
    TLPropertySheet sheet(nullptr, W("Accounting report"));
    page = new Page(&sheet, &record, accounts, nullptr);
    new PP_SelezionaPeriodo(&sheet, &record.period);
    const auto timer = Soon([&] { step(sheet); });
    return sheet.Execute();
  }
  OWL::TComboBox* Combo(unsigned id) { return PageCombo(page, id); }
  void Choose(unsigned id, int index) { ChooseOnPage(page, id, index); }
  void Click(unsigned id, bool on) {
    CheckDlgItem(page, id, on);
    ClickOnPage(page, id);
  }
  void ClickRadio(unsigned id) {
    for (unsigned radio : {Page::kNone, Page::kByPeriod, Page::kBySegment}) CheckDlgItem(page, radio, radio == id);
    ClickOnPage(page, id);
  }
  std::vector<unsigned> Enabled() {
    std::vector<unsigned> enabled;
    for (unsigned id : kControls) {
      if (page->GetDlgItem(id)->IsWindowEnabled()) enabled.push_back(id);
    }
    return enabled;
  }
  std::vector<unsigned> Checked() {
    std::vector<unsigned> checked;
    for (unsigned id : {Page::kNone, Page::kByPeriod, Page::kBySegment}) {
      if (IsDlgItemChecked(page, id)) checked.push_back(id);
    }
    return checked;
  }

  ContiPerPeriodo_Parametri record;
  Page* page = nullptr;
};

TEST_F(SubdivisionPageTest, EnablingByKindInAFileWithSegmentLevels) {
  record.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  record.segmentLevel = 2;
  const auto accounts = SegmentedAccounts();
  std::vector<unsigned> bySegment, bySegmentChecked, byPeriod, none;
  int levelShown = -1;
  int levels = 0;
  EXPECT_EQ(Run(accounts.get(),
                [&](TLPropertySheet& sheet) {
                  bySegment = Enabled();
                  bySegmentChecked = Checked();
                  levelShown = Combo(Page::kSegmentLevel)->GetSelIndex();
                  levels = Combo(Page::kSegmentLevel)->GetCount();
                  ClickRadio(Page::kByPeriod);
                  byPeriod = Enabled();
                  ClickRadio(Page::kNone);
                  none = Enabled();
                  sheet.EvCommand(IDCANCEL, nullptr, 0);
                }),
            IDCANCEL);
  EXPECT_EQ(bySegment, (std::vector<unsigned>{Page::kNone, Page::kByPeriod, Page::kBySegment, Page::kSegmentLevel,
                                              Page::kSegmentTotals}));
  EXPECT_EQ(bySegmentChecked, (std::vector<unsigned>{Page::kBySegment}));
  EXPECT_EQ(levels, 2);      // ":" and "::"
  EXPECT_EQ(levelShown, 1);  // "::"
  EXPECT_EQ(byPeriod, (std::vector<unsigned>{Page::kNone, Page::kByPeriod, Page::kFrequency, Page::kSegment,
                                             Page::kWholeYear, Page::kPeriodTotals, Page::kMaxPeriods,
                                             Page::kBySegment}));
  EXPECT_EQ(none, (std::vector<unsigned>{Page::kNone, Page::kByPeriod, Page::kBySegment}));
}

// A record by segment from a file with segments, shown in a file without
// them: "By segment" cannot be chosen and the page shows "None".
TEST_F(SubdivisionPageTest, NoSegmentLevelsDisableTheSubdivisionBySegment) {
  record.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  const auto accounts = PlainAccounts();
  std::vector<unsigned> enabled, checked;
  EXPECT_EQ(Run(accounts.get(),
                [&](TLPropertySheet& sheet) {
                  enabled = Enabled();
                  checked = Checked();
                  sheet.EvCommand(IDCANCEL, nullptr, 0);
                }),
            IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<unsigned>{Page::kNone, Page::kByPeriod}));
  EXPECT_EQ(checked, (std::vector<unsigned>{Page::kNone}));
}

TEST_F(SubdivisionPageTest, OkStoresTheChoices) {
  const auto accounts = SegmentedAccounts();
  EXPECT_EQ(Run(accounts.get(),
                [&](TLPropertySheet& sheet) {
                  Choose(Page::kFrequency, 1);  // one month
                  Choose(Page::kSegment, 0);    // all segments
                  Click(Page::kWholeYear, false);
                  Click(Page::kPeriodTotals, false);
                  SetDlgItemString(page, Page::kMaxPeriods, W("12"));
                  ClickRadio(Page::kBySegment);
                  Choose(Page::kSegmentLevel, 1);  // "::"
                  Click(Page::kSegmentTotals, false);
                  sheet.PerformOk();
                }),
            IDOK);
  EXPECT_EQ(record.subdivisionKind, ContiPerPeriodo_Parametri::kBySegment);
  EXPECT_EQ(record.frequency, 1);
  EXPECT_EQ(paramtest::Utf8(record.segment), "");
  EXPECT_FALSE(record.wholeYear);
  EXPECT_FALSE(record.periodTotals);
  EXPECT_EQ(record.maxPeriods, 12);
  EXPECT_EQ(record.segmentLevel, 2);
  EXPECT_FALSE(record.segmentTotals);
}

// Cancel keeps the record as it was, also after the page was left for
// another page (which saw the new subdivision meanwhile).
TEST_F(SubdivisionPageTest, CancelLeavesTheRecordUnchanged) {
  const auto accounts = SegmentedAccounts();
  const ContiPerPeriodo_Parametri before = record;
  int kindWhileAway = -1;
  bool left = false;
  EXPECT_EQ(Run(accounts.get(),
                [&](TLPropertySheet& sheet) {
                  Choose(Page::kFrequency, 0);  // daily
                  Click(Page::kWholeYear, false);
                  SetDlgItemString(page, Page::kMaxPeriods, W("5"));
                  ClickRadio(Page::kBySegment);
                  left = sheet.SelectPage(1);
                  kindWhileAway = record.subdivisionKind;
                  sheet.EvCommand(IDCANCEL, nullptr, 0);
                }),
            IDCANCEL);
  EXPECT_TRUE(left);
  EXPECT_EQ(kindWhileAway, ContiPerPeriodo_Parametri::kBySegment);
  EXPECT_EQ(record.subdivisionKind, before.subdivisionKind);
  EXPECT_EQ(record.frequency, before.frequency);
  EXPECT_EQ(record.wholeYear, before.wholeYear);
  EXPECT_EQ(record.maxPeriods, before.maxPeriods);
  EXPECT_EQ(paramtest::Utf8(record.segment), ":MI");
}

TEST_F(SubdivisionPageTest, MaximumThatIsNoNumberKeepsThePage) {
  const auto accounts = SegmentedAccounts();
  for (const char* typed : {"abc", "-4"}) {
    SCOPED_TRACE(typed);
    MessageBoxAnswerer boxes;
    bool left = true;
    int current = -1;
    EXPECT_EQ(Run(accounts.get(),
                  [&](TLPropertySheet& sheet) {
                    SetDlgItemString(page, Page::kMaxPeriods, W(typed));
                    left = sheet.SelectPage(1);
                    current = sheet.GetCurrentPageIndex();
                    sheet.PerformOk();  // refused as well
                    sheet.EvCommand(IDCANCEL, nullptr, 0);
                  }),
              IDCANCEL);
    EXPECT_FALSE(left);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(record.maxPeriods, 36);
    const std::string message = std::string(typed) + (typed[0] == '-' ? " : Lower value has reached minimum allowed"
                                                                      : " : Must be a numeric value");
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{message, message}));
    EXPECT_EQ(boxes.captions, (std::vector<std::string>{"Quillo", "Quillo"}));
  }
}

// A subdivision by period into at most 0 divisions was taken and gave a
// statement without a figure and without a word. It is refused as any
// maximum below the smallest allowed; without a subdivision by period the
// maximum is not used and an empty edit (0) stays accepted.
TEST_F(SubdivisionPageTest, NoDivisionsByPeriodIsRefused) {
  const auto accounts = SegmentedAccounts();
  for (const char* typed : {"0", ""}) {
    SCOPED_TRACE(typed);
    MessageBoxAnswerer boxes;
    EXPECT_EQ(Run(accounts.get(),
                  [&](TLPropertySheet& sheet) {
                    ClickRadio(Page::kByPeriod);
                    SetDlgItemString(page, Page::kMaxPeriods, W(typed));
                    sheet.PerformOk();  // refused
                    sheet.EvCommand(IDCANCEL, nullptr, 0);
                  }),
              IDCANCEL);
    EXPECT_EQ(record.maxPeriods, 36);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(typed) +
                                                     " : Lower value has reached minimum allowed"}));
  }
  MessageBoxAnswerer boxes;
  EXPECT_EQ(Run(accounts.get(),
                [&](TLPropertySheet& sheet) {
                  ClickRadio(Page::kNone);
                  SetDlgItemString(page, Page::kMaxPeriods, W(""));
                  sheet.PerformOk();
                }),
            IDOK);
  EXPECT_EQ(record.subdivisionKind, ContiPerPeriodo_Parametri::kNoSubdivision);
  EXPECT_EQ(boxes.texts, std::vector<std::string>());
}

}  // namespace
