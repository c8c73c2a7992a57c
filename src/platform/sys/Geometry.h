#pragma once
// Points, sizes and rectangles in device units (pixels of a window, an image
// or a printer page), x to the right and y downwards.
//
// A rectangle holds left, top, right and bottom; right and bottom lie outside
// it (a rectangle {0, 0, 10, 5} covers the pixels 0 to 9 and 0 to 4). It is not
// normalised: width and height may be negative, and such a rectangle is empty.
//
// This header is free of Qt and needs no library.

#include <algorithm>

namespace OWL {

struct TPoint {
  int x = 0;
  int y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : x(x), y(y) {}
  constexpr TPoint OffsetBy(int dx, int dy) const { return {x + dx, y + dy}; }
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;

  constexpr TSize() = default;
  constexpr TSize(int cx, int cy) : cx(cx), cy(cy) {}
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int left, int top, int right, int bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  constexpr TRect(const TPoint& origin, const TSize& extent)
      : left(origin.x), top(origin.y), right(origin.x + extent.cx), bottom(origin.y + extent.cy) {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr TSize Size() const { return {Width(), Height()}; }
  constexpr TPoint TopLeft() const { return {left, top}; }
  constexpr TPoint BottomRight() const { return {right, bottom}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(const TPoint& point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  constexpr bool Contains(const TRect& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  constexpr TRect& Offset(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  constexpr TRect OffsetBy(int dx, int dy) const { return TRect(*this).Offset(dx, dy); }
  constexpr TRect& Inflate(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
    return *this;
  }
  constexpr TRect InflatedBy(int dx, int dy) const { return TRect(*this).Inflate(dx, dy); }
  constexpr TRect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  // The common part; empty ({0, 0, 0, 0}) when they do not overlap.
  constexpr TRect operator&(const TRect& other) const {
    TRect r(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom));
    return r.IsEmpty() ? TRect() : r;
  }
  // The smallest rectangle holding both; an empty one does not count.
  constexpr TRect operator|(const TRect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  constexpr bool operator==(const TRect&) const = default;
};

}  // namespace OWL
