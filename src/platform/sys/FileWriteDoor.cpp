#include "platform/sys/FileWriteDoor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sys/Installed.h"

namespace sys {

namespace {

// How deep the calling thread is inside the door's functions (InsideWriteDoor).
thread_local int tInsideDoor = 0;

// Held by each function of the door that opens, creates, renames or removes.
class DoorScope {
 public:
  DoorScope() { ++tInsideDoor; }
  ~DoorScope() { --tInsideDoor; }
  DoorScope(const DoorScope&) = delete;
  DoorScope& operator=(const DoorScope&) = delete;
};

class NoOpenBooks : public IOpenBooks {
 public:
  bool IsOpenBook(const FileIdentity&) override { return false; }
};

// The folder of a native path ("." for a bare name, "/" for a name at the
// root).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The refusal for a file of that kind; kNone for a regular file.
WriteRefusal RefusalOfKind(mode_t mode) {
  if (S_ISREG(mode)) return WriteRefusal::kNone;
  if (S_ISDIR(mode)) return WriteRefusal::kFolder;
  if (S_ISFIFO(mode)) return WriteRefusal::kFifo;
  if (S_ISSOCK(mode)) return WriteRefusal::kSocket;
  return WriteRefusal::kDevice;
}

int ErrorOf(WriteRefusal refusal) {
  switch (refusal) {
    case WriteRefusal::kNone: return 0;
    case WriteRefusal::kOpenBook:
    case WriteRefusal::kHeldBook:
    case WriteRefusal::kProtectedLink: return EACCES;
    case WriteRefusal::kLink: return ELOOP;
    case WriteRefusal::kFolder: return EISDIR;
    default: return ENXIO;
  }
}

// Answers the refusal (kNone included) with errno set for it.
WriteRefusal Refuse(WriteRefusal refusal, WriteRefusal* out) {
  if (out != nullptr) *out = refusal;
  if (refusal != WriteRefusal::kNone) errno = ErrorOf(refusal);
  return refusal;
}

// This process's book locks: the descriptors that hold them, by the file's
// identity.
std::mutex& BookLocksMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::pair<FileIdentity, int>>& BookLocks() {
  static std::vector<std::pair<FileIdentity, int>> locks;
  return locks;
}

FileIdentity IdentityOfDescriptor(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return FileIdentity();
  return FileIdentity{info.st_dev, info.st_ino, true};
}

// A lock through the descriptor (of its open file description; a process
// lock where the kernel has none of those): set (F_SETLK) or asked for
// (F_GETLK, lock then holds the conflicting lock or F_UNLCK).
bool LockCall(int descriptor, bool ask, short type, struct flock& lock) {
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (::fcntl(descriptor, ask ? F_OFD_GETLK : F_OFD_SETLK, &lock) == 0) return true;
  if (errno != EINVAL) return false;
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(descriptor, ask ? F_GETLK : F_SETLK, &lock) == 0;
}

// True when a lock of another open file description than the descriptor's
// stands in the way of writing the file.
bool OthersLock(int descriptor) {
  struct flock lock {};
  return LockCall(descriptor, true, F_WRLCK, lock) && lock.l_type != F_UNLCK;
}

LockHolder HolderOfOpened(int descriptor, const FileIdentity& file) {
  if (!file.valid || !OthersLock(descriptor)) return LockHolder::kNone;
  std::lock_guard<std::mutex> guard(BookLocksMutex());
  for (const auto& [identity, held] : BookLocks()) {
    // Asked through our own lock's descriptor, which does not see itself:
    // a lock still in the way is another holder's.
    if (identity == file && !OthersLock(held)) return LockHolder::kThisProgram;
  }
  return LockHolder::kAnotherProgram;
}

// The refusal for a file that is open or held as a book: kOpenBook for this
// process's, kHeldBook for another program's.
WriteRefusal RefusalOfBook(int descriptor, const FileIdentity& file, const FileIdentity& ownBook) {
  if (ownBook.valid && file == ownBook) return WriteRefusal::kNone;
  if (Installed<IOpenBooks>::Get().IsOpenBook(file)) return WriteRefusal::kOpenBook;
  switch (HolderOfOpened(descriptor, file)) {
    case LockHolder::kNone: return WriteRefusal::kNone;
    case LockHolder::kThisProgram: return WriteRefusal::kOpenBook;
    case LockHolder::kAnotherProgram: return WriteRefusal::kHeldBook;
  }
  return WriteRefusal::kNone;
}

// The same for a file named by its path (links followed), opened for
// reading only to ask its lock.
WriteRefusal RefusalOfBookAt(const std::string& file, const FileIdentity& identity, const FileIdentity& ownBook) {
  if (ownBook.valid && identity == ownBook) return WriteRefusal::kNone;
  if (Installed<IOpenBooks>::Get().IsOpenBook(identity)) return WriteRefusal::kOpenBook;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return WriteRefusal::kNone;
  const WriteRefusal refusal = IdentityOfDescriptor(descriptor) == identity
                                   ? RefusalOfBook(descriptor, identity, ownBook)
                                   : WriteRefusal::kNone;
  ::close(descriptor);
  return refusal;
}

// The refusal for the file the descriptor has open (after the open: the name
// may have changed between the check and the open).
WriteRefusal RefusalOfOpened(int descriptor, const FileIdentity& ownBook) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return WriteRefusal::kNone;
  const WriteRefusal kind = RefusalOfKind(info.st_mode);
  if (kind != WriteRefusal::kNone) return kind;
  const FileIdentity file{info.st_dev, info.st_ino, true};
  return RefusalOfBook(descriptor, file, ownBook);
}

}  // namespace

