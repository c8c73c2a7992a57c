// The text input bar's keys over a cell with a scripted completion list: the
// grid command each commit key goes on to, auto-completion keeping the typed
// case, Backspace over a suggestion, entries with actions chosen by key or
// by click, F2 flipping the filter, the pop-up's height, the triple click
// and an input-method composition inside the text.
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/ListaContCampo.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "grid/ui/WindowTestoIns.h"
#include "platform/owl/QtBridge_p.h"
#include "shell/AppGlobals.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TListBoxBm.h"
#include "shell/ui/TPopUpListWindow.h"

namespace {

// Sends Qt key, mouse and input-method events to the line edit of the text input bar in a running
// application and checks what reaches the grid's side. SetUp() swaps the view maker before the
// application opens a saved document, so its window gets a KeyView with a ScriptedCell. A test
// opens an edit with Open(), then types; the bar fills its pop-up from the cell's entries and
// passes text back to the cell, which notifies its observers. How an edit ended is read from the
// cell's log, and the command that followed from the view's list.
struct Entry {
  std::string display;
  std::string completion;
  // Zero lets Enter write the entry's text to the cell; another value makes Enter cancel the edit
  // and reach ExecuteNamedAction() with that number, as 2 does for "Abbot".
  int action;
};

// A cell whose smart fill offers the scripted entries whose completion
// begins with the typed text (all of them without the filter); it records
// what reaches it.
class ScriptedCell : public IEditContext, public ObservableContext {
 public:
  std::vector<Entry> entries;
  std::vector<std::string> log;
  // One flag for each call of FillSmartList(), so back() tells whether the latest fill was
  // filtered.
  std::vector<bool> filters;
  CStringW stored = CStringW(u"Old");

  IEditContext* GetEditContext() override { return this; }
  // The editing state and owner are cleared before the observers are told, so they find the edit
  // already over when they ask the cell.
  bool EndEdit(const CStringW& text) override {
    m_editing = false;
    m_owner = nullptr;
    m_editText = text;
    stored = text;
    log.push_back("end " + text.ToStdUtf8());
    NotifyObservers();
    return true;
  }
  // Unlike EndEdit(), leaves the stored text as it was and drops only the text being edited.
  void CancelEdit() override {
    m_editing = false;
    m_owner = nullptr;
    m_editText.Empty();
    log.push_back("cancel");
    NotifyObservers();
  }
  CStringW GetCellText() override { return stored; }
  CStringW GetEditText() override { return m_editText; }
  int GetCaretPos() override { return m_caret; }
  IContextObserver* GetEditOwner() override { return m_owner; }
  int GetMaxLength() override { return 100; }
  bool IsEditing() override { return m_editing; }
  bool IsReadOnly() override { return false; }
  bool IsSpecialChar(char16_t) override { return false; }
  bool CanEdit(int) override { return true; }
  // Keeps the text and caret of the edit before, so a caller that wants an empty edit must clear
  // the text itself, as Open() does. A null owner is accepted.
  bool BeginEdit(IContextObserver* owner, bool) override {
    m_owner = owner;
    m_editing = true;
    NotifyObservers();
    return true;
  }
  void SetCaretPos(int position) override {
    m_caret = position;
    NotifyObservers();
  }
  void SetEditTextAndCaret(const CStringW& text, int position) override {
    m_editText = text;
    m_caret = position;
    NotifyObservers();
  }
  void SetEditText(const CStringW& text) override {
    m_editText = text;
    NotifyObservers();
  }
  // Stores the text without a log entry, so comparisons of the log do not show a call of this
  // method.
  bool CommitText(const CStringW& text) override {
    stored = text;
    NotifyObservers();
    return true;
  }
  // Only records the call and leaves the edit open; a "cancel" logged before it therefore comes
  // from a separate CancelEdit() by the caller.
  bool ExecuteAction(const CStringW& text) override {
    log.push_back("action " + text.ToStdUtf8());
    return true;
  }
  ContextActionInfo GetActionInfo() override {
    ContextActionInfo info;
    info.kind = ContextActionInfo::kAction;
    info.hint = CStringW(u"F6: the list");
    return info;
  }
  bool ExecuteNamedAction(int action, const CStringW& text) override {
    log.push_back("named " + std::to_string(action) + " " + text.ToStdUtf8());
    return true;
  }
  std::vector<ContextActionInfo> GetActionList() override { return {}; }
  bool HasSmartFill() override { return true; }
  bool SelectSmartFillItem(const CStringW&, int, char16_t, CStringW&) override { return false; }
  // Adds the matching entries to the list in their scripted order, duplicates included.
  void FillSmartList(const CStringW& typed, int, bool filter, ListaContCampo& list) override {
    filters.push_back(filter);
    for (const Entry& entry : entries) {
      const CStringW completion = CStringW::FromStdUtf8(entry.completion);
      // Compares as many leading characters as were typed, without regard to case: typed "Ab"
      // meets "ab" of "abbey road" and keeps it, while "Abx" meets "Abb" of "Abbey Road" and skips
      // it. Empty typed text keeps every entry.
      if (filter && completion.Mid(0, typed.GetLength()).Compare(typed, false) != 0) continue;
      ContCampo record;
      record.SetField(WindowTestoEditCtrl::kEntryDisplay, CStringW::FromStdUtf8(entry.display));
      record.SetField(WindowTestoEditCtrl::kEntryCompletion, completion);
      record.SetFieldInt(WindowTestoEditCtrl::kEntryAction, entry.action);
      list.Append(record);
    }
  }

