/*
 * Runs the advertisement panel from set-up to clean-up: it copies the portal's feed, shows one ad
 * at a time and keeps display statistics in the settings. Timers and arrow clicks both go through
 * SetAd, which closes the timing of the old ad before it opens that of the new one and asks for a
 * repaint. Paint computes the layout and stores the click areas that the mouse handlers test, so
 * these match what was last drawn. Portal and settings are plain pointers that may be null and
 * must outlive the panel.
 */
#include "shell/ui/AdsPanel.h"

#include "foundation/DateUtil.h"
#include "foundation/UrlHelpers.h"
#include <algorithm>
#include <cstdlib>

#include "platform/owl/TApplication.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/QuilloPortal.h"
#include "shell/StringIds.h"

namespace {

const OWL::TColor kLineColour(0, 98, 172);
const OWL::TColor kTitleColour(0, 0, 255);
const OWL::TColor kTextColour(0, 0, 0);
const OWL::TColor kHostColour(0, 128, 0);

// A filled triangle with its tip at tipX, between top and bottom, pointing
// left (direction -1) or right (+1); drawn line by line with the pen.
void Triangle(OWL::TDC& dc, int baseX, int tipX, int top, int bottom) {
  const int middle = (top + bottom) / 2;
  const int half = middle - top;
  for (int x = baseX; x != tipX + (tipX > baseX ? 1 : -1); x += tipX > baseX ? 1 : -1) {
    const int distance = tipX > baseX ? x - baseX : baseX - x;
    const int span = half * (std::abs(tipX - baseX) - distance) / std::max(1, std::abs(tipX - baseX));
    dc.MoveTo(x, middle - span);
    // LineTo leaves out its end point, hence the extra pixel.
    dc.LineTo(x, middle + span + 1);
  }
}

}  // namespace

bool AdsPanelEnabled() { return false; }

AdsPanel::AdsPanel(OWL::TWindow* parent, unsigned borders, QuilloPortal* portal, ImpostazioniProgramma* settings)
    : OWL::TWindow(parent, CStringW(u"Ads panel")), m_borders(borders), m_portal(portal), m_settings(settings) {
  Attr.W = kWidth;
  if (m_settings != nullptr) m_statistics.Parse(m_settings->AdsStatistics);
}

AdsPanel::~AdsPanel() = default;

// The panel's own message is looked up first; anything else falls through to the base window's
// table.
bool AdsPanel::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{OWL::MessageEntry(kAdsAnswer, &AdsPanel::OnAdsAnswer)};
  return SearchTable(table, info) || OWL::TWindow::Find(info);
}

void AdsPanel::SetupWindow() {
  OWL::TWindow::SetupWindow();
  LoadAds();
  // The built-in ad is set first, so a missing or empty feed still leaves something to show; a
  // valid ad from the feed replaces it.
  m_current.ParseXmlText(GetResString(StringIds::kBuiltInAd));
  if (m_channel.IsValid() && m_settings != nullptr) {
    const Ads next = NextAd(m_channel, m_statistics.GetLastKey());
    if (next.IsValid()) m_current = next;
  }
  ShowNext();
  SetTimer(kTimerRequest, 5000);
  SetTimer(kTimerRotate, 60000);
}

// The ad still on show has an open timing, which is closed and saved here; otherwise its last
// stretch would be missing from the stored statistics.
void AdsPanel::CleanupWindow() {
  if (m_settings != nullptr) {
    m_statistics.StopTiming(m_current.guid);
    StoreStatistics();
  }
  OWL::TWindow::CleanupWindow();
}

bool AdsPanel::LoadAds() {
  if (m_portal == nullptr) return false;
  const Rss2File& ads = m_portal->GetAds();
  if (!ads.channel.IsValid() || ads.channel.items.empty()) return false;
  // Only the Rss2Channel part is assigned; whatever AdsManager adds to it stays as it was.
  static_cast<Rss2Channel&>(m_channel) = ads.channel;
  return true;
}