bool TakeBookLock(int descriptor) {
  struct flock lock {};
  if (!LockCall(descriptor, false, F_RDLCK, lock)) return false;
  const FileIdentity file = IdentityOfDescriptor(descriptor);
  std::lock_guard<std::mutex> guard(BookLocksMutex());
  BookLocks().emplace_back(file, descriptor);
  return true;
}

void DropBookLock(int descriptor) {
  if (descriptor < 0) return;
  {
    std::lock_guard<std::mutex> guard(BookLocksMutex());
    auto& locks = BookLocks();
    for (auto at = locks.begin(); at != locks.end(); ++at) {
      if (at->second == descriptor) {
        locks.erase(at);
        break;
      }
    }
  }
  ::close(descriptor);  // closing the description drops its lock
}

BookLockTaken TakeBookLockForRead(int descriptor, const std::string& path, int& lockDescriptor) {
  lockDescriptor = -1;
  // A second descriptor of the same description: the lock stays when the
  // reader closes its own.
  const int held = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return BookLockTaken::kHeldElsewhere;
  if (!TakeBookLock(held)) {
    const int error = errno;
    ::close(held);
    // A conflicting lock is another program's save under way.
    return error == EAGAIN || error == EACCES ? BookLockTaken::kBusy : BookLockTaken::kHeldElsewhere;
  }
  if (OthersLock(held)) {
    DropBookLock(held);
    return BookLockTaken::kHeldElsewhere;
  }
  if (IdentityOf(path) != IdentityOfDescriptor(held)) {
    DropBookLock(held);
    return BookLockTaken::kReplaced;
  }
  lockDescriptor = held;
  return BookLockTaken::kTaken;
}

bool BookHeldOnlyHere(int descriptor) {
  if (!OthersLock(descriptor)) return true;
  errno = EAGAIN;
  return false;
}

LockHolder HolderOfLock(const std::string& path) {
  if (path.empty()) return LockHolder::kNone;
  // Without blocking: the path may name a FIFO.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return LockHolder::kNone;
  const LockHolder holder = HolderOfOpened(descriptor, IdentityOfDescriptor(descriptor));
  ::close(descriptor);
  return holder;
}

bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
  struct stat folderInfo {};
  if (::stat(FolderOf(link).c_str(), &folderInfo) != 0) return false;
  const bool stickyOpenToAll = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
  if (!stickyOpenToAll) return true;
  return linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

