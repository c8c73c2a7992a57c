/*
 * Finds a file in the language that suits the user best by listing candidate paths in order of
 * preference and taking the first that exists. The shorter overload fills in the process's manager
 * and folders, and GetLocalizedFile puts a fixed file name in front of that search.
 */
#include "shell/LocalizedFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "shell/LangMgr.h"

namespace {

bool Exists(const std::string& path) {
  // With the error code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

std::string Lower(CStringW text) {
  text.MakeLower();
  return text.ToStdUtf8();
}

}  // namespace

std::string GetDocumentationFolder() { return GetResourceFolder() + "doc/"; }

bool FindLocalizedFile(const LangMgr& manager, const std::string& documentationFolder,
                       const std::string& programFolder, CStringW& fileName) {
  const std::string name = fileName.ToStdUtf8();
  if (name.empty()) return false;
  std::vector<std::string> candidates;
  auto inLanguage = [&](const std::string& code) {
    // An empty code, as for an unknown locale, would otherwise make the path "doc//" + name and
    // search the documentation folder itself.
    if (!code.empty()) candidates.push_back(documentationFolder + code + "/" + name);
  };
  inLanguage(Lower(manager.GetCurrentModule()->GetString(LanguageModule::kStrCode)));
  inLanguage(Lower(GetLanguageAbbreviation(manager.GetCurrentLanguage())));
  const LangMgr::Locales& locales = manager.GetLocales();
  for (unsigned locale : {locales.thread, locales.user, locales.system})
    inLanguage(Lower(GetLanguageAbbreviation(locale)));
  inLanguage("enu");
  // A code may be listed more than once; the first hit wins, so a repeat changes nothing.
  for (const CStringW& code : manager.GetLoadedCodes()) inLanguage(Lower(code));
  candidates.push_back(programFolder + name);
  for (const std::string& path : candidates) {
    if (Exists(path)) {
      fileName = CStringW::FromStdUtf8(path);
      return true;
    }
  }
  return false;
}

bool FindLocalizedFile(CStringW& fileName) {
  return FindLocalizedFile(*GetLangMgr(), GetDocumentationFolder(), GetResourceFolder(), fileName);
}

bool GetLocalizedFile(int kind, CStringW& path) {
  static const char16_t* const kNames[] = {u"rssmews.xml", u"rsstops.xml", u"copyright.txt",
                                           u"quillo.chm"};
  if (kind < 0 || kind > 3) return false;
  path = CStringW(kNames[kind]);
  return FindLocalizedFile(path);
}
