/*
 * Turns the computed plan table into the statement by groups. LoadPlan comes first: it analyses
 * the group structure, has the base class create the sections, sorts these by class and checks
 * that the totals agree. BuildDocument then styles the sheet, adds header, footer and cover,
 * renders the sections and lists the rows whose amounts the statement leaves out. Statements by
 * period or segment go through an extra step that spreads their value columns over several pages
 * when the text would become too small. Findings gather in m_messages and m_error, while m_leftOut
 * passes from the checks to the rendering.
 */
#include "statements/ReportCE.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/NodeTestVisitor.h"
#include "report/ParagraphNode.h"
#include "report/ReadableTables.h"
#include "report/ReportExporterToolBox.h"
#include "report/SectionNode.h"
#include "reportparams/IStyleBuilder.h"
#include "reportparams/StatementFooting.h"
#include "reportparams/StrutturaGruppi.h"
#include "reportparams/StyleTable.h"
#include "statements/ParametriReportCE.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/SezioneContaDoppiaPeriodo.h"
#include "statements/StatementIds.h"

namespace {

// The group, account and description columns carry the same numbers as the constants of
// ReportBilancioOpzioni2, and both places must change together.
constexpr int kGroupColumn = 1010;
constexpr int kAccountColumn = 1011;
constexpr int kDescriptionColumn = 1012;
constexpr int kBClassColumn = 1013;
constexpr int kGrColumn = 1014;
constexpr int kBalanceColumn = 1025;
constexpr int kPriorColumn = 1037;
// The period or segment description of a computed plan table.
constexpr int kPeriodProperty = 17;

// Subtracted from a class to get its index in m_classSections: expenses, class 9, are at index 2.
constexpr int kFirstClass = 7;  // assets; 8 liabilities, 9 expenses, 10 revenue

std::u16string U16(const CStringWBase& text) { return std::u16string(text.View()); }

// Compares the values, not the texts, so the way an amount is written does not cause a difference.
bool SameAmount(const CStringW& a, const CStringW& b) {
  return Decimal::FromText(a) == Decimal::FromText(b);
}

bool IsZeroAmount(const CStringW& text) { return Decimal::FromText(text).IsZero(); }

bool Contains(const std::vector<int>& rows, int row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Drops negative entries, which are no rows: {-1, 42} becomes {42}. Later code can then take
// front() or the smallest entry as a row index and treat an empty list as a missing group.
std::vector<int> ExistingRows(const std::vector<int>& rows) {
  std::vector<int> found;
  for (const int row : rows)
    if (row >= 0) found.push_back(row);
  return found;
}

// The new paragraph has no owner yet; the caller must add it to the document or to a part of it.
Report::ParagraphNode* Paragraph(const CStringW& text, const char16_t* classes,
                                 const char16_t* testNode = nullptr) {
  auto* paragraph = new Report::ParagraphNode(U16(text), classes);
  if (testNode) paragraph->SetTestNode(testNode);
  return paragraph;
}

}  // namespace

ReportCE::ReportCE(ContDoppia* kind, ReportBilancioOpzioni2* options, int optionsField)
    : PianoReport(kSectionColumn, optionsField),
      m_options(options),
      m_kind(kind),
      m_structure(kGroupColumn, kGrColumn, kBClassColumn, kAccountColumn) {
  // The plan works on a clone, because BuildDocument changes the defaults of its parameters for
  // the chosen style and the user's options should not follow.
  SetParameters(options->reportParameters.Clone());
}

ReportCE::~ReportCE() = default;

bool ReportCE::IsByPeriod() const { return m_options->IsByPeriod(); }

bool ReportCE::IsBySegment() const { return m_options->IsBySegment(); }

// Warnings of the group structure count as errors as well, besides the findings LoadPlan recorded
// in m_error.
bool ReportCE::HasErrors() const { return m_error || m_structure.HasWarnings(); }

std::vector<TipoMessaggio> ReportCE::GetMessages() const {
  std::vector<TipoMessaggio> messages;
  m_structure.GetWarnings(messages);
  messages.insert(messages.end(), m_messages.begin(), m_messages.end());
  return messages;
}

// Takes the balance from the topmost profit group of the income statement: with groups at rows 40
// and 12, row 12 answers. When there is no plan or no such row the text is empty and the result
// false.
bool ReportCE::GetProfitText(CStringW& text) const {
  text.Empty();
  if (m_profitIncomeRows.empty() || !m_table) return false;
  const int row = *std::min_element(m_profitIncomeRows.begin(), m_profitIncomeRows.end());
  const Riga* found = m_table->GetRows().GetAt(row);
  if (!found) return false;
  text = found->GetField(kBalanceColumn);
  return true;
}

const std::vector<SezioneReport*>& ReportCE::GetClassSections(int rowClass) const {
  // Static, so that the reference returned for a class outside 7 to 10 stays valid after the call.
  static const std::vector<SezioneReport*> none;
  if (rowClass < kFirstClass || rowClass >= kFirstClass + 4) return none;
  return m_classSections[static_cast<size_t>(rowClass - kFirstClass)];
}

// --- The plan ---

bool ReportCE::LoadPlan(BDTabDati* table) {
  // Without a table nothing is cleared: the plan loaded before stays, and the answer is still
  // true.
  if (!table) return true;
  // These lists only point to sections owned elsewhere. They are emptied before new sections are
  // created, since RegisterSection appends to them and would otherwise leave old pointers in
  // front.
  for (std::vector<SezioneReport*>& list : m_classSections) list.clear();
  m_messages.clear();
  m_error = false;

  m_structure = StrutturaPianoConti(kGroupColumn, kGrColumn, kBClassColumn, kAccountColumn);
  if (!m_structure.BuildChart(table->GetRows())) m_error = true;
  // The three row lists and the members must be ready before the sections are loaded, because
  // CreateRowParameters reads them to mark the profit and total rows.
  m_profitIncomeRows = ExistingRows(m_structure.GetProfitLossGroups());
  m_profitBalanceRows = ExistingRows(m_structure.GetBalanceGroups());
  m_zeroTotalRows = ExistingRows(m_structure.GetTopGroup());
  CollectGroupMembers();
  CollectAccountsOutsideTheChart(table->GetRows());

  if (!PianoReport::LoadSections(table)) m_error = true;
  // The sections exist only from here on, so the rows outside the chart, found earlier, are passed
  // to them now.
  std::set<int> outside;
  for (const auto& [row, text] : m_outsideTheChart) outside.insert(row);
  for (const std::unique_ptr<SezioneReport>& section : GetSections())
    if (auto* amounts = dynamic_cast<SezioneContaDoppia*>(section.get())) amounts->SetRowsLeftOut(outside);
  // Both checks need the finished sections: CheckPlan reads the class lists, and the next call
  // reads the rows of each section. The latter sets m_error itself.
  if (!CheckPlan()) m_error = true;
  CheckTotalsInTheirSections();

  // Index 2 holds the expenses and index 3 the revenue. The revenue sections get their flag only
  // when the plan has no section for expenses.
  if (m_classSections[2].empty()) {
    for (SezioneReport* section : m_classSections[3])
      if (auto* revenue = dynamic_cast<SezioneContaDoppia*>(section))
        revenue->SetRevenueFlag(true);
  }
  return !m_error;
}

// Gathers the members of the profit groups and of the zero total; CreateRowParameters gives these
// rows group level 1.
void ReportCE::CollectGroupMembers() {
  m_members.clear();
  for (const std::vector<int>* rows : {&m_profitIncomeRows, &m_profitBalanceRows, &m_zeroTotalRows})
    for (const int row : *rows)
      for (const int member : m_structure.CollectMembers(row)) m_members.insert(member);
  // Removed only after all members are in, because a profit group can itself be a member of the
  // zero total and would then be taken for an ordinary member.
  for (const int row : m_profitIncomeRows) m_members.erase(row);
  for (const int row : m_profitBalanceRows) m_members.erase(row);
}

void ReportCE::CollectAccountsOutsideTheChart(const RigaList& rows) {
  m_outsideTheChart = m_structure.AccountsOutsideTheChart(rows, LoadString(StatementIds::kMsgGroupNotInChart),
                                                          LoadString(StatementIds::kMsgNoGroupInChart));
}

// Finds rows whose amount belongs to a total printed in another section. If row 30 is in one
// section and its group, row 50, in another, the lines above row 50 do not show row 30, so a
// message is recorded and the row is noted in m_leftOut.
void ReportCE::CheckTotalsInTheirSections() {
  m_leftOut.clear();
  std::map<int, SezioneReport*> sectionOf;
  for (const std::unique_ptr<SezioneReport>& section : GetSections())
    for (const int row : section->GetRows()) sectionOf[row] = section.get();
  // The profit groups and the zero total add up the results of several
  // sections by design; every other group totals the lines above it.
  std::set<int> results(m_profitIncomeRows.begin(), m_profitIncomeRows.end());
  results.insert(m_profitBalanceRows.begin(), m_profitBalanceRows.end());
  results.insert(m_zeroTotalRows.begin(), m_zeroTotalRows.end());
  const RigaList& rows = m_table->GetRows();
  for (const auto& [rowIndex, section] : sectionOf) {
    const int parent = m_structure.Parent(rowIndex);
    // Rows without a parent have no total to miss from, and the result groups are excepted as
    // described above.
    if (parent < 0 || results.count(parent)) continue;
    const auto parentSection = sectionOf.find(parent);
    if (parentSection == sectionOf.end() || parentSection->second == section) continue;
    auto* totals = dynamic_cast<SezioneContaDoppia*>(parentSection->second);
    const Riga* row = rows.GetAt(rowIndex);
    // A row without an amount changes no total, so it is not reported.
    if (totals == nullptr || row == nullptr || !totals->HasAmount(*row)) continue;
    CStringW text = LoadString(StatementIds::kMsgTotalInOtherSection);
    // "@GN" is the place in the message text that takes the code of the parent group.
    text.ReplaceAll(CStringW(u"@GN"), m_structure.GroupCodeOfRow(parent));
    // The row is named by its account number, or by its group code when it has none.
    const CStringW code = row->HasAnyField(kAccountColumn) ? row->GetField(kAccountColumn)
                                                            : row->GetField(kGroupColumn);
    m_messages.emplace_back(nullptr, rowIndex, kGrColumn, code, text,
                            static_cast<int>(StatementIds::kMsgTotalInOtherSection));
    m_leftOut.emplace_back(rowIndex, text);
    m_error = true;
  }
}

// Collects the totals that may differ from the sum of their printed lines, under names made of
// "group_" and the group code: code 10 gives "group_10". BuildDocument passes them to its footing
// check.
std::set<std::u16string> ReportCE::TotalsNotFooting() {
  std::set<std::u16string> totals;
  const auto add = [&](int row) {
    const CStringW code = m_structure.GroupCodeOfRow(row);
    if (code.HasText()) totals.insert(u"group_" + U16(code));
  };
  const auto addAbove = [&](int row) {
    // Remembers the groups already passed, so the climb ends even if the chart loops: with row 5
    // under row 8 and row 8 under row 5, the second visit stops it.
    std::set<int> seen;
    for (int parent = m_structure.Parent(row); parent >= 0 && seen.insert(parent).second;
         parent = m_structure.Parent(parent))
      add(parent);
  };
  for (const std::vector<int>* rows : {&m_profitIncomeRows, &m_profitBalanceRows, &m_zeroTotalRows})
    for (const int row : *rows) add(row);
  // The totals above a row the statement names as left out of their lines.
  for (const auto& [row, text] : m_leftOut) addAbove(row);
  // The totals above a row the user shows in another form than its section
  // (a profit-and-loss row as a balance-sheet row: its sign turned) or
  // leaves out.
  for (const std::unique_ptr<SezioneReport>& section : GetSections()) {
    // The section's display kind is the measure for its rows; a row shown in another kind makes
    // the totals above it differ from their lines.
    const int shown = section->GetParameters()->GetVisualizzazione().GetValue();
    for (const int row : section->GetRows()) {
      ParametriReport* options = section->GetRowParameters(row);
      if (options != nullptr && options->GetVisualizzazione().GetValue() != shown) addAbove(row);
      // A row with an amount that the user's options leave out.
      const Riga* line = m_table->GetRows().GetAt(row);
      if (line != nullptr && section->HasAmount(*line) && !section->IsRowVisible(*line, row)) addAbove(row);
    }
  }
  return totals;
}

PercentBases ReportCE::PercentBasesOfRows() {
  PercentBases bases;
  for (const std::unique_ptr<SezioneReport>& section : GetSections())
    if (auto* amounts = dynamic_cast<SezioneContaDoppia*>(section.get())) amounts->CollectPercentBases(bases);
  return bases;
}

// Finds accounts with an amount or a movement that would vanish from the statement without notice
// because of options or a missing place in the chart. BuildDocument runs it on each rendering,
// since what is visible depends on the parameters in force.
void ReportCE::CollectRowsLeftOutByOptions() {
  m_leftOutByOptions.clear();
  std::set<int> named;
  // Rows already reported by CheckTotalsInTheirSections get their line from m_leftOut; without
  // this set they would be listed twice.
  for (const auto& [row, text] : m_leftOut) named.insert(row);
  const CStringW why = LoadString(StatementIds::kMsgLeftOutByRowOptions);
  const RigaList& rows = m_table->GetRows();
  for (const std::unique_ptr<SezioneReport>& section : GetSections()) {
    for (const int row : section->GetRows()) {
      const Riga* line = rows.GetAt(row);
      if (line == nullptr || !line->HasAnyField(kAccountColumn) || named.count(row)) continue;
      // An account with a movement and no balance is as much the
      // statement's as one with a balance.
      if (!(section->HasAmount(*line) || section->HasMovement(*line)) || section->IsRowVisible(*line, row)) continue;
      // An account outside the chart keeps the explanation found by the structure, which is more
      // exact than the general text, and needs no search for a group.
      const auto outside = m_outsideTheChart.find(row);
      if (outside != m_outsideTheChart.end()) {
        m_leftOutByOptions.emplace_back(row, outside->second);
        named.insert(row);
        continue;
      }
      // The nearest group printed: when none of its members is printed it
      // is a line of its own (a group as one account, members hidden, a
      // statement of groups only), which shows the account's amount; when
      // some are, its total adds up their lines, which leave this one out.
      bool inGroupLine = false;
      std::set<int> seen;
      // Climbs past groups that are not printed and stops at the first one that is. For a hidden
      // account 20 under a printed group 30: if all members of 30 are hidden, the group line
      // covers the account; if member 21 is printed, the account gets a line of its own.
      for (int parent = m_structure.Parent(row); parent >= 0 && seen.insert(parent).second;
           parent = m_structure.Parent(parent)) {
        const Riga* group = rows.GetAt(parent);
        if (group == nullptr || !section->IsRowVisible(*group, parent)) continue;
        inGroupLine = true;
        for (const int member : m_structure.CollectMembers(parent)) {
          const Riga* memberRow = rows.GetAt(member);
          if (memberRow != nullptr && section->IsRowVisible(*memberRow, member)) inGroupLine = false;
        }
        break;
      }
      if (inGroupLine) continue;
      m_leftOutByOptions.emplace_back(row, why);
      named.insert(row);
    }
  }
}

void ReportCE::AddLeftOutLines(Report::DocumentNode* document) {
  const RigaList& rows = m_table->GetRows();
  // A copy, so that the rows found by the options can be appended without changing m_leftOut,
  // which belongs to the loaded plan.
  std::vector<std::pair<int, CStringW>> leftOut = m_leftOut;
  leftOut.insert(leftOut.end(), m_leftOutByOptions.begin(), m_leftOutByOptions.end());
  for (const auto& [rowIndex, text] : leftOut) {
    const Riga* row = rows.GetAt(rowIndex);
    if (row == nullptr) continue;
    CStringW amount;
    // The first section with amounts answers for any row, since the row itself is passed to it;
    // the search ends there whether or not the text is empty.
    for (const std::unique_ptr<SezioneReport>& section : GetSections()) {
      if (auto* amounts = dynamic_cast<SezioneContaDoppia*>(section.get())) {
        amount = amounts->GetBalanceText(*row);
        break;
      }
    }
    amount.InsertThousands();
    // A statement by period or by segment has no balance column of its
    // own: the amounts of the row's section's columns, in their order.
    if (amount.IsEmpty()) {
      for (const std::unique_ptr<SezioneReport>& section : GetSections()) {
        const std::vector<int>& sectionRows = section->GetRows();
        if (std::find(sectionRows.begin(), sectionRows.end(), rowIndex) == sectionRows.end()) continue;
        // Empty columns are passed over and the rest joined by a space, so columns with 200,
        // nothing and 300 give "200 300".
        for (const int column : section->GetAmountColumns()) {
          CStringW value = row->GetField(column);
          if (value.IsEmpty()) continue;
          value.InsertThousands();
          if (amount.HasText()) amount = amount + CStringW(u" ");
          amount = amount + value;
        }
        break;
      }
    }
    document->AppendChild(Paragraph(StrutturaGruppi::LeftOutLine(*row, amount, text), u"left-out", u"left_out"));
  }
}

// The role of a row in the plan is put into the defaults of its parameters, apart from the option
// text given for the row itself.
ParametriReport* ReportCE::CreateRowParameters(const Riga& row, int rowIndex) {
  auto* parameters =
      new ParametriReportCE(row.GetField(m_optionsColumn), row.GetField(m_markColumn));
  ParametriReport* computed = parameters->GetDefaults();
  // The tests exclude each other, so a row found in several lists takes the first role: zero
  // total, then profit of the income statement, then profit of the balance sheet.
  if (Contains(m_zeroTotalRows, rowIndex))
    computed->SetProfitKind(TriStateInt(SezioneContaDoppia::kZeroTotal, false));
  else if (Contains(m_profitIncomeRows, rowIndex))
    computed->SetProfitKind(TriStateInt(SezioneContaDoppia::kProfitOfIncome, false));
  else if (Contains(m_profitBalanceRows, rowIndex))
    computed->SetProfitKind(TriStateInt(SezioneContaDoppia::kProfitOfBalance, false));
  if (m_members.count(rowIndex)) computed->SetGroupLevel(TriStateInt(1, false));
  return parameters;
}

bool ReportCE::StartsSectionAfterSpecial(const Riga& row) {
  return row.HasAnyField(kAccountColumn, kGroupColumn);
}

// A row that carries a section mark is not blank, even when its account, group and description are
// empty.
bool ReportCE::IsRowWithoutDescription(const Riga& row) {
  return !row.HasAnyField(kAccountColumn, kGroupColumn, kDescriptionColumn) &&
         !row.HasAnyField(kSectionColumn);
}

// Chooses the section type from the display kind and the period or segment options. Only income
// and balance sections reach RegisterSection; notes, headers and sections without parameters
// return earlier and take no part in the checks by class.
SezioneReport* ReportCE::CreateSection(BDTabDati* table, ParametriReport* sectionParameters) {
  if (!table) return nullptr;
  if (!sectionParameters)
    return new SezioneBilancio(m_kind, table, m_options, nullptr, m_reportParameters);
  SezioneReport* section = nullptr;
  switch (sectionParameters->GetVisualizzazione().GetValue()) {
    case ElementiReport::kNotes:
      return new SezioneNotes(table, sectionParameters, m_reportParameters);
    case ElementiReport::kHeader:
      return new SezioneHeader(table, sectionParameters, m_reportParameters);
    case ElementiReport::kIncome:
      // Period and segment columns share one section type for income, so their order does not
      // matter here, unlike in the default branch.
      if (IsByPeriod() || IsBySegment())
        section = new SezioneCEPeriodo(m_kind, table, m_options, sectionParameters,
                                       m_reportParameters);
      else
        section = CreateIncomeSection(table, sectionParameters);
      break;
    // Any display kind not named above is treated as a balance section. The period is asked first
    // because both conditions can be true at once.
    default:
      if (IsByPeriod())
        section = new SezioneBilancioPeriodo(m_kind, table, m_options, sectionParameters,
                                             m_reportParameters);
      else if (IsBySegment())
        section = new SezioneBilancioSegmento(m_kind, table, m_options, sectionParameters,
                                              m_reportParameters);
      else
        section =
            new SezioneBilancio(m_kind, table, m_options, sectionParameters, m_reportParameters);
      break;
  }
  RegisterSection(section);
  return section;
}

// Separate from CreateSection so that a derived report can replace this one section type;
// ReportBudget does so.
SezioneReport* ReportCE::CreateIncomeSection(BDTabDati* table, ParametriReport* sectionParameters) {
  return new SezioneCE(m_kind, table, m_options, sectionParameters, m_reportParameters);
}

// Files the section under its class by the total level: level 8 goes to index 1, and a level
// outside 7 to 10 is not filed. The lists do not own the sections.
void ReportCE::RegisterSection(SezioneReport* section) {
  if (!section || !section->GetParameters()) return;
  const int level = section->GetParameters()->GetTotalLevel().GetValue();
  if (level >= kFirstClass && level < kFirstClass + 4)
    m_classSections[static_cast<size_t>(level - kFirstClass)].push_back(section);
}

// Texts come from the file when the plan has one, otherwise from the program's resources.
CStringW ReportCE::LoadString(unsigned id) const {
  if (m_kind && m_kind->GetFile()) return m_kind->GetFile()->LoadString(id);
  return GetResString(id);
}

void ReportCE::AddMessage(int row, int column, const CStringW& item, unsigned id,
                          unsigned helpId) {
  // A help id of 0 stands for none given; the id of the message then serves as help id too.
  m_messages.emplace_back(nullptr, row, column, item, LoadString(id),
                          static_cast<int>(helpId ? helpId : id));
}

// Checks that no class has two sections, that there is at least one class section, and that the
// profit agrees on both sides. The checks go on after a failure, so one call can report several
// problems.
bool ReportCE::CheckPlan() {
  bool ok = true;
  for (const std::vector<SezioneReport*>& list : m_classSections) {
    if (list.size() < 2) continue;
    // Each section of the class concerned is reported, so that the user sees all the places. The
    // break below ends the search at the first such class.
    for (SezioneReport* section : list) {
      const int first = section->GetRows().empty() ? -1 : section->GetRows().front();
      AddMessage(first, kSectionColumn, section->GetParameters()->GetSectionMark(),
                 StatementIds::kMsgSectionExists);
    }
    ok = false;
    break;
  }

  if (std::all_of(m_classSections.begin(), m_classSections.end(),
                  [](const std::vector<SezioneReport*>& list) { return list.empty(); })) {
    // With no row to point at, the message goes to row 0.
    int first = 0;
    if (!m_sections.empty() && !m_sections.front()->GetRows().empty())
      first = m_sections.front()->GetRows().front();
    AddMessage(first, kSectionColumn, CStringW(), StatementIds::kMsgNoSection);
    ok = false;
  }

  const RigaList& rows = m_table->GetRows();
  // A chart with a total group over everything needs only one test: that total must be zero.
  // Without it the two profit groups are compared with each other, and if either is missing the
  // difference cannot be checked at all.
  if (!m_zeroTotalRows.empty()) {
    const int zero = m_zeroTotalRows.front();
    const Riga* row = rows.GetAt(zero);
    if (row && !IsZeroAmount(row->GetField(kBalanceColumn))) {
      AddMessage(zero, kBalanceColumn, CStringW(), StatementIds::kMsgProfitMismatch);
      ok = false;
    }
    // The previous year counts here only when its column is asked for.
    if (row && m_options->conSaldoPrecedente && !IsZeroAmount(row->GetField(kPriorColumn))) {
      AddMessage(zero, kPriorColumn, CStringW(), StatementIds::kMsgPriorProfitMismatch);
      ok = false;
    }
  } else if (!m_profitBalanceRows.empty() && !m_profitIncomeRows.empty()) {
    const int balanceRow = m_profitBalanceRows.front();
    const int incomeRow = m_profitIncomeRows.front();
    const Riga* balance = rows.GetAt(balanceRow);
    const Riga* income = rows.GetAt(incomeRow);
    if (balance && income) {
      // A balance sheet profit of 500 against 480 in the income statement ends here, with a
      // message on the balance sheet row.
      if (!SameAmount(balance->GetField(kBalanceColumn), income->GetField(kBalanceColumn))) {
        AddMessage(balanceRow, kBalanceColumn, CStringW(), StatementIds::kMsgProfitMismatch);
        ok = false;
        const std::vector<SezioneReport*>& liabilities = m_classSections[1];
        const bool inLiabilities =
            std::any_of(liabilities.begin(), liabilities.end(), [&](SezioneReport* section) {
              return Contains(section->GetRows(), incomeRow);
            });
        // Adds a hint to the mismatch when the income profit row has no parent group and lies in a
        // liabilities section (index 1, class 8).
        if (!income->HasAnyField(kGrColumn) && inLiabilities)
          AddMessage(incomeRow, kGrColumn, CStringW(), StatementIds::kMsgGroupWithoutGr,
                     StatementIds::kMsgGroupWithoutGrHelp);
      }
      if (!SameAmount(balance->GetField(kPriorColumn), income->GetField(kPriorColumn))) {
        AddMessage(balanceRow, kPriorColumn, CStringW(), StatementIds::kMsgPriorProfitMismatch);
        ok = false;
      }
    }
  } else {
    AddMessage(0, kBalanceColumn, CStringW(), StatementIds::kMsgNoDifferenceGroup);
    ok = false;
  }
  return ok;
}

// --- The document ---

bool ReportCE::RenderDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  return BuildDocument(document, sheet, m_options->margins);
}

