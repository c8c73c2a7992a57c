// ContCampo: the packed layout, reading and writing fields, the structure
// check on damaged buffers, and ContCampoNomeValore.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/ContCampoEntries.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/Decimal.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// Copies the units out, so a snapshot taken before a change can still be compared after the
// record's buffer has changed.
std::u16string Units(const ContCampo& record) { return std::u16string(record.View()); }

// Takes raw packed units as they are, without a check of their structure. That is how the tests
// below get damaged records, which setting fields would not produce.
ContCampo FromUnits(const std::u16string& units) {
  ContCampo record;
  record.AssignUnits(units.data(), static_cast<uint32_t>(units.size()));
  return record;
}

// Lists one key for each entry the walk meets, in storage order, so a key stored twice appears
// twice. The position kNoEntry both starts the walk and ends it.
std::vector<int> KeysInOrder(const ContCampo& record) {
  std::vector<int> keys;
  for (int p = record.NextEntry(ContCampo::kNoEntry); p != ContCampo::kNoEntry;
       p = record.NextEntry(p)) {
    keys.push_back(record.GetEntryKey(p));
  }
  return keys;
}

}  // namespace

// --- Layout -------------------------------------------------------------------

TEST(ContCampoLayout, EntriesArePackedKeyLengthValueInSetOrder) {
  // Setting key 5 again removes its first entry and appends the new one, so key 2 moves to the
  // front although it was set second.
  ContCampo record;
  record.SetField(5, u"a");
  record.SetField(2, u"b");
  record.SetField(5, u"c");
  // key, length low, length high, value units; the last set comes last.
  const std::u16string expected{2, 1, 0, u'b', 5, 1, 0, u'c'};
  EXPECT_EQ(Units(record), expected);
  EXPECT_EQ(record.GetLength(), 8u);
  // Passing 0 asks for the first key and an answer of 0 means there is no further one. The order
  // is that of storage, not of the numbers.
  EXPECT_EQ(record.NextKey(0), 2);
  EXPECT_EQ(record.NextKey(2), 5);
  EXPECT_EQ(record.NextKey(5), 0);
  EXPECT_EQ(record.NextKey(7), 0);  // absent key
  EXPECT_EQ(record.GetField(5), W(u"c"));
}

// A length takes two 16-bit units, low half first. 70000 is 1 * 65536 + 4464, so the units hold
// 4464 and 1, and the record is 3 header units plus 70000 value units long.
TEST(ContCampoLayout, LongValueStoresBothLengthHalves) {
  const std::u16string value(70000, u'x');
  ContCampo record;
  ASSERT_EQ(record.SetField(3, CStringW(value.c_str())), ContCampo::kSetOk);
  const std::u16string units = Units(record);
  ASSERT_EQ(units.size(), 70003u);
  EXPECT_EQ(units[0], 3);
  EXPECT_EQ(units[1], static_cast<char16_t>(70000 & 0xFFFF));
  EXPECT_EQ(units[2], 1);  // 70000 = 0x11170
  EXPECT_EQ(record.GetField(3).GetLength(), 70000u);
  EXPECT_TRUE(record.IsWellFormed());
}

// Copying a record shares its buffer. The first write to one side gives that side a buffer of its
// own, so a raw buffer pointer taken earlier need not belong to the record after a write.
TEST(ContCampoLayout, CopiesShareTheBufferUntilOneSideWrites) {
  ContCampo original;
  original.SetField(1, u"one");
  ContCampo copy(original);
  EXPECT_EQ(copy.GetRawBuffer(), original.GetRawBuffer());
  copy.SetField(1, u"changed");
  EXPECT_NE(copy.GetRawBuffer(), original.GetRawBuffer());
  EXPECT_EQ(original.GetField(1), W(u"one"));
  EXPECT_EQ(copy.GetField(1), W(u"changed"));
}

TEST(ContCampoLayout, SettingAFieldFromItsOwnRecordKeepsTheValue) {
  ContCampo record;
  record.SetField(1, u"abc");
  record.SetField(2, u"def");
  // The value lies in the very buffer that the call rewrites. Field 2 must receive the 12 units as
  // they stood before the call (two entries of 3 header and 3 value units), so the old entry may
  // not be erased before the value is secured.
  record.SetField(2, record);  // the record's own units as a value
  ContCampo expectedValue;
  expectedValue.SetField(1, u"abc");
  expectedValue.SetField(2, u"def");
  EXPECT_EQ(record.GetField(2).View(), expectedValue.View());
}

// --- Keys and values ------------------------------------------------------------

