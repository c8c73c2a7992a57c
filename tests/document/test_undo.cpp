// The undo history: steps, limits, the seven kinds of operations with their
// reverse operations, and undo/redo restoring rows exactly over many mixed
// steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoVisteList.h"
#include "shell/ImpostazioniProgramma.h"
#include "test_save_support.h"

using namespace savetest;

namespace {

// Writes each UTF-16 unit as a decimal number and a comma, so "r5" becomes "114,53,". Control
// characters or broken surrogates then show up in a failure message instead of being lost in a
// conversion.
std::string Units(const CStringWBase& text) {
  std::string out;
  for (char16_t unit : text.View()) {
    out += std::to_string(static_cast<unsigned>(unit));
    out += ',';
  }
  return out;
}

// Everything a row keeps (the copy mark is not part of a row).
std::string Describe(const Riga& row) {
  // Units yields only digits and commas, so the "|" between the parts can't come from a cell's
  // text and shift the fields. The row id is included: a row restored with equal texts but a new
  // id counts as different.
  return std::to_string(row.rowId) + "|" + std::to_string(row.attribute1) + "|" +
         std::to_string(row.attribute2) + "|" + std::to_string(row.attribute3) + "|" +
         std::to_string(row.protection) + "|" + std::to_string(row.messageLevel) + "|" +
         std::to_string(row.newPage) + "|" + std::to_string(row.textStyle) + "|" +
         Units(row.values) + "|" + Units(row.enteredTexts) + "|" + Units(row.GetFieldSet2()) + "|" +
         Units(row.GetFieldSet3());
}

// The result holds strings, not row pointers, so it stays valid as the "before" picture while the
// rows are changed, deleted or replaced. Comparing two results checks number, order and contents
// of the rows together.
std::vector<std::string> Snapshot(const RigaList& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(Describe(*row));
  return out;
}

// Reads one column only, for checks on which row stands at an index; Snapshot is the one to use
// for exact equality.
std::vector<std::string> TextsOf(const RigaList& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(Utf8(row->GetField(kColText)));
  return out;
}

// Fills a cell of one column and the entered text of another, so that an undo that brings back
// only one of the two is noticed by Describe.
Riga MakeRow(const std::string& text) {
  Riga row;
  row.SetField(kColText, W(text));
  row.SetEnteredText(kColAmount, W("typed " + text));
  return row;
}

// A step with one settings-only operation on the file: it restores nothing,
// yet makes its reverse, so it goes to the redo list when undone.
std::unique_ptr<PassoUndo> PlainStep(QulCartella& document, int name) {
  // The name passed in is the number that GetUndoName and GetRedoName later report, which is how
  // the tests tell the steps apart.
  auto step = PassoUndo::PassoUndoOfFile(&document, name);
  step->AddFileOperation(OperazioneUndo::kSettingsOnly, &document);
  return step;
}

// Gives each test a new document with twelve rows and a history of limit 30, under settings of its
// own. The order of the members matters: settingsSwap takes the address of settings, so settings
// must be declared before it and outlives it.
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before NewDocument: a history reads MaxUndo when it is constructed, and the first
    // test expects 30 from the document's own.
    settings.MaxUndo = 30;
    document = NewDocument();
    ASSERT_NE(document, nullptr);
    // The tests rely on the text matching the index, for example "r5" at row 5 and "r8" at row 8.
    FillRows(*document, 12);
    table = &Table(*document);
    // Clears the flag after the filling, since the tests of the modified flag need an unmodified
    // table to start from.
    document->SetModified(false);
  }
  void TearDown() override {
    // Destroys the document while the settings are still installed, rather than leaving it to the
    // member destructors. The table pointer is invalid from here on.
    document.reset();
  }
  StoriaUndo& History() { return document->GetUndoHistory(); }
  RigaList& Rows() { return table->GetRows(); }

  ScopedSaveKind kind;
  ScopedMessages messages;
  ImpostazioniProgramma settings;
  ScopedInstall<ImpostazioniProgramma> settingsSwap{&settings};
  std::unique_ptr<QulCartella> document;
  // Belongs to the document and is only borrowed here.
  BDTabDati* table = nullptr;
};

}  // namespace

// --- The history ---

TEST_F(UndoTest, NewHistoryTakesMaxUndoAsItIs) {
  EXPECT_EQ(History().GetLimit(), 30);
  // Each StoriaUndo takes the value in force at its own construction: 0 gives a disabled history,
  // 20 a limit of 20.
  settings.MaxUndo = 0;
  StoriaUndo off;
  EXPECT_FALSE(off.IsEnabled());
  settings.MaxUndo = 20;
  StoriaUndo byDefault;
  EXPECT_EQ(byDefault.GetLimit(), 20);
}

