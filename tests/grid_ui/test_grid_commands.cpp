// The grid's command table offscreen: every entry's key in the table
// window's accelerator table, its handler in the grid, its enabling, check
// mark and text as the data window's route answers them; then the grid's own
// commands through keys and menu clicks: moving between tables and views,
// Ctrl+Enter, the jump to the original row, hiding a table, the smart list,
// the file's default text style and help.
#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "grid_view_fixture.h"
#include "document/DatiCartella.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "foundation/Clipboard.h"
#include "foundation/ListaContCampo.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TAccelTable.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TModuleResources.h"
#include "shell/CommandIds.h"
#include "shell/DatiRicerca.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgDefTabStampa.h"
#include "shell/ui/DlgModificaTestoCella.h"

namespace {

using savetest::kColText;
using savetest::W;

// Answers the choice from a list with a fixed key (or cancels) and records
// the question.
class ChoiceDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override {
    asked.push_back(title.ToStdUtf8());
    presets.push_back(key.ToStdUtf8());
    offered = choices.GetCount();
    if (!answer) return false;
    key = W(*answer);
    return true;
  }
  const std::string* answer = nullptr;
  std::vector<std::string> asked;
  std::vector<std::string> presets;
  int offered = 0;

 private:
  ScopedInstall<IUserDialogs> m_swap{this};
};

class GridCommandsTest : public GridViewTest {
 protected:
  void SetUp() override {
    GridViewTest::SetUp();
    if (HasFatalFailure()) return;
    second = AddTable(200, "Second", true, 2);
    AddTable(300, "Hidden", false, 1);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
    GetMsgMgr()->Clear(true);
    ClipboardClear();
    SetLastSearch(DatiRicerca());
    savedSmartList = GetProgramSettings()->SmartListEnabled;
    GetProgramSettings()->SmartListEnabled = true;
  }
  void TearDown() override {
    GetProgramSettings()->SmartListEnabled = savedSmartList;
    GridViewTest::TearDown();
  }
  // A table of the file with one text column (id 1001) and rows "1", "2"...
  BDTabDati* AddTable(int id, const char* name, bool shown, int rows) {
    auto table = std::make_unique<BDTabDati>(file, id);
    table->SetName(W(name));
    ColonnaList view;
    view.SetViewId(1);
    view.AddColumn(Colonna(W("Text"), kColText, TipoDato(TipoDato::kText), 200));
    table->GetViews().SetView(view);
    table->GetViews().SelectView(1);
    table->SetSaved(true);
    table->SetShown(shown);
    for (int i = 0; i < rows; ++i) {
      Riga row;
      row.SetField(kColText, W(std::to_string(i + 1)));
      table->GetRows().AppendRow(row, true);
    }
    BDTabDati* added = table.get();
    file->AddUnit(std::move(table));
    return added;
  }
  BDTabDati& Rows() { return *file->GetTable(savetest::kTable); }
  // The grid of whatever the window shows now.
  BDTView* Grid() { return dynamic_cast<BDTView*>(window->GetView()); }
  int ShownTable() { return window->GetDataUnit() != nullptr ? window->GetDataUnit()->GetId() : 0; }
  // A key pressed on the window that has the focus, as the keyboard sends it.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // After a modal dialog closes, the offscreen platform gives no window
    // the activation back (a window manager does): the test gives the focus
    // back to the window, as SetUp does, where the desktop would.
    if (QApplication::focusWidget() == nullptr) {
      window->SetFocus();
      ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
    }
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    // Then the modifier keys are let go, as on a keyboard: the application
    // keeps the modifiers of the last key press as held, and a later test's
    // right click with Alt held would open no menu. A key press without
    // modifiers clears them.
    if (modifiers != Qt::NoModifier) {
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent letGo(type, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(target, &letGo);
      }
    }
  }
  // What the window's route answers for a command: enabled, check mark, text.
  struct Answer {
    bool enabled;
    int check;
    std::string text;
  };
  Answer Ask(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->EvCommandEnable(enabler);
    return {enabler.IsEnabled(), enabler.GetCheck(), enabler.HasText() ? Utf8(enabler.GetText()) : "-"};
  }
  static std::string Utf8(const std::u16string& text) { return CStringW(text.c_str()).ToStdUtf8(); }
  // The frame's menu item as its pop-up shows it when it opens (the route
  // enables it and sets its text); not found when no pop-up holds it.
  struct MenuItem {
    bool found = false;
    bool greyed = false;
    std::string text;
  };
  MenuItem OpenMenuOf(unsigned id) {
    ShBaseFrame* frame = GetShBaseFrame();
    OWL::TMenu& menu = frame->GetMenu();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      OWL::TMenu* popup = menu.GetSubMenu(i);
      if (popup == nullptr || popup->GetMenuState(id, MF_BYCOMMAND) == 0xFFFFFFFF) continue;
      frame->EnableMenuItems(*popup);
      return {true, (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0,
              popup->GetMenuString(id, MF_BYCOMMAND).ToStdUtf8()};
    }
    return {};
  }
  // A menu click: the pop-up opens, then its item is chosen. False when the
  // item is not on the menu or is greyed.
  bool MenuClick(unsigned id) {
    const MenuItem item = OpenMenuOf(id);
    if (!item.found || item.greyed) return false;
    GetShBaseFrame()->RouteCommand(id);
    return true;
  }
  unsigned LastMessage() {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message != nullptr ? message->GetHelpTopic() : 0;
  }
  // The table's views at positions 0 to count - 1: the first view (id 1),
  // then ids 1001, 1002...
  void AddViews(BDTabDati& table, int count) {
    ColonnaList first;
    ASSERT_TRUE(table.GetViews().GetView(1, first));
    for (int i = 1; i < count; ++i) {
      ColonnaList view = first;
      view.SetViewId(1000 + i);
      table.GetViews().SetView(view);
    }
    ASSERT_EQ(table.GetViews().GetViewCount(), count);
  }
  // A selections table (1000) extracted from the rows table: its rows are
  // copies of rows 1 to 4 with their source index, and one row added by hand.
  BDTabDati* Extract() {
    BDTabDati* extracted = file->CreateTempTable(TableIds::kTemporary, savetest::kTable);
    EXPECT_NE(extracted, nullptr);
    if (extracted == nullptr) return nullptr;
    extracted->SetSourceTableId(savetest::kTable);
    // Copies leading back to their rows, as an extraction makes them.
    for (int i = 1; i < 5; ++i) extracted->GetRows().AppendSourceCopy(*Rows().GetRows().GetAt(i), i);
    extracted->GetRows().AppendRow(Riga(), true);
    window->ShowDataUnitAt(TableIds::kTemporary, -1, 0, 0);
    return extracted;
  }

  BDTabDati* second = nullptr;
  bool savedSmartList = true;
};

