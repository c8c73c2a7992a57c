// The language question at start-up: when it is asked, what it offers and
// what an answer changes. The dialog's answer is given by the test.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "test_main_window_support.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/Pr2App.h"

namespace {

// Checks when ChooseProgramLanguage asks its question, which rows it offers and what an answer
// changes. The fixture starts an application and installs AnswerQuestion, which records the
// offered list in g_answer and replies with the key and result the test put there. A test calls
// UseLanguages, sets the started version and language in the settings, asks, and then compares the
// settings with the manager's current language. The last test calls BuildLanguageList directly,
// without a question.
constexpr unsigned kItalyLocale = 0x0410;
// The low ten bits of a locale number are its language: 0x0407 gives 7 and 0x0410 gives 16, the
// keys used for German and Italian below.
constexpr unsigned kGermanyLocale = 0x0407;

// What the answerer saw and answers.
struct Answer {
  int result = IDCANCEL;
  // Not owned; the tests point it at string literals, which live as long as the program.
  const char16_t* key = u"";
  int calls = 0;
  int helpTopic = 0;
  std::vector<std::string> rows;  // "key|text" in list order
};
Answer g_answer;

// The rows are replaced at each call while calls adds up. The key is set even when the result is
// IDCANCEL, so a test can show that a cancelled choice is ignored.
int AnswerQuestion(DlgInputBoxLista& dialog) {
  ++g_answer.calls;
  g_answer.helpTopic = dialog.GetHelpTopic();
  g_answer.rows.clear();
  for (const ContCampo& row : dialog.GetList()) {
    g_answer.rows.push_back(row.GetField(ListaContCampo::kChoiceKey).ToStdUtf8() + "|" +
                            row.GetField(ListaContCampo::kChoiceText).ToStdUtf8());
  }
  dialog.SetChosenKey(CStringW(g_answer.key));
  return g_answer.result;
}

// Builds an info.txt of lines with a number, a tab and a value. The version line takes the running
// version, so the files match the program without being edited for each release.
std::string Info(const char* english, const char* code, const char* id, const char* native) {
  return std::string("version\t") + GetCurrentVersionText().ToStdUtf8() + "\n1262\t" + english + "\n1263\t" +
         code + "\n1264\t" + id + "\n1265\t" + native + "\n1266\t1252\n";
}

// A started application whose language manager knows English (the main
// module) and, in the test's language folder, Italian and German.
class LanguageQuestionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(temp / "lang/ita/info.txt", Info("Italian", "ita", "16", "italiano"));
    WriteFile(temp / "lang/deu/info.txt", Info("German", "deu", "7", "Deutsch"));
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo"});
    app->Start();
    settings = GetProgramSettings();
    ASSERT_NE(settings, nullptr);
    Installed<LanguageQuestionAnswerer>::Install(&AnswerQuestion);
    // Cleared last, so each test starts with no calls and with Cancel as the answer.
    g_answer = Answer();
  }
  // swap goes before app, so the test's manager is no longer installed while the application shuts
  // down.
  void TearDown() override {
    Installed<LanguageQuestionAnswerer>::Install(nullptr);
    swap.reset();
    app.reset();
  }
  // Installs a manager over the folder with the locales.
  void UseLanguages(LangMgr::Locales locales, const std::string& folder) {
    manager = std::make_unique<LangMgr>();
    manager->SetLocales(locales);
    manager->SetFolderAndLoad(folder);
    // Only the first call creates swap. Later calls, as in the loop over the cases, change just
    // the installed pointer, and swap still ends the installation in TearDown.
    if (swap) Installed<LangMgr>::Install(manager.get());
    else swap.emplace(manager.get());
  }

  ScopedTempHome home;
  TempFolder temp;
  std::unique_ptr<TestApp> app;
  ImpostazioniProgramma* settings = nullptr;
  std::unique_ptr<LangMgr> manager;
  std::optional<ScopedInstall<LangMgr>> swap;
};

