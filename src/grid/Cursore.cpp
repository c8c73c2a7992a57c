/*
 * Steers a cell cursor through the grid, keeps copies of the row, column and texts it stands on,
 * and holds the text of a running edit. A movement code is turned into a target cell from the
 * grid's row and column counts, and a changed target goes to the grid, which does the moving.
 * Refreshing reloads the copies and, in the active window, reports the new position. An edit runs
 * from BeginEdit to EndEdit or CancelEdit; texts set or committed pass through FollowEditText,
 * which keeps the list of key-filled pieces in step with the edit text. Observers hear of changes
 * through Notify.
 */
#include "grid/Cursore.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "document/BDTabDati.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/RigaList.h"
#include "grid/BDTGrid.h"
#include "grid/ZonaSelezione.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

constexpr unsigned kMsgProtectedTable = 3019;
constexpr int kUnlimitedLength = 10000000;

unsigned FileLanguage(BDTabDati* table) {
  return table != nullptr ? table->GetFileLanguage() : 0;
}

}  // namespace

// --- OggettiBDTView ---

BDTabDati* OggettiBDTView::GetTable() const { return m_grid != nullptr ? m_grid->GetTable() : nullptr; }

int OggettiBDTView::GetColumnCount() const { return m_grid != nullptr ? m_grid->GetColumnCount() : 0; }

int OggettiBDTView::GetRowCount() const { return m_grid != nullptr ? m_grid->GetRowCount() : 0; }

// The column is given by its id, not its display position, so the sideways searches translate each
// position first. A row the grid does not have counts as empty.
bool OggettiBDTView::IsFilled(int row, int columnId) const {
  const Riga* line = m_grid->GetRowAt(row);
  return line != nullptr && line->GetField(columnId).HasText();
}

namespace {

// The end of the block from `from` towards `limit` in steps of `step` (+1 or
// -1): the first step decides whether the walk follows a run of filled cells
// (and stops before the first empty one) or looks for the next filled cell;
// the last index walked when the table ends first.
template <class Filled>
int BlockEnd(int from, int step, int limit, Filled filled) {
  // No cell to walk to. In an empty table the downward limit is -1, so a start of 0 comes back
  // unchanged; upwards the answer is the limit 0.
  if (step > 0 ? from >= limit : from <= limit) return step > 0 ? from : limit;
  // The neighbour decides, not the start cell. With rows 0 to 3 and 7 filled and 9 the last row,
  // going down leads from 1 to 3, from 3 to 7 and from 7 to 9.
  const bool run = filled(from + step);
  int answer = from;
  for (int i = from + step; step > 0 ? i <= limit : i >= limit; i += step) {
    const bool isFilled = filled(i);
    if (run && !isFilled) return answer;
    answer = i;
    if (!run && isFilled) return i;
  }
  return answer;
}

}  // namespace

int OggettiBDTView::FindBlockEndDown(int row, int columnId) const {
  return BlockEnd(row, 1, GetRowCount() - 1, [&](int r) { return IsFilled(r, columnId); });
}

int OggettiBDTView::FindBlockEndUp(int row, int columnId) const {
  return BlockEnd(row, -1, 0, [&](int r) { return IsFilled(r, columnId); });
}

int OggettiBDTView::FindBlockEndRight(int row, int column) const {
  const ColonnaList& columns = m_grid->GetGridColumns();
  return BlockEnd(column, 1, GetColumnCount() - 1, [&](int c) { return IsFilled(row, columns.GetColumnIdAt(c)); });
}

int OggettiBDTView::FindBlockEndLeft(int row, int column) const {
  const ColonnaList& columns = m_grid->GetGridColumns();
  return BlockEnd(column, -1, 0, [&](int c) { return IsFilled(row, columns.GetColumnIdAt(c)); });
}

// --- Cursore ---

Cursore::Cursore(BDTGrid* grid, int row, int column) : Posizione(row, column), OggettiBDTView(grid) {}

