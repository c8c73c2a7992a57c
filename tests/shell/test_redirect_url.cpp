/*
 * Compares the query text of BuildRedirectUrl, alone and behind a page address, with whole
 * expected strings. The fixture pins the program language and the locale, so that the language
 * codes in the query do not depend on the machine running the tests.
 */
#include <string>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "shell/LangMgr.h"
#include "shell/RedirectUrl.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

class RedirectUrlTest : public ::testing::Test {
 protected:
  void SetUp() override { m_langMgr.SetCurrentLanguage(LangMgr::kEnglish); }

  ScopedEnv m_locale{"LC_ALL", "de_CH.UTF-8"};  // the thread locale; only its name is read
  LangMgr m_langMgr;
  // Declared after m_langMgr, so it is destroyed before the manager it points to.
  ScopedInstall<LangMgr> m_swap{&m_langMgr};
};

TEST_F(RedirectUrlTest, QueryHoldsTheKeysInOrder) {
  ASSERT_EQ(m_langMgr.GetCurrentLanguage(), LangMgr::kEnglish);
  EXPECT_EQ(U(BuildRedirectUrl(W("home"))),
            "?&appname=Quillo60&cmd=home&snum=60008-110614&vcur=6.0.8&dlang=ENU&tlang=DES");
}

TEST_F(RedirectUrlTest, CommandCannotAddKeysOfItsOwn) {
  // The "&" and "=" inside the command become %26 and %3D, so vcur stays a single key with the
  // value 6.0.8.
  EXPECT_EQ(U(BuildRedirectUrl(W("update&vcur=9.9.9"))),
            "?&appname=Quillo60&cmd=update%26vcur%3D9.9.9&snum=60008-110614&vcur=6.0.8&dlang=ENU&tlang=DES");
}

TEST_F(RedirectUrlTest, FullAddressJoinsPageAndQuery) {
  EXPECT_EQ(U(BuildRedirectUrl(W("http://host/r.php"), W("support"))),
            "http://host/r.php?&appname=Quillo60&cmd=support&snum=60008-110614&vcur=6.0.8&dlang=ENU&tlang=DES");
}

}  // namespace
