#pragma once
// A view of the report layout: shows one document node (or one piece of a node
// split across lines or pages) on a drawing device.
//
// A view carries the node's computed style, knows its size (the outer size, in
// points, before scaling) and its position inside the parent's content
// rectangle, lays itself out in an available size and paints itself. As a CSS
// node it answers the node's element name, id and classes, its own
// pseudo-classes and its parent view, so the cascade sees the view tree.
//
// Ownership: block views own their children; a view points at its node, its
// parent and the layout context without owning them.

#include <string>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/INode.h"

namespace Report {

class IBaseDevice;
class ICssStyle;
class IView;

using ViewList = std::vector<IView*>;

// The flags a layout pass hands down to every child's Layout.
struct LayoutFlags {
  // Preferred-width measuring pass: nothing wraps.
  static constexpr int MeasurePreferred = 0x1;
  // No vertical fit test; page-break-after not honoured.
  static constexpr int UnlimitedHeight = 0x2;
  // Minimum-width measuring pass: every child on a line of its own.
  static constexpr int MeasureMinimum = 0x4;
  // The width shrinks to the content.
  static constexpr int ShrinkWidth = 0x8;
  // Overflowing content is cut, not moved on.
  static constexpr int Clip = 0x10;
  // Second pass of a view that shrinks its content.
  static constexpr int ShrinkSecondPass = 0x80;
  // The measuring pass of a page: no page breaks, no vertical limit.
  static constexpr int PageMeasuring = 0x100;
  // The view starts a line of a block outside any table cell: a word wider
  // than the line breaks between its letters, since it fits no line.
  static constexpr int LineStart = 0x200;
};

// The out-state of a layout pass: the caller clears it, every view may OR into it.
struct LayoutResult {
  // Some content could be laid out narrower than measured.
  static constexpr int NarrowerPossible = 0x1;
};

class IView : public ICssNode {
 public:
  // Re-parents the view: the old parent is asked to remove it; the style
  // becomes stale. Does not add the view to the new parent's children.
  virtual void SetParent(IView* parent) = 0;
  virtual void AddPseudoClass(const std::u16string& name) = 0;

  // --- Variables and named content ---
  // Stored by the root view.
  virtual void SetVariable(const std::u16string& name, const std::u16string& value) = 0;
  virtual void SetLocalVariable(const std::u16string& name, const std::u16string& value) = 0;
  // The nearest value up the tree; "{" + name + "}" when nobody set it.
  virtual std::u16string GetVariable(const std::u16string& name) const = 0;
  virtual void RemoveNamedContent(const std::u16string& name) = 0;
  virtual void SetNamedContent(const std::u16string& name, const NodeList& nodes) = 0;
  // The nodes whose views become this view's children.
  virtual NodeList GetContentNodes() const = 0;
  // The entry of the nearest view that holds it; null when none does.
  virtual const NodeList* FindNamedContent(const std::u16string& name) const = 0;
  virtual void InvalidateLayout() = 0;
  // Handles "move-to", "copy-to" and "clear-content".
  virtual void RegisterContent(bool recursive) = 0;

  virtual INode* GetNode() const = 0;
  virtual void Paint(IBaseDevice& device) = 0;
  // The computed style, recomputed when stale; may be null.
  virtual const ICssStyle* GetStyle() const = 0;
  virtual bool IsVisible() const = 0;
  virtual int GetColSpan() const = 0;
  virtual int GetRowSpan() const = 0;
  // Lays the view out in the available size and answers the continuation
  // view holding what did not fit (owned by the caller), or null.
  virtual IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                        int flags) = 0;

  // --- Breaks: true when the style's property is "always" ---
  virtual bool ColumnBreakAfter() const = 0;
  virtual bool LineBreakAfter() const = 0;
  virtual bool PageBreakAfter() const = 0;
  virtual bool ColumnBreakBefore() const = 0;
  virtual bool LineBreakBefore() const = 0;
  virtual bool PageBreakBefore() const = 0;

  // Appends the pooled strings of a blank-separated property value.
  virtual void CollectPropertyStrings(int propertyId, CssNameList& list) const = 0;
  virtual void UpdateStyle() const = 0;
  // Distance from the view's top to its first and last baseline, scaled.
  virtual float GetBaseline(IBaseDevice& device) const = 0;
  virtual float GetLastBaseline(IBaseDevice& device) const = 0;

  // --- Geometry ---
  virtual FloatSize GetScaledSize() const = 0;
  virtual void SetSize(const FloatSize& size) = 0;
  virtual FloatSize GetSize() const = 0;
  virtual FloatSize GetContentSize() const = 0;
  // -1 when not measured.
  virtual float GetMinWidth() const = 0;
  virtual float GetMaxWidth() const = 0;

  // --- Children ---
  // Takes ownership (views without children ignore it, the caller keeps it).
  virtual void AppendChild(IView* view) = 0;
  virtual const ViewList& GetChildren() const = 0;
  // Takes the view out of the children without deleting it.
  virtual void RemoveChild(IView* view) = 0;

  virtual FloatPoint GetPosition() const = 0;
  virtual void SetPosition(const FloatPoint& position) = 0;
  virtual float GetScale() const = 0;
  virtual void SetScale(float scale) = 0;
  virtual void MoveBy(float dx, float dy) = 0;
  virtual IView* GetParentView() const = 0;

  // Registers the node's anchors and links at the view's position (in the
  // parent's content coordinates).
  virtual void RegisterLinks(IBaseDevice& device) const = 0;
  // The outer size for a content size (margins, borders and paddings added).
  virtual FloatSize GetOuterSize(const FloatSize& contentSize) const = 0;
  virtual void ClearNamedContent() = 0;
  // Hands the named content up to the parent.
  virtual void PublishNamedContent() = 0;
};

}  // namespace Report
