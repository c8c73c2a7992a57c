// Windows bitmaps read for the PDF device.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/OddPaths.h"
#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "report/BmpReader.h"
#include "report/PdfDevice.h"
#include "report/PngCheck.h"

using Report::BmpPixels;
using Report::BmpReader;
using Report::PdfDevice;
using Report::PngCheck;

namespace {

// Little-endian, low byte first. Bits above the low 16 are dropped, so a negative size cast to
// uint32_t keeps its two's complement low half.
void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
// The low half goes first, which with Put16's byte order gives four little-endian bytes: 54
// becomes 36 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// What MakeBmp writes. The fields are not checked against one another, so a test can describe a
// file that contradicts itself, such as a width without the rows for it.
struct BmpSpec {
  int32_t width = 2;
  // Signed, because a negative height marks rows stored top first.
  int32_t height = 2;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // after a 40-byte header
  std::string pixels;             // rows as stored, padded
  bool coreHeader = false;        // the 12-byte OS/2 header
};

// Builds the info header with its masks and palette first, since the pixel offset in the 14-byte
// file header depends on their length. For the default 24-bit spec with 16 pixel bytes the offset
// is 14 + 40 = 54 and the file size 70.
std::string MakeBmp(const BmpSpec& spec) {
  std::string info;
  // The short header has 16-bit sizes and no place for compression or masks; those fields of the
  // spec are ignored here.
  if (spec.coreHeader) {
    Put32(info, 12);
    Put16(info, uint32_t(spec.width));
    Put16(info, uint32_t(spec.height));
    Put16(info, 1);
    Put16(info, spec.bitCount);
  } else {
    Put32(info, 40);
    Put32(info, uint32_t(spec.width));
    Put32(info, uint32_t(spec.height));
    Put16(info, 1);
    Put16(info, spec.bitCount);
    Put32(info, spec.compression);
    Put32(info, uint32_t(spec.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, uint32_t(spec.palette.size()));
    Put32(info, 0);
    // The masks count towards the pixel offset: three of them move it from 54 to 66.
    for (uint32_t mask : spec.masks) Put32(info, mask);
  }
  // Palette entries are stored blue, green, red. A fourth, zero byte follows except after the
  // 12-byte header, whose entries are three bytes long.
  for (uint32_t colour : spec.palette) {
    info.push_back(char(colour & 0xFF));
    info.push_back(char((colour >> 8) & 0xFF));
    info.push_back(char((colour >> 16) & 0xFF));
    if (!spec.coreHeader) info.push_back(0);
  }
  std::string file = "BM";
  const uint32_t offset = uint32_t(14 + info.size());
  Put32(file, uint32_t(offset + spec.pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  return file + info + spec.pixels;
}

// Bytes from a list of values, for readable pixel rows.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

}  // namespace

// Because the eight encodings describe one picture, a single expected RGB array serves them all,
// and a failure points to the format named in the trace.
TEST(BmpReader, DecodesEveryPixelFormatTopRowFirst) {
  // Every case is a 2 x 2 image: top row red, green; bottom row blue, white.
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  struct Row {
    const char* name;
    BmpSpec spec;
  };
  BmpSpec bgr24;
  // Bottom-up: the blue-white row first; BGR order; rows padded to 4 bytes.
  bgr24.pixels = Bytes({255, 0, 0, 255, 255, 255, 0, 0, /**/ 0, 0, 255, 0, 255, 0, 0, 0});
  BmpSpec topDown = bgr24;
  // The negative height goes with swapped pixel rows, so the decoded picture stays the same.
  topDown.height = -2;
  topDown.pixels = Bytes({0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0, 255, 255, 255, 0, 0});
  BmpSpec core = bgr24;
  core.coreHeader = true;
  BmpSpec pal8;
  pal8.bitCount = 8;
  pal8.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // One index per byte: 2, 3 is blue, white and 0, 1 is red, green. Two zero bytes pad the row to
  // four.
  pal8.pixels = Bytes({2, 3, 0, 0, /**/ 0, 1, 0, 0});
  BmpSpec pal4 = pal8;
  pal4.bitCount = 4;
  // Two indexes per byte, the left pixel in the high half: 0x23 is index 2, then 3.
  pal4.pixels = Bytes({0x23, 0, 0, 0, /**/ 0x01, 0, 0, 0});
  BmpSpec rgb32;
  rgb32.bitCount = 32;
  // Four bytes per pixel, the last one unused, so two pixels fill eight bytes and the row needs no
  // padding.
  rgb32.pixels = Bytes({255, 0, 0, 0, 255, 255, 255, 0, /**/ 0, 0, 255, 0, 0, 255, 0, 0});
  BmpSpec rgb555;
  rgb555.bitCount = 16;
  // 0x001F blue, 0x7FFF white, 0x7C00 red, 0x03E0 green.
  rgb555.pixels = Bytes({0x1F, 0x00, 0xFF, 0x7F, /**/ 0x00, 0x7C, 0xE0, 0x03});
  BmpSpec rgb565 = rgb555;
  rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  // Green has six bits here, so white is 0xFFFF, red 0xF800 and green 0x07E0, each with its low
  // byte first.
  rgb565.pixels = Bytes({0x1F, 0x00, 0xFF, 0xFF, /**/ 0x00, 0xF8, 0xE0, 0x07});

  const Row rows[] = {{"24 bits", bgr24}, {"top-down", topDown}, {"OS/2 header", core},
                      {"8-bit palette", pal8}, {"4-bit palette", pal4}, {"32 bits", rgb32},
                      {"16 bits 555", rgb555}, {"16 bits 565 bitfields", rgb565}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BmpPixels pixels;
    ASSERT_TRUE(BmpReader::Decode(MakeBmp(row.spec), pixels));
    EXPECT_EQ(pixels.width, 2u);
    EXPECT_EQ(pixels.height, 2u);
    EXPECT_EQ(pixels.rgb, expected);
  }
}

// The leftmost pixel is the highest bit. The first byte sets pixels 0 and 2; the second holds
// pixels 8 and 9 and sets 9. Two more bytes pad the row to four.
TEST(BmpReader, DecodesOneBitImages) {
  BmpSpec spec;
  spec.width = 10;  // more than one byte per row
  spec.height = 1;
  spec.bitCount = 1;
  spec.palette = {0x000000, 0xFFFFFF};
  spec.pixels = Bytes({0b10100000, 0b01000000, 0, 0});
  BmpPixels pixels;
  ASSERT_TRUE(BmpReader::Decode(MakeBmp(spec), pixels));
  ASSERT_EQ(pixels.rgb.size(), 30u);
  const int white[] = {0, 2, 9};
  for (int x = 0; x < 10; ++x) {
    const bool isWhite = x == white[0] || x == white[1] || x == white[2];
    // Black and white have equal channels, so the first of the three bytes stands for the pixel.
    EXPECT_EQ(pixels.rgb[size_t(x) * 3], isWhite ? 255 : 0) << x;
  }
}

// Each row damages one well-formed file or spec in its own way. A refusal must also clear the
// result, so a caller cannot mistake old pixels for the new image.
TEST(BmpReader, RefusesBadFilesWithoutReadingPastThem) {
  BmpSpec good;
  good.pixels = Bytes({255, 0, 0, 255, 255, 255, 0, 0, /**/ 0, 0, 255, 0, 255, 0, 0, 0});
  const std::string valid = MakeBmp(good);
  // The undamaged file has to decode; otherwise the refusals below could come from a fault in the
  // base file.
  ASSERT_TRUE([&] { BmpPixels p; return BmpReader::Decode(valid, p); }());

  struct Row {
    const char* name;
    std::string file;
  };
  std::vector<Row> rows;
  rows.push_back({"empty", ""});
  rows.push_back({"not BM", "XM" + valid.substr(2)});
  // 30 bytes hold the file header and 16 of the info header's 40 bytes.
  rows.push_back({"header cut", valid.substr(0, 30)});
  rows.push_back({"pixels cut", valid.substr(0, valid.size() - 1)});
  {
    BmpSpec s = good;
    s.width = 0;
    rows.push_back({"zero width", MakeBmp(s)});
  }
  {
    BmpSpec s = good;
    s.width = -2;
    rows.push_back({"negative width", MakeBmp(s)});
  }
  {
    BmpSpec s = good;
    // The byte count of such an image does not fit in 32 bits.
    s.width = 0x7FFFFFFF;
    s.height = 0x7FFFFFFF;
    rows.push_back({"huge", MakeBmp(s)});
  }
  {
    BmpSpec s = good;
    s.width = 5000;
    // A row takes 15000 bytes, so 75 million would be needed where the file has 16.
    s.height = 5000;  // within the pixel limit, but the file has no rows for it
    rows.push_back({"rows missing", MakeBmp(s)});
  }
  {
    BmpSpec s = good;
    s.compression = 1;  // RLE8
    rows.push_back({"compressed", MakeBmp(s)});
  }
  {
    BmpSpec s = good;
    s.bitCount = 7;
    rows.push_back({"odd bit count", MakeBmp(s)});
  }
  {
    BmpSpec s;
    s.bitCount = 8;
    s.palette = {0, 0, 0, 0};
    s.pixels = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    std::string file = MakeBmp(s);
    // Byte 46 starts the colour count, which becomes 65535 instead of 4. Byte 10 starts the pixel
    // offset, which becomes 0x1010 = 4112 in a file of 78 bytes.
    file[46] = char(0xFF), file[47] = char(0xFF);  // colours used: far more than the file holds
    file[10] = char(0x10), file[11] = char(0x10);  // pixel offset beyond the file
    rows.push_back({"palette and offset beyond the file", file});
  }
  {
    std::string file = valid;
    // Byte 14 starts the info header's size, here set to 0x7FFFFFFF.
    file[14] = char(0xFF), file[15] = char(0xFF), file[16] = char(0xFF), file[17] = char(0x7F);
    rows.push_back({"header size beyond the file", file});
  }
  {
    BmpSpec s = good;
    s.compression = 3;
    s.bitCount = 32;
    // The cut at 54 = 14 + 40 falls where the masks would begin.
    rows.push_back({"bitfields without masks", MakeBmp(s).substr(0, 54)});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BmpPixels pixels;
    // A leftover value, to show that the failed decode resets it.
    pixels.width = 5;
    EXPECT_FALSE(BmpReader::Decode(row.file, pixels));
    EXPECT_EQ(pixels.width, 0u);
    EXPECT_TRUE(pixels.rgb.empty());
  }
}

TEST(BmpReader, MissingFileIsNoImage) {
  BmpPixels pixels;
  EXPECT_FALSE(BmpReader::ReadFile("/nonexistent/quillo/picture.bmp", pixels));
}

// Regression: an image path naming a folder ended the program (the stream
// read threw); a FIFO blocked it. Each is no image, for every reader.
TEST(ImageFiles, FoldersFifosAndDevicesAreNoImage) {
  OddPaths paths;
  for (const std::string& path : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    BmpPixels pixels;
    EXPECT_FALSE(BmpReader::ReadFile(path, pixels));
    EXPECT_FALSE(PngCheck::IsReadableFile(path.c_str()));
  }
  // Through the PDF device, whatever the extension says.
  pdftest::ScratchDir dir;
  const std::string logo = dir.File("logo");
  // The folders and the FIFO carry image extensions, so the name alone cannot tell the device that
  // they are not pictures. Opening a FIFO to read normally waits for a writer, and none comes
  // here.
  std::filesystem::create_directory(logo + ".png");
  std::filesystem::create_directory(logo + ".bmp");
  ::mkfifo((logo + ".jpg").c_str(), 0600);
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  device.AddPage(100, 100);
  for (const char* extension : {".png", ".bmp", ".jpg"}) {
    SCOPED_TRACE(extension);
    const CStringW path = CStringW::FromStdUtf8(logo + extension);
    EXPECT_EQ(device.GetImage(std::u16string(path.View())), nullptr);
  }
  // The refused images must not leave an error on the document either.
  EXPECT_EQ(doc.Error(), 0u);
}
