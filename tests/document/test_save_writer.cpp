// The crash-safe file writer: the new file appears whole or not at all, and
// the previous file (and its older backup) survive every failure byte for
// byte.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "document/SafeFileWriter.h"
#include "foundation/TipoFile.h"
#include "foundation/TipoFileParsec.h"
#include "test_save_support.h"

using savetest::Exists;
using savetest::ReadBytes;
using savetest::ScopedStepFailure;
using savetest::TempDir;
using savetest::WriteBytes;
using Step = SafeFileWriter::Step;

namespace {

const std::string kPrevious = "previous contents\n";
const std::string kOlderBackup = "older backup\n";
const std::string kNew = std::string("new contents\0with a zero byte\n", 30);

CStringW W(const std::string& text) {
  return CStringW::FromStdUtf8(text);
}

// Writes the bytes through a writer; answers Commit's result (false at the
// first step that fails).
bool WriteThrough(SafeFileWriter& writer, const std::string& bytes) {
  TipoFileParsec* file = writer.Begin();
  if (file == nullptr) return false;
  const bool written = file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (!writer.FinishWriting(written)) return false;
  return writer.Commit();
}

}  // namespace

TEST(SafeFileWriter, NewFileAppearsWithExactBytesAndNothingElse) {
  TempDir dir;
  SafeFileWriter writer(W(dir / "a.ac2"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  EXPECT_TRUE(writer.IsCommitted());
  EXPECT_FALSE(writer.BackupFailed());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

TEST(SafeFileWriter, ReplacingKeepsThePreviousFileAsBackup) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteBytes(dir / "a.ac2.bak", kOlderBackup);
  SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
  ASSERT_TRUE(WriteThrough(writer, kNew));
  EXPECT_FALSE(writer.BackupFailed());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kPrevious);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
}

// Regression: a book whose name is 238 to 255 bytes long opened but could
// never be saved ("File name too long"): the name that was too long was the
// writer's own temporary name beside it. The temporary name is shortened to
// fit; the book and its backup get their own names (a backup name that
// cannot fit is refused as it is today, so the longest names save without
// one).
TEST(SafeFileWriter, BookNamesOfUpTo255BytesSave) {
  struct Case {
    size_t length;
    bool backup;
  };
  const Case cases[] = {{238, true}, {245, true}, {251, true}, {252, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    // Letters of two bytes in UTF-8 where they fit, so that a shortening
    // must not cut a letter in two.
    std::string name;
    while (name.size() + 4 + 2 <= c.length) name += "\xC3\xA9";
    while (name.size() + 4 < c.length) name += "x";
    name += ".ac2";
    ASSERT_EQ(name.size(), c.length);
    WriteBytes(dir / name, kPrevious);
    SafeFileWriter writer(W(dir / name), {.keepBackup = c.backup, .replaceExisting = true});
    EXPECT_TRUE(WriteThrough(writer, kNew)) << writer.GetFailureReason().ToStdUtf8();
    EXPECT_EQ(ReadBytes(dir / name), kNew);
    std::vector<std::string> names = {name};
    if (c.backup) {
      names.push_back(name + ".bak");
      EXPECT_EQ(ReadBytes(dir / (name + ".bak")), kPrevious);
    }
    EXPECT_EQ(dir.Names(), names);
  }
}

// The read-back reads the whole file as written: the stream's buffer is
// pushed to the system before it starts, while the flush to the disk may
// still be going on beside it. A read-back that refuses the file leaves the
// target and its backup as they were, and no stray file.
TEST(SafeFileWriter, ReadBackSeesTheWholeFileAndItsRefusalKeepsThePreviousFile) {
  // Not a whole number of the stream's buffers: its last part waits in the
  // buffer until the stream is flushed.
  std::string written((size_t{3} << 20) + 777, '\0');
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<char>(i * 31 + (i >> 12));
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    TempDir dir;
    WriteBytes(dir / "a.ac2", kPrevious);
    WriteBytes(dir / "a.ac2.bak", kOlderBackup);
    int calls = 0;
    std::string seen;
    SafeFileWriter::Options options{.keepBackup = true, .replaceExisting = true};
    options.readBack = [&](const CStringW& path) {
      ++calls;
      seen = ReadBytes(path.ToStdUtf8());
      return accepted;
    };
    SafeFileWriter writer(W(dir / "a.ac2"), options);
    EXPECT_EQ(WriteThrough(writer, written), accepted);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen == written);
    EXPECT_EQ(writer.ReadBackFailed(), !accepted);
    EXPECT_EQ(writer.IsCommitted(), accepted);
    if (accepted) {
      EXPECT_TRUE(ReadBytes(dir / "a.ac2") == written);
      EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kPrevious);
    } else {
      EXPECT_EQ(writer.GetFailedStep(), Step::kWrite);
      EXPECT_EQ(writer.GetLastError(), EIO);
      EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
      EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kOlderBackup);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
  }
}

