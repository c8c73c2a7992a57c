// The budget report on a small book: its plan is the multi-period accounts
// table made by the real producer (a year set, a January set and their
// difference), its profit-and-loss sections show the chosen period columns
// with their classes, and it is always styled by "Roma".

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "doubleentry/DoubleEntryIds.h"
#include "journal/JournalTransactions.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/HtmlCssVisitor.h"
#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/StyleBuilder.h"
#include "statements/ReportBudget.h"
#include "statements/StyleBudget.h"
#include "statements/TabelleMultiPeriodo.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// A sheet that keeps the text of every rule added, one per line.
class BudgetRecordingSheet : public Report::CssStyleSheet {
 public:
  // The rule is written out as text first and then passed on to the base class, so the sheet still
  // collects its rules as usual and recording is an addition, not a replacement.
  void AddStyle(Report::CssStyle* rule) override {
    std::u16string text;
    Report::HtmlCssVisitor visitor(text);
    rule->Accept(visitor);
    rules.push_back(U8(text));
    Report::CssStyleSheet::AddStyle(rule);
  }
  // The order is the order of adding. Rules pile up over the life of the sheet, so a second
  // rendering into the same sheet appends to the first.
  std::vector<std::string> rules;
};

// The rules a style adds after the base style's.
std::vector<std::string> BudgetOwnRules(const IStyleBuilder& style) {
  // The base rules are recorded once on their own and once as part of the tested style. They must
  // come first and unchanged in the second list; what follows them is returned. The checks are
  // EXPECT because a fatal assertion cannot be used in a function that returns a value.
  BudgetRecordingSheet base;
  StyleBuilder().AddRules(base);
  BudgetRecordingSheet sheet;
  style.AddRules(sheet);
  EXPECT_GE(sheet.rules.size(), base.rules.size());
  EXPECT_TRUE(std::equal(base.rules.begin(), base.rules.end(), sheet.rules.begin()));
  return std::vector<std::string>(sheet.rules.begin() + static_cast<long>(base.rules.size()),
                                  sheet.rules.end());
}

// Counts its own destruction, to show who deletes a replaced builder.
class BudgetCountedStyle : public StyleBuilder {
 public:
  // The counter belongs to the test and is raised in the destructor, so 0 means the builder is
  // still alive and 1 that it was deleted.
  explicit BudgetCountedStyle(int* deleted) : m_deleted(deleted) {}
  ~BudgetCountedStyle() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

DefinizioneSerie BudgetPeriodSet(const char* begin, const char* end, const char* text) {
  DefinizioneSerie set;
  set.keyText = W("C");
  set.period.specified = true;
  set.period.begin = W(begin);
  set.period.end = W(end);
  // This text ends up in the headings of the set's columns: "2026" gives "Total period 2026".
  set.periodText = W(text);
  return set;
}

// Per table: "table <classes>", then "col <classes>" per column and
// "th <classes> <text>" per cell of the header row.
class BudgetLayoutLines : public Report::IDocVisitor {
 public:
  bool IncludePageParts() override { return false; }
  // A col element can be visited as an empty node or entered like any other. Both paths record it,
  // so the list of columns does not depend on which one the document takes.
  void VisitEmpty(const Report::INode& node) override {
    if (node.GetTagName() == u"col") lines.push_back("col" + Classes(node));
  }
  bool VisitEnter(const Report::INode& node) override {
    const std::u16string& tag = node.GetTagName();
    if (tag == u"table") {
      lines.push_back("table" + Classes(node));
    } else if (tag == u"col") {
      lines.push_back("col" + Classes(node));
    } else if (tag == u"tr") {
      // Whether a row is a header is told by its data-test-section attribute. The flag holds until
      // the row is left, so cells of the body rows are passed over.
      const std::u16string* section = node.GetAttribute(u"data-test-section");
      m_inHeader = section != nullptr && *section == u"header";
    } else if (tag == u"td" && m_inHeader) {
      lines.push_back("th" + Classes(node) + " " + U8(node.GetText()));
    }
    return true;
  }
  void VisitLeave(const Report::INode& node) override {
    if (node.GetTagName() == u"tr") m_inHeader = false;
  }
  void VisitText(const Report::INode&) override {}

  std::vector<std::string> lines;

