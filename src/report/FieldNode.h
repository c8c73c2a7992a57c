#pragma once
// A field filled in at layout time ("field"): its text is the name of the view
// variable shown, such as "page-nr" or "total-pages".

#include <string>

#include "report/BaseNode.h"

namespace Report {

class FieldNode : public BaseNode {
 public:
  // A null name is taken as empty.
  explicit FieldNode(const char16_t* name, const char16_t* classes = nullptr);
  explicit FieldNode(const std::u16string& name, const std::u16string& classes = {});

  // "field"
  const std::u16string& GetTagName() const override;
  std::u16string GetText() const override { return m_text; }

 private:
  std::u16string m_text;
};

}  // namespace Report
