#pragma once
// BDTabDati: one table of an open file (accounts, transactions, the settings
// table and every other table the grid shows).
//
// The table holds its views with the master column list (TipoVisteList), its
// rows, its memorized texts and up to two key columns with hash indexes
// {key text -> first row}. Every change of a cell, a row or the set of rows
// goes through the table: it asks the file kind (QulAction) before and after
// a cell changes, marks itself modified and sends a change notice to its
// views (QulDataUnit::NotifyViews): 1 cell (row, column id), 4 rows inserted
// (first row, count), 5 row changed (row, 0), 10 refresh (0, 0).
//
// Key indexes are built lazily: an index is stale after its key column is
// set, after the table is marked modified (SetModified(true)) and after a
// cell of its column is written; the next lookup rebuilds it once, so a
// series of lookups after one change costs one rebuild and no lookup scans
// the rows. A cell write itself never touches the other rows.
//
// Errors: nothing throws. Operations answer false when refused (by the input
// checks or the kind) or when the row does not exist. The input checks and a
// write that the row cannot hold (code 10) report their message through the
// message manager with the table, the row and the column. A change that the
// kind refuses after the write is undone: the cell keeps its old value.
// Rounding: amounts are written with the column type's decimals and rounding
// (TipoDato::Validate) or with those the caller gives (SetCellDecimal).
// Threads: the user-interface thread only.

#include <cstdint>
#include <memory>

#include "document/TipoVisteList.h"
#include "foundation/CStringW.h"
#include "foundation/ScratchText.h"
#include "document/QulDataUnit.h"

class ColonnaList;
class ComputedColumns;
class Decimal;
class Riga;
class RigaList;
class StruCampiChiaviSort;
class StruFiltroRighe;
class TipoChiaviContainer;
class TipoDato;
struct DecimalFormat;

class BDTabDati : public QulDataUnit {
 public:
  static constexpr int32_t kRowsListKind = 1;
  static constexpr int32_t kMemorizedListKind = 2;
  // Field of a row that holds its identifier (AssignRowIdentifiers).
  static constexpr int kRowIdentifierField = 1;

  // One empty view with view id 1, which is also the master column list; no
  // rows, no memorized texts, no key columns.
  BDTabDati(QulCartella* file, int32_t id);
  // Copies the views, the rows, the memorized texts, the protected flag and
  // both key columns with their stale flags; the indexes are rebuilt on
  // first use.
  BDTabDati(const BDTabDati& other);
  ~BDTabDati() override;

  // --- Data unit ---
  // The properties; from another table also its views, rows, memorized
  // texts, protected flag and key columns (this table's indexes are
  // dropped). True.
  bool Assign(const QulDataUnit& other) override;
  bool IsTable() const override { return true; }
  // Reconciles the other table's columns with these, appends its rows (as
  // far as the kind accepts them) and its memorized texts, and marks the
  // table modified. False when the other unit is not a table.
  bool MergeFrom(const QulDataUnit& other, bool alsoSystemColumns) override;
  // With true also makes both key indexes stale.
  void SetModified(bool modified) override;
  // The same, leaving the indexes as they are unless asked.
  void SetModified(bool modified, bool markIndexesStale);

  // --- Cells ---
  bool GetCellValue(int32_t row, int column, CStringWBase& output) const;
  // The text as the user typed it.
  bool GetEnteredText(int32_t row, int column, CStringWBase& output) const;
  // The checked write of one cell: input checks, the kind's consent before
  // and after, then modified flag and notice 1. True when written.
  bool SetCellValue(int32_t row, int column, const CStringWBase& text);
  // A decimal operation on one cell (ContCampo::kDecimalSet, Add, Subtract,
  // Remove) with the kind's consent before and after; no data-type check.
  bool SetCellDecimal(int32_t row, int column, const CStringWBase& amount, int operation,
                      int decimals, int rounding);
  bool SetCellDecimal(int32_t row, int column, const Decimal& amount, int operation, int decimals,
                      int rounding);
  // The same without asking the kind, for values the kind computes itself
  // (sums of postings written at once): modified flag, key index and notice 1
  // as after a consented write.
  bool StoreCellDecimal(int32_t row, int column, const CStringWBase& amount, int operation,
                        int decimals, int rounding);
  // The input checks of a typed text for a cell (may rewrite the text into
  // its stored form). Reports its refusals.
  bool ValidateCellInput(int32_t row, int column, CStringWBase& text);
  // Checks a value for a row that is not in the table yet and sets it in
  // that row. Reports a refusal of the data type or of the write with the
  // report row (-1: none; an import names the row the value would take).
  // With keepSign a leading "-" survives the kind's clean-up of typed text
  // (an imported amount is booked with its own sign).
  bool CheckFieldForRow(Riga& row, int column, const CStringWBase& text, int32_t reportRow = -1,
                        bool keepSign = false);
  // Every refusal of a cell's value is said here: the message, quoting the
  // text the user typed while a typed text is written into that cell
  // (TypedTextScope), else the item given.
  void ReportCellError(unsigned messageId, int32_t row, int column, const CStringW& item);
  // While it lives, the refusals of one cell quote the text as the user's
  // keys typed it (not as the edit filled it in or the checks rewrote it).
  class TypedTextScope {
   public:
    TypedTextScope(BDTabDati& table, int32_t row, int column, const CStringW& typed);
    ~TypedTextScope();
    TypedTextScope(const TypedTextScope&) = delete;
    TypedTextScope& operator=(const TypedTextScope&) = delete;

