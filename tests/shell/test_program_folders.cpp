/*
 * Checks which path each folder number stands for, and when a newer program version is announced.
 * Installed folders are derived from the program's path, the resource folder or the language
 * folder, while user folders hang below XDG_DATA_HOME and are created when asked for. The version
 * rule is a plain function of three texts, so it is tested from a table without any download.
 */
#include "shell/ProgramFolders.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "shell/LangMgr.h"
#include "shell/VersionCheck.h"

namespace {

TEST(ProgramFolders, ProgramAndInstalledDataFolders) {
  // Folder 0 is the given program path cut after its last slash.
  EXPECT_EQ(GetProgramFolderPath(0, CStringW(u"/opt/quillo/bin/quillo")), u"/opt/quillo/bin/");
  const CStringW resources = CStringW::FromStdUtf8(GetResourceFolder());
  EXPECT_EQ(GetProgramFolderPath(1), resources + CStringW(u"examples/"));
  EXPECT_EQ(GetProgramFolderPath(2), resources + CStringW(u"doc/"));
  EXPECT_EQ(GetProgramFolderPath(3), resources + CStringW(u"ExternalTools/"));
  EXPECT_EQ(GetProgramFolderPath(4), CStringW::FromStdUtf8(GetLanguageFolder()));
  // Numbers outside the known range give an empty path, on either side.
  EXPECT_TRUE(GetProgramFolderPath(9).IsEmpty());
  EXPECT_TRUE(GetProgramFolderPath(-1).IsEmpty());
}

TEST(ProgramFolders, UserFoldersAreMadeOwnerOnlyUnderXdgData) {
  TempFolder temp;
  // Points the user data at a temporary folder, so the real one is not touched.
  const ScopedEnv data("XDG_DATA_HOME", temp.Path());
  const std::string base = temp.Path() + "/Quillosoft/Quillo/6.0/";
  EXPECT_EQ(GetProgramFolderPath(8), CStringW::FromStdUtf8(base + "temp/"));
  EXPECT_EQ(GetProgramFolderPath(5), CStringW::FromStdUtf8(base + "portal/"));
  EXPECT_EQ(GetProgramFolderPath(6), CStringW::FromStdUtf8(base));
  EXPECT_EQ(GetProgramFolderPath(7), CStringW::FromStdUtf8(base));
  // Nothing here created these folders; asking for their paths above did.
  EXPECT_TRUE(std::filesystem::is_directory(base + "temp"));
  EXPECT_TRUE(std::filesystem::is_directory(base + "portal"));
  struct stat info {};
  ASSERT_EQ(::stat((base + "temp").c_str(), &info), 0);
  // The mask keeps only the permission bits, and 0700 leaves group and others without access.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(VersionCheck, OnlyANewerVersionNotAnnouncedBefore) {
  struct Case {
    const char16_t* offered;
    const char16_t* lastNotified;
    bool announce;
  } cases[] = {
      {u"6.0.9", u"", true},
      {u"6.1.0", u"6.0.9", true},
      {u"6.0.9", u"6.0.9", false},   // announced at an earlier start
      {u"6.0.8", u"", false},        // the running version
      {u"6.0.7", u"", false},        // older
      {u"", u"", false},             // no answer
      {u"six", u"", false},          // unreadable
      {u"6.0.8.1", u"", true},       // a newer build
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.offered).ToStdUtf8());
    EXPECT_EQ(IsVersionToAnnounce(CStringW(c.offered), CStringW(u"6.0.8"), CStringW(c.lastNotified)), c.announce);
  }
}

}  // namespace
