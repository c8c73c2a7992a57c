// The open file: units and their order, rows with undo, modification, names
// and titles, the settings table and its fix-ups, the kind factory, the
// password check and the file commands.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "shell/UserDialogs.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

// Holds one observer call as plain values, so a test can compare a whole sequence of notices,
// order included, with a single EXPECT_EQ.
struct Notice {
  int code;
  int value1;
  int value2;
  bool operator==(const Notice&) const = default;
};

// Copies the numbers of each notice and drops the unit reference, so recorded notices stay valid
// after the unit is gone. Only the units it was added to report here; the fixture adds it to the
// transactions table alone.
class NoticeLog : public IDataUnitObserver {
 public:
  void OnUnitNotice(QulDataUnit&, int code, int value1, int value2) override {
    notices.push_back({code, value1, value2});
  }
  void OnUnitDestroyed(QulDataUnit&) override {}
  std::vector<Notice> notices;
};

// Fixture with a new test document and a log attached to its transactions table. Member order
// matters: the document is declared last among the owning members, so it is destroyed first, while
// the installed kind, the message catcher and the observer it points to still exist.
class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    document = NewDocument();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the document
    // without checking it again.
    ASSERT_NE(document, nullptr);
    table = document->GetTable(TestKind::kTransactions);
    table->AddObserver(&log);
  }

  // Appends straight to the table's row list instead of going through the document. That leaves no
  // undo step and no notice, so the counts checked afterwards come from the operation under test.
  // Field 1 holds the row number from 1, so index 8 reads "9".
  void FillRows(int count) {
    for (int n = 1; n <= count; ++n) {
      Riga row;
      CStringW text;
      text.SetInt(n);
      row.SetField(1, text);
      table->GetRows().AppendRow(row, true);
    }
  }

  // Reduces the table to the texts of field 1 in row order, which makes moved, lost or duplicated
  // rows visible in one comparison.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const std::unique_ptr<Riga>& row : table->GetRows()) keys.push_back(U8(row->GetField(1)));
    return keys;
  }

  NoticeLog log;
  ScopedTestKind kind;
  ScopedMessages messages;
  std::unique_ptr<QulCartella> document;
  // Borrowed from the document, which owns its units; it must not be used once the table has been
  // removed.
  BDTabDati* table = nullptr;
};

// --- Rows with undo ---

TEST_F(Document, DeletingPastTheEndStopsAtTheLastRow) {
  FillRows(10);
  // Starts at index 8 and asks for 5 rows, but just indexes 8 and 9 exist. The count is cut to 2,
  // so the rows "9" and "10" go and the call still succeeds.
  ASSERT_TRUE(document->DeleteRows(table, true, 8, 5));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  ASSERT_EQ(log.notices.size(), 1u);
  // The values after the code are the first row and the number of rows beyond it: two rows deleted
  // from index 8 give 8 and 1.
  EXPECT_EQ(log.notices[0], (Notice{7, 8, 1}));
  // The kind is told before the change once per deleted row, not once per call.
  EXPECT_EQ(TestKindCalls().rowChanging, 2);
  EXPECT_TRUE(table->IsModified());
  EXPECT_TRUE(document->IsModified());
  StoriaUndo& undo = document->GetUndoHistory();
  // The deleted rows are kept in two places: the history's own list, together with the table they
  // came from, and the undo step checked below.
  EXPECT_EQ(undo.GetDeletedRows().GetCount(), 2);
  EXPECT_EQ(undo.GetDeletedRowsTable(), table);
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoStep(0)->GetName(), 3326);
  const OperazioneUndo& operation = *undo.GetUndoStep(0)->GetOperations()[0];
  EXPECT_EQ(operation.GetKind(), OperazioneUndo::kRowsDeleted);
  EXPECT_EQ(operation.GetRows().GetCount(), 2);
  EXPECT_EQ(operation.GetRows().GetAt(1)->copyMark, 9);  // the row's index
}

TEST_F(Document, DeletingTheOnlyRowLeavesOneEmptyRow) {
  FillRows(1);
  // With false as the second argument the deletion records no undo step, as the zero count below
  // confirms.
  ASSERT_TRUE(document->DeleteRows(table, false, 0, 1));
  // A table emptied by deletion gets a blank row back, so the count stays at 1 instead of falling
  // to 0.
  ASSERT_EQ(table->GetRows().GetCount(), 1);
  EXPECT_TRUE(table->GetRows().GetAt(0)->IsEmpty());
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_EQ(log.notices.back(), (Notice{7, 0, 0}));
}

