#include "foundation/FilePaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/FileSystem_p.h"
#include "foundation/SystemServices.h"
#include "platform/sys/FileWriteDoor.h"

namespace filesys {

std::string NativePath(const CStringWBase& path) {
  return path.ToStdUtf8();
}

namespace {

// Open-file-description locks belong to the descriptor, not the process, so a
// second descriptor of the same process sees them and closing an unrelated
// descriptor keeps them. Kernels without them fall back to process locks.
bool SetLock(int descriptor, short type, int command, int fallback, struct flock& lock) {
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file
  lock.l_pid = 0;
  if (fcntl(descriptor, command, &lock) == 0) {
    return true;
  }
  if (errno != EINVAL) {
    return false;
  }
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(descriptor, fallback, &lock) == 0;
}

}  // namespace

bool IsLockedByOther(const std::string& nativePath) {
  // Without blocking: the path may name a FIFO.
  const int descriptor = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  struct flock lock {};
  const bool asked = SetLock(descriptor, F_WRLCK, F_OFD_GETLK, F_GETLK, lock);
  ::close(descriptor);
  return asked && lock.l_type != F_UNLCK;
}

}  // namespace filesys

namespace {

using filesys::NativePath;

CStringW FromNative(const std::string& text) {
  return CStringW::FromStdUtf8(text);
}

// A native name the program's texts carry unchanged: valid UTF-8, read back
// to the same bytes. Any other name would become another name (a byte that
// is not UTF-8 turns into U+FFFD), naming another file or none.
bool IsCarriedName(const std::string& text) { return FromNative(text).ToStdUtf8() == text; }

CStringW MakeString(std::u16string_view units) {
  CStringW result;
  result.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  return result;
}

// The part after the last separator.
std::u16string_view NamePart(std::u16string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Position of the extension's dot in a file name; npos when none.
size_t ExtensionDot(std::u16string_view name) {
  return name.rfind(u'.');
}

CStringW JoinFolder(const CStringWBase& folder, std::u16string_view name) {
  std::u16string joined(folder.View());
  if (!joined.empty() && joined.back() != kPathSeparator) {
    joined.push_back(kPathSeparator);
  }
  joined.append(name);
  return MakeString(joined);
}

// Windows-style patterns: "*.*" matches every name.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (pattern.empty() || pattern == "*.*" || pattern == "*") {
    return true;
  }
  return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// The sorted entries of a folder matching the pattern (not "." and "..");
// directories or files only.
std::vector<std::string> ListEntries(const CStringWBase& folder, const CStringWBase& pattern,
                                     bool directories) {
  std::vector<std::string> names;
  const std::string native = folder.IsEmpty() ? std::string(".") : NativePath(folder);
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) {
    return names;
  }
  const std::string wanted = NativePath(pattern);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    // A name that is not UTF-8 cannot be handed on as itself: it is left
    // out rather than listed as another name.
    if (!IsCarriedName(name)) {
      continue;
    }
    struct stat info {};
    const std::string full = native + "/" + name;
    if (::stat(full.c_str(), &info) != 0) {
      continue;
    }
    if (S_ISDIR(info.st_mode) != directories) {
      continue;
    }
    if (MatchesPattern(wanted, name)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void AppendField(ContCampo& output, const CStringWBase& text) {
  output.SetField(output.GetHighestKey() + 1, text);
}

}  // namespace

bool FileExists(const CStringWBase& path) {
  if (path.IsEmpty()) {
    return false;
  }
  return ::access(NativePath(path).c_str(), F_OK) == 0;
}

bool IsFileWriteLocked(const CStringWBase& path) {
  if (!FileExists(path)) {
    return false;
  }
  const std::string native = NativePath(path);
  if (::access(native.c_str(), W_OK) != 0) {
    return true;
  }
  // Opened for appending (nothing is written), as the file's own save would
  // open it: only whether the system lets it be written counts here.
  const int descriptor = sys::OpenForWriting(native, sys::WriteOpen::kAppend, 0666, nullptr, sys::IdentityOf(native));
  if (descriptor < 0) {
    return true;
  }
  ::close(descriptor);
  return filesys::IsLockedByOther(native);
}

bool IsFileHeldByAnotherProgram(const CStringWBase& path) {
  // This process's own book lock does not count: only another program's.
  return FileExists(path) && sys::HolderOfLock(NativePath(path)) == sys::LockHolder::kAnotherProgram;
}

CStringW GetFullPath(const CStringWBase& path) {
  if (path.IsEmpty()) {
    return CStringW();
  }
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(NativePath(path)), error);
  if (error) {
    return CStringW();
  }
  // Lexical, like the C run time's full-path function: the file need not exist.
  // A working folder whose name is not UTF-8 would make another path.
  const std::string native = absolute.lexically_normal().string();
  if (!IsCarriedName(native)) {
    return CStringW();
  }
  CStringW result = FromNative(native);
  if (result.GetLength() >= kMaxFullPath) {
    return CStringW();
  }
  return result;
}

