// Typing in the grid: a character, an input-method composition, F2 or
// Backspace opens an edit of the current cell and gives the keyboard to the
// text input bar, where typing goes on. A protected cell reports why it
// cannot be edited.
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/WindowTestoIns.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

bool RowProtected(const ContextCursore& cursor) { return cursor.GetRowCopy().protection != Riga::kNotProtected; }

void Report(BDTabDati* table, unsigned id) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdUnit(table, id);
}

// A read-only cell refuses typing: why, when its row or column is protected.
bool RefuseTyping(ContextCursore& cursor, BDTabDati* table) {
  if (!cursor.IsCellReadOnly()) return false;
  if (RowProtected(cursor)) Report(table, StringIds::kMsgProtectedRows);
  else if (cursor.GetColumnCopy().IsProtected()) Report(table, StringIds::kMsgProtectedColumns);
  return true;
}

}  // namespace

void BDTView::OnChar(unsigned key, unsigned repeatCount, unsigned) {
  ContextCursore& cursor = GetCursor();
  if (RefuseTyping(cursor, GetTable())) return;
  if (key < 32) return;
  CStringW text;
  for (unsigned i = 0; i < std::max(1u, repeatCount); ++i) text.AppendChar(static_cast<char16_t>(key));
  if (repeatCount <= 1) {
    CStringW replacement;
    if (cursor.SelectSmartFillItem(cursor.GetEditText(), 0, static_cast<char16_t>(key), replacement)) {
      text = replacement;
    }
  }
  if (!cursor.BeginEdit(nullptr, false)) return;
  cursor.SetEditText(text);
  FocusTextInputBar();
}

OWL::TResult BDTView::OnImeStartComposition(OWL::TParam1, OWL::TParam2) {
  EditFromComposition();
  return 0;
}

OWL::TResult BDTView::OnImeComposition(OWL::TParam1, OWL::TParam2 changes) {
  if ((static_cast<unsigned>(changes) & GCS_COMPSTR) != 0) EditFromComposition();
  return 0;
}

void BDTView::EditFromComposition() {
  ContextCursore& cursor = GetCursor();
  if (RefuseTyping(cursor, GetTable())) {
    if (GetWindow() != nullptr) GetWindow()->CancelComposition();
    return;
  }
  // The composed text replaces the cell's contents, as a typed character does.
  if (!cursor.IsEditing()) {
    if (!cursor.BeginEdit(nullptr, false)) return;
    cursor.SetEditText(CStringW());
  }
  FocusTextInputBar();
}

void BDTView::EditCurrentCell() {
  ContextCursore& cursor = GetCursor();
  if (cursor.IsCellReadOnly()) {
    if (RowProtected(cursor)) Report(GetTable(), StringIds::kMsgProtectedRows);
    if (cursor.GetColumnCopy().IsProtected()) Report(GetTable(), StringIds::kMsgProtectedColumns);
    return;
  }
  if (!cursor.IsEditing()) {
    if (!cursor.BeginEdit(nullptr, false)) return;
    cursor.SetEditText(cursor.GetCellText());
  }
  FocusTextInputBar();
}

void BDTView::ClearAndEditCell() {
  ContextCursore& cursor = GetCursor();
  if (cursor.IsCellReadOnly()) {
    Report(GetTable(), StringIds::kMsgProtectedCell);
    return;
  }
  if (!cursor.BeginEdit(nullptr, false)) return;
  cursor.SetEditText(CStringW());
  FocusTextInputBar();
}
