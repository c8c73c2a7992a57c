// The main window: start-up and shut-down in order, the menus and keys of
// the language module, the recent files of the File menu, files named on
// the command line, the version check's question, the splash and the About
// box, the messages window.
#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolBar>
#include <QWidget>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../common/MenuMnemonics.h"
#include "../common/TempFolder.h"
#include "test_main_window_support.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "foundation/TipoFileParsec.h"
#include "shell/AppGlobals.h"
#include "foundation/FilePaths.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "platform/owl/TAccelTable.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TModuleResources.h"
#include "platform/owl/TGadgets.h"
#include "platform/sys/Locale.h"
#include "platform/sys/RunningMarker.h"
#include "platform/sys/Spawn.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/InfoPane.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/ui/DlgAboutApplication.h"
#include "shell/ui/InfoWindow.h"
#include "shell/ui/MsgWin.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/pr2MDIChild.h"
#include "../common/TestText.h"

namespace {

using StepList = std::vector<std::string>;

using testtext::Text;

TEST(MainWindow, StartsInOrderAndShutDownWritesTheSettings) {
  ScopedTempHome home;
  {
    TestApp app({"quillo"});
    ASSERT_TRUE(app.StartAndRunTimer());
    EXPECT_EQ(app->GetStartupSteps(),
              (StepList{"base library", "language modules", "application objects", "program language",
                        "program name", "portal", "main window", "running markers", "main window shown",
                        "messages window", "drop target", "start timer", "start-up files"}));
    ShBaseFrame* frame = GetShBaseFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app->GetMainWindow(), frame);
    EXPECT_EQ(Text(frame->GetWindowText()), "Quillo");
    ASSERT_NE(GetShBaseClient(), nullptr);
    EXPECT_EQ(GetMdiClientWindow(), GetShBaseClient());
    // The messages window exists hidden; the information pane takes what the kinds write.
    ASSERT_NE(GetShBaseClient()->GetMessageChild(), nullptr);
    EXPECT_FALSE(GetShBaseClient()->GetMessageChild()->IsWindowVisible());
    EXPECT_EQ(GetMsgMgr()->GetWindow(), GetShBaseClient()->GetMessageWindow());
    EXPECT_EQ(GetInfoPane(), frame->GetInfoWindow());
    // The pane is a visible part of the main window, inside its bottom decoration.
    EXPECT_TRUE(frame->GetInfoWindow()->IsWindowVisible());
    EXPECT_GT(frame->GetInfoWindow()->GetClientRect().Height(), 0);
    EXPECT_TRUE(sys::IsProgramRunning("Quillo60"));

    frame->CloseWindow();
    EXPECT_FALSE(frame->IsWindow());
    EXPECT_EQ(app->TermInstance(0), 0);
    // The placement of the main window is in the settings now.
    EXPECT_NE(home.SettingsText().find("MainWindow"), std::string::npos);
    app.Destroy();
  }
  // Shut-down: settings written after the loop, then the portal, the
  // application-wide objects and the base library.
  const StepList& steps = GetRecordedAppSteps();
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(StepList(steps.end() - 4, steps.end()),
            (StepList{"settings written", "portal deleted", "application objects destroyed", "base library shut down"}));
  EXPECT_FALSE(sys::IsProgramRunning("Quillo60"));
  EXPECT_EQ(GetShBaseFrame(), nullptr);
  EXPECT_EQ(GetShBaseClient(), nullptr);
  EXPECT_EQ(GetListaCartelle(), nullptr);
}

