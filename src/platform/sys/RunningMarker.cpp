/*
 * Turns a marker name into a lock file path and uses flock on it in two ways: the marker keeps a
 * shared lock for its lifetime, and the test tries for an exclusive one. The lock belongs to the
 * open file, not to its name, so a file left behind by an ended process does not count as running.
 */
#include "platform/sys/RunningMarker.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/sys/FileWriteDoor.h"

namespace sys {

std::string RunningMarkerPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/' || name.empty()) return {};
  std::string path(runtime);
  if (path.back() != '/') path += '/';
  return path + name + ".lock";
}

RunningMarker::RunningMarker(const std::string& name) : m_path(RunningMarkerPath(name)) {
  if (m_path.empty()) return;
  // O_NOFOLLOW: a link planted under the name is not followed.
  const int fd = OpenForWriting(m_path, WriteOpen::kUpdateCreateNoLink, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

RunningMarker::~RunningMarker() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

bool IsProgramRunning(const std::string& name) {
  const std::string path = RunningMarkerPath(name);
  if (path.empty()) return false;
  // Without O_CREAT a missing file answers false, and the test leaves none behind.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // also drops the exclusive lock just taken
  return !free;
}

}  // namespace sys
