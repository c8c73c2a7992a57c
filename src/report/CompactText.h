#pragma once
// A text in 16 bytes: up to seven characters inside, a longer one in a buffer
// of its exact length. A long table keeps one per cell, and most of them are
// short (std::u16string takes 32 bytes for any text).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Report {

class CompactText {
 public:
  CompactText() = default;
  explicit CompactText(std::u16string_view text) { Assign(text); }
  ~CompactText() { Clear(); }
  CompactText(const CompactText&) = delete;
  CompactText& operator=(const CompactText&) = delete;

  void Assign(std::u16string_view text);
  void Clear();
  std::u16string_view View() const;
  std::u16string ToString() const { return std::u16string(View()); }

 private:
  static constexpr size_t kInside = 7;
  static constexpr uint16_t kOutside = 0xFFFF;

  // Inside: the characters from byte 0. Outside: the buffer's address from
  // byte 0 and the length (32 bits) from byte 8. Bytes 14-15: the number of
  // characters inside, or kOutside.
  uint16_t Tag() const {
    uint16_t tag;
    std::memcpy(&tag, m_bytes + 14, sizeof tag);
    return tag;
  }
  void SetTag(uint16_t tag) { std::memcpy(m_bytes + 14, &tag, sizeof tag); }

  alignas(8) unsigned char m_bytes[16] = {};
};

}  // namespace Report
