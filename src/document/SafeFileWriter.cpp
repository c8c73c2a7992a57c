#include "document/SafeFileWriter.h"

#include <dirent.h>
#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/FilePaths.h"
#include "foundation/TipoFileParsec.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/FileWriteDoor.h"

namespace {

std::string Native(const CStringWBase& path) {
  return path.ToStdUtf8();
}

// A name part that no other writer of this or another process picks at the
// same moment; the file itself is still created exclusively.
std::string UniqueTag() {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  char text[64];
  std::snprintf(text, sizeof text, "%x%x%x", static_cast<unsigned>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned>(ticks & 0xFFFFFF));
  return text;
}

// The folder of a path with its trailing separator ("./" for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files of a save: ".name.tag.tmp" for the new contents and
// ".name.tag.bak.tmp" for the previous file on its way to the backup name,
// the tag being lower-case hexadecimal digits.
constexpr char kTempSuffix[] = ".tmp";
constexpr char kBackupTempSuffix[] = ".bak.tmp";

// The temporary files of the saves running in this process, which are never
// stale whatever the locks say.
std::mutex& LiveTempsMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<std::string>& LiveTemps() {
  static std::set<std::string> paths;
  return paths;
}
void AddLiveTemp(const std::string& path) {
  std::lock_guard<std::mutex> guard(LiveTempsMutex());
  LiveTemps().insert(path);
}
void RemoveLiveTemp(const std::string& path) {
  std::lock_guard<std::mutex> guard(LiveTempsMutex());
  LiveTemps().erase(path);
}
bool IsLiveTempHere(const std::string& path) {
  std::lock_guard<std::mutex> guard(LiveTempsMutex());
  return LiveTemps().count(path) != 0;
}

// A whole-file lock of the descriptor's open file description (a process
// lock where the kernel has none of those).
bool LockWhole(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (::fcntl(descriptor, F_OFD_SETLK, &lock) == 0) return true;
  if (errno != EINVAL) return false;
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(descriptor, F_SETLK, &lock) == 0;
}

// True when a save (of any process) holds its write lock on the file. Read
// locks, as every open document keeps on its file, do not count.
bool HasWriteLock(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  bool held = false;
  if (::fcntl(descriptor, F_OFD_GETLK, &lock) == 0) {
    held = lock.l_type != F_UNLCK;
  } else if (errno == EINVAL) {
    lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    held = ::fcntl(descriptor, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  }
  ::close(descriptor);
  return held;
}

// The target's name as our temporary names carry it: whole, or cut (at
// the start of a letter in UTF-8) where the temporary name would be longer
// than a folder entry may be (a book's name of up to 255 bytes is saved).
// The tag takes at most 24 hexadecimal digits (UniqueTag).
std::string TempStem(const std::string& name) {
  constexpr size_t kLongestTag = 24;
  constexpr size_t kRoom = NAME_MAX - 2 - kLongestTag - (sizeof kBackupTempSuffix - 1);
  if (name.size() <= kRoom) return name;
  size_t cut = kRoom;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// One of our temporary names of any file of the folder: ".stem." +
// hexadecimal digits + ".tmp" or ".bak.tmp", the stem the file's name (cut
// short where it was long). False when the name is not one.
bool ParseTempName(const std::string& entry, std::string& stem, std::string& tag, bool& backup) {
  if (entry.size() < 2 || entry[0] != '.') return false;
  std::string rest = entry.substr(1);
  const auto endsWith = [&rest](const std::string& tail) {
    return rest.size() > tail.size() && rest.compare(rest.size() - tail.size(), tail.size(), tail) == 0;
  };
  backup = endsWith(kBackupTempSuffix);
  if (backup) {
    rest.resize(rest.size() - (sizeof kBackupTempSuffix - 1));
  } else if (endsWith(kTempSuffix)) {
    rest.resize(rest.size() - (sizeof kTempSuffix - 1));
  } else {
    return false;
  }
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return false;
  tag = rest.substr(dot + 1);
  stem = rest.substr(0, dot);
  constexpr size_t kLongestTag = 24;
  if (tag.size() > kLongestTag) return false;
  for (char c : tag) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Creates a new file exclusively beside the target: ".name.tag.suffix". The
// owner (where the process may give files away) and the mode are the
// previous file's when there is one, else the usual mode less the
// umask. Answers the path, or empty with errno set. With a descriptor asked
// for, the file stays open there (for writing); else it is closed.
std::string CreateBeside(const std::string& target, const char* suffix, int* keptOpen = nullptr) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = FolderOf(target) + "." + TempStem(NameOf(target)) + "." + UniqueTag() + suffix;
    const int descriptor = sys::OpenForWriting(path, sys::WriteOpen::kCreateNew);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    TakeOwnerAndMode(descriptor, target);
    if (keptOpen != nullptr) {
      *keptOpen = descriptor;
    } else {
      ::close(descriptor);
    }
    return path;
  }
  errno = EEXIST;
  return std::string();
}

bool WriteAll(int descriptor, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(descriptor, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Copies the file into an existing empty file and flushes the copy.
bool CopyAndSync(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = sys::OpenForWriting(target, sys::WriteOpen::kReplace);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (got == 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  const int error = errno;
  if (ok && ::fsync(out) != 0 && errno != EINVAL) ok = false;
  const int syncError = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  errno = ok ? 0 : (syncError != 0 ? syncError : error);
  return ok;
}

// Flushes the folder so that a rename in it survives a crash. File systems
// that cannot flush a folder answer EINVAL: nothing more can be done there.
bool SyncFolder(const std::string& folder, int& error) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return false;
  }
  const bool ok = ::fsync(descriptor) == 0 || errno == EINVAL;
  error = ok ? 0 : errno;
  ::close(descriptor);
  return ok;
}

// The path whose file is replaced: a symbolic link is followed (also to a
// file still to be made), so the linked file gets the new contents and the
// link stays. Links that name each other are left to fail as the path; a
// link that may not be followed (another user's link in /tmp) sets
// refused and is kept as the path, which is then not written.
CStringW ResolveTarget(const CStringWBase& target, bool* refused = nullptr) {
  const std::string resolved = ResolveReplacedFile(Native(target));
  if (refused != nullptr) *refused = resolved.empty() && errno == EACCES;
  return resolved.empty() ? CStringW(target) : CStringW::FromStdUtf8(resolved);
}

}  // namespace

// The record file on the temporary file, with the flush to the disk that the
// plain record file does not offer.
class SafeFileWriter::TempFile : public TipoFileParsec {
 public:
  using TipoFileParsec::TipoFileParsec;

  // Pushes the stream's buffer to the system; errno when it fails.
  int Flush() {
    std::FILE* stream = Stream();
    if (stream == nullptr) return EBADF;
    if (std::fflush(stream) != 0) return errno != 0 ? errno : EIO;
    return 0;
  }
  // Pushes the system's buffers of the file to the disk (after Flush);
  // errno when it fails. Another thread may run it while this one reads the
  // file by its path.
  int SyncToDisk() {
    std::FILE* stream = Stream();
    if (stream == nullptr) return EBADF;
    if (::fsync(fileno(stream)) != 0 && errno != EINVAL) return errno;
    return 0;
  }
};

SafeFileWriter::SafeFileWriter(const CStringWBase& target) : SafeFileWriter(target, Options()) {}

SafeFileWriter::SafeFileWriter(const CStringWBase& target, const Options& options)
    : m_target(options.chosenName ? CStringW(target) : ResolveTarget(target, &m_linkRefused)), m_options(options) {}

SafeFileWriter::~SafeFileWriter() {
  if (!m_committed) {
    Abandon();
  }
  ReleaseTempLock();
}

CStringW SafeFileWriter::GetFailureReason() const {
  if (m_backupRefusal != sys::WriteRefusal::kNone) {
    // The name refused is the backup's, not the file saved.
    CStringW text(u"The backup cannot be made at ");
    text.Append(GetBackupName(m_target));
    text.Append(CStringW(u": "));
    text.Append(CStringW::FromStdUtf8(sys::DescribeWriteRefusal(m_backupRefusal)));
    return text;
  }
  if (m_failedStep == Step::kKeepBackup || m_failedStep == Step::kLinkBackup) {
    CStringW text(u"The backup cannot be made at ");
    text.Append(GetBackupName(m_target));
    const CStringW reason = DescribeError(m_lastError, m_target);
    if (reason.HasText()) {
      text.Append(CStringW(u": "));
      text.Append(reason);
    }
    return text;
  }
  if (m_refusal != sys::WriteRefusal::kNone) return CStringW::FromStdUtf8(sys::DescribeWriteRefusal(m_refusal));
  return DescribeError(m_lastError, m_target);
}

CStringW SafeFileWriter::DescribeError(int error, const CStringW& target) {
  if (error == 0) return CStringW();
  // The folder named in the path is missing: the C library's words speak of
  // a file, which would mislead. A folder that is there but refuses new
  // files (a system folder such as /proc) answers the same error.
  if (error == ENOENT || error == ENOTDIR) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target.ToStdUtf8()).parent_path();
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
      return CStringW(u"The folder exists, but no file can be made in it");
    }
    return CStringW(u"No such folder");
  }
  // The program's own (English) words, never the locale's translation.
  const char* text = strerrordesc_np(error);
  if (text == nullptr) return CStringW::FromAscii(("Error " + std::to_string(error)).c_str());
  return CStringW::FromStdUtf8(text);
}

