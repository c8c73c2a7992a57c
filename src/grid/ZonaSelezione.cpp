/*
 * Keeps the rectangle of selected cells and the rectangle of copied cells of a grid, and turns
 * both into window areas to repaint. The anchor and the moving end hold what the user did;
 * Normalize derives from them the top-left and bottom-right corners that tests, painting and
 * copying read, so a change of the first pair has to pass through it. The copy zone takes over the
 * corners of a selection and serves its cells as text, with coordinates counted from its own
 * top-left corner.
 */
#include "grid/ZonaSelezione.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/Progress.h"
#include "grid/BDTGrid.h"
#include "grid/PasteText.h"
#include "shell/AppGlobals.h"

namespace {

// The end of the copy mode erases the zone's frame.
void EraseCopyFrame(ZonaCopia* zone) {
  if (zone != nullptr) zone->Redraw();
}

}  // namespace

SorgenteCopy* GetCopySource() { return ::GetCopyZone(); }

void SetCopySource(ZonaCopia* zone) {
  if (zone == nullptr) {
    ClearCopyZone();
    return;
  }
  // The erasing function goes in before the zone, so that a zone once set can always have its
  // frame erased.
  Installed<CopyZoneClearFunction>::Install(&EraseCopyFrame);
  SetCopyZone(zone);
}

// --- ZonaSelezione ---

ZonaSelezione::ZonaSelezione(BDTGrid* grid) : OggettiBDTView(grid) {}

// For whole rows the moving end goes to the last column: in a table of 5 columns, row 7 gives the
// corners (7, 0) and (7, 4). In an empty table the last row or column is -1, which Normalize
// raises to 0.
void ZonaSelezione::Set(const Posizione& position, bool wholeRows, bool wholeColumns) {
  const int lastRow = GetRowCount() - 1;
  const int lastColumn = GetColumnCount() - 1;
  m_wholeRows = wholeRows;
  m_wholeColumns = wholeColumns;
  if (wholeRows && wholeColumns) {
    m_anchor = Posizione(0, 0);
    m_movingEnd = Posizione(lastRow, lastColumn);
  } else if (wholeRows) {
    m_anchor = Posizione(position.row, 0);
    m_movingEnd = Posizione(position.row, lastColumn);
  } else if (wholeColumns) {
    m_anchor = Posizione(0, position.column);
    m_movingEnd = Posizione(lastRow, position.column);
  } else {
    m_anchor = Posizione(position.row, position.column);
    m_movingEnd = m_anchor;
  }
  Normalize();
}

// A whole-row zone follows only the row of the position and a whole-column zone only its column,
// so that the other axis keeps spanning the table. With both flags set the position changes
// nothing.
void ZonaSelezione::SetMovingEnd(const Posizione& position) {
  if (m_wholeRows && !m_wholeColumns) {
    m_movingEnd.row = position.row;
  } else if (m_wholeColumns && !m_wholeRows) {
    m_movingEnd.column = position.column;
  } else if (!m_wholeRows) {
    m_movingEnd = Posizione(position.row, position.column);
  }
  Normalize();
}

// Negative corners are raised to 0, but no upper limit is applied; that is ClampToTable's part. An
// anchor at (5, 3) and a moving end at (2, 6) give the zone (2, 3) to (5, 6), while both keep
// their places so that the selection can still turn round its anchor.
void ZonaSelezione::Normalize() {
  for (Posizione* corner : {&m_anchor, &m_movingEnd}) {
    corner->row = std::max(0, corner->row);
    corner->column = std::max(0, corner->column);
  }
  m_topLeft = Posizione(std::min(m_anchor.row, m_movingEnd.row), std::min(m_anchor.column, m_movingEnd.column));
  m_bottomRight = Posizione(std::max(m_anchor.row, m_movingEnd.row), std::max(m_anchor.column, m_movingEnd.column));
}

