// Help providers: which provider the program language and the Help setting
// choose, the online help address, the local help folder's pages, and the
// message each time help is asked for while none is installed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "../common/ScopedEnv.h"

#include "test_shell_ui_support.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "foundation/UrlHelpers.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/HHHelp.h"
#include "shell/ui/OnlineHelp.h"
#include "shell/ui/ShellUserDialogs.h"
#include "platform/sys/Spawn.h"

namespace {

// Records what a provider would have opened.
struct OpenLog {
  std::vector<std::string> targets;
  HelpOpener Opener() {
    return [this](OWL::TWindow*, const CStringW& target) {
      targets.push_back(Utf8(target));
      return true;
    };
  }
};

// Program settings changed for one test and restored after it.
class SettingsScope {
 public:
  SettingsScope(int language, const char16_t* help, const char16_t* workplace = u"") : m_saved(*GetProgramSettings()) {
    GetProgramSettings()->LangIDProgram = language;
    GetProgramSettings()->Help = CStringW(help);
    GetProgramSettings()->Workplace = CStringW(workplace);
  }
  ~SettingsScope() {
    ImpostazioniProgramma* settings = GetProgramSettings();
    settings->LangIDProgram = m_saved.LangIDProgram;
    settings->Help = m_saved.Help;
    settings->Workplace = m_saved.Workplace;
    ReleaseAppHelp();
    SetAppHelpOpener(nullptr);
  }

 private:
  ImpostazioniProgramma m_saved;
};

// A resource folder whose documentation holds a local help of three pages.
class HelpFolderScope {
 public:
  HelpFolderScope() {
    GetLangMgr();                  // the language modules are read before the folder changes
    GetResString(3058);
    m_root = std::filesystem::temp_directory_path() / ("quillo_help_test_" + std::to_string(::getpid()));
    const std::filesystem::path help = m_root / "doc" / "enu" / "help";
    std::filesystem::create_directories(help);
    for (const char* page : {"index.html", "0.html", "2201.html"}) std::ofstream(help / page) << "<html></html>";
    const char* previous = std::getenv("QUILLO_RESOURCE_DIR");
    m_previous = previous != nullptr ? previous : "";
    setenv("QUILLO_RESOURCE_DIR", m_root.c_str(), 1);
  }
  ~HelpFolderScope() {
    if (m_previous.empty()) unsetenv("QUILLO_RESOURCE_DIR");
    else setenv("QUILLO_RESOURCE_DIR", m_previous.c_str(), 1);
    std::filesystem::remove_all(m_root);
  }
  std::string Page(const char* name) const { return "file://" + (m_root / "doc" / "enu" / "help" / name).string(); }

 private:
  std::filesystem::path m_root;
  std::string m_previous;
};

std::string Pair(const char* key, const CStringW& value) {
  return std::string(key) + (value.HasText() ? "=" + Utf8(PercentEncode(value)) : "");
}

// The portal's common keys as the portal documents them, for the expected address.
std::string CommonKeys(const CStringW& workplace) {
  CStringW country;
  GetLocaleString(0x400, kLocaleSIso3166CtryName, country);
  CStringW language;
  GetLocaleString(GetLangMgr()->GetCurrentModule()->GetLanguageId(), kLocaleSAbbrevLangName, language);
  std::string keys = "app=Quillo60&vno=6.0.8&" + Pair("cty", country) + "&" + Pair("lng", language);
  if (workplace.HasText()) keys += "&" + Pair("wky", workplace);
  return keys;
}

// The "?" of the "Invalid file format" box (a file that is no book) opens
// the guide's troubleshooting of a file that does not open, not its contents.
TEST(HelpProviders, TheInvalidFileFormatBoxOpensTheTroubleshootingOfAFileThatDoesNotOpen) {
  const SettingsScope settings(9, u"");
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  ASSERT_TRUE(ShowAppHelp(static_cast<int>(StringIds::kMsgInvalidFormat), CStringW(u"Invalid file format")));
  ASSERT_EQ(log.targets.size(), 1u);
  EXPECT_TRUE(log.targets[0].ends_with("/enu/help/3059.html")) << log.targets[0];
  std::ifstream page(log.targets[0].substr(std::string("file://").size()));
  const std::string text(std::istreambuf_iterator<char>(page), {});
  EXPECT_NE(text.find("url=troubleshooting.html#a-file-does-not-open"), std::string::npos) << text;
}

}  // namespace

TEST(HelpProviders, LanguageAndSettingChooseTheProvider) {
  struct Case {
    int language;
    const char16_t* setting;
    bool online;
  };
  const Case cases[] = {{10, u"", true},      {22, u"", true},       {9, u"", false},    {16, u"", false},
                        {10, u"local", false}, {9, u"online", true}, {0, u"Online", true}, {22, u"other", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " " + Utf8(CStringW(c.setting)));
    EXPECT_EQ(ChoosesOnlineHelp(c.language, CStringW(c.setting)), c.online);
  }
}

