// The wide string: blocks, sharing, growth, assignment, appending, inserting
// and removing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/HugePages.h"
#include "foundation/StringBlock_p.h"
#include "test_string_units.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// Makes every string allocation above `bytes` fail while it lives.
struct AllocationLimit {
  explicit AllocationLimit(size_t bytes) { strblock::SetAllocationLimitForTests(bytes); }
  ~AllocationLimit() { strblock::SetAllocationLimitForTests(0); }
};

TEST(CStringWBlock, EmptyStringsShareOneBlockWithoutBuffer) {
  CStringW a;
  CStringW b(static_cast<const char16_t*>(nullptr));
  CStringW c(u"");
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_EQ(a.GetData(), c.GetData());
  EXPECT_EQ(a.GetRawBuffer(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_FALSE(a.HasText());
  // GetString never answers null and leaves the shared block alone.
  ASSERT_NE(a.GetString(), nullptr);
  EXPECT_EQ(a.GetString()[0], 0);
  EXPECT_EQ(a.GetCapacity(), 64u);
  EXPECT_EQ(b.GetRawBuffer(), nullptr);
}

TEST(CStringWBlock, CopiesShareUntilOneIsWritten) {
  CStringW a(u"hello");
  CStringW b(a);
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_EQ(a.GetRefCount(), 2);
  CStringW c = a.CopyTo();
  EXPECT_EQ(a.GetRefCount(), 3);

  ASSERT_TRUE(b.AppendChar(u'!'));
  EXPECT_EQ(a.View(), u"hello");
  EXPECT_EQ(b.View(), u"hello!");
  EXPECT_NE(a.GetData(), b.GetData());
  EXPECT_EQ(a.GetRefCount(), 2);
  EXPECT_EQ(b.GetRefCount(), 1);

  // Every kind of edit leaves the other copies alone.
  c.SetAt(u'J', 0);
  c.MakeUpper();
  EXPECT_EQ(c.View(), u"JELLO");
  EXPECT_EQ(a.View(), u"hello");
  EXPECT_EQ(a.GetRefCount(), 1);
}

// Random edits against a std::u16string model; copies taken along the way
// must keep their text whatever is done to the string afterwards.
TEST(CStringWBlock, RandomEditsNeverReachCopies) {
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  CStringW s;
  std::u16string model;
  std::vector<std::pair<CStringW, std::u16string>> copies;
  for (int step = 0; step < 3000; ++step) {
    const char16_t unit = char16_t(u'a' + next(26));
    const uint32_t at = next(uint32_t(model.size()) + 2);
    switch (next(8)) {
      case 0:
        s.AppendChar(unit);
        model.push_back(unit);
        break;
      case 1:
        if (s.InsertChar(unit, at)) model.insert(at, 1, unit);
        break;
      case 2:
        if (s.DeleteAt(at)) model.erase(at, 1);
        break;
      case 3:
        s.Append(CStringW(u"xyz"));
        model += u"xyz";
        break;
      case 4:
        if (s.DeleteRange(int(at), int(at + 3))) model.erase(std::min<size_t>(at, model.size()), 3);
        break;
      case 5:
        s.MakeUpper();
        for (char16_t& u : model) u = CharUpperW(u);
        break;
      case 6:
        if (s.SetAt(unit, at)) model[at] = unit;
        break;
      default:
        copies.emplace_back(s, model);
        break;
    }
    ASSERT_EQ(s.View(), model) << "step " << step;
    ASSERT_EQ(s.GetCapacity() % 64, 0u);
    if (s.GetRawBuffer() != nullptr) {
      ASSERT_LT(s.GetLength(), s.GetCapacity());
      ASSERT_EQ(s.GetRawBuffer()[s.GetLength()], 0);
    }
  }
  ASSERT_FALSE(copies.empty());
  for (const auto& [copy, text] : copies) EXPECT_EQ(copy.View(), text);
}

TEST(CStringWBlock, WritableBufferIsPrivate) {
  CStringW a(u"abc");
  CStringW b(a);
  char16_t* buffer = b.GetWritableBuffer();
  ASSERT_NE(buffer, nullptr);
  buffer[0] = u'x';
  EXPECT_EQ(a.View(), u"abc");
  EXPECT_EQ(b.View(), u"xbc");
}

TEST(CStringWBlock, CapacityRoundsUpToMultiplesOf64) {
  const struct {
    uint32_t request;
    uint32_t capacity;
  } cases[] = {{1, 64}, {63, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 192}, {1000, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    CStringW s;
    ASSERT_TRUE(s.Reserve(c.request));
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetRawBuffer()[0], 0);
  }
  // A text of n units needs n + 1.
  EXPECT_EQ(W(std::u16string(63, u'x').c_str()).GetCapacity(), 64u);
  EXPECT_EQ(W(std::u16string(64, u'x').c_str()).GetCapacity(), 128u);
}

TEST(CStringWBlock, ExactLengthBlockHoldsItsTextAndGrowsLikeAnyOther) {
  CStringW a(u"old text");
  char16_t* units = a.ResetToExactLength(5);
  ASSERT_NE(units, nullptr);
  std::u16string(u"hello").copy(units, 5);
  EXPECT_EQ(a.View(), u"hello");
  EXPECT_EQ(a.GetCapacity(), 6u);
  EXPECT_EQ(a.GetRawBuffer()[5], 0);
  EXPECT_EQ(std::u16string_view(a.GetString()), u"hello");

  // Copies share it until one side writes; growing moves the units out.
  CStringW b(a);
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_TRUE(b.AppendChar(u'!'));
  EXPECT_EQ(b.View(), u"hello!");
  EXPECT_EQ(a.View(), u"hello");
  EXPECT_TRUE(a.Append(CStringW(u", world")));
  EXPECT_EQ(a.View(), u"hello, world");
  EXPECT_EQ(a.GetCapacity(), 64u);
  a.Truncate(2);
  EXPECT_EQ(a.View(), u"he");

  // A private block that only shrinks or is overwritten keeps its room.
  CStringW c;
  c.ResetToExactLength(3);
  c.SetAt(u'x', 0);
  c.SetAt(u'y', 1);
  c.SetAt(u'z', 2);
  c.Assign(CStringW(u"ab"));
  EXPECT_EQ(c.View(), u"ab");
  EXPECT_EQ(c.GetCapacity(), 4u);

  // No units, or no memory: the shared empty text.
  CStringW d(u"gone");
  EXPECT_EQ(d.ResetToExactLength(0), nullptr);
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.GetCapacity(), 0u);
  CStringW e(u"kept until reset");
  {
    AllocationLimit limit(64);
    EXPECT_EQ(e.ResetToExactLength(100), nullptr);
  }
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.GetCapacity(), 0u);
}

