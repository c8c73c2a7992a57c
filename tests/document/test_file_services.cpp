// The whole-file services of an open file: the "File info" table and its
// builder, the memorized-text and selection tables, merging another file,
// the file copy and the comparison, on files written to disk and opened
// through the document manager.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/FileKindFactory.h"
#include "document/FileInfoBuilder.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "foundation/Installed.h"
#include "foundation/TextStyleFlags.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/Spawn.h"
#include "shell/UserDialogs.h"
#include "test_save_support.h"

using namespace savetest;

namespace {

// Stands in for the window host of the document code. The fixture installs it as IQulActionHost,
// so the calls a file makes to its windows land in these lists in call order. What
// HasActiveDataWindow answers is set by the test through the active field.
class RecordingWindows : public IQulActionHost {
 public:
  void UpdateWindowsOfFile(QulCartella*, int code) override { updates.push_back(code); }
  void ShowFirstTable(QulCartella* file) override { firstShown.push_back(file); }
  void ShowTable(QulCartella*, int tableId) override { tablesShown.push_back(tableId); }
  bool HasActiveDataWindow() override { return active; }
  // Starts as true so that commands needing a table window can run; the e-mail test turns it off
  // to see the command refuse.
  bool active = true;
  std::vector<int> updates;
  std::vector<QulCartella*> firstShown;
  std::vector<int> tablesShown;
};

// The test kind with one block of file information: its table hashed over
// the text and amount columns.
class InfoKind : public SaveTestKind {
 public:
  using SaveTestKind::SaveTestKind;
  // Reached through BuildFileInfo once the test has made this kind the file's action. The column
  // list names the columns to hash, in fields numbered from 1, and its rows and digest follow the
  // general rows about the file.
  void AddFileInfo(FileInfoBuilder& builder) override {
    ContCampo columns;
    columns.SetFieldInt(1, kColText);
    columns.SetFieldInt(2, kColAmount);
    builder.AddTableInfo(Table(*GetFile()), &columns);
  }
};

// "section|id|value" of each row (empty rows as "||").
std::vector<std::string> InfoRows(const RigaList& rows, int from = 0, int count = -1) {
  std::vector<std::string> texts;
  // A negative count means up to the last row. Otherwise end is exclusive: InfoRows(rows, 5, 1)
  // gives end 6 and returns row 5 alone. The loop also stops at the row count, so a range that is
  // too long yields fewer texts.
  const int end = count < 0 ? rows.GetCount() : from + count;
  for (int i = from; i < end && i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    texts.push_back(Utf8(row.GetField(FileInfoBuilder::kSectionText)) + "|" +
                    Utf8(row.GetField(FileInfoBuilder::kId)) + "|" +
                    Utf8(row.GetField(FileInfoBuilder::kValue)));
  }
  return texts;
}

std::vector<std::string> Texts(const RigaList& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(Utf8(row->GetField(kColText)));
  return texts;
}

// Leaves two files on disk: books.ac2, open with rows r0 to r2, and other.ac2, closed with rows
// r10 and r11. The order of the members matters: app comes first and is destroyed last, the paths
// need dir, and installWindows comes after windows so that the host is uninstalled before it is
// destroyed.
class FileServices : public ::testing::Test {
 protected:
  void SetUp() override {
    document = MakeFile(path, 3, 0, "Company");
    other = MakeFile(otherPath, 2, 10, "Other company");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(other, nullptr);
    // The second file must be closed so that merging and comparing open it from disk themselves.
    // The pointer is cleared afterwards because the document is gone from the manager.
    ASSERT_TRUE(Manager().CloseDocument(other, false));
    other = nullptr;
    // Making and closing the files may already have notified the windows; tests start from an
    // empty list.
    windows.updates.clear();
  }

