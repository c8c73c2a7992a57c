#pragma once
// TestataFile: the 80-byte header at the start of every document file,
// twenty little-endian 32-bit integers:
//   0 file-kind group     4 file kind     8 file-kind version
//   12 file version (500) 16 sub-version  20 platform id   24 ANSI code page
//   28 40 reserved bytes  68 an integer (0)  72 content flags  76 checksum
// Bytes 80 to 99 are zero; the records of the document start at offset 100.
//
// The checksum is the 32-bit wrap-around sum of the integers at 0, 4, 8, 12,
// 16, 20, 24, 68 and 72, plus 17, plus each reserved byte taken as a signed
// 8-bit value. It is the only check of the header: the platform and code-page
// fields are written (2 and 1252, as every writer of these files does) and
// never checked.
//
// Content flags: bit 0 (kContentDigest) says that the record groups end with
// a digest record that covers the header and every record before it; this
// program sets it on every file it writes, readers that do not know it pass
// over the digest record like any unknown record.
//
// Errors: nothing throws. ReadDocumentHeader and WriteDocumentHeader answer
// false on a failed read, write or seek, and on a checksum that differs.

#include <array>
#include <cstdint>

#include "document/TipoCartella.h"

class TipoFileParsec;

class TestataFile {
 public:
  static constexpr int kHeaderSize = 80;
  static constexpr int kRecordsOffset = 100;
  static constexpr int kReservedBytes = 40;
  static constexpr int32_t kCurrentFileVersion = 500;
  static constexpr int32_t kChecksumBase = 17;
  static constexpr int32_t kContentDigest = 1;

  // Kind 0.0.0, version 500, sub-version 0, this system's platform id and
  // ANSI code page, reserved bytes and the two integers 0, checksum 0.
  TestataFile();

  // The sum defined above, over the members as they are.
  int32_t ComputeChecksum() const;
  bool IsChecksumValid() const { return checksum == ComputeChecksum(); }
  // {group, kind, 100}: the header's file-kind version does not choose the kind.
  TipoCartella GetKind() const;
  void SetKind(const TipoCartella& type);
  bool HasContentDigest() const { return (contentFlags & kContentDigest) != 0; }

  // The 80 bytes as stored; checksum as it is (not recomputed).
  std::array<uint8_t, kHeaderSize> ToBytes() const;
  void FromBytes(const uint8_t* bytes);

  int32_t group = 0;
  int32_t kind = 0;
  int32_t kindVersion = 0;
  int32_t fileVersion = kCurrentFileVersion;
  int32_t subVersion = 0;
  int32_t platform = 0;
  int32_t codePage = 0;
  std::array<int8_t, kReservedBytes> reserved{};
  int32_t reserved68 = 0;
  int32_t contentFlags = 0;
  int32_t checksum = 0;
};

// Seeks to 0, reads the 80 bytes, checks the checksum and seeks to 100.
bool ReadDocumentHeader(TipoFileParsec& file, TestataFile& header);
// Seeks to 0, stores the checksum in the header, writes the 80 bytes, then
// zero bytes while the position is below 101, and seeks back to 100 (the first
// record overwrites the zero byte at 100).
bool WriteDocumentHeader(TipoFileParsec& file, TestataFile& header);
