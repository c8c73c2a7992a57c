// Saving and loading a whole document in the current format: record for
// record equality, byte-identical second writes, what the file leaves out,
// and the order of the load's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/PasswordHash.h"
#include "document/QulCartella.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

// Writes documents to a temporary folder, reads them back and checks what survived, what was left
// out and what the load puts right. Most cases build a document, change the detail under test,
// save it with SaveDocument and inspect the result of LoadDocument; a few look at the raw bytes
// instead. Calls to the document kind's hooks are gathered in a record shared through
// TestKindCalls(), which a case must reset or set up before the load it wants to observe. A load
// that cannot succeed is expected to answer a null document.
class DocumentFile : public ::testing::Test {
 protected:
  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
};

TEST_F(DocumentFile, WrittenAndReadBackRecordForRecord) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument();
  ASSERT_NE(original, nullptr);
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  ExpectSameDocument(*original, *loaded);
  // The loaded document carries the version of the running program as both last and highest saved
  // version, while the lowest reading version comes from GetMinimumVersion.
  EXPECT_EQ(U8(loaded->GetLastSavedVersion()), U8(GetCurrentVersionText()));
  EXPECT_EQ(U8(loaded->GetHighestSavedVersion()), U8(GetCurrentVersionText()));
  EXPECT_EQ(U8(loaded->GetLowestReadingVersion()), U8(GetMinimumVersion().Format()));
  // What comes back is a hash, yet the password in clear still matches it, so the check must hash
  // or compare on its own side.
  EXPECT_TRUE(password_hash::IsHashed(loaded->GetProperties().PW));
  EXPECT_TRUE(loaded->GetProperties().MatchesPassword(CStringW(u"SECRET")));
  EXPECT_EQ(loaded->GetPropertyInt(CStringW(u"KIND"), CStringW(u"SETTING"), CStringW(u"answer")), 42);
  EXPECT_EQ(loaded->GetSettingsTable(), loaded->GetTable(QulCartella::kSettingsTableId));
  // The settings table stays hidden after a load, unlike the accounts table, which becomes shown
  // because its rows are saved.
  EXPECT_FALSE(loaded->GetSettingsTable()->IsShown());
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(DocumentFile, SecondWriteIsByteIdentical) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument();
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  // Preparing the loaded document for saving must not alter a single byte of what is then written.
  loaded->PrepareSave();
  ASSERT_TRUE(SaveDocument(*loaded, dir.WFile("b.ac2")));
  const std::vector<uint8_t> first = ReadBytes(dir.File("a.ac2"));
  const std::vector<uint8_t> second = ReadBytes(dir.File("b.ac2"));
  // Without a minimum size, two empty reads would compare equal and the test would pass for
  // nothing.
  ASSERT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == second);
  // The same document written twice gives the same bytes too.
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("c.ac2")));
  // A difference here would mean that the first save, or the load after it, had changed the
  // original document in memory or that the output depends on the moment of writing.
  EXPECT_TRUE(first == ReadBytes(dir.File("c.ac2")));
}

TEST_F(DocumentFile, SavedFileAnnouncesItsDigestInTheHeader) {
  std::unique_ptr<QulCartella> original = NewDocument(TipoCartella(100, 110, 100));
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ac2"));
  // Keeps the fixed offsets read below, up to byte 79, inside the vector.
  ASSERT_GT(bytes.size(), 120u);
  // Puts four bytes together with the lowest first. The top byte is widened to uint32_t before the
  // shift, because shifting a byte of 128 or more by 24 would run into the sign bit of an int.
  const auto intAt = [&bytes](size_t offset) {
    return static_cast<int32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                                (static_cast<uint32_t>(bytes[offset + 3]) << 24));
  };
  // These are the integers at offsets 0 to 24; the first three repeat the TipoCartella given
  // above.
  const int32_t expected[] = {100, 110, 100, 500, 0, 2, 1252};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(intAt(4 * i), expected[i]);
  EXPECT_EQ(intAt(68), 0);
  EXPECT_EQ(intAt(72), 1);  // the content flags: a digest record ends the groups
  // The integer at 76 is tied to the others: the seven fields add up to 2064, and with the flag
  // value 1 from offset 72 and the constant 17 the result is 2082. Changing a header field
  // therefore changes this one too.
  EXPECT_EQ(intAt(76), 100 + 110 + 100 + 500 + 0 + 2 + 1252 + 1 + 17);
  // The last two records: the digest (field 1, 64 hex digits) and the end.
  const size_t end = bytes.size() - 10;
  // The end record takes the last 10 bytes, and its id is stored low byte first: 0F 27 reads as
  // 9999.
  EXPECT_EQ(bytes[end] | (bytes[end + 1] << 8), 9999);
  // The digest record is 10 bytes plus 67 units of two bytes, 144 in all, so it starts 154 bytes
  // before the end of the file.
  const size_t digest = end - (10 + 2 * (3 + 64));
  EXPECT_EQ(bytes[digest] | (bytes[digest + 1] << 8), 9998);
  EXPECT_EQ(bytes[digest + 2], 1);  // in the file group
}