  // Creates, fills and saves one file, and returns null if it cannot be created or saved. The
  // argument first sets the number of the first row and also picks the second free variable: 0
  // gives "Place", other values give "Town". Both files thus share the name "Owner" with different
  // values and differ in the second name, which the merge test relies on.
  QulCartella* MakeFile(const std::string& at, int rows, int first, const char* heading) {
    QulCartella* made = Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
    if (made == nullptr) return nullptr;
    FillRows(*made, rows, first);
    made->GetProperties().Intestazione1 = W(heading);
    made->GetProperties().Intestazione2 = W(std::string(heading) + " right");
    // Names and values of the free variables are two parallel lists, paired by field number: name
    // 1 belongs to value 1.
    made->GetProperties().ccVarLibereChiave.SetField(1, u"Owner");
    made->GetProperties().ccVarLibereValore.SetField(1, W(std::string(heading) + " owner"));
    made->GetProperties().ccVarLibereChiave.SetField(2, first == 0 ? u"Place" : u"Town");
    made->GetProperties().ccVarLibereValore.SetField(2, u"Bern");
    if (!made->SaveAs(W(at), true, false)) return nullptr;
    return made;
  }

  ListaCartelle& Manager() { return app.Manager(); }

  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  std::string path = dir / "books.ac2";
  std::string otherPath = dir / "other.ac2";
  RecordingWindows windows;
  ScopedInstall<IQulActionHost> installWindows{&windows};
  QulCartella* document = nullptr;
  QulCartella* other = nullptr;
};

// Hashing needs no file, so the builder gets null. An empty text leaves the digest as it is,
// whether nothing has been hashed yet or a digest already exists, so empty cells do not alter a
// table's hash. The fixed digests pin the chaining: hashing in another way or order changes them.
TEST(FileInfoBuilder, TheHashChainsEachTextAndIgnoresEmptyOnes) {
  FileInfoBuilder builder(nullptr);
  builder.AddToHash(CStringW());
  EXPECT_EQ(Utf8(builder.GetHash()), "");
  builder.AddToHash(W("abc"));  // the first text is hashed after itself
  EXPECT_EQ(Utf8(builder.GetHash()), "e0757a6a9f5ea5f605036d96462526d5");
  builder.AddToHash(CStringW());
  EXPECT_EQ(Utf8(builder.GetHash()), "e0757a6a9f5ea5f605036d96462526d5");
  builder.AddToHash(W("d"));
  EXPECT_EQ(Utf8(builder.GetHash()), "31d92a05b7111bed36c8289b11de1d71");
}

// Gives the three rows different states, so that a counter looking at the wrong property shows up:
// row 0 has a message, row 1 is locked, row 2 is protected and has an error. A locked row does not
// count as protected, hence one of each.
TEST_F(FileServices, TheTableBlockCountsRowsAndHashesAllAndLockedRows) {
  RigaList& rows = Table(*document).GetRows();
  rows.GetAt(1)->protection = Riga::kLocked;
  rows.GetAt(2)->protection = Riga::kProtected;
  rows.GetAt(2)->messageLevel = Riga::kLevelError;
  // The message level is counted under CountRowsWarning, not under CountRowsError.
  rows.GetAt(0)->messageLevel = Riga::kLevelMessage;
  FileInfoBuilder builder(document);
  ContCampo columns;
  columns.SetFieldInt(1, kColText);
  columns.SetFieldInt(2, kColAmount);
  builder.AddTableInfo(Table(*document), &columns);
  EXPECT_EQ(InfoRows(builder.GetRows()), (std::vector<std::string>{
                                             "||",
                                             "Rows|TableName|Rows",
                                             "Rows|TableNameXml|Rows",
                                             "Rows|CountRows|3",
                                             "Rows|HashComplete|caeca82dd8c4c1fc50bcb9305887641d",
                                             "Rows|CountRowsError|1",
                                             "Rows|CountRowsWarning|1",
                                             "Rows|CountRowsProtected|1",
                                             "Rows|CountRowsLocked|1",
                                             "Rows|HashRowsLocked|65e305428864ff06bc851b388c5072cf",
                                         }));
  // The builder's running digest is a value of its own, different from both hashes shown in the
  // block: the one over the complete table and the one over the locked rows.
  EXPECT_EQ(Utf8(builder.GetHash()), "acd9fea0b938b5fa7adc48e53e24f440");
  // Row 0 is the blank separator, so the block's bold first line is at index 1.
  EXPECT_TRUE(IsTextStyleBold(builder.GetRows().GetAt(1)->textStyle));

  // Without a column list no hash; an empty table shows no row count.
  FileInfoBuilder plain(document);
  // rows refers to the table's own list, so this empties the document's table, which the second
  // builder then reads.
  rows.RemoveAll();
  plain.AddTableInfo(Table(*document), nullptr);
  // Starting at 3 skips the separator and the two name rows. A row count of zero is shown as an
  // empty value, while the other counters show 0, and both hash rows are left out.
  EXPECT_EQ(InfoRows(plain.GetRows(), 3), (std::vector<std::string>{"Rows|CountRows|", "Rows|CountRowsError|0",
                                                                     "Rows|CountRowsWarning|0",
                                                                     "Rows|CountRowsProtected|0",
                                                                     "Rows|CountRowsLocked|0"}));
  EXPECT_EQ(Utf8(plain.GetHash()), "");
}

TEST_F(FileServices, TheFileInfoTableListsTheFileTheFreeTextsAndTheKindsBlocks) {
  // Replaces the action the file was created with, so that BuildFileInfo calls the AddFileInfo of
  // InfoKind. The file takes ownership of the new action.
  document->SetAction(std::make_unique<InfoKind>(document, document->GetType()));
  FileInfoBuilder builder(document);
  document->BuildFileInfo(builder, true);

  BDTabDati* info = document->GetTable(1000);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(builder.GetResultTable(), info);
  EXPECT_EQ(Utf8(info->GetName()), "FileInfo");
  EXPECT_EQ(Utf8(info->GetTitle()), "Info file");
  // The table is derived from the file's state and can be rebuilt at any time, so it is marked as
  // not saved.
  EXPECT_FALSE(info->IsSaved());
  EXPECT_EQ(info->GetDisplayGroup(), 990);
  ASSERT_EQ(info->GetViews().GetViewCount(), 2);
  EXPECT_EQ(info->GetViews().GetViewIdAt(0), 1);
  EXPECT_EQ(info->GetViews().GetViewIdAt(1), 2);
  EXPECT_EQ(info->GetViews().GetCurrentViewId(), 1);
  // The base view hides the XML forms, the complete view shows them.
  EXPECT_FALSE(info->GetViews().FindView(1)->FindColumn(FileInfoBuilder::kValueXml)->IsVisible());
  EXPECT_TRUE(info->GetViews().FindView(2)->FindColumn(FileInfoBuilder::kValueXml)->IsVisible());
  EXPECT_EQ(windows.tablesShown, std::vector<int>{1000});

  const RigaList& rows = info->GetRows();
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(Utf8(row->GetField(FileInfoBuilder::kId)));
  // The indexes in the checks below follow this order, counted from 0: HashTotal is 4, FileName 5,
  // FileSize 8, FileTypeGroup 19, Owner 22. The empty id at 24 is the separator that opens the
  // table block. An id added in between shifts the later indexes.
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 28),
            (std::vector<std::string>{
                "FileInfo", "Date", "Time", "ProgramVersion", "HashTotal", "FileName", "DateLastSaved",
                "TimeLastSaved", "FileSize", "HeaderLeft", "HeaderRight", "DecimalsAmounts",
                "RoundingType", "Language", "LanguageCreation", "CreateProgramVersion",
                "LastSavedProgramVersion", "MaxSavedProgramVersion", "FileType", "FileTypeGroup",
                "FileTypeNumber", "FileTypeVersion", "Owner", "Place", "", "TableName", "TableNameXml",
                "CountRows"}));
  // Taken from the disk, because the row gives the size of the file as saved in SetUp.
  const std::string size = std::to_string(std::filesystem::file_size(path));
  EXPECT_EQ(InfoRows(rows, 5, 1), std::vector<std::string>{"File|FileName|" + path});
  EXPECT_EQ(InfoRows(rows, 8, 3), (std::vector<std::string>{"File|FileSize|" + size, "File|HeaderLeft|Company",
                                                            "File|HeaderRight|Company right"}));
  EXPECT_EQ(InfoRows(rows, 19, 5), (std::vector<std::string>{"File|FileTypeGroup|130", "File|FileTypeNumber|100",
                                                             "File|FileTypeVersion|100",
                                                             "FreeTexts|Owner|Company owner",
                                                             "FreeTexts|Place|Bern"}));
  // The total hash is the digest the kind's block chained.
  EXPECT_EQ(InfoRows(rows, 4, 1),
            std::vector<std::string>{"Base|HashTotal|" + Utf8(builder.GetHash())});
  // HashTotal stands at row 4, ahead of the table block that feeds the digest, so its value can
  // only be final once the kind's block has been added. The length check rules out that two empty
  // texts were compared.
  EXPECT_EQ(Utf8(builder.GetHash()).size(), 32u);
  EXPECT_TRUE(IsTextStyleBold(rows.GetAt(4)->textStyle));

  // Rebuilt: the same table, the rows once.
  FileInfoBuilder again(document);
  document->BuildFileInfo(again, false);
  EXPECT_EQ(document->GetTable(1000), info);
  EXPECT_EQ(info->GetRowCount(), rows.GetCount());
  // Compared with the rows of the second builder: had the rebuild appended to the old rows, the
  // table would hold twice as many.
  EXPECT_EQ(info->GetRowCount(), again.GetRows().GetCount());
}

