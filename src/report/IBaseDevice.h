#pragma once
// The drawing device the views measure and paint through (screen, printer, PDF).
//
// Lengths are floats in points, x to the right, y downwards, relative to the
// device's current transformation; the untransformed origin is the top-left
// corner of the page area. Colours are 0x00BBGGRR values; 0xFE000000 and
// 0xFF000000 mean no colour.
//
// Ownership: every font and image a device answers belongs to the device and
// lives until the device is destroyed; callers never delete them.
//
// The base answers neutral values (no font, no image, zero sizes) and draws
// nothing, so a device overrides what it supports; the anchor and link
// operations are accepted and ignored by devices without links.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/FloatGeometry.h"

namespace Report {

class IBaseFont;
class IBaseImage;

class IBaseDevice {
 public:
  // Line styles of DrawLine.
  enum LineStyle { LineSolid = 0, LineDashed = 1, LineDotted = 2 };

  // Deletes the cached fonts and images.
  virtual ~IBaseDevice() = default;

  // A number no other device of the process has, for caches of what a device
  // made (a new device may take a deleted one's address).
  uint64_t GetSerial() const { return m_serial; }

  // --- Fonts and images ---
  // The cached font for the four values, made on first use; null when it
  // cannot be made (a failed request is tried again next time).
  virtual IBaseFont* GetFont(const std::u16string& /*family*/, float /*size*/, bool /*bold*/,
                             bool /*italic*/) {
    return nullptr;
  }
  // The same for the device's default family.
  virtual IBaseFont* GetDefaultFont(float /*size*/, bool /*bold*/, bool /*italic*/) {
    return nullptr;
  }
  // The cached image of the file; null for an empty path or an image that
  // cannot be loaded.
  virtual IBaseImage* GetImage(const std::u16string& /*path*/) { return nullptr; }

  // --- Measuring ---
  // {width of the text on one line, the font's size}; {0, 0} without a usable font.
  virtual FloatSize MeasureText(IBaseFont* /*font*/, std::u16string_view /*text*/) { return {}; }
  // How many leading characters of the text fit in the width.
  virtual size_t FitText(IBaseFont* /*font*/, std::u16string_view text, float /*width*/) {
    return text.size();
  }
  // Line height of the font; 0 without a font.
  virtual float GetTextHeight(IBaseFont* /*font*/) { return 0; }
  // Distance from the top of a line to its baseline; 0 without a font.
  virtual float GetTextAscent(IBaseFont* /*font*/) { return 0; }

  // --- Drawing ---
  // The text on one line, its baseline at rect top + GetTextAscent(font),
  // starting at rect left; clipped to the rectangle when asked and supported.
  virtual void DrawText(std::u16string_view /*text*/, const FloatRect& /*rect*/,
                        IBaseFont* /*font*/, uint32_t /*colour*/, bool /*clip*/) {}
  // A straight line of the given width (points) and line style.
  virtual void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                        const FloatPoint& to) = 0;
  // A solid fill; nothing for the two no-colour values.
  virtual void FillRect(uint32_t /*colour*/, FloatRect /*rect*/) {}
  // The image stretched into the rectangle; the two reserved values are 0.
  virtual void DrawImage(IBaseImage* /*image*/, const FloatRect& /*rect*/, int /*reserved1*/,
                         int /*reserved2*/) {}

  // --- State ---
  // Multiplies the affine matrix in on the left of the current transformation,
  // so nested views accumulate their offsets and scales (dx, dy in points).
  virtual void SetTransform(float /*m11*/, float /*m12*/, float /*m21*/, float /*m22*/,
                            float /*dx*/, float /*dy*/) {}
  // Pushes the current transformation (a device may save more).
  virtual void SaveState() {}
  // Pops what SaveState pushed.
  virtual void RestoreState() {}
  // Restricts further drawing to the rectangle.
  virtual void ClipRect(const FloatRect& /*rect*/) {}

  // --- Links (PDF) ---
  // A link target (bookmark destination) at the point.
  virtual void AddAnchor(const std::u16string& /*name*/, float /*x*/, float /*y*/) {}
  // A clickable area that jumps to the anchor of that name.
  virtual void AddInternalLink(const std::u16string& /*target*/, FloatRect /*rect*/) {}
  // A clickable area that opens the address.
  virtual void AddUrlLink(const std::u16string& /*address*/, FloatRect /*rect*/) {}

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  uint64_t m_serial = NextSerial();
};

}  // namespace Report
