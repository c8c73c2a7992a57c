// Rows read in batches (walked on the loading thread, decoded on worker
// threads) give exactly what reading them record by record gives: the same
// rows, and for a damaged or cut file the same failure with the same error,
// whatever the batch size and the number of threads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

struct Batching {
  const char* name;
  int rowsPerBatch;
  int workers;
};

// Record by record: the reference every other way is compared with.
constexpr Batching kRecordByRecord = {"record by record", 0, 0};
constexpr Batching kBatchings[] = {
    {"one row a batch, on the loading thread", 1, 0},
    {"one row a batch, two threads", 1, 2},
    {"three rows a batch, three threads", 3, 3},
    {"as in use", CaricaSalvaCartella::kRowsPerBatch, -1},
};

class ScopedBatching {
 public:
  explicit ScopedBatching(const Batching& batching) {
    CaricaSalvaCartella::SetRowBatching(batching.rowsPerBatch, batching.workers);
  }
  ~ScopedBatching() { CaricaSalvaCartella::SetRowBatching(CaricaSalvaCartella::kRowsPerBatch, -1); }
  ScopedBatching(const ScopedBatching&) = delete;
  ScopedBatching& operator=(const ScopedBatching&) = delete;
};

std::u16string Units(const CStringWBase& text) {
  return text.GetLength() == 0 ? std::u16string() : std::u16string(text.GetRawBuffer(), text.GetLength());
}

void AppendRows(std::u16string& out, const RigaList& rows) {
  out += u"list " + Units(CStringW::FromStdUtf8(std::to_string(rows.GetCount()) + " " +
                                                  std::to_string(rows.GetRowIdCounter()) + " " +
                                                  std::to_string(rows.GetListKind()))) + u"\n";
  for (const std::unique_ptr<Riga>& row : rows) {
    const std::string head = std::to_string(row->attribute1) + " " + std::to_string(row->attribute2) + " " +
                             std::to_string(row->protection) + " " + std::to_string(row->newPage) + " " +
                             std::to_string(row->textStyle) + " " + std::to_string(row->rowId) + " " +
                             std::to_string(row->messageLevel) + " " + std::to_string(row->attribute3);
    out += Units(CStringW::FromStdUtf8(head)) + u"|" + Units(row->values) + u"|" + Units(row->enteredTexts) + u"|" +
           Units(row->GetFieldSet2()) + u"|" + Units(row->GetFieldSet3()) + u"\n";
  }
}

// What a load gives: whether it succeeded, the record file's error, and
// every row of the document's row lists and of its tables, field for field.
struct Outcome {
  bool loaded = false;
  int error = 0;
  std::u16string rows;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << (outcome.loaded ? "loaded" : "failed") << ", error " << outcome.error << ", "
             << outcome.rows.size() << " units of rows";
}

Outcome LoadWith(const Batching& batching, const CStringW& path) {
  ScopedBatching scoped(batching);
  Outcome outcome;
  TipoFileParsec file(path);
  if (!file.Open(TipoFile::kModeRead, false)) return outcome;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return outcome;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(header.GetKind()));
  if (document == nullptr) return outcome;
  CaricaSalvaCartella loader(&file, document.get());
  outcome.loaded = loader.Load();
  outcome.error = file.GetLastError();
  if (!outcome.loaded) return outcome;
  for (int kind = 1; kind <= QulCartella::kRowListCount; ++kind) AppendRows(outcome.rows, *document->GetRowList(kind));
  for (const std::unique_ptr<QulDataUnit>& unit : document->GetUnits()) {
    if (unit->IsTable()) AppendRows(outcome.rows, static_cast<const BDTabDati*>(unit.get())->GetRows());
  }
  return outcome;
}

// Sets the header's content flags (and the checksum that goes with them).
void SetContentFlags(std::vector<uint8_t>& bytes, int32_t flags) {
  constexpr size_t kFlagsOffset = 72;
  for (int i = 0; i < 4; ++i) bytes[kFlagsOffset + i] = static_cast<uint8_t>(static_cast<uint32_t>(flags) >> (8 * i));
  TestataFile header;
  header.FromBytes(bytes.data());
  header.checksum = header.ComputeChecksum();
  const auto fixed = header.ToBytes();
  std::copy(fixed.begin(), fixed.end(), bytes.begin());
}