TEST_F(FileServices, MemorizedTextsOpenWithOneEmptyRowAndAreStoredWithTheFile) {
  // No table has the id 1001 yet, and 77 is unknown too. An id without a table gives null and
  // creates nothing; 1001 is the id the memorized texts receive just below.
  EXPECT_EQ(document->OpenMemorizedTexts(1001), nullptr);
  EXPECT_EQ(document->OpenMemorizedTexts(77), nullptr);
  BDTabDati* texts = document->OpenMemorizedTexts(kTable);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->GetId(), 1001);
  EXPECT_EQ(texts->GetRowCount(), 1);
  EXPECT_TRUE(texts->GetRows().GetAt(0)->IsEmpty());
  EXPECT_EQ(Utf8(texts->GetTitle()), "Memorized text(Rows)");
  EXPECT_EQ(texts->GetMemorizedSourceId(), kTable);
  // Creating the table and its empty row does not count as an edit.
  EXPECT_FALSE(texts->IsModified());

  ASSERT_TRUE(texts->SetCellValue(0, kColText, W("Rent")));
  // The first text could go into the row the table opened with; a second one needs its row
  // appended first.
  ASSERT_TRUE(texts->AppendEmptyRow());
  ASSERT_TRUE(texts->SetCellValue(1, kColText, W("Salary")));
  // Saving the document carries the texts from the open editing table over to the table they
  // belong to.
  ASSERT_TRUE(document->Save(W(path)));
  // The pointer document is not used after this; reopened takes its place.
  ASSERT_TRUE(Manager().CloseDocument(document, false));
  bool alreadyOpen = false;
  QulCartella* reopened = Manager().OpenFile(W(path), CStringW(), alreadyOpen, true);
  ASSERT_NE(reopened, nullptr);
  // The editing table itself is not stored. The texts come back as part of the source table, and a
  // table for them appears only when they are opened again.
  EXPECT_EQ(reopened->GetTable(1001), nullptr);
  EXPECT_EQ(Texts(Table(*reopened).GetMemorizedTexts()), (std::vector<std::string>{"Rent", "Salary"}));

  // Opened again, they show the stored texts.
  BDTabDati* again = reopened->OpenMemorizedTexts(kTable);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Texts(again->GetRows()), (std::vector<std::string>{"Rent", "Salary"}));
}

