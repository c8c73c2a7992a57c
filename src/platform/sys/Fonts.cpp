#include "platform/sys/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a few bytes of its parsed configuration unreachable; that
// is the library's, not ours, and must not fail the leak check of every
// program that lists fonts.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace sys {

std::vector<std::string> ListFontFamilies(const std::string& family) {
  std::vector<std::string> families;
  // The process's configuration, loaded once and kept.
  if (!FcInit()) return families;
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  FcFontSet* fonts = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      // A font may carry several family names; the first is its own, the one
      // asked for is the one that matched.
      FcChar8* name = nullptr;
      for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        const char* text = reinterpret_cast<const char*>(name);
        if (family.empty() || FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
          families.emplace_back(text);
          break;
        }
      }
    }
    FcFontSetDestroy(fonts);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

namespace {

std::string StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return std::string();
  return reinterpret_cast<const char*>(value);
}

// The pattern of a family, weight and slant with the configuration's
// substitutions and defaults, ready for matching; null when none can be made.
FcPattern* PreparedPattern(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

}  // namespace

namespace {

// The sorted candidates of a prepared pattern; with a character, only the
// fonts whose character set holds it.
std::vector<FontFile> SortedFiles(FcPattern* pattern, char32_t character) {
  std::vector<FontFile> files;
  FcResult result = FcResultNoMatch;
  // Untrimmed: a font whose characters an earlier one already covers is
  // still a candidate (it may be the only one of the format a caller reads).
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  if (sorted != nullptr) {
    for (int i = 0; i < sorted->nfont; ++i) {
      if (character != 0) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, static_cast<FcChar32>(character))) {
          continue;
        }
      }
      FontFile font;
      font.file = StringOf(sorted->fonts[i], FC_FILE);
      font.family = StringOf(sorted->fonts[i], FC_FAMILY);
      font.format = StringOf(sorted->fonts[i], FC_FONTFORMAT);
      if (!font.file.empty()) files.push_back(std::move(font));
    }
    FcFontSetDestroy(sorted);
  }
  return files;
}

}  // namespace

std::vector<FontFile> SortedFontFilesFor(const std::string& family, const std::string& language,
                                         char32_t character) {
  if (!FcInit()) return {};
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  std::vector<FontFile> files = SortedFiles(pattern, character);
  FcPatternDestroy(pattern);
  return files;
}

std::vector<FontFile> SortedFontFiles(const std::string& family, bool bold, bool italic) {
  return SortedFontFilesWith(family, bold, italic, 0);
}

std::vector<FontFile> SortedFontFilesWith(const std::string& family, bool bold, bool italic,
                                          char32_t character) {
  std::vector<FontFile> files;
  if (!FcInit()) return files;
  FcPattern* pattern = PreparedPattern(family, bold, italic);
  if (pattern == nullptr) return files;
  files = SortedFiles(pattern, character);
  FcPatternDestroy(pattern);
  return files;
}

std::string DefaultFontFamily() {
  if (!FcInit()) return std::string();
  FcPattern* pattern = PreparedPattern("sans-serif", false, false);
  if (pattern == nullptr) return std::string();
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string family;
  if (match != nullptr) {
    family = StringOf(match, FC_FAMILY);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

std::uintptr_t FontConfigurationId() {
  if (!FcInit()) return 0;
  return reinterpret_cast<std::uintptr_t>(FcConfigGetCurrent());
}

}  // namespace sys
