#pragma once
// A grid without a screen for the grid's tests: fixed metrics (every style
// line 20 pixels, widths in pixels as stored, row numbers 10 pixels a
// character), a table of rows built from texts, and a log of what it would
// repaint and show.

#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/BDTGrid.h"
#include "grid/GridText.h"

namespace gridtest {

inline CStringW W(const std::string& text) { return CStringW::FromStdUtf8(text); }

struct ColumnSpec {
  int id;
  int width;
  int type;
  int decimals = 0;
};

// A table without a file: one view (id 1) of the columns; each row a list
// of texts, one per column ("" leaves the cell empty).
inline std::unique_ptr<BDTabDati> MakeTable(const std::vector<ColumnSpec>& columns,
                                            const std::vector<std::vector<std::string>>& rows) {
  auto table = std::make_unique<BDTabDati>(nullptr, 100);
  ColonnaList view;
  view.SetViewId(1);
  for (const ColumnSpec& spec : columns) {
    TipoDato type(spec.type);
    type.SetDecimals(spec.decimals);
    view.AddColumn(Colonna(W("c" + std::to_string(spec.id)), spec.id, type, spec.width));
  }
  table->GetViews().SetView(view);
  table->GetViews().SelectView(1);
  for (const std::vector<std::string>& texts : rows) {
    Riga row;
    for (size_t i = 0; i < texts.size() && i < columns.size(); ++i) {
      if (!texts[i].empty()) row.SetField(columns[i].id, W(texts[i]));
    }
    table->GetRows().AppendRow(row, true);
  }
  return table;
}

// n rows of one text column (values "1", "2", ...).
inline std::unique_ptr<BDTabDati> MakeRows(int count, const std::vector<ColumnSpec>& columns) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < count; ++i) rows.push_back({std::to_string(i + 1)});
  return MakeTable(columns, rows);
}

class FakeGrid : public BDTGrid {
 public:
  // A grid of the table in a client area of that size: bars 16 pixels, tab
  // strips 20, header 20, so the data area starts at (rowNumberWidth, 40).
  FakeGrid(BDTabDati* table, int width, int height) : BDTGrid(table) {
    SetView(0);
    SetBandHeights(20, 20);
    ComputeAreas({0, 0, width, height}, 16, 16);
    UpdateRowNumberWidth();
    UpdateVerticalScrollRange();
    UpdateHorizontalScrollRange();
  }
  int GetStyleLineHeight(int32_t) const override { return lineHeight; }
  int MeasureRowNumberWidth(int characters) const override { return characters * 10; }
  void InvalidateArea(const OWL::TRect& rect, bool) override { invalidated.push_back(rect); }
  void SetScrollRange(bool vertical, int maximum) override { (vertical ? verticalMax : horizontalMax) = maximum; }
  void SetScrollPosition(bool vertical, int position) override {
    (vertical ? verticalPosition : horizontalPosition) = position;
  }
  bool IsInActiveWindow() const override { return active; }
  void SetStatusText(const CStringW& text) override { status = text.ToStdUtf8(); }

  int lineHeight = 20;
  bool active = true;
  std::string status;
  std::vector<OWL::TRect> invalidated;
  int verticalMax = -1;
  int horizontalMax = -1;
  int verticalPosition = -1;
  int horizontalPosition = -1;
};

// Every character 10 pixels wide.
class FixedMeasure : public ITextMeasure {
 public:
  int GetTextWidth(const char16_t*, uint32_t count) override { return static_cast<int>(count) * 10; }
};

}  // namespace gridtest