TEST_F(FileServices, TheSelectionHoldsProtectedCopiesThatKnowTheirRows) {
  BDTabDati* selection = document->ShowSelection(kTable);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->GetId(), 1000);
  ASSERT_EQ(selection->GetRowCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(selection->GetRows().GetAt(i)->protection, Riga::kProtected);
    // The copy keeps the zero-based index of its source row, which leads back from the selection
    // to the original.
    EXPECT_EQ(selection->GetRows().GetAt(i)->sourceIndex, i);
  }
  EXPECT_EQ(Utf8(selection->GetTitle()), "Selections(Rows)");
  EXPECT_EQ(selection->GetSourceTableId(), kTable);
  // Asked for a selection of the selection itself, the file returns the same table with its three
  // rows instead of building another. An unknown id gives null.
  EXPECT_EQ(document->ShowSelection(1000), selection);
  EXPECT_EQ(selection->GetRowCount(), 3);
  EXPECT_EQ(document->ShowSelection(55), nullptr);
}

TEST(FileKinds, CompatibleKindsForMerging) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  // SetFileKindMaker returns the maker it replaces. Both are kept and put back at the end, because
  // the registered makers are shared beyond this test.
  const FileKindMaker doubleEntry = SetFileKindMaker(FileKindClass::kContDoppia, &MakeSaveTestKind);
  const FileKindMaker addresses = SetFileKindMaker(FileKindClass::kQulRubrica, &MakeSaveTestKind);
  struct Case {
    TipoCartella mine;
    TipoCartella theirs;
    bool compatible;
  };
  // The three numbers are the group, number and version of the kind. A different version does not
  // matter, and different numbers within a group can be compatible, but the group alone does not
  // decide: 130/100 accepts 130/110 and rejects 130/150.
  const Case cases[] = {
      {{130, 100, 100}, {130, 100, 120}, true},   // same kind, other version
      {{130, 100, 100}, {130, 110, 100}, true},
      {{110, 110, 100}, {110, 100, 100}, true},
      {{100, 110, 100}, {100, 130, 100}, true},
      {{100, 100, 100}, {110, 100, 100}, false},  // double entry and income/expense
      {{130, 100, 100}, {130, 150, 100}, false},
      {{400, 100, 100}, {400, 110, 100}, true},
      {{400, 100, 100}, {130, 100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.mine.ToString()) + " " + Utf8(c.theirs.ToString()));
    QulCartella* mine = app.Manager().CreateNewDocument(DatiNuovaCartella(c.mine), false);
    QulCartella* theirs = app.Manager().CreateNewDocument(DatiNuovaCartella(c.theirs), false);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->IsCompatibleKind(theirs), c.compatible);
    EXPECT_FALSE(mine->IsCompatibleKind(nullptr));
  }
  SetFileKindMaker(FileKindClass::kContDoppia, doubleEntry);
  SetFileKindMaker(FileKindClass::kQulRubrica, addresses);
}

