// Tools > Options: the dialog shows a copy of the program settings, stores
// every field on OK, refuses numbers out of range with a message and stays
// open, fills the autosave minutes, hides the document folder, and leaves
// the settings alone on Cancel, also after the file association failed.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../common/GuideText.h"
#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgImpostazioniBase.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShellUi.h"
#include "test_shell_ui_support.h"

namespace {

using Dlg = DlgImpostazioniBase;

// The id must belong to a control of the dialog, since the result of GetDlgItem is used directly.
// The text is given as UTF-8.
void SetText(OWL::TDialog& dialog, unsigned id, const char* text) {
  dialog.GetDlgItem(id)->SetWindowText(CStringW::FromStdUtf8(text));
}

std::string Text(OWL::TDialog& dialog, unsigned id) { return Utf8(dialog.GetDlgItem(id)->GetWindowText()); }

// click() runs the connected handlers before it returns, so the next line of a step already sees
// their effect. On a check box it toggles: pressing twice brings the old state back. The handle
// must be a QAbstractButton, because static_cast does not check it.
void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

OWL::TComboBox* Combo(OWL::TDialog& dialog, unsigned id) {
  return static_cast<OWL::TComboBox*>(dialog.GetDlgItem(id));
}

// RunProgramOptions makes its own dialog, so a step has to find it through the active modal
// widget. The result is null when the window found is of another type, hence the assertions in the
// callers.
Dlg* RunningDialog() { return dynamic_cast<Dlg*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget())); }

// The program's settings for one test, put back at its end.
class ScopedProgramSettings {
 public:
  // The copy is taken at construction and written back by the destructor, which also runs when an
  // ASSERT leaves the test early. Declare it before anything that changes the settings.
  ScopedProgramSettings() : m_saved(*GetProgramSettings()) {}
  ~ScopedProgramSettings() { SetProgramSettings(m_saved); }

 private:
  ImpostazioniProgramma m_saved;
};

}  // namespace

