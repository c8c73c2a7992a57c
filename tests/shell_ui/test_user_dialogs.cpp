// The engine's questions answered by the shell's dialogs, and the message
// manager's "Message" dialog.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <string>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/ListaContCampo.h"
#include "platform/owl/TApplication.h"
#include "shell/MsgMgr.h"
#include "shell/ui/DlgAvvisaMessaggi.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/DlgInputBoxMinMax.h"
#include "shell/ui/DlgInputBoxPassword.h"
#include "shell/ui/DlgReplaceSingle.h"
#include "shell/ui/ShellUserDialogs.h"

namespace {

// The shell dialog that is running modally now; null when none.
QulDialogWindow* RunningDialog() {
  // The cast also turns a modal widget of another kind into null, so callers wait on until a shell
  // dialog is in front.
  QWidget* widget = QApplication::activeModalWidget();
  return widget != nullptr ? dynamic_cast<QulDialogWindow*>(OWL::TWindow::GetWindowPtr(widget)) : nullptr;
}

// Acts on the running dialog of that class as soon as it is up.
template <class Dialog>
[[nodiscard]] std::unique_ptr<QTimer> OnDialog(std::function<void(Dialog&)> step) {
  // The condition and the step each look the dialog up again, so no pointer is kept between them,
  // and the condition has checked the cast the step dereferences. The step is captured by value
  // because it runs after this function has returned. The caller must keep the returned timer
  // until the dialog call is over; dropping it deletes the timer, and the dialog would wait with
  // nobody to answer.
  return WhenReady([] { return dynamic_cast<Dialog*>(RunningDialog()) != nullptr; },
                   [step] { step(*dynamic_cast<Dialog*>(RunningDialog())); });
}

void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

// Three records with the key in field 1 and the shown text in field 3, so R, G and B are rows 0, 1
// and 2.
ListaContCampo Colours() {
  ListaContCampo list;
  for (const auto& [key, text] : {std::pair{u"R", u"Red"}, std::pair{u"G", u"Green"}, std::pair{u"B", u"Blue"}}) {
    ContCampo record;
    record.SetField(1, CStringW(key));
    record.SetField(3, CStringW(text));
    list.Append(record);
  }
  return list;
}

}  // namespace

TEST(ShellUserDialogs, InputBoxShowsTitleAndPromptAndAnswersTheText) {
  ShellUserDialogs dialogs;
  std::string caption;
  std::string prompt;
  // Set up before the call to InputBox, which blocks until the dialog closes.
  const auto step = OnDialog<DlgInputBox>([&](DlgInputBox& box) {
    caption = Utf8(box.GetWindowText());
    prompt = Utf8(box.GetDlgItem(DlgInputBox::kPromptText)->GetWindowText());
    box.GetDlgItem(DlgInputBox::kValueEdit)->SetWindowText(CStringW(u"Cash 2024"));
    Press(box, IDOK);
  });
  // Goes in as the text to start from and comes back as the typed text.
  CStringW value(u"Cash");
  EXPECT_TRUE(dialogs.InputBox(CStringW(u"Rename"), CStringW(u"New name"), value));
  EXPECT_EQ(caption, "Rename");
  EXPECT_EQ(prompt, "New name");
  EXPECT_EQ(Utf8(value), "Cash 2024");
}

TEST(ShellUserDialogs, PasswordBoxAnswersTheTypedTextOrNothingOnCancel) {
  ShellUserDialogs dialogs;
  std::string secondLine;
  const auto step = OnDialog<DlgInputBoxPassword>([&](DlgInputBoxPassword& box) {
    secondLine = Utf8(box.GetDlgItem(DlgInputBoxPassword::kSecondLine)->GetWindowText());
    // Goes to the Qt line edit directly instead of through SetWindowText.
    static_cast<QLineEdit*>(box.GetDlgItem(DlgInputBoxPassword::kPasswordEdit)->GetHandle())->setText(QStringLiteral("pw"));
    Press(box, IDOK);
  });
  CStringW password;
  EXPECT_TRUE(dialogs.PasswordBox(CStringW(u"Enter password"), CStringW(u"/tmp/a.ac2"), password));
  EXPECT_EQ(Utf8(password), "pw");
  EXPECT_EQ(secondLine, "/tmp/a.ac2");

  const auto cancel = OnDialog<DlgInputBoxPassword>([](DlgInputBoxPassword& box) { Press(box, IDCANCEL); });
  // Holds a text beforehand, so the check after Cancel can tell an untouched argument from one
  // that was cleared.
  CStringW untouched(u"before");
  EXPECT_FALSE(dialogs.PasswordBox(CStringW(u"Enter password"), CStringW(), untouched));
  EXPECT_EQ(Utf8(untouched), "before");
}

