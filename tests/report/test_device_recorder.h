/*
 * Gives layout code a device whose measurements can be worked out by hand and whose drawing can be
 * read back. Views ask it for fonts and images, measure and fit text, then draw; each drawing call
 * maps its coordinates through the current transformation and appends a record. SetTransform,
 * SaveState and RestoreState change that transformation for the calls that follow, not for records
 * already made. The font cache comes from BaseDevice, which calls CreateFont here, while images
 * are kept in a map of the device itself.
 */
#pragma once
// A drawing device for the layout tests: fixed font metrics and a record of
// everything drawn, in page coordinates (the device's transformation applied).
//
// Metrics of a font of size s: every character is 0.5 s wide, except "i" and
// "l" (0.25 s) and "W" and "M" (0.8 s); the ascent is 0.8 s and the line
// height 1.2 s. FitText answers how many leading characters fit, 0 when not
// even the first does. Families listed in missingFamilies cannot be made.
// An image path holding "<width>x<height>" (as in "logo_200x100.png") is an
// image of that many pixels; any other path cannot be loaded.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/BaseDevice.h"
#include "report/DeviceFont.h"
#include "report/IBaseImage.h"

namespace ViewTest {

// Refers to the device's own set of missing families, so the set must outlive the font, and a
// change to it shows at the next Create.
class TestFont : public Report::DeviceFont {
 public:
  explicit TestFont(const std::set<std::u16string>& missing) : m_missing(missing) {}
  bool Create(const std::u16string& family, float size, bool bold, bool italic) override {
    // The base stores the values, but its answer is ignored because it makes no native font;
    // validity is decided by the set instead.
    Report::DeviceFont::Create(family, size, bold, italic);
    // Must be set before IsValid is asked, since GetHandle reads it.
    m_valid = m_missing.count(family) == 0;
    return IsValid();
  }
  void* GetHandle() const override { return m_valid ? const_cast<TestFont*>(this) : nullptr; }

 private:
  const std::set<std::u16string>& m_missing;
  bool m_valid = false;
};

class TestImage : public Report::IBaseImage {
 public:
  explicit TestImage(FloatSize size) : m_size(size) {}
  // A handle only has to be non-null here, so the object's own address serves.
  void* GetHandle() const override { return const_cast<TestImage*>(this); }
  FloatSize GetSize() const override { return m_size; }
  bool IsValid() const override { return true; }

 private:
  FloatSize m_size;
};

// Text drawn without a font is recorded too, with an empty family, size 0 and neither bold nor
// italic.
struct DrawnText {
  std::u16string text;
  FloatRect rect;  // page coordinates
  std::u16string family;
  float size;
  bool bold;
  bool italic;
  uint32_t colour;
};

struct DrawnLine {
  uint32_t colour;
  float width;
  int style;
  FloatPoint from;
  FloatPoint to;
};

struct DrawnFill {
  uint32_t colour;
  FloatRect rect;
};

struct DrawnImage {
  // Not owned; images obtained from GetImage belong to the device.
  Report::IBaseImage* image;
  FloatRect rect;
};

struct Link {
  std::u16string kind;  // "anchor", "url", "internal"
  std::u16string name;
  FloatRect rect;       // an anchor's point is its top-left corner
};

class RecordingDevice : public Report::BaseDevice {
 public:
  // Points are row vectors: x' = x * m11 + y * m21 + dx and y' = x * m12 + y * m22 + dy. The
  // defaults leave a point unchanged.
  struct Matrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  };

  std::unique_ptr<Report::DeviceFont> CreateFont() override {
    // Counts attempts, including those for fonts that turn out invalid, so tests can tell a cached
    // answer from a new try.
    ++fontsMade;
    return std::make_unique<TestFont>(missingFamilies);
  }

  Report::IBaseImage* GetImage(const std::u16string& path) override {
    if (path.empty()) return nullptr;
    auto cached = m_images.find(path);
    // May be null: a path that could not be loaded is remembered as well and answered the same
    // way.
    if (cached != m_images.end()) return cached->second.get();
    std::unique_ptr<TestImage> image;
    const size_t x = path.find(u'x');
    if (x != std::u16string::npos) {
      // Widens from the x to both sides over the digits. In "logo_200x100.png" begin stops after
      // the underscore and end at the dot, leaving "200" and "100".
      size_t begin = x;
      while (begin > 0 && path[begin - 1] >= u'0' && path[begin - 1] <= u'9') --begin;
      size_t end = x + 1;
      while (end < path.size() && path[end] >= u'0' && path[end] <= u'9') ++end;
      // At least one digit is needed on each side, otherwise the path counts as one that cannot be
      // loaded.
      if (begin < x && end > x + 1) {
        image = std::make_unique<TestImage>(
            FloatSize(Number(path.substr(begin, x - begin)), Number(path.substr(x + 1, end - x - 1))));
      }
    }
    // The raw pointer is taken before the move, after which image is empty.
    Report::IBaseImage* answer = image.get();
    m_images[path] = std::move(image);
    return answer;
  }

  static float CharWidth(char16_t c, float size) {
    if (c == u'i' || c == u'l') return 0.25f * size;
    if (c == u'W' || c == u'M') return 0.8f * size;
    return 0.5f * size;
  }
  // Public and static, so tests can work out expected widths with it: "Wi" at size 10 is 8 + 2.5 =
  // 10.5 wide.
  static float TextWidth(std::u16string_view text, float size) {
    float width = 0;
    for (char16_t c : text) width += CharWidth(c, size);
    return width;
  }

