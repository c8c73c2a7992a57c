// Rows and row lists: row work, lookups, counts, the chained row hash, the
// key index of a column and filtered copies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StringBlock_p.h"
#include "foundation/StruFiltroRighe.h"
#include "foundation/TipoChiaviContainer.h"
#include "../common/TestText.h"

namespace {

using testtext::U8;

Riga MakeRow(std::initializer_list<std::pair<int, const char16_t*>> fields) {
  Riga row;
  for (const auto& [key, text] : fields) row.SetField(key, text);
  return row;
}

// A list whose rows hold column 10 = each text, numbered 1, 2, 3 ...
RigaList MakeList(std::initializer_list<const char16_t*> texts) {
  RigaList list;
  for (const char16_t* text : texts) list.AppendRow(MakeRow({{10, text}}), true);
  return list;
}

std::vector<std::string> Column(const RigaList& list, int key) {
  std::vector<std::string> out;
  for (const auto& row : list) out.push_back(U8(row->GetField(key)));
  return out;
}

// A row with every member set from the number and every text from the
// value; the rare parts only when asked.
Riga FullRow(const char16_t* value, int number, bool rare) {
  Riga row = MakeRow({{5, value}});
  row.SetEnteredText(5, value);
  row.rowId = number;
  row.protection = number % 3;
  row.messageLevel = number % 2 + 1;
  row.newPage = number % 2 == 0;
  row.textStyle = 0x400 | number;
  row.sourceIndex = number + 1;
  row.attribute1 = number + 2;
  row.attribute2 = number + 3;
  row.attribute3 = number + 4;
  row.copyMark = number + 5;
  if (rare) {
    row.EditTransientText() = value;
    row.EditFieldSet2().SetField(1, value);
    row.EditFieldSet3().SetField(2, value);
  }
  return row;
}

// Every member and text of the two rows is the same.
void ExpectSameRow(const Riga& a, const Riga& b) {
  EXPECT_EQ(std::u16string(a.values.View()), std::u16string(b.values.View()));
  EXPECT_EQ(std::u16string(a.enteredTexts.View()), std::u16string(b.enteredTexts.View()));
  EXPECT_EQ(a.rowId, b.rowId);
  EXPECT_EQ(a.protection, b.protection);
  EXPECT_EQ(a.messageLevel, b.messageLevel);
  EXPECT_EQ(a.newPage, b.newPage);
  EXPECT_EQ(a.textStyle, b.textStyle);
  EXPECT_EQ(a.sourceIndex, b.sourceIndex);
  EXPECT_EQ(a.attribute1, b.attribute1);
  EXPECT_EQ(a.attribute2, b.attribute2);
  EXPECT_EQ(a.attribute3, b.attribute3);
  EXPECT_EQ(a.copyMark, b.copyMark);
  EXPECT_EQ(U8(a.GetTransientText()), U8(b.GetTransientText()));
  EXPECT_EQ(std::u16string(a.GetFieldSet2().View()), std::u16string(b.GetFieldSet2().View()));
  EXPECT_EQ(std::u16string(a.GetFieldSet3().View()), std::u16string(b.GetFieldSet3().View()));
}

}  // namespace

// --- Riga -------------------------------------------------------------------

TEST(Riga, NewRowHasDefaults) {
  Riga row;
  EXPECT_EQ(row.rowId, 0);
  EXPECT_EQ(row.sourceIndex, -1);
  EXPECT_EQ(row.protection, 0);
  EXPECT_EQ(row.messageLevel, 0);
  EXPECT_FALSE(row.newPage);
  EXPECT_TRUE(row.IsEmpty());
}

