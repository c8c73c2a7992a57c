// MT940 bank statements: the statement lines and descriptions as a table of
// lines and the rows they give, statement files shaped as banks write them
// (SWIFT blocks, several statements, CR LF, Latin-1 letters) imported into
// a double-entry book, and the errors of a file that cannot be read or
// holds no movement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TextFile.h"
#include "importexport/ImportMt940.h"
#include "importexport/ImportaBase.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// The records of the statement text as "date|description|income|expenses",
// after checking that the first one is the receipt header.
std::vector<std::string> Mt940Records(const std::string& text, bool* any = nullptr) {
  ListaContCampo list;
  const bool found = ReadMt940Text(W(text), list);
  if (any != nullptr) *any = found;
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    std::string line;
    for (int field = 1; field <= 4; ++field) {
      if (field > 1) line += '|';
      line += Utf8(record.GetField(field));
    }
    if (i == 0) {
      EXPECT_EQ(line, "Date|Description|Income|Expenses");
      continue;
    }
    out.push_back(line);
  }
  return out;
}

TEST(Mt940Lines, StatementLineGivesDateAndAmount) {
  const struct {
    const char* line;
    const char* row;
  } cases[] = {
      {":61:2401050105C1234,5NTRFNONREF//B4A05", "20240105||1234.50|"},
      {":61:240105C1234,56NTRFNONREF", "20240105||1234.56|"},
      // A January value date with a December entry date is last year's.
      {":61:2401021231D50,NMSCNONREF", "20231231|||50.00"},
      // The entry date's month and day are taken.
      {":61:2403290402D7,10NDDTNONREF", "20240402|||7.10"},
      {":61:240105RC10,00NTRFNONREF", "20240105|||10.00"},
      {":61:240105RD10,00NTRFNONREF", "20240105||10.00|"},
      // A funds code letter after the mark is skipped.
      {":61:240105CR99,99NTRFNONREF", "20240105||99.99|"},
      {":61:240105DD8,NCHGNONREF", "20240105|||8.00"},
      // A "." is not a decimal mark: the amount stops there.
      {":61:240105D1.234,00NTRF", "20240105|||1.00"},
      {":61:240105C0,00NTRF", "20240105|||"},
      {":61:240231C5,00NTRF", "||5.00|"},
      {":61:2A0105C5,00NTRF", "||5.00|"},
      {":61:24", "|||"},
      {":61:", "|||"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mt940Records(std::string(":20:REF\n") + c.line + "\n"), (std::vector<std::string>{c.row})) << c.line;
  }
}

TEST(Mt940Lines, DescriptionsAndTheLinesThatEndAMovement) {
  const std::string line61 = ":61:240105C1,00NTRFNONREF\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"continuation lines", line61 + ":86:FIRST PART \nsecond\nTHIRD\n:62F:C240105EUR1,00\n",
       {"20240105|First Part Second Third|1.00|"}},
      {"two :86: lines", line61 + ":86:GUTSCHRIFT   \n:86:MIETE MAERZ\n", {"20240105|Gutschrift Miete Maerz|1.00|"}},
      {"structured ?-subfields stay in the text", line61 + ":86:166?00GUTSCHRIFT?20INVOICE 42?21ACME AG\n",
       {"20240105|166?00Gutschrift?20Invoice 42?21Acme Ag|1.00|"}},
      {"an empty line ends the description", line61 + ":86:ONE\n\nTWO\n", {"20240105|One|1.00|"}},
      {"a tag line ends the description", line61 + ":86:ONE\n:28C:1/1\nTWO\n", {"20240105|One|1.00|"}},
      {":NS: subfields 15 and 16 left out", line61 + ":NS:01Payment\n02DETAILS\n15Skipped\n16Skipped\n17Fallback\n",
       {"20240105|Payment Details|1.00|"}},
      {":NS: subfield 17 when nothing came before", line61 + ":NS:01\n15Skipped\n17Fallback name\n",
       {"20240105|Fallback Name|1.00|"}},
      {"text without movement is ignored", ":86:ORPHAN\n" + line61, {"20240105||1.00|"}},
      {":62F: ends the movement", line61 + ":62F:C240105EUR1,00\n:86:LATE\n", {"20240105||1.00|"}},
      {":25: ends the movement", line61 + ":25:123\n:86:LATE\n", {"20240105||1.00|"}},
      {"the first :60F: ends the movement", line61 + ":60F:C240101EUR0,\n:86:LATE\n", {"20240105||1.00|"}},
      {"a later :60F: does not", ":60F:C240101EUR0,\n" + line61 + ":60F:C240101EUR0,\n:86:LATE\n",
       {"20240105|Late|1.00|"}},
      // A movement still open at ":65:" is kept, never dropped.
      {":65: keeps the open movement", line61 + ":86:KEPT\n:65:C240106EUR1,00\n:86:LATE\n",
       {"20240105|Kept|1.00|"}},
      {"each :61: ends the one before", line61 + line61 + ":86:SECOND\n", {"20240105||1.00|", "20240105|Second|1.00|"}},
      {"CR LF and LF CR", ":61:240105C1,00\r\n:86:A\r\nB\n\rC\r\n", {"20240105|A B C|1.00|"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Mt940Records(c.text), c.rows) << c.name;
}

