#pragma once
// The string-table ids that the base library itself uses. They belong to the
// program's one list of string ids: shell/StringIds.h includes this header,
// and everyone above the base library names them from there.

namespace StringIds {

inline constexpr unsigned kTextRecalculating = 3130;  // "Recalculation in progress"
inline constexpr unsigned kProductName = 3201;        // "Quillo"
inline constexpr unsigned kFontSizeFirst = 3618;      // "8 points"; the next sizes follow

}  // namespace StringIds
