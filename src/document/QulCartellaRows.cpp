// QulCartella: row operations with undo, and the password check.

#include <memory>
#include <utility>

#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "foundation/Progress.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {
constexpr unsigned kPasswordPromptId = 3110;
constexpr unsigned kDeleteRowsTextId = 3173;
constexpr int kMaxPasswordAttempts = 4;

// The grid's active view when it shows the table; null otherwise.
BDTView* ActiveViewOf(const BDTabDati* table) {
  const UndoViewServices& services = GetUndoViewServices();
  // Without the grid's services there is no view to ask, and the undo operation is recorded on the
  // table.
  if (services.getActiveView == nullptr || services.getViewTable == nullptr) return nullptr;
  BDTView* view = services.getActiveView();
  return view != nullptr && services.getViewTable(view) == table ? view : nullptr;
}

// An operation on the table's active view when there is one, else on the table.
OperazioneUndo* AddRowOperation(PassoUndo& step, int kind, BDTabDati* table, int32_t first, int32_t count) {
  if (BDTView* view = ActiveViewOf(table)) {
    return step.AddViewOperation(kind, view, first, count);
  }
  return step.AddTableOperation(kind, table, first, count);
}

}  // namespace

// Copies the rows into the table and leaves the caller's list alone. It fails only for a null
// table or when the kind refuses. An empty list succeeds, but leaves no undo step, modified mark
// or notice.
bool QulCartella::InsertRows(BDTabDati* table, int undoNameId, bool withUndo, const RigaList& rows,
                             int32_t position) {
  if (table == nullptr) {
    return false;
  }
  RigaList& target = table->GetRows();
  // Any position outside the table means at the end: with 10 rows, -1 and 11 both become 10.
  if (position < 0 || position > target.GetCount()) {
    position = target.GetCount();
  }
  if (m_action != nullptr && !m_action->CanInsertRows(table->GetId(), rows, position)) return false;
  const int32_t first = position;
  const int32_t count = rows.GetCount();
  IProgress& progress = GetProgress();
  progress.Begin(count, 0);
  // A kind may take the hooks of the rows together once they are all in
  // (it then steps the progress as it goes through them).
  const bool together = m_action != nullptr && m_action->TakesInsertedRowsTogether(table->GetId(), count);
  for (const std::unique_ptr<Riga>& row : rows) {
    target.InsertRow(position, *row, true);
    // Row by row, the hook runs straight after its row goes in, so it finds the earlier rows of
    // the batch in place but not the later ones.
    if (!together) {
      progress.Step();
      if (m_action != nullptr) {
        m_action->OnRowChanged(table->GetId(), position);
      }
    }
    // Moves on with each row, so the batch keeps its order: two rows inserted at 3 land at 3 and
    // 4.
    ++position;
  }
  if (together && count > 0) {
    m_action->OnRowsInserted(table->GetId(), first, count);
  }
  if (m_action != nullptr && count > 0) m_action->AfterRowsInserted(table->GetId(), first, count);
  EndInsertRows(table, undoNameId, withUndo, first, count);
  progress.End();
  return true;
}

// Takes the rows over instead of copying them when the kind handles the batch together; otherwise
// it falls back on the copying overload. Except with a null table, the caller should not count on
// the list keeping its rows, even when the kind refuses them.
bool QulCartella::InsertRows(BDTabDati* table, int undoNameId, bool withUndo, RigaList&& rows,
                             int32_t position) {
  if (table == nullptr) {
    return false;
  }
  // Taken while the list still holds its rows; the hooks, the undo step and the notice need the
  // number after the rows have been handed over.
  const int32_t count = rows.GetCount();
  if (m_action == nullptr || count == 0 || !m_action->TakesInsertedRowsTogether(table->GetId(), count)) {
    // as_const selects the copying overload, so this call does not come back here.
    const bool inserted = InsertRows(table, undoNameId, withUndo, std::as_const(rows), position);
    rows.RemoveAll();
    return inserted;
  }
  RigaList& target = table->GetRows();
  if (position < 0 || position > target.GetCount()) {
    position = target.GetCount();
  }
  if (!m_action->CanInsertRows(table->GetId(), rows, position)) {
    rows.RemoveAll();
    return false;
  }
  IProgress& progress = GetProgress();
  progress.Begin(count, 0);
  target.InsertOwnedRows(position, rows, true);
  m_action->OnRowsInserted(table->GetId(), position, count);
  m_action->AfterRowsInserted(table->GetId(), position, count);
  EndInsertRows(table, undoNameId, withUndo, position, count);
  progress.End();
  return true;
}

// Common end of both InsertRows overloads. The undo operation and the notice take the number of
// rows after the first, not the total: three rows inserted at 5 are passed as 5 and 2.
void QulCartella::EndInsertRows(BDTabDati* table, int undoNameId, bool withUndo, int32_t first, int32_t count) {
  if (withUndo && count > 0 && m_undo->IsEnabled()) {
    std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(this, undoNameId);
    AddRowOperation(*step, OperazioneUndo::kRowsInserted, table, first, count - 1);
    m_undo->PushStep(std::move(step));
  }
  if (count > 0) {
    table->SetModified(true);
    table->NotifyViews(QulDataUnit::kNoticeRowsInserted, first, count - 1);
  }
}

