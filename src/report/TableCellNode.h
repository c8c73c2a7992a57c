#pragma once
// A table cell ("td") with its column span.
//
// Text kept by the cell: a cell made with its text (the constructors taking
// one, as a table report makes nearly all of its cells) keeps that text
// itself instead of as a child text node, since a long table has one per
// cell. Every reader still sees a cell of one text node: GetChildren makes
// the node the first time it is asked for (with the serial id the cell
// reserved for it, so anchors are those of a cell made with the node), Accept
// walks a text node lent for the walk, and a TextLoan lends one to the
// layout and painting of the cell's view for their own time. The text
// itself never changes after it is made (until SetText or the child list is
// changed), so readers in several threads may ask at the same time.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/BaseNode.h"
#include "report/CompactText.h"

namespace Report {

class TextNode;

class TableCellNode : public BaseNode {
 public:
  // An empty cell of span 1.
  TableCellNode() = default;
  // A cell holding one text (an empty one for a null text).
  TableCellNode(const char16_t* text, uint16_t span);
  TableCellNode(const char16_t* text, const char16_t* classes, uint16_t span = 1);
  TableCellNode(const std::u16string& text, uint16_t span);
  TableCellNode(std::u16string_view text, uint16_t span);
  TableCellNode(const std::u16string& text, const std::u16string& classes, uint16_t span = 1);
  ~TableCellNode() override;

  // "td"
  const std::u16string& GetTagName() const override;
  uint16_t GetColSpan() const override { return m_colSpan; }

  // --- The child list (the kept text made a node first, unless lent) ---
  const NodeList& GetChildren() const override;
  const NodeList& GetOwnChildren() const override { return GetChildren(); }
  void AppendChild(INode* child) override;
  void RemoveChild(INode* child) override;
  void DeleteChildren() override;
  void Accept(IDocVisitor& visitor) const override;
  std::u16string GetText() const override;

  // Deletes the cell's content and gives it one text node, which is answered.
  virtual TextNode* SetText(const std::u16string& text);
  virtual TextNode* SetText(const char16_t* text);

  void SetColSpan(uint16_t span) { m_colSpan = span; }

  // Whether the cell keeps its text itself (no text node made for good yet).
  bool KeepsTextItself() const { return m_textState.load(std::memory_order_acquire) == kKept; }
  // The text the cell keeps itself (empty for a cell that keeps none).
  std::u16string_view GetKeptText() const { return KeepsTextItself() ? m_text.View() : std::u16string_view(); }
  // The node as a cell that keeps its text itself; null for any other node.
  static const TableCellNode* KeepingText(const INode* node);

  // While a loan lives, a cell that keeps its text itself answers, in the
  // thread that made the loan, a child list of one text node lent for the
  // time (the same text, serial id and parent as the node it would make).
  // Loans of one cell nest: an inner one uses the outer one's node. Nothing
  // for any other node. Keep() makes the lent node the cell's own child, for
  // a view that goes on showing it, and answers the cell's node: another
  // thread may have made one first, which views of the lent node must then
  // show instead. Otherwise the lent node is taken back when the loan ends,
  // so nothing may hold it beyond.
  class TextLoan {
   public:
    explicit TextLoan(INode* node);
    ~TextLoan();
    TextLoan(TextLoan&& other) noexcept;
    TextLoan(const TextLoan&) = delete;
    TextLoan& operator=(const TextLoan&) = delete;
    TextLoan& operator=(TextLoan&&) = delete;

    INode* Keep();
    // The node lent; null when nothing is lent.
    const INode* GetLentNode() const;

    // A lent node and its list, kept by the thread for the next loans.
    struct Slot;

   private:
    // The slot of the node lent; null when nothing is lent.
    Slot* m_slot = nullptr;
  };

 private:
  enum : uint8_t { kChildren = 0, kKept = 1, kMade = 2 };
  // Moves a kept text into a text node of the cell's list for good.
  void MakeTextNode() const;
  void DropKeptText();

  uint16_t m_colSpan = 1;
  // kChildren: the child list is the content; kKept: the text is in m_text
  // and the list is empty; kMade: the list holds the text node made from it.
  mutable std::atomic<uint8_t> m_textState{kChildren};
  CompactText m_text;
};

}  // namespace Report
