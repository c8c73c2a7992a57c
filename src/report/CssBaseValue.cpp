/*
 * Keeps the two flags in step: any text, even an empty one, counts as set, and null clears both.
 */
#include "report/CssBaseValue.h"

#include <string_view>

namespace Report {

bool IsInheritText(const char16_t* text) {
  return text != nullptr && std::u16string_view(text) == u"inherit";
}

void CssBaseValue::Parse(const char16_t* text) {
  Reset();
  if (text == nullptr) return;
  m_set = true;
  m_inherit = IsInheritText(text);
}

void CssBaseValue::Reset() {
  m_set = false;
  m_inherit = false;
}

}  // namespace Report
