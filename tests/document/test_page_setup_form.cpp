// The page setup as the page-setup dialog shows and reads it: margins in
// centimetres and back in hundredths (half to even, read as a typed number),
// the zoom kept between 30 and 300 with its sign from "shrink to page width",
// the flags, and the refusal of a negative margin or one that is no length.
#include <gtest/gtest.h>

#include <string>

#include "document/PageSetupForm.h"
#include "shell/StringIds.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;
using testtext::W;

TEST(PageSetupForm, MarginsAsTypedAreReadInHundredthsAndShownAgain) {
  struct Case {
    const char* typed;
    int stored;
    const char* shownNext;
  };
  const Case cases[] = {
      {"1.50 cm", 150, "1.50 cm"},   // left as shown
      {"2", 200, "2.00 cm"},         // a bare number is centimetres
      {"1.5cm", 150, "1.50 cm"},
      {"0.125", 12, "0.12 cm"},      // half to even: down to the even 12
      {"0.135", 14, "0.14 cm"},      // half to even: up to the even 14
      {"0.00 cm", 0, "0.00 cm"},
      {"", 0, "0.00 cm"},            // no number
      // A comma, another unit: tests/locale (EveryLocale, typed centimetres).
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DefTabStampa setup;
    PageSetupForm form = MakePageSetupForm(setup);
    form.margins[DefTabStampa::kTop] = W(c.typed);
    ASSERT_EQ(ReadPageSetupForm(form, setup), 0u);
    EXPECT_EQ(setup.GetMargin(DefTabStampa::kTop), c.stored);
    EXPECT_EQ(Utf8(MakePageSetupForm(setup).margins[DefTabStampa::kTop]), c.shownNext);
  }
}

TEST(PageSetupForm, ZoomIsKeptBetween30And300AndShrinkMakesItNegative) {
  struct Case {
    const char* typed;
    bool shrink;
    int stored;
  };
  const Case cases[] = {
      {"100", false, 100}, {"10", false, 30},   {"500", false, 300}, {"", false, 30},
      {"abc", false, 30},  {"80", true, -80},   {"80%", false, 80},  {"-80", false, 30},
      {"500", true, -300}, {"99999999999", false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.shrink ? " shrunk" : ""));
    DefTabStampa setup;
    PageSetupForm form = MakePageSetupForm(setup);
    form.zoom = W(c.typed);
    form.shrinkToWidth = c.shrink;
    ASSERT_EQ(ReadPageSetupForm(form, setup), 0u);
    EXPECT_EQ(setup.GetZoom(), c.stored);
    EXPECT_EQ(ZoomFromText(W(c.typed), c.shrink), c.stored);
  }
  // A stored negative zoom shows as its magnitude with the box checked.
  DefTabStampa shrunk;
  shrunk.SetZoom(-80);
  const PageSetupForm form = MakePageSetupForm(shrunk);
  EXPECT_EQ(Utf8(form.zoom), "80");
  EXPECT_TRUE(form.shrinkToWidth);
  DefTabStampa plain;
  plain.SetZoom(120);
  EXPECT_EQ(Utf8(MakePageSetupForm(plain).zoom), "120");
  EXPECT_FALSE(MakePageSetupForm(plain).shrinkToWidth);
}

TEST(PageSetupForm, HeadersAndFlagsGoBothWays) {
  DefTabStampa setup;
  setup.SetHeaderLeft(W("Company"));
  setup.SetHeaderRight(W("2024"));
  setup.SetTitle(W("kept"));
  PageSetupForm form = MakePageSetupForm(setup);
  EXPECT_EQ(Utf8(form.headerLeft), "Company");
  EXPECT_EQ(Utf8(form.headerRight), "2024");
  EXPECT_EQ(Utf8(form.margins[DefTabStampa::kLeft]), "1.00 cm");
  EXPECT_TRUE(form.shrinkToPrintable);
  EXPECT_FALSE(form.landscape);
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) {
    EXPECT_EQ(form.flags[flag], setup.GetFlag(flag)) << flag;
    form.flags[flag] = !form.flags[flag];
  }
  form.headerLeft = W("Other");
  form.headerRight = CStringW();
  form.shrinkToPrintable = false;
  form.landscape = true;
  DefTabStampa read(setup);
  ASSERT_EQ(ReadPageSetupForm(form, read), 0u);
  EXPECT_EQ(Utf8(read.GetHeaderLeft()), "Other");
  EXPECT_EQ(Utf8(read.GetHeaderRight()), "");
  EXPECT_FALSE(read.IsShrinkToPrintableArea());
  EXPECT_TRUE(read.IsLandscape());
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) EXPECT_NE(read.GetFlag(flag), setup.GetFlag(flag)) << flag;
  EXPECT_EQ(Utf8(read.GetTitle()), "kept");  // fields the dialog does not show stay
}

TEST(PageSetupForm, ANegativeMarginOrOneThatIsNoLengthIsRefusedAndNothingChanges) {
  struct Case {
    int margin;
    const char* typed;
    unsigned refusal;  // the message id
  };
  const Case cases[] = {{DefTabStampa::kLeft, "-1", StringIds::kMsgNewValueNotValid},
                        {DefTabStampa::kRight, "-0.50 cm", StringIds::kMsgNewValueNotValid},
                        {DefTabStampa::kBottom, "-0.01", StringIds::kMsgNewValueNotValid},
                        {DefTabStampa::kTop, "12 mm", StringIds::kMsgNumberMark}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DefTabStampa setup;
    PageSetupForm form = MakePageSetupForm(setup);
    form.headerLeft = W("changed");
    form.zoom = W("200");
    form.margins[c.margin] = W(c.typed);
    const DefTabStampa before(setup);
    int bad = -1;
    EXPECT_EQ(ReadPageSetupForm(form, setup, &bad), c.refusal);
    EXPECT_EQ(bad, c.margin);
    EXPECT_TRUE(setup == before);
  }
  // Less than half a hundredth below zero rounds to zero and is accepted.
  DefTabStampa setup;
  PageSetupForm form = MakePageSetupForm(setup);
  form.margins[DefTabStampa::kLeft] = W("-0.004");
  EXPECT_EQ(ReadPageSetupForm(form, setup), 0u);
  EXPECT_EQ(setup.GetMargin(DefTabStampa::kLeft), 0);
}

}  // namespace
