// The program's controls: the keypad's decimal key, the split button's mark
// and drop-down, the file dialog data, placement inside the main window and
// the control helpers.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TWindow.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/QulDialogWindow.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TSplitButton.h"

namespace {

// Both point keys carry the text ".", so only the keypad modifier tells this one apart. A comma in
// the result must therefore come from the program's handling of the key. sendEvent delivers before
// it returns, which is why the event can live on the stack.
void PressKeypadDecimal(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
  QApplication::sendEvent(widget, &press);
}

// Sends one press per character with key code 0, so only the event's text says what is typed. No
// release events follow.
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// A dialog on the search template whose combo box 11 has an edit field.
class ComboDialog : public QulDialogWindow {
 public:
  // The base is built before the member, so the dialog can already serve as the combo box's
  // parent. The combo exists before Create() runs, and the test asks for its handle only after
  // that.
  ComboDialog() : QulDialogWindow(nullptr, 4049), combo(new TLComboBox(this, 11)) {}
  TLComboBox* combo;
};

}  // namespace

TEST(DecimalKeyMap, KeypadDecimalTypesTheLocaleSeparatorInEdits) {
  // Stays in force until the end of the test, so it covers each key press below.
  const ScopedLocaleInfo locale(CommaLocale());
  OWL::TWindow parent(nullptr);
  ASSERT_TRUE(parent.Create());
  auto* edit = new TLEdit(&parent, 20, CStringW(), 0, 0, 100, 20, 0, false);
  ASSERT_TRUE(edit->Create());
  auto* widget = static_cast<QWidget*>(edit->GetHandle());
  TypeText(widget, QStringLiteral("12"));
  PressKeypadDecimal(widget);
  TypeText(widget, QStringLiteral("5."));  // the main keyboard's point stays a point
  // "12" is typed, the keypad key adds ",", and "5." follows unchanged.
  EXPECT_EQ(Utf8(edit->GetText()), "12,5.");
}

TEST(DecimalKeyMap, KeypadDecimalTypesTheLocaleSeparatorInComboEditFields) {
  const ScopedLocaleInfo locale(CommaLocale());
  ComboDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Checked first, so a combo box without a key map stops the test here and does not show up later
  // as a wrong character.
  ASSERT_NE(dialog.combo->GetKeyMap(), nullptr);
  // In an editable combo box Qt takes typing in an inner line edit, so the keys go there. The
  // result is read back through the combo box itself.
  auto* line = qobject_cast<QComboBox*>(static_cast<QWidget*>(dialog.combo->GetHandle()))->lineEdit();
  TypeText(line, QStringLiteral("1"));
  PressKeypadDecimal(line);
  TypeText(line, QStringLiteral("5"));
  EXPECT_EQ(Utf8(dialog.combo->GetText()), "1,5");
}

TEST(DecimalKeyMap, KeyKeepsItsCharacterWithoutLocaleInformation) {
  // Installs a null LocaleInfo for this test, so there is no separator to look up and the key
  // falls back to the "." of its own event.
  ScopedInstall<LocaleInfo> none(nullptr);
  OWL::TWindow parent(nullptr);
  ASSERT_TRUE(parent.Create());
  auto* edit = new TLEdit(&parent, 20, CStringW(), 0, 0, 100, 20, 0, false);
  ASSERT_TRUE(edit->Create());
  PressKeypadDecimal(static_cast<QWidget*>(edit->GetHandle()));
  EXPECT_EQ(Utf8(edit->GetText()), ".");
}

namespace {

// A window that records the commands its children send.
class CommandLog : public OWL::TWindow {
 public:
  CommandLog() : TWindow(nullptr) {}
  // A null control marks a menu command, so item 302 is logged as "302 from menu" and a press of
  // button 200 as "200 from control". The order of the entries is the order of arrival.
  OWL::TResult EvCommand(unsigned id, OWL::TWindow* control, unsigned code) override {
    commands.push_back(std::to_string(id) + (control != nullptr ? " from control" : " from menu"));
    (void)code;
    return 0;
  }
  std::vector<std::string> commands;
};

// The mark is added or removed during painting, so the text is read only after a forced paint.
// Reading it without one shows the state of the last paint.
std::string PaintedText(TSplitButton& button) {
  static_cast<QWidget*>(button.GetHandle())->grab();  // renders, as a paint would
  return Utf8(button.GetWindowText());
}

}  // namespace

TEST(SplitButton, MarkFollowsTheMenuAtTheNextPaint) {
  CommandLog parent;
  ASSERT_TRUE(parent.Create());
  parent.ShowWindow(SW_SHOW);
  auto* button = new TSplitButton(&parent, 200, CStringW(u"Go"), 0, 0, 80, 24);
  ASSERT_TRUE(button->Create());
  EXPECT_EQ(PaintedText(*button), "Go");  // no menu: a plain push button

  button->AppendMenuItem(MF_STRING, 301, CStringW(u"First"));
  // Adding an item leaves the text alone until the next paint, so no mark is seen yet.
  EXPECT_EQ(Utf8(button->GetWindowText()), "Go");
  EXPECT_EQ(PaintedText(*button), "Go \u25BC");
  // A second paint with the same menu must leave the single mark as it is.
  EXPECT_EQ(PaintedText(*button), "Go \u25BC");

  // The new text replaces the old one together with its mark, and the paint then marks "Run"
  // afresh.
  button->SetWindowText(CStringW(u"Run"));
  EXPECT_EQ(PaintedText(*button), "Run \u25BC");  // never marked twice

  // This was the only item, so the menu is empty again and the next paint takes the mark off.
  button->DeleteMenuItem(0, MF_BYPOSITION);
  EXPECT_EQ(PaintedText(*button), "Run");
}

