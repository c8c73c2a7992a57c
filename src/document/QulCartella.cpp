/*
 * Builds an open file in memory, keeps its units in one owning list, and passes refreshes, totals
 * checks and file locking between those units, the kind's action object and the record file. A new
 * file goes through InitNewFile; a loaded one needs BindSettingsTable before FixUpLoadedTables,
 * which works on the settings table bound there. The settings table pointer borrows from the unit
 * list, so code that removes units has to clear it as well. After a change, totals are brought up
 * to date first, then the waiting undo step is checked, and only then are the views told.
 */
#include "document/QulCartella.h"
#include "document/SaveProposal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/ColumnHeaderFit.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/QulAction.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/TipoFileParsec.h"
#include "document/QulDataUnit.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"

namespace {

// Numbers of unnamed files, for the life of the program.
int g_lastUntitledNumber = 0;

constexpr unsigned kSettingsNamesId = 3250;
constexpr unsigned kKey1NameId = 3251;
constexpr unsigned kKey2NameId = 3252;
constexpr unsigned kKey3NameId = 3253;
constexpr unsigned kValueNameId = 3254;
constexpr unsigned kSectionColumnNameId = 3362;
constexpr unsigned kReadOnlyTextId = 3074;
constexpr int kSectionColumnId = 4;
constexpr int kSectionColumnPosition = 2;
constexpr int kColumnWidth = 100;
constexpr int kPreviousTableLimit = 9999;

}  // namespace

// --- Construction ---

QulCartella::QulCartella(const DatiNuovaCartella& params)
    : m_file(std::make_unique<TipoFileParsec>(CStringW())),
      m_undo(std::make_unique<StoriaUndo>()),
      m_creationVersion(GetCurrentVersionText()),
      m_properties(params),
      m_creationParams(params) {
  // List kinds start at 1 and array indexes at 0; GetRowList undoes the same shift, so kind 5 is
  // m_rowLists[4].
  for (int i = 0; i < kRowListCount; ++i) {
    m_rowLists[i].SetListKind(i + 1);
  }
}

QulCartella::~QulCartella() {
  // Goes first because it needs the record file, the backup path and the document itself still
  // whole.
  LetGoOfFiles();
  // The history points at tables: it goes before them.
  m_undo.reset();
  // The pointer borrows from m_units, so it is cleared before the units are freed. The action goes
  // last and is still there while the units are destroyed.
  m_settingsTable = nullptr;
  m_units.clear();
  m_action.reset();
}

void QulCartella::SetAction(std::unique_ptr<QulAction> action) { m_action = std::move(action); }

// --- Setting up ---

bool QulCartella::InitNewFile() {
  const unsigned language =
      GetLangMgr()->MapLanguage(static_cast<unsigned>(m_properties.LangID_creazione));
  // Both ids must be set before CreateSettingsTable, which names its columns in LangID_current.
  m_properties.LangID_creazione = static_cast<int>(language);
  m_properties.LangID_current = static_cast<int>(language);
  CreateSettingsTable();
  // Without an action, or when the kind fails, the answer is false, but the settings table already
  // made stays in the file.
  if (m_action == nullptr || !m_action->CreateTables()) return false;
  // The widths the kinds give may cut a header in the grid's font.
  FitColumnsToHeaders(*this);
  return true;
}

// May be called again: a table already bound, or a unit 50 already in the file, is used as it is
// and no second one is added.
bool QulCartella::CreateSettingsTable() {
  if (m_settingsTable != nullptr) {
    return true;
  }
  if (BDTabDati* existing = GetTable(kSettingsTableId)) {
    m_settingsTable = existing;
    return true;
  }
  auto table = std::make_unique<BDTabDati>(this, kSettingsTableId);
  table->SetNamesFromResource(kSettingsNamesId);
  const unsigned language = static_cast<unsigned>(m_properties.LangID_current);
  const TipoDato text(TipoDato::kText);
  TipoDato unlimited(TipoDato::kText);
  // A maximum length of 0 means no limit, so long setting values are not cut; the three key
  // columns keep the default of the text type.
  unlimited.SetMaxLength(0);
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  view.AddColumn(Colonna(language, kKey1NameId, RigaList::kKeyPart1, text, kColumnWidth));
  view.AddColumn(Colonna(language, kKey2NameId, RigaList::kKeyPart2, text, kColumnWidth));
  view.AddColumn(Colonna(language, kKey3NameId, RigaList::kKeyPart3, text, kColumnWidth));
  view.AddColumn(Colonna(language, kValueNameId, RigaList::kValueField, unlimited, kColumnWidth));
  table->GetViews().SetView(view);
  table->GetViews().SetCurrentViewId(ColonnaList::kFirstViewId);
  table->SetSaved(true);
  table->SetDisplayGroup(kSettingsDisplayOrder);
  table->SetShown(false);
  // The raw pointer is taken before the move empties the local owner. The table itself does not
  // change address when AddUnit takes it.
  m_settingsTable = table.get();
  AddUnit(std::move(table));
  return true;
}

