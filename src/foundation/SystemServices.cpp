// Folders, system and locale queries, device resolution and the keyboard and
// beep hooks.
#include "foundation/SystemServices.h"

#include <memory>
#include <string>

#include "foundation/ContCampo.h"
#include "platform/sys/Installed.h"
#include "foundation/LocaleInfo.h"
#include "platform/sys/Locale.h"
#include "platform/sys/UserFolders.h"

namespace {

// These ids mean the current environment, so GetLocaleString takes the locale's name from there
// and not from the id.
bool IsEnvironmentLocale(unsigned localeId) {
  return localeId == 0 || localeId == kLocaleUserDefault || localeId == kLocaleSystemDefault;
}

CStringW FromUtf8(const std::string& text) { return CStringW::FromStdUtf8(text); }

CStringW OneUnit(char16_t unit) {
  char16_t text[2] = {unit, 0};
  return CStringW(text);
}

}  // namespace

// --- Font enumeration ---

ContCampo* GetFontListRecord() { return Installed<ContCampo, FontListRecordSlot>::GetInstalled(); }

// --- Folders ---

CStringW GetShellFolderPath(int folderId, void* token, int flags) {
  (void)token;
  // The low byte selects the folder. The create flags may arrive in the higher bits or in the
  // separate argument, so the next line tests both together.
  int id = folderId & 0xFF;
  bool create = ((folderId | flags) & (kCsidlFlagCreate | kCsidlFlagDontVerify)) != 0;
  std::string path;
  switch (id) {
    case kCsidlPersonal:
      path = sys::XdgUserDirectory("DOCUMENTS");
      if (path.empty()) path = sys::HomeFolder();
      break;
    case kCsidlDesktop:
    case kCsidlDesktopDirectory:
      path = sys::XdgUserDirectory("DESKTOP");
      // Without the test for a home folder the result would be "/Desktop", at the top of the file
      // system.
      if (path.empty() && !sys::HomeFolder().empty()) path = sys::HomeFolder() + "/Desktop";
      break;
    case kCsidlAppData: path = sys::XdgConfigHome(); break;
    case kCsidlLocalAppData: path = sys::XdgDataHome(); break;
    case kCsidlProfile: path = sys::HomeFolder(); break;
    default: return CStringW();
  }
  if (path.empty()) return CStringW();
  // Mode 0700 gives access to the owner alone. A failed creation returns an empty text, which
  // GetUserDocumentsFolder answers with the home folder.
  if (create && !sys::CreateFolderPath(path, 0700)) return CStringW();
  return FromUtf8(path);
}

CStringW GetUserDocumentsFolder() {
  CStringW folder = GetShellFolderPath(kCsidlPersonal | kCsidlFlagCreate);
  if (folder.IsEmpty()) folder = FromUtf8(sys::HomeFolder());
  return folder;
}

// --- System ---

int GetPlatformId() { return 2; }

bool IsWin32PlatformV4() {
  int platform = GetPlatformId();
  return platform == 1 || platform == 2;
}

bool IsWindows7OrLater() { return true; }

unsigned GetSystemAnsiCodePage() { return 1252; }

unsigned GetThreadLocaleId() {
  const sys::LocaleIdEntry* entry = sys::FindLocaleByName(sys::EnvironmentLocaleName("LC_MESSAGES"));
  // 0x0409 is US English, the fallback when the environment's locale is not in the table.
  return entry ? entry->lcid : 0x0409;
}

// Returns the length including the terminator, so "1252" gives 5; 0 means failure and leaves the
// output empty.
int GetLocaleString(unsigned localeId, unsigned item, CStringWBase& output) {
  output.Empty();
  const sys::LocaleIdEntry* entry = nullptr;
  std::string localeName;
  if (IsEnvironmentLocale(localeId)) {
    localeName = sys::EnvironmentLocaleName("LC_NUMERIC");
    entry = sys::FindLocaleByName(localeName);
  } else {
    entry = sys::FindLocaleById(localeId);
    // A fixed id without an entry ends here, so the abbreviation can be read below without a null
    // test. An environment locale may have no entry, which is why the other cases check.
    if (!entry) return 0;
    localeName = std::string(entry->name) + ".UTF-8";
  }
  CStringW text;
  switch (item) {
    case kLocaleSAbbrevLangName:
      text = FromUtf8(IsEnvironmentLocale(localeId) ? sys::AbbreviateLocaleName(localeName)
                                                    : std::string(entry->abbreviation));
      break;
    case kLocaleSLanguage:
    case kLocaleSEngLanguage:
      if (entry) text = FromUtf8(entry->englishName);
      break;
    case kLocaleSNativeLangName:
      if (entry) text = FromUtf8(entry->nativeName);
      break;
    case kLocaleSIso639LangName:
      if (entry) text = FromUtf8(std::string(entry->name, 2));
      break;
    case kLocaleSIso3166CtryName:
      // Relies on table names of two letters, one separator and two letters: "it_IT" gives "it" in
      // the case above and "IT" here.
      if (entry) text = FromUtf8(std::string(entry->name + 3, 2));
      break;
    case kLocaleIDefaultAnsiCodePage:
      text = CStringW(u"1252");
      break;
    case kLocaleSList:
    case kLocaleSDecimal:
    case kLocaleSThousand:
    case kLocaleSShortDate:
    case kLocaleICurrDigits: {
      LocaleInfo info(LocaleInfo::Values{});
      if (IsEnvironmentLocale(localeId)) {
        info.Load();
      } else if (!info.LoadFromLocale(localeName.c_str())) {
        return 0;
      }
      if (item == kLocaleSList) text = OneUnit(info.GetListSeparator());
      if (item == kLocaleSDecimal) text = OneUnit(info.GetDecimalSeparator());
      if (item == kLocaleSThousand) text = OneUnit(info.GetThousandsSeparator());
      if (item == kLocaleSShortDate) text = CStringW(info.shortDateW);
      if (item == kLocaleICurrDigits) text = FromUtf8(std::to_string(info.GetCurrencyDigits()));
      break;
    }
    default:
      return 0;
  }
  // A locale may have no thousands separator, so an empty text is a valid answer for that item and
  // returns 1. For the others it counts as not found.
  if (text.IsEmpty() && item != kLocaleSThousand) return 0;
  output.Assign(text);
  return static_cast<int>(text.GetLength()) + 1;
}

// --- Devices, keyboard and sound ---

double GetPixelsPer10thMm(int logPixelsX, int zoomPercent) {
  if (logPixelsX == 0) return 1.0;
  // An inch has 254 tenths of a millimetre: 96 dots per inch give about 0.378 pixels, and a zoom
  // of 200 makes it 0.756. A zoom of 0 leaves the value unscaled.
  double perTenth = logPixelsX / 254.0;
  if (zoomPercent != 0) perTenth = perTenth * zoomPercent / 100.0;
  return perTenth;
}

// Creates a plain IDesktopServices on first use as the default instance. The class must therefore
// stay instantiable: a pure virtual method added to it would stop this from compiling.
template <>
IDesktopServices& DefaultInstalled<IDesktopServices>() {
  static IDesktopServices s_none;
  return s_none;
}

bool IsKeyDown(int virtualKey) { return Installed<IDesktopServices>::Get().IsKeyDown(virtualKey); }

void SystemBeep(unsigned beepType) { Installed<IDesktopServices>::Get().Beep(beepType); }

bool GetDesktopGuiFont(CStringW& face, int& height) { return Installed<IDesktopServices>::Get().GetGuiFont(face, height); }