bool SafeFileWriter::Fail(Step step, int error) {
  m_failedStep = step;
  m_lastError = error != 0 ? error : EIO;
  return false;
}

bool SafeFileWriter::Allowed(Step step) {
  ISafeFileFaults* faults = Installed<ISafeFileFaults>::GetInstalled();
  if (faults == nullptr) return true;
  const int error = faults->FailStep(step, m_target);
  if (error == 0) return true;
  return Fail(step, error);
}

TipoFileParsec* SafeFileWriter::Begin() {
  Abandon();
  m_written = false;
  m_committed = false;
  m_backupFailed = false;
  m_refusal = sys::WriteRefusal::kNone;
  m_backupRefusal = sys::WriteRefusal::kNone;
  m_failedStep = Step::kNone;
  m_lastError = 0;
  if (m_target.IsEmpty()) {
    Fail(Step::kCreateTemp, ENOENT);
    return nullptr;
  }
  if (!Allowed(Step::kCheckTarget)) return nullptr;
  if (m_linkRefused) {
    m_refusal = sys::WriteRefusal::kProtectedLink;
    Fail(Step::kCheckTarget, EACCES);
    return nullptr;
  }
  // The write door's refusals (an open book other than the one saved, a
  // device, a FIFO, a socket, a folder), before anything is written.
  m_refusal = m_options.chosenName ? sys::CheckChosenName(Native(m_target))
                                   : sys::CheckWriteTarget(Native(m_target), m_options.ownBook);
  if (m_refusal != sys::WriteRefusal::kNone) {
    Fail(Step::kCheckTarget, errno);
    return nullptr;
  }
  if (FileExists(m_target)) {
    if (!m_options.replaceExisting) {
      Fail(Step::kCheckTarget, EEXIST);
      return nullptr;
    }
    // Another open document (here or in another process) keeps the file
    // locked, or the file is read-only: it must not be replaced. The book's
    // own save holds its book lock itself (sys::BookHeldOnlyHere).
    const std::string native = Native(m_target);
    const bool heldForThisSave = m_options.ownBook.valid && sys::IdentityOf(native) == m_options.ownBook &&
                                 sys::HolderOfLock(native) == sys::LockHolder::kThisProgram &&
                                 ::access(native.c_str(), W_OK) == 0;
    if (!heldForThisSave && IsFileWriteLocked(m_target)) {
      // The holder's words when a program holds it open as a book.
      switch (sys::HolderOfLock(Native(m_target))) {
        case sys::LockHolder::kAnotherProgram: m_refusal = sys::WriteRefusal::kHeldBook; break;
        case sys::LockHolder::kThisProgram: m_refusal = sys::WriteRefusal::kOpenBook; break;
        case sys::LockHolder::kNone: break;
      }
      Fail(Step::kCheckTarget, EACCES);
      return nullptr;
    }
  }
  if (m_options.keepBackup && FileExists(m_target) && !CheckBackupName()) return nullptr;
  if (!Allowed(Step::kCreateTemp)) return nullptr;
  RemoveStaleTempFiles(m_target);
  const std::string temp = CreateBeside(Native(m_target), kTempSuffix, &m_lockDescriptor);
  if (temp.empty()) {
    Fail(Step::kCreateTemp, errno);
    return nullptr;
  }
  AddLiveTemp(temp);
  m_tempPath = CStringW::FromStdUtf8(temp);
  m_file = std::make_unique<TempFile>(m_tempPath);
  if (!m_file->Open(TipoFile::kModeWriteUpdate, false)) {
    Fail(Step::kCreateTemp, m_file->GetLastError());
    Abandon();
    return nullptr;
  }
  // The lock marks the file as a live save's for RemoveStaleTempFiles of
  // other processes (taken once the record file is open, which refuses a
  // locked file); a killed save loses it with its descriptors.
  LockWhole(m_lockDescriptor, F_WRLCK);
  return m_file.get();
}