TEST_F(Document, DeletingIsRefusedForProtectedTablesRowsAndBadRanges) {
  FillRows(4);
  table->GetRows().GetAt(2)->protection = Riga::kLocked;
  // The range covers indexes 1 to 3 and just index 2 is locked, yet the whole deletion is refused:
  // rows 1 and 3 stay as well.
  EXPECT_FALSE(document->DeleteRows(table, true, 1, 3));
  EXPECT_EQ(messages.Id(0), 3015);
  EXPECT_EQ(messages.Text(0), "Protected rows: cannot delete or edit");
  // A start outside the rows is refused, unlike a count that runs past the end, which is cut. Both
  // bad starts are silent: the total of two messages below leaves room for the locked row and the
  // protected table alone.
  EXPECT_FALSE(document->DeleteRows(table, true, 4, 1));   // past the last row
  EXPECT_FALSE(document->DeleteRows(table, true, -1, 1));
  table->SetProtected(true);
  EXPECT_FALSE(document->DeleteRows(table, true, 0, 1));
  EXPECT_EQ(messages.Id(1), 3019);
  EXPECT_EQ(messages.Count(), 2u);
  EXPECT_EQ(table->GetRows().GetCount(), 4);
  EXPECT_TRUE(log.notices.empty());
  EXPECT_FALSE(document->IsModified());
}

TEST_F(Document, InsertingOutsideTheRowsAppends) {
  FillRows(2);
  RigaList rows;
  Riga a;
  a.SetField(1, u"a");
  Riga b;
  b.SetField(1, u"b");
  rows.AppendRow(a, false);
  rows.AppendRow(b, false);
  // Neither a negative position nor one beyond the end is an error; both mean append. The two
  // rounds therefore add the same pair twice, first at index 2, then at index 4.
  for (int32_t position : {-1, 99}) {
    ASSERT_TRUE(document->InsertRows(table, PassoUndo::kNamePasteRows, true, rows, position));
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2", "a", "b", "a", "b"}));
  EXPECT_EQ(log.notices, (std::vector<Notice>{{4, 2, 1}, {4, 4, 1}}));
  // New row ids from the table's counter.
  EXPECT_EQ(table->GetRows().GetAt(5)->rowId, 6);
  // Two pastes of two rows each make four calls, one per inserted row.
  EXPECT_EQ(TestKindCalls().rowChanged, 4);
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), 2u);
  // Step 0 is the newest one, which is why its first row is 4, from the second paste, and not 2.
  const PassoUndo& step = *document->GetUndoHistory().GetUndoStep(0);
  EXPECT_EQ(step.GetName(), PassoUndo::kNamePasteRows);
  EXPECT_EQ(step.GetOperations()[0]->GetKind(), OperazioneUndo::kRowsInserted);
  EXPECT_EQ(step.GetOperations()[0]->GetFirstRow(), 4);
  // For an insertion the stored count is the number of rows beyond the first, as in the notice:
  // two pasted rows give 1.
  EXPECT_EQ(step.GetOperations()[0]->GetCount(), 1);

  // A position inside the rows inserts before the row now at that index, so "2" moves from index 1
  // to index 3.
  ASSERT_TRUE(document->InsertRows(table, PassoUndo::kNamePasteRows, true, rows, 1));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "a", "b", "2", "a", "b", "a", "b"}));
}

TEST_F(Document, ReplacingARowKeepsTheOldOneForUndo) {
  FillRows(3);
  Riga replacement;
  replacement.SetField(1, u"new");
  ASSERT_TRUE(document->ReplaceRow(table, 1, replacement));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "new", "3"}));
  // For a replacement at index 1 both values are 1. The second is not the number of extra rows
  // here, since that would be 0 for a single row.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{5, 1, 1}}));
  EXPECT_EQ(TestKindCalls().rowChanging, 1);
  EXPECT_EQ(TestKindCalls().rowChanged, 1);
  const PassoUndo& step = *document->GetUndoHistory().GetUndoStep(0);
  EXPECT_EQ(step.GetName(), PassoUndo::kNameEdit);
  // The undo operation holds the content from before the replacement, "2", which is what an undo
  // needs to put back.
  EXPECT_EQ(U8(step.GetOperations()[0]->GetRows().GetAt(0)->GetField(1)), "2");
  // Index 7 lies past the three rows. Replacing needs an existing row and does not fall back to
  // appending as inserting does.
  EXPECT_FALSE(document->ReplaceRow(table, 7, replacement));
}

