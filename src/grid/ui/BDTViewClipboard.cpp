// The grid's cell clipboard: Copy makes the selection the program's copy
// source and puts it on the desktop's clipboard as text and HTML; Cut does
// the same and empties the cells; Paste writes the copy source (repeated
// over a larger destination) or else the clipboard's text. Each change is
// one undo step holding the rows as they were, and the rows it appended.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/Progress.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/PasteText.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/BDTView_p.h"
#include "importexport/ImportaBase.h"
#include "importexport/ImportText.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/StringIds.h"

using gridview::Message;
using gridview::QuietTable;

namespace {

// Where the lines of a paste go when they are whole rows coming into a book:
// pasted into the Transactions of an accounting book, a line whose row is
// empty or past the last is a row coming in, and it passes the refusal every
// road of rows into a book passes (RefuseUnbookedImportRows, road
// kPasteRows), with its cells read by the typing rules: a cell the column
// refuses, a date in the transaction lock, an account the book lacks ...
// refuse the whole row, named by its line of the pasted text and its value
// as pasted. The rows taken fill the empty and new rows in their order; the
// others are left out. A line over a row with content changes its cells as
// typed, as before.
struct PastedRowsPlan {
  // The row each line writes (-1: refused); empty when the paste brings no
  // row into a book (every line then writes its own row).
  std::vector<int> target;
  int32_t refused = 0;
  ImportRefusals refusals;
  // The last row written.
  int lastRow = -1;
};

// cell(line, index, value, pasted): the pasted text of the line's cell for
// the grid column at index (pasted) and, read by the typing rules, its value;
// answers the refusal code (TipoDato::kOk when taken). Gives nothing for a
// line left out of the paste (false).
using PastedCell = std::function<bool(int line, int index, CStringW& value, CStringW& pasted, int& code)>;

PastedRowsPlan PlanPastedRows(QulCartella* file, BDTabDati* table, const ColonnaList& columns, int firstRow,
                              int firstColumn, int lines, int width, const PastedCell& cell) {
  PastedRowsPlan plan;
  ContBase* book = file != nullptr ? dynamic_cast<ContBase*>(file->GetAction()) : nullptr;
  if (book == nullptr || table == nullptr || table != book->GetTransactions()) return plan;
  const RigaList& rows = table->GetRows();
  auto isNew = [&](int r) {
    const Riga* row = rows.GetAt(r);
    if (row == nullptr) return true;
    for (int c = 0; c < columns.GetColumnCount(); ++c) {
      const Colonna* column = columns.GetColumnAt(c);
      if (column != nullptr && !row->GetFieldView(column->GetColumnId()).empty()) return false;
    }
    return true;
  };
  std::vector<int> slots;
  std::vector<char> taken(static_cast<size_t>(lines), 1);
  plan.target.resize(static_cast<size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    const int r = firstRow + i;
    plan.target[static_cast<size_t>(i)] = r;
    if (!isNew(r)) continue;
    slots.push_back(r);
    // The row as the typing rules make it, and the cells as pasted.
    Riga made;
    ContCampo asPasted;
    bool refused = false;
    for (int j = 0; j < width && !refused; ++j) {
      const Colonna* column = columns.GetColumnAt(firstColumn + j);
      if (column == nullptr || column->IsProtected()) continue;
      CStringW value;
      CStringW pasted;
      int code = TipoDato::kOk;
      if (!cell(i, firstColumn + j, value, pasted, code)) continue;
      if (code != TipoDato::kOk) {
        plan.refusals.Add(i + 1, column->GetColumnId(), pasted, TipoDato::GetTableErrorMessageId(code));
        refused = true;
        continue;
      }
      made.SetField(column->GetColumnId(), value);
      asPasted.SetField(column->GetColumnId(), pasted);
    }
    if (!refused) {
      const size_t said = plan.refusals.Items().size();
      refused = RefuseUnbookedImportRow(*book, made, i + 1, plan.refusals, RowRoad::kPasteRows);
      KeepChangedFields(asPasted, made.values);
      if (refused) plan.refusals.NameAsWritten(said, asPasted);
    }
    if (refused) {
      taken[static_cast<size_t>(i)] = 0;
      ++plan.refused;
    }
  }
  if (slots.empty()) {
    plan.target.clear();
    return plan;
  }
  size_t next = 0;
  for (int i = 0; i < lines; ++i) {
    const int r = firstRow + i;
    int& target = plan.target[static_cast<size_t>(i)];
    if (!taken[static_cast<size_t>(i)]) {
      target = -1;
    } else if (std::find(slots.begin(), slots.end(), r) != slots.end()) {
      target = slots[next++];
    }
    plan.lastRow = std::max(plan.lastRow, target);
  }
  return plan;
}

// The refusals of the plan said, then their count.
void ReportPastedRowsRefused(BDTabDati* table, const PastedRowsPlan& plan) {
  if (plan.refused <= 0) return;
  plan.refusals.Send(table);
  CStringW count;
  count.SetInt(plan.refused);
  CStringW text = GetResString(StringIds::kMsgPasteRowsRefused);
  text.ReplaceAll(CStringW(u"@1"), count);
  MsgMgr::NoDialogScope noBox(GetMsgMgr());
  GetMsgMgr()->AddMessage(TipoMessaggio(table, -1, 0, CStringW(), text, static_cast<int>(StringIds::kMsgPasteRowsRefused)));
}

}  // namespace

