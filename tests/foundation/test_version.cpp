/*
 * These tests pin down how program version texts are parsed, compared and written, and which fixed
 * values and strings the program reports about itself. Most tests walk a table of cases and put
 * the input into a SCOPED_TRACE, so a failure names the text that caused it. The ProgramIdentity
 * tests build on the version rules shown first: a stored text that does not parse counts as 0.0.0
 * and therefore loses against the current or the minimum version.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ProgramIdentity.h"
#include "foundation/VersioneProgramma.h"
#include "platform/sys/UserFolders.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

TEST(VersioneProgramma, ParseReadsThreeOrFourNumbers) {
  struct Case {
    const char* text;
    int32_t major, minor, revision, build;
  };
  const Case cases[] = {
      {"6.0.8", 6, 0, 8, 0},
      {" 5.0.11.2\t", 5, 0, 11, 2},
      {"6.0.10", 6, 0, 10, 0},
      {"10.20.30.40", 10, 20, 30, 40},
      {"007.01.002", 7, 1, 2, 0},
      {"6..8", 6, 0, 8, 0},               // an empty part counts as 0
      {"99999999999.1.2", INT32_MAX, 1, 2, 0},
      {"6.0", 0, 0, 0, 0},                // one dot
      {"1.2.3.4.5", 0, 0, 0, 0},          // four dots
      {"6.0.8a", 0, 0, 0, 0},             // a letter after the digits
      {"-6.0.8", 0, 0, 0, 0},             // a leading minus
      {"6.0 .8", 0, 0, 0, 0},             // a blank inside
      {"6.", 0, 0, 0, 0},                 // shorter than 3 units
      {"", 0, 0, 0, 0},
      {"5000", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VersioneProgramma v(W(c.text));
    EXPECT_EQ(v.GetMajor(), c.major);
    EXPECT_EQ(v.GetMinor(), c.minor);
    EXPECT_EQ(v.GetRevision(), c.revision);
    EXPECT_EQ(v.GetBuild(), c.build);
  }
}

TEST(VersioneProgramma, ParseStartsAgainFromZero) {
  VersioneProgramma v(W("6.0.8.3"));
  v.Parse(W("bad"));
  EXPECT_EQ(v.Format(), u"0.0.0");
  EXPECT_FALSE(v.IsDefined());
}

TEST(VersioneProgramma, FormatWritesTheBuildOnlyWhenPresent) {
  EXPECT_EQ(VersioneProgramma(6, 0, 8, 0).Format(), u"6.0.8");
  EXPECT_EQ(VersioneProgramma(6, 0, 8, 3).Format(), u"6.0.8.3");
  EXPECT_EQ(VersioneProgramma().Format(), u"0.0.0");
  EXPECT_EQ(VersioneProgramma(W(" 5.0.11.2 ")).Format(), u"5.0.11.2");
}

TEST(VersioneProgramma, CompareIsNumericPartByPart) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"6.0.10", "6.0.9", 1},  {"6.0.9", "6.0.10", -1}, {"6.0.8", "6.0.8", 0},   {"6.0.8.1", "6.0.8", 1},
      {"6.1.0", "6.0.99", 1},  {"5.9.9", "6.0.0", -1},  {"6.0.8", "6.0.8.0", 0}, {"0.0.1", "junk", 1},
      {"junk", "other", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    VersioneProgramma a(W(c.a)), b(W(c.b));
    EXPECT_EQ(a.Compare(b), c.expected);
    EXPECT_EQ(a.Greater(b), c.expected > 0);
    EXPECT_EQ(a.Less(b), c.expected < 0);
    EXPECT_EQ(a.Equal(b), c.expected == 0);
  }
}

// Only the major number counts here: 0.1.2 is undefined although Compare would still rank it above
// 0.0.0.
TEST(VersioneProgramma, DefinedWhenTheMajorNumberIsNotZero) {
  EXPECT_TRUE(VersioneProgramma(W("6.0.8")).IsDefined());
  EXPECT_FALSE(VersioneProgramma(W("0.1.2")).IsDefined());
  EXPECT_FALSE(VersioneProgramma().IsDefined());
}

// A change of the program's version has to be carried into these literals and also into the
// expected texts of the MaxWithCurrentVersion and GetModuleFileVersion tests below.
TEST(ProgramIdentity, FixedValues) {
  EXPECT_EQ(GetCurrentVersion().Format(), u"6.0.8");
  EXPECT_EQ(GetCurrentVersion().GetRevision(), 8);
  EXPECT_EQ(GetMinimumVersion().Format(), u"5.0.11");
  EXPECT_EQ(GetCurrentVersionText(), u"6.0.8");
  EXPECT_EQ(GetProgramVersionText(), u"6.0.8");
  EXPECT_EQ(GetBuildId(), u"60008-110614");
  EXPECT_EQ(GetProductCode(), u"Quillo60");
  EXPECT_EQ(GetFileTypeClassName(), u"Quillo60");
  EXPECT_EQ(GetCommandServiceName(), u"Quillo60");
  EXPECT_FALSE(ShowSystemTable());
}

TEST(ProgramIdentity, NamesComeFromTheStringTable) {
  EXPECT_EQ(GetProgramName(), u"Quillo");
  EXPECT_EQ(GetProgramTitle(), u"Quillo");
  EXPECT_EQ(GetDocumentFileExtension(), u"ac2");
}

TEST(ProgramIdentity, ProgramStringsByKind) {
  EXPECT_EQ(GetProgramString(0), u"langdll\\");
  EXPECT_EQ(GetProgramString(1), u"qul6000");
  EXPECT_EQ(GetProgramString(4), u"/portal/");
  EXPECT_EQ(GetProgramString(5), u"Software\\Quillosoft\\Quillo\\6.0\\");
  EXPECT_EQ(GetProgramString(6), u"\\Quillosoft\\Quillo\\6.0\\");
  // The redirect page lies on the web host, reached over https.
  std::string host = U(GetProgramString(3));
  EXPECT_FALSE(host.empty());
  // rfind with position 0 can match only at the start, so the result 0 means that the address
  // begins with this prefix; otherwise it is npos.
  EXPECT_EQ(U(GetProgramString(2)).rfind("https://" + host + "/", 0), 0u);
  // Kinds outside 0 to 6 give an empty string, on both sides of the range.
  EXPECT_TRUE(GetProgramString(7).IsEmpty());
  EXPECT_TRUE(GetProgramString(-1).IsEmpty());
}

// The result is the stored text itself, blanks included, when its version is at least the current
// one, and the current version's text otherwise. "9999.0.0" is the exception: it would win by its
// numbers, yet it is replaced.
TEST(ProgramIdentity, MaxWithCurrentVersionOnlyGrows) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {
      {"6.1.0", "6.1.0"},      // later: kept
      {" 6.1.0 ", " 6.1.0 "},  // kept as it is
      {"6.0.8.1", "6.0.8.1"},
      {"6.0.8", "6.0.8"},      // equal: the given text
      {"5.0.11", "6.0.8"},
      {"5000", "6.0.8"},       // old numeric version
      {"4901", "6.0.8"},
      {"4900", "6.0.8"},       // not old-numeric, but no version either
      {"9999.0.0", "6.0.8"},   // leading number 9999
      {"", "6.0.8"},
      {"garbage", "6.0.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(U(MaxWithCurrentVersion(W(c.stored))), c.expected);
  }
}

// The floor is the minimum version, not the current one, so "6.0.0" stays although it is older
// than 6.0.8.
TEST(ProgramIdentity, MaxWithMinimumVersionOnlyGrows) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {
      {"", "5.0.11"}, {"5.0.10", "5.0.11"}, {"5.0.11", "5.0.11"}, {"6.0.0", "6.0.0"}, {"5000", "5.0.11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(U(MaxWithMinimumVersion(W(c.stored))), c.expected);
  }
}

TEST(ProgramIdentity, ModuleFileVersionOnlyForTheRunningProgram) {
  EXPECT_EQ(GetModuleFileVersion(CStringW::FromStdUtf8(sys::ExecutablePath())), u"6.0.8");
  EXPECT_TRUE(GetModuleFileVersion(W("/bin/sh")).IsEmpty());
  EXPECT_TRUE(GetModuleFileVersion(W("/no/such/file")).IsEmpty());
  EXPECT_TRUE(GetModuleFileVersion(CStringW()).IsEmpty());
}

// Letters, digits and "-", "_", "." and "~" stay; everything else is written byte by byte from its
// UTF-8 form with capital hex digits. A blank becomes %20, not "+", and "€" becomes three groups,
// %E2%82%AC.
TEST(ProgramIdentity, QueryValuesArePercentEncoded) {
  EXPECT_EQ(PercentEncodeQueryValue(W("home")), u"home");
  EXPECT_EQ(PercentEncodeQueryValue(W("A-z_0.9~")), u"A-z_0.9~");
  EXPECT_EQ(PercentEncodeQueryValue(W("a b&c=d/e?f#g+h%")), u"a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
  EXPECT_EQ(PercentEncodeQueryValue(W("città €")), u"citt%C3%A0%20%E2%82%AC");
}

}  // namespace
