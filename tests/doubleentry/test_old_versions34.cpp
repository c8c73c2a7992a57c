// Files of versions 3.00 and 4.00: their groups, the conversion of each and
// the refusal of damaged ones.

#include <gtest/gtest.h>

#include <set>

#include "document/CaricaSalvaCartella.h"
#include "document/CaricaVersioniPrecedenti.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/PasswordHash.h"
#include "document/TestataFile.h"
#include "foundation/Progress.h"
#include "foundation/TipoFileParsec.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/StringIds.h"
#include "test_old_versions_support.h"

namespace {

using oldtest::F;
using oldtest::Fields;
using oldtest::OldGroupFile;
using oldtest::OldGroupSpec;
using oldtest::OldTable;
using savetest::Utf8;
using savetest::W;

class OldGroupsTest : public oldtest::OldVersionTest {
 protected:
  bool Announced(const std::string& version) {
    for (size_t i = 0; i < files.messages.Count(); ++i) {
      if (files.messages.Text(i).find("File conversion from version: " + version) != std::string::npos) return true;
    }
    return false;
  }
  static std::vector<int> ColumnIds(const BDTabDati* table) {
    std::vector<int> ids;
    for (const Colonna& column : table->GetColumns().GetColumns()) ids.push_back(column.GetColumnId());
    return ids;
  }
  static int Position(const BDTabDati* table, int id) { return table->GetColumns().FindColumnIndex(id); }
  // The ids of a set, in the table's column order.
  static std::vector<int> InOrder(const BDTabDati* table, const std::set<int>& ids) {
    std::vector<int> found;
    for (int id : ColumnIds(table)) {
      if (ids.count(id) != 0) found.push_back(id);
    }
    return found;
  }
};

// A 3.00 double-entry file: accounts with an own column 130, transactions
// with the 3.00 ids of date (10), description (12), accounts (50, 51),
// amount (52) and a column 60.
OldGroupSpec DoubleEntry300() {
  OldGroupSpec spec;
  spec.version = 300;
  spec.group = 100;
  spec.kind = 100;
  spec.properties = {{10, "Rossi SA"}, {11, "2026"}, {20, "2"}, {21, "4711"},
                     {40, "10"}, {41, "20"}, {42, "600"}, {43, "400"}};
  spec.records = {{10, {{10, "20260101"}, {11, "20261231"}}},
                  {12, {{1, "margins"}}},
                  {20, {{1, "not kept"}}}};
  OldTable accounts{100, {{11, "Account"}, {12, "Description"}, {130, "Own"}}, {}, {}, {}};
  accounts.rows = {{{11, "1000"}, {12, "Cash"}, {514, "own text"}}, {{11, "3000"}, {12, "Sales"}}};
  OldTable transactions{103, {{10, "Date"}, {12, "Description"}, {50, "Debit"}, {51, "Credit"}, {52, "Amount"}, {60, "Sixty"}},
                        {}, {}, {}};
  transactions.viewId = 5;
  transactions.rows = {{{10, "20260105"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "250.00"}, {60, "x"}}};
  transactions.rowHeads = {{{3, "2"}, {5, "7"}}};
  transactions.rowLists = 3;
  spec.tables = {accounts, transactions};
  return spec;
}

TEST_F(OldGroupsTest, Version300FileIsConvertedAndKeepsItsPassword) {
  oldtest::PasswordDialogs dialogs;
  dialogs.typed = "4711";
  QulCartella* file = OpenBytes("old300.ac2", OldGroupFile(DoubleEntry300()));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(dialogs.passwordAsked, 1);
  EXPECT_TRUE(file->IsConverted());
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(Announced("3.00"));
  EXPECT_EQ(Utf8(file->GetProperties().Intestazione1), "Rossi SA");
  EXPECT_EQ(Utf8(file->GetProperties().Intestazione2), "2026");
  EXPECT_EQ(file->GetProperties().StileDefault, 0);  // not the password 4711 read as a number
  // The password stays, hashed.
  EXPECT_TRUE(password_hash::IsHashed(file->GetProperties().PW));
  EXPECT_TRUE(file->GetProperties().MatchesPassword(W("4711")));
  EXPECT_FALSE(file->GetProperties().MatchesPassword(W("")));
  EXPECT_EQ(Utf8(dbltest::Kind(*file).GetBaseData().DataInizio), "20260101");
  EXPECT_EQ(Utf8(dbltest::Kind(*file).GetBaseData().DataFine), "20261231");

  const BDTabDati* accounts = file->GetTable(TableIds::kAccounts);
  ASSERT_NE(accounts, nullptr);
  ASSERT_GE(accounts->GetRowCount(), 2);
  int32_t cash = -1;
  ASSERT_TRUE(accounts->GetRows().FindRowByField(1011, W("1000"), cash));
  EXPECT_EQ(Cell(accounts, cash, 1012), "Cash");
  // Column 130: 514 when read, then the user column 4098.
  EXPECT_TRUE(accounts->GetColumns().HasColumn(4098));
  EXPECT_EQ(Cell(accounts, cash, 4098), "own text");

  const BDTabDati* transactions = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(transactions, nullptr);
  int32_t sale = -1;
  ASSERT_TRUE(transactions->GetRows().FindRowByField(1012, W("Sale"), sale));
  EXPECT_EQ(Cell(transactions, sale, 1010), "20260105");
  EXPECT_EQ(Cell(transactions, sale, 1350), "1000");
  EXPECT_EQ(Cell(transactions, sale, 1351), "3000");
  EXPECT_EQ(Cell(transactions, sale, 1352), "250.00");
  EXPECT_EQ(transactions->GetRows().GetAt(sale)->textStyle, 140 | 0x400);
  EXPECT_EQ(transactions->GetRows().GetAt(sale)->protection, Riga::kNotProtected);
  // The third row list was passed over: one row of data only.
  int32_t passed = -1;
  EXPECT_FALSE(transactions->GetRows().FindRowByField(1, W("passed over"), passed));
  // The kept record 12 became the report margins; record 20 was passed over.
  CStringW margins;
  ASSERT_TRUE(file->GetSettingsTable()->GetRows().GetValue(margins, W("CONTBASE"), W("REPORT1"), W("Margini")));
  ContCampo expected;
  expected.SetField(1, u"margins");
  EXPECT_EQ(Utf8(margins), Utf8(expected));
}

TEST_F(OldGroupsTest, Version300PropertiesGroupIsReadAsStored) {
  const std::string path = Write("old300.ac2", OldGroupFile(DoubleEntry300()));
  TipoFileParsec file(W(path));
  ASSERT_TRUE(file.Open(TipoFile::kModeRead, false));
  TestataFile header;
  ASSERT_TRUE(ReadDocumentHeader(file, header));
  EXPECT_EQ(header.fileVersion, 300);
  file.SetRecordVersion(header.fileVersion);
  QulCartella document{DatiNuovaCartella(header.GetKind())};
  CaricaSalvaCartella loader(&file, &document);
  ASSERT_TRUE(file.ReadRecord());
  int checks = 0;
  ASSERT_TRUE(ReadOldFileGroup(loader, 300, [&checks] {
    ++checks;
    return true;
  }));
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(Utf8(document.GetProperties().PW), "4711");
  EXPECT_EQ(document.GetProperties().StileDefault, 0);  // the password field is no style
  EXPECT_EQ(document.GetProperties().DecimaliImporto, 2);
  EXPECT_EQ(Utf8(loader.GetScratchFields(0).GetField(10)), "20260101");
  EXPECT_EQ(Utf8(loader.GetScratchFields(2).GetField(1)), "margins");
  for (int slot = 0; slot < CaricaSalvaCartella::kScratchFieldCount; ++slot) {
    EXPECT_NE(Utf8(loader.GetScratchFields(slot).GetField(1)), "not kept") << slot;
  }
  EXPECT_EQ(Utf8(loader.GetScratchRows().GetValueText(W("MAINWINDOW"), W("PLACEMENT"), W("PosRight"))), "600");
  // Three row lists: the memorized texts, the rows, one passed over.
  const BDTabDati* transactions = document.GetTable(103);
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->GetRowCount(), 1);
  EXPECT_EQ(transactions->GetMemorizedTexts().GetCount(), 0);
  // Column 130 is 514 once read, 12 stays 12 until renumbered; view 5 is 15.
  EXPECT_TRUE(document.GetTable(100)->GetColumns().HasColumn(514));
  EXPECT_NE(transactions->GetViews().FindView(15), nullptr);
  EXPECT_NE(transactions->GetViews().FindView(1), nullptr);
  ASSERT_TRUE(RenumberOldColumns(document, &loader));
  EXPECT_TRUE(document.GetTable(100)->GetColumns().HasColumn(4098));
  EXPECT_TRUE(document.GetTable(100)->GetColumns().HasColumn(1012));
  EXPECT_TRUE(transactions->GetColumns().HasColumn(1360));
  EXPECT_EQ(Utf8(transactions->GetRows().GetAt(0)->GetField(1360)), "x");
}

