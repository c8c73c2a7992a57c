#pragma once
// RigaList: the ordered list of rows of a table, a row buffer or a settings
// table. The list owns its rows; positions are 0-based.
//
// Row ids come from the list's counter (NextRowId); RemoveAll resets it, and
// a copy of a list takes over the counter so ids stay unique.
//
// The list is also a keyed record store: a record is a row whose values hold
// the key parts in fields 32010 to 32013 and, for single-value records, the
// value in field 32020. Key parts are exact, case-sensitive texts (absent =
// empty); the first key part must not be empty. Lookups walk the rows.
//
// Errors: nothing throws. Operations on a position without a row answer
// false (setters: 2) and change nothing; setters pass on 10 from ContCampo
// when a row's buffer cannot grow.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"

class StruCampiChiaviSort;
class StruFiltroRighe;
class TipoChiaviContainer;

// Removes the key fields 32010 to 32013 from a record.
void RemoveRecordKeyFields(ContCampo& record);

class RigaList {
 public:
  // Fields of the record store.
  static constexpr int kKeyPart1 = 32010;
  static constexpr int kKeyPart2 = 32011;
  static constexpr int kKeyPart3 = 32012;
  static constexpr int kKeyPart4 = 32013;
  static constexpr int kValueField = 32020;
  // Setter answer for a position without a row.
  static constexpr int kNoRow = 2;
  // Kinds of CountRows.
  static constexpr int kCountErrors = 0;
  static constexpr int kCountMessages = 1;
  static constexpr int kCountProtected = 2;
  static constexpr int kCountLocked = 3;
  static constexpr int kCountWithField = 4;

  using Rows = std::vector<std::unique_ptr<Riga>>;

  RigaList() = default;
  // Copies every row (copy mark 0), the row-id counter and the list kind.
  RigaList(const RigaList& other);
  RigaList& operator=(const RigaList& other) {
    Assign(other);
    return *this;
  }
  ~RigaList() = default;

  // Removes all rows, takes over the counter and the kind, appends copies of
  // all rows (copy mark 0).
  void Assign(const RigaList& other);
  // Exchanges the rows, the counters and the kinds of the two lists (no row
  // is copied).
  void Swap(RigaList& other) noexcept;
  // Removes all rows and sets the row-id counter to 0; true.
  bool RemoveAll();
  // RemoveAll with the rows deleted by release(rows, count) first, given
  // the list's owning pointers in list order to reset (a caller with many
  // rows deletes them on several threads); the rows it leaves are deleted
  // here. The list keeps its room for rows, as RemoveAll does.
  template <class Release>
  void RemoveAllBy(Release release) {
    release(m_rows.data(), GetCount());
    RemoveAll();
  }

  // --- Row ids ---
  int32_t NextRowId() { return ++m_rowIdCounter; }
  void AssignNewRowId(Riga& row) { row.rowId = NextRowId(); }
  // Numbers the rows 1, 2, 3 ... in list order.
  void RenumberRows();
  int32_t GetRowIdCounter() const { return m_rowIdCounter; }
  void SetRowIdCounter(int32_t counter) { m_rowIdCounter = counter; }
  // Which list of its file this is (1 the rows, 2 the memorized texts ...).
  int32_t GetListKind() const { return m_listKind; }
  void SetListKind(int32_t kind) { m_listKind = kind; }

  // --- Container work ---
  int32_t GetCount() const { return static_cast<int32_t>(m_rows.size()); }
  bool IsEmpty() const { return m_rows.empty(); }
  // The row at a position, borrowed until it is removed; null when none.
  Riga* GetAt(int32_t position);
  const Riga* GetAt(int32_t position) const;
  // Asks the processor to bring a row's record towards its caches before it
  // is read, for a walk that jumps between rows far apart (an account's rows
  // among all transactions). Each step reads only what the step before
  // brought, so that none waits on memory: step 0 the list's entry, 1 the
  // row, 2 its values' block, 3 the first units of the values. A position
  // out of range is ignored.
  void PrefetchRow(int32_t position, int step) const;
  // Iteration in list order (each item is the owning pointer of a row).
  Rows::const_iterator begin() const { return m_rows.begin(); }
  Rows::const_iterator end() const { return m_rows.end(); }
  // Removes, in list order, every row for which pred(row, position) answers
  // true (position before any removal); answers the number removed.
  template <class Pred>
  int32_t RemoveRowsIf(Pred pred);

