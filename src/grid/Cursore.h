#pragma once
// The grid's cursor: the current cell of a grid (BDTGrid) and the edit
// context of that cell for every editor.
//
// OggettiBDTView is the base of what is attached to one grid (the cursor and
// the zones): the grid, its table and the block jumps (the end of a run of
// filled cells, Excel-like). Cursore holds the position and a copy of what
// the cell shows (column, row, texts, style); ContextCursore adds the open
// edit and implements IEditContext, forwarding the cell's questions to the
// file kind with (table id, row, column id).
//
// Move codes (Cursore::Move): 1 right, 2 left, 3 up, 4 down, 5 page up,
// 6 page down, 7 first column, 8 last column, 9 first cell, 10 last cell,
// 11 next enterable cell (a new row after the last one), 12 previous cell,
// 15 to 18 block jumps left, right, down, up; others do nothing.
//
// Errors: nothing throws; a refused edit answers false.
// Threads: the user-interface thread only.

#include <cstdint>
#include <vector>

#include "document/Colonna.h"
#include "foundation/CStringW.h"
#include "foundation/Posizione.h"
#include "foundation/Riga.h"
#include "grid/EditContext.h"
#include "platform/sys/Geometry.h"
#include "platform/sys/OpenEditors.h"

class BDTGrid;
class BDTabDati;

class OggettiBDTView {
 public:
  explicit OggettiBDTView(BDTGrid* grid) : m_grid(grid) {}
  virtual ~OggettiBDTView() = default;

  BDTGrid* GetGrid() const { return m_grid; }
  BDTabDati* GetTable() const;
  int GetColumnCount() const;
  int GetRowCount() const;

  // Block jumps: the last filled row of the run below (above) the row, or
  // the next filled one when the next cell is empty; the last row walked
  // when the table ends first.
  int FindBlockEndDown(int row, int columnId) const;
  int FindBlockEndUp(int row, int columnId) const;
  // The same along the columns of one row (each column's own field).
  int FindBlockEndRight(int row, int column) const;
  int FindBlockEndLeft(int row, int column) const;

 private:
  bool IsFilled(int row, int columnId) const;
  BDTGrid* m_grid;
};

class Cursore : public Posizione, public OggettiBDTView {
 public:
  // Move codes.
  static constexpr int kRight = 1;
  static constexpr int kLeft = 2;
  static constexpr int kUp = 3;
  static constexpr int kDown = 4;
  static constexpr int kPageUp = 5;
  static constexpr int kPageDown = 6;
  static constexpr int kHome = 7;
  static constexpr int kEnd = 8;
  static constexpr int kFirstCell = 9;
  static constexpr int kLastCell = 10;
  static constexpr int kNextCell = 11;
  static constexpr int kPreviousCell = 12;
  static constexpr int kBlockLeft = 15;
  static constexpr int kBlockRight = 16;
  static constexpr int kBlockDown = 17;
  static constexpr int kBlockUp = 18;

  Cursore(BDTGrid* grid, int row, int column);

  // Reloads the copies of the cell under the cursor.
  void Load();
  // Load; in the active window also the grid's remembered position, the
  // row counter of the status bar and the kind's notice of the new cell.
  virtual void Refresh();
  // Back into the table (an empty table keeps row 0), then Refresh.
  void Clamp();
  // False without rows or columns; else whether the cell is on screen.
  bool IsCellVisible();
  const OWL::TRect& GetCellRect() const { return m_cellRect; }
  int GetColumnFieldId() const { return m_column.GetColumnId(); }
  void Move(int code);

  bool IsFrameShown() const { return m_frameShown; }
  void ShowFrame();
  void HideFrame();
  bool IsCellReadOnly() const { return m_readOnly; }
  const Colonna& GetColumnCopy() const { return m_column; }
  const Riga& GetRowCopy() const { return m_row; }
  const CStringW& GetStoredValue() const { return m_storedValue; }
  const CStringW& GetInitialEditText() const { return m_initialEditText; }
  int GetCellStyle() const { return m_cellStyle; }

