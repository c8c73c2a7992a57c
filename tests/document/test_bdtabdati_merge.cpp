// The data table: column changes, merging another table (columns, rows and
// memorized texts) and the identifiers given to rows for the exporters.

#include <set>
#include <string>
#include <vector>

#include "test_bdtabdati_support.h"

#include "document/StoriaUndo.h"

namespace tabletest {
namespace {

class BDTabDatiMerge : public TableTest {
 protected:
  // Column ids of the master list, in order.
  static std::vector<int> ColumnIds(const BDTabDati& table) {
    std::vector<int> ids;
    for (const Colonna& column : table.GetColumns().GetColumns()) ids.push_back(column.GetColumnId());
    return ids;
  }
  static std::string ColumnName(const BDTabDati& table, int id) {
    const Colonna* column = table.GetColumns().FindColumn(id);
    return column ? Utf8(column->GetName()) : "missing";
  }
  // A table of its own columns: {id, name, type}.
  struct Def {
    int id;
    const char* name;
    int type;
  };
  std::unique_ptr<BDTabDati> TableOf(std::vector<Def> defs, int rows) {
    auto table = std::make_unique<BDTabDati>(&file, kTableId);
    ColonnaList view;
    view.SetViewId(1);
    for (const Def& d : defs) view.AddColumn(MakeColumn(d.name, d.id, TipoDato(d.type)));
    table->GetViews().SetView(view);
    for (int r = 0; r < rows; ++r) {
      Riga row;
      for (const Def& d : defs) row.SetField(d.id, W((std::string(d.name) + std::to_string(r)).c_str()));
      table->GetRows().AppendRow(row, true);
    }
    table->SetModified(false);
    return table;
  }
};

TEST_F(BDTabDatiMerge, DeletedColumnsLoseTheirValuesEverywhere) {
  auto table = MakeTable({"1000"});
  table->GetRows().SetField(0, kCode, W("AB"));
  Riga text;
  text.SetField(kCode, W("CD"));
  text.SetField(kAccount, W("2000"));
  table->GetMemorizedTexts().AppendRow(text, true);
  ColonnaList second = TestColumns();
  second.SetViewId(1000);
  table->GetViews().SetView(second);
  // The row copied (Data > Copy rows) before the field is deleted: pasted
  // into a field that takes the deleted field's id later, it would bring
  // the deleted field's value with it.
  StoriaUndo& history = file.GetUndoHistory();
  history.SetDeletedRowsTable(table.get());
  history.GetDeletedRows().AppendRow(*table->GetRows().GetAt(0), true);

  ColonnaList edited(table->GetColumns());
  edited.FindColumn(kCode)->SetDeleted(true);
  table->ApplyColumnChanges(edited);

  EXPECT_FALSE(table->GetColumns().HasColumn(kCode));
  EXPECT_FALSE(table->GetViews().FindView(1)->HasColumn(kCode));
  EXPECT_FALSE(table->GetViews().FindView(1000)->HasColumn(kCode));
  EXPECT_EQ(Cell(*table, 0, kCode), "");
  EXPECT_EQ(Cell(*table, 0, kAccount), "1000");
  EXPECT_FALSE(table->GetMemorizedTexts().GetAt(0)->values.HasAnyKey(kCode));
  EXPECT_EQ(Utf8(table->GetMemorizedTexts().GetAt(0)->GetField(kAccount)), "2000");
  ASSERT_EQ(history.GetDeletedRows().GetCount(), 1);
  EXPECT_FALSE(history.GetDeletedRows().GetAt(0)->values.HasAnyKey(kCode));
  EXPECT_EQ(Utf8(history.GetDeletedRows().GetAt(0)->GetField(kAccount)), "1000");
}

TEST_F(BDTabDatiMerge, ChangeColumnIdMovesDefinitionKeyAndValues) {
  auto table = MakeTable({"1000", "2000"});
  int32_t row = -1;
  ASSERT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_FALSE(table->ChangeColumnId(kAccount, kCode));  // already a column
  EXPECT_EQ(table->GetKeyColumn(), kAccount);

  ASSERT_TRUE(table->ChangeColumnId(kAccount, 5000));
  EXPECT_EQ(table->GetKeyColumn(), 5000);
  EXPECT_TRUE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->GetColumns().HasColumn(5000));
  EXPECT_FALSE(table->GetColumns().HasColumn(kAccount));
  EXPECT_TRUE(table->GetViews().FindView(1)->HasColumn(5000));
  EXPECT_EQ(Cell(*table, 1, 5000), "2000");
  EXPECT_EQ(Cell(*table, 1, kAccount), "");
  EXPECT_TRUE(table->FindRowByKey(5000, W("2000"), row));
  EXPECT_EQ(row, 1);
}

TEST_F(BDTabDatiMerge, TitlesGoToThePageSetupOfEveryView) {
  auto table = MakeTable();
  ColonnaList second = TestColumns();
  second.SetViewId(1000);
  table->GetViews().SetView(second);
  table->SetAllViewsTitle(W("Accounts 2024"), W("Company"));
  for (int id : {1, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Utf8(table->GetViews().FindView(id)->GetPageSetup().GetTitle()), "Accounts 2024");
    EXPECT_EQ(Utf8(table->GetViews().FindView(id)->GetPageSetup().GetTitle2()), "Company");
  }
}

TEST_F(BDTabDatiMerge, CopyUserColumnsAddsTheMissingOnesHidden) {
  auto table = TableOf({{1001, "Account", TipoDato::kText}, {4096, "Notes", TipoDato::kText}}, 0);
  auto other = TableOf({{1001, "Account", TipoDato::kText},
                        {1005, "System", TipoDato::kText},
                        {4096, "Other", TipoDato::kAmount},
                        {4100, "Extra", TipoDato::kDate}},
                       0);
  table->CopyUserColumnsFrom(*other);
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{1001, 4096, 4100}));
  EXPECT_EQ(ColumnName(*table, 4096), "Notes");
  EXPECT_FALSE(table->GetColumns().FindColumn(4100)->IsVisible());
  EXPECT_EQ(table->GetColumns().FindColumn(4100)->GetType(), TipoDato::kDate);
}