TEST_F(DocumentFile, LeavesOutUnsavedTablesAndRowsOfStructureOnlyTables) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument();
  // The stored shown flags say the opposite of the rows-saved flags.
  original->GetTable(120)->SetShown(true);
  // With both flags reversed, a loader that merely restored the stored flag would fail the two
  // IsShown checks at the end.
  original->GetTable(TestKind::kAccounts)->SetShown(false);
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->FindUnit(1000), nullptr);
  BDTabDati* structure = loaded->GetTable(120);
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->GetRows().GetCount(), 0);
  // The rows are gone but the column definitions must remain: that is what a structure-only table
  // keeps.
  EXPECT_TRUE(structure->GetViews().GetMasterColumns().HasColumn(4));
  EXPECT_FALSE(structure->IsShown());  // shown equals rows saved, whatever was stored
  EXPECT_TRUE(loaded->GetTable(TestKind::kAccounts)->IsShown());
}

TEST_F(DocumentFile, OptionField2000AndTransientRowDataAreNotStored) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument(3);
  original->GetOptionFields().SetField(QulCartella::kOptionVatReport, u"DICHIVA");
  original->GetTable(TestKind::kTransactions)->GetRows().GetAt(0)->EditTransientText() = CStringW(u"kept in memory");
  original->GetTable(TestKind::kTransactions)->GetRows().GetAt(1)->sourceIndex = 5;
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  // The field is left out of the file only; saving must not remove it from the open document.
  EXPECT_EQ(U8(original->GetOptionFields().GetField(QulCartella::kOptionVatReport)), "DICHIVA");
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->GetOptionFields().HasAnyKey(QulCartella::kOptionVatReport));
  // A neighbouring option field is still stored, so the one field was skipped and not the whole
  // record.
  EXPECT_EQ(U8(loaded->GetOptionFields().GetField(7)), "option seven");
  const RigaList& rows = loaded->GetTable(TestKind::kTransactions)->GetRows();
  EXPECT_TRUE(rows.GetAt(0)->GetTransientText().IsEmpty());
  // The 5 set above is lost, and the row reads as having no source index.
  EXPECT_EQ(rows.GetAt(1)->sourceIndex, -1);
}

TEST_F(DocumentFile, PageSetupFlagsSwitchedOffStayOff) {
  // A page break switched off and "shrink to printable area" switched off
  // used to be left out of the file and came back on when it was read.
  std::unique_ptr<QulCartella> original = BuildSampleDocument(1);
  const DefTabStampa& setup = original->GetTable(TestKind::kTransactions)->GetViews().FindView(1)->GetPageSetup();
  // The sample must really have both flags off, or the checks after loading would prove nothing.
  ASSERT_FALSE(setup.GetFlag(DefTabStampa::kPageBreak));
  ASSERT_FALSE(setup.IsShrinkToPrintableArea());
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  const DefTabStampa& read = loaded->GetTable(TestKind::kTransactions)->GetViews().FindView(1)->GetPageSetup();
  EXPECT_FALSE(read.GetFlag(DefTabStampa::kPageBreak));
  EXPECT_FALSE(read.IsShrinkToPrintableArea());
  // A flag that was on must come back on, so a loader that clears all the flags cannot pass.
  EXPECT_TRUE(read.GetFlag(DefTabStampa::kAsOnScreen));
  EXPECT_FALSE(read.GetFlag(DefTabStampa::kFileHeader));
  // The second view kept its defaults: page break on, shrink on.
  const DefTabStampa& defaults = loaded->GetTable(TestKind::kTransactions)->GetViews().FindView(1000)->GetPageSetup();
  EXPECT_TRUE(defaults.GetFlag(DefTabStampa::kPageBreak));
  EXPECT_TRUE(defaults.IsShrinkToPrintableArea());
  EXPECT_EQ(defaults.GetZoom(), DefTabStampa::kDefaultZoom);
}