 private:
  // Each name is added with a blank before it, and the first blank is then dropped: the classes
  // amount and balance give " [amount balance]". A node without classes gives an empty string,
  // without brackets.
  static std::string Classes(const Report::INode& node) {
    std::string text;
    for (const std::u16string* name : node.GetClasses()) text += " " + U8(*name);
    return text.empty() ? text : " [" + text.substr(1) + "]";
  }
  bool m_inHeader = false;
};

class ReportBudgetTest : public ::testing::Test, public BookFixture {
 protected:
  // The book with February and March movements, and its multi-period
  // accounts table: set 1 the year (15000..15004), set 2 January
  // (15030..15034), set 3 year minus January (15060..15063).
  BDTabDati& MakeBudgetPlan() {
    ContDoppia& kind = MakeBook();
    AddTransaction("20260215", "4000", "2000", "300.00");
    AddTransaction("20260310", "1020", "3000", "700.00");
    // Rechecked before the journal is built, so that the two added bookings are part of what the
    // journal and the period sets are made from.
    kind.RecheckAll();
    JournalTransactions journal(&kind);
    journal.GetParam().addTransactions = true;
    journal.Build();
    engine = std::make_unique<TabelleMultiPeriodo>(kind);
    engine->AddDefinition(BudgetPeriodSet("20260101", "20261231", "2026"));
    engine->AddDefinition(BudgetPeriodSet("20260101", "20260131", "January"));
    // The sets are numbered from 1 in the order they were added, so this one is set 1 minus set 2,
    // the year less January. For Materials that is 2300 - 2000 = 300.
    DefinizioneSerie difference;
    difference.setType = DefinizioneSerie::kDifferenceSet;
    difference.firstSet = 1;
    difference.secondSet = 2;
    difference.periodText = W("Feb-Dec");
    engine->AddDefinition(difference);
    // The engine works on the journal's rows, so they are built before this call, and the journal
    // stays in scope until Run has finished.
    engine->SetTransactionRows(journal.GetRows());
    EXPECT_TRUE(engine->Run());
    // The engine is kept in the fixture and not in a local variable, because the returned
    // reference is to a result obtained from it and is used after this function ends.
    return *engine->GetAccountsResult();
  }

  // The plan loaded without errors and rendered; the document's lines from
  // the profit and loss statement on.
  std::vector<std::string> Build(ReportBudgetOpzioni& options, BDTabDati& plan) {
    // Report and document are kept in the fixture so that a test can look at sections, nodes and
    // test output afterwards. Each call replaces them, and the options must live as long as the
    // report that points to them.
    report = std::make_unique<ReportBudget>(&dbltest::Kind(*file), &options);
    EXPECT_TRUE(report->LoadPlan(&plan));
    document = std::make_unique<Report::DocumentNode>();
    EXPECT_TRUE(report->RenderDocument(document.get(), &sheet));
    std::vector<std::string> lines = DocumentLines::Of(*document);
    // Everything before the income statement, such as the balance sheet, is cut off. If the title
    // is missing, the check fails and an empty list is returned, which is why tests check the size
    // before taking a part of it.
    const auto start = std::find(lines.begin(), lines.end(), "p [theader1] Income statement");
    EXPECT_NE(start, lines.end());
    return std::vector<std::string>(start, lines.end());
  }

  static void RenameColumn(BDTabDati& plan, int id, const char* xmlName) {
    // The plan's own column is changed, so this has to happen before the report loads the plan.
    // The function returns nothing, which allows the fatal check that stops before a null column
    // is used.
    Colonna* column = plan.GetViews().GetMasterColumns().FindColumn(id);
    ASSERT_NE(column, nullptr);
    column->SetIdAsIs(W(xmlName));
  }

  std::unique_ptr<TabelleMultiPeriodo> engine;
  std::unique_ptr<ReportBudget> report;
  std::unique_ptr<Report::DocumentNode> document;
  BudgetRecordingSheet sheet;
};

}  // namespace

