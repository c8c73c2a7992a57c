// Rows to and from text files as the grid's commands move them: the text
// written for each format, header and selection, the round trip of every
// column type through the real exporter and the real importer, the
// settings remembered per table, and bad input.

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "../document/test_save_support.h"
#include "../doubleentry/test_book_generator.h"
#include "../importexport/test_export_support.h"
#include "accounting/MoneyInvariant.h"
#include "document/SafeFileWriter.h"
#include "document/StoriaUndo.h"
#include "grid/RowTransfer.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvertTo_Parametri.h"
#include "shell/MsgMgr.h"

using namespace exporttest;

namespace {

std::string RowTransferRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RowTransferWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

constexpr int kRowTransferColumns[] = {kText, kNumber, kAmount, kDate, kTime, kCheck, kBudget};

// Data > Import rows ends its messages with the count of the rows it
// refused (the newest message): the count is checked and taken out, so that
// the refusals are read as they stand.
void TakeRefusedCount(MsgMgr& manager, size_t refused) {
  const TipoMessaggio* last = manager.GetCount() > 0 ? manager.GetMessage(0) : nullptr;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetText().ToStdUtf8(), "Not imported, rows refused: " + std::to_string(refused));
  manager.RemoveMessagesIf([last](const TipoMessaggio& message) { return &message == last; });
}

class RowTransferTest : public ExportTest {
 protected:
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

