// Property sheets: the pages' load/save protocol, refusals that keep the
// sheet open, pages never shown, captions and titles, and the print sheet's
// action codes.
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/MenuMnemonics.h"
#include "document/QulAction.h"
#include "shell/AppGlobals.h"
#include "test_shell_ui_support.h"
#include "shell/LanguageModule.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertyPage.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/TSplitButton.h"

namespace {

// Loaded at the first call and kept in a static, so the pointer handed to the pages stays valid
// for the whole run. It is null when loading gave no module.
const LanguageModule* TestModule() {
  static const std::unique_ptr<LanguageModule> module = LanguageModule::Load(QUILLO_TEST_DATA_DIR "/shell_ui/lang_test");
  return module.get();
}

// The records the owner keeps; the pages work on them.
struct Options {
  CStringW name;
  CStringW year;
  CStringW third;
};

// A page that edits one text of the record: it loads on set-up and when
// activated while not loaded, saves when left, and refuses an empty text (or,
// for the year, a text that is not four digits).
class TextPage : public TLPropertyPage {
 public:
  // The sheet handed to the base takes in the page: GetPage(1) later finds the one made second.
  // The value and the log are kept as references, so both must outlive the page. The title text is
  // left empty, and the titles seen are then "General" for 5901 and "Period" for 5902.
  TextPage(TLPropertySheet* sheet, unsigned resourceId, CStringW& value, std::vector<std::string>& log,
           const std::string& name)
      : TLPropertyPage(sheet, resourceId, CStringW(), TestModule()),
        m_edit(new TLEdit(this, 20)),
        m_value(value),
        m_log(log),
        m_name(name) {}

  TLEdit* Edit() { return m_edit; }
  // The check counts characters: "2016" has four and passes, "20x" has three and is refused.
  bool fourDigits = false;
  // When false, the page can be left with any text, so that a refusal comes first when OK applies
  // the pages.
  bool saveOnLeave = true;

  void LoadData() override {
    m_log.push_back("load " + m_name);
    m_edit->SetText(m_value);
    // Clearing the flag keeps SetActive from loading a second time and lets SaveData write to the
    // record from now on.
    m_notLoaded = false;
  }
  bool SaveData() override {
    // The edit of a page not loaded does not hold the record's text, so nothing is written or
    // logged, and true keeps the page from blocking OK.
    if (m_notLoaded) return true;
    const CStringW text = m_edit->GetText();
    const bool valid = text.HasText() && (!fourDigits || text.GetLength() == 4);
    // Logged before the return, so that refusals show in the order of events too.
    m_log.push_back((valid ? "save " : "refuse ") + m_name);
    if (!valid) return false;
    // Reached with a valid text only; a refused one leaves the record as it was.
    m_value = text;
    return true;
  }
  // Does nothing for a page already loaded, so edits survive a change of pages unless the page was
  // marked not loaded in between.
  int SetActive() override {
    if (m_notLoaded) LoadData();
    return 0;
  }
  // True means the page refuses to be left. The save is part of the question: a valid text is
  // already in the record when this returns false. With saveOnLeave off, SaveData is not called at
  // all.
  bool KillActive() override { return saveOnLeave && !SaveData(); }
  void ShowHelp() override { m_log.push_back("help " + m_name + ": " + Utf8(GetFullTitle())); }

 protected:
  // The base goes first, so that the controls are set up before LoadData puts the text into the
  // edit. This load also clears the flag, which is why opening the sheet logs a single "load".
  void SetupWindow() override {
    TLPropertyPage::SetupWindow();
    LoadData();
  }

 private:
  TLEdit* m_edit;
  CStringW& m_value;
  std::vector<std::string>& m_log;
  std::string m_name;
};

// The handlers run inside click(), so a step can look at the sheet right after it. The id must
// name a push button.
void ClickButton(OWL::TDialog& dialog, unsigned id) {
  auto* button = static_cast<QPushButton*>(dialog.GetDlgItem(id)->GetHandle());
  button->click();
}

}  // namespace