// The column choice is kept in the options, not in the report. The report made here fills the map,
// and Build then makes a new report that reads it. In the result, the profit for the year is 8700
// - 3800 = 4900 and for January 8000 - 3500 = 4500.
TEST_F(ReportBudgetTest, DefaultColumnsShowTheTablesPeriodColumnsInTheirOrder) {
  BDTabDati& plan = MakeBudgetPlan();
  ReportBudgetOpzioni options(file, &Accounts());
  report = std::make_unique<ReportBudget>(&dbltest::Kind(*file), &options);
  // Declining the defaults returns false and leaves the map empty; the second call with true fills
  // it.
  EXPECT_FALSE(report->SetDefaultColumns(false));
  EXPECT_TRUE(options.columns.empty());
  EXPECT_TRUE(report->SetDefaultColumns(true));
  EXPECT_EQ(options.columns, (std::map<int, int>{{0, 15004}, {1, 15041}, {2, 15034},
                                                 {3, 15043}, {4, 15049}, {5, 15071}}));
  // The plan has 15004 (year total), 15034 (January total) and 15060..15063
  // (the difference): 15041, 15043, 15049 and 15071 are skipped.
  EXPECT_EQ(Build(options, plan),
            (std::vector<std::string>{
                "p [theader1] Income statement",
                "table [layout-ce]",
                "- | EXPENSES | Total period 2026 | Total period January",
                "account_4000 [account first level2] | 4000 | Materials | 2'300.00 | 2'000.00",
                "account_4100 [account level2] | 4100 | Rent | 1'500.00 | 1'500.00",
                "group_3 [group has-childs level1] | Total expenses | 3'800.00 | 3'500.00",
                "table [layout-ce]",
                "- | REVENUE | Total period 2026 | Total period January",
                "account_3000 [account first level2] | 3000 | Sales | 8'700.00 | 8'000.00",
                "group_4 [group has-childs level1] | Total revenue | 8'700.00 | 8'000.00",
                "group_02 [group has-childs first level2] | Profit | 4'900.00 | 4'500.00",
                // The zero total has sums in the debit and credit columns;
                // its totals are zero.
                "group_00 [group has-childs level1] | Difference should be zero | -.- | -.-",
            }));
}

TEST_F(ReportBudgetTest, ColumnClassesComeFromTheUpperCasedXmlName) {
  BDTabDati& plan = MakeBudgetPlan();
  // The new names start with Movement, budget and BudgetDifference in mixed case and lead to the
  // classes balance, budget and difference. Column 15000 keeps its name and gets the class amount
  // alone.
  RenameColumn(plan, 15004, "Movement_1");
  RenameColumn(plan, 15034, "budget_2");
  RenameColumn(plan, 15062, "BudgetDifference_3");
  ReportBudgetOpzioni options(file, &Accounts());
  // The map's key is the position, so the columns appear as 15004, 15034, 15062, 15000 whatever
  // order they are listed in here.
  options.columns = {{2, 15062}, {0, 15004}, {1, 15034}, {3, 15000}};
  Build(options, plan);
  BudgetLayoutLines layout;
  document->Accept(layout);
  // The header cell serves as an anchor. Seven lines before it begin the table: one for the table
  // itself and six for its columns. From the anchor on, five header cells follow, the title and
  // four amounts.
  const auto expenses = std::find(layout.lines.begin(), layout.lines.end(), "th [description] EXPENSES");
  ASSERT_NE(expenses, layout.lines.end());
  // The section's table: its columns, then its header row.
  EXPECT_EQ(std::vector<std::string>(expenses - 7, expenses + 5),
            (std::vector<std::string>{
                "table [layout-ce]",
                "col [accountnr]",
                "col [description]",
                "col [amount balance]",
                "col [amount budget]",
                "col [amount difference]",
                "col [amount]",
                "th [description] EXPENSES",
                "th [amount balance] Total period 2026",
                "th [amount budget] Total period January",
                "th [amount difference] Difference total Feb-Dec",
                "th [amount] Begin period 2026",
            }));

  // The amount cells take the column's class and its name as test node.
  const std::vector<std::string> lines = DocumentLines::Of(*document);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "account_4000 [account first level2] | 4000 | Materials | 2'300.00 | "
                      "2'000.00 | 300.00 | -.-"),
            lines.end());
  // The values are listed under PeriodTotal_1 and not under Movement_1, so these names do not
  // follow the XML name given by RenameColumn. The line break in the searched text makes sure the
  // value ends there.
  const std::string values = U8(report->GetTestOutput());
  for (const char* line : {"PeriodTotal_1 2'300.00\n", "PeriodTotal_2 2'000.00\n",
                           "DifferenceTotal_3 300.00\n"})
    EXPECT_NE(values.find(line), std::string::npos) << line << values;
}