// Offset of the first record of the settings table's rows: the begin record
// of a row (key 1103 at level 3).
size_t FirstRowOffset(const std::vector<uint8_t>& bytes) {
  size_t at = TestataFile::kRecordsOffset;
  while (at + TipoFileParsec::kHeaderBytes <= bytes.size()) {
    const int key = bytes[at] | (bytes[at + 1] << 8);
    const uint32_t units = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (uint32_t{bytes[at + 7]} << 24);
    if (key == CaricaSalvaCartella::kRowGroup && bytes[at + 2] == 3) return at;
    at += TipoFileParsec::kHeaderBytes + size_t{units} * 2;
  }
  return bytes.size();
}

// A file changed in place from case to case (cheaper than writing it anew).
class PatchedFile {
 public:
  explicit PatchedFile(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~PatchedFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  PatchedFile(const PatchedFile&) = delete;
  PatchedFile& operator=(const PatchedFile&) = delete;
  bool Put(size_t offset, const uint8_t* bytes, size_t count) {
    return ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }

 private:
  int m_fd;
};

class RowBatches : public ::testing::Test {
 protected:
  // The settings table alone, with rows of every shape: all five row
  // records, empty payloads, no row id.
  std::vector<uint8_t> SmallFile(int rows) {
    std::unique_ptr<QulCartella> document = NewDocument();
    if (document == nullptr) return {};
    document->RemoveUnitsWithId(TestKind::kAccounts);
    document->RemoveUnitsWithId(TestKind::kTransactions);
    RigaList& list = document->GetSettingsTable()->GetRows();
    for (int n = 1; n <= rows; ++n) list.AppendRow(SampleRow(n * 5), true);
    list.AppendRow(Riga(), false);
    if (!SaveDocument(*document, dir.WFile("small.ac2"))) return {};
    return ReadBytes(dir.File("small.ac2"));
  }

  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
};

TEST_F(RowBatches, EveryWayReadsTheSameRows) {
  std::unique_ptr<QulCartella> document = BuildSampleDocument(700);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("a.ac2")));
  const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("a.ac2"));
  ASSERT_TRUE(expected.loaded);
  std::unique_ptr<QulCartella> reference = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(reference, nullptr);
  ExpectSameRows(document->GetTable(TestKind::kTransactions)->GetRows(),
                 reference->GetTable(TestKind::kTransactions)->GetRows());
  for (const Batching& batching : kBatchings) {
    SCOPED_TRACE(batching.name);
    EXPECT_EQ(LoadWith(batching, dir.WFile("a.ac2")), expected);
    // Saved again, the file is the same, byte for byte.
    ScopedBatching scoped(batching);
    std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(SaveDocument(*loaded, dir.WFile("again.ac2")));
    EXPECT_TRUE(ReadBytes(dir.File("again.ac2")) == ReadBytes(dir.File("a.ac2")));
  }
}

// The memory flags the system gives the mapping that holds address
// ("VmFlags" of /proc/self/smaps); empty when no mapping holds it.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = begin <= at && at < end;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.substr(8) + " ";
  }
  return std::string();
}

// The rows an open decodes are hundreds of megabytes written for the first
// time in a large book: they lie in memory marked for huge pages (one page
// fault per 2 MB), whether the loading thread or a worker decodes them.
TEST_F(RowBatches, OpenedRowsLieInMemoryMarkedForHugePages) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "the system has no transparent huge pages";
  }
  std::unique_ptr<QulCartella> document = BuildSampleDocument(700);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("a.ac2")));
  for (const Batching& batching : kBatchings) {
    SCOPED_TRACE(batching.name);
    ScopedBatching scoped(batching);
    std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
    ASSERT_NE(loaded, nullptr);
    const RigaList& rows = loaded->GetTable(TestKind::kTransactions)->GetRows();
    ASSERT_EQ(rows.GetCount(), 700);
    for (const int n : {0, 350, 699}) {
      const CStringW& values = rows.GetAt(n)->values;
      ASSERT_GT(values.GetLength(), 0u);
      EXPECT_EQ(values.GetData()->pooled, 1u) << "row " << n;
      EXPECT_NE(MappingFlags(values.GetRawBuffer()).find(" hg "), std::string::npos) << "row " << n;
    }
  }
}

