/*
 * Turns rows of the chart of accounts into table rows for the balance sheet and the profit and
 * loss statement. The shared class does the rendering and asks the virtual IsAmountInverted,
 * GetPercentOfBase and HundredWithoutBase for whatever differs between the two forms; the derived
 * classes answer mostly by picking one of its Balance or Income helpers. A row passes through
 * RenderFixedRow, which writes the code cells first and then the values in the order RenderTitle
 * declared the columns. Amounts keep their stored sign until Signed is applied for output, so
 * tests for profit or loss work on the stored text.
 */
#include "statements/SezioneContaDoppia.h"

#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/TipoContiDoppia.h"
#include "foundation/Riga.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/ParametriReport.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

std::u16string U16(const CStringWBase& text) { return std::u16string(text.View()); }

// Looks just at the first character. Empty text is not negative, so a caller that must tell empty
// from positive also tests HasText.
bool IsNegative(const CStringW& text) { return text.HasText() && text.View().front() == u'-'; }

// The digits before the decimal point as a number.
int IntegerPart(const CStringW& text) {
  // Without a decimal point find returns npos and substr takes the whole text: "1250.40" gives
  // 1250, "1250" the same, "0.75" gives 0.
  const std::u16string_view view = text.View();
  return CStringW::ToInt(view.substr(0, view.find(u'.')));
}

}  // namespace

SezioneContaDoppia::SezioneContaDoppia(ContDoppia* kind, BDTabDati* table,
                                       ReportBilancioOpzioni2* options,
                                       ParametriReport* parameters,
                                       ParametriReport* reportParameters)
    : SezioneReport(table, parameters, reportParameters), m_kind(kind), m_options(options) {}

// The first row of the section takes its kind from the section's own parameters, the other rows
// from their entry in m_rowParameters. The lookup uses find, so asking about a row without options
// adds no entry.
int SezioneContaDoppia::GetProfitKind(int rowIndex) const {
  const ParametriReport* options = nullptr;
  if (!m_rows.empty() && m_rows.front() == rowIndex) {
    options = m_parameters;
  } else {
    const auto found = m_rowParameters.find(rowIndex);
    if (found != m_rowParameters.end()) options = found->second.get();
  }
  return options ? options->GetProfitKind().GetValue() : 0;
}

// A description defined in the row's options wins over everything, the profit texts included, even
// when it is empty. Next comes the profit kind, and last the description stored in the table,
// which also serves the zero-total row.
CStringW SezioneContaDoppia::GetRowDescription(int rowIndex) {
  const TriStateCString description = GetRowParameters(rowIndex)->GetDescription();
  if (description.IsDefined()) return description.GetValue();
  const Riga* row = GetRow(rowIndex);
  if (!row) return CStringW();
  switch (GetProfitKind(rowIndex)) {
    // Here a minus means a loss: "-500.00" gives the loss text, "500.00" or an empty balance the
    // profit text.
    case kProfitOfBalance:
      return m_options->GetText(IsNegative(GetBalanceText(*row))
                                    ? ReportBilancioOpzioni2::kTextLoss
                                    : ReportBilancioOpzioni2::kTextProfit);
    // The sign reads the other way round here: "500.00" is a loss and "-500.00" a profit. HasText
    // is needed because an empty balance is not negative and would otherwise be named a loss.
    case kProfitOfIncome: {
      const CStringW balance = GetBalanceText(*row);
      return m_options->GetText(balance.HasText() && !IsNegative(balance)
                                    ? ReportBilancioOpzioni2::kTextLoss
                                    : ReportBilancioOpzioni2::kTextProfit);
    }
    default:
      return row->GetField(kDescriptionColumn);
  }
}

bool SezioneContaDoppia::HasMovement(const Riga& row) const {
  return row.HasAnyField(kDebitColumn, kCreditColumn);
}