bool BDTView::AnyRowProtected(int first, int last) const {
  const RigaList& rows = GetTable()->GetRows();
  for (int r = std::max(0, first); r <= last && r < rows.GetCount(); ++r) {
    if (rows.IsRowProtected(r)) return true;
  }
  return false;
}

void BDTView::PutOnClipboard(ZonaCopia& zone) {
  CStringW text;
  CStringW html;
  zone.GetText(text, SorgenteCopy::kPlainText);
  zone.GetText(html, SorgenteCopy::kHtmlText);
  ClipboardSetText(text);
  ClipboardSetHtml(html);
}

void BDTView::EndAnyCopyMode() {
  if (GetCopySource() == nullptr) {
    ClipboardClear();
  } else {
    SetCopySource(nullptr);
  }
}

std::unique_ptr<PassoUndo> BDTView::MakeRowsStep(int nameId, int first, int last) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (file == nullptr || !file->GetUndoHistory().IsEnabled()) return nullptr;
  auto step = std::make_unique<PassoUndo>(nameId);
  OperazioneUndo* operation = step->AddViewOperation(OperazioneUndo::kRowsChanged, this, first, last - first);
  operation->SetTableWasModified(table->IsModified());
  const RigaList& rows = table->GetRows();
  for (int r = first; r <= last && r < rows.GetCount(); ++r) operation->AddRowSnapshot(*rows.GetAt(r), r);
  return step;
}

void BDTView::AppendRows(PassoUndo* step, int count) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (count <= 0 || file == nullptr) return;
  RigaList added;
  for (int i = 0; i < count; ++i) added.AppendRow(Riga(), false);
  const int first = table->GetRowCount();
  file->InsertRows(table, PassoUndo::kNamePaste, false, added, first);
  if (step != nullptr) step->AddViewOperation(OperazioneUndo::kRowsInserted, this, first, count - 1);
}

void BDTView::FinishChange(std::unique_ptr<PassoUndo> step, int firstRow, int lastRow, bool changed) {
  BDTabDati* table = GetTable();
  if (!changed) return;
  if (step != nullptr) GetFile()->GetUndoHistory().PushStep(std::move(step));
  table->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRowChanged, firstRow, lastRow - firstRow + 1);
  GetFile()->RefreshComputedData();
}

void BDTView::SelectPasted(const Posizione& first, const Posizione& last) {
  GetSelection().Set(first, false, false);
  GetSelection().SetMovingEnd(last);
  ShowMarks(0);
}

// --- Copy and cut ---

