// QulCartella: the temporary tables made from another table, and taking the
// settings and the tables of another file (a conversion into a new file).

#include <memory>

#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/TableIds.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace {

constexpr unsigned kSelectionsNamesId = 3202;
constexpr unsigned kMemorizedTextNamesId = 3205;
constexpr int kSelectionsDisplayOrder = 990;
constexpr int kMemorizedTextDisplayOrder = 991;

}  // namespace

BDTabDati* QulCartella::CreateTempTable(int id, int sourceTableId) {
  const BDTabDati* source = GetTable(sourceTableId);
  if (source == nullptr || (id != TableIds::kTemporary && id != TableIds::kMemorizedTexts)) return nullptr;
  BDTabDati* table = GetTable(id);
  if (table != nullptr) {
    table->GetRows().RemoveAll();
  } else {
    auto made = std::make_unique<BDTabDati>(this, id);
    table = made.get();
    AddUnit(std::move(made));
  }
  table->SetSourceTableId(0);
  table->SetMemorizedSourceId(0);
  const bool texts = id == TableIds::kMemorizedTexts;
  table->SetDisplayGroup(texts ? kMemorizedTextDisplayOrder : kSelectionsDisplayOrder);
  table->SetNamesFromResource(texts ? kMemorizedTextNamesId : kSelectionsNamesId);
  if (table != source) table->SetViews(source->GetViews());
  return table;
}

BDTabDati* QulCartella::OpenMemorizedTexts(int tableId) {
  const BDTabDati* source = GetTable(tableId);
  if (source == nullptr || tableId == TableIds::kMemorizedTexts || source->GetSourceTableId() != 0) {
    return nullptr;
  }
  CommitMemorizedTexts();
  BDTabDati* table = CreateTempTable(TableIds::kMemorizedTexts, tableId);
  if (table == nullptr) return nullptr;
  table->GetRows().AppendRows(source->GetMemorizedTexts(), true);
  if (table->GetRowCount() == 0) table->GetRows().AppendRow(Riga(), true);
  table->SetTitle(table->GetTitle() + CStringW(u"(") + source->GetName() + CStringW(u")"));
  table->SetMemorizedSourceId(tableId);
  table->SetProtected(false);
  table->SetShown(true);
  table->SetModified(false);
  return table;
}

void QulCartella::CommitMemorizedTexts() {
  BDTabDati* texts = GetTable(TableIds::kMemorizedTexts);
  if (texts == nullptr || !texts->IsModified()) return;
  BDTabDati* source = GetTable(texts->GetMemorizedSourceId());
  if (source != nullptr && source != texts) {
    source->GetMemorizedTexts().Assign(texts->GetRows());
    source->SetModified(true);
  }
  texts->SetModified(false);
}

void QulCartella::CopySettingsFrom(QulCartella* other, bool flag) {
  if (other == nullptr || other == this) return;
  const DatiCartella& theirs = other->GetProperties();
  m_properties.Intestazione1 = theirs.Intestazione1;
  m_properties.Intestazione2 = theirs.Intestazione2;
  m_properties.NazioneNr = theirs.NazioneNr;
  m_properties.StileDefault = theirs.StileDefault;
  m_properties.hashMethod = theirs.hashMethod;
  // Free variables whose name this file lacks are appended, with their values.
  const int count = theirs.ccVarLibereChiave.GetHighestKey();
  for (int i = 1; i <= count; ++i) {
    const CStringW name = theirs.ccVarLibereChiave.GetField(i);
    if (name.IsEmpty() || m_properties.ccVarLibereChiave.FindKeyByValue(name) != 0) continue;
    const int next = m_properties.ccVarLibereChiave.GetHighestKey() + 1;
    m_properties.ccVarLibereChiave.SetField(next, name);
    m_properties.ccVarLibereValore.SetField(next, theirs.ccVarLibereValore.GetField(i));
  }
  if (m_action != nullptr) m_action->CopySettingsFrom(other, flag);
}

void QulCartella::CopyTablesFrom(QulCartella* other, bool flag) {
  if (other == nullptr || other == this) return;
  BeginProgress(GetUnitCount(), 0);
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    GetProgress().Step(1);
    if (unit->IsProtected() || unit->GetId() == kSettingsTableId) continue;
    const QulDataUnit* theirs = other->FindUnit(unit->GetId());
    if (theirs == nullptr) continue;
    if (unit->IsSaved()) {
      unit->MergeFrom(*theirs, flag);
    } else if (unit->IsTable() && theirs->IsTable()) {
      static_cast<BDTabDati*>(unit.get())->MergeColumnsFrom(*static_cast<const BDTabDati*>(theirs), flag);
    }
  }
  EndProgress();
}
