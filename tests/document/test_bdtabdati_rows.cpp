// The data table: inserting rows, message levels, filtering and sorting with
// their notices, and the key columns with their lazily rebuilt indexes.

#include "test_bdtabdati_support.h"

#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "foundation/TipoChiaviContainer.h"

namespace tabletest {
namespace {

using Notice = RecordingView::Notice;

// Runs row operations of BDTabDati on small in-memory tables and compares the cell contents with
// the notices that reach a watching view. MakeTable fills a table before the view starts to watch
// it, so the notice lists hold nothing from the set-up. The later cases follow the key indexes: a
// change marks an index stale, and the next lookup by that column builds it anew. Writes through
// GetRows() go straight to the row list, while the table's own methods take care of notices, the
// modified flag and the indexes.
class BDTabDatiRows : public TableTest {
 protected:
  // Reads through Cell in the present row order, so one comparison checks contents, order and row
  // count together.
  std::vector<std::string> Column(const BDTabDati& table, int column) const {
    std::vector<std::string> values;
    for (int32_t i = 0; i < table.GetRowCount(); ++i) values.push_back(Cell(table, i, column));
    return values;
  }
};

TEST_F(BDTabDatiRows, InsertingRowsSendsNotice4WithWhereAndHowMany) {
  auto table = MakeTable({"a", "b", "c", "d", "e", "f"});
  RecordingView view;
  view.Watch(*table);

  // Position 5 is the row of "f", so the three new rows land between "e" and "f" and the notice
  // carries 5 and 3.
  EXPECT_TRUE(table->InsertEmptyRows(5, 3));
  EXPECT_EQ(Column(*table, kAccount), (std::vector<std::string>{"a", "b", "c", "d", "e", "", "", "", "f"}));
  EXPECT_TRUE(table->AppendEmptyRow());
  Riga row;
  row.SetField(kAccount, W("x"));
  // Nine rows after the first insert, and the appended row takes index 9. This row goes in at 1
  // and makes eleven.
  EXPECT_TRUE(table->InsertRowAt(1, row, true));
  EXPECT_TRUE(table->InsertEmptyRows(99, 2));  // past the end: appended
  EXPECT_FALSE(table->InsertEmptyRows(0, 0));

  // The last notice gives 11, the place where the two rows really went, not the requested 99. The
  // refused insert of zero rows adds no notice.
  EXPECT_EQ(view.notices, (std::vector<Notice>{{4, 5, 3}, {4, 9, 1}, {4, 1, 1}, {4, 11, 2}}));
  EXPECT_EQ(table->GetRowCount(), 13);
  EXPECT_EQ(Cell(*table, 1, kAccount), "x");
  EXPECT_TRUE(table->IsModified());
  // Every row has its own id.
  std::vector<int32_t> ids;
  for (const auto& r : table->GetRows()) ids.push_back(r->rowId);
  // Sorting brings equal ids next to each other, so adjacent_find reaching the end proves there is
  // no duplicate.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(BDTabDatiRows, MessageLevelsSendNotice5WithoutMarkingTheTable) {
  auto table = MakeTable({"a", "b"});
  RecordingView view;
  view.Watch(*table);
  EXPECT_FALSE(table->HasErrorRows());
  EXPECT_TRUE(table->SetRowMessageLevel(1, Riga::kLevelError));
  EXPECT_FALSE(table->SetRowMessageLevel(1, Riga::kLevelError));  // already so
  // A table of two rows has no row 5: the call answers false and sends nothing.
  EXPECT_FALSE(table->SetRowMessageLevel(5, Riga::kLevelMessage));
  EXPECT_EQ(view.notices, (std::vector<Notice>{{5, 1, 0}}));
  EXPECT_TRUE(table->HasErrorRows());
  // A message level is not document content, so setting it must not ask the user to save.
  EXPECT_FALSE(table->IsModified());
  table->SetRowMessageLevel(1, Riga::kLevelMessage);
  EXPECT_FALSE(table->HasErrorRows());
}

TEST_F(BDTabDatiRows, ProtectedRowsAreFoundInsideTheRangeOnly) {
  auto table = MakeTable({"a", "b", "c", "d"});
  // Row 2 is the only locked row, so each expected answer depends on whether the range takes in
  // index 2.
  table->GetRows().GetAt(2)->protection = Riga::kLocked;
  struct Case {
    int32_t first;
    int32_t last;
    bool found;
  } cases[] = {{0, 1, false}, {0, 2, true}, {2, 2, true}, {3, 10, false}, {-5, 1, false}, {1, 40, true}};
  // Both ends belong to the range: 0..2 finds row 2 and 0..1 does not. Ends outside the four rows
  // are accepted, so 1..40 still finds it, while -5..1 and 3..10 find nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    EXPECT_EQ(table->IsAnyRowProtected(c.first, c.last), c.found);
  }
}

TEST_F(BDTabDatiRows, FilterDeletesTheRowsThatFailAndRefreshes) {
  auto table = MakeTable({"1000", "2000", "1010", "3000"});
  RecordingView view;
  view.Watch(*table);
  StruFiltroRighe filter;
  filter.column = kAccount;
  filter.op = FilterContains;
  // "1000" and "1010" contain "10" and stay; "2000" and "3000" do not and are deleted.
  filter.value = W("10");
  EXPECT_TRUE(table->FilterRows(filter));
  EXPECT_EQ(Column(*table, kAccount), (std::vector<std::string>{"1000", "1010"}));
  // One refresh notice covers the whole operation, instead of one notice per deleted row.
  EXPECT_EQ(view.notices, (std::vector<Notice>{{10, 0, 0}}));
  EXPECT_TRUE(table->IsModified());
}

TEST_F(BDTabDatiRows, SortComparesDatesAndAmountsByValue) {
  auto table = MakeTable({"a", "b", "c", "d", "e"});
  const char* dates[] = {"20240301", "20240115", "20240301", "20231231", "20240115"};
  const char* amounts[] = {"9.00", "100.00", "-20.00", "5.00", "15.00"};
  for (int i = 0; i < 5; ++i) {
    table->GetRows().SetField(i, kDate, W(dates[i]));
    table->GetRows().SetField(i, kAmount, W(amounts[i]));
  }
  RecordingView view;
  view.Watch(*table);
  StruCampiChiaviSort sort;
  sort.SetKey(0, kDate, true, true);
  sort.SetKey(1, kAmount, false, true);  // descending; as text "9.00" would come first
  table->SortRows(sort);
  // The date decides first: d (20231231), then b and e (20240115), then a and c (20240301). Within
  // equal dates the larger amount leads: 100.00 before 15.00, and 9.00 before -20.00.
  EXPECT_EQ(Column(*table, kAccount), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
  EXPECT_EQ(view.notices, (std::vector<Notice>{{10, 0, 0}}));

  // Amounts ascending: text order would put "100.00" before "15.00".
  StruCampiChiaviSort byAmount;
  byAmount.SetKey(0, kAmount, true, false);
  table->SortRows(byAmount);
  EXPECT_EQ(Column(*table, kAmount),
            (std::vector<std::string>{"-20.00", "5.00", "9.00", "15.00", "100.00"}));
}

TEST_F(BDTabDatiRows, NoticesStopWhileTheyAreSwitchedOff) {
  auto table = MakeTable({"a"});
  RecordingView view;
  view.Watch(*table);
  table->SetNotifyEnabled(false);
  table->AppendEmptyRow();
  table->SetCellValue(0, kAccount, W("b"));
  EXPECT_TRUE(view.notices.empty());
  table->SetNotifyEnabled(true);
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  // The append and the cell write made while notices were off are not delivered later; only the
  // explicit refresh arrives.
  EXPECT_EQ(view.notices, (std::vector<Notice>{{10, 0, 0}}));
}

TEST_F(BDTabDatiRows, RowIdentifiersAreRemovedFromEveryRow) {
  auto table = MakeTable({"a", "b"});
  table->GetRows().SetField(0, BDTabDati::kRowIdentifierField, W("A"));
  table->GetRows().SetField(1, BDTabDati::kRowIdentifierField, W("B"));
  table->RemoveRowIdentifiers();
  EXPECT_EQ(Column(*table, BDTabDati::kRowIdentifierField), (std::vector<std::string>{"", ""}));
  // Only the identifier field is emptied; the other fields of the row stay.
  EXPECT_EQ(Cell(*table, 1, kAccount), "b");
}

// --- Keys ---

TEST_F(BDTabDatiRows, FindRowByKeyUsesTheIndexAndFindsTheFirstRow) {
  // MakeTable sets no account field for an empty text, so row 1 has no key, and "1000" stands in
  // rows 0 and 3.
  auto table = MakeTable({"1000", "", "2000", "1000"});
  table->GetRows().SetField(1, kCode, W("X"));
  table->GetRows().SetField(3, kCode, W("X"));
  struct Case {
    const char* name;
    int column;
    const char* text;
    bool found;
    int32_t row;
    int32_t count;
  } cases[] = {
      {"key, first of two", kAccount, "1000", true, 0, 2},
      {"key, once", kAccount, "2000", true, 2, 1},
      {"key, absent", kAccount, "3000", false, -1, 0},
      {"key, other case", kAccount, "20000", false, -1, 0},
      {"empty text, though a row has an empty key", kAccount, "", false, -1, 0},
      {"other column, searched in order", kCode, "X", true, 1, 2},
      {"other column, empty text", kCode, "", false, -1, 0},
  };
  // "20000" must not match "2000": the whole text counts. Code has no index here, and its "X" in
  // rows 1 and 3 gives first row 1 and count 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from 7 shows that a failed lookup really sets the row to -1 and does not leave it
    // untouched.
    int32_t row = 7;
    EXPECT_EQ(table->FindRowByKey(c.column, W(c.text), row), c.found);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(table->CountRowsWithKey(c.column, W(c.text)), c.count);
  }
  const TipoChiaviContainer* index = table->GetKeyIndex(1);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->GetCount(), 3);  // one entry per row with a key
  // No second key column was set, so there is no second index to hand out.
  EXPECT_EQ(table->GetKeyIndex(2), nullptr);
}