TEST_F(OldGroupsTest, ConvertedFileAsksBeforeSavingAndNeedsTheSamePassword) {
  oldtest::PasswordDialogs dialogs;
  dialogs.typed = "4711";
  const std::string path = Write("old300.ac2", OldGroupFile(DoubleEntry300()));
  const std::string original = savetest::ReadBytes(path);
  QulCartella* file = files.Open(path);
  ASSERT_NE(file, nullptr);
  dialogs.answer = IDNO;
  EXPECT_FALSE(file->SaveCommand());
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].rfind(Utf8(GetResString(3115)), 0), 0u) << dialogs.asked[0];
  EXPECT_EQ(savetest::ReadBytes(path), original);  // nothing written
  dialogs.answer = IDYES;
  EXPECT_TRUE(file->SaveCommand());
  EXPECT_FALSE(file->IsConverted());
  files.app.Manager().CloseAllWithoutAsking();

  dialogs.typed = "wrong";
  EXPECT_EQ(files.Open(path), nullptr);
  dialogs.typed = "4711";
  QulCartella* again = files.Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsModified());
  int32_t cash = -1;
  EXPECT_TRUE(again->GetTable(TableIds::kAccounts)->GetRows().FindRowByField(1011, W("1000"), cash));
}

TEST_F(OldGroupsTest, RefusedPasswordOpensNothing) {
  oldtest::PasswordDialogs dialogs;  // cancels the password box
  EXPECT_EQ(OpenBytes("old300.ac2", OldGroupFile(DoubleEntry300())), nullptr);
  EXPECT_GE(dialogs.passwordAsked, 1);
  EXPECT_EQ(files.app.Manager().GetCount(), 0);
}

