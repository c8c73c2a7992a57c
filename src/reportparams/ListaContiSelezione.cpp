/*
 * Builds choice lists by walking the rows of a table once, filtering them and appending one item
 * per accepted code. The three fills of ListaContiSelezione share a pattern: rebuild the code set
 * from the items present, test the row against the criteria, then claim the code through AddKey
 * and append the item with its selection mark and row reference. Sorting, SelectByKind and
 * GetSelectedCodes then work on the finished items. FillCodeList is a simpler fill without filters
 * or a code set. GetGridRowSelection prepares the row range or single account that the fills use
 * for marking.
 */
#include "reportparams/ListaContiSelezione.h"

#include <map>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "foundation/ListaCStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "shell/StringIds.h"

namespace {

constexpr int kGroupColumn = 1010;
constexpr int kAccountColumn = 1011;
constexpr int kDescriptionColumn = 1012;
constexpr int kClassColumn = 1013;
constexpr int kGrColumn = 1014;

// The prefix keeps row references of the two tables apart when both are filled into one list;
// other tables get none.
CStringW RowPrefix(const BDTabDati& table) {
  switch (table.GetId()) {
    case TableIds::kAccounts: return CStringW(u"1.");
    case TableIds::kCategories: return CStringW(u"2.");
    default: return CStringW();
  }
}

CStringW RowReference(const CStringW& prefix, int index) {
  CStringW number;
  number.SetInt(index, true);
  return prefix + number;
}

// Code "1000" with description "Cash" gives "1000 Cash", or "1000 ", a TAB and "Cash" with
// withTab. The blank is added even when the description is empty.
CStringW DisplayText(const CStringW& code, bool withTab, const CStringW& description) {
  CStringW text(code);
  text.AppendChar(u' ');
  if (withTab) text.AppendChar(u'\t');
  text.Append(description);
  return text;
}

// Both ends are included. Row indexes start at 0, so a lastRow of -1 matches no row, which is how
// "no range" is expressed.
bool InRows(int index, int firstRow, int lastRow) { return index >= firstRow && index <= lastRow; }

bool IsBalanceSheetClass(const CStringW& bclass) {
  return bclass == u"1" || bclass == u"2";
}

bool IsProfitLossClass(const CStringW& bclass) { return bclass == u"3" || bclass == u"4"; }

// Relies on the three cost centre kinds having consecutive values (2 to 4); a new kind placed
// between them would count as a cost centre.
bool IsCostCentre(const CStringWBase& code) {
  const int kind = ListaContiSelezione::GetCodeKind(code);
  return kind >= ListaContiSelezione::kKindCostCentre1 &&
         kind <= ListaContiSelezione::kKindCostCentre3;
}

// The groups that a row of BClass 1 or 2 belongs to, directly or through
// the chain of Gr links to Group rows (a loop in the chain ends the walk).
std::set<std::u16string> BalanceSheetGroups(const BDTabDati& table) {
  // Maps each group to the group it totals into. emplace keeps the first row when a group code
  // occurs more than once.
  std::map<std::u16string, std::u16string> parentOfGroup;
  for (const auto& row : table.GetRows()) {
    const CStringW group = row->GetField(kGroupColumn);
    if (group.HasText()) parentOfGroup.emplace(group.View(), row->GetField(kGrColumn).View());
  }
  std::set<std::u16string> groups;
  for (const auto& row : table.GetRows()) {
    if (!IsBalanceSheetClass(row->GetField(kClassColumn))) continue;
    // The visited set is new for each row, so it detects a loop within one chain without cutting
    // short the chains of other rows.
    std::set<std::u16string> seen;
    std::u16string group(row->GetField(kGrColumn).View());
    // Example: an account with Gr "10", where group "10" has Gr "1" and group "1" has an empty Gr,
    // adds "10" and "1" and stops. If "1" pointed back to "10", the insert into seen would fail
    // and end the walk.
    while (!group.empty() && seen.insert(group).second) {
      groups.insert(group);
      const auto parent = parentOfGroup.find(group);
      // A group named in Gr but without a Group row of its own is still included; the chain just
      // cannot go further.
      if (parent == parentOfGroup.end()) break;
      group = parent->second;
    }
  }
  return groups;
}

int CountLeadingColons(const CStringWBase& code) {
  int count = 0;
  while (static_cast<uint32_t>(count) < code.GetLength() && code.GetAt(count) == u':') ++count;
  return count;
}

}  // namespace

int ListaContiSelezione::GetCodeKind(const CStringWBase& code) {
  if (code.IsEmpty()) return kKindNone;
  switch (code.GetAt(0)) {
    case u'.': return kKindCostCentre1;
    case u',': return kKindCostCentre2;
    case u';': return kKindCostCentre3;
    case u':':
      // A code made up entirely of colons is a void segment: ":" and "::" are void, while "::A"
      // has two leading colons in a length of three and is a segment.
      return CountLeadingColons(code) == static_cast<int>(code.GetLength()) ? kKindVoidSegment
                                                                             : kKindSegment;
    default: return kKindAccount;
  }
}

