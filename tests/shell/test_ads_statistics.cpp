// The advertisements' statistics: the text form kept in the program setting
// "AdsStatistics" (read and written back unchanged), counting and timing the
// displays, and the rotation of the ads.
#include <string>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "foundation/DateUtil.h"
#include "platform/sys/SettingsStore.h"
#include "shell/AdsStatistics.h"
#include "shell/ImpostazioniProgramma.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

int64_t g_now = 1000;
int64_t TestClock() { return g_now; }

Rss2Channel Channel(std::initializer_list<const char*> guids) {
  Rss2Channel channel;
  for (const char* guid : guids) {
    Rss2Item item;
    item.title = W(guid);
    item.guid = W(guid);
    item.valid = true;
    channel.items.push_back(item);
  }
  return channel;
}

}  // namespace

TEST(AdsStatistics, TextFormRoundTrips) {
  const char* const texts[] = {
      "",
      "no-slash-at-all",
      "a=1;b=2",
      "g2/g1/3/125/g2/0/0",
      "/g1/1/0",                  // no last key yet
      "last//4/5",                // an empty key
      "{A-1}/{A-1}/2147483647/7",  // the largest count
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    AdsStatisticsRecord record;
    record.Parse(W(text));
    EXPECT_EQ(U(record.Serialize()), text);
  }
}

TEST(AdsStatistics, ParseReadsEntriesUpToAnIncompleteOne) {
  struct Case {
    const char* text;
    const char* serialized;
    size_t entries;
  };
  const Case cases[] = {
      {"k/g1/3/9/g2/4", "k/g1/3/9", 1},  // the last entry has no seconds
      {"k/g1/3", "k", 0},
      {"k/g1", "k", 0},
      {"k/", "k", 0},
      {"k/b/1/2/a/3/4", "k/a/3/4/b/1/2", 2},  // written in key order
      {"k/a/x/07", "k/a/0/7", 1},              // numbers read as numbers
      {"k/a/1/1/a/2/2", "k/a/2/2", 1},          // a key twice: the later one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdsStatisticsRecord record;
    record.Parse(W(c.text));
    EXPECT_EQ(record.GetTotals().size(), c.entries);
    EXPECT_EQ(U(record.Serialize()), c.serialized);
  }
}

TEST(AdsStatistics, RoundTripThroughTheProgramSettings) {
  TempFolder folder;
  sys::SetUserSettingsFileOverride(folder.File("settings"));
  const CStringW root(u"Software\\Quillosoft\\Quillo\\6.0\\");
  ImpostazioniProgramma settings(root);
  AdsStatisticsRecord record;
  record.Parse(W("g2/g1/3/125/g2/1/60"));
  record.CountShow(W("g1"));
  settings.AdsStatistics = record.Serialize();
  ASSERT_TRUE(settings.Save());
  ImpostazioniProgramma loaded(root);
  loaded.Load();
  EXPECT_EQ(U(loaded.AdsStatistics), "g1/g1/4/125/g2/1/60");
  AdsStatisticsRecord reread;
  reread.Parse(loaded.AdsStatistics);
  EXPECT_EQ(reread.ShownCount(W("g1")), 4);
  EXPECT_EQ(reread.ShownSeconds(W("g2")), 60);
  sys::SetUserSettingsFileOverride("");
}

TEST(AdsStatistics, CountingAndTimingDisplays) {
  AdsStatisticsRecord record;
  record.SetClock(&TestClock);
  g_now = 1000;
  record.CountShow(W("g1"));
  record.StartTiming(W("g1"));
  g_now = 1030;
  record.StartTiming(W("g1"));  // already running: still from 1000
  EXPECT_EQ(record.ShownCount(W("g1")), 1);
  EXPECT_EQ(record.ShownSeconds(W("g1")), 30);
  EXPECT_EQ(U(record.Serialize()), "g1/g1/1/30");  // the running time is added
  g_now = 1045;
  EXPECT_EQ(record.ShownSeconds(W("g1")), 45);  // and its start moved to 1030
  record.StopTiming(W("g1"));
  EXPECT_EQ(U(record.Serialize()), "g1/g1/1/45");
  g_now = 2000;
  EXPECT_EQ(record.ShownSeconds(W("g1")), 45);

  // Timing an ad never counted gives it a count of 1.
  record.StartTiming(W("g0"));
  g_now = 1990;  // the clock went back: no time
  record.StopTiming(W("g0"));
  EXPECT_EQ(U(record.Serialize()), "g1/g0/1/0/g1/1/45");
  record.StopTiming(W("never started"));
  EXPECT_EQ(record.ShownCount(W("never started")), 0);
}

// A key holding "/" could not be read back from the text form: it is refused.
TEST(AdsStatistics, KeysWithSlashAreRefused) {
  AdsStatisticsRecord record;
  record.SetClock(&TestClock);
  record.Parse(W("g1/g1/2/3"));
  record.CountShow(W("http://ads/1"));
  record.StartTiming(W("a/b"));
  g_now += 10;
  record.StopTiming(W("a/b"));
  EXPECT_EQ(U(record.GetLastKey()), "g1");
  EXPECT_EQ(record.ShownCount(W("http://ads/1")), 0);
  EXPECT_EQ(U(record.Serialize()), "g1/g1/2/3");
}

TEST(AdsStatistics, NextAndPreviousAdWrapAround) {
  struct Case {
    const char* guid;
    const char* next;
    const char* previous;
  };
  const Rss2Channel channel = Channel({"a", "b", "c"});
  const Case cases[] = {{"a", "b", "c"}, {"b", "c", "a"}, {"c", "a", "b"}, {"unknown", "a", "c"}, {"", "a", "c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid);
    EXPECT_EQ(U(NextAd(channel, W(c.guid)).guid), c.next);
    EXPECT_EQ(U(PreviousAd(channel, W(c.guid)).guid), c.previous);
  }
  const Rss2Channel empty;
  EXPECT_FALSE(NextAd(empty, W("a")).IsValid());
  EXPECT_FALSE(PreviousAd(empty, W("a")).IsValid());
  const Rss2Channel single = Channel({"only"});
  EXPECT_EQ(U(NextAd(single, W("only")).guid), "only");
  EXPECT_EQ(U(PreviousAd(single, W("only")).guid), "only");
}

TEST(AdsStatistics, UpdatedTodayAndTheChannelsLink) {
  ImpostazioniProgramma settings;
  EXPECT_FALSE(AdsUpdatedToday(settings));
  settings.DateLastAdsUpdate = GetTodayText();
  EXPECT_TRUE(AdsUpdatedToday(settings));
  EXPECT_EQ(U(AdsManager().link), "www.quillosoft.example");
  EXPECT_FALSE(OpenAdWithStatistics(nullptr, Ads(), 1, 1, nullptr));
}
