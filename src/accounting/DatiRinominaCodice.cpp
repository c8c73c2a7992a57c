/*
 * Gathers the changes of one rename in a single undo step, which the destructor hands to the
 * file's history unless RollBack has emptied it first.
 */
#include "accounting/DatiRinominaCodice.h"

#include <utility>

#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"

DatiRinominaCodice::DatiRinominaCodice(QulCartella* file, int tableId, int row, int column,
                                       char16_t segmentSeparator)
    : file(file),
      tableId(tableId),
      row(row),
      column(column),
      splitter(segmentSeparator),
      m_step(PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameRename)) {}

// The file is used here once more, so it must outlive this object; a file without undo history
// simply loses the step.
DatiRinominaCodice::~DatiRinominaCodice() {
  if (file != nullptr && file->HasUndoHistory() && m_step != nullptr && !m_step->IsEmpty()) {
    file->GetUndoHistory().PushStep(std::move(m_step));
  }
}

// An id of 0 means no message, so a call with 0 leaves the place open for a later one.
void DatiRinominaCodice::SetMessage(unsigned id, int table, int atRow) {
  if (messageId != 0) return;
  messageId = id;
  messageTableId = table;
  messageRow = atRow;
}

void DatiRinominaCodice::RollBack() {
  const PassoUndo::Operations& operations = m_step->GetOperations();
  // The newest change first, so every snapshot finds the state it was taken in.
  for (auto it = operations.rbegin(); it != operations.rend(); ++it) (*it)->Apply();
  // The emptied step fails the destructor's IsEmpty test, which keeps the reverted changes out of
  // the history.
  m_step->Clear();
}