 private:
  bool m_editing = false;
  IContextObserver* m_owner = nullptr;
  CStringW m_editText;
  int m_caret = 0;
};

// The view of the table window: the scripted cell, and the grid commands it gets.
class KeyView : public QulDataView {
 public:
  // The cell is a member, so it exists once the constructor's body runs and is still alive in the
  // destructor's body; observing can start and stop there.
  KeyView(QulDataUnit* unit, QulDataWindow* window) : QulDataView(unit, window) { cell.AddObserver(this); }
  ~KeyView() override { cell.RemoveObserver(this); }
  ScriptedCell cell;
  std::vector<unsigned> commands;
  IEditContext* GetEditContext() override { return &cell; }
  // The view's own table is searched first, so a command from 2170 to 2600 is recorded here
  // instead of being carried out by the grid. Other events go on to the base view. A new commit
  // command outside that range would need the range widened to be seen.
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandRangeEntry(2170, 2600, &KeyView::Cm),
    };
    return SearchTable(table, info) || QulDataView::Find(info);
  }

 private:
  void Cm(unsigned id) { commands.push_back(id); }
};

QulDataView* MakeKeyView(QulDataUnit& unit, QulDataWindow& window) { return new KeyView(&unit, &window); }

class TextInputKeysTest : public ::testing::Test {
 protected:
  // The order matters: the view maker must be in place before the application creates the window,
  // or the cast to KeyView below gives null and the set-up stops.
  void SetUp() override {
    m_previousViews = SetDataViewMaker(&MakeKeyView);
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      // The inner scope destroys this document before the application is started on the same file.
      std::unique_ptr<QulCartella> document = savetest::NewDocument();
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    view = dynamic_cast<KeyView*>(window->GetView());
    ASSERT_NE(view, nullptr);
    GetWindowManager().SetActiveWindow(window);
    bar = GetTextInputBar();
    ASSERT_NE(bar, nullptr);
    // Two entries begin with "Ab" and one with "B"; only "Abbot" carries an action. The counts and
    // row indexes in the tests rest on this list.
    view->cell.entries = {{"Abbey Road", "Abbey Road", 0}, {"Abbot", "Abbot", 2}, {"Bank", "Bank", 0}};
  }
  // Undoes SetUp() in reverse: the application goes first, while the grid's interface and the view
  // maker its window was built with are still installed.
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
  }
  QLineEdit* Line() { return static_cast<QLineEdit*>(OWL::WidgetOf(&bar->GetEditCtrl())); }
  // An empty edit of the cell with the keyboard in the bar, as Backspace in the grid opens it.
  void Open() {
    // The edit starts without an owner; the bar becomes its owner once it has the keyboard. The
    // wait below runs the event loop until that has happened, so keys sent afterwards belong to
    // this edit.
    view->cell.BeginEdit(nullptr, false);
    view->cell.SetEditText(CStringW());
    FocusTextInputBar();
    ASSERT_TRUE(PumpUntil([this] { return view->cell.GetEditOwner() == &bar->GetEditCtrl(); }));
  }
  // sendEvent() delivers the press before it returns, so a test can check most results at once. No
  // key release is sent.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Line(), &press);
  }
  // Sends one press per character, with the text but no key code, so completion runs after each as
  // it does for a user. Each char becomes one QChar, which suits ASCII text only.
  void Type(const std::string& text) {
    for (char c : text) Key(0, Qt::NoModifier, QString(QChar(c)));
  }
  std::string Shown() { return Line()->text().toStdString(); }
  std::string Selected() { return Line()->selectedText().toStdString(); }
  TPopUpListWindow& Popup() { return *bar->GetEditCtrl().GetPopup(); }

  savetest::ScopedSaveKind kind;
  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  // This pointer and the two after it are borrowed, not owned, and must not be used once
  // TearDown() has destroyed the application.
  QulDataWindow* window = nullptr;
  KeyView* view = nullptr;
  WindowTestoIns* bar = nullptr;

 private:
  DataViewMaker m_previousViews = nullptr;
};

}  // namespace

