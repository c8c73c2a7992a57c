/*
 * Keeps the language modules by language id, chooses the current language and answers the
 * program's resource text lookups from them. The constructor enters the main module;
 * SetFolderAndLoad adds the modules of a folder and then chooses a language from the environment's
 * locales. Lookups go from an exact id to a related language, then to a default, and share the
 * entry map and the current id. Id 0 means "none" as a result and "the current" or "the default"
 * as an argument. The manager owns the modules it loads, and loading again destroys them, so
 * module pointers must not be kept across a load.
 */
#include "shell/LangMgr.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/sys/Locale.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/VersioneProgramma.h"
#include "shell/StringIds.h"

namespace {

// Ids that agree after masking count as variants of one language, which lets one variant stand in
// for another.
unsigned Primary(unsigned id) { return id & LangMgr::kPrimaryMask; }

// A module must be made for this program's version (major.minor.revision).
bool IsProgramVersionText(const std::string& text) {
  const VersioneProgramma version(CStringW::FromStdUtf8(text));
  return version.IsDefined() && version.Compare(GetCurrentVersion()) == 0;
}

// Answers the resource lookups for the modules of the installed manager.
bool ProvideResString(ResModule module, unsigned id, unsigned language, CStringW& text) {
  const LangMgr* manager = GetLangMgr();
  // A module that is still loaded answers for itself; a null or unknown one falls back to the
  // language, where 0 means the current one.
  const LanguageModule* chosen = manager->FindLoadedModule(module);
  if (chosen == nullptr) chosen = manager->GetModuleForLanguage(language);
  if (chosen == nullptr || !chosen->HasString(id)) return false;
  text = chosen->GetString(id);
  return true;
}

// Installed with the first use of this file: wherever a language manager
// exists, resource texts come from its modules.
const bool g_stringsInstalled = [] {
  Installed<ResStringProvider>::Install(&ProvideResString);
  return true;
}();

unsigned LocaleIdOfName(const std::string& name) {
  // "C", "POSIX" and names such as "C.UTF-8" state no language, so they give 0 and the choice
  // moves on to the next locale.
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return 0;
  const sys::LocaleIdEntry* entry = sys::FindLocaleByName(name);
  return entry ? entry->lcid : 0;
}

// LANG of a system locale file ("LANG=de_CH.UTF-8", quotes allowed).
std::string ReadSystemLang(const char* path) {
  // A file that cannot be opened makes the first getline fail, so it gives the same empty text as
  // a file without LANG.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // The "=" in the prefix keeps "LANGUAGE=" out, and the first match at the start of a line
    // wins.
    if (line.rfind("LANG=", 0) != 0) continue;
    std::string value = line.substr(5);
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    return value;
  }
  return {};
}

// Makes two spellings of one folder equal as text: links and ".." are resolved and "/x/enu/"
// becomes "/x/enu", while "/" stays. On an error the path is compared as given.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  std::string text = ec ? path : canonical.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

LangMgr::LangMgr(const LanguageModule* mainModule) : m_main(mainModule) {
  // A module passed in is only borrowed and must outlive the manager; the one loaded here belongs
  // to m_ownedMain. If that load fails too, the manager starts without entries.
  if (m_main == nullptr) {
    m_ownedMain = LanguageModule::Load(GetLanguageFolder() + "enu");
    m_main = m_ownedMain.get();
  }
  if (m_main != nullptr) {
    const unsigned id = m_main->GetLanguageId();
    if (id != 0) m_defaultId = id;
    // The entry's owned pointer stays empty, and by this LoadModules knows which entry to keep.
    Entry entry;
    entry.module = m_main;
    entry.code = m_main->GetCode();
    entry.usable = true;
    m_entries[m_defaultId] = std::move(entry);
  }
  m_current = m_defaultId;
  m_locales = ReadEnvironmentLocales();
}

LangMgr::~LangMgr() {
  // Only the installed manager removes itself, so destroying another one leaves the installed one
  // in place.
  if (Installed<LangMgr>::GetInstalled() == this) Installed<LangMgr>::Install(nullptr);
}