TEST_F(BDTabDatiRows, AWriteToTheKeyColumnIsFoundByItsNewValue) {
  auto table = MakeTable({"1000", "2000"});
  int32_t row = -1;
  // This lookup builds the index, which the stale checks below need as their starting point.
  ASSERT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_FALSE(table->IsKeyIndexStale(1));

  ASSERT_TRUE(table->SetCellValue(1, kAccount, W("2500")));
  EXPECT_TRUE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("2500"), row));
  EXPECT_EQ(row, 1);
  // The rebuilt index must also forget the old value, not just learn the new one.
  EXPECT_FALSE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_EQ(table->CountRowsWithKey(kAccount, W("2500")), 1);

  // A write to another column keeps the index.
  ASSERT_TRUE(table->SetCellValue(0, kCode, W("ab")));
  EXPECT_FALSE(table->IsKeyIndexStale(1));
}

TEST_F(BDTabDatiRows, RowChangesMakeTheIndexStaleAndTheNextLookupRebuildsIt) {
  auto table = MakeTable({"1000", "2000"});
  int32_t row = -1;
  ASSERT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_EQ(row, 1);
  Riga first;
  first.SetField(kAccount, W("0500"));
  // Inserting at 0 moves "2000" from row 1 to row 2; an index kept as it was would still answer 1.
  table->InsertRowAt(0, first, true);
  EXPECT_TRUE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_EQ(row, 2);

  // Empty rows at the end keep the index; inserted before a row they do not.
  table->AppendEmptyRow();
  table->InsertEmptyRows(99, 2);
  // Rows added at the end without a key shift no other row, so the stored row numbers remain
  // right.
  EXPECT_FALSE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_EQ(row, 2);
  table->InsertEmptyRows(0, 1);
  EXPECT_TRUE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  EXPECT_EQ(row, 3);

  StruCampiChiaviSort descending;
  descending.SetKey(0, kAccount, false, true);
  table->SortRows(descending);
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));
  // Descending order puts "2000", the highest account, at row 0, ahead of the empty rows too.
  EXPECT_EQ(row, 0);
}