TEST_F(OldGroupsTest, Version300IncomeExpenseTransactionTakesItsAccount) {
  OldGroupSpec spec;
  spec.version = 300;
  spec.group = 110;
  spec.kind = 100;
  spec.properties = {{20, "2"}};
  spec.tables = {
      {100, {{11, "Account"}, {12, "Description"}}, {{{11, "1000"}, {12, "Bank"}}}, {}, {}},
      {101, {{11, "Category"}, {12, "Description"}}, {{{11, "S"}, {12, "Sales"}}}, {}, {}},
      {103,
       {{10, "Date"}, {12, "Description"}, {50, "A"}, {51, "B"}, {52, "C"}, {53, "D"}},
       {{{10, "20260110"}, {12, "Paid"}, {50, "100.00"}, {52, "1000"}},
        {{10, "20260111"}, {12, "Sold"}, {50, "40.00"}, {51, "1000"}, {52, "S"}}},
       {},
       {}},
  };
  QulCartella* file = OpenBytes("ie300.ac2", OldGroupFile(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType().group, 110);
  const BDTabDati* transactions = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(transactions, nullptr);
  int32_t paid = -1;
  ASSERT_TRUE(transactions->GetRows().FindRowByField(1012, W("Paid"), paid));
  EXPECT_EQ(Cell(transactions, paid, 1357), "1000");
  EXPECT_EQ(Cell(transactions, paid, 1351), "-100.00");
  EXPECT_EQ(Cell(transactions, paid, 1350), "");
  int32_t sold = -1;
  ASSERT_TRUE(transactions->GetRows().FindRowByField(1012, W("Sold"), sold));
  EXPECT_EQ(Cell(transactions, sold, 1357), "1000");
  EXPECT_EQ(Cell(transactions, sold, 1350), "S");
  EXPECT_EQ(Cell(transactions, sold, 1351), "40.00");
}

// A 4.00 file of kind 100.150 (double entry with a fixed second currency):
// settings table 50 with the 4.00 record columns, transactions without 1015.
OldGroupSpec DoubleEntry400() {
  OldGroupSpec spec;
  spec.version = 400;
  spec.group = 100;
  spec.kind = 150;
  spec.properties = {{10, "Muster AG"}, {20, "2"}, {25, "3"}};
  spec.records = {{20, {{1, "not kept"}}}};
  const std::vector<oldtest::OldColumn> keys = {{10, "Key1"}, {11, "Key2"}, {12, "Key3"}, {20, "Value"}};
  auto setting = [](const char* k1, const char* k2, const char* k3, const char* value) {
    return Fields{{10, k1}, {11, k2}, {12, k3}, {20, value}};
  };
  OldTable settings{50, keys, {}, {}, {}};
  settings.rows = {setting("CARTELLA", "DATIBASECARTELLA", "Intestazione1", "Muster AG"),
                   setting("CARTELLA", "DATIBASECARTELLA", "DecimaliImporto", "2"),
                   setting("CARTELLA", "DATIBASECARTELLA", "LangID_creazione", "9"),
                   setting("CARTELLA", "DATIBASECARTELLA", "LangID_current", "9"),
                   setting("CONTADATIBASE", "PERIODOCONTA", "DataInizio", "20260101"),
                   setting("CONTADATIBASE", "DIVISA", "DivisaBase", "CHF"),
                   setting("CONTADATIBASE", "DIVISA", "Divisa2", "EUR"),
                   setting("CONTADATIBASE", "DIVISA", "DecimaliImportiDivisa2", "2"),
                   setting("CONTADATIBASE", "DIVISA", "Divisa2_Molt", "1"),
                   setting("CONTADATIBASE", "DIVISA", "Divisa2_Cambio", "1.5"),
                   setting("MAINWINDOW", "PLACEMENT", "PosLeft", "5")};
  OldTable accounts{100, {{11, "Account"}, {12, "Description"}}, {{{11, "1000"}, {12, "Kasse"}}}, {}, {}};
  OldTable transactions{103,
                        {{10, "Date"}, {11, "Doc"}, {12, "Description"}, {50, "Debit"}, {51, "Credit"}, {52, "Amount"}},
                        {{{10, "20260105123"}, {11, "1"}, {12, "Einnahme"}, {50, "1000"}, {52, "80.00"}}},
                        {},
                        {}};
  transactions.viewId = 5;
  // The account card, totals, VAT codes and VAT report tables the kind needs.
  OldTable card{120, transactions.columns, {}, {}, {}};
  OldTable totals{150, {{11, "Account"}}, {}, {}, {}};
  OldTable codes{110, {{11, "VatCode"}, {16, "Rate"}}, {{{11, "V8"}, {16, "8"}}}, {}, {}};
  OldTable report{111, transactions.columns, {}, {}, {}};
  spec.tables = {settings, accounts, transactions, card, totals, codes, report};
  return spec;
}

TEST_F(OldGroupsTest, Version400FixedSecondCurrencyFileBecomesMultiCurrency) {
  QulCartella* file = OpenBytes("old400.ac2", OldGroupFile(DoubleEntry400()));
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsConverted());
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(Announced("4.00"));
  EXPECT_EQ(file->GetType().group, 100);
  EXPECT_EQ(file->GetType().kind, 130);
  EXPECT_EQ(file->GetProperties().StileDefault, 0);  // read back from the settings, which have none
  EXPECT_EQ(Utf8(file->GetCreationVersion()), "40000");

  const BDTabDati* rates = file->GetTable(TableIds::kExchangeRates);
  ASSERT_NE(rates, nullptr);
  ASSERT_GE(rates->GetRowCount(), 1);
  EXPECT_EQ(Cell(rates, 0, 1018), "CHF");
  EXPECT_EQ(Cell(rates, 0, 1010), "EUR");
  EXPECT_EQ(Cell(rates, 0, 1014), "1.5");
  EXPECT_EQ(Cell(rates, 0, 1015), "1.5");
  EXPECT_EQ(Cell(rates, 0, 1020), "1");
  EXPECT_EQ(Cell(rates, 0, 1022), "2");
  RigaList& store = file->GetSettingsTable()->GetRows();
  for (const char* key : {"Divisa2_Molt", "Divisa2_Cambio", "DecimaliImportiDivisa2"}) {
    EXPECT_EQ(Utf8(store.GetValueText(W("CONTADATIBASE"), W("DIVISA"), W(key))), "") << key;
  }
  EXPECT_EQ(Utf8(store.GetValueText(W("MAINWINDOW"), W("PLACEMENT"), W("PosLeft"))), "5");

  const BDTabDati* transactions = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(transactions, nullptr);
  ASSERT_GE(transactions->GetRowCount(), 1);
  EXPECT_EQ(Cell(transactions, 0, 1010), "20260105");  // cut to 8 characters
  EXPECT_EQ(Cell(transactions, 0, 1012), "Einnahme");
  EXPECT_EQ(Cell(transactions, 0, 1350), "1000");
  // Case A: 1015 to 1018 added hidden, one after the other.
  const int at = Position(transactions, 1015);
  ASSERT_GE(at, 0);
  EXPECT_EQ(Position(transactions, 1016), at + 1);
  EXPECT_EQ(Position(transactions, 1017), at + 2);
  EXPECT_EQ(Position(transactions, 1018), at + 3);
  for (int id : {1015, 1016, 1017, 1018}) {
    const ColonnaList* view = transactions->GetViews().FindView(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->FindColumn(id), nullptr) << id;
    EXPECT_FALSE(view->FindColumn(id)->IsVisible()) << id;
  }
  // View 5 is view 15; the names come from the current version.
  EXPECT_NE(transactions->GetViews().FindView(15), nullptr);
  EXPECT_EQ(transactions->GetViews().FindView(5), nullptr);
}

