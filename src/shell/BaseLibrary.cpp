/*
 * Owns the font-list record, the LocaleInfo and the LangMgr in one BaseLibrary record and installs
 * each as soon as it is made. g_base doubles as the initialised mark, so after ShutdownBaseLibrary
 * a new InitBaseLibrary builds everything afresh.
 */
#include "shell/BaseLibrary.h"

#include <memory>

#include "foundation/ContCampo.h"
#include "platform/sys/Installed.h"
#include "foundation/LocaleInfo.h"
#include "foundation/SystemServices.h"
#include "shell/LangMgr.h"

namespace {

struct BaseLibrary {
  ResModule mainModule = nullptr;
  std::unique_ptr<ContCampo> fontList;
  std::unique_ptr<LocaleInfo> localeInfo;
  std::unique_ptr<LangMgr> langMgr;
};

std::unique_ptr<BaseLibrary> g_base;

using FontList = Installed<ContCampo, FontListRecordSlot>;

}  // namespace

void InitBaseLibrary(ResModule mainModule) {
  if (g_base) return;
  auto base = std::make_unique<BaseLibrary>();
  base->mainModule = mainModule;
  // The empty string blocks are process-wide and immortal; nothing to create.
  base->fontList = std::make_unique<ContCampo>();
  FontList::Install(base->fontList.get());
  base->localeInfo = std::make_unique<LocaleInfo>();
  Installed<LocaleInfo>::Install(base->localeInfo.get());
  // The cast is unchecked: mainModule must really be a LanguageModule, or null.
  base->langMgr = std::make_unique<LangMgr>(static_cast<const LanguageModule*>(mainModule));
  Installed<LangMgr>::Install(base->langMgr.get());
  // Set last, so IsBaseLibraryInitialised answers false while the objects are being built.
  g_base = std::move(base);
}

void ShutdownBaseLibrary() {
  if (!g_base) return;
  // Each object is uninstalled before it is deleted, and only if it is still the installed one; a
  // replacement installed by others stays.
  if (GetAppLocaleInfo() == g_base->localeInfo.get()) Installed<LocaleInfo>::Install(nullptr);
  g_base->localeInfo.reset();
  if (GetLangMgr() == g_base->langMgr.get()) Installed<LangMgr>::Install(nullptr);
  g_base->langMgr.reset();
  if (FontList::GetInstalled() == g_base->fontList.get()) FontList::Install(nullptr);
  g_base->fontList.reset();
  g_base.reset();
}

bool IsBaseLibraryInitialised() { return g_base != nullptr; }

ResModule GetMainResModule() { return g_base ? g_base->mainModule : nullptr; }
