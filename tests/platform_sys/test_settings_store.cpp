/*
 * Checks the settings store, which keeps typed values under registry-like key paths in one text
 * file. Most tests write through one store and then read the file itself or open a second store on
 * it, so that what reached the disk is tested and not just what is in memory. Damage is observed
 * through a hook that fills static lists, which the fixture empties before each test. The last
 * test covers how the path of the user's settings file is chosen.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/SettingsStore.h"
#include "../common/ScopedTempHome.h"

namespace {

const char kGeneral[] = "HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General";

sys::SettingsValue Text(const std::string& text) {
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::String;
  value.text = text;
  return value;
}

sys::SettingsValue Number(uint32_t number) {
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::Dword;
  value.number = number;
  return value;
}

// Records the reports of damaged files while it lives.
class DamageRecorder {
 public:
  // Static because the hook is a plain function without an object to write to. The lists outlive
  // the recorder, so the fixture has to clear them.
  static inline std::vector<std::string> paths;
  static inline std::vector<std::string> details;

 private:
  static void Hook(const std::string& path, const std::string& detail) {
    paths.push_back(path);
    details.push_back(detail);
  }
  ScopedInstall<sys::DamagedStoreHook> m_install{&DamageRecorder::Hook};
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DamageRecorder::paths.clear();
    DamageRecorder::details.clear();
  }
  std::string Folder() const { return m_temp.Root() + "/store"; }
  std::string FilePath() const { return Folder() + "/settings.ini"; }
  // Sorted because a directory iterator gives its entries in no fixed order. The iterator throws
  // when the folder does not exist, so a test must have written something first.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScopedTempHome m_temp;
  DamageRecorder m_recorder;
};

TEST_F(SettingsStoreTest, ValuesSurviveInAnotherStoreOnTheSameFile) {
  {
    sys::SettingsStore store(FilePath());
    ASSERT_TRUE(store.SetValue(kGeneral, "FontName", Text("Arial")));
    ASSERT_TRUE(store.SetValue(kGeneral, "MaxUndo", Number(20)));
    // 4294967295 is the largest 32-bit number, so a reader that went through a signed int would
    // fail here.
    ASSERT_TRUE(store.SetValue(kGeneral, "Big", Number(4294967295u)));
  }
  sys::SettingsStore reopened(FilePath());
  sys::SettingsValue value;
  ASSERT_TRUE(reopened.GetValue(kGeneral, "FontName", value));
  EXPECT_EQ(value.type, sys::SettingsValue::Type::String);
  EXPECT_EQ(value.text, "Arial");
  ASSERT_TRUE(reopened.GetValue(kGeneral, "MaxUndo", value));
  EXPECT_EQ(value.type, sys::SettingsValue::Type::Dword);
  EXPECT_EQ(value.number, 20u);
  ASSERT_TRUE(reopened.GetValue(kGeneral, "Big", value));
  EXPECT_EQ(value.number, 4294967295u);
  EXPECT_FALSE(reopened.GetValue(kGeneral, "Missing", value));
  EXPECT_TRUE(DamageRecorder::paths.empty());
}

TEST_F(SettingsStoreTest, FileIsReadableTextWithTypedValues) {
  sys::SettingsStore store(FilePath());
  ASSERT_TRUE(store.SetValue(kGeneral, "FontName", Text("Arial")));
  ASSERT_TRUE(store.SetValue(kGeneral, "MaxUndo", Number(20)));
  ASSERT_TRUE(store.SetValue("HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\RecentFileList", "File1",
                             Text("/home/anna/Conti 2024.ac2")));
  // Compares the whole file, so the header line, the blank line before each key and the order of
  // keys and values are all fixed by this test. A change to the format must be made here too.
  EXPECT_EQ(ScopedTempHome::ReadFile(FilePath()),
            "# Quillo settings: [key path], then name=sz:text or name=dword:number\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
            "FontName=sz:Arial\n"
            "MaxUndo=dword:20\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\RecentFileList]\n"
            "File1=sz:/home/anna/Conti 2024.ac2\n");
}

TEST_F(SettingsStoreTest, NamesAndTextsWithSpecialCharactersAreEscapedAndReadBack) {
  struct Case {
    const char* name;
    const char* text;
    const char* line;  // as written to the file
  };
  // In a name, "=" is escaped because the first plain one ends the name, and a leading "[" or "#"
  // because the line would read as a key or a comment. In a text "=" needs no escape, as the last
  // case shows. The empty name is written as "@", so a value really named "@" becomes "\@".
  const Case cases[] = {
      {"a=b", "x", "a\\=b=sz:x"},
      {"[Section", "y", "\\[Section=sz:y"},
      {"#hash", "z", "\\#hash=sz:z"},
      {"", "unnamed", "@=sz:unnamed"},
      {"@", "at", "\\@=sz:at"},
      {"Path", "C:\\dir\\file", "Path=sz:C:\\\\dir\\\\file"},
      {"Lines", "one\r\ntwo\tthree\x01", "Lines=sz:one\\r\\ntwo\\tthree\\u0001"},
      {"Accents", "Città € 😀", "Accents=sz:Città € 😀"},
      {"Equals", "a=b;c", "Equals=sz:a=b;c"},
  };
  {
    sys::SettingsStore store(FilePath());
    for (const Case& c : cases) ASSERT_TRUE(store.SetValue(kGeneral, c.name, Text(c.text))) << c.name;
  }
  std::string file = ScopedTempHome::ReadFile(FilePath());
  sys::SettingsStore reopened(FilePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The newlines on both sides make this match a complete line, so an extra character before or
    // after the expected text is noticed.
    EXPECT_NE(file.find(std::string("\n") + c.line + "\n"), std::string::npos);
    sys::SettingsValue value;
    ASSERT_TRUE(reopened.GetValue(kGeneral, c.name, value));
    EXPECT_EQ(value.text, c.text);
  }
  // Equal counts show that no two of the names fell together, above all the empty name and "@".
  EXPECT_EQ(reopened.ValueNames(kGeneral).size(), std::size(cases));
}

TEST_F(SettingsStoreTest, DamagedFileIsReportedAndReadAsEmpty) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text has one fault. 4294967296 is one more than a 32-bit number can hold. The last case
  // passes its length, 22 bytes for the key line and 12 for the value line, because the zero byte
  // would otherwise cut the string short.
  const Case cases[] = {
      {"value before any key", "Name=sz:x\n[HKEY_CURRENT_USER\\B]\n"},
      {"value without type", "[HKEY_CURRENT_USER\\A]\nName=text\n"},
      {"unknown type", "[HKEY_CURRENT_USER\\A]\nName=binary:00\n"},
      {"number too large", "[HKEY_CURRENT_USER\\A]\nName=dword:4294967296\n"},
      {"number with a letter", "[HKEY_CURRENT_USER\\A]\nName=dword:12a\n"},
      {"empty number", "[HKEY_CURRENT_USER\\A]\nName=dword:\n"},
      {"key line not closed", "[HKEY_CURRENT_USER\\A\nName=sz:x\n"},
      {"empty key", "[\\\\]\nName=sz:x\n"},
      {"unknown escape", "[HKEY_CURRENT_USER\\A]\nName=sz:bad\\q\n"},
      {"cut unicode escape", "[HKEY_CURRENT_USER\\A]\nName=sz:\\u12\n"},
      {"line without =", "[HKEY_CURRENT_USER\\A]\nName\n"},
      {"invalid UTF-8", "[HKEY_CURRENT_USER\\A]\nName=sz:\xff\xfe\n"},
      {"zero byte", std::string("[HKEY_CURRENT_USER\\A]\nName=sz:a\0b\n", 34)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamageRecorder::paths.clear();
    // A good value first (last when the damage must come first).
    const std::string good = "[HKEY_CURRENT_USER\\A]\nGood=sz:1\n";
    ScopedTempHome::WriteFile(FilePath(), c.text[0] == '[' ? good + c.text : c.text + good);
    sys::SettingsStore store(FilePath());
    sys::SettingsValue value;
    // The line for this value is correct, yet it is not found: one bad line makes the whole file
    // read as empty, not just the part after it.
    EXPECT_FALSE(store.GetValue("HKEY_CURRENT_USER\\A", "Good", value));
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\A"));
    // Two queries have run by now, but the damage was reported once.
    ASSERT_EQ(DamageRecorder::paths.size(), 1u);
    EXPECT_EQ(DamageRecorder::paths[0], FilePath());
    // Reading again without a change on disk does not report again.
    EXPECT_FALSE(store.GetValue("HKEY_CURRENT_USER\\A", "Good", value));
    EXPECT_EQ(DamageRecorder::paths.size(), 1u);
  }
}

TEST_F(SettingsStoreTest, EmptyOrMissingFileIsAnEmptyStoreWithoutReport) {
  sys::SettingsStore missing(FilePath());
  EXPECT_FALSE(missing.KeyExists("HKEY_CURRENT_USER"));
  ScopedTempHome::WriteFile(FilePath(), "");
  sys::SettingsStore empty(FilePath());
  EXPECT_FALSE(empty.KeyExists("HKEY_CURRENT_USER"));
  ASSERT_TRUE(empty.SetValue(kGeneral, "Zoom", Number(90)));
  EXPECT_TRUE(DamageRecorder::paths.empty());
  // An empty file is not damage, so the write above replaces it without setting a copy aside.
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".damaged"));
}

TEST_F(SettingsStoreTest, DamageDetailNamesTheLine) {
  sys::SettingsStore store("");
  std::string detail;
  EXPECT_FALSE(store.ParseText("# settings\n[HKEY_CURRENT_USER\\A]\nX=sz:1\nY=dword:-1\n", detail));
  EXPECT_EQ(detail, "line 4: bad number");
  // A UTF-8 byte order mark and Windows line ends are accepted, so a file saved by another editor
  // is not taken for damaged.
  EXPECT_TRUE(store.ParseText("\xEF\xBB\xBF# with BOM\r\n[HKEY_CURRENT_USER\\A]\r\nX=sz:1\r\n", detail));
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideWhenTheNextWriteReplacesIt) {
  const std::string damaged = "[HKEY_CURRENT_USER\\A]\nName=oops\n";
  ScopedTempHome::WriteFile(FilePath(), damaged);
  sys::SettingsStore store(FilePath());
  // This one call reads the damaged file, reports it, keeps it under ".damaged" and writes a new
  // file holding only the new value.
  ASSERT_TRUE(store.SetValue(kGeneral, "Zoom", Number(120)));
  EXPECT_EQ(DamageRecorder::paths.size(), 1u);
  EXPECT_EQ(ScopedTempHome::ReadFile(FilePath() + ".damaged"), damaged);
  sys::SettingsStore reopened(FilePath());
  sys::SettingsValue value;
  ASSERT_TRUE(reopened.GetValue(kGeneral, "Zoom", value));
  EXPECT_EQ(value.number, 120u);
  // Nothing from the damaged file is carried over into the new one.
  EXPECT_EQ(reopened.ValueNames("HKEY_CURRENT_USER\\A").size(), 0u);
}

TEST_F(SettingsStoreTest, WithoutHookADamagedFileIsReportedOnStandardError) {
  // Replaces the fixture's recorder with no hook for this test, which makes the store fall back to
  // standard error.
  ScopedInstall<sys::DamagedStoreHook> none(nullptr);
  ScopedTempHome::WriteFile(FilePath(), "garbage\n");
  sys::SettingsStore store(FilePath());
  // Capture starts after the store is built, and the message is still caught: the file is read at
  // the first query, not in the constructor.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "QUL_DEBUG : settings file " + FilePath() +
                     " is damaged (line 1: value before the first key) and is read as empty\n");
}

TEST_F(SettingsStoreTest, WritesLeaveNoTemporaryFileAndKeepTheFilePrivate) {
  sys::SettingsStore store(FilePath());
  // Five writes and a delete each change the file, so a temporary file left behind by one of them
  // would show up in the folder listing.
  for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(store.SetValue(kGeneral, "N" + std::to_string(i), Number(i)));
  ASSERT_TRUE(store.DeleteValue(kGeneral, "N0"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
  struct stat st;
  ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, FailedWriteAnswersFalseAndChangesNothing) {
  // A regular file where the store's folder should be: no folder, no write.
  ScopedTempHome::WriteFile(m_temp.Root() + "/blocker", "x");
  sys::SettingsStore store(m_temp.Root() + "/blocker/sub/settings.ini");
  // The folder "sub" cannot be created because its parent is a regular file.
  EXPECT_FALSE(store.SetValue(kGeneral, "FontName", Text("Arial")));
  EXPECT_FALSE(store.CreateKey(kGeneral));
  sys::SettingsValue value;
  // The refused value must not stay in memory either, or the store would answer with something
  // that was never saved.
  EXPECT_FALSE(store.GetValue(kGeneral, "FontName", value));
  EXPECT_FALSE(store.KeyExists(kGeneral));
  EXPECT_FALSE(sys::WriteFileAtomically(m_temp.Root() + "/blocker/settings.ini", "text"));
  EXPECT_EQ(ScopedTempHome::ReadFile(m_temp.Root() + "/blocker"), "x");
}

TEST_F(SettingsStoreTest, ChangesOfAnotherInstanceAreSeen) {
  sys::SettingsStore first(FilePath());
  sys::SettingsStore second(FilePath());
  ASSERT_TRUE(first.SetValue(kGeneral, "A", Text("1")));
  sys::SettingsValue value;
  ASSERT_TRUE(second.GetValue(kGeneral, "A", value));
  EXPECT_EQ(value.text, "1");
  ASSERT_TRUE(second.SetValue(kGeneral, "B", Text("2")));
  // The first store must take in B from the disk before it writes C. If it wrote from what it last
  // knew, B would be lost and the list below would be A and C.
  ASSERT_TRUE(first.SetValue(kGeneral, "C", Text("3")));
  sys::SettingsStore third(FilePath());
  EXPECT_EQ(third.ValueNames(kGeneral), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SettingsStoreTest, NamesCompareIgnoringCaseAndKeepTheirFirstSpelling) {
  sys::SettingsStore store(FilePath());
  ASSERT_TRUE(store.SetValue(kGeneral, "FontName", Text("Arial")));
  // Both the key path and the value name differ in case, yet they find the existing entry. Its
  // text changes while the file keeps the spelling of the first write.
  ASSERT_TRUE(store.SetValue("hkey_current_user\\SOFTWARE\\quillosoft\\Quillo\\6.0\\general", "FONTNAME",
                             Text("Tahoma")));
  sys::SettingsValue value;
  ASSERT_TRUE(store.GetValue(kGeneral, "fontname", value));
  EXPECT_EQ(value.text, "Tahoma");
  EXPECT_EQ(store.ValueNames(kGeneral), std::vector<std::string>{"FontName"});
  EXPECT_NE(ScopedTempHome::ReadFile(FilePath()).find("[" + std::string(kGeneral) + "]\nFontName=sz:Tahoma\n"),
            std::string::npos);
}

TEST_F(SettingsStoreTest, KeysAreCreatedListedAndDeletedWithEverythingBelow) {
  sys::SettingsStore store(FilePath());
  const std::string root = "HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0";
  ASSERT_TRUE(store.CreateKey(root + "\\Autobackup"));
  ASSERT_TRUE(store.SetValue(root + "\\General", "Zoom", Number(100)));
  ASSERT_TRUE(store.SetValue(root + "\\General\\Deeper", "X", Text("x")));
  ASSERT_TRUE(store.SetValue(root + "\\RecentFileList", "File1", Text("/a.ac2")));
  EXPECT_TRUE(store.KeyExists(root + "\\Autobackup"));
  // A key above a created one exists without having been created itself.
  EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\Software"));
  // "Gen" is only the beginning of "General": paths are compared by whole names, not by leading
  // characters.
  EXPECT_FALSE(store.KeyExists(root + "\\Gen"));
  // Only direct children are listed, so "Deeper" does not appear although it lies below "General".
  EXPECT_EQ(store.SubKeyNames(root), (std::vector<std::string>{"Autobackup", "General", "RecentFileList"}));

  ASSERT_TRUE(store.DeleteKey(root + "\\General"));
  EXPECT_FALSE(store.KeyExists(root + "\\General\\Deeper"));
  EXPECT_EQ(store.SubKeyNames(root), (std::vector<std::string>{"Autobackup", "RecentFileList"}));
  // Deleting a key that does not exist counts as success, so a caller need not check for it first.
  EXPECT_TRUE(store.DeleteKey(root + "\\General"));  // already gone
  sys::SettingsStore reopened(FilePath());
  EXPECT_TRUE(reopened.KeyExists(root + "\\Autobackup"));
  EXPECT_FALSE(reopened.KeyExists(root + "\\General"));
}

TEST_F(SettingsStoreTest, KeyNamesWithControlCharactersAreRefused) {
  sys::SettingsStore store(FilePath());
  // A key path is written between brackets on one line, so a line break or "]" in it could not be
  // read back. The path of separators alone holds no name at all.
  EXPECT_FALSE(store.CreateKey("HKEY_CURRENT_USER\\Bad\nName"));
  EXPECT_FALSE(store.SetValue("HKEY_CURRENT_USER\\Bad]", "X", Text("1")));
  EXPECT_FALSE(store.SetValue("\\\\", "X", Text("1")));
  // The refusal comes before any write, so not even an empty file is created.
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST(UserSettingsPath, FollowsXdgConfigHomeAndFallsBackToTheHomeFolder) {
  ScopedTempHome temp;
  EXPECT_EQ(sys::UserSettingsFilePath(), temp.Home() + "/.config/Quillosoft/Quillo/6.0/settings.ini");
  std::string config = temp.UseConfigHome();
  EXPECT_EQ(sys::UserSettingsFolder(), config + "/Quillosoft/Quillo/6.0");
  // The path follows the environment at the time of the call: the variable changed after the first
  // query above, and the new folder is used.
  EXPECT_EQ(sys::UserSettings().GetFilePath(), config + "/Quillosoft/Quillo/6.0/settings.ini");
  // A relative XDG_CONFIG_HOME is not valid and is ignored.
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(sys::UserSettingsFolder(), temp.Home() + "/.config/Quillosoft/Quillo/6.0");
  // The override wins over both the variable and the home folder.
  sys::SetUserSettingsFileOverride(temp.Root() + "/other.ini");
  EXPECT_EQ(sys::UserSettings().GetFilePath(), temp.Root() + "/other.ini");
  // The override is set for the whole process, so it is taken back here. Left in place, it would
  // send later users of the settings to this test's folder.
  sys::SetUserSettingsFileOverride("");
}

}  // namespace