TEST(Riga, CopyKeepsEveryMemberAndCopyConstructorWithMarkSetsIt) {
  Riga row = MakeRow({{5, u"five"}});
  row.SetEnteredText(5, u"5");
  row.rowId = 7;
  row.protection = Riga::kLocked;
  row.messageLevel = 2;
  row.newPage = true;
  row.textStyle = 0x400 | 120;
  row.sourceIndex = 3;
  row.attribute1 = 11;
  row.attribute2 = 12;
  row.attribute3 = 13;
  row.EditTransientText() = u"t";
  row.EditFieldSet2().SetField(1, u"x");
  row.EditFieldSet3().SetField(2, u"y");
  row.copyMark = 4;

  Riga copy;
  copy.Assign(row);
  const Riga marked(row, 9);
  for (const Riga* r : {static_cast<const Riga*>(&copy), &marked}) {
    EXPECT_EQ(U8(r->GetField(5)), "five");
    EXPECT_EQ(U8(r->GetEnteredText(5)), "5");
    EXPECT_EQ(r->rowId, 7);
    EXPECT_EQ(r->protection, Riga::kLocked);
    EXPECT_EQ(r->messageLevel, 2);
    EXPECT_TRUE(r->newPage);
    EXPECT_EQ(r->textStyle, 0x400 | 120);
    EXPECT_EQ(r->sourceIndex, 3);
    EXPECT_EQ(r->attribute1 + r->attribute2 + r->attribute3, 36);
    EXPECT_EQ(U8(r->GetTransientText()), "t");
    EXPECT_EQ(U8(r->GetFieldSet2().GetField(1)), "x");
    EXPECT_EQ(U8(r->GetFieldSet3().GetField(2)), "y");
  }
  EXPECT_EQ(copy.copyMark, 4);
  EXPECT_EQ(marked.copyMark, 9);

  // Copies are independent, their rarely used parts too.
  copy.SetField(5, u"changed");
  EXPECT_EQ(U8(row.GetField(5)), "five");
  copy.EditFieldSet2().SetField(1, u"other");
  copy.EditTransientText() = u"u";
  EXPECT_EQ(U8(row.GetFieldSet2().GetField(1)), "x");
  EXPECT_EQ(U8(row.GetTransientText()), "t");
  EXPECT_EQ(U8(marked.GetFieldSet2().GetField(1)), "x");

  // A row without them reads them empty, and a copy over a row that had
  // them takes them away.
  const Riga plain;
  EXPECT_TRUE(plain.GetTransientText().IsEmpty());
  EXPECT_TRUE(plain.GetFieldSet2().IsEmpty());
  EXPECT_TRUE(plain.GetFieldSet3().IsEmpty());
  copy.Assign(plain);
  EXPECT_TRUE(copy.GetTransientText().IsEmpty());
  EXPECT_TRUE(copy.GetFieldSet2().IsEmpty());
  EXPECT_TRUE(copy.GetFieldSet3().IsEmpty());
  Riga again(plain);
  again.Assign(row);
  EXPECT_EQ(U8(again.GetFieldSet3().GetField(2)), "y");
}

// Trading contents leaves a row as Assign leaves it, every member and rare
// part, with the other row's blocks themselves (no copy, no count), and the
// other row holding this row's former blocks and rare parts; a row with
// rare parts and one without trade them in both directions.
TEST(Riga, TradeContentsEndsAsAssignWithoutCopying) {
  const struct {
    bool targetRare, sourceRare;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.targetRare << c.sourceRare);
    Riga target = FullRow(u"old", 20, c.targetRare);
    Riga source = FullRow(u"new", 31, c.sourceRare);
    Riga expected(target);
    expected.Assign(source);
    const Riga formerTarget(target);
    const Riga formerSource(source);
    const CStringWData* sourceValues = source.values.GetData();
    const CStringWData* sourceTexts = source.enteredTexts.GetData();
    const CStringWData* targetValues = target.values.GetData();
    const CStringWData* targetTexts = target.enteredTexts.GetData();
    target.TradeContents(source);
    ExpectSameRow(target, expected);
    EXPECT_EQ(target.values.GetData(), sourceValues);
    EXPECT_EQ(target.enteredTexts.GetData(), sourceTexts);
    EXPECT_EQ(source.values.GetData(), targetValues);
    EXPECT_EQ(source.enteredTexts.GetData(), targetTexts);
    // The source keeps its own members but for the traded parts.
    EXPECT_EQ(std::u16string(source.values.View()), std::u16string(formerTarget.values.View()));
    EXPECT_EQ(U8(source.GetTransientText()), U8(formerTarget.GetTransientText()));
    EXPECT_EQ(std::u16string(source.GetFieldSet2().View()),
              std::u16string(formerTarget.GetFieldSet2().View()));
    EXPECT_EQ(source.rowId, formerSource.rowId);
    EXPECT_EQ(source.copyMark, formerSource.copyMark);
  }
  Riga row = FullRow(u"self", 7, true);
  row.TradeContents(row);
  ExpectSameRow(row, FullRow(u"self", 7, true));
}

// Rows made while a block pool is in use lie in its chunks; deleting one,
// or a copy of one, gives its memory back where it came from, on any thread
// and after the pool has ended (the test build's leak check finds a chunk
// never freed).
TEST(Riga, PooledRowsAreDeletedWhereTheyCameFrom) {
  std::vector<std::unique_ptr<Riga>> rows;
  {
    BlockPool pool;
    for (int i = 0; i < 20000; ++i) {
      rows.push_back(Riga::NewPooled());
      rows.back()->rowId = i + 1;
      rows.back()->SetField(1, u"pooled");
    }
    rows[3]->EditFieldSet2().SetField(7, u"rare");
  }
  rows.push_back(Riga::NewPooled());  // no pool in use: allocated alone
  rows.back()->rowId = 20001;
  const auto copy = std::make_unique<Riga>(*rows[3]);
  EXPECT_EQ(copy->rowId, 4);
  EXPECT_EQ(U8(copy->GetField(1)), "pooled");
  EXPECT_EQ(U8(copy->GetFieldSet2().GetField(7)), "rare");
  EXPECT_EQ(rows[19999]->rowId, 20000);
  rows.erase(rows.begin(), rows.begin() + 10000);
  std::thread([moved = std::move(rows)]() mutable { moved.clear(); }).join();
  EXPECT_EQ(U8(copy->GetField(1)), "pooled");
}