// The rows left out are tested first, so no option can bring them back. The zero-total row
// bypasses the base class's rule: its own exclude option decides when defined, even for a row
// without amounts, and otherwise it shows when it has an amount.
bool SezioneContaDoppia::IsRowVisible(const Riga& row, int rowIndex) {
  if (m_rowsLeftOut.count(rowIndex)) return false;
  if (GetProfitKind(rowIndex) != kZeroTotal) return SezioneReport::IsRowVisible(row, rowIndex);
  const TriStateBool excluded = GetRowParameters(rowIndex)->GetExcludeRow();
  if (excluded.IsDefined()) return !excluded.GetValue();
  return HasAmount(row);
}

CStringW SezioneContaDoppia::GetZeroText() const {
  return m_options->GetText(ReportBilancioOpzioni2::kTextZero);
}

int SezioneContaDoppia::GetBalanceColumn() const { return kBalanceColumn; }

int SezioneContaDoppia::GetCurrencyBalanceColumn() const {
  return m_options->periods.period.specified ? kPeriodEndCurrencyColumn : kBalanceCurrencyColumn;
}

CStringW SezioneContaDoppia::GetBalanceText(const Riga& row) const {
  // Column 0 stands for no balance column, which an override may return; the text is then empty.
  const int column = GetBalanceColumn();
  return column ? row.GetField(column) : CStringW();
}

CStringW SezioneContaDoppia::GetCurrencyBalanceText(const Riga& row) const {
  return row.GetField(GetCurrencyBalanceColumn());
}

// PresetPercentBases reads the flag, so bases built under the old value must not be kept; clearing
// m_percentBasesBuilt marks them as not built.
void SezioneContaDoppia::SetRevenueFlag(bool on) {
  m_revenueFlag = on;
  m_percentBasesBuilt = false;
}

// For each root of the section's structure, makes the first visible group row with a positive
// balance the percentage base. The balance is judged with its printed sign and by its whole units:
// an inverted row stored as "-1200.00" counts as 1200 and qualifies, while "0.80" counts as 0 and
// is passed over. Does nothing unless the revenue flag is set and the section defines a percentage
// base.
void SezioneContaDoppia::PresetPercentBases() {
  if (!m_revenueFlag || !m_parameters->GetPercentBase().IsDefined()) return;
  for (const int index : m_rows) {
    const Riga* row = GetRow(index);
    if (!row || !HasGroup(*row)) continue;
    const int top = m_structure.FindRoot(index);
    // The first match wins: a root that already has a base keeps it, and later groups under it are
    // skipped.
    if (m_percentBase.count(top)) continue;
    const CStringW balance = Signed(GetBalanceText(*row), IsAmountInverted(index));
    if (IntegerPart(balance) > 0 && IsRowVisible(*row, index)) m_percentBase[top] = index;
  }
}

std::u16string SezioneContaDoppia::JoinClasses(const std::vector<std::u16string>& classes) {
  std::u16string text;
  for (const std::u16string& name : classes) {
    if (!text.empty()) text += u' ';
    text += name;
  }
  return text;
}

// Works on its own copy of the text, so the caller's stored amount keeps its sign.
CStringW SezioneContaDoppia::Signed(CStringW text, bool inverted) {
  if (inverted) text.ToggleSign();
  return text;
}

// The base class is named explicitly: SezioneBilancio's override calls this method, so a plain
// virtual call would come back here without end. The same holds for the income form below.
bool SezioneContaDoppia::IsAmountInvertedBalance(int rowIndex) const {
  if (GetProfitKind(rowIndex) == kProfitOfBalance) return false;
  return SezioneReport::IsAmountInverted(rowIndex);
}

bool SezioneContaDoppia::IsAmountInvertedIncome(int rowIndex) const {
  if (GetProfitKind(rowIndex) == kProfitOfIncome) return true;
  return SezioneReport::IsAmountInverted(rowIndex);
}

// Uses the base class's percentage when there is one. Otherwise, for the balance-sheet profit row
// in a section with inverted sign, an empty base amount leaves nothing to divide by, and the row
// counts as the whole: "350.00" gives 100, "-350.00" gives -100. The sign follows the stored text
// because this row is never inverted.
CStringW SezioneContaDoppia::GetPercentageBalance(int rowIndex, int column) {
  CStringW result = SezioneReport::GetPercentOfBase(rowIndex, column);
  if (result.HasText() || GetProfitKind(rowIndex) != kProfitOfBalance ||
      !m_parameters->GetInvertSign())
    return result;
  const Riga* row = GetRow(rowIndex);
  const Riga* base = GetRow(GetPercentBaseRow(rowIndex));
  if (!row || !base) return result;
  const CStringW text = row->GetField(column);
  if (text.HasText() && base->GetField(column).IsEmpty())
    result = CStringW(IsNegative(text) ? u"-100" : u"100");
  return result;
}