// Every entry of the grid's table: its keys in the table window's
// accelerator table, the grid as the handler the route reaches, and the
// answer of the route's enabling in the fixture (five rows, cursor on the
// first cell, nothing copied, no undo step, the smart list on).
TEST_F(GridCommandsTest, EveryEntryHasItsKeysHandlerAndEnabling) {
  constexpr int kOff = OWL::TCommandEnabler::Unchecked;
  constexpr int kOn = OWL::TCommandEnabler::Checked;
  struct Entry {
    unsigned id;
    std::vector<const char*> keys;
    bool enabled;
    int check;
    const char* text;  // "-": the enabler sets none
  } entries[] = {
      {2523, {"Right"}, true, kOff, "-"},
      {2524, {"Ctrl+Right"}, true, kOff, "-"},
      {2525, {"Left"}, true, kOff, "-"},
      {2526, {"Ctrl+Left"}, true, kOff, "-"},
      {2527, {"Up"}, true, kOff, "-"},
      {2528, {"Ctrl+Up"}, true, kOff, "-"},
      {2529, {"Down"}, true, kOff, "-"},
      {2530, {"Ctrl+Down"}, true, kOff, "-"},
      {2531, {"PgUp"}, true, kOff, "-"},
      {2532, {"PgDn"}, true, kOff, "-"},
      {2533, {"Home"}, true, kOff, "-"},
      {2534, {"End"}, true, kOff, "-"},
      {2535, {"Ctrl+Home"}, true, kOff, "-"},
      {2536, {"Ctrl+End"}, true, kOff, "-"},
      {2537, {"Enter", "Tab"}, true, kOff, "-"},
      {2538, {"Shift+Tab", "Shift+Enter"}, true, kOff, "-"},
      {2560, {"Shift+Right"}, true, kOff, "-"},
      {2562, {"Shift+Left"}, true, kOff, "-"},
      {2564, {"Shift+Up"}, true, kOff, "-"},
      {2565, {"Ctrl+Shift+Up"}, true, kOff, "-"},
      {2566, {"Shift+Down"}, true, kOff, "-"},
      {2567, {"Ctrl+Shift+Down"}, true, kOff, "-"},
      {2568, {"Shift+PgUp"}, true, kOff, "-"},
      {2569, {"Shift+PgDn"}, true, kOff, "-"},
      {2570, {"Shift+Home"}, true, kOff, "-"},
      {2571, {"Shift+End"}, true, kOff, "-"},
      {2572, {"Ctrl+Shift+Home"}, true, kOff, "-"},
      {2573, {"Ctrl+Shift+End"}, true, kOff, "-"},
      {2576, {"Shift+Space"}, true, kOff, "-"},
      {2577, {"Ctrl+Space"}, true, kOff, "-"},
      {2158, {}, true, kOff, "-"},
      {2159, {}, true, kOff, "-"},
      {2546, {"F2"}, true, kOff, "-"},
      {2548, {"Backspace"}, true, kOff, "-"},
      {2555, {"Apps"}, true, kOff, "-"},
      {2174, {"Ctrl+C", "Ctrl+Insert"}, true, kOff, "-"},
      {2172, {"Ctrl+X", "Shift+Delete"}, true, kOff, "-"},
      {2173, {"Ctrl+Delete"}, true, kOff, "-"},
      {2550, {"Delete"}, true, kOff, "-"},
      // Nothing copied and an empty clipboard.
      {2149, {"Ctrl+V", "Shift+Insert"}, false, kOff, "-"},
      // No undo or redo step at all.
      {2169, {"Ctrl+Z", "Alt+Backspace"}, false, kOff, "No undo"},
      {2170, {"Ctrl+Y"}, false, kOff, "No redo"},
      {2176, {"Ctrl+Num +"}, true, kOff, "-"},
      {2177, {}, true, kOff, "-"},
      {2178, {"Ctrl+Enter"}, true, kOff, "Add row"},
      // The file's row buffer is empty.
      {2179, {"Ctrl+Shift+V"}, false, kOff, "-"},
      {2180, {"Ctrl+Shift+C"}, true, kOff, "-"},
      {2181, {"Ctrl+Num -"}, true, kOff, "-"},
      {2182, {"Ctrl+D"}, true, kOff, "-"},
      {2183, {}, true, kOff, "-"},
      {2184, {}, true, kOff, "-"},
      // The first row has no page break.
      {2185, {}, true, kOff, "-"},
      // A saved table that is not protected.
      {2196, {}, true, kOff, "-"},
      // The test kind renames no code.
      {2209, {}, false, kOff, "-"},
      // One row selected, of the default style.
      {2210, {}, true, kOn, "-"},
      {2211, {}, true, kOff, "-"},
      {2212, {}, true, kOff, "-"},
      {2213, {}, true, kOff, "-"},
      {2214, {}, true, kOff, "-"},
      {2215, {}, true, kOff, "-"},
      {2216, {}, true, kOff, "-"},
      {2217, {}, true, kOff, "-"},
      {2218, {}, true, kOff, "-"},
      {2190, {"Shift+F3", "Ctrl+F"}, true, kOff, "-"},
      // Nothing searched yet.
      {2191, {"F3"}, false, kOff, "-"},
      {2192, {}, true, kOff, "-"},
      {2193, {"F5"}, true, kOff, "-"},
      {2547, {"Shift+F2"}, true, kOff, "-"},
      {2549, {"Esc"}, true, kOff, "-"},
      {2551, {"F4"}, true, kOff, "-"},
      {2552, {"Shift+F4"}, true, kOff, "-"},
      {2553, {"F6"}, true, kOff, "-"},
      {2554, {"Shift+F6"}, true, kOff, "-"},
      // The rows table was not extracted from another table.
      {2194, {"Shift+F5"}, false, kOff, "-"},
      {2581, {"Ctrl+PgDn"}, true, kOff, "-"},
      {2582, {"Ctrl+PgUp"}, true, kOff, "-"},
      {2583, {"Alt+PgDn"}, true, kOff, "-"},
      {2584, {"Alt+PgUp"}, true, kOff, "-"},
      // The rows table is saved with the file.
      {2285, {}, false, kOff, "-"},
      {2150, {}, true, kOn, "-"},
      {2219, {}, true, kOff, "-"},
      {2222, {}, true, kOff, "-"},
      {2223, {}, true, kOff, "-"},
      {2175, {}, true, kOff, "-"},
      {2246, {}, true, kOff, "-"},
  };
  const OWL::TAccelTable* keys = window->GetAcceleratorTable();
  ASSERT_NE(keys, nullptr);
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.id);
    for (const char* text : entry.keys) {
      unsigned key = 0;
      unsigned modifiers = 0;
      ASSERT_TRUE(OWL::TModuleResources::ParseKeyText(text, key, modifiers)) << text;
      EXPECT_EQ(keys->Translate(key, modifiers), entry.id) << text;
    }
    OWL::TEventInfo command(OWL::TEventKind::Command, entry.id);
    EXPECT_TRUE(static_cast<OWL::TEventHandler*>(grid)->Find(command));
    EXPECT_EQ(command.object, static_cast<OWL::TEventHandler*>(grid));
    const Answer answer = Ask(entry.id);
    EXPECT_EQ(answer.enabled, entry.enabled);
    EXPECT_EQ(answer.check, entry.check);
    EXPECT_EQ(answer.text, entry.text);
  }
  // The grid answers help.
  OWL::TEventInfo help(OWL::TEventKind::Message, WM_HELP);
  EXPECT_TRUE(static_cast<OWL::TEventHandler*>(grid)->Find(help));
}