void ZonaSelezione::ClampToTable() {
  const int lastRow = GetRowCount() - 1;
  const int lastColumn = GetColumnCount() - 1;
  for (Posizione* corner : {&m_anchor, &m_movingEnd}) {
    corner->row = std::min(corner->row, lastRow);
    corner->column = std::min(corner->column, lastColumn);
  }
  // Taking the minimum only shrinks a zone, but whole columns must also grow with the table. The
  // lower of the two ends goes to the last row, whichever it is: rows 0 to 9 become 0 to 11 once
  // the table has 12 rows.
  if (m_wholeColumns) {
    if (m_anchor.row <= m_movingEnd.row) {
      m_movingEnd.row = lastRow;
    } else {
      m_anchor.row = lastRow;
    }
  }
  if (m_wholeRows) {
    if (m_anchor.column <= m_movingEnd.column) {
      m_movingEnd.column = lastColumn;
    } else {
      m_anchor.column = lastColumn;
    }
  }
  Normalize();
}

bool ZonaSelezione::Contains(const Posizione& position) const {
  const bool inColumns = position.column >= m_topLeft.column && position.column <= m_bottomRight.column;
  const bool inRows = position.row >= m_topLeft.row && position.row <= m_bottomRight.row;
  if (position.row == -1) return inColumns;
  if (position.column == -1) return inRows;
  return inRows && inColumns;
}

bool ZonaSelezione::IsSingleCell() const { return m_topLeft == m_bottomRight; }

bool ZonaSelezione::Overlaps(const ZonaSelezione& other) const {
  if (other.GetGrid() != GetGrid()) return false;
  return m_topLeft.row <= other.m_bottomRight.row && other.m_topLeft.row <= m_bottomRight.row &&
         m_topLeft.column <= other.m_bottomRight.column && other.m_topLeft.column <= m_bottomRight.column;
}

bool ZonaSelezione::TouchesProtected() const {
  BDTabDati* table = GetTable();
  if (table != nullptr && table->IsAnyRowProtected(m_topLeft.row, m_bottomRight.row)) return true;
  const ColonnaList& columns = GetGrid()->GetGridColumns();
  for (int c = m_topLeft.column; c <= m_bottomRight.column; ++c) {
    if (columns.IsColumnProtectedAt(c)) return true;
  }
  return false;
}

bool ZonaSelezione::IntersectsVisibleArea() const {
  const BDTGrid* grid = GetGrid();
  return m_bottomRight.row >= grid->GetFirstRow() && m_bottomRight.column >= grid->GetFirstColumn() &&
         m_topLeft.row <= grid->GetLastVisibleRow(false) && m_topLeft.column <= grid->GetLastVisibleColumn(false);
}

// An axis fits when the zone or the source has length 1 or the zone is a multiple of the source: 2
// copied rows fit a zone of 6 rows but not one of 5. A zone of 2 rows for 3 copied ones leaves a
// remainder and is refused, so only an axis of length 1 grows, and there the anchor is also the
// top or left corner.
bool ZonaSelezione::FitPasteArea(int rows, int columns) {
  const int zoneRows = m_bottomRight.row - m_topLeft.row + 1;
  const int zoneColumns = m_bottomRight.column - m_topLeft.column + 1;
  if (zoneRows > 1 && rows > 1 && zoneRows % rows != 0) return false;
  if (zoneColumns > 1 && columns > 1 && zoneColumns % columns != 0) return false;
  // Only the bottom-right corner moves, not the moving end, so a later Normalize takes the growth
  // back. The table's limits are tested afterwards, hence the corner may have moved even when the
  // answer is false.
  if (zoneRows < rows) m_bottomRight.row = m_anchor.row + rows - 1;
  if (zoneColumns < columns) m_bottomRight.column = m_anchor.column + columns - 1;
  if (m_bottomRight.row > GetRowCount() - 1) return false;
  return m_bottomRight.column < GetColumnCount();
}

