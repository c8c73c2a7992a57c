#pragma once
// QulCartella: one open file. It owns its record file (path and, between
// saves, the lock against writers), its displayable units (tables and the
// like) in the order they were added, its properties (DatiCartella), its
// undo history, five general row lists, its option fields and the action
// object of its file kind (QulAction). The settings table (unit 50) is one of
// the units; the document keeps a pointer to it.
//
// The document answers the file commands of a table window as the last step
// of the window's command route before the frame (Find).
//
// Lifecycle: made with new-file parameters and bound to its kind by the kind
// factory (CreateFileKind); then either filled by the loader
// (CaricaSalvaCartella, which ends with BindSettingsTable, LoadProperties and
// FixUpLoadedTables) or set up as a new file (InitNewFile).
//
// Errors: nothing throws. Operations answer false (or null) when there is
// nothing to do; row operations on protected tables or rows report through the
// message manager (3019, 3015) and change nothing.
// Threads: the user-interface thread only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/BookVersion.h"
#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileFigures.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "platform/sys/Installed.h"
#include "foundation/RigaList.h"
#include "platform/sys/TEventHandler.h"

class BDTabDati;
class ColonnaList;
class DatiNuovaCartella;
class FileInfoBuilder;
class PassoUndo;
class QulAction;
class QulCartella;
class QulDataUnit;
class Riga;
class StoriaUndo;
class TipoVisteList;
class TipoFileParsec;

// The placement of a window frame as the window system reports it.
struct DocWindowPlacement {
  static constexpr int kShowNormal = 1;
  static constexpr int kShowMinimized = 2;
  static constexpr int kShowMaximized = 3;
  static constexpr int kMinimize = 6;
  int showState = kShowNormal;
  int left = 0;  // the restored rectangle, in pixels
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// How the document learns the placement of the frame of its table window
// (the active one when it has several): installed by the window layer
// (Installed<ActiveWindowPlacementProvider>); false when the file has no
// table window.
using ActiveWindowPlacementProvider = bool(const QulCartella& file, DocWindowPlacement& placement);

class QulCartella : public OWL::TEventHandler {
 public:
  // Codes of the kind classes (SetKindCode, set by each kind's constructor).
  static constexpr int kKindExchangeRates = 1100;
  static constexpr int kKindDoubleEntry = 1101;
  static constexpr int kKindCashBook = 1102;
  static constexpr int kKindReport = 1104;
  static constexpr int kKindAddressBook = 1105;
  // Units with a fixed meaning.
  static constexpr int kSettingsTableId = 50;
  static constexpr int kSettingsDisplayOrder = 900;
  // The five general row lists have the kinds 1 to 5.
  static constexpr int kRowListCount = 5;
  // Field of the option fields that marks a VAT/sales-tax report file.
  static constexpr int kOptionVatReport = 2000;
  static constexpr int kMaxTitleLength = 90;

  using Units = std::vector<std::unique_ptr<QulDataUnit>>;

  explicit QulCartella(const DatiNuovaCartella& params);
  ~QulCartella() override;
  QulCartella(const QulCartella&) = delete;
  QulCartella& operator=(const QulCartella&) = delete;

  // --- The kind ---
  QulAction* GetAction() const { return m_action.get(); }
  // Takes ownership (the kind factory's result); the previous action goes.
  void SetAction(std::unique_ptr<QulAction> action);
  int GetKindCode() const { return m_kindCode; }
  void SetKindCode(int code) { m_kindCode = code; }
  const TipoCartella& GetType() const { return m_properties.kind; }
  // The new-file parameters the document was made with (for an opened file:
  // its kind and the program's defaults); the kind makers build from them.
  const DatiNuovaCartella& GetCreationParams() const { return m_creationParams; }

