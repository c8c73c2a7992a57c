#pragma once
// QulDataUnit: one displayable part of an open file. In practice a table
// (BDTabDati is its only subclass), but the grid, the data windows and the
// change notices know only this base.
//
// A unit carries its owner file (not owned), its id, four names, a handful of
// flags, four integers that the file kinds set, and numbered text properties.
//
// Views of the unit register as observers (IDataUnitObserver): they receive
// the unit's change notices while notices are enabled, they are told when the
// unit goes away, and the one inside the active data window tells its
// position when the view state is saved.
//
// What a unit needs of its open file (the file kind's action object, marking
// the file modified, its language, its settings table) it asks the file
// directly. A unit without a file has no action object, marks nothing and
// reads 0 from the settings.
//
// Errors: nothing throws. SetProperty answers the ContCampo result code.
// Threads: the user-interface thread only.

#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "document/ParamShowDataUnit.h"

class QulAction;
class QulCartella;
class QulDataUnit;

// A view of a unit: the grid's views implement it and register with the unit.
class IDataUnitObserver {
 public:
  virtual ~IDataUnitObserver() = default;
  // A change notice: 1 cell (row, column id), 4 rows inserted (first row,
  // count), 5 row changed (row, 0), 7 rows deleted (first row, count),
  // 9 definition changed, 10 refresh (0, 0), 12 repaint one column (column
  // id), 13 repaint all columns, 31 computed data renewed.
  virtual void OnUnitNotice(QulDataUnit& unit, int code, int value1, int value2) = 0;
  // The unit is being destroyed: the view deletes or detaches itself. It may
  // remove itself from the unit meanwhile; the unit forgets it in any case.
  virtual void OnUnitDestroyed(QulDataUnit& unit) = 0;
  // True, with the view id, row and column, when this view of the unit is
  // the one inside the active data window.
  virtual bool GetActivePosition(const QulDataUnit& unit, int& viewId, int& row, int& column) const {
    (void)unit;
    (void)viewId;
    (void)row;
    (void)column;
    return false;
  }
};

class QulDataUnit {
 public:
  static constexpr int32_t kSettingsTableId = 50;

  // Change notice codes.
  static constexpr int kNoticeCell = 1;
  static constexpr int kNoticeRowsInserted = 4;
  static constexpr int kNoticeRowChanged = 5;
  static constexpr int kNoticeRowsDeleted = 7;
  static constexpr int kNoticeDefinition = 9;
  static constexpr int kNoticeRefresh = 10;

  // Strings empty; saved, kind flag, modified, shown and protected false;
  // notices enabled; the four integers 0; no properties.
  QulDataUnit(QulCartella* file, int32_t id);
  // Copies owner, id, the five flags, the four integers, the name, the XML
  // name and the properties; not the title, the long title, the protected
  // flag or the observers.
  QulDataUnit(const QulDataUnit& other);
  QulDataUnit& operator=(const QulDataUnit&) = delete;
  // Every observer is told first (OnUnitDestroyed) and forgotten.
  virtual ~QulDataUnit();

  // --- Virtual operations, in their order ---
  // Replaces the properties by a copy of the other unit's; true.
  virtual bool Assign(const QulDataUnit& other);
  virtual bool IsTable() const = 0;
  virtual bool IsModified() const { return m_modified; }
  // Takes the other unit's contents; the base takes nothing and answers false.
  virtual bool MergeFrom(const QulDataUnit& other, bool alsoSystemColumns);
  // Hooks of the open file, empty here.
  virtual void OnFileEvent(int value1, int value2, int value3);
  virtual void OnAfterLoad();
  // With true, marks the owner file modified first when the unit is saved,
  // has the kind flag or is the memorized-text table; then stores the flag.
  // Clearing the flag never touches the file.
  virtual void SetModified(bool modified);
  // Stores the position of the unit's view inside the active data window
  // under the unit's settings key; nothing when there is no such view.
  virtual void SaveViewState();
  virtual void OnSpare();

  // --- Identity and names ---
  QulCartella* GetFile() const { return m_file; }
  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  // The kind's action object of the owner file; null when none.
  QulAction* GetAction() const;
  // The owner file's current language; 0 (the program's) without a file.
  unsigned GetFileLanguage() const;
  CStringW GetName() const { return m_name; }
  CStringW GetXmlName() const { return m_xmlName; }
  const CStringW& GetLongTitle() const { return m_longTitle; }
  void SetLongTitle(const CStringWBase& text) { m_longTitle = text; }
  // The title, or the name when the title is empty.
  CStringW GetTitle() const;
  void SetTitle(const CStringWBase& text) { m_title = text; }
  // The title as set (empty when none was).
  const CStringW& GetTitleAsSet() const { return m_title; }
  // The name becomes the text; an empty XML name is set from it too.
  void SetName(const CStringWBase& text);
  // The XML name becomes the identifier form of the text.
  void SetXmlName(const CStringWBase& text);
  // From the entry "Name;Title;LongTitle" in the file's language (English
  // when missing there): name and XML name are the identifier forms of the
  // localized and the English first part, title the second part (the first
  // when empty), long title the third. Id 0 changes nothing.
  void SetNamesFromResource(unsigned resId);

