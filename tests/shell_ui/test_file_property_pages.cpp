// The pages every file's properties sheet shows: the page headers, the
// file's current language, the file password (kept only in its hashed
// form), with the password refusals that keep the sheet open, and the
// file's texts.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/DatiCartella.h"
#include "document/PasswordHash.h"
#include "foundation/Installed.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/FilePropertiesSheet.h"
#include "shell/ui/PP_ChiaveTesto.h"
#include "shell/ui/PP_DatiBase_Base.h"
#include "shell/ui/PP_DatiBase_Password.h"
#include "shell/ui/PP_DatiBase_Varia.h"
#include "shell/ui/TLPropertySheet.h"
#include "test_shell_ui_support.h"

namespace {

// The message manager of the test: records, shows nothing.
class Messages {
 public:
  // Both settings keep the run silent: no message box can block a sheet under test, and the beeper
  // does nothing.
  Messages() {
    m_manager.showDialog = false;
    m_manager.SetBeeper([] {});
  }
  // Walks from the highest index down to 0, so three messages are read as 2, 1, 0. The test n-- >
  // 0 compares before it decrements, so an empty manager gives an empty list and the unsigned
  // index is not used after wrapping. The help topic serves as the message's number, which the
  // tests compare with StringIds.
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    for (size_t n = m_manager.GetCount(); n-- > 0;) ids.push_back(static_cast<unsigned>(m_manager.GetMessage(n)->GetHelpTopic()));
    return ids;
  }
  void Clear() { m_manager.Clear(true); }

 private:
  MsgMgr m_manager;
  // Declared after m_manager on purpose: members are built in order and destroyed in reverse, so
  // the manager exists before it is installed and outlives its installation.
  ScopedInstall<MsgMgr> m_swap{&m_manager};
};

void SetText(TLPropertyPage* page, unsigned id, const char16_t* text) {
  page->GetDlgItem(id)->SetWindowText(CStringW(text));
}

// What the user enters in the three password fields; an empty text means the field is left blank.
struct Typed {
  const char16_t* oldText;
  const char16_t* newText;
  const char16_t* confirm;
};

// Sets all three fields, blank ones too, so nothing typed earlier remains.
void Type(TLPropertyPage* page, const Typed& typed) {
  SetText(page, PP_DatiBase_Password::kOldPassword, typed.oldText);
  SetText(page, PP_DatiBase_Password::kNewPassword, typed.newText);
  SetText(page, PP_DatiBase_Password::kConfirmPassword, typed.confirm);
}

}  // namespace

