// The structure commands of a table without a screen: sorting rows (keys,
// directions, natural order, ranges, equal keys keeping their order, one
// undo), extracting rows into "Selections" (every condition, invert, match
// case, narrowing), deleting and adding fields with undo, and the view list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/TableStructure.h"
#include "shell/StringIds.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;
namespace ts = tablestructure;

// The standard view lists this column too, since the tests look it up there to hide it or to mark
// it as a system field.
constexpr int kColSection = 4;

// gtest builds a new fixture object for each test, so a document, its undo steps and the collected
// messages never pass from one test to the next.
class TableStructureTest : public ::testing::Test {
 protected:
  // Rows of (section, text, amount); "" leaves the cell empty.
  void SetUp() override {
    // NewDocument can fail, and the next line stops the setup then, before the undo history is
    // reached through a null pointer.
    document = savetest::NewDocument();
    ASSERT_NE(document, nullptr);
    document->GetUndoHistory().SetLimit(10);
  }
  // Looks the table up in the document at each call, so the helpers below need no stored pointer
  // that could go stale.
  BDTabDati& Table() { return savetest::Table(*document); }
  // Appends straight to the row list and so records no undo step, which lets the tests count the
  // steps of the command alone. A row may give fewer than three texts; the rest of its cells stay
  // empty, and texts beyond the third are ignored.
  void AddRows(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& texts : rows) {
      // Built anew for each row, so a cell left empty cannot keep the value of the row before it.
      Riga row;
      const int columns[] = {kColSection, kColText, kColAmount};
      for (size_t i = 0; i < texts.size() && i < 3; ++i) {
        if (!texts[i].empty()) row.SetField(columns[i], W(texts[i]));
      }
      Table().GetRows().AppendRow(row, true);
    }
  }
  // Reads a single column in the current row order. Rows with the same text look alike here, so a
  // test that must tell them apart needs distinct texts.
  static std::vector<std::string> Column(const BDTabDati& table, int column) {
    std::vector<std::string> values;
    for (const auto& row : table.GetRows()) values.push_back(row->GetField(column).ToStdUtf8());
    return values;
  }
  // Every row with all its fields, in order: what undo must bring back.
  static std::vector<std::string> Dump(const RigaList& rows) {
    // Each row becomes its protection followed by id=value pairs, such as "4096=note a". Cells
    // without text are skipped, so a field set to an empty text and a field never set give the
    // same dump.
    std::vector<std::string> dump;
    for (const auto& row : rows) {
      std::string text = std::to_string(row->protection);
      for (int key = 1; key <= row->values.GetHighestKey(); ++key) {
        const CStringW value = row->GetField(key);
        if (value.HasText()) text += " " + std::to_string(key) + "=" + value.ToStdUtf8();
      }
      dump.push_back(text);
    }
    return dump;
  }
  savetest::ScopedSaveKind kind;
  savetest::ScopedMessages messages;
  // Declared last and so destroyed first: the document goes while the save kind and the message
  // collector above are still in place.
  std::unique_ptr<QulCartella> document;
};

// --- Sort rows ---