// Follows two pages from opening to OK: each loads when it comes to the front, the first saves
// when it is left, and OK saves both. The log at the end fixes the order.
TEST(PropertySheet, PagesLoadWhenFirstShownAndSaveWhenLeftAndOnOk) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW()};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  auto* general = new TextPage(&sheet, 5901, options.name, log, "general");
  auto* period = new TextPage(&sheet, 5902, options.year, log, "period");
  sheet.MarkPagesNotLoaded(true);

  std::string shownFirst;
  std::string shownSecond;
  bool periodMadeEarly = true;
  const auto step1 = Soon([&] {
    shownFirst = Utf8(general->Edit()->GetText());
    // Read before SelectPage(1), which makes the window of the second page.
    periodMadeEarly = period->IsWindow();
    general->Edit()->SetText(CStringW(u"Beta"));
    // Leaving the first page stores "Beta"; then the second page is made and loads "2014", so its
    // edit can be read on the next line.
    sheet.SelectPage(1);
    shownSecond = Utf8(period->Edit()->GetText());
    period->Edit()->SetText(CStringW(u"2015"));
    ClickButton(sheet, IDOK);
  });
  EXPECT_EQ(sheet.Execute(), IDOK);

  EXPECT_EQ(shownFirst, "Alpha");
  EXPECT_FALSE(periodMadeEarly);  // a page's window is made when it is first shown
  EXPECT_EQ(shownSecond, "2014");
  EXPECT_EQ(Utf8(options.name), "Beta");
  EXPECT_EQ(Utf8(options.year), "2015");
  EXPECT_EQ(sheet.GetClosingPageIndex(), 1);
  // The first three entries come from opening the sheet and changing the page. OK adds the last
  // three: the front page is left, which saves "period", then both pages are applied in their
  // order.
  const std::vector<std::string> expected{"load general", "save general", "load period",
                                          "save period",  "save general", "save period"};
  EXPECT_EQ(log, expected);
}

// An invalid year blocks both ways out, the change of page and OK. Once the text is valid, the
// same OK closes the sheet.
TEST(PropertySheet, RefusedPageKeepsTheSheetOpenUntilItsInputIsValid) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW()};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  new TextPage(&sheet, 5901, options.name, log, "general");
  auto* period = new TextPage(&sheet, 5902, options.year, log, "period");
  period->fourDigits = true;

  bool openAfterRefusedOk = false;
  bool leftInvalidPage = true;
  int frontAfterRefusal = -1;
  const auto step2 = Soon([&] {
    sheet.SelectPage(1);
    period->Edit()->SetText(CStringW(u"20x"));
    // KillActive of the year page answers true for "20x", so SelectPage gives false and the page
    // stays in front.
    leftInvalidPage = sheet.SelectPage(0);
    ClickButton(sheet, IDOK);
    // Lets a close that might be waiting in the event queue take place, so that the check for an
    // open sheet means something.
    QCoreApplication::processEvents();
    openAfterRefusedOk = sheet.IsWindow();
    frontAfterRefusal = sheet.GetCurrentPageIndex();
    period->Edit()->SetText(CStringW(u"2016"));
    ClickButton(sheet, IDOK);
  });
  EXPECT_EQ(sheet.Execute(), IDOK);

  EXPECT_FALSE(leftInvalidPage);
  EXPECT_TRUE(openAfterRefusedOk);
  EXPECT_EQ(frontAfterRefusal, 1);
  EXPECT_EQ(Utf8(options.year), "2016");
}