TEST(ShellUserDialogs, ChooseFromListAnswersTheChosenKey) {
  ShellUserDialogs dialogs;
  int preselected = -1;
  const auto step = OnDialog<DlgInputBoxLista>([&](DlgInputBoxLista& box) {
    auto* list = static_cast<QListWidget*>(box.GetDlgItem(DlgInputBoxLista::kChoiceList)->GetHandle());
    preselected = list->currentRow();
    list->setCurrentRow(2);
    Press(box, IDOK);
  });
  // Used both ways: G selects row 1 when the box opens, and the step's move to row 2 brings back
  // B.
  CStringW key(u"G");
  EXPECT_TRUE(dialogs.ChooseFromList(CStringW(u"Colour"), Colours(), key));
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(Utf8(key), "B");
}

TEST(ShellUserDialogs, ChooseFromListWithoutAChoiceAnswersFalse) {
  ShellUserDialogs dialogs;
  // OK is pressed, not Cancel: with no row selected even OK answers false, and the caller's key
  // stays as it was.
  const auto step = OnDialog<DlgInputBoxLista>([](DlgInputBoxLista& box) { Press(box, IDOK); });
  CStringW key(u"X");  // matches nothing: nothing is selected
  EXPECT_FALSE(dialogs.ChooseFromList(CStringW(u"Colour"), Colours(), key));
  EXPECT_EQ(Utf8(key), "X");
}

TEST(ShellUserDialogs, MessageBoxWithoutCaptionTakesTheProgramName) {
  ShellUserDialogs dialogs;
  // Takes the place of a user at the message box and records what was shown; it must exist before
  // the call.
  MessageBoxAnswerer answerer;
  EXPECT_EQ(dialogs.MessageBox(CStringW(u"Saved"), CStringW(), MB_OK), IDOK);
  // Stops the test here if no box came up, since the lines below read element 0.
  ASSERT_EQ(answerer.captions.size(), 1u);
  EXPECT_EQ(answerer.captions[0], "Quillo");
  EXPECT_EQ(answerer.texts[0], "Saved");
}

TEST(ShellUserDialogs, ScopeInstallsAndRestores) {
  IUserDialogs* before = GetUserDialogs();
  IMsgDialog* dialogBefore = GetMsgMgr()->GetDialog();
  {
    // Needs its name: an unnamed object would be destroyed at the end of this statement, and the
    // checks below would see the earlier dialogs again. The closing brace ends the scope and puts
    // both pointers back.
    const ShellDialogsScope scope;
    EXPECT_NE(dynamic_cast<ShellUserDialogs*>(GetUserDialogs()), nullptr);
    EXPECT_NE(dynamic_cast<ShellMsgDialog*>(GetMsgMgr()->GetDialog()), nullptr);
    EXPECT_FALSE(GetUserDialogs()->IsUnattended());
  }
  EXPECT_EQ(GetUserDialogs(), before);
  EXPECT_EQ(GetMsgMgr()->GetDialog(), dialogBefore);
}

TEST(ShellMsgDialog, ShowsTheMessageOverTheMainWindowOnly) {
  ShellMsgDialog dialog;
  const TipoMessaggio message(nullptr, -1, 0, CStringW(), CStringW(u"File not available"), 3057);
  bool beep = true;
  // There is no main window yet, so the call returns at once with kNotShown. No step is waiting at
  // this point, so a dialog that did open would block the test.
  EXPECT_EQ(dialog.ShowMessage(message, CStringW(), beep), IMsgDialog::kNotShown);

  OWL::TApplication app;
  auto* main = new OWL::TWindow(nullptr);
  // From here on the same message has a window to open over, so the second call shows the dialog.
  app.SetMainWindow(main);
  ASSERT_TRUE(main->Create());
  const auto step = OnDialog<DlgAvvisaMessaggi>([](DlgAvvisaMessaggi& box) {
    // The box's state comes back through beep: unchecked here, it turns the true passed in to
    // false.
    box.CheckItem(DlgAvvisaMessaggi::kSignalBox, false);
    Press(box, IDOK);
  });
  EXPECT_EQ(dialog.ShowMessage(message, CStringW(), beep), IDOK);
  EXPECT_FALSE(beep);
}