TEST(CStringWBlock, ResetToLengthReusesOnlyAPrivateBlockWithRoom) {
  CStringW a;
  char16_t* first = a.ResetToLength(8);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(a.GetCapacity(), 9u);
  // Shorter: the same block, terminated at the new length.
  std::u16string(u"abc").copy(a.ResetToLength(3), 3);
  EXPECT_EQ(a.GetRawBuffer(), first);
  EXPECT_EQ(a.View(), u"abc");
  EXPECT_EQ(a.GetRawBuffer()[3], 0);
  // Shared: a new block, the other side keeps its text.
  const CStringW shared(a);
  char16_t* second = a.ResetToLength(2);
  EXPECT_NE(second, first);
  EXPECT_EQ(shared.View(), u"abc");
  // Too long for the block: a new exact one.
  char16_t* third = a.ResetToLength(20);
  EXPECT_NE(third, second);
  EXPECT_EQ(a.GetCapacity(), 21u);
  EXPECT_EQ(a.ResetToLength(0), nullptr);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(CStringWBlock, ExactCopyHoldsTheTextInABlockOfItsOwnSize) {
  CStringW source(u"a longer text");
  source.Reserve(200);
  CStringW copy(u"old");
  ASSERT_TRUE(copy.AssignExactCopy(source));
  EXPECT_EQ(copy.View(), u"a longer text");
  EXPECT_EQ(copy.GetCapacity(), 14u);
  EXPECT_NE(copy.GetData(), source.GetData());
  EXPECT_EQ(source.GetRefCount(), 1);
  // An empty source gives the shared empty text.
  ASSERT_TRUE(copy.AssignExactCopy(CStringW()));
  EXPECT_TRUE(copy.IsEmpty());
  // No memory: false and empty.
  CStringW failed(u"before");
  {
    AllocationLimit limit(16);
    EXPECT_FALSE(failed.AssignExactCopy(source));
  }
  EXPECT_TRUE(failed.IsEmpty());
}

// Blocks made while a pool is in use lie in its chunks: they read, share,
// grow and are released like any other, also after the pool has ended and on
// another thread; the chunks go back to the system with their last block.
TEST(CStringWBlock, PooledBlocksBehaveAsAnyOther) {
  const size_t chunksBefore = strblock::PoolChunkCountForTests();
  {
    std::vector<CStringW> texts(30000);
    CStringW large;
    {
      BlockPool pool;
      for (size_t i = 0; i < texts.size(); ++i) {
        const std::u16string text(100 + i % 50, static_cast<char16_t>(u'a' + i % 26));
        ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(text.c_str())));
      }
      EXPECT_GE(strblock::PoolChunkCountForTests(), chunksBefore + 7);  // 7.5 MB of blocks
      // Too large for a chunk: allocated alone.
      const std::u16string big(600000, u'z');
      ASSERT_TRUE(large.AssignExactCopy(CStringW(big.c_str())));
      EXPECT_EQ(large.GetData()->pooled, 0u);
      {
        BlockPool inner;  // pools nest
        CStringW nested;
        ASSERT_TRUE(nested.AssignExactCopy(CStringW(u"nested")));
        EXPECT_EQ(nested.GetData()->pooled, 1u);
      }
    }
    EXPECT_EQ(texts[0].GetData()->pooled, 1u);
    EXPECT_EQ(texts[0].View(), std::u16string(100, u'a'));
    EXPECT_EQ(texts[29999].View(), std::u16string(100 + 29999 % 50, static_cast<char16_t>(u'a' + 29999 % 26)));
    // Without a pool, blocks are allocated alone.
    CStringW alone;
    ASSERT_TRUE(alone.AssignExactCopy(CStringW(u"alone")));
    EXPECT_EQ(alone.GetData()->pooled, 0u);
    // Growing moves the units out; the text and the sharing stay right.
    const CStringW shared(texts[1]);
    EXPECT_TRUE(texts[1].Append(CStringW(u"!")));
    EXPECT_EQ(texts[1].View(), std::u16string(101, u'b') + u"!");
    EXPECT_EQ(shared.View(), std::u16string(101, u'b'));
    // Half released here, the rest on another thread.
    texts.resize(15000);
    std::thread([moved = std::move(texts)]() mutable { moved.clear(); }).join();
    EXPECT_GT(strblock::PoolChunkCountForTests(), chunksBefore);  // the shared copy keeps one
  }
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
}