// A table header with its saved flag off (one changed byte) in a table the
// kind needs: the converted file takes the flags of a new file of its kind,
// so that its save holds the table's rows and opens again as it was. The
// exchange-rate table made for the fixed second currency takes the name a
// new file of the kind gives it, which commands look it up by.
TEST_F(OldGroupsTest, Version400TablesTakeTheFlagsAndNamesOfANewFileAndSaveAndOpenAgain) {
  for (int off : {1, 2}) {  // the index of the table written without the flag: Accounts, Transactions
    SCOPED_TRACE(off);
    files.app.Manager().CloseAllWithoutAsking();
    OldGroupSpec spec = DoubleEntry400();
    ASSERT_GT(spec.tables.size(), static_cast<size_t>(off));
    spec.tables[off].saved = false;
    const int id = spec.tables[off].id;
    QulCartella* file = OpenBytes("old400.ac2", OldGroupFile(spec));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetTable(id), nullptr);
    EXPECT_GE(file->GetTable(id)->GetRowCount(), 1);

    QulCartella* model = Make(file->GetType());
    ASSERT_NE(model, nullptr);
    for (int required : {TableIds::kAccounts, TableIds::kTransactions, TableIds::kExchangeRates}) {
      const BDTabDati* mine = file->GetTable(required);
      const BDTabDati* theirs = model->GetTable(required);
      ASSERT_NE(mine, nullptr) << required;
      ASSERT_NE(theirs, nullptr) << required;
      EXPECT_TRUE(mine->IsSaved()) << required;
      EXPECT_EQ(mine->IsShown(), theirs->IsShown()) << required;
      EXPECT_EQ(Utf8(mine->GetXmlName()), Utf8(theirs->GetXmlName())) << required;
      EXPECT_EQ(Utf8(mine->GetName()), Utf8(theirs->GetName())) << required;
    }
    EXPECT_NE(Utf8(file->GetTable(TableIds::kExchangeRates)->GetXmlName()), "");
    ASSERT_TRUE(files.app.Manager().CloseDocument(model, false));

    const std::string before = convtest::Snapshot(*file);
    const std::string saved = files.dir.File("saved.ac2");
    ASSERT_TRUE(file->Save(W(saved)));
    files.app.Manager().CloseAllWithoutAsking();
    QulCartella* again = files.Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(convtest::Snapshot(*again), before);
  }
}

// A 4.00 file whose account card or VAT report header says that neither
// its rows nor its structure are saved: the converted book keeps the table
// by its structure, as a new file of its kind does, and the save opens
// again with the same tables and rows.
TEST_F(OldGroupsTest, Version400TablesKeptByTheirStructureSaveAndOpenAgain) {
  for (const int id : {TableIds::kAccountCard, TableIds::kVatReport}) {
    SCOPED_TRACE(id);
    files.app.Manager().CloseAllWithoutAsking();
    OldGroupSpec spec = DoubleEntry400();
    bool found = false;
    for (OldTable& table : spec.tables) {
      if (table.id != id) continue;
      table.saved = false;
      found = true;
    }
    ASSERT_TRUE(found);
    QulCartella* file = OpenBytes("old400.ac2", OldGroupFile(spec));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetTable(id), nullptr);
    EXPECT_TRUE(file->GetTable(id)->HasKindFlag());
    const std::string before = convtest::Snapshot(*file);
    const std::string saved = files.dir.File("saved.ac2");
    ASSERT_TRUE(file->Save(W(saved)));
    files.app.Manager().CloseAllWithoutAsking();
    QulCartella* again = files.Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetTable(id), nullptr);
    EXPECT_EQ(convtest::Snapshot(*again), before);
  }
}

