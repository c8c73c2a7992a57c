// The table-structure commands of the grid offscreen, driven by their
// command ids with recording dialogs: sort rows, extract rows (also from the
// kind's double click), set up fields and the view manager, each undone
// from the Edit menu; and the real dialogs' set-up and OK.
#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid_view_fixture.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "document/DefTabStampa.h"
#include "document/QulAction.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "grid/Cursore.h"
#include "grid/TableStructure.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/DlgListaCampi.h"
#include "grid/ui/DlgListaViste.h"
#include "grid/ui/DlgScegliCampiPerSort.h"
#include "grid/ui/DlgScegliPerEstrazione.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/MsgWin.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// Id of the column that ThreeColumns hides, so the dialog tests can check how a hidden column is
// listed and chosen.
constexpr int kColSection = 4;

// What the recording dialogs were given and what they answer.
struct Asked {
  int sortCalls = 0;
  StruCampiChiaviSort sortGiven;
  // Appended to on each sort call and never emptied, so a count of the columns is only right after
  // a single call.
  std::vector<int> sortViewColumns;
  // This and the other answers edit their argument in place and return true for OK. One left empty
  // stands for Cancel.
  std::function<bool(StruCampiChiaviSort&)> sortAnswer;
  int filterCalls = 0;
  // Copied before the answer runs, so it holds what the grid proposed and not what the test chose.
  StruFiltroRighe filterGiven;
  bool inSelections = false;
  std::function<bool(StruFiltroRighe&)> filterAnswer;
  int fieldCalls = 0;
  int fieldColumn = 0;
  std::function<bool(ColonnaList&)> fieldAnswer;
  std::function<bool(TipoVisteList&)> viewAnswer;
};

// A test sets an answer in asked, sends a command, and then reads from asked what the grid
// proposed and from the table what came of it. The recording functions stand in for the modal
// dialogs, so a command runs through without waiting for input.
class GridStructureTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    // Messages left from loading the file would otherwise be what LastMessage finds.
    GetMsgMgr()->Clear(true);
    // Room for the undo steps that the tests count and take back.
    file->GetUndoHistory().SetLimit(10);
    BDTView::StructureDialogs dialogs;
    // The recording functions hold this fixture's address, so they must be uninstalled before the
    // fixture is destroyed; TearDown does that.
    dialogs.sortKeys = [this](QulDataWindow*, const ColonnaList& view, StruCampiChiaviSort& criteria) {
      ++asked.sortCalls;
      asked.sortGiven = criteria;
      for (const Colonna& column : view.GetColumns()) asked.sortViewColumns.push_back(column.GetColumnId());
      return asked.sortAnswer ? asked.sortAnswer(criteria) : false;
    };
    dialogs.extractFilter = [this](QulDataWindow*, const ColonnaList&, bool inSelections, StruFiltroRighe& filter) {
      ++asked.filterCalls;
      asked.filterGiven = filter;
      asked.inSelections = inSelections;
      return asked.filterAnswer ? asked.filterAnswer(filter) : false;
    };
    // The column id is noted even when the answer is Cancel, so a test can check which field the
    // list was opened on.
    dialogs.fieldList = [this](QulDataWindow*, BDTabDati&, ColonnaList& view, int columnId, bool) {
      ++asked.fieldCalls;
      asked.fieldColumn = columnId;
      return asked.fieldAnswer ? asked.fieldAnswer(view) : false;
    };
    dialogs.viewManager = [this](QulDataWindow*, const BDTabDati&, TipoVisteList& views) {
      return asked.viewAnswer ? asked.viewAnswer(views) : false;
    };
    // The set that was installed before comes back from the call. It is kept for TearDown and for
    // the test that needs the program's own field list.
    previous = BDTView::SetStructureDialogs(dialogs);
  }
  // The earlier dialogs go back first, while the base fixture's window is still there.
  void TearDown() override {
    BDTView::SetStructureDialogs(previous);
    GridViewTest::TearDown();
  }
  BDTabDati& Table() { return *file->GetTable(savetest::kTable); }
  // The text column of the rows in table order, so that one comparison checks both which rows are
  // there and how they are ordered.
  std::vector<std::string> Texts(const BDTabDati& table) {
    std::vector<std::string> texts;
    for (const auto& row : table.GetRows()) texts.push_back(row->GetField(kColText).ToStdUtf8());
    return texts;
  }
  // Turns a column id into its position in the grid, which is what the cursor works with. The
  // result is -1 when the grid does not show the column, as after its field is deleted.
  int ColumnIndex(int id) { return grid->GetGridColumns().FindColumnIndex(id); }
  // The extraction filter's dialog answers "contains" the text.
  void AnswerFilterContains(const char* text) {
    // The text is copied into the function, since it is used only later, when the command asks for
    // the filter.
    asked.filterAnswer = [value = std::string(text)](StruFiltroRighe& filter) {
      filter.op = FilterContains;
      filter.value = W(value.c_str());
      return true;
    };
  }
  // Asks the window for the view it has now instead of relying on grid, because an extraction or a
  // jump to another row changes what the window shows. Null when that view is not a BDTView.
  BDTView* Grid() { return dynamic_cast<BDTView*>(window->GetView()); }
  // Message 0 is the newest. The result is 0 when there is none, so a missing message fails the
  // comparison instead of crashing the test.
  unsigned LastMessage() {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message != nullptr ? message->GetHelpTopic() : 0;
  }

  Asked asked;
  BDTView::StructureDialogs previous;
};

