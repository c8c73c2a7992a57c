// Sort and filter criteria: row sorting by text, number, amount and date keys,
// the filter operators, and the ordering of rows by group hierarchy.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "platform/sys/Installed.h"
#include "foundation/RigaList.h"
#include "foundation/SortRowsByGroupPath.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "foundation/TipoChiaviContainer.h"
#include "foundation/TipoRigaSortContainer.h"
#include "foundation/Progress.h"
#include "../common/TestText.h"

namespace {

using Strings = std::vector<std::string>;

using testtext::U8;

// Rows with column 1 = a, column 2 = b (absent when null); ids 1, 2, 3 ...
RigaList MakeRows(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
  RigaList list;
  // A null pointer leaves the field unset instead of storing an empty text, so {u"C", nullptr}
  // makes a row that has field 1 but no field 2.
  for (const auto& [a, b] : rows) {
    Riga row;
    if (a) row.SetField(1, a);
    if (b) row.SetField(2, b);
    list.AppendRow(row, true);
  }
  return list;
}

// Has no null test, unlike MakeRows, so an empty value has to be given as u"". Rows are numbered
// from 1 in the order of the values.
RigaList MakeColumn(std::initializer_list<const char16_t*> values) {
  RigaList list;
  for (const char16_t* v : values) {
    Riga row;
    row.SetField(1, v);
    list.AppendRow(row, true);
  }
  return list;
}

// Reads the field from each row in list order. A row without the field gives "", the same as a row
// holding an empty text, so the result cannot tell the two apart.
Strings Column(const RigaList& list, int key) {
  Strings out;
  for (const auto& row : list) out.push_back(U8(row->GetField(key)));
  return out;
}

// The id is given when the row is appended and travels with it, so after a sort the ids show which
// row went where even when the values are equal.
std::vector<int> Ids(const RigaList& list) {
  std::vector<int> out;
  for (const auto& row : list) out.push_back(row->rowId);
  return out;
}

// Only slot 0 gets a column. The other slots keep their default column 0, which the sort skips, so
// rows with equal values are ordered by nothing but their former place.
StruCampiChiaviSort OneKey(int column, bool ascending, bool natural, int numeric) {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, column, ascending, natural, numeric);
  return criteria;
}

}  // namespace

// --- Sort criteria ------------------------------------------------------------

TEST(StruCampiChiaviSort, Defaults) {
  // Column 0 marks a slot as unused, which is why LastKeySlot gives -1 here. An unused slot still
  // reads as ascending natural text, and the positions of -1 go with a range flag of 0.
  StruCampiChiaviSort s;
  for (int i = 0; i < StruCampiChiaviSort::kSlots; ++i) {
    EXPECT_EQ(s.keyColumns[i], 0);
    EXPECT_EQ(s.ascending[i], 1);
    EXPECT_EQ(s.textMode[i], 1);
    EXPECT_EQ(s.numeric[i], 0);
  }
  EXPECT_EQ(s.rangeFlag, 0);
  EXPECT_EQ(s.firstPosition, -1);
  EXPECT_EQ(s.lastPosition, -1);
  EXPECT_EQ(s.LastKeySlot(), -1);
}

