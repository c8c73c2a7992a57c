/*
 * Checks how the sys functions find the home folder, the XDG folders and the running program, and
 * how they create folder paths. The folder tests start with a ScopedTempHome and build their
 * expected paths from its Home() and Root(). Some change the environment between two calls, so the
 * functions must read it afresh and not hold on to an earlier answer.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/UserFolders.h"
#include "../common/ScopedTempHome.h"

namespace {

TEST(UserFolders, XdgBaseFoldersFallBackToTheHomeFolder) {
  ScopedTempHome temp;
  EXPECT_EQ(sys::HomeFolder(), temp.Home());
  EXPECT_EQ(sys::XdgConfigHome(), temp.Home() + "/.config");
  EXPECT_EQ(sys::XdgDataHome(), temp.Home() + "/.local/share");
  ::setenv("XDG_CONFIG_HOME", (temp.Root() + "/cfg/").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (temp.Root() + "/data").c_str(), 1);
  // The variable ends in a slash and the result does not, so a caller can append "/name" without
  // doubling it.
  EXPECT_EQ(sys::XdgConfigHome(), temp.Root() + "/cfg");
  EXPECT_EQ(sys::XdgDataHome(), temp.Root() + "/data");
}

TEST(UserFolders, UserDirectoriesComeFromUserDirsFile) {
  ScopedTempHome temp;
  std::string config = temp.UseConfigHome();
  ScopedTempHome::WriteFile(config + "/user-dirs.dirs",
                            "# written by xdg-user-dirs-update\n"
                            "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                            "XDG_DOCUMENTS_DIR=\"$HOME/Documenti personali/\"\n"
                            "XDG_MUSIC_DIR=\"/srv/music\"\n"
                            "XDG_VIDEOS_DIR=\"relative/videos\"\n"
                            "XDG_PICTURES_DIR=\"$HOME\"\n"
                            "XDG_TEMPLATES_DIR=\"$HOME/\\\"quoted\\\"\"\n");
  EXPECT_EQ(sys::XdgUserDirectory("DOCUMENTS"), temp.Home() + "/Documenti personali");
  EXPECT_EQ(sys::XdgUserDirectory("DESKTOP"), temp.Home() + "/Scrivania");
  EXPECT_EQ(sys::XdgUserDirectory("MUSIC"), "/srv/music");
  EXPECT_EQ(sys::XdgUserDirectory("PICTURES"), temp.Home());
  // The file holds a backslash before each inner quote; the backslashes go and the quotes stay
  // part of the name.
  EXPECT_EQ(sys::XdgUserDirectory("TEMPLATES"), temp.Home() + "/\"quoted\"");
  // Relative paths are not allowed; a missing entry gives nothing.
  EXPECT_EQ(sys::XdgUserDirectory("VIDEOS"), "");
  EXPECT_EQ(sys::XdgUserDirectory("DOWNLOAD"), "");
}

TEST(UserFolders, WithoutUserDirsFileTheEnvironmentVariableIsUsed) {
  ScopedTempHome temp;
  temp.UseConfigHome();
  EXPECT_EQ(sys::XdgUserDirectory("DOCUMENTS"), "");
  ::setenv("XDG_DOCUMENTS_DIR", "/data/docs/", 1);
  EXPECT_EQ(sys::XdgUserDirectory("DOCUMENTS"), "/data/docs");
}

TEST(UserFolders, CreateFolderPathMakesEveryLevel) {
  ScopedTempHome temp;
  std::string path = temp.Root() + "/a/b/c";
  EXPECT_TRUE(sys::CreateFolderPath(path, 0700));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(sys::CreateFolderPath(path));  // already there
  ScopedTempHome::WriteFile(temp.Root() + "/file", "x");
  // A path that exists counts as success only if it is a folder. A plain file fails both as the
  // last level and as a parent, where nothing can be created below it.
  EXPECT_FALSE(sys::CreateFolderPath(temp.Root() + "/file"));
  EXPECT_FALSE(sys::CreateFolderPath(temp.Root() + "/file/below"));
  EXPECT_FALSE(sys::CreateFolderPath(""));
}

TEST(UserFolders, ExecutablePathIsThisTestProgram) {
  std::string path = sys::ExecutablePath();
  EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform_sys");
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
