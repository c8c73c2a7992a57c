// The enhanced balance sheet by groups of a small book: the plan from the
// chart of accounts, its checks and messages, the sections and rows of the
// document with their classes and amounts, page furniture and style.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/HtmlCssVisitor.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "reportparams/StatementFooting.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "statements/SezioneContaDoppia.h"
#include "../report/test_pdf_support.h"
#include "foundation/LocaleInfo.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// A sheet that keeps the text of every rule added.
class RecordingSheet : public Report::CssStyleSheet {
 public:
  void AddStyle(Report::CssStyle* rule) override {
    std::u16string text;
    Report::HtmlCssVisitor visitor(text);
    rule->Accept(visitor);
    rules += U8(text) + "\n";
    Report::CssStyleSheet::AddStyle(rule);
  }
  bool Has(const std::string& part) const { return rules.find(part) != std::string::npos; }
  std::string rules;
};

// "id@row:column text" of each message.
std::vector<std::string> Messages(const ReportCE& report) {
  std::vector<std::string> out;
  for (const TipoMessaggio& m : report.GetMessages())
    out.push_back(std::to_string(m.GetHelpTopic()) + "@" + std::to_string(m.GetRow()) + ":" +
                  std::to_string(m.GetColumn()) + " " + Utf8(m.GetItem()) +
                  (m.GetItem().IsEmpty() ? "" : " ") + Utf8(m.GetText()));
  return out;
}

class ReportCETest : public ::testing::Test, public BookFixture {
 protected:
  // The plan loaded without errors and rendered; the document's lines.
  std::vector<std::string> Build(ReportBilancioOpzioni2& options, BDTabDati* table = nullptr,
                                 bool pageParts = false) {
    report = std::make_unique<ReportCE>(&dbltest::Kind(*file), &options);
    EXPECT_TRUE(report->LoadPlan(table ? table : dbltest::Kind(*file).GetAccounts()));
    EXPECT_EQ(Messages(*report), std::vector<std::string>());
    document = std::make_unique<Report::DocumentNode>();
    EXPECT_TRUE(report->RenderDocument(document.get(), &sheet));
    return DocumentLines::Of(*document, pageParts);
  }

  // A plan loaded from the accounts with their rows changed; its messages.
  std::vector<std::string> Check(ReportBilancioOpzioni2& options, bool expectOk) {
    report = std::make_unique<ReportCE>(&dbltest::Kind(*file), &options);
    EXPECT_EQ(report->LoadPlan(dbltest::Kind(*file).GetAccounts()), expectOk);
    EXPECT_EQ(report->HasErrors(), !expectOk);
    return Messages(*report);
  }

  std::unique_ptr<ReportCE> report;
  std::unique_ptr<Report::DocumentNode> document;
  RecordingSheet sheet;
};

}  // namespace

