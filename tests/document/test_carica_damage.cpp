// Damaged, truncated and foreign document files: every changed byte and every
// cut of a file this program wrote is refused without touching the file; files
// without the content digest (other writers) are read as the format has always
// been read; the versions in the header pick the reader.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "foundation/FilePaths.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

// Sets a header integer and writes the checksum that goes with it.
void SetHeaderInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  TestataFile header;
  header.FromBytes(bytes.data());
  header.checksum = header.ComputeChecksum();
  const auto fixed = header.ToBytes();
  std::copy(fixed.begin(), fixed.end(), bytes.begin());
}

constexpr size_t kFileVersionOffset = 12;
constexpr size_t kSubVersionOffset = 16;
constexpr size_t kFlagsOffset = 72;

// One file changed in place from case to case (a byte flipped and put back,
// or the file grown a little): much cheaper than writing each case anew.
class PatchableFile {
 public:
  explicit PatchableFile(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~PatchableFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  PatchableFile(const PatchableFile&) = delete;
  PatchableFile& operator=(const PatchableFile&) = delete;

  bool Put(size_t offset, const uint8_t* bytes, size_t count) {
    return ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }
  // True when the file holds exactly the count bytes, nothing more.
  bool Holds(const uint8_t* bytes, size_t count) {
    m_read.resize(count + 1);
    return ::pread(m_fd, m_read.data(), count + 1, 0) == static_cast<ssize_t>(count) &&
           std::equal(bytes, bytes + count, m_read.begin());
  }

 private:
  int m_fd;
  std::vector<uint8_t> m_read;
};

class DamagedFile : public ::testing::Test {
 protected:
  // A small file that still holds a record of every kind: the file group's
  // records, the properties, the reserved group, the document's row lists
  // and one table (the settings table) with its unit record, memorized texts,
  // a view with its page setup, one column with its data type, and one row
  // with all five row records. Each case of the byte and cut tests loads it.
  void SetUp() override {
    std::unique_ptr<QulCartella> document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->RemoveUnitsWithId(TestKind::kAccounts);
    document->RemoveUnitsWithId(TestKind::kTransactions);
    BDTabDati* settings = document->GetSettingsTable();
    for (int column : {RigaList::kKeyPart2, RigaList::kKeyPart3, RigaList::kValueField}) {
      settings->GetViews().RemoveColumn(column);
    }
    settings->GetRows().AppendRow(SampleRow(60), true);
    ASSERT_TRUE(SaveDocument(*document, dir.WFile("good.ac2")));
    good = ReadBytes(dir.File("good.ac2"));
    ASSERT_NE(LoadDocument(dir.WFile("good.ac2")), nullptr);
  }

  // Loads the bytes as a file; checks the file is unchanged afterwards.
  bool Loads(const std::vector<uint8_t>& bytes) {
    WriteBytes(dir.File("test.ac2"), bytes);
    const bool loaded = LoadDocument(dir.WFile("test.ac2")) != nullptr;
    EXPECT_TRUE(ReadBytes(dir.File("test.ac2")) == bytes);
    return loaded;
  }

