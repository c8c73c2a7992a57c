/*
 * Stores the parsed text, whole or split at blanks, as its own copy once the base class has
 * handled the shared flags.
 */
#include "report/CssStringValue.h"

#include "report/StringTokenizer.h"

namespace Report {

void CssStringValue::Reset() {
  CssBaseValue::Reset();
  m_text.clear();
}

void CssStringValue::Parse(const char16_t* text) {
  CssBaseValue::Parse(text);
  if (text == nullptr || m_inherit) return;
  m_text = text;
}

void CssStringListValue::Reset() {
  CssBaseValue::Reset();
  m_list.clear();
}

void CssStringListValue::Parse(const char16_t* text) {
  CssBaseValue::Parse(text);
  // With "inherit" the list stays empty and only the base class's flags carry the meaning.
  if (text == nullptr || m_inherit) return;
  StringTokenizer pieces(text, u' ');
  while (const char16_t* piece = pieces.Next()) m_list.emplace_back(piece);
}

}  // namespace Report
