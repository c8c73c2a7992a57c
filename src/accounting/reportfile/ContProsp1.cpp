/*
 * Holds a report layout in one table of rows, where a row's Group is its code and the Gr of other
 * rows refers to it. CreateTables or BindTables sets m_report, on which the rename methods work.
 * The cell hooks pass each change through the notify stack and recalculate nothing. Renaming runs
 * from CanRenameCode through the dialog in RenameCode to RenameGroup, which changes the group and
 * its references together or leaves the rows as they were.
 */
#include "accounting/reportfile/ContProsp1.h"

#include <memory>
#include <vector>

#include "accounting/ColumnSpec.h"
#include "accounting/DatiRinominaCodice.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/FileKindFactory.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/InfoPane.h"
#include "shell/MsgMgr.h"
#include "shell/StackNotifyChange.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

constexpr int kProsp1TableId = 100;
constexpr int kProsp1ViewId = 1;

// The columns of the Report table after the system columns.
const ColumnSpec kProsp1Columns[] = {
    {5030, ContProsp1::kGroup, TipoDato::kText, 150, 0, ColumnSpec::kUpper},
    {5032, ContProsp1::kDescription, TipoDato::kText, 600, 0},
    {5034, ContProsp1::kGr, TipoDato::kText, 100, 2, ColumnSpec::kUpper},
    {5038, ContProsp1::kTotalsOnly, TipoDato::kCheckBox, 200, ColumnSpec::kFactoryAlignment, ColumnSpec::kNotSystem},
    {5039, ContProsp1::kKeepRows, TipoDato::kCheckBox, 200, ColumnSpec::kFactoryAlignment, ColumnSpec::kNotSystem},
    {5040, ContProsp1::kWithMovements, TipoDato::kCheckBox, 200, ColumnSpec::kFactoryAlignment, ColumnSpec::kNotSystem},
};

std::unique_ptr<QulAction> MakeContProsp1(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<ContProsp1>(&file, type);
}

}  // namespace

ContProsp1::ContProsp1(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {
  if (file != nullptr) {
    file->SetFirstTableId(kProsp1TableId);
    file->SetKindCode(QulCartella::kKindReport);
  }
}

ContProsp1::~ContProsp1() = default;

// The kind's own command table is empty.
bool ContProsp1::Find(OWL::TEventInfo& info) { return QulAction::Find(info); }

bool ContProsp1::CreateTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  const unsigned language = static_cast<unsigned>(file->GetProperties().LangID_current);
  auto table = std::make_unique<BDTabDati>(file, kProsp1TableId);
  table->SetNamesFromResource(StringIds::kTableReport);
  // Group is the key because rows are referred to by it; RenameGroup keeps those references in
  // step when it changes.
  table->SetKeyColumn(kGroup);
  table->AppendEmptyRow();
  ColonnaList view(language, StringIds::kTableReport);
  view.SetViewId(kProsp1ViewId);
  // The system columns go in first, so the report's own columns follow them in the view.
  AddSystemColumns(view, language);
  AppendColumns(view, language, kProsp1Columns, static_cast<int>(std::size(kProsp1Columns)),
                DecimalFormat());
  TipoVisteList& views = table->GetViews();
  views.SetView(view);
  views.SetCurrentViewId(kProsp1ViewId);
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(1);
  table->SetModified(false);
  m_report = table.get();
  return file->AddUnit(std::move(table));
}

// Serves both hooks, with before telling whether the cell is about to change or has changed. A
// table the file does not have lets the change through. When Push refuses, its false goes back to
// the caller and Pop is not called.
bool ContProsp1::GuardChange(int tableId, int row, int column, bool before) {
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (table == nullptr) return true;
  StackNotifyChange* guard = GetStackNotifyChange();
  if (!guard->Push(table, row, column, before)) return false;
  // Nothing is recalculated in a report file: the change leaves at once.
  return guard->Pop();
}

bool ContProsp1::OnCellChanged(int table, int row, int column) { return GuardChange(table, row, column, false); }

bool ContProsp1::OnCellChanging(int table, int row, int column) { return GuardChange(table, row, column, true); }

void ContProsp1::PrepareCellInput(int table, int, CStringWBase& text) {
  if (table == kProsp1TableId) text.TrimCharBoth(u' ');
}

void ContProsp1::OnCurrentCellChanged(int, int, int) {
  IInfoPane* pane = GetInfoPane();
  pane->SetMode(IInfoPane::kModeList);
  pane->Clear();
}

