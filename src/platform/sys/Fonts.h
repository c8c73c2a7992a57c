#pragma once
// Installed fonts, from fontconfig: the families, the font files that stand
// for a family in fontconfig's order of preference, and the default family.
// Every lookup of installed fonts goes through here.
//
// Errors: nothing throws; without fontconfig's configuration the lists are
// empty and the names empty.

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// One font file of the system.
struct FontFile {
  std::string file;    // path
  std::string family;  // its first family name
  std::string format;  // fontconfig's font format: "TrueType", "CFF", "Type 1" ...
};

// Every installed font file in fontconfig's order of preference for the
// family (aliases and substitutes as the configuration gives them), weight
// and slant: the best candidate first.
std::vector<FontFile> SortedFontFiles(const std::string& family, bool bold, bool italic);
// The same for a text of a language ("zh-cn", "ja", "ko"), keeping only the
// fonts that have a glyph for the character.
std::vector<FontFile> SortedFontFilesFor(const std::string& family, const std::string& language,
                                         char32_t character);

// The same for a family, weight and slant, keeping only the fonts that have
// a glyph for the character (a letter the family's own font may lack).
std::vector<FontFile> SortedFontFilesWith(const std::string& family, bool bold, bool italic,
                                          char32_t character);

// The family fontconfig gives for "sans-serif": a font the system has, for
// texts whose own font is missing. Empty without fonts.
std::string DefaultFontFamily();

// Identifies fontconfig's current configuration: another value once the
// configuration was replaced (fonts rescanned, another one made current), so
// a caller can keep what it looked up until then. 0 without fontconfig.
std::uintptr_t FontConfigurationId();

// The family names (UTF-8) of the installed fonts, sorted and each once; with a
// family name only the families of that name (compared ignoring case), as the fonts spell it.
std::vector<std::string> ListFontFamilies(const std::string& family);

}  // namespace sys
