// QulCartella: undo steps that hold snapshots of the settings and tables.

#include <memory>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/RigaList.h"

// Pushes an undo step that holds only a copy of the settings rows. It returns false when undo is
// off, when there is no settings table, or when the history does not take the step. The keys
// narrow the snapshot only if k1 and k2 both have text; k3 may be empty and is passed on as it is.
bool QulCartella::PushSettingsUndo(int nameId, const CStringW& k1, const CStringW& k2,
                                   const CStringW& k3) {
  if (!m_undo->IsEnabled() || m_settingsTable == nullptr) return false;
  // Runs before the settings rows are copied, so whatever it writes there belongs to the snapshot.
  SaveProperties();
  std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(this, nameId);
  OperazioneUndo* operation = step->AddFileOperation(OperazioneUndo::kSettingsOnly, this);
  const RigaList& settings = m_settingsTable->GetRows();
  if (k1.HasText() && k2.HasText()) {
    operation->SetSettingsSnapshot(settings, {{k1, k2, k3}});
  } else {
    operation->SetSettingsSnapshot(settings);
  }
  return m_undo->PushStep(std::move(step));
}

// The returned step belongs to the undo history; the caller only borrows it, and gets null when
// undo is off or the push is refused.
PassoUndo* QulCartella::PushFileSnapshotUndo(int nameId) {
  if (!m_undo->IsEnabled()) return nullptr;
  SaveProperties();
  std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(this, nameId);
  if (m_settingsTable != nullptr) {
    step->AddFileOperation(OperazioneUndo::kSettingsOnly, this)
        ->SetSettingsSnapshot(m_settingsTable->GetRows());
  }
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    // The settings rows already have their own operation above; without this test they would be
    // recorded twice.
    if (!unit->IsTable() || unit.get() == m_settingsTable) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, table, -1, 0)
        ->GetRows()
        .Assign(table->GetRows());
    step->AddTableOperation(OperazioneUndo::kMemorizedTextsReplaced, table, -1, 0)
        ->GetRows()
        .Assign(table->GetMemorizedTexts());
  }
  // Taken before the move, which leaves the unique_ptr empty.
  PassoUndo* pushed = step.get();
  return m_undo->PushStep(std::move(step)) ? pushed : nullptr;
}

// Adds to a step the caller owns and pushes nothing. The settings, when asked for, travel on the
// rows operation instead of one of their own.
void QulCartella::AddTableSnapshot(PassoUndo& step, BDTabDati* table, bool withSettings,
                                   bool withMemorized) {
  SaveProperties();
  if (!m_undo->IsEnabled() || table == nullptr) return;
  OperazioneUndo* rows = step.AddTableOperation(OperazioneUndo::kTableRowsReplaced, table, -1, 0);
  rows->GetRows().Assign(table->GetRows());
  if (withSettings && m_settingsTable != nullptr) {
    rows->SetSettingsSnapshot(m_settingsTable->GetRows());
  }
  if (withMemorized) {
    step.AddTableOperation(OperazioneUndo::kMemorizedTextsReplaced, table, -1, 0)
        ->GetRows()
        .Assign(table->GetMemorizedTexts());
  }
}

// Gathers the same content as PushFileSnapshotUndo, but does so even with undo off and hands the
// step to the caller instead of the history.
std::unique_ptr<PassoUndo> QulCartella::MakeFileSnapshot() {
  SaveProperties();
  std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(this, PassoUndo::kNameMacro);
  if (m_settingsTable != nullptr) {
    step->AddFileOperation(OperazioneUndo::kSettingsOnly, this)->SetSettingsSnapshot(m_settingsTable->GetRows());
  }
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (!unit->IsTable() || unit.get() == m_settingsTable) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, table, -1, 0)->GetRows().Assign(table->GetRows());
    step->AddTableOperation(OperazioneUndo::kMemorizedTextsReplaced, table, -1, 0)
        ->GetRows()
        .Assign(table->GetMemorizedTexts());
  }
  return step;
}

void QulCartella::RollBackTo(PassoUndo& snapshot, const PassoUndo* newestBefore, bool wasModified) {
  // Totals still waiting for their update belong to the rows that go: they
  // are settled before the rows of the snapshot come back as they were.
  RefreshComputedData();
  m_undo->RollBack(snapshot, newestBefore);
  EndStep();
  // Comes after the rollback and EndStep, so a modified flag raised by either does not outlast
  // them. A document that was already modified keeps its flag as it is.
  if (!wasModified) SetModified(false);
  NotifyComputedData();
}
