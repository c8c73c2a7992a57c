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

std::unique_ptr<BDTabDati> Chart(const std::vector<Row>& rows) {
  auto table = std::make_unique<BDTabDati>(nullptr, 100);
  ColonnaList& columns = table->GetViews().GetMasterColumns();
  columns.AddColumn(Colonna(W("Description"), kDescription, TipoDato(TipoDato::kText), 100));
  columns.AddColumn(Colonna(W("Balance"), kBalance, TipoDato(TipoDato::kAmount), 100));
  for (const Row& r : rows) {
    Riga row;
    const std::pair<int, const char*> cells[] = {
        {kMark, r.mark},       {kOptions, r.options},         {kGroup, r.group},
        {kAccount, r.account}, {kDescription, r.description}, {kGr, r.gr},
        {kBalance, r.balance},
    };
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
    if (inverted && amount.HasText()) amount.ToggleSign();
    AddAmountCell(node, amount);
  }
  void RenderBlankRow(Report::TableNode* table) override { table->AddRow(u"blank"); }
};

class TestPlan : public PianoReport {
 public:
  TestPlan() : PianoReport(kMark, kOptions) {}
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
  ASSERT_EQ(plan.GetSections().size(), 7u);
  EXPECT_EQ(Utf8(plan.GetSections()[1]->GetName()), "Assets");
  EXPECT_EQ(plan.GetSections()[1]->GetRows().front(), 2);
  EXPECT_EQ(plan.GetSections()[1]->GetRows().size(), 14u);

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
