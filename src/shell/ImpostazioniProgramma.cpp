/*
 * Moves the per-user settings between memory and the settings store, and keeps the two recent-file
 * lists. One table ties each name in the General key to a member and a save rule; Load and Save
 * both walk it and treat the window placement, the workplace id and the file lists separately.
 * Save gathers whole keys and ReplaceKeys swaps them into the store file, so a value left out of
 * them is gone afterwards. Load therefore has to run before the first Save, and both do nothing
 * until a root key is set.
 */
#include "shell/ImpostazioniProgramma.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "platform/sys/Installed.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Fonts.h"
#include "platform/sys/SettingsStore.h"
#include "shell/FileAssociation.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramOptions.h"
#include "shell/StringIds.h"
#include "platform/sys/FileWriteDoor.h"

namespace {
// Blank-separated, lower case and without dots, the form in which IsSecureExtension looks an
// extension up.
constexpr char16_t kDefaultSecureExt[] = u"bmp gif html jpg pdf txt";
constexpr char kCurrentUserRoot[] = "HKEY_CURRENT_USER\\";

// An empty face counts as not installed, so the font choices in the constructor fall through to
// their next candidate.
bool IsFontInstalled(const CStringW& face) {
  return !face.IsEmpty() && !sys::ListFontFamilies(face.ToStdUtf8()).empty();
}

// Gives "File1" for 1. Save builds the same names itself, so the two spellings have to change
// together.
CStringW FileValueName(size_t n) {
  return CStringW::FromAscii(("File" + std::to_string(n)).c_str());
}

// The blank-separated words of a text.
std::vector<CStringW> Words(const CStringW& text) {
  // Runs of blanks and tabs count as one separator, so " bmp  gif " gives "bmp" and "gif"; an
  // empty or blank text gives no words.
  std::vector<CStringW> words;
  const std::u16string_view all = text.View();
  size_t i = 0;
  while (i < all.size()) {
    while (i < all.size() && (all[i] == u' ' || all[i] == u'\t')) ++i;
    size_t start = i;
    while (i < all.size() && all[i] != u' ' && all[i] != u'\t') ++i;
    // Trailing blanks leave start at the end of the text; without this test they would add an
    // empty word.
    if (i > start) {
      CStringW word;
      word.AssignChars(all.data() + start, static_cast<uint32_t>(i - start));
      words.push_back(word);
    }
  }
  return words;
}

// --- The values of the "General" key ---

// How Save writes a value: only when it differs from the default, always, or
// computed at saving (the running version, today's date).
enum class SaveRule { kIfChanged, kAlways, kCurrentVersion, kToday };

// One value of the "General" key: its name and the member that holds it, in
// the order Save writes them. MainWindow and Workplace follow the table.
struct SettingsValueSpec {
  using Settings = ImpostazioniProgramma;
  // The type of the member pointer picks the constructor, and with it the one pointer that is set;
  // the table rows need no type tag.
  SettingsValueSpec(const char* name, CStringW Settings::*member, SaveRule save)
      : name(name), text(member), save(save) {}
  SettingsValueSpec(const char* name, int Settings::*member, SaveRule save)
      : name(name), number(member), save(save) {}
  SettingsValueSpec(const char* name, bool Settings::*member, SaveRule save)
      : name(name), flag(member), save(save) {}