TEST_F(GridStructureTest, SortRowsFromTheMenuAndUndoIt) {
  const std::vector<std::string> before = Texts(Table());
  grid->MoveCursorTo(1, ColumnIndex(kColAmount));
  asked.sortAnswer = [](StruCampiChiaviSort& criteria) {
    // Zero turns the first key to descending; the proposed key column is left as it is.
    criteria.ascending[0] = 0;
    return true;
  };
  Command(CommandIds::kSortRows);
  ASSERT_EQ(asked.sortCalls, 1);
  // The cursor's column is the first key; one selected row means no range.
  EXPECT_EQ(asked.sortGiven.keyColumns[0], kColAmount);
  EXPECT_EQ(asked.sortGiven.rangeFlag, 0);
  // An empty amount sorts as zero.
  EXPECT_EQ(Texts(Table()), (std::vector<std::string>{"Rent", "", "Interest", "Bank fees", "Sales"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3321);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Texts(Table()), before);
}

// The proposal must come from the selection: rows 1 to 3 are marked, so the range flag is set and
// the positions are 1 and 3. No answer is set, so the dialog is cancelled and the rows must keep
// their order.
TEST_F(GridStructureTest, SortProposesTheSelectedRowsAndTheHiddenColumns) {
  ColonnaList view;
  ASSERT_TRUE(Table().GetViews().GetView(grid->GetCurrentViewId(), view));
  grid->MoveCursorTo(1, ColumnIndex(kColText));
  grid->GetSelection().SetMovingEnd(Posizione(3, ColumnIndex(kColText)));
  Command(CommandIds::kSortRows);  // cancelled: nothing changes
  ASSERT_EQ(asked.sortCalls, 1);
  EXPECT_EQ(asked.sortGiven.keyColumns[0], kColText);
  EXPECT_EQ(asked.sortGiven.rangeFlag, 1);
  EXPECT_EQ(asked.sortGiven.firstPosition, 1);
  EXPECT_EQ(asked.sortGiven.lastPosition, 3);
  // Compared with the table's own view and not with the grid's columns, so a hidden column missing
  // from the dialog would show up here.
  EXPECT_EQ(asked.sortViewColumns.size(), static_cast<size_t>(view.GetColumnCount()));
  EXPECT_EQ(Texts(Table()), (std::vector<std::string>{"Rent", "Sales", "", "Bank fees", "Interest"}));
  // A cancelled sort must not leave an empty step for the user to undo.
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(GridStructureTest, AProtectedTableIsNotSorted) {
  Table().SetProtected(true);
  Command(CommandIds::kSortRows);
  // The refusal comes before the dialog opens, so the user does not fill in keys for nothing.
  EXPECT_EQ(asked.sortCalls, 0);
  EXPECT_EQ(LastMessage(), 3019u);
}

// Follows one row through two extractions. "Bank fees" is source row 3; the filter "e" drops only
// the blank row 2, which makes it row 2 of the selections table, and the filter "s" then drops
// "Rent", which makes it row 1. Going back from there must reach source row 3.
TEST_F(GridStructureTest, ExtractRowsShowsTheSelectionsTableAndLeadsBack) {
  grid->MoveCursorTo(3, ColumnIndex(kColText));
  AnswerFilterContains("e");
  Command(CommandIds::kExtractRows);
  ASSERT_EQ(asked.filterCalls, 1);
  EXPECT_EQ(asked.filterGiven.column, kColText);
  // Before the user changes anything, the proposal is equality with the cell under the cursor.
  EXPECT_EQ(asked.filterGiven.op, FilterEqual);
  EXPECT_EQ(asked.filterGiven.value.ToStdUtf8(), "Bank fees");
  EXPECT_FALSE(asked.inSelections);
  BDTView* shown = Grid();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetTable()->GetId(), TableIds::kTemporary);
  EXPECT_EQ(Texts(*shown->GetTable()), (std::vector<std::string>{"Rent", "Sales", "Bank fees", "Interest"}));
  EXPECT_EQ(shown->GetCursor().row, 2);  // the row that was current
  // The extracted rows are marked protected, each one of them.
  for (const auto& row : shown->GetTable()->GetRows()) EXPECT_EQ(row->protection, Riga::kProtected);

  // A second extraction narrows the first; "All rows" is not offered there.
  asked.filterAnswer = [](StruFiltroRighe& filter) {
    filter.op = FilterContains;
    filter.value = W("s");
    return true;
  };
  Command(CommandIds::kExtractRows);
  EXPECT_TRUE(asked.inSelections);
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(Texts(*Grid()->GetTable()), (std::vector<std::string>{"Sales", "Bank fees", "Interest"}));
  EXPECT_EQ(Grid()->GetCursor().row, 1);

  // Back to the source row of the cursor.
  Grid()->MoveCursorTo(1, ColumnIndex(kColText));
  Command(CommandIds::kGoToOriginalRow);
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(Grid()->GetTable()->GetId(), savetest::kTable);
  EXPECT_EQ(Grid()->GetCursor().row, 3);
  // Extracting copies rows and leaves the source's rows and order alone.
  EXPECT_EQ(Texts(Table()), (std::vector<std::string>{"Rent", "Sales", "", "Bank fees", "Interest"}));
}

// Go to original row (Shift+F5) and a message's row in the messages window
// follow the row itself: after a row before it was deleted and the table
// sorted they show that row, not the row now at its old position; an
// original row that was deleted is said to be gone.
TEST_F(GridStructureTest, OriginalRowAndMessageRowFollowTheRowThroughDeletingAndSorting) {
  grid->MoveCursorTo(3, ColumnIndex(kColText));
  AnswerFilterContains("e");
  Command(CommandIds::kExtractRows);
  ASSERT_EQ(Grid()->GetTable()->GetId(), TableIds::kTemporary);
  ASSERT_EQ(Texts(*Grid()->GetTable()), (std::vector<std::string>{"Rent", "Sales", "Bank fees", "Interest"}));
  // A message on the source's row "Interest".
  GetMsgMgr()->Clear(true);
  // Tied to row 4, which is "Interest" at this moment; the steps below move that row.
  GetMsgMgr()->AddMsgIdAt(&Table(), StringIds::kMsgProtectedTable, 4, kColText);

  // The first row of the source deleted, then the source sorted by text.
  ASSERT_TRUE(Table().GetRows().DeleteRow(0));
  StruCampiChiaviSort byText;
  byText.SetKey(0, kColText);
  Table().SortRows(byText);
  ASSERT_EQ(Texts(Table()), (std::vector<std::string>{"", "Bank fees", "Interest", "Sales"}));

  // From the Selections row "Sales" to the source's row "Sales".
  window->ShowDataUnitAt(TableIds::kTemporary, -1, 1, 0);
  Command(CommandIds::kGoToOriginalRow);
  ASSERT_EQ(Grid()->GetTable()->GetId(), savetest::kTable);
  EXPECT_EQ(Grid()->GetCursor().row, 3);

  // The message leads to "Interest" where it is now.
  window->ShowDataUnitAt(TableIds::kTemporary, -1, 0, 0);
  MsgWin messages;
  messages.ShowMessageCell(0);
  ASSERT_EQ(Grid()->GetTable()->GetId(), savetest::kTable);
  EXPECT_EQ(Grid()->GetCursor().row, 2);

  // "Rent" is gone: the Selections table stays, and the messages window
  // says so, with no modal box besides.
  struct CountingBox : IMsgDialog {
    int ShowMessage(const TipoMessaggio&, const CStringW&, bool&) override {
      ++shown;
      return 1;
    }
    int shown = 0;
  } box;
  IMsgDialog* previousBox = GetMsgMgr()->GetDialog();
  GetMsgMgr()->SetDialog(&box);
  // Boxes are switched on and a new user action begun, so that a count of zero means the command
  // asked for no box, not that boxes were off.
  GetMsgMgr()->showDialog = true;
  GetMsgMgr()->BeginUserAction();
  // Row 0 of the selections table is "Rent", whose source row was deleted above.
  window->ShowDataUnitAt(TableIds::kTemporary, -1, 0, 0);
  Command(CommandIds::kGoToOriginalRow);
  EXPECT_EQ(box.shown, 0);
  EXPECT_EQ(Grid()->GetTable()->GetId(), TableIds::kTemporary);
  EXPECT_EQ(Grid()->GetCursor().row, 0);
  ASSERT_NE(GetMsgMgr()->GetMessage(0), nullptr);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), static_cast<int>(StringIds::kMsgOriginalRowGone));
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "The original row is no longer in its table: it was deleted");
  // So does the message's row once it is deleted.
  ASSERT_TRUE(Table().GetRows().DeleteRow(2));
  const size_t count = GetMsgMgr()->GetCount();
  // New messages go in at index 0, so the first one added since the list was cleared, the one on
  // "Interest", is at the end: with 2 messages it is number 1.
  messages.ShowMessageCell(static_cast<int>(count - 1));
  EXPECT_EQ(GetMsgMgr()->GetCount(), count + 1);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), static_cast<int>(StringIds::kMsgOriginalRowGone));
  // The box is a local object, so the message manager must let go of it before the test returns.
  GetMsgMgr()->SetDialog(previousBox);
}

