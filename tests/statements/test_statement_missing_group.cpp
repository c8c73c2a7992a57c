// The statements of a chart whose accounts name a group that is not there:
// a generated chart shaped as users' large charts are (accounts in groups,
// the groups in class totals, the balance sheet's and the profit and loss
// statement's totals in the chart's top group), whose first group row gets
// another code as a user types it, so that the accounts above it name a
// group the chart no longer has. Every statement that reads the chart's
// groups is built with the real code from that book, with the figures the
// book kept and after a recheck, with and without section marks: every
// printed total is the sum of its lines (asserted as each statement is
// built), and every account with an amount is in exactly one line or named
// under the tables as left out, with the reason. So too with an account
// whose Gr is emptied among grouped accounts, and with the shared chart of
// another writer whose group row G1000 gets another code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../common/SharedBooks.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "statements/ReportBilancio.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

constexpr int kGroupsPerClass = 3;
constexpr int kAccountsPerGroup = 4;

std::string AccountCode(int rowClass, int group, int account) {
  return std::to_string(rowClass * 1000 + group * 10 + account);
}
std::string GroupCode(int rowClass, int group) { return "G" + std::to_string(rowClass * 100 + group); }

struct MissingGroupCase {
  const char* name;
  bool marks;      // a title row with its section mark above each class
  bool recheck;    // the book rechecked after the group's code changed
  bool byPeriod;   // the statement by quarters, from the computed period tables
};

class MissingGroupBook : public BookFixture {
 public:
  // The chart: per class its title (marked when asked), its groups of
  // accounts, each group's row after its accounts, and the class total
  // C<c>; C1 and C2 in BS, C3 and C4 in PL, both in TOT. Transactions
  // between accounts of every class; rechecked.
  ContDoppia& MakeChart(bool marks) {
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    using namespace dbl::account;
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    const auto add = [&](const char* mark, const std::string& group, const std::string& account,
                         const std::string& description, const std::string& bClass, const std::string& gr) {
      Riga row;
      const std::pair<int, const std::string*> cells[] = {{kGroup, &group},       {kAccount, &account},
                                                          {kDescription, &description}, {kBClass, &bClass},
                                                          {kGr, &gr}};
      if (marks && *mark) row.SetField(4, W(mark));
      for (const auto& [column, text] : cells)
        if (!text->empty()) row.SetField(column, W(text->c_str()));
      rows.AppendRow(row, true);
    };
    const char* titles[] = {"", "ASSETS", "LIABILITIES", "EXPENSES", "REVENUE"};
    for (int c = 1; c <= 4; ++c) {
      if (marks) add(std::to_string(c).c_str(), "", "", titles[c], "", "");
      for (int g = 0; g < kGroupsPerClass; ++g) {
        for (int a = 0; a < kAccountsPerGroup; ++a)
          add("", "", AccountCode(c, g, a), "Account " + AccountCode(c, g, a), std::to_string(c), GroupCode(c, g));
        add("", GroupCode(c, g), "", "Group " + GroupCode(c, g), "", "C" + std::to_string(c));
      }
      add("", "C" + std::to_string(c), "", "Total class " + std::to_string(c), "", c <= 2 ? "BS" : "PL");
      if (c == 2) add("", "BS", "", "Total BS", "", "TOT");
      if (c == 4) add("", "PL", "", "Total PL", "", "TOT");
    }
    add("", "TOT", "", "Difference should be 0", "", "");
    kind.GetTransactions()->GetRows().RemoveAll();
    std::vector<std::string> accounts;
    for (int c = 1; c <= 4; ++c)
      for (int g = 0; g < kGroupsPerClass; ++g)
        for (int a = 0; a < kAccountsPerGroup; ++a) accounts.push_back(AccountCode(c, g, a));
    const int count = static_cast<int>(accounts.size());
    for (int k = 0; k < 3 * count; ++k) {
      const int debit = (k * 7) % count;
      int credit = (k * 11 + 5) % count;
      if (credit == debit) credit = (credit + 1) % count;
      const int units = (k * 397) % 4000 + 1;
      const int cents = (k * 31) % 100;
      const std::string amount = std::to_string(units) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
      AddTransaction("20260110", accounts[debit].c_str(), accounts[credit].c_str(), amount.c_str());
    }
    kind.RecheckAll();
    return kind;
  }