TEST_F(UndoTest, LimitKeepsTheNewestStepsAndUndoFillsRedoLastUndoneFirst) {
  History().SetLimit(3);
  // Four steps against a limit of three: the fourth push drops the oldest, 3320. Counted from the
  // newest, the undo list is then 3324, 3322, 3321, so index 2 is 3321.
  for (int name : {3320, 3321, 3322, 3324}) {
    EXPECT_TRUE(History().PushStep(PlainStep(*document, name)));
  }
  ASSERT_EQ(History().GetUndoCount(), 3u);
  EXPECT_EQ(History().GetUndoName(), 3324);
  EXPECT_EQ(History().GetUndoStep(2)->GetName(), 3321);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(History().Undo());
  // With the list empty, Undo reports false and leaves the redo list as it was.
  EXPECT_FALSE(History().Undo());
  EXPECT_EQ(History().GetUndoCount(), 0u);
  ASSERT_EQ(History().GetRedoCount(), 3u);
  // The step undone last is redone first. 3324 was undone first and so lies deepest, at index 2.
  EXPECT_EQ(History().GetRedoName(), 3321);
  EXPECT_EQ(History().GetRedoStep(2)->GetName(), 3324);
  // A name of 0 means there is nothing to undo.
  EXPECT_EQ(History().GetUndoName(), 0);
  EXPECT_TRUE(History().Redo());
  EXPECT_EQ(History().GetUndoName(), 3321);
  EXPECT_EQ(History().GetRedoName(), 3322);
}

TEST_F(UndoTest, SetLimitAboveThirtyIsIgnoredAndZeroEmptiesEverything) {
  History().SetLimit(5);
  // Pushes 3320 to 3323; the undo then moves 3323 to the redo list and leaves three steps to undo.
  for (int i = 0; i < 4; ++i) History().PushStep(PlainStep(*document, 3320 + i));
  History().Undo();
  // 40 is refused as a whole, not cut down to 30: the limit stays at 5 and no step is lost.
  History().SetLimit(40);
  EXPECT_EQ(History().GetLimit(), 5);
  EXPECT_EQ(History().GetUndoCount(), 3u);
  // A lower limit takes effect at once and drops from the old end: 3320 goes, 3321 and 3322 stay.
  History().SetLimit(2);
  EXPECT_EQ(History().GetUndoCount(), 2u);
  EXPECT_EQ(History().GetUndoName(), 3322);
  // Puts a row in the store of deleted rows, so that the check after SetLimit(0) has something
  // that must disappear. Undo steps, redo steps and this store are all emptied together.
  History().SetDeletedRowsTable(table);
  History().GetDeletedRows().AppendRow(MakeRow("x"), false);
  History().SetLimit(0);
  EXPECT_FALSE(History().IsEnabled());
  EXPECT_EQ(History().GetUndoCount(), 0u);
  EXPECT_EQ(History().GetRedoCount(), 0u);
  EXPECT_TRUE(History().GetDeletedRows().IsEmpty());
  // A disabled history refuses the step, and the caller learns it only from the result.
  EXPECT_FALSE(History().PushStep(PlainStep(*document, 3320)));
  EXPECT_EQ(History().GetUndoCount(), 0u);
}

TEST_F(UndoTest, MissingOrEmptyStepIsNotPushedAndKeepsRedo) {
  // Leaves one step on the redo list, which a refused push must not clear.
  History().PushStep(PlainStep(*document, 3320));
  History().Undo();
  EXPECT_FALSE(History().PushStep(nullptr));
  // A step without operations counts as empty, though it has a name. Only the accepted push below
  // makes the redo list obsolete.
  EXPECT_FALSE(History().PushStep(std::make_unique<PassoUndo>(3321)));
  EXPECT_EQ(History().GetRedoCount(), 1u);
  EXPECT_TRUE(History().PushStep(PlainStep(*document, 3322)));
  EXPECT_EQ(History().GetRedoCount(), 0u);
}

TEST_F(UndoTest, UnknownKindIsNotUndoableAndLeavesNoRedo) {
  auto step = std::make_unique<PassoUndo>(3320);
  // 99 is not a known kind, so Apply fails and makes no reverse operation.
  OperazioneUndo* operation = step->AddTableOperation(99, table, 0, 0);
  EXPECT_FALSE(operation->Apply());
  History().PushStep(std::move(step));
  // Undo still returns true, because a step was taken off the list. With no reverse operation
  // there is nothing to redo, so the redo list stays empty.
  EXPECT_TRUE(History().Undo());
  EXPECT_EQ(History().GetRedoCount(), 0u);
}

