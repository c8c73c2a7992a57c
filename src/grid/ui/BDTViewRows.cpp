// The grid's editing and row commands: undo and redo for the table, insert,
// add, delete, copy, paste and duplicate rows (the file's row buffer is kept
// by its undo history), protect and unprotect rows, copy from the row above,
// the context action of a cell, the cell text dialog, page breaks, row text
// styles, renaming a code and the memorized texts of a table. Each change is
// one named undo step of the file.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/Progress.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/BDTView_p.h"
#include "grid/ui/QulDataWindow.h"
#include "importexport/ImportaBase.h"
#include "importexport/ImportText.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/DlgInputBoxMinMax.h"
#include "shell/ui/DlgModificaTestoCella.h"

using gridview::Message;
using gridview::QuietTable;

namespace {

// Help topics of the row-count prompts.
constexpr int kHelpInsertRows = 2400;
constexpr int kHelpAddRows = 2401;
constexpr int kHelpDeleteRows = 2402;
// Protecting and unprotecting share this topic; only their prompt texts differ.
constexpr int kHelpProtectRows = 2403;
constexpr int kHelpCopyRows = 2405;
// Row field that a pasted row leaves behind.
constexpr int kFieldNotPasted = 2;

// The standard row-count prompt. It proposes the value and writes count only when the box is
// confirmed; after a cancel count keeps what the caller put there and the answer is false.
bool AskInBox(QulDataWindow* window, const CStringW& prompt, int helpTopic, int value, int limit, int& count) {
  DlgInputBoxMinMax box(window, prompt, CStringW::FromAscii(std::to_string(value).c_str()));
  box.SetHelpTopic(helpTopic);
  // A limit of 0 means no upper bound: InsertRows asks that way, because added rows are not
  // bounded by the rows already there.
  if (limit > 0) box.SetRange(0, limit);
  if (box.Execute() != IDOK) return false;
  count = box.GetText().ToInt();
  return true;
}

// One prompt shared by all views, replaceable through SetRowCountPrompt. It is never null, so
// AskRowCount calls it without a test.
BDTView::RowCountPrompt g_rowCountPrompt = &AskInBox;

// A protected table, or one the program fills, takes no row changes: says
// so and answers true.
bool RefusedAsProtected(BDTabDati* table) {
  if (!table->RefusesRowChanges()) return false;
  Message(table, StringIds::kMsgProtectedTable);
  return true;
}

// Where the cell text dialog was last left while the program runs.
OWL::TRect g_cellTextRect;

// A step of the name with one operation of the kind on the view's rows from
// the first row; it records whether the table was modified before.
std::unique_ptr<PassoUndo> MakeStep(BDTView* view, int nameId, int kind, int first, int count,
                                    OperazioneUndo*& operation) {
  // The count is the number of rows after the first, not the number of rows: 5 rows from row 3 are
  // passed as 3 and 4, a single row as count 0. The step stays with the caller, who adds row
  // snapshots through the operation and pushes the step into the history only once the change
  // holds.
  auto step = std::make_unique<PassoUndo>(nameId);
  operation = step->AddViewOperation(kind, view, first, count);
  // The flag is read here, so the step must be made before the table is touched; made later, it
  // would record the change's own modification.
  operation->SetTableWasModified(view->GetTable()->IsModified());
  return step;
}

// The file's newest undo (redo) step when it concerns the table; the file's
// computed data are then refreshed.
bool UndoOrRedo(QulCartella* file, const BDTabDati* table, bool redo) {
  if (file == nullptr) return false;
  StoriaUndo& history = file->GetUndoHistory();
  // The table is asked about first, and the history moves only when that answer is true. A step
  // that does not concern this table therefore stays where it is.
  const bool done = redo ? history.CanRedoFor(table) && history.Redo() : history.CanUndoFor(table) && history.Undo();
  if (done) file->RefreshComputedData();
  return done;
}

// The style-code changes of the row style commands.
int32_t WholeCode(int32_t, int32_t code) { return code; }
// Rebuilds the code from its parts, so the row keeps its own size and italic: a 120 italic code
// with on = 1 becomes 120 bold italic.
int32_t WithBold(int32_t code, int32_t on) {
  return MakeTextStyle(TextStyleSize(code), on != 0, IsTextStyleItalic(code));
}
// The counterpart of WithBold: size and bold are kept and only the italic part is replaced.
int32_t WithItalic(int32_t code, int32_t on) {
  return MakeTextStyle(TextStyleSize(code), IsTextStyleBold(code), on != 0);
}

}  // namespace

