// The data table: construction and copies, checked cell writes with their
// messages, the kind's consent before and after a change, decimal writes and
// the input check of a row that is not in the table yet.

#include "test_bdtabdati_support.h"

#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"

namespace tabletest {
namespace {

using Notice = RecordingView::Notice;

using BDTabDatiNew = TableTest;

// A table starts with its master view already in place under id 1, holding no columns. The list
// kinds tell its two row lists apart, 1 for rows and 2 for memorized texts. Key column 0 means
// that no key is set, and then there is no index object to ask for.
TEST_F(BDTabDatiNew, NewTableHasOneEmptyViewAndNothingElse) {
  BDTabDati table(&file, 7);
  EXPECT_TRUE(table.IsTable());
  EXPECT_EQ(table.GetId(), 7);
  ASSERT_EQ(table.GetViews().GetViewCount(), 1);
  EXPECT_EQ(table.GetViews().GetViewAt(0)->GetViewId(), 1);
  EXPECT_TRUE(table.GetViews().GetViewAt(0)->IsEmpty());
  EXPECT_EQ(table.GetColumns().GetViewId(), 1);
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_EQ(table.GetMemorizedTexts().GetCount(), 0);
  EXPECT_EQ(table.GetRows().GetListKind(), 1);
  EXPECT_EQ(table.GetMemorizedTexts().GetListKind(), 2);
  EXPECT_EQ(table.GetKeyColumn(), 0);
  EXPECT_EQ(table.GetKeyColumn2(), 0);
  EXPECT_FALSE(table.IsProtected());
  EXPECT_EQ(table.GetKeyIndex(1), nullptr);
}

// Gives the tests a row whose cells already hold valid, formatted values, so that a refused write
// can be told from one that cleared or changed the cell.
class BDTabDatiCells : public TableTest {
 protected:
  // One row with a value in every column that a refused write must keep.
  std::unique_ptr<BDTabDati> MakeFilledTable() {
    // The values go straight into the row list, past the checks of SetCellValue: the kind hears
    // nothing of them and the table still counts as unmodified, which the tests below rely on.
    auto table = MakeTable({"1000"});
    RigaList& rows = table->GetRows();
    rows.SetField(0, kCode, W("OLD"));
    rows.SetField(0, kAmount, W("7.00"));
    rows.SetField(0, kNumber, W("5"));
    rows.SetField(0, kDate, W("20200101"));
    rows.SetField(0, kTime, W("120000000"));
    return table;
  }
};

// Each case writes one input into a fresh filled row, so a refused case must show the old value,
// such as 7.00, and an accepted one the formatted value. The limits themselves are allowed:
// -999.995 rounds to -1000.00 and is stored, while -1000.01 is refused. A check box counts as
// empty only for zeros followed by blanks, so "0 0 " is ticked.
TEST_F(BDTabDatiCells, EveryTypeValidatesAndStoresItsCanonicalForm) {
  struct Case {
    const char* name;
    int column;
    const char* input;
    bool written;
    const char* stored;   // the cell afterwards
    const char* message;  // "id|item|row|column|text" of the newest message
  } cases[] = {
      {"text as typed", kAccount, "Bank 1", true, "Bank 1", "none"},
      {"upper case, cut to 5", kCode, "abcdefg", true, "ABCDE", "none"},
      {"amount gets its decimals", kAmount, "123.4", true, "123.40", "none"},
      {"amount rounded half up", kAmount, "12.345", true, "12.35", "none"},
      {"amount rounded onto the minimum", kAmount, "-999.995", true, "-1000.00", "none"},
      {"amount zero is the empty value", kAmount, "0", true, "", "none"},
      {"amount above the maximum", kAmount, "1000.01", false, "7.00",
       "3022|1000.01|0|1011|Upper value has reached maximum allowed"},
      {"amount below the minimum", kAmount, "-1000.01", false, "7.00",
       "3023|-1000.01|0|1011|Lower value has reached minimum allowed"},
      {"amount not a number", kAmount, "12,5", false, "7.00",
       "3026|12,5|0|1011|Must be a numeric value"},
      {"number without decimals", kNumber, "41.6", true, "42", "none"},
      {"date", kDate, "20240229", true, "20240229", "none"},
      {"date that does not exist", kDate, "20230229", false, "20200101",
       "3024|20230229|0|1010|Invalid date "},
      {"time of 24 hours", kTime, "240000000", true, "240000000", "none"},
      {"time past 24 hours", kTime, "240000001", false, "120000000",
       "3025|240000001|0|1013|Invalid time"},
      {"check box ticked", kCheck, "x", true, "1", "none"},
      {"check box of zeros then blanks", kCheck, "00  ", true, "", "none"},
      {"check box with a zero inside", kCheck, "0 0 ", true, "1", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = MakeFilledTable();
    // The message list outlives the case: without this, an accepted case would find the refusal of
    // an earlier one instead of "none".
    messages.Clear(true);
    EXPECT_EQ(table->SetCellValue(0, c.column, W(c.input)), c.written);
    EXPECT_EQ(Cell(*table, 0, c.column), c.stored);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(table->IsModified(), c.written);
  }
}

// The column is looked up before the kind is asked, so its call list stays empty. The item of the
// message is the column id 999, not the typed "x"; CheckFieldForRow below reports the text
// instead.
TEST_F(BDTabDatiCells, AMissingColumnIsReportedWithItsIdAndNothingChanges) {
  auto table = MakeTable({"1000"});
  RecordingView view;
  view.Watch(*table);
  EXPECT_FALSE(table->SetCellValue(0, 999, W("x")));
  EXPECT_EQ(LastMessage(),
            "3029|999|0|999|Data field not found: probably relates to a previously filed version");
  // The message also names the table it came from, by pointer.
  EXPECT_EQ(messages.GetMessage(0)->GetUnit(), table.get());
  EXPECT_EQ(Cell(*table, 0, 999), "");
  EXPECT_TRUE(view.notices.empty());
  EXPECT_TRUE(kind.calls.empty());
  EXPECT_FALSE(table->IsModified());
}

// Follows an accepted write through all its steps: input check, consent before the change,
// storing, consent after it, then the marks and the notice.
TEST_F(BDTabDatiCells, AWriteAsksTheKindMarksTheTableAndSendsNotice1) {
  auto table = MakeFilledTable();
  table->AppendEmptyRow();
  // The marks are reset after the row is added, so that the modified table and file seen at the
  // end can only come from the write.
  table->SetModified(false);
  // A typed text is planted to show that the write removes it: it belonged to the old value.
  table->GetRows().SetEnteredText(1, kAmount, W("5c"));
  table->SetSaved(true);
  ASSERT_FALSE(file.IsModified());
  RecordingView view;
  view.Watch(*table);

  ASSERT_TRUE(table->SetCellValue(1, kAmount, W("500")));
  EXPECT_EQ(Cell(*table, 1, kAmount), "500.00");
  // The input check already gets the formatted 500.00, not the typed 500. The other two calls
  // carry table id, row and column.
  EXPECT_EQ(kind.calls, (std::vector<std::string>{"check 1011 500.00", "changing 100,1,1011",
                                                 "changed 100,1,1011"}));
  CStringW entered;
  table->GetEnteredText(1, kAmount, entered);
  EXPECT_EQ(Utf8(entered), "");
  EXPECT_EQ(view.notices, (std::vector<Notice>{{1, 1, kAmount}}));
  EXPECT_TRUE(table->IsModified());
  EXPECT_TRUE(file.IsModified());
  EXPECT_EQ(messages.GetCount(), 0u);
}

// The hook has to run on the raw input: "1.2" with "5" appended gives 1.25. Run after formatting,
// it would turn 1.20 into 1.205.
TEST_F(BDTabDatiCells, TheKindMayRewriteTheInputBeforeTheTypeCheck) {
  auto table = MakeFilledTable();
  kind.prepare = [](int tableId, int column, CStringWBase& text) {
    if (tableId == kTableId && column == kAmount) text.Append(CStringW(u"5"));
  };
  ASSERT_TRUE(table->SetCellValue(0, kAmount, W("1.2")));
  EXPECT_EQ(Cell(*table, 0, kAmount), "1.25");
}

// The kind can refuse at two points before anything is stored. The expected calls show where the
// write stopped: after a refused input check, the question before the change is never asked.
TEST_F(BDTabDatiCells, RefusalsBeforeTheWriteLeaveTheRowAsItWas) {
  struct Case {
    const char* name;
    bool refuseCheck;
    bool refuseChanging;
    std::vector<std::string> calls;
  } cases[] = {
      {"input check", true, false, {"check 1011 8.00"}},
      {"before the change", false, true, {"check 1011 8.00", "changing 100,0,1011"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = MakeFilledTable();
    RecordingView view;
    view.Watch(*table);
    // The recorded calls are shared by the cases and would otherwise add up.
    kind.calls.clear();
    kind.refuseCheck = c.refuseCheck;
    kind.refuseChanging = c.refuseChanging;
    EXPECT_FALSE(table->SetCellValue(0, kAmount, W("8")));
    EXPECT_EQ(Cell(*table, 0, kAmount), "7.00");
    EXPECT_EQ(kind.calls, c.calls);
    EXPECT_TRUE(view.notices.empty());
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(messages.GetCount(), 0u);  // the kind reports its own reasons
  }
}

// A kind that refuses a change after the value was written used to leave the
// new value in the row while the table stayed unmarked: the row, the kind's
// totals and the saved file disagreed. The old value comes back.
TEST_F(BDTabDatiCells, ARefusalAfterTheWriteRestoresTheOldValue) {
  auto table = MakeFilledTable();
  table->AppendEmptyRow();
  table->SetModified(false);
  table->SetSaved(true);
  // The typed "7" differs from the stored 7.00, so the test can see that both are put back and not
  // one derived from the other.
  table->GetRows().SetEnteredText(0, kAmount, W("7"));
  RecordingView view;
  view.Watch(*table);
  kind.refuseChanged = true;

  EXPECT_FALSE(table->SetCellValue(0, kAmount, W("8")));
  EXPECT_EQ(Cell(*table, 0, kAmount), "7.00");
  EXPECT_FALSE(table->SetCellValue(1, kAmount, W("9")));  // a cell that was empty
  // A cell that was empty must lose its key again; an empty value left under the key would not be
  // the old state.
  EXPECT_FALSE(table->GetRows().GetAt(1)->values.HasAnyKey(kAmount));

  CStringW entered;
  table->GetEnteredText(0, kAmount, entered);
  EXPECT_EQ(Utf8(entered), "7");
  EXPECT_TRUE(view.notices.empty());
  EXPECT_FALSE(table->IsModified());
  EXPECT_FALSE(file.IsModified());
}

// A write's typed text and the cell it keeps for a refusal are texts the
// thread reuses: writes made from inside the kind's answer, also deeper than
// the reused texts go, each keep their own, and each refused one puts back
// its own cell's value and typed text.
TEST_F(BDTabDatiCells, WritesFromTheKindsAnswerKeepTheirOwnTexts) {
  // With depth 3, the write of 100.5 to row 0 leads to 101.5 in row 1, 102.5 in row 2 and 103.5 in
  // row 3. Row 3 is accepted, then rows 2, 1 and 0 are refused in that order as the calls return.
  for (int depth : {1, 3, 12}) {
    SCOPED_TRACE(depth);
    auto table = MakeTable({});
    for (int row = 0; row <= depth; ++row) {
      Riga values;
      values.SetField(kAmount, W((std::to_string(row + 1) + ".00").c_str()));
      values.SetEnteredText(kAmount, W((std::to_string(row + 1) + "c").c_str()));
      table->GetRows().AppendRow(values, true);
    }
    table->SetModified(false);
    // The hook writes to the table again while an outer write to it is still under way.
    BDTabDati* written = table.get();
    // Each change writes the next row before answering; the last one
    // written is accepted, every other one refused.
    kind.changed = [&](int, int row, int column) {
      if (column != kAmount || row >= depth) return true;
      const std::string next = std::to_string(100 + row + 1) + ".5";
      // Only the deepest write may succeed; each one above it gets false from its own call of this
      // hook.
      EXPECT_TRUE(written->SetCellValue(row + 1, kAmount, W(next.c_str())) == (row + 1 == depth));
      return false;
    };
    EXPECT_FALSE(table->SetCellValue(0, kAmount, W("100.5")));
    // The hook refers to locals of this loop pass and must not outlive them, as the kind does.
    kind.changed = nullptr;
    for (int row = 0; row <= depth; ++row) {
      SCOPED_TRACE(row);
      CStringW entered;
      table->GetEnteredText(row, kAmount, entered);
      if (row < depth) {
        EXPECT_EQ(Cell(*table, row, kAmount), std::to_string(row + 1) + ".00");
        EXPECT_EQ(Utf8(entered), std::to_string(row + 1) + "c");
      } else {
        // The accepted row keeps its new value, and its typed text is gone as after any accepted
        // write.
        EXPECT_EQ(Cell(*table, row, kAmount), std::to_string(100 + row) + ".50");
        EXPECT_EQ(Utf8(entered), "");
      }
    }
  }
}

// The message of a refused input keeps the text that was typed, also when
// later writes (and a very long text) go through the same reused texts.
TEST_F(BDTabDatiCells, AMessageKeepsTheTypedTextAfterLaterWrites) {
  auto table = MakeFilledTable();
  EXPECT_FALSE(table->SetCellValue(0, kAmount, W("12,5")));
  const std::string message = LastMessage();
  EXPECT_EQ(message, "3026|12,5|0|1011|Must be a numeric value");
  EXPECT_TRUE(table->SetCellValue(0, kAmount, W("8")));
  const std::string longText(10000, 'x');
  EXPECT_TRUE(table->SetCellValue(0, kAccount, W(longText.c_str())));
  EXPECT_TRUE(table->SetCellValue(0, kAmount, W("9.5")));
  // The writes in between succeeded and added no message, so the newest one is still the refusal,
  // with its text intact.
  EXPECT_EQ(LastMessage(), message);
  // A text that is too long is cut to the default maximum without a message, and the write still
  // answers true.
  EXPECT_EQ(Cell(*table, 0, kAccount), longText.substr(0, TipoDato::kDefaultMaxLength));
  EXPECT_EQ(Cell(*table, 0, kAmount), "9.50");
}

// Replaces the storing step by one that fails, to reach the path where the checks and the consent
// passed but the row could not take the value.
TEST_F(BDTabDatiCells, ARowThatCannotHoldTheValueIsReported) {
  class FullTable : public BDTabDati {
   public:
    using BDTabDati::BDTabDati;
   protected:
    // The nonzero answer stands for a failed store; SetCellValue turns it into message 3030.
    int StoreCellValue(int32_t, int, const CStringWBase&) override { return 10; }
  };
  FullTable table(&file, kTableId);
  table.GetViews().SetView(TestColumns());
  table.AppendEmptyRow();
  table.SetModified(false);
  RecordingView view;
  view.Watch(table);

  EXPECT_FALSE(table.SetCellValue(0, kAccount, W("Bank")));
  EXPECT_EQ(LastMessage(), "3030|Bank|0|1001|Row length has reached maximum allowed: data not saved");
  // The kind hears the end of the change it was told about.
  EXPECT_EQ(kind.calls.back(), "changed 100,0,1001");
  EXPECT_TRUE(view.notices.empty());
  EXPECT_FALSE(table.IsModified());
}

// Unlike a missing column, a missing row leaves no message, and no row is added to make room for
// the value.
TEST_F(BDTabDatiCells, AWriteToARowThatDoesNotExistAnswersFalseSilently) {
  auto table = MakeTable({"1000"});
  EXPECT_FALSE(table->SetCellValue(3, kAccount, W("x")));
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(messages.GetCount(), 0u);
  EXPECT_FALSE(table->IsModified());
  // Starts with a text to show that a failed read empties the output instead of leaving the
  // caller's old value in it.
  CStringW value(u"left");
  EXPECT_FALSE(table->GetCellValue(3, kAccount, value));
  EXPECT_EQ(Utf8(value), "");
}

// Each operation starts from 7.00: adding 2.5 gives 9.50, subtracting 10 gives -3.00, and removing
// clears the cell whatever the amount. Setting 5000 works although SetCellValue refuses anything
// above 1000.
TEST_F(BDTabDatiCells, DecimalWritesApplyTheOperationWithoutTypeCheck) {
  struct Case {
    const char* name;
    int operation;
    const char* amount;
    const char* stored;
  } cases[] = {
      {"set (no range check)", ContCampo::kDecimalSet, "5000", "5000.00"},
      {"add", ContCampo::kDecimalAdd, "2.5", "9.50"},
      {"subtract", ContCampo::kDecimalSubtract, "10", "-3.00"},
      {"remove", ContCampo::kDecimalRemove, "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = MakeFilledTable();
    RecordingView view;
    view.Watch(*table);
    EXPECT_TRUE(table->SetCellDecimal(0, kAmount, W(c.amount), c.operation, 2, RoundCommercial));
    EXPECT_EQ(Cell(*table, 0, kAmount), c.stored);
    EXPECT_EQ(view.notices, (std::vector<Notice>{{1, 0, kAmount}}));
    EXPECT_TRUE(table->IsModified());
  }
  auto table = MakeFilledTable();
  // 7.00 plus 0.125 is 7.125, a tie: banker's rounding goes to the even digit, 7.12, where
  // commercial rounding would give 7.13.
  EXPECT_TRUE(table->SetCellDecimal(0, kAmount, Decimal::FromText("0.125"), ContCampo::kDecimalAdd, 2,
                                    RoundBanking));
  EXPECT_EQ(Cell(*table, 0, kAmount), "7.12");
  // Refused after the write: value and typed text as they were.
  table->GetRows().SetEnteredText(0, kAmount, W("7.125"));
  kind.refuseChanged = true;
  EXPECT_FALSE(table->SetCellDecimal(0, kAmount, W("1"), ContCampo::kDecimalAdd, 2, RoundCommercial));
  EXPECT_EQ(Cell(*table, 0, kAmount), "7.12");
  CStringW entered;
  table->GetEnteredText(0, kAmount, entered);
  EXPECT_EQ(Utf8(entered), "7.125");
}

// The same checks serve a row outside the table. Its messages carry row -1, since it has no
// position, and the table itself gains no row.
TEST_F(BDTabDatiCells, CheckFieldForRowSetsTheValueOfADetachedRow) {
  auto table = MakeTable();
  Riga row;
  EXPECT_TRUE(table->CheckFieldForRow(row, kAmount, W("3.1")));
  EXPECT_EQ(Utf8(row.GetField(kAmount)), "3.10");
  EXPECT_EQ(messages.GetCount(), 0u);

  EXPECT_FALSE(table->CheckFieldForRow(row, kDate, W("20231301")));
  EXPECT_EQ(LastMessage(), "3024|20231301|-1|1010|Invalid date ");
  // A refused value leaves no key behind in the row, not even an empty one.
  EXPECT_FALSE(row.values.HasAnyKey(kDate));

  // A missing column is reported with the text (not the id) as its item.
  EXPECT_FALSE(table->CheckFieldForRow(row, 999, W("abc")));
  EXPECT_EQ(LastMessage(),
            "3029|abc|-1|999|Data field not found: probably relates to a previously filed version");

  kind.refuseCheck = true;
  messages.Clear(true);
  EXPECT_FALSE(table->CheckFieldForRow(row, kAmount, W("4")));
  // A refusal by the kind keeps the value of the first call, and is silent here as it is in
  // SetCellValue.
  EXPECT_EQ(Utf8(row.GetField(kAmount)), "3.10");
  EXPECT_EQ(messages.GetCount(), 0u);
  EXPECT_EQ(table->GetRowCount(), 0);
}

// The new number of decimals reaches both row lists. An empty amount stays empty and does not
// become 0.000.
TEST_F(BDTabDatiCells, ReformatDecimalColumnRewritesRowsAndMemorizedTexts) {
  auto table = MakeTable({"1", "2"});
  table->GetRows().SetField(0, kAmount, W("1.5"));
  Riga text;
  text.SetField(kAmount, W("-2"));
  table->GetMemorizedTexts().AppendRow(text, true);
  table->ReformatDecimalColumn(kAmount, 3, RoundCommercial, false);
  EXPECT_EQ(Cell(*table, 0, kAmount), "1.500");
  EXPECT_EQ(Cell(*table, 1, kAmount), "");
  EXPECT_EQ(Utf8(table->GetMemorizedTexts().GetAt(0)->GetField(kAmount)), "-2.000");
}

TEST_F(BDTabDatiCells, CopiesTakeDataAndKeysButRebuildTheirIndexes) {
  auto table = MakeTable({"1000", "2000"});
  table->SetProtected(true);
  table->SetTitle(W("Accounts list"));
  table->SetName(W("Accounts"));
  Riga text;
  text.SetField(kAccount, W("memo"));
  table->GetMemorizedTexts().AppendRow(text, true);
  int32_t row = -1;
  // The lookup also makes the account column the first key, which the copy is expected to take
  // over below.
  ASSERT_TRUE(table->FindRowByKey(kAccount, W("2000"), row));  // builds index 1
  // The second key is set but its index never built, so it is stale in the copy as well.
  table->SetKeyColumn2(kCode);

  BDTabDati copy(*table);
  EXPECT_EQ(copy.GetRowCount(), 2);
  EXPECT_EQ(copy.GetColumns().GetColumnCount(), 7);
  EXPECT_EQ(copy.GetMemorizedTexts().GetCount(), 1);
  EXPECT_TRUE(copy.IsProtected());
  EXPECT_EQ(copy.GetKeyColumn(), kAccount);
  EXPECT_EQ(copy.GetKeyColumn2(), kCode);
  // The copy takes over the state of the index, not the index: not stale does not mean that it has
  // been built.
  EXPECT_FALSE(copy.IsKeyIndexStale(1));
  EXPECT_TRUE(copy.IsKeyIndexStale(2));
  EXPECT_EQ(Utf8(copy.GetName()), "Accounts");
  // Without a title of its own the copy answers with its name, not with "Accounts list".
  EXPECT_EQ(Utf8(copy.GetTitle()), "Accounts");  // the title is not copied
  // The copy has no index of its own yet, and builds one on first use.
  ASSERT_TRUE(copy.FindRowByKey(kAccount, W("1000"), row));
  EXPECT_EQ(row, 0);
  copy.GetRows().SetField(0, kAccount, W("1500"));
  // Writing through the row list does not touch the indexes. Marking the table modified makes them
  // stale, so that the next lookup rebuilds them and finds 1500.
  copy.SetModified(true);
  EXPECT_TRUE(copy.FindRowByKey(kAccount, W("1500"), row));
  EXPECT_TRUE(table->FindRowByKey(kAccount, W("1000"), row));  // the original is untouched

  BDTabDati assigned(&file, 5);
  // Assigning takes over the rows but keeps the target's own id 5.
  EXPECT_TRUE(assigned.Assign(copy));
  EXPECT_EQ(assigned.GetId(), 5);
  EXPECT_EQ(assigned.GetRowCount(), 2);
  EXPECT_TRUE(assigned.FindRowByKey(kAccount, W("1500"), row));
  EXPECT_EQ(row, 0);
}

// Marking a table modified makes both key indexes stale by default. Passing false as the second
// argument keeps them, for changes that do not touch the keys, and clearing the mark leaves them
// as they are.
TEST_F(BDTabDatiCells, MarkingModifiedMakesTheIndexesStaleUnlessKept) {
  auto table = MakeTable({"1000"});
  table->SetKeyColumn2(kCode);
  ASSERT_TRUE(table->RebuildKeyIndexes(false));
  EXPECT_FALSE(table->IsKeyIndexStale(1));
  EXPECT_FALSE(table->IsKeyIndexStale(2));
  table->SetModified(true, false);
  EXPECT_FALSE(table->IsKeyIndexStale(1));
  table->SetModified(false);
  EXPECT_FALSE(table->IsKeyIndexStale(1));
  table->SetModified(true);
  EXPECT_TRUE(table->IsKeyIndexStale(1));
  EXPECT_TRUE(table->IsKeyIndexStale(2));
}

}  // namespace
}  // namespace tabletest
