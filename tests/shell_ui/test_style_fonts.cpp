// One screen font per normalised text style, and the application's drawing
// resources.
#include <QApplication>
#include <QFont>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "foundation/SystemServices.h"
#include "foundation/TextStyleFlags.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "platform/sys/Fonts.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ShellUi.h"
#include "shell/ui/StyleFontCache.h"
#include "shell/ui/UiResources.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// -(dpi × points × zoom / 100 / 72), truncated: the desktop's font height.
int HeightAt(int dpi, int points, int zoom) { return -(dpi * points * zoom / 100) / 72; }

TEST(StyleFontCache, OneEntryPerNormalisedStyle) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  StyleFontCache cache;
  // Style 0x400 asks for bold and leaves the low byte, which holds the size in tenths of a point,
  // at zero for the default size.
  StyleFont* bold = cache.Add(dc, 0x400, W("DejaVu Sans"), 100);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->GetStyle(), 0x400);
  EXPECT_EQ(cache.Find(0x400), bold);
  // 0x45A is 0x400 plus 0x5A, and 0x5A is 90, so the lookup normalises the size away and lands on
  // the bold entry.
  EXPECT_EQ(cache.Find(0x45A), bold);  // size 90 counts as the default size
  EXPECT_EQ(cache.Find(0x800), nullptr);

  // Adding the same style again replaces the entry.
  StyleFont* again = cache.Add(dc, 0x1400, W("DejaVu Sans"), 100);
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(cache.Find(0x400), again);
  EXPECT_EQ(again->GetStyle(), 0x400);

  cache.Add(dc, 0x878, W("DejaVu Sans"), 100);
  EXPECT_EQ(cache.GetCount(), 2u);
  cache.Clear();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(cache.Find(0x400), nullptr);
}

TEST(StyleFontCache, EntryFontFollowsTheStyleAndMeasuresItsLine) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  struct Case {
    int32_t style;
    int points;
    bool bold;
    bool italic;
  };
  // The low byte gives the size in tenths of a point: 0x78 is 120 for 12 points, 0x50 is 80 for 8
  // and 0x8C is 140 for 14, while zero means 10 points. Of the upper bits 0x400 is bold and 0x800
  // italic, so 0xC8C has both.
  const Case cases[] = {{0, 10, false, false}, {0x878, 12, false, true}, {0x450, 8, true, false}, {0xC8C, 14, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const StyleFont entry(dc, c.style, W("DejaVu Sans"), 100);
    const OWL::TFont* font = entry.GetFont();
    ASSERT_NE(font, nullptr);
    // At 96 dpi, for example, 14 points give 96 * 14 / 72 = 18.67, cut to 18, and the height is
    // -18.
    EXPECT_EQ(font->GetHeight(), HeightAt(dpi, c.points, 100));
    EXPECT_EQ(font->GetWeight(), c.bold ? 700 : 400);
    EXPECT_EQ(font->IsItalic(), c.italic);
    EXPECT_FALSE(font->IsUnderline());
    EXPECT_EQ(font->GetPitchAndFamily(), 34);
    EXPECT_EQ(font->GetCharSet(), 1);
    EXPECT_TRUE(entry.GetName().IsEmpty());

    // Text metrics describe the font selected in the device context, so the entry's font has to be
    // selected before they are read.
    dc.SelectObject(*font);
    OWL::TTextMetrics metrics;
    ASSERT_TRUE(dc.GetTextMetrics(metrics));
    EXPECT_EQ(entry.GetLineHeight(), metrics.tmHeight + metrics.tmExternalLeading + 2);
  }
}

TEST(StyleFontCache, FontHeightOfTheDeviceAndZoom) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  EXPECT_EQ(FontHeightForDc(10, dc, 100), HeightAt(dpi, 10, 100));
  // The zoom is applied before the division by 72. At 96 dpi 10 points give 1440 / 72 = 20,
  // whereas zooming the truncated 13 afterwards would give 19.
  EXPECT_EQ(FontHeightForDc(10, dc, 150), HeightAt(dpi, 10, 150));
  // A zoom of 0 counts as 100 percent.
  EXPECT_EQ(FontHeightForDc(9, dc, 0), HeightAt(dpi, 9, 100));
  OWL::TScreenDC screen;
  EXPECT_EQ(FontHeightForScreen(10, 100), HeightAt(screen.GetDeviceCaps(LOGPIXELSY), 10, 100));
}

