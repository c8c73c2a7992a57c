// The text input bar over a table window of the main window, driven by the
// desktop's key events offscreen: typing in the grid moves the keyboard into
// the bar, Enter writes the text with one undo step and goes on to the next
// cell, Tab and the arrows move after the commit, a refused value keeps the
// edit open with the table's message, Esc and the Cancel button drop the
// edit, F2 and Backspace open it, composing with an input method in the grid
// goes on in the bar, a protected row says why it cannot be edited, and the
// bar's buttons show the language module's pictures.
#include <string>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include "grid_view_fixture.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ResString.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/TFlatImageButton.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "grid/ui/WindowTestoIns.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TModuleResources.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

// The grid's window of the five-row file with the bar above it and the
// keyboard on the grid.
class TextInputBarTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    if (HasFatalFailure()) return;
    bar = GetTextInputBar();
    ASSERT_NE(bar, nullptr);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
    GetMsgMgr()->Clear(true);
  }
  // A key pressed in the window that has the focus.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
  }
  void Type(const std::string& text) {
    for (char c : text) Key(c == ' ' ? Qt::Key_Space : 0, Qt::NoModifier, QString(QChar(c)));
  }
  // An input method's event: the text being composed and a result.
  static void Compose(QWidget* target, const QString& preedit, const QString& result = QString()) {
    ASSERT_NE(target, nullptr);
    QInputMethodEvent event(preedit, {});
    if (!result.isEmpty()) event.setCommitString(result);
    QApplication::sendEvent(target, &event);
  }
  QWidget* Grid() { return OWL::WidgetOf(window); }
  WindowTestoEditCtrl& Edit() { return bar->GetEditCtrl(); }
  bool BarHasFocus() { return OWL::TWindow::GetFocus() == &Edit(); }
  // The stored value of a cell.
  std::string Value(int row, int column) {
    return file->GetTable(savetest::kTable)->GetRows().GetAt(row)->GetField(column).ToStdUtf8();
  }
  std::string BarText() { return Edit().GetText().ToStdUtf8(); }
  ContextCursore& Cursor() { return grid->GetCursor(); }
  void GoTo(int row, int column) { grid->MoveCursorTo(row, column); }

  WindowTestoIns* bar = nullptr;
};

}  // namespace

TEST_F(TextInputBarTest, TheBarShowsTheCurrentCellAndFollowsTheCursor) {
  GoTo(0, 1);
  EXPECT_EQ(BarText(), "Rent");
  GoTo(1, 2);
  EXPECT_EQ(BarText(), "-35.50");
  EXPECT_FALSE(bar->GetButton(WindowTestoIns::kConfirmId).IsWindowVisible());
  // The bar lies above the table windows, as high as its font's line and 5.
  EXPECT_GT(bar->GetClientRect().Height(), 5);
  EXPECT_LT(bar->GetWindowRect().bottom, window->GetWindowRect().top + 1);
}

TEST_F(TextInputBarTest, TypingAValueAndEnterCommitItWithOneUndoStep) {
  GoTo(1, 1);
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  Type("O");
  // The first character opens the edit in the bar, where typing goes on.
  ASSERT_TRUE(BarHasFocus());
  EXPECT_TRUE(Cursor().IsEditing());
  EXPECT_EQ(Cursor().GetEditOwner(), &Edit());
  EXPECT_TRUE(bar->GetButton(WindowTestoIns::kConfirmId).IsWindowVisible());
  EXPECT_TRUE(bar->GetButton(WindowTestoIns::kCancelId).IsWindowVisible());
  Type("ffice");
  EXPECT_EQ(BarText(), "Office");
  EXPECT_EQ(Cursor().GetEditText().ToStdUtf8(), "Office");
  EXPECT_EQ(Value(1, kColText), "Sales");  // nothing written yet
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(1, kColText), "Office");
  ASSERT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(undo.GetUndoName(), PassoUndo::kNameEdit);
  // Enter went on to the grid: the next cell, and the keyboard is back there.
  EXPECT_FALSE(Cursor().IsEditing());
  EXPECT_EQ(Cursor().row, 1);
  EXPECT_EQ(Cursor().column, 2);
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
  EXPECT_EQ(BarText(), "-35.50");
  EXPECT_FALSE(bar->GetButton(WindowTestoIns::kConfirmId).IsWindowVisible());
}