TEST(SplitButton, WithoutMenuAPressIsAClickAndWithMenuItOpensTheMenu) {
  CommandLog parent;
  ASSERT_TRUE(parent.Create());
  parent.ShowWindow(SW_SHOW);
  auto* button = new TSplitButton(&parent, 200, CStringW(u"Go"), 0, 0, 80, 24);
  ASSERT_TRUE(button->Create());
  auto* widget = static_cast<QPushButton*>(button->GetHandle());
  // With no menu yet, this click sends the button's own command, which becomes the first log
  // entry.
  widget->click();
  EXPECT_FALSE(button->ShowDropDown());  // nothing to show

  button->AppendMenuItem(MF_STRING, 301, CStringW(u"First"));
  button->AppendMenuItem(MF_STRING, 302, CStringW(u"Second"));
  // Set up before the space key is sent, so it is already waiting when the menu pops up.
  const auto step1 = WhenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Index 1 is the second item, with command 302.
    menu->actions().at(1)->trigger();
    menu->close();
  });
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(widget, &space);
  // One entry comes from the click and one from the menu. If the space key also clicked the
  // button, "200 from control" would take the second place and the last check would fail.
  ASSERT_TRUE(PumpUntil([&] { return parent.commands.size() == 2; }));
  EXPECT_EQ(parent.commands[0], "200 from control");
  EXPECT_EQ(parent.commands[1], "302 from menu");
}

TEST(SplitButton, MenuItemTextsChangeByCommandOrPosition) {
  OWL::TWindow parent(nullptr);
  // Neither window is created here: the menu can be filled, changed and read without a handle.
  TSplitButton button(&parent, 200, CStringW(u"Go"), 0, 0, 80, 24);
  button.AppendMenuItem(MF_STRING, 301, CStringW(u"First"));
  button.AppendMenuItem(MF_STRING, 302, CStringW(u"Second"));
  // The second argument chooses how the first is read: false takes it as a command number, true as
  // a position.
  EXPECT_TRUE(button.SetMenuItemText(302, false, CStringW(u"Changed")));
  EXPECT_TRUE(button.SetMenuItemText(0, true, CStringW(u"Renamed")));
  // Renaming by position changes the text only; the item keeps its command 301.
  EXPECT_EQ(button.GetMenu().GetMenuItemID(0), 301);
  EXPECT_EQ(Utf8(button.GetMenu().GetMenuString(0, MF_BYPOSITION)), "Renamed");
  EXPECT_EQ(Utf8(button.GetMenu().GetMenuString(302, MF_BYCOMMAND)), "Changed");
  EXPECT_FALSE(button.SetMenuItemText(999, false, CStringW(u"x")));
  // The result tells whether the item was found, not whether it is enabled: greying 301 gives
  // true, the unknown 999 gives false.
  EXPECT_TRUE(button.EnableMenuItem(301, MF_GRAYED));
  EXPECT_FALSE(button.EnableMenuItem(999, MF_GRAYED));
}