// Both passes use the same document, so the second, which takes the headers, depends on the undo
// at the end of the first restoring everything.
TEST_F(FileServices, MergingTakesRowsSettingsAndOnYesTheHeadersAndUndoesInOneStep) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "headers taken" : "headers kept");
    ScriptedDialogs dialogs;
    dialogs.files.push_back(otherPath);
    dialogs.answers.push_back(yes ? IDYES : IDNO);
    // Read before SaveProperties, so the single step expected later also shows that writing the
    // properties adds no undo step of its own.
    const size_t undoBefore = document->GetUndoHistory().GetUndoCount();
    // Writes the current properties into the settings table first; otherwise the snapshot taken
    // next could miss values held only in the properties.
    document->SaveProperties();
    const RigaList settingsBefore(document->GetSettingsTable()->GetRows());
    ASSERT_TRUE(document->MergeFile());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Copy file properties too (headers)?"});
    // The other file's rows are appended after the existing ones, in their own order.
    EXPECT_EQ(Texts(Table(*document).GetRows()),
              (std::vector<std::string>{"r0", "r1", "r2", "r10", "r11"}));
    EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), yes ? "Other company" : "Company");
    EXPECT_EQ(Utf8(document->GetProperties().Intestazione2), yes ? "Other company right" : "Company right");
    // A free variable whose name is new comes with its value.
    EXPECT_EQ(Utf8(document->GetProperties().ccVarLibereChiave.GetField(3)), "Town");
    // Free variables are matched by name, not by field number. "Owner" exists in both files and
    // keeps this file's value, even when the headers are taken. "Town" is field 2 in the other
    // file but arrives in field 3, since "Place" occupies field 2 here.
    EXPECT_EQ(Utf8(document->GetProperties().ccVarLibereValore.GetField(1)), "Company owner");
    EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), undoBefore + 1);
    // The other file was not open before: it is closed again.
    EXPECT_EQ(Manager().GetCount(), 1);

    // One undo must take back rows, headers and free variables together.
    ASSERT_TRUE(document->GetUndoHistory().Undo());
    EXPECT_EQ(Texts(Table(*document).GetRows()), (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "Company");
    EXPECT_EQ(Utf8(document->GetProperties().ccVarLibereChiave.GetField(3)), "");
    // The settings are exactly those before the merge: records it added are gone.
    document->SaveProperties();
    const RigaList& settingsAfter = document->GetSettingsTable()->GetRows();
    // Equal counts are required first, because the loop reads both lists by the same index.
    ASSERT_EQ(settingsAfter.GetCount(), settingsBefore.GetCount());
    for (int32_t i = 0; i < settingsBefore.GetCount(); ++i) {
      EXPECT_TRUE(settingsAfter.GetAt(i)->values.Equals(settingsBefore.GetAt(i)->values)) << i;
    }
  }
}

