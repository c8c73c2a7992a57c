#pragma once
// An image of a drawing device. Its size is in pixels of the image file; the
// layout takes them as points.

#include "foundation/FloatGeometry.h"

namespace Report {

class IBaseImage {
 public:
  virtual ~IBaseImage() = default;
  // The native image; null when there is none.
  virtual void* GetHandle() const = 0;
  // {0, 0} when there is no image.
  virtual FloatSize GetSize() const = 0;
  virtual bool IsValid() const = 0;
};

}  // namespace Report
