/*
 * Checks the lock file by which running instances of a program make themselves known to others.
 * Each test points XDG_RUNTIME_DIR at a temporary folder, creates markers there and asks
 * IsProgramRunning for the name. The lock lasts as long as the marker objects, so the tests steer
 * it by scope.
 */
#include "platform/sys/RunningMarker.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"

namespace {

// A temporary $XDG_RUNTIME_DIR for one test.
class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir() : m_env("XDG_RUNTIME_DIR", m_folder.Path()) {}
  const std::string& Path() const { return m_folder.Path(); }

 private:
  // Must stay declared before m_env: members are initialised in this order, and m_env takes its
  // value from this folder's path.
  TempFolder m_folder;
  ScopedEnv m_env;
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
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(RunningMarker, NothingHeldWithoutRuntimeFolderOrThroughALink) {
  ScopedRuntimeDir runtime;
  // The link occupies the very path the marker would lock, so the marker must refuse it instead of
  // following it.
  std::filesystem::create_symlink("/tmp/elsewhere.lock", runtime.Path() + "/Quillo60.lock");
  EXPECT_FALSE(sys::RunningMarker("Quillo60").IsHeld());
  ::unsetenv("XDG_RUNTIME_DIR");
  sys::RunningMarker marker("Quillo60");
  EXPECT_FALSE(marker.IsHeld());
  EXPECT_TRUE(marker.GetPath().empty());
  EXPECT_FALSE(sys::IsProgramRunning("Quillo60"));
}

}  // namespace
