#pragma once
// A font of a drawing device: family, size in points, bold and italic, and the
// device's native font object.

#include <string>

namespace Report {

class IBaseFont {
 public:
  virtual ~IBaseFont() = default;
  // A copy of the family name; empty for the device's default face.
  virtual std::u16string GetFamily() const = 0;
  // The native font object; null when there is none.
  virtual void* GetHandle() const = 0;
  virtual float GetSize() const = 0;
  virtual bool IsBold() const = 0;
  virtual bool IsItalic() const = 0;
  // True when a native font exists.
  virtual bool IsValid() const = 0;
};

}  // namespace Report