// An empty column map is a valid choice and not a request for defaults: Build never calls
// SetDefaultColumns, and the rows then have no amount cells.
TEST_F(ReportBudgetTest, WithoutColumnsOnlyNumberAndDescriptionAreShown) {
  BDTabDati& plan = MakeBudgetPlan();
  ReportBudgetOpzioni options(file, &Accounts());
  const std::vector<std::string> lines = Build(options, plan);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{
                "p [theader1] Income statement",
                "table [layout-ce]",
                "- | EXPENSES",
                "account_4000 [account first level2] | 4000 | Materials",
                "account_4100 [account level2] | 4100 | Rent",
            }));
}

TEST_F(ReportBudgetTest, ABalanceRowInABudgetSectionHasItsSignToggled) {
  BDTabDati& plan = MakeBudgetPlan();
  // Rent (row 15) shown as a balance-sheet row.
  plan.GetRows().GetAt(15)->SetField(ReportCE::kOptionsField, W("VBALANCE;"));
  ReportBudgetOpzioni options(file, &Accounts());
  options.columns = {{0, 15004}};
  // Rent shows -1'500.00 where the other tests show 1'500.00, while Materials in the same section
  // keeps its sign. The switch therefore works per row and not for the section.
  const std::vector<std::string> lines = Build(options, plan);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "account_4100 [account level2] | 4100 | Rent | -1'500.00"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "account_4000 [account first level2] | 4000 | Materials | 2'300.00"),
            lines.end());
}

TEST_F(ReportBudgetTest, PeriodOrSegmentColumnsTakeThePeriodSections) {
  BDTabDati& plan = MakeBudgetPlan();
  // The last value tells whether the profit-and-loss classes should get SezioneBudget sections. A
  // period or a subdivision is enough on its own to prevent them.
  struct PeriodCase {
    const char* name;
    bool period;
    int subdivision;
    bool budgetSections;
  };
  const PeriodCase cases[] = {
      {"plain", false, ContiPerPeriodo_Parametri::kNoSubdivision, true},
      {"a period", true, ContiPerPeriodo_Parametri::kNoSubdivision, false},
      {"by period", false, ContiPerPeriodo_Parametri::kByPeriod, false},
      {"by segment", false, ContiPerPeriodo_Parametri::kBySegment, false},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportBudgetOpzioni options(file, &Accounts());
    options.columns = {{0, 15004}};
    options.periods.period.specified = c.period;
    options.periods.subdivisionKind = c.subdivision;
    ReportBudget budget(&dbltest::Kind(*file), &options);
    ASSERT_TRUE(budget.LoadPlan(&plan));
    // Expenses (class 9) and revenue (10) are profit-and-loss sections;
    // assets and liabilities never budget ones.
    for (const int rowClass : {9, 10}) {
      // The size is checked fatally because front() on an empty list is undefined. The cast then
      // gives null for a section of another kind, which is how the two kinds are told apart.
      ASSERT_EQ(budget.GetClassSections(rowClass).size(), 1u);
      SezioneReport* section = budget.GetClassSections(rowClass).front();
      EXPECT_EQ(dynamic_cast<SezioneBudget*>(section) != nullptr, c.budgetSections);
    }
    for (const int rowClass : {7, 8}) {
      ASSERT_EQ(budget.GetClassSections(rowClass).size(), 1u);
      EXPECT_EQ(dynamic_cast<SezioneBudget*>(budget.GetClassSections(rowClass).front()), nullptr);
    }
  }
}

TEST_F(ReportBudgetTest, PeriodBlocksCountUpToTheLastColumn) {
  BDTabDati& plan = MakeBudgetPlan();
  ReportBudgetOpzioni options(file, &Accounts());
  ReportBudget budget(&dbltest::Kind(*file), &options);
  ASSERT_TRUE(budget.LoadPlan(&plan));
  auto* section = dynamic_cast<SezioneBudget*>(budget.GetClassSections(9).front());
  ASSERT_NE(section, nullptr);
  // Last column 15063: (15063 + 1 - 15000) / 30 = 2.
  EXPECT_EQ(section->GetPeriodBlocks(), 2);
  // The division drops the rest: 64 / 30 leaves 4, which are the columns 15060 to 15063. The
  // difference set fills only the start of its block of 30 and is not counted, so the plan's three
  // sets give 2.
  EXPECT_EQ(section->CountPeriodBlocks(), 2);
  // The Accounts table itself has no period column: its last id is below
  // 15000, so the count is not positive.
  ReportBudget onAccounts(&dbltest::Kind(*file), &options);
  ASSERT_TRUE(onAccounts.LoadPlan(dbltest::Kind(*file).GetAccounts()));
  auto* plain = dynamic_cast<SezioneBudget*>(onAccounts.GetClassSections(9).front());
  ASSERT_NE(plain, nullptr);
  EXPECT_LE(plain->CountPeriodBlocks(), 0);
}

