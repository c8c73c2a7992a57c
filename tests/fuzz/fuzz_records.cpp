// Fuzz target: arbitrary bytes as a record file (current and old record form)
// and as field records (packed units, CSV line, old narrow field text).
//
// Input: the first byte picks the record version (bit 0: old form), the CSV
// separator (bits 1-2) and the quote flag (bit 3); the rest is the data.
// Besides "no crash, no leak, no unbounded allocation", it checks that
// ContCampo::ToCsvLine with quoting reads back with FromCsvLine unchanged.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFileParsec.h"

namespace {

// The data as a file in memory, named through /proc so TipoFile can open it.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) {
    descriptor_ = ::memfd_create("quillo_fuzz_records", MFD_CLOEXEC);
    if (descriptor_ < 0) {
      return;
    }
    size_t written = 0;
    while (written < size) {
      const ssize_t n = ::write(descriptor_, data + written, size - written);
      if (n <= 0) {
        break;
      }
      written += static_cast<size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
  }
  ~MemoryFile() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  bool Ok() const { return descriptor_ >= 0; }
  CStringW Path() const { return CStringW::FromStdUtf8(path_); }

 private:
  int descriptor_ = -1;
  std::string path_;
};

void ReadAllRecords(const uint8_t* data, size_t size, int recordVersion) {
  MemoryFile file(data, size);
  if (!file.Ok()) {
    return;
  }
  TipoFileParsec records(file.Path());
  records.SetRecordVersion(recordVersion);
  if (!records.Open(TipoFile::kModeRead, false)) {
    return;
  }
  // Every successful read consumes at least one header, so this ends.
  while (records.ReadRecord()) {
    const ContCampo& payload = records.GetCurrentPayload();
    if (recordVersion >= TipoFileParsec::kFirstUnitRecordVersion && !payload.IsWellFormed()) {
      std::abort();  // the reader must reject what fails the structure check
    }
    CStringW value;
    payload.GetField(1, value);
    payload.CountNonEmpty();
  }
  if (records.GetCurrentKey() != 0 || !records.GetCurrentPayload().IsEmpty()) {
    std::abort();  // a failed read clears the current record
  }
}

void ExerciseRecord(const ContCampo& record) {
  CStringW value;
  for (int key : {1, 2, 3, 100, 32700}) {
    record.GetField(key, value);
  }
  record.IsWellFormed();
  record.CountNonEmpty();
  record.GetHighestKey();
  record.NextKey(0);
  for (int p = record.NextEntry(ContCampo::kNoEntry); p != ContCampo::kNoEntry; p = record.NextEntry(p)) {
    record.ExtractValue(p, value);
  }
  ContCampo copy(record);
  copy.SetField(7, u"x");
  copy.RemoveField(1);
}

void CheckCsvRoundTrip(const ContCampo& record, char16_t separator) {
  CStringW line;
  record.ToCsvLine(line, separator, true, 0);
  ContCampo back;
  back.FromCsvLine(line, separator, true);
  if (!back.Equals(record)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) {
    return 0;
  }
  const uint8_t control = data[0];
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  const int recordVersion = (control & 1) != 0 ? 300 : TipoFileParsec::kCurrentRecordVersion;
  static const char16_t kSeparators[] = {u',', u';', u'\t', u'|'};
  const char16_t separator = kSeparators[(control >> 1) & 3];
  const bool quote = (control & 8) != 0;

  ReadAllRecords(body, bodySize, recordVersion);

  // The bytes as packed units (little-endian).
  std::u16string units(bodySize / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(body[2 * i] | (body[2 * i + 1] << 8));
  }
  ContCampo packed;
  packed.AssignUnits(units.data(), static_cast<uint32_t>(units.size()));
  ExerciseRecord(packed);

  // The units as a CSV line.
  ContCampo csv;
  CStringW line;
  line.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  csv.FromCsvLine(line, separator, quote);
  if (!csv.IsWellFormed()) {
    std::abort();
  }
  ExerciseRecord(csv);
  CheckCsvRoundTrip(csv, separator);

  // The bytes as the old narrow field text.
  ContCampo legacy;
  legacy.FromLegacyText(reinterpret_cast<const char*>(body), static_cast<uint32_t>(bodySize));
  if (!legacy.IsWellFormed()) {
    std::abort();
  }
  ExerciseRecord(legacy);
  CheckCsvRoundTrip(legacy, separator);
  return 0;
}
