// The group tree of a row list: groups, members, tops and loops.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/RigaList.h"
#include "reportparams/StrutturaGruppi.h"
#include "shell/TipoMessaggio.h"
#include "test_support.h"

using paramtest::Cells;
using paramtest::MakeTable;
using paramtest::Utf8;
using paramtest::W;

namespace {

constexpr int kGroup = 1010;
constexpr int kGr = 1014;
constexpr int kAccount = 1011;

}  // namespace

TEST(StrutturaGruppi, GroupsMembersAndTops) {
  // 0 acc 1000 in 10, 1 group 10 in 1, 2 acc 1001 in 10, 3 acc 2000 in 20,
  // 4 group 20 in 1, 5 group 1 (top), 6 a second group 10 in 1, 7 acc 3000.
  const auto table = MakeTable(100, {
                                        {{kAccount, "1000"}, {kGr, "10"}},
                                        {{kGroup, "10"}, {kGr, "1"}},
                                        {{kAccount, "1001"}, {kGr, "10"}},
                                        {{kAccount, "2000"}, {kGr, "20"}},
                                        {{kGroup, "20"}, {kGr, "1"}},
                                        {{kGroup, "1"}},
                                        {{kGroup, "10"}, {kGr, "1"}},
                                        {{kAccount, "3000"}},
                                    });
  StrutturaGruppi tree;
  EXPECT_FALSE(tree.Build(table->GetRows()));
  EXPECT_FALSE(tree.HasWarnings());

  EXPECT_EQ(tree.LookupGroup(W("10")), 1);
  EXPECT_EQ(tree.LookupGroup(W("1")), 5);
  EXPECT_EQ(tree.LookupGroup(W("")), -1);
  EXPECT_EQ(tree.LookupGroup(W("99")), -1);
  EXPECT_EQ(Utf8(tree.GroupCodeOfRow(1)), "10");
  EXPECT_EQ(Utf8(tree.GroupCodeOfRow(6)), "");  // the second row of 10 is no group
  EXPECT_EQ(Utf8(tree.GroupCodeOfRow(0)), "");

  const struct {
    int row;
    int parent;
    int root;
  } links[] = {{0, 1, 5}, {1, 5, 5}, {2, 1, 5}, {3, 4, 5}, {5, -1, 5}, {6, -1, 6}, {7, -1, 7}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.row);
    EXPECT_EQ(tree.Parent(link.row), link.parent);
    EXPECT_EQ(tree.FindRoot(link.row), link.root);
  }

  EXPECT_EQ(tree.CollectMembers(1), (std::vector<int>{0, 2}));
  EXPECT_EQ(tree.CollectMembers(5), (std::vector<int>{1, 4}));  // not row 6
  EXPECT_TRUE(tree.CollectMembers(0).empty());
  EXPECT_TRUE(tree.HasMembers(4));
  EXPECT_FALSE(tree.HasMembers(0));
  // Group 10 (row 1): one member above, one below; group 20 (row 4): above;
  // group 1 (row 5): both above.
  EXPECT_FALSE(tree.MembersMostlyBelow(1));
  EXPECT_FALSE(tree.MembersMostlyBelow(4));
  EXPECT_FALSE(tree.MembersMostlyBelow(5));

  StrutturaGruppi above;
  above.AddEntry(0, W("T"), W(""));
  above.AddEntry(1, W(""), W("T"));
  above.AddEntry(2, W(""), W("T"));
  EXPECT_TRUE(above.MembersMostlyBelow(0));
}

TEST(StrutturaGruppi, LoopsEndEveryWalk) {
  // A in B, then B in A: only B closes the loop; C is its own group.
  const auto table = MakeTable(100, {
                                        {{kGroup, "A"}, {kGr, "B"}},
                                        {{kGroup, "B"}, {kGr, "A"}},
                                        {{kAccount, "x"}, {kGr, "A"}},
                                        {{kGroup, "C"}, {kGr, "C"}},
                                    });
  StrutturaGruppi tree;
  EXPECT_TRUE(tree.Build(table->GetRows()));
  EXPECT_FALSE(tree.IsLoopRow(0));
  EXPECT_TRUE(tree.IsLoopRow(1));
  EXPECT_TRUE(tree.IsLoopRow(3));
  EXPECT_EQ(tree.Parent(1), -1);
  EXPECT_EQ(tree.FindRoot(2), 1);
  EXPECT_EQ(tree.FindRoot(3), 3);

  std::vector<TipoMessaggio> warnings;
  tree.GetWarnings(warnings);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].GetRow(), 1);
  EXPECT_EQ(warnings[1].GetRow(), 3);
  EXPECT_EQ(warnings[0].GetColumn(), kGr);
  EXPECT_EQ(warnings[0].GetHelpTopic(), 3021);
  EXPECT_EQ(Utf8(warnings[0].GetText()), "Infinite loop: impossible to calculate totals");

  // Building again starts afresh.
  EXPECT_FALSE(tree.Build(MakeTable(100, {{{kGroup, "A"}}})->GetRows()));
  EXPECT_FALSE(tree.HasWarnings());
}