  // "5/120": the 1-based row and the row count (a count of 0 shows nothing).
  static CStringW RowCounterText(int row, int rowCount);

 protected:
  // The new position of a move code; false when the code does not move.
  bool Target(int code, int& row, int& column);
  // The next cell that is not protected, appending a row after the last.
  bool NextEnterableCell(int& row, int& column);

  OWL::TRect m_cellRect;
  bool m_frameShown = false;
  bool m_readOnly = false;
  Colonna m_column;
  Riga m_row;
  CStringW m_enteredText;
  CStringW m_storedValue;
  CStringW m_valueCopy;
  CStringW m_initialEditText;
  int m_cellStyle = 0;
};

class ContextCursore : public Cursore, public IEditContext, public ObservableContext {
 public:
  ContextCursore(BDTGrid* grid, int row, int column);
  ~ContextCursore() override;

  void Refresh() override;

  // --- IEditableTextField ---
  bool EndEdit(const CStringW& text) override;
  void CancelEdit() override;
  CStringW GetCellText() override;
  CStringW GetEditText() override { return m_editText; }
  int GetCaretPos() override { return m_caret; }
  IContextObserver* GetEditOwner() override { return m_owner; }
  int GetMaxLength() override;
  bool IsEditing() override { return m_editing; }
  bool IsReadOnly() override { return m_readOnly; }
  bool IsSpecialChar(char16_t character) override;
  bool CanEdit(int) override { return true; }
  bool BeginEdit(IContextObserver* owner, bool ownerOnly) override;
  void SetCaretPos(int position) override;
  void SetEditTextAndCaret(const CStringW& text, int position) override;
  void SetEditText(const CStringW& text) override;
  bool CommitText(const CStringW& text) override;

  // --- IContextAction ---
  bool ExecuteAction(const CStringW& text) override;
  ContextActionInfo GetActionInfo() override;
  bool ExecuteNamedAction(int, const CStringW&) override { return true; }
  std::vector<ContextActionInfo> GetActionList() override { return {}; }

  // --- ISmartFill ---
  bool HasSmartFill() override;
  bool SelectSmartFillItem(const CStringW& typed, int caret, char16_t character, CStringW& replacement) override;
  void FillSmartList(const CStringW& typed, int caret, bool filter, ListaContCampo& list) override;
  void CompleteText(CStringW& text, int& caret, const CStringW& completion) override;

  // --- ObservableContext ---
  IEditContext* GetEditContext() override { return this; }

  // The text as the user's keys typed it: each piece a typed key was
  // replaced by (a separator key that filled in a day, a month or a year,
  // SelectSmartFillItem) stands as that key again, while the edit's text
  // keeps it. A text other than the edit's own comes back as it is.
  CStringW GetKeysTyped(const CStringW& text) const;

 private:
  // Owner only: only the owner hears of a change; else every observer.
  void Notify();
  // The edit's text becomes the text: the pieces filled in for a key follow
  // it (a piece the change reaches is the user's own text from then on).
  void FollowEditText(const CStringW& text);

  // The edit, while open, in the program's list of open editors: another
  // program's command neither writes to its book nor commits it.
  void JoinOpenEditors();

  bool m_editing = false;
  sys::OpenEditor m_openEditor;
  CStringW m_editText;
  int m_caret = -1;
  bool m_ownerOnly = false;
  IContextObserver* m_owner = nullptr;
  // A piece of the edit's text filled in for one typed key.
  struct FilledPiece {
    uint32_t start = 0;
    uint32_t length = 0;
    char16_t key = 0;
  };
  std::vector<FilledPiece> m_filled;  // in the order of the text
  // The replacement last given for a key, until the edit's text changes.
  struct PendingFill {
    bool set = false;
    uint32_t caret = 0;
    CStringW replacement;
    char16_t key = 0;
  };
  PendingFill m_pendingFill;
};