bool BDTView::Copy() {
  EndAnyCopyMode();
  ZonaCopia& zone = GetCopyZone();
  zone.CopyFrom(GetSelection());
  SetCopySource(&zone);
  InvalidateMarks();
  PutOnClipboard(zone);
  return true;
}

bool BDTView::Cut() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  const Posizione start = GetSelection().GetStart();
  const Posizione end = GetSelection().GetEnd();
  if (AnyRowProtected(start.row, end.row)) {
    Message(table, StringIds::kMsgProtectedRows);
    return false;
  }
  EndAnyCopyMode();
  {
    ZonaCopia cut(this);
    cut.CopyFrom(GetSelection());
    PutOnClipboard(cut);
  }
  std::unique_ptr<PassoUndo> step = MakeRowsStep(PassoUndo::kNameCut, start.row, end.row);
  bool changed = false;
  {
    QuietTable quiet(table);
    const ColonnaList& columns = GetGridColumns();
    for (int r = start.row; r <= end.row && r < table->GetRowCount(); ++r) {
      for (int c = start.column; c <= end.column; ++c) {
        const Colonna* column = columns.GetColumnAt(c);
        if (column == nullptr || column->IsProtected()) continue;
        changed = table->SetCellValue(r, column->GetColumnId(), CStringW()) || changed;
      }
    }
  }
  FinishChange(std::move(step), start.row, end.row, changed);
  GetCursor().Refresh();
  return true;
}

// --- Paste ---

void BDTView::CePaste(OWL::TCommandEnabler& enabler) {
  enabler.Enable(GetCopySource() != nullptr || ClipboardGetText().HasText());
}

bool BDTView::Paste() { return GetCopySource() != nullptr ? PasteInternal() : PasteClipboardText(); }