// A pool that asks for huge pages maps its chunks two at a time: its blocks
// are laid and released as in any pool, the second chunk of a region is
// used before a new region is mapped, and a spare chunk the pool never used
// goes back when the pool ends. Allowed or not, the texts are the same.
TEST(CStringWBlock, HugePagePoolMapsChunksInPairsAndGivesBackItsSpare) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "huge pages allowed" : "huge pages refused");
    HugePageScope::AllowHugePages(allowed);
    const size_t chunksBefore = strblock::PoolChunkCountForTests();
    {
      CStringW first;
      {
        BlockPool pool;
        HugePageScope hugePages;
        ASSERT_TRUE(first.AssignExactCopy(CStringW(u"first")));
        EXPECT_EQ(first.GetData()->pooled, 1u);
        // Allowed: the region of two chunks; refused: one plain chunk.
        EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + (allowed ? 2 : 1));
      }
      // The unused spare went back with the pool; the block keeps its chunk.
      EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 1);
      EXPECT_EQ(first.View(), u"first");
    }
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);

    {
      std::vector<CStringW> texts(25000);  // blocks for seven chunks
      {
        BlockPool pool;
        HugePageScope hugePages;
        for (size_t i = 0; i < texts.size(); ++i) {
          const std::u16string text(100 + i % 50, static_cast<char16_t>(u'a' + i % 26));
          ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(text.c_str())));
        }
        // Four regions (the last one's second chunk spare), or seven chunks.
        EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + (allowed ? 8 : 7));
      }
      EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 7);
      for (size_t i : {size_t{0}, size_t{12345}, size_t{24999}}) {
        EXPECT_EQ(texts[i].View(), std::u16string(100 + i % 50, static_cast<char16_t>(u'a' + i % 26)));
      }
      const CStringW shared(texts[24999]);
      texts.resize(12500);
      std::thread([moved = std::move(texts)]() mutable { moved.clear(); }).join();
      EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 1);  // the shared copy's chunk
    }
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
  }
  HugePageScope::AllowHugePages(true);
}

// A large file's read takes its pools' regions from a HugePageSupply, made
// present on the supply's own thread: the texts laid in them read back
// whole, a pool that finds no region ready (the supply used up, or smaller
// than the pass) maps its own, the regions the supply made and no pool took
// go back at its end, and every chunk goes back with the last of its
// blocks. The same with huge pages refused, where the supply does nothing.
TEST(CStringWBlock, PoolsTakeTheirRegionsFromASupplyAndGiveEveryChunkBack) {
  struct Case {
    const char* name;
    bool allowed;
    size_t supplyBytes;
    size_t texts;
  };
  const Case cases[] = {
      {"a supply smaller than the pass", true, size_t{4} << 20, 60000},
      {"a supply larger than the pass", true, size_t{48} << 20, 20000},
      {"no supply", true, 0, 20000},
      {"huge pages refused", false, size_t{16} << 20, 20000},
  };
  auto textOf = [](size_t i) { return std::u16string(100 + i % 70, static_cast<char16_t>(u'a' + i % 26)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HugePageScope::AllowHugePages(c.allowed);
    const size_t chunksBefore = strblock::PoolChunkCountForTests();
    {
      std::vector<CStringW> texts(c.texts);
      {
        HugePageSupply supply(c.supplyBytes);
        BlockPool pool;
        HugePageScope hugePages;
        for (size_t i = 0; i < texts.size(); ++i) {
          ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(textOf(i).c_str())));
        }
        // A nested supply on another thread's read shares the same thread.
        std::thread([&] {
          HugePageSupply nested(size_t{4} << 20);
          BlockPool otherPool;
          HugePageScope otherHugePages;
          CStringW other;
          ASSERT_TRUE(other.AssignExactCopy(CStringW(u"read beside")));
          EXPECT_EQ(other.View(), u"read beside");
        }).join();
      }
      for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i].View(), textOf(i)) << "text " << i;
      }
      EXPECT_GT(strblock::PoolChunkCountForTests(), chunksBefore);
    }
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
  }
  HugePageScope::AllowHugePages(true);
}

