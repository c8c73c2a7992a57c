#include <gtest/gtest.h>

#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Installed.h"
#include "shell/BaseLibrary.h"
#include "shell/LangMgr.h"

namespace {

TEST(BaseLibrary, FirstInitCreatesTheGlobalsAndLaterCallsKeepThem) {
  ShutdownBaseLibrary();  // start from nothing, whatever ran before
  LocaleInfo* outside = GetAppLocaleInfo();
  EXPECT_FALSE(IsBaseLibraryInitialised());
  EXPECT_EQ(GetFontListRecord(), nullptr);

  InitBaseLibrary(nullptr);
  ASSERT_TRUE(IsBaseLibraryInitialised());
  LocaleInfo* locale = GetAppLocaleInfo();
  ContCampo* fonts = GetFontListRecord();
  LangMgr* manager = GetLangMgr();
  EXPECT_NE(locale, nullptr);
  EXPECT_NE(locale, outside);
  EXPECT_NE(fonts, nullptr);

  static const int otherModule = 0;  // never used: the second call does nothing
  InitBaseLibrary(&otherModule);
  EXPECT_EQ(GetMainResModule(), nullptr);
  EXPECT_EQ(GetAppLocaleInfo(), locale);
  EXPECT_EQ(GetFontListRecord(), fonts);
  EXPECT_EQ(GetLangMgr(), manager);
  EXPECT_EQ(Installed<LangMgr>::GetInstalled(), manager);

  ShutdownBaseLibrary();
  EXPECT_FALSE(IsBaseLibraryInitialised());
  EXPECT_EQ(GetAppLocaleInfo(), nullptr);
  EXPECT_EQ(GetFontListRecord(), nullptr);
  // The program's manager is gone: the module's default answers again (its
  // address may be the freed one's, so the slot is what tells).
  EXPECT_EQ(Installed<LangMgr>::GetInstalled(), nullptr);
  EXPECT_EQ(GetLangMgr(), &DefaultInstalled<LangMgr>());
  ShutdownBaseLibrary();  // a second shut-down does nothing
}

}  // namespace
