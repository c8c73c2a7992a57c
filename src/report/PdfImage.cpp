/*
 * Turns a picture file into an image object of a libharu document. The constructor does all the
 * loading, once; every early exit leaves the handle null, and the size and validity queries read
 * only that handle. The handle is libharu's, so those queries need the document still alive.
 */
#include "report/PdfImage.h"

#include <cstdio>
#include <string>

#include "foundation/CStringW.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/RegularFile.h"
#include "report/BmpReader.h"
#include "report/HpdfSupport_p.h"
#include "report/PngCheck.h"

namespace Report {

PdfImage::PdfImage(void* document, const std::u16string& path) { Load(document, path); }

void PdfImage::Load(void* document, const std::u16string& path) {
  HPDF_Doc doc = AsDoc(document);
  if (path.empty() || HpdfFailed(doc)) return;
  const std::string file = CStringW(path.c_str()).ToStdUtf8();
  if (file.empty()) return;
  const size_t dot = path.rfind(u'.');
  // "logo.PNG" gives "PNG"; "/a.b/logo" gives "b/logo", since folders are not split off, and so
  // takes the bitmap branch.
  const std::u16string extension = dot == std::u16string::npos ? std::u16string() : path.substr(dot + 1);

  // Opened before any libharu load, so that a failure in each branch is seen by the one check at
  // the end.
  HpdfQuietScope quiet(doc);
  HPDF_Image image = nullptr;
  if (extension == u"png" || extension == u"PNG") {
    // libpng ends the process on a damaged file under libharu: only files
    // that pass the check go to it.
    std::string bytes;
    if (!sys::ReadRegularFile(file, bytes)) return;
    if (!PngCheck::IsReadable(bytes)) {
      DebugTrace("PNG image %s not readable; left out", file.c_str());
      return;
    }
    image = HPDF_LoadPngImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
  } else if (extension == u"jpg" || extension == u"JPG") {
    // Read here, so that a folder or FIFO never reaches libharu's own open.
    std::string bytes;
    if (!sys::ReadRegularFile(file, bytes)) return;
    image = HPDF_LoadJpegImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
  } else {
    BmpPixels pixels;
    if (!BmpReader::ReadFile(file, pixels)) return;
    // At three bytes a pixel without row padding, a 2 x 2 picture takes 12 bytes from the buffer.
    image = HPDF_LoadRawImageFromMem(doc, pixels.rgb.data(), pixels.width, pixels.height,
                                     HPDF_CS_DEVICE_RGB, 8);
  }
  if (!quiet.Failed()) m_image = image;
}

FloatSize PdfImage::GetSize() const {
  if (m_image == nullptr) return FloatSize();
  const HPDF_Point size = HPDF_Image_GetSize(static_cast<HPDF_Image>(m_image));
  return FloatSize(size.x, size.y);
}

bool PdfImage::IsValid() const {
  // A non-null handle of zero width also counts as invalid.
  return m_image != nullptr && HPDF_Image_GetWidth(static_cast<HPDF_Image>(m_image)) != 0;
}

}  // namespace Report