// --- Modification ---

TEST_F(Document, ClearingModifiedClearsEveryTable) {
  // The flag is set on one table, not on the document, to show that the document reports a change
  // made in a unit and has a change time for it.
  table->SetModified(true);
  EXPECT_TRUE(document->IsModified());
  EXPECT_GT(document->GetChangeMinute(), 0u);
  // Clearing works downwards: the document resets its change time and the flag of each unit. A
  // unit left marked would make the document count as modified again.
  document->SetModified(false);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->GetChangeMinute(), 0u);
  for (const std::unique_ptr<QulDataUnit>& unit : document->GetUnits()) {
    EXPECT_FALSE(unit->IsModified()) << unit->GetId();
  }
}

TEST_F(Document, ForgettingTheAutomaticBackupDeletesIt) {
  TempDir dir;
  WriteText(dir.File("auto_backup x.ac2"), "copy");
  document->SetAutoBackupPath(dir.WFile("auto_backup x.ac2"));
  EXPECT_TRUE(document->ForgetAutoBackup());
  EXPECT_FALSE(FileExists(dir.WFile("auto_backup x.ac2")));
  EXPECT_TRUE(document->GetAutoBackupPath().IsEmpty());
  // With the path already empty the call still reports success, so callers need not check first
  // whether a backup exists.
  EXPECT_TRUE(document->ForgetAutoBackup());  // nothing to forget
}

// --- Units ---

TEST_F(Document, NextTableComparesTheOrderKeyAsText) {
  std::unique_ptr<QulCartella> other = NewDocument();
  while (other->GetUnitCount() > 0) other->RemoveUnit(other->GetUnitAt(0));
  // Ids and orders are chosen so that text and number order differ: 10, 9 and 100 sort as numbers
  // to 9, 10, 100 but as text to "10", "100", "9".
  for (auto [id, order] : {std::pair{1, 10}, std::pair{2, 9}, std::pair{3, 100}}) {
    auto unit = std::make_unique<BDTabDati>(other.get(), id);
    unit->SetDisplayGroup(order);
    other->AddUnit(std::move(unit));
  }
  std::vector<int> ids;
  // Null asks for the first table and each result is passed back to get the next, until null marks
  // the end.
  for (QulDataUnit* unit = other->GetNextTable(nullptr); unit != nullptr; unit = other->GetNextTable(unit)) {
    ids.push_back(unit->GetId());
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 2}));  // orders 10, 100, 9
  // Going back compares the orders as numbers: 9 is the highest below 10, so table 2 comes before
  // table 1. The backward walk is therefore not the reverse of the forward one.
  EXPECT_EQ(other->GetPreviousTable(other->FindUnit(1))->GetId(), 2);  // order 9 below 10
  EXPECT_EQ(other->GetPreviousTable(other->FindUnit(2)), nullptr);
  EXPECT_EQ(other->GetPreviousTable(nullptr)->GetId(), 3);  // the highest below 9999
}