TEST(RigaListSort, OneKeyByModeAndDirection) {
  struct Case {
    const char* name;
    bool ascending;
    bool natural;
    int numeric;
    std::initializer_list<const char16_t*> values;
    Strings expected;
  };
  // In exact order the characters decide: "9" is above "1", and "10" is the start of "100" and so
  // below it. Descending, that gives 9, 100, 10, while natural order and numbers give 100, 10, 9.
  const Case cases[] = {
      {"natural text", true, true, 0, {u"10", u"9", u"100"}, {"9", "10", "100"}},
      {"exact text", true, false, 0, {u"10", u"9", u"100"}, {"10", "100", "9"}},
      {"number", true, true, 1, {u"10", u"9", u"100"}, {"9", "10", "100"}},
      {"number descending", false, true, 1, {u"10", u"9", u"100"}, {"100", "10", "9"}},
      {"natural text descending", false, true, 0, {u"10", u"9", u"100"}, {"100", "10", "9"}},
      {"exact text descending", false, false, 0, {u"10", u"9", u"100"}, {"9", "100", "10"}},
      // Natural order ignores case and reads digit runs by value.
      {"natural mixed", true, true, 0, {u"item10", u"Item2", u"b", u"ITEM1"},
       {"b", "ITEM1", "Item2", "item10"}},
      // Exact order: upper-case letters before lower-case ones; empty first.
      {"exact mixed", true, false, 0, {u"b", u"B", u"", u"a"}, {"", "B", "a", "b"}},
      // Amounts: signs and decimals by value; an empty value is 0.
      {"amounts", true, true, 2, {u"10", u"-5.50", u"", u"2.25", u"-5.6"},
       {"-5.6", "-5.50", "", "2.25", "10"}},
      {"amounts descending", false, true, 2, {u"10", u"-5.50", u"", u"2.25"},
       {"10", "2.25", "", "-5.50"}},
      // Dates and times are digit texts compared by value.
      {"dates", true, true, 3, {u"20240105", u"20231231", u"20240101"},
       {"20231231", "20240101", "20240105"}},
      // A text that is not a number comes before the numbers.
      {"not a number", true, true, 1, {u"5", u"abc", u"-1"}, {"abc", "-1", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is built anew for each case, since Sort reorders it in place and a former order
    // would decide between equal keys.
    RigaList list = MakeColumn(c.values);
    list.Sort(OneKey(1, c.ascending, c.natural, c.numeric));
    EXPECT_EQ(Column(list, 1), c.expected);
  }
}

TEST(RigaListSort, EqualKeysKeepTheirOrderInBothDirections) {
  // Descending reverses the comparison of keys but not the order of ties. Under natural order b, B
  // and b are equal, so their rows 1, 3, 5 keep that sequence in both directions; turning round an
  // ascending result would give 5, 3, 1.
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    RigaList list = MakeRows({{u"b", u"1"}, {u"a", u"2"}, {u"B", u"3"}, {u"a", u"4"}, {u"b", u"5"}});
    list.Sort(OneKey(1, ascending, true, 0));
    if (ascending) {
      EXPECT_EQ(Column(list, 2), (Strings{"2", "4", "1", "3", "5"}));
    } else {
      EXPECT_EQ(Column(list, 2), (Strings{"1", "3", "5", "2", "4"}));
    }
    // Equality of number keys is by value and not by spelling: 1 and 1.0 tie, as do 2 and 2.00, so
    // a stays before c and b before d either way.
    RigaList numbers = MakeRows({{u"1", u"a"}, {u"2", u"b"}, {u"1.0", u"c"}, {u"2.00", u"d"}});
    numbers.Sort(OneKey(1, ascending, true, 1));
    EXPECT_EQ(Column(numbers, 2), ascending ? (Strings{"a", "c", "b", "d"}) : (Strings{"b", "d", "a", "c"}));
  }
}

TEST(RigaListSort, SecondKeyOrdersRowsWithEqualFirstKeys) {
  // The second key has its own direction and kind. The first puts c, b, a in descending order;
  // inside b the numbers rise 1, 2 and inside a they rise 3, 10.
  RigaList list = MakeRows({{u"a", u"3"}, {u"b", u"2"}, {u"a", u"10"}, {u"b", u"1"}, {u"c", u"5"}});
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, 1, false, true, 0);  // descending text
  criteria.SetKey(1, 2, true, true, 1);   // ascending number
  list.Sort(criteria);
  EXPECT_EQ(Column(list, 1), (Strings{"c", "b", "b", "a", "a"}));
  EXPECT_EQ(Column(list, 2), (Strings{"5", "1", "2", "3", "10"}));
}

TEST(RigaListSort, SlotsWithoutColumnAreSkipped) {
  // The rows tie on column 1, so only slot 2 can reorder them. A sort that stopped at the first
  // slot without a column would leave them as 2, 1.
  RigaList list = MakeRows({{u"x", u"2"}, {u"x", u"1"}});
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, 0);
  criteria.SetKey(1, -3);
  criteria.SetKey(2, 2, true, true, 1);
  list.Sort(criteria);
  EXPECT_EQ(Column(list, 2), (Strings{"1", "2"}));
  // No key at all: nothing moves.
  RigaList same = MakeRows({{u"b", nullptr}, {u"a", nullptr}});
  same.Sort(StruCampiChiaviSort());
  EXPECT_EQ(Column(same, 1), (Strings{"b", "a"}));
}