// Takes everything the cursor knows of its cell in one go. Other methods read these members, so a
// changed position or cell needs a new load. Outside the table the row and column become default
// ones.
void Cursore::Load() {
  BDTGrid* grid = GetGrid();
  const Colonna* column = grid->GetGridColumns().GetColumnAt(this->column);
  m_column = column != nullptr ? *column : Colonna();
  const Riga* line = grid->GetRowAt(row);
  m_row = line != nullptr ? *line : Riga();
  // Either protection is enough to make the cell read-only; BeginEdit relies on this flag as of
  // the last load.
  m_readOnly = (line != nullptr && line->protection != Riga::kNotProtected) || m_column.IsProtected();
  const int id = m_column.GetColumnId();
  m_enteredText = m_row.GetEnteredText(id);
  m_storedValue = m_row.GetField(id);
  m_valueCopy = m_storedValue;
  m_cellStyle = grid->GetCellStyle(row, this->column);
  // A text kept as it was entered goes back into the edit unchanged; only a stored value is
  // formatted, in the file's language.
  if (m_enteredText.HasText()) {
    m_initialEditText = m_enteredText;
  } else {
    m_initialEditText = m_storedValue;
    m_column.GetTipoDato().FormatForEditing(m_initialEditText, FileLanguage(GetTable()));
  }
}

// Rows count from 0 inside and from 1 on screen: row 4 of 20 gives "5/20". With no rows the total
// is left out, so row 0 gives "1/".
CStringW Cursore::RowCounterText(int row, int rowCount) {
  CStringW text = CStringW::FromStdUtf8(std::to_string(row + 1));
  text.AppendChar(u'/');
  if (rowCount != 0) text.Append(CStringW::FromStdUtf8(std::to_string(rowCount)));
  return text;
}

void Cursore::Refresh() {
  Load();
  BDTGrid* grid = GetGrid();
  // The copies are renewed in any window, but only the active one may write the status bar and
  // tell the table's action.
  if (!grid->IsInActiveWindow()) return;
  grid->OnCursorPositionChanged();
  grid->SetStatusText(RowCounterText(row, GetRowCount()));
  BDTabDati* table = GetTable();
  if (table != nullptr && table->GetAction() != nullptr) {
    table->GetAction()->OnCurrentCellChanged(table->GetId(), row, GetColumnFieldId());
  }
}

// The upper bounds come first: in an empty table the last row is -1, which the later check lifts
// to 0. In the other order the position would end at -1.
void Cursore::Clamp() {
  const int lastRow = GetRowCount() - 1;
  const int lastColumn = GetColumnCount() - 1;
  if (row > lastRow) row = lastRow;
  if (column > lastColumn) column = lastColumn;
  if (row < 0) row = 0;
  if (column < 0) column = 0;
  Refresh();
}

// Also renews m_cellRect, which ShowFrame and HideFrame invalidate right after, so they must call
// this first.
bool Cursore::IsCellVisible() {
  if (GetRowCount() <= 0 || GetColumnCount() <= 0) {
    m_cellRect = OWL::TRect();
    return false;
  }
  return GetGrid()->GetCellRect(*this, m_cellRect);
}

void Cursore::ShowFrame() {
  m_frameShown = true;
  // The repainted area reaches one pixel beyond the cell on each side. Showing needs no erasing,
  // while HideFrame asks for it.
  if (IsCellVisible()) GetGrid()->InvalidateArea(m_cellRect.InflatedBy(1, 1), false);
}

void Cursore::HideFrame() {
  m_frameShown = false;
  if (IsCellVisible()) GetGrid()->InvalidateArea(m_cellRect.InflatedBy(1, 1), true);
}

// Changes r and c only on success. With columns 0 and 2 of four protected, column 1 leads to 3,
// and 3 leads to column 1 of the next row. Leaving the last row appends a new one.
bool Cursore::NextEnterableCell(int& r, int& c) {
  const ColonnaList& columns = GetGrid()->GetGridColumns();
  const int count = GetColumnCount();
  for (int next = c + 1; next < count; ++next) {
    if (!columns.IsColumnProtectedAt(next)) {
      c = next;
      return true;
    }
  }
  int first = 0;
  while (first < count && columns.IsColumnProtectedAt(first)) ++first;
  // With every column protected the cursor still goes to the next row, in column 0.
  if (first >= count) first = 0;
  if (r >= GetRowCount() - 1) {
    BDTabDati* table = GetTable();
    if (table == nullptr) return false;
    if (table->RefusesRowChanges()) {
      if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdUnit(table, kMsgProtectedTable);
      return false;
    }
    RigaList added;
    added.AppendRow(Riga(), false);
    QulCartella* file = table->GetFile();
    if (file != nullptr) {
      // Inserting at the row count puts the row behind the last one. The file takes it under an
      // undo name; a table without a file gets it directly.
      file->InsertRows(table, PassoUndo::kNameInsertAddRows, true, added, table->GetRowCount());
    } else {
      table->AppendEmptyRow();
    }
  }
  r = r + 1;
  c = first;
  return true;
}

