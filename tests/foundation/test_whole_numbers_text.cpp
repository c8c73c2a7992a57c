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

// A hyphen between a digit or a letter and a digit joins the parts of one
// value (an invoice's number, a date written with hyphens, a range, an
// account with a sub-account) or ends a word before a number (a reference
// "INV-12345"): never a minus that turns what follows into a negative number
// of its own. A minus is a sign at the start of a number: at the line's
// start, after a blank, an opening bracket or "=", the typographic minus
// too; or at its end, after its last digit ("1'000-"). A number is drawn
// with its sign or marked with it, never without it.
const LineCase kSignsAndHyphens[] = {
    // An invoice's number in a room that ends inside it: marked as one
    // number, not "2026" and marks for a number "-123".
    {"Invoice 2026-123", 160, "Invoice 2026-123"},
    {"Invoice 2026-123", 140, "Invoice ######"},
    // A date and a range written with hyphens, an account and sub-account.
    {"Due 2026-12-17", 100, "Due ######"},
    {"Rows 10-20 of 30", 90, "Rows ####"},
    {"Account 1000-01 Cash", 130, "Account #####"},
    // Room for the number, not for the words after it.
    {"Account 1000-01 Cash", 180, "Account 1000-01 Cash"},
    {"Account 1000-01 Cash", 155, "Account 1000-01"},
    // A hyphen after a letter ends the word; the number after it has no
    // sign.
    {"Ref INV-12345", 100, "Ref INV-##"},
    // A narrow room: the whole date marked, never its year alone.
    {"2026-12-17", 50, "#####"},
    {"2026-12-17", 5, "#"},
    // A minus at the start of a number: the hyphen, the typographic minus,
    // after a blank and after an opening bracket.
    {"-123.45", 60, "######"},
    {"Balance -123.45", 120, "Balance ####"},
    {"Balance −123.45", 120, "Balance ####"},
    {"Balance −123.45", 150, "Balance −123.45"},
    {"Saldo (-1,234.50)", 120, "Saldo (#####"},
    {"Rows 10 - 20", 110, "Rows 10 - #"},
    // A minus after the number's last digit is its sign: kept with it or
    // marked with it, never left for the caller to elide.
    {"Total 1'000-", 110, "Total #####"},
    {"Total 1'000-", 120, "Total 1'000-"},
    {"Total 1'000- CHF", 125, "Total 1'000-"},
    // Before a letter a hyphen is no sign.
    {"Code 1000-A", 100, "Code 1000-A"},
};

TEST(WholeNumbersOrMarks, AHyphenInsideAValueIsNoSignAndASignStaysWithItsNumber) {
  EvenWidths measure;
  for (const LineCase& c : kSignsAndHyphens) {
    SCOPED_TRACE(std::string(c.line) + " in " + std::to_string(c.room));
    EXPECT_EQ(WholeNumbersOrMarks(measure, CStringW::FromStdUtf8(c.line), c.room).ToStdUtf8(), c.shown);
  }
}

}  // namespace