   private:
    BDTabDati& m_table;
  };
  // Writes every non-empty value of the column again, in the rows and in
  // the memorized texts.
  void ReformatDecimalColumn(int column, int decimals, int rounding, bool showZero);

  // --- Rows ---
  // The rows and the memorized texts, borrowed. Whoever changes them
  // directly marks the table modified afterwards.
  RigaList& GetRows() { return *m_rows; }
  const RigaList& GetRows() const { return *m_rows; }
  RigaList& GetMemorizedTexts() { return *m_memorized; }
  const RigaList& GetMemorizedTexts() const { return *m_memorized; }
  int32_t GetRowCount() const;
  // The computed columns of a run that shows them (an export), kept beside
  // the rows (not owned; null when none): its readers take those columns'
  // values from there. Whoever sets it takes it away before it goes.
  const ComputedColumns* GetComputedColumns() const { return m_computed; }
  void SetComputedColumns(const ComputedColumns* columns) { m_computed = columns; }
  // Appends an empty row with a new id; notice 4; modified. True.
  bool AppendEmptyRow();
  // The most rows a table holds: beyond, a book no longer opens, saves or
  // recalculates in a usable time on a desktop computer.
  static constexpr int32_t kMaxRows = 10'000'000;
  // How many rows the table can still take.
  int32_t GetRowRoom() const;
  // Inserts count empty rows with new ids at the index (the end when the
  // index is past it), with progress; notice 4 (index, count); modified.
  // False, nothing inserted, for a count below 1, beyond the room left
  // (GetRowRoom) or without the memory for the rows.
  bool InsertEmptyRows(int32_t index, int32_t count);
  // Inserts a copy of the row at the index; notice 4 (index, 1); modified.
  bool InsertRowAt(int32_t index, const Riga& row, bool newId);
  // False when the row does not exist or already has the level; otherwise
  // notice 5 and true. The table is not marked modified.
  bool SetRowMessageLevel(int32_t row, int32_t level);
  // Deletes the rows that fail the criterion; notice 10; modified. True
  // when a row was deleted.
  bool FilterRows(const StruFiltroRighe& filter);
  // Sorts the rows; each key whose column exists compares as the column's
  // data type says (numbers, amounts, dates and times by value). Notice 10;
  // modified.
  void SortRows(const StruCampiChiaviSort& criteria);
  // True when an existing row from first to last (inclusive) is protected
  // or locked.
  bool IsAnyRowProtected(int32_t first, int32_t last) const;
  // True when a row has message level 2 (error).
  bool HasErrorRows() const;
  // For a table of rows taken from another (Selections, an account card:
  // GetSourceTableId): the position now in that table of the row the row
  // at the position leads back to, followed by its id whatever rows were
  // deleted, inserted or sorted there since; -1 when the row leads nowhere
  // or is gone. Every "go to the original row" goes through here.
  int32_t FindOriginalRow(int32_t row) const;
  // Removes the identifier field from every row.
  void RemoveRowIdentifiers();

