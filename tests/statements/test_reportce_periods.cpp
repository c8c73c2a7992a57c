// The statement by period and by segment: the plan from a computed table
// with one group of columns per period or segment, found by name in its
// current view; and the amounts in the account's currency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../common/TempFolder.h"
#include "../report/test_pdf_words.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "report/CssStyleSheet.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "report/DocumentNode.h"
#include "report/ReportPfdOut.h"
#include "statements/BilancioComandi.h"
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
                "group_01 [group has-childs level1] | Profit and Loss | 4'500.00 | 37.5%",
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
                "group_01 [group has-childs level1] | Profit(+)/Loss(-) | 4'500.00 | 37.5%"}));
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
                "14.3% | 4'500.00 | 37.5%",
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

// A statement by quarters from the period tables the statement preparation
// computes: one block of period columns per quarter and one for the year. Every amount
// equals the sum of the transactions up to the quarter's end (balances) or
// within it (movements).
TEST_F(PeriodTest, QuarterStatementFromThePeriodTables) {
  ContDoppia& kind = MakeBook();
  struct Booking {
    const char* date;
    const char* debit;
    const char* credit;
    long long cents;
  };
  const std::vector<Booking> bookings = {
      {"20260105", "1000", "2800", 1000000}, {"20260110", "1020", "3000", 500000},
      {"20260115", "1100", "3000", 300000},  {"20260120", "4000", "2000", 200000},
      {"20260125", "4100", "1000", 150000},  {"20260410", "1020", "3000", 70000},
      {"20260715", "4100", "1020", 30050},   {"20261105", "4000", "1000", 25025},
      {"20261231", "1100", "3000", 123456789}};
  for (size_t i = 5; i < bookings.size(); ++i) {
    const Booking& b = bookings[i];
    CStringW amount;
    amount.SetInt(static_cast<int>(b.cents / 100), true);
    char cents[8];
    std::snprintf(cents, sizeof cents, ".%02lld", b.cents % 100);
    AddTransaction(b.date, b.debit, b.credit, (Utf8(amount) + cents).c_str());
  }
  kind.RecheckAll();

  ReportBilancioOpzioni2 options(file, &Accounts());
  ContiPerPeriodo_Parametri& periods = options.periods;
  periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  periods.frequency = 3;
  periods.period.specified = true;
  periods.period.begin = W("20260101");
  periods.period.end = W("20261231");
  ASSERT_TRUE(kind.ComputeStatementTables(periods));
  ASSERT_EQ(periods.blockCount, 5);
  BDTabDati* table = file->GetTable(periods.accountsTableId);
  ASSERT_NE(table, nullptr);
  const char* quarterEnds[] = {"20260331", "20260630", "20260930", "20261231"};
  const std::vector<std::string> lines = Build(options, table);

  // Balance sections: Opening_1 and the four quarter-end balances; profit
  // and loss: the four quarters' movements. Liabilities and revenue show
  // with the sign inverted.
  const auto format = [](long long cents) {
    if (cents == 0) return std::string("-.-");
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    while (digits.size() < 3) digits.insert(0, "0");
    std::string whole = digits.substr(0, digits.size() - 2);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, "'");
    return (cents < 0 ? "-" : "") + whole + "." + digits.substr(digits.size() - 2);
  };
  const auto sum = [&](const std::string& account, const std::string& from,
                       const std::string& to) {
    long long total = 0;
    for (const Booking& b : bookings) {
      if (b.date < from || b.date > to) continue;
      if (account == b.debit) total += b.cents;
      if (account == b.credit) total -= b.cents;
    }
    return total;
  };
  const char* quarterStarts[] = {"20260101", "20260401", "20260701", "20261001"};
  struct Shown {
    const char* account;
    bool balance;
    bool inverted;
  };
  const Shown shown[] = {{"1000", true, false}, {"1020", true, false}, {"1100", true, false},
                         {"2000", true, true},  {"2800", true, true},  {"4000", false, false},
                         {"4100", false, false}, {"3000", false, true}};
  for (const Shown& s : shown) {
    std::vector<std::string> expected;
    if (s.balance) expected.push_back(format(0));  // no opening balances in the book
    for (int q = 0; q < 4; ++q) {
      const long long cents = s.balance ? sum(s.account, "", quarterEnds[q])
                                        : sum(s.account, quarterStarts[q], quarterEnds[q]);
      expected.push_back(format(s.inverted ? -cents : cents));
    }
    // Profit and loss: the whole year's movement after the quarters.
    if (!s.balance) {
      const long long cents = sum(s.account, "20260101", "20261231");
      expected.push_back(format(s.inverted ? -cents : cents));
    }
    const std::vector<std::string> rows = Starting(lines, std::string("account_") + s.account);
    ASSERT_EQ(rows.size(), 1u) << s.account;
    // "account_1000 [...] | 1000 | Cash | amount | % | amount | % ..."
    std::vector<std::string> cells;
    for (size_t at = rows[0].find(" | "); at != std::string::npos;) {
      const size_t next = rows[0].find(" | ", at + 3);
      cells.push_back(rows[0].substr(at + 3, next == std::string::npos ? next : next - at - 3));
      at = next;
    }
    std::vector<std::string> amounts;
    for (size_t i = 2; i < cells.size(); i += 2) amounts.push_back(cells[i]);
    EXPECT_EQ(amounts, expected) << rows[0];
  }
  // Balance columns headed by the quarters' end dates, movements by the
  // quarters and the year.
  EXPECT_EQ(Starting(lines, "- | "),
            (std::vector<std::string>{
                "- | ASSETS | Opening | % | 31.03.2026 | % | 30.06.2026 | % | 30.09.2026 | % | "
                "31.12.2026 | %",
                "- | LIABILITIES | Opening | % | 31.03.2026 | % | 30.06.2026 | % | 30.09.2026 | % | "
                "31.12.2026 | %",
                "- | EXPENSES | 1. Quarter 2026 | % | 2. Quarter 2026 | % | 3. Quarter 2026 | % | "
                "4. Quarter 2026 | % | 2026 | %",
                "- | REVENUE | 1. Quarter 2026 | % | 2. Quarter 2026 | % | 3. Quarter 2026 | % | "
                "4. Quarter 2026 | % | 2026 | %"}));
  // The cells are named after the columns the statement looked up.
  EXPECT_TRUE(Has(values, "ReportCE_1 Balance_4 8'249.75"));
  EXPECT_TRUE(Has(values, "ReportCE_4 Movement_0 1'243'267.89"));
}

