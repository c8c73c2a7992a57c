/*
 * Lays out a table's grid, scrolls it, and keeps its cursor, selection and copy zone in step with
 * what is shown. SetView loads the columns and their pixel widths, SetBandHeights and ComputeAreas
 * fix the rectangles, and everything else measures from m_firstRow and m_firstColumn through
 * those. Scrolling changes these two through SetFirstVisibleRow and SetFirstVisibleColumn, which
 * clamp and move the bars but leave repainting the cells to the caller. Column arguments are
 * positions among the shown columns unless named as an id. Strips and bands must be set before the
 * areas are computed.
 */
#include "grid/BDTGrid.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Decimal.h"
#include "document/QulAction.h"
#include "foundation/ResString.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"

// The smallest power of ten that keeps the row count below 60000 bar steps: 59999 rows give 1,
// 60000 give 10, 600000 give 100. Positions sent to the bar are divided by it and positions coming
// back are multiplied by it.
int RowScrollScale(int64_t rows) {
  if (rows < 0) rows = -rows;
  int64_t scale = 1;
  while (rows >= 60000 * scale) scale *= 10;
  return static_cast<int>(scale);
}

// Counts the digits 100 rows ahead, so the column widens before longer numbers scroll in, and adds
// one character of room. First row 0 gives 100, three digits, width 4; first row 900 gives 1000,
// four digits, width 5.
int RowNumberWidthChars(int firstRow) {
  int digits = 0;
  for (int64_t n = static_cast<int64_t>(firstRow) + 100; n > 0; n /= 10) ++digits;
  return std::max(4, digits + 1);
}

// Rounded up to an even height: a text of 14 with no leading gives 17, then 18.
int HeaderLineHeight(int textHeight, int externalLeading) {
  const int height = textHeight + externalLeading + 3;
  return height % 2 == 0 ? height : height + 1;
}

// The bottom band is shared: the view tabs take the left two thirds and the horizontal bar the
// right third. With a client 316 wide and a vertical bar of 16, the tabs run from 0 to 200 and the
// bar from 200 to 300. The vertical bar gives up one horizontal bar height at each end for the
// first and last row buttons.
GridAreas ComputeGridAreas(const OWL::TRect& client, int verticalBarWidth, int horizontalBarHeight,
                           int stripHeight) {
  GridAreas areas;
  const int l = client.left;
  const int t = client.top;
  const int r = client.right;
  const int b = client.bottom;
  const int wv = verticalBarWidth;
  const int hh = horizontalBarHeight;
  const int inner = r - wv;
  areas.tableTabs = {l, t, inner, t + stripHeight};
  // The band below the grid must hold both the bar and the tabs, so the taller one decides.
  areas.grid = {l, t + stripHeight, inner, b - std::max(hh, stripHeight)};
  areas.viewTabs = {l, areas.grid.bottom, inner - (inner - l) / 3, b};
  const int barWidth = (r - l - wv) / 3;
  areas.horizontalBar = {r - barWidth - wv, b - hh, r - wv, b};
  areas.verticalBar = {r - wv, t + hh, r, b - hh};
  areas.firstRowButton = {r - wv, t, r, t + hh};
  areas.lastRowButton = {r - wv, b - hh, r, b};
  return areas;
}

// Only the id of the current view is taken here; SetView loads its columns. The cursor and both
// zones keep this grid and are owned by it.
BDTGrid::BDTGrid(BDTabDati* table)
    : m_table(table),
      m_cursor(std::make_unique<ContextCursore>(this, 0, 0)),
      m_selection(std::make_unique<ZonaSelezione>(this)),
      m_copyZone(std::make_unique<ZonaCopia>(this)) {
  if (m_table != nullptr) m_viewId = m_table->GetViews().GetCurrentViewId();
}

// The copy zone dies with the grid, so it must stop being the copy source before its memory goes.
BDTGrid::~BDTGrid() { EndCopyMode(); }

QulCartella* BDTGrid::GetFile() const { return m_table != nullptr ? m_table->GetFile() : nullptr; }

int BDTGrid::GetRowCount() const { return m_table != nullptr ? m_table->GetRowCount() : 0; }

// The answer can be null, at least without a table, so callers test it before use.
const Riga* BDTGrid::GetRowAt(int row) const {
  return m_table != nullptr ? m_table->GetRows().GetAt(row) : nullptr;
}

