/*
 * Reads one side of a border from a computed style, ranks it against other sides and draws it. The
 * constructor copies width and colour but keeps only a pointer to the style text, which thickness,
 * priority and painting each compare again. A side without a style text keeps the defaults: no
 * thickness, priority 0, nothing painted.
 */
#include "report/CssBorderSide.h"

#include <string_view>

#include "foundation/FloatGeometry.h"
#include "report/CssColor.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"

namespace Report {

namespace {

bool IsNoneOrHidden(std::u16string_view style) { return style == u"none" || style == u"hidden"; }

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Decides between sides of equal width; a full unit of width outweighs any rank.
int StyleRank(std::u16string_view style) {
  if (style == u"dotted") return 1;
  if (style == u"dashed") return 2;
  if (style == u"solid") return 3;
  if (style == u"double") return 4;
  if (style == u"double-strong") return 5;
  return 0;
}

}  // namespace

CssBorderSide::CssBorderSide(const ICssStyle* style, int side) {
  if (style == nullptr || side < 0 || side > 3) return;
  struct SideIds {
    int style;
    int color;
  };
  static constexpr SideIds kIds[4] = {
      {CssProp::BorderLeftStyle, CssProp::BorderLeftColor},
      {CssProp::BorderTopStyle, CssProp::BorderTopColor},
      {CssProp::BorderRightStyle, CssProp::BorderRightColor},
      {CssProp::BorderBottomStyle, CssProp::BorderBottomColor},
  };
  m_style = style->GetPropertyText(kIds[side].style);
  // Leaves width 0 and no colour for these styles, but the style text stays, because GetPriority
  // must still see "hidden" to let it win.
  if (m_style == nullptr || IsNoneOrHidden(m_style)) return;
  const CssBorderWidth* width = nullptr;
  switch (side) {
    case 0: width = style->GetBorderLeftWidth(); break;
    case 1: width = style->GetBorderTopWidth(); break;
    case 2: width = style->GetBorderRightWidth(); break;
    default: width = style->GetBorderBottomWidth(); break;
  }
  if (width != nullptr) m_width = width->GetValue();
  m_color = CssColor(style->GetPropertyText(kIds[side].color)).GetColor();
}

float CssBorderSide::GetThickness() const {
  if (m_style == nullptr || m_width == 0) return 0;
  const std::u16string_view style(m_style);
  if (style == u"solid" || style == u"dashed" || style == u"dotted") return m_width;
  if (style == u"double") return 3 * m_width;
  if (style == u"double-strong") return 4 * m_width;
  return 0;
}

bool CssBorderSide::IsVisible() const {
  return m_style != nullptr && m_width != 0 && !IsNoneOrHidden(m_style) &&
         m_color != CssColor::NoColor;
}

int CssBorderSide::GetPriority() const {
  if (m_style == nullptr) return 0;
  const std::u16string_view style(m_style);
  if (style == u"none") return 0;
  // Stays above every drawn style up to a width of 999, which reaches at most 999005.
  if (style == u"hidden") return 1000000;
  // A solid side of width 1.5 gives 3 + 1500 = 1503 and a double one of width 1 gives 4 + 1000 =
  // 1004, so the wider wins. The cast drops what is left below a thousandth.
  return StyleRank(style) + static_cast<int>(m_width * 1000);
}

int CssBorderSide::Compare(const CssBorderSide& other) const {
  const int mine = GetPriority();
  const int theirs = other.GetPriority();
  return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

void CssBorderSide::KeepStronger(const CssBorderSide& other) {
  // A tie keeps this side, so between equals the order of merging decides.
  if (other.GetPriority() > GetPriority()) *this = other;
}

// Returns a reference to one of the two sides, not a copy, so both must outlive its use.
const CssBorderSide& CssBorderSide::Stronger(const CssBorderSide& other) const {
  return other.GetPriority() > GetPriority() ? other : *this;
}

void CssBorderSide::Paint(IBaseDevice& device, const FloatPoint& from, const FloatPoint& to,
                          BorderPaintMode mode) const {
  if (m_style == nullptr || m_width == 0 || m_color == CssColor::NoColor) return;
  const std::u16string_view style(m_style);
  const float w = m_width;
  const float thickness = GetThickness();
  // The normal on the right-hand side of the direction of travel (y grows
  // downwards, so left to right it points down).
  const float nx = -Sign(to.y - from.y);
  // A path from (0, 0) to (10, 0) gets the normal (0, 1). Sign drops the path's length, so the
  // distances given to shift are true ones for horizontal and vertical paths.
  const float ny = Sign(to.x - from.x);
  FloatPoint a = from;
  FloatPoint b = to;
  // Moves both ends together, and the moves add up: a later shift starts where the earlier one
  // left the path.
  auto shift = [&](float d) {
    a.x += d * nx;
    a.y += d * ny;
    b.x += d * nx;
    b.y += d * ny;
  };

  // Stays -1 for styles that need more than one line; an unknown style then matches no branch and
  // draws nothing.
  int dash = -1;
  if (style == u"solid") dash = IBaseDevice::LineSolid;
  else if (style == u"dashed") dash = IBaseDevice::LineDashed;
  else if (style == u"dotted") dash = IBaseDevice::LineDotted;

  if (dash >= 0) {
    if (mode == PaintInside) shift(w / 2);
    else if (mode == PaintOutside) shift(-thickness);
    device.DrawLine(m_color, w, dash, a, b);
  } else if (style == u"double") {
    if (mode == PaintInside) shift(w / 2);
    else if (mode == PaintOutside) shift(-thickness);
    else shift(-thickness / 2);
    device.DrawLine(m_color, w, IBaseDevice::LineSolid, a, b);
    // Leaves a gap of one width between the lines: with w = 1 and PaintInside they run at 0.5 and
    // 2.5.
    shift(2 * w);
    device.DrawLine(m_color, w, IBaseDevice::LineSolid, a, b);
  } else if (style == u"double-strong") {
    if (mode == PaintInside) shift(w);
    else if (mode == PaintOutside) shift(-thickness);
    else shift(-thickness / 2);
    device.DrawLine(m_color, w, IBaseDevice::LineSolid, a, b);
    device.DrawLine(m_color, 2 * w, IBaseDevice::LineSolid, a, b);
    // With w = 1 and PaintInside the thick line runs at 1 and the thin one at 3.5, in keeping with
    // the four widths of GetThickness.
    shift(2.5f * w);
    device.DrawLine(m_color, w, IBaseDevice::LineSolid, a, b);
  }
}

}  // namespace Report