// The steps depend on their order: the parameter defaults are set before the style reads them, and
// the left-out lines are added after the sections so that they end up below the statement.
bool ReportCE::BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                             const MarginiStampa& margins) {
  document->SetTestSection(u"ReportCE");
  // Set on the defaults before ApplyStyle, which asks GetFormatting to decide on the rules for
  // empty rows and for the account table's own styles.
  if (m_options->style.removeBaseFormatting) m_reportParameters->GetDefaults()->SetFormatting(false);
  if (m_options->style.removeRowExclusion) m_reportParameters->GetDefaults()->SetNoExclusions(true);
  ApplyStyle(sheet, margins);
  AddPageHeader(document);
  AddPageFooter(document);
  if (m_options->conPaginaIniziale) AddCoverPage(document);
  if (IsByPeriod()) document->AddClass(u"by-period");
  const bool result = IsByPeriod() || IsBySegment() ? RenderReadableColumns(document, sheet)
                                                    : PianoReport::Render(document, nullptr);
  CollectRowsLeftOutByOptions();
  AddLeftOutLines(document);
  AssertFootsInTestBuild(*document, TotalsNotFooting(), PercentBasesOfRows());
  // Only the pointer is kept, so the document has to live until GetTestOutput has been called.
  // Output gathered from an earlier document is dropped here.
  m_renderedDocument = document;
  m_testOutputCollected = false;
  m_testOutput.clear();
  return result;
}