TEST_F(UndoTest, CanUndoForTheTableOrItsWholeFile) {
  BDTabDati* settingsTable = document->GetSettingsTable();
  // This step touches one table, so it can be undone from that table but not from the settings
  // table of the same file.
  auto tableStep = std::make_unique<PassoUndo>(3337);
  tableStep->AddTableOperation(OperazioneUndo::kRowsChanged, table, 0, 0);
  History().PushStep(std::move(tableStep));
  EXPECT_TRUE(History().CanUndoFor(table));
  EXPECT_FALSE(History().CanUndoFor(settingsTable));
  EXPECT_FALSE(History().CanRedoFor(table));

  // A step for the whole file becomes the newest one, and now the settings table may undo as well.
  // A table outside the document still may not.
  History().PushStep(PlainStep(*document, 3342));
  EXPECT_TRUE(History().CanUndoFor(settingsTable));
  BDTabDati foreign(nullptr, kTable);
  EXPECT_FALSE(History().CanUndoFor(&foreign));
  History().Undo();
  EXPECT_TRUE(History().CanRedoFor(table));
  EXPECT_EQ(History().GetRedoName(), 3342);
}

TEST_F(UndoTest, RemoveStepsOfTableDropsFromItsNewestStepDown) {
  BDTabDati* other = document->GetSettingsTable();
  // Pushes a step with one operation on the given table, which is what ties the step to it.
  const auto push = [&](BDTabDati* target, int name) {
    auto step = std::make_unique<PassoUndo>(name);
    step->AddTableOperation(OperazioneUndo::kRowsChanged, target, 0, 0);
    History().PushStep(std::move(step));
  };
  push(table, 3320);
  push(other, 3321);
  push(table, 3322);
  History().SetDeletedRowsTable(other);
  History().GetDeletedRows().AppendRow(MakeRow("gone"), false);
  // From the newest down the list is 3322, 3321, 3320. The newest step of the given table is 3321;
  // it goes with everything older, even 3320, which belongs to the other table. Older steps can't
  // be undone correctly once one above them is missing.
  History().RemoveStepsOfTable(other);
  ASSERT_EQ(History().GetUndoCount(), 1u);
  EXPECT_EQ(History().GetUndoName(), 3322);
  // The store held rows of the removed table, so it is emptied and its table pointer cleared,
  // which avoids a dangling pointer.
  EXPECT_TRUE(History().GetDeletedRows().IsEmpty());
  EXPECT_EQ(History().GetDeletedRowsTable(), nullptr);
}

// --- Rows deleted, inserted and changed through the open file ---

TEST_F(UndoTest, DeletedRowsComeBackInTheirOrderAndRedoDeletesThemAgain) {
  const auto before = Snapshot(Rows());
  // Removes r5, r6 and r7, so r8 moves up to index 5.
  ASSERT_TRUE(document->DeleteRows(table, true, 5, 3));
  const auto after = Snapshot(Rows());
  EXPECT_EQ(TextsOf(Rows())[5], "r8");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameDeleteRows);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Snapshot(Rows()), before);
  EXPECT_EQ(TextsOf(Rows())[5], "r5");
  EXPECT_EQ(TextsOf(Rows())[7], "r7");
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(Snapshot(Rows()), after);
  // The second undo works from the operation that the redo produced, and so proves that the
  // deleted rows were recorded again on the way.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Snapshot(Rows()), before);
}

TEST_F(UndoTest, InsertedRowsAreRemovedAndRedoPutsTheSameRowsBack) {
  RigaList inserted;
  for (int i = 0; i < 4; ++i) inserted.AppendRow(MakeRow("new" + std::to_string(i)), false);
  const auto before = Snapshot(Rows());
  // The four rows take indexes 10 to 13 and push the old row 10 down to 14. Redo must bring back
  // the same row ids too, since Snapshot contains them.
  ASSERT_TRUE(document->InsertRows(table, PassoUndo::kNameInsertAddRows, true, inserted, 10));
  const auto after = Snapshot(Rows());
  EXPECT_EQ(TextsOf(Rows())[10], "new0");
  EXPECT_EQ(TextsOf(Rows())[13], "new3");
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Snapshot(Rows()), before);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(Snapshot(Rows()), after);
}

