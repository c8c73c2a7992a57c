// Table helpers on the document classes: parameter records in the settings
// table, the greatest integer of a table column, the system columns of a
// view, the choice list of a view's columns and the column difference over a
// table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

#include "../common/FakeRecordParams.h"
#include "../common/TestText.h"

namespace {

using Strings = std::vector<std::string>;

using testtext::U8;

// The expected names Index, SysCod and Section below are the ones AddSystemColumns gives for this
// language value.
constexpr unsigned kEnglish = 9;

using testcommon::FakeParams;

// GoogleTest builds a new fixture object for each test, so rows saved by one test are not seen by
// the next.
class DocumentHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    document = std::make_unique<QulCartella>(DatiNuovaCartella());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the settings
    // table without checking its pointer.
    ASSERT_TRUE(document->CreateSettingsTable());
  }

  // Dereferences the table pointer unchecked, so it must not be called after a test has set the
  // settings table to null.
  RigaList& SettingsRows() { return document->GetSettingsTable()->GetRows(); }

  std::unique_ptr<QulCartella> document;
};

// Sets only the name and the id; everything else keeps the defaults of Colonna, among them the
// visible flag that a test below relies on.
Colonna NamedColumn(const char16_t* name, int id) {
  Colonna column;
  column.SetNameAsIs(CStringW(name));
  column.SetColumnId(id);
  return column;
}

// Collects the field in list order, so one comparison checks both the content and the order of the
// items.
Strings ChoiceFields(const ListaContCampo& list, int key) {
  Strings fields;
  for (const ContCampo& item : list) fields.push_back(U8(item.GetField(key)));
  return fields;
}

}  // namespace

// --- Parameter records in the settings table ---

TEST_F(DocumentHelpers, ParameterRecordRoundTripsUnderTwoKeysWithBaseZero) {
  FakeParams saved;
  saved.lastPage = 3;
  saved.name = u"Balance sheet";
  // The result tells whether the document changed, not whether the save worked: the first save
  // adds a record and returns true, the identical second one returns false.
  EXPECT_TRUE(SaveObjectToDocument(document.get(), saved, u"TABELLA_10", u"DatiExport"));
  // The same state again changes nothing.
  EXPECT_FALSE(SaveObjectToDocument(document.get(), saved, u"TABELLA_10", u"DatiExport"));

  // One record under (k1, k2, empty k3) holding the fields from key 1 on.
  ASSERT_EQ(SettingsRows().GetCount(), 1);
  ContCampo record;
  ASSERT_TRUE(SettingsRows().GetRecord(record, u"TABELLA_10", u"DatiExport", CStringW()));
  EXPECT_EQ(U8(record.GetField(1)), "3");
  EXPECT_EQ(U8(record.GetField(1001)), "Balance sheet");

  FakeParams loaded;
  EXPECT_TRUE(LoadObjectFromDocument(document.get(), loaded, u"TABELLA_10", u"DatiExport"));
  // FakeParams starts with a loadedBase of -1, so 0 shows both that the object was asked to load
  // and which base it was given.
  EXPECT_EQ(loaded.loadedBase, 0);
  EXPECT_EQ(loaded.lastPage, 3);
  EXPECT_EQ(U8(loaded.name), "Balance sheet");

  // A changed field must update the record in place: the result is true again, but the row count
  // stays at 1.
  saved.lastPage = 4;
  EXPECT_TRUE(SaveObjectToDocument(document.get(), saved, u"TABELLA_10", u"DatiExport"));
  EXPECT_EQ(SettingsRows().GetCount(), 1);
  ASSERT_TRUE(LoadObjectFromDocument(document.get(), loaded, u"TABELLA_10", u"DatiExport"));
  EXPECT_EQ(loaded.lastPage, 4);
}

TEST_F(DocumentHelpers, ParameterRecordMissingLeavesTheObjectAlone) {
  FakeParams saved;
  saved.lastPage = 2;
  ASSERT_TRUE(SaveObjectToDocument(document.get(), saved, u"TABELLA_10", u"DatiExport"));

  FakeParams untouched;
  untouched.lastPage = 7;
  // Each call gets one key wrong, first the second key and then the first, so a record is found
  // only when both match.
  EXPECT_FALSE(LoadObjectFromDocument(document.get(), untouched, u"TABELLA_10", u"DatiImport"));
  EXPECT_FALSE(LoadObjectFromDocument(document.get(), untouched, u"TABELLA_11", u"DatiExport"));
  // Still -1, so a missing record is noticed before the object is asked to load anything.
  EXPECT_EQ(untouched.loadedBase, -1);
  EXPECT_EQ(untouched.lastPage, 7);
}