  // --- Flags ---
  bool IsSaved() const { return m_saved; }
  void SetSaved(bool saved) { m_saved = saved; }
  bool HasKindFlag() const { return m_kindFlag; }
  void SetKindFlag(bool flag) { m_kindFlag = flag; }
  bool IsNotifyEnabled() const { return m_notifyEnabled; }
  void SetNotifyEnabled(bool enabled) { m_notifyEnabled = enabled; }
  bool IsShown() const { return m_shown; }
  void SetShown(bool shown) { m_shown = shown; }
  // Rows may be neither added nor deleted by the user.
  bool IsProtected() const { return m_protected != 0; }
  void SetProtected(bool isProtected) { m_protected = isProtected ? 1 : 0; }
  // A table the program fills: its definition is kept with the file, its
  // rows never are (the account card, the VAT report). Its rows are what the
  // program computed, not the user's.
  bool IsFilledByProgram() const { return !m_saved && m_kindFlag; }
  // The one check of every road by which the user adds, inserts, pastes,
  // duplicates, imports, sorts or deletes rows (the grid's row commands and
  // keys, the clipboard, the command interface): a protected table and a
  // table the program fills take none of them.
  bool RefusesRowChanges() const { return IsProtected() || IsFilledByProgram(); }

  // --- Integers set by the file kinds ---
  // Attribute 1: the group of tables sharing one structure.
  int32_t GetStructureGroupId() const { return m_attribute1; }
  void SetStructureGroupId(int32_t id) { m_attribute1 = id; }
  // Attribute 2: the table a selection table was filled from (0 = none).
  int32_t GetSourceTableId() const { return m_attribute2; }
  void SetSourceTableId(int32_t id) { m_attribute2 = id; }
  // Attribute 3: the table whose memorized texts a text table shows.
  int32_t GetMemorizedSourceId() const { return m_attribute3; }
  void SetMemorizedSourceId(int32_t id) { m_attribute3 = id; }
  // Orders the tables in the file's table list (by group, then id).
  int32_t GetDisplayGroup() const { return m_displayGroup; }
  void SetDisplayGroup(int32_t group) { m_displayGroup = group; }

  // --- Properties ---
  CStringW GetProperty(int key) const { return m_properties.GetField(key); }
  int SetProperty(int key, const CStringWBase& text) { return m_properties.SetField(key, text); }
  const ContCampo& GetProperties() const { return m_properties; }

  // --- View state ---
  // "TABELLA_" followed by the id.
  CStringW GetSettingsKey() const;
  // The defaults with table = id and view, row and column as stored ("vista",
  // "riga", "col" of section "PARAMSHOWDATAUNIT"); never stored reads 0.
  ParamShowDataUnit LoadViewState() const;

  // --- Observers and change notices ---
  // Registers a view (not owned); an observer already registered is not
  // added twice.
  void AddObserver(IDataUnitObserver* observer);
  void RemoveObserver(IDataUnitObserver* observer);
  size_t GetObserverCount() const;
  // Passes a notice to every observer while notices are enabled.
  void NotifyViews(int code, int value1, int value2);
  // What a change notice names, noted for the check at the end of the step
  // when undo is off (StoriaUndo::NoteChangedRows).
  void NoteChangeForStepEnd(int code, int value1, int value2);

 protected:
  // Tells every observer that the unit goes away and forgets them all.
  // Derived destructors call it first, so no view outlives the data it shows.
  void DestroyViews();

 private:
  void CompactObservers();

  QulCartella* m_file;
  int32_t m_id;
  CStringW m_title;
  CStringW m_name;
  CStringW m_xmlName;
  CStringW m_longTitle;
  bool m_saved = false;
  bool m_kindFlag = false;
  bool m_modified = false;
  bool m_notifyEnabled = true;
  bool m_shown = false;
  int32_t m_protected = 0;
  int32_t m_attribute1 = 0;
  int32_t m_attribute2 = 0;
  int32_t m_attribute3 = 0;
  int32_t m_displayGroup = 0;
  ContCampo m_properties;

  // Observers; entries removed while notices are sent are nulled and
  // compacted when the outermost notice ends.
  std::vector<IDataUnitObserver*> m_observers;
  int m_notifyDepth = 0;
};
