// Files of version 2: the record reader and the conversion of each old kind.

#include <gtest/gtest.h>

#include "document/PasswordHash.h"
#include "document/QulAction.h"
#include "document/TipoFileParsecVer2.h"
#include "foundation/TextStyleFlags.h"
#include "shell/StringIds.h"
#include "test_old_versions_support.h"

namespace {

using oldtest::F;
using oldtest::Fields;
using oldtest::OldTable;
using oldtest::Version2File;
using oldtest::Version2Spec;
using savetest::Utf8;
using savetest::W;

// The accounting-report kind has no kind object of its own yet: a stand-in
// with its one table 100 takes the translated rows.
class ReportKind : public QulAction {
 public:
  ReportKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  // Creates the one table of this kind, number 100, and hands it over to the file, which owns it
  // from then on. AddUnit's result is passed back, so a table that could not be added fails the
  // creation.
  bool CreateTables() override {
    auto table = std::make_unique<BDTabDati>(GetFile(), 100);
    // Set while the pointer still holds the table: the move in the next statement leaves it null.
    table->SetSaved(true);
    return GetFile()->AddUnit(std::move(table));
  }
  // This class keeps no pointers to its tables, so there is nothing to look up and binding
  // succeeds.
  bool BindTables() override { return true; }
};

// Has the signature SetFileKindMaker asks for, so the unnamed int has to stay although nothing
// here reads it. The caller owns the kind returned.
std::unique_ptr<QulAction> MakeReportKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<ReportKind>(&file, type);
}

class Version2Test : public oldtest::OldVersionTest {
 protected:
  Version2Test() : m_previousReport(SetFileKindMaker(FileKindClass::kContProsp1, &MakeReportKind)) {}
  ~Version2Test() override { SetFileKindMaker(FileKindClass::kContProsp1, m_previousReport); }
  FileKindMaker m_previousReport;

  // The column ids of a table in one line of text, each followed by a space; printed when the
  // address book test does not find a column.
  static std::string Ids(const BDTabDati* table) {
    std::string out;
    for (const Colonna& column : table->GetColumns().GetColumns()) out += std::to_string(column.GetColumnId()) + " ";
    return out;
  }
};

// --- The record reader ---

TEST_F(Version2Test, PayloadsAreComplementedOnlyBetween900And901) {
  // Three records, only the middle one written with its payload complemented. Field 514 does not
  // fit in one byte, so it also exercises the wide form of a field's key.
  oldfiles::Version2Writer w;
  w.Record(1, 0, {{1, "plain"}});
  w.ComplementOn();
  w.Record(2, 0, {{1, "hidden"}, {514, "wide key"}});
  w.ComplementOff();
  w.Record(3, 1, {{1, "plain again"}});
  const std::string path = Write("records.ac2", w.bytes);
  TipoFileParsecVer2 file(W(path));
  ASSERT_TRUE(file.OpenForReading());
  std::vector<std::string> seen;
  // The loop is expected to see three records, not five: the records that switch the complement on
  // and off are handled inside ReadRecord and never reach the caller.
  while (file.ReadRecord()) {
    // Fields 1 and 514 are joined without a separator, so record 2 gives "hiddenwide key". A
    // record without field 514 adds an empty text there.
    seen.push_back(std::to_string(file.GetKey()) + "@" + std::to_string(file.GetLevel()) + " " +
                   Utf8(file.GetPayload().GetField(1)) + Utf8(file.GetPayload().GetField(514)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1@0 plain", "2@0 hiddenwide key", "3@1 plain again"}));

  // The same bytes of record 2 without the 900 record are read as they are.
  oldfiles::Version2Writer plain;
  plain.Record(2, 0, {{1, "hidden"}});
  const std::string plainPath = Write("plain.ac2", plain.bytes);
  TipoFileParsecVer2 again(W(plainPath));
  ASSERT_TRUE(again.OpenForReading());
  ASSERT_TRUE(again.ReadRecord());
  EXPECT_EQ(Utf8(again.GetPayload().GetField(1)), "hidden");
  EXPECT_FALSE(again.IsInverting());
}

TEST_F(Version2Test, DamagedRecordsEndTheReadWithinTheFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // A record starts with six bytes: key, level and payload length, two bytes each, the low byte
  // first. The second case announces 16 bytes and has 2; the levels of the next two are -1 and 65.
  // Read the same way, the PDF's first bytes give level 17988 and length 12589, so text that is no
  // record at all fails on the same checks.
  const std::vector<Case> cases = {
      {"short header", {0x01, 0x00, 0x00}},
      {"payload past the end", {0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 'a', 'b'}},
      {"negative level", {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {"level beyond the bound", {0x01, 0x00, 0x41, 0x00, 0x00, 0x00}},
      {"a PDF", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}},
  };
  for (const Case& c : cases) {
    const std::string path = Write("bad.ac2", c.bytes);
    TipoFileParsecVer2 file(W(path));
    // Opening does not judge the content: even the PDF opens, and the damage shows only at the
    // first ReadRecord.
    ASSERT_TRUE(file.OpenForReading()) << c.what;
    EXPECT_FALSE(file.ReadRecord()) << c.what;
  }
}

// The style holds the size in tenths of a point together with the bold and italic bits: code 11 is
// 80 plus italic, 8 points. Code 2 sets italic and no size. Codes 0 and 12 have no style and give
// 0. Code 7 is compared twice, once through MakeTextStyle and once as plain bits, so that a change
// of the bit layout is noticed too.
TEST_F(Version2Test, OldStyleCodesBecomeTextStyles) {
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(7), MakeTextStyle(140, true, false));
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(7), 140 | TextStyleBoldBit);
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(2), TextStyleItalicBit);
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(11), 80 | TextStyleItalicBit);
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(0), 0);
  EXPECT_EQ(LettoreVersione2::StyleFromOldCode(12), 0);
}

