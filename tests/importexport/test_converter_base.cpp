// The converter base: the shared writers, the export text with its escaping
// and replacement rule, and the assembly of a document into a text or a file.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/TempFolder.h"
#include "document/ExportFormat.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaTo.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

// Checks the exact bytes that export texts and converters produce, comparing them with literal
// UTF-8 strings. The static writers append to an ExportText, which holds its bytes in memory or,
// after StreamTo, passes them to an open TipoFile until Flush hands the file back. A converter
// sets head, added parts and tail one after the other, into a text or a file. The last tests use
// the real XML and Excel converters and hold the streamed route against the in-memory one. Reading
// back goes through the path, after the writing TipoFile is closed or gone.
std::string Written(void (*write)(ExportText&)) {
  ExportText out;
  write(out);
  return out.ToUtf8();
}

TEST(ExportWriters, AppendElement) {
  // keepEmpty decides only what an empty value gives: a self-closing tag or nothing at all. An
  // empty name gives nothing, even with a value and keepEmpty set.
  struct Case {
    std::string name;
    std::u16string value;
    bool keepEmpty;
    std::string expected;
  } cases[] = {
      {"Name", u"Cash", false, "<Name>Cash</Name>\r\n"},
      {"Name", u"", true, "<Name/>\r\n"},
      {"Name", u"", false, ""},
      {"", u"Cash", true, ""},
      {"T", u"a&b<c>d\"e'f", false, "<T>a&amp;b&lt;c&gt;d&quot;e&apos;f</T>\r\n"},
  };
  for (const Case& c : cases) {
    ExportText out;
    ConvertTabellaTo::AppendElement(out, c.name, c.value, c.keepEmpty);
    EXPECT_EQ(out.ToUtf8(), c.expected) << c.name;
  }
}

TEST(ExportWriters, IntElementsAndTags) {
  // Zero counts as the empty value of a number. With keepEmpty it is still written as a digit, not
  // as a self-closing tag.
  EXPECT_EQ(Written([](ExportText& out) { ConvertTabellaTo::AppendElementInt(out, "N", 0, false); }), "");
  EXPECT_EQ(Written([](ExportText& out) { ConvertTabellaTo::AppendElementInt(out, "N", 0, true); }),
            "<N>0</N>\r\n");
  EXPECT_EQ(Written([](ExportText& out) { ConvertTabellaTo::AppendElementInt(out, "N", -42, false); }),
            "<N>-42</N>\r\n");
  EXPECT_EQ(Written([](ExportText& out) {
              ConvertTabellaTo::AppendOpenTag(out, "A");
              ConvertTabellaTo::AppendEmptyTag(out, "B");
              ConvertTabellaTo::AppendCloseTag(out, "A");
            }),
            "<A>\r\n<B/>\r\n</A>\r\n");
}