// Only a filled Group cell of the report table can be renamed: an empty one has no old code that a
// Gr could name. RenameCode and RenameGroup rely on the null tests made here when they read the
// row without checking it again.
bool ContProsp1::CanRenameCode(int table, int row, int column) {
  if (table != kProsp1TableId || column != kGroup || m_report == nullptr) return false;
  const Riga* stored = m_report->GetRows().GetAt(row);
  return stored != nullptr && stored->GetField(kGroup).HasText();
}

bool ContProsp1::RenameCode(int table, int row, int column) {
  if (!CanRenameCode(table, row, column)) return false;
  // The dialog opens with the present group, and the same variable returns the new one.
  CStringW typed = m_report->GetRows().GetAt(row)->GetField(kGroup);
  const CStringW prompt = GetResString(StringIds::kInsertNewValue);
  if (!GetUserDialogs()->InputBox(prompt, prompt, typed)) return false;
  return RenameGroup(row, typed);
}

// Can be called without the dialog, so it repeats the check of the row. Each refusal of the typed
// text answers false without adding a message here; a protected row is reported.
bool ContProsp1::RenameGroup(int row, const CStringW& typedGroup) {
  QulCartella* file = GetFile();
  if (file == nullptr || !CanRenameCode(kProsp1TableId, row, kGroup)) return false;
  const Colonna* definition = m_report->GetColumns().FindColumn(kGroup);
  if (definition == nullptr) return false;

  // Carries the old and new code, the undo step and any message of this rename from here to the
  // end.
  DatiRinominaCodice context(file, kProsp1TableId, row, kGroup);
  context.oldCode = m_report->GetRows().GetAt(row)->GetField(kGroup);
  // The new group in the form a typed one is stored in.
  CStringW typed = typedGroup;
  if (!definition->GetTipoDato().NormalizeInput(typed)) return false;
  // The same trimming a typed cell gets. It comes before the comparison with the old code, so "10
  // " typed over "10" counts as no change.
  PrepareCellInput(kProsp1TableId, kGroup, typed);
  if (definition->GetTipoDato().Validate(typed) != TipoDato::kOk) return false;
  if (typed.IsEmpty() || typed == context.oldCode) return false;
  context.newCode = typed;
  file->SaveProperties();

  // Every row to change: those whose Gr names the old group, and the group's
  // own row. A protected one stops the rename before anything changes.
  RigaList& rows = m_report->GetRows();
  // Rows are only collected in this pass and written after it, so a protected row found late
  // cannot leave some references renamed and others not.
  std::vector<int32_t> grRows;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& stored = *rows.GetAt(i);
    // If row 5 holds group "10" and rows 2 and 3 have Gr "10", all three are tested for
    // protection, but only 2 and 3 enter grRows. Row 5 would join them only if its own Gr were
    // "10" as well. Renaming to "12" then writes Gr in rows 2 and 3 and Group in row 5.
    const bool changes = i == row || stored.GetField(kGr) == context.oldCode;
    if (!changes) continue;
    if (stored.protection != Riga::kNotProtected) {
      // The scan stops at the first protected row, and that is the row the message points to.
      context.SetMessage(StringIds::kMsgProtectedRows, kProsp1TableId, i);
      break;
    }
    if (stored.GetField(kGr) == context.oldCode) grRows.push_back(i);
  }
  if (context.HasMessage()) {
    GetMsgMgr()->AddMsgIdAt(m_report, context.messageId, context.messageRow, 0);
    context.RollBack();
    return false;
  }
  // The copy for undo has to be taken before the first SetField below, while the rows still hold
  // the old code.
  context.GetStep().AddTableOperation(OperazioneUndo::kTableRowsReplaced, m_report, -1, 0)->GetRows().Assign(rows);
  for (int32_t i : grRows) rows.SetField(i, kGr, context.newCode);
  rows.SetField(row, kGroup, context.newCode);
  // The fields were written straight into the row list, so the table is marked as changed and its
  // views are told to refresh here, once for all rows.
  m_report->SetModified(true, true);
  m_report->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  return true;
}

// For a loaded file: finds the existing table, and answers false when the file has none.
bool ContProsp1::BindTables() {
  QulCartella* file = GetFile();
  m_report = file != nullptr ? file->GetTable(kProsp1TableId) : nullptr;
  return m_report != nullptr;
}

void InstallReportFileKind() { SetFileKindMaker(FileKindClass::kContProsp1, &MakeContProsp1); }