TEST_F(ReportBudgetTest, TheReportIsStyledByRomaWhichTheOptionsOwn) {
  MakeBook();
  ReportBudgetOpzioni options(file, &Accounts());
  int deleted = 0;
  options.style.selectedStyle = 42;
  // Registered under the selected style's number before the report exists, because constructing
  // the report is what replaces the builder of the selected style.
  options.style.RegisterBuilder(42, std::make_unique<BudgetCountedStyle>(&deleted));
  // Kept for comparison: the address must be the same afterwards, so the replacement touches the
  // selected number and not this other style.
  const IStyleBuilder* other = options.style.GetBuilder(DatiStileReport::kNewYork);
  {
    ReportBudget budget(&dbltest::Kind(*file), &options);
    // The replaced builder is deleted once, by the registry that owned it.
    EXPECT_EQ(deleted, 1);
    const IStyleBuilder* style = options.style.GetBuilder(42);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(Utf8(style->GetNameId()), "Roma");
    EXPECT_NE(dynamic_cast<const StyleBudget*>(style), nullptr);
    EXPECT_EQ(options.style.GetBuilder(DatiStileReport::kNewYork), other);
  }
  // The builder outlives the report: the options still style with it.
  ASSERT_NE(options.style.GetBuilder(42), nullptr);
  EXPECT_EQ(Utf8(options.style.GetBuilder(42)->GetNameId()), "Roma");
  // Still 1 after the report is gone, so its end does not delete the first builder a second time.
  EXPECT_EQ(deleted, 1);
}

TEST_F(ReportBudgetTest, TheDocumentsSheetHasRomasRules) {
  BDTabDati& plan = MakeBudgetPlan();
  ReportBudgetOpzioni options(file, &Accounts());
  options.columns = {{0, 15004}};
  Build(options, plan);
  // Compares whole rules as text, so a changed value or an added property counts as not found. The
  // sheet is the fixture's, filled while Build rendered the document.
  const auto has = [&](const std::string& rule) {
    return std::find(sheet.rules.begin(), sheet.rules.end(), rule) != sheet.rules.end();
  };
  EXPECT_TRUE(has("col.budget {background-color:#ddffdd;}")) << ::testing::PrintToString(sheet.rules);
  EXPECT_TRUE(has("td.balance {color:navy;}"));
}

