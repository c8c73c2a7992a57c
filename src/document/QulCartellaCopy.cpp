// QulCartella: the temporary tables made from another table (selections and
// memorized texts), and taking the settings and the tables of another file
// (a merge, a copy or a conversion into a new file).

#include <memory>

#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/TableIds.h"
#include "foundation/Progress.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TestoRisorsa.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

constexpr unsigned kSelectionsNamesId = 3202;
constexpr unsigned kMemorizedTextNamesId = 3205;
constexpr int kSelectionsDisplayOrder = 990;
constexpr int kMemorizedTextDisplayOrder = 991;
constexpr int kUpdateViews = 104;

}  // namespace

// Returns null unless the source exists and id is one of the two temporary ids. An existing table
// with that id is emptied and reused, so pointers to it from an earlier call now see the new
// content. The caller still has to fill in the rows, the title and the link to the source.
BDTabDati* QulCartella::CreateTempTable(int id, int sourceTableId) {
  const BDTabDati* source = GetTable(sourceTableId);
  if (source == nullptr || (id != TableIds::kTemporary && id != TableIds::kMemorizedTexts)) return nullptr;
  BDTabDati* table = GetOrAddTable(id);
  table->GetRows().RemoveAll();
  // Both links are cleared because a reused table may still point at its previous source; the
  // caller then sets the one that applies.
  table->SetSourceTableId(0);
  table->SetMemorizedSourceId(0);
  const bool texts = id == TableIds::kMemorizedTexts;
  table->SetDisplayGroup(texts ? kMemorizedTextDisplayOrder : kSelectionsDisplayOrder);
  table->SetNamesFromResource(texts ? kMemorizedTextNamesId : kSelectionsNamesId);
  if (table != source) table->SetViews(source->GetViews());
  return table;
}

BDTabDati* QulCartella::GetOrAddTable(int id) {
  BDTabDati* table = GetTable(id);
  if (table == nullptr) {
    auto made = std::make_unique<BDTabDati>(this, id);
    // The raw pointer is taken before the move, since ownership passes to AddUnit on the next
    // line.
    table = made.get();
    AddUnit(std::move(made));
  }
  return table;
}

BDTabDati* QulCartella::ResetTemporaryTable(const TipoVisteList& views, unsigned namesId, bool shown) {
  BDTabDati* table = GetOrAddTable(TableIds::kTemporary);
  table->SetViews(views);
  table->GetRows().RemoveAll();
  table->SetSourceTableId(0);
  table->SetMemorizedSourceId(0);
  table->SetDisplayGroup(kSelectionsDisplayOrder);
  table->SetNamesFromResource(namesId);
  table->SetProtected(false);
  table->SetShown(shown);
  GetQulActionHost()->UpdateWindowsOfFile(this, kUpdateViews);
  return table;
}

// The headers and other plain settings are overwritten, while free variables are only added: a
// name this file already has keeps its own value.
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
  // Keys run from 1 to the highest one, and a gap reads as an empty name, which is skipped.
  for (int i = 1; i <= count; ++i) {
    const CStringW name = theirs.ccVarLibereChiave.GetField(i);
    if (name.IsEmpty() || m_properties.ccVarLibereChiave.FindKeyByValue(name) != 0) continue;
    // Recomputed on each pass because every append raises the highest key. With keys up to 3 here
    // and two new names, they land at 4 and 5, and name and value share the same key.
    const int next = m_properties.ccVarLibereChiave.GetHighestKey() + 1;
    m_properties.ccVarLibereChiave.SetField(next, name);
    m_properties.ccVarLibereValore.SetField(next, theirs.ccVarLibereValore.GetField(i));
  }
  if (m_action != nullptr) m_action->CopySettingsFrom(other, flag);
}

// Walks this file's units, so a table found only in the other file is not created here. Saved
// units merge whole; unsaved tables take over columns only.
void QulCartella::CopyTablesFrom(QulCartella* other, bool flag) {
  if (other == nullptr || other == this) return;
  BeginProgress(GetUnitCount(), 0);
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    // Stepping before the skips keeps the number of steps in line with the unit count given to
    // BeginProgress.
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

// A unit the other file lacks is left as it is and does not count as a failure. The first failed
// assignment ends the loop, and units assigned before it keep their new content.
bool QulCartella::AssignTablesFrom(QulCartella* other) {
  if (other == nullptr || other == this) return false;
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    const QulDataUnit* theirs = other->FindUnit(unit->GetId());
    if (theirs != nullptr && !unit->Assign(*theirs)) {
      GetMsgMgr()->AddMsgIdItem(nullptr, theirs->GetName(), StringIds::kMsgCopyTableFailed);
      return false;
    }
  }
  return true;
}

// The window edits a copy of the texts, which CommitMemorizedTexts later writes back through the
// memorized source id. Tables that are themselves derived from another are refused.
BDTabDati* QulCartella::OpenMemorizedTexts(int tableId) {
  const BDTabDati* source = GetTable(tableId);
  if (source == nullptr || tableId == TableIds::kMemorizedTexts || source->GetSourceTableId() != 0 ||
      source->GetMemorizedSourceId() != 0) {
    return nullptr;
  }
  // All sources share one texts table, and CreateTempTable empties it and clears its link. Pending
  // edits must therefore go back to their own table first, or they would be lost.
  CommitMemorizedTexts();
  BDTabDati* texts = CreateTempTable(TableIds::kMemorizedTexts, tableId);
  if (texts == nullptr) return nullptr;
  texts->GetRows().Assign(source->GetMemorizedTexts());
  if (texts->GetRows().IsEmpty()) texts->AppendEmptyRow();
  const TestoRisorsa names(kMemorizedTextNamesId, static_cast<unsigned>(m_properties.LangID_current));
  texts->SetTitle(names.text + CStringW(u"(") + source->GetName() + CStringW(u")"));
  texts->SetMemorizedSourceId(tableId);
  texts->SetProtected(false);
  texts->SetShown(true);
  // Cleared after the filling, so that only later edits make CommitMemorizedTexts write back.
  texts->SetModified(false);
  GetQulActionHost()->UpdateWindowsOfFile(this, kUpdateViews);
  return texts;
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

BDTabDati* QulCartella::ShowSelection(int tableId) {
  BDTabDati* source = GetTable(tableId);
  if (source == nullptr) return nullptr;
  // The temporary table cannot be its own source: rebuilding it would empty the very rows to be
  // copied.
  if (tableId == TableIds::kTemporary) return source;
  BDTabDati* selection = CreateTempTable(TableIds::kTemporary, tableId);
  if (selection == nullptr) return nullptr;
  const RigaList& rows = source->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    // Each row leads back to its row of the table, by its id.
    selection->GetRows().AppendSourceCopy(*rows.GetAt(i), i).protection = Riga::kProtected;
  }
  const TestoRisorsa names(kSelectionsNamesId, static_cast<unsigned>(m_properties.LangID_current));
  selection->SetTitle(names.text + CStringW(u"(") + source->GetTitle() + CStringW(u")"));
  // Set after CreateTempTable, which resets it. The nonzero id also makes OpenMemorizedTexts
  // refuse this table.
  selection->SetSourceTableId(tableId);
  selection->SetProtected(false);
  selection->SetShown(true);
  GetQulActionHost()->UpdateWindowsOfFile(this, kUpdateViews);
  return selection;
}