TEST_F(UndoTest, CellEditIsUndoneAndRedoneWithTheRowHooks) {
  // Edits a copy: ReplaceRow must still find the old contents in the table to record them.
  Riga edited(*Rows().GetAt(3));
  edited.SetField(kColText, W("edited"));
  const auto before = Snapshot(Rows());
  ASSERT_TRUE(document->ReplaceRow(table, 3, edited));
  const auto after = Snapshot(Rows());
  // Clears both counters just before the undo, so that the calls counted are those of the undo and
  // not of the edit.
  KindState().rowChanging = KindState().rowChanged = 0;
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Snapshot(Rows()), before);
  EXPECT_EQ(KindState().rowChanging, 1);
  EXPECT_EQ(KindState().rowChanged, 1);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(Snapshot(Rows()), after);
  EXPECT_EQ(Utf8(Rows().GetAt(3)->GetField(kColText)), "edited");
}

TEST_F(UndoTest, RowChangedTwiceInOneStepGoesBackToItsOldestContents) {
  const auto before = Snapshot(Rows());
  auto step = std::make_unique<PassoUndo>(PassoUndo::kNameReplace);
  OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kRowsChanged, table, 2, 0);
  // The first snapshot holds "r2", the second "first". Undo must end on the older one; if the
  // later snapshot won, row 2 would read "first". Redo must likewise end on "second", not on the
  // state in between.
  operation->AddRowSnapshot(*Rows().GetAt(2), 2);
  Rows().SetField(2, kColText, W("first"));
  operation->AddRowSnapshot(*Rows().GetAt(2), 2);
  Rows().SetField(2, kColText, W("second"));
  const auto after = Snapshot(Rows());
  History().PushStep(std::move(step));
  History().Undo();
  EXPECT_EQ(Snapshot(Rows()), before);
  History().Redo();
  EXPECT_EQ(Snapshot(Rows()), after);
}

TEST_F(UndoTest, UndoRestoresTheTablesModifiedFlag) {
  ASSERT_FALSE(table->IsModified());
  Riga edited(*Rows().GetAt(0));
  edited.SetField(kColAmount, W("9.99"));
  document->ReplaceRow(table, 0, edited);
  // The step keeps the flag from before the edit, and undo and redo swap it along with the rows.
  EXPECT_TRUE(table->IsModified());
  History().Undo();
  EXPECT_FALSE(table->IsModified());
  History().Redo();
  EXPECT_TRUE(table->IsModified());
}

// A step undone after the file was saved changes the file again: closing
// must ask, or the undone state would be lost.
TEST_F(UndoTest, UndoAfterSavingMarksTheFileModified) {
  Riga edited(*Rows().GetAt(0));
  edited.SetField(kColText, W("edited"));
  document->ReplaceRow(table, 0, edited);
  document->SetModified(false);  // as a save leaves it
  ASSERT_FALSE(table->IsModified());
  History().Undo();
  // The two flags differ on purpose: the table gets back the flag recorded before the edit, which
  // was false, while the file now differs from what was saved. The file's flag therefore can't be
  // worked out from this table's.
  EXPECT_TRUE(document->IsModified());
  EXPECT_FALSE(table->IsModified());
  document->SetModified(false);
  History().Redo();
  EXPECT_TRUE(document->IsModified());
}

TEST_F(UndoTest, KeyIndexFollowsUndoneRows) {
  int32_t row = -1;
  ASSERT_TRUE(table->FindRowByKey(kColText, W("r4"), row));
  Riga edited(*Rows().GetAt(4));
  edited.SetField(kColText, W("renamed"));
  document->ReplaceRow(table, 4, edited);
  ASSERT_TRUE(table->FindRowByKey(kColText, W("renamed"), row));
  History().Undo();
  // Both directions are checked, since an index left as it was would still find the new key or
  // miss the old one.
  EXPECT_FALSE(table->FindRowByKey(kColText, W("renamed"), row));
  ASSERT_TRUE(table->FindRowByKey(kColText, W("r4"), row));
  EXPECT_EQ(row, 4);
}

// --- Whole tables, memorized texts, settings and views ---

TEST_F(UndoTest, TableSnapshotRestoresEveryRow) {
  const auto before = Snapshot(Rows());
  auto step = std::make_unique<PassoUndo>(PassoUndo::kNameSortRows);
  // Has to run before the rows change, as it copies them into the step. The last argument decides
  // whether the memorized texts are copied too; the test of those texts passes true.
  document->AddTableSnapshot(*step, table, false, false);
  RigaList reversed;
  // Reversing keeps the number of rows, so only a comparison of their order can show whether the
  // undo worked.
  for (int i = Rows().GetCount() - 1; i >= 0; --i) reversed.AppendRow(*Rows().GetAt(i), false);
  Rows().Assign(reversed);
  const auto after = Snapshot(Rows());
  History().PushStep(std::move(step));
  KindState().rowChanging = 0;
  History().Undo();
  EXPECT_EQ(Snapshot(Rows()), before);
  EXPECT_EQ(KindState().rowChanging, 0);  // kind 4 does not call the row hooks
  History().Redo();
  EXPECT_EQ(Snapshot(Rows()), after);
}

