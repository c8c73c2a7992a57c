// The grid's editing and row commands offscreen, driven by their command ids:
// insert, add, delete, copy, paste and duplicate rows with the file's row
// buffer, protection, copy from above, the context action, the cell text
// dialog, page breaks and row styles. Every change is one named undo step
// that gives the rows back exactly as they were.
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "grid_view_fixture.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/Progress.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "platform/sys/Installed.h"
#include "platform/owl/TDialog.h"
#include "shell/CommandIds.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;

// What the row-count prompt was asked, and what it answers (-1: Cancel).
struct PromptRecord {
  int asked = 0;
  std::string prompt;
  int help = 0;
  int value = 0;
  int limit = 0;
  int answer = 0;
};

PromptRecord& Prompt() {
  static PromptRecord record;
  return record;
}

bool FakePrompt(QulDataWindow*, const CStringW& prompt, int help, int value, int limit, int& count) {
  PromptRecord& record = Prompt();
  ++record.asked;
  record.prompt = prompt.ToStdUtf8();
  record.help = help;
  record.value = value;
  record.limit = limit;
  if (record.answer < 0) return false;
  count = record.answer;
  return true;
}

// A kind whose context action and rename are recorded.
struct ActionRecord {
  std::vector<ContextActionRequest> requests;
  bool answer = true;
  int targetRow = -1;
  int targetColumnId = 0;
  int oneColumnFurther = 0;
  std::vector<std::string> renames;
};

class ActionKind : public savetest::SaveTestKind {
 public:
  ActionKind(QulCartella* file, ActionRecord& record) : SaveTestKind(file, file->GetType()), m_record(record) {}
  bool ExecuteContextAction(ContextActionRequest& request) override {
    m_record.requests.push_back(request);
    request.targetRow = m_record.targetRow;
    request.targetColumnId = m_record.targetColumnId;
    request.oneColumnFurther = m_record.oneColumnFurther;
    return m_record.answer;
  }
  bool CanRenameCode(int, int row, int column) override { return row == 1 && column == kColText; }
  bool RenameCode(int table, int row, int column) override {
    m_record.renames.push_back(std::to_string(table) + "/" + std::to_string(row) + "/" + std::to_string(column));
    return true;
  }

 private:
  ActionRecord& m_record;
};

class GridRowsTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    GetMsgMgr()->Clear(true);
    Prompt() = PromptRecord();
    m_previousPrompt = BDTView::SetRowCountPrompt(&FakePrompt);
  }
  void TearDown() override {
    BDTView::SetRowCountPrompt(m_previousPrompt);
    GridViewTest::TearDown();
  }
  BDTabDati& Table() { return *file->GetTable(savetest::kTable); }
  RigaList& Rows() { return Table().GetRows(); }
  Riga& Row(int r) { return *Rows().GetAt(r); }
  std::string Text(int r) { return Row(r).GetField(kColText).ToStdUtf8(); }
  // The texts of all rows, joined by "|".
  std::string Texts() {
    std::string all;
    for (int r = 0; r < Rows().GetCount(); ++r) all += (r > 0 ? "|" : "") + Text(r);
    return all;
  }
  // Everything a row holds that a user can see or that is saved.
  static std::string Describe(const Riga& row) {
    CStringW values;
    row.values.ToCsvLine(values, u';', true, 0);
    CStringW entered;
    row.enteredTexts.ToCsvLine(entered, u';', true, 0);
    return "id=" + std::to_string(row.rowId) + " p=" + std::to_string(row.protection) +
           " b=" + std::to_string(row.newPage) + " s=" + std::to_string(row.textStyle) + " v=" + values.ToStdUtf8() +
           " e=" + entered.ToStdUtf8();
  }
  std::vector<std::string> Snapshot() {
    std::vector<std::string> rows;
    for (int r = 0; r < Rows().GetCount(); ++r) rows.push_back(Describe(Row(r)));
    return rows;
  }
  void Select(int row, int column, int toRow, int toColumn) {
    grid->MoveCursorTo(row, column);
    grid->GetSelection().SetMovingEnd(Posizione(toRow, toColumn));
  }
  void SelectRows(int first, int last) {
    grid->MoveCursorTo(first, 1);
    grid->GetSelection().Set(Posizione(first, 0), true, false);
    grid->GetSelection().SetMovingEnd(Posizione(last, 0));
  }
  unsigned LastMessage() {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message != nullptr ? message->GetHelpTopic() : 0;
  }
  StoriaUndo& History() { return file->GetUndoHistory(); }
  bool Enabled(unsigned id, int* check = nullptr) {
    OWL::TCommandEnabler enabler(id);
    window->EvCommandEnable(enabler);
    if (check != nullptr) *check = enabler.GetCheck();
    return enabler.IsEnabled();
  }
  // The grid shown in the window now (a table change makes a new one).
  BDTView* Grid() { return dynamic_cast<BDTView*>(window->GetView()); }

  BDTView::RowCountPrompt m_previousPrompt = nullptr;
};