TEST_F(ReportCETest, BalanceSheetAndProfitAndLossOfTheBook) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  // Liabilities and revenue inverted; the balance-sheet profit (01) as
  // stored, the profit-and-loss profit (02) inverted; the zero total (00)
  // without values hidden. Percentages of each top group's first level.
  EXPECT_EQ(Build(options),
            (std::vector<std::string>{
                "p [theader1] Balance sheet",
                "table [layout-bil]",
                "- | ASSETS |  | % | ",
                "account_1000 [account first level3] | 1000 | Cash | 8'500.00 | 51.5% | 6'000.00",
                "account_1020 [account level3] | 1020 | Bank | 5'000.00 | 30.3% | 1'000.00",
                "group_10 [group has-childs level2] | Liquid assets | 13'500.00 | 81.8% | 7'000.00",
                "account_1100 [account level2] | 1100 | Receivables | 3'000.00 | 18.2% | 1'000.00",
                "group_1 [group has-childs level1] | Total assets | 16'500.00 | 100.0% | 8'000.00",
                "table [layout-bil]",
                "- | LIABILITIES |  | % | ",
                "account_2000 [account first level2] | 2000 | Payables | 2'000.00 | 16.7% | -.-",
                "account_2800 [account level2] | 2800 | Capital | 10'000.00 | 83.3% | 7'000.00",
                "group_2 [group has-childs level1] | Total liabilities | 12'000.00 | 100.0% | "
                "7'000.00",
                "group_01 [group has-childs level1] | Profit | 4'500.00 | 37.5% | 1'000.00",
                "p [theader1] Income statement",
                "table [layout-ce]",
                "- | EXPENSES |  | % | Budget | ",
                "account_4000 [account first level2] | 4000 | Materials | 2'000.00 | 57.1% | "
                "2'500.00 | 1'200.00",
                "account_4100 [account level2] | 4100 | Rent | 1'500.00 | 42.9% | 1'500.00 | -.-",
                "group_3 [group has-childs level1] | Total expenses | 3'500.00 | 100.0% | 4'000.00 | "
                "1'200.00",
                "table [layout-ce]",
                "- | REVENUE |  | % | Budget | ",
                "account_3000 [account first level2] | 3000 | Sales | 8'000.00 | 100.0% | 9'000.00 | "
                "2'200.00",
                "group_4 [group has-childs level1] | Total revenue | 8'000.00 | 100.0% | 9'000.00 | "
                "2'200.00",
                "group_02 [group has-childs first level2] | Profit | 4'500.00 | 56.3% | 5'000.00 | "
                "1'000.00",
            }));

  // The test values of the document, by section.
  const std::string values = U8(report->GetTestOutput());
  for (const char* line : {"ReportCE_1_header descr ASSETS\n", "ReportCE_1 saldo 8'500.00\n",
                           "ReportCE_1 perc 51.5%\n", "ReportCE_1 prec 6'000.00\n",
                           "ReportCE_2 descr Profit\n", "ReportCE_4 budget 5'000.00\n"})
    EXPECT_NE(values.find(line), std::string::npos) << line;

  // Profit kinds and levels computed into the rows' options.
  const auto computed = [&](int row) {
    for (const auto& section : report->GetSections())
      for (const int index : section->GetRows())
        if (index == row) return Utf8(section->GetRowParameters(row)->GetDefaults()->GetFlagsText());
    return std::string("?");
  };
  EXPECT_EQ(computed(6), "G1;");
  EXPECT_EQ(computed(10), "G1;");
  EXPECT_EQ(computed(11), "GPB;");
  EXPECT_EQ(computed(20), "GPI;");
  EXPECT_EQ(computed(21), "GP0;");
  EXPECT_EQ(computed(2), "");
  CStringW profit;
  EXPECT_TRUE(report->GetProfitText(profit));
  EXPECT_EQ(Utf8(profit), "-4500.00");
}

// French users' amounts printed "?" in every PDF: glibc's fr_FR groups
// digits with U+202F, which no code page of the PDF text holds. The
// statement made under fr_FR gives its amounts back from the PDF.
TEST_F(ReportCETest, FrenchAmountsComeBackFromThePdf) {
  ScopedLocaleInfo french{LocaleInfo::Values()};
  if (!french.Get().LoadFromLocale("fr_FR.UTF-8")) {
    FAIL() << "fr_FR.UTF-8 is not installed (scripts/install-deps generates it)";
  }
  const char16_t group = french.Get().GetThousandsSeparator();
  ASSERT_NE(group, 0);
  ASSERT_EQ(french.Get().GetDecimalSeparator(), u',');
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  const std::vector<std::string> lines = Build(options);
  const std::string grouped = U8(std::u16string(u"8") + group + u"500,00");
  ASSERT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(grouped) != std::string::npos; }));

  pdftest::ScratchDir dir;
  Report::ReportExporterToolBox box(document.get(), &sheet);
  box.SetFileName(CStringW::FromStdUtf8(dir.File("bilan")));
  ASSERT_TRUE(box.ExportToPath(Report::ReportExporterToolBox::FilterPdf, false));
  const std::string text = pdftest::PdfToText(dir.File("bilan.pdf"));
  // The separator is drawn as the no-break space, which pdftotext gives
  // back as a blank; before, each was "?".
  for (const char* amount : {"8 500,00", "13 500,00", "16 500,00", "10 000,00", "4 500,00"}) {
    EXPECT_NE(text.find(amount), std::string::npos) << amount << "\n" << text;
  }
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