TEST_F(UndoTest, TableRowsReplacedWithHooksTellsTheKindAboutEveryRow) {
  auto step = std::make_unique<PassoUndo>(PassoUndo::kNameImport);
  // Adds the operation by hand and fills its own row list with the current rows; -1 stands in the
  // row argument because no single row is meant.
  step->AddTableOperation(OperazioneUndo::kTableRowsReplacedWithHooks, table, -1, 0)
      ->GetRows()
      .Assign(Rows());
  const auto before = Snapshot(Rows());
  for (int i = 0; i < 3; ++i) Rows().AppendRow(MakeRow("imported"), true);
  History().PushStep(std::move(step));
  KindState().rowChanging = KindState().rowChanged = 0;
  History().Undo();
  EXPECT_EQ(Snapshot(Rows()), before);
  // The table has 12 + 3 = 15 rows when the undo starts, and 12 when it ends. Each hook runs once
  // per row, even for rows that are equal on both sides.
  EXPECT_EQ(KindState().rowChanging, 15);  // the rows that went
  EXPECT_EQ(KindState().rowChanged, 12);   // the rows that came back
}

TEST_F(UndoTest, MemorizedTextsAreRestored) {
  // Added before the snapshot, so it must survive the undo, while memo2, added after it, must go.
  table->GetMemorizedTexts().AppendRow(MakeRow("memo1"), true);
  auto step = std::make_unique<PassoUndo>(PassoUndo::kNamePaste);
  document->AddTableSnapshot(*step, table, false, true);
  const auto memorizedBefore = Snapshot(table->GetMemorizedTexts());
  table->GetMemorizedTexts().AppendRow(MakeRow("memo2"), true);
  const auto memorizedAfter = Snapshot(table->GetMemorizedTexts());
  History().PushStep(std::move(step));
  History().Undo();
  EXPECT_EQ(Snapshot(table->GetMemorizedTexts()), memorizedBefore);
  History().Redo();
  EXPECT_EQ(Snapshot(table->GetMemorizedTexts()), memorizedAfter);
}

TEST_F(UndoTest, SettingsStepRestoresThePropertiesAndRedoTheNewOnes) {
  // Set only in the properties object, not written to the settings records by the test.
  // PushSettingsUndo has to catch this value as well.
  document->GetProperties().Intestazione1 = W("Old header");
  ASSERT_TRUE(document->PushSettingsUndo(PassoUndo::kNameEditBasicData, CStringW(u"CARTELLA"),
                                         CStringW(u"DATIBASECARTELLA"), CStringW()));
  document->GetProperties().Intestazione1 = W("New header");
  History().Undo();
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "Old header");
  History().Redo();
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "New header");
  // Undoes a second time to check that the redo recorded the old value again.
  History().Undo();
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "Old header");
}

TEST_F(UndoTest, SettingsStepLeavesOtherRecordsAlone) {
  const CStringW section(u"TEST");
  document->SetProperty(W("1"), section, CStringW(u"A"), CStringW(u"x"));
  // The step covers section TEST with key A. The record under key B is created afterwards and lies
  // outside, so undo must not remove it.
  ASSERT_TRUE(document->PushSettingsUndo(3345, section, CStringW(u"A"), CStringW()));
  document->SetProperty(W("2"), section, CStringW(u"A"), CStringW(u"x"));
  document->SetProperty(W("other"), section, CStringW(u"B"), CStringW(u"y"));
  History().Undo();
  CStringW value;
  ASSERT_TRUE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"x")));
  EXPECT_EQ(Utf8(value), "1");
  ASSERT_TRUE(document->GetProperty(value, section, CStringW(u"B"), CStringW(u"y")));
  EXPECT_EQ(Utf8(value), "other");
  History().Redo();
  ASSERT_TRUE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"x")));
  EXPECT_EQ(Utf8(value), "2");
}

