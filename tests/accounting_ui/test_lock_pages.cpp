// The pages of the lock command's sheet: what the new-lock page proposes and
// hides, the dates and passwords it accepts or refuses with its message line,
// and what the lock-info page shows.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_drawn_numbers.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ui/DlgBloccaRegistrazioni.h"
#include "platform/owl/TDialog.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "../common/TestText.h"

namespace {

using Base = DlgBloccaRegistrazioni_Base;
using Info = DlgBloccaRegistrazioni_Info;

using testtext::W;

// Runs a two-page sheet on a lock record and checks what the pages show, accept and refuse. This
// helper builds the record: a lock in use, whose details are filled in only when it is valid, so a
// broken one has no date or amount. Run builds the sheet, queues the step and executes it; the
// step reads or types while the sheet is open, and PressOk or Cancel ends it. The sheet outlives
// Run, so the date and password taken by the page are read afterwards from the fixture's page
// pointer.
InfoBloccoRegistrazioni LockedInfo(bool valid) {
  InfoBloccoRegistrazioni info;
  info.used = true;
  info.valid = valid;
  if (valid) {
    info.lockDate = W("20240131");
    info.lastNumber = 2;
    info.lastDate = W("20240110");
    info.lastAmount = W("150.50");
    info.lastProgressive = W("deb4159c.117296bf.2ea68c72.320a0836");
  }
  return info;
}

// A copy of the page's state made while the sheet is open, so the checks can follow after it has
// closed.
struct Shown {
  std::string actual;
  bool actualVisible = false;
  std::string proposed;
  bool passwordVisible = false;
  bool dateEnabled = false;
  bool confirmationEnabled = false;
  std::string message;
};

// To be called from inside a step: visibility and enabling mean something only while the page is
// on the screen.
Shown Read(OWL::TDialog& page) {
  Shown shown;
  shown.actual = Utf8(GetDlgItemString(&page, Base::kActualDate));
  shown.actualVisible = page.GetDlgItem(Base::kActualDate)->IsWindowVisible();
  shown.proposed = Utf8(GetDlgItemString(&page, Base::kNewDate));
  shown.passwordVisible = page.GetDlgItem(Base::kPassword)->IsWindowVisible();
  shown.dateEnabled = page.GetDlgItem(Base::kNewDate)->IsWindowEnabled();
  shown.confirmationEnabled = page.GetDlgItem(Base::kConfirmation)->IsWindowEnabled();
  shown.message = Utf8(GetDlgItemString(&page, Base::kMessage));
  return shown;
}

// The pattern has a two-digit year, yet the pages are expected to show four: 20240131 appears as
// 31.01.2024.
LocaleInfo::Values DayMonthYear() {
  LocaleInfo::Values values;
  values.shortDate = u"dd.MM.yy";
  return values;
}

// Runs a sheet with the new-lock page on the record; the step acts inside
// the run and answers how the sheet ends.
class LockPageTest : public ::testing::Test {
 protected:
  // Both pages keep a pointer to the record, so it must live at least as long as the run. Each
  // call replaces the previous sheet, after which results of an earlier run can no longer be read
  // through page.
  int Run(const InfoBloccoRegistrazioni& info, bool withPassword, const std::function<void(Base&)>& step) {
    sheet = std::make_unique<TLPropertySheet>(nullptr, W("Lock transactions"));
    // The lock page is number 0 and the info page number 1, which is what the SelectPage calls in
    // the tests rely on.
    page = new Base(sheet.get(), &info);
    new Info(sheet.get(), nullptr, &info);
    // Set before Execute, because the page proposes this date when it opens without a lock; an
    // existing lock proposes its own date.
    page->defaultDate = W("20240105");
    if (withPassword) {
      // Setting this check is what tells the page that a password exists. The comparison is exact,
      // so "secret" does not match "Secret".
      page->matchesExistingPassword = [](const CStringWBase& typed) { return typed == CStringW(u"Secret"); };
    }
    const auto timer = Soon([&] { step(*page); });
    return sheet->Execute();
  }
  void Type(unsigned id, const char* text) { SetDlgItemString(page, id, W(text)); }
  // OK when the page accepts its input (the sheet asks the same); a refusal
  // keeps the sheet open with the message, and Cancel ends it.
  void PressOk(std::string* message = nullptr) {
    const bool accepted = page->SaveData();
    // Read here, before either way of ending the sheet, because the message belongs to a control
    // of the open page.
    if (message != nullptr) *message = Utf8(GetDlgItemString(page, Base::kMessage));
    if (accepted) {
      sheet->PerformOk();
    } else {
      sheet->EvCommand(IDCANCEL, nullptr, 0);
    }
  }