  // --- Setting up ---
  // A new file: the creation language mapped to an installed module becomes
  // both language ids, the settings table is made, then the kind's tables.
  bool InitNewFile();
  bool CreateSettingsTable();
  // After loading: unit 50 becomes the settings table (hidden), then the
  // kind binds its tables. False without a unit 50 or when the kind refuses.
  bool BindSettingsTable();
  // After loading: tables without column 4 get it in every view; the settings
  // table's Value column loses its length limit; then the kind upgrades.
  void FixUpLoadedTables();
  // Forgets the file: lock released, read-only and converted cleared, no path,
  // the next untitled number.
  void MakeUntitled();

  // --- Units ---
  bool AddUnit(std::unique_ptr<QulDataUnit> unit);
  bool RemoveUnit(QulDataUnit* unit);
  bool RemoveUnitsWithId(int id);
  bool HasUnit(const QulDataUnit* unit) const;
  QulDataUnit* FindUnit(int id) const;
  BDTabDati* GetTable(int id) const;
  QulDataUnit* FindUnitByName(const CStringWBase& name, bool matchCase) const;
  QulDataUnit* FindUnitByXmlName(const CStringWBase& name, bool matchCase) const;
  int CountShownUnits() const;
  // The unit of the highest display order below the given unit's (below 9999
  // without one); null when none.
  QulDataUnit* GetPreviousTable(const QulDataUnit* unit) const;
  // The unit after the given one (the first without one) in the order of the
  // text "display order.unit id.position", compared as text.
  QulDataUnit* GetNextTable(const QulDataUnit* unit) const;
  // Every table of the shared-structure group takes the columns.
  void UpdateColumnsOfGroup(int group, const ColonnaList& columns);
  const Units& GetUnits() const { return m_units; }
  int GetUnitCount() const { return static_cast<int>(m_units.size()); }
  QulDataUnit* GetUnitAt(int index) const;
  BDTabDati* GetSettingsTable() const { return m_settingsTable; }
  void SetSettingsTable(BDTabDati* table) { m_settingsTable = table; }
  // Change notice 10 to every table.
  void RefreshAllViews();
  // The kind's pending totals, then notice 31 to every table.
  void RefreshComputedData();
  // The same after a cell the user typed (QulAction::UpdateTypedTotals).
  // Both end the undo step that waits for its check (EndStep): every change
  // of the window ends with one of them.
  void RefreshAfterTyping();
  // The end of an undo step: when a step waits for its check (StoriaUndo's
  // changed rows), the kind checks what it left (QulAction::CheckStepEnd).
  // Also run by a save and the end of a command.
  void EndStep();
  // The change count (GetChangeCount) when the last step's check ended
  // (EndStep): what changed since belongs to the step that waits now, and to
  // whatever changed the file outside any step.
  uint64_t GetChangeCountAtStepEnd() const { return m_changeCountAtStepEnd; }
  // --- Temporary tables and another file's contents (QulCartellaCopy.cpp) ---
  // The temporary table 1000 (selections) or 1001 (memorized texts) made
  // from the source table: an existing one loses its rows, else it is added;
  // source ids cleared, display order 990 or 991, names 3202 "Selections" or
  // 3205 "Memorized text", a copy of the source's views. Null without the
  // source table.
  BDTabDati* CreateTempTable(int id, int sourceTableId);
  // The headings, country, default style and hash method of the other file,
  // its free variables whose names this file lacks, then the kind's own.
  void CopySettingsFrom(QulCartella* other, bool flag);
  // Every unit that is neither protected nor the settings table takes the
  // other file's unit of its id: its rows when they are saved (a merge),
  // else only its columns.
  void CopyTablesFrom(QulCartella* other, bool flag);
  // The memorized texts of the table changed: the memorized-text table (1001)
  // gets notice 10 when it shows that table's texts.
  void RefreshMemorizedTextTable(const QulDataUnit& table);
  // Every unit here that has a same-id unit in the other file takes it
  // whole. False (reported with the table's name) at the first that cannot.
  bool AssignTablesFrom(QulCartella* other);
  // Table 1001 made from the table with a copy of its memorized texts (one
  // empty row when none). Null for a missing table, for 1001 and for a
  // temporary table.
  BDTabDati* OpenMemorizedTexts(int tableId);
  // A modified table 1001 gives its rows back to its source table as that
  // table's memorized texts.
  void CommitMemorizedTexts();
  // Table 1000 with a protected copy of every row of the table (each knowing
  // its position there); table 1000 itself when asked for it. Null for a
  // missing table.
  BDTabDati* ShowSelection(int tableId);