TEST_F(UndoTest, SettingsStepTakesBackRecordsAddedAndBringsBackRecordsRemovedInItsScope) {
  const CStringW section(u"TEST");
  CStringW value;
  // Sets up the cases inside the scope: x stays untouched, y will be removed and z added after the
  // step is recorded. The record under B is the control outside it.
  document->SetProperty(W("kept"), section, CStringW(u"A"), CStringW(u"x"));
  document->SetProperty(W("gone"), section, CStringW(u"A"), CStringW(u"y"));
  ASSERT_TRUE(document->PushSettingsUndo(3345, section, CStringW(u"A"), CStringW()));
  RigaList& records = document->GetSettingsTable()->GetRows();
  records.RemoveRecords(section, CStringW(u"A"), CStringW(u"y"));
  document->SetProperty(W("new"), section, CStringW(u"A"), CStringW(u"z"));
  document->SetProperty(W("outside"), section, CStringW(u"B"), CStringW(u"w"));

  History().Undo();
  EXPECT_TRUE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"y")));
  EXPECT_EQ(Utf8(value), "gone");
  // Writing the old values back is not enough: a record that did not exist when the step was made
  // has to be deleted.
  EXPECT_FALSE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"z")));
  EXPECT_TRUE(document->GetProperty(value, section, CStringW(u"B"), CStringW(u"w")));
  EXPECT_EQ(Utf8(value), "outside");

  History().Redo();
  // Redo mirrors the undo: y is deleted again, z returns, and x has kept its value throughout.
  EXPECT_FALSE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"y")));
  EXPECT_TRUE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"z")));
  EXPECT_EQ(Utf8(value), "new");
  EXPECT_TRUE(document->GetProperty(value, section, CStringW(u"A"), CStringW(u"x")));
  EXPECT_EQ(Utf8(value), "kept");
}

TEST_F(UndoTest, FileSnapshotPutsEverySettingsRecordBackAsItWas) {
  const CStringW section(u"TEST");
  document->SetProperty(W("1"), section, CStringW(u"A"), CStringW());
  // Writes the properties to the settings records before the picture is taken. The same call after
  // the undo makes both pictures contain them, so they can be compared row by row.
  document->SaveProperties();
  const auto before = Snapshot(document->GetSettingsTable()->GetRows());
  ASSERT_NE(document->PushFileSnapshotUndo(PassoUndo::kNameMergeFiles), nullptr);
  document->SetProperty(W("2"), section, CStringW(u"A"), CStringW());
  document->SetProperty(W("added by the merge"), CStringW(u"FAVOURITES"), CStringW(u"K"), CStringW());
  History().Undo();
  document->SaveProperties();
  EXPECT_EQ(Snapshot(document->GetSettingsTable()->GetRows()), before);
  CStringW value;
  EXPECT_FALSE(document->GetProperty(value, CStringW(u"FAVOURITES"), CStringW(u"K"), CStringW()));
  History().Redo();
  EXPECT_TRUE(document->GetProperty(value, CStringW(u"FAVOURITES"), CStringW(u"K"), CStringW()));
  EXPECT_EQ(Utf8(value), "added by the merge");
}

TEST_F(UndoTest, ViewsSnapshotIsRestoredAndRedone) {
  auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEditView);
  // The kind changes no rows; what the undo restores here is the copy of the views attached to the
  // operation.
  step->AddTableOperation(OperazioneUndo::kSettingsOnly, table, -1, 0)
      ->SetViewsSnapshot(table->GetViews());
  ColonnaList second;
  second.SetViewId(1000);
  second.AddColumn(Colonna(CStringW(u"Text"), kColText, TipoDato(TipoDato::kText), 80));
  // No view has the id 1000 yet, so this adds one and the count goes from 1 to 2.
  table->GetViews().SetView(second);
  History().PushStep(std::move(step));
  ASSERT_EQ(table->GetViews().GetViewCount(), 2);
  History().Undo();
  EXPECT_EQ(table->GetViews().GetViewCount(), 1);
  EXPECT_EQ(table->GetViews().FindView(1000), nullptr);
  History().Redo();
  EXPECT_EQ(table->GetViews().GetViewCount(), 2);
  EXPECT_NE(table->GetViews().FindView(1000), nullptr);
}

TEST_F(UndoTest, FileSnapshotRestoresRowsOfEveryTable) {
  const auto before = Snapshot(Rows());
  PassoUndo* step = document->PushFileSnapshotUndo(PassoUndo::kNameMergeFiles);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameMergeFiles);
  // Empties the table and adds one unrelated row, so the undo can't rely on any of the old rows
  // still being there.
  Rows().RemoveAll();
  Rows().AppendRow(MakeRow("merged"), true);
  History().Undo();
  EXPECT_EQ(Snapshot(Rows()), before);
  settings.MaxUndo = 0;
  History().SetLimit(0);
  // With the history switched off no step is made, and callers have to expect nullptr.
  EXPECT_EQ(document->PushFileSnapshotUndo(PassoUndo::kNameMergeFiles), nullptr);
}

