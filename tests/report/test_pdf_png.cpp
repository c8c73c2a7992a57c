// PNG files checked before libharu reads them: sound files of every kind are
// accepted and load, damaged ones are refused and leave the program running.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_pdf_images.h"
#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "report/IBaseImage.h"
#include "report/PdfDevice.h"
#include "report/PngCheck.h"

using Report::PngCheck;

namespace {

// Computes the CRC-32 that PNG uses, bit by bit with the low bit first. The register starts as all
// ones and is inverted at the end. The loop variable is unsigned because a negative char would
// spread its sign over the upper bits of the register.
uint32_t Crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

// Most significant byte first, the order PNG uses for its numbers and zlib for its Adler-32.
std::string Be32(uint32_t v) {
  return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// The length counts the data alone, while the CRC covers type and data. An empty chunk therefore
// takes 4 + 4 + 0 + 4 = 12 bytes. The CRC always fits what is passed in, so a test can damage the
// contents without also breaking the checksum.
std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(uint32_t(data.size())) + type + data + Be32(Crc(type + data));
}

// A zlib stream of stored (uncompressed) blocks, with its Adler-32.
std::string StoredZlib(const std::string& data) {
  // The two header bytes read as one number must be a multiple of 31: 0x7801 = 30721 = 31 * 991.
  std::string out = "\x78\x01";
  size_t at = 0;
  // The body runs once even for empty data, which still needs one final block, of length 0.
  do {
    // A stored block has a 16-bit length, so longer data is split. The 300 x 300 RGB image has 300
    // * 901 = 270300 bytes and takes five blocks.
    const size_t n = std::min<size_t>(65535, data.size() - at);
    const bool last = at + n == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(char(n & 0xFF));
    out.push_back(char(n >> 8));
    // The length is repeated as its complement, low byte first: 14 bytes give 0E 00 F1 FF.
    out.push_back(char(~n & 0xFF));
    out.push_back(char((~n >> 8) & 0xFF));
    out += data.substr(at, n);
    at += n;
  } while (at < data.size());
  uint32_t a = 1, b = 0;
  for (unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return out + Be32((b << 16) | a);
}

struct PngSpec {
  uint32_t width = 2;
  uint32_t height = 2;
  int depth = 8;
  int colourType = 2;
  int interlace = 0;
  std::string palette;  // PLTE body
  std::string rows;     // filtered scanlines; empty: made to fit
};

// The filtered rows an image needs: filter byte 0 and zero samples.
std::string RowsFor(const PngSpec& s) {
  // Indexed by colour type; 1 and 5 do not exist and have 0 channels. A type above 6 would read
  // past the table.
  static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t bpp = uint64_t(kChannels[s.colourType]) * s.depth;
  std::string rows;
  auto pass = [&](uint64_t w, uint64_t h) {
    if (w == 0 || h == 0) return;
    // Each row is one filter byte plus its samples rounded up to whole bytes: 13 pixels of 1 bit
    // take 1 + 2 bytes. A pass without pixels has no filter bytes either, hence the return above.
    for (uint64_t y = 0; y < h; ++y) rows += std::string(1 + (w * bpp + 7) / 8, '\0');
  };
  if (s.interlace == 0) {
    pass(s.width, s.height);
  } else {
    // The first pixel and the spacing, as x and y, of the seven Adam7 passes. A 2 x 2 image has
    // pixels only in passes 1, 6 and 7: 1 + 1 + 2.
    const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int p = 0; p < 7; ++p) {
      // Counts the positions o, o + d, ... below n, rounding up. The test of n against o keeps the
      // unsigned subtraction from wrapping in small images.
      auto span = [](uint64_t n, int o, int d) { return n > uint64_t(o) ? (n - o + d - 1) / d : 0; };
      pass(span(s.width, start[p][0], step[p][0]), span(s.height, start[p][1], step[p][1]));
    }
  }
  return rows;
}

std::string Header(const PngSpec& s) {
  return Be32(s.width) + Be32(s.height) + std::string{char(s.depth), char(s.colourType), 0, 0, char(s.interlace)};
}

// Nothing is validated, so a spec with bad values gives a well-formed file around them. Empty rows
// are replaced by fitting ones, so a spec cannot ask for an image without data this way.
std::string MakePng(const PngSpec& s) {
  std::string png = "\x89PNG\r\n\x1a\n";
  png += Chunk("IHDR", Header(s));
  if (!s.palette.empty()) png += Chunk("PLTE", s.palette);
  png += Chunk("IDAT", StoredZlib(s.rows.empty() ? RowsFor(s) : s.rows));
  return png + Chunk("IEND", "");
}

std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Whether the device loads the file: the end-to-end proof that nothing aborts.
bool DeviceLoads(const std::string& bytes, const pdftest::ScratchDir& dir, int n) {
  const std::string path = dir.File("image" + std::to_string(n) + ".png");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // device opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  pdftest::RecordingDoc doc;
  Report::PdfDevice device(doc.Get());
  device.AddPage(100, 100);
  Report::IBaseImage* image = device.GetImage(std::u16string(CStringW::FromStdUtf8(path).View()));
  // Holds for refused files too: a refusal must not leave an error in the document.
  EXPECT_EQ(doc.Error(), 0u);
  return image != nullptr && image->IsValid();
}

}  // namespace

