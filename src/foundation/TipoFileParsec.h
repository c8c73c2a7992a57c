#pragma once
// TipoFileParsec: the record file in which documents are stored. After the
// document header comes a flat sequence of records; nesting is a level number
// in each record.
//
// Record form from record version 310 (little-endian):
//   0  key, int16          2  level, uint8       3  inverted flag, uint8
//   4  payload length in UTF-16 units, int32     8  reserved, int16 = 0
//   10 payload: the units of a ContCampo, each complemented when the flag is 1
// Records are always written in this form, with the flag 1 for a non-empty
// payload.
// Older form (read only): key int16, level uint8, unused byte, payload length
// in bytes int16, reserved int16 = 0, then the narrow legacy field form;
// records 900 and 901 switch the complementing of payload bytes on and off and
// are never handed to callers.
//
// Errors: ReadRecord answers false and clears the current record (key and
// level 0) on a truncated header, a reserved field not 0, a payload longer
// than the rest of the file, a short payload read and a payload that fails
// ContCampo::IsWellFormed; the reason is GetLastError() (EBADMSG for a
// damaged record, ENODATA for a file that ends early). A payload is never
// allocated before its size has been checked against the file's length.

#include <cstdint>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/TipoFile.h"

class TipoFileParsec : public TipoFile {
 public:
  struct RecordHeader {
    int16_t key = 0;
    uint8_t level = 0;
    uint8_t inverted = 0;
    int32_t length = 0;
    int16_t reserved = 0;
  };

  static constexpr int kCurrentRecordVersion = 500;
  static constexpr int kFirstUnitRecordVersion = 310;  // first version of the current form
  static constexpr int kHeaderBytes = 10;
  static constexpr int kLegacyHeaderBytes = 8;
  static constexpr int kKeyComplementOn = 900;
  static constexpr int kKeyComplementOff = 901;
  static constexpr int kSectionKeyField = 9999;

  explicit TipoFileParsec(const CStringWBase& path);
  ~TipoFileParsec() override;

  bool Close() override;
  void CaptureError() override;
  bool Open(int mode, bool text) override;

  bool ReadRecord();
  bool WriteRecord(const ContCampo& payload, int key);
  // The same record from the payload's units (count units; none when null).
  bool WriteRecordUnits(const char16_t* units, uint32_t count, int key);
  bool WriteHeaderRecord(int key);
  bool WriteSectionBegin(int key);
  bool HasBytesLeft(int64_t count);

  // For readers that decode records elsewhere (on other threads): the next
  // record as it stands in the file, header and payload (size bytes), its
  // header parsed into header, without taking it. Null when ReadRecord would
  // fail on the record's header or length, and with the older form: the
  // record is then left for ReadRecord, which fails as it always did (the
  // payload's form is the caller's to check). The bytes stay valid until
  // the next call on this file.
  const unsigned char* PeekRawRecord(RecordHeader& header, size_t& size);
  // Takes the record PeekRawRecord gave (its size bytes), or size bytes of
  // whole records PeekRawRecords gave.
  void SkipRawRecord(size_t size);
  // The records that follow as they stand in the file, as many as the
  // read-ahead window holds (at least half a window when the file has it),
  // the last of them possibly cut: the caller takes whole records out of
  // available bytes and leaves the rest for PeekRawRecord, which decides on
  // a record that does not stand whole in them. Null (and available 0) at
  // the end of the file and with the older form. The bytes stay valid until
  // the next call on this file.
  const unsigned char* PeekRawRecords(size_t& available);
  static RecordHeader ParseHeader(const unsigned char* bytes);
  // Decodes count payload units as stored (little-endian, complemented when
  // invert) into units, as ReadRecord does.
  static void DecodeUnits(const unsigned char* bytes, uint32_t count, bool invert, char16_t* units);
  // Turns a whole record as stored into the form a content digest takes:
  // a complemented payload (flag 1, length above 0) decoded and its flag 0,
  // as ReadRecord leaves the current header and payload.
  static void ToDigestForm(unsigned char* record);
  // ToDigestForm of each whole record of size bytes laid one after another.
  static void RecordsToDigestForm(unsigned char* bytes, size_t size);

  // For writers that gather records to write many at once: the bytes of a
  // record of count payload units, and the record as WriteRecordUnits
  // writes it at the given level, into out (RecordBytes(count) bytes).
  static size_t RecordBytes(uint32_t count) { return kHeaderBytes + size_t{count} * 2; }
  static void EncodeRecord(unsigned char* out, int key, int level, const char16_t* units,
                           uint32_t count);

  int GetCurrentKey() const { return m_current.key; }
  int GetCurrentLevel() const { return m_current.level; }
  const RecordHeader& GetCurrentHeader() const { return m_current; }
  const ContCampo& GetCurrentPayload() const { return m_currentPayload; }
  ContCampo& CurrentPayload() { return m_currentPayload; }

  int GetWritingLevel() const { return m_writingLevel; }
  void SetWritingLevel(int level) { m_writingLevel = level; }
  void RaiseLevel() { ++m_writingLevel; }
  void LowerLevel() { --m_writingLevel; }

  int GetRecordVersion() const { return m_recordVersion; }
  void SetRecordVersion(int version) { m_recordVersion = version; }
  bool GetLegacyComplementMode() const { return m_legacyComplement; }

 private:
  void ClearCurrent();
  bool Fail(int error);
  bool ReadCurrentForm();
  bool ReadLegacyForm();

  ContCampo m_currentPayload;
  RecordHeader m_current;
  RecordHeader m_write;
  std::vector<unsigned char> m_writeBytes;  // header and complemented payload
  int m_writingLevel = 0;
  int m_recordVersion = kCurrentRecordVersion;
  bool m_legacyComplement = false;
  int64_t m_cachedFileSize = 0;  // 0 = not measured since the file was opened
};