TEST(SafeFileWriter, WithoutBackupTheOlderBackupIsLeftAlone) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteBytes(dir / "a.ac2.bak", kOlderBackup);
  SafeFileWriter writer(W(dir / "a.ac2"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kOlderBackup);
}

TEST(SafeFileWriter, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  ASSERT_EQ(::chmod((dir / "a.ac2").c_str(), 0640), 0);
  SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
  ASSERT_TRUE(WriteThrough(writer, kNew));
  struct stat info {};
  ASSERT_EQ(::stat((dir / "a.ac2").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SafeFileWriter, SymbolicLinkStaysAndTheLinkedFileIsReplaced) {
  TempDir dir;
  WriteBytes(dir / "real.ac2", kPrevious);
  ASSERT_EQ(::symlink((dir / "real.ac2").c_str(), (dir / "link.ac2").c_str()), 0);
  SafeFileWriter writer(W(dir / "link.ac2"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  struct stat info {};
  ASSERT_EQ(::lstat((dir / "link.ac2").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(dir / "real.ac2"), kNew);
}

// The replacement keeps the owner too (where the run may give files away),
// and a link naming a file still to be made stays a link.
TEST(SafeFileWriter, ReplacedFileKeepsItsOwnerAndALinkToANewFileStays) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  const bool privileged = ::geteuid() == 0;
  if (privileged) ASSERT_EQ(::chown((dir / "a.ac2").c_str(), 4321, 4322), 0);
  SafeFileWriter writer(W(dir / "a.ac2"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  struct stat info {};
  ASSERT_EQ(::stat((dir / "a.ac2").c_str(), &info), 0);
  if (privileged) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }

  ASSERT_EQ(::symlink("later.txt", (dir / "log.txt").c_str()), 0);
  SafeFileWriter log(W(dir / "log.txt"));
  ASSERT_TRUE(WriteThrough(log, kNew));
  ASSERT_EQ(::lstat((dir / "log.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(dir / "later.txt"), kNew);
}

// Each failing step, injected as the system would report it: the previous
// file and the older backup stay exactly as they were and no stray file is
// left in the folder.
TEST(SafeFileWriter, FailureAtAnyStepLeavesThePreviousFileIntact) {
  struct Case {
    const char* name;
    Step step;
    int error;
  };
  const Case cases[] = {
      {"target locked", Step::kCheckTarget, EACCES},
      {"folder without write permission", Step::kCreateTemp, EACCES},
      {"disk full while writing", Step::kWrite, ENOSPC},
      {"disk full when flushing", Step::kSyncFile, ENOSPC},
      {"I/O error when flushing", Step::kSyncFile, EIO},
      {"rename refused", Step::kReplace, EXDEV},
      {"rename on a read-only file system", Step::kReplace, EROFS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "a.ac2", kPrevious);
    WriteBytes(dir / "a.ac2.bak", kOlderBackup);
    ScopedStepFailure failure(c.step, c.error);
    SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
    EXPECT_FALSE(WriteThrough(writer, kNew));
    EXPECT_EQ(failure.Reached(), 1);
    EXPECT_EQ(writer.GetFailedStep(), c.step);
    EXPECT_EQ(writer.GetLastError(), c.error);
    EXPECT_FALSE(writer.IsCommitted());
    EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
    EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kOlderBackup);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
  }
}

TEST(SafeFileWriter, FailureBeforeTheFirstSaveLeavesNoFile) {
  for (Step step : {Step::kCreateTemp, Step::kWrite, Step::kSyncFile, Step::kReplace}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    ScopedStepFailure failure(step, ENOSPC);
    SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
    EXPECT_FALSE(WriteThrough(writer, kNew));
    EXPECT_TRUE(dir.Names().empty());
  }
}

// A backup asked for that cannot be kept stops the save before the file is
// replaced, with its cause: it is never dropped without a word.
TEST(SafeFileWriter, BackupThatCannotBeKeptStopsTheSave) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteBytes(dir / "a.ac2.bak", kOlderBackup);
  ScopedStepFailure failure(Step::kKeepBackup, EACCES);
  SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
  EXPECT_FALSE(WriteThrough(writer, kNew));
  EXPECT_TRUE(writer.BackupFailed());
  EXPECT_EQ(writer.GetFailedStep(), Step::kKeepBackup);
  EXPECT_EQ(writer.GetFailureReason().ToStdUtf8(),
            "The backup cannot be made at " + (dir / "a.ac2.bak") + ": Permission denied");
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kOlderBackup);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
}

// Regression: the backup name was followed like a name the user gives. A
// link planted at "a.ac2.bak" to the user's notes had the notes replaced by
// the previous book; to another book, that book was lost. The backup name
// is the program's own: a link there (to another file or to the book
// itself), a FIFO, a folder or the book under a second name cannot take the
// backup, and the save stops before anything is replaced, naming why.
TEST(SafeFileWriter, BackupNameIsNeverFollowed) {
  const std::string link = "The name is a symbolic link, which a file the program names itself never follows";
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
    std::string reason;
    mode_t kind;
  };
  const Case cases[] = {
      {"link to the notes",
       [](const TempDir& dir) { ASSERT_EQ(::symlink("notes.txt", (dir / "a.ac2.bak").c_str()), 0); }, link,
       S_IFLNK},
      {"link to another book",
       [](const TempDir& dir) { ASSERT_EQ(::symlink((dir / "b.ac2").c_str(), (dir / "a.ac2.bak").c_str()), 0); },
       link, S_IFLNK},
      {"link to the book itself",
       [](const TempDir& dir) { ASSERT_EQ(::symlink("a.ac2", (dir / "a.ac2.bak").c_str()), 0); }, link, S_IFLNK},
      {"link to no file",
       [](const TempDir& dir) { ASSERT_EQ(::symlink("new.txt", (dir / "a.ac2.bak").c_str()), 0); }, link, S_IFLNK},
      {"FIFO", [](const TempDir& dir) { ASSERT_EQ(::mkfifo((dir / "a.ac2.bak").c_str(), 0600), 0); },
       "The name is a named pipe (FIFO), not a file; it is not written over", S_IFIFO},
      {"folder", [](const TempDir& dir) { ASSERT_EQ(::mkdir((dir / "a.ac2.bak").c_str(), 0700), 0); },
       "The name is a folder, not a file", S_IFDIR},
      {"the book under a second name",
       [](const TempDir& dir) { ASSERT_EQ(::link((dir / "a.ac2").c_str(), (dir / "a.ac2.bak").c_str()), 0); },
       "The name is a file open in the program; it is not written over", S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "a.ac2", kPrevious);
    WriteBytes(dir / "b.ac2", kOlderBackup);
    WriteBytes(dir / "notes.txt", "the user's notes\n");
    c.plant(dir);
    const std::vector<std::string> before = dir.Names();
    SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
    EXPECT_FALSE(WriteThrough(writer, kNew));
    EXPECT_TRUE(writer.BackupFailed());
    EXPECT_EQ(writer.GetFailedStep(), Step::kKeepBackup);
    EXPECT_EQ(writer.GetFailureReason().ToStdUtf8(), "The backup cannot be made at " + (dir / "a.ac2.bak") + ": " + c.reason);
    EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
    EXPECT_EQ(ReadBytes(dir / "b.ac2"), kOlderBackup);
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the user's notes\n");
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "a.ac2.bak").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(dir.Names(), before);
  }
}

// A link that takes the backup name while the save runs (after the check)
// is replaced as a link by the rename: the file it names is not touched.
TEST(SafeFileWriter, LinkPlantedDuringTheSaveIsReplacedNotFollowed) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteBytes(dir / "notes.txt", "the user's notes\n");
  SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
  TipoFileParsec* file = writer.Begin();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->WriteBytes(kNew.data(), static_cast<uint32_t>(kNew.size())));
  ASSERT_TRUE(writer.FinishWriting(true));
  // Between the check and the renames.
  struct Planter : ISafeFileFaults {
    std::string link, target;
    int FailStep(SafeFileWriter::Step step, const CStringW&) override {
      if (step == Step::kReplace) EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
      return 0;
    }
  } planter;
  planter.link = dir / "a.ac2.bak";
  planter.target = dir / "notes.txt";
  ScopedInstall<ISafeFileFaults> install(&planter);
  EXPECT_TRUE(writer.Commit());
  EXPECT_FALSE(writer.BackupFailed());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the user's notes\n");
  struct stat info {};
  ASSERT_EQ(::lstat((dir / "a.ac2.bak").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kPrevious);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak", "notes.txt"}));
}

// A name the program chose itself (an automatic copy) is not followed
// either: a link there is refused, and the file it names is not touched.
TEST(SafeFileWriter, ChosenNameThatIsALinkIsRefused) {
  TempDir dir;
  WriteBytes(dir / "notes.txt", "the user's notes\n");
  ASSERT_EQ(::symlink("notes.txt", (dir / "copy.ac2").c_str()), 0);
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace);
    SafeFileWriter writer(W(dir / "copy.ac2"), {.replaceExisting = replace, .chosenName = true});
    EXPECT_FALSE(WriteThrough(writer, kNew));
    EXPECT_EQ(writer.GetFailedStep(), Step::kCheckTarget);
    EXPECT_EQ(writer.GetRefusal(), sys::WriteRefusal::kLink);
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the user's notes\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"copy.ac2", "notes.txt"}));
  }
  ASSERT_EQ(::unlink((dir / "copy.ac2").c_str()), 0);
  SafeFileWriter writer(W(dir / "copy.ac2"), {.replaceExisting = false, .chosenName = true});
  EXPECT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(ReadBytes(dir / "copy.ac2"), kNew);
}

