#pragma once
// Internals shared by the wide and the narrow string: block allocation, the
// immortal shared empty blocks, case tables and code-page conversion.
// Not for use outside the string classes (and their tests).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

template <class D> struct Traits;
template <> struct Traits<CStringWData> { using Char = char16_t; };
template <> struct Traits<CStringAData> { using Char = char; };

CStringWData* SharedEmptyW();
CStringAData* SharedEmptyA();
inline CStringWData* SharedEmpty(CStringWData*) { return SharedEmptyW(); }
inline CStringAData* SharedEmpty(CStringAData*) { return SharedEmptyA(); }

template <class D> bool IsShared(const D* d) { return d->refCount > 1; }

template <class D> void AddRef(D* d) {
  if (d->refCount != kImmortalRefCount) ++d->refCount;
}

// Drops one reference; frees the block with the last one.
template <class D> void ReleaseBlock(D* d) {
  if (d == nullptr || d->refCount == kImmortalRefCount) return;
  if (--d->refCount <= 0) {
    Free(d->buffer);
    Free(d);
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