// An invalid ad changes nothing: the current one stays on show and its timing runs on. The old
// ad's timing must stop before m_current is overwritten, because its guid is the key.
void AdsPanel::SetAd(const Ads& ad) {
  if (!ad.IsValid()) return;
  if (m_settings != nullptr) {
    m_statistics.StopTiming(m_current.guid);
    m_statistics.CountShow(ad.guid);
    m_statistics.StartTiming(ad.guid);
    StoreStatistics();
  }
  m_current = ad;
  Invalidate();
}

void AdsPanel::StoreStatistics() {
  if (m_settings != nullptr) m_settings->AdsStatistics = m_statistics.Serialize();
}

OWL::TResult AdsPanel::OnAdsAnswer(OWL::TParam1, OWL::TParam2) {
  // The date is set only when the feed could be used, so a failed answer does not count as today's
  // update. The ad on show stays until the next rotation or arrow click.
  if (LoadAds() && m_settings != nullptr) m_settings->DateLastAdsUpdate = GetTodayText();
  return 0;
}

void AdsPanel::EvTimer(unsigned timerId) {
  if (timerId == kTimerRequest) {
    // Killing the timer makes the request happen once per set-up, five seconds after it; the
    // rotation timer keeps repeating.
    KillTimer(kTimerRequest);
    // Without settings there is no update date to check, so the request is made regardless.
    if (m_portal != nullptr && (m_settings == nullptr || !AdsUpdatedToday(*m_settings))) {
      m_portal->RequestAds(this, kAdsAnswer);
    }
  } else if (timerId == kTimerRotate) {
    ShowNext();
  }
}

void AdsPanel::OpenCurrentAd() {
  const int count = m_settings != nullptr ? m_statistics.ShownCount(m_current.guid) : 0;
  const int seconds = m_settings != nullptr ? m_statistics.ShownSeconds(m_current.guid) : 0;
  OpenAdWithStatistics(m_portal, m_current, count, seconds, OWL::TApplication::CurrentMainWindow());
}

void AdsPanel::EvLButtonDown(unsigned, const OWL::TPoint& point) {
  const bool previous = m_previousArea.Contains(point);
  const bool next = m_nextArea.Contains(point);
  const bool open = m_titleArea.Contains(point) || m_linkArea.Contains(point);
  if (!previous && !next && !open) return;
  // Setting the timer again under the same id replaces it, so the ad gets a full minute after a
  // click. Clicks outside the areas have already returned and leave the rotation alone.
  SetTimer(kTimerRotate, 60000);
  if (previous) ShowPrevious();
  else if (next) ShowNext();
  else OpenCurrentAd();
}

void AdsPanel::EvMouseMove(unsigned, const OWL::TPoint& point) {
  const bool over = m_titleArea.Contains(point) || m_linkArea.Contains(point) || m_previousArea.Contains(point) ||
                    m_nextArea.Contains(point);
  static const OWL::TCursor hand(IDC_HAND);
  static const OWL::TCursor arrow(IDC_ARROW);
  SetCursor(over ? &hand : &arrow);
}

void AdsPanel::EvSize(unsigned sizeType, const OWL::TSize& size) {
  OWL::TWindow::EvSize(sizeType, size);
  // The layout and the click areas depend on the client size and are computed in Paint, so the
  // whole panel has to be redrawn.
  Invalidate();
}

void AdsPanel::MakeFonts(OWL::TDC& dc) {
  // m_textFont is assigned last, so when it is set the other two fonts exist as well.
  if (m_textFont) return;
  const CStringW face = GetResString(StringIds::kDefaultFontFace);
  const int dpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
  auto font = [&](int points, int weight, bool underline) {
    // A negative height asks for the character height without internal leading. Adding 36 before
    // dividing by 72 rounds to the nearest pixel: 8 points at 96 dpi give 804 / 72, so 11.
    return std::make_unique<OWL::TFont>(face, -(points * dpi + 36) / 72, 0, 0, 0, weight, 0, false, underline);
  };
  m_smallFont = font(8, 400, false);
  m_titleFont = font(11, 700, true);
  m_textFont = font(10, 400, false);
}