// Renders a statement by period or segment, on one page width if its text stays readable and
// otherwise in slices of value columns, one after the other.
bool ReportCE::RenderReadableColumns(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  std::vector<SezioneContaDoppiaPeriodo*> sections;
  int count = 0;
  for (const std::unique_ptr<SezioneReport>& section : GetSections()) {
    if (auto* periods = dynamic_cast<SezioneContaDoppiaPeriodo*>(section.get())) {
      sections.push_back(periods);
      // Sections can differ in their number of value columns; the widest one decides how many
      // slices are needed.
      count = std::max(count, periods->GetValueColumnCount());
    }
  }
  // Limits all sections to the same slice, renders, and then shows all columns again, so that a
  // trial or a slice leaves no limit behind.
  const auto renderPart = [&](Report::BaseNode* into, int first, int shown) {
    for (SezioneContaDoppiaPeriodo* section : sections) section->SetShownColumns(first, shown);
    const bool done = PianoReport::Render(into, nullptr);
    for (SezioneContaDoppiaPeriodo* section : sections) section->ShowAllColumns();
    return done;
  };
  int perPage = count;
  if (count > 1 && sheet != nullptr) {
    // Measured on the page every output lays the statement out on, the way
    // its tables are measured there (report/ReadableTables.h): a portrait
    // page too narrow for the statement turns to landscape here already, as
    // the output would turn it.
    Report::TableMeasuringOutput scratch;
    FloatSize page = Report::ReportExporterToolBox::GetDocumentPageSize(sheet).GetSize();
    // Only a reduction is made up for: at a zoom of 0.5, text measured at 4 counts as 8, while a
    // zoom above 1 is treated as 1.
    const float zoom = sheet->GetZoom() > 0 && sheet->GetZoom() < 1.0f ? sheet->GetZoom() : 1.0f;
    const auto readable = [&](int shown) {
      // Each slice is rendered into a throwaway document, and one unreadable slice is enough to
      // reject the width.
      for (int first = 0; first < count; first += shown) {
        // Measured with the classes of the statement's document, which its
        // rules may name.
        Report::DocumentNode part;
        for (const std::u16string* name : document->GetClasses()) part.AddClass(name->c_str());
        renderPart(&part, first, shown);
        // True only in the first attempt, the one with all columns side by side.
        if (shown == count) Report::TurnPageForReadableTables(&part, sheet, page, &scratch);
        // Text made smaller by the user's zoom is the user's choice: it
        // counts at the size it has at 100%, as the PDF writer counts it.
        const float smallest = Report::SmallestShrunkTableText(&part, sheet, page, &scratch) / zoom;
        if (smallest > 0 && !Report::IsReadableTableText(smallest)) return false;
      }
      return true;
    };
    // The fewest pages across that keep the text readable; one value
    // column a page when none does.
    for (int across = 1; across <= count; ++across) {
      // Rounded up so that no column is left over. With 7 columns the widths tried are 7, 4, 3, 2
      // and 1.
      const int shown = (count + across - 1) / across;
      // Different page counts can give the same width, as 4, 5 and 6 pages do for 7 columns, and a
      // width is not measured twice. The first attempt is exempt because perPage already equals
      // count.
      if (across > 1 && shown == perPage) continue;
      // Set before the test, so that the last width tried, one column, remains when no width is
      // readable.
      perPage = shown;
      if (readable(shown)) break;
    }
  }
  bool done = true;
  // The lower limits of 1 make a statement without value columns render once and keep the step
  // from being 0. With 7 columns at 4 a page the slices start at 0 and 4, and a failed slice ends
  // the loop.
  for (int first = 0; first < std::max(count, 1) && done; first += std::max(perPage, 1)) {
    if (first > 0) document->AddPageBreak();
    done = perPage >= count ? PianoReport::Render(document, nullptr) : renderPart(document, first, perPage);
  }
  return done;
}