bool QulCartella::BindSettingsTable() {
  // Replaces whatever pointer was set before, with null too when the file has no table 50.
  m_settingsTable = GetTable(kSettingsTableId);
  if (m_settingsTable == nullptr) {
    return false;
  }
  m_settingsTable->SetShown(false);
  // Its rows are always saved: without them a saved file could not be opened.
  m_settingsTable->SetSaved(true);
  return m_action != nullptr && m_action->BindTables();
}

void QulCartella::FixUpLoadedTables() {
  const unsigned language = static_cast<unsigned>(m_properties.LangID_current);
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (!unit->IsTable()) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    TipoVisteList& views = table->GetViews();
    // The master columns alone decide: when they lack the column, it is added to them and to each
    // view. A table that has it is skipped, so a second run adds nothing.
    if (!views.GetMasterColumns().HasColumn(kSectionColumnId)) {
      Colonna section(language, kSectionColumnNameId, kSectionColumnId, TipoDato(TipoDato::kText),
                      kColumnWidth);
      section.SetSystem(true);
      section.SetVisible(false);
      views.GetMasterColumns().AddColumn(section, kSectionColumnPosition);
      for (int i = 0; i < views.GetViewCount(); ++i) {
        views.GetViewAt(i)->AddColumn(section, kSectionColumnPosition);
      }
    }
  }
  // Files may have been stored with a length limit on the value column, so it is lifted in the
  // master columns and in each view; a list without that column is left alone.
  if (m_settingsTable != nullptr) {
    TipoVisteList& views = m_settingsTable->GetViews();
    const auto unlimit = [](ColonnaList& list) {
      if (Colonna* value = list.FindColumn(RigaList::kValueField)) {
        value->GetTipoDato().SetMaxLength(0);
      }
    };
    unlimit(views.GetMasterColumns());
    for (int i = 0; i < views.GetViewCount(); ++i) {
      unlimit(*views.GetViewAt(i));
    }
  }
  // The kind upgrades last, when the section column and the unlimited value column are already in
  // place.
  if (m_action != nullptr) {
    m_action->UpgradeSettings();
  }
}

void QulCartella::MakeUntitled() {
  // The lock belongs to the old path, so it is released before the record file is closed and its
  // path emptied.
  ReleaseFileLock();
  // An empty version goes with the empty path: the book no longer stands for any version on disk.
  m_readVersion = BookVersion();
  m_readOnly = false;
  m_converted = false;
  m_file->Close();
  m_file->SetPath(CStringW());
  // Incremented before use, so the first unnamed file gets 1, which passes the "above 0" test in
  // GetDisplayName. Numbers are not given back when a file closes.
  m_properties.untitledNumber = ++g_lastUntitledNumber;
  GetQulActionHost()->UpdateWindowsOfFile(this, 100);
}

// --- Units ---

bool QulCartella::AddUnit(std::unique_ptr<QulDataUnit> unit) {
  if (unit == nullptr) {
    return false;
  }
  // Ids are not checked for duplicates. The order of adding matters: FindUnit and the name
  // searches return the first match.
  m_units.push_back(std::move(unit));
  return true;
}

bool QulCartella::RemoveUnit(QulDataUnit* unit) {
  const auto found = std::find_if(m_units.begin(), m_units.end(),
                                  [unit](const std::unique_ptr<QulDataUnit>& u) { return u.get() == unit; });
  if (unit == nullptr || found == m_units.end()) {
    return false;
  }
  // Cleared before the erase, which destroys the unit; after a true result the caller's own
  // pointer is no longer valid.
  if (unit == m_settingsTable) {
    m_settingsTable = nullptr;
  }
  m_units.erase(found);
  return true;
}