// A row taken into the pool in use is the row that TradeContents would
// make of it, every member and rare part, with each text copied into a block
// of exactly its size in that pool, while the source is left with no texts
// and no rare parts; the former row deleted, its chunk goes back to the
// system even while the rows taken from it live on. Without a pool the row
// and its exact blocks are allocated alone; a text whose copy cannot be had
// is shared instead of lost.
TEST(Riga, NewPooledTakingMovesTheRowIntoThePoolInUse) {
  for (bool rare : {false, true}) {
    SCOPED_TRACE(rare);
    const size_t chunksBefore = strblock::PoolChunkCountForTests();
    std::unique_ptr<Riga> read;
    {
      BlockPool pool;  // as a file's rows are read: the row and its texts in the chunk
      Riga full = FullRow(u"read", 9, rare);
      read = Riga::NewPooledTaking(full);
    }
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 1);
    // The derived row shares the read row's texts but for a changed value.
    Riga derived(*read);
    derived.SetField(6, u"derived");
    Riga expected = FullRow(u"read", 9, rare);
    expected.SetField(6, u"derived");
    std::unique_ptr<Riga> taken;
    {
      BlockPool pool;
      taken = Riga::NewPooledTaking(derived);
    }
    ExpectSameRow(*taken, expected);
    EXPECT_TRUE(taken->IsPooled());
    const Riga& row = *taken;
    for (const ContCampo* text : {&row.values, &row.enteredTexts, &row.GetFieldSet2(), &row.GetFieldSet3()}) {
      if (text->IsEmpty()) continue;
      EXPECT_EQ(text->GetData()->pooled, 1u);
      EXPECT_EQ(text->GetCapacity(), text->GetLength() + 1);
      EXPECT_EQ(text->GetRefCount(), 1);
    }
    EXPECT_TRUE(derived.values.IsEmpty());
    EXPECT_TRUE(derived.enteredTexts.IsEmpty());
    EXPECT_TRUE(derived.GetFieldSet2().IsEmpty());
    EXPECT_TRUE(derived.GetTransientText().IsEmpty());
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 2);
    read.reset();
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 1);
    ExpectSameRow(*taken, expected);
    taken.reset();
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
  }

  Riga source = FullRow(u"alone", 4, true);
  const Riga expected(source);
  const std::unique_ptr<Riga> alone = Riga::NewPooledTaking(source);
  ExpectSameRow(*alone, expected);
  EXPECT_FALSE(alone->IsPooled());
  EXPECT_EQ(alone->values.GetData()->pooled, 0u);
  EXPECT_EQ(alone->values.GetCapacity(), alone->values.GetLength() + 1);

  Riga kept = FullRow(u"no memory for a copy", 5, false);
  const CStringWData* keptValues = kept.values.GetData();
  strblock::SetAllocationLimitForTests(16);
  const std::unique_ptr<Riga> shared = Riga::NewPooledTaking(kept);
  strblock::SetAllocationLimitForTests(0);
  EXPECT_EQ(shared->values.GetData(), keptValues);
  EXPECT_EQ(U8(shared->GetField(5)), "no memory for a copy");
}

TEST(Riga, RemoveFieldAndHasAnyFieldSeeValuesAndEnteredTexts) {
  Riga row;
  row.SetEnteredText(3, u"typed");
  EXPECT_TRUE(row.HasAnyField(1, 2, 3));
  EXPECT_FALSE(row.HasAnyField(1, 2));
  EXPECT_FALSE(row.IsEmpty());
  row.SetField(3, u"value");
  row.RemoveField(3);
  EXPECT_FALSE(row.HasAnyField(3));
  EXPECT_TRUE(row.IsEmpty());
}

TEST(Riga, SetFieldDecimalDropsEnteredTextAndComputes) {
  Riga row = MakeRow({{7, u"5.00"}});
  row.SetEnteredText(7, u"5");
  EXPECT_EQ(row.SetFieldDecimal(7, CStringW(u"1.255"), 2, 3, ContCampo::kDecimalAdd), 0);
  EXPECT_EQ(U8(row.GetField(7)), "6.26");
  EXPECT_TRUE(row.GetEnteredText(7).IsEmpty());
  // Subtracting everything leaves the field empty.
  row.SetFieldDecimal(7, CStringW(u"6.26"), 2, 3, ContCampo::kDecimalSubtract);
  EXPECT_FALSE(row.HasAnyField(7));
}