// Values the random sort tests draw from: numbers in the fixed form only,
// and texts equal only without regard to case or by the value of digits.
const char16_t* const kFixedNumbers[] = {u"1",  u"-1", u"1.0",  u"0.5",     u"",  u"1000",
                                         u"-0", u".5", u"2.50", u"-12.345", u"999999999999.99", u"0.001"};
// Both tables hold twelve entries, and the random tests choose with a remainder of 12. Adding or
// removing an entry means changing those remainders too, or the pick misses entries or runs past
// the end.
const char16_t* const kSortTexts[] = {u"a",  u"A",   u"b",  u"item2", u"item10", u"item02",
                                      u"",   u"B1",  u"b01", u"zz",   u"Zz",     u"a b"};

// RigaList::Sort against a plain comparator over the values themselves
// (numbers as Decimal, a value that is not a number before every number,
// texts by CompareNatural or Compare, reversed when descending, ties by the
// position before the sort), over random rows of mixed values and three
// keys: numbers all in the fixed form and not, absent fields, texts equal
// only without regard to case or by the value of their digits, and ranges.
TEST(RigaListSort, RandomRowsSortAsThePlainComparator) {
  const char16_t* const* fixedNumbers = kFixedNumbers;
  const char16_t* const* texts = kSortTexts;
  // Also needs exactly twelve entries, because it is indexed by the same pick as the fixed
  // numbers.
  const char16_t* anyNumbers[] = {u"1",   u"-1",  u"1.0", u"abc", u"",   u"1E3",
                                  u"-",   u"2.5", u"x1",  u"12345678901234567890", u".5", u"-0"};
  struct Setup {
    const char* name;
    const char16_t* const* numberSet;
    bool ascending[3];
    bool natural[3];
    int numeric[3];  // per key: 0 text, else the numeric kind
    int first;
    int last;  // range when first >= 0
  };
  const Setup setups[] = {
      {"text, number desc, text exact", fixedNumbers, {true, false, true}, {true, true, false}, {0, 2, 0}, -1, -1},
      {"number, text desc, number", fixedNumbers, {true, false, false}, {true, true, true}, {1, 0, 3}, -1, -1},
      {"numbers out of the fixed form", anyNumbers, {true, false, true}, {true, false, true}, {0, 2, 1}, -1, -1},
      {"numbers out of the fixed form desc", anyNumbers, {false, true, false}, {false, true, true}, {2, 0, 0}, -1, -1},
      {"range", fixedNumbers, {false, true, true}, {true, true, true}, {0, 2, 0}, 40, 250},
      {"range out of the fixed form", anyNumbers, {true, true, false}, {true, true, true}, {0, 2, 0}, 17, 180},
  };
  // The fixed seed makes the rows the same on each run, so a failure can be repeated. The unsigned
  // product wraps at 32 bits, and the shift and mask give values from 0 to 32767.
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  // Slot k reads column columns[k], so the priority of the keys differs from the order of the
  // columns: column 3 is compared first, then 1, then 2.
  const int columns[3] = {3, 1, 2};
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    StruCampiChiaviSort criteria;
    for (int k = 0; k < 3; ++k) criteria.SetKey(k, columns[k], s.ascending[k], s.natural[k], s.numeric[k]);
    // A first position of -1 in a setup means no range is set and the whole list is sorted.
    if (s.first >= 0) criteria.SetRange(s.first, s.last);
    const int count = 300;
    RigaList list;
    for (int i = 0; i < count; ++i) {
      Riga row;
      for (int k = 0; k < 3; ++k) {
        // About one field in nine is left out. The comparator below reads such a field through
        // GetField just like a stored one, so the sort has to place absent fields where the
        // comparator does.
        if (next() % 9 == 0) continue;  // absent field
        const unsigned pick = next() % 12;
        row.SetField(columns[k], s.numeric[k] != 0 ? s.numberSet[pick] : texts[pick]);
      }
      list.AppendRow(row, true);
    }
    auto compareKey = [&](int k, const Riga& a, const Riga& b) {
      const CStringW x = a.GetField(columns[k]);
      const CStringW y = b.GetField(columns[k]);
      if (s.numeric[k] != 0) {
        const Decimal dx = Decimal::FromText(x);
        const Decimal dy = Decimal::FromText(y);
        // This returns before the direction is applied, so a value that is not a number comes
        // first in descending order as well: against 5 it gives -1 either way. Two such values tie
        // and leave the decision to the next key.
        if (dx.IsNaN() || dy.IsNaN()) return dx.IsNaN() == dy.IsNaN() ? 0 : (dx.IsNaN() ? -1 : 1);
        // Calling the less-than test both ways gives a three-way result: 1 against 1.0 is less in
        // neither direction and so yields 0, which passes the decision on to the next key.
        const int c = DecimalLess(dx, dy) ? -1 : (DecimalLess(dy, dx) ? 1 : 0);
        return s.ascending[k] ? c : -c;
      }
      const int c = s.natural[k] ? x.CompareNatural(y) : x.Compare(y, true);
      const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
      return s.ascending[k] ? sign : -sign;
    };
    // Both bounds are inclusive, and the last is cut to the final row. The range 40 to 250 of 300
    // rows therefore covers 211 rows, and the end iterator needs the extra 1.
    const int first = s.first >= 0 ? s.first : 0;
    const int last = s.first >= 0 ? std::min(s.last, count - 1) : count - 1;
    std::vector<int> expected = Ids(list);
    std::stable_sort(expected.begin() + first, expected.begin() + last + 1, [&](int a, int b) {
      // Id a sits at index a - 1 only while the list is in the order it was built in. The expected
      // order must therefore be worked out before list.Sort runs.
      const Riga& ra = *list.GetAt(a - 1);
      const Riga& rb = *list.GetAt(b - 1);
      for (int k = 0; k < 3; ++k) {
        const int c = compareKey(k, ra, rb);
        if (c != 0) return c < 0;
      }
      return false;
    });
    list.Sort(criteria);
    // Ids are compared instead of values, so two tied rows that changed places count as a failure
    // too.
    EXPECT_EQ(Ids(list), expected);
  }
}

