/*
 * Tests of the system services: user folders, locale data, device scale, keyboard and beep, fonts,
 * and the starting of programs and documents. What the services take from their surroundings is
 * replaced where the answer depends on it: a temporary home, LC_ALL, an installed desktop object
 * or an opener command. The scoped helpers put the former state back at the end of their scope,
 * while the opener is reset by the fixture's TearDown. The tests that start programs use small
 * shell scripts, which leave files behind as proof of what ran and with which arguments.
 */
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/ScopedTempHome.h"
#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Fonts.h"
#include "platform/sys/Spawn.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// Polls every 10 ms up to 1000 times, so it gives up after about ten seconds. The answer comes
// from a last look at the file, so a file that appears during the final sleep still counts.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(path);
}

// --- Folders ---

TEST(SystemFolders, DocumentsFolderComesFromTheUserDirectories) {
  ScopedTempHome temp;
  std::string config = temp.UseConfigHome();
  // $HOME in the entry has to be replaced by the temporary home, as the next check expects.
  ScopedTempHome::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n");
  EXPECT_EQ(GetUserDocumentsFolder().ToStdUtf8(), temp.Home() + "/Documenti");
  // The folder is created when missing.
  EXPECT_TRUE(std::filesystem::is_directory(temp.Home() + "/Documenti"));
}

TEST(SystemFolders, DocumentsFolderFallsBackToTheHomeFolder) {
  ScopedTempHome temp;
  // No user-dirs.dirs is written here, so there is no entry to take the documents folder from.
  temp.UseConfigHome();
  EXPECT_EQ(GetUserDocumentsFolder().ToStdUtf8(), temp.Home());
}

TEST(SystemFolders, ShellFoldersByIdWithoutTrailingSeparator) {
  ScopedTempHome temp;
  std::string config = temp.UseConfigHome();
  EXPECT_EQ(GetShellFolderPath(kCsidlAppData).ToStdUtf8(), config);
  EXPECT_EQ(GetShellFolderPath(kCsidlLocalAppData).ToStdUtf8(), temp.Home() + "/.local/share");
  EXPECT_EQ(GetShellFolderPath(kCsidlProfile).ToStdUtf8(), temp.Home());
  EXPECT_EQ(GetShellFolderPath(kCsidlDesktopDirectory).ToStdUtf8(), temp.Home() + "/Desktop");
  // The documents folder by its id follows the same fallback: without a user-dirs.dirs it is the
  // home folder.
  EXPECT_EQ(GetShellFolderPath(kCsidlPersonal).ToStdUtf8(), temp.Home());
  EXPECT_TRUE(GetShellFolderPath(0x0024).IsEmpty());  // an id without equivalent
  // Without the create flag a missing folder is not made; with it, it is.
  EXPECT_FALSE(std::filesystem::exists(config));
  // The create flag may be joined to the id, as here, or given as the third argument, as in the
  // last check of this test.
  EXPECT_EQ(GetShellFolderPath(kCsidlAppData | kCsidlFlagCreate).ToStdUtf8(), config);
  EXPECT_TRUE(std::filesystem::is_directory(config));
  // A folder that cannot be created gives nothing.
  ScopedTempHome::WriteFile(temp.Root() + "/file", "x");
  ::setenv("XDG_DATA_HOME", (temp.Root() + "/file/data").c_str(), 1);
  // The data folder would lie below a regular file, so making it must fail; the answer is then
  // empty rather than a path that does not exist.
  EXPECT_TRUE(GetShellFolderPath(kCsidlLocalAppData, nullptr, kCsidlFlagCreate).IsEmpty());
}

// --- System and locale ---

TEST(SystemInfo, AnswersAsACurrentSupportedSystem) {
  EXPECT_EQ(GetPlatformId(), 2);
  EXPECT_TRUE(IsWin32PlatformV4());
  EXPECT_TRUE(IsWindows7OrLater());
  EXPECT_EQ(GetSystemAnsiCodePage(), 1252u);
}