TEST_F(TextInputKeysTest, EachCommitKeyGoesOnToItsGridCommand) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    unsigned command;
  };
  const Case cases[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, 2537},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 2538},
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 2178},
      {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 2538},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 2537},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 2538},
      {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 2529},
      {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 2531},
      {"Shift+F2", Qt::Key_F2, Qt::ShiftModifier, 2547},
      {"F4", Qt::Key_F4, Qt::NoModifier, 2551},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->commands.clear();
    view->cell.log.clear();
    Open();
    // The whole entry is typed, so completion has no tail to add, and its action is 0, so each key
    // writes plain "Bank".
    Type("Bank");
    ASSERT_TRUE(Popup().IsShown());  // an entry is listed
    Key(c.key, c.modifiers);
    EXPECT_EQ(view->cell.log, std::vector<std::string>{"end Bank"});
    // Comparing the whole list also proves that the key sent one command and no second one.
    EXPECT_EQ(view->commands, std::vector<unsigned>{c.command});
    EXPECT_FALSE(view->cell.IsEditing());
  }
  // Down without Ctrl moves in the list and commits nothing.
  view->commands.clear();
  view->cell.log.clear();
  Open();
  Type("Ab");
  Key(Qt::Key_Down);
  EXPECT_TRUE(view->commands.empty());
  EXPECT_TRUE(view->cell.log.empty());
  // Two entries match "Ab", so standing on the first after one Down shows that typing alone had
  // not selected it.
  EXPECT_EQ(Popup().GetListBox().GetSelIndex(), 0);
}

TEST_F(TextInputKeysTest, AutoCompletionKeepsTheTypedCaseAndAddsTheEntrysTail) {
  struct Case {
    const char* first;
    const char* typed;
    const char* shown;
    const char* selected;
  };
  // The shown text is the typed text plus the entry's characters after that length, and the added
  // part is selected. For "abbey road" and "Ab" that is "Ab" + "bey road", so the capital A stays.
  // In the third case "x" overwrites the selected "bey Road".
  const Case cases[] = {
      {"Abbey Road", "Ab", "Abbey Road", "bey Road"},
      {"abbey road", "Ab", "Abbey road", "bey road"},
      {"Abbey Road", "Abx", "Abx", ""},  // the next character replaces the tail
      {"ab", "AB", "AB", ""},            // the same without regard to case: nothing added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    view->cell.entries = {{c.first, c.first, 0}, {"Bank", "Bank", 0}};
    Open();
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Selected(), c.selected);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
  }
  // Backspace over a suggestion takes the tail and the character before it.
  view->cell.entries = {{"Abbey Road", "Abbey Road", 0}};
  Open();
  Type("Ab");
  ASSERT_EQ(Shown(), "Abbey Road");
  Key(Qt::Key_Backspace);
  // "A" still begins "Abbey Road", so this also checks that deleting does not bring the suggestion
  // back.
  EXPECT_EQ(Shown(), "A");
  EXPECT_EQ(view->cell.GetEditText().ToStdUtf8(), "A");
}

TEST_F(TextInputKeysTest, AnEntryWithAnActionRunsItByKeyOrByClick) {
  // Enter on an entry with action 2: the edit is cancelled and action 2 runs.
  Open();
  // "Abbo" leaves "Abbot" as the only match, so one Down lands on row 0.
  Type("Abbo");
  Key(Qt::Key_Down);
  ASSERT_EQ(Popup().GetListBox().GetSelIndex(), 0);
  EXPECT_EQ(Shown(), "Abbot");
  Key(Qt::Key_Return);
  // The order counts: the edit is closed before the action runs, and no "end" entry means that
  // nothing was written to the cell.
  EXPECT_EQ(view->cell.log, (std::vector<std::string>{"cancel", "named 2 Abbot"}));
  EXPECT_TRUE(view->commands.empty());
  // A click on the same entry runs the cell's action with its text.
  view->cell.log.clear();
  Open();
  Type("Abbo");
  ASSERT_TRUE(Popup().IsShown());
  // Calls the list box directly with a point 2 below its top edge, inside the first row; the
  // pumping after it lets queued events run before the log is read.
  Popup().GetListBox().LeftButtonDown(OWL::TPoint(5, 2));
  PumpFor(20);
  // A click goes through ExecuteAction(), which gets the text alone, so the entry's number 2 is
  // not in the log as it is after Enter.
  EXPECT_EQ(view->cell.log, (std::vector<std::string>{"cancel", "action Abbot"}));
  EXPECT_FALSE(Popup().IsShown());
  // An entry without action, chosen with Enter, is written and Enter goes on.
  view->cell.log.clear();
  Open();
  Type("B");
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(view->cell.log, std::vector<std::string>{"end Bank"});
  // The commands are not cleared within this test, so a single 2537 also shows that the click
  // before it sent none.
  EXPECT_EQ(view->commands, std::vector<unsigned>{2537});
}