// The field is looked up by column id because the position in the view need not match the position
// in the table.
CStringW BDTGrid::GetCellText(int row, int column) const {
  const Riga* line = GetRowAt(row);
  const Colonna* col = m_columns.GetColumnAt(column);
  if (line == nullptr || col == nullptr) return CStringW();
  return line->GetField(col->GetColumnId());
}

void BDTGrid::SetView(int viewId) {
  if (m_table == nullptr) return;
  TipoVisteList& views = m_table->GetViews();
  views.GetView(viewId, m_columns);
  // The id is read back from the loaded columns, so that m_viewId and the table's selection name
  // the view really loaded.
  m_viewId = m_columns.GetViewId();
  views.SelectView(m_viewId);
  // Removed before the loops below, so hidden columns affect neither the row height nor the
  // positions used by the rest of the grid.
  m_columns.RemoveHiddenColumns();
  m_viewStyle = 0;
  // Starting at -1 lets the first column set the style; on equal heights the earlier column keeps
  // it. GetRowHeight later uses this style as the minimum for each row.
  int tallest = -1;
  for (const Colonna& column : m_columns.GetColumns()) {
    const int height = GetStyleLineHeight(CompleteStyle(column.GetStyle()));
    if (height > tallest) {
      tallest = height;
      m_viewStyle = column.GetStyle();
    }
  }
  const double scale = GetWidthScale();
  for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
    Colonna* column = m_columns.GetColumnAt(i);
    // A date column as narrow as the width a kind gives (20 mm) showed
    // "######" in every row at the default font: a column is never drawn
    // narrower than its dates need (the width kept in the view stays).
    column->SetWidthPx(std::max(PixelWidth(column->GetWidth(), scale), MeasureWholeValueWidth(*column)));
  }
}

// --- Sizes ---

int32_t BDTGrid::CompleteStyle(int32_t style) const {
  // A style with its own size is complete and only normalised; one without a size is merged with
  // the file's default, or with 0 when there is no file.
  if (TextStyleSize(style) != 0) return NormaliseTextStyle(style);
  const QulCartella* file = GetFile();
  const int32_t fileDefault = file != nullptr ? file->GetProperties().StileDefault : 0;
  return MergeTextStyle(style, fileDefault);
}

int32_t BDTGrid::GetCellStyle(int row, int column) const {
  const Riga* line = GetRowAt(row);
  const Colonna* col = m_columns.GetColumnAt(column);
  // The row's style is completed first, so the column's style is merged with one that already
  // includes the file default where the row sets no size.
  const int32_t rowStyle = CompleteStyle(line != nullptr ? line->textStyle : 0);
  return MergeTextStyle(col != nullptr ? col->GetStyle() : 0, rowStyle);
}

// The number of text lines of a row is kept in its attribute1; GetRowHeight treats 0 and 1 alike.
int BDTGrid::GetLineCount(const Riga& row) { return row.attribute1; }

void BDTGrid::SetLineCount(Riga& row, int lines) { row.attribute1 = lines; }

int BDTGrid::GetStyleLineHeight(int32_t style) const {
  // Fixed metrics: a 10-point line is 16 pixels, other sizes in proportion.
  return TextStylePointSize(style) * 16 / 10;
}

// The taller of the view's line and the row's own line, times the row's line count: a 10-point row
// of 3 lines is 48 pixels. A missing row gets the height of one view line.
int BDTGrid::GetRowHeight(int row) const {
  const Riga* line = GetRowAt(row);
  const int viewHeight = GetStyleLineHeight(CompleteStyle(m_viewStyle));
  if (line == nullptr) return viewHeight;
  const int height = std::max(viewHeight, GetStyleLineHeight(CompleteStyle(line->textStyle)));
  const int lines = GetLineCount(*line);
  return lines < 2 ? height : height * lines;
}

// --- Areas ---

void BDTGrid::ComputeAreas(const OWL::TRect& client, int verticalBarWidth, int horizontalBarHeight) {
  // Uses the strip height of the last SetBandHeights, so a new strip height shows in the areas
  // only after another call here.
  m_areas = ComputeGridAreas(client, verticalBarWidth, horizontalBarHeight, m_stripHeight);
}

