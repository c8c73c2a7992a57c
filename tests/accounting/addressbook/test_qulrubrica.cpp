// The address-book kind: a new file of each variant has the table, views and
// default layouts of its variant; both label set-ups are kept in the
// settings table and survive save and reopen; Acronym is an upper-case key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ColonnaList.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "test_address_book_fixture.h"

using namespace addrtest;

namespace {

// Creates address-book files of kinds 100, 110 and 120 through the application's document manager
// and compares the table, views, layouts and print settings of each with a list of expected
// values. Column lists and layout records are flattened into space-separated numbers, so one
// string comparison checks both content and order. The fixture puts the address-book maker in
// place for a test and restores the earlier one afterwards. Further tests store and look up an
// upper-case key, save and reopen two changed label set-ups, and take the data table away. The
// last two need no document: they read and write a set-up record directly.
std::string Ids(const ColonnaList& view, bool visibleOnly) {
  std::string text;
  for (int i = 0; i < view.GetColumnCount(); ++i) {
    const Colonna* column = view.GetColumnAt(i);
    if (visibleOnly && !column->IsVisible()) continue;
    if (!text.empty()) text += " ";
    text += std::to_string(column->GetColumnId());
  }
  return text;
}

// Walks the keys from 1 to the highest one, so the text follows key order. A gap in the keys would
// show up as 0, because an absent field reads as 0.
std::string Items(const ContCampo& layout) {
  std::string text;
  for (int key = 1; key <= layout.GetHighestKey(); ++key) {
    if (!text.empty()) text += " ";
    text += std::to_string(layout.GetFieldInt(key));
  }
  return text;
}

// The strings must have the exact form that Ids and Items produce: numbers in order, one space
// between them, none at the ends. An empty string means that no column is visible or the layout
// has no items.
struct VariantExpectation {
  int kind;
  int variant;
  const char* tableName;
  int keyColumn;
  const char* columns;       // the master list
  const char* baseVisible;   // view 1
  const char* selectVisible; // view 10 "Select"
  const char* completeVisible;  // view 2 "Complete"
  const char* layout;
};

// Columns 1, 2, 4 and 1002 are in each master list but visible in none of the three views. Select
// and Complete differ only for kind 120, where Complete also shows 1010, 1030 and 1031. In the
// layouts 1310 is the value of StruStampaEtichette::kReturn, as the reopened layout further down
// shows.
const VariantExpectation kVariants[] = {
    {100, 0, "Data", 0, "1 2 4 1000 1001 1002 1050", "", "1000 1001 1050", "1000 1001 1050", ""},
    {110, 1, "Labels", 0, "1 2 4 1000 1001 1002 1050 1010 1011 1012 1013 1014 1015 1016 1017 1018",
     "1010 1011 1012 1013 1014 1015 1016 1017 1018", "1000 1001 1050 1010 1011 1012 1013 1014 1015 1016 1017 1018",
     "1000 1001 1050 1010 1011 1012 1013 1014 1015 1016 1017 1018",
     "1010 1310 1011 1310 1012 1310 1013 1310 1014 1310 1015 1310 1016 1310 1017 1310 1018"},
    {120, 2, "Addresses", 1010,
     "1 2 4 1000 1001 1002 1050 1010 1024 1011 1012 1014 1015 1016 1017 1018 1019 1020 1022 1037 1023 1026 1029 "
     "1030 1031 1027 1028 1035 1036 1040 1041 1042 1025 1021",
     "1024 1011 1012 1014 1015 1016 1017 1018 1019 1020 1022 1037 1023 1026 1029 1025 1021",
     "1000 1001 1050 1024 1011 1012 1014 1015 1016 1017 1018 1019 1020 1022 1037 1023 1026 1029 1025 1021",
     "1000 1001 1050 1010 1024 1011 1012 1014 1015 1016 1017 1018 1019 1020 1022 1037 1023 1026 1029 1030 1031 "
     "1025 1021",
     "1024 1310 1011 1300 1012 1310 1014 1310 1015 1310 1016 1310 1017 1300 1018 1310 1020 1310"},
};

class NewAddressBook : public ::testing::Test {
 protected:
  NewAddressBook() {
    // The returned maker has to be kept before InstallAddressBookKind runs; taken later, it would
    // be the address-book maker itself and the destructor would restore nothing.
    m_previous = SetFileKindMaker(FileKindClass::kQulRubrica, nullptr);
    InstallAddressBookKind();
  }
  ~NewAddressBook() override { SetFileKindMaker(FileKindClass::kQulRubrica, m_previous); }
  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;