bool SezioneContaDoppia::HundredWithoutBase(int rowIndex) const {
  (void)rowIndex;
  return false;
}

// Repeats the row and section conditions of GetPercentageBalance; the two must change together, or
// CollectPercentBases would report a different rule from the one used for printing.
bool SezioneContaDoppia::HundredWithoutBaseBalance(int rowIndex) const {
  return GetProfitKind(rowIndex) == kProfitOfBalance && m_parameters->GetInvertSign();
}

bool SezioneContaDoppia::HundredWithoutBaseIncome(int rowIndex) const {
  return GetProfitKind(rowIndex) == kProfitOfIncome && !m_parameters->GetInvertSign();
}

void SezioneContaDoppia::CollectPercentBases(PercentBases& bases) {
  // Builds the same names as AddCodeCells, with the account before the group. A change to the
  // names in one place must be made in the other, or the bases no longer match the rows.
  const auto nodeOf = [](const Riga& row) {
    const CStringW account = row.GetField(kAccountColumn);
    if (account.HasText()) return u"account_" + U16(account);
    const CStringW group = row.GetField(kGroupColumn);
    return group.HasText() ? u"group_" + U16(group) : std::u16string();
  };
  for (const int index : m_rows) {
    const Riga* row = GetRow(index);
    const Riga* base = GetRow(GetPercentBaseRow(index));
    if (row == nullptr || base == nullptr) continue;
    // A row with neither account nor group has no name and is skipped; a base row without one is
    // still recorded, under an empty name.
    const std::u16string node = nodeOf(*row);
    if (!node.empty()) bases[node] = PercentBase{nodeOf(*base), HundredWithoutBase(index)};
  }
}

// Counterpart of GetPercentageBalance for the profit and loss statement, used where the section's
// sign is not inverted. The signs are swapped because this profit row is always printed inverted:
// a stored "-800.00" appears as 800.00 and so gets 100, not -100.
CStringW SezioneContaDoppia::GetPercentageIncome(int rowIndex, int column) {
  CStringW result = SezioneReport::GetPercentOfBase(rowIndex, column);
  if (result.HasText() || GetProfitKind(rowIndex) != kProfitOfIncome ||
      m_parameters->GetInvertSign())
    return result;
  const Riga* row = GetRow(rowIndex);
  const Riga* base = GetRow(GetPercentBaseRow(rowIndex));
  if (!row || !base) return result;
  const CStringW text = row->GetField(column);
  if (text.HasText() && base->GetField(column).IsEmpty())
    result = CStringW(IsNegative(text) ? u"100" : u"-100");
  return result;
}

void SezioneContaDoppia::AddCodeCells(Report::TableRowNode* rowNode, const Riga& row,
                                      int rowIndex) {
  // The description covers both leading columns until a number cell takes the first one, so the
  // row fills two columns either way.
  uint16_t span = 2;
  const CStringW account = row.GetField(kAccountColumn);
  const CStringW group = row.GetField(kGroupColumn);
  if (account.HasText()) {
    rowNode->SetTestNode(u"account_" + U16(account));
    rowNode->AddCell(U16(account), u"accountnr", 1);
    span = 1;
  } else if (group.HasText()) {
    rowNode->SetTestNode(u"group_" + U16(group));
    // A group's number is printed only when its row asks to be shown like an account; its test
    // node is set in both cases.
    if (GetRowParameters(rowIndex)->GetGroupAsAccount().GetValue()) {
      rowNode->AddCell(U16(group), u"accountnr", 1);
      span = 1;
    }
  }
  Report::TableCellNode* cell =
      rowNode->AddCell(U16(GetRowDescription(rowIndex)), u"description", span);
  cell->SetTestNode(u"descr");

  if (!m_kind || !m_options->conImportiInDivisa ||
      m_options->periods.subdivisionKind != ContiPerPeriodo_Parametri::kNoSubdivision)
    return;
  TipoContiDoppia record;
  m_kind->ReadAccountRow(m_table, rowIndex, row, record);
  // An account without currency, or kept in the file's base currency, gets no second amount, as it
  // would repeat the balance.
  if (record.currency.IsEmpty() || record.currency == m_kind->GetBaseData().DivisaBase) return;
  // The currency amount follows the same sign rule as the row's balance, so the two do not
  // contradict each other.
  const CStringW amount = Signed(GetCurrencyBalanceText(row), IsAmountInverted(rowIndex));
  Report::SectionNode* foreign = MakeForeignAmount(amount, record.currency);
  foreign->SetTestNode(u"divisa");
  cell->AppendChild(foreign);
}

