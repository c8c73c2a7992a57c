#include "report/TableCellNode.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "report/IDocVisitor.h"
#include "report/TextNode.h"

namespace Report {

namespace {

// Making a kept text's node for good, between threads reading one document.
std::mutex g_makeMutex;

// The loans of this thread, innermost last. The lists are on the heap so
// that a flow holding one keeps it while other loans come and go; lists and
// nodes no longer lent are kept with their room, so a loan rarely allocates.
struct Lent {
  const TableCellNode* cell;
  TextNode* node;
  std::unique_ptr<NodeList> list;
};
thread_local std::vector<Lent> t_loans;
thread_local std::vector<std::unique_ptr<TextNode>> t_spareNodes;
thread_local std::vector<std::unique_ptr<NodeList>> t_spareLists;

const Lent* FindLoan(const TableCellNode* cell) {
  for (auto loan = t_loans.rbegin(); loan != t_loans.rend(); ++loan) {
    if (loan->cell == cell) return &*loan;
  }
  return nullptr;
}

}  // namespace

TableCellNode::TableCellNode(const char16_t* text, uint16_t span)
    : TableCellNode(text, nullptr, span) {}

TableCellNode::TableCellNode(const char16_t* text, const char16_t* classes, uint16_t span)
    : BaseNode(classes), m_colSpan(span), m_textState(kKept), m_text(text != nullptr ? text : u"") {
  // The serial id of the text node, taken now as when the node was made here.
  TakeSerialId();
}

TableCellNode::TableCellNode(const std::u16string& text, uint16_t span)
    : TableCellNode(text, std::u16string(), span) {}

TableCellNode::TableCellNode(const std::u16string& text, const std::u16string& classes,
                             uint16_t span)
    : BaseNode(classes), m_colSpan(span), m_textState(kKept), m_text(text) {
  TakeSerialId();
}

TableCellNode::~TableCellNode() = default;

const std::u16string& TableCellNode::GetTagName() const {
  static const std::u16string kTag = u"td";
  return kTag;
}

// --- The kept text ---

void TableCellNode::MakeTextNode() const {
  std::lock_guard<std::mutex> lock(g_makeMutex);
  if (m_textState.load(std::memory_order_relaxed) != kKept) return;
  auto* node = new TextNode(NoSerialId{});
  // The kept text stays as it is: a loan in another thread may be reading it.
  node->StandFor(const_cast<TableCellNode*>(this), GetSerialId() + 1, m_text);
  const_cast<TableCellNode*>(this)->AdoptChild(node);
  m_textState.store(kMade, std::memory_order_release);
}

void TableCellNode::DropKeptText() {
  if (m_textState.load(std::memory_order_acquire) == kChildren) return;
  m_textState.store(kChildren, std::memory_order_release);
  std::u16string().swap(m_text);
}

const NodeList& TableCellNode::GetChildren() const {
  if (KeepsTextItself()) {
    if (const Lent* loan = FindLoan(this)) return *loan->list;
    MakeTextNode();
  }
  return BaseNode::GetChildren();
}

void TableCellNode::AppendChild(INode* child) {
  if (child == nullptr) return;
  if (KeepsTextItself()) MakeTextNode();
  BaseNode::AppendChild(child);
}

void TableCellNode::RemoveChild(INode* child) {
  if (child == nullptr) return;
  if (KeepsTextItself()) MakeTextNode();
  BaseNode::RemoveChild(child);
}

void TableCellNode::DeleteChildren() {
  DropKeptText();
  BaseNode::DeleteChildren();
}

void TableCellNode::Accept(IDocVisitor& visitor) const {
  if (!KeepsTextItself()) {
    BaseNode::Accept(visitor);
    return;
  }
  // As a cell of one text node, the node lent for the walk.
  if (visitor.VisitEnter(*this)) {
    const TextLoan loan(const_cast<TableCellNode*>(this));
    for (const INode* child : GetChildren()) child->Accept(visitor);
  }
  visitor.VisitLeave(*this);
}

std::u16string TableCellNode::GetText() const {
  return KeepsTextItself() ? m_text : BaseNode::GetText();
}

TextNode* TableCellNode::SetText(const std::u16string& text) {
  DeleteChildren();
  auto* node = new TextNode(text);
  AppendChild(node);
  return node;
}

TextNode* TableCellNode::SetText(const char16_t* text) {
  DeleteChildren();
  auto* node = new TextNode(text);
  AppendChild(node);
  return node;
}

// --- Loans ---

TableCellNode::TextLoan::TextLoan(INode* node) {
  if (node == nullptr || typeid(*node) != typeid(TableCellNode)) return;
  const auto* cell = static_cast<const TableCellNode*>(node);
  if (!cell->KeepsTextItself() || FindLoan(cell) != nullptr) return;
  std::unique_ptr<TextNode> lent;
  if (!t_spareNodes.empty()) {
    lent = std::move(t_spareNodes.back());
    t_spareNodes.pop_back();
  } else {
    lent.reset(new TextNode(NoSerialId{}));
  }
  lent->StandFor(const_cast<TableCellNode*>(cell), cell->GetSerialId() + 1, cell->m_text);
  std::unique_ptr<NodeList> list;
  if (!t_spareLists.empty()) {
    list = std::move(t_spareLists.back());
    t_spareLists.pop_back();
  } else {
    list = std::make_unique<NodeList>();
  }
  list->assign(1, lent.get());
  m_cell = cell;
  m_node = lent.get();
  t_loans.push_back({cell, lent.release(), std::move(list)});
}

TableCellNode::TextLoan::TextLoan(TextLoan&& other) noexcept
    : m_cell(std::exchange(other.m_cell, nullptr)), m_node(std::exchange(other.m_node, nullptr)) {}

TableCellNode::TextLoan::~TextLoan() {
  if (m_cell == nullptr) return;
  // Loans end in the reverse order they were made (or out of order, moved).
  for (auto loan = t_loans.end(); loan != t_loans.begin();) {
    --loan;
    if (loan->cell != m_cell) continue;
    loan->list->clear();
    t_spareLists.push_back(std::move(loan->list));
    // A kept node is the cell's now.
    if (m_node != nullptr) t_spareNodes.emplace_back(loan->node);
    t_loans.erase(loan);
    break;
  }
}

void TableCellNode::TextLoan::Keep() {
  if (m_cell == nullptr || m_node == nullptr) return;
  TextNode* node = std::exchange(m_node, nullptr);
  auto* cell = const_cast<TableCellNode*>(m_cell);
  std::lock_guard<std::mutex> lock(g_makeMutex);
  if (cell->m_textState.load(std::memory_order_relaxed) == kKept) {
    cell->AdoptChild(node);
    cell->m_textState.store(kMade, std::memory_order_release);
    return;
  }
  // Another thread made the cell's node meanwhile; views of this one still
  // show it, so it lives as long as the process.
  static std::vector<std::unique_ptr<TextNode>> s_orphans;
  s_orphans.emplace_back(node);
}

}  // namespace Report