  // The rows of a table, each as its stored values of the test columns.
  static std::vector<std::vector<std::string>> Values(const BDTabDati* table) {
    std::vector<std::vector<std::string>> rows;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      std::vector<std::string> row;
      for (int column : kRowTransferColumns) {
        row.push_back(Utf8(table->GetRows().GetAt(i)->GetField(column)));
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Six rows of hard values: quotes, both separators, a backslash before a
  // quote, negative amounts, an empty row between others and (unless
  // latinOnly) non-Latin texts. (A text cell holds no TAB or line break:
  // the column's check takes them out of typed and imported text alike.)
  BDTabDati* HardTable(bool latinOnly) {
    BDTabDati* table = AddTable();
    AddRow(table, {{kText, "He said \"yes\", then left; ok"}, {kNumber, "12"}, {kAmount, "-1234.50"},
                   {kDate, "20260315"}, {kTime, "143005250"}, {kCheck, "1"}, {kBudget, "-7.25"}});
    AddRow(table, {{kText, "line one,\\ line two, with comma\\"}, {kAmount, "0.05"}, {kDate, "20261231"}});
    AddRow(table, {{kText, latinOnly ? "Caf\xc3\xa9 cr\xc3\xa8me" : "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9"
                                                                    "\xce\xba\xce\xac \xe6\x97\xa5\xe6\x9c\xac"},
                   {kNumber, "-3"}});
    AddRow(table, {});
    AddRow(table, {{kText, "\"quoted\" start"}, {kBudget, "1000000.00"}});
    AddRow(table, {{kText, "C:\\path\\\"x\\"}, {kCheck, "1"}, {kAmount, "-0.01"}});
    return table;
  }

  TempFolder folder;
};

TEST_F(RowTransferTest, RoundTripOfEveryColumnTypeThroughExportAndImport) {
  struct Case {
    int kind;
    bool header;
    bool utf8;
  };
  const Case cases[] = {{1, true, true},  {1, false, true},  {2, true, true},
                        {2, false, true}, {1, true, false}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.header ? " header" : " no header") + (c.utf8 ? " utf8" : " ansi"));
    QulCartella& book = file;
    BDTabDati* source = book.GetTable(kTableId) != nullptr ? book.GetTable(kTableId) : HardTable(!c.utf8);
    if (!c.utf8) {
      // The ANSI file holds only what the code page can: a Latin text.
      source->GetRows().GetAt(2)->SetField(kText, W("Caf\xc3\xa9 cr\xc3\xa8me"));
    }
    BDTabDati* copy = AddTable(kTableId + 1 + (&c - cases), "Copy", "Copy");

    DefStrutDatiExport settings;
    settings.nrTipoTesto = c.kind;
    settings.conIntestazione = c.header;
    settings.conUtf8 = c.utf8;
    settings.csNomeFile = W(Path("rows.txt").c_str());
    ASSERT_TRUE(WriteRowsAsText(*source, 0, settings, RowTransferSelection(), W(Path("rows.txt").c_str())));
    const std::string bytes = RowTransferRead(Path("rows.txt"));
    EXPECT_NE(bytes.substr(0, 3), "\xef\xbb\xbf");
    if (!c.utf8) EXPECT_NE(bytes.find("Caf\xe9 cr\xe8me"), std::string::npos);

    if (!c.header) MapShownColumns(ItemColumns(), settings.colonneMappa);
    int error = -1;
    ASSERT_TRUE(ImportRowsFromText(book, *copy, settings, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Values(copy), Values(source));
    EXPECT_EQ(messages.GetCount(), 0u) << LastMessageText();

    // One undo takes every imported row out.
    ASSERT_TRUE(book.GetUndoHistory().CanUndoFor(copy));
    ASSERT_TRUE(book.GetUndoHistory().Undo());
    EXPECT_EQ(copy->GetRowCount(), 0);
  }
}

TEST_F(RowTransferTest, TextOfEachFormatHeaderAndSelection) {
  BDTabDati* table = SmallTable();
  AddRow(table, {{kText, "Third"}, {kNumber, "7"}, {kAmount, "1.00"}});
  struct Case {
    const char* name;
    int kind;
    bool header;
    bool selectedOnly;
    RowTransferSelection selection;
    std::string expected;
  };
  RowTransferSelection cell;
  cell.firstRow = cell.lastRow = 1;
  cell.firstColumn = cell.lastColumn = 2;
  RowTransferSelection block{true, false, 0, 2, 1, 2};
  RowTransferSelection wholeRows{true, true, 1, 2, 0, 6};
  const Case cases[] = {
      {"one cell: the whole table", 1, true, true, cell,
       Lines({"Description\tQuantity\tAmount\tDate\tTime\tDone\tBudget",
              "Paper & ink <A4>\t12\t1234.50\t2026-03-15\t14:30:05.250\t1\t-7.25",
              "\t3\t-0.05\t1899-12-31\t\t\t", "Third\t7\t1.00\t\t\t\t"})},
      {"block of 3 rows and 2 columns", 1, false, true, block,
       Lines({"12\t1234.50", "3\t-0.05", "7\t1.00"})},
      {"whole rows: every column", 2, true, true, wholeRows,
       Lines({"Description,Quantity,Amount,Date,Time,Done,Budget", ",3,-0.05,12/31/1899,,,", "Third,7,1.00,,,,"})},
      {"selection ignored without selected rows only", 2, false, false, block,
       Lines({"Paper & ink <A4>,12,1234.50,03/15/2026,14:30:05:250,Yes,-7.25", ",3,-0.05,12/31/1899,,,",
              "Third,7,1.00,,,,"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefStrutDatiExport settings;
    settings.nrTipoTesto = c.kind;
    settings.conIntestazione = c.header;
    settings.soloRigheSelezionate = c.selectedOnly;
    ASSERT_TRUE(WriteRowsAsText(*table, 0, settings, c.selection, W(Path("out.txt").c_str())));
    EXPECT_EQ(RowTransferRead(Path("out.txt")), c.expected);
  }
}

TEST_F(RowTransferTest, SelectionOfTheConverterOptions) {
  ConvertTo_Parametri options(3);
  ApplyRowSelection(options, RowTransferSelection{false, false, 4, 4, 2, 2});
  EXPECT_FALSE(options.conIntervalloRighe);
  EXPECT_FALSE(options.conIntervalloColonne);
  ApplyRowSelection(options, RowTransferSelection{true, false, 1, 3, 2, 3});
  EXPECT_TRUE(options.conIntervalloRighe);
  EXPECT_TRUE(options.conIntervalloColonne);
  EXPECT_EQ(std::vector<int>({options.nrPrimaRiga, options.nrUltimaRiga, options.nrPrimaColonna,
                              options.nrUltimaColonna}),
            std::vector<int>({1, 3, 2, 3}));
  ConvertTo_Parametri rows(3);
  ApplyRowSelection(rows, RowTransferSelection{true, true, 5, 7, 0, 6});
  EXPECT_TRUE(rows.conIntervalloRighe);
  EXPECT_FALSE(rows.conIntervalloColonne);
  EXPECT_EQ(rows.nrPrimaRiga, 5);
  EXPECT_EQ(rows.nrUltimaRiga, 7);
}

TEST_F(RowTransferTest, SettingsAreRememberedPerTableAndMarkItModified) {
  BDTabDati* table = AddTable();
  BDTabDati* other = AddTable(kTableId + 1, "Other", "Other");
  ASSERT_TRUE(file.CreateSettingsTable());
  table->SetModified(false);

  const DefStrutDatiExport defaults = LoadRowTransferSettings(*table, false);
  EXPECT_EQ(defaults.nrTipoTesto, 1);
  EXPECT_TRUE(defaults.conUtf8);
  EXPECT_TRUE(defaults.conIntestazione);
  EXPECT_TRUE(defaults.conColonneVisibili);

  DefStrutDatiExport chosen;
  chosen.csNomeFile = W("out/rows.csv");
  chosen.nrTipoTesto = 2;
  chosen.conUtf8 = false;
  chosen.conIntestazione = false;
  EXPECT_TRUE(StoreRowTransferSettings(*table, false, chosen));
  EXPECT_TRUE(table->IsModified());

  const DefStrutDatiExport back = LoadRowTransferSettings(*table, false);
  EXPECT_EQ(Utf8(back.csNomeFile), "out/rows.csv");
  EXPECT_EQ(back.nrTipoTesto, 2);
  EXPECT_FALSE(back.conUtf8);
  EXPECT_FALSE(back.conIntestazione);
  // The import's settings and another table's are their own.
  EXPECT_EQ(LoadRowTransferSettings(*table, true).nrTipoTesto, 1);
  EXPECT_EQ(LoadRowTransferSettings(*other, false).nrTipoTesto, 1);

  // Storing the same again changes nothing.
  table->SetModified(false);
  EXPECT_FALSE(StoreRowTransferSettings(*table, false, back));
  EXPECT_FALSE(table->IsModified());
}

TEST_F(RowTransferTest, WithoutHeaderTheFieldsFollowTheShownColumns) {
  BDTabDati* table = AddTable();
  ColonnaList view = ItemColumns();
  // Shown: Date, Description, Amount (the others hidden).
  for (int column : {kNumber, kTime, kCheck, kBudget}) view.GetColumnAt(view.FindColumnIndex(column))->SetVisible(false);
  view.MoveColumn(kDate, 0);
  ContCampo map;
  MapShownColumns(view, map);
  EXPECT_EQ(std::vector<int>({map.GetFieldInt(1), map.GetFieldInt(2), map.GetFieldInt(3), map.GetFieldInt(4)}),
            std::vector<int>({kDate, kText, kAmount, 0}));

  RowTransferWrite(Path("in.txt"), "2026-01-31\tRent\t-900.00\r\n2026-02-28\tSales\t35.5\r\n");
  DefStrutDatiExport settings;
  settings.csNomeFile = W(Path("in.txt").c_str());
  settings.conIntestazione = false;
  settings.colonneMappa = map;
  int error = 0;
  ASSERT_TRUE(ImportRowsFromText(file, *table, settings, error));
  EXPECT_EQ(Values(table), (std::vector<std::vector<std::string>>{{"Rent", "", "-900.00", "20260131", "", "", ""},
                                                                  {"Sales", "", "35.50", "20260228", "", "", ""}}));
}

TEST_F(RowTransferTest, RefusedValuesKeepTheirRowOutAndNameRowAndColumn) {
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "Existing"}});
  RowTransferWrite(Path("bad.txt"), "Description\tDate\tAmount\r\nGood\t2026-01-31\t1.00\r\nBad date\t2026-13-45\t2.00\r\n"
                                    "Also good\t\t3.00\r\nBad amount\t2026-02-01\tabc\r\n");
  DefStrutDatiExport settings;
  settings.csNomeFile = W(Path("bad.txt").c_str());
  int error = 0;
  ASSERT_TRUE(ImportRowsFromText(file, *table, settings, error));
  // No row went in without one of its values.
  EXPECT_EQ(Values(table), (std::vector<std::vector<std::string>>{{"Existing", "", "", "", "", "", ""},
                                                                  {"Good", "", "1.00", "20260131", "", "", ""},
                                                                  {"Also good", "", "3.00", "", "", "", ""}}));
  // Newest first: the amount "abc" on line 5 of the file (the header is
  // line 1), then the date on line 3, each as written; no table row is named.
  TakeRefusedCount(messages, 2);
  ASSERT_EQ(messages.GetCount(), 2u);
  EXPECT_EQ(messages.GetMessage(0)->line, 5);
  EXPECT_EQ(messages.GetMessage(0)->GetRow(), -1);
  EXPECT_EQ(messages.GetMessage(0)->GetColumn(), kAmount);
  EXPECT_EQ(Utf8(messages.GetMessage(0)->GetItem()), "abc");
  EXPECT_EQ(messages.GetMessage(1)->line, 3);
  EXPECT_EQ(messages.GetMessage(1)->GetColumn(), kDate);
  EXPECT_EQ(Utf8(messages.GetMessage(1)->GetItem()), "2026-13-45");
}

// In the typed form (the "ASCII" and "CSV" text kinds) a thousands mark of
// the user's locale counts only where it groups three digits: "12.50" under
// "." grouping came in as 1250.00 and "1.25,50" as 125.50, error code 0.
// Such a row is refused, named by its line and the amount as written.
TEST_F(RowTransferTest, TypedFormRefusesAThousandsMarkThatGroupsNoThreeDigits) {
  struct Case {
    const char* name;
    char16_t thousands;
    char16_t decimal;
    int kind;
    const char* text;
    std::vector<std::string> kept;
    std::vector<std::string> refused;
  } cases[] = {
      {"comma decimals, CSV", u'.', u',', 3,
       "Description;Amount\r\nA;12.50\r\nB;1.25,50\r\nC;1.234,50\r\nD;0.5\r\nE;12,5\r\n",
       {"1234.50", "12.50"}, {"12.50", "1.25,50", "0.5"}},
      {"point decimals, ASCII", u',', u'.', 2,
       "Description,Amount\r\nA,\"12,5\"\r\nB,\"0,5\"\r\nC,\"1,234.50\"\r\nD,12.5\r\n",
       {"1234.50", "12.50"}, {"12,5", "0,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleInfo::Values separators;
    separators.thousands = c.thousands;
    separators.decimal = c.decimal;
    separators.listSeparator = u';';  // as a comma-decimal locale's list separator
    const ScopedLocaleInfo locale(separators);
    BDTabDati* table = AddTable(kTableId + c.kind, "Items", "Items");
    messages.Clear();
    RowTransferWrite(Path("typed.txt"), c.text);
    DefStrutDatiExport settings;
    settings.nrTipoTesto = c.kind;
    settings.csNomeFile = W(Path("typed.txt").c_str());
    int error = -1;
    ASSERT_TRUE(ImportRowsFromText(file, *table, settings, error));
    EXPECT_EQ(error, CmdError::kRowsRefused);
    std::vector<std::string> kept;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) kept.push_back(Utf8(table->GetRows().GetAt(i)->GetField(kAmount)));
    EXPECT_EQ(kept, c.kept);
    std::vector<std::string> refused;
    TakeRefusedCount(messages, c.refused.size());
    for (size_t i = messages.GetCount(); i-- > 0;) {
      EXPECT_EQ(messages.GetMessage(i)->GetColumn(), kAmount);
      refused.push_back(Utf8(messages.GetMessage(i)->GetItem()));
    }
    EXPECT_EQ(refused, c.refused);
  }
}

// In the typed form a number is read whole or its row is refused: a second
// decimal mark ("1.2.3", "1..5", ".5.") cut the number at it (1.20, 1.00,
// 0.50), error code 0, under en_US, the C locale and de_DE alike. Each such
// row is refused by its line with the number as written; the others come in.
TEST_F(RowTransferTest, TypedFormRefusesANumberWithASecondDecimalMark) {
  struct Case {
    const char* name;
    char16_t thousands;
    char16_t decimal;
    int kind;
    const char* text;
    std::vector<std::string> kept;
    std::vector<std::string> refused;
  } cases[] = {
      {"en_US, ASCII", u',', u'.', 2,
       "Description,Amount\r\nA,1.2.3\r\nB,12.3.4\r\nC,1..5\r\nD,.5.\r\nE,12.50\r\nF,-.5\r\n",
       {"12.50", "-0.50"}, {"1.2.3", "12.3.4", "1..5", ".5."}},
      {"C locale, ASCII", 0, u'.', 2,
       "Description,Amount\r\nA,1.2.3\r\nC,1..5\r\nD,.5.\r\nE,7\r\n",
       {"7.00"}, {"1.2.3", "1..5", ".5."}},
      {"de_DE, CSV", u'.', u',', 3,
       "Description;Amount\r\nA;\"1,2,3\"\r\nB;1,,5\r\nC;1.234,50\r\n",
       {"1234.50"}, {"1,2,3", "1,,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleInfo::Values separators;
    separators.thousands = c.thousands;
    separators.decimal = c.decimal;
    separators.listSeparator = u';';
    const ScopedLocaleInfo locale(separators);
    BDTabDati* table = AddTable(kTableId + c.kind, "Items", "Items");
    messages.Clear();
    RowTransferWrite(Path("typed.txt"), c.text);
    DefStrutDatiExport settings;
    settings.nrTipoTesto = c.kind;
    settings.csNomeFile = W(Path("typed.txt").c_str());
    int error = -1;
    ASSERT_TRUE(ImportRowsFromText(file, *table, settings, error));
    EXPECT_EQ(error, CmdError::kRowsRefused);
    std::vector<std::string> kept;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) kept.push_back(Utf8(table->GetRows().GetAt(i)->GetField(kAmount)));
    EXPECT_EQ(kept, c.kept);
    std::vector<std::string> refused;
    TakeRefusedCount(messages, c.refused.size());
    for (size_t i = messages.GetCount(); i-- > 0;) {
      EXPECT_EQ(messages.GetMessage(i)->GetColumn(), kAmount);
      EXPECT_EQ(Utf8(messages.GetMessage(i)->GetText()), "Must be a numeric value");
      refused.push_back(Utf8(messages.GetMessage(i)->GetItem()));
    }
    EXPECT_EQ(refused, c.refused);
    file.RemoveUnitsWithId(kTableId + c.kind);
  }
}

// A header name that is no column of the table ("Amout"), or a header read
// with the wrong separator (one name "Description;Amount"), put the values
// nowhere: the rows came in without their amounts, or empty, error code 0.
// A column named twice took the last value. The import is refused whole,
// naming the header.
TEST_F(RowTransferTest, AnUnknownHeaderNameRefusesTheImport) {
  const struct {
    const char* text;
    const char* name;
    int error;
  } cases[] = {
      {"Description\tAmout\r\nRent\t900.00\r\n", "Amout", CmdError::kColumnNotFound},
      {"Description;Amount\r\nRent;900.00\r\n", "Description;Amount", CmdError::kColumnNotFound},
      {"Amount\tDescription\tAmount\r\n900.00\tRent\t9.00\r\n", "Amount", CmdError::kInvalidParameter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BDTabDati* table = AddTable();
    messages.Clear();
    RowTransferWrite(Path("header.txt"), c.text);
    DefStrutDatiExport settings;
    settings.csNomeFile = W(Path("header.txt").c_str());
    int error = -1;
    EXPECT_FALSE(ImportRowsFromText(file, *table, settings, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(table->GetRowCount(), 0);
    ASSERT_GE(messages.GetCount(), 1u);
    EXPECT_EQ(Utf8(messages.GetMessage(0)->GetItem()), c.name);
    file.RemoveUnitsWithId(kTableId);
  }
}

// Dates of Data > Import rows (and the import command, the same reader): a
// column's dates prove the order of day and month ("13.04.2026": day first)
// whatever the locale; "00000000" is no date and refuses its row, which
// came in undated; year first reads in any locale.
TEST_F(RowTransferTest, DatesAreReadInTheOrderTheirColumnProves) {
  LocaleInfo::Values values;
  values.shortDate = u"M/d/yyyy";
  const ScopedLocaleInfo locale(values);
  BDTabDati* table = AddTable();
  RowTransferWrite(Path("dates.txt"), "Description\tDate\r\nA\t03.04.2026\r\nB\t13.04.2026\r\n"
                                      "C\t00000000\r\nD\t2026-3-4\r\n");
  DefStrutDatiExport settings;
  settings.csNomeFile = W(Path("dates.txt").c_str());
  int error = -1;
  ASSERT_TRUE(ImportRowsFromText(file, *table, settings, error));
  EXPECT_EQ(error, CmdError::kRowsRefused);
  EXPECT_EQ(Values(table), (std::vector<std::vector<std::string>>{{"A", "", "", "20260403", "", "", ""},
                                                                  {"B", "", "", "20260413", "", "", ""},
                                                                  {"D", "", "", "20260304", "", "", ""}}));
  TakeRefusedCount(messages, 1);
  ASSERT_EQ(messages.GetCount(), 1u);
  EXPECT_EQ(messages.GetMessage(0)->line, 4);
  EXPECT_EQ(messages.GetMessage(0)->GetColumn(), kDate);
  EXPECT_EQ(Utf8(messages.GetMessage(0)->GetItem()), "00000000");
}

TEST_F(RowTransferTest, UnreadableFileIsErrorThirteenAndInsertsNothing) {
  BDTabDati* table = AddTable();
  DefStrutDatiExport settings;
  settings.csNomeFile = W(Path("missing.txt").c_str());
  int error = 0;
  EXPECT_FALSE(ImportRowsFromText(file, *table, settings, error));
  EXPECT_EQ(error, CmdError::kImportFailed);
  EXPECT_EQ(table->GetRowCount(), 0);
  EXPECT_FALSE(file.GetUndoHistory().CanUndoFor(table));
}

TEST_F(RowTransferTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  BDTabDati* table = SmallTable();
  DefStrutDatiExport settings;
  // A folder that does not exist: nothing is written, the failure is said.
  EXPECT_FALSE(WriteRowsAsText(*table, 0, settings, RowTransferSelection(), W(Path("no/such/out.txt").c_str())));
  ASSERT_EQ(messages.GetCount(), 1u);
  EXPECT_EQ(messages.GetMessage(0)->GetHelpTopic(), 3060);
  EXPECT_EQ(Utf8(messages.GetMessage(0)->GetItem()), Path("no/such/out.txt"));
  // A write that fails keeps the old file's bytes.
  RowTransferWrite(Path("old.txt"), "old contents");
  {
    savetest::ScopedStepFailure diskFull(SafeFileWriter::Step::kWrite, ENOSPC);
    EXPECT_FALSE(WriteRowsAsText(*table, 0, settings, RowTransferSelection(), W(Path("old.txt").c_str())));
    EXPECT_EQ(diskFull.Reached(), 1);
  }
  EXPECT_EQ(RowTransferRead(Path("old.txt")), "old contents");
  EXPECT_EQ(messages.GetCount(), 2u);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 1);
}

}  // namespace

// A double-entry amount is never negative as a value of its column: a
// negative stored amount exported and imported again is not turned
// positive (that would book the transaction the other way round) but its
// row is refused with the message naming row and column, with and without
// a VAT code; the other rows come in.
class RowTransferDoubleEntryTest : public ::testing::Test, public dbltest::DoubleEntryFixture {};

TEST_F(RowTransferDoubleEntryTest, NegativeAmountsAreRefusedNotTurnedPositive) {
  QulCartella* book = Make(TipoCartella(100, 110, 100));
  ASSERT_NE(book, nullptr);
  ContDoppia& kind = dbltest::Kind(*book);
  dbltest::BuildChart(kind);
  dbltest::AddVatCodes(kind);
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.AppendRow(dbltest::Transaction("20260110", "1000", "3000", "-110.00"), true);
  Riga withCode = dbltest::Transaction("20260111", "1000", "3000", "-55.00");
  withCode.SetField(acc::trans::kVatCode, savetest::W("D8"));
  rows.AppendRow(withCode, true);
  rows.AppendRow(dbltest::Transaction("20260112", "1000", "3000", "20.00"), true);
  kind.RecheckAll();
  EXPECT_EQ(savetest::Utf8(kind.GetAccounts()->GetRows().GetAt(0)->GetField(dbl::account::kBalance)), "-145.00");

  TempFolder folder;
  const std::string path = folder.Path() + "/rows.txt";
  DefStrutDatiExport settings;
  settings.nrTipoTesto = 1;
  settings.conIntestazione = true;
  settings.conUtf8 = true;
  settings.csNomeFile = savetest::W(path.c_str());
  ASSERT_TRUE(WriteRowsAsText(*kind.GetTransactions(), 0, settings, RowTransferSelection(), savetest::W(path.c_str())));
  EXPECT_NE(RowTransferRead(path).find("-110.00"), std::string::npos);
  rows.RemoveAll();
  kind.RecheckAll();

  messages.Clear();
  int error = -1;
  ASSERT_TRUE(ImportRowsFromText(*book, *kind.GetTransactions(), settings, error));
  // The rows that read went in; the code says that others were refused.
  EXPECT_EQ(error, CmdError::kRowsRefused);
  ASSERT_EQ(rows.GetCount(), 1);
  EXPECT_EQ(savetest::Utf8(rows.GetAt(0)->GetField(dbl::trans::kAmount)), "20.00");
  // In the file's order; each refused row is named by its line in the file.
  TakeRefusedCount(messages.Manager(), 2);
  ASSERT_EQ(messages.Count(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(messages.Text(i), "Lower value has reached minimum allowed");
    EXPECT_EQ(messages.At(i)->GetColumn(), dbl::trans::kAmount);
    EXPECT_EQ(messages.At(i)->GetRow(), -1);
    EXPECT_GT(messages.At(i)->line, 1);
  }
  EXPECT_LT(messages.At(0)->line, messages.At(1)->line);
  EXPECT_EQ(messages.Item(0), "-110.00");
  EXPECT_EQ(messages.Item(1), "-55.00");
  kind.RecheckAll();
  EXPECT_EQ(savetest::Utf8(kind.GetAccounts()->GetRows().GetAt(0)->GetField(dbl::account::kBalance)), "20.00");
}

// Data > Import rows into Transactions goes through the same checks as the
// command import and its money check: a row on an account the book lacks,
// or with an amount and no account, is refused by its line; the others
// come in and the book's totals are a recheck's.
TEST_F(RowTransferDoubleEntryTest, RowsTheBookWouldNotBookAreRefusedByTheirLine) {
  QulCartella* book = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(book, nullptr);
  ContDoppia& kind = dbltest::Kind(*book);
  dbltest::BuildChart(kind);
  TempFolder folder;
  const std::string path = folder.Path() + "/rows.txt";
  RowTransferWrite(path,
                   "Date\tAccountDebit\tAccountCredit\tAmount\n"
                   "2026-01-10\t1000\t3000\t20.00\n"
                   "2026-01-11\t9999\t3000\t30.00\n"
                   "2026-01-12\t\t\t40.00\n");
  DefStrutDatiExport settings;
  settings.nrTipoTesto = 1;
  settings.conIntestazione = true;
  settings.conUtf8 = true;
  settings.csNomeFile = savetest::W(path.c_str());
  messages.Clear();
  int error = -1;
  ASSERT_TRUE(ImportRowsFromText(*book, *kind.GetTransactions(), settings, error));
  EXPECT_EQ(error, CmdError::kRowsRefused);
  const RigaList& rows = kind.GetTransactions()->GetRows();
  ASSERT_EQ(rows.GetCount(), 1);
  EXPECT_EQ(savetest::Utf8(rows.GetAt(0)->GetField(dbl::trans::kAmount)), "20.00");
  TakeRefusedCount(messages.Manager(), 2);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Text(0), "Debit account not found");
  EXPECT_EQ(messages.At(0)->line, 3);
  EXPECT_EQ(messages.Text(1), "The row posts nothing: it has no debit or credit account");
  EXPECT_EQ(messages.At(1)->line, 4);
  EXPECT_EQ(savetest::Utf8(kind.GetAccounts()->GetRows().GetAt(0)->GetField(dbl::account::kBalance)), "20.00");
}

// Data > Import rows into VatCodes of a code the transactions name while the
// table lacked it (their row in error): the code came in, and the next
// recheck split the sale and posted its VAT without a word. The row is
// refused as its cells typed into an empty row of the code would be, named
// with the window's message; nothing comes in, and no undo step is left.
TEST_F(RowTransferDoubleEntryTest, AVatCodeTheTransactionsNameIsRefusedAsTyped) {
  QulCartella* book = Make(TipoCartella(100, 110, 100));
  ASSERT_NE(book, nullptr);
  ContDoppia& kind = dbltest::Kind(*book);
  dbltest::BuildChart(kind);
  dbltest::AddVatCodes(kind);
  MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
  Riga sale = dbltest::Transaction("20260110", "1000", "3000", "108.00");
  sale.SetField(acc::trans::kVatCode, savetest::W("V9"));
  kind.GetTransactions()->GetRows().AppendRow(sale, true);
  kind.RecheckAll();
  book->GetUndoHistory().Clear();
  const std::string balance = savetest::Utf8(kind.GetAccounts()->GetRows().GetAt(5)->GetField(dbl::account::kBalance));
  TempFolder folder;
  const std::string path = folder.Path() + "/codes.txt";
  RowTransferWrite(path, "VatCode\tVatRate\tVatAccount\nV9\t8.00\t2000\n");
  DefStrutDatiExport settings;
  settings.nrTipoTesto = 1;
  settings.conIntestazione = true;
  settings.conUtf8 = true;
  settings.csNomeFile = savetest::W(path.c_str());
  messages.Clear();
  int error = -1;
  EXPECT_FALSE(ImportRowsFromText(*book, *kind.GetVatCodes(), settings, error));
  EXPECT_EQ(error, CmdError::kRowsRefused);
  EXPECT_EQ(kind.GetVatCodes()->GetRowCount(), 3);
  EXPECT_EQ(book->GetUndoHistory().GetUndoCount(), 0u);
  TakeRefusedCount(messages.Manager(), 1);
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(messages.Count() - 1),
            "The %VAT of VAT code V9 cannot be changed while rows of the transactions use the code (rows: 1; their "
            "VAT: 8.00): their amounts would move; the code was not changed");
  kind.RecheckAll();
  EXPECT_EQ(savetest::Utf8(kind.GetAccounts()->GetRows().GetAt(5)->GetField(dbl::account::kBalance)), balance);
}

// Data > Import rows of a transaction's sides on rows of their own whose
// other side is still to come: the money check refused them as the command
// import does (error 20, "Not imported: ...") while the rows stayed in the
// table. The window shows them for the other side to be typed: they come in
// (error 0), each marked as a row in error and named by its row, and the
// messages say the book's difference; typing the other account into the
// last one takes its mark away with the difference. A balanced
// transaction over two rows comes in unmarked.
TEST_F(RowTransferDoubleEntryTest, OneSidedRowsComeInMarkedForTheirOtherSide) {
  QulCartella* book = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(book, nullptr);
  ContDoppia& kind = dbltest::Kind(*book);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  dbltest::BuildChart(kind);
  TempFolder folder;
  const std::string path = folder.Path() + "/rows.txt";
  RowTransferWrite(path,
                   "Date\tAccountDebit\tAccountCredit\tAmount\n"
                   "2026-01-10\t1000\t\t20.00\n"
                   "2026-01-10\t\t3000\t20.00\n"
                   "2026-01-11\t1000\t\t30.00\n"
                   "2026-01-12\t\t2000\t5.00\n");
  DefStrutDatiExport settings;
  settings.nrTipoTesto = 1;
  settings.conIntestazione = true;
  settings.conUtf8 = true;
  settings.csNomeFile = savetest::W(path.c_str());
  messages.Clear();
  int error = -1;
  ASSERT_TRUE(ImportRowsFromText(*book, *kind.GetTransactions(), settings, error));
  EXPECT_EQ(error, 0);
  const RigaList& rows = kind.GetTransactions()->GetRows();
  ASSERT_EQ(rows.GetCount(), 4);
  std::vector<int> levels;
  for (int32_t i = 0; i < rows.GetCount(); ++i) levels.push_back(static_cast<int>(rows.GetAt(i)->messageLevel));
  // The first two rows balance each other: a transaction over two rows.
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 2, 2}));
  std::vector<std::string> said;
  for (size_t i = 0; i < messages.Count(); ++i) {
    said.push_back(std::to_string(messages.At(i)->GetRow()) + ": " + messages.Text(i));
  }
  EXPECT_EQ(said, (std::vector<std::string>{
                      "-1: The book does not balance: its rows give a debit/credit difference of 25.00",
                      "2: Row 3 names one side only and leaves the book out of balance: type its other side",
                      "3: Row 4 names one side only and leaves the book out of balance: type its other side",
                  }));
  // The other side typed: the row is read again and its mark goes.
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(2, dbl::trans::kAccountCredit, savetest::W("3000")));
  EXPECT_EQ(static_cast<int>(rows.GetAt(2)->messageLevel), 0);
  EXPECT_EQ(static_cast<int>(rows.GetAt(3)->messageLevel), 2);
}