bool SafeFileWriter::FinishWriting(bool written) {
  if (m_file == nullptr) {
    return Fail(Step::kWrite, EBADF);
  }
  if (!written) {
    Fail(Step::kWrite, m_file->GetLastError());
    Abandon();
    return false;
  }
  if (!Allowed(Step::kWrite)) {
    Abandon();
    return false;
  }
  m_written = true;
  return true;
}

bool SafeFileWriter::Commit() {
  if (m_file == nullptr || !m_written) {
    return Fail(Step::kWrite, EBADF);
  }
  if (!Allowed(Step::kSyncFile)) {
    Abandon();
    return false;
  }
  int syncError = m_file->Flush();
  bool readBack = true;
  if (syncError == 0) {
    // The read-back runs while the file goes to the disk: it reads the bytes
    // the system holds for the file, which the flush to the disk does not
    // change, and the flush waits for the disk, not for this thread. Both
    // must succeed before the file takes the target's place.
    int diskError = 0;
    std::thread syncing;
    if (m_options.readBack) {
      try {
        syncing = std::thread([this, &diskError] { diskError = m_file->SyncToDisk(); });
      } catch (const std::system_error&) {
        // No thread to be had: one after the other.
      }
    }
    if (!syncing.joinable()) diskError = m_file->SyncToDisk();
    if (m_options.readBack && (syncing.joinable() || diskError == 0)) readBack = m_options.readBack(m_tempPath);
    if (syncing.joinable()) syncing.join();
    syncError = diskError;
  }
  if (syncError != 0) {
    Fail(Step::kSyncFile, syncError);
    Abandon();
    return false;
  }
  if (!m_file->Close()) {
    Fail(Step::kSyncFile, m_file->GetLastError());
    Abandon();
    return false;
  }
  m_file.reset();

  if (!readBack) {
    m_readBackFailed = true;
    Fail(Step::kWrite, EIO);
    Abandon();
    return false;
  }

  // A backup asked for that cannot be kept stops the save here, before the
  // previous file is replaced: it is never dropped without a word.
  if (m_options.keepBackup && FileExists(m_target) && (!CheckBackupName() || !KeepBackup())) {
    Abandon();
    return false;
  }

  if (!Allowed(Step::kReplace)) {
    Abandon();
    return false;
  }
  if (m_options.beforeReplace && !m_options.beforeReplace()) {
    Fail(Step::kReplace, EBUSY);
    Abandon();
    return false;
  }
  const std::string temp = Native(m_tempPath);
  const std::string target = Native(m_target);
  bool replaced;
  if (m_options.replaceExisting) {
    replaced = m_options.chosenName ? sys::PutInPlaceAtChosenName(temp, target, &m_refusal)
                                    : sys::PutInPlace(temp, target, &m_refusal, m_options.ownBook);
  } else {
    replaced = RenameFile(m_tempPath, m_target);
  }
  if (!replaced) {
    Fail(Step::kReplace, errno);
    Abandon();
    return false;
  }
  RemoveLiveTemp(temp);
  m_tempPath.Empty();
  m_committed = true;
  PublishBackup();
  if (!m_options.keepLock) ReleaseTempLock();

  int folderError = 0;
  if (!Allowed(Step::kSyncFolder) || !SyncFolder(FolderOf(target), folderError)) {
    DebugTrace("folder of %s not flushed (%s)", target.c_str(),
               std::strerror(folderError != 0 ? folderError : m_lastError));
    m_failedStep = Step::kNone;
    m_lastError = 0;
  }
  return true;
}

