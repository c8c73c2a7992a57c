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
//
// The accounting report as on the Accounts table (its lines, and its group
// totals only) is made from the same books: every printed account line is
// in the totals above it, the chart's top totals add up the whole book but
// the accounts it names under its rows, with the same text as the
// statement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../common/SharedBooks.h"
#include "accounts_report_lines.h"
#include "accounting/AccountingIds.h"
#include "accounting/AccountsReportColumns.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/StatementFooting.h"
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

// The accounting report as on the Accounts table, grouped by Gr (as the
// report's page offers it), its group totals only or with its accounts,
// made as the command makes it; its rows as printed.
BDTabDati* AccountingReport(ContDoppia& kind, bool totalsOnly) {
  ProspettoParam record;
  record.tipoProspetto = 0;
  record.ncdGRConti = dbl::account::kGr;
  record.opzioneSoloTotali = totalsOnly;
  return kind.MakeReportOfKind(acc::table::kAccounts, record);
}

Decimal Amount(const Riga& row, int column) { return Decimal::FromText(row.GetField(column)); }

// What the accounting report prints against the book's Accounts rows:
// each account with an amount is an account line once (none with the group
// totals only) or named once under the rows, and named exactly as
// expected, after an empty row that ends the report's lines; every group
// whose accounts with amounts are all printed totals the lines that name
// it; the totals and account lines at the top of the chart (the rows in no
// group) and the accounts named add up the debits and credits of all the
// book's accounts.
void ExpectReportAddsUp(const BDTabDati& result, const RigaList& book, bool totalsOnly,
                        const std::vector<std::string>& expectedNamed) {
  using namespace dbl::account;
  const RigaList& rows = result.GetRows();
  std::map<std::string, int> lines;
  std::map<std::string, const Riga*> bookAccounts;
  std::vector<std::string> named;
  int32_t firstNamed = rows.GetCount();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.HasAnyField(kAccount)) ++lines[Utf8(row.GetField(kAccount))];
    if (!row.HasAnyField(kAccount, kGroup) && Utf8(row.GetField(kDescription)).find(": It") != std::string::npos) {
      firstNamed = std::min(firstNamed, i);
      named.push_back(Utf8(row.GetField(kDescription)));
    }
  }
  EXPECT_EQ(named, expectedNamed);
  if (!expectedNamed.empty()) {
    ASSERT_GE(firstNamed, 1);
    EXPECT_TRUE(rows.GetAt(firstNamed - 1)->IsEmpty()) << "no empty row above the accounts named";
    EXPECT_EQ(rows.GetCount() - firstNamed, static_cast<int32_t>(expectedNamed.size()));
  }
  Decimal bookDebit;
  Decimal bookCredit;
  Decimal namedDebit;
  Decimal namedCredit;
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    if (!row.HasAnyField(kAccount)) continue;
    const std::string code = Utf8(row.GetField(kAccount));
    bookAccounts[code] = &row;
    bookDebit += Amount(row, kDebit);
    bookCredit += Amount(row, kCredit);
    if (!row.HasAnyField(kBalance, kDebit, kCredit)) continue;
    SCOPED_TRACE("account " + code);
    int namedTimes = 0;
    for (const std::string& text : named)
      if (text.rfind(code + " ", 0) == 0) ++namedTimes;
    const int printed = lines.count(code) ? lines.at(code) : 0;
    EXPECT_EQ(printed, totalsOnly || namedTimes ? 0 : 1);
    EXPECT_LE(namedTimes, 1);
    if (namedTimes) {
      namedDebit += Amount(row, kDebit);
      namedCredit += Amount(row, kCredit);
    }
  }
  // The groups and their printed lines.
  std::map<std::string, std::vector<const Riga*>> printedMembers;
  for (int32_t i = 0; i < rows.GetCount(); ++i)
    if (rows.GetAt(i)->HasAnyField(kGr)) printedMembers[Utf8(rows.GetAt(i)->GetField(kGr))].push_back(rows.GetAt(i));
  std::map<std::string, int> bookMembersWithAmounts;
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    if (row.HasAnyField(kGr) && row.HasAnyField(kBalance, kDebit, kCredit))
      ++bookMembersWithAmounts[Utf8(row.GetField(kGr))];
  }
  Decimal topDebit;
  Decimal topCredit;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (!row.HasAnyField(kGroup, kAccount)) continue;
    if (!row.HasAnyField(kGr)) {
      topDebit += Amount(row, kDebit);
      topCredit += Amount(row, kCredit);
    }
    if (!row.HasAnyField(kGroup)) continue;
    const std::string group = Utf8(row.GetField(kGroup));
    const auto members = printedMembers.find(group);
    if (members == printedMembers.end()) continue;
    int withAmounts = 0;
    for (const Riga* member : members->second)
      if (member->HasAnyField(kBalance, kDebit, kCredit)) ++withAmounts;
    if (withAmounts != bookMembersWithAmounts[group]) continue;
    for (const int column : {kDebit, kCredit, kBalance}) {
      Decimal sum;
      for (const Riga* member : members->second) sum += Amount(*member, column);
      EXPECT_TRUE(sum == Amount(row, column))
          << "group " << group << ", column " << column << ": " << Utf8(Amount(row, column).ToText(true))
          << ", its lines " << Utf8(sum.ToText(true));
    }
  }
  EXPECT_EQ(Utf8((topDebit + namedDebit).ToText(true)), Utf8(bookDebit.ToText(true)));
  EXPECT_EQ(Utf8((topCredit + namedCredit).ToText(true)), Utf8(bookCredit.ToText(true)));
}