// Here the refusal comes from a page that is not in front when OK is pressed. The sheet stays open
// and goes back to the refusing page, so the user sees what to correct.
TEST(PropertySheet, ApplyRefusalOfAnotherPageBringsThatPageToTheFront) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW()};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  auto* general = new TextPage(&sheet, 5901, options.name, log, "general");
  // Otherwise the empty name would already be refused on leaving the page, and SelectPage(1) would
  // not bring the second one to the front.
  general->saveOnLeave = false;
  new TextPage(&sheet, 5902, options.year, log, "period");

  bool open = false;
  int front = -1;
  const auto step3 = Soon([&] {
    general->Edit()->SetText(CStringW());
    sheet.SelectPage(1);
    ClickButton(sheet, IDOK);
    QCoreApplication::processEvents();
    open = sheet.IsWindow();
    front = sheet.GetCurrentPageIndex();
    // The refused OK left the sheet open; without this Execute would not return.
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_EQ(front, 0);
  EXPECT_EQ(Utf8(options.name), "Alpha");  // Cancel: the record keeps its value
}

TEST(PropertySheet, PagesNeverShownKeepTheirRecordsUntouched) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW(u"keep")};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  new TextPage(&sheet, 5901, options.name, log, "general");
  auto* period = new TextPage(&sheet, 5902, options.year, log, "period");
  auto* third = new TextPage(&sheet, 5903, options.third, log, "third");
  sheet.MarkPagesNotLoaded(true);

  // OK at once, without a change of page: the second and third pages get no window.
  const auto step4 = Soon([&] { ClickButton(sheet, IDOK); });
  EXPECT_EQ(sheet.Execute(), IDOK);

  EXPECT_FALSE(period->IsWindow());
  EXPECT_FALSE(third->IsWindow());
  EXPECT_EQ(Utf8(options.year), "2014");
  EXPECT_EQ(Utf8(options.third), "keep");
  // OK: the page in front is left, then applied; the others are not asked.
  const std::vector<std::string> expected{"load general", "save general", "save general"};
  EXPECT_EQ(log, expected);
}