void BDTGrid::SetBandHeights(int headerLineHeight, int stripHeight) {
  m_headerLineHeight = headerLineHeight;
  // The data area starts below this height, so it must change together with the line height.
  m_headerHeight = headerLineHeight * m_headerLines;
  m_stripHeight = stripHeight;
}

OWL::TRect BDTGrid::GetCornerRect() const {
  const OWL::TRect& g = m_areas.grid;
  return {g.left, g.top, m_rowNumberWidth, g.top + m_headerHeight};
}

// Includes the headers, so a horizontal scroll takes the headings along with their cells.
OWL::TRect BDTGrid::GetColumnsArea() const {
  const OWL::TRect& g = m_areas.grid;
  return {g.left + m_rowNumberWidth, g.top, g.right, g.bottom};
}

OWL::TRect BDTGrid::GetDataArea() const {
  const OWL::TRect& g = m_areas.grid;
  return {g.left + m_rowNumberWidth, g.top + m_headerHeight, g.right, g.bottom};
}

// Includes the row numbers but not the headers, so a vertical scroll leaves the headings in place.
OWL::TRect BDTGrid::GetRowsArea() const {
  const OWL::TRect& g = m_areas.grid;
  return {g.left, g.top + m_headerHeight, g.right, g.bottom};
}

OWL::TRect BDTGrid::ClipRectToGrid(const OWL::TRect& rect) const {
  return {rect.left, rect.top, ClipToGridRight(rect.right), ClipToGridBottom(rect.bottom)};
}

// Answers true only when an already measured width changed and the whole grid was invalidated. The
// first measurement (old width 0) just sets the horizontal range, which depends on the width left
// for data.
bool BDTGrid::UpdateRowNumberWidth() {
  const int width = MeasureRowNumberWidth(RowNumberWidthChars(m_firstRow));
  const int old = m_rowNumberWidth;
  if (width == old) {
    if (old == 0) UpdateHorizontalScrollRange();
    return false;
  }
  m_rowNumberWidth = width;
  if (old != 0) {
    InvalidateArea(m_areas.grid, true);
    return true;
  }
  UpdateHorizontalScrollRange();
  return false;
}

bool BDTGrid::IsInDataArea(const OWL::TPoint& point) const { return GetDataArea().Contains(point); }

bool BDTGrid::IsInColumnHeaders(const OWL::TPoint& point) const {
  OWL::TRect area = GetColumnsArea();
  area.bottom = area.top + m_headerHeight;
  return area.Contains(point);
}

bool BDTGrid::IsInRowNumbers(const OWL::TPoint& point) const {
  OWL::TRect area = GetRowsArea();
  area.right = area.left + m_rowNumberWidth;
  return area.Contains(point);
}

// --- Scroll state ---

void BDTGrid::SetFirstVisibleRow(int row) {
  // Moves the state and the bar, not the picture: callers scroll or invalidate afterwards. With
  // 123456 rows the scale is 10, so row 5000 puts the bar at 500.
  const int rows = GetRowCount();
  if (row > rows - 1) row = rows - 1;
  // An empty table keeps row 0 (never a first row of -1).
  if (row < 0) row = 0;
  m_firstRow = row;
  SetScrollPosition(true, row / RowScrollScale(rows));
  // A larger first row may need more digits in the row number column.
  UpdateRowNumberWidth();
}

void BDTGrid::SetFirstVisibleColumn(int column) {
  // The limit comes from the last UpdateHorizontalScrollRange. It is -1 without columns, which the
  // next line turns into 0.
  column = std::min(column, m_horizontalMax);
  if (column < 0) column = 0;
  m_firstColumn = column;
  SetScrollPosition(false, column);
}

void BDTGrid::UpdateVerticalScrollRange() {
  const int rows = GetRowCount();
  // An empty table gives -1 before the clamp, so the range is 0.
  SetScrollRange(true, std::max(0, (rows - 1) / RowScrollScale(rows)));
}