// A file system without hard links: the backup is a copy, byte for byte.
TEST(SafeFileWriter, BackupIsCopiedWhenItCannotBeLinked) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  ASSERT_EQ(::chmod((dir / "a.ac2").c_str(), 0640), 0);
  ScopedStepFailure failure(Step::kLinkBackup, EPERM);
  SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
  ASSERT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(failure.Reached(), 1);
  EXPECT_FALSE(writer.BackupFailed());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), kPrevious);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "a.ac2.bak").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
}

TEST(SafeFileWriter, FolderThatCannotBeFlushedAfterTheRenameStillSaves) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  ScopedStepFailure failure(Step::kSyncFolder, EIO);
  SafeFileWriter writer(W(dir / "a.ac2"));
  EXPECT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(failure.Reached(), 1);
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
}

TEST(SafeFileWriter, CallersFailedWritingIsNotCommitted) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  SafeFileWriter writer(W(dir / "a.ac2"));
  ASSERT_NE(writer.Begin(), nullptr);
  EXPECT_FALSE(writer.FinishWriting(false));
  EXPECT_EQ(writer.GetFailedStep(), Step::kWrite);
  EXPECT_FALSE(writer.Commit());
  writer.Abandon();
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

TEST(SafeFileWriter, DestructorDeletesAnUncommittedTemporaryFile) {
  TempDir dir;
  {
    SafeFileWriter writer(W(dir / "a.ac2"));
    TipoFileParsec* file = writer.Begin();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->WriteBytes(kNew.data(), static_cast<uint32_t>(kNew.size())));
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST(SafeFileWriter, MissingFolderFailsAtCreation) {
  TempDir dir;
  SafeFileWriter writer(W(dir / "no/such/folder/a.ac2"));
  EXPECT_EQ(writer.Begin(), nullptr);
  EXPECT_EQ(writer.GetFailedStep(), Step::kCreateTemp);
  EXPECT_EQ(writer.GetLastError(), ENOENT);
}

// Another open document (here an independent lock holder) keeps the file: it
// is not replaced, as a share that denies writing would refuse it.
TEST(SafeFileWriter, FileLockedByAnotherHolderIsNotReplaced) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  TipoFile holder(W(dir / "a.ac2"));
  ASSERT_TRUE(holder.AcquireLock());
  SafeFileWriter writer(W(dir / "a.ac2"));
  EXPECT_FALSE(WriteThrough(writer, kNew));
  EXPECT_EQ(writer.GetFailedStep(), Step::kCheckTarget);
  EXPECT_EQ(writer.GetLastError(), EACCES);
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
  holder.ReleaseLock();
  EXPECT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
}

