// The enhanced balance sheet by class: class tables, results, totals and
// the questions, read through the document's classes and test nodes.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/MarginiStampa.h"
#include "shell/UserDialogs.h"
#include "statements/ReportBilancio.h"
#include "statements/ReportBilancioOpzioni.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

using namespace dbl::account;

// One chart row as string literals. Make reads the first character of bClass and prior, so both
// must be "" and not null when there is nothing to set; with "" the field stays unset in the row,
// which differs from storing an empty text by hand.
struct Account {
  const char* code;
  const char* description;
  const char* bClass;
  const char* prior;
};

// Make fills a book and Build renders it, so a test calls Make first and may change rows, options
// or dialog answers in between. Build returns the document as text lines, and Matching picks the
// lines a test compares. Questions asked on the way end up in dialogs, which stands in for the
// program's dialogs while a test runs.
class ReportBilancioTest : public ::testing::Test, public BookFixture {
 protected:
  // SetUserDialogs hands back the dialogs installed before. They are kept so that TearDown can put
  // them back while the member dialogs still exists; otherwise the global pointer would be left on
  // a destroyed fixture.
  void SetUp() override { previous = SetUserDialogs(&dialogs); }
  void TearDown() override { SetUserDialogs(previous); }

  // A book of the accounts and the bookings (debit, credit, amount), rechecked.
  ContDoppia& Make(const std::vector<Account>& accounts,
                   const std::vector<std::vector<const char*>>& bookings) {
    // The book's own accounts and transactions are removed and replaced. The accounts go in before
    // the bookings that name them, and RecheckAll comes last because the balances the tests expect
    // follow from both.
    ContDoppia& kind = MakeBook();
    Accounts().RemoveAll();
    for (const Account& a : accounts) {
      Riga row;
      row.SetField(kAccount, W(a.code));
      row.SetField(kDescription, W(a.description));
      if (*a.bClass) row.SetField(kBClass, W(a.bClass));
      if (*a.prior) row.SetField(kPrior, W(a.prior));
      Accounts().AppendRow(row, true);
    }
    kind.GetTransactions()->GetRows().RemoveAll();
    // A booking is four strings: date, debit account, credit account, amount. The indexes 0 to 3
    // are read without a bounds check, so each inner vector must have all four.
    for (const auto& b : bookings) AddTransaction(b[0], b[1], b[2], b[3]);
    kind.RecheckAll();
    return kind;
  }