// While a ChunkReuseScope is in use, the chunks whose blocks are all
// released (on any thread) are kept and the next pools fill them: no chunk
// is mapped anew and the new texts read right. The kept chunks go back when
// the last of nested scopes ends; without a scope a chunk goes back with
// its last block.
TEST(CStringWBlock, ChunksReleasedInAReuseScopeAreFilledAgainAndGoBackAtItsEnd) {
  auto text = [](size_t i, char16_t letter) { return std::u16string(100 + i % 50, letter); };
  auto fill = [&](std::vector<CStringW>& texts, char16_t letter) {
    BlockPool pool;
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(text(i, letter).c_str())));
    }
  };
  const size_t chunksBefore = strblock::PoolChunkCountForTests();
  {
    ChunkReuseScope outer;
    std::vector<CStringW> first(10000);  // blocks for three chunks
    fill(first, u'a');
    const size_t filled = strblock::PoolChunkCountForTests();
    EXPECT_GE(filled, chunksBefore + 3);
    {
      ChunkReuseScope inner;
      std::thread([moved = std::move(first)]() mutable { moved.clear(); }).join();
      EXPECT_EQ(strblock::PoolChunkCountForTests(), filled);  // kept, not given back
      std::vector<CStringW> second(10000);
      fill(second, u'b');
      EXPECT_EQ(strblock::PoolChunkCountForTests(), filled);  // the kept ones filled again
      for (size_t i : {size_t{0}, size_t{4321}, size_t{9999}}) {
        EXPECT_EQ(second[i].GetData()->pooled, 1u);
        EXPECT_EQ(second[i].View(), text(i, u'b'));
      }
      second.clear();
    }
    // The outer scope still keeps them.
    EXPECT_EQ(strblock::PoolChunkCountForTests(), filled);
  }
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);

  std::vector<CStringW> third(10000);
  fill(third, u'c');
  EXPECT_GE(strblock::PoolChunkCountForTests(), chunksBefore + 3);
  EXPECT_EQ(third[9999].View(), text(9999, u'c'));
  third.clear();
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
}

// A scope that keeps every chunk keeps more than the default number: a whole
// result let go (here 100 chunks) is filled again without a chunk mapped
// anew. When it ends inside a scope of the default number, the chunks beyond
// that number go back at once and the rest with the outer scope.
TEST(CStringWBlock, AScopeThatKeepsAllChunksFillsAWholeResultAgain) {
  constexpr size_t kChunks = ChunkReuseScope::kKeptChunks + 36;
  // Blocks of 1,000 units (over 2,000 bytes each): a chunk of 1 MiB takes
  // fewer than 520 of them.
  constexpr size_t kTexts = kChunks * 520;
  auto fill = [](std::vector<CStringW>& texts, char16_t letter) {
    BlockPool pool;
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(std::u16string(1000, letter).c_str())));
    }
  };
  const size_t chunksBefore = strblock::PoolChunkCountForTests();
  {
    ChunkReuseScope outer;
    size_t filled = 0;
    {
      ChunkReuseScope all(ChunkReuseScope::kKeepAll);
      std::vector<CStringW> first(kTexts);
      fill(first, u'a');
      filled = strblock::PoolChunkCountForTests();
      ASSERT_GE(filled, chunksBefore + kChunks);
      first = std::vector<CStringW>();
      EXPECT_EQ(strblock::PoolChunkCountForTests(), filled);  // every one kept
      std::vector<CStringW> second(kTexts);
      fill(second, u'b');
      EXPECT_EQ(strblock::PoolChunkCountForTests(), filled);  // and filled again
      EXPECT_EQ(second[0].View(), std::u16string(1000, u'b'));
      EXPECT_EQ(second[kTexts - 1].View(), std::u16string(1000, u'b'));
      EXPECT_EQ(second[kTexts - 1].GetData()->pooled, 1u);
    }
    // The second texts are let go at the inner scope's end, before it: the
    // outer scope keeps its number of them.
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + ChunkReuseScope::kKeptChunks);
  }
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
}

// A thread with a pool in use counts the blocks it releases into one chunk
// together: that chunk goes back when the thread releases a block of another
// chunk or when its pool ends, never while a block of it is still held.
TEST(CStringWBlock, ReleasesUnderAPoolReachTheChunkWhenThePoolEnds) {
  auto make = [](std::vector<CStringW>& texts) {
    BlockPool pool;
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(texts[i].AssignExactCopy(CStringW(std::u16string(100, u'x').c_str())));
    }
  };
  const size_t chunksBefore = strblock::PoolChunkCountForTests();
  std::vector<CStringW> first(1000);  // one chunk each
  std::vector<CStringW> second(1000);
  make(first);
  make(second);
  ASSERT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 2);
  {
    BlockPool pool;
    const CStringW kept(first[999]);
    first.clear();
    // Its last block is held: the chunk stays.
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 2);
    second.resize(1);
    // The second chunk's releases are pending, the first's given: still held.
    EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 2);
    EXPECT_EQ(kept.View(), std::u16string(100, u'x'));
  }
  // The pool's end gave the rest; the kept copy went with its scope.
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore + 1);
  EXPECT_EQ(second[0].View(), std::u16string(100, u'x'));
  second.clear();
  EXPECT_EQ(strblock::PoolChunkCountForTests(), chunksBefore);
}