std::string NotInChart(const std::string& group) {
  return "Its group " + group + " is not in the chart of accounts: no line shows its amount";
}

TEST_F(MissingGroupStatementTest, TheAccountingReportNamesTheAccountsOfAMissingGroup) {
  for (const bool recheck : {false, true}) {
    for (const bool totalsOnly : {false, true}) {
      SCOPED_TRACE(std::string(recheck ? "rechecked" : "kept figures") + (totalsOnly ? ", totals only" : ""));
      ContDoppia& kind = MakeChart(false);
      RenameTheFirstGroup();
      if (recheck) kind.RecheckAll();
      BDTabDati* result = AccountingReport(kind, totalsOnly);
      ASSERT_NE(result, nullptr);
      std::vector<std::string> named;
      for (const char* code : {"1000", "1001", "1002", "1003"}) named.push_back(LeftOutAccountLine(Accounts(), code, NotInChart("G100")));
      ExpectReportAddsUp(*result, Accounts(), totalsOnly, named);
    }
  }
}

TEST_F(MissingGroupStatementTest, TheAccountingReportNamesAnAccountWithoutGrAmongGroupedAccounts) {
  for (const bool totalsOnly : {false, true}) {
    SCOPED_TRACE(totalsOnly ? "totals only" : "with the accounts");
    ContDoppia& kind = MakeChart(false);
    int row = -1;
    for (int i = 0; i < Accounts().GetCount(); ++i)
      if (Cell(i, dbl::account::kAccount) == "4011") row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kGr, W("")));
    kind.RecheckAll();
    BDTabDati* result = AccountingReport(kind, totalsOnly);
    ASSERT_NE(result, nullptr);
    ExpectReportAddsUp(*result, Accounts(), totalsOnly,
                       {LeftOutAccountLine(Accounts(), "4011", "It has no group (Gr) in the chart of accounts: no line shows its amount")});
  }
}

// A chart whose balance sheet and profit and loss statement have no group
// above both (the Gr of their totals emptied, as the user types it), with
// an account of the revenue whose Gr is emptied: with its accounts the
// report prints it as a line of its own at the top of the chart; with the
// group totals only no line shows it, and it is named.
TEST_F(MissingGroupStatementTest, TheAccountingReportWithoutACommonGroupNamesAnAccountWithoutGr) {
  for (const bool totalsOnly : {false, true}) {
    SCOPED_TRACE(totalsOnly ? "totals only" : "with the accounts");
    ContDoppia& kind = MakeChart(false);
    for (const char* top : {"BS", "PL"}) {
      const int row = GroupRow(top);
      ASSERT_GE(row, 0);
      ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kGr, W("")));
    }
    int row = -1;
    for (int i = 0; i < Accounts().GetCount(); ++i)
      if (Cell(i, dbl::account::kAccount) == "4011") row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kGr, W("")));
    kind.RecheckAll();
    ASSERT_TRUE(Accounts().GetAt(row)->HasAnyField(dbl::account::kBalance));
    BDTabDati* result = AccountingReport(kind, totalsOnly);
    ASSERT_NE(result, nullptr);
    std::vector<std::string> named;
    if (totalsOnly)
      named.push_back(LeftOutAccountLine(Accounts(), "4011", "It has no group (Gr) in the chart of accounts: no line shows its amount"));
    ExpectReportAddsUp(*result, Accounts(), totalsOnly, named);
  }
}