void SezioneContaDoppia::AddAmount(Report::TableRowNode* rowNode, const CStringW& amount,
                                   const char16_t* extraClass, const char16_t* testNode) {
  Report::TableCellNode* cell = AddAmountCell(rowNode, amount);
  cell->AddClass(extraClass);
  cell->SetTestNode(testNode);
}

void SezioneContaDoppia::AddPercentage(Report::TableRowNode* rowNode, const CStringW& percentage,
                                       const std::u16string& testNode) {
  AddPercentageCell(rowNode, percentage)->SetTestNode(testNode);
}

Report::TableRowNode* SezioneContaDoppia::AddHeaderTitle(Report::TableNode* table,
                                                         const CStringW& title, int level) {
  Report::TableRowNode* header = table->AddHeaderRow();
  header->SetTestSection(u"header");
  Report::TableCellNode* cell = header->AddCell(U16(title), u"description", 2);
  // A heading without text (a group of the chart without description)
  // would be a bookmark without title: it gets none.
  if (title.View().find_first_not_of(u' ') != std::u16string_view::npos) cell->SetOutlineLevel(level);
  cell->SetTestNode(u"descr");
  return header;
}

void SezioneContaDoppia::RenderFixedRow(Report::TableNode* table, const Riga& row, int rowIndex,
                                        const std::vector<std::u16string>& classes,
                                        bool withBudget) {
  Report::TableRowNode* node = table->AddRow(JoinClasses(classes));
  AddCodeCells(node, row, rowIndex);
  // Text rows still get their value cells, empty, so that the row keeps all the columns of the
  // table.
  if (!HasAccount(row) && !HasGroup(row)) {
    AddEmptyValueCells(node, withBudget);
    return;
  }
  // One sign decision serves balance, budget and previous year, which keeps the columns
  // comparable. The percentage is not passed through Signed, since GetPercentOfBase settles its
  // own sign.
  const bool sign = IsAmountInverted(rowIndex);
  AddAmount(node, Signed(GetBalanceText(row), sign), u"balance", u"saldo");
  AddPercentage(node, GetPercentOfBase(rowIndex, GetBalanceColumn()), u"perc");
  if (withBudget) AddAmount(node, Signed(row.GetField(kBudgetColumn), sign), u"budget", u"budget");
  AddAmount(node, Signed(row.GetField(kPriorColumn), sign), u"previous", u"prec");
}

void SezioneContaDoppia::RenderFixedBlankRow(Report::TableNode* table, bool withBudget) {
  Report::TableRowNode* node = table->AddRow(u"empty");
  node->AddCell(u"", u"description", 2);
  AddEmptyValueCells(node, withBudget);
}

// The cells must stay in the order and number RenderFixedRow writes: with the two leading columns
// they make five, or six with the budget, as declared in each RenderTitle.
void SezioneContaDoppia::AddEmptyValueCells(Report::TableRowNode* rowNode, bool withBudget) {
  rowNode->AddCell(u"", u"balance");
  rowNode->AddCell(u"", u"percentage");
  if (withBudget) rowNode->AddCell(u"", u"budget");
  rowNode->AddCell(u"", u"previous");
}