// The rows are found in the read-ahead window of the file and taken a span
// of whole rows at a time; a row cut by the window's end is read from the
// next window, and a row larger than the whole window record by record.
// Rows of texts of every kind (empty, non-ASCII, beyond U+FFFF, line feeds,
// of every length up to 700 units, and two longer than the window, one of
// them the list's last row) end at every offset of the window: every way
// reads the rows written, as reading record by record does, and the file
// saved again is the same, byte for byte.
TEST_F(RowBatches, RowsAcrossAndBeyondTheReadAheadWindowReadBackEqual) {
  std::unique_ptr<QulCartella> document = NewDocument();
  ASSERT_NE(document, nullptr);
  const std::u16string kTexts[] = {u"", u"plain", u"\u00e8\u00e9 \u20ac 12,50", u"\U0001F600 \U00010348 beyond",
                                   u"line\nfeed\r\nend\n", u"\t tab "};
  const size_t windowUnits = TipoFile::kReadAheadBytes / 2;
  constexpr int kRows = 3000;
  RigaList& rows = document->GetTable(TestKind::kTransactions)->GetRows();
  for (int n = 1; n <= kRows; ++n) {
    Riga row = SampleRow(n);
    const std::u16string text = kTexts[n % 6] + std::u16string(static_cast<size_t>(n % 701), static_cast<char16_t>(u'a' + n % 26));
    row.SetField(1003, text.c_str());
    if (n % 7 == 0) row.SetEnteredText(1003, kTexts[(n / 7) % 6].c_str());
    if (n == kRows / 2 || n == kRows) {
      const std::u16string longer(windowUnits + 1000, n == kRows ? u'\u00e8' : u'x');
      row.SetField(1004, longer.c_str());
    }
    rows.AppendRow(row, true);
  }
  document->FixUpLoadedTables();
  document->PrepareSave();
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("long.ac2")));
  ASSERT_GT(ReadBytes(dir.File("long.ac2")).size(), 4 * TipoFile::kReadAheadBytes);

  const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("long.ac2"));
  ASSERT_TRUE(expected.loaded);
  for (const Batching& batching : kBatchings) {
    SCOPED_TRACE(batching.name);
    EXPECT_EQ(LoadWith(batching, dir.WFile("long.ac2")), expected);
    ScopedBatching scoped(batching);
    bool verified = false;
    std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("long.ac2"), &verified);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(verified);
    ExpectSameRows(rows, loaded->GetTable(TestKind::kTransactions)->GetRows());
    ASSERT_TRUE(SaveDocument(*loaded, dir.WFile("again.ac2")));
    EXPECT_TRUE(ReadBytes(dir.File("again.ac2")) == ReadBytes(dir.File("long.ac2")));
  }
  // The texts read back as written, the longest ones included.
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("long.ac2"));
  ASSERT_NE(loaded, nullptr);
  const RigaList& back = loaded->GetTable(TestKind::kTransactions)->GetRows();
  ASSERT_EQ(back.GetCount(), kRows);
  EXPECT_EQ(U8(back.GetAt(2)->GetField(1003)), U8(CStringW(u"\U0001F600 \U00010348 beyondddd")));
  EXPECT_EQ(U8(back.GetAt(2)->GetEnteredText(1003)), U8(CStringW()));
  EXPECT_EQ(U8(back.GetAt(3)->GetField(1003)), U8(CStringW(u"line\nfeed\r\nend\neeee")));
  EXPECT_EQ(U8(back.GetAt(1)->GetField(1003)), U8(CStringW(u"\u00e8\u00e9 \u20ac 12,50cc")));
  EXPECT_EQ(U8(back.GetAt(5)->GetField(1003)), U8(CStringW(u"gggggg")));
  EXPECT_EQ(U8(back.GetAt(6)->GetEnteredText(1003)), U8(CStringW(u"plain")));
  EXPECT_EQ(U8(back.GetAt(0)->GetField(1003)), U8(CStringW(u"plainb")));
  EXPECT_EQ(back.GetAt(kRows - 1)->GetField(1004).GetLength(), static_cast<uint32_t>(windowUnits + 1000));
  EXPECT_EQ(back.GetAt(kRows - 1)->GetField(1004).GetAt(0), u'\u00e8');
}

// The byte-by-byte cases below load the file twice for every byte of the
// rows (under the sanitizers a few seconds per hundred bytes). Each runs as
// kRowBatchSlices tests, slice n taking the bytes whose distance from the
// first row's first byte leaves n when divided by kRowBatchSlices: together
// they check every byte, and the test runner can run them side by side.
constexpr size_t kRowBatchSlices = 4;