TEST(FilePropertyPages, HeadersAreShownAndSavedWhenThePageIsLeft) {
  DatiCartella record;
  record.Intestazione1 = CStringW(u"Miller Ltd");
  record.Intestazione2 = CStringW(u"2026");
  TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
  // Pages take their index from the order in which they are built: this one is 0, the next one 1.
  auto* base = new PP_DatiBase_Base(&sheet, record);
  new PP_DatiBase_Varia(&sheet, record);
  std::string left, right, afterLeaving;
  // Queued before Execute, because Execute returns only once the sheet is closed. The step
  // therefore works on the open sheet and copies what it sees into locals for the checks
  // afterwards.
  const auto step = Soon([&] {
    left = Utf8(base->GetDlgItem(PP_DatiBase_Base::kHeaderLeft)->GetWindowText());
    right = Utf8(base->GetDlgItem(PP_DatiBase_Base::kHeaderRight)->GetWindowText());
    SetText(base, PP_DatiBase_Base::kHeaderLeft, u"Miller & Sons");
    sheet.SelectPage(1);
    // Read before OK, so the new text can only have been stored by leaving the page.
    afterLeaving = Utf8(record.Intestazione1);
    sheet.PerformOk();
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_EQ(left, "Miller Ltd");
  EXPECT_EQ(right, "2026");
  EXPECT_EQ(afterLeaving, "Miller & Sons");
  EXPECT_EQ(Utf8(record.Intestazione1), "Miller & Sons");
  EXPECT_EQ(Utf8(record.Intestazione2), "2026");
}

// OK with the typed texts: accepted or refused with its message; a refusal
// keeps the sheet open and the record as it was.
TEST(FilePropertyPages, PasswordIsCheckedAndStoredHashedOnOk) {
  struct Case {
    const char* name;
    const char16_t* stored;  // clear text, hashed before the run; empty: none
    Typed typed;
    std::vector<unsigned> messages;
    const char16_t* matchesAfter;  // a text the record's password then matches
  };
  // Case does not matter, neither between the old password and the stored one nor between the new
  // one and its confirmation: "Secret" opens "SECRET", and "next" agrees with "NEXT". The right
  // old password with an empty new one removes the password. An old text is refused when the file
  // has none.
  const Case cases[] = {
      {"new password on a file without one", u"", {u"", u"abc", u"ABC"}, {}, u"Abc"},
      {"old text on a file without password", u"", {u"x", u"abc", u"abc"}, {StringIds::kMsgInvalidPassword}, u""},
      {"old password in lower case removes it", u"SECRET", {u"secret", u"", u""}, {}, u""},
      {"old password and a new one", u"SECRET", {u"Secret", u"next", u"NEXT"}, {}, u"next"},
      {"wrong old password", u"SECRET", {u"secrets", u"a", u"a"}, {StringIds::kMsgInvalidPassword}, u"secret"},
      {"confirmation differs", u"", {u"", u"abc", u"abd"}, {StringIds::kMsgPasswordsDiffer}, u""},
      {"all empty changes nothing", u"SECRET", {u"", u"", u""}, {}, u"secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages messages;
    DatiCartella record;
    // An empty entry leaves the record without a password instead of hashing an empty text.
    if (CStringW(c.stored).HasText()) record.SetPassword(CStringW(c.stored));
    const CStringW before = record.PW;
    TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
    auto* page = new PP_DatiBase_Password(&sheet, record);
    bool openAfterOk = false;
    const auto step = Soon([&] {
      Type(page, c.typed);
      sheet.PerformOk();
      // After a refused OK the sheet is still visible. It must then be closed by hand, or Execute
      // would not return; that is why a refusal ends with IDCANCEL.
      openAfterOk = sheet.IsWindowVisible();
      if (openAfterOk) sheet.EndDialog(IDCANCEL);
    });
    const int result = sheet.Execute();
    EXPECT_EQ(result, c.messages.empty() ? IDOK : IDCANCEL);
    EXPECT_EQ(openAfterOk, !c.messages.empty());
    // Compares the whole list, so an accepted entry must bring no message and a refused one
    // exactly its own.
    EXPECT_EQ(messages.Ids(), c.messages);
    if (!c.messages.empty()) {
      EXPECT_EQ(Utf8(record.PW), Utf8(before));
    }
    // Either nothing or a hash may be stored, never the clear text.
    EXPECT_TRUE(record.PW.IsEmpty() || password_hash::IsHashed(record.PW)) << Utf8(record.PW);
    // For a record without a password the text is empty, and an empty text matches it.
    EXPECT_TRUE(record.MatchesPassword(CStringW(c.matchesAfter)));
  }
}

// Leaving the page checks without storing: a mismatch keeps the page in
// front; the record changes only on OK.
TEST(FilePropertyPages, LeavingThePasswordPageChecksWithoutStoring) {
  Messages messages;
  DatiCartella record;
  TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
  // Built first, so it has index 0 and the password page has index 1.
  new PP_DatiBase_Varia(&sheet, record);
  auto* page = new PP_DatiBase_Password(&sheet, record);
  // This and the other starting values are the opposite of what is expected, so the checks fail if
  // the step does not run.
  bool leftWithMismatch = true;
  int pageAfterMismatch = -1;
  std::vector<unsigned> idsAfterMismatch;
  bool storedBeforeOk = true;
  const auto step = Soon([&] {
    sheet.SelectPage(1);
    Type(page, {u"", u"abc", u"abx"});
    leftWithMismatch = sheet.SelectPage(0);
    pageAfterMismatch = sheet.GetCurrentPageIndex();
    // Copied at once, so the list holds only what the mismatch caused.
    idsAfterMismatch = messages.Ids();
    // Only the confirmation is corrected; the new password typed before is still in its field.
    SetText(page, PP_DatiBase_Password::kConfirmPassword, u"abc");
    sheet.SelectPage(0);
    // Taken after the corrected texts passed the check on leaving, yet before OK, so the record
    // must still be without a password.
    storedBeforeOk = record.HasPassword();
    sheet.PerformOk();
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_FALSE(leftWithMismatch);
  EXPECT_EQ(pageAfterMismatch, 1);
  EXPECT_EQ(idsAfterMismatch, std::vector<unsigned>{StringIds::kMsgPasswordsDiffer});
  EXPECT_FALSE(storedBeforeOk);
  EXPECT_TRUE(record.MatchesPassword(CStringW(u"ABC")));
}

TEST(FilePropertyPages, OtherPageListsTheLanguagesAndKeepsTheChoice) {
  // The creation language is shown by name where one is known and as its bare number otherwise: 16
  // gives "Italian", 999 gives "999". A current language of 0 selects English.
  struct Case {
    int current;
    int creation;
    std::string creationShown;
  };
  // 16 has no language module here: the list still names it.
  const Case cases[] = {{9, 9, "English"}, {16, 999, "999"}, {0, 16, "Italian"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    DatiCartella record;
    record.LangID_current = c.current;
    record.LangID_creazione = c.creation;
    TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
    auto* page = new PP_DatiBase_Varia(&sheet, record);
    std::vector<std::string> items;
    std::string selected, creation;
    const auto step = Soon([&] {
      auto* combo = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Varia::kCurrentLanguage)->GetHandle());
      for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
      selected = combo->currentText().toStdString();
      creation = Utf8(page->GetDlgItem(PP_DatiBase_Varia::kCreationLanguage)->GetWindowText());
      combo->setCurrentIndex(0);
      // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the
      // user. It is sent by hand so that the page sees a user's choice.
      emit combo->activated(0);
      sheet.PerformOk();
    });
    EXPECT_EQ(sheet.Execute(), IDOK);
    const std::string english = Utf8(GetLangMgr()->GetLanguageDisplayName(9, false));
    // The current language is added to the list when it would be missing, so 16 brings a second
    // entry, and that entry is selected.
    if (c.current == 16) {
      EXPECT_EQ(items, (std::vector<std::string>{english, "Italian"}));
      EXPECT_EQ(selected, "Italian");
    } else {
      EXPECT_EQ(items, std::vector<std::string>{english});
      EXPECT_EQ(selected, english);
    }
    EXPECT_EQ(creation, c.creationShown);
    // Entry 0 is English in each case, so the record ends with 9 whatever it held before.
    EXPECT_EQ(record.LangID_current, 9);
  }
}

// The sheet of a file kind without pages of its own ends with the file's
// texts, where a text is added and one removed; Cancel keeps the record.
TEST(FilePropertyPages, SheetOfEveryFileEditsTheFilesTexts) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    DatiCartella record;
    // A text is a key and a value kept in two lists under the same number, here 1.
    record.ccVarLibereChiave.SetField(1, CStringW(u"Client"));
    record.ccVarLibereValore.SetField(1, CStringW(u"Rossi"));
    std::vector<std::string> pages;
    const auto step = Soon([&] {
      // The sheet is built inside RunFilePropertiesSheet, so the step has to find it through the
      // active modal window.
      auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
      ASSERT_NE(sheet, nullptr);
      for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(Utf8(sheet->GetPage(i)->GetTitle()));
      // The texts page comes last, after the three common pages.
      const int last = sheet->GetPageCount() - 1;
      sheet->SelectPage(last);
      TLPropertyPage* texts = sheet->GetPage(last);
      SetText(texts, PP_ChiaveTesto::kKeyEdit, u"Client");
      SetText(texts, PP_ChiaveTesto::kValueEdit, u"Rossi");
      // The key and value typed just before name the pair to remove.
      static_cast<QAbstractButton*>(texts->GetDlgItem(PP_ChiaveTesto::kRemove)->GetHandle())->click();
      SetText(texts, PP_ChiaveTesto::kKeyEdit, u"Year");
      SetText(texts, PP_ChiaveTesto::kValueEdit, u"2026");
      static_cast<QAbstractButton*>(texts->GetDlgItem(PP_ChiaveTesto::kAdd)->GetHandle())->click();
      if (ok) {
        sheet->PerformOk();
      } else {
        sheet->EndDialog(IDCANCEL);
      }
    });
    DatiCartella working = record;
    EXPECT_EQ(RunFilePropertiesSheet(nullptr, CStringW(u"File and accounting properties"), working), ok);
    EXPECT_EQ(pages, (std::vector<std::string>{"File properties", "Other", "Password", "Texts"}));
    if (ok) {
      EXPECT_EQ(Utf8(working.ccVarLibereChiave.GetField(1)) + "=" + Utf8(working.ccVarLibereValore.GetField(1)),
                "Year=2026");
      // The new pair took number 1, which the removed one had freed; with number 2 the highest key
      // would be 2.
      EXPECT_EQ(working.ccVarLibereChiave.GetHighestKey(), 1);
    }
  }
}