// Returns the prompt that was in force, so that a caller can put it back later; null brings back
// the standard box.
BDTView::RowCountPrompt BDTView::SetRowCountPrompt(RowCountPrompt prompt) {
  const RowCountPrompt previous = g_rowCountPrompt;
  g_rowCountPrompt = prompt != nullptr ? prompt : &AskInBox;
  return previous;
}

// --- Commands ---

void BDTView::CmRowCommand(unsigned id) {
  // The commands of this first switch return from it and leave the copy mode standing, except the
  // one that ends it. The rest fall through to the second switch.
  switch (id) {
    case CommandIds::kEndCopyMode: EndCopyMode(); return;
    case CommandIds::kEditCellText: EditCellText(); return;
    case CommandIds::kCopyFromAbove: CopyFromAbove(); return;
    case CommandIds::kCopyFromAboveAndMove:
      // The cursor moves on only after a successful copy, so a refusal leaves it on the cell
      // concerned.
      if (CopyFromAbove()) GetCursor().Move(Cursore::kNextCell);
      return;
    case CommandIds::kContextAction: ExecuteCommand(1, CStringW()); return;
    case CommandIds::kContextAction2: ExecuteCommand(2, CStringW()); return;
    case CommandIds::kRenameCode: RenameCode(); return;
    case CommandIds::kMemorizedTexts: ShowMemorizedTexts(); return;
    default: break;
  }
  // The others end the copy mode first.
  EndCopyMode();
  // The cursor's row decides what bold and italic toggle to, and the whole selection then gets
  // that one state. With rows 3 to 5 selected and the cursor on a bold row, all three end up not
  // bold, whatever they were before.
  const int32_t style = GetRowAt(GetCursor().row) != nullptr ? GetRowAt(GetCursor().row)->textStyle : 0;
  switch (id) {
    case CommandIds::kUndo: Undo(); break;
    case CommandIds::kRedo: Redo(); break;
    case CommandIds::kInsertRows: InsertRows(false, true); break;
    case CommandIds::kAddRows: InsertRows(true, true); break;
    case CommandIds::kPasteRows: PasteRows(false, PassoUndo::kNamePasteRows); break;
    case CommandIds::kCopyRows: CopyRows(); break;
    case CommandIds::kDeleteRows: DeleteRows(); break;
    case CommandIds::kDuplicateRows: DuplicateRows(); break;
    case CommandIds::kProtectRows: ProtectRows(Riga::kProtected); break;
    case CommandIds::kUnprotectRows: ProtectRows(Riga::kNotProtected); break;
    case CommandIds::kPageBreak: TogglePageBreak(); break;
    // Sizes are passed in tenths of a point, so 8 points is 80, and 0 stands for the default size.
    case CommandIds::kRowsDefaultSize: SetRowsTextSize(0); break;
    case CommandIds::kRows8Points: SetRowsTextSize(80); break;
    case CommandIds::kRows10Points: SetRowsTextSize(100); break;
    case CommandIds::kRows12Points: SetRowsTextSize(120); break;
    case CommandIds::kRows14Points: SetRowsTextSize(140); break;
    // The two bold size commands write a complete style code, so an italic row loses its italic;
    // the plain size commands go through SetRowsTextSize, which carries bold and italic over.
    case CommandIds::kRows12PointsBold: SetRowsStyle(MakeTextStyle(120, true, false)); break;
    case CommandIds::kRows14PointsBold: SetRowsStyle(MakeTextStyle(140, true, false)); break;
    case CommandIds::kRowsBold: SetRowsBold(!IsTextStyleBold(style)); break;
    case CommandIds::kRowsItalic: SetRowsItalic(!IsTextStyleItalic(style)); break;
    default: break;
  }
}

