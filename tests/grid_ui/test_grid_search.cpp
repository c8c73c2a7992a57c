// The grid's search, search next, replace and go to, offscreen. The search
// settings box, the confirmation of one replacement and the row number box
// answer from scripts (the user-dialog interface); one test runs the real
// search box over the grid.
#include <QAbstractButton>
#include <QApplication>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "grid_view_fixture.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "shell/ui/DlgReplaceSingle.h"
#include "shell/ui/ShellUserDialogs.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;

// What the user chooses in the search settings box.
struct SearchAnswer {
  int answer = DlgFindReplacePrendiDati::kFind;
  std::string searchText;
  std::string replaceText;
  bool wholeWord = false;
  bool matchCase = false;
  std::optional<bool> selectedAreaOnly;  // unset: as the grid proposed
};

// A plain search: both options stay off and selectedAreaOnly stays unset, so the grid's own
// proposal for the area goes through. Tests that need other options change the returned value.
SearchAnswer Look(const char* text, int answer = DlgFindReplacePrendiDati::kFind) {
  SearchAnswer search;
  search.answer = answer;
  search.searchText = text;
  return search;
}

// Builds on Look, so a replace script differs from a search script only in its replacement text
// and in the button it stands for: kFind asks cell by cell, kReplaceAll asks nothing.
SearchAnswer Swap(int answer, const char* text, const char* replacement) {
  SearchAnswer search = Look(text, answer);
  search.replaceText = replacement;
  return search;
}

// One confirmation: the answer and, when set, the replacement as edited.
struct ConfirmAnswer {
  int answer = 0;
  std::optional<std::string> edited;
};

// Answers the grid's questions from scripts and records what it offered;
// without a script each question is cancelled.
class ScriptedSearchDialogs : public UnattendedUserDialogs {
 public:
  int SearchSettings(DatiRicerca& settings) override {
    // Recorded before the script writes into settings, so a test sees what the grid proposed and
    // not what the script answered. A cancelled box is recorded too.
    offered.push_back(settings);
    if (searches.empty()) return DlgFindReplacePrendiDati::kCancel;
    // Copied, not referenced: pop_front destroys the element, and the answer is still read
    // afterwards.
    const SearchAnswer answer = searches.front();
    searches.pop_front();
    settings.searchText = W(answer.searchText);
    settings.replaceText = W(answer.replaceText);
    // Both options are overwritten on each scripted answer, so an option left on by an earlier
    // search is switched off again unless the script sets it.
    settings.wholeWord = answer.wholeWord;
    settings.matchCase = answer.matchCase;
    if (answer.selectedAreaOnly) settings.selectedAreaOnly = *answer.selectedAreaOnly;
    // Called last, once the text and both options hold their final values. The direct FindInRange
    // test keeps the same order.
    settings.PrepareSearchText();
    return answer.answer;
  }
  int ConfirmReplace(const CStringW& foundText, CStringW& newText) override {
    // newText still holds the grid's proposal here; an edited replacement is written only further
    // down. The log therefore shows "Bank fees -> Bank f33s" even where the script then answers
    // "Bank charges".
    confirmations.push_back(foundText.ToStdUtf8() + " -> " + newText.ToStdUtf8());
    if (confirms.empty()) return 0;
    const ConfirmAnswer answer = confirms.front();
    confirms.pop_front();
    if (answer.edited) newText = W(*answer.edited);
    return answer.answer;
  }
  bool InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) override {
    // The lower bound 0 is fixed text in this record; only the prompt, the maximum and the help
    // topic come from the grid, as in "Go to row 0-5 help 2410".
    numberQuestions.push_back(prompt.ToStdUtf8() + " 0-" + std::to_string(maximum) + " help " +
                              std::to_string(helpTopic));
    // Two ways to cancel: an empty queue, or a queued entry without a value. The second lets a
    // cancel stand among other answers in a table of cases. In both, value is left untouched.
    if (numbers.empty()) return false;
    const std::optional<std::string> answer = numbers.front();
    numbers.pop_front();
    if (!answer) return false;
    value = W(*answer);
    return true;
  }

  std::deque<SearchAnswer> searches;
  std::deque<ConfirmAnswer> confirms;
  std::deque<std::optional<std::string>> numbers;  // unset: Cancel
  std::vector<DatiRicerca> offered;
  std::vector<std::string> confirmations;  // "found -> proposed"
  std::vector<std::string> numberQuestions;
};