TEST_F(Document, FindsUnitsByNameAndId) {
  // The flag selects exact case: the capitals find the table when it is false and nothing when it
  // is true.
  EXPECT_EQ(document->FindUnitByName(CStringW(u"TRANSACTIONS"), false), table);
  EXPECT_EQ(document->FindUnitByName(CStringW(u"TRANSACTIONS"), true), nullptr);
  EXPECT_EQ(document->FindUnitByXmlName(CStringW(u"Transactions"), true), table);
  EXPECT_EQ(document->GetTable(TestKind::kTransactions), table);
  EXPECT_EQ(document->GetTable(4711), nullptr);
  EXPECT_EQ(document->CountShownUnits(), 2);  // the settings table is hidden
  EXPECT_TRUE(document->HasUnit(table));
  EXPECT_FALSE(document->AddUnit(nullptr));
  auto extra = std::make_unique<BDTabDati>(document.get(), 77);
  document->AddUnit(std::move(extra));
  // A second unit with the same id is accepted. Ids are not kept unique by AddUnit, so removal by
  // id has to take out all matches; afterwards the lookup gives null and a second removal reports
  // false.
  document->AddUnit(std::make_unique<BDTabDati>(document.get(), 77));
  EXPECT_TRUE(document->RemoveUnitsWithId(77));
  EXPECT_EQ(document->FindUnit(77), nullptr);
  EXPECT_FALSE(document->RemoveUnitsWithId(77));
  // Detached first because the fixture's log was registered on this table, which is about to leave
  // the document.
  table->RemoveObserver(&log);
  EXPECT_TRUE(document->RemoveUnit(table));
  // Looks the table up again by id instead of passing the old pointer, which may no longer be
  // valid. The lookup finds nothing, and HasUnit answers false for null.
  EXPECT_FALSE(document->HasUnit(document->FindUnit(TestKind::kTransactions)));
}

TEST_F(Document, RefreshesTellEveryView) {
  document->RefreshAllViews();
  document->RefreshComputedData();
  EXPECT_EQ(log.notices, (std::vector<Notice>{{10, 0, 0}, {31, 0, 0}}));
  // The two refreshes together ask the kind once for its pending totals.
  EXPECT_EQ(TestKindCalls().pendingTotals, 1);
}

// --- Names and titles ---

TEST_F(Document, UnnamedFileShowsTheKindAndItsNumber) {
  document->MakeUntitled();
  // The number is read back, not assumed, because the counter runs on across documents in the same
  // process and depends on which tests ran before.
  const int number = document->GetProperties().untitledNumber;
  ASSERT_GT(number, 0);
  const std::string expected = "Simple accounting with VAT/Sales tax - " + std::to_string(number);
  EXPECT_EQ(U8(document->GetDisplayName(false)), expected);
  EXPECT_EQ(U8(document->GetDisplayName(true)), expected + ".ac2");
  EXPECT_EQ(U8(document->GetWindowTitle()), expected);
  document->SetReadOnly(true);
  // The mark is joined to the name without a space.
  EXPECT_EQ(U8(document->GetWindowTitle()), expected + "[Read only]");
  std::unique_ptr<QulCartella> next = NewDocument();
  next->MakeUntitled();
  EXPECT_EQ(next->GetProperties().untitledNumber, number + 1);
}

TEST_F(Document, NamedFileShowsItsPathShortened) {
  // The path has 6 + 120 + 10 = 136 characters, well over the 90 allowed in the window title,
  // while the full display name keeps all of them.
  const std::string longPath = "/data/" + std::string(120, 'x') + "/books.ac2";
  document->GetRecordFile().SetPath(CStringW::FromStdUtf8(longPath));
  EXPECT_EQ(U8(document->GetDisplayName(true)), longPath);
  EXPECT_LE(document->GetWindowTitle().GetLength(), 90u);
  // A relative path is resolved against the folder of the document's file, not the current
  // directory of the process.
  EXPECT_EQ(U8(document->MakeAbsolutePath(CStringW(u"docs/a.pdf"))),
            "/data/" + std::string(120, 'x') + "/docs/a.pdf");
}

// --- The settings table and the fix-ups ---

TEST_F(Document, NewFileHasAHiddenSettingsTable) {
  BDTabDati* settings = document->GetSettingsTable();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetId(), 50);
  EXPECT_EQ(U8(settings->GetName()), "Syskey");
  // Not shown but saved: the table stays out of the user's sight, yet its contents must go into
  // the file.
  EXPECT_FALSE(settings->IsShown());
  EXPECT_TRUE(settings->IsSaved());
  EXPECT_EQ(settings->GetDisplayGroup(), 900);
  const ColonnaList& view = *settings->GetViews().GetViewAt(0);
  EXPECT_EQ(view.GetViewId(), 1);
  ASSERT_EQ(view.GetColumnCount(), 4);
  const int ids[] = {32010, 32011, 32012, 32020};
  const char* names[] = {"Key1", "Key2", "Key3", "Value"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.GetColumnIdAt(i), ids[i]);
    EXPECT_EQ(U8(view.GetColumnAt(i)->GetName()), names[i]);
  }
  EXPECT_EQ(TestKindCalls().createTables, 1);
  // Made once: a second call keeps the table.
  EXPECT_TRUE(document->CreateSettingsTable());
  EXPECT_EQ(document->GetSettingsTable(), settings);
}

