/*
 * Draws the amount and percentage columns of a statement section whose table holds one block of
 * columns per period or segment, and answers the row questions that depend on those columns. The
 * derived classes supply the value columns, the sign and percentage rules and the layout class
 * through virtual methods, and the base class draws with them. Columns are searched again in the
 * current view at each call, and the pointers handed around lead into that view's own list.
 * Header, data and blank rows take their columns from GetShownColumns, so the shown range must not
 * change while one table is being drawn.
 */
#include "statements/SezioneContaDoppiaPeriodo.h"

#include <algorithm>
#include <cstddef>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/ParametriReport.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

std::u16string U16(const CStringWBase& text) { return std::u16string(text.View()); }

// Compares the whole name, so a search for "Balance_1" does not stop at "Balance_10".
bool IdIs(const Colonna& column, std::u16string_view name) { return column.GetId().View() == name; }

bool IdContains(const Colonna& column, std::u16string_view part) {
  return column.GetId().View().find(part) != std::u16string_view::npos;
}

}  // namespace

// Null without a table and also when the current view id finds no view, so callers test the result
// before looping. The list stays the property of the view.
const std::vector<Colonna>* SezioneContaDoppiaPeriodo::ViewColumns() const {
  if (!m_table) return nullptr;
  const TipoVisteList& views = m_table->GetViews();
  const ColonnaList* view = views.FindView(views.GetCurrentViewId());
  return view ? &view->GetColumns() : nullptr;
}

// A description defined in the row's parameters wins, then the profit text, then the description
// column of the table. An index without a row ends in an empty string.
CStringW SezioneContaDoppiaPeriodo::GetRowDescription(int rowIndex) {
  const TriStateCString description = GetRowParameters(rowIndex)->GetDescription();
  if (description.IsDefined()) return description.GetValue();
  const int kind = GetProfitKind(rowIndex);
  if (kind == kProfitOfBalance || kind == kProfitOfIncome) {
    CStringW text = m_options->GetText(ReportBilancioOpzioni2::kTextProfitAndLoss);
    if (text.HasText()) return text;
    // Without a combined text the two words are joined with their signs, for example
    // "Profit(+)/Loss(-)", so that one description fits periods of either sign.
    text = m_options->GetText(ReportBilancioOpzioni2::kTextProfit);
    text.Append(CStringW(u"(+)/"));
    text.Append(m_options->GetText(ReportBilancioOpzioni2::kTextLoss));
    text.Append(CStringW(u"(-)"));
    return text;
  }
  const Riga* row = GetRow(rowIndex);
  return row ? row->GetField(kDescriptionColumn) : CStringW();
}

bool SezioneContaDoppiaPeriodo::HasMovement(const Riga& row) const {
  if (const std::vector<Colonna>* columns = ViewColumns())
    for (const Colonna& column : *columns)
      if (IdIs(column, u"Debit_0") || IdIs(column, u"Credit_0"))
        return row.HasAnyField(column.GetColumnId());
  // Without a block of the whole (segments without their total), a
  // movement in any block of the table.
  if (!m_table) return false;
  // This searches the columns of the table and not those of the view, so a block that the current
  // view leaves out still counts as movement.
  for (const Colonna& column : m_table->GetColumns().GetColumns()) {
    const std::u16string_view id = column.GetId().View();
    if ((id.starts_with(u"Debit_") || id.starts_with(u"Credit_")) && row.HasAnyField(column.GetColumnId()))
      return true;
  }
  return false;
}

int SezioneContaDoppiaPeriodo::GetBalanceColumn() const {
  if (const std::vector<Colonna>* columns = ViewColumns())
    for (const Colonna& column : *columns)
      if (IdIs(column, u"Balance_0")) return column.GetColumnId();
  return 0;
}

// Built from all the value columns and not from the shown ones, so the result does not depend on
// which part of a wide statement is being drawn.
std::vector<int> SezioneContaDoppiaPeriodo::GetAmountColumns() const {
  std::vector<int> ids;
  for (const Colonna* column : GetValueColumns()) ids.push_back(column->GetColumnId());
  return ids;
}

std::vector<const Colonna*> SezioneContaDoppiaPeriodo::GetShownColumns() const {
  std::vector<const Colonna*> columns = GetValueColumns();
  // A negative count means that no range is set. Leaving here also keeps it out of the cast to
  // size_t below, where -1 would become a huge number.
  if (m_shownCount < 0) return columns;
  // Both ends are clamped to the list. With 7 columns, first 5 and count 4 give the range 5 to 7,
  // so two columns; first 9 gives 7 to 7, so none.
  const size_t first = std::min(columns.size(), static_cast<size_t>(std::max(0, m_shownFirst)));
  const size_t end = std::min(columns.size(), first + static_cast<size_t>(m_shownCount));
  return std::vector<const Colonna*>(columns.begin() + static_cast<std::ptrdiff_t>(first),
                                     columns.begin() + static_cast<std::ptrdiff_t>(end));
}

// Adds two fixed columns and then a pair for each shown column, so 3 shown columns make 8.
// RenderRow and RenderBlankRow must add their cells in this same order to stay aligned.
void SezioneContaDoppiaPeriodo::RenderLayout(Report::TableNode* table, const CStringW& text,
                                             int level, const char16_t* layoutClass,
                                             bool openingFromHeader1) {
  table->AddClass(layoutClass);
  table->AddColumn(u"accountnr");
  table->AddColumn(u"description");
  const std::vector<const Colonna*> columns = GetShownColumns();
  for (const Colonna* column : columns) {
    table->AddColumn(U16(column->GetId()) + u" amount");
    table->AddColumn(u"percentage");
  }
  Report::TableRowNode* header = AddHeaderTitle(table, text, level);
  for (const Colonna* column : columns) {
    // The opening column can take its caption from the first header line, while the other columns
    // use the second one.
    const bool opening = openingFromHeader1 && IdIs(*column, u"Opening_1");
    header->AddCell(U16(opening ? column->GetHeader1() : column->GetHeader2()), u"period")
        ->SetTestNode(U16(column->GetId()));
    header->AddCell(u"%", u"percentage");
  }
}

