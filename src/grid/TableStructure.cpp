/*
 * Carries out changes of a table's rows, fields and views, and answers questions about them for
 * the caller. The functions that change a table itself keep one order: refuse if they must, record
 * the undo step while the old data is still in place, change, notify, then let the file refresh
 * its computed data. Field and view editing works on a ColonnaList or TipoVisteList held by the
 * caller; such a copy reaches the table only through ApplyEditedView or ApplyEditedViews. Tables
 * that take their structure from the edited one are found by their group id and follow field
 * changes.
 */
#include "grid/TableStructure.h"

#include <memory>
#include <utility>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace tablestructure {

namespace {

// Change notice of a view whose definition changed (the view id follows).
constexpr int kNoticeViewChanged = 8;
// Width of a new field, in tenths of a millimetre.
constexpr int kNewFieldWidth = 400;

// Without a message manager the text is dropped, but the caller's refusal still stands.
void Message(BDTabDati& table, unsigned id) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdUnit(&table, id);
}

// The file's undo history when it records steps; null otherwise.
StoriaUndo* UndoOf(BDTabDati& table) {
  // Null also covers a table without a file and a history that is switched off; the callers then
  // make the same change without a step.
  QulCartella* file = table.GetFile();
  if (file == nullptr || !file->HasUndoHistory() || !file->GetUndoHistory().IsEnabled()) return nullptr;
  return &file->GetUndoHistory();
}

// The tables of the file that take their structure from the table.
std::vector<BDTabDati*> DependentTables(const BDTabDati& table) {
  // The pointers are borrowed from the file's units, so the list is for use within one command.
  // Only tables naming this one directly are found: if B takes its structure from A and C from B,
  // the list for A holds B alone.
  std::vector<BDTabDati*> tables;
  QulCartella* file = table.GetFile();
  if (file == nullptr) return tables;
  for (const auto& unit : file->GetUnits()) {
    if (!unit->IsTable() || unit.get() == &table || unit->GetStructureGroupId() != table.GetId()) continue;
    tables.push_back(static_cast<BDTabDati*>(unit.get()));
  }
  return tables;
}

// The rows and the memorized texts of the table recorded in the step, so
// that undoing it puts back values that a deleted field erased; the views
// ride with the rows.
void RecordAllData(PassoUndo& step, BDTabDati& table) {
  // Must run before ApplyColumnChanges, or the step would record rows whose values are already
  // erased.
  OperazioneUndo* rows = step.AddTableOperation(OperazioneUndo::kTableRowsReplaced, &table, -1, 0);
  rows->GetRows().Assign(table.GetRows());
  rows->SetViewsSnapshot(table.GetViews());
  OperazioneUndo* texts = step.AddTableOperation(OperazioneUndo::kMemorizedTextsReplaced, &table, -1, 0);
  texts->GetRows().Assign(table.GetMemorizedTexts());
}

// Deleting the column would erase values of locked or protected rows: the
// refusal goes to the message manager with the field's name and the number
// of those rows; true then.
bool RefuseDeletingProtectedValues(BDTabDati& table, const Colonna& column) {
  // Counts over the table and its dependents, so one locked row in a dependent table is enough to
  // refuse. With 3 such rows the "@1" of the text becomes "3".
  const int32_t held = CountProtectedRowsHolding(table, column.GetColumnId());
  if (held == 0) return false;
  CStringW count;
  count.SetInt(held);
  CStringW text = GetResString(StringIds::kMsgFieldInProtectedRows);
  text.ReplaceAll(CStringW(u"@1"), count);
  // The name the field had before the dialog marked it deleted.
  CStringW name = column.GetName();
  // MarkFieldDeleted overwrites the name in the edited copy, so the table's own column is asked; a
  // column the table lacks keeps the name passed in.
  if (const Colonna* own = table.GetColumns().FindColumn(column.GetColumnId())) name = own->GetName();
  if (MsgMgr* messages = GetMsgMgr()) {
    messages->AddMessage(TipoMessaggio(&table, -1, 0, name, text,
                                       static_cast<int>(StringIds::kMsgFieldInProtectedRows)));
  }
  return true;
}

// Decides how much ApplyEditedView records for undo: rows and memorized texts, or only the views.
bool AnyFieldDeleted(const ColonnaList& view) {
  for (const Colonna& column : view.GetColumns()) {
    if (column.IsDeleted()) return true;
  }
  return false;
}