bool QulCartella::RemoveUnitsWithId(int id) {
  bool removed = false;
  for (auto it = m_units.begin(); it != m_units.end();) {
    if ((*it)->GetId() == id) {
      if (it->get() == m_settingsTable) m_settingsTable = nullptr;
      // erase returns the element after the removed one, so the iterator advances by itself only
      // when nothing was removed. With ids 50, 7, 7 and id 7, both sevens go and none is skipped.
      it = m_units.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}

// Compares addresses only and never reads through the pointer, so it can also be asked about a
// unit that may already have been destroyed.
bool QulCartella::HasUnit(const QulDataUnit* unit) const {
  return unit != nullptr && std::any_of(m_units.begin(), m_units.end(),
                                        [unit](const std::unique_ptr<QulDataUnit>& u) { return u.get() == unit; });
}

QulDataUnit* QulCartella::FindUnit(int id) const {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (unit->GetId() == id) return unit.get();
  }
  return nullptr;
}

BDTabDati* QulCartella::GetTable(int id) const {
  QulDataUnit* unit = FindUnit(id);
  // The cast relies on IsTable. Only the first unit with the id is looked at: if that one is not a
  // table, the answer is null.
  return unit != nullptr && unit->IsTable() ? static_cast<BDTabDati*>(unit) : nullptr;
}

QulDataUnit* QulCartella::GetUnitAt(int index) const {
  return index >= 0 && index < GetUnitCount() ? m_units[static_cast<size_t>(index)].get() : nullptr;
}

namespace {

// Compares in place: no upper-cased copies for each unit looked at.
bool NamesEqual(const CStringW& a, const CStringWBase& b, bool matchCase) {
  // The lengths must agree too, so a Compare result of 0 is not enough by itself.
  return a.Compare(b, matchCase) == 0 && a.GetLength() == b.GetLength();
}

}  // namespace

QulDataUnit* QulCartella::FindUnitByName(const CStringWBase& name, bool matchCase) const {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (NamesEqual(unit->GetName(), name, matchCase)) return unit.get();
  }
  return nullptr;
}

QulDataUnit* QulCartella::FindUnitByXmlName(const CStringWBase& name, bool matchCase) const {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (NamesEqual(unit->GetXmlName(), name, matchCase)) return unit.get();
  }
  return nullptr;
}

int QulCartella::CountShownUnits() const {
  return static_cast<int>(std::count_if(m_units.begin(), m_units.end(),
                                        [](const std::unique_ptr<QulDataUnit>& u) { return u->IsShown(); }));
}

QulDataUnit* QulCartella::GetPreviousTable(const QulDataUnit* unit) const {
  const int32_t limit = unit != nullptr ? unit->GetDisplayGroup() : kPreviousTableLimit;
  QulDataUnit* best = nullptr;
  for (const std::unique_ptr<QulDataUnit>& candidate : m_units) {
    const int32_t order = candidate->GetDisplayGroup();
    // Both comparisons are strict: units sharing the given unit's order are passed over, and among
    // equals the first added wins. With orders 10, 20, 20, 900, starting from 900 gives the first
    // 20, and starting from either 20 gives 10.
    if (order < limit && (best == nullptr || order > best->GetDisplayGroup())) {
      best = candidate.get();
    }
  }
  return best;
}

QulDataUnit* QulCartella::GetNextTable(const QulDataUnit* unit) const {
  // The order key is a text, so orders compare as text ("10" < "100" < "9").
  std::vector<std::pair<CStringW, QulDataUnit*>> keyed;
  for (size_t i = 0; i < m_units.size(); ++i) {
    CStringW order;
    CStringW id;
    CStringW position;
    order.SetInt(m_units[i]->GetDisplayGroup(), true);
    id.SetInt(m_units[i]->GetId(), true);
    position.SetInt(static_cast<int32_t>(i + 1), true);
    // Order 10, id 50 in third place gives "10.50.3". The dot sorts below the digits, so order 10
    // stays before order 100, and the position keeps keys apart when order and id are equal.
    // GetPreviousTable compares the orders as numbers instead.
    keyed.emplace_back(order + CStringW(u".") + id + CStringW(u".") + position, m_units[i].get());
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first.Compare(b.first, true) < 0; });
  if (unit == nullptr) {
    return keyed.empty() ? nullptr : keyed.front().second;
  }
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (keyed[i].second == unit) {
      // The last unit has no successor, and there is no wrapping to the first. A unit that is not
      // in this file falls through to the null below.
      return i + 1 < keyed.size() ? keyed[i + 1].second : nullptr;
    }
  }
  return nullptr;
}