class RowBatchSlices : public RowBatches, public ::testing::WithParamInterface<size_t> {
 protected:
  // Whether this slice checks the byte (or length) at, counted in the file.
  bool InSlice(size_t at, size_t first) const { return (at - first) % kRowBatchSlices == GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Slices, RowBatchSlices, ::testing::Range(size_t{0}, kRowBatchSlices));

// Without the content digest nothing stops a changed byte but the records'
// own checks: a changed level, key, length or payload unit then gives
// another row structure, other values or a refused record; each way gives
// what reading record by record gives.
TEST_P(RowBatchSlices, ChangedBytesOfRowsWithoutDigestGiveWhatRecordByRecordGives) {
  std::vector<uint8_t> good = SmallFile(4);
  ASSERT_FALSE(good.empty());
  SetContentFlags(good, 0);
  const size_t first = FirstRowOffset(good);
  ASSERT_LT(first, good.size());
  WriteBytes(dir.File("plain.ac2"), good);
  const Outcome unchanged = LoadWith(kRecordByRecord, dir.WFile("plain.ac2"));
  ASSERT_TRUE(unchanged.loaded);
  int failed = 0;
  int differed = 0;
  PatchedFile file(dir.File("changed.ac2"));
  ASSERT_TRUE(file.Put(0, good.data(), good.size()));
  std::vector<uint8_t> bytes = good;
  for (size_t i = first; i < good.size(); ++i) {
    if (!InSlice(i, first)) continue;
    bytes[i] ^= i % 2 == 0 ? 0x01 : 0xFF;
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
    const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("changed.ac2"));
    failed += expected.loaded ? 0 : 1;
    differed += expected.loaded && expected != unchanged ? 1 : 0;
    ASSERT_EQ(LoadWith(kBatchings[0], dir.WFile("changed.ac2")), expected) << "byte " << i;
    // With threads (slower to start) for a part of the bytes.
    if (i % 5 == 0) {
      ASSERT_EQ(LoadWith(kBatchings[2], dir.WFile("changed.ac2")), expected) << "threads, byte " << i;
    }
    bytes[i] = good[i];
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
  }
  EXPECT_TRUE(ReadBytes(dir.File("changed.ac2")) == good);
  // Both kinds of outcome were met (in every slice).
  EXPECT_GT(failed, 0);
  EXPECT_GT(differed, 0);
}

TEST_P(RowBatchSlices, ChangedFilesWithDigestFailAsRecordByRecord) {
  const std::vector<uint8_t> good = SmallFile(4);
  ASSERT_FALSE(good.empty());
  const size_t first = FirstRowOffset(good);
  ASSERT_LT(first, good.size());
  PatchedFile file(dir.File("changed.ac2"));
  ASSERT_TRUE(file.Put(0, good.data(), good.size()));
  std::vector<uint8_t> bytes = good;
  // A change of the digest record's key or level hides the record: the
  // file then reads unverified, as one without it.
  const size_t digest = good.size() - 10 - (10 + 2 * (3 + 64));
  for (size_t i = first; i < good.size(); ++i) {
    if (!InSlice(i, first)) continue;
    bytes[i] ^= i % 2 == 0 ? 0xFF : 0x01;
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
    const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("changed.ac2"));
    if (i < digest || i >= digest + 3) {
      ASSERT_FALSE(expected.loaded) << "byte " << i;
    }
    const Batching& batching = kBatchings[i % 5 == 0 ? 1 : 0];
    ASSERT_EQ(LoadWith(batching, dir.WFile("changed.ac2")), expected) << batching.name << ", byte " << i;
    bytes[i] = good[i];
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
  }
}

TEST_P(RowBatchSlices, CutFilesWithDigestFailAsRecordByRecord) {
  const std::vector<uint8_t> good = SmallFile(4);
  ASSERT_FALSE(good.empty());
  const size_t first = FirstRowOffset(good);
  ASSERT_LT(first, good.size());
  // The file is cut from the first row's first byte to one byte short of
  // the whole.
  for (size_t length = first; length < good.size(); ++length) {
    if (!InSlice(length, first)) continue;
    WriteBytes(dir.File("cut.ac2"), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
    const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("cut.ac2"));
    ASSERT_FALSE(expected.loaded) << "cut at " << length;
    const Batching& batching = kBatchings[length % 5 == 0 ? 2 : 0];
    ASSERT_EQ(LoadWith(batching, dir.WFile("cut.ac2")), expected) << batching.name << ", cut at " << length;
  }
}