TEST(RigaListSort, RangeSortsOnlyItsRows) {
  struct Case {
    const char* name;
    int first;
    int last;
    Strings expected;
  };
  // Rows 1 to 3 hold d, c, b and become b, c, d with e and a left in place. A negative first
  // starts at the top, a negative last runs to the end, and 99 is cut to row 4. A range that
  // starts past the end or is reversed moves nothing.
  const Case cases[] = {
      {"middle", 1, 3, {"e", "b", "c", "d", "a"}},
      {"single row", 3, 3, {"e", "d", "c", "b", "a"}},
      {"first past end", 5, 9, {"e", "d", "c", "b", "a"}},
      {"reversed", 3, 1, {"e", "d", "c", "b", "a"}},
      {"open ends", -4, -1, {"a", "b", "c", "d", "e"}},
      {"last past end", 2, 99, {"e", "d", "a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList list = MakeColumn({u"e", u"d", u"c", u"b", u"a"});
    StruCampiChiaviSort criteria = OneKey(1, true, true, 0);
    criteria.SetRange(c.first, c.last);
    list.Sort(criteria);
    EXPECT_EQ(Column(list, 1), c.expected);
  }
}

// Counts the levels and steps of the installed progress.
struct ProgressCounter : IProgress {
  // Begin and BeginText both raise the level and End lowers it, so code that closes what it opens
  // leaves the number as it found it. Position calls are ignored, so only Step can raise the step
  // count.
  int level = 0;
  int steps = 0;
  void Begin(int, unsigned) override { ++level; }
  void BeginText(const CStringW&, int) override { ++level; }
  void Step(int n) override { steps += n; }
  void SetPosition(int) override {}
  void End() override { --level; }
};

TEST(RigaListSort, ProgressLevelsAreBalanced) {
  ProgressCounter progress;
  // Declared after the counter, so it is destroyed before the counter it points to.
  ScopedInstall<IProgress> installed(&progress);
  RigaList list = MakeColumn({u"b", u"a", u"c"});
  // Opens an outer level before the sorts. A sort that forgets an End would leave the level at 2,
  // and one with an End too many would leave it at 0.
  progress.Begin(10, 0);
  list.Sort(OneKey(1, true, true, 0));
  EXPECT_EQ(progress.level, 1);
  EXPECT_GT(progress.steps, 0);
  // No row has a field 2, so the rows have codes but no groups. The order a, b, c made by the
  // first sort has to survive, as the last check shows.
  SortRowsByGroupPath(list, 1, 2);
  EXPECT_EQ(progress.level, 1);
  progress.End();
  EXPECT_EQ(Column(list, 1), (Strings{"a", "b", "c"}));
}

TEST(RigaListSort, MovesTheRowsThemselves) {
  RigaList list = MakeColumn({u"b", u"a"});
  // The address is taken before the sort and must be found at index 1 afterwards: the list
  // reorders the row objects it holds and does not copy their contents between them, so pointers
  // to rows stay valid across a sort.
  const Riga* rowB = list.GetAt(0);
  list.Sort(OneKey(1, true, true, 0));
  EXPECT_EQ(list.GetAt(1), rowB);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
}

TEST(SortKeys, MakeSortKeyReplacesAndIgnoresBadSlots) {
  StruCampiChiaviSort criteria;
  // Slot 1 sorts column 5 as a descending number. Slot 0 is left at its defaults and is used
  // further down for an ascending text key.
  criteria.SetKey(1, 5, false, true, 1);
  TipoRigaSortContainer container;
  VoceSort& entry = container.Append(nullptr, 0);
  MakeSortKey(container, entry, criteria, 1, CStringW(u"2.5"));
  ASSERT_NE(entry.keys[1], nullptr);
  EXPECT_EQ(entry.keys[1]->kind, ChiaveSort::kNumber);
  // A descending number is stored with its sign turned, so that a plain ascending comparison
  // yields the descending order: 2.5 is kept as -2.5 and 7 as -7, and -7 comes first.
  EXPECT_EQ(entry.keys[1]->number.ToTextAscii(true), "-2.5");
  const ChiaveSort* first = entry.keys[1];
  // A second call for the same slot writes into the key already there: the pointer stays the same
  // and only the number changes.
  MakeSortKey(container, entry, criteria, 1, CStringW(u"7"));
  EXPECT_EQ(entry.keys[1], first);
  EXPECT_EQ(entry.keys[1]->number.ToTextAscii(true), "-7");
  MakeSortKey(container, entry, criteria, 0, CStringW(u"t"));
  ASSERT_NE(entry.keys[0], nullptr);
  EXPECT_EQ(entry.keys[0]->kind, ChiaveSort::kText);
  EXPECT_EQ(entry.keys[0]->number.ToTextAscii(true), "1");  // ascending text key
  // Slots 5 and -1 are outside the key array, so both calls must return without storing anything.
  MakeSortKey(container, entry, criteria, 5, CStringW(u"x"));
  MakeSortKey(container, entry, criteria, -1, CStringW(u"x"));
  EXPECT_EQ(entry.keys[2], nullptr);
}

TEST(SortKeys, EntryWithAKeyComesBeforeOneWithout) {
  StruCampiChiaviSort criteria;
  TipoRigaSortContainer container;
  // The entry with the key gets position 5 and the one without gets 0. Position alone would put
  // the second first, so the result shows that the presence of a key is decided before the
  // position.
  VoceSort& withKey = container.Append(nullptr, 5);
  MakeSortKey(container, withKey, criteria, 0, CStringW(u"z"));
  container.Append(nullptr, 0);
  EXPECT_LT(CompareSortEntries(container.GetAt(0), container.GetAt(1)), 0);
  EXPECT_GT(CompareSortEntries(container.GetAt(1), container.GetAt(0)), 0);
  // Both bounds are inclusive: 0 and 1 cover the two entries.
  container.SortRowsShell(0, 1);
  EXPECT_EQ(container.GetAt(0).position, 5);
}

// The sort must give exactly the order of CompareSortEntries, whatever the
// keys hold: numbers in and out of the fixed form, texts equal only without
// regard to case or by the value of their digits, missing keys, positions
// out of order, and slots of mixed kinds (which sort entry by entry).
TEST(SortKeys, SortGivesTheOrderOfTheEntryComparison) {
  const char16_t* numbers[] = {u"1",    u"-1",  u"1.0",  u"0.5",   u"", u"abc", u"1E3",
                               u"1000", u"-0",  u"12345678901234567890", u".5", u"2.50"};
  // In the fixed form only: the sort compares them as integers.
  const char16_t* const* fixedNumbers = kFixedNumbers;
  const char16_t* const* texts = kSortTexts;
  struct Setup {
    const char* name;
    int numericSlot0;
    bool ascending0;
    bool natural1;
    bool ascending1;
    bool mixed;
    const char16_t* const* numberSet;
  };
  const Setup setups[] = {
      {"number asc, natural text asc", 2, true, true, true, false, numbers},
      {"number desc, exact text desc", 2, false, false, false, false, numbers},
      {"fixed numbers asc", 2, true, true, true, false, fixedNumbers},
      {"fixed numbers desc", 2, false, false, true, false, fixedNumbers},
      {"text slot 0 asc, natural desc", 0, true, true, false, false, numbers},
      {"mixed kinds in slot 1", 2, true, true, true, true, numbers},
  };
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    StruCampiChiaviSort criteria;
    criteria.SetKey(0, 1, s.ascending0, true, s.numericSlot0);
    criteria.SetKey(1, 2, s.ascending1, s.natural1, 0);
    // Differs from the first criteria only in slot 1, which becomes a number. Taking the criteria
    // from one or the other per entry puts text and number keys into the same slot.
    StruCampiChiaviSort other = criteria;
    other.SetKey(1, 2, true, true, 1);
    TipoRigaSortContainer container;
    const int count = 300;
    for (int i = 0; i < count; ++i) {
      // 37 and 300 share no factor, so the positions are the numbers 0 to 299, each used once: 0,
      // 37, 74 and on to 296, then 33. Being distinct, a position identifies its entry in the
      // check at the end.
      VoceSort& entry = container.Append(nullptr, (i * 37) % count);
      const unsigned pick = next();
      // One draw decides which keys an entry gets. For 77, slot 0 stays empty as 7 divides it,
      // slot 1 is filled as 5 does not, and slot 3 is filled as 11 does. Slot 2 is never filled,
      // so a key may follow a gap.
      if (pick % 7 != 0) {
        const char16_t* v0 = s.numericSlot0 ? s.numberSet[pick % 12] : texts[pick % 12];
        MakeSortKey(container, entry, criteria, 0, CStringW(v0));
      }
      if (pick % 5 != 0) {
        const bool numberKey = s.mixed && pick % 3 == 0;
        MakeSortKey(container, entry, numberKey ? other : criteria, 1,
                    CStringW(numberKey ? numbers[next() % 12] : texts[next() % 12]));
      }
      if (pick % 11 == 0) MakeSortKey(container, entry, criteria, 3, CStringW(texts[next() % 12]));
    }
    std::vector<VoceSort> expected;
    // The entries are copied in their original order before the container is sorted, and the
    // copies hold the same key pointers as the container's entries.
    for (int i = 0; i < count; ++i) expected.push_back(container.GetAt(i));
    std::stable_sort(expected.begin(), expected.end(), [](const VoceSort& a, const VoceSort& b) {
      return CompareSortEntries(a, b) < 0;
    });
    container.SortRowsShell(0, count - 1);
    int mismatches = 0;
    for (int i = 0; i < count; ++i) {
      const VoceSort& got = container.GetAt(i);
      // The keys are compared as pointers, so an entry has to arrive with its own key object;
      // another key with an equal value would not do.
      if (got.position != expected[static_cast<size_t>(i)].position ||
          got.keys[0] != expected[static_cast<size_t>(i)].keys[0]) {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// --- Filter criteria ------------------------------------------------------------

TEST(StruFiltroRighe, OperatorsAndFlags) {
  struct Case {
    const char* name;
    int op;
    const char16_t* value;
    bool ignoreCase;
    bool negate;
    bool wholeWord;
    const char16_t* rowValue;
    bool expected;
  };
  // The row value stands on the left of the operator: greater with b accepts c. Texts are compared
  // by character, so "10" is not greater than "9". In "cab ab" the first "ab" ends a longer word
  // and the search goes no further. Negation is applied last, so an unknown operator, which
  // matches nothing, matches everything once negated.
  const Case cases[] = {
      {"equal", 1, u"abc", false, false, false, u"abc", true},
      {"equal is case-sensitive", 1, u"abc", false, false, false, u"ABC", false},
      {"equal ignoring case", 1, u"abc", true, false, false, u"aBc", true},
      {"equal empty", 1, u"", false, false, false, u"", true},
      {"different", 2, u"abc", false, false, false, u"abd", true},
      {"different same", 2, u"abc", false, false, false, u"abc", false},
      {"greater", 3, u"b", false, false, false, u"c", true},
      {"greater not", 3, u"b", false, false, false, u"b", false},
      {"numbers compare as text", 3, u"9", false, false, false, u"10", false},
      {"less", 4, u"b", false, false, false, u"a", true},
      {"less than empty", 4, u"", false, false, false, u"a", false},
      {"greater or equal", 5, u"b", false, false, false, u"b", true},
      {"greater or equal not", 5, u"b", false, false, false, u"a", false},
      {"less or equal", 6, u"b", false, false, false, u"b", true},
      {"less or equal not", 6, u"b", false, false, false, u"c", false},
      {"less ignoring case", 4, u"b", true, false, false, u"A", true},
      {"contains", 7, u"abc", false, false, false, u"xabcy", true},
      {"contains is case-sensitive", 7, u"abc", false, false, false, u"XABCY", false},
      {"contains ignoring case upper", 7, u"abc", true, false, false, u"XABCY", true},
      {"contains ignoring case lower", 7, u"abc", true, false, false, u"xabcy", true},
      {"contains whole word", 7, u"ab", false, false, true, u"x ab y", true},
      {"whole word tests only the first occurrence", 7, u"ab", false, false, true, u"cab ab", false},
      {"contains empty text", 7, u"", false, false, false, u"abc", false},
      {"does not contain", 8, u"abc", false, false, false, u"xyz", true},
      {"does not contain ignoring case", 8, u"abc", true, false, false, u"xABcy", false},
      {"does not contain whole word", 8, u"ab", false, false, true, u"cab", true},
      {"blank", 9, u"", false, false, false, u"", true},
      {"blank not", 9, u"", false, false, false, u" ", false},
      {"negated blank is not blank", 9, u"", false, true, false, u"x", true},
      {"negated blank on blank", 9, u"", false, true, false, u"", false},
      {"not blank", 10, u"", false, false, false, u"x", true},
      {"not blank on blank", 10, u"", true, false, false, u"", false},
      {"negated equal", 1, u"abc", false, true, false, u"abc", false},
      {"negated contains", 7, u"abc", true, true, false, u"ABC", false},
      {"unknown operator", 11, u"x", false, false, false, u"x", false},
      {"no operator", 0, u"x", false, false, false, u"x", false},
      {"negated unknown operator", 11, u"x", false, true, false, u"y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StruFiltroRighe filter;
    filter.op = c.op;
    // The value has to be set before SetIgnoreCase, which upper-cases the value present at that
    // moment. A value assigned later would keep its lower-case letters.
    filter.value = c.value;
    filter.SetIgnoreCase(c.ignoreCase);
    filter.negate = c.negate;
    filter.wholeWord = c.wholeWord;
    EXPECT_EQ(filter.Matches(CStringW(c.rowValue)), c.expected);
  }
}

TEST(StruFiltroRighe, SetIgnoreCaseUpperCasesTheValueAtOnce) {
  StruFiltroRighe filter;
  filter.value = u"abc";
  // Passing false leaves the value alone. Passing true overwrites it, so the original spelling
  // "abc" is no longer held in the filter.
  filter.SetIgnoreCase(false);
  EXPECT_EQ(U8(filter.value), "abc");
  filter.SetIgnoreCase(true);
  EXPECT_EQ(U8(filter.value), "ABC");
  EXPECT_EQ(filter.ignoreCase, 1);
  EXPECT_EQ(filter.column, 0);
  EXPECT_EQ(filter.allRows, 0);
}

TEST(StruFiltroRighe, OperatorTexts) {
  EXPECT_EQ(U8(GetFilterOperatorText(1)), "= Equal");
  EXPECT_EQ(U8(GetFilterOperatorText(6)), "<= Less or equal");
  EXPECT_EQ(U8(GetFilterOperatorText(8)), "Does not contain the text");
  EXPECT_EQ(U8(GetFilterOperatorText(9)), "Blank");
  EXPECT_EQ(U8(GetFilterOperatorText(10)), "Not blank");
  // The operators run from 1 to 10, and a number on either side of that range gives an empty text.
  EXPECT_TRUE(GetFilterOperatorText(0).IsEmpty());
  EXPECT_TRUE(GetFilterOperatorText(11).IsEmpty());
}

// --- Group hierarchy ------------------------------------------------------------

namespace {

constexpr int kCode = 1;
constexpr int kGroup = 2;

RigaList MakeHierarchy(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
  return MakeRows(rows);  // column 1 = code, column 2 = group
}

}  // namespace

TEST(SortRowsByGroupPath, MembersComeBeforeTheirGroup) {
  // B belongs to A, C to B, A to nothing.
  RigaList rows = MakeHierarchy({{u"A", nullptr}, {u"B", u"A"}, {u"C", u"B"}});
  SortRowsByGroupPath(rows, kCode, kGroup);
  EXPECT_EQ(Column(rows, kCode), (Strings{"C", "B", "A"}));
  // The paths are kept in a column of the rows while sorting, and that column must be gone from
  // every row afterwards.
  EXPECT_FALSE(rows.HasAnyField(kGroupPathColumn));
}

TEST(SortRowsByGroupPath, TwoGroupsWithTheirAccountsAndATotal) {
  RigaList rows = MakeHierarchy({{u"1000", u"10"},
                                 {u"10", u"T"},
                                 {u"2000", u"20"},
                                 {u"1010", u"10"},
                                 {u"20", u"T"},
                                 {u"T", nullptr},
                                 {nullptr, nullptr}});
  // The accounts extend their group's path by their own position: 1000 gets "5.1.0", 1010 gets
  // "5.1.3" and 2000 gets "5.4.2". A longer path goes before the path it starts with, so 1000 and
  // 1010 precede 10, and T comes last.
  SortRowsByGroupPath(rows, kCode, kGroup);
  // Paths: T "5", 10 "5.1", 20 "5.4"; rows without code nor group stay
  // without path and come first.
  EXPECT_EQ(Column(rows, kCode), (Strings{"", "1000", "1010", "10", "2000", "20", "T"}));
}

TEST(SortRowsByGroupPath, SortNameColumnReplacesThePosition) {
  RigaList rows = MakeHierarchy({{u"X", u"G"}, {u"Y", u"G"}, {u"G", nullptr}});
  // Without these names X at position 0 would go before Y at position 1. The names b and a turn
  // the two round, while G still follows its members.
  rows.SetField(0, kGroupSortNameColumn, CStringW(u"b"));
  rows.SetField(1, kGroupSortNameColumn, CStringW(u"a"));
  SortRowsByGroupPath(rows, kCode, kGroup);
  EXPECT_EQ(Column(rows, kCode), (Strings{"Y", "X", "G"}));
}

TEST(SortRowsByGroupPath, GroupCyclesEndAfterAHundredLevels) {
  RigaList rows = MakeHierarchy({{u"A", u"B"}, {u"B", u"A"}, {u"C", nullptr}});
  // A and B name each other as group, so climbing from either never reaches a row without a group.
  // The sort has to finish regardless and keep all three rows.
  SortRowsByGroupPath(rows, kCode, kGroup);
  EXPECT_EQ(rows.GetCount(), 3);

  TipoChiaviContainer index;
  // The index finds a row by its code, which is how the walk gets from a group name to the row of
  // that group. It has to be built before BuildGroupPath is called.
  rows.RebuildKeyIndex(index, kCode);
  CStringW path;
  // The depth is passed by reference and counted up by the walk, so it has to be 0 at the start of
  // each separate call.
  int depth = 0;
  BuildGroupPath(rows, index, kGroup, CStringW(u"A"), path, depth);
  EXPECT_EQ(depth, 101);
  // The walk stops at the 101st level: the 100 levels below add "." and a
  // name each (the innermost finds nothing before its dot).
  EXPECT_EQ(std::count(path.View().begin(), path.View().end(), u'.'), 100);
  EXPECT_EQ(path.GetAt(0), u'.');
}

TEST(SortRowsByGroupPath, BuildGroupPathSkipsUnknownAndStaleCodes) {
  RigaList rows = MakeHierarchy({{u"A", nullptr}, {u"B", u"A"}});
  TipoChiaviContainer index;
  rows.RebuildKeyIndex(index, kCode);
  // The starting text shows whether the path was written. An unknown code leaves it as it was,
  // while a known one replaces it: B at position 1 under A at position 0 gives "0.1", with nothing
  // left of "keep".
  CStringW path(u"keep");
  int depth = 0;
  BuildGroupPath(rows, index, kGroup, CStringW(u"Z"), path, depth);
  EXPECT_EQ(U8(path), "keep");
  depth = 0;
  BuildGroupPath(rows, index, kGroup, CStringW(u"B"), path, depth);
  EXPECT_EQ(U8(path), "0.1");
  // Code B is still in the rows, but its stale index entry no longer counts as a match, so the
  // path stays as it was, just as for an unknown code.
  index.MarkAllStale();
  depth = 0;
  path = u"keep";
  BuildGroupPath(rows, index, kGroup, CStringW(u"B"), path, depth);
  EXPECT_EQ(U8(path), "keep");
}
