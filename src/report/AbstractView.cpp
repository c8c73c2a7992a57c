/*
 * Gives layout views their common behaviour: tree links, style lookup, variables, named content
 * and the links handed to the device. A view works without a node, context or parent, and then
 * answers with shared empty values or defaults. Variables and named content are looked up from the
 * view towards the root, so the nearest entry wins. Named content is first stored in the view that
 * registers it, then published one level up, where the parent's other children can find it. A new
 * parent or pseudo class marks the style stale until UpdateStyle computes it again.
 */
#include "report/AbstractView.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/CssStringValue.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/NodeClassPool.h"
#include "report/StringTokenizer.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

// The getters return references, so their empty answers need objects that outlive the call.
const std::u16string kEmptyText;
const CssNameList kEmptyNames;
const ViewList kEmptyViews;

bool BreakIsAlways(const ICssStyle* style, int id) {
  return StyleValue<CssBreak>(style, id).IsAlways();
}

}  // namespace

AbstractView::AbstractView(INode* node, DocViewContext* context, IView* parent)
    : m_node(node), m_context(context), m_parent(parent) {}

AbstractView::~AbstractView() = default;

// --- ICssNode ---

const std::u16string& AbstractView::GetTagName() const {
  return m_node != nullptr ? m_node->GetTagName() : kEmptyText;
}

const std::u16string& AbstractView::GetId() const {
  return m_node != nullptr ? m_node->GetId() : kEmptyText;
}

const CssNameList& AbstractView::GetClasses() const {
  return m_node != nullptr ? m_node->GetClasses() : kEmptyNames;
}

const CssNameList& AbstractView::GetPseudoClasses() const {
  return m_pseudoClasses != nullptr ? *m_pseudoClasses : kEmptyNames;
}

// --- Tree ---

void AbstractView::SetParent(IView* parent) {
  // Changes this side of the link only: the view is not added to the new parent's children here.
  if (parent == m_parent) return;
  IView* old = m_parent;
  m_parent = parent;
  // m_parent already names the new parent at this point, so the old parent's RemoveChild sees the
  // view as moved.
  if (old != nullptr) old->RemoveChild(this);
  // Selectors and inherited values can depend on the ancestors.
  m_styleStale = true;
}

const std::u16string* AbstractView::Intern(const std::u16string& name) const {
  if (m_context != nullptr) return m_context->InternName(name);
  // Views made without a context share one pool; it is locked because
  // layouts may run on several threads.
  static std::mutex lock;
  static NodeClassPool pool;
  std::lock_guard<std::mutex> guard(lock);
  return pool.Intern(name);
}

AbstractView::Extra& AbstractView::MakeExtra() {
  // Made at the first write. Readers must test m_extra for null, which means no variables and no
  // named content.
  if (m_extra == nullptr) m_extra = std::make_unique<Extra>();
  return *m_extra;
}

void AbstractView::AddPseudoClass(const std::u16string& name) {
  if (m_context != nullptr) {
    m_pseudoClasses = m_context->AddToNameList(m_pseudoClasses, Intern(name));
  } else {
    // Works on a copy, because the current list may be shared with other views and must not change
    // under them.
    CssNameList names = m_pseudoClasses != nullptr ? *m_pseudoClasses : CssNameList();
    names.push_back(Intern(name));
    // Views made without a context share one set of lists, locked as the
    // names' pool is.
    static std::mutex lock;
    static std::set<CssNameList> lists;
    std::lock_guard<std::mutex> guard(lock);
    // Elements of a std::set keep their address when others are inserted, and nothing is erased
    // from this one, so the pointer stays valid.
    m_pseudoClasses = &*lists.insert(std::move(names)).first;
  }
  m_styleStale = true;
}

void AbstractView::AppendChild(IView*) {}

const ViewList& AbstractView::GetChildren() const { return kEmptyViews; }

void AbstractView::RemoveChild(IView*) {}

void AbstractView::MoveBy(float dx, float dy) {
  m_position.x += dx;
  m_position.y += dy;
}

// --- Layout flag ---

void AbstractView::SetNeedsLayout(bool needs) {
  // Setting the flag leaves m_treeNeedsLayout alone; clearing it also clears that flag up the
  // tree.
  m_needsLayout = needs;
  if (!needs) NoteTreeChanged();
}

void AbstractView::NoteTreeChanged() {
  // Clears m_treeNeedsLayout from here upwards and stops at the first view where it is already
  // false. The early stop holds only while a view with the flag cleared has no ancestor with it
  // set, so code that sets the flag must keep to that.
  AbstractView* view = this;
  while (view != nullptr && view->m_treeNeedsLayout) {
    view->m_treeNeedsLayout = false;
    view = dynamic_cast<AbstractView*>(view->m_parent);
  }
}

