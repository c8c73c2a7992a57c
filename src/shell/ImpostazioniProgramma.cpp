#include "shell/ImpostazioniProgramma.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Fonts.h"
#include "platform/sys/SettingsStore.h"
#include "shell/FileAssociation.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

ImpostazioniProgramma* g_installed = nullptr;
constexpr unsigned kStrDefaultFont = 3444;  // "Arial"
constexpr unsigned kStrGuiFont = 3445;      // "MS Shell Dlg 2"
constexpr char16_t kDefaultSecureExt[] = u"bmp gif html jpg pdf txt";
constexpr char kCurrentUserRoot[] = "HKEY_CURRENT_USER\\";

bool IsFontInstalled(const CStringW& face) {
  return !face.IsEmpty() && !sys::ListFontFamilies(face.ToStdUtf8()).empty();
}

CStringW FileValueName(size_t n) {
  return CStringW::FromAscii(("File" + std::to_string(n)).c_str());
}

// The blank-separated words of a text.
std::vector<CStringW> Words(const CStringW& text) {
  std::vector<CStringW> words;
  const std::u16string_view all = text.View();
  size_t i = 0;
  while (i < all.size()) {
    while (i < all.size() && (all[i] == u' ' || all[i] == u'\t')) ++i;
    size_t start = i;
    while (i < all.size() && all[i] != u' ' && all[i] != u'\t') ++i;
    if (i > start) {
      CStringW word;
      word.AssignChars(all.data() + start, static_cast<uint32_t>(i - start));
      words.push_back(word);
    }
  }
  return words;
}

// --- Writing the store in one replacement ---

struct StoreKey {
  std::string path;  // below HKEY_CURRENT_USER
  std::vector<std::pair<std::string, sys::SettingsValue>> values;
};

void AddText(StoreKey& key, const char* name, const CStringW& text) {
  if (text.IsEmpty()) return;  // an empty text deletes the value
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::String;
  value.text = text.ToStdUtf8();
  key.values.emplace_back(name, value);
}

void AddDword(StoreKey& key, const char* name, int number) {
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::Dword;
  value.number = static_cast<uint32_t>(number);
  key.values.emplace_back(name, value);
}

std::string StoreKeyPath(const CStringW& path) {
  std::string key = kCurrentUserRoot + path.ToStdUtf8();
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

// Builds the new contents in a scratch copy of the store beside it, then
// replaces the store file with them in one atomic rename: a failure leaves
// the old settings as they were.
bool ReplaceKeys(const std::string& root, const std::vector<StoreKey>& keys) {
  sys::SettingsStore& store = sys::UserSettings();
  const std::string target = store.GetFilePath();
  if (target.empty()) return false;
  // Also keeps a damaged store file aside before it is replaced.
  if (!store.CreateKey(root)) return false;
  const std::string scratchPath = target + ".saving";
  if (!sys::WriteFileAtomically(scratchPath, store.ToText())) return false;
  bool ok = true;
  std::string text;
  {
    sys::SettingsStore scratch(scratchPath);
    for (const StoreKey& key : keys) ok = ok && scratch.DeleteKey(key.path) && scratch.CreateKey(key.path);
    for (const StoreKey& key : keys) {
      for (const auto& [name, value] : key.values) ok = ok && scratch.SetValue(key.path, name, value);
    }
    text = scratch.ToText();
  }
  ok = ok && sys::WriteFileAtomically(target, text);
  std::remove(scratchPath.c_str());
  return ok;
}

}  // namespace

// --- MainWindow text ---

CStringW MainWindowPlacement::Format() const {
  auto number = [](int n) { return n == 0 ? std::string() : std::to_string(n); };
  const std::string text = std::string(maximized ? "1" : "") + "," + number(left) + "," +
                           number(top) + "," + number(right) + "," + number(bottom);
  return CStringW::FromAscii(text.c_str());
}

MainWindowPlacement MainWindowPlacement::Parse(const CStringWBase& text) {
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
  GuiFontFace = GetResString(kStrGuiFont);
  const CStringW arial = GetResString(kStrDefaultFont);
  if (IsFontInstalled(arial))
    FontName = arial;
  else if (IsFontInstalled(CStringW(u"Tahoma")))
    FontName = CStringW(u"Tahoma");
  else
    FontName = GuiFontFace;
  if (const LocaleInfo* locale = GetAppLocaleInfo()) DecimalAmount = locale->GetCurrencyDigits();
  DecimalAmountCurrency = DecimalAmount;
  SecureFileExt = CStringW(kDefaultSecureExt);
}