CStringW GetFileDirectory(const CStringWBase& path) {
  const std::u16string_view units = path.View();
  const size_t slash = units.rfind(kPathSeparator);
  if (slash == std::u16string_view::npos) {
    return CStringW();
  }
  return MakeString(units.substr(0, slash + 1));
}

CStringW GetFileName(const CStringWBase& path, bool withoutExtension) {
  const CStringW full = GetFullPath(path);
  std::u16string_view name = NamePart(full.View());
  if (withoutExtension) {
    const size_t dot = ExtensionDot(name);
    if (dot != std::u16string_view::npos) {
      name = name.substr(0, dot);
    }
  }
  return MakeString(name);
}

CStringW GetFileExtension(const CStringWBase& path) {
  const CStringW full = GetFullPath(path);
  const std::u16string_view name = NamePart(full.View());
  const size_t dot = ExtensionDot(name);
  if (dot == std::u16string_view::npos) {
    return CStringW();
  }
  return MakeString(name.substr(dot));
}

bool ReplaceExtension(CStringWBase& path, const CStringWBase& extension) {
  if (path.IsEmpty()) {
    return false;
  }
  const CStringW full = GetFullPath(path);
  std::u16string_view units = full.View();
  const std::u16string_view name = NamePart(units);
  const size_t dot = ExtensionDot(name);
  std::u16string result(units);
  if (dot != std::u16string_view::npos) {
    result.resize(units.size() - name.size() + dot);
  }
  if (!extension.IsEmpty()) {
    if (extension.GetAt(0) != u'.') {
      result.push_back(u'.');
    }
    result.append(extension.View());
  }
  path.AssignChars(result.data(), static_cast<uint32_t>(result.size()));
  return true;
}

CStringW MakeAbsolutePath(const CStringWBase& basePath, const CStringWBase& path) {
  // The name whole: "out.txt " names another file than "out.txt".
  const std::u16string_view units = path.View();
  const CStringW whole = MakeString(units);
  if (!units.empty() && units.front() == kPathSeparator) {
    return whole;
  }
  const CStringW baseFolder = GetFileDirectory(basePath);
  if (baseFolder.IsEmpty()) {
    return GetFullPath(whole);
  }
  return JoinFolder(baseFolder, units);
}

CStringW MakeRelativePath(const CStringWBase& path, const CStringWBase& basePath) {
  const CStringW baseFolder = GetFileDirectory(basePath);
  const CStringW folder = GetFileDirectory(path);
  if (baseFolder.IsEmpty() || !folder.View().starts_with(baseFolder.View())) {
    return CStringW(path);
  }
  return MakeString(path.View().substr(baseFolder.GetLength()));
}

CStringW ShortenPathForDisplay(const CStringWBase& path, int maxLength) {
  if (maxLength >= 1 && maxLength <= 9) {
    maxLength = 20;
  }
  std::u16string text(path.View());
  std::u16string documents(GetUserDocumentsFolder().View());
  if (!documents.empty()) {
    if (documents.find(kPathSeparator) != std::u16string::npos &&
        documents.back() != kPathSeparator) {
      documents.push_back(kPathSeparator);
    }
    const size_t found = text.find(documents);
    if (found != std::u16string::npos) {
      text.erase(found, documents.size());
    }
  }
  if (maxLength > 0 && text.size() > static_cast<size_t>(maxLength)) {
    // Keep the root (the drive part of the path), then drop leading folders.
    const size_t kept = !text.empty() && text.front() == kPathSeparator ? 1 : 0;
    std::u16string head = text.substr(0, kept);
    std::u16string rest = text.substr(kept);
    const long limit = maxLength - 6;
    while (!rest.empty() && static_cast<long>(rest.size()) > limit) {
      const size_t slash = rest.find(kPathSeparator);
      rest.erase(0, slash == std::u16string::npos ? 1 : slash + 1);
    }
    text = head + u"..." + rest;
  }
  return MakeString(text);
}