// The settings file of the application-wide objects goes to a folder of the test.
class TemporaryConfig {
 public:
  TemporaryConfig() : m_env("XDG_CONFIG_HOME", m_folder.Path()) {}

 private:
  // The folder must stay declared above m_env: its path is needed to set the variable, and in
  // reverse order the variable is given up before the folder goes.
  TempFolder m_folder;
  ScopedEnv m_env;
};

// Answers that there is no printer, so the application-wide objects can be made on a machine
// without one.
class NoPrinterApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

TEST(StyleFontCache, ApplicationObjectsMakeStyleFontsOnFirstUse) {
  TemporaryConfig config;
  NoPrinterApp appObject;
  SetAppObject(&appObject);
  {
    OWL::TApplication application;
    ASSERT_TRUE(InstallShellUi());  // installs the makers of the drawing objects
    // The makers are installed by now, but the cache itself comes with CreateAppGlobals(), and
    // asking earlier gives null instead of making one.
    EXPECT_EQ(GetStyleFont(0x400), nullptr);  // no cache yet
    ASSERT_TRUE(CreateAppGlobals());
    ASSERT_NE(GetStyleFontCache(), nullptr);
    ASSERT_NE(GetUiResources(), nullptr);
    StyleFont* bold = GetStyleFont(0x400);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(GetStyleFont(0x1400), bold);  // the same normalised style
    EXPECT_NE(GetStyleFont(0x878), bold);
    // Fonts are made when first asked for: 0x400 and 0x1400 share one entry and 0x878 has the
    // other. The request made before the cache existed left nothing behind.
    EXPECT_EQ(GetStyleFontCache()->GetCount(), 2u);
    const ImpostazioniProgramma* settings = GetProgramSettings();
    EXPECT_EQ(bold->GetFont()->GetFaceName(), settings->FontName);
    EXPECT_EQ(GetUiResources()->GetZoom(), settings->Zoom);
    // The objects go before their makers are uninstalled, and both steps happen while the
    // application object still exists.
    DestroyAppGlobals();
    EXPECT_EQ(GetStyleFontCache(), nullptr);
    UninstallShellUi();
  }
  SetAppObject(nullptr);
}

TEST(ShellUi, InstallsTheDialogsAndTheDrawingResourcesOnceAndPutsBackThePrevious) {
  TemporaryConfig config;
  NoPrinterApp appObject;
  SetAppObject(&appObject);
  IUserDialogs* before = GetUserDialogs();
  ASSERT_TRUE(InstallShellUi());
  // A second installation is refused and changes nothing, so the single UninstallShellUi() below
  // is enough to bring back the earlier dialogs.
  EXPECT_FALSE(InstallShellUi());
  EXPECT_NE(GetUserDialogs(), before);
  EXPECT_FALSE(GetUserDialogs()->IsUnattended());
  ASSERT_TRUE(CreateAppGlobals());
  EXPECT_NE(GetUiResources(), nullptr);
  EXPECT_NE(GetStyleFontCache(), nullptr);
  DestroyAppGlobals();

  UninstallShellUi();
  EXPECT_EQ(GetUserDialogs(), before);
  // Creating the globals still succeeds without the makers; the two drawing objects are then
  // simply absent, so callers have to expect null from their getters.
  ASSERT_TRUE(CreateAppGlobals());
  EXPECT_EQ(GetUiResources(), nullptr);  // no maker any more
  EXPECT_EQ(GetStyleFontCache(), nullptr);
  DestroyAppGlobals();
  SetAppObject(nullptr);
}

