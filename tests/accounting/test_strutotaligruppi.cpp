// The group totaliser: members added into their groups level by level,
// zero sums removed, signed Gr, the flag column, row styles, loops and
// over-deep chains, missing and duplicated groups, and the group order.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../document/test_messages_support.h"
#include "../document/test_save_support.h"
#include "accounting/StruTotaliGruppi.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StatusProgress.h"

using savetest::Utf8;
using savetest::W;

namespace {

constexpr int kGroup = 1010;
constexpr int kGr = 1014;
constexpr int kBalance = 1025;
constexpr int kOpening = 1024;
constexpr int kFlag = 1019;

// Rows of "group|gr|balance|opening" (empty parts left out).
RigaList MakeRows(const std::vector<std::vector<const char*>>& rows) {
  RigaList list;
  for (const auto& fields : rows) {
    Riga row;
    const int ids[] = {kGroup, kGr, kBalance, kOpening};
    for (size_t i = 0; i < fields.size() && i < 4; ++i) {
      if (fields[i][0] != '\0') row.SetField(ids[i], W(fields[i]));
    }
    list.AppendRow(row, true);
  }
  return list;
}

StruTotaliGruppi MakeTotaliser() {
  StruTotaliGruppi totals(2, 3);
  totals.groupColumn = kGroup;
  totals.grColumn = kGr;
  totals.AddSumColumn(kBalance);
  totals.AddSumColumnFormat(kOpening, 3, 3);
  return totals;
}

std::string Field(const RigaList& rows, int row, int column) {
  return Utf8(rows.GetAt(row)->GetField(column));
}

class StruTotaliGruppiTest : public ::testing::Test {
 protected:
  savetest::ScopedMessages messages;
  BDTabDati table{nullptr, 100};
};

}  // namespace