void BDTGrid::UpdateHorizontalScrollRange() {
  const int count = GetColumnCount();
  const int width = GetDataArea().Width();
  int maximum = count - 1;
  int total = 0;
  // Walks back from the last column to find the leftmost start that still shows all the rest.
  // Widths 100, 80, 60, 50 in 200 pixels sum to 50, 110, 190, then 290, so the maximum is column
  // 1. A last column wider than the area still counts as a start.
  for (int i = count - 1; i >= 0; --i) {
    total += m_columns.GetColumnAt(i)->GetWidthPx();
    if (total > width) break;
    maximum = i;
  }
  m_horizontalMax = maximum;
  SetScrollRange(false, std::max(0, maximum));
  // The range may have shrunk below the current first column, for instance after the area grew
  // wider.
  if (m_firstColumn > maximum) SetFirstVisibleColumn(maximum);
}

// 0 means that the rows do not fit in one grid height, or that there are none; callers then
// repaint instead of shifting.
int BDTGrid::BlitHeight(int from, int to) const {
  int sum = 0;
  return SumRowHeights(from, to, m_areas.grid.Height(), sum) ? sum : 0;
}

// Repaints the whole area whatever the offsets. Callers pass them as the movement of the content:
// positive dy is down, as in ScrollUp.
void BDTGrid::ScrollArea(const OWL::TRect& area, int dx, int dy) {
  (void)dx;
  (void)dy;
  InvalidateArea(area, true);
}

bool BDTGrid::ScrollDown(int count) {
  // The last row may become the first one, but no further; a count of zero or less changes nothing
  // and answers false.
  count = std::min(count, GetRowCount() - 1 - m_firstRow);
  if (count <= 0) return false;
  const int from = m_firstRow;
  const int moved = BlitHeight(from, from + count);
  SetFirstVisibleRow(from + count);
  if (moved > 0) {
    ScrollArea(GetRowsArea(), 0, -moved);
  } else {
    InvalidateArea(GetRowsArea(), true);
  }
  UpdateWindow();
  return true;
}

bool BDTGrid::ScrollUp(int count) {
  // Limited to the rows above the first visible one, so row 0 is the end.
  count = std::min(count, m_firstRow);
  if (count <= 0) return false;
  const int from = m_firstRow;
  const int moved = BlitHeight(from - count, from);
  SetFirstVisibleRow(from - count);
  if (moved > 0) {
    ScrollArea(GetRowsArea(), 0, moved);
  } else {
    InvalidateArea(GetRowsArea(), true);
  }
  UpdateWindow();
  return true;
}

bool BDTGrid::ScrollLeft(int count) {
  count = std::min(count, m_firstColumn);
  if (count <= 0) return false;
  const int from = m_firstColumn;
  int moved = 0;
  const bool fits = SumColumnWidths(from - count, from, GetDataArea().Width(), moved);
  SetFirstVisibleColumn(from - count);
  if (fits) {
    ScrollArea(GetColumnsArea(), moved, 0);
  } else {
    InvalidateArea(GetColumnsArea(), true);
  }
  UpdateWindow();
  return true;
}

bool BDTGrid::ScrollRight(int count) {
  const int last = GetColumnCount() - 1;
  count = std::min(count, last - m_firstColumn);
  // Stops once the last column is fully in view: if the last column is 9 and the last full one 7,
  // at most 2 steps are left.
  count = std::min(count, last - GetLastVisibleColumn(true));
  if (count <= 0) return false;
  const int from = m_firstColumn;
  int moved = 0;
  const bool fits = SumColumnWidths(from, from + count, GetDataArea().Width(), moved);
  SetFirstVisibleColumn(from + count);
  if (fits) {
    ScrollArea(GetColumnsArea(), -moved, 0);
  } else {
    InvalidateArea(GetColumnsArea(), true);
  }
  UpdateWindow();
  return true;
}

// The last row in view, even if cut off, becomes the first, so no row is skipped. When one row
// fills the area that would be the same row again, so it moves on by one.
int BDTGrid::PageDownRow() const {
  int row = GetLastVisibleRow(false);
  if (row < GetRowCount() - 1 && row == m_firstRow) ++row;
  return row;
}

// The mirror of PageDownRow: goes back as far as the current first row still begins inside the
// area, and at least one row unless already at 0.
int BDTGrid::PageUpRow() const {
  int row = FindFirstRowFor(m_firstRow, false);
  if (row > 0 && row == m_firstRow) --row;
  return row;
}

void BDTGrid::PageDown() {
  SetFirstVisibleRow(PageDownRow());
  InvalidateArea(GetRowsArea(), true);
}

void BDTGrid::PageUp() {
  SetFirstVisibleRow(PageUpRow());
  InvalidateArea(GetRowsArea(), true);
}