TEST_F(OldGroupsTest, Version400AccountCardOptionsAreKeptWithNewSpacingHeadersAndDateColumn) {
  SchedaConto_Parametri stored;
  stored.withoutTransactions = true;
  stored.onePerPage = false;
  stored.alphabetic = true;
  stored.repeatHeaders = false;
  stored.linesBeforeEnd = 9;
  stored.period.sortColumn = 1011;
  ContCampo record;
  stored.SaveToRecord(record, 0);
  OldGroupSpec spec = DoubleEntry400();
  // A stored object is a settings row of its own: the key columns and the
  // object's fields.
  Fields row = {{10, "CONTADATIBASE"}, {11, "SCHEDACONTOTUTTE"}};
  for (int key = record.NextKey(0); key != 0; key = record.NextKey(key)) row.push_back({key, Utf8(record.GetField(key))});
  ASSERT_GE(row.size(), 6u);
  spec.tables[0].rows.push_back(row);
  QulCartella* file = OpenBytes("cards400.ac2", OldGroupFile(spec));
  ASSERT_NE(file, nullptr);
  const SchedaConto_Parametri& cards = dbltest::Kind(*file).GetBaseData().SchedaContoTutte;
  EXPECT_TRUE(cards.withoutTransactions);
  EXPECT_FALSE(cards.onePerPage);
  EXPECT_TRUE(cards.alphabetic);
  EXPECT_TRUE(cards.repeatHeaders);
  EXPECT_EQ(cards.linesBeforeEnd, 3);
  EXPECT_EQ(cards.period.sortColumn, 1010);
  // Written in the current form: the settings store reads back the same.
  SchedaConto_Parametri saved;
  ASSERT_TRUE(file->GetSettingsTable()->GetRows().LoadObject(saved, W("CONTADATIBASE"), W("SCHEDACONTOTUTTE"), W("")));
  EXPECT_TRUE(saved.withoutTransactions);
  EXPECT_EQ(saved.linesBeforeEnd, 3);
  EXPECT_TRUE(saved.repeatHeaders);
  EXPECT_EQ(saved.period.sortColumn, 1010);
}

// Records what the status bar is told.
class ProgressLog : public IProgress {
 public:
  ProgressLog() : m_previous(Installed<IProgress>::Install(this)) {}
  ~ProgressLog() override { Installed<IProgress>::Install(m_previous); }
  void Begin(int steps, unsigned textId) override { begun.emplace_back(steps, textId); }
  void BeginText(const CStringW& /*text*/, int steps) override { begun.emplace_back(steps, 0u); }
  void Step(int /*n*/) override {}
  void SetPosition(int position) override { positions.push_back(position); }
  void End() override { ++ended; }
  std::vector<std::pair<int, unsigned>> begun;
  std::vector<int> positions;
  int ended = 0;

 private:
  IProgress* m_previous;
};

TEST_F(OldGroupsTest, ReadingOldGroupsShowsTheConversionAndTheFilePosition) {
  for (int version : {300, 400}) {
    SCOPED_TRACE(version);
    files.app.Manager().CloseAllWithoutAsking();
    OldGroupSpec spec = version == 300 ? DoubleEntry300() : DoubleEntry400();
    if (version == 300) spec.properties = {{10, "Rossi SA"}, {20, "2"}};  // no password
    OldTable& accounts = spec.tables[version == 300 ? 0 : 1];
    accounts.rows.clear();
    for (int i = 0; i < 31; ++i) accounts.rows.push_back({{11, std::to_string(1000 + i)}, {12, "Account"}});
    const std::vector<uint8_t> bytes = OldGroupFile(spec);
    std::vector<int> positions;
    {
      ProgressLog log;
      ASSERT_NE(OpenBytes("progress.ac2", bytes), nullptr);
      bool converting = false;
      for (const auto& [steps, text] : log.begun) {
        if (text == StringIds::kConvertingFile && steps == static_cast<int>(bytes.size())) converting = true;
      }
      EXPECT_TRUE(converting);
      EXPECT_EQ(log.ended, static_cast<int>(log.begun.size()));
      positions = log.positions;
    }
    // One position per table and one at the rows 0, 15 and 30 of the 31
    // accounts (the other tables have fewer than 15 rows); each within the
    // file and none going back.
    const size_t tables = spec.tables.size();
    size_t lists = 0;
    for (const OldTable& table : spec.tables) lists += table.rows.empty() ? 0 : 1;
    EXPECT_GE(positions.size(), tables + lists + 2);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    ASSERT_FALSE(positions.empty());
    EXPECT_GT(positions.front(), 0);
    EXPECT_LE(positions.back(), static_cast<int>(bytes.size()));
  }
}