 private:
  FileKindMaker m_previous = nullptr;
};

TEST_F(NewAddressBook, EachVariantHasItsTableViewsAndLayouts) {
  for (const VariantExpectation& expected : kVariants) {
    SCOPED_TRACE("400." + std::to_string(expected.kind));
    QulCartella* file =
        app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, expected.kind, 100)), false);
    // A failed ASSERT leaves the whole test function, so the variants after it are not tried; the
    // trace gives the kind that failed, such as "400.110".
    ASSERT_NE(file, nullptr);
    auto* kind = dynamic_cast<QulRubrica*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetVariant(), expected.variant);
    EXPECT_EQ(file->GetFirstTableId(), 100);
    EXPECT_EQ(file->GetKindCode(), QulCartella::kKindAddressBook);
    BDTabDati* table = file->GetTable(100);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(kind->GetDataTable(), table);
    EXPECT_EQ(Utf8(table->GetName()), expected.tableName);
    EXPECT_EQ(table->GetKeyColumn(), expected.keyColumn);
    EXPECT_EQ(table->GetRowCount(), 1);
    EXPECT_TRUE(table->IsSaved());
    EXPECT_TRUE(table->IsShown());
    const TipoVisteList& views = table->GetViews();
    ASSERT_EQ(views.GetViewCount(), 3);
    // Passing false lists hidden columns as well, so this fixes the full set and order of the
    // master columns; the view checks below pass true and see only the visible ones.
    EXPECT_EQ(Ids(views.GetMasterColumns(), false), expected.columns);
    const ColonnaList* base = views.FindView(1);
    const ColonnaList* select = views.FindView(10);
    const ColonnaList* complete = views.FindView(2);
    ASSERT_TRUE(base != nullptr && select != nullptr && complete != nullptr);
    EXPECT_EQ(Utf8(base->GetName()), "Base");
    EXPECT_EQ(Utf8(select->GetName()), "Select");
    EXPECT_EQ(Utf8(complete->GetName()), "Complete");
    EXPECT_EQ(Ids(*base, true), expected.baseVisible);
    EXPECT_EQ(Ids(*select, true), expected.selectVisible);
    EXPECT_EQ(Ids(*complete, true), expected.completeVisible);
    for (int i = 0; i < base->GetColumnCount(); ++i) EXPECT_TRUE(base->GetColumnAt(i)->IsSystem());
    // Both set-ups of a new file start with the same default layout, which for kind 100 is empty.
    EXPECT_EQ(Items(kind->GetLayout(0)), expected.layout);
    EXPECT_EQ(Items(kind->GetLayout(1)), expected.layout);
    // The print settings of a new file are the defaults of a set-up.
    ContCampo defaults;
    // The defaults come from a default-constructed set-up written with base 0, so this check
    // follows any change of those defaults without new numbers here.
    StruStampaEtichette().SaveToRecord(defaults, 0);
    EXPECT_TRUE(kind->GetPrintSettings(0).Equals(defaults));
    EXPECT_TRUE(kind->GetPrintSettings(1).Equals(defaults));
    EXPECT_EQ(kind->GetMenuId(0), 7810);
    EXPECT_EQ(kind->GetMenuTitleId(0), 7811);
    // Only entry 0 has a menu. One sum per entry covers both the menu id and the title id.
    for (int n = 1; n < 10; ++n) EXPECT_EQ(kind->GetMenuId(n) + kind->GetMenuTitleId(n), 0);
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  }
}

