// The device base: the font cache of BaseDevice and DeviceFont matching.

#include <gtest/gtest.h>

#include "report/BaseDevice.h"
#include "report/DeviceFont.h"
#include "test_device_recorder.h"

namespace {

using Report::DeviceFont;
using Report::IBaseFont;
using ViewTest::RecordingDevice;

// The font is Arial, 10, bold and upright. Each row after the first changes one value, so the name
// of a failing row tells which value the comparison ignores.
TEST(DeviceFont, MatchesComparesAllFourValuesExactly) {
  DeviceFont font;
  font.Create(u"Arial", 10.0f, true, false);
  struct Case {
    const char* name;
    std::u16string family;
    float size;
    bool bold;
    bool italic;
    bool matches;
  } cases[] = {
      {"same", u"Arial", 10.0f, true, false, true},
      {"other size", u"Arial", 10.5f, true, false, false},
      {"not bold", u"Arial", 10.0f, false, false, false},
      {"italic", u"Arial", 10.0f, true, true, false},
      {"family case differs", u"arial", 10.0f, true, false, false},
      {"default family", u"", 10.0f, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(font.Matches(c.family, c.size, c.bold, c.italic), c.matches);
  }
}

TEST(DeviceFont, BaseClassStoresValuesButMakesNoNativeFont) {
  DeviceFont font;
  // Create answers false because no native handle results, yet it must store the values first.
  EXPECT_FALSE(font.Create(u"Times", 12.0f, false, true));
  EXPECT_EQ(font.GetFamily(), u"Times");
  EXPECT_FLOAT_EQ(font.GetSize(), 12.0f);
  EXPECT_FALSE(font.IsBold());
  EXPECT_TRUE(font.IsItalic());
  EXPECT_EQ(font.GetHandle(), nullptr);
  EXPECT_FALSE(font.IsValid());
  // Asking for the default font replaces the stored family, so "Times" must be gone afterwards.
  EXPECT_FALSE(font.CreateDefault(9.0f, true, false));
  EXPECT_EQ(font.GetFamily(), u"");
}

TEST(BaseDevice, SameRequestAnswersTheSameFont) {
  RecordingDevice device;
  IBaseFont* first = device.GetFont(u"Arial", 10.0f, false, false);
  ASSERT_NE(first, nullptr);
  // The pointers are compared, not the values: an equal second font would mean that the cache was
  // missed. The count of fonts made confirms it.
  EXPECT_EQ(device.GetFont(u"Arial", 10.0f, false, false), first);
  EXPECT_EQ(device.fontsMade, 1);
  EXPECT_EQ(device.GetFontCount(), 1u);
  EXPECT_EQ(first->GetFamily(), u"Arial");
  EXPECT_TRUE(first->IsValid());
}

TEST(BaseDevice, RequestDifferingOnlyInSizeMakesASecondFont) {
  RecordingDevice device;
  IBaseFont* ten = device.GetFont(u"Arial", 10.0f, false, false);
  // Half a point apart, so a cache that compared whole sizes would wrongly answer the first font.
  IBaseFont* tenAndHalf = device.GetFont(u"Arial", 10.5f, false, false);
  ASSERT_NE(ten, nullptr);
  ASSERT_NE(tenAndHalf, nullptr);
  EXPECT_NE(ten, tenAndHalf);
  EXPECT_FLOAT_EQ(tenAndHalf->GetSize(), 10.5f);
  EXPECT_EQ(device.GetFontCount(), 2u);
}

TEST(BaseDevice, FontThatCannotBeMadeIsTriedAgainEachTime) {
  RecordingDevice device;
  EXPECT_EQ(device.GetFont(u"Missing", 10.0f, false, false), nullptr);
  EXPECT_EQ(device.GetFont(u"Missing", 10.0f, false, false), nullptr);
  // Both requests reached CreateFont and neither left an entry. A stored failure would keep the
  // family unavailable for the life of the device.
  EXPECT_EQ(device.fontsMade, 2);
  EXPECT_EQ(device.GetFontCount(), 0u);
  // Once the family becomes available the next request succeeds.
  device.missingFamilies.clear();
  EXPECT_NE(device.GetFont(u"Missing", 10.0f, false, false), nullptr);
}

TEST(BaseDevice, DefaultFontHasAnEmptyFamilyAndIsCached) {
  RecordingDevice device;
  IBaseFont* font = device.GetDefaultFont(8.0f, true, true);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetFamily(), u"");
  EXPECT_TRUE(font->IsBold());
  EXPECT_TRUE(font->IsItalic());
  // The default font goes through the same cache, so the second request makes no new font.
  EXPECT_EQ(device.GetDefaultFont(8.0f, true, true), font);
  EXPECT_EQ(device.fontsMade, 1);
}

// A device that keeps the base's font class: nothing can be made.
class PlainDevice : public Report::BaseDevice {
 public:
  void DrawLine(uint32_t, float, int, const FloatPoint&, const FloatPoint&) override {}
};

TEST(BaseDevice, BaseFontClassGivesNoFont) {
  PlainDevice device;
  // The base font stays invalid after Create, so the device must answer null and store nothing
  // instead of handing out a font that cannot draw.
  EXPECT_EQ(device.GetFont(u"Arial", 10.0f, false, false), nullptr);
  EXPECT_EQ(device.GetDefaultFont(10.0f, false, false), nullptr);
  EXPECT_EQ(device.GetFontCount(), 0u);
}

}  // namespace