  // --- File information (QulCartellaInfo.cpp) ---
  // The general rows of the file, then the kind's blocks, into the builder;
  // the rows are then shown in the info table (opened with show).
  void BuildFileInfo(FileInfoBuilder& builder, bool show);
  // The same rows into the builder only, the file's tables untouched.
  void BuildFileInfoRows(FileInfoBuilder& builder);
  // The rows in a detached info table (MakeDetachedInfoTable) that is not
  // one of the file's tables: what an export writes without replacing the
  // user's selections table.
  std::unique_ptr<BDTabDati> MakeDetachedFileInfo();
  // The builder's rows into the info table; with open the active window
  // shows it.
  BDTabDati* ShowInfoTable(FileInfoBuilder& builder, bool open);
  // Table 1000 made the info table: its two views, no rows.
  BDTabDati* GetInfoTable(FileInfoBuilder& builder);
  // The info table's two views.
  TipoVisteList MakeInfoViews() const;
  // An info table with its names and views that is not one of the file's
  // tables (what an option sheet lists without changing the file's tables).
  std::unique_ptr<BDTabDati> MakeDetachedInfoTable();
  // Command 2227 "File info".
  void FileInfoCommand();

  // --- Merging, copying and comparing (QulCartellaMerge.cpp) ---
  // True for the same kind, and for kinds of one family that can merge.
  bool IsCompatibleKind(const QulCartella* other) const;
  // The open dialog, then the checks: none for an incompatible kind, for
  // this same file or when the user does not confirm a different kind (the
  // other file is closed again unless it was open before, kept).
  QulCartella* ChooseFileToMerge(bool& kept);
  // Command 2202: another file merged into this one, as one undo step.
  bool MergeFile();
  // The same steps for other callers; with no file one is chosen.
  bool MergeFrom(QulCartella* other, bool tableFlag, bool askHeaders, bool settingsFlag, bool recheck);
  // A new unnamed file with this file's settings and tables, shown. Null
  // when it could not be made.
  QulCartella* CreateFileCopy();
  // Command 2235: the copy, then the kind's treatment of it; a copy the kind
  // refuses is closed again.
  QulCartella* CreateFileCopyCommand();
  // Command 2236: another file chosen, table 1000 made the (empty)
  // differences table. False when nothing was compared.
  bool CompareWithFile();
  // Command 2236: the comparison, then the active window shows table 1000.
  void CompareCommand();
  void NotifyUnits(int value1, int value2, int value3);

  // --- Names and titles ---
  CStringW GetFileName() const;
  bool HasPath() const { return GetFileName().HasText(); }
  // The path; for an unnamed file the kind's name, " - " and the untitled
  // number (when above 0), and with the flag "." and the document extension.
  CStringW GetDisplayName(bool withExtension) const;
  // The path or display name shortened to 90 characters, then "[Read only]"
  // when read-only.
  CStringW GetWindowTitle() const;
  // The string-table text in the file's current language.
  CStringW LoadString(unsigned id) const;
  CStringW MakeAbsolutePath(const CStringWBase& path) const;
  CStringW MakeRelativePath(const CStringWBase& path) const;

