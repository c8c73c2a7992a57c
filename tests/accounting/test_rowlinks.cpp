// Row-list utilities of accounting tables: the chain of Gr links from a row
// to a group (through the key index of a table or a linear search, loops
// ended), the next code after a numbered code, and the highest code per
// prefix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/RowLinks.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

using savetest::Utf8;
using savetest::W;

namespace {

constexpr int kGroup = 1010;
constexpr int kGr = 1014;

// Rows of {group, gr}.
RigaList Tree(const std::vector<std::pair<const char*, const char*>>& rows) {
  RigaList list;
  for (const auto& [group, gr] : rows) {
    Riga row;
    if (group[0] != '\0') row.SetField(kGroup, W(group));
    if (gr[0] != '\0') row.SetField(kGr, W(gr));
    list.AppendRow(row, true);
  }
  return list;
}

}  // namespace

TEST(RowLinks, FollowTheChainOfGroups) {
  const RigaList rows = Tree({{"", "A"}, {"A", "B"}, {"B", "T"}, {"T", ""}, {"X", "Y"}, {"Y", "X"}});
  struct Case {
    int start;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {0, "A", 1}, {0, "B", 2}, {0, "T", 3}, {1, "T", 3}, {3, "T", 3},
      {0, "Z", -1},  // the chain ends at T without a match
      {4, "T", -1},  // X and Y link to each other
      {-1, "A", -1}, {99, "A", -1},
  };
  BDTabDati table(nullptr, 100);
  table.GetRows() = rows;
  table.SetKeyColumn2(kGroup);
  table.RebuildKeyIndexes(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.key);
    EXPECT_EQ(FollowRowLinkChain(rows, c.start, W(c.key), kGroup, kGr), c.expected);
    EXPECT_EQ(FollowRowLinkChain(&table, c.start, W(c.key), kGroup, kGr), c.expected);
  }
  EXPECT_EQ(FollowRowLinkChain(static_cast<BDTabDati*>(nullptr), 0, W("A"), kGroup, kGr), -1);
}

TEST(RowLinks, IncrementCodeText) {
  const std::pair<const char*, const char*> cases[] = {
      {"A009", "A010"}, {"A999", "A1000"}, {"17", "18"}, {"9", "10"}, {"INV-0099", "INV-0100"},
      {"ABC", "ABC"},   {"", ""},          {"2024-12", "2024-13"},
  };
  for (const auto& [code, next] : cases) {
    EXPECT_EQ(Utf8(IncrementCodeText(W(code))), next) << code;
  }
}

TEST(RowLinks, HighestCodePerPrefixAndColumnLimits) {
  RigaList rows;
  const char* dates[] = {"20250310", "20250105", "20251231", "20250601"};
  int n = 0;
  for (const char* code : {"B7", "A10", "A9", "B007", "C", "A010", "", "B12"}) {
    Riga row;
    row.SetField(1011, W(code));
    row.SetField(1010, W(dates[n++ % 4]));
    rows.AppendRow(row, true);
  }
  std::vector<std::string> highest;
  for (const CStringW& code : HighestCodePerPrefix(rows, 1011)) highest.push_back(Utf8(code));
  EXPECT_EQ(highest, (std::vector<std::string>{"A10", "B12"}));
  BDTabDati table(nullptr, 103);
  table.GetRows() = rows;
  EXPECT_EQ(Utf8(GetTableColumnMax(&table, 1011)), "C");
  EXPECT_EQ(Utf8(GetTableColumnMin(&table, 1010, false)), "20250105");
  EXPECT_EQ(Utf8(GetTableColumnMax(&table, 1010)), "20251231");
  EXPECT_TRUE(GetTableColumnMax(nullptr, 1011).IsEmpty());
  EXPECT_TRUE(HighestCodePerPrefix(static_cast<const BDTabDati*>(nullptr), 1011).empty());
}