TEST_F(TextInputBarTest, TabShiftTabAndTheArrowsMoveAfterTheCommit) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int row;
    int column;
  };
  const Case cases[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 1, 2},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 1, 0},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 1, 0},
      {"Down", Qt::Key_Down, Qt::NoModifier, 2, 1},
      {"Up", Qt::Key_Up, Qt::NoModifier, 0, 1},
      {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 4, 1},  // all rows are shown: the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoTo(1, 1);
    window->SetFocus();
    Type("X");
    Type(c.name);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Value(1, kColText), std::string("X") + c.name);
    EXPECT_EQ(Cursor().row, c.row);
    EXPECT_EQ(Cursor().column, c.column);
    EXPECT_FALSE(Cursor().IsEditing());
  }
  // Left and Right only move inside the text.
  GoTo(1, 1);
  window->SetFocus();
  Type("ab");
  Key(Qt::Key_Left);
  Type("c");
  EXPECT_EQ(BarText(), "acb");
  EXPECT_EQ(Cursor().column, 1);
  EXPECT_TRUE(Cursor().IsEditing());
}

TEST_F(TextInputBarTest, ARefusedValueKeepsTheEditOpenWithTheMessage) {
  GoTo(0, 2);
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  // More digits than an amount holds.
  Type("123456789012345678901234567890");
  ASSERT_TRUE(BarHasFocus());
  Key(Qt::Key_Return);
  // Nothing written, no step, the cursor stays and the edit is still the bar's.
  EXPECT_EQ(Value(0, kColAmount), "1200.00");
  EXPECT_EQ(undo.GetUndoCount(), steps);
  EXPECT_EQ(Cursor().row, 0);
  EXPECT_EQ(Cursor().column, 2);
  EXPECT_TRUE(Cursor().IsEditing());
  EXPECT_EQ(Cursor().GetEditOwner(), &Edit());
  EXPECT_EQ(Cursor().GetEditText().ToStdUtf8(), "123456789012345678901234567890");
  EXPECT_EQ(BarText(), "123456789012345678901234567890");
  EXPECT_TRUE(BarHasFocus());
  // The table said why.
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_NE(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 0);
  // Corrected, the value goes in.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("125");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(0, kColAmount), "125.00");
  EXPECT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(Cursor().row, 1);
}

// "12x" typed into an amount was stored as 12.00 without a word, while
// Paste refused the same text: typed, it is refused with Paste's message.
TEST_F(TextInputBarTest, AnAmountWithLettersIsRefusedAsPasteRefusesIt) {
  const ScopedLocaleInfo locale([] {
    LocaleInfo::Values values;
    values.decimal = u'.';
    values.thousands = 0;  // no thousands separator
    return values;
  }());
  GoTo(0, 2);
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  Type("12x");
  ASSERT_TRUE(BarHasFocus());
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(0, kColAmount), "1200.00");
  EXPECT_EQ(undo.GetUndoCount(), steps);
  EXPECT_TRUE(Cursor().IsEditing());
  EXPECT_EQ(BarText(), "12x");
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(),
            static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric)));
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(), "Must be a numeric value");
  // A "," that is not the locale's grouping mark (it has none) is refused
  // for its mark, the locale's decimal mark named: never read as a point.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("1,234.56");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(0, kColAmount), "1200.00");
  EXPECT_EQ(undo.GetUndoCount(), steps);
  ASSERT_EQ(GetMsgMgr()->GetCount(), 2u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetText().ToStdUtf8(),
            "Not read as a number: the decimal mark is \".\", and another mark may only part the digits before it in "
            "groups of three");
  // An amount grouped by blanks (the decimal mark of no locale) goes in whole.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("1 234.56");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(0, kColAmount), "1234.56");
  EXPECT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(GetMsgMgr()->GetCount(), 2u);
}

