/*
 * Takes a snapshot of certain tables when constructed and restores it when destroyed, so the
 * restore also happens if the work in between ends by an exception. The constructor notes every
 * table of the book, then moves the original rows of the refilled tables into the guard and leaves
 * copies behind. The destructor undoes this through PutBack and then removes tables that were not
 * there at the start. The guard keeps plain pointers, so the book and the kept tables must outlive
 * it.
 */
#include "importexport/ArchiveBookGuard.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"

const std::vector<int>& ArchiveBookGuard::RefilledTables() {
  static const std::vector<int> tables{TableIds::kVatReport, TableIds::kAccountCard};
  return tables;
}

// Everything a save writes of a table, and its rows by their very objects.
struct ArchiveBookGuard::KeptTable {
  BDTabDati* table = nullptr;
  RigaList rows;
  RigaList memorized;
  ContCampo properties;
  TipoVisteList views;
  ContCampo viewProperties;
  CStringW name;
  CStringW xmlName;
  CStringW title;
  CStringW longTitle;
  bool saved = false;
  bool kindFlag = false;
  bool shown = false;
  bool isProtected = false;
  int32_t structureGroup = 0;
  int32_t sourceTable = 0;
  int32_t memorizedSource = 0;
  int32_t displayGroup = 0;
  int keyColumn = 0;
};

ArchiveBookGuard::ArchiveBookGuard(QulCartella* file) : m_file(file) {
  // Without a book the guard holds nothing, and the destructor returns just as early.
  if (m_file == nullptr) return;
  for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
    m_units.push_back(unit);
  }
  for (const int id : RefilledTables()) {
    BDTabDati* table = m_file->GetTable(id);
    // A book need not have each of these tables; a missing one is skipped.
    if (table == nullptr) continue;
    auto kept = std::make_unique<KeptTable>();
    kept->table = table;
    kept->properties = table->GetProperties();
    kept->views = table->GetViews();
    kept->viewProperties = table->GetViews().GetProperties();
    kept->name = table->GetName();
    kept->xmlName = table->GetXmlName();
    kept->title = table->GetTitleAsSet();
    kept->longTitle = table->GetLongTitle();
    kept->saved = table->IsSaved();
    kept->kindFlag = table->HasKindFlag();
    kept->shown = table->IsShown();
    kept->isProtected = table->IsProtected();
    kept->structureGroup = table->GetStructureGroupId();
    kept->sourceTable = table->GetSourceTableId();
    kept->memorizedSource = table->GetMemorizedSourceId();
    kept->displayGroup = table->GetDisplayGroup();
    kept->keyColumn = table->GetKeyColumn();
    // The user's rows are set aside whole; the export works on copies.
    kept->rows.Swap(table->GetRows());
    // The swap must come first: it puts the original row objects in the guard, and the table then
    // gets the copies.
    table->GetRows().Assign(kept->rows);
    kept->memorized.Swap(table->GetMemorizedTexts());
    table->GetMemorizedTexts().Assign(kept->memorized);
    m_kept.push_back(std::move(kept));
  }
}

void ArchiveBookGuard::PutBack(KeptTable& kept) {
  BDTabDati* table = kept.table;
  // Swapping back returns the original objects to the table; the rows of the run end up in the
  // kept record and go with it.
  table->GetRows().Swap(kept.rows);
  table->GetMemorizedTexts().Swap(kept.memorized);
  // A copy, because the loop changes the table's properties while it walks the keys. A key the run
  // added, say 5, is absent from the kept set and is blanked here; the next loop rewrites the kept
  // keys with their old values.
  const ContCampo changed = table->GetProperties();
  for (int key = changed.NextKey(0); key != 0; key = changed.NextKey(key)) {
    if (!kept.properties.HasAnyKey(key)) table->SetProperty(key, CStringW());
  }
  for (int key = kept.properties.NextKey(0); key != 0; key = kept.properties.NextKey(key)) {
    table->SetProperty(key, kept.properties.GetField(key));
  }
  // Assigned in place: the views and columns keep their addresses when the
  // run added none (the windows showing them hold them).
  table->GetViews() = kept.views;
  // Comes after the views are assigned, so that assignment cannot overwrite the restored
  // properties.
  table->GetViews().GetProperties() = kept.viewProperties;
  table->SetName(kept.name);
  table->SetXmlName(kept.xmlName);
  table->SetTitle(kept.title);
  table->SetLongTitle(kept.longTitle);
  table->SetSaved(kept.saved);
  table->SetKindFlag(kept.kindFlag);
  table->SetShown(kept.shown);
  table->SetProtected(kept.isProtected);
  table->SetStructureGroupId(kept.structureGroup);
  table->SetSourceTableId(kept.sourceTable);
  table->SetMemorizedSourceId(kept.memorizedSource);
  table->SetDisplayGroup(kept.displayGroup);
  if (table->GetKeyColumn() != kept.keyColumn) table->SetKeyColumn(kept.keyColumn);
  // Sent last, so the views refresh from a table that is already fully restored.
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

ArchiveBookGuard::~ArchiveBookGuard() {
  if (m_file == nullptr) return;
  for (const std::unique_ptr<KeptTable>& kept : m_kept) PutBack(*kept);
  // A table the export added (none should) goes again.
  std::vector<QulDataUnit*> added;
  // New tables are collected first and removed afterwards, because the walk needs the current unit
  // to find the next one.
  for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
    if (std::find(m_units.begin(), m_units.end(), unit) == m_units.end()) added.push_back(unit);
  }
  for (QulDataUnit* unit : added) m_file->RemoveUnit(unit);
}
