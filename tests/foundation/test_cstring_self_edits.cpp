// Edits whose text is the string's own (or shares its block), for the wide and
// the narrow string alike: they must work on a copy, and a refused edit must
// leave the text as it was.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/StringBlock_p.h"

namespace {

struct AllocationLimit {
  explicit AllocationLimit(size_t bytes) { strblock::SetAllocationLimitForTests(bytes); }
  ~AllocationLimit() { strblock::SetAllocationLimitForTests(0); }
};

// Two empty strings share the one empty block, so replacing a range of one
// with the other looked like replacing it with itself; the copy taken for
// that was empty too, on the same block, and the call recursed until the
// stack ran out. It must simply answer true and leave the string empty.
TEST(CStringSelfEdits, EmptyRangeReplacedByAnEmptyText) {
  CStringW w;
  const CStringW otherW;
  EXPECT_TRUE(w.ReplaceRange(0, 0, otherW));
  EXPECT_TRUE(w.ReplaceRange(0, 5, w));
  EXPECT_TRUE(w.IsEmpty());
  EXPECT_EQ(w.GetData(), otherW.GetData());

  CStringA a;
  const CStringA otherA;
  EXPECT_TRUE(a.ReplaceRange(0, 0, otherA));
  EXPECT_TRUE(a.ReplaceRange(-1, 3, a));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), otherA.GetData());

  // A private empty block (emptied, buffer kept) with itself.
  CStringA kept("abc");
  kept.Empty();
  EXPECT_TRUE(kept.ReplaceRange(0, 0, kept));
  EXPECT_EQ(kept.View(), "");
}

TEST(CStringSelfEdits, NarrowInsertAndReplaceWithItself) {
  CStringA s("abcdef");
  EXPECT_TRUE(s.Insert(s, 2));
  EXPECT_EQ(s.View(), "ababcdefcdef");

  CStringA t("xyz");
  EXPECT_TRUE(t.ReplaceRange(1, 2, t));
  EXPECT_EQ(t.View(), "xxyzz");

  // A copy sharing the block counts as the string's own text too; the copy
  // keeps its text.
  const CStringA shared(t);
  EXPECT_TRUE(t.Insert(shared, 0));
  EXPECT_EQ(t.View(), "xxyzzxxyzz");
  EXPECT_EQ(shared.View(), "xxyzz");
  EXPECT_EQ(shared.GetRefCount(), 1);
}

// The copy fits under the limit but the grown text does not: the edit is
// refused and the text stays whole.
TEST(CStringSelfEdits, RefusedGrowthLeavesTheText) {
  const std::u16string forty(40, u'w');
  CStringW w(forty.c_str());
  CStringA a(std::string(40, 'a').c_str());
  const AllocationLimit limit(64 * sizeof(char16_t));
  EXPECT_FALSE(w.Insert(w, 3));
  EXPECT_FALSE(w.ReplaceRange(0, 1, w));
  EXPECT_EQ(w.View(), forty);

  EXPECT_TRUE(a.Insert(a, 3));  // 81 bytes round to 128: within the limit
  EXPECT_EQ(a.View(), std::string(80, 'a'));
  EXPECT_FALSE(a.ReplaceRange(0, 0, a));  // 161 bytes would need 192
  EXPECT_EQ(a.View(), std::string(80, 'a'));
}

}  // namespace