void BDTView::CeRowCommand(OWL::TCommandEnabler& enabler) {
  BDTabDati* table = GetTable();
  const unsigned id = enabler.GetId();
  const Riga* row = GetRowAt(GetCursor().row);
  if (id == CommandIds::kPasteRows) {
    enabler.Enable(CanPasteRows());
  } else if (id == CommandIds::kPageBreak) {
    enabler.Enable(true);
    // The check mark follows the cursor's row, the same row TogglePageBreak changes, and not the
    // selection.
    enabler.SetCheck(row != nullptr && row->newPage ? OWL::TCommandEnabler::Checked : OWL::TCommandEnabler::Unchecked);
  } else if (id == CommandIds::kMemorizedTexts) {
    enabler.Enable(table != nullptr && table->IsSaved() && !table->IsProtected());
  } else if (id == CommandIds::kRenameCode) {
    QulAction* action = table != nullptr ? table->GetAction() : nullptr;
    enabler.Enable(action != nullptr &&
                   action->CanRenameCode(table->GetId(), GetCursor().row, GetCursor().GetColumnFieldId()));
  } else {
    // The style items: checked only over one row, after its style.
    enabler.Enable(true);
    // With several rows selected nothing is checked, since their styles may differ. Ids without a
    // case below, such as the bold size commands, are enabled and stay unchecked.
    bool checked = false;
    if (row != nullptr && GetSelection().GetStart().row == GetSelection().GetEnd().row) {
      const int32_t style = row->textStyle;
      switch (id) {
        case CommandIds::kRowsDefaultSize: checked = TextStyleSize(style) == 0; break;
        case CommandIds::kRows8Points: checked = TextStyleSize(style) == 80; break;
        case CommandIds::kRows10Points: checked = TextStyleSize(style) == 100; break;
        case CommandIds::kRows12Points: checked = TextStyleSize(style) == 120; break;
        case CommandIds::kRows14Points: checked = TextStyleSize(style) == 140; break;
        case CommandIds::kRowsBold: checked = IsTextStyleBold(style); break;
        case CommandIds::kRowsItalic: checked = IsTextStyleItalic(style); break;
        default: break;
      }
    }
    enabler.SetCheck(checked ? OWL::TCommandEnabler::Checked : OWL::TCommandEnabler::Unchecked);
  }
}

// --- Copy mode, undo and redo ---

bool BDTView::EndCopyMode() {
  if (GetCopySource() == nullptr) return false;
  SetCopySource(nullptr);
  // Without a source table CanPasteRows answers false, so ending an active copy mode also takes
  // the row buffer out of use. CopyRows fills the buffer after this call, which is why its rows
  // can still be pasted.
  if (QulCartella* file = GetFile()) file->GetUndoHistory().SetDeletedRowsTable(nullptr);
  InvalidateMarks();
  return true;
}

bool BDTView::Undo() { return UndoOrRedo(GetFile(), GetTable(), false); }

bool BDTView::Redo() { return UndoOrRedo(GetFile(), GetTable(), true); }

// --- Row counts, insert and delete ---

int BDTView::AskRowCount(int& first, unsigned promptId, int helpTopic, int limit) {
  // Sets first to the selection's first row on every path and answers how many rows to work on, 0
  // when the prompt is cancelled. A selection of whole rows already states the number, so nothing
  // is asked: rows 4 to 6 give 3. That early answer does not pass the limit, which is why
  // FillRowBuffer and ProtectRows check the table's end themselves.
  const ZonaSelezione& selection = GetSelection();
  first = selection.GetStart().row;
  const int selected = selection.GetEnd().row - first + 1;
  if (selection.IsWholeRows()) return selected;
  int count = 0;
  if (!g_rowCountPrompt(GetWindow(), GetResString(promptId), helpTopic, selected, limit, count)) return 0;
  // The limit is applied again because a prompt set through SetRowCountPrompt need not keep to it;
  // a negative number counts as 0.
  if (limit > 0) count = std::min(count, limit);
  return std::max(0, count);
}

// With add the rows go below the selection, otherwise above its first row. Without ask the count
// is 1, or the number of selected rows when whole rows are selected.
bool BDTView::InsertRows(bool add, bool ask) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr || RefusedAsProtected(table)) return false;
  int first = GetSelection().GetStart().row;
  int count = 1;
  if (ask) {
    count = add ? AskRowCount(first, StringIds::kPromptRowsToAdd, kHelpAddRows, 0)
                : AskRowCount(first, StringIds::kPromptRowsToInsert, kHelpInsertRows, 0);
  } else if (GetSelection().IsWholeRows()) {
    count = GetSelection().GetEnd().row - first + 1;
  }
  if (count <= 0) return false;
  // More rows than the table can hold would only freeze the program.
  if (count > table->GetRowRoom()) {
    CStringW text = GetResString(StringIds::kMsgTooManyRows);
    CStringW most;
    most.SetInt(BDTabDati::kMaxRows, true);
    text.ReplaceAll(CStringW(u"@1"), most);
    if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgText(table, CStringW(), text, -1, 0);
    return false;
  }
  // The position may equal the row count, which means after the last row: in a table of 10 rows
  // with the selection ending at row 9, adding gives 10. The clamp keeps a selection reaching past
  // the rows from giving a larger position.
  const int at = std::clamp(add ? GetSelection().GetEnd().row + 1 : first, 0, table->GetRowCount());
  OperazioneUndo* operation = nullptr;
  std::unique_ptr<PassoUndo> step =
      MakeStep(this, PassoUndo::kNameInsertAddRows, OperazioneUndo::kRowsInserted, at, count - 1, operation);
  // A failed insertion drops the step together with its owner, so the history gets no entry for
  // rows that never came in.
  if (!table->InsertEmptyRows(at, count)) return false;
  file->GetUndoHistory().PushStep(std::move(step));
  file->RefreshComputedData();
  return true;
}