TEST_F(Document, FixUpAddsTheSectionColumnOnlyWhereItIsMissing) {
  BDTabDati* settings = document->GetSettingsTable();
  // Adds a second view with its own id, so the loop below can tell a fix-up of each view from one
  // that stops at the first.
  ColonnaList second = *settings->GetViews().GetViewAt(0);
  second.SetViewId(1000);
  settings->GetViews().SetView(second);
  ASSERT_FALSE(settings->GetViews().GetMasterColumns().HasColumn(4));
  // A copy taken by value before the fix-up; a reference would follow the change and the
  // comparison would prove nothing.
  const TipoVisteList before = table->GetViews();
  document->FixUpLoadedTables();
  ExpectSameViews(before, table->GetViews());  // already has column 4
  for (int i = 0; i < settings->GetViews().GetViewCount(); ++i) {
    const ColonnaList& view = *settings->GetViews().GetViewAt(i);
    // The column goes in at index 2, between Key2 and Key3, so the ids run 32010, 32011, 4, 32012,
    // 32020 and the count grows from 4 to 5.
    EXPECT_EQ(view.GetColumnIdAt(2), 4) << "view " << i;
    EXPECT_EQ(view.GetColumnCount(), 5);
  }
  // The master columns need the same insertion as the views.
  EXPECT_EQ(settings->GetViews().GetMasterColumns().GetColumnIdAt(2), 4);
  EXPECT_EQ(TestKindCalls().upgradeSettings, 1);
}

TEST_F(Document, BindingNeedsTheSettingsTable) {
  EXPECT_TRUE(document->BindSettingsTable());
  document->RemoveUnitsWithId(QulCartella::kSettingsTableId);
  // Binding looks for the table and does not create one. Without it the settings pointer is null,
  // writing a property fails and reading one gives 0, with no crash.
  EXPECT_FALSE(document->BindSettingsTable());
  EXPECT_EQ(document->GetSettingsTable(), nullptr);
  EXPECT_FALSE(document->SetProperty(CStringW(u"x"), CStringW(u"A"), CStringW(u"B"), CStringW(u"C")));
  EXPECT_EQ(document->GetPropertyInt(CStringW(u"A"), CStringW(u"B"), CStringW(u"C")), 0);
}

// --- New-file parameters ---

TEST_F(Document, NewFileParametersFromThisFile) {
  // Four different values, so a parameter filled from the wrong property would show up.
  document->GetProperties().DecimaliImporto = 3;
  document->GetProperties().ArrotondaSu05 = 2;
  document->GetProperties().NazioneNr = 39;
  document->GetProperties().LangID_current = 16;
  DatiNuovaCartella params;
  document->FillNewFileParams(params);
  EXPECT_EQ(params.kind, TipoCartella(110, 110, 100));
  EXPECT_EQ(params.decimals, 3);
  // The second currency takes its decimals from the same property as the first.
  EXPECT_EQ(params.decimalsCurrency2, 3);
  EXPECT_EQ(params.rounding, 2);
  EXPECT_EQ(params.country, 39);
  EXPECT_EQ(params.language, 16);
}

// --- The kind factory ---

TEST(FileKindFactoryTest, VatReportFileBecomesACashBookWithVat) {
  ScopedTestKind kind;
  ScopedMessages messages;
  // The requested type is not kept: 135, 100 becomes 130, 110, and option field 2000 records that
  // the file was asked for as a VAT report.
  std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(TipoCartella(135, 100, 100)));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetType(), TipoCartella(130, 110, 100));
  EXPECT_EQ(U8(document->GetOptionFields().GetField(2000)), "DICHIVA");
  document->InitNewFile();
  TempDir dir;
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("vat.ac2")));
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("vat.ac2"));
  ASSERT_GE(bytes.size(), 12u);
  // Reads the type back from the start of the saved file, low byte first. The three numbers begin
  // four bytes apart, at 0, 4 and 8, and show that the converted type is the one written.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 130);
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 110);
  EXPECT_EQ(bytes[8] | (bytes[9] << 8), 100);
}

