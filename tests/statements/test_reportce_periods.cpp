// The statement by period and by segment: the plan from a computed table
// with one group of columns per period or segment, found by name in its
// current view; and the amounts in the account's currency.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// A period column: its id, its name, its two headers and the Accounts
// column whose values it takes.
struct PeriodColumn {
  int id;
  const char* name;
  const char* header1;
  const char* header2;
  int source;
};

class PeriodTest : public ::testing::Test, public BookFixture {
 protected:
  // A copy of the Accounts rows with the period columns in its current view.
  std::unique_ptr<BDTabDati> PeriodTable(const std::vector<PeriodColumn>& columns) {
    auto table = std::make_unique<BDTabDati>(nullptr, 151);
    ColonnaList view;
    view.SetViewId(2);
    view.AddColumn(Colonna(W("Description"), 1012, TipoDato(TipoDato::kText), 100));
    for (const PeriodColumn& c : columns) {
      Colonna column(W(c.name), c.id, TipoDato(TipoDato::kAmount), 100);
      column.SetIdAsIs(W(c.name));
      column.SetHeader1(W(c.header1));
      column.SetHeader2(W(c.header2));
      view.AddColumn(column);
    }
    table->GetViews().SetView(view);
    table->GetViews().SetCurrentViewId(2);
    for (const auto& source : Accounts()) {
      Riga row(*source);
      for (const PeriodColumn& c : columns) row.SetField(c.id, source->GetField(c.source));
      table->GetRows().AppendRow(row, false);
    }
    table->SetProperty(17, W("1.1.2026 - 30.6.2026"));
    return table;
  }

  std::vector<std::string> Build(ReportBilancioOpzioni2& options, BDTabDati* table) {
    ReportCE report(&dbltest::Kind(*file), &options);
    EXPECT_TRUE(report.LoadPlan(table));
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    EXPECT_TRUE(report.RenderDocument(&document, &sheet));
    values = U8(report.GetTestOutput());
    return DocumentLines::Of(document, true);
  }

  std::string values;
};

// The lines of the document that start with the text.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

bool Has(const std::string& values, const std::string& line) {
  return values.find(line + "\n") != std::string::npos;
}

}  // namespace

TEST_F(PeriodTest, ChosenPeriodShowsItsBalanceAndMovementColumns) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.periods.period.specified = true;
  auto table = PeriodTable({{5001, "Credit_0", "Credit", "H1", 1027},
                            {5002, "Debit_0", "Debit", "H1", 1026},
                            {5003, "Balance_0", "Balance", "H1", 1025},
                            {5004, "Movement_0", "Movement", "H1", 1025}});
  const std::vector<std::string> lines = Build(options, table.get());
  // The period's description heads the page.
  EXPECT_EQ(lines.front(), "p [header4] 1.1.2026 - 30.6.2026");
  EXPECT_EQ(Starting(lines, "- | "),
            (std::vector<std::string>{"- | ASSETS | H1 | %", "- | LIABILITIES | H1 | %",
                                      "- | EXPENSES | H1 | %", "- | REVENUE | H1 | %"}));
  EXPECT_EQ(Starting(lines, "group_0"),
            (std::vector<std::string>{
                "group_01 [group has-childs level1] | Profit and Loss | 4'500.00 | -37.5%",
                "group_02 [group has-childs first level2] | Profit and Loss | 4'500.00 | 56.3%"}));
  // Amount and percentage cells are named after their column.
  for (const char* line :
       {"ReportCE_1_header Balance_0 H1", "ReportCE_1 Balance_0 8'500.00",
        "ReportCE_1 Balance_0_PERC 51.5%", "ReportCE_2 Balance_0 10'000.00",
        "ReportCE_3 Movement_0 2'000.00", "ReportCE_4 Movement_0_PERC 56.3%"})
    EXPECT_TRUE(Has(values, line)) << line;
  EXPECT_FALSE(Has(values, "ReportCE_1 Credit_0 1'500.00"));

  // With the combined text emptied the profit rows join Profit and Loss.
  options.texts.SetField(3, CStringW());
  EXPECT_EQ(Starting(Build(options, table.get()), "group_01"),
            (std::vector<std::string>{
                "group_01 [group has-childs level1] | Profit(+)/Loss(-) | 4'500.00 | -37.5%"}));
}