const char* DescribeWriteRefusal(WriteRefusal refusal) {
  switch (refusal) {
    case WriteRefusal::kNone: return "";
    case WriteRefusal::kOpenBook: return "The name is a file open in the program; it is not written over";
    case WriteRefusal::kDevice: return "The name is a device, not a file; it is not written over";
    case WriteRefusal::kFifo: return "The name is a named pipe (FIFO), not a file; it is not written over";
    case WriteRefusal::kSocket: return "The name is a socket, not a file; it is not written over";
    case WriteRefusal::kFolder: return "The name is a folder, not a file";
    case WriteRefusal::kProtectedLink:
      return "The name is another user's link in a shared folder; it is not followed";
    case WriteRefusal::kHeldBook:
      return "The name is a book open in another running program, such as Quillo's window; it is not written over";
    case WriteRefusal::kLink:
      return "The name is a symbolic link, which a file the program names itself never follows";
  }
  return "";
}

FileIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return FileIdentity();
  return FileIdentity{info.st_dev, info.st_ino, true};
}

std::string ResolveWriteTarget(const std::string& path, WriteRefusal* refusal) {
  if (refusal != nullptr) *refusal = WriteRefusal::kNone;
  std::string current = path;
  // As many links as the system follows in one path.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // A link that another user planted in a shared folder (/tmp) must not
    // turn a write into a write to a file of the link's choosing.
    if (!MayFollowLink(current, info)) {
      Refuse(WriteRefusal::kProtectedLink, refusal);
      return std::string();
    }
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
    target.resize(static_cast<size_t>(length));
    if (target[0] != '/') {
      // Relative to the folder of the link.
      const size_t slash = current.rfind('/');
      target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
    current = target;
  }
  errno = ELOOP;
  return std::string();
}

WriteRefusal CheckWriteTarget(const std::string& path, const FileIdentity& ownBook, std::string* resolved) {
  WriteRefusal refusal = WriteRefusal::kNone;
  const std::string file = ResolveWriteTarget(path, &refusal);
  if (resolved != nullptr) *resolved = file;
  if (file.empty()) {
    if (refusal != WriteRefusal::kNone) return Refuse(refusal, nullptr);
    if (errno == 0) errno = ENOENT;
    return WriteRefusal::kNone;
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return WriteRefusal::kNone;  // a new file
  const WriteRefusal kind = RefusalOfKind(info.st_mode);
  if (kind != WriteRefusal::kNone) return Refuse(kind, nullptr);
  const FileIdentity identity{info.st_dev, info.st_ino, true};
  return Refuse(RefusalOfBookAt(file, identity, ownBook), nullptr);
}

WriteRefusal CheckChosenName(const std::string& path, const FileIdentity& notThis) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return WriteRefusal::kNone;  // a new file
  if (S_ISLNK(info.st_mode)) return Refuse(WriteRefusal::kLink, nullptr);
  const WriteRefusal kind = RefusalOfKind(info.st_mode);
  if (kind != WriteRefusal::kNone) return Refuse(kind, nullptr);
  const FileIdentity identity{info.st_dev, info.st_ino, true};
  if (notThis.valid && identity == notThis) return Refuse(WriteRefusal::kOpenBook, nullptr);
  return Refuse(RefusalOfBookAt(path, identity, FileIdentity()), nullptr);
}

bool PutInPlaceAtChosenName(const std::string& from, const std::string& to, WriteRefusal* refusal,
                            const FileIdentity& notThis) {
  const DoorScope scope;
  if (refusal != nullptr) *refusal = WriteRefusal::kNone;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    const WriteRefusal checked = CheckChosenName(to, notThis);
    if (checked != WriteRefusal::kNone) {
      Refuse(checked, refusal);
      return false;
    }
  }
  // rename(2) replaces whatever took the name since as a name: a link is
  // replaced, the file it names is not touched.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

