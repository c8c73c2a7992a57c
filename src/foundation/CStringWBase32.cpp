// Base32 text of a byte string.

#include <cstdint>
#include <string>

#include "foundation/CStringW.h"

namespace {
constexpr char16_t kBase32Alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}

char16_t Base32Char(int value) {
  return value >= 0 && value < 32 ? kBase32Alphabet[value] : u' ';
}

void CStringWBase::ToBase32(const uint8_t* bytes, uint32_t count) {
  std::u16string text;
  if (bytes && count > 0) {
    text.reserve((static_cast<size_t>(count) * 8 + 4) / 5);
    // Each byte goes above the bits still buffered; characters are taken from
    // the least significant end.
    uint32_t buffer = 0;
    int bits = 0;
    for (uint32_t i = 0; i < count; ++i) {
      buffer |= static_cast<uint32_t>(bytes[i]) << bits;
      bits += 8;
      while (bits >= 5) {
        text.push_back(Base32Char(static_cast<int>(buffer & 31u)));
        buffer >>= 5;
        bits -= 5;
      }
    }
    if (bits > 0) text.push_back(Base32Char(static_cast<int>(buffer & 31u)));
  }
  AssignChars(text.data(), static_cast<uint32_t>(text.size()));
}