void SafeFileWriter::Abandon() {
  if (m_file != nullptr) {
    m_file->Close();
    m_file.reset();
  }
  DropBackupTemp();
  if (!m_tempPath.IsEmpty()) {
    const std::string temp = Native(m_tempPath);
    sys::RemoveWrittenFile(temp);
    RemoveLiveTemp(temp);
    m_tempPath.Empty();
  }
  ReleaseTempLock();
  m_written = false;
}

int SafeFileWriter::TakeLock() {
  if (!m_committed) return -1;
  const int descriptor = m_lockDescriptor;
  m_lockDescriptor = -1;
  return descriptor;
}

void SafeFileWriter::ReleaseTempLock() {
  if (m_lockDescriptor >= 0) {
    ::close(m_lockDescriptor);
    m_lockDescriptor = -1;
  }
}

bool SafeFileWriter::CheckBackupName() {
  // Never followed; the file saved under a second name is no backup of it.
  m_backupRefusal = sys::CheckChosenName(Native(GetBackupName(m_target)), sys::IdentityOf(Native(m_target)));
  if (m_backupRefusal == sys::WriteRefusal::kNone) return true;
  m_backupFailed = true;
  return Fail(Step::kKeepBackup, errno);
}

// The previous file gets a second name now (a hard link: no bytes are
// copied), which becomes the backup name only once the new file is in place.
bool SafeFileWriter::KeepBackup() {
  if (!Allowed(Step::kKeepBackup)) {
    m_backupFailed = true;
    return false;
  }
  const std::string target = Native(m_target);
  std::string backupTemp;
  bool kept = false;
  int error = EEXIST;
  if (ISafeFileFaults* faults = Installed<ISafeFileFaults>::GetInstalled()) {
    const int refused = faults->FailStep(Step::kLinkBackup, m_target);
    if (refused != 0) error = refused;
  }
  // The temporary file's own tag first: the pair then reads as one save's
  // (RemoveStaleTempFiles keeps the backup of a save whose file is locked).
  const std::string temp = Native(m_tempPath);
  const std::string ownTag = temp.size() > 4 ? temp.substr(0, temp.size() - 4) + kBackupTempSuffix : std::string();
  for (int attempt = 0; attempt < 100 && !kept && error == EEXIST; ++attempt) {
    backupTemp = attempt == 0 && !ownTag.empty()
                     ? ownTag
                     : FolderOf(target) + "." + TempStem(NameOf(target)) + "." + UniqueTag() + kBackupTempSuffix;
    AddLiveTemp(backupTemp);
    kept = sys::LinkNewName(target, backupTemp);
    error = kept ? 0 : errno;
    if (!kept) RemoveLiveTemp(backupTemp);
  }
  if (!kept && error != EEXIST) {
    // File systems without hard links: a flushed copy instead.
    backupTemp = CreateBeside(target, kBackupTempSuffix);
    error = errno;
    if (!backupTemp.empty()) {
      AddLiveTemp(backupTemp);
      kept = CopyAndSync(target, backupTemp);
      error = errno;
      if (!kept) {
        sys::RemoveWrittenFile(backupTemp);
        RemoveLiveTemp(backupTemp);
      }
    }
  }
  if (kept) {
    m_backupTemp = CStringW::FromStdUtf8(backupTemp);
    return true;
  }
  m_backupFailed = true;
  return Fail(Step::kKeepBackup, error != 0 ? error : errno);
}