TEST_F(GridRowsTest, AddAndInsertRowsAskTheCountAndUndoGivesTheRowsBack) {
  const std::vector<std::string> before = Snapshot();
  // Three rows selected cell by cell: the prompt proposes 3; two are added after the last.
  Select(1, 1, 3, 2);
  Prompt().answer = 2;
  Command(CommandIds::kAddRows);
  EXPECT_EQ(Prompt().prompt, "Rows to add");
  EXPECT_EQ(Prompt().help, 2401);
  EXPECT_EQ(Prompt().value, 3);
  EXPECT_EQ(Prompt().limit, 0);
  EXPECT_EQ(Texts(), "Rent|Sales||Bank fees|||Interest");
  EXPECT_EQ(Describe(Row(4)).substr(Describe(Row(4)).find(" p=")), " p=0 b=0 s=0 v= e=");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameInsertAddRows);
  const std::vector<std::string> added = Snapshot();
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);
  Command(CommandIds::kRedo);
  EXPECT_EQ(Snapshot(), added);
  Command(CommandIds::kUndo);

  // Insert goes before the first selected row.
  Select(1, 1, 1, 1);
  Prompt().answer = 1;
  Command(CommandIds::kInsertRows);
  EXPECT_EQ(Prompt().prompt, "Rows to insert");
  EXPECT_EQ(Prompt().help, 2400);
  EXPECT_EQ(Texts(), "Rent||Sales||Bank fees|Interest");
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);

  // Whole rows: exactly the selected rows, without a prompt.
  const int asked = Prompt().asked;
  SelectRows(3, 4);
  Command(CommandIds::kInsertRows);
  EXPECT_EQ(Prompt().asked, asked);
  EXPECT_EQ(Texts(), "Rent|Sales||||Bank fees|Interest");
  Command(CommandIds::kUndo);

  // Cancel and a count of 0 change nothing and make no step.
  const size_t steps = History().GetUndoCount();
  Select(0, 1, 0, 1);
  for (int answer : {-1, 0}) {
    Prompt().answer = answer;
    Command(CommandIds::kAddRows);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(History().GetUndoCount(), steps);
  EXPECT_EQ(GetMsgMgr()->GetCount(), 0u);
}

// Each command in turn on the same table: undone, the rows are exactly as
// before it; redone, exactly as after it.
TEST_F(GridRowsTest, EveryRowCommandIsUndoneAndRedoneExactly) {
  struct Case {
    const char* name;
    unsigned command;
    bool wholeRows;
    int first;
    int last;
    int answer;
    int stepName;
  };
  const Case cases[] = {
      {"insert", CommandIds::kInsertRows, false, 1, 1, 2, PassoUndo::kNameInsertAddRows},
      {"add", CommandIds::kAddRows, true, 1, 2, 0, PassoUndo::kNameInsertAddRows},
      {"delete", CommandIds::kDeleteRows, false, 2, 2, 2, PassoUndo::kNameDeleteRows},
      {"paste", CommandIds::kPasteRows, false, 4, 4, 0, PassoUndo::kNamePasteRows},
      {"duplicate", CommandIds::kDuplicateRows, false, 0, 2, 0, PassoUndo::kNameDuplicate},
      {"copy from above", CommandIds::kCopyFromAbove, false, 2, 4, 0, PassoUndo::kNameEdit},
      {"page break", CommandIds::kPageBreak, false, 3, 3, 0, PassoUndo::kNamePageBreak},
      {"style", CommandIds::kRows14PointsBold, false, 1, 3, 0, PassoUndo::kNameChangeRowStyle},
      {"unprotect", CommandIds::kUnprotectRows, true, 0, 1, 0, PassoUndo::kNameUnprotectRows},
      {"protect", CommandIds::kProtectRows, true, 0, 4, 0, PassoUndo::kNameProtectRows},
  };
  Row(0).protection = Riga::kProtected;
  Row(0).newPage = true;
  Row(1).textStyle = MakeTextStyle(80, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wholeRows) {
      SelectRows(c.first, c.last);
    } else {
      Select(c.first, 1, c.last, 2);
    }
    Prompt().answer = c.answer;
    const std::vector<std::string> before = Snapshot();
    Command(c.command);
    ASSERT_EQ(History().GetUndoName(), c.stepName);
    const std::vector<std::string> after = Snapshot();
    ASSERT_NE(after, before);
    Command(CommandIds::kUndo);
    EXPECT_EQ(Snapshot(), before);
    Command(CommandIds::kRedo);
    EXPECT_EQ(Snapshot(), after);
  }
  EXPECT_EQ(GetMsgMgr()->GetCount(), 0u);
}

