#pragma once
// A walker over a document tree (INode::Accept drives it).
//
// Element nodes are entered and left; elements without content (line breaks,
// table columns) are visited as empty; text nodes with a non-empty text are
// entered, visited as text and left.

namespace Report {

class INode;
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
  // The body part of a table whose rows are made as they are needed
  // (TableRowSource), when it has any: by default the part is entered, each
  // row is made, walked and let go in turn, and the part is left, as the
  // walk of a body listing the rows would go.
  virtual void VisitRowsMadeLater(const INode& body, const TableRowSource& rows);

 protected:
  // For walks that look only for fields, bookmarks or anchor names: rows
  // made later are made and walked only when they may hold any; otherwise
  // the body is walked with the rows it lists.
  void VisitRowsMadeLaterForMarks(const INode& body, const TableRowSource& rows);

  // Visitors are not deleted through this interface.
  ~IDocVisitor() = default;
};

}  // namespace Report