bool BDTView::DeleteRows() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr || RefusedAsProtected(table)) return false;
  int first = 0;
  // The rows from the selection's start to the table's end: with 10 rows and the start at row 7,
  // at most 3 can be asked for.
  const int limit = table->GetRowCount() - GetSelection().GetStart().row;
  const int count = AskRowCount(first, StringIds::kPromptRowsToDelete, kHelpDeleteRows, limit);
  // The file carries out the deletion, so unlike the other row commands this one neither makes nor
  // pushes a step here.
  if (count <= 0 || !file->DeleteRows(table, true, first, count)) return false;
  file->RefreshComputedData();
  return true;
}

// --- The row buffer ---

void BDTView::FillRowBuffer(int first, int last) {
  // The table and the file must exist; CopyRows and DuplicateRows test both before calling.
  const RigaList& rows = GetTable()->GetRows();
  StoriaUndo& history = GetFile()->GetUndoHistory();
  // The buffer remembers which table its rows came from; CanPasteRows and PasteRows decide by this
  // table whether and how the rows may be pasted.
  history.SetDeletedRowsTable(GetTable());
  RigaList& buffer = history.GetDeletedRows();
  IProgress& progress = GetProgress();
  progress.Begin(last - first + 1, StringIds::kTextCopyRows);
  // The second condition stops at the table's end when the requested range runs past it, as a
  // whole-row selection can.
  for (int r = first; r <= last && r < rows.GetCount(); ++r) {
    progress.Step();
    buffer.AppendRow(*rows.GetAt(r), true);
  }
  progress.End();
}

// Copying leaves the table as it is, so it needs no undo step and is allowed on a protected table
// too.
bool BDTView::CopyRows() {
  BDTabDati* table = GetTable();
  if (table == nullptr || GetFile() == nullptr) return false;
  int first = 0;
  const int limit = table->GetRowCount() - GetSelection().GetStart().row;
  const int count = AskRowCount(first, StringIds::kPromptRowsToCopy, kHelpCopyRows, limit);
  if (count <= 0) return false;
  FillRowBuffer(first, first + count - 1);
  return true;
}

// Rows go back only into the table they came from, with one exception, the pair of a table and its
// memorized texts. The test uses the buffer in the file's own history.
bool BDTView::CanPasteRows() const {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  const StoriaUndo& history = file->GetUndoHistory();
  const BDTabDati* source = history.GetDeletedRowsTable();
  if (source == nullptr || history.GetDeletedRows().IsEmpty()) return false;
  if (source == table) return true;
  // The memorized texts and the table whose texts they are, either way.
  if (table->GetId() == TableIds::kMemorizedTexts && table->GetMemorizedSourceId() == source->GetId()) return true;
  return source->GetId() == TableIds::kMemorizedTexts && source->GetMemorizedSourceId() == table->GetId();
}

