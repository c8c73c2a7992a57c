// BDTView: the grid's own commands (moving between tables and views, Ctrl+
// Enter, the jump to the original row, hiding a table, the smart list and
// the file's default text style) and the enablers of the command table.

#include <algorithm>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/DatiCartella.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoVisteList.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/TextStyleFlags.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"

namespace {

// The text of the Undo (Redo) item: the step's name after the shortcut's
// separator (character 8), the plain text for a step without a name, the
// "No" text when no step concerns the table.
CStringW UndoItemText(bool redo, bool possible, int stepName) {
  // Nothing to undo or redo: the item gets neither a name nor a key. CeUndoRedo passes the
  // history's step name even then, so it has to be ignored here.
  if (!possible) return GetResString(redo ? StringIds::kNoRedo : StringIds::kNoUndo);
  CStringW text;
  if (stepName != 0) {
    text = GetResString(redo ? StringIds::kRedoNamed : StringIds::kUndoNamed);
    // stepName is itself a string id. Its text takes the place of "@1" in the sentence that names
    // the step.
    text.ReplaceAll(CStringW(u"@1"), GetResString(static_cast<unsigned>(stepName)));
  } else {
    text = GetResString(redo ? StringIds::kRedoOperation : StringIds::kUndoOperation);
  }
  text.AppendChar(u'\b');
  text.Append(redo ? u"Ctrl+Y" : u"Ctrl+Z");
  return text;
}

}  // namespace

// --- Rows ---

bool BDTView::AddRowAndMove() {
  // The selection's end and the row count are read before InsertRows, because afterwards they no
  // longer describe the old state. An insert that answers true but leaves the count as it was is
  // treated as a failure, and the cursor stays.
  EndCopyMode();
  const int last = GetSelection().GetEnd().row;
  const int before = GetRowCount();
  if (!InsertRows(true, false) || GetRowCount() <= before) return false;
  // The row below the old selection, held to the last one. With 10 rows, a selection ending on row
  // 4 and one row added, min(5, 10) puts the cursor on row 5, column 0.
  MoveCursorTo(std::min(last + 1, GetRowCount() - 1), 0);
  return true;
}

// Applies the same test to the cursor's row as CeGoToOriginalRow. A row with a negative
// sourceIndex ends here silently, so the message in ShowOriginalRow is left for an original that
// is looked for and not found.
bool BDTView::GoToOriginalRow() {
  BDTabDati* table = GetTable();
  QulDataWindow* window = GetWindow();
  if (table == nullptr || window == nullptr || table->GetSourceTableId() == 0) return false;
  const Riga* row = GetRowAt(GetCursor().row);
  if (row == nullptr || row->sourceIndex < 0) return false;
  return ShowOriginalRow(GetCursor().row);
}

// Takes the row as an argument because a double click on a row number calls it too.
// FindOriginalRow turns the row into its place in the source table, and the window then shows that
// table at that row.
bool BDTView::ShowOriginalRow(int row) {
  BDTabDati* table = GetTable();
  QulDataWindow* window = GetWindow();
  if (table == nullptr || window == nullptr || table->GetSourceTableId() == 0) return false;
  const int32_t original = table->FindOriginalRow(row);
  if (original < 0) {
    // Said in the messages window, with its beep: no box to close besides.
    GetMsgMgr()->ListTypedRowMsgId(table, CStringW(), StringIds::kMsgOriginalRowGone, row, 0);
    return false;
  }
  return window->ShowDataUnitAt(table->GetSourceTableId(), -1, original, -1) != nullptr;
}

// --- Tables and views ---

bool BDTView::ShowNextTable() { return ShowNeighbourTable(true); }
bool BDTView::ShowPreviousTable() { return ShowNeighbourTable(false); }

bool BDTView::ShowNeighbourTable(bool forward) {
  QulCartella* file = GetFile();
  QulDataWindow* window = GetWindow();
  BDTabDati* table = GetTable();
  if (file == nullptr || window == nullptr || table == nullptr) return false;
  // The file's units in table order, walked from this table onwards (or
  // backwards), then once more from the other end.
  std::vector<QulDataUnit*> units;
  for (const auto& unit : file->GetUnits()) units.push_back(unit.get());
  // Reversing the list lets one forward search serve both directions. With A, B, C, D and C
  // hidden, going on from B finds D; going back from A finds nothing after it and starts again at
  // D.
  if (!forward) std::reverse(units.begin(), units.end());
  const auto self = std::find(units.begin(), units.end(), static_cast<QulDataUnit*>(table));
  const auto shown = [](const QulDataUnit* unit) { return unit->IsShown(); };
  // A table that is not among the units has no place to go on from, and self + 1 would step past
  // the end. The search then goes straight to the pass from the start.
  auto found = self != units.end() ? std::find_if(self + 1, units.end(), shown) : units.end();
  // This pass can come round to the current table itself, when it is the only one shown.
  if (found == units.end()) found = std::find_if(units.begin(), units.end(), shown);
  if (found == units.end()) return false;
  return window->ShowDataUnitAt((*found)->GetId(), -1, -1, -1) != nullptr;
}

bool BDTView::ShowNextView() { return ShowNeighbourView(true); }
bool BDTView::ShowPreviousView() { return ShowNeighbourView(false); }

