// Input boxes: dates checked in the locale's format, bounds, the password
// box's handling of the typed text, and the choice from a list.
#include <QLineEdit>
#include <QListWidget>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/LocaleInfo.h"
#include "foundation/SystemServices.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/DlgInputBoxMinMax.h"
#include "shell/ui/DlgInputBoxPassword.h"

namespace {

// Drives the input boxes through their own controls and checks what they refuse, accept and hand
// back. A test that runs a box first hands a lambda to Soon and then calls Execute, which returns
// only when the box closes; the lambda types and clicks while the box is open. What it sees goes
// into locals of the test, which are compared after Execute. The last press in each lambda must be
// one the box accepts, or Execute would not return.
void SetEdit(OWL::TDialog& dialog, unsigned id, const char16_t* text) {
  dialog.GetDlgItem(id)->SetWindowText(CStringW(text));
}

// The cast is unchecked, so id must name a button. click() runs the connected handlers before it
// returns, so a caller can read the box's reaction on its next line; on a disabled button it does
// nothing.
void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

struct CountingBeeps : IDesktopServices {
  void Beep(unsigned) override { ++beeps; }
  int beeps = 0;
};

// The selection of the value edit: start and end.
std::pair<int, int> ValueSelection(OWL::TDialog& dialog) {
  // With nothing selected, selectionStart() is -1 and the selected text is empty, so the result is
  // {-1, -1}.
  auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(DlgInputBox::kValueEdit)->GetHandle());
  // The end is one past the last selected character: a fully selected ten-character date gives {0,
  // 10}.
  return {edit->selectionStart(), edit->selectionStart() + int(edit->selectedText().size())};
}


}  // namespace