TEST_F(FileServices, MergingWithItselfOrAnIncompatibleKindIsRefused) {
  {
    // Each block has its own scripted dialogs, so files, answers and recorded questions start
    // empty. The fixture's messages run on through the test, which is why the count is 1 here and
    // 2 in the next block.
    ScriptedDialogs dialogs;
    dialogs.files.push_back(path);
    EXPECT_FALSE(document->MergeFile());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), 3135);
    EXPECT_EQ(messages.Item(0), path);
  }
  QulCartella* income = Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(110, 100, 100)), false);
  ASSERT_NE(income, nullptr);
  const std::string incomePath = dir / "income.ac2";
  // Saved and closed, so that MergeFile has to open it from disk; the count of 1 after the refusal
  // shows that it was closed again.
  ASSERT_TRUE(income->SaveAs(W(incomePath), true, false));
  ASSERT_TRUE(Manager().CloseDocument(income, false));
  {
    ScriptedDialogs dialogs;
    dialogs.files.push_back(incomePath);
    EXPECT_FALSE(document->MergeFile());
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Id(1), 3067);
    EXPECT_EQ(Manager().GetCount(), 1);
  }
  // A kind of the same family but not the same: asked; No refuses.
  QulCartella* vat = Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(130, 110, 100)), false);
  // 130/110 is compatible with the document's 130/100 without being the same kind, so the merge
  // asks instead of refusing outright.
  const std::string vatPath = dir / "vat.ac2";
  ASSERT_TRUE(vat->SaveAs(W(vatPath), true, false));
  ASSERT_TRUE(Manager().CloseDocument(vat, false));
  {
    ScriptedDialogs dialogs;
    dialogs.files.push_back(vatPath);
    dialogs.answers.push_back(IDNO);
    EXPECT_FALSE(document->MergeFile());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A search allowed to match only at position 0 tests how the text begins and leaves the rest
    // of the message open.
    EXPECT_EQ(dialogs.messages[0].rfind("Warning: the two accounting files are not of exactly the same type.", 0), 0u);
    EXPECT_EQ(dialogs.captions[0], "Quillo");
    EXPECT_EQ(Manager().GetCount(), 1);
  }
  // After three refusals the document still has its own rows and is not marked as modified, so a
  // refused merge must leave no trace.
  EXPECT_EQ(Texts(Table(*document).GetRows()), (std::vector<std::string>{"r0", "r1", "r2"}));
  EXPECT_FALSE(document->IsModified());
}

