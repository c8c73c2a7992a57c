// The saved bytes themselves: a row group spelled out record by record, and
// the whole sample file pinned through its content digest, so that a faster
// reader or writer cannot change what is on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

// One record as the file holds it: key, level, flag 1 (0 when empty), the
// length in units, 0, then the payload units complemented, little-endian.
void AppendRecord(std::vector<uint8_t>& bytes, int key, int level, const std::u16string& units) {
  const uint32_t length = static_cast<uint32_t>(units.size());
  bytes.push_back(static_cast<uint8_t>(key & 0xFF));
  bytes.push_back(static_cast<uint8_t>(key >> 8));
  bytes.push_back(static_cast<uint8_t>(level));
  bytes.push_back(length > 0 ? 1 : 0);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.push_back(0);
  bytes.push_back(0);
  for (char16_t unit : units) {
    const uint16_t complemented = static_cast<uint16_t>(~unit);
    bytes.push_back(static_cast<uint8_t>(complemented & 0xFF));
    bytes.push_back(static_cast<uint8_t>(complemented >> 8));
  }
}

// One field entry: key, the length in two halves, the value.
std::u16string Entry(int key, const std::u16string& value) {
  std::u16string units;
  units.push_back(static_cast<char16_t>(key));
  units.push_back(static_cast<char16_t>(value.size() & 0xFFFF));
  units.push_back(static_cast<char16_t>(value.size() >> 16));
  return units + value;
}

class SavedBytes : public ::testing::Test {
 protected:
  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
};

TEST_F(SavedBytes, RowGroupRecordByRecord) {
  std::unique_ptr<QulCartella> document = BuildSampleDocument(0);
  ASSERT_NE(document, nullptr);
  RigaList& rows = document->GetTable(TestKind::kTransactions)->GetRows();
  Riga full;
  full.SetField(1, u"R\u00e8");
  full.SetField(1002, u"-12.50");
  full.SetEnteredText(1002, u"-12,5");
  full.EditFieldSet2().SetField(7, u"second");
  full.EditFieldSet3().SetField(8, u"third");
  full.attribute1 = 1;
  full.attribute2 = -3;
  full.protection = Riga::kLocked;
  full.newPage = true;
  full.textStyle = 520;
  full.messageLevel = Riga::kLevelError;
  full.attribute3 = 2147483647;
  full.EditTransientText() = CStringW(u"not stored");
  rows.AppendRow(full, true);
  Riga plain;
  plain.SetField(4, u"S");
  rows.AppendRow(plain, false);  // row id 0: no head field at all
  Riga empty;
  rows.AppendRow(empty, true);
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("a.ac2")));

  // Rows of a table lie at level 4: file group, table, row list, row.
  std::vector<uint8_t> expected;
  const std::u16string begin = Entry(9999, u"1103");
  AppendRecord(expected, 1103, 3, begin);
  AppendRecord(expected, 1, 4,
               Entry(1, u"1") + Entry(2, u"-3") + Entry(3, u"2") + Entry(4, u"1") + Entry(5, u"520") +
                   Entry(6, u"1") + Entry(7, u"2") + Entry(8, u"2147483647"));
  AppendRecord(expected, 2, 4, Entry(1, u"R\u00e8") + Entry(1002, u"-12.50"));
  AppendRecord(expected, 3, 4, Entry(1002, u"-12,5"));
  AppendRecord(expected, 4, 4, Entry(7, u"second"));
  AppendRecord(expected, 5, 4, Entry(8, u"third"));
  AppendRecord(expected, 1103, 3, begin);
  AppendRecord(expected, 1, 4, u"");
  AppendRecord(expected, 2, 4, Entry(4, u"S"));
  AppendRecord(expected, 1103, 3, begin);
  AppendRecord(expected, 1, 4, Entry(6, u"2"));
  AppendRecord(expected, 2, 4, u"");

  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ac2"));
  const auto found = std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end());
  ASSERT_NE(found, bytes.end());
  // The three rows are the whole list: the group's next record is shallower.
  const size_t after = static_cast<size_t>(found - bytes.begin()) + expected.size();
  ASSERT_LT(after + 2, bytes.size());
  EXPECT_LT(bytes[after + 2], 3);

  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  const RigaList& read = loaded->GetTable(TestKind::kTransactions)->GetRows();
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(U8(read.GetAt(0)->values), U8(full.values));
  EXPECT_EQ(read.GetAt(0)->attribute3, 2147483647);
  EXPECT_EQ(read.GetAt(0)->attribute2, -3);
  EXPECT_TRUE(read.GetAt(0)->GetTransientText().IsEmpty());
  EXPECT_EQ(read.GetAt(1)->rowId, 0);
  EXPECT_TRUE(read.GetAt(2)->values.IsEmpty());
}

// The sample document (its password taken out: a password is stored with a
// salt of its own) gives the same file as the writer has always given. The
// digest record holds the SHA-256 of every byte before it, so the text below
// pins the whole file; it changes only with the program's version text, which
// the file group records.
TEST_F(SavedBytes, SampleFileIsTheOneAlwaysWritten) {
  std::unique_ptr<QulCartella> document = BuildSampleDocument(300);
  ASSERT_NE(document, nullptr);
  document->GetProperties().PW = CStringW();
  document->PrepareSave();
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("a.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ac2"));
  ASSERT_GT(bytes.size(), 20u + 2 * 64);
  // The digest record (field 1 of 64 hex digits) ends 10 bytes before the end.
  const size_t digestStart = bytes.size() - 10 - 2 * 64;
  std::string digest;
  for (size_t i = digestStart; i < digestStart + 2 * 64; i += 2) {
    digest.push_back(static_cast<char>(static_cast<uint8_t>(~bytes[i])));
  }
  EXPECT_EQ(bytes.size(), 47462u);
  EXPECT_EQ(digest, "647bd5527b144e4a1699486299ef378d35961cf40283ff5340ec2bb3582b86b1");
}

}  // namespace
