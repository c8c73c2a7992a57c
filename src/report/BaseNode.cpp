/*
 * Keeps the tree of document nodes consistent while producers build it, and gives nodes their
 * serial ids, classes, attributes and texts. A child enters a list through AppendChild, which
 * first has SetParent take it out of its old parent; RemoveChild and SetParent call each other and
 * rely on the link being cleared early to stop. Class lists and attribute names are shared pooled
 * objects, so they are compared by address and never changed in place. Rarely used texts and
 * attributes sit in a block allocated on first use.
 */
#include "report/BaseNode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/IDocVisitor.h"
#include "report/LineBreakNode.h"
#include "report/NodeClassPool.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TextNode.h"

namespace Report {

namespace {

// Serial ids start at hexadecimal A00000 and are never reused while the
// process runs.
// Atomic: page layouts made in two threads at once make nodes of their own.
std::atomic<int> g_nextSerialId{0xA00000};

const std::u16string kEmpty;
const CssNameList kNoPseudoClasses;

NodeClassPool& Pool() { return NodeClassPool::ForNodes(); }

const char16_t* OrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

void SetOptional(std::optional<std::u16string>& field, const std::u16string& text) {
  if (text.empty()) {
    field.reset();
  } else {
    field = text;
  }
}

}  // namespace

// The innermost serial id scope of the thread; null outside any.
static thread_local BaseNode::SerialIdScope* t_serialIdScope = nullptr;

BaseNode::BaseNode() : m_serialId(TakeSerialId()) {}

// A scope belongs to one thread, so its counter is a plain int. The shared counter needs only
// unique numbers and publishes no other data, so relaxed order is enough.
int BaseNode::TakeSerialId() {
  if (t_serialIdScope != nullptr) return t_serialIdScope->m_next++;
  return g_nextSerialId.fetch_add(1, std::memory_order_relaxed);
}

// With the counter at 0xA00000, a count of 3 answers 0xA00000 and leaves 0xA00003 for the next
// node. A zero or negative count reserves nothing and answers the id that is still free.
int BaseNode::ReserveSerialIds(int count) {
  return g_nextSerialId.fetch_add(count > 0 ? count : 0, std::memory_order_relaxed);
}

BaseNode::SerialIdScope::SerialIdScope(int first) : m_next(first), m_outer(t_serialIdScope) {
  t_serialIdScope = this;
}

// Restores the outer scope unconditionally, so scopes must end in reverse order of their creation
// and on the thread that made them.
BaseNode::SerialIdScope::~SerialIdScope() { t_serialIdScope = m_outer; }

BaseNode::BaseNode(const char16_t* classes) : BaseNode() { AddClass(classes); }

BaseNode::BaseNode(const std::u16string& classes) : BaseNode() { AddClassesText(classes); }

BaseNode::~BaseNode() {
  for (INode* child : m_children) delete child;
}

const std::u16string& BaseNode::GetId() const { return kEmpty; }

const CssNameList& BaseNode::GetPseudoClasses() const { return kNoPseudoClasses; }

void BaseNode::AddClassesText(const std::u16string& text) { AddClass(text.c_str()); }

void BaseNode::AppendChild(INode* child) {
  if (child == nullptr) return;
  // The link is set before the child is listed. Appending a child again to the same parent thus
  // drops its old entry first and moves it to the end; in the other order the new entry would be
  // erased too.
  child->SetParent(this);
  m_children.push_back(child);
}

void BaseNode::SetParent(INode* parent) {
  // The old parent gives the node up, so a moved node is listed (and deleted)
  // once. The link is cleared first so that its RemoveChild does not call back.
  INode* old = m_parent;
  m_parent = nullptr;
  if (old != nullptr) old->RemoveChild(this);
  m_parent = parent;
}

void BaseNode::Accept(IDocVisitor& visitor) const { AcceptWithChildren(visitor, m_children); }

void BaseNode::AcceptWithChildren(IDocVisitor& visitor, const NodeList& children) const {
  if (visitor.VisitEnter(*this)) {
    for (const INode* child : children) child->Accept(visitor);
  }
  // Leaving is reported even when entering answered false, so a visitor sees both calls in pairs
  // and can undo in the second what it did in the first.
  visitor.VisitLeave(*this);
}

std::u16string BaseNode::GetText() const {
  std::u16string text;
  for (const INode* child : m_children) text += child->GetText();
  return text;
}

// Here -1 means not set: the nearest ancestor with a number of its own decides, and -1 comes back
// when none has one.
int BaseNode::GetRowNumber() const {
  if (m_rowNumber != -1) return m_rowNumber;
  return m_parent != nullptr ? m_parent->GetRowNumber() : -1;
}

const std::u16string* BaseNode::GetAttribute(const std::u16string& name) const {
  // SetAttribute interns each name it stores, so a name unknown to the pool cannot be a key here.
  // For a known one, comparing addresses replaces comparing texts.
  const std::u16string* pooled = Pool().Find(name);
  if (pooled == nullptr) return nullptr;
  if (!m_extra) return nullptr;
  for (const auto& [key, value] : m_extra->attributes) {
    if (key == pooled) return &value;
  }
  return nullptr;
}

void BaseNode::GetAttributeNames(CssNameList& names) const {
  names.clear();
  if (!m_extra) return;
  for (const auto& attribute : m_extra->attributes) names.push_back(attribute.first);
}

std::u16string BaseNode::GetAnchorName() const {
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string name;
  auto value = static_cast<unsigned>(m_serialId);
  // The lowest digit comes out first, so each is inserted at the front: 0xA00000 gives "a00000".
  // Testing at the end of the loop makes id 0 give "0" instead of an empty name.
  do {
    name.insert(name.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return name;
}

void BaseNode::RemoveChild(INode* child) {
  if (child == nullptr) return;
  // Erased before the link is cleared, because SetParent(nullptr) calls RemoveChild once more;
  // that call finds nothing listed and no link to this node, and ends.
  EraseFrom(m_children, child);
  DetachChild(child);
}

void BaseNode::DetachChild(INode* child) {
  // A node handed back must not point at a parent that may be deleted before
  // the node is appended elsewhere.
  if (child->GetCssParent() == this) child->SetParent(nullptr);
}

void BaseNode::EraseFrom(NodeList& list, const INode* node) {
  list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

void BaseNode::AppendClasses(const CssNameList& names) {
  if (names.empty()) return;
  // Works on a copy, as other nodes may share the pooled list; the longer list is interned as one
  // of its own.
  CssNameList list = GetClasses();
  list.insert(list.end(), names.begin(), names.end());
  m_classes = Pool().InternList(list);
}

void BaseNode::AddClasses(const std::vector<std::u16string>& names) {
  CssNameList pooled;
  for (const std::u16string& name : names) pooled.push_back(Pool().Intern(name));
  AppendClasses(pooled);
}

void BaseNode::AddClass(const char16_t* names) {
  if (names == nullptr || *names == 0) return;
  // Name by name, each appended to the pooled list: the same list as all
  // of them appended at once, without making one on the way for each node.
  NodeClassPool& pool = Pool();
  const std::u16string_view text(names);
  // The nodes of a long table add the same classes to the same lists over
  // and over: the list the text made of a list is kept (on this thread,
  // while the pool keeps its lists) and taken again without the pool.
  struct Appended {
    uint64_t generation = 0;
    const CssNameList* from = nullptr;
    const CssNameList* to = nullptr;
    std::u16string text;
  };
  constexpr size_t kAppendedSlots = 256;
  thread_local std::array<Appended, kAppendedSlots> appended;
  const uint64_t generation = pool.GetGeneration();
  // The key joins the text with the address of the current list, since the same text gives
  // different results on different lists. The shift folds high bits into the low ones that choose
  // the slot.
  const size_t hash = std::hash<std::u16string_view>()(text) ^
                      (reinterpret_cast<uintptr_t>(m_classes) * size_t(0x9E3779B97F4A7C15ull));
  Appended& slot = appended[(hash ^ (hash >> 29)) % kAppendedSlots];
  // Two keys may fall into one slot, so list, generation and text are all compared before the
  // result is taken. A set "to" marks a used slot; "from" may rightly be null, for a node without
  // classes.
  if (slot.to != nullptr && slot.from == m_classes && slot.generation == generation && slot.text == text) {
    m_classes = slot.to;
    return;
  }
  const CssNameList* const from = m_classes;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u' ', start);
    if (end == std::u16string_view::npos) end = text.size();
    // Empty pieces are skipped: "a  b" with two blanks gives the pieces "a", "" and "b", and only
    // two names are added.
    if (end > start) m_classes = pool.Append(m_classes, pool.Intern(text.substr(start, end - start)));
    start = end + 1;
  }
  // The generation is read again because the lists may have been dropped during the loop. The
  // classes are still null when the text held only blanks and the node had none.
  if (m_classes != nullptr && pool.GetGeneration() == generation) {
    slot.generation = generation;
    slot.from = from;
    slot.to = m_classes;
    slot.text.assign(text);
  }
}

void BaseNode::AddClass(const char16_t* names, AddedClass& memo) {
  const uint64_t generation = Pool().GetGeneration();
  // The names are not compared here; only the starting list and the generation are. A memo used
  // with another text would hand out the wrong classes.
  if (memo.to != nullptr && memo.from == m_classes && memo.generation == generation) {
    m_classes = memo.to;
    return;
  }
  const CssNameList* const from = m_classes;
  AddClass(names);
  // Kept only when the pool kept its lists meanwhile.
  if (m_classes != nullptr && Pool().GetGeneration() == generation) memo = {generation, from, m_classes};
}

BaseNode::Extra& BaseNode::MakeExtra() {
  if (!m_extra) m_extra = std::make_unique<Extra>();
  return *m_extra;
}

void BaseNode::SetAuxText2(const std::u16string& text) {
  // Clearing a text that was never set must not allocate the extras.
  if (text.empty() && !m_extra) return;
  SetOptional(MakeExtra().auxText2, text);
}

void BaseNode::SetAuxText2(const char16_t* text) {
  if (text == nullptr) {
    if (m_extra) m_extra->auxText2.reset();
  } else {
    MakeExtra().auxText2 = text;
  }
}

void BaseNode::SetAuxText1(const std::u16string& text) {
  if (text.empty() && !m_extra) return;
  SetOptional(MakeExtra().auxText1, text);
}

void BaseNode::SetAttribute(const std::u16string& name, const std::u16string& value) {
  const std::u16string* pooled = Pool().Intern(name);
  auto& attributes = MakeExtra().attributes;
  for (auto& attribute : attributes) {
    if (attribute.first == pooled) {
      // Setting a name again replaces its value in place, so a name is listed once and keeps its
      // position.
      attribute.second = value;
      return;
    }
  }
  attributes.emplace_back(pooled, value);
}

void BaseNode::SetTestSection(const std::u16string& value) {
  SetAttribute(u"data-test-section", value);
}

void BaseNode::SetTestNode(const std::u16string& value) { SetAttribute(u"data-test-node", value); }

void BaseNode::SetTestValue(const std::u16string& key, const std::u16string& value) {
  // The key "total" becomes the attribute "data-test-value-total".
  SetAttribute(u"data-test-value-" + key, value);
}

void BaseNode::SetHref(const std::u16string& text) {
  if (text.empty()) {
    if (m_extra) m_extra->href.reset();
  } else if (text.find(u"://") != std::u16string::npos) {
    MakeExtra().href = text;
  } else if (text.front() == u'/') {
    // An absolute path of this system already brings the root slash.
    MakeExtra().href = u"file://" + text;
  } else {
    MakeExtra().href = u"file:///" + text;
  }
}

void BaseNode::DeleteChildren() {
  NodeList children;
  // The list is emptied before the first delete, so this node never lists a child that is already
  // gone.
  children.swap(m_children);
  for (INode* child : children) delete child;
}

SectionNode* BaseNode::AddSection(const char16_t* classes) {
  auto* node = new SectionNode(classes);
  AppendChild(node);
  return node;
}

SectionNode* BaseNode::AddSection(const std::u16string& classes) {
  auto* node = new SectionNode(classes);
  AppendChild(node);
  return node;
}

ParagraphNode* BaseNode::AddParagraph() {
  auto* node = new ParagraphNode();
  AppendChild(node);
  return node;
}

ParagraphNode* BaseNode::AddParagraph(const char16_t* text, const char16_t* classes) {
  auto* node = new ParagraphNode(text, classes);
  AppendChild(node);
  return node;
}

ParagraphNode* BaseNode::AddParagraph(const std::u16string& text, const std::u16string& classes) {
  auto* node = new ParagraphNode(text, classes);
  AppendChild(node);
  return node;
}

TextNode* BaseNode::AddText(const char16_t* text, const char16_t* classes) {
  // A null text still makes a text node, an empty one, unlike AddParagraph, where null leaves the
  // paragraph without a text node.
  auto* node = new TextNode(OrEmpty(text), classes);
  AppendChild(node);
  return node;
}

TextNode* BaseNode::AddText(const std::u16string& text, const std::u16string& classes) {
  auto* node = new TextNode(text, classes);
  AppendChild(node);
  return node;
}

LineBreakNode* BaseNode::AddLineBreak(const char16_t* classes) {
  auto* node = new LineBreakNode(classes);
  AppendChild(node);
  return node;
}

LineBreakNode* BaseNode::AddLineBreak(const std::u16string& classes) {
  auto* node = new LineBreakNode(classes);
  AppendChild(node);
  return node;
}

SectionNode* BaseNode::AddPageBreak(const char16_t* classes) {
  // Null is replaced first, since a std::u16string must not be built from a null pointer.
  return AddPageBreak(std::u16string(OrEmpty(classes)));
}

SectionNode* BaseNode::AddPageBreak(const std::u16string& classes) {
  auto* node = new SectionNode(u"pagebreakbefore");
  node->AddClassesText(classes);
  AppendChild(node);
  return node;
}

}  // namespace Report