void BDTGrid::PageRight() {
  const int last = GetLastVisibleColumn(false);
  // A single column filling the area would keep the page in place, so it steps one further;
  // SetFirstVisibleColumn cuts the result to the scroll range.
  SetFirstVisibleColumn(m_firstColumn < last ? last : last + 1);
  InvalidateArea(GetColumnsArea(), true);
}

void BDTGrid::PageLeft() {
  // The column just left of the view becomes the last full one. At column 0 this asks for -1,
  // which FindFirstColumnFor answers with 0.
  SetFirstVisibleColumn(FindFirstColumnFor(m_firstColumn - 1, true));
  InvalidateArea(GetColumnsArea(), true);
}

// Code 4 moves the grid, while 5 only shows a tip for the row under the thumb and 8 clears that
// tip. Positions are in bar steps and must be multiplied by the scale to give a row.
void BDTGrid::OnVerticalBar(unsigned code, int position) {
  const int scale = RowScrollScale(GetRowCount());
  switch (code) {
    case 0: ScrollUp(1); break;
    case 1: ScrollDown(1); break;
    case 2: PageUp(); break;
    case 3: PageDown(); break;
    case 4:
      SetFirstVisibleRow(position * scale);
      InvalidateArea(m_areas.grid, true);
      UpdateWindow();
      break;
    case 5: {
      // Rows are shown counting from 1: position 500 at scale 10 is row 5000 and reads 5001. The
      // product is formed in 64 bits.
      CStringW number = CStringW::FromStdUtf8(std::to_string(static_cast<int64_t>(position) * scale + 1));
      number.PadTo(u' ', 5, false);
      CStringW text = GetResString(3262);
      text.AppendChar(u':');
      text.Append(number);
      if (m_table != nullptr && m_table->GetAction() != nullptr) {
        m_table->GetAction()->GetRowInfoText(m_table->GetId(), position * scale, text);
      }
      ShowRowTip(text, position);
      break;
    }
    case 8: ShowRowTip(CStringW(), position); break;
    default: break;
  }
}

// The bar counts columns directly, without a scale. Unlike the vertical bar, the grid follows code
// 5 at once.
void BDTGrid::OnHorizontalBar(unsigned code, int position) {
  switch (code) {
    case 0: ScrollLeft(1); break;
    case 1: ScrollRight(1); break;
    case 2: PageLeft(); break;
    case 3: PageRight(); break;
    case 5:
      // A move by one column goes through the scroll methods, which can shift the picture; a
      // longer jump repaints the columns.
      if (position == m_firstColumn - 1) {
        ScrollLeft(1);
      } else if (position == m_firstColumn + 1) {
        ScrollRight(1);
      } else {
        SetFirstVisibleColumn(position);
        InvalidateArea(GetColumnsArea(), true);
        UpdateWindow();
      }
      break;
    default: break;
  }
}

void BDTGrid::OnWheel(int delta, int linesPerNotch) {
  // 120 units make one notch: delta 120 with 3 lines scrolls up 3 rows, -120 down 3. Fractions are
  // dropped, so delta 30 with 3 lines gives 0 and moves nothing.
  const int count = static_cast<int>(static_cast<int64_t>(delta) * linesPerNotch / 120);
  if (count > 0) {
    ScrollUp(count);
  } else {
    ScrollDown(-count);
  }
}

// --- Geometry ---

int BDTGrid::GetLastVisibleRow(bool full) const {
  // With full the row's bottom must lie inside the area, otherwise its top is enough. In an area
  // from 20 to 100 with rows of 30, full answers the second row and not full the third. The first
  // visible row is the answer even when it does not fit or the table is empty.
  const OWL::TRect area = GetRowsArea();
  const int rows = GetRowCount();
  int answer = m_firstRow;
  int y = area.top;
  for (int row = m_firstRow; row < rows; ++row) {
    const int height = GetRowHeight(row);
    if ((full ? y + height : y) > area.bottom) break;
    answer = row;
    y += height;
  }
  return answer;
}

// Follows the same rule as GetLastVisibleRow, measured to the right edge.
int BDTGrid::GetLastVisibleColumn(bool full) const {
  const OWL::TRect area = GetColumnsArea();
  const int count = GetColumnCount();
  int answer = m_firstColumn;
  int x = area.left;
  for (int column = m_firstColumn; column < count; ++column) {
    const int width = m_columns.GetColumnAt(column)->GetWidthPx();
    if ((full ? x + width : x) > area.right) break;
    answer = column;
    x += width;
  }
  return answer;
}