TEST_F(TextInputBarTest, AMenuCommandOnARefusedValueDoesNothingAndKeepsTheEdit) {
  GoTo(0, 2);
  Type("123456789012345678901234567890");
  ASSERT_TRUE(BarHasFocus());
  // A command from the menu or a key of the frame while the bar has the focus.
  GetShBaseFrame()->RouteCommand(2529);
  EXPECT_EQ(Value(0, kColAmount), "1200.00");
  EXPECT_EQ(Cursor().row, 0);
  EXPECT_TRUE(Cursor().IsEditing());
  EXPECT_EQ(Cursor().GetEditOwner(), &Edit());
  EXPECT_EQ(BarText(), "123456789012345678901234567890");
  EXPECT_TRUE(BarHasFocus());
  // An accepted text is written first, then the command runs.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("7");
  GetShBaseFrame()->RouteCommand(2529);
  EXPECT_EQ(Value(0, kColAmount), "7.00");
  EXPECT_EQ(Cursor().row, 1);
}

// A copy of the file is made (it comes in front, maximised as the window
// was) and closed again without saving: the file's own window comes forward
// completely, maximised, the active one with the keyboard and the commands,
// and what is typed goes through the bar into its own cell only.
TEST_F(TextInputBarTest, AfterAFileClosesTheWindowThatComesForwardTakesTheTyping) {
  auto* frame = static_cast<OWL::TMDIChild*>(window->GetParentO());
  frame->Maximize();
  GoTo(1, 1);
  QulCartella* copy = file->CreateFileCopyCommand();
  ASSERT_NE(copy, nullptr);
  PumpFor(20);
  QulWinMgr& manager = GetWindowManager();
  QulDataWindow* copyWindow = manager.GetActiveWindow();
  ASSERT_NE(copyWindow, nullptr);
  ASSERT_EQ(copyWindow->GetFile(), copy);
  EXPECT_TRUE(static_cast<OWL::TMDIChild*>(copyWindow->GetParentO())->IsMaximized());
  copy->SetModified(false);  // "No" to saving it
  copyWindow->SetFocus();
  GetShBaseFrame()->RouteCommand(CommandIds::kClose);
  PumpFor(20);
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);

  EXPECT_EQ(GetShBaseClient()->GetActiveMDIChild(), frame);
  EXPECT_TRUE(frame->IsMaximized());
  EXPECT_EQ(manager.GetActiveWindow(), window);
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
  EXPECT_EQ(GetShBaseFrame()->GetCommandTarget(), window);
  EXPECT_EQ(BarText(), "Sales");
  Type("O");
  ASSERT_TRUE(BarHasFocus());
  EXPECT_EQ(Cursor().GetEditOwner(), &Edit());
  EXPECT_TRUE(bar->GetButton(WindowTestoIns::kConfirmId).IsWindowVisible());
  Type("ffice");
  EXPECT_EQ(BarText(), "Office");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(1, kColText), "Office");
  EXPECT_EQ(Value(0, kColText), "Rent");
  EXPECT_EQ(Value(3, kColText), "Bank fees");
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
}

