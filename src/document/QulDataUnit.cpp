/*
 * Keeps the common state of a document's data units: names, properties, the modified flag, the
 * stored view position and the list of observers. A change goes up to the owning file through
 * SetModified and out to the views through NotifyViews, which first notes the touched rows in the
 * undo history when undo is off. Observers may come and go while a notice runs, so NotifyViews,
 * RemoveObserver and DestroyViews share a depth counter that decides whether the list may shrink
 * at once. The view position goes through the file's properties, with SaveViewState and
 * LoadViewState using the same key, section and names.
 */
#include "document/QulDataUnit.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/TestoRisorsa.h"

namespace {

const char16_t kSettingsKeyPrefix[] = u"TABELLA_";
const char16_t kViewStateSection[] = u"PARAMSHOWDATAUNIT";
const char16_t kViewName[] = u"vista";
const char16_t kRowName[] = u"riga";
const char16_t kColumnName[] = u"col";

}  // namespace

QulDataUnit::QulDataUnit(QulCartella* file, int32_t id) : m_file(file), m_id(id) {}

// The observers are not copied: views of the source stay with the source and hear nothing from the
// copy.
QulDataUnit::QulDataUnit(const QulDataUnit& other)
    : m_file(other.m_file),
      m_id(other.m_id),
      m_name(other.m_name),
      m_xmlName(other.m_xmlName),
      m_saved(other.m_saved),
      m_kindFlag(other.m_kindFlag),
      m_modified(other.m_modified),
      m_notifyEnabled(other.m_notifyEnabled),
      m_shown(other.m_shown),
      m_attribute1(other.m_attribute1),
      m_attribute2(other.m_attribute2),
      m_attribute3(other.m_attribute3),
      m_displayGroup(other.m_displayGroup),
      m_properties(other.m_properties) {}

// By now the derived part of the object is gone, so an observer still listed here must not treat
// the unit it is given as a table.
QulDataUnit::~QulDataUnit() { DestroyViews(); }

// Takes over the properties alone; id, names, flags and owning file stay those of this unit.
bool QulDataUnit::Assign(const QulDataUnit& other) {
  m_properties = other.m_properties;
  return true;
}

bool QulDataUnit::MergeFrom(const QulDataUnit& other, bool alsoSystemColumns) {
  (void)other;
  (void)alsoSystemColumns;
  return false;
}

void QulDataUnit::OnFileEvent(int value1, int value2, int value3) {
  (void)value1;
  (void)value2;
  (void)value3;
}

void QulDataUnit::OnAfterLoad() {}

// Every change is noted in the file, but only a saved unit, one with the kind flag or the
// memorized texts make the file itself modified. Clearing the flag here leaves the file's flag
// alone.
void QulDataUnit::SetModified(bool modified) {
  if (modified && m_file != nullptr) m_file->NoteChange();
  if (modified && (m_saved || m_kindFlag || m_id == TableIds::kMemorizedTexts)) {
    if (m_file != nullptr) m_file->SetModified(true);
  }
  m_modified = modified;
}

// The first observer that reports an active position decides what is stored; later ones are not
// asked.
void QulDataUnit::SaveViewState() {
  for (IDataUnitObserver* observer : m_observers) {
    int viewId = 0;
    int row = 0;
    int column = 0;
    if (observer == nullptr || !observer->GetActivePosition(*this, viewId, row, column)) continue;
    if (m_file == nullptr) return;
    const CStringW key = GetSettingsKey();
    const CStringW section(kViewStateSection);
    m_file->SetPropertyInt(viewId, key, section, CStringW(kViewName));
    m_file->SetPropertyInt(row, key, section, CStringW(kRowName));
    m_file->SetPropertyInt(column, key, section, CStringW(kColumnName));
    return;
  }
}

void QulDataUnit::OnSpare() {}

QulAction* QulDataUnit::GetAction() const { return m_file != nullptr ? m_file->GetAction() : nullptr; }

unsigned QulDataUnit::GetFileLanguage() const {
  return m_file != nullptr ? static_cast<unsigned>(m_file->GetProperties().LangID_current) : 0;
}

CStringW QulDataUnit::GetTitle() const { return m_title.IsEmpty() ? m_name : m_title; }

void QulDataUnit::SetName(const CStringWBase& text) {
  m_name = text;
  // Only a missing XML name is derived from the name, so a later rename keeps the one already set.
  if (m_xmlName.IsEmpty()) SetXmlName(text);
}

void QulDataUnit::SetXmlName(const CStringWBase& text) { m_xmlName = text.ToIdentifier(false); }

