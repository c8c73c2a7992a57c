#pragma once
// A small reader of Windows bitmap files (.bmp) for the PDF device: the
// pixels as 8-bit red, green, blue, rows from the top, left to right.
//
// Read: the file header "BM"; the info headers of 12 (OS/2), 40, 52, 56, 64,
// 108 and 124 bytes; 1, 4 and 8 bits per pixel with a colour table, 16 and
// 32 bits (default masks or BI_BITFIELDS), 24 bits; bottom-up and top-down
// rows. Compressed bitmaps (RLE, JPEG, PNG inside) are not read. Alpha is
// dropped.
//
// Errors: a file that is missing, truncated, malformed or larger than
// kMaxPixels answers false with the output emptied; nothing throws, and no
// value of the file makes it read outside the file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Report {

struct BmpPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

class BmpReader {
 public:
  // The largest image read: 64 million pixels (192 MB of RGB).
  static constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

  // Decodes the bytes of a whole .bmp file.
  static bool Decode(std::string_view file, BmpPixels& pixels);
  // Reads and decodes the file at the path (UTF-8).
  static bool ReadFile(const std::string& path, BmpPixels& pixels);
};

}  // namespace Report