// The work runs in a fixed order: mark the rows to refuse, report them, make the step for the
// remaining count, insert, then notify the views once. A stepNameId of 0 takes the ordinary paste
// name; DuplicateRows passes its own.
bool BDTView::PasteRows(bool after, int stepNameId) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr || RefusedAsProtected(table)) return false;
  if (!CanPasteRows()) return false;
  const RigaList& buffer = file->GetUndoHistory().GetDeletedRows();
  const int at =
      std::clamp(after ? GetSelection().GetEnd().row + 1 : GetSelection().GetStart().row, 0, table->GetRowCount());
  // Rows coming into a book's Transactions (rows duplicated, rows of the
  // row buffer) pass the refusal every road of rows into a
  // book passes: a row the book would not book now (dated in the
  // transaction lock, naming an account it lacks ...) is left out, named by
  // its row in the buffer, and counted.
  std::vector<char> refused(static_cast<size_t>(buffer.GetCount()), 0);
  int32_t refusedCount = 0;
  ImportRefusals refusals;
  // The memorized texts are patterns the user finishes in the rows (their
  // dates, say): they come in as they are.
  ContBase* book = dynamic_cast<ContBase*>(file->GetAction());
  // Declared outside the block that fills it, so that for a book's Transactions it lives until the
  // method returns, past the insertion and the refresh.
  std::optional<RowRoadEnd> end;
  // The source must be the Transactions table itself, so rows coming from its memorized texts skip
  // the check below.
  if (book != nullptr && table == book->GetTransactions() && file->GetUndoHistory().GetDeletedRowsTable() == table) {
    end.emplace(*book, RowRoad::kRowBuffer);
    for (int i = 0; i < buffer.GetCount(); ++i) {
      const Riga& row = *buffer.GetAt(i);
      // Empty rows are not tested and are pasted like the accepted ones. The number i + 1 counts
      // the buffer's rows from 1 for the message.
      if (row.IsEmpty() || !RefuseUnbookedImportRow(*book, row, i + 1, refusals, RowRoad::kRowBuffer)) continue;
      refused[static_cast<size_t>(i)] = 1;
      ++refusedCount;
    }
  }
  // Of 5 rows in the buffer with 2 refused, 3 go in; the step then gets 2 as its count and the
  // views are told of 3 rows.
  const int count = buffer.GetCount() - refusedCount;
  if (refusedCount > 0) {
    // The refusals are reported before the count is tested, so the user learns the reasons even
    // when no row is left to paste.
    refusals.Send(table, StringIds::kSourceRow);
    CStringW number;
    number.SetInt(refusedCount);
    CStringW text = GetResString(StringIds::kMsgPasteRowsRefused);
    text.ReplaceAll(CStringW(u"@1"), number);
    MsgMgr::NoDialogScope noBox(GetMsgMgr());
    GetMsgMgr()->AddMessage(TipoMessaggio(table, -1, 0, CStringW(), text, static_cast<int>(StringIds::kMsgPasteRowsRefused)));
  }
  // Leaving here, before the step is made, keeps the table and the history unchanged when every
  // row was refused.
  if (count <= 0) return false;
  OperazioneUndo* operation = nullptr;
  std::unique_ptr<PassoUndo> step =
      MakeStep(this, stepNameId != 0 ? stepNameId : PassoUndo::kNamePasteRows, OperazioneUndo::kRowsInserted, at,
               count - 1, operation);
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextRedoRows);
  {
    // The quiet scope closes before the single notice for the whole block of rows goes out below.
    QuietTable quiet(table);
    QulAction* action = table->GetAction();
    // Always inserted at the same row, the last first: the buffer's order.
    for (int i = buffer.GetCount() - 1; i >= 0; --i) {
      // Refused rows are skipped without leaving a gap, because the position does not depend on i.
      if (refused[static_cast<size_t>(i)]) continue;
      progress.Step();
      // A copy is changed and inserted, so the buffer's row keeps its protection and fields and
      // can be pasted again.
      Riga row(*buffer.GetAt(i));
      // Pasted rows can be edited even when the rows they were copied from were protected or
      // locked.
      row.protection = Riga::kNotProtected;
      row.RemoveField(kFieldNotPasted);
      // With A, B, C in the buffer and position 4, C goes to row 4, then B pushes it to 5, then A
      // pushes both: A, B, C end at rows 4, 5 and 6.
      table->InsertRowAt(at, row, true);
      // The new row is at this position only until the next insertion pushes it down, so the
      // action is told inside the loop.
      if (action != nullptr) action->OnRowChanged(table->GetId(), at);
    }
  }
  progress.End();
  table->NotifyViews(QulDataUnit::kNoticeRowsInserted, at, count);
  file->GetUndoHistory().PushStep(std::move(step));
  file->RefreshComputedData();
  return true;
}

