#pragma once
// An image of the PDF device, loaded into the libharu document from a file.
//
// The extension (after the last ".", case-sensitive) decides how: "png" or
// "PNG" through libharu's PNG loader (after PngCheck has found the file
// sound), "jpg" or "JPG" through its JPEG loader,
// anything else (also "Png", "Jpg") as a Windows bitmap through BmpReader,
// whose pixels become a raw DeviceRGB image of 8 bits per component.
//
// Errors: an empty path, a missing or unreadable file and a file libharu does
// not accept give an image that is not valid; the document keeps no error
// from the attempt, so the export goes on without the picture.

#include <string>

#include "report/IBaseImage.h"

namespace Report {

class PdfImage : public IBaseImage {
 public:
  // The document is a libharu document (not owned).
  PdfImage(void* document, const std::u16string& path);
  PdfImage(const PdfImage&) = delete;
  PdfImage& operator=(const PdfImage&) = delete;

  void* GetHandle() const override { return m_image; }
  // Pixels of the file; {0, 0} without an image.
  FloatSize GetSize() const override;
  bool IsValid() const override;

 private:
  void Load(void* document, const std::u16string& path);

  void* m_image = nullptr;
};

}  // namespace Report