TEST(StyleBudgetTest, ParametersAndRulesWithTheirDefaults) {
  StyleBudget style;
  EXPECT_EQ(Utf8(style.GetNameId()), "Roma");
  std::vector<std::string> own;
  for (const auto& [id, parameter] : style.GetParameters()) {
    // Parameters that a plain StyleBuilder knows under the same id are inherited and skipped,
    // which leaves the ones StyleBudget adds.
    if (StyleBuilder().FindParameter(id) != nullptr) continue;
    own.push_back(std::to_string(id) + " " + Utf8(parameter.name) + " = " +
                  Utf8(parameter.value) + " (" + Utf8(parameter.defaultValue) + ") " +
                  std::to_string(parameter.type));
  }
  EXPECT_EQ(own, (std::vector<std::string>{
                     "1 colonna movimento: colore testo = navy (navy) 5",
                     "2 colonna movimento: colore sfondo = #ccffff (#ccffff) 5",
                     "3 colonna budget: colore testo = green (green) 5",
                     "4 colonna budget: colore sfondo = #ddffdd (#ddffdd) 5",
                     "5 totali: colore sfondo = #ccccff (#ccccff) 5",
                     "200 bordo: tipo = 1px solid (1px solid) 2",
                 }));
  // The order is part of what is tested. The two kinds of group rule have equal weight in CSS, so
  // the later one wins: a level1 group with children gets its double line because the level1 rule
  // follows the one with the solid line.
  const std::vector<std::string> defaults = {
      "thead td {font-weight:bold;padding-top:0.2em;padding-bottom:0.2em;padding-left:0.2em;"
      "padding-right:0.2em;border-bottom-style:double;border-bottom-color:navy;}",
      "thead td.accountnr {border-bottom-style:solid;border-bottom-width:0px;}",
      "thead td.description {border-bottom-style:solid;border-bottom-width:0px;}",
      "col.balance {background-color:#ccffff;}",
      "col.budget {background-color:#ddffdd;}",
      "td {padding-left:0.2em;padding-right:0.2em;border-bottom-style:solid;"
      "border-bottom-color:navy;border-bottom-width:1px;}",
      "td.balance {color:navy;}",
      "td.budget {color:green;}",
      "tr.group.level1 td {border-bottom-style:double;border-bottom-color:navy;}",
      "tr.group.has-childs td {font-style:italic;font-weight:bold;padding-top:0.2em;"
      "padding-bottom:0.2em;background-color:#ccccff;border-bottom-style:solid;"
      "border-bottom-color:navy;border-bottom-width:1px;}",
      "tr.group.level1 td {font-style:italic;font-weight:bold;padding-top:0.2em;"
      "padding-bottom:0.2em;background-color:#ccccff;border-bottom-style:double;"
      "border-bottom-color:navy;}",
  };
  EXPECT_EQ(BudgetOwnRules(style), defaults);

  // The movement colour changes the header, cell and group borders and the
  // movement cells' text together; the other parameters stand in their
  // own places.
  ASSERT_TRUE(style.SetParameter(StyleBudget::kMovementColour, W("red")));
  ASSERT_TRUE(style.SetParameter(StyleBudget::kBudgetBackground, W("#eeeeee")));
  // The value is split into a width and a line style. Of the rules compared below, the td rule
  // takes both and becomes dotted with 2px; the header stays double and the group rule stays solid
  // with 1px.
  ASSERT_TRUE(style.SetParameter(StyleBudget::kBorderType, W("2px dotted")));
  ASSERT_TRUE(style.SetParameter(StyleBudget::kTotalsBackground, W("yellow")));
  const std::vector<std::string> changed = BudgetOwnRules(style);
  // A fatal check, since the lines below read the list by fixed index up to 10.
  ASSERT_EQ(changed.size(), defaults.size());
  EXPECT_EQ(changed[0],
            "thead td {font-weight:bold;padding-top:0.2em;padding-bottom:0.2em;padding-left:0.2em;"
            "padding-right:0.2em;border-bottom-style:double;border-bottom-color:red;}");
  EXPECT_EQ(changed[4], "col.budget {background-color:#eeeeee;}");
  EXPECT_EQ(changed[5],
            "td {padding-left:0.2em;padding-right:0.2em;border-bottom-style:dotted;"
            "border-bottom-color:red;border-bottom-width:2px;}");
  EXPECT_EQ(changed[6], "td.balance {color:red;}");
  // Stays green: the budget background was changed, and the text colour is a parameter of its own.
  EXPECT_EQ(changed[7], "td.budget {color:green;}");
  EXPECT_EQ(changed[8], "tr.group.level1 td {border-bottom-style:double;border-bottom-color:red;}");
  EXPECT_EQ(changed[9],
            "tr.group.has-childs td {font-style:italic;font-weight:bold;padding-top:0.2em;"
            "padding-bottom:0.2em;background-color:yellow;border-bottom-style:solid;"
            "border-bottom-color:red;border-bottom-width:1px;}");
  EXPECT_EQ(changed[10],
            "tr.group.level1 td {font-style:italic;font-weight:bold;padding-top:0.2em;"
            "padding-bottom:0.2em;background-color:yellow;border-bottom-style:double;"
            "border-bottom-color:red;}");
}