LangMgr::Locales LangMgr::ReadEnvironmentLocales() {
  Locales locales;
  // Thread and user locale are the same value here. The system locale comes from the first file
  // that has a LANG, and equals the user's when neither has one; a system LANG of "C" stays 0.
  locales.thread = LocaleIdOfName(sys::EnvironmentLocaleName("LC_MESSAGES"));
  locales.user = locales.thread;
  std::string systemLang = ReadSystemLang("/etc/locale.conf");
  if (systemLang.empty()) systemLang = ReadSystemLang("/etc/default/locale");
  locales.system = systemLang.empty() ? locales.user : LocaleIdOfName(systemLang);
  return locales;
}

bool LangMgr::SetFolderAndLoad(const std::string& folder) {
  m_folder = folder;
  LoadModules();
  // Passing 0 drops any earlier choice and chooses afresh among the modules just loaded.
  SetCurrentLanguage(0);
  if (m_current == 0) m_current = m_defaultId;
  return true;
}

// Every sub-folder of the language folder (in name order) whose information
// names a language and this program's version becomes the entry of its
// language; a later one with the same id replaces an earlier one.
void LangMgr::LoadModules() {
  std::erase_if(m_entries, [](const auto& item) { return item.second.owned != nullptr; });
  // An earlier load may have put a folder's module at the main module's id; erasing it above
  // removed that entry, so the main one is put back.
  if (m_main != nullptr && m_entries.count(m_defaultId) == 0) {
    Entry entry;
    entry.module = m_main;
    entry.code = m_main->GetCode();
    m_entries[m_defaultId] = std::move(entry);
  }
  std::vector<std::string> folders;
  std::error_code ec;
  // A missing or unreadable folder gives no entries instead of an exception. The type check has
  // its own error code, so one bad item does not end the loop.
  for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) folders.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes it predictable which of two modules with the
  // same id wins.
  std::sort(folders.begin(), folders.end());
  const std::string mainFolder = m_main ? Canonical(m_main->GetFolder()) : std::string();
  for (const std::string& folder : folders) {
    // The main module has its entry already, and loading its folder again would replace it with a
    // second copy.
    if (Canonical(folder) == mainFolder) continue;
    std::unique_ptr<LanguageModule> module = LanguageModule::Load(folder);
    if (!module || !IsProgramVersionText(module->GetVersionText())) continue;
    const unsigned id = module->GetLanguageId();
    if (id == 0) continue;
    Entry entry;
    // Code and pointer are taken before the move, which leaves the local pointer empty.
    entry.code = module->GetCode();
    entry.module = module.get();
    entry.owned = std::move(module);
    m_entries[id] = std::move(entry);
  }
  for (auto& [id, entry] : m_entries) entry.usable = true;
}

const LangMgr::Entry* LangMgr::FindEntry(unsigned languageId) const {
  auto it = m_entries.find(languageId);
  return it == m_entries.end() ? nullptr : &it->second;
}

// An exact usable id wins; otherwise the first usable entry of the same primary language does, so
// a Swiss German request can get a German module. 0 means neither exists.
unsigned LangMgr::FindLanguage(unsigned languageId) const {
  if (const Entry* entry = FindEntry(languageId); entry && entry->usable) return languageId;
  for (const auto& [id, entry] : m_entries) {
    if (entry.usable && Primary(id) == Primary(languageId)) return id;
  }
  return 0;
}

unsigned LangMgr::FindLanguageByCode(const CStringW& code) const {
  CStringW lower = code;
  lower.MakeLower();
  if (lower.IsEmpty()) return 0;
  // Module codes come first, compared in lower case. After that the code is matched with the part
  // of the locale names before "_", "de" for "de_CH"; an id found this way may have no module.
  for (const auto& [id, entry] : m_entries) {
    if (entry.code == lower) return id;
  }
  const std::string iso = lower.ToStdUtf8();
  for (unsigned id = 1; id <= 255; ++id) {
    const sys::LocaleIdEntry* locale = sys::FindLocaleById(id);
    if (locale == nullptr) continue;
    const std::string name = locale->name;
    if (name.substr(0, name.find('_')) == iso) return id;
  }
  return 0;
}

