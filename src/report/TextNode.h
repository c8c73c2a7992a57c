#pragma once
// A run of text ("span"). A text node with an empty text is not visited at all.

#include <string>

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
  void Accept(IDocVisitor& visitor) const override;

  void SetText(const std::u16string& text) { m_text = text; }

 private:
  std::u16string m_text;
};

}  // namespace Report