TEST_F(BDTabDatiMerge, ColumnsAreReconciledByIdTypeAndName) {
  auto table = TableOf({{1001, "Account", TipoDato::kText},
                        {1002, "Amount", TipoDato::kAmount},
                        {4096, "Notes", TipoDato::kText},
                        {4097, "Region", TipoDato::kText}},
                       0);
  auto other = TableOf({{1001, "Account", TipoDato::kText},   // same: nothing
                        {1002, "Amount", TipoDato::kText},    // system, other type, no flag
                        {1003, "Vat", TipoDato::kText},       // missing system, no flag
                        {4096, "Notes", TipoDato::kDate},     // user, other type: new id
                        {4200, "Region", TipoDato::kText},    // by name, same type: moved
                        {4201, "Notes", TipoDato::kAmount},   // by name, other type: new id
                        {4300, "Colour", TipoDato::kText}},   // not found: own id
                       1);
  ColonnaList second(table->GetColumns());
  second.SetViewId(1000);
  table->GetViews().SetView(second);
  const ColonnaList first(*table->GetViews().FindView(1));
  table->GetViews().SetView(first);
  ASSERT_TRUE(table->MergeFrom(*other, false));
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{1001, 1002, 4096, 4097, 4098, 4099, 4300}));
  EXPECT_EQ(ColumnName(*table, 4098), "Notes");
  EXPECT_EQ(table->GetColumns().FindColumn(4098)->GetType(), TipoDato::kDate);
  EXPECT_EQ(table->GetColumns().FindColumn(4099)->GetType(), TipoDato::kAmount);
  // The master's view shows the new columns; another view gets them hidden.
  EXPECT_TRUE(table->GetViews().FindView(1)->FindColumn(4300)->IsVisible());
  EXPECT_FALSE(table->GetViews().FindView(1000)->FindColumn(4300)->IsVisible());
  ASSERT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(Cell(*table, 0, 1001), "Account0");
  EXPECT_EQ(Cell(*table, 0, 1002), "Amount0");  // the value travels with its id
  EXPECT_EQ(Cell(*table, 0, 1003), "Vat0");
  EXPECT_EQ(Cell(*table, 0, 4096), "");
  EXPECT_EQ(Cell(*table, 0, 4097), "Region0");
  EXPECT_EQ(Cell(*table, 0, 4098), "Notes0");
  EXPECT_EQ(Cell(*table, 0, 4099), "Notes0");
  EXPECT_EQ(Cell(*table, 0, 4300), "Colour0");
  EXPECT_EQ(Cell(*table, 0, 4200), "");
  EXPECT_EQ(Cell(*table, 0, 4201), "");
}

