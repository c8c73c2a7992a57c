// A save never replaces a book with a file that would not open again: the
// tables a book's file holds are written again whatever the flags of their
// unit records said (a file changed where it has no content digest), and the
// written file is read back before it takes the book's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TestataFile.h"
#include "doubleentry/DoubleEntryIds.h"
#include "shell/StringIds.h"
#include "test_old_versions_support.h"

namespace {

using convtest::MakeRow;
using savetest::W;

std::vector<uint8_t> ReadAll(const std::string& path) {
  const std::string bytes = savetest::ReadBytes(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The position of the payload units in the bytes from start, as the record
// layer stores them (complemented, little-endian); npos when absent.
size_t FindUnits(const std::vector<uint8_t>& bytes, const std::u16string& units, size_t start = 0) {
  std::vector<uint8_t> pattern;
  for (char16_t unit : units) {
    const auto stored = static_cast<uint16_t>(~unit);
    pattern.push_back(static_cast<uint8_t>(stored & 0xFF));
    pattern.push_back(static_cast<uint8_t>(stored >> 8));
  }
  for (size_t i = start; i + pattern.size() <= bytes.size(); ++i) {
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(i))) return i;
  }
  return std::string::npos;
}

// A field of one unit ("1") as the record layer stores it: key, length in
// two halves, the text.
std::u16string IntField(int key, const std::u16string& digits) {
  std::u16string units;
  units.push_back(static_cast<char16_t>(key));
  units.push_back(static_cast<char16_t>(digits.size()));
  units.push_back(u'\0');
  units += digits;
  return units;
}

// The header as another writer leaves it: without the content-digest flag
// (and its checksum made anew), so that nothing tells a changed byte.
void ClearDigestFlag(std::vector<uint8_t>& bytes) {
  TestataFile header;
  header.FromBytes(bytes.data());
  header.contentFlags &= ~TestataFile::kContentDigest;
  header.checksum = header.ComputeChecksum();
  const auto fixed = header.ToBytes();
  std::copy(fixed.begin(), fixed.end(), bytes.begin());
}

// Sets the flag field of the unit record of the table from "1" to "0": the
// record is the first whose id field (1) is followed by its name (2) and,
// within the record, by the flag.
void ClearUnitFlag(std::vector<uint8_t>& bytes, int tableId, int flagKey) {
  const std::string id = std::to_string(tableId);
  const std::u16string idField = IntField(1, std::u16string(id.begin(), id.end()));
  const std::u16string flagField = IntField(flagKey, u"1");
  for (size_t unit = FindUnits(bytes, idField); unit != std::string::npos; unit = FindUnits(bytes, idField, unit + 1)) {
    const size_t after = unit + idField.size() * 2;
    if (after + 2 > bytes.size() || static_cast<uint16_t>(~(bytes[after] | (bytes[after + 1] << 8))) != 2) continue;
    const size_t flag = FindUnits(bytes, flagField, unit);
    if (flag == std::string::npos || flag - unit > 300) continue;
    bytes[flag + 6] = static_cast<uint8_t>(~u'0' & 0xFF);
    return;
  }
  FAIL() << "no unit record of table " << tableId;
}

class SavedBookReadsBackTest : public oldtest::OldVersionTest {};

// A book written by the program, its header's digest flag cleared and one
// table's flags changed: it opens with all its rows, and its save holds
// them all and opens again.
TEST_F(SavedBookReadsBackTest, ChangedTableFlagsOfACurrentFileDoNotLoseTheTableOrItsRows) {
  const struct {
    const char* name;
    int table;
    int flag;  // 10 rows saved, 11 structure saved
  } cases[] = {
      {"transactions' rows saved", TableIds::kTransactions, 10},
      {"accounts' rows saved", TableIds::kAccounts, 10},
      {"account card's structure saved", TableIds::kAccountCard, 11},
  };
  QulCartella* book = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(book, nullptr);
  SetRows(KindOf(*book).GetAccounts(), {MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kBClass, "1"}}),
                                        MakeRow({{dbl::account::kAccount, "3000"}, {dbl::account::kBClass, "4"}})});
  SetRows(KindOf(*book).GetTransactions(),
          {MakeRow({{dbl::trans::kDate, "20260105"}, {acc::trans::kDescription, "Sale"},
                    {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
                    {dbl::trans::kAmount, "250.00"}}),
           MakeRow({{dbl::trans::kDate, "20260106"}, {acc::trans::kDescription, "Sale 2"},
                    {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
                    {dbl::trans::kAmount, "40.00"}})});
  // The rows put in place behind the kind's hooks are posted, as the open
  // of the file would post them.
  KindOf(*book).RecheckAll();
  const std::string written = files.dir.File("book.ac2");
  ASSERT_TRUE(book->Save(W(written)));
  const std::string before = convtest::Snapshot(*book);
  files.app.Manager().CloseAllWithoutAsking();
  const std::vector<uint8_t> good = ReadAll(written);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    ClearDigestFlag(bytes);
    ClearUnitFlag(bytes, c.table, c.flag);
    QulCartella* file = OpenBytes("changed.ac2", bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(convtest::Snapshot(*file), before);
    const std::string saved = files.dir.File("saved.ac2");
    ASSERT_TRUE(file->Save(W(saved)));
    files.app.Manager().CloseAllWithoutAsking();
    QulCartella* again = files.Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(convtest::Snapshot(*again), before);
    ASSERT_NE(again->GetTable(c.table), nullptr);
    files.app.Manager().CloseAllWithoutAsking();
  }
}

// A document that would write a file without a table its kind needs: the
// written file is read back, refused, and the book on disk stays as it was
// (no backup taken, nothing renamed), with a message that says so.
TEST_F(SavedBookReadsBackTest, AWrittenFileThatWouldNotOpenNeverReplacesTheBook) {
  QulCartella* book = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(book, nullptr);
  const std::string path = files.dir.File("book.ac2");
  ASSERT_TRUE(book->Save(W(path)));
  const std::string good = savetest::ReadBytes(path);
  BDTabDati* card = book->GetTable(TableIds::kAccountCard);
  ASSERT_NE(card, nullptr);
  card->SetSaved(false);
  card->SetKindFlag(false);
  files.messages.Manager().Clear(true);
  EXPECT_FALSE(book->Save(W(path)));
  EXPECT_EQ(savetest::ReadBytes(path), good);
  std::vector<int> ids;
  for (size_t i = 0; i < files.messages.Count(); ++i) ids.push_back(files.messages.Id(i));
  EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int>(StringIds::kMsgSavedFileNotReadable)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int>(StringIds::kMsgSaveFailed)), ids.end());
  // The book is as it was before the save: a save that works again is a
  // whole book.
  card->SetKindFlag(true);
  EXPECT_TRUE(book->Save(W(path)));
  files.app.Manager().CloseAllWithoutAsking();
  EXPECT_NE(files.Open(path), nullptr);
}

}  // namespace
