// A line of words and numbers in a room (WholeNumbersOrMarks): the line when
// it fits; else its first number that does not fit becomes marks in the
// room left, words that do not fit stay for the caller to elide, and the
// line ends after the number that an ellipsis would shorten. Measured in a
// font where every character is 10 units wide (the ellipsis too).
#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringW.h"
#include "foundation/WholeValueText.h"

namespace {

class EvenWidths : public ITextMeasure {
 public:
  int GetTextWidth(const char16_t*, uint32_t count) override { return static_cast<int>(count) * 10; }
  using ITextMeasure::GetTextWidth;
};

struct LineCase {
  const char* line;
  int room;
  const char* shown;
};

// "Count=4  Sum=-123,456,789,012.34": 13 characters of words and count, 19
// of the sum.
const LineCase kLines[] = {
    {"Count=4  Sum=-123,456,789,012.34", 320, "Count=4  Sum=-123,456,789,012.34"},
    {"Count=4  Sum=-123,456,789,012.34", 1000, "Count=4  Sum=-123,456,789,012.34"},
    // The sum in 6 characters' room: 6 marks, never "-123,4".
    {"Count=4  Sum=-123,456,789,012.34", 190, "Count=4  Sum=######"},
    {"Count=4  Sum=-123,456,789,012.34", 319, "Count=4  Sum=##################"},
    // The words up to the sum for the caller to elide after the count.
    {"Count=4  Sum=-123,456,789,012.34", 110, "Count=4  Sum="},
    // Room for the count and no ellipsis after it: the line ends there.
    {"Count=4  Sum=-123,456,789,012.34", 75, "Count=4"},
    // No room for the count: a mark in its place.
    {"Count=4  Sum=-123,456,789,012.34", 65, "Count=#"},
    // Separators between digits belong to the number, a blank too
    // (thousands in some locales); a date is one number.
    {"Total 1 234 567.00 EUR", 150, "Total #########"},
    {"Period 01.01.2026 - 31.12.2026", 250, "Period 01.01.2026 - #####"},
    {"", 0, ""},
};

TEST(WholeNumbersOrMarks, AnAmountAmongWordsIsWholeOrMarkedNeverCut) {
  EvenWidths measure;
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(std::string(c.line) + " in " + std::to_string(c.room));
    EXPECT_EQ(WholeNumbersOrMarks(measure, CStringW::FromStdUtf8(c.line), c.room).ToStdUtf8(), c.shown);
  }
}

}  // namespace
