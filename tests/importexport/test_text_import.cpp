// The row import's text operations: reading records from whatever file a
// user picks, guessing the separator, mapping the header line, records to
// rows and the normalised values.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Clipboard.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ConvToTxt.h"
#include "importexport/DefStrutDatiExport.h"
#include "importexport/ImportText.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

// One directory per process: the process id in its name keeps test programs that run at the same
// time apart. Two objects alive in one process would share it, and the first one destroyed would
// delete the other's files.
class ScratchFolder {
 public:
  ScratchFolder() {
    m_path = std::filesystem::temp_directory_path() / ("quillo_import_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    // With an error_code, remove_all reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (m_path / name).string();
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is returned. Binary mode keeps CR, LF and NUL bytes as given, and an
    // existing file of the same name is replaced, which lets the loops below reuse "case.txt".
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Gives a name inside the folder without creating anything, for tests that need a missing file
  // or make a directory or a FIFO there themselves.
  std::string Path(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

class TextImportTest : public ExportTest {
 protected:
  bool Read(const std::string& path, ListaContCampo& records, bool utf8 = true, char16_t separator = u';') {
    DefStrutDatiExport settings;
    settings.csNomeFile = W(path.c_str());
    settings.conUtf8 = utf8;
    settings.chSeparatore = separator;
    return ReadImportRecords(settings, records);
  }

  // GoogleTest builds a new fixture object for each test, so files of one test are gone before the
  // next one starts.
  ScratchFolder folder;
};

TEST_F(TextImportTest, EncodingsAndLineEndsOfUserFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::vector<std::vector<std::string>> records;
  };
  const std::string e = "\xC3\xA9";  // é in UTF-8
  // The UTF-16 cases pass their byte count, 12 or 10, because they hold NUL bytes at which a plain
  // literal would end. The byte-order mark of "utf8 bom" is a literal of its own: a hex escape
  // takes every hex digit that follows, so the "a" would otherwise join \xBF. In "line ends", LF
  // CR counts as one end, so no empty record appears between "d" and "e".
  const Case cases[] = {
      {"utf8", "a;\xC3\xA9t\xC3\xA9\r\n", true, {{"a", e + "t" + e}}},
      {"utf8 bom", "\xEF\xBB\xBF" "a;b\n", false, {{"a", "b"}}},
      {"utf16 le", std::string("\xFF\xFE" "a\0;\0\xE9\0\r\0\n\0", 12), true, {{"a", e}}},
      {"utf16 be", std::string("\xFE\xFF\0a\0;\0\xE9\0\n", 10), true, {{"a", e}}},
      {"ansi", "caf\xE9;x\r\n", false, {{"caf" + e, "x"}}},
      {"line ends", "a\rb\nc\r\nd\n\re", true, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}},
      {"ragged", "a;b;c\r\nd\r\n;;;;e\r\n", true, {{"a", "b", "c"}, {"d"}, {"", "", "", "", "e"}}},
      {"empty", "", true, {}},
      {"header only", "Description;Amount", true, {{"Description", "Amount"}}},
  };
  for (const Case& c : cases) {
    ListaContCampo records;
    ASSERT_TRUE(Read(folder.Write("case.txt", c.bytes), records, c.utf8)) << c.name;
    EXPECT_EQ(RecordValues(records), c.records) << c.name;
  }
  // The list is not cleared between the cases, so this one check covers them all: none of these
  // files may cause a message.
  EXPECT_EQ(messages.GetCount(), 0u);
}

// Without a byte-order mark the bytes tell the encoding: a file whose bytes
// are UTF-8 is read as UTF-8 whatever was chosen, a file whose bytes are not
// is read as Windows-1252, never with replacement characters; where UTF-8
// was asked for, the messages say how the file was read.
TEST_F(TextImportTest, TheBytesTellTheEncoding) {
  const std::string ue = "\xC3\xBC";  // ü in UTF-8
  // The byte FC can't occur in UTF-8, and 80 can't start a character there, so either one is
  // enough to rule UTF-8 out. Read as Windows-1252 they are "ü" and the euro sign. The expected
  // message starts at the bar because the path before it is known only in the loop.
  const struct {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string value;
    std::string message;
  } cases[] = {
      {"UTF-8 file, ANSI chosen", "Kontof" + ue + "hrungsgeb" + ue + "hr\r\n", false,
       "Kontof" + ue + "hrungsgeb" + ue + "hr", ""},
      {"Windows-1252 file, UTF-8 chosen", "Kontof\xFChrungsgeb\xFChr\r\n", true,
       "Kontof" + ue + "hrungsgeb" + ue + "hr",
       "|The file is not in UTF-8: it was read as Windows-1252 (Western European)"},
      {"Windows-1252 file, ANSI chosen", "Kontof\xFChrungsgeb\xFChr\r\n", false,
       "Kontof" + ue + "hrungsgeb" + ue + "hr", ""},
      {"the euro sign of Windows-1252", "5 \x80\r\n", true, "5 \xE2\x82\xAC",
       "|The file is not in UTF-8: it was read as Windows-1252 (Western European)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the message of one case would still be the last one in the next case, which
    // may expect none.
    messages.Clear(true);
    const std::string path = folder.Write("case.txt", c.bytes);
    ListaContCampo records;
    ASSERT_TRUE(Read(path, records, c.utf8));
    ASSERT_EQ(records.GetCount(), 1);
    EXPECT_EQ(Utf8(records.GetAt(0)->GetField(1)), c.value);
    // No message at all is compared as an empty text, so the cases that must stay silent and those
    // that must report go through the same check.
    EXPECT_EQ(messages.GetCount() > 0 ? LastMessageText() : std::string(),
              c.message.empty() ? std::string() : path + c.message);
  }
}

TEST_F(TextImportTest, BinaryBytesAndALongLineAreRead) {
  std::string binary;
  // Since 37 is odd, 256 steps in a row give each byte value once: 0, 37, 74 and so on modulo 256.
  // The 4096 steps go through all values 16 times, so NUL, quotes, separators and line ends all
  // occur.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
  ListaContCampo records;
  EXPECT_TRUE(Read(folder.Write("binary.bin", binary), records));
  EXPECT_GT(records.GetCount(), 0);

  // Ten MiB in a single field. The ";y" and the second line behind it show that reading goes on
  // correctly after such a field.
  const std::string line(10 * 1024 * 1024, 'x');
  ASSERT_TRUE(Read(folder.Write("long.txt", line + ";y\r\nz"), records));
  ASSERT_EQ(records.GetCount(), 2);
  EXPECT_EQ(records.GetAt(0)->GetFieldView(1).size(), line.size());
  EXPECT_EQ(Utf8(records.GetAt(0)->GetField(2)), "y");
  EXPECT_EQ(Utf8(records.GetAt(1)->GetField(1)), "z");
}

TEST_F(TextImportTest, FilesThatCannotBeReadAnswerFalseWithAMessage) {
  ListaContCampo records;
  // The list starts with one record so that the count of 0 below proves that a failed read empties
  // it rather than leaving old records behind.
  records.Append(ContCampo());
  EXPECT_FALSE(Read("", records));
  EXPECT_EQ(messages.GetCount(), 0u);  // an empty name is silent
  EXPECT_EQ(records.GetCount(), 0);

  EXPECT_FALSE(Read(folder.Path("missing.txt"), records));
  // Here nothing stands before the bar, while the messages for the directory, the FIFO and the
  // oversized file have the path there.
  EXPECT_EQ(LastMessageText(), "|File not found: cannot load");

  const std::string directory = folder.Path("a folder");
  std::filesystem::create_directories(directory);
  EXPECT_FALSE(Read(directory, records));
  EXPECT_EQ(LastMessageText(), directory + "|File not available");

  // A FIFO without a writer is refused at once, not waited on.
  const std::string fifo = folder.Path("pipe");
  // Opening a FIFO for reading normally blocks until some process opens it for writing. None does
  // here, so a reader that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Read(fifo, records));
  EXPECT_EQ(LastMessageText(), fifo + "|File not available");
  EXPECT_EQ(records.GetCount(), 0);

  // A file beyond the size the import reads (sparse: nothing is written).
  const std::string huge = folder.Write("huge.txt", "a;b\r\n");
  // One byte over the limit, so that a check that is off by one shows. The added bytes read as
  // zeros but take up no space on file systems with sparse files.
  std::filesystem::resize_file(huge, kMaxImportBytes + 1);
  EXPECT_FALSE(Read(huge, records));
  EXPECT_EQ(LastMessageText(), huge + "|File not available");
}

TEST_F(TextImportTest, ClipboardTextIsSplitAtTheSeparator) {
  ASSERT_TRUE(ClipboardSetText(W("a\tb\r\n\"c\td\"\te\r\n")));
  DefStrutDatiExport settings;
  // Neither a file name nor a separator is set, unlike in Read: the text comes from the clipboard
  // and is split at its tabs. The tab inside quotes stays part of the field "c\td".
  settings.conAppunti = true;
  ListaContCampo records;
  ASSERT_TRUE(ReadImportRecords(settings, records));
  EXPECT_EQ(RecordValues(records), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c\td", "e"}}));
}

TEST_F(TextImportTest, DetectSeparatorCases) {
  struct Case {
    const char* text;
    char16_t separator;
  };
  std::string tenLines;
  for (int i = 0; i < 10; ++i) tenLines += "a,b\r\n";
  // The tab stands in the eleventh line and the expected answer is the comma, so only the first
  // ten lines may be looked at. Within them a tab wins even when it comes later than a comma, as
  // the case "a,b" followed by "last\tline" shows.
  const std::string eleventhTab = tenLines + "a\tb\r\n";
  const Case cases[] = {
      {"a\tb,c\r\n", u'\t'},
      {"a,b\r\n", u','},
      {"a;b\r\n", u';'},
      {"\"1,5\";\"2,5\"\r\n", u';'},
      {"\"x\",\"y;z\"\r\n", u','},
      {"a,b;c\r\n", u','},  // the locale's separator first
      // A text of one line without line end is that line.
      {"one line without end;x", u';'},
      {"a,b\r\nlast\tline", u'\t'},
      {"no separator\r\n", 0},
      {eleventhTab.c_str(), u','},
      {"", 0},
  };
  // The answer 0 means that no separator was found. Separators inside quotes don't count:
  // "1,5";"2,5" gives the semicolon.
  for (const Case& c : cases) EXPECT_EQ(DetectSeparator(W(c.text)), c.separator) << c.text;

  // Set only after the loop, because the cases above need a locale whose list separator is the
  // comma.
  ScopedLocaleInfo bar(LocaleInfo::Values{.listSeparator = u'|'});
  EXPECT_EQ(DetectSeparator(W("a|b;c\r\n")), u'|');
  EXPECT_EQ(DetectSeparator(W("a;b,c\r\n")), u';');
  // LF CR ends one line: ten lines still reach the tab of the tenth.
  std::string pairs;
  // Nine pairs and then the line with the tab make ten lines. If LF and CR each ended a line, the
  // tab would be in the nineteenth and would not be found.
  for (int i = 0; i < 9; ++i) pairs += "x\n\r";
  EXPECT_EQ(DetectSeparator(W((pairs + "a\tb\n\r").c_str())), u'\t');
}

// The map's keys are field positions in the record, counted from 1, and its values are column
// numbers. Skipped headers keep their place, so Date in "Amount;Unknown;$$$;Date" has key 4. Empty
// headers and "$$$" are skipped silently. Names are compared with case, so "description" is
// reported as not found.
TEST_F(TextImportTest, MapHeaderFieldsCases) {
  BDTabDati* table = AddTable();
  struct Case {
    const char* header;
    std::vector<std::pair<int, int>> map;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"Description;Amount", {{1, kText}, {2, kAmount}}, {}},
      {"Amount;Unknown;$$$;Date", {{1, kAmount}, {4, kDate}}, {"Unknown"}},
      {"description;;Budget", {{3, kBudget}}, {"description"}},
      {"$$$", {}, {}},
  };
  for (const Case& c : cases) {
    messages.Clear(true);
    ListaContCampo records;
    ReadTextRecords(W((std::string(c.header) + "\r\nx;y\r\n").c_str()), u';', records);
    ContCampo map;
    // Key 9 lies beyond every header used here. If it were left in the map, the loop up to the
    // highest key would collect it and the comparison would fail.
    map.SetFieldInt(9, 9);  // emptied first
    MapHeaderFields(table, records, map);
    std::vector<std::pair<int, int>> got;
    for (int key = 1; key <= map.GetHighestKey(); ++key) {
      if (map.GetFieldInt(key) != 0) got.emplace_back(key, map.GetFieldInt(key));
    }
    EXPECT_EQ(got, c.map) << c.header;
    std::vector<std::string> reported;
    // The test comes before the decrement, so the unsigned index runs from the last message to 0
    // and the body is skipped when there are none.
    for (size_t i = messages.GetCount(); i-- > 0;) {
      reported.push_back(Utf8(messages.GetMessage(i)->GetItem()));
      EXPECT_EQ(Utf8(messages.GetMessage(i)->GetText()), "Field not found");
    }
    EXPECT_EQ(reported, c.reported) << c.header;
    // Mapping also takes the header record out of the list, so only data records remain for
    // RecordsToRows.
    EXPECT_EQ(RecordValues(records), (std::vector<std::vector<std::string>>{{"x", "y"}})) << c.header;
  }
  ListaContCampo none;
  ContCampo map;
  MapHeaderFields(table, none, map);
  EXPECT_EQ(map.GetHighestKey(), 0);
}

// A whole round trip: a table is written as text, read back as records, mapped by its header line
// onto a second table, made into rows and normalised. The two steps after reading are checked
// apart, because the rows first hold the exported forms and only normalising gives the stored
// ones.
TEST_F(TextImportTest, ExportedRowsComeBackAsRows) {
  BDTabDati* source = AddTable();
  AddRow(source, {{kText, "  Paper; \"A4\"  "}, {kAmount, "1234.50"}, {kDate, "20260315"}});
  AddRow(source, {{kText, "Ink"}, {kNumber, "3"}});
  ConvertTo_Parametri options(6);
  ConvToTxt converter(options, 1);
  ExportText out;
  ASSERT_TRUE(converter.ConvertTableToString(out, nullptr, source, 0));

  ListaContCampo records;
  ReadTextRecords(out.ToCStringW(), u'\t', records);
  BDTabDati* target = AddTable(kTableId + 1, "Items2", "Items2");
  ContCampo map;
  MapHeaderFields(target, records, map);
  RigaList rows;
  RecordsToRows(records, map, rows);
  ASSERT_EQ(rows.GetCount(), 2);
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(kText)), "Paper; \"A4\"");  // blanks trimmed
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(kDate)), "2026-03-15");
  EXPECT_NE(rows.GetAt(0)->rowId, rows.GetAt(1)->rowId);

  // Turns the exported "2026-03-15" into the stored "20260315". The second argument selects the
  // forms in which values are read: 1 is used here, 2 further down for "03/15/2026".
  NormalizeImportedRows(target, 1, rows);
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(kDate)), "20260315");
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(kAmount)), "1234.50");
  EXPECT_EQ(Utf8(rows.GetAt(1)->GetField(kNumber)), "3");
  EXPECT_EQ(messages.GetCount(), 0u);
}

