// Row values that share records with their source: the record a reader
// sees (lookups, the whole record written out) is the one a whole copy
// made by ContCampo's own setters would hold, through own-field changes,
// parts dropped and appended, and changes of the source after sharing.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/SharedRowValues.h"

namespace {

ContCampo Record(std::initializer_list<std::pair<int, const char16_t*>> fields) {
  ContCampo record;
  for (const auto& [key, value] : fields) record.SetField(key, value);
  return record;
}

std::u16string Units(const ContCampo& record) { return {record.GetRawBuffer(), record.GetLength()}; }

std::u16string Whole(const SharedRowValues& values) {
  std::u16string units(values.RecordLength(), u'\0');
  values.WriteRecord(units.data());
  return units;
}

// Every lookup of the row answers as the flat record's, one key at a time
// and in one walk.
void ExpectSameLookups(const SharedRowValues& values, const ContCampo& flat) {
  const std::vector<int> keys = {1, 2, 3, 10, 11, 12, 20, 21, 30, 99};
  for (int key : keys) EXPECT_EQ(values.GetFieldView(key), flat.GetFieldView(key)) << key;
  const SharedRowValues::FieldKeys plan(keys.data(), static_cast<int>(keys.size()));
  std::u16string_view got[16];
  std::u16string_view want[16];
  EXPECT_EQ(values.GetFieldViews(plan, got), flat.GetFieldViews(plan.Plan(), want));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(got[i], want[i]) << keys[i];
}

// own [1][2] with the account part (10, 11) after 1 and the source part
// (20, 21) after 2, then own [3].
struct Spliced {
  ContCampo account = Record({{10, u"Cash"}, {11, u"LQ"}});
  ContCampo source = Record({{20, u"20250101"}, {21, u"Row 1"}});
  SharedRowValues values;
  Spliced() {
    const ContCampo own = Record({{1, u"1000"}, {2, u"12.50"}, {3, u"C"}});
    const std::u16string units = Units(own);
    const uint32_t afterFirst = 3 + 4;
    const uint32_t afterSecond = afterFirst + 3 + 5;
    const ContCampo* parts[] = {&account, &source};
    const uint32_t offsets[] = {afterFirst, afterSecond};
    values.Assign(units, parts, offsets, 2);
  }
  static ContCampo Flat() {
    return Record({{1, u"1000"}, {10, u"Cash"}, {11, u"LQ"}, {2, u"12.50"}, {20, u"20250101"}, {21, u"Row 1"},
                   {3, u"C"}});
  }
};

}  // namespace

TEST(SharedRowValuesTest, ShareableRecords) {
  struct Case {
    const char* name;
    ContCampo record;
    bool shareable;
  };
  ContCampo repeated = Record({{20, u"a"}, {21, u"b"}});
  // A second entry of key 20 appended by hand, as a damaged file may hold.
  std::u16string units = Units(repeated);
  units += std::u16string{char16_t{20}, char16_t{1}, char16_t{0}, u'c'};
  repeated.AssignUnits(units.data(), static_cast<uint32_t>(units.size()));
  // Units past the last whole entry: a value longer than the record.
  ContCampo cut = Record({{20, u"a"}});
  std::u16string cutUnits = Units(cut);
  cutUnits += std::u16string{char16_t{21}, char16_t{9}, char16_t{0}, u'b'};
  cut.AssignUnits(cutUnits.data(), static_cast<uint32_t>(cutUnits.size()));
  const std::vector<Case> cases = {
      {"empty", ContCampo(), true},
      {"a tail that is no whole entry", cut, false},
      {"own keys elsewhere", Record({{20, u"a"}, {1500, u"b"}}), true},
      {"a key of the own range", Record({{20, u"a"}, {2013, u"1000"}}), false},
      {"the range's last key", Record({{2069, u"x"}}), false},
      {"a repeated key", repeated, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SharedRowValues::IsShareable(c.record, 2001, 2069), c.shareable) << c.name;
    // The walk that also gives two keys' values answers the same and, for
    // a shareable record, the values a lookup gives (empty when absent).
    constexpr int kPicked[2] = {20, 1500};
    std::u16string_view picked[2];
    EXPECT_EQ(SharedRowValues::IsShareable(c.record, 2001, 2069, kPicked, picked), c.shareable) << c.name;
    if (!c.shareable) continue;
    EXPECT_EQ(picked[0], c.record.GetFieldView(20)) << c.name;
    EXPECT_EQ(picked[1], c.record.GetFieldView(1500)) << c.name;
  }
  // A record whose keys are one key asked for and an empty value.
  ContCampo both = Record({{1500, u"b"}, {30, u""}, {20, u"date"}});
  constexpr int kPicked[2] = {20, 1500};
  std::u16string_view picked[2];
  ASSERT_TRUE(SharedRowValues::IsShareable(both, 2001, 2069, kPicked, picked));
  EXPECT_EQ(picked[0], u"date");
  EXPECT_EQ(picked[1], u"b");
}