bool ZonaSelezione::ComputeVisibleRect(OWL::TRect& rect) const {
  rect = OWL::TRect();
  const BDTGrid* grid = GetGrid();
  if (GetRowCount() <= 0 || GetColumnCount() <= 0 || !IntersectsVisibleArea()) return false;
  const OWL::TRect data = grid->GetDataArea();
  const OWL::TRect gridRect = grid->GetGridRect();
  const int lastRow = grid->GetLastVisibleRow(false);
  const int lastColumn = grid->GetLastVisibleColumn(false);
  // Whole columns take in the header band and whole rows the row numbers, so those edges start at
  // the grid's own rectangle. Otherwise an end that is scrolled out of sight is replaced by the
  // edge of the data area.
  if (m_wholeColumns) {
    rect.top = gridRect.top;
  } else if (m_topLeft.row < grid->GetFirstRow()) {
    rect.top = data.top;
  } else {
    rect.top = grid->GetRowRect(m_topLeft.row).top;
  }
  if (m_wholeColumns) {
    rect.bottom = grid->GetRowRect(lastRow).bottom;
  } else if (m_bottomRight.row > lastRow) {
    rect.bottom = data.bottom;
  } else {
    rect.bottom = grid->GetRowRect(m_bottomRight.row).bottom;
  }
  if (m_wholeRows) {
    rect.left = gridRect.left;
  } else if (m_topLeft.column < grid->GetFirstColumn()) {
    rect.left = data.left;
  } else {
    rect.left = grid->GetColumnRect(m_topLeft.column).left;
  }
  if (m_wholeRows) {
    rect.right = grid->GetColumnRect(lastColumn).right + 1;
  } else if (m_bottomRight.column > lastColumn) {
    rect.right = data.right;
  } else {
    rect.right = grid->GetColumnRect(m_bottomRight.column).right;
  }
  rect.right = grid->ClipToGridRight(rect.right);
  rect.bottom = grid->ClipToGridBottom(rect.bottom);
  return true;
}

// A single cell gets no rectangle, as the cursor's frame already marks it; m_rect is emptied so
// that GetRect does not return an old area.
bool ZonaSelezione::ComputeRect() {
  if (IsSingleCell() || !ComputeVisibleRect(m_rect)) {
    m_rect = OWL::TRect();
    return false;
  }
  return true;
}

void ZonaSelezione::Show() {
  m_shown = true;
  if (ComputeRect()) GetGrid()->InvalidateArea(m_rect, false);
}

void ZonaSelezione::Hide() {
  const bool wasShown = m_shown;
  m_shown = false;
  if (wasShown && ComputeRect()) GetGrid()->InvalidateArea(m_rect, true);
}

void ZonaSelezione::RedrawChange(const ZonaSelezione& old) {
  m_shown = true;
  // The copy is needed because ComputeRect writes m_rect. Both rectangles are computed now, in the
  // same scroll position, so they can be compared even if the grid scrolled between the two
  // states.
  ZonaSelezione before = old;
  const bool hadRect = before.ComputeRect();
  const bool hasRect = ComputeRect();
  BDTGrid* grid = GetGrid();
  if (hadRect && hasRect) {
    if (before.m_rect != m_rect) {
      // The band that changed its look: the bounding box of both rectangles.
      grid->InvalidateArea(grid->ClipRectToGrid(before.m_rect | m_rect), true);
    }
  } else if (hasRect) {
    grid->InvalidateArea(m_rect, true);
  } else if (hadRect) {
    grid->InvalidateArea(before.m_rect, true);
  }
  grid->UpdateSelectionSum();
}

