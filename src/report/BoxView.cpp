/*
 * Computes the edges of a CSS box, the rectangles they leave, and paints its background and
 * borders. Each edge starts as a length in the computed style, is resolved against the view's font
 * or its parent, and counts as zero when its part is suppressed. Where the style offers
 * precomputed edges and the view has a parent, the content and outer sizes take those instead of
 * resolving each length. Percentages ask the parent for its content size, which may in turn depend
 * on that parent's own edges, so sizes have to be settled from the outside in. Painting uses the
 * same rectangles and leaves the device with its origin at the content.
 */
#include "report/BoxView.h"

#include <algorithm>

#include "report/CssBorderSide.h"
#include "report/CssColor.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/ViewStyle_p.h"

namespace Report {

BoxView::BoxView(INode* node, DocViewContext* context, IView* parent)
    : AbstractView(node, context, parent) {}

// --- Lengths ---

CssLength BoxView::ResolveHorizontalLength(const CssLength& length) const {
  // Works on a copy, because the style's own length must stay relative for other views that
  // resolve it.
  CssLength resolved = length;
  const IView* parent = GetParentView();
  if (parent == nullptr) return resolved;
  if (resolved.IsEm()) {
    resolved.ResolveRelative(GetFontSize());
  } else if (resolved.IsPercent()) {
    resolved.ResolveRelative(parent->GetContentSize().width);
  }
  return resolved;
}

CssLength BoxView::ResolveVerticalLength(const CssLength& length) const {
  CssLength resolved = length;
  const IView* parent = GetParentView();
  if (parent == nullptr) return resolved;
  if (resolved.IsEm()) {
    resolved.ResolveRelative(GetFontSize());
  } else if (resolved.IsPercent()) {
    // With a parent declared 200 high and 100 wide inside, 10% is 20 here but 10 for a horizontal
    // edge. A parent height that is itself relative or absent is not used; the content width
    // stands in for it.
    const ICssStyle* parentStyle = parent->GetStyle();
    const CssLength* height = parentStyle != nullptr ? parentStyle->GetHeight() : nullptr;
    resolved.ResolveRelative(height != nullptr && height->IsAbsolute()
                                 ? height->GetValue()
                                 : parent->GetContentSize().width);
  }
  return resolved;
}

float BoxView::HorizontalEdge(const CssLength* length, int part) const {
  // The suppression test comes first, so a suppressed edge never asks the parent for its size.
  if ((m_suppressed & part) != 0 || length == nullptr) return 0;
  return ResolveHorizontalLength(*length).GetValue();
}

float BoxView::VerticalEdge(const CssLength* length, int part) const {
  if ((m_suppressed & part) != 0 || length == nullptr) return 0;
  return ResolveVerticalLength(*length).GetValue();
}

// Each edge is 0 without a style or when its part is suppressed.
float BoxView::MarginLeft() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetMarginLeft(), SuppressMargins) : 0;
}
float BoxView::MarginTop() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetMarginTop(), SuppressMargins) : 0;
}
float BoxView::MarginRight() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetMarginRight(), SuppressMargins) : 0;
}
float BoxView::MarginBottom() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetMarginBottom(), SuppressMargins) : 0;
}
float BoxView::BorderLeft() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetBorderLeftWidth(), SuppressBorders) : 0;
}
float BoxView::BorderTop() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetBorderTopWidth(), SuppressBorders) : 0;
}
float BoxView::BorderRight() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetBorderRightWidth(), SuppressBorders) : 0;
}
float BoxView::BorderBottom() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetBorderBottomWidth(), SuppressBorders) : 0;
}
float BoxView::PaddingLeft() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetPaddingLeft(), SuppressPaddings) : 0;
}
float BoxView::PaddingTop() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetPaddingTop(), SuppressPaddings) : 0;
}
float BoxView::PaddingRight() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? HorizontalEdge(style->GetPaddingRight(), SuppressPaddings) : 0;
}
float BoxView::PaddingBottom() const {
  const ICssStyle* style = GetStyle();
  return style != nullptr ? VerticalEdge(style->GetPaddingBottom(), SuppressPaddings) : 0;
}

