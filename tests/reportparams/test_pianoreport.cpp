// The report plan: a small chart of accounts cut into sections and rendered
// as a report document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/DocumentNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/PianoReport.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// The plan receives the mark and options columns through its constructor, and FillPercentColumn
// gets the balance and percent columns as arguments. kGr holds the group that a row adds up into:
// Cash has 10 there and so belongs to the row whose group is 10.
constexpr int kMark = 4;
constexpr int kOptions = 203;
constexpr int kGroup = 1010;
constexpr int kAccount = 1011;
constexpr int kDescription = 1012;
constexpr int kGr = 1014;
constexpr int kBalance = 1030;
constexpr int kPercent = 1031;

struct Row {
  const char* mark;
  const char* options;
  const char* group;
  const char* account;
  const char* description;
  const char* gr;
  const char* balance;
  int textStyle = 0;
};

// The caller owns the table. Plans and sections built on it refer to its rows by index and write
// back into it, so it has to outlive them.
std::unique_ptr<BDTabDati> Chart(const std::vector<Row>& rows) {
  auto table = std::make_unique<BDTabDati>(nullptr, 100);
  ColonnaList& columns = table->GetViews().GetMasterColumns();
  columns.AddColumn(Colonna(W("Description"), kDescription, TipoDato(TipoDato::kText), 100));
  columns.AddColumn(Colonna(W("Balance"), kBalance, TipoDato(TipoDato::kAmount), 100));
  columns.AddColumn(Colonna(W("Options"), kOptions, TipoDato(TipoDato::kText), 100));
  columns.AddColumn(Colonna(W("Percent"), kPercent, TipoDato(TipoDato::kText), 100));
  for (const Row& r : rows) {
    Riga row;
    const std::pair<int, const char*> cells[] = {
        {kMark, r.mark},       {kOptions, r.options},         {kGroup, r.group},
        {kAccount, r.account}, {kDescription, r.description}, {kGr, r.gr},
        {kBalance, r.balance},
    };
    // Empty texts leave the field unset, so a row made of them stays an empty row, which the plan
    // treats as spacing.
    for (const auto& [column, text] : cells)
      if (*text) row.SetField(column, W(text));
    row.textStyle = r.textStyle;
    table->GetRows().AppendRow(row, true);
  }
  return table;
}

// A section of the statements' kind: a title row, one row per shown row with
// its description and balance, and blank rows.
class TestSection : public SezioneReport {
 public:
  using SezioneReport::SezioneReport;
  // Adds the level as a single digit, which works up to 9. Assets at level 2 reads "Assets @2", so
  // a test can tell a title from a row with the same text.
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override {
    table->AddRow(u"title")->AddCell(std::u16string(text.View()) + u" @" +
                                     std::u16string(1, static_cast<char16_t>(u'0' + level)));
  }
  void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                 const std::vector<std::u16string>& classes) override {
    std::u16string joined;
    for (const auto& name : classes) joined += (joined.empty() ? u"" : u" ") + name;
    Report::TableRowNode* node = table->AddRow(joined);
    node->AddCell(std::u16string(GetRowDescription(rowIndex).View()));
    CStringW amount = row.GetField(kBalance);
    // The sign is turned before the cell is made, because AddAmountCell picks its class from the
    // amount it gets: 900 under SINVERT becomes -900 and is marked negative. An empty amount has
    // no sign to turn.
    if (inverted && amount.HasText()) amount.ToggleSign();
    AddAmountCell(node, amount);
  }
  void RenderBlankRow(Report::TableNode* table) override { table->AddRow(u"blank"); }
};

class TestPlan : public PianoReport {
 public:
  TestPlan() : PianoReport(kMark, kOptions) {}
  // Replaces the section class for the balance kind alone; headings and notes go on to the base
  // class. A marked row without a V option also counts as balance, as section A shows.
  SezioneReport* CreateSection(BDTabDati* table, ParametriReport* parameters) override {
    if (parameters->GetVisualizzazione().GetValue() == ElementiReport::kBalance)
      return new TestSection(table, parameters, m_reportParameters);
    return PianoReport::CreateSection(table, parameters);
  }
};