// "Page set&up..." from the File menu: the view's page setup in the dialog,
// stored with the view as one "Edit view" step that undo takes back.
TEST_F(GridCommandsTest, PageSetupIsStoredWithTheViewAndUndone) {
  const int viewId = grid->GetCurrentViewId();
  ColonnaList view;
  ASSERT_TRUE(Rows().GetViews().GetView(viewId, view));
  const DefTabStampa before = view.GetPageSetup();
  Rows().SetModified(false);
  std::string caption;
  std::string left;
  const auto step = Soon([&] {
    auto* dialog = dynamic_cast<DlgDefTabStampa*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    caption = dialog->GetWindowText().ToStdUtf8();
    left = GetDlgItemString(dialog, DlgDefTabStampa::kMarginLeft).ToStdUtf8();
    SetDlgItemString(dialog, DlgDefTabStampa::kMarginLeft, CStringW(u"2.5"));
    SetDlgItemString(dialog, DlgDefTabStampa::kZoom, CStringW(u"75"));
    PressDlgButton(*dialog, IDOK);
  });
  ASSERT_TRUE(MenuClick(CommandIds::kPageSetup));
  EXPECT_EQ(caption, "Page Setup [" + view.GetName().ToStdUtf8() + "]");
  EXPECT_EQ(left, "1.00 cm");
  ASSERT_TRUE(Rows().GetViews().GetView(viewId, view));
  EXPECT_EQ(view.GetPageSetup().GetMargin(DefTabStampa::kLeft), 250);
  EXPECT_EQ(view.GetPageSetup().GetZoom(), before.GetZoom() < 0 ? -75 : 75);
  EXPECT_TRUE(Rows().IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameEditView);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  ASSERT_TRUE(Rows().GetViews().GetView(viewId, view));
  EXPECT_TRUE(view.GetPageSetup() == before);

  // Cancel changes nothing and records no step.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  const auto cancel = Soon([&] {
    auto* dialog = dynamic_cast<DlgDefTabStampa*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    SetDlgItemString(dialog, DlgDefTabStampa::kMarginLeft, CStringW(u"4"));
    PressDlgButton(*dialog, IDCANCEL);
  });
  ASSERT_TRUE(MenuClick(CommandIds::kPageSetup));
  ASSERT_TRUE(Rows().GetViews().GetView(viewId, view));
  EXPECT_TRUE(view.GetPageSetup() == before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
}

