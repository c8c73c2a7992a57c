#pragma once
// The language module manager: knows the installed language modules by
// language id, decides which language is current and hands out the module of
// the current language to every resource lookup.
//
// Language ids are Windows primary language ids (the low 10 bits of a language
// id: 9 English, 10 Spanish, 16 Italian ...); comparisons with a locale use
// only those bits. The main module is the English module that ships with the
// program (resources/lang/enu); the other modules are the folders of the
// language folder (see LanguageModule.h) made for this program version.
//
// The user's locale comes from the environment (LC_ALL, LC_MESSAGES, LANG) in
// place of the thread and user locales, and the system's from
// /etc/locale.conf or /etc/default/locale; tests set them with SetLocales.
//
// Errors: nothing fails. A missing language folder loads no module; a module
// of another version, without information or unreadable is ignored; every
// lookup falls back to the main module.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"
#include "shell/LanguageModule.h"

class ListaContCampo;

class LangMgr {
 public:
  static constexpr unsigned kEnglish = 9;
  static constexpr unsigned kPrimaryMask = 0x3FF;

  // The locales whose languages the default choice tries, in this order.
  struct Locales {
    unsigned thread = 0;  // Windows locale ids, 0 when unknown
    unsigned user = 0;
    unsigned system = 0;
  };

  // Over the main module (not owned); with null the manager loads the English
  // module of the resource folder and owns it.
  explicit LangMgr(const LanguageModule* mainModule = nullptr);
  ~LangMgr();
  LangMgr(const LangMgr&) = delete;
  LangMgr& operator=(const LangMgr&) = delete;

  // Stores the folder, loads its modules and chooses the current language
  // again (the default choice). Always true.
  bool SetFolderAndLoad(const std::string& folder);
  void LoadModules();

  unsigned FindLanguage(unsigned languageId) const;
  unsigned FindLanguageByCode(const CStringW& code) const;
  unsigned GetDefaultLanguage() const;
  unsigned ResolveLanguage(unsigned languageId) const;
  unsigned MapLanguage(unsigned languageId) const { return ResolveLanguage(languageId); }
  unsigned SetCurrentLanguage(unsigned languageId);
  void SetLanguageByName(const CStringW& code);
  unsigned GetCurrentLanguage() const { return m_current; }
  unsigned GetDefaultLanguageId() const { return m_defaultId; }

  // The module of a language (0 = the current one); never null.
  const LanguageModule* GetModuleForLanguage(unsigned languageId = 0) const;
  const LanguageModule* GetCurrentModule() const { return GetModuleForLanguage(0); }
  const LanguageModule* GetMainModule() const { return m_main; }
  // The same as a resource handle for LoadResString.
  ResModule GetModule(unsigned languageId = 0) const { return GetModuleForLanguage(languageId); }
  // The module of one of the languages (or the main module) that is this
  // handle; null when none is.
  const LanguageModule* FindLoadedModule(ResModule module) const;

  // Kind 0 the code, 1 the code page, 2 the language id, 3 and 5 the English
  // name, 4 the native name; empty when the language has no module.
  CStringW GetLanguageInfo(int kind, unsigned languageId = 0) const;
  void GetLanguageInfo(CStringW& output, int kind, unsigned languageId = 0) const {
    output = GetLanguageInfo(kind, languageId);
  }
  // "German (Deutsch)" with the native name wanted, when it differs.
  CStringW GetLanguageDisplayName(unsigned languageId, bool withNativeName) const;
  CStringW GetLanguageName(unsigned languageId, bool withNativeName) const {
    return GetLanguageDisplayName(languageId, withNativeName);
  }
  std::vector<unsigned> GetUsableLanguages() const;
  std::vector<unsigned> GetAllLanguages() const;
  bool IsUsable(unsigned languageId) const;
  // The codes of the modules, in id order.
  std::vector<CStringW> GetLoadedCodes() const;

  const std::string& GetFolder() const { return m_folder; }
  void SetLocales(const Locales& locales) { m_locales = locales; }
  const Locales& GetLocales() const { return m_locales; }
  // The locales of the environment and the system configuration.
  static Locales ReadEnvironmentLocales();

 private:
  struct Entry {
    std::unique_ptr<LanguageModule> owned;  // null for the main module
    const LanguageModule* module = nullptr;
    CStringW code;
    bool usable = false;
  };
  const Entry* FindEntry(unsigned languageId) const;

  std::unique_ptr<LanguageModule> m_ownedMain;
  const LanguageModule* m_main = nullptr;
  std::map<unsigned, Entry> m_entries;
  unsigned m_defaultId = kEnglish;
  unsigned m_current = kEnglish;
  std::string m_folder;
  Locales m_locales;
};

// Whether the language question is due at start-up: never with fewer than two
// usable languages; after a start of a version above 5.0.0 only when the
// configured language (0 = automatic) has no usable module; at the first start
// of this generation unless the default language is the language of all three
// locales and at most one usable module has it.
bool ShouldAskProgramLanguage(const LangMgr& manager, const CStringW& versionStarted,
                              unsigned languageIdProgram);

// Appends the language rows of a choice list (key in field 1, text in field 3,
// sort text in field 4) from the process's manager. With a default id, first
// the row "0" "Default language [its name]", whose sort text starts with a
// blank so that it sorts first; then every usable module in id order; then,
// when the current id has no usable module, a row for it. With second names
// the native name follows in parentheses where it differs.
void BuildLanguageList(ListaContCampo& list, unsigned defaultId, unsigned currentId, bool secondNames);

// The three-letter abbreviation of a locale's language ("ITA"); empty when unknown.
CStringW GetLanguageAbbreviation(unsigned localeId);

// The process's manager (Installed<LangMgr>); never null: the default, over
// the English module, is made on first use. The installed manager answers the
// resource lookups.
LangMgr* GetLangMgr();
template <>
LangMgr& DefaultInstalled<LangMgr>();

// The resource folder: $QUILLO_RESOURCE_DIR when set, else the one the program
// was built with; with a trailing "/".
std::string GetResourceFolder();
// The language folder, GetResourceFolder() + "lang/".
std::string GetLanguageFolder();
