#pragma once
// The screen fonts of the text styles (foundation/TextStyleFlags.h): one
// font per normalised style with its line height, made on first use and kept
// until the cache is cleared.
//
// The application's cache is made and deleted with the application-wide
// objects (foundation/AppGlobals.h); TApplication installs its maker.
//
// Errors: nothing fails; GetStyleFont answers null only while the
// application has no cache.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"

namespace OWL {
class TDC;
class TFont;
}  // namespace OWL

// One entry: a style's font and its line height on the device it was made for.
class StyleFont {
 public:
  // The font of the style (normalised): face, the height of the style's
  // point size on the device at the zoom, weight 700 when bold else 400,
  // italic by the style, variable pitch and Swiss family; the line height is
  // the font's height + external leading + 2 on that device.
  StyleFont(OWL::TDC& dc, int32_t style, const CStringW& faceName, int zoom);
  ~StyleFont();
  StyleFont(const StyleFont&) = delete;
  StyleFont& operator=(const StyleFont&) = delete;

  int32_t GetStyle() const { return m_style; }
  const CStringW& GetName() const { return m_name; }
  int GetLineHeight() const { return m_lineHeight; }
  // The font; null when it could not be made.
  const OWL::TFont* GetFont() const { return m_font.get(); }

 private:
  int32_t m_style = 0;
  CStringW m_name;  // not used
  int m_lineHeight = 0;
  int m_reserved = 0;
  std::unique_ptr<OWL::TFont> m_font;
};

class StyleFontCache {
 public:
  StyleFontCache() = default;
  StyleFontCache(const StyleFontCache&) = delete;
  StyleFontCache& operator=(const StyleFontCache&) = delete;

  // The entry of the normalised style; null when there is none.
  StyleFont* Find(int32_t style) const;
  // Replaces any entry of the same normalised style by a new one; answers it.
  StyleFont* Add(OWL::TDC& dc, int32_t style, const CStringW& faceName, int zoom);
  void Clear();
  size_t GetCount() const { return m_entries.size(); }

 private:
  std::vector<std::unique_ptr<StyleFont>> m_entries;
};

// The logical font height of a size in points on the device at the zoom
// (percent, 0 none); the points themselves on a device without resolution.
int FontHeightForDc(int points, OWL::TDC& dc, int zoom);
// The same on the screen.
int FontHeightForScreen(int points, int zoom);

// The application cache's entry of the style, made on first use on the
// screen with the program settings' text font and zoom; null without cache.
StyleFont* GetStyleFont(int32_t style);