// The report by quarters, from the computed period tables: the accounts of
// the missing group are named, none is printed.
TEST_F(MissingGroupStatementTest, TheAccountingReportByQuartersNamesTheAccountsOfAMissingGroup) {
  ContDoppia& kind = MakeChart(false);
  RenameTheFirstGroup();
  kind.RecheckAll();
  ProspettoParam record;
  record.ncdGRConti = dbl::account::kGr;
  ContiPerPeriodo_Parametri& periods = record.paramContiPeriodo;
  periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  periods.frequency = 3;
  periods.period.specified = true;
  periods.period.begin = W("20260101");
  periods.period.end = W("20261231");
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  std::vector<std::string> named;
  std::vector<std::string> printed;
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    const Riga& row = *result->GetRows().GetAt(i);
    if (row.HasAnyField(dbl::account::kAccount)) printed.push_back(Utf8(row.GetField(dbl::account::kAccount)));
    const std::string text = Utf8(row.GetField(dbl::account::kDescription));
    if (!row.HasAnyField(dbl::account::kAccount, dbl::account::kGroup) && text.find(": It") != std::string::npos)
      named.push_back(text.substr(0, text.find(' ')) + " ... " + text.substr(text.find(": ") + 2));
  }
  for (const char* code : {"1000", "1001", "1002", "1003"})
    EXPECT_EQ(std::count(printed.begin(), printed.end(), code), 0) << code;
  EXPECT_EQ(printed.size(), 44u);
  EXPECT_EQ(named, (std::vector<std::string>{"1000 ... " + NotInChart("G100"), "1001 ... " + NotInChart("G100"),
                                              "1002 ... " + NotInChart("G100"), "1003 ... " + NotInChart("G100")}));
}

// The shared chart of 1,191 accounts, copied: the Gr of its first account
// (10000, in G1000) is set to a code the chart does not have, as the user
// types it; the report with its accounts and with the group totals only.
TEST_F(MissingGroupStatementTest, TheAccountingReportOfTheSharedChartWithAnAccountInAMissingGroup) {
  const std::string source = SharedBook("chart-1200-accounts.ac2");
  if (source.empty()) GTEST_SKIP() << "the shared book chart-1200-accounts.ac2 is not there (QUILLO_SHARED_BOOKS)";
  const std::string copy = dir.Path() + "/chart.ac2";
  std::filesystem::copy_file(source, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  file = Open(copy);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  ASSERT_EQ(GroupRow("G1000Z"), -1);
  int row = -1;
  for (int i = 0; i < Accounts().GetCount(); ++i)
    if (Cell(i, dbl::account::kAccount) == "10000") row = i;
  ASSERT_GE(row, 0);
  ASSERT_EQ(Cell(row, dbl::account::kGr), "G1000");
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kGr, W("G1000Z")));
  for (const bool recheck : {false, true}) {
    if (recheck) kind.RecheckAll();
    for (const bool totalsOnly : {false, true}) {
      SCOPED_TRACE(std::string(recheck ? "rechecked" : "kept figures") + (totalsOnly ? ", totals only" : ""));
      BDTabDati* result = AccountingReport(kind, totalsOnly);
      ASSERT_NE(result, nullptr);
      ExpectReportAddsUp(*result, Accounts(), totalsOnly, {LeftOutAccountLine(Accounts(), "10000", NotInChart("G1000Z"))});
    }
  }
}

