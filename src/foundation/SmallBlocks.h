#pragma once
// SmallBlocks: memory for small objects that are made and dropped by the
// hundred thousand, many of one size at a time: a long report's nodes and
// views, made for a row and dropped with it, page after page. Each thread
// keeps the blocks it frees, by size (a multiple of 16 bytes, up to
// kLargest), for the next objects of that size, up to kKeptBytes in all
// (the nodes of a document of ten thousand rows, for the next document);
// what is above that, and larger objects, go straight back to the heap.
// malloc's own per-thread cache keeps only seven blocks of a size: the rest
// go to its shared lists, where sorting and merging them costs more than
// making the objects (a fifth of a long PDF export).
//
// A block may be freed on another thread than the one that took it. The
// blocks a thread keeps go back to the heap when the thread ends. Under
// AddressSanitizer a kept block is poisoned, so a use after free is still
// caught.
//
// A class takes its objects from here through SMALL_BLOCKS_NEW, which
// declares its allocation and (sized) deallocation functions; objects of
// derived classes then come from here too, with their own size, as long as
// the destructor is virtual.

#include <cstddef>
#include <new>

namespace SmallBlocks {

constexpr size_t kLargest = 512;
constexpr size_t kKeptBytes = size_t{32} << 20;

// A block of at least size bytes, aligned as operator new aligns.
void* Take(size_t size);
void* TakeNoThrow(size_t size) noexcept;
// Gives back a block taken with the same size. A block may also go back to
// the heap without its size (::operator delete), as any other.
void Give(void* block, size_t size) noexcept;

// Gives every block this thread keeps back to the heap (a long job, such as
// an archive of many documents, is over).
void Release() noexcept;

// The bytes this thread keeps now (for tests).
size_t KeptBytes() noexcept;

}  // namespace SmallBlocks

#define SMALL_BLOCKS_NEW                                                                                  \
  static void* operator new(std::size_t size) { return SmallBlocks::Take(size); }                      \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                          \
    return SmallBlocks::TakeNoThrow(size);                                                               \
  }                                                                                                      \
  static void operator delete(void* block, std::size_t size) noexcept { SmallBlocks::Give(block, size); }  \
  static void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