void QulCartella::UpdateColumnsOfGroup(int group, const ColonnaList& columns) {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (!unit->IsTable() || unit->GetStructureGroupId() != group) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    table->ApplyColumnChanges(columns);
    // Sent after the columns are applied, so the table's views find the new definition when they
    // react.
    table->NotifyViews(QulDataUnit::kNoticeDefinition, 0, 0);
  }
}

void QulCartella::RefreshAllViews() {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  }
}

void QulCartella::RefreshMemorizedTextTable(const QulDataUnit& table) {
  QulDataUnit* texts = FindUnit(TableIds::kMemorizedTexts);
  // A change in the memorized-text table itself sends nothing, and neither does one in a table
  // whose texts it is not showing.
  if (texts != nullptr && texts != &table && texts->GetMemorizedSourceId() == table.GetId()) {
    texts->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  }
}

void QulCartella::RefreshComputedData() {
  if (m_action != nullptr) {
    // Totals come before the notice, so the views do not redraw with old figures.
    m_action->UpdatePendingTotals(true);
  }
  NotifyComputedData();
}

void QulCartella::RefreshAfterTyping() {
  if (m_action != nullptr) {
    m_action->UpdateTypedTotals();
  }
  NotifyComputedData();
}

void QulCartella::EndStep() {
  if (!m_undo->HasChangedRows()) return;
  const std::vector<StoriaUndo::ChangedRows> changed = m_undo->TakeChangedRows();
  if (m_action != nullptr) m_action->CheckStepEnd(changed);
  // Read after the check, so changes the check marks count as part of the ended step: if the count
  // is 12 and the check marks one change, 13 is kept. When no step was waiting, the old value
  // stays.
  m_changeCountAtStepEnd = GetChangeCount();
}

void QulCartella::NotifyComputedData() {
  // The check may still change data, so it runs before the views are told.
  EndStep();
  constexpr int kNoticeComputedData = 31;
  // A view's reaction must not add or remove units, since that would invalidate this walk over
  // m_units. The same holds for the other notification loops.
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->NotifyViews(kNoticeComputedData, 0, 0);
  }
}

void QulCartella::NotifyUnits(int value1, int value2, int value3) {
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->OnFileEvent(value1, value2, value3);
  }
}

// --- Names and titles ---

CStringW QulCartella::GetFileName() const { return m_file->GetPath(); }

CStringW QulCartella::GetDisplayName(bool withExtension) const {
  // A named file answers with its full path whatever withExtension says; the flag matters only for
  // unnamed files.
  if (HasPath()) {
    return GetFileName();
  }
  CStringW name = GetFileKindName(GetType(), static_cast<unsigned>(m_properties.LangID_current));
  if (m_properties.untitledNumber > 0) {
    CStringW number;
    number.SetInt(m_properties.untitledNumber);
    name.Append(CStringW(u" - "));
    name.Append(number);
  }
  if (withExtension) {
    name.AppendChar(u'.');
    name.Append(GetDocumentFileExtension());
  }
  return name;
}

CStringW QulCartella::GetWindowTitle() const {
  CStringW title = ShortenPathForDisplay(GetDisplayName(false), kMaxTitleLength);
  if (m_readOnly) {
    // Added after the shortening, so the read-only mark is never cut off; the title can therefore
    // exceed kMaxTitleLength.
    title.Append(LoadString(kReadOnlyTextId));
  }
  return title;
}

CStringW QulCartella::LoadString(unsigned id) const {
  return GetResStringLang(id, static_cast<unsigned>(m_properties.LangID_current));
}

CStringW QulCartella::MakeAbsolutePath(const CStringWBase& path) const {
  // The leading :: selects the free function; without it the name would find this member. The free
  // functions take their arguments in different orders: here the file's own path comes first, in
  // MakeRelativePath it comes second.
  return ::MakeAbsolutePath(GetFileName(), path);
}

CStringW QulCartella::MakeRelativePath(const CStringWBase& path) const {
  return ::MakeRelativePath(path, GetFileName());
}

