// The import filters the import dialog lists: what a definition file gives
// the list (description, file filter, task), which definitions are offered
// for which target, and their display order.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ImportFilterChoices.h"

namespace {

std::string FilterListUtf8(const CStringWBase& text) { return text.ToStdUtf8(); }

// "order|key|text|filter|needs file|utf-8 box|definition" per entry.
std::vector<std::string> FilterListEntries(const ListaContCampo& choices) {
  // A field's text goes in as it is, with no escaping, so a file filter that itself holds bars
  // adds bars to the line: "CSV|*.csv|" followed by the separator reads "CSV|*.csv||".
  std::vector<std::string> entries;
  for (const ContCampo& entry : choices) {
    std::string line;
    // The numbers are field ids in the order the line shows them: 4 the order, 1 the key, 3 the
    // text, 7 the file filter, 8 and 9 the two flags, 11 the definition's path. Field 10 is only
    // checked for being empty, which "-" stands for.
    for (int field : {4, 1, 3, 7, 8, 9, 11}) line += FilterListUtf8(entry.GetField(field)) + "|";
    line += entry.GetField(10).IsEmpty() ? "-" : "10 set";
    entries.push_back(line);
  }
  return entries;
}

}  // namespace

// The text is parsed from memory, so no case needs a file. The path is passed only to come back in
// the summary and to supply the fallback description, which is its last part:
// "/tools/sub/bank.ini" gives "bank.ini".
TEST(ImportFilterSummary, ReadsTheKeysTheListShows) {
  struct Case {
    const char* name;
    std::string text;
    const char* language;
    const char* description;
    const char* fileFilter;
    const char* task;
  };
  // Line ends may be "\n", "\r\n" or a lone "\r". Names are compared without letter case and
  // without the blanks around them or around the dot, so "FileFilter . ENU" is the filter for
  // language "enu". A value stops at the next "=": "a=b=c" gives "a".
  const Case cases[] = {
      {"plain keys", "description=Bank CSV\nfilefilter=CSV (*.csv)|*.csv|\ntask=import_transactions\n", "enu",
       "Bank CSV", "CSV (*.csv)|*.csv|", "import_transactions"},
      {"keys in any case, blanks around", "  DeScription  =  My bank  \r\n TASK = import_categories\r\n", "enu",
       "My bank", "", "import_categories"},
      {"a second = ends the value", "description=a=b=c\n", "enu", "a", "", ""},
      {"the program language wins", "description=Plain\ndescription.enu=English\nfilefilter=P|*|\n"
       "FileFilter . ENU = E|*.e|\n", "enu", "English", "E|*.e|", ""},
      {"another language: the plain one", "description=Plain\ndescription.deu=Deutsch\n", "enu", "Plain", "", ""},
      {"no description: the file name", "task=import_vatcodes\n", "enu", "bank.ini", "", "import_vatcodes"},
      {"an empty description counts as none", "description=\n", "enu", "bank.ini", "", ""},
      {"later lines replace earlier ones", "task=import_categories\rtask=import_transactions\r", "enu", "bank.ini",
       "", "import_transactions"},
      {"lines without name or = are skipped", "=description\n.enu=x\ndescription\ntask\n", "enu", "bank.ini", "",
       ""},
      {"the task keeps its letter case", "task=Import_Transactions\n", "enu", "bank.ini", "",
       "Import_Transactions"},
      {"a task with a language is not the task", "task.enu=import_transactions\n", "enu", "bank.ini", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportFilterSummary summary = ParseImportFilterSummary(
        CStringW::FromStdUtf8(c.text), CStringW(u"/tools/sub/bank.ini"), CStringW::FromStdUtf8(c.language));
    EXPECT_EQ(FilterListUtf8(summary.path), "/tools/sub/bank.ini");
    EXPECT_EQ(FilterListUtf8(summary.description), c.description);
    EXPECT_EQ(FilterListUtf8(summary.fileFilter), c.fileFilter);
    EXPECT_EQ(FilterListUtf8(summary.task), c.task);
  }
}

TEST(ImportFilterSummary, ReadsFilesWithAByteOrderMarkAndRefusesWhatIsNoFile) {
  TempFolder folder;
  // UTF-16 little endian with its mark; UTF-8 without one.
  std::string utf16("\xFF\xFE", 2);
  const std::u16string text = u"description=W\u00e4hrung\ntask=import_exchangerates\n";
  // Little endian puts the low byte first: the unit 0x00E4 goes out as E4 00.
  for (char16_t unit : text) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  WriteFile(folder / "rates.ini", utf16);
  WriteFile(folder / "plain.ini", "description=Z\xC3\xBCrich\n");
  // Asserted, because without the pipe the last checks would pass merely for a missing file and
  // prove nothing about a FIFO.
  ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0600), 0);

  // One summary serves all the reads, so the second successful read must replace the description
  // the first one left.
  ImportFilterSummary summary;
  ASSERT_TRUE(ReadImportFilterSummary(folder.WFile("rates.ini"), CStringW(u"enu"), summary));
  EXPECT_EQ(FilterListUtf8(summary.description), "W\xC3\xA4hrung");
  EXPECT_EQ(FilterListUtf8(summary.task), "import_exchangerates");
  ASSERT_TRUE(ReadImportFilterSummary(folder.WFile("plain.ini"), CStringW(u"enu"), summary));
  EXPECT_EQ(FilterListUtf8(summary.description), "Z\xC3\xBCrich");
  // A missing file, a folder and a FIFO (which would block a plain read).
  EXPECT_FALSE(ReadImportFilterSummary(folder.WFile("missing.ini"), CStringW(u"enu"), summary));
  EXPECT_FALSE(ReadImportFilterSummary(CStringW::FromStdUtf8(folder.Path()), CStringW(u"enu"), summary));
  EXPECT_FALSE(ReadImportFilterSummary(folder.WFile("pipe.ini"), CStringW(u"enu"), summary));
  EXPECT_FALSE(ReadImportFilterSummary(CStringW(), CStringW(u"enu"), summary));
}