void ZonaSelezione::Extend(int code) {
  BDTGrid* grid = GetGrid();
  const int lastRow = GetRowCount() - 1;
  const int lastColumn = GetColumnCount() - 1;
  const ZonaSelezione before = *this;
  // The other flag stays as it was: code 14 on a zone of whole rows sets both and so selects the
  // whole table.
  if (code == 13 || code == 14) {
    if (code == 13) {
      m_wholeRows = true;
      m_anchor.column = 0;
      m_movingEnd.column = lastColumn;
    } else {
      m_wholeColumns = true;
      m_anchor.row = 0;
      m_movingEnd.row = lastRow;
    }
    Normalize();
    grid->GetCursor().HideFrame();
    RedrawChange(before);
    grid->GetCursor().ShowFrame();
    return;
  }
  int r = m_movingEnd.row;
  int c = m_movingEnd.column;
  switch (code) {
    case 1:
    case 16:
      if (c < lastColumn) ++c;
      break;
    case 2:
    case 15:
      if (c > 0) --c;
      break;
    case 3:
      if (r > 0) --r;
      break;
    case 4:
      if (r < lastRow) ++r;
      break;
    case 5:
    case 6: {
      // Paging scrolls first and then puts the moving end on the new first row. The visible rows
      // have shifted, so the whole areas are repainted instead of the difference that RedrawChange
      // works out.
      const int first = code == 5 ? grid->PageUpRow() : grid->PageDownRow();
      grid->SetFirstVisibleRow(first);
      m_movingEnd.row = grid->GetFirstRow();
      Normalize();
      grid->InvalidateArea(grid->GetDataArea(), true);
      grid->InvalidateArea(grid->GetRowsArea(), true);
      grid->UpdateSelectionSum();
      return;
    }
    case 7: c = 0; break;
    case 8: c = lastColumn; break;
    case 9:
      r = 0;
      c = 0;
      break;
    case 10:
      r = lastRow;
      c = lastColumn;
      break;
    case 11:
      // The next cell wraps at the end of a row: with last column 4, (2, 4) is followed by (3, 0).
      // In the table's last cell nothing moves, and the test after the switch then returns without
      // repainting.
      if (c < lastColumn) {
        ++c;
      } else if (r < lastRow) {
        ++r;
        c = 0;
      }
      break;
    case 12:
      if (c > 0) {
        --c;
      } else if (r > 0) {
        --r;
        c = lastColumn;
      }
      break;
    case 17: r = FindBlockEndDown(r, GetGrid()->GetGridColumns().GetColumnIdAt(c)); break;
    case 18: r = FindBlockEndUp(r, GetGrid()->GetGridColumns().GetColumnIdAt(c)); break;
    default: return;
  }
  if (r == m_movingEnd.row && c == m_movingEnd.column) return;
  grid->GetCursor().HideFrame();
  grid->MakeCellVisible(r, c);
  SetMovingEnd(Posizione(r, c));
  RedrawChange(before);
  grid->GetCursor().ShowFrame();
}

// --- ZonaCopia ---

ZonaCopia::ZonaCopia(BDTGrid* grid) : ZonaSelezione(grid) {}

ZonaCopia::~ZonaCopia() {
  // Gone without a frame to erase.
  if (::GetCopyZone() == this) SetCopyZone(nullptr);
}

void ZonaCopia::CopyFrom(const ZonaSelezione& selection) {
  m_anchor = selection.GetAnchor();
  m_movingEnd = selection.GetMovingEnd();
  m_topLeft = selection.GetStart();
  m_bottomRight = selection.GetEnd();
  m_wholeRows = selection.IsWholeRows();
  m_wholeColumns = selection.IsWholeColumns();
  m_shown = false;
  m_rect = OWL::TRect();
}

// Unlike a selection, a copied single cell has a rectangle, since ComputeVisibleRect makes no
// single-cell test. The edge flags are cleared first, so a zone out of sight shows no edge.
bool ZonaCopia::ComputeRect() {
  m_leftVisible = m_topVisible = m_rightVisible = m_bottomVisible = false;
  if (!ComputeVisibleRect(m_rect)) {
    m_rect = OWL::TRect();
    return false;
  }
  const BDTGrid* grid = GetGrid();
  const OWL::TRect data = grid->GetDataArea();
  m_topVisible = m_wholeColumns || m_topLeft.row >= grid->GetFirstRow();
  m_leftVisible = m_wholeRows || m_topLeft.column >= grid->GetFirstColumn();
  m_bottomVisible = m_rect.bottom < data.bottom || m_bottomRight.row <= grid->GetLastVisibleRow(true);
  m_rightVisible = m_rect.right < data.right || m_bottomRight.column <= grid->GetLastVisibleColumn(true);
  return true;
}

void ZonaCopia::ClampToTable() {
  // The zone ends when its first row no longer exists.
  if (m_topLeft.row > OggettiBDTView::GetRowCount() - 1) {
    Hide();
    return;
  }
  ZonaSelezione::ClampToTable();
}

