/*
 * Turns the bytes of an uncompressed Windows bitmap into packed RGB rows from the top. The bytes
 * go through header parsing, checks on size and format, the colour table or the channel masks, and
 * a last check that each row lies inside the file; only then is the output allocated and filled.
 * Parsing works by offsets on the raw bytes, so every read depends on a length check made before
 * it. Failure is reported by returning false, and the public entry points then leave the output
 * empty.
 */
#include "report/BmpReader.h"

#include <array>
#include <bit>

#include "platform/sys/RegularFile.h"

namespace Report {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
// The file header: "BM", size, two reserved words, offset of the pixels.
constexpr size_t kFileHeaderSize = 14;

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A colour channel given by a bit mask, scaled to 0..255.
struct Channel {
  // A zero mask leaves max at 0, which Get answers with 0. The early return in the constructor
  // matters because countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined.
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  // For mask 0x7C00, shift is 10 and max is 31, so a field of 16 gives 16 * 255 / 31 = 131 and a
  // full field gives 255. The product is 64-bit because a wide mask times 255 would overflow 32
  // bits.
  uint8_t Get(uint32_t value) const {
    if (max == 0) return 0;
    return uint8_t(uint64_t((value & mask) >> shift) * 255u / max);
  }
};

struct Header {
  // Sizes are 64-bit so that negating the smallest 32-bit height still fits.
  int64_t width = 0;
  int64_t height = 0;  // negative: rows from the top
  uint32_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  size_t headerSize = 0;
  size_t paletteEntrySize = 4;
};

bool ReadHeader(const uint8_t* data, size_t size, Header& h) {
  // The four extra bytes cover the header size field read next, and they keep the later
  // subtraction from wrapping below zero.
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const uint8_t* info = data + kFileHeaderSize;
  h.headerSize = Le32(info);
  if (h.headerSize < 12 || size - kFileHeaderSize < h.headerSize) return false;
  if (h.headerSize == 12) {
    // The OS/2 core header: 16-bit sizes, 3-byte colour table entries.
    h.width = Le16(info + 4);
    h.height = Le16(info + 6);
    h.bitCount = Le16(info + 10);
    h.paletteEntrySize = 3;
    return true;
  }
  if (h.headerSize < 40) return false;
  h.width = int32_t(Le32(info + 4));
  h.height = int32_t(Le32(info + 8));
  h.bitCount = Le16(info + 14);
  h.compression = Le32(info + 16);
  h.colorsUsed = Le32(info + 32);
  if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    // The masks follow a 40-byte header, or are part of a longer one.
    if (h.headerSize == 40) {
      if (size < kFileHeaderSize + 40 + 12) return false;
      for (int i = 0; i < 3; ++i) h.masks[i] = Le32(info + 40 + 4 * i);
    } else {
      if (h.headerSize < 52) return false;
      for (int i = 0; i < 3; ++i) h.masks[i] = Le32(info + 40 + 4 * i);
    }
  }
  return true;
}

bool DecodePixels(const uint8_t* data, size_t size, BmpPixels& out) {
  Header h;
  if (!ReadHeader(data, size, h)) return false;
  const bool topDown = h.height < 0;
  const int64_t height = topDown ? -h.height : h.height;
  if (h.width <= 0 || height <= 0) return false;
  // Both factors are at most 2^31, so the 64-bit product cannot wrap.
  if (uint64_t(h.width) * uint64_t(height) > BmpReader::kMaxPixels) return false;
  const bool bitfields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
  if (h.compression != kBiRgb && !bitfields) return false;
  switch (h.bitCount) {
    case 1: case 4: case 8: case 24:
      // Masks have no meaning for palette indices or 24-bit pixels, so the combination is refused.
      if (bitfields) return false;
      break;
    case 16: case 32:
      break;
    default:
      return false;
  }

  // The colour table follows the info header (and the masks of a 40-byte one).
  std::vector<std::array<uint8_t, 3>> palette;
  if (h.bitCount <= 8) {
    const size_t maxColours = size_t(1) << h.bitCount;
    size_t count = h.colorsUsed == 0 ? maxColours : std::min<size_t>(h.colorsUsed, maxColours);
    const size_t start = kFileHeaderSize + h.headerSize;
    // Dividing the remaining bytes, rather than multiplying the count, keeps the check free of
    // overflow.
    if (start > size || (size - start) / h.paletteEntrySize < count) return false;
    // The table gets its full size even when the file holds fewer entries, so any index a pixel
    // can form is valid; missing colours are black.
    palette.resize(maxColours, {0, 0, 0});
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* entry = data + start + i * h.paletteEntrySize;
      palette[i] = {entry[2], entry[1], entry[0]};
    }
  }

  Channel red, green, blue;
  if (h.bitCount == 16) {
    red = Channel(bitfields ? h.masks[0] : 0x7C00);
    green = Channel(bitfields ? h.masks[1] : 0x03E0);
    blue = Channel(bitfields ? h.masks[2] : 0x001F);
  } else if (h.bitCount == 32) {
    red = Channel(bitfields ? h.masks[0] : 0x00FF0000);
    green = Channel(bitfields ? h.masks[1] : 0x0000FF00);
    blue = Channel(bitfields ? h.masks[2] : 0x000000FF);
  }

  // Rows are padded to 4 bytes; the pixels start at the file header's offset.
  const uint64_t rowBytes = ((uint64_t(h.width) * h.bitCount + 31) / 32) * 4;
  const uint64_t offset = Le32(data + 10);
  if (offset > size || (size - offset) / rowBytes < uint64_t(height)) return false;

  const size_t width = size_t(h.width);
  out.width = uint32_t(width);
  out.height = uint32_t(height);
  out.rgb.assign(width * size_t(height) * 3, 0);
  for (int64_t y = 0; y < height; ++y) {
    // Output row y (from the top) is file row y of a top-down bitmap, else
    // the file's rows count from the bottom.
    const int64_t fileRow = topDown ? y : height - 1 - y;
    const uint8_t* row = data + offset + uint64_t(fileRow) * rowBytes;
    uint8_t* dst = out.rgb.data() + size_t(y) * width * 3;
    for (size_t x = 0; x < width; ++x, dst += 3) {
      switch (h.bitCount) {
        case 1: case 4: case 8: {
          const size_t bit = x * h.bitCount;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12, which is
          // byte 1 with shift 0, the low half.
          const unsigned shift = 8 - h.bitCount - unsigned(bit % 8);
          const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
          dst[0] = palette[index][0];
          dst[1] = palette[index][1];
          dst[2] = palette[index][2];
          break;
        }
        case 24:
          dst[0] = row[x * 3 + 2];
          dst[1] = row[x * 3 + 1];
          dst[2] = row[x * 3];
          break;
        case 16: {
          const uint32_t v = Le16(row + x * 2);
          dst[0] = red.Get(v), dst[1] = green.Get(v), dst[2] = blue.Get(v);
          break;
        }
        case 32: {
          const uint32_t v = Le32(row + x * 4);
          dst[0] = red.Get(v), dst[1] = green.Get(v), dst[2] = blue.Get(v);
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool BmpReader::Decode(std::string_view file, BmpPixels& pixels) {
  // Clearing first drops what an earlier call left in the caller's object.
  pixels = BmpPixels();
  if (DecodePixels(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pixels)) return true;
  pixels = BmpPixels();
  return false;
}

bool BmpReader::ReadFile(const std::string& path, BmpPixels& pixels) {
  pixels = BmpPixels();
  std::string bytes;
  if (!sys::ReadRegularFile(path, bytes)) return false;
  return Decode(bytes, pixels);
}

}  // namespace Report