// Duplicating is a copy into the row buffer followed by a paste below the selection, so it takes
// over the buffer and follows the refusal rules of PasteRows. The source table is this one, which
// CanPasteRows accepts.
bool BDTView::DuplicateRows() {
  BDTabDati* table = GetTable();
  if (table == nullptr || GetFile() == nullptr || RefusedAsProtected(table)) return false;
  const int first = GetSelection().GetStart().row;
  // A selection can reach past the table's rows; only existing rows are duplicated, and none at
  // all ends the command.
  const int last = std::min(GetSelection().GetEnd().row, table->GetRowCount() - 1);
  if (last < first) return false;
  FillRowBuffer(first, last);
  return PasteRows(true, PassoUndo::kNameDuplicate);
}

// --- Protection ---

bool BDTView::ProtectRows(int state) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  // The rows of a table the program fills keep the protection it gave them.
  if (table->IsFilledByProgram()) {
    Message(table, StringIds::kMsgProtectedTable);
    return false;
  }
  // Any state other than the protected one means unprotect.
  const bool protect = state == Riga::kProtected;
  int first = 0;
  const int limit = table->GetRowCount() - GetSelection().GetStart().row;
  const int count = protect ? AskRowCount(first, StringIds::kPromptRowsToProtect, kHelpProtectRows, limit)
                            : AskRowCount(first, StringIds::kPromptRowsToUnprotect, kHelpProtectRows, limit);
  if (count <= 0) return false;
  RigaList& rows = table->GetRows();
  const int last = std::min(first + count - 1, rows.GetCount() - 1);
  // The locked rows are looked for before anything changes, so one locked row in the range refuses
  // the whole command and no row is left half done.
  if (!protect) {
    for (int r = first; r <= last; ++r) {
      if (rows.GetAt(r)->protection == Riga::kLocked) {
        Message(table, StringIds::kMsgLockedRows);
        return false;
      }
    }
  }
  // Protecting leaves locked rows locked; unprotecting changes protected rows only.
  const int32_t from = protect ? Riga::kNotProtected : Riga::kProtected;
  const int32_t to = protect ? Riga::kProtected : Riga::kNotProtected;
  OperazioneUndo* operation = nullptr;
  std::unique_ptr<PassoUndo> step =
      MakeStep(this, protect ? PassoUndo::kNameProtectRows : PassoUndo::kNameUnprotectRows,
               OperazioneUndo::kRowsChanged, first, last - first, operation);
  IProgress& progress = GetProgress();
  progress.Begin(last - first + 1, StringIds::kTextPreparingData);
  bool changed = false;
  for (int r = first; r <= last; ++r) {
    progress.Step();
    Riga* row = rows.GetAt(r);
    // Only rows in the starting state change. Protecting a range that is not protected, protected
    // and locked changes and records the first row alone.
    if (row->protection != from) continue;
    // The snapshot must precede the assignment, since it keeps the row as undo has to restore it.
    operation->AddRowSnapshot(*row, r);
    row->protection = to;
    changed = true;
  }
  progress.End();
  // If every row already had the wanted state, the step is dropped and the modified flag is left
  // alone; the answer is still true.
  if (changed) {
    table->SetModified(true);
    file->GetUndoHistory().PushStep(std::move(step));
  }
  table->NotifyViews(QulDataUnit::kNoticeRowChanged, first, last - first + 1);
  GetCursor().Refresh();
  return true;
}

// --- Copy from above ---

bool BDTView::SetCellText(int row, int column, const CStringW& text) {
  // The column is a position in this view's grid; the table wants the column's id, so a position
  // without a column answers false.
  BDTabDati* table = GetTable();
  const Colonna* target = GetGridColumns().GetColumnAt(column);
  return table != nullptr && target != nullptr && table->SetCellValue(row, target->GetColumnId(), text);
}

