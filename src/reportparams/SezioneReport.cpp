/*
 * Builds one section of a report from chosen rows of a table. AddRow collects row indexes, the
 * group structure and the options of each row; the row texts stay in the table and are fetched
 * when needed. Render then walks the rows, decides level and visibility, and passes the title,
 * rows and blanks to the Render methods for each part, which do nothing in this class. Percentage
 * bases are worked out on first use and kept until a row is added. Notes and headings share a
 * second path that yields paragraphs instead of a table.
 */
#include "reportparams/SezioneReport.h"

#include <algorithm>
#include <string_view>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "foundation/AmountDigits.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/ParametriReport.h"

namespace {

constexpr int kAmountType = 2;

std::u16string SectionU16(const CStringWBase& text) { return std::u16string(text.View()); }

// The digits and the minus are plain ASCII, so widening them one by one gives valid UTF-16.
std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// An amount as stored: an optional minus, digits and at most one decimal
// point, with a digit somewhere.
bool IsPlainAmount(std::u16string_view text) {
  // "-12.50" and ".5" pass; "-", "." and "1.2.3" do not, nor does a text with thousands
  // separators.
  if (!text.empty() && text.front() == u'-') text.remove_prefix(1);
  bool digit = false;
  bool point = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

std::u16string JoinClasses(const std::vector<std::u16string>& classes) {
  std::u16string text;
  for (const std::u16string& name : classes) {
    if (!text.empty()) text += u' ';
    text += name;
  }
  return text;
}

}  // namespace

// Takes ownership of parameters, or makes an empty set when it is null, so m_parameters is never
// null afterwards. The table and the report's parameters are only pointed to and are not deleted
// by the section.
SezioneReport::SezioneReport(BDTabDati* table, ParametriReport* parameters,
                             ParametriReport* reportParameters)
    : m_parameters(parameters ? parameters : new ParametriReport()), m_table(table) {
  m_parameters->SetUpperLevel(reportParameters);
}

// The options are cloned because each section deletes its own; the table stays shared between
// both.
SezioneReport::SezioneReport(const SezioneReport& other)
    : m_parameters(other.m_parameters->Clone()),
      m_name(other.m_name),
      m_table(other.m_table),
      m_rows(other.m_rows),
      m_structure(other.m_structure),
      m_roots(other.m_roots) {
  for (const auto& [row, options] : other.m_rowParameters) {
    m_rowParameters[row].reset(options->Clone());
    // Links the cloned row options to the parameters of this copy, so that they do not depend on
    // the life of the source section.
    m_rowParameters[row]->SetUpperLevel(m_parameters);
  }
}

SezioneReport::~SezioneReport() { delete m_parameters; }

const Riga* SezioneReport::GetRow(int rowIndex) const {
  return m_table ? m_table->GetRows().GetAt(rowIndex) : nullptr;
}

// Takes ownership of rowOptions; null gets an empty set. Adding the same index again replaces its
// options, so an earlier pointer to them is no longer valid.
void SezioneReport::AddRow(int rowIndex, const Riga& row, ParametriReport* rowOptions) {
  m_rows.push_back(rowIndex);
  m_structure.AddEntry(rowIndex, row.GetField(kGroupColumn), row.GetField(kGrColumn));
  if (!rowOptions) rowOptions = new ParametriReport();
  rowOptions->SetUpperLevel(m_parameters);
  m_rowParameters[rowIndex].reset(rowOptions);
  // The new row may bring another root or another base, so the next percentage must work them out
  // again.
  m_percentBasesBuilt = false;
}

ParametriReport* SezioneReport::GetRowParameters(int rowIndex) {
  // The first row speaks for the whole section: its options are the section's parameters, not the
  // entry AddRow stored for it.
  if (!m_rows.empty() && m_rows.front() == rowIndex) return m_parameters;
  // A row without options gets an empty set on the spot, so callers such as the walk over parents
  // need no null test.
  std::unique_ptr<ParametriReport>& options = m_rowParameters[rowIndex];
  if (!options) {
    options = std::make_unique<ParametriReport>();
    options->SetUpperLevel(m_parameters);
  }
  return options.get();
}

// --- Row tests ---

bool SezioneReport::HasAccount(const Riga& row) const {
  return row.GetField(kAccountColumn).HasText();
}

bool SezioneReport::HasGroup(const Riga& row) const { return row.GetField(kGroupColumn).HasText(); }

bool SezioneReport::HasAmount(const Riga& row) const {
  for (const int column : GetAmountColumns())
    if (row.GetField(column).HasText()) return true;
  return false;
}

// Answers no here, so the option to show rows with movements has no effect in IsRowVisible with
// this version.
bool SezioneReport::HasMovement(const Riga& row) const {
  (void)row;
  return false;
}

bool SezioneReport::IsSpecialRow(const Riga& row) const {
  (void)row;
  return false;
}

bool SezioneReport::IsEmptyRow(const Riga& row) const {
  return !HasAccount(row) && !HasGroup(row) && row.GetField(kDescriptionColumn).IsEmpty();
}

std::vector<int> SezioneReport::GetAmountColumns() const {
  std::vector<int> columns;
  // Without a table there are no amount columns, and HasAmount then finds no amount in the row.
  if (!m_table) return columns;
  for (const Colonna& column : m_table->GetColumns().GetColumns())
    if (column.GetType() == kAmountType) columns.push_back(column.GetColumnId());
  return columns;
}

bool SezioneReport::GetPageBreakBefore() const {
  return m_parameters->GetPageBreakBefore().GetValue();
}

bool SezioneReport::IsEmpty() const {
  for (const int index : m_rows) {
    const Riga* row = GetRow(index);
    // An index that finds no row in the table counts as empty.
    if (row && !IsEmptyRow(*row)) return false;
  }
  return true;
}

bool SezioneReport::IsHidden() const { return m_parameters->GetTotalLevel().GetValue() == 2; }

bool SezioneReport::IsShown() const {
  return !IsHidden() && !m_parameters->GetExcludeSection().GetValue();
}

// --- Descriptions, signs and the options column ---

CStringW SezioneReport::GetRowDescription(int rowIndex) {
  const TriStateCString description = GetRowParameters(rowIndex)->GetDescription();
  // A defined description wins even when it is empty; the table's text is only the fallback.
  if (description.IsDefined()) return description.GetValue();
  const Riga* row = GetRow(rowIndex);
  return row ? row->GetField(kDescriptionColumn) : CStringW();
}

bool SezioneReport::IsAmountInverted(int rowIndex) const {
  // Uses find instead of GetRowParameters because this method is const and must not add an entry.
  // A row without an entry is not inverted, whatever the section says.
  const auto found = m_rowParameters.find(rowIndex);
  const ParametriReport* options = found == m_rowParameters.end() ? nullptr : found->second.get();
  if (!options) return false;
  // The two signs cancel out: a line inverted inside an inverted section prints as stored.
  return m_parameters->GetInvertSign() != options->GetLineInvertSign();
}

// Writes the descriptions into the table itself. Rows whose description cell is empty keep it
// empty.
void SezioneReport::ApplyDescriptions() {
  for (const auto& [index, options] : m_rowParameters) {
    const TriStateCString description = options->GetDescription();
    const Riga* row = GetRow(index);
    if (description.IsDefined() && row && row->GetField(kDescriptionColumn).HasText())
      SetCell(kDescriptionColumn, index, description.GetValue());
  }
}

// The options live in a row field that need not be a column of the table,
// so they go straight into the rows.
void SezioneReport::WriteOptionsColumn(int column) {
  if (!m_table) return;
  RigaList& rows = m_table->GetRows();
  for (const auto& [index, options] : m_rowParameters)
    rows.SetField(index, column, options->GetFlagsText());
  // Written after the loop because the first row also has an entry in m_rowParameters; the
  // section's flags must be the ones that remain.
  if (!m_rows.empty()) rows.SetField(m_rows.front(), column, m_parameters->GetFlagsText());
}

void SezioneReport::SetCell(int column, int rowIndex, const CStringWBase& text) {
  if (m_table) m_table->SetCellValue(rowIndex, column, text);
}

// --- Levels and visibility ---

int SezioneReport::GetRowLevel(int rowIndex) {
  // A level of its own decides at once. Otherwise the nearest ancestor with a defined level is the
  // starting point: with an undefined parent and a grandparent at level 2, the row is at 2 + 2 =
  // 4. With no level defined on the way, the result is the number of ancestors plus one.
  const TriStateInt own = GetRowParameters(rowIndex)->GetGroupLevel();
  if (own.IsDefined()) return own.GetValue();
  int level = 1;
  for (int parent = m_structure.Parent(rowIndex); parent != -1;
       parent = m_structure.Parent(parent)) {
    const TriStateInt parentLevel = GetRowParameters(parent)->GetGroupLevel();
    if (parentLevel.IsDefined()) return parentLevel.GetValue() + level;
    ++level;
  }
  return level;
}

bool SezioneReport::IsHiddenByAncestor(int rowIndex, int level) {
  if (level == 1) return false;
  int limit = 0;
  // The call also fills limit. A limit of 2 hides level 3 and deeper, while level 2 itself stays.
  if (m_parameters->GetExcludeGroupsFromLevel(limit).GetValue() && limit < level) return true;
  for (int parent = m_structure.Parent(rowIndex); parent != -1;
       parent = m_structure.Parent(parent)) {
    const ParametriReport* options = GetRowParameters(parent);
    if (options->GetHideGroupMembers().GetValue() || options->GetGroupAsAccount().GetValue())
      return true;
  }
  return false;
}

// Decides in a fixed order: the row's own exclusion setting, then its ancestors, then the rules
// for accounts or groups. A row that is neither account nor group shows unless one of the first
// two steps hides it.
bool SezioneReport::IsRowVisible(const Riga& row, int rowIndex) {
  const ParametriReport* options = GetRowParameters(rowIndex);
  const TriStateBool excluded = options->GetExcludeRow();
  // A defined value decides both ways: a row explicitly not excluded shows even inside a group
  // that hides its members.
  if (excluded.IsDefined()) return !excluded.GetValue();
  const int level = GetRowLevel(rowIndex);
  if (IsHiddenByAncestor(rowIndex, level)) return false;
  const bool moved = options->GetShowWithMovements().GetValue() && HasMovement(row);
  if (HasAccount(row)) {
    if (options->GetExcludeAccounts().GetValue()) return false;
    return HasAmount(row) || options->GetShowAccountsWithoutAmounts().GetValue() || moved;
  }
  if (!HasGroup(row)) return true;
  if (options->GetExcludeGroups().GetValue()) return false;
  if (HasAmount(row) || options->GetShowGroupsWithoutAmounts().GetValue() || moved) return true;
  // A top-level group shows without amounts; a deeper one needs at least one visible member, which
  // the loop below looks for.
  if (level == 1) return true;
  // A group in a loop of Gr links is asked once; asked again it shows nothing.
  if (!m_visiting.insert(rowIndex).second) return false;
  bool visible = false;
  for (const int member : m_structure.CollectMembers(rowIndex)) {
    const Riga* memberRow = GetRow(member);
    if (memberRow && IsRowVisible(*memberRow, member)) {
      visible = true;
      // Leaves the loop instead of returning, because the mark in m_visiting must be removed
      // first; a mark left behind would hide the group the next time it is asked.
      break;
    }
  }
  m_visiting.erase(rowIndex);
  return visible;
}

// --- Percentages ---

void SezioneReport::BuildPercentBases() {
  if (m_percentBasesBuilt) return;
  m_roots.clear();
  m_percentBase.clear();
  // Runs before the rows are looked at, so a base set there wins over both the option and the
  // level rule below.
  PresetPercentBases();
  // One group named in the options serves as the base for each root without a preset; -1 means
  // that none was found.
  const int base = m_structure.LookupGroup(m_parameters->GetPercentBase().GetValue());
  for (const int index : m_rows) {
    const Riga* row = GetRow(index);
    if (!row || (!HasAccount(*row) && !HasGroup(*row))) continue;
    const int root = m_structure.FindRoot(index);
    m_roots.insert(root);
    // The first suitable row in section order wins; later ones do not replace it.
    if (m_percentBase.count(root)) continue;
    if (base != -1)
      m_percentBase[root] = base;
    else if (index != root && GetRowParameters(index)->GetGroupLevel().GetValue() == 1)
      m_percentBase[root] = index;
  }
  // Must wait until the rows have been read, since a late row can still supply a base. A root left
  // without one becomes its own base and so shows as the whole.
  for (const int root : m_roots)
    if (!m_percentBase.count(root)) m_percentBase[root] = root;
  m_percentBasesBuilt = true;
}

void SezioneReport::PresetPercentBases() {}

// The base belongs to the root, so the rows under one root share it. A root without an entry is
// its own base.
int SezioneReport::GetPercentBaseRow(int rowIndex) {
  BuildPercentBases();
  const int root = m_structure.FindRoot(rowIndex);
  const auto found = m_percentBase.find(root);
  return found == m_percentBase.end() ? root : found->second;
}

CStringW SezioneReport::GetPercentOfBase(int rowIndex, int column) {
  const Riga* row = GetRow(rowIndex);
  const int baseIndex = GetPercentBaseRow(rowIndex);
  const Riga* base = GetRow(baseIndex);
  if (!row || !base) return CStringW();
  // The share of the amounts as they print: a row printed with its sign
  // turned and its base not (the profit of the balance sheet among the
  // liabilities, a line inverted by its options), or the other way, has
  // the sign the two printed amounts give.
  CStringW part = row->GetField(column);
  // When both are turned, the signs cancel in the quotient and nothing needs doing. When only the
  // row is turned, a stored -250 against a base of 1000 counts as 250.
  if (IsAmountInverted(rowIndex) != IsAmountInverted(baseIndex)) part.ToggleSign();
  return FormatPercentage(part, base->GetField(column), 1, 1000);
}

// Goes over the rows in the section's order, including those Render would hide; the target column
// of the table is overwritten.
void SezioneReport::FillPercentColumn(int sourceColumn, int targetColumn) {
  for (const int index : m_rows)
    SetCell(targetColumn, index, GetPercentOfBase(index, sourceColumn));
}

// --- Rendering ---

Report::BaseNode* SezioneReport::Render(Report::BaseNode* node, void* context, int level) {
  (void)context;
  auto* table = new Report::TableNode();
  node->AppendChild(table);
  if (m_parameters->GetSectionMark().HasText())
    table->SetTestSection(SectionU16(m_parameters->GetSectionMark()));
  const Riga* first = m_rows.empty() ? nullptr : GetRow(m_rows.front());
  if (!first) return nullptr;

  CStringW title;
  size_t start = 0;
  // When the section's first row is excluded the title stays empty. The loop below then skips that
  // row too, since its options are the same object.
  if (!m_parameters->GetExcludeRow().GetValue()) {
    const TriStateCString description = m_parameters->GetDescription();
    // A first row with an account or a group is a real line: it only lends its description as
    // title and is printed again as a row. A plain text row is used up by the title, so the loop
    // starts at 1.
    if (HasAccount(*first) || HasGroup(*first)) {
      title = description.GetValue();
    } else {
      title =
          description.IsDefined() ? description.GetValue() : first->GetField(kDescriptionColumn);
      start = 1;
    }
  }
  RenderTitle(table, title, level);

  int blank = 0;
  int previousLevel = 0;
  bool seen = false;
  for (size_t i = start; i < m_rows.size(); ++i) {
    const int index = m_rows[i];
    const Riga* row = GetRow(index);
    if (!row) continue;
    ParametriReport* options = GetRowParameters(index);
    if (options->GetExcludeRow().GetValue()) continue;
    if (IsEmptyRow(*row)) {
      // Blank rows before the first row with content are all kept; later runs shrink to one. Two
      // blanks, a row, three blanks and a row give 2 and then 1.
      blank = seen ? 1 : blank + 1;
      continue;
    }
    // Set before the visibility test, so a hidden row also ends the leading blanks.
    seen = true;
    if (!IsRowVisible(*row, index)) continue;

    int rowLevel = GetRowLevel(index);
    std::vector<std::u16string> classes;
    if (options->GetPageBreakBefore().GetValue()) classes.push_back(u"page-break");
    if (HasAccount(*row)) {
      classes.push_back(u"account");
    } else if (HasGroup(*row)) {
      classes.push_back(options->GetGroupAsAccount().GetValue() ? u"account" : u"group");
      if (!options->GetHideGroupMembers().GetValue() && m_structure.HasMembers(index))
        classes.push_back(u"has-childs");
      if (m_structure.MembersMostlyBelow(index)) classes.push_back(u"childs-after-total");
    } else {
      // A text row stands one level above its computed level, but not below 1: level 3 becomes 2.
      rowLevel = std::max(rowLevel - 1, 1);
    }
    // Marks a step to a deeper level than the row printed before: levels 1, 2, 2, 1, 2 mark the
    // first, second and fifth row.
    if (previousLevel < rowLevel) classes.push_back(u"first");
    previousLevel = rowLevel;
    if (row->textStyle != 0) classes.push_back(u"rs" + Number(row->textStyle));
    classes.push_back(u"level" + Number(rowLevel));

    // Blanks wait until a visible row follows, so those at the end of the section are not printed.
    for (; blank > 0; --blank) RenderBlankRow(table);
    RenderRow(table, *row, index, IsAmountInverted(index), classes);
  }
  RenderEnd(table);
  return table;
}

void SezioneReport::RenderTitle(Report::TableNode* table, const CStringW& text, int level) {
  (void)table;
  (void)text;
  (void)level;
}

void SezioneReport::RenderRow(Report::TableNode* table, const Riga& row, int rowIndex,
                              bool inverted, const std::vector<std::u16string>& classes) {
  (void)table;
  (void)row;
  (void)rowIndex;
  (void)inverted;
  (void)classes;
}

void SezioneReport::RenderBlankRow(Report::TableNode* table) { (void)table; }

void SezioneReport::RenderEnd(Report::TableNode* table) { (void)table; }

CStringW SezioneReport::GetZeroText() const { return CStringW(); }

// --- Cells ---

CStringW SezioneReport::AmountText(const CStringW& amount, std::u16string& classes) const {
  if (amount.IsEmpty()) {
    classes += u" zero";
    return GetZeroText();
  }
  if (amount.View().front() == u'-') classes += u" negative";
  return amount;
}

Report::TableCellNode* SezioneReport::AddAmountCell(Report::TableRowNode* row,
                                                    const CStringW& amount) {
  std::u16string classes(u"amount");
  CStringW text = AmountText(amount, classes);
  // Tests the amount, not the text, so the replacement for zero is left as it is. The sign was
  // judged before the separators went in.
  if (amount.HasText()) text.InsertThousands();
  Report::TableCellNode* cell = row->AddCell(SectionU16(text), classes);
  // The shown text has the user's separators, which a spreadsheet does not
  // read as a number; the attribute gives it the amount itself, when the
  // spreadsheet holds it whole (a longer one stays the text shown).
  if (IsPlainAmount(amount.View()) && AmountDigits(amount.View()) <= kSpreadsheetDigits) {
    cell->SetAttribute(u"x:num", SectionU16(amount));
  }
  return cell;
}

// The node returned is not attached to anything; the caller must place it. An empty amount gives a
// node without text, so no currency stands alone.
Report::SectionNode* SezioneReport::MakeForeignAmount(const CStringW& amount,
                                                      const CStringW& currency) {
  if (amount.IsEmpty()) return new Report::SectionNode(u"foreign zero");
  std::u16string classes(u"foreign");
  CStringW text = AmountText(amount, classes);
  text.InsertThousands();
  auto* node = new Report::SectionNode(classes);
  node->AddText(SectionU16(text) + u" " + SectionU16(currency));
  return node;
}

Report::TableCellNode* SezioneReport::AddPercentageCell(Report::TableRowNode* row,
                                                        const CStringW& percentage) {
  std::u16string classes(u"percentage");
  std::u16string text = SectionU16(AmountText(percentage, classes));
  if (percentage.HasText()) {
    const LocaleInfo* locale = GetAppLocaleInfo();
    const char16_t point = locale ? locale->GetDecimalSeparator() : u'.';
    // The stored point becomes the user's separator: with a comma, "12.5" shows as "12,5%". An
    // empty percentage gets neither this nor the percent sign.
    std::replace(text.begin(), text.end(), u'.', point);
    text += u'%';
  }
  return row->AddCell(text, classes);
}

// --- Notes and headings ---

Report::BaseNode* SezioneReport::RenderParagraphs(Report::BaseNode* node, int level, bool heading) {
  auto* section = new Report::SectionNode();
  node->AppendChild(section);
  if (m_parameters->GetSectionMark().HasText())
    section->SetTestSection(SectionU16(m_parameters->GetSectionMark()));
  bool marked = false;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const int index = m_rows[i];
    const Riga* row = GetRow(index);
    if (!row) continue;
    ParametriReport* options = GetRowParameters(index);
    if (options->GetExcludeRow().GetValue()) continue;
    std::vector<std::u16string> classes;
    const bool empty = IsEmptyRow(*row);
    if (empty) classes.push_back(u"empty");
    if (row->textStyle != 0) classes.push_back(u"rs" + Number(row->textStyle));
    const TriStateCString description = options->GetDescription();
    const CStringW text =
        description.IsDefined() ? description.GetValue() : row->GetField(kDescriptionColumn);
    // A heading takes its first row that is not empty; notes accept only the very first row, so if
    // that one is excluded no paragraph is marked.
    if (m_name.HasText() && !marked && (heading ? !empty : i == 0)) {
      marked = true;
      if (heading) {
        const int rank = options->GetLevelRank();
        // Ranks other than 2 and 3 fall back to the first heading class.
        classes.push_back(rank == 2 ? u"theader2" : rank == 3 ? u"theader3" : u"theader1");
      }
      Report::ParagraphNode* paragraph = section->AddParagraph(SectionU16(text), JoinClasses(classes));
      paragraph->SetOutlineLevel(level);
      continue;
    }
    section->AddParagraph(SectionU16(text), JoinClasses(classes));
  }
  return section;
}

Report::BaseNode* SezioneNotes::Render(Report::BaseNode* node, void* context, int level) {
  (void)context;
  return RenderParagraphs(node, level, false);
}

SezioneHeader::SezioneHeader(BDTabDati* table, ParametriReport* parameters,
                             ParametriReport* reportParameters)
    : SezioneReport(table, parameters, reportParameters) {
  // The page break goes into the defaults instead of the parameters themselves. The base
  // constructor has already made sure that m_parameters exists.
  ParametriReport* defaults = m_parameters->GetDefaults();
  if (!defaults->GetPageBreakBefore().GetValue())
    defaults->SetPageBreakBefore(TriStateBool(true, false));
}

Report::BaseNode* SezioneHeader::Render(Report::BaseNode* node, void* context, int level) {
  (void)context;
  return RenderParagraphs(node, level, true);
}
