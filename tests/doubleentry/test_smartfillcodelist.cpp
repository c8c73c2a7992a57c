// The completion list of a code cell: prefix matches in walking order, each
// value once, text matches only until a code begins with the typed text,
// levels, segments and the limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubleentry/SmartFillCodeList.h"
#include "foundation/ContCampo.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// The tests pass these column ids to the list: kKey is read as the code and kText as the
// description shown beside it. kNotes is searched only where a test adds it to searchColumns.
constexpr int kKey = 1010;
constexpr int kText = 1011;
constexpr int kNotes = 1012;

// Each inner row needs at least a code and a description, because the first two texts are read
// without a check. A third text is optional and goes into the notes column.
RigaList Rows(const std::vector<std::vector<const char*>>& rows) {
  RigaList list;
  for (const auto& r : rows) {
    Riga row = MakeRow({{kKey, r[0]}, {kText, r[1]}});
    if (r.size() > 2) row.SetField(kNotes, W(r[2]));
    list.AppendRow(row, true);
  }
  return list;
}

// Items as "value=shown" (TAB written as |).
std::vector<std::string> Items(const ListaContCampo& list) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    ContCampo item;
    list.Get(i, item);
    std::string shown = Utf8(item.GetField(SmartFillCodeList::kItemShown));
    for (char& c : shown) {
      if (c == '\t') c = '|';
    }
    items.push_back(Utf8(item.GetField(SmartFillCodeList::kItemValue)) + "=" + shown);
  }
  return items;
}

// The code 1000 stands twice with different descriptions, so the result shows which row was met
// first, and the last row has no code, so it must not be offered in either direction.
RigaList Chart() {
  return Rows({{"1000", "Cash"},
                              {"1020", "Bank"},
                              {"2000", "Suppliers"},
                              {"1000", "Cash again"},
                              {"3000", "Sales of goods"},
                              {"", "no code"}});
}

}  // namespace