// Turns a code into a cell in r and c; false means there is nothing to move to. Most codes only
// calculate, but paging scrolls the grid at once and kNextCell may add a row.
bool Cursore::Target(int code, int& r, int& c) {
  BDTGrid* grid = GetGrid();
  const int lastRow = GetRowCount() - 1;
  const int lastColumn = GetColumnCount() - 1;
  switch (code) {
    case kRight:
      if (c < lastColumn) ++c;
      return true;
    case kLeft:
      if (c > 0) --c;
      return true;
    case kUp:
      if (r > 0) --r;
      return true;
    case kDown:
      if (r < lastRow) ++r;
      return true;
    case kPageUp:
    case kPageDown: {
      const int first = code == kPageUp ? grid->PageUpRow() : grid->PageDownRow();
      grid->SetFirstVisibleRow(first);
      // Read back from the grid rather than taken from the page calculation, so the cursor lands
      // on the row that really became the first.
      r = grid->GetFirstRow();
      grid->InvalidateArea(grid->GetRowsArea(), true);
      return true;
    }
    case kHome: c = 0; return true;
    case kEnd: c = lastColumn; return true;
    case kFirstCell:
      r = 0;
      c = 0;
      return true;
    case kLastCell:
      r = lastRow;
      c = lastColumn;
      return true;
    case kNextCell: return NextEnterableCell(r, c);
    case kPreviousCell:
      // Wraps to the end of the row above without skipping protected columns, unlike kNextCell. On
      // the first cell nothing changes, and Move then stops.
      if (c > 0) {
        --c;
      } else if (r > 0) {
        --r;
        c = lastColumn;
      }
      return true;
    case kBlockLeft: c = FindBlockEndLeft(r, c); return true;
    case kBlockRight: c = FindBlockEndRight(r, c); return true;
    case kBlockDown: r = FindBlockEndDown(r, GetColumnFieldId()); return true;
    case kBlockUp: r = FindBlockEndUp(r, GetColumnFieldId()); return true;
    default: return false;
  }
}

// Works on copies, so the position stays as it is until the grid moves the cursor. An unchanged
// target is dropped, though a page code may have scrolled by then.
void Cursore::Move(int code) {
  int r = row;
  int c = column;
  if (!Target(code, r, c)) return;
  if (r == row && c == column) return;
  GetGrid()->MoveCursorTo(r, c);
}

// --- ContextCursore ---

ContextCursore::ContextCursore(BDTGrid* grid, int row, int column) : Cursore(grid, row, column) {}

ContextCursore::~ContextCursore() {
  // The registration holds a callback that reads this object, so it must end before the members
  // go.
  m_openEditor.Close();
  if (m_editing) {
    m_editing = false;
    m_owner = nullptr;
    m_ownerOnly = false;
    m_editText.Empty();
  }
}

// During an edit begun with ownerOnly just the owner hears of changes, and nobody does if it is
// null. Otherwise all observers are told.
void ContextCursore::Notify() {
  if (m_editing && m_ownerOnly) {
    if (m_owner != nullptr) m_owner->OnContextChanged(*this);
    return;
  }
  NotifyObservers();
}

void ContextCursore::Refresh() {
  Cursore::Refresh();
  Notify();
}

// The edit state is cleared before the commit, so the commit's notification reaches all observers
// and not just the owner. On false the refused text is still held, though editing has ended.
bool ContextCursore::EndEdit(const CStringW& text) {
  m_editing = false;
  m_openEditor.Close();
  m_owner = nullptr;
  m_ownerOnly = false;
  return CommitText(text);
}

// Drops the text together with its filled pieces, whose positions mean nothing without it, and
// writes nothing to the table.
void ContextCursore::CancelEdit() {
  m_editing = false;
  m_openEditor.Close();
  m_owner = nullptr;
  m_ownerOnly = false;
  m_editText.Empty();
  m_filled.clear();
  m_pendingFill = PendingFill();
  Notify();
}

CStringW ContextCursore::GetCellText() {
  CStringW text = GetGrid()->GetCellText(row, column);
  m_column.GetTipoDato().FormatForEditing(text, FileLanguage(GetTable()));
  return text;
}

