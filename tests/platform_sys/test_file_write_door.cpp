// The write door: a write to an open book, a device, a FIFO, a socket or a
// folder is refused with its own text and leaves the name as it was; a
// regular file is written, a link followed where the kernel would.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "../common/MakeTempFolder.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/Installed.h"

namespace {

class Folder {
 public:
  Folder() : m_root(MakeTempFolder("writedoor")) {}
  ~Folder() { std::filesystem::remove_all(m_root); }
  std::string File(const std::string& name) const { return m_root + "/" + name; }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t KindOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The books a test holds open, by their names (as the program's list of
// open documents: a save gives the name a new file).
class Books : public sys::IOpenBooks {
 public:
  bool IsOpenBook(const sys::FileIdentity& file) override {
    for (const std::string& path : open) {
      if (sys::IdentityOf(path) == file) return true;
    }
    return false;
  }
  void Add(const std::string& path) { open.insert(path); }
  std::set<std::string> open;
};

int MakeSocket(const std::string& path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

TEST(FileWriteDoor, RefusesWhatIsNoFileToWriteEachWithItsText) {
  Folder dir;
  Books books;
  ScopedInstall<sys::IOpenBooks> installed(&books);
  Write(dir.File("book.ac2"), "the book");
  books.Add(dir.File("book.ac2"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  const int socket = MakeSocket(dir.File("socket"));
  ASSERT_GE(socket, 0);
  ASSERT_EQ(::symlink("book.ac2", dir.File("link.ac2").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
  // A device node of the null device's kind in the test's folder (only root
  // may make one); the system's own is never renamed over.
  const bool node = ::geteuid() == 0 && ::mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

  struct Case {
    const char* what;
    std::string path;
    sys::WriteRefusal refusal;
    int error;
    const char* text;
  };
  std::vector<Case> cases = {
      {"the open book", dir.File("book.ac2"), sys::WriteRefusal::kOpenBook, EACCES,
       "The name is a file open in the program; it is not written over"},
      {"the open book through a link", dir.File("link.ac2"), sys::WriteRefusal::kOpenBook, EACCES,
       "The name is a file open in the program; it is not written over"},
      {"the open book by another spelling", dir.Root() + "/sub/.././book.ac2", sys::WriteRefusal::kOpenBook, EACCES,
       "The name is a file open in the program; it is not written over"},
      {"a FIFO", dir.File("fifo"), sys::WriteRefusal::kFifo, ENXIO,
       "The name is a named pipe (FIFO), not a file; it is not written over"},
      {"a socket", dir.File("socket"), sys::WriteRefusal::kSocket, ENXIO,
       "The name is a socket, not a file; it is not written over"},
      {"a folder", dir.File("folder"), sys::WriteRefusal::kFolder, EISDIR, "The name is a folder, not a file"},
  };
  if (node) {
    cases.push_back({"a device", dir.File("null"), sys::WriteRefusal::kDevice, ENXIO,
                     "The name is a device, not a file; it is not written over"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const mode_t kind = KindOf(c.path);
    errno = 0;
    EXPECT_EQ(sys::CheckWriteTarget(c.path), c.refusal);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(std::string(sys::DescribeWriteRefusal(c.refusal)), c.text);
    for (sys::WriteOpen how : {sys::WriteOpen::kReplace, sys::WriteOpen::kAppend, sys::WriteOpen::kUpdate,
                               sys::WriteOpen::kReplaceRead, sys::WriteOpen::kUpdateCreate}) {
      sys::WriteRefusal refusal = sys::WriteRefusal::kNone;
      errno = 0;
      EXPECT_EQ(sys::OpenForWriting(c.path, how, 0666, &refusal), -1);
      EXPECT_EQ(refusal, c.refusal);
      EXPECT_EQ(errno, c.error);
    }
    // A complete file is not put in place there; it stays where it was.
    const std::string temp = dir.File("complete.tmp");
    Write(temp, "export");
    sys::WriteRefusal refusal = sys::WriteRefusal::kNone;
    EXPECT_FALSE(sys::PutInPlace(temp, c.path, &refusal));
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(Read(temp), "export");
    EXPECT_EQ(KindOf(c.path), kind);
  }
  EXPECT_EQ(Read(dir.File("book.ac2")), "the book");
  EXPECT_EQ(KindOf(dir.File("link.ac2")), static_cast<mode_t>(S_IFLNK));
  ::close(socket);
}

TEST(FileWriteDoor, TheBooksOwnSaveAndOtherFilesAreWritten) {
  Folder dir;
  Books books;
  ScopedInstall<sys::IOpenBooks> installed(&books);
  Write(dir.File("book.ac2"), "the book");
  Write(dir.File("other.ac2"), "another book");
  books.Add(dir.File("book.ac2"));
  books.Add(dir.File("other.ac2"));
  const sys::FileIdentity own = sys::IdentityOf(dir.File("book.ac2"));

  // The book's own save replaces its file; the save of it over another open
  // book is refused.
  Write(dir.File("saved.tmp"), "the book saved");
  EXPECT_EQ(sys::CheckWriteTarget(dir.File("book.ac2"), own), sys::WriteRefusal::kNone);
  EXPECT_EQ(sys::CheckWriteTarget(dir.File("other.ac2"), own), sys::WriteRefusal::kOpenBook);
  EXPECT_FALSE(sys::PutInPlace(dir.File("saved.tmp"), dir.File("other.ac2"), nullptr, own));
  EXPECT_TRUE(sys::PutInPlace(dir.File("saved.tmp"), dir.File("book.ac2"), nullptr, own));
  EXPECT_EQ(Read(dir.File("book.ac2")), "the book saved");
  EXPECT_EQ(Read(dir.File("other.ac2")), "another book");

  // A file that is no book, new or existing, is written; a link to one
  // stays a link and its file gets the bytes.
  Write(dir.File("export.txt"), "old export");
  ASSERT_EQ(::symlink("export.txt", dir.File("link.txt").c_str()), 0);
  for (const std::string& name : {dir.File("export.txt"), dir.File("link.txt"), dir.File("new.txt")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sys::CheckWriteTarget(name), sys::WriteRefusal::kNone);
    const int descriptor = sys::OpenForWriting(name, sys::WriteOpen::kReplace);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, "new", 3), 3);
    ::close(descriptor);
    EXPECT_EQ(Read(name), "new");
  }
  EXPECT_EQ(KindOf(dir.File("link.txt")), static_cast<mode_t>(S_IFLNK));
  // An exclusive new file never takes an existing name.
  errno = 0;
  EXPECT_EQ(sys::OpenForWriting(dir.File("new.txt"), sys::WriteOpen::kCreateNew), -1);
  EXPECT_EQ(errno, EEXIST);
}

// The command log's write in place: a FIFO with a reader gets the bytes, a
// regular file is not written in place.
TEST(FileWriteDoor, WritesInPlaceOnlyIntoAStream) {
  Folder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(dir.File("fifo")); });
  // The reader opens the pipe before the write (a FIFO without one is not
  // waited for).
  bool written = false;
  for (int attempt = 0; attempt < 500 && !written; ++attempt) {
    written = sys::WriteToStream(dir.File("fifo"), "the log");
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(received, "the log");
  EXPECT_TRUE(sys::IsStreamTarget(dir.File("fifo")));
  EXPECT_TRUE(sys::IsStreamTarget("/dev/null"));
  Write(dir.File("log.txt"), "old");
  EXPECT_FALSE(sys::IsStreamTarget(dir.File("log.txt")));
  EXPECT_FALSE(sys::WriteToStream(dir.File("log.txt"), "the log"));
  EXPECT_EQ(Read(dir.File("log.txt")), "old");
}

// The book lock of any program is asked, not only this process's list:
// another process's lock refuses every write onto the book (by any name),
// this process's own lock is told apart from another's.
TEST(FileWriteDoor, ABookHeldByAnotherProgramIsRefused) {
  Folder folder;
  const std::string book = folder.File("book.ac2");
  const std::string link = folder.File("link.ac2");
  Write(book, "the book");
  ASSERT_EQ(::symlink("book.ac2", link.c_str()), 0);
  EXPECT_EQ(sys::HolderOfLock(book), sys::LockHolder::kNone);
  EXPECT_EQ(sys::CheckWriteTarget(book), sys::WriteRefusal::kNone);

  // This process's own book lock.
  const int own = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_TRUE(sys::TakeBookLock(own));
  EXPECT_EQ(sys::HolderOfLock(book), sys::LockHolder::kThisProgram);
  EXPECT_EQ(sys::HolderOfLock(link), sys::LockHolder::kThisProgram);
  EXPECT_EQ(sys::CheckWriteTarget(link), sys::WriteRefusal::kOpenBook);
  EXPECT_EQ(sys::CheckWriteTarget(book, sys::IdentityOf(book)), sys::WriteRefusal::kNone);

  // Another program holds it too: a child process that takes the lock and
  // waits until it is told to end.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int descriptor = ::open(book.c_str(), O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const char held = ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    char wait = 0;
    if (::read(release[0], &wait, 1) < 0) ::_exit(3);
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  EXPECT_EQ(sys::HolderOfLock(book), sys::LockHolder::kAnotherProgram);
  sys::DropBookLock(own);
  EXPECT_EQ(sys::HolderOfLock(book), sys::LockHolder::kAnotherProgram);
  for (const std::string& name : {book, link}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sys::CheckWriteTarget(name), sys::WriteRefusal::kHeldBook);
    sys::WriteRefusal refusal = sys::WriteRefusal::kNone;
    EXPECT_EQ(sys::OpenForWriting(name, sys::WriteOpen::kReplace, 0666, &refusal), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(refusal, sys::WriteRefusal::kHeldBook);
    Write(folder.File("new"), "new");
    EXPECT_FALSE(sys::PutInPlace(folder.File("new"), name, &refusal));
    EXPECT_EQ(refusal, sys::WriteRefusal::kHeldBook);
  }
  EXPECT_EQ(std::string(sys::DescribeWriteRefusal(sys::WriteRefusal::kHeldBook)),
            "The name is a book open in another running program, such as Quillo's window; it is not written over");
  EXPECT_EQ(Read(book), "the book");
  // Its own save is the holder's business (the save asks the lock itself).
  EXPECT_EQ(sys::CheckWriteTarget(book, sys::IdentityOf(book)), sys::WriteRefusal::kNone);

  const char end = 'x';
  ASSERT_EQ(::write(release[1], &end, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int descriptor : {ready[0], ready[1], release[0], release[1]}) ::close(descriptor);
  EXPECT_EQ(sys::HolderOfLock(book), sys::LockHolder::kNone);
  EXPECT_EQ(sys::CheckWriteTarget(book), sys::WriteRefusal::kNone);
}

// A name the program chose itself is checked without following a link.
TEST(FileWriteDoor, AChosenNameIsNeverFollowed) {
  Folder folder;
  Write(folder.File("notes.txt"), "notes");
  ASSERT_EQ(::symlink("notes.txt", folder.File("copy").c_str()), 0);
  EXPECT_EQ(sys::CheckChosenName(folder.File("copy")), sys::WriteRefusal::kLink);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(sys::CheckChosenName(folder.File("notes.txt")), sys::WriteRefusal::kNone);
  EXPECT_EQ(sys::CheckChosenName(folder.File("notes.txt"), sys::IdentityOf(folder.File("notes.txt"))),
            sys::WriteRefusal::kOpenBook);
  EXPECT_EQ(sys::CheckChosenName(folder.File("none")), sys::WriteRefusal::kNone);
  // A new file at a chosen name is created exclusively, never through a link.
  EXPECT_EQ(sys::OpenForWriting(folder.File("copy"), sys::WriteOpen::kCreateNew), -1);
  EXPECT_EQ(errno, EEXIST);
  // Put in place, a link at the name is replaced as a link.
  Write(folder.File("new"), "new");
  EXPECT_TRUE(sys::PutInPlaceAtChosenName(folder.File("new"), folder.File("copy")));
  EXPECT_EQ(KindOf(folder.File("copy")), static_cast<mode_t>(S_IFREG));
  EXPECT_EQ(Read(folder.File("copy")), "new");
  EXPECT_EQ(Read(folder.File("notes.txt")), "notes");
}
