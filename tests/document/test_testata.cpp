// The 80-byte document header: its bytes, its checksum and where the records
// start.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "document/TestataFile.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFileParsec.h"
#include "test_carica_support.h"

namespace {

using doctest_support::ReadBytes;
using doctest_support::TempDir;
using doctest_support::WriteBytes;

// Puts the integer together from its lowest byte up, whatever the byte order of the machine: F4 01
// 00 00 gives 244 + 256 = 500. The bytes are widened to unsigned first, because a high byte
// shifted by 24 could overflow a signed int. The caller must leave four bytes after the offset.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[offset]) |
                              (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
                              (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
                              (static_cast<uint32_t>(bytes[offset + 3]) << 24));
}

// The reverse of IntAt. It overwrites four existing bytes and does not grow the vector; shifting
// an unsigned copy keeps negative values well defined.
void PutIntAt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Writes a header of the kind (and optionally one record after it).
std::vector<uint8_t> WriteHeaderFile(const TempDir& dir, const TipoCartella& kind, bool withRecord) {
  TipoFileParsec file(dir.WFile("h.ac2"));
  EXPECT_TRUE(file.Open(TipoFile::kModeWriteUpdate, false));
  TestataFile header;
  header.SetKind(kind);
  EXPECT_TRUE(WriteDocumentHeader(file, header));
  // The header takes 80 bytes, but the position afterwards is 100, where the first record goes.
  EXPECT_EQ(file.Tell(), 100);
  if (withRecord) {
    EXPECT_TRUE(file.WriteSectionBegin(1102));
  }
  // Closed before the bytes are read back, so that nothing is left in a write buffer.
  file.Close();
  return ReadBytes(dir.File("h.ac2"));
}

// Stores the bytes under another name than WriteHeaderFile uses, so the written file stays intact.
// The position is checked only on success, and a file that cannot be opened also gives false.
bool ReadHeaderFile(const TempDir& dir, const std::vector<uint8_t>& bytes, TestataFile& header) {
  WriteBytes(dir.File("r.ac2"), bytes);
  TipoFileParsec file(dir.WFile("r.ac2"));
  if (!file.Open(TipoFile::kModeRead, false)) return false;
  const bool ok = ReadDocumentHeader(file, header);
  if (ok) {
    EXPECT_EQ(file.Tell(), 100);
  }
  return ok;
}

TEST(TestataFileBytes, HeaderOfADoubleEntryFileWithVat) {
  TempDir dir;
  const std::vector<uint8_t> bytes = WriteHeaderFile(dir, TipoCartella(100, 110, 100), false);
  ASSERT_EQ(bytes.size(), 101u);  // zero bytes up to offset 100 inclusive
  // In file order: group, kind, kind version and file version, a zero, then the platform at offset
  // 20 and the code page at 24.
  const int32_t expected[] = {100, 110, 100, 500, 0, 2, 1252};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(IntAt(bytes, 4 * i), expected[i]) << "integer at " << 4 * i;
  }
  for (size_t i = 28; i < 76; ++i) {
    EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
  // The checksum is the sum of the header's values plus 17, here 2081.
  EXPECT_EQ(IntAt(bytes, 76), 100 + 110 + 100 + 500 + 0 + 2 + 1252 + 17);
  for (size_t i = 80; i < bytes.size(); ++i) {
    EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(TestataFileBytes, FirstRecordStartsAtOffset100) {
  TempDir dir;
  const std::vector<uint8_t> bytes = WriteHeaderFile(dir, TipoCartella(130, 100, 100), true);
  ASSERT_GT(bytes.size(), 110u);
  // The key is a 16-bit value with its low byte first: 78 + 4 x 256 = 1102.
  EXPECT_EQ(bytes[100] | (bytes[101] << 8), 1102);  // the record's key overwrote the zero at 100
  EXPECT_EQ(bytes[102], 0);                          // level 0
  EXPECT_EQ(bytes[99], 0);
}

TEST(TestataFileCheck, ReadsBackWhatWasWritten) {
  TempDir dir;
  const std::vector<uint8_t> bytes = WriteHeaderFile(dir, TipoCartella(400, 120, 7), false);
  TestataFile header;
  ASSERT_TRUE(ReadHeaderFile(dir, bytes, header));
  EXPECT_EQ(header.group, 400);
  EXPECT_EQ(header.kind, 120);
  EXPECT_EQ(header.kindVersion, 7);
  EXPECT_EQ(header.fileVersion, 500);
  EXPECT_EQ(header.GetKind(), TipoCartella(400, 120, 100));  // the stored kind version is not used
}

TEST(TestataFileCheck, ReservedByteChangesNeedTheChecksumToFollow) {
  TempDir dir;
  std::vector<uint8_t> bytes = WriteHeaderFile(dir, TipoCartella(100, 110, 100), false);
  const int32_t stored = IntAt(bytes, 76);
  bytes[40] = 0xFF;  // a reserved byte, -1 as a signed byte
  TestataFile header;
  EXPECT_FALSE(ReadHeaderFile(dir, bytes, header));
  // The byte went from 0 to -1, so the sum is 1 lower; with the checksum lowered to match, the
  // same bytes are accepted.
  PutIntAt(bytes, 76, stored - 1);
  EXPECT_TRUE(ReadHeaderFile(dir, bytes, header));
  // Byte 40 of the file is entry 12 because the reserved bytes start at offset 28.
  EXPECT_EQ(header.reserved[12], -1);
}

TEST(TestataFileCheck, EveryHeaderByteIsCovered) {
  TempDir dir;
  const std::vector<uint8_t> original = WriteHeaderFile(dir, TipoCartella(110, 140, 100), false);
  for (size_t i = 0; i < 80; ++i) {
    std::vector<uint8_t> bytes = original;
    // One flipped bit changes either the sum (bytes 0 to 75) or the stored checksum (76 to 79),
    // never both, so the two cannot cancel out.
    bytes[i] ^= 0x01;
    TestataFile header;
    EXPECT_FALSE(ReadHeaderFile(dir, bytes, header)) << "byte " << i;
  }
}

TEST(TestataFileCheck, PlatformAndCodePageAreNotChecked) {
  TempDir dir;
  std::vector<uint8_t> bytes = WriteHeaderFile(dir, TipoCartella(110, 140, 100), false);
  // Another platform (1) and code page (1250), with the checksum written for them.
  PutIntAt(bytes, 20, 1);
  PutIntAt(bytes, 24, 1250);
  // The platform drops from 2 to 1 and the code page from 1252 to 1250, so the sum falls by 3.
  // Without this the header would be refused for its checksum and the test would say nothing about
  // the two fields.
  PutIntAt(bytes, 76, IntAt(bytes, 76) - 1 - 2);
  TestataFile header;
  ASSERT_TRUE(ReadHeaderFile(dir, bytes, header));
  EXPECT_EQ(header.platform, 1);
  EXPECT_EQ(header.codePage, 1250);
}

TEST(TestataFileCheck, SumWrapsAroundAt32Bits) {
  TestataFile header;
  header.group = INT32_MAX;
  header.kind = INT32_MAX;
  // The fields with non-zero defaults are cleared, so only the two large values and the constant
  // 17 are left in the sum.
  header.platform = 0;
  header.codePage = 0;
  header.fileVersion = 0;
  // 2 x (2^31 - 1) + 17 wraps to 15.
  EXPECT_EQ(header.ComputeChecksum(), 15);
  header.reserved.fill(-128);
  // The 40 reserved bytes count as signed values: 15 - 5120 = -5105. Read as unsigned they would
  // raise the sum instead.
  EXPECT_EQ(header.ComputeChecksum(), 15 - 40 * 128);
}

TEST(TestataFileCheck, ShortOrMissingHeaderIsRefused) {
  TempDir dir;
  const std::vector<uint8_t> original = WriteHeaderFile(dir, TipoCartella(130, 100, 100), false);
  // From an empty file up to one byte short of the 80-byte header.
  for (size_t length : {size_t{0}, size_t{1}, size_t{40}, size_t{79}}) {
    TestataFile header;
    EXPECT_FALSE(ReadHeaderFile(dir, std::vector<uint8_t>(original.begin(), original.begin() + length), header))
        << "length " << length;
  }
  // The file exists, since WriteHeaderFile made it, but this object was never opened; both calls
  // must refuse it for that reason.
  TipoFileParsec closed(dir.WFile("h.ac2"));
  TestataFile header;
  EXPECT_FALSE(ReadDocumentHeader(closed, header));
  EXPECT_FALSE(WriteDocumentHeader(closed, header));
}

}  // namespace