TEST_F(TextInputKeysTest, F2FlipsTheFilterAndThePopUpShowsAtMostFiveRows) {
  Open();
  Type("Ba");
  EXPECT_EQ(Popup().GetListBox().GetCount(), 1);
  Key(Qt::Key_F2);
  EXPECT_FALSE(view->cell.filters.back());
  // Without the filter the typed "Ba" is ignored and all three scripted entries are listed.
  EXPECT_EQ(Popup().GetListBox().GetCount(), 3);
  Key(Qt::Key_F2);
  EXPECT_TRUE(view->cell.filters.back());
  EXPECT_EQ(Popup().GetListBox().GetCount(), 1);
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  // Two entries: two rows; twelve: five, under the hint line.
  const int hint = Popup().GetInformationHeight();
  view->cell.entries.clear();
  // The entries are equal on purpose: each still takes a row of its own, and "R" matches them all.
  for (int i = 0; i < 12; ++i) view->cell.entries.push_back({"Row", "Row", 0});
  Open();
  Type("R");
  const int row = Popup().GetListBox().GetItemHeight();
  // With a hint height of 18 and rows of 16, twelve entries give 18 + 5 * 16 + 6 = 104, and the
  // two entries further down give 18 + 2 * 16 + 6 = 56.
  EXPECT_EQ(Popup().GetClientRect().Height(), hint + 5 * row + 6);
  EXPECT_EQ(Popup().GetInformationText().ToStdUtf8(), "F6: the list");
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  view->cell.entries.resize(2);
  Open();
  Type("R");
  EXPECT_EQ(Popup().GetClientRect().Height(), hint + 2 * row + 6);
}

TEST_F(TextInputKeysTest, AClickSoonAfterADoubleClickSelectsTheWholeText) {
  Open();
  // No scripted entry begins with this text, so no suggested tail is selected before the clicks.
  Type("net rent paid");
  const QPoint inside(5, 5);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside, Line()->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Line(), &doubleClick);
  QMouseEvent press(QEvent::MouseButtonPress, inside, Line()->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // Sent straight after the double click and at the same point, so it counts as the third click.
  QApplication::sendEvent(Line(), &press);
  EXPECT_EQ(Selected(), "net rent paid");
  // After the double-click time a click only places the caret.
  QMouseEvent second(QEvent::MouseButtonDblClick, inside, Line()->mapToGlobal(inside), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Line(), &second);
  // The extra 50 ms make sure that the double-click time has run out before the next press.
  PumpFor(QApplication::doubleClickInterval() + 50);
  // sendEvent() does not take ownership, so the event on the stack can be sent a second time.
  QApplication::sendEvent(Line(), &press);
  EXPECT_EQ(Selected(), "");
}

TEST_F(TextInputKeysTest, AnInputMethodCompositionStandsInTheTextUntilItsResult) {
  // With no entries there is no completion to add text of its own to the composition.
  view->cell.entries.clear();
  Open();
  Type("ab");
  // The composition shows inside the text at the caret and goes to the cell's edit.
  QInputMethodEvent composing(QStringLiteral("ni"), {});
  QApplication::sendEvent(Line(), &composing);
  EXPECT_TRUE(bar->GetEditCtrl().IsCompositionOpen());
  EXPECT_EQ(Shown(), "abni");
  EXPECT_EQ(view->cell.GetEditText().ToStdUtf8(), "abni");
  QInputMethodEvent longer(QStringLiteral("nih"), {});
  QApplication::sendEvent(Line(), &longer);
  // The new composition takes the place of "ni"; had it been added after it, the text would be
  // "abninih".
  EXPECT_EQ(Shown(), "abnih");
  // The result replaces the composition and ends it.
  QInputMethodEvent result;
  // The event has an empty composition and only a commit string, which is how Qt reports a
  // finished one.
  result.setCommitString(QString::fromUtf8("\u4f60"));
  QApplication::sendEvent(Line(), &result);
  EXPECT_FALSE(bar->GetEditCtrl().IsCompositionOpen());
  EXPECT_EQ(Shown(), "ab\u4f60");
  Key(Qt::Key_Return);
  // The single log entry shows that the steps of the composition did not end or cancel the edit;
  // only Enter did.
  EXPECT_EQ(view->cell.log, std::vector<std::string>{"end ab\u4f60"});
}