  // --- Rows ---
  // Copies the row into the output; false when there is no such row.
  bool GetRow(int32_t position, Riga& output) const;
  // Overwrites the row with a copy of the given one; false when none.
  bool SetRow(int32_t position, const Riga& row);
  // Inserts a copy (copy mark kept) before the position, at the end when the
  // position is past the end or negative; with newId it gets the next id.
  bool InsertRow(int32_t position, const Riga& row, bool newId);
  void AppendRow(const Riga& row, bool newId);
  // Inserts count copies of the row before the position (at the end when
  // past it or negative), each with the next id when newId, with a step of
  // the installed progress per row (the caller begins and ends it). The rows are made first and go in at
  // once, so the rows after them move once. False, the list unchanged, for
  // a count below 1 or when the memory for them cannot be had.
  bool InsertCopies(int32_t position, int32_t count, const Riga& row, bool newId);
  // Appends the row itself (no copy); a null row is ignored. The list's
  // next id stays above the row's id.
  void AppendOwnedRow(std::unique_ptr<Riga> row);
  // Appends the rows themselves (no copies) of count owning pointers in
  // their order, leaving the pointers null (null ones are skipped), without
  // reading them: the caller gives their highest id (a caller that made
  // them on several threads knows it), above which the list's next id stays.
  void AppendOwnedRows(std::unique_ptr<Riga>* rows, int32_t count, int32_t highestId);
  // Moves the rows of the other list themselves (no copies) before the
  // position, at the end when the position is past the end or negative,
  // in one move of the rows after them; with newId each gets the next id
  // in their order, without it each keeps its id and the list's next id
  // stays above them. The other list is left empty.
  void InsertOwnedRows(int32_t position, RigaList& rows, bool newId);
  // Puts the row itself at the position and answers the row that was there
  // (borrowed pointers to it are the caller's to drop). Without a row at
  // the position, or for a null row, nothing changes and the row given is
  // answered.
  std::unique_ptr<Riga> ExchangeRow(int32_t position, std::unique_ptr<Riga> row);
  // Puts the rows themselves (no copies) in the order given: order[p] is
  // the position of the row that goes to place p. False, nothing changed,
  // unless the order names every position once.
  bool ReorderRows(const std::vector<uint32_t>& order);
  // Room for count rows in all, so that appending up to that many never
  // moves the list (a hint: without the memory nothing happens).
  void Reserve(int32_t count);
  // Appends copies of all rows of the other list (copy mark 0).
  void AppendRows(const RigaList& other, bool newId);
  // Appends a copy of a row of another list that leads back to it (the rows
  // of an extraction: Selections, an account card): the copy keeps the
  // row's id and notes its position there (sourceIndex). The list's next id
  // stays above the ids it holds. Answers the copy.
  Riga& AppendSourceCopy(const Riga& row, int32_t sourceIndex);
  // The position in this list of the row the copy leads back to: found by
  // its id (a row deleted, inserted or sorted before it moves it), by its
  // noted position only for a copy of a row without id; -1 when the row is
  // no longer in the list or the copy leads nowhere.
  int32_t FindSourceRow(const Riga& copy) const;
  // Gives the rows that lead nowhere (no sourceIndex) ids above every id
  // the list holds, so that they never share one with a copy that keeps
  // its source row's id; the next id follows them.
  void NumberRowsWithoutSource();
  bool DeleteRow(int32_t position);

  // --- Fields of one row ---
  bool GetField(int32_t position, int key, CStringWBase& output) const;
  bool GetEnteredText(int32_t position, int key, CStringWBase& output) const;
  int SetField(int32_t position, int key, const CStringWBase& text);
  int SetEnteredText(int32_t position, int key, const CStringWBase& text);
  int SetFieldDecimal(int32_t position, int key, const CStringWBase& amount, int decimals,
                      int rounding, int operation);
  // Removes the value and the entered text; false when there is no such row.
  bool RemoveField(int32_t position, int key);
  // True when the row exists and its level changed.
  bool SetMessageLevel(int32_t position, int32_t level);
  // True when there is no such row or it is protected or locked.
  bool IsRowProtected(int32_t position) const;