TEST(PngCheck, AcceptsSoundFilesOfEveryKindAndLibharuLoadsThem) {
  struct Row {
    const char* name;
    std::string file;
  };
  std::vector<Row> rows = {
      {"deflate, fixed codes", Bytes(pdftest::kPng3x2, sizeof pdftest::kPng3x2)},
      {"deflate, dynamic codes, two data chunks", Bytes(pdftest::kPngRgba24x16, sizeof pdftest::kPngRgba24x16)},
  };
  auto add = [&](const char* name, PngSpec spec) { rows.push_back({name, MakePng(spec)}); };
  PngSpec s;
  add("rgb 8", s);
  s.depth = 16;
  add("rgb 16", s);
  s = PngSpec{};
  s.colourType = 0;
  s.depth = 1;
  s.width = 13;
  add("grey 1 bit, odd width", s);
  // The width of 13 carries over from the case before, as the spec is not reset here.
  s.colourType = 4;
  s.depth = 8;
  add("grey with alpha", s);
  s = PngSpec{};
  s.colourType = 3;
  s.depth = 4;
  // The explicit length keeps the zero bytes, at which a plain C string would end. The two entries
  // suffice because every sample is 0.
  s.palette = std::string("\xff\x00\x00\x00\xff\x00", 6);
  add("palette", s);
  s = PngSpec{};
  s.width = 300;
  s.height = 300;  // image data over several stored blocks
  add("large", s);

  pdftest::ScratchDir dir;
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(PngCheck::IsReadable(row.file));
    EXPECT_TRUE(DeviceLoads(row.file, dir, n++));
  }
}

TEST(PngCheck, RefusesDamagedFilesWhichThenLeaveNoImage) {
  const std::string good = MakePng(PngSpec{});
  // If the undamaged file were refused, the refusals below would prove nothing.
  ASSERT_TRUE(PngCheck::IsReadable(good));
  const std::string header = Header(PngSpec{});
  const std::string signature = "\x89PNG\r\n\x1a\n";
  const std::string rows = RowsFor(PngSpec{});
  const std::string data = StoredZlib(rows);
  struct Row {
    const char* name;
    std::string file;
  };
  std::vector<Row> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"signature", "\x89PNX" + good.substr(4)});
  cases.push_back({"cut before IEND", good.substr(0, good.size() - 12)});
  // The signature and IHDR take 8 + 25 = 33 bytes, so the cut falls within the type of the IDAT
  // chunk.
  cases.push_back({"cut inside a chunk", good.substr(0, 40)});
  {
    std::string f = good;
    f[20] ^= 1;  // inside IHDR: the CRC no longer matches
    cases.push_back({"bad CRC", f});
  }
  cases.push_back({"chunk type not letters",
                   signature + Chunk("IHDR", header) + Chunk("ID\x01T", data) + Chunk("IEND", "")});
  // The capital first letter marks a chunk as critical, one that a reader may not skip.
  cases.push_back({"unknown critical chunk",
                   signature + Chunk("IHDR", header) + Chunk("ABCD", "x") + Chunk("IDAT", data) + Chunk("IEND", "")});
  cases.push_back({"IHDR not first", signature + Chunk("IDAT", data) + Chunk("IHDR", header) + Chunk("IEND", "")});
  cases.push_back({"no image data", signature + Chunk("IHDR", header) + Chunk("IEND", "")});
  cases.push_back({"image data split by another chunk",
                   signature + Chunk("IHDR", header) + Chunk("IDAT", data.substr(0, 5)) + Chunk("tEXt", "a\0b") +
                       Chunk("IDAT", data.substr(5)) + Chunk("IEND", "")});
  {
    PngSpec s;
    s.depth = 4;  // RGB has no 4-bit samples
    cases.push_back({"bit depth", MakePng(s)});
    s = PngSpec{};
    s.width = 0;
    cases.push_back({"zero width", MakePng(s)});
    s.width = 1000001;
    s.height = 1;
    // Given rows keep MakePng from building a scanline of three million bytes.
    s.rows = std::string(1, '\0');
    cases.push_back({"too wide", MakePng(s)});
    s = PngSpec{};
    s.colourType = 3;
    cases.push_back({"palette missing", MakePng(s)});
    s.palette = "\xff\x00";
    cases.push_back({"palette not whole entries", MakePng(s)});
    s = PngSpec{};
    s.interlace = 2;
    cases.push_back({"interlace method", MakePng(s)});
    // Sound, but libharu cannot read it and fails unsafely with alpha.
    s.interlace = 1;
    s.colourType = 6;
    cases.push_back({"interlaced", MakePng(s)});
  }
  {
    PngSpec s;
    // StoredZlib wraps the altered rows with matching lengths and Adler-32, so only the amount of
    // image data is wrong: 13 bytes for 14.
    s.rows = rows.substr(0, rows.size() - 1);
    cases.push_back({"too little image data", MakePng(s)});
    s.rows = rows + std::string(7, '\0');
    cases.push_back({"too much image data", MakePng(s)});
    s.rows = rows;
    s.rows[0] = 5;
    cases.push_back({"filter type 5", MakePng(s)});
  }
  {
    std::string bad = data;
    bad[bad.size() - 1] ^= 0x55;
    cases.push_back({"Adler-32", signature + Chunk("IHDR", header) + Chunk("IDAT", bad) + Chunk("IEND", "")});
    bad = data;
    bad[0] = 0x79;  // not a multiple of 31 with the flags
    cases.push_back({"zlib header", signature + Chunk("IHDR", header) + Chunk("IDAT", bad) + Chunk("IEND", "")});
    bad = data;
    bad[2] = 0x07;  // last block of the reserved type 3
    cases.push_back({"block type", signature + Chunk("IHDR", header) + Chunk("IDAT", bad) + Chunk("IEND", "")});
    bad = data;
    // Bytes 3 and 4 hold the length, 5 and 6 its complement.
    bad[5] ^= 0x01;  // stored length and its complement disagree
    cases.push_back({"stored length", signature + Chunk("IHDR", header) + Chunk("IDAT", bad) + Chunk("IEND", "")});
    // Removes the four Adler-32 bytes and the last two bytes of the block.
    cases.push_back({"data cut", signature + Chunk("IHDR", header) + Chunk("IDAT", data.substr(0, data.size() - 6)) +
                                     Chunk("IEND", "")});
    // A compressed stream cut in the middle of its Huffman codes.
    const std::string packed = Bytes(pdftest::kPngRgba24x16, sizeof pdftest::kPngRgba24x16);
    std::string cut = packed;
    // Steps back over the length field to the start of the second data chunk. The first stays
    // whole with a valid CRC, so the compressed stream is what ends early.
    const size_t second = cut.find("IDAT", cut.find("IDAT") + 4) - 4;
    cases.push_back({"huffman data cut", cut.substr(0, second) + Chunk("IEND", "")});
  }

  pdftest::ScratchDir dir;
  int n = 0;
  for (const Row& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(PngCheck::IsReadable(row.file));
    EXPECT_FALSE(DeviceLoads(row.file, dir, n++));
  }
  EXPECT_FALSE(PngCheck::IsReadableFile("/nonexistent/quillo/logo.png"));
}