TEST_F(GridRowsTest, AProtectedTableRefusesEveryCommandThatAddsOrDeletesRows) {
  Select(1, 1, 1, 1);
  Prompt().answer = 1;
  Command(CommandIds::kCopyRows);
  Table().SetProtected(true);
  const std::vector<std::string> before = Snapshot();
  const size_t steps = History().GetUndoCount();
  for (unsigned id : {CommandIds::kInsertRows, CommandIds::kAddRows, CommandIds::kDeleteRows, CommandIds::kPasteRows,
                      CommandIds::kDuplicateRows}) {
    SCOPED_TRACE(id);
    GetMsgMgr()->Clear(true);
    Command(id);
    EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedTable);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(History().GetUndoCount(), steps);
  EXPECT_EQ(Prompt().asked, 1);
  EXPECT_FALSE(Enabled(CommandIds::kMemorizedTexts));
}

TEST_F(GridRowsTest, DeletedRowsFillTheBufferThatPasteRowsInsertsAgain) {
  const std::vector<std::string> before = Snapshot();
  // Cell mode asks, limited to the rows up to the end of the table.
  Select(3, 1, 3, 1);
  Prompt().answer = 2;
  Command(CommandIds::kDeleteRows);
  EXPECT_EQ(Prompt().prompt, "Rows to delete");
  EXPECT_EQ(Prompt().help, 2402);
  EXPECT_EQ(Prompt().limit, 2);
  EXPECT_EQ(Texts(), "Rent|Sales|");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameDeleteRows);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);

  // Whole rows 1 and 2 go into the buffer; pasted before row 0 they come back in order.
  SelectRows(1, 2);
  Command(CommandIds::kDeleteRows);
  EXPECT_EQ(Texts(), "Rent|Bank fees|Interest");
  ASSERT_EQ(History().GetDeletedRows().GetCount(), 2);
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));
  Select(0, 1, 0, 1);
  Command(CommandIds::kPasteRows);
  EXPECT_EQ(Texts(), "Sales||Rent|Bank fees|Interest");
  EXPECT_EQ(Row(0).GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_EQ(Row(1).GetField(kColAmount).ToStdUtf8(), "10.25");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNamePasteRows);
  // Undoing the paste removes exactly the pasted rows.
  Command(CommandIds::kUndo);
  EXPECT_EQ(Texts(), "Rent|Bank fees|Interest");
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);

  // A protected or locked row in the range: nothing is deleted.
  Row(4).protection = Riga::kLocked;
  GetMsgMgr()->Clear(true);
  SelectRows(3, 4);
  Command(CommandIds::kDeleteRows);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedRows);
  EXPECT_EQ(Rows().GetCount(), 5);
}

TEST_F(GridRowsTest, CopiedRowsPasteUnprotectedAsOftenAsWanted) {
  Row(1).protection = Riga::kProtected;
  Row(2).protection = Riga::kLocked;
  Row(1).SetField(2, W("not pasted"));
  const std::vector<std::string> before = Snapshot();
  const size_t steps = History().GetUndoCount();
  Select(1, 1, 1, 1);
  Prompt().answer = 2;
  Command(CommandIds::kCopyRows);
  EXPECT_EQ(Prompt().prompt, "Rows to copy");
  EXPECT_EQ(Prompt().help, 2405);
  EXPECT_EQ(Prompt().value, 1);
  EXPECT_EQ(Prompt().limit, 4);
  // Copying changes nothing and is no step.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(History().GetUndoCount(), steps);

  Select(4, 1, 4, 1);
  Command(CommandIds::kPasteRows);
  EXPECT_EQ(Texts(), "Rent|Sales||Bank fees|Sales||Interest");
  for (int r : {4, 5}) {
    EXPECT_EQ(Row(r).protection, Riga::kNotProtected) << r;
    EXPECT_FALSE(Row(r).HasAnyField(2)) << r;
  }
  const std::vector<std::string> once = Snapshot();
  Select(0, 1, 0, 1);
  Command(CommandIds::kPasteRows);
  EXPECT_EQ(Texts(), "Sales||Rent|Sales||Bank fees|Sales||Interest");
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), once);

  // Deleting rows replaces the buffer by the deleted rows.
  SelectRows(6, 6);
  Command(CommandIds::kDeleteRows);
  Select(0, 1, 0, 1);
  Command(CommandIds::kPasteRows);
  EXPECT_EQ(Texts(), "Interest|Rent|Sales||Bank fees|Sales|");
}