// A page shown before keeps its old text in the edit. Marking it not loaded makes its next
// activation read the record again, which is needed when another page or the program has changed
// it.
TEST(PropertySheet, MarkingPagesNotLoadedMakesShownPagesReloadWhenActivated) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW()};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  auto* general = new TextPage(&sheet, 5901, options.name, log, "general");
  new TextPage(&sheet, 5902, options.year, log, "period");

  std::string reloaded;
  const auto step5 = Soon([&] {
    sheet.SelectPage(1);
    // Changed after the first page was left, because leaving it saves "Alpha" into this same
    // record and would overwrite the new text.
    options.name = CStringW(u"Changed elsewhere");
    // One page can mark the pages of its whole sheet, itself included.
    sheet.GetPage(1)->MarkSheetPagesNotLoaded(true);
    // The front page has its data and must count as loaded again; while marked, its SaveData would
    // return true without storing anything.
    sheet.GetPage(1)->SetNotLoaded(false);
    sheet.SelectPage(0);
    reloaded = Utf8(general->Edit()->GetText());
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  EXPECT_EQ(reloaded, "Changed elsewhere");
}

// The detail goes in brackets after the title, and an empty one takes the brackets away too. The
// sheet need not be running for this.
TEST(PropertySheet, CaptionDetailFollowsTheTitle) {
  TLPropertySheet sheet(nullptr, CStringW(u"Balance"));
  sheet.SetCaptionDetail(CStringW(u"2014"));
  EXPECT_EQ(Utf8(sheet.GetWindowText()), "Balance [2014]");
  sheet.SetCaptionDetail(CStringW());
  EXPECT_EQ(Utf8(sheet.GetWindowText()), "Balance");
}

// A detail given before the sheet runs (the favourite in use) is still in
// the caption once the sheet is up.
TEST(PropertySheet, CaptionDetailSetBeforeTheRunShowsInTheOpenSheet) {
  CStringW value;
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Balance"));
  new TextPage(&sheet, 5901, value, log, "general");
  sheet.SetCaptionDetail(CStringW(u"Quarterly"));
  std::string shown;
  const auto step = Soon([&] {
    shown = Utf8(sheet.GetWindowText());
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  sheet.Execute();
  EXPECT_EQ(shown, "Balance [Quarterly]");
}

TEST(PropertySheet, FullTitleJoinsSheetAndPageTitles) {
  CStringW value;
  std::vector<std::string> log;
  // Without a sheet there is nothing to join and the page's own title stands alone.
  TextPage alone(nullptr, 5901, value, log, "alone");
  EXPECT_EQ(Utf8(alone.GetFullTitle()), "General");

  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  auto* page = new TextPage(&sheet, 5902, value, log, "period");
  std::string full;
  std::string cut;
  const auto step6 = Soon([&] {
    full = Utf8(page->GetFullTitle());
    // The whole title "Options - Period" has 16 characters; the first 9 are "Options -", cut
    // without regard to words.
    cut = Utf8(page->GetFullTitle(9));
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  sheet.Execute();
  EXPECT_EQ(full, "Options - Period");
  EXPECT_EQ(cut, "Options -");
}

TEST(PropertySheet, SplitButtonsStandLeftOfOkOnlyWithText) {
  CStringW value;
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  new TextPage(&sheet, 5901, value, log, "general");
  // The buttons given text here through the two constants are read back below as 200 and 201.
  sheet.SetSplitButtonText(TLPropertySheet::kSplitButton1, CStringW(u"Second"));
  sheet.SetSplitButtonText(TLPropertySheet::kSplitButton2, CStringW(u"Third"));

  OWL::TRect ok, cancel, first, second;
  bool visible[2] = {false, false};
  // The rectangles are taken while the sheet is open and compared after it has closed.
  const auto step7 = Soon([&] {
    ok = sheet.GetDlgItem(IDOK)->GetWindowRect();
    cancel = sheet.GetDlgItem(IDCANCEL)->GetWindowRect();
    first = sheet.GetSplitButton(200)->GetWindowRect();
    second = sheet.GetSplitButton(201)->GetWindowRect();
    visible[0] = sheet.GetSplitButton(200)->IsWindowVisible();
    visible[1] = sheet.GetSplitButton(201)->IsWindowVisible();
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  sheet.Execute();
  // The step from one button to the next, taken from OK and Cancel. With OK at 300 and Cancel at
  // 400 it is 100, so the first split button stands at 200 and the second at 100. Comparing whole
  // rectangles checks size and height as well.
  const int pitch = cancel.left - ok.left;
  EXPECT_GT(pitch, 0);
  EXPECT_EQ(first, ok.OffsetBy(-pitch, 0));
  EXPECT_EQ(second, ok.OffsetBy(-2 * pitch, 0));
  EXPECT_TRUE(visible[0]);
  EXPECT_TRUE(visible[1]);
}

// Two sheets, one after the other, so that the choice recorded by one cannot show in the other.
// Both end with IDOK; GetSplitChoice tells a plain click from an entry of the drop-down.
TEST(PropertySheet, SplitButtonWithoutMenuActsAsOkAndDropDownEntryIsRecorded) {
  CStringW value(u"x");
  std::vector<std::string> log;
  {
    TLPropertySheet sheet(nullptr, CStringW(u"Options"));
    new TextPage(&sheet, 5901, value, log, "general");
    sheet.SetSplitButtonText(200, CStringW(u"Apply all"));
    const auto step8 = Soon([&] { static_cast<QPushButton*>(sheet.GetSplitButton(200)->GetHandle())->click(); });
    EXPECT_EQ(sheet.Execute(), IDOK);
    EXPECT_FALSE(sheet.GetSplitChoice(200));
  }
  {
    TLPropertySheet sheet(nullptr, CStringW(u"Options"));
    new TextPage(&sheet, 5901, value, log, "general");
    // Sends the command of a drop-down entry directly. 205 is credited to button 200, and button
    // 201 stays without a choice.
    const auto step9 = Soon([&] { sheet.EvCommand(205, nullptr, 0); });
    EXPECT_EQ(sheet.Execute(), IDOK);
    EXPECT_TRUE(sheet.GetSplitChoice(200));
    EXPECT_EQ(sheet.GetSplitCommand(200), 205);
    EXPECT_FALSE(sheet.GetSplitChoice(201));
  }
}

namespace {

// Runs a print sheet of two pages: the step acts once the sheet is up; the
// menu entry (when given) is chosen from the drop-down that opens.
struct PrintRun {
  // What is left of a run after its sheet is gone: the sheet is a local of RunPrintSheet, so its
  // results are copied here.
  int result = 0;
  int action = 0;
  int closingPage = -1;
  std::string splitText;
  std::vector<std::string> menuTexts;
};

PrintRun RunPrintSheet(const std::function<void(TLPrintPropertySheet&)>& step, const QString& menuEntry = QString()) {
  // The texts and the log are declared before the sheet, so they are destroyed after it; the pages
  // refer to them.
  CStringW first(u"a");
  CStringW second(u"b");
  std::vector<std::string> log;
  TLPrintPropertySheet sheet(nullptr, CStringW(u"Report"));
  new TextPage(&sheet, 5901, first, log, "general");
  new TextPage(&sheet, 5902, second, log, "period");
  PrintRun run;
  std::unique_ptr<QTimer> menuStep;
  if (!menuEntry.isEmpty()) {
    // The step that opens the menu does not get control back until the menu has closed. The choice
    // is therefore made by a second timer, set up beforehand, that waits for a popup menu to
    // appear.
    menuStep = WhenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
              [&run, menuEntry] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // All texts are gathered before an entry is triggered, with "-" for a separator,
                // so the list is complete whatever the choice does.
                for (QAction* action : menu->actions()) {
                  if (action->isSeparator()) {
                    run.menuTexts.push_back("-");
                    continue;
                  }
                  run.menuTexts.push_back(action->text().toStdString());
                }
                for (QAction* action : menu->actions()) {
                  // The text is compared with its "&". One that matches no entry triggers nothing,
                  // which is how a test closes the menu without a choice.
                  if (action->text() == menuEntry) action->trigger();
                }
                // Needed when no entry matched: the menu would stay open and the step would not go
                // on.
                menu->close();
              });
  }
  const auto step11 = Soon([&] {
    // Read before the test's own step, which may close the sheet.
    run.splitText = Utf8(sheet.GetSplitButton(200)->GetWindowText());
    step(sheet);
  });
  run.result = sheet.Execute();
  run.action = sheet.GetAction();
  run.closingPage = sheet.GetClosingPageIndex();
  return run;
}

}  // namespace

TEST(PrintPropertySheet, OkButtonIsPreview) {
  const PrintRun run = RunPrintSheet([](TLPrintPropertySheet& sheet) {
    EXPECT_EQ(Utf8(sheet.GetDlgItem(IDOK)->GetWindowText()), "Previe&w");
    ClickButton(sheet, IDOK);
  });
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.action, TLPrintPropertySheet::kPreview);
  EXPECT_EQ(run.splitText, "P&rint \u25BC");
}

namespace {

// The widgets that Tab reaches from a widget, in order, until it comes back.
std::vector<QWidget*> TabStopsFrom(QWidget* start) {
  // The focus chain is a ring of all widgets in the window, also those Tab passes over, so each is
  // tested for Tab focus, visibility and being enabled. The start itself is not in the list.
  std::vector<QWidget*> stops;
  for (QWidget* widget = start->nextInFocusChain(); widget != nullptr && widget != start;
       widget = widget->nextInFocusChain()) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()) stops.push_back(widget);
    // Ends the walk at 21 stops in case the ring does not lead back to the start.
    if (stops.size() > 20) break;
  }
  return stops;
}

QWidget* HandleOf(OWL::TWindow* window) { return static_cast<QWidget*>(window->GetHandle()); }

// Sends the press straight to the widget, so the window need not be active on the desktop. It has
// been handled when this returns.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}

}  // namespace

// From the keyboard the sheet opened on OK, Tab went OK, Cancel, Help, the
// tabs and only then the page; Ctrl+Tab did not change the page and OK,
// Cancel and Help had no letters.
TEST(PropertySheet, KeyboardStartsInThePageAndCtrlTabChangesThePage) {
  Options options{CStringW(u"Alpha"), CStringW(u"2014"), CStringW(u"x")};
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  auto* general = new TextPage(&sheet, 5901, options.name, log, "general");
  auto* period = new TextPage(&sheet, 5902, options.year, log, "period");

  QWidget* focusOnOpen = nullptr;
  QWidget* firstField = nullptr;
  // The stops after the page's field, before Tab comes back to it.
  std::vector<QWidget*> stops;
  std::vector<QWidget*> expectedStops;
  int afterCtrlTab = -1;
  int afterCtrlShiftTab = -1;
  int afterCtrlPageDown = -1;
  std::vector<std::string> letters;
  bool framed = false;
  const auto step = Soon([&] {
    QWidget* window = HandleOf(&sheet);
    // The window's own focus widget is asked, since the application's is null while the window is
    // not active.
    focusOnOpen = window->focusWidget();
    firstField = HandleOf(general->Edit());
    stops = TabStopsFrom(HandleOf(general->Edit()));
    // After the field Tab should reach OK, Cancel, Help and the tab bar, and then the field again.
    expectedStops = {HandleOf(sheet.GetDlgItem(IDOK)), HandleOf(sheet.GetDlgItem(IDCANCEL)),
                     HandleOf(sheet.GetDlgItem(TLPropertySheet::kHelpButton)), window->findChild<QTabBar*>()};
    for (unsigned id : {unsigned(IDOK), unsigned(IDCANCEL), unsigned(TLPropertySheet::kHelpButton)})
      letters.push_back(Utf8(sheet.GetDlgItem(id)->GetWindowText()));
    // The frame around the page has no id, so it is found by its shape and by enclosing the page's
    // rectangle.
    for (QFrame* frame : window->findChildren<QFrame*>()) {
      if (frame->frameShape() == QFrame::StyledPanel && frame->geometry().contains(HandleOf(general)->geometry()))
        framed = true;
    }
    // Each key goes to the edit of the page in front at that moment: the general page, the period
    // page after Ctrl+Tab, and the general page again after the way back.
    SendKey(HandleOf(general->Edit()), Qt::Key_Tab, Qt::ControlModifier);
    afterCtrlTab = sheet.GetCurrentPageIndex();
    // Qt reports Tab with Shift as Key_Backtab, not as Key_Tab.
    SendKey(HandleOf(period->Edit()), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    afterCtrlShiftTab = sheet.GetCurrentPageIndex();
    SendKey(HandleOf(general->Edit()), Qt::Key_PageDown, Qt::ControlModifier);
    afterCtrlPageDown = sheet.GetCurrentPageIndex();
    ClickButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  EXPECT_EQ(focusOnOpen, firstField);
  EXPECT_EQ(stops, expectedStops);
  EXPECT_EQ(afterCtrlTab, 1);
  EXPECT_EQ(afterCtrlShiftTab, 0);
  EXPECT_EQ(afterCtrlPageDown, 1);
  EXPECT_EQ(letters, (std::vector<std::string>{"&OK", "&Cancel", "&Help"}));
  EXPECT_TRUE(framed);
}

TEST(PrintPropertySheet, ExcelChosenOnTheSplitButtonGivesActionFourAndThePageInFront) {
  const PrintRun run = RunPrintSheet(
      [](TLPrintPropertySheet& sheet) {
        // The second page is brought to the front so that the closing page, 1, differs from the
        // page the sheet opens with.
        sheet.SelectPage(1);
        QWidget* button = static_cast<QWidget*>(sheet.GetSplitButton(200)->GetHandle());
        // The press on the split button opens its menu inside sendEvent, and RunPrintSheet picks
        // the Excel entry there. The event needs the point both within the button and on the
        // screen.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
      },
      QStringLiteral("Export To MS Exce&l"));
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.action, TLPrintPropertySheet::kExcel);
  EXPECT_EQ(run.closingPage, 1);
  // No printer is set up here: the entry reads "Print", not "Print To " with no name.
  const std::vector<std::string> expected{"P&rint",            "Print To ...",      "-",
                                          "Export To &Pdf",    "Export To &Html",   "Export To MS Exce&l",
                                          "Copy To Clipboard"};
  EXPECT_EQ(run.menuTexts, expected);
}

// After the split button's menu closed without a choice, Enter opened the
// menu again instead of running the default button (Preview).
TEST(PrintPropertySheet, EnterAfterAClosedMenuRunsTheDefaultButton) {
  bool focusStayed = false;
  const PrintRun run = RunPrintSheet(
      [&focusStayed](TLPrintPropertySheet& sheet) {
        QWidget* button = static_cast<QWidget*>(sheet.GetSplitButton(200)->GetHandle());
        // Remembered to show that the menu returns the focus to where it was and does not leave it
        // on the split button.
        QWidget* before = button->window()->focusWidget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);  // the menu opens and closes without a choice
        QWidget* focused = button->window()->focusWidget();
        focusStayed = focused == before && focused != button;
        if (!focusStayed) {
          sheet.EndDialog(IDCANCEL);  // Enter would only open the menu again
          return;
        }
        // Sent to the widget that has the focus, as a real key would be; from there it must reach
        // the default button, which gives kPreview.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focused, &enter);
      },
      QStringLiteral("no such entry"));
  EXPECT_TRUE(focusStayed);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.action, TLPrintPropertySheet::kPreview);
}

// A plain click on the split button opens the menu as well, since the print sheet gives it one. No
// page was changed, so the closing page is 0.
TEST(PrintPropertySheet, PrinterEntryGivesActionOne) {
  const PrintRun run = RunPrintSheet(
      [](TLPrintPropertySheet& sheet) { static_cast<QPushButton*>(sheet.GetSplitButton(200)->GetHandle())->click(); },
      QStringLiteral("P&rint"));
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.action, TLPrintPropertySheet::kPrint);
  EXPECT_EQ(run.closingPage, 0);
}

namespace {

// Filled by RecordPrinterSetup, which has no other way to hand its calls to the test. It is
// cleared before each case.
std::vector<OWL::TWindow*> g_printerSetupParents;
void RecordPrinterSetup(OWL::TWindow* parent) { g_printerSetupParents.push_back(parent); }

// An application that is present but has no printer; its presence is what the set-up test needs.
class StubApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// Lets a test switch the active data window on and off between runs.
class DataWindowHost : public IQulActionHost {
 public:
  bool HasActiveDataWindow() override { return active; }
  bool active = false;
};

}  // namespace

// Regression: the printer set-up opened without an application or an active
// data window. With both it opens over the sheet, which stays open.
TEST(PrintPropertySheet, PrinterSetupNeedsTheApplicationAndAnActiveDataWindow) {
  StubApp app;
  DataWindowHost host;
  // The set-up function, the action host and the application are shared by the program. The
  // earlier ones are kept and put back at the end, since app and host live on this test's stack.
  const PrinterSetupFunction previousSetup = SetPrinterSetupFunction(&RecordPrinterSetup);
  IQulActionHost* previousHost = SetQulActionHost(&host);
  IAppObject* previousApp = GetAppObject();
  struct Case {
    const char* name;
    bool withApp;
    bool activeWindow;
    bool opens;
  };
  // The four combinations of the two conditions; the set-up opens in the last one alone.
  for (const Case& c : {Case{"neither", false, false, false}, Case{"no data window", true, false, false},
                        Case{"no application", false, true, false}, Case{"both", true, true, true}}) {
    SCOPED_TRACE(c.name);
    SetAppObject(c.withApp ? &app : nullptr);
    host.active = c.activeWindow;
    g_printerSetupParents.clear();
    OWL::TWindow* sheetWindow = nullptr;
    bool openAfter = false;
    const PrintRun run = RunPrintSheet([&](TLPrintPropertySheet& sheet) {
      sheetWindow = &sheet;
      sheet.EvCommand(403, nullptr, 0);
      // Asked before Cancel, to show that the printer set-up command does not close the sheet.
      openAfter = sheet.IsWindow();
      ClickButton(sheet, IDCANCEL);
    });
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.action, 0);
    // The sheet itself is expected as parent, once. It is gone by now, so the pointers are
    // compared and not followed.
    EXPECT_EQ(g_printerSetupParents, c.opens ? std::vector<OWL::TWindow*>{sheetWindow}
                                             : std::vector<OWL::TWindow*>{});
  }
  SetAppObject(previousApp);
  SetQulActionHost(previousHost);
  SetPrinterSetupFunction(previousSetup);
}

