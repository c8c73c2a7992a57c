#pragma once
// HugePageScope: while one that wants huge pages is in use on a thread, the
// block pools of that thread (BlockPool, foundation/CStringW.h) map their new
// chunks two at a time, in a region aligned to the 2 MB huge page that the
// system is asked to back with one huge page: writing hundreds of megabytes
// of fresh rows then costs one page fault per 2 MB instead of one per 4 KB.
// The region's second chunk waits for the pool that mapped it and goes back
// when that pool ends without using it. The last region of a pass is then
// resident whole (at most 2 MB more than its blocks use); a chunk still goes
// back to the system with its last block.
//
// Scopes nest. AllowHugePages(false) turns the request off for the whole
// process (a benchmark compares both ways); the pools then map single chunks
// as without a scope. The request is advice: a system without huge pages
// backs the region with small pages.

#include <cstddef>

// HugePageSupply: while one is in use (on any thread), a thread of its own
// maps huge-page regions and makes their pages present, a few regions ahead,
// and the pools of the threads with a HugePageScope take their new regions
// from it before mapping their own: the clearing of the fresh pages that a
// large file read fills runs on another processor, beside the work that
// fills them, instead of in that work's page faults. bytes: about the memory
// the pass will fill; the thread makes no more regions than that (and
// none for 0). Regions not taken when the last supply ends go back to the
// system. Supplies nest; a pool that finds no region ready maps its own.
class HugePageSupply {
 public:
  explicit HugePageSupply(size_t bytes);
  ~HugePageSupply();
  HugePageSupply(const HugePageSupply&) = delete;
  HugePageSupply& operator=(const HugePageSupply&) = delete;

 private:
  bool m_active = false;
};

class HugePageScope {
 public:
  explicit HugePageScope(bool wanted = true);
  ~HugePageScope();
  HugePageScope(const HugePageScope&) = delete;
  HugePageScope& operator=(const HugePageScope&) = delete;

  static void AllowHugePages(bool allow);

  // Fresh zeroed memory of at least bytes (rounded up to whole huge pages)
  // for a large array that fills as it is used: when a scope on this thread
  // wants huge pages and they are allowed, aligned to the huge page and
  // marked for it, so that filling it costs one page fault per 2 MB; pages
  // never written take no memory either way. Null when the system gives
  // none. UnmapRegion gives it back, with the same bytes.
  static void* MapRegion(size_t bytes);
  static void UnmapRegion(void* region, size_t bytes);

 private:
  bool m_wanted;
};
