/*
 * Decides whether a PNG can be read by walking its whole structure instead of handing it to a
 * decoder. The chunk loop checks lengths, checksums, order and header values while it gathers the
 * image data into one string. That string is then inflated by a decoder that keeps only a 32 KB
 * window and passes each byte to a counter of rows. The file passes when the compressed stream
 * ends exactly at its checksum and the rows are exactly filled. The header must be checked first,
 * because the row sizes and table indexes rely on its values.
 */
#include "report/PngCheck.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/RegularFile.h"

namespace Report {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxSide = 1000000;  // libpng's default user limit
// The format limits a chunk's length to 31 bits although the field has 32.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Each byte is widened before its shift; a plain int would overflow for a first byte of 0x80 or
// more.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  // The table of the reflected CRC-32 is computed at the first call and then shared.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// --- The rows the image data must fill ---

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  // 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha.
  int colourType = 0;
  int interlace = 0;
};

// Reads 13 bytes, which the caller has made sure of. The header is filled in even when the result
// is false.
bool CheckHeader(const uint8_t* data, Header& h) {
  h.width = Be32(data);
  h.height = Be32(data + 4);
  h.bitDepth = data[8];
  h.colourType = data[9];
  h.interlace = data[12];
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  // Multiplied in 64 bits: two sides of 1000000 give 10^12, far beyond 32 bits.
  if (uint64_t(h.width) * h.height > PngCheck::kMaxPixels) return false;
  // libharu reads no interlaced file, and its way out of one with an alpha
  // channel frees memory twice: such files are refused here.
  if (data[10] != 0 || data[11] != 0 || h.interlace != 0) return false;
  const int d = h.bitDepth;
  // The bit depths the format permits for each colour type. Refusing other types also keeps the
  // channel table of RowSink within its bounds.
  switch (h.colourType) {
    case 0: return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 3: return d == 1 || d == 2 || d == 4 || d == 8;
    case 2: case 4: case 6: return d == 8 || d == 16;
    default: return false;
  }
}

// Counts the inflated bytes into the rows (of each interlace pass) and checks
// the filter type that starts every row.
class RowSink {
 public:
  explicit RowSink(const Header& h) {
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bitsPerPixel = uint64_t(kChannels[h.colourType]) * h.bitDepth;
    auto addPass = [&](uint64_t width, uint64_t rows) {
      // A pass without pixels has no bytes at all, not even filter bytes; an entry for it would
      // never be completed.
      if (width == 0 || rows == 0) return;
      // Bits are rounded up to whole bytes and one is added for the filter type. 10 grey pixels of
      // 1 bit take 2 + 1 = 3 bytes, 10 RGB pixels of 8 bits take 30 + 1 = 31.
      m_passes.push_back({rows, (width * bitsPerPixel + 7) / 8 + 1});
    };
    if (h.interlace == 0) {
      addPass(h.width, h.height);
      return;
    }
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int p = 0; p < 7; ++p) {
      const auto span = [](uint64_t size, int start, int step) {
        return size > uint64_t(start) ? (size - start + step - 1) / step : 0;
      };
      addPass(span(h.width, kStart[p][0], kStep[p][0]), span(h.height, kStart[p][1], kStep[p][1]));
    }
  }

  bool Put(uint8_t byte) {
    if (m_pass >= m_passes.size()) return false;  // more data than rows
    if (m_inRow == 0 && byte > 4) return false;   // no such filter type
    const Pass& pass = m_passes[m_pass];
    // The counters roll over like an odometer: a full row resets the byte count, and the last row
    // of a pass moves on to the next pass. With 2 rows of 3 bytes, the sixth byte completes the
    // image and a seventh is refused.
    if (++m_inRow == pass.rowBytes) {
      m_inRow = 0;
      if (++m_row == pass.rows) {
        m_row = 0;
        ++m_pass;
      }
    }
    return true;
  }
  bool Complete() const { return m_pass == m_passes.size(); }

 private:
  struct Pass {
    uint64_t rows;
    uint64_t rowBytes;  // with the filter byte
  };
  std::vector<Pass> m_passes;
  size_t m_pass = 0;
  uint64_t m_row = 0;
  uint64_t m_inRow = 0;
};

// --- Inflate (RFC 1950 and 1951), as strict as zlib ---

struct Huffman {
  // How many codes have each length; entry 0 counts the symbols without a code.
  uint16_t count[16] = {};
  // The symbols that have codes, ordered by code length and then by value, as Decode expects.
  uint16_t symbol[320] = {};
};