// Shift+F2 edits a cell's text in a box: the lines of a text of several
// lines stay lines (OK without a change leaves the text as it was); a line
// added there is one more line of the cell.
TEST_F(GridCommandsTest, EditingATextOfSeveralLinesKeepsItsLines) {
  Rows().GetRows().GetAt(1)->SetField(kColText, W("line one\nline two"));
  grid->MoveCursorTo(1, grid->GetGridColumns().FindColumnIndex(kColText));
  std::string shown;
  const auto unchanged = Soon([&] {
    auto* dialog = dynamic_cast<DlgModificaTestoCella*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    shown = GetDlgItemString(dialog, DlgModificaTestoCella::kTextEdit).ToStdUtf8();
    PressDlgButton(*dialog, IDOK);
  });
  Key(Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_NE(shown.find("line one"), std::string::npos);
  EXPECT_EQ(Rows().GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "line one\nline two");

  const auto added = Soon([&] {
    auto* dialog = dynamic_cast<DlgModificaTestoCella*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    SetDlgItemString(dialog, DlgModificaTestoCella::kTextEdit, W("line one\r\nline two\r\nline\tthree"));
    PressDlgButton(*dialog, IDOK);
  });
  Key(Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(Rows().GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "line one\nline two\nlinethree");
}

TEST_F(GridCommandsTest, UndoAndRedoItemsNameTheStepOfThisTable) {
  grid->MoveCursorTo(1, 1);
  ASSERT_TRUE(grid->SetCellText(W("Lease")));
  EXPECT_EQ(Ask(CommandIds::kUndo).text, "&Undo: Edit\bCtrl+Z");
  EXPECT_TRUE(Ask(CommandIds::kUndo).enabled);
  EXPECT_EQ(Ask(CommandIds::kRedo).text, "No redo");
  EXPECT_FALSE(Ask(CommandIds::kRedo).enabled);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Rows().GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "Sales");
  EXPECT_EQ(Ask(CommandIds::kUndo).text, "No undo");
  EXPECT_FALSE(Ask(CommandIds::kUndo).enabled);
  EXPECT_EQ(Ask(CommandIds::kRedo).text, "&Redo: Edit\bCtrl+Y");
  EXPECT_TRUE(MenuClick(CommandIds::kRedo));
  EXPECT_EQ(Rows().GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "Lease");
  // A step of the whole file without a name.
  ASSERT_TRUE(file->PushSettingsUndo(0, CStringW(), CStringW(), CStringW()));
  EXPECT_EQ(Ask(CommandIds::kUndo).text, "&Undo operation\bCtrl+Z");
  EXPECT_TRUE(Ask(CommandIds::kUndo).enabled);
  // The Edit menu shows the same, and greys the item when nothing is left.
  MenuItem item = OpenMenuOf(CommandIds::kUndo);
  EXPECT_FALSE(item.greyed);
  EXPECT_EQ(item.text, "&Undo operation\bCtrl+Z");
  Key(Qt::Key_Backspace, Qt::AltModifier);
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Rows().GetRows().GetAt(1)->GetField(kColText).ToStdUtf8(), "Sales");
  item = OpenMenuOf(CommandIds::kUndo);
  EXPECT_TRUE(item.greyed);
  EXPECT_EQ(item.text, "No undo");
}

