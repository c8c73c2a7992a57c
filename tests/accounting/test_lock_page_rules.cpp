// The decisions of the lock command's "New lock" page: what it shows for a
// lock record, and which dates and passwords it accepts, with the existing
// password checked by the file itself (stored hashed, or in clear as older
// files kept it). Also the previous-year file asked for the opening
// balances through the installed dialog.
#include <gtest/gtest.h>

#include <string>

#include "accounting/FileCopyOptions.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "accounting/LockPageRules.h"
#include "document/PasswordHash.h"
#include "shell/StringIds.h"
#include "cashbook/test_cashbook_fixture.h"

namespace acctest {
namespace {

// The valid flag defaults to true, so a case has to ask for a broken lock explicitly. rowsInError
// is not set here; the case that needs it builds its own record.
InfoBloccoRegistrazioni Locked(const char* date, bool valid = true) {
  InfoBloccoRegistrazioni info;
  info.used = true;
  info.valid = valid;
  info.lockDate = W(date);
  return info;
}

// Each record is judged with the same earliest date, 20240105. A proposed date of 20240131 can
// therefore only have come from the record itself.
TEST(LockPageRules, SetupFollowsTheRecord) {
  struct Case {
    const char* name;
    InfoBloccoRegistrazioni info;
    bool hasPassword;
    bool showActual;
    const char* proposed;
    bool showPassword;
    bool enabled;
    unsigned message;
  };
  InfoBloccoRegistrazioni errors;
  errors.rowsInError = true;
  // The second and third rows differ only in hasPassword, which must turn showNewPassword off and
  // change nothing else. The last two rows both block the input, but only rows in error come with
  // a message.
  const Case cases[] = {
      {"no lock: the earliest date", InfoBloccoRegistrazioni(), false, false, "20240105", true, true, 0},
      {"a lock: its date", Locked("20240131"), false, true, "20240131", true, true, 0},
      {"a password: only its proof", Locked("20240131"), true, true, "20240131", false, true, 0},
      {"a broken lock", Locked("20240131", false), true, true, "20240131", false, false, 0},
      {"rows in error", errors, false, false, "20240105", true, false, StringIds::kMsgImpossibleToLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LockPageSetup setup = DecideLockPageSetup(c.info, W("20240105"), c.hasPassword);
    EXPECT_EQ(setup.showActualLock, c.showActual);
    EXPECT_EQ(Utf8(setup.proposedDate), c.proposed);
    EXPECT_EQ(setup.showNewPassword, c.showPassword);
    EXPECT_EQ(setup.inputEnabled, c.enabled);
    EXPECT_EQ(setup.message, c.message);
  }
}

// The checks against a real cash book: its lock password stored by the lock
// itself (hashed) or as an older file kept it (in clear).
class LockPageCheck : public CashTotalsTest {
 protected:
  void SetUp() override { Make(TipoCartella(130, 100, 100)); }

  // The checker stays empty when the book has no lock password. That is how CheckNewLock is told
  // whether the typed text sets a first password or has to prove an existing one.
  unsigned Check(const InfoBloccoRegistrazioni& info, const char* date, const char* password,
                 const char* confirmation) {
    LockPasswordCheck existing;
    if (kind->GetBaseData().HasLockPassword()) {
      existing = [this](const CStringWBase& typed) { return kind->MatchesUnlockPassword(typed); };
    }
    // The date needs a variable of its own because CheckNewLock may rewrite it. The rewritten text
    // is dropped here, so a test interested in it has to call CheckNewLock directly.
    CStringW typedDate = W(date);
    return CheckNewLock(info, typedDate, W(password), W(confirmation), existing);
  }
};

TEST_F(LockPageCheck, DatesAndPasswordsAsTheFileHasThem) {
  enum Stored { kNone, kHashed, kClear };
  struct Case {
    const char* name;
    Stored stored;
    const char* date;
    const char* password;
    const char* confirmation;
    unsigned expected;
  };
  const unsigned kDate = StringIds::kMsgInvalidDate;
  const unsigned kPassword = StringIds::kMsgInvalidPassword;
  // Every row is judged against a lock at 20240131: 20240130 is refused, while 20240131 itself may
  // stay. With a stored password the proof is typed in the confirmation field and the password
  // field stays empty. In the last row the password is right but the date is too early, and the
  // date message is the one expected.
  const Case cases[] = {
      {"a day before the lock", kNone, "20240130", "", "", kDate},
      {"not a date", kNone, "20241340", "", "", kDate},
      {"typed text that is no date", kNone, "31.01", "", "", kDate},
      {"no password at all", kNone, "20240229", "", "", 0},
      {"first password typed twice", kNone, "20240229", "abc", "abc", 0},
      {"first password confirmed wrongly", kNone, "20240229", "abc", "abd", kPassword},
      {"first password confirmed in other case", kNone, "20240229", "abc", "ABC", kPassword},
      {"hashed: unchanged date, nothing typed", kHashed, "20240131", "", "", 0},
      {"hashed: changed date, nothing typed", kHashed, "20240229", "", "", kPassword},
      {"hashed: wrong password", kHashed, "20240229", "", "Secrets", kPassword},
      {"hashed: password of wrong case", kHashed, "20240229", "", "secret", kPassword},
      {"hashed: right password", kHashed, "20240229", "", "Secret", 0},
      {"hashed: the stored hash itself is no password", kHashed, "20240229", "", "HASH", kPassword},
      {"hashed: a new password typed is not asked", kHashed, "20240229", "Other", "Other", kPassword},
      {"clear: wrong password", kClear, "20240229", "", "secret", kPassword},
      {"clear: right password", kClear, "20240229", "", "Secret", 0},
      {"hashed: an earlier date even with the password", kHashed, "20240101", "", "Secret", kDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one book, so the password left by the row before must go first. Without this
    // a row's result would depend on its place in the table.
    kind->GetBaseData().BloccoRegistrazioni_Pw.Empty();
    const InfoBloccoRegistrazioni info = Locked("20240131");
    if (c.stored == kHashed) kind->GetBaseData().SetLockPassword(W("Secret"));
    // Writing the field directly bypasses SetLockPassword and so leaves the text in clear.
    if (c.stored == kClear) kind->GetBaseData().BloccoRegistrazioni_Pw = W("Secret");
    // Stops the test if the password is not in the form the row asks for, since the check below
    // would then prove nothing about that form.
    ASSERT_EQ(password_hash::IsHashed(kind->GetBaseData().BloccoRegistrazioni_Pw), c.stored == kHashed);
    std::string confirmation = c.confirmation;
    // "HASH" is a placeholder for the stored text, which exists only once SetLockPassword has run,
    // so this has to stay below the storing.
    if (confirmation == "HASH") confirmation = Utf8(kind->GetBaseData().BloccoRegistrazioni_Pw);
    EXPECT_EQ(Check(info, c.date, c.password, confirmation.c_str()), c.expected);
  }
}

// Unlike 20241340, which is refused, eight zeros are accepted and the caller's text is emptied
// through the reference.
TEST_F(LockPageCheck, AllZeroDateCountsAsNoDateAndIsEmptied) {
  CStringW date = W("00000000");
  EXPECT_EQ(CheckNewLock(InfoBloccoRegistrazioni(), date, CStringW(), CStringW(), LockPasswordCheck()), 0u);
  EXPECT_EQ(Utf8(date), "");
}

// --- The previous-year file of the opening balances ---

struct OpeningAnswer {
  bool confirm = true;
  std::string shown;   // the name the dialog started from
  const char* chosen = "books2023.ac2";
};
// The dialog is installed as a plain function that can capture nothing, so the test and the
// function exchange their data through this one static object.
OpeningAnswer& Opening() {
  static OpeningAnswer answer;
  return answer;
}
bool AnswerOpeningFile(ContBase&, CStringW& fileName) {
  // The name arrives as the proposal and leaves as the choice. On a refusal it is left untouched,
  // so the empty result the test expects then has to come from AskOpeningBalancesFile.
  Opening().shown = Utf8(fileName);
  if (!Opening().confirm) return false;
  fileName = W(Opening().chosen);
  return true;
}

TEST_F(LockPageCheck, OpeningBalancesFileComesFromTheInstalledDialog) {
  kind->GetBaseData().NomeFileAnnoPrecedente = W("old/books2022.ac2");
  {
    // Without a dialog nothing is chosen.
    ScopedInstall<OpeningBalancesFileDialog> none{nullptr};
    EXPECT_EQ(Utf8(kind->AskOpeningBalancesFile()), "");
  }
  ScopedInstall<OpeningBalancesFileDialog> dialog{&AnswerOpeningFile};
  // The static answer keeps its values between uses, so it is put back to its defaults before the
  // first question.
  Opening() = OpeningAnswer();
  EXPECT_EQ(Utf8(kind->AskOpeningBalancesFile()), "books2023.ac2");
  EXPECT_EQ(Opening().shown, "old/books2022.ac2");
  Opening().confirm = false;
  EXPECT_EQ(Utf8(kind->AskOpeningBalancesFile()), "");
  // Asking changes nothing in the file: the command stores the name.
  EXPECT_EQ(Utf8(kind->GetBaseData().NomeFileAnnoPrecedente), "old/books2022.ac2");
}

}  // namespace
}  // namespace acctest
