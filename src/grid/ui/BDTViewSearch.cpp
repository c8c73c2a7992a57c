// The grid's search, replace and go to. The settings of the last search
// live program-wide (GetLastSearch, SetLastSearch): Search next goes on with
// them in any table. A search scans an area row by row, each row over the
// area's columns, from the cell right of the cursor and round to it again; a
// replace run scans once from the area's first cell, without wrapping, and
// is one "Replace" undo step that holds each changed row once.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/PasteText.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "platform/owl/TWindow.h"
#include "shell/AppGlobals.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// The help topic of the row number box.
constexpr int kGoToRowHelpTopic = 2410;

// The search dialog's and the confirmation's answers.
constexpr int kAnswerCancel = 0;
constexpr int kAnswerReplace = 2;
constexpr int kAnswerReplaceAll = 3;

// A whole number with an optional minus sign, blanks around it allowed.
bool ReadWholeNumber(CStringW text, int64_t& number) {
  // Only blanks at the two ends are taken off; one inside the text, as in "1 2", fails the digit
  // test below.
  text.TrimCharBoth(u' ');
  const uint32_t length = text.GetLength();
  const uint32_t first = length > 0 && text.GetAt(0) == u'-' ? 1 : 0;
  // An empty text or a lone minus sign has no digits and is refused. The limit of 12 digits keeps
  // the sum in the loop far inside the range of int64_t.
  if (length == first || length - first > 12) return false;
  number = 0;
  for (uint32_t i = first; i < length; ++i) {
    const char16_t unit = text.GetAt(i);
    if (unit < u'0' || unit > u'9') return false;
    // For "-12" the loop starts at index 1 and gets 1, then 1 * 10 + 2 = 12, which is negated at
    // the end. A text like "12a" fails after number has already become 12, so callers use number
    // only when the result is true.
    number = number * 10 + (unit - u'0');
  }
  if (first == 1) number = -number;
  return true;
}

}  // namespace

// Gives the cell's text in the form the search compares: textForm 0 is the text as GetCellText
// returns it, 1 the editing form, any other value the display form. An empty text or an unknown
// column skips the formatting, and a display form that can't be made falls back to the unformatted
// text.
CStringW BDTView::SearchableCellText(int row, int column, int textForm) const {
  CStringW text = GetCellText(row, column);
  const Colonna* target = GetGridColumns().GetColumnAt(column);
  if (target == nullptr || text.IsEmpty() || textForm == 0) return text;
  const unsigned language = FileLanguage();
  if (textForm == 1) {
    target->GetTipoDato().FormatForEditing(text, language);
    return text;
  }
  CStringW shown;
  if (target->GetTipoDato().FormatForDisplay(text, target->GetFormat(), language, shown)) return shown;
  return text;
}

// Scans a rectangle with both ends included: each row is read over the same columns. The bounds
// are cut to the grid, so a range that starts past its end, or lies outside the grid, is simply
// empty and gives false. FindNext relies on this instead of testing its ranges. foundPosition is
// set only on a match.
bool BDTView::FindInRange(const Posizione& from, const Posizione& to, DatiRicerca& settings) {
  const int lastRow = std::min(to.row, GetRowCount() - 1);
  const int lastColumn = std::min(to.column, GetColumnCount() - 1);
  const int firstColumn = std::max(from.column, 0);
  for (int r = std::max(from.row, 0); r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      if (settings.Matches(SearchableCellText(r, c, settings.textForm))) {
        settings.foundPosition = Posizione(r, c);
        return true;
      }
    }
  }
  return false;
}

// Covers the area in up to four ranges. With an area of rows 2 to 5 and columns 1 to 3 and a start
// at (3,2), these are row 3 columns 2 to 3, rows 4 to 5, row 2, then row 3 columns 1 to 2. noWrap
// stops after the second range, at the area's end.
bool BDTView::FindNext(DatiRicerca& settings, bool noWrap) {
  const Posizione start = settings.areaStart;
  const Posizione end = settings.areaEnd;
  const Posizione at = settings.currentPosition;
  if (FindInRange(at, Posizione(at.row, end.column), settings)) return true;
  if (FindInRange(Posizione(at.row + 1, start.column), end, settings)) return true;
  if (noWrap) return false;
  if (FindInRange(start, Posizione(at.row - 1, end.column), settings)) return true;
  return FindInRange(Posizione(at.row, start.column), at, settings);
}

