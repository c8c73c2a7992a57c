/*
 * Reads a picture file into a QImage by its extension and moves it into an OWL bitmap that the
 * image object owns. Decoding happens once, in the constructor; each failure ends in a null
 * QImage, which leaves the object without a bitmap and so not valid.
 */
#include "report/ui/TdcImage.h"

#include <QImage>

#include <cstdio>

#include "foundation/CStringW.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/RegularFile.h"
#include "report/BmpReader.h"
#include "report/PngCheck.h"

namespace Report {

namespace {

// A folder, FIFO or device named as an image is no image: a stream read of
// a folder throws, a FIFO blocks and a device never ends.
bool ReadBytes(const std::string& file, std::string& bytes) { return sys::ReadRegularFile(file, bytes); }

QImage Decode(const std::u16string& path) {
  const std::string file = CStringW(path.c_str()).ToStdUtf8();
  if (file.empty()) return QImage();
  const size_t dot = path.rfind(u'.');
  // "scan.v2.jpg" gives "jpg"; "photo.Png" matches neither spelling and goes to the bitmap reader,
  // as does a name without a dot.
  const std::u16string extension = dot == std::u16string::npos ? std::u16string() : path.substr(dot + 1);
  if (extension == u"png" || extension == u"PNG") {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return QImage();
    // The same check as the PDF output: a file it leaves out is left out here.
    if (!PngCheck::IsReadable(bytes)) {
      DebugTrace("PNG image %s not readable; left out", file.c_str());
      return QImage();
    }
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG");
  }
  if (extension == u"jpg" || extension == u"JPG") {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return QImage();
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "JPEG");
  }
  BmpPixels pixels;
  if (!BmpReader::ReadFile(file, pixels)) return QImage();
  QImage image(int(pixels.width), int(pixels.height), QImage::Format_RGB888);
  // QImage is null when its size is refused or its memory cannot be had; scanLine must not be
  // written to then.
  if (image.isNull()) return QImage();
  // Rows are copied one by one because QImage pads each scan line to a multiple of 4 bytes: 5
  // pixels take 15 bytes in the source and 16 in the image.
  const size_t rowBytes = size_t(pixels.width) * 3;
  for (uint32_t y = 0; y < pixels.height; ++y)
    std::copy_n(pixels.rgb.data() + y * rowBytes, rowBytes, image.scanLine(int(y)));
  return image;
}

}  // namespace

TdcImage::TdcImage(const std::u16string& path) {
  if (path.empty()) return;
  QImage image = Decode(path);
  if (image.isNull() || image.width() == 0 || image.height() == 0) return;
  // Made only once there are pixels to hold, since IsValid tests nothing but this pointer.
  m_bitmap = std::make_unique<OWL::TBitmap>(0, 0);
  *OWL::ImageOf(*m_bitmap) = std::move(image);
}

TdcImage::~TdcImage() = default;

void* TdcImage::GetHandle() const { return m_bitmap.get(); }

FloatSize TdcImage::GetSize() const {
  if (!m_bitmap) return FloatSize();
  return FloatSize(float(m_bitmap->Width()), float(m_bitmap->Height()));
}

bool TdcImage::IsValid() const { return m_bitmap != nullptr; }

const OWL::TBitmap* TdcImage::GetDib() const { return m_bitmap.get(); }

}  // namespace Report
