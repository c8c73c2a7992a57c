// Documents large enough that the content digest is hashed in several
// batches on a second thread: the saved bytes stay those of every earlier
// version of the program, the stored digest is the plain SHA-256 of the
// records, and a change anywhere in the file still fails the load.

#include <gtest/gtest.h>
#include <cryptopp/sha.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/RigaList.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

constexpr int kRows = 20000;  // about 2.6 MB of records

class LargeDocumentFile : public ::testing::Test {
 protected:
  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
};

std::unique_ptr<QulCartella> BuildLargeDocument() {
  std::unique_ptr<QulCartella> document = NewDocument();
  if (document == nullptr) return nullptr;
  RigaList& rows = document->GetTable(TestKind::kTransactions)->GetRows();
  for (int n = 1; n <= kRows; ++n) rows.AppendRow(SampleRow(n), true);
  document->FixUpLoadedTables();
  document->PrepareSave();
  return document;
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  std::array<uint8_t, CryptoPP::SHA256::DIGESTSIZE> digest{};
  CryptoPP::SHA256().CalculateDigest(digest.data(), bytes.data(), bytes.size());
  return Hex(digest.data(), digest.size());
}

uint32_t Le16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) { return Le16(bytes, at) | (Le16(bytes, at + 2) << 16); }

// The digest recomputed from the file's bytes, one record after the other,
// and the text stored in record 9998.
struct DigestOfFile {
  std::string computed;
  std::string stored;
};

DigestOfFile RecomputeDigest(const std::vector<uint8_t>& file) {
  DigestOfFile result;
  CryptoPP::SHA256 hash;
  hash.Update(file.data(), 100);
  size_t at = 100;
  while (at + 10 <= file.size()) {
    const uint32_t key = Le16(file, at);
    const uint32_t units = Le32(file, at + 4);
    const bool inverted = file[at + 3] == 1;
    std::vector<uint8_t> plain(file.begin() + static_cast<long>(at),
                               file.begin() + static_cast<long>(at + 10 + size_t{units} * 2));
    if (inverted) {
      plain[3] = 0;
      for (size_t i = 10; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(~plain[i]);
    }
    if (key == 9998) {
      // Field 1 of 64 units after its key and two length units.
      for (size_t i = 0; i < 64; ++i) result.stored += static_cast<char>(plain[10 + 6 + 2 * i]);
      break;
    }
    hash.Update(plain.data(), plain.size());
    at += plain.size();
  }
  std::array<uint8_t, CryptoPP::SHA256::DIGESTSIZE> digest{};
  hash.Final(digest.data());
  result.computed = Hex(digest.data(), digest.size());
  return result;
}

TEST_F(LargeDocumentFile, SavedBytesAreThoseOfEarlierVersions) {
  std::unique_ptr<QulCartella> document = BuildLargeDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("large.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("large.ac2"));
  // Size and SHA-256 of the file this document gave before rows, records and
  // the digest were written by the batched paths.
  EXPECT_EQ(bytes.size(), 2695246u);
  EXPECT_EQ(Sha256Hex(bytes), "ff73976419d136faba0847a252ccbcafd313f5b48b88ab2792d6545ed2113dcf");
}

TEST_F(LargeDocumentFile, StoredDigestIsThePlainHashOfTheRecords) {
  std::unique_ptr<QulCartella> document = BuildLargeDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("large.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("large.ac2"));
  ASSERT_GT(bytes.size(), size_t{2} << 20);  // more than one batch
  const DigestOfFile digest = RecomputeDigest(bytes);
  ASSERT_EQ(digest.stored.size(), 64u);
  EXPECT_EQ(digest.stored, digest.computed);
}

TEST_F(LargeDocumentFile, ReadBackRowForRowAndFailsOnAnyChangedUnit) {
  std::unique_ptr<QulCartella> document = BuildLargeDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("large.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("large.ac2"));
  ASSERT_NE(loaded, nullptr);
  ExpectSameRows(document->GetTable(TestKind::kTransactions)->GetRows(),
                 loaded->GetTable(TestKind::kTransactions)->GetRows());
  loaded.reset();

  const std::vector<uint8_t> bytes = ReadBytes(dir.File("large.ac2"));
  // A byte near the start (first batch), in the middle and near the end (the
  // last, partial batch) of the records.
  for (const size_t at : {size_t{200}, bytes.size() / 2, bytes.size() - 400}) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 0x01;
    WriteBytes(dir.File("changed.ac2"), changed);
    EXPECT_EQ(LoadDocument(dir.WFile("changed.ac2")), nullptr);
  }
}

// A row whose values record is larger than a whole batch of the save (a
// cell of 700,000 units) among the rows: it is written in its place and the
// digest covers it as any other.
TEST_F(LargeDocumentFile, RecordLargerThanABatchKeepsItsPlaceAndTheDigest) {
  std::unique_ptr<QulCartella> document = BuildLargeDocument();
  ASSERT_NE(document, nullptr);
  RigaList& rows = document->GetTable(TestKind::kTransactions)->GetRows();
  std::u16string units(700000, u'a');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(u'a' + i % 26);
  const CStringW huge(units.c_str());
  rows.SetField(kRows / 2, 1001, huge);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("huge.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("huge.ac2"));
  const DigestOfFile digest = RecomputeDigest(bytes);
  ASSERT_EQ(digest.stored.size(), 64u);
  EXPECT_EQ(digest.stored, digest.computed);
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("huge.ac2"));
  ASSERT_NE(loaded, nullptr);
  ExpectSameRows(rows, loaded->GetTable(TestKind::kTransactions)->GetRows());
  EXPECT_TRUE(loaded->GetTable(TestKind::kTransactions)->GetRows().GetAt(kRows / 2)->GetField(1001) == huge);
}

}  // namespace