TEST_F(NewAddressBook, AddressColumnsHaveTheirTypesAndAcronymIsAnUpperCaseKey) {
  QulCartella* file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, 120, 100)), false);
  ASSERT_NE(file, nullptr);
  BDTabDati& table = *file->GetTable(100);
  const ColonnaList& columns = table.GetColumns();
  EXPECT_EQ(Utf8(columns.FindColumn(1017)->GetName()), "Zip");
  EXPECT_EQ(Utf8(columns.FindColumn(1037)->GetHeader1()), "Mobile");
  // Reused for each lookup, which is why every GetColumnType call is asserted: after a failed one
  // the type of the previous column could still be in here.
  TipoDato type;
  ASSERT_TRUE(table.GetColumnType(1027, type));
  EXPECT_EQ(type.GetType(), TipoDato::kDate);
  ASSERT_TRUE(table.GetColumnType(1035, type));
  EXPECT_EQ(type.GetType(), TipoDato::kAmount);
  ASSERT_TRUE(table.GetColumnType(1012, type));
  EXPECT_EQ(type.GetMaxLength(), 1024);

  // Writes into the single row a new file starts with. The row itself is read next, so the text
  // must already be stored as "ABC" and not merely displayed that way.
  ASSERT_TRUE(table.SetCellValue(0, 1010, W("abc")));
  EXPECT_EQ(Utf8(table.GetRows().GetAt(0)->GetField(1010)), "ABC");
  // Starts at -1 so that a lookup which reports success without setting the row cannot pass for
  // row 0.
  int32_t row = -1;
  EXPECT_TRUE(table.FindRowByKey(1010, W("ABC"), row));
  EXPECT_EQ(row, 0);
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));
}

TEST_F(NewAddressBook, BothSetUpsSurviveSaveAndReopen) {
  savetest::TempDir dir;
  QulCartella* file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, 100, 100)), false);
  ASSERT_NE(file, nullptr);
  auto* kind = dynamic_cast<QulRubrica*>(file->GetAction());
  // The two set-ups differ in their fields and in layout length (three items against one), so
  // swapping them or storing one twice would be noticed.
  StruStampaEtichette first;
  first.labelsAcross = 2;
  first.labelsDown = 7;
  first.pageMarginLeft = 150;
  first.warnTextExceeds = false;
  first.AddLayoutItem(1000);
  first.AddLayoutItem(StruStampaEtichette::kReturn);
  first.AddLayoutItem(1001);
  StruStampaEtichette second;
  second.landscape = true;
  second.baseFontSize = 10;
  second.AddLayoutItem(1002);
  ContCampo record1;
  ContCampo record2;
  first.SaveToRecord(record1, 0);
  second.SaveToRecord(record2, 0);
  // Print settings and layout are handed over separately because they are separate records, stored
  // as ccStampa and ccDisposizioneCampi.
  kind->SetPrintSettings(0, record1);
  kind->SetLayout(0, first.layout);
  kind->SetPrintSettings(1, record2);
  kind->SetLayout(1, second.layout);
  const std::string path = dir / "labels.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  // Stored under their keys in the settings table.
  ContCampo stored;
  // The index counts from 0 but the stored name from 1: set-up 1 is found under ETIC2 and set-up 0
  // under ETIC1.
  ASSERT_TRUE(file->GetSettingsTable()->GetRows().GetRecord(stored, W("RUBR"), W("ETIC2"), W("ccDisposizioneCampi")));
  EXPECT_EQ(Items(stored), "1002");
  ASSERT_TRUE(file->GetSettingsTable()->GetRows().GetRecord(stored, W("RUBR"), W("ETIC1"), W("ccStampa")));
  // With base 0, key 18 holds labelsAcross and key 11 pageMarginLeft.
  EXPECT_EQ(stored.GetFieldInt(18), 2);
  EXPECT_EQ(stored.GetFieldInt(11), 150);
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));

  bool alreadyOpen = false;
  // The first document is closed by now, so the values checked below have to come from the saved
  // file.
  QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  ASSERT_NE(opened, nullptr);
  auto* reopened = dynamic_cast<QulRubrica*>(opened->GetAction());
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->GetPrintSettings(0).Equals(record1));
  EXPECT_TRUE(reopened->GetPrintSettings(1).Equals(record2));
  EXPECT_EQ(Items(reopened->GetLayout(0)), "1000 1310 1001");
  EXPECT_EQ(Items(reopened->GetLayout(1)), "1002");
  StruStampaEtichette read;
  // The base must be the one used for saving, here 0, or the fields would be looked up under other
  // keys.
  read.LoadFromRecord(reopened->GetPrintSettings(0), 0);
  EXPECT_EQ(read.labelsAcross, 2);
  EXPECT_EQ(read.labelsDown, 7);
  EXPECT_EQ(read.pageMarginLeft, 150);
  EXPECT_FALSE(read.warnTextExceeds);
  // Never set in this test, so it is the default that has to survive. A record without the field
  // reads as false, hence true proves that it was stored.
  EXPECT_TRUE(read.centreHorizontally);
  ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
}

