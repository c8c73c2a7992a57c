#pragma once
// The common state and default operations of every view: node, context,
// pseudo-classes, parent, size, measured widths, position, scale, variables,
// named content and the lazily computed style.
//
// Variables: a view looks its own map up first, then asks its parent; the root
// answers "{" + name + "}" for a name nobody set. SetVariable stores at the
// root. Named content ("move-to", "copy-to", "content", "clear-content") lives
// in the views' maps and climbs one level per finished layout.
//
// A view without a style (no sheet, or the cascade gave none) keeps its size,
// splits nothing and draws nothing of its own.

#include <map>
#include <memory>
#include <string>

#include "foundation/SmallBlocks.h"
#include "report/IView.h"

namespace Report {

class DocViewContext;

class AbstractView : public IView {
 public:
  // A long table's rows have views made and dropped again and again.
  SMALL_BLOCKS_NEW
  AbstractView(INode* node, DocViewContext* context, IView* parent);
  ~AbstractView() override;
  AbstractView(const AbstractView&) = delete;
  AbstractView& operator=(const AbstractView&) = delete;

  // --- ICssNode ---
  const std::u16string& GetTagName() const override;
  const std::u16string& GetId() const final;
  const CssNameList& GetClasses() const override;
  const CssNameList& GetPseudoClasses() const final;
  const ICssNode* GetCssParent() const final { return m_parent; }

  // --- IView ---
  void SetParent(IView* parent) override;
  void AddPseudoClass(const std::u16string& name) override;
  void SetVariable(const std::u16string& name, const std::u16string& value) override;
  void SetLocalVariable(const std::u16string& name, const std::u16string& value) override;
  std::u16string GetVariable(const std::u16string& name) const override;
  void RemoveNamedContent(const std::u16string& name) override;
  void SetNamedContent(const std::u16string& name, const NodeList& nodes) override;
  NodeList GetContentNodes() const override;
  const NodeList* FindNamedContent(const std::u16string& name) const override;
  void InvalidateLayout() override {
    m_needsLayout = true;
    m_treeNeedsLayout = true;
  }
  void RegisterContent(bool recursive) override;
  INode* GetNode() const final { return m_node; }
  void Paint(IBaseDevice& device) override;
  // Final, as the members below marked so: no view answers otherwise, and
  // the many calls on a view of known class then need no virtual call.
  const ICssStyle* GetStyle() const final {
    if (m_styleStale) UpdateStyle();
    return m_style;
  }
  bool IsVisible() const final;
  int GetColSpan() const final;
  int GetRowSpan() const override;
  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  bool ColumnBreakAfter() const override;
  bool LineBreakAfter() const override;
  bool PageBreakAfter() const override;
  bool ColumnBreakBefore() const override;
  bool LineBreakBefore() const override;
  bool PageBreakBefore() const override;
  void CollectPropertyStrings(int propertyId, CssNameList& list) const override;
  void UpdateStyle() const final;
  float GetBaseline(IBaseDevice& device) const override;
  float GetLastBaseline(IBaseDevice& device) const override;
  FloatSize GetScaledSize() const final;
  void SetSize(const FloatSize& size) final { m_size = size; }
  FloatSize GetSize() const override { return m_size; }
  FloatSize GetContentSize() const override { return m_size; }
  float GetMinWidth() const final { return m_minWidth; }
  float GetMaxWidth() const final { return m_maxWidth; }
  void AppendChild(IView* view) override;
  const ViewList& GetChildren() const override;
  void RemoveChild(IView* view) override;
  FloatPoint GetPosition() const override { return m_position; }
  void SetPosition(const FloatPoint& position) override { m_position = position; }
  float GetScale() const final { return m_scale; }
  void SetScale(float scale) override { m_scale = scale; }
  void MoveBy(float dx, float dy) override;
  IView* GetParentView() const final { return m_parent; }
  void RegisterLinks(IBaseDevice& device) const override;
  FloatSize GetOuterSize(const FloatSize& contentSize) const override;
  void ClearNamedContent() override;
  void PublishNamedContent() override;