TEST(SystemInfo, LocaleStringsOfKnownLocaleIds) {
  struct Case {
    unsigned locale;
    unsigned item;
    const char* text;
  };
  // The ids 16 and 1040 give the same language name, and 1049 gives the same code page that
  // GetSystemAnsiCodePage answers.
  const Case cases[] = {
      {1033, kLocaleSAbbrevLangName, "ENU"},  {1031, kLocaleSAbbrevLangName, "DEU"},
      {2055, kLocaleSAbbrevLangName, "DES"},  {1040, kLocaleSAbbrevLangName, "ITA"},
      {16, kLocaleSAbbrevLangName, "ITA"},    {1040, kLocaleSEngLanguage, "Italian"},
      {1040, kLocaleSNativeLangName, "italiano"}, {4108, kLocaleSIso639LangName, "fr"},
      {4108, kLocaleSIso3166CtryName, "CH"},  {1036, kLocaleSNativeLangName, "français"},
      {1049, kLocaleIDefaultAnsiCodePage, "1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.locale) + "/" + std::to_string(c.item));
    CStringW text(u"old");
    // The result counts the closing zero, so "ENU" gives 4. The length is taken from the wide
    // string because bytes would be wrong for "français": 8 units, so 9 is expected, though its
    // UTF-8 form has 9 bytes before the zero.
    EXPECT_EQ(GetLocaleString(c.locale, c.item, text), static_cast<int>(W(c.text).GetLength()) + 1);
    EXPECT_EQ(text.ToStdUtf8(), c.text);
  }
  CStringW text(u"old");
  // An unknown locale answers 0 and also empties the text, so "old" must not survive.
  EXPECT_EQ(GetLocaleString(0x7777, kLocaleSAbbrevLangName, text), 0);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(GetLocaleString(1033, 0x9999, text), 0);
}

TEST(SystemInfo, LocaleStringsOfTheEnvironmentLocale) {
  // LC_ALL outranks the other locale variables, so the answers do not depend on the machine's own
  // settings.
  ScopedEnv lcAll("LC_ALL", "C");
  struct Case {
    unsigned item;
    const char* text;
  };
  const Case cases[] = {
      {kLocaleSDecimal, "."}, {kLocaleSList, ","}, {kLocaleSShortDate, "MM/dd/yy"}, {kLocaleICurrDigits, "2"},
  };
  for (unsigned locale : {kLocaleUserDefault, kLocaleSystemDefault}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      CStringW text;
      EXPECT_GT(GetLocaleString(locale, c.item, text), 0);
      EXPECT_EQ(text.ToStdUtf8(), c.text);
    }
  }
  CStringW text;
  EXPECT_EQ(GetLocaleString(kLocaleUserDefault, kLocaleSAbbrevLangName, text), 0);  // "C" has no language
  // Set on top of the first LC_ALL and destroyed before it, so the values are put back in the
  // right order.
  ScopedEnv swiss("LC_ALL", "it_CH.UTF-8");  // only the name is read
  // Three letters and the closing zero.
  EXPECT_EQ(GetLocaleString(kLocaleUserDefault, kLocaleSAbbrevLangName, text), 4);
  EXPECT_EQ(text, u"ITS");
  EXPECT_EQ(GetThreadLocaleId(), 0x0810u);
}

TEST(SystemInfo, ThreadLocaleOfAnUnknownLocaleIsUsEnglish) {
  ScopedEnv lcAll("LC_ALL", "C");
  // The same id is used when the environment names no language, where GetLocaleString for the
  // abbreviated name answers 0 instead.
  EXPECT_EQ(GetThreadLocaleId(), 1033u);
}

// --- Devices, keys and beeps ---

TEST(SystemDevices, PixelsPerTenthOfAMillimetre) {
  // An inch has 254 tenths of a millimetre, so 96 / 254 = 0.378. The second argument is a zoom in
  // percent, and 0 counts as 100: 200 doubles the result and 50 halves it.
  EXPECT_NEAR(GetPixelsPer10thMm(96, 0), 0.378, 0.0005);
  EXPECT_NEAR(GetPixelsPer10thMm(96, 200), 0.756, 0.0005);
  EXPECT_NEAR(GetPixelsPer10thMm(600, 50), 600.0 / 254.0 / 2.0, 1e-12);
  // Without a resolution the answer is a plain 1.0 and the zoom is left out; otherwise 150 would
  // give 1.5.
  EXPECT_EQ(GetPixelsPer10thMm(0, 150), 1.0);
}