  // The row of the group code, -1 without one.
  int GroupRow(const std::string& code) {
    for (int i = 0; i < Accounts().GetCount(); ++i)
      if (Cell(i, dbl::account::kGroup) == code) return i;
    return -1;
  }

  // The accounts with an amount (a balance or a movement), by code.
  std::vector<std::string> AccountsWithAmounts() {
    using namespace dbl::account;
    std::vector<std::string> codes;
    for (int i = 0; i < Accounts().GetCount(); ++i) {
      if (Cell(i, kAccount).empty()) continue;
      if (!Cell(i, kBalance).empty() || !Cell(i, kDebit).empty() || !Cell(i, kCredit).empty())
        codes.push_back(Cell(i, kAccount));
    }
    return codes;
  }

  // The first group's row gets another code, as the user types it in the
  // Group cell: its four accounts name a group the chart does not have.
  void RenameTheFirstGroup() {
    const int groupRow = GroupRow("G100");
    ASSERT_GE(groupRow, 0);
    ASSERT_TRUE(dbltest::Kind(*file).GetAccounts()->SetCellValue(groupRow, dbl::account::kGroup, W("G100X")));
  }
};

class MissingGroupTest : public ::testing::TestWithParam<MissingGroupCase>, public MissingGroupBook {};
class MissingGroupStatementTest : public ::testing::Test, public MissingGroupBook {};

// How often each account is printed as a line ("account_<code>") and how
// often it is named under the tables as left out ("left_out" paragraphs
// starting with its code), with the texts of those paragraphs.
struct Placement {
  std::map<std::string, int> lines;
  std::map<std::string, int> leftOut;
  std::vector<std::string> leftOutTexts;
};

Placement PlacementOf(const std::vector<std::string>& document) {
  Placement placement;
  for (const std::string& line : document) {
    if (line.rfind("account_", 0) == 0) {
      ++placement.lines[line.substr(8, line.find(' ') - 8)];
    } else if (line.rfind("p [left-out] ", 0) == 0) {
      const std::string text = line.substr(13);
      ++placement.leftOut[text.substr(0, text.find(' '))];
      placement.leftOutTexts.push_back(text);
    }
  }
  return placement;
}

// Each account with an amount printed once, or named once under the
// tables; those named are the expected ones, each with the reason: the
// missing group it names, or (no group given) that it has no Gr.
void ExpectEveryAccountPlacedOnce(const std::vector<std::string>& document, const std::vector<std::string>& accounts,
                                  const std::vector<std::string>& expectedLeftOut, const std::string& missingGroup) {
  const Placement placement = PlacementOf(document);
  for (const std::string& code : accounts) {
    SCOPED_TRACE("account " + code);
    const int lines = placement.lines.count(code) ? placement.lines.at(code) : 0;
    const int leftOut = placement.leftOut.count(code) ? placement.leftOut.at(code) : 0;
    EXPECT_EQ(lines + leftOut, 1) << lines << " lines, named " << leftOut << " times as left out";
  }
  std::vector<std::string> named;
  for (const std::string& text : placement.leftOutTexts) named.push_back(text.substr(0, text.find(' ')));
  EXPECT_EQ(named, expectedLeftOut);
  const std::string reason = missingGroup.empty()
                                 ? ": It has no group (Gr) in the chart of accounts: no line shows its amount"
                                 : ": Its group " + missingGroup + " is not in the chart of accounts: no line shows its amount";
  for (const std::string& text : placement.leftOutTexts) EXPECT_NE(text.find(reason), std::string::npos) << text;
}

// The statement by groups of the book as the command builds it: the plan
// from the Accounts table, or from the period tables computed for the
// quarters of 2026. The plan has errors (the chart's structure); the user
// goes on.
std::vector<std::string> StatementByGroups(QulCartella* file, ContDoppia& kind, bool byPeriod) {
  ReportBilancioOpzioni2 options(file, &kind.GetAccounts()->GetRows());
  BDTabDati* plan = kind.GetAccounts();
  if (byPeriod) {
    ContiPerPeriodo_Parametri& periods = options.periods;
    periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    periods.frequency = 3;
    periods.period.specified = true;
    periods.period.begin = W("20260101");
    periods.period.end = W("20261231");
    EXPECT_TRUE(kind.ComputeStatementTables(periods));
    plan = file->GetTable(periods.accountsTableId);
    if (plan == nullptr) {
      ADD_FAILURE() << "no period table";
      return {};
    }
  }
  ReportCE report(&kind, &options);
  report.LoadPlan(plan);
  EXPECT_TRUE(report.HasErrors());
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  EXPECT_TRUE(report.RenderDocument(&document, &sheet));
  return DocumentLines::Of(document);
}