// The fixture lacks every column the accounting upgrade looks for: 1015 (A),
// 1019 (B), 1052 (C), 1025 (D), 1034 of Accounts (E) and 1013 of the VAT
// report (F). A second fixture has them all and gets none of the additions.
TEST_F(OldGroupsTest, Version400AccountingUpgradeAddsOnlyWhatTheFileLacks) {
  // The old lock number and lock document (13 and 14, later 1050 and 1051)
  // are there; the two lock columns after them are not.
  OldGroupSpec lacking = DoubleEntry400();
  for (size_t i : {2u, 3u, 6u}) {
    lacking.tables[i].columns.push_back({13, "Lock"});
    lacking.tables[i].columns.push_back({14, "Lock doc"});
  }
  QulCartella* file = OpenBytes("lacking.ac2", OldGroupFile(lacking));
  ASSERT_NE(file, nullptr);
  const BDTabDati* t = file->GetTable(TableIds::kTransactions);
  const BDTabDati* c = file->GetTable(TableIds::kAccountCard);
  const BDTabDati* v = file->GetTable(TableIds::kVatReport);
  const BDTabDati* accounts = file->GetTable(TableIds::kAccounts);
  const BDTabDati* codes = file->GetTable(TableIds::kVatCodes);
  ASSERT_TRUE(t && c && v && accounts && codes);
  for (const BDTabDati* table : {t, c, v}) {
    SCOPED_TRACE(table->GetId());
    // Case C: 1052 after 1050 and 1053 after 1051. Case B: 1019 and 1024
    // after 1011; case D then puts 1027 after 1019 and 1026 after 1012.
    // (The kind adds columns of its own between them when the file loads.)
    EXPECT_EQ(InOrder(table, {1050, 1052, 1051, 1053}), (std::vector<int>{1050, 1052, 1051, 1053}));
    EXPECT_EQ(InOrder(table, {1011, 1019, 1027, 1024, 1012, 1026}),
              (std::vector<int>{1011, 1019, 1027, 1024, 1012, 1026}));
    EXPECT_EQ(Position(table, 1052), Position(table, 1050) + 1);
    EXPECT_EQ(Position(table, 1053), Position(table, 1051) + 1);
    EXPECT_EQ(Position(table, 1026), Position(table, 1012) + 1);
    for (int id : {1025, 1027, 1142}) EXPECT_GE(Position(table, id), 0) << id;
  }
  // Case E and the VAT-code column of Accounts.
  EXPECT_GE(Position(accounts, 1034), 0);
  EXPECT_GE(Position(accounts, 1042), 0);
  // Case F, then the views of the current VAT codes.
  const ColonnaList* codesView = codes->GetViews().FindView(1);
  ASSERT_NE(codesView, nullptr);
  ASSERT_NE(codesView->FindColumn(1010), nullptr);
  EXPECT_TRUE(codesView->FindColumn(1010)->IsVisible());
  // Display orders of the tables.
  const std::vector<std::pair<int, int>> orders = {{100, 1}, {103, 3}, {150, 5}, {110, 6}, {120, 8}, {111, 9}};
  for (const auto& [id, order] : orders) EXPECT_EQ(file->GetTable(id)->GetDisplayGroup(), order) << id;

  // The columns present: 15 and 19 become 1015 and 1019, 48 is 1048 then
  // the lock amount 1052, 34 of Accounts is 1034 (25 is 1025, then 1100).
  const size_t accountColumns = accounts->GetColumns().GetColumns().size();
  files.app.Manager().CloseAllWithoutAsking();
  OldGroupSpec complete = lacking;
  for (int id : {15, 19, 25, 48}) complete.tables[2].columns.push_back({id, "Old " + std::to_string(id)});
  complete.tables[1].columns.push_back({34, "Old 34"});
  QulCartella* whole = OpenBytes("complete.ac2", OldGroupFile(complete));
  ASSERT_NE(whole, nullptr);
  const BDTabDati* wt = whole->GetTable(TableIds::kTransactions);
  ASSERT_NE(wt, nullptr);
  // Cases A, B and C not applied; the columns stay where the file had them.
  // (Case D always applies to a 4.00 file: its 1025 is renumbered 1100.)
  for (int id : {1016, 1024, 1053}) EXPECT_LT(Position(wt, id), 0) << id;
  EXPECT_EQ(InOrder(wt, {1050, 1051, 1015, 1019, 1052}), (std::vector<int>{1050, 1051, 1015, 1019, 1052}));
  EXPECT_EQ(Position(wt, 1015), Position(wt, 1051) + 1);
  for (int id : {1015, 1019, 1052}) {
    int count = 0;
    for (const Colonna& column : wt->GetColumns().GetColumns()) count += column.GetColumnId() == id ? 1 : 0;
    EXPECT_EQ(count, 1) << id;
  }
  // Case E not applied: the file's own 1034 is the only one, as many
  // columns as where the upgrade added it.
  EXPECT_EQ(whole->GetTable(TableIds::kAccounts)->GetColumns().GetColumns().size(), accountColumns);
}

