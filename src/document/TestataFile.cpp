/*
 * Converts the header between its members and a fixed 80-byte layout, and moves it to and from the
 * start of a file. Writing computes the checksum, serialises, pads with zeros and seeks; reading
 * parses first and then compares the checksum. After success, both leave the file at the first
 * record.
 */
#include "document/TestataFile.h"

#include "foundation/SystemServices.h"
#include "foundation/TipoFileParsec.h"

namespace {

// Lowest byte first, whatever the host's byte order: 500 (0x1F4) is stored as F4 01 00 00.
void PutInt(uint8_t* out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

// Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// would not fit a signed int.
int32_t GetInt(const uint8_t* in) {
  const uint32_t bits = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                        (static_cast<uint32_t>(in[2]) << 16) |
                        (static_cast<uint32_t>(in[3]) << 24);
  return static_cast<int32_t>(bits);
}

// The seven leading integers fill bytes 0 to 27 and the 40 reserved bytes end at 67, so the three
// last integers complete the 80 bytes.
constexpr int kReservedOffset = 28;
constexpr int kInt68Offset = 68;
constexpr int kFlagsOffset = 72;
constexpr int kChecksumOffset = 76;

}  // namespace

TestataFile::TestataFile()
    : platform(GetPlatformId()), codePage(static_cast<int32_t>(GetSystemAnsiCodePage())) {}

// The checksum member is not part of the sum. Kind 100.110.100, version 500, platform 2, code page
// 1252 and the rest 0 give 2064 + 17 = 2081.
int32_t TestataFile::ComputeChecksum() const {
  // Unsigned arithmetic gives the wrap-around of the 32-bit sum.
  uint32_t sum = 0;
  for (int32_t value : {group, kind, kindVersion, fileVersion, subVersion, platform, codePage,
                        reserved68, contentFlags}) {
    sum += static_cast<uint32_t>(value);
  }
  sum += static_cast<uint32_t>(kChecksumBase);
  for (int8_t byte : reserved) {
    // Sign extension matters here: a reserved byte 0xFF lowers the sum by 1 instead of adding 255.
    sum += static_cast<uint32_t>(static_cast<int32_t>(byte));
  }
  return static_cast<int32_t>(sum);
}

TipoCartella TestataFile::GetKind() const {
  return TipoCartella(group, kind, TipoCartella::kCatalogueVersion);
}

void TestataFile::SetKind(const TipoCartella& type) {
  group = type.group;
  kind = type.kind;
  kindVersion = type.version;
}

std::array<uint8_t, TestataFile::kHeaderSize> TestataFile::ToBytes() const {
  std::array<uint8_t, kHeaderSize> bytes{};
  // Position in this array decides the offset (4 * i), so the order must match the pointer list in
  // FromBytes.
  const int32_t leading[] = {group, kind, kindVersion, fileVersion, subVersion, platform, codePage};
  for (int i = 0; i < 7; ++i) {
    PutInt(bytes.data() + 4 * i, leading[i]);
  }
  for (int i = 0; i < kReservedBytes; ++i) {
    bytes[kReservedOffset + i] = static_cast<uint8_t>(reserved[i]);
  }
  PutInt(bytes.data() + kInt68Offset, reserved68);
  PutInt(bytes.data() + kFlagsOffset, contentFlags);
  PutInt(bytes.data() + kChecksumOffset, checksum);
  return bytes;
}

// Needs 80 readable bytes and checks nothing; the checksum test is left to the caller.
void TestataFile::FromBytes(const uint8_t* bytes) {
  int32_t* leading[] = {&group, &kind, &kindVersion, &fileVersion, &subVersion, &platform, &codePage};
  for (int i = 0; i < 7; ++i) {
    *leading[i] = GetInt(bytes + 4 * i);
  }
  for (int i = 0; i < kReservedBytes; ++i) {
    reserved[i] = static_cast<int8_t>(bytes[kReservedOffset + i]);
  }
  reserved68 = GetInt(bytes + kInt68Offset);
  contentFlags = GetInt(bytes + kFlagsOffset);
  checksum = GetInt(bytes + kChecksumOffset);
}

bool ReadDocumentHeader(TipoFileParsec& file, TestataFile& header) {
  uint8_t bytes[TestataFile::kHeaderSize];
  if (!file.Seek(0) || !file.Read(bytes, 1, sizeof bytes)) {
    return false;
  }
  // The header is overwritten before the test, so after a checksum mismatch it holds the values
  // read; after a failed read it is unchanged.
  header.FromBytes(bytes);
  if (!header.IsChecksumValid()) {
    return false;
  }
  return file.Seek(TestataFile::kRecordsOffset);
}

bool WriteDocumentHeader(TipoFileParsec& file, TestataFile& header) {
  if (!file.Seek(0)) {
    return false;
  }
  // Must precede ToBytes, which copies the member as it stands.
  header.checksum = header.ComputeChecksum();
  const std::array<uint8_t, TestataFile::kHeaderSize> bytes = header.ToBytes();
  if (!file.Write(bytes.data(), 1, bytes.size())) {
    return false;
  }
  static const uint8_t kZero = 0;
  // From position 80 this writes 21 zeros, up to and including offset 100, so the records have to
  // be written after this call. A negative Tell ends the loop and makes the result false.
  while (file.Tell() >= 0 && file.Tell() < TestataFile::kRecordsOffset + 1) {
    if (!file.Write(&kZero, 1, 1)) {
      return false;
    }
  }
  return file.Tell() >= 0 && file.Seek(TestataFile::kRecordsOffset);
}
