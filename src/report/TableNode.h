#pragma once
// A table ("table").
//
// Every table has four parts, kept as its own children in the order caption,
// "thead", "tfoot", "tbody", and a list of column nodes that are not among its
// children. Generic code sees the rows of the body as the table's children:
// GetChildren answers them and AppendChild adds to the body.
//
// The visitor walk enters the table, then walks the caption (when it has
// content), the columns, the header, the footer and the body (each when it has
// rows), then leaves the table: the footer comes before the body.
//
// Body rows made later: with a row source (SetBodyRowSource) the body rows
// are made when a reader needs them, and the body lists none of them (see
// TableRowSource). The walk then hands the body and the source to the
// visitor's VisitRowsMadeLater.
//
// A body of texts only (SetBodyHoldsTextsOnly, as a table report's): a walk
// that looks only for marks (IDocVisitor::LooksOnlyForMarks) enters and
// leaves the body without walking its rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/BaseNode.h"

namespace Report {

class TableColumnNode;
class TableRowNode;
class TableRowSource;
class VirtualNode;

class TableNode : public BaseNode {
 public:
  TableNode();
  explicit TableNode(const char16_t* classes);
  explicit TableNode(const std::u16string& classes);
  ~TableNode() override;

  // "table"
  const std::u16string& GetTagName() const override;
  // The body's rows (the table's own list when it has no body part).
  const NodeList& GetChildren() const override;
  // Appends to the body part (the own list when there is none).
  void AppendChild(INode* child) override;
  void Accept(IDocVisitor& visitor) const override;
  // Also takes the node out of the column list, and forgets a part taken out.
  void RemoveChild(INode* child) override;

  // A new row appended to the body.
  TableRowNode* AddRow(const char16_t* classes = nullptr);
  TableRowNode* AddRow(const std::u16string& classes);
  // Appends an existing row (owned from now on) or a new one to the header or
  // the footer; null for a null row.
  TableRowNode* AddHeaderRow(TableRowNode* row);
  TableRowNode* AddHeaderRow();
  TableRowNode* AddHeaderRow(const char16_t* classes);
  TableRowNode* AddHeaderRow(const std::u16string& classes);
  TableRowNode* AddFooterRow(TableRowNode* row);
  TableRowNode* AddFooterRow();
  TableRowNode* AddFooterRow(const char16_t* classes);
  TableRowNode* AddFooterRow(const std::u16string& classes);
  TableColumnNode* AddColumn(const char16_t* classes = nullptr);
  TableColumnNode* AddColumn(const std::u16string& classes);
  // Takes ownership of the column; null is ignored.
  TableColumnNode* AddColumnNode(TableColumnNode* column);

  VirtualNode* GetCaption() const { return m_caption; }
  VirtualNode* GetHeader() const { return m_header; }
  VirtualNode* GetBody() const { return m_body; }
  VirtualNode* GetFooter() const { return m_footer; }
  // The node becomes the caption's content, replacing (and deleting) the
  // previous first node of the caption. Takes ownership.
  void SetCaption(INode* node);

  // Null when the index is out of range.
  TableColumnNode* GetColumn(uint16_t index) const;
  const std::vector<TableColumnNode*>& GetColumns() const { return m_columns; }
  // The larger of the number of column nodes and the widest row of the
  // header, body and footer (the sum of its cells' spans, a span of 0 counting
  // as 1), rows made later included.
  uint16_t GetColumnCount() const;

  // The body rows come from the source from now on (owned; null for none),
  // after any the body lists.
  void SetBodyRowSource(std::unique_ptr<TableRowSource> source);
  // Null when the body lists all its rows.
  const TableRowSource* GetBodyRowSource() const { return m_rowSource.get(); }

  // Set by a builder whose body rows hold texts only: no field, no bookmark.
  void SetBodyHoldsTextsOnly(bool on) { m_bodyTextsOnly = on; }

 private:
  void CreateParts();
  TableRowNode* AppendRow(VirtualNode* part, TableRowNode* row);

  VirtualNode* m_caption = nullptr;
  VirtualNode* m_header = nullptr;
  VirtualNode* m_body = nullptr;
  VirtualNode* m_footer = nullptr;
  std::vector<TableColumnNode*> m_columns;  // owned
  std::unique_ptr<TableRowSource> m_rowSource;
  bool m_bodyTextsOnly = false;
};

}  // namespace Report