// A column's header of several lines (a line feed, a carriage return with a
// line feed, a line separator: a book may hold any of them) heads its column
// in the printed statement with each of its lines on a line of its own, as
// every other text prints, not run together on one line.
TEST_F(PeriodTest, AHeaderOfSeveralLinesPrintsEachLineOnALineOfItsOwn) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.periods.period.specified = true;
  auto table = PeriodTable({{5003, "Balance_0", "Balance", "Closing\nJune", 1025},
                            {5004, "Movement_0", "Movement", "Turnover\r\nHalf\u2028Year", 1025}});
  ReportCE report(&dbltest::Kind(*file), &options);
  ASSERT_TRUE(report.LoadPlan(table.get()));
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  ASSERT_TRUE(report.RenderDocument(&document, &sheet));
  TempFolder folder;
  const std::string path = folder.File("statement.pdf");
  Report::ReportPfdOut pdf;
  pdf.SetPageSize(595.2756f, 841.8898f);
  ASSERT_TRUE(pdf.Export(&document, &sheet, nullptr));
  ASSERT_TRUE(pdf.SaveToFile(W(path)));

  // The words of every page, with their page.
  std::vector<std::pair<int, pdftest::PdfWord>> words;
  const int pages = pdftest::PdfPageCount(path);
  ASSERT_GE(pages, 1);
  for (int page = 1; page <= pages; ++page)
    for (const pdftest::PdfWord& word : pdftest::PdfPageWords(path, page)) words.push_back({page, word});
  const auto first = [&](const std::string& text) {
    for (const auto& word : words)
      if (word.second.text == text) return word;
    ADD_FAILURE() << "no word \"" << text << "\"";
    return std::pair<int, pdftest::PdfWord>();
  };
  // Each line of a header under the one before it, in the same column.
  const std::vector<std::vector<std::string>> headers = {{"Closing", "June"}, {"Turnover", "Half", "Year"}};
  for (const std::vector<std::string>& lines : headers) {
    for (size_t i = 1; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      const auto [abovePage, above] = first(lines[i - 1]);
      const auto [belowPage, below] = first(lines[i]);
      EXPECT_EQ(belowPage, abovePage);
      EXPECT_GE(below.y0, above.y1 - 1) << lines[i - 1] << " at " << above.y0 << ", " << lines[i] << " at " << below.y0;
      EXPECT_LT(below.y0, above.y1 + above.Height());
      EXPECT_LT(below.x0, above.x1 + 2);
      EXPECT_GT(below.x1, above.x0 - 2);
    }
  }
}