int OpenForWriting(const std::string& path, WriteOpen how, mode_t mode, WriteRefusal* refusal,
                   const FileIdentity& ownBook) {
  const DoorScope scope;
  if (refusal != nullptr) *refusal = WriteRefusal::kNone;
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK: a FIFO that took the name between the check and the open
  // must not hold the program until a reader comes.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  std::string file = path;
  if (how == WriteOpen::kCreateNew) {
    // Exclusive: never an existing name, never through a link.
    flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  } else {
    const WriteRefusal checked = CheckWriteTarget(path, ownBook, &file);
    if (checked != WriteRefusal::kNone) {
      Refuse(checked, refusal);
      return -1;
    }
    if (file.empty()) return -1;  // errno says why
    switch (how) {
      case WriteOpen::kReplace: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
      case WriteOpen::kReplaceRead: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
      case WriteOpen::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
      case WriteOpen::kAppendRead: flags |= O_RDWR | O_CREAT | O_APPEND; break;
      case WriteOpen::kUpdate: flags |= O_RDWR; break;
      case WriteOpen::kUpdateCreateNoLink:
        flags |= O_RDWR | O_CREAT | O_NOFOLLOW;
        file = path;
        break;
      default: flags |= O_RDWR | O_CREAT; break;
    }
  }
  const int descriptor = ::open(file.c_str(), flags, mode);
  if (descriptor < 0) return -1;
  const WriteRefusal opened = RefusalOfOpened(descriptor, ownBook);
  if (opened != WriteRefusal::kNone) {
    ::close(descriptor);
    Refuse(opened, refusal);
    return -1;
  }
  const int status = ::fcntl(descriptor, F_GETFL);
  if (status >= 0) ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
  return descriptor;
}

int CreateUniqueFile(std::string& pattern, int suffixLength) {
  const DoorScope scope;
  return ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
}

bool PutInPlace(const std::string& from, const std::string& to, WriteRefusal* refusal, const FileIdentity& ownBook) {
  const DoorScope scope;
  if (refusal != nullptr) *refusal = WriteRefusal::kNone;
  std::string file;
  const WriteRefusal checked = CheckWriteTarget(to, ownBook, &file);
  if (checked != WriteRefusal::kNone) {
    Refuse(checked, refusal);
    return false;
  }
  if (file.empty()) return false;  // errno says why
  return ::rename(from.c_str(), file.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  const DoorScope scope;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinkNewName(const std::string& existing, const std::string& newName) {
  const DoorScope scope;
  return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool IsStreamTarget(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

bool WriteToStream(const std::string& path, const std::string& bytes) {
  const DoorScope scope;
  // Without waiting for a reader of a pipe, and never as the controlling
  // terminal.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info {};
  bool done = ::fstat(descriptor, &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
  if (done && S_ISFIFO(info.st_mode)) {
    // A reader is there: the pipe may block as any write does.
    const int flags = ::fcntl(descriptor, F_GETFL);
    done = flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  for (size_t at = 0; done && at < bytes.size();) {
    const ssize_t count = ::write(descriptor, bytes.data() + at, bytes.size() - at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      done = false;
      break;
    }
    at += static_cast<size_t>(count);
  }
  return ::close(descriptor) == 0 && done;
}

int OpenDiscardSink() {
  const DoorScope scope;
  return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

bool RemoveWrittenFile(const std::string& path) {
  const DoorScope scope;
  return ::unlink(path.c_str()) == 0;
}

bool RemoveFileOrEmptyFolder(const std::string& path) {
  const DoorScope scope;
  return ::remove(path.c_str()) == 0;
}

bool MakeFolder(const std::string& path, mode_t mode) {
  const DoorScope scope;
  return ::mkdir(path.c_str(), mode) == 0;
}

bool OpenThroughLibrary(const std::string& path, const std::function<bool()>& open, WriteRefusal* refusal) {
  if (refusal != nullptr) *refusal = WriteRefusal::kNone;
  const WriteRefusal checked = CheckWriteTarget(path);
  if (checked != WriteRefusal::kNone) {
    Refuse(checked, refusal);
    return false;
  }
  const DoorScope scope;
  return open();
}

void LetLibraryKeepItsOwnSettings(const std::function<void()>& work) {
  const DoorScope scope;
  work();
}

bool InsideWriteDoor() { return tInsideDoor > 0; }

}  // namespace sys

template <>
sys::IOpenBooks& DefaultInstalled<sys::IOpenBooks>() {
  static sys::NoOpenBooks none;
  return none;
}