TEST_F(ReportBudgetTest, RowsWithoutAccountOrGroupKeepTheHeadersWidth) {
  BDTabDati& plan = MakeBudgetPlan();
  // An empty row and a note between Rent and the expenses total.
  Riga note;
  note.SetField(1012, W("Note on rents"));
  // Row 16 is the one after Rent. The next insertion uses the same index and pushes the note down
  // to 17, so the empty row stands between Rent and the note. Both must be in the plan before
  // Build loads it.
  ASSERT_TRUE(plan.GetRows().InsertRow(16, note, true));
  // An empty row before it adds no blank row to a budget section.
  ASSERT_TRUE(plan.GetRows().InsertRow(16, Riga(), true));
  ReportBudgetOpzioni options(file, &Accounts());
  // 15041 is not a column of the plan: neither header nor row has a cell
  // for it.
  options.columns = {{0, 15004}, {1, 15041}, {2, 15034}};
  const std::vector<std::string> lines = Build(options, plan);
  ASSERT_GE(lines.size(), 7u);
  // The first two lines, title and table, are skipped. The note has two empty cells, one for each
  // column really shown, so its row is as wide as the header although the map has three entries.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 7),
            (std::vector<std::string>{
                "- | EXPENSES | Total period 2026 | Total period January",
                "account_4000 [account first level2] | 4000 | Materials | 2'300.00 | 2'000.00",
                "account_4100 [account level2] | 4100 | Rent | 1'500.00 | 1'500.00",
                "- [level1] | Note on rents |  | ",
                "group_3 [group has-childs level1] | Total expenses | 3'800.00 | 3'500.00",
            }));
}

TEST_F(ReportBudgetTest, TheOptionsXmlIsTheEnhancedStatementsWithoutTheColumns) {
  MakeBook();
  ReportBudgetOpzioni options(file, &Accounts());
  options.columns = {{0, 15004}, {1, 15034}};
  options.header1 = W("Budget 2026");
  const CStringA text = options.ToXmlText();
  // Made from the same file and rows and given the same header, so the column map is the one thing
  // set differently. Equal texts then show that the map is not written.
  ReportBilancioOpzioni2 plain(file, &Accounts());
  plain.header1 = W("Budget 2026");
  EXPECT_EQ(text.ToStdString(), plain.ToXmlText().ToStdString());

  ReportBudgetOpzioni read(file, &Accounts());
  // Filled with a column that the saved options did not have, so that both clearing the map and
  // loading another one would be noticed.
  read.columns = {{0, 15071}};
  ASSERT_TRUE(read.FromXmlText(text));
  EXPECT_EQ(Utf8(read.header1), "Budget 2026");
  // Reading leaves the map as it was: it is not part of the stored options.
  EXPECT_EQ(read.columns, (std::map<int, int>{{0, 15071}}));
}

TEST_F(ReportBudgetTest, WithAPeriodTheProfitAndLossShowsThePeriodsMovements) {
  // Called for the February and March bookings it adds; the multi-period table it returns is not
  // the plan here.
  MakeBudgetPlan();
  ReportBudgetOpzioni options(file, &Accounts());
  // A reference into the options, so what is set here is also what the report reads. The tables
  // must be computed before the accounts table is fetched by its id.
  ContiPerPeriodo_Parametri& periods = options.periods;
  periods.period.specified = true;
  periods.period.begin = W("20260201");
  periods.period.end = W("20260331");
  ASSERT_TRUE(dbltest::Kind(*file).ComputeStatementTables(periods));
  BDTabDati* table = file->GetTable(periods.accountsTableId);
  ASSERT_NE(table, nullptr);
  report = std::make_unique<ReportBudget>(&dbltest::Kind(*file), &options);
  EXPECT_TRUE(report->SetDefaultColumns(true));
  std::vector<std::string> lines = Build(options, *table);
  // February and March only: materials 300, sales 700; the budget columns
  // are not used, the period's movement and percentage are.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            (std::vector<std::string>{
                "p [theader1] Income statement",
                "table [layout-ce]",
                "- | EXPENSES | 01.02.26 - 31.03.26 | %",
                "account_4000 [account first level2] | 4000 | Materials | 300.00 | 100.0%",
                "group_3 [group has-childs level1] | Total expenses | 300.00 | 100.0%",
                "table [layout-ce]",
                "- | REVENUE | 01.02.26 - 31.03.26 | %",
                "account_3000 [account first level2] | 3000 | Sales | 700.00 | 100.0%",
            }));
  // Build has replaced the report made above, so this looks at the sections that were really
  // rendered. With a period given, the expenses are no SezioneBudget, which is why the default
  // columns filled earlier have no effect on the rows.
  EXPECT_EQ(dynamic_cast<SezioneBudget*>(report->GetClassSections(9).front()), nullptr);
}
