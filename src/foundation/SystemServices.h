#pragma once
// The base library's services of the operating system: registry values (kept in the per-user settings
// store), the user's folders, system and locale queries, installed fonts,
// starting a program or document and waiting for it, and the keyboard and
// beep hooks that the user interface installs.
//
// Errors: nothing throws. Missing values, failed calls and absent programs
// give the caller's default, an empty text, 0 or false as each function says.
// Threads: all of it belongs to the user-interface thread.

#include <cstdint>
#include <functional>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

class ContCampo;
namespace OWL {
class TWindow;
}

// --- Font enumeration ---

// The record that collects font names during a font enumeration, installed
// by the start-up of the program (shell/BaseLibrary.h); null when none is
// installed (an enumeration then uses a record of its own).
struct FontListRecordSlot;
ContCampo* GetFontListRecord();

// --- Registry ---
//
// Keys live in the per-user settings store, one text file under
// $XDG_CONFIG_HOME/Quillosoft/Quillo/6.0/. A key is a root and a path of names
// separated by "\" ("Software\Quillosoft\Quillo\6.0\General"); names of keys and
// values compare ignoring letter case, as the registry does. HKEY_LOCAL_MACHINE
// is read-only: under the program's key (and its "General" sub-key) it answers
// "ExePath", "AppPath" and "Version" from the running program; writes there fail.

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

class RegKey {
 public:
  RegKey() = default;  // no key: every read answers the default, every write fails
  RegKey(RegRoot root, const CStringWBase& path);

  static RegKey CurrentUser() { return RegKey(RegRoot::CurrentUser, CStringW()); }
  static RegKey LocalMachine() { return RegKey(RegRoot::LocalMachine, CStringW()); }
  static RegKey ClassesRoot() { return RegKey(RegRoot::ClassesRoot, CStringW()); }

  bool IsValid() const { return m_valid; }
  RegRoot GetRoot() const { return m_root; }
  // The path without leading or trailing "\", empty for the root itself.
  const CStringW& GetPath() const { return m_path; }
  // The key of a sub-key path below this one; nothing is created.
  RegKey SubKey(const CStringWBase& subPath) const;

  // Whether the key exists (it, a value or a sub-key of it is stored).
  bool Exists() const;
  // Opens or creates the key (RegCreateKeyEx with all access); false on a
  // read-only root, a name the store cannot hold or a failed write.
  bool Create() const;
  // Deletes a sub-key with its values and sub-keys; true when it is gone.
  bool DeleteSubKey(const CStringWBase& name) const;
  // Deletes a value; true when it is gone.
  bool DeleteValue(const CStringWBase& name) const;

 private:
  RegRoot m_root = RegRoot::CurrentUser;
  CStringW m_path;
  bool m_valid = false;
};

// Opens a sub-key of a key; with create, a missing key is created. False (and
// an invalid output) when it does not exist or cannot be created.
bool RegOpenKey(const RegKey& parent, const CStringWBase& subKey, bool create, RegKey& output);

// A string value; the default when it is missing, is not a string, or does
// not fit the 2048-byte buffer (1023 units and the terminator).
CStringW RegGetString(const RegKey& key, const CStringWBase& name, const CStringWBase& defaultText);
// A 4-byte value; the default when it is missing or is not a number.
uint32_t RegGetDword(const RegKey& key, const CStringWBase& name, uint32_t defaultValue);
// Writes a non-empty text as a string value; answers whether that succeeded.
// An empty text deletes the value and answers true.
bool RegSetString(const RegKey& key, const CStringWBase& name, const CStringWBase& text);
// Writes a 4-byte value; answers whether that succeeded.
bool RegSetDword(const RegKey& key, const CStringWBase& name, uint32_t value);
// Opens or creates the sub-key and applies RegSetString there.
bool RegSetStringInKey(const RegKey& key, const CStringWBase& subKey, const CStringWBase& name,
                       const CStringWBase& text);

// --- Folders, environment and system ---

// Folder ids of GetShellFolderPath (the CSIDL numbers) and its flag bits.
constexpr int kCsidlDesktop = 0x0000;
constexpr int kCsidlPersonal = 0x0005;
constexpr int kCsidlDesktopDirectory = 0x0010;
constexpr int kCsidlAppData = 0x001A;
constexpr int kCsidlLocalAppData = 0x001C;
constexpr int kCsidlProfile = 0x0028;
constexpr int kCsidlFlagDontVerify = 0x4000;
constexpr int kCsidlFlagCreate = 0x8000;

// The folder's path without trailing separator, from the XDG user folders:
// documents (XDG_DOCUMENTS_DIR, else the home folder), desktop
// (XDG_DESKTOP_DIR), roaming application data ($XDG_CONFIG_HOME), local
// application data ($XDG_DATA_HOME) and the home folder. A flag bit above the
// folder id creates a missing folder. Empty for other ids or on failure.
CStringW GetShellFolderPath(int folderId, void* token = nullptr, int flags = 0);
// The user's documents folder; the home folder when there is none.
CStringW GetUserDocumentsFolder();

