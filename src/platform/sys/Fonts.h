#pragma once
// Installed font families, from fontconfig.
//
// Errors: nothing throws; without fontconfig's configuration the list is empty.

#include <string>
#include <vector>

namespace sys {

// The family names (UTF-8) of the installed fonts, sorted and each once; with a
// family name only the families of that name (compared ignoring case), as the fonts spell it.
std::vector<std::string> ListFontFamilies(const std::string& family);

}  // namespace sys