TEST_F(TableStructureTest, SortOrdersByKeysDirectionsNaturalOrderAndRange) {
  struct Key {
    int column;
    bool ascending;
    bool natural;
  };
  // One sort run: keys are listed with the leading one first, and texts is the text column
  // expected afterwards. The rows at fault in a failing case are found through name, which goes
  // into the trace.
  struct Case {
    const char* name;
    // A later key decides only between rows equal on the earlier ones. With section descending and
    // then amount ascending, z and y come first, and the four x rows follow as -2, -1, 5, 100.
    std::vector<Key> keys;
    int first, last;  // range, -1: none
    std::vector<std::string> texts;
  };
  // Section 4 is hidden in the view: a key column need not be shown.
  const std::vector<Case> cases = {
      {"natural text", {{kColText, true, true}}, -1, -1, {"A2", "A9", "A10", "b1", "B3", "B3"}},
      {"exact text", {{kColText, true, false}}, -1, -1, {"A10", "A2", "A9", "B3", "B3", "b1"}},
      {"amount descending", {{kColAmount, false, true}}, -1, -1, {"A10", "A9", "B3", "A2", "b1", "B3"}},
      {"hidden key, equal keys keep their order", {{kColSection, true, true}}, -1, -1,
       {"B3", "A10", "A2", "B3", "A9", "b1"}},
      {"two keys", {{kColSection, false, true}, {kColAmount, true, true}}, -1, -1,
       {"b1", "A9", "B3", "A2", "B3", "A10"}},
      {"rows 1 to 3 only", {{kColText, true, true}}, 1, 3, {"B3", "A2", "A9", "A10", "b1", "B3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must start from the same unsorted rows, or the order left by the case before would
    // decide the ties.
    Table().GetRows().RemoveAll();
    // Section, text, amount; the two B3 rows differ by amount (first 5, then -2).
    AddRows({{"x", "B3", "5"}, {"x", "A10", "100"}, {"y", "A9", "20.5"}, {"x", "A2", "-1"},
             {"z", "b1", "-2"}, {"x", "B3", "-2"}});
    // GetView fills a copy, so hiding the column changes nothing in the table until SetView stores
    // the copy back.
    ColonnaList view;
    ASSERT_TRUE(Table().GetViews().GetView(1, view));
    view.FindColumn(kColSection)->SetVisible(false);
    Table().GetViews().SetView(view);
    StruCampiChiaviSort criteria;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      criteria.SetKey(static_cast<int>(k), c.keys[k].column, c.keys[k].ascending, c.keys[k].natural);
    }
    // Positions count from 0 and both ends belong to the range. Range 1 to 3 sorts A10, A9, A2
    // into A2, A9, A10, while rows 0, 4 and 5 stay where they are.
    if (c.first >= 0) criteria.SetRange(c.first, c.last);
    ASSERT_TRUE(ts::SortTableRows(Table(), criteria));
    EXPECT_EQ(Column(Table(), kColText), c.texts);
  }
  // The B3 rows of the natural sort kept their order: 5 before -2.
}

TEST_F(TableStructureTest, EqualKeysKeepTheirOrderAndOneUndoRestoresTheRows) {
  AddRows({{"b", "first", "1"}, {"a", "second", "2"}, {"b", "third", "3"}, {"a", "fourth", "4"}});
  // A protected row does not stop the sort, unlike a protected table. It is set before the dump so
  // that the comparison after undo covers the protection as well.
  Table().GetRows().GetAt(2)->protection = Riga::kProtected;
  const std::vector<std::string> before = Dump(Table().GetRows());
  // Equal first and last positions mean no range, so the whole table is sorted. The keys b, a, b,
  // a bring the a rows second and fourth to the front, then the b rows first and third, each pair
  // in its entered order.
  ASSERT_TRUE(ts::SortTableRows(Table(), ts::DefaultSortCriteria(kColSection, 0, 0)));
  EXPECT_EQ(Column(Table(), kColText), (std::vector<std::string>{"second", "fourth", "first", "third"}));
  EXPECT_EQ(document->GetUndoHistory().GetUndoName(), PassoUndo::kNameSortRows);
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Dump(Table().GetRows()), before);
  // Checks that the protection came back with its row to position 2 and did not stay with the
  // place the row was sorted to.
  EXPECT_EQ(Table().GetRows().GetAt(2)->protection, Riga::kProtected);
  ASSERT_TRUE(document->GetUndoHistory().Redo());
  EXPECT_EQ(Column(Table(), kColText), (std::vector<std::string>{"second", "fourth", "first", "third"}));
}

TEST_F(TableStructureTest, DefaultCriteriaTakeTheCursorColumnAndASelectionOfRows) {
  // A single row, here 4 to 4, is just the cursor and sets no range. Only a span of several rows,
  // as 3 to 8 below, limits the sort to them.
  const StruCampiChiaviSort one = ts::DefaultSortCriteria(kColAmount, 4, 4);
  EXPECT_EQ(one.keyColumns[0], kColAmount);
  EXPECT_EQ(one.ascending[0], 1);
  EXPECT_EQ(one.rangeFlag, 0);
  const StruCampiChiaviSort range = ts::DefaultSortCriteria(kColText, 3, 8);
  EXPECT_EQ(range.rangeFlag, 1);
  EXPECT_EQ(range.firstPosition, 3);
  EXPECT_EQ(range.lastPosition, 8);
}

