#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// The hash of a text by its UTF-16 units, for unordered sets and maps keyed
// by std::u16string and compared with std::equal_to<>: a lookup by a view
// (a cell read in place) needs no string made for it.
struct TextUnitsHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};
