// Base32 text of byte strings: least significant bits first, no padding.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CStringW.h"

namespace {

// The target starts out holding text, so a ToBase32 that appended to the old content, or left it
// standing for empty input, would fail the comparisons below.
std::string Base32(const std::vector<uint8_t>& bytes) {
  CStringW text(u"previous");
  text.ToBase32(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text.ToStdUtf8();
}

TEST(Base32, EncodesFromTheLowBits) {
  // Worked example for 0x61: the low five bits 00001 are 1, "B"; the remaining three bits 011 are
  // 3, "D".
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {"one bit", {0x01}, "BA"},
      {"all ones", {0xFF}, "7H"},
      {"letter a = 01100001", {0x61}, "BD"},
      {"two bytes of ones", {0xFF, 0xFF}, "777B"},
      {"top bit of the second byte", {0x00, 0x80}, "AAAB"},
      {"five bytes fill eight characters", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "77777777"},
      // 0x1F -> 31; its top 3 bits (000) join the next byte's low 2 bits (10 of 0x02)
      {"carry across bytes", {0x1F, 0x02}, "7QAA"},
      {"ten zero bytes", std::vector<uint8_t>(10, 0), "AAAAAAAAAAAAAAAA"},
      {"no bytes", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Base32(c.bytes), c.expected);
  }
  // A null pointer gives an empty text even with a length of 4, and the earlier content goes too.
  CStringW fromNull(u"previous");
  fromNull.ToBase32(nullptr, 4);
  EXPECT_TRUE(fromNull.IsEmpty());
}

TEST(Base32, LengthIsEightBitsPerFiveBitCharacterRoundedUp) {
  for (uint32_t n = 1; n <= 21; ++n) {
    SCOPED_TRACE(n);
    const std::string text = Base32(std::vector<uint8_t>(n, 0xA5));
    // Adding 4 before dividing by 5 rounds up: 1 byte gives 12 / 5 = 2 characters, 5 bytes give 44
    // / 5 = 8.
    EXPECT_EQ(text.size(), (n * 8 + 4) / 5);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::string::npos);
  }
}

TEST(Base32, DecodingTheTextGivesTheBytesBack) {
  // Reading the characters back low bits first restores every byte.
  std::vector<uint8_t> bytes;
  // 37 is odd, so i * 37 + 11 taken modulo 256 runs through all 256 byte values once each.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
  const std::string text = Base32(bytes);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::vector<uint8_t> back;
  uint32_t buffer = 0;
  int bits = 0;
  // Fewer than 8 bits wait before each character, so adding 5 completes at most one byte and a
  // single if is enough. The 256 bytes are 2048 bits in 410 characters; the 2 filler bits left at
  // the end are dropped.
  for (char c : text) {
    buffer |= static_cast<uint32_t>(alphabet.find(c)) << bits;
    bits += 5;
    if (bits >= 8) {
      back.push_back(static_cast<uint8_t>(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  }
  EXPECT_EQ(back, bytes);
}

TEST(Base32, CharOfAValue) {
  EXPECT_EQ(Base32Char(0), u'A');
  EXPECT_EQ(Base32Char(25), u'Z');
  EXPECT_EQ(Base32Char(26), u'2');
  EXPECT_EQ(Base32Char(31), u'7');
  // Values outside 0 to 31 answer a space, which is not in the alphabet.
  EXPECT_EQ(Base32Char(32), u' ');
  EXPECT_EQ(Base32Char(-1), u' ');
}

}  // namespace