  const char* name;
  // Load and Save test text, then number, and take flag when both are null. A fourth kind of value
  // needs a branch in both of them before that last case.
  CStringW Settings::*text = nullptr;  // one of the three
  int Settings::*number = nullptr;
  bool Settings::*flag = nullptr;
  SaveRule save;
};

using Settings = ImpostazioniProgramma;
// A new setting needs a row here to be loaded and saved at all. The name is the stored form:
// renaming it makes Load miss values that were saved under the old name.
const SettingsValueSpec kSettingsValues[] = {
    {"ProgramVersionStarted", &Settings::ProgramVersionStarted, SaveRule::kCurrentVersion},
    {"FontName", &Settings::FontName, SaveRule::kIfChanged},
    {"LastDirectory", &Settings::LastDirectory, SaveRule::kIfChanged},
    {"DateLastRun", &Settings::DateLastRun, SaveRule::kToday},
    {"CountryExamples", &Settings::CountryExamples, SaveRule::kIfChanged},
    {"DecimalAmount", &Settings::DecimalAmount, SaveRule::kIfChanged},
    {"DecimalAmountCurrency", &Settings::DecimalAmountCurrency, SaveRule::kIfChanged},
    {"Round05Up", &Settings::Round05Up, SaveRule::kIfChanged},
    {"LangIDProgram", &Settings::LangIDProgram, SaveRule::kIfChanged},
    {"LangIDNewFile", &Settings::LangIDNewFile, SaveRule::kIfChanged},
    {"CountryIDNewFile", &Settings::CountryIDNewFile, SaveRule::kIfChanged},
    {"NewFilesWithAddressInTabAccounts", &Settings::NewFilesWithAddressInTabAccounts, SaveRule::kIfChanged},
    {"NewFilesWithCostCenters", &Settings::NewFilesWithCostCenters, SaveRule::kIfChanged},
    {"NewFilesWithCurrency2", &Settings::NewFilesWithCurrency2, SaveRule::kIfChanged},
    {"MaxUndo", &Settings::MaxUndo, SaveRule::kIfChanged},
    {"CreateBackup", &Settings::CreateBackup, SaveRule::kIfChanged},
    {"SaveAutomatically", &Settings::SaveAutomatically, SaveRule::kIfChanged},
    {"SaveInterval", &Settings::SaveInterval, SaveRule::kIfChanged},
    {"Zoom", &Settings::Zoom, SaveRule::kIfChanged},
    {"LinesInfoWin", &Settings::LinesInfoWin, SaveRule::kIfChanged},
    {"SumSelection", &Settings::SumSelection, SaveRule::kIfChanged},
    {"LimitSmartFill", &Settings::LimitSmartFill, SaveRule::kIfChanged},
    {"AutoCompleteEdit", &Settings::AutoCompleteEdit, SaveRule::kIfChanged},
    {"PrintAllBW", &Settings::PrintAllBW, SaveRule::kIfChanged},
    {"RecentUsedFileList", &Settings::RecentUsedFileList, SaveRule::kIfChanged},
    {"SecureFileExt", &Settings::SecureFileExt, SaveRule::kAlways},
    {"DirAtStart", &Settings::DirAtStart, SaveRule::kAlways},
    {"CaretAlwaysOn", &Settings::CaretAlwaysOn, SaveRule::kIfChanged},
    {"SmartListEnabled", &Settings::SmartListEnabled, SaveRule::kIfChanged},
    {"LastNotifiedAppVersion", &Settings::LastNotifiedAppVersion, SaveRule::kAlways},
    {"DateLastChannelsUpdate", &Settings::DateLastChannelsUpdate, SaveRule::kAlways},
    {"DateLastAdsUpdate", &Settings::DateLastAdsUpdate, SaveRule::kAlways},
    {"AdsStatistics", &Settings::AdsStatistics, SaveRule::kAlways},
    {"CheckForProgramUpdate", &Settings::CheckForProgramUpdate, SaveRule::kIfChanged},
    {"DownloadNews", &Settings::DownloadNews, SaveRule::kIfChanged},
    {"AllowThirdPartiesExternalTools", &Settings::AllowThirdPartiesExternalTools, SaveRule::kIfChanged},
    {"DblClickAction", &Settings::DblClickAction, SaveRule::kIfChanged},
    {"Help", &Settings::Help, SaveRule::kIfChanged},
};

// --- Writing the store in one replacement ---

struct StoreKey {
  // StoreKeyPath puts the root in front, so the path held here is the full one, without a trailing
  // backslash.
  std::string path;  // below HKEY_CURRENT_USER
  std::vector<std::pair<std::string, sys::SettingsValue>> values;
};

void AddText(StoreKey& key, const char* name, const CStringW& text) {
  // The deleting works by omission: ReplaceKeys empties the key first, so a name that is not added
  // here does not come back.
  if (text.IsEmpty()) return;  // an empty text deletes the value
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::String;
  value.text = text.ToStdUtf8();
  key.values.emplace_back(name, value);
}

void AddDword(StoreKey& key, const char* name, int number) {
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::Dword;
  // A negative number wraps, -1 to 4294967295, and the cast back to int in Load restores it.
  value.number = static_cast<uint32_t>(number);
  key.values.emplace_back(name, value);
}

std::string StoreKeyPath(const CStringW& path) {
  // The root key ends in a backslash, so "A\B\" becomes "HKEY_CURRENT_USER\A\B", while a path that
  // ends in a key name stays as it is.
  std::string key = kCurrentUserRoot + path.ToStdUtf8();
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

// Builds the new contents in a scratch copy of the store beside it, then
// replaces the store file with them in one atomic rename: a failure leaves
// the old settings as they were.
// On failure cause is the system's error number (0 when none is known).
bool ReplaceKeys(const std::string& root, const std::vector<StoreKey>& keys, int& cause) {
  cause = 0;
  sys::SettingsStore& store = sys::UserSettings();
  const std::string target = store.GetFilePath();
  // Without a store file there is no system call to blame, so cause stays 0 and the message says
  // that the cause is unknown.
  if (target.empty()) return false;
  // Cleared first, so that an error number left by some earlier call is not reported as the reason
  // for this failure.
  errno = 0;
  // Also keeps a damaged store file aside before it is replaced.
  if (!store.CreateKey(root)) {
    cause = errno;
    return false;
  }
  // The scratch name is the program's own: a link there is never followed.
  const std::string scratchPath = target + ".saving";
  if (!sys::WriteFileAtomically(scratchPath, store.ToText(), true)) {
    cause = errno;
    return false;
  }
  bool ok = true;
  std::string text;
  {
    // The inner block ends the life of the scratch store before its file is removed below; its
    // text is taken out while it still exists.
    sys::SettingsStore scratch(scratchPath);
    // Every key is emptied before a value is written. Keys outside the list stay as the scratch
    // copy has them. The first failure turns ok false, and the && chain then skips all later
    // steps.
    for (const StoreKey& key : keys) ok = ok && scratch.DeleteKey(key.path) && scratch.CreateKey(key.path);
    for (const StoreKey& key : keys) {
      for (const auto& [name, value] : key.values) ok = ok && scratch.SetValue(key.path, name, value);
    }
    text = scratch.ToText();
  }
  // When a scratch step has failed, the write below is skipped and errno stays 0, so the cause is
  // reported as unknown.
  errno = 0;
  ok = ok && sys::WriteFileAtomically(target, text);
  // Taken before the scratch file is removed, since that call may change errno.
  if (!ok) cause = errno;
  sys::RemoveWrittenFile(scratchPath);
  return ok;
}

// Settings that could not be saved are said once, in the messages window
// (a box would stop whatever the user is doing for work nobody asked for:
// the settings are saved on the program's own initiative), with the file and
// the system's reason; said again only after a save succeeded in between.
bool g_unsavedSettingsSaid = false;

void SaySettingsNotSaved(int cause) {
  // Save clears the flag after a success. With three failed saves in a row only the first is said;
  // after fail, success, fail both failures are.
  if (g_unsavedSettingsSaid) return;
  g_unsavedSettingsSaid = true;
  MsgMgr* messages = GetMsgMgr();
  CStringW text = GetResString(StringIds::kMsgSettingsNotSaved);
  text.ReplaceAll(CStringW(u"@2"), CStringW::FromStdUtf8(cause != 0 ? std::strerror(cause) : "cause unknown"));
  std::string path = sys::UserSettingsFilePath();
  if (path.empty()) path = "(no folder for settings: neither XDG_CONFIG_HOME nor HOME is set)";
  // Holds dialogs off for the message added below, and has to stay in scope until that call
  // returns.
  MsgMgr::NoDialogScope noBox(messages);
  messages->AddMsgTextOnly(CStringW::FromStdUtf8(path), text);
}

}  // namespace

// --- MainWindow text ---

CStringW MainWindowPlacement::Format() const {
  // A maximized window with left 10, top 0, right 800 and bottom 600 gives "1,10,,800,600". The
  // commas are written even when all fields are empty, so the text is never empty and Save always
  // stores it.
  auto number = [](int n) { return n == 0 ? std::string() : std::to_string(n); };
  const std::string text = std::string(maximized ? "1" : "") + "," + number(left) + "," +
                           number(top) + "," + number(right) + "," + number(bottom);
  return CStringW::FromAscii(text.c_str());
}

MainWindowPlacement MainWindowPlacement::Parse(const CStringWBase& text) {
  // Missing fields keep these zeros, so a short text such as "1,10" gives a maximized window with
  // left 10 and the rest 0.
  int fields[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    CStringW field;
    if (text.GetField(i, u',', field)) fields[i] = field.ToInt();
  }
  MainWindowPlacement placement;
  placement.maximized = fields[0] != 0;
  placement.left = fields[1];
  placement.top = fields[2];
  placement.right = fields[3];
  placement.bottom = fields[4];
  return placement;
}

// --- Construction ---

ImpostazioniProgramma::ImpostazioniProgramma() {
  // The desktop's GUI font replaces the template's face name, which no Linux
  // desktop has; without one that is installed, the family fontconfig gives
  // for sans-serif text. The desktop's size stands with any face.
  GuiFontFace = GetResString(StringIds::kDialogFontFace);
  CStringW desktopFace;
  int desktopHeight = 0;
  const bool desktop = GetDesktopGuiFont(desktopFace, desktopHeight);
  // A height of 0 or less is ignored and the member keeps its initial 9.
  if (desktop && desktopHeight > 0) GuiFontHeight = desktopHeight;
  if (desktop && IsFontInstalled(desktopFace)) {
    GuiFontFace = desktopFace;
  } else if (!IsFontInstalled(GuiFontFace)) {
    const std::string family = sys::DefaultFontFamily();
    if (!family.empty()) GuiFontFace = CStringW::FromStdUtf8(family);
  }
  // Runs after the GUI face is settled, because that face is the last fallback for FontName.
  const CStringW arial = GetResString(StringIds::kDefaultFontFace);
  if (IsFontInstalled(arial))
    FontName = arial;
  else if (IsFontInstalled(CStringW(u"Tahoma")))
    FontName = CStringW(u"Tahoma");
  else
    FontName = GuiFontFace;
  // Without locale information both digit counts stay at 2. The second is copied from the first,
  // so this line has to come before that one.
  if (const LocaleInfo* locale = GetAppLocaleInfo()) DecimalAmount = locale->GetCurrencyDigits();
  DecimalAmountCurrency = DecimalAmount;
  SecureFileExt = CStringW(kDefaultSecureExt);
}

// Delegates first, so the defaults of this machine are in place before the key is set. Nothing is
// read from the store until Load is called.
ImpostazioniProgramma::ImpostazioniProgramma(const CStringW& rootKey) : ImpostazioniProgramma() {
  m_rootKey = rootKey;
}

// The names are appended without a separator, so the root has to end in a backslash: "A\" with
// kind 1 gives "A\General". Kind 0 answers the root even with nameOnly.
CStringW ImpostazioniProgramma::GetKeyPath(int kind, bool nameOnly) const {
  static const char16_t* const kNames[] = {u"", u"General", u"Autobackup", u"RecentFileList"};
  if (kind == 0) return m_rootKey;
  if (kind < 0 || kind > 3) return CStringW();
  if (nameOnly) return CStringW(kNames[kind]);
  CStringW path = m_rootKey;
  path.Append(kNames[kind]);
  return path;
}

// --- Load and Save ---

void ImpostazioniProgramma::Load() {
  // An empty root returns before the end of this method, so no workplace id is made in that case
  // either.
  if (m_rootKey.IsEmpty()) return;
  const RegKey general(RegRoot::CurrentUser, GetKeyPath(1));
  // Each member's present value is passed as the fallback, so a missing name leaves it unchanged.
  // On a fresh object that is the default; on a used one it is whatever was set before.
  for (const SettingsValueSpec& spec : kSettingsValues) {
    const CStringW name = CStringW::FromAscii(spec.name);
    if (spec.text != nullptr) {
      this->*spec.text = RegGetString(general, name, this->*spec.text);
    } else if (spec.number != nullptr) {
      this->*spec.number = static_cast<int>(RegGetDword(general, name, static_cast<uint32_t>(this->*spec.number)));
    } else {
      // Any number other than 0 reads as true, although Save writes only 1 and 0.
      this->*spec.flag = RegGetDword(general, name, this->*spec.flag ? 1u : 0u) != 0;
    }
  }
  // The present placement goes through Format to serve as the fallback text, and Parse turns that
  // back into the same five values.
  MainWindow = MainWindowPlacement::Parse(RegGetString(general, CStringW(u"MainWindow"), MainWindow.Format()));
  // A zoom the options dialog would refuse (a settings file edited by hand
  // or damaged) draws the tables at no size or beyond the screen: the
  // default instead.
  if (Zoom < kMinZoom || Zoom > kMaxZoom) Zoom = ImpostazioniProgramma().Zoom;

  // Oldest first, so that File1 ends as the most recent.
  for (int list : {kRecentFiles, kAutobackupFiles}) {
    const RegKey key(RegRoot::CurrentUser, GetKeyPath(list == kRecentFiles ? 3 : 2));
    // n counts down from 10 to 1 and the loop ends at 0, so the unsigned counter does not wrap.
    // Gaps are skipped. The lists are not cleared first: loaded names are added to entries already
    // there.
    for (size_t n = kMaxRecentFiles; n >= 1; --n) {
      const CStringW name = RegGetString(key, FileValueName(n), CStringW());
      if (!name.IsEmpty()) AddRecentFile(list, name);
    }
  }

  Workplace = RegGetString(general, CStringW(u"Workplace"), Workplace);
  // The new id lives only in memory until the next Save; without one, the next start makes
  // another.
  if (Workplace.IsEmpty()) Workplace = MakeWorkplaceId();
}

bool ImpostazioniProgramma::Save() {
  if (m_rootKey.IsEmpty()) return true;
  // Built afresh on each save, because fonts and locale decide some defaults: if the locale gives
  // 0 currency digits, a DecimalAmount of 2 is written and 0 is left out.
  const ImpostazioniProgramma defaults;
  StoreKey general{StoreKeyPath(GetKeyPath(1)), {}};
  for (const SettingsValueSpec& spec : kSettingsValues) {
    // Both computed rules write the text without touching the member, so ProgramVersionStarted and
    // DateLastRun go on telling what Load found, that is, the values of the previous run.
    if (spec.save == SaveRule::kCurrentVersion) {
      AddText(general, spec.name, GetCurrentVersionText());
    } else if (spec.save == SaveRule::kToday) {
      AddText(general, spec.name, GetTodayText());
    } else if (spec.text != nullptr) {
      if (spec.save == SaveRule::kAlways || !(this->*spec.text == defaults.*spec.text))
        AddText(general, spec.name, this->*spec.text);
    } else if (spec.number != nullptr) {
      if (spec.save == SaveRule::kAlways || this->*spec.number != defaults.*spec.number)
        AddDword(general, spec.name, this->*spec.number);
    } else if (spec.save == SaveRule::kAlways || this->*spec.flag != defaults.*spec.flag) {
      AddDword(general, spec.name, this->*spec.flag ? 1 : 0);
    }
  }
  AddText(general, "MainWindow", MainWindow.Format());
  AddText(general, "Workplace", Workplace);

  // File1 is the most recent; the list stops at the first empty name.
  auto fileList = [&](int list, int kind, bool write) {
    StoreKey key{StoreKeyPath(GetKeyPath(kind)), {}};
    // The empty key is still passed on, and ReplaceKeys empties the stored one. Switching
    // RecentUsedFileList off thus erases the saved list, while the list in memory stays.
    if (!write) return key;
    for (size_t n = 1; n <= m_lists[list].size(); ++n) {
      const CStringW name = GetRecentFile(list, static_cast<int>(n));
      if (name.IsEmpty()) break;
      AddText(key, ("File" + std::to_string(n)).c_str(), name);
    }
    return key;
  };
  const std::vector<StoreKey> keys = {general, fileList(kRecentFiles, 3, RecentUsedFileList),
                                      fileList(kAutobackupFiles, 2, true)};
  int cause = 0;
  if (ReplaceKeys(StoreKeyPath(m_rootKey), keys, cause)) {
    // A success re-arms the message for the next failure.
    g_unsavedSettingsSaid = false;
    return true;
  }
  SaySettingsNotSaved(cause);
  return false;
}

// --- Recent-file lists ---

void ImpostazioniProgramma::AddRecentFile(int list, const CStringW& name) {
  if (list != kRecentFiles && list != kAutobackupFiles) return;
  if (name.IsEmpty()) return;
  CStringW full = GetFullPath(name);
  if (full.IsEmpty()) return;
  // Comes before the size check: naming an entry again in a full list of 10 leaves 9, so the push
  // brings it back to 10 and no other name is lost. The oldest entry, at the front, goes only for
  // a name that is new.
  RemoveRecentFile(list, full);
  std::vector<CStringW>& files = m_lists[list];
  while (files.size() >= kMaxRecentFiles) files.erase(files.begin());
  files.push_back(full);
}

CStringW ImpostazioniProgramma::GetRecentFile(int list, int n) const {
  if (list != kRecentFiles && list != kAutobackupFiles) return CStringW();
  const std::vector<CStringW>& files = m_lists[list];
  // The sign is tested before the cast, since a negative n would turn into a huge size_t.
  if (n <= 0 || static_cast<size_t>(n) > files.size()) return CStringW();
  // The newest is at the back: with three entries, n = 1 reads index 2 and n = 3 reads index 0.
  return files[files.size() - static_cast<size_t>(n)];
}

void ImpostazioniProgramma::RemoveRecentFile(int list, const CStringW& name) {
  if (list != kRecentFiles && list != kAutobackupFiles) return;
  // Exactly that name: "Case.ac2" and "case.ac2" are two files.
  const CStringW wanted = GetFullPath(name);
  if (wanted.IsEmpty()) return;
  std::erase_if(m_lists[list], [&](const CStringW& entry) { return entry == wanted; });
}

size_t ImpostazioniProgramma::GetRecentFileCount(int list) const {
  if (list != kRecentFiles && list != kAutobackupFiles) return 0;
  return m_lists[list].size();
}

// --- Secure file types ---

bool ImpostazioniProgramma::IsSecureExtension(const CStringW& extension) const {
  // Works on a copy, lowered and freed of leading dots, so ".PDF" is looked up as "pdf". Whole
  // words are compared: "htm" does not match "html".
  CStringW wanted = extension;
  wanted.MakeLower();
  while (wanted.GetAt(0) == u'.') wanted.DeleteFirst();
  if (wanted.IsEmpty()) return false;
  for (const CStringW& word : Words(SecureFileExt)) {
    if (word == wanted) return true;
  }
  return false;
}

// "bmp gif" gives "*.bmp;*.gif", which replaces both placeholders of the resource text.
CStringW ImpostazioniProgramma::GetSecureFileFilter() const {
  CStringW patterns;
  for (const CStringW& word : Words(SecureFileExt)) {
    if (!patterns.IsEmpty()) patterns.Append(u";");
    patterns.Append(u"*.");
    patterns.Append(word);
  }
  CStringW filter = GetResString(StringIds::kSecureFileFilter);
  filter.ReplaceAll(CStringW(u"@1"), patterns);
  filter.ReplaceAll(CStringW(u"@2"), patterns);
  return filter;
}

bool ImpostazioniProgramma::RegisterFileAssociation(bool reportErrors) {
  // The leading :: reaches the free function; without it the method would call itself.
  return ::RegisterFileAssociation(reportErrors);
}

// --- Workplace id ---

CStringW MakeWorkplaceIdFromFileTime(uint64_t fileTime) {
  // The last two bytes stay 0. Ten bytes are 80 bits, which Base32 splits into 16 groups of 5 with
  // no remainder.
  uint8_t bytes[10] = {};
  // Lowest byte first whatever the machine's byte order: 0x0102 gives 02, 01 and then zeros.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(fileTime >> (8 * i));
  CStringW id;
  id.ToBase32(bytes, 10);
  return id;
}

CStringW MakeWorkplaceId() {
  // 100 ns units between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
  const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  const auto units = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnix).count() / 100;
  // One second after the Unix epoch is 10000000 units, so the file time is 116444736010000000. The
  // id rests on the clock alone: two calls within the same 100 ns give equal ids.
  return MakeWorkplaceIdFromFileTime(kUnixEpochAsFileTime + static_cast<uint64_t>(units));
}

// --- The program's settings ---

template <>
ImpostazioniProgramma& DefaultInstalled<ImpostazioniProgramma>() {
  // Made on first use and never deleted, so it can still be reached while static objects are
  // destroyed at exit.
  static ImpostazioniProgramma* s_default = new ImpostazioniProgramma();
  return *s_default;
}

ImpostazioniProgramma* GetProgramSettings() { return &Installed<ImpostazioniProgramma>::Get(); }

ImpostazioniProgramma* InstallProgramSettings(ImpostazioniProgramma* settings) {
  return Installed<ImpostazioniProgramma>::Install(settings);
}

// Copies into the installed object instead of replacing it, so pointers from GetProgramSettings
// stay valid. The root key is copied too, and with it the place of later saves.
void SetProgramSettings(const ImpostazioniProgramma& settings) { GetProgramSettings()->Assign(settings); }
