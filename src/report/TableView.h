#pragma once
// The view of a "table": column widths measured over all rows, rows placed
// page by page, caption, header and footer rows repeated on every piece, and
// a grid of collapsed borders.
//
// First layout (the page's measuring pass): the views of the columns, of the
// header and footer rows and of every body row are made, every cell is laid
// out at its minimum and preferred width into the column layout the table
// shares with the tables of the same "layout-sym", and the solved widths are
// applied. Every later layout of the piece that owns the rows applies the
// shared widths again (other tables may have widened them meanwhile).
//
// Body rows made later (a row source, see TableRowSource): each row is made
// when a view of it is made, and is held by that view (RowView::HoldNode).
//
// Rows made as placed (the context's RowsMadeAsPlaced, set by an output that
// draws and frees each page as it is laid out): the body rows' views are
// made to be measured and let go (the width each cell was measured in is
// kept, or the compact state the measuring left the cell in), and made again
// when a piece first asks for the row: its compact cells take the state
// kept, the others go through the same measuring layouts again. So only the
// rows of the pages still alive have views. The measuring pass then places
// no body row. Such rows are seen for the spacing while they are measured:
// they are measured in the spacing of the rest of the table, and measured
// again in the wider one when one of them has a wider border.
//
// Pieces: the body rows not yet placed wait in a store shared by the owner
// and its continuations, together with the column views. A piece places rows
// from the store while they fit; a row that does not fit starts the next
// piece (the continuation this layout answers). A piece that is not at the
// top of its page keeps at least four rows together, and a table with
// "page-break-inside: never" keeps all of them, so the flow moves it whole to
// the next page; at the top of a page (where moving gains nothing) the table
// breaks where the page ends, so no row runs off the page. Rows linked by a
// "page-break-before" or "page-break-after" of never move together. Without
// a vertical limit (flags UnlimitedHeight or PageMeasuring) all rows go on one
// piece.
//
// Borders: the table, its parts, rows and cells do not draw their own
// borders; every grid line lies in the middle of the spacing (the widest
// border in the table) and takes the strongest of the sides that meet there.
// Each piece is framed on its own.
//
// Cancel: every stage stops when the context reports cancel, and the layout
// answers no continuation.

#include <memory>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/BlockView.h"
#include "report/CssBorderSide.h"

namespace Report {

class TableColumnLayout;
class TableNode;

class TableView : public BlockView {
 public:
  struct GridSegment {
    CssBorderSide side;
    FloatPoint from;
    FloatPoint to;
  };

  TableView(INode* node, DocViewContext* context, IView* parent);
  ~TableView() override;

  // --- IView ---
  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  void Paint(IBaseDevice& device) override;
  // Also those of the first (before) or last (after) body row of the piece,
  // or of the next row waiting when the piece has placed none yet.
  bool PageBreakBefore() const override;
  bool PageBreakAfter() const override;
  bool ColumnBreakBefore() const override;
  bool ColumnBreakAfter() const override;
  void RegisterContent(bool recursive) override;
  void CollectPropertyStrings(int propertyId, CssNameList& list) const override;

  // --- Table ---
  bool IsOwner() const { return m_owner; }
  bool IsLaidOut() const { return m_laidOut; }
  int GetColumnCount() const;
  float GetSpacing() const;
  // Column geometry over the visible columns, in the table's content
  // coordinates: x = spacing + the widths and spacings of the visible
  // columns before; the grid x is half a spacing less.
  float GetColumnX(int column) const;
  float GetGridX(int column) const;
  // The visible spanned columns and one spacing between each two of them.
  float GetSpanWidth(int column, int span) const;
  // The width of the column's view; 0 for an index out of range.
  float GetColumnWidth(int column) const;
  bool IsColumnVisible(int column) const;
  IView* GetColumnView(int column) const;

  IView* GetCaptionView() const { return m_caption.get(); }
  BlockView* GetHeaderPart() const { return m_header.get(); }
  BlockView* GetBodyPart() const { return m_body.get(); }
  BlockView* GetFooterPart() const { return m_footer.get(); }
  // The body rows placed on this piece.
  const ViewList& GetBodyRows() const;
  // Body rows of the table not placed yet (shared by all pieces).
  size_t GetWaitingRowCount() const;
  // The grid lines of the piece as its latest page layout placed it; none
  // before one. Made on demand (for painting), not kept with the piece.
  std::vector<GridSegment> GetGridSegments() const;
  // The shared column layout; null before the first layout.
  const TableColumnLayout* GetColumnLayout() const;

