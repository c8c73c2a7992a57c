// Path, folder and backup functions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/SystemServices.h"
#include "../common/TempFolder.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
// From UTF-8 to CStringW, for expected values that are put together as std::string.
CStringW U8(const std::string& text) { return CStringW::FromStdUtf8(text); }

}  // namespace

TEST(FilePaths, FolderNameAndExtensionParts) {
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* bareName;
    const char16_t* extension;
  };
  // The folder keeps its last slash, so folder and name together give the path again. The
  // extension starts at the last dot of the name and includes it: "archive.2023.tar" splits into
  // "archive.2023" and ".tar". A dot in a folder, as in "/data.d/noext", does not count.
  const Case cases[] = {
      {u"/data/books/b.ac2", u"/data/books/", u"b.ac2", u"b", u".ac2"},
      {u"/data/archive.2023.tar", u"/data/", u"archive.2023.tar", u"archive.2023", u".tar"},
      {u"/data/noext", u"/data/", u"noext", u"noext", u""},
      {u"/data.d/noext", u"/data.d/", u"noext", u"noext", u""},
      {u"/data/", u"/data/", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(W(c.path).ToStdUtf8()));
    EXPECT_EQ(GetFileDirectory(W(c.path)), W(c.folder));
    EXPECT_EQ(GetFileName(W(c.path), false), W(c.name));
    EXPECT_EQ(GetFileName(W(c.path), true), W(c.bareName));
    EXPECT_EQ(GetFileExtension(W(c.path)), W(c.extension));
  }
  // Without a slash there is no folder part, and the answer is empty, not "./" or the current
  // folder.
  EXPECT_EQ(GetFileDirectory(W(u"")), W(u""));
  EXPECT_EQ(GetFileDirectory(W(u"bare.ac2")), W(u""));
  EXPECT_EQ(GetFileDirectory(W(u"rel/x.ac2")), W(u"rel/"));  // not made absolute
}

TEST(FilePaths, FullPathIsAbsoluteAndNormalised) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = cwd;
  // The dots are resolved in the text alone; the folders named here need not exist.
  EXPECT_EQ(GetFullPath(W(u"/a/./b/../c.ac2")), W(u"/a/c.ac2"));
  EXPECT_EQ(GetFullPath(W(u"x.ac2")), U8((std::filesystem::path(here) / "x.ac2").string()));
  EXPECT_EQ(GetFullPath(W(u"")), W(u""));
  // With the slash this path is one unit longer than kMaxFullPath, and the answer is an empty
  // string, not a cut path that would name another file.
  EXPECT_EQ(GetFullPath(U8("/" + std::string(kMaxFullPath, 'a'))), W(u""));
  EXPECT_EQ(GetFileName(W(u"x.ac2"), true), W(u"x"));
}

TEST(FilePaths, ReplaceExtension) {
  CStringW path(u"/books/b.ac2");
  // The path is changed in place, so each call works on the result of the one before. The new
  // extension may come with or without its dot, and a name that has none gets it added.
  ASSERT_TRUE(ReplaceExtension(path, W(u"bak")));
  EXPECT_EQ(path, W(u"/books/b.bak"));
  ASSERT_TRUE(ReplaceExtension(path, W(u".txt")));
  EXPECT_EQ(path, W(u"/books/b.txt"));
  CStringW noExtension(u"/books/readme");
  ASSERT_TRUE(ReplaceExtension(noExtension, W(u"md")));
  EXPECT_EQ(noExtension, W(u"/books/readme.md"));
  CStringW empty;
  EXPECT_FALSE(ReplaceExtension(empty, W(u"bak")));
}

TEST(FilePaths, AbsoluteAndRelativeToABase) {
  // The name whole: blanks at its end are part of it (another file).
  EXPECT_EQ(MakeAbsolutePath(W(u"/books/main.ac2"), W(u"sub/x.ac2  ")), W(u"/books/sub/x.ac2  "));
  // The base is a file, and its folder is what counts: "/books/main.ac2" places "sub/x.ac2" under
  // "/books/". A path that is already absolute ignores the base, and a base without a folder falls
  // back to the current folder.
  EXPECT_EQ(MakeAbsolutePath(W(u"/books/main.ac2"), W(u"/other/x.ac2 ")), W(u"/other/x.ac2 "));
  EXPECT_EQ(MakeAbsolutePath(W(u"/books/main.ac2"), W(u"sub/x.ac2")), W(u"/books/sub/x.ac2"));
  EXPECT_EQ(MakeAbsolutePath(W(u"main.ac2"), W(u"/abs.ac2")), W(u"/abs.ac2"));
  EXPECT_EQ(MakeAbsolutePath(W(u"main.ac2"), W(u"x.ac2")), GetFullPath(W(u"x.ac2")));

  // The base is the second argument here but the first in MakeAbsolutePath. The path is shortened
  // only if it begins with the base's folder in the same case, so "/Books/" stays whole, as does a
  // path whose base has no folder.
  EXPECT_EQ(MakeRelativePath(W(u"/books/x.ac2"), W(u"/books/main.ac2")), W(u"x.ac2"));
  EXPECT_EQ(MakeRelativePath(W(u"/books/2024/x.ac2"), W(u"/books/main.ac2")), W(u"2024/x.ac2"));
  EXPECT_EQ(MakeRelativePath(W(u"/Books/x.ac2"), W(u"/books/main.ac2")), W(u"/Books/x.ac2"));
  EXPECT_EQ(MakeRelativePath(W(u"/other/x.ac2"), W(u"main.ac2")), W(u"/other/x.ac2"));
}