bool BDTView::CopyFromAbove() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  const Posizione start = GetSelection().GetStart();
  const Posizione end = GetSelection().GetEnd();
  // One protected row anywhere in the selection refuses the command before a step is made.
  if (table->IsAnyRowProtected(start.row, end.row)) {
    Message(table, StringIds::kMsgProtectedRows);
    return false;
  }
  // The first row has nothing above it to copy.
  if (start.row <= 0) return false;
  const RigaList& rows = table->GetRows();
  const int above = start.row - 1;
  const int last = std::min(end.row, rows.GetCount() - 1);
  OperazioneUndo* operation = nullptr;
  std::unique_ptr<PassoUndo> step =
      MakeStep(this, PassoUndo::kNameEdit, OperazioneUndo::kRowsChanged, start.row, last - start.row, operation);
  const ColonnaList& columns = GetGridColumns();
  // Every selected row takes the values of the one row above the selection.
  for (int r = start.row; r <= last; ++r) {
    // Each row is recorded whole before its first cell is written, so one snapshot covers all the
    // selected columns.
    operation->AddRowSnapshot(*rows.GetAt(r), r);
    for (int c = start.column; c <= end.column; ++c) {
      const Colonna* column = columns.GetColumnAt(c);
      if (column == nullptr || column->IsProtected() || rows.IsRowProtected(r)) continue;
      // The source row lies outside the selection and stays the same for every r; reading r - 1
      // instead would take cells this loop has just written.
      SetCellText(r, c, GetCellText(above, c));
    }
  }
  file->GetUndoHistory().PushStep(std::move(step));
  file->RefreshComputedData();
  GetCursor().Refresh();
  return true;
}

// --- The context action ---

bool BDTView::ExecuteCommand(int kind, const CStringW& text) {
  // An empty text means the current cell's text. The file is optional here: without one the action
  // still runs and only the refresh is left out.
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr) return false;
  ContextCursore& cursor = GetCursor();
  CStringW value = text;
  if (value.IsEmpty()) GetCurrentCellText(value);
  // The row is tested before the request is built, so the action is never asked to work on a
  // protected row.
  if (table->GetRows().IsRowProtected(cursor.row)) {
    Message(table, StringIds::kMsgProtectedRows);
    return false;
  }
  QulAction* action = table->GetAction();
  if (action == nullptr) return false;
  ContextActionRequest request;
  request.kind = kind;
  request.tableId = table->GetId();
  request.row = cursor.row;
  request.columnId = cursor.GetColumnFieldId();
  request.text = value;
  request.view = this;
  // The request carries the question in and the answer back: the target row and column read below
  // are what the action left in it.
  if (!action->ExecuteContextAction(request)) return false;
  // Either target is enough to move the cursor, and the missing one keeps the cursor's value:
  // target row 12 without a column goes to row 12 in the same column.
  if (request.targetRow >= 0 || request.targetColumnId > 0) {
    const int row = request.targetRow >= 0 ? request.targetRow : cursor.row;
    int column = cursor.column;
    // A target column the view does not show leaves the cursor's column.
    const int index = request.targetColumnId > 0 ? GetGridColumns().FindColumnIndex(request.targetColumnId) : -1;
    // The further column stops at the last one: index 5 in a view of 6 columns stays 5.
    if (index >= 0) column = std::min(index + (request.oneColumnFurther != 0 ? 1 : 0), GetColumnCount() - 1);
    MoveCursorTo(row, column);
  }
  if (file != nullptr) file->RefreshComputedData();
  return true;
}

// --- The cell text dialog ---

bool BDTView::EditCellText() {
  ContextCursore& cursor = GetCursor();
  if (cursor.IsCellReadOnly()) {
    Message(GetTable(), StringIds::kMsgProtectedCell);
    return false;
  }
  // The text is read before editing begins and serves both the cell's edit text and the dialog.
  const CStringW text = cursor.GetCellText();
  if (!cursor.BeginEdit(nullptr, false)) return false;
  // The cell and the input bar show the text being edited.
  cursor.SetEditText(text);
  DlgModificaTestoCella dialog(GetWindow(), text);
  dialog.SetRememberedRect(g_cellTextRect);
  const bool ok = dialog.Execute() == IDOK;
  // The dialog's place is kept after a cancel as well as after OK.
  g_cellTextRect = dialog.GetRememberedRect();
  if (ok) {
    // The lines stay lines (the box's "\r\n" and "\r" become the cell's
    // "\n"); other control characters go.
    std::u16string lines;
    const std::u16string_view typed = dialog.GetText().View();
    for (size_t i = 0; i < typed.size(); ++i) {
      const char16_t unit = typed[i];
      if (unit == u'\r') {
        lines.push_back(u'\n');
        // The "\n" of a pair is skipped so that the pair gives one line end: "a\r\nb\rc" becomes
        // "a\nb\nc". A tab, being below 32, is dropped.
        if (i + 1 < typed.size() && typed[i + 1] == u'\n') ++i;
      } else if (unit == u'\n' || unit > 31) {
        lines.push_back(unit);
      }
    }
    cursor.EndEdit(CStringW(lines.c_str()));
  } else {
    // An edit that has begun must be closed on both ways out, here by cancelling it and above by
    // EndEdit.
    cursor.CancelEdit();
  }
  if (QulCartella* file = GetFile()) file->RefreshComputedData();
  // The answer says that the dialog was confirmed, not that the cell took the text.
  return ok;
}