TEST(MainWindow, MenusAndKeysComeFromTheLanguageModule) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  ShBaseFrame* frame = GetShBaseFrame();
  ASSERT_NE(frame, nullptr);
  OWL::TMenu& menu = frame->GetMenu();
  ASSERT_EQ(menu.GetMenuItemCount(), 4);
  const char* titles[] = {"&File", "&Tools", "&Window", "&Help"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION)), titles[i]);
  std::vector<int> help;
  const OWL::TMenu* helpMenu = menu.GetSubMenu(3);
  ASSERT_NE(helpMenu, nullptr);
  for (int i = 0; i < helpMenu->GetMenuItemCount(); ++i) help.push_back(helpMenu->GetMenuItemID(i));
  EXPECT_EQ(help, (std::vector<int>{2250, 0, 2254, 2255, 2256, 0, 2000}));
  std::vector<int> window;
  for (int i = 0; i < menu.GetSubMenu(2)->GetMenuItemCount(); ++i) window.push_back(menu.GetSubMenu(2)->GetMenuItemID(i));
  EXPECT_EQ(window, (std::vector<int>{24362, 24361, 24364, 0, 2247, 2248, 0, 2243, 2244, 2245, 0, 2249}));

  const OWL::TAccelTable* keys = frame->GetAcceleratorTable();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->Translate('S', OWL::FCONTROL), 2145u);
  EXPECT_EQ(keys->Translate('O', OWL::FCONTROL), 2142u);
  EXPECT_EQ(keys->Translate('P', OWL::FCONTROL), 24337u);
  EXPECT_EQ(keys->Translate('N', OWL::FCONTROL), 2141u);
  EXPECT_EQ(keys->Translate('S', 0), 0u);

  // "Warnin&g messages" is checked while the message dialog is on; the
  // client answers the file commands through the frame.
  GetMsgMgr()->showDialog = true;
  OWL::TCommandEnabler warnings(2243);
  frame->RouteCommandEnable(warnings);
  EXPECT_EQ(warnings.GetCheck(), OWL::TCommandEnabler::Checked);
  frame->RouteCommand(2243);
  EXPECT_FALSE(GetMsgMgr()->showDialog);
  OWL::TCommandEnabler open(2142);
  frame->RouteCommandEnable(open);
  EXPECT_TRUE(open.IsEnabled());
  OWL::TCommandEnabler saveAll(2147);
  frame->RouteCommandEnable(saveAll);
  EXPECT_FALSE(saveAll.IsEnabled());  // nothing is modified
  frame->GetToolBar()->EnableGadgets();
  EXPECT_TRUE(frame->GetToolBar()->GetGadgets()[1].enabled);   // Open
  EXPECT_FALSE(frame->GetToolBar()->GetGadgets()[2].enabled);  // Save: no open file

  // Every button shows the picture of its command: a 16 by 16 bitmap of the
  // language module whose background is the bar's own colour (transparent).
  int buttons = 0;
  for (const OWL::TGadget& gadget : frame->GetToolBar()->GetGadgets()) {
    if (gadget.kind != OWL::TGadget::Kind::Button) continue;
    ++buttons;
    const std::string file = OWL::TModuleResources::LoadBitmapFile(nullptr, gadget.bitmapId);
    ASSERT_FALSE(file.empty()) << gadget.bitmapId;
    const QImage picture(QString::fromStdString(file));
    EXPECT_EQ(picture.size(), QSize(16, 16)) << gadget.bitmapId;
    int transparent = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) transparent += picture.pixelColor(x, y).alpha() == 0 ? 1 : 0;
    }
    EXPECT_GT(transparent, 0) << gadget.bitmapId;
  }
  EXPECT_EQ(buttons, 24);
  QToolBar* bar = static_cast<QWidget*>(frame->GetHandle())->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
  }
}

std::vector<std::string> ItemsBeforeExit(const OWL::TMenu& file) {
  std::vector<std::string> items;
  for (int i = 0; i < file.GetMenuItemCount(); ++i) {
    const int id = file.GetMenuItemID(i);
    if (id == 24310) break;
    const uint32_t state = file.GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION);
    items.push_back(std::to_string(id) + (state & MF_SEPARATOR ? " -" : " " + Text(file.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION))));
  }
  return items;
}

// The Help menu's web pages go to the desktop's opener; when it cannot open
// them (an opener that fails, or none at all) the messages say why.
TEST(MainWindow, HelpMenuPagesTheDesktopCannotOpenSayWhy) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  const std::string opener = home.Root() + "/opener";
  WriteFile(opener, "#!/bin/sh\nexit 3\n");
  ::chmod(opener.c_str(), 0755);
  sys::SetOpenerCommand({opener});
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(true);
  GetShBaseFrame()->RouteCommand(2254);  // "&Quillosoft home page"
  ASSERT_EQ(messages->GetCount(), 1u);
  EXPECT_EQ(Text(messages->GetMessage(0)->GetText()),
            "The desktop could not open the file or page: no program for it, or that program failed");
  EXPECT_NE(Text(messages->GetMessage(0)->GetItem()).find("home"), std::string::npos);
  sys::SetOpenerCommand({home.Root() + "/no-opener"});
  GetShBaseFrame()->RouteCommand(2255);  // "&Online support"
  ASSERT_EQ(messages->GetCount(), 2u);
  EXPECT_EQ(Text(messages->GetMessage(0)->GetText()),  // the newest comes first
            "The desktop could not open the file or page: its opening program could not be started");
  sys::SetOpenerCommand({});
}