// The expected values below rest on five fixture rows, written as text|amount: Rent|1200.00,
// Sales|-35.50, an empty text|10.25, Bank fees with no amount, Interest|4.00. Rows count from 0;
// in cursor positions column 1 is the text and column 2 the amount.
class GridSearchTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    // The message list and the last search are reached through free functions and not through the
    // fixture, so both are emptied here; otherwise one test's messages or settings could show up
    // in the next.
    GetMsgMgr()->Clear(true);
    SetLastSearch(DatiRicerca());
    m_install.emplace(&dialogs);
  }
  void TearDown() override {
    // The scripted dialogs are uninstalled before the base class tears down, the reverse of the
    // order in SetUp.
    m_install.reset();
    GridViewTest::TearDown();
  }
  BDTabDati& Rows() { return *file->GetTable(savetest::kTable); }
  std::string Text(int row) { return Rows().GetRows().GetAt(row)->GetField(kColText).ToStdUtf8(); }
  std::string Amount(int row) { return Rows().GetRows().GetAt(row)->GetField(kColAmount).ToStdUtf8(); }
  // Writes straight into the row, not through a grid command. Tests use it to prepare cells before
  // they take their "before" picture.
  void SetText(int row, const char* text) { Rows().GetRows().GetAt(row)->SetField(kColText, W(text)); }
  // Every row as "text|amount", one after the other.
  std::string AllRows() {
    std::string all;
    for (int r = 0; r < Rows().GetRowCount(); ++r) all += Text(r) + "|" + Amount(r) + ";";
    return all;
  }
  // The cursor must move first, because moving it shrinks the selection to one cell; the other
  // corner is set afterwards. The cursor stays on the first corner, which is where a search then
  // starts.
  void Select(int row, int column, int toRow, int toColumn) {
    grid->MoveCursorTo(row, column);
    grid->GetSelection().SetMovingEnd(Posizione(toRow, toColumn));
  }
  Posizione Cursor() { return Posizione(grid->GetCursor().row, grid->GetCursor().column); }
  // Asks the window the way a menu would: an enabler for the command goes through the window's
  // handler, and its resulting state is read back.
  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->EvCommandEnable(enabler);
    return enabler.IsEnabled();
  }
  // The messages as "id item row column", oldest first.
  std::vector<std::string> Messages() {
    std::vector<std::string> lines;
    MsgMgr* messages = GetMsgMgr();
    // Index 0 is the newest message, so the loop runs downwards to give the oldest first. The test
    // comes before the decrement, so the unsigned counter stops cleanly at 0 and an empty list
    // never enters the loop.
    for (size_t n = messages->GetCount(); n-- > 0;) {
      const TipoMessaggio* m = messages->GetMessage(n);
      // An empty item leaves two spaces in a row, as in "3018  -1 0" or "3013  1 1002"; the
      // expected strings must keep them.
      lines.push_back(std::to_string(m->GetHelpTopic()) + " " + m->GetItem().ToStdUtf8() + " " +
                      std::to_string(m->GetRow()) + " " + std::to_string(m->GetColumn()));
    }
    return lines;
  }
  StoriaUndo& Undo() { return file->GetUndoHistory(); }

  // Declared before m_install, so it is destroyed after it and the installed pointer cannot
  // outlive the object it points to.
  ScriptedSearchDialogs dialogs;

 private:
  std::optional<ScopedInstall<IUserDialogs>> m_install;
};

