#pragma once
// A pen: colour, width (device units; 0 and 1 give one pixel) and style.

#include <memory>

#include "platform/sys/TColor.h"

namespace OWL {

class TPen {
 public:
  explicit TPen(const TColor& color, int width = 1, int style = 0);
  const TColor& GetColor() const { return m_color; }
  int GetWidth() const { return m_width; }
  int GetStyle() const { return m_style; }

 private:
  TColor m_color;
  int m_width;
  int m_style;
};

}  // namespace OWL

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