TEST(MainWindow, RecentFilesShowFiveEntriesShortenedBeforeExit) {
  ImpostazioniProgramma settings;
  const std::string longFolder = "/home/user/" + std::string(70, 'x') + "/books.ac2";
  for (int i = 8; i >= 2; --i) settings.AddRecentFile(0, CStringW::FromStdUtf8("/books/f" + std::to_string(i) + ".ac2"));
  settings.AddRecentFile(0, CStringW::FromStdUtf8(longFolder));
  ASSERT_EQ(settings.GetRecentFileCount(0), 8u);
  OWL::TMenu file;
  file.AppendMenu(MF_STRING, 2141, CStringW(u"&New...\bCtrl+N"));
  file.AppendMenu(MF_SEPARATOR, 0, CStringW());
  file.AppendMenu(MF_STRING, 24310, CStringW(u"E&xit\bAlt+F4"));
  // Twice, as the menu is opened twice: the entries are made anew, not added.
  RebuildRecentFilesMenu(file, settings);
  RebuildRecentFilesMenu(file, settings);
  const std::vector<std::string> items = ItemsBeforeExit(file);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0], "2141 &New...\bCtrl+N");
  const std::string first = items[2].substr(std::string("2164 &1 ").size());
  EXPECT_EQ(items[2].substr(0, 8), "2164 &1 ");
  EXPECT_LE(CStringW::FromStdUtf8(first).GetLength(), 60u);
  EXPECT_EQ(first, Text(ShortenPathForDisplay(CStringW::FromStdUtf8(longFolder), 60)));
  EXPECT_EQ(items[3], "2165 &2 /books/f2.ac2");
  EXPECT_EQ(items[6], "2168 &5 /books/f5.ac2");
  EXPECT_EQ(items[7], "0 -");
  EXPECT_TRUE(file.GetMenuState(2163, MF_BYCOMMAND) & MF_SEPARATOR);  // the separator is 2163

  settings.RecentUsedFileList = false;
  RebuildRecentFilesMenu(file, settings);
  EXPECT_EQ(ItemsBeforeExit(file), (std::vector<std::string>{"2141 &New...\bCtrl+N", "0 -"}));
}

// A recent file's name shows in the File menu as it stands: an "&" in it is
// no mnemonic and a tab starts no key text, so each letter of the table
// window's menus still reaches one item only.
TEST(MainWindow, RecentFileNamesShowAsTheyStandAndTakeNoMnemonic) {
  ImpostazioniProgramma settings;
  settings.AddRecentFile(0, CStringW(u"/books/R&D\tLab.ac2"));
  settings.AddRecentFile(0, CStringW(u"/books/&Exit.ac2"));
  OWL::TMenu bar(nullptr, 3051);
  OWL::TMenu* file = bar.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  RebuildRecentFilesMenu(*file, settings);
  EXPECT_EQ(Text(file->GetMenuString(2164, MF_BYCOMMAND)), "&1 /books/&&Exit.ac2");
  EXPECT_EQ(Text(file->GetMenuString(2165, MF_BYCOMMAND)), "&2 /books/R&&D Lab.ac2");
  EXPECT_EQ(menutest::RepeatedMnemonics(bar, "table window"), std::vector<std::string>{});
}

// A portal that answers one version text.
CStringW& PortalAnswer() {
  static CStringW answer;
  return answer;
}
class FakePortal : public IProgramPortal {
 public:
  bool RequestVersion(OWL::TWindow*, unsigned) override { return true; }
  CStringW GetVersionAnswer() override { return PortalAnswer(); }
};
std::unique_ptr<IProgramPortal> MakeFakePortal() { return std::make_unique<FakePortal>(); }

