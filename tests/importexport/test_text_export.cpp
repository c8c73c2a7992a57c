// The text export and the record form the row import reads: exact bytes of
// the text kinds, every hard value read back unchanged, the settings record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/ContCampoNomeValore.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/ConvToTxt.h"
#include "importexport/DefStrutDatiExport.h"
#include "importexport/ImportText.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

std::string ExportText6(BDTabDati* table, int kind, bool dataOnly = true) {
  ConvertTo_Parametri options(6);
  options.esportaComeDati = dataOnly;
  ConvToTxt converter(options, kind);
  ExportText out;
  EXPECT_TRUE(converter.ConvertTableToString(out, nullptr, table, 0));
  return out.ToUtf8();
}

// A file in the system's temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    static int counter = 0;
    m_path = (std::filesystem::temp_directory_path() /
              ("quillo_text_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".txt"))
                 .string();
    std::ofstream(m_path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::filesystem::remove(m_path); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

class TextExportTest : public ExportTest {};

TEST_F(TextExportTest, KindsWriteTheirSeparatorAndForm) {
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "Paper, ink"}, {kAmount, "1234.50"}, {kDate, "20260315"}, {kTime, "143005250"}});
  AddRow(table, {{kText, "say \"hi\""}, {kNumber, "3"}});
  // Kind 1: TAB, ISO values; the comma needs no quotes, the quote does.
  EXPECT_EQ(ExportText6(table, 1, false),
            Lines({"Items", "Description\tQuantity\tAmount\tDate\tTime\tDone\tBudget",
                   "Paper, ink\t\t1234.50\t2026-03-15\t14:30:05.250\t\t", "\"say \"\"hi\"\"\"\t3\t\t\t\t\t", ""}));
  // Kind 2: comma, the editing form (dates in the pinned locale's pattern
  // with four-digit years, times as the time editor takes them).
  EXPECT_EQ(ExportText6(table, 2),
            Lines({"Description,Quantity,Amount,Date,Time,Done,Budget",
                   "\"Paper, ink\",,1234.50,03/15/2026,14:30:05:250,,", "\"say \"\"hi\"\"\",3,,,,,", ""}));
  // Kind 3: the locale's list separator, ";" without one.
  {
    ScopedLocaleInfo semicolon(LocaleInfo::Values{.listSeparator = u';'});
    EXPECT_EQ(TextKindSeparator(3), u';');
    EXPECT_EQ(ExportText6(table, 3).substr(0, 16), "Description;Quan");
  }
  EXPECT_EQ(TextKindSeparator(2), u',');
  EXPECT_EQ(TextKindSeparator(7), u'\t');
  EXPECT_EQ(Utf8(TextKindName(1)), "Text [*.TXT]");
  EXPECT_EQ(Utf8(TextKindName(2)), "ASCII format [*.TXT]");
  EXPECT_EQ(Utf8(TextKindName(3)), "CSV");
  EXPECT_EQ(Utf8(TextKindName(4)), " ");
}

TEST_F(TextExportTest, NullTableAndEmptyTable) {
  ConvToTxt converter(ConvertTo_Parametri(6), 1);
  ExportText out;
  EXPECT_FALSE(converter.ConvertTable(out, nullptr, 0));
  BDTabDati* table = AddTable();
  EXPECT_EQ(ExportText6(table, 1), Lines({"Description\tQuantity\tAmount\tDate\tTime\tDone\tBudget", ""}));
}

// Every hard value, each kind: the export read back by the import's reader
// from the written file gives the values unchanged.
TEST_F(TextExportTest, EveryValueReadsBackForEachKind) {
  const std::vector<std::string> values = {
      "plain", "a,b", "a;b", "a\tb", "say \"hi\"", "\"", "\"\"", "\"quoted,\"", "back\\\"slash", "\\\"",
      "a\\\"\"b", "ends with \\", "C:\\dir\\", "a,b\\", "a\tb\\\\", "\\", "line1\r\nline2", "cr\ronly",
      "lf\nonly", "\r\n", "  leading", "trailing  ", "", "\xE6\x97\xA5\xE6\x9C\xAC \xCE\x95\xCE\xBB \xF0\x9F\x98\x80",
      "\\\"a,\"", "x\" y"};
  ScopedLocaleInfo semicolon(LocaleInfo::Values{.listSeparator = u';'});
  for (int kind : {1, 2, 3}) {
    BDTabDati* table = AddTable(kTableId + kind);
    for (const std::string& value : values) AddRow(table, {{kText, value.c_str()}, {kNumber, "7"}});
    const TempFile file(ExportText6(table, kind));
    DefStrutDatiExport settings;
    settings.csNomeFile = W(file.Path().c_str());
    settings.chSeparatore = TextKindSeparator(kind);
    ListaContCampo records;
    ASSERT_TRUE(ReadImportRecords(settings, records)) << kind;
    ASSERT_EQ(records.GetCount(), static_cast<int32_t>(values.size()) + 1) << kind;
    EXPECT_EQ(Utf8(records.GetAt(0)->GetField(1)), "Description");
    for (size_t i = 0; i < values.size(); ++i) {
      const ContCampo* record = records.GetAt(static_cast<int32_t>(i) + 1);
      EXPECT_EQ(Utf8(record->GetField(1)), values[i]) << "kind " << kind << " value " << i;
      EXPECT_EQ(Utf8(record->GetField(2)), "7") << "kind " << kind << " value " << i;
      EXPECT_EQ(record->GetHighestKey(), 2) << "kind " << kind << " value " << i;
    }
  }
}