TEST_F(FileServices, AFileCopyHasTheSameTablesAndSettingsNoPathAndIsShown) {
  BDTabDati* texts = document->OpenMemorizedTexts(kTable);
  // The text exists only in the open editing table, since the document is not saved before it is
  // copied.
  ASSERT_TRUE(texts->SetCellValue(0, kColText, W("Rent")));
  QulCartella* copy = document->CreateFileCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_FALSE(copy->HasPath());
  // The copy is not on disk anywhere, so it counts as modified from the start.
  EXPECT_TRUE(copy->IsModified());
  EXPECT_EQ(Texts(Table(*copy).GetRows()), (std::vector<std::string>{"r0", "r1", "r2"}));
  // The memorized texts being edited went into the copy.
  EXPECT_EQ(Texts(Table(*copy).GetMemorizedTexts()), std::vector<std::string>{"Rent"});
  EXPECT_EQ(Table(*copy).GetViews().GetViewCount(), Table(*document).GetViews().GetViewCount());
  EXPECT_EQ(Utf8(copy->GetProperties().Intestazione1), "Company");
  EXPECT_EQ(Utf8(copy->GetProperties().ccVarLibereValore.GetField(2)), "Bern");
  // The host is asked to show the copy, once, and not the original.
  EXPECT_EQ(windows.firstShown, std::vector<QulCartella*>{copy});
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FileServices, ComparingMakesTheEmptyDifferencesTableAndRemembersTheFile) {
  ScriptedDialogs dialogs;
  dialogs.files.push_back(otherPath);
  document->CompareCommand();
  BDTabDati* differences = document->GetTable(1000);
  ASSERT_NE(differences, nullptr);
  EXPECT_EQ(Utf8(differences->GetName()), "Differences");
  EXPECT_EQ(differences->GetRowCount(), 0);
  EXPECT_EQ(differences->GetColumns().GetColumnCount(), 3);
  EXPECT_EQ(windows.tablesShown, std::vector<int>{1000});
  CStringW remembered;
  // The path of the compared file is kept as a property of the document under a three-part key;
  // GetProperty writes the result into its first argument.
  document->GetProperty(remembered, CStringW(u"CARTELLA"), CStringW(u"VARIA"), CStringW(u"NomeFileConfronto"));
  EXPECT_EQ(Utf8(remembered), otherPath);
  EXPECT_EQ(Manager().GetCount(), 1);
}

TEST_F(FileServices, ACopyThatCannotBeMadeIsReportedAndNothingIsShown) {
  // No maker for the kind any more: the new file cannot be made.
  const FileKindMaker maker = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  EXPECT_EQ(document->CreateFileCopyCommand(), nullptr);
  // Put back before the checks, so that a failing assertion cannot leave later tests without a
  // maker.
  SetFileKindMaker(FileKindClass::kContCassa, maker);
  // The factory's own message, then what it means for the copy.
  EXPECT_EQ(messages.Ids(), (std::vector<int>{3056, 9921}));
  const std::string text = messages.Text(1);
  const std::string expected = "File copy not completed: the new file could not be made";
  // The start position below is an unsigned subtraction, which would wrap round if the message
  // were shorter than the expected ending.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  EXPECT_EQ(Manager().GetCount(), 1);
  EXPECT_TRUE(windows.firstShown.empty());
}

}  // namespace