// The document as indented lines: element, classes, test section, outline
// level and the text of text nodes.
void Dump(const Report::INode& node, int depth, std::string& out) {
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += Utf8(CStringW(node.GetTagName().c_str()));
  for (const std::u16string* name : node.GetClasses()) line += "." + Utf8(CStringW(name->c_str()));
  if (const std::u16string* section = node.GetAttribute(u"data-test-section"))
    line += " [" + Utf8(CStringW(section->c_str())) + "]";
  if (node.GetOutlineLevel() > 0) line += " outline" + std::to_string(node.GetOutlineLevel());
  if (node.GetTagName() == u"span") line += " \"" + Utf8(CStringW(node.GetText().c_str())) + "\"";
  out += line + "\n";
  for (const Report::INode* child : node.GetChildren())
    if (child) Dump(*child, depth + 1, out);
}

// LoadSections has to come first. EXPECT is used because a failing ASSERT returns without a value,
// which does not compile in a function with a result. Each call renders into a new document, so a
// test may change options in between.
std::string Rendered(PianoReport& plan) {
  Report::DocumentNode document;
  EXPECT_TRUE(plan.Render(&document, nullptr));
  std::string out;
  for (const Report::INode* child : document.GetChildren()) Dump(*child, 0, out);
  return out;
}

}  // namespace

TEST(PianoReport, SmallChartRendersItsSectionsRowsAndAmounts) {
  LocaleInfo::Values values;
  values.thousands = u'\'';
  ScopedLocaleInfo locale(values);
  const auto chart = Chart({
      {"", "", "", "", "", "", ""},                        // before any section
      {"*", "VHEADER;", "", "", "Balance sheet", "", ""},  // heading, rank 1
      {"A", "", "", "", "Assets", "", ""},                 // section, its title
      {"", "", "", "", "", "", ""},                        // empty rows before content
      {"", "", "", "", "", "", ""},
      {"", "", "", "1000", "Cash", "10", "1500.50"},
      {"", "ZB0;", "", "1010", "Bank", "10", ""},  // shown without amount
      {"", "", "", "1020", "Post", "10", ""},      // hidden: no amount
      {"", "", "", "", "", "", ""},                // three empty rows: one blank
      {"", "", "", "", "", "", ""},
      {"", "", "", "", "", "", ""},
      {"", "LINVERT;DES=Loans given", "", "1030", "Loans", "10", "-200"},
      {"", "", "10", "", "Liquidity", "1", "1300.50", 1144},
      {"", "XC;", "20", "", "Fixed assets", "1", "5000"},
      {"", "", "", "1500", "Machines", "20", "5000"},  // its group hides it
      {"", "", "1", "", "Total assets", "", "6300.50"},
      {"#", "VNOTES;", "", "", "Notes", "", ""},
      {"", "", "", "", "Figures in CHF", "", "", 2048},
      {"", "", "", "", "", "", ""},
      {"**", "VHEADER;XS;", "", "", "Hidden part", "", ""},  // excluded heading
      {"L", "", "", "", "Liabilities", "", ""},              // hidden with it
      {"", "", "", "2000", "Loan", "", "100"},
      {"*", "VHEADER;PN;", "", "", "Income", "", ""},     // shown again, no break
      {"I", "SINVERT;", "", "3000", "Sales", "", "900"},  // account row opens
  });
  TestPlan plan;
  ASSERT_TRUE(plan.LoadSections(chart.get()));
  // The two sections hidden by the excluded heading are counted as well: exclusion affects the
  // rendering, not the list.
  ASSERT_EQ(plan.GetSections().size(), 7u);
  EXPECT_EQ(Utf8(plan.GetSections()[1]->GetName()), "Assets");
  // Rows are kept as table indexes counted from 0. Section A runs from row 2 to row 15, just
  // before the mark #, which makes 14 with hidden and empty rows included.
  EXPECT_EQ(plan.GetSections()[1]->GetRows().front(), 2);
  EXPECT_EQ(plan.GetSections()[1]->GetRows().size(), 14u);

  // Levels follow the Gr links: Cash adds to group 10, that to group 1, which has no further
  // group, so they get levels 3, 2 and 1. Both empty rows ahead of the first account are kept,
  // while the three later ones shrink to one. The section opened by an account row has no title
  // text and prints " @2". Income, with fewer stars than the excluded heading, ends the hiding.
  EXPECT_EQ(Rendered(plan),
            "div [*]\n"
            "  p.theader1 outline1\n"
            "    span \"Balance sheet\"\n"
            "table [A]\n"
            "  tr.title\n"
            "    td\n"
            "      span \"Assets @2\"\n"
            "  tr.blank\n"
            "  tr.blank\n"
            "  tr.account.first.level3\n"
            "    td\n"
            "      span \"Cash\"\n"
            "    td.amount\n"
            "      span \"1'500.50\"\n"
            "  tr.account.level3\n"
            "    td\n"
            "      span \"Bank\"\n"
            "    td.amount.zero\n"
            "      span \"\"\n"
            "  tr.blank\n"
            "  tr.account.level3\n"
            "    td\n"
            "      span \"Loans given\"\n"
            "    td.amount\n"
            "      span \"200\"\n"
            "  tr.group.has-childs.rs1144.level2\n"
            "    td\n"
            "      span \"Liquidity\"\n"
            "    td.amount\n"
            "      span \"1'300.50\"\n"
            "  tr.group.childs-after-total.level2\n"
            "    td\n"
            "      span \"Fixed assets\"\n"
            "    td.amount\n"
            "      span \"5'000\"\n"
            "  tr.group.has-childs.level1\n"
            "    td\n"
            "      span \"Total assets\"\n"
            "    td.amount\n"
            "      span \"6'300.50\"\n"
            "div [#]\n"
            "  p outline2\n"
            "    span \"Notes\"\n"
            "  p.rs2048\n"
            "    span \"Figures in CHF\"\n"
            "  p.empty\n"
            "    span \"\"\n"
            "div [*]\n"
            "  p.theader1 outline1\n"
            "    span \"Income\"\n"
            "table [I]\n"
            "  tr.title\n"
            "    td\n"
            "      span \" @2\"\n"
            "  tr.account.first.level1\n"
            "    td\n"
            "      span \"Sales\"\n"
            "    td.amount.negative\n"
            "      span \"-900\"\n");
}