// The settings take the dialog font from the desktop through the
// application object, as long as it exists.
TEST(DesktopGuiFont, IsTheApplicationsGeneralFont) {
  {
    OWL::TApplication application;
    CStringW face;
    int height = 0;
    ASSERT_TRUE(GetDesktopGuiFont(face, height));
    EXPECT_EQ(face.ToStdUtf8(), QApplication::font().family().toStdString());
    EXPECT_EQ(height, QApplication::font().pointSize());
    // Built while the application exists, because its constructor can take the dialog font from
    // the desktop only then.
    const ImpostazioniProgramma settings;
    EXPECT_FALSE(sys::ListFontFamilies(settings.GuiFontFace.ToStdUtf8()).empty())
        << settings.GuiFontFace.ToStdUtf8();
  }
  CStringW face(u"unchanged");
  int height = 7;
  // With the application gone the call fails and must leave both arguments as they were; the odd
  // starting values make an overwrite visible.
  EXPECT_FALSE(GetDesktopGuiFont(face, height));
  EXPECT_EQ(face, CStringW(u"unchanged"));
  EXPECT_EQ(height, 7);
}

TEST(UiResources, FixedFontsPensAndCursors) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  UiResources resources(dc, 150);
  EXPECT_EQ(resources.GetZoom(), 150);
  EXPECT_EQ(resources.GetMarkerColor(), OWL::TColor(255, 0, 0));
  struct Case {
    UiResources::FontIndex index;
    int points;
    int weight;
    bool underline;
  };
  const Case cases[] = {
      {UiResources::kFont10Normal, 10, 400, false}, {UiResources::kFont9Normal, 9, 400, false},
      {UiResources::kFont9Underline, 9, 400, true}, {UiResources::kFont10Bold, 10, 700, false},
      {UiResources::kFont10Light, 10, 300, false},  {UiResources::kFont9Light, 9, 300, false},
      {UiResources::kFont9Bold, 9, 700, false},     {UiResources::kFont11Normal, 11, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const OWL::TFont* font = resources.GetFont(c.index);
    ASSERT_NE(font, nullptr);
    // At 96 dpi and 150 percent the sizes of 9, 10 and 11 points come to heights of -18, -20 and
    // -22.
    EXPECT_EQ(font->GetHeight(), HeightAt(dpi, c.points, 150));
    EXPECT_EQ(font->GetWeight(), c.weight);
    EXPECT_EQ(font->IsUnderline(), c.underline);
    EXPECT_FALSE(font->IsItalic());
    EXPECT_EQ(font->GetFaceName(), resources.GetFaceName());
  }
  EXPECT_EQ(resources.GetPen(UiResources::kPenBlack).GetColor(), OWL::TColor::Black);
  EXPECT_EQ(resources.GetPen(UiResources::kPenWhite).GetColor(), OWL::TColor::White);
  EXPECT_EQ(resources.GetPen(UiResources::kPenDottedShadow).GetStyle(), PS_DOT);
  EXPECT_EQ(resources.GetCursor(UiResources::kCursorIBeam).GetSystemId(), IDC_IBEAM);
  EXPECT_EQ(resources.GetCursor(UiResources::kCursorWait).GetSystemId(), IDC_WAIT);

  // CreateFont() goes by the zoom passed to it and not by the 150 of the resources, so 12 points
  // at 96 dpi give -16.
  const auto italic = resources.CreateFont(12, 400, true, false, dc, 100);
  EXPECT_EQ(italic->GetHeight(), HeightAt(dpi, 12, 100));
  EXPECT_TRUE(italic->IsItalic());
  EXPECT_EQ(italic->GetPitchAndFamily(), resources.GetPitchAndFamily());

  // Rebuilding keeps the zoom the resources were made with.
  resources.Rebuild(dc);
  // The font is fetched again after Rebuild() instead of going through a pointer taken before it.
  ASSERT_NE(resources.GetFont(UiResources::kFont10Normal), nullptr);
  EXPECT_EQ(resources.GetFont(UiResources::kFont10Normal)->GetHeight(), HeightAt(dpi, 10, 150));
}

}  // namespace
