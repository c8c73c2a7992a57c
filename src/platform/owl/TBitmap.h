#pragma once
// A bitmap: an image in memory, drawn on with a TMemoryDC and copied with
// TDC::BitBlt; or a bitmap resource of the language module.
//
// A new bitmap of a size is white. Pixels outside it read as black.
//
// Errors: a bitmap resource that is missing or unreadable gives an invalid
// (0 by 0) bitmap.

#include <memory>
#include <string>

#include "platform/sys/TColor.h"

namespace OWL {

class TBitmapPrivate;

class TBitmap {
 public:
  TBitmap(int width, int height);
  // The bitmap resource of the module (null: the current language module).
  TBitmap(const void* module, unsigned resourceId);
  // An image file (PNG, BMP or XPM).
  explicit TBitmap(const std::string& path);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  bool IsValid() const;
  int Width() const;
  int Height() const;
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const TColor& color);
  // Replaces every pixel of one colour by another.
  void MapColor(const TColor& from, const TColor& to);
  // Maps the standard button colours to the system's: black to button text,
  // gray (128,128,128) to button shadow, light gray (192,192,192) to button
  // face and white to button highlight.
  void MapUIColors();

  TBitmapPrivate* D() const { return d.get(); }

 private:
  std::unique_ptr<TBitmapPrivate> d;
};

}  // namespace OWL
