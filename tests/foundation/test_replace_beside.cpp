// A file replaced through a temporary file beside it: the replacement keeps
// the mode and the owner of the file it replaces, and a symbolic link at the
// name stays a link while the file it names is replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "foundation/FilePaths.h"

namespace {

std::string ReadBeside(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBeside(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The new contents written to a temporary file and put in the name's place.
bool ReplaceBeside(const std::string& name, const std::string& bytes) {
  const std::string temp = CreateTempFileBeside(name);
  if (temp.empty()) return false;
  WriteBeside(temp, bytes);
  return ReplaceWithTempFile(temp, name);
}

TEST(ReplaceBeside, TheReplacementKeepsModeAndOwner) {
  TempFolder dir;
  const std::string target = dir.File("archive.pdf");
  WriteBeside(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // Only a privileged run can give the file another owner.
  const bool privileged = ::geteuid() == 0;
  if (privileged) ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);

  const std::string temp = CreateTempFileBeside(target);
  ASSERT_FALSE(temp.empty());
  struct stat info {};
  ASSERT_EQ(::stat(temp.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ::unlink(temp.c_str());

  ASSERT_TRUE(ReplaceBeside(target, "new"));
  EXPECT_EQ(ReadBeside(target), "new");
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (privileged) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }

  // A new file gets the mode of a file the user creates.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(ReplaceBeside(dir.File("new.pdf"), "first"));
  ::umask(mask);
  ASSERT_EQ(::stat(dir.File("new.pdf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"archive.pdf", "new.pdf"}));
}

// The link stays a link; the file it names (through a relative link, a chain
// of links, or one that names a file still to be made) gets the contents and
// keeps its mode.
TEST(ReplaceBeside, ALinkStaysAndTheFileItNamesIsReplaced) {
  struct Case {
    const char* name;
    std::string (*make)(TempFolder& dir);  // makes the link, answers the file it names
  };
  const Case cases[] = {
      {"absolute link",
       [](TempFolder& dir) {
         ::mkdir(dir.File("real").c_str(), 0700);
         WriteBeside(dir.File("real/out.txt"), "old");
         ::chmod(dir.File("real/out.txt").c_str(), 0640);
         ::symlink(dir.File("real/out.txt").c_str(), dir.File("out.txt").c_str());
         return dir.File("real/out.txt");
       }},
      {"relative link",
       [](TempFolder& dir) {
         ::mkdir(dir.File("real").c_str(), 0700);
         WriteBeside(dir.File("real/out.txt"), "old");
         ::chmod(dir.File("real/out.txt").c_str(), 0640);
         ::symlink("real/out.txt", dir.File("out.txt").c_str());
         return dir.File("real/out.txt");
       }},
      {"chain of links",
       [](TempFolder& dir) {
         WriteBeside(dir.File("final.txt"), "old");
         ::chmod(dir.File("final.txt").c_str(), 0640);
         ::symlink("final.txt", dir.File("middle.txt").c_str());
         ::symlink("middle.txt", dir.File("out.txt").c_str());
         return dir.File("final.txt");
       }},
      {"link to a file still to be made",
       [](TempFolder& dir) {
         ::symlink("later.txt", dir.File("out.txt").c_str());
         return dir.File("later.txt");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string linked = c.make(dir);
    const bool existed = ::access(linked.c_str(), F_OK) == 0;
    ASSERT_TRUE(ReplaceBeside(dir.File("out.txt"), "new"));
    struct stat info {};
    ASSERT_EQ(::lstat(dir.File("out.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBeside(linked), "new");
    ASSERT_EQ(::lstat(linked.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    if (existed) EXPECT_EQ(info.st_mode & 07777, 0640u);
  }

  // Links that name each other name no file: nothing is written.
  TempFolder dir;
  ::symlink("b.txt", dir.File("a.txt").c_str());
  ::symlink("a.txt", dir.File("b.txt").c_str());
  EXPECT_FALSE(ReplaceBeside(dir.File("a.txt"), "new"));
  struct stat info {};
  ASSERT_EQ(::lstat(dir.File("a.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A link in a sticky folder that everybody may write (as /tmp) is followed
// only where the system's protected-links rule follows it (whatever that
// setting is): when it belongs to the user or to the folder's owner. Another user's link there is refused (EACCES) and the file
// it names keeps its contents; elsewhere every link is followed.
TEST(ReplaceBeside, LinksInSharedFoldersFollowTheSystemsRule) {
  // Another owner for a link needs a privileged run (lchown).
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link another owner needs root";
  const uid_t other = 4321;
  const uid_t folderOwner = 4322;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderUid;
    uid_t linkUid;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky shared folder", 01777, 0, other, false},
      {"another user's link in a sticky shared folder of a third user", 01777, folderOwner, other, false},
      {"the user's own link in a sticky shared folder", 01777, folderOwner, 0, true},
      {"the folder owner's link in a sticky shared folder", 01777, folderOwner, folderOwner, true},
      {"another user's link in a shared folder without the sticky bit", 0777, 0, other, true},
      {"another user's link in a sticky folder others may not write", 01755, 0, other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string shared = dir.File("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderUid, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const std::string victim = dir.File("victim.txt");
    WriteBeside(victim, "the user's own file");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const std::string link = shared + "/out.txt";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkUid, 0), 0);
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_EQ(MayFollowLink(link, info), c.followed);

    errno = 0;
    EXPECT_EQ(ResolveReplacedFile(link), c.followed ? victim : std::string());
    if (!c.followed) EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReplaceBeside(link, "export"), c.followed);
    EXPECT_EQ(ReadBeside(victim), c.followed ? "export" : "the user's own file");
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // No temporary file is left beside either.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shared)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
  }
}

}  // namespace
