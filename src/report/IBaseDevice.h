#pragma once
// The drawing device the views measure and paint through (screen, printer, PDF).
//
// Lengths are floats in points, x to the right, y downwards. Colours are
// 0x00BBGGRR values; 0xFE000000 and 0xFF000000 mean no colour.

#include <cstdint>

struct FloatPoint;

namespace Report {

class IBaseDevice {
 public:
  // Line styles of DrawLine.
  enum LineStyle { LineSolid = 0, LineDashed = 1, LineDotted = 2 };

  virtual ~IBaseDevice() = default;
  // A straight line of the given width (points) and line style.
  virtual void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                        const FloatPoint& to) = 0;
};

}  // namespace Report
