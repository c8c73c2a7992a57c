#pragma once
// Internals shared by the wide and the narrow string: block allocation, the
// immortal shared empty blocks, the block edits both strings make (the same
// code over UTF-16 units and bytes), case tables and code-page conversion.
// Not for use outside the string classes (and their tests).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"

namespace strblock {

// Largest capacity a block may have: the largest multiple of 64 in 32 bits.
constexpr uint32_t kMaxCapacity = 0xFFFFFFC0u;
// Reference count of the shared empty blocks. They are never counted nor
// freed, so strings of any thread may use them without a data race.
constexpr int32_t kImmortalRefCount = 0x40000000;

// Capacity rounding: n > 0 goes up to the next multiple of 64.
constexpr uint32_t RoundCapacity(uint32_t n) { return ((n - 1) / 64u) * 64u + 64u; }

// malloc/realloc that answer null on failure (and for tests, above a limit).
void* Allocate(size_t bytes);
void* Reallocate(void* old, size_t bytes);
void Free(void* p);
// Makes every allocation larger than maxBytes fail; 0 lifts the limit. Tests only.
void SetAllocationLimitForTests(size_t maxBytes);
// The block pools' chunks mapped now. Tests only.
size_t PoolChunkCountForTests();

template <class D> struct Traits;
template <> struct Traits<CStringWData> { using Char = char16_t; };
template <> struct Traits<CStringAData> { using Char = char; };

CStringWData* SharedEmptyW();
CStringAData* SharedEmptyA();
inline CStringWData* SharedEmpty(CStringWData*) { return SharedEmptyW(); }
inline CStringAData* SharedEmpty(CStringAData*) { return SharedEmptyA(); }

// Reference counts change atomically, so strings of several threads may share
// a block (each string object still belongs to one thread).
template <class D> std::atomic_ref<int32_t> Count(D* d) { return std::atomic_ref<int32_t>(d->refCount); }

template <class D> bool IsShared(const D* d) {
  return Count(const_cast<D*>(d)).load(std::memory_order_acquire) > 1;
}

template <class D> void AddRef(D* d) {
  std::atomic_ref<int32_t> count = Count(d);
  if (count.load(std::memory_order_relaxed) != kImmortalRefCount) {
    count.fetch_add(1, std::memory_order_relaxed);
  }
}

// True when the block's units lie right after it, in its own allocation
// (NewExactBlock): such a buffer is neither freed nor reallocated alone.
template <class D> bool HasInlineBuffer(const D* d) {
  return d->buffer != nullptr &&
         static_cast<const void*>(d->buffer) ==
             static_cast<const void*>(reinterpret_cast<const unsigned char*>(d) + sizeof(D));
}

// The block's own memory, given back to where it came from.
inline void FreeBlockMemory(CStringAData* d) { Free(d); }
inline void FreeBlockMemory(CStringWData* d) {
  if (d->pooled != 0) {
    BlockPool::FreeBlock(d);
  } else {
    Free(d);
  }
}
inline void MarkNotPooled(CStringAData*) {}
inline void MarkNotPooled(CStringWData* d) { d->pooled = 0; }

// Drops one reference; frees the block with the last one.
template <class D> void ReleaseBlock(D* d) {
  if (d == nullptr) return;
  std::atomic_ref<int32_t> count = Count(d);
  if (count.load(std::memory_order_relaxed) == kImmortalRefCount) return;
  if (count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
    if (!HasInlineBuffer(d)) Free(d->buffer);
    FreeBlockMemory(d);
  }
}

// A new block with one reference and a buffer of `capacity` units (already
// rounded; 0 = no buffer); null when allocation fails.
template <class D> D* NewBlock(uint32_t capacity) {
  using Ch = typename Traits<D>::Char;
  D* d = static_cast<D*>(Allocate(sizeof(D)));
  if (d == nullptr) return nullptr;
  d->refCount = 1;
  d->length = 0;
  d->capacity = 0;
  MarkNotPooled(d);
  d->buffer = nullptr;
  if (capacity != 0) {
    Ch* b = static_cast<Ch*>(Allocate(size_t(capacity) * sizeof(Ch)));
    if (b == nullptr) {
      Free(d);
      return nullptr;
    }
    b[0] = 0;
    b[1] = 0;
    d->buffer = b;
    d->capacity = capacity;
  }
  return d;
}

// A new block with one reference, length `count` and room for exactly
// count + 1 units (no rounding), in one allocation with the block; the units
// are the caller's to fill, the terminator is set. Null when allocation fails
// or count is 0. For texts that are not expected to grow (records read from a
// file): growing moves the units into a buffer of their own.
template <class D> D* NewExactBlock(uint32_t count) {
  using Ch = typename Traits<D>::Char;
  if (count == 0 || count >= kMaxCapacity) return nullptr;
  static_assert(sizeof(D) % alignof(Ch) == 0);
  if constexpr (std::is_same_v<D, CStringWData>) {
    if (CStringWData* pooled = BlockPool::NewExactBlock(count)) return pooled;
  }
  void* memory = Allocate(sizeof(D) + size_t(count + 1) * sizeof(Ch));
  if (memory == nullptr) return nullptr;
  D* d = static_cast<D*>(memory);
  d->refCount = 1;
  d->length = count;
  d->capacity = count + 1;
  MarkNotPooled(d);
  d->buffer = reinterpret_cast<Ch*>(static_cast<unsigned char*>(memory) + sizeof(D));
  d->buffer[count] = 0;
  return d;
}

// A private block of `capacity` units holding a copy of d's text.
template <class D> D* CloneBlock(const D* d, uint32_t capacity) {
  using Ch = typename Traits<D>::Char;
  D* c = NewBlock<D>(capacity);
  if (c == nullptr) return nullptr;
  if (d->buffer != nullptr && capacity != 0) {
    uint32_t n = d->length < capacity ? d->length : capacity - 1;
    std::memcpy(c->buffer, d->buffer, size_t(n) * sizeof(Ch));
    c->buffer[n] = 0;
    c->length = n;
  }
  return c;
}

// Makes d private; false (d unchanged) when allocation fails.
template <class D> bool MakeUnique(D*& d) {
  if (!IsShared(d)) return true;
  D* c = CloneBlock(d, d->buffer != nullptr ? d->capacity : 0);
  if (c == nullptr) return false;
  ReleaseBlock(d);
  d = c;
  return true;
}

// Capacity of at least n units (the non-virtual core of Reserve).
template <class D> bool Reserve(D*& d, uint32_t n) {
  using Ch = typename Traits<D>::Char;
  if (d->capacity >= n) return true;
  if (n > kMaxCapacity) return false;
  const uint32_t cap = RoundCapacity(n);
  if (!IsShared(d) && HasInlineBuffer(d)) {
    // The units leave the block's own allocation for a buffer that can grow.
    Ch* b = static_cast<Ch*>(Allocate(size_t(cap) * sizeof(Ch)));
    if (b == nullptr) return false;
    std::memcpy(b, d->buffer, size_t(d->length + 1) * sizeof(Ch));
    d->buffer = b;
    d->capacity = cap;
    return true;
  }
  if (!IsShared(d)) {
    const bool fresh = d->buffer == nullptr;
    Ch* b = static_cast<Ch*>(Reallocate(d->buffer, size_t(cap) * sizeof(Ch)));
    if (b == nullptr) return false;
    if (fresh) {
      b[0] = 0;
      b[1] = 0;
      d->length = 0;
    }
    d->buffer = b;
    d->capacity = cap;
    return true;
  }
  D* c = CloneBlock(d, cap);
  if (c == nullptr) return false;
  ReleaseBlock(d);
  d = c;
  return true;
}

// Units before the first zero unit (at most `length`).
template <class Ch> uint32_t PlainLength(const Ch* p, uint32_t length) {
  if (p == nullptr) return 0;
  for (uint32_t i = 0; i < length; ++i)
    if (p[i] == 0) return i;
  return length;
}

// The plain text of a view: the units before the first zero unit.
template <class Ch> std::basic_string_view<Ch> Plain(std::basic_string_view<Ch> v) {
  const size_t zero = v.find(Ch(0));
  return zero == std::basic_string_view<Ch>::npos ? v : v.substr(0, zero);
}

// --- Editing a string's block ---
// The same edits for both strings. `d` is the string's block pointer (its
// m_data) and `owner` the string itself: growing goes through owner.Reserve,
// which updates `d`. Editors answer false with the text
// unchanged, or keep what fits where their string says so.

template <class D> using UnitOf = typename Traits<D>::Char;

// True when p points into d's buffer (the source of a copy would move when
// the buffer grows).
template <class D> bool PointsInto(const D* d, const UnitOf<D>* p) {
  return d->buffer != nullptr && p >= d->buffer && p < d->buffer + d->capacity;
}

// A new block holding a copy of `count` units; null when allocation fails.
template <class D> D* NewBlockWith(const UnitOf<D>* text, uint32_t count) {
  if (count >= kMaxCapacity) return nullptr;
  D* c = NewBlock<D>(RoundCapacity(count + 1));
  if (c == nullptr) return nullptr;
  std::memcpy(c->buffer, text, size_t(count) * sizeof(UnitOf<D>));
  c->buffer[count] = 0;
  c->length = count;
  return c;
}

// Drops d's reference and leaves it on the shared empty block.
template <class D> void SetEmptyShared(D*& d) {
  D* empty = SharedEmpty(d);
  ReleaseBlock(d);
  d = empty;
}

// Empties the text: a private block keeps its buffer, a shared one is left.
template <class D> void Empty(D*& d) {
  if (d->length == 0) return;
  if (IsShared(d)) {
    SetEmptyShared(d);
    return;
  }
  d->length = 0;
  d->buffer[0] = 0;
}

// Room for `needed` units in a private block.
template <class S, class D> bool PrepareWrite(S& owner, D*& d, uint32_t needed) {
  if (needed > d->capacity && !owner.Reserve(needed)) return false;
  return MakeUnique(d);
}

// The text, never null: a block without buffer gets one (or an empty text
// when that cannot be had).
template <class S, class D> const UnitOf<D>* TextOf(S& owner, D*& d) {
  static constexpr UnitOf<D> kNoText[1] = {0};
  if (d->buffer == nullptr && !owner.Reserve(1)) return kNoText;
  return d->buffer;
}

// The buffer of a private block; null without buffer or when the block
// cannot be made private.
template <class D> UnitOf<D>* WritableBuffer(D*& d) {
  if (!MakeUnique(d)) return nullptr;
  return d->buffer;
}

// Sets the length to n: a shorter text is cut, a longer one filled.
template <class S, class D> bool SetLength(S& owner, D*& d, uint32_t n, UnitOf<D> fill) {
  if (n == 0xFFFFFFFFu) return false;
  const uint32_t length = d->length;
  if (n == length) return true;
  if (n == 0 && IsShared(d)) {
    SetEmptyShared(d);
    return true;
  }
  if (n < length) {
    if (!MakeUnique(d)) return false;
  } else {
    if (!PrepareWrite(owner, d, n + 1)) return false;
    std::fill(d->buffer + length, d->buffer + n, fill);
  }
  d->buffer[n] = 0;
  d->length = n;
  return true;
}

// d takes other's text: copied into d's own buffer when that is private and
// large enough, else by sharing other's block.
template <class D> void AssignBlock(D*& d, D* other) {
  if (other == d) return;
  if (!IsShared(d)) {
    const uint32_t n = other->length;
    if (n == 0) {
      Empty(d);
      return;
    }
    if (n < d->capacity) {
      std::memcpy(d->buffer, other->buffer, size_t(n) * sizeof(UnitOf<D>));
      d->buffer[n] = 0;
      d->length = n;
      return;
    }
  }
  ReleaseBlock(d);
  d = other;
  AddRef(d);
}

// Copies count units into the block. When it cannot grow, keeps what fits
// and answers false.
template <class S, class D> bool CopyFrom(S& owner, D*& d, const UnitOf<D>* text, uint32_t count) {
  if (count == 0) {
    Empty(d);
    return true;
  }
  if (PointsInto(d, text)) {
    const std::basic_string<UnitOf<D>> copy(text, count);
    return CopyFrom(owner, d, copy.data(), count);
  }
  const bool whole = count < kMaxCapacity && PrepareWrite(owner, d, count + 1);
  if (!whole) {
    if (!MakeUnique(d) || d->buffer == nullptr) return false;
    count = d->capacity - 1;
  }
  std::memcpy(d->buffer, text, size_t(count) * sizeof(UnitOf<D>));
  d->buffer[count] = 0;
  d->length = count;
  return whole;
}

// Assignment of count units; none (or no text) empties.
template <class S, class D> void AssignChars(S& owner, D*& d, const UnitOf<D>* text, uint32_t count) {
  if (text == nullptr || count == 0) {
    Empty(d);
    return;
  }
  CopyFrom(owner, d, text, count);
}

// Appends count units. When the block cannot grow, appends what fits and
// answers false.
template <class S, class D> bool AppendChars(S& owner, D*& d, const UnitOf<D>* text, uint32_t count) {
  if (count == 0) return true;
  if (text == nullptr) return false;
  if (PointsInto(d, text)) {
    const std::basic_string<UnitOf<D>> copy(text, count);
    return AppendChars(owner, d, copy.data(), count);
  }
  const uint32_t length = d->length;
  const uint64_t needed = uint64_t(length) + count + 1;
  const bool whole = needed <= kMaxCapacity && PrepareWrite(owner, d, uint32_t(needed));
  if (!whole) {
    if (!MakeUnique(d) || d->buffer == nullptr) return false;
    count = std::min(count, d->capacity - 1 - length);
  }
  std::memcpy(d->buffer + length, text, size_t(count) * sizeof(UnitOf<D>));
  d->length = length + count;
  d->buffer[d->length] = 0;
  return whole;
}

// Appends one unit; a zero unit is not appended (and is no error).
template <class S, class D> bool AppendChar(S& owner, D*& d, UnitOf<D> unit, uint32_t growthStep) {
  if (unit == 0) return true;
  const uint32_t length = d->length;
  if (uint64_t(length) + 2 >= d->capacity) {
    // Grow by the step, but never by less than the unit and its terminator.
    const uint64_t n = std::max<uint64_t>(uint64_t(d->capacity) + growthStep, uint64_t(length) + 2);
    if (n > kMaxCapacity || !owner.Reserve(uint32_t(n))) return false;
  }
  if (!MakeUnique(d)) return false;
  d->buffer[length] = unit;
  d->buffer[length + 1] = 0;
  d->length = length + 1;
  return true;
}

template <class S, class D> bool InsertChar(S& owner, D*& d, UnitOf<D> unit, uint32_t index) {
  if (index > d->length || d->buffer == nullptr) return false;
  if (uint64_t(d->length) + 1 >= d->capacity) {
    const uint64_t n = uint64_t(d->capacity) + 5;
    if (n > kMaxCapacity || !owner.Reserve(uint32_t(n))) {
      // No room to grow: the last unit gives way.
      if (!MakeUnique(d) || d->length == 0) return false;
      d->buffer[--d->length] = 0;
      index = std::min(index, d->length);
    }
  }
  if (!MakeUnique(d)) return false;
  UnitOf<D>* b = d->buffer;
  std::memmove(b + index + 1, b + index, size_t(d->length - index) * sizeof(UnitOf<D>));
  b[index] = unit;
  b[++d->length] = 0;
  return true;
}

// Inserts count units at index (held at the end of the text).
template <class S, class D>
bool InsertChars(S& owner, D*& d, const UnitOf<D>* text, uint32_t count, uint32_t index) {
  if (count == 0) return true;
  if (PointsInto(d, text)) {
    // The string's own text: insert a copy kept in a block of its own.
    D* copy = NewBlockWith<D>(text, count);
    if (copy == nullptr) return false;
    const bool done = InsertChars(owner, d, copy->buffer, count, index);
    ReleaseBlock(copy);
    return done;
  }
  const uint32_t length = d->length;
  index = std::min(index, length);
  const uint64_t needed = uint64_t(length) + count + 1;
  if (needed > kMaxCapacity || !PrepareWrite(owner, d, uint32_t(needed))) return false;
  UnitOf<D>* b = d->buffer;
  std::memmove(b + index + count, b + index, size_t(length - index) * sizeof(UnitOf<D>));
  std::memcpy(b + index, text, size_t(count) * sizeof(UnitOf<D>));
  d->length = length + count;
  b[d->length] = 0;
  return true;
}

// Pads with `unit` at the end or the start up to targetLength; false when the
// text is already that long.
template <class S, class D>
bool PadTo(S& owner, D*& d, UnitOf<D> unit, uint32_t targetLength, bool atEnd) {
  const uint32_t length = d->length;
  if (length >= targetLength) return false;
  if (targetLength >= kMaxCapacity || !PrepareWrite(owner, d, targetLength + 1)) return false;
  UnitOf<D>* b = d->buffer;
  const uint32_t add = targetLength - length;
  if (atEnd) {
    std::fill(b + length, b + targetLength, unit);
  } else {
    std::memmove(b + add, b, size_t(length) * sizeof(UnitOf<D>));
    std::fill(b, b + add, unit);
  }
  b[targetLength] = 0;
  d->length = targetLength;
  return true;
}

template <class D> bool DeleteAt(D*& d, uint32_t index) {
  if (index >= d->length || d->buffer == nullptr) return false;
  if (!MakeUnique(d)) return false;
  UnitOf<D>* b = d->buffer;
  std::memmove(b + index, b + index + 1, size_t(d->length - index) * sizeof(UnitOf<D>));
  --d->length;
  return true;
}

// Holds [from, to) inside the text; a negative index counts as past the end.
template <class D> void ClampRange(const D* d, int& from, int& to) {
  const uint32_t length = d->length;
  if (uint32_t(from) > length) from = int(length);
  if (uint32_t(to) > length) to = int(length);
  if (to < from) to = from;
}

template <class D> bool DeleteRange(D*& d, int from, int to) {
  if (d->length == 0) return false;
  ClampRange(d, from, to);
  if (from == to) return false;
  if (!MakeUnique(d)) return false;
  UnitOf<D>* b = d->buffer;
  const uint32_t length = d->length;
  std::memmove(b + from, b + to, size_t(length - uint32_t(to) + 1) * sizeof(UnitOf<D>));
  d->length = length - uint32_t(to - from);
  return true;
}

// Replaces [from, to) (clamped) with count units.
template <class S, class D>
bool ReplaceRange(S& owner, D*& d, int from, int to, const UnitOf<D>* text, uint32_t count) {
  if (count != 0 && PointsInto(d, text)) {
    // The string's own text: put in a copy kept in a block of its own.
    D* copy = NewBlockWith<D>(text, count);
    if (copy == nullptr) return false;
    const bool done = ReplaceRange(owner, d, from, to, copy->buffer, count);
    ReleaseBlock(copy);
    return done;
  }
  ClampRange(d, from, to);
  const uint32_t length = d->length;
  const uint32_t removed = uint32_t(to - from);
  const uint64_t newLength = uint64_t(length) - removed + count;
  if (removed == 0 && count == 0) return true;
  if (newLength + 1 > kMaxCapacity || !PrepareWrite(owner, d, uint32_t(newLength + 1))) return false;
  UnitOf<D>* b = d->buffer;
  std::memmove(b + from + count, b + to, size_t(length - uint32_t(to)) * sizeof(UnitOf<D>));
  if (count != 0) std::memcpy(b + from, text, size_t(count) * sizeof(UnitOf<D>));
  d->length = uint32_t(newLength);
  b[newLength] = 0;
  return true;
}

// Maps every unit through `map` (case changes); the block is made private
// only when some unit changes.
template <class D, class Map> void MapUnits(D*& d, Map map) {
  const UnitOf<D>* b = d->buffer;
  uint32_t i = 0;
  while (i < d->length && map(b[i]) == b[i]) ++i;
  if (i == d->length || !MakeUnique(d)) return;
  for (; i < d->length; ++i) d->buffer[i] = map(d->buffer[i]);
}

// --- Reading ---

// Position of the first `unit` at or after `position`, up to the next zero unit.
template <class Ch> bool FindUnit(std::basic_string_view<Ch> text, Ch unit, uint32_t& position) {
  if (position >= text.size() || unit == 0) return false;
  const size_t at = Plain(text.substr(position)).find(unit);
  if (at == std::basic_string_view<Ch>::npos) return false;
  position += uint32_t(at);
  return true;
}

// Text equality up to the first zero unit; an empty string equals a null text.
template <class Ch> bool EqualsText(std::basic_string_view<Ch> text, const Ch* other) {
  if (text.empty()) return other == nullptr || *other == 0;
  if (other == nullptr) return false;
  return Plain(text) == std::basic_string_view<Ch>(other);
}

// --- Case and character classes (Unicode, BMP units) ---
char16_t UpperUnit(char16_t u);
char16_t LowerUnit(char16_t u);
// Windows-1252 byte to Unicode (U+FFFD for the five undefined bytes).
char16_t AnsiToUnit(unsigned char b);
// Upper-cases an ANSI byte (stays when the upper case has no ANSI byte).
char UpperAnsi(char b);

// --- Code pages ---
// UTF-16 units of the bytes in a code page; invalid bytes become U+FFFD.
// An unknown code page gives an empty text.
std::u16string DecodeBytes(std::string_view bytes, unsigned codePage);
// Bytes of the units in a code page; units without a character there become
// "?" (a lone surrogate in UTF-8 becomes U+FFFD). Unknown code page: empty.
std::string EncodeUnits(std::u16string_view units, unsigned codePage);
// Number of UTF-8 bytes of the units, and the encoding into `out`.
size_t Utf8Length(std::u16string_view units);
void Utf8Encode(std::u16string_view units, char* out);
// Number of UTF-16 units of the UTF-8 bytes, and the decoding into `out`.
size_t Utf8DecodedLength(std::string_view bytes);
void Utf8Decode(std::string_view bytes, char16_t* out);

}  // namespace strblock