// Reading rows straight from the text gives exactly the rows of reading the
// records, mapping the header and making rows of them: values, order, ids
// and the messages of unknown headers.
TEST_F(TextImportTest, ReadTextRowsMatchesRecordsThenRows) {
  BDTabDati* table = AddTable();
  std::string large = "Description;Amount;Date\r\n";
  for (int i = 0; i < 6000; ++i) {
    // Row 7 is "Row 7; ""quoted""";7.50; 20260315 with a blank on both sides of the date, so each
    // line needs quotes, doubled quotes and trimming.
    large += "\"Row " + std::to_string(i) + "; \"\"quoted\"\"\";" + std::to_string(i) + ".50; 20260315 \r\n";
  }
  // The expected rows come from the step-by-step functions, not from literals, so a change that
  // alters both ways alike passes here. The cases aim at places where the two could part: blank
  // lines before and between records, repeated headers, too many or too few fields, quotes across
  // lines and stray quotes.
  const std::string cases[] = {
      "",
      "Description;Amount",
      "Description;Amount\r\n",
      "Description;Amount\r\n a ;1\r\n\r\n\r\nb;2\r\n\r\n\r\n",
      "\r\nDescription;Amount\r\nx;y\r\n",
      "Amount;Unknown;$$$;Date\r\n1;2;3;20260101;extra\nshort\n",
      "Description;Description;Amount\r\nfirst;second;3\r\n;only second;\r\n",
      "Description;Amount\r\n\"two\r\nlines\";\\\"5\\\"\n\"stray;1\r\nnext;2\r\n",
      "Description;Amount\r\n\"a\"\"b\"tail;\"\"\n\"\"\"\";\\\n",
      "Description;Amount\r\n;\r\n;;\r\n",
      large,
  };
  for (const std::string& text : cases) {
    // Only the start of the text is shown on failure, since the last case has 6000 rows.
    SCOPED_TRACE(text.substr(0, 80));
    messages.Clear(true);
    ListaContCampo records;
    ReadTextRecords(W(text.c_str()), u';', records);
    ContCampo map;
    MapHeaderFields(table, records, map);
    RigaList expected;
    RecordsToRows(records, map, expected);
    const size_t expectedMessages = messages.GetCount();

    messages.Clear(true);
    RigaList rows;
    ReadTextRows(table, W(text.c_str()), u';', rows);
    EXPECT_EQ(messages.GetCount(), expectedMessages);
    // Has to stop the test when the counts differ, because the loop reads both lists with the same
    // index.
    ASSERT_EQ(rows.GetCount(), expected.GetCount());
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      // Compares all stored values of a row at once, so a value under a wrong column or an extra
      // field shows as well.
      EXPECT_EQ(std::u16string(rows.GetAt(i)->values.View()), std::u16string(expected.GetAt(i)->values.View()))
          << "row " << i;
      EXPECT_EQ(rows.GetAt(i)->rowId, expected.GetAt(i)->rowId) << "row " << i;
    }
  }
  // Without a table every record but the header is an empty row.
  RigaList rows;
  ReadTextRows(nullptr, W("a;b\r\n1;2\r\n3;4\r\n"), u';', rows);
  ASSERT_EQ(rows.GetCount(), 2);
  EXPECT_TRUE(rows.GetAt(0)->values.IsEmpty());
}

