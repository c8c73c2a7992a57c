/*
 * Checks how report options, written as entries ending in a semicolon, are read, inherited and
 * changed. An entry missing from a row is looked up in its parent, its upper level or its
 * defaults, depending on the option, and a result that nothing decides is marked undefined but
 * still carries a value. The tests typically build a chain of row, section and report, call a
 * getter or setter on the row and compare the value or the option text left behind. Section marks,
 * sign inversion and copying follow.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/ListaContCampo.h"
#include "reportparams/ParametriReport.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// A row level linked to a section, with parent and defaults of its own, and
// the section linked to the report: the three ways an option is inherited.
struct Levels {
  // Members are destroyed in reverse order, so the row goes before the section and report that the
  // links point to. A copied Levels would still link to the members of the original.
  ParametriReport report;
  ParametriReport section;
  ParametriReport row;

  Levels(const char* rowText, const char* parentText, const char* sectionText,
         const char* defaultsText, const char* reportText = "")
      : report(W(reportText)), section(W(sectionText)), row(W(rowText)) {
    section.SetUpperLevel(&report);
    row.SetUpperLevel(&section);
    // An empty text means no parent at all, rather than a parent without options.
    if (*parentText) row.SetParent(new ParametriReport(W(parentText)));
    if (*defaultsText) row.GetDefaults()->SetFlagsText(W(defaultsText));
  }
};

// An undefined result still has a value, the one that applies when no level decides. Both parts go
// into the text so that a case can tell no from undefined no.
std::string Show(const TriStateBool& value) {
  if (value.IsUndefined()) return value.GetValue() ? "undefined yes" : "undefined no";
  return value.GetValue() ? "yes" : "no";
}

}  // namespace

// For accounts the order is own text, parent, upper level, defaults, and the first one with a
// decision wins: ZA in the parent gives no although section and defaults have XA. Other options
// skip some links: excluding a section passes over the upper level, excluding a row goes no
// further than the parent, hiding members ignores the section, and treating a group as an account
// ignores the defaults.
TEST(ParametriReport, YesNoOptionsResolveThroughTheirLinks) {
  using Getter = std::function<TriStateBool(const ParametriReport&)>;
  const Getter excludeSection = [](const ParametriReport& p) { return p.GetExcludeSection(); };
  const Getter excludeAccounts = [](const ParametriReport& p) { return p.GetExcludeAccounts(); };
  const Getter excludeRow = [](const ParametriReport& p) { return p.GetExcludeRow(); };
  // GA alone also hides the members, but ZC is read before it, so ZC;GA; gives no.
  const Getter hideMembers = [](const ParametriReport& p) { return p.GetHideGroupMembers(); };
  const Getter excludeGroups = [](const ParametriReport& p) { return p.GetExcludeGroups(); };
  const Getter breakBefore = [](const ParametriReport& p) { return p.GetPageBreakBefore(); };
  const Getter breakAfter = [](const ParametriReport& p) { return p.GetPageBreakAfter(); };
  const Getter asAccount = [](const ParametriReport& p) { return p.GetGroupAsAccount(); };
  const Getter showAccounts = [](const ParametriReport& p) {
    return p.GetShowAccountsWithoutAmounts();
  };
  const Getter showGroups = [](const ParametriReport& p) {
    return p.GetShowGroupsWithoutAmounts();
  };
  const Getter showMoved = [](const ParametriReport& p) { return p.GetShowWithMovements(); };

  // With the exclusions X means yes and Z no. With the options for missing amounts and movements Z
  // means shown, so ZB0 gives yes and XB0 no.
  const struct {
    const char* name;
    const char* row;
    const char* parent;
    const char* section;
    const char* defaults;
    const Getter* option;
    const char* expected;
  } cases[] = {
      {"nothing anywhere", "", "", "", "", &excludeAccounts, "undefined no"},
      {"own X", "XA;", "", "ZA;", "", &excludeAccounts, "yes"},
      {"own X beats the section's Z", "XA;", "", "ZA;", "ZA;", &excludeAccounts, "yes"},
      {"own Z", "ZA;", "XA;", "", "", &excludeAccounts, "no"},
      {"parent first", "", "ZA;", "XA;", "XA;", &excludeAccounts, "no"},
      {"then the upper level", "", "", "XA;", "ZA;", &excludeAccounts, "yes"},
      {"then the defaults", "", "", "", "XA;", &excludeAccounts, "yes"},
      {"a value entry is no flag", "XA=1;", "", "", "", &excludeAccounts, "undefined no"},
      {"section: no upper level", "", "", "XS;", "", &excludeSection, "undefined no"},
      {"section: defaults", "", "", "", "XS;", &excludeSection, "yes"},
      {"row: parent only", "", "", "XL;", "XL;", &excludeRow, "undefined no"},
      {"row: parent", "", "XL;", "", "", &excludeRow, "yes"},
      {"members: GA hides them", "GA;", "", "", "", &hideMembers, "yes"},
      {"members: ZC before GA", "ZC;GA;", "", "", "", &hideMembers, "no"},
      {"members: not from the section", "", "", "XC;", "", &hideMembers, "undefined no"},
      {"groups: from the section", "", "", "XG;", "", &excludeGroups, "yes"},
      {"break before: PB", "PB;", "", "", "", &breakBefore, "yes"},
      {"break before: PN", "PN;", "", "", "PB;", &breakBefore, "no"},
      {"break after: defaults", "", "", "", "PA;", &breakAfter, "yes"},
      {"break after: PB does not count", "PB;", "", "", "", &breakAfter, "undefined no"},
      {"group as account: parent", "", "GA;", "", "", &asAccount, "yes"},
      {"group as account: not the defaults", "", "", "", "GA;", &asAccount, "undefined no"},
      {"accounts without amounts: ZB0", "ZB0;", "", "", "", &showAccounts, "yes"},
      {"accounts without amounts: section", "", "", "XB0;", "", &showAccounts, "no"},
      {"groups without amounts: defaults", "", "", "", "ZD0;", &showGroups, "yes"},
      {"with movements: section", "", "", "ZM0;", "", &showMoved, "yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Levels levels(c.row, c.parent, c.section, c.defaults);
    EXPECT_EQ(Show((*c.option)(levels.row)), c.expected);
  }
}

TEST(ParametriReport, NoExclusionsOnTheReportReachesEveryLevel) {
  // NOXL stands two links above the row and still overrides the row's own XA, XL and XC as well as
  // the section's XG. The answer is a plain no, not an undefined one.
  Levels levels("XA;XL;XC;XG=2;", "", "XG;", "", "NOXL;");
  EXPECT_EQ(Show(levels.row.GetExcludeAccounts()), "no");
  EXPECT_EQ(Show(levels.row.GetExcludeRow()), "no");
  EXPECT_EQ(Show(levels.row.GetHideGroupMembers()), "no");
  EXPECT_EQ(Show(levels.section.GetExcludeGroups()), "no");
  // The group level is not affected.
  int level = -1;
  EXPECT_EQ(Show(levels.row.GetExcludeGroupsFromLevel(level)), "yes");
  EXPECT_EQ(level, 2);
  // Options outside the exclusions keep their keys.
  levels.row.SetFlagsText(W("XS;"));
  EXPECT_EQ(Show(levels.row.GetExcludeSection()), "yes");
}

TEST(ParametriReport, GroupExclusionWithALevel) {
  const struct {
    const char* row;
    const char* section;
    const char* expected;
    int level;
  } cases[] = {
      {"XG;", "", "yes", 0},      {"XG=3;", "", "yes", 3}, {"XG4;", "", "yes", 4},
      {"ZG2;", "XG=1;", "no", 2}, {"", "XG=1;", "yes", 1}, {"", "", "undefined no", 0},
  };
  // The level may follow directly or after an equals sign: XG4 gives 4, XG=3 gives 3, and XG alone
  // gives 0. The row's own ZG2 hides the section's XG=1, so answer and level come from the same
  // entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Levels levels(c.row, "", c.section, "");
    // Starting at -1 shows that the level is written in each case, as 0 when nothing decides.
    int level = -1;
    EXPECT_EQ(Show(levels.row.GetExcludeGroupsFromLevel(level)), c.expected);
    EXPECT_EQ(level, c.level);
  }

  Levels levels("", "", "XG=2;", "");
  // Answer and level must both match the inherited ones for nothing to be written: the section
  // gives yes at 2, so yes at 3 needs an entry. The no that follows replaces XG=3 and, at level 0,
  // is written without a number.
  levels.row.SetExcludeGroupsFromLevel(TriStateBool(true, false), 2);  // as inherited
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "");
  levels.row.SetExcludeGroupsFromLevel(TriStateBool(true, false), 3);
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "XG=3;");
  levels.row.SetExcludeGroupsFromLevel(TriStateBool(false, false), 0);
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "ZG;");
}

// The new value is compared with what the links give without the row's own entry. With XA in both
// section and row, no therefore turns the own entry into ZA, while no over nothing writes nothing,
// since the undefined value is already no. Other entries stay: A;XA;B; becomes A;B;.
TEST(ParametriReport, YesNoSettersWriteOnlyWhatDiffersFromTheInheritedValue) {
  const struct {
    const char* name;
    const char* row;
    const char* section;
    // For no, SetGroupAsAccount just removes GA. SetHideGroupMembers keeps GA, which also makes
    // the group an account, and adds ZC to overrule it.
    std::function<void(ParametriReport&)> set;
    const char* expected;
  } cases[] = {
      {"equal to the section", "", "XA;",
       [](ParametriReport& p) { p.SetExcludeAccounts(TriStateBool(true, false)); }, ""},
      {"against the section", "XA;", "XA;",
       [](ParametriReport& p) { p.SetExcludeAccounts(TriStateBool(false, false)); }, "ZA;"},
      {"undefined removes", "A;XA;B;", "",
       [](ParametriReport& p) { p.SetExcludeAccounts(TriStateBool()); }, "A;B;"},
      {"yes over nothing", "", "",
       [](ParametriReport& p) { p.SetExcludeRow(TriStateBool(true, false)); }, "XL;"},
      {"no over nothing is the inherited no", "", "",
       [](ParametriReport& p) { p.SetExcludeRow(TriStateBool(false, false)); }, ""},
      {"ZB0 equal to the inherited value", "", "ZB0;",
       [](ParametriReport& p) { p.SetShowAccountsWithoutAmounts(TriStateBool(true, false)); }, ""},
      {"ZB0 ignores the undefined mark", "", "",
       [](ParametriReport& p) { p.SetShowAccountsWithoutAmounts(TriStateBool(true, true)); },
       "ZB0;"},
      {"XD0 against the section", "", "ZD0;",
       [](ParametriReport& p) { p.SetShowGroupsWithoutAmounts(TriStateBool(false, false)); },
       "XD0;"},
      {"group as account", "", "",
       [](ParametriReport& p) { p.SetGroupAsAccount(TriStateBool(true, false)); }, "GA;"},
      {"group as account: no removes", "GA;", "",
       [](ParametriReport& p) { p.SetGroupAsAccount(TriStateBool(false, false)); }, ""},
      {"members: the value in effect changes nothing", "GA;", "",
       [](ParametriReport& p) { p.SetHideGroupMembers(TriStateBool(true, false)); }, "GA;"},
      {"members: shown", "GA;", "",
       [](ParametriReport& p) { p.SetHideGroupMembers(TriStateBool(false, false)); }, "GA;ZC;"},
      {"page break before", "", "",
       [](ParametriReport& p) { p.SetPageBreakBefore(TriStateBool(true, false)); }, "PB;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Levels levels(c.row, "", c.section, "");
    // Given an undefined value, SetExcludeAccounts removes the entry, whereas
    // SetShowAccountsWithoutAmounts goes by the value alone and writes ZB0.
    c.set(levels.row);
    EXPECT_EQ(Utf8(levels.row.GetFlagsText()), c.expected);
  }
}

TEST(ParametriReport, ValueOptions) {
  // The options are found in different places: description and group level in the row, percent
  // base in the parent, VNOTES in the defaults. A value taken from the defaults still counts as
  // defined.
  Levels levels("DES=Own;G3;", "%=TOT;", "", "DES=Default;VNOTES;");
  EXPECT_EQ(Utf8(levels.row.GetDescription().GetValue()), "Own");
  EXPECT_TRUE(levels.row.GetDescription().IsDefined());
  EXPECT_EQ(levels.row.GetGroupLevel(), TriStateInt(3, false));
  EXPECT_EQ(Utf8(levels.row.GetPercentBase().GetValue()), "TOT");
  EXPECT_EQ(levels.row.GetVisualizzazione().GetValue(), ElementiReport::kNotes);
  EXPECT_TRUE(levels.row.GetVisualizzazione().IsDefined());

  // Setting an undefined description removes DES=Own, so the default shows through again.
  levels.row.SetDescription(TriStateCString());
  EXPECT_EQ(Utf8(levels.row.GetDescription().GetValue()), "Default");
  levels.row.SetDescription(TriStateCString(W("New"), false));
  levels.row.SetGroupLevel(TriStateInt(5, false));
  levels.row.SetVisualizzazione(TriStateVisualizzazione(ElementiReport::kHeader, false));
  levels.row.SetPercentBase(TriStateCString(W("BS"), false));
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "DES=New;G5;VHEADER;%=BS;");

  // A bare "%" is a defined empty base; a bare "DES" is no description.
  ParametriReport bare(W("%;DES;"));
  EXPECT_TRUE(bare.GetPercentBase().IsDefined());
  EXPECT_TRUE(bare.GetDescription().IsUndefined());
  EXPECT_EQ(bare.GetGroupLevel(), TriStateInt(0, true));
  EXPECT_EQ(bare.GetVisualizzazione().GetValue(), ElementiReport::kBalance);
  EXPECT_TRUE(bare.GetVisualizzazione().IsUndefined());

  // The group level is written only when it differs from the inherited one.
  Levels inherit("G4;", "G4;", "", "");
  inherit.row.SetGroupLevel(TriStateInt(4, false));
  EXPECT_EQ(Utf8(inherit.row.GetFlagsText()), "");

  // Formatting is on until an XFORMAT entry turns it off, here one inherited from the defaults.
  EXPECT_TRUE(inherit.row.GetFormatting());
  inherit.row.GetDefaults()->SetFormatting(false);
  EXPECT_FALSE(inherit.row.GetFormatting());
  EXPECT_EQ(Utf8(inherit.row.GetDefaults()->GetFlagsText()), "XFORMAT;");
}

TEST(ParametriReport, ColumnsShownAndHidden) {
  // CV lists the shown columns and CX the hidden ones, separated by commas. Names match without
  // regard to case, and an index stands for a column name: 5 finds Balance in the section's list.
  Levels levels("CV=budget;", "", "CX=Balance,Prior;", "");
  EXPECT_EQ(Show(levels.row.GetColumnVisible(W("Budget"))), "yes");
  EXPECT_EQ(Show(levels.row.GetColumnVisibleByIndex(5)), "no");  // Balance
  EXPECT_EQ(Show(levels.row.GetColumnVisibleByIndex(9)), "no");  // Prior
  EXPECT_EQ(Show(levels.row.GetColumnVisibleByIndex(2)), "undefined yes");
  EXPECT_EQ(Show(levels.row.GetColumnVisibleByIndex(15)), "undefined no");

  // Undecided, a notes section has no description column.
  levels.row.SetVisualizzazione(TriStateVisualizzazione(ElementiReport::kNotes, false));
  // This rule compares the name exactly, so description in lower case stays shown, unlike the
  // lookups in CV and CX.
  EXPECT_EQ(Show(levels.row.GetColumnVisible(W("Description"))), "undefined no");
  EXPECT_EQ(Show(levels.row.GetColumnVisible(W("description"))), "undefined yes");
  EXPECT_EQ(Show(levels.row.GetColumnVisible(W("Account"))), "undefined yes");

  levels.row.SetFlagsText(W("CV=budget;"));
  // Hiding takes budget out of CV and puts BUDGET into CX. Column 5 adds nothing because the
  // section already hides Balance, and column 1 is added under its name, Account.
  levels.row.SetColumnVisible(W("BUDGET"), TriStateBool(false, false));
  levels.row.SetColumnVisibleByIndex(5, TriStateBool(false, false));  // hidden already
  levels.row.SetColumnVisibleByIndex(1, TriStateBool(false, false));
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "CX=BUDGET,Account;");
  levels.row.SetColumnVisible(W("account"), TriStateBool());
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "CX=BUDGET;");
}

TEST(ParametriReport, SectionMarksLevelsAndRanks) {
  const struct {
    const char* mark;
    TriStateInt level;
    int rank;
  } cases[] = {
      {"*", TriStateInt(4, false), 1},
      {"**", TriStateInt(5, false), 2},
      {"***", TriStateInt(6, false), 3},
      {"#", TriStateInt(3, false), ParametriReport::kNoRank},
      {"#X", TriStateInt(2, false), ParametriReport::kNoRank},
      {"1", TriStateInt(1, false), ParametriReport::kNoRank},
      {"#x", TriStateInt(1, false), ParametriReport::kNoRank},
      {"", TriStateInt(0, true), ParametriReport::kNoRank},
  };
  // Stars give both level and rank: one star is level 4 and rank 1, three are level 6 and rank 3.
  // The marks # and #X have a level but no rank. Marks such as 1 or #x count as level 1, so case
  // matters, and no mark gives an undefined 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    ParametriReport options(W(""), W(c.mark));
    EXPECT_EQ(options.GetTotalLevel(), c.level);
    EXPECT_EQ(options.GetLevelRank(), c.rank);
    EXPECT_EQ(options.HasSectionMark(), *c.mark != 0);
  }

  ParametriReport options(W(""), W("Q"));
  options.SetTotalLevel(TriStateInt(1, false));  // the level already in effect
  EXPECT_EQ(Utf8(options.GetSectionMark()), "Q");
  options.SetTotalLevel(TriStateInt(5, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "**");
  // Level 7 has no mark, so the call is ignored and ** stays.
  options.SetTotalLevel(TriStateInt(7, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "**");
  // Level 1 has no fixed mark, so a question mark is written; the earlier Q does not come back.
  options.SetTotalLevel(TriStateInt(1, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "?");
  options.ClearSectionMark();
  EXPECT_FALSE(options.HasSectionMark());

  ListaContCampo choices;
  options.GetSectionMarkChoices(choices);
  std::string listed;
  for (const ContCampo& item : choices)
    listed +=
        Utf8(item.GetField(1)) + " " + Utf8(item.GetField(2)) + " " + Utf8(item.GetField(3)) + "|";
  // Each choice is level, mark and name. Levels 1 and 6 can occur but are not offered.
  EXPECT_EQ(listed, "4 * Heading|5 ** Heading 2|3 # Notes|2 #X Hidden|");
}

// Each SINVERT found in row, parent and defaults flips the result, so one or three give true and
// two cancel out.
TEST(ParametriReport, SignInversionCancelsOutAlongTheLinks) {
  const struct {
    const char* own;
    const char* parent;
    const char* defaults;
    bool expected;
  } cases[] = {
      {"SINVERT;", "", "", true},
      {"SINVERT;", "SINVERT;", "", false},
      {"", "SINVERT;", "", true},
      {"", "SINVERT;", "SINVERT;", false},
      {"SINVERT;", "SINVERT;", "SINVERT;", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.own) + "/" + c.parent + "/" + c.defaults);
    Levels levels(c.own, c.parent, "SINVERT;", c.defaults);  // the section is no link here
    EXPECT_EQ(levels.row.GetInvertSign(), c.expected);
  }

  Levels levels("", "LINVERT;", "", "");
  EXPECT_TRUE(levels.row.GetLineInvertSign());
  levels.row.SetLineInvertSign(true);  // in effect already
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "");
  // The parent's LINVERT stays in force, so false is reached by adding a second LINVERT to the
  // row, not by removing one.
  levels.row.SetLineInvertSign(false);
  EXPECT_EQ(Utf8(levels.row.GetFlagsText()), "LINVERT;");
  EXPECT_FALSE(levels.row.GetLineInvertSign());
}

TEST(ParametriReport, CopiesCloneParentAndDefaultsAndShareTheUpperLevel) {
  Levels levels("XA;", "ZL;", "", "VNOTES;");
  levels.row.SetFlagsText(W("XA;"));  // modified
  ParametriReport copy(levels.row);
  // Just the pointer is copied, so the section has to outlive the copy.
  EXPECT_EQ(copy.GetUpperLevel(), &levels.section);
  ASSERT_NE(copy.GetParent(), nullptr);
  EXPECT_NE(copy.GetParent(), levels.row.GetParent());
  EXPECT_EQ(Utf8(copy.GetParent()->GetFlagsText()), "ZL;");
  EXPECT_NE(copy.GetDefaults(), levels.row.GetDefaults());
  EXPECT_EQ(copy.GetVisualizzazione().GetValue(), ElementiReport::kNotes);
  // The modified mark is copied too, and asking for it clears it, hence the second answer.
  EXPECT_TRUE(copy.TestModified());
  EXPECT_FALSE(copy.TestModified());

  std::unique_ptr<ParametriReport> clone(levels.row.Clone());
  // Changes the original's parent after cloning: the clone keeps ZL and says no, while the later
  // assignment picks up XL.
  levels.row.GetParent()->SetFlagsText(W("XL;"));
  EXPECT_EQ(Show(clone->GetExcludeRow()), "no");

  ParametriReport assigned;
  assigned = levels.row;
  EXPECT_EQ(Show(assigned.GetExcludeRow()), "yes");
  EXPECT_FALSE(ParametriReport(W("A;"), W("*")).TestModified());
  EXPECT_EQ(ParametriReport().GetProfitKind(), TriStateInt());
}
