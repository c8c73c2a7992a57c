// The rows of the texts page: pairs of two numbered-field records, edited as
// rows and written back in row order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ContCampo.h"
#include "shell/ChiaveTestoRighe.h"

namespace {

// Numbers left out of the list stay unset in the record, which is how the tests below make gaps.
ContCampo Record(std::initializer_list<std::pair<int, const char16_t*>> fields) {
  ContCampo record;
  for (const auto& [key, text] : fields) record.SetField(key, CStringW(text));
  return record;
}

// "key=value" per row.
std::vector<std::string> Pairs(const ChiaveTestoRighe& rows) {
  // Reading both columns by row index lets one comparison cover the count, the order and the
  // texts. A row with neither key nor value shows as "=".
  std::vector<std::string> pairs;
  for (int i = 0; i < rows.GetRows().GetCount(); ++i) {
    pairs.push_back(rows.GetKey(i).ToStdUtf8() + "=" + rows.GetValue(i).ToStdUtf8());
  }
  return pairs;
}

}  // namespace

TEST(ChiaveTestoRighe, RowsRunToTheHighestFieldAndShowKeyAndValueInTwoColumns) {
  ChiaveTestoRighe rows;
  // The keys reach field 5 and the values only field 2, so the longer record sets the row count.
  // Fields 3 and 4 are set in neither and still give a row each, which keeps Zip on the fifth row
  // and so on field 5.
  rows.Build(Record({{1, u"Name"}, {2, u"City"}, {5, u"Zip"}}), Record({{1, u"Miller"}, {2, u"Bern"}}));
  EXPECT_EQ(Pairs(rows), (std::vector<std::string>{"Name=Miller", "City=Bern", "=", "=", "Zip="}));
  const ContCampo* first = rows.GetRows().GetAt(0);
  EXPECT_EQ(first->GetField(ChiaveTestoRighe::kShownField).ToStdUtf8(), "Name \tMiller");
  EXPECT_EQ(first->GetField(ChiaveTestoRighe::kSortField).ToStdUtf8(), "Name");
}

// A value whose key field is empty used to be dropped at the next save.
TEST(ChiaveTestoRighe, AValueWithoutKeyIsKept) {
  ChiaveTestoRighe rows;
  ContCampo keys = Record({{1, u"A"}});
  ContCampo values = Record({{1, u"a"}, {3, u"orphan"}});
  rows.Build(keys, values);
  // WriteTo goes back into the records Build read. The third row has an empty key but keeps its
  // place, so its value returns to field 3.
  rows.WriteTo(keys, values);
  EXPECT_EQ(values.GetField(3).ToStdUtf8(), "orphan");
  EXPECT_EQ(keys.GetField(1).ToStdUtf8(), "A");
}

TEST(ChiaveTestoRighe, EntryStateSaysWhatTheTypedPairWouldDo) {
  ChiaveTestoRighe rows;
  rows.Build(Record({{1, u"Name"}}), Record({{1, u"Miller"}}));
  struct Case {
    const char16_t* key;
    const char16_t* value;
    ChiaveTestoRighe::EntryState state;
  };
  // The one row is Name=Miller. An empty key decides the state by itself, even when the typed
  // value matches that row.
  const Case cases[] = {
      {u"", u"Miller", ChiaveTestoRighe::kNoKey},
      {u"Name", u"Miller", ChiaveTestoRighe::kUnchanged},
      {u"City", u"Bern", ChiaveTestoRighe::kNewKey},
      {u"Name", u"Smith", ChiaveTestoRighe::kNewValue},
      {u"name", u"Miller", ChiaveTestoRighe::kNewKey},  // keys compare exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.key).ToStdUtf8() + "=" + CStringW(c.value).ToStdUtf8());
    EXPECT_EQ(rows.GetEntryState(CStringW(c.key), CStringW(c.value)), c.state);
  }
}

TEST(ChiaveTestoRighe, AddModifyRemoveAndValueEqualsKeyRenumberTheRecords) {
  ChiaveTestoRighe rows;
  ContCampo keys = Record({{1, u"Name"}, {2, u"City"}, {3, u"Zip"}});
  ContCampo values = Record({{1, u"Miller"}, {2, u"Bern"}, {3, u"3000"}});
  rows.Build(keys, values);
  EXPECT_TRUE(rows.Put(CStringW(u"Name"), CStringW(u"Smith")));  // modify in place
  EXPECT_TRUE(rows.Put(CStringW(u"Phone"), CStringW(u"031")));   // appended
  // An empty key is refused and adds no row, so "lost" must not turn up in the pairs below.
  EXPECT_FALSE(rows.Put(CStringW(), CStringW(u"lost")));
  EXPECT_TRUE(rows.Remove(CStringW(u"City")));
  EXPECT_FALSE(rows.Remove(CStringW(u"City")));
  // Row indexes start at 0 and count the rows as they are now: with City gone, index 1 is Zip, and
  // its value 3000 becomes "Zip". Three rows are left, so index 3 is one past the end.
  EXPECT_TRUE(rows.SetValueToKey(1));
  EXPECT_FALSE(rows.SetValueToKey(-1));  // no row selected: nothing
  EXPECT_FALSE(rows.SetValueToKey(3));
  // Fields are numbered from 1 in row order, so Zip moves from field 3 to field 2 and Phone takes
  // field 3.
  rows.WriteTo(keys, values);
  EXPECT_EQ(keys.GetHighestKey(), 3);
  EXPECT_EQ(values.GetHighestKey(), 3);
  EXPECT_EQ(Pairs(rows), (std::vector<std::string>{"Name=Smith", "Zip=Zip", "Phone=031"}));
  EXPECT_EQ(keys.GetField(2).ToStdUtf8(), "Zip");
  EXPECT_EQ(values.GetField(2).ToStdUtf8(), "Zip");
  EXPECT_EQ(values.GetField(3).ToStdUtf8(), "031");
}