TEST_F(ReportCETest, LossRowsBudgetPreviousYearAndTheZeroTotal) {
  MakeBook();
  AddTransaction("20260130", "4100", "1000", "10000.00");  // a loss of 5500
  dbltest::Kind(*file).RecheckAll();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.conBudget = true;
  options.conSaldoPrecedente = true;
  options.headingIncome = W("2026");
  options.headingIncomePrevious = W("2025");
  std::vector<std::string> lines = Build(options);
  const auto line = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return std::string("none");
  };
  EXPECT_EQ(line("group_01"), "group_01 [group has-childs level1] | Loss | -5'500.00 | -45.8% | 1'000.00");
  EXPECT_EQ(line("group_02"),
            "group_02 [group has-childs first level2] | Loss | -5'500.00 | -68.8% | 5'000.00 | 1'000.00");
  // With the budget the zero total has values (the budget's difference),
  // inverted as revenue.
  EXPECT_EQ(line("group_00"),
            "group_00 [group has-childs level1] | Difference should be zero | -.- | -.- | "
            "5'000.00 | -.-");
  EXPECT_EQ(line("- | EXPENSES"), "- | EXPENSES | 2026 | % | Budget | 2025");

  // "XL" hides the zero total, "ZL" shows it without values, "DES" names a
  // profit row.
  options.conBudget = false;
  Accounts().SetField(21, 203, W("XL;"));
  Accounts().SetField(20, 203, W("DES=Result;"));
  lines = Build(options);
  EXPECT_EQ(line("group_00"), "none");
  EXPECT_EQ(line("group_02").substr(0, 58), "group_02 [group has-childs first level2] | Result | -5'500");
  Accounts().SetField(21, 203, W("ZL;"));
  lines = Build(options);
  // The budget column stays in the layout without the budget; the style
  // hides it.
  EXPECT_EQ(line("group_00"),
            "group_00 [group has-childs level1] | Difference should be zero | -.- | -.- | "
            "5'000.00 | -.-");
}