unsigned LangMgr::GetDefaultLanguage() const {
  const std::vector<unsigned> usable = GetUsableLanguages();
  // A single usable language needs no choice, whatever the locales say.
  if (usable.size() == 1 && usable.front() != 0) return usable.front();
  // The first locale with a matching module decides: with thread and user at 0 and a German system
  // locale, a German module is chosen. English comes next, then the main module's id, even if
  // unusable.
  for (unsigned locale : {m_locales.thread, m_locales.user, m_locales.system}) {
    if (locale == 0) continue;
    if (unsigned id = FindLanguage(locale)) return id;
  }
  if (unsigned id = FindLanguage(kEnglish)) return id;
  return m_defaultId;
}

unsigned LangMgr::ResolveLanguage(unsigned languageId) const {
  if (unsigned id = FindLanguage(languageId)) return id;
  if (unsigned id = GetDefaultLanguage()) return id;
  return m_defaultId;
}

unsigned LangMgr::SetCurrentLanguage(unsigned languageId) {
  unsigned chosen = 0;
  if (languageId > 0) {
    chosen = FindLanguage(languageId);
    // An unknown request keeps the current language if a module still serves it; a request of 0
    // skips this and goes straight to the default. The id returned can therefore differ from the
    // one asked for.
    if (chosen == 0) chosen = FindLanguage(m_current);
  }
  if (chosen == 0) chosen = GetDefaultLanguage();
  if (chosen == 0) chosen = m_defaultId;
  m_current = chosen;
  return m_current;
}

void LangMgr::SetLanguageByName(const CStringW& code) {
  const unsigned id = FindLanguageByCode(code);
  // An unknown code passes the current id, because 0 would switch to the default language.
  SetCurrentLanguage(id != 0 ? id : m_current);
}

// The result is null only when no entry fits and there is no main module either.
const LanguageModule* LangMgr::GetModuleForLanguage(unsigned languageId) const {
  const unsigned id = languageId == 0 ? m_current : languageId;
  const Entry* entry = FindEntry(id);
  if (entry == nullptr) entry = FindEntry(ResolveLanguage(id));
  if (entry != nullptr && entry->module != nullptr) return entry->module;
  return m_main;
}

CStringW LangMgr::GetLanguageInfo(int kind, unsigned languageId) const {
  // Only the exact id counts here: without its own entry a language gives an empty text, not the
  // data of a related one.
  const Entry* entry = FindEntry(languageId == 0 ? m_current : languageId);
  if (entry == nullptr || entry->module == nullptr) return CStringW();
  switch (kind) {
    case 0: return entry->code;
    case 1: return entry->module->GetString(LanguageModule::kStrCodePage);
    case 2: return entry->module->GetString(LanguageModule::kStrLanguageId);
    case 3:
    case 5: return entry->module->GetString(LanguageModule::kStrEnglishName);
    case 4: return entry->module->GetString(LanguageModule::kStrNativeName);
    default: return CStringW();
  }
}

CStringW LangMgr::GetLanguageDisplayName(unsigned languageId, bool withNativeName) const {
  CStringW name;
  CStringW second;
  if (const Entry* entry = FindEntry(languageId); entry && entry->module) {
    name = entry->module->GetString(LanguageModule::kStrEnglishName);
    second = entry->module->GetString(LanguageModule::kStrNativeName);
  } else if (const sys::LocaleIdEntry* locale = sys::FindLocaleById(languageId)) {
    // A language without module: its name, and its own name as the second.
    name = CStringW::FromStdUtf8(locale->englishName);
    second = CStringW::FromStdUtf8(locale->nativeName);
  }
  // The second name is added only when it says something new: "German (Deutsch)", but plain
  // "English".
  if (withNativeName && !second.IsEmpty() && !(second == name)) {
    name.Append(u" (");
    name.Append(second);
    name.Append(u")");
  }
  return name;
}

std::vector<unsigned> LangMgr::GetUsableLanguages() const {
  std::vector<unsigned> ids;
  for (const auto& [id, entry] : m_entries)
    if (entry.usable) ids.push_back(id);
  return ids;
}

// The argument is compared only as an address and never read, so a module unloaded meanwhile just
// gives null. The main module is found even when a folder's module has taken its entry.
const LanguageModule* LangMgr::FindLoadedModule(ResModule module) const {
  if (module == nullptr) return nullptr;
  for (const auto& item : m_entries) {
    const LanguageModule* loaded = item.second.module != nullptr ? item.second.module : m_main;
    if (loaded == module) return loaded;
  }
  return module == m_main ? m_main : nullptr;
}

