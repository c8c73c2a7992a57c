// RowCellWrites: the cells written together give the row that
// SetFieldIfChanged one after another gives, whether a key is new to the
// row (appended without a walk), present, removed or unchanged, and whether
// the row's record is its own or shared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "accounting/RowCellWrites.h"
#include "foundation/CStringW.h"
#include "foundation/Riga.h"

namespace {

struct Cell {
  int key;
  const char16_t* value;
};

Riga MakeRow(const std::vector<Cell>& cells) {
  Riga row;
  for (const Cell& cell : cells) row.SetField(cell.key, CStringW(cell.value));
  return row;
}

}  // namespace

TEST(RowCellWritesTest, WritesAsSetFieldIfChangedOneAfterAnother) {
  const std::u16string longText(700, u'x');  // past the set's own pool of units
  const struct {
    const char* name;
    std::vector<Cell> row;
    std::vector<Cell> writes;
  } cases[] = {
      {"every key new", {{1, u"a"}, {2, u"b"}}, {{10, u"ten"}, {11, u"eleven"}, {12, u"12"}}},
      {"present, changed and unchanged", {{10, u"old"}, {2, u"b"}, {11, u"same"}},
       {{10, u"new"}, {11, u"same"}, {12, u"twelve"}}},
      {"removed, and an empty value of an absent key", {{10, u"gone"}, {3, u"c"}},
       {{10, u""}, {13, u""}, {14, u"x"}}},
      {"empty row", {}, {{5, u"five"}, {6, u""}}},
      {"nothing differs", {{7, u"seven"}}, {{7, u"seven"}, {8, u""}}},
      {"invalid key", {{1, u"a"}}, {{0, u"zero"}, {2, u"two"}}},
      {"a long value", {{1, u"a"}}, {{2, longText.c_str()}, {3, u"three"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Own, shared, and own with room made beforehand (as a derived row
    // makes room for its cells). The same keys are applied one set after
    // another, then the next case's.
    for (int form : {0, 1, 2}) {
      const bool shared = form == 1;
      const Riga original = MakeRow(c.row);
      Riga expected = original;
      bool expectedChanged = false;
      for (const Cell& cell : c.writes) {
        expectedChanged |= expected.SetFieldIfChanged(cell.key, CStringW(cell.value));
      }
      Riga row = MakeRow(c.row);
      Riga holder;
      if (shared) holder = row;
      if (form == 2) row.values.Reserve(row.values.GetLength() + 1000);
      RowCellWrites writes;
      for (const Cell& cell : c.writes) writes.Add(cell.key, CStringW(cell.value));
      EXPECT_EQ(writes.Apply(row), expectedChanged);
      EXPECT_EQ(std::u16string(row.values.View()), std::u16string(expected.values.View()));
      if (shared) {
        EXPECT_EQ(std::u16string(holder.values.View()), std::u16string(original.values.View()));
      }
      // The set is empty again.
      EXPECT_FALSE(writes.Apply(row));
    }
  }
}

// A derived row taken over by the stored row: the stored row holds the
// derived row's blocks themselves (one holder, no copy) and every other
// member of it; the derived row is left empty; the stored row's old texts
// are let go (a holder of them keeps them).
TEST(RowCellWritesTest, StoredRowTakesTheDerivedRowOver) {
  Riga stored = MakeRow({{1, u"a"}, {2, u"b"}});
  const std::u16string oldValues(stored.values.View());
  stored.SetEnteredText(2, CStringW(u"typed"));
  const Riga oldHolder = stored;
  Riga derived = stored;
  derived.SetField(3, CStringW(u"derived"));
  derived.SetEnteredText(4, CStringW(u"entered"));
  derived.messageLevel = Riga::kLevelError;
  derived.protection = Riga::kProtected;
  derived.rowId = 77;
  const CStringWData* values = derived.values.GetData();
  const CStringWData* texts = derived.enteredTexts.GetData();
  const std::u16string expectedValues(derived.values.View());
  const std::u16string expectedTexts(derived.enteredTexts.View());
  ContBase::TakeDerivedRow(stored, derived);
  EXPECT_EQ(stored.values.GetData(), values);
  EXPECT_EQ(stored.enteredTexts.GetData(), texts);
  EXPECT_EQ(stored.values.GetRefCount(), 1);
  EXPECT_EQ(std::u16string(stored.values.View()), expectedValues);
  EXPECT_EQ(std::u16string(stored.enteredTexts.View()), expectedTexts);
  EXPECT_EQ(stored.messageLevel, Riga::kLevelError);
  EXPECT_EQ(stored.protection, Riga::kProtected);
  EXPECT_EQ(stored.rowId, 77);
  EXPECT_TRUE(derived.IsEmpty());
  EXPECT_EQ(std::u16string(oldHolder.values.View()), oldValues);
  EXPECT_EQ(oldHolder.values.GetRefCount(), 1);
}