bool IsNumberType(int type) { return type == TipoDato::kNumber || type == TipoDato::kAmount; }

}  // namespace

// --- Sort rows ---

StruCampiChiaviSort DefaultSortCriteria(int cursorColumnId, int firstSelectedRow, int lastSelectedRow) {
  // A column id of 0 or less becomes -1 in the first key. A selection from row 4 to row 9 sets the
  // range; 4 to 4, or one starting below 0, sets none.
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, cursorColumnId > 0 ? cursorColumnId : -1, true, true);
  if (lastSelectedRow > firstSelectedRow && firstSelectedRow >= 0) {
    criteria.SetRange(firstSelectedRow, lastSelectedRow);
  }
  return criteria;
}

bool SortTableRows(BDTabDati& table, const StruCampiChiaviSort& criteria) {
  // Tested before the step is pushed, so a refused sort leaves no entry in the undo history.
  if (table.RefusesRowChanges()) {
    Message(table, StringIds::kMsgProtectedTable);
    return false;
  }
  QulCartella* file = table.GetFile();
  if (StoriaUndo* undo = UndoOf(table)) {
    auto step = std::make_unique<PassoUndo>(PassoUndo::kNameSortRows);
    OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, &table, -1, 0);
    // Taken before SortRows: the step needs the rows in their old order.
    operation->GetRows().Assign(table.GetRows());
    operation->SetReorderOnly(true);
    undo->PushStep(std::move(step));
  }
  table.SortRows(criteria);
  // Told only after the sort, when the rows are in their final places; the computed data is
  // refreshed last for the same reason.
  if (QulAction* action = table.GetAction()) action->OnRowsReordered(table.GetId());
  if (file != nullptr) file->RefreshComputedData();
  return true;
}

// --- Extract rows ---

StruFiltroRighe DefaultExtractFilter(int columnId, const CStringW& value) {
  StruFiltroRighe filter;
  filter.column = columnId;
  filter.op = FilterEqual;
  filter.value = value;
  return filter;
}

void SetMatchCase(StruFiltroRighe& filter, bool matchCase) {
  // IsMatchCase reads the same field back: 0 means matched case, any other value means case is
  // ignored.
  if (matchCase) {
    filter.ignoreCase = 0;
  } else {
    filter.SetIgnoreCase(true);
  }
}

bool IsMatchCase(const StruFiltroRighe& filter) { return filter.ignoreCase == 0; }

bool MatchesForType(const StruFiltroRighe& filter, int dataType, const CStringWBase& value) {
  // The range test relies on the six comparison operators lying between FilterEqual and
  // FilterLessOrEqual. Other operators, and columns that are neither number nor amount, go to the
  // filter's own comparison.
  if (!IsNumberType(dataType) || filter.op < FilterEqual || filter.op > FilterLessOrEqual) {
    return filter.Matches(value);
  }
  const Decimal wanted = Decimal::FromText(filter.value);
  // A comparison text that is no number compares as text, as elsewhere.
  if (filter.value.IsEmpty() || wanted.IsNaN()) return filter.Matches(value);
  // A cell without a number equals no number and is neither greater nor less.
  const Decimal row = Decimal::FromText(value);
  const bool number = !value.IsEmpty() && !row.IsNaN();
  bool result = false;
  switch (filter.op) {
    // Equality is "neither is less", so a cell of 12.50 equals a filter value of 12.5 although the
    // texts differ.
    case FilterEqual: result = number && !DecimalLess(row, wanted) && !DecimalLess(wanted, row); break;
    case FilterDifferent: result = !number || DecimalLess(row, wanted) || DecimalLess(wanted, row); break;
    case FilterGreater: result = number && DecimalLess(wanted, row); break;
    case FilterLess: result = number && DecimalLess(row, wanted); break;
    case FilterGreaterOrEqual: result = number && !DecimalLess(row, wanted); break;
    case FilterLessOrEqual: result = number && !DecimalLess(wanted, row); break;
    default: break;
  }
  // Negation comes after the rule for empty cells: "greater than 10" is false for an empty cell,
  // so its negation keeps that row.
  return filter.negate ? !result : result;
}

