// The run-time write check of the test build (tests/common/WriteCheck.cpp):
// program code that opens a file for writing, renames or removes around the
// write door stops the program with the call and the path, from any thread;
// the door's own writes and a test's own fixture writes go on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "platform/sys/FileWriteDoor.h"

#if defined(QUILLO_WRITE_CHECK)
#include "../common/OutsideWriter.h"

namespace {

struct OutsideWrite {
  const char* name;
  std::function<void(const TempFolder&)> write;
  const char* call;   // the call the check names (an extended regular expression)
  const char* file;   // the name in the folder the check names
};

TEST(WriteCheck, ProgramCodeThatWritesAroundTheDoorStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OutsideWrite cases[] = {
      {"a std::ofstream", [](const TempFolder& folder) { outside_writer::WriteWithStream(folder / "notes.txt", "x"); },
       "fopen(64)?", "notes.txt"},
      {"a std::ofstream on another thread",
       [](const TempFolder& folder) { outside_writer::WriteWithStreamOnThread(folder / "notes.txt", "x"); },
       "fopen(64)?", "notes.txt"},
      {"rename(2)", [](const TempFolder& folder) { outside_writer::Rename(folder / "kept.txt", folder / "moved.txt"); },
       "rename", "kept.txt"},
      {"std::filesystem::remove", [](const TempFolder& folder) { outside_writer::Remove(folder / "kept.txt"); },
       "(unlink|remove)", "kept.txt"},
  };
  for (const OutsideWrite& outside : cases) {
    SCOPED_TRACE(outside.name);
    TempFolder folder;
    WriteFile(folder / "kept.txt", "kept");  // the test's own fixture: no stop
    const std::string said = std::string("WRITE OUTSIDE THE WRITE DOOR: ") + outside.call + " \"[^\"]*/" +
                             outside.file + "\"[^\n]* by program code";
    EXPECT_DEATH(outside.write(folder), said);
    // The check stops the program before the call: nothing was written.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(ReadFile(folder / "kept.txt"), "kept");
  }
}

TEST(WriteCheck, TheDoorsWritesAndTheTestsOwnGoOn) {
  TempFolder folder;
  // The door's own opening, renaming and removing, from program code.
  sys::WriteRefusal refusal = sys::WriteRefusal::kNone;
  const int descriptor = sys::OpenForWriting(folder / "out.txt", sys::WriteOpen::kReplace, 0666, &refusal);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::write(descriptor, "door", 4), 4);
  ::close(descriptor);
  ASSERT_TRUE(sys::PutInPlace(folder / "out.txt", folder / "placed.txt"));
  ASSERT_TRUE(sys::MakeFolder(folder / "sub", 0777));
  EXPECT_EQ(ReadFile(folder / "placed.txt"), "door");
  EXPECT_TRUE(sys::RemoveWrittenFile(folder / "placed.txt"));
  // A test's own writes (this very function is the tests' code).
  WriteFile(folder / "sub/fixture.txt", "fixture");
  std::filesystem::rename(folder / "sub/fixture.txt", folder / "fixture.txt");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"fixture.txt", "sub"}));
}

TEST(WriteCheck, FontconfigsCacheIsTheListedOutsideWriter) {
  // Fontconfig writes its cache from inside the program's font lookups; the
  // check lets that folder pass, and nothing beside it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  const ScopedEnv cache("XDG_CACHE_HOME", folder.Path());
  WriteFile(folder / "fontconfig/.keep", "");
  outside_writer::WriteWithStream(folder / "fontconfig/cache-9", "cache");
  EXPECT_EQ(ReadFile(folder / "fontconfig/cache-9"), "cache");
  EXPECT_DEATH(outside_writer::WriteWithStream(folder / "fontconfig-not/cache-9", "cache"),
               "WRITE OUTSIDE THE WRITE DOOR");
}

}  // namespace
#endif
