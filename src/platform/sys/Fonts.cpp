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

}  // namespace sys