TEST_F(ReportCETest, PlanChecksOnFaultyCharts) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> sections;  // row -> new mark
    std::vector<std::pair<int, const char*>> balances;  // row -> Balance
    bool previousYear;
    std::vector<std::string> messages;
  } cases[] = {
      {"two assets and two liabilities sections: the assets reported",
       {{3, "1"}, {9, "2"}},
       {},
       false,
       {"9516@1:4 1 This section already exists", "9516@3:4 1 This section already exists",
        // The new marks put Cash and Payables in sections of their own,
        // away from the totals they add to.
        "9521@2:1014 1000 Adds to the total of group 10, which is in another section: the lines above "
        "that total leave out its amount",
        "9521@8:1014 2000 Adds to the total of group 2, which is in another section: the lines above "
        "that total leave out its amount"}},
      {"no class section",
       {{1, "*"}, {7, "*"}, {13, "**"}, {17, "#"}},
       {},
       false,
       {"9517@0:4 Account plan doesn't have any section"}},
      {"zero total not zero",
       {},
       {{21, "0.01"}},
       false,
       {"9281@21:1025 Profit from balance sheet and profit & loss statement (balance column) "
        "don't match: continue?"}},
      {"zero total with a previous year not zero",
       {},
       {},
       true,
       {"9282@21:1037 Profit from balance sheet and profit & loss statement (balance from "
        "previous year column) don't match: continue?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBook();
    for (const auto& [row, mark] : c.sections) Accounts().SetField(row, 4, W(mark));
    for (const auto& [row, balance] : c.balances) Accounts().SetField(row, 1025, W(balance));
    if (c.previousYear) Accounts().SetField(21, 1037, W("-10.00"));
    ReportBilancioOpzioni2 options(file, &Accounts());
    options.conSaldoPrecedente = c.previousYear;
    EXPECT_EQ(Check(options, false), c.messages);
  }
  // The previous year of the zero total is checked only when shown.
  MakeBook();
  Accounts().SetField(21, 1037, W("-10.00"));
  ReportBilancioOpzioni2 options(file, &Accounts());
  EXPECT_EQ(Check(options, true), std::vector<std::string>());
}

TEST_F(ReportCETest, ProfitsCompareWithoutZeroTotal) {
  // Without the group 00 the two profit groups stand alone: their balances
  // are compared (the stored texts, here of opposite sign), and the
  // profit-and-loss group without Gr in the liabilities is reported too.
  MakeBook();
  RigaList& rows = Accounts();
  rows.DeleteRow(21);
  rows.RemoveField(11, 1014);
  rows.RemoveField(20, 1014);
  Riga moved(*rows.GetAt(20));
  rows.DeleteRow(20);
  rows.InsertRow(11, moved, false);  // 02 now in the liabilities, at row 11
  dbltest::Kind(*file).RecheckAll();
  ReportBilancioOpzioni2 options(file, &Accounts());
  std::vector<std::string> messages = Check(options, false);
  // The structure's own warnings come first.
  while (!messages.empty() && messages.front().rfind("9281", 0) != 0) messages.erase(messages.begin());
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "9281@12:1025 Profit from balance sheet and profit & loss statement (balance "
                "column) don't match: continue?",
                "9514@11:1014 Warning: Group without GR",
                "9282@12:1037 Profit from balance sheet and profit & loss statement (balance from "
                "previous year column) don't match: continue?"}));

  // No profit group and no zero total at all.
  MakeBook();
  for (int row : {6, 10, 16, 19}) Accounts().RemoveField(row, 1014);
  Accounts().DeleteRow(21);
  Accounts().DeleteRow(20);
  Accounts().DeleteRow(11);
  dbltest::Kind(*file).RecheckAll();
  ReportBilancioOpzioni2 other(file, &Accounts());
  messages = Check(other, false);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "9518@0:1025 Account plan doesn't have a group for difference Balance and Profit & "
            "Loss ");
}

TEST_F(ReportCETest, RevenueSectionsWithoutExpenses) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE withExpenses(&dbltest::Kind(*file), &options);
  withExpenses.LoadPlan(dbltest::Kind(*file).GetAccounts());
  ASSERT_EQ(withExpenses.GetClassSections(10).size(), 1u);
  EXPECT_FALSE(
      dynamic_cast<SezioneContaDoppia*>(withExpenses.GetClassSections(10)[0])->GetRevenueFlag());

  // The expenses marked as revenue too: two revenue sections, no expenses.
  Accounts().SetField(13, 4, W("4"));
  ReportCE revenueOnly(&dbltest::Kind(*file), &options);
  EXPECT_FALSE(revenueOnly.LoadPlan(dbltest::Kind(*file).GetAccounts()));
  ASSERT_EQ(revenueOnly.GetClassSections(10).size(), 2u);
  for (SezioneReport* section : revenueOnly.GetClassSections(10))
    EXPECT_TRUE(dynamic_cast<SezioneContaDoppia*>(section)->GetRevenueFlag());
}

