#pragma once
// OperazioneUndo: one operation of an undo step. It holds what is needed to
// put one table (or the file's settings) back as it was, and, once applied,
// the reverse operation that redoes the change.
//
// Kinds: 1 rows deleted (the snapshot holds the deleted rows, each with its
// index in its copy mark), 2 rows inserted (first row and count = number of
// rows minus one), 3 rows changed (the old rows with their indexes), 4 table
// rows replaced (the whole rows), 5 the same with the kind's row hooks, 6
// memorized texts replaced (the whole memorized texts), 7 settings only.
// Any kind may also carry a copy of the table's views and of settings
// records; both are put back when it is applied.
//
// Apply answers true (false for an unknown kind). An operation whose table or
// document is missing restores nothing of it and still answers true. The
// first Apply makes the reverse operation (never for an operation that is
// itself a reverse); applying the reverse redoes the change.
//
// Ownership: the operation owns its snapshots and its reverse operation; the
// table, the document and the view are only pointed at.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Posizione.h"
#include "foundation/RigaList.h"

class BDTabDati;
class BDTView;
class QulCartella;
class Riga;
class TipoVisteList;

class OperazioneUndo {
 public:
  static constexpr int kRowsDeleted = 1;
  static constexpr int kRowsInserted = 2;
  static constexpr int kRowsChanged = 3;
  static constexpr int kTableRowsReplaced = 4;
  static constexpr int kTableRowsReplacedWithHooks = 5;
  static constexpr int kMemorizedTextsReplaced = 6;
  static constexpr int kSettingsOnly = 7;

  // An operation of the kind on the table (its file taken from the table),
  // on the file alone (table null), or on nothing.
  OperazioneUndo(int kind, BDTabDati* table, QulCartella* document);
  virtual ~OperazioneUndo();
  OperazioneUndo(const OperazioneUndo&) = delete;
  OperazioneUndo& operator=(const OperazioneUndo&) = delete;

  // Appends a copy of the row to the snapshot, its index in the copy mark.
  void AddRowSnapshot(const Riga& row, int32_t index);
  // Puts back what the operation holds (see the kinds above).
  bool Apply();

  int GetKind() const { return m_kind; }
  BDTabDati* GetTable() const { return m_table; }
  QulCartella* GetDocument() const { return m_document; }
  BDTView* GetView() const { return m_view; }
  void SetView(BDTView* view) { m_view = view; }
  // The grid's view is gone: the operation and its reverse forget it.
  void ForgetView(BDTView* view);
  // The row snapshot (kinds 1, 3, 4, 5) or the memorized texts (kind 6).
  RigaList& GetRows() { return m_rows; }
  const RigaList& GetRows() const { return m_rows; }
  OperazioneUndo* GetReverse() const { return m_reverse.get(); }
  bool IsReverse() const { return m_reverseMade; }

  const TipoVisteList* GetViewsSnapshot() const { return m_views.get(); }
  void SetViewsSnapshot(const TipoVisteList& views);
  // The settings records the snapshot stands for, made exactly as they were
  // when it is applied: records added since are removed, removed ones come
  // back, changed ones take their old values.
  struct SettingsScope {
    CStringW k1, k2, k3;  // the records whose non-empty key parts equal these
  };
  const RigaList* GetSettingsSnapshot() const { return m_settings.get(); }
  // The whole settings table.
  void SetSettingsSnapshot(const RigaList& settings);
  // Only the records of the settings that fall in one of the scopes.
  void SetSettingsSnapshot(const RigaList& settings, std::vector<SettingsScope> scopes);

  // The rows of a whole-table snapshot (kind 4) are the table's rows in
  // another order (a sort): put back as they are, unless the kind awaits a
  // recheck (QulAction::AwaitsRecheck), when every row goes out through
  // the kind's hooks and comes back through them, as kind 5 does: the rows
  // of now may keep other figures than their copies in the snapshot (a row
  // of a VAT code whose rate changed, posted again by an undone move).
  void SetReorderOnly(bool reorder) { m_reorderOnly = reorder; }
  // A whole-table snapshot (kind 4) of a change of these columns only (a
  // code renamed everywhere): its undo and redo put back these cells of the
  // rows, the others stay as they are now, so that the figures the rows
  // keep stay those their accounts hold (a row the hooks posted again in
  // between, in a book that awaits a recheck, keeps what they posted).
  // The whole rows when the table no longer has as many rows.
  void SetOnlyColumns(std::vector<int> columns) { m_onlyColumns = std::move(columns); }
  bool GetTableWasModified() const { return m_tableWasModified; }
  void SetTableWasModified(bool modified) { m_tableWasModified = modified; }
  const Posizione& GetCursor() const { return m_cursor; }
  void SetCursor(const Posizione& cursor) { m_cursor = cursor; }
  int32_t GetFirstRow() const { return m_firstRow; }
  void SetFirstRow(int32_t row) { m_firstRow = row; }
  int32_t GetCount() const { return m_count; }
  void SetCount(int32_t count) { m_count = count; }

 private:
  // The reverse operation on the same view, else table, else file.
  void MakeReverse(int kind);
  void RestoreSettings();
  bool InSettingsScope(const ContCampo& record) const;
  void RestoreViews();
  void RestoreState();
  // After rows came back: the cursor goes to the first of them.
  void MoveCursorToRowsBack(int32_t first);
  void ApplyRowsDeleted();
  void ApplyRowsInserted();
  void ApplyRowsChanged();
  void ApplyTableRowsReplaced(bool withHooks);
  void ApplyColumnsReplaced();
  void ApplyMemorizedTexts();

  int m_kind;
  BDTabDati* m_table;
  RigaList m_rows;
  QulCartella* m_document;
  bool m_reverseMade = false;
  std::unique_ptr<OperazioneUndo> m_reverse;
  BDTView* m_view = nullptr;
  std::unique_ptr<TipoVisteList> m_views;
  std::unique_ptr<RigaList> m_settings;
  std::vector<SettingsScope> m_settingsScopes;  // empty: the whole table
  bool m_tableWasModified = true;
  bool m_reorderOnly = false;
  std::vector<int> m_onlyColumns;
  Posizione m_cursor{-1, -1};
  int32_t m_firstRow = -1;
  int32_t m_count = 0;
};