BDTabDati* ExtractRows(BDTabDati& table, const StruFiltroRighe& filter) {
  QulCartella* file = table.GetFile();
  if (file == nullptr) return nullptr;
  BDTabDati* selection = file->ShowSelection(table.GetId());
  if (selection == nullptr) return nullptr;
  // A disabled filter removes nothing: the selection keeps all the rows ShowSelection gave it.
  if (!filter.IsDisabled()) {
    TipoDato type;
    // A column the selection does not know is treated as text, which leaves the comparison to the
    // filter itself.
    const int dataType = selection->GetColumnType(filter.column, type) ? type.GetType() : TipoDato::kText;
    CStringW value;
    // The callback answers true for a row to remove, hence the negated match. The value buffer is
    // shared by all rows and refilled for each.
    const int32_t removed = selection->GetRows().RemoveRowsIf([&](const Riga& row, int32_t) {
      row.GetField(filter.column, value);
      return !MatchesForType(filter, dataType, value);
    });
    if (removed > 0) selection->SetModified(true);
  }
  selection->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  return selection;
}

int32_t FindRowFromSource(const BDTabDati& table, int32_t sourceRow) {
  // Returning early keeps a negative source row from matching a row whose sourceIndex is negative.
  // Otherwise the first match wins.
  if (sourceRow < 0) return -1;
  const RigaList& rows = table.GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->sourceIndex == sourceRow) return i;
  }
  return -1;
}

// --- Fields ---

int AddUserField(ColonnaList& view) {
  // An id of 0 means no user id is free. The field starts with an empty name, which is left for
  // the caller to set.
  const int id = view.NextFreeUserColumnId();
  if (id == 0) return 0;
  Colonna column(CStringW(), id, TipoDato(TipoDato::kText), kNewFieldWidth);
  if (!view.AddColumn(column)) return 0;
  return id;
}

// Rows with an empty field are not counted, protected or not. Two holding rows here and one in a
// dependent table give 3.
int32_t CountProtectedRowsHolding(const BDTabDati& table, int columnId) {
  int32_t held = 0;
  auto count = [&](const BDTabDati& in) {
    for (const auto& row : in.GetRows()) {
      if (row->protection != Riga::kNotProtected && !row->GetFieldView(columnId).empty()) ++held;
    }
  };
  count(table);
  for (const BDTabDati* other : DependentTables(table)) count(*other);
  return held;
}

// All refusals come before the first change, so a refused field stays as it was. The column is
// only flagged and keeps its index in the list; its values are erased when ApplyEditedView applies
// the copy. Without a table the check for protected rows is left to ApplyEditedView.
int MarkFieldDeleted(ColonnaList& view, int index, BDTabDati* table) {
  Colonna* column = view.GetColumnAt(index);
  if (column == nullptr) return -1;
  if (column->IsSystem()) return StringIds::kMsgSystemFieldNoDelete;
  if (table != nullptr && RefuseDeletingProtectedValues(*table, *column)) return StringIds::kMsgFieldInProtectedRows;
  column->SetDeleted(true);
  column->SetNameAsIs(GetResString(StringIds::kDeletedFieldName));
  column->SetVisible(false);
  return 0;
}

bool MoveField(ColonnaList& view, int index, bool up) {
  // Moving index 0 up gives -1, and moving index 2 of three columns down gives 3; both are
  // refused.
  const int other = up ? index - 1 : index + 1;
  if (index < 0 || index >= view.GetColumnCount() || other < 0 || other >= view.GetColumnCount()) return false;
  return view.SwapColumns(index, other);
}

bool TakesStructureFromOther(const BDTabDati& table) {
  // A group id of 0, or the table's own id, means the table defines its own structure.
  const int group = table.GetStructureGroupId();
  return group != 0 && group != table.GetId();
}