TEST_F(TextImportTest, NormalizeDropsWhatTheTableRefuses) {
  BDTabDati* table = AddTable();
  // Three values, each with its own outcome: the control character and the outer blanks are taken
  // out of the text, a date with month 13 is emptied, and a value without a column in the table is
  // dropped.
  Riga row;
  row.SetField(kText, W(" keep\x01me "));
  row.SetField(kDate, W("2026-13-45"));
  row.SetField(4242, W("no such column"));
  NormalizeImportedRow(table, 0, row);
  EXPECT_EQ(Utf8(row.GetField(kText)), "keepme");
  EXPECT_TRUE(row.GetField(kDate).IsEmpty());
  EXPECT_TRUE(row.GetField(4242).IsEmpty());
  EXPECT_GE(messages.GetCount(), 1u);

  // Typed text: the user's own forms.
  Riga typed;
  typed.SetField(kAmount, W("12.5"));
  typed.SetField(kDate, W("03/15/2026"));
  // The amount is filled up to two decimals, from 12.5 to 12.50, and the date is read as month,
  // day, year.
  NormalizeImportedRow(table, 2, typed);
  EXPECT_EQ(Utf8(typed.GetField(kAmount)), "12.50");
  EXPECT_EQ(Utf8(typed.GetField(kDate)), "20260315");
}

}  // namespace
