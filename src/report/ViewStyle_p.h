#pragma once
// Reading a view's computed style: the raw texts of the properties that the
// style has no typed getter for, parsed on demand into their value classes.

#include <string_view>

#include "report/ICssStyle.h"

namespace Report {

// The property's raw text; null for no style or an unset property.
inline const char16_t* StyleText(const ICssStyle* style, int id) {
  return style != nullptr ? style->GetPropertyText(id) : nullptr;
}

// The property parsed into the value class V (unset when it has no text).
template <class V>
V StyleValue(const ICssStyle* style, int id) {
  return V(StyleText(style, id));
}

// True when the property's text is exactly the given one.
inline bool StyleTextIs(const ICssStyle* style, int id, std::u16string_view text) {
  const char16_t* own = StyleText(style, id);
  return own != nullptr && text == own;
}

}  // namespace Report
