// The table view's border grid and painting.
#include "report/TableView.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/CssStringValue.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/TableBorderGrid.h"
#include "report/TableColumnLayout.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableView_p.h"
#include "report/ViewStyle_p.h"
#include "report/VirtualNode.h"
#include "report/VirtualNodeView.h"

namespace Report {

using namespace TableViewHelpers;

// --- Grid ---

std::vector<TableView::GridSegment> TableView::GetGridSegments() const {
  // Collects the table's parts into a plain description, lets BuildBorderGrid work out the
  // segments, then turns each border number back into a side that can be painted.
  std::vector<GridSegment> lines;
  if (!m_gridShown || GetStyle() == nullptr) return lines;
  DocViewContext* context = GetContext();
  SideCache& sides = m_shared->sides;
  const int count = GetColumnCount();

  BorderGridTable table;
  table.sides = sides.Of(this);
  table.spacing = GetSpacing();
  for (int c = 0; c < count; ++c) {
    const IView* column = GetColumnView(c);
    table.columns.push_back({column->IsVisible(), sides.Of(column)});
    // One edge per column plus the closing one below: 3 columns give 4 values of gridX.
    table.gridX.push_back(GetGridX(c));
  }
  table.gridX.push_back(GetGridX(count));
  for (const BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part == nullptr) continue;
    BorderGridPart& grid = table.parts.emplace_back();
    // A hidden part keeps its entry but gets no rows; a part that does not exist gets no entry.
    grid.visible = part->IsVisible();
    if (!grid.visible) continue;
    grid.sides = sides.Of(part);
    grid.rows.reserve(part->GetChildren().size());
    for (const IView* row : part->GetChildren()) {
      // The context is used without a null check, so one is required here; Paint turns to
      // BlockView::Paint before this when it has none.
      if (context->IsCancelled()) {
        // Rows gathered so far are kept, and the flag tells the grid builder that the part stops
        // early.
        grid.cut = true;
        break;
      }
      if (!row->IsVisible()) continue;
      BorderGridRow& gridRow = grid.rows.emplace_back();
      gridRow.height = row->GetScaledSize().height;
      gridRow.sides = sides.Of(row);
      gridRow.cells.reserve(row->GetChildren().size());
      for (const IView* cell : row->GetChildren()) {
        // Hidden cells are listed too, with their span, so that the columns of the cells after
        // them can still be counted; hidden rows were left out above.
        gridRow.cells.push_back({SpanOf(cell), cell->IsVisible(), sides.Of(cell)});
      }
    }
  }
  table.footerSides = sides.Of(m_footer.get());

  const std::vector<BorderGridSegment> segments = BuildBorderGrid(table);
  lines.reserve(segments.size());
  for (const BorderGridSegment& segment : segments) {
    // The id is the side's index in the cache's borders, given by SideCache::Of, so it must be
    // looked up in the same cache that filled the table.
    lines.push_back({sides.borders[static_cast<size_t>(segment.id)], segment.from, segment.to});
  }
  return lines;
}

// --- Painting ---