// A missing row or column still gives a call with an empty value, so the cells of the output stay
// aligned. After a stop rowEnd is not called for the broken row, but the progress is ended either
// way.
bool ZonaCopia::VisitCells(const std::function<bool(int column, const CStringW& value)>& cell,
                           const std::function<bool()>& rowEnd) {
  BDTabDati* table = GetTable();
  const BDTGrid* grid = GetGrid();
  const ColonnaList& columns = grid->GetGridColumns();
  const unsigned language = table != nullptr ? table->GetFileLanguage() : 0;
  IProgress& progress = GetProgress();
  progress.Begin(m_bottomRight.row - m_topLeft.row + 1, 0);
  bool ok = true;
  for (int r = m_topLeft.row; r <= m_bottomRight.row && ok; ++r) {
    progress.Step();
    const Riga* line = grid->GetRowAt(r);
    for (int c = m_topLeft.column; c <= m_bottomRight.column && ok; ++c) {
      const Colonna* column = columns.GetColumnAt(c);
      CStringW value;
      if (line != nullptr && column != nullptr) {
        value = line->GetField(column->GetColumnId());
        if (value.HasText()) column->GetTipoDato().FormatForEditing(value, language);
      }
      ok = cell(c - m_topLeft.column, value);
    }
    if (ok) ok = rowEnd();
  }
  progress.End();
  return ok;
}

bool ZonaCopia::GetPlainText(CStringW& text) {
  text.Empty();
  // A zone of one row gets no line feed at all, while two rows of two cells give a, TAB, b, line
  // feed, c, TAB, d, line feed.
  const bool severalRows = m_bottomRight.row > m_topLeft.row;
  return VisitCells(
      [&text](int column, const CStringW& value) {
        if (column > 0 && !text.AppendChar(u'\t')) return false;
        return value.IsEmpty() || text.Append(QuoteCopiedCell(value));
      },
      [&text, severalRows] { return !severalRows || text.AppendChar(u'\n'); });
}

bool ZonaCopia::GetHtmlText(CStringW& text) {
  // A plain table of the cells as they are edited, one row per line.
  text.Empty();
  text.Append(u"<html><body><table>\n");
  // Column 0 opens the row and each later column closes the cell before it, so the row's end has
  // only the last cell and the row to close.
  const bool ok = VisitCells(
      [&text](int column, const CStringW& value) {
        return text.Append(column == 0 ? u"<tr><td>" : u"</td><td>") && text.Append(value.EscapeXmlText());
      },
      [&text] { return text.Append(u"</td></tr>\n"); });
  if (!ok) {
    text.Empty();
    return false;
  }
  text.Append(u"</table></body></html>\n");
  return true;
}

int ZonaCopia::GetColumnCount() { return m_bottomRight.column - m_topLeft.column + 1; }

// Inside ZonaCopia this name hides the table's row count, which is why ClampToTable names
// OggettiBDTView explicitly.
int ZonaCopia::GetRowCount() { return m_bottomRight.row - m_topLeft.row + 1; }

bool ZonaCopia::GetText(CStringW& text, int format) {
  if (format == kPlainText) return GetPlainText(text);
  if (format == kHtmlText) return GetHtmlText(text);
  text.Empty();
  return false;
}

// With a zone starting at (4, 2), cell (1, 0) of the source is the grid's cell (5, 2).
bool ZonaCopia::GetCellText(int row, int column, CStringW& text) {
  text = GetGrid()->GetCellText(row + m_topLeft.row, column + m_topLeft.column);
  return true;
}

int ZonaCopia::GetCellType(int /*row*/, int column) {
  const Colonna* definition = GetGrid()->GetGridColumns().GetColumnAt(column + m_topLeft.column);
  return definition != nullptr ? definition->GetTipoDato().GetType() : -1;
}

bool ZonaCopia::GetCellShownText(int row, int column, CStringW& text) {
  text.Empty();
  const Colonna* definition = GetGrid()->GetGridColumns().GetColumnAt(column + m_topLeft.column);
  const Riga* line = GetGrid()->GetRowAt(row + m_topLeft.row);
  if (definition == nullptr || line == nullptr) return false;
  text = line->GetField(definition->GetColumnId());
  const BDTabDati* table = GetTable();
  if (text.HasText()) definition->GetTipoDato().FormatForEditing(text, table != nullptr ? table->GetFileLanguage() : 0);
  return true;
}

// The area is widened by 2 pixels because the frame lies one pixel outside the cells and is drawn
// with a pen 2 pixels wide; without this, remains of it would stay on the screen.
void ZonaCopia::Redraw() {
  if (ComputeRect()) GetGrid()->InvalidateArea(m_rect.InflatedBy(2, 2), true);
}