// The smallest first row that keeps the given row in view, entirely with full, or at least its top
// without. For row 9, rows of 30 and a height of 100, full gives 7 and not full 6. A row taller
// than the area answers itself.
int BDTGrid::FindFirstRowFor(int row, bool full) const {
  const int height = GetRowsArea().Height();
  if (row < 0) return 0;
  const int own = GetRowHeight(row);
  int answer = row;
  int sum = 0;
  for (int r = row; r >= 0; --r) {
    sum += GetRowHeight(r);
    if ((full ? sum : sum - own) > height) break;
    answer = r;
  }
  return answer;
}

int BDTGrid::FindFirstColumnFor(int column, bool full) const {
  const int width = m_areas.grid.Width() - m_rowNumberWidth;
  // A column outside the view is answered with the nearest valid one, or 0 when there are no
  // columns.
  if (column < 0 || column >= GetColumnCount()) return std::max(0, std::min(column, GetColumnCount() - 1));
  const int own = m_columns.GetColumnAt(column)->GetWidthPx();
  int answer = column;
  int sum = 0;
  for (int c = column; c >= 0; --c) {
    sum += m_columns.GetColumnAt(c)->GetWidthPx();
    if ((full ? sum : sum - own) > width) break;
    answer = c;
  }
  return answer;
}

// Sums the rows from the smaller index up to, not including, the larger, in either order of a and
// b. It stops as soon as the limit is passed, so a jump across a huge table does not measure every
// row; the sum is then 0 and the answer false.
bool BDTGrid::SumRowHeights(int a, int b, int limit, int& sum) const {
  sum = 0;
  for (int row = std::min(a, b); row < std::max(a, b); ++row) {
    sum += GetRowHeight(row);
    if (sum > limit) {
      sum = 0;
      return false;
    }
  }
  return true;
}

bool BDTGrid::SumColumnWidths(int a, int b, int limit, int& sum) const {
  sum = 0;
  for (int column = std::min(a, b); column < std::max(a, b); ++column) {
    const Colonna* col = m_columns.GetColumnAt(column);
    sum += col != nullptr ? col->GetWidthPx() : 0;
    if (sum > limit) {
      sum = 0;
      return false;
    }
  }
  return true;
}

// Row and column are found separately and either may be -1: a point on a heading has a column but
// no row, one on a row number a row but no column.
Posizione BDTGrid::HitTestCell(const OWL::TPoint& point) const {
  const OWL::TRect data = GetDataArea();
  if (point.x > data.right || point.y > data.bottom) return Posizione(-1, -1);
  Posizione hit(-1, -1);
  if (point.x >= data.left) {
    int x = data.left;
    for (int column = m_firstColumn; column < GetColumnCount() && x <= data.right; ++column) {
      const int width = m_columns.GetColumnAt(column)->GetWidthPx();
      // Both edges count, so a point on a shared border belongs to the column on the left, which
      // is tested first.
      if (point.x >= x && point.x <= x + width) {
        hit.column = column;
        break;
      }
      x += width;
    }
  }
  if (point.y >= data.top) {
    int y = data.top;
    for (int row = m_firstRow; row < GetRowCount() && y <= data.bottom; ++row) {
      const int height = GetRowHeight(row);
      if (point.y >= y && point.y <= y + height) {
        hit.row = row;
        break;
      }
      y += height;
    }
  }
  return hit;
}

// Only left and right carry a meaning; GetCellRect takes top and bottom from GetRowRect. A column
// scrolled out of view has an empty rectangle.
OWL::TRect BDTGrid::GetColumnRect(int column) const {
  if (column < m_firstColumn || column > GetLastVisibleColumn(false) || column >= GetColumnCount()) {
    return OWL::TRect();
  }
  int x = GetDataArea().left;
  for (int c = m_firstColumn; c < column; ++c) x += m_columns.GetColumnAt(c)->GetWidthPx();
  return {x, 0, x + m_columns.GetColumnAt(column)->GetWidthPx(), 0};
}