  // Declared before the sheet, so the date format is in force before a page is made and until the
  // last sheet is gone.
  const ScopedLocaleInfo locale{DayMonthYear()};
  std::unique_ptr<TLPropertySheet> sheet;
  Base* page = nullptr;
};

TEST_F(LockPageTest, WithoutLockTheEarliestDateIsProposedAndTheActualLineHidden) {
  InfoBloccoRegistrazioni info;
  Shown shown;
  EXPECT_EQ(Run(info, false, [&](Base& p) { shown = Read(p); PressOk(); }), IDOK);
  EXPECT_FALSE(shown.actualVisible);
  EXPECT_EQ(shown.proposed, "05.01.2024");
  EXPECT_TRUE(shown.passwordVisible);
  EXPECT_TRUE(shown.dateEnabled);
  EXPECT_EQ(shown.message, "");
  // Without any password the proposed date is taken as it stands.
  EXPECT_EQ(Utf8(page->newDate), "20240105");
  EXPECT_EQ(Utf8(page->newPassword), "");
}

TEST_F(LockPageTest, ExistingLockIsShownAndProposed) {
  const InfoBloccoRegistrazioni info = LockedInfo(true);
  Shown shown;
  EXPECT_EQ(Run(info, true, [&](Base& p) { shown = Read(p); PressOk(); }), IDOK);
  EXPECT_TRUE(shown.actualVisible);
  EXPECT_EQ(shown.actual, "31.01.2024");
  EXPECT_EQ(shown.proposed, "31.01.2024");
  EXPECT_FALSE(shown.passwordVisible);  // a password exists: only its proof is asked
  // The unchanged date needs no password.
  EXPECT_EQ(Utf8(page->newDate), "20240131");
}

TEST_F(LockPageTest, DatesAndPasswordsAreCheckedOnOk) {
  // The confirmation box has two uses: with an existing password it takes the proof of it,
  // otherwise it repeats the new one. That is why the cases on a locked record leave the password
  // field empty.
  struct Case {
    const char* name;
    // Chooses both the record and the password check: true gives the lock of 31.01.2024 protected
    // by "Secret", false gives neither lock nor password.
    bool lockedWithPassword;
    // With the lock at 31.01.2024, 30.01.2024 is refused even with the right password. 29.02.2024
    // lies after the lock and is a real day, 2024 being a leap year.
    const char* date;
    const char* password;
    const char* confirmation;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"a day before the lock", true, "30.01.2024", "", "Secret", IDCANCEL, "Invalid date "},
      {"not a date", true, "45.13.2024", "", "Secret", IDCANCEL, "Invalid date "},
      {"changed date without the password", true, "29.02.2024", "", "", IDCANCEL, "Invalid password"},
      {"changed date, password of wrong case", true, "29.02.2024", "", "secret", IDCANCEL, "Invalid password"},
      {"changed date with the password", true, "29.02.2024", "", "Secret", IDOK, ""},
      {"new password confirmed wrongly", false, "29.02.2024", "abc", "abd", IDCANCEL, "Invalid password"},
      {"new password typed twice", false, "29.02.2024", "abc", "abc", IDOK, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InfoBloccoRegistrazioni info = c.lockedWithPassword ? LockedInfo(true) : InfoBloccoRegistrazioni();
    // No case expects this text, so a step that did not reach PressOk cannot pass for an empty
    // message.
    std::string message = "not pressed";
    const int result = Run(info, c.lockedWithPassword, [&](Base&) {
      Type(Base::kNewDate, c.date);
      Type(Base::kPassword, c.password);
      Type(Base::kConfirmation, c.confirmation);
      PressOk(&message);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(message, c.message);
    if (c.result == IDOK) {
      EXPECT_EQ(Utf8(page->newDate), "20240229");
      // Typing the existing password proves the right to change the date but does not set a new
      // one, so newPassword stays empty there; without a lock it is the text typed twice.
      EXPECT_EQ(Utf8(page->newPassword), c.lockedWithPassword ? "" : c.password);
    }
  }
}

TEST_F(LockPageTest, ErrorsAndBrokenLocksDisableTheInput) {
  InfoBloccoRegistrazioni errors;
  // Rows in error block the lock even where none exists yet: date and confirmation are disabled
  // and the message gives the reason.
  errors.rowsInError = true;
  Shown shown;
  Run(errors, false, [&](Base& p) { shown = Read(p); PressOk(); });
  EXPECT_FALSE(shown.dateEnabled);
  EXPECT_FALSE(shown.confirmationEnabled);
  EXPECT_EQ(shown.message, "Transaction errors: Impossible to lock");

  // In use but not valid: the date is disabled here too, yet the message line stays empty, unlike
  // the case of rows in error.
  const InfoBloccoRegistrazioni broken = LockedInfo(false);
  Run(broken, false, [&](Base& p) { shown = Read(p); PressOk(); });
  EXPECT_FALSE(shown.dateEnabled);
  EXPECT_EQ(shown.message, "");
}

TEST_F(LockPageTest, InfoPageShowsTheLock) {
  struct Case {
    InfoBloccoRegistrazioni info;
    std::vector<std::string> fields;  // valid, date, number, last date, amount, hash
  };
  // The first field has three states: "Yes" for a valid lock, "No" for a broken one and empty
  // where no lock is in use. The details are filled in for the valid one alone.
  const Case cases[] = {
      {LockedInfo(true),
       {"Yes", "31.01.2024", "2", "10.01.2024", "150.50", "deb4159c.117296bf.2ea68c72.320a0836"}},
      {LockedInfo(false), {"No", "", "", "", "", ""}},
      {InfoBloccoRegistrazioni(), {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fields;
    Run(c.info, false, [&](Base&) {
      // The fields belong to the info page, so it is brought up before they are read; the page of
      // the new lock is the one shown first.
      sheet->SelectPage(1);
      auto* info = static_cast<OWL::TDialog*>(sheet->GetPage(1));
      for (unsigned id : {Info::kValid, Info::kLockDate, Info::kLastNumber, Info::kLastDate, Info::kLastAmount,
                          Info::kLastHash}) {
        fields.push_back(Utf8(GetDlgItemString(info, id)));
      }
      sheet->EvCommand(IDCANCEL, nullptr, 0);
    });
    EXPECT_EQ(fields, c.fields);
  }
}

// The amount of the last transaction locked, of a billion and more and
// negative: the info page draws it, and every other number it shows, with
// all digits and the sign, or marks it.
TEST_F(LockPageTest, InfoPageDrawsEveryNumberWholeOrMarked) {
  // The amounts grow from ten digits before the decimals to fifteen with a minus sign, to press
  // against the width of the field.
  for (const char* amount : {"1000000000.00", "-9999999999.00", "123456789012.34", "-999999999999999.99"}) {
    SCOPED_TRACE(amount);
    InfoBloccoRegistrazioni info = LockedInfo(true);
    info.lastAmount = W(amount);
    info.lastNumber = 1234567890;
    std::vector<uitest::DrawnNumber> numbers;
    Run(info, false, [&](Base&) {
      sheet->SelectPage(1);
      auto* page = static_cast<OWL::TDialog*>(sheet->GetPage(1));
      // Measured while the page is shown, since the room for a number depends on the widget as
      // laid out.
      numbers = uitest::DrawnNumbers(static_cast<QWidget*>(page->GetHandle()));
      sheet->EvCommand(IDCANCEL, nullptr, 0);
    });
    // The two dates, the lock's number and the amount.
    std::vector<std::string> texts;
    for (const uitest::DrawnNumber& number : numbers) {
      texts.push_back(number.text);
      // A marked number may be wider than its room, because the mark tells the reader; an unmarked
      // one has to fit whole.
      if (!number.marked) EXPECT_LE(number.width, number.room) << number.text << " is cut by its widget";
    }
    EXPECT_EQ(texts.size(), 4u);
    // The full text must be among those found, so an amount that was rounded, regrouped or
    // stripped of its sign would fail even if it fitted.
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(amount)), texts.end());
  }
}

TEST_F(LockPageTest, BothPagesShowTheLockHelpTopic) {
  HelpTopicRecorder help;
  const InfoBloccoRegistrazioni info = LockedInfo(true);
  Run(info, true, [&](Base& p) {
    // Help is asked once on each page, the second time after the switch, so the same topic must be
    // recorded twice.
    p.Help();
    sheet->SelectPage(1);
    sheet->GetPage(1)->Help();
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(help.topics, (std::vector<int>{2255, 2255}));
}

}  // namespace