// --- Balance sheet ---

bool SezioneBilancio::IsAmountInverted(int rowIndex) const {
  return IsAmountInvertedBalance(rowIndex);
}

// The option governs this list only; RenderTitle and RenderFixedRow write the previous-year column
// in either case.
std::vector<int> SezioneBilancio::GetAmountColumns() const {
  std::vector<int> columns{kBalanceColumn};
  if (m_options->conSaldoPrecedente) columns.push_back(kPriorColumn);
  return columns;
}

CStringW SezioneBilancio::GetPercentOfBase(int rowIndex, int column) {
  return GetPercentageBalance(rowIndex, column);
}

bool SezioneBilancio::HundredWithoutBase(int rowIndex) const { return HundredWithoutBaseBalance(rowIndex); }

// Declares five columns; the title cell spans the first two and the three headings fill the rest.
// A column added here also needs a cell in the fixed and blank rows.
void SezioneBilancio::RenderTitle(Report::TableNode* table, const CStringW& text, int level) {
  table->AddClass(u"layout-bil");
  for (const char16_t* column :
       {u"accountnr", u"description", u"amount balance", u"percentage", u"amount previous"})
    table->AddColumn(column);
  Report::TableRowNode* header = AddHeaderTitle(table, text, level);
  header->AddCell(U16(m_options->headingBalance), u"balance")->SetTestNode(u"saldo");
  header->AddCell(u"%", u"percentage");
  header->AddCell(U16(m_options->headingBalancePrevious), u"previous")->SetTestNode(u"prec");
}

void SezioneBilancio::RenderRow(Report::TableNode* table, const Riga& row, int rowIndex,
                                bool inverted, const std::vector<std::u16string>& classes) {
  (void)inverted;
  // The inverted argument is not used: RenderFixedRow asks IsAmountInverted for each row, which
  // lets the profit row differ from its section.
  RenderFixedRow(table, row, rowIndex, classes, false);
}

void SezioneBilancio::RenderBlankRow(Report::TableNode* table) { RenderFixedBlankRow(table, false); }

// --- Profit and loss ---

bool SezioneCE::IsAmountInverted(int rowIndex) const { return IsAmountInvertedIncome(rowIndex); }

std::vector<int> SezioneCE::GetAmountColumns() const {
  std::vector<int> columns{kBalanceColumn};
  if (m_options->conBudget) columns.push_back(kBudgetColumn);
  if (m_options->conSaldoPrecedente) columns.push_back(kPriorColumn);
  return columns;
}

CStringW SezioneCE::GetPercentOfBase(int rowIndex, int column) {
  return GetPercentageIncome(rowIndex, column);
}

bool SezioneCE::HundredWithoutBase(int rowIndex) const { return HundredWithoutBaseIncome(rowIndex); }

// Six columns, one more than the balance sheet: the budget stands between the percentage and the
// previous year, where RenderFixedRow puts it when withBudget is true.
void SezioneCE::RenderTitle(Report::TableNode* table, const CStringW& text, int level) {
  table->AddClass(u"layout-ce");
  for (const char16_t* column : {u"accountnr", u"description", u"amount balance", u"percentage",
                                 u"amount budget", u"amount previous"})
    table->AddColumn(column);
  Report::TableRowNode* header = AddHeaderTitle(table, text, level);
  header->AddCell(U16(m_options->headingIncome), u"balance")->SetTestNode(u"saldo");
  header->AddCell(u"%", u"percentage");
  header->AddCell(U16(m_options->GetText(ReportBilancioOpzioni2::kTextBudget)), u"budget")
      ->SetTestNode(u"budget");
  header->AddCell(U16(m_options->headingIncomePrevious), u"previous")->SetTestNode(u"prec");
}

void SezioneCE::RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                          const std::vector<std::u16string>& classes) {
  (void)inverted;
  // The budget cell is written whatever conBudget says, because RenderTitle declares its column
  // unconditionally.
  RenderFixedRow(table, row, rowIndex, classes, true);
}

void SezioneCE::RenderBlankRow(Report::TableNode* table) { RenderFixedBlankRow(table, true); }