// Works on references, so the data and the sink must outlive it. Positions and checksums are not
// reset by Run, so each object serves one stream.
class Inflater {
 public:
  Inflater(const std::string& data, RowSink& sink) : m_data(data), m_sink(sink) {}

  bool Run() {
    // Two header bytes and four checksum bytes are the least a stream can have.
    if (m_data.size() < 6) return false;
    const uint8_t cmf = Byte(0);
    const uint8_t flg = Byte(1);
    // Requires method 8, a window of at most 32 KB, a header divisible by 31 and no preset
    // dictionary. For example 0x78 0x9C is 30876 = 31 * 996, and its 7 gives a window of 1 << 15 =
    // 32768 bytes.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256u + flg) % 31 != 0 || (flg & 0x20) != 0) return false;
    m_windowSize = 1u << ((cmf >> 4) + 8);
    m_pos = 2;
    bool last = false;
    while (!last) {
      int bits;
      if (!Bits(1, bits)) return false;
      // The flag announces that this block is the last one; the block itself is still decoded
      // below.
      last = bits != 0;
      int type;
      if (!Bits(2, type)) return false;
      // Block type 3 does not exist and leaves this false.
      bool ok = false;
      if (type == 0) ok = Stored();
      else if (type == 1) ok = Fixed();
      else if (type == 2) ok = Dynamic();
      if (!ok) return false;
    }
    // The Adler-32 of the data, on the next byte boundary, ends the stream.
    m_bitCount = 0;
    // The checksum must be the very end, so surplus bytes after it are refused as well as missing
    // ones.
    if (m_pos + 4 != m_data.size()) return false;
    const uint32_t stored = Be32(reinterpret_cast<const uint8_t*>(m_data.data()) + m_pos);
    return stored == ((m_adlerB << 16) | m_adlerA);
  }