TEST_F(GridSearchTest, SearchFindsRightOfTheCursorAndSearchNextWrapsRound) {
  grid->MoveCursorTo(0, 1);
  dialogs.searches.push_back(Look("e"));
  Command(CommandIds::kSearch);
  // Match case off: "e" finds "Sales" first (the cursor's own cell comes last).
  EXPECT_EQ(Cursor(), Posizione(1, 1));
  EXPECT_TRUE(grid->GetSelection().IsSingleCell());
  std::vector<int> rows;
  for (int i = 0; i < 4; ++i) {
    Command(CommandIds::kSearchNext);
    rows.push_back(grid->GetCursor().row);
  }
  // From row 1 the next texts with an "e" are Bank fees (3) and Interest (4); then the search
  // wraps to Rent (0) and Sales (1). Row 2 has no text and is skipped.
  EXPECT_EQ(rows, (std::vector<int>{3, 4, 0, 1}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(grid->GetCursor().column, 1);
}

// The starting cell is tried last, not left out. With a single match under the cursor the search
// goes right round, ends where it began and must count as found, without a message.
TEST_F(GridSearchTest, TheOnlyMatchUnderTheCursorIsFoundAgainAfterWrapping) {
  grid->MoveCursorTo(4, 1);
  dialogs.searches.push_back(Look("interest"));
  Command(CommandIds::kSearch);
  EXPECT_EQ(Cursor(), Posizione(4, 1));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(GetLastSearch().foundPosition, Posizione(4, 1));
}

TEST_F(GridSearchTest, MatchCaseAndWholeWordsDecideWhatACellMatches) {
  struct Case {
    const char* cell;
    const char* needle;
    bool matchCase;
    bool wholeWord;
    bool found;
  };
  // The whole word cases turn on what borders the match: "art" inside "party" fails, a space or a
  // hyphen ends a word, and case is still ignored in "art-deco". An empty cell and an empty search
  // text both give no match.
  const Case cases[] = {
      {"xABCy", "abc", false, false, true},  {"xABCy", "abc", true, false, false},
      {"xABCy", "ABC", true, false, true},   {"party", "art", false, false, true},
      {"party", "art", false, true, false},  {"party art", "art", false, true, true},
      {"art-deco", "ART", false, true, true}, {"", "art", false, false, false},
      {"party", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + " / " + c.needle);
    SetText(2, c.cell);
    DatiRicerca settings(savetest::kTable, false);
    settings.searchText = W(c.needle);
    settings.matchCase = c.matchCase;
    settings.wholeWord = c.wholeWord;
    // These settings do not pass through the box, so textForm is set by hand to the value the grid
    // offers there.
    settings.textForm = 1;
    settings.PrepareSearchText();
    // Start and end are the same cell, so the result speaks for that cell alone and no other row
    // can supply the match.
    EXPECT_EQ(grid->FindInRange(Posizione(2, 1), Posizione(2, 1), settings), c.found);
  }
}

TEST_F(GridSearchTest, AmountsAreSearchedAsTheyAreEdited) {
  grid->MoveCursorTo(0, 1);
  dialogs.searches.push_back(Look("35.5"));
  Command(CommandIds::kSearch);
  // "35.5" is matched as part of the edit text "-35.50", so sign and trailing zero do not stand in
  // the way.
  EXPECT_EQ(Cursor(), Posizione(1, 2));
}

TEST_F(GridSearchTest, NothingFoundSaysSoAndLeavesTheCursor) {
  grid->MoveCursorTo(3, 1);
  dialogs.searches.push_back(Look("Payroll"));
  Command(CommandIds::kSearch);
  EXPECT_EQ(Cursor(), Posizione(3, 1));
  // The message carries the search text as its item, with row -1 and column 0 because no cell is
  // concerned.
  EXPECT_EQ(Messages(), std::vector<std::string>{"3018 Payroll -1 0"});
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "Text not found");
  // The settings are kept although nothing was found; F3 says it again.
  EXPECT_EQ(GetLastSearch().searchText.ToStdUtf8(), "Payroll");
  Command(CommandIds::kSearchNext);
  EXPECT_EQ(Messages().size(), 2u);
  // An empty search text matches nothing.
  GetMsgMgr()->Clear(true);
  // Even when the box answers that there is nothing to search, the grid reports "not found", here
  // with an empty item.
  dialogs.searches.push_back(Look("", DlgFindReplacePrendiDati::kNothingToSearch));
  Command(CommandIds::kSearch);
  EXPECT_EQ(Messages(), std::vector<std::string>{"3018  -1 0"});
  EXPECT_EQ(Cursor(), Posizione(3, 1));
}

TEST_F(GridSearchTest, TheBoxOffersTheCellTextAndTheLastOptionsAndCancelChangesNothing) {
  // The last search differs from the cell under the cursor on purpose: the options and the history
  // should carry over from it, while the offered text should come from the cell, "Bank fees" and
  // not "Rent".
  DatiRicerca last(savetest::kTable, false);
  last.wholeWord = true;
  last.matchCase = true;
  last.searchText = W("Rent");
  last.searchHistory.Append(W("Rent"));
  SetLastSearch(last);
  Select(3, 1, 4, 2);
  Command(CommandIds::kSearch);  // no script: cancelled
  ASSERT_EQ(dialogs.offered.size(), 1u);
  const DatiRicerca& offered = dialogs.offered[0];
  EXPECT_EQ(offered.searchText.ToStdUtf8(), "Bank fees");
  EXPECT_TRUE(offered.wholeWord);
  EXPECT_TRUE(offered.matchCase);
  EXPECT_TRUE(offered.selectedAreaOnly);  // more than one cell selected
  EXPECT_FALSE(offered.replaceMode);
  EXPECT_EQ(offered.textForm, 1);
  ASSERT_EQ(offered.searchHistory.GetCount(), 1);
  EXPECT_EQ(Cursor(), Posizione(3, 1));
  EXPECT_EQ(GetLastSearch().searchText.ToStdUtf8(), "Rent");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // One cell selected: the whole table; the replace form offers the text twice.
  grid->MoveCursorTo(1, 2);
  Command(CommandIds::kReplaceText);
  ASSERT_EQ(dialogs.offered.size(), 2u);
  EXPECT_FALSE(dialogs.offered[1].selectedAreaOnly);
  EXPECT_TRUE(dialogs.offered[1].replaceMode);
  EXPECT_EQ(dialogs.offered[1].searchText.ToStdUtf8(), "-35.50");
  EXPECT_EQ(dialogs.offered[1].replaceText.ToStdUtf8(), "-35.50");
}

TEST_F(GridSearchTest, SearchNextStaysInsideTheSelectedAreaOfItsTable) {
  // The area covers rows 0 and 1 in both columns. The script leaves selectedAreaOnly unset, so the
  // grid's proposal for a selection of several cells, area only, stays in force.
  Select(0, 1, 1, 2);
  dialogs.searches.push_back(Look("e"));
  Command(CommandIds::kSearch);
  EXPECT_EQ(Cursor(), Posizione(1, 1));
  // The selection is now the found cell, yet F3 keeps to the area.
  std::vector<int> rows;
  for (int i = 0; i < 3; ++i) {
    Command(CommandIds::kSearchNext);
    rows.push_back(grid->GetCursor().row);
  }
  // Inside the area only Rent and Sales contain an "e", so the search swings between rows 0 and 1
  // and never reaches Bank fees in row 3.
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 0}));
  // Settings last used in another table: the whole table from the cursor.
  DatiRicerca other = GetLastSearch();
  // A different table id makes the stored area meaningless for this grid. The search goes on from
  // row 0 to Sales and then to row 3, which the area had shut out, and the area option is cleared
  // in the stored settings.
  other.tableId = savetest::kTable + 1;
  SetLastSearch(other);
  Command(CommandIds::kSearchNext);
  EXPECT_EQ(Cursor(), Posizione(1, 1));
  Command(CommandIds::kSearchNext);
  EXPECT_EQ(Cursor(), Posizione(3, 1));
  EXPECT_FALSE(GetLastSearch().selectedAreaOnly);
}