TEST(MainWindow, ANewerVersionIsAnnouncedOnce) {
  ScopedTempHome home;
  ScopedInstall<ProgramPortalMaker> portal(&MakeFakePortal);
  {
    TestApp app({"quillo"});
    app.Start();
    ShBaseClient* client = GetShBaseClient();
    ASSERT_NE(app->GetPortal(), nullptr);
    PortalAnswer() = CStringW(u"6.0.8");  // the running version
    client->OnVersionAnswer();
    EXPECT_TRUE(app.dialogs.GetAsked().empty());
    PortalAnswer() = CStringW(u"6.1.0");
    client->OnVersionAnswer();
    ASSERT_EQ(app.dialogs.GetAsked().size(), 1u);
    EXPECT_EQ(Text(app.dialogs.GetAsked()[0].text), "A new program version is available. Go to the download site?");
    EXPECT_EQ(Text(app.dialogs.GetAsked()[0].caption), "Quillo");
    EXPECT_EQ(app.dialogs.GetAsked()[0].answer, IDNO);
    EXPECT_EQ(Text(GetProgramSettings()->LastNotifiedAppVersion), "6.1.0");
    client->OnVersionAnswer();  // not again
    EXPECT_EQ(app.dialogs.GetAsked().size(), 1u);
    PortalAnswer() = CStringW(u"garbage");
    client->OnVersionAnswer();
    EXPECT_EQ(app.dialogs.GetAsked().size(), 1u);
  }
}

TEST(MainWindow, OpensTheFilesNamedOnTheCommandLineSayingWhichAreMissing) {
  ScopedTempHome home;
  savetest::ScopedSaveKind kind;
  const std::string path = home.Root() + "/books.ac2";
  {
    std::unique_ptr<QulCartella> document = savetest::NewDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
  }
  TestApp app({"quillo", home.Root() + "/missing.ac2", path});
  ASSERT_TRUE(app.StartAndRunTimer());
  ListaCartelle* documents = GetListaCartelle();
  ASSERT_NE(documents, nullptr);
  ASSERT_EQ(documents->GetCount(), 1);
  EXPECT_EQ(Text(documents->GetDocumentAt(0)->GetFileName()), path);
  // The missing file is said once in the messages window, with its path.
  EXPECT_EQ(Text(GetMsgMgr()->GetAllText()), "\"" + home.Root() + "/missing.ac2\" File not found: cannot load\r\n");
  // The opened book is among the recent files at once, in the settings file
  // too (a program that is killed writes nothing more).
  EXPECT_EQ(Text(GetProgramSettings()->GetRecentFile(ImpostazioniProgramma::kRecentFiles, 1)), path);
  EXPECT_NE(home.SettingsText().find(path), std::string::npos);
  const std::vector<pr2MDIChild*> children = GetShBaseClient()->GetDocumentChildren();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(Text(children[0]->GetWindowText()), Text(documents->GetDocumentAt(0)->GetWindowTitle()));
  EXPECT_EQ(GetShBaseClient()->GetActiveMDIChild(), children[0]);
  app.Destroy();
}

// The child program of the test below: opens the book named in
// QUILLO_TEST_CHILD_BOOK from its command line, with automatic saving every
// minute, edits it, lets the periodic check copy it, edits it again in the
// minute of that copy, lets the next check run, says so in the file
// QUILLO_TEST_CHILD_READY and waits to be killed.
TEST(MainWindow, ChildProgramEditsAndWaitsToBeKilled) {
  const char* book = ::getenv("QUILLO_TEST_CHILD_BOOK");
  const char* ready = ::getenv("QUILLO_TEST_CHILD_READY");
  if (book == nullptr || ready == nullptr) GTEST_SKIP() << "the child program of a test";
  savetest::ScopedSaveKind kind;
  TestApp app({"quillo", book});
  ASSERT_TRUE(app.StartAndRunTimer());
  ImpostazioniProgramma* settings = GetProgramSettings();
  settings->SaveAutomatically = true;
  settings->SaveInterval = 1;
  ListaCartelle* documents = GetListaCartelle();
  ASSERT_EQ(documents->GetCount(), 1);
  QulCartella* document = documents->GetDocumentAt(0);
  savetest::FillRows(*document, 1);
  documents->AutoBackupAt(document->GetChangeMinute() + 1);
  // The second edit, in the minute of the copy (as the clock may give it).
  savetest::FillRows(*document, 1, 1);
  document->SetLastAutoBackupMinute(document->GetChangeMinute());
  documents->AutoBackupAt(document->GetChangeMinute() + 1);
  std::ofstream(ready) << "ready";
  for (;;) ::pause();
}

namespace {

// Answers every message box with one answer and records its text.
class AnsweringDialogs : public UnattendedUserDialogs {
 public:
  explicit AnsweringDialogs(int answer) : m_answer(answer) {}
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW&, unsigned) override {
    texts.push_back(text.ToStdUtf8());
    return m_answer;
  }
  std::vector<std::string> texts;

 private:
  int m_answer;
};