// --- The cursor of the view the change was made in ---

namespace {

// Records what the undo code does to a view: where the cursor was put and how often scrolling was
// asked for.
struct FakeView {
  BDTabDati* table = nullptr;
  Posizione cursor{0, 0};
  int scrolled = 0;
};
// A global, because the service functions capture nothing and need a place to find the active
// view.
FakeView* g_activeView = nullptr;

// The pointer only travels as a BDTView and is turned back by FromView before it is read. Using it
// directly as a BDTView would be undefined behaviour, so access has to go through the services.
BDTView* AsView(FakeView* view) { return reinterpret_cast<BDTView*>(view); }
FakeView* FromView(BDTView* view) { return reinterpret_cast<FakeView*>(view); }

// Installs view services working on FakeView for the length of a scope and puts the previous ones
// back at its end. The previous ones are read in the initializer list, before they are replaced.
class ScopedViewServices {
 public:
  ScopedViewServices() : m_previous(GetUndoViewServices()) {
    UndoViewServices services;
    services.getActiveView = [] { return AsView(g_activeView); };
    services.getViewTable = [](BDTView* view) { return FromView(view)->table; };
    services.getCursor = [](BDTView* view) { return FromView(view)->cursor; };
    services.setCursor = [](BDTView* view, int32_t row, int32_t column, bool scroll) {
      FromView(view)->cursor = Posizione(row, column);
      if (scroll) ++FromView(view)->scrolled;
    };
    SetUndoViewServices(services);
  }
  ~ScopedViewServices() {
    SetUndoViewServices(m_previous);
    // The pointer refers to a local variable of the test, so it must not outlive it.
    g_activeView = nullptr;
  }

 private:
  UndoViewServices m_previous;
};

}  // namespace

TEST_F(UndoTest, UndoPutsTheCursorBackWhereTheChangeWasMade) {
  ScopedViewServices services;
  FakeView view;
  view.table = table;
  view.cursor = Posizione(6, 2);
  // Must be set before ReplaceRow, since the step notes the active view and its cursor while it is
  // being recorded.
  g_activeView = &view;
  Riga edited(*Rows().GetAt(6));
  edited.SetField(kColText, W("edited"));
  document->ReplaceRow(table, 6, edited);
  // Moves the cursor away, so that finding it at (6, 2) again can only come from the undo.
  view.cursor = Posizione(0, 0);
  History().Undo();
  EXPECT_EQ(view.cursor, Posizione(6, 2));
  EXPECT_EQ(view.scrolled, 1);
  // The grid destroys the view: no step points at it any more.
  History().ForgetView(AsView(&view));
  // Differs from the recorded (6, 2), so a redo that still used the forgotten view would be seen.
  view.cursor = Posizione(1, 1);
  History().Redo();
  EXPECT_EQ(view.cursor, Posizione(1, 1));
}

// --- Many mixed steps against snapshots ---