// The grid's replacement confirmation: the edited text comes back, and the
// next box opens where the user left the last one; Cancel takes nothing.
TEST(ShellUserDialogs, ConfirmReplaceAnswersTheEditedTextAndReopensInPlace) {
  ShellUserDialogs dialogs;
  std::string found;
  OWL::TPoint firstPlace;
  const auto first = OnDialog<DlgReplaceSingle>([&](DlgReplaceSingle& box) {
    found = Utf8(box.GetDlgItem(DlgReplaceSingle::kFoundText)->GetWindowText());
    const OWL::TRect frame = box.GetWindowRect();
    // Moves the box by 40 and 30 and keeps its size, so that its place differs from the one it
    // opened at.
    box.MoveWindow(frame.left + 40, frame.top + 30, frame.Width(), frame.Height());
    // Read back rather than calculated, because the window system may not put the box exactly
    // where it was asked to.
    firstPlace = box.GetWindowRect().TopLeft();
    box.GetDlgItem(DlgReplaceSingle::kReplaceEdit)->SetWindowText(CStringW(u"Lease March"));
    Press(box, DlgReplaceSingle::kReplaceButton);
  });
  // The proposed replacement on the way in, the edited one on the way out.
  CStringW newText(u"Lease January");
  EXPECT_EQ(dialogs.ConfirmReplace(CStringW(u"Rent January"), newText), DlgReplaceSingle::kReplace);
  EXPECT_EQ(found, "Rent January");
  EXPECT_EQ(Utf8(newText), "Lease March");

  OWL::TPoint secondPlace;
  const auto second = OnDialog<DlgReplaceSingle>([&](DlgReplaceSingle& box) {
    // Taken before anything else is done, so it is the place where the second box opened. Both
    // calls go through the same dialogs object.
    secondPlace = box.GetWindowRect().TopLeft();
    // Typed and then cancelled: newText must still hold Lease March from the first box.
    box.GetDlgItem(DlgReplaceSingle::kReplaceEdit)->SetWindowText(CStringW(u"ignored"));
    Press(box, IDCANCEL);
  });
  EXPECT_EQ(dialogs.ConfirmReplace(CStringW(u"Rent May"), newText), DlgReplaceSingle::kCancel);
  EXPECT_EQ(secondPlace.x, firstPlace.x);
  EXPECT_EQ(secondPlace.y, firstPlace.y);
  EXPECT_EQ(Utf8(newText), "Lease March");
}

// The row number box: the range line and help topic the caller gives, the
// typed text on OK and nothing on Cancel.
TEST(ShellUserDialogs, InputNumberShowsTheRangeAndAnswersTheText) {
  ShellUserDialogs dialogs;
  std::string prompt;
  std::string range;
  int help = 0;
  // The arguments 40 and 2410 arrive separately: the first becomes the range line "Max :40", the
  // second the help topic.
  const auto ok = OnDialog<DlgInputBoxMinMax>([&](DlgInputBoxMinMax& box) {
    prompt = Utf8(box.GetDlgItem(DlgInputBox::kPromptText)->GetWindowText());
    range = Utf8(box.GetDlgItem(DlgInputBox::kRangeText)->GetWindowText());
    help = box.GetHelpTopic();
    box.GetDlgItem(DlgInputBox::kValueEdit)->SetWindowText(CStringW(u"12"));
    Press(box, IDOK);
  });
  // Empty at the start, so the 12 checked below can come from nowhere but the box. The answer is
  // text, not a number.
  CStringW value;
  EXPECT_TRUE(dialogs.InputNumber(CStringW(u"Go to row"), 40, 2410, value));
  EXPECT_EQ(prompt, "Go to row");
  EXPECT_EQ(range, "Max :40");
  EXPECT_EQ(help, 2410);
  EXPECT_EQ(Utf8(value), "12");
  const auto cancel = OnDialog<DlgInputBoxMinMax>([](DlgInputBoxMinMax& box) { Press(box, IDCANCEL); });
  // Cancel must leave this 7 in place, as with the password box.
  CStringW untouched(u"7");
  EXPECT_FALSE(dialogs.InputNumber(CStringW(u"Go to row"), 40, 2410, untouched));
  EXPECT_EQ(Utf8(untouched), "7");
}