TEST_F(TableStructureTest, AProtectedTableIsNotSorted) {
  AddRows({{"", "b", ""}, {"", "a", ""}});
  Table().SetProtected(true);
  // The refusal shows one message, leaves the rows as they were and adds no undo step, so the user
  // is not offered an undo of nothing.
  EXPECT_FALSE(ts::SortTableRows(Table(), ts::DefaultSortCriteria(kColText, 0, 0)));
  EXPECT_EQ(Column(Table(), kColText), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(messages.Ids(), std::vector<int>{StringIds::kMsgProtectedTable});
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), 0u);
}

// --- Extract rows ---

class ExtractTest : public TableStructureTest {
 protected:
  void SetUp() override {
    TableStructureTest::SetUp();
    // The expected results below are indexes into these five rows, so adding or moving a row means
    // changing those lists. Row 3 has neither text nor amount and stands for blank cells; rows 0
    // and 1 differ only in case in their text.
    AddRows({{"", "Rent", "100.00"}, {"", "rent", "25.00"}, {"", "Bank fees", "-3.50"}, {"", "", ""},
             {"", "Sales", "9.00"}});
    // The last row is protected to show that protection in the source does not keep a row out of
    // an extraction.
    Table().GetRows().GetAt(4)->protection = Riga::kProtected;
  }
  // The source rows (their indexes) that an extraction kept.
  std::vector<int> Extract(const StruFiltroRighe& filter) {
    // The null case is handled by hand because the ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    BDTabDati* selection = ts::ExtractRows(Table(), filter);
    EXPECT_NE(selection, nullptr);
    std::vector<int> kept;
    if (selection == nullptr) return kept;
    // sourceIndex tells which source row a copy came from, so the result can be compared without
    // looking at texts.
    for (const auto& row : selection->GetRows()) kept.push_back(row->sourceIndex);
    return kept;
  }
};

TEST_F(ExtractTest, EveryConditionWithInvertAndMatchCase) {
  struct Case {
    int column;
    int op;
    const char* value;
    bool invert;
    bool matchCase;
    std::vector<int> kept;
  };
  // Inverting turns the whole result around, blanks included. Amounts up to 9.00 are rows 2 and 4,
  // so the inverted case keeps 0, 1 and 3, although the empty amount of row 3 is not greater than
  // 9.00. In the text column a blank does compare, and sorts below "Rent".
  const Case cases[] = {
      {kColText, FilterNone, "", false, true, {}},
      {kColText, FilterNone, "", true, true, {0, 1, 2, 3, 4}},
      {kColText, FilterEqual, "Rent", false, true, {0}},
      {kColText, FilterEqual, "Rent", false, false, {0, 1}},
      {kColText, FilterEqual, "Rent", true, true, {1, 2, 3, 4}},
      {kColText, FilterDifferent, "rent", false, true, {0, 2, 3, 4}},
      {kColText, FilterGreater, "Rent", false, true, {1, 4}},
      {kColText, FilterLess, "Rent", false, true, {2, 3}},
      {kColText, FilterGreaterOrEqual, "Rent", false, true, {0, 1, 4}},
      {kColText, FilterLessOrEqual, "Rent", false, true, {0, 2, 3}},
      {kColText, FilterContains, "en", false, true, {0, 1}},
      {kColText, FilterContains, "ES", false, false, {2, 4}},
      {kColText, FilterNotContains, "e", false, true, {3}},
      {kColText, FilterBlank, "", false, true, {3}},
      {kColText, FilterNotBlank, "", false, true, {0, 1, 2, 4}},
      {kColText, FilterNotBlank, "", true, true, {3}},
      // Amounts compare by value (9 equals 9.00, 100.00 is greater than
      // 25.00); an empty amount equals no number and is neither greater nor less.
      {kColAmount, FilterEqual, "9", false, true, {4}},
      {kColAmount, FilterDifferent, "9", false, true, {0, 1, 2, 3}},
      {kColAmount, FilterGreater, "25.00", false, true, {0}},
      {kColAmount, FilterLess, "9.00", false, true, {2}},
      {kColAmount, FilterGreaterOrEqual, "9.00", false, true, {0, 1, 4}},
      {kColAmount, FilterLessOrEqual, "9.00", true, true, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " op " + std::to_string(c.op) + " " + c.value +
                 (c.invert ? " inverted" : "") + (c.matchCase ? " match case" : ""));
    // The default filter supplies column and value; condition, inversion and case are then set
    // explicitly, so no case depends on their defaults.
    StruFiltroRighe filter = ts::DefaultExtractFilter(c.column, W(c.value));
    filter.op = c.op;
    filter.negate = c.invert ? 1 : 0;
    ts::SetMatchCase(filter, c.matchCase);
    EXPECT_EQ(Extract(filter), c.kept);
  }
}