TEST(FilePaths, ShortenPathForDisplay) {
  const CStringW longPath(u"/aaaa/bbbb/cccc/dddd/eeee/file.txt");
  // Folders go from the front until the rest fits in max - 6 units.
  EXPECT_EQ(ShortenPathForDisplay(longPath, 20), W(u"/...eeee/file.txt"));
  EXPECT_EQ(ShortenPathForDisplay(longPath, 5), W(u"/...eeee/file.txt"));  // as 20
  EXPECT_EQ(ShortenPathForDisplay(longPath, 26), W(u"/...dddd/eeee/file.txt"));
  // A limit of 0 means no shortening by length. The 34 units of this path also fit in 100, so it
  // comes back unchanged.
  EXPECT_EQ(ShortenPathForDisplay(longPath, 0), longPath);
  EXPECT_EQ(ShortenPathForDisplay(longPath, 100), longPath);
  // A last name longer than the limit loses units from its front.
  EXPECT_EQ(ShortenPathForDisplay(W(u"/averyveryverylongname.txt"), 20), W(u"/...rylongname.txt"));

  // The documents folder is left out.
  const CStringW documents = GetUserDocumentsFolder();
  ASSERT_FALSE(documents.IsEmpty());
  // The folder is removed together with the slash behind it, even with limit 0, so this step does
  // not depend on the length.
  const CStringW inDocuments = documents + W(u"/sub/b.ac2");
  EXPECT_EQ(ShortenPathForDisplay(inDocuments, 0), W(u"sub/b.ac2"));
}

TEST(FilePaths, BackupName) {
  EXPECT_EQ(GetBackupName(W(u"/books/b.ac2")), W(u"/books/b.ac2.bak"));
  // The path has 300 units, too long for the plain form. Its first 250 units are kept and "~.bak"
  // adds 5, which gives 255.
  const std::string path300 = "/" + std::string(299, 'p');
  const CStringW backup = GetBackupName(U8(path300));
  EXPECT_EQ(backup.GetLength(), 255u);
  EXPECT_EQ(backup, U8(path300.substr(0, 250) + "~.bak"));
  // 252 units + ".bak" = 256 still takes the plain form.
  EXPECT_EQ(GetBackupName(U8(std::string(252, 'q'))).GetLength(), 256u);
}

TEST(FilePaths, RenameToBackupMovesTheFile) {
  TempFolder folder;
  WriteFile(folder.File("b.ac2"), "new");
  // An older backup is replaced by the new one, whereas RenameFile refuses a target that exists.
  WriteFile(folder.File("b.ac2.bak"), "old backup");
  ASSERT_TRUE(RenameToBackup(folder.WFile("b.ac2")));
  EXPECT_FALSE(FileExists(folder.WFile("b.ac2")));
  EXPECT_EQ(ReadFile(folder.File("b.ac2.bak")), "new");
  EXPECT_TRUE(RenameToBackup(folder.WFile("b.ac2")));  // nothing to do
}

TEST(FilePaths, RenameToBackupRefusesAReadOnlyFile) {
  // Permission bits do not stop the superuser from writing, so the file would not count as locked
  // and the test would fail for the wrong reason.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "the superuser may write read-only files";
  }
  TempFolder folder;
  WriteFile(folder.File("b.ac2"), "data");
  ASSERT_EQ(::chmod(folder.File("b.ac2").c_str(), 0444), 0);
  // Missing write permission counts as write-locked although nobody holds a lock. RenameToBackup
  // has to check this itself, since the system's rename asks for rights on the folder and not on
  // the file.
  EXPECT_TRUE(IsFileWriteLocked(folder.WFile("b.ac2")));
  EXPECT_FALSE(RenameToBackup(folder.WFile("b.ac2")));
  EXPECT_EQ(ReadFile(folder.File("b.ac2")), "data");
  EXPECT_FALSE(FileExists(folder.WFile("b.ac2.bak")));
}