TEST_F(DocumentHelpers, ParameterRecordNeedsAFileWithASettingsTable) {
  FakeParams params;
  params.lastPage = 5;
  // The cast gives the null pointer a definite document type; a bare nullptr carries none.
  EXPECT_FALSE(SaveObjectToDocument(static_cast<QulCartella*>(nullptr), params, u"A", u"B"));
  EXPECT_FALSE(LoadObjectFromDocument(static_cast<const QulCartella*>(nullptr), params, u"A", u"B"));

  // Takes the settings table away in two steps: the units with its id, then the document's own
  // pointer to it. From here on SettingsRows() would dereference null.
  document->RemoveUnitsWithId(QulCartella::kSettingsTableId);
  document->SetSettingsTable(nullptr);
  EXPECT_FALSE(SaveObjectToDocument(document.get(), params, u"A", u"B"));
  EXPECT_FALSE(LoadObjectFromDocument(document.get(), params, u"A", u"B"));
  EXPECT_EQ(params.loadedBase, -1);
  EXPECT_EQ(FindSettingsRows(document.get()), nullptr);
}

// --- Greatest integer of a table column ---

TEST_F(DocumentHelpers, MaxColumnIntOfTableReadsEveryRow) {
  BDTabDati table(document.get(), 10);
  // An empty table and a null table both give 0, so a result of 0 alone does not prove that a row
  // holds 0.
  EXPECT_EQ(MaxColumnIntOfTable(&table, 5), 0);
  EXPECT_EQ(MaxColumnIntOfTable(nullptr, 5), 0);

  // The greatest value stands third, after a negative and an empty text and before a smaller
  // number, so neither the first nor the last row gives the right answer.
  for (const char16_t* value : {u"-7", u"", u"12", u"3"}) {
    Riga row;
    row.SetField(5, CStringW(value));
    table.GetRows().AppendRow(row, true);
  }
  EXPECT_EQ(MaxColumnIntOfTable(&table, 5), 12);
  // Compared as numbers, not as texts ("9" > "12" as text).
  table.GetRows().SetField(1, 5, CStringW(u"9"));
  // Row 1 held the empty text and now holds 9, which makes the rows -7, 9, 12 and 3.
  EXPECT_EQ(MaxColumnIntOfTable(&table, 5), 12);

  // Only negative values: the greatest of them, not 0.
  BDTabDati negatives(document.get(), 11);
  // A search that started from 0 instead of from the first value would return 0 here.
  for (const char16_t* value : {u"-9", u"-4"}) {
    Riga row;
    row.SetField(5, CStringW(value));
    negatives.GetRows().AppendRow(row, true);
  }
  EXPECT_EQ(MaxColumnIntOfTable(&negatives, 5), -4);
}

// --- System columns of a view ---

TEST(SystemColumns, AppendsIndexSysCodAndSectionHidden) {
  ColonnaList view;
  ASSERT_TRUE(view.AddColumn(NamedColumn(u"Account", 1000)));
  AddSystemColumns(view, kEnglish);

  struct Expected {
    int id;
    const char* name;
    bool systemProtected;
  };
  // Listed in the order in which the columns are appended; only the first two are system
  // protected.
  const Expected expected[] = {{1, "Index", true}, {2, "SysCod", true}, {4, "Section", false}};
  ASSERT_EQ(view.GetColumnCount(), 4);
  EXPECT_EQ(view.GetColumnIdAt(0), 1000);  // appended after what was there
  for (int i = 0; i < 3; ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    // Index 0 is the Account column, so the system columns stand at 1 to 3.
    const Colonna& column = *view.GetColumnAt(i + 1);
    EXPECT_EQ(column.GetColumnId(), e.id);
    EXPECT_EQ(U8(column.GetName()), e.name);
    EXPECT_EQ(U8(column.GetId()), e.name);
    EXPECT_EQ(U8(column.GetHeader1()), e.name);
    EXPECT_EQ(column.GetType(), TipoDato::kText);
    EXPECT_EQ(column.GetWidth(), 100);
    EXPECT_EQ(column.GetAlignment(), 0);
    EXPECT_FALSE(column.IsVisible());
    EXPECT_TRUE(column.IsSystem());
    EXPECT_EQ(column.IsSystemProtected(), e.systemProtected);
  }
}

