/*
 * Checks how lists of accounts, groups and segments are built from chart tables and then filtered,
 * selected and sorted. The tests load rows into memory tables, pass them with a set of criteria to
 * a fill call and compare the items as text lines, which covers display texts, sort keys, row
 * references and selection marks together. A list remembers its codes, so a second table adds just
 * those not listed yet. The later tests cover plain code lists, a grid's row selection and the
 * copying of card parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ListaCStringW.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "test_support.h"

using paramtest::MakeTable;
using paramtest::Utf8;
using paramtest::W;

namespace {

// Field keys of the chart rows. A row with kGroup describes a group, one with kAccount an account,
// cost centre or segment. kGr names the group directly above, for accounts and groups alike, and
// so links them into chains.
constexpr int kGroup = 1010;
constexpr int kAccount = 1011;
constexpr int kDescription = 1012;
constexpr int kClass = 1013;
constexpr int kGr = 1014;

// A small chart of accounts: two balance-sheet accounts under group 10 (in
// group 1), a profit-and-loss account under group 30, a cost centre and
// two segments.
std::unique_ptr<BDTabDati> Chart() {
  // Row positions are part of the expected results: reference 1.3 means row 3, counted from 0, of
  // table 100. The blank row 5 and the group rows take numbers too, so inserting a row before
  // others shifts their references.
  return MakeTable(100, {
                            {{kAccount, "1000"}, {kDescription, "Cash"}, {kClass, "1"}, {kGr, "10"}},
                            {{kAccount, "2000"}, {kDescription, "Loans"}, {kClass, "2"}, {kGr, "10"}},
                            {{kGroup, "10"}, {kDescription, "Assets"}, {kGr, "1"}},
                            {{kAccount, "3000"}, {kDescription, "Sales"}, {kClass, "4"}, {kGr, "30"}},
                            {{kAccount, ".P1"}, {kDescription, "Project 1"}},
                            {},
                            {{kGroup, "30"}, {kDescription, "Income"}, {kGr, "2"}},
                            {{kGroup, "1"}, {kDescription, "Balance sheet"}},
                            {{kGroup, "2"}, {kDescription, "Profit and loss"}},
                            {{kAccount, ":MI"}, {kDescription, "Milano"}},
                            {{kAccount, "::RM"}, {kDescription, "Roma"}},
                            {{kAccount, "::"}, {kDescription, "none"}},
                        });
}

// "code|display|sort|row|selected" of each item.
std::vector<std::string> Dump(const ListaContiSelezione& list) {
  std::vector<std::string> lines;
  for (const ContCampo& item : list.Items()) {
    lines.push_back(Utf8(item.GetField(1)) + "|" + Utf8(item.GetField(3)) + "|" +
                    Utf8(item.GetField(4)) + "|" + Utf8(item.GetField(5)) + "|" +
                    Utf8(item.GetField(6)));
  }
  return lines;
}

std::vector<std::string> Codes(const ListaContiSelezione& list) {
  std::vector<std::string> codes;
  for (const ContCampo& item : list.Items()) codes.push_back(Utf8(item.GetField(1)));
  return codes;
}

using Lines = std::vector<std::string>;

}  // namespace

// FillFromTable takes rows with an account code and leaves out groups, the blank row and codes
// starting with a colon. The display text is the code, a blank, a TAB and the description; the
// item equal to singleAccount is marked with 1.
TEST(ListaContiSelezione, AccountsWithTextsSortKeysAndRowReferences) {
  const auto chart = Chart();
  SelezioneConti selection;
  selection.singleAccount = W("3000");
  ListaContiSelezione list;
  list.FillFromTable(chart.get(), selection);
  EXPECT_EQ(Dump(list), (Lines{
                            "1000|1000 \tCash| 1000|1.0|",
                            "2000|2000 \tLoans| 2000|1.1|",
                            "3000|3000 \tSales| 3000|1.3|1",
                            ".P1|.P1 \tProject 1|.P1|1.4|",
                        }));

  // Filling again adds nothing: every code is listed.
  list.FillFromTable(chart.get(), selection);
  EXPECT_EQ(list.Items().GetCount(), 4);

  // The account sorts before the cost centre thanks to its leading blank.
  list.Items().SortByField(true);
  // A blank (32) sorts before a full stop (46), and digits (from 48) sort after it, so without the
  // blank .P1 would come first.
  EXPECT_EQ(Codes(list), (Lines{"1000", "2000", "3000", ".P1"}));
}

TEST(ListaContiSelezione, RowsClassesAndGroupFilter) {
  const auto chart = Chart();
  // Row 0 repeats code 3000 under another description; the entry from the chart, Sales with
  // reference 1.3, has to survive.
  const auto categories = MakeTable(101, {{{kAccount, "3000"}, {kDescription, "Other"}},
                                          {{kAccount, "4000"}, {kDescription, "Fees"}}});
  const struct {
    const char* name;
    // Classes 1 and 2 count as balance sheet, class 4 as profit and loss. Rows without a class,
    // such as .P1 and 4000, drop out under either filter.
    bool balanceSheet;
    bool profitLoss;
    const char* group;
    // Both ends are included and -1 means no range. The range applies to the row numbers of each
    // table filled: 1 to 3 marks rows 1 and 3 of the chart and also row 1 of the categories, 4000.
    int first;
    int last;
    bool withTab;
    Lines expected;
  } cases[] = {
      {"no rows, no code: nothing selected", false, false, "", -1, -1, true,
       {"1000|1000 \tCash| 1000|1.0|", "2000|2000 \tLoans| 2000|1.1|",
        "3000|3000 \tSales| 3000|1.3|", ".P1|.P1 \tProject 1|.P1|1.4|", "4000|4000 \tFees| 4000|2.1|"}},
      {"rows 1 to 3 selected, no TAB", false, false, "", 1, 3, false,
       {"1000|1000 Cash| 1000|1.0|", "2000|2000 Loans| 2000|1.1|1", "3000|3000 Sales| 3000|1.3|1",
        ".P1|.P1 Project 1|.P1|1.4|", "4000|4000 Fees| 4000|2.1|1"}},
      {"balance sheet only", true, false, "", -1, -1, true,
       {"1000|1000 \tCash| 1000|1.0|", "2000|2000 \tLoans| 2000|1.1|"}},
      {"profit and loss only", false, true, "", -1, -1, true, {"3000|3000 \tSales| 3000|1.3|"}},
      {"accounts of group 10", false, false, "10", -1, -1, true,
       {"1000|1000 \tCash| 1000|1.0|", "2000|2000 \tLoans| 2000|1.1|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelezioneConti selection;
    selection.balanceSheetOnly = c.balanceSheet;
    selection.profitLossOnly = c.profitLoss;
    selection.groupFilter = W(c.group);
    selection.firstRow = c.first;
    selection.lastRow = c.last;
    selection.allAccounts = c.withTab;
    ListaContiSelezione list;
    list.FillFromTable(chart.get(), selection);
    list.FillFromTable(categories.get(), selection);  // 3000 is listed once
    EXPECT_EQ(Dump(list), c.expected);
  }
  ListaContiSelezione none;
  none.FillFromTable(nullptr, SelezioneConti());
  EXPECT_TRUE(none.Items().IsEmpty());
}

// Groups carry no class in the chart, so their side is derived from the accounts below them.
// Account 1000 has class 1 and group 10, and group 10 belongs to group 1, so both are balance
// sheet; 3000 with class 4 leads to 30 and then 2. The result stays in table order.
TEST(ListaContiSelezione, GroupsFollowTheirChainToTheBalanceSheet) {
  const auto chart = Chart();
  const struct {
    const char* name;
    bool balanceSheet;
    bool profitLoss;
    Lines codes;
  } cases[] = {
      {"all groups", false, false, {"10", "30", "1", "2"}},
      {"balance sheet: 10 directly, 1 through 10", true, false, {"10", "1"}},
      {"profit and loss", false, true, {"30", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelezioneConti selection;
    selection.balanceSheetOnly = c.balanceSheet;
    selection.profitLossOnly = c.profitLoss;
    ListaContiSelezione list;
    list.FillGroups(chart.get(), selection);
    EXPECT_EQ(Codes(list), c.codes);
  }
  SelezioneConti selection;
  selection.singleAccount = W("30");
  ListaContiSelezione list;
  list.FillGroups(chart.get(), selection);
  EXPECT_EQ(Dump(list)[1], "30|30 \tIncome|30|1.6|1");

  // A loop in the chain of groups ends the walk.
  const auto looped = MakeTable(100, {{{kAccount, "1"}, {kClass, "1"}, {kGr, "A"}},
                                      {{kGroup, "A"}, {kGr, "B"}},
                                      {{kGroup, "B"}, {kGr, "A"}},
                                      {{kGroup, "C"}}});
  SelezioneConti balance;
  balance.balanceSheetOnly = true;
  ListaContiSelezione loopList;
  loopList.FillGroups(looped.get(), balance);
  EXPECT_EQ(Codes(loopList), (Lines{"A", "B"}));
}

TEST(ListaContiSelezione, SegmentsByKindLevelAndVoid) {
  const auto chart = Chart();
  const struct {
    const char* name;
    // 0 accepts every kind, 5 takes segments without the bare double colon, and 6 takes that void
    // entry alone.
    int kind;
    // The number of leading colons: :MI is level 1, ::RM and the bare :: are level 2. 0 means any
    // level.
    int level;
    // Adds the void entry to kind 5 and shows it as Void in place of the table's description,
    // none.
    bool includeVoid;
    Lines expected;
  } cases[] = {
      {"any kind", 0, 0, false, {":MI|:MI \tMilano||1.9|", "::RM|::RM \tRoma||1.10|", "::|:: \tnone||1.11|"}},
      {"segments", 5, 0, false, {":MI|:MI \tMilano||1.9|", "::RM|::RM \tRoma||1.10|"}},
      {"segments and void", 5, 0, true,
       {":MI|:MI \tMilano||1.9|", "::RM|::RM \tRoma||1.10|", "::|:: \tVoid||1.11|"}},
      {"level 2", 0, 2, false, {"::RM|::RM \tRoma||1.10|", "::|:: \tnone||1.11|"}},
      {"void only", 6, 0, false, {"::|:: \tnone||1.11|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelezioneSegmenti criteria;
    criteria.kind = c.kind;
    criteria.level = c.level;
    criteria.includeVoid = c.includeVoid;
    ListaContiSelezione list;
    list.FillSegments(chart.get(), criteria);
    EXPECT_EQ(Dump(list), c.expected);
  }
}

TEST(ListaContiSelezione, ItemOperations) {
  ListaContiSelezione list;
  for (const char* code : {"3000", ".P1", "1000", ",X", ";Y"}) list.AddItem(W(code));
  EXPECT_TRUE(list.AddKey(W("3000")));  // AddItem does not touch the set
  // The set is rebuilt from the items, so 3000 is now known and refused, while 4000, which no item
  // has, is accepted.
  list.RebuildKeys();
  EXPECT_FALSE(list.AddKey(W("3000")));
  EXPECT_TRUE(list.AddKey(W("4000")));

  // Kind 1 picks codes without a prefix character (3000 and 1000), kind 2 the three with one, 0
  // all five, and 9 matches nothing. Each call replaces the earlier selection: kind 2 yields 3
  // codes, not 5.
  list.SelectByKind(1);
  ListaCStringW selected;
  list.GetSelectedCodes(selected);
  EXPECT_EQ(selected.GetCount(), 2);
  list.SelectByKind(2);
  selected.Clear();
  list.GetSelectedCodes(selected);
  EXPECT_EQ(selected.GetCount(), 3);
  list.SelectByKind(0);
  selected.Clear();
  list.GetSelectedCodes(selected);
  EXPECT_EQ(selected.GetCount(), 5);
  list.SelectByKind(9);
  selected.Clear();
  list.GetSelectedCodes(selected);
  EXPECT_EQ(selected.GetCount(), 0);

  ListaCStringW stripped;
  list.GetCodesStripped(stripped, W(".,;"));
  std::string joined;
  for (const CStringW& code : stripped) joined += Utf8(code) + " ";
  EXPECT_EQ(joined, "3000 P1 1000 X Y ");

  list.SortItems();
  // Plain character order: comma 44, full stop 46, digits from 48, semicolon 59. Accounts are not
  // moved ahead here.
  EXPECT_EQ(Codes(list), (Lines{",X", ".P1", "1000", "3000", ";Y"}));
}

TEST(ListaContiSelezione, TableOrderPutsAccountsBeforeCategories) {
  const auto accounts = MakeTable(100, {{{kAccount, "B"}}, {{kAccount, "A"}}});
  const auto categories = MakeTable(101, {{{kAccount, "C"}}});
  ListaContiSelezione list;
  list.FillFromTable(categories.get(), SelezioneConti());
  list.FillFromTable(accounts.get(), SelezioneConti());
  EXPECT_EQ(Codes(list), (Lines{"C", "B", "A"}));
  // The order follows table and row, not the code: B is 1.0, A is 1.1 and C is 2.0, so B stays
  // ahead of A.
  list.SortByTableOrder();
  EXPECT_EQ(Codes(list), (Lines{"B", "A", "C"}));
}

TEST(ListaCodiciDescrizione, CodesOfAnyTable) {
  const auto codes = MakeTable(110, {{{1010, "V1"}, {1012, "Standard"}}, {{1012, "no code"}}, {{1010, "V2"}}});
  ListaCodiciDescrizione list;
  // Rows without a code are skipped but still counted, so V2 gets x2: the prefix passed in plus
  // its row number.
  list.FillCodeList(codes.get(), 1010, 1012, W("x"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Utf8(list.GetAt(0)->GetField(3)), "V1 \tStandard");
  EXPECT_EQ(Utf8(list.GetAt(0)->GetField(4)), "V1");
  EXPECT_EQ(Utf8(list.GetAt(0)->GetField(5)), "x0");
  EXPECT_EQ(Utf8(list.GetAt(1)->GetField(3)), "V2");
  EXPECT_EQ(Utf8(list.GetAt(1)->GetField(5)), "x2");
  ListaCodiciDescrizione plain;
  plain.SetTabSeparator(false);
  plain.FillCodeList(codes.get(), 1010, 1012, CStringW());
  EXPECT_EQ(Utf8(plain.GetAt(0)->GetField(3)), "V1 Standard");
}

namespace {

class FakeWindow : public IGridRowSelection {
 public:
  CStringW GetCurrentCellText() const override { return W("1000"); }
  int GetShownTableId() const override { return tableId; }
  void GetSelectedRows(int& firstRow, int& lastRow) const override {
    firstRow = first;
    lastRow = last;
  }
  int tableId = 100;
  int first = 0;
  int last = 0;
};

}  // namespace

// The result is true only when several rows of the requested table are selected. With a single row
// or another table the current cell's text goes to singleAccount instead, and without a window the
// old selection is just reset.
TEST(ListaContiSelezione, GridSelection) {
  SelezioneConti selection;
  selection.singleAccount = W("old");
  selection.lastRow = 5;
  EXPECT_FALSE(GetGridRowSelection(100, nullptr, selection));
  EXPECT_EQ(Utf8(selection.singleAccount), "");
  EXPECT_EQ(selection.lastRow, -1);

  FakeWindow window;
  window.first = 4;
  window.last = 4;
  EXPECT_FALSE(GetGridRowSelection(100, &window, selection));  // a single row
  EXPECT_EQ(Utf8(selection.singleAccount), "1000");

  window.last = 9;
  EXPECT_FALSE(GetGridRowSelection(101, &window, selection));  // another table
  EXPECT_EQ(Utf8(selection.singleAccount), "1000");
  EXPECT_TRUE(GetGridRowSelection(100, &window, selection));
  EXPECT_EQ(selection.firstRow, 4);
  EXPECT_EQ(selection.lastRow, 9);
  EXPECT_EQ(Utf8(selection.singleAccount), "");
}

TEST(SchedaConto_Parametri, CopiesItsListAndPeriod) {
  SchedaConto_Parametri card;
  card.accounts.AddItem(W("1000"));
  card.reserved = true;
  card.period.begin = W("20240101");
  const SchedaConto_Parametri copy(card);
  EXPECT_EQ(copy.accounts.Items().GetCount(), 1);
  EXPECT_TRUE(copy.reserved);
  EXPECT_EQ(Utf8(copy.period.begin), "20240101");
}
