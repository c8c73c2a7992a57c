// The stored form of the file password: a salted PBKDF2-SHA256 hash of the
// upper-cased password, and clear-text passwords of older files.

#include <gtest/gtest.h>

#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <string>

#include "document/DatiCartella.h"
#include "document/PasswordHash.h"
#include "foundation/CStringW.h"
#include "../common/TestText.h"

namespace {

using testtext::U8;

// Two lower-case digits per byte, high half first: 0x0A gives "0a". This has to be the spelling
// the stored form uses, because the first test compares the whole stored text literally.
std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

TEST(PasswordHashForm, IsPbkdf2OfTheUpperCasedPassword) {
  const uint8_t salt[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // The password ends in a letter outside ASCII, so upper-casing that handled only a to z would
  // derive another hash and fail here.
  const CStringW stored = password_hash::HashWithSalt(CStringW(u"Geheim\u00e4"), salt, 16, 1000);
  // The same derivation done here directly on "GEHEIMÄ" in UTF-8.
  const std::string upper = "GEHEIM\xC3\x84";
  uint8_t expected[32];
  // The 0 after the output size is a purpose byte that PBKDF2 ignores. The last 0 sets no time
  // limit, so exactly 1000 rounds are run.
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(
      expected, sizeof expected, 0, reinterpret_cast<const CryptoPP::byte*>(upper.data()), upper.size(),
      salt, sizeof salt, 1000, 0);
  EXPECT_EQ(U8(stored), "$pbkdf2-sha256$1000$" + Hex(salt, 16) + "$" + Hex(expected, 32));
}

TEST(PasswordHashForm, NewHashesUseAFreshSaltAndTheDefaultCount) {
  const CStringW first = password_hash::Hash(CStringW(u"abc"));
  const CStringW second = password_hash::Hash(CStringW(u"abc"));
  EXPECT_TRUE(password_hash::IsHashed(first));
  // The password is the same in both calls, so only a new salt can make the texts differ.
  EXPECT_NE(U8(first), U8(second));
  EXPECT_EQ(U8(first).substr(0, 22), "$pbkdf2-sha256$600000$");
  // The parts are a 22-character prefix with the count, 32 hex digits for 16 salt bytes, one "$"
  // and 64 digits for the 32-byte hash, 119 in all.
  EXPECT_EQ(U8(first).size(), 22u + 32 + 1 + 64);
  // An empty password gives an empty text and not the hash of nothing, so "no password" can still
  // be told from a stored one.
  EXPECT_TRUE(password_hash::Hash(CStringW()).IsEmpty());
}

TEST(PasswordHashMatch, ComparesInUpperCaseOnBothSides) {
  const uint8_t salt[16] = {7};
  // Matches has to take the count of 50 from the stored text; deriving with the default 600000
  // would fail the matching cases.
  const CStringW hashed = password_hash::HashWithSalt(CStringW(u"Secret"), salt, 16, 50);
  struct Case {
    const char* name;
    CStringW stored;
    const char16_t* typed;
    bool matches;
  } cases[] = {
      {"hash, same case", hashed, u"Secret", true},
      {"hash, lower case", hashed, u"secret", true},
      {"hash, upper case", hashed, u"SECRET", true},
      {"hash, other text", hashed, u"secret!", false},
      {"hash, empty text", hashed, u"", false},
      {"clear upper, typed lower", CStringW(u"SECRET"), u"secret", true},
      {"clear lower, typed lower", CStringW(u"secret"), u"secret", true},  // older files stored it as typed
      {"clear, other text", CStringW(u"secret"), u"secrets", false},
      {"no password, empty text", CStringW(), u"", true},
      {"no password, some text", CStringW(), u"x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(password_hash::Matches(c.stored, CStringW(c.typed)), c.matches);
  }
}

TEST(PasswordHashMatch, DamagedOrHostileStoredHashesMatchNothing) {
  const uint8_t salt[16] = {};
  const std::string good = U8(password_hash::HashWithSalt(CStringW(u"A"), salt, 16, 10));
  // The intact hash must match first, otherwise the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(password_hash::Matches(CStringW::FromStdUtf8(good), CStringW(u"a")));
  const std::string saltHex(32, '0');
  const std::string hashPart = good.substr(good.rfind('$') + 1);
  // The cases break one part at a time: a missing field, a count that is zero, too large or not a
  // number, a salt one digit short, a hash one byte short or long, digits that are not hex, and a
  // hash with another value.
  const std::string cases[] = {
      "$pbkdf2-sha256$",
      "$pbkdf2-sha256$10$" + saltHex,
      "$pbkdf2-sha256$0$" + saltHex + "$" + hashPart,
      "$pbkdf2-sha256$5000001$" + saltHex + "$" + hashPart,  // above the limit: never run
      "$pbkdf2-sha256$999999999999$" + saltHex + "$" + hashPart,
      "$pbkdf2-sha256$1x$" + saltHex + "$" + hashPart,
      "$pbkdf2-sha256$10$" + saltHex.substr(1) + "$" + hashPart,
      "$pbkdf2-sha256$10$" + saltHex + "$" + hashPart.substr(2),
      "$pbkdf2-sha256$10$" + saltHex + "$" + hashPart + "00",
      "$pbkdf2-sha256$10$" + std::string(32, 'G') + "$" + hashPart,
      "$pbkdf2-sha256$10$" + saltHex + "$" + std::string(64, 'A'),
  };
  for (const std::string& stored : cases) {
    SCOPED_TRACE(stored);
    // The prefix alone makes a text count as hashed. A damaged hash is therefore not compared as a
    // clear-text password, which typing the stored text itself would match.
    EXPECT_TRUE(password_hash::IsHashed(CStringW::FromStdUtf8(stored)));
    EXPECT_FALSE(password_hash::Matches(CStringW::FromStdUtf8(stored), CStringW(u"a")));
    // Nor may a damaged hash pass for "no password", which the empty text would open.
    EXPECT_FALSE(password_hash::Matches(CStringW::FromStdUtf8(stored), CStringW()));
  }
}

TEST(DatiCartellaPassword, SetMatchAndUpgrade) {
  DatiCartella properties;
  EXPECT_FALSE(properties.HasPassword());
  EXPECT_TRUE(properties.MatchesPassword(CStringW()));

  properties.SetPassword(CStringW(u"pass"));
  EXPECT_TRUE(password_hash::IsHashed(properties.PW));
  EXPECT_TRUE(properties.MatchesPassword(CStringW(u"PASS")));
  EXPECT_FALSE(properties.UpgradePassword());  // already hashed

  properties.PW = CStringW(u"older");  // as an older file stores it
  // True means the stored text was replaced. A text already hashed and an empty one both answer
  // false and stay as they are.
  EXPECT_TRUE(properties.UpgradePassword());
  EXPECT_TRUE(password_hash::IsHashed(properties.PW));
  EXPECT_TRUE(properties.MatchesPassword(CStringW(u"Older")));
  // "old" is the beginning of "older": the whole text has to match.
  EXPECT_FALSE(properties.MatchesPassword(CStringW(u"old")));

  properties.SetPassword(CStringW());
  EXPECT_FALSE(properties.HasPassword());
  EXPECT_FALSE(properties.UpgradePassword());
}

}  // namespace
