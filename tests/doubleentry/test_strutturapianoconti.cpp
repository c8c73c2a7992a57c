// The chart-of-accounts structure: the top group, the balance-sheet and
// profit-and-loss groups of a well-built chart, the structural warnings
// with their messages, loops, and the chain operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "doubleentry/StrutturaPianoConti.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/TipoMessaggio.h"

using savetest::Utf8;
using savetest::W;

namespace {

// Rows of {group, account, BClass, Gr}.
RigaList Chart(const std::vector<std::vector<const char*>>& rows) {
  RigaList list;
  for (const auto& r : rows) {
    Riga row;
    const int ids[] = {1010, 1011, 1013, 1014};
    for (int i = 0; i < 4; ++i) {
      if (r[i][0] != '\0') row.SetField(ids[i], W(r[i]));
    }
    list.AppendRow(row, true);
  }
  return list;
}

StrutturaPianoConti::Chain C(std::initializer_list<const char*> codes) {
  StrutturaPianoConti::Chain chain;
  for (const char* code : codes) chain.push_back(W(code));
  return chain;
}

std::vector<std::string> Texts(const StrutturaPianoConti::Chain& chain) {
  std::vector<std::string> out;
  for (const CStringW& code : chain) out.push_back(Utf8(code));
  return out;
}

// Assets and liabilities total in BS, expenses and revenue in PL, both
// under the top group T.
const std::vector<std::vector<const char*>> kChart = {
    {"", "1000", "1", "A"},   // 0
    {"A", "", "", "BS"},      // 1
    {"", "2000", "2", "L"},   // 2
    {"L", "", "", "BS"},      // 3
    {"BS", "", "", "T"},      // 4
    {"", "3000", "4", "R"},   // 5
    {"R", "", "", "PL"},      // 6
    {"", "4000", "3", "E"},   // 7
    {"E", "", "", "PL"},      // 8
    {"PL", "", "", "T"},      // 9
    {"T", "", "", ""},        // 10
    {"", ".P1", "", "A"},     // 11: a cost centre needs no BClass
};

}  // namespace

TEST(StrutturaPianoConti, SectionsOfAWellBuiltChart) {
  const RigaList rows = Chart(kChart);
  StrutturaPianoConti chart;
  EXPECT_TRUE(chart.BuildChart(rows));
  EXPECT_FALSE(chart.HasWarnings());
  EXPECT_EQ(chart.GetBalanceGroups(), (std::vector<int>{4}));
  EXPECT_EQ(chart.GetProfitLossGroups(), (std::vector<int>{9}));
  EXPECT_EQ(chart.GetTopGroup(), (std::vector<int>{10}));
  EXPECT_EQ(Utf8(chart.GetCommonCode()), "T");
  EXPECT_EQ(chart.FindRoot(0), 10);
  EXPECT_EQ(chart.FindRoot(10), 10);
  EXPECT_TRUE(chart.CollectMembers(0).empty());
}

TEST(StrutturaPianoConti, WarningsWithTheirMessages) {
  std::vector<std::vector<const char*>> rows = kChart;
  rows.push_back({"", "2100", "2", ""});   // 12: BClass without Gr
  rows.push_back({"X", "", "1", "T"});     // 13: a group with a BClass
  rows.push_back({"", "5000", "", "A"});   // 14: an account without BClass
  rows.push_back({"", "4100", "3", "E2"}); // 15: expenses under a group without Gr
  rows.push_back({"E2", "", "", ""});      // 16
  const RigaList list = Chart(rows);
  StrutturaPianoConti chart;
  EXPECT_FALSE(chart.BuildChart(list));
  EXPECT_TRUE(chart.HasWarnings());
  std::vector<TipoMessaggio> messages;
  chart.GetWarnings(messages);
  std::vector<std::string> found;
  for (const TipoMessaggio& m : messages) {
    found.push_back(std::to_string(m.GetHelpTopic()) + "@" + std::to_string(m.GetRow()) + ":" +
                    std::to_string(m.GetColumn()) + " [" + Utf8(m.GetItem()) + "] " + Utf8(m.GetText()));
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "9514@12:1014 [] Warning: BClass 1,2,3 or 4 without a Gr",
                       "9515@13:1013 [] Warning: BClass 1,2,3 or 4 without an account",
                       "9513@14:1013 [] Warning: account without BClass",
                       "9520@16:1014 [E2] Warning: Group without GR",
                   }));
}

TEST(StrutturaPianoConti, LoopsStopTheChart) {
  const RigaList rows = Chart({{"", "1000", "1", "A"}, {"A", "", "", "B"}, {"B", "", "", "A"}});
  StrutturaPianoConti chart;
  EXPECT_FALSE(chart.BuildChart(rows));
  std::vector<TipoMessaggio> messages;
  chart.GetWarnings(messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].GetHelpTopic(), 3021);
  EXPECT_EQ(messages[0].GetRow(), 2);
}