  // --- Keys ---
  // Sets the key column (0 = none) and makes its index stale.
  void SetKeyColumn(int column);
  void SetKeyColumn2(int column);
  int GetKeyColumn() const;
  int GetKeyColumn2() const;
  // Whether key index 1 or 2 must be rebuilt before its next use.
  bool IsKeyIndexStale(int which) const;
  // Rebuilds each set key index that is stale or missing (every set one when
  // forced). True when every rebuild succeeded.
  bool RebuildKeyIndexes(bool force);
  // The first row whose value in the column equals the text (an index
  // lookup for a key column). An empty text answers false with -1.
  bool FindRowByKey(int column, const CStringWBase& text, int32_t& row);
  // The number of rows whose value in the column equals the text; 0 for an
  // empty text.
  int32_t CountRowsWithKey(int column, const CStringWBase& text);
  // Output emptied; the value column of the row found by key. False when no
  // row has the key.
  bool GetValueByKey(int keyColumn, const CStringWBase& keyText, int valueColumn,
                     CStringWBase& output);
  // The index of key column 1 or 2, rebuilt first when stale; null when the
  // key column is not set. Borrowed until the next change of the table.
  const TipoChiaviContainer* GetKeyIndex(int which);

  // --- Views and columns ---
  TipoVisteList& GetViews() { return m_views; }
  const TipoVisteList& GetViews() const { return m_views; }
  // The master column list: the table's column definitions.
  const ColonnaList& GetColumns() const { return m_views.GetMasterColumns(); }
  bool GetColumnType(int column, TipoDato& output) const;
  bool GetColumnDecimalFormat(int column, DecimalFormat& output) const;
  void SetViews(const TipoVisteList& views);
  // The two title texts of the page setup of every view.
  void SetAllViewsTitle(const CStringWBase& title, const CStringWBase& title2);
  // Columns of the list marked deleted lose their values in the rows and in
  // the memorized texts; then the view list applies the list.
  void ApplyColumnChanges(const ColonnaList& edited);
  // Adds, hidden, copies of the other table's user columns that this table
  // lacks.
  void CopyUserColumnsFrom(const BDTabDati& other);
  // The column, its key role and its values take the new id. False when the
  // new id is already a column of the table.
  bool ChangeColumnId(int oldId, int newId);

  // --- Merging and identifiers ---
  // The column reconciliation of MergeFrom without rows and texts.
  bool MergeColumnsFrom(const BDTabDati& other, bool alsoSystemColumns);
  // Gives each row a unique identifier in its identifier field, made from
  // the kind's row description or from the prefix and the value of key
  // column 1 (the table's XML name when the prefix is empty).
  void AssignRowIdentifiers(const CStringWBase& prefix);

 protected:
  // Writes one cell value through the row list; answers its code (0, 2 no
  // such row, 10 the row cannot hold it).
  virtual int StoreCellValue(int32_t row, int column, const CStringWBase& value);

 private:
  struct KeySlot;

  KeySlot& Slot(int which) const;
  KeySlot* SlotOfColumn(int column) const;
  void MarkColumnIndexStale(int column);
  void MarkIndexesStale();
  bool RebuildSlot(KeySlot& slot) const;
  void DropIndexes();
  void CopyDataFrom(const BDTabDati& other);
  // The end of a written cell: a failed write reported, else modified flag,
  // key index and notice 1.
  bool CompleteCellWrite(int32_t row, int column, int writeCode, const CStringW& itemText);
  // A cell as it was before a write, to put back when the kind refuses; the
  // texts are the thread's reused ones (a write allocates nothing for them).
  struct CellBefore {
    bool hadRow = false;
    ScratchText value;
    ScratchText entered;
  };
  void KeepCell(int32_t row, int column, CellBefore& before) const;
  bool FinishCellChange(int32_t row, int column, int writeCode, const CellBefore& before,
                        bool clearEnteredText, const CStringW& itemText);
  // Merging.
  void ReconcileColumns(BDTabDati& other, bool alsoSystemColumns);
  void AppendRowsFrom(BDTabDati& other);
  void AppendMemorizedTextsFrom(const BDTabDati& other);
  void MoveFieldEverywhere(int oldId, int newId);
  void RemoveFieldEverywhere(int column);

  TipoVisteList m_views;
  std::unique_ptr<RigaList> m_rows;
  std::unique_ptr<RigaList> m_memorized;
  std::unique_ptr<KeySlot> m_key1;
  std::unique_ptr<KeySlot> m_key2;
  const ComputedColumns* m_computed = nullptr;
  // The cell a typed text is being written into (TypedTextScope).
  struct TypedCell {
    bool active = false;
    int32_t row = -1;
    int column = 0;
    CStringW text;
  };
  TypedCell m_typedCell;
};