namespace {

class NamedPrinterApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW& device, CStringW& port) override {
    device = CStringW(u"HP&Lab");
    port = CStringW(u"lp0");
    return true;
  }
};

}  // namespace

// The Print menu names the printer as it stands: the "&" of "HP&Lab" is no
// mnemonic, which would take the letter of "Export To MS Exce&l", and each
// letter of the menu reaches one item.
TEST(PrintPropertySheet, PrinterNameWithAnAmpersandTakesNoMnemonic) {
  NamedPrinterApp app;
  IAppObject* previousApp = GetAppObject();
  // Set before the sheet is made, so that its Print menu can ask this application for the
  // printer's name.
  SetAppObject(&app);
  std::string printText;
  std::vector<std::string> repeated;
  const PrintRun run = RunPrintSheet([&](TLPrintPropertySheet& sheet) {
    const OWL::TMenu& menu = sheet.GetSplitButton(200)->GetMenu();
    // Entry 0 read directly from the menu, which need not be opened. In a menu text "&&" stands
    // for a plain "&", so "HP&&Lab" shows as "HP&Lab" and takes no letter. The port is not part of
    // the text.
    printText = Utf8(menu.GetMenuString(0, MF_BYPOSITION));
    repeated = menutest::RepeatedMnemonics(menu, "Print");
    ClickButton(sheet, IDCANCEL);
  });
  SetAppObject(previousApp);
  EXPECT_EQ(run.result, IDCANCEL);
  EXPECT_EQ(printText, "Print To HP&&Lab");
  EXPECT_EQ(repeated, std::vector<std::string>{});
}

