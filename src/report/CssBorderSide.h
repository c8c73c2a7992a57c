#pragma once
// One border side of a computed style: style, width and colour.
//
// Sides are numbered 0 left, 1 top, 2 right, 3 bottom. The style text points
// into the computed style it was taken from, so a side is valid only as long
// as that style (the style sheet keeps computed styles until it is reset or
// destroyed).
//
// Where table cells meet, the side with the higher priority wins: "hidden"
// beats everything, then the style rank (dotted, dashed, solid, double,
// double-strong) plus a thousand per point of width.

#include <cstdint>

struct FloatPoint;

namespace Report {

class IBaseDevice;
class ICssStyle;

class CssBorderSide {
 public:
  // Where the lines lie relative to the path, looking along it: 0 on the
  // left-hand side, 1 on the right-hand side (box borders, drawn clockwise,
  // so inside the box), 2 centred on it (table grid lines).
  enum BorderPaintMode { PaintOutside = 0, PaintInside = 1, PaintCentered = 2 };

  CssBorderSide() = default;
  CssBorderSide(const ICssStyle* style, int side);

  // The painted thickness: 3 widths for "double", 4 for "double-strong".
  float GetThickness() const;
  bool IsVisible() const;
  int GetPriority() const;
  // 1 when this side is stronger, -1 when weaker, 0 when equal.
  int Compare(const CssBorderSide& other) const;
  // Takes the other side when its priority is strictly higher.
  void KeepStronger(const CssBorderSide& other);
  const CssBorderSide& Stronger(const CssBorderSide& other) const;
  void Paint(IBaseDevice& device, const FloatPoint& from, const FloatPoint& to,
             BorderPaintMode mode) const;

  const char16_t* GetStyle() const { return m_style; }
  float GetWidth() const { return m_width; }
  uint32_t GetColor() const { return m_color; }

 private:
  const char16_t* m_style = nullptr;
  float m_width = 0;
  uint32_t m_color = 0xFE000000u;
};

}  // namespace Report