TEST_F(OldGroupsTest, Version400TablesTakeTheNamesOfANewFileOfTheirKind) {
  OldGroupSpec spec = DoubleEntry400();
  spec.tables[2].columns[2].name = "Old text";  // column 12, 1012 once renumbered
  spec.tables[2].columns.push_back({600, "Mine"});  // a user column: 4184
  QulCartella* file = OpenBytes("names.ac2", OldGroupFile(spec));
  ASSERT_NE(file, nullptr);
  DatiNuovaCartella params;
  file->FillNewFileParams(params);
  std::unique_ptr<QulCartella> model = CreateDocumentForType(params, false);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->InitNewFile());
  for (int id : {TableIds::kAccounts, TableIds::kTransactions, TableIds::kVatCodes}) {
    const BDTabDati* mine = file->GetTable(id);
    const BDTabDati* theirs = model->GetTable(id);
    ASSERT_TRUE(mine && theirs) << id;
    EXPECT_EQ(Utf8(mine->GetName()), Utf8(theirs->GetName())) << id;
    EXPECT_EQ(Utf8(mine->GetXmlName()), Utf8(theirs->GetXmlName())) << id;
  }
  const BDTabDati* t = file->GetTable(TableIds::kTransactions);
  const Colonna* description = t->GetColumns().FindColumn(1012);
  const Colonna* current = model->GetTable(TableIds::kTransactions)->GetColumns().FindColumn(1012);
  ASSERT_TRUE(description && current);
  // Same creation language: the current name and Id.
  EXPECT_EQ(Utf8(description->GetName()), Utf8(current->GetName()));
  EXPECT_EQ(Utf8(description->GetId()), Utf8(current->GetId()));
  // A column the new file has not: its own name, also as Id.
  const Colonna* mineColumn = t->GetColumns().FindColumn(4184);
  ASSERT_NE(mineColumn, nullptr);
  EXPECT_EQ(Utf8(mineColumn->GetName()), "Mine");
  EXPECT_EQ(Utf8(mineColumn->GetId()), "Mine");
}

// A 4.00 file of a kind, with its properties and a settings table (50) of
// the 4.00 key and value columns holding the rows given.
OldGroupSpec Spec400(int group, int kind, const Fields& properties, const std::vector<Fields>& settingRows) {
  OldGroupSpec spec;
  spec.version = 400;
  spec.group = group;
  spec.kind = kind;
  spec.properties = properties;
  OldTable settings{50, {{10, "Key1"}, {11, "Key2"}, {12, "Key3"}, {20, "Value"}}, settingRows, {}, {}};
  spec.tables = {settings};
  return spec;
}

