#pragma once
// Counts what a layout will go through, to size its progress: every element
// (entered or empty) and every non-empty text once, page header and footer
// included.

#include <memory>

#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "report/TableCellNode.h"
#include "report/TableRowSource.h"

namespace Report {

class NodeCounter : public IDocVisitor {
 public:
  bool IncludePageParts() override { return true; }
  void VisitEmpty(const INode&) override { ++m_count; }
  bool VisitEnter(const INode&) override {
    ++m_count;
    return true;
  }
  void VisitLeave(const INode&) override {}
  void VisitText(const INode&) override { ++m_count; }
  // The text node a cell's kept text stands for, entered and visited as text
  // when it is not empty, counted without being lent.
  void VisitKeptText(const TableCellNode& cell) override {
    if (!cell.GetKeptText().empty()) m_count += 2;
  }
  // Rows made later count as many as the first of them each: the rows of
  // one table are alike, and making each of them only to count would cost
  // as much as laying them out.
  void VisitRowsMadeLater(const INode& body, const TableRowSource& rows) override {
    ++m_count;
    for (const INode* row : body.GetChildren()) row->Accept(*this);
    const size_t count = rows.GetRowCount();
    const int before = m_count;
    if (count == 0) return;
    if (const std::unique_ptr<INode> first = rows.MakeRow(0, const_cast<INode*>(&body))) first->Accept(*this);
    m_count += (m_count - before) * static_cast<int>(count - 1);
  }
  virtual ~NodeCounter() = default;

  int GetCount() const { return m_count; }

 private:
  int m_count = 0;
};

}  // namespace Report