TEST(SystemColumns, AColumnIdAlreadyInTheViewIsKept) {
  ColonnaList view;
  ASSERT_TRUE(view.AddColumn(NamedColumn(u"OwnSection", 4)));
  AddSystemColumns(view, kEnglish);
  // Id 4 is taken, so only ids 1 and 2 are added: 1 + 2 = 3 columns. The match goes by id, since
  // the name OwnSection differs from Section.
  ASSERT_EQ(view.GetColumnCount(), 3);
  EXPECT_EQ(U8(view.FindColumn(4)->GetName()), "OwnSection");
  // An appended Section would be hidden, so a visible column shows that the flags were kept too.
  EXPECT_TRUE(view.FindColumn(4)->IsVisible());
  EXPECT_EQ(view.GetColumnIdAt(1), 1);
  EXPECT_EQ(view.GetColumnIdAt(2), 2);
}

// --- Choice list of a view's columns ---

TEST(ColumnChoiceList, OneItemPerColumnInNaturalNameOrder) {
  ColonnaList view;
  ASSERT_TRUE(view.AddColumn(NamedColumn(u"Date", 1001)));
  ASSERT_TRUE(view.AddColumn(NamedColumn(u"Amount10", 1002)));
  ASSERT_TRUE(view.AddColumn(NamedColumn(u"Amount9", 4096)));

  ListaContCampo list;
  // A leftover item shows that BuildChoiceList empties the list before it fills it.
  list.AppendChoice(CStringW(u"stale"));
  BuildChoiceList(view, list, false);
  // Field 1 holds the column id and fields 3 and 4 the name. Natural order compares digits as
  // numbers, so Amount9 comes before Amount10, where plain text order would reverse them; the ids
  // just follow their names.
  EXPECT_EQ(ChoiceFields(list, 1), (Strings{"4096", "1002", "1001"}));
  EXPECT_EQ(ChoiceFields(list, 3), (Strings{"Amount9", "Amount10", "Date"}));
  EXPECT_EQ(ChoiceFields(list, 4), (Strings{"Amount9", "Amount10", "Date"}));

  BuildChoiceList(view, list, true);
  // The list still held three items from the call before; three columns plus the empty item make
  // 4, not 7.
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(0)->CountNonEmpty(), 0);
  EXPECT_EQ(ChoiceFields(list, 1), (Strings{"", "4096", "1002", "1001"}));
}

TEST(ColumnChoiceList, EmptyViewGivesOnlyTheEmptyItem) {
  const ColonnaList view;
  ListaContCampo list;
  list.AppendChoice(CStringW(u"stale"));
  BuildChoiceList(view, list, false);
  EXPECT_EQ(list.GetCount(), 0);
  BuildChoiceList(view, list, true);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->CountNonEmpty(), 0);
}

// --- Column difference over a table ---

TEST_F(DocumentHelpers, ColumnDifferenceOverTheTableRows) {
  BDTabDati table(document.get(), 10);
  const char16_t* values[][2] = {{u"10", u"3"}, {u"3", u"3"}, {u"", u"2.5"}, {u"7.125", u""}};
  for (const auto& pair : values) {
    Riga row;
    row.SetField(1, CStringW(pair[0]));
    row.SetField(2, CStringW(pair[1]));
    // Old text in the target column shows that each row is written, also where the result is
    // empty.
    row.SetField(3, CStringW(u"stale"));
    table.GetRows().AppendRow(row, true);
  }
  // 10 - 3, 3 - 3 (zero: empty), 0 - 2.5, 7.125 - 0 rounded half up.
  ComputeColumnDifference(&table, 1, 2, 3, 2, 3);
  Strings c;
  for (const auto& row : table.GetRows()) c.push_back(U8(row->GetField(3)));
  // The second row, 3 - 3, turns its old text into an empty one instead of 0.00. 7.125 lies
  // halfway between 7.12 and 7.13 and goes up.
  EXPECT_EQ(c, (Strings{"7.00", "", "-2.50", "7.13"}));

  // A column id 0 or no table: nothing changes.
  table.GetRows().SetField(1, 3, CStringW(u"kept"));
  // With target column 0 nothing may be written; a real run would empty this cell again, because
  // the row is 3 - 3.
  ComputeColumnDifference(&table, 1, 2, 0, 2, 3);
  EXPECT_EQ(U8(table.GetRows().GetAt(1)->GetField(3)), "kept");
  // Nothing to compare here: the call only has to return without touching the null table.
  ComputeColumnDifference(static_cast<BDTabDati*>(nullptr), 1, 2, 3, 2, 3);
}