bool BDTView::PasteInternal() {
  SorgenteCopy* source = GetCopySource();
  BDTabDati* table = GetTable();
  if (source == nullptr || table == nullptr || GetFile() == nullptr) return false;
  const int sourceRows = source->GetRowCount();
  const int sourceColumns = source->GetColumnCount();
  const auto destination = [this] {
    ZonaSelezione zone(this);
    zone.Set(GetSelection().GetStart(), false, false);
    zone.SetMovingEnd(GetSelection().GetEnd());
    return zone;
  };
  ZonaSelezione zone = destination();
  int append = std::max(0, zone.GetStart().row + sourceRows - table->GetRowCount());
  if (append > 0 && table->RefusesRowChanges()) {
    Message(table, StringIds::kMsgBeyondTable);
    return false;
  }
  if (!zone.FitPasteArea(sourceRows - append, sourceColumns)) {
    Message(table, StringIds::kMsgAreasDontMatch);
    return false;
  }
  if (AnyRowProtected(zone.GetStart().row, zone.GetEnd().row)) {
    Message(table, StringIds::kMsgProtectedRows);
    return false;
  }
  // Pasting a copy over itself: its text is written as a clipboard text.
  if (source == static_cast<SorgenteCopy*>(&GetCopyZone()) && zone.Overlaps(GetCopyZone())) {
    CStringW text;
    source->GetText(text, SorgenteCopy::kPlainText);
    ClipboardSetText(text);
    EndCopyMode();
    return PasteClipboardText();
  }
  const ColonnaList& columns = GetGridColumns();
  // Whole rows coming into a book: each line of the destination read as
  // the cells below are written, and taken or refused as every road of rows
  // into a book does.
  const int lines = append > 0 ? sourceRows : zone.GetEnd().row - zone.GetStart().row + 1;
  const int width = zone.GetEnd().column - zone.GetStart().column + 1;
  const int firstColumn = zone.GetStart().column;
  std::optional<RowRoadEnd> roadEnd;
  if (ContBase* book = dynamic_cast<ContBase*>(GetFile()->GetAction()); book != nullptr && table == book->GetTransactions()) {
    roadEnd.emplace(*book, RowRoad::kPasteRows);
  }
  const PastedRowsPlan plan = PlanPastedRows(
      GetFile(), table, columns, zone.GetStart().row, firstColumn, lines, width,
      [&](int line, int index, CStringW& value, CStringW& pasted, int& code) {
        const int i = line % sourceRows;
        const int j = (index - firstColumn) % sourceColumns;
        const TipoDato& type = columns.GetColumnAt(index)->GetTipoDato();
        source->GetCellText(i, j, value);
        if (!source->GetCellShownText(i, j, pasted)) pasted = value;
        if (CopiedValueKeepsItsMeaning(source->GetCellType(i, j), type)) {
          code = CheckCopiedNumber(type, value);
        } else {
          value = pasted;
          code = NormalizePastedCell(type, value);
        }
        return true;
      });
  if (!plan.target.empty()) append = std::max(0, plan.lastRow + 1 - table->GetRowCount());
  HideMarks(0);
  std::unique_ptr<PassoUndo> step = MakeRowsStep(PassoUndo::kNamePaste, zone.GetStart().row, zone.GetEnd().row);
  if (append > 0 || !plan.target.empty()) {
    AppendRows(step.get(), append);
    if (plan.target.empty()) {
      zone = destination();
      zone.FitPasteArea(sourceRows, sourceColumns);
    }
  }
  const Posizione first = zone.GetStart();
  // With a plan the lines keep their places in the destination; each writes
  // the row the plan gives it.
  const Posizione last = plan.target.empty() ? zone.GetEnd() : Posizione(first.row + lines - 1, zone.GetEnd().column);
  auto rowOf = [&](int r) { return plan.target.empty() ? r : plan.target[static_cast<size_t>(r - first.row)]; };
  bool changed = append > 0;
  {
    QuietTable quiet(table);
    const RigaList& rows = table->GetRows();
    CStringW value;
    for (int i = 0; i < sourceRows; ++i) {
      for (int j = 0; j < sourceColumns; ++j) {
        source->GetCellText(i, j, value);
        const int sourceType = source->GetCellType(i, j);
        CStringW shown;
        bool haveShown = false;
        for (int line = first.row + i; line <= last.row; line += sourceRows) {
          const int r = rowOf(line);
          if (r < 0 || rows.IsRowProtected(r)) continue;
          for (int c = first.column + j; c <= last.column; c += sourceColumns) {
            const Colonna* column = columns.GetColumnAt(c);
            if (column == nullptr || column->IsProtected()) continue;
            if (CopiedValueKeepsItsMeaning(sourceType, column->GetTipoDato())) {
              // An amount with more decimals than the column holds would be
              // rounded without a word: refused as typed, the cell keeps its
              // value.
              if (const int code = CheckCopiedNumber(column->GetTipoDato(), value); code != TipoDato::kOk) {
                if (!haveShown) haveShown = source->GetCellShownText(i, j, shown);
                table->ReportCellError(TipoDato::GetTableErrorMessageId(code), r, column->GetColumnId(),
                                       haveShown ? shown : value);
                continue;
              }
              changed = table->SetCellValue(r, column->GetColumnId(), value) || changed;
              continue;
            }
            // A stored value of another type (a date's "20260103" on an
            // amount) is read from its shown text, as the clipboard's text
            // is: refused with the column's message, or taken as shown.
            if (!haveShown) haveShown = source->GetCellShownText(i, j, shown);
            CStringW read = shown;
            if (const int code = NormalizePastedCell(column->GetTipoDato(), read); code != TipoDato::kOk) {
              table->ReportCellError(TipoDato::GetTableErrorMessageId(code), r, column->GetColumnId(), shown);
              continue;
            }
            changed = table->SetCellValue(r, column->GetColumnId(), read) || changed;
          }
        }
      }
    }
  }
  ReportPastedRowsRefused(table, plan);
  const Posizione end = plan.target.empty() ? last : Posizione(std::max(plan.lastRow, first.row), last.column);
  FinishChange(std::move(step), first.row, std::min(std::max(end.row, last.row), table->GetRowCount() - 1), changed);
  SelectPasted(first, end);
  return true;
}

