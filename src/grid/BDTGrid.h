#pragma once
// BDTGrid: what the grid view of a table knows and decides without a
// screen. It holds the table (not owned), a copy of the shown view's visible
// columns with their pixel widths, the scroll state (first visible row and
// column), the areas of the window, the cursor, the selection and the copy
// zone, and answers every geometric question: row heights, cell rectangles,
// hit tests, the last visible row, the first row of a page, scroll ranges.
//
// Areas (client pixels): the table-tab strip across the top, the grid below
// it (corner box, column headers, row numbers, data cells), the view-tab
// strip and the horizontal bar at the bottom, the vertical bar between the
// first-row and last-row buttons on the right.
//
// The grid scrolls by whole rows and columns. The vertical bar's positions
// are rows divided by RowScrollScale, so that they stay below 60,000.
//
// What needs a screen (line heights of fonts, the width of the row numbers,
// repainting, scroll bars, the status bar) goes through the protected hooks,
// which the window's grid (BDTView) overrides; the defaults draw nothing and
// measure with fixed sizes.
//
// Errors: nothing throws; requests beyond the table are clamped.
// Threads: the user-interface thread only.

#include <cstdint>
#include <memory>

#include "document/ColonnaList.h"
#include "foundation/CStringW.h"
#include "foundation/Posizione.h"
#include "platform/sys/Geometry.h"

class BDTabDati;
class ContextCursore;
class QulCartella;
class Riga;
class ZonaCopia;
class ZonaSelezione;

// The smallest power of ten p with |rows| < 60000 × p.
int RowScrollScale(int64_t rows);
// Characters of "A" that size the row-number column for a first visible row:
// the digits of (first row + 100) plus one, at least 4.
int RowNumberWidthChars(int firstRow);
// The header line height of a font: text height + external leading + 3,
// rounded up to an even number.
int HeaderLineHeight(int textHeight, int externalLeading);

// The places of the parts of a grid window.
struct GridAreas {
  OWL::TRect tableTabs;
  OWL::TRect grid;
  OWL::TRect viewTabs;
  OWL::TRect horizontalBar;
  OWL::TRect verticalBar;
  OWL::TRect firstRowButton;
  OWL::TRect lastRowButton;
};
// The areas of a client rectangle with the vertical bar's width, the
// horizontal bar's height and the tab strips' height. Sizes of a window too
// small for them come out negative and are kept so.
GridAreas ComputeGridAreas(const OWL::TRect& client, int verticalBarWidth, int horizontalBarHeight, int stripHeight);

class BDTGrid {
 public:
  explicit BDTGrid(BDTabDati* table);
  virtual ~BDTGrid();
  BDTGrid(const BDTGrid&) = delete;
  BDTGrid& operator=(const BDTGrid&) = delete;

  // --- Table and columns ---
  BDTabDati* GetTable() const { return m_table; }
  QulCartella* GetFile() const;
  // The view's visible columns in display order.
  const ColonnaList& GetGridColumns() const { return m_columns; }
  int GetColumnCount() const { return m_columns.GetColumnCount(); }
  int GetRowCount() const;
  // The row, borrowed; null when there is none.
  const Riga* GetRowAt(int row) const;
  // The stored value of a cell (row index, column index); empty when none.
  CStringW GetCellText(int row, int column) const;
  int GetCurrentViewId() const { return m_viewId; }
  int GetViewStyle() const { return m_viewStyle; }
  // Binds to the table's view with the id (0: the current view; an unknown
  // id: the first view): its visible columns with pixel widths, the view
  // style; the table makes it its current view.
  void SetView(int viewId);
  // The pixel width of a width in tenths of a millimetre at the scale.
  static int PixelWidth(int tenthsOfMm, double scale) { return static_cast<int>(tenthsOfMm * scale); }

  // --- Sizes ---
  // The style of the row completed with the file's default style.
  int32_t CompleteStyle(int32_t style) const;
  int32_t GetCellStyle(int row, int column) const;
  // max(line height of the view style, of the row's completed style), times
  // the row's line count when that is 2 or more.
  int GetRowHeight(int row) const;
  // The row's number of lines (kept in the row's first attribute).
  static int GetLineCount(const Riga& row);
  static void SetLineCount(Riga& row, int lines);