void TableView::PaintRows(IBaseDevice& device, BlockView* part, const ViewList& rows, float& y) {
  const float spacing = GetSpacing();
  // Needs at least one column offset; Paint refreshes the column geometry first when there is
  // none.
  const float contentWidth = m_columnOffsets.back() + spacing;
  // The colours of the rows' and cells' styles, read once per style.
  DocViewContext* context = GetContext();
  auto background = [context](const IView* view) {
    return context != nullptr && view != nullptr ? context->GetCellStyleFacts(view->GetStyle()).background
                                                 : BackgroundOf(view);
  };
  const uint32_t partColour = background(part);
  const RowColumns columns(*this);
  // The cells of a row that are drawn.
  std::vector<IView*> drawn;
  for (IView* row : rows) {
    if (!row->IsVisible()) continue;
    // Each band takes one spacing with its row, so bands meet without a gap: height 20 and spacing
    // 2 fill 22, and the next row starts 22 lower.
    const float rh = row->GetScaledSize().height + spacing;
    device.SaveState();
    device.SetTransform(1, 0, 0, 1, 0, y);
    uint32_t colour = background(row);
    // A row without a colour of its own shows its part's.
    if (!HasColour(colour)) colour = partColour;
    if (HasColour(colour)) device.FillRect(colour, FloatRect(0, 0, contentWidth, rh));
    drawn.clear();
    int c = 0;
    for (IView* cell : row->GetChildren()) {
      const int span = SpanOf(cell);
      bool anyVisible = false;
      // One visible column is enough to draw a spanning cell. Columns past the last count as
      // visible, so the fill below needs its own bound.
      for (int k = c; k < c + span; ++k) anyVisible = anyVisible || columns.IsVisible(k);
      if (anyVisible && cell->IsVisible()) {
        drawn.push_back(cell);
        const uint32_t cellColour = background(cell);
        if (HasColour(cellColour)) {
          for (int k = c; k < c + span && k < GetColumnCount(); ++k) {
            if (!columns.IsVisible(k)) continue;
            // Filled column by column, since hidden columns within the span must not be painted.
            device.FillRect(cellColour, FloatRect(GetGridX(k), 0, GetGridX(k) + GetColumnWidth(k) + spacing, rh));
          }
        }
      }
      // Skipped cells advance the column too: after spans 2 and 1 the next cell starts at column
      // 3, whether or not those were drawn.
      c += span;
    }
    // The row draws the cells of its visible columns, those found above.
    row->RegisterLinks(device);
    // Cells are painted after all the row's fills, so no cell's background covers its neighbour's
    // content.
    for (IView* cell : drawn) cell->Paint(device);
    device.RestoreState();
    // The caller's y moves on, so the next part continues below this one; hidden rows take no
    // room.
    y += rh;
  }
}

void TableView::Paint(IBaseDevice& device) {
  if (GetTableNode() == nullptr || GetContext() == nullptr) {
    BlockView::Paint(device);
    return;
  }
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return;
  RegisterLinks(device);
  device.SaveState();
  const FloatPoint position = GetPosition();
  device.SetTransform(1, 0, 0, 1, position.x, position.y);

  float captionHeight = 0;
  // The caption is painted before the table's scale is set, so its scaled height is used as it is
  // for the shift down.
  if (m_caption != nullptr && m_caption->IsVisible()) {
    m_caption->Paint(device);
    captionHeight = m_caption->GetScaledSize().height;
    device.SetTransform(1, 0, 0, 1, 0, captionHeight);
  }
  const float scale = GetScale();
  device.SetTransform(scale, 0, 0, scale, 0, 0);
  // The box without the caption above it: the table draws only its background.
  const FloatSize boxSize(GetSize().width, std::max(0.0f, GetSize().height - captionHeight / scale));
  const uint32_t background = BackgroundOf(this);
  if (HasColour(background)) device.FillRect(background, GetBorderBoxRect(boxSize));
  const FloatRect content = GetContentRect(boxSize);
  device.SetTransform(1, 0, 0, 1, content.Left(), content.Top());

  if (m_columnOffsets.empty()) RefreshColumnGeometry();
  const float spacing = GetSpacing();
  float rowsHeight = 0;
  for (BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part != nullptr && part->IsVisible()) rowsHeight += RowsHeight(part->GetChildren());
  }
  const float gridLeft = GetGridX(0);
  const float gridRight = GetGridX(GetColumnCount());
  if (HasColour(background)) {
    device.FillRect(background, FloatRect(gridLeft, spacing / 2, gridRight, spacing / 2 + rowsHeight));
  }
  // Column colours go over the table's and under those of parts, rows and cells, which PaintRows
  // fills later.
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (!IsColumnVisible(c)) continue;
    const uint32_t colour = BackgroundOf(GetColumnView(c));
    if (HasColour(colour)) {
      device.FillRect(colour, FloatRect(GetGridX(c), spacing / 2, GetGridX(c + 1), spacing / 2 + rowsHeight));
    }
  }

  // The half-spacing shift is for the rows only; restoring the state drops it before the grid is
  // drawn.
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, spacing / 2, spacing / 2);
  float y = 0;
  for (BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part != nullptr && part->IsVisible()) PaintRows(device, part, part->GetChildren(), y);
  }
  device.RestoreState();

  // Borders come last so that no background covers them.
  for (const GridSegment& segment : GetGridSegments()) {
    segment.side.Paint(device, segment.from, segment.to, CssBorderSide::PaintCentered);
  }
  device.RestoreState();
}

}  // namespace Report