TEST_F(LanguageQuestionTest, AskedOnlyWhenDueAndCancelChangesNothing) {
  const LangMgr::Locales italian{kItalyLocale, kItalyLocale, kItalyLocale};
  const LangMgr::Locales germanUser{kItalyLocale, kGermanyLocale, kItalyLocale};
  // With one usable language nothing is asked. An empty version or 5.0.0 is a first start:
  // configured Italian (16) is asked about at 5.0.0 but not at 5.0.1. A later start asks only when
  // the configured language has no module, and 0, the automatic choice, never counts as missing.
  struct Case {
    const char* name;
    bool onlyEnglish;
    LangMgr::Locales locales;
    const char16_t* versionStarted;
    int languageIdProgram;
    bool asked;
  } cases[] = {
      {"one usable language, first start", true, {0, 0, 0}, u"", 0, false},
      {"one usable language, configured Spanish missing", true, italian, u"6.0.0", 10, false},
      {"later start, automatic language", false, germanUser, u"6.0.0", 0, false},
      {"later start, configured Italian usable", false, germanUser, u"5.0.1", 16, false},
      {"later start, configured Spanish not usable", false, italian, u"6.0.0", 10, true},
      {"version 5.0.0 counts as a first start", false, germanUser, u"5.0.0", 16, true},
      {"first start, every locale Italian, one Italian module", false, italian, u"", 0, false},
      {"first start, user locale German", false, germanUser, u"", 0, true},
      {"first start, no locale known", false, {0, 0, 0}, u"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No language files were written under "nowhere", so only the English of the main module is
    // left.
    UseLanguages(c.locales, c.onlyEnglish ? temp / "nowhere" : temp / "lang");
    settings->ProgramVersionStarted = CStringW(c.versionStarted);
    settings->LangIDProgram = c.languageIdProgram;
    const unsigned current = manager->GetCurrentLanguage();
    g_answer = Answer();
    g_answer.result = IDCANCEL;
    // German is chosen and then cancelled, so a program that ignored the result would show 7 in
    // the checks below.
    g_answer.key = u"7";
    EXPECT_FALSE((*app)->ChooseProgramLanguage());
    EXPECT_EQ(g_answer.calls, c.asked ? 1 : 0);
    EXPECT_EQ(settings->LangIDProgram, c.languageIdProgram);
    EXPECT_EQ(manager->GetCurrentLanguage(), current);
  }
}

TEST_F(LanguageQuestionTest, OfferedListAndOkWithAnotherLanguageSelectsIt) {
  UseLanguages({kItalyLocale, kGermanyLocale, kItalyLocale}, temp / "lang");
  settings->ProgramVersionStarted = CStringW();
  settings->LangIDProgram = 0;
  // The automatic choice gives Italian here although the middle locale is German, so answering 7
  // is a real change.
  ASSERT_EQ(manager->GetCurrentLanguage(), 16u);
  g_answer.result = IDOK;
  g_answer.key = u"7";
  EXPECT_TRUE((*app)->ChooseProgramLanguage());
  EXPECT_EQ(g_answer.calls, 1);
  EXPECT_EQ(g_answer.helpTopic, 2243);
  // The default row first, then the names with their native names, sorted.
  EXPECT_EQ(g_answer.rows, (std::vector<std::string>{"0|Default language [Italian]", "9|English",
                                                      "7|German (Deutsch)", "16|Italian (italiano)"}));
  EXPECT_EQ(settings->LangIDProgram, 7);
  EXPECT_EQ(manager->GetCurrentLanguage(), 7u);
  EXPECT_TRUE(app->HasStep("language question"));

  // The same language again, or a key not in the list: nothing changes.
  g_answer = Answer();
  // The reset above put back Cancel, which would make the three keys pass without being looked at.
  g_answer.result = IDOK;
  for (const char16_t* key : {u"7", u"10", u"x"}) {
    g_answer.key = key;
    EXPECT_FALSE((*app)->ChooseProgramLanguage());
    EXPECT_EQ(settings->LangIDProgram, 7);
    EXPECT_EQ(manager->GetCurrentLanguage(), 7u);
  }
  // The started version is still empty, so each of the three calls asks again; it is the answer
  // that changes nothing.
  EXPECT_EQ(g_answer.calls, 3);

  // The default row stores the automatic choice.
  g_answer.key = u"0";
  // True, because the stored language goes from 7 to 0; the manager then works out Italian from
  // the locales again.
  EXPECT_TRUE((*app)->ChooseProgramLanguage());
  EXPECT_EQ(settings->LangIDProgram, 0);
  EXPECT_EQ(manager->GetCurrentLanguage(), 16u);
}

TEST_F(LanguageQuestionTest, LanguageListWithoutDefaultRowAddsAMissingCurrentLanguage) {
  UseLanguages({0, 0, 0}, temp / "lang");
  const auto keysAndTexts = [](const ListaContCampo& list) {
    std::vector<std::string> rows;
    for (const ContCampo& row : list) {
      rows.push_back(row.GetField(ListaContCampo::kChoiceKey).ToStdUtf8() + "|" +
                     row.GetField(ListaContCampo::kChoiceText).ToStdUtf8() + "|" +
                     row.GetField(ListaContCampo::kChoiceSortText).ToStdUtf8());
    }
    return rows;
  };
  ListaContCampo list;
  // A default language of 0 gives no default row. The rows carry no native names and stand by
  // rising key, 7, 9, 16, where the question's list was in order of name.
  BuildLanguageList(list, 0, 16, false);
  EXPECT_EQ(keysAndTexts(list),
            (std::vector<std::string>{"7|German|German", "9|English|English", "16|Italian|Italian"}));
  // A current language without module (Spanish) gets a row of its own at the end.
  ListaContCampo withMissing;
  // Three modules and the added row make four. With no module to name it, the row shows the whole
  // number as text, 3082, and not just its language part 10.
  BuildLanguageList(withMissing, 0, 0x0c0a, false);
  ASSERT_EQ(withMissing.GetCount(), 4);
  EXPECT_EQ(withMissing.GetText(3).ToStdUtf8(), std::to_string(0x0c0a));
  // A default language without module shows no name; its row still sorts first.
  ListaContCampo withDefault;
  BuildLanguageList(withDefault, 10, 0, false);
  ASSERT_EQ(withDefault.GetCount(), 4);
  // The sort text begins with a space, which comes before every letter, and so keeps this row
  // first. A default language with a module would add its name in brackets, as in "Default
  // language [Italian]".
  EXPECT_EQ(keysAndTexts(withDefault).front(), "0|Default language| Default language");
}

}  // namespace
