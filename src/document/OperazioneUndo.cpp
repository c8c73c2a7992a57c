#include "document/OperazioneUndo.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/Progress.h"

namespace {

constexpr unsigned kRestoreText = 3134;  // "Restore"

// The status-bar progress of one apply.
class RestoreProgress {
 public:
  explicit RestoreProgress(int steps) { BeginProgress(steps, kRestoreText); }
  ~RestoreProgress() { EndProgress(); }
  RestoreProgress(const RestoreProgress&) = delete;
  RestoreProgress& operator=(const RestoreProgress&) = delete;
  void Step() { GetProgress().Step(1); }
};

// A copy of a snapshot row as it goes back into the table: the copy mark
// (the row's index while in the snapshot) is not part of the row.
Riga RowForTable(const Riga& snapshotRow) {
  return Riga(snapshotRow, 0);
}

void RowChanging(BDTabDati& table, int32_t row) {
  if (QulAction* action = table.GetAction()) action->OnRowChanging(table.GetId(), row);
}

void RowChanged(BDTabDati& table, int32_t row) {
  if (QulAction* action = table.GetAction()) action->OnRowChanged(table.GetId(), row);
}

}  // namespace

OperazioneUndo::OperazioneUndo(int kind, BDTabDati* table, QulCartella* document)
    : m_kind(kind), m_table(table), m_document(document) {}

OperazioneUndo::~OperazioneUndo() = default;

void OperazioneUndo::AddRowSnapshot(const Riga& row, int32_t index) {
  m_rows.AppendRow(Riga(row, index), false);
}

void OperazioneUndo::SetViewsSnapshot(const TipoVisteList& views) {
  m_views = std::make_unique<TipoVisteList>(views);
}

void OperazioneUndo::SetSettingsSnapshot(const RigaList& settings) {
  m_settings = std::make_unique<RigaList>(settings);
  m_settingsScopes.clear();
}

void OperazioneUndo::SetSettingsSnapshot(const RigaList& settings, std::vector<SettingsScope> scopes) {
  m_settings = std::make_unique<RigaList>();
  m_settingsScopes = std::move(scopes);
  for (const SettingsScope& scope : m_settingsScopes) {
    m_settings->CopyRecordsMatching(settings, scope.k1, scope.k2, scope.k3);
  }
}

bool OperazioneUndo::InSettingsScope(const ContCampo& record) const {
  if (m_settingsScopes.empty()) return true;
  for (const SettingsScope& scope : m_settingsScopes) {
    if (!scope.k1.IsEmpty() && !record.FieldEquals(RigaList::kKeyPart1, scope.k1)) continue;
    if (!scope.k2.IsEmpty() && !record.FieldEquals(RigaList::kKeyPart2, scope.k2)) continue;
    if (!scope.k3.IsEmpty() && !record.FieldEquals(RigaList::kKeyPart3, scope.k3)) continue;
    return true;
  }
  return false;
}

void OperazioneUndo::ForgetView(BDTView* view) {
  if (view == nullptr) return;
  if (m_view == view) {
    m_view = nullptr;
    m_cursor = Posizione(-1, -1);
  }
  if (m_reverse) m_reverse->ForgetView(view);
}

bool OperazioneUndo::Apply() {
  switch (m_kind) {
    case kRowsDeleted:
      ApplyRowsDeleted();
      return true;
    case kRowsInserted:
      ApplyRowsInserted();
      return true;
    case kRowsChanged:
      ApplyRowsChanged();
      return true;
    case kTableRowsReplaced:
      ApplyTableRowsReplaced(false);
      return true;
    case kTableRowsReplacedWithHooks:
      ApplyTableRowsReplaced(true);
      return true;
    case kMemorizedTextsReplaced:
      ApplyMemorizedTexts();
      return true;
    case kSettingsOnly:
      MakeReverse(kSettingsOnly);
      RestoreSettings();
      RestoreViews();
      RestoreState();
      return true;
    default:
      return false;
  }
}

// Made once, on the same view, else the same table, else the same file, with
// the state of the table now: applying it brings the table back to now.
void OperazioneUndo::MakeReverse(int kind) {
  if (m_reverse != nullptr || m_reverseMade) return;
  auto reverse = std::make_unique<OperazioneUndo>(kind, m_table, m_document);
  reverse->m_reverseMade = true;
  reverse->m_view = m_view;
  if (m_table != nullptr) {
    reverse->m_tableWasModified = m_table->IsModified();
  }
  const UndoViewServices& views = GetUndoViewServices();
  if (m_view != nullptr && views.getCursor != nullptr) {
    reverse->m_cursor = views.getCursor(m_view);
  }
  m_reverse = std::move(reverse);
}