TEST(Riga, SetMessageLevelAnswersWhetherItChanged) {
  Riga row;
  EXPECT_TRUE(row.SetMessageLevel(2));
  EXPECT_FALSE(row.SetMessageLevel(2));
  EXPECT_EQ(row.messageLevel, 2);
}

TEST(Riga, RenameKeyRenamesValuesAndEnteredTexts) {
  Riga row = MakeRow({{1350, u"10"}});
  row.SetEnteredText(1350, u"ten");
  row.RenameKey(1350, 1351);
  EXPECT_EQ(U8(row.GetField(1351)), "10");
  EXPECT_EQ(U8(row.GetEnteredText(1351)), "ten");
  EXPECT_FALSE(row.HasAnyField(1350));
}

// --- RigaList: rows ---------------------------------------------------------

TEST(RigaList, PositionWithoutRowAnswersFalseOrTwo) {
  RigaList list = MakeList({u"a"});
  CStringW out(u"stale");
  EXPECT_FALSE(list.GetField(1, 10, out));
  EXPECT_TRUE(out.IsEmpty());
  out = u"stale";
  EXPECT_FALSE(list.GetEnteredText(-1, 10, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(list.SetField(1, 10, CStringW(u"x")), RigaList::kNoRow);
  EXPECT_EQ(list.SetEnteredText(5, 10, CStringW(u"x")), RigaList::kNoRow);
  EXPECT_EQ(list.SetFieldDecimal(1, 10, CStringW(u"1"), 2, 1, 0), RigaList::kNoRow);
  EXPECT_FALSE(list.RemoveField(1, 10));
  EXPECT_FALSE(list.SetMessageLevel(1, 2));
  EXPECT_TRUE(list.IsRowProtected(1));
  EXPECT_FALSE(list.IsRowProtected(0));
  EXPECT_FALSE(list.DeleteRow(1));
  Riga row;
  EXPECT_FALSE(list.GetRow(-1, row));
  EXPECT_FALSE(list.SetRow(1, row));
  EXPECT_EQ(list.GetCount(), 1);
}

// Exchanging puts the row itself in the list and hands back the one that
// was there; a position without a row, or no row, changes nothing and
// hands back what was given.
TEST(RigaList, ExchangeRowHandsBackTheRowNotInTheList) {
  RigaList list = MakeList({u"a", u"b"});
  const Riga* second = list.GetAt(1);
  auto made = std::make_unique<Riga>(MakeRow({{10, u"new"}}));
  const Riga* placed = made.get();
  std::unique_ptr<Riga> former = list.ExchangeRow(1, std::move(made));
  EXPECT_EQ(former.get(), second);
  EXPECT_EQ(list.GetAt(1), placed);
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "new"}));
  for (int32_t position : {-1, 2}) {
    SCOPED_TRACE(position);
    const Riga* given = former.get();
    former = list.ExchangeRow(position, std::move(former));
    EXPECT_EQ(former.get(), given);
    EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "new"}));
  }
  EXPECT_EQ(list.ExchangeRow(0, nullptr), nullptr);
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "new"}));
}

// Reordering puts the rows themselves (not copies) in the order given, the
// row that goes to each place named by its position; an order that does
// not name every position once changes nothing.
TEST(RigaList, ReorderRowsMovesTheRowsThemselvesOrChangesNothing) {
  RigaList list = MakeList({u"a", u"b", u"c", u"d"});
  const Riga* c = list.GetAt(2);
  EXPECT_TRUE(list.ReorderRows({2, 0, 3, 1}));
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"c", "a", "d", "b"}));
  EXPECT_EQ(list.GetAt(0), c);
  const std::vector<std::vector<uint32_t>> refused = {{0, 1, 2}, {0, 1, 2, 3, 0}, {0, 1, 1, 3}, {0, 1, 2, 4}};
  for (const std::vector<uint32_t>& order : refused) {
    EXPECT_FALSE(list.ReorderRows(order)) << order.size();
    EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"c", "a", "d", "b"})) << order.size();
  }
}

// Removing all rows by a release hands it the list's own rows in list
// order; the rows it does not delete are deleted after, and the list is
// left as RemoveAll leaves it: empty, its ids starting again, its kind kept.
TEST(RigaList, RemoveAllByHandsTheRowsToTheReleaseThenEmptiesTheList) {
  RigaList list = MakeList({u"a", u"b", u"c"});
  list.SetListKind(2);
  std::vector<std::string> given;
  list.RemoveAllBy([&given](std::unique_ptr<Riga>* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) given.push_back(U8(rows[i]->GetField(10)));
    rows[0].reset();
    rows[2].reset();
  });
  EXPECT_EQ(given, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetListKind(), 2);
  list.AppendRow(Riga(), true);
  EXPECT_EQ(list.GetAt(0)->rowId, 1);
}