// The head record of a row list counts its rows; the reader takes the count
// only as room to reserve. Whatever it says (none, too few, too many, more
// than the file could hold, negative, not a number), every way reads the
// same rows as from the unchanged file.
TEST_F(RowBatches, RowCountOfTheListHeadChangesNoRow) {
  std::vector<uint8_t> good = SmallFile(30);
  ASSERT_FALSE(good.empty());
  SetContentFlags(good, 0);
  WriteBytes(dir.File("plain.ac2"), good);
  const Outcome unchanged = LoadWith(kRecordByRecord, dir.WFile("plain.ac2"));
  ASSERT_TRUE(unchanged.loaded);
  // The settings table's list head: the last record of key 1 at the rows'
  // level before the first row.
  const size_t first = FirstRowOffset(good);
  ASSERT_LT(first, good.size());
  size_t head = 0;
  for (size_t at = TestataFile::kRecordsOffset; at < first;) {
    const uint32_t units = good[at + 4] | (good[at + 5] << 8) | (good[at + 6] << 16) | (uint32_t{good[at + 7]} << 24);
    if ((good[at] | (good[at + 1] << 8)) == 1 && good[at + 2] == 3) head = at;
    at += TipoFileParsec::kHeaderBytes + size_t{units} * 2;
  }
  ASSERT_NE(head, 0u);
  const uint32_t headUnits = good[head + 4] | (good[head + 5] << 8);
  ContCampo payload;
  char16_t* units = payload.ResetToLength(headUnits);
  ASSERT_NE(units, nullptr);
  TipoFileParsec::DecodeUnits(good.data() + head + TipoFileParsec::kHeaderBytes, headUnits, true, units);
  ASSERT_EQ(payload.GetFieldInt(1), 31);

  for (const char16_t* count : {u"", u"0", u"1", u"30", u"32", u"5000", u"-7", u"2147483647", u"x"}) {
    SCOPED_TRACE(CStringW(count).ToStdUtf8());
    ContCampo changed = payload;
    changed.SetField(1, count);
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(head));
    const uint32_t length = changed.GetLength();
    const uint8_t recordHeader[TipoFileParsec::kHeaderBytes] = {
        1, 0, 3, static_cast<uint8_t>(length > 0 ? 1 : 0), static_cast<uint8_t>(length & 0xFF),
        static_cast<uint8_t>(length >> 8), 0, 0, 0, 0};
    bytes.insert(bytes.end(), recordHeader, recordHeader + sizeof recordHeader);
    for (uint32_t i = 0; i < length; ++i) {
      const uint16_t unit = static_cast<uint16_t>(~changed.GetRawBuffer()[i]);
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), good.begin() + static_cast<std::ptrdiff_t>(head + TipoFileParsec::kHeaderBytes + headUnits * 2),
                 good.end());
    WriteBytes(dir.File("count.ac2"), bytes);
    EXPECT_EQ(LoadWith(kRecordByRecord, dir.WFile("count.ac2")), unchanged);
    for (const Batching& batching : kBatchings) {
      EXPECT_EQ(LoadWith(batching, dir.WFile("count.ac2")), unchanged) << batching.name;
    }
  }
}

// A payload whose fields run out of the record is refused by the record
// reader; found by a worker, the load fails the same way, with the rows of
// the batches before it read and none after.
TEST_F(RowBatches, MalformedPayloadFoundByAWorkerFailsTheLoad) {
  std::vector<uint8_t> good = SmallFile(30);
  ASSERT_FALSE(good.empty());
  SetContentFlags(good, 0);
  // The values record of the 20th row: its first field's length made one
  // unit longer than the record (length units are complemented on disk).
  size_t at = FirstRowOffset(good);
  int rowsSeen = 0;
  size_t values = 0;
  while (at + TipoFileParsec::kHeaderBytes <= good.size()) {
    const int key = good[at] | (good[at + 1] << 8);
    const uint32_t units = good[at + 4] | (good[at + 5] << 8);
    if (key == CaricaSalvaCartella::kRowGroup) ++rowsSeen;
    if (rowsSeen == 20 && key == 2 && units > 3) {
      values = at;
      break;
    }
    at += TipoFileParsec::kHeaderBytes + size_t{units} * 2;
  }
  ASSERT_NE(values, 0u);
  const uint32_t units = good[values + 4] | (good[values + 5] << 8);
  const uint16_t tooLong = static_cast<uint16_t>(~units);
  good[values + 10 + 2] = static_cast<uint8_t>(tooLong & 0xFF);
  good[values + 10 + 3] = static_cast<uint8_t>(tooLong >> 8);
  WriteBytes(dir.File("bad.ac2"), good);
  const Outcome expected = LoadWith(kRecordByRecord, dir.WFile("bad.ac2"));
  EXPECT_FALSE(expected.loaded);
  EXPECT_EQ(expected.error, EBADMSG);
  for (const Batching& batching : kBatchings) {
    SCOPED_TRACE(batching.name);
    EXPECT_EQ(LoadWith(batching, dir.WFile("bad.ac2")), expected);
  }
}

}  // namespace
