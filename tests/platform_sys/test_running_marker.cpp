#include "platform/sys/RunningMarker.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// A temporary $XDG_RUNTIME_DIR for one test.
class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir() {
    if (const char* value = ::getenv("XDG_RUNTIME_DIR")) m_saved = value;
    char pattern[] = "/tmp/quillo_runtime_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_path = made ? made : "";
    ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
  }
  ~ScopedRuntimeDir() {
    if (m_saved) {
      ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::optional<std::string> m_saved;
};

TEST(RunningMarker, HeldByEveryInstanceUntilTheLastGoes) {
  ScopedRuntimeDir runtime;
  EXPECT_FALSE(sys::IsProgramRunning("Quillo60"));
  {
    sys::RunningMarker first("Quillo60");
    sys::RunningMarker second("Quillo60");  // a second instance runs as well
    ASSERT_TRUE(first.IsHeld());
    ASSERT_TRUE(second.IsHeld());
    EXPECT_EQ(first.GetPath(), runtime.Path() + "/Quillo60.lock");
    EXPECT_TRUE(sys::IsProgramRunning("Quillo60"));
    EXPECT_FALSE(sys::IsProgramRunning("Other60"));
  }
  EXPECT_FALSE(sys::IsProgramRunning("Quillo60"));
}

TEST(RunningMarker, LockFileIsOwnerOnly) {
  ScopedRuntimeDir runtime;
  sys::RunningMarker marker("Quillo60");
  struct stat info {};
  ASSERT_EQ(::stat(marker.GetPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(RunningMarker, NothingHeldWithoutRuntimeFolderOrThroughALink) {
  ScopedRuntimeDir runtime;
  std::filesystem::create_symlink("/tmp/elsewhere.lock", runtime.Path() + "/Quillo60.lock");
  EXPECT_FALSE(sys::RunningMarker("Quillo60").IsHeld());
  ::unsetenv("XDG_RUNTIME_DIR");
  sys::RunningMarker marker("Quillo60");
  EXPECT_FALSE(marker.IsHeld());
  EXPECT_TRUE(marker.GetPath().empty());
  EXPECT_FALSE(sys::IsProgramRunning("Quillo60"));
}

}  // namespace