// Sending by e-mail opens the desktop's mail composer with the saved file
// attached and the left header (else the file's name) as subject; a failing
// composer is reported (recording programs stand in for the composer).
TEST_F(FileServices, SendingByEmailAttachesTheSavedFileAndReportsAFailingMailer) {
  const std::string output = dir / "args.txt";
  const std::string mailer = dir / "mailer";
  {
    // The inner block closes the stream, so the script is completely written before it is made
    // executable and run.
    std::ofstream script(mailer);
    // The quoted "$@" keeps each argument whole and prints it on its own line. The script writes
    // to a .part file and renames it at the end, so the waiting loop finds the output either
    // absent or complete.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << output << ".part'\n"
           << "mv '" << output << ".part' '" << output << "'\n";
  }
  std::filesystem::permissions(mailer, std::filesystem::perms::owner_all);
  // The first entry is the program and the rest are fixed arguments, which come before the subject
  // and attachment added by the command.
  sys::SetMailerCommand({mailer, "--utf8"});

  // No active table window, or no path: nothing is started.
  windows.active = false;
  EXPECT_FALSE(document->SendByEmail());
  windows.active = true;
  QulCartella* unsaved = Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_NE(unsaved, nullptr);
  EXPECT_FALSE(unsaved->SendByEmail());
  EXPECT_TRUE(Manager().CloseDocument(unsaved, false));

  // Contains characters a shell would interpret. They must arrive unchanged as a single argument,
  // with $HOME not expanded.
  document->GetProperties().Intestazione1 = W("Company; $HOME & \"co\"");
  EXPECT_TRUE(document->SendByEmail());
  // The composer may still be running when SendByEmail returns, so the test polls for its output:
  // at most 1000 times 10 ms, about 10 seconds.
  for (int i = 0; i < 1000 && !std::filesystem::exists(output); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(output);
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "--utf8\n--subject\nCompany; $HOME & \"co\"\n--attach\n" + path + "\n");

  // Without a header the subject is the file's name (an empty subject is
  // refused by the desktop's composer).
  std::filesystem::remove(output);
  document->GetProperties().Intestazione1 = W("");
  EXPECT_TRUE(document->SendByEmail());
  // This wait relies on the earlier output having been removed; otherwise it would end at once and
  // the first call's arguments would be read again.
  for (int i = 0; i < 1000 && !std::filesystem::exists(output); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream again(output);
  const std::string named((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(named, "--utf8\n--subject\n" + std::filesystem::path(path).filename().string() + "\n--attach\n" + path + "\n");

  // A composer that cannot start, or that ends with an error (no mail
  // program set up), is reported and nothing counts as sent.
  const std::string failing = dir / "failing-mailer";
  {
    std::ofstream script(failing);
    script << "#!/bin/sh\nexit 3\n";
  }
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  const std::string missing = dir / "no-mailer";
  // The first program starts and ends with exit code 3, the second does not exist. Both must lead
  // to the same message, which names the program.
  for (const std::string& program : {failing, missing}) {
    SCOPED_TRACE(program);
    sys::SetMailerCommand({program});
    // Messages add up over the two passes, so each pass checks the one added after its own
    // starting count.
    const size_t before = messages.Count();
    EXPECT_FALSE(document->SendByEmail());
    ASSERT_EQ(messages.Count(), before + 1);
    EXPECT_EQ(messages.Id(before), 9945);
    EXPECT_EQ(messages.Item(before), program);
  }
  // The command is set outside the fixture and would otherwise still name a program in this test's
  // temporary folder.
  sys::SetMailerCommand({});
}
