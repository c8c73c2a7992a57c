/*
 * Builds the budget report on top of ReportCE by replacing its income section with one that shows
 * a chosen list of columns of the plan table. The options map positions to column ids; RenderTitle
 * resolves them against the table and keeps the result, and RenderRow fills its cells from that
 * result. The title must therefore be rendered before the rows of the same table. Columns the
 * table lacks are dropped once, in the title, which keeps header and rows equally wide.
 */
#include "statements/ReportBudget.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "foundation/Riga.h"
#include "report/TableCellNode.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/ElementiReport.h"
#include "reportparams/ParametriReport.h"
#include "statements/SezioneContaDoppiaPeriodo.h"
#include "statements/StyleBudget.h"

namespace {

std::u16string BudgetU16(const CStringWBase& text) { return std::u16string(text.View()); }

bool BudgetNameContains(const CStringW& text, const char16_t* part) {
  uint32_t position = 0;
  return text.Find(CStringW(part), position);
}

}  // namespace

// --- ReportBudget ---

ReportBudget::ReportBudget(ContDoppia* kind, ReportBudgetOpzioni* options, int optionsField)
    : ReportCE(kind, options, optionsField), m_budgetKind(kind), m_budgetOptions(options) {
  // The registry takes the new builder and deletes the one it replaces.
  options->style.RegisterBuilder(options->style.selectedStyle, std::make_unique<StyleBudget>());
}

bool ReportBudget::SetDefaultColumns(bool fill) {
  // Cleared in both cases; positions above 5 from an earlier choice would otherwise survive the
  // fill.
  m_budgetOptions->columns.clear();
  if (!fill) return false;
  int position = 0;
  for (const int column : kDefaultColumns) m_budgetOptions->columns[position++] = column;
  return true;
}

// ReportCE::CreateSection calls this only when neither period nor segment columns are asked for,
// and registers the section itself afterwards.
SezioneReport* ReportBudget::CreateIncomeSection(BDTabDati* table, ParametriReport* sectionParameters) {
  return new SezioneBudget(m_budgetKind, table, m_budgetOptions, sectionParameters, m_reportParameters);
}

// --- SezioneBudget ---

SezioneBudget::SezioneBudget(ContDoppia* kind, BDTabDati* table, ReportBudgetOpzioni* options,
                             ParametriReport* parameters, ParametriReport* reportParameters)
    : SezioneContaDoppia(kind, table, options, parameters, reportParameters),
      m_budgetOptions(options) {
  // Inside a constructor the virtual call reaches this class's version, even while an object of a
  // derived class is being built.
  m_periodBlocks = CountPeriodBlocks();
}

// Decides first by the display kind of the options that apply to the row, then falls back to the
// general rule of SezioneReport.
bool SezioneBudget::IsAmountInverted(int rowIndex) const {
  const ParametriReport* options = m_parameters;
  // The first row of a section is governed by the section's own parameters. Another row uses its
  // own entry if it has one and the section's parameters if not.
  if (m_rows.empty() || m_rows.front() != rowIndex) {
    const auto found = m_rowParameters.find(rowIndex);
    if (found != m_rowParameters.end()) options = found->second.get();
  }
  if (options) {
    const TriStateVisualizzazione kind = options->GetVisualizzazione();
    if (kind.IsDefined() && kind.GetValue() == ElementiReport::kBalance) return true;
  }
  return SezioneReport::IsAmountInverted(rowIndex);
}

// Looks at the last column only, so the table's columns must be in ascending order of id. A last
// id of 15071 gives (15072 - 15000) / 30 = 2; the 12 columns left over do not count as a block.
int SezioneBudget::CountPeriodBlocks() const {
  if (!m_table) return 0;
  const std::vector<Colonna>& columns = m_table->GetColumns().GetColumns();
  if (columns.empty()) return 0;
  const int next = columns.back().GetColumnId() + 1;
  if (next < 1) return 0;
  return (next - kFirstPeriodColumn) / kColumnsPerBlock;
}

std::u16string SezioneBudget::ColumnClass(const CStringW& xmlName) {
  CStringW upper = xmlName;
  upper.MakeUpper();
  // The order of the tests matters: a name that holds both BUDGET and DIFFERENCE has to become
  // "difference", so BUDGET is tested last.
  if (BudgetNameContains(upper, u"DIFFERENCE")) return u"difference";
  if (BudgetNameContains(upper, u"MOVEMENT")) return u"balance";
  if (BudgetNameContains(upper, u"BUDGET")) return u"budget";
  return {};
}

void SezioneBudget::RenderTitle(Report::TableNode* table, const CStringW& text, int level) {
  table->AddClass(u"layout-ce");
  auto* header = new Report::TableRowNode();
  header->SetTestSection(u"header");
  // The title cell spans the account number and description columns added below; each amount
  // column then gets a header cell of its own.
  Report::TableCellNode* title = header->AddCell(BudgetU16(text), u"description", 2);
  title->SetOutlineLevel(level);
  title->SetTestNode(u"descr");
  table->AddColumn(u"accountnr");
  table->AddColumn(u"description");
  const ColonnaList& columns = m_table->GetColumns();
  // Emptied for each title, so that rows cannot use columns found for an earlier table.
  m_shownColumns.clear();
  // The map yields its entries in ascending position, so gaps between positions do no harm: 0, 2
  // and 5 give three adjacent columns.
  for (const auto& [position, id] : m_budgetOptions->columns) {
    const Colonna* column = columns.FindColumn(id);
    if (!column) continue;
    const std::u16string extra = ColumnClass(column->GetId());
    // The kept column, the table column and the header cell are added in the same pass, which
    // keeps their order identical.
    m_shownColumns.push_back({id, extra, BudgetU16(column->GetName())});
    const std::u16string classes = extra.empty() ? u"amount" : u"amount " + extra;
    table->AddColumn(classes);
    header->AddCell(BudgetU16(column->GetHeader1()) + u" " + BudgetU16(column->GetHeader2()),
                    classes, 1);
  }
  table->AddHeaderRow(header);
}

void SezioneBudget::RenderRow(Report::TableNode* table, const Riga& row, int rowIndex,
                              bool inverted, const std::vector<std::u16string>& classes) {
  if (!table) return;
  Report::TableRowNode* node = table->AddRow(JoinClasses(classes));
  AddCodeCells(node, row, rowIndex);
  // Rows with neither account nor group, such as plain text lines, get empty cells, and their sign
  // is left alone.
  const bool values = HasAccount(row) || HasGroup(row);
  const bool sign = values && inverted;
  // The columns the title found: a column the table lacks has no header
  // cell either, and no cell here, so every row keeps the header's width.
  for (const ShownColumn& column : m_shownColumns) {
    if (!values) {
      node->AddCell(u"");
      continue;
    }
    Report::TableCellNode* cell = AddAmountCell(node, Signed(row.GetField(column.id), sign));
    if (!column.extraClass.empty()) cell->AddClass(column.extraClass.c_str());
    cell->SetTestNode(column.testName);
  }
}

// Overridden to do nothing, so that an empty row of the plan leaves no trace in the table.
void SezioneBudget::RenderBlankRow(Report::TableNode* table) { (void)table; }
