/*
 * Tests of the registry functions, which keep their values in a text file below the user's
 * configuration folder. Values written through keys of the current user and of the classes root
 * are read back, and some tests also check the file's own text. Keys of the local machine are
 * answered from the running executable and refuse writes. Where a value can't be read, the
 * caller's default comes back, so the tests choose defaults that differ from what was stored. The
 * last tests make the store unwritable or damaged.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/ScopedTempHome.h"
#include "foundation/SystemServices.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/UserFolders.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

class RegistryTest : public ::testing::Test {
 protected:
  // The configuration folder is redirected before anything else, so that what a test stores goes
  // to the temporary tree and not to the settings of the user running it.
  void SetUp() override {
    m_config = m_temp.UseConfigHome();
    m_general = RegKey(RegRoot::CurrentUser, W("Software\\Quillosoft\\Quillo\\6.0\\General"));
  }
  // Every root kept for the user shares this one file, the classes root included. The path is
  // built from m_config, so it is only right after SetUp.
  std::string StoreFile() const { return m_config + "/Quillosoft/Quillo/6.0/settings.ini"; }

  // Declared first and so destroyed last, after the key that works inside its folder.
  ScopedTempHome m_temp;
  std::string m_config;
  RegKey m_general;
};

TEST_F(RegistryTest, StringsAndNumbersRoundTripThroughTheUserStore) {
  EXPECT_TRUE(RegSetString(m_general, W("FontName"), W("DejaVu Sans")));
  EXPECT_TRUE(RegSetDword(m_general, W("MaxUndo"), 35));
  // The defaults here, Arial and 20, differ from the stored values, so an equal answer proves that
  // the store was read.
  EXPECT_EQ(RegGetString(m_general, W("FontName"), W("Arial")), u"DejaVu Sans");
  EXPECT_EQ(RegGetDword(m_general, W("MaxUndo"), 20), 35u);
  // Names compare ignoring case, as the registry does.
  EXPECT_EQ(RegGetString(m_general, W("fontname"), W("Arial")), u"DejaVu Sans");
  // Missing values and values of the other type give the default.
  EXPECT_EQ(RegGetString(m_general, W("Missing"), W("dflt")), u"dflt");
  EXPECT_EQ(RegGetDword(m_general, W("Missing"), 7), 7u);
  // There is no conversion between the types: the number 35 read as text gives the default, not
  // "35".
  EXPECT_EQ(RegGetString(m_general, W("MaxUndo"), W("dflt")), u"dflt");
  EXPECT_EQ(RegGetDword(m_general, W("FontName"), 7), 7u);
  // The whole file is compared, so the heading, the type prefixes and the decimal form of numbers
  // are all fixed by this test. The reads above, of "Missing" and of "fontname" in another case,
  // must not have added a line.
  EXPECT_EQ(ScopedTempHome::ReadFile(StoreFile()),
            "# Quillo settings: [key path], then name=sz:text or name=dword:number\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
            "FontName=sz:DejaVu Sans\n"
            "MaxUndo=dword:35\n");
}

TEST_F(RegistryTest, EmptyTextRemovesTheValue) {
  ASSERT_TRUE(RegSetString(m_general, W("LastDirectory"), W("/home/anna")));
  EXPECT_TRUE(RegSetString(m_general, W("LastDirectory"), CStringW()));
  EXPECT_EQ(RegGetString(m_general, W("LastDirectory"), W("default")), u"default");
  // The line itself is gone; an entry left with an empty text would still be found here.
  EXPECT_EQ(ScopedTempHome::ReadFile(StoreFile()).find("LastDirectory"), std::string::npos);
  // Removing a value that is not there succeeds as well.
  EXPECT_TRUE(RegSetString(m_general, W("Never"), CStringW()));
}

// The limit applies to reading, not to writing: both texts are stored, but 1023 characters come
// back while 1024 give the default, as the closing zero needs a place too.
TEST_F(RegistryTest, TextsMustFitTheQueryBuffer) {
  CStringW fits = W(std::string(1023, 'x').c_str());
  CStringW tooLong = W(std::string(1024, 'x').c_str());
  ASSERT_TRUE(RegSetString(m_general, W("Fits"), fits));
  ASSERT_TRUE(RegSetString(m_general, W("TooLong"), tooLong));
  EXPECT_EQ(RegGetString(m_general, W("Fits"), W("d")), fits);
  EXPECT_EQ(RegGetString(m_general, W("TooLong"), W("d")), u"d");
}

TEST_F(RegistryTest, SubKeysAreOpenedCreatedAndDeleted) {
  // Backslashes at both ends of the path are dropped, so paths of sub keys join with exactly one
  // between the parts.
  RegKey root(RegRoot::CurrentUser, W("\\Software\\Quillosoft\\Quillo\\6.0\\"));
  EXPECT_EQ(root.GetPath(), u"Software\\Quillosoft\\Quillo\\6.0");
  RegKey key;
  EXPECT_FALSE(RegOpenKey(root, W("RecentFileList"), false, key));
  EXPECT_FALSE(key.IsValid());
  ASSERT_TRUE(RegOpenKey(root, W("RecentFileList"), true, key));
  EXPECT_TRUE(key.Exists());
  EXPECT_EQ(key.GetPath(), u"Software\\Quillosoft\\Quillo\\6.0\\RecentFileList");
  // Opening without the create flag failed before and succeeds now, so the call with the flag
  // really stored the key, although it has no values yet.
  EXPECT_TRUE(RegOpenKey(root, W("RecentFileList"), false, key));

  // The sub key was never opened or created before: writing a value into it makes it.
  ASSERT_TRUE(RegSetStringInKey(root, W("Autobackup"), W("File1"), W("/tmp/auto_backup a.ac2")));
  EXPECT_EQ(RegGetString(root.SubKey(W("Autobackup")), W("File1"), CStringW()), u"/tmp/auto_backup a.ac2");

  // The key goes together with its value, while its neighbour RecentFileList stays.
  EXPECT_TRUE(root.DeleteSubKey(W("Autobackup")));
  EXPECT_FALSE(root.SubKey(W("Autobackup")).Exists());
  EXPECT_EQ(RegGetString(root.SubKey(W("Autobackup")), W("File1"), W("gone")), u"gone");
  EXPECT_TRUE(root.SubKey(W("RecentFileList")).Exists());
  EXPECT_FALSE(root.DeleteSubKey(CStringW()));  // never the key itself
}

TEST_F(RegistryTest, MachineValuesComeFromTheRunningProgram) {
  std::string exe = sys::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  // The folder keeps its closing slash: "/opt/bin/prog" gives "/opt/bin/".
  std::string folder = exe.substr(0, exe.rfind('/') + 1);
  for (const char* path : {"Software\\Quillosoft\\Quillo\\6.0\\General", "Software\\Quillosoft\\Quillo\\6.0"}) {
    SCOPED_TRACE(path);
    RegKey machine(RegRoot::LocalMachine, W(path));
    EXPECT_TRUE(machine.Exists());
    EXPECT_EQ(RegGetString(machine, W("ExePath"), CStringW()).ToStdUtf8(), exe);
    EXPECT_EQ(RegGetString(machine, W("AppPath"), CStringW()).ToStdUtf8(), folder);
    EXPECT_EQ(RegGetString(machine, W("version"), CStringW()), u"6.0.8");
    EXPECT_EQ(RegGetString(machine, W("Other"), W("d")), u"d");
    // The version is a text, so reading it as a number gives the default, under whatever case the
    // name is written.
    EXPECT_EQ(RegGetDword(machine, W("Version"), 3), 3u);
    // Read-only: writes fail and nothing reaches the user store.
    EXPECT_FALSE(RegSetString(machine, W("ExePath"), W("/elsewhere")));
    EXPECT_FALSE(RegSetDword(machine, W("X"), 1));
    EXPECT_FALSE(machine.Create());
  }
  RegKey other(RegRoot::LocalMachine, W("Software\\Other"));
  EXPECT_FALSE(other.Exists());
  EXPECT_EQ(RegGetString(other, W("ExePath"), W("d")), u"d");
  // A parent of the answered paths exists as well, though it is not one of them.
  EXPECT_TRUE(RegKey(RegRoot::LocalMachine, W("Software")).Exists());
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

TEST_F(RegistryTest, ClassesRootIsKeptInTheUserStore) {
  RegKey classes = RegKey::ClassesRoot();
  // An empty value name means the key's default value, which the file writes as "@".
  ASSERT_TRUE(RegSetStringInKey(classes, W(".ac2"), CStringW(), W("Quillo60")));
  EXPECT_EQ(RegGetString(classes.SubKey(W(".ac2")), CStringW(), CStringW()), u"Quillo60");
  EXPECT_NE(ScopedTempHome::ReadFile(StoreFile()).find("[HKEY_CLASSES_ROOT\\.ac2]\n@=sz:Quillo60\n"),
            std::string::npos);
}

TEST_F(RegistryTest, WithoutAKeyReadsGiveDefaultsAndWritesFail) {
  RegKey none;
  EXPECT_EQ(RegGetString(none, W("A"), W("d")), u"d");
  EXPECT_EQ(RegGetDword(none, W("A"), 9), 9u);
  EXPECT_FALSE(RegSetString(none, W("A"), W("x")));
  EXPECT_FALSE(RegSetStringInKey(none, W("Sub"), W("A"), W("x")));
  RegKey out;
  // The create flag does not help: without a valid parent there is no place for the sub key.
  EXPECT_FALSE(RegOpenKey(none, W("Sub"), true, out));
}

TEST_F(RegistryTest, FailedWriteAnswersFalse) {
  // The configuration folder lies below a regular file: nothing can be written.
  ScopedTempHome::WriteFile(m_temp.Root() + "/file", "x");
  ::setenv("XDG_CONFIG_HOME", (m_temp.Root() + "/file/config").c_str(), 1);
  // The key was made in SetUp, before the folder changed, and its write fails all the same: the
  // place of the store is looked up when it is used, not when the key is built.
  EXPECT_FALSE(RegSetString(m_general, W("FontName"), W("Arial")));
  EXPECT_FALSE(RegSetDword(m_general, W("Zoom"), 100));
  RegKey key;
  EXPECT_FALSE(RegOpenKey(RegKey::CurrentUser(), W("Software\\Quillosoft"), true, key));
  // The refused text was not kept in memory either.
  EXPECT_EQ(RegGetString(m_general, W("FontName"), W("d")), u"d");
}

// The hook is a plain function without state of its own, so the reported paths are gathered here;
// the test empties the list before it installs the hook.
std::vector<std::string> g_damagedPaths;
void RecordDamage(const std::string& path, const std::string&) { g_damagedPaths.push_back(path); }

// The FontName line lacks its "sz:" prefix. That one line discards the whole store: the
// well-formed Zoom before it gives the default 100 and not 150.
TEST_F(RegistryTest, DamagedStoreReadsAsEmptyAndIsReported) {
  ScopedTempHome::WriteFile(StoreFile(),
                            "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
                            "Zoom=dword:150\n"
                            "FontName=Arial\n");
  g_damagedPaths.clear();
  {
    ScopedInstall<sys::DamagedStoreHook> install(&RecordDamage);
    EXPECT_EQ(RegGetDword(m_general, W("Zoom"), 100), 100u);
    EXPECT_EQ(RegGetString(m_general, W("FontName"), W("Tahoma")), u"Tahoma");
  }
  // Two reads met the damaged file, but it is reported once.
  EXPECT_EQ(g_damagedPaths, std::vector<std::string>{StoreFile()});
}

}  // namespace