int AdsPanel::LineHeight(OWL::TDC& dc, const OWL::TFont& font) {
  dc.SelectObject(font);
  OWL::TTextMetrics metrics;
  dc.GetTextMetrics(metrics);
  dc.RestoreFont();
  return metrics.tmHeight;
}

OWL::TSize AdsPanel::GetMinimumTrackSize() {
  OWL::TClientDC dc(*this);
  // The size may be asked for before the first paint, so the fonts are made here too.
  MakeFonts(dc);
  return OWL::TSize(kWidth, LineHeight(dc, *m_smallFont) + 42 + 2 * LineHeight(dc, *m_textFont));
}

void AdsPanel::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  MakeFonts(dc);
  const OWL::TRect client = GetClientRect();
  const int w = client.Width();
  const int h = client.Height();
  const OWL::TPen pen(kLineColour, 1);
  const OWL::TBrush brush(OWL::TColor(0, 0, 0));
  dc.SelectObject(pen);
  dc.SelectObject(brush);
  if (m_borders & kBorderLeft) { dc.MoveTo(0, 0); dc.LineTo(0, h); }
  if (m_borders & kBorderTop) { dc.MoveTo(0, 0); dc.LineTo(w, 0); }
  if (m_borders & kBorderRight) { dc.MoveTo(w - 1, 0); dc.LineTo(w - 1, h); }
  if (m_borders & kBorderBottom) { dc.MoveTo(0, h - 1); dc.LineTo(w, h - 1); }
  dc.SetBkMode(TRANSPARENT);

  // Cleared first, so that without a valid ad no earlier title or link area stays clickable.
  m_titleArea = m_linkArea = OWL::TRect();
  if (m_current.IsValid()) {
    dc.SelectObject(*m_titleFont);
    dc.SetTextColor(kTitleColour);
    m_titleArea = OWL::TRect(12, 6, w - 8, 6 + LineHeight(dc, *m_titleFont));
    // DrawText gets a copy, so it cannot alter the stored click area.
    OWL::TRect title = m_titleArea;
    dc.DrawText(m_current.title, -1, title, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    const int textLine = LineHeight(dc, *m_textFont);
    int y = m_titleArea.bottom + 10;
    // The room left for the description once the link line and the bottom strip are set aside.
    // With h 200, y 34 and a text line of 16 it is 116; in a low panel it can be negative, and the
    // description is then left out and the link moves up to y.
    const int available = h - 34 - textLine - y;
    int linkTop = y;
    if (available >= textLine) {
      dc.SelectObject(*m_textFont);
      dc.SetTextColor(kTextColour);
      // Rounded down to whole lines so that none is cut through: 116 with lines of 16 becomes 112.
      OWL::TRect text(12, y, w - 8, y + available - available % textLine);
      dc.DrawText(HtmlToPlainText(m_current.description), -1, text,
                  DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
      linkTop = text.bottom + 14;
    }
    Url link;
    link.Parse(m_current.link);
    dc.SelectObject(*m_textFont);
    dc.SetTextColor(kHostColour);
    m_linkArea = OWL::TRect(12, linkTop, w - 8, linkTop + textLine);
    OWL::TRect linkLine = m_linkArea;
    dc.DrawText(link.GetHost(), -1, linkLine, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }

  // The arrows: previous pointing left, next pointing right.
  m_previousArea = OWL::TRect(12, h - 16, 17, h - 7);
  m_nextArea = OWL::TRect(20, h - 16, 25, h - 7);
  Triangle(dc, 16, 12, h - 16, h - 8);
  Triangle(dc, 20, 24, h - 16, h - 8);

  dc.SelectObject(*m_smallFont);
  dc.SetTextColor(kLineColour);
  OWL::TRect label(0, 0, w - 8, h - 8);
  dc.DrawText(GetResString(StringIds::kSponsoredLink), -1, label,
              DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_NOPREFIX);
  // The local pen and brush are destroyed on return and must not be selected in the device context
  // by then.
  dc.RestoreObjects();
}