void OperazioneUndo::RestoreSettings() {
  if (m_settings == nullptr || m_document == nullptr) return;
  BDTabDati* settingsTable = m_document->GetSettingsTable();
  if (settingsTable == nullptr) return;
  m_document->SaveProperties();
  RigaList& current = settingsTable->GetRows();
  if (m_reverse != nullptr && m_reverse->m_settings == nullptr && !m_reverseMade) {
    // The reverse holds the records of the same scope as they are now.
    auto now = std::make_unique<RigaList>();
    for (const auto& row : current) {
      if (InSettingsScope(row->values)) now->AppendRow(*row, false);
    }
    m_reverse->m_settings = std::move(now);
    m_reverse->m_settingsScopes = m_settingsScopes;
  }
  // The records of the scope become those of the snapshot: those it does not
  // hold go, the others take its values in place, missing ones are appended.
  CStringW keys[4];
  current.RemoveRowsIf([&](const Riga& row, int32_t) {
    if (!InSettingsScope(row.values)) return false;
    for (int k = 0; k < 4; ++k) row.values.GetField(RigaList::kKeyPart1 + k, keys[k]);
    return !m_settings->HasRecord(keys[0], keys[1], keys[2], keys[3]);
  });
  for (const auto& row : *m_settings) current.StoreRecord(row->values);
  m_document->SetModified(true);
  m_document->LoadProperties();
  m_document->RefreshAllViews();
}

void OperazioneUndo::RestoreViews() {
  if (m_views == nullptr) return;
  if (m_reverse != nullptr && m_reverse->m_views == nullptr && !m_reverseMade &&
      m_table != nullptr) {
    m_reverse->m_views = std::make_unique<TipoVisteList>(m_table->GetViews());
  }
  if (m_table == nullptr) return;
  m_table->SetViews(*m_views);
  m_table->NotifyViews(QulDataUnit::kNoticeDefinition, 0, 0);
}

void OperazioneUndo::RestoreState() {
  if (m_table == nullptr) return;
  // The rows changed: the key indexes are stale and the file differs from
  // what was saved (a step undone after a save must not be lost at closing),
  // whatever the table's own flag goes back to.
  m_table->SetModified(true, true);
  if (!m_tableWasModified) m_table->SetModified(false, false);
  const UndoViewServices& views = GetUndoViewServices();
  if (m_view != nullptr && m_cursor.row >= 0 && views.setCursor != nullptr) {
    const bool active = views.getActiveView != nullptr && views.getActiveView() == m_view;
    views.setCursor(m_view, m_cursor.row, m_cursor.column, active);
  }
}

// The cursor goes to the first of the rows that came back, in the view the
// rows were deleted from, else in the active view when it shows the table;
// in the column recorded with the deletion, else in its own.
void OperazioneUndo::MoveCursorToRowsBack(int32_t first) {
  const UndoViewServices& views = GetUndoViewServices();
  if (views.setCursor == nullptr || m_table == nullptr || m_rows.GetCount() == 0) return;
  BDTView* active = views.getActiveView != nullptr ? views.getActiveView() : nullptr;
  BDTView* view = m_view;
  if (view == nullptr && active != nullptr && views.getViewTable != nullptr && views.getViewTable(active) == m_table) {
    view = active;
  }
  if (view == nullptr) return;
  int32_t column = m_cursor.column;
  if (column < 0 && views.getCursor != nullptr) column = views.getCursor(view).column;
  views.setCursor(view, first, std::max<int32_t>(column, 0), view == active);
}