TEST_F(ReportCETest, PageFurnitureCoverPageAndStyle) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  options.header1 = W("Firm Ltd");
  options.header2.Empty();
  options.header3 = W("Statement");
  options.header4 = W("not in the page header");
  options.conPaginaIniziale = true;
  options.conNumeriPagina = true;
  const std::vector<std::string> lines = Build(options, nullptr, true);
  // Page header, the cover page and its page break, the first section, and
  // the page footer at the end.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
            (std::vector<std::string>{"p [header1] Firm Ltd", "p [header3] Statement",
                                      "p [header1] Firm Ltd", "p [header2] ",
                                      "p [header3] Statement", "p [header4] not in the page header",
                                      "p [theader1] Balance sheet"}));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"p [leftbox] ", "p [printdate] ", "p [pagenr] page-nr"}));
  const std::string values = U8(report->GetTestOutput());
  EXPECT_EQ(values.find("page-header"), std::string::npos);  // page parts are not collected
  EXPECT_EQ(values.rfind("ReportCE", 0), 0u);

  // The default style: Vastira, portrait, base formatting removed (empty
  // rows hidden, no row styles), the optional columns hidden.
  EXPECT_TRUE(sheet.Has("size:portrait"));
  EXPECT_FALSE(sheet.Has("size:landscape"));
  for (const char* hidden : {"col.budget {display:none;}", "col.accountnr {display:none;}",
                             "col.previous {display:none;}", ".empty {display:none;}"})
    EXPECT_TRUE(sheet.Has(hidden)) << hidden;
  EXPECT_FALSE(sheet.Has("col.percentage {display:none;}"));
  EXPECT_FALSE(sheet.Has("\npfoot {display:none;}")) << sheet.rules;
  EXPECT_FALSE(sheet.Has("\nphead {display:none;}")) << sheet.rules;

  // Four period columns turn the page; an explicit orientation wins.
  // Without date and page numbers the footer is hidden.
  options.periodColumnCount = 4;
  options.conNumeriPagina = false;
  sheet.rules.clear();
  Build(options);
  EXPECT_TRUE(sheet.Has("size:landscape"));
  EXPECT_TRUE(sheet.Has("\npfoot {display:none;}")) << sheet.rules;
  options.style.orientation = W("portrait");
  sheet.rules.clear();
  Build(options);
  EXPECT_FALSE(sheet.Has("size:landscape"));
}

TEST_F(ReportCETest, PercentagesOfRevenueWithoutExpenses) {
  MakeBook();
  ParametriReport percent;
  percent.SetPercentBase(TriStateCString(W("02"), false));
  Accounts().SetField(17, 203, percent.GetFlagsText());
  const auto sales = [&]() {
    ReportBilancioOpzioni2 options(file, &Accounts());
    for (const std::string& line : Build(options))
      if (line.rfind("account_3000", 0) == 0) return line;
    return std::string("none");
  };
  // The group named for percentages is the base of the section.
  EXPECT_EQ(sales(),
            "account_3000 [account first level2] | 3000 | Sales | 8'000.00 | 177.8% | 9'000.00 | "
            "2'200.00");
  // Without expenses the first group with a positive (shown) balance of
  // each top group is the base instead.
  Accounts().SetField(13, 4, W("#"));
  EXPECT_EQ(sales(),
            "account_3000 [account first level2] | 3000 | Sales | 8'000.00 | 100.0% | 9'000.00 | "
            "2'200.00");
}

TEST_F(ReportCETest, GroupShownAsAccountAndStyleSettings) {
  MakeBook();
  Accounts().SetField(4, 203, W("GA;"));   // Liquid assets as one account
  Accounts().SetField(5, 203, W("XL;"));   // Receivables excluded
  Accounts().GetAt(6)->textStyle = 1024;   // Total assets in bold
  ReportBilancioOpzioni2 options(file, &Accounts());
  std::vector<std::string> lines = Build(options);
  const auto assets = [&]() {
    std::vector<std::string> rows;
    for (const std::string& line : lines)
      if (line.rfind("account_1", 0) == 0 || line.rfind("group_1", 0) == 0) rows.push_back(line);
    return rows;
  };
  EXPECT_EQ(assets(), (std::vector<std::string>{
                          "group_10 [account first level2] | 10 | Liquid assets | 13'500.00 | "
                          "81.8% | 7'000.00",
                          "group_1 [group has-childs rs1024 level1] | Total assets | 16'500.00 | "
                          "100.0% | 8'000.00"}));
  EXPECT_FALSE(sheet.Has(".rs1024")) << sheet.rules;

  // Row exclusions off and the base formatting kept: the excluded row shows
  // and the row styles of the chart come into the sheet.
  options.style.removeRowExclusion = true;
  options.style.removeBaseFormatting = false;
  sheet.rules.clear();
  lines = Build(options);
  EXPECT_EQ(assets().size(), 5u);
  EXPECT_TRUE(sheet.Has(".rs1024")) << sheet.rules;
  EXPECT_FALSE(sheet.Has(".empty {display:none;}")) << sheet.rules;
}

