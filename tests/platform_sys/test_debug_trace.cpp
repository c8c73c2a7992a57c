/*
 * Captures what DebugTrace sends to stderr and compares it byte for byte: the prefix, the
 * formatted text and one closing newline.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/DebugTrace.h"

namespace {

// What one call writes to stderr.
template <class... Args>
std::string Traced(const char* format, Args... args) {
  testing::internal::CaptureStderr();
  DebugTrace(format, args...);
  return testing::internal::GetCapturedStderr();
}

TEST(DebugTrace, WritesOneFormattedLineWithThePrefix) {
  EXPECT_EQ(Traced("dialog %u has no control %u", 120u, 7u), "QUL_DEBUG : dialog 120 has no control 7\n");
  EXPECT_EQ(Traced("%s", ""), "QUL_DEBUG : \n");
}

TEST(DebugTrace, KeepsALongTextWhole) {
  // 5000 characters, so a fixed-size formatting buffer shorter than that would lose the tail the
  // comparison expects.
  const std::string name(5000, 'x');
  EXPECT_EQ(Traced("file %s not written; removed", name.c_str()),
            "QUL_DEBUG : file " + name + " not written; removed\n");
}

}  // namespace
