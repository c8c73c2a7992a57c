/*
 * Moves records between a byte stream and a current header and payload. ReadRecord picks one of
 * two decoders by m_recordVersion; both leave their result in m_current and m_currentPayload, and
 * a failure clears the two together. A second reading path peeks at undecoded bytes and then skips
 * them, leaving the decoding to static helpers that use no object state. Writing runs through
 * EncodeRecord into a reused buffer and stamps each record with m_writingLevel.
 */
#include "foundation/TipoFileParsec.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// Assembled by shifts, so neither the host's byte order nor alignment matters: 36 01 gives 0x0136,
// which is 310.
uint16_t GetLe16(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t GetLe32(const unsigned char* bytes) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutLe16(unsigned char* bytes, uint16_t value) {
  bytes[0] = static_cast<unsigned char>(value & 0xFF);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
  }
}

// Every byte complemented in place, eight at a time where it can.
void ComplementBytes(unsigned char* bytes, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // Going through memcpy allows any alignment, which matters because a payload starts 10 bytes
    // into its record. With size 22 this loop covers bytes 0 to 15 and the byte loop below the
    // last 6.
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    word = ~word;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < size; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

}  // namespace

TipoFileParsec::TipoFileParsec(const CStringWBase& path) : TipoFile(path) {}

TipoFileParsec::~TipoFileParsec() = default;

bool TipoFileParsec::Open(int mode, bool text) {
  m_writingLevel = 0;
  return TipoFile::Open(mode, text);
}

bool TipoFileParsec::Close() {
  // Forgets the measured length, so a file opened next through this object is not checked against
  // the old one.
  m_cachedFileSize = 0;
  return TipoFile::Close();
}

// The base class records the error first; dropping the current record afterwards means that a
// caller never sees stale data after an I/O failure.
void TipoFileParsec::CaptureError() {
  TipoFile::CaptureError();
  ClearCurrent();
}

void TipoFileParsec::ClearCurrent() {
  m_currentPayload.Empty();
  m_current = RecordHeader();
}

// Ends a failed read. I/O failures were captured by the read itself; a damaged
// record leaves no stream error, so its own error number is recorded.
bool TipoFileParsec::Fail(int error) {
  ClearCurrent();
  if (error != 0) {
    SetLastError(error);
  }
  return false;
}

bool TipoFileParsec::HasBytesLeft(int64_t count) {
  if (!IsOpen()) {
    return false;
  }
  // Zero doubles as "not measured", so an empty file is measured again at each call and still
  // answers false.
  if (m_cachedFileSize == 0) {
    m_cachedFileSize = GetLength();
    if (m_cachedFileSize == 0) {
      return false;
    }
  }
  const int64_t position = Tell();
  return position >= 0 && count >= 0 && position + count <= m_cachedFileSize;
}

bool TipoFileParsec::ReadRecord() {
  m_currentPayload.Empty();
  if (!IsOpen()) {
    return Fail(EBADF);
  }
  if (m_recordVersion < kFirstUnitRecordVersion) {
    return ReadLegacyForm();
  }
  return ReadCurrentForm();
}

bool TipoFileParsec::ReadCurrentForm() {
  const unsigned char* header = ReadAhead(kHeaderBytes);
  if (header == nullptr) {
    return Fail(0);
  }
  m_current = ParseHeader(header);
  if (m_current.reserved != 0) {
    return Fail(EBADMSG);
  }
  // A negative length counts as an empty payload: the read succeeds and the header keeps the value
  // as stored.
  if (m_current.length <= 0) {
    return true;
  }
  const uint32_t count = static_cast<uint32_t>(m_current.length);
  // Has to come before the read and the allocation: a damaged length of 0x7FFFFFFF would otherwise
  // ask for almost 4 GiB.
  if (!HasBytesLeft(int64_t{count} * 2)) {
    return Fail(ENODATA);  // the payload would pass the end of the file
  }
  const unsigned char* bytes = ReadAhead(size_t{count} * 2);
  if (bytes == nullptr) {
    return Fail(0);
  }
  // Only the value 1 means complemented; with any other flag the units are taken as they stand.
  const bool invert = m_current.inverted == 1;
  // Decoded into the payload's own block when nobody shares it (readers
  // that keep a payload take an exact copy or share it).
  char16_t* units = m_currentPayload.ResetToLength(count);
  if (units == nullptr) {
    return Fail(ENOMEM);
  }
  DecodeUnits(bytes, count, invert, units);
  if (invert) {
    // The header now describes the plain payload in memory, in agreement with what ToDigestForm
    // produces.
    m_current.inverted = 0;
  }
  if (!m_currentPayload.IsWellFormed()) {
    return Fail(EBADMSG);
  }
  return true;
}

