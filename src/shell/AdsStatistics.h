#pragma once
// The advertisements of the portal's "ads" feed and the statistics of their
// display: how often and for how many seconds each advertisement was shown.
//
// The statistics' text form, kept in the program setting "AdsStatistics": the
// last key, then for each advertisement in key order (case-sensitive) "/" key
// "/" count "/" seconds, numbers in decimal (0 written as "0"). A key holding
// "/" could not be read back, so such a key is refused: counting, timing and
// the last key ignore it. A text without "/" is all last key; a text that
// ends after a key and its count keeps only the entries before that key.
//
// Errors: nothing throws; counts and seconds stop at the int range.
// Threads: the user-interface thread.

#include <cstdint>
#include <map>

#include "foundation/CStringW.h"
#include "shell/Rss2.h"

namespace OWL {
class TWindow;
}
class ImpostazioniProgramma;
class InternetPortal;

// One advertisement of the ads feed.
class Ads : public Rss2Item {};

// The advertisements; a new one has the portal's host as its link.
class AdsManager : public Rss2Channel {
 public:
  AdsManager();
};

class AdsStatisticsRecord {
 public:
  struct Totals {
    int count = 0;
    int seconds = 0;
    bool operator==(const Totals&) const = default;
  };

  // Replaces the record by the text form (running displays are kept).
  void Parse(const CStringW& text);
  // Adds the running displays' time so far (restarting them now), then
  // gives the text form.
  CStringW Serialize();

  // The ad becomes the last one shown and its count grows by one.
  void CountShow(const CStringW& guid);
  // Starts timing a display unless one of the ad is running.
  void StartTiming(const CStringW& guid);
  // Adds the running display's seconds to the ad and forgets the display.
  void StopTiming(const CStringW& guid);
  int ShownCount(const CStringW& guid) const;
  // Stored seconds and the running display's time so far.
  int ShownSeconds(const CStringW& guid) const;

  const CStringW& GetLastKey() const { return m_lastKey; }
  const std::map<std::u16string, Totals>& GetTotals() const { return m_totals; }
  // The clock in seconds (the C library's time by default; tests set theirs).
  void SetClock(int64_t (*clock)()) { m_clock = clock; }

 private:
  static bool IsUsableKey(const CStringW& guid);
  int Elapsed(int64_t start) const;

  CStringW m_lastKey;
  std::map<std::u16string, Totals> m_totals;
  std::map<std::u16string, int64_t> m_running;
  int64_t (*m_clock)() = nullptr;
};

// The item after (NextAd) or before (PreviousAd) the one with the guid,
// wrapping around; the first (or last) item when the guid is not found; an
// empty Ads for an empty channel.
Ads NextAd(const Rss2Channel& channel, const CStringW& guid);
Ads PreviousAd(const Rss2Channel& channel, const CStringW& guid);

// Whether the setting DateLastAdsUpdate is today's date.
bool AdsUpdatedToday(const ImpostazioniProgramma& settings);

// Opens the ad's portal page with its statistics; false without portal.
bool OpenAdWithStatistics(InternetPortal* portal, const Ads& ad, int count, int seconds, OWL::TWindow* owner);
