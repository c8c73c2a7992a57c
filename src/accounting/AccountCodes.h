#pragma once
// Kinds of the codes that share the Account column: accounts and
// categories, cost centres (".", "," and ";" in front) and segments (":" in
// front, one per level).

#include <cstdint>

#include "foundation/CStringW.h"

namespace acc::code {
inline constexpr int kEmpty = 0;
inline constexpr int kAccount = 1;
inline constexpr int kCostCenter1 = 2;  // "."
inline constexpr int kCostCenter2 = 3;  // ","
inline constexpr int kCostCenter3 = 4;  // ";"
inline constexpr int kSegment = 5;      // ":" and then another character
inline constexpr int kColonsOnly = 6;   // made of ":" only
}  // namespace acc::code

// The kind of a code by its first character (acc::code).
int GetAccountCodeKind(const CStringWBase& code);
// The number of leading ":".
int32_t GetSegmentLevel(const CStringWBase& code);
// The code without its leading ":".
CStringW StripSegmentColons(const CStringWBase& code);
// True when the code begins with ".", "," or ";".
bool IsCostCentreCode(const CStringWBase& code);
// A code as an import or a take-over writes it: every "[" and "]" removed,
// then every leading ".", ",", ";" and "-"; with negative set a non-empty
// result gets "-" in front.
CStringW CleanAccountCode(const CStringWBase& code, bool negative);