TEST_F(DocumentFile, DataTypeRoundingIsNotStored) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument(1);
  BDTabDati* table = original->GetTable(TestKind::kTransactions);
  Colonna* amount = table->GetViews().FindView(1)->FindColumn(1002);
  amount->GetTipoDato().SetRounding(RoundBanking);
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  const Colonna* read = loaded->GetTable(TestKind::kTransactions)->GetViews().FindView(1)->FindColumn(1002);
  ASSERT_NE(read, nullptr);
  // The expected value is taken from a fresh TipoDato, so the test follows the default rounding
  // whatever it is.
  EXPECT_EQ(read->GetTipoDato().GetRounding(), TipoDato().GetRounding());
  // Decimals and the maximum of the same data type do survive; only the rounding is dropped.
  EXPECT_EQ(read->GetTipoDato().GetDecimals(), 2);
  EXPECT_EQ(U8(read->GetTipoDato().GetMaxValue()), "100000.00");
}

TEST_F(DocumentFile, KeyIndexesAreRebuiltAfterLoading) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument(20);
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  BDTabDati* table = loaded->GetTable(TestKind::kTransactions);
  EXPECT_EQ(table->GetKeyColumn(), 1);
  // Asked before any lookup, so it is the load itself that built the index. A check after
  // FindRowByKey would not show this, since a lookup rebuilds a stale index.
  EXPECT_FALSE(table->IsKeyIndexStale(1));
  int32_t row = -1;
  EXPECT_TRUE(table->FindRowByKey(1, CStringW(u"R17"), row));
  // The sample's keys count from 1 and the rows from 0, so "R17" is at row 16.
  EXPECT_EQ(row, 16);
}

TEST_F(DocumentFile, LoadRunsTheKindHooksInOrderAndFixesUpTables) {
  std::unique_ptr<QulCartella> original = NewDocument();
  BDTabDati* accounts = original->GetTable(TestKind::kAccounts);
  accounts->GetViews().RemoveColumn(4);  // a table of an older file without column 4
  // Makes sure the column is really missing, so that finding it later can only be the work of the
  // load.
  ASSERT_FALSE(accounts->GetViews().GetMasterColumns().HasColumn(4));
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  // Creating and saving the document may already have called hooks; clearing the record here makes
  // the counts below those of the load alone.
  TestKindCalls() = KindCalls();
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(TestKindCalls().bindTables, 1);
  EXPECT_EQ(TestKindCalls().loadSettings, 1);
  EXPECT_EQ(TestKindCalls().upgradeSettings, 1);
  const ColonnaList& view = *loaded->GetTable(TestKind::kAccounts)->GetViews().GetViewAt(0);
  // The load puts the missing column 4 back at index 2, as a hidden system column with its own
  // name.
  ASSERT_EQ(view.GetColumnIdAt(2), 4);
  EXPECT_TRUE(view.GetColumnAt(2)->IsSystem());
  EXPECT_FALSE(view.GetColumnAt(2)->IsVisible());
  EXPECT_EQ(U8(view.GetColumnAt(2)->GetName()), "Section");
  // The settings table's value column has no length limit.
  const Colonna* value = loaded->GetSettingsTable()->GetViews().GetMasterColumns().FindColumn(RigaList::kValueField);
  ASSERT_NE(value, nullptr);
  // A maximum length of 0 stands for no limit.
  EXPECT_EQ(value->GetTipoDato().GetMaxLength(), 0);
}

TEST_F(DocumentFile, KindThatRefusesToBindFailsTheLoad) {
  std::unique_ptr<QulCartella> original = NewDocument();
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  // Set after the save, so the refusal meets only the load. The result must be null and not a
  // document whose tables were never bound.
  TestKindCalls().refuseBind = true;
  EXPECT_EQ(LoadDocument(dir.WFile("a.ac2")), nullptr);
}