// The check the test build runs over every accounting report as on the
// Accounts table, given the report the real code makes of the book whose
// first group lost its code, and then that report as it was before its
// accounts outside the chart were named (its naming rows taken away, or
// the accounts printed among the lines as the table has them), with a
// line twice, and with a total that is not the sum of its lines.
TEST_F(MissingGroupStatementTest, TheAccountingReportCheckFindsAnAccountInNoLineOrTwice) {
  using namespace dbl::account;
  ContDoppia& kind = MakeChart(false);
  RenameTheFirstGroup();
  kind.RecheckAll();
  const RigaList book(Accounts());
  BDTabDati* result = AccountingReport(kind, false);
  ASSERT_NE(result, nullptr);
  const AccountsReportColumns columns = AccountsTableReportColumns({});
  const auto findings = [&](const RigaList& printed) {
    std::vector<std::string> found;
    for (const FootingFinding& f : CheckAccountsReport(printed, book, columns))
      found.push_back(U8(f.total) + " [" + std::to_string(f.column) + "] " + U8(f.printed) + " / " + U8(f.lines));
    return found;
  };
  EXPECT_EQ(findings(result->GetRows()), std::vector<std::string>{});

  // The accounts named under the lines taken away.
  RigaList unnamed(result->GetRows());
  unnamed.RemoveRowsIf([](const Riga& row, int32_t) { return !row.HasAnyField(kAccount, kGroup); });
  const std::vector<std::string> inNoLine = {"account 1000 (in G100) [-1] 0 times a line / 0 times named",
                                             "account 1001 (in G100) [-1] 0 times a line / 0 times named",
                                             "account 1002 (in G100) [-1] 0 times a line / 0 times named",
                                             "account 1003 (in G100) [-1] 0 times a line / 0 times named"};
  EXPECT_EQ(findings(unnamed), inNoLine);

  // Printed among the lines, in no printed group.
  RigaList printedInNoGroup(unnamed);
  for (int32_t i = 0; i < book.GetCount(); ++i)
    if (book.GetAt(i)->GetField(kGr) == W("G100")) printedInNoGroup.InsertRow(0, *book.GetAt(i), true);
  EXPECT_EQ(findings(printedInNoGroup), (std::vector<std::string>{
                                             "account 1000 (in G100) [-1] 1 times a line / 0 times named",
                                             "account 1001 (in G100) [-1] 1 times a line / 0 times named",
                                             "account 1002 (in G100) [-1] 1 times a line / 0 times named",
                                             "account 1003 (in G100) [-1] 1 times a line / 0 times named"}));

  // An account line twice, and a total one cent off its lines.
  RigaList twice(result->GetRows());
  int32_t line = -1;
  int32_t total = -1;
  int32_t classTotal = -1;
  for (int32_t i = 0; i < twice.GetCount(); ++i) {
    if (twice.GetAt(i)->GetField(kAccount) == W("2000")) line = i;
    if (twice.GetAt(i)->GetField(kGroup) == W("G300")) total = i;
    if (twice.GetAt(i)->GetField(kGroup) == W("C3")) classTotal = i;
  }
  ASSERT_GE(line, 0);
  ASSERT_GE(total, 0);
  ASSERT_GE(classTotal, 0);
  const Decimal cent = Decimal::FromText(W("0.01"));
  const Decimal debit = Amount(*twice.GetAt(total), kDebit);
  const Decimal classDebit = Amount(*twice.GetAt(classTotal), kDebit);
  twice.GetAt(total)->SetField(kDebit, (debit + cent).ToText(true));
  twice.InsertRow(line, *twice.GetAt(line), true);
  // The class total is no longer the sum of its groups either.
  EXPECT_EQ(findings(twice), (std::vector<std::string>{
                                 "account 2000 (in G200) [-1] 2 times a line / 0 times named",
                                 "group G300 [1] " + Utf8((debit + cent).ToText(true)) + " / " + Utf8(debit.ToText(true)),
                                 "group C3 [1] " + Utf8(classDebit.ToText(true)) + " / " +
                                     Utf8((classDebit + cent).ToText(true))}));
}

// Every variant of the accounting report as on the Accounts table on each
// shared book, copied, with the figures the book kept and after a recheck:
// the check of the test build runs as each is made, and each adds up.
TEST_F(MissingGroupStatementTest, TheAccountingReportsOfTheSharedBooks) {
  int books = 0;
  for (const char* name : {"chart-250-accounts-3-years.ac2", "chart-1200-accounts.ac2", "other-writer-no-kept-figures.ac2"}) {
    const std::string source = SharedBook(name);
    if (source.empty()) continue;
    ++books;
    const std::string copy = dir.Path() + "/" + name;
    std::filesystem::copy_file(source, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    file = Open(copy);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    for (const bool recheck : {false, true}) {
      if (recheck) kind.RecheckAll();
      for (const ReportVariant& v : kReportVariants) {
        SCOPED_TRACE(std::string(name) + ", " + (recheck ? "rechecked" : "kept figures") + ", " + v.name);
        ProspettoParam record;
        ApplyReportVariant(record, v);
        BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
        ASSERT_NE(result, nullptr);
        if (v.subdivision == 0) ExpectReportAddsUp(*result, Accounts(), v.totalsOnly, {});
      }
    }
  }
  if (books == 0) GTEST_SKIP() << "the shared books are not there (QUILLO_SHARED_BOOKS)";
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