TEST(CStringWBlock, ReserveKeepsTextAndUnsharesOnlyWhenGrowing) {
  CStringW a(u"abc");
  CStringW b(a);
  EXPECT_TRUE(b.Reserve(10));  // fits: nothing changes
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_TRUE(b.Reserve(100));
  EXPECT_NE(a.GetData(), b.GetData());
  EXPECT_EQ(b.GetCapacity(), 128u);
  EXPECT_EQ(b.View(), u"abc");
  EXPECT_EQ(a.View(), u"abc");
  EXPECT_EQ(a.GetCapacity(), 64u);
}

TEST(CStringWBlock, ImpossibleSizesAreRefusedAndLeaveTheText) {
  CStringW s(u"keep");
  const uint32_t capacity = s.GetCapacity();
  EXPECT_FALSE(s.Reserve(0xFFFFFFFFu));
  EXPECT_FALSE(s.Reserve(0xFFFFFFF0u));  // would round past 32 bits
  EXPECT_FALSE(s.SetLength(0xFFFFFFFFu));
  EXPECT_FALSE(s.PadTo(u'x', 0xFFFFFFFFu, true));
  EXPECT_EQ(s.View(), u"keep");
  EXPECT_EQ(s.GetCapacity(), capacity);
}

TEST(CStringWBlock, ReserveForGrowthStepsAndSkipsWhenRoomy) {
  const struct {
    int kind;
    uint32_t capacity;
  } cases[] = {{0, 64000}, {1, 128000}, {2, 256000}, {3, 1024000}, {5, 10240000}, {-1, 256000}, {9, 256000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CStringW s(u"x");  // capacity 64
    ASSERT_TRUE(s.ReserveForGrowth(c.kind));
    EXPECT_EQ(s.GetCapacity(), 64 + c.capacity);  // capacity + 2 x step
    EXPECT_EQ(s.View(), u"x");
  }
  CStringW s;
  ASSERT_TRUE(s.ReserveForGrowth(0));
  EXPECT_EQ(s.GetCapacity(), 64000u);
  ASSERT_TRUE(s.ReserveForGrowth(0));  // 0 + 32000 < 64000: nothing
  EXPECT_EQ(s.GetCapacity(), 64000u);
}

TEST(CStringWBlock, EmptySetLengthTruncateZeroSlack) {
  CStringW a(u"text");
  const CStringWData* own = a.GetData();
  a.Empty();  // alone: keeps its buffer
  EXPECT_EQ(a.GetData(), own);
  EXPECT_EQ(a.GetLength(), 0u);
  EXPECT_EQ(a.GetRawBuffer()[0], 0);

  CStringW b(u"text");
  CStringW c(b);
  c.Empty();  // shared: takes the shared empty block
  EXPECT_EQ(c.GetData(), CStringW().GetData());
  EXPECT_EQ(b.View(), u"text");

  CStringW d(b);
  EXPECT_TRUE(d.SetLength(0));
  EXPECT_EQ(d.GetData(), CStringW().GetData());

  CStringW e(u"ab");
  EXPECT_TRUE(e.SetLength(5, u'.'));
  EXPECT_EQ(e.View(), u"ab...");
  EXPECT_TRUE(e.SetLength(1));
  EXPECT_EQ(e.View(), u"a");
  e.Truncate(5);
  EXPECT_EQ(e.View(), u"a");
  e.SetLength(3, u'z');
  e.Truncate(2);
  EXPECT_EQ(e.View(), u"az");

  CStringW f(u"abcdef");
  f.Truncate(2);
  f.ZeroSlack();
  const char16_t* raw = f.GetRawBuffer();
  for (uint32_t i = 2; i < f.GetCapacity(); ++i) ASSERT_EQ(raw[i], 0) << i;
  EXPECT_EQ(f.View(), u"ab");

  CStringW g(u"x");
  g.SetEmptyShared();
  EXPECT_EQ(g.GetData(), CStringW().GetData());
}

TEST(CStringWBlock, ReleasedStringStaysUsable) {
  CStringW a(u"abc");
  CStringW b(a);
  b.Release();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_TRUE(b.Append(u"new"));
  EXPECT_EQ(b.View(), u"new");
}

TEST(CStringWAssign, FromAnotherStringCopiesOnlyWhenItFits) {
  CStringW owner(u"a fairly long text");
  const CStringWData* own = owner.GetData();
  const CStringW shorter(u"short");
  owner.Assign(shorter);  // owner alone and the source fits: copied
  EXPECT_EQ(owner.GetData(), own);
  EXPECT_EQ(owner.View(), u"short");
  EXPECT_EQ(shorter.GetRefCount(), 1);

  const CStringW longer(std::u16string(100, u'L').c_str());
  owner.Assign(longer);  // does not fit: shared
  EXPECT_EQ(owner.GetData(), longer.GetData());
  EXPECT_EQ(longer.GetRefCount(), 2);

  CStringW shared(u"x");
  CStringW other(shared);
  shared = shorter;  // a shared block always shares the source
  EXPECT_EQ(shared.GetData(), shorter.GetData());
  EXPECT_EQ(other.View(), u"x");

  CStringW alone(u"abc");
  const CStringWData* aloneData = alone.GetData();
  alone = CStringW();  // empty source: emptied in place
  EXPECT_EQ(alone.GetData(), aloneData);
  EXPECT_TRUE(alone.IsEmpty());

  alone = alone;  // self-assignment changes nothing
  CStringW self(u"self");
  self = self;
  EXPECT_EQ(self.View(), u"self");
}

TEST(CStringWAssign, FromPointersAndCounts) {
  CStringW s(u"old");
  s.Assign(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  s.Assign(u"new text");
  EXPECT_EQ(s.View(), u"new text");
  s.Assign(u"");
  EXPECT_TRUE(s.IsEmpty());

  s.AssignChars(u"a\0b", 3);  // zero units inside are kept
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_EQ(s.View(), std::u16string_view(u"a\0b", 3));
  s.AssignChars(nullptr, 5);
  EXPECT_TRUE(s.IsEmpty());
  s.AssignChars(u"abc", 0);
  EXPECT_TRUE(s.IsEmpty());

  EXPECT_FALSE(s.SetText(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.SetText(u"set"));
  EXPECT_EQ(s.View(), u"set");

  s.AssignNarrowBytes("0aF9", 4);
  EXPECT_EQ(s.View(), u"0aF9");
  s.AssignNarrowBytes("\xE9", 1);  // each byte is one unit
  EXPECT_EQ(s.View(), u"\u00E9");

  s.AssignAscii("caf\xC3\xA9");
  EXPECT_EQ(s.View(), u"caf\u00E9");
  EXPECT_EQ(CStringW::FromAscii("plain").View(), u"plain");
  EXPECT_TRUE(CStringW::FromAscii(nullptr).IsEmpty());
}

TEST(CStringWAssign, FromItsOwnBuffer) {
  CStringW s(u"abcdef");
  s.Assign(s.GetString() + 2);
  EXPECT_EQ(s.View(), u"cdef");
  s.Append(s);
  EXPECT_EQ(s.View(), u"cdefcdef");
  s.AppendChars(s.GetRawBuffer() + 4, 4);
  EXPECT_EQ(s.View(), u"cdefcdefcdef");
  s.Insert(s, 2);
  EXPECT_EQ(s.View(), u"cdcdefcdefcdefefcdefcdef");
}

TEST(CStringWAppend, KeepsZeroUnitsAndIgnoresAZeroChar) {
  CStringW s = Units(std::u16string_view(u"a\0", 2));
  ASSERT_TRUE(s.Append(Units(std::u16string_view(u"\0b", 2))));
  EXPECT_EQ(s.View(), std::u16string_view(u"a\0\0b", 4));

  CStringW t(u"abc");
  CStringW shared(t);
  EXPECT_TRUE(t.AppendChar(0));
  EXPECT_EQ(t.View(), u"abc");
  EXPECT_EQ(t.GetData(), shared.GetData());  // nothing was written

  EXPECT_FALSE(t.Append(static_cast<const char16_t*>(nullptr)));
  EXPECT_TRUE(t.Append(u""));
  EXPECT_TRUE(t.AppendCrLf());
  EXPECT_EQ(t.View(), u"abc\r\n");
}

TEST(CStringWAppend, SingleUnitsGrowByOneBlockOf64) {
  CStringW s;
  for (int i = 0; i < 62; ++i) ASSERT_TRUE(s.AppendChar(u'a'));
  EXPECT_EQ(s.GetCapacity(), 64u);
  ASSERT_TRUE(s.AppendChar(u'b'));  // length + 2 reached the capacity
  EXPECT_EQ(s.GetCapacity(), 128u);
  EXPECT_EQ(s.GetLength(), 63u);
  EXPECT_EQ(s.GetAt(62), u'b');

  // A growth step too small to hold the unit still grows enough.
  CStringW t;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(t.AppendChar(u'x', 0));
  EXPECT_EQ(t.View(), std::u16string(200, u'x'));
}

TEST(CStringWAppend, Concat) {
  const CStringW left(u"left");
  const CStringW right(u"right");
  const CStringW empty;
  EXPECT_EQ((left + right).View(), u"leftright");
  const CStringW onlyRight = CStringWConcat(empty, right);
  EXPECT_EQ(onlyRight.GetData(), right.GetData());
  const CStringW onlyLeft = CStringWConcat(left, empty);
  EXPECT_EQ(onlyLeft.GetData(), left.GetData());
  EXPECT_EQ(left.View(), u"left");
}

TEST(CStringWInsert, InsertCharPositionsAndRefusals) {
  const struct {
    const char16_t* text;
    uint32_t index;
    bool ok;
    const char16_t* expected;
  } cases[] = {
      {u"abc", 0, true, u"Xabc"},
      {u"abc", 1, true, u"aXbc"},
      {u"abc", 3, true, u"abcX"},
      {u"abc", 4, false, u"abc"},
      {u"", 0, false, u""},  // no buffer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index);
    CStringW s(c.text);
    EXPECT_EQ(s.InsertChar(u'X', c.index), c.ok);
    EXPECT_EQ(s.View(), c.expected);
  }
  CStringW full(std::u16string(63, u'a').c_str());
  ASSERT_TRUE(full.InsertChar(u'b', 0));
  EXPECT_EQ(full.GetCapacity(), 128u);
  EXPECT_EQ(full.GetLength(), 64u);
}

TEST(CStringWInsert, InsertClampsAndPadTo) {
  CStringW s(u"abc");
  EXPECT_TRUE(s.Insert(W(u"XY"), 1));
  EXPECT_EQ(s.View(), u"aXYbc");
  EXPECT_TRUE(s.Insert(W(u"!"), 100));
  EXPECT_EQ(s.View(), u"aXYbc!");
  EXPECT_TRUE(s.Insert(CStringW(), 0));
  EXPECT_EQ(s.View(), u"aXYbc!");

  CStringW n(u"7");
  EXPECT_TRUE(n.PadTo(u'0', 3, false));
  EXPECT_EQ(n.View(), u"007");
  EXPECT_TRUE(n.PadTo(u'-', 5, true));
  EXPECT_EQ(n.View(), u"007--");
  EXPECT_FALSE(n.PadTo(u'x', 5, true));
  EXPECT_FALSE(n.PadTo(u'x', 2, true));
  EXPECT_EQ(n.View(), u"007--");
  CStringW e;
  EXPECT_TRUE(e.PadTo(u' ', 2, false));
  EXPECT_EQ(e.View(), u"  ");
}

TEST(CStringWInsert, Enclose) {
  EXPECT_EQ(W(u"abc").Enclose(u'"', false).View(), u"\"abc\"");
  EXPECT_TRUE(CStringW().Enclose(u'"', false).IsEmpty());
  EXPECT_EQ(CStringW().Enclose(u'\'', true).View(), u"''");
  const CStringW source(u"x");
  source.Enclose(u'[', false);
  EXPECT_EQ(source.View(), u"x");
}

TEST(CStringWRemove, DeleteAtAndRange) {
  CStringW s(u"abcdef");
  EXPECT_FALSE(s.DeleteAt(6));
  EXPECT_TRUE(s.DeleteAt(5));
  EXPECT_EQ(s.View(), u"abcde");
  EXPECT_TRUE(s.DeleteFirst());
  EXPECT_EQ(s.View(), u"bcde");
  EXPECT_FALSE(CStringW().DeleteAt(0));
  EXPECT_FALSE(CStringW().DeleteFirst());

  const struct {
    int from, to;
    bool ok;
    const char16_t* expected;
  } cases[] = {
      {1, 3, true, u"adef"},
      {0, 6, true, u""},
      {3, 1, false, u"abcdef"},  // to is raised to from: nothing to remove
      {2, -1, true, u"ab"},      // a negative end is past the end
      {-1, 2, false, u"abcdef"}, // a negative start is the end
      {4, 100, true, u"abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    CStringW t(u"abcdef");
    EXPECT_EQ(t.DeleteRange(c.from, c.to), c.ok);
    EXPECT_EQ(t.View(), c.expected);
  }
  EXPECT_FALSE(CStringW().DeleteRange(0, 1));

  CStringW z = Units(std::u16string_view(u"a\0bc", 4));  // works over zero units
  EXPECT_TRUE(z.DeleteRange(0, 2));
  EXPECT_EQ(z.View(), u"bc");
}

TEST(CStringWRemove, DeleteLeftAndTrims) {
  CStringW s(u"abcdef");
  EXPECT_FALSE(s.DeleteLeft(0));
  EXPECT_TRUE(s.DeleteLeft(2));
  EXPECT_EQ(s.View(), u"cdef");
  EXPECT_TRUE(s.DeleteLeft(99));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.DeleteLeft(1));

  CStringW t(u"--a-b--");
  EXPECT_FALSE(t.TrimLeadingChar(0));
  EXPECT_FALSE(t.TrimLeadingChar(u'x'));
  EXPECT_TRUE(t.TrimChar(true, u'-'));
  EXPECT_EQ(t.View(), u"--a-b");
  EXPECT_TRUE(t.TrimLeadingChar(u'-'));
  EXPECT_EQ(t.View(), u"a-b");
  EXPECT_FALSE(t.TrimChar(false, u'-'));

  CStringW both(u"  mid dle  ");
  EXPECT_TRUE(both.TrimCharBoth(u' '));
  EXPECT_EQ(both.View(), u"mid dle");
  CStringW blanks(u"   ");
  EXPECT_TRUE(blanks.TrimCharBoth(u' '));
  EXPECT_TRUE(blanks.IsEmpty());
}

TEST(CStringWRemove, RemoveCharControlsAndKeepOnly) {
  CStringW s(u"a,b,,c");
  EXPECT_TRUE(s.RemoveChar(u','));
  EXPECT_EQ(s.View(), u"abc");
  EXPECT_FALSE(s.RemoveChar(u','));

  CStringW c(u"a\tb\r\nc\x1F");
  EXPECT_TRUE(c.RemoveControlChars());
  EXPECT_EQ(c.View(), u"abc");
  EXPECT_FALSE(c.RemoveControlChars());

  // Both stop at a zero unit and keep what follows it.
  CStringW z = Units(std::u16string_view(u"a,\t\0,\t", 6));
  EXPECT_TRUE(z.RemoveChar(u','));
  EXPECT_EQ(z.View(), std::u16string_view(u"a\t\0,\t", 5));
  EXPECT_TRUE(z.RemoveControlChars());
  EXPECT_EQ(z.View(), std::u16string_view(u"a\0,\t", 4));

  CStringW k(u"a1-b2 c3");
  EXPECT_TRUE(k.KeepOnly(W(u"0123456789")));
  EXPECT_EQ(k.View(), u"123");
  EXPECT_FALSE(k.KeepOnly(W(u"123")));
  CStringW kz = Units(std::u16string_view(u"1\0" u"2", 3));
  EXPECT_TRUE(kz.KeepOnly(Units(std::u16string_view(u"12\0", 3))));  // a zero unit is never kept
  EXPECT_EQ(kz.View(), u"12");
}

TEST(CStringWRemove, SplitAt) {
  CStringW s(u"abcdef");
  CStringW out(u"old");
  EXPECT_TRUE(s.SplitAt(out, 2));
  EXPECT_EQ(s.View(), u"ab");
  EXPECT_EQ(out.View(), u"cdef");

  CStringW whole(u"abc");
  EXPECT_TRUE(whole.SplitAt(out, 0));
  EXPECT_EQ(out.View(), u"abc");
  EXPECT_TRUE(whole.IsEmpty());

  CStringW t(u"abc");
  EXPECT_FALSE(t.SplitAt(out, 3));
  EXPECT_FALSE(t.SplitAt(out, 7));
  EXPECT_EQ(t.View(), u"abc");
  EXPECT_FALSE(CStringW().SplitAt(out, 0));
}

// When the heap refuses to grow a block, assignment and appending keep what
// fits; single-unit edits leave the text as it was.
TEST(CStringWAllocation, FailureKeepsWhatFits) {
  CStringW s(std::u16string(60, u'a').c_str());
  CStringW shared(s);
  const AllocationLimit limit(64 * sizeof(char16_t));
  EXPECT_FALSE(s.Reserve(65));
  EXPECT_FALSE(s.Append(W(u"bcdefghijk")));
  EXPECT_EQ(s.GetLength(), 63u);
  EXPECT_EQ(s.View(), std::u16string(60, u'a') + u"bcd");
  EXPECT_EQ(shared.GetLength(), 60u);

  EXPECT_FALSE(s.AppendChar(u'x'));
  EXPECT_EQ(s.GetLength(), 63u);
  EXPECT_FALSE(s.SetLength(70));
  EXPECT_EQ(s.GetLength(), 63u);

  // InsertChar makes room by dropping the last unit.
  EXPECT_TRUE(s.InsertChar(u'X', 0));
  EXPECT_EQ(s.View(), u"X" + std::u16string(60, u'a') + u"bc");

  CStringW t(u"short");
  t.Assign(std::u16string(100, u'z').c_str());
  EXPECT_EQ(t.View(), std::u16string(63, u'z'));
}

}  // namespace

// AssignChars into a block of every kind: a private block with room keeps
// its buffer (the texts a reader reuses row after row); a shared block
// leaves the other holder its text; no room, or units from the string
// itself, take the general way. Every case ends with the units given.
TEST(CStringWAssign, CharsIntoOwnSharedFullAndSelfBlocks) {
  const std::u16string longText(40, u'x');
  const std::u16string exact63(63, u'y');
  const std::u16string exact64(64, u'z');
  enum class Start { kEmpty, kOwnWithRoom, kShared, kExact };
  // What the caller sees: the text, and the room it has afterwards (a text
  // that fits keeps the room of its own block; otherwise a new block of the
  // usual size). A freed block's address may come back for the new one, so
  // addresses tell nothing.
  const struct {
    const char* name;
    Start start;
    std::u16string text;
    uint32_t capacity;
  } cases[] = {
      {"short into own room", Start::kOwnWithRoom, u"12.50", 64},
      {"16 units into own room", Start::kOwnWithRoom, u"0123456789abcdef", 64},
      {"long into own room", Start::kOwnWithRoom, longText, 64},
      {"63 units fill the room", Start::kOwnWithRoom, exact63, 64},
      {"64 units need more room", Start::kOwnWithRoom, exact64, 128},
      {"into the shared empty text", Start::kEmpty, u"abc", 64},
      {"into a shared block", Start::kShared, u"abc", 64},
      {"into an exact block with room", Start::kExact, u"ab", 4},
      {"past an exact block", Start::kExact, u"abcd", 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW s;
    CStringW other;
    if (c.start != Start::kEmpty) s.Assign(u"start");
    if (c.start == Start::kShared) other = s;
    if (c.start == Start::kExact) {
      char16_t* units = s.ResetToExactLength(3);
      ASSERT_TRUE(units != nullptr);
      std::fill(units, units + 3, u'e');
    }
    s.AssignChars(c.text.data(), static_cast<uint32_t>(c.text.size()));
    EXPECT_EQ(s.View(), std::u16string_view(c.text));
    EXPECT_EQ(s.GetRawBuffer()[s.GetLength()], u'\0');
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    EXPECT_EQ(s.GetRefCount(), 1);
    if (c.start == Start::kShared) {
      EXPECT_EQ(other.View(), u"start");
    }
  }
  // Units from the string's own buffer.
  CStringW self(u"0123456789");
  self.AssignChars(self.GetRawBuffer() + 2, 5);
  EXPECT_EQ(self.View(), u"23456");
  self.AssignChars(self.GetRawBuffer(), 5);
  EXPECT_EQ(self.View(), u"23456");
}
