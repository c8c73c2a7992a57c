#pragma once
// StoriaUndo: the undo history of one open file. It keeps the undo steps and
// the redo steps (newest first), the limit of undo steps, and the rows deleted
// last with the table they came from.
//
// A new history takes the program's "MaxUndo" setting as its limit; 0
// switches undo off (steps are still made, and PushStep deletes them). The
// limit never goes above 30.
//
// Pushing a step clears the redo list. Undoing applies the newest step's
// operations; the step then becomes the newest redo step when its first
// operation made a reverse operation, else it is deleted. Redoing applies
// the reverse operations in the opposite order and moves the step back.
//
// Errors: nothing throws; the operations answer false when there was nothing
// to do.
//
// The grid's views are not part of the engine: the grid installs the few
// services the history needs of them (SetUndoViewServices) and tells the
// history when a view goes away (ForgetView). Without them no view is known.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/Posizione.h"
#include "foundation/RigaList.h"

class BDTabDati;
class BDTView;
class PassoUndo;
class QulCartella;

// What the undo history needs of the grid's views.
struct UndoViewServices {
  // The view that has the focus; null when none.
  BDTView* (*getActiveView)() = nullptr;
  // The table the view shows.
  BDTabDati* (*getViewTable)(BDTView* view) = nullptr;
  // The view's cursor cell (row, column).
  Posizione (*getCursor)(BDTView* view) = nullptr;
  // Puts the view's cursor on the cell; with scroll the cell is brought
  // into sight (the view is the active one).
  void (*setCursor)(BDTView* view, int32_t row, int32_t column, bool scroll) = nullptr;
};
void SetUndoViewServices(const UndoViewServices& services);
const UndoViewServices& GetUndoViewServices();

class StoriaUndo {
 public:
  static constexpr int kMaxLimit = 30;

  // Rows that undo steps changed and that the end of the step has not
  // checked yet: rows [first, first + count) of the table; count -1 for the
  // whole table; table null for the whole file (its settings, every table).
  struct ChangedRows {
    const BDTabDati* table = nullptr;
    int32_t first = 0;
    int32_t count = -1;
    // Put back by Undo or Redo: the rows are as they were, without the
    // kind's checks of a typed change having run on them.
    bool undoneOrRedone = false;
  };

  using Steps = std::deque<std::unique_ptr<PassoUndo>>;

  // Empty lists; the limit is the program's "MaxUndo" as it is.
  StoriaUndo();
  virtual ~StoriaUndo();
  StoriaUndo(const StoriaUndo&) = delete;
  StoriaUndo& operator=(const StoriaUndo&) = delete;

  bool IsEnabled() const { return m_limit != 0; }
  int GetLimit() const { return m_limit; }
  // A value above 30 is ignored. 0 empties both lists and drops the deleted
  // rows; otherwise the oldest undo steps go until at most n remain.
  void SetLimit(int n);

  // Adds a newly made step: false (and the step deleted) when it is missing,
  // empty or undo is off. Whether kept or not, what the step changes waits
  // for the check at the end of the step (TakeChangedRows: the file's
  // EndStep, run once the change is over, by the update of the totals that
  // ends every change, the save and the end of a command); a step pushed
  // while another one waits makes the check one of the whole file. The oldest step goes when the list is full; the
  // redo steps are deleted.
  bool PushStep(std::unique_ptr<PassoUndo> step);
  // True when a step was applied. What the step changed waits for the
  // check at the end of the step, as a new step does.
  bool Undo();
  bool Redo();
  // Takes a change back whole (a command that answered an error): the undo
  // steps pushed since the step that was the newest before it (null: the
  // list was empty) go, and the snapshot taken before it is applied. What
  // it changed waits for the check at the end of the step.
  void RollBack(PassoUndo& snapshot, const PassoUndo* newestBefore);

  // Rows a table's change notice names while undo is off (no step records
  // them): they wait for the check at the end of the step as a step's rows
  // do; rows of one table are noted as one range (count -1: the whole
  // table).
  void NoteChangedRows(const BDTabDati* table, int32_t first, int32_t count);
  // Whether a step waits for its check, and what it changed (emptied).
  bool HasChangedRows() const { return m_changedPending; }
  std::vector<ChangedRows> TakeChangedRows();

  // For a table: the newest step belongs to the table's file as a whole or
  // has an operation on the table.
  bool CanUndoFor(const BDTabDati* table) const;
  bool CanRedoFor(const BDTabDati* table) const;
  // Name ids of the newest steps; 0 when the list is empty.
  int GetUndoName() const;
  int GetRedoName() const;

  // The rows deleted last (QulCartella::DeleteRows and the grid's cut).
  RigaList& GetDeletedRows() { return m_deletedRows; }
  const RigaList& GetDeletedRows() const { return m_deletedRows; }
  BDTabDati* GetDeletedRowsTable() const { return m_deletedRowsTable; }
  // Empties the deleted rows and notes their table (null: none).
  void SetDeletedRowsTable(BDTabDati* table);

  // Drops what refers to a table that goes away: the deleted rows when they
  // came from it, and in each list the newest step with an operation on it
  // together with every older step.
  void RemoveStepsOfTable(const BDTabDati* table);
  // The grid destroys a view: no step keeps pointing at it.
  void ForgetView(BDTView* view);
  // Forgets the deleted rows and deletes every step.
  void Clear();

  size_t GetUndoCount() const { return m_undo.size(); }
  size_t GetRedoCount() const { return m_redo.size(); }
  // Step n of a list, newest first; null past the end.
  const PassoUndo* GetUndoStep(size_t n) const;
  const PassoUndo* GetRedoStep(size_t n) const;

 private:
  // Deletes the oldest undo steps until one more fits under the limit.
  void TrimForOneMore();
  // Notes what the step's operations change for the end of the step.
  void NoteChanged(const PassoUndo& step);

  Steps m_undo;  // newest first
  Steps m_redo;  // newest first
  int m_limit;
  RigaList m_deletedRows;
  BDTabDati* m_deletedRowsTable = nullptr;
  std::vector<ChangedRows> m_changed;
  bool m_changedPending = false;
  int m_stepsPending = 0;
};
