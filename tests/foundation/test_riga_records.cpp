// The keyed record store of a row list: records under up to four key parts
// (fields 32010-32013) with single values in field 32020.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

#include "../common/FakeRecordParams.h"
#include "../common/TestText.h"

namespace {

using testtext::U8;

// Stands for a key part that is left out; an absent part and an empty one are the same thing to
// the store.
const CStringW kNone;

using testcommon::FakeParams;

}  // namespace

// The result of SetValue reports a change, not success: false for a repeated value means the row
// already held it.
TEST(RecordStore, SetValueAnswersTrueOnlyWhenSomethingChanged) {
  RigaList store;
  EXPECT_TRUE(store.SetValue(CStringW(u"v1"), u"CARTELLA", u"DATI", u"Nome"));
  EXPECT_FALSE(store.SetValue(CStringW(u"v1"), u"CARTELLA", u"DATI", u"Nome"));
  EXPECT_TRUE(store.SetValue(CStringW(u"v2"), u"CARTELLA", u"DATI", u"Nome"));
  EXPECT_EQ(store.GetCount(), 1);
  // Row ids start at 1 while GetAt counts from 0.
  EXPECT_EQ(store.GetAt(0)->rowId, 1);
  EXPECT_EQ(U8(store.GetValueText(u"CARTELLA", u"DATI", u"Nome")), "v2");
  // Key parts are case-sensitive; another third part is another record.
  EXPECT_TRUE(store.GetValueText(u"cartella", u"DATI", u"Nome").IsEmpty());
  EXPECT_TRUE(store.SetValue(CStringW(u"x"), u"CARTELLA", u"DATI", u"Altro"));
  EXPECT_EQ(store.GetCount(), 2);
  // The second record gets id 2, so overwriting v1 with v2 reused the first row and used up no id.
  EXPECT_EQ(store.GetAt(1)->rowId, 2);
}

TEST(RecordStore, EmptyFirstKeyPartIsRefused) {
  RigaList store;
  // Filled beforehand so that the check below proves a refused GetValue clears its output rather
  // than leaving it alone.
  CStringW out(u"stale");
  EXPECT_FALSE(store.SetValue(CStringW(u"v"), kNone, u"b", u"c"));
  EXPECT_FALSE(store.GetValue(out, kNone, u"b", u"c"));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(store.HasRecord(kNone, kNone, kNone, kNone));
  ContCampo record;
  // Only the second part is set. StoreRecord reads the key from the record's own fields,
  // StoreRecordFields from its arguments, and both need a first part.
  record.SetField(RigaList::kKeyPart2, u"b");
  EXPECT_FALSE(store.StoreRecord(record));
  EXPECT_FALSE(store.StoreRecordFields(record, kNone, u"b", u"c"));
  EXPECT_EQ(store.GetCount(), 0);
}

TEST(RecordStore, EmptyValueKeepsTheRecordWithoutField32020) {
  RigaList store;
  store.SetValue(CStringW(u"1"), u"A", u"B", kNone);
  // Clearing counts as a change because "1" goes away, but the row stays, holding only its key
  // fields.
  EXPECT_TRUE(store.SetValue(CStringW(), u"A", u"B", kNone));
  ASSERT_EQ(store.GetCount(), 1);
  EXPECT_FALSE(store.GetAt(0)->HasAnyField(RigaList::kValueField));
  CStringW out(u"stale");
  // True means that the record exists, even though its value is empty. Callers must not read it as
  // "has a value".
  EXPECT_TRUE(store.GetValue(out, u"A", u"B", kNone));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(store.HasRecord(u"A", u"B", kNone, kNone));
  // The fourth part must match exactly: this row has it empty, so asking for "D" misses.
  EXPECT_FALSE(store.HasRecord(u"A", u"B", kNone, u"D"));
}

TEST(RecordStore, IntegerAndBooleanValues) {
  RigaList store;
  EXPECT_TRUE(store.SetValueInt(42, u"S", u"n", kNone));
  // Returns true because the row is new, although zero is stored as empty text, as the
  // GetValueText check below shows.
  EXPECT_TRUE(store.SetValueInt(0, u"S", u"zero", kNone));
  EXPECT_TRUE(store.SetValue(CStringW(u"x"), u"S", u"flag", kNone));
  EXPECT_EQ(store.GetValueInt(u"S", u"n", kNone), 42);
  EXPECT_TRUE(store.GetValueText(u"S", u"zero", kNone).IsEmpty());

  // Starts at -1 so that the 0 read back is known to have been written by the call.
  int32_t number = -1;
  EXPECT_TRUE(store.GetValueInt(number, u"S", u"zero", kNone));
  EXPECT_EQ(number, 0);
  // A stored zero and a missing record both give 0; only the returned bool tells them apart.
  EXPECT_FALSE(store.GetValueInt(number, u"S", u"absent", kNone));
  EXPECT_EQ(number, 0);

  bool flag = false;
  // The text "x" reads as true, so a flag need not be stored as a number.
  EXPECT_TRUE(store.GetValueBool(flag, u"S", u"flag", kNone));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(store.GetValueBool(flag, u"S", u"zero", kNone));
  EXPECT_FALSE(flag);
  // This overload returns the flag itself, so an absent record looks the same as a stored false.
  EXPECT_FALSE(store.GetValueBool(u"S", u"absent", kNone));
}