void QulDataUnit::SetNamesFromResource(unsigned resId) {
  if (resId == 0) return;
  const TestoRisorsa entry(resId, GetFileLanguage());
  m_name = entry.identifierName;
  m_xmlName = entry.englishIdentifierName;
  m_title = entry.text;
  m_longTitle = entry.extra;
}

CStringW QulDataUnit::GetSettingsKey() const {
  CStringW number;
  number.SetInt(m_id, true);
  return CStringW(kSettingsKeyPrefix) + number;
}

ParamShowDataUnit QulDataUnit::LoadViewState() const {
  ParamShowDataUnit position;
  position.table = m_id;
  const CStringW key = GetSettingsKey();
  const CStringW section(kViewStateSection);
  // Without a file, as never stored: 0.
  const auto read = [&](const char16_t* name) {
    return m_file != nullptr ? m_file->GetPropertyInt(key, section, CStringW(name)) : 0;
  };
  position.view = read(kViewName);
  position.row = read(kRowName);
  position.column = read(kColumnName);
  return position;
}

void QulDataUnit::AddObserver(IDataUnitObserver* observer) {
  if (observer == nullptr) return;
  // A second entry would make the observer hear each notice twice.
  if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) return;
  m_observers.push_back(observer);
}

void QulDataUnit::RemoveObserver(IDataUnitObserver* observer) {
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  // The null test matters because a search for null can match a slot emptied during a notice.
  if (it == m_observers.end() || observer == nullptr) return;
  // Erasing during a notice would shift the entries under the running loop: with A, B, C, if A
  // removes itself at index 0, B moves to 0 and the loop goes on to C at 1.
  if (m_notifyDepth > 0) {
    *it = nullptr;  // compacted when the notice ends
  } else {
    m_observers.erase(it);
  }
}

size_t QulDataUnit::GetObserverCount() const {
  return static_cast<size_t>(
      std::count_if(m_observers.begin(), m_observers.end(), [](auto* o) { return o != nullptr; }));
}

void QulDataUnit::NotifyViews(int code, int value1, int value2) {
  // Comes before the early return, so the changed rows are noted even with notices disabled or no
  // observers.
  NoteChangeForStepEnd(code, value1, value2);
  if (!m_notifyEnabled || m_observers.empty()) return;
  ++m_notifyDepth;
  // Observers added meanwhile wait for the next notice.
  const size_t count = m_observers.size();
  // Goes by index because an observer added during the call may reallocate the vector and
  // invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    IDataUnitObserver* observer = m_observers[i];
    if (observer != nullptr) observer->OnUnitNotice(*this, code, value1, value2);
  }
  // A notice sent from inside another brings the depth from 2 to 1 and leaves the empty slots;
  // only the outermost one compacts.
  if (--m_notifyDepth == 0) CompactObservers();
}

void QulDataUnit::DestroyViews() {
  // Each view is told once; a view may remove itself (or others) meanwhile.
  ++m_notifyDepth;
  // The size is read again on each pass, so an observer added meanwhile is told as well.
  for (size_t i = 0; i < m_observers.size(); ++i) {
    IDataUnitObserver* observer = m_observers[i];
    // Emptied before the call, so a view that removes itself in response finds no entry.
    m_observers[i] = nullptr;
    if (observer != nullptr) observer->OnUnitDestroyed(*this);
  }
  --m_notifyDepth;
  m_observers.clear();
}

void QulDataUnit::CompactObservers() {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

// With undo on, each change is a step that notes its rows for the check at
// the end of the step; with undo off no step is made, and the notice the
// views hear is what tells the check: a cell or row (row, ...), rows
// inserted or deleted (first, count) and a refresh (the whole table).
void QulDataUnit::NoteChangeForStepEnd(int code, int value1, int value2) {
  // The table test is also what makes the static_cast below valid.
  if (m_file == nullptr || !IsTable()) return;
  StoriaUndo& undo = m_file->GetUndoHistory();
  if (undo.IsEnabled()) return;
  const auto* table = static_cast<const BDTabDati*>(this);
  switch (code) {
    case kNoticeCell:
    case kNoticeRowChanged:
      undo.NoteChangedRows(table, value1, 1);
      break;
    case kNoticeRowsInserted:
      // Here value2 is a count: 3 rows inserted at 5 are noted as (5, 3).
      undo.NoteChangedRows(table, value1, value2);
      break;
    case kNoticeRowsDeleted:
      undo.NoteChangedRows(table, value1, 1);
      break;
    case kNoticeRefresh:
      undo.NoteChangedRows(table, -1, -1);
      break;
    default:
      break;
  }
}
