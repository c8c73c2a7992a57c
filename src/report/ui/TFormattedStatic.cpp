#include "report/ui/TFormattedStatic.h"

TFormattedStatic::TFormattedStatic(OWL::TWindow* parent, unsigned resourceId, const CStringW& text1,
                                   const CStringW& text2)
    : TStatic(parent, resourceId), m_text1(text1), m_text2(text2) {}

CStringW TFormattedStatic::Format(const CStringW& format, const CStringW& text1, const CStringW& text2) {
  const std::u16string_view source = format.View();
  std::u16string result;
  // Where the text after the first place starts: an empty second text takes
  // that joining text with it ("%s on %s" without a port is the device alone).
  size_t afterFirst = std::u16string::npos;
  int filled = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == u'%' && i + 1 < source.size() && source[i + 1] == u's' && filled < 2) {
      if (filled == 1 && text2.IsEmpty() && afterFirst != std::u16string::npos) result.resize(afterFirst);
      result += (filled == 0 ? text1 : text2).View();
      ++filled;
      ++i;
      if (filled == 1) afterFirst = result.size();
    } else {
      result.push_back(source[i]);
    }
  }
  return CStringW(result.c_str());
}

void TFormattedStatic::SetupWindow() {
  TStatic::SetupWindow();
  SetText(Format(GetText(), m_text1, m_text2));
}