TEST_F(GridSearchTest, SearchNextIsEnabledAfterASearchNotAfterAReplace) {
  EXPECT_FALSE(Enabled(CommandIds::kSearchNext));
  dialogs.searches.push_back(Look("Rent"));
  Command(CommandIds::kSearch);
  EXPECT_TRUE(Enabled(CommandIds::kSearchNext));
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kFind, "Rent", "Lease"));
  Command(CommandIds::kReplaceText);  // confirmation cancelled
  EXPECT_FALSE(Enabled(CommandIds::kSearchNext));
  EXPECT_EQ(Text(0), "Rent");
}

TEST_F(GridSearchTest, ReplaceAllChangesEveryOccurrenceFromTheTopAndOneUndoRestoresAll) {
  const std::string before = AllRows();
  grid->MoveCursorTo(4, 1);
  // Undo steps are counted relative to this value, so the test does not depend on what the fixture
  // itself may have recorded.
  const size_t steps = Undo().GetUndoCount();
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kReplaceAll, "e", "E"));
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{});
  // Match case is off, so the new "E" would match the search again; each occurrence is still
  // replaced just once. Cells with several matches change in full: "fees" becomes "fEEs" and
  // "Interest" becomes "IntErEst".
  EXPECT_EQ(AllRows(), "REnt|1200.00;SalEs|-35.50;|10.25;Bank fEEs|;IntErEst|4.00;");
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetUndoName(), PassoUndo::kNameReplace);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_TRUE(Undo().Undo());
  EXPECT_EQ(AllRows(), before);
  EXPECT_TRUE(Undo().Redo());
  EXPECT_EQ(Text(3), "Bank fEEs");
}