ImpostazioniProgramma::ImpostazioniProgramma(const CStringW& rootKey) : ImpostazioniProgramma() {
  m_rootKey = rootKey;
}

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
  if (m_rootKey.IsEmpty()) return;
  const RegKey general(RegRoot::CurrentUser, GetKeyPath(1));
  auto text = [&](const char16_t* name, CStringW& field) {
    field = RegGetString(general, CStringW(name), field);
  };
  auto dword = [&](const char16_t* name, int& field) {
    field = static_cast<int>(RegGetDword(general, CStringW(name), static_cast<uint32_t>(field)));
  };
  auto flag = [&](const char16_t* name, bool& field) {
    field = RegGetDword(general, CStringW(name), field ? 1u : 0u) != 0;
  };
  text(u"ProgramVersionStarted", ProgramVersionStarted);
  text(u"FontName", FontName);
  text(u"LastDirectory", LastDirectory);
  text(u"DateLastRun", DateLastRun);
  text(u"CountryExamples", CountryExamples);
  dword(u"DecimalAmount", DecimalAmount);
  dword(u"DecimalAmountCurrency", DecimalAmountCurrency);
  dword(u"Round05Up", Round05Up);
  dword(u"LangIDProgram", LangIDProgram);
  dword(u"LangIDNewFile", LangIDNewFile);
  dword(u"CountryIDNewFile", CountryIDNewFile);
  flag(u"NewFilesWithAddressInTabAccounts", NewFilesWithAddressInTabAccounts);
  flag(u"NewFilesWithCostCenters", NewFilesWithCostCenters);
  flag(u"NewFilesWithCurrency2", NewFilesWithCurrency2);
  dword(u"MaxUndo", MaxUndo);
  flag(u"CreateBackup", CreateBackup);
  flag(u"SaveAutomatically", SaveAutomatically);
  dword(u"SaveInterval", SaveInterval);
  dword(u"Zoom", Zoom);
  dword(u"LinesInfoWin", LinesInfoWin);
  flag(u"SumSelection", SumSelection);
  dword(u"LimitSmartFill", LimitSmartFill);
  flag(u"AutoCompleteEdit", AutoCompleteEdit);
  flag(u"PrintAllBW", PrintAllBW);
  flag(u"RecentUsedFileList", RecentUsedFileList);
  text(u"SecureFileExt", SecureFileExt);
  text(u"DirAtStart", DirAtStart);
  flag(u"CaretAlwaysOn", CaretAlwaysOn);
  flag(u"SmartListEnabled", SmartListEnabled);
  text(u"LastNotifiedAppVersion", LastNotifiedAppVersion);
  text(u"DateLastChannelsUpdate", DateLastChannelsUpdate);
  text(u"DateLastAdsUpdate", DateLastAdsUpdate);
  text(u"AdsStatistics", AdsStatistics);
  flag(u"CheckForProgramUpdate", CheckForProgramUpdate);
  flag(u"DownloadNews", DownloadNews);
  flag(u"AllowThirdPartiesExternalTools", AllowThirdPartiesExternalTools);
  dword(u"DblClickAction", DblClickAction);
  text(u"Help", Help);
  CStringW placement = MainWindow.Format();
  text(u"MainWindow", placement);
  MainWindow = MainWindowPlacement::Parse(placement);

  // Oldest first, so that File1 ends as the most recent.
  for (int list : {kRecentFiles, kAutobackupFiles}) {
    const RegKey key(RegRoot::CurrentUser, GetKeyPath(list == kRecentFiles ? 3 : 2));
    for (size_t n = kMaxRecentFiles; n >= 1; --n) {
      const CStringW name = RegGetString(key, FileValueName(n), CStringW());
      if (!name.IsEmpty()) AddRecentFile(list, name);
    }
  }

  text(u"Workplace", Workplace);
  if (Workplace.IsEmpty()) Workplace = MakeWorkplaceId();
}