TEST(FileDialogData, ModesSetTheirFlags) {
  // Bits in set must all be present and bits in clear all absent; other bits are not checked.
  // Plain open and save are opposites here: one demands an existing file, the other asks before
  // overwriting.
  struct Case {
    int mode;
    uint32_t set;
    uint32_t clear;
  };
  const Case cases[] = {
      {FileDialogData::kOpen, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK, OFN_OVERWRITEPROMPT},
      {FileDialogData::kOpenExplorer, OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_ENABLEHOOK, OFN_OVERWRITEPROMPT},
      {FileDialogData::kSave, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK, OFN_FILEMUSTEXIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const FileDialogData data(c.mode);
    // Comparing with the whole mask demands every bit; a test for nonzero would pass with just one
    // of them.
    EXPECT_EQ(data.Flags & c.set, c.set);
    EXPECT_EQ(data.Flags & c.clear, 0u);
    EXPECT_TRUE(data.Filter.IsEmpty());
  }
}

TEST(FileDialogData, FileNameIsTrimmedAndCutToTheBuffer) {
  FileDialogData data(FileDialogData::kSave);
  data.SetFileName(CStringW(u"  /tmp/report.ac2  "));
  EXPECT_EQ(Utf8(data.GetFileName()), "/tmp/report.ac2");

  // 300 characters are more than the buffer takes. The name is cut to the capacity less one, and
  // what remains is the start of the name.
  std::u16string longName(300, u'a');
  data.SetFileName(CStringW(longName.c_str()));
  EXPECT_EQ(data.GetFileName().GetLength(), FileDialogData::kFileNameCapacity - 1);
  EXPECT_EQ(Utf8(data.GetFileName()), std::string(FileDialogData::kFileNameCapacity - 1, 'a'));

  // An empty name must leave nothing of the long one behind.
  data.SetFileName(CStringW());
  EXPECT_TRUE(data.GetFileName().IsEmpty());
  data.SetFilter(CStringW(u"Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|"));
  EXPECT_EQ(Utf8(data.Filter), "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|");
}

TEST(DialogPlacement, FitRectInFrameMovesOnlyWhatSticksOutRightOrBelow) {
  // The frame is 400 wide and 300 high. A dialog from 400 to 600 passes its right edge at 500; the
  // spare width is 400 - 200 = 200, half of it is 100, so the dialog moves to 200. With a width of
  // 199 the spare 201 halves to 100, giving 200 to 399. Each direction is judged by itself, and
  // one in which the dialog is larger than the frame stays unchanged.
  const OWL::TRect frame(100, 100, 500, 400);
  struct Case {
    const char* name;
    OWL::TRect dialog;
    OWL::TRect expected;
  };
  const Case cases[] = {
      {"inside stays", {150, 150, 350, 300}, {150, 150, 350, 300}},
      {"right edge out: centred across", {400, 150, 600, 300}, {200, 150, 400, 300}},
      {"bottom edge out: centred down", {150, 300, 350, 500}, {150, 150, 350, 350}},
      {"both out", {450, 350, 650, 550}, {200, 150, 400, 350}},
      {"wider than the frame keeps x", {50, 150, 550, 300}, {50, 150, 550, 300}},
      {"taller than the frame keeps y", {150, 50, 350, 450}, {150, 50, 350, 450}},
      {"left edge out stays", {0, 150, 200, 300}, {0, 150, 200, 300}},
      {"odd room rounds toward zero", {400, 150, 599, 300}, {200, 150, 399, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitRectInFrame(frame, c.dialog), c.expected);
  }
}

TEST(DialogPlacement, WindowOutsideTheMainWindowIsMovedBackOverIt) {
  OWL::TApplication app;
  auto* main = new OWL::TWindow(nullptr);
  main->Attr.X = 100;
  main->Attr.Y = 100;
  main->Attr.W = 400;
  main->Attr.H = 300;
  // KeepInsideMainWindow gets only the dialog, so the main window has to be known through the
  // application.
  app.SetMainWindow(main);
  ASSERT_TRUE(main->Create());
  OWL::TWindow dialog(nullptr);
  // 450 + 200 = 650 lies past the main window's right edge at 500, while 150 to 250 fits in
  // height.
  dialog.Attr.X = 450;
  dialog.Attr.Y = 150;
  dialog.Attr.W = 200;
  dialog.Attr.H = 100;
  ASSERT_TRUE(dialog.Create());
  // Read from the created window, so the expected place follows the rectangle it really has.
  const OWL::TRect frame = main->GetWindowRect();
  ASSERT_TRUE(KeepInsideMainWindow(dialog));
  const OWL::TRect placed = dialog.GetWindowRect();
  // With the frame at exactly 100 to 500, the dialog goes to x 200 to 400 and keeps its y.
  EXPECT_EQ(placed, FitRectInFrame(frame, OWL::TRect(450, 150, 650, 250)));
  EXPECT_LE(placed.right, frame.right);
  EXPECT_FALSE(KeepInsideMainWindow(dialog));  // inside now: nothing to do
}

TEST(ControlHelpers, DialogItemTextsAndChecks) {
  QulDialogWindow dialog(nullptr, 4049);
  EXPECT_EQ(dialog.MessageBox(CStringW(u"x"), CStringW(u"y"), MB_OK), 0);  // no window yet
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(SetDlgItemString(&dialog, 14, CStringW(u"Search text")));
  // The last argument limits the length: the first six characters of "Search text" are "Search".
  EXPECT_EQ(Utf8(GetDlgItemString(&dialog, 14, 6)), "Search");
  EXPECT_EQ(Utf8(dialog.GetItemText(14)), "Search text");
  dialog.SetItemText(14, CStringW());
  EXPECT_EQ(Utf8(dialog.GetItemText(14)), "");
  // The dialog has no item 999, so the call reports false. The null dialog below simply gives an
  // empty text.
  EXPECT_FALSE(SetDlgItemString(&dialog, 999, CStringW(u"none")));
  EXPECT_EQ(Utf8(GetDlgItemString(nullptr, 14)), "");

  dialog.CheckItem(19, true);
  EXPECT_TRUE(dialog.IsItemChecked(19));
  dialog.CheckDlgButton(19, BF_GRAYED);
  EXPECT_FALSE(dialog.IsItemChecked(19));  // indeterminate is not checked
  EnableDlgItem(&dialog, 12, false);
  EXPECT_FALSE(dialog.GetDlgItem(12)->IsWindowEnabled());
  EnableDlgItem(nullptr, 12, true);  // allowed, does nothing
}
