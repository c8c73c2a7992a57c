/*
 * Keeps one file's undo and redo steps in two lists and moves the ownership of a step between them
 * as it is undone and redone. Beside the lists it gathers the rows touched since the last check:
 * pushing, undoing, redoing and rolling back pass through NoteChanged, NoteChangedRows adds ranges
 * without a step, and TakeChangedRows hands them over and starts afresh. Table and view pointers
 * are borrowed, so RemoveStepsOfTable and ForgetView have to run by the time their object goes
 * away.
 */
#include "document/StoriaUndo.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

UndoViewServices& ViewServices() {
  static UndoViewServices services;
  return services;
}

// The step belongs to the table's file as a whole or has an operation on the
// table.
bool StepConcernsTable(const PassoUndo& step, const BDTabDati* table) {
  // Without the null test a step with no document would match a table with no file.
  if (step.GetDocument() != nullptr && step.GetDocument() == table->GetFile()) return true;
  return step.HasOperationOnTable(table);
}

// Deletes, from the newest step with an operation on the table, that step and
// every older one.
void DropFromNewestOnTable(StoriaUndo::Steps& steps, const BDTabDati* table) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i]->HasOperationOnTable(table)) {
      // The front is the newest: with the table first met at index 1 of four steps, 1 to 3 go and
      // 0 stays.
      steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i), steps.end());
      return;
    }
  }
}

}  // namespace

void SetUndoViewServices(const UndoViewServices& services) {
  ViewServices() = services;
}

const UndoViewServices& GetUndoViewServices() {
  return ViewServices();
}

StoriaUndo::StoriaUndo() : m_limit(GetProgramSettings()->MaxUndo) {}

StoriaUndo::~StoriaUndo() = default;

void StoriaUndo::SetLimit(int n) {
  if (n > kMaxLimit) return;
  m_limit = n;
  if (n == 0) {
    Clear();
    return;
  }
  // Only the undo list is cut here; Redo makes its own room when it moves a step back.
  while (!m_undo.empty() && static_cast<int64_t>(m_undo.size()) > n) {
    m_undo.pop_back();
  }
}

bool StoriaUndo::PushStep(std::unique_ptr<PassoUndo> step) {
  if (step == nullptr) return false;
  // Comes before the tests that refuse the step: the change itself is already made, so its rows
  // need the check even when no step is kept.
  NoteChanged(*step);
  if (m_limit == 0 || step->IsEmpty()) return false;
  TrimForOneMore();
  m_undo.push_front(std::move(step));
  m_redo.clear();
  return true;
}

void StoriaUndo::NoteChanged(const PassoUndo& step) {
  m_changedPending = true;
  // A second step before the end of the first: the rows of the first may
  // have moved, the whole file is checked.
  if (++m_stepsPending > 1) {
    // One default entry (no table, count -1) stands for the whole file and replaces every range
    // noted so far.
    m_changed.assign(1, ChangedRows{});
    return;
  }
  if (step.GetDocument() != nullptr) {
    m_changed.push_back(ChangedRows{});
    return;
  }
  for (const auto& operation : step.GetOperations()) {
    ChangedRows changed;
    changed.table = operation->GetTable();
    const int kind = operation->GetKind();
    if (changed.table == nullptr || kind == OperazioneUndo::kSettingsOnly) {
      m_changed.push_back(ChangedRows{});
      continue;
    }
    // For another kind, or a negative first row, the count keeps its default of -1 and the whole
    // table is checked.
    if (operation->GetFirstRow() >= 0 && (kind == OperazioneUndo::kRowsChanged ||
                                          kind == OperazioneUndo::kRowsInserted ||
                                          kind == OperazioneUndo::kRowsDeleted)) {
      // A changed row is kept as its snapshot; inserted rows by their count.
      // Deleted rows are gone: the rows after them moved up, the row now
      // at their place is checked.
      changed.first = operation->GetFirstRow();
      // The largest wins: a count of 0 with a snapshot of 4 rows gives 4, and the 1 keeps the
      // range from being empty when both are 0.
      changed.count = std::max<int32_t>({operation->GetCount(), operation->GetRows().GetCount(), 1});
    }
    m_changed.push_back(changed);
  }
}

void StoriaUndo::NoteChangedRows(const BDTabDati* table, int32_t first, int32_t count) {
  m_changedPending = true;
  for (ChangedRows& noted : m_changed) {
    if (noted.table != table) continue;
    // Already the whole table, which no range can widen.
    if (noted.count < 0) return;
    if (count < 0 || first < 0) {
      noted.count = -1;
      return;
    }
    // Taken before noted.first moves, as it needs the old start. Rows 5 and 6 joined with row 10
    // give end 11, first 5 and count 6, so the rows between are checked too.
    const int32_t end = std::max(noted.first + noted.count, first + std::max<int32_t>(count, 1));
    noted.first = std::min(noted.first, first);
    noted.count = end - noted.first;
    return;
  }
  m_changed.push_back(ChangedRows{table, std::max<int32_t>(first, 0), first < 0 ? -1 : std::max<int32_t>(count, 1)});
}