// A real folder without write permission, the file itself writable: the
// temporary file cannot be made, and the file stays as it was. Tests run as
// root, who writes anywhere, so the attempt runs in a child that has dropped
// to an unprivileged user.
TEST(SafeFileWriter, FolderWithoutWritePermissionFailsAtCreation) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  const uid_t unprivileged = ::geteuid() == 0 ? 65534 : ::geteuid();
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir / "a.ac2").c_str(), unprivileged, unprivileged), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(unprivileged) != 0 || ::setuid(unprivileged) != 0)) {
      ::_exit(3);
    }
    SafeFileWriter writer(W(dir / "a.ac2"));
    const bool saved = WriteThrough(writer, kNew);
    const bool expected = !saved && writer.GetFailedStep() == Step::kCreateTemp &&
                          writer.GetLastError() == EACCES;
    ::_exit(expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(dir.Path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

TEST(SafeFileWriter, NoReplaceModeRefusesAnExistingTarget) {
  TempDir dir;
  WriteBytes(dir / "copy.ac2", kPrevious);
  SafeFileWriter writer(W(dir / "copy.ac2"), {.keepBackup = false, .replaceExisting = false});
  EXPECT_FALSE(WriteThrough(writer, kNew));
  EXPECT_EQ(writer.GetFailedStep(), Step::kCheckTarget);
  EXPECT_EQ(writer.GetLastError(), EEXIST);
  EXPECT_EQ(ReadBytes(dir / "copy.ac2"), kPrevious);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"copy.ac2"}));
}