TEST_F(BDTabDatiMerge, SystemColumnsBecomeUserColumnsWhenAsked) {
  auto table = TableOf({{1001, "Account", TipoDato::kText}, {1002, "Amount", TipoDato::kAmount}}, 0);
  auto other = TableOf({{1002, "Amount", TipoDato::kText}, {1003, "Vat", TipoDato::kText}}, 1);
  other->GetViews().GetMasterColumns().FindColumn(1003)->SetSystem(true);
  other->GetViews().GetMasterColumns().FindColumn(1003)->SetSystemProtected(true);
  ASSERT_TRUE(table->MergeFrom(*other, true));
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{1001, 1002, 4096, 4097}));
  const Colonna* vat = table->GetColumns().FindColumn(4097);
  EXPECT_EQ(Utf8(vat->GetName()), "Vat");
  EXPECT_FALSE(vat->IsSystem());
  EXPECT_FALSE(vat->IsSystemProtected());
  EXPECT_EQ(Cell(*table, 0, 4096), "Amount0");
  EXPECT_EQ(Cell(*table, 0, 4097), "Vat0");
  EXPECT_EQ(Cell(*table, 0, 1002), "");
}

// A column of the other table moved to a new user id used to take the
// first id free here, which could be an id of one of the other table's own
// user columns: the two columns' values then shared one field and one of
// them was lost. New ids now skip the other table's ids.
TEST_F(BDTabDatiMerge, MovedColumnsNeverLandOnTheOtherTablesOwnIds) {
  auto table = TableOf({{4096, "Notes", TipoDato::kText}}, 0);
  auto other = TableOf({{4096, "Notes", TipoDato::kAmount}, {4097, "Extra", TipoDato::kText}}, 1);
  ASSERT_TRUE(table->MergeFrom(*other, false));
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{4096, 4098, 4097}));
  EXPECT_EQ(ColumnName(*table, 4098), "Notes");
  EXPECT_EQ(Cell(*table, 0, 4098), "Notes0");
  EXPECT_EQ(Cell(*table, 0, 4097), "Extra0");
  EXPECT_EQ(Cell(*table, 0, 4096), "");
}

TEST_F(BDTabDatiMerge, ANameWhoseFieldIsStillInUseKeepsTheColumnsApart) {
  auto table = TableOf({{4096, "Notes", TipoDato::kText}, {4097, "X", TipoDato::kText}}, 0);
  auto other = TableOf({{4200, "Notes", TipoDato::kText}, {4096, "Other", TipoDato::kText}}, 1);
  ASSERT_TRUE(table->MergeFrom(*other, false));
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{4096, 4097, 4200}));
  EXPECT_EQ(Cell(*table, 0, 4200), "Notes0");
  EXPECT_EQ(Cell(*table, 0, 4096), "Other0");
}