  // --- Modification ---
  // True: modified, change minute now. False: not modified, change minute 0,
  // every unit not modified.
  void SetModified(bool modified);
  bool IsModified() const { return m_modified; }
  // Counts the changes marked on the file and on its units: each
  // SetModified(true) of either (saved units or not, also when already
  // modified) counts one; a save does not reset it. What was computed from
  // the data at one count still holds while the count stays the same.
  uint64_t GetChangeCount() const { return m_changeCount.load(std::memory_order_relaxed); }
  // The content digest a save would write now (CaricaSalvaCartella::
  // DigestOfSave): every record of the file, the properties, the document's
  // lists, each saved table's unit, rows, memorized texts, views, columns
  // and page setup. Equal digests before and after a computation mean it
  // changed nothing the file holds. Empty when it cannot be made.
  CStringW ContentDigest();
  // The same with each row's fields in key order (CaricaSalvaCartella::
  // DigestOfCells): equal when every cell holds the same text, whatever
  // order a computation set the fields of a row in.
  CStringW CellsDigest();
  void NoteChange() { m_changeCount.fetch_add(1, std::memory_order_relaxed); }
  uint32_t GetChangeMinute() const { return m_changeMinute; }
  uint32_t GetLastAutoBackupMinute() const { return m_lastAutoBackupMinute; }
  // The change count (GetChangeCount) the last automatic copy was made at:
  // a copy is due while the two differ, whatever minute the change came in.
  uint64_t GetAutoBackupChangeCount() const { return m_autoBackupChangeCount; }
  void SetLastAutoBackupMinute(uint32_t minute) { m_lastAutoBackupMinute = minute; }
  void TouchAutoBackupMinute();
  const CStringW& GetAutoBackupPath() const { return m_autoBackupPath; }
  void SetAutoBackupPath(const CStringWBase& path) { m_autoBackupPath = path; }
  // Holds the automatic copy at the path as this program's (HoldAutoBackupCopy's
  // flock); the copy held before is let go.
  void HoldAutoBackupCopy(const CStringW& path);
  // Deletes the last automatic backup copy and drops it from the program's
  // list; false (path kept) when the file cannot be deleted.
  bool ForgetAutoBackup();
  // What closing the file does outside the program's memory: the automatic
  // copy deleted and let go, the folder it came from forgotten, the lock
  // released and the record file closed. The destructor runs it; a process
  // that ends without freeing the book runs it instead.
  void LetGoOfFiles();
  // Minutes of the system tick count, as kept in the members above.
  static uint32_t CurrentMinute();

  // --- Rows with undo ---
  bool InsertRows(BDTabDati* table, int undoNameId, bool withUndo, const RigaList& rows, int32_t position);
  // The same with the rows themselves moved into the table (no copies) when
  // the kind takes their hooks together, else copied; the list is left
  // empty either way.
  bool InsertRows(BDTabDati* table, int undoNameId, bool withUndo, RigaList&& rows, int32_t position);
  bool DeleteRows(BDTabDati* table, bool withUndo, int32_t firstRow, int32_t count);
  bool ReplaceRow(BDTabDati* table, int32_t row, const Riga& newRow);
  StoriaUndo& GetUndoHistory() { return *m_undo; }
  // False only while the file is being destroyed (the history goes first).
  bool HasUndoHistory() const { return m_undo != nullptr; }

  // --- Password ---
  // The typed text (empty: asked for, at most four times) against PW.
  bool CheckPassword(const CStringWBase& text);