TEST_F(GridCommandsTest, UndoIsGreyedWhileOnlyAnotherTableOfTheFileHasSteps) {
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_EQ(ShownTable(), 200);
  Grid()->MoveCursorTo(0, 0);
  ASSERT_TRUE(Grid()->SetCellText(W("changed")));
  EXPECT_EQ(Ask(CommandIds::kUndo).text, "&Undo: Edit\bCtrl+Z");
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  ASSERT_EQ(ShownTable(), savetest::kTable);
  const Answer undo = Ask(CommandIds::kUndo);
  EXPECT_FALSE(undo.enabled);
  EXPECT_EQ(undo.text, "No undo");
  // Neither the key nor the menu undoes the other table's change.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(MenuClick(CommandIds::kUndo));
  EXPECT_EQ(second->GetRows().GetAt(0)->GetField(kColText).ToStdUtf8(), "changed");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
}

TEST_F(GridCommandsTest, FormatItemsAreCheckedOnlyOverOneRow) {
  Rows().GetRows().GetAt(2)->textStyle = MakeTextStyle(120, true, false);
  const auto checked = [this] {
    std::string marks;
    for (unsigned id = 2210; id <= 2218; ++id) marks += Ask(id).check == OWL::TCommandEnabler::Checked ? '1' : '0';
    return marks;
  };
  grid->MoveCursorTo(2, 1);
  // 2210 to 2218: default, 8, 10, 12, 14, 12 bold, 14 bold, bold, italic.
  EXPECT_EQ(checked(), "000100010");
  grid->MoveCursorTo(0, 1);
  EXPECT_EQ(checked(), "100000000");
  // Rows 0 to 2 (cell mode), the cursor on the first: no mark at all.
  grid->GetSelection().SetMovingEnd(Posizione(2, 2));
  EXPECT_EQ(checked(), "000000000");
  for (unsigned id = 2210; id <= 2218; ++id) EXPECT_TRUE(Ask(id).enabled) << id;
  // The page break's mark follows the cursor row.
  Rows().GetRows().GetAt(0)->newPage = true;
  EXPECT_EQ(Ask(CommandIds::kPageBreak).check, OWL::TCommandEnabler::Checked);
  grid->MoveCursorTo(1, 1);
  EXPECT_EQ(Ask(CommandIds::kPageBreak).check, OWL::TCommandEnabler::Unchecked);
}

