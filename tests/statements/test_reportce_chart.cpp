// The enhanced balance sheet by groups of a generated chart of three group
// levels and many branches: every class under its own groups, the classes
// totalled into the profit groups of the balance sheet and of the profit and
// loss statement and the zero total, as large charts are built.
//
// The document's lines are those the statement produced before its group
// lookups were indexed (kept below); they are checked here against the
// transactions themselves: each account's balance is the sum of its postings,
// each group's the sum of its members, signs inverted for liabilities and
// revenue.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Decimal.h"
#include "report/DocumentNode.h"
#include "report/CssStyleSheet.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

constexpr int kPerClass = 8;  // accounts; two per lowest group, two lowest groups per group

std::string Code(const char* prefix, int number) { return prefix + std::to_string(number); }

// A chart row: {mark, group, account, description, BClass, Gr}.
struct GeneratedRow {
  std::string mark, group, account, description, bClass, gr;
};

// Each class: its title with the class's mark, then its accounts, each two
// followed by their group L<k>, each two of those by their group M<m>, and
// the class total C<c>. C1 and C2 go into 01, C3 and C4 into 02, both into
// 00.
std::vector<GeneratedRow> GeneratedChart() {
  std::vector<GeneratedRow> rows;
  for (int c = 1; c <= 4; ++c) {
    rows.push_back({std::to_string(c), "", "", "CLASS " + std::to_string(c), "", ""});
    for (int i = (c - 1) * kPerClass; i < c * kPerClass; ++i) {
      rows.push_back({"", "", Code("A", 100 + i), Code("Account ", i), std::to_string(c),
                      Code("L", i / 2)});
      if (i % 2 == 1) rows.push_back({"", Code("L", i / 2), "", Code("Lowest ", i / 2), "", Code("M", i / 4)});
      if (i % 4 == 3) rows.push_back({"", Code("M", i / 4), "", Code("Middle ", i / 4), "", Code("C", c)});
    }
    rows.push_back({"", Code("C", c), "", Code("Total class ", c), "", c <= 2 ? "01" : "02"});
    if (c == 2) rows.push_back({"", "01", "", "Profit of the balance sheet", "", "00"});
  }
  rows.push_back({"", "02", "", "Profit of the statement", "", "00"});
  rows.push_back({"", "00", "", "Difference", "", ""});
  return rows;
}

struct Posting {
  int debit;
  int credit;
  std::string amount;
};

// Transactions between accounts of all four classes, amounts of 1 to 4
// digits with cents.
std::vector<Posting> GeneratedPostings() {
  std::vector<Posting> postings;
  const int accounts = 4 * kPerClass;
  for (int k = 0; k < 3 * accounts; ++k) {
    const int debit = (k * 7) % accounts;
    int credit = (k * 11 + 5) % accounts;
    if (credit == debit) credit = (credit + 1) % accounts;
    const int units = (k * 397) % 4000 + 1;
    const int cents = (k * 31) % 100;
    postings.push_back({debit, credit, std::to_string(units) + "." + (cents < 10 ? "0" : "") +
                                           std::to_string(cents)});
  }
  return postings;
}

// "8'500.00" as a number.
Decimal Amount(std::string text) {
  std::string plain;
  for (const char c : text)
    if (c != '\'') plain += c;
  return Decimal::FromText(plain.c_str());
}

// The cells of a document line: test node and classes, then each cell.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t from = 0;
  for (;;) {
    const size_t bar = line.find(" | ", from);
    cells.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return cells;
    from = bar + 3;
  }
}

class ReportCEChartTest : public ::testing::Test, public BookFixture {
 protected:
  void MakeGeneratedBook() {
    file = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    using namespace dbl::account;
    RigaList& rows = Accounts();
    rows.RemoveAll();
    for (const GeneratedRow& r : GeneratedChart()) {
      Riga row;
      const std::pair<int, const std::string*> cells[] = {
          {4, &r.mark}, {kGroup, &r.group}, {kAccount, &r.account},
          {kDescription, &r.description}, {kBClass, &r.bClass}, {kGr, &r.gr}};
      for (const auto& [column, text] : cells)
        if (!text->empty()) row.SetField(column, W(text->c_str()));
      rows.AppendRow(row, true);
    }
    kind.GetTransactions()->GetRows().RemoveAll();
    for (const Posting& p : GeneratedPostings())
      AddTransaction("20260110", Code("A", 100 + p.debit).c_str(),
                     Code("A", 100 + p.credit).c_str(), p.amount.c_str());
    kind.RecheckAll();
  }
};

}  // namespace