TEST(SmartFillCodeListTest, PrefixAndTextMatches) {
  struct Case {
    const char* name;
    const char* typed;
    bool backwards;
    std::vector<std::string> prefix;
    std::vector<std::string> text;
  };
  // Walked backwards, the row without a code is skipped, then 3000, 1000 (Cash again), 2000 and
  // 1020 are offered. The first row, 1000 Cash, comes last and is dropped because its value was
  // already offered.
  const Case cases[] = {
      {"empty text offers every code once, in row order",
       "",
       false,
       {"1000=1000|Cash", "1020=1020|Bank", "2000=2000|Suppliers", "3000=3000|Sales of goods"},
       {}},
      {"backwards the last row of a code wins",
       "",
       true,
       {"3000=3000|Sales of goods", "1000=1000|Cash again", "2000=2000|Suppliers",
        "1020=1020|Bank"},
       {}},
      {"prefix", "10", false, {"1000=1000|Cash", "1020=1020|Bank"}, {}},
      {"description searched without case when no code begins so",
       "goods",
       false,
       {},
       {"3000=3000|Sales of goods"}},
      {"a letter found in a description",
       "b",
       false,
       {},
       {"1020=1020|Bank"}},
      {"nothing", "x", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RigaList chart = Chart();
    SmartFillCodeList list(&chart, W(c.typed), kKey, kText);
    list.backwards = c.backwards;
    list.Build();
    EXPECT_EQ(Items(list.prefixMatches), c.prefix);
    EXPECT_EQ(Items(list.textMatches), c.text);
  }
}

TEST(SmartFillCodeListTest, LaterRowsAreNotSearchedOnceACodeMatches) {
  // The typed "s" is compared as "S". Row 2000 is met before any code matches, so its description
  // counts and stays in textMatches. S1 then matches as a code, so 4000 is left out although "also
  // S" contains the letter.
  const RigaList rows = Rows({{"2000", "S for later"}, {"S1", "first"}, {"4000", "also S"}});
  SmartFillCodeList list(&rows, W("s"), kKey, kText);
  list.Build();
  EXPECT_EQ(list.typed, W("S"));
  EXPECT_EQ(Items(list.prefixMatches), std::vector<std::string>{"S1=S1|first"});
  EXPECT_EQ(Items(list.textMatches), std::vector<std::string>{"2000=2000|S for later"});
}

TEST(SmartFillCodeListTest, LimitEndsTheWalkForPrefixMatchesOnly) {
  std::vector<std::vector<const char*>> many;
  static const char* codes[] = {"A1", "A2", "A3", "B1", "B2", "B3"};
  for (const char* code : codes) many.push_back({code, "x", "note"});
  const RigaList rows = Rows(many);
  SmartFillCodeList text(&rows, W("not"), kKey, kText);
  // Neither the codes nor the description "x" contain "not", so the matches can come only from
  // this added column. All six rows match there, but maxItems keeps the first two.
  text.searchColumns.push_back(kNotes);
  text.maxItems = 2;
  text.Build();
  EXPECT_EQ(Items(text.textMatches), (std::vector<std::string>{"A1=A1|x", "A2=A2|x"}));
  // The third prefix match ends the walk: its value was never offered.
  SmartFillCodeList prefix(&rows, W("a"), kKey, kText);
  prefix.maxItems = 2;
  prefix.Build();
  EXPECT_EQ(Items(prefix.prefixMatches), (std::vector<std::string>{"A1=A1|x", "A2=A2|x"}));
  // The three values are A1, A2 and A3: the one that went over the limit is recorded in offered
  // but is missing from prefixMatches.
  EXPECT_EQ(prefix.offered.size(), 3u);
}

TEST(SmartFillCodeListTest, LevelsSegmentsPrefixAndExclusions) {
  const RigaList groups =
      Rows({{".A", "group A"}, {"..B", "subgroup"}, {".", "dot"}, {".C", "group C"}});
  // With "." as level character, ".A" and ".C" give the values A and C, written with the "="
  // prefix but shown as they stand in the row. "..B" lies a level deeper and "." has nothing after
  // the level character, so both are left out. The code column also serves as description, and no
  // second text is shown.
  SmartFillCodeList levels(&groups, W(""), kKey, kKey);
  levels.levelChars = W(".");
  levels.valuePrefix = W("=");
  levels.fillField8 = false;
  levels.Build();
  EXPECT_EQ(Items(levels.prefixMatches), (std::vector<std::string>{"=A=.A", "=C=.C"}));
  ContCampo first;
  levels.prefixMatches.Get(0, first);
  // With fillField8 off this field stays empty; the segment list below, which leaves the setting
  // alone, has it filled.
  EXPECT_TRUE(first.GetField(SmartFillCodeList::kItemShownAgain).IsEmpty());

  // A typed level character never matches a code; it is searched without it.
  SmartFillCodeList typedLevel(&groups, W(".group c "), kKey, kText);
  typedLevel.levelChars = W(".");
  typedLevel.Build();
  EXPECT_TRUE(Items(typedLevel.prefixMatches).empty());
  EXPECT_EQ(Items(typedLevel.textMatches), std::vector<std::string>{"C=.C|group C"});

  const RigaList segments = Rows({{"1000:20", "split"}, {"1000:30", "again"}, {"#9", "hidden"}});
  SmartFillCodeList segment(&segments, W("2"), kKey, kText);
  // Segment 1 is the part after the colon: "2" matches the 20 of "1000:20" but not the 30 of
  // "1000:30". The item's value is then 1000, while 20 is what is shown.
  segment.segment = 1;
  segment.Build();
  EXPECT_EQ(Items(segment.prefixMatches), std::vector<std::string>{"1000=20|split"});
  ContCampo item;
  segment.prefixMatches.Get(0, item);
  EXPECT_EQ(item.GetField(SmartFillCodeList::kItemShownAgain), W("20\tsplit"));

  // No segment is set here, so the codes are offered whole, and "#9" is dropped for its first
  // character.
  SmartFillCodeList excluded(&segments, W(""), kKey, kText);
  excluded.excludedFirstChars = W("#");
  excluded.Build();
  EXPECT_EQ(Items(excluded.prefixMatches),
            (std::vector<std::string>{"1000:20=1000:20|split", "1000:30=1000:30|again"}));
  // A null row list is valid input and gives an empty result.
  SmartFillCodeList none(nullptr, W(""), kKey, kText);
  none.Build();
  EXPECT_EQ(none.prefixMatches.GetCount(), 0);
}