// Random headers, palettes and image data around the valid ones: whatever
// the check lets through loads, without ending the program.
TEST(PngCheck, WhateverPassesLoadsSafely) {
  // The fixed seed gives the same files in every run, so a failing round can be repeated.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state](uint32_t range) {
    // Unsigned overflow is the intended modulus. The result comes from the upper bits, as the low
    // bits of such a generator repeat after short periods.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33) % range;
  };
  const int depths[] = {1, 2, 4, 8, 16, 3};
  const int types[] = {0, 2, 3, 4, 6, 1};
  pdftest::ScratchDir dir;
  int accepted = 0;
  for (int round = 0; round < 300; ++round) {
    PngSpec s;
    s.width = 1 + next(12);
    s.height = 1 + next(6);
    s.depth = depths[next(6)];
    s.colourType = types[next(6)];
    s.interlace = next(10) == 0 ? 1 : 0;
    if (next(2) == 0) s.palette = std::string(3 * next(20), '\x40');
    if (s.depth == 3 || s.colourType == 1) s.depth = 8;  // keep most headers valid
    std::string rows = RowsFor(s);
    switch (next(4)) {
      case 0: rows.resize(rows.size() + next(3)); break;             // more
      // The minimum keeps the size from wrapping below zero. Rows that become empty, such as the 2
      // bytes of a 1 x 1 image less 2, are filled again by MakePng.
      case 1: rows.resize(rows.size() - std::min<size_t>(rows.size(), next(3))); break;  // less
      // Values 5 and 6 are invalid as a filter type but harmless as a sample.
      case 2: if (!rows.empty()) rows[next(uint32_t(rows.size()))] = char(next(7)); break;  // filter or sample
      default: break;
    }
    s.rows = rows;
    const std::string file = MakePng(s);
    if (!PngCheck::IsReadable(file)) continue;
    ++accepted;
    SCOPED_TRACE(round);
    EXPECT_TRUE(DeviceLoads(file, dir, round));
  }
  // The bounds keep the test meaningful: a check that refused nearly everything would leave
  // nothing to load, and one that accepted everything would not be checking.
  EXPECT_GT(accepted, 30);
  EXPECT_LT(accepted, 300);
}