// Appending owned rows moves the rows themselves in their order, skips
// null ones and leaves the pointers null; the next id goes above the
// highest id given, never below the list's own.
TEST(RigaList, AppendOwnedRowsMovesTheRowsAndTakesTheHighestIdGiven) {
  RigaList list = MakeList({u"a"});
  std::unique_ptr<Riga> made[3] = {std::make_unique<Riga>(MakeRow({{10, u"b"}})), nullptr,
                                   std::make_unique<Riga>(MakeRow({{10, u"c"}}))};
  const Riga* last = made[2].get();
  list.AppendOwnedRows(made, 3, 40);
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.GetAt(2), last);
  EXPECT_TRUE(made[0] == nullptr && made[2] == nullptr);
  EXPECT_EQ(list.GetRowIdCounter(), 40);
  list.AppendOwnedRows(nullptr, 0, 7);
  EXPECT_EQ(list.GetRowIdCounter(), 40);
  list.AppendRow(Riga(), true);
  EXPECT_EQ(list.GetAt(3)->rowId, 41);
}

TEST(RigaList, RowIdsStartAgainAfterRemoveAll) {
  RigaList list = MakeList({u"a", u"b"});
  EXPECT_EQ(list.GetRowIdCounter(), 2);
  EXPECT_TRUE(list.RemoveAll());
  for (int i = 0; i < 3; ++i) list.AppendRow(Riga(), true);
  std::vector<int> ids;
  for (const auto& row : list) ids.push_back(row->rowId);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

TEST(RigaList, InsertRowPlacesCopiesAndKeepsCopyMark) {
  RigaList list = MakeList({u"a", u"b"});
  Riga row = MakeRow({{10, u"x"}});
  row.copyMark = 5;
  EXPECT_TRUE(list.InsertRow(1, row, true));
  EXPECT_TRUE(list.InsertRow(99, MakeRow({{10, u"end"}}), false));
  EXPECT_TRUE(list.InsertRow(-1, MakeRow({{10, u"neg"}}), false));
  EXPECT_TRUE(list.InsertRow(0, MakeRow({{10, u"first"}}), false));
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"first", "a", "x", "b", "end", "neg"}));
  EXPECT_EQ(list.GetAt(2)->copyMark, 5);
  EXPECT_EQ(list.GetAt(2)->rowId, 3);
  EXPECT_EQ(list.GetAt(4)->rowId, 0);
}

// The rows themselves move in (the same objects, their marks kept), in
// their order, numbered from this list when asked; the other list ends empty.
TEST(RigaList, InsertOwnedRowsMovesTheRowsThemselves) {
  const struct {
    const char* name;
    int32_t position;
    bool newId;
    std::vector<std::string> column;
    std::vector<int32_t> ids;
  } cases[] = {
      {"in the middle, numbered", 1, true, {"a", "x", "y", "b"}, {1, 3, 4, 2}},
      {"at the start", 0, true, {"x", "y", "a", "b"}, {3, 4, 1, 2}},
      {"past the end", 7, true, {"a", "b", "x", "y"}, {1, 2, 3, 4}},
      {"negative: at the end, ids kept", -1, false, {"a", "b", "x", "y"}, {1, 2, 7, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList list = MakeList({u"a", u"b"});
    RigaList other;
    other.AppendRow(MakeRow({{10, u"x"}}), false);
    other.AppendRow(MakeRow({{10, u"y"}}), false);
    other.GetAt(0)->rowId = 7;
    other.GetAt(1)->rowId = 9;
    other.GetAt(1)->copyMark = 5;
    const Riga* x = other.GetAt(0);
    list.InsertOwnedRows(c.position, other, c.newId);
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(Column(list, 10), c.column);
    std::vector<int32_t> ids;
    for (const auto& row : list) ids.push_back(row->rowId);
    EXPECT_EQ(ids, c.ids);
    const int32_t at = c.position == 0 ? 0 : c.position == 1 ? 1 : 2;
    EXPECT_EQ(list.GetAt(at), x);
    EXPECT_EQ(list.GetAt(at + 1)->copyMark, 5);
  }
  // A list into itself changes nothing.
  RigaList list = MakeList({u"a", u"b"});
  list.InsertOwnedRows(1, list, true);
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "b"}));
}