int RowsOf(const std::string& path) {
  TipoFileParsec file(CStringW::FromStdUtf8(path));
  if (!file.Open(TipoFile::kModeRead, false)) return -1;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(savetest::CashBook()));
  CaricaSalvaCartella loader(&file, document.get());
  if (!loader.Load()) return -1;
  return savetest::Table(*document).GetRows().GetCount();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A program killed (kill -9) two edits after opening its book: the
// automatic copy holds both edits, the second made in the minute of the
// first copy. At the next start the copy, newer than its book, is offered:
// Yes opens it, No keeps the book and deletes the copy, Cancel sets the
// copy aside under a new name; after any answer it is offered no more.
TEST(MainWindow, AnAutomaticCopyLeftByAKilledProgramIsOfferedAtStart) {
  ScopedTempHome home;
  savetest::ScopedSaveKind kind;
  const std::string path = home.Root() + "/books.ac2";
  const std::string copy = home.Root() + "/auto_backup books.ac2";
  {
    std::unique_ptr<QulCartella> document = savetest::NewDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
  }
  const std::string ready = home.Root() + "/child-ready";
  ::setenv("QUILLO_TEST_CHILD_BOOK", path.c_str(), 1);
  ::setenv("QUILLO_TEST_CHILD_READY", ready.c_str(), 1);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child runs its one test whatever shard of the tests this is.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
      ::unsetenv(name);
    ::execl("/proc/self/exe", "test_shell_ui", "--gtest_filter=MainWindow.ChildProgramEditsAndWaitsToBeKilled",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::unsetenv("QUILLO_TEST_CHILD_BOOK");
  ::unsetenv("QUILLO_TEST_CHILD_READY");
  ASSERT_GT(child, 0);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 1200 && !std::filesystem::exists(ready) && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ended = ::waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(std::filesystem::exists(ready)) << "the child program did not get ready";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // Both edits are in the copy; the book is as it was saved.
  EXPECT_EQ(RowsOf(copy), 2);
  EXPECT_EQ(RowsOf(path), 0);
  // The killed program left the book among the recent files.
  EXPECT_NE(home.SettingsText().find(path), std::string::npos);

  // What the killed program left, for each answer anew.
  const std::string copyBytes = FileBytes(copy);
  std::map<std::string, std::string> settingsFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root() + "/config"))
    if (entry.is_regular_file()) settingsFiles[entry.path().string()] = FileBytes(entry.path().string());
  const std::string question =
      "An automatic copy is newer than its book: the program that made it did not end normally.\n"
      "Copy: " + copy + "\nBook: " + path + "\n\n"
      "Yes: open the copy (save it over the book to keep its edits).\n"
      "No: keep the book as it was saved, and delete the copy.\n"
      "Cancel: set the copy aside (renamed beside it, not offered again).";
  for (const int answer : {IDYES, IDNO, IDCANCEL}) {
    SCOPED_TRACE(answer);
    std::ofstream(copy, std::ios::binary) << copyBytes;
    for (const auto& [name, bytes] : settingsFiles) std::ofstream(name, std::ios::binary) << bytes;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
      if (entry.path().filename().string().rfind("set_aside ", 0) == 0) std::filesystem::remove(entry.path());
    AnsweringDialogs dialogs(answer);
    {
      TestApp app({"quillo"});
      app.Start();
      SetUserDialogs(&dialogs);
      ASSERT_TRUE(PumpUntil([&] { return app.HasStep("start-up files"); }));
      EXPECT_EQ(dialogs.texts, std::vector<std::string>{question});
      ListaCartelle* documents = GetListaCartelle();
      std::vector<std::string> aside;
      for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
        if (entry.path().filename().string().rfind("set_aside ", 0) == 0) aside.push_back(entry.path().string());
      if (answer == IDYES) {
        ASSERT_EQ(documents->GetCount(), 1);
        EXPECT_EQ(Text(documents->GetDocumentAt(0)->GetFileName()), copy);
        EXPECT_EQ(savetest::Table(*documents->GetDocumentAt(0)).GetRows().GetCount(), 2);
      } else {
        EXPECT_EQ(documents->GetCount(), 0);
        EXPECT_EQ(std::filesystem::exists(copy), false);
      }
      if (answer == IDCANCEL) {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(aside[0].find(" auto_backup books.ac2"), std::string::npos) << aside[0];
        EXPECT_EQ(FileBytes(aside[0]), copyBytes);
        EXPECT_NE(Text(GetMsgMgr()->GetAllText()).find("The automatic copy was set aside as"), std::string::npos);
      } else {
        EXPECT_EQ(aside.size(), 0u);
      }
      EXPECT_EQ(RowsOf(path), 0);
      app.Destroy();
      SetUserDialogs(nullptr);
    }
    // Whatever the answer, the next start asks nothing.
    AnsweringDialogs again(IDYES);
    TestApp next({"quillo"});
    next.Start();
    SetUserDialogs(&again);
    ASSERT_TRUE(PumpUntil([&] { return next.HasStep("start-up files"); }));
    EXPECT_EQ(again.texts, std::vector<std::string>{});
    next.Destroy();
    SetUserDialogs(nullptr);
  }
}

