/*
 * Registers the program as the opener of its files below a temporary data folder, then compares
 * the written MIME package and desktop entry with the expected texts. PATH is replaced in each
 * registration test, so the cache tools found there are fake scripts or none at all. Failures show
 * in the return value and in the message boxes that the unattended dialogs record. The quoting of
 * the Exec line is checked by itself at the end, without files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "shell/FileAssociation.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"

namespace {

// Compared as a whole, so line breaks and indentation count too. The type name must match the
// MimeType line of the desktop entry, since that name links the files to the program.
const char kExpectedMime[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-quillo60\">\n"
    "    <comment>Quillo</comment>\n"
    "    <glob pattern=\"*.ac2\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// A fake cache tool that records its arguments, one per line, and exits with a code.
void WriteTool(const std::string& path, const std::string& log, int exitCode) {
  // The quoted "$@" keeps an argument with blanks on one line. The log path stands in single
  // quotes, so it may hold blanks but no single quote. Lines are appended, so a second run of the
  // tool would show as extra lines.
  WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log +
                      "'; done\nexit " + std::to_string(exitCode) + "\n");
  ::chmod(path.c_str(), 0755);
}

class FileAssociationTest : public ::testing::Test {
 protected:
  // The recorded boxes outlive a test, and the counts below would include those of earlier tests.
  void SetUp() override { GetUnattendedUserDialogs().ClearAsked(); }
  TempFolder temp;
};

TEST_F(FileAssociationTest, WritesMimePackageAndDesktopEntryAndRunsToolsWithOneArgument) {
  // The blanks in this folder and in the program path are deliberate: an argument split at a blank
  // would give two lines in the log.
  const std::string data = temp / "data home";
  const std::string bin = temp / "bin";
  WriteTool(bin + "/update-mime-database", temp / "mime.log", 0);
  WriteTool(bin + "/update-desktop-database", temp / "desktop.log", 0);
  ScopedEnv path("PATH", bin);
  ASSERT_TRUE(RegisterFileAssociationIn(data, "/opt/My Apps/quillo", true));
  EXPECT_EQ(ReadFile(data + "/mime/packages/quillo60.xml"), kExpectedMime);
  EXPECT_EQ(ReadFile(data + "/applications/quillo60.desktop"),
            "[Desktop Entry]\nType=Application\nName=Quillo\n"
            "Exec=\"/opt/My Apps/quillo\" %f\nMimeType=application/x-quillo60;\n"
            "Terminal=false\nNoDisplay=true\n");
  // One line in each log means one run with one argument. The MIME tool gets the mime folder, not
  // the packages folder inside it.
  EXPECT_EQ(ReadFile(temp / "mime.log"), data + "/mime\n");
  EXPECT_EQ(ReadFile(temp / "desktop.log"), data + "/applications\n");
  EXPECT_TRUE(GetUnattendedUserDialogs().GetAsked().empty());
}

TEST_F(FileAssociationTest, MissingToolsAreSkipped) {
  // This folder is never created, so no tool can be found on PATH.
  ScopedEnv path("PATH", temp / "empty");
  EXPECT_TRUE(RegisterFileAssociationIn(temp / "data", "/usr/bin/quillo", true));
  EXPECT_TRUE(std::filesystem::exists(temp / "data/applications/quillo60.desktop"));
}

TEST_F(FileAssociationTest, UserDataFolderFromXdgDataHome) {
  ScopedEnv data("XDG_DATA_HOME", temp / "xdg");
  ScopedEnv path("PATH", temp / "empty");
  EXPECT_EQ(UserDataFolder(), temp / "xdg");
  ImpostazioniProgramma settings;
  EXPECT_TRUE(settings.RegisterFileAssociation(true));
  EXPECT_TRUE(std::filesystem::exists(temp / "xdg/mime/packages/quillo60.xml"));
  const std::string desktop = ReadFile(temp / "xdg/applications/quillo60.desktop");
  // The path is put in unescaped, so this holds while the test program's own path has no character
  // that the Exec quoting changes.
  EXPECT_NE(desktop.find("Exec=\"" + ProgramFilePath() + "\" %f\n"), std::string::npos);
}

TEST_F(FileAssociationTest, FailureIsReportedOnceWhenAsked) {
  // A regular file where a folder is needed makes every write below it fail, whatever the user's
  // rights.
  WriteFile(temp / "file", "x");
  ScopedEnv path("PATH", temp / "empty");
  EXPECT_FALSE(RegisterFileAssociationIn(temp / "file/data", "/usr/bin/quillo", false));
  EXPECT_TRUE(GetUnattendedUserDialogs().GetAsked().empty());
  EXPECT_FALSE(RegisterFileAssociationIn(temp / "file/data", "/usr/bin/quillo", true));
  const auto& asked = GetUnattendedUserDialogs().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  // The box names what could not be written and why, not another system.
  EXPECT_EQ(asked[0].text.ToStdUtf8(), "The program could not be made the opener of its files on this desktop: " +
                                           (temp / "file/data/mime/packages/quillo60.xml") + " (Not a directory)");
  EXPECT_EQ(asked[0].caption.ToStdUtf8(), "Quillo");
}

TEST_F(FileAssociationTest, FailingToolIsAFailure) {
  const std::string bin = temp / "bin";
  WriteTool(bin + "/update-mime-database", temp / "mime.log", 3);
  ScopedEnv path("PATH", bin);
  // The other tool is missing, which is no failure, so the result comes from exit code 3 alone.
  EXPECT_FALSE(RegisterFileAssociationIn(temp / "data", "/usr/bin/quillo", true));
  EXPECT_EQ(GetUnattendedUserDialogs().GetAsked().size(), 1u);
}

TEST(FileAssociation, ExecQuotesEveryProgramPathSafely) {
  // Two escapes are applied in turn: quoting turns $ into \$, then the desktop file's string rule
  // doubles the backslash to \\$. A backslash in the path therefore ends up as four. A percent
  // sign is doubled because a single one starts a field code such as %f. An empty path and one
  // with a line break are refused.
  struct Case {
    const char* path;
    bool ok;
    const char* exec;
  } cases[] = {
      {"/usr/bin/quillo", true, "\"/usr/bin/quillo\" %f"},
      {"/opt/a b/quillo", true, "\"/opt/a b/quillo\" %f"},
      {"/opt/$HOME`x`/q", true, "\"/opt/\\\\$HOME\\\\`x\\\\`/q\" %f"},
      {"/opt/say \"hi\"/q", true, "\"/opt/say \\\\\"hi\\\\\"/q\" %f"},
      {"/opt/back\\slash", true, "\"/opt/back\\\\\\\\slash\" %f"},
      {"/opt/100%/q", true, "\"/opt/100%%/q\" %f"},
      {"/opt/new\nline", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string exec;
    EXPECT_EQ(MakeDesktopExec(c.path, exec), c.ok);
    // After a refusal the content of exec is left open, so it is compared only on success.
    if (c.ok) {
      EXPECT_EQ(exec, c.exec);
    }
  }
}

}  // namespace