TEST_F(PeriodTest, SubdivisionsIntoPeriodsAndSegments) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.periods.subdivisionKind = 1;
  // Q1 holds the prior year's values, Q2 this year's; Opening_1 is empty.
  auto table = PeriodTable({{5001, "Opening_1", "Opening", "Q1", 1024},
                            {5002, "Balance_0", "Balance", "H1", 1025},
                            {5003, "Balance_1", "Balance", "Q1", 1037},
                            {5004, "Balance_2", "Balance", "Q2", 1025},
                            {5005, "Movement_1", "Movement", "Q1", 1037},
                            {5006, "Movement_2", "Movement", "Q2", 1025}});
  std::vector<std::string> lines = Build(options, table.get());
  EXPECT_EQ(Starting(lines, "- | "),
            (std::vector<std::string>{"- | ASSETS | Opening | % | Q1 | % | Q2 | %",
                                      "- | LIABILITIES | Opening | % | Q1 | % | Q2 | %",
                                      "- | EXPENSES | Q1 | % | Q2 | %",
                                      "- | REVENUE | Q1 | % | Q2 | %"}));
  EXPECT_EQ(Starting(lines, "group_0"),
            (std::vector<std::string>{
                "group_01 [group has-childs level1] | Profit and Loss | -.- | -.- | 1'000.00 | "
                "-14.3% | 4'500.00 | -37.5%",
                "group_02 [group has-childs first level2] | Profit and Loss | 1'000.00 | 45.5% | "
                "4'500.00 | 56.3%"}));
  EXPECT_EQ(Starting(lines, "account_2000"),
            (std::vector<std::string>{"account_2000 [account first level2] | 2000 | Payables | "
                                      "-.- | -.- | -.- | -.- | 2'000.00 | 16.7%"}));
  EXPECT_TRUE(Has(values, "ReportCE_1_header Opening_1 Opening"));
  EXPECT_TRUE(Has(values, "ReportCE_1 Balance_1_PERC 75.0%"));

  // By segment every "Balance_" column is one, Balance_0 included; no
  // opening column.
  options.periods.subdivisionKind = 2;
  lines = Build(options, table.get());
  EXPECT_EQ(Starting(lines, "- | ASSETS"),
            (std::vector<std::string>{"- | ASSETS | H1 | % | Q1 | % | Q2 | %"}));
  EXPECT_EQ(Starting(lines, "- | EXPENSES"),
            (std::vector<std::string>{"- | EXPENSES | Q1 | % | Q2 | %"}));
}

TEST_F(PeriodTest, MovementsJudgedByTheFirstPeriodMovementColumn) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.periods.period.specified = true;
  options.reportParameters.SetFlagsText(W("ZM0;"));  // accounts with movements shown
  const auto shown = [&](const std::vector<PeriodColumn>& columns) {
    auto table = PeriodTable(columns);
    std::vector<std::string> accounts;
    for (const std::string& line : Starting(Build(options, table.get()), "account_"))
      accounts.push_back(line.substr(8, 4));
    return accounts;
  };
  // No balance in the period (Opening is empty): only movements show rows.
  EXPECT_EQ(shown({{5001, "Credit_0", "Credit", "", 1027},
                   {5002, "Debit_0", "Debit", "", 1026},
                   {5003, "Balance_0", "Balance", "", 1024}}),
            (std::vector<std::string>{"1000", "2000", "2800", "3000"}));
  EXPECT_EQ(shown({{5002, "Debit_0", "Debit", "", 1026},
                   {5001, "Credit_0", "Credit", "", 1027},
                   {5003, "Balance_0", "Balance", "", 1024}}),
            (std::vector<std::string>{"1000", "1020", "1100", "4000", "4100"}));
}

TEST_F(PeriodTest, AmountsInTheAccountCurrency) {
  MakeBook(true, TipoCartella(100, 120, 100));
  Accounts().SetField(3, 1050, W("EUR"));  // Bank
  Accounts().SetField(3, 1052, W("4800.00"));
  Accounts().SetField(3, 1238, W("4700.00"));
  Accounts().SetField(8, 1050, W("EUR"));  // Payables, inverted as a liability
  Accounts().SetField(8, 1052, W("-1900.00"));
  Accounts().SetField(2, 1050, W("CHF"));  // Cash in the base currency
  Accounts().SetField(2, 1052, W("8500.00"));
  ReportBilancioOpzioni2 options(file, &Accounts());
  std::vector<std::string> lines = Build(options, dbltest::Kind(*file).GetAccounts());
  EXPECT_EQ(Starting(lines, "account_10"),
            (std::vector<std::string>{
                "account_1000 [account first level3] | 1000 | Cash | 8'500.00 | 51.5% | 6'000.00",
                "account_1020 [account level3] | 1020 | Bank4'800.00 EUR | 5'000.00 | 30.3% | "
                "1'000.00"}));
  EXPECT_TRUE(Has(values, "ReportCE_1 divisa 4'800.00 EUR"));
  EXPECT_TRUE(Has(values, "ReportCE_2 divisa 1'900.00 EUR"));

  // A chosen period shows the currency balance at its end.
  options.periods.period.specified = true;
  auto table = PeriodTable({{5003, "Balance_0", "Balance", "H1", 1025}});
  Build(options, table.get());
  EXPECT_TRUE(Has(values, "ReportCE_1 divisa 4'700.00 EUR"));
  // Without the option, or with a subdivision, none.
  options.conImportiInDivisa = false;
  Build(options, table.get());
  EXPECT_EQ(values.find("divisa"), std::string::npos);
  options.conImportiInDivisa = true;
  options.periods.period.specified = false;
  options.periods.subdivisionKind = 1;
  Build(options, table.get());
  EXPECT_EQ(values.find("divisa"), std::string::npos);
}