  // --- Areas ---
  // Places the areas in the client rectangle (Layout's step 4 and 5).
  void ComputeAreas(const OWL::TRect& client, int verticalBarWidth, int horizontalBarHeight);
  const GridAreas& GetAreas() const { return m_areas; }
  OWL::TRect GetGridRect() const { return m_areas.grid; }
  OWL::TRect GetCornerRect() const;
  OWL::TRect GetColumnsArea() const;
  OWL::TRect GetDataArea() const;
  OWL::TRect GetRowsArea() const;
  OWL::TRect GetFirstRowButtonRect() const { return m_areas.firstRowButton; }
  OWL::TRect GetLastRowButtonRect() const { return m_areas.lastRowButton; }
  int ClipToGridRight(int x) const { return std::min(x, m_areas.grid.right); }
  int ClipToGridBottom(int y) const { return std::min(y, m_areas.grid.bottom); }
  OWL::TRect ClipRectToGrid(const OWL::TRect& rect) const;
  int GetRowNumberWidth() const { return m_rowNumberWidth; }
  int GetHeaderHeight() const { return m_headerHeight; }
  int GetHeaderLines() const { return m_headerLines; }
  void SetHeaderLines(int lines) { m_headerLines = lines < 1 ? 1 : lines; }
  int GetStripHeight() const { return m_stripHeight; }
  // Header height = line height × header lines; strip height as given.
  void SetBandHeights(int headerLineHeight, int stripHeight);
  // The row-number width for the first visible row. True when it changed
  // from a width that was not 0 (the grid is then repainted).
  bool UpdateRowNumberWidth();
  bool IsInDataArea(const OWL::TPoint& point) const;
  bool IsInColumnHeaders(const OWL::TPoint& point) const;
  bool IsInRowNumbers(const OWL::TPoint& point) const;

  // --- Scroll state ---
  int GetFirstRow() const { return m_firstRow; }
  int GetFirstColumn() const { return m_firstColumn; }
  void SetFirstVisibleRow(int row);
  void SetFirstVisibleColumn(int column);
  int GetHorizontalScrollMax() const { return m_horizontalMax; }
  void UpdateVerticalScrollRange();
  void UpdateHorizontalScrollRange();
  bool ScrollUp(int count);
  bool ScrollDown(int count);
  bool ScrollLeft(int count);
  bool ScrollRight(int count);
  void PageUp();
  void PageDown();
  void PageLeft();
  void PageRight();
  // The first visible row after a page up or down (without moving).
  int PageUpRow() const;
  int PageDownRow() const;
  // Scroll-bar codes (0 line, 1 line, 2 page, 3 page, 4 thumb released,
  // 5 thumb dragged, 8 end of scrolling) with the bar's position.
  void OnVerticalBar(unsigned code, int position);
  void OnHorizontalBar(unsigned code, int position);
  // A wheel turn of delta (120 a notch) with the lines per notch.
  void OnWheel(int delta, int linesPerNotch);

  // --- Geometry ---
  int GetLastVisibleRow(bool full) const;
  int GetLastVisibleColumn(bool full) const;
  int FindFirstRowFor(int row, bool full) const;
  int FindFirstColumnFor(int column, bool full) const;
  bool SumRowHeights(int a, int b, int limit, int& sum) const;
  bool SumColumnWidths(int a, int b, int limit, int& sum) const;
  // Row and column under a point; -1 for a coordinate over none.
  Posizione HitTestCell(const OWL::TPoint& point) const;
  OWL::TRect GetColumnRect(int column) const;
  OWL::TRect GetRowRect(int row) const;
  bool GetCellRect(const Posizione& cell, OWL::TRect& rect) const;