// A data type's length of 0 means no limit, and callers then get a number large enough to compare
// against.
int ContextCursore::GetMaxLength() {
  const int length = m_column.GetTipoDato().GetMaxLength();
  return length == 0 ? kUnlimitedLength : length;
}

bool ContextCursore::IsSpecialChar(char16_t character) {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) return false;
  return table->GetAction()->IsSpecialChar(table->GetId(), row, GetColumnFieldId(), character);
}

// The flags are set before the notification, so the first one already follows the new routing. The
// edit text is not filled here; it arrives through SetEditText or SetEditTextAndCaret.
bool ContextCursore::BeginEdit(IContextObserver* owner, bool ownerOnly) {
  if (m_readOnly) return false;
  m_owner = owner;
  m_editing = true;
  m_ownerOnly = ownerOnly;
  JoinOpenEditors();
  Notify();
  return true;
}

void ContextCursore::JoinOpenEditors() {
  BDTabDati* table = GetTable();
  const void* book = table != nullptr ? static_cast<const void*>(table->GetFile()) : nullptr;
  // Named by its table, as the window shows it; its state is the text typed
  // and the value stored under it.
  const std::u16string name(table != nullptr ? table->GetName().View() : std::u16string_view(u"Cell"));
  // The state is put together whenever the callback is asked, so it reflects the text at that
  // moment. It captures this object, hence every end of an edit closes the registration.
  m_openEditor.Open(book, name, [this] {
    std::u16string state(m_editText.View());
    state += u'\n';
    state += GetCellText().View();
    return state;
  });
}

void ContextCursore::SetCaretPos(int position) {
  m_caret = position;
  Notify();
}

void ContextCursore::SetEditTextAndCaret(const CStringW& text, int position) {
  FollowEditText(text);
  m_caret = position;
  Notify();
}

void ContextCursore::SetEditText(const CStringW& text) {
  FollowEditText(text);
  Notify();
}

// Follows the text before handing it to the grid, so the filled pieces already fit it during the
// commit and still do after a refusal.
bool ContextCursore::CommitText(const CStringW& text) {
  FollowEditText(text);
  const bool written = GetGrid()->CommitCellText(text);
  // A refused text stays in the edit as typed; a written one ends it.
  if (written) {
    m_filled.clear();
    m_pendingFill = PendingFill();
  }
  Notify();
  return written;
}

// Brings m_filled from the old edit text to the new one and then stores the new one. The pieces
// stay sorted, do not overlap and count in positions of m_editText, as GetKeysTyped needs.
void ContextCursore::FollowEditText(const CStringW& text) {
  const std::u16string_view before = m_editText.View();
  const std::u16string_view after = text.View();
  // The part of the text that changed: [first, lastBefore) became
  // [first, lastAfter). The replacement just given for a key, put in at its
  // caret, is that change itself; any other change is found by the common
  // start and end of the two texts.
  size_t first = 0;
  size_t lastBefore = 0;
  size_t lastAfter = 0;
  bool filled = false;
  const PendingFill& pending = m_pendingFill;
  // The check against the old length also keeps substr below from being called past the end.
  if (pending.set && pending.caret <= before.size()) {
    const std::u16string_view inserted = pending.replacement.View();
    // Characters left behind the inserted text. Old "abcd", caret 2, replacement "XYZ" and new
    // "abXYZcd" give 7 - 2 - 3 = 2. A rest shorter than the old tail means that a selection was
    // replaced too.
    const size_t rest = after.size() >= pending.caret + inserted.size() ? after.size() - pending.caret - inserted.size()
                                                                        : std::u16string_view::npos;
    filled = rest != std::u16string_view::npos && rest <= before.size() - pending.caret &&
             after.substr(0, pending.caret) == before.substr(0, pending.caret) &&
             after.substr(pending.caret, inserted.size()) == inserted &&
             after.substr(after.size() - rest) == before.substr(before.size() - rest);
    if (filled) {
      first = pending.caret;
      lastBefore = before.size() - rest;
      lastAfter = pending.caret + inserted.size();
    }
  }
  if (!filled) {
    const size_t shorter = std::min(before.size(), after.size());
    while (first < shorter && before[first] == after[first]) ++first;
    // The common end may not reach into the common start. For "aa" becoming "aaa" the start takes
    // 2, so the end gets 0 and the change is [2, 2) to [2, 3).
    size_t common = 0;
    while (common < shorter - first && before[before.size() - 1 - common] == after[after.size() - 1 - common]) ++common;
    lastBefore = before.size() - common;
    lastAfter = after.size() - common;
  }
  // A replacement equal to the text it replaced leaves both texts the same, yet it must still be
  // noted as filled in.
  if (before != after || filled) {
    std::vector<FilledPiece> kept;
    for (FilledPiece piece : m_filled) {
      // Pieces before the change stay, those behind it shift, and those it touches are dropped and
      // count as typed text from then on.
      if (piece.start + piece.length <= first) {
        kept.push_back(piece);
      } else if (piece.start >= lastBefore) {
        // After a change from [2, 2) to [2, 5) a piece at 5 moves to 5 - 2 + 5 = 8.
        piece.start = static_cast<uint32_t>(piece.start - lastBefore + lastAfter);
        kept.push_back(piece);
      }
    }
    // An empty replacement leaves no piece. A new one is added at the end of the list, so sorting
    // puts it in its place.
    if (filled && lastAfter > first) {
      kept.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(lastAfter - first), pending.key});
      std::sort(kept.begin(), kept.end(),
                [](const FilledPiece& a, const FilledPiece& b) { return a.start < b.start; });
    }
    m_filled = std::move(kept);
  }
  // A pending replacement is good for the very next text only, whether it matched or not.
  m_pendingFill = PendingFill();
  // Stored last, since the old text was read through a view into m_editText.
  m_editText = text;
}