TEST_F(NewAddressBook, FileWithoutTheDataTableDoesNotBind) {
  QulCartella* file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, 120, 100)), false);
  ASSERT_NE(file, nullptr);
  auto* kind = dynamic_cast<QulRubrica*>(file->GetAction());
  // The kind was bound to this table when the file was created. Binding again must fail and also
  // clear the old pointer, which would otherwise refer to a table no longer in the file.
  file->RemoveUnitsWithId(100);
  EXPECT_FALSE(kind->BindTables());
  EXPECT_EQ(kind->GetDataTable(), nullptr);
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));
}

// A set-up record from the file is read with its counts and sizes raised to
// their least values (absent fields read 0) and negative margins as 0, so no
// stored value divides the label grid by zero.
TEST(LabelSettingsRecord, ReadingClampsCountsSizesAndMargins) {
  // Each pair is a key and its value: 18 across, 19 down, 27 base font size, 28 least font size,
  // 11 left margin. The counts have an upper limit too: 2000000000 and 100000 both become 100. The
  // base size is at least 1, while the least size may be 0.
  const struct {
    const char* name;
    std::initializer_list<std::pair<int, int>> fields;
    int across, down, base, minimum;
    double pageLeft;
  } cases[] = {
      {"empty record", {}, 1, 1, 1, 0, 0},
      {"zeros and negatives", {{18, -3}, {19, 0}, {27, -12}, {28, -1}, {11, -500}}, 1, 1, 1, 0, 0},
      {"in range", {{18, 4}, {19, 10}, {27, 9}, {28, 6}, {11, 250}}, 4, 10, 9, 6, 250},
      {"huge counts", {{18, 2000000000}, {19, 100000}}, 100, 100, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContCampo record;
    for (const auto& [key, value] : c.fields) record.SetFieldInt(key, value);
    StruStampaEtichette settings;
    settings.LoadFromRecord(record, 0);
    EXPECT_EQ(settings.labelsAcross, c.across);
    EXPECT_EQ(settings.labelsDown, c.down);
    EXPECT_EQ(settings.baseFontSize, c.base);
    EXPECT_EQ(settings.minFontSize, c.minimum);
    EXPECT_EQ(settings.pageMarginLeft, c.pageLeft);
    // No case sets the flag fields, so both flags must be overwritten with false even where a new
    // set-up starts with true.
    EXPECT_FALSE(settings.centreHorizontally);
    EXPECT_FALSE(settings.warnTextExceeds);
  }
}

TEST(LabelSettingsRecord, SaveWritesTheKeysOfItsBaseAndDropsZeros) {
  StruStampaEtichette settings;
  settings.lastPage = 2;
  settings.pageMarginTop = 125.9;
  settings.reduceToFit = false;
  settings.minFontSize = 0;
  ContCampo record;
  settings.SaveToRecord(record, 100);
  std::string fields;
  // NextKey(0) gives the first key and a result of 0 or less ends the walk. Each field adds
  // "key=value" and a space, so the expected text ends in a space.
  for (int key = record.NextKey(0); key > 0; key = record.NextKey(key)) {
    fields += std::to_string(key) + "=" + Utf8(record.GetField(key)) + " ";
  }
  // Base 100 is added to each key, so labelsAcross moves from 18 to 118. The top margin 125.9 is
  // cut to 125, not rounded. The zero least font size would be key 128 and is missing, as is the
  // field of the false reduceToFit.
  EXPECT_EQ(fields,
            "101=2 112=125 114=10 115=10 116=10 117=10 118=3 119=8 124=1 125=1 127=12 130=1 ");
}

}  // namespace