// --- Page break and row styles ---

void BDTView::TogglePageBreak() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return;
  // Only the cursor's row is changed, even when the selection covers more rows.
  const int r = GetCursor().row;
  if (Riga* row = table->GetRows().GetAt(r)) {
    OperazioneUndo* operation = nullptr;
    std::unique_ptr<PassoUndo> step =
        MakeStep(this, PassoUndo::kNamePageBreak, OperazioneUndo::kRowsChanged, r, 0, operation);
    // The row is recorded before its flag flips, so that undo finds the old page break.
    operation->AddRowSnapshot(*row, r);
    file->GetUndoHistory().PushStep(std::move(step));
    row->newPage = !row->newPage;
    table->NotifyViews(QulDataUnit::kNoticeRowChanged, r, 1);
  }
  table->SetModified(true);
}

void BDTView::SetRowsTextSize(int size) {
  // Bold and italic are taken from the cursor's row and written with the size to all selected
  // rows; a plain row selected along with a bold cursor row becomes bold too.
  const Riga* row = GetRowAt(GetCursor().row);
  const int32_t current = row != nullptr ? row->textStyle : 0;
  SetRowsStyle(MakeTextStyle(size, IsTextStyleBold(current), IsTextStyleItalic(current)));
}

void BDTView::SetRowsStyle(int32_t code) { ChangeRowStyles(&WholeCode, code); }
void BDTView::SetRowsBold(bool on) { ChangeRowStyles(&WithBold, on ? 1 : 0); }
void BDTView::SetRowsItalic(bool on) { ChangeRowStyles(&WithItalic, on ? 1 : 0); }

// The common path of the row styles. The function receives each row's own code and answers the new
// one, so WithBold and WithItalic keep each row's size while WholeCode gives all rows the same
// code.
void BDTView::ChangeRowStyles(int32_t (*make)(int32_t code, int32_t value), int32_t value) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return;
  RigaList& rows = table->GetRows();
  const int first = GetSelection().GetStart().row;
  const int last = std::min(GetSelection().GetEnd().row, rows.GetCount() - 1);
  OperazioneUndo* operation = nullptr;
  std::unique_ptr<PassoUndo> step;
  // With the undo history switched off no step is made; step and operation stay null, and the loop
  // and the push test for that.
  if (file->GetUndoHistory().IsEnabled()) {
    step = MakeStep(this, PassoUndo::kNameChangeRowStyle, OperazioneUndo::kRowsChanged, first, last - first, operation);
  }
  IProgress& progress = GetProgress();
  progress.Begin(last - first + 1, StringIds::kTextPreparingData);
  bool changed = false;
  for (int r = first; r <= last; ++r) {
    progress.Step();
    Riga* row = rows.GetAt(r);
    const int32_t code = make(row->textStyle, value);
    // Rows that already have the wanted code are neither recorded nor counted as a change, and
    // without a change no step is pushed.
    if (code == row->textStyle) continue;
    if (operation != nullptr) operation->AddRowSnapshot(*row, r);
    row->textStyle = code;
    changed = true;
  }
  progress.End();
  table->SetModified(true);
  if (changed && step != nullptr) file->GetUndoHistory().PushStep(std::move(step));
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  file->RefreshComputedData();
}

// --- Rename and memorized texts ---

bool BDTView::RenameCode() {
  BDTabDati* table = GetTable();
  QulAction* action = table != nullptr ? table->GetAction() : nullptr;
  // The action does the renaming from the cursor's cell; no undo step is made and no refresh is
  // asked for here.
  return action != nullptr && action->RenameCode(table->GetId(), GetCursor().row, GetCursor().GetColumnFieldId());
}

bool BDTView::ShowMemorizedTexts() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  BDTabDati* texts = file->OpenMemorizedTexts(table->GetId());
  if (texts == nullptr) return false;
  // An empty table of texts gets one row, so that there is a row to write in.
  if (texts->GetRowCount() == 0) texts->AppendEmptyRow();
  // The window shows the texts with another view: this one may be gone.
  if (QulDataWindow* window = GetWindow()) window->ShowDataUnitAt(TableIds::kMemorizedTexts, -1, -1, -1);
  return true;
}