TEST(PianoReport, HeadingsHideDeeperSectionsAndBreakPages) {
  // The number of stars is the rank. XS on One.B also hides the deeper heading and the note after
  // it, until One.C with the same two stars ends the hiding.
  const auto chart = Chart({
      {"*", "VHEADER;", "", "", "One", "", ""},
      {"**", "VHEADER;", "", "", "One.A", "", ""},
      {"**", "VHEADER;XS;", "", "", "One.B hidden", "", ""},
      {"***", "VHEADER;", "", "", "One.B.1 hidden", "", ""},
      {"X", "VNOTES;", "", "", "Note hidden", "", ""},
      {"**", "VHEADER;", "", "", "One.C", "", ""},
      {"#X", "VNOTES;", "", "", "Hidden notes", "", ""},
      {"*", "VHEADER;PN;", "", "", "Two", "", ""},
  });
  TestPlan plan;
  ASSERT_TRUE(plan.LoadSections(chart.get()));
  ASSERT_EQ(plan.GetSections().size(), 8u);  // two marked rows in a row: two sections
  // This section follows the visible heading One.C and has no exclude option, so its mark #X is
  // what hides it.
  EXPECT_TRUE(plan.GetSections()[6]->IsHidden());
  EXPECT_FALSE(plan.GetSections()[6]->IsShown());
  std::string out = Rendered(plan);
  // Only the page breaks and the heading texts.
  std::string kept;
  size_t at = 0;
  // Takes one line per round; Dump ends each line with a newline, so none is left over. Looking
  // for "div." at position 0 finds top-level divs with a class, here the page breaks, while a
  // plain one prints as "div [*]".
  while ((at = out.find('\n')) != std::string::npos) {
    const std::string line = out.substr(0, at);
    out.erase(0, at + 1);
    if (line.find("span") != std::string::npos || line.rfind("div.", 0) == 0) kept += line + "|";
  }
  // One opens the document without a break, Two has PN and gets none, and each visible second-rank
  // heading has one before it.
  EXPECT_EQ(kept,
            "    span \"One\"|div.pagebreakbefore|    span \"One.A\"|div.pagebreakbefore|"
            "    span \"One.C\"|    span \"Two\"|");
}

