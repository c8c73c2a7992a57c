#pragma once
// Float geometry of report pages, print margins and label layouts.
//
// Plain values. A rectangle is not normalised: its width and height are
// right - left and bottom - top and may be negative.

struct FloatPoint {
  float x = 0;
  float y = 0;

  FloatPoint() = default;
  FloatPoint(float x, float y) : x(x), y(y) {}
  bool operator==(const FloatPoint&) const = default;
};

struct FloatSize {
  float width = 0;
  float height = 0;

  FloatSize() = default;
  FloatSize(float width, float height) : width(width), height(height) {}
  bool operator==(const FloatSize&) const = default;
};

class FloatRect {
 public:
  FloatRect() = default;
  FloatRect(float left, float top, float right, float bottom)
      : m_topLeft(left, top), m_bottomRight(right, bottom) {}

  static FloatRect FromSize(const FloatSize& size) {
    return FloatRect(0, 0, size.width, size.height);
  }
  static FloatRect FromPointSize(const FloatPoint& point, const FloatSize& size) {
    return FloatRect(point.x, point.y, point.x + size.width, point.y + size.height);
  }

  void Set(float left, float top, float right, float bottom) { *this = FloatRect(left, top, right, bottom); }
  void SetEmpty() { *this = FloatRect(); }

  float Left() const { return m_topLeft.x; }
  float Top() const { return m_topLeft.y; }
  float Right() const { return m_bottomRight.x; }
  float Bottom() const { return m_bottomRight.y; }
  void SetLeft(float value) { m_topLeft.x = value; }
  void SetTop(float value) { m_topLeft.y = value; }
  void SetRight(float value) { m_bottomRight.x = value; }
  void SetBottom(float value) { m_bottomRight.y = value; }

  // The corners as views on the rectangle's own coordinates.
  FloatPoint& TopLeft() { return m_topLeft; }
  const FloatPoint& TopLeft() const { return m_topLeft; }
  FloatPoint& BottomRight() { return m_bottomRight; }
  const FloatPoint& BottomRight() const { return m_bottomRight; }

  float Width() const { return Right() - Left(); }
  float Height() const { return Bottom() - Top(); }
  FloatSize Size() const { return FloatSize(Width(), Height()); }

  bool operator==(const FloatRect&) const = default;

 private:
  // Laid out as left, top, right, bottom.
  FloatPoint m_topLeft;
  FloatPoint m_bottomRight;
};

static_assert(sizeof(FloatRect) == 4 * sizeof(float));