  // The file as a writer without the content digest leaves it.
  std::vector<uint8_t> WithoutDigestFlag() const {
    std::vector<uint8_t> bytes = good;
    SetHeaderInt(bytes, kFlagsOffset, 0);
    return bytes;
  }

  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
  std::vector<uint8_t> good;
};

TEST_F(DamagedFile, EveryChangedByteIsRefused) {
  ASSERT_GT(good.size(), 500u);
  PatchableFile file(dir.File("test.ac2"));
  ASSERT_TRUE(file.Put(0, good.data(), good.size()));
  const CStringW path = dir.WFile("test.ac2");
  std::vector<uint8_t> bytes = good;
  std::vector<size_t> loaded;
  for (size_t i = 0; i < good.size(); ++i) {
    // The lowest bit, or every bit, in turn.
    const uint8_t mask = i % 2 == 0 ? 0x01 : 0xFF;
    bytes[i] ^= mask;
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
    bool verified = true;
    if (LoadDocument(path, &verified) != nullptr) {
      loaded.push_back(i);
      EXPECT_FALSE(verified) << "byte " << i;
    }
    EXPECT_TRUE(file.Holds(bytes.data(), bytes.size())) << "byte " << i;
    bytes[i] = good[i];
    ASSERT_TRUE(file.Put(i, &bytes[i], 1));
  }
  // Only a change of the digest record's key (9998 becomes the end record or
  // a record nobody reads) or of its level (it leaves the file group) hides
  // the record: the file then reads as one without it, unverified.
  const size_t digest = good.size() - 10 - (10 + 2 * (3 + 64));
  EXPECT_EQ(loaded, (std::vector<size_t>{digest, digest + 1, digest + 2}));
}

// Another writer may set the header's digest bit without writing the record:
// such a file is read unverified, not refused as damaged.
TEST_F(DamagedFile, DigestBitWithoutTheRecordLoadsUnverified) {
  bool verified = false;
  WriteBytes(dir.File("test.ac2"), good);
  ASSERT_NE(LoadDocument(dir.WFile("test.ac2"), &verified), nullptr);
  EXPECT_TRUE(verified);

  std::vector<uint8_t> bytes = good;
  const size_t end = bytes.size() - 10;            // record 9999
  const size_t digest = end - (10 + 2 * (3 + 64));  // record 9998: field 1, 64 units
  ASSERT_EQ(bytes[digest] | (bytes[digest + 1] << 8), 9998);
  bytes.erase(bytes.begin() + static_cast<long>(digest), bytes.begin() + static_cast<long>(end));
  ASSERT_EQ(bytes[kFlagsOffset] & 1, 1);
  WriteBytes(dir.File("test.ac2"), bytes);
  std::unique_ptr<QulCartella> document = LoadDocument(dir.WFile("test.ac2"), &verified);
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(verified);
  std::unique_ptr<QulCartella> original = LoadDocument(dir.WFile("good.ac2"));
  ExpectSameRows(document->GetSettingsTable()->GetRows(), original->GetSettingsTable()->GetRows());
  EXPECT_EQ(messages.Count(), 0u);

  // Where the record is there, it is checked: a changed digest fails.
  bytes = good;
  bytes[digest + 10 + 2 * 3 + 4] ^= 0x01;
  EXPECT_FALSE(Loads(bytes));
  // And a file group without its end record fails with it, not without it.
  bytes = good;
  bytes.resize(bytes.size() - 10);
  EXPECT_FALSE(Loads(bytes));
}

TEST_F(DamagedFile, CutFilesAreRefused) {
  // Every length: the file grows from empty to one byte short of the whole.
  PatchableFile file(dir.File("test.ac2"));
  const CStringW path = dir.WFile("test.ac2");
  for (size_t length = 0; length < good.size(); ++length) {
    if (length > 0) {
      ASSERT_TRUE(file.Put(length - 1, &good[length - 1], 1));
    }
    EXPECT_EQ(LoadDocument(path), nullptr) << "cut at " << length;
    EXPECT_TRUE(file.Holds(good.data(), length)) << "cut at " << length;
  }
  // Bytes after the end record are not part of the document.
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_TRUE(Loads(longer));
}

TEST_F(DamagedFile, OpenReportsInvalidFormatAndLeavesNoLock) {
  std::vector<uint8_t> bytes = good;
  bytes[bytes.size() / 2] ^= 0x20;
  WriteBytes(dir.File("bad.ac2"), bytes);
  ListaCartelle manager;
  bool alreadyOpen = false;
  EXPECT_EQ(manager.OpenFile(dir.WFile("bad.ac2"), CStringW(), alreadyOpen, true), nullptr);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 3059);
  EXPECT_EQ(messages.Text(0), "Invalid file format");
  EXPECT_EQ(messages.Item(0), dir.File("bad.ac2"));
  EXPECT_FALSE(IsFileWriteLocked(dir.WFile("bad.ac2")));
  EXPECT_TRUE(ReadBytes(dir.File("bad.ac2")) == bytes);
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(DamagedFile, FileOfAnotherWriterWithoutDigestLoads) {
  EXPECT_TRUE(Loads(WithoutDigestFlag()));
  // Without the digest record as well.
  std::vector<uint8_t> bytes = WithoutDigestFlag();
  const size_t end = bytes.size() - 10;                    // record 9999
  const size_t digest = end - (10 + 2 * (3 + 64));          // record 9998: field 1, 64 units
  ASSERT_EQ(bytes[digest] | (bytes[digest + 1] << 8), 9998);
  bytes.erase(bytes.begin() + static_cast<long>(digest), bytes.begin() + static_cast<long>(end));
  EXPECT_TRUE(Loads(bytes));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(DamagedFile, FileGroupWithoutEndRecordFails) {
  std::vector<uint8_t> bytes = WithoutDigestFlag();
  bytes.resize(bytes.size() - 10);
  EXPECT_FALSE(Loads(bytes));
}

TEST_F(DamagedFile, SubVersionIsReportedAndTheFileLoads) {
  std::vector<uint8_t> bytes = WithoutDigestFlag();
  SetHeaderInt(bytes, kSubVersionOffset, 3);
  EXPECT_TRUE(Loads(bytes));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 3118);
  EXPECT_EQ(messages.Text(0), "More recent version on file (500.3). Could be some incompatible data.");
  EXPECT_EQ(messages.Item(0), dir.File("test.ac2"));
}

TEST_F(DamagedFile, NewerVersionIsRefused) {
  std::vector<uint8_t> bytes = WithoutDigestFlag();
  SetHeaderInt(bytes, kFileVersionOffset, 501);
  EXPECT_FALSE(Loads(bytes));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 3119);
  EXPECT_EQ(messages.Text(0), "Newer file version (501.). Impossible to read the data.");
  // A negative version counts as a large unsigned one.
  messages.Clear();
  SetHeaderInt(bytes, kFileVersionOffset, -2);
  EXPECT_FALSE(Loads(bytes));
  EXPECT_EQ(messages.Id(0), 3119);
}