// --- Double entry ---

Version2Spec DoubleEntryFile() {
  // The book most tests below start from. Each call returns a new value, so a test may change the
  // password, the row lists or the columns without touching the others.
  Version2Spec spec;
  spec.group = 100;
  spec.kind = 100;  // becomes 100.110, with VAT
  // Settings 10 and 11 are the VAT accounts that the conversion gives to the codes it makes: 2200
  // for a positive rate, 1170 for a negative one.
  spec.settings = {{10, "2200"}, {11, "1170"}, {12, "0"}};
  // The user's own column is declared as 130, but the row below stores its cell under 514, the id
  // the column has once moved (130 + 384).
  OldTable accounts{100, {{1, "Account"}, {2, "Description"}, {18, "Group"}, {130, "Own"}}, {}, {}, {}};
  // Cell 3 has no column declared in this table; its value must still arrive, in column 1013.
  accounts.rows = {{{1, "1000"}, {2, "Cash"}, {18, "1"}, {3, "BS"}, {514, "own value"}},
                   {{1, "3000"}, {2, "Sales"}, {18, "4"}}};
  OldTable transactions{101, {{1, "Date"}, {9, "Rate"}}, {}, {}, {}};
  transactions.viewId = 5;
  // The two rows cover both ways a VAT code gets its name. The first has a rate and no column 13,
  // so the letter is V and the rate loses its sign: V7.5. The second has X in column 13 and the
  // rate 8: X8.
  transactions.rows = {
      {{1, "20260105"}, {2, "1"}, {3, "Sale"}, {4, "1000"}, {5, "3000"}, {6, "107.50"}, {9, "-7.5"}},
      {{1, "20260106"}, {2, "2"}, {3, "Purchase"}, {4, "3000"}, {5, "1000"}, {6, "50.00"}, {9, "8"}, {13, "X"}},
  };
  // One entry for each row, apart from its cells: field 3 is the protection, 4 the page break
  // before the row, 5 the old style code.
  transactions.rowHeads = {{{3, "2"}, {5, "7"}}, {{4, "1"}}};
  // With a rate of 8 and the letter Z a transaction would get the code Z8. A memorized text keeps
  // the plain Z, because its rate is dropped.
  transactions.memorized = {{{3, "Memorized"}, {9, "8"}, {10, "x"}, {13, "Z"}}};
  // The order matters to the tests that change this book: they reach the accounts as tables[0] and
  // the transactions as tables[1].
  spec.tables = {accounts, transactions};
  return spec;
}