TEST_F(TextInputBarTest, EscAndTheCancelButtonDropTheEdit) {
  GoTo(0, 1);
  Type("Lease");
  ASSERT_TRUE(BarHasFocus());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Cursor().IsEditing());
  EXPECT_EQ(BarText(), "Rent");
  EXPECT_EQ(Value(0, kColText), "Rent");
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
  // The Cancel button does the same without taking the focus from the edit.
  Type("Lease");
  ASSERT_TRUE(BarHasFocus());
  bar->EvCommand(WindowTestoIns::kCancelId, &bar->GetButton(WindowTestoIns::kCancelId), 0);
  EXPECT_FALSE(Cursor().IsEditing());
  EXPECT_EQ(Value(0, kColText), "Rent");
  // Confirm writes.
  window->SetFocus();
  Type("Lease");
  bar->EvCommand(WindowTestoIns::kConfirmId, &bar->GetButton(WindowTestoIns::kConfirmId), 0);
  EXPECT_EQ(Value(0, kColText), "Lease");
  EXPECT_EQ(Cursor().row, 0);
}

TEST_F(TextInputBarTest, F2EditsTheCellAndBackspaceClearsIt) {
  GoTo(3, 1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(BarHasFocus());
  EXPECT_EQ(BarText(), "Bank fees");
  Type(" paid");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(3, kColText), "Bank fees paid");
  GoTo(3, 1);
  window->SetFocus();
  Key(Qt::Key_Backspace);
  ASSERT_TRUE(BarHasFocus());
  EXPECT_EQ(BarText(), "");
  Type("Bank");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Value(3, kColText), "Bank");
}

TEST_F(TextInputBarTest, AProtectedRowIsNotEditedAndSaysWhy) {
  RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
  rows.GetAt(1)->protection = 1;
  GoTo(1, 1);
  ASSERT_TRUE(Cursor().IsCellReadOnly());
  Type("Z");
  EXPECT_FALSE(BarHasFocus());
  EXPECT_FALSE(Cursor().IsEditing());
  Key(Qt::Key_Backspace);
  EXPECT_FALSE(Cursor().IsEditing());
  ASSERT_EQ(GetMsgMgr()->GetCount(), 2u);
  // Newest first: Backspace's, then the typed character's.
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3013);
  EXPECT_EQ(GetMsgMgr()->GetMessage(1)->GetHelpTopic(), 3015);
  EXPECT_EQ(Value(1, kColText), "Sales");
}

TEST_F(TextInputBarTest, ComposingInTheGridGoesOnInTheBarAndReplacesTheCell) {
  GoTo(3, 1);
  StoriaUndo& undo = file->GetUndoHistory();
  const size_t steps = undo.GetUndoCount();
  EXPECT_TRUE(Grid()->testAttribute(Qt::WA_InputMethodEnabled));
  // The composition opens the cell's edit in the bar and shows there.
  Compose(Grid(), QStringLiteral("ni"));
  ASSERT_TRUE(BarHasFocus());
  EXPECT_TRUE(Cursor().IsEditing());
  EXPECT_EQ(Cursor().GetEditOwner(), &Edit());
  EXPECT_TRUE(Edit().IsCompositionOpen());
  EXPECT_EQ(BarText(), "ni");
  EXPECT_EQ(Cursor().GetEditText().ToStdUtf8(), "ni");
  EXPECT_TRUE(bar->GetButton(WindowTestoIns::kConfirmId).IsWindowVisible());
  // The input method goes on with the window that has the focus: the bar.
  Compose(QApplication::focusWidget(), QStringLiteral("nih"));
  EXPECT_EQ(BarText(), "nih");
  Compose(QApplication::focusWidget(), QString(), QString::fromUtf8("\u4f60\u597d"));
  EXPECT_FALSE(Edit().IsCompositionOpen());
  EXPECT_EQ(BarText(), "\u4f60\u597d");
  EXPECT_EQ(Value(3, kColText), "Bank fees");  // nothing written yet
  Key(Qt::Key_Return);
  EXPECT_EQ(Value(3, kColText), "\u4f60\u597d");
  ASSERT_EQ(undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(undo.GetUndoName(), PassoUndo::kNameEdit);
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
}

TEST_F(TextInputBarTest, AResultWithoutCompositionInTheGridIsTypedInTheBar) {
  GoTo(0, 1);
  // A dead key's letter comes from the input method as a bare result.
  Compose(Grid(), QString(), QString::fromUtf8("\u00e9"));
  ASSERT_TRUE(BarHasFocus());
  EXPECT_FALSE(Edit().IsCompositionOpen());
  EXPECT_EQ(BarText(), "\u00e9");
  EXPECT_EQ(Cursor().GetEditText().ToStdUtf8(), "\u00e9");
  Type("t");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Value(0, kColText), "\u00e9t");
  EXPECT_EQ(Value(0, kColAmount), "1200.00");
}

