// Typing in the grid: a character, F2 or Backspace opens an edit of the
// current cell and gives the keyboard to the text input bar, where typing
// goes on. A protected cell reports why it cannot be edited.
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/WindowTestoIns.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

bool RowProtected(const ContextCursore& cursor) { return cursor.GetRowCopy().protection != Riga::kNotProtected; }

void Report(BDTabDati* table, unsigned id) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdUnit(table, id);
}

}  // namespace

void BDTView::OnChar(unsigned key, unsigned repeatCount, unsigned) {
  ContextCursore& cursor = GetCursor();
  if (cursor.IsCellReadOnly()) {
    if (RowProtected(cursor)) Report(GetTable(), StringIds::kMsgProtectedRows);
    else if (cursor.GetColumnCopy().IsProtected()) Report(GetTable(), StringIds::kMsgProtectedColumns);
    return;
  }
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