CStringW GetTempFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string result = folder != nullptr && *folder != 0 ? folder : "/tmp";
  if (result.back() != '/') {
    result.push_back('/');
  }
  return FromNative(result);
}

CStringW MakeTempFile(const CStringWBase& folder, const CStringWBase& prefix) {
  const CStringW base = folder.IsEmpty() ? GetTempFolder() : CStringW(folder);
  const CStringW start = prefix.IsEmpty() ? CStringW(u"temp") : CStringW(prefix);
  std::string pattern = NativePath(JoinFolder(base, start.View())) + "XXXXXX";
  const int descriptor = sys::CreateUniqueFile(pattern);
  if (descriptor < 0) {
    return CStringW();
  }
  ::close(descriptor);
  return FromNative(pattern);
}

bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
  return sys::MayFollowLink(link, linkInfo);
}

std::string ResolveReplacedFile(const std::string& path) {
  return sys::ResolveWriteTarget(path);
}

void TakeOwnerAndMode(int descriptor, const std::string& replaced) {
  struct stat previous {};
  if (replaced.empty() || ::stat(replaced.c_str(), &previous) != 0 || !S_ISREG(previous.st_mode)) return;
  // The owner first: a change of owner clears the set-id bits the mode
  // then puts back. Another user's file stays ours where we may not give
  // it away.
  [[maybe_unused]] const int owned = ::fchown(descriptor, previous.st_uid, previous.st_gid);
  ::fchmod(descriptor, previous.st_mode & 07777);
}

namespace {

// The process id in a temporary name of CreateTempFileBeside for the file
// name (".<name>.<pid>.<n>.tmp"); 0 when the entry is not one.
pid_t TempFileOwnerPid(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::string suffix = ".tmp";
  if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size()) return 0;
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string pid = middle.substr(0, dot);
  if (!digits(pid) || !digits(middle.substr(dot + 1))) return 0;
  const long long value = std::stoll(pid);
  return value > 0 && value <= 0x7fffffff ? static_cast<pid_t>(value) : 0;
}

}  // namespace

int RemoveDeadTempFilesBeside(const std::string& target) {
  const std::string replaced = ResolveReplacedFile(target);
  if (replaced.empty()) return 0;
  const std::filesystem::path path(replaced);
  const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
  const std::string name = path.filename().string();
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  std::vector<std::string> dead;
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t pid = TempFileOwnerPid(entry->d_name, name);
    // This process's own files may be in use; a process that still runs
    // (ours or another user's: EPERM) keeps its file.
    if (pid == 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string file = folder + "/" + entry->d_name;
    // Only plain files of this user: never a folder or a link that took
    // the name, nor another user's file.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    dead.push_back(file);
  }
  ::closedir(listing);
  int removed = 0;
  for (const std::string& file : dead) {
    if (sys::RemoveWrittenFile(file)) ++removed;
  }
  return removed;
}