TEST_F(GridRowsTest, PasteRowsIsOfferedInTheSourceTableAndBetweenATableAndItsMemorizedTexts) {
  EXPECT_FALSE(Enabled(CommandIds::kPasteRows));
  SelectRows(0, 1);
  Command(CommandIds::kCopyRows);
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));

  // The memorized texts of the table, shown in the same window as table 1001.
  EXPECT_TRUE(Enabled(CommandIds::kMemorizedTexts));
  Command(CommandIds::kMemorizedTexts);
  PumpFor(10);
  BDTView* texts = Grid();
  ASSERT_NE(texts, nullptr);
  ASSERT_EQ(texts->GetTable()->GetId(), TableIds::kMemorizedTexts);
  EXPECT_EQ(texts->GetTable()->GetRowCount(), 1);
  EXPECT_FALSE(Enabled(CommandIds::kMemorizedTexts));
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));
  Command(CommandIds::kPasteRows);
  ASSERT_EQ(texts->GetTable()->GetRowCount(), 3);
  EXPECT_EQ(texts->GetTable()->GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "Sales");

  // A copy in the memorized texts pastes back into the table.
  texts->MoveCursorTo(0, 1);
  texts->GetSelection().Set(Posizione(0, 0), true, false);
  Command(CommandIds::kCopyRows);
  window->ShowDataUnitAt(savetest::kTable, -1, -1, -1);
  PumpFor(10);
  ASSERT_EQ(Grid()->GetTable(), &Table());
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));
  // The newest step belongs to the memorized texts: Undo here leaves it.
  const size_t steps = History().GetUndoCount();
  Command(CommandIds::kUndo);
  EXPECT_EQ(History().GetUndoCount(), steps);
  EXPECT_EQ(file->GetTable(TableIds::kMemorizedTexts)->GetRowCount(), 3);

  // Ending a cell copy empties the buffer; without a copy Esc keeps it.
  Command(CommandIds::kEndCopyMode);
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));
  Command(CommandIds::kCopy);
  Command(CommandIds::kEndCopyMode);
  EXPECT_FALSE(Enabled(CommandIds::kPasteRows));
  EXPECT_EQ(History().GetDeletedRowsTable(), nullptr);
}