TEST(SystemDevices, KeyboardAndBeepAnswerThroughTheInstalledDesktop) {
  // Only keys and beeps are overridden, so the font request below gets the answer of the
  // interface's own default.
  struct TestDesktop : IDesktopServices {
    bool IsKeyDown(int key) override { return key == 0x11; }
    void Beep(unsigned type) override { beeps.push_back(type); }
    std::vector<unsigned> beeps;
  };
  // With no desktop installed by the test, a key reads as not pressed.
  EXPECT_FALSE(IsKeyDown(0x10));
  SystemBeep(0x30);  // silent, nothing to observe and no crash
  // Declared outside the inner scope so that it outlives its installation and its beeps can be
  // read afterwards.
  TestDesktop desktop;
  {
    ScopedInstall<IDesktopServices> swap(&desktop);
    EXPECT_TRUE(IsKeyDown(0x11));
    EXPECT_FALSE(IsKeyDown(0x10));
    SystemBeep(0x30);
    SystemBeep(0x10);
    CStringW face(u"kept");
    int height = 3;
    EXPECT_FALSE(GetDesktopGuiFont(face, height));  // a desktop without a font of its own
    // A refused request must leave both outputs as the caller set them, so a caller can fill in
    // its defaults beforehand.
    EXPECT_EQ(face.ToStdUtf8(), "kept");
    EXPECT_EQ(height, 3);
  }
  // The beep made before the installation is missing here, and the two made during it stand in
  // their order.
  EXPECT_EQ(desktop.beeps, (std::vector<unsigned>{0x30, 0x10}));
  // The same key read as pressed inside the scope, so this shows that the test desktop is no
  // longer asked.
  EXPECT_FALSE(IsKeyDown(0x11));
}

// --- Fonts ---