TEST(RigaList, CopiesTakeOverCounterAndKindWithCopyMarkZero) {
  RigaList list = MakeList({u"a", u"b"});
  list.SetListKind(2);
  Riga marked(*list.GetAt(0), 7);
  list.SetRow(0, marked);
  ASSERT_EQ(list.GetAt(0)->copyMark, 7);

  RigaList copy(list);
  RigaList assigned;
  assigned.AppendRow(Riga(), true);
  assigned.Assign(list);
  for (const RigaList* l : {&copy, &assigned}) {
    EXPECT_EQ(l->GetRowIdCounter(), 2);
    EXPECT_EQ(l->GetListKind(), 2);
    EXPECT_EQ(Column(*l, 10), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(l->GetAt(0)->copyMark, 0);
    EXPECT_EQ(l->GetAt(1)->rowId, 2);
  }
  // The copy owns its rows.
  copy.SetField(0, 10, CStringW(u"z"));
  EXPECT_EQ(U8(list.GetAt(0)->GetField(10)), "a");
}

TEST(RigaList, AppendRowsNumbersFromThisList) {
  RigaList list = MakeList({u"a"});
  RigaList other = MakeList({u"b", u"c"});
  list.AppendRows(other, true);
  list.AppendRows(list, false);  // onto itself: each row once
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
  EXPECT_EQ(list.GetAt(1)->rowId, 2);
  EXPECT_EQ(list.GetAt(2)->rowId, 3);
  EXPECT_EQ(list.GetRowIdCounter(), 3);
}

TEST(RigaList, RenumberRowsCountsFromOne) {
  RigaList list = MakeList({u"a", u"b", u"c"});
  list.DeleteRow(0);
  list.RenumberRows();
  EXPECT_EQ(list.GetAt(0)->rowId, 1);
  EXPECT_EQ(list.GetAt(1)->rowId, 2);
  EXPECT_EQ(list.NextRowId(), 3);
}

TEST(RigaList, RemoveRowsIfRemovesDuringOneWalk) {
  RigaList list = MakeList({u"a", u"b", u"c", u"d"});
  std::vector<int> seen;
  const int removed = list.RemoveRowsIf([&](const Riga& row, int32_t position) {
    seen.push_back(position);
    return row.FieldEquals(10, CStringW(u"b")) || position == 3;
  });
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"a", "c"}));
}

// --- RigaList: fields of every row ------------------------------------------

TEST(RigaList, AllRowsOperations) {
  RigaList list;
  list.AppendRow(MakeRow({{1, u"x"}, {2, u"1.5"}}), true);
  list.AppendRow(MakeRow({{1, u"y"}, {2, u"-2"}}), true);
  list.AppendRow(MakeRow({{1, u"x"}}), true);
  list.GetAt(0)->SetEnteredText(1, u"typed");

  EXPECT_TRUE(list.ReplaceValueAllRows(1, CStringW(u"x"), CStringW(u"z")));
  EXPECT_FALSE(list.ReplaceValueAllRows(1, CStringW(u"x"), CStringW(u"z")));
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"z", "y", "z"}));

  list.ReformatDecimalField(2, 2, 1, false);
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"1.50", "-2.00", ""}));

  list.RemoveEnteredTextAllRows(1);
  EXPECT_TRUE(list.GetAt(0)->GetEnteredText(1).IsEmpty());
  EXPECT_EQ(U8(list.GetAt(0)->GetField(1)), "z");

  list.RenameFieldAllRows(2, 3);
  EXPECT_TRUE(list.HasAnyField(3));
  EXPECT_FALSE(list.HasAnyField(2));

  list.RemoveFieldAllRows(1);
  EXPECT_FALSE(list.HasAnyField(1, 2));
}

// --- RigaList: finding and counting ------------------------------------------