TEST(FileKindFactoryTest, KindsWithoutAKindObject) {
  ScopedTestKind kind;
  ScopedMessages messages;
  // Each case pairs a type with whether the factory should return a document. A refusal must
  // return null and also tell the user; a success keeps the requested type, even an unusual
  // version such as 7.
  struct Case {
    TipoCartella type;
    bool made;
  } cases[] = {
      {{100, 140, 100}, true},   // a double-entry kind, although it has no name
      {{110, 150, 7}, true},     // the version does not matter
      {{100, 200, 100}, false},  // the exchange-rate history: no maker installed
      {{400, 100, 100}, false},
      {{410, 110, 100}, false},  // never a kind object
      {{130, 120, 100}, false},  // not catalogued
      {{0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.type.ToString()));
    // Without this, Id(0) could still be the message of an earlier case.
    messages.Clear();
    std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(c.type));
    EXPECT_EQ(document != nullptr, c.made);
    if (!c.made) {
      EXPECT_EQ(messages.Id(0), 3056);
      EXPECT_EQ(messages.Text(0), "Cannot open file: incompatible type or version");
    } else {
      EXPECT_EQ(document->GetType(), c.type);
      EXPECT_NE(document->GetAction(), nullptr);
      EXPECT_EQ(document->GetKindCode(), QulCartella::kKindCashBook);
    }
  }
}

TEST(FileKindFactoryTest, AddressBookVariantsComeFromTheCatalogue) {
  // Static, so the lambda can write to it without a capture. The start value of -1 matches none of
  // the expected variants, so a maker that was never called cannot pass for variant 0.
  static int lastVariant = -1;
  const FileKindMaker previous = SetFileKindMaker(
      FileKindClass::kQulRubrica, [](QulCartella& file, const TipoCartella& type, int variant) -> std::unique_ptr<QulAction> {
        lastVariant = variant;
        return std::make_unique<TestKind>(&file, type);
      });
  const std::pair<TipoCartella, int> cases[] = {
      {{400, 100, 100}, 0}, {{400, 110, 100}, 1}, {{400, 120, 100}, 2}};
  for (const auto& [type, variant] : cases) {
    std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(type));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(lastVariant, variant);
  }
  // The makers are shared by the whole process. The case table above expects type 400, 100 to fail
  // for want of a maker, so the earlier one has to be put back.
  SetFileKindMaker(FileKindClass::kQulRubrica, previous);
}

// --- The password check ---

class ScriptedDialogs : public UnattendedUserDialogs {
 public:
  // Plays the user at the password box. The prompt is recorded before the answer is chosen, so a
  // cancelled box counts too. An empty entry or an empty list means cancel; an empty entry stays
  // at the front, so later boxes are cancelled as well.
  bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) override {
    prompts.push_back(U8(prompt) + "|" + U8(fileName));
    if (answers.empty() || !answers.front().has_value()) return false;
    password = CStringW::FromStdUtf8(*answers.front());
    answers.erase(answers.begin());
    return true;
  }
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> prompts;
};

// Adds a password and scripted dialogs to the document fixture.
class PasswordCheck : public Document {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since it creates the document that gets the password.
    Document::SetUp();
    document->GetProperties().SetPassword(CStringW(u"Secret"));
  }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (size_t i = 0; i < messages.Count(); ++i) ids.push_back(messages.Id(i));
    return ids;
  }

  ScriptedDialogs dialogs;
  // Declared after the dialogs so that it is destroyed before them, which ends the installation
  // while the object still exists.
  ScopedInstall<IUserDialogs> dialogsSwap{&dialogs};
};

TEST_F(PasswordCheck, TypedTextIsComparedInUpperCase) {
  EXPECT_TRUE(document->CheckPassword(CStringW(u"secret")));
  // A text passed in gets one try: a wrong one gives a single message and false, and no box opens.
  EXPECT_FALSE(document->CheckPassword(CStringW(u"secrets")));
  EXPECT_EQ(Ids(), std::vector<int>{3064});
  EXPECT_EQ(messages.Text(0), "Invalid password");
  EXPECT_TRUE(dialogs.prompts.empty());
}