bool ListaContiSelezione::AddKey(const CStringWBase& code) {
  return m_codes.insert(std::u16string(code.View())).second;
}

void ListaContiSelezione::RebuildKeys() {
  // Items can be added or changed through Items() and AddItem without touching the set, so the
  // fills refresh it before they test for duplicates.
  m_codes.clear();
  for (const ContCampo& item : m_items) m_codes.insert(std::u16string(item.GetField(kCodeField).View()));
}

// Neither checks for a duplicate nor records the code in the set; the next fill picks it up
// through RebuildKeys.
void ListaContiSelezione::AddItem(const CStringWBase& code) {
  ContCampo item;
  item.SetField(kCodeField, code);
  m_items.Append(item);
}

void ListaContiSelezione::FillFromTable(const BDTabDati* table, const SelezioneConti& selection) {
  RebuildKeys();
  if (!table) return;
  const CStringW prefix = RowPrefix(*table);
  int index = -1;
  for (const auto& row : table->GetRows()) {
    // Counted before any row is skipped, so the index stays the row's position in the table and
    // agrees with firstRow, lastRow and the row reference.
    ++index;
    const CStringW code = row->GetField(kAccountColumn);
    if (code.IsEmpty()) continue;
    const CStringW bclass = row->GetField(kClassColumn);
    if (selection.balanceSheetOnly && !IsBalanceSheetClass(bclass)) continue;
    if (selection.profitLossOnly && !IsProfitLossClass(bclass)) continue;
    if (selection.groupFilter.HasText() && !(row->GetField(kGrColumn) == selection.groupFilter)) continue;
    const int kind = GetCodeKind(code);
    // Segments share the account column but are listed by FillSegments, so they are left out here.
    if (kind == kKindSegment || kind == kKindVoidSegment) continue;
    // Claiming the code comes after the filters. Done earlier, a rejected row would block a later
    // row with the same code that does pass.
    if (!AddKey(code)) continue;
    ContCampo item;
    item.SetField(kCodeField, code);
    item.SetField(kTextField, DisplayText(code, selection.allAccounts, row->GetField(kDescriptionColumn)));
    // The blank put before ordinary accounts has a lower character code than ".", "," and ";", so
    // in character order accounts come before cost centres.
    item.SetField(kSortField, IsCostCentre(code) ? code : CStringW(u" ") + code);
    // Either match is enough: the code equals the single account, or the row lies in the range.
    // Otherwise the field is not set at all.
    if (code == selection.singleAccount || InRows(index, selection.firstRow, selection.lastRow))
      item.SetFieldInt(kSelectedField, 1);
    item.SetField(kRowField, RowReference(prefix, index));
    m_items.Append(item);
  }
}

void ListaContiSelezione::FillGroups(const BDTabDati* table, const SelezioneConti& selection) {
  RebuildKeys();
  if (!table) return;
  const CStringW prefix = RowPrefix(*table);
  std::set<std::u16string> balanceSheetGroups;
  // The group walk covers the whole table, so it is made just when one of the two filters needs
  // it.
  if (selection.balanceSheetOnly || selection.profitLossOnly) balanceSheetGroups = BalanceSheetGroups(*table);
  int index = -1;
  for (const auto& row : table->GetRows()) {
    ++index;
    const CStringW group = row->GetField(kGroupColumn);
    if (group.IsEmpty()) continue;
    const bool inBalanceSheet = balanceSheetGroups.count(std::u16string(group.View())) != 0;
    if (selection.balanceSheetOnly && !inBalanceSheet) continue;
    // A group counts as profit and loss when no balance sheet row leads to it, so groups without
    // any accounts also pass here. With both filters on, no group passes.
    if (selection.profitLossOnly && inBalanceSheet) continue;
    if (!AddKey(group)) continue;
    ContCampo item;
    item.SetField(kCodeField, group);
    item.SetField(kTextField, DisplayText(group, selection.allAccounts, row->GetField(kDescriptionColumn)));
    item.SetField(kSortField, group);
    if (group == selection.singleAccount || InRows(index, selection.firstRow, selection.lastRow))
      item.SetFieldInt(kSelectedField, 1);
    item.SetField(kRowField, RowReference(prefix, index));
    m_items.Append(item);
  }
}

