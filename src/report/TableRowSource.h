#pragma once
// The body rows of a table made when they are needed instead of all at once
// with the document: a long table's rows then never exist all together. The
// PDF output that draws each page as soon as it is laid out makes each row
// when it measures the columns and again when it places the row, and lets it
// go with its views; any other reader makes the rows one after the other.
//
// A row made is a new node its caller owns. Its parent link is the table's
// body part, but the part does not list it (TableNode::GetChildren answers
// no body rows). A row made twice is the same row: the same classes, texts
// and serial ids, so anchors and the output do not change with the way the
// rows were made.
//
// Threads: rows are made in the thread that lays the document out.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Report {

class INode;

class TableRowSource {
 public:
  virtual ~TableRowSource() = default;

  virtual size_t GetRowCount() const = 0;
  // Row index (from 0) made anew below body; null for an index out of range.
  virtual std::unique_ptr<INode> MakeRow(size_t index, INode* body) const = 0;
  // The widest row: the sum of its cells' spans (a span of 0 counting as 1).
  virtual uint32_t GetRowWidth() const = 0;
  // Whether a row may hold a field, a bookmark (an outline level) or an
  // anchor name: walks that look only for those skip the rows when not.
  virtual bool MayHoldMarks() const = 0;
};

}  // namespace Report