TEST_F(PasswordCheck, EmptyTextAsksUntilTheRightAnswer) {
  dialogs.answers = {std::string("wrong"), std::string("SECRET")};
  EXPECT_TRUE(document->CheckPassword(CStringW()));
  EXPECT_EQ(Ids(), std::vector<int>{3064});
  ASSERT_EQ(dialogs.prompts.size(), 2u);
  // The first 15 characters are the prompt and the separator; the file name after it is left out
  // of the check.
  EXPECT_EQ(dialogs.prompts[0].substr(0, 15), "Enter password|");
}

TEST_F(PasswordCheck, FourWrongAnswersOrCancelEndTheAsking) {
  // The fifth answer is right but is not reached: four wrong ones give four times 3064, then 3065
  // ends the asking, with four prompts in all.
  dialogs.answers = {std::string("1"), std::string("2"), std::string("3"), std::string("4"), std::string("secret")};
  EXPECT_FALSE(document->CheckPassword(CStringW()));
  EXPECT_EQ(Ids(), (std::vector<int>{3064, 3064, 3064, 3064, 3065}));
  EXPECT_EQ(messages.Text(4), "Maximum number of attempts to introduce password has been reached");
  EXPECT_EQ(dialogs.prompts.size(), 4u);

  messages.Clear();
  dialogs.answers = {std::nullopt};
  EXPECT_FALSE(document->CheckPassword(CStringW()));
  // A cancel ends the asking at once, with the closing message but no report of a wrong password.
  EXPECT_EQ(Ids(), std::vector<int>{3065});
}

TEST_F(PasswordCheck, ClearTextPasswordOfAnOlderFileMatchesInAnyCase) {
  // Written directly to the field, bypassing SetPassword, to get a stored text that is not in the
  // form SetPassword leaves.
  document->GetProperties().PW = CStringW(u"lower");  // stored as an older file did
  EXPECT_TRUE(document->CheckPassword(CStringW(u"LOWER")));
  EXPECT_TRUE(document->CheckPassword(CStringW(u"lower")));
  document->GetProperties().PW.Empty();
  // With no password stored, an empty text passes at once instead of opening the box.
  EXPECT_TRUE(document->CheckPassword(CStringW()));  // no password
  EXPECT_TRUE(dialogs.prompts.empty());
}

// --- Commands ---

TEST_F(Document, SaveIsEnabledWhenModifiedAndEmailWithAPath) {
  OWL::TCommandEnabler save(2145);
  // The return value says that the document answers for this command; whether it may be used is in
  // the enabler. So true goes together with a disabled command here.
  ASSERT_TRUE(document->HandleCommandEnable(save));
  EXPECT_FALSE(save.IsEnabled());
  document->SetModified(true);
  // A fresh enabler, so that its state comes from this query and not from the one before.
  OWL::TCommandEnabler saveAgain(2145);
  document->HandleCommandEnable(saveAgain);
  EXPECT_TRUE(saveAgain.IsEnabled());
  OWL::TCommandEnabler email(2148);
  ASSERT_TRUE(document->HandleCommandEnable(email));
  // The new document has no file path yet, so there is nothing to send.
  EXPECT_FALSE(email.IsEnabled());
  EXPECT_TRUE(document->HandleCommand(2270));
  EXPECT_TRUE(document->HasCommandHandler(2228));
  EXPECT_FALSE(document->HasCommandHandler(9999));
}

TEST_F(Document, SaveIsDisabledWhileTheApplicationIsBusy) {
  class BusyShell : public IDocumentManagerShell {
   public:
    bool IsBusy() override { return true; }
  } shell;
  // The document is marked modified, which would normally enable saving, so the busy shell is the
  // one reason left for the disabled state.
  document->SetModified(true);
  OWL::TCommandEnabler save(CommandIds::kSave);
  bool handled = false;
  {
    // The inner block limits the installation to this one query; the busy shell is out of use
    // again before the checks and before it is destroyed.
    ScopedInstall<IDocumentManagerShell> swap(&shell);
    handled = document->HandleCommandEnable(save);
  }
  EXPECT_TRUE(handled);
  EXPECT_FALSE(save.IsEnabled());
}

}  // namespace