// With no answer set the dialog is cancelled. The window keeps its table, and the temporary table
// is not even created.
TEST_F(GridStructureTest, CancelledExtractionChangesNothing) {
  grid->MoveCursorTo(0, ColumnIndex(kColText));
  Command(CommandIds::kExtractRows);
  EXPECT_EQ(asked.filterCalls, 1);
  EXPECT_EQ(Grid()->GetTable()->GetId(), savetest::kTable);
  EXPECT_EQ(file->GetTable(TableIds::kTemporary), nullptr);
}

TEST_F(GridStructureTest, DoubleClickOfTheKindExtractsTheSameValuesWithoutADialog) {
  // Gives the last row the text of the first, so that two rows match. The double click is on
  // source row 4, the second match, and the cursor therefore belongs on row 1 of the result.
  Table().GetRows().GetAt(4)->SetField(kColText, W("Rent"));
  ASSERT_TRUE(file->GetAction()->OnCellDoubleClick(window, savetest::kTable, 4, kColText));
  EXPECT_EQ(asked.filterCalls, 0);
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(Texts(*Grid()->GetTable()), (std::vector<std::string>{"Rent", "Rent"}));
  EXPECT_EQ(Grid()->GetCursor().row, 1);
}

// Deleting a field takes both its column and the values in the rows, so undo has to bring back
// both.
TEST_F(GridStructureTest, DeletingAFieldFromTheFieldListIsUndone) {
  grid->MoveCursorTo(0, ColumnIndex(kColAmount));
  asked.fieldAnswer = [](ColonnaList& view) {
    // MarkFieldDeleted returns 0 when it has marked the field, which becomes true, the OK of the
    // dialog.
    return tablestructure::MarkFieldDeleted(view, view.FindColumnIndex(kColAmount)) == 0;
  };
  Command(CommandIds::kSetUpFields);
  EXPECT_EQ(asked.fieldColumn, kColAmount);
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(kColAmount).ToStdUtf8(), "");
  EXPECT_EQ(ColumnIndex(kColAmount), -1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3340);
  Command(CommandIds::kUndo);
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(kColAmount).ToStdUtf8(), "1200.00");
  EXPECT_EQ(Table().GetRows().GetAt(1)->GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_GE(ColumnIndex(kColAmount), 0);
}

