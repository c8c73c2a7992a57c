#pragma once
// CSS values kept as text: one text, or a list of texts split at blanks.

#include <string>
#include <vector>

#include "report/CssBaseValue.h"

namespace Report {

class CssStringValue : public CssBaseValue {
 public:
  CssStringValue() = default;
  explicit CssStringValue(const char16_t* text) { Parse(text); }
  // The whole text is kept, unless it is "inherit".
  void Parse(const char16_t* text) override;
  void Reset() override;
  bool IsEmpty() const { return !m_set || m_text.empty(); }
  std::u16string GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

class CssStringListValue : public CssBaseValue {
 public:
  CssStringListValue() = default;
  explicit CssStringListValue(const char16_t* text) { Parse(text); }
  // Split at every blank; adjacent blanks give empty pieces, which are kept.
  void Parse(const char16_t* text) override;
  void Reset() override;
  int Count() const { return static_cast<int>(m_list.size()); }
  const std::vector<std::u16string>& GetList() const { return m_list; }

 private:
  std::vector<std::u16string> m_list;
};

}  // namespace Report