// --- Variables ---

void AbstractView::SetVariable(const std::u16string& name, const std::u16string& value) {
  // Passed up until a view has no parent, so the value is visible to the whole tree, except below
  // a view that has a local variable of the same name.
  if (m_parent != nullptr) {
    m_parent->SetVariable(name, value);
  } else {
    SetLocalVariable(name, value);
  }
}

void AbstractView::SetLocalVariable(const std::u16string& name, const std::u16string& value) {
  MakeExtra().variables[name] = value;
  InvalidateLayout();
}

std::u16string AbstractView::GetVariable(const std::u16string& name) const {
  if (m_extra != nullptr) {
    auto found = m_extra->variables.find(name);
    if (found != m_extra->variables.end()) return found->second;
  }
  if (m_parent != nullptr) return m_parent->GetVariable(name);
  // An unknown name stays visible as a placeholder: "total" gives "{total}".
  return u"{" + name + u"}";
}

// --- Named content ---

void AbstractView::RemoveNamedContent(const std::u16string& name) {
  if (m_extra != nullptr) {
    auto found = m_extra->namedContent.find(name);
    if (found != m_extra->namedContent.end()) {
      // Only the nearest entry goes; one of the same name further up then becomes visible again.
      m_extra->namedContent.erase(found);
      return;
    }
  }
  if (m_parent != nullptr) m_parent->RemoveNamedContent(name);
}

void AbstractView::SetNamedContent(const std::u16string& name, const NodeList& nodes) {
  // Replaces an earlier entry of the same name in this view; entries in the ancestors are left
  // alone.
  MakeExtra().namedContent[name] = nodes;
  InvalidateLayout();
}

const NodeList* AbstractView::FindNamedContent(const std::u16string& name) const {
  if (m_extra != nullptr) {
    auto found = m_extra->namedContent.find(name);
    // Points into this view's map, so the answer must not be kept beyond the removal of the entry.
    if (found != m_extra->namedContent.end()) return &found->second;
  }
  return m_parent != nullptr ? m_parent->FindNamedContent(name) : nullptr;
}

NodeList AbstractView::GetContentNodes() const {
  NodeList storage;
  // The answer may refer to the local storage or to the node's own list, so the result is returned
  // by value.
  const NodeList& nodes = ContentNodes(storage);
  return &nodes == &storage ? std::move(storage) : nodes;
}

const NodeList& AbstractView::ContentNodes(NodeList& storage) const {
  // The result is either storage or the node's child list, so the caller must keep storage alive
  // while using it. A content name is tried first, then move-to, then the node's children.
  storage.clear();
  const ICssStyle* style = GetStyle();
  // Most styles set no content: the text is parsed only when there is one.
  if (m_parent != nullptr && style != nullptr && StyleText(style, CssProp::Content) != nullptr) {
    const CssStringValue content = StyleValue<CssStringValue>(style, CssProp::Content);
    if (!content.IsEmpty()) {
      // A copy: the entry may be cleared ("clear-content") while the flow runs.
      const NodeList* nodes = m_parent->FindNamedContent(content.GetText());
      // An unknown name leaves the list empty; the node's own children are not used instead.
      if (nodes != nullptr) storage = *nodes;
      return storage;
    }
  }
  // Moved content is not shown in its old place. copy-to is not tested here, so copied content
  // appears in both.
  if (StyleText(style, CssProp::MoveTo) != nullptr) return storage;
  return m_node != nullptr ? m_node->GetChildren() : storage;
}

void AbstractView::RegisterContent(bool) {
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return;
  // Looks for the raw texts first, so that styles with neither property cost no parsing.
  if (StyleText(style, CssProp::MoveTo) != nullptr || StyleText(style, CssProp::CopyTo) != nullptr) {
    const CssStringValue moveTo = StyleValue<CssStringValue>(style, CssProp::MoveTo);
    const CssStringValue copyTo = StyleValue<CssStringValue>(style, CssProp::CopyTo);
    // move-to wins when both are set.
    const CssStringValue& target = !moveTo.IsEmpty() ? moveTo : copyTo;
    // Stored in this view, while ContentNodes starts its search at the parent: siblings find it
    // only after PublishNamedContent.
    if (!target.IsEmpty() && m_node != nullptr) SetNamedContent(target.GetText(), m_node->GetChildren());
  }

  // Runs after the registration above, so a name that the same style both sets and clears ends up
  // removed from this view. "header footer" removes two names.
  if (const char16_t* clear = StyleText(style, CssProp::ClearContent)) {
    StringTokenizer names(clear, u' ', StringTokenizer::SkipEmpty);
    while (const char16_t* name = names.Next()) RemoveNamedContent(name);
  }
}

