/*
 * Checks the two-way mapping between property ids 1 to 64 and their names, and which ids count as
 * shorthands. Both lookups report a miss through the result, a null name or id 0, so a caller has
 * to test for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/CssProperty.h"
#include "report/CssStyle.h"

using Report::CssPropertyId;
using Report::CssPropertyName;

TEST(CssProperty, NameAndIdAreInverse) {
  for (int id = 1; id <= 64; ++id) {
    SCOPED_TRACE(id);
    const char16_t* name = CssPropertyName(id);
    // ASSERT ends the test at a null name, because the round trip below would have no name to look
    // up.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(CssPropertyId(name), id);
  }
}

TEST(CssProperty, SelectedNames) {
  struct Case {
    int id;
    std::u16string name;
  };
  const Case cases[] = {
      {1, u"font"},           {3, u"font-size"},        {6, u"margin"},
      {9, u"margin-left"},    {16, u"hanging_ident"},   {18, u"text-decoration"},
      {19, u"text-ellipsis"}, {23, u"border"},          {31, u"border-bottom-width"},
      {35, u"border-left-width"}, {40, u"display"},     {42, u"overflow-shrink-max"},
      {50, u"height"},        {57, u"page-break-inside"}, {59, u"size"},
      {64, u"page-classes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(std::u16string(CssPropertyName(c.id)), c.name);
    EXPECT_EQ(CssPropertyId(c.name), c.id);
  }
}

TEST(CssProperty, UnknownIdsAndNames) {
  EXPECT_EQ(CssPropertyName(0), nullptr);
  EXPECT_EQ(CssPropertyName(65), nullptr);
  EXPECT_EQ(CssPropertyName(-1), nullptr);
  EXPECT_EQ(CssPropertyId(u"Color"), 0);         // case-sensitive
  EXPECT_EQ(CssPropertyId(u"hanging-ident"), 0);  // the name has an underscore
  EXPECT_EQ(CssPropertyId(u""), 0);
  EXPECT_EQ(CssPropertyId(static_cast<const char16_t*>(nullptr)), 0);
}

TEST(CssProperty, ExactlyEightShorthands) {
  // The range goes one id past each end of 1..64, so 0 and 65 must also be reported as no
  // shorthand.
  for (int id = 0; id <= 65; ++id) {
    SCOPED_TRACE(id);
    const bool expected =
        id == 1 || id == 6 || id == 11 || id == 23 || id == 24 || id == 28 || id == 32 || id == 36;
    EXPECT_EQ(Report::CssStyle::IsShorthand(id), expected);
  }
}