// --- Rectangles ---

namespace {

// Insets one axis by the two sums, unless they do not fit in the extent.
void InsetAxis(float extent, float before, float after, float& low, float& high) {
  // An extent of 10 with insets 6 and 5 stays 0 to 10. With 6 and 4 it becomes 6 to 6, which is
  // empty but still fits, since only a larger sum is rejected. High therefore never falls below
  // low for a non-negative extent and insets.
  if (extent < before + after) {
    low = 0;
    high = extent;
  } else {
    low = before;
    high = extent - after;
  }
}

FloatRect Inset(const FloatSize& size, float left, float top, float right, float bottom) {
  float l = 0, r = 0, t = 0, b = 0;
  InsetAxis(size.width, left, right, l, r);
  InsetAxis(size.height, top, bottom, t, b);
  return FloatRect(l, t, r, b);
}

}  // namespace

// Goes through the edge getters directly, not through the fixed edges.
FloatRect BoxView::GetBorderBoxRect(const FloatSize& size) const {
  return Inset(size, MarginLeft(), MarginTop(), MarginRight(), MarginBottom());
}

// The edges of each side (left, top, right, bottom), as the edge getters
// give them, from the style's fixed edges when it has them.
void BoxView::GetEdges(float margins[4], float borders[4], float paddings[4]) const {
  const ICssStyle* style = GetStyle();
  // A view without a parent skips the fixed edges and takes what the getters give, where em and
  // percent stay unresolved.
  const float* fixed = style != nullptr && GetParentView() != nullptr ? style->GetFixedEdges() : nullptr;
  if (fixed == nullptr) {
    const float m[4] = {MarginLeft(), MarginTop(), MarginRight(), MarginBottom()};
    const float b[4] = {BorderLeft(), BorderTop(), BorderRight(), BorderBottom()};
    const float p[4] = {PaddingLeft(), PaddingTop(), PaddingRight(), PaddingBottom()};
    std::copy(m, m + 4, margins);
    std::copy(b, b + 4, borders);
    std::copy(p, p + 4, paddings);
    return;
  }
  const bool noMargins = (m_suppressed & SuppressMargins) != 0;
  const bool noBorders = (m_suppressed & SuppressBorders) != 0;
  const bool noPaddings = (m_suppressed & SuppressPaddings) != 0;
  for (int side = 0; side < 4; ++side) {
    // The fixed array holds margins at 0 to 3, borders at 4 to 7 and paddings at 8 to 11, each as
    // left, top, right, bottom. This path does not call the virtual edge getters, so suppression
    // has to be applied here again.
    margins[side] = noMargins ? 0 : fixed[side];
    borders[side] = noBorders ? 0 : fixed[4 + side];
    paddings[side] = noPaddings ? 0 : fixed[8 + side];
  }
}

void BoxView::GetEdgeSums(float sums[4]) const {
  const ICssStyle* style = GetStyle();
  const float* fixed = style != nullptr && GetParentView() != nullptr ? style->GetFixedEdges() : nullptr;
  if (fixed == nullptr) {
    float m[4], b[4], p[4];
    GetEdges(m, b, p);
    // Margin, border, padding is the order to keep: float sums can round differently in another
    // order.
    for (int side = 0; side < 4; ++side) sums[side] = m[side] + b[side] + p[side];
    return;
  }
  // The style's sums without the parts this box leaves out, as the edges
  // above add them (a long table asks for them many times per cell).
  static_assert(SuppressMargins == 1 && SuppressBorders == 2 && SuppressPaddings == 4);
  // After the twelve edges come eight groups of four sums, one for each combination of suppressed
  // parts. A box without margins and borders has mask 3 and reads from 12 + 4 * 3 = 24, the
  // paddings alone. The background bit must be masked off, because it has no width and would point
  // past the eighth group.
  const float* kept = fixed + 12 + 4 * (m_suppressed & (SuppressMargins | SuppressBorders | SuppressPaddings));
  std::copy(kept, kept + 4, sums);
}