TEST(ExportWriters, MakeHref) {
  struct Case {
    const char* path;
    const char* href;
  } cases[] = {
      {"C:\\Books\\style.xsl", "\"file:///C:/Books/style.xsl\""},
      {"style.xsl", "\"style.xsl\""},
      {"http://example.com/s.xsl", "\"http://example.com/s.xsl\""},
      {"", "\"\""},
      {"sub\\dir\\s.xsl", "\"sub/dir/s.xsl\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(ConvertTabellaTo::MakeHref(W(c.path))), c.href) << c.path;
}

TEST(ExportText, Utf8AndTheReplacementOfWhatXmlCannotCarry) {
  // Both ways of appending replace the same characters; they differ only in the last case, the
  // five XML specials. The text with a zero in it needs its explicit length of 7, since a plain
  // literal would end at the zero.
  struct Case {
    std::u16string text;
    std::string plain;
    std::string escaped;
  } cases[] = {
      {u"Zürich €", "Z\xC3\xBCrich \xE2\x82\xAC", "Z\xC3\xBCrich \xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      // TAB, LF and CR stay; other controls become U+FFFD.
      {u"a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd"},
      {std::u16string(u"x\x01y\x1Fz\0w", 7), "x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBDw",
       "x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBDw"},
      // Surrogates standing alone and the two non-characters.
      {u"\xD800x\xDC00\xFFFE\xFFFF", "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {u"<&>\"'", "<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
  };
  for (const Case& c : cases) {
    ExportText plain;
    plain.AppendText(c.text);
    EXPECT_EQ(plain.ToUtf8(), c.plain);
    // Size counts UTF-8 bytes, not UTF-16 units: the emoji is two units in the input and four
    // bytes here.
    EXPECT_EQ(plain.Size(), c.plain.size());
    ExportText escaped;
    escaped.AppendEscaped(c.text);
    EXPECT_EQ(escaped.ToUtf8(), c.escaped);
  }
}

TEST(ExportText, GrowsInBlocksAndCopiesWhole) {
  ExportText text;
  // Far less than the loop needs: each row takes 12 bytes plus its digits, 78,890 bytes in all, so
  // the text has to grow many times.
  text.Reserve(100);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    text.AppendRaw("<R>");
    text.AppendInt(i);
    text.AppendEscaped(u"é&");
    text.AppendCrLf();
    expected += "<R>" + std::to_string(i) + "\xC3\xA9&amp;\r\n";
  }
  EXPECT_EQ(text.ToUtf8(), expected);
  ExportText copy(text);
  EXPECT_EQ(copy.ToUtf8(), expected);
  ExportText joined;
  joined.AppendRaw("head");
  joined.Append(text);
  EXPECT_EQ(joined.ToUtf8(), "head" + expected);
  EXPECT_EQ(Utf8(joined.ToCStringW()), "head" + expected);
  text.Clear();
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(text.ToUtf8(), "");
}

// A text streaming to a file hands its full blocks to a writer thread: the
// file gets every byte in the order appended, and once Flush returns the
// file is the caller's again (a byte written to it directly lands between).
TEST(ExportText, StreamedBlocksReachTheFileInOrder) {
  TempFolder folder;
  const std::string path = folder.File("streamed.xml");
  std::string expected;
  {
    TipoFile out(W(path.c_str()));
    ASSERT_TRUE(out.Open(TipoFile::kModeWrite, false));
    ExportText text;
    // The text works on the caller's file, so the file must stay open while blocks are under way.
    // Declared after the file, the text is also destroyed before it.
    text.StreamTo(&out);
    // Builds the expected string row by row beside the text, so a lost, doubled or swapped block
    // shows up in the final comparison.
    auto append = [&](int first, int last) {
      for (int i = first; i < last; ++i) {
        text.AppendRaw("<R>");
        text.AppendInt(i);
        text.AppendEscaped(u"é&");
        text.AppendCrLf();
        expected += "<R>" + std::to_string(i) + "\xC3\xA9&amp;\r\n";
      }
    };
    // Many more bytes than a block and the blocks that may wait.
    append(0, 100000);
    EXPECT_TRUE(text.Flush());
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(out.WriteBytes("|direct|", 8));
    expected += "|direct|";
    // Larger blocks from here on, and a single append larger than a block.
    text.Reserve(3 * ExportText::kDefaultBlock);
    append(100000, 150000);
    const std::string wide(4 * 3 * ExportText::kDefaultBlock, 'w');
    text.AppendRaw(wide);
    expected += wide;
    // Rows after the oversized append show that it did not overtake or cut off its neighbours.
    append(150000, 160000);
    EXPECT_TRUE(text.Flush());
    // Detaching comes after Flush and before Close; StreamFailed can still be asked afterwards.
    text.StreamTo(nullptr);
    EXPECT_FALSE(text.StreamFailed());
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadFile(path), expected);
}

// A write that fails (here: a file open for reading only) is answered by
// Flush; what follows is dropped and the text stays small.
TEST(ExportText, AFailedStreamedWriteIsAnsweredByFlush) {
  TempFolder folder;
  const std::string path = folder.File("read-only.xml");
  WriteFile(path, "kept");
  TipoFile readOnly(W(path.c_str()));
  ASSERT_TRUE(readOnly.Open(TipoFile::kModeRead, false));
  ExportText text;
  text.StreamTo(&readOnly);
  const std::string line(1000, 'x');
  // Two million bytes, so that writes are tried while appending and not just in Flush.
  for (int i = 0; i < 2000; ++i) text.AppendRaw(line);
  EXPECT_FALSE(text.Flush());
  EXPECT_TRUE(text.StreamFailed());
  for (int i = 0; i < 2000; ++i) text.AppendRaw(line);
  EXPECT_LE(text.Size(), ExportText::kDefaultBlock);
  // The failure sticks: a second Flush does not report success merely because the later bytes were
  // dropped.
  EXPECT_FALSE(text.Flush());
  text.StreamTo(nullptr);
  readOnly.Close();
  EXPECT_EQ(ReadFile(path), "kept");
}

// A converter whose head and tail are fixed texts.
class FixedConverter : public ConvertTabellaTo {
 public:
  FixedConverter() : ConvertTabellaTo(ConvertTo_Parametri(ExportFormat::kXml)) {}
  // The folder argument is ignored, which is why these tests can pass nullptr for it.
  bool BeginDocument(ExportText& out, QulCartella*) override {
    out.AppendRaw("<head>\r\n");
    return true;
  }
  bool EndDocument(ExportText& out) override {
    out.AppendRaw("</head>");
    return true;
  }
  CStringW GetMimeType() const override { return CStringW(u"text/plain"); }
};

TEST(ExportAssembly, StringAndFileHoldHeadPartsAndTail) {
  TempFolder folder;
  const std::string path = folder.Path() + "/out.xml";
  // Without parts the tail follows the head directly.
  FixedConverter empty;
  {
    TipoFile out(W(path.c_str()));
    ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    EXPECT_TRUE(empty.ConvertToFile(out, nullptr));
  }
  EXPECT_EQ(ReadFile(path), "<head>\r\n</head>");

  FixedConverter converter;
  ExportText part;
  part.AppendEscaped(u"ü<1>");
  // The converter keeps the part as it is now: the "|" appended next shows up in the second part
  // only. That one is moved in, and part is not used again.
  converter.AddPart(part);
  part.AppendRaw("|");
  converter.AddPart(std::move(part));
  ExportText text;
  // Existing content must be replaced, not appended to: "old" is absent from the result.
  text.AppendRaw("old");
  EXPECT_TRUE(converter.ConvertToString(text, nullptr));
  EXPECT_EQ(text.ToUtf8(), "<head>\r\n\xC3\xBC&lt;1&gt;\xC3\xBC&lt;1&gt;|</head>");
  {
    TipoFile out(W(path.c_str()));
    ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    // A second conversion by the same converter gives the same document, so assembling does not
    // use up the parts.
    EXPECT_TRUE(converter.ConvertToFile(out, nullptr));
  }
  // No byte-order mark, nothing translated, the old content replaced.
  EXPECT_EQ(ReadFile(path), text.ToUtf8());
}

TEST(ExportAssembly, AFailingWriteAnswersFalse) {
  FixedConverter converter;
  TipoFile notOpen(W("/nonexistent/folder/out.xml"));
  EXPECT_FALSE(notOpen.Open(TipoFile::kModeWriteUpdate, false));
  EXPECT_FALSE(converter.ConvertToFile(notOpen, nullptr));
  // A failed write leaves no error code or text behind; the return value is the caller's only
  // sign.
  EXPECT_EQ(converter.GetLastError(), 0);
  EXPECT_TRUE(converter.GetLastErrorText().IsEmpty());
}

}  // namespace

namespace {

// A whole document written while its tables are converted is the document
// assembled in memory, byte for byte.
TEST_F(ExportTest, TablesWrittenWhileConvertedMatchTheAssembledDocument) {
  BDTabDati* first = SmallTable();
  BDTabDati* second = AddTable(101, "More", "Altri");
  for (int i = 0; i < 3000; ++i) AddRow(second, {{kText, "Zürich & <co>"}, {kNumber, "7"}});
  TempFolder folder;
  for (int format : {ExportFormat::kXml, ExportFormat::kExcel}) {
    SCOPED_TRACE(format);
    const ConvertTo_Parametri options(format);
    // Each route gets its own converter, because converting a table leaves state behind: the Excel
    // tail lists names gathered from the tables converted before it.
    std::unique_ptr<ConvToXml> assembled;
    std::unique_ptr<ConvToXml> streamed;
    if (format == ExportFormat::kXml) {
      assembled = std::make_unique<ConvToXml>(options);
      streamed = std::make_unique<ConvToXml>(options);
    } else {
      assembled = std::make_unique<ConvToExcel>(options);
      streamed = std::make_unique<ConvToExcel>(options);
    }
    for (BDTabDati* table : {first, second}) {
      ExportText part;
      // Tables come before ConvertToString, so the tail can draw on what they left in the
      // converter.
      assembled->ConvertTable(part, table, 0);
      assembled->AddPart(std::move(part));
    }
    ExportText expected;
    assembled->ConvertToString(expected, &file);

    const std::string path = folder.File("out.xml");
    {
      TipoFile out(W(path.c_str()));
      ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
      // Same tables, same order and the same 0 as in the ConvertTable calls above; otherwise the
      // bytes could not match.
      EXPECT_TRUE(streamed->ConvertTablesToFile(out, &file, {{first, 0}, {second, 0}}));
    }
    EXPECT_EQ(ReadFile(path), expected.ToUtf8());
  }
}

TEST_F(ExportTest, TablesToAFileThatCannotBeWritten) {
  BDTabDati* table = SmallTable();
  // This file is never opened, so the false answer must come from the conversion itself.
  TipoFile notOpen(W("/nonexistent/folder/out.xml"));
  ConvToXml converter{ConvertTo_Parametri(ExportFormat::kXml)};
  EXPECT_FALSE(converter.ConvertTablesToFile(notOpen, &file, {{table, 0}}));
}

}  // namespace
