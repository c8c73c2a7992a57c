// Nested loops: the depth and the innermost loop's name, which things made
// before a loop may be freed while it runs, and the tasks that wait for the
// top level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/NestedLoops.h"

namespace {

int g_posted = 0;
void CountPost() { ++g_posted; }

TEST(NestedLoops, ThingsMadeBeforeARunningLoopWaitForTheTopLevel) {
  ASSERT_EQ(sys::NestedLoopDepth(), 0);
  const uint64_t atTop = sys::CurrentLoopSerial();
  EXPECT_EQ(atTop, 0u);
  EXPECT_TRUE(sys::MayFreeNow(atTop));
  g_posted = 0;
  sys::SetTopLevelPoster(&CountPost);
  std::vector<std::string> ran;
  {
    sys::NestedLoopScope dialog(u"File and accounting properties");
    EXPECT_EQ(sys::NestedLoopDepth(), 1);
    EXPECT_EQ(sys::InnermostLoopName(), u"File and accounting properties");
    const uint64_t inDialog = sys::CurrentLoopSerial();
    EXPECT_NE(inDialog, 0u);
    // Made before the dialog: in use. Made inside it: may go there.
    EXPECT_FALSE(sys::MayFreeNow(atTop));
    EXPECT_TRUE(sys::MayFreeNow(inDialog));
    sys::RunAtTopLevel([&] { ran.push_back("close"); });
    uint64_t inBox = 0;
    {
      sys::NestedLoopScope box(u"Invalid date");
      inBox = sys::CurrentLoopSerial();
      EXPECT_EQ(sys::NestedLoopDepth(), 2);
      EXPECT_EQ(sys::InnermostLoopName(), u"Invalid date");
      // The dialog's things are held by its code below the box.
      EXPECT_FALSE(sys::MayFreeNow(inDialog));
      sys::RunAtTopLevel([&] { ran.push_back("second"); });
      // Not at the top level: nothing runs.
      sys::RunTopLevelTasks();
      EXPECT_TRUE(ran.empty());
    }
    // Back in the dialog: a loop ended, the outermost not yet. What the box
    // made (a window opened meanwhile) is held by nothing below the dialog.
    EXPECT_EQ(g_posted, 0);
    EXPECT_TRUE(sys::MayFreeNow(inDialog));
    EXPECT_TRUE(sys::MayFreeNow(inBox));
    EXPECT_FALSE(sys::MayFreeNow(atTop));
    EXPECT_EQ(sys::InnermostLoopName(), u"File and accounting properties");
  }
  // The outermost loop ended: the tasks are posted, not run in its caller.
  EXPECT_EQ(g_posted, 1);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(sys::TopLevelTaskCount(), 2u);
  sys::RunTopLevelTasks();
  EXPECT_EQ(ran, (std::vector<std::string>{"close", "second"}));
  EXPECT_EQ(sys::TopLevelTaskCount(), 0u);
  // At the top level a task runs at once; serials are never used again.
  sys::RunAtTopLevel([&] { ran.push_back("now"); });
  EXPECT_EQ(ran.back(), "now");
  uint64_t first = 0;
  uint64_t second = 0;
  {
    sys::NestedLoopScope a(u"a");
    first = sys::CurrentLoopSerial();
  }
  {
    sys::NestedLoopScope b(u"b");
    second = sys::CurrentLoopSerial();
    // Made in an earlier loop that has ended: in use by this one.
    EXPECT_FALSE(sys::MayFreeNow(first));
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(sys::InnermostLoopName(), u"");
  sys::SetTopLevelPoster(nullptr);
}

}  // namespace