// Control characters other than TAB, CR and LF are data of a text value:
// the text export writes them as they are, so the import's reader gives
// them back (exactly the bytes, each kind), not as U+FFFD.
TEST_F(TextExportTest, ControlCharactersReadBack) {
  std::vector<std::string> values;
  for (char c = 1; c < 0x20; ++c) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    values.push_back(std::string("a") + c + "b");
  }
  values.push_back("\x01\x02");
  values.push_back("bell\x07, quoted \"and\" escape\x1B[0m");
  values.push_back("\x1F\x7F\x1E");
  ScopedLocaleInfo semicolon(LocaleInfo::Values{.listSeparator = u';'});
  for (int kind : {1, 2, 3}) {
    BDTabDati* table = AddTable(kTableId + kind);
    for (const std::string& value : values) AddRow(table, {{kText, value.c_str()}, {kNumber, "7"}});
    const std::string written = ExportText6(table, kind);
    EXPECT_NE(written.find("a\x01b"), std::string::npos) << kind;
    EXPECT_EQ(written.find("\xEF\xBF\xBD"), std::string::npos) << kind;
    const TempFile file(written);
    DefStrutDatiExport settings;
    settings.csNomeFile = W(file.Path().c_str());
    settings.chSeparatore = TextKindSeparator(kind);
    ListaContCampo records;
    ASSERT_TRUE(ReadImportRecords(settings, records)) << kind;
    ASSERT_EQ(records.GetCount(), static_cast<int32_t>(values.size()) + 1) << kind;
    for (size_t i = 0; i < values.size(); ++i) {
      const ContCampo* record = records.GetAt(static_cast<int32_t>(i) + 1);
      EXPECT_EQ(Utf8(record->GetField(1)), values[i]) << "kind " << kind << " value " << i;
      EXPECT_EQ(Utf8(record->GetField(2)), "7") << "kind " << kind << " value " << i;
    }
    // As rows of the table the row import cleans them as the text type
    // cleans every value it stores (controls taken out, as from typed
    // text): the characters around them come back, no replacement mark.
    CStringW text;
    ASSERT_TRUE(ReadImportText(W(file.Path().c_str()), false, true, text));
    RigaList rows;
    ReadTextRows(table, text, TextKindSeparator(kind), rows);
    NormalizeImportedRows(table, 0, rows);
    ASSERT_EQ(rows.GetCount(), static_cast<int32_t>(values.size())) << kind;
    for (size_t i = 0; i < values.size(); ++i) {
      std::string stored = values[i];
      std::erase_if(stored, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
      EXPECT_EQ(Utf8(rows.GetAt(static_cast<int32_t>(i))->GetField(kText)), stored) << kind << " " << i;
    }
  }
}

TEST(TextRecords, ReaderCases) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> records;
  };
  const Case cases[] = {
      {"", {}},
      {"a,b", {{"a", "b"}}},
      {"a,b\r\nc\rd\ne\n\rf", {{"a", "b"}, {"c"}, {"d"}, {"e"}, {"f"}}},
      {"a\r\n\r\nb\r\n\r\n\r\n", {{"a"}, {}, {"b"}}},
      {"a,,c,\r\n", {{"a", "", "c"}}},
      // The older form: backslash-quote inside and outside quotes.
      {"\"x \\\"y\\\", z\",say \\\"hi\\\"", {{"x \"y\", z", "say \"hi\""}}},
      // A quote inside unquoted text is plain text.
      {"5\" pipe,b", {{"5\" pipe", "b"}}},
      // Text after a closing quote is kept.
      {"\"a,b\"c,d", {{"a,bc", "d"}}},
      // A quoted value over two lines.
      {"\"one\r\ntwo\",x\r\ny", {{"one\r\ntwo", "x"}, {"y"}}},
      // Stray quotes swallow nothing: a quote that never closes, one that
      // closes into text, and one that closes only at the end.
      {"\"open,x\r\nb,c\r\n", {{"open,x"}, {"b", "c"}}},
      {"\"a,b\r\nc\"d,e\r\nf", {{"a,b"}, {"c\"d", "e"}, {"f"}}},
      {"\"a\r\nb\r\nc", {{"a"}, {"b"}, {"c"}}},
  };
  for (const Case& c : cases) {
    ListaContCampo records;
    ReadTextRecords(W(c.text), u',', records);
    EXPECT_EQ(RecordValues(records), c.records) << c.text;
  }
}