  // --- Fields of every row ---
  void RemoveFieldAllRows(int key);
  void RemoveEnteredTextAllRows(int key);
  void RenameFieldAllRows(int oldKey, int newKey);
  // Every row whose value equals oldText gets newText; true when one did.
  bool ReplaceValueAllRows(int key, const CStringWBase& oldText, const CStringWBase& newText);
  // Every non-empty value of the field is parsed and formatted again.
  void ReformatDecimalField(int key, int decimals, int rounding, bool showZero);
  // True when a row's values hold one of the keys.
  bool HasAnyField(int key1, int key2 = 0, int key3 = 0) const;

  // --- Finding rows (output -1 when none) ---
  bool FindRowById(int32_t rowId, int32_t& position) const;
  // -1 when none or for a negative index.
  int32_t FindRowBySourceIndex(int32_t sourceIndex) const;
  bool FindRowByField(int key, const CStringWBase& text, int32_t& position) const;
  bool FindRowByTwoFields(int key1, const CStringWBase& text1, int key2,
                          const CStringWBase& text2, int32_t& position) const;
  bool FindRowByThreeFields(int key1, const CStringWBase& text1, int key2,
                            const CStringWBase& text2, int key3, const CStringWBase& text3,
                            int32_t& position) const;
  // First row whose values equal the reference row's in each key above 0,
  // provided one of those reference values is non-empty.
  bool FindRowMatchingKeys(const Riga& reference, int key1, int key2, int key3,
                           int32_t& position) const;
  // The n-th (0-based) matching row; a negative n, or one not below the
  // number of rows, counts as 0.
  bool FindNthRowByField(int key, const CStringWBase& text, int32_t n, int32_t& position) const;

  // --- Counting and hashing ---
  // Rows with message level 2 (kind 0) or 1 (kind 1), protection 1 (kind 2)
  // or 2 (kind 3), or a value or entered text in the key (kind 4).
  int32_t CountRows(int kind, int key) const;
  // Rows whose value equals the text; stops at a positive limit.
  int32_t CountRowsWithValue(int key, const CStringWBase& text, int32_t limit) const;
  // The chained MD5 of the rows: for each row (only locked rows when asked)
  // the values of the listed columns (fields 1.. of `columns` hold the column
  // ids as text) followed by the previous result are hashed; the output is
  // 32 lower-case hex digits, or empty when there was nothing to hash.
  void ComputeRowsHash(CStringWBase& output, const ContCampo& columns, bool lockedOnly) const;

  // --- Filtering and sorting ---
  // Fills the target with the rows that pass the criterion: each copy gets
  // the target's next row id, protection 1 and its position here as source
  // index. A disabled criterion makes the target a full copy of this list.
  void CopyMatchingRows(const StruFiltroRighe& filter, RigaList& target) const;
  // Removes the rows that fail the criterion, last to first; true when one
  // was removed; false at once when the criterion is disabled.
  bool RemoveRowsNotMatching(const StruFiltroRighe& filter);
  // Reorders the rows in place (stable); the rows are moved, not copied.
  void Sort(const StruCampiChiaviSort& criteria);
  // Text-to-position index of one column: rebuilt from scratch, or refreshed
  // in place (entries of vanished texts removed, the first row of a text
  // keeping it).
  void RebuildKeyIndex(TipoChiaviContainer& index, int key) const;
  void UpdateKeyIndex(TipoChiaviContainer& index, int key) const;

