// Completion from the keyboard in a cash book's Transactions table: typing
// in the Category column opens the pop-up auto list with the categories
// that match, auto-completion shows the first code with its added tail
// selected, Down picks and previews entries, Enter writes the chosen code,
// and Esc returns to what was typed before it cancels.
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "grid/ui/WindowTestoIns.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TListBoxBm.h"
#include "shell/ui/TPopUpListWindow.h"
#include "../common/TestText.h"

namespace {

using testtext::Text;

// Each test starts from a saved cash book with three categories and two empty transactions, opened
// through the application, with the cursor on row 0 of the Category column and the focus on the
// grid's window.
class TextInputCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setter hands back the maker it replaces; TearDown puts it back, so the kinds and views
    // installed here do not reach other tests.
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      // The document lives in this block alone, so it is saved and destroyed before the
      // application opens the same file from disk.
      TipoCartella type;
      DatiNuovaCartella params(SetFileTypeCashBook(type));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      BDTabDati* categories = document->GetTable(acc::table::kCategories);
      ASSERT_NE(categories, nullptr);
      // The tests compare the whole pop-up list, so the rows a new file brings are cleared: with
      // these three codes, "4" matches exactly two entries and "41" one.
      categories->GetRows().RemoveAll();
      const char* codes[][2] = {{"3000", "Sales"}, {"4000", "Rent"}, {"4100", "Office"}};
      for (const auto& code : codes) {
        Riga row;
        row.SetField(acc::account::kAccount, CStringW::FromStdUtf8(code[0]));
        row.SetField(acc::account::kDescription, CStringW::FromStdUtf8(code[1]));
        categories->GetRows().AppendRow(row, true);
      }
      BDTabDati* transactions = document->GetTable(acc::table::kTransactions);
      ASSERT_NE(transactions, nullptr);
      transactions->GetRows().RemoveAll();
      // Row 0 takes the edits; row 1 is there for Ctrl+Down to move to.
      transactions->GetRows().AppendRow(Riga(), true);
      transactions->GetRows().AppendRow(Riga(), true);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 800, 400);
    ASSERT_NE(window->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    PumpFor(20);
    grid = dynamic_cast<BDTView*>(window->GetView());
    ASSERT_NE(grid, nullptr);
    // The cursor moves by position in the view, so the position of the field is looked up; a
    // negative one means no such column.
    category = grid->GetGridColumns().FindColumnIndex(acc::cash::kCategory);
    ASSERT_GE(category, 0);
    grid->MoveCursorTo(0, category);
    bar = GetTextInputBar();
    ASSERT_NE(bar, nullptr);
    window->SetFocus();
    // Key sends to whichever widget has the focus, so events are pumped until the grid's window
    // holds it; otherwise the first character could go elsewhere.
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
  }
  void TearDown() override {
    // The application goes first, while the makers its document and view came from are still
    // installed. From here on file, window and grid must not be used.
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }
  // Sends a key press synchronously to the focused widget, found anew on every call because the
  // first typed character moves the focus from the grid to the bar's edit.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
  }
  // One press per char with key code 0, so the text alone carries the character; this suits ASCII,
  // as a multi-byte UTF-8 character would be split.
  void Type(const std::string& text) {
    for (char c : text) Key(0, Qt::NoModifier, QString(QChar(c)));
  }
  WindowTestoEditCtrl& Edit() { return bar->GetEditCtrl(); }
  TPopUpListWindow& Popup() { return *Edit().GetPopup(); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    TPopUpListBoxBm& list = Popup().GetListBox();
    for (int i = 0; i < list.GetCount(); ++i) rows.push_back(Text(list.GetString(i)));
    return rows;
  }
  // GetSelection gives start and end offsets, while Mid wants a length: offsets 1 and 4 in "4000"
  // give "000", and equal offsets give an empty string.
  std::string Selected() {
    int start = 0;
    int end = 0;
    Edit().GetSelection(start, end);
    return Text(Edit().GetText().Mid(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)));
  }
  // Reads the document's table, not the edit, so it tells what was committed rather than what is
  // previewed.
  std::string CategoryOf(int row) {
    return Text(file->GetTable(acc::table::kTransactions)->GetRows().GetAt(row)->GetField(acc::cash::kCategory));
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;
  BDTView* grid = nullptr;
  WindowTestoIns* bar = nullptr;
  int category = -1;

 private:
  FileKindMaker m_previousKind = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

}  // namespace