TEST_F(Version2Test, DoubleEntryFileIsConvertedWithVatCodesFromItsRates) {
  Version2Spec spec = DoubleEntryFile();
  // The payloads are written complemented here, so this test takes the reader's complement through
  // a whole conversion; the other tests open the same book in plain form.
  spec.complement = true;
  QulCartella* file = OpenBytes("double.ac2", Version2File(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType().group, 100);
  EXPECT_EQ(file->GetType().kind, 110);
  // A converted book counts as modified until it is saved; once saved and opened again, both flags
  // are false.
  EXPECT_TRUE(file->IsConverted());
  EXPECT_TRUE(file->IsModified());
  // The headings are not set in DoubleEntryFile; they come from what the support code writes into
  // every file.
  EXPECT_EQ(Utf8(file->GetProperties().Intestazione1), "Company");
  EXPECT_EQ(Utf8(file->GetProperties().Intestazione2), "Year 2");
  EXPECT_EQ(file->GetProperties().DecimaliImporto, 2);
  // The book keeps the path of the old file it was read from.
  EXPECT_EQ(Utf8(file->GetFileName()), files.dir.File("double.ac2"));

  const BDTabDati* accounts = file->GetTable(TableIds::kAccounts);
  ASSERT_NE(accounts, nullptr);
  ASSERT_EQ(accounts->GetRowCount(), 2);
  // The old account columns 1, 2, 18 and 3 become 1011, 1012, 1010 and 1013.
  EXPECT_EQ(Cell(accounts, 0, 1011), "1000");
  EXPECT_EQ(Cell(accounts, 0, 1012), "Cash");
  EXPECT_EQ(Cell(accounts, 0, 1010), "1");
  EXPECT_EQ(Cell(accounts, 0, 1013), "BS");
  EXPECT_EQ(Cell(accounts, 1, 1011), "3000");

  const BDTabDati* transactions = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(transactions, nullptr);
  ASSERT_EQ(transactions->GetRowCount(), 2);
  EXPECT_EQ(Cell(transactions, 0, 1010), "20260105");
  EXPECT_EQ(Cell(transactions, 0, 1011), "1");
  EXPECT_EQ(Cell(transactions, 0, 1012), "Sale");
  EXPECT_EQ(Cell(transactions, 0, 1350), "1000");
  EXPECT_EQ(Cell(transactions, 0, 1351), "3000");
  EXPECT_EQ(Cell(transactions, 0, 1111), "V7.5");
  // The row keeps the rate with its sign, while the code's name and the code table hold it
  // without.
  EXPECT_EQ(Cell(transactions, 0, 1112), "-7.5");
  EXPECT_EQ(Cell(transactions, 1, 1111), "X8");
  // A locked row (protection 2) comes unprotected; style 7 is 14 points bold.
  EXPECT_EQ(transactions->GetRows().GetAt(0)->protection, Riga::kNotProtected);
  EXPECT_EQ(transactions->GetRows().GetAt(0)->textStyle, 140 | TextStyleBoldBit);
  EXPECT_TRUE(transactions->GetRows().GetAt(1)->newPage);
  // The memorized texts lose the old rate columns 9 and 10.
  ASSERT_EQ(transactions->GetMemorizedTexts().GetCount(), 1);
  const Riga& memorized = *transactions->GetMemorizedTexts().GetAt(0);
  EXPECT_EQ(Utf8(memorized.GetField(1012)), "Memorized");
  EXPECT_EQ(Utf8(memorized.GetField(1111)), "Z");
  EXPECT_FALSE(memorized.HasAnyField(1112));

  const BDTabDati* codes = file->GetTable(TableIds::kVatCodes);
  ASSERT_NE(codes, nullptr);
  int32_t row = 0;
  // The codes are looked up by name, so the test does not depend on their order or on how many the
  // table holds.
  ASSERT_TRUE(codes->GetRows().FindRowByField(1011, W("V7.5"), row));
  EXPECT_EQ(Cell(codes, row, 1016), "7.5");
  // Column 1015 marks a code as due. The rate -7.5 sets it and takes the account of setting 11;
  // the rate 8 leaves it empty and takes that of setting 10.
  EXPECT_EQ(Cell(codes, row, 1015), "X");
  EXPECT_EQ(Cell(codes, row, 1017), "1170");
  EXPECT_EQ(Cell(codes, row, 1018), "1");
  ASSERT_TRUE(codes->GetRows().FindRowByField(1011, W("X8"), row));
  EXPECT_EQ(Cell(codes, row, 1016), "8");
  EXPECT_EQ(Cell(codes, row, 1015), "");
  EXPECT_EQ(Cell(codes, row, 1017), "2200");

  // The conversion was announced with the old version's text.
  bool announced = false;
  // All messages are searched, since the announcement need not be the first or the last.
  for (size_t i = 0; i < files.messages.Count(); ++i) {
    if (files.messages.Text(i).find("File conversion from version: 2.02") != std::string::npos) announced = true;
  }
  EXPECT_TRUE(announced);
}

// The count rises by one with each opening, so the conversion does not ask a second time. The
// password is stored as "Geheim", typed as "geheim" and matched as "GEHEIM": upper and lower case
// make no difference, also once it is hashed. An empty text does not open a book that has a
// password.
TEST_F(Version2Test, PasswordIsAskedOnceAndKeptHashed) {
  oldtest::PasswordDialogs dialogs;
  Version2Spec spec = DoubleEntryFile();
  spec.password = "Geheim";
  const std::vector<uint8_t> bytes = Version2File(spec);
  EXPECT_EQ(OpenBytes("locked.ac2", bytes), nullptr);  // the password box cancelled
  EXPECT_EQ(dialogs.passwordAsked, 1);
  dialogs.typed = "geheim";
  QulCartella* file = OpenBytes("locked.ac2", bytes);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(dialogs.passwordAsked, 2);
  EXPECT_TRUE(password_hash::IsHashed(file->GetProperties().PW));
  EXPECT_TRUE(file->GetProperties().MatchesPassword(W("GEHEIM")));
  EXPECT_FALSE(file->GetProperties().MatchesPassword(W("")));
}

// The same bytes are opened twice. Cancelling the outline dialog gives no book, and a later
// opening asks again and succeeds.
TEST_F(Version2Test, OutlineDialogIsShownAndItsCancelOpensNothing) {
  convtest::ChoosingDialogs dialogs;  // a user at the screen
  ScopedInstall<IUserDialogs> swap(&dialogs);
  outline.confirm = false;
  EXPECT_EQ(OpenBytes("double.ac2", Version2File(DoubleEntryFile())), nullptr);
  EXPECT_EQ(outline.asked, 1);
  outline.confirm = true;
  EXPECT_NE(OpenBytes("double.ac2", Version2File(DoubleEntryFile())), nullptr);
  EXPECT_EQ(outline.asked, 2);
}

TEST_F(Version2Test, ConvertedFileSavesAndReopensIdentical) {
  QulCartella* file = OpenBytes("double.ac2", Version2File(DoubleEntryFile()));
  ASSERT_NE(file, nullptr);
  // Taken from the book as converted, before any save, so it shows whether writing and reading in
  // the new format loses something.
  const std::string before = convtest::Snapshot(*file);
  const std::string saved = files.dir.File("saved.ac2");
  ASSERT_TRUE(file->Save(W(saved)));
  files.app.Manager().CloseAllWithoutAsking();
  QulCartella* again = files.Open(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsConverted());
  EXPECT_FALSE(again->IsModified());
  EXPECT_EQ(convtest::Snapshot(*again), before);
  // Saved once more, the file reads back to the same book, and saved again
  // from there the same bytes, the record that proves a file was written as
  // its recheck left it among them: a save after an open that took that
  // proof without a recheck proves its figures again.
  const std::string second = files.dir.File("second.ac2");
  ASSERT_TRUE(again->Save(W(second)));
  files.app.Manager().CloseAllWithoutAsking();
  QulCartella* third = files.Open(second);
  ASSERT_NE(third, nullptr);
  const std::string last = files.dir.File("third.ac2");
  ASSERT_TRUE(third->Save(W(last)));
  EXPECT_EQ(savetest::ReadBytes(last), savetest::ReadBytes(second));
  files.app.Manager().CloseAllWithoutAsking();
  QulCartella* fourth = files.Open(last);
  ASSERT_NE(fourth, nullptr);
  const std::string fifth = files.dir.File("fifth.ac2");
  ASSERT_TRUE(fourth->Save(W(fifth)));
  EXPECT_EQ(savetest::ReadBytes(fifth), savetest::ReadBytes(second));
  EXPECT_EQ(convtest::Snapshot(*third), before);
  EXPECT_EQ(convtest::Snapshot(*fourth), before);
}

TEST_F(Version2Test, OldViewAndColumnIdsAreMoved) {
  // Read into the temporary document as stored: view 5 is view 15, column
  // 130 is column 514.
  const std::string path = Write("double.ac2", Version2File(DoubleEntryFile()));
  TipoFileParsecVer2 file(W(path));
  ASSERT_TRUE(file.OpenForReading());
  // The reader is driven by hand here, without the conversion that follows it in a normal opening.
  // ReadKind comes first, because ReadContents takes the data it filled.
  LettoreVersione2 reader(file);
  DatiFileVersione2 data;
  ASSERT_TRUE(reader.ReadKind(data));
  EXPECT_EQ(data.oldGroup, 100);
  // The kind as the file stores it; 110 is only the type chosen for the temporary document.
  EXPECT_EQ(data.oldKind, 100);
  QulCartella temp(DatiNuovaCartella(convtest::Type(100, 110)));
  ASSERT_TRUE(reader.ReadContents(temp, data, nullptr));
  // Tables still have their old numbers at this stage, and the old settings their old field ids:
  // only views and columns have been moved.
  const BDTabDati* accounts = temp.GetTable(100);
  ASSERT_NE(accounts, nullptr);
  // The accounts set no view id, so theirs is the default 1, which stays as it is; only the
  // transactions' view 5 moves.
  EXPECT_NE(accounts->GetViews().FindView(1), nullptr);
  EXPECT_TRUE(accounts->GetViews().FindView(1)->HasColumn(514));
  EXPECT_FALSE(accounts->GetViews().FindView(1)->HasColumn(130));
  const BDTabDati* transactions = temp.GetTable(101);
  ASSERT_NE(transactions, nullptr);
  EXPECT_NE(transactions->GetViews().FindView(15), nullptr);
  EXPECT_EQ(transactions->GetViews().FindView(5), nullptr);
  EXPECT_EQ(Utf8(data.oldSettings.GetField(10)), "2200");
}

// A table normally has two row lists, the rows and the memorized texts. A third is skipped and
// both counts stay right; with only one the whole file is refused.
TEST_F(Version2Test, ThirdRowListIsPassedOverAndOneRowListFailsTheFile) {
  Version2Spec spec = DoubleEntryFile();
  spec.tables[1].rowLists = 3;
  QulCartella* file = OpenBytes("three.ac2", Version2File(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetTable(TableIds::kTransactions)->GetRowCount(), 2);
  EXPECT_EQ(file->GetTable(TableIds::kTransactions)->GetMemorizedTexts().GetCount(), 1);

  spec.tables[1].rowLists = 1;
  EXPECT_EQ(OpenBytes("one.ac2", Version2File(spec)), nullptr);
  EXPECT_EQ(files.messages.Id(files.messages.Count() - 1), static_cast<int>(StringIds::kMsgInvalidFormat));
}

TEST_F(Version2Test, UnreadableFilesAreRefusedWithTheOpenMessage) {
  Version2Spec noEnd = DoubleEntryFile();
  noEnd.endRecord = false;
  // A valid file cut in half, so the reading stops somewhere among its records.
  std::vector<uint8_t> truncated = Version2File(DoubleEntryFile());
  truncated.resize(truncated.size() / 2);
  Version2Spec labels;
  labels.group = 200;  // maps to 410.100, which has no kind object
  labels.kind = 200;
  oldfiles::Version2Writer noKind;
  noKind.Record(1113, 0);
  noKind.Record(9999, 0, {{1, "9999"}});
  Version2Spec badColumn = DoubleEntryFile();
  badColumn.tables[0].columns.push_back({8000, "Too far"});  // 8384 once moved
  // An id that the move past 384 would take beyond the int's range.
  Version2Spec hugeColumn = DoubleEntryFile();
  // The id is 2147483547; adding 384 would pass the int's limit by 284, so the range has to be
  // checked before the sum is made.
  hugeColumn.tables[0].columns.push_back({2147483647 - 100, "Far beyond"});
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"a text", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"a PDF", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 0, 0, 0}},
      {"no end record", Version2File(noEnd)},
      {"truncated", truncated},
      {"kind 200.200", Version2File(labels)},
      {"no kind group", noKind.bytes},
      {"column id outside the table", Version2File(badColumn)},
      {"column id near the int's limit", Version2File(hugeColumn)},
  };
  for (const auto& [what, bytes] : cases) {
    // Cleared for each case, so the last message belongs to this file and not to the one before.
    files.messages.Clear();
    EXPECT_EQ(OpenBytes("bad.ac2", bytes), nullptr) << what;
    // Must stop the test on an empty list: Count() - 1 below would wrap around to a huge index.
    ASSERT_GT(files.messages.Count(), 0u) << what;
    EXPECT_EQ(files.messages.Id(files.messages.Count() - 1), static_cast<int>(StringIds::kMsgInvalidFormat)) << what;
  }
  // None of the refused files may leave a half-read book open in the manager.
  EXPECT_EQ(files.app.Manager().GetCount(), 0);
}