// Kind 1: the deleted rows go back at the first row, in their order.
void OperazioneUndo::ApplyRowsDeleted() {
  if (m_reverse == nullptr && !m_reverseMade) {
    MakeReverse(kRowsInserted);
    m_reverse->m_firstRow = m_firstRow;
    m_reverse->m_count = m_rows.GetCount() - 1;
  }
  RestoreSettings();
  RestoreViews();
  if (m_table == nullptr) return;
  RigaList& rows = m_table->GetRows();
  const int32_t first = m_firstRow < 0 ? 0 : m_firstRow;
  RestoreProgress progress(m_rows.GetCount());
  const bool notify = m_table->IsNotifyEnabled();
  m_table->SetNotifyEnabled(false);
  for (int32_t i = m_rows.GetCount() - 1; i >= 0; --i) {
    progress.Step();
    rows.InsertRow(first, RowForTable(*m_rows.GetAt(i)), false);
    RowChanged(*m_table, first);
  }
  RestoreState();
  MoveCursorToRowsBack(first);
  m_table->SetNotifyEnabled(notify);
  m_table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

// Kind 2: the inserted rows (first row to first + count) are removed.
void OperazioneUndo::ApplyRowsInserted() {
  const bool makeReverse = m_reverse == nullptr && !m_reverseMade;
  if (makeReverse) {
    MakeReverse(kRowsDeleted);
    m_reverse->m_firstRow = m_firstRow;
  }
  if (m_table != nullptr && makeReverse) {
    const RigaList& rows = m_table->GetRows();
    for (int32_t i = m_firstRow; i >= 0 && i <= m_firstRow + m_count && i < rows.GetCount(); ++i) {
      m_reverse->AddRowSnapshot(*rows.GetAt(i), i);
    }
  }
  RestoreSettings();
  RestoreViews();
  if (m_table == nullptr) return;
  RigaList& rows = m_table->GetRows();
  RestoreProgress progress(m_count + 1);
  // The last row first: rows appended at the end leave from the end of the
  // list, so undoing a large append takes no time per row left behind.
  const int32_t last = std::min(m_firstRow + m_count, rows.GetCount() - 1);
  for (int32_t i = last; m_firstRow >= 0 && i >= m_firstRow; --i) {
    progress.Step();
    RowChanging(*m_table, i);
    rows.DeleteRow(i);
  }
  RestoreState();
  m_table->NotifyViews(QulDataUnit::kNoticeRowsDeleted, m_firstRow, m_count);
}

// Kind 3: the changed rows take their old contents back, the last first, so
// that a row changed twice ends with its oldest contents.
void OperazioneUndo::ApplyRowsChanged() {
  const bool makeReverse = m_reverse == nullptr && !m_reverseMade;
  if (makeReverse) MakeReverse(kRowsChanged);
  if (m_table != nullptr) {
    for (int32_t i = m_rows.GetCount() - 1; i >= 0; --i) {
      RowChanging(*m_table, m_rows.GetAt(i)->copyMark);
    }
  }
  RestoreSettings();
  RestoreViews();
  if (m_table == nullptr) return;
  RigaList& rows = m_table->GetRows();
  RestoreProgress progress(m_rows.GetCount());
  for (int32_t i = m_rows.GetCount() - 1; i >= 0; --i) {
    progress.Step();
    const Riga& old = *m_rows.GetAt(i);
    const int32_t index = old.copyMark;
    const Riga* current = rows.GetAt(index);
    if (current == nullptr) continue;
    if (makeReverse) m_reverse->AddRowSnapshot(*current, index);
    rows.SetRow(index, RowForTable(old));
    RowChanged(*m_table, index);
  }
  RestoreState();
  m_table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

// Kinds 4 and 5: the whole rows take the snapshot's; kind 5 tells the kind
// about every row that goes and every row that comes.
void OperazioneUndo::ApplyTableRowsReplaced(bool withHooks) {
  if (!m_onlyColumns.empty() && m_table != nullptr && m_table->GetRowCount() == m_rows.GetCount()) {
    ApplyColumnsReplaced();
    return;
  }
  if (m_reorderOnly && m_table != nullptr) {
    const QulAction* action = m_table->GetAction();
    withHooks = withHooks || (action != nullptr && action->AwaitsRecheck());
  }
  const bool makeReverse = m_reverse == nullptr && !m_reverseMade;
  // Without settings to put back first, the rows of now become the
  // reverse's as they are once the hooks have seen them: a large table is
  // then copied once, not twice.
  const bool swapIntoReverse = makeReverse && m_table != nullptr && m_settings == nullptr;
  if (makeReverse) {
    MakeReverse(m_kind);
    m_reverse->m_reorderOnly = m_reorderOnly;
    if (m_table != nullptr && !swapIntoReverse) m_reverse->m_rows.Assign(m_table->GetRows());
  }
  RestoreSettings();
  if (m_table != nullptr) {
    RigaList& rows = m_table->GetRows();
    RestoreProgress progress(rows.GetCount() + m_rows.GetCount());
    if (withHooks) {
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        progress.Step();
        RowChanging(*m_table, i);
      }
    }
    if (swapIntoReverse) m_reverse->m_rows.Swap(rows);
    rows.Assign(m_rows);
    if (withHooks) {
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        progress.Step();
        RowChanged(*m_table, i);
      }
    }
  }
  RestoreViews();
  RestoreState();
  if (m_table != nullptr) m_table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

// Kind 4 of some columns only: those cells of each row take the
// snapshot's, written as the change wrote them (without the hooks).
void OperazioneUndo::ApplyColumnsReplaced() {
  if (m_reverse == nullptr && !m_reverseMade) {
    MakeReverse(m_kind);
    m_reverse->m_onlyColumns = m_onlyColumns;
    m_reverse->m_rows.Assign(m_table->GetRows());
  }
  RestoreSettings();
  RigaList& rows = m_table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& old = *m_rows.GetAt(i);
    for (int column : m_onlyColumns) {
      const CStringW value = old.GetField(column);
      if (rows.GetAt(i)->GetField(column) != value) rows.SetField(i, column, value);
    }
  }
  RestoreViews();
  RestoreState();
  m_table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

// Kind 6: the table's memorized texts take the snapshot's. The reverse is
// made before the settings go back, so that it keeps their values of now too.
void OperazioneUndo::ApplyMemorizedTexts() {
  const bool makeReverse = m_reverse == nullptr && !m_reverseMade;
  if (makeReverse) {
    MakeReverse(kMemorizedTextsReplaced);
    if (m_table != nullptr) m_reverse->m_rows.Assign(m_table->GetMemorizedTexts());
  }
  RestoreSettings();
  if (m_table != nullptr) m_table->GetMemorizedTexts().Assign(m_rows);
  RestoreViews();
  RestoreState();
  if (m_table != nullptr && m_document != nullptr) {
    m_document->RefreshMemorizedTextTable(*m_table);
  }
}