bool BDTView::ShowNeighbourView(bool forward) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  TipoVisteList& views = table->GetViews();
  // Forwards over the positions 0 to 9, backwards over 10 down to 0: a view
  // at position 10 is reached only backwards.
  std::vector<int> ids;
  for (int i = 0; i <= 10; ++i) {
    const int position = forward ? i : 10 - i;
    if (forward && position == 10) break;
    // An id of 0 counts as no view at that position, so gaps are stepped over and ids holds just
    // the views found, in walking order.
    const int id = views.GetViewIdByPosition(position, false);
    if (id != 0) ids.push_back(id);
  }
  if (ids.empty()) return false;
  const auto current = std::find(ids.begin(), ids.end(), GetCurrentViewId());
  // The last view wraps to the first, and so does a current view missing from the list. With ids
  // 3, 5, 8, view 5 leads to 8 and view 8 to 3. Going backwards the list is already reversed, so
  // the same step gives the previous view.
  const int next = current == ids.end() || current + 1 == ids.end() ? ids.front() : *(current + 1);
  views.SetCurrentViewId(next);
  SetView(next);
  Refresh();
  return true;
}

// The table is marked hidden before the move; otherwise the search, when it wraps, could pick it
// again. If no other table is shown, the search fails and the window stays on this one. The method
// doesn't test IsSaved: only CeHideCurrentTable and the context menu do.
void BDTView::HideCurrentTable() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  table->SetShown(false);
  if (GetWindow() != nullptr) GetWindow()->Invalidate();
  ShowPreviousTable();
}

// --- Settings ---

void BDTView::ToggleSmartList() {
  ImpostazioniProgramma* settings = GetProgramSettings();
  // The flag belongs to the program's settings, not to this table or file; CeSmartList shows it as
  // the check mark.
  settings->SmartListEnabled = !settings->SmartListEnabled;
}

bool BDTView::SetDefaultStyle() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  ListaContCampo styles;
  BuildTextStyleList(styles, true);
  const int32_t current = file->GetProperties().StileDefault;
  CStringW key;
  // Style 0 means no default and is an empty key in the list. Style 12 goes in as "12" and comes
  // back through ToInt below.
  if (current != 0) key = CStringW::FromStdUtf8(std::to_string(current));
  if (!GetUserDialogs()->ChooseFromList(GetResString(StringIds::kSetDefaultStylePrompt), styles, key)) return false;
  // The edit is made on a copy, so ApplyEditedProperties gets a complete set in which StileDefault
  // alone was touched. A cancelled choice has already returned and changes nothing.
  DatiCartella edited = file->GetProperties();
  edited.StileDefault = key.IsEmpty() ? 0 : key.ToInt();
  file->ApplyEditedProperties(edited);
  GetWindowManager().UpdateWindowsOfFile(file, QulDataWindow::kUpdateViews, 0, 0);
  return true;
}

// --- Row heights ---

void BDTView::CmCalculateRowHeight() {
  EndCopyMode();
  CalculateRowHeights(GetSelection().GetStart().row, GetSelection().GetEnd().row);
}

void BDTView::CmCalculateAllRowHeights() {
  EndCopyMode();
  // An empty table would give the range 0 to -1.
  if (GetRowCount() > 0) CalculateRowHeights(0, GetRowCount() - 1);
}

// --- Help (WM_HELP) ---

OWL::TResult BDTView::EvHelp(OWL::TParam1, OWL::TParam2) {
  ShowAppHelpTopic(0);
  return 1;
}

// --- Enablers ---

void BDTView::CeAddRowAndMove(OWL::TCommandEnabler& enabler) {
  enabler.Enable(true);
  enabler.SetText(GetResString(StringIds::kAddRowItem).View());
}

void BDTView::CeGoToOriginalRow(OWL::TCommandEnabler& enabler) {
  const BDTabDati* table = GetTable();
  const Riga* row = GetRowAt(GetCursor().row);
  enabler.Enable(table != nullptr && table->GetSourceTableId() != 0 && row != nullptr && row->sourceIndex >= 0);
}

void BDTView::CeHideCurrentTable(OWL::TCommandEnabler& enabler) {
  const BDTabDati* table = GetTable();
  enabler.Enable(table != nullptr && !table->IsSaved());
}

void BDTView::CeSmartList(OWL::TCommandEnabler& enabler) {
  enabler.Enable(true);
  enabler.SetCheck(GetProgramSettings()->SmartListEnabled ? OWL::TCommandEnabler::Checked
                                                          : OWL::TCommandEnabler::Unchecked);
}

void BDTView::CeUndoRedo(OWL::TCommandEnabler& enabler) {
  QulCartella* file = GetFile();
  // One enabler serves both commands: any id other than kRedo is handled as Undo. Without a file
  // the defaults below give a disabled item with the "No" text.
  const bool redo = enabler.GetId() == CommandIds::kRedo;
  bool possible = false;
  int name = 0;
  if (file != nullptr) {
    const StoriaUndo& history = file->GetUndoHistory();
    possible = redo ? history.CanRedoFor(GetTable()) : history.CanUndoFor(GetTable());
    name = redo ? history.GetRedoName() : history.GetUndoName();
  }
  enabler.Enable(possible);
  enabler.SetText(UndoItemText(redo, possible, name).View());
}