void ListaContiSelezione::FillSegments(const BDTabDati* table, const SelezioneSegmenti& criteria) {
  RebuildKeys();
  if (!table) return;
  const CStringW prefix = RowPrefix(*table);
  int index = -1;
  for (const auto& row : table->GetRows()) {
    ++index;
    const CStringW code = row->GetField(kAccountColumn);
    const int kind = GetCodeKind(code);
    if (kind != kKindSegment && kind != kKindVoidSegment) continue;
    CStringW description = row->GetField(kDescriptionColumn);
    // A void segment may stand in for a normal one when segments are asked for and includeVoid is
    // set; it then shows a fixed text in place of its own description.
    const bool voidAsSegment = kind == kKindVoidSegment && criteria.kind == kKindSegment && criteria.includeVoid;
    if (criteria.kind != SelezioneSegmenti::kAnyKind && criteria.kind != kind && !voidAsSegment) continue;
    if (voidAsSegment) {
      // The text comes from the table's file when there is one, otherwise from the program's
      // resources.
      const QulCartella* file = table->GetFile();
      description = file ? file->LoadString(StringIds::kSegmentVoid) : GetResString(StringIds::kSegmentVoid);
    }
    // The level is the number of leading colons: "::A" is level 2 and the void code ":" is level
    // 1. A level of 0 or below accepts all.
    if (criteria.level > 0 && CountLeadingColons(code) != criteria.level) continue;
    if (!AddKey(code)) continue;
    ContCampo item;
    item.SetField(kCodeField, code);
    item.SetField(kTextField, DisplayText(code, criteria.withTab, description));
    if (code == criteria.singleCode || InRows(index, criteria.firstRow, criteria.lastRow))
      item.SetFieldInt(kSelectedField, 1);
    item.SetField(kRowField, RowReference(prefix, index));
    m_items.Append(item);
  }
}

void ListaContiSelezione::GetCodesStripped(ListaCStringW& codes, const CStringWBase& characters) const {
  for (const ContCampo& item : m_items) {
    CStringW code = item.GetField(kCodeField);
    // Stops at the first character outside the set, so the same characters further on stay: ".A.1"
    // stripped of "." gives "A.1". A code consisting solely of such characters still adds an
    // entry, an empty one.
    uint32_t skip = 0;
    while (skip < code.GetLength() && characters.ContainsChar(code.GetAt(skip))) ++skip;
    codes.Append(code.Tail(skip));
  }
}

void ListaContiSelezione::GetSelectedCodes(ListaCStringW& codes) const {
  for (const ContCampo& item : m_items) {
    // An absent mark and a mark of 0 both mean not selected; the fills leave the field out, while
    // SelectByKind writes 0.
    if (item.GetFieldInt(kSelectedField) != 0) codes.Append(item.GetField(kCodeField));
  }
}

void ListaContiSelezione::SortItems() {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kCodeField, true);
  m_items.Sort(criteria);
}

void ListaContiSelezione::SortByTableOrder() {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kRowField, true);
  m_items.Sort(criteria);
}

void ListaContiSelezione::SelectByKind(int kind) {
  for (int32_t i = 0; i < m_items.GetCount(); ++i) {
    ContCampo* item = m_items.GetAt(i);
    const bool costCentre = IsCostCentre(item->GetField(kCodeField));
    // Every item is written, so earlier marks do not survive, including those set by a fill.
    const bool mark = kind == 0 || (kind == 1 && !costCentre) || (kind == 2 && costCentre);
    item->SetFieldInt(kSelectedField, mark ? 1 : 0);
  }
}

void ListaCodiciDescrizione::FillCodeList(const BDTabDati* table, int codeColumn,
                                          int descriptionColumn, const CStringWBase& prefix) {
  // Unlike the fills above, codes are not checked for duplicates: two rows with the same code give
  // two items, told apart by their row reference.
  if (!table) return;
  int index = -1;
  for (const auto& row : table->GetRows()) {
    ++index;
    const CStringW code = row->GetField(codeColumn);
    if (code.IsEmpty()) continue;
    const CStringW description = row->GetField(descriptionColumn);
    CStringW text(code);
    if (description.HasText()) text = DisplayText(code, m_withTab, description);
    ContCampo item;
    item.SetField(kChoiceKey, code);
    item.SetField(kChoiceText, text);
    item.SetField(kChoiceSortText, code);
    item.SetField(5, RowReference(CStringW(prefix), index));
    Append(item);
  }
}

bool GetGridRowSelection(int tableId, const IGridRowSelection* window, SelezioneConti& selection) {
  selection.singleAccount.Empty();
  // An empty range is set before any return, so after a false result the fills mark by the single
  // account alone, whatever firstRow still holds.
  selection.lastRow = -1;
  if (!window) return false;
  selection.singleAccount = window->GetCurrentCellText();
  // The cell text is already stored at this point, so it serves as the single account even when
  // the window shows another table.
  if (window->GetShownTableId() != tableId) return false;
  int first = -1;
  int last = -1;
  window->GetSelectedRows(first, last);
  // One selected row is not a range: rows 3 to 3 give false and keep the cell text, rows 3 to 5
  // give true.
  if (last <= first) return false;
  selection.firstRow = first;
  selection.lastRow = last;
  selection.singleAccount.Empty();
  return true;
}