TEST_F(BDTabDatiRows, TheSecondKeyColumnHasItsOwnIndex) {
  auto table = MakeTable({"1000", "2000"});
  table->GetRows().SetField(0, kCode, W("CASH"));
  table->GetRows().SetField(1, kCode, W("BANK"));
  table->SetKeyColumn2(kCode);
  // Naming a second key column builds nothing yet; the first lookup by Code does.
  EXPECT_TRUE(table->IsKeyIndexStale(2));
  CStringW value(u"left over");
  EXPECT_TRUE(table->GetValueByKey(kCode, W("BANK"), kAccount, value));
  EXPECT_EQ(Utf8(value), "2000");
  // The failed lookup must empty the output, which still holds "2000" from the call before.
  EXPECT_FALSE(table->GetValueByKey(kCode, W("POST"), kAccount, value));
  EXPECT_EQ(Utf8(value), "");
  EXPECT_FALSE(table->IsKeyIndexStale(2));
  ASSERT_NE(table->GetKeyIndex(2), nullptr);
  EXPECT_EQ(table->GetKeyIndex(2)->FindValue(W("CASH")), 0);

  // A forced rebuild picks up rows changed behind the table's back.
  table->GetRows().SetField(0, kCode, W("SAFE"));
  // The lookups above left index 2 marked as fresh, so the argument true is needed to rebuild it
  // regardless.
  EXPECT_TRUE(table->RebuildKeyIndexes(true));
  EXPECT_TRUE(table->GetValueByKey(kCode, W("SAFE"), kAccount, value));
  EXPECT_EQ(Utf8(value), "1000");
}

}  // namespace
}  // namespace tabletest
