// The tests' temporary folders: made under TMPDIR, and a test that cannot get
// one stops instead of writing into "/".

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "../common/MakeTempFolder.h"

namespace {

// Points TMPDIR at another folder for the life of the object. The environment belongs to the whole
// process, so nested objects must end in reverse order, as block scopes ensure.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& value) {
    if (const char* old = ::getenv("TMPDIR")) m_old = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~ScopedTmpDir() {
    if (m_old) ::setenv("TMPDIR", m_old->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  // Empty means TMPDIR was not set, and the destructor then unsets it again.
  std::optional<std::string> m_old;
};

TEST(MakeTempFolder, MakesAFreshFolderUnderTmpDir) {
  // Made before TMPDIR is redirected, and removed after the inner scope has restored it.
  const std::string base = MakeTempFolder("quillo_base_");
  {
    ScopedTmpDir tmp(base);
    const std::string first = MakeTempFolder("t_");
    const std::string second = MakeTempFolder("t_");
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(base));
    EXPECT_TRUE(std::filesystem::is_directory(first));
    EXPECT_TRUE(std::filesystem::is_empty(first));
  }
  std::filesystem::remove_all(base);
}

TEST(MakeTempFolder, ThrowsWhenTheFolderCannotBeMade) {
  const std::string base = MakeTempFolder("quillo_base_");
  // A plain file where the temporary folder should be.
  const std::string notAFolder = base + "/file";
  std::FILE* file = std::fopen(notAFolder.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // Nothing can be created below a plain file, whatever the user's permissions, so the failure
  // also occurs when the tests run as root.
  std::fclose(file);
  {
    ScopedTmpDir tmp(notAFolder);
    EXPECT_THROW(MakeTempFolder("t_"), std::runtime_error);
  }
  std::filesystem::remove_all(base);
}

}  // namespace