TEST_F(GridRowsTest, DuplicateInsertsTheSelectedRowsAfterTheSelection) {
  const std::vector<std::string> before = Snapshot();
  Select(0, 2, 1, 1);
  Command(CommandIds::kDuplicateRows);
  EXPECT_EQ(Texts(), "Rent|Sales|Rent|Sales||Bank fees|Interest");
  EXPECT_EQ(Row(3).GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_NE(Row(2).rowId, Row(0).rowId);
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameDuplicate);
  // The buffer keeps the duplicated rows.
  EXPECT_EQ(History().GetDeletedRows().GetCount(), 2);
  EXPECT_TRUE(Enabled(CommandIds::kPasteRows));
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GridRowsTest, ProtectLeavesLockedRowsAndUnprotectRefusesThem) {
  Row(2).protection = Riga::kLocked;
  const std::vector<std::string> before = Snapshot();
  const size_t steps = History().GetUndoCount();
  SelectRows(1, 3);
  Command(CommandIds::kUnprotectRows);
  EXPECT_EQ(LastMessage(), StringIds::kMsgLockedRows);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(History().GetUndoCount(), steps);

  Command(CommandIds::kProtectRows);
  EXPECT_EQ(Row(0).protection, Riga::kNotProtected);
  EXPECT_EQ(Row(1).protection, Riga::kProtected);
  EXPECT_EQ(Row(2).protection, Riga::kLocked);
  EXPECT_EQ(Row(3).protection, Riga::kProtected);
  EXPECT_EQ(Row(4).protection, Riga::kNotProtected);
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameProtectRows);
  EXPECT_TRUE(Table().IsModified());
  const std::vector<std::string> protectedRows = Snapshot();

  // Cell mode asks, limited to the end of the table.
  Select(3, 1, 3, 1);
  Prompt().answer = 2;
  Command(CommandIds::kUnprotectRows);
  EXPECT_EQ(Prompt().prompt, "Rows to unprotect");
  EXPECT_EQ(Prompt().help, 2403);
  EXPECT_EQ(Prompt().limit, 2);
  EXPECT_EQ(Row(3).protection, Riga::kNotProtected);
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameUnprotectRows);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), protectedRows);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GridRowsTest, CopyFromAboveGivesEverySelectedRowTheRowAboveTheSelection) {
  const std::vector<std::string> before = Snapshot();
  // Rows 2 and 3 take row 1's text and amount; row 3 does not take row 2's.
  Select(2, 1, 3, 2);
  Command(CommandIds::kCopyFromAbove);
  EXPECT_EQ(Texts(), "Rent|Sales|Sales|Sales|Interest");
  EXPECT_EQ(Row(2).GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_EQ(Row(3).GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameEdit);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);

  // An empty cell above empties the cell; Shift+F4 then moves on as Enter does.
  Select(3, 2, 3, 2);
  Command(CommandIds::kCopyFromAboveAndMove);
  EXPECT_EQ(Row(3).GetField(kColAmount).ToStdUtf8(), "10.25");
  EXPECT_EQ(grid->GetCursor().row, 4);
  EXPECT_EQ(grid->GetCursor().column, 0);

  // The first row has no row above; a protected row refuses.
  const size_t steps = History().GetUndoCount();
  Select(0, 1, 0, 2);
  Command(CommandIds::kCopyFromAbove);
  EXPECT_EQ(GetMsgMgr()->GetCount(), 0u);
  Row(4).protection = Riga::kProtected;
  Select(3, 1, 4, 1);
  Command(CommandIds::kCopyFromAboveAndMove);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedRows);
  EXPECT_EQ(grid->GetCursor().row, 3);
  EXPECT_EQ(History().GetUndoCount(), steps);
  EXPECT_EQ(Texts(), "Rent|Sales||Bank fees|Interest");
}