std::vector<unsigned> LangMgr::GetAllLanguages() const {
  std::vector<unsigned> ids;
  for (const auto& item : m_entries) ids.push_back(item.first);
  return ids;
}

bool LangMgr::IsUsable(unsigned languageId) const {
  const Entry* entry = FindEntry(languageId);
  return entry != nullptr && entry->usable;
}

std::vector<CStringW> LangMgr::GetLoadedCodes() const {
  std::vector<CStringW> codes;
  for (const auto& item : m_entries) codes.push_back(item.second.code);
  return codes;
}

bool ShouldAskProgramLanguage(const LangMgr& manager, const CStringW& versionStarted,
                              unsigned languageIdProgram) {
  const std::vector<unsigned> usable = manager.GetUsableLanguages();
  // With fewer than two languages there is nothing to ask.
  if (usable.size() < 2) return false;
  // After a start of a version above 5.0.0 the question comes only when a language was set and no
  // module serves it any more.
  if (VersioneProgramma(versionStarted).Greater(VersioneProgramma(5, 0, 0)))
    return languageIdProgram != 0 && manager.FindLanguage(languageIdProgram) == 0;
  const unsigned language = manager.GetDefaultLanguage();
  const LangMgr::Locales& locales = manager.GetLocales();
  const bool everyLocale = language == Primary(locales.thread) &&
                           language == Primary(locales.system) && language == Primary(locales.user);
  const auto sameLanguage = std::count_if(usable.begin(), usable.end(),
                                          [&](unsigned id) { return Primary(id) == Primary(language); });
  // No question when all three masked locales equal the default language and at most one usable
  // module shares its primary language; a second variant makes the choice open again.
  return !(everyLocale && sameLanguage <= 1);
}

void BuildLanguageList(ListaContCampo& list, unsigned defaultId, unsigned currentId, bool secondNames) {
  const LangMgr& manager = *GetLangMgr();
  const auto append = [&list](const CStringW& key, const CStringW& text, const CStringW& sortText) {
    ContCampo row;
    row.SetField(ListaContCampo::kChoiceKey, key);
    row.SetField(ListaContCampo::kChoiceText, text);
    row.SetField(ListaContCampo::kChoiceSortText, sortText);
    list.Append(row);
  };
  const auto appendLanguage = [&](unsigned id) {
    const CStringW name = manager.GetLanguageDisplayName(id, secondNames);
    append(CStringW::FromStdUtf8(std::to_string(id)), name, name);
  };
  if (defaultId > 0) {
    CStringW text = GetResString(StringIds::kDefaultLanguage);
    if (manager.IsUsable(defaultId)) {
      const CStringW name = manager.GetLanguageDisplayName(defaultId, false);
      if (name.HasText()) {
        text.Append(u" [");
        text.Append(name);
        text.Append(u"]");
      }
    }
    // The leading space sorts this row before the language names. Its key "0" is the value
    // SetCurrentLanguage takes as "choose the default".
    CStringW sortText(u" ");
    sortText.Append(text);
    append(CStringW(u"0"), text, sortText);
  }
  for (unsigned id : manager.GetUsableLanguages()) appendLanguage(id);
  // A current language without a module gets a row too, named from the locale table, so the list
  // can still show it.
  if (currentId > 0 && !manager.IsUsable(currentId)) appendLanguage(currentId);
}

CStringW GetLanguageAbbreviation(unsigned localeId) {
  const sys::LocaleIdEntry* locale = sys::FindLocaleById(localeId);
  return locale ? CStringW::FromStdUtf8(locale->abbreviation) : CStringW();
}

// Built without a main module, so its constructor loads "enu"; further languages come only with
// SetFolderAndLoad.
template <>
LangMgr& DefaultInstalled<LangMgr>() {
  // Kept until exit: resource lookups may come from late destructors.
  static LangMgr* s_default = new LangMgr();
  return *s_default;
}

// Never null, as it is the address of a reference, so callers use it unchecked.
LangMgr* GetLangMgr() { return &Installed<LangMgr>::Get(); }

std::string GetResourceFolder() {
  std::string folder = GetResourceDir();
  // An empty folder stays empty, so that the names appended later form a relative path instead of
  // one from the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string GetLanguageFolder() { return GetResourceFolder() + "lang/"; }
