/*
 * Turns pixel positions of the mouse into scroll counts, tab indexes and column widths by plain
 * arithmetic, keeping no state between calls.
 */
#include "grid/GridMouse.h"

#include <algorithm>

int AutoScrollCount(int distance, int headerHeight) {
  if (headerHeight == 0) return 1;
  // 65 pixels over a 20-pixel header give 3 steps, so 9 rows; squaring also drops the sign of a
  // negative distance.
  const int steps = distance / headerHeight;
  return steps * steps;
}

int TabIndexAt(int x, int left, int right, int width, int count) {
  for (int n = 0; n < count; ++n) {
    const int tabLeft = left + n * width;
    if (tabLeft > right) break;
    if (x >= tabLeft && x <= tabLeft + width) return n;
  }
  return -1;
}

int TabIndexAt(int x, int left, int right, const std::vector<int>& widths) {
  int tabLeft = left;
  for (size_t n = 0; n < widths.size(); ++n) {
    if (tabLeft > right) break;
    if (x >= tabLeft && x <= tabLeft + widths[n]) return static_cast<int>(n);
    tabLeft += widths[n];
  }
  return -1;
}

bool IsInResizeSpot(int x, int columnRight) { return x > columnRight - 4; }

int DraggedColumnWidth(int pixels, double scale) {
  // At scale 0.25, 100 pixels give 400, while 5 pixels give 20 and are raised to 25.
  const int width = scale > 0 ? static_cast<int>(pixels / scale) : pixels;
  return std::max(25, width);
}