TEST_F(GridRowsTest, RowStylesChangeTheSelectedRowsWithCheckMarksOverOneRow) {
  const std::vector<std::string> before = Snapshot();
  Row(2).textStyle = MakeTextStyle(80, false, true);
  Select(1, 1, 2, 1);
  Command(CommandIds::kRows12PointsBold);
  EXPECT_EQ(Row(1).textStyle, MakeTextStyle(120, true, false));
  EXPECT_EQ(Row(2).textStyle, MakeTextStyle(120, true, false));
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameChangeRowStyle);
  // Over two rows no item is checked.
  int check = -1;
  EXPECT_TRUE(Enabled(CommandIds::kRows12Points, &check));
  EXPECT_EQ(check, OWL::TCommandEnabler::Unchecked);

  // Italic on keeps each row's size and bold; bold goes off because the cursor row is bold.
  Row(2).textStyle = MakeTextStyle(140, true, false);
  Command(CommandIds::kRowsItalic);
  EXPECT_EQ(Row(1).textStyle, MakeTextStyle(120, true, true));
  EXPECT_EQ(Row(2).textStyle, MakeTextStyle(140, true, true));
  Command(CommandIds::kRowsBold);
  EXPECT_EQ(Row(1).textStyle, MakeTextStyle(120, false, true));
  EXPECT_EQ(Row(2).textStyle, MakeTextStyle(140, false, true));
  // A size takes the cursor row's bold and italic for every row.
  Row(1).textStyle = MakeTextStyle(120, true, false);
  Command(CommandIds::kRows8Points);
  EXPECT_EQ(Row(1).textStyle, MakeTextStyle(80, true, false));
  EXPECT_EQ(Row(2).textStyle, MakeTextStyle(80, true, false));

  struct Item {
    unsigned id;
    int check;
  };
  Select(1, 2, 1, 2);
  for (const Item& item : {Item{CommandIds::kRowsDefaultSize, 0}, Item{CommandIds::kRows8Points, 1},
                           Item{CommandIds::kRows10Points, 0}, Item{CommandIds::kRows14Points, 0},
                           Item{CommandIds::kRowsBold, 1}, Item{CommandIds::kRowsItalic, 0}}) {
    EXPECT_TRUE(Enabled(item.id, &check)) << item.id;
    EXPECT_EQ(check, item.check) << item.id;
  }
  Command(CommandIds::kRowsDefaultSize);
  EXPECT_EQ(Row(1).textStyle, MakeTextStyle(0, true, false));
  for (int i = 0; i < 5; ++i) Command(CommandIds::kUndo);
  Row(2).textStyle = 0;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GridRowsTest, PageBreakTogglesTheCursorRowWithItsCheckMark) {
  const std::vector<std::string> before = Snapshot();
  grid->MoveCursorTo(2, 1);
  int check = -1;
  EXPECT_TRUE(Enabled(CommandIds::kPageBreak, &check));
  EXPECT_EQ(check, OWL::TCommandEnabler::Unchecked);
  Command(CommandIds::kPageBreak);
  EXPECT_TRUE(Row(2).newPage);
  EXPECT_TRUE(Table().IsModified());
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNamePageBreak);
  Enabled(CommandIds::kPageBreak, &check);
  EXPECT_EQ(check, OWL::TCommandEnabler::Checked);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GridRowsTest, TheContextActionGoesToTheKindAndMovesTheCursorWhereItSays) {
  ActionRecord record;
  file->SetAction(std::make_unique<ActionKind>(file, record));
  grid->MoveCursorTo(1, 1);
  record.targetRow = 3;
  record.targetColumnId = kColText;
  record.oneColumnFurther = 1;
  Command(CommandIds::kContextAction);
  ASSERT_EQ(record.requests.size(), 1u);
  const ContextActionRequest& first = record.requests[0];
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.tableId, savetest::kTable);
  EXPECT_EQ(first.row, 1);
  EXPECT_EQ(first.columnId, kColText);
  EXPECT_EQ(first.text.ToStdUtf8(), "Sales");
  EXPECT_EQ(first.view, grid);
  EXPECT_EQ(grid->GetCursor().row, 3);
  EXPECT_EQ(grid->GetCursor().column, 2);

  // A column the view does not show leaves the column; no target leaves the cursor.
  record.targetRow = -1;
  record.targetColumnId = 9999;
  Command(CommandIds::kContextAction2);
  EXPECT_EQ(record.requests.back().kind, 2);
  EXPECT_EQ(record.requests.back().text.ToStdUtf8(), "");
  EXPECT_EQ(grid->GetCursor().row, 3);
  EXPECT_EQ(grid->GetCursor().column, 2);
  record.targetRow = 0;
  record.answer = false;
  Command(CommandIds::kContextAction);
  EXPECT_EQ(grid->GetCursor().row, 3);

  // A protected cursor row is refused before the kind is asked.
  Row(3).protection = Riga::kProtected;
  Command(CommandIds::kContextAction);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedRows);
  EXPECT_EQ(record.requests.size(), 3u);

  // Rename goes to the kind with the cursor's cell, offered where the kind can rename.
  EXPECT_FALSE(Enabled(CommandIds::kRenameCode));
  grid->MoveCursorTo(1, 1);
  EXPECT_TRUE(Enabled(CommandIds::kRenameCode));
  Command(CommandIds::kRenameCode);
  EXPECT_EQ(record.renames, std::vector<std::string>{"100/1/1001"});
}