// Gathers the text on the first request after a rendering and keeps it for later ones. Before the
// first rendering the result is empty.
const std::u16string& ReportCE::GetTestOutput() const {
  if (!m_testOutputCollected && m_renderedDocument != nullptr) {
    Report::NodeTestVisitor visitor;
    m_renderedDocument->Accept(visitor);
    m_testOutput = visitor.GetCollected();
    m_testOutputCollected = true;
  }
  return m_testOutput;
}

// Writes the page, the general rules, the orientation and the zoom to the sheet. Unwanted columns
// are hidden by rules here instead of being left out of the tables.
void ReportCE::ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins) {
  if (!sheet) return;
  const DatiStileReport& style = m_options->style;
  if (const IStyleBuilder* builder = style.GetBuilder(style.selectedStyle)) {
    builder->AddPageRule(*sheet, margins);
    builder->AddRules(*sheet);
    const std::u16string_view orientation = style.orientation.View();
    // Any text other than these two means automatic: 4 or more period columns give landscape, 3
    // give portrait.
    if (orientation == u"landscape")
      builder->SetLandscape(*sheet);
    else if (orientation == u"portrait")
      builder->SetPortrait(*sheet);
    else if (m_options->periodColumnCount >= 4)
      builder->SetLandscape(*sheet);
    else
      builder->SetPortrait(*sheet);
    builder->SetZoom(*sheet, style.zoom);
    if (m_options->header1.IsEmpty() && m_options->header2.IsEmpty() &&
        m_options->header3.IsEmpty() && m_options->header4.IsEmpty())
      builder->HidePageHeader(*sheet);
    // The footer goes only when it would show neither the date nor the page number.
    if (!m_options->conData && !m_options->conNumeriPagina) builder->HidePageFooter(*sheet);
    if (!m_options->conBudget) builder->HideColumn(*sheet, CStringW(u"budget"));
    if (!m_options->conNumeriConto) builder->HideColumn(*sheet, CStringW(u"accountnr"));
    if (!m_options->conPercentuali) builder->HideColumn(*sheet, CStringW(u"percentage"));
    // A chosen period hides the previous-year column even if the user asked for it.
    if (!m_options->conSaldoPrecedente || m_options->periods.period.specified)
      builder->HideColumn(*sheet, CStringW(u"previous"));
    if (m_reportParameters && !m_reportParameters->GetFormatting()) builder->HideEmpty(*sheet);
  }
  // Stands outside the builder branch, so the styles of the account table apply even when no
  // builder is found for the selected style.
  if (m_reportParameters && m_reportParameters->GetFormatting() && m_kind && m_kind->GetAccounts())
    StyleTable(&m_kind->GetAccounts()->GetRows()).AddRules(*sheet);
}

