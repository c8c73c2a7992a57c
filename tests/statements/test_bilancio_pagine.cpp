// The rules of the balance sheets' option pages: period texts, the account
// switches and enabling of the Base page, the Sections list and the rows of
// the Rows dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/SezioneReport.h"
#include "shell/MsgMgr.h"
#include "statements/BilancioPagine.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;
using namespace BilancioPagine;

namespace {

DatiSelezionaPeriodo Period(const char* begin, const char* end) {
  DatiSelezionaPeriodo period;
  period.specified = true;
  period.begin = W(begin);
  period.end = W(end);
  return period;
}

// A period chosen on the period page gives new period texts; coming back
// without a change keeps the user's edits; the plain texts stay.
TEST(BilancioPagine, PeriodSync) {
  ReportBilancioOpzioni options(nullptr);
  options.header4 = W("Year");
  DatiSelezionaPeriodo seen;
  struct Step {
    const char* name;
    DatiSelezionaPeriodo period;
    bool changed;
    const char* header4Period;
    const char* incomePeriod;
    const char* balancePeriod;
  };
  // After each step the user edits the fourth header row of the period.
  const Step steps[] = {
      {"first quarter", Period("20260101", "20260331"), true, "1. Quarter 2026", "1. Quarter 2026",
       "31.03.26"},
      {"same period again", Period("20260101", "20260331"), false, "edited", "1. Quarter 2026",
       "31.03.26"},
      {"second quarter", Period("20260401", "20260630"), true, "2. Quarter 2026",
       "2. Quarter 2026", "30.06.26"},
      {"period cleared", DatiSelezionaPeriodo(), true, "edited", "2. Quarter 2026", "30.06.26"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    options.period = step.period;
    EXPECT_EQ(SyncPeriod(seen, options.period, options, 0), step.changed);
    EXPECT_EQ(Utf8(options.header4Period), step.header4Period);
    EXPECT_EQ(Utf8(options.headingIncomePeriod), step.incomePeriod);
    EXPECT_EQ(Utf8(options.headingBalancePeriod), step.balancePeriod);
    EXPECT_EQ(Utf8(options.header4), "Year");
    // Edit 24 edits the period variant only while a period is chosen.
    EXPECT_EQ(&HeaderRow4(options, options.period.specified),
              options.period.specified ? &options.header4Period : &options.header4);
    options.header4Period = W("edited");
  }
}

// "XA" when "&Accounts" is unchecked, and only then; the enabling follows.
TEST(BilancioPagine, AccountSwitchesAndEnabling) {
  ReportBilancioOpzioni2 options(nullptr, nullptr);
  ParametriReport& parameters = options.reportParameters;
  const AccountSwitches initial = ReadSwitches(parameters);
  EXPECT_TRUE(initial.accounts);
  WriteSwitches(parameters, initial);
  EXPECT_EQ(Utf8(parameters.GetFlagsText()), "") << "unchanged switches write no key";
  AccountSwitches off = initial;
  off.accounts = false;
  WriteSwitches(parameters, off);
  EXPECT_EQ(Utf8(parameters.GetFlagsText()), "XA;");
  EXPECT_FALSE(ReadSwitches(parameters).accounts);
  WriteSwitches(parameters, initial);
  EXPECT_EQ(Utf8(parameters.GetFlagsText()), "") << "checking again removes XA";

  struct Case {
    const char* name;
    int subdivision;
    bool period;
    bool accounts;
    bool current, previous, accountOptions;
  };
  const Case cases[] = {
      {"nothing chosen", 0, false, true, true, true, true},
      {"a period", 0, true, true, true, false, true},
      {"columns by period", 1, false, true, false, false, true},
      {"accounts unchecked", 0, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.periods.subdivisionKind = c.subdivision;
    options.periods.period.specified = c.period;
    const BaseEnabling enabling = ComputeEnabling(options, c.accounts);
    EXPECT_EQ(enabling.currentHeadings, c.current);
    EXPECT_EQ(enabling.previousYear, c.previous);
    EXPECT_EQ(enabling.accountOptions, c.accountOptions);
  }
}

// What the page edits hand to the option text. A title holding "," is kept
// whole; one holding ";" would become other entries and is refused with
// message 3590, the option text left as it was. The raw text edits are read
// entry by entry, each ended by ";", a value keeping its ",".
TEST(BilancioPagine, OptionTextValuesWithSeparators) {
  GetMsgMgr()->Clear();
  ParametriReport edited;
  edited.SetDescription(TriStateCString(W("Net, gross"), false));
  EXPECT_EQ(Utf8(edited.GetFlagsText()), "DES=Net, gross;");
  edited.SetDescription(TriStateCString(W("Net; gross"), false));
  EXPECT_EQ(Utf8(edited.GetFlagsText()), "DES=Net, gross;");
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3590);

  struct Case {
    const char* raw;
    const char* description;
    bool excluded;
    const char* percent;
  };
  const Case cases[] = {
      {"DES=Net, gross;XS;%=10;", "Net, gross", true, "10"},
      {"DES=A;B;%=1,2", "A", false, "1,2"},
      {"XS;DES=,;", ",", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    ParametriReport read;
    read.SetFlagsText(W(c.raw));
    EXPECT_EQ(Utf8(read.GetDescription().GetValue()), c.description);
    EXPECT_EQ(read.GetExcludeSection().GetValue(), c.excluded);
    EXPECT_EQ(Utf8(read.GetPercentBase().GetValue()), c.percent);
  }
}

class SectionPageTest : public ::testing::Test, public BookFixture {
 protected:
  static std::vector<SezioneReport*> Raw(const ReportCE& report) {
    std::vector<SezioneReport*> sections;
    for (const auto& section : report.GetSections()) sections.push_back(section.get());
    return sections;
  }
};

// The Sections list of the book's plan: headings indented by depth, the
// sections below one level deeper; unchecking a heading disables the
// sections below it up to the next heading of its depth.
TEST_F(SectionPageTest, SectionListAndAnchors) {
  ContDoppia& kind = MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE report(&kind, &options);
  ASSERT_TRUE(report.LoadPlan(kind.GetAccounts()));
  std::vector<SectionItem> items = BuildSectionItems(Raw(report));
  std::vector<std::string> shown;
  for (const SectionItem& item : items)
    shown.push_back(std::to_string(item.indent) + " " + Utf8(item.text) + (item.enabled ? "" : " (off)"));
  EXPECT_EQ(shown, (std::vector<std::string>{"1 * Balance sheet", "2 1 ASSETS", "2 2 LIABILITIES",
                                             "1 * Income statement", "2 3 EXPENSES",
                                             "2 4 REVENUE"}));
  // Unchecking the first heading: its sections go off, the next heading
  // and its sections stay on.
  items[0].section->GetParameters()->SetExcludeSection(TriStateBool(true, false));
  items = BuildSectionItems(Raw(report));
  std::vector<bool> enabled;
  for (const SectionItem& item : items) enabled.push_back(item.enabled);
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, true, true}));
}