TEST_F(GridRowsTest, TheCellTextDialogEditsTheCellAndReopensWhereItWasLeft) {
  grid->MoveCursorTo(3, 1);
  std::string shown;
  std::string editing;
  OWL::TRect left;
  auto step = Soon([&] {
    auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    auto* edit = static_cast<QPlainTextEdit*>(dialog->GetDlgItem(20)->GetHandle());
    shown = edit->toPlainText().toStdString();
    editing = grid->GetCursor().IsEditing() ? grid->GetCursor().GetEditText().ToStdUtf8() : "(not editing)";
    edit->setPlainText(QStringLiteral("Bank\nfees\tpaid"));
    dialog->MoveWindow(40, 30, 420, 260);
    QCoreApplication::processEvents();
    left = dialog->GetWindowRect();
    static_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK)->GetHandle())->click();
  });
  Command(CommandIds::kEditCellText);
  step.reset();
  EXPECT_EQ(shown, "Bank fees");
  EXPECT_EQ(editing, "Bank fees");
  EXPECT_EQ(Text(3), "Bank\nfeespaid");
  EXPECT_EQ(History().GetUndoName(), PassoUndo::kNameEdit);
  EXPECT_FALSE(grid->GetCursor().IsEditing());

  // Reopened where it was left; Cancel changes nothing.
  OWL::TRect again;
  step = Soon([&] {
    auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    again = dialog->GetWindowRect();
    static_cast<QAbstractButton*>(dialog->GetDlgItem(IDCANCEL)->GetHandle())->click();
  });
  Command(CommandIds::kEditCellText);
  step.reset();
  EXPECT_EQ(again.TopLeft(), left.TopLeft());
  EXPECT_EQ(again.Size(), left.Size());
  EXPECT_EQ(Text(3), "Bank\nfeespaid");
  EXPECT_FALSE(grid->GetCursor().IsEditing());

  // A protected cell says so and opens nothing.
  Row(3).protection = Riga::kProtected;
  grid->GetCursor().Refresh();
  Command(CommandIds::kEditCellText);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedCell);
}

}  // namespace

namespace {

// What the installed progress was told.
struct ProgressLog : IProgress {
  std::vector<std::pair<int, unsigned>> begun;
  int steps = 0;
  int level = 0;
  void Begin(int count, unsigned textId) override {
    begun.emplace_back(count, textId);
    ++level;
  }
  void BeginText(const CStringW&, int count) override {
    begun.emplace_back(count, 0);
    ++level;
  }
  void Step(int n) override { steps += n; }
  void SetPosition(int) override {}
  void End() override { --level; }
};

// A count beyond what a table can hold is refused with a message before
// anything is made (999,999,999 rows froze the program and ate its memory);
// a large count that fits goes in at once, with progress.
TEST_F(GridRowsTest, AHugeRowCountIsRefusedAndALargeOneShowsProgress) {
  const std::vector<std::string> before = Snapshot();
  const size_t steps = History().GetUndoCount();
  Select(1, 1, 1, 1);
  for (int answer : {999'999'999, BDTabDati::kMaxRows - 4}) {
    Prompt().answer = answer;
    Command(CommandIds::kInsertRows);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(History().GetUndoCount(), steps);
    ASSERT_NE(GetMsgMgr()->GetMessage(0), nullptr);
    EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "Too many rows: a table holds at most 10000000 rows");
  }
  EXPECT_EQ(Table().GetRowRoom(), BDTabDati::kMaxRows - 5);
  EXPECT_FALSE(Table().InsertEmptyRows(0, BDTabDati::kMaxRows));
  EXPECT_EQ(Rows().GetCount(), 5);

  ProgressLog progress;
  {
    ScopedInstall<IProgress> installed(&progress);
    Prompt().answer = 50'000;
    Command(CommandIds::kInsertRows);
  }
  EXPECT_EQ(Rows().GetCount(), 50'005);
  EXPECT_EQ(Text(0), "Rent");
  EXPECT_EQ(Text(50'001), "Sales");
  ASSERT_FALSE(progress.begun.empty());
  EXPECT_EQ(progress.begun.front(), std::make_pair(50'000, StringIds::kPromptRowsToInsert));
  EXPECT_EQ(progress.steps, 50'000);
  EXPECT_EQ(progress.level, 0);
  // The new rows have ids of their own, after the rows that were there.
  EXPECT_NE(Row(1).rowId, Row(2).rowId);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Snapshot(), before);
}

// Undoing a deletion puts the cursor on the first row that came back, in
// the column it had at the deletion, where the user sees the rows return.
TEST_F(GridRowsTest, UndoingADeletionPutsTheCursorOnTheRowsThatCameBack) {
  SelectRows(1, 2);
  ASSERT_EQ(grid->GetCursor().column, 1);
  Command(CommandIds::kDeleteRows);
  EXPECT_EQ(Texts(), "Rent|Bank fees|Interest");
  grid->MoveCursorTo(2, 2);
  ASSERT_EQ(grid->GetCursor().row, 2);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Texts(), "Rent|Sales||Bank fees|Interest");
  EXPECT_EQ(Grid()->GetCursor().row, 1);
  EXPECT_EQ(Grid()->GetCursor().column, 1);
  EXPECT_EQ(Status(), "2/5");
}

}  // namespace
