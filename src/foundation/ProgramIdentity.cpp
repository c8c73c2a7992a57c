/*
 * Answers who the program is: its version, product code, names, fixed paths and web locations.
 * Versions are kept as ASCII constants and parsed into VersioneProgramma on each call, so
 * comparisons go by version and not by text. Names come from string resources, with fallbacks that
 * end at the product code. The last two functions compare a file with the running executable and
 * encode a value for a URL query.
 */
#include "foundation/ProgramIdentity.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/BaseStringIds.h"
#include "foundation/SystemServices.h"
#include "platform/sys/UserFolders.h"

namespace {

constexpr char kCurrentVersion[] = "6.0.8";
constexpr char kMinimumVersion[] = "5.0.11";
constexpr char kBuildId[] = "60008-110614";
constexpr char kProductCode[] = "Quillo60";
constexpr int32_t kFirstNumericOldVersion = 4901;

constexpr unsigned kIdProgramTitle = 3208;
constexpr unsigned kIdDocumentExtension = 3426;

}  // namespace

VersioneProgramma GetCurrentVersion() { return VersioneProgramma(CStringW::FromAscii(kCurrentVersion)); }

VersioneProgramma GetMinimumVersion() { return VersioneProgramma(CStringW::FromAscii(kMinimumVersion)); }

CStringW GetCurrentVersionText() { return GetCurrentVersion().Format(); }

CStringW GetProgramVersionText() { return GetCurrentVersionText(); }

CStringW MaxWithCurrentVersion(const CStringWBase& storedText) {
  // A stored text whose integer value is 4901 or more is replaced by the current version before
  // any comparison; read as a version, so large a number could outrank 6.0.8.
  if (storedText.ToInt() >= kFirstNumericOldVersion) return GetCurrentVersionText();
  VersioneProgramma stored(storedText);
  // On a tie or a newer stored version the stored text comes back as it was, not reformatted.
  if (!GetCurrentVersion().Greater(stored)) return CStringW(storedText);
  return GetCurrentVersionText();
}

CStringW MaxWithMinimumVersion(const CStringWBase& storedText) {
  VersioneProgramma stored(storedText);
  VersioneProgramma minimum = GetMinimumVersion();
  if (!minimum.Greater(stored)) return CStringW(storedText);
  return minimum.Format();
}

CStringW GetProductCode() { return CStringW::FromAscii(kProductCode); }

CStringW GetFileTypeClassName() { return GetProductCode(); }

CStringW GetCommandServiceName() { return GetProductCode(); }

CStringW GetProgramName() {
  CStringW name = GetResString(StringIds::kProductName);
  return name.IsEmpty() ? GetProductCode() : name;
}

// The fallback has three steps: title resource, product name resource, then the product code, so
// the title is not empty even without resources.
CStringW GetProgramTitle() {
  CStringW title = GetResString(kIdProgramTitle);
  return title.IsEmpty() ? GetProgramName() : title;
}

CStringW GetDocumentFileExtension() { return GetResString(kIdDocumentExtension); }

CStringW GetBuildId() { return CStringW::FromAscii(kBuildId); }

CStringW GetProgramString(int kind) {
  switch (kind) {
    case kProgramLanguageFolder: return CStringW(u"langdll\\");
    case kProgramLanguagePrefix: return CStringW(u"qul6000");
    case kProgramRedirectPage: return CStringW(u"https://www.quillosoft.example/redirect.php");
    case kProgramWebHost: return CStringW(u"www.quillosoft.example");
    case kProgramPortalPath: return CStringW(u"/portal/");
    case kProgramRegistryKey: return CStringW(u"Software\\Quillosoft\\Quillo\\6.0\\");
    case kProgramUserFolderTail: return CStringW(u"\\Quillosoft\\Quillo\\6.0\\");
    // An unknown kind gives an empty text, not an error.
    default: return CStringW();
  }
}

bool ShowSystemTable() { return false; }

// Only the running executable has a known version; another file, an empty path or one that does
// not resolve gives an empty text.
CStringW GetModuleFileVersion(const CStringWBase& path) {
  std::string own = sys::ExecutablePath();
  if (own.empty() || path.IsEmpty()) return CStringW();
  // Resolving links and relative parts lets different spellings of the same path match. With a
  // null second argument realpath allocates the result, which must be freed on every path after
  // this.
  char* resolved = ::realpath(path.ToStdUtf8().c_str(), nullptr);
  if (!resolved) return CStringW();
  bool isOwn = own == resolved;
  std::free(resolved);
  if (!isOwn) return CStringW();
  VersioneProgramma version = GetCurrentVersion();
  // The file version holds major, minor and revision; its build word is not shown.
  return VersioneProgramma(version.GetMajor(), version.GetMinor(), version.GetRevision()).Format();
}

// Works on UTF-8 bytes, so one character can give several escapes: "a b" becomes "a%20b" and "é"
// becomes "%C3%A9".
CStringW PercentEncodeQueryValue(const CStringWBase& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char shifted right would index before the start of kHex.
  for (unsigned char c : value.ToStdUtf8()) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return CStringW::FromAscii(out.c_str());
}