  // --- Our own ---
  DocViewContext* GetContext() const { return m_context; }
  bool NeedsLayout() const { return m_needsLayout; }
  void SetNeedsLayout(bool needs);
  // GetContentNodes without a copy of the node's own children: answers them
  // directly, or fills the storage (named content) and answers it.
  const NodeList& ContentNodes(NodeList& storage) const;
  // The computed "font-size" in points; 0 without a style.
  float GetFontSize() const;
  // The pooled list of pseudo-classes (null for none), and a list pooled by
  // the same context put in its place.
  const CssNameList* GetPseudoClassList() const { return m_pseudoClasses; }
  void SetPseudoClassList(const CssNameList* list) {
    m_pseudoClasses = list;
    m_styleStale = true;
  }
  // Takes a style computed earlier for a view of the same node, parent and
  // pseudo-classes, instead of computing it again.
  void SetComputedStyle(const ICssStyle* style) {
    m_style = style;
    m_styleStale = false;
  }
  // Shows the node in place of the one it was made for, of the same content
  // (a cell's text node made by another thread while this view showed a
  // node lent for the time).
  void ReplaceNode(INode* node) { m_node = node; }
  // Puts the view below parent in place of a parent that is going (being
  // destroyed): the old parent is not told, and the style computed below it
  // stays (the new parent shows the same node).
  void ReplaceGoingParent(IView* parent) { m_parent = parent; }
  // Whether the view holds variables or named content of its own.
  bool HasOwnVariablesOrContent() const {
    return m_extra != nullptr && (!m_extra->variables.empty() || !m_extra->namedContent.empty());
  }

 protected:
  // Interns a name in the context's pool (a locked shared pool without one).
  const std::u16string* Intern(const std::u16string& name) const;
  void MarkStyleStale() { m_styleStale = true; }
  // Where among the content nodes a continuation's first child's node is
  // expected, so its flow finds its place in a long list at once; 0 when
  // not known. Kept with the view's extras: only continuations have one.
  uint32_t GetNodeHint() const { return m_extra != nullptr ? m_extra->nodeHint : 0; }
  void SetNodeHint(uint32_t hint) {
    if (hint != 0 || m_extra != nullptr) MakeExtra().nodeHint = hint;
  }
  void SetMinWidth(float width) { m_minWidth = width; }
  void SetMaxWidth(float width) { m_maxWidth = width; }
  // Whether this view and every view under it (through the child lists) is
  // known to need a layout, so invalidating them again changes nothing.
  bool TreeNeedsLayout() const { return m_treeNeedsLayout; }
  void SetTreeNeedsLayout() { m_treeNeedsLayout = true; }
  // Called when a view joins this one's child list or a view below it stops
  // needing a layout: this view and its ancestors no longer know that their
  // whole tree needs a layout.
  void NoteTreeChanged();

 private:
  INode* m_node;
  DocViewContext* m_context;
  IView* m_parent;
  FloatSize m_size;
  float m_minWidth = -1;
  float m_maxWidth = -1;
  FloatPoint m_position;
  mutable const ICssStyle* m_style = nullptr;
  // Pseudo-classes (the first child of every block has some): a shared list
  // of the context's, or null.
  const CssNameList* m_pseudoClasses = nullptr;
  // What few views carry, kept apart so that the many views of a long table
  // stay small.
  struct Extra {
    std::map<std::u16string, std::u16string> variables;
    std::map<std::u16string, NodeList> namedContent;
    uint32_t nodeHint = 0;
  };
  Extra& MakeExtra();
  std::unique_ptr<Extra> m_extra;
  // The small members last: a derived view's own small members fill the
  // space left after them.
  float m_scale = 1.0f;
  bool m_needsLayout = true;
  // See TreeNeedsLayout. A view with it set has it set on every view it
  // lists, so a listed view without it has a parent without it and
  // NoteTreeChanged stops at the first ancestor without it.
  bool m_treeNeedsLayout = false;
  mutable bool m_styleStale = true;
};

}  // namespace Report