TEST(PianoReport, TitlesPercentagesDescriptionsAndTheOptionsColumn) {
  const auto chart = Chart({
      {"", "", "", "", "", "", ""},
      {"S", "DES=Own title;%=T;", "", "100", "First account", "A", "50"},
      {"", "G1;", "A", "", "Group A", "T", "200"},
      {"", "", "", "101", "Second", "A", "150"},
      {"", "DES=Everything", "T", "", "Total", "", "400"},
      {"R", "", "", "", "Rest", "", ""},
      {"", "", "", "", "", "", ""},
  });
  TestPlan plan;
  ASSERT_TRUE(plan.LoadSections(chart.get()));
  ASSERT_EQ(plan.GetSections().size(), 2u);
  SezioneReport& section = *plan.GetSections()[0];
  // The name is the description in the table, while the printed title comes from DES. The second
  // section does not count as empty, though it has nothing beyond its title row and an empty row.
  EXPECT_EQ(Utf8(section.GetName()), "First account");
  EXPECT_FALSE(section.IsEmpty());
  EXPECT_FALSE(plan.GetSections()[1]->IsEmpty());

  // "%" names the base group T for every top row of the section.
  EXPECT_EQ(section.GetPercentBaseRow(3), 4);
  // Row 3 is 150 of 400, so 37.5, and row 2 is 200 of 400, so 50.0, both with one decimal. Row 9
  // is not in the section and gives an empty text.
  EXPECT_EQ(Utf8(section.GetPercentOfBase(3, kBalance)), "37.5");
  EXPECT_EQ(Utf8(section.GetPercentOfBase(2, kBalance)), "50.0");
  EXPECT_EQ(Utf8(section.GetPercentOfBase(9, kBalance)), "");

  // Without "%", a level-1 row under a top row is its base.
  section.GetParameters()->SetPercentBase(TriStateCString());
  section.AddRow(6, *chart->GetRows().GetAt(6), nullptr);  // the bases are built again
  EXPECT_EQ(section.GetPercentBaseRow(3), 2);

  // A section whose first row is an account: its title is "DES" only.
  std::string out = Rendered(plan);
  EXPECT_NE(out.find("span \"Own title @2\""), std::string::npos) << out;
  EXPECT_NE(out.find("span \"Own title\""), std::string::npos) << out;  // the row's own
  EXPECT_EQ(out.find("First account"), std::string::npos) << out;

  plan.FillPercentColumn(kBalance, kPercent);
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(3)->GetField(kPercent)), "75.0");
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(2)->GetField(kPercent)), "100.0");

  // Writes the DES texts over the Description column of the table itself. Done before the
  // rendering, it would remove First account from the table, and the check that this text is not
  // printed would prove nothing.
  section.ApplyDescriptions();
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(4)->GetField(kDescription)), "Everything");
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(1)->GetField(kDescription)), "Own title");

  section.GetRowParameters(3)->SetExcludeRow(TriStateBool(true, false));
  // Section options go back to the section's first row, row 1, and row options to their own row,
  // so the exclusion of row 3 appears there as XL. Row 2 was not touched and keeps its G1.
  section.GetParameters()->SetFlagsText(W("XS;"));
  plan.WriteOptionsColumn();
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(1)->GetField(kOptions)), "XS;");
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(3)->GetField(kOptions)), "XL;");
  EXPECT_EQ(Utf8(chart->GetRows().GetAt(2)->GetField(kOptions)), "G1;");

  // A copy owns its options, linked to its own section options.
  SezioneReport copy(section);
  EXPECT_NE(copy.GetRowParameters(3), section.GetRowParameters(3));
  EXPECT_EQ(copy.GetRowParameters(3)->GetUpperLevel(), copy.GetParameters());
  EXPECT_FALSE(copy.IsShown());
}

