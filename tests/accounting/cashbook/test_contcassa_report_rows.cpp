// The rows of the accounting report of a cash book: which rows the options
// keep, their groups, the separator rows beside them, and the removal of
// the rest. The report table is a copy of the Categories rows, as the
// report makes it without a period.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_cashbook_fixture.h"

namespace {

using namespace acctest;
namespace account = acc::account;

constexpr int kReportRowTag = 4096;

class CashReportRowsTest : public CashTotalsTest {
 protected:
  // 0 a title, 1 C1 (balance) and 2 C2 (nothing) in G1, 3 a separator,
  // 4 group G1 in GT, 5 group GT, 6 a separator, 7 C3 (nothing) in G2,
  // 8 group G2 in GT, 9 a trailing separator.
  BDTabDati* MakeReportRows() {
    Make(TipoCartella(110, 100, 100));
    BDTabDati* table = kind->GetCategories();
    RigaList& rows = table->GetRows();
    rows.RemoveAll();
    const struct {
      const char* group;
      const char* code;
      const char* description;
      const char* gr;
      const char* balance;
    } cells[] = {{"", "", "Statement", "", ""},     {"", "C1", "Sales", "G1", "100.00"},
                 {"", "C2", "Unused", "G1", ""},    {"", "", "", "", ""},
                 {"G1", "", "Sales total", "GT", "100.00"}, {"GT", "", "Total", "", "100.00"},
                 {"", "", "", "", ""},              {"", "C3", "Nothing", "G2", ""},
                 {"G2", "", "Other", "GT", ""},     {"", "", "", "", ""}};
    int tag = 0;
    for (const auto& c : cells) {
      Riga row;
      row.SetField(account::kGroup, W(c.group));
      row.SetField(account::kAccount, W(c.code));
      row.SetField(account::kDescription, W(c.description));
      row.SetField(account::kGr, W(c.gr));
      row.SetField(account::kBalance, W(c.balance));
      row.SetFieldInt(kReportRowTag, 100 + tag++);
      rows.AppendRow(row, true);
    }
    table->RebuildKeyIndexes(true);
    return table;
  }

  // The report's marking and selection, as the command runs them.
  std::vector<int> Kept(BDTabDati* table, const ContCassa::ReportRowChoice& choice) {
    kind->MarkReportRows(table, true, false, !choice.excludeGroupsWithoutAccounts, false);
    kind->SelectAccountingReportRows(table, choice);
    std::vector<int> kept;
    for (const auto& row : table->GetRows()) {
      kept.push_back(row->GetFieldInt(kReportRowTag) - 100);
      EXPECT_EQ(Text(row->GetField(ContCassa::kReportKeepColumn)), "1");
    }
    return kept;
  }
};

TEST_F(CashReportRowsTest, KeptRowsAsTheOptionsAsk) {
  const struct {
    const char* name;
    ContCassa::ReportRowChoice choice;
    void (*prepare)(RigaList&);
    std::vector<int> kept;
  } cases[] = {
      // The unused members go; the groups stay (marked beforehand); the
      // separators stay beside kept rows, the trailing one after G2 too.
      {"default", {}, nullptr, {0, 1, 3, 4, 5, 6, 8, 9}},
      // G2 has no kept member: it goes, and the trailing separator after
      // it; the separator below GT stays.
      {"groups only with accounts", {0, false, true, false, false}, nullptr, {0, 1, 3, 4, 5, 6}},
      {"zero balances", {0, true, true, false, false}, nullptr, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"without movement", {0, false, true, true, false}, nullptr, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"only totals", {0, false, false, false, true}, nullptr, {0, 3, 4, 5, 6, 8, 9}},
      // Grouped by Gr: G1 excludes its members (1018), G2 keeps them all
      // (1020), and C3 brings its group even though no group was marked.
      {"group columns",
       {account::kGr, false, false, false, false},
       [](RigaList& rows) {
         rows.GetAt(4)->SetField(1018, W("1"));
         rows.GetAt(8)->SetField(1020, W("1"));
       },
       {0, 3, 4, 5, 6, 7, 8, 9}},
      // An opening alone keeps a member.
      {"opening",
       {0, false, true, false, false},
       [](RigaList& rows) { rows.GetAt(7)->SetField(account::kOpening, W("5.00")); },
       {0, 1, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    BDTabDati* table = MakeReportRows();
    if (c.prepare != nullptr) c.prepare(table->GetRows());
    EXPECT_EQ(Kept(table, c.choice), c.kept) << c.name;
  }
}

// The marks of each row kind.
TEST_F(CashReportRowsTest, MarksByRowKind) {
  const struct {
    bool description, code, group, other;
    std::vector<int> marked;
  } cases[] = {{true, false, false, false, {0}},
               {false, true, false, false, {1, 2, 7}},
               {false, false, true, false, {4, 5, 8}},
               {false, false, false, true, {3, 6, 9}}};
  for (const auto& c : cases) {
    BDTabDati* table = MakeReportRows();
    kind->MarkReportRows(table, c.description, c.code, c.group, c.other);
    std::vector<int> marked;
    for (const auto& row : table->GetRows()) {
      if (row->GetField(ContCassa::kReportKeepColumn).HasText()) {
        marked.push_back(row->GetFieldInt(kReportRowTag) - 100);
      }
    }
    EXPECT_EQ(marked, c.marked);
  }
}

// The kind's steps on a report table: old keep marks cleared, titles and
// groups marked, the rest selected; both tables protected and shown in the
// order "tabIdVisibile" asks, the one asked for last (in front).
class ShownReportTables : public IAccountingCommandHost {
 public:
  ShownReportTables() : m_previous(SetAccountingCommandHost(this)) {}
  ~ShownReportTables() override { SetAccountingCommandHost(m_previous); }
  ShownReportTables(const ShownReportTables&) = delete;
  ShownReportTables& operator=(const ShownReportTables&) = delete;
  void ShowTable(ContBase&, int tableId, int) override { shown.push_back(tableId); }
  std::vector<int> shown;

 private:
  IAccountingCommandHost* m_previous;
};

TEST_F(CashReportRowsTest, ReportTablesBuiltProtectedAndShownInOrder) {
  BDTabDati* categories = MakeReportRows();
  // A keep mark left from an earlier run does not keep C2.
  categories->GetRows().GetAt(2)->SetField(ContCassa::kReportKeepColumn, W("1"));
  kind->BuildAccountingReportTable(categories, {});
  std::vector<int> kept;
  for (const auto& row : categories->GetRows()) kept.push_back(row->GetFieldInt(kReportRowTag) - 100);
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 3, 4, 5, 6, 8, 9}));
  EXPECT_EQ(categories->GetViews().GetCurrentViewId(), 1);

  BDTabDati* accounts = kind->GetAccounts();
  for (const int visible : {100, 101}) {
    ShownReportTables host;
    kind->ShowAccountingReportTables(accounts, categories, visible);
    EXPECT_EQ(host.shown, visible == 100 ? (std::vector<int>{101, 100}) : (std::vector<int>{100, 101}));
  }
  for (BDTabDati* table : {accounts, categories}) {
    for (const auto& row : table->GetRows()) EXPECT_EQ(row->protection, 1);
  }
}

}  // namespace

