// The small dialogs: several messages, one replacement, a table print, a long
// cell text, a user message, the search settings and a text to read.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/DlgAboutTxt.h"
#include "shell/ui/DlgAvvisaMessaggi.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/DlgModificaTestoCella.h"
#include "shell/ui/DlgMultiMessage.h"
#include "shell/ui/DlgReplaceSingle.h"
#include "shell/ui/DlgStampaVai.h"

namespace {

// Clicks through the Qt button behind the OWL control, so the handlers connected to it have run
// when the call returns. The id must name an existing button: the cast is unchecked, and Qt
// ignores click() on a disabled button.
void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

// Replaces the whole text at once, without the key events that real typing would send.
void SetItem(OWL::TDialog& dialog, unsigned id, const char16_t* text) {
  dialog.GetDlgItem(id)->SetWindowText(CStringW(text));
}

std::string Item(const OWL::TDialog& dialog, unsigned id) { return Utf8(dialog.GetDlgItem(id)->GetWindowText()); }

// Reads the drop-down entries in their shown order, keeping duplicates and empty ones. The text in
// the edit field is not part of the result. The id must name a combo box, as the cast is
// unchecked.
std::vector<std::string> ComboItems(const OWL::TDialog& dialog, unsigned id) {
  auto* combo = static_cast<QComboBox*>(dialog.GetDlgItem(id)->GetHandle());
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

}  // namespace

// The heading is read without running the dialog, so it depends only on the entries added so far.
TEST(DlgMultiMessage, HeadingNamesTheKindsOfEntries) {
  struct Case {
    bool error;
    bool message;
    const char* heading;
  };
  const Case cases[] = {{true, true, "Error and Message Warning"},
                        {true, false, "Error Warning"},
                        {false, true, "Message Warning"},
                        {false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    // Each case needs a fresh dialog, because added entries stay in the object and would change
    // the next heading.
    DlgMultiMessage dialog(nullptr, CStringW(u"info"));
    if (c.error) dialog.AddError(CStringW(u"broken"));
    if (c.message) dialog.AddMessage(CStringW(u"note"));
    EXPECT_EQ(Utf8(dialog.HeadingText()), c.heading);
  }
}

// The message is added before the error, so the expected list order proves that the dialog sorts
// by kind and not by time of adding.
TEST(DlgMultiMessage, ErrorsComeFirstAndBlockContinue) {
  DlgMultiMessage dialog(nullptr, CStringW(u"Import of rows"));
  dialog.AddMessage(CStringW(u"note"));
  dialog.AddError(CStringW(u"ignored"), 3024);  // the string replaces the text
  dialog.AddError(CStringW());                 // empty: not added
  // One error is left: the message does not count as an error and the empty text was dropped.
  EXPECT_EQ(dialog.GetErrors().size(), 1u);
  std::vector<std::string> lines;
  // Starts as true, so the later EXPECT_FALSE can pass only if the step really ran and read a
  // disabled button.
  bool continueEnabled = true;
  std::string info;
  // Execute blocks until the dialog closes, so the step has to be scheduled before it. The
  // returned timer is kept in a variable because destroying it would cancel the step. The step
  // must also close the dialog, or Execute would not return.
  const auto step = Soon([&] {
    auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(DlgMultiMessage::kList)->GetHandle());
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    continueEnabled = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
    info = Item(dialog, DlgMultiMessage::kInfo);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  // The error shows the string of id 3024, with its trailing space, in place of the text
  // "ignored".
  EXPECT_EQ(lines, (std::vector<std::string>{"Invalid date ", "note"}));
  EXPECT_FALSE(continueEnabled);
  EXPECT_EQ(info, "Import of rows");
  EXPECT_EQ(dialog.GetHelpTopic(), 2216);
}

// Runs one dialog object four times, once for each way of closing it, to show that the object can
// be reused and that each button has its own answer.
TEST(DlgReplaceSingle, AnswersAndTakesTheEditedReplacement) {
  DlgReplaceSingle dialog(nullptr);
  dialog.SetFoundText(CStringW(u"Rent 2023"));
  dialog.SetReplaceText(CStringW(u"Rent 2024"));
  std::string found;
  const auto step = Soon([&] {
    found = Item(dialog, DlgReplaceSingle::kFoundText);
    // The edit is made in the control while the dialog runs; GetReplaceText must still return it
    // after the window has closed.
    SetItem(dialog, DlgReplaceSingle::kReplaceEdit, u"Rent 2025");
    Press(dialog, DlgReplaceSingle::kReplaceButton);
  });
  EXPECT_EQ(dialog.Execute(), DlgReplaceSingle::kReplace);
  EXPECT_EQ(found, "Rent 2023");
  EXPECT_EQ(Utf8(dialog.GetReplaceText()), "Rent 2025");
  // Taken after the first run, to be compared with the position at which the second run opens.
  const OWL::TRect remembered = dialog.GetRememberedRect();
  EXPECT_FALSE(remembered.IsEmpty());

  // The kept object opens where it closed.
  OWL::TPoint reopenedAt;
  // The first timer stopped itself before its step ran, so only this new step acts in the second
  // run.
  const auto step2 = Soon([&] {
    reopenedAt = dialog.GetWindowRect().TopLeft();
    Press(dialog, DlgReplaceSingle::kReplaceAllButton);
  });
  EXPECT_EQ(dialog.Execute(), DlgReplaceSingle::kReplaceAll);
  EXPECT_EQ(reopenedAt, remembered.TopLeft());

  const auto step3 = Soon([&] { Press(dialog, IDCANCEL); });
  EXPECT_EQ(dialog.Execute(), DlgReplaceSingle::kCancel);
  const auto step4 = Soon([&] { Press(dialog, DlgReplaceSingle::kFindButton); });
  EXPECT_EQ(dialog.Execute(), DlgReplaceSingle::kFind);
}

namespace {

// Stands in for the owner of the page setup: it opens no dialog and counts how often the button
// asks for one.
struct PageSetupCounter : IPageSetupOwner {
  int runs = 0;
  void EditPageSetup(OWL::TWindow*) override { ++runs; }
};

// Kept outside the function because CountPrinterSetup has no object to count in. The value
// outlives a test, so a test sets it to zero before use.
int g_printerSetups = 0;
void CountPrinterSetup(OWL::TWindow*) { ++g_printerSetups; }

}  // namespace

TEST(DlgStampaVai, EmptyFieldsPrintEveryPageOnceAndZoomIsLimited) {
  // The program settings are shared by the tests of the process. The value is saved and restored,
  // and set to false here so that a later true must come from the check box.
  const bool savedBW = GetProgramSettings()->PrintAllBW;
  GetProgramSettings()->PrintAllBW = false;
  PageSetupCounter pageSetup;
  g_printerSetups = 0;
  // The previous function is kept so that it can be put back once the dialog has closed.
  const PrinterSetupFunction previous = SetPrinterSetupFunction(&CountPrinterSetup);
  DlgStampaVai dialog(nullptr, &pageSetup);
  // The sign of the zoom carries the shrink option: -80 appears as "80" in the field with the
  // shrink box ticked.
  dialog.zoom = -80;
  std::string zoomShown;
  bool shrinkShown = false;
  const auto step = Soon([&] {
    zoomShown = Item(dialog, DlgStampaVai::kZoomEdit);
    shrinkShown = dialog.IsItemChecked(DlgStampaVai::kShrinkBox);
    Press(dialog, DlgStampaVai::kPageSetupButton);
    Press(dialog, DlgStampaVai::kPrinterSetupButton);
    // With shrink off the result stays positive, so the 10 typed below comes back as 30, the lower
    // limit, and not as -30.
    dialog.CheckItem(DlgStampaVai::kShrinkBox, false);
    dialog.CheckItem(DlgStampaVai::kAllBlackWhiteBox, true);
    SetItem(dialog, DlgStampaVai::kZoomEdit, u"10");
    // An emptied first page number is read as 1. The step leaves the from, to and copies fields
    // alone, and they give 1, 30000 and 1.
    SetItem(dialog, DlgStampaVai::kFirstNumberEdit, u"");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  SetPrinterSetupFunction(previous);
  EXPECT_EQ(zoomShown, "80");
  EXPECT_TRUE(shrinkShown);
  EXPECT_EQ(pageSetup.runs, 1);
  EXPECT_EQ(g_printerSetups, 1);
  EXPECT_EQ(dialog.fromPage, 1);
  EXPECT_EQ(dialog.toPage, 30000);
  EXPECT_EQ(dialog.copies, 1);
  EXPECT_EQ(dialog.firstPageNumber, 1);
  EXPECT_EQ(dialog.zoom, 30);
  EXPECT_FALSE(dialog.previewChosen);
  // The black and white choice goes straight to the program settings and is not read from the
  // dialog object.
  EXPECT_TRUE(GetProgramSettings()->PrintAllBW);
  GetProgramSettings()->PrintAllBW = savedBW;
}

// Uses the upper end of the zoom range: 500 is limited to 300, and the ticked shrink box then
// turns it into -300.
TEST(DlgStampaVai, PreviewReadsTheFieldsAndShrinkNegatesTheZoom) {
  DlgStampaVai dialog(nullptr, nullptr);
  const auto step = Soon([&] {
    SetItem(dialog, DlgStampaVai::kFromEdit, u"2");
    SetItem(dialog, DlgStampaVai::kToEdit, u"5");
    SetItem(dialog, DlgStampaVai::kCopiesEdit, u"3");
    SetItem(dialog, DlgStampaVai::kZoomEdit, u"500");
    dialog.CheckItem(DlgStampaVai::kShrinkBox, true);
    Press(dialog, DlgStampaVai::kPageSetupButton);  // no page-setup owner: nothing happens
    // Preview closes with IDOK just as printing does; only previewChosen tells the two apart.
    Press(dialog, DlgStampaVai::kPreviewButton);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(dialog.previewChosen);
  EXPECT_EQ(dialog.fromPage, 2);
  EXPECT_EQ(dialog.toPage, 5);
  EXPECT_EQ(dialog.copies, 3);
  EXPECT_EQ(dialog.zoom, -300);
}

// Measures the distances to the client edges before and after a resize inside the same run. Equal
// distances mean that the edit grew and the button moved along with the window.
TEST(DlgModificaTestoCella, EditFollowsTheSizeAndTheRectangleIsKept) {
  DlgModificaTestoCella dialog(nullptr, CStringW(u"line one\r\nline two"));
  std::string shown;
  int rightGapBefore = -1;
  int rightGapAfter = -1;
  int buttonGapBefore = -1;
  int buttonGapAfter = -1;
  int buttonRightBefore = -1;
  int buttonRightAfter = -1;
  // The distances run from the client's right and bottom edges. QRect::right() is one pixel less
  // than left plus width, but that offset is in both measurements and cancels out. The last value
  // uses the button's left edge, so it would also change if the button were stretched.
  const auto gaps = [&](int& right, int& button, int& buttonRight) {
    auto* edit = static_cast<QWidget*>(dialog.GetDlgItem(DlgModificaTestoCella::kTextEdit)->GetHandle());
    auto* ok = static_cast<QWidget*>(dialog.GetDlgItem(IDOK)->GetHandle());
    const OWL::TRect client = dialog.GetClientRect();
    right = client.right - edit->geometry().right();
    button = client.bottom - ok->geometry().top();
    buttonRight = client.right - ok->geometry().left();
  };
  const auto step = Soon([&] {
    shown = Item(dialog, DlgModificaTestoCella::kTextEdit);
    gaps(rightGapBefore, buttonGapBefore, buttonRightBefore);
    const OWL::TRect frame = dialog.GetWindowRect();
    // The new size is the client size plus 120 by 80: a client area of 400 by 300 asks for 520 by
    // 380. The top left corner stays where it was.
    dialog.MoveWindow(frame.left, frame.top, dialog.GetClientRect().Width() + 120, dialog.GetClientRect().Height() + 80);
    // Lets pending resize and layout events arrive before the second measurement; without this the
    // old geometry could be read.
    QCoreApplication::processEvents();
    gaps(rightGapAfter, buttonGapAfter, buttonRightAfter);
    SetItem(dialog, DlgModificaTestoCella::kTextEdit, u"edited");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The line break must come back as CR LF, although a Qt text edit works with single line feeds
  // inside.
  EXPECT_EQ(shown, "line one\r\nline two");
  EXPECT_EQ(rightGapAfter, rightGapBefore);
  EXPECT_EQ(buttonGapAfter, buttonGapBefore);
  // The buttons move across with the right edge too (they only went down).
  EXPECT_EQ(buttonRightAfter, buttonRightBefore);
  EXPECT_EQ(Utf8(dialog.GetText()), "edited");
  EXPECT_GT(dialog.GetRememberedRect().Width(), 0);
}

TEST(DlgAvvisaMessaggi, ShowsTheMessageAndHelpOfTopic2201WithoutTopic) {
  // The help setting and the opener are global, so both are put back before the checks.
  const CStringW savedHelp = GetProgramSettings()->Help;
  GetProgramSettings()->Help = CStringW(u"online");
  std::vector<std::string> opened;
  // Records the address in place of opening it; true reports that it was handled.
  SetAppHelpOpener([&opened](OWL::TWindow*, const CStringW& target) {
    opened.push_back(Utf8(target));
    return true;
  });
  // The last argument is the message's topic. With 0 the help falls back to topic 2201, while the
  // next test passes 3024 and gets that topic.
  const TipoMessaggio message(nullptr, -1, 0, CStringW(u"ledger.ac2"), CStringW(u"File not available"), 0);
  DlgAvvisaMessaggi dialog(nullptr, message);
  dialog.SetAcousticSignal(true);
  std::string shown;
  bool boxShown = false;
  const auto step = Soon([&] {
    shown = Item(dialog, DlgAvvisaMessaggi::kMessageText);
    boxShown = dialog.IsItemChecked(DlgAvvisaMessaggi::kSignalBox);
    // Help leaves the dialog open, so the step can go on to the check box and the closing button.
    Press(dialog, QulDialogWindow::kHelpButton);
    // The signal was switched on before the run. Clearing it here shows that closing with "don't
    // warn" also takes over the box.
    dialog.CheckItem(DlgAvvisaMessaggi::kSignalBox, false);
    Press(dialog, DlgAvvisaMessaggi::kDontWarnButton);
  });
  EXPECT_EQ(dialog.Execute(), DlgAvvisaMessaggi::kDontWarn);
  ReleaseAppHelp();
  // The opener holds a reference to the local vector and must be gone before the test returns.
  SetAppHelpOpener(nullptr);
  GetProgramSettings()->Help = savedHelp;
  TipoMessaggio copy = message;
  // The expected text comes from the message's own formatting, so the test does not fix its
  // layout.
  EXPECT_EQ(shown, Utf8(copy.FormatText(true)));
  EXPECT_TRUE(boxShown);
  EXPECT_FALSE(dialog.GetAcousticSignal());
  // Stops the test if nothing was recorded, since the next line indexes the vector. An early
  // return here does no harm because the globals are already restored.
  ASSERT_EQ(opened.size(), 1u);
  // The message text travels in the query with its spaces written as plus signs. The search ends
  // at the ampersand, so whatever follows is not compared.
  EXPECT_NE(opened[0].find("/topic/2201?hds=File+not+available&"), std::string::npos);
}

// Covers the opposite direction of the check box: it is ticked by the step and taken over by OK.
TEST(DlgAvvisaMessaggi, OkTakesTheCheckBoxAndAMessageTopicIsItsHelp) {
  const TipoMessaggio message(nullptr, -1, 0, CStringW(), CStringW(u"Invalid date "), 3024);
  DlgAvvisaMessaggi dialog(nullptr, message);
  EXPECT_EQ(dialog.GetHelpTopic(), 3024);
  const auto step = Soon([&] {
    dialog.CheckItem(DlgAvvisaMessaggi::kSignalBox, true);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(dialog.GetAcousticSignal());
}

TEST(DlgFindReplacePrendiDati, EmptySearchTextAnswers2FromBothButtons) {
  for (unsigned button : {DlgFindReplacePrendiDati::kFindButton, DlgFindReplacePrendiDati::kReplaceAllButton}) {
    SCOPED_TRACE(button);
    // The search text is left unset, and replace mode is chosen so that both buttons can be
    // pressed. New settings for each button keep the runs independent.
    DatiRicerca settings(1, true);
    DlgFindReplacePrendiDati dialog(nullptr, settings);
    const auto step = Soon([&] { Press(dialog, button); });
    EXPECT_EQ(dialog.Execute(), DlgFindReplacePrendiDati::kNothingToSearch);
  }
}

TEST(DlgFindReplacePrendiDati, SearchModeHidesReplacingAndTheTextMovesToTheHistoryEnd) {
  DatiRicerca settings(1, false);
  settings.searchText = CStringW(u"b");
  // Filled from oldest to newest. It holds the current search text "b" and an empty entry, to show
  // how the dialog treats duplicates and blanks.
  for (const char16_t* entry : {u"a", u"b", u"", u"c"}) settings.searchHistory.Append(CStringW(entry));
  DlgFindReplacePrendiDati dialog(nullptr, settings);
  EXPECT_EQ(dialog.GetHelpTopic(), 2208);
  std::vector<std::string> items;
  bool replaceVisible = true;
  std::string caption;
  const auto step = Soon([&] {
    items = ComboItems(dialog, DlgFindReplacePrendiDati::kSearchCombo);
    // One visible control out of the three is enough to make this true, so the later EXPECT_FALSE
    // proves that all three are hidden.
    replaceVisible = dialog.GetDlgItem(DlgFindReplacePrendiDati::kReplaceCombo)->IsWindowVisible() ||
                     dialog.GetDlgItem(DlgFindReplacePrendiDati::kReplaceAllButton)->IsWindowVisible() ||
                     dialog.GetDlgItem(DlgFindReplacePrendiDati::kReplaceLabel)->IsWindowVisible();
    caption = Utf8(dialog.GetWindowText());
    // Chooses a text that is already in the history, so that the move to the end is tested and not
    // just an append.
    dialog.GetDlgItem(DlgFindReplacePrendiDati::kSearchCombo)->SetWindowText(CStringW(u"a"));
    dialog.CheckItem(DlgFindReplacePrendiDati::kWholeWordBox, true);
    Press(dialog, DlgFindReplacePrendiDati::kFindButton);
  });
  EXPECT_EQ(dialog.Execute(), DlgFindReplacePrendiDati::kFind);
  // The current text "b" comes first, then the history from newest to oldest without the empty
  // entry: c, b, a. The second "b" is the history's own and is not merged with the first.
  EXPECT_EQ(items, (std::vector<std::string>{"b", "c", "b", "a"}));
  EXPECT_FALSE(replaceVisible);
  EXPECT_EQ(caption, "Search");
  const DatiRicerca& result = dialog.GetSettings();
  EXPECT_EQ(Utf8(result.searchText), "a");
  EXPECT_EQ(Utf8(result.searchNeedle), "A");  // match case off: the needle is upper case
  EXPECT_TRUE(result.wholeWord);
  std::vector<std::string> history;
  for (const CStringW& entry : result.searchHistory) history.push_back(Utf8(entry));
  // Starting from a, b, "", c, the old "a" is taken out and added at the end. The empty entry is
  // skipped in the list shown but stays in the history.
  EXPECT_EQ(history, (std::vector<std::string>{"b", "", "c", "a"}));
}

// Search mode left empty space where the replace row and "Replace all" were.
TEST(DlgFindReplacePrendiDati, SearchModeLeavesNoGaps) {
  // The -1 values mark a place that was not measured.
  struct Place {
    int top = -1;
    int height = -1;
  };
  // Runs one dialog in the given mode, reads the positions while it is visible and hands them back
  // through the references. Cancel ends the run, so no search is started.
  const auto measure = [](bool replaceMode, Place& wholeWord, Place& cancel, Place& findButton, int& clientHeight) {
    DatiRicerca settings(1, replaceMode);
    DlgFindReplacePrendiDati dialog(nullptr, settings);
    const auto step = Soon([&] {
      const auto top = [&](unsigned id) {
        const auto* widget = static_cast<QWidget*>(dialog.GetDlgItem(id)->GetHandle());
        return Place{widget->geometry().top(), widget->geometry().height()};
      };
      wholeWord = top(DlgFindReplacePrendiDati::kWholeWordBox);
      cancel = top(IDCANCEL);
      findButton = top(DlgFindReplacePrendiDati::kFindButton);
      clientHeight = dialog.GetClientRect().Height();
      Press(dialog, IDCANCEL);
    });
    dialog.Execute();
  };
  Place replaceWholeWord, replaceCancel, replaceFind, searchWholeWord, searchCancel, searchFind;
  int replaceHeight = 0;
  int searchHeight = 0;
  measure(true, replaceWholeWord, replaceCancel, replaceFind, replaceHeight);
  measure(false, searchWholeWord, searchCancel, searchFind, searchHeight);
  // The height saved by hiding the replace row is also the distance the controls below it must
  // move up. If the client height falls from 300 to 270, a check box at 100 has to be at 70.
  const int rowStep = replaceHeight - searchHeight;
  EXPECT_GT(rowStep, 0);
  EXPECT_EQ(searchWholeWord.top, replaceWholeWord.top - rowStep);
  // Cancel takes the place of "Replace all", right under Find.
  // (two button steps below Find in the replace dialog, one in search mode).
  EXPECT_EQ(searchFind.top, replaceFind.top);
  // Dividing by 2.0 keeps the half pixel: 61 pixels for two steps give 30.5, and the tolerance of
  // one accepts a single step of 30 or 31.
  EXPECT_NEAR(searchCancel.top - searchFind.top, (replaceCancel.top - replaceFind.top) / 2.0, 1.0);
}

// Here the history does not yet contain the current replacement, so "new" heads the list once,
// followed by "older".
TEST(DlgFindReplacePrendiDati, ReplaceModeShowsTheReplaceTextAndItsHistory) {
  DatiRicerca settings(1, true);
  settings.searchText = CStringW(u"old");
  settings.replaceText = CStringW(u"new");
  settings.replaceHistory.Append(CStringW(u"older"));
  DlgFindReplacePrendiDati dialog(nullptr, settings);
  EXPECT_EQ(dialog.GetHelpTopic(), 2209);
  std::string caption;
  std::vector<std::string> items;
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    items = ComboItems(dialog, DlgFindReplacePrendiDati::kReplaceCombo);
    Press(dialog, DlgFindReplacePrendiDati::kReplaceAllButton);
  });
  EXPECT_EQ(dialog.Execute(), DlgFindReplacePrendiDati::kReplaceAll);
  EXPECT_EQ(caption, "Replace");
  EXPECT_EQ(items, (std::vector<std::string>{"new", "older"}));
  EXPECT_EQ(Utf8(dialog.GetSettings().replaceText), "new");
  // Running the replacement adds "new" to the one entry that was there, which makes two.
  EXPECT_EQ(dialog.GetSettings().replaceHistory.GetCount(), 2);
}

// The text is compared with its CR LF line break, and the flag starts as false so that the check
// depends on the step having read the control.
TEST(DlgAboutTxt, ShowsTheTextReadOnly) {
  DlgAboutTxt dialog(nullptr, CStringW(u"Copyright line\r\nSecond line"));
  std::string shown;
  bool readOnly = false;
  const auto step = Soon([&] {
    shown = Item(dialog, DlgAboutTxt::kTextEdit);
    readOnly = static_cast<QPlainTextEdit*>(dialog.GetDlgItem(DlgAboutTxt::kTextEdit)->GetHandle())->isReadOnly();
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, "Copyright line\r\nSecond line");
  EXPECT_TRUE(readOnly);
}

TEST(QulDialogWindow, HelpButtonAndF1ShowTheTopicWithTheCaption) {
  const CStringW savedHelp = GetProgramSettings()->Help;
  GetProgramSettings()->Help = CStringW(u"online");
  std::vector<std::string> opened;
  SetAppHelpOpener([&opened](OWL::TWindow*, const CStringW& target) {
    opened.push_back(Utf8(target));
    return true;
  });
  // A plain input box serves to test the help handling of the dialog base class.
  DlgInputBox box(nullptr, CStringW(u"Prompt"), CStringW());
  // Has to be set before the run, because the step checks at once that the help button is enabled.
  box.SetHelpTopic(2410);
  bool helpEnabled = false;
  const auto step = Soon([&] {
    helpEnabled = box.GetDlgItem(QulDialogWindow::kHelpButton)->IsWindowEnabled();
    Press(box, QulDialogWindow::kHelpButton);
    auto* edit = static_cast<QWidget*>(box.GetDlgItem(DlgInputBox::kValueEdit)->GetHandle());
    edit->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes to the edit, not to the dialog, as it would for a user who is typing; F1 must
    // therefore work from a child control. sendEvent delivers it before returning, so the address
    // is recorded before Cancel closes the box.
    QApplication::sendEvent(edit, &f1);
    Press(box, IDCANCEL);
  });
  EXPECT_EQ(box.Execute(), IDCANCEL);
  ReleaseAppHelp();
  SetAppHelpOpener(nullptr);
  GetProgramSettings()->Help = savedHelp;
  EXPECT_TRUE(helpEnabled);
  // Two addresses are expected, one from the button and one from F1. As the checks come after the
  // cleanup, a failed assertion leaves no opener pointing at the local vector.
  ASSERT_EQ(opened.size(), 2u);
  // The caption "Input value" is sent with the topic, not the prompt passed to the constructor.
  EXPECT_NE(opened[0].find("/topic/2410?hds=Input+value&"), std::string::npos);
  EXPECT_EQ(opened[1], opened[0]);
}