TEST(FilePaths, RenameNeverReplacesAndRemoveToleratesMissing) {
  TempFolder folder;
  WriteFile(folder.File("a"), "A");
  WriteFile(folder.File("b"), "B");
  // The system's rename would replace "b" without a word, so the existing target must be refused
  // explicitly, with both files left as they are.
  EXPECT_FALSE(RenameFile(folder.WFile("a"), folder.WFile("b")));
  EXPECT_EQ(ReadFile(folder.File("b")), "B");
  EXPECT_TRUE(RenameFile(folder.WFile("a"), folder.WFile("c")));
  EXPECT_EQ(ReadFile(folder.File("c")), "A");
  EXPECT_FALSE(RenameFile(folder.WFile("a"), folder.WFile("d")));

  // For removing, the wanted result is that the file is gone, so a second call for the same name
  // succeeds too. Renaming a file that is gone is an error.
  EXPECT_TRUE(RemoveFile(folder.WFile("c")));
  EXPECT_FALSE(FileExists(folder.WFile("c")));
  EXPECT_TRUE(RemoveFile(folder.WFile("c")));
  EXPECT_TRUE(DeleteFileIfExists(folder.WFile("b")));
  EXPECT_FALSE(FileExists(folder.WFile("b")));
  EXPECT_TRUE(DeleteFileIfExists(folder.WFile("b")));
  EXPECT_FALSE(FileExists(W(u"")));
}

TEST(FilePaths, FoldersAreCreatedAndListed) {
  TempFolder folder;
  // CreateFolderPath makes the missing parents and accepts a folder that exists. CreateFolder
  // makes one folder and fails if it is there. A regular file in the way, like "blocker", stops
  // the path.
  ASSERT_TRUE(CreateFolderPath(folder.WFile("x/y/z")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("x/y/z")));
  EXPECT_TRUE(CreateFolderPath(folder.WFile("x/y/")));  // already there
  EXPECT_FALSE(CreateFolder(folder.WFile("x")));         // exists
  EXPECT_TRUE(CreateFolder(folder.WFile("w")));
  WriteFile(folder.File("blocker"), "x");
  EXPECT_FALSE(CreateFolderPath(folder.WFile("blocker/sub")));

  WriteFile(folder.File("top.ac2"), "x");
  WriteFile(folder.File("top.txt"), "x");
  WriteFile(folder.File("x/mid.ac2"), "x");
  WriteFile(folder.File("x/y/z/deep.ac2"), "x");

  // Results are added behind what the container already holds, so the three matches go to fields 2
  // to 4. The files of a folder come before those of its subfolders.
  ContCampo found;
  found.SetField(1, u"already there");
  FindFiles(folder.WFile("") , W(u"*.ac2"), found, true);
  ASSERT_EQ(found.CountNonEmpty(), 4);
  EXPECT_EQ(found.GetField(2), folder.WFile("top.ac2"));
  EXPECT_EQ(found.GetField(3), folder.WFile("x/mid.ac2"));
  EXPECT_EQ(found.GetField(4), folder.WFile("x/y/z/deep.ac2"));

  ContCampo flat;
  // The pattern *.* also matches names without a dot, as on Windows, so "blocker" is counted.
  FindFiles(folder.WFile(""), W(u"*.*"), flat, false);
  EXPECT_EQ(flat.CountNonEmpty(), 3);  // blocker, top.ac2, top.txt; no folders

  ContCampo subfolders;
  // Just the direct subfolders are listed, not "x/y". They are ordered by name: "w" comes first
  // although it was made after "x".
  ListSubfolders(folder.WFile(""), W(u"*.*"), subfolders);
  ASSERT_EQ(subfolders.CountNonEmpty(), 2);
  EXPECT_EQ(subfolders.GetField(1), folder.WFile("w"));
  EXPECT_EQ(subfolders.GetField(2), folder.WFile("x"));
}

TEST(FilePaths, TempFilesAndModifiedTime) {
  TempFolder folder;
  // The file is created, not just named, so the name is taken from then on. If the folder does not
  // exist the answer is an empty string.
  const CStringW temp = MakeTempFile(U8(folder.Path()), W(u"qul"));
  ASSERT_FALSE(temp.IsEmpty());
  EXPECT_TRUE(FileExists(temp));
  EXPECT_TRUE(GetFileName(temp, false).StartsWith(W(u"qul")));
  EXPECT_EQ(GetFileDirectory(temp), folder.WFile(""));
  EXPECT_EQ(MakeTempFile(folder.WFile("missing/"), W(u"")), W(u""));
  EXPECT_FALSE(GetTempFolder().IsEmpty());

  // 2023-03-04 05:06:07 local time.
  std::tm local{};
  // Years count from 1900 and months from 0, so 123 and 2 stand for March 2023. The -1 below lets
  // mktime find out whether summer time applies. As the text is in local time too, the result is
  // the same in every time zone.
  local.tm_year = 123;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  // The first entry is the access time, the second the modification time that the function reads.
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(std::string(temp.ToStdUtf8()).c_str(), times), 0);
  EXPECT_EQ(GetFileModifiedText(temp), W(u"20230304050607"));
  EXPECT_EQ(GetFileModifiedText(folder.WFile("missing")), W(u""));
}