// The anchor rule on a plan of "**" then "*": both are anchors; what
// follows the second depends on it alone.
TEST_F(SectionPageTest, AnchorRuleTable) {
  ContDoppia& kind = MakeBook();
  RigaList& rows = Accounts();
  rows.SetField(0, 4, W("**"));
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE report(&kind, &options);
  ASSERT_TRUE(report.LoadPlan(kind.GetAccounts()));
  struct Case {
    const char* name;
    bool firstChecked;
    bool secondChecked;
    std::vector<bool> enabled;
  };
  const Case cases[] = {
      {"both checked", true, true, {true, true, true, true, true, true}},
      {"first unchecked", false, true, {true, false, false, true, true, true}},
      {"second unchecked", true, false, {true, true, true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SectionItem> items = BuildSectionItems(Raw(report));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].indent, 2);
    EXPECT_EQ(items[1].indent, 3);
    items[0].checked = c.firstChecked;
    items[3].checked = c.secondChecked;
    ComputeItemEnabling(items);
    std::vector<bool> enabled;
    for (const SectionItem& item : items) enabled.push_back(item.enabled);
    EXPECT_EQ(enabled, c.enabled);
  }
}

// The rows of a section by mode: all, groups only, accounts only.
TEST_F(SectionPageTest, RowsByMode) {
  ContDoppia& kind = MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE report(&kind, &options);
  ASSERT_TRUE(report.LoadPlan(kind.GetAccounts()));
  std::vector<SectionItem> items = BuildSectionItems(Raw(report));
  ASSERT_GE(items.size(), 2u);
  SezioneReport& assets = *items[1].section;
  const auto texts = [&](int mode) {
    std::vector<std::string> found;
    for (const RowItem& item : BuildRowItems(assets, mode, W("<empty row>")))
      found.push_back(std::to_string(item.position) + (item.group ? " G " : " ") + Utf8(item.text));
    return found;
  };
  EXPECT_EQ(texts(0), (std::vector<std::string>{"1 1000\tCash", "2 1020\tBank",
                                                "3 G 10\tLiquid assets", "4 1100\tReceivables",
                                                "5 G 1\tTotal assets"}));
  EXPECT_EQ(texts(1), (std::vector<std::string>{"3 G 10\tLiquid assets", "5 G 1\tTotal assets"}));
  EXPECT_EQ(texts(2), (std::vector<std::string>{"1 1000\tCash", "2 1020\tBank", "4 1100\tReceivables"}));
}

}  // namespace
