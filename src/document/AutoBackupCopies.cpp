/*
 * Works on one recent-file list of the settings, kList, whose entries are paths of backup copies
 * on disk. FindLeftAutoBackupCopies walks that list, drops the entries that are settled and
 * returns the rest paired with their books; the caller then hands a returned copy to one of the
 * three functions that delete, rename or merely unlist it. Deleting and renaming take the entry
 * off the list only after the file work has succeeded, so a failure leaves the copy to be found
 * again.
 */
#include "document/AutoBackupCopies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

constexpr unsigned kAutoBackupPrefix = 3425;  // "auto_backup "
constexpr int kList = ImpostazioniProgramma::kAutobackupFiles;

std::filesystem::path PathOf(const CStringW& path) { return std::filesystem::u8path(path.ToStdUtf8()); }

// False covers a path that is missing, is no regular file or cannot be read, and time is then not
// to be used. The error_code overloads report failures here instead of throwing.
bool ModifiedTime(const CStringW& path, std::filesystem::file_time_type& time) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathOf(path), error)) return false;
  time = std::filesystem::last_write_time(PathOf(path), error);
  return !error;
}

// A running program holds its automatic copy open with a shared flock
// (QulCartella::HoldAutoBackupCopy): that copy is its own, made a moment
// ago, and is neither offered nor deleted here.
bool HeldByARunningProgram(const CStringW& copy) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW makes it fail on a symbolic
  // link.
  const int descriptor = ::open(copy.ToStdUtf8().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  // An exclusive lock is refused with EWOULDBLOCK while another holder has the shared one. If it
  // is granted, closing the descriptor releases it again.
  const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(descriptor);
  return held;
}

}  // namespace

// With the prefix "auto_backup ", "/tmp/auto_backup (2) books.ac2" loses 12 characters of its
// name, then 4, and gives "/tmp/books.ac2".
CStringW BookOfAutoBackupCopy(const CStringW& copy) {
  const std::string full = copy.ToStdUtf8();
  const size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  const std::string prefix = GetResString(kAutoBackupPrefix).ToStdUtf8();
  // An empty prefix would match any name, so it counts as no match.
  if (prefix.empty() || name.compare(0, prefix.size(), prefix) != 0) return CStringW();
  name.erase(0, prefix.size());
  // "(2) " to "(9) ": the further free names of the copy.
  if (name.size() > 4 && name[0] == '(' && name[1] >= '2' && name[1] <= '9' && name[2] == ')' && name[3] == ' ')
    name.erase(0, 4);
  // An unnamed file's copy is named for the extension alone (".ac2").
  if (name.empty() || name[0] == '.') return CStringW();
  return CStringW::FromStdUtf8(folder + name);
}

std::vector<AutoBackupCopy> FindLeftAutoBackupCopies(ImpostazioniProgramma& settings) {
  std::vector<AutoBackupCopy> found;
  std::vector<CStringW> listed;
  // Positions count from 1. The paths are collected first because the loop below removes entries
  // from the same list.
  for (int n = 1; n <= static_cast<int>(settings.GetRecentFileCount(kList)); ++n)
    listed.push_back(settings.GetRecentFile(kList, n));
  for (const CStringW& copy : listed) {
    std::filesystem::file_time_type copyTime;
    if (!ModifiedTime(copy, copyTime)) {
      settings.RemoveRecentFile(kList, copy);
      continue;
    }
    if (HeldByARunningProgram(copy)) continue;
    AutoBackupCopy left{copy, BookOfAutoBackupCopy(copy)};
    std::filesystem::file_time_type bookTime;
    const bool bookExists = left.book.HasText() && ModifiedTime(left.book, bookTime);
    // A book another program has open is that program's business: its copy
    // is its own, made a moment ago.
    if (bookExists && IsFileWriteLocked(left.book)) continue;
    // bookTime is set only when bookExists holds, hence the order of the test. Equal times also
    // drop the entry.
    if (bookExists && copyTime <= bookTime) {
      settings.RemoveRecentFile(kList, copy);
      continue;
    }
    // A book that is gone is reported like an unnamed one, with an empty path.
    if (!bookExists) left.book.Empty();
    found.push_back(left);
  }
  return found;
}

bool DiscardAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy) {
  if (HeldByARunningProgram(copy)) return false;
  // A copy already gone from the disk needs no deletion and just leaves the list.
  if (FileExists(copy) && !RemoveFile(copy)) return false;
  settings.RemoveRecentFile(kList, copy);
  return true;
}

CStringW SetAsideAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy) {
  if (HeldByARunningProgram(copy)) return CStringW();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // With a four-digit year the stamp takes 28 characters, which fits the buffer of 32 with its
  // closing zero. Put before the name, it also hides the copy prefix from BookOfAutoBackupCopy.
  std::strftime(stamp, sizeof stamp, "set_aside %Y-%m-%d %H%M%S ", &local);
  const std::string full = copy.ToStdUtf8();
  const size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  const CStringW aside = CStringW::FromStdUtf8(folder + stamp + name);
  if (!RenameFile(copy, aside)) return CStringW();
  settings.RemoveRecentFile(kList, copy);
  return aside;
}

void ForgetAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy) {
  settings.RemoveRecentFile(kList, copy);
}
