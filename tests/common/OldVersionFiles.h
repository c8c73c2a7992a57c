#pragma once
// Writers of document files in the formats of older program versions, for
// the tests of their readers and converters (and the fuzz seeds):
//   - version 2: records of a 6-byte header (key, level, payload length, all
//     16-bit little-endian) and a payload in the narrow legacy field form,
//     complemented between the records 900 and 901;
//   - versions 3.00 and 4.00: the document header with file version 300 or
//     400, then the groups on the record layer (3.00: the older record form
//     with narrow payloads; 4.00: the current record form).
// A group is written as its record followed by its members one level deeper.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "document/TestataFile.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFileParsec.h"

namespace oldfiles {

struct F {
  int key;
  std::string value;  // bytes as written (Latin-1 for the narrow forms)
};
using Fields = std::vector<F>;

// The narrow legacy field form: 0x01, the key code (key + 1 up to 127, key -
// 383 from 512 to 638), the value bytes.
inline std::string LegacyText(const Fields& fields) {
  std::string out;
  for (const F& f : fields) {
    out.push_back('\x01');
    const int code = f.key <= 127 ? f.key + 1 : f.key - 383;
    out.push_back(static_cast<char>(code));
    out += f.value;
  }
  return out;
}

inline void PutLe16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Records in the version-2 form.
class Version2Writer {
 public:
  void Record(int key, int level, const Fields& fields = {}) { Raw(key, level, LegacyText(fields)); }
  // A payload as given (it may hold anything).
  void Raw(int key, int level, const std::string& payload) {
    PutLe16(bytes, key);
    PutLe16(bytes, level);
    PutLe16(bytes, static_cast<int>(payload.size()));
    for (char c : payload) {
      uint8_t byte = static_cast<uint8_t>(c);
      if (m_complement && byte != 0) byte = static_cast<uint8_t>(~byte);
      bytes.push_back(byte);
    }
  }
  void ComplementOn() {
    Raw(900, 0, "");
    m_complement = true;
  }
  void ComplementOff() {
    Raw(901, 0, "");
    m_complement = false;
  }
  std::vector<uint8_t> bytes;

 private:
  bool m_complement = false;
};

// Records in the form of a 3.00 (narrow) or 4.00 (current) file after the
// document header.
class OldVersionWriter {
 public:
  OldVersionWriter(int fileVersion, int group, int kind) : m_version(fileVersion) {
    TestataFile header;
    header.group = group;
    header.kind = kind;
    header.kindVersion = fileVersion == 400 ? 100 : 0;
    header.fileVersion = fileVersion;
    header.subVersion = 0;
    header.checksum = header.ComputeChecksum();
    const auto head = header.ToBytes();
    bytes.assign(head.begin(), head.end());
    bytes.resize(TestataFile::kRecordsOffset, 0);
  }

  void Record(int key, int level, const Fields& fields = {}) {
    if (m_version < TipoFileParsec::kFirstUnitRecordVersion) {
      const std::string payload = LegacyText(fields);
      PutLe16(bytes, key);
      bytes.push_back(static_cast<uint8_t>(level));
      bytes.push_back(0);
      PutLe16(bytes, static_cast<int>(payload.size()));
      PutLe16(bytes, 0);
      bytes.insert(bytes.end(), payload.begin(), payload.end());
      return;
    }
    ContCampo record;
    for (const F& f : fields) record.SetField(f.key, CStringW::FromStdUtf8(f.value));
    std::vector<unsigned char> out(TipoFileParsec::RecordBytes(record.GetLength()));
    TipoFileParsec::EncodeRecord(out.data(), key, level, record.GetRawBuffer(), record.GetLength());
    bytes.insert(bytes.end(), out.begin(), out.end());
  }
  std::vector<uint8_t> bytes;

 private:
  int m_version;
};

}  // namespace oldfiles
