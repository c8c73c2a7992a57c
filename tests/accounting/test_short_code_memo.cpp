#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "accounting/ShortCodeMemo.h"

namespace {

std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Codes of every kind the memo keeps apart: packed ones (up to seven units
// below 256, a zero unit or a length the only difference), texts (longer,
// or with a unit above 255) and the empty code.
std::vector<std::u16string> MemoCodes() {
  std::vector<std::u16string> codes = {u"",         u"A",        std::u16string(u"A\0", 2), std::u16string(1, u'\0'),
                                       u"A0001",    u"A0001 ",   u"1000000",                u"10000000",
                                       u"\u00FF\u00FF", u"\u0100", u"A\u20AC",               u"ABCDEFG",
                                       u"ABCDEFGH", u"ABCDEFGHI"};
  // Enough codes for the table to grow several times.
  for (int i = 0; i < 500; ++i) {
    codes.push_back(u"A" + Number(i));
    codes.push_back(u"Account-" + Number(i));
  }
  return codes;
}

}  // namespace

// Each code finds the answer kept for it and no other, as a map of the
// texts answers; a code not kept finds nothing; Clear forgets them all.
TEST(ShortCodeMemo, FindsTheAnswerKeptForEachCodeAsAMapOfTheTexts) {
  const std::vector<std::u16string> codes = MemoCodes();
  ShortCodeMemo<int> memo;
  std::map<std::u16string, int> reference;
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(i);
    if (i % 3 == 2) continue;  // every third code is never kept
    EXPECT_EQ(memo.Find(codes[i]), nullptr);
    EXPECT_EQ(memo.Keep(codes[i], static_cast<int>(i)), static_cast<int>(i));
    reference.emplace(codes[i], static_cast<int>(i));
  }
  EXPECT_EQ(memo.Count(), reference.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(i);
    const int* found = memo.Find(codes[i]);
    const auto expected = reference.find(codes[i]);
    if (expected == reference.end()) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, expected->second);
    }
  }
  memo.Clear();
  EXPECT_EQ(memo.Count(), 0u);
  for (const std::u16string& code : codes) EXPECT_EQ(memo.Find(code), nullptr);
  // Kept again after the Clear, in the room the table kept.
  EXPECT_EQ(memo.Keep(u"A0001", 7), 7);
  ASSERT_NE(memo.Find(u"A0001"), nullptr);
  EXPECT_EQ(*memo.Find(u"A0001"), 7);
  EXPECT_EQ(memo.Find(u"A0002"), nullptr);
}