void TipoFileParsec::DecodeUnits(const unsigned char* bytes, uint32_t count, bool invert, char16_t* units) {
  // XOR with 0xFFFF undoes the complement: stored bytes BE FF read as 0xFFBE and become 0x0041,
  // "A".
  const uint16_t mask = invert ? 0xFFFF : 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(units, bytes, size_t{count} * 2);
    if (invert) {
      for (uint32_t i = 0; i < count; ++i) {
        units[i] = static_cast<char16_t>(units[i] ^ mask);
      }
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      units[i] = static_cast<char16_t>(GetLe16(bytes + size_t{i} * 2) ^ mask);
    }
  }
}

// Checks nothing: the caller supplies at least kHeaderBytes bytes and judges reserved and length
// itself.
TipoFileParsec::RecordHeader TipoFileParsec::ParseHeader(const unsigned char* bytes) {
  RecordHeader header;
  header.key = static_cast<int16_t>(GetLe16(bytes));
  header.level = bytes[2];
  header.inverted = bytes[3];
  header.length = static_cast<int32_t>(GetLe32(bytes + 4));
  header.reserved = static_cast<int16_t>(GetLe16(bytes + 8));
  return header;
}

void TipoFileParsec::ToDigestForm(unsigned char* record) {
  const RecordHeader header = ParseHeader(record);
  if (header.inverted != 1 || header.length <= 0) {
    return;
  }
  // Clearing the flag also makes a second call on the same record do nothing, so the payload
  // cannot be flipped back.
  record[3] = 0;
  ComplementBytes(record + kHeaderBytes, size_t{static_cast<uint32_t>(header.length)} * 2);
}

void TipoFileParsec::RecordsToDigestForm(unsigned char* bytes, size_t size) {
  size_t at = 0;
  while (size - at >= kHeaderBytes) {
    const size_t length = GetLe32(bytes + at + 4);
    // Dividing the space left avoids doubling an unchecked length. With 20 bytes left, a length of
    // 5 fits exactly, while 6 stops the walk and leaves that record untouched.
    if (length > (size - at - kHeaderBytes) / 2) return;  // not a whole record
    ToDigestForm(bytes + at);
    at += kHeaderBytes + length * 2;
  }
}

// The values in header and size count only when the result is not null, since a later check can
// fail after they are set.
const unsigned char* TipoFileParsec::PeekRawRecord(RecordHeader& header, size_t& size) {
  if (!IsOpen() || m_recordVersion < kFirstUnitRecordVersion) {
    return nullptr;
  }
  const unsigned char* bytes = PeekAhead(kHeaderBytes);
  if (bytes == nullptr) {
    return nullptr;
  }
  header = ParseHeader(bytes);
  if (header.reserved != 0) {
    return nullptr;
  }
  size = kHeaderBytes;
  if (header.length <= 0) {
    return bytes;
  }
  const size_t payload = size_t{static_cast<uint32_t>(header.length)} * 2;
  // Nothing has been consumed yet, so the header is counted too, unlike in ReadCurrentForm, where
  // the position is already past it.
  if (!HasBytesLeft(static_cast<int64_t>(kHeaderBytes + payload))) {
    return nullptr;
  }
  bytes = PeekAhead(kHeaderBytes + payload);
  if (bytes == nullptr) {
    return nullptr;
  }
  size += payload;
  return bytes;
}

// Moves the position only; the current header and payload stay as they were.
void TipoFileParsec::SkipRawRecord(size_t size) { SkipAhead(size); }

const unsigned char* TipoFileParsec::PeekRawRecords(size_t& available) {
  available = 0;
  if (!IsOpen() || m_recordVersion < kFirstUnitRecordVersion) {
    return nullptr;
  }
  return PeekAvailable(kReadAheadBytes / 2, available);
}