TEST(PrintPropertySheet, CommandsMapToActionCodes) {
  struct Case {
    unsigned command;
    int action;
  };
  // The codes skip 403, the printer set-up, which prints nothing and gives 0 like the split
  // button's own 200. So 402 gives 2 but 404 gives 3.
  const Case cases[] = {{401, 1}, {402, 2}, {404, 3}, {405, 4}, {406, 5}, {407, 6}, {403, 0}, {200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(TLPrintPropertySheet::ActionOfCommand(c.command), c.action);
  }
}

// Help goes to the page in front, first through the button and then, after a change of page,
// through F1 in its edit.
TEST(PropertySheet, HelpButtonAndF1ShowTheHelpOfThePageInFront) {
  CStringW first(u"a");
  CStringW second(u"b");
  std::vector<std::string> log;
  TLPropertySheet sheet(nullptr, CStringW(u"Options"));
  new TextPage(&sheet, 5901, first, log, "general");
  auto* period = new TextPage(&sheet, 5902, second, log, "period");
  const auto step = Soon([&] {
    ClickButton(sheet, TLPropertySheet::kHelpButton);
    sheet.SelectPage(1);
    auto* edit = static_cast<QWidget*>(period->Edit()->GetHandle());
    edit->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The edit is sent the key, but the help that answers is the page's, so the press must travel
    // up from the edit.
    QApplication::sendEvent(edit, &f1);
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  // The entries in the middle come from SelectPage(1). Nothing follows the second help because
  // Cancel closes the sheet without saving a page.
  const std::vector<std::string> expected{"load general", "help general: Options - General", "save general",
                                          "load period", "help period: Options - Period"};
  EXPECT_EQ(log, expected);
}

TEST(PropertySheet, EscapeInAPageCancelsTheSheetAndEnterIsOk) {
  CStringW value(u"a");
  std::vector<std::string> log;
  // Each key gets a sheet of its own: Escape must end it with IDCANCEL and Return with IDOK.
  for (const auto& [key, expected] : {std::pair{Qt::Key_Escape, IDCANCEL}, std::pair{Qt::Key_Return, IDOK}}) {
    SCOPED_TRACE(expected);
    TLPropertySheet sheet(nullptr, CStringW(u"Options"));
    auto* page = new TextPage(&sheet, 5901, value, log, "general");
    // Waits until the edit has a visible widget, as the key needs one to go to. The key is
    // captured by its own name because a structured binding cannot be captured by reference in
    // every C++ standard.
    const auto step = WhenReady(
        [&] {
          if (page->Edit() == nullptr) return false;
          auto* edit = static_cast<QWidget*>(page->Edit()->GetHandle());
          return edit != nullptr && edit->isVisible();
        },
        [&, key = key] {
      auto* edit = static_cast<QWidget*>(page->Edit()->GetHandle());
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(edit, &press);
    });
    EXPECT_EQ(sheet.Execute(), expected);
    // The sheet still counts its page after it has closed.
    EXPECT_TRUE(sheet.GetPageCount() == 1);
  }
}