TEST(HelpProviders, OnlineAddressNamesTheTopicAndEncodesTheKeyword) {
  const SettingsScope settings(9, u"", u"WK 1/2");
  const std::string common = CommonKeys(CStringW(u"WK 1/2"));
  OpenLog log;
  OnlineHelp help(log.Opener());
  EXPECT_TRUE(help.ShowTopic(nullptr, 2280, CStringW(u"Balance - Options & more")));
  EXPECT_TRUE(help.ShowContents(nullptr));
  const std::vector<std::string> expected{
      "https://www.quillosoft.example/portal/help/quillo60/topic/2280?hds=Balance+-+Options+%26+more&" + common + "&" +
          common,
      "https://www.quillosoft.example/portal/help/quillo60/topic/index?" + common + "&" + common};
  EXPECT_EQ(log.targets, expected);
}

TEST(HelpProviders, OnlineProviderOpensTopicsAndContents) {
  const SettingsScope settings(10, u"");
  OpenLog log;
  OnlineHelp help(log.Opener());
  EXPECT_TRUE(help.SetLanguage(10));
  EXPECT_TRUE(help.ShowTopic(nullptr, 0, CStringW()));
  EXPECT_TRUE(help.ShowContents(nullptr));
  ASSERT_EQ(log.targets.size(), 2u);
  EXPECT_EQ(log.targets[0].rfind("https://www.quillosoft.example/portal/help/quillo60/topic/0?app=", 0), 0u);
  EXPECT_EQ(log.targets[1].rfind("https://www.quillosoft.example/portal/help/quillo60/topic/index?app=", 0), 0u);

  // Without an opener the page opens through the application's portal; there is none here.
  OnlineHelp noPortal{HelpOpener()};
  EXPECT_FALSE(noPortal.ShowTopic(nullptr, 2201, CStringW(u"x")));
  EXPECT_FALSE(noPortal.ShowContents(nullptr));
}

TEST(HelpProviders, ApplicationHelpUsesTheOnlineProviderForLanguage10) {
  const SettingsScope settings(10, u"");
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  EXPECT_TRUE(ShowAppHelp(2201, CStringW(u"Message")));
  ASSERT_EQ(log.targets.size(), 1u);
  EXPECT_EQ(log.targets[0].rfind("https://www.quillosoft.example/portal/help/quillo60/topic/2201?hds=Message&app=", 0), 0u);
  EXPECT_NE(dynamic_cast<OnlineHelp*>(GetAppHelp()), nullptr);
}

TEST(HelpProviders, LocalHelpOpensTopicPagesOfTheLanguageFolder) {
  const SettingsScope settings(10, u"local");
  const HelpFolderScope folder;
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  EXPECT_TRUE(ShowAppHelp(2201, CStringW(u"ignored")));
  EXPECT_TRUE(ShowAppHelpTopic(0));
  EXPECT_TRUE(ShowAppHelpTopic(0, true));
  EXPECT_TRUE(ShowAppHelpTopic(4321));  // no page for that topic: the contents
  const std::vector<std::string> expected{folder.Page("2201.html"), folder.Page("0.html"), folder.Page("index.html"),
                                          folder.Page("index.html")};
  EXPECT_EQ(log.targets, expected);
  EXPECT_NE(dynamic_cast<HHHelp*>(GetAppHelp()), nullptr);
}

// Help > Index without any help used to show two boxes (the missing folder,
// then "No help is installed") and then nothing at all on the next tries.
TEST(HelpProviders, MissingLocalHelpSaysSoOnceEachTimeAndShowsNothing) {
  const std::vector<std::string> none;
  HHHelp::OverrideRenderedHelpFolders(&none);
  struct Restore {
    ~Restore() { HHHelp::OverrideRenderedHelpFolders(nullptr); }
  } restore;
  const SettingsScope settings(9, u"");
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  MsgMgr messages;
  messages.showDialog = false;
  GetUnattendedUserDialogs().ClearAsked();
  {
    ScopedInstall<MsgMgr> swap(&messages);
    EXPECT_FALSE(ShowAppHelpTopic(0, true));
    EXPECT_FALSE(ShowAppHelpTopic(0, true));
    EXPECT_FALSE(ShowAppHelp(2201, CStringW(u"x")));
  }
  EXPECT_TRUE(log.targets.empty());
  // One box for each request, the same clear one; nothing else.
  const auto& asked = GetUnattendedUserDialogs().GetAsked();
  ASSERT_EQ(asked.size(), 3u);
  for (const auto& question : asked) {
    EXPECT_EQ(Utf8(question.text), "No help is installed");
    EXPECT_EQ(Utf8(question.caption), "Quillo");
  }
  EXPECT_EQ(messages.GetCount(), 0u);
}