  // The height answered is the bare font size, not the 1.2-fold line height of GetTextHeight.
  FloatSize MeasureText(Report::IBaseFont* font, std::u16string_view text) override {
    ++measureCalls;
    if (font == nullptr) return {};
    return FloatSize(TextWidth(text, font->GetSize()), font->GetSize());
  }
  size_t FitText(Report::IBaseFont* font, std::u16string_view text, float width) override {
    if (font == nullptr) return text.size();
    float used = 0;
    for (size_t n = 0; n < text.size(); ++n) {
      used += CharWidth(text[n], font->GetSize());
      // The small allowance absorbs rounding in the sum, so a text exactly as wide as the space
      // still fits. At size 10 and width 12, "abc" adds up to 5, 10, 15 and the answer is 2.
      if (used > width + 1e-4f) return n;
    }
    return text.size();
  }
  float GetTextHeight(Report::IBaseFont* font) override {
    return font != nullptr ? 1.2f * font->GetSize() : 0;
  }
  float GetTextAscent(Report::IBaseFont* font) override {
    return font != nullptr ? 0.8f * font->GetSize() : 0;
  }

  void DrawText(std::u16string_view text, const FloatRect& rect, Report::IBaseFont* font,
                uint32_t colour, bool) override {
    // Mapped at the time of the call, so later changes of the transformation do not touch the
    // record.
    DrawnText drawn{std::u16string(text), Map(rect), {}, 0, false, false, colour};
    if (font != nullptr) {
      drawn.family = font->GetFamily();
      drawn.size = font->GetSize();
      drawn.bold = font->IsBold();
      drawn.italic = font->IsItalic();
    }
    texts.push_back(drawn);
  }
  void DrawLine(uint32_t colour, float width, int style, const FloatPoint& from,
                const FloatPoint& to) override {
    lines.push_back({colour, width, style, Map(from), Map(to)});
  }
  // Every call is recorded, so tests see whether a view asked for a fill.
  void FillRect(uint32_t colour, FloatRect rect) override { fills.push_back({colour, Map(rect)}); }
  void DrawImage(Report::IBaseImage* image, const FloatRect& rect, int, int) override {
    images.push_back({image, Map(rect)});
  }

  void SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) override {
    // The new matrix is applied first: new x current.
    const Matrix n{m11, m12, m21, m22, dx, dy};
    const Matrix& c = m_current;
    // The right side is built completely before it is assigned, so c may refer to m_current. With
    // a shift of 10 in force, a scale by 2 sends x = 5 to 2 * 5 + 10 = 20; the other order would
    // give 30.
    m_current = Matrix{n.m11 * c.m11 + n.m12 * c.m21, n.m11 * c.m12 + n.m12 * c.m22,
                       n.m21 * c.m11 + n.m22 * c.m21, n.m21 * c.m12 + n.m22 * c.m22,
                       n.dx * c.m11 + n.dy * c.m21 + c.dx, n.dx * c.m12 + n.dy * c.m22 + c.dy};
  }
  void SaveState() override { m_stack.push_back(m_current); }
  void RestoreState() override {
    // Calling back() on an empty vector is undefined, so a restore without a save is counted for
    // the test to see and otherwise ignored.
    if (m_stack.empty()) {
      ++unbalancedRestores;
      return;
    }
    m_current = m_stack.back();
    m_stack.pop_back();
  }

  void AddAnchor(const std::u16string& name, float x, float y) override {
    const FloatPoint p = Map(FloatPoint(x, y));
    links.push_back({u"anchor", name, FloatRect(p.x, p.y, p.x, p.y)});
  }
  void AddInternalLink(const std::u16string& target, FloatRect rect) override {
    links.push_back({u"internal", target, Map(rect)});
  }
  void AddUrlLink(const std::u16string& address, FloatRect rect) override {
    links.push_back({u"url", address, Map(rect)});
  }

  FloatPoint Map(const FloatPoint& p) const {
    return FloatPoint(p.x * m_current.m11 + p.y * m_current.m21 + m_current.dx,
                      p.x * m_current.m12 + p.y * m_current.m22 + m_current.dy);
  }
  // Maps two opposite corners, which is exact for shifts and scales.
  FloatRect Map(const FloatRect& r) const {
    const FloatPoint a = Map(r.TopLeft());
    const FloatPoint b = Map(r.BottomRight());
    return FloatRect(a.x, a.y, b.x, b.y);
  }
  // Should be back at its earlier value once a view has finished drawing; a difference means a
  // save without its restore.
  size_t StateDepth() const { return m_stack.size(); }

  // The texts drawn, in order.
  std::vector<std::u16string> TextList() const {
    std::vector<std::u16string> list;
    for (const DrawnText& t : texts) list.push_back(t.text);
    return list;
  }
  // Clears the drawing records only; counters, cached images, the transformation and the saved
  // states stay.
  void ClearRecords() {
    texts.clear();
    lines.clear();
    fills.clear();
    images.clear();
    links.clear();
  }

  std::set<std::u16string> missingFamilies{u"Missing"};
  int fontsMade = 0;
  int measureCalls = 0;
  int unbalancedRestores = 0;
  std::vector<DrawnText> texts;
  std::vector<DrawnLine> lines;
  std::vector<DrawnFill> fills;
  std::vector<DrawnImage> images;
  std::vector<Link> links;

 private:
  // Expects digits only, as GetImage cuts them out: "200" runs through 2, 20 and 200.
  static float Number(std::u16string_view digits) {
    float value = 0;
    for (char16_t c : digits) value = value * 10 + static_cast<float>(c - u'0');
    return value;
  }

  Matrix m_current;
  std::vector<Matrix> m_stack;
  // Owns the images, so pointers answered by GetImage are valid as long as the device lives.
  std::map<std::u16string, std::unique_ptr<TestImage>> m_images;
};

}  // namespace ViewTest