std::string CreateTempFileBeside(const std::string& target, int* keptOpen) {
  static std::atomic<unsigned> counter{0};
  const std::string replaced = ResolveReplacedFile(target);
  if (replaced.empty()) return std::string();  // errno says why
  // What a killed writer left for the same file goes first: its name
  // carries a process id that no later run takes again.
  RemoveDeadTempFilesBeside(replaced);
  const std::filesystem::path path(replaced);
  const std::string stem = "." + path.filename().string() + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = (path.parent_path() / (stem + std::to_string(counter++) + ".tmp")).string();
    const int fd = sys::OpenForWriting(candidate, sys::WriteOpen::kCreateNew);
    if (fd >= 0) {
      TakeOwnerAndMode(fd, replaced);
      if (keptOpen != nullptr) {
        *keptOpen = fd;
      } else {
        ::close(fd);
      }
      return candidate;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

bool ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  return sys::PutInPlace(temp, target);
}

bool CreateFolder(const CStringWBase& path) {
  if (path.IsEmpty()) {
    return false;
  }
  return sys::MakeFolder(NativePath(path), 0777);
}

bool CreateFolderPath(const CStringWBase& path) {
  const std::u16string_view units = path.View();
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] != kPathSeparator && i + 1 != units.size()) {
      continue;
    }
    const CStringW part = MakeString(units.substr(0, i + 1));
    if (!FileExists(part) && !CreateFolder(part)) {
      return false;
    }
  }
  return true;
}

void ListSubfolders(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output) {
  for (const std::string& name : ListEntries(folder, pattern, true)) {
    AppendField(output, GetFullPath(JoinFolder(folder, FromNative(name).View())));
  }
}

namespace {

// The folders a recursive search has entered, by device and inode: a link
// back to one of them (or to a folder above) is not entered again.
using VisitedFolders = std::set<std::pair<dev_t, ino_t>>;

void FindFilesIn(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output, bool recursive,
                 VisitedFolders& visited) {
  if (recursive) {
    struct stat info {};
    const std::string native = folder.IsEmpty() ? std::string(".") : NativePath(folder);
    if (::stat(native.c_str(), &info) != 0 || !visited.insert({info.st_dev, info.st_ino}).second) return;
  }
  for (const std::string& name : ListEntries(folder, pattern, false)) {
    AppendField(output, GetFullPath(JoinFolder(folder, FromNative(name).View())));
  }
  if (!recursive) {
    return;
  }
  for (const std::string& name : ListEntries(folder, CStringW(u"*.*"), true)) {
    FindFilesIn(JoinFolder(folder, FromNative(name).View()), pattern, output, true, visited);
  }
}

}  // namespace

void FindFiles(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output,
               bool recursive) {
  VisitedFolders visited;
  FindFilesIn(folder, pattern, output, recursive, visited);
}

bool RemoveFile(const CStringWBase& path) {
  if (!FileExists(path)) {
    return true;
  }
  return sys::RemoveWrittenFile(NativePath(path));
}

bool DeleteFileIfExists(const CStringWBase& path) {
  if (!FileExists(path)) {
    return true;
  }
  return sys::RemoveFileOrEmptyFolder(NativePath(path));
}

bool RenameFile(const CStringWBase& oldPath, const CStringWBase& newPath) {
  if (oldPath.IsEmpty() || newPath.IsEmpty()) {
    return false;
  }
  const std::string from = NativePath(oldPath);
  const std::string to = NativePath(newPath);
  return sys::RenameNoReplace(from, to);
}

CStringW GetBackupName(const CStringWBase& path) {
  std::u16string backup(path.View());
  backup.append(u".bak");
  if (backup.size() > 256) {
    backup = std::u16string(path.View().substr(0, 250)) + u"~.bak";
  }
  return MakeString(backup);
}

bool RenameToBackup(const CStringWBase& path) {
  if (!FileExists(path)) {
    return true;
  }
  if (IsFileWriteLocked(path)) {
    return false;
  }
  const CStringW backupPath = GetBackupName(path);
  if (!RemoveFile(backupPath)) {
    return false;
  }
  if (RenameFile(path, backupPath)) {
    return true;
  }
  if (path.GetLength() > 13) {
    return false;
  }
  CStringW shortBackup(path);
  if (!ReplaceExtension(shortBackup, CStringW(u"bak")) || !RemoveFile(shortBackup)) {
    return false;
  }
  return RenameFile(path, shortBackup);
}

CStringW GetFileModifiedText(const CStringWBase& path) {
  if (path.IsEmpty()) {
    return CStringW();
  }
  struct stat info {};
  if (::stat(NativePath(path).c_str(), &info) != 0) {
    return CStringW();
  }
  std::tm local {};
  const time_t modified = info.st_mtime;
  if (localtime_r(&modified, &local) == nullptr) {
    return CStringW();
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return CStringW::FromAscii(text);
}
