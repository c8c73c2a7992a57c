#pragma once
// The advertisements panel: one advertisement of the portal's "ads" feed at
// a time beside the information pane, the next one every minute, arrows to
// go back and forth, and the title or the link line opening the ad's portal
// page with its display statistics (AdsStatisticsRecord, kept in the
// setting "AdsStatistics").
//
// The program does not show it: AdsPanelEnabled answers false, so the frame
// never adds the panel and no advertisement is requested, shown or clicked.
//
// Errors: nothing throws; without a portal or settings the panel shows the
// program's own advertisement and counts nothing.
// Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TWindow.h"
#include "shell/AdsStatistics.h"

class ImpostazioniProgramma;
class QuilloPortal;
namespace OWL {
class TFont;
}

// The application's ads switch: false, the panel is never made.
bool AdsPanelEnabled();

class AdsPanel : public OWL::TWindow {
 public:
  static constexpr unsigned kAdsAnswer = 0x464;
  static constexpr int kWidth = 300;
  static constexpr unsigned kTimerRequest = 0;
  static constexpr unsigned kTimerRotate = 1;
  // Border bits: which edge lines are drawn.
  static constexpr unsigned kBorderLeft = 1, kBorderTop = 2, kBorderRight = 4, kBorderBottom = 8;

  // The statistics are read from the settings' "AdsStatistics" and written
  // back there whenever they change.
  AdsPanel(OWL::TWindow* parent, unsigned borders, QuilloPortal* portal, ImpostazioniProgramma* settings);
  ~AdsPanel() override;

  // Takes the portal's ads when it has a valid feed with at least one item.
  bool LoadAds();
  // Shows a valid ad: stops timing the shown one, counts and times the new one.
  void SetAd(const Ads& ad);
  void ShowNext() { SetAd(NextAd(m_channel, m_current.guid)); }
  void ShowPrevious() { SetAd(PreviousAd(m_channel, m_current.guid)); }
  // The portal's ads answer arrived (message 0x464).
  OWL::TResult OnAdsAnswer(OWL::TParam1, OWL::TParam2);
  // A click on an arrow shows the previous or next ad, on the title or the
  // link line opens the ad's page; each restarts the minute's rotation.
  void EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  // The hand over a click area, the arrow elsewhere.
  void EvMouseMove(unsigned modKeys, const OWL::TPoint& point) override;
  // The smallest size the panel may be given.
  OWL::TSize GetMinimumTrackSize();

  const Ads& GetCurrentAd() const { return m_current; }
  const AdsManager& GetChannel() const { return m_channel; }
  const AdsStatisticsRecord& GetStatistics() const { return m_statistics; }
  // The click areas of the last paint.
  const OWL::TRect& GetTitleArea() const { return m_titleArea; }
  const OWL::TRect& GetLinkArea() const { return m_linkArea; }
  const OWL::TRect& GetPreviousArea() const { return m_previousArea; }
  const OWL::TRect& GetNextArea() const { return m_nextArea; }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvTimer(unsigned timerId) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void StoreStatistics();
  void OpenCurrentAd();
  void MakeFonts(OWL::TDC& dc);
  int LineHeight(OWL::TDC& dc, const OWL::TFont& font);

  unsigned m_borders;
  QuilloPortal* m_portal;
  ImpostazioniProgramma* m_settings;
  Ads m_current;
  AdsManager m_channel;
  AdsStatisticsRecord m_statistics;
  std::unique_ptr<OWL::TFont> m_smallFont;
  std::unique_ptr<OWL::TFont> m_titleFont;
  std::unique_ptr<OWL::TFont> m_textFont;
  OWL::TRect m_titleArea;
  OWL::TRect m_linkArea;
  OWL::TRect m_previousArea;
  OWL::TRect m_nextArea;
};