  // --- Properties, settings records and window placement ---
  bool GetProperty(CStringWBase& value, const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  int32_t GetPropertyInt(const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  bool GetPropertyBool(bool& value, const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  bool SetProperty(const CStringWBase& value, const CStringW& k1, const CStringW& k2, const CStringW& k3);
  bool SetPropertyInt(int32_t value, const CStringW& k1, const CStringW& k2, const CStringW& k3);
  // Properties records, the kind's settings, every unit's view state.
  void SaveProperties();
  // The edited properties become the file's, as one undo step (3342 "Edit
  // basic data" holding the settings records of the properties as they
  // were); the file is marked modified and the properties are written.
  void ApplyEditedProperties(const DatiCartella& edited);
  // Properties records back (when the file has them), the kind's settings,
  // every unit's after-load hook.
  void LoadProperties();
  // The placement of the file's table window, when it has one.
  void StoreWindowPlacement();
  void StorePlacement(const DocWindowPlacement& placement);
  // Memorized texts, window placement and properties into the settings table.
  void PrepareSave();
  // A clear-text password (properties and settings table) becomes its hash.
  void SecurePassword();

  // --- Saving (QulCartellaSave.cpp) ---
  // Writes the document under the path, crash-safe: the previous file stays
  // whole under its name until the new one replaces it, and with backup (and
  // "CreateBackup") is kept under its ".bak" name. The path becomes the
  // document's; not modified. False (old path, lock and modified state kept)
  // when the file could not be written; with showMessages reported (3060).
  bool SaveAs(const CStringW& path, bool showMessages, bool backup);
  // SaveAs with messages and the backup copy.
  bool Save(const CStringW& path);
  // Why the last save of the book failed, in the program's words ("No space
  // left on device", a backup name that cannot be used ...); empty when it
  // succeeded or no reason is known.
  const CStringW& GetSaveFailureReason() const { return m_saveFailureReason; }
  // Whether the last save was refused because the file on disk is no longer
  // the version this book read (another program saved it since, or wrote
  // it without the book lock); nothing was written.
  bool WasSaveRefusedAsChanged() const { return m_saveRefusedAsChanged; }
  // Command 2145: asks when the file came from an older format, then Save,
  // or the Save As dialog for a read-only or unnamed file.
  bool SaveCommand();
  // Command 2146: the Save As dialog (again while the name is another open
  // file's), then Save.
  bool SaveAsCommand();
  // Before closing a modified file: Yes saves, No closes, Cancel stays.
  bool AskSaveChanges();
  // The user's saves (the three above) that are refused because the file on
  // disk is not the version read offer, with Cancel the default: Save As
  // (the changes under another name), or reload the book from the disk and
  // lose the changes (when closing: close without saving them). Nothing is
  // written over the other program's file.
  // Opens the desktop's mail composer with the saved file attached and the
  // left header text as the subject, after offering to save the changes.
  // False without an active table window or without a path; true otherwise,
  // also when no composer could be started (nothing is sent then).
  bool SendByEmail();
  // An automatic backup copy ("auto_backup " and the file name) beside the
  // file, or in the temporary folder for an unnamed one; the document's path,
  // modified state, change minute and lock stay as they are.
  bool SaveBackupCopy();
  // The handlers of the commands 2145 "&Save Ctrl+S" and 2146 "Save &as...".
  void CmSave();
  void CmSaveAs();

  // --- Undo snapshots (QulCartellaUndo.cpp) ---
  // A step of the file holding the settings table's rows (only the records
  // matching k1, k2, k3 when k1 and k2 are given); true when pushed.
  bool PushSettingsUndo(int nameId, const CStringW& k1, const CStringW& k2, const CStringW& k3);
  // A step of the file holding the settings and, for every other table, its
  // rows and memorized texts; pushed. The step, or null when undo is off.
  PassoUndo* PushFileSnapshotUndo(int nameId);
  // Adds to the step a copy of the table's rows (with the settings rows when
  // asked) and, when asked, of its memorized texts.
  void AddTableSnapshot(PassoUndo& step, BDTabDati* table, bool withSettings, bool withMemorized);
  // The whole file as it is now (settings, every table's rows and memorized
  // texts), made also when undo is off; not pushed. A change that must be
  // all or nothing (a command) takes it before it starts.
  std::unique_ptr<PassoUndo> MakeFileSnapshot();
  // Puts the file back as the snapshot holds it: the undo steps pushed since
  // newestBefore (the newest step when the snapshot was taken) go, the
  // computed data waiting are brought up to date first, and the file is
  // modified only when it was (wasModified).
  void RollBackTo(PassoUndo& snapshot, const PassoUndo* newestBefore, bool wasModified);

  // --- New files like this one ---
  void FillNewFileParams(DatiNuovaCartella& params) const;
  static void StoreNewFileDefaults(const DatiNuovaCartella& params);

  // --- The record file and its lock ---
  TipoFileParsec& GetRecordFile() { return *m_file; }
  // The lock against writers of the file (not for a read-only document).
  bool TakeFileLock();
  void ReleaseFileLock();
  bool HasFileLock() const;
  bool IsReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
  bool IsConverted() const { return m_converted; }
  // A book read from a file that proves its figures are what the kind's
  // full recheck gave: the save that wrote it started on a rechecked book
  // (QulAction::IsRechecked) and wrote its content digest a second time
  // after the digest record, and the read found both equal to the digest
  // of the content it checked. Only such a file may be opened without a
  // recheck; a file of another writer, or sealed again after an edit, is
  // not one.
  bool IsReadAsRechecked() const { return m_readAsRechecked; }
  void SetReadAsRechecked(bool value) { m_readAsRechecked = value; }
  // While a save writes a book that was rechecked as the save began.
  bool IsSavingRechecked() const { return m_savingRechecked; }
  // The rows of every saved table (the settings table aside) as the kind's
  // last full recheck left them: per table its count of rows and the sum of
  // their digests, as a save gathers them (CaricaSalvaCartella::RowDigest).
  // A save proves its figures are the recheck's only when the rows it
  // wrote are these: a row changed without the change being marked on the
  // file (QulCartella::GetChangeCount) gives another sum.
  void NoteRowsAsRechecked();
  // The rows noted as rechecked are not the rows of now, although the
  // figures are still the recheck's (a change the kind keeps exact, a file
  // that proved them as read): the next save that proves its figures takes
  // the rows it writes as noted (QulAction::CarryRechecked,
  // NoteRecheckedAsRead; noting them here would read every row).
  void ForgetRowsAsRechecked() { m_rowsAsRecheckedStale = true; }
  // Whether the row lists a save gathered (FileFigures::lists) hold the
  // rows noted by NoteRowsAsRechecked, table by table; true while the rows
  // noted are forgotten (ForgetRowsAsRechecked): the figures were kept the
  // recheck's through the changes since, which the rows written then hold.
  bool RowsAreAsRechecked(const std::vector<RowListFigures>& written) const;
  // A save wrote the proof with these row lists: they are the rows noted as
  // rechecked from now on (no row is read again for it).
  void NoteRowsAsWrittenRechecked(const std::vector<RowListFigures>& written);
  void SetConverted(bool converted) { m_converted = converted; }
  // The version of the file the book was read from (or last saved to): a
  // save over the book's file replaces only that version. The lock taken
  // before the read is handed over with it (-1: none, read only).
  void SetReadVersion(const BookVersion& version, int lockDescriptor);
  const BookVersion& GetReadVersion() const { return m_readVersion; }

  // --- Members kept with the file ---
  DatiCartella& GetProperties() { return m_properties; }
  const DatiCartella& GetProperties() const { return m_properties; }
  ContCampo& GetOptionFields() { return m_optionFields; }
  const ContCampo& GetOptionFields() const { return m_optionFields; }
  // The general row list of kind 1 to 5; null for any other kind.
  RigaList* GetRowList(int kind);
  int GetFirstTableId() const { return m_firstTableId; }
  void SetFirstTableId(int id) { m_firstTableId = id; }
  int GetKeptInteger() const { return m_keptInteger; }
  void SetKeptInteger(int value) { m_keptInteger = value; }
  const CStringW& GetCreationVersion() const { return m_creationVersion; }
  const CStringW& GetLastSavedVersion() const { return m_lastSavedVersion; }
  const CStringW& GetHighestSavedVersion() const { return m_highestSavedVersion; }
  const CStringW& GetLowestReadingVersion() const { return m_lowestReadingVersion; }
  void SetCreationVersion(const CStringWBase& text) { m_creationVersion = text; }
  void SetLastSavedVersion(const CStringWBase& text) { m_lastSavedVersion = text; }
  void SetHighestSavedVersion(const CStringWBase& text) { m_highestSavedVersion = text; }
  void SetLowestReadingVersion(const CStringWBase& text) { m_lowestReadingVersion = text; }

  // --- Commands ---
  bool Find(OWL::TEventInfo& info) override;

 private:
  // Save with the offer above; closing: the question comes from a close.
  bool SaveOrOffer(const CStringW& path, bool closing);
  bool SaveAsAsking(bool closing);
  // Notice 31 (computed data changed) to every table.
  void NotifyComputedData();
  static const OWL::TResponseTable& Responses();
  // After count rows went in from first on: the undo step, the table
  // modified and its views told.
  void EndInsertRows(BDTabDati* table, int undoNameId, bool withUndo, int32_t first, int32_t count);
  // The copy made and filled, not yet shown; null (reported) when a step
  // failed.
  QulCartella* MakeFileCopy();
  // Table 1000 or 1001 of the file, added when missing.
  BDTabDati* GetOrAddTable(int id);
  // Table 1000 emptied and given the views and names: no source, display
  // order 990, not protected; the windows renew their table lists.
  BDTabDati* ResetTemporaryTable(const TipoVisteList& views, unsigned namesId, bool shown);
  // Another file that cannot be merged or compared with this one (this file
  // itself, a kind that is not compatible) is reported with its path and
  // closed unless kept; true when refused.
  bool RefuseOtherFile(QulCartella* other, bool kept);
  void CmMergeFile();
  void CmCreateFileCopy();
  void CmSendByEmail();
  void CmFileProperties();
  void CmExportExcel();
  void CmExportHtml();
  void CmExportXml();
  void CmExportPdf();
  void CmNothing();
  void CeSave(OWL::TCommandEnabler& enabler);
  void CeHasPath(OWL::TCommandEnabler& enabler);
  void CeExport(OWL::TCommandEnabler& enabler);

  Units m_units;
  bool m_readOnly = false;
  uint32_t m_lastAutoBackupMinute = 0;
  uint64_t m_autoBackupChangeCount = 0;
  uint32_t m_changeMinute = 0;
  bool m_modified = false;
  std::atomic<uint64_t> m_changeCount{0};
  int m_kindCode = 0;
  int m_keptInteger = 0;
  std::unique_ptr<TipoFileParsec> m_file;
  BookVersion m_readVersion;
  CStringW m_autoBackupPath;
  // The automatic copy held open with a shared flock while it is this
  // program's (another program then neither offers nor deletes it); -1 none.
  int m_autoBackupHold = -1;
  CStringW m_saveFailureReason;
  bool m_saveRefusedAsChanged = false;
  bool m_offerWhenChanged = false;  // a save of SaveOrOffer: its question says why
  std::unique_ptr<StoriaUndo> m_undo;
  CStringW m_creationVersion;
  CStringW m_lastSavedVersion;
  CStringW m_highestSavedVersion;
  CStringW m_lowestReadingVersion;
  bool m_converted = false;
  bool m_readAsRechecked = false;
  bool m_savingRechecked = false;
  std::vector<RowListFigures> m_rowsAsRechecked;
  bool m_rowsAsRecheckedStale = false;
  uint64_t m_changeCountAtStepEnd = 0;
  DatiCartella m_properties;
  DatiNuovaCartella m_creationParams;
  int m_firstTableId = 0;
  ContCampo m_optionFields;
  RigaList m_rowLists[kRowListCount];
  BDTabDati* m_settingsTable = nullptr;
  std::unique_ptr<QulAction> m_action;
};