TEST(ContCampoKeys, InvalidKeysChangeNothing) {
  // Valid keys run from 1 to 32700. With a key outside that range SetField still answers kSetOk
  // and stores nothing, so its result does not tell whether the field exists; SetFieldIfChanged
  // and CopyField answer false instead.
  struct Case {
    int key;
    bool stored;
  };
  const Case cases[] = {{0, false}, {-1, false}, {1, true}, {32700, true}, {32701, false},
                        {65535, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ContCampo record;
    EXPECT_EQ(record.SetField(c.key, u"v"), ContCampo::kSetOk);
    EXPECT_EQ(record.IsEmpty(), !c.stored);
    EXPECT_EQ(record.GetField(c.key), c.stored ? W(u"v") : W(u""));
    EXPECT_EQ(record.SetFieldIfChanged(c.key, W(u"w")), c.stored);
    // Copying a field from the record itself counts as done when the key is valid.
    EXPECT_EQ(record.CopyField(c.key, record), c.stored);
  }
}

// An empty literal, an empty CStringW and a null pointer all remove the field, so setting a field
// never leaves an entry with an empty value here. The removals cover an entry in the middle, the
// last one and the only one left.
TEST(ContCampoKeys, EmptyTextRemovesTheField) {
  ContCampo record;
  record.SetField(1, u"a");
  record.SetField(2, u"b");
  record.SetField(3, u"c");
  ASSERT_EQ(record.CountNonEmpty(), 3);
  EXPECT_EQ(record.SetField(2, u""), ContCampo::kSetOk);
  EXPECT_EQ(record.CountNonEmpty(), 2);
  EXPECT_EQ(KeysInOrder(record), (std::vector<int>{1, 3}));
  record.SetField(3, W(u""));  // removing the last entry
  record.SetField(1, nullptr);
  EXPECT_TRUE(record.IsEmpty());
  EXPECT_EQ(record.GetLength(), 0u);
}

// FirstFreeKey answers the lowest unused key, filling gaps first: with 1 and 3 taken it is 2. Once
// 1 to 32699 are taken it answers 0, although 32700 is a valid key and still unused, so callers
// must treat 0 as "none free".
TEST(ContCampoKeys, FirstFreeKeyNeverAnswers32700) {
  ContCampo record;
  EXPECT_EQ(record.FirstFreeKey(), 1);
  record.SetField(1, u"a");
  record.SetField(3, u"c");
  EXPECT_EQ(record.FirstFreeKey(), 2);

  // Keys 1 to 32699, each holding "x", built as packed units.
  std::u16string units;
  // Each entry is 4 units: key, length 1 in two halves, and the value.
  for (int key = 1; key <= 32699; ++key) {
    units += std::u16string{static_cast<char16_t>(key), 1, 0, u'x'};
  }
  ContCampo full = FromUnits(units);
  ASSERT_TRUE(full.IsWellFormed());
  EXPECT_EQ(full.FirstFreeKey(), 0);
  EXPECT_EQ(full.GetHighestKey(), 32699);
  full.RemoveField(1000);
  EXPECT_EQ(full.FirstFreeKey(), 1000);
}

TEST(ContCampoKeys, HighestKeyCountAndFindByValue) {
  ContCampo record;
  EXPECT_EQ(record.GetHighestKey(), 0);
  record.SetField(7, u"Seven");
  record.SetField(3, u"three");
  record.SetField(9, u"seven");
  EXPECT_EQ(record.GetHighestKey(), 9);
  EXPECT_EQ(record.CountNonEmpty(), 3);
  // The exact search passes over "Seven" under key 7 and finds key 9. Ignoring case, both match
  // and the entry stored first wins. An empty search text finds nothing, with 0 as the answer.
  EXPECT_EQ(record.FindKeyByValue(W(u"seven")), 9);
  EXPECT_EQ(record.FindKeyByValue(W(u"SEVEN")), 0);
  EXPECT_EQ(record.FindKeyByValue(W(u"")), 0);
  EXPECT_EQ(record.FindKeyByValueNoCase(W(u"SEVEN")), 7);  // first in storage order
  EXPECT_EQ(record.FindKeyByValueNoCase(W(u"")), 0);
  EXPECT_TRUE(record.HasAnyKey(1, 2, 3));
  // Key 1 is absent here, and the invalid keys 0 and 32701 count as absent too.
  EXPECT_FALSE(record.HasAnyKey(1, 0, 32701));
  EXPECT_FALSE(record.HasAnyKey(0));
}

// The comparison is exact in case and in length: "Ab" does not match the stored "Abc", although it
// is its beginning. An absent field equals the empty text.
TEST(ContCampoKeys, FieldEqualsTreatsAbsentAsEmpty) {
  ContCampo record;
  record.SetField(1, u"Abc");
  EXPECT_TRUE(record.FieldEquals(1, u"Abc"));
  EXPECT_FALSE(record.FieldEquals(1, u"abc"));
  EXPECT_TRUE(record.FieldEquals(2, u""));
  EXPECT_FALSE(record.FieldEquals(1, u"Ab"));
}

// The value seen in place is the one GetField copies out, on sound and
// damaged buffers alike; an absent field or an invalid key is empty.
TEST(ContCampoKeys, FieldViewIsTheValueInPlace) {
  // The units are key, low length half, high length half, value. Two length halves of 0xFFFF make
  // -1, and a claimed length of 5 with one unit left runs past the end; both entries must read as
  // empty in both ways.
  const struct {
    const char* name;
    std::u16string units;
  } cases[] = {
      {"two entries", std::u16string{1, 1, 0, u'A', 2, 2, 0, u'b', u'c'}},
      {"a key twice: the first counts", std::u16string{3, 1, 0, u'x', 3, 1, 0, u'y'}},
      {"empty value", std::u16string{1, 0, 0, 2, 1, 0, u'z'}},
      {"last entry claims more than remains", std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'}},
      {"negative length", std::u16string{1, 0xFFFF, 0xFFFF, u'A'}},
      {"header cut after key", std::u16string{1, 1, 0, u'A', 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ContCampo record = FromUnits(c.units);
    // 0 and 32701 lie just outside the valid keys; 4 is valid but stored in none of the cases.
    for (int key : {0, 1, 2, 3, 4, 32701}) {
      CStringW copied;
      record.GetField(key, copied);
      EXPECT_EQ(std::u16string(record.GetFieldView(key)), std::u16string(copied.View()))
          << "key " << key;
    }
  }
  ContCampo record;
  record.SetField(5, u"Five");
  EXPECT_EQ(record.GetFieldView(5), u"Five");
  EXPECT_TRUE(record.GetFieldView(6).empty());
}

// Reading several keys in one walk must agree with reading each by itself: in the value, in the
// place it points to and in whether the key was found. The rules for damaged records are therefore
// the same for both ways of reading, and a change to one walk has to be made to the other.
TEST(ContCampoKeys, FieldViewsOfSeveralKeysReadInOneWalkAsOneByOne) {
  const struct {
    const char* name;
    std::u16string units;
  } cases[] = {
      {"entries in any order", std::u16string{4, 1, 0, u'D', 1, 2, 0, u'a', u'b', 3, 1, 0, u'c'}},
      {"a key twice: the first counts", std::u16string{3, 1, 0, u'x', 3, 1, 0, u'y'}},
      {"empty value", std::u16string{1, 0, 0, 2, 1, 0, u'z'}},
      {"last entry claims more than remains", std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'}},
      {"zero key ends", std::u16string{1, 1, 0, u'3', 0, 0, 0, 2, 1, 0, u'4'}},
      {"header cut after key", std::u16string{1, 1, 0, u'A', 2}},
      {"header cut in the length", std::u16string{1, 1, 0, u'A', 2, 1}},
      {"negative length ends", std::u16string{1, 1, 0, u'A', 2, 1, 0x8000, u'b', 3, 1, 0, u'c'}},
      {"empty", std::u16string{}},
      {"keys of one residue mod 64", std::u16string{67, 1, 0, u'q', 3, 1, 0, u'r', 131, 1, 0, u's'}},
  };
  // Invalid keys, a key asked twice, absent keys, keys of one residue mod 64.
  const int keys[] = {3, 0, 1, 2, 32701, 4, 3, 9, 67, 131, 195};
  constexpr int kCount = 11;
  // The same keys prepared once for many walks answer the same.
  const ContCampo::FieldKeys prepared(keys, kCount);
  EXPECT_EQ(prepared.Count(), kCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ContCampo record = FromUnits(c.units);
    std::u16string_view views[kCount];
    // Bit i of the result belongs to keys[i], by its place in the list and not by the key's
    // number. The result has 64 bits, and 11 of them are used here.
    const uint64_t found = record.GetFieldViews(keys, views, kCount);
    std::u16string_view preparedViews[kCount];
    EXPECT_EQ(record.GetFieldViews(prepared, preparedViews), found);
    for (int i = 0; i < kCount; ++i) {
      // Pointers are compared as well as lengths: the prepared keys must lead to the same place in
      // the record, not merely to an equal text.
      EXPECT_EQ(preparedViews[i].data(), views[i].data()) << "key " << keys[i];
      EXPECT_EQ(preparedViews[i].size(), views[i].size()) << "key " << keys[i];
      EXPECT_EQ(std::u16string(views[i]), std::u16string(record.GetFieldView(keys[i])))
          << "key " << keys[i];
      // A view with text in it points into the record's own buffer. For empty views the address is
      // not compared with that of GetFieldView.
      if (!views[i].empty()) {
        EXPECT_EQ(views[i].data(), record.GetFieldView(keys[i]).data());
      }
      // Found: the entry that erasing the key would take away.
      ContCampo copy = record;
      // Each index erases from a fresh copy. Key 3, asked at index 0 and again at index 6, must
      // therefore have both its bits set or both clear.
      EXPECT_EQ(((found >> i) & 1) != 0, copy.EraseKey(keys[i])) << "key " << keys[i];
    }
  }
}

// A key the walk does not find, appended without the walk, gives the units
// SetFieldUnits gives: on records of every shape, of their own or shared
// (the other holder keeps its units), and in exact blocks that must grow.
TEST(ContCampoKeys, AppendOfAKeyNotFoundWritesWhatSetFieldWrites) {
  const std::u16string cases[] = {
      std::u16string{},
      std::u16string{4, 1, 0, u'D', 1, 2, 0, u'a', u'b'},
      std::u16string{1, 0, 0, 2, 1, 0, u'z'},
      std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'},
      std::u16string{1, 1, 0, u'3', 0, 0, 0, 2, 1, 0, u'4'},
      std::u16string{1, 1, 0, u'A', 2},
  };
  const std::u16string value = u"12345.67";
  for (const std::u16string& units : cases) {
    for (int key : {1, 2, 3, 9, 32700}) {
      std::u16string_view view;
      const ContCampo record = FromUnits(units);
      // AppendFieldUnits does not look for an earlier entry of the key, so it may be called only
      // after a walk has not found one. On a key that is present it would leave two entries, and
      // lookups would go on reading the older one. Such combinations are skipped.
      if (record.GetFieldViews(&key, &view, 1) != 0) continue;
      SCOPED_TRACE(testing::Message() << "units " << units.size() << " key " << key);
      ContCampo expected = record;
      EXPECT_EQ(expected.SetFieldUnits(key, value.data(), 8), ContCampo::kSetOk);
      ContCampo own = FromUnits(units);
      EXPECT_EQ(own.AppendFieldUnits(key, value.data(), 8), ContCampo::kSetOk);
      EXPECT_EQ(Units(own), Units(expected));
      // This copy shares its buffer with record, so the append has to move to a buffer of its own;
      // the check of record further down would show units changed through the shared one.
      ContCampo shared = record;
      EXPECT_EQ(shared.AppendFieldUnits(key, value.data(), 8), ContCampo::kSetOk);
      EXPECT_EQ(Units(shared), Units(expected));
      // Room made beforehand: the entry is written into the same buffer.
      ContCampo roomy = FromUnits(units);
      // The entry needs 3 header units and 8 value units, 11 in all, and room for 12 more is
      // reserved. The pointer is taken after Reserve, which may itself replace the buffer.
      ASSERT_TRUE(roomy.Reserve(static_cast<uint32_t>(units.size()) + 12));
      const char16_t* buffer = roomy.GetRawBuffer();
      EXPECT_EQ(roomy.AppendFieldUnits(key, value.data(), 8), ContCampo::kSetOk);
      EXPECT_EQ(Units(roomy), Units(expected));
      EXPECT_EQ(roomy.GetRawBuffer(), buffer);
      EXPECT_EQ(Units(record), units);
      // A block of exactly the record's size has no room for the entry, so this append must grow
      // it. An empty record is appended to directly, without the exact copy.
      ContCampo exact;
      if (!units.empty()) {
        ASSERT_TRUE(exact.AssignExactCopy(record));
      }
      EXPECT_EQ(exact.AppendFieldUnits(key, value.data(), 8), ContCampo::kSetOk);
      EXPECT_EQ(Units(exact), Units(expected));
      // An empty value and an invalid key write nothing, as SetFieldUnits.
      ContCampo unchanged = record;
      EXPECT_EQ(unchanged.AppendFieldUnits(key, value.data(), 0), ContCampo::kSetOk);
      EXPECT_EQ(unchanged.AppendFieldUnits(0, value.data(), 8), ContCampo::kSetOk);
      EXPECT_EQ(Units(unchanged), units);
    }
  }
}

// A record made whole holds what setting its fields one by one gives, in
// a block of exactly its size; empty values and invalid keys write nothing.
TEST(ContCampoKeys, AssignRecordEntriesMatchesFieldByField) {
  // keys[i] belongs to values[i]; the two lists are of equal length. No case names a key twice.
  struct Case {
    std::vector<int> keys;
    std::vector<std::u16string> values;
  };
  const std::u16string large(70000, u'x');  // a length above 65535 units
  const Case cases[] = {
      {{}, {}},
      {{1}, {u""}},
      {{1, 2, 3}, {u"a", u"", u"ccc"}},
      {{7, 3, 1001}, {u"seven", u"three", u"Z\u00fcrich \u20ac"}},
      {{0, 5, 32701, -1, 32700}, {u"bad", u"five", u"bad", u"bad", u"last"}},
      {{2}, {large}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keys " << c.keys.size());
    // The views point into the strings of the case, which stay alive through the whole loop body.
    std::vector<std::u16string_view> views(c.values.begin(), c.values.end());
    ContCampo expected;
    // The expected units come from setting the fields in list order. For the keys 0, 5, 32701, -1
    // and 32700 that leaves two entries, 5 and then 32700.
    for (size_t i = 0; i < c.keys.size(); ++i) {
      expected.SetFieldUnits(c.keys[i], c.values[i].data(), static_cast<uint32_t>(c.values[i].size()));
    }
    ContCampo made;
    // Old content that must be gone afterwards; key 9 occurs in no case, so a leftover would show
    // in the units.
    made.SetField(9, u"old value, replaced");
    ASSERT_TRUE(AssignRecordEntries(made, c.keys.data(), views.data(), views.size()));
    EXPECT_EQ(Units(made), Units(expected));
    EXPECT_TRUE(made.IsWellFormed());
    if (!made.IsEmpty()) {
      // A count of one means that the new block is held by this record alone.
      EXPECT_EQ(made.GetRefCount(), 1);
    }
  }
}

// Equals matches fields by key, so two records set in a different order are equal though their
// packed units differ. To compare content, use it rather than the units. Values are compared with
// their case: "X" is not "x".
TEST(ContCampoKeys, EqualsComparesKeysAndValuesNotOrder) {
  ContCampo a;
  a.SetField(1, u"x");
  a.SetField(2, u"y");
  ContCampo b;
  b.SetField(2, u"y");
  b.SetField(1, u"x");
  EXPECT_TRUE(a.Equals(b));
  EXPECT_NE(Units(a), Units(b));
  b.SetField(3, u"z");
  EXPECT_FALSE(a.Equals(b));
  b.RemoveField(3);
  b.SetField(1, u"X");
  EXPECT_FALSE(a.Equals(b));
  EXPECT_TRUE(ContCampo().Equals(ContCampo()));
}

TEST(ContCampoKeys, RemoveRenameAndErase) {
  ContCampo record;
  for (int key = 1; key <= 6; ++key) {
    record.SetFieldInt(key, key * 10);
  }
  // Both ends of the range belong to it: 2, 3 and 4 go.
  record.RemoveFieldRange(2, 4);
  EXPECT_EQ(KeysInOrder(record), (std::vector<int>{1, 5, 6}));
  record.RemoveFieldRange(6, 5);  // reversed: nothing
  // The start key is invalid, so nothing is removed, not even the valid keys 1 and 5 that lie in
  // the range.
  record.RemoveFieldRange(0, 5);  // invalid key: nothing
  EXPECT_EQ(record.CountNonEmpty(), 3);

  EXPECT_TRUE(record.EraseKey(5));
  EXPECT_FALSE(record.EraseKey(5));
  EXPECT_FALSE(record.EraseKey(0));

  // Renaming onto a key that is taken leaves two entries; lookups see the first.
  record.RenameKey(6, 1);
  // The renamed entry keeps its place in storage, behind the entry that already had key 1. Lookups
  // read 10, the first; erasing takes that one entry away and uncovers the 60 behind it. EraseKey
  // therefore does not guarantee that the key is gone.
  EXPECT_EQ(KeysInOrder(record), (std::vector<int>{1, 1}));
  EXPECT_EQ(record.GetFieldInt(1), 10);
  EXPECT_TRUE(record.EraseKey(1));
  EXPECT_EQ(record.GetFieldInt(1), 60);
  record.RenameKey(1, 32701);  // invalid: nothing
  EXPECT_EQ(record.GetFieldInt(1), 60);
}

// Setting a field leaves its old entry erased and the new one appended, to
// the unit: also where the key's entry is the last one and is written over
// in place (shorter, longer, past the room, from a record read whole, with
// the key twice, in a shared record), and where it is not.
TEST(ContCampoKeys, SettingAFieldLeavesWhatEraseAndAppendLeave) {
  // Builds one packed entry by hand, in the same layout the record uses: key, low 16 bits of the
  // length, high 16 bits, value. Joined entries give a record whose order and repeated keys are
  // under the test's control.
  auto entry = [](int key, const std::u16string& value) {
    const auto size = static_cast<uint32_t>(value.size());
    return std::u16string{static_cast<char16_t>(key), static_cast<char16_t>(size & 0xFFFFu),
                          static_cast<char16_t>(size >> 16)} +
           value;
  };
  const std::u16string longValue(100, u'9');
  const struct {
    const char* name;
    std::u16string units;  // the record before
    int key;
    std::u16string value;
  } cases[] = {
      {"last, shorter", entry(1, u"abc") + entry(2, u"12.50"), 2, u"7.00"},
      {"last, same length", entry(1, u"abc") + entry(2, u"12.50"), 2, u"99.00"},
      {"last, longer", entry(1, u"abc") + entry(2, u"12.50"), 2, u"123456.75"},
      {"last, past the room", entry(1, u"abc") + entry(2, u"12.50"), 2, longValue},
      {"first of two", entry(1, u"abc") + entry(2, u"12.50"), 1, u"x"},
      {"the only one", entry(2, u"v"), 2, u"w"},
      {"a new key", entry(1, u"abc"), 3, u"new"},
      {"the key twice, first in the middle", entry(2, u"a") + entry(3, u"b") + entry(2, u"c"), 2, u"d"},
      {"the key twice, both at the end", entry(3, u"b") + entry(2, u"a") + entry(2, u"c"), 2, u"d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What erasing the first entry of the key and appending the new one leave.
    ContCampo erased = FromUnits(c.units);
    erased.EraseKey(c.key);
    // Just the first entry of the key is replaced. "The key twice, both at the end" starts as 3:b,
    // 2:a, 2:c and must end as 3:b, 2:c, 2:d. Writing over the last entry in place would lose "c",
    // so that shortcut is right only where the last entry is also the first one with its key.
    const std::u16string expected = Units(erased) + entry(c.key, c.value);
    // Form 0 has a buffer of exactly the record's length, form 1 has room to spare, and form 2 has
    // room but shares its buffer with a copy. The resulting units must not depend on which it is.
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(form);
      ContCampo record;
      if (form == 0) {
        // As a record read from a file: exactly its units' room.
        char16_t* units = record.ResetToExactLength(static_cast<uint32_t>(c.units.size()));
        // ResetToExactLength hands out the buffer to be filled, and the copy below writes all of
        // its units; a null pointer must stop the test before that.
        ASSERT_NE(units, nullptr);
        std::copy(c.units.begin(), c.units.end(), units);
      } else {
        record = FromUnits(c.units);  // room to spare
      }
      ContCampo shared;
      if (form == 2) shared = record;  // the write must leave the copy as it was
      const CStringW value(c.value.c_str());
      EXPECT_EQ(record.SetField(c.key, value), ContCampo::kSetOk);
      EXPECT_EQ(Units(record), expected);
      // A zero unit follows the last entry. It is not counted in the length, and a shorter value
      // written in place has to move it forward.
      EXPECT_EQ(record.GetRawBuffer()[record.GetLength()], u'\0');
      EXPECT_TRUE(record.IsWellFormed());
      if (form == 2) {
        EXPECT_EQ(Units(shared), c.units);
      }
    }
  }
}

// Negating works on the stored text: "12.50" keeps its two decimals and "-3" becomes "3" with no
// plus sign.
TEST(ContCampoKeys, NegateAndInvert) {
  ContCampo record;
  record.SetField(1, u"12.50");
  record.SetField(2, u"-3");
  record.NegateField(1);
  record.NegateField(2);
  record.NegateField(3);  // absent stays absent
  EXPECT_EQ(record.GetField(1), W(u"-12.50"));
  EXPECT_EQ(record.GetField(2), W(u"3"));
  EXPECT_EQ(record.CountNonEmpty(), 2);

  const std::u16string before = Units(record);
  ContCampo shared(record);
  // Inverting flips every bit of every unit, so doing it twice restores the record. In between the
  // units no longer follow the packed layout: the first key, 1, has become 0xFFFE. That is why the
  // record is looked at through its raw units here and not through its fields.
  record.InvertUnits();
  // The ~ operator widens the unit to int and sets the upper bits; the cast brings the value back
  // to 16 bits.
  EXPECT_EQ(record.View()[0], static_cast<char16_t>(~before[0]));
  EXPECT_EQ(Units(shared), before);  // the copy keeps its units
  record.InvertUnits();
  EXPECT_EQ(Units(record), before);
}

// --- Numbers --------------------------------------------------------------------

TEST(ContCampoNumbers, IntegersAndDoubles) {
  ContCampo record;
  record.SetFieldInt(1, -42);
  record.SetFieldInt(2, 7);
  EXPECT_EQ(record.GetField(1), W(u"-42"));
  EXPECT_EQ(record.GetFieldInt(1), -42);
  EXPECT_EQ(record.GetFieldLong(2), 7);
  EXPECT_EQ(record.GetFieldInt(3), 0);
  EXPECT_EQ(record.GetFieldInt(0), 0);
  // Setting 0 removes the field. Reading it still gives 0, because an absent field reads as 0, so
  // a number alone cannot tell "zero" from "not there".
  record.SetFieldInt(2, 0);
  EXPECT_FALSE(record.HasAnyKey(2));
  record.SetField(4, u"2.5");
  EXPECT_DOUBLE_EQ(record.GetFieldDouble(4), 2.5);
  EXPECT_DOUBLE_EQ(record.GetFieldDouble(32701), 0.0);
}

// GetFieldInts(first, values, count) fills values[i] with the number under key first + i. The
// numbers are compared with those of GetFieldInt, so both must agree on odd texts, repeated keys
// and damaged entries.
TEST(ContCampoNumbers, IntegersOfAKeyRangeReadInOneWalkAsOneByOne) {
  struct Case {
    const char* name;
    std::u16string units;
  };
  const Case cases[] = {
      {"every key", {1, 1, 0, u'5', 2, 2, 0, u'-', u'3', 4, 1, 0, u'1', 8, 3, 0, u'1', u'2', u'3'}},
      // The first entry of a key wins, as for GetFieldInt.
      {"repeated key", {3, 1, 0, u'7', 3, 1, 0, u'9', 1, 1, 0, u'2'}},
      // Blanks, a plus sign, trailing text, an empty value, a zero unit.
      {"C-style texts", {1, 3, 0, u' ', u'+', u'4', 2, 3, 0, u'6', u'x', u'1', 5, 0, 0, 6, 3, 0, u'8', 0, u'9'}},
      {"out of range", {1, 11, 0, u'9', u'9', u'9', u'9', u'9', u'9', u'9', u'9', u'9', u'9', u'9'}},
      {"other keys around", {9, 1, 0, u'1', 2, 1, 0, u'4', 900, 1, 0, u'3'}},
      // The walk stops at an entry that does not fit, as lookups do.
      {"damaged", {1, 1, 0, u'3', 2, 9, 0, u'4', 3, 1, 0, u'5'}},
      {"zero key ends", {1, 1, 0, u'3', 0, 0, 0, 2, 1, 0, u'4'}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContCampo record = FromUnits(c.units);
    // The array starts uninitialised, so every slot has to be written, with 0 for a key that is
    // absent.
    int32_t values[8];
    record.GetFieldInts(1, values, 8);
    for (int key = 1; key <= 8; ++key) EXPECT_EQ(values[key - 1], record.GetFieldInt(key)) << "key " << key;
  }
  const ContCampo record = FromUnits(cases[0].units);
  int32_t values[8];
  record.GetFieldInts(1, values, 8);
  EXPECT_EQ(std::vector<int32_t>(values, values + 8), (std::vector<int32_t>{5, -3, 0, 1, 0, 0, 0, 123}));
  int32_t shifted[3];
  // Starting at key 2 shifts the result: the slots stand for the keys 2, 3 and 4, giving -3, 0 for
  // the absent key, and 1.
  record.GetFieldInts(2, shifted, 3);
  EXPECT_EQ(std::vector<int32_t>(shifted, shifted + 3), (std::vector<int32_t>{-3, 0, 1}));
}

TEST(ContCampoNumbers, SetFieldDecimalOperations) {
  ContCampo record;
  // SetFieldDecimal takes the amount as a text it may change: on a set the caller gets it back
  // with the asked number of decimals. Pass a copy if the original wording matters.
  CStringW amount(u"1.5");
  EXPECT_EQ(record.SetFieldDecimal(1, amount, 2, RoundBanking, ContCampo::kDecimalSet),
            ContCampo::kSetOk);
  EXPECT_EQ(amount, W(u"1.50"));  // the caller's text is normalised
  EXPECT_EQ(record.GetField(1), W(u"1.50"));

  CStringW more(u"2.255");
  record.SetFieldDecimal(1, more, 2, RoundCommercial, ContCampo::kDecimalAdd);
  EXPECT_EQ(record.GetField(1), W(u"3.76"));  // 3.755 rounds half up
  CStringW less(u"0.76");
  record.SetFieldDecimal(1, less, 2, RoundBanking, ContCampo::kDecimalSubtract);
  EXPECT_EQ(record.GetField(1), W(u"3.00"));
  // With no field 2 to subtract from, the result is 0 - 0.76. The amount is still "0.76" after the
  // subtraction above.
  record.SetFieldDecimal(2, less, 2, RoundBanking, ContCampo::kDecimalSubtract);
  EXPECT_EQ(record.GetField(2), W(u"-0.76"));  // absent counts as zero

  // Adding minus five to five leaves zero: the field goes.
  record.SetField(3, u"5");
  CStringW minusFive(u"-5");
  record.SetFieldDecimal(3, minusFive, 2, RoundBanking, ContCampo::kDecimalAdd);
  EXPECT_FALSE(record.HasAnyKey(3));

  // A zero amount removes the field and also empties the caller's text, rather than leaving "0.00"
  // in either.
  CStringW zero(u"0.00");
  record.SetFieldDecimal(1, zero, 2, RoundBanking, ContCampo::kDecimalSet);
  EXPECT_FALSE(record.HasAnyKey(1));
  EXPECT_EQ(zero, W(u""));

  CStringW ignored(u"9");
  // The remove operation takes the field away whatever the amount says. Fields 1 and 3 went
  // earlier, so the record is now empty.
  record.SetFieldDecimal(2, ignored, 2, RoundBanking, ContCampo::kDecimalRemove);
  EXPECT_TRUE(record.IsEmpty());

  Decimal value;
  record.SetField(4, u"12.345");
  // Reading gives the stored number with all its decimals; rounding belongs to the writing side.
  record.GetFieldDecimal(4, value);
  EXPECT_EQ(value.ToTextAscii(true), "12.345");
  // An invalid key sets the value to zero, so the 12.345 from the read before does not linger.
  record.GetFieldDecimal(32701, value);
  EXPECT_TRUE(value.IsZero());
}

// Amounts set, added and subtracted: the stored texts of plain amounts within
// the decimals and of every other text (more decimals, more digits, other
// forms) are those of the decimal arithmetic (CStringW::SetDecimal and
// AddSubtractNumber on the same texts), to the unit.
TEST(ContCampoNumbers, SetFieldDecimalGivesTheTextsOfTheDecimalArithmetic) {
  // One row is one call: what the field holds, the amount, how to round it and the text that must
  // be stored. An empty expected text means that the field must be gone.
  struct Case {
    const char16_t* stored;  // nullptr: no field
    const char16_t* amount;
    int decimals;
    int rounding;
    int operation;
    const char16_t* expected;  // empty: no field
  };
  const int set = ContCampo::kDecimalSet;
  const int add = ContCampo::kDecimalAdd;
  const int subtract = ContCampo::kDecimalSubtract;
  // The rows lie on both sides of 18 digits and of 9 decimals, and the form of the result must not
  // change there. 2.345 lies halfway: RoundCommercial gives 2.35, RoundBanking goes to the even
  // digit and gives 2.34. A sum is rounded even when the amount is empty: 1.005 plus nothing
  // becomes 1.01.
  const Case cases[] = {
      {nullptr, u"12.5", 2, RoundBanking, set, u"12.50"},
      {nullptr, u"007.1", 2, RoundBanking, set, u"7.10"},
      {nullptr, u"-0.00", 2, RoundBanking, set, u""},
      {nullptr, u".5", 2, RoundBanking, set, u"0.50"},
      {nullptr, u"-.25", 2, RoundBanking, set, u"-0.25"},
      {nullptr, u"12", 0, RoundBanking, set, u"12"},
      {nullptr, u"1.5", 9, RoundBanking, set, u"1.500000000"},
      {nullptr, u"1234567890123456.78", 2, RoundBanking, set, u"1234567890123456.78"},
      {nullptr, u"12345678901234567.89", 2, RoundBanking, set, u"12345678901234567.89"},
      {nullptr, u"2.345", 2, RoundCommercial, set, u"2.35"},
      {nullptr, u"2.345", 2, RoundBanking, set, u"2.34"},
      {nullptr, u"1.5", 10, RoundBanking, set, u"1.5000000000"},
      {nullptr, u"5.", 2, RoundBanking, set, u"5.00"},
      {nullptr, u"-5", 2, RoundBanking, add, u"-5.00"},
      {u"1.5", u"2.25", 2, RoundBanking, add, u"3.75"},
      {u"10", u"0.01", 2, RoundBanking, subtract, u"9.99"},
      {u"999999999999999999", u"999999999999999999", 0, RoundBanking, add, u"1999999999999999998"},
      {u"-999999999999999999", u"999999999999999999", 0, RoundBanking, subtract, u"-1999999999999999998"},
      {u"3.00", u"3", 2, RoundBanking, subtract, u""},
      {u"1.234", u"1", 2, RoundCommercial, add, u"2.23"},
      {u"1.005", u"", 2, RoundCommercial, add, u"1.01"},
      {u"2.50", u"1.125", 2, RoundCommercial, add, u"3.63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.amount).ToStdUtf8() + " into " +
                 (c.stored ? CStringW(c.stored).ToStdUtf8() : std::string("nothing")) +
                 ", operation " + std::to_string(c.operation) + ", decimals " + std::to_string(c.decimals));
    ContCampo record;
    // A neighbouring field, to show that replacing or removing field 1 leaves the rest of the
    // record alone.
    record.SetField(7, u"kept");
    if (c.stored != nullptr) record.SetField(1, c.stored);
    CStringW amount(c.amount);
    EXPECT_EQ(record.SetFieldDecimal(1, amount, c.decimals, c.rounding, c.operation), ContCampo::kSetOk);
    EXPECT_EQ(record.GetField(1), CStringW(c.expected));
    EXPECT_EQ(record.HasAnyKey(1), CStringW(c.expected).HasText());
    EXPECT_EQ(record.GetField(7), W(u"kept"));
    // The decimal arithmetic gives the same text.
    CStringW reference;
    // The same operation is done a second time on plain texts, without a record. For a set the
    // amount itself is normalised; otherwise the reference starts from the stored text, or from an
    // empty one that counts as zero.
    if (c.operation == set) {
      reference = CStringW(c.amount);
      reference.SetDecimal(reference.ToDecimal(), c.decimals, c.rounding, false);
      EXPECT_EQ(amount, CStringW(c.expected));  // the caller's text is normalised
    } else {
      if (c.stored != nullptr) reference = CStringW(c.stored);
      reference.AddSubtractNumber(CStringW(c.amount), c.decimals, c.rounding, c.operation);
    }
    EXPECT_EQ(reference, CStringW(c.expected));
  }
}

// --- Walks over damaged buffers ------------------------------------------------

TEST(ContCampoStructure, WellFormedChecks) {
  // A record is well formed when each entry fits into the units that remain, up to the end or to a
  // zero key. The zero key ends the record, so {0, 5, 0} passes although a length of 5 follows it.
  // The two length halves form a signed 32-bit number: 0x8000 as the high half gives -2147483648,
  // and 0x7FFF gives 2147418112, far more than the units present.
  struct Case {
    const char* name;
    std::u16string units;
    bool wellFormed;
  };
  const Case cases[] = {
      {"empty", u"", true},
      {"one entry", std::u16string{1, 1, 0, u'A'}, true},
      {"two entries", std::u16string{1, 1, 0, u'A', 2, 2, 0, u'b', u'c'}, true},
      {"zero units after the last entry", std::u16string{1, 1, 0, u'A', 0, 0, 0}, true},
      {"zero key first", std::u16string{0, 5, 0}, true},
      {"last entry claims more than remains", std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'}, false},
      {"negative length", std::u16string{1, 0xFFFF, 0xFFFF, u'A'}, false},
      {"huge length", std::u16string{1, 0, 0x7FFF, u'A'}, false},
      {"most negative length", std::u16string{1, 0, 0x8000, u'A'}, false},
      {"empty value last", std::u16string{1, 1, 0, u'A', 2, 0, 0}, true},
      {"last entry one unit short", std::u16string{1, 2, 0, u'A'}, false},
      {"header cut after key", std::u16string{1, 1, 0, u'A', 2}, false},
      {"header cut after low half", std::u16string{1, 1, 0, u'A', 2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContCampo record = FromUnits(c.units);
    EXPECT_EQ(record.IsWellFormed(), c.wellFormed);
    // Readers never leave the string, whatever the buffer holds.
    CStringW value;
    // These reads have no expected results. They run on each case, damaged ones included, because
    // callers may read a record without checking it first.
    for (int key = 1; key <= 3; ++key) {
      record.GetField(key, value);
    }
    record.CountNonEmpty();
    record.GetHighestKey();
    record.FirstFreeKey();
  }
}

TEST(ContCampoStructure, WalksStopAtTheFirstEntryThatDoesNotFit) {
  // Entry 1 is sound; entry 2 claims 5 units where 1 remains.
  const ContCampo record = FromUnits(std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'});
  EXPECT_EQ(record.GetField(1), W(u"A"));
  EXPECT_EQ(record.GetField(2), W(u""));
  // The walk still meets the damaged entry, because its key and length are there; just its value
  // does not fit. So key 2 is listed here although GetField(2) is empty.
  EXPECT_EQ(KeysInOrder(record), (std::vector<int>{1, 2}));
  CStringW value(u"old");
  // Position 4 is where the second entry starts, behind the 3 header units and 1 value unit of the
  // first. The old text of the target must be cleared, not kept, when the value cannot be read.
  record.ExtractValue(4, value);
  EXPECT_EQ(value, W(u""));
  EXPECT_EQ(record.NextEntry(4), ContCampo::kNoEntry);

  // Setting a field on such a record keeps the sound part readable.
  ContCampo repaired(record);
  repaired.SetField(3, u"z");
  EXPECT_EQ(repaired.GetField(1), W(u"A"));
}

// --- ContCampoNomeValore ---------------------------------------------------------

TEST(ContCampoNomeValore, NamesAndValuesShareKeys) {
  // The map is two records that share keys: a name is stored in one and its value under the same
  // key in the other. A new name takes the first free key, so "cmd" gets 1 and "file" gets 2;
  // setting "cmd" again finds key 1 and changes just the value. An empty name is refused.
  ContCampoNomeValore map;
  EXPECT_FALSE(map.SetValue(W(u""), W(u"x")));
  EXPECT_TRUE(map.SetValue(W(u"cmd"), W(u"open")));
  EXPECT_TRUE(map.SetValue(W(u"file"), W(u"a.ac2")));
  EXPECT_TRUE(map.SetValue(W(u"cmd"), W(u"close")));  // same key again
  EXPECT_EQ(map.Names().GetField(1), W(u"cmd"));
  EXPECT_EQ(map.Values().GetField(1), W(u"close"));
  EXPECT_EQ(map.Names().GetField(2), W(u"file"));

  CStringW value(u"untouched");
  // The two getters differ on an unknown name: TryGetValue answers false and leaves the target
  // alone, GetValue answers true and empties it. Use TryGetValue where it matters whether the name
  // exists.
  EXPECT_FALSE(map.TryGetValue(W(u"CMD"), value));  // names are case-sensitive
  EXPECT_EQ(value, W(u"untouched"));
  EXPECT_TRUE(map.GetValue(W(u"missing"), value));
  EXPECT_EQ(value, W(u""));
  EXPECT_TRUE(map.TryGetValue(W(u"file"), value));
  EXPECT_EQ(value, W(u"a.ac2"));

  // An empty value keeps the name.
  EXPECT_TRUE(map.SetValue(W(u"file"), W(u"")));
  // The name is looked up first, so a known name with an empty value answers true, unlike an
  // unknown one.
  EXPECT_TRUE(map.TryGetValue(W(u"file"), value));
  EXPECT_EQ(value, W(u""));

  map.RemoveByName(W(u"cmd"));
  EXPECT_FALSE(map.TryGetValue(W(u"cmd"), value));
  // Removing "cmd" freed key 1 in both records, and the new name takes it although "file" still
  // holds 2. A key is therefore no lasting identity for a name.
  EXPECT_TRUE(map.SetValue(W(u"new"), W(u"1")));
  EXPECT_EQ(map.Names().FindKeyByValue(W(u"new")), 1);  // the freed key is reused
}

// HasEntryOf answers what a walk with NextEntry and GetEntryKey finds, on
// whole, damaged and cut records.
TEST(ContCampoKeys, HasEntryOfMeetsWhatNextEntryMeets) {
  const std::u16string cases[] = {
      std::u16string{},
      std::u16string{4, 1, 0, u'D', 1, 2, 0, u'a', u'b', 3, 1, 0, u'c'},
      std::u16string{1, 0, 0, 2, 1, 0, u'z'},
      std::u16string{1, 1, 0, u'A', 2, 5, 0, u'b'},
      std::u16string{1, 1, 0, u'3', 0, 0, 0, 2, 1, 0, u'4'},
      std::u16string{1, 1, 0, u'A', 2},
      std::u16string{2},
      std::u16string{3, 0xFFFF, 0xFFFF, 4, 1, 0, u'x'},
      std::u16string{67, 1, 0, u'q', 131, 1, 0, u'r'},
  };
  // The sets with 3, 67, 131 and 195 again share the remainder 3 modulo 64. Against the record
  // holding 67 and 131, the set {3} must answer false, while {3, 67} and {131, 195} must answer
  // true.
  const std::vector<std::vector<int>> keySets = {{1}, {2}, {3}, {4}, {9}, {2, 4}, {3, 67}, {131, 195}};
  for (const std::u16string& units : cases) {
    const ContCampo record = FromUnits(units);
    for (const std::vector<int>& keys : keySets) {
      SCOPED_TRACE(testing::Message() << "units " << units.size() << " first key " << keys[0]);
      // An entry counts as met by its key alone, even if its value does not fit. In the record
      // where key 2 claims 5 units and has 1, the answer for {2} is true while GetField(2) gives
      // an empty text. HasEntryOf therefore does not promise a readable value.
      bool met = false;
      for (int at = record.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry && !met;
           at = record.NextEntry(at)) {
        for (int key : keys) met = met || record.GetEntryKey(at) == key;
      }
      const ContCampo::FieldKeys prepared(keys.data(), static_cast<int>(keys.size()));
      EXPECT_EQ(record.HasEntryOf(prepared), met);
    }
  }
}
