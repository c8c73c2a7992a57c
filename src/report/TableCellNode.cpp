#include "report/TableCellNode.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "report/IDocVisitor.h"
#include "report/TextNode.h"

namespace Report {

struct TableCellNode::TextLoan::Slot {
  // The cell lent to; null while the slot is free.
  const TableCellNode* cell = nullptr;
  // Made on first use and kept, with the room of its text, for the next
  // loans; a node kept by its cell is replaced.
  std::unique_ptr<TextNode> node;
  NodeList list;
};

namespace {

using Slot = TableCellNode::TextLoan::Slot;

// Making a kept text's node for good, between threads reading one document.
std::mutex g_makeMutex;

// The slots of this thread's loans; their places stay while loans come and
// go (a flow holds the lent list).
struct Loans {
  std::vector<std::unique_ptr<Slot>> slots;
  int lent = 0;

  Slot* Find(const TableCellNode* cell) const {
    if (lent == 0) return nullptr;
    for (const auto& slot : slots) {
      if (slot->cell == cell) return slot.get();
    }
    return nullptr;
  }
  Slot* Free() {
    for (const auto& slot : slots) {
      if (slot->cell == nullptr) return slot.get();
    }
    slots.push_back(std::make_unique<Slot>());
    return slots.back().get();
  }
};
thread_local Loans t_loans;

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

TableCellNode::TableCellNode(std::u16string_view text, uint16_t span)
    : m_colSpan(span), m_textState(kKept), m_text(text) {
  TakeSerialId();
}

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

const TableCellNode* TableCellNode::KeepingText(const INode* node) {
  if (node == nullptr || typeid(*node) != typeid(TableCellNode)) return nullptr;
  const auto* cell = static_cast<const TableCellNode*>(node);
  return cell->KeepsTextItself() ? cell : nullptr;
}

// --- The kept text ---

void TableCellNode::MakeTextNode() const {
  std::lock_guard<std::mutex> lock(g_makeMutex);
  if (m_textState.load(std::memory_order_relaxed) != kKept) return;
  auto* node = new TextNode(NoSerialId{});
  // The kept text stays as it is: a loan in another thread may be reading it.
  node->StandFor(const_cast<TableCellNode*>(this), GetSerialId() + 1, m_text.View());
  const_cast<TableCellNode*>(this)->AdoptChild(node);
  m_textState.store(kMade, std::memory_order_release);
}

void TableCellNode::DropKeptText() {
  if (m_textState.load(std::memory_order_acquire) == kChildren) return;
  m_textState.store(kChildren, std::memory_order_release);
  m_text.Clear();
}

const NodeList& TableCellNode::GetChildren() const {
  if (m_textState.load(std::memory_order_acquire) != kChildren) {
    // A loan of this thread goes on answering its node even when another
    // thread has made the cell's own meanwhile: a flow keeps one list.
    if (const Slot* slot = t_loans.Find(this)) return slot->list;
    if (KeepsTextItself()) MakeTextNode();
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
  // As a cell of one text node (see IDocVisitor::VisitKeptText); a walk for
  // marks passes over a text.
  if (visitor.VisitEnter(*this) && !visitor.LooksOnlyForMarks()) visitor.VisitKeptText(*this);
  visitor.VisitLeave(*this);
}

void IDocVisitor::VisitKeptText(const TableCellNode& cell) {
  // The node lent for the walk.
  const TableCellNode::TextLoan loan(const_cast<TableCellNode*>(&cell));
  for (const INode* child : cell.GetChildren()) child->Accept(*this);
}

std::u16string TableCellNode::GetText() const {
  return KeepsTextItself() ? m_text.ToString() : BaseNode::GetText();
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
  const TableCellNode* cell = KeepingText(node);
  if (cell == nullptr) return;
  Loans& loans = t_loans;
  if (loans.Find(cell) != nullptr) return;
  Slot* slot = loans.Free();
  if (slot->node == nullptr) slot->node.reset(new TextNode(NoSerialId{}));
  slot->node->StandFor(const_cast<TableCellNode*>(cell), cell->GetSerialId() + 1, cell->m_text.View());
  slot->list.assign(1, slot->node.get());
  slot->cell = cell;
  ++loans.lent;
  m_slot = slot;
}

TableCellNode::TextLoan::TextLoan(TextLoan&& other) noexcept : m_slot(std::exchange(other.m_slot, nullptr)) {}

TableCellNode::TextLoan::~TextLoan() {
  if (m_slot == nullptr) return;
  m_slot->cell = nullptr;
  --t_loans.lent;
}

const INode* TableCellNode::TextLoan::GetLentNode() const {
  return m_slot != nullptr ? m_slot->list.front() : nullptr;
}

INode* TableCellNode::TextLoan::Keep() {
  if (m_slot == nullptr) return nullptr;
  auto* cell = const_cast<TableCellNode*>(m_slot->cell);
  std::lock_guard<std::mutex> lock(g_makeMutex);
  if (cell->m_textState.load(std::memory_order_relaxed) == kKept && m_slot->node != nullptr) {
    cell->AdoptChild(m_slot->node.release());
    cell->m_textState.store(kMade, std::memory_order_release);
  }
  // The cell's own node: the lent one, or the one another thread made
  // meanwhile (the lent one then goes back to the thread's slots).
  const NodeList& own = cell->BaseNode::GetChildren();
  return own.empty() ? nullptr : own.front();
}

}  // namespace Report