// A real full disk: the file-size limit of a child process makes the writes
// fail with EFBIG half way; the previous file is untouched and the partial
// temporary file is gone.
TEST(SafeFileWriter, RealWriteFailureHalfWayLeavesThePreviousFile) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  const std::string big(256 * 1024, 'x');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SafeFileWriter writer(W(dir / "a.ac2"), {.keepBackup = true, .replaceExisting = true});
    TipoFileParsec* file = writer.Begin();
    if (file == nullptr) ::_exit(2);
    bool written = true;
    for (int i = 0; i < 8 && written; ++i) {
      written = file->WriteBytes(big.data(), static_cast<uint32_t>(big.size()));
    }
    const bool finished = writer.FinishWriting(written) && writer.Commit();
    const bool sawFullDisk = writer.GetLastError() == EFBIG;
    writer.Abandon();
    ::_exit(!finished && sawFullDisk ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kPrevious);
  EXPECT_FALSE(Exists(dir / "a.ac2.bak"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

namespace {

// Names a killed save leaves beside "a.ac2", and names that only look alike.
const std::vector<std::string> kStaleNames{".a.ac2.1f2e3d.tmp", ".a.ac2.1f2e3d.bak.tmp", ".a.ac2.9.tmp"};
const std::vector<std::string> kLookAlikes{
    ".a.ac2.notes.tmp",     // not a hexadecimal tag
    ".a.ac2.1F2E.tmp",      // upper case: not ours
    ".a.ac2..tmp",          // no tag
    ".a.ac2.1f2e3d.tmp.1",  // another suffix
    "a.ac2.1f2e3d.tmp",     // not hidden
};
// Names killed saves and exports of other files of the folder leave.
const std::vector<std::string> kStaleOfOtherNames{".b.ac2.1f2e3d.tmp", ".xa.ac2.1f2e3d.tmp",
                                                  ".report 2026-12-17.pdf.4d2a17c0.tmp", ".b.ac2.9c.bak.tmp"};

void WriteStaleFiles(const TempDir& dir) {
  for (const std::string& name : kStaleNames) WriteBytes(dir / name, "left by a killed save");
  for (const std::string& name : kLookAlikes) WriteBytes(dir / name, "someone else's");
  // A folder and a link that take one of our names are left alone too.
  std::filesystem::create_directory(dir / ".a.ac2.abc.tmp");
  std::filesystem::create_symlink(dir / "a.ac2", dir / ".a.ac2.abcd.tmp");
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Regression: a save killed part-way left its full-size temporary file
// beside the document for ever. The next save deletes ours and nothing else.
TEST(SafeFileWriter, SavingRemovesTheTemporaryFilesOfKilledSaves) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteStaleFiles(dir);
  SafeFileWriter writer(W(dir / "a.ac2"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), kNew);
  std::vector<std::string> expected = kLookAlikes;
  for (const char* name : {"a.ac2", ".a.ac2.abc.tmp", ".a.ac2.abcd.tmp"}) expected.push_back(name);
  EXPECT_EQ(dir.Names(), Sorted(expected));
  EXPECT_EQ(ReadBytes(dir / ".a.ac2.notes.tmp"), "someone else's");
}

// Regression: a killed export to a dated name left its temporary file for
// ever, since the next export went to another name and each write removed
// only the temporaries of its own name. A write removes those of every name
// in its folder that no live write holds, and nothing that is not ours.
TEST(SafeFileWriter, AWriteRemovesTheTemporaryFilesOfKilledWritesOfEveryName) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);
  WriteStaleFiles(dir);
  for (const std::string& name : kStaleOfOtherNames) WriteBytes(dir / name, "left by a killed export");
  // A live write of another process to another name: its file is kept.
  const std::string live = dir / ".c.pdf.77aa.tmp";
  WriteBytes(live, "being written");
  const int holder = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

  SafeFileWriter writer(W(dir / "report 2026-12-18.pdf"));
  ASSERT_TRUE(WriteThrough(writer, kNew));
  std::vector<std::string> expected = kLookAlikes;
  for (const char* name : {"a.ac2", "report 2026-12-18.pdf", ".a.ac2.abc.tmp", ".a.ac2.abcd.tmp", ".c.pdf.77aa.tmp"}) {
    expected.push_back(name);
  }
  EXPECT_EQ(dir.Names(), Sorted(expected));
  EXPECT_EQ(ReadBytes(live), "being written");
  ::close(holder);
}

TEST(SafeFileWriter, TemporaryFilesOfLiveSavesAreKept) {
  TempDir dir;
  WriteBytes(dir / "a.ac2", kPrevious);

  // A save of this process, between Begin and Commit.
  SafeFileWriter own(W(dir / "a.ac2"));
  ASSERT_NE(own.Begin(), nullptr);
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(W(dir / "a.ac2")), 0);
  EXPECT_TRUE(Exists(own.GetTempPath().ToStdUtf8()));
  own.Abandon();

  // A save of another process, held half-way; killed, its file is stale.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SafeFileWriter writer(W(dir / "a.ac2"));
    TipoFileParsec* file = writer.Begin();
    const char byte = file != nullptr && file->WriteBytes(kNew.data(), 10) ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    char wait = 0;
    if (::read(release[0], &wait, 1) < 0) ::_exit(3);
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  ASSERT_EQ(dir.Names().size(), 2u);
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(W(dir / "a.ac2")), 0);
  EXPECT_EQ(dir.Names().size(), 2u);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(W(dir / "a.ac2")), 1);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
  for (int descriptor : {ready[0], ready[1], release[0], release[1]}) ::close(descriptor);

  // The previous file on its way to the backup name, while another process
  // has renamed its new file into place (and still holds its lock there).
  WriteBytes(dir / ".a.ac2.5e.bak.tmp", kPrevious);
  const int holder = ::open((dir / "a.ac2").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(W(dir / "a.ac2")), 0);
  ::close(holder);
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(W(dir / "a.ac2")), 1);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}