// Only the two match options and the histories come from the last search. The text offered is that
// of the cursor cell in its editing form, the same form the cells are then compared in, and a
// selection of more than one cell presets the search to that area.
DatiRicerca BDTView::NewSearchSettings(bool replaceMode) {
  const DatiRicerca last = GetLastSearch();
  DatiRicerca settings(GetTable() != nullptr ? GetTable()->GetId() : 0, replaceMode);
  settings.wholeWord = last.wholeWord;
  settings.matchCase = last.matchCase;
  settings.searchHistory = last.searchHistory;
  settings.replaceHistory = last.replaceHistory;
  settings.textForm = 1;
  settings.searchText = SearchableCellText(GetCursor().row, GetCursor().column, 1);
  if (replaceMode) settings.replaceText = settings.searchText;
  settings.selectedAreaOnly = !GetSelection().IsSingleCell();
  return settings;
}

// Runs after the dialog, since the choice between selection and whole table can change there. In a
// table without rows areaEnd.row is -1, which leaves nothing to scan.
void BDTView::SetSearchArea(DatiRicerca& settings) {
  if (settings.selectedAreaOnly) {
    settings.areaStart = GetSelection().GetStart();
    settings.areaEnd = GetSelection().GetEnd();
  } else {
    settings.areaStart = Posizione(0, 0);
    settings.areaEnd = Posizione(GetRowCount() - 1, GetColumnCount() - 1);
  }
}

void BDTView::FindAndShow(DatiRicerca& settings) {
  if (FindNext(settings, false)) {
    HideMarks(0);
    MoveCursorTo(settings.foundPosition.row, settings.foundPosition.column);
    ShowMarks(0);
  } else {
    ReportNotFound(settings);
  }
  // Stored after a miss as well, so Search next can repeat the same text. After a match the stored
  // foundPosition is where a search in a selected area goes on.
  SetLastSearch(settings);
}

void BDTView::ReportNotFound(const DatiRicerca& settings) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItem(GetTable(), settings.searchText, StringIds::kMsgTextNotFound);
}

void BDTView::Search() {
  if (GetTable() == nullptr) return;
  DatiRicerca settings = NewSearchSettings(false);
  if (GetUserDialogs()->SearchSettings(settings) == kAnswerCancel) return;
  SetSearchArea(settings);
  // Starting one column right of the cursor makes the cursor's own cell the last one looked at;
  // from the last column the scan goes on in the next row.
  settings.currentPosition = Posizione(GetCursor().row, GetCursor().column + 1);
  FindAndShow(settings);
}

void BDTView::SearchNext() {
  if (GetTable() == nullptr) return;
  DatiRicerca settings = GetLastSearch();
  // The stored area is reused without asking for the present selection, and the start is the last
  // match, not the cursor.
  if (settings.selectedAreaOnly && settings.tableId == GetTable()->GetId()) {
    settings.currentPosition = Posizione(settings.foundPosition.row, settings.foundPosition.column + 1);
  } else {
    // Another table, or the whole table: from the cursor over this table.
    settings.selectedAreaOnly = false;
    settings.tableId = GetTable()->GetId();
    SetSearchArea(settings);
    settings.currentPosition = Posizione(GetCursor().row, GetCursor().column + 1);
  }
  FindAndShow(settings);
}

void BDTView::CeSearchNext(OWL::TCommandEnabler& enabler) {
  const DatiRicerca last = GetLastSearch();
  // A replace run also stores its settings as the last search; replaceMode keeps the command off
  // after one.
  enabler.Enable(last.searchText.HasText() && !last.replaceMode);
}

