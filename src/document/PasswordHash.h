#pragma once
// The stored form of a file password.
//
// A document keeps its password as a salted PBKDF2-HMAC-SHA256 hash of the
// upper-cased password (UTF-8), written as
//   "$pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64 hex digits>"
// (lower-case hex). A stored text that does not start with "$pbkdf2-sha256$"
// is a clear-text password of an older file: it matches a typed text when
// both are equal in upper case, and the next save replaces it by its hash.
//
// The same form serves the transaction-lock password of accounting files,
// which keeps its case: the functions take caseSensitive = true for it, and
// the password is then hashed and compared exactly as typed.
//
// Errors: nothing throws. A stored hash that cannot be read (bad field, an
// iteration count outside 1 to kMaxIterations) matches no typed text.

#include <cstdint>

#include "foundation/CStringW.h"

namespace password_hash {

inline constexpr uint32_t kIterations = 600000;
// Limit of a stored count, so that a damaged or hostile file cannot make a
// check run for minutes.
inline constexpr uint32_t kMaxIterations = 5000000;
inline constexpr unsigned kSaltBytes = 16;
inline constexpr unsigned kHashBytes = 32;

// True when the stored text is in the hashed form (well formed or not).
bool IsHashed(const CStringWBase& stored);
// The hashed form of the upper-cased password, with a new random salt; empty
// for an empty password.
CStringW Hash(const CStringWBase& password, bool caseSensitive = false);
// The same with a given salt and count (tests and known vectors).
CStringW HashWithSalt(const CStringWBase& password, const uint8_t* salt, unsigned saltBytes,
                      uint32_t iterations, bool caseSensitive = false);
// True when the typed text matches the stored password (hashed or clear), both
// taken in upper case. An empty stored password matches only an empty text.
bool Matches(const CStringWBase& stored, const CStringWBase& typed, bool caseSensitive = false);

}  // namespace password_hash