TEST(TextRecords, QuotedValueOverTooManyLinesReadsLineByLine) {
  std::string text = "\"start";
  for (int i = 0; i <= kMaxQuotedLineEnds; ++i) text += "\nline";
  text += "\",end\n";
  ListaContCampo records;
  ReadTextRecords(W(text.c_str()), u',', records);
  ASSERT_EQ(records.GetCount(), kMaxQuotedLineEnds + 2);
  EXPECT_EQ(Utf8(records.GetAt(0)->GetField(1)), "start");
  EXPECT_EQ(Utf8(records.GetAt(kMaxQuotedLineEnds + 1)->GetField(1)), "line\"");
  EXPECT_EQ(Utf8(records.GetAt(kMaxQuotedLineEnds + 1)->GetField(2)), "end");

  // Just within the limit the value stays whole.
  std::string within = "\"start";
  for (int i = 1; i < kMaxQuotedLineEnds; ++i) within += "\nline";
  within += "\",end\n";
  ReadTextRecords(W(within.c_str()), u',', records);
  ASSERT_EQ(records.GetCount(), 1);
  EXPECT_EQ(Utf8(records.GetAt(0)->GetField(2)), "end");
}

TEST(DefStrutDatiExport, StoresAtItsKeysAndReadsCommandLetters) {
  DefStrutDatiExport settings;
  EXPECT_EQ(settings.nrTipoTesto, 1);
  EXPECT_TRUE(settings.conUtf8);
  EXPECT_TRUE(settings.conColonneVisibili);
  EXPECT_TRUE(settings.conIntestazione);
  EXPECT_FALSE(settings.conAppunti);
  EXPECT_EQ(settings.chSeparatore, u'\t');

  settings.csNomeFile = W("rows.txt");
  settings.nrTipoTesto = 3;
  settings.conAppunti = true;
  settings.conUtf8 = false;
  settings.conCompletaValori = true;
  settings.lastPage = 2;
  ContCampo record;
  settings.SaveToRecord(record, 100);
  EXPECT_EQ(Utf8(record.GetField(1101)), "rows.txt");
  EXPECT_EQ(record.GetFieldInt(1102), 3);
  EXPECT_EQ(record.GetFieldInt(1103), 0);
  EXPECT_EQ(record.GetFieldInt(1104), 0);
  EXPECT_EQ(record.GetFieldInt(1105), 1);
  EXPECT_EQ(record.GetFieldInt(1106), 1);
  EXPECT_EQ(record.GetFieldInt(1107), 1);
  EXPECT_EQ(record.GetFieldInt(1108), 1);
  EXPECT_EQ(record.GetFieldInt(101), 2);

  record.SetFieldInt(1104, 5);  // any number but 0 is on
  DefStrutDatiExport loaded;
  loaded.LoadFromRecord(record, 100);
  EXPECT_EQ(Utf8(loaded.csNomeFile), "rows.txt");
  EXPECT_EQ(loaded.nrTipoTesto, 3);
  EXPECT_TRUE(loaded.conAppunti);
  EXPECT_FALSE(loaded.conUtf8);
  EXPECT_TRUE(loaded.soloRigheSelezionate);
  EXPECT_TRUE(loaded.conCompletaValori);
  EXPECT_EQ(loaded.lastPage, 2);

  ContCampoNomeValore params;
  params.SetValue(W("cmd_op"), W("Aa"));
  loaded.ReadCommandParams(params);
  EXPECT_TRUE(loaded.csNomeFile.IsEmpty());
  EXPECT_FALSE(loaded.conCompletaValori);
  params.SetValue(W("cmd_op"), W("A"));
  params.SetValue(W("cmd_p1"), W("in.csv"));
  loaded.ReadCommandParams(params);
  EXPECT_EQ(Utf8(loaded.csNomeFile), "in.csv");
  EXPECT_TRUE(loaded.conCompletaValori);
}

}  // namespace
