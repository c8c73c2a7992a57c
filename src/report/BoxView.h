#pragma once
// A view with a CSS box: margins, borders, paddings and background.
//
// The twelve edge widths come from the computed style. Lengths in em are the
// value times the view's own font size; percentages of horizontal edges are
// taken of the parent's content width, those of vertical edges of the
// parent's declared height when that is absolute, else of its content width.
// A view without a parent leaves percent and em lengths unresolved.
//
// Note: the default rules give every side the width "medium" (0.5 pt) even
// when its style is "none", so a box insets its content by 0.5 pt per side
// unless the sheet sets the widths to 0.
//
// A suppressed part (bits: 1 margins, 2 borders, 4 paddings, 8 background)
// counts as zero and is not drawn.

#include <cstdint>

#include "report/AbstractView.h"

namespace Report {

class CssLength;

class BoxView : public AbstractView {
 public:
  enum SuppressedPart {
    SuppressMargins = 1,
    SuppressBorders = 2,
    SuppressPaddings = 4,
    SuppressBackground = 8,
  };

  BoxView(INode* node, DocViewContext* context, IView* parent);

  FloatSize GetContentSize() const override;
  FloatSize GetOuterSize(const FloatSize& contentSize) const override;

  // Background and borders of the own border box.
  virtual void PaintBox(IBaseDevice& device);
  // Margins taken off; an axis whose two margins do not fit is left whole.
  virtual FloatRect GetBorderBoxRect(const FloatSize& size) const;
  FloatRect GetBorderBoxRect() const { return GetBorderBoxRect(GetSize()); }
  // Margins, borders and paddings taken off; an axis whose two sums do not
  // fit is left whole.
  virtual FloatRect GetContentRect(const FloatSize& size) const;
  FloatRect GetContentRect() const { return GetContentRect(GetSize()); }

  virtual float MarginLeft() const;
  virtual float MarginTop() const;
  virtual float MarginRight() const;
  virtual float MarginBottom() const;
  virtual float BorderLeft() const;
  virtual float BorderTop() const;
  virtual float BorderRight() const;
  virtual float BorderBottom() const;
  virtual float PaddingLeft() const;
  virtual float PaddingTop() const;
  virtual float PaddingRight() const;
  virtual float PaddingBottom() const;

  // A copy of the length with em and percent resolved as a horizontal or a
  // vertical edge (or height) of this view.
  CssLength ResolveHorizontalLength(const CssLength& length) const;
  CssLength ResolveVerticalLength(const CssLength& length) const;

  int GetSuppressedParts() const { return m_suppressed; }

 protected:
  void SetSuppressedParts(int parts) { m_suppressed = static_cast<uint8_t>(parts); }
  // Saves the device state, applies the view's scale and position, paints the
  // box and moves the origin to the content rectangle; RestoreState ends it.
  void BeginPaint(IBaseDevice& device);

 private:
  void GetEdges(float margins[4], float borders[4], float paddings[4]) const;
  // Margin + border + padding of each side (left, top, right, bottom), summed
  // in that order as from GetEdges.
  void GetEdgeSums(float sums[4]) const;
  float HorizontalEdge(const CssLength* length, int part) const;
  float VerticalEdge(const CssLength* length, int part) const;

  // One byte: it takes the room the base view leaves at its end.
  uint8_t m_suppressed = 0;
};

}  // namespace Report