TEST_F(ReportCETest, SectionOptionsTravelWithTheFavourite) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE plan(&dbltest::Kind(*file), &options);
  ASSERT_TRUE(plan.LoadPlan(dbltest::Kind(*file).GetAccounts()));
  for (const auto& section : plan.GetSections()) options.GetSections().push_back(section.get());
  // The liabilities section excluded on the sections page.
  SezioneReport* liabilities = plan.GetClassSections(8).front();
  liabilities->GetParameters()->SetFlagsText(W("XS;"));
  const std::string text = options.ToXmlText().ToStdString();
  EXPECT_EQ(Cell(7, 203), "XS;");
  EXPECT_NE(text.find("<customRiga><nrUnicoRiga>8</nrUnicoRiga><opzioni>XS;</opzioni>"
                      "<parametro1/><parametro2/><sezione>2</sezione>"
                      "<descrizione>LIABILITIES</descrizione></customRiga>"),
            std::string::npos)
      << text;

  // Defaults clear the sections' texts; reading gives them back.
  options.SetDefaults();
  EXPECT_EQ(Utf8(liabilities->GetParameters()->GetFlagsText()), "");
  ASSERT_TRUE(options.FromXmlText(CStringA(text.c_str())));
  EXPECT_EQ(Utf8(liabilities->GetParameters()->GetFlagsText()), "XS;");
  options.GetSections().clear();
}

TEST_F(ReportCETest, ProfitRowPercentageWithoutBase) {
  // The liabilities total empty: the balance-sheet profit in the inverted
  // liabilities section is 100% of nothing, -100% for a loss. The figures
  // are set by hand: Total liabilities no longer adds up its lines.
  const ScopedFootingFaultExpected handMade;
  for (const auto& [profit, percentage] :
       {std::pair<const char*, const char*>{"4500.00", "100%"}, {"-300.00", "-100%"}}) {
    MakeBook();
    Accounts().RemoveField(10, 1025);
    Accounts().SetField(11, 1025, W(profit));
    Accounts().SetField(21, 1025, W(""));
    ReportBilancioOpzioni2 options(file, &Accounts());
    std::string found = "none";
    for (const std::string& line : Build(options))
      if (line.rfind("group_01", 0) == 0) found = line;
    EXPECT_NE(found.find(std::string(" | ") + percentage + " | "), std::string::npos) << found;
  }
}

