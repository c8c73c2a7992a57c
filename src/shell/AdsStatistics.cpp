/*
 * Keeps how often and how long each advertisement was shown, and picks the neighbouring item of a
 * feed. CountShow raises the count, StartTiming and StopTiming bracket a display, and Parse and
 * Serialize convert the totals from and to one text. Finished time sits in m_totals and running
 * displays sit in m_running with their start time, so the seconds reported are the sum of both.
 */
#include "shell/AdsStatistics.h"

#include <ctime>
#include <limits>

#include "foundation/DateUtil.h"
#include "foundation/UrlHelpers.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/InternetPortal.h"

namespace {

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int SaturatedAdd(int a, int64_t b) {
  // The sum is formed in 64 bits, where the int-sized values passed here cannot overflow, and then
  // clamped: 2147483647 plus 1 stays 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

CStringW TextOfView(std::u16string_view view) {
  CStringW text;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return text;
}

CStringW DecimalText(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

}  // namespace

AdsManager::AdsManager() { link = GetPortalServer().host; }

// --- AdsStatisticsRecord ---

bool AdsStatisticsRecord::IsUsableKey(const CStringW& guid) { return !guid.ContainsChar(u'/'); }

int AdsStatisticsRecord::Elapsed(int64_t start) const {
  const int64_t now = m_clock != nullptr ? m_clock() : SystemSeconds();
  // A clock that was set back gives 0 rather than a negative time.
  return now > start ? static_cast<int>(std::min<int64_t>(now - start, std::numeric_limits<int>::max())) : 0;
}

void AdsStatisticsRecord::Parse(const CStringW& text) {
  m_lastKey.Empty();
  m_totals.clear();
  const std::u16string_view all = text.View();
  size_t slash = all.find(u'/');
  m_lastKey = TextOfView(all.substr(0, slash));
  // On each pass slash stands before the next entry. For b/a/3/40/b/1/5 the last key is b, then a
  // gets count 3 and 40 seconds, then b gets 1 and 5. A key that occurs twice keeps its later
  // numbers.
  while (slash != std::u16string_view::npos) {
    const size_t keyStart = slash + 1;
    const size_t keyEnd = all.find(u'/', keyStart);
    if (keyEnd == std::u16string_view::npos) return;
    const size_t countEnd = all.find(u'/', keyEnd + 1);
    if (countEnd == std::u16string_view::npos) return;
    slash = all.find(u'/', countEnd + 1);
    const std::u16string_view seconds =
        all.substr(countEnd + 1, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - countEnd - 1);
    Totals& totals = m_totals[std::u16string(all.substr(keyStart, keyEnd - keyStart))];
    totals.count = CStringWBase::ToInt(all.substr(keyEnd + 1, countEnd - keyEnd - 1));
    totals.seconds = CStringWBase::ToInt(seconds);
  }
}

CStringW AdsStatisticsRecord::Serialize() {
  const int64_t now = m_clock != nullptr ? m_clock() : SystemSeconds();
  for (auto& [key, start] : m_running) {
    Totals& totals = m_totals[key];
    totals.seconds = SaturatedAdd(totals.seconds, Elapsed(start));
    // Restarting prevents double counting: a display started at 100 and serialized at 130 adds 30,
    // and stopping it at 135 adds only 5 more.
    start = now;
  }
  CStringW text = m_lastKey;
  for (const auto& [key, totals] : m_totals) {
    text.AppendChar(u'/');
    text.Append(TextOfView(key));
    text.AppendChar(u'/');
    text.Append(DecimalText(totals.count));
    text.AppendChar(u'/');
    text.Append(DecimalText(totals.seconds));
  }
  return text;
}

void AdsStatisticsRecord::CountShow(const CStringW& guid) {
  if (!IsUsableKey(guid)) return;
  m_lastKey = guid;
  Totals& totals = m_totals[std::u16string(guid.View())];
  totals.count = SaturatedAdd(totals.count, 1);
}

void AdsStatisticsRecord::StartTiming(const CStringW& guid) {
  if (!IsUsableKey(guid)) return;
  // try_emplace leaves a running display alone, so a second start at 110 does not lose the seconds
  // since 100.
  m_running.try_emplace(std::u16string(guid.View()), m_clock != nullptr ? m_clock() : SystemSeconds());
}

void AdsStatisticsRecord::StopTiming(const CStringW& guid) {
  const auto running = m_running.find(std::u16string(guid.View()));
  if (running == m_running.end()) return;
  // An ad without an entry, for example after Parse replaced the totals during its display, gets
  // one with a count of 1.
  const auto [entry, added] = m_totals.try_emplace(running->first, Totals{1, 0});
  entry->second.seconds = SaturatedAdd(entry->second.seconds, Elapsed(running->second));
  m_running.erase(running);
}

int AdsStatisticsRecord::ShownCount(const CStringW& guid) const {
  const auto found = m_totals.find(std::u16string(guid.View()));
  return found != m_totals.end() ? found->second.count : 0;
}

int AdsStatisticsRecord::ShownSeconds(const CStringW& guid) const {
  const std::u16string key(guid.View());
  const auto found = m_totals.find(key);
  int seconds = found != m_totals.end() ? found->second.seconds : 0;
  const auto running = m_running.find(key);
  // The running time is added to the result only; the start stays, so asking repeatedly does not
  // change the record.
  if (running != m_running.end()) seconds = SaturatedAdd(seconds, Elapsed(running->second));
  return seconds;
}

// --- Rotation ---

namespace {

Ads AsAds(const Rss2Item& item) {
  Ads ad;
  // Ads adds no fields to Rss2Item, so assigning the base part copies the whole item.
  static_cast<Rss2Item&>(ad) = item;
  return ad;
}

// The index of the item with the guid; the item count when none has it.
size_t FindAd(const Rss2Channel& channel, const CStringW& guid) {
  for (size_t i = 0; i < channel.items.size(); ++i) {
    if (channel.items[i].guid == guid) return i;
  }
  return channel.items.size();
}

}  // namespace

Ads NextAd(const Rss2Channel& channel, const CStringW& guid) {
  if (channel.items.empty()) return Ads();
  const size_t at = FindAd(channel, guid);
  // With three items, position 1 leads to 2, while 2 and the not-found position 3 both lead to 0.
  return AsAds(channel.items[at + 1 < channel.items.size() ? at + 1 : 0]);
}

Ads PreviousAd(const Rss2Channel& channel, const CStringW& guid) {
  if (channel.items.empty()) return Ads();
  const size_t at = FindAd(channel, guid);
  // With three items, position 1 leads to 0, while 0 and the not-found position 3 both lead to 2.
  return AsAds(channel.items[at == 0 || at == channel.items.size() ? channel.items.size() - 1 : at - 1]);
}

// The dates are compared as they stand, so the setting must be kept in the form GetTodayText
// gives.
bool AdsUpdatedToday(const ImpostazioniProgramma& settings) { return settings.DateLastAdsUpdate == GetTodayText(); }

bool OpenAdWithStatistics(InternetPortal* portal, const Ads& ad, int count, int seconds, OWL::TWindow* owner) {
  return portal != nullptr && portal->OpenAd(ad.guid, count, seconds, owner);
}
