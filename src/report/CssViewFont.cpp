#include "report/CssViewFont.h"

#include <string>

#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/IView.h"
#include "report/StringTokenizer.h"
#include "report/ViewStyle_p.h"

namespace Report {

CssViewFont::CssViewFont(IBaseDevice& device, const IView* view) {
  const ICssStyle* style = view != nullptr ? view->GetStyle() : nullptr;
  if (style == nullptr) return;
  const float size = style->GetFontSize() != nullptr ? style->GetFontSize()->GetValue() : 0;
  const bool bold = StyleTextIs(style, CssProp::FontWeight, u"bold");
  const bool italic = StyleTextIs(style, CssProp::FontStyle, u"italic");
  if (const char16_t* families = StyleText(style, CssProp::FontFamily)) {
    StringTokenizer names(families, u',', StringTokenizer::TrimStart | StringTokenizer::TrimEnd);
    while (const char16_t* name = names.Next()) {
      if (*name == 0) continue;
      m_font = device.GetFont(name, size, bold, italic);
      if (m_font != nullptr) return;
    }
  }
  m_font = device.GetDefaultFont(size, bold, italic);
}

std::u16string CssViewFont::GetFamily() const {
  return m_font != nullptr ? m_font->GetFamily() : std::u16string();
}

void* CssViewFont::GetHandle() const { return m_font != nullptr ? m_font->GetHandle() : nullptr; }

float CssViewFont::GetSize() const { return m_font != nullptr ? m_font->GetSize() : 0; }

bool CssViewFont::IsBold() const { return m_font != nullptr && m_font->IsBold(); }

bool CssViewFont::IsItalic() const { return m_font != nullptr && m_font->IsItalic(); }

bool CssViewFont::IsValid() const { return m_font != nullptr && m_font->IsValid(); }

}  // namespace Report
