#pragma once
// A view with children laid out by the block flow: every element without a
// view class of its own, and the base of paragraphs, line breaks, pages and
// table parts.
//
// The flow places the children on lines from left to right and lines from top
// to bottom, aligns them by "text-align", starts new lines at block children
// and line breaks, and stops when the available height is used up; what did
// not fit goes to a continuation view of the same node (SplitRemainder), which
// the pagination lays out on the next page.
//
// The block keeps its children between layouts: a second layout of the same
// view reuses them, and a continuation starts with the views it was given.
// Children are owned: deleting a block deletes them.

#include <cstdint>
#include <memory>

#include "report/BoxView.h"

namespace Report {

class BlockView : public BoxView {
 public:
  BlockView(INode* node, DocViewContext* context, IView* parent);
  ~BlockView() override;

  // --- IView ---
  void InvalidateLayout() override;
  void RegisterContent(bool recursive) override;
  void Paint(IBaseDevice& device) override;
  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  bool ColumnBreakAfter() const override;
  bool PageBreakAfter() const override;
  bool ColumnBreakBefore() const override;
  bool PageBreakBefore() const override;
  void CollectPropertyStrings(int propertyId, CssNameList& list) const override;
  float GetBaseline(IBaseDevice& device) const override;
  float GetLastBaseline(IBaseDevice& device) const override;
  // Re-parents the view and appends it (the caller must not append a view twice).
  void AppendChild(IView* view) override;
  const ViewList& GetChildren() const override { return m_children; }
  void RemoveChild(IView* view) override;

  // --- Block ---
  // The list itself, for owners that move views in and out of it.
  ViewList& GetChildList();
  // Width and height of the box around all children; 0, 0 without a style or
  // without children.
  virtual FloatSize GetChildrenExtent() const;
  // A new view of the same node, context and parent that holds the views,
  // marked "following-view"; null when the views are discarded.
  virtual IView* SplitRemainder(ViewList& views);

  struct FlowState;
  // A flow state for one layout, taken from and given back to the thread's
  // spare states (their lists keep their room).
  class FlowStateLease {
   public:
    FlowStateLease();
    ~FlowStateLease();
    FlowStateLease(const FlowStateLease&) = delete;
    FlowStateLease& operator=(const FlowStateLease&) = delete;
    FlowState& operator*() const { return *m_state; }

   private:
    std::unique_ptr<FlowState> m_state;
  };
  // The block flow in the state's available content size; answers the views
  // that did not fit, in order (taken out of the children).
  virtual ViewList FlowChildren(FlowState& state, IBaseDevice& device, int& result);

  static void MoveViews(const ViewList& views, float dx, float dy);

 protected:
  // The empty view that takes the rest of this one after a split: the same
  // class, node, context and parent.
  virtual BlockView* CreateContinuation() const;
  // The list itself without marking the tree changed, for a derived view
  // that keeps a child in another form and puts it back as it was.
  ViewList& OwnChildList() { return m_children; }

 private:
  // What the flow does with a child it has laid out.
  enum class FitAction { Place, Retry, Stop, Drop };

  // The shrink-to-fit step of "overflow: shrink"; answers true when a second
  // pass is due.
  bool ComputeShrinkScale(const FloatSize& available);
  float HangingIndent(float availableWidth) const;
  // Steps of the flow.
  void TakeNextChild(FlowState& state);
  // Whether the child taken next starts a new page: it asks for a break
  // before it and is not the first child of this layout.
  static bool BreaksPageBefore(const FlowState& state, const IView& child);
  void StartLine(FlowState& state);
  FitAction TestFit(FlowState& state, const FloatSize& childSize, bool neverBreakInside) const;
  void PlaceChild(FlowState& state, IView* child, const FloatSize& childSize, float baseline,
                  int display, int blockAlign, int& result);
  void DropPending(FlowState& state);
  void AddDroppedWarning();
  ViewList TakeRemainder(FlowState& state);
  // Appends the views as AppendChild does, without searching the list of
  // `from` for views it no longer holds.
  void AdoptViews(ViewList& views, BlockView* from);

  ViewList m_children;
};

// The state of one run of the block flow.
struct BlockView::FlowState {
  FloatSize available;  // the content size (W, H)
  int flags = 0;
  ViewList line;        // the views of the current line
  float x = 0;          // where the next view on the line starts
  float lineTop = 0;
  float lineBaseline = 0;
  float bottom = 0;     // the lowest bottom so far: the next line's top
  float widthReached = 0;
  ViewList leftViews;
  ViewList centreViews;
  ViewList rightViews;
  IView* pending = nullptr;
  const NodeList* nodes = nullptr;  // the content nodes: the node's own list, or ownNodes
  NodeList ownNodes;
  size_t childCursor = 0;  // the next existing child view
  size_t nodeCursor = 0;   // the next content node
  bool newLinePending = false;
  bool stop = false;
  bool pageBreakPending = false;
  bool first = true;   // no child placed yet
  bool reused = false;  // the pending child is the existing view at the cursor
  // The node cursor when the flow split (where the remainder's first node
  // is, or just before): the continuation's node hint.
  uint32_t splitNodeIndex = 0;
};

}  // namespace Report