TEST_F(BDTabDatiMerge, WithoutAFreeUserIdTheValuesAreDropped) {
  auto table = TableOf({{4096, "Notes", TipoDato::kText}}, 0);
  ColonnaList full(table->GetColumns());
  for (int id = 4097; id <= 8191; ++id) full.AddColumn(MakeColumn("c", id, TipoDato(TipoDato::kText)));
  table->GetViews().SetView(full);
  auto other = TableOf({{4096, "Notes", TipoDato::kDate}, {1001, "Account", TipoDato::kText}}, 1);
  table->GetViews().GetMasterColumns().AddColumn(MakeColumn("Account", 1001, TipoDato(TipoDato::kText)));
  ASSERT_TRUE(table->MergeFrom(*other, false));
  EXPECT_EQ(table->GetColumns().GetColumnCount(), 4097);
  EXPECT_EQ(Cell(*table, 0, 4096), "");
  EXPECT_EQ(Cell(*table, 0, 1001), "Account0");
}

TEST_F(BDTabDatiMerge, RowsAreAppendedAsTheKindAcceptsThem) {
  auto table = MakeTable({"1000", "2000"});
  auto other = MakeTable({"3000", "4000", "5000", "", ""});
  Riga text;
  text.SetField(kAccount, W("memo"));
  other->GetMemorizedTexts().AppendRow(text, true);
  other->GetMemorizedTexts().AppendRow(Riga(), true);
  kind.acceptMerged = [](BDTabDati*, Riga& row) { return !row.FieldEquals(kAccount, CStringW(u"4000")); };
  RecordingView view;
  view.Watch(*table);
  // The file shows this table's memorized texts in its memorized-text table.
  BDTabDati* texts = AddToFile(std::make_unique<BDTabDati>(&file, TableIds::kMemorizedTexts));
  texts->SetMemorizedSourceId(kTableId);
  RecordingView textsView;
  textsView.Watch(*texts);

  ASSERT_TRUE(table->MergeFrom(*other, false));
  std::vector<std::string> accounts;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) accounts.push_back(Cell(*table, i, kAccount));
  // The empty rows at the end are dropped again.
  EXPECT_EQ(accounts, (std::vector<std::string>{"1000", "2000", "3000", "5000"}));
  EXPECT_EQ(kind.mergedRowsOffered, 5);
  EXPECT_EQ(table->GetMemorizedTexts().GetCount(), 1);
  EXPECT_NE(table->GetRows().GetAt(2)->rowId, table->GetRows().GetAt(3)->rowId);
  EXPECT_TRUE(table->IsModified());
  EXPECT_EQ(textsView.notices, (std::vector<RecordingView::Notice>{{QulDataUnit::kNoticeRefresh, 0, 0}}));
  EXPECT_EQ(view.notices.back().code, QulDataUnit::kNoticeRefresh);
  int32_t row = -1;
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("5000"), row));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(Cell(*other, 1, kAccount), "4000");  // the other table is left as it was
}

// Merging into a table that held one empty row used to append every row of
// the other table whatever the kind answered. The empty row still makes way,
// but the kind decides on each row as in any merge.
TEST_F(BDTabDatiMerge, TheOneEmptyRowMakesWayButTheKindStillDecides) {
  auto table = MakeTable({""});
  auto other = MakeTable({"3000", "4000", ""});
  kind.acceptMerged = [](BDTabDati*, Riga& row) { return !row.FieldEquals(kAccount, CStringW(u"4000")); };
  ASSERT_TRUE(table->MergeFrom(*other, false));
  std::vector<std::string> accounts;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) accounts.push_back(Cell(*table, i, kAccount));
  EXPECT_EQ(accounts, (std::vector<std::string>{"3000", ""}));
  EXPECT_EQ(kind.mergedRowsOffered, 3);
}

TEST_F(BDTabDatiMerge, MergingSomethingElseOrNothing) {
  class OtherUnit : public QulDataUnit {
   public:
    explicit OtherUnit(QulCartella* owner) : QulDataUnit(owner, 5) {}
    bool IsTable() const override { return false; }
  } unit(&file);
  auto table = MakeTable({"1000"});
  EXPECT_FALSE(table->MergeFrom(unit, true));
  EXPECT_FALSE(table->IsModified());

  // The memorized-text table shows another table's texts: it is left alone.
  BDTabDati* texts = AddToFile(std::make_unique<BDTabDati>(&file, TableIds::kMemorizedTexts));
  texts->SetMemorizedSourceId(kTableId + 1);
  RecordingView textsView;
  textsView.Watch(*texts);
  auto empty = MakeTable();
  ASSERT_TRUE(table->MergeFrom(*empty, false));
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(kind.mergedRowsOffered, 0);
  EXPECT_TRUE(textsView.notices.empty());
}