OWL::TRect BDTGrid::GetRowRect(int row) const {
  if (row < m_firstRow || row > GetLastVisibleRow(false) || row >= GetRowCount()) return OWL::TRect();
  int y = GetDataArea().top;
  for (int r = m_firstRow; r < row; ++r) y += GetRowHeight(r);
  return {0, y, 0, y + GetRowHeight(row)};
}

bool BDTGrid::GetCellRect(const Posizione& cell, OWL::TRect& rect) const {
  const OWL::TRect column = GetColumnRect(cell.column);
  const OWL::TRect row = GetRowRect(cell.row);
  // Zero width or height means out of view, so a column or row of size 0 has no cell rectangle
  // either.
  if (column.right == column.left || row.bottom == row.top) {
    rect = OWL::TRect();
    return false;
  }
  rect = {column.left, row.top, column.right, row.bottom};
  return true;
}

// --- Cursor and zones ---

bool BDTGrid::MakeCellVisible(int row, int column) {
  // Rows are settled first, then columns. A single direction may be shifted; if both must move, or
  // the distance exceeds the area, the whole grid is repainted. Negative indices leave their
  // direction alone.
  bool verticalBlit = false;
  bool repaintAll = false;
  if (row >= 0 && row < m_firstRow) {
    const int moved = BlitHeight(row, m_firstRow);
    SetFirstVisibleRow(row);
    if (moved > 0) {
      ScrollArea(GetRowsArea(), 0, moved);
      UpdateWindow();
      verticalBlit = true;
    } else {
      repaintAll = true;
    }
  } else if (row > GetLastVisibleRow(true)) {
    const int first = FindFirstRowFor(row, true);
    // Measured from the old first row, so it must come before SetFirstVisibleRow.
    const int moved = BlitHeight(m_firstRow, first);
    SetFirstVisibleRow(first);
    if (moved > 0) {
      ScrollArea(GetRowsArea(), 0, -moved);
      verticalBlit = true;
    } else {
      repaintAll = true;
    }
  }
  const int dataWidth = GetDataArea().Width();
  if (column >= 0 && column < m_firstColumn) {
    int moved = 0;
    const bool fits = SumColumnWidths(column, m_firstColumn, dataWidth, moved);
    SetFirstVisibleColumn(column);
    if (!verticalBlit && !repaintAll && fits) {
      ScrollArea(GetColumnsArea(), moved, 0);
      UpdateWindow();
      return true;
    }
    repaintAll = true;
  } else if (column > GetLastVisibleColumn(true)) {
    // Brings the column in at the right edge, moving no further than needed to show it whole.
    const int first = FindFirstColumnFor(column, true);
    if (first != m_firstColumn) {
      int moved = 0;
      const bool fits = SumColumnWidths(m_firstColumn, first, dataWidth, moved);
      SetFirstVisibleColumn(first);
      if (!verticalBlit && !repaintAll && fits) {
        ScrollArea(GetColumnsArea(), -moved, 0);
        UpdateWindow();
        return true;
      }
      repaintAll = true;
    }
  }
  if (repaintAll) {
    InvalidateArea(m_areas.grid, true);
    UpdateWindow();
  }
  return true;
}

// Takes a margin around each mark: one pixel for cursor and selection, two for the copy zone. A
// move needs it twice, before for the old places and after for the new ones.
void BDTGrid::InvalidateMarks() {
  m_cursor->IsCellVisible();
  const OWL::TRect& cell = m_cursor->GetCellRect();
  if (!cell.IsEmpty()) InvalidateArea(cell.InflatedBy(1, 1), true);
  if (m_selection->ComputeRect()) InvalidateArea(m_selection->GetRect().InflatedBy(1, 1), true);
  if (m_copyZone->ComputeRect()) InvalidateArea(m_copyZone->GetRect().InflatedBy(2, 2), true);
}

bool BDTGrid::MoveCursorTo(int row, int column) {
  InvalidateMarks();
  MakeCellVisible(row, column);
  m_cursor->Set(row, column);
  m_cursor->Refresh();
  // CommitCellText writes to this cell, so it must follow the cursor. The selection shrinks to the
  // same cell.
  m_editCell = Posizione(row, column);
  m_selection->Set(Posizione(row, column), false, false);
  InvalidateMarks();
  return true;
}

