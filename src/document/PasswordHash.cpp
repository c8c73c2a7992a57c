/*
 * Turns a password into a text that describes its own hash, and checks a typed password against
 * such a text. The iteration count and the salt are stored beside the derived bytes, so Matches
 * repeats the derivation with the stored count even when new hashes use another. The case rule is
 * not stored: the caller must pass the same caseSensitive when hashing and when matching. A stored
 * text without the prefix is compared as it is.
 */
#include "document/PasswordHash.h"

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringA.h"

namespace password_hash {
namespace {

// HashWithSalt writes it and IsHashed looks for it; with another value here, hashes already stored
// would be compared as plain texts.
constexpr std::u16string_view kPrefix = u"$pbkdf2-sha256$";

// The secret that is hashed: the UTF-8 of the text, upper-cased unless the
// password keeps its case.
CStringA SecretUtf8(const CStringWBase& text, bool caseSensitive) {
  CStringW secret(text);
  // The case must be folded before hashing, as derived bytes cannot be folded later: "Abc" and
  // "aBC" have to give the same secret.
  if (!caseSensitive) secret.MakeUpper();
  return secret.ToUtf8();
}

void AppendHex(std::u16string& out, const uint8_t* bytes, unsigned count) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  for (unsigned i = 0; i < count; ++i) {
    // High half first, the order ParseHex expects: the byte 63 becomes "3f", read back as 3 * 16 +
    // 15.
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;  // upper case is not the stored form
}

// Exactly 2 x count lower-case hex digits.
bool ParseHex(std::u16string_view text, std::vector<uint8_t>& out, size_t count) {
  // The exact length keeps both indexes below inside the text.
  if (text.size() != count * 2) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

// Decimal digits only, 1 to kMaxIterations.
bool ParseIterations(std::u16string_view text, uint32_t& out) {
  // Eight digits give at most 99999999, so the sum below cannot overflow 32 bits.
  if (text.empty() || text.size() > 8) return false;
  uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (value < 1 || value > kMaxIterations) return false;
  out = value;
  return true;
}

void Derive(const CStringA& secret, const uint8_t* salt, unsigned saltBytes, uint32_t iterations,
            uint8_t* out) {
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
  // The last 0 sets no time limit, so the iteration count alone decides the result and it can be
  // repeated.
  kdf.DeriveKey(out, kHashBytes, 0, reinterpret_cast<const CryptoPP::byte*>(secret.GetRawBuffer()),
                secret.GetLength(), salt, saltBytes, iterations, 0);
}

}  // namespace

bool IsHashed(const CStringWBase& stored) {
  return stored.View().substr(0, kPrefix.size()) == kPrefix;
}

// The same arguments give the same text. Matches accepts it only if saltBytes is kSaltBytes and
// iterations lies between 1 and kMaxIterations.
CStringW HashWithSalt(const CStringWBase& password, const uint8_t* salt, unsigned saltBytes,
                      uint32_t iterations, bool caseSensitive) {
  if (password.IsEmpty()) return CStringW();
  std::array<uint8_t, kHashBytes> derived{};
  Derive(SecretUtf8(password, caseSensitive), salt, saltBytes, iterations, derived.data());
  std::u16string text(kPrefix);
  const std::string count = std::to_string(iterations);
  text.append(count.begin(), count.end());
  text.push_back(u'$');
  AppendHex(text, salt, saltBytes);
  text.push_back(u'$');
  AppendHex(text, derived.data(), kHashBytes);
  CStringW result;
  result.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

CStringW Hash(const CStringWBase& password, bool caseSensitive) {
  if (password.IsEmpty()) return CStringW();
  std::array<uint8_t, kSaltBytes> salt{};
  CryptoPP::AutoSeededRandomPool random;
  // A new salt each time makes two hashes of one password differ, so they must be checked with
  // Matches, not compared as texts.
  random.GenerateBlock(salt.data(), salt.size());
  return HashWithSalt(password, salt.data(), kSaltBytes, kIterations, caseSensitive);
}

bool Matches(const CStringWBase& stored, const CStringWBase& typed, bool caseSensitive) {
  if (stored.IsEmpty()) return typed.IsEmpty();
  if (!IsHashed(stored)) {
    CStringW left(stored);
    CStringW right(typed);
    if (!caseSensitive) {
      left.MakeUpper();
      right.MakeUpper();
    }
    return left == right;
  }
  // "$pbkdf2-sha256$" iterations "$" salt "$" hash
  const std::u16string_view rest = stored.View().substr(kPrefix.size());
  // In "1000$ab$cd" first is 4 and second is 7, so the salt is the 2 characters from 5. A further
  // "$" would fall in the last part and fail as hex.
  const size_t first = rest.find(u'$');
  if (first == std::u16string_view::npos) return false;
  const size_t second = rest.find(u'$', first + 1);
  if (second == std::u16string_view::npos) return false;
  uint32_t iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> expected;
  if (!ParseIterations(rest.substr(0, first), iterations) ||
      !ParseHex(rest.substr(first + 1, second - first - 1), salt, kSaltBytes) ||
      !ParseHex(rest.substr(second + 1), expected, kHashBytes)) {
    return false;
  }
  if (typed.IsEmpty()) return false;
  std::array<uint8_t, kHashBytes> derived{};
  Derive(SecretUtf8(typed, caseSensitive), salt.data(), kSaltBytes, iterations, derived.data());
  // Compares in a time that does not depend on where the first difference lies.
  return CryptoPP::VerifyBufsEqual(derived.data(), expected.data(), kHashBytes);
}

}  // namespace password_hash
