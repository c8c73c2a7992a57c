// The advertisements panel: never made by the program (the ads switch is
// off), and when made: the portal's ads, rotation with the arrows, the
// statistics written back to the settings, and the ad's portal page.
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "test_shell_ui_support.h"
#include "foundation/DateUtil.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/QuilloPortal.h"
#include "shell/ui/AdsPanel.h"

namespace {

// The guids a, b and c identify the ads in the statistics and in the link parameters checked
// below.
const char* const kAdsFeed =
    "<rss version=\"2.0\"><channel><title>Ads</title>"
    "<item><title>Ad A</title><link>https://www.quillosoft.example/portal/ads/a</link><guid>a</guid>"
    "<description>First &amp; best</description></item>"
    "<item><title>Ad B</title><link>https://www.quillosoft.example/portal/ads/b</link><guid>b</guid></item>"
    "<item><title>Ad C</title><link>https://www.quillosoft.example/portal/ads/c</link><guid>c</guid></item>"
    "</channel></rss>";

// The midpoint lies inside the area whatever size painting gave it.
OWL::TPoint Centre(const OWL::TRect& rect) { return OWL::TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }

}  // namespace

TEST(AdsPanel, TheProgramNeverShowsIt) { EXPECT_FALSE(AdsPanelEnabled()); }

TEST(AdsPanel, RotatesCountsAndOpensTheAdsOfThePortal) {
  TempFolder cache;
  // Puts the feed where the portal looks for its cached ads, so no download is needed. The
  // temporary stream closes at the end of the statement, so the file is complete before the portal
  // is made.
  std::ofstream(cache.File("ads"), std::ios::binary) << kAdsFeed;
  QuilloPortal portal(CStringW::FromStdUtf8(cache.Path()));
  std::vector<std::string> opened;
  // Records the address instead of opening a browser, and reports success.
  portal.SetLinkOpener([&opened](OWL::TWindow*, const CStringW& address) {
    opened.push_back(address.ToStdUtf8());
    return true;
  });
  ImpostazioniProgramma settings;
  // The guid of the ad shown last, then three parts for each ad, of which the second is the times
  // shown: a once, b twice.
  settings.AdsStatistics = CStringW(u"b/a/1/10/b/2/20");

  OWL::TWindow parent(nullptr);
  parent.Attr.W = AdsPanel::kWidth;
  parent.Attr.H = 160;
  // Built before parent.Create, which creates the child windows too. The parent owns the panel, so
  // the test does not delete it.
  auto* panel = new AdsPanel(&parent, AdsPanel::kBorderLeft, &portal, &settings);
  ASSERT_TRUE(parent.Create());
  panel->MoveWindow(0, 0, AdsPanel::kWidth, 160);
  EXPECT_EQ(panel->GetChannel().items.size(), 3u);
  // After the last one shown ("b") comes "c", and the panel starts with the next one.
  EXPECT_EQ(panel->GetCurrentAd().guid.ToStdUtf8(), "a");
  // One from the stored statistics plus the showing at start.
  EXPECT_EQ(panel->GetStatistics().ShownCount(CStringW(u"a")), 2);

  QWidget* widget = static_cast<QWidget*>(panel->GetHandle());
  widget->show();
  widget->grab();  // paints, which places the click areas
  ASSERT_FALSE(panel->GetNextArea().IsEmpty());
  ASSERT_FALSE(panel->GetTitleArea().IsEmpty());

  panel->EvLButtonDown(0, Centre(panel->GetNextArea()));
  EXPECT_EQ(panel->GetCurrentAd().guid.ToStdUtf8(), "b");
  panel->EvLButtonDown(0, Centre(panel->GetPreviousArea()));
  // Two steps back from b pass a and wrap round to c.
  panel->EvLButtonDown(0, Centre(panel->GetPreviousArea()));
  EXPECT_EQ(panel->GetCurrentAd().guid.ToStdUtf8(), "c");
  // c is now the last one shown, and a has reached 3: once stored, once at start, once on the way
  // back.
  EXPECT_EQ(settings.AdsStatistics.ToStdUtf8().rfind("c/a/3/", 0), 0u);  // written back at each change

  panel->EvLButtonDown(0, Centre(panel->GetTitleArea()));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://www.quillosoft.example/portal/ads/c?app=Quillo60&", 0), 0u);
  // sid carries the guid and ssc the times shown, 1 for c, which had no stored count.
  EXPECT_NE(opened[0].find("&sid=c&ssc=1&sst"), std::string::npos);

  panel->OnAdsAnswer(0, 0);
  EXPECT_EQ(settings.DateLastAdsUpdate.ToStdUtf8(), GetTodayText().ToStdUtf8());
  parent.Destroy();
}

TEST(AdsPanel, WithoutPortalItShowsTheProgramsOwnAd) {
  OWL::TWindow parent(nullptr);
  parent.Attr.W = AdsPanel::kWidth;
  parent.Attr.H = 160;
  // Portal and settings may both be null; the panel then falls back to a built-in ad.
  auto* panel = new AdsPanel(&parent, 0, nullptr, nullptr);
  ASSERT_TRUE(parent.Create());
  EXPECT_TRUE(panel->GetCurrentAd().IsValid());
  EXPECT_EQ(panel->GetCurrentAd().guid.ToStdUtf8(), "quillo-own-ad");
  EXPECT_GT(panel->GetMinimumTrackSize().cy, 42);
  parent.Destroy();
}
