// Resource texts: the string-table file format, the English table and the
// provider hook of the language-module manager.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../common/OddPaths.h"
#include "foundation/CStringW.h"
#include "foundation/ResString.h"

namespace {

// Seven ids survive here: 100, 101, 102, 104, 105, 106 and 4294967295. The lookup of id 0 guards
// the number parsing: 4294967296 would wrap to 0 in 32 bits, and a line with no readable number
// could be stored as 0 too.
TEST(ResStringTable, ParsesIdsTabsEscapesAndComments) {
  ResStringTable table;
  table.Parse(
      "\xEF\xBB\xBF# comment line\n"
      "100\tHello\n"
      "101\tLine\\nTwo\\tTab\\\\x\n"
      "\n"
      "102\tkeeps \\q as it is\r\n"
      "abc\tnot an id\n"
      "\tno id\n"
      "103 no tab\n"
      "104\t\n"
      "105\tCaf\xC3\xA9 \xE2\x82\xAC \xFF\n"
      "106\ttext\twith a tab\n"
      "4294967295\tlargest\n"
      "4294967296\ttoo large\n"
      "100\tHello again");
  const struct {
    unsigned id;
    const char16_t* text;  // null: no entry
  } cases[] = {
      {100, u"Hello again"},  // a later line replaces an earlier one
      {101, u"Line\nTwo\tTab\\x"},
      {102, u"keeps \\q as it is"},
      {103, nullptr},
      {104, u""},
      {105, u"Caf\u00E9 \u20AC \uFFFD"},
      {106, u"text\twith a tab"},
      {4294967295u, u"largest"},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::u16string* entry = table.Find(c.id);
    // A null text demands that the id is absent, while u"" for 104 demands an entry that exists
    // and is empty. Find tells the two apart by its pointer.
    if (c.text == nullptr) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(*entry, c.text);
    }
  }
  EXPECT_EQ(table.Size(), 7u);
}

TEST(ResStringTable, EntriesAreCutAt1024Units) {
  ResStringTable table;
  // The cut counts units after the escapes are resolved. Entry 8 has 1023 letters and two written
  // \n escapes: the first becomes unit 1024, the second is dropped. A cut of the raw text at 1024
  // would have split an escape.
  table.Parse("7\t" + std::string(2000, 'x') + "\n8\t" + std::string(1023, 'y') + "\\n\\n");
  ASSERT_NE(table.Find(7), nullptr);
  EXPECT_EQ(*table.Find(7), std::u16string(1024, u'x'));
  EXPECT_EQ(*table.Find(8), std::u16string(1023, u'y') + u"\n");
}

TEST(ResStringTable, LoadFile) {
  const std::string path = testing::TempDir() + "quillo_strings_test.txt";
  {
    // The inner block closes the stream, so the text is on disk before LoadFile reads it.
    std::ofstream out(path, std::ios::binary);
    out << "# test\r\n1\tone\r\n2\ttwo\r\n";
  }
  ResStringTable table;
  EXPECT_TRUE(table.LoadFile(path));
  ASSERT_NE(table.Find(2), nullptr);
  EXPECT_EQ(*table.Find(2), u"two");
  std::remove(path.c_str());
  // With the file gone the load fails, and the two entries read before must survive.
  EXPECT_FALSE(table.LoadFile(path));
  EXPECT_EQ(table.Size(), 2u);  // unchanged
}

// Regression: a folder given as the string table was read as an empty
// success, and a FIFO blocked the start.
TEST(ResStringTable, LoadFileRefusesFoldersFifosAndDevices) {
  OddPaths paths;
  // Each path gets a fresh table, so a size of 0 shows that the refused load added nothing.
  // Opening a FIFO without a writer normally blocks, so a regression may show as a hanging test.
  for (const std::string& path : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    ResStringTable table;
    EXPECT_FALSE(table.LoadFile(path));
    EXPECT_EQ(table.Size(), 0u);
  }
}

TEST(ResString, ResourceDirComesFromTheEnvironmentFirst) {
  const char* saved = std::getenv("QUILLO_RESOURCE_DIR");
  // The value is copied because setenv and unsetenv may invalidate the pointer from getenv;
  // afterwards the pointer serves only to tell whether the variable was set.
  const std::string before = saved ? saved : "";
  setenv("QUILLO_RESOURCE_DIR", "/some/where", 1);
  EXPECT_EQ(GetResourceDir(), "/some/where");
  unsetenv("QUILLO_RESOURCE_DIR");
  // Without the variable, the macro of the same name supplies the directory.
  EXPECT_EQ(GetResourceDir(), QUILLO_RESOURCE_DIR);
  if (saved != nullptr) setenv("QUILLO_RESOURCE_DIR", before.c_str(), 1);
}

TEST(ResString, EnglishTableAnswersAndMissingIdsAreEmpty) {
  EXPECT_TRUE(LoadResString(nullptr, 4294967295u, 0).IsEmpty());
  EXPECT_TRUE(GetResString(4294967294u).IsEmpty());
  EXPECT_TRUE(GetResStringLang(4294967294u, 1040).IsEmpty());

  // The first entry of the shipped English table, read here on its own.
  std::ifstream file(GetResourceDir() + "/lang/enu/strings.txt");
  std::string line;
  // Only a line without a backslash will do, since its raw text then equals the parsed entry. One
  // such line ends the test; a file that cannot be opened leads to the skip below.
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find('\\') != std::string::npos) continue;
    const unsigned id = unsigned(std::stoul(line.substr(0, tab)));
    const CStringW expected = CStringW::FromStdUtf8(line.substr(tab + 1));
    EXPECT_TRUE(GetResString(id) == expected) << id;
    return;
  }
  GTEST_SKIP() << "the English string table has no plain entry yet";
}

// True means that the provider has filled the text, false passes the id on. Id 9 is answered for
// language 1040 alone.
bool TestProvider(ResModule module, unsigned id, unsigned language, CStringW& text) {
  if (id == 7) {
    text = CStringW(module == nullptr ? u"seven" : u"module seven");
    return true;
  }
  if (id == 8) {
    text = CStringW(std::u16string(3000, u'z').c_str());
    return true;
  }
  if (id == 9 && language == 1040) {
    text = CStringW(u"sette");
    return true;
  }
  return false;  // the English table answers
}

TEST(ResString, ProviderAnswersFirst) {
  ScopedInstall<ResStringProvider> provider(&TestProvider);
  // Only the address matters: the provider merely checks whether the module is null.
  static const int someModule = 0;
  EXPECT_EQ(GetResString(7).View(), u"seven");
  EXPECT_EQ(LoadResString(&someModule, 7, 0).View(), u"module seven");
  // The provider hands over 3000 units, so the limit of 1024 holds for its texts as well as for
  // parsed entries.
  EXPECT_EQ(GetResString(8).GetLength(), 1024u);
  EXPECT_EQ(GetResStringLang(9, 1040).View(), u"sette");
  // The provider declines 9 here, so the result also relies on the English table having no entry
  // 9.
  EXPECT_TRUE(GetResString(9).IsEmpty());
  EXPECT_TRUE(GetResString(4294967294u).IsEmpty());
  EXPECT_EQ(Installed<ResStringProvider>::GetInstalled(), &TestProvider);
}

}  // namespace