  std::vector<std::string> Build(ContDoppia& kind, ReportBilancioOpzioni& options,
                                 bool* built = nullptr) {
    // Report, document and sheet live for this one call, so two builds in a test share nothing but
    // the book, the options and the dialogs. What the tests compare is copied out as strings
    // before the three are destroyed.
    ReportBilancio report(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    const bool result = report.Build(&document, &sheet, options.margins);
    if (built) *built = result;
    assets = Utf8(report.GetTotals(1).GetField(kBalance));
    return DocumentLines::Of(document);
  }

  static std::vector<std::string> Matching(const std::vector<std::string>& lines,
                                           const std::string& start) {
    std::vector<std::string> found;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. The found lines keep their order in the document, and the expected lists rely
    // on that order.
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  }

  AnsweringDialogs dialogs;
  IUserDialogs* previous = nullptr;
  std::string assets;
};

// The third value is the class: 1 assets, 2 liabilities, 3 expenses, 4 revenue. Assets have two
// accounts, so that a percentage within a class can differ from 100.
const std::vector<Account> kSmallChart = {
    {"1000", "Cash", "1", ""},     {"1100", "Bank", "1", ""},  {"2000", "Payables", "2", ""},
    {"3000", "Sales", "4", ""},    {"4000", "Costs", "3", ""},
};

// Assets 1000, liabilities 800: the liabilities end with the profit of 200
// and total 1000, as the assets do; each asset's percentage is of 1000.
TEST_F(ReportBilancioTest, ProfitInTheLiabilities) {
  ContDoppia& kind = Make(kSmallChart, {{"20260110", "1000", "2000", "800.00"},
                                        {"20260111", "1100", "3000", "200.00"}});
  ReportBilancioOpzioni options(file);
  bool built = false;
  const std::vector<std::string> lines = Build(kind, options, &built);
  EXPECT_TRUE(built);
  EXPECT_TRUE(dialogs.asked.empty());
  // Costs (4000) has no booking and gets no line. The percentages are taken within the class: Cash
  // 800 of 1000 is 80.0%, while Sales is the whole revenue of 200 and so 100.0%. Payables shows
  // 800.00 although its row holds -800.00.
  EXPECT_EQ(Matching(lines, "account_"),
            (std::vector<std::string>{
                "account_1000 [account] | 1000 | Cash | 800.00 | 80.0% | -.-",
                "account_1100 [account] | 1100 | Bank | 200.00 | 20.0% | -.-",
                "account_2000 [account] | 2000 | Payables | 800.00 | 80.0% | -.-",
                "account_3000 [account] | 3000 | Sales | 200.00 | 100.0% | -.-"}));
  EXPECT_EQ(Matching(lines, "result_"),
            (std::vector<std::string>{
                "result_liabilities [group profit] | Profit | 200.00 | 20.0% | -.-",
                "result_income [group profit] | Profit | 200.00 | 100.0% | -.-"}));
  // The lines come in document order, so total_3 after total_4 is a second printing of the
  // expenses total. A zero amount is shown as "-.-".
  EXPECT_EQ(Matching(lines, "total_"),
            (std::vector<std::string>{
                "total_1 [group level1] | TOTAL ASSETS | 1'000.00 |  | -.-",
                "total_2 [group level1] | TOTAL LIABILITIES | 1'000.00 |  | -.-",
                "total_3 [group level1] | TOTAL EXPENSES | -.- |  | -.-",
                "total_4 [group level1] | TOTAL REVENUE | 200.00 |  | -.-",
                "total_3 [group level1] | TOTAL EXPENSES | -.- |  | -.-"}));
  // Accounts keeps no period values, and the file's rows keep their signs.
  EXPECT_EQ(Cell(2, kBalance), "-800.00");
}

// A loss: with "perditaNeiPassivi" the liabilities show -200 as "Loss" and
// both totals are 800; without it the assets get a "Loss" row of 200 and
// both totals are 1000.
TEST_F(ReportBilancioTest, LossWhereTheOptionPutsIt) {
  ContDoppia& kind = Make(kSmallChart, {{"20260110", "1000", "2000", "800.00"},
                                        {"20260111", "4000", "2000", "200.00"}});
  struct Case {
    bool inLiabilities;
    std::vector<std::string> results;
    std::vector<std::string> totals;
  };
  // Payables end at 800 + 200 = 1000 against 800 of Cash. With the loss in the liabilities their
  // total is 1000 - 200 = 800, and -200 of 800 gives -25.0%. With the loss in the assets that
  // total is 800 + 200 = 1000, and 200 of 1000 gives 20.0%. There is no revenue here, and the
  // income line has an empty percentage.
  const Case cases[] = {
      {true,
       {"result_liabilities [group profit] | Loss | -200.00 | -25.0% | -.-",
        "result_income [group profit] | Loss | -200.00 |  | -.-"},
       {"total_1 [group level1] | TOTAL ASSETS | 800.00 |  | -.-",
        "total_2 [group level1] | TOTAL LIABILITIES | 800.00 |  | -.-"}},
      {false,
       {"result_assets [group profit] | Loss | 200.00 | 20.0% | -.-",
        "result_income [group profit] | Loss | -200.00 |  | -.-"},
       {"total_1 [group level1] | TOTAL ASSETS | 1'000.00 |  | -.-",
        "total_2 [group level1] | TOTAL LIABILITIES | 1'000.00 |  | -.-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inLiabilities);
    ReportBilancioOpzioni options(file);
    options.perditaNeiPassivi = c.inLiabilities;
    const std::vector<std::string> lines = Build(kind, options);
    EXPECT_EQ(Matching(lines, "result_"), c.results);
    std::vector<std::string> totals = Matching(lines, "total_");
    // Keeps the assets and liabilities totals, which come first. Should there be fewer than two
    // lines, resize pads with empty strings and the comparison fails instead of reading past the
    // end.
    totals.resize(2);
    EXPECT_EQ(totals, c.totals);
  }
}

// Page breaks: four tables on four pages, or two pages with two classes
// per page.
TEST_F(ReportBilancioTest, TwoClassesPerPage) {
  ContDoppia& kind = Make(kSmallChart, {{"20260110", "1000", "2000", "800.00"},
                                        {"20260111", "1100", "3000", "200.00"}});
  for (const bool twoPerPage : {false, true}) {
    SCOPED_TRACE(twoPerPage);
    ReportBilancioOpzioni options(file);
    options.dueClassiPerPagina = twoPerPage;
    // The helper Build returns text lines alone, while this test needs the nodes and their
    // classes, so it builds the report itself.
    ReportBilancio report(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    ASSERT_TRUE(report.Build(&document, &sheet, options.margins));
    int breaks = 0;
    int tables = 0;
    // The walk covers the direct children of the document. A break stands before a page and the
    // first page needs none: four pages give 3 breaks, two pages give 1.
    for (const Report::INode* child : document.GetChildren()) {
      if (child->GetTagName() == u"table") ++tables;
      for (const std::u16string* name : child->GetClasses())
        if (*name == u"pagebreakbefore") ++breaks;
    }
    EXPECT_EQ(tables, 4);
    EXPECT_EQ(breaks, twoPerPage ? 1 : 3);
  }
}

// Cost centres: a liabilities cost centre keeps its sign, a revenue cost
// centre is turned; neither counts in the class totals.
TEST_F(ReportBilancioTest, CostCentreSigns) {
  ContDoppia& kind = Make({{"1000", "Cash", "1", ""},
                           {"2000", "Payables", "2", ""},
                           {"3000", "Sales", "4", ""},
                           {".L", "Liability centre", "2", ""},
                           {".R", "Revenue centre", "4", ""}},
                          {{"20260110", "1000", "3000", "300.00"}});
  BDTabDati* accounts = kind.GetAccounts();
  // Rows 3 and 4 are ".L" and ".R" by their place in the chart given to Make. No booking touches
  // them, so their balances are written by hand, after Make has rechecked the book.
  accounts->GetRows().SetField(3, kBalance, W("-40.00"));
  accounts->GetRows().SetField(4, kBalance, W("-60.00"));
  ReportBilancioOpzioni options(file);
  const std::vector<std::string> lines = Build(kind, options);
  const std::vector<std::string> centres = Matching(lines, "account_.");
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_NE(centres[0].find("| -40.00 |"), std::string::npos) << centres[0];
  EXPECT_NE(centres[1].find("| 60.00 |"), std::string::npos) << centres[1];
  // Revenue is the 300.00 of Sales; counting the centre's 60.00 too would give 360.00.
  EXPECT_EQ(Matching(lines, "total_4"),
            (std::vector<std::string>{"total_4 [group level1] | TOTAL REVENUE | 300.00 |  | -.-"}));
}

// With a period: the period's balances and movements, the "Periodo"
// headings, the period after the result titles; and Accounts without
// period values afterwards.
TEST_F(ReportBilancioTest, PeriodHeadersAndAmounts) {
  ContDoppia& kind = Make(kSmallChart, {{"20260110", "1000", "2000", "800.00"},
                                        {"20260411", "1100", "3000", "200.00"}});
  ReportBilancioOpzioni options(file);
  options.conSaldoPrecedente = true;
  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20260331");
  options.headingBalancePeriod = W("31.03.2026");
  options.headingIncomePeriod = W("Q1");
  // The plain balance heading is set as well, so that the header row would show "Year end" if the
  // period's heading were not the one chosen.
  options.headingBalance = W("Year end");
  const std::vector<std::string> lines = Build(kind, options);
  EXPECT_EQ(Matching(lines, "- | ASSETS"),
            (std::vector<std::string>{"- | ASSETS | 31.03.2026 | % | " + Utf8(options.headingBalancePrevious)}));
  EXPECT_EQ(Matching(lines, "- | REVENUE"),
            (std::vector<std::string>{"- | REVENUES | Q1 | % | " + Utf8(options.headingIncomePrevious)}));
  // The bank's booking lies after the period: no amount, shown for its
  // movements of the year.
  EXPECT_EQ(Matching(lines, "account_1100"),
            (std::vector<std::string>{"account_1100 [account] | 1100 | Bank | -.- |  | -.-"}));
  EXPECT_EQ(Matching(lines, "account_1000"),
            (std::vector<std::string>{"account_1000 [account] | 1000 | Cash | 800.00 | 100.0% | -.-"}));
  // Within the period assets and liabilities are both 800, since the sale of 200 is booked in
  // April. With no difference there is no result row.
  EXPECT_EQ(Matching(lines, "result_liabilities"), (std::vector<std::string>{}));
  for (int row = 0; row < Accounts().GetCount(); ++row) {
    EXPECT_EQ(Cell(row, kPeriodEnd), "") << row;
    EXPECT_EQ(Cell(row, kPeriodTotal), "") << row;
  }
}

// A Totals table that disagrees asks 9280 before and after the
// percentages; No stops the build without class tables, and Accounts keeps
// no period values on that way out either.
TEST_F(ReportBilancioTest, TotalsMismatchQuestions) {
  ContDoppia& kind = Make(kSmallChart, {{"20260110", "1000", "2000", "800.00"},
                                        {"20260111", "1100", "3000", "200.00"}});
  // Changed after Make's recheck, so that the Totals table disagrees with the result the report
  // works out. Rechecking the book after this line could undo the mismatch.
  kind.GetTotals()->GetRows().SetField(2, kBalance, W("999.00"));
  const std::string question = "Profit doesn't match the Totals table: continue?";
  {
    ReportBilancioOpzioni options(file);
    bool built = false;
    Build(kind, options, &built);
    EXPECT_TRUE(built);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{question, question}));
  }
  dialogs.asked.clear();
  // No answer was queued for the first build, and it went on past both questions. The queued IDNO
  // meets the first question of the second build, so that one is asked once. The list of asked
  // questions is emptied beforehand to keep the two builds apart.
  dialogs.answers = {IDNO};
  ReportBilancioOpzioni options(file);
  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20260131");
  // Starts as true so that the false expected below has to come from Build.
  bool built = true;
  const std::vector<std::string> lines = Build(kind, options, &built);
  EXPECT_FALSE(built);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{question}));
  EXPECT_TRUE(Matching(lines, "table").empty());
  for (int row = 0; row < Accounts().GetCount(); ++row) {
    EXPECT_EQ(Cell(row, kPeriodEnd), "") << "the stopped build left period values";
  }
}

}  // namespace