TEST(MainWindow, SplashWithoutButtonsWhenTheStartPageIsOff) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  GetProgramSettings()->DownloadNews = false;
  ASSERT_TRUE(PumpUntil([&] { return app.HasStep("start-up files"); }));
  ShBaseClient* client = GetShBaseClient();
  DlgAboutApplication* splash = client->GetSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsSplash());
  EXPECT_TRUE(splash->IsWindowVisible());
  EXPECT_FALSE(splash->GetDlgItem(1)->IsWindowVisible());
  EXPECT_FALSE(splash->GetDlgItem(34)->IsWindowVisible());
  EXPECT_EQ(Text(splash->GetDlgItemText(23)), "Version: " + Text(GetCurrentVersionText()));
  EXPECT_EQ(Text(splash->GetDlgItemText(24)), "Build: " + Text(GetBuildId()));
  EXPECT_EQ(Text(splash->GetDlgItemText(21)), Text(GetProgramString(kProgramWebHost)));
  client->EvTimer(102);  // two seconds later
  EXPECT_EQ(client->GetSplash(), nullptr);
}

TEST(MainWindow, AboutBoxHasItsButtonsAndBuiltInNotices) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  std::unique_ptr<DlgAboutApplication> about(app->CreateAboutBox(false));
  ASSERT_TRUE(about->Create());
  about->ShowWindow(SW_SHOW);
  EXPECT_TRUE(about->GetDlgItem(1)->IsWindowVisible());
  EXPECT_TRUE(about->GetDlgItem(34)->IsWindowVisible());
  EXPECT_FALSE(about->GetDlgItem(30)->IsWindowVisible());
  // The logo where the group box was.
  auto* logo = static_cast<QWidget*>(about->GetHandle())->findChild<QLabel*>(QStringLiteral("logo"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->pixmap().size(), QSize(96, 96));
  const std::string notices = Text(DlgAboutApplication::GetNoticesText());
  size_t lines = 0;
  for (size_t at = notices.find("\r\n"); at != std::string::npos; at = notices.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 4u);
  EXPECT_EQ(notices.substr(notices.size() - 2), "\r\n");
}

TEST(MainWindow, MessagesWindowListsMessagesAndClosingOnlyHidesIt) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  ShBaseClient* client = GetShBaseClient();
  MsgWin* messages = client->GetMessageWindow();
  ASSERT_NE(messages, nullptr);
  GetMsgMgr()->AddMsgTextOnly(CStringW(u"first"), CStringW(u"One"));
  GetMsgMgr()->AddMsgTextOnly(CStringW(), CStringW(u"Two"));
  OWL::TListBox* list = messages->GetListBox();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(Text(list->GetString(0)), "Two");
  EXPECT_EQ(Text(list->GetString(1)), "\"first\" One");
  EXPECT_EQ(Text(MsgWin::FormatSelection(-1, 2)), "/2");
  EXPECT_EQ(Text(MsgWin::FormatSelection(0, 2)), "1/2");
  EXPECT_EQ(Text(MsgWin::FormatSelection(-1, 0)), "/");

  // "&Message window" shows it; the status bar names the selection.
  GetShBaseFrame()->RouteCommand(2244);
  pr2MDIChild* child = client->GetMessageChild();
  EXPECT_TRUE(child->IsWindowVisible());
  EXPECT_EQ(client->GetActiveMDIChild(), child);
  EXPECT_EQ(Text(GetShBaseFrame()->GetStatusBar()->GetText()), "/2");
  // Its close box only hides it; the list stays.
  child->EvSysCommand(OWL::SC_CLOSE);
  EXPECT_TRUE(child->IsWindow());
  EXPECT_FALSE(child->IsWindowVisible());
  GetShBaseFrame()->RouteCommand(2244);
  EXPECT_TRUE(child->IsWindowVisible());
  EXPECT_EQ(list->GetCount(), 2);
  // "C&lear messages " empties it.
  GetShBaseFrame()->RouteCommand(2245);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(MainWindow, ActivatingTheMessagesWindowClearsThePaneAndShowsTheNoFileMenu) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  ShBaseFrame* frame = GetShBaseFrame();
  GetInfoPane()->AddLabelValue(0, CStringW(u"Account"), CStringW(u"1000"), CStringW());
  ASSERT_EQ(frame->GetInfoWindow()->GetCells().GetCount(), 2);
  frame->SetMenu(OWL::TMenu());
  frame->SetStatusText(CStringW(u"something"));
  GetShBaseFrame()->RouteCommand(2244);
  EXPECT_EQ(frame->GetInfoWindow()->GetCells().GetCount(), 0);
  EXPECT_EQ(frame->GetMenu().GetMenuItemCount(), 4);
  EXPECT_EQ(Text(frame->GetStatusBar()->GetText()), "/");
}

}  // namespace