// Operating-system tests, answered as for a current supported system.
int GetPlatformId();          // 2 (an NT-class system)
bool IsWin32PlatformV4();     // true
bool IsWindows7OrLater();     // true
unsigned GetSystemAnsiCodePage();  // 1252, the program's ANSI code page

// Locale ids and items of GetLocaleString.
constexpr unsigned kLocaleSystemDefault = 2048;
constexpr unsigned kLocaleUserDefault = 1024;
constexpr unsigned kLocaleSLanguage = 0x0002;
constexpr unsigned kLocaleSAbbrevLangName = 0x0003;
constexpr unsigned kLocaleSNativeLangName = 0x0004;
constexpr unsigned kLocaleSList = 0x000C;
constexpr unsigned kLocaleSDecimal = 0x000E;
constexpr unsigned kLocaleSThousand = 0x000F;
constexpr unsigned kLocaleICurrDigits = 0x0019;
constexpr unsigned kLocaleSShortDate = 0x001F;
constexpr unsigned kLocaleSIso639LangName = 0x0059;
constexpr unsigned kLocaleSIso3166CtryName = 0x005A;
constexpr unsigned kLocaleSEngLanguage = 0x1001;
constexpr unsigned kLocaleIDefaultAnsiCodePage = 0x1004;

// The text of a locale item into the output; answers its length with the
// terminator, or 0 (output empty) when the locale or the item is unknown.
// Locale ids 1024 and 2048 (and 0) are the environment's locale; others are
// Windows locale ids such as 1033 or 2055.
int GetLocaleString(unsigned localeId, unsigned item, CStringWBase& output);
// The locale id of the environment's locale (GetThreadLocale); 1033 when the
// locale is not one the program knows.
unsigned GetThreadLocaleId();

// --- Fonts ---

// Lists the installed font families whose name matches the face name (all of
// them for an empty name; the name is cut to 32 units): one field per family,
// numbered from 1, holding "name;character set;pitch and family" (0 and 0 here).
// The output receives the list; answers the number of fields.
int EnumFonts(ContCampo& output, const CStringWBase& faceName);
int EnumAllFonts(ContCampo& output);
// Splits an entry of EnumFonts at ";": answers the face name and sets the two
// numbers (0 when missing).
CStringW ParseFontEntry(const CStringWBase& entry, int& charSet, int& pitchAndFamily);

// --- Starting programs and documents ---

// Opens a file or an address with the desktop's opener, or starts a program
// file with its parameters (split as a Windows command line), always as an
// argument vector, never through a shell. With a wait above 0 it waits for the
// started process at most that many milliseconds and answers false on a
// time-out (the process keeps running); otherwise it answers whether the
// process started. The owner window and show command are not used here.
bool ShellExecuteAndWait(OWL::TWindow* owner, const CStringWBase& file, const CStringWBase& parameters,
                         int showCommand, int waitMilliseconds);

// How the desktop's opener answered for a file or an address.
enum class DesktopOpenResult { Opened, NoOpener, NotFound, Failed };
// The answer of an opener still at work when OpenWithDesktop stopped
// waiting, given once it ends, on a thread of its own.
using DesktopOpenLateAnswer = std::function<void(DesktopOpenResult)>;
// Opens a file or an address with the desktop's opener (one argument, never
// through a shell) and waits at most waitMilliseconds for its answer. Exit
// code 0 is Opened, 2 (the opener's "file does not exist") NotFound, any
// other Failed; NoOpener when the opener could not be started. An opener
// still busy then (some wait for the program they started, some try one
// way after another for seconds) answers Opened for now; its real answer
// goes to late when given.
DesktopOpenResult OpenWithDesktop(const CStringWBase& target, int waitMilliseconds = 2000,
                                  DesktopOpenLateAnswer late = {});

// --- Devices, keyboard and sound ---

// Device pixels per tenth of a millimetre for a device of the given horizontal
// resolution (LOGPIXELSX, dots per inch): dpi / 254, times zoom / 100 when a
// zoom is given; 1 when the device reports 0.
double GetPixelsPer10thMm(int logPixelsX, int zoomPercent);

// What the desktop answers: the keyboard's state, the message beep and the
// GUI font. The window layer installs its answers (Installed<IDesktopServices>);
// the default answers as a run without a desktop does: no key is down, the beep
// is silent and there is no font.
class IDesktopServices {
 public:
  virtual ~IDesktopServices() = default;
  virtual bool IsKeyDown(int /*virtualKey*/) { return false; }
  virtual void Beep(unsigned /*beepType*/) {}
  // The face and height (points) of the desktop's default GUI font; false,
  // face and height untouched, when there is none.
  virtual bool GetGuiFont(CStringW& /*face*/, int& /*height*/) { return false; }
};

template <>
IDesktopServices& DefaultInstalled<IDesktopServices>();

// True when the key is down.
bool IsKeyDown(int virtualKey);
// A message beep of that type.
void SystemBeep(unsigned beepType);

// --- The desktop's GUI font ---

// The face and height (points) of the desktop's default GUI font; false, face
// and height untouched, when the desktop has none.
bool GetDesktopGuiFont(CStringW& face, int& height);