TEST(Mt940Lines, TextWithoutStatementLine) {
  bool any = true;
  EXPECT_EQ(Mt940Records(":20:REF\n:25:123\n:60F:C240101EUR0,\n:62F:C240101EUR0,\n", &any),
            std::vector<std::string>{});
  EXPECT_FALSE(any);
  EXPECT_EQ(Mt940Records("", &any), std::vector<std::string>{});
  EXPECT_FALSE(any);
}

// Two statements of one account as a bank exports them: SWIFT header
// blocks, CR LF, Latin-1 text, a reversal, descriptions in ?-subfields
// with continuation lines.
const char kMt940BankExport[] =
    "{1:F01BANKDEFFAXXX0000000000}{2:I940BANKDEFFXXXXN}{4:\r\n"
    ":20:STARTUMS\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:00001/001\r\n"
    ":60F:C231229EUR1000,00\r\n"
    ":61:2401021229D120,50NDDTNONREF//OPS-17\r\n"
    ":86:105?00LASTSCHRIFT?20STROM DEZEMBER?21STADTWERKE M\xDCNCHEN\r\n"
    "?22KUNDE 4711\r\n"
    ":61:240103C2500,NTRFNONREF\r\n"
    ":86:166?00GUTSCHRIFT?20RECHNUNG 2023-118\r\n"
    ":62F:C240103EUR3379,50\r\n"
    "-}\r\n"
    "{1:F01BANKDEFFAXXX0000000000}{2:I940BANKDEFFXXXXN}{4:\r\n"
    ":20:STARTUMS\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:00002/001\r\n"
    ":60F:C240103EUR3379,50\r\n"
    ":61:240104RD30,00NCHGNONREF\r\n"
    ":86:820?00STORNO GEB\xDCHR\r\n"
    ":62F:C240104EUR3409,50\r\n"
    ":64:C240104EUR3409,50\r\n"
    ":65:C240105EUR3409,50\r\n"
    "-}\r\n";

class Mt940ImportTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  Mt940ImportTest() {
    messages.Manager().showDialog = false;
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    dbltest::BuildChart(dbltest::Kind(*file));
    file->GetUndoHistory().Clear();
  }

  ContBase& Kind() { return *dynamic_cast<ContBase*>(file->GetAction()); }

  std::string WriteStatement(const std::string& bytes) {
    const std::string path = dir.File("statement.sta");
    savetest::WriteBytes(path, bytes);
    return path;
  }

  std::vector<std::string> TransactionRows() {
    std::vector<std::string> out;
    for (const auto& row : Kind().GetTransactions()->GetRows()) {
      std::string line;
      for (int column : {acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                         dbl::trans::kAccountCredit, dbl::trans::kAmount}) {
        if (!line.empty() || column != acc::trans::kDate) line += '|';
        line += Utf8(row->GetField(column));
      }
      out.push_back(line);
    }
    return out;
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

TEST_F(Mt940ImportTest, BankExportBecomesTransactionsInOneUndoStep) {
  const std::string path = WriteStatement(kMt940BankExport);
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(Kind(), W(path), true);  // the clipboard flag is not used
  importer.GetParams().utf8 = true;                   // nor the UTF-8 choice
  ASSERT_TRUE(importer.ImportMt940AndInsert());
  EXPECT_EQ(Utf8(dialogs.shownRecord.startDate), "20231229");
  EXPECT_EQ(Utf8(dialogs.shownRecord.endDate), "20240104");
  EXPECT_EQ(dialogs.shownRecord.rowCount, 3);
  EXPECT_EQ(TransactionRows(),
            (std::vector<std::string>{
                "20231229|105?00Lastschrift?20Strom Dezember?21Stadtwerke M\xC3\xBCnchen ?22Kunde 4711||1000|120.50",
                "20240103|166?00Gutschrift?20Rechnung 2023-118|1000||2500.00",
                "20240104|820?00Storno Geb\xC3\xBChr|1000||30.00"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
}

TEST_F(Mt940ImportTest, UnreadableFileOrNoStatementLineImportsNothing) {
  {
    ImportaMovimenti importer(Kind(), W(dir.File("missing.sta")), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFileNotFound));
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  messages.Manager().Clear(true);
  messages.Manager().showDialog = false;
  {
    const std::string path = WriteStatement(":20:STARTUMS\r\n:25:10020030/1234567\r\n:60F:C240101EUR0,\r\n");
    ImportaMovimenti importer(Kind(), W(path), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgInvalidFormat));
    EXPECT_EQ(messages.Item(0), path);
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  EXPECT_EQ(dialogs.optionsShown, 0);
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(Mt940ImportTest, UnicodeFileWithByteOrderMark) {
  const std::string path = WriteStatement("\xEF\xBB\xBF:61:240105C1,00\n:86:CAF\xC3\x89 CR\xC3\x88ME\n");
  ImportaMovimenti importer(Kind(), W(path), false);
  ASSERT_TRUE(importer.ImportMt940());
  ASSERT_TRUE(importer.FinishReceipts(false));
  EXPECT_EQ(TransactionRows(), (std::vector<std::string>{"20240105|Caf\xC3\xA9 Cr\xC3\xA8me|||1.00"}));
}

}  // namespace
