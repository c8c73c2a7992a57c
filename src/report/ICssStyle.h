#pragma once
// A rule of the report engine's CSS, as the views and visitors see it: a
// selector and up to 64 raw property texts, with typed values for the sixteen
// properties the layout reads most. A computed style is a rule too.

#include <cstdint>
#include <set>
#include <string>

namespace Report {

class CssBorderWidth;
class CssDisplay;
class CssFontSize;
class CssLength;
class ICssNode;
class ICssVisitor;

class ICssStyle {
 public:
  virtual ~ICssStyle() = default;
  virtual void Accept(ICssVisitor& visitor) const = 0;
  // The raw text of a property; null when the rule does not set it.
  virtual const char16_t* GetPropertyText(int id) const = 0;
  // Fills the set with the ids that have a text.
  virtual void GetDefinedProperties(std::set<int>& ids) const = 0;
  virtual bool Matches(const ICssNode* node) const = 0;
  virtual int GetSpecificity() const = 0;
  virtual std::u16string GetSelectorText() const = 0;

  // The rule's own typed values, parsed whenever their property is set.
  virtual const CssDisplay* GetDisplay() const = 0;
  virtual const CssFontSize* GetFontSize() const = 0;
  virtual const CssLength* GetHeight() const = 0;
  virtual const CssLength* GetWidth() const = 0;
  virtual const CssLength* GetMarginLeft() const = 0;
  virtual const CssLength* GetMarginTop() const = 0;
  virtual const CssLength* GetMarginRight() const = 0;
  virtual const CssLength* GetMarginBottom() const = 0;
  virtual const CssBorderWidth* GetBorderLeftWidth() const = 0;
  virtual const CssBorderWidth* GetBorderTopWidth() const = 0;
  virtual const CssBorderWidth* GetBorderRightWidth() const = 0;
  virtual const CssBorderWidth* GetBorderBottomWidth() const = 0;
  virtual const CssLength* GetPaddingLeft() const = 0;
  virtual const CssLength* GetPaddingTop() const = 0;
  virtual const CssLength* GetPaddingRight() const = 0;
  virtual const CssLength* GetPaddingBottom() const = 0;

  // The twelve box edges (margins, border widths, paddings; each left, top,
  // right, bottom) with em resolved against the rule's own font size, when
  // none of them is a percentage and the rule has fixed them; null
  // otherwise, and the caller resolves each edge itself. After the twelve
  // edges, the four sums (left, top, right, bottom) of margin, border width
  // and padding added in that order, each part left out (as 0) when its bit
  // of the index is set (1 margins, 2 borders, 4 paddings): sums k start at
  // 12 + 4 * k.
  static constexpr int kFixedEdgeCount = 12 + 4 * 8;
  virtual const float* GetFixedEdges() const { return nullptr; }
  // A number no other style of the process has, once the style is complete
  // (a computed style); 0 while its properties may still change. Caches of
  // what follows from a style key on it.
  virtual uint64_t GetSerial() const { return 0; }
};

}  // namespace Report