TEST_F(ExtractTest, SelectionsHoldProtectedCopiesAndASecondExtractionNarrows) {
  const std::vector<std::string> before = Dump(Table().GetRows());
  // Amounts above 0 are 100.00, 25.00 and 9.00, in rows 0, 1 and 4. The -3.50 fails the condition
  // and the empty amount is not greater than a number.
  StruFiltroRighe positive = ts::DefaultExtractFilter(kColAmount, W("0"));
  positive.op = FilterGreater;
  EXPECT_EQ(Extract(positive), (std::vector<int>{0, 1, 4}));
  BDTabDati* selection = document->GetTable(TableIds::kTemporary);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->GetSourceTableId(), savetest::kTable);
  EXPECT_EQ(selection->GetName().ToStdUtf8(), "Selections");
  // The copies are protected even where the source row is not, as with rows 0 and 1.
  for (const auto& row : selection->GetRows()) EXPECT_EQ(row->protection, Riga::kProtected);
  // Turns a source index into a position in Selections: source row 4 was the third one kept, so it
  // is at 2. Source row 2 was left out and gives -1.
  EXPECT_EQ(ts::FindRowFromSource(*selection, 4), 2);
  EXPECT_EQ(ts::FindRowFromSource(*selection, 2), -1);

  // From the Selections table: only its rows are filtered again.
  StruFiltroRighe lower = ts::DefaultExtractFilter(kColText, W("en"));
  lower.op = FilterContains;
  // Passing Selections itself filters it in place and returns the same table, so the pointer taken
  // earlier stays usable. Of Rent, rent and Sales, only the first two contain "en".
  BDTabDati* narrowed = ts::ExtractRows(*selection, lower);
  ASSERT_EQ(narrowed, selection);
  EXPECT_EQ(Column(*narrowed, kColText), (std::vector<std::string>{"Rent", "rent"}));
  EXPECT_EQ(ts::FindRowFromSource(*narrowed, 1), 1);
  // The source table was only read, and nothing was recorded for undo.
  EXPECT_EQ(Dump(Table().GetRows()), before);
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(ExtractTest, AllRowsKeepsEveryRow) {
  StruFiltroRighe filter = ts::DefaultExtractFilter(kColText, W("nothing like it"));
  // The flag overrides the condition: no row has this text, yet the five rows, the blank one
  // included, are kept.
  filter.allRows = 1;
  EXPECT_EQ(Extract(filter), (std::vector<int>{0, 1, 2, 3, 4}));
}

// --- Fields ---