TEST_F(GridCommandsTest, SearchNextFollowsTheLastSearch) {
  DatiRicerca last;
  last.searchText = W("Rent");
  SetLastSearch(last);
  EXPECT_TRUE(Ask(CommandIds::kSearchNext).enabled);
  last.replaceMode = true;
  SetLastSearch(last);
  EXPECT_FALSE(Ask(CommandIds::kSearchNext).enabled);
  EXPECT_TRUE(OpenMenuOf(CommandIds::kSearchNext).greyed);
}

TEST_F(GridCommandsTest, TableKeysWalkTheShownTablesAndWrap) {
  // Table order: ..., 100 (rows), 200 (second), 300 (hidden).
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(ShownTable(), 200);
  // After 200 only the hidden table: from the start, the first shown table.
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(ShownTable(), savetest::kTable);
  // Backwards from the rows table: wraps to the last shown table.
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(ShownTable(), 200);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(ShownTable(), savetest::kTable);
  EXPECT_FALSE(file->GetTable(300)->IsShown());
}

TEST_F(GridCommandsTest, ViewKeysCoverPositionsZeroToNineForwardAndTenToZeroBackward) {
  AddViews(Rows(), 11);  // positions 0 to 10: ids 1, 1001 ... 1010
  grid->Refresh();
  std::vector<int> forward;
  for (int i = 0; i < 11; ++i) {
    Key(Qt::Key_PageDown, Qt::AltModifier);
    forward.push_back(grid->GetCurrentViewId());
  }
  // Never the view at position 10; after position 9 the first view again.
  EXPECT_EQ(forward, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1, 1001}));
  EXPECT_EQ(Rows().GetViews().GetCurrentViewId(), 1001);
  Key(Qt::Key_PageUp, Qt::AltModifier);
  EXPECT_EQ(grid->GetCurrentViewId(), 1);
  // Backwards from the first view: the highest position, 10.
  Key(Qt::Key_PageUp, Qt::AltModifier);
  EXPECT_EQ(grid->GetCurrentViewId(), 1010);
  Key(Qt::Key_PageUp, Qt::AltModifier);
  EXPECT_EQ(grid->GetCurrentViewId(), 1009);
  // Forwards from position 10, which the walk does not know: the first view.
  Rows().GetViews().SetCurrentViewId(1010);
  grid->SetView(1010);
  Key(Qt::Key_PageDown, Qt::AltModifier);
  EXPECT_EQ(grid->GetCurrentViewId(), 1);
}

