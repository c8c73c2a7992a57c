#pragma once
// ShortCodeMemo: answers kept by a short code (an account's code as
// entered, a VAT code), for the rows of one pass on one thread, which meet
// the same few codes again and again. The codes are kept in one open table:
// a code of at most seven units below 256 (most codes) is packed into one
// number with its length and compared at once; a longer one is hashed a
// unit at a time and compared as a text.
//
// Errors: nothing throws but the allocation of the table. Threads: one
// memo per thread. An answer found or kept stays where it is until the
// next Keep or Clear.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Answer>
class ShortCodeMemo {
 public:
  // The answer kept for the code; null when none.
  const Answer* Find(std::u16string_view code) const {
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    const uint64_t packed = Packed(code);
    const uint64_t hash = packed != 0 ? Mixed(packed) : HashOf(code);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_slots[at];
      if (!slot.used) return nullptr;
      if (slot.packed != packed || slot.hash != hash) continue;
      if (packed != 0 || slot.code == code) return &slot.answer;
    }
  }

  // Keeps the answer of a code Find does not know.
  const Answer& Keep(std::u16string_view code, Answer answer) {
    if (2 * (m_count + 1) > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    const uint64_t packed = Packed(code);
    const uint64_t hash = packed != 0 ? Mixed(packed) : HashOf(code);
    size_t at = hash & mask;
    while (m_slots[at].used) at = (at + 1) & mask;
    Slot& slot = m_slots[at];
    slot.used = true;
    slot.packed = packed;
    slot.hash = hash;
    if (packed == 0) slot.code.assign(code);
    slot.answer = std::move(answer);
    ++m_count;
    return slot.answer;
  }

  // The codes kept so far.
  size_t Count() const { return m_count; }
  // Forgets every code (the table keeps its room).
  void Clear() {
    for (Slot& slot : m_slots) slot = Slot();
    m_count = 0;
  }

 private:
  struct Slot {
    bool used = false;
    uint64_t packed = 0;  // 0: the code is kept as a text
    uint64_t hash = 0;
    std::u16string code;
    Answer answer{};
  };

  // The code's units in the low seven bytes and its length in the high
  // one; 0 for an empty code or one that does not fit.
  static uint64_t Packed(std::u16string_view code) {
    if (code.empty() || code.size() > 7) return 0;
    uint64_t packed = uint64_t{code.size()} << 56;
    for (size_t i = 0; i < code.size(); ++i) {
      if (code[i] > 0xFF) return 0;
      packed |= uint64_t{code[i]} << (8 * i);
    }
    return packed;
  }
  static uint64_t Mixed(uint64_t packed) {
    const uint64_t h = packed * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 31);
  }
  static uint64_t HashOf(std::u16string_view code) {
    uint64_t h = 0xCBF29CE484222325ULL;
    for (const char16_t unit : code) h = (h ^ unit) * 0x100000001B3ULL;
    return h ^ (h >> 29);
  }
  // Twice the room, the kept answers placed again.
  void Grow() {
    std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
      if (!slot.used) continue;
      size_t at = slot.hash & mask;
      while (m_slots[at].used) at = (at + 1) & mask;
      m_slots[at] = std::move(slot);
    }
  }

  std::vector<Slot> m_slots;
  size_t m_count = 0;
};
