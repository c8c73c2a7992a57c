#pragma once
// A walker over a document tree (INode::Accept drives it).
//
// Element nodes are entered and left; elements without content (line breaks,
// table columns) are visited as empty; text nodes with a non-empty text are
// entered, visited as text and left.

namespace Report {

class INode;
class TableCellNode;
class TableRowSource;

class IDocVisitor {
 public:
  // Whether a document also walks its page header before and its page footer
  // after the body.
  virtual bool IncludePageParts() = 0;
  virtual void VisitEmpty(const INode& node) = 0;
  // False skips the node's children (the node is still left).
  virtual bool VisitEnter(const INode& node) = 0;
  virtual void VisitLeave(const INode& node) = 0;
  virtual void VisitText(const INode& node) = 0;
  // A walk that looks only for fields and bookmarks (their nodes, levels and
  // anchor names), never at texts, passes over what cannot hold any: the
  // texts table cells keep themselves, the body rows of a table that holds
  // texts only (TableNode::SetBodyHoldsTextsOnly) and rows made later that
  // hold none (TableRowSource::MayHoldMarks). The body is still entered and
  // left.
  virtual bool LooksOnlyForMarks() const { return false; }
  // The body part of a table whose rows are made as they are needed
  // (TableRowSource), when it has any: by default the part is entered, each
  // row is made, walked and let go in turn, and the part is left, as the
  // walk of a body listing the rows would go.
  virtual void VisitRowsMadeLater(const INode& body, const TableRowSource& rows);
  // The content of an entered table cell that keeps its text itself
  // (TableCellNode): by default a text node is lent for the walk and walked,
  // as the cell's child would be.
  virtual void VisitKeptText(const TableCellNode& cell);

 protected:
  // Visitors are not deleted through this interface.
  ~IDocVisitor() = default;
};

}  // namespace Report