 private:
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(m_data[at]); }

  // Takes bits from the lowest upwards: from binary 101, one bit gives 1 and the next two give 2.
  // Asking for 0 bits yields 0, which the length and distance tables rely on. Whole bytes are
  // fetched only when needed, so fewer than 8 bits are ever left over.
  bool Bits(int need, int& value) {
    uint32_t buffer = m_bitBuffer;
    while (m_bitCount < need) {
      if (m_pos >= m_data.size()) return false;
      buffer |= uint32_t(Byte(m_pos++)) << m_bitCount;
      m_bitCount += 8;
    }
    value = int(buffer & ((1u << need) - 1));
    m_bitBuffer = buffer >> need;
    m_bitCount -= need;
    return true;
  }

  // Every output byte passes here, so window, checksum and row count stay in step. A refusal by
  // the sink ends the inflating at once, which keeps the output from growing past the image's
  // size.
  bool Out(uint8_t byte) {
    m_window[m_total & 0x7FFF] = byte;
    ++m_total;
    m_adlerA = (m_adlerA + byte) % 65521;
    m_adlerB = (m_adlerB + m_adlerA) % 65521;
    return m_sink.Put(byte);
  }

  bool Stored() {
    // A stored block starts on a byte boundary; the leftover bits belong to a byte already
    // fetched, so dropping them loses no whole byte.
    m_bitBuffer = 0;
    m_bitCount = 0;
    if (m_pos + 4 > m_data.size()) return false;
    const unsigned length = Byte(m_pos) | unsigned(Byte(m_pos + 1)) << 8;
    const unsigned complement = Byte(m_pos + 2) | unsigned(Byte(m_pos + 3)) << 8;
    m_pos += 4;
    // The length is followed by its complement: 5 is written as 05 00 FA FF. The second test keeps
    // the copy within the data.
    if (length != (~complement & 0xFFFF) || m_pos + length > m_data.size()) return false;
    for (unsigned i = 0; i < length; ++i)
      if (!Out(Byte(m_pos++))) return false;
    return true;
  }

  // A canonical code from code lengths. As zlib: over-subscribed sets are
  // refused, and incomplete ones unless `incompleteOk` and only one code of
  // length 1 exists.
  static bool Build(Huffman& h, const uint8_t* lengths, int n, bool incompleteOk) {
    std::memset(h.count, 0, sizeof h.count);
    for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
    if (h.count[0] == n) return incompleteOk;  // no codes: an error only when one is read
    int maxLength = 0;
    int left = 1;
    for (int len = 1; len < 16; ++len) {
      if (h.count[len]) maxLength = len;
      // Counts the codes still free at this length. Lengths 1, 2, 2 give 1, then 0: a complete
      // set. Lengths 1, 1, 1 give -1: more codes than exist.
      left <<= 1;
      left -= h.count[len];
      if (left < 0) return false;
    }
    uint16_t offsets[16];
    offsets[1] = 0;
    // Turns the counts into the place where each length's symbols start in the sorted list.
    for (int len = 1; len < 15; ++len) offsets[len + 1] = uint16_t(offsets[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
      if (lengths[s] != 0) h.symbol[offsets[lengths[s]]++] = uint16_t(s);
    // The tables are already filled at this point, even when the result is false.
    return left == 0 || (incompleteOk && maxLength == 1);
  }

  // Reads a code bit by bit, comparing it with the first code of each length. With lengths 1, 2, 2
  // the codes are 0, 10 and 11: for the bits 1, 1 the first length does not match, and at the
  // second the code 3 lies 1 above the first code 2, giving symbol[1 + 1]. Returns -1 at the end
  // of the data or when no code matches.
  int Decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      int bit;
      if (!Bits(1, bit)) return -1;
      code |= bit;
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    return -1;
  }

  bool Codes(const Huffman& lengthCode, const Huffman& distanceCode) {
    static const uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const uint16_t kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097,
                                               6145, 8193, 12289, 16385, 24577};
    static const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int symbol = Decode(lengthCode);
      if (symbol < 0) return false;
      if (symbol < 256) {
        if (!Out(uint8_t(symbol))) return false;
        continue;
      }
      if (symbol == 256) return true;
      symbol -= 257;
      // The fixed code also has codes for symbols 286 and 287, which stand for no length.
      if (symbol >= 29) return false;
      int extra;
      if (!Bits(kLengthExtra[symbol], extra)) return false;
      // Symbol 266 becomes index 9: base 13 with one extra bit, so a length of 13 or 14.
      const int length = kLengthBase[symbol] + extra;
      const int d = Decode(distanceCode);
      if (d < 0 || d >= 30) return false;
      if (!Bits(kDistanceExtra[d], extra)) return false;
      const uint32_t distance = kDistanceBase[d] + uint32_t(extra);
      // A copy may reach back neither before the start of the output nor beyond the window the
      // stream declared.
      if (distance > m_total || distance > m_windowSize) return false;
      // Goes byte by byte because source and target may overlap: distance 1 with length 5 repeats
      // the last byte five times. Out advances m_total, which moves the source along.
      for (int i = 0; i < length; ++i)
        if (!Out(m_window[(m_total - distance) & 0x7FFF])) return false;
    }
  }

  bool Fixed() {
    uint8_t lengths[320];
    int s = 0;
    for (; s < 144; ++s) lengths[s] = 8;
    for (; s < 256; ++s) lengths[s] = 9;
    for (; s < 280; ++s) lengths[s] = 7;
    for (; s < 288; ++s) lengths[s] = 8;
    // The fixed codes are as the format defines them; the two unused
    // distance codes (30, 31) are refused when read.
    Huffman lengthCode, distanceCode;
    Build(lengthCode, lengths, 288, false);
    for (s = 0; s < 30; ++s) lengths[s] = 5;
    // With 30 of 32 codes in use, Build reports an incomplete set; the result is ignored because
    // the table is filled regardless.
    Build(distanceCode, lengths, 30, false);
    return Codes(lengthCode, distanceCode);
  }

  bool Dynamic() {
    // The code lengths arrive in this order, so that the ones at the end can be left out; those
    // stay 0.
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nLength, nDistance, nCode;
    if (!Bits(5, nLength) || !Bits(5, nDistance) || !Bits(4, nCode)) return false;
    nLength += 257;
    nDistance += 1;
    nCode += 4;
    // The 5-bit fields could give up to 288 and 32. The limits also keep both sets together, 316
    // at most, inside the array of 320.
    if (nLength > 286 || nDistance > 30) return false;
    uint8_t lengths[320] = {};
    for (int i = 0; i < nCode; ++i) {
      int bits;
      if (!Bits(3, bits)) return false;
      lengths[kOrder[i]] = uint8_t(bits);
    }
    Huffman codeLengths;
    if (!Build(codeLengths, lengths, 19, false)) return false;
    // Reuses the array, as the code for the lengths is already built. Literal and distance lengths
    // form one sequence, so a repeat may run from one set into the other.
    int index = 0;
    while (index < nLength + nDistance) {
      const int symbol = Decode(codeLengths);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[index++] = uint8_t(symbol);
        continue;
      }
      int repeat = 0, value = 0, extra;
      // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes 11 to
      // 138 zeros.
      if (symbol == 16) {
        if (index == 0) return false;
        value = lengths[index - 1];
        if (!Bits(2, extra)) return false;
        repeat = 3 + extra;
      } else if (symbol == 17) {
        if (!Bits(3, extra)) return false;
        repeat = 3 + extra;
      } else {
        if (!Bits(7, extra)) return false;
        repeat = 11 + extra;
      }
      if (index + repeat > nLength + nDistance) return false;
      while (repeat--) lengths[index++] = uint8_t(value);
    }
    if (lengths[256] == 0) return false;  // no end-of-block code
    Huffman lengthCode, distanceCode;
    if (!Build(lengthCode, lengths, nLength, true)) return false;
    // Incomplete sets are accepted here as far as Build allows, since a block may use a single
    // distance or none.
    if (!Build(distanceCode, lengths + nLength, nDistance, true)) return false;
    return Codes(lengthCode, distanceCode);
  }

  const std::string& m_data;
  RowSink& m_sink;
  size_t m_pos = 0;
  uint32_t m_bitBuffer = 0;
  int m_bitCount = 0;
  uint8_t m_window[32768] = {};
  // Bytes put out so far; its low 15 bits are the next place in the window.
  uint64_t m_total = 0;
  uint32_t m_windowSize = 32768;
  // Adler-32 starts with 1 in its low half and 0 in its high half.
  uint32_t m_adlerA = 1;
  uint32_t m_adlerB = 0;
};

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool PngCheck::IsReadable(std::string_view file) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  Header header;
  bool haveHeader = false, havePalette = false, inImageData = false, imageDataDone = false;
  std::string imageData;
  size_t pos = 8;
  for (;;) {
    // A chunk takes at least 12 bytes: length, type and checksum. pos never exceeds size, so the
    // subtraction cannot wrap.
    if (size - pos < 12) return false;  // no IEND
    const uint32_t length = Be32(data + pos);
    const uint8_t* type = data + pos + 4;
    if (length > kMaxChunkLength || size - pos - 12 < length) return false;
    if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) return false;
    // The checksum covers the type and the body, but not the length field.
    if (Crc32(type, 4 + size_t(length)) != Be32(data + pos + 8 + length)) return false;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    const uint8_t* body = data + pos + 8;
    // Moved on before the chunk is judged, so that each "continue" below lands on the next chunk.
    pos += 12 + size_t(length);

    if (!haveHeader) {
      if (name != "IHDR" || length != 13 || !CheckHeader(body, header)) return false;
      haveHeader = true;
      continue;
    }
    // Image data must lie in consecutive chunks: the first other chunk closes it, and a later IDAT
    // is refused.
    if (inImageData && name != "IDAT") {
      inImageData = false;
      imageDataDone = true;
    }
    if (name == "IHDR") return false;
    if (name == "IEND") break;
    if (name == "PLTE") {
      const bool needsPalette = header.colourType == 3;
      // A palette may hold no more colours than the pixels can index: at 2 bits, 4 entries or 12
      // bytes. For RGB images it is optional, with up to 256 entries.
      const uint32_t maxEntries = needsPalette ? (1u << header.bitDepth) : 256;
      if (havePalette || inImageData || imageDataDone || header.colourType == 0 || header.colourType == 4 ||
          length == 0 || length % 3 != 0 || length / 3 > maxEntries)
        return false;
      havePalette = true;
      continue;
    }
    if (name == "IDAT") {
      if (imageDataDone || (header.colourType == 3 && !havePalette)) return false;
      inImageData = true;
      // One compressed stream may be split between chunks at any byte, so it is joined before
      // inflating.
      imageData.append(reinterpret_cast<const char*>(body), length);
      continue;
    }
    // Critical chunks (upper-case first letter) that libpng does not know are fatal.
    if (type[0] >= 'A' && type[0] <= 'Z') return false;
  }
  // IEND came without a single IDAT before it.
  if (!inImageData && !imageDataDone) return false;
  RowSink sink(header);
  Inflater inflater(imageData, sink);
  // Both are needed: a stream can be well formed and still end before the last row is full.
  return inflater.Run() && sink.Complete();
}

bool PngCheck::IsReadableFile(const char* path) {
  std::string bytes;
  // A null path or a file that cannot be read counts as not readable.
  return path != nullptr && sys::ReadRegularFile(path, bytes) && IsReadable(bytes);
}

}  // namespace Report
