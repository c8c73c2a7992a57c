/*
 * Writes small language folders and checks how a LangMgr offers, chooses and switches the modules
 * found in them. The main module is loaded first and handed to each manager, which then gets its
 * locales and the folder to load. The current language decides where resource texts and localized
 * files are looked up, with English as a later choice. Other tests load a LanguageModule directly,
 * from the shipped English folder or from damaged ones, and the last one covers when the user is
 * asked for a language at start-up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ResString.h"
#include "shell/LangMgr.h"
#include "shell/LocalizedFiles.h"
#include "../common/OddPaths.h"
#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"

namespace {

// Gives the lines of an info.txt: a number or the word version, a tab, then the text. The leading
// # line is there to be skipped by the reader.
std::string Info(const char* version, const char* english, const char* code, const char* id,
                 const char* native) {
  return std::string("# test module\nversion\t") + version + "\n1262\t" + english + "\n1263\t" +
         code + "\n1264\t" + id + "\n1265\t" + native + "\n1266\t1252\n";
}

// The low ten bits of a locale are its primary language: 0x0410 gives 16 and 0x0407 gives 7, the
// ids used in the information files.
constexpr unsigned kItalyLocale = 0x0410;
constexpr unsigned kGermanyLocale = 0x0407;

// A language folder with English (the main module), Italian and German, an
// Italian module made for another version and a folder without information.
class LangMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(temp / "lang/enu/info.txt", Info("6.0.8", "English", "enu", "9", "English"));
    WriteFile(temp / "lang/enu/strings.txt", "3261\tColumn\n3262\tRow\n");
    // The code is in capitals here on purpose; the manager gives it back as "ita". The strings
    // below leave out 3261, so that text has to come from English.
    WriteFile(temp / "lang/ita/info.txt", Info("6.0.8", "Italian", "ITA", "16", "italiano"));
    WriteFile(temp / "lang/ita/strings.txt", "# Italian\n3262\tRiga\n");
    WriteFile(temp / "lang/deu/info.txt", Info("6.0.8", "German", "deu", "7", "Deutsch"));
    // It has the same id 16 as the good Italian module, so only its version keeps it from
    // competing with that one.
    WriteFile(temp / "lang/ita_old/info.txt", Info("5.0.0", "Italian", "ito", "16", "italiano"));
    WriteFile(temp / "lang/fra/strings.txt", "3262\tLigne\n");
    main = LanguageModule::Load(temp / "lang/enu");
    // A fatal failure in SetUp keeps the test body from running, so no manager is made with a null
    // main module.
    ASSERT_NE(main, nullptr);
  }
  std::unique_ptr<LangMgr> Make(LangMgr::Locales locales, const std::string& folder) {
    auto manager = std::make_unique<LangMgr>(main.get());
    // The locales go in before the load because the tests expect the language chosen from them as
    // soon as this returns. The manager refers to the main module by address, so the fixture has
    // to outlive it.
    manager->SetLocales(locales);
    manager->SetFolderAndLoad(folder);
    return manager;
  }

  TempFolder temp;
  std::unique_ptr<LanguageModule> main;
};

TEST_F(LangMgrTest, ItalianSystemGetsItalianAndOldVersionModuleIsNotOffered) {
  auto manager = Make({kItalyLocale, kItalyLocale, kItalyLocale}, temp / "lang");
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
  // French is absent because its folder has strings but no information file.
  EXPECT_EQ(manager->GetUsableLanguages(), (std::vector<unsigned>{7, 9, 16}));
  EXPECT_EQ(manager->GetLanguageInfo(0, 16).ToStdUtf8(), "ita");
  // 0 stands for no language found. The code "ito" belongs to the module of the other version.
  EXPECT_EQ(manager->FindLanguageByCode(CStringW(u"ito")), 0u);
  EXPECT_EQ(manager->GetCurrentModule()->GetString(3262).ToStdUtf8(), "Riga");
}

TEST_F(LangMgrTest, DefaultLanguageFollowsTheLocalesThenEnglish) {
  struct Case {
    const char* name;
    LangMgr::Locales locales;
    unsigned expected;
  } cases[] = {
      {"German user, Italian system", {kGermanyLocale, kGermanyLocale, kItalyLocale}, 7},
      {"unknown thread and user locale", {0, 0, kItalyLocale}, 16},
      {"Swiss Italian matches the primary id", {0x0810, 0x0810, 0}, 16},
      {"Spanish has no module", {0x0c0a, 0x0c0a, 0x0c0a}, 9},
      {"no locale at all", {0, 0, 0}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = Make(c.locales, temp / "lang");
    EXPECT_EQ(manager->GetDefaultLanguage(), c.expected);
    EXPECT_EQ(manager->GetCurrentLanguage(), c.expected);
  }
}

TEST_F(LangMgrTest, MissingFolderLeavesTheMainModuleForEveryLanguage) {
  auto manager = Make({kItalyLocale, kItalyLocale, kItalyLocale}, temp / "nowhere");
  EXPECT_EQ(manager->GetUsableLanguages(), std::vector<unsigned>{9});
  EXPECT_EQ(manager->GetCurrentLanguage(), 9u);
  // A language without a module gets the main module, not null.
  EXPECT_EQ(manager->GetModuleForLanguage(16), main.get());
  // The call returns the language now in force, which need not be the one asked for.
  EXPECT_EQ(manager->SetCurrentLanguage(16), 9u);
}

TEST_F(LangMgrTest, SetLanguageByIsoCodeOrModuleCode) {
  auto manager = Make({0, 0, 0}, temp / "lang");
  ASSERT_EQ(manager->GetCurrentLanguage(), 9u);
  // The two-letter code stands in none of the information files, so it has to be matched by
  // language. Module codes match in either case, as "DEU" shows.
  manager->SetLanguageByName(CStringW(u"it"));
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
  manager->SetLanguageByName(CStringW(u"DEU"));
  EXPECT_EQ(manager->GetCurrentLanguage(), 7u);
  manager->SetLanguageByName(CStringW(u"ita"));
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
  // Unknown names change nothing. The default here would be 9, so a result of 16 shows that the
  // language was kept and not chosen anew.
  manager->SetLanguageByName(CStringW(u"xx"));
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
  manager->SetLanguageByName(CStringW(u"es"));  // a language without module keeps the current one
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
}

TEST_F(LangMgrTest, SetCurrentLanguageFallsBackToPreviousThenDefault) {
  // The default is German so that the two fallbacks can be told apart: 16 is the previous language
  // and 7 the default.
  auto manager = Make({kGermanyLocale, kGermanyLocale, 0}, temp / "lang");
  EXPECT_EQ(manager->SetCurrentLanguage(16), 16u);
  EXPECT_EQ(manager->SetCurrentLanguage(10), 16u);  // Spanish: keep Italian
  EXPECT_EQ(manager->SetCurrentLanguage(0x0810), 16u);
  // Zero asks for the default again, even though Italian is current and usable.
  EXPECT_EQ(manager->SetCurrentLanguage(0), 7u);  // the default choice
  EXPECT_EQ(manager->ResolveLanguage(10), 7u);
  EXPECT_EQ(manager->GetModuleForLanguage(10)->GetString(1263).ToStdUtf8(), "deu");
}

TEST_F(LangMgrTest, LanguageInformationAndDisplayNames) {
  auto manager = Make({0, 0, 0}, temp / "lang");
  manager->SetCurrentLanguage(7);
  // Id 0 means the current language, German here. Kinds 0 to 4 read the texts 1263, 1266, 1264,
  // 1262 and 1265 in that order. An unknown kind such as 6 and a language without module such as
  // 10 both give an empty text.
  struct Case {
    int kind;
    unsigned id;
    const char* expected;
  } cases[] = {{0, 0, "deu"}, {1, 0, "1252"}, {2, 0, "7"},       {3, 16, "Italian"},
               {4, 16, "italiano"}, {5, 9, "English"}, {6, 9, ""}, {0, 10, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.id));
    EXPECT_EQ(manager->GetLanguageInfo(c.kind, c.id).ToStdUtf8(), c.expected);
  }
  EXPECT_EQ(manager->GetLanguageDisplayName(7, true).ToStdUtf8(), "German (Deutsch)");
  EXPECT_EQ(manager->GetLanguageDisplayName(7, false).ToStdUtf8(), "German");
  // The own name is added in brackets only when it differs from the English one, so this is not
  // "English (English)".
  EXPECT_EQ(manager->GetLanguageDisplayName(9, true).ToStdUtf8(), "English");
  // A language without module shows its own name too, as one with a module does.
  EXPECT_EQ(manager->GetLanguageName(12, true).ToStdUtf8(), "French (fran\u00e7ais)");
  EXPECT_EQ(manager->GetLanguageName(12, false).ToStdUtf8(), "French");
  EXPECT_EQ(GetLanguageAbbreviation(kItalyLocale).ToStdUtf8(), "ITA");
  EXPECT_TRUE(GetLanguageAbbreviation(0xFFFF).IsEmpty());
  EXPECT_TRUE(manager->IsUsable(16));
  EXPECT_FALSE(manager->IsUsable(10));
}

TEST_F(LangMgrTest, ResourceTextsComeFromTheCurrentModuleWithEnglishFallback) {
  auto manager = Make({kItalyLocale, kItalyLocale, kItalyLocale}, temp / "lang");
  // GetResString asks the installed manager, so this one has to be installed first. Being declared
  // after the manager, the installation ends before the manager is destroyed.
  ScopedInstall<LangMgr> swap(manager.get());
  EXPECT_EQ(GetResString(3262).ToStdUtf8(), "Riga");
  EXPECT_EQ(GetResString(3261).ToStdUtf8(), "Column");   // not in the Italian table
  // Naming a language reads its module while Italian stays current.
  EXPECT_EQ(GetResStringLang(3262, 9).ToStdUtf8(), "Row");
  EXPECT_EQ(LoadResString(manager->GetModule(16), 3262, 0).ToStdUtf8(), "Riga");
  // The switch shows in the next lookup, without installing the manager again.
  manager->SetCurrentLanguage(9);
  EXPECT_EQ(GetResString(3262).ToStdUtf8(), "Row");
}

TEST_F(LangMgrTest, LocalizedFileSearchOrder) {
  auto manager = Make({0, 0, 0}, temp / "lang");
  manager->SetCurrentLanguage(16);
  const std::string doc = temp / "doc/";
  const std::string program = temp / "program/";
  // On success the name passed in is replaced by the full path of the file, so each call starts
  // from a fresh copy. A dash stands for not found.
  auto find = [&](const char16_t* name) {
    CStringW file(name);
    return FindLocalizedFile(*manager, doc, program, file) ? file.ToStdUtf8() : std::string("-");
  };
  // The files are added from the last place searched to the first, and the earlier ones stay. Each
  // new file must therefore win over all those before it.
  WriteFile(program + "quillo.chm", "p");
  EXPECT_EQ(find(u"quillo.chm"), program + "quillo.chm");
  WriteFile(doc + "deu/quillo.chm", "d");  // a loaded language's folder
  EXPECT_EQ(find(u"quillo.chm"), doc + "deu/quillo.chm");
  WriteFile(doc + "enu/quillo.chm", "e");
  EXPECT_EQ(find(u"quillo.chm"), doc + "enu/quillo.chm");
  WriteFile(doc + "ita/quillo.chm", "i");  // the current module's code
  EXPECT_EQ(find(u"quillo.chm"), doc + "ita/quillo.chm");
  EXPECT_EQ(find(u"copyright.txt"), "-");
  // A failed search leaves the name as it was, which the helper above would hide behind its dash.
  CStringW missing(u"copyright.txt");
  EXPECT_FALSE(FindLocalizedFile(*manager, doc, program, missing));
  EXPECT_EQ(missing.ToStdUtf8(), "copyright.txt");
  // The user's locale comes before "enu".
  manager->SetLocales({kGermanyLocale, kGermanyLocale, 0});
  // Above, enu won over deu when German was merely a loaded language. As the user's locale it now
  // comes first, and the new locales count without another load.
  WriteFile(doc + "enu/rssmews.xml", "e");
  WriteFile(doc + "deu/rssmews.xml", "d");
  EXPECT_EQ(find(u"rssmews.xml"), doc + "deu/rssmews.xml");
}

TEST(LangMgrShipped, EnglishModuleShipsWithItsInformation) {
  // Reads the folder delivered with the program, not a temporary one, so the version expected
  // below has to change together with that module.
  const std::unique_ptr<LanguageModule> english = LanguageModule::Load(GetLanguageFolder() + "enu");
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->GetVersionText(), "6.0.8");
  EXPECT_EQ(english->GetLanguageId(), 9u);
  EXPECT_EQ(english->GetCode().ToStdUtf8(), "enu");
  EXPECT_EQ(english->GetString(1262).ToStdUtf8(), "English");
  EXPECT_EQ(english->GetString(1265).ToStdUtf8(), "English");
  EXPECT_EQ(english->GetString(1266).ToStdUtf8(), "1252");
  EXPECT_EQ(english->GetString(3262).ToStdUtf8(), "Row");
}

TEST(LanguageModule, FolderWithoutInformationIsNoModuleAndBadLinesAreSkipped) {
  TempFolder temp;
  WriteFile(temp / "x/strings.txt", "1\tone\n");
  EXPECT_EQ(LanguageModule::Load(temp / "x"), nullptr);
  // No 1263 line here, so the module loads with an empty code.
  WriteFile(temp / "y/info.txt", "version\t6.0.8\n1264\t9\n");
  WriteFile(temp / "y/strings.txt",
            "\xEF\xBB\xBF" "10\tTab\\there\\nline \\\\ end\r\nnot a line\n-5\tneg\n12x\tbad\n\n11\tlast");
  const auto module = LanguageModule::Load(temp / "y");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetString(10).ToStdUtf8(), "Tab\there\nline \\ end");
  EXPECT_EQ(module->GetString(11).ToStdUtf8(), "last");
  // "12x" must not be read as 12.
  EXPECT_FALSE(module->HasString(12));
  EXPECT_TRUE(module->GetCode().IsEmpty());
}

// Regression: a folder given as a language's information file was read as
// an empty success, a FIFO blocked the start.
TEST(LanguageModule, InformationFileThatIsNoRegularFileIsNoModule) {
  OddPaths paths;
  TempFolder temp;
  for (const std::string& target : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(target);
    // The target's name goes into the folder's name, so each target gets a module folder of its
    // own.
    const std::string module = temp / (std::filesystem::path(target).filename().string() + ".lang");
    std::filesystem::create_directories(module);
    // The information file is a link, so its target has to be judged, not the link itself.
    std::filesystem::create_symlink(target, module + "/info.txt");
    EXPECT_EQ(LanguageModule::Load(module), nullptr);
  }
  // A good module whose strings file is a FIFO keeps its information only.
  WriteFile(temp / "z/info.txt", "version\t6.0.8\n1263\tzz\n");
  // Only the information file decides whether a folder is a module; strings that cannot be read do
  // not make the load fail.
  std::filesystem::create_symlink(paths.Fifo(), temp / "z/strings.txt");
  const auto module = LanguageModule::Load(temp / "z");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetCode().ToStdUtf8(), "zz");
}

}  // namespace

namespace {

TEST_F(LangMgrTest, LanguageQuestionAtStartUp) {
  // A first start asks unless the locales agree on a language that is there. A later start asks
  // only when a language was configured and its module is missing: 16 is there, 10 is not, and 0
  // leaves the choice automatic. The last case asks although Italian has a module, because a start
  // after another version is treated like a first one.
  struct Case {
    const char* name;
    LangMgr::Locales locales;
    const char16_t* versionStarted;
    unsigned languageIdProgram;
    bool ask;
  } cases[] = {
      {"first start, all locales Italian", {kItalyLocale, kItalyLocale, kItalyLocale}, u"", 0, false},
      {"first start, user German and system Italian",
       {kGermanyLocale, kGermanyLocale, kItalyLocale}, u"", 0, true},
      {"first start, unknown locale", {0, 0, 0}, u"", 0, true},
      {"later start, automatic choice", {0, 0, 0}, u"6.0.8", 0, false},
      {"later start, configured Italian is there", {0, 0, 0}, u"6.0.8", 16, false},
      {"later start, configured Spanish is missing", {0, 0, 0}, u"6.0.8", 10, true},
      {"start after version 5.0.0 counts as first", {0, 0, 0}, u"5.0.0", 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = Make(c.locales, temp / "lang");
    EXPECT_EQ(ShouldAskProgramLanguage(*manager, CStringW(c.versionStarted), c.languageIdProgram),
              c.ask);
  }
  // With English alone there is nothing to choose, so even a first start with unknown locales does
  // not ask, as it does above.
  auto single = Make({0, 0, 0}, temp / "nowhere");
  EXPECT_FALSE(ShouldAskProgramLanguage(*single, CStringW(), 0));
}

}  // namespace
