/*
 * Builds the table element out of four fixed parts: caption, header, footer and body. Child access
 * is redirected to the body, so callers see the body's rows as the table's children, while columns
 * are kept in a separate list. Accept walks caption, columns, header, footer and body in that
 * order, and body rows may be made one at a time from a row source during the walk. A part taken
 * out leaves a null pointer, which the methods check before use.
 */
#include "report/TableNode.h"

#include <algorithm>
#include <utility>

#include "report/IDocVisitor.h"
#include "report/TableColumnNode.h"
#include "report/TableRowNode.h"
#include "report/TableRowSource.h"
#include "report/VirtualNode.h"

namespace Report {

namespace {

bool HasContent(const VirtualNode* part) {
  return part != nullptr && !part->GetOwnChildren().empty();
}

// A span of 0 still takes one column, so spans 2, 0 and 3 give a width of 6.
uint32_t RowWidth(const INode& row) {
  uint32_t width = 0;
  for (const INode* cell : row.GetChildren()) {
    const uint16_t span = cell->GetColSpan();
    width += span == 0 ? 1 : span;
  }
  return width;
}

}  // namespace

void IDocVisitor::VisitRowsMadeLater(const INode& body, const TableRowSource& rows) {
  if (VisitEnter(body)) {
    for (const INode* row : body.GetChildren()) row->Accept(*this);
    // Rows that hold no marks are not made for a walk that looks for them.
    if (!LooksOnlyForMarks() || rows.MayHoldMarks()) {
      auto* parent = const_cast<INode*>(&body);
      for (size_t index = 0; index < rows.GetRowCount(); ++index) {
        // Each row lives only for its own visit and is destroyed before the next is made, so a
        // visitor must not keep pointers into it. A null row is skipped.
        if (const std::unique_ptr<INode> row = rows.MakeRow(index, parent)) row->Accept(*this);
      }
    }
  }
  VisitLeave(body);
}

TableNode::TableNode() { CreateParts(); }

TableNode::TableNode(const char16_t* classes) : BaseNode(classes) { CreateParts(); }

TableNode::TableNode(const std::u16string& classes) : BaseNode(classes) { CreateParts(); }

TableNode::~TableNode() {
  // AddColumnNode puts the columns in m_columns and in no child list, so the table deletes them
  // itself.
  for (TableColumnNode* column : m_columns) delete column;
}

void TableNode::CreateParts() {
  m_caption = new VirtualNode(u"caption");
  m_header = new VirtualNode(u"thead");
  m_footer = new VirtualNode(u"tfoot");
  m_body = new VirtualNode(u"tbody");
  // The base method must be named here: m_body is already set, so the table's own AppendChild
  // would put the parts inside the body.
  BaseNode::AppendChild(m_caption);
  BaseNode::AppendChild(m_header);
  BaseNode::AppendChild(m_footer);
  BaseNode::AppendChild(m_body);
}

const std::u16string& TableNode::GetTagName() const {
  static const std::u16string kTag = u"table";
  return kTag;
}

const NodeList& TableNode::GetChildren() const {
  return m_body != nullptr ? m_body->GetChildren() : BaseNode::GetChildren();
}

void TableNode::AppendChild(INode* child) {
  if (m_body != nullptr) {
    m_body->AppendChild(child);
  } else {
    BaseNode::AppendChild(child);
  }
}

void TableNode::Accept(IDocVisitor& visitor) const {
  if (visitor.VisitEnter(*this)) {
    if (HasContent(m_caption)) m_caption->Accept(visitor);
    for (const TableColumnNode* column : m_columns) column->Accept(visitor);
    if (HasContent(m_header)) m_header->Accept(visitor);
    if (HasContent(m_footer)) m_footer->Accept(visitor);
    // A source with rows takes precedence, but the body's own rows are not lost:
    // VisitRowsMadeLater visits them before the made ones.
    if (m_body != nullptr && m_rowSource != nullptr && m_rowSource->GetRowCount() > 0) {
      visitor.VisitRowsMadeLater(*m_body, *m_rowSource);
    } else if (HasContent(m_body) && m_bodyTextsOnly && visitor.LooksOnlyForMarks()) {
      // Rows of texts hold no marks.
      visitor.VisitEnter(*m_body);
      visitor.VisitLeave(*m_body);
    } else if (HasContent(m_body)) {
      m_body->Accept(visitor);
    }
  }
  visitor.VisitLeave(*this);
}

void TableNode::RemoveChild(INode* child) {
  if (child == nullptr) return;
  // Forgetting the pointer makes later calls take their path for a missing part: without a body,
  // for example, AppendChild adds to the table's own list. A removed column also leaves m_columns,
  // so the destructor no longer deletes it.
  if (child == m_caption) m_caption = nullptr;
  if (child == m_header) m_header = nullptr;
  if (child == m_footer) m_footer = nullptr;
  if (child == m_body) m_body = nullptr;
  m_columns.erase(std::remove(m_columns.begin(), m_columns.end(), child), m_columns.end());
  BaseNode::RemoveChild(child);
}

TableRowNode* TableNode::AddRow(const char16_t* classes) {
  auto* row = new TableRowNode(classes);
  AppendChild(row);
  return row;
}

TableRowNode* TableNode::AddRow(const std::u16string& classes) {
  auto* row = new TableRowNode(classes);
  AppendChild(row);
  return row;
}

// Takes ownership of the row in either case: a null answer for a row that was given means it has
// been deleted and must not be used.
TableRowNode* TableNode::AppendRow(VirtualNode* part, TableRowNode* row) {
  if (row == nullptr) return nullptr;
  if (part == nullptr) {
    // The part was taken out of the table: nobody would own the row.
    delete row;
    return nullptr;
  }
  part->AppendChild(row);
  return row;
}

TableRowNode* TableNode::AddHeaderRow(TableRowNode* row) { return AppendRow(m_header, row); }

TableRowNode* TableNode::AddHeaderRow() { return AppendRow(m_header, new TableRowNode()); }

TableRowNode* TableNode::AddHeaderRow(const char16_t* classes) {
  return AppendRow(m_header, new TableRowNode(classes));
}

TableRowNode* TableNode::AddHeaderRow(const std::u16string& classes) {
  return AppendRow(m_header, new TableRowNode(classes));
}

TableRowNode* TableNode::AddFooterRow(TableRowNode* row) { return AppendRow(m_footer, row); }

TableRowNode* TableNode::AddFooterRow() { return AppendRow(m_footer, new TableRowNode()); }

TableRowNode* TableNode::AddFooterRow(const char16_t* classes) {
  return AppendRow(m_footer, new TableRowNode(classes));
}

TableRowNode* TableNode::AddFooterRow(const std::u16string& classes) {
  return AppendRow(m_footer, new TableRowNode(classes));
}

TableColumnNode* TableNode::AddColumn(const char16_t* classes) {
  return AddColumnNode(new TableColumnNode(classes));
}

TableColumnNode* TableNode::AddColumn(const std::u16string& classes) {
  return AddColumnNode(new TableColumnNode(classes));
}

TableColumnNode* TableNode::AddColumnNode(TableColumnNode* column) {
  if (column == nullptr) return nullptr;
  // Set by hand because the column does not pass through AppendChild.
  column->SetParent(this);
  m_columns.push_back(column);
  return column;
}

void TableNode::SetCaption(INode* node) {
  if (node == nullptr) return;
  if (m_caption == nullptr) {
    delete node;
    return;
  }
  // The previous caption content is owned by the table: delete it rather
  // than leave it owned by nobody, once the new node has left it (it may
  // have come from inside it).
  INode* previous = nullptr;
  // When the node is already the caption's first child, previous stays null, so setting the same
  // node twice does not delete it.
  if (!m_caption->GetOwnChildren().empty() && m_caption->GetOwnChildren().front() != node) {
    previous = m_caption->GetOwnChildren().front();
    m_caption->RemoveChild(previous);
  }
  m_caption->AppendChild(node);
  delete previous;
}

TableColumnNode* TableNode::GetColumn(uint16_t index) const {
  return index < m_columns.size() ? m_columns[index] : nullptr;
}

// The widest of the column list, the header, body and footer rows and the row source: 2 columns, a
// header row of 3 and a source of 5 give 5. The parts' rows are measured again on each call, so
// keep the result when looping.
uint16_t TableNode::GetColumnCount() const {
  uint32_t count = static_cast<uint32_t>(m_columns.size());
  for (const VirtualNode* part : {m_header, m_body, m_footer}) {
    if (part == nullptr) continue;
    for (const INode* row : part->GetOwnChildren()) count = std::max(count, RowWidth(*row));
  }
  if (m_rowSource != nullptr && m_rowSource->GetRowCount() > 0) count = std::max(count, m_rowSource->GetRowWidth());
  return static_cast<uint16_t>(count);
}

// The former source is destroyed; a null one leaves Accept with the body's own rows only.
void TableNode::SetBodyRowSource(std::unique_ptr<TableRowSource> source) { m_rowSource = std::move(source); }

}  // namespace Report