  // --- Cursor and zones ---
  ContextCursore& GetCursor() { return *m_cursor; }
  ZonaSelezione& GetSelection() { return *m_selection; }
  ZonaCopia& GetCopyZone() { return *m_copyZone; }
  const Posizione& GetEditCell() const { return m_editCell; }
  void SetEditCell(const Posizione& cell) { m_editCell = cell; }
  bool MakeCellVisible(int row, int column);
  bool MoveCursorTo(int row, int column);
  // The cursor on the cell and the selection that cell, without scrolling
  // or drawing.
  void PlaceCursor(int row, int column);
  // Repaints the cell; refreshes the cursor when it stands on it.
  void InvalidateCell(int row, int column);
  // The full-height strip of the column with the id; -1 the row numbers.
  void InvalidateColumn(int columnId);
  void InvalidateGrid();
  // Repaints where the cursor frame, the selection and the copy frame are.
  void InvalidateMarks();
  // "Count=… Sum=…" of the number and amount cells of the selection into the
  // status bar, when the program setting SumSelection is on.
  void UpdateSelectionSum();
  // The text UpdateSelectionSum shows; false when no number or amount column
  // lies in the selection.
  bool MakeSelectionSumText(CStringW& text) const;
  // Ends the copy mode when this grid's copy zone is the copy source.
  void EndCopyMode();

  // --- Hooks of the screen ---
  // Line height of the font of a completed style.
  virtual int GetStyleLineHeight(int32_t style) const;
  // Pixels per tenth of a millimetre (LOGPIXELSX / 254 × zoom / 100).
  virtual double GetWidthScale() const { return 1.0; }
  // Width of a run of that many "A" in the row-number font.
  virtual int MeasureRowNumberWidth(int characters) const { return characters * 8; }
  // The pixels a column needs at least so that its cells draw their values
  // whole (a date column: the widest date of its format in its font, with
  // the cell's margins); 0 where any width does or nothing measures.
  virtual int MeasureWholeValueWidth(const Colonna& column) const {
    (void)column;
    return 0;
  }
  virtual void InvalidateArea(const OWL::TRect& rect, bool erase) {
    (void)rect;
    (void)erase;
  }
  // Moves the painted pixels of the area by (dx, dy) and repaints the
  // uncovered band; by default the whole area is repainted.
  virtual void ScrollArea(const OWL::TRect& area, int dx, int dy);
  virtual void UpdateWindow() {}
  virtual void SetScrollRange(bool vertical, int maximum) {
    (void)vertical;
    (void)maximum;
  }
  virtual void SetScrollPosition(bool vertical, int position) {
    (void)vertical;
    (void)position;
  }
  // The row tip while the vertical thumb is dragged; hidden with an empty text.
  virtual void ShowRowTip(const CStringW& text, int position) {
    (void)text;
    (void)position;
  }
  // Whether the grid's window is the active data window.
  virtual bool IsInActiveWindow() const { return false; }
  virtual void SetStatusText(const CStringW& text) { (void)text; }
  // Writes the edited text into the edit cell; the cursor's commit calls it.
  virtual bool CommitCellText(const CStringW& text);
  // The context action (F6) of the current cell.
  virtual bool RunContextAction(const CStringW& text) {
    (void)text;
    return false;
  }
  // The grid remembers the cursor's position (the active window's cursor moved).
  virtual void OnCursorPositionChanged() {}

 protected:
  // The rows between row a (inclusive) and b (exclusive) when they fit the
  // grid height, else 0 (the caller then repaints).
  int BlitHeight(int from, int to) const;

 private:
  BDTabDati* m_table;
  ColonnaList m_columns;
  int m_viewStyle = 0;
  int m_viewId = 0;
  int m_firstRow = 0;
  int m_firstColumn = 0;
  int m_rowNumberWidth = 0;
  int m_headerHeight = 20;
  int m_headerLines = 1;
  int m_headerLineHeight = 20;
  int m_stripHeight = 0;
  int m_horizontalMax = -1;
  GridAreas m_areas;
  std::unique_ptr<ContextCursore> m_cursor;
  std::unique_ptr<ZonaSelezione> m_selection;
  std::unique_ptr<ZonaCopia> m_copyZone;
  Posizione m_editCell;
};