TEST_F(BDTabDatiMerge, MergeColumnsTakesNoRows) {
  auto table = TableOf({{1001, "Account", TipoDato::kText}}, 0);
  auto other = TableOf({{1001, "Account", TipoDato::kText}, {4096, "Notes", TipoDato::kText}}, 2);
  ASSERT_TRUE(table->MergeColumnsFrom(*other, false));
  EXPECT_EQ(ColumnIds(*table), (std::vector<int>{1001, 4096}));
  EXPECT_EQ(table->GetRowCount(), 0);
  EXPECT_EQ(other->GetRowCount(), 2);
  EXPECT_EQ(Cell(*other, 0, 4096), "Notes0");
}

// --- Row identifiers ---

TEST_F(BDTabDatiMerge, IdentifiersAreUniqueWithNumbersGrowingByTwo) {
  auto table = MakeTable({"1000", "1000", "1000", "", "2000"});
  table->GetRows().SetField(3, BDTabDati::kRowIdentifierField, W("old"));
  table->AssignRowIdentifiers(W("acc"));
  std::vector<std::string> ids;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) ids.push_back(Cell(*table, i, 1));
  // Identifier form of "acc_1000" is "Acc_1000"; an empty key leaves no identifier.
  EXPECT_EQ(ids, (std::vector<std::string>{"Acc_1000", "Acc_1000_2", "Acc_1000_4", "", "Acc_2000"}));
}

// Keys that repeat, in any order, and keys that look like a numbered form
// of another ("1000_2"): each row gets the first of X, X_2, X_4 ... that no
// row above it got, computed here by trying every form from the start.
TEST_F(BDTabDatiMerge, IdentifiersOfRepeatedKeysAreTheFirstFreeNumberedForm) {
  const std::vector<std::vector<const char*>> cases = {
      {"1000", "1000", "1000_2", "1000", "1000_4", "1000", "1000_2"},
      {"1000_2", "1000_4", "1000", "1000", "1000", "1000_4_2", "1000_4"},
      {"7", "7", "", "7", "7_6", "7", "7", "7_2_2", "7_2", "7"},
  };
  for (const auto& keys : cases) {
    auto table = MakeTable(keys);
    table->AssignRowIdentifiers(W("acc"));
    std::set<std::string> given;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      std::string expected;
      if (*keys[i] != 0) {
        const std::string bare = std::string("Acc_") + keys[i];
        expected = bare;
        for (int number = 2; given.count(expected) != 0; number += 2) expected = bare + "_" + std::to_string(number);
        given.insert(expected);
      }
      EXPECT_EQ(Cell(*table, i, 1), expected) << "row " << i << " of the case starting " << keys[0];
    }
  }
}

TEST_F(BDTabDatiMerge, IdentifiersUseTheXmlNameOrTheKindsDescription) {
  auto table = MakeTable({"1000", "2000"});
  table->AssignRowIdentifiers(CStringW());  // no XML name either: identifiers removed
  EXPECT_EQ(Cell(*table, 0, 1), "");

  table->SetXmlName(W("Accounts"));
  kind.describe = [](BDTabDati*, int row, const CStringW& prefix, CStringW& output) {
    if (row != 1) return false;
    output = prefix + CStringW(u" special");
    return true;
  };
  table->AssignRowIdentifiers(CStringW());
  EXPECT_EQ(Cell(*table, 0, 1), "Accounts_1000");
  EXPECT_EQ(Cell(*table, 1, 1), "AccountsSpecial");
}

}  // namespace
}  // namespace tabletest
