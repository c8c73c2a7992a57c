/*
 * Checks how questions to the user are answered when nobody is there. The unattended
 * implementation refuses or cancels and keeps each question with its answer in a list that the
 * tests read back. The last test installs another implementation for one scope and checks that
 * GetUserDialogs and MsgMgr follow it, then return to the unattended one.
 */
#include <gtest/gtest.h>

#include "foundation/ListaContCampo.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"

namespace {

// The answer depends on the button set: Cancel where there is one, otherwise No or Abort, and OK
// only when it is the sole button. Icon bits do not change it.
TEST(UnattendedUserDialogs, MessageBoxesAreRefusedExceptPlainOk) {
  struct Case {
    const char* name;
    unsigned flags;
    int answer;
  } cases[] = {
      {"ok", MB_OK | MB_ICONINFORMATION, IDOK},
      {"ok cancel", MB_OKCANCEL, IDCANCEL},
      {"yes no", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"yes no cancel", MB_YESNOCANCEL, IDCANCEL},
      {"yes no, default yes", MB_YESNO | MB_DEFBUTTON2, IDNO},
      {"retry cancel", MB_RETRYCANCEL, IDCANCEL},
      {"abort retry ignore", MB_ABORTRETRYIGNORE, IDABORT},
  };
  UnattendedUserDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialogs.MessageBox(CStringW(u"Save changes?"), CStringW(u"Quillo"), c.flags), c.answer);
  }
  // One dialogs object serves all cases, so entry 2 is the third case; the assertion guards the
  // indexing below.
  ASSERT_EQ(dialogs.GetAsked().size(), std::size(cases));
  EXPECT_EQ(dialogs.GetAsked()[2].text.ToStdUtf8(), "Save changes?");
  EXPECT_EQ(dialogs.GetAsked()[2].caption.ToStdUtf8(), "Quillo");
  EXPECT_EQ(dialogs.GetAsked()[2].answer, IDNO);
}

TEST(UnattendedUserDialogs, PasswordInputListAndFileQuestionsAreCancelled) {
  UnattendedUserDialogs dialogs;
  CStringW password(u"left over");
  EXPECT_FALSE(dialogs.PasswordBox(CStringW(u"Password"), CStringW(u"/tmp/books.ac2"), password));
  // A refused password is emptied, whereas the input box and the file dialog leave the caller's
  // value as it was.
  EXPECT_TRUE(password.IsEmpty());
  CStringW value(u"kept");
  EXPECT_FALSE(dialogs.InputBox(CStringW(u"Title"), CStringW(u"Prompt"), value));
  EXPECT_EQ(value.ToStdUtf8(), "kept");
  ListaContCampo choices;
  CStringW key;
  EXPECT_FALSE(dialogs.ChooseFromList(CStringW(u"Language"), choices, key));
  FileDialogQuestion question;
  question.save = true;
  question.fileName = CStringW(u"out.pdf");
  EXPECT_FALSE(dialogs.FileDialog(question));
  EXPECT_EQ(question.fileName.ToStdUtf8(), "out.pdf");

  const auto& asked = dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].kind, AskedQuestion::Kind::PasswordBox);
  // For a password the recorded text is the file path, not the title.
  EXPECT_EQ(asked[0].text.ToStdUtf8(), "/tmp/books.ac2");
  EXPECT_EQ(asked[1].kind, AskedQuestion::Kind::InputBox);
  EXPECT_EQ(asked[2].kind, AskedQuestion::Kind::ChooseFromList);
  EXPECT_EQ(asked[3].kind, AskedQuestion::Kind::FileDialog);
  for (const auto& q : asked) EXPECT_EQ(q.answer, IDCANCEL);
}

// A window-owning implementation, as the GUI installs.
class AttendedDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  // Yes is an answer the unattended implementation does not give to a yes/no question, so it shows
  // who replied.
  int MessageBox(const CStringW&, const CStringW&, unsigned) override { return IDYES; }
};

TEST(UserDialogs, InstalledImplementationAnswersAndUnattendedModeFollowsIt) {
  EXPECT_TRUE(GetUserDialogs()->IsUnattended());
  // Made before the swap, yet its answer changes with it: the manager asks the installed
  // implementation at each call.
  MsgMgr manager;
  EXPECT_TRUE(manager.IsUnattended());
  AttendedDialogs gui;
  {
    ScopedInstall<IUserDialogs> swap(&gui);
    EXPECT_EQ(GetUserDialogs(), &gui);
    EXPECT_FALSE(manager.IsUnattended());
    EXPECT_EQ(GetUserDialogs()->MessageBox(CStringW(u"?"), CStringW(u"Quillo"), MB_YESNO), IDYES);
  }
  EXPECT_EQ(GetUserDialogs(), &GetUnattendedUserDialogs());
  EXPECT_TRUE(manager.IsUnattended());
}

}  // namespace
