#pragma once
// A run of text ("span"). A text node with an empty text is not visited at all.

#include <string>
#include <string_view>

#include "report/BaseNode.h"

namespace Report {

class TextNode : public BaseNode {
 public:
  // A null text is taken as empty.
  explicit TextNode(const char16_t* text, const char16_t* classes = nullptr);
  explicit TextNode(const std::u16string& text, const std::u16string& classes = {});

  // "span"
  const std::u16string& GetTagName() const override;
  std::u16string GetText() const override { return m_text; }
  const std::u16string& GetOwnText() const { return m_text; }
  // Whether the text holds a TAB (which the layout shows as a blank).
  bool HasTab() const { return m_hasTab; }
  void Accept(IDocVisitor& visitor) const override;

  void SetText(const std::u16string& text) {
    m_text = text;
    NoteTabs();
  }

 private:
  // A cell that keeps its text itself makes its text node from it, or lends one.
  friend class TableCellNode;
  explicit TextNode(NoSerialId) : BaseNode(NoSerialId{}) {}
  // Stands for the text a cell keeps: the cell as parent, the serial id it
  // reserved, a copy of its text (in the room this node already has).
  void StandFor(INode* cell, int serialId, std::u16string_view text) {
    LinkAsChildOf(cell, serialId);
    m_text.assign(text.data(), text.size());
    NoteTabs();
  }
  void NoteTabs() { m_hasTab = m_text.find(u'\t') != std::u16string::npos; }

  std::u16string m_text;
  bool m_hasTab = false;
};

}  // namespace Report
