// Reading files named from outside: regular files are read whole; a folder,
// a FIFO or an endless device is refused at once instead of hanging the
// program or reading for ever.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "../common/OddPaths.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/SettingsStore.h"

namespace {

// Binary mode keeps "\r\n" and zero bytes as they are. Opening truncates an existing file, and the
// stream closes on return, so the caller can read the file at once.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

TEST(RegularFile, ReadsRegularFilesAndLinksToThem) {
  OddPaths paths;
  const std::string file = paths.Root() + "/data.txt";
  // The length 5 is needed: a string built from the bare literal would stop at the zero byte and
  // hold only "a".
  WriteBytes(file, std::string("a\0b\r\n", 5));
  ASSERT_EQ(::symlink(file.c_str(), (paths.Root() + "/link.txt").c_str()), 0);
  for (const std::string& path : {file, paths.Root() + "/link.txt"}) {
    SCOPED_TRACE(path);
    std::string bytes = "old";
    ASSERT_TRUE(sys::ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
    EXPECT_TRUE(sys::IsRegularFile(path));
  }
  // An empty file is a success that yields no bytes. The refusals below also leave the buffer
  // empty, so only the return value tells the two apart.
  WriteBytes(file, "");
  std::string bytes = "old";
  EXPECT_TRUE(sys::ReadRegularFile(file, bytes));
  EXPECT_EQ(bytes, "");
}

TEST(RegularFile, RefusesWhatIsNoRegularFile) {
  OddPaths paths;
  struct Case {
    const char* what;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"missing", paths.Root() + "/missing.txt", ENOENT},
      {"folder", paths.Folder(), EISDIR},
      {"FIFO without writer", paths.Fifo(), EINVAL},
      {"endless device", OddPaths::Endless(), EINVAL},
      {"empty path", "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = "old";
    // Cleared before each call so that the value compared afterwards comes from that call and not
    // from an earlier case.
    errno = 0;
    EXPECT_FALSE(sys::ReadRegularFile(c.path, bytes));
    EXPECT_EQ(errno, c.error);
    // A refusal empties the caller's buffer as well: "old" must not pass for the file's content.
    EXPECT_EQ(bytes, "");
    errno = 0;
    EXPECT_EQ(sys::OpenRegularFile(c.path), -1);
    EXPECT_EQ(errno, c.error);
    EXPECT_FALSE(sys::IsRegularFile(c.path));
  }
}

TEST(RegularFile, OpenedFileReadsBlockingAndLargeFilesAreRefused) {
  OddPaths paths;
  const std::string file = paths.Root() + "/ten.txt";
  WriteBytes(file, "0123456789");
  const int descriptor = sys::OpenRegularFile(file);
  ASSERT_GE(descriptor, 0);
  char buffer[16];
  EXPECT_EQ(::read(descriptor, buffer, sizeof buffer), 10);
  ::close(descriptor);
  std::string bytes;
  errno = 0;
  // The limit is inclusive: ten bytes fail with a limit of 9 and are read whole with a limit of
  // 10.
  EXPECT_FALSE(sys::ReadRegularFile(file, bytes, 9));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_TRUE(sys::ReadRegularFile(file, bytes, 10));
  EXPECT_EQ(bytes, "0123456789");
}

// Regression: a settings file that was /dev/zero was read for ever, a FIFO
// blocked the start. Each is reported as damaged and read as empty.
TEST(RegularFile, SettingsStoreRefusesFoldersFifosAndDevices) {
  OddPaths paths;
  // Static so that the lambda below can reach it without a capture. It therefore outlives the test
  // body and is cleared before use.
  static std::vector<std::string> reported;
  reported.clear();
  ScopedInstall<sys::DamagedStoreHook> install(
      [](const std::string& path, const std::string&) { reported.push_back(path); });
  // Each store is asked twice but reports its path once, so three paths give exactly three
  // reports, in this order.
  for (const std::string& path : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    sys::SettingsStore store(path);
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software"));
    EXPECT_TRUE(store.ValueNames("HKEY_CURRENT_USER\\Software").empty());
  }
  EXPECT_EQ(reported, (std::vector<std::string>{paths.Folder(), paths.Fifo(), OddPaths::Endless()}));
}