  // --- Record store (k1 must not be empty) ---
  // Reduces the record to its four key parts and, when a row has the same
  // four, replaces it by that row's values; true when found.
  bool FindRecord(ContCampo& record) const;
  // The record (k1, k2, k3, empty fourth part) without its key fields.
  bool GetRecord(ContCampo& output, const CStringW& k1, const CStringW& k2,
                 const CStringW& k3) const;
  // Stores the record under its own four key parts: true when a row was
  // added or changed.
  bool StoreRecord(const ContCampo& record);
  // Adds the three key parts to (a copy of) the record and stores it.
  bool StoreRecordFields(ContCampo record, const CStringW& k1, const CStringW& k2,
                         const CStringW& k3);
  bool HasRecord(const CStringW& k1, const CStringW& k2, const CStringW& k3,
                 const CStringW& k4) const;
  // Output emptied; field 32020 of the record; false when absent.
  bool GetValue(CStringWBase& output, const CStringW& k1, const CStringW& k2,
                const CStringW& k3) const;
  bool GetValueText(CStringWBase& output, const CStringW& k1, const CStringW& k2,
                    const CStringW& k3) const;
  bool GetValueInt(int32_t& output, const CStringW& k1, const CStringW& k2,
                   const CStringW& k3) const;
  bool GetValueBool(bool& output, const CStringW& k1, const CStringW& k2,
                    const CStringW& k3) const;
  // Conveniences: the value itself (empty, 0 or false when absent).
  CStringW GetValueText(const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  int32_t GetValueInt(const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  bool GetValueBool(const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  // Stores {k1, k2, k3, value}; an empty value stores the record without
  // field 32020. True when something changed.
  bool SetValue(const CStringWBase& value, const CStringW& k1, const CStringW& k2,
                const CStringW& k3);
  // 0 gives an empty value.
  bool SetValueInt(int32_t value, const CStringW& k1, const CStringW& k2, const CStringW& k3);
  // Removes every record with key part 1 = k1 and, where given, parts 2 and
  // 3 = k2 and k3. False when k1 is empty, or k2 is empty but k3 is not.
  bool RemoveRecords(const CStringW& k1, const CStringW& k2, const CStringW& k3);
  // Stores every source record whose key parts equal the non-empty ones of
  // k1, k2, k3; true when something changed. Nothing when k1 is empty but k2
  // is not, or k2 is empty but k3 is not.
  bool CopyRecordsMatching(const RigaList& source, const CStringW& k1, const CStringW& k2,
                           const CStringW& k3);
  // Every record here that the other store also has takes its values when
  // they differ; true when one changed.
  bool RefreshRecordsFrom(const RigaList& other);
  // Sets every record of the other store here with SetValue (its fourth key
  // part is not carried over); true when something changed.
  bool MergeValuesFrom(const RigaList& other);
  // A parameter record object (LoadFromRecord / SaveToRecord with a base id)
  // read from or written to the record (k1, k2, k3), base id 0. LoadObject
  // answers true when the record existed.
  template <class Params>
  bool LoadObject(Params& object, const CStringW& k1, const CStringW& k2, const CStringW& k3) const;
  template <class Params>
  bool SaveObject(Params& object, const CStringW& k1, const CStringW& k2, const CStringW& k3);

 private:
  // Position of the row whose four key parts are the given ones; -1 none.
  int32_t FindRecordRow(const CStringWBase& k1, const CStringWBase& k2, const CStringWBase& k3,
                        const CStringWBase& k4) const;

  Rows m_rows;
  int32_t m_rowIdCounter = 0;
  int32_t m_listKind = 0;
};

template <class Pred>
int32_t RigaList::RemoveRowsIf(Pred pred) {
  int32_t removed = 0;
  size_t kept = 0;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (pred(*m_rows[i], static_cast<int32_t>(i))) {
      ++removed;
      m_rows[i].reset();
    } else {
      if (kept != i) m_rows[kept] = std::move(m_rows[i]);
      ++kept;
    }
  }
  m_rows.resize(kept);
  return removed;
}

template <class Params>
bool RigaList::LoadObject(Params& object, const CStringW& k1, const CStringW& k2,
                          const CStringW& k3) const {
  ContCampo record;
  if (!GetRecord(record, k1, k2, k3)) return false;
  object.LoadFromRecord(record, 0);
  return true;
}

template <class Params>
bool RigaList::SaveObject(Params& object, const CStringW& k1, const CStringW& k2,
                          const CStringW& k3) {
  ContCampo record;
  object.SaveToRecord(record, 0);
  return StoreRecordFields(record, k1, k2, k3);
}