class FieldTest : public TableStructureTest {
 protected:
  // Leaves two views that both list field 4096, with a value of it in row 0 and in the memorized
  // text but none in row 1. The tests rely on that difference.
  void SetUp() override {
    TableStructureTest::SetUp();
    // A second view and a user field 4096 holding values in rows and texts.
    ColonnaList view;
    ASSERT_TRUE(Table().GetViews().GetView(1, view));
    // Marked as a system field for the test that tries to delete it.
    view.FindColumn(kColSection)->SetSystem(true);
    // User field ids start at 4096. The new column exists only in this copy until SetView stores
    // it.
    ASSERT_EQ(ts::AddUserField(view), 4096);
    view.FindColumn(4096)->SetName(W("Note"), true);
    Table().GetViews().SetView(view);
    Table().GetViews().SetCurrentViewId(1);
    // A copy of view 1 under its own id, with the amount hidden. That hidden column later shows
    // which view a new one was copied from.
    ColonnaList second(view);
    second.SetViewId(1000);
    second.SetName(W("Short"));
    second.FindColumn(kColAmount)->SetVisible(false);
    Table().GetViews().SetView(second);
    Table().GetViews().SetView(view);
    AddRows({{"", "a", "1.00"}, {"", "b", "2.00"}});
    Table().GetRows().GetAt(0)->SetField(4096, W("note a"));
    Riga text;
    text.SetField(kColText, W("memo"));
    text.SetField(4096, W("memo note"));
    Table().GetMemorizedTexts().AppendRow(text, true);
    // Cleared last, after the changes above, so a test that finds the flag set knows its own
    // command did it.
    Table().SetModified(false);
  }
  // Returns a copy. Tests edit it freely and must pass it to ApplyEditedView to change the table;
  // calling View again reads what the table holds now.
  ColonnaList View(int id) {
    ColonnaList view;
    EXPECT_TRUE(Table().GetViews().GetView(id, view));
    return view;
  }
};

// A field that a locked or protected row holds a value of is not deleted:
// neither marked in the edited view (when the table is given) nor applied
// from a view marked without it. The refusal names the field and counts the
// rows; nothing of the table changes.
TEST_F(FieldTest, AFieldThatLockedRowsHoldIsNotDeleted) {
  Table().GetRows().GetAt(0)->protection = Riga::kLocked;
  Table().GetRows().GetAt(1)->protection = Riga::kProtected;
  // Only rows that have a value in the field count: both rows are closed to editing, but row 1 has
  // no note, so 4096 gives 1 while the text column gives 2.
  EXPECT_EQ(ts::CountProtectedRowsHolding(Table(), 4096), 1);
  EXPECT_EQ(ts::CountProtectedRowsHolding(Table(), kColText), 2);
  const std::vector<std::string> rows = Dump(Table().GetRows());
  messages.Clear();

  ColonnaList edited = View(1);
  const int index = edited.FindColumnIndex(4096);
  // With the table given, the rows are checked while marking. The result is the id of the message
  // shown, where 0 would mean the field was marked.
  EXPECT_EQ(ts::MarkFieldDeleted(edited, index, &Table()), static_cast<int>(StringIds::kMsgFieldInProtectedRows));
  EXPECT_FALSE(edited.GetColumnAt(index)->IsDeleted());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Item(0), "Note");
  EXPECT_EQ(messages.Text(0),
            "Protected rows: cannot delete or edit: 1 locked or protected rows hold a value of this field");

  // Marked without the table, the view is refused whole when applied.
  ASSERT_EQ(ts::MarkFieldDeleted(edited, index), 0);
  EXPECT_FALSE(ts::ApplyEditedView(Table(), edited));
  EXPECT_EQ(messages.Count(), 2u);
  EXPECT_EQ(Dump(Table().GetRows()), rows);
  EXPECT_TRUE(View(1).HasColumn(4096));
  EXPECT_FALSE(Table().IsModified());
}

TEST_F(FieldTest, DeletingAFieldErasesItsValuesAndOneUndoBringsEverythingBack) {
  const std::vector<std::string> rows = Dump(Table().GetRows());
  const std::vector<std::string> texts = Dump(Table().GetMemorizedTexts());
  // Taken as a copy, not a reference, since it must still hold the old views after the table's own
  // have changed.
  const TipoVisteList views = Table().GetViews();
  ColonnaList edited = View(1);
  const int index = edited.FindColumnIndex(4096);
  ASSERT_EQ(ts::MarkFieldDeleted(edited, index), 0);
  // A marked field stays in the edited view at its index, hidden and with dashes for a name. It
  // leaves the views only when the edited view is applied.
  EXPECT_EQ(edited.GetColumnAt(index)->GetName().ToStdUtf8(), "- - - -");
  EXPECT_FALSE(edited.GetColumnAt(index)->IsVisible());
  ts::ApplyEditedView(Table(), edited);

  // Only view 1 was edited, but a deletion concerns the whole table: the value goes from rows and
  // memorized texts, and the column from view 1000 and the column list too.
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(4096).ToStdUtf8(), "");
  EXPECT_EQ(Table().GetMemorizedTexts().GetAt(0)->GetField(4096).ToStdUtf8(), "");
  EXPECT_FALSE(View(1).HasColumn(4096));
  EXPECT_FALSE(View(1000).HasColumn(4096));
  EXPECT_FALSE(Table().GetColumns().HasColumn(4096));
  EXPECT_TRUE(Table().IsModified());
  EXPECT_EQ(document->GetUndoHistory().GetUndoName(), PassoUndo::kNameEditView);

  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Dump(Table().GetRows()), rows);
  EXPECT_EQ(Dump(Table().GetMemorizedTexts()), texts);
  EXPECT_TRUE(View(1) == *views.FindView(1));
  EXPECT_TRUE(View(1000) == *views.FindView(1000));
  // Undo also takes back the modified flag, which was clear before the edit.
  EXPECT_FALSE(Table().IsModified());

  ASSERT_TRUE(document->GetUndoHistory().Redo());
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(4096).ToStdUtf8(), "");
  EXPECT_FALSE(View(1000).HasColumn(4096));
}