TEST_F(GridCommandsTest, CtrlEnterAddsOneRowAfterTheSelectionAndMovesThere) {
  grid->MoveCursorTo(1, 2);
  grid->GetSelection().SetMovingEnd(Posizione(3, 1));
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  Key(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(Rows().GetRows().GetCount(), 6);
  EXPECT_TRUE(Rows().GetRows().GetAt(4)->IsEmpty());
  EXPECT_EQ(Rows().GetRows().GetAt(5)->GetField(kColText).ToStdUtf8(), "Interest");
  EXPECT_EQ(grid->GetCursor().row, 4);
  EXPECT_EQ(grid->GetCursor().column, 0);
  ASSERT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameInsertAddRows);
  // Undoing the step takes exactly the new row away.
  EXPECT_TRUE(file->GetUndoHistory().Undo());
  ASSERT_EQ(Rows().GetRows().GetCount(), 5);
  EXPECT_EQ(Rows().GetRows().GetAt(4)->GetField(kColText).ToStdUtf8(), "Interest");
  // On the last row the new row becomes the last.
  grid->MoveCursorTo(4, 1);
  Key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  ASSERT_EQ(Rows().GetRows().GetCount(), 6);
  EXPECT_TRUE(Rows().GetRows().GetAt(5)->IsEmpty());
  EXPECT_EQ(grid->GetCursor().row, 5);
}

TEST_F(GridCommandsTest, CtrlEnterOnAProtectedTableAddsNothing) {
  Rows().SetProtected(true);
  grid->MoveCursorTo(2, 1);
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Rows().GetRows().GetCount(), 5);
  EXPECT_EQ(grid->GetCursor().row, 2);
  EXPECT_EQ(grid->GetCursor().column, 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedTable);
}

TEST_F(GridCommandsTest, OriginalRowOfAnExtractedTable) {
  ASSERT_NE(Extract(), nullptr);
  ASSERT_EQ(ShownTable(), TableIds::kTemporary);
  EXPECT_TRUE(Ask(CommandIds::kGoToOriginalRow).enabled);
  Grid()->MoveCursorTo(2, 1);  // a copy of row 3
  Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_EQ(ShownTable(), savetest::kTable);
  EXPECT_EQ(Grid()->GetCursor().row, 3);
  // A row without a source: the item is greyed and the key does nothing.
  window->ShowDataUnitAt(TableIds::kTemporary, -1, 4, 0);
  ASSERT_EQ(ShownTable(), TableIds::kTemporary);
  ASSERT_EQ(Grid()->GetCursor().row, 4);
  EXPECT_FALSE(Ask(CommandIds::kGoToOriginalRow).enabled);
  Key(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(ShownTable(), TableIds::kTemporary);
  // From the menu.
  Grid()->MoveCursorTo(0, 0);
  EXPECT_TRUE(MenuClick(CommandIds::kGoToOriginalRow));
  EXPECT_EQ(ShownTable(), savetest::kTable);
  EXPECT_EQ(Grid()->GetCursor().row, 1);
}

TEST_F(GridCommandsTest, HidingATemporaryTableShowsThePreviousShownTable) {
  ASSERT_NE(Extract(), nullptr);
  EXPECT_TRUE(Ask(CommandIds::kHideCurrentTable).enabled);
  EXPECT_TRUE(MenuClick(CommandIds::kHideCurrentTable));
  EXPECT_FALSE(file->GetTable(TableIds::kTemporary)->IsShown());
  // Backwards from the selections table, past the hidden 300.
  EXPECT_EQ(ShownTable(), 200);
  // A saved table cannot be hidden.
  EXPECT_FALSE(Ask(CommandIds::kHideCurrentTable).enabled);
  EXPECT_FALSE(MenuClick(CommandIds::kHideCurrentTable));
  EXPECT_TRUE(second->IsShown());
}

TEST_F(GridCommandsTest, HidingTheOnlyShownTableKeepsItInTheWindow) {
  ASSERT_NE(Extract(), nullptr);
  Rows().SetShown(false);
  second->SetShown(false);
  Grid()->MoveCursorTo(3, 0);
  window->EvCommand(CommandIds::kHideCurrentTable, nullptr, 0);
  EXPECT_FALSE(file->GetTable(TableIds::kTemporary)->IsShown());
  EXPECT_EQ(ShownTable(), TableIds::kTemporary);
  EXPECT_EQ(Grid()->GetCursor().row, 3);
  for (const auto& unit : file->GetUnits()) EXPECT_FALSE(unit->IsShown()) << unit->GetId();
  // The table keys find no table to go to either.
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(ShownTable(), TableIds::kTemporary);
}

TEST_F(GridCommandsTest, SmartListCommandFlipsTheSettingAndItsCheckMark) {
  window->EvCommand(CommandIds::kToggleSmartList, nullptr, 0);
  EXPECT_FALSE(GetProgramSettings()->SmartListEnabled);
  EXPECT_EQ(Ask(CommandIds::kToggleSmartList).check, OWL::TCommandEnabler::Unchecked);
  window->EvCommand(CommandIds::kToggleSmartList, nullptr, 0);
  EXPECT_TRUE(GetProgramSettings()->SmartListEnabled);
  EXPECT_EQ(Ask(CommandIds::kToggleSmartList).check, OWL::TCommandEnabler::Checked);
}

TEST_F(GridCommandsTest, DefaultStyleIsChosenFromTheTextStylesAsOneUndoStep) {
  ChoiceDialogs dialogs;
  const std::string bold12 = "1144";  // 12 points, bold
  dialogs.answer = &bold12;
  file->SetModified(false);
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  const int plainHeight = grid->GetRowHeight(0);
  ASSERT_TRUE(MenuClick(CommandIds::kSetDefaultStyle));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"Set default style"});
  EXPECT_EQ(dialogs.presets, std::vector<std::string>{""});  // the default style
  EXPECT_EQ(dialogs.offered, 17);  // the default and four styles of four sizes
  EXPECT_EQ(file->GetProperties().StileDefault, 1144);
  EXPECT_TRUE(file->IsModified());
  ASSERT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameEditBasicData);
  // The rows now take the larger default style.
  EXPECT_GT(grid->GetRowHeight(0), plainHeight);
  // The next choice starts from the file's style; cancelling changes nothing.
  dialogs.answer = nullptr;
  ASSERT_TRUE(MenuClick(CommandIds::kSetDefaultStyle));
  EXPECT_EQ(dialogs.presets.back(), "1144");
  EXPECT_EQ(file->GetProperties().StileDefault, 1144);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
  // Undoing the step brings the file's style back.
  EXPECT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(file->GetProperties().StileDefault, 0);
}