// Deleting a field that locked or protected rows hold a value of would erase
// what the lock keeps. The real field list refuses it, naming how many such
// rows hold it; the field stays in the list, OK changes nothing, and every
// value is kept. A field only open rows hold is deleted as before.
TEST_F(GridStructureTest, TheFieldListRefusesDeletingAFieldOfLockedRows) {
  Table().GetRows().GetAt(0)->protection = Riga::kLocked;     // Rent, 1200.00
  Table().GetRows().GetAt(1)->protection = Riga::kProtected;  // Sales, -35.50
  Table().GetRows().GetAt(3)->protection = Riga::kLocked;     // Bank fees, no amount
  // From here the command opens the real field list, and the functions that record into asked are
  // no longer called.
  BDTView::SetStructureDialogs(previous);                     // the program's own dialog
  grid->MoveCursorTo(0, ColumnIndex(kColAmount));
  std::string listed;
  // Set up before the command, because the command does not return until the modal dialog closes;
  // the steps have to run while it is open.
  const auto step = Soon([&] {
    // The command creates the dialog itself, so the test has to find it as the active modal
    // window.
    auto* dialog = dynamic_cast<DlgListaCampi*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    if (dialog == nullptr) return;
    PressDlgButton(*dialog, DlgListaCampi::kDeleteField);
    auto* widget = static_cast<QListWidget*>(dialog->GetDlgItem(DlgListaCampi::kList)->GetHandle());
    // Read before OK, while the list still exists. The entries are joined with "|" to make one
    // string to search.
    for (int i = 0; i < widget->count(); ++i) listed += (i ? "|" : "") + widget->item(i)->text().toStdString();
    PressDlgButton(*dialog, IDOK);
  });
  Command(CommandIds::kSetUpFields);
  // A deleted field is listed as dashes, so finding none means that the deletion was refused in
  // the list itself.
  EXPECT_EQ(listed.find("- - - -"), std::string::npos) << listed;
  EXPECT_EQ(LastMessage(), StringIds::kMsgFieldInProtectedRows);
  const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(Utf8(message->GetItem()), "Amount");
  // Three rows are closed but only two are counted: rows 0 and 1 hold an amount, while row 3 is
  // locked and its amount is empty.
  EXPECT_EQ(Utf8(message->GetText()),
            "Protected rows: cannot delete or edit: 2 locked or protected rows hold a value of this field");
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(kColAmount).ToStdUtf8(), "1200.00");
  EXPECT_EQ(Table().GetRows().GetAt(1)->GetField(kColAmount).ToStdUtf8(), "-35.50");
  EXPECT_EQ(Table().GetRows().GetAt(2)->GetField(kColAmount).ToStdUtf8(), "10.25");
  EXPECT_GE(ColumnIndex(kColAmount), 0);

  // Once those rows are open again the field goes, with its values, as one
  // undo step.
  for (int row : {0, 1, 3}) Table().GetRows().GetAt(row)->protection = Riga::kNotProtected;
  // Counted just before the second deletion, so the check below sees only what that deletion adds,
  // whatever the refused attempt did.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  const auto again = Soon([&] {
    auto* dialog = dynamic_cast<DlgListaCampi*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    if (dialog == nullptr) return;
    PressDlgButton(*dialog, DlgListaCampi::kDeleteField);
    PressDlgButton(*dialog, IDOK);
  });
  Command(CommandIds::kSetUpFields);
  EXPECT_EQ(Table().GetRows().GetAt(0)->GetField(kColAmount).ToStdUtf8(), "");
  EXPECT_EQ(ColumnIndex(kColAmount), -1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
}