TEST_F(ReportCEChartTest, DocumentOfAGeneratedChartFollowsTheTransactions) {
  MakeGeneratedBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE report(&dbltest::Kind(*file), &options);
  ASSERT_TRUE(report.LoadPlan(dbltest::Kind(*file).GetAccounts()));
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  ASSERT_TRUE(report.RenderDocument(&document, &sheet));
  const std::vector<std::string> lines = DocumentLines::Of(document);

  EXPECT_EQ(lines, (std::vector<std::string>{
                       "table [layout-bil]",
                       "- | CLASS 1 |  | % | ",
                       "account_A100 [account first level4] | A100 | Account 0 | -4'245.81 | 92.6% | -.-",
                       "account_A101 [account level4] | A101 | Account 1 | -426.21 | 9.3% | -.-",
                       "group_L0 [group has-childs level3] | Lowest 0 | -4'672.02 | 101.9% | -.-",
                       "account_A102 [account first level4] | A102 | Account 2 | 1'280.63 | -27.9% | -.-",
                       "account_A103 [account level4] | A103 | Account 3 | -1'011.53 | 22.1% | -.-",
                       "group_L1 [group has-childs level3] | Lowest 1 | 269.10 | -5.9% | -.-",
                       "group_M0 [group has-childs level2] | Middle 0 | -4'402.92 | 96.0% | -.-",
                       "account_A104 [account first level4] | A104 | Account 4 | 2'808.07 | -61.2% | -.-",
                       "account_A105 [account level4] | A105 | Account 5 | 2'629.67 | -57.3% | -.-",
                       "group_L2 [group has-childs level3] | Lowest 2 | 5'437.74 | -118.6% | -.-",
                       "account_A106 [account first level4] | A106 | Account 6 | 335.51 | -7.3% | -.-",
                       "account_A107 [account level4] | A107 | Account 7 | -5'956.65 | 129.9% | -.-",
                       "group_L3 [group has-childs level3] | Lowest 3 | -5'621.14 | 122.6% | -.-",
                       "group_M1 [group has-childs level2] | Middle 1 | -183.40 | 4.0% | -.-",
                       "group_C1 [group has-childs level1] | Total class 1 | -4'586.32 | 100.0% | -.-",
                       "table [layout-bil]",
                       "- | CLASS 2 |  | % | ",
                       "account_A108 [account first level4] | A108 | Account 8 | -1'863.95 | 54.5% | -.-",
                       "account_A109 [account level4] | A109 | Account 9 | -3'572.79 | 104.5% | -.-",
                       "group_L4 [group has-childs level3] | Lowest 4 | -5'436.74 | 159.1% | -.-",
                       "account_A110 [account first level4] | A110 | Account 10 | -1'281.63 | 37.5% | -.-",
                       "account_A111 [account level4] | A111 | Account 11 | 2'897.77 | -84.8% | -.-",
                       "group_L5 [group has-childs level3] | Lowest 5 | 1'616.14 | -47.3% | -.-",
                       "group_M2 [group has-childs level2] | Middle 2 | -3'820.60 | 111.8% | -.-",
                       "account_A112 [account first level4] | A112 | Account 12 | -2'808.07 | 82.2% | -.-",
                       "account_A113 [account level4] | A113 | Account 13 | 3'483.09 | -101.9% | -.-",
                       "group_L6 [group has-childs level3] | Lowest 6 | 675.02 | -19.8% | -.-",
                       "account_A114 [account first level4] | A114 | Account 14 | 1'774.25 | -51.9% | -.-",
                       "account_A115 [account level4] | A115 | Account 15 | -2'046.35 | 59.9% | -.-",
                       "group_L7 [group has-childs level3] | Lowest 7 | -272.10 | 8.0% | -.-",
                       "group_M3 [group has-childs level2] | Middle 3 | 402.92 | -11.8% | -.-",
                       "group_C2 [group has-childs level1] | Total class 2 | -3'417.68 | 100.0% | -.-",
                       "group_01 [group has-childs level1] | Loss | -1'168.64 | 34.2% | -.-",
                       "table [layout-ce]",
                       "- | CLASS 3 |  | % | Budget | ",
                       "account_A116 [account first level4] | A116 | Account 16 | 5'866.95 | 161.2% | -.- | -.-",
                       "account_A117 [account level4] | A117 | Account 17 | -427.21 | -11.7% | -.- | -.-",
                       "group_L8 [group has-childs level3] | Lowest 8 | 5'439.74 | 149.4% | -.- | -.-",
                       "account_A118 [account first level4] | A118 | Account 18 | -606.61 | -16.7% | -.- | -.-",
                       "account_A119 [account level4] | A119 | Account 19 | -2'898.77 | -79.6% | -.- | -.-",
                       "group_L9 [group has-childs level3] | Lowest 9 | -3'505.38 | -96.3% | -.- | -.-",
                       "group_M4 [group has-childs level2] | Middle 4 | 1'934.36 | 53.1% | -.- | -.-",
                       "account_A120 [account first level4] | A120 | Account 20 | -1'190.93 | -32.7% | -.- | -.-",
                       "account_A121 [account level4] | A121 | Account 21 | -3'483.09 | -95.7% | -.- | -.-",
                       "group_L10 [group has-childs level3] | Lowest 10 | -4'674.02 | -128.4% | -.- | -.-",
                       "account_A122 [account first level4] | A122 | Account 22 | 4'336.51 | 119.1% | -.- | -.-",
                       "account_A123 [account level4] | A123 | Account 23 | 2'043.35 | 56.1% | -.- | -.-",
                       "group_L11 [group has-childs level3] | Lowest 11 | 6'379.86 | 175.3% | -.- | -.-",
                       "group_M5 [group has-childs level2] | Middle 5 | 1'705.84 | 46.9% | -.- | -.-",
                       "group_C3 [group has-childs level1] | Total class 3 | 3'640.20 | 100.0% | -.- | -.-",
                       "table [layout-ce]",
                       "- | CLASS 4 |  | % | Budget | ",
                       "account_A124 [account first level4] | A124 | Account 24 | 247.81 | 10.0% | -.- | -.-",
                       "account_A125 [account level4] | A125 | Account 25 | 4'427.21 | 179.1% | -.- | -.-",
                       "group_L12 [group has-childs level3] | Lowest 12 | 4'675.02 | 189.2% | -.- | -.-",
                       "account_A126 [account first level4] | A126 | Account 26 | -1'281.63 | -51.9% | -.- | -.-",
                       "account_A127 [account level4] | A127 | Account 27 | -1'101.23 | -44.6% | -.- | -.-",
                       "group_L13 [group has-childs level3] | Lowest 13 | -2'382.86 | -96.4% | -.- | -.-",
                       "group_M6 [group has-childs level2] | Middle 6 | 2'292.16 | 92.7% | -.- | -.-",
                       "account_A128 [account first level4] | A128 | Account 28 | 1'191.93 | 48.2% | -.- | -.-",
                       "account_A129 [account level4] | A129 | Account 29 | 1'371.33 | 55.5% | -.- | -.-",
                       "group_L14 [group has-childs level3] | Lowest 14 | 2'563.26 | 103.7% | -.- | -.-",
                       "account_A130 [account first level4] | A130 | Account 30 | -4'337.51 | -175.5% | -.- | -.-",
                       "account_A131 [account level4] | A131 | Account 31 | 1'953.65 | 79.0% | -.- | -.-",
                       "group_L15 [group has-childs level3] | Lowest 15 | -2'383.86 | -96.5% | -.- | -.-",
                       "group_M7 [group has-childs level2] | Middle 7 | 179.40 | 7.3% | -.- | -.-",
                       "group_C4 [group has-childs level1] | Total class 4 | 2'471.56 | 100.0% | -.- | -.-",
                       "group_02 [group has-childs first level2] | Loss | -1'168.64 | -47.3% | -.- | -.-",
                   }));

  // The balances from the postings: accounts, then each group from its
  // members, in chart order (members come before their group).
  std::map<std::string, Decimal> balances;
  for (const Posting& p : GeneratedPostings()) {
    balances[Code("account_A", 100 + p.debit)] += Decimal::FromText(p.amount.c_str());
    balances[Code("account_A", 100 + p.credit)] -= Decimal::FromText(p.amount.c_str());
  }
  std::map<std::string, int> classOf;
  for (const GeneratedRow& r : GeneratedChart()) {
    const std::string node = r.account.empty() ? "group_" + r.group : "account_" + r.account;
    if (!r.bClass.empty()) classOf[node] = std::stoi(r.bClass);
    if (!r.gr.empty()) {
      balances["group_" + r.gr] += balances[node];
      if (classOf.count(node) && !classOf.count("group_" + r.gr)) classOf["group_" + r.gr] = classOf[node];
    }
  }
  int checked = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> cells = Cells(line);
    const std::string node = cells.front().substr(0, cells.front().find(' '));
    if (!balances.count(node) || !classOf.count(node)) continue;
    const bool account = node.rfind("account_", 0) == 0;
    const Decimal shown = Amount(cells[account ? 3 : 2]);
    // The profit of the balance sheet (01) is shown as it is, that of the
    // profit and loss statement (02) inverted.
    bool inverted = classOf[node] == 2 || classOf[node] == 4;
    if (node == "group_01") inverted = false;
    if (node == "group_02") inverted = true;
    EXPECT_TRUE(shown == (inverted ? balances[node].Negated() : balances[node])) << line;
    ++checked;
  }
  // Every account and every group of a class (8 accounts, 4 + 2 groups and
  // the class total of each of the four), and the two profits; the zero
  // total (00) is not shown.
  EXPECT_EQ(checked, 4 * (kPerClass + kPerClass / 2 + kPerClass / 4 + 1) + 2);
}
