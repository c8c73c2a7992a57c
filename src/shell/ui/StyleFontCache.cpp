/*
 * GetStyleFont looks a style up in the application's cache and, on a miss, builds its entry for
 * the screen. Lookup and insertion both compare normalised styles, so raw values that normalise
 * alike share one entry. Face and zoom are not part of that key: after they change, old entries
 * keep being found until Clear or Add removes them.
 */
#include "shell/ui/StyleFontCache.h"

#include "shell/AppGlobals.h"
#include "foundation/TextStyleFlags.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "shell/ImpostazioniProgramma.h"

StyleFont::StyleFont(OWL::TDC& dc, int32_t style, const CStringW& faceName, int zoom)
    : m_style(NormaliseTextStyle(style)) {
  const int points = TextStylePointSize(m_style);
  m_font = std::make_unique<OWL::TFont>(faceName, FontHeightForDc(points, dc, zoom), 0, 0, 0,
                                        IsTextStyleBold(m_style) ? FW_BOLD : FW_NORMAL,
                                        static_cast<uint8_t>(VARIABLE_PITCH | FF_SWISS), IsTextStyleItalic(m_style),
                                        false, false, DEFAULT_CHARSET);
  // The save and restore pair gives the caller back its own font, leaving m_font unselected.
  dc.SaveDC();
  dc.SelectObject(*m_font);
  OWL::TTextMetrics metrics;
  // A height of 16 with external leading 1 gives 19; without metrics the line height stays 0.
  if (dc.GetTextMetrics(metrics)) m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading + 2;
  dc.RestoreDC();
}

StyleFont::~StyleFont() = default;

StyleFont* StyleFontCache::Find(int32_t style) const {
  const int32_t normalised = NormaliseTextStyle(style);
  for (const auto& entry : m_entries) {
    if (entry->GetStyle() == normalised) return entry.get();
  }
  return nullptr;
}

StyleFont* StyleFontCache::Add(OWL::TDC& dc, int32_t style, const CStringW& faceName, int zoom) {
  const int32_t normalised = NormaliseTextStyle(style);
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if ((*it)->GetStyle() == normalised) {
      // This destroys the old entry, ending the life of pointers handed out for it. The loop must
      // stop here, since erasing invalidates the iterator.
      m_entries.erase(it);
      break;
    }
  }
  m_entries.push_back(std::make_unique<StyleFont>(dc, normalised, faceName, zoom));
  return m_entries.back().get();
}

void StyleFontCache::Clear() { m_entries.clear(); }

int FontHeightForDc(int points, OWL::TDC& dc, int zoom) {
  return FontHeightForDpi(points, dc.GetDeviceCaps(LOGPIXELSY), zoom);
}

int FontHeightForScreen(int points, int zoom) {
  OWL::TScreenDC dc;
  return FontHeightForDc(points, dc, zoom);
}

StyleFont* GetStyleFont(int32_t style) {
  StyleFontCache* cache = GetStyleFontCache();
  if (cache == nullptr) return nullptr;
  if (StyleFont* found = cache->Find(style)) return found;
  const ImpostazioniProgramma* settings = GetProgramSettings();
  OWL::TScreenDC dc;
  return cache->Add(dc, style, settings->FontName, settings->Zoom);
}