// Puts the key back in place of each piece it filled in: "abXYZcd" with a piece at 2 of length 3
// for q gives "abqcd". The positions fit just the current edit text, so another text comes back
// unchanged.
CStringW ContextCursore::GetKeysTyped(const CStringW& text) const {
  if (m_filled.empty() || text.View() != m_editText.View()) return text;
  const std::u16string_view shown = text.View();
  std::u16string typed;
  size_t at = 0;
  for (const FilledPiece& piece : m_filled) {
    typed.append(shown.substr(at, piece.start - at));
    typed.push_back(piece.key);
    at = piece.start + piece.length;
  }
  typed.append(shown.substr(at));
  CStringW result;
  result.AppendChars(typed.data(), static_cast<uint32_t>(typed.size()));
  return result;
}

bool ContextCursore::ExecuteAction(const CStringW& text) { return GetGrid()->RunContextAction(text); }

ContextActionInfo ContextCursore::GetActionInfo() {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) return ContextActionInfo();
  return table->GetAction()->GetContextActionInfo(table->GetId(), row, GetColumnFieldId());
}

bool ContextCursore::HasSmartFill() {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) return false;
  return table->GetAction()->HasSmartFill(table->GetId(), row, GetColumnFieldId());
}

// Does not change the edit itself: the caller puts the replacement in and sets the text next,
// since any other text set in between uses up the note. A refusal leaves an earlier note alone.
bool ContextCursore::SelectSmartFillItem(const CStringW& typed, int caret, char16_t character,
                                         CStringW& replacement) {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) return false;
  if (!table->GetAction()->SelectSmartFillItem(table->GetId(), row, GetColumnFieldId(), typed, caret, character,
                                               replacement)) {
    return false;
  }
  // The replacement goes into the edit at the caret in the key's place: the
  // next text of the edit notes it as filled in for the key.
  m_pendingFill.set = true;
  m_pendingFill.caret = static_cast<uint32_t>(std::max(caret, 0));
  m_pendingFill.replacement = replacement;
  m_pendingFill.key = character;
  return true;
}

void ContextCursore::FillSmartList(const CStringW& typed, int caret, bool filter, ListaContCampo& list) {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) return;
  table->GetAction()->FillSmartList(table->GetId(), row, GetColumnFieldId(), typed, caret, filter, list);
}

// Without an action the general completion still works, whereas FillSmartList then leaves its list
// untouched.
void ContextCursore::CompleteText(CStringW& text, int& caret, const CStringW& completion) {
  BDTabDati* table = GetTable();
  if (table == nullptr || table->GetAction() == nullptr) {
    ISmartFill::CompleteText(text, caret, completion);
    return;
  }
  table->GetAction()->CompleteText(table->GetId(), row, GetColumnFieldId(), text, caret, completion);
}