TEST_F(TextInputBarTest, AProtectedRowRefusesACompositionAsItRefusesTyping) {
  RigaList& rows = file->GetTable(savetest::kTable)->GetRows();
  rows.GetAt(1)->protection = 1;
  GoTo(1, 1);
  ASSERT_TRUE(Cursor().IsCellReadOnly());
  Compose(Grid(), QStringLiteral("ni"));
  EXPECT_FALSE(BarHasFocus());
  EXPECT_FALSE(Cursor().IsEditing());
  EXPECT_EQ(BarText(), "Sales");
  // One message for the refused composition, the one typing gives.
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3015);
  // The next row is free: the composition there opens the edit.
  GoTo(2, 1);
  Compose(Grid(), QStringLiteral("ni"));
  EXPECT_TRUE(BarHasFocus());
  EXPECT_EQ(BarText(), "ni");
  EXPECT_EQ(Value(1, kColText), "Sales");
}

TEST_F(TextInputBarTest, TheButtonsShowTheLanguageModulesPicturesOnTheWindowColour) {
  for (const unsigned id : {WindowTestoIns::kConfirmId, WindowTestoIns::kCancelId, WindowTestoIns::kFilterId}) {
    EXPECT_TRUE(bar->GetButton(id).HasPicture()) << id;
  }
  for (const unsigned picture : {2281u, 2282u, 2283u}) {
    const QImage image(QString::fromStdString(OWL::TModuleResources::LoadBitmapFile(nullptr, picture)));
    EXPECT_EQ(image.size(), QSize(16, 16)) << picture;
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << picture;
  }
  // Confirm shows while an edit is open: its green tick, with the window
  // colour where the picture is transparent.
  Type("O");
  TFlatImageButton& confirm = bar->GetButton(WindowTestoIns::kConfirmId);
  ASSERT_TRUE(confirm.IsWindowVisible());
  const QImage shown = OWL::WidgetOf(&confirm)->grab().toImage();
  const OWL::TColor window = OWL::GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(shown.pixelColor(2, 2), QColor(window.Red(), window.Green(), window.Blue()));
  EXPECT_EQ(shown.pixelColor(13, 4), QColor(0, 128, 0));
}

TEST_F(TextInputBarTest, TheKeypadDecimalKeyTypesTheLocaleSeparator) {
  const ScopedLocaleInfo locale(CommaLocale());
  GoTo(0, 2);
  Type("12");
  ASSERT_TRUE(BarHasFocus());
  Key(Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
  Type("5");
  EXPECT_EQ(BarText(), "12,5");
}

TEST(TextInputBarWords, WordMovesStopAtRunsOfLettersAndOfPunctuation) {
  const CStringW text(u"net 12.50 -- ok");
  struct Case {
    int from;
    int left;
    int right;
  };
  // Positions: "net" 0-3, "12" 4-6, "." 6, "50" 7-9, "--" 10-12, "ok" 13-15.
  const Case cases[] = {{0, 0, 4}, {3, 0, 4}, {5, 4, 6}, {6, 4, 7}, {9, 7, 10}, {11, 10, 13}, {15, 13, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(WindowTestoEditCtrl::WordBreakLeft(text, c.from), c.left);
    EXPECT_EQ(WindowTestoEditCtrl::WordBreakRight(text, c.from), c.right);
  }
}