void AbstractView::ClearNamedContent() {
  if (m_extra != nullptr) m_extra->namedContent.clear();
}

void AbstractView::PublishNamedContent() {
  if (m_parent == nullptr || m_extra == nullptr) return;
  // Entries replace those of the same name in the parent. They climb one level per call, and
  // clearing them here keeps a second call from publishing them again.
  for (const auto& [name, nodes] : m_extra->namedContent) m_parent->SetNamedContent(name, nodes);
  ClearNamedContent();
}

// --- Style ---

void AbstractView::UpdateStyle() const {
  m_style = m_context != nullptr ? m_context->ComputeStyle(this) : nullptr;
  // Cleared even when there is no context and the style is null, so a null style does not by
  // itself mean stale.
  m_styleStale = false;
}

bool AbstractView::IsVisible() const {
  const ICssStyle* style = GetStyle();
  // A view without a style or a display value counts as visible.
  if (style == nullptr) return true;
  const CssDisplay* display = style->GetDisplay();
  return display == nullptr || !display->IsNone();
}

float AbstractView::GetFontSize() const {
  const ICssStyle* style = GetStyle();
  // 0 means that no font size is known.
  if (style == nullptr || style->GetFontSize() == nullptr) return 0;
  return style->GetFontSize()->GetValue();
}

void AbstractView::CollectPropertyStrings(int propertyId, CssNameList& list) const {
  const CssStringListValue value = StyleValue<CssStringListValue>(GetStyle(), propertyId);
  // Names are appended to what the caller's list already holds; empty ones are skipped and
  // duplicates kept.
  if (!value.IsSet()) return;
  for (const std::u16string& name : value.GetList()) {
    if (!name.empty()) list.push_back(Intern(name));
  }
}

int AbstractView::GetColSpan() const { return m_node != nullptr ? m_node->GetColSpan() : 1; }

int AbstractView::GetRowSpan() const { return m_node != nullptr ? m_node->GetRowSpan() : 1; }

bool AbstractView::ColumnBreakAfter() const {
  // Column breaks are read from the style property on each call, whereas line and page breaks come
  // from StyleFactsOf, which must also cope with a null context or style.
  return BreakIsAlways(GetStyle(), CssProp::ColumnBreakAfter);
}
bool AbstractView::LineBreakAfter() const {
  return DocViewContext::StyleFactsOf(m_context, GetStyle()).lineBreakAfter;
}
bool AbstractView::PageBreakAfter() const {
  return DocViewContext::StyleFactsOf(m_context, GetStyle()).pageBreakAfter;
}
bool AbstractView::ColumnBreakBefore() const {
  return BreakIsAlways(GetStyle(), CssProp::ColumnBreakBefore);
}
bool AbstractView::LineBreakBefore() const {
  return DocViewContext::StyleFactsOf(m_context, GetStyle()).lineBreakBefore;
}
bool AbstractView::PageBreakBefore() const {
  return DocViewContext::StyleFactsOf(m_context, GetStyle()).pageBreakBefore;
}

// --- Layout and painting defaults ---

IView* AbstractView::Layout(IBaseDevice&, const FloatSize&, int&, int) { return nullptr; }

// Draws nothing itself. An override that does not call this must call RegisterLinks, or the view's
// links and anchors are lost.
void AbstractView::Paint(IBaseDevice& device) { RegisterLinks(device); }

float AbstractView::GetBaseline(IBaseDevice&) const { return 0; }

float AbstractView::GetLastBaseline(IBaseDevice&) const { return 0; }

FloatSize AbstractView::GetScaledSize() const {
  // A size of 100 x 50 with scale 0.5 gives 50 x 25; m_size itself stays unscaled.
  return FloatSize(m_size.width * m_scale, m_size.height * m_scale);
}

FloatSize AbstractView::GetOuterSize(const FloatSize&) const { return m_size; }

void AbstractView::RegisterLinks(IBaseDevice& device) const {
  if (m_node == nullptr) return;
  // The clickable area uses the unscaled size.
  const FloatRect area = FloatRect::FromPointSize(m_position, m_size);
  if (const std::u16string* anchor = m_node->GetAuxText1()) {
    device.AddAnchor(*anchor, m_position.x, m_position.y);
  }
  if (const std::u16string* href = m_node->GetHref()) device.AddUrlLink(*href, area);
  if (const std::u16string* target = m_node->GetAuxText2()) device.AddInternalLink(*target, area);
  // Comes in addition to the anchor above, so one node can add two anchors at the same point.
  if (m_node->GetOutlineLevel() != 0) {
    device.AddAnchor(m_node->GetAnchorName(), m_position.x, m_position.y);
  }
}

}  // namespace Report
