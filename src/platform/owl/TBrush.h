#pragma once
// A brush: a solid colour, or the hollow brush that fills nothing.

#include "platform/sys/TColor.h"

namespace OWL {

class TBrush {
 public:
  explicit TBrush(const TColor& color) : m_color(color) {}
  // The hollow brush.
  static TBrush Null() {
    TBrush brush(TColor::Black);
    brush.m_null = true;
    return brush;
  }
  const TColor& GetColor() const { return m_color; }
  bool IsNull() const { return m_null; }

 private:
  TColor m_color;
  bool m_null = false;
};

}  // namespace OWL