// Random edits of every kind, each recorded as one step; then a random walk
// of undo, redo and new edits, comparing the rows with the snapshot taken
// after each edit.
TEST_F(UndoTest, RandomMixedStepsUndoAndRedoExactly) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // and the shuffle may give other results with another one.
  std::mt19937 random(7u);
  // Both ends are included, and low must not exceed high; the edits below choose their ranges
  // accordingly.
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Numbers the new texts, so that two edits don't produce the same contents by chance and hide a
  // mix-up.
  int counter = 0;
  // Makes one random edit and records it as exactly one step. Returns false, with nothing changed
  // or recorded, when there are too few rows for a deletion. The table keeps at least one row,
  // which the cases that pick a row depend on.
  const auto edit = [&] {
    const int count = Rows().GetCount();
    switch (pick(0, 5)) {
      case 0: {  // insert rows through the open file
        RigaList rows;
        const int n = pick(1, 4);
        for (int i = 0; i < n; ++i) rows.AppendRow(MakeRow("ins" + std::to_string(++counter)), false);
        // The range deliberately goes past both ends, from -1 to count + 2. Wherever InsertRows
        // puts such rows, undo has to take out the same ones.
        document->InsertRows(table, PassoUndo::kNameInsertAddRows, true, rows, pick(-1, count + 2));
        break;
      }
      case 1: {  // delete rows, never all of them
        if (count < 3) return false;
        const int first = pick(0, count - 2);
        // At most count - 1 - first rows go, so one is left after them: with 3 rows and first = 0,
        // at most 2 are deleted.
        document->DeleteRows(table, true, first, pick(1, std::min(4, count - 1 - first)));
        break;
      }
      case 2: {  // one cell through the open file
        const int at = pick(0, count - 1);
        Riga row(*Rows().GetAt(at));
        row.SetField(kColAmount, W(std::to_string(++counter) + ".25"));
        row.attribute1 = pick(0, 5);
        row.textStyle = pick(0, 3);
        document->ReplaceRow(table, at, row);
        break;
      }
      case 3: {  // several rows changed in one step, one possibly twice
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameReplace);
        OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kRowsChanged, table, 0, 0);
        for (int i = 0; i < 3; ++i) {
          const int at = pick(0, count - 1);
          // The snapshot must precede the change. When a row is picked twice, its second snapshot
          // holds the first change, and undo has to get back beyond it.
          operation->AddRowSnapshot(*Rows().GetAt(at), at);
          Rows().SetField(at, kColText, W("chg" + std::to_string(++counter)));
          Rows().SetEnteredText(at, kColText, W("typed" + std::to_string(counter)));
        }
        History().PushStep(std::move(step));
        break;
      }
      case 4: {  // the whole table rewritten (sort, filter ...)
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameSortRows);
        document->AddTableSnapshot(*step, table, false, false);
        // Works on a copy, since the live rows are replaced by Assign below.
        RigaList shuffled(Rows());
        RigaList target;
        std::vector<int> order(shuffled.GetCount());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) target.AppendRow(*shuffled.GetAt(i), false);
        // About half the time a row is dropped as well, so that the snapshot must restore a
        // different row count and not just the order.
        if (target.GetCount() > 2 && pick(0, 1) == 1) target.DeleteRow(0);
        Rows().Assign(target);
        History().PushStep(std::move(step));
        break;
      }
      default: {  // rows deleted recorded directly (the grid's cut)
        if (count < 3) return false;
        const int first = pick(0, count - 2);
        const int n = pick(1, std::min(3, count - 1 - first));
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameCut);
        OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kRowsDeleted, table, first, 0);
        // All rows are recorded with their original indexes before the first deletion. Deleting
        // then repeats at the same index because the rows below move up: for first = 4 and n = 3,
        // rows 4, 5 and 6 are each at index 4 when they go.
        for (int i = first; i < first + n; ++i) operation->AddRowSnapshot(*Rows().GetAt(i), i);
        for (int i = 0; i < n; ++i) Rows().DeleteRow(first);
        History().PushStep(std::move(step));
        break;
      }
    }
    return true;
  };

  const size_t limit = static_cast<size_t>(History().GetLimit());
  // A model of the history: states[0] is the start and each edit adds one. The undo count must
  // equal position - oldest, and the redo count the number of states after position.
  std::vector<std::vector<std::string>> states{Snapshot(Rows())};
  size_t position = 0;  // index of the current state
  size_t oldest = 0;    // the oldest state still reachable by undo
  for (int action = 0; action < 600; ++action) {
    SCOPED_TRACE(action);
    const int choice = pick(0, 9);
    // About three in ten actions try an undo and two a redo. An undo that isn't possible falls
    // through to a redo, and if that isn't possible either, to an edit.
    if (choice < 3 && position > oldest) {
      ASSERT_TRUE(History().Undo());
      --position;
    } else if (choice < 5 && position + 1 < states.size()) {
      ASSERT_TRUE(History().Redo());
      ++position;
    } else {
      if (!edit()) continue;
      // Cuts off the undone states, just as a push clears the redo list. With 6 states and
      // position 3, 4 remain, the new one makes 5 and position becomes 4.
      states.resize(position + 1);
      states.push_back(Snapshot(Rows()));
      ++position;
      // With a limit of 30, the edit that reaches position 31 makes state 0 unreachable and oldest
      // becomes 1.
      if (position - oldest > limit) oldest = position - limit;
      EXPECT_EQ(History().GetRedoCount(), 0u);
    }
    // Stops at the first difference, as the later ones would only follow from it; the trace names
    // the action.
    ASSERT_EQ(Snapshot(Rows()), states[position]);
    ASSERT_EQ(History().GetUndoCount(), position - oldest);
    ASSERT_EQ(History().GetRedoCount(), states.size() - 1 - position);
  }
  // All the way back and forward again.
  while (position > oldest) {
    ASSERT_TRUE(History().Undo());
    ASSERT_EQ(Snapshot(Rows()), states[--position]);
  }
  // Earlier states may still be in the model, but their steps were dropped by the limit, so Undo
  // has to refuse here.
  EXPECT_FALSE(History().Undo());
  while (position + 1 < states.size()) {
    ASSERT_TRUE(History().Redo());
    ASSERT_EQ(Snapshot(Rows()), states[++position]);
  }
}