TEST(SharedRowValuesTest, WholeRecordAndLookupsAsTheCopy) {
  Spliced row;
  const ContCampo flat = Spliced::Flat();
  EXPECT_EQ(Whole(row.values), Units(flat));
  ExpectSameLookups(row.values, flat);
  ContCampo copied;
  ASSERT_TRUE(row.values.CopyRecordTo(copied));
  EXPECT_EQ(Units(copied), Units(flat));
  EXPECT_EQ(copied.GetCapacity(), copied.GetLength() + 1);  // an exact block
  // The parts are the source's blocks, not copies.
  EXPECT_TRUE(row.values.SharesBlockOf(row.source));
  EXPECT_TRUE(row.values.SharesBlockOf(row.account));
  EXPECT_FALSE(row.values.SharesBlockOf(Spliced::Flat()));
}

TEST(SharedRowValuesTest, OwnFieldChangesAsOnTheCopy) {
  // Each step on the row and on a whole copy: the records stay the same.
  struct Step {
    int key;
    const char16_t* value;
  };
  const std::vector<Step> steps = {
      {3, u"P1"},      // the last own entry, after both parts
      {1, u"1100"},    // the first: both parts move back
      {2, u""},        // removed: the source part moves back
      {30, u"open"},   // a new key, at the end
      {30, u"paid"},   // set again
      {99, u""},       // absent: nothing changes
      {2, u"-7.00"},   // back, at the end
  };
  Spliced row;
  ContCampo flat = Spliced::Flat();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    EXPECT_EQ(row.values.SetOwnField(step.key, step.value), ContCampo::kSetOk);
    flat.SetField(step.key, step.value);
    EXPECT_EQ(Whole(row.values), Units(flat));
    ExpectSameLookups(row.values, flat);
  }
}

TEST(SharedRowValuesTest, PartDroppedAndAppendedAsTheCopyRewritten) {
  // The account data taken out and set again after every other entry, as
  // setting its fields on a whole copy puts them.
  Spliced row;
  ContCampo flat = Spliced::Flat();
  row.values.DropPart(0);
  flat.RemoveField(10);
  flat.RemoveField(11);
  EXPECT_EQ(Whole(row.values), Units(flat));
  const ContCampo other = Record({{10, u"Bank"}, {12, u"new"}});
  row.values.AppendPart(other);
  row.values.SetOwnField(30, u"after");
  flat.SetField(10, u"Bank");
  flat.SetField(12, u"new");
  flat.SetField(30, u"after");
  EXPECT_EQ(Whole(row.values), Units(flat));
  ExpectSameLookups(row.values, flat);
  EXPECT_EQ(row.values.PartCount(), 2);
}

TEST(SharedRowValuesTest, MovedAndCopiedRowsKeepTheRecord) {
  Spliced row;
  SharedRowValues moved(std::move(row.values));
  EXPECT_EQ(Whole(moved), Units(Spliced::Flat()));
  EXPECT_TRUE(moved.SharesBlockOf(row.source));
  SharedRowValues copy(moved);
  SharedRowValues assigned;
  assigned = std::move(copy);
  EXPECT_EQ(Whole(assigned), Units(Spliced::Flat()));
  EXPECT_EQ(Whole(moved), Units(Spliced::Flat()));
  // A change of one copy's own entries leaves the other.
  assigned.SetOwnField(1, u"9999");
  EXPECT_EQ(Whole(moved), Units(Spliced::Flat()));
  EXPECT_EQ(assigned.GetFieldView(1), u"9999");
}

TEST(SharedRowValuesTest, SourceChangedAfterwardsLeavesTheRow) {
  Spliced row;
  row.source.SetField(20, u"20991231");
  row.source.SetField(22, u"added");
  row.account = ContCampo();
  EXPECT_EQ(Whole(row.values), Units(Spliced::Flat()));
  EXPECT_EQ(row.values.GetFieldView(20), u"20250101");
  EXPECT_TRUE(row.values.GetFieldView(22).empty());
}