TEST(SezioneReport, AmountPercentageAndForeignCells) {
  LocaleInfo::Values values;
  values.thousands = u'.';
  values.decimal = u',';
  ScopedLocaleInfo locale(values);
  const auto chart = Chart({});
  SezioneReport section(chart.get(), nullptr, nullptr);
  Report::TableNode table;
  Report::TableRowNode* row = table.AddRow();
  section.AddAmountCell(row, W("-12345.60"));
  section.AddAmountCell(row, W(""));
  section.AddPercentageCell(row, W("12.5"));
  section.AddPercentageCell(row, W("-3.0"));
  section.AddPercentageCell(row, W(""));
  std::string out;
  Dump(*row, 0, out);
  // Amounts come in with a plain point and go out in the locale's form: -12345.60 becomes
  // -12.345,60. An empty text gets the class zero and an empty span, without a percent sign.
  EXPECT_EQ(out,
            "tr\n"
            "  td.amount.negative\n    span \"-12.345,60\"\n"
            "  td.amount.zero\n    span \"\"\n"
            "  td.percentage\n    span \"12,5%\"\n"
            "  td.percentage.negative\n    span \"-3,0%\"\n"
            "  td.percentage.zero\n    span \"\"\n");

  // A spreadsheet reads the amount of x:num as a number: only amounts it
  // holds whole (15 digits) carry one; a longer one stays the text shown.
  const struct {
    // 9999999999999.99 has 13 + 2 = 15 digits and carries a number, 98765432109876.54 has 14 + 2 =
    // 16 and does not. The number keeps its point although the locale writes a comma. A null
    // number means that the attribute is absent.
    const char* amount;
    const char* number;
  } numbers[] = {{"-12345.60", "-12345.60"},
                 {"9999999999999.99", "9999999999999.99"},
                 {"98765432109876.54", nullptr},
                 {"1000000000000000.00", nullptr},
                 {"", nullptr}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.amount);
    Report::TableCellNode* cell = section.AddAmountCell(row, W(c.amount));
    const std::u16string* number = cell->GetAttribute(u"x:num");
    EXPECT_EQ(number == nullptr ? std::string("none") : Utf8(CStringW(number->c_str())), c.number == nullptr ? "none" : c.number);
  }

  // The caller owns the returned node, hence the unique_ptr. Without an amount the currency is
  // dropped too, which leaves a div with no child.
  std::unique_ptr<Report::SectionNode> foreign(section.MakeForeignAmount(W("-1000"), W("EUR")));
  std::unique_ptr<Report::SectionNode> none(section.MakeForeignAmount(W(""), W("EUR")));
  out.clear();
  Dump(*foreign, 0, out);
  Dump(*none, 0, out);
  EXPECT_EQ(out, "div.foreign.negative\n  span \"-1.000 EUR\"\ndiv.foreign.zero\n");
}

// Groups whose Gr links run in a loop, without amounts and with a level of
// their own, are decided once each instead of asking each other forever.
TEST(PianoReport, GroupsInALoopOfGrLinksEndTheirVisibility) {
  // Group A adds up into B and B into A, and neither has an amount that would settle its
  // visibility by itself. The account has no Gr and stands outside the loop.
  const auto chart = Chart({
      {"S", "", "", "", "Loop", "", ""},
      {"", "G2;", "A", "", "Group A", "B", ""},
      {"", "G2;", "B", "", "Group B", "A", ""},
      {"", "", "", "100", "Account", "", "5"},
  });
  TestPlan plan;
  ASSERT_TRUE(plan.LoadSections(chart.get()));
  const std::string out = Rendered(plan);
  // The search is case-sensitive, so the class name group would not match; a hit would have to be
  // the description of one of the two groups.
  EXPECT_EQ(out.find("Group"), std::string::npos) << out;
  EXPECT_NE(out.find("span \"Account\""), std::string::npos) << out;
}
