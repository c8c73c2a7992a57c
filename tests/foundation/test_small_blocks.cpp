// Small blocks: a thread keeps the blocks freed, by size, for the next
// objects of that size, up to a bound; larger blocks, and blocks above the
// bound, go back to the heap; classes take their objects (and their derived
// classes' objects, with their own size) from there.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/SmallBlocks.h"

namespace {

struct Counted {
  SMALL_BLOCKS_NEW
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted() = default;
  int value = 7;
};

struct Wider : Counted {
  char text[200] = {};
};

struct Refused : Counted {
  Refused() { throw std::runtime_error("refused"); }
};

TEST(SmallBlocks, AFreedBlockIsTakenAgainForASizeOfTheSameSixteenBytes) {
  const size_t before = SmallBlocks::KeptBytes();
  void* block = SmallBlocks::Take(40);
  SmallBlocks::Give(block, 40);
  EXPECT_EQ(SmallBlocks::KeptBytes(), before + 48);
  // 33 to 48 bytes share a size; 49 does not.
  void* other = SmallBlocks::Take(49);
  EXPECT_NE(other, block);
  void* again = SmallBlocks::Take(33);
  EXPECT_EQ(again, block);
  EXPECT_EQ(SmallBlocks::KeptBytes(), before);
  SmallBlocks::Give(again, 33);
  SmallBlocks::Give(other, 49);
  EXPECT_EQ(SmallBlocks::KeptBytes(), before + 48 + 64);
  // Released, they go back to the heap.
  SmallBlocks::Release();
  EXPECT_EQ(SmallBlocks::KeptBytes(), 0u);
  void* fresh = SmallBlocks::Take(40);
  SmallBlocks::Give(fresh, 40);
  EXPECT_EQ(SmallBlocks::KeptBytes(), 48u);
}

TEST(SmallBlocks, LargerBlocksAndBlocksAboveTheBoundGoBackToTheHeap) {
  const size_t before = SmallBlocks::KeptBytes();
  void* large = SmallBlocks::Take(SmallBlocks::kLargest + 1);
  SmallBlocks::Give(large, SmallBlocks::kLargest + 1);
  EXPECT_EQ(SmallBlocks::KeptBytes(), before);

  std::vector<void*> blocks;
  const size_t count = SmallBlocks::kKeptBytes / SmallBlocks::kLargest + 100;
  for (size_t n = 0; n < count; ++n) blocks.push_back(SmallBlocks::Take(SmallBlocks::kLargest));
  for (void* block : blocks) SmallBlocks::Give(block, SmallBlocks::kLargest);
  EXPECT_LE(SmallBlocks::KeptBytes(), SmallBlocks::kKeptBytes);
  EXPECT_GT(SmallBlocks::KeptBytes(), SmallBlocks::kKeptBytes - SmallBlocks::kLargest);
  // Taken back, the kept ones are reused and the rest come from the heap.
  for (void*& block : blocks) block = SmallBlocks::Take(SmallBlocks::kLargest);
  EXPECT_LE(SmallBlocks::KeptBytes(), before);
  for (void* block : blocks) ::operator delete(block);
}

TEST(SmallBlocks, ObjectsOfDerivedClassesComeBackWithTheirOwnSize) {
  const size_t before = SmallBlocks::KeptBytes();
  std::unique_ptr<Counted> wider = std::make_unique<Wider>();
  const void* place = wider.get();
  wider.reset();
  // The block kept has the size of the derived object.
  EXPECT_EQ(SmallBlocks::KeptBytes(), before + (sizeof(Wider) + 15) / 16 * 16);
  auto again = std::make_unique<Wider>();
  EXPECT_EQ(static_cast<const void*>(again.get()), place);
  EXPECT_EQ(again->value, 7);
  std::unique_ptr<Counted> plain(new (std::nothrow) Counted());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->value, 7);
  // A constructor that throws gives its block back.
  EXPECT_THROW(static_cast<void>(std::make_unique<Refused>()), std::runtime_error);
}

TEST(SmallBlocks, BlocksGoFromThreadToThreadAndBackToTheHeapWithTheirThread) {
  std::vector<void*> taken(1000);
  std::thread maker([&] {
    for (void*& block : taken) block = SmallBlocks::Take(64);
  });
  maker.join();
  size_t kept = 0;
  std::thread user([&] {
    for (void* block : taken) SmallBlocks::Give(block, 64);
    kept = SmallBlocks::KeptBytes();
    // Taken again on this thread.
    void* block = SmallBlocks::Take(64);
    SmallBlocks::Give(block, 64);
  });
  user.join();
  EXPECT_EQ(kept, 64000u);
  // The leak checker sees no block left behind by the ended thread.
}

#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
TEST(SmallBlocksDeathTest, AKeptBlockIsStillCaughtWhenUsedAfterItsObjectWent) {
  auto useAfterFree = [] {
    auto* object = new Counted();
    volatile int* value = &object->value;
    delete object;
    static_cast<void>(*value);
  };
  EXPECT_DEATH(useAfterFree(), "use-after-poison");
}

TEST(SmallBlocksDeathTest, TheRoomBeyondAnObjectIsOutOfBounds) {
  // 40 bytes in a block of 48, fresh or kept.
  auto writeBeyond = [](bool kept) {
    void* block = SmallBlocks::Take(40);
    if (kept) {
      SmallBlocks::Give(block, 48);
      block = SmallBlocks::Take(40);
    }
    static_cast<volatile char*>(block)[39] = 1;
    static_cast<volatile char*>(block)[40] = 1;
  };
  EXPECT_DEATH(writeBeyond(false), "use-after-poison");
  EXPECT_DEATH(writeBeyond(true), "use-after-poison");
}
#endif

}  // namespace