TEST_F(GridStructureTest, ANewViewIsShownAndOneUndoTakesItAway) {
  const int before = Table().GetViews().GetViewCount();
  const int shown = grid->GetCurrentViewId();
  asked.viewAnswer = [shown](TipoVisteList& views) {
    // AddView returns the new view's id, or 0 when it adds none, so a failed addition is passed on
    // as a cancel.
    return tablestructure::AddView(views, shown, W("Printing")) != 0;
  };
  Command(CommandIds::kSelectFieldView);
  ASSERT_EQ(Table().GetViews().GetViewCount(), before + 1);
  // Views added by the user have ids from 1000 up, apart from low ids such as the base view's 1.
  EXPECT_GE(grid->GetCurrentViewId(), 1000);
  // The table's current view and the grid's must agree, or the window would show one view while
  // the table remembers another.
  EXPECT_EQ(Table().GetViews().GetCurrentViewId(), grid->GetCurrentViewId());
  Command(CommandIds::kUndo);
  EXPECT_EQ(Table().GetViews().GetViewCount(), before);
  // The same single undo also returns the grid to the view shown before, since the one it was
  // showing no longer exists.
  EXPECT_EQ(grid->GetCurrentViewId(), shown);
}

// --- The real dialogs ---

QComboBox* Combo(OWL::TDialog& dialog, unsigned id) {
  return static_cast<QComboBox*>(dialog.GetDlgItem(id)->GetHandle());
}