TEST(DlgInputBox, DateModeShowsTheLocaleDateAndRefusesAnInvalidOne) {
  // The expected texts have day, month and year with dots, so the locale is fixed before the box
  // formats anything.
  const ScopedLocaleInfo locale(CommaLocale());
  MessageBoxAnswerer answerer;
  DlgInputBox box(nullptr, CStringW(u"Insert date"), CStringW());
  // The box takes and returns dates as year, month and day without separators, and shows them in
  // the locale's form: 20240315 is shown as 15.03.2024, and the typed 29.02.2024 comes back as
  // 20240229.
  box.SetInitialText(CStringW(u"20240315"));
  EXPECT_TRUE(box.IsDateMode());
  EXPECT_EQ(Utf8(box.GetInitialText()), "15.03.2024");

  std::string shown;
  bool openAfterRefusal = false;
  std::pair<int, int> selectionAfterRefusal;
  const auto step1 = Soon([&] {
    shown = Utf8(box.GetDlgItem(DlgInputBox::kValueEdit)->GetWindowText());
    // No February has 31 days, while 29.02 exists because 2024 is a leap year. The pair shows that
    // the real calendar is checked, not just the shape of the text.
    SetEdit(box, DlgInputBox::kValueEdit, u"31.02.2024");
    Press(box, IDOK);
    openAfterRefusal = box.IsWindow();
    selectionAfterRefusal = ValueSelection(box);
    SetEdit(box, DlgInputBox::kValueEdit, u"29.02.2024");
    Press(box, IDOK);
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(shown, "15.03.2024");
  EXPECT_TRUE(openAfterRefusal);
  // The refused date is selected again for typing over it.
  EXPECT_EQ(selectionAfterRefusal, std::make_pair(0, 10));
  // One message for two presses: the refused date raised it, the valid one added none. The
  // assertion also guards the index 0 used below.
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_EQ(answerer.texts[0], "Invalid date ");
  EXPECT_EQ(answerer.captions[0], "Quillo");
  EXPECT_EQ(Utf8(box.GetText()), "20240229");
}

TEST(DlgInputBox, PlainModeTakesTheTextAsTypedAndHelpIsOffWithoutTopic) {
  DlgInputBox box(nullptr, CStringW(u"Name"), CStringW(u"old"));
  // Starts as the opposite of the expected value, so the check fails if the lambda never read the
  // button.
  bool helpEnabled = true;
  std::string prompt;
  const auto step2 = Soon([&] {
    helpEnabled = box.GetDlgItem(QulDialogWindow::kHelpButton)->IsWindowEnabled();
    prompt = Utf8(box.GetDlgItem(DlgInputBox::kPromptText)->GetWindowText());
    // The date box refuses this same text; here it must pass unchanged.
    SetEdit(box, DlgInputBox::kValueEdit, u"31.02.2024");
    Press(box, IDOK);
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_FALSE(helpEnabled);
  EXPECT_EQ(prompt, "Name");
  EXPECT_EQ(Utf8(box.GetText()), "31.02.2024");
}


// A refused value used to leave no sign at all: now a beep, and the text is
// selected again (the box itself shows no message).
TEST(DlgInputBoxMinMax, ZeroBoundIsNoBoundAndValuesAboveTheMaximumAreRefusedWithABeep) {
  MessageBoxAnswerer answerer;
  CountingBeeps desktop;
  // Declared after desktop, so it is destroyed first and the installed pointer never outlives the
  // object it points to.
  ScopedInstall<IDesktopServices> swap(&desktop);
  std::pair<int, int> selectionAfterRefusal;
  int beepsAfterRefusal = 0;
  DlgInputBoxMinMax box(nullptr, CStringW(u"Go to row"));
  box.SetRange(0, 10);
  EXPECT_TRUE(box.IsNumericMode());
  EXPECT_EQ(Utf8(box.RangeText()), "Max :10");

  std::string rangeShown;
  bool rangeVisible = false;
  bool openAfterRefusal = false;
  const auto step3 = Soon([&] {
    rangeShown = Utf8(box.GetDlgItem(DlgInputBox::kRangeText)->GetWindowText());
    rangeVisible = box.GetDlgItem(DlgInputBox::kRangeText)->IsWindowVisible();
    SetEdit(box, DlgInputBox::kValueEdit, u"11");
    Press(box, IDOK);
    openAfterRefusal = box.IsWindow();
    selectionAfterRefusal = ValueSelection(box);
    // Copied between the two presses, so that the beep can be tied to the refused 11; the total
    // must still be 1 after -3 is accepted.
    beepsAfterRefusal = desktop.beeps;
    // Below the lower bound of 0 and still accepted, because a bound of 0 means there is none.
    // That is also why the range text names only the maximum.
    SetEdit(box, DlgInputBox::kValueEdit, u"-3");
    Press(box, IDOK);
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(beepsAfterRefusal, 1);
  EXPECT_EQ(desktop.beeps, 1);
  EXPECT_EQ(selectionAfterRefusal, std::make_pair(0, 2));
  EXPECT_EQ(rangeShown, "Max :10");
  EXPECT_TRUE(rangeVisible);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_TRUE(answerer.texts.empty());
  EXPECT_EQ(Utf8(box.GetText()), "-3");
}

TEST(DlgInputBoxMinMax, BoundsCompareAsNumbersInNumericMode) {
  DlgInputBoxMinMax box(nullptr, CStringW(u"Rows"));
  box.SetRange(2, 100);
  EXPECT_EQ(Utf8(box.RangeText()), "Min :2  Max :100");
  // Commercial rounding takes the half away from zero, so 12.345 becomes 12.35; rounding half to
  // even would give 12.34.
  box.SetValue(Decimal::FromText("12.345"), 2, RoundCommercial);
  EXPECT_EQ(Utf8(box.GetInitialText()), "12.35");

  bool refusedOne = false;
  const auto step4 = Soon([&] {
    // Below the minimum of 2, which counts as a bound because it is not zero.
    SetEdit(box, DlgInputBox::kValueEdit, u"1");
    Press(box, IDOK);
    refusedOne = box.IsWindow();
    SetEdit(box, DlgInputBox::kValueEdit, u"9");  // as a text "9" > "100"; as a number it is inside
    Press(box, IDOK);
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_TRUE(refusedOne);
  EXPECT_EQ(Utf8(box.GetText()), "9");
}

TEST(DlgInputBoxPassword, TypedTextIsHiddenHandedOverOnceAndClearedFromTheEdit) {
  DlgInputBoxPassword box(nullptr, CStringW(u"Enter password"), CStringW(u"/tmp/ledger.ac2"));
  bool hidden = false;
  std::string lines;
  // A start value other than the expected empty text, so the check cannot pass unless the edit was
  // really read.
  std::string editAfterOk = "not read";
  const auto step5 = Soon([&] {
    auto* edit = static_cast<QLineEdit*>(box.GetDlgItem(DlgInputBoxPassword::kPasswordEdit)->GetHandle());
    hidden = edit->echoMode() == QLineEdit::Password;
    lines = Utf8(box.GetDlgItem(DlgInputBoxPassword::kFirstLine)->GetWindowText()) + "|" +
            Utf8(box.GetDlgItem(DlgInputBoxPassword::kSecondLine)->GetWindowText());
    edit->setText(QStringLiteral("s3cret"));
    Press(box, IDOK);
    // Read after the click has been handled, through the same pointer, so the edit widget has to
    // outlive the press that accepts the box.
    editAfterOk = edit->text().toStdString();
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(lines, "Enter password|/tmp/ledger.ac2");
  EXPECT_EQ(editAfterOk, "");
  EXPECT_EQ(Utf8(box.TakePassword()), "s3cret");
  EXPECT_EQ(Utf8(box.TakePassword()), "");  // the box keeps no copy
}

TEST(DlgInputBoxPassword, CancelHandsNothingOver) {
  DlgInputBoxPassword box(nullptr, CStringW(u"Enter password"), CStringW());
  const auto step6 = Soon([&] {
    // Something is typed first, so the empty result below comes from cancelling and not from an
    // empty edit.
    static_cast<QLineEdit*>(box.GetDlgItem(DlgInputBoxPassword::kPasswordEdit)->GetHandle())->setText(QStringLiteral("x"));
    Press(box, IDCANCEL);
  });
  EXPECT_EQ(box.Execute(), IDCANCEL);
  EXPECT_EQ(Utf8(box.TakePassword()), "");
}

TEST(DlgInputBoxPassword, WipeOverwritesAnUnsharedText) {
  CStringW text(u"secret");
  // Gives the text a buffer of its own; overwriting a shared one would change the other holders'
  // text as well.
  text.MakeUnique();
  // Taken before the wipe, because afterwards the text is empty and no longer leads to the old
  // characters. The checks below need that storage to be still allocated.
  const char16_t* buffer = text.GetRawBuffer();
  DlgInputBoxPassword::WipeText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(buffer[0], u'\0');
  // The last of the six characters. A zero at index 0 alone would also result from merely cutting
  // the text short.
  EXPECT_EQ(buffer[5], u'\0');
}

namespace {

// Field 1 holds the key and field 3 the shown text. The tests rely on the order of appending: R is
// row 0, G row 1 and B row 2.
void FillColours(DlgInputBoxLista& box) {
  // std::pair deduces plain pointers from the literals, so the three pairs have one type although
  // the texts differ in length; the braced list needs that.
  for (const auto& [key, text] : {std::pair{u"R", u"Red"}, std::pair{u"G", u"Green"}, std::pair{u"B", u"Blue"}}) {
    ContCampo record;
    record.SetField(1, CStringW(key));
    record.SetField(3, CStringW(text));
    box.GetList().Append(record);
  }
}

}  // namespace

TEST(DlgInputBoxLista, PreselectsTheKeyAndADoubleClickChooses) {
  DlgInputBoxLista box(nullptr, CStringW(u"Colour"));
  FillColours(box);
  box.SetChosenKey(CStringW(u"G"));
  int preselected = -1;
  bool editVisible = true;
  const auto step7 = Soon([&] {
    auto* list = static_cast<QListWidget*>(box.GetDlgItem(DlgInputBoxLista::kChoiceList)->GetHandle());
    preselected = list->currentRow();
    editVisible = box.GetDlgItem(DlgInputBoxLista::kKeyEdit)->IsWindowVisible();
    list->setCurrentRow(2);
    // setCurrentRow only moves the selection, so the signal of a double click is emitted by hand.
    // It alone must close the box with IDOK, as no button is pressed.
    emit list->itemDoubleClicked(list->item(2));
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(preselected, 1);
  EXPECT_FALSE(editVisible);
  EXPECT_EQ(Utf8(box.GetChosenKey()), "B");
}

TEST(DlgInputBoxLista, OkTakesTheEditsTextWhenFreeTextIsAllowed) {
  DlgInputBoxLista box(nullptr, CStringW(u"Colour"));
  FillColours(box);
  box.SetFreeTextAllowed(true);
  std::string copied;
  const auto step8 = Soon([&] {
    auto* list = static_cast<QListWidget*>(box.GetDlgItem(DlgInputBoxLista::kChoiceList)->GetHandle());
    list->setCurrentRow(1);  // a choice is copied into the edit
    copied = Utf8(box.GetDlgItem(DlgInputBoxLista::kKeyEdit)->GetWindowText());
    // No row has this key, and row 1 is still the chosen one, so getting "Teal" back shows that
    // the edit wins over the list.
    SetEdit(box, DlgInputBoxLista::kKeyEdit, u"Teal");
    Press(box, IDOK);
  });
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(copied, "G");
  EXPECT_EQ(Utf8(box.GetChosenKey()), "Teal");
}