TEST_F(DocumentFile, FileWithoutSettingsTableFailsTheLoad) {
  std::unique_ptr<QulCartella> original = NewDocument();
  original->RemoveUnitsWithId(QulCartella::kSettingsTableId);
  // Confirms that the document no longer answers a settings table before it is written.
  EXPECT_EQ(original->GetSettingsTable(), nullptr);
  // The save itself does not object to the missing table; only the load does.
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  EXPECT_EQ(LoadDocument(dir.WFile("a.ac2")), nullptr);
}

TEST_F(DocumentFile, SettingsTableWithoutItsSavedFlagIsSavedAgain) {
  // A file whose settings table lost its rows-saved flag: once opened, saving
  // it must not leave the table (and so the whole file) unreadable.
  std::unique_ptr<QulCartella> original = NewDocument();
  // This entry gives the table a row with the value 5, which the flags below keep out of the first
  // file.
  original->SetPropertyInt(5, CStringW(u"K"), CStringW(u"S"), CStringW(u"N"));
  original->GetSettingsTable()->SetSaved(false);
  original->GetSettingsTable()->SetKindFlag(true);  // written, without rows
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  // Loading switches the flag on again, and this is what lets the next save write the rows.
  EXPECT_TRUE(loaded->GetSettingsTable()->IsSaved());
  loaded->SetPropertyInt(6, CStringW(u"K"), CStringW(u"S"), CStringW(u"N"));
  ASSERT_TRUE(SaveDocument(*loaded, dir.WFile("b.ac2")));
  std::unique_ptr<QulCartella> again = LoadDocument(dir.WFile("b.ac2"));
  ASSERT_NE(again, nullptr);
  // Reading 6 from the second file shows that the rows were written this time.
  EXPECT_EQ(again->GetPropertyInt(CStringW(u"K"), CStringW(u"S"), CStringW(u"N")), 6);
}

TEST_F(DocumentFile, SaveReplacesAClearTextPasswordByItsHash) {
  std::unique_ptr<QulCartella> original = BuildSampleDocument(1);
  // As an older file holds it: in clear, in both places.
  original->GetProperties().PW = CStringW(u"lower");
  // The second copy lives in the settings as a property, apart from the PW member, so each must be
  // replaced on its own.
  original->SetProperty(CStringW(u"lower"), CStringW(u"CARTELLA"), CStringW(u"DATIBASECARTELLA"), CStringW(u"PW"));
  ASSERT_TRUE(SaveDocument(*original, dir.WFile("a.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ac2"));
  // Neither "lower" nor "LOWER" appears in the file (records hold complemented UTF-16LE).
  for (const char16_t* clear : {u"lower", u"LOWER"}) {
    // Builds the bytes the clear text would have in a record: "l" is 0x006C, which complemented
    // and low byte first gives 93 FF.
    std::vector<uint8_t> pattern;
    for (const char16_t* c = clear; *c != 0; ++c) {
      pattern.push_back(static_cast<uint8_t>(~(*c & 0xFF)));
      pattern.push_back(static_cast<uint8_t>(~(*c >> 8)));
    }
    // std::search answers the end of the range when the pattern does not occur.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()), bytes.end());
  }
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir.WFile("a.ac2"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(password_hash::IsHashed(loaded->GetProperties().PW));
  // "Lower" matches a password set as "lower", so letter case does not count. That is why the
  // upper-case form is searched for in the bytes as well.
  EXPECT_TRUE(loaded->GetProperties().MatchesPassword(CStringW(u"Lower")));
  CStringW stored;
  // The copy in the settings must be a hash too, or the password would still be readable there.
  ASSERT_TRUE(loaded->GetProperty(stored, CStringW(u"CARTELLA"), CStringW(u"DATIBASECARTELLA"), CStringW(u"PW")));
  EXPECT_TRUE(password_hash::IsHashed(stored));
}

TEST_F(DocumentFile, LoaderAndSaverWithoutDocumentAnswerFalse) {
  TipoFileParsec file(dir.WFile("x.ac2"));
  // The file object is valid and only the document is null, so the four answers below depend on
  // the missing document alone.
  CaricaSalvaCartella empty(&file, nullptr);
  EXPECT_FALSE(empty.Load());
  EXPECT_FALSE(empty.Save());
  // The inner read and write steps are called directly too, since each needs its own check and
  // cannot rely on Load or Save having made it.
  EXPECT_FALSE(empty.ReadCurrentFormat());
  EXPECT_FALSE(empty.WriteCurrentFormat());
}

}  // namespace