TEST_F(DamagedFile, OtherVersionsReadNothing) {
  struct Case {
    int32_t version;
    int32_t subVersion;
  } cases[] = {{450, 0}, {300, 1}, {499, 0}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<uint8_t> bytes = WithoutDigestFlag();
    SetHeaderInt(bytes, kFileVersionOffset, c.version);
    SetHeaderInt(bytes, kSubVersionOffset, c.subVersion);
    EXPECT_FALSE(Loads(bytes));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

int g_converterCalls = 0;
int g_converterFirstKey = 0;

bool ReadAsCurrentFormat(CaricaSalvaCartella& loader) {
  ++g_converterCalls;
  g_converterFirstKey = loader.GetRecordFile()->GetCurrentKey();
  EXPECT_TRUE(loader.GetDocument()->IsConverted());
  return loader.ReadCurrentFormat();
}

bool Refuse(CaricaSalvaCartella&) {
  ++g_converterCalls;
  return false;
}

TEST_F(DamagedFile, OlderVersionsGoToTheirConverters) {
  std::vector<uint8_t> bytes = WithoutDigestFlag();
  SetHeaderInt(bytes, kFileVersionOffset, 400);
  SetHeaderInt(bytes, kSubVersionOffset, 7);  // any sub-version
  EXPECT_FALSE(Loads(bytes));                 // no converter installed
  g_converterCalls = 0;
  const VersionConverter previous400 = SetVersionConverter(400, &ReadAsCurrentFormat);
  const VersionConverter previous300 = SetVersionConverter(300, &Refuse);
  WriteBytes(dir.File("old.ac2"), bytes);
  std::unique_ptr<QulCartella> converted = LoadDocument(dir.WFile("old.ac2"));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(g_converterCalls, 1);
  EXPECT_EQ(g_converterFirstKey, 1102);  // standing on the first record after the header
  EXPECT_TRUE(converted->IsConverted());
  EXPECT_TRUE(converted->IsModified());

  for (int32_t version : {300, 0}) {
    SetHeaderInt(bytes, kFileVersionOffset, version);
    SetHeaderInt(bytes, kSubVersionOffset, 0);
    EXPECT_FALSE(Loads(bytes));
  }
  EXPECT_EQ(g_converterCalls, 3);
  SetVersionConverter(400, previous400);
  SetVersionConverter(300, previous300);
}

}  // namespace
