#pragma once
#include <vector>
// The grid's mouse geometry that needs no screen: the speed of automatic
// scrolling while a drag leaves the grid, the tab under a point of a tab
// strip, the column-resize spot of a header and the stored width of a
// column dragged to a pixel width.
//
// Errors: nothing fails; a point over nothing answers -1 or false.

// Rows to scroll per mouse message for a drag that many pixels beyond the
// grid: (distance / header height)², whole header heights only, so less than
// one header height scrolls nothing; 1 when the header height is 0.
int AutoScrollCount(int distance, int headerHeight);

// The index of the tab under x in a strip of count tabs of one width from
// left: tab n spans [left + n × width, left + (n + 1) × width], both ends
// included, so a border belongs to the left tab. The walk stops at the first
// tab whose left edge lies beyond right. -1 when no tab is under x.
int TabIndexAt(int x, int left, int right, int width, int count);
// The same for tabs of their own widths, laid side by side from left.
int TabIndexAt(int x, int left, int right, const std::vector<int>& widths);

// Whether x lies in the resize spot of a column header ending at right: its
// last 4 pixels (x > right - 4).
bool IsInResizeSpot(int x, int columnRight);

// The width in tenths of a millimetre of a column dragged to that many
// pixels at the scale (pixels per tenth of a millimetre): truncated, at
// least 25 (2.5 mm).
int DraggedColumnWidth(int pixels, double scale);
