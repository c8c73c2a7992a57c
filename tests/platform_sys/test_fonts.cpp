/*
 * Checks the font family list against whatever fonts the machine has: sorted, without duplicates,
 * and filtered by a name whose case does not matter.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/Fonts.h"

namespace {

TEST(Fonts, FamiliesAreSortedOnceEachAndFoundByName) {
  std::vector<std::string> all = sys::ListFontFamilies("");
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // In a sorted list equal names are neighbours, so finding no adjacent pair rules out duplicates.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_TRUE(sys::ListFontFamilies("Quillo No Such Font Family").empty());
  if (all.empty()) GTEST_SKIP() << "no fonts installed";
  std::string name = all.front();
  EXPECT_EQ(sys::ListFontFamilies(name), std::vector<std::string>{name});
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  EXPECT_EQ(sys::ListFontFamilies(upper), std::vector<std::string>{name});
}

}  // namespace