TEST_F(TextInputCompletionTest, TypingOffersTheMatchingCodesAndCompletesTheFirst) {
  Type("4");
  ASSERT_EQ(OWL::TWindow::GetFocus(), &Edit());
  ASSERT_TRUE(Popup().IsShown());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"4000\tRent", "4100\tOffice"}));
  // The first code, its added tail selected; the cell's edit holds what was typed.
  EXPECT_EQ(Text(Edit().GetText()), "4000");
  EXPECT_EQ(Selected(), "000");
  EXPECT_EQ(Text(grid->GetCursor().GetEditText()), "4");
  // The next character replaces the tail.
  Type("1");
  // "1" over the selected "000" makes the typed text "41", which leaves 4100 alone in the list and
  // "00" as the new tail.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"4100\tOffice"}));
  EXPECT_EQ(Text(Edit().GetText()), "4100");
  EXPECT_EQ(Selected(), "00");
  // Enter takes the completed code and moves on.
  Key(Qt::Key_Return);
  EXPECT_EQ(CategoryOf(0), "4100");
  EXPECT_FALSE(Popup().IsShown());
  EXPECT_NE(grid->GetCursor().column, category);
}

TEST_F(TextInputCompletionTest, DownPicksAnEntryAndEnterWritesTheChosenCode) {
  Type("4");
  ASSERT_TRUE(Popup().IsShown());
  // The first Down selects the first entry that begins with the typed text.
  Key(Qt::Key_Down);
  // The text was already "4000" through auto-completion, so the index is what shows that the entry
  // is now really selected in the list.
  EXPECT_EQ(Popup().GetListBox().GetSelIndex(), 0);
  EXPECT_EQ(Text(Edit().GetText()), "4000");
  // The next moves the list's selection; the new entry is previewed.
  Key(Qt::Key_Down);
  PumpFor(20);
  EXPECT_EQ(Popup().GetListBox().GetSelIndex(), 1);
  EXPECT_EQ(Text(Edit().GetText()), "4100");
  EXPECT_EQ(grid->GetCursor().row, 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(CategoryOf(0), "4100");
  EXPECT_FALSE(grid->GetCursor().IsEditing());
  // Either the row or the column may have changed; the test does not fix where Enter goes.
  EXPECT_FALSE(grid->GetCursor().row == 0 && grid->GetCursor().column == category);
}

TEST_F(TextInputCompletionTest, EscReturnsToTheTypedTextThenCancels) {
  Type("4");
  Key(Qt::Key_Down);
  EXPECT_EQ(Text(Edit().GetText()), "4000");
  // The first Esc drops both the picked entry and the completed tail, so "4" remains and editing
  // goes on; the second abandons the edit and the cell stays empty.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Text(Edit().GetText()), "4");
  EXPECT_TRUE(grid->GetCursor().IsEditing());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid->GetCursor().IsEditing());
  EXPECT_EQ(Text(Edit().GetText()), "");
  EXPECT_EQ(CategoryOf(0), "");
}

TEST_F(TextInputCompletionTest, CtrlDownCommitsWhatWasTypedAndMovesDown) {
  // Without auto-completion the pop-up still opens, but the edit holds nothing beyond the typed
  // characters, so the committed "3000" is known to come from typing.
  GetProgramSettings()->AutoCompleteEdit = false;
  Type("3000");
  ASSERT_TRUE(Popup().IsShown());
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(CategoryOf(0), "3000");
  EXPECT_EQ(grid->GetCursor().row, 1);
  EXPECT_EQ(grid->GetCursor().column, category);
  GetProgramSettings()->AutoCompleteEdit = true;
}