TEST_F(GridCommandsTest, RowHeightCommandsMeasureTheSelectedOrAllRows) {
  ColonnaList view;
  ASSERT_TRUE(Rows().GetViews().GetView(1, view));
  view.FindColumn(kColText)->SetWrapText(true);
  view.FindColumn(kColText)->SetWidth(300);
  Rows().GetViews().SetView(view);
  grid->Refresh();
  const char* text = "a text of many words that cannot fit on one line of a narrow column";
  Rows().GetRows().GetAt(0)->SetField(kColText, W(text));
  Rows().GetRows().GetAt(4)->SetField(kColText, W(text));
  grid->MoveCursorTo(0, 1);
  ASSERT_TRUE(MenuClick(CommandIds::kCalculateRowHeight));
  EXPECT_GT(BDTGrid::GetLineCount(*Rows().GetRows().GetAt(0)), 1);
  EXPECT_EQ(BDTGrid::GetLineCount(*Rows().GetRows().GetAt(4)), 0);
  ASSERT_TRUE(MenuClick(CommandIds::kCalculateAllRowHeights));
  EXPECT_GT(BDTGrid::GetLineCount(*Rows().GetRows().GetAt(4)), 1);
}

TEST_F(GridCommandsTest, F1OpensTheHelpAtItsDefaultTopic) {
  ImpostazioniProgramma* settings = GetProgramSettings();
  const int language = settings->LangIDProgram;
  const CStringW helpSetting = settings->Help;
  settings->LangIDProgram = 10;
  settings->Help = CStringW(u"online");
  ReleaseAppHelp();
  std::vector<std::string> opened;
  SetAppHelpOpener([&opened](OWL::TWindow*, const CStringW& target) {
    opened.push_back(target.ToStdUtf8());
    return true;
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(window->SendMessage(WM_HELP, 0, 0), 1);
  SetAppHelpOpener(nullptr);
  ReleaseAppHelp();
  settings->LangIDProgram = language;
  settings->Help = helpSetting;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find("/topic/0?"), std::string::npos) << opened[0];
  EXPECT_EQ(opened[1], opened[0]);
}

}  // namespace