TEST_F(GridSearchTest, ReplaceAskedOneByOneKeepsWhatWasDoneBeforeCancel) {
  grid->MoveCursorTo(4, 1);
  const std::string before = AllRows();
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kFind, "e", "3"));
  // One answer for each match in order: Rent is replaced, Sales skipped, Bank fees takes the
  // edited text, and Interest cancels the run. Earlier replacements stay and form one undo step.
  dialogs.confirms = {{DlgReplaceSingle::kReplace, std::nullopt},
                      {DlgReplaceSingle::kFind, std::nullopt},
                      {DlgReplaceSingle::kReplace, std::string("Bank charges")},
                      {DlgReplaceSingle::kCancel, std::nullopt}};
  Command(CommandIds::kReplaceText);
  // The run starts at the top of the table, not at the cursor.
  EXPECT_EQ(dialogs.confirmations,
            (std::vector<std::string>{"Rent -> R3nt", "Sales -> Sal3s", "Bank fees -> Bank f33s", "Interest -> Int3r3st"}));
  EXPECT_EQ(AllRows(), "R3nt|1200.00;Sales|-35.50;|10.25;Bank charges|;Interest|4.00;");
  EXPECT_EQ(Cursor(), Posizione(4, 1));  // the cursor stood on each match asked
  EXPECT_EQ(Undo().GetUndoName(), PassoUndo::kNameReplace);
  EXPECT_TRUE(Undo().Undo());
  EXPECT_EQ(AllRows(), before);
}

TEST_F(GridSearchTest, ReplaceAllChosenInTheConfirmationReplacesTheRestWithoutAsking) {
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kFind, "n", "N"));
  dialogs.confirms = {{DlgReplaceSingle::kFind, std::nullopt}, {DlgReplaceSingle::kReplaceAll, std::nullopt}};
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(dialogs.confirmations, (std::vector<std::string>{"Rent -> ReNt", "Bank fees -> BaNk fees"}));
  // Replace all takes effect from the cell being asked about, so Bank fees changes and Interest
  // follows unasked. Rent was passed over before and is not revisited.
  EXPECT_EQ(Text(0) + "," + Text(3) + "," + Text(4), "Rent,BaNk fees,INterest");
}

TEST_F(GridSearchTest, ProtectedCellsAreReportedAndLeftWhileTheOthersAreReplaced) {
  // The amount column protected in the view, row 1 protected.
  ColonnaList view;
  ASSERT_TRUE(Rows().GetViews().GetView(grid->GetCurrentViewId(), view));
  // The flag is set in the local column list, so that list is stored back in the table's views
  // first, and only then is the grid given the same view id again.
  view.FindColumn(kColAmount)->SetProtected(true);
  Rows().GetViews().SetView(view);
  grid->SetView(grid->GetCurrentViewId());
  Rows().GetRows().GetAt(1)->protection = Riga::kProtected;
  SetText(2, "Fee 5");
  // Taken after the cells are prepared, so the undo is compared with "Fee 5" in row 2 and not with
  // the fixture's empty text.
  const std::string before = AllRows();
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kReplaceAll, "5", "7"));
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(AllRows(), "Rent|1200.00;Sales|-35.50;Fee 7|10.25;Bank fees|;Interest|4.00;");
  // The refused cells are -35.50 in row 1 and 10.25 in row 2, the two amounts with a "5". One
  // message each names the row and the column id 1002, and the run goes on after each refusal.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"3013  1 1002", "3013  2 1002"}));
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "Protected cell: cannot delete or edit.");
  EXPECT_TRUE(Undo().Undo());
  EXPECT_EQ(AllRows(), before);
}