TEST(StrutturaPianoConti, ChainOperations) {
  using S = StrutturaPianoConti;
  EXPECT_EQ(Texts(S::TrimToCommonAncestor(C({"A", "BS", "T"}), C({"L", "BS", "T"}))),
            (std::vector<std::string>{"BS", "T"}));
  EXPECT_TRUE(S::TrimToCommonAncestor(C({"A", "B"}), C({"C"})).empty());
  EXPECT_EQ(Texts(S::MergeChains(C({"A", "BS", "T"}), C({"L", "M", "BS", "T"}))),
            (std::vector<std::string>{"A", "L", "M", "BS", "T"}));
  EXPECT_EQ(Texts(S::MergeChains(C({"A", "T"}), C({"B", "U"}))),
            (std::vector<std::string>{"A", "T"}));
  EXPECT_EQ(Texts(S::RemoveCodes(C({"A", "BS", "T"}), C({"T", "X"}))),
            (std::vector<std::string>{"A", "BS"}));
}

// The profit and loss statement totals into the second of two liabilities
// groups: every group a liabilities account reaches is left out of the
// profit and loss groups, not only those of the first account's chain.
TEST(StrutturaPianoConti, ProfitAndLossUnderALaterBranchOfLiabilities) {
  const RigaList rows = Chart({
      {"", "1000", "1", "A"},   // 0
      {"A", "", "", "BS"},      // 1
      {"", "2000", "2", "L1"},  // 2
      {"L1", "", "", "L"},      // 3
      {"", "2100", "2", "L2"},  // 4
      {"L2", "", "", "L"},      // 5
      {"L", "", "", "BS"},      // 6
      {"", "3000", "4", "R"},   // 7
      {"R", "", "", "PL"},      // 8
      {"", "4000", "3", "E"},   // 9
      {"E", "", "", "PL"},      // 10
      {"PL", "", "", "L2"},     // 11
      {"BS", "", "", "T"},      // 12
      {"T", "", "", ""},        // 13
  });
  StrutturaPianoConti chart;
  EXPECT_TRUE(chart.BuildChart(rows));
  EXPECT_EQ(chart.GetProfitLossGroups(), (std::vector<int>{11}));
  EXPECT_EQ(chart.GetBalanceGroups(), (std::vector<int>{}));
  EXPECT_EQ(chart.GetTopGroup(), (std::vector<int>{13}));
  EXPECT_EQ(Utf8(chart.GetCommonCode()), "BS");
}

// Rows whose chain reaches no group of the chart (an account or a group
// whose Gr names a group that is not there, an account without Gr) are
// warned of, and the chart keeps the groups of its balance sheet, of its
// profit and loss statement and its top: the other accounts of the class
// still lead there. A missing group is said of the rows that name it, as
// the recheck says it of each: "Group not found", naming the group.
TEST(StrutturaPianoConti, RowsOutsideTheChartKeepItsSections) {
  struct Case {
    const char* name;
    size_t at;  // where the rows go into the well-built chart
    std::vector<std::vector<const char*>> rows;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"the first asset names a missing group", 0, {{"", "1001", "1", "AX"}}, {"6052@0:1014 [AX] Group not found"}},
      {"a later liability names a missing group", 4, {{"", "2001", "2", "LX"}}, {"6052@4:1014 [LX] Group not found"}},
      {"two assets name the same missing group",
       2,
       {{"", "1001", "1", "AX"}, {"", "1002", "1", "AX"}},
       {"6052@2:1014 [AX] Group not found", "6052@3:1014 [AX] Group not found"}},
      {"an asset and a liability name the same missing group",
       2,
       {{"", "1001", "1", "BX"}, {"", "2001", "2", "BX"}},
       {"6052@2:1014 [BX] Group not found", "6052@3:1014 [BX] Group not found"}},
      {"a group of expenses names a missing group",
       0,
       {{"", "4001", "3", "E2"}, {"E2", "", "", "PLX"}},
       {"6052@1:1014 [PLX] Group not found"}},
      {"the first revenue account has no Gr", 5, {{"", "3001", "4", ""}}, {"9514@5:1014 [] Warning: BClass 1,2,3 or 4 without a Gr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<const char*>> rows = kChart;
    rows.insert(rows.begin() + static_cast<ptrdiff_t>(c.at), c.rows.begin(), c.rows.end());
    const RigaList list = Chart(rows);
    StrutturaPianoConti chart;
    EXPECT_FALSE(chart.BuildChart(list));
    EXPECT_EQ(chart.GetBalanceGroups(), (std::vector<int>{chart.LookupGroup(W("BS"))}));
    EXPECT_EQ(chart.GetProfitLossGroups(), (std::vector<int>{chart.LookupGroup(W("PL"))}));
    EXPECT_EQ(chart.GetTopGroup(), (std::vector<int>{chart.LookupGroup(W("T"))}));
    EXPECT_EQ(Utf8(chart.GetCommonCode()), "T");
    std::vector<TipoMessaggio> messages;
    chart.GetWarnings(messages);
    std::vector<std::string> found;
    for (const TipoMessaggio& m : messages)
      found.push_back(std::to_string(m.GetHelpTopic()) + "@" + std::to_string(m.GetRow()) + ":" +
                      std::to_string(m.GetColumn()) + " [" + Utf8(m.GetItem()) + "] " + Utf8(m.GetText()));
    EXPECT_EQ(found, c.warnings);
  }
}