TEST(RigaList, FindRows) {
  RigaList list;
  list.AppendRow(MakeRow({{1, u"a"}, {2, u"x"}}), true);
  list.AppendRow(MakeRow({{1, u"b"}, {2, u"y"}, {3, u"k"}}), true);
  list.AppendRow(MakeRow({{1, u"a"}, {2, u"y"}, {3, u"k"}}), true);
  int32_t pos = 99;

  EXPECT_TRUE(list.FindRowById(3, pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(list.FindRowById(9, pos));
  EXPECT_EQ(pos, -1);

  EXPECT_TRUE(list.FindRowByField(1, CStringW(u"a"), pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(list.FindRowByTwoFields(1, CStringW(u"a"), 2, CStringW(u"y"), pos));
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(list.FindRowByThreeFields(1, CStringW(u"b"), 2, CStringW(u"y"), 3, CStringW(u"k"), pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(list.FindRowByThreeFields(1, CStringW(u"b"), 2, CStringW(u"x"), 3, CStringW(u"k"), pos));
  EXPECT_EQ(pos, -1);
  // An absent field equals the empty text.
  EXPECT_TRUE(list.FindRowByField(3, CStringW(), pos));
  EXPECT_EQ(pos, 0);
}

TEST(RigaList, FindRowMatchingKeysNeedsOneNonEmptyReferenceValue) {
  RigaList list;
  list.AppendRow(MakeRow({{1, u"a"}, {2, u"x"}}), true);
  list.AppendRow(MakeRow({{1, u"a"}, {2, u"y"}}), true);
  int32_t pos = 0;
  EXPECT_TRUE(list.FindRowMatchingKeys(MakeRow({{1, u"a"}, {2, u"y"}}), 1, 2, 0, pos));
  EXPECT_EQ(pos, 1);
  // Key 2 left out (0): the first row with a in key 1.
  EXPECT_TRUE(list.FindRowMatchingKeys(MakeRow({{1, u"a"}, {2, u"y"}}), 1, 0, 0, pos));
  EXPECT_EQ(pos, 0);
  // All reference values empty: no search at all (row 3 has nothing in key 5).
  list.AppendRow(Riga(), true);
  EXPECT_FALSE(list.FindRowMatchingKeys(MakeRow({{1, u"a"}}), 5, 6, 0, pos));
  EXPECT_EQ(pos, -1);
}

TEST(RigaList, FindNthRowByField) {
  RigaList list = MakeList({u"k", u"o", u"k", u"k"});
  struct Case {
    int n;
    bool found;
    int position;
  };
  const Case cases[] = {
      {0, true, 0}, {1, true, 2}, {2, true, 3}, {3, false, -1},
      // Negative n, and n not below the number of rows (4), count as 0.
      {-5, true, 0}, {4, true, 0}, {10, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    int32_t pos = 77;
    EXPECT_EQ(list.FindNthRowByField(10, CStringW(u"k"), c.n, pos), c.found);
    EXPECT_EQ(pos, c.position);
  }
}

TEST(RigaList, CountRowsByKind) {
  RigaList list = MakeList({u"a", u"b", u"c", u"d", u"e"});
  list.GetAt(0)->messageLevel = 2;
  list.GetAt(1)->messageLevel = 2;
  list.GetAt(2)->messageLevel = 1;
  list.GetAt(3)->protection = Riga::kProtected;
  list.GetAt(4)->protection = Riga::kLocked;
  list.GetAt(4)->SetEnteredText(20, u"typed");
  list.GetAt(0)->SetField(20, u"v");
  EXPECT_EQ(list.CountRows(RigaList::kCountErrors, 0), 2);
  EXPECT_EQ(list.CountRows(RigaList::kCountMessages, 0), 1);
  EXPECT_EQ(list.CountRows(RigaList::kCountProtected, 0), 1);
  EXPECT_EQ(list.CountRows(RigaList::kCountLocked, 0), 1);
  EXPECT_EQ(list.CountRows(RigaList::kCountWithField, 20), 2);
  EXPECT_EQ(list.CountRows(9, 20), 0);
  EXPECT_TRUE(list.IsRowProtected(3));
  EXPECT_TRUE(list.IsRowProtected(4));
}

TEST(RigaList, CountRowsWithValueStopsAtLimit) {
  RigaList list = MakeList({u"x", u"x", u"y", u"x"});
  EXPECT_EQ(list.CountRowsWithValue(10, CStringW(u"x"), 0), 3);
  EXPECT_EQ(list.CountRowsWithValue(10, CStringW(u"x"), 2), 2);
  EXPECT_EQ(list.CountRowsWithValue(10, CStringW(u"x"), -1), 3);
  EXPECT_EQ(list.CountRowsWithValue(0, CStringW(), 0), 0);
}

// --- Chained row hash ----------------------------------------------------------
// Expected digests computed with Python:
//   hashlib.md5(text.encode("utf-16-le")).hexdigest()

class RowsHash : public ::testing::Test {
 protected:
  void SetUp() override {
    list.AppendRow(MakeRow({{10, u"A"}, {20, u"1"}, {30, u"ignored"}}), true);
    list.AppendRow(MakeRow({{10, u"B"}}), true);
    columns.SetField(1, u"10");
    columns.SetField(2, u"20");
  }
  RigaList list;
  ContCampo columns;
};

TEST_F(RowsHash, ChainsEachRowWithThePreviousDigest) {
  CStringW hash;
  list.ComputeRowsHash(hash, columns, false);
  // md5("A1") = 879f2e10...; then md5("B" + that).
  EXPECT_EQ(U8(hash), "7e6045ee71d47868eb955ea85993b22b");
}

TEST_F(RowsHash, DependsOnRowOrder) {
  RigaList swapped;
  swapped.AppendRow(*list.GetAt(1), true);
  swapped.AppendRow(*list.GetAt(0), true);
  CStringW hash;
  swapped.ComputeRowsHash(hash, columns, false);
  EXPECT_EQ(U8(hash), "d547381875a73313c1e3cca40de77fdf");
}

TEST_F(RowsHash, LockedOnlyAndEmptySelections) {
  CStringW hash(u"old");
  list.ComputeRowsHash(hash, columns, true);
  EXPECT_TRUE(hash.IsEmpty());  // no locked rows
  list.GetAt(1)->protection = Riga::kLocked;
  list.ComputeRowsHash(hash, columns, true);
  EXPECT_EQ(U8(hash), "d6ea02a9e31a0f603b031c96eb4d49f3");  // md5("B")
  RigaList empty;
  empty.ComputeRowsHash(hash, columns, false);
  EXPECT_TRUE(hash.IsEmpty());
  // Rows whose listed columns are all empty hash nothing.
  RigaList blank;
  blank.AppendRow(MakeRow({{30, u"x"}}), true);
  blank.ComputeRowsHash(hash, columns, false);
  EXPECT_TRUE(hash.IsEmpty());
}

// --- Key index ----------------------------------------------------------------

TEST(RigaListKeyIndex, RebuildAddsOneEntryPerRowFindAnswersTheFirst) {
  RigaList list = MakeList({u"1000", u"", u"2000", u"1000"});
  TipoChiaviContainer index;
  list.RebuildKeyIndex(index, 10);
  EXPECT_EQ(index.GetCount(), 3);
  EXPECT_EQ(index.FindValue(CStringW(u"1000")), 0);
  EXPECT_EQ(index.FindValue(CStringW(u"2000")), 2);
  EXPECT_EQ(index.FindValue(CStringW()), -1);
}

TEST(RigaListKeyIndex, UpdateRefreshesPositionsAndDropsVanishedTexts) {
  RigaList list = MakeList({u"a", u"b", u"c"});
  TipoChiaviContainer index;
  list.RebuildKeyIndex(index, 10);
  const VoceChiave* entryC = index.Find(CStringW(u"c"));
  ASSERT_NE(entryC, nullptr);

  list.DeleteRow(0);                                  // b 0, c 1
  list.AppendRow(MakeRow({{10, u"d"}}), true);        // d 2
  list.AppendRow(MakeRow({{10, u"b"}}), true);        // a second b: 3
  list.UpdateKeyIndex(index, 10);

  EXPECT_EQ(index.Find(CStringW(u"a")), nullptr);
  EXPECT_EQ(index.FindValue(CStringW(u"b")), 0);  // the first row keeps it
  EXPECT_EQ(index.FindValue(CStringW(u"c")), 1);
  EXPECT_EQ(index.FindValue(CStringW(u"d")), 2);
  EXPECT_EQ(index.GetCount(), 3);
}

// --- Filtered copies -----------------------------------------------------------

TEST(RigaListFilter, CopyMatchingRowsMarksCopiesAndRecordsTheirSource) {
  RigaList list = MakeList({u"apple", u"pear", u"apple pie", u"plum"});
  StruFiltroRighe filter;
  filter.column = 10;
  filter.op = FilterContains;
  filter.value = u"apple";
  RigaList target = MakeList({u"old"});
  target.SetRowIdCounter(40);
  list.CopyMatchingRows(filter, target);

  EXPECT_EQ(Column(target, 10), (std::vector<std::string>{"apple", "apple pie"}));
  // The copies keep their rows' ids: they lead back to them.
  EXPECT_EQ(target.GetAt(0)->rowId, list.GetAt(0)->rowId);
  EXPECT_EQ(target.GetAt(1)->rowId, list.GetAt(2)->rowId);
  EXPECT_EQ(list.FindSourceRow(*target.GetAt(1)), 2);
  EXPECT_EQ(target.GetAt(0)->protection, Riga::kProtected);
  EXPECT_EQ(target.GetAt(1)->sourceIndex, 2);
  EXPECT_EQ(target.FindRowBySourceIndex(2), 1);
  EXPECT_EQ(target.FindRowBySourceIndex(1), -1);
  EXPECT_EQ(target.FindRowBySourceIndex(-1), -1);
  EXPECT_EQ(list.GetAt(0)->protection, 0);  // the source is untouched
}

TEST(RigaListFilter, DisabledCriterionCopiesEveryRowAndRemovesNothing) {
  RigaList list = MakeList({u"a", u"b"});
  list.GetAt(1)->rowId = 17;
  list.SetRowIdCounter(17);
  StruFiltroRighe filter;
  filter.column = 10;
  filter.op = FilterEqual;
  filter.value = u"zzz";
  filter.allRows = 1;
  RigaList target;
  list.CopyMatchingRows(filter, target);
  EXPECT_EQ(Column(target, 10), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(target.GetAt(1)->rowId, 17);
  EXPECT_EQ(target.GetRowIdCounter(), 17);
  EXPECT_EQ(target.GetAt(0)->protection, 0);
  EXPECT_FALSE(list.RemoveRowsNotMatching(filter));
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(RigaListFilter, RemoveRowsNotMatching) {
  RigaList list = MakeList({u"x", u"", u"y", u""});
  StruFiltroRighe filter;
  filter.column = 10;
  filter.op = FilterNotBlank;
  EXPECT_TRUE(list.RemoveRowsNotMatching(filter));
  EXPECT_EQ(Column(list, 10), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(list.RemoveRowsNotMatching(filter));
}