bool ImpostazioniProgramma::Save() {
  if (m_rootKey.IsEmpty()) return true;
  const ImpostazioniProgramma defaults;
  StoreKey general{StoreKeyPath(GetKeyPath(1)), {}};
  auto textIfChanged = [&](const char* name, const CStringW& field, const CStringW& fallback) {
    if (!(field == fallback)) AddText(general, name, field);
  };
  auto dwordIfChanged = [&](const char* name, int field, int fallback) {
    if (field != fallback) AddDword(general, name, field);
  };
  auto flagIfChanged = [&](const char* name, bool field, bool fallback) {
    if (field != fallback) AddDword(general, name, field ? 1 : 0);
  };
  AddText(general, "ProgramVersionStarted", GetCurrentVersionText());
  textIfChanged("FontName", FontName, defaults.FontName);
  textIfChanged("LastDirectory", LastDirectory, defaults.LastDirectory);
  AddText(general, "DateLastRun", GetTodayText());
  textIfChanged("CountryExamples", CountryExamples, defaults.CountryExamples);
  dwordIfChanged("DecimalAmount", DecimalAmount, defaults.DecimalAmount);
  dwordIfChanged("DecimalAmountCurrency", DecimalAmountCurrency, defaults.DecimalAmountCurrency);
  dwordIfChanged("Round05Up", Round05Up, defaults.Round05Up);
  dwordIfChanged("LangIDProgram", LangIDProgram, defaults.LangIDProgram);
  dwordIfChanged("LangIDNewFile", LangIDNewFile, defaults.LangIDNewFile);
  dwordIfChanged("CountryIDNewFile", CountryIDNewFile, defaults.CountryIDNewFile);
  flagIfChanged("NewFilesWithAddressInTabAccounts", NewFilesWithAddressInTabAccounts,
                defaults.NewFilesWithAddressInTabAccounts);
  flagIfChanged("NewFilesWithCostCenters", NewFilesWithCostCenters, defaults.NewFilesWithCostCenters);
  flagIfChanged("NewFilesWithCurrency2", NewFilesWithCurrency2, defaults.NewFilesWithCurrency2);
  dwordIfChanged("MaxUndo", MaxUndo, defaults.MaxUndo);
  flagIfChanged("CreateBackup", CreateBackup, defaults.CreateBackup);
  flagIfChanged("SaveAutomatically", SaveAutomatically, defaults.SaveAutomatically);
  dwordIfChanged("SaveInterval", SaveInterval, defaults.SaveInterval);
  dwordIfChanged("Zoom", Zoom, defaults.Zoom);
  dwordIfChanged("LinesInfoWin", LinesInfoWin, defaults.LinesInfoWin);
  flagIfChanged("SumSelection", SumSelection, defaults.SumSelection);
  dwordIfChanged("LimitSmartFill", LimitSmartFill, defaults.LimitSmartFill);
  flagIfChanged("AutoCompleteEdit", AutoCompleteEdit, defaults.AutoCompleteEdit);
  flagIfChanged("PrintAllBW", PrintAllBW, defaults.PrintAllBW);
  flagIfChanged("RecentUsedFileList", RecentUsedFileList, defaults.RecentUsedFileList);
  AddText(general, "SecureFileExt", SecureFileExt);
  AddText(general, "DirAtStart", DirAtStart);
  flagIfChanged("CaretAlwaysOn", CaretAlwaysOn, defaults.CaretAlwaysOn);
  flagIfChanged("SmartListEnabled", SmartListEnabled, defaults.SmartListEnabled);
  AddText(general, "LastNotifiedAppVersion", LastNotifiedAppVersion);
  AddText(general, "DateLastChannelsUpdate", DateLastChannelsUpdate);
  AddText(general, "DateLastAdsUpdate", DateLastAdsUpdate);
  AddText(general, "AdsStatistics", AdsStatistics);
  flagIfChanged("CheckForProgramUpdate", CheckForProgramUpdate, defaults.CheckForProgramUpdate);
  flagIfChanged("DownloadNews", DownloadNews, defaults.DownloadNews);
  flagIfChanged("AllowThirdPartiesExternalTools", AllowThirdPartiesExternalTools,
                defaults.AllowThirdPartiesExternalTools);
  dwordIfChanged("DblClickAction", DblClickAction, defaults.DblClickAction);
  textIfChanged("Help", Help, defaults.Help);
  AddText(general, "MainWindow", MainWindow.Format());
  AddText(general, "Workplace", Workplace);

  // File1 is the most recent; the list stops at the first empty name.
  auto fileList = [&](int list, int kind, bool write) {
    StoreKey key{StoreKeyPath(GetKeyPath(kind)), {}};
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
  if (ReplaceKeys(StoreKeyPath(m_rootKey), keys)) return true;
  GetMsgMgr()->AddMsgIdItem(nullptr, CStringW::FromStdUtf8(sys::UserSettingsFilePath()),
                            StringIds::kMsgCannotWriteRegistry);
  return false;
}

// --- Recent-file lists ---

void ImpostazioniProgramma::AddRecentFile(int list, const CStringW& name) {
  if (list != kRecentFiles && list != kAutobackupFiles) return;
  if (name.IsEmpty()) return;
  CStringW full = GetFullPath(name);
  if (full.IsEmpty()) return;
  RemoveRecentFile(list, full);
  std::vector<CStringW>& files = m_lists[list];
  while (files.size() >= kMaxRecentFiles) files.erase(files.begin());
  files.push_back(full);
}

CStringW ImpostazioniProgramma::GetRecentFile(int list, int n) const {
  if (list != kRecentFiles && list != kAutobackupFiles) return CStringW();
  const std::vector<CStringW>& files = m_lists[list];
  if (n <= 0 || static_cast<size_t>(n) > files.size()) return CStringW();
  return files[files.size() - static_cast<size_t>(n)];
}

void ImpostazioniProgramma::RemoveRecentFile(int list, const CStringW& name) {
  if (list != kRecentFiles && list != kAutobackupFiles) return;
  CStringW wanted = GetFullPath(name);
  if (wanted.IsEmpty()) return;
  wanted.MakeUpper();
  std::erase_if(m_lists[list], [&](const CStringW& entry) {
    CStringW upper = entry;
    upper.MakeUpper();
    return upper == wanted;
  });
}

size_t ImpostazioniProgramma::GetRecentFileCount(int list) const {
  if (list != kRecentFiles && list != kAutobackupFiles) return 0;
  return m_lists[list].size();
}

// --- Secure file types ---

bool ImpostazioniProgramma::IsSecureExtension(const CStringW& extension) const {
  CStringW wanted = extension;
  wanted.MakeLower();
  while (wanted.GetAt(0) == u'.') wanted.DeleteFirst();
  if (wanted.IsEmpty()) return false;
  for (const CStringW& word : Words(SecureFileExt)) {
    if (word == wanted) return true;
  }
  return false;
}

CStringW ImpostazioniProgramma::GetSecureFileFilter() const {
  CStringW patterns;
  for (const CStringW& word : Words(SecureFileExt)) {
    if (!patterns.IsEmpty()) patterns.Append(u";");
    patterns.Append(u"*.");
    patterns.Append(word);
  }
  CStringW filter = GetResString(3440);
  filter.ReplaceAll(CStringW(u"@1"), patterns);
  filter.ReplaceAll(CStringW(u"@2"), patterns);
  return filter;
}

bool ImpostazioniProgramma::RegisterFileAssociation(bool reportErrors) {
  return ::RegisterFileAssociation(reportErrors);
}

// --- Workplace id ---

CStringW MakeWorkplaceIdFromFileTime(uint64_t fileTime) {
  uint8_t bytes[10] = {};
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
  return MakeWorkplaceIdFromFileTime(kUnixEpochAsFileTime + static_cast<uint64_t>(units));
}

// --- The program's settings ---

ImpostazioniProgramma* GetProgramSettings() {
  if (g_installed) return g_installed;
  static ImpostazioniProgramma* s_default = new ImpostazioniProgramma();
  return s_default;
}

ImpostazioniProgramma* InstallProgramSettings(ImpostazioniProgramma* settings) {
  ImpostazioniProgramma* previous = g_installed;
  g_installed = settings;
  return previous;
}

void SetProgramSettings(const ImpostazioniProgramma& settings) { GetProgramSettings()->Assign(settings); }