CStringW ReportCE::PeriodDescription() const {
  return m_table ? m_table->GetProperty(kPeriodProperty) : CStringW();
}

void ReportCE::AddPageHeader(Report::DocumentNode* document) {
  // Holds references to the options' texts, which is enough because the array does not outlive
  // this call.
  const struct {
    const CStringW& text;
    const char16_t* classes;
    const char16_t* testNode;
  } headers[] = {{m_options->header1, u"header1", u"page-header-1"},
                 {m_options->header2, u"header2", u"page-header-2"},
                 {m_options->header3, u"header3", u"page-header-3"}};
  for (const auto& header : headers)
    if (header.text.HasText())
      document->AddToPageHeader(Paragraph(header.text, header.classes, header.testNode));
  // The description of the computed period takes the place of the fourth header line.
  const CStringW period = PeriodDescription();
  if (period.HasText())
    document->AddToPageHeader(Paragraph(period, u"header4", u"page-header-4"));
}

void ReportCE::AddPageFooter(Report::DocumentNode* document) {
  // The footer gets the same three paragraphs whatever the options are; a date or page number not
  // wanted leaves its paragraph empty.
  document->AddToPageFooter(Paragraph(CStringW(), u"leftbox"));
  CStringW date;
  if (m_options->conData) {
    date = GetTodayText();
    date.FormatDateLocaleLongYear();
  }
  document->AddToPageFooter(Paragraph(date, u"printdate"));
  auto* pageNumber = new Report::ParagraphNode(u"", u"pagenr");
  if (m_options->conNumeriPagina) pageNumber->AppendChild(new Report::FieldNode(u"page-nr"));
  document->AddToPageFooter(pageNumber);
}

// The first two headers are added even when empty, the others only with a text. The period follows
// as a further line in the style of the fourth header, and the page break makes the statement
// start on a new page.
void ReportCE::AddCoverPage(Report::DocumentNode* document) {
  Report::SectionNode* cover = document->AddSection(u"title cover-page");
  cover->AppendChild(Paragraph(m_options->header1, u"header1"));
  cover->AppendChild(Paragraph(m_options->header2, u"header2"));
  if (m_options->header3.HasText()) cover->AppendChild(Paragraph(m_options->header3, u"header3"));
  if (m_options->header4.HasText()) cover->AppendChild(Paragraph(m_options->header4, u"header4"));
  const CStringW period = PeriodDescription();
  if (period.HasText()) cover->AppendChild(Paragraph(period, u"header4"));
  document->AddPageBreak();
}