  // On (the default): a body row made as placed takes, for a cell holding
  // one plain text, the measure of a cell of the same style and text
  // measured before in the same width and context, instead of laying that
  // cell out again. Off: every cell is laid out (the same result, slower;
  // for comparing the two).
  static void SetRepeatedCellsMeasuredOnce(bool on);

 protected:
  // Only a "table" element that is not a table node flows as a block and splits.
  BlockView* CreateContinuation() const override;

 private:
  struct Shared;
  class RowStore;
  struct BodyRows;
  struct Walk;
  class RowColumns;

  struct ContinuationOf {
    const TableView& piece;
  };
  // A continuation of the piece: the same node, context, parent and shared state.
  explicit TableView(ContinuationOf of);

  TableNode* GetTableNode() const;
  IView* MakeContinuation();
  // The shared views hanging below this piece go below the earliest other
  // piece that exists (none: no parent), as this one goes.
  void HandOverSharedViews();

  // --- First layout ---
  // The widest border of the views seen so far (see ComputeSpacing).
  struct SpacingScan;
  // Considers every body row for the spacing as it is made, while it is at
  // hand; rows made as placed are considered by MeasureColumns instead.
  void BuildViews(SpacingScan& scan);
  void BuildPartRows(INode* partNode, BlockView* part);
  std::unique_ptr<IView> MakeRow(INode* rowNode, IView* parent);
  // held: the row node when it was made for the view alone (the row view
  // then holds it); null for a node the document owns.
  static std::unique_ptr<IView> MakeRowView(DocViewContext* context, INode* rowNode, IView* parent,
                                            std::shared_ptr<INode> held = nullptr);
  void ComputeSpacing(SpacingScan& scan);
  // Considers the body rows made as placed for the spacing (scan); measures
  // again when they widen it.
  void MeasureColumns(IBaseDevice& device, const FloatSize& available, SpacingScan& scan);
  // The column records and the measuring of every row in the spacing as it
  // stands; scan, when given, considers the rows made as placed.
  void MeasureRows(IBaseDevice& device, const FloatSize& available, SpacingScan* scan, bool progress);
  // The name of the column layout the table shares ("layout-sym", else its anchor).
  std::u16string LayoutName() const;
  // Answers the width the cell was measured in; NaN when it was not measured.
  // fresh: the cell's view was just made and nothing laid it out yet.
  float MeasureCell(IBaseDevice& device, const RowColumns& columns, IView* cell, int column, int span, bool fresh);
  // MeasureLayouts, or for a fresh cell like one measured before in the
  // context, that one's measure (see the definition).
  static void MeasureFresh(IBaseDevice& device, DocViewContext* context, IView* cell, float width, int span,
                           bool fresh, float& minimum, float& preferred);
  // The measuring layouts of a cell in the width: its minimum and preferred width.
  static void MeasureLayouts(IBaseDevice& device, DocViewContext* context, IView* cell, float width, int span,
                             float& minimum, float& preferred);
  // From here on the store makes each body row when it is first asked for,
  // measured again in the widths kept by MeasureColumns.
  void StartMakingRowsAsPlaced(IBaseDevice& device);
  void ApplyLayout(const FloatSize& available);
  float ColumnsWidth(const FloatSize& available) const;

  // --- Every layout ---
  void RefreshColumnGeometry();
  float LayoutCaption(IBaseDevice& device, const FloatSize& available, int flags);
  float LayoutPartRows(IBaseDevice& device, BlockView* part);
  void LayoutRow(IBaseDevice& device, IView* row);
  float PlaceBodyRows(IBaseDevice& device, float y, float H, int flags);
  void TakeBackBodyRows();
  bool IsAtTopOfPage() const;
  float RowsHeight(const ViewList& rows) const;

  // --- Painting ---
  void PaintRows(IBaseDevice& device, BlockView* part, const ViewList& rows, float& y);

  bool m_laidOut = false;
  bool m_owner = true;
  bool m_rowsChanged = false;
  // Set by a layout that is not a measuring pass: the grid is drawn.
  bool m_gridShown = false;
  std::unique_ptr<IView> m_caption;
  std::unique_ptr<BlockView> m_header;
  std::unique_ptr<BlockView> m_body;
  std::unique_ptr<BlockView> m_footer;
  // Shared with the continuations: spacing, scale, the column views, the
  // waiting rows and the column layout.
  std::shared_ptr<Shared> m_shared;
  // Prefix sums of the visible column widths (index n: before column n).
  std::vector<float> m_columnOffsets;
};

}  // namespace Report
