#pragma once
// The structure commands of a table, without a screen: sorting its rows,
// extracting rows into the "Selections" table, editing its fields and its
// views. The grid (BDTView) asks the user through its dialogs and then calls
// these; each change of the table is one named undo step of the file (when
// the file keeps an undo history) and leaves the rows exactly as they were
// after that step is undone.
//
// Refusals go to the message manager with the table: 3019 for a sort of a
// protected table, 3601 for deleting a system field, 3600 for deleting a
// system view, 20930 (with the count) for deleting a field that locked or
// protected rows hold a value of.
//
// Threads: the user-interface thread only.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"

class BDTabDati;
class ColonnaList;
class TipoVisteList;

namespace tablestructure {

// --- Sort rows ---
// The criteria a sort starts from: the cursor's column as first key,
// ascending with natural text order; the rows first to last as range when
// the selection covers more than one row.
StruCampiChiaviSort DefaultSortCriteria(int cursorColumnId, int firstSelectedRow, int lastSelectedRow);
// Sorts the rows as one "Sort rows" step holding every row. Rows with equal
// keys keep their order. False, with message 3019, for a protected table.
bool SortTableRows(BDTabDati& table, const StruCampiChiaviSort& criteria);

// --- Extract rows ---
// The filter an extraction starts from: the column equal to the value.
StruFiltroRighe DefaultExtractFilter(int columnId, const CStringW& value);
// Sets the filter's case flag from the dialog's "Match case" box: a matched
// case compares the texts as they are, otherwise both in upper case.
void SetMatchCase(StruFiltroRighe& filter, bool matchCase);
bool IsMatchCase(const StruFiltroRighe& filter);
// Whether a row's value passes the filter for a column of that data type:
// numbers and amounts are compared by value for "equal" to "less or equal"
// (a text compare would put 100.00 before 25.00 and find no 12.50 for 12.5)
// and an empty cell equals no number and is neither greater nor less;
// everything else compares as the filter itself does.
bool MatchesForType(const StruFiltroRighe& filter, int dataType, const CStringWBase& value);
// Fills the Selections table (1000) with protected copies of the table's
// rows (each knowing its row there) and removes those failing the filter;
// when the table is table 1000 itself, its rows are narrowed instead. The
// table is never changed otherwise, and no undo step is made. Answers the
// Selections table (null without a file).
BDTabDati* ExtractRows(BDTabDati& table, const StruFiltroRighe& filter);
// The row of the table whose source index is the source row; -1 when none.
int32_t FindRowFromSource(const BDTabDati& table, int32_t sourceRow);

// --- Fields (on an edited copy of a view) ---
// Appends an empty text field 400 wide with the smallest free user column
// id (4096 to 8191); answers the id, or 0 (nothing added) when none is free.
int AddUserField(ColonnaList& view);
// Flags the field at the index deleted, names it "- - - -" and hides it.
// Answers 0, or 3601 (nothing changed) for a system field; -1 for no field.
// With the table: a field that locked or protected rows (of the table or of
// a table that takes its structure) hold a value of is not deleted (the lock
// keeps those values): 20930, reported here with the field's name and the
// number of those rows.
int MarkFieldDeleted(ColonnaList& view, int index, BDTabDati* table = nullptr);
// The locked or protected rows of the table, and of the tables that take its
// structure, that hold a value of the column.
int32_t CountProtectedRowsHolding(const BDTabDati& table, int columnId);
// Swaps the field at the index with the one above (below); false at the
// first (last) entry.
bool MoveField(ColonnaList& view, int index, bool up);
// Applies an edited copy of one of the table's views: one "Edit view" step
// (with every row and memorized text of this table and of the tables that
// take their structure from it when a field is deleted, else the views
// alone), the copy becomes the current view, deleted fields lose their
// values everywhere and the definitions reach every view and those tables.
// A deleted field that locked or protected rows hold a value of refuses the
// whole copy (20930 as MarkFieldDeleted reports it): false, nothing changed.
bool ApplyEditedView(BDTabDati& table, const ColonnaList& edited);
// Whether the table takes its structure from another table.
bool TakesStructureFromOther(const BDTabDati& table);

// --- Views (on an edited copy of the table's views) ---
// A copy of the view with the name, a new id (1000 or more), not a system
// view, appended and made current. Answers its id, 0 when the view is missing.
int AddView(TipoVisteList& views, int fromViewId, const CStringW& name);
// Removes the view (the current one then becomes the first shown view).
// 0 done, 3600 refused for a system view, -1 nothing done (the only view or
// an unknown one).
int DeleteView(TipoVisteList& views, int viewId);
// Shows or hides the view; hiding the current view makes the first shown
// view current.
void SetViewShown(TipoVisteList& views, int viewId, bool shown);
// The edited views replace the table's as one "Edit view" step.
void ApplyEditedViews(BDTabDati& table, const TipoVisteList& edited);

}  // namespace tablestructure