namespace {

// LC_ALL set for one test; the previous value comes back afterwards.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const char* value) {
    const char* previous = ::getenv("LC_ALL");
    m_had = previous != nullptr;
    if (m_had) m_previous = previous;
    ::setenv("LC_ALL", value, 1);
  }
  ~ScopedLcAll() {
    if (m_had) ::setenv("LC_ALL", m_previous.c_str(), 1);
    else ::unsetenv("LC_ALL");
  }

 private:
  bool m_had = false;
  std::string m_previous;
};

TEST(MainWindow, TheDesktopsLocaleChangeReloadsTheNumberFormat) {
  sys::LocaleConventions german;
  if (!sys::ReadLocaleConventions("de_DE.UTF-8", german)) FAIL() << "de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
  ScopedTempHome home;
  ScopedLcAll c("C");
  TestApp app({"quillo"});
  ASSERT_TRUE(app.StartAndRunTimer());
  ASSERT_NE(GetAppLocaleInfo(), nullptr);
  EXPECT_EQ(GetAppLocaleInfo()->GetDecimalSeparator(), u'.');

  ScopedLcAll comma("de_DE.UTF-8");
  // The user's locale changed, but nothing told the program yet; a widget's
  // own locale change is no notice from the desktop either.
  QObject someWidget;
  QEvent widgetChange(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&someWidget, &widgetChange);
  EXPECT_EQ(GetAppLocaleInfo()->GetDecimalSeparator(), u'.');

  QEvent desktopChange(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &desktopChange);
  EXPECT_EQ(GetAppLocaleInfo()->GetDecimalSeparator(), u',');
  EXPECT_EQ(GetAppLocaleInfo()->GetThousandsSeparator(), u'.');
}

// Printers of the printer-change test: each made one has the names of the
// default printer at the time it was made.
struct FakePrinter {
  std::u16string device, driver, port;
};
std::u16string g_defaultEntry;
bool g_defaultReadable = true;
std::vector<std::unique_ptr<FakePrinter>> g_madePrinters;

FakePrinter* Fake(PrinterN* printer) { return reinterpret_cast<FakePrinter*>(printer); }

AppPrinterHooks FakePrinterHooks() {
  AppPrinterHooks hooks;
  hooks.create = []() {
    auto printer = std::make_unique<FakePrinter>();
    const size_t first = g_defaultEntry.find(u',');
    const size_t second = g_defaultEntry.find(u',', first + 1);
    printer->device = g_defaultEntry.substr(0, first);
    printer->driver = g_defaultEntry.substr(first + 1, second - first - 1);
    printer->port = g_defaultEntry.substr(second + 1);
    g_madePrinters.push_back(std::move(printer));
    return reinterpret_cast<PrinterN*>(g_madePrinters.back().get());
  };
  hooks.destroy = [](PrinterN*) {};
  hooks.names = [](PrinterN* printer, CStringW& device, CStringW& driver, CStringW& port) {
    device = CStringW(Fake(printer)->device.c_str());
    driver = CStringW(Fake(printer)->driver.c_str());
    port = CStringW(Fake(printer)->port.c_str());
    return true;
  };
  hooks.defaultEntry = [](CStringW& entry) {
    entry = CStringW(g_defaultEntry.c_str());
    return g_defaultReadable;
  };
  return hooks;
}

