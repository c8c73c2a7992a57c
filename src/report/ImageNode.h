#pragma once
// An image ("img"): its text is the image file path.

#include <string>

#include "report/BaseNode.h"

namespace Report {

class ImageNode : public BaseNode {
 public:
  // A null path is taken as empty.
  explicit ImageNode(const char16_t* path, const char16_t* classes = nullptr);
  explicit ImageNode(const std::u16string& path, const std::u16string& classes = {});

  // "img"
  const std::u16string& GetTagName() const override;
  std::u16string GetText() const override { return m_text; }

 private:
  std::u16string m_text;
};

}  // namespace Report