FloatRect BoxView::GetContentRect(const FloatSize& size) const {
  float sums[4];
  GetEdgeSums(sums);
  return Inset(size, sums[0], sums[1], sums[2], sums[3]);
}

// This is the size that percentage edges of child views are taken of.
FloatSize BoxView::GetContentSize() const { return GetContentRect().Size(); }

// The reverse of GetContentRect when the edges fit: content 100 wide with margin 2, border 0.5 and
// padding 3 on both sides gives 111. Nothing is limited here, so the edges are added in full
// whatever the content size.
FloatSize BoxView::GetOuterSize(const FloatSize& contentSize) const {
  float m[4], b[4], p[4];
  GetEdges(m, b, p);
  const float width = contentSize.width + m[0] + b[0] + p[0] + m[2] + b[2] + p[2];
  const float height = contentSize.height + m[1] + b[1] + p[1] + m[3] + b[3] + p[3];
  return FloatSize(width, height);
}

// --- Painting ---

void BoxView::PaintBox(IBaseDevice& device) {
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return;
  // Most boxes of a report (every table cell's text) have neither: their
  // style tells once per context.
  DocViewContext* context = GetContext();
  // Without a context the shortcut is skipped and the style is examined below.
  if (context != nullptr && context->GetCellStyleFacts(style).boxPaintsNothing) return;
  // The rectangle is relative to the view's own top left, so the caller must have set the position
  // first, as BeginPaint does.
  const FloatRect r = GetBorderBoxRect();
  if ((m_suppressed & SuppressBackground) == 0) {
    const uint32_t colour = StyleValue<CssColor>(style, CssProp::BackgroundColor).GetColor();
    // Filled before the borders are drawn, since the fill covers the whole border box and would
    // hide them.
    if (colour != CssColor::NoColor) device.FillRect(colour, r);
  }
  if ((m_suppressed & SuppressBorders) == 0) {
    const FloatPoint topLeft(r.Left(), r.Top());
    const FloatPoint topRight(r.Right(), r.Top());
    const FloatPoint bottomRight(r.Right(), r.Bottom());
    const FloatPoint bottomLeft(r.Left(), r.Bottom());
    // Clockwise, so mode "inside" keeps every line within the box.
    CssBorderSide(style, 0).Paint(device, bottomLeft, topLeft, CssBorderSide::PaintInside);
    // The side numbers follow the order used for the edges: 0 left, 1 top, 2 right, 3 bottom.
    CssBorderSide(style, 1).Paint(device, topLeft, topRight, CssBorderSide::PaintInside);
    CssBorderSide(style, 2).Paint(device, topRight, bottomRight, CssBorderSide::PaintInside);
    CssBorderSide(style, 3).Paint(device, bottomRight, bottomLeft, CssBorderSide::PaintInside);
  }
}

void BoxView::BeginPaint(IBaseDevice& device) {
  const FloatPoint position = GetPosition();
  const float scale = GetScale();
  // Saved before the first transform, so that one RestoreState by the caller undoes both. A caller
  // that omits it leaves later views shifted.
  device.SaveState();
  device.SetTransform(scale, 0, 0, scale, position.x, position.y);
  PaintBox(device);
  const FloatRect content = GetContentRect();
  // Comes after PaintBox, which needs the origin at the box's corner. The offset is in unscaled
  // units: with scale 2, position x 10 and content left 3, the content starts at 10 + 2 * 3 = 16.
  device.SetTransform(1, 0, 0, 1, content.Left(), content.Top());
}

}  // namespace Report