// Sets the same state as MoveCursorTo but does not itself scroll to the cell or invalidate the
// marks.
void BDTGrid::PlaceCursor(int row, int column) {
  m_cursor->Set(row, column);
  m_cursor->Load();
  m_editCell = Posizione(row, column);
  m_selection->Set(Posizione(row, column), false, false);
}

void BDTGrid::InvalidateCell(int row, int column) {
  // Done before the visibility test, so the cursor is refreshed even when its cell is scrolled out
  // of view.
  if (m_cursor->row == row && m_cursor->column == column) m_cursor->Refresh();
  OWL::TRect rect;
  if (GetCellRect(Posizione(row, column), rect)) InvalidateArea(rect, true);
}

void BDTGrid::InvalidateColumn(int columnId) {
  const OWL::TRect& g = m_areas.grid;
  // -1 stands for the row number column, which has no entry in m_columns. For other columns the
  // strip runs from the headers to the bottom of the grid.
  if (columnId == -1) {
    InvalidateArea({0, g.top, m_rowNumberWidth, g.bottom}, true);
    return;
  }
  const int index = m_columns.FindColumnIndex(columnId);
  if (index < 0) return;
  const OWL::TRect column = GetColumnRect(index);
  if (column.right > column.left) InvalidateArea({column.left, g.top, column.right, g.bottom}, true);
}

void BDTGrid::InvalidateGrid() {
  InvalidateArea(m_areas.grid, true);
  m_cursor->Refresh();
  m_selection->ComputeRect();
}

void BDTGrid::EndCopyMode() {
  // Another grid's zone may be the copy source by now; that one must be left alone.
  if (GetCopySource() != static_cast<SorgenteCopy*>(m_copyZone.get())) return;
  SetCopySource(nullptr);
}

bool BDTGrid::CommitCellText(const CStringW& text) {
  if (m_table == nullptr) return false;
  const Colonna* column = m_columns.GetColumnAt(m_editCell.column);
  if (column == nullptr) return false;
  // The target is m_editCell, not the cursor, with its view position turned into a column id. The
  // table's own answer is passed on.
  return m_table->SetCellValue(m_editCell.row, column->GetColumnId(), text);
}

// --- Selection sum ---

bool BDTGrid::MakeSelectionSumText(CStringW& text) const {
  const Posizione& start = m_selection->GetStart();
  const Posizione& end = m_selection->GetEnd();
  // The sum is shown with the most decimals of the selected numeric columns: 0 and 2 give 2. Still
  // -1 after the loop means that none is numeric, and text is left unchanged.
  int decimals = -1;
  for (int c = start.column; c <= end.column; ++c) {
    const Colonna* column = m_columns.GetColumnAt(c);
    if (column != nullptr && column->GetTipoDato().IsNumeric()) {
      decimals = std::max(decimals, column->GetTipoDato().GetDecimals());
    }
  }
  if (decimals < 0) return false;
  int64_t count = 0;
  Decimal sum;
  for (int r = start.row; r <= end.row; ++r) {
    const Riga* line = GetRowAt(r);
    if (line == nullptr) continue;
    for (int c = start.column; c <= end.column; ++c) {
      const Colonna* column = m_columns.GetColumnAt(c);
      if (column == nullptr || !column->GetTipoDato().IsNumeric()) continue;
      // Counts every cell of a numeric column in an existing row, even an empty one: "10", "" and
      // "5" give a count of 3 and a sum of 15.
      ++count;
      const CStringW value = line->GetField(column->GetColumnId());
      if (value.HasText()) sum.Add(Decimal::FromText(value));
    }
  }
  const QulCartella* file = GetFile();
  // The file's rounding setting applies; without a file it is RoundCommercialV4.
  const int rounding = file != nullptr ? file->GetProperties().ArrotondaSu05 : RoundCommercialV4;
  CStringW total = sum.Format(decimals, rounding, true);
  total.InsertThousands();
  text = GetResString(3265);
  text.Append(CStringW::FromStdUtf8(std::to_string(count)));
  text.Append(u"  ");
  text.Append(GetResString(3264));
  text.Append(total);
  return true;
}

void BDTGrid::UpdateSelectionSum() {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  if (settings == nullptr || !settings->SumSelection) return;
  CStringW text;
  // Without a numeric column the status text stays as it was.
  if (MakeSelectionSumText(text)) SetStatusText(text);
}