// The step first reads what the dialog shows into locals, then edits and presses OK; the checks
// follow once Execute has returned. Fields the step does not touch, such as MaxUndo with 30, must
// come back unchanged.
TEST(DlgImpostazioniBase, ShowsTheCopyAndStoresEveryFieldOnOk) {
  ImpostazioniProgramma settings;
  settings.LangIDProgram = 9;
  settings.Zoom = 120;
  settings.LinesInfoWin = 0;
  settings.MaxUndo = 30;
  settings.SecureFileExt = CStringW(u"pdf");
  settings.DblClickAction = 1;
  settings.CaretAlwaysOn = true;
  settings.DownloadNews = false;
  Dlg dialog(nullptr, settings);
  std::string zoom, infoLines, associate, language;
  // Each start value here is the opposite of what is expected below, so a step that did not run
  // would fail the checks rather than pass them by chance.
  bool minutesEnabled = true, folderShown = true, browseShown = true, caret = false, news = true;
  int doubleClick = -1;
  // The step is set up before Execute because Execute does not return until the dialog ends. It
  // works on the test's locals by reference.
  const auto step = Soon([&] {
    zoom = Text(dialog, Dlg::kZoom);
    infoLines = Text(dialog, Dlg::kInfoLines);
    associate = Text(dialog, Dlg::kAssociate);
    language = Utf8(Combo(dialog, Dlg::kLanguage)->GetText());
    minutesEnabled = dialog.GetDlgItem(Dlg::kAutosaveMinutes)->IsWindowEnabled();
    folderShown = dialog.GetDlgItem(Dlg::kDocumentFolder)->IsWindowVisible();
    browseShown = dialog.GetDlgItem(Dlg::kBrowse)->IsWindowVisible();
    caret = dialog.IsItemChecked(Dlg::kCaretAlwaysOn);
    news = dialog.IsItemChecked(Dlg::kDownloadNews);
    doubleClick = Combo(dialog, Dlg::kDoubleClickAction)->GetSelIndex();

    Combo(dialog, Dlg::kLanguage)->SetSelIndex(0);  // "Default language [...]"
    Combo(dialog, Dlg::kDoubleClickAction)->SetSelIndex(0);
    SetText(dialog, Dlg::kZoom, "150");
    // A negative limit is not refused like a zoom out of range: OK goes through and the limit is
    // stored as 0.
    SetText(dialog, Dlg::kSmartFillLimit, "-5");
    // Dots and spaces both separate extensions, a run of them counts as one, and letters become
    // small: this text is stored as "bmp gif html".
    SetText(dialog, Dlg::kSecureExtensions, "BMP..GIF  Html");
    // CaretAlwaysOn starts true, so one press clears it and false is stored.
    Press(dialog, Dlg::kCaretAlwaysOn);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(zoom, "120");
  EXPECT_EQ(infoLines, "");  // 0 shows as an empty field
  EXPECT_EQ(associate, "&Associate '.ac2' files to this program");
  EXPECT_EQ(language, "English");
  EXPECT_FALSE(minutesEnabled);
  EXPECT_FALSE(folderShown);
  EXPECT_FALSE(browseShown);
  EXPECT_TRUE(caret);
  EXPECT_FALSE(news);
  EXPECT_EQ(doubleClick, 1);
  // The default entry and at least one real language; the assertion also guards the GetAt(0) on
  // the next line.
  ASSERT_GE(dialog.GetLanguages().GetCount(), 2);
  // rfind from position 0 gives 0 exactly when the text begins with the words. What stands inside
  // the brackets is left open.
  EXPECT_EQ(Utf8(dialog.GetLanguages().GetAt(0)->GetField(3)).rfind("Default language [", 0), 0u);

  const ImpostazioniProgramma& stored = dialog.GetSettings();
  EXPECT_EQ(stored.LangIDProgram, 0);
  EXPECT_EQ(stored.Zoom, 150);
  EXPECT_EQ(stored.LinesInfoWin, 0);
  EXPECT_EQ(stored.MaxUndo, 30);
  EXPECT_EQ(stored.LimitSmartFill, 0);
  EXPECT_EQ(Utf8(stored.SecureFileExt), "bmp gif html");
  EXPECT_EQ(stored.DblClickAction, 0);
  EXPECT_FALSE(stored.CaretAlwaysOn);
  EXPECT_FALSE(stored.DownloadNews);
  EXPECT_FALSE(stored.FontName.IsEmpty());
  // The caller's settings were only copied.
  EXPECT_EQ(settings.Zoom, 120);
}

TEST(DlgImpostazioniBase, NumbersOutOfRangeKeepTheDialogOpenWithAMessage) {
  struct Case {
    unsigned field;
    const char* typed;
    const char* message;  // empty: accepted
  };
  // The values sit on both sides of the limits: 19 and 301 are refused for the zoom while 20 and
  // 300 pass, and the undo count passes at 100 but not at 101 or -1. The info-window rows have a
  // message for negative values that names no upper limit.
  const Case cases[] = {
      {Dlg::kZoom, "19", "% Zoom: the value must be from 20 to 300"},
      {Dlg::kZoom, "20", ""},
      {Dlg::kZoom, "300", ""},
      {Dlg::kZoom, "301", "% Zoom: the value must be from 20 to 300"},
      {Dlg::kMaxUndo, "100", ""},
      {Dlg::kMaxUndo, "101", "Maximum number of undo operations: the value must be from 0 to 100"},
      {Dlg::kMaxUndo, "-1", "Maximum number of undo operations: the value must be from 0 to 100"},
      {Dlg::kInfoLines, "-1", "Height of info-window (in rows): the value must not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    // A new answerer for each case, so that its list holds the messages of this case alone.
    MessageBoxAnswerer answerer;
    Dlg dialog(nullptr, ImpostazioniProgramma());
    const bool accepted = c.message[0] == 0;
    bool openAfterOk = false;
    // A refused value keeps the dialog open: only Cancel then ends it.
    const auto step = Soon([&] {
      SetText(dialog, c.field, c.typed);
      Press(dialog, IDOK);
      openAfterOk = dialog.IsWindowVisible();
      if (!accepted) Press(dialog, IDCANCEL);
    });
    // For "301", OK raises the message, the dialog is still visible, and the step's Cancel gives
    // IDCANCEL. For "300", OK ends the dialog, nothing is left open and the result is IDOK.
    EXPECT_EQ(dialog.Execute(), accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(openAfterOk, !accepted);
    if (accepted) {
      EXPECT_TRUE(answerer.texts.empty());
    } else {
      // An assertion, because the next lines index the first entry.
      ASSERT_EQ(answerer.texts.size(), 1u);
      EXPECT_EQ(answerer.texts[0], c.message);
      EXPECT_EQ(answerer.captions[0], "Quillo");
    }
  }
}

// Ticking autosave proposes 10, unticking disables the field, and ticking again allows the "0"
// that OK refuses. The refusal puts 10 back into the field, so the second OK is accepted without
// new typing.
TEST(DlgImpostazioniBase, AutosaveProposesTenMinutesAndRefusesZero) {
  MessageBoxAnswerer answerer;
  Dlg dialog(nullptr, ImpostazioniProgramma());
  std::string proposed, afterRefusal;
  bool enabledWhenOn = false, enabledWhenOff = true, openAfterZero = false;
  const auto step = Soon([&] {
    Press(dialog, Dlg::kAutosave);
    enabledWhenOn = dialog.GetDlgItem(Dlg::kAutosaveMinutes)->IsWindowEnabled();
    proposed = Text(dialog, Dlg::kAutosaveMinutes);
    Press(dialog, Dlg::kAutosave);
    enabledWhenOff = dialog.GetDlgItem(Dlg::kAutosaveMinutes)->IsWindowEnabled();
    // The third press leaves the box ticked; the minutes are editable and checked in that state.
    Press(dialog, Dlg::kAutosave);
    SetText(dialog, Dlg::kAutosaveMinutes, "0");
    Press(dialog, IDOK);
    openAfterZero = dialog.IsWindowVisible();
    afterRefusal = Text(dialog, Dlg::kAutosaveMinutes);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(enabledWhenOn);
  EXPECT_EQ(proposed, "10");
  EXPECT_FALSE(enabledWhenOff);
  EXPECT_TRUE(openAfterZero);
  EXPECT_EQ(afterRefusal, "10");
  // One message for two presses of OK: the second press raised none.
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_EQ(answerer.texts[0], "Autosave (in minutes): the value must be from 1 to 2000");
  EXPECT_TRUE(dialog.GetSettings().SaveAutomatically);
  EXPECT_EQ(dialog.GetSettings().SaveInterval, 10);
}

// The decimals of new files have no field: a stored value out of range used
// to keep the dialog from ever closing with OK.
TEST(DlgImpostazioniBase, AStoredDecimalCountOutOfRangeDoesNotLockTheDialog) {
  MessageBoxAnswerer answerer;
  ImpostazioniProgramma settings;
  // 9 is above the largest count that is stored: OK brings it down to 6 without a message, as the
  // last check shows.
  settings.DecimalAmount = 9;
  Dlg dialog(nullptr, settings);
  const auto step = Soon([&] { Press(dialog, IDOK); });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(answerer.texts.empty());
  EXPECT_EQ(dialog.GetSettings().DecimalAmount, 6);
}

// The command runs twice. The first run types 250, lets the association fail and cancels, so the
// program keeps its zoom; the second types 250 again and presses OK, which hands it over.
TEST(DlgImpostazioniBase, OkHandsTheCopyToTheProgramAndCancelAfterAssociateChangesNothing) {
  // The second run really changes the program's settings; this puts them back for the tests that
  // follow.
  ScopedProgramSettings keep;
  TempFolder temp;
  WriteFile(temp / "file", "x");
  // A data folder under a plain file: the association cannot be written.
  ScopedEnv data("XDG_DATA_HOME", temp / "file/data");
  // Questions left from earlier tests would upset the count of one checked below.
  GetUnattendedUserDialogs().ClearAsked();
  // Kept as a number and not through the pointer, so that it still holds the old zoom after the
  // run.
  const int zoom = GetProgramSettings()->Zoom;
  bool openAfterAssociate = false;
  const auto cancel = Soon([&] {
    Dlg* dialog = RunningDialog();
    ASSERT_NE(dialog, nullptr);
    SetText(*dialog, Dlg::kZoom, "250");
    Press(*dialog, Dlg::kAssociate);
    openAfterAssociate = dialog->IsWindowVisible();
    Press(*dialog, IDCANCEL);
  });
  RunProgramOptions(nullptr);
  EXPECT_TRUE(openAfterAssociate);
  const auto& asked = GetUnattendedUserDialogs().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  // The message names the file that could not be written and ends with the system's reason. The
  // path runs through the plain file "file", hence "Not a directory".
  EXPECT_EQ(Utf8(asked[0].text), "The program could not be made the opener of its files on this desktop: " +
                                     (temp / "file/data/mime/packages/quillo60.xml") + " (Not a directory)");
  EXPECT_EQ(GetProgramSettings()->Zoom, zoom);

  const auto ok = Soon([&] {
    Dlg* dialog = RunningDialog();
    ASSERT_NE(dialog, nullptr);
    SetText(*dialog, Dlg::kZoom, "250");
    Press(*dialog, IDOK);
  });
  RunProgramOptions(nullptr);
  EXPECT_EQ(GetProgramSettings()->Zoom, 250);
}

// The runner's slot must be empty at the start, is filled by InstallShellUi and emptied again by
// UninstallShellUi, so the test leaves no runner behind.
TEST(DlgImpostazioniBase, TheShellsInterfaceInstallsTheCommandsDialog) {
  ASSERT_EQ(Installed<ProgramOptionsRunner>::GetInstalled(), nullptr);
  ASSERT_TRUE(InstallShellUi());
  EXPECT_EQ(Installed<ProgramOptionsRunner>::GetInstalled(), &RunProgramOptions);
  UninstallShellUi();
  EXPECT_EQ(Installed<ProgramOptionsRunner>::GetInstalled(), nullptr);
}

// The guide's Settings page names what the dialog shows: each setting of
// its table is a label, check box or button the dialog shows (by its
// words, without the parenthesis a label adds, such as "(in rows)"), and
// each one the dialog shows is in the table.
TEST(DlgImpostazioniBase, TheGuidesSettingsAreTheOnesTheDialogShows) {
  // A page that cannot be opened reads as empty text; then no names are found and the assertion
  // after the loop stops the test.
  std::ifstream file(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/guide/settings.md");
  const std::string page((std::istreambuf_iterator<char>(file)), {});
  std::set<std::string> named;
  bool inside = false;
  for (const std::string& line : guidetext::Lines(page)) {
    // Lines are skipped up to the table's header row. From there the rows are read, and the first
    // line that does not begin with a bar ends the table.
    if (!inside) {
      inside = line == "| Setting | What it does |";
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    // The row begins with a bar, so part 0 is the empty text before it and part 1 is the Setting
    // cell. A cell " A, B " gives the two names "A" and "B".
    for (const std::string& name : guidetext::Split(guidetext::Split(line, '|').at(1), ','))
      named.insert(guidetext::Trim(name));
  }
  ASSERT_FALSE(named.empty());
  ImpostazioniProgramma settings;
  Dlg dialog(nullptr, settings);
  std::set<std::string> shown;
  const auto step = Soon([&] {
    // This has to run while the dialog is open: isVisible() is false for children of a window that
    // is not shown, and the hidden document folder must not count.
    for (OWL::TWindow* child : dialog.GetChildren()) {
      QWidget* widget = static_cast<QWidget*>(child->GetHandle());
      if (widget == nullptr || !widget->isVisible()) continue;
      const unsigned id = child->GetId();
      // The dialog's own buttons.
      if (id == IDOK || id == IDCANCEL || id == 9) continue;  // "?"
      // Edit fields and combo boxes are passed over; the labels beside them stand for them. Check
      // boxes count, being QAbstractButtons.
      if (qobject_cast<QLabel*>(widget) == nullptr && qobject_cast<QAbstractButton*>(widget) == nullptr) continue;
      std::string text;
      for (const char c : Utf8(child->GetWindowText()))
        if (c != '&') text += c;
      // A label's parenthesis that says the unit.
      const size_t open = text.find(" (in ");
      // For example, the label "Height of info-window (in rows)" is entered as "Height of
      // info-window". Buttons and check boxes keep their parenthesis.
      if (open != std::string::npos && qobject_cast<QLabel*>(widget) != nullptr) text = text.substr(0, open);
      shown.insert(text);
    }
    Press(dialog, IDCANCEL);
  });
  dialog.Execute();
  // Comparing the whole sets finds differences in both directions: a setting the guide lacks and
  // one the dialog no longer shows.
  EXPECT_EQ(named, shown);
}