// The boxes the message manager would show.
class RecordingMsgDialog : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
    shown.push_back(Utf8(fullText));
    return 1;
  }
  std::vector<std::string> shown;
};

// Help > Index when the desktop's opener (xdg-open on the PATH) is still at
// work after two seconds: its answer is waited for, and when it fails (as
// xdg-open does after some seconds without a browser: "no method
// available") the message says so on the screen, in the message box as an
// opener that fails at once does (the messages window alone may be closed:
// nothing would show); when it succeeds nothing is said.
TEST(HelpProviders, AnOpenerThatFailsLateIsReportedWhenItEnds) {
  HelpFolderScope folder;
  const SettingsScope settings(9, u"local");
  const std::filesystem::path bin = std::filesystem::temp_directory_path() /
                                    ("quillo_opener_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(bin);
  const std::string opener = (bin / "xdg-open").string();
  const char* path = std::getenv("PATH");
  ScopedEnv onPath("PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  sys::SetOpenerCommand({});
  struct Case {
    const char* exit;
    const char* said;  // empty: nothing
  };
  const Case cases[] = {
      {"3", "The desktop could not open the file or page: no program for it, or that program failed"},
      {"0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    std::ofstream(opener) << "#!/bin/sh\nsleep 3\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit "
                          << c.exit << "\n";
    ::chmod(opener.c_str(), 0755);
    MsgMgr messages;
    ScopedInstall<MsgMgr> swap(&messages);
    ShellDialogsScope dialogs;
    RecordingMsgDialog boxes;
    messages.SetDialog(&boxes);
    messages.showDialog = true;
    messages.SetBeeper([] {});
    EXPECT_TRUE(ShowAppHelpTopic(0, true));  // still opening after two seconds
    EXPECT_EQ(messages.GetCount(), 0u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(c.said[0] != 0 ? 20 : 4);
    while (messages.GetCount() == 0 && std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.said[0] == 0) {
      EXPECT_EQ(messages.GetCount(), 0u);
      continue;
    }
    ASSERT_EQ(messages.GetCount(), 1u);
    EXPECT_EQ(Utf8(messages.GetMessage(0)->GetText()), c.said);
    EXPECT_EQ(Utf8(messages.GetMessage(0)->GetItem()), folder.Page("index.html"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find(c.said), std::string::npos) << boxes.shown[0];
  }
  std::filesystem::remove_all(bin);
}

TEST(HelpProviders, ReleasedProviderIsMadeAgainForTheNewLanguage) {
  const SettingsScope settings(9, u"online");
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  ShowAppHelpTopic(1);
  EXPECT_NE(dynamic_cast<OnlineHelp*>(GetAppHelp()), nullptr);
  ReleaseAppHelp();
  EXPECT_EQ(GetAppHelp(), nullptr);
  GetProgramSettings()->Help = CStringW(u"local");
  MsgMgr messages;
  messages.showDialog = false;
  {
    ScopedInstall<MsgMgr> swap(&messages);
    ShowAppHelpTopic(1);
  }
  EXPECT_NE(dynamic_cast<HHHelp*>(GetAppHelp()), nullptr);
}

// Help > Index and a dialog's "?" used to say "No help is installed": the
// guide is rendered at build time and is the program's help.
TEST(HelpProviders, TheRenderedGuideIsTheHelpOfIndexAndOfEachDialog) {
  const SettingsScope settings(9, u"");
  OpenLog log;
  SetAppHelpOpener(log.Opener());
  ASSERT_TRUE(ShowAppHelpTopic(0, true));
  ASSERT_TRUE(ShowAppHelpTopic(2210));   // Tools > Program options
  ASSERT_TRUE(ShowAppHelpTopic(98765));  // a topic without a page of its own
  ASSERT_EQ(log.targets.size(), 3u);
  const std::string prefix = "file://";
  auto read = [&](const std::string& target) {
    EXPECT_EQ(target.rfind(prefix, 0), 0u) << target;
    std::ifstream page(target.substr(prefix.size()));
    return std::string(std::istreambuf_iterator<char>(page), {});
  };
  EXPECT_TRUE(log.targets[0].ends_with("/enu/help/index.html")) << log.targets[0];
  EXPECT_NE(read(log.targets[0]).find("<h1 id=\"the-quillo-users-guide\">The Quillo user's guide</h1>"), std::string::npos);
  // The dialog's page leads to the guide's settings page, which is there.
  EXPECT_TRUE(log.targets[1].ends_with("/enu/help/2210.html")) << log.targets[1];
  EXPECT_NE(read(log.targets[1]).find("url=settings.html"), std::string::npos);
  const std::string settingsPage =
      read(log.targets[1].substr(0, log.targets[1].size() - std::string("2210.html").size()) + "settings.html");
  EXPECT_NE(settingsPage.find("Autosave (in minutes)"), std::string::npos);
  EXPECT_EQ(log.targets[2], log.targets[0]);
}