// One text column hidden, one text column shown and one amount with two decimals: enough to tell
// visible from hidden and text from number in each dialog.
ColonnaList ThreeColumns() {
  ColonnaList view;
  view.SetViewId(1);
  view.SetName(W("Base"));
  view.AddColumn(Colonna(W("Section"), kColSection, TipoDato(TipoDato::kText), 50));
  view.AddColumn(Colonna(W("Text"), kColText, TipoDato(TipoDato::kText), 200));
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  view.AddColumn(Colonna(W("Amount"), kColAmount, amount, 100));
  view.FindColumn(kColSection)->SetVisible(false);
  return view;
}

// Drives the three key rows of the real dialog. The controls follow one another by key: combos 14
// to 16 choose the columns, and boxes 25 and 26 belong to the first two keys.
TEST(DlgScegliCampiPerSort, KeysDirectionsAndTheNumberBoxes) {
  // First and last row are both 2, a selection of one row, so there is no range to offer and the
  // selected-rows choice must be disabled.
  StruCampiChiaviSort criteria = tablestructure::DefaultSortCriteria(kColText, 2, 2);
  DlgScegliCampiPerSort dialog(nullptr, ThreeColumns(), criteria);
  std::vector<std::string> entries;
  std::vector<bool> numberEnabled;
  bool rangeEnabled = true;
  const auto step = Soon([&] {
    for (int i = 0; i < Combo(dialog, 14)->count(); ++i) entries.push_back(Combo(dialog, 14)->itemText(i).toStdString());
    rangeEnabled = dialog.GetDlgItem(DlgScegliCampiPerSort::kSelectedRows)->IsWindowEnabled();
    numberEnabled.push_back(dialog.GetDlgItem(25)->IsWindowEnabled());  // Text
    numberEnabled.push_back(dialog.GetDlgItem(26)->IsWindowEnabled());  // none
    // Entry 0 is the empty "no key", so the columns start at 1: Section 1, Text 2, Amount 3.
    Combo(dialog, 15)->setCurrentIndex(3);  // Amount
    // KeyChanged takes the key counted from 0, so 1 is the second key. It brings that key's number
    // box in line with the column just chosen.
    dialog.KeyChanged(1);
    numberEnabled.push_back(dialog.GetDlgItem(26)->IsWindowEnabled());
    Combo(dialog, 16)->setCurrentIndex(1);  // the hidden Section
    dialog.KeyChanged(2);
    PressDlgButton(dialog, 21);  // second key descending
    // Only the first key's box is cleared. Its text mode becomes 0, while the third key, also a
    // text column, keeps the 1 it had by default.
    dialog.CheckItem(25, false);  // first key: exact text order
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(entries, (std::vector<std::string>{"", "Section", "Text", "Amount"}));
  EXPECT_FALSE(rangeEnabled);
  // The number box makes sense only for a text column: on for Text, off with no column, and off
  // for Amount, which is compared as a number anyway.
  EXPECT_EQ(numberEnabled, (std::vector<bool>{true, false, false}));
  const StruCampiChiaviSort& chosen = dialog.GetCriteria();
  EXPECT_EQ(chosen.keyColumns[0], kColText);
  EXPECT_EQ(chosen.keyColumns[1], kColAmount);
  EXPECT_EQ(chosen.keyColumns[2], kColSection);
  EXPECT_EQ(chosen.textMode[0], 0);
  EXPECT_EQ(chosen.textMode[2], 1);
  EXPECT_EQ(chosen.ascending[0], 1);
  EXPECT_EQ(chosen.ascending[1], 0);
  EXPECT_EQ(chosen.ascending[2], 1);
  EXPECT_EQ(chosen.rangeFlag, 0);
  EXPECT_EQ(dialog.GetHelpTopic(), 2241);
}

// Checks the proposal first, then the "all rows" switch in both directions, then a filter chosen
// through the controls.
TEST(DlgScegliPerEstrazione, ProposesTheFilterAndNormalisesTheText) {
  StruFiltroRighe filter = tablestructure::DefaultExtractFilter(kColText, W("Rent"));
  DlgScegliPerEstrazione dialog(nullptr, ThreeColumns(), filter, false, 0);
  std::vector<std::string> shown;
  std::vector<bool> enabled;
  const auto step = Soon([&] {
    // The last entry is the number of comparisons offered, turned to text so that it fits in the
    // same vector.
    shown = {Combo(dialog, 22)->currentText().toStdString(), Combo(dialog, 24)->currentText().toStdString(),
             Utf8(GetDlgItemString(&dialog, 26)), std::to_string(Combo(dialog, 24)->count())};
    dialog.CheckItem(DlgScegliPerEstrazione::kAllRows, true);
    // The handler is called after each change of the box. With all rows wanted the column choice
    // has no use and is disabled; clearing the box must enable it again.
    dialog.AllRowsClicked();
    enabled.push_back(dialog.GetDlgItem(22)->IsWindowEnabled());
    dialog.CheckItem(DlgScegliPerEstrazione::kAllRows, false);
    dialog.AllRowsClicked();
    enabled.push_back(dialog.GetDlgItem(22)->IsWindowEnabled());
    Combo(dialog, 22)->setCurrentIndex(3);  // Amount
    // The enum value serves as the list index, so the comparisons must be listed in the order of
    // the enum.
    Combo(dialog, 24)->setCurrentIndex(FilterGreater);
    SetDlgItemString(&dialog, 26, W("12.5"));
    dialog.CheckItem(DlgScegliPerEstrazione::kInvert, true);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Text", "= Equal", "Rent", "11"}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
  const StruFiltroRighe& chosen = dialog.GetFilter();
  EXPECT_EQ(chosen.column, kColAmount);
  EXPECT_EQ(chosen.op, FilterGreater);
  EXPECT_EQ(chosen.value.ToStdUtf8(), "12.5");
  EXPECT_EQ(chosen.negate, 1);
  // The test never touched the match-case box, so this is the default.
  EXPECT_TRUE(tablestructure::IsMatchCase(chosen));
  EXPECT_EQ(chosen.allRows, 0);
}

TEST(DlgScegliPerEstrazione, AllRowsCannotBeChosenInTheSelectionsTable) {
  // The true marks the table as the selections table, where a further extraction can only narrow
  // what is already there.
  DlgScegliPerEstrazione dialog(nullptr, ThreeColumns(), tablestructure::DefaultExtractFilter(kColText, W("x")), true, 0);
  bool enabled = true;
  const auto step = Soon([&] {
    enabled = dialog.GetDlgItem(DlgScegliPerEstrazione::kAllRows)->IsWindowEnabled();
    dialog.CheckItem(DlgScegliPerEstrazione::kMatchCase, false);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(tablestructure::IsMatchCase(dialog.GetFilter()));
  // Without match case the text comes back in capitals, "x" as "X", so code that reads the filter
  // must not expect the text as it was typed.
  EXPECT_EQ(dialog.GetFilter().value.ToStdUtf8(), "X");
}

TEST(DlgListaCampi, ListsMovesAndDeletesFields) {
  ColonnaList view = ThreeColumns();
  // Makes Section a field that cannot be deleted, for the refusal below.
  view.FindColumn(kColSection)->SetSystem(true);
  savetest::ScopedMessages messages;
  DlgListaCampi dialog(nullptr, view, kColAmount, false);
  std::vector<std::string> lists;
  std::string caption;
  // Writes the list as one string with the current row after "@". A star stands before a visible
  // field and a space before a hidden one, so " Section|*Text|*Amount @2" has Amount current.
  const auto list = [&] {
    auto* widget = static_cast<QListWidget*>(dialog.GetDlgItem(DlgListaCampi::kList)->GetHandle());
    std::string all;
    for (int i = 0; i < widget->count(); ++i) all += (i ? "|" : "") + widget->item(i)->text().toStdString();
    return all + " @" + std::to_string(widget->currentRow());
  };
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    lists.push_back(list());
    // Amount goes from row 2 to row 1 and stays the current row, so a further press would move the
    // same field again.
    PressDlgButton(dialog, DlgListaCampi::kMoveUp);
    lists.push_back(list());
    dialog.Select(0);
    PressDlgButton(dialog, DlgListaCampi::kDeleteField);  // a system field
    lists.push_back(list());
    // After the move, row 2 is Text and no longer Amount.
    dialog.Select(2);
    PressDlgButton(dialog, DlgListaCampi::kDeleteField);
    lists.push_back(list());
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "View: Base");
  EXPECT_EQ(lists, (std::vector<std::string>{" Section|*Text|*Amount @2", " Section|*Amount|*Text @1",
                                             " Section|*Amount|*Text @0", " Section|*Amount| - - - - @0"}));
  EXPECT_EQ(messages.Ids(), std::vector<int>{StringIds::kMsgSystemFieldNoDelete});
  // The deleted field is still in the returned view, only marked. The caller needs the mark to
  // know which column's values have to go.
  EXPECT_TRUE(dialog.GetView().FindColumn(kColText)->IsDeleted());
}

// With a shared structure the user may still edit a field's attributes, but the buttons for
// editing data and adding a field are hidden.
TEST(DlgListaCampi, ASharedStructureHidesEditDataAndAddField) {
  DlgListaCampi dialog(nullptr, ThreeColumns(), 0, true);
  std::vector<bool> visible;
  const auto step = Soon([&] {
    for (unsigned id : {DlgListaCampi::kEditData, DlgListaCampi::kAddField, DlgListaCampi::kEditAttributes}) {
      // Asked while the dialog is open, since no control counts as visible once its window is
      // closed.
      visible.push_back(dialog.GetDlgItem(id)->IsWindowVisible());
    }
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true}));
}

// Starts with a built-in view, id 1 and current, and an ordinary view, id 1000. The star in the
// list marks the current view.
TEST(DlgListaViste, HidingTheCurrentViewMovesTheMarkAndAddingCopiesTheView) {
  TipoVisteList views;
  ColonnaList base = ThreeColumns();
  base.SetBuiltIn(true);
  views.SetView(base);
  ColonnaList second = ThreeColumns();
  second.SetViewId(1000);
  second.SetName(W("Short"));
  views.SetView(second);
  views.SetCurrentViewId(1);
  savetest::ScopedMessages messages;
  DlgListaViste dialog(nullptr, views, W("Rows"), W("Rows"));
  std::vector<std::string> lists;
  std::vector<bool> xmlEnabled;
  const auto list = [&] {
    auto* widget = static_cast<QListWidget*>(dialog.GetDlgItem(DlgListaViste::kList)->GetHandle());
    std::string all;
    for (int i = 0; i < widget->count(); ++i) all += (i ? "|" : "") + widget->item(i)->text().toStdString();
    return all;
  };
  const auto step = Soon([&] {
    lists.push_back(list());
    xmlEnabled.push_back(dialog.GetDlgItem(DlgListaViste::kXmlName)->IsWindowEnabled());
    // Refused with a message, because the view is built in; it can only be hidden, as the next
    // step does.
    PressDlgButton(dialog, DlgListaViste::kDelete);  // the system view
    dialog.CheckItem(DlgListaViste::kVisible, false);
    // Hiding the current view cannot leave it current, so the mark moves to "Short", the view
    // still shown.
    dialog.VisibleClicked();
    lists.push_back(list());
    dialog.Select(1);
    // The XML name can be edited for the ordinary view but not for the built-in one.
    xmlEnabled.push_back(dialog.GetDlgItem(DlgListaViste::kXmlName)->IsWindowEnabled());
    // The added view takes the next free id, 1001 after 1000, and becomes the current one.
    dialog.AddView(W("For print"));
    lists.push_back(list());
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(lists, (std::vector<std::string>{"*Base| Short", " Base|*Short", " Base| Short|*For print"}));
  EXPECT_EQ(xmlEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(messages.Ids(), std::vector<int>{StringIds::kMsgSystemViewNoDelete});
  const TipoVisteList& edited = dialog.GetViews();
  EXPECT_EQ(edited.GetCurrentViewId(), 1001);
  EXPECT_FALSE(edited.FindView(1)->IsShown());
  EXPECT_EQ(edited.FindView(1001)->GetName().ToStdUtf8(), "For print");
}

}  // namespace