void SafeFileWriter::PublishBackup() {
  if (m_backupTemp.IsEmpty()) return;
  const CStringW backup = GetBackupName(m_target);
  // A name the program chose: a link there is replaced, never followed.
  if (!sys::PutInPlaceAtChosenName(Native(m_backupTemp), Native(backup), &m_backupRefusal)) {
    m_backupFailed = true;
    DropBackupTemp();
    return;
  }
  RemoveLiveTemp(Native(m_backupTemp));
  m_backupTemp.Empty();
}

void SafeFileWriter::DropBackupTemp() {
  if (!m_backupTemp.IsEmpty()) {
    const std::string backupTemp = Native(m_backupTemp);
    sys::RemoveWrittenFile(backupTemp);
    RemoveLiveTemp(backupTemp);
    m_backupTemp.Empty();
  }
}

int SafeFileWriter::RemoveStaleTempFiles(const CStringWBase& target) {
  const std::string path = Native(ResolveTarget(target));
  if (path.empty()) return 0;
  const std::string folder = FolderOf(path);
  const std::string ownStem = TempStem(NameOf(path));
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    // Ours, of any file of the folder: a killed save or export to another
    // name (a report of another date) is found by the next write here.
    std::string stem;
    std::string tag;
    bool backup = false;
    if (!ParseTempName(entry->d_name, stem, tag, backup)) continue;
    const std::string temp = folder + entry->d_name;
    if (IsLiveTempHere(temp)) continue;
    // Only plain files of this user: never a folder or a link that took the
    // name, nor another user's file.
    struct stat info {};
    if (::lstat(temp.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    // A save of another process holds the lock on its temporary file until
    // its backup has its name; after the rename the lock is on the target.
    const std::string ownTemp = folder + "." + stem + "." + tag + kTempSuffix;
    if (HasWriteLock(ownTemp)) continue;
    if (backup) {
      // The file the backup is of: the target, or the file the stem names;
      // a stem cut short names no file for sure, and its backup is left to
      // that file's own next write.
      if (stem == ownStem) {
        if (HasWriteLock(path)) continue;
      } else if (TempStem(stem + "xxxx") != stem + "xxxx" || HasWriteLock(folder + stem)) {
        continue;
      }
    }
    stale.push_back(temp);
  }
  ::closedir(listing);
  int removed = 0;
  for (const std::string& temp : stale) {
    if (sys::RemoveWrittenFile(temp)) ++removed;
  }
  return removed;
}