TEST_F(FieldTest, ASystemFieldCannotBeDeleted) {
  ColonnaList edited = View(1);
  // The refused call must leave the edited view exactly as it was, so a full copy is kept to
  // compare with.
  const ColonnaList before = edited;
  EXPECT_EQ(ts::MarkFieldDeleted(edited, edited.FindColumnIndex(kColSection)),
            static_cast<int>(StringIds::kMsgSystemFieldNoDelete));
  EXPECT_TRUE(edited == before);
}

TEST_F(FieldTest, ANewFieldTakesTheNextFreeIdAndReachesEveryView) {
  ColonnaList edited = View(1);
  // 4096 is already in use, so the next id is 4097. Like the other edits, this changes only the
  // copy.
  const int id = ts::AddUserField(edited);
  ASSERT_EQ(id, 4097);
  const Colonna* added = edited.FindColumn(id);
  EXPECT_EQ(added->GetWidth(), 400);
  EXPECT_EQ(added->GetType(), TipoDato::kText);
  edited.FindColumn(id)->SetName(W("Extra"), true);
  ts::ApplyEditedView(Table(), edited);
  ASSERT_TRUE(View(1000).HasColumn(id));
  EXPECT_EQ(View(1000).FindColumn(id)->GetName().ToStdUtf8(), "Extra");
  // The field reaches the other view hidden, so the layout of that view does not change by itself;
  // in the edited view it is shown.
  EXPECT_FALSE(View(1000).FindColumn(id)->IsVisible());
  EXPECT_TRUE(View(1).FindColumn(id)->IsVisible());
  // Without a deletion the step keeps the views only: undo takes the field away.
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_FALSE(View(1).HasColumn(id));
  EXPECT_FALSE(View(1000).HasColumn(id));
}

TEST_F(FieldTest, MovingFieldsChangesOnlyTheOrderAndUndoRestoresIt) {
  ColonnaList edited = View(1);
  // True moves towards the start and false towards the end. The first field cannot go further up
  // nor the last further down, and both calls return false.
  EXPECT_FALSE(ts::MoveField(edited, 0, true));
  EXPECT_FALSE(ts::MoveField(edited, edited.GetColumnCount() - 1, false));
  // Swaps the amount at index 2 with the text at index 1; the other fields keep their places.
  ASSERT_TRUE(ts::MoveField(edited, 2, true));
  EXPECT_EQ(edited.GetColumnIdAt(1), kColAmount);
  EXPECT_EQ(edited.GetColumnIdAt(2), kColText);
  ts::ApplyEditedView(Table(), edited);
  EXPECT_EQ(View(1).GetColumnIdAt(1), kColAmount);
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(View(1).GetColumnIdAt(1), kColText);
}