// Makes all its checks before it changes anything, then copies the rows, then removes them. The
// range is cut at the end of the table: with 10 rows, firstRow 8 and count 5 delete rows 8 and 9.
// A count of 0 or less deletes just firstRow.
bool QulCartella::DeleteRows(BDTabDati* table, bool withUndo, int32_t firstRow, int32_t count) {
  if (table == nullptr) {
    return false;
  }
  if (table->RefusesRowChanges()) {
    GetMsgMgr()->AddMsgIdUnit(table, StringIds::kMsgProtectedTable);
    return false;
  }
  RigaList& rows = table->GetRows();
  if (firstRow < 0 || firstRow >= rows.GetCount()) {
    return false;
  }
  // The count is taken to the last row first: a count near the largest
  // integer must not run past it.
  const int32_t lastRow = count > 0 ? firstRow + std::min(count, rows.GetCount() - firstRow) - 1 : firstRow;
  if (table->IsAnyRowProtected(firstRow, lastRow)) {
    GetMsgMgr()->AddMsgIdUnit(table, StringIds::kMsgProtectedRows);
    return false;
  }
  if (m_action != nullptr && !m_action->CanDeleteRows(table->GetId(), firstRow, lastRow)) return false;
  IProgress& progress = GetProgress();
  progress.Begin(2 * (lastRow - firstRow), kDeleteRowsTextId);
  std::unique_ptr<PassoUndo> step;
  OperazioneUndo* operation = nullptr;
  // With undo off, operation stays null and no snapshots are taken.
  if (withUndo && m_undo->IsEnabled()) {
    step = std::make_unique<PassoUndo>(PassoUndo::kNameDeleteRows);
    operation = step->AddTableOperation(OperazioneUndo::kRowsDeleted, table, firstRow, 0);
  }
  m_undo->SetDeletedRowsTable(table);
  // The history's list of deleted rows is filled even when no undo step is made.
  RigaList& deleted = m_undo->GetDeletedRows();
  for (int32_t i = firstRow; i <= lastRow; ++i) {
    progress.Step();
    if (m_action != nullptr) {
      // Called while all the rows are still in place, so the index is valid for the kind. The row
      // is fetched only after the hook and is copied as the hook left it.
      m_action->OnRowChanging(table->GetId(), i);
    }
    const Riga* row = rows.GetAt(i);
    deleted.AppendRow(*row, false);
    if (operation != nullptr) {
      operation->AddRowSnapshot(*row, i);
    }
  }
  if (step != nullptr) {
    m_undo->PushStep(std::move(step));
  }
  // Goes from the last row up, because each deletion shifts the rows below it: for rows 2 to 4,
  // removing 4 first leaves 3 and 2 at their indexes.
  for (int32_t i = lastRow; i >= firstRow; --i) {
    rows.DeleteRow(i);
  }
  // A table is not left without rows; when the last one goes, an empty row takes its place.
  if (rows.IsEmpty()) {
    rows.AppendRow(Riga(), true);
  }
  table->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRowsDeleted, firstRow, lastRow - firstRow);
  progress.End();
  return true;
}

bool QulCartella::ReplaceRow(BDTabDati* table, int32_t row, const Riga& newRow) {
  if (table == nullptr || table->GetRows().GetAt(row) == nullptr) {
    return false;
  }
  RigaList& rows = table->GetRows();
  // A copy, taken before the hook and SetRow can alter the row, so the undo step holds its earlier
  // content.
  const Riga oldRow(*rows.GetAt(row));
  if (m_action != nullptr) {
    m_action->OnRowChanging(table->GetId(), row);
  }
  std::unique_ptr<PassoUndo> step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
  // The 0 says that no further rows follow this one, as with the counts in EndInsertRows.
  OperazioneUndo* operation = AddRowOperation(*step, OperazioneUndo::kRowsChanged, table, row, 0);
  operation->AddRowSnapshot(oldRow, row);
  m_undo->PushStep(std::move(step));
  rows.SetRow(row, newRow);
  table->SetModified(true);
  // The kind is called on both sides of the change: OnRowChanging saw the old row in the table,
  // and this call sees the new one.
  if (m_action != nullptr) {
    m_action->OnRowChanged(table->GetId(), row);
  }
  table->NotifyViews(QulDataUnit::kNoticeRowChanged, row, 1);
  return true;
}

// A wrong text that was passed in is refused at once, without a prompt. Only an empty text that
// does not match leads to the dialog, and only where asking is allowed.
bool QulCartella::CheckPassword(const CStringWBase& text) {
  if (m_properties.MatchesPassword(text)) {
    return true;
  }
  MsgMgr* messages = GetMsgMgr();
  if (text.HasText()) {
    messages->AddMsgIdOnly(StringIds::kMsgInvalidPassword);
    return false;
  }
  // No one to type it: refused as a password not given.
  if (!OpenWithoutAsking::MayAsk(CStringW(u"the book's password"))) {
    messages->AddMsgIdOnly(StringIds::kMsgInvalidPassword);
    return false;
  }
  const CStringW prompt = LoadString(kPasswordPromptId);
  const CStringW fileName = GetDisplayName(true);
  // Only wrong entries are counted, so the user has four tries: the fourth wrong one raises the
  // count to 4 and ends the loop. Cancelling the dialog leaves it at once.
  for (int wrong = 0; wrong < kMaxPasswordAttempts;) {
    CStringW typed;
    if (!GetUserDialogs()->PasswordBox(prompt, fileName, typed)) {
      break;
    }
    if (m_properties.MatchesPassword(typed)) {
      return true;
    }
    messages->AddMsgIdOnly(StringIds::kMsgInvalidPassword);
    ++wrong;
  }
  messages->AddMsgIdOnly(StringIds::kMsgTooManyAttempts);
  return false;
}