TEST(RecordStore, WholeRecordsRoundTripWithoutTheirKeyFields) {
  RigaList store;
  ContCampo record;
  record.SetField(1, u"one");
  record.SetField(1001, u"page");
  EXPECT_TRUE(store.StoreRecordFields(record, u"PARAM", u"Report", u"1"));
  EXPECT_FALSE(record.HasAnyKey(RigaList::kKeyPart1));  // the caller's record is untouched
  // Same key and same fields as the stored row, so nothing changes and the answer is false.
  EXPECT_FALSE(store.StoreRecordFields(record, u"PARAM", u"Report", u"1"));

  ContCampo out;
  out.SetField(9, u"stale");
  // The output is replaced, not merged: stale field 9 disappears. The key fields are stripped too,
  // which is why the result equals the record as it was before storing.
  EXPECT_TRUE(store.GetRecord(out, u"PARAM", u"Report", u"1"));
  EXPECT_TRUE(out.Equals(record));
  EXPECT_FALSE(store.GetRecord(out, u"PARAM", u"Report", u"2"));
  EXPECT_TRUE(out.IsEmpty());
}

TEST(RecordStore, FindRecordReducesToKeysOrReturnsTheStoredRow) {
  RigaList store;
  ContCampo stored;
  stored.SetField(RigaList::kKeyPart1, u"K");
  stored.SetField(RigaList::kKeyPart4, u"4");
  stored.SetField(5, u"five");
  ASSERT_TRUE(store.StoreRecord(stored));

  ContCampo query;
  query.SetField(RigaList::kKeyPart1, u"K");
  query.SetField(RigaList::kKeyPart4, u"4");
  query.SetField(7, u"noise");
  // The query is both input and output. On a hit it becomes the whole stored row, keys included:
  // field 7 is dropped and field 5 appears.
  EXPECT_TRUE(store.FindRecord(query));
  EXPECT_TRUE(query.Equals(stored));

  ContCampo missing;
  missing.SetField(RigaList::kKeyPart1, u"K");
  missing.SetField(7, u"noise");
  EXPECT_FALSE(store.FindRecord(missing));  // fourth part differs (empty)
  // On a miss the query is cut down to its key fields, so the noise in field 7 goes and only the
  // first part remains.
  EXPECT_EQ(missing.CountNonEmpty(), 1);
  EXPECT_EQ(U8(missing.GetField(RigaList::kKeyPart1)), "K");
}