// --- The other kinds, cell by cell against their translation tables ---

struct KindCase {
  const char* what;
  int group;
  int kind;
  int newGroup;
  int newKind;
  // The tables are given with the old numbers of tables and columns, the expected cells with the
  // new ones.
  std::vector<OldTable> tables;
  // new table, row, column, expected value
  std::vector<std::tuple<int, int, int, std::string>> cells;
};

TEST_F(Version2Test, EachOldKindIsTranslatedCellByCell) {
  // Table numbers change with the kind. In the income and expense file 100 and 101 keep theirs and
  // the transactions go from 102 to 103; in the cash book the categories go from 100 to 101 and
  // the transactions from 101 to 103.
  const std::vector<KindCase> cases = {
      {"income and expense 110.100",
       110,
       100,
       110,
       110,
       {{100, {}, {{{2, "1000"}, {3, "2"}, {4, "Bank account"}, {5, "150.00"}, {9, "12.50"}}}, {}, {}},
        {101, {}, {{{2, "S"}, {3, "1"}, {4, "Sales cat"}}}, {}, {}},
        {102,
         {},
         {{{1, "20260101"}, {2, "1"}, {3, "Shop"}, {4, "100.00"}, {5, "1000"}, {6, "S"}, {8, "c1"}, {20, "V1"}},
          {{1, "20260102"}, {3, "Rent"}, {4, "50.00"}, {6, "1000"}}},
         {},
         {}}},
       {{100, 0, 1011, "1000"}, {100, 0, 1014, "2"}, {100, 0, 1012, "Bank account"},
        {100, 0, 1024, "150.00"}, {100, 0, 1035, "12.50"},     {101, 0, 1011, "S"},  {101, 0, 1012, "Sales cat"},
        {103, 0, 1010, "20260101"}, {103, 0, 1351, "100.00"}, {103, 0, 1357, "1000"}, {103, 0, 1350, "S"},
        {103, 0, 1020, "c1"},   {103, 0, 1111, "V1"},    {103, 0, 1022, ""},
        // without an account the other column becomes the account, the income negative
        {103, 1, 1357, "1000"}, {103, 1, 1351, "-50.00"},   {103, 1, 1350, ""}}},
      {"cash book 130.100",
       130,
       100,
       130,
       100,
       {{100, {}, {{{2, "A"}, {3, "1"}, {4, "Food cat"}, {6, "1.00"}, {7, "1.00"}, {8, "1.00"}, {9, "30.00"}}}, {}, {}},
        {101,
         {},
         {{{1, "20260103"}, {2, "7"}, {3, "Bread"}, {4, "A"}, {5, "10.00"}, {6, "2.00"}, {8, "cc"}, {16, "V"}}},
         {},
         {}}},
       {{101, 0, 1011, "A"},    {101, 0, 1014, "1"},     {101, 0, 1012, "Food cat"},
        {101, 0, 1035, "30.00"},  // 1025 to 1027 are totals the recheck computes
        {103, 0, 1010, "20260103"}, {103, 0, 1011, "7"},  {103, 0, 1012, "Bread"}, {103, 0, 1350, "A"},
        {103, 0, 1351, "10.00"}, {103, 0, 1352, "2.00"},      {103, 0, 1020, "cc"},
        {103, 0, 1111, "V"}}},
      {"accounting report 100.120",
       100,
       120,
       100,
       500,
       {{100, {}, {{{31, "g1"}, {2, "Title"}, {33, "x"}, {35, "s"}, {36, "t"}, {4, "dropped"}}}, {}, {}}},
       {{100, 0, 1010, "g1"}, {100, 0, 1012, "Title"}, {100, 0, 1014, "x"}, {100, 0, 1018, "s"}, {100, 0, 1019, "t"}}},
  };
  for (const KindCase& c : cases) {
    // Every case writes and opens the same file name, so the book of the case before is closed
    // first.
    files.app.Manager().CloseAllWithoutAsking();
    Version2Spec spec;
    spec.group = c.group;
    spec.kind = c.kind;
    spec.tables = c.tables;
    QulCartella* file = OpenBytes("kind.ac2", Version2File(spec));
    ASSERT_NE(file, nullptr) << c.what;
    EXPECT_EQ(file->GetType().group, c.newGroup) << c.what;
    EXPECT_EQ(file->GetType().kind, c.newKind) << c.what;
    for (const auto& [table, row, column, value] : c.cells) {
      EXPECT_EQ(Cell(file->GetTable(table), row, column), value)
          << c.what << ": table " << table << " row " << row << " column " << column;
    }
  }
}