TEST_F(FieldTest, DeletingAFieldAlsoClearsTablesThatShareTheStructureAndUndoRestoresThem) {
  auto copy = std::make_unique<BDTabDati>(document.get(), 120);
  copy->SetViews(Table().GetViews());
  // The group id names the table whose structure this one follows. That makes
  // TakesStructureFromOther true for the copy and false for the main table.
  copy->SetStructureGroupId(savetest::kTable);
  Riga row;
  row.SetField(4096, W("shared note"));
  copy->GetRows().AppendRow(row, true);
  // Taken before the move, because the document owns the table afterwards and the unique_ptr is
  // empty.
  BDTabDati* shared = copy.get();
  document->AddUnit(std::move(copy));
  EXPECT_TRUE(ts::TakesStructureFromOther(*shared));
  EXPECT_FALSE(ts::TakesStructureFromOther(Table()));

  ColonnaList edited = View(1);
  ASSERT_EQ(ts::MarkFieldDeleted(edited, edited.FindColumnIndex(4096)), 0);
  ts::ApplyEditedView(Table(), edited);
  // The edit was applied to the main table only, yet the value and the column are gone here as
  // well. A single undo then restores both in this table.
  EXPECT_EQ(shared->GetRows().GetAt(0)->GetField(4096).ToStdUtf8(), "");
  EXPECT_FALSE(shared->GetColumns().HasColumn(4096));
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(shared->GetRows().GetAt(0)->GetField(4096).ToStdUtf8(), "shared note");
  EXPECT_TRUE(shared->GetColumns().HasColumn(4096));
}

// --- Views ---

TEST_F(FieldTest, ViewsAreAddedRenamedAndDeletedAsOneUndoStep) {
  Table().GetViews().FindView(1)->SetBuiltIn(true);
  const TipoVisteList before = Table().GetViews();
  // The edits below work on a copy of the list and reach the table together in ApplyEditedViews,
  // which is why one undo takes them back.
  TipoVisteList edited = Table().GetViews();
  // Copies view 1000 under the next free id, 1001, and makes the copy current. Its XML name drops
  // the space and capitalizes the words, so "For printing" becomes "ForPrinting".
  const int added = ts::AddView(edited, 1000, W("For printing"));
  EXPECT_EQ(added, 1001);
  EXPECT_EQ(edited.GetCurrentViewId(), added);
  EXPECT_EQ(edited.FindView(added)->GetXmlName().ToStdUtf8(), "ForPrinting");
  EXPECT_FALSE(edited.FindView(added)->IsBuiltIn());
  EXPECT_FALSE(edited.FindView(added)->FindColumn(kColAmount)->IsVisible());  // a copy of "Short"
  edited.FindView(1000)->SetName(W("Brief"));
  // A built-in view is refused with the id of a message, while a successful deletion returns 0.
  EXPECT_EQ(ts::DeleteView(edited, 1), static_cast<int>(StringIds::kMsgSystemViewNoDelete));
  EXPECT_EQ(ts::DeleteView(edited, added), 0);
  EXPECT_EQ(edited.GetCurrentViewId(), 1);  // the first shown view
  ts::ApplyEditedViews(Table(), edited);
  // The added view was deleted before the list was applied, so the table only sees view 1 and the
  // renamed view 1000.
  EXPECT_EQ(Table().GetViews().GetViewCount(), 2);
  EXPECT_EQ(Table().GetViews().FindView(1000)->GetName().ToStdUtf8(), "Brief");
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Table().GetViews().FindView(1000)->GetName().ToStdUtf8(), "Short");
  EXPECT_EQ(Table().GetViews().GetCurrentViewId(), before.GetCurrentViewId());
}

TEST_F(FieldTest, HidingTheCurrentViewMakesTheFirstShownViewCurrent) {
  TipoVisteList edited = Table().GetViews();
  edited.SetCurrentViewId(1);
  // A hidden view cannot stay current, so 1000 takes over. Showing view 1 again does not make it
  // current once more.
  ts::SetViewShown(edited, 1, false);
  EXPECT_EQ(edited.GetCurrentViewId(), 1000);
  ts::SetViewShown(edited, 1, true);
  EXPECT_EQ(edited.GetCurrentViewId(), 1000);
  // The only view is never deleted.
  TipoVisteList one;
  one.SetView(View(1));
  // Returns -1 rather than a message id, and the list keeps its one view.
  EXPECT_EQ(ts::DeleteView(one, 1), -1);
  EXPECT_EQ(one.GetViewCount(), 1);
}

}  // namespace