// Customers C01 and C02 under their group CU, which adds to Liquid assets
// (10), were put at the end of the chart, in the revenue section. Total
// assets counted their 800.00 while the lines above it added up to 800.00
// less, and nothing was said. The plan names the group that adds to a total
// printed in another section, and the statement says it under its tables.
TEST_F(ReportCETest, AGroupAddingToATotalOfAnotherSectionIsNamed) {
  MakeBook();
  using namespace dbl::account;
  const struct {
    const char* group;
    const char* account;
    const char* description;
    const char* bClass;
    const char* gr;
  } added[] = {{"", "C01", "Customer 1", "1", "CU"}, {"", "C02", "Customer 2", "1", "CU"},
               {"CU", "", "Customers", "", "10"}};
  for (const auto& a : added) {
    Riga row;
    const std::pair<int, const char*> cells[] = {{kGroup, a.group}, {kAccount, a.account},
                                                 {kDescription, a.description}, {kBClass, a.bClass},
                                                 {kGr, a.gr}};
    for (const auto& [column, text] : cells)
      if (*text) row.SetField(column, W(text));
    Accounts().AppendRow(row, true);
  }
  AddTransaction("20260130", "C01", "3000", "300.00");
  AddTransaction("20260131", "C02", "3000", "500.00");
  dbltest::Kind(*file).RecheckAll();
  ASSERT_EQ(Cell(6, 1025), "17300.00");  // Total assets counts the customers

  ReportBilancioOpzioni2 options(file, &Accounts());
  const std::string said =
      "Adds to the total of group 10, which is in another section: the lines above that total leave "
      "out its amount";
  EXPECT_EQ(Check(options, false), std::vector<std::string>{"9521@24:1014 CU " + said});
  document = std::make_unique<Report::DocumentNode>();
  ASSERT_TRUE(report->RenderDocument(document.get(), &sheet));
  const std::vector<std::string> lines = DocumentLines::Of(*document);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "p [left-out] CU Customers 800.00: " + said);
  // Read from the tree, Liquid assets prints 800.00 more than its lines
  // (Total assets adds up the lines printed above it); the statement says
  // why, so its build went on.
  const std::set<std::u16string> profits = {u"group_01", u"group_02", u"group_00"};
  std::vector<std::string> findings;
  for (const FootingFinding& f : CheckStatementFooting(*document, profits))
    findings.push_back(U8(f.total) + " " + std::to_string(f.column) + " " + U8(f.printed) + " " + U8(f.lines));
  EXPECT_EQ(findings, (std::vector<std::string>{"group_10 0 14300.00 13500.00"}));
  EXPECT_DEATH(AssertFootsInTestBuild(*document, profits),
               "A statement does not foot: group_10, amount column 1, prints 14300.00, its lines add up to 13500.00");
  // A chart whose groups stay in their sections says nothing.
  MakeBook();
  ReportBilancioOpzioni2 clean(file, &Accounts());
  EXPECT_EQ(Check(clean, true), std::vector<std::string>());
  document = std::make_unique<Report::DocumentNode>();
  ASSERT_TRUE(report->RenderDocument(document.get(), &sheet));
  EXPECT_TRUE(CheckStatementFooting(*document, profits).empty());
}

// An account with an amount that the row options leave out of the lines
// (an excluded row, the accounts of a section excluded) was in no line
// while the totals above it counted it, and nothing was said. The statement
// names each under its tables with the reason; an account that a group
// printed as one line shows (a group as one account, groups only), or that
// the user's style brings back, is not named.
TEST_F(ReportCETest, AccountsLeftOutByRowOptionsAreNamed) {
  const std::string why =
      ": Left out by the report's row options: no line shows its amount, the totals above it count it";
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> flags;  // Accounts row, options text
    bool removeExclusions;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"an excluded account", {{5, "XL;"}}, false, {"p [left-out] 1100 Receivables 3'000.00" + why}},
      // Groups only: Cash and Bank are in the line of Liquid assets, which
      // prints none of its members; Receivables is in no line, as Total
      // assets prints Liquid assets above it.
      {"accounts of a section excluded", {{1, "XA;"}}, false, {"p [left-out] 1100 Receivables 3'000.00" + why}},
      // The total of Liquid assets left out: Cash and Bank stay in their lines.
      {"an excluded group", {{4, "XL;"}}, false, {}},
      // Cash 10'000.00 in, 1'500.00 out.
      {"an excluded account beside a printed one", {{2, "XL;"}}, false, {"p [left-out] 1000 Cash 8'500.00" + why}},
      {"a group as one line", {{4, "GA;"}}, false, {}},
      {"a group as one line, a member excluded", {{4, "GA;"}, {2, "XL;"}}, false, {}},
      {"exclusions removed by the style", {{5, "XL;"}}, true, {}},
      {"nothing left out", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBook();
    for (const auto& [row, text] : c.flags) Accounts().SetField(row, 203, W(text));
    ReportBilancioOpzioni2 options(file, &Accounts());
    options.style.removeRowExclusion = c.removeExclusions;
    std::vector<std::string> named;
    for (const std::string& line : Build(options))
      if (line.rfind("p [left-out]", 0) == 0) named.push_back(line);
    EXPECT_EQ(named, c.named);
  }
}