std::vector<StoriaUndo::ChangedRows> StoriaUndo::TakeChangedRows() {
  std::vector<ChangedRows> changed;
  changed.swap(m_changed);
  m_changedPending = false;
  // Back to 0, so that the next step notes its own rows instead of the whole file.
  m_stepsPending = 0;
  return changed;
}

void StoriaUndo::TrimForOneMore() {
  while (!m_undo.empty() && static_cast<int64_t>(m_undo.size()) >= m_limit) {
    m_undo.pop_back();
  }
}

bool StoriaUndo::Undo() {
  if (m_undo.empty()) return false;
  std::unique_ptr<PassoUndo> step = std::move(m_undo.front());
  m_undo.pop_front();
  NoteChanged(*step);
  for (ChangedRows& changed : m_changed) changed.undoneOrRedone = true;
  for (const auto& operation : step->GetOperations()) {
    operation->Apply();
  }
  // Tested only after the operations ran, since applying them is what makes the reverse
  // operations. A step that fails the test is deleted on return.
  if (step->IsUndoable()) {
    m_redo.push_front(std::move(step));
  }
  return true;
}

// The steps are matched by address, and when newestBefore is no longer in the list every undo step
// goes. The snapshot is applied without entering either list. If a step pushed by the command is
// still waiting for its check, noting the snapshot turns the check into one of the whole file.
void StoriaUndo::RollBack(PassoUndo& snapshot, const PassoUndo* newestBefore) {
  while (!m_undo.empty() && m_undo.front().get() != newestBefore) m_undo.pop_front();
  NoteChanged(snapshot);
  for (const auto& operation : snapshot.GetOperations()) operation->Apply();
}

bool StoriaUndo::Redo() {
  if (m_redo.empty()) return false;
  std::unique_ptr<PassoUndo> step = std::move(m_redo.front());
  m_redo.pop_front();
  if (m_limit == 0 || !step->IsUndoable()) {
    // The step has already left the redo list, so it is deleted here.
    return false;
  }
  NoteChanged(*step);
  for (ChangedRows& changed : m_changed) changed.undoneOrRedone = true;
  const PassoUndo::Operations& operations = step->GetOperations();
  // Operations undone as A, B, C are redone as C, B, A, each starting from the state its reverse
  // was made in; one without a reverse is skipped.
  for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
    if (OperazioneUndo* reverse = (*it)->GetReverse()) {
      reverse->Apply();
    }
  }
  // Needed when SetLimit lowered the limit after the undo. Unlike PushStep, the remaining redo
  // steps are kept.
  TrimForOneMore();
  m_undo.push_front(std::move(step));
  return true;
}

bool StoriaUndo::CanUndoFor(const BDTabDati* table) const {
  // Only the front step counts, because it is the one Undo would apply.
  return table != nullptr && !m_undo.empty() && StepConcernsTable(*m_undo.front(), table);
}

bool StoriaUndo::CanRedoFor(const BDTabDati* table) const {
  return table != nullptr && !m_redo.empty() && StepConcernsTable(*m_redo.front(), table);
}

int StoriaUndo::GetUndoName() const {
  return m_undo.empty() ? 0 : m_undo.front()->GetName();
}

int StoriaUndo::GetRedoName() const {
  return m_redo.empty() ? 0 : m_redo.front()->GetName();
}

void StoriaUndo::SetDeletedRowsTable(BDTabDati* table) {
  m_deletedRows.RemoveAll();
  m_deletedRowsTable = table;
}

void StoriaUndo::RemoveStepsOfTable(const BDTabDati* table) {
  if (table == nullptr) return;
  // Ranges naming the table would keep a pointer to it; entries for the whole file have a null
  // table and stay.
  std::erase_if(m_changed, [table](const ChangedRows& changed) { return changed.table == table; });
  if (table == m_deletedRowsTable) {
    m_deletedRows.RemoveAll();
    m_deletedRowsTable = nullptr;
  }
  DropFromNewestOnTable(m_undo, table);
  DropFromNewestOnTable(m_redo, table);
}

void StoriaUndo::ForgetView(BDTView* view) {
  if (view == nullptr) return;
  for (auto& step : m_undo) step->ForgetView(view);
  for (auto& step : m_redo) step->ForgetView(view);
}

// The limit and the rows still waiting for their check are left alone, as those changes remain in
// the file.
void StoriaUndo::Clear() {
  m_deletedRows.RemoveAll();
  m_deletedRowsTable = nullptr;
  m_undo.clear();
  m_redo.clear();
}

const PassoUndo* StoriaUndo::GetUndoStep(size_t n) const {
  return n < m_undo.size() ? m_undo[n].get() : nullptr;
}

const PassoUndo* StoriaUndo::GetRedoStep(size_t n) const {
  return n < m_redo.size() ? m_redo[n].get() : nullptr;
}