// --- Modification ---

uint32_t QulCartella::CurrentMinute() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Whole minutes, rounded down: 150000 ms gives 2. The steady clock has no calendar meaning, so
  // these values serve for comparing within a session, not for storing in a file.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() / 60000);
}

void QulCartella::SetModified(bool modified) {
  m_modified = modified;
  if (modified) {
    NoteChange();
    m_changeMinute = CurrentMinute();
    return;
  }
  m_changeMinute = 0;
  // Clearing reaches down to the units, while setting the flag leaves theirs alone. The change
  // count is not touched here.
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->SetModified(false);
  }
}

void QulCartella::TouchAutoBackupMinute() { m_lastAutoBackupMinute = CurrentMinute(); }

bool QulCartella::ForgetAutoBackup() {
  if (m_autoBackupPath.IsEmpty()) {
    return true;
  }
  // Deletion comes first: if it fails, the path, the list entry and the hold all stay, and the
  // call can be repeated.
  if (!RemoveFile(m_autoBackupPath)) {
    return false;
  }
  ImpostazioniProgramma* settings = GetProgramSettings();
  settings->RemoveRecentFile(ImpostazioniProgramma::kAutobackupFiles, m_autoBackupPath);
  settings->Save();
  // The path is emptied only after the list entry has been removed, which needs it.
  m_autoBackupPath.Empty();
  HoldAutoBackupCopy(CStringW());
  return true;
}

void QulCartella::LetGoOfFiles() {
  ForgetAutoBackup();
  // ForgetAutoBackup returns early when the copy cannot be deleted, so the hold is let go here in
  // any case.
  HoldAutoBackupCopy(CStringW());
  ForgetOriginFolder(*this);
  ReleaseFileLock();
  m_file->Close();
}

void QulCartella::HoldAutoBackupCopy(const CStringW& path) {
  // Closing the descriptor also drops its flock. The old hold goes even when the new path then
  // cannot be opened or locked, and that failure is not reported.
  if (m_autoBackupHold >= 0) ::close(m_autoBackupHold);
  m_autoBackupHold = -1;
  if (path.IsEmpty()) return;
  // O_NONBLOCK keeps the open from waiting on a pipe, O_NOFOLLOW refuses a symbolic link as the
  // last part of the path, and O_CLOEXEC keeps a started program from inheriting the descriptor,
  // which would prolong the lock.
  const int descriptor = ::open(path.ToStdUtf8().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  // Shared, so several holders can coexist; LOCK_NB makes it fail at once instead of blocking the
  // user interface when someone holds an exclusive lock.
  if (::flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
    ::close(descriptor);
    return;
  }
  m_autoBackupHold = descriptor;
}

// --- The record file and its lock ---

bool QulCartella::TakeFileLock() {
  if (m_readOnly || !HasPath()) {
    return false;
  }
  // A lock already held counts as success and is not requested a second time.
  return m_file->HasLock() || m_file->AcquireLock();
}

void QulCartella::ReleaseFileLock() { m_file->ReleaseLock(); }

void QulCartella::SetReadVersion(const BookVersion& version, int lockDescriptor) {
  m_readVersion = version;
  // From here on the record file looks after the descriptor. With -1 a lock it already holds is
  // left as it is.
  if (lockDescriptor >= 0) m_file->AdoptLock(lockDescriptor);
}

bool QulCartella::HasFileLock() const { return m_file->HasLock(); }

RigaList* QulCartella::GetRowList(int kind) {
  return kind >= 1 && kind <= kRowListCount ? &m_rowLists[kind - 1] : nullptr;
}

// --- New files like this one ---

void QulCartella::FillNewFileParams(DatiNuovaCartella& params) const {
  params.kind = GetType();
  params.decimals = m_properties.DecimaliImporto;
  params.decimalsCurrency2 = m_properties.DecimaliImporto;
  params.rounding = m_properties.ArrotondaSu05;
  params.country = m_properties.NazioneNr;
  params.language = m_properties.LangID_current;
  // The kind comes last, so it can add to or replace the general values set above.
  if (m_action != nullptr) {
    m_action->FillNewFileParams(params);
  }
}

void QulCartella::StoreNewFileDefaults(const DatiNuovaCartella& params) {
  params.StoreInSettings(*GetProgramSettings());
}