TEST(SystemFonts, EnumeratedEntriesHoldNameCharacterSetAndPitch) {
  std::vector<std::string> families = sys::ListFontFamilies("");
  ContCampo output;
  // Key 7 is filled beforehand to show that the enumeration replaces the record instead of adding
  // to it.
  output.SetField(7, CStringW(u"old"));
  int count = EnumAllFonts(output);
  ASSERT_EQ(count, static_cast<int>(families.size()));
  // The entries take the keys 1 to count without a gap, so the highest key equals the count.
  EXPECT_EQ(output.GetHighestKey(), count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(output.GetField(i + 1).ToStdUtf8(), families[i] + ";0;0");
  // With seven or more families key 7 holds a new entry, which the loop above has already checked.
  if (count < 7) {
    EXPECT_TRUE(output.GetField(7).IsEmpty());  // the old contents are replaced
  }
  // A family that is not found empties the record too, and does not leave the full list from
  // before.
  EXPECT_EQ(EnumFonts(output, CStringW(u"Quillo No Such Font")), 0);
  EXPECT_EQ(output.GetHighestKey(), 0);
  // Skipped only here, as the checks above also hold on a machine without fonts; the next ones
  // need a name.
  if (families.empty()) GTEST_SKIP() << "no fonts installed";
  EXPECT_EQ(EnumFonts(output, W(families[0])), 1);
  EXPECT_EQ(output.GetField(1).ToStdUtf8(), families[0] + ";0;0");
}

TEST(SystemFonts, FontEntriesSplitAtSemicolons) {
  struct Case {
    const char* entry;
    const char* face;
    int charSet;
    int pitch;
  };
  const Case cases[] = {
      {"Arial;0;34", "Arial", 0, 34},
      {"Times New Roman;1;18", "Times New Roman", 1, 18},
      {"Tahoma", "Tahoma", 0, 0},
      {"Tahoma;2", "Tahoma", 2, 0},
      {";0;0", "", 0, 0},
      {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Starting from -1 shows that both numbers are written even when the entry lacks them:
    // "Tahoma;2" gives 2 and 0.
    int charSet = -1, pitch = -1;
    EXPECT_EQ(ParseFontEntry(W(c.entry), charSet, pitch).ToStdUtf8(), c.face);
    EXPECT_EQ(charSet, c.charSet);
    EXPECT_EQ(pitch, c.pitch);
  }
}

// --- Starting programs and documents ---

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_output = m_temp.Root() + "/args.txt";
    m_recorder = m_temp.Root() + "/opener";
    // The script writes each argument it gets on a line of its own, so the file shows where one
    // argument ends and the next begins.
    ScopedTempHome::WriteFile(m_recorder,
                              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + m_output + "'\n");
    ::chmod(m_recorder.c_str(), 0755);
    // Documents and addresses now go to the script, so no test opens a real viewer or browser.
    sys::SetOpenerCommand({m_recorder});
  }
  // The opener command is not part of the fixture and would outlive it, still naming a script in
  // the removed temporary folder.
  void TearDown() override { sys::SetOpenerCommand({}); }

  // A program that sleeps and then writes a marker.
  std::string SlowProgram(const std::string& seconds, const std::string& marker) {
    // The path is the same for each call, so a second program made in one test would replace the
    // first.
    std::string path = m_temp.Root() + "/slow";
    ScopedTempHome::WriteFile(path, "#!/bin/sh\nsleep " + seconds + "\ntouch '" + marker + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  ScopedTempHome m_temp;
  std::string m_output;
  std::string m_recorder;
};

TEST_F(ShellExecuteTest, DocumentGoesToTheOpenerAsOneLiteralArgument) {
  // The name is full of characters a shell would act on. If it passed through one, the words would
  // be split and the command in it would create "pwned" in the working folder.
  const std::string document = m_temp.Root() + "/report 2024; $(touch pwned) `id` & | > x.pdf";
  ScopedTempHome::WriteFile(document, "%PDF-1.4\n");
  // The wait lets the script finish before its output is read. The parameters must not appear
  // there, since a document takes none.
  EXPECT_TRUE(ShellExecuteAndWait(nullptr, W(document), W("ignored parameters"), 1, 10000));
  EXPECT_EQ(ScopedTempHome::ReadFile(m_output), document + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(m_temp.Root() + "/x.pdf"));
}

TEST_F(ShellExecuteTest, AddressGoesToTheOpener) {
  // The question mark, the ampersands and $(id) must arrive unchanged.
  const std::string url = "http://www.quillosoft.example/redirect.php?&cmd=home&x=$(id)";
  EXPECT_TRUE(ShellExecuteAndWait(nullptr, W(url), CStringW(), 0, 10000));
  EXPECT_EQ(ScopedTempHome::ReadFile(m_output), url + "\n");
}

TEST_F(ShellExecuteTest, ProgramStartsWithItsParametersSplitIntoArguments) {
  sys::SetOpenerCommand({"/bin/false"});  // must not be used for a program
  // Quotes group words and a backslash keeps a quote as a character, but nothing else is special:
  // the text gives the four arguments "in file.txt", "out;rm", "$HOME" and a"b, with the variable
  // not expanded.
  EXPECT_TRUE(ShellExecuteAndWait(nullptr, W(m_recorder), W("\"in file.txt\" out;rm $HOME \"a\\\"b\""), 0, 10000));
  EXPECT_EQ(ScopedTempHome::ReadFile(m_output), "in file.txt\nout;rm\n$HOME\na\"b\n");
}

TEST_F(ShellExecuteTest, WithoutWaitItReturnsAtOnce) {
  std::string marker = m_temp.Root() + "/done";
  // A wait of 0 means not waiting at all: the program sleeps for a second, so its marker can't
  // exist yet when the call returns.
  EXPECT_TRUE(ShellExecuteAndWait(nullptr, W(SlowProgram("1", marker)), CStringW(), 1, 0));
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Shows that the program goes on by itself, and also keeps the temporary folder in place until
  // the script has ended.
  EXPECT_TRUE(WaitForFile(marker));
}

TEST_F(ShellExecuteTest, ShortWaitAnswersFalseWhileTheProgramKeepsRunning) {
  std::string marker = m_temp.Root() + "/done";
  // The program needs 500 ms and the wait is 30, so false here means "not ended yet" and not "not
  // started". The marker that appears later proves that the program was not stopped.
  EXPECT_FALSE(ShellExecuteAndWait(nullptr, W(SlowProgram("0.5", marker)), CStringW(), 1, 30));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(WaitForFile(marker));
}

TEST_F(ShellExecuteTest, WaitLongEnoughAnswersTrueAfterTheProgramEnded) {
  std::string marker = m_temp.Root() + "/done";
  EXPECT_TRUE(ShellExecuteAndWait(nullptr, W(SlowProgram("0.1", marker)), CStringW(), 1, 20000));
  // Checked without polling: a true answer after a wait means that the program has already ended.
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(ShellExecuteTest, NothingToStartAnswersFalse) {
  EXPECT_FALSE(ShellExecuteAndWait(nullptr, CStringW(), CStringW(), 1, 0));
  sys::SetOpenerCommand({m_temp.Root() + "/no-opener"});
  // An opener that can't be started is reported even without a wait.
  EXPECT_FALSE(ShellExecuteAndWait(nullptr, W("/tmp/a.pdf"), CStringW(), 1, 0));
}

}  // namespace