void SezioneContaDoppiaPeriodo::RenderRow(Report::TableNode* table, const Riga& row, int rowIndex,
                                          bool inverted,
                                          const std::vector<std::u16string>& classes) {
  (void)inverted;
  Report::TableRowNode* node = table->AddRow(JoinClasses(classes));
  AddCodeCells(node, row, rowIndex);
  const std::vector<const Colonna*> columns = GetShownColumns();
  // A row with neither account nor group, such as a title, still gets an empty pair for each shown
  // column, which keeps the row as wide as the others.
  if (!HasAccount(row) && !HasGroup(row)) {
    for (size_t i = 0; i < columns.size(); ++i) {
      node->AddCell(u"", u"amount");
      node->AddCell(u"", u"percentage");
    }
    return;
  }
  // The sign comes from the derived class's rule for this row and not from the inverted argument,
  // and it holds for all the columns of the row.
  const bool sign = IsAmountInverted(rowIndex);
  for (const Colonna* column : columns) {
    const std::u16string id = U16(column->GetId());
    AddAmountCell(node, Signed(row.GetField(column->GetColumnId()), sign))->SetTestNode(id);
    AddPercentage(node, GetPercentOfBase(rowIndex, column->GetColumnId()), id + u"_PERC");
  }
}

void SezioneContaDoppiaPeriodo::RenderBlankRow(Report::TableNode* table) {
  Report::TableRowNode* node = table->AddRow(u"empty");
  // The 2 stands for the accountnr and description columns that RenderLayout adds first.
  node->AddCell(u"", u"description", 2);
  for (size_t i = GetShownColumns().size(); i > 0; --i) {
    node->AddCell(u"", u"amount");
    node->AddCell(u"", u"percentage");
  }
}

// --- Balance by period ---

bool SezioneBilancioPeriodo::IsAmountInverted(int rowIndex) const {
  return IsAmountInvertedBalance(rowIndex);
}

// The column id is passed on, so the percentage is asked for separately for each period.
CStringW SezioneBilancioPeriodo::GetPercentOfBase(int rowIndex, int column) {
  return GetPercentageBalance(rowIndex, column);
}

bool SezioneBilancioPeriodo::HundredWithoutBase(int rowIndex) const {
  return HundredWithoutBaseBalance(rowIndex);
}

void SezioneBilancioPeriodo::RenderTitle(Report::TableNode* table, const CStringW& text,
                                         int level) {
  RenderLayout(table, text, level, u"layout-bil", true);
}

// Keeps the order of the view: with a subdivision, a view of "Opening_1", "Balance_1", "Balance_2"
// and "Balance_0" gives the first three, and without one it gives just "Balance_0". No view gives
// an empty list.
std::vector<const Colonna*> SezioneBilancioPeriodo::GetValueColumns() const {
  std::vector<const Colonna*> found;
  const std::vector<Colonna>* columns = ViewColumns();
  if (!columns) return found;
  const bool single =
      m_options->periods.subdivisionKind == ContiPerPeriodo_Parametri::kNoSubdivision;
  // The loop variable has to be a reference, since its address is stored and must lead to the
  // view's column after the loop.
  for (const Colonna& column : *columns) {
    const bool wanted = single ? IdIs(column, u"Balance_0")
                               : IdIs(column, u"Opening_1") || (IdContains(column, u"Balance_") &&
                                                                !IdIs(column, u"Balance_0"));
    if (wanted) found.push_back(&column);
  }
  return found;
}

// Differs from the parent only in the choice of columns: "Balance_0" is kept if the view has it,
// and "Opening_1" is left out. Title, sign and percentages are inherited.
std::vector<const Colonna*> SezioneBilancioSegmento::GetValueColumns() const {
  std::vector<const Colonna*> found;
  if (const std::vector<Colonna>* columns = ViewColumns())
    for (const Colonna& column : *columns)
      if (IdContains(column, u"Balance_")) found.push_back(&column);
  return found;
}

// --- Profit and loss by period ---

bool SezioneCEPeriodo::IsAmountInverted(int rowIndex) const {
  return IsAmountInvertedIncome(rowIndex);
}

CStringW SezioneCEPeriodo::GetPercentOfBase(int rowIndex, int column) {
  return GetPercentageIncome(rowIndex, column);
}

bool SezioneCEPeriodo::HundredWithoutBase(int rowIndex) const { return HundredWithoutBaseIncome(rowIndex); }

void SezioneCEPeriodo::RenderTitle(Report::TableNode* table, const CStringW& text, int level) {
  // The opening flag is false because this section takes only "Movement_" columns and so has no
  // opening column to caption.
  RenderLayout(table, text, level, u"layout-ce", false);
}

std::vector<const Colonna*> SezioneCEPeriodo::GetValueColumns() const {
  std::vector<const Colonna*> found;
  if (const std::vector<Colonna>* columns = ViewColumns())
    for (const Colonna& column : *columns)
      if (IdContains(column, u"Movement_")) found.push_back(&column);
  return found;
}
