#include "report/CssViewFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/IView.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

IBaseFont* ChooseFont(IBaseDevice& device, const ICssStyle* style);

}  // namespace

CssViewFont::CssViewFont(IBaseDevice& device, const IView* view)
    : m_font(DeviceFontOf(device, view != nullptr ? view->GetStyle() : nullptr)) {}

IBaseFont* CssViewFont::DeviceFontOf(IBaseDevice& device, const ICssStyle* style) {
  if (style == nullptr) return nullptr;
  const uint64_t key = style->GetSerial();
  if (key == 0) return ChooseFont(device, style);
  // A complete style always gives the same font on one device: the choice is
  // kept per style for the device last used on this thread.
  // The latest choices stand in a small table by the style's serial before
  // the map (a table's cells ask for a handful of styles in turn).
  struct Recent {
    uint64_t key = 0;
    IBaseFont* font = nullptr;
  };
  thread_local uint64_t cachedDevice = 0;
  thread_local Recent recent[8];
  thread_local std::unordered_map<uint64_t, IBaseFont*> cache;
  if (cachedDevice != device.GetSerial()) {
    cache.clear();
    for (Recent& entry : recent) entry = Recent();
    cachedDevice = device.GetSerial();
  }
  Recent& entry = recent[key % 8];
  if (entry.key == key) return entry.font;
  IBaseFont* font = nullptr;
  if (auto found = cache.find(key); found != cache.end()) {
    font = found->second;
  } else {
    font = ChooseFont(device, style);
    if (font == nullptr) return nullptr;
    cache.emplace(key, font);
  }
  entry = Recent{key, font};
  return font;
}

namespace {

IBaseFont* ChooseFont(IBaseDevice& device, const ICssStyle* style) {
  const float size = style->GetFontSize() != nullptr ? style->GetFontSize()->GetValue() : 0;
  const bool bold = StyleTextIs(style, CssProp::FontWeight, u"bold");
  const bool italic = StyleTextIs(style, CssProp::FontStyle, u"italic");
  if (const char16_t* families = StyleText(style, CssProp::FontFamily)) {
    // The names between the commas, blanks trimmed; empty ones are passed.
    std::u16string_view rest(families);
    std::u16string name;
    while (!rest.empty()) {
      const size_t comma = rest.find(u',');
      std::u16string_view piece = rest.substr(0, comma);
      rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
      const size_t first = piece.find_first_not_of(u' ');
      if (first == std::u16string_view::npos) continue;
      piece = piece.substr(first, piece.find_last_not_of(u' ') + 1 - first);
      name.assign(piece);
      if (IBaseFont* font = device.GetFont(name, size, bold, italic)) return font;
    }
  }
  return device.GetDefaultFont(size, bold, italic);
}

}  // namespace

std::u16string CssViewFont::GetFamily() const {
  return m_font != nullptr ? m_font->GetFamily() : std::u16string();
}

void* CssViewFont::GetHandle() const { return m_font != nullptr ? m_font->GetHandle() : nullptr; }

float CssViewFont::GetSize() const { return m_font != nullptr ? m_font->GetSize() : 0; }

bool CssViewFont::IsBold() const { return m_font != nullptr && m_font->IsBold(); }

bool CssViewFont::IsItalic() const { return m_font != nullptr && m_font->IsItalic(); }

bool CssViewFont::IsValid() const { return m_font != nullptr && m_font->IsValid(); }

}  // namespace Report