bool BDTView::PasteClipboardText() {
  BDTabDati* table = GetTable();
  if (table == nullptr || GetFile() == nullptr) return false;
  const CStringW text = ClipboardGetText();
  const PasteBlock block = MeasurePasteText(text);
  if (block.rows == 0) return false;
  const Posizione first(GetCursor().row, GetCursor().column);
  const Posizione last(first.row + block.rows - 1, first.column + block.columns - 1);
  if (last.column >= GetColumnCount()) {
    Message(table, StringIds::kMsgBeyondTable);
    return false;
  }
  if (AnyRowProtected(first.row, last.row)) {
    Message(table, StringIds::kMsgProtectedRows);
    return false;
  }
  int append = std::max(0, last.row + 1 - table->GetRowCount());
  if (append > 0 && table->RefusesRowChanges()) {
    Message(table, StringIds::kMsgBeyondTable);
    return false;
  }
  const ColonnaList& columns = GetGridColumns();
  // Whole rows coming into a book: each line read by the typing rules and
  // taken or refused as every road of rows into a book does.
  PastedRowsPlan plan;
  std::optional<RowRoadEnd> end;
  {
    ContBase* book = dynamic_cast<ContBase*>(GetFile()->GetAction());
    if (book != nullptr && table == book->GetTransactions()) {
      end.emplace(*book, RowRoad::kPasteRows);
      std::vector<std::vector<CStringW>> cells(static_cast<size_t>(block.rows));
      ParsePasteText(text, [&](int row, int column, const CStringW& cell) {
        std::vector<CStringW>& line = cells[static_cast<size_t>(row)];
        if (line.size() <= static_cast<size_t>(column)) line.resize(static_cast<size_t>(column) + 1);
        line[static_cast<size_t>(column)] = cell;
      });
      plan = PlanPastedRows(GetFile(), table, columns, first.row, first.column, block.rows, block.columns,
                            [&](int line, int index, CStringW& value, CStringW& pasted, int& code) {
                              const std::vector<CStringW>& row = cells[static_cast<size_t>(line)];
                              const size_t j = static_cast<size_t>(index - first.column);
                              if (j >= row.size()) return false;
                              pasted = row[j];
                              value = pasted;
                              code = NormalizePastedCell(columns.GetColumnAt(index)->GetTipoDato(), value);
                              return true;
                            });
      if (!plan.target.empty()) append = std::max(0, plan.lastRow + 1 - table->GetRowCount());
    }
  }
  HideMarks(0);
  std::unique_ptr<PassoUndo> step = MakeRowsStep(PassoUndo::kNamePaste, first.row, last.row);
  AppendRows(step.get(), append);
  bool changed = append > 0;
  IProgress& progress = GetProgress();
  progress.Begin(static_cast<int>(text.GetLength()), StringIds::kTextPreparingData);
  {
    QuietTable quiet(table);
    const RigaList& rows = table->GetRows();
    ParsePasteText(
        text,
        [&](int row, int column, const CStringW& cell) {
          const int r = plan.target.empty() ? first.row + row : plan.target[static_cast<size_t>(row)];
          if (r < 0) return;
          const Colonna* target = columns.GetColumnAt(first.column + column);
          if (target == nullptr || target->IsProtected() || rows.IsRowProtected(r)) return;
          CStringW value = cell;
          const int code = NormalizePastedCell(target->GetTipoDato(), value);
          if (code != TipoDato::kOk) {
            // The column's message for the cell; the cell keeps its value.
            table->ReportCellError(TipoDato::GetTableErrorMessageId(code), r, target->GetColumnId(), cell);
            return;
          }
          changed = table->SetCellValue(r, target->GetColumnId(), value) || changed;
        },
        [&progress](uint32_t position) { progress.SetPosition(static_cast<int>(position)); });
  }
  progress.End();
  ReportPastedRowsRefused(table, plan);
  const Posizione lastPasted(plan.target.empty() ? last.row : std::max(plan.lastRow, first.row), last.column);
  FinishChange(std::move(step), first.row, std::min(std::max(lastPasted.row, last.row), table->GetRowCount() - 1),
               changed);
  SelectPasted(first, lastPasted);
  return true;
}
