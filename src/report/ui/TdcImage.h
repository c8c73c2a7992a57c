#pragma once
// An image of the screen and printer device (TdcDevice), decoded from a file
// the way the PDF output reads it, so both show the same pictures at the same
// sizes. The extension (after the last ".", case-sensitive) decides:
// "png"/"PNG" only after PngCheck has found the file sound, "jpg"/"JPG" as
// JPEG, anything else as a Windows bitmap (BmpReader).
//
// Errors: a missing, unreadable or refused file gives an image that is not
// valid; nothing throws.

#include <memory>
#include <string>

#include "report/IBaseImage.h"

namespace OWL {
class TBitmap;
}

namespace Report {

class TdcImage : public IBaseImage {
 public:
  explicit TdcImage(const std::u16string& path);
  ~TdcImage() override;
  TdcImage(const TdcImage&) = delete;
  TdcImage& operator=(const TdcImage&) = delete;

  // The bitmap; null when not valid.
  void* GetHandle() const override;
  // Pixels of the file; {0, 0} when not valid.
  FloatSize GetSize() const override;
  bool IsValid() const override;
  // The bitmap the device draws; null when not valid.
  virtual const OWL::TBitmap* GetDib() const;

 private:
  std::unique_ptr<OWL::TBitmap> m_bitmap;
};

}  // namespace Report
