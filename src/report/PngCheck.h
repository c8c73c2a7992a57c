#pragma once
// Checks a PNG file before libharu reads it. libharu decodes PNG through
// libpng with an error handler that returns, and libpng ends the whole
// process when such a handler returns: a damaged file would abort the
// program. So a file goes to libharu only when this check finds nothing libpng
// treats as fatal:
// - the signature, every chunk's length and CRC, the chunk order (IHDR first,
//   PLTE before the image data, one run of IDAT chunks, IEND last) and no
//   unknown critical chunk;
// - an IHDR libpng accepts (1 to 1,000,000 pixels a side, a valid bit depth
//   for the colour type, standard compression and filter) and at most
//   kMaxPixels pixels; a palette (whole entries, at most 256) where the
//   colour type needs one;
// - no interlacing: libharu does not read interlaced files, and its way out
//   of one with an alpha channel frees memory twice;
// - image data that inflates (zlib header, every deflate block, the Adler-32
//   check) to exactly the size the header gives, every row starting with a
//   valid filter type.
// Anything else is refused: the image is then missing, never the program.
//
// Errors: nothing throws; memory use is one 32 KiB window whatever the image.

#include <cstdint>
#include <string_view>

namespace Report {

class PngCheck {
 public:
  // The largest image accepted: 64 million pixels.
  static constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

  // True when the bytes are a PNG file libpng reads without a fatal error.
  static bool IsReadable(std::string_view file);
  // The same for the file at the path (UTF-8); false when it cannot be read.
  static bool IsReadableFile(const char* path);
};

}  // namespace Report