// A 4.00 cash book: its table 100 is the old categories and becomes 101; a
// new, empty Accounts table is made.
TEST_F(OldGroupsTest, Version400CashBookGetsItsCategoriesAndANewAccountsTable) {
  OldGroupSpec spec = Spec400(130, 100, {{10, "Kiosk"}, {20, "2"}},
                              {{{10, "CARTELLA"}, {11, "DATIBASECARTELLA"}, {12, "DecimaliImporto"}, {20, "2"}}});
  OldTable categories{100, {{11, "Category"}, {12, "Description"}}, {{{11, "A"}, {12, "Food"}}, {{11, "B"}, {12, "Rent"}}}, {}, {}};
  OldTable transactions{103,
                        {{10, "Date"}, {12, "Description"}, {50, "Category"}, {51, "Income"}, {52, "Expense"}},
                        {{{10, "20260301"}, {12, "Bread"}, {50, "A"}, {52, "4.50"}}},
                        {},
                        {}};
  // The account card and totals every cash book binds.
  OldTable card{120, transactions.columns, {}, {}, {}};
  OldTable totals{150, {{11, "Account"}}, {}, {}, {}};
  spec.tables.insert(spec.tables.end(), {categories, transactions, card, totals});
  QulCartella* file = OpenBytes("cash400.ac2", OldGroupFile(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType().group, 130);
  const BDTabDati* moved = file->GetTable(TableIds::kCategories);
  ASSERT_NE(moved, nullptr);
  ASSERT_EQ(moved->GetRowCount(), 2);
  EXPECT_EQ(Cell(moved, 0, 1011), "A");
  EXPECT_EQ(Cell(moved, 1, 1012), "Rent");
  const BDTabDati* accounts = file->GetTable(TableIds::kAccounts);
  ASSERT_NE(accounts, nullptr);
  int32_t found = -1;
  EXPECT_FALSE(accounts->GetRows().FindRowByField(1011, W("A"), found));
  EXPECT_TRUE(accounts->GetColumns().HasColumn(1011));
  const BDTabDati* t = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(t, nullptr);
  ASSERT_GE(t->GetRowCount(), 1);
  EXPECT_EQ(Cell(t, 0, 1012), "Bread");
  EXPECT_EQ(Cell(t, 0, 1350), "A");
  EXPECT_EQ(Cell(t, 0, 1352), "4.50");
  // A cash book has no 1360 and 1361 columns.
  EXPECT_FALSE(t->GetColumns().HasColumn(1360));
  EXPECT_FALSE(t->GetColumns().HasColumn(1361));
}

// A 4.00 VAT-report file (135.100) is rebuilt as a new cash book with VAT:
// its transactions (amount moved from 1350 to 1351) and VAT codes are kept.
TEST_F(OldGroupsTest, Version400VatReportIsRebuiltAsCashBookWithVat) {
  OldGroupSpec spec = Spec400(135, 100, {{10, "Studio"}, {20, "2"}},
                              {{{10, "CARTELLA"}, {11, "DATIBASECARTELLA"}, {12, "Intestazione1"}, {20, "Studio"}}});
  OldTable categories{100, {{11, "Category"}}, {}, {}, {}};
  OldTable transactions{103,
                        {{10, "Date"}, {12, "Description"}, {50, "Amount"}},
                        {{{10, "20260401"}, {12, "Fee"}, {50, "200.00"}}, {{10, "20260402"}, {12, "Paper"}, {50, "-20.00"}}},
                        {},
                        {}};
  OldTable codes{110, {{11, "VatCode"}, {16, "Rate"}}, {{{11, "V8"}, {16, "8"}}}, {}, {}};
  spec.tables.insert(spec.tables.end(), {categories, transactions, codes});
  QulCartella* file = OpenBytes("vat400.ac2", OldGroupFile(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsConverted());
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(Announced("4.00"));
  EXPECT_EQ(file->GetType().group, 130);
  EXPECT_EQ(file->GetType().kind, 110);
  EXPECT_EQ(Utf8(file->GetOptionFields().GetField(QulCartella::kOptionVatReport)), "");
  EXPECT_EQ(Utf8(file->GetProperties().Intestazione1), "Studio");
  const BDTabDati* t = file->GetTable(TableIds::kTransactions);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetRowCount(), 2);
  EXPECT_EQ(Cell(t, 0, 1012), "Fee");
  EXPECT_EQ(Cell(t, 0, 1351), "200.00");
  EXPECT_EQ(Cell(t, 0, 1350), "");
  EXPECT_EQ(Cell(t, 1, 1351), "-20.00");
  const BDTabDati* vat = file->GetTable(TableIds::kVatCodes);
  ASSERT_NE(vat, nullptr);
  int32_t v8 = -1;
  ASSERT_TRUE(vat->GetRows().FindRowByField(1011, W("V8"), v8));
  EXPECT_EQ(Cell(vat, v8, 1016), "8");
  // Saved and opened again, it is an ordinary current file.
  const std::string saved = files.dir.File("vat-saved.ac2");
  ASSERT_TRUE(file->Save(W(saved)));
  const std::string before = convtest::Snapshot(*file);
  files.app.Manager().CloseAllWithoutAsking();
  QulCartella* again = files.Open(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(convtest::Snapshot(*again), before);
}

TEST_F(OldGroupsTest, Version400FileSavesAndReopensIdentical) {
  QulCartella* file = OpenBytes("old400.ac2", OldGroupFile(DoubleEntry400()));
  ASSERT_NE(file, nullptr);
  const std::string before = convtest::Snapshot(*file);
  const std::string saved = files.dir.File("saved.ac2");
  ASSERT_TRUE(file->Save(W(saved)));
  files.app.Manager().CloseAllWithoutAsking();
  QulCartella* again = files.Open(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(convtest::Snapshot(*again), before);
  EXPECT_FALSE(again->IsModified());
}

TEST_F(OldGroupsTest, StepsThatCannotRunAreNamedAndTheFileStillOpens) {
  struct Case {
    const char* what;
    OldGroupSpec spec;
    const char* step;
  };
  OldGroupSpec noTransactions = DoubleEntry300();
  noTransactions.properties = {{10, "Rossi SA"}, {20, "2"}};  // no password
  noTransactions.tables.pop_back();
  OldGroupSpec noSettings = DoubleEntry400();
  noSettings.tables.erase(noSettings.tables.begin());
  const std::vector<Case> cases = {
      {"3.00 without transactions", noTransactions, "Lock columns of the transactions"},
      {"4.00 without settings", noSettings, "Settings of the old version"},
  };
  for (const Case& c : cases) {
    files.app.Manager().CloseAllWithoutAsking();
    files.messages.Clear();
    QulCartella* file = OpenBytes("partial.ac2", OldGroupFile(c.spec));
    ASSERT_NE(file, nullptr) << c.what;
    EXPECT_TRUE(file->IsConverted()) << c.what;
    EXPECT_TRUE(file->IsModified()) << c.what;
    bool named = false;
    for (size_t i = 0; i < files.messages.Count(); ++i) {
      if (files.messages.Id(i) == static_cast<int>(StringIds::kMsgConversionStepNotDone) &&
          files.messages.Item(i) == c.step) {
        named = true;
      }
    }
    EXPECT_TRUE(named) << c.what;
    int32_t cash = -1;
    EXPECT_TRUE(file->GetTable(TableIds::kAccounts)->GetRows().FindRowByField(1011, W("1000"), cash)) << c.what;
  }
}

TEST_F(OldGroupsTest, DamagedOldFilesAreRefusedWithTheOpenMessage) {
  std::vector<uint8_t> truncated = OldGroupFile(DoubleEntry400());
  truncated.resize(truncated.size() - 40);
  OldGroupSpec open = DoubleEntry400();
  open.closeFileGroup = false;
  OldGroupSpec noEnd = DoubleEntry400();
  noEnd.endRecord = false;
  OldGroupSpec farColumn = DoubleEntry400();
  farColumn.tables[1].columns.push_back({9000, "Too far"});
  OldGroupSpec twoOnOneId = DoubleEntry400();
  twoOnOneId.tables[2].columns.push_back({60, "Sixty"});  // becomes 1360
  twoOnOneId.tables[2].columns.push_back({1360, "Kept"});
  oldfiles::OldVersionWriter noGroup(400, 100, 100);
  noGroup.Record(9999, 0);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"truncated", truncated},
      {"groups that never close", OldGroupFile(open)},
      {"no end record", OldGroupFile(noEnd)},
      {"column id outside the ids", OldGroupFile(farColumn)},
      {"two columns on one id", OldGroupFile(twoOnOneId)},
      {"no file group", noGroup.bytes},
  };
  for (const auto& [what, bytes] : cases) {
    files.messages.Clear();
    EXPECT_EQ(OpenBytes("bad.ac2", bytes), nullptr) << what;
    ASSERT_GT(files.messages.Count(), 0u) << what;
    EXPECT_EQ(files.messages.Id(files.messages.Count() - 1), static_cast<int>(StringIds::kMsgInvalidFormat)) << what;
  }
  EXPECT_EQ(files.app.Manager().GetCount(), 0);
}

}  // namespace