TEST_F(StruTotaliGruppiTest, MembersAddIntoGroupsOfGroups) {
  RigaList rows = MakeRows({
      {"", "G1", "100.00", "1"},
      {"G", "", "999.00"},  // a stale total is cleared first
      {"", "G1", "50.5", "2.5"},
      {"G1", "G", "", ""},
      {"", "G2", "-20.00"},
      {"G2", "G"},
  });
  const StruTotaliGruppi totals = MakeTotaliser();
  EXPECT_EQ(totals.GetSumColumns(), (std::vector<int>{kOpening, kBalance}));
  totals.Recalculate(rows, &table);
  EXPECT_EQ(Field(rows, 3, kBalance), "150.50");
  EXPECT_EQ(Field(rows, 3, kOpening), "3.500");
  EXPECT_EQ(Field(rows, 5, kBalance), "-20.00");
  EXPECT_EQ(Field(rows, 1, kBalance), "130.50");
  EXPECT_EQ(Field(rows, 1, kOpening), "3.500");
  for (int i = 0; i < rows.GetCount(); ++i) {
    EXPECT_FALSE(rows.GetAt(i)->HasAnyField(StruTotaliGruppi::kLevelField)) << i;
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// Seventy sum columns (more than one walk of a row's fields takes): every
// column of every group is the sum of its members', groups of groups too.
TEST_F(StruTotaliGruppiTest, SeventySumColumnsAreEachTotalled) {
  constexpr int kFirst = 15000;
  constexpr int kColumns = 70;
  // Members of G1: cents 100 * k + 25 and -105 in column k; G holds G1
  // and a member of 80 cents in the even columns.
  RigaList rows = MakeRows({{"", "G1"}, {"", "G1"}, {"G1", "G"}, {"", "G"}, {"G"}});
  const auto text = [](long long cents) {
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    while (digits.size() < 3) digits.insert(0, "0");
    return (cents < 0 ? "-" : "") + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
  };
  StruTotaliGruppi totals(2, 3);
  totals.groupColumn = kGroup;
  totals.grColumn = kGr;
  for (int k = 0; k < kColumns; ++k) {
    totals.AddSumColumn(kFirst + k);
    rows.GetAt(0)->SetField(kFirst + k, W(text(100LL * k + 25).c_str()));
    rows.GetAt(1)->SetField(kFirst + k, W("-1.05"));
    if (k % 2 == 0) rows.GetAt(3)->SetField(kFirst + k, W("0.80"));
    rows.GetAt(4)->SetField(kFirst + k, W("123.45"));  // a stale total
  }
  totals.Recalculate(rows, &table);
  for (int k = 0; k < kColumns; ++k) {
    SCOPED_TRACE("column " + std::to_string(k));
    const long long group1 = 100LL * k + 25 - 105;
    EXPECT_EQ(Field(rows, 2, kFirst + k), text(group1));
    const long long group = group1 + (k % 2 == 0 ? 80 : 0);
    EXPECT_EQ(Field(rows, 4, kFirst + k), group == 0 ? "" : text(group));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// One progress step per row and sweep, and the total raised with each sweep
// (here 3 level sweeps, then 4 sweeps after the position went back to 0),
// on top of what an outer task announced.
TEST_F(StruTotaliGruppiTest, ProgressTotalGrowsWithEverySweep) {
  StatusProgress progress;
  StatusProgress* previous = SetStatusProgress(&progress);
  RigaList rows = MakeRows({{"", "G1", "1"}, {"G1", "G"}, {"G"}, {"", "G", "2"}});
  progress.Begin(10, 0);
  MakeTotaliser().Recalculate(rows, &table);
  EXPECT_EQ(progress.GetPosition(), 4 * 4);
  EXPECT_EQ(progress.GetTotal(), 10 + 4 * 4);
  EXPECT_EQ(progress.GetLevel(), 1);
  progress.End();
  SetStatusProgress(previous);
  EXPECT_EQ(Field(rows, 2, kBalance), "3.00");
}

TEST_F(StruTotaliGruppiTest, ZeroSumsAreRemovedAndEmptyListsDoNothing) {
  RigaList rows = MakeRows({{"", "T", "100.00"}, {"", "T", "-100.00"}, {"T", "", "5.00"}});
  MakeTotaliser().Recalculate(rows, &table);
  EXPECT_FALSE(rows.GetAt(2)->HasAnyField(kBalance));
  RigaList empty;
  MakeTotaliser().Recalculate(empty, &table);
  EXPECT_EQ(messages.Count(), 0u);
  // Without the group or the Gr column nothing happens.
  RigaList untouched = MakeRows({{"", "T", "1.00"}, {"T", "", "9.00"}});
  StruTotaliGruppi noGr = MakeTotaliser();
  noGr.grColumn = 0;
  noGr.Recalculate(untouched, &table);
  EXPECT_EQ(Field(untouched, 1, kBalance), "9.00");
}

TEST_F(StruTotaliGruppiTest, LoopsAreReportedAndLeaveGroupsCleared) {
  RigaList selfLoop = MakeRows({{"", "A", "5.00"}, {"A", "A", "7.00"}});
  MakeTotaliser().Recalculate(selfLoop, &table);
  EXPECT_FALSE(selfLoop.GetAt(1)->HasAnyField(kBalance));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.At(0)->GetHelpTopic(), 3021);
  EXPECT_EQ(Utf8(messages.At(0)->GetItem()), "A");

  RigaList pair = MakeRows({{"", "A", "5.00"}, {"A", "B"}, {"B", "A"}});
  MakeTotaliser().Recalculate(pair, &table);
  EXPECT_FALSE(pair.GetAt(1)->HasAnyField(kBalance));
  EXPECT_EQ(messages.Count(), 2u);
  for (int i = 0; i < pair.GetCount(); ++i) {
    EXPECT_FALSE(pair.GetAt(i)->HasAnyField(StruTotaliGruppi::kLevelField));
  }
}

// An account under a chain of groups G1 (its own group) to Gn.
TEST_F(StruTotaliGruppiTest, NinetyEightLevelsAreTotalledNinetyNineAreALoop) {
  auto chain = [](int levels) {
    RigaList rows;
    Riga account;
    account.SetField(kGr, W("G1"));
    account.SetField(kBalance, W("1.00"));
    rows.AppendRow(account, true);
    for (int i = 1; i <= levels; ++i) {
      Riga group;
      group.SetField(kGroup, W("G" + std::to_string(i)));
      if (i < levels) group.SetField(kGr, W("G" + std::to_string(i + 1)));
      rows.AppendRow(group, true);
    }
    return rows;
  };
  RigaList deep = chain(98);
  MakeTotaliser().Recalculate(deep, &table);
  EXPECT_EQ(Field(deep, 98, kBalance), "1.00");
  EXPECT_EQ(messages.Count(), 0u);
  RigaList tooDeep = chain(99);
  MakeTotaliser().Recalculate(tooDeep, &table);
  EXPECT_FALSE(tooDeep.GetAt(1)->HasAnyField(kBalance));
  EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(StruTotaliGruppiTest, SignedGrAndFlags) {
  RigaList rows = MakeRows({{"", "-T", "30.00"}, {"T"}, {"", "[T]", "100.00"}, {"S", "T"}, {"E", "S"}});
  StruTotaliGruppi totals = MakeTotaliser();
  totals.signedGr = true;
  totals.flagColumn = kFlag;
  totals.Recalculate(rows, nullptr);
  EXPECT_EQ(Field(rows, 1, kBalance), "70.00");
  // T holds accounts (bit 1); S holds only an empty group.
  EXPECT_EQ(rows.GetAt(1)->GetFieldInt(kFlag), 1);
  EXPECT_EQ(rows.GetAt(3)->GetFieldInt(kFlag), 0);
}

// What the run made of a member's sum columns as memberRead is told of
// it: "-" where it adds no values of the member into a group, else by sum
// column "e" (empty), "u" and the whole units, or "t" (another text).
std::string ValuesTold(const uint8_t* kinds, const int64_t* units, int columns) {
  if (kinds == nullptr) return "-";
  std::string text;
  for (int c = 0; c < columns; ++c) {
    if (c > 0) text += ",";
    if (kinds[c] == StruTotaliGruppi::kMemberValueEmpty) text += "e";
    if (kinds[c] == StruTotaliGruppi::kMemberValueUnits) text += "u" + std::to_string(units[c]);
    if (kinds[c] == StruTotaliGruppi::kMemberValueText) text += "t";
  }
  return text;
}

// The caller told of each member as the run reads it: level by level, in
// row order within a level, with the views of the group code, the sum
// columns (ascending), the flag and the further keys asked for, and which
// of them the walk met, and what the run made of the sum columns of a
// member it adds into a group; a group row is read with its sums cleared.
TEST_F(StruTotaliGruppiTest, MembersAreToldAsTheyAreRead) {
  constexpr int kNote = 1030;
  RigaList rows = MakeRows({{"", "G1", "100.00", "1"},
                            {"G", "", "999.00"},
                            {"", "G1", "50.5"},
                            {"G1", "G"},
                            {"", "G", "-", "1.2345"},
                            {"", "X", "7.00"}});
  rows.GetAt(0)->SetField(kNote, u"first");
  rows.GetAt(0)->SetFieldInt(kFlag, 4);
  StruTotaliGruppi totals = MakeTotaliser();
  totals.flagColumn = kFlag;
  totals.memberKeys = {kNote};
  std::map<const Riga*, int> position;
  for (int i = 0; i < rows.GetCount(); ++i) position[rows.GetAt(i)] = i;
  std::vector<std::string> told;
  totals.memberRead = [&](const Riga& row, const std::u16string_view* views, uint64_t found, const uint8_t* kinds,
                          const int64_t* units) {
    std::string text = std::to_string(position.at(&row)) + ":";
    for (int k = 0; k < 5; ++k) text += Utf8(CStringW(std::u16string(views[k]).c_str())) + "|";
    told.push_back(text + std::to_string(found) + "|" + ValuesTold(kinds, units, 2));
  };
  totals.Recalculate(rows, &table);
  // Opening (3 decimals) before balance (2): "1.2345" has too many
  // decimals and "-" no digits; X names no group, G1 and G have their own
  // totals.
  EXPECT_EQ(told, (std::vector<std::string>{"0:|1|100.00|4|first|30|u1000,u10000", "2:||50.5|||4|e,u5050",
                                            "4:|1.2345|-|||6|t,t", "5:||7.00|||4|-", "3:G1|||||1|-",
                                            "1:G|||||1|-"}));
  EXPECT_EQ(Field(rows, 3, kBalance), "150.50");
  EXPECT_EQ(rows.GetAt(3)->GetFieldInt(kFlag), 5);
}

// Rows the caller answers for (their Gr given, no walk of their group
// code, level or order text) end as the run that reads them leaves them:
// every row's record, entered texts and style, the order, the messages.
TEST_F(StruTotaliGruppiTest, KnownMembersEndAsReadOnes) {
  constexpr int kEntered = 1040;
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    bool signedGr;
  };
  const std::vector<Case> cases = {
      {"groups of groups", {{"", "G1", "100.00", "1"}, {"G", "", "999.00"}, {"", "G1", "50.5", "2.5"},
                            {"G1", "G"}, {"", "G2", "-20.00"}, {"G2", "G"}, {"", "", "3.00"}}, false},
      {"signed Gr", {{"", "-T", "30.00"}, {"T"}, {"", "[T]", "100.00"}, {"S", "T"}, {"E", "S"}, {"", "-", "1.00"}},
       true},
      {"missing and duplicated groups", {{"", "X", "1.00"}, {"", "G", "2.00"}, {"G"}, {"G", "", "8.00"}}, false},
      {"loop", {{"", "A", "5.00"}, {"A", "A", "7.00"}, {"", "B", "1.00"}, {"B", "C"}, {"C", "B"}}, false},
      {"texts and units", {{"", "G", "1.005", "x"}, {"", "G", "99999999999999999.99"}, {"", "G", "1.00"},
                           {"G", "H"}, {"H"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each way runs on rows of its own, made alike; the second row of each
    // list has an entered text (the level goes from those as well).
    const auto make = [&] {
      RigaList rows = MakeRows(c.rows);
      rows.GetAt(1)->SetEnteredText(kEntered, u"typed");
      return rows;
    };
    const auto runOf = [&](bool known) {
      RigaList rows = make();
      StruTotaliGruppi totals = MakeTotaliser();
      totals.signedGr = c.signedGr;
      totals.flagColumn = kFlag;
      totals.sortAfter = true;
      totals.setRowStyles = true;
      totals.reportMissingGroup = true;
      totals.reportDuplicateGroups = true;
      // The Gr of every row without a group code, one text per row (rows
      // alike share none).
      std::map<const Riga*, std::u16string> grs;
      for (int i = 0; i < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        if (row.GetFieldView(kGroup).empty()) grs[&row] = std::u16string(row.GetFieldView(kGr));
      }
      int asked = 0;
      if (known) {
        totals.knownMember = [&](const Riga& row, const std::u16string*& gr) {
          ++asked;
          const auto found = grs.find(&row);
          if (found == grs.end()) return false;
          gr = &found->second;
          return true;
        };
      }
      const size_t before = messages.Count();
      totals.Recalculate(rows, &table);
      std::vector<std::string> seen;
      for (int i = 0; i < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        // The records unit by unit (their keys and lengths too).
        std::string units;
        for (const ContCampo* record : {&row.values, &row.enteredTexts}) {
          for (uint32_t u = 0; u < record->GetLength(); ++u) units += std::to_string(record->GetRawBuffer()[u]) + ",";
          units += "/";
        }
        seen.push_back(units + std::to_string(row.textStyle) + "/" + Field(rows, i, kGroup) + "/" +
                       Field(rows, i, kBalance) + "/" + Field(rows, i, kOpening) + "/" +
                       std::to_string(row.GetFieldInt(kFlag)));
      }
      for (size_t m = before; m < messages.Count(); ++m) {
        seen.push_back(std::to_string(messages.At(m)->GetHelpTopic()) + " " + Utf8(messages.At(m)->GetItem()) + " " +
                       std::to_string(messages.At(m)->GetRow()));
      }
      if (known) EXPECT_EQ(asked, rows.GetCount());
      return seen;
    };
    const std::vector<std::string> read = runOf(false);
    EXPECT_EQ(runOf(true), read);
  }
}

TEST_F(StruTotaliGruppiTest, RowStylesByLevel) {
  RigaList accounts = MakeRows({{"", "", "1.00"}, {"", "", "2.00"}});
  StruTotaliGruppi totals = MakeTotaliser();
  totals.setRowStyles = true;
  totals.Recalculate(accounts, nullptr);
  EXPECT_EQ(accounts.GetAt(0)->textStyle, StyleForLevel(0, 1));
  RigaList rows = MakeRows({{"", "G", "1.00"}, {"G", "H"}, {"H"}, {"E"}});
  totals.Recalculate(rows, nullptr);
  EXPECT_EQ(rows.GetAt(0)->textStyle, StyleForLevel(0, 3));
  EXPECT_EQ(rows.GetAt(1)->textStyle, StyleForLevel(1, 3));
  EXPECT_EQ(rows.GetAt(2)->textStyle, StyleForLevel(2, 3));
  EXPECT_EQ(rows.GetAt(3)->textStyle, StyleForLevel(1, 3));  // an empty group
}

// A Gr naming no group and a group code on two rows, each reported on
// request (the duplicate with both rows); the first row with the code gets
// the totals whether reported or not.
TEST_F(StruTotaliGruppiTest, MissingAndDuplicatedGroups) {
  RigaList rows = MakeRows({{"", "X", "1.00"}, {"", "G", "2.00"}, {"G"}, {"G", "", "8.00"}});
  StruTotaliGruppi totals = MakeTotaliser();
  totals.Recalculate(rows, &table);
  EXPECT_EQ(Field(rows, 2, kBalance), "2.00");
  EXPECT_FALSE(rows.GetAt(3)->HasAnyField(kBalance));
  EXPECT_EQ(messages.Count(), 0u);

  totals.reportDuplicateGroups = true;
  totals.Recalculate(rows, &table);
  EXPECT_EQ(Field(rows, 2, kBalance), "2.00");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.At(0)->GetHelpTopic(), 6049);
  EXPECT_EQ(Utf8(messages.At(0)->GetItem()), "G (3, 4)");
  EXPECT_EQ(messages.At(0)->GetRow(), 3);

  totals.reportMissingGroup = true;
  totals.Recalculate(rows, &table);
  ASSERT_EQ(messages.Count(), 3u);
  EXPECT_EQ(messages.At(2)->GetHelpTopic(), 3128);
  EXPECT_EQ(Utf8(messages.At(2)->GetItem()), "X");
  EXPECT_EQ(messages.At(2)->GetRow(), 0);
}

TEST_F(StruTotaliGruppiTest, SortIntoGroupOrder) {
  RigaList rows = MakeRows({{"T"}, {"", "B", "1.00"}, {"B", "T"}, {"", "A", "2.00"}, {"A", "T"},
                            {"", "B", "3.00"}});
  StruTotaliGruppi totals = MakeTotaliser();
  totals.sortAfter = true;
  totals.Recalculate(rows, nullptr);
  std::vector<std::string> order;
  for (int i = 0; i < rows.GetCount(); ++i) {
    order.push_back(Field(rows, i, kGroup) + ":" + Field(rows, i, kBalance));
  }
  EXPECT_EQ(order, (std::vector<std::string>{":1.00", ":3.00", "B:4.00", ":2.00", "A:2.00",
                                             "T:6.00"}));
}