TEST(MainWindow, AnotherDefaultPrinterMakesThePrinterAgain) {
  ScopedTempHome home;
  g_madePrinters.clear();
  g_defaultEntry = u"office,HP LaserJet,lpd://office";
  g_defaultReadable = true;
  AppPrinterHooks hooks = FakePrinterHooks();
  ScopedInstall<AppPrinterHooks> install(&hooks);
  {
    TestApp app({"quillo"});
    ASSERT_TRUE(app.StartAndRunTimer());
    // Without a printer object nothing is made.
    app->NotifySettingChange(CStringW(u"windows"));
    EXPECT_TRUE(g_madePrinters.empty());

    PrinterN* first = app->GetPrinter(false);
    ASSERT_NE(first, nullptr);
    // The same default printer, or another section: the printer stays.
    app->NotifySettingChange(CStringW(u"windows"));
    app->NotifySettingChange(CStringW(u"devices"));
    EXPECT_EQ(app->GetPrinter(false), first);

    struct Case {
      const char16_t* entry;
      bool readable;
      const char16_t* device;  // of the printer made afterwards
    };
    const Case cases[] = {
        {u"home,Brother HL,usb://home", true, u"home"},      // another device
        {u"home,Brother HL-2,usb://home", true, u"home"},    // another driver
        {u"home,Brother HL-2,usb://desk", true, u"home"},    // another port
        {u"home,Brother HL-2,usb://desk", false, u"home"},   // the entry cannot be read
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(Text(CStringW(c.entry)));
      g_defaultEntry = c.entry;
      g_defaultReadable = c.readable;
      const size_t made = g_madePrinters.size();
      app->NotifySettingChange(CStringW(u"windows"));
      ASSERT_EQ(g_madePrinters.size(), made + 1);
      EXPECT_EQ(Fake(app->GetPrinter(false)), g_madePrinters.back().get());
      EXPECT_EQ(Fake(app->GetPrinter(false))->device, c.device);
    }
    // A printer without a device is made again even when the entry is empty too.
    g_defaultEntry = u",,";
    g_defaultReadable = true;
    app->NotifySettingChange(CStringW(u"windows"));
    const size_t made = g_madePrinters.size();
    app->NotifySettingChange(CStringW(u"windows"));
    EXPECT_EQ(g_madePrinters.size(), made + 1);
  }
}

TEST(MainWindow, LongOperationsShowTheirProgressInTheStatusBar) {
  ScopedTempHome home;
  TestApp app({"quillo"});
  app.Start();
  StatusProgress* progress = GetStatusProgress();
  ASSERT_NE(progress->GetPainter(), nullptr);
  EXPECT_TRUE(progress->GetPainter()->HasWindow());
  progress->BeginText(CStringW(u"Wait! Saving file:"), 100);
  progress->SetPosition(50);
  EXPECT_GT(progress->GetBarWidth(), 0);
  EXPECT_EQ(progress->GetLastFill(), progress->GetBarWidth() / 2);
  progress->End();
  app.Destroy();
  EXPECT_EQ(GetStatusProgress()->GetPainter(), nullptr);  // the application's progress went with it
}

}  // namespace

namespace {

std::vector<std::string>& RanCommandLine() {
  static std::vector<std::string> ran;
  return ran;
}

int RecordCommandLine(const CStringW& command, const std::vector<std::pair<CStringW, CStringW>>& options) {
  RanCommandLine().push_back(Text(command));
  for (const auto& [key, value] : options) RanCommandLine().push_back(Text(key) + "=" + Text(value));
  return 0;
}

}  // namespace

// Option keys in capitals are the command language's keys: the command of
// "-CMD=" runs, and "-CMD_EXIT=1" closes the program after it.
TEST(MainWindow, CommandLineKeysInCapitals) {
  ScopedTempHome home;
  RanCommandLine().clear();
  Installed<CommandLineRunner>::Install(&RecordCommandLine);
  TestApp app({"quillo", "-CMD=file_show", "-Cmd_File=Books.ac2", "-CMD_EXIT=1"});
  EXPECT_EQ(Text(app->GetOption(CStringW(u"cmd"))), "file_show");
  EXPECT_EQ(Text(app->GetOption(CStringW(u"cmd_file"))), "Books.ac2");
  ASSERT_TRUE(app.StartAndRunTimer());
  EXPECT_TRUE(app.HasStep("closing after the command"));
  EXPECT_EQ(RanCommandLine(),
            (std::vector<std::string>{"file_show", "cmd=file_show", "cmd_file=Books.ac2", "cmd_exit=1"}));
  app.Destroy();
  Installed<CommandLineRunner>::Install(nullptr);
}