// Returns true only when the table took the new value. Each refusal returns false and leaves the
// cell as it was, so the caller can go on with the next match. undo is null while the undo history
// is off, and no rows are snapshotted then.
bool BDTView::ReplaceFoundCell(const DatiRicerca& settings, const CStringW& newText, OperazioneUndo* undo,
                               std::vector<int>& snapshotRows) {
  BDTabDati* table = GetTable();
  const int r = settings.foundPosition.row;
  const Colonna* column = GetGridColumns().GetColumnAt(settings.foundPosition.column);
  const Riga* row = table->GetRows().GetAt(r);
  if (column == nullptr || row == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  if (row->protection != Riga::kNotProtected || column->IsProtected()) {
    if (messages != nullptr) messages->AddMsgIdAt(table, StringIds::kMsgProtectedCell, r, column->GetColumnId());
    return false;
  }
  // The replacement goes back into the stored form; a text the type would
  // read only by dropping part of it is refused, and the cell keeps its value.
  CStringW value = newText;
  const int code = NormalizePastedCell(column->GetTipoDato(), value);
  if (code != TipoDato::kOk) {
    if (messages != nullptr) table->ReportCellError(TipoDato::GetTableErrorMessageId(code), r, column->GetColumnId(), newText);
    return false;
  }
  // Matches come in row order: a row is snapshotted before its first change.
  if (undo != nullptr && (snapshotRows.empty() || snapshotRows.back() != r)) {
    undo->AddRowSnapshot(*row, r);
    snapshotRows.push_back(r);
  }
  return table->SetCellValue(r, column->GetColumnId(), value);
}

void BDTView::Replace() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return;
  DatiRicerca settings = NewSearchSettings(true);
  int answer = GetUserDialogs()->SearchSettings(settings);
  if (answer == kAnswerCancel) return;
  SetLastSearch(settings);
  SetSearchArea(settings);
  settings.currentPosition = settings.areaStart;

  std::unique_ptr<PassoUndo> step;
  OperazioneUndo* operation = nullptr;
  if (file->GetUndoHistory().IsEnabled()) {
    step = std::make_unique<PassoUndo>(PassoUndo::kNameReplace);
    // The step owns the operation; this pointer is good only until the step is handed to the
    // history after the loop.
    operation = step->AddViewOperation(OperazioneUndo::kRowsChanged, this, GetCursor().row, 0);
    operation->SetTableWasModified(table->IsModified());
  }
  std::vector<int> snapshotRows;
  bool anyFound = false;
  int firstChanged = -1;
  int lastChanged = -1;
  // Each pass goes on right of the last match and never wraps, so replacing "a" with "aa" does not
  // find its own result again.
  while (FindNext(settings, true)) {
    anyFound = true;
    CStringW newText = settings.newText;
    // Once the answer is replace all, no more questions are asked. An answer that is neither
    // cancel nor one of the two replace answers skips the cell.
    if (answer != kAnswerReplaceAll) {
      MoveCursorTo(settings.foundPosition.row, settings.foundPosition.column);
      answer = GetUserDialogs()->ConfirmReplace(settings.foundText, newText);
      if (answer == kAnswerCancel) break;
    }
    if ((answer == kAnswerReplace || answer == kAnswerReplaceAll) &&
        ReplaceFoundCell(settings, newText, operation, snapshotRows)) {
      const int r = settings.foundPosition.row;
      firstChanged = firstChanged < 0 ? r : std::min(firstChanged, r);
      lastChanged = std::max(lastChanged, r);
    }
    settings.currentPosition = Posizione(settings.foundPosition.row, settings.foundPosition.column + 1);
  }
  // Cancelling midway keeps the replacements made so far, and they are still pushed as one step.
  // With no snapshot the step is dropped.
  if (step != nullptr && !snapshotRows.empty()) file->GetUndoHistory().PushStep(std::move(step));
  if (!anyFound) ReportNotFound(settings);
  if (firstChanged >= 0) GetCursor().Refresh();
  file->RefreshComputedData();
}

void BDTView::GoToRow() {
  if (GetTable() == nullptr || GetRowCount() == 0) return;
  CStringW text;
  if (!GetUserDialogs()->InputNumber(GetResString(StringIds::kGoToRowPrompt), GetRowCount(), kGoToRowHelpTopic,
                                     text)) {
    return;
  }
  int64_t number = 0;
  if (!ReadWholeNumber(text, number)) return;
  // Rows are typed from 1 and counted from 0. In a table of 50 rows, 1 gives row 0, -3 also gives
  // 0, and 999 gives 49. The test for an empty table above matters here, as std::clamp needs a
  // lower bound not above the upper one.
  const int row = static_cast<int>(std::clamp<int64_t>(number - 1, 0, GetRowCount() - 1));
  MoveCursorTo(row, GetCursor().column);
}