// By period and by segment as by groups: an account with amounts that the
// row options leave out of the lines is named under the statement, with its
// amount of each period or segment (Q1 the prior year's 1'000.00, Q2 this
// year's 3'000.00) and the reason.
TEST_F(PeriodTest, AnAccountLeftOutByRowOptionsIsNamed) {
  MakeBook();
  Accounts().SetField(5, 203, W("XL;"));  // Receivables excluded
  ReportBilancioOpzioni2 options(file, &Accounts());
  auto table = PeriodTable({{5003, "Balance_1", "Balance", "Q1", 1037},
                            {5004, "Balance_2", "Balance", "Q2", 1025},
                            {5005, "Movement_1", "Movement", "Q1", 1037},
                            {5006, "Movement_2", "Movement", "Q2", 1025}});
  for (const int kind : {ContiPerPeriodo_Parametri::kByPeriod, ContiPerPeriodo_Parametri::kBySegment}) {
    SCOPED_TRACE(kind);
    options.periods.subdivisionKind = kind;
    const std::vector<std::string> lines = Build(options, table.get());
    EXPECT_EQ(Starting(lines, "account_1100"), std::vector<std::string>());
    EXPECT_EQ(Starting(lines, "p [left-out]"),
              (std::vector<std::string>{"p [left-out] 1100 Receivables 1'000.00 3'000.00: Left out by the report's row "
                                        "options: no line shows its amount, the totals above it count it"}));
  }
}

// Payables bought on credit and paid within the year (700.00 of it in the
// segment S1): a movement each side and no balance. Left out by its row options, it was in
// no line and not named, as only an account with a balance was looked for;
// by groups, with a period, by period and by segment, the statement as the
// program builds it names it under its tables with the reason.
TEST_F(PeriodTest, AnAccountWithMovementAndNoBalanceLeftOutIsNamed) {
  struct Case {
    const char* name;
    std::function<void(ReportBilancioOpzioni2&)> edit;
  };
  const Case cases[] = {
      {"by groups", [](ReportBilancioOpzioni2&) {}},
      {"a period",
       [](ReportBilancioOpzioni2& o) {
         o.periods.period.specified = true;
         o.periods.period.begin = W("20260101");
         o.periods.period.end = W("20261231");
       }},
      {"by period",
       [](ReportBilancioOpzioni2& o) {
         o.periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
         o.periods.frequency = 3;
         o.periods.period.specified = true;
         o.periods.period.begin = W("20260101");
         o.periods.period.end = W("20260630");
       }},
      {"by segment",
       [](ReportBilancioOpzioni2& o) {
         o.periods.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
         o.periods.segmentLevel = 1;
         o.periods.segmentTotals = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBook();
    Riga segment;
    segment.SetField(dbl::account::kAccount, W(":S1"));
    segment.SetField(dbl::account::kDescription, W("Shop"));
    Accounts().AppendRow(segment, true);
    AddTransaction("20260210", "4100-S1", "2000-S1", "700.00");
    AddTransaction("20260220", "2000-S1", "1020-S1", "700.00");
    AddTransaction("20260222", "2000", "1020", "2000.00");
    AddTransaction("20260223", "1000-S1", "2800-S1", "100.00");  // Capital printed in S1 too
    kind.RecheckAll();
    Accounts().SetField(8, 203, W("XL;"));  // Payables excluded
    ReportBilancioOpzioni2 options(file, &Accounts());
    BilancioComandi::FillColumnHeaders(kind, options);
    c.edit(options);
    std::vector<std::string> lines;
    if (options.periods.period.specified || options.periods.subdivisionKind != 0) {
      ContiPerPeriodo_Parametri periods = options.periods;
      ASSERT_TRUE(kind.ComputeStatementTables(periods));
      options.periods.wholePeriod = periods.wholePeriod;
      options.periodColumnCount = periods.blockCount;
      lines = Build(options, file->GetTable(periods.accountsTableId));
      for (int tableId : {periods.accountsTableId, periods.categoriesTableId})
        if (tableId != 0) file->RemoveUnitsWithId(tableId);
    } else {
      lines = Build(options, kind.GetAccounts());
    }
    EXPECT_EQ(Starting(lines, "account_2000"), std::vector<std::string>());
    EXPECT_EQ(Starting(lines, "p [left-out]"),
              (std::vector<std::string>{"p [left-out] 2000 Payables: Left out by the report's row "
                                        "options: no line shows its amount, the totals above it count it"}));
  }
}
