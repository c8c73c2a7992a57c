#include "importexport/ArchiveBookGuard.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"

const std::vector<int>& ArchiveBookGuard::RefilledTables() {
  static const std::vector<int> tables{TableIds::kVatReport, TableIds::kAccountCard};
  return tables;
}

ArchiveBookGuard::ArchiveBookGuard(QulCartella* file) : m_file(file) {
  if (m_file == nullptr) return;
  for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
    m_units.push_back(unit);
  }
  for (const int id : RefilledTables()) {
    BDTabDati* table = m_file->GetTable(id);
    if (table == nullptr) continue;
    auto kept = std::make_unique<KeptTable>();
    kept->table = table;
    kept->properties = table->GetProperties();
    // The user's rows are set aside whole; the export works on copies.
    kept->rows.Swap(table->GetRows());
    table->GetRows().Assign(kept->rows);
    m_kept.push_back(std::move(kept));
  }
}

ArchiveBookGuard::~ArchiveBookGuard() {
  if (m_file == nullptr) return;
  for (const std::unique_ptr<KeptTable>& kept : m_kept) {
    BDTabDati* table = kept->table;
    table->GetRows().Swap(kept->rows);
    const ContCampo changed = table->GetProperties();
    for (int key = changed.NextKey(0); key != 0; key = changed.NextKey(key)) {
      if (!kept->properties.HasAnyKey(key)) table->SetProperty(key, CStringW());
    }
    for (int key = kept->properties.NextKey(0); key != 0; key = kept->properties.NextKey(key)) {
      table->SetProperty(key, kept->properties.GetField(key));
    }
    table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  }
  // A table the export added (none should) goes again.
  std::vector<QulDataUnit*> added;
  for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
    if (std::find(m_units.begin(), m_units.end(), unit) == m_units.end()) added.push_back(unit);
  }
  for (QulDataUnit* unit : added) m_file->RemoveUnit(unit);
}