// Own values that end values before them (an amount, its credit, its
// amount by section), a value too long for one unit of length and a value
// of one unit: the record and every lookup are the whole copy's, through
// copies and changes of the entry the others' units stand in.
TEST(SharedRowValuesTest, OwnValuesEndingOthersReadAsTheCopy) {
  const std::u16string longValue(0x8000 + 5, u'x');
  ContCampo flat = Record({{1, u"1000"}, {2, u"-12.50"}, {3, u"12.50"}, {10, u"12.50"}, {11, u"0"}, {12, u"0"},
                           {20, u"2.50"}, {21, longValue.c_str()}, {30, u"x"}, {31, u"-12.50"}});
  const ContCampo source = Record({{40, u"20250101"}, {41, u"12.50"}});
  SharedRowValues values;
  const std::u16string units = Units(flat);
  const ContCampo* parts[] = {&source};
  const uint32_t offsets[] = {static_cast<uint32_t>(units.size())};
  values.Assign(units, parts, offsets, 1);
  ContCampo whole = flat;
  whole.SetField(40, u"20250101");
  whole.SetField(41, u"12.50");
  EXPECT_EQ(Whole(values), Units(whole));
  const std::vector<int> keys = {1, 2, 3, 10, 11, 12, 20, 21, 30, 31, 40, 41, 99};
  const auto expectLookups = [&keys](const SharedRowValues& row, const ContCampo& copy) {
    for (int key : keys) EXPECT_EQ(row.GetFieldView(key), copy.GetFieldView(key)) << key;
    const SharedRowValues::FieldKeys plan(keys.data(), static_cast<int>(keys.size()));
    std::u16string_view got[16];
    std::u16string_view want[16];
    EXPECT_EQ(row.GetFieldViews(plan, got), copy.GetFieldViews(plan.Plan(), want));
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(got[i], want[i]) << keys[i];
  };
  expectLookups(values, whole);
  SharedRowValues copy(values);
  // The entry whose units the later amounts stand in, changed and removed.
  EXPECT_EQ(values.SetOwnField(2, u"-99.00"), ContCampo::kSetOk);
  EXPECT_EQ(values.SetOwnField(3, u""), ContCampo::kSetOk);
  ContCampo changed = flat;
  changed.SetField(2, u"-99.00");
  changed.RemoveField(3);
  // The part stood after every own entry: it moves back with them.
  ContCampo rewritten;
  for (int at = changed.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = changed.NextEntry(at)) {
    const int key = changed.GetEntryKey(at);
    if (key == 2) continue;
    rewritten.SetField(key, changed.GetField(key));
  }
  rewritten.SetField(40, u"20250101");
  rewritten.SetField(41, u"12.50");
  rewritten.SetField(2, u"-99.00");
  EXPECT_EQ(Whole(values), Units(rewritten));
  expectLookups(values, rewritten);
  EXPECT_EQ(Whole(copy), Units(whole));
  expectLookups(copy, whole);
}

// The own entries written one by one with the writer are those Assign keeps
// of the same entries laid out as a record: the same whole record, the same
// lookups, with values that end others, a long value and parts between.
TEST(SharedRowValuesTest, OwnWriterKeepsWhatAssignOfTheUnitsKeeps) {
  const std::u16string longValue(0x8000 + 5, u'x');
  const ContCampo account = Record({{10, u"Cash"}, {11, u"LQ"}});
  const ContCampo source = Record({{40, u"20250101"}, {41, u"12.50"}});
  const ContCampo before = Record({{1, u"1000"}, {2, u"-12.50"}, {3, u"12.50"}});
  const ContCampo after = Record({{20, u"2.50"}, {21, longValue.c_str()}, {30, u"x"}, {31, u"-12.50"}, {32, u"2.50"}});
  // As a maker lays the record out: the entries before the parts, the
  // parts' places, the entries after them.
  const std::u16string first = Units(before);
  const std::u16string second = Units(after);
  const ContCampo* parts[] = {&account, &source};
  const uint32_t offsets[] = {3 + 4, static_cast<uint32_t>(first.size())};
  SharedRowValues laidOut;
  laidOut.Assign(first + second, parts, offsets, 2);

  SharedRowValues::OwnWriter writer;
  writer.Put(7, u"stale");  // what a row written before left
  writer.Clear();
  writer.Put(1, u"1000");
  EXPECT_EQ(writer.Position(), offsets[0]);
  writer.Put(2, u"-12.50");
  writer.Put(3, u"12.50");
  EXPECT_EQ(writer.Position(), offsets[1]);
  writer.PutUnits(second);
  SharedRowValues written;
  written.Assign(writer, parts, offsets, 2);

  ContCampo whole = Record({{1, u"1000"}, {10, u"Cash"}, {11, u"LQ"}, {2, u"-12.50"}, {3, u"12.50"},
                            {40, u"20250101"}, {41, u"12.50"}, {20, u"2.50"}, {21, longValue.c_str()}, {30, u"x"},
                            {31, u"-12.50"}, {32, u"2.50"}});
  EXPECT_EQ(Whole(written), Units(whole));
  EXPECT_EQ(Whole(written), Whole(laidOut));
  for (int key : {1, 2, 3, 7, 10, 11, 20, 21, 30, 31, 32, 40, 41, 99}) {
    EXPECT_EQ(written.GetFieldView(key), whole.GetFieldView(key)) << key;
  }
  // A writer with no entries: the parts alone.
  writer.Clear();
  SharedRowValues partsOnly;
  const uint32_t atStart[] = {0, 0};
  partsOnly.Assign(writer, parts, atStart, 2);
  EXPECT_EQ(Whole(partsOnly), Units(Record({{10, u"Cash"}, {11, u"LQ"}, {40, u"20250101"}, {41, u"12.50"}})));
}
