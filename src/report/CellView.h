#pragma once
// The view of a table cell ("td"), also outside a table. Its content flows as
// in any block; its margins, borders and background are left to the table grid.
//
// Compact form: a long table keeps a view for every cell of every page, and
// most cells hold one text laid out whole on one line at the top left of
// their content. Compact() keeps such a cell's text view as its size only; Expand() puts the same view
// back. Every operation that needs the child expands the cell first; painting
// and the baselines make the text view for their own time only. A compact cell lists no
// child, so its breaks are its own (its text has none). A cell whose text was
// cut, broken, moved or given variables, named content or breaks is never
// compacted, so the compact form lays out and paints exactly as the full one.

#include <cmath>
#include <functional>
#include <typeinfo>

#include "foundation/FloatGeometry.h"
#include "report/BlockView.h"
#include "report/TableCellNode.h"

namespace Report {

class TextView;

class CellView : public BlockView {
 public:
  CellView(INode* node, DocViewContext* context, IView* parent);

  // Keeps a lone text view laid out whole as its place and size; nothing
  // for any other content.
  void Compact();
  // The text view back in the child list, as it was; nothing when not compact.
  void Expand();
  bool IsCompact() const { return !std::isnan(m_textSize.width); }
  // For a compact cell: hands look the text view Expand would put back, made
  // for the time (as Paint does) while the cell stays compact; false, and
  // look not called, when the cell is not compact.
  bool LookAtCompactText(const std::function<void(const TextView& text)>& look) const;

  // What the measuring layouts leave in a compact cell: its size, its
  // minimum and maximum widths and its text's size.
  struct Measured {
    FloatSize size;
    float minWidth = -1;
    float maxWidth = -1;
    FloatSize text;
  };
  // False when the cell is not compact or not at scale 1.
  bool GetMeasured(Measured& measured) const;
  // A new view of a cell (no child yet) put in the state the same measuring
  // layouts left in another view of it, without laying it out.
  void RestoreMeasured(const Measured& measured);

  // The view as a cell's view, null for any other: a test of the exact
  // class, quick for the many cells of a long table.
  static CellView* Of(IView* view) {
    return view != nullptr && typeid(*view) == typeid(CellView) ? static_cast<CellView*>(view) : nullptr;
  }

  // Lends the text node of a cell node that keeps its text itself to the
  // layouts of its view while this lives; at the end the node stays the
  // cell's when the view is not compact (its text view goes on showing it).
  // Nothing for other views and nodes.
  class LayoutLoan {
   public:
    explicit LayoutLoan(IView* view) : m_view(view), m_loan(view != nullptr ? view->GetNode() : nullptr) {}
    LayoutLoan(LayoutLoan&&) noexcept = default;
    ~LayoutLoan();

   private:
    IView* m_view;
    TableCellNode::TextLoan m_loan;
  };

  // --- IView (the compact form expanded first) ---
  void InvalidateLayout() override;
  void RegisterContent(bool recursive) override;
  void Paint(IBaseDevice& device) override;
  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  void CollectPropertyStrings(int propertyId, CssNameList& list) const override;
  float GetBaseline(IBaseDevice& device) const override;
  float GetLastBaseline(IBaseDevice& device) const override;
  void AppendChild(IView* view) override;
  const ViewList& GetChildren() const override;
  void RemoveChild(IView* view) override;
  FloatSize GetChildrenExtent() const override;
  IView* SplitRemainder(ViewList& views) override;
  ViewList FlowChildren(FlowState& state, IBaseDevice& device, int& result) override;

 protected:
  BlockView* CreateContinuation() const override;

 private:
  // Gives a text view of the lone text node the state kept while compact.
  void RestoreText(TextView& text) const;

  // The text view's size while compact (its place is the content's top
  // left); a width that is not a number (NaN) while not compact.
  FloatSize m_textSize;
};

}  // namespace Report