TEST(RecordStore, RemoveRecordsByKeyParts) {
  struct Case {
    const char* name;
    const char16_t* k1;
    const char16_t* k2;
    const char16_t* k3;
    bool result;
    int left;
  };
  // Given parts must form an unbroken run from the first; empty ones after it match anything. Of
  // the five rows, "A" removes four and leaves 1, "A","x" removes two and leaves 3. A gap or an
  // empty first part removes nothing.
  const Case cases[] = {
      {"first part only", u"A", u"", u"", true, 1},
      {"first two parts", u"A", u"x", u"", true, 3},
      {"all three parts", u"A", u"x", u"1", true, 4},
      {"third without second", u"A", u"", u"1", false, 5},
      {"empty first part", u"", u"", u"", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList store;
    store.SetValue(CStringW(u"v"), u"A", u"x", u"1");
    store.SetValue(CStringW(u"v"), u"A", u"x", u"2");
    store.SetValue(CStringW(u"v"), u"A", u"y", u"1");
    store.SetValue(CStringW(u"v"), u"A", kNone, kNone);
    store.SetValue(CStringW(u"v"), u"B", u"x", u"1");
    EXPECT_EQ(store.RemoveRecords(c.k1, c.k2, c.k3), c.result);
    EXPECT_EQ(store.GetCount(), c.left);
    // This row shares "x" and "1" with a row under "A", so it survives only if the first part is
    // compared as well.
    EXPECT_TRUE(store.HasRecord(u"B", u"x", u"1", kNone));
  }
}

TEST(RecordStore, CopyRecordsMatchingTakesTheGivenParts) {
  RigaList source;
  source.SetValue(CStringW(u"1"), u"PREFERITI", u"Report", u"a");
  source.SetValue(CStringW(u"2"), u"PREFERITI", u"Other", u"a");
  source.SetValue(CStringW(u"3"), u"MAINWINDOW", u"PLACEMENT", kNone);

  RigaList target;
  EXPECT_FALSE(target.CopyRecordsMatching(source, kNone, u"Report", kNone));
  // A third part without a second is refused, as in RemoveRecords.
  EXPECT_FALSE(target.CopyRecordsMatching(source, u"PREFERITI", kNone, u"a"));
  EXPECT_EQ(target.GetCount(), 0);

  EXPECT_TRUE(target.CopyRecordsMatching(source, u"PREFERITI", u"Report", kNone));
  EXPECT_EQ(target.GetCount(), 1);
  // The matching row is already there with the same value, so the copy changes nothing and returns
  // false.
  EXPECT_FALSE(target.CopyRecordsMatching(source, u"PREFERITI", u"Report", kNone));
  EXPECT_TRUE(target.CopyRecordsMatching(source, u"PREFERITI", kNone, kNone));
  EXPECT_EQ(target.GetCount(), 2);
  // With no parts at all everything is copied, unlike RemoveRecords, which refuses an empty first
  // part.
  EXPECT_TRUE(target.CopyRecordsMatching(source, kNone, kNone, kNone));
  EXPECT_EQ(target.GetCount(), 3);
  EXPECT_EQ(U8(target.GetValueText(u"MAINWINDOW", u"PLACEMENT", kNone)), "3");
}

TEST(RecordStore, RefreshRecordsFromTakesOnlyRecordsBothHave) {
  RigaList mine;
  mine.SetValue(CStringW(u"old"), u"A", u"1", kNone);
  mine.SetValue(CStringW(u"same"), u"A", u"2", kNone);
  mine.SetValue(CStringW(u"mine"), u"A", u"3", kNone);
  RigaList theirs;
  theirs.SetValue(CStringW(u"new"), u"A", u"1", kNone);
  theirs.SetValue(CStringW(u"same"), u"A", u"2", kNone);
  theirs.SetValue(CStringW(u"extra"), u"A", u"4", kNone);

  // True because "A","1" goes from old to new. The second call finds no difference left and
  // returns false.
  EXPECT_TRUE(mine.RefreshRecordsFrom(theirs));
  EXPECT_FALSE(mine.RefreshRecordsFrom(theirs));
  EXPECT_EQ(U8(mine.GetValueText(u"A", u"1", kNone)), "new");
  EXPECT_EQ(U8(mine.GetValueText(u"A", u"3", kNone)), "mine");
  EXPECT_FALSE(mine.HasRecord(u"A", u"4", kNone, kNone));
}

TEST(RecordStore, MergeValuesFromSetsEveryValueWithoutTheFourthPart) {
  RigaList mine;
  mine.SetValue(CStringW(u"old"), u"A", u"1", kNone);
  RigaList theirs;
  theirs.SetValue(CStringW(u"new"), u"A", u"1", kNone);
  // Built by hand because SetValue takes only three key parts.
  ContCampo fourth;
  fourth.SetField(RigaList::kKeyPart1, u"A");
  fourth.SetField(RigaList::kKeyPart2, u"2");
  fourth.SetField(RigaList::kKeyPart4, u"x");
  fourth.SetField(RigaList::kValueField, u"v4");
  theirs.StoreRecord(fourth);

  // Unlike RefreshRecordsFrom, this adds rows that are missing here. "v4" lands under "A","2" with
  // an empty fourth part, so the "x" is lost.
  EXPECT_TRUE(mine.MergeValuesFrom(theirs));
  EXPECT_FALSE(mine.MergeValuesFrom(theirs));
  EXPECT_EQ(U8(mine.GetValueText(u"A", u"1", kNone)), "new");
  EXPECT_EQ(U8(mine.GetValueText(u"A", u"2", kNone)), "v4");
  EXPECT_FALSE(mine.HasRecord(u"A", u"2", kNone, u"x"));
}

TEST(RecordStore, ParameterObjectsUseBaseZero) {
  RigaList store;
  FakeParams saved;
  saved.lastPage = 3;
  saved.name = u"Bilancio";
  EXPECT_TRUE(store.SaveObject(saved, u"PARAM", u"Bilancio", kNone));

  FakeParams loaded;
  EXPECT_TRUE(store.LoadObject(loaded, u"PARAM", u"Bilancio", kNone));
  EXPECT_EQ(loaded.loadedBase, 0);
  EXPECT_EQ(loaded.lastPage, 3);
  EXPECT_EQ(U8(loaded.name), "Bilancio");

  FakeParams untouched;
  EXPECT_FALSE(store.LoadObject(untouched, u"PARAM", u"Missing", kNone));
  // Still at its initial -1, which shows that a missing record leaves the object unloaded.
  EXPECT_EQ(untouched.loadedBase, -1);
}

TEST(RecordStore, RemoveRecordKeyFieldsKeepsOtherFields) {
  ContCampo record;
  // Relies on the four key fields having consecutive numbers, 32010 to 32013.
  for (int key = RigaList::kKeyPart1; key <= RigaList::kKeyPart4; ++key) record.SetField(key, u"k");
  record.SetField(RigaList::kValueField, u"v");
  RemoveRecordKeyFields(record);
  EXPECT_EQ(record.CountNonEmpty(), 1);
  EXPECT_EQ(U8(record.GetField(RigaList::kValueField)), "v");
}
