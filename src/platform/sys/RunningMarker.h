#pragma once
// The running-program marker: a lock file that other processes of the same
// user (an installer, an updater) test to learn that the program is running.
//
// Each instance opens "<name>.lock" in $XDG_RUNTIME_DIR (created owner-only,
// mode 0600) and holds a shared advisory lock on it until the marker goes, so
// several instances may run at once and none waits for another.
// IsProgramRunning asks for an exclusive lock without waiting: it fails while
// any instance holds its shared one.
//
// Errors: nothing throws. Without $XDG_RUNTIME_DIR (or when the file cannot be
// made) the marker holds nothing and IsHeld answers false; the program runs
// all the same.

#include <string>

namespace sys {

class RunningMarker {
 public:
  explicit RunningMarker(const std::string& name);
  ~RunningMarker();
  RunningMarker(const RunningMarker&) = delete;
  RunningMarker& operator=(const RunningMarker&) = delete;

  bool IsHeld() const { return m_fd >= 0; }
  // The lock file's path; empty without $XDG_RUNTIME_DIR.
  const std::string& GetPath() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// The lock file of a marker name; empty without an absolute $XDG_RUNTIME_DIR.
std::string RunningMarkerPath(const std::string& name);
// Whether some process holds the marker of that name.
bool IsProgramRunning(const std::string& name);

}  // namespace sys