TEST_F(GridSearchTest, AReplacementTheColumnRefusesLeavesTheCellWhole) {
  SetText(2, "Room 10");
  const std::string before = AllRows();
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kReplaceAll, "0", "O"));
  Command(CommandIds::kReplaceText);
  // The text cell takes the letter; each amount keeps its value and says why.
  EXPECT_EQ(AllRows(), "Rent|1200.00;Sales|-35.50;Room 1O|10.25;Bank fees|;Interest|4.00;");
  const std::vector<std::string> messages = Messages();
  // Four amounts contain a "0": 1200.00, -35.50, 10.25 and 4.00. The empty amount in row 3 has no
  // match and gives no message.
  ASSERT_EQ(messages.size(), 4u);
  const std::string numeric = std::to_string(TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  // The five characters compared are the message number and the space after it, which relies on a
  // number of four digits.
  for (int i : {0, 1, 3}) EXPECT_EQ(messages[i].substr(0, 5), numeric + " ") << messages[i];
  // The last six characters are the row, a space and the column id; this works only for rows of
  // one digit.
  EXPECT_EQ(messages[0].substr(messages[0].size() - 6), "0 1002");
  EXPECT_EQ(messages[2].substr(messages[2].size() - 6), "2 1002");
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "Must be a numeric value");
  EXPECT_TRUE(Undo().Undo());
  EXPECT_EQ(AllRows(), before);
}

TEST_F(GridSearchTest, ReplaceWithoutAMatchSaysSoAndLeavesNoUndoStep) {
  const size_t steps = Undo().GetUndoCount();
  dialogs.searches.push_back(Swap(DlgFindReplacePrendiDati::kReplaceAll, "zz", "y"));
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(Messages(), std::vector<std::string>{"3018 zz -1 0"});
  EXPECT_EQ(Undo().GetUndoCount(), steps);
  // Cancelling the box asks nothing more and stores nothing.
  GetMsgMgr()->Clear(true);
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(GetLastSearch().searchText.ToStdUtf8(), "zz");
}

TEST_F(GridSearchTest, GoToMovesToTheRowNumberInTheSameColumn) {
  struct Case {
    std::optional<std::string> typed;
    int row;
  };
  // Typed numbers count from 1, rows from 0, so "5" gives row 4. Blanks around the number are
  // ignored, values out of range go to the nearest end, and text that is no number or a cancel
  // leaves the cursor on row 2, where each case starts.
  const Case cases[] = {{"3", 2}, {"5", 4}, {" 1 ", 0}, {"0", 0}, {"-4", 0}, {"99", 4}, {"abc", 2}, {std::nullopt, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("(cancel)"));
    grid->MoveCursorTo(2, 2);
    dialogs.numbers.push_back(c.typed);
    Command(CommandIds::kGoToRow);
    EXPECT_EQ(Cursor(), Posizione(c.row, 2));
  }
  ASSERT_FALSE(dialogs.numberQuestions.empty());
  EXPECT_EQ(dialogs.numberQuestions[0], "Go to row 0-5 help 2410");
}

// The real search box over the grid: its text and options reach the search.
TEST_F(GridSearchTest, TheSearchBoxRunsOverTheGrid) {
  ShellUserDialogs shell;
  // Installed over the scripted dialogs for this test only. It goes out of scope at the end of the
  // body, before TearDown removes the outer one, so the two are undone in reverse order.
  ScopedInstall<IUserDialogs> real(&shell);
  grid->MoveCursorTo(0, 1);
  std::string offered;
  // Must be queued before the command: the modal box holds up Command until it closes, so the step
  // that fills it in and presses Find has to run while the box is open.
  const auto step = Soon([&] {
    auto* box = dynamic_cast<DlgFindReplacePrendiDati*>(
        OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(box, nullptr);
    // Read before the text is overwritten, to catch the grid's proposal from the cell under the
    // cursor.
    offered = box->GetDlgItem(DlgFindReplacePrendiDati::kSearchCombo)->GetWindowText().ToStdUtf8();
    box->GetDlgItem(DlgFindReplacePrendiDati::kSearchCombo)->SetWindowText(W("fees"));
    box->CheckItem(DlgFindReplacePrendiDati::kWholeWordBox, true);
    static_cast<QAbstractButton*>(box->GetDlgItem(DlgFindReplacePrendiDati::kFindButton)->GetHandle())->click();
  });
  Command(CommandIds::kSearch);
  EXPECT_EQ(offered, "Rent");
  EXPECT_EQ(Cursor(), Posizione(3, 1));
  const DatiRicerca last = GetLastSearch();
  EXPECT_EQ(last.searchText.ToStdUtf8(), "fees");
  EXPECT_TRUE(last.wholeWord);
  ASSERT_EQ(last.searchHistory.GetCount(), 1);
}

}  // namespace