TEST_F(Version2Test, VatReportFileBecomesAMarkedCashBookWithVat) {
  Version2Spec spec;
  spec.group = 135;
  spec.kind = 100;
  // In this old kind table 101 holds the VAT codes and table 100 the transactions, and the codes
  // come first in the file.
  spec.tables = {
      {101, {}, {{{2, "V8"}, {3, "Sales"}, {5, "8"}}, {{2, "P7"}, {3, "Purchases"}, {5, "-7.5"}}}, {}, {}},
      {100,
       {},
       {{{1, "20260201"}, {2, "12"}, {3, "Invoice"}, {7, "108.00"}, {14, "V8"}, {20, "x"}}},
       {},
       {}},
  };
  QulCartella* file = OpenBytes("vatreport.ac2", Version2File(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType().group, 130);
  EXPECT_EQ(file->GetType().kind, 110);
  // The mark that tells this book from an ordinary cash book with VAT, which has the same type
  // 130.110.
  EXPECT_EQ(Utf8(file->GetOptionFields().GetField(QulCartella::kOptionVatReport)), "DICHIVA");
  const BDTabDati* codes = file->GetTable(TableIds::kVatCodes);
  ASSERT_NE(codes, nullptr);
  ASSERT_EQ(codes->GetRowCount(), 2);
  // A negative rate is a due rate: the rate without its sign, IsDue set.
  const std::vector<std::tuple<int, int, std::string>> codeCells = {
      {0, 1011, "V8"}, {0, 1012, "Sales"},     {0, 1016, "8"},   {0, 1015, ""},
      {1, 1011, "P7"}, {1, 1012, "Purchases"}, {1, 1016, "7.5"}, {1, 1015, "1"}};
  for (const auto& [row, column, value] : codeCells) {
    EXPECT_EQ(Cell(codes, row, column), value) << "row " << row << " column " << column;
  }
  const BDTabDati* transactions = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(transactions, nullptr);
  // At least one row, not exactly one: the checks below look only at the first.
  ASSERT_GE(transactions->GetRowCount(), 1);
  const std::vector<std::pair<int, std::string>> cells = {
      {1010, "20260201"}, {1011, "12"}, {1012, "Invoice"}, {1351, "108.00"}, {1111, "V8"}, {1116, "x"}};
  for (const auto& [column, value] : cells) EXPECT_EQ(Cell(transactions, 0, column), value) << column;
}

TEST_F(Version2Test, AddressBookColumnsBecomeUserColumns) {
  Version2Spec spec;
  spec.group = 400;
  spec.kind = 105;
  OldTable book{100, {{1, "Name"}, {2, "Street"}}, {{{1, "Rossi"}, {2, "Via Roma 1"}}}, {}, {}};
  spec.tables = {book};
  QulCartella* file = OpenBytes("book.ac2", Version2File(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType().group, 400);
  EXPECT_EQ(file->GetType().kind, 100);
  const BDTabDati* table = file->GetTable(100);
  ASSERT_NE(table, nullptr);
  const Colonna* name = nullptr;
  const Colonna* street = nullptr;
  // The new ids of the user columns are not fixed by the test, so each is found by its name and by
  // being a user column. If one is missing its pointer stays null, and the assertion prints the
  // ids the table does have.
  for (const Colonna& column : table->GetColumns().GetColumns()) {
    if (Utf8(column.GetName()) == "Name" && column.IsUserColumn()) name = &column;
    if (Utf8(column.GetName()) == "Street" && column.IsUserColumn()) street = &column;
  }
  ASSERT_NE(name, nullptr) << Ids(table);
  ASSERT_NE(street, nullptr) << Ids(table);
  EXPECT_EQ(Cell(table, 0, name->GetColumnId()), "Rossi");
  EXPECT_EQ(Cell(table, 0, street->GetColumnId()), "Via Roma 1");
}

}  // namespace