bool ApplyEditedView(BDTabDati& table, const ColonnaList& edited) {
  // Values a transaction lock or a row protection keeps are never erased.
  for (const Colonna& column : edited.GetColumns()) {
    // Every deleted field is checked before anything is recorded or changed; the first refusal
    // ends the call, so one message is sent at most.
    if (column.IsDeleted() && RefuseDeletingProtectedValues(table, column)) return false;
  }
  const bool deleting = AnyFieldDeleted(edited);
  const std::vector<BDTabDati*> dependents = DependentTables(table);
  if (StoriaUndo* undo = UndoOf(table)) {
    auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEditView);
    if (deleting) {
      // Deleting a field erases its values here and in the tables that take
      // this structure: all of them are kept for undo.
      RecordAllData(*step, table);
      for (BDTabDati* other : dependents) RecordAllData(*step, *other);
    } else {
      // Without a deleted field no values are lost, so the old views are enough to undo the edit.
      step->AddTableOperation(OperazioneUndo::kSettingsOnly, &table, -1, 0)->SetViewsSnapshot(table.GetViews());
      for (BDTabDati* other : dependents) {
        step->AddTableOperation(OperazioneUndo::kSettingsOnly, other, -1, 0)->SetViewsSnapshot(other->GetViews());
      }
    }
    undo->PushStep(std::move(step));
  }
  table.SetModified(true);
  TipoVisteList& views = table.GetViews();
  // The view is stored first, so that the id made current belongs to a view in the list.
  views.SetView(edited);
  views.SetCurrentViewId(edited.GetViewId());
  table.ApplyColumnChanges(edited);
  // Dependent tables receive the column definitions, while their own current view is not set here.
  for (BDTabDati* other : dependents) {
    other->ApplyColumnChanges(edited);
    other->SetModified(true);
    other->NotifyViews(QulDataUnit::kNoticeDefinition, 0, 0);
  }
  table.NotifyViews(kNoticeViewChanged, edited.GetViewId(), 0);
  if (QulCartella* file = table.GetFile()) file->RefreshComputedData();
  return true;
}

// --- Views ---

int AddView(TipoVisteList& views, int fromViewId, const CStringW& name) {
  const ColonnaList* from = views.FindView(fromViewId);
  if (from == nullptr) return 0;
  // Works on its own copy, since the source view lives in the list that is about to grow. Clearing
  // the built-in flag lets DeleteView remove the new view later, and a copy of a hidden view is
  // shown.
  ColonnaList copy(*from);
  copy.SetName(name);
  copy.SetViewId(views.NextFreeViewId());
  copy.SetBuiltIn(false);
  copy.SetShown(true);
  // Appending keeps the master list: the columns are those of every view.
  const ColonnaList master = views.GetMasterColumns();
  views.SetView(copy);
  views.GetMasterColumns() = master;
  views.SetCurrentViewId(copy.GetViewId());
  return copy.GetViewId();
}

namespace {

// The first shown view becomes current (the first view when none is shown).
void SelectFirstShownView(TipoVisteList& views) {
  for (int i = 0; i < views.GetViewCount(); ++i) {
    if (views.GetViewAt(i)->IsShown()) {
      views.SetCurrentViewId(views.GetViewAt(i)->GetViewId());
      return;
    }
  }
  // With every view hidden there is still a current one, the first; an empty list leaves the
  // current id alone.
  if (views.GetViewCount() > 0) views.SetCurrentViewId(views.GetViewAt(0)->GetViewId());
}

}  // namespace

int DeleteView(TipoVisteList& views, int viewId) {
  const ColonnaList* view = views.FindView(viewId);
  // The last remaining view is kept even if it is not a system view, so a deletion never empties
  // the list.
  if (view == nullptr || views.GetViewCount() < 2) return -1;
  if (view->IsBuiltIn()) return StringIds::kMsgSystemViewNoDelete;
  // Read before RemoveView, while the current id still refers to the old list. The master columns
  // are copied and put back so that removing a view does not alter the columns shared by all
  // views.
  const bool wasCurrent = views.GetCurrentViewId() == viewId;
  const ColonnaList master = views.GetMasterColumns();
  views.RemoveView(viewId);
  views.GetMasterColumns() = master;
  if (wasCurrent) SelectFirstShownView(views);
  return 0;
}

void SetViewShown(TipoVisteList& views, int viewId, bool shown) {
  ColonnaList* view = views.FindView(viewId);
  if (view == nullptr) return;
  view->SetShown(shown);
  // The shown flag is cleared first, otherwise this view could be picked again as the first shown
  // one.
  if (!shown && views.GetCurrentViewId() == viewId) SelectFirstShownView(views);
}

void ApplyEditedViews(BDTabDati& table, const TipoVisteList& edited) {
  if (StoriaUndo* undo = UndoOf(table)) {
    auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEditView);
    // Only the views are replaced, so their snapshot is all the step needs; it must be taken
    // before SetViews.
    step->AddTableOperation(OperazioneUndo::kSettingsOnly, &table, -1, 0)->SetViewsSnapshot(table.GetViews());
    undo->PushStep(std::move(step));
  }
  table.SetModified(true);
  table.SetViews(edited);
  table.NotifyViews(QulDataUnit::kNoticeDefinition, 0, 0);
  if (QulCartella* file = table.GetFile()) file->RefreshComputedData();
}

}  // namespace tablestructure