bool TipoFileParsec::ReadLegacyForm() {
  for (;;) {
    m_currentPayload.Empty();
    const unsigned char* header = ReadToScratch(kLegacyHeaderBytes);
    if (header == nullptr) {
      return Fail(0);
    }
    m_current.key = static_cast<int16_t>(GetLe16(header));
    m_current.level = header[2];
    m_current.inverted = 0;
    m_current.length = static_cast<int16_t>(GetLe16(header + 4));
    m_current.reserved = static_cast<int16_t>(GetLe16(header + 6));
    // Switch records are recognised before reserved and length are looked at, and no payload is
    // read for them. The mode lives in a member, so it carries over to later calls.
    if (m_current.key == kKeyComplementOn) {
      m_legacyComplement = true;
      continue;
    }
    if (m_current.key == kKeyComplementOff) {
      m_legacyComplement = false;
      continue;
    }
    if (m_current.reserved != 0) {
      return Fail(EBADMSG);
    }
    if (m_current.length <= 0) {
      return true;
    }
    const uint32_t count = static_cast<uint32_t>(m_current.length);
    unsigned char* bytes = ReadToScratch(count);
    if (bytes == nullptr) {
      return Fail(0);
    }
    if (m_legacyComplement) {
      // Complementing ends at the first zero byte as stored: BE BD 00 41 becomes 41 42 00 41.
      for (uint32_t i = 0; i < count && bytes[i] != 0; ++i) {
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
      }
    }
    m_currentPayload.FromLegacyText(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
}

bool TipoFileParsec::WriteRecord(const ContCampo& payload, int key) {
  return WriteRecordUnits(payload.GetRawBuffer(), payload.GetLength(), key);
}

bool TipoFileParsec::WriteRecordUnits(const char16_t* units, uint32_t count, int key) {
  if (units == nullptr) count = 0;
  // The header stores 16 bits of the key and 8 of the level, so callers must keep to -32768..32767
  // and 0..255.
  m_write.key = static_cast<int16_t>(key);
  m_write.level = static_cast<uint8_t>(m_writingLevel);
  m_write.length = static_cast<int32_t>(count);
  m_write.reserved = 0;
  m_write.inverted = count > 0 ? 1 : 0;

  const size_t size = RecordBytes(count);
  // The buffer only grows and may be longer than this record, so size, not the buffer's own size,
  // goes to Write.
  if (m_writeBytes.size() < size) m_writeBytes.resize(size);
  EncodeRecord(m_writeBytes.data(), key, m_writingLevel, units, count);
  return Write(m_writeBytes.data(), 1, size);
}

// Key 5, level 1 and the single unit "A" give 05 00 01 01 01 00 00 00 00 00 BE FF.
void TipoFileParsec::EncodeRecord(unsigned char* out, int key, int level, const char16_t* units,
                                  uint32_t count) {
  if (units == nullptr) count = 0;
  PutLe16(out, static_cast<uint16_t>(static_cast<int16_t>(key)));
  out[2] = static_cast<uint8_t>(level);
  out[3] = count > 0 ? 1 : 0;
  PutLe32(out + 4, count);
  PutLe16(out + 8, 0);
  // The payload's units, complemented, in little-endian order; the caller's
  // record is left untouched.
  if constexpr (std::endian::native == std::endian::little) {
    if (count > 0) {
      std::memcpy(out + kHeaderBytes, units, size_t{count} * 2);
      ComplementBytes(out + kHeaderBytes, size_t{count} * 2);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      PutLe16(out + kHeaderBytes + size_t{i} * 2, static_cast<uint16_t>(~units[i]));
    }
  }
}

bool TipoFileParsec::WriteHeaderRecord(int key) {
  return WriteRecord(ContCampo(), key);
}

// The key goes both into the record header and into the payload's kSectionKeyField. The writing
// level is not changed here; callers raise it themselves for nested records.
bool TipoFileParsec::WriteSectionBegin(int key) {
  ContCampo payload;
  payload.SetFieldInt(kSectionKeyField, key);
  return WriteRecord(payload, key);
}