TEST_P(MissingGroupTest, TheStatementByGroupsFootsAndPlacesEveryAccountOnce) {
  const MissingGroupCase& c = GetParam();
  ContDoppia& kind = MakeChart(c.marks);
  RenameTheFirstGroup();
  if (c.recheck) kind.RecheckAll();
  ExpectEveryAccountPlacedOnce(StatementByGroups(file, kind, c.byPeriod), AccountsWithAmounts(),
                               {"1000", "1001", "1002", "1003"}, "G100");
}

// The statement by class reads the accounts' BClass, not their groups:
// every account with an amount is printed once, those of the missing group
// too, and its tables foot (asserted as it is built).
TEST_F(MissingGroupStatementTest, TheStatementByClassPrintsEveryAccountOnce) {
  for (const bool recheck : {false, true}) {
    SCOPED_TRACE(recheck ? "rechecked" : "kept figures");
    ContDoppia& kind = MakeChart(false);
    RenameTheFirstGroup();
    if (recheck) kind.RecheckAll();
    ReportBilancioOpzioni options(file);
    ReportBilancio report(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    ASSERT_TRUE(report.Build(&document, &sheet, options.margins));
    ExpectEveryAccountPlacedOnce(DocumentLines::Of(document), AccountsWithAmounts(), {}, "G100");
  }
}

// An account of the revenue, among its group's accounts, whose Gr is
// emptied: no total counts it (after a recheck), and printed at the outer
// level among the lines of its group it would cut them from their total.
TEST_F(MissingGroupStatementTest, AnAccountWithoutGrAmongGroupedAccounts) {
  for (const bool marks : {false, true}) {
    SCOPED_TRACE(marks ? "with marks" : "without marks");
    ContDoppia& kind = MakeChart(marks);
    int row = -1;
    for (int i = 0; i < Accounts().GetCount(); ++i)
      if (Cell(i, dbl::account::kAccount) == "4011") row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kGr, W("")));
    kind.RecheckAll();
    ExpectEveryAccountPlacedOnce(StatementByGroups(file, kind, false), AccountsWithAmounts(), {"4011"}, "");
  }
}

// The shared chart of 1,191 accounts of another writer (no section marks,
// no title rows), copied: its group row G1000 gets the code G1000X as the
// user types it, and the statement by groups is built with the figures
// the book kept and after a recheck.
TEST_F(MissingGroupStatementTest, TheSharedChartOfTwelveHundredAccounts) {
  const std::string source = SharedBook("chart-1200-accounts.ac2");
  if (source.empty()) GTEST_SKIP() << "the shared book chart-1200-accounts.ac2 is not there (QUILLO_SHARED_BOOKS)";
  const std::string copy = dir.Path() + "/chart.ac2";
  std::filesystem::copy_file(source, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  file = Open(copy);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  const int groupRow = GroupRow("G1000");
  ASSERT_EQ(groupRow, 10);
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(groupRow, dbl::account::kGroup, W("G1000X")));
  std::vector<std::string> members;
  for (int i = 0; i < 10; ++i) members.push_back(std::to_string(10000 + i));
  for (const bool recheck : {false, true}) {
    SCOPED_TRACE(recheck ? "rechecked" : "kept figures");
    if (recheck) kind.RecheckAll();
    ExpectEveryAccountPlacedOnce(StatementByGroups(file, kind, false), AccountsWithAmounts(), members, "G1000");
  }
}

INSTANTIATE_TEST_SUITE_P(Books, MissingGroupTest,
                         ::testing::Values(MissingGroupCase{"KeptFiguresWithoutMarks", false, false, false},
                                           MissingGroupCase{"RecheckedWithoutMarks", false, true, false},
                                           MissingGroupCase{"KeptFiguresWithMarks", true, false, false},
                                           MissingGroupCase{"RecheckedWithMarks", true, true, false},
                                           MissingGroupCase{"ByQuartersWithoutMarks", false, true, true},
                                           MissingGroupCase{"ByQuartersWithMarks", true, true, true}),
                         [](const ::testing::TestParamInfo<MissingGroupCase>& info) { return std::string(info.param.name); });

}  // namespace