TEST(ImportFilterChoices, TaskWordsOfTheTargets) {
  EXPECT_EQ(FilterListUtf8(ImportFilterTaskWord(2)), "import_transactions");
  EXPECT_EQ(FilterListUtf8(ImportFilterTaskWord(5)), "import_categories");
  EXPECT_EQ(FilterListUtf8(ImportFilterTaskWord(3)), "import_exchangerates");
  EXPECT_EQ(FilterListUtf8(ImportFilterTaskWord(6)), "import_vatcodes");
  // Target 1, the accounts, has no task word. Definitions without a task are the ones offered for
  // it, as TaskMustMatchExactly shows.
  EXPECT_EQ(FilterListUtf8(ImportFilterTaskWord(1)), "");
}

// A folder's own files come before its sub-folders'; each file that loads
// takes the next order from 100, offered or not; one that does not load
// takes none.
TEST(ImportFilterChoices, EntriesOfTheTargetInFolderOrder) {
  TempFolder folder;
  // The deepest file is written first and the top one last, so the expected order cannot come from
  // the order of creation.
  WriteFile(folder / "sub/deeper/vat.ini", "description=VAT\ntask=import_vatcodes\n");
  WriteFile(folder / "sub/bank.ini", "description=Bank\nfilefilter=CSV|*.csv|\ntask=import_transactions\n");
  WriteFile(folder / "cats.ini", "description=Cats\ntask=import_categories\n");
  // Its task would fit the transactions, but the extension is not ".ini": four files are
  // collected, not five.
  WriteFile(folder / "readme.txt", "task=import_transactions\n");
  // The name ends in ".ini", so the pipe is collected as a file but then fails to load. That is
  // the case that must use up no number.
  ASSERT_EQ(::mkfifo((folder / "broken.ini").c_str(), 0600), 0);
  const std::vector<CStringW> files = CollectImportFilterFiles(CStringW::FromStdUtf8(folder.Path()));
  // Only the top folder's two ".ini" files before the sub-folders': its
  // own order is the file system's.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(FilterListUtf8(files[2]), folder / "sub/bank.ini");
  EXPECT_EQ(FilterListUtf8(files[3]), folder / "sub/deeper/vat.ini");

  ListaContCampo transactions;
  AppendImportFilterChoices(2, CStringW::FromStdUtf8(folder.Path()), CStringW(u"enu"), transactions);
  // cats.ini took 100 (the FIFO takes no number), bank.ini 101.
  EXPECT_EQ(FilterListEntries(transactions),
            (std::vector<std::string>{"101|51;" + (folder / "sub/bank.ini") + "|Bank|CSV|*.csv||1|0|" +
                                      (folder / "sub/bank.ini") + "|-"}));
  ListaContCampo vat;
  AppendImportFilterChoices(6, CStringW::FromStdUtf8(folder.Path()), CStringW(u"enu"), vat);
  ASSERT_EQ(vat.GetCount(), 1);
  // The numbers 100 and 101 went to cats.ini and bank.ini although neither is offered here, so a
  // definition keeps its number whatever the target.
  EXPECT_EQ(FilterListUtf8(vat.GetAt(0)->GetField(4)), "102");
  ListaContCampo accounts;
  AppendImportFilterChoices(1, CStringW::FromStdUtf8(folder.Path()), CStringW(u"enu"), accounts);
  // Each definition that loads here names a task, so none is left for the accounts.
  EXPECT_EQ(accounts.GetCount(), 0);
  // Entries are appended after what the list holds.
  ListaContCampo categories;
  categories.AppendChoice(CStringW(u"built-in"));
  AppendImportFilterChoices(5, CStringW::FromStdUtf8(folder.Path()), CStringW(u"enu"), categories);
  ASSERT_EQ(categories.GetCount(), 2);
  EXPECT_EQ(FilterListUtf8(categories.GetAt(1)->GetField(3)), "Cats");
  // The number does not depend on what the list already holds: the entry stands second and still
  // has 100.
  EXPECT_EQ(FilterListUtf8(categories.GetAt(1)->GetField(4)), "100");
}

// A definition without task serves the accounts target only; a task that
// differs in letter case serves none.
TEST(ImportFilterChoices, TaskMustMatchExactly) {
  TempFolder folder;
  WriteFile(folder / "notask.ini", "description=No task\n");
  WriteFile(folder / "upper.ini", "description=Upper\ntask=IMPORT_TRANSACTIONS\n");
  const CStringW path = CStringW::FromStdUtf8(folder.Path());
  for (int target : {1, 2, 3, 5, 6}) {
    SCOPED_TRACE(target);
    ListaContCampo choices;
    AppendImportFilterChoices(target, path, CStringW(u"enu"), choices);
    std::vector<std::string> texts;
    for (const ContCampo& entry : choices) texts.push_back(FilterListUtf8(entry.GetField(3)));
    // upper.ini is missing under target 2 because of its letter case, and under target 1 because
    // its task, though unknown, is not empty.
    EXPECT_EQ(texts, target == 1 ? std::vector<std::string>{"No task"} : std::vector<std::string>{});
  }
  ListaContCampo none;
  // An empty folder path and a folder that does not exist add nothing to the list.
  AppendImportFilterChoices(2, CStringW(), CStringW(u"enu"), none);
  AppendImportFilterChoices(2, CStringW(u"/no/such/folder"), CStringW(u"enu"), none);
  EXPECT_EQ(none.GetCount(), 0);
}
