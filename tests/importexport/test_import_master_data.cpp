// Exchange rates, VAT codes, accounts and categories imported from another
// file or from a text with column headers: the options dialogs, the merge
// rules of each table, their messages and the one undo step of each import.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportaCambi.h"
#include "importexport/ImportaCodiciIva.h"
#include "importexport/ImportaConti.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// The options dialogs of the three imports as the test scripts them.
class MasterDataDialogs : public IImportDialogs {
 public:
  // Only the tests that go through ImportData get here. The prepared request replaces the one
  // passed in, and the call does not count in "shown", which stands for options dialogs alone.
  bool ShowImportFile(ContBase&, RigaList&, ImportRequest& request) override {
    request = fileRequest;
    return true;
  }
  // The editor changes the importer's own working options in place, as a user would in the dialog,
  // and runs before the answer is given. With ok set to false the importer therefore gets edited
  // options together with a refusal.
  bool ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri& working) override {
    ++shown;
    shownCategories = working.categories;
    if (editAccounts) editAccounts(working);
    return ok;
  }
  bool ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri& working, const ListaContCampo& dates) override {
    ++shown;
    // Cleared first, so the list holds the dates of the last dialog only. An entry reads
    // "key=text", for example "20240630=30.06.24"; the entry with the empty key stands for the
    // most recent rates.
    shownDates.clear();
    for (int32_t i = 0; i < dates.GetCount(); ++i) {
      ContCampo entry;
      dates.Get(i, entry);
      shownDates.push_back(Utf8(entry.GetField(1)) + "=" + Utf8(entry.GetField(3)));
    }
    if (editRates) editRates(working);
    return ok;
  }
  bool ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri& working) override {
    ++shown;
    if (editVatCodes) editVatCodes(working);
    return ok;
  }

  // The answer of the three options dialogs: true is OK, false is Cancel.
  bool ok = true;
  int shown = 0;
  bool shownCategories = false;
  std::vector<std::string> shownDates;
  ImportRequest fileRequest;
  // An editor left empty leaves the options as the importer loaded them. The dialogs test it
  // before the call, since calling an empty std::function throws.
  std::function<void(Dlg_ImportaConti_Parametri&)> editAccounts;
  std::function<void(Dlg_ImportaCambi_Parametri&)> editRates;
  std::function<void(Dlg_ImportaCodIva_Parametri&)> editVatCodes;

 private:
  // Declared last, so it is built after the other fields and destroyed before them: as long as it
  // exists, the editors and the request the dialogs use exist too.
  ScopedInstall<IImportDialogs> m_swap{this};
};

// The common ground of the rates, VAT code, account and category tests. A test builds a source
// book, saves and closes it, then runs an importer on the current book with scripted options. It
// compares the table as text lines, the messages and the undo steps with what it expects.
class ImportMasterDataTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  // The other files may also be exchange-rate histories and address books.
  ImportMasterDataTest()
      : m_previousBook(SetFileKindMaker(FileKindClass::kQulRubrica, nullptr)),
        m_previousRates(SetFileKindMaker(FileKindClass::kStoricoCambi, nullptr)) {
    // The initialisers above passed nullptr only to get the previous makers back. That leaves both
    // kinds without a maker until these two calls, so they must come before a test creates or
    // opens such a file.
    InstallAddressBookKind();
    InstallRateHistoryKind();
    // With the dialog off, messages only collect in the list, where MessageLines reads them.
    messages.Manager().showDialog = false;
  }
  ~ImportMasterDataTest() override {
    // The makers are set by a free function, not on an object of this fixture, so without this
    // step they would stay in place for the tests that follow.
    SetFileKindMaker(FileKindClass::kQulRubrica, m_previousBook);
    SetFileKindMaker(FileKindClass::kStoricoCambi, m_previousRates);
  }

  // A new double-entry book of the type with the test chart.
  ContDoppia& MakeMasterBook(QulCartella*& file, const TipoCartella& type) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    dbltest::BuildChart(kind);
    // What building the chart may have left in the history or in the modified flag is dropped
    // here. The tests count undo steps and check IsModified, and both must speak of the import
    // alone.
    file->GetUndoHistory().Clear();
    file->SetModified(false);
    return kind;
  }

  // Saves the book under the name and closes it; answers the full path.
  std::string SaveAndClose(QulCartella* file, const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(file->SaveAs(W(path), false, false));
    // The pointer must not be used after this. The source is closed before the import, so a later
    // IsOpen on its path tells whether the importer closed the file it had opened itself.
    app.Manager().CloseDocument(file, false);
    return path;
  }

  // The rows of the table as "v1|v2|..." of the columns.
  static std::vector<std::string> Rows(const BDTabDati* table, const std::vector<int>& columns) {
    // An empty field still takes its place between the bars: a rate without reference currency and
    // date reads "EUR||-1|1.10|1.08|1.12|".
    std::vector<std::string> out;
    for (const auto& row : table->GetRows()) {
      std::string line;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) line += '|';
        line += Utf8(row->GetField(columns[c]));
      }
      out.push_back(line);
    }
    return out;
  }

  // Replaces the whole table. Each row must give a value for each column, as the values are read
  // by the column's index without a check; an empty string leaves the field unset. The rows are
  // written past the undo history and the modified flag: NothingNewIsNoChange expects no step and
  // an unmodified file after a SetUp that uses this.
  static void SetRows(BDTabDati* table, const std::vector<int>& columns, const std::vector<std::vector<const char*>>& rows) {
    table->GetRows().RemoveAll();
    for (const auto& values : rows) {
      Riga row;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (values[c][0] != '\0') row.SetField(columns[c], W(values[c]));
      }
      table->GetRows().AppendRow(row, true);
    }
  }

  // The messages as "id:row:item".
  std::vector<std::string> MessageLines() {
    // Rows count from 0: "7530:1:USD" is a message about the second row of the table. A message
    // that belongs to no row, such as the refusal of a whole file, has -1 in that place.
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) {
      // A refusal of an imported text names the line of the file ("L3").
      const TipoMessaggio* message = messages.At(n);
      const std::string place = importtest::MessagePlace(*message);
      out.push_back(std::to_string(messages.Id(n)) + ":" + place + ":" + messages.Item(n));
    }
    return out;
  }

  bool IsOpen(const std::string& path) { return app.Manager().FindOpenFile(W(path)) != nullptr; }

  // The importers show their options only when there is an active window; a test sets "active" to
  // false to act as if there were none.
  importtest::ImportWindowHost windows;
  MasterDataDialogs dialogs;

 private:
  FileKindMaker m_previousBook;
  FileKindMaker m_previousRates;
};

// --- Exchange rates ---

const std::vector<int> kRateColumns = {acc::rate::kCurrency, acc::rate::kCurrencyReference, acc::rate::kMultiplier,
                                       acc::rate::kRate,     acc::rate::kRateMin,           acc::rate::kRateMax,
                                       acc::rate::kDate};

// The tests set dialogs.editRates first, because the options dialog opens while the importer runs,
// and then import from the saved source into the book's rates table.
class ImportRatesTest : public ImportMasterDataTest {
 protected:
  // The current file: rates of EUR (against the base currency CHF), USD
  // with multiplier 100, JPY and a dated EUR rate. The other file: current
  // EUR and USD rates, and a series of 30 June with EUR and GBP.
  void SetUp() override {
    QulCartella* source = nullptr;
    ContDoppia& sourceKind = MakeMasterBook(source, TipoCartella(100, 120, 100));
    // The differences from the current file are on purpose: EUR has the same multiplier in both,
    // USD has 1 here and 100 there, JPY is missing here and GBP is missing there. EUR also has
    // both an undated and a dated rate, which tell the two choices of date apart.
    SetRows(sourceKind.GetExchangeRates(), kRateColumns,
            {{"EUR", "CHF", "-1", "1.10", "1.08", "1.12", ""},
             {"USD", "CHF", "1", "0.90", "", "", ""},
             {"EUR", "CHF", "-1", "1.07", "", "", "20240630"},
             {"GBP", "CHF", "1", "1.15", "", "", "20240630"}});
    sourcePath = SaveAndClose(source, "rates.ac2");
    ContDoppia& kind = MakeMasterBook(file, TipoCartella(100, 120, 100));
    // The two EUR rows leave the reference currency empty. The import treats that as the base
    // currency, so they match the source's "EUR against CHF" and still keep the field empty
    // afterwards.
    SetRows(kind.GetExchangeRates(), kRateColumns,
            {{"EUR", "", "-1", "1.05", "1.01", "1.06", ""},
             {"USD", "CHF", "100", "88", "", "", ""},
             {"JPY", "CHF", "1", "0.006", "", "", ""},
             {"EUR", "", "-1", "1.00", "", "", "20231231"}});
    rates = kind.GetExchangeRates();
    // The rows as text before an import; undo must bring back exactly these.
    before = Rows(rates, kRateColumns);
  }

  bool ImportFromFile() {
    // Each call makes a new importer, so a second import can know of the first only through what
    // the book itself keeps.
    ImportaCambi importer(dbltest::Kind(*file), W(sourcePath), false);
    return importer.FromFile();
  }

  // An exchange-rate history with the rows, saved and closed: its path
  // (empty when it could not be made).
  std::string SaveHistory(const std::vector<std::vector<const char*>>& rows) {
    QulCartella* history = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 200, 100)), false);
    auto* historyKind = history != nullptr ? dynamic_cast<StoricoCambi*>(history->GetAction()) : nullptr;
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is reported
    // as an empty path, which the callers assert on.
    if (historyKind == nullptr) return {};
    SetRows(historyKind->GetRatesTable(), kRateColumns, rows);
    return SaveAndClose(history, "history.ac2");
  }

  // The file's current rates substituted for the table's.
  bool SubstituteCurrentRates(const std::string& path) {
    dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
      p.substitute = true;
      p.addRows = false;
      // An empty date chooses the most recent rates, the entry with the empty key in the dialog's
      // list.
      p.date = CStringW();
    };
    ImportaCambi importer(dbltest::Kind(*file), W(path), false);
    return importer.FromFile();
  }

  QulCartella* file = nullptr;
  BDTabDati* rates = nullptr;
  std::string sourcePath;
  std::vector<std::string> before;
};

TEST_F(ImportRatesTest, SubstituteTakesTheMostRecentRatesAndReportsTheOthers) {
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = CStringW();
  };
  ASSERT_TRUE(ImportFromFile());
  // The source has two rows of 30 June, but the date is listed once. The most recent rates come
  // first, under an empty key.
  EXPECT_EQ(dialogs.shownDates,
            (std::vector<std::string>{"=Most recent exchange rates", "20240630=30.06.24"}));
  // Only the book's undated rows take part. The EUR row of 20231231 keeps its 1.00 and gets no
  // message, although the source has a EUR rate. A row that is reported keeps its values: USD
  // stays at 88.
  EXPECT_EQ(Rows(rates, kRateColumns), (std::vector<std::string>{"EUR||-1|1.10|1.08|1.12|",
                                                                  "USD|CHF|100|88|||",
                                                                  "JPY|CHF|1|0.006|||",
                                                                  "EUR||-1|1.00|||20231231"}));
  // USD: the multiplier differs; JPY: not among the imported rates.
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"7530:1:USD", "7530:2:JPY"}));
  // The row with a different multiplier gets the same text as one whose currency is missing.
  EXPECT_EQ(messages.Text(0).find("Currency not found in the exchange rate history file") != std::string::npos, true);
  EXPECT_FALSE(IsOpen(sourcePath));
  EXPECT_TRUE(file->IsModified());

  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoUpdateExchangeRates));
  // One undo takes back all the replaced rates.
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Rows(rates, kRateColumns), before);
}

TEST_F(ImportRatesTest, SubstituteAtAChosenDateAndTheChoiceIsKeptForTheSource) {
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = W("20240630");
  };
  ASSERT_TRUE(ImportFromFile());
  // EUR takes the series' rate with its empty minimum and maximum.
  EXPECT_EQ(Rows(rates, kRateColumns)[0], "EUR||-1|1.07|||");
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"7530:1:USD", "7530:2:JPY"}));

  // The next import of the same file starts with the options chosen.
  Dlg_ImportaCambi_Parametri stored;
  // The options are kept in the importing book under the path of the source, so both are needed to
  // find them again.
  ASSERT_TRUE(stored.LoadFromDocument(*file, W(sourcePath)));
  EXPECT_TRUE(stored.substitute);
  EXPECT_FALSE(stored.addRows);
}

TEST_F(ImportRatesTest, AddRowsTakesTheNewCurrenciesOfTheDateOnce) {
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = false;
    p.addRows = true;
    p.date = W("20240630");
  };
  ASSERT_TRUE(ImportFromFile());
  std::vector<std::string> expected = before;
  // EUR is known already, so of the two rates of 30 June only GBP is new. It comes in without its
  // date, as a current rate, and goes to the end of the table.
  expected.push_back("GBP|CHF|1|1.15|||");
  EXPECT_EQ(Rows(rates, kRateColumns), expected);
  EXPECT_TRUE(messages.Ids().empty());

  // The same rates again add nothing: no change, no undo step.
  EXPECT_FALSE(ImportFromFile());
  EXPECT_EQ(Rows(rates, kRateColumns), expected);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Rows(rates, kRateColumns), before);
}

TEST_F(ImportRatesTest, BothActionsMakeOneUndoStep) {
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = true;
    p.date = CStringW();
  };
  ASSERT_TRUE(ImportFromFile());
  // No undated imported rate is new (EUR and USD exist): only the rates
  // change.
  EXPECT_EQ(Rows(rates, kRateColumns).size(), 4u);
  EXPECT_EQ(Rows(rates, kRateColumns)[0], "EUR||-1|1.10|1.08|1.12|");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Rows(rates, kRateColumns), before);
}

TEST_F(ImportRatesTest, CancelledOrWithoutWindowNothingChanges) {
  dialogs.ok = false;
  EXPECT_FALSE(ImportFromFile());
  // The count shows that the first import got as far as the options and was refused there.
  EXPECT_EQ(dialogs.shown, 1);
  windows.active = false;
  dialogs.ok = true;
  EXPECT_FALSE(ImportFromFile());
  // Still 1: without an active window the import ends before the options appear, even though they
  // would now be accepted.
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_EQ(Rows(rates, kRateColumns), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_FALSE(IsOpen(sourcePath));
  Dlg_ImportaCambi_Parametri stored;
  // Options are stored only by an import that goes ahead; a cancelled one leaves nothing for the
  // next time.
  EXPECT_FALSE(stored.LoadFromDocument(*file, W(sourcePath)));
}

TEST_F(ImportRatesTest, AFileWithoutRatesIsRefused) {
  QulCartella* plain = nullptr;
  // This type of book has no exchange rates table, unlike the type with 120 used in SetUp.
  MakeMasterBook(plain, TipoCartella(100, 100, 100));
  const std::string path = SaveAndClose(plain, "plain.ac2");
  ImportaCambi importer(dbltest::Kind(*file), W(path), false);
  EXPECT_FALSE(importer.FromFile());
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"9424:-1:" + path}));
  // The refusal comes before the options, and the file that was opened for the check is closed
  // again.
  EXPECT_EQ(dialogs.shown, 0);
  EXPECT_FALSE(IsOpen(path));
  EXPECT_EQ(Rows(rates, kRateColumns), before);
}

TEST_F(ImportRatesTest, RatesFromAnExchangeRateHistory) {
  const std::string path =
      SaveHistory({{"EUR", "CHF", "-1", "1.09", "", "", ""}, {"JPY", "CHF", "1", "0.0062", "", "", ""}});
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(SubstituteCurrentRates(path));
  EXPECT_EQ(Rows(rates, kRateColumns), (std::vector<std::string>{"EUR||-1|1.09|||",
                                                                  "USD|CHF|100|88|||",
                                                                  "JPY|CHF|1|0.0062|||",
                                                                  "EUR||-1|1.00|||20231231"}));
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"7530:1:USD"}));
  EXPECT_FALSE(IsOpen(path));
}

// A history that quotes the currency the other way round (CHF against
// USD, 100 CHF = 9000 USD) gives the book's USD row (multiplier 100:
// 1 CHF = Rate x 100 USD) the rates that say the same: 1 CHF = 90 USD is a
// rate of 0.9, and the minimum and maximum likewise.
TEST_F(ImportRatesTest, AHistoryRowTheOtherWayRoundGivesTheSameRates) {
  const std::string path = SaveHistory({{"CHF", "USD", "-100", "9000", "8800", "9200", ""}});
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(SubstituteCurrentRates(path));
  // In numbers: 9000 / 100 = 90 USD for 1 CHF, and 90 / 100 = 0.9 for the book's multiplier. The
  // same steps turn 8800 into 0.88 and 9200 into 0.92. A calculated rate is written with twelve
  // decimals, unlike one copied as it stands.
  EXPECT_EQ(Rows(rates, kRateColumns),
            (std::vector<std::string>{"EUR||-1|1.05|1.01|1.06|", "USD|CHF|100|0.900000000000|0.880000000000|0.920000000000|",
                                      "JPY|CHF|1|0.006|||", "EUR||-1|1.00|||20231231"}));
  // USD is found through the reversed pair and gets no message. EUR and JPY are not in this
  // history, so they are reported and keep their rates.
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"7530:0:EUR", "7530:2:JPY"}));
}

TEST_F(ImportRatesTest, RatesFromATextWithHeaders) {
  const std::string path = dir.File("rates.txt");
  // The columns are named by the headers, in an order and number of their own. Minimum and maximum
  // are not among them, so the EUR row loses its 1.01 and 1.06. USD has the book's multiplier of
  // 100 here and is therefore replaced, unlike in the import from the other book.
  savetest::WriteBytes(path,
                       "Currency\tCurrencyReference\tMultiplier\tRate\tDate\n"
                       "EUR\tCHF\t-1\t1.11\t\n"
                       "USD\tCHF\t100\t89.5\t\n"
                       "JPY\tCHF\t1\t0.0061\t\n");
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = CStringW();
  };
  ImportaCambi importer(dbltest::Kind(*file), W(path), false);
  // The values are checked as cells of the table: rates take its six
  // decimals, and a negative multiplier (the rate read the other way) is
  // taken as written. Every row comes in.
  EXPECT_TRUE(importer.FromText());
  EXPECT_EQ(Rows(rates, kRateColumns), (std::vector<std::string>{"EUR||-1|1.110000|||",
                                                                  "USD|CHF|100|89.500000|||",
                                                                  "JPY|CHF|1|0.006100|||",
                                                                  "EUR||-1|1.00|||20231231"}));
  EXPECT_EQ(MessageLines(), std::vector<std::string>());

  // A text that cannot be read changes nothing.
  messages.Manager().Clear(true);
  const std::vector<std::string> now = Rows(rates, kRateColumns);
  // The file does not exist: one message, and the rates of the import before it stay.
  ImportaCambi missing(dbltest::Kind(*file), W(dir.File("none.txt")), false);
  EXPECT_FALSE(missing.FromText());
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgFileNotFound}));
  EXPECT_EQ(Rows(rates, kRateColumns), now);
}

// A rate of zero or below converts no amount the right way round (a NOK
// sale at -11.5 booked income on the debit side): from the import dialog's
// rates text and from an exchange-rate history alike, such a row is refused
// by its line with the rate as written, the book's rate stays and the
// import answers false; the other rows come in.
TEST_F(ImportRatesTest, RatesOfZeroOrBelowFromATextOrAHistoryAreRefusedByTheirLine) {
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = CStringW();
  };
  const std::string text = dir.File("rates.txt");
  // USD and JPY are both currencies of the book with matching multipliers, so the sign and the
  // zero are the only grounds for the refusal.
  savetest::WriteBytes(text,
                       "Currency\tCurrencyReference\tMultiplier\tRate\tDate\n"
                       "USD\tCHF\t100\t-1.25\t\n"
                       "JPY\tCHF\t1\t0\t\n");
  {
    ImportaCambi importer(dbltest::Kind(*file), W(text), false);
    EXPECT_FALSE(importer.FromText());
  }
  EXPECT_EQ(Rows(rates, kRateColumns), before);
  std::vector<std::string> said;
  for (size_t i = 0; i < messages.Count(); ++i) said.push_back(messages.Text(i));
  // At least two, not exactly two: the test fixes the refusals at the head of the list and leaves
  // open what may follow them.
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "An exchange rate must be greater than zero");
  EXPECT_EQ(said[1], "An exchange rate must be greater than zero");
  // Lines of a text count from 1 with the headers as the first, so the USD row is L2 and the JPY
  // row L3. The item is the rate as the text has it.
  EXPECT_EQ(MessageLines()[0], "21540:L2:-1.25");
  EXPECT_EQ(MessageLines()[1], "21540:L3:0");

  messages.Manager().Clear(true);
  const std::string history = SaveHistory({{"USD", "CHF", "100", "-1.25", "", "", ""}});
  ASSERT_FALSE(history.empty());
  EXPECT_FALSE(SubstituteCurrentRates(history));
  EXPECT_EQ(Rows(rates, kRateColumns), before);
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "An exchange rate must be greater than zero");
  // A history has no header line, so its first row is L1.
  EXPECT_EQ(MessageLines()[0], "21540:L1:-1.25");
}

TEST_F(ImportRatesTest, TheImportCommandReachesTheRatesImport) {
  // Target and source code together lead ImportData to the rates importer. It takes the path from
  // the request that ShowImportFile hands over, then opens the same options dialog as a direct
  // import.
  dialogs.fileRequest.target = ImportTarget::kExchangeRates;
  dialogs.fileRequest.sourceCode = static_cast<int>(ImportSourceCode::kRatesFile);
  dialogs.fileRequest.fileName = W(sourcePath);
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = CStringW();
  };
  EXPECT_TRUE(ImportData(dbltest::Kind(*file)));
  EXPECT_EQ(Rows(rates, kRateColumns)[0], "EUR||-1|1.10|1.08|1.12|");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoUpdateExchangeRates));
}

// The boxes shown, as the user reads them.
class RecordingMessageBox : public IMsgDialog {
 public:
  // The bool is left as it came in. Only the text is recorded, so a test can count the boxes and
  // read them.
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
    shown.push_back(Utf8(fullText));
    return 1;
  }
  std::vector<std::string> shown;
};

// A box said for an earlier refusal never comes again after unrelated work:
// the import's money check puts the messages said before back in the list,
// but as the old news they are, without a box.
TEST_F(ImportRatesTest, AnEarlierRefusalIsNotShownAgainAfterASuccessfulImport) {
  // Only rates the other file has: the import has nothing to say.
  SetRows(rates, kRateColumns, {{"EUR", "", "-1", "1.05", "1.01", "1.06", ""}});
  RecordingMessageBox box;
  MsgMgr& manager = messages.Manager();
  // Kept to be put back at the end, since the box is a local object and the manager holds only a
  // pointer to it.
  IMsgDialog* previous = manager.GetDialog();
  manager.SetDialog(&box);
  // The fixture switches boxes off; here they are the point of the test.
  manager.showDialog = true;
  // The third character is the letter o, not a zero, which makes the input no number.
  CStringW typed(u"12o.00");
  EXPECT_FALSE(rates->ValidateCellInput(0, acc::rate::kRate, typed));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_NE(box.shown[0].find("\"12o.00\""), std::string::npos) << box.shown[0];
  EXPECT_NE(box.shown[0].find("Must be a numeric value"), std::string::npos) << box.shown[0];
  // The number of messages before the import. It must be the same afterwards: the earlier refusal
  // is neither lost nor listed twice.
  const size_t listed = manager.GetCount();

  manager.BeginUserAction();  // the user's next action: the import
  dialogs.fileRequest.target = ImportTarget::kExchangeRates;
  dialogs.fileRequest.sourceCode = static_cast<int>(ImportSourceCode::kRatesFile);
  dialogs.fileRequest.fileName = W(sourcePath);
  dialogs.editRates = [](Dlg_ImportaCambi_Parametri& p) {
    p.substitute = true;
    p.addRows = false;
    p.date = CStringW();
  };
  EXPECT_TRUE(ImportData(dbltest::Kind(*file)));
  EXPECT_EQ(Rows(rates, kRateColumns)[0], "EUR||-1|1.10|1.08|1.12|");
  // Still the one box of the refused input. A second one would mean that the import had announced
  // the old message again.
  EXPECT_EQ(box.shown.size(), 1u) << box.shown.back();
  // The refusal is still listed in the messages window.
  EXPECT_EQ(manager.GetCount(), listed);
  EXPECT_EQ(messages.Text(0), "Must be a numeric value");
  manager.SetDialog(previous);
}

// --- VAT codes ---

const std::vector<int> kVatColumns = {acc::vatcode::kGroup, acc::vatcode::kVatCode, acc::vatcode::kDescription,
                                      acc::vatcode::kGr, acc::vatcode::kVatRate};

// The current book has two codes and two total rows. The total rows have no code, only a group and
// a description, so the tests also cover how rows without a code are matched.
class ImportVatCodesTest : public ImportMasterDataTest {
 protected:
  void SetUp() override {
    ContDoppia& kind = MakeMasterBook(file, TipoCartella(100, 110, 100));
    codes = kind.GetVatCodes();
    SetRows(codes, kVatColumns,
            {{"", "V8", "Sales 8%", "1", "8.00"},
             {"", "D8", "Purchases 8%", "2", "8.00"},
             {"1", "", "Total sales", "", ""},
             {"2", "", "Total purchases", "", ""}});
    before = Rows(codes, kVatColumns);
  }

  std::string SaveSource(const std::vector<std::vector<const char*>>& rows) {
    QulCartella* source = nullptr;
    ContDoppia& sourceKind = MakeMasterBook(source, TipoCartella(100, 110, 100));
    SetRows(sourceKind.GetVatCodes(), kVatColumns, rows);
    return SaveAndClose(source, "codes.ac2");
  }

  QulCartella* file = nullptr;
  BDTabDati* codes = nullptr;
  std::vector<std::string> before;
};

TEST_F(ImportVatCodesTest, NewCodesGoAfterTheLastCodeFoundOrAtTheirOwnPosition) {
  // The book's rows are V8, D8 and the two totals, at positions 0 to 3. The import keeps a place
  // that moves along: V3 goes in at 0, V8 is found at 1, V2 and V1 go to 2 and 3, and "Total
  // purchases" is by then at 6. The Gr row lands at 7, the empty row sets the place back to 6, and
  // X9 goes to 7, pushing the Gr row to 8.
  const std::string path = SaveSource({
      {"", "V3", "Sales 3%", "1", "3.00"},         // before any match: at its own position 0
      {"", "V8", "Other text", "1", "7.70"},       // found (row 1 now): kept as it is
      {"", "V2", "Sales 2%", "1", "2.00"},         // after V8
      {"", "V1", "Sales 1%", "1", "1.00"},         // after V2
      {"", "", "Total purchases", "", ""},         // found by its description
      {"", "", "", "G", ""},                       // only a Gr: no key, after the total (row 7)
      {"", "", "", "", ""},                        // empty: the place becomes its own position 6
      {"", "X9", "Exempt", "", "0.00"},            // after row 6, before the Gr row
  });
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = true;
    p.replaceAll = false;
  };
  ImportaCodiciIva importer(dbltest::Kind(*file), W(path), false);
  ASSERT_TRUE(importer.FromFile());
  // Rows that were found keep all their values: V8 still has "Sales 8%" and 8.00, not the source's
  // "Other text" and 7.70, and the total keeps the group 2 that the source row lacks.
  EXPECT_EQ(Rows(codes, kVatColumns), (std::vector<std::string>{
                                          "|V3|Sales 3%|1|3.00",
                                          "|V8|Sales 8%|1|8.00",
                                          "|V2|Sales 2%|1|2.00",
                                          "|V1|Sales 1%|1|1.00",
                                          "|D8|Purchases 8%|2|8.00",
                                          "1||Total sales||",
                                          "2||Total purchases||",
                                          "|X9|Exempt||",  // a rate of 0 is kept as a typed 0 is: empty
                                          "|||G|",
                                      }));
  // New codes can affect amounts throughout the book, so the import asks for a complete
  // recalculation.
  EXPECT_TRUE(dbltest::Kind(*file).GetBaseData().DeveRicalcolareTutto);
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoImportVatCodes));
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Rows(codes, kVatColumns), before);
}

// Replacing drops the book's rows, matched or not, and takes the source's in their order. Removing
// and adding make one step together, so a single undo brings back the four old rows.
TEST_F(ImportVatCodesTest, ReplaceAllTakesTheSourceRowsInOneStep) {
  const std::vector<std::vector<const char*>> source = {{"", "A1", "Alpha", "1", "7.70"},
                                                        {"1", "", "Total", "", ""}};
  const std::string path = SaveSource(source);
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = false;
    p.replaceAll = true;
  };
  ImportaCodiciIva importer(dbltest::Kind(*file), W(path), false);
  ASSERT_TRUE(importer.FromFile());
  EXPECT_EQ(Rows(codes, kVatColumns), (std::vector<std::string>{"|A1|Alpha|1|7.70", "1||Total||"}));
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Rows(codes, kVatColumns), before);
}

// The other book's user columns "Note" (4096) and "Region" (4097) meet this
// book's "Region" (4096) and "Note" (4097, up to 8 characters): values go by
// the column's name, never by its number; a row whose note this book would
// cut stops the import, which then changes nothing and names the row.
TEST_F(ImportVatCodesTest, UserColumnsComeByTheirNamesAndARowThatCannotComeWholeChangesNothing) {
  // Adds a text column with the given id to the table's views. A maxLength of 0 leaves the column
  // without a limit of its own.
  const auto addText = [](BDTabDati* table, const char* name, int id, int maxLength) {
    TipoDato type(TipoDato::kText);
    if (maxLength > 0) type.SetMaxLength(maxLength);
    table->GetViews().InsertColumnAfter(Colonna(W(name), id, type, 200), 0);
  };
  // The ids are crossed with those of the source on purpose: copying by number would put the note
  // under Region and the region under Note.
  addText(codes, "Region", 4096, 0);
  addText(codes, "Note", 4097, 8);
  // Makes a source whose Note holds up to 40 characters, so the long note is whole in its own book
  // and only too long for this one. Both calls save under the same name.
  const auto saveSource = [&](const char* note) {
    QulCartella* source = nullptr;
    ContDoppia& sourceKind = MakeMasterBook(source, TipoCartella(100, 110, 100));
    BDTabDati* sourceCodes = sourceKind.GetVatCodes();
    addText(sourceCodes, "Note", 4096, 40);
    addText(sourceCodes, "Region", 4097, 0);
    SetRows(sourceCodes, kVatColumns, {{"", "V5", "Sales 5%", "1", "5.00"}});
    sourceCodes->GetRows().GetAt(0)->SetField(4096, W(note));
    sourceCodes->GetRows().GetAt(0)->SetField(4097, W("North"));
    return SaveAndClose(source, "named.ac2");
  };
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = true;
    p.replaceAll = false;
  };
  const std::vector<int> columns = {acc::vatcode::kVatCode, 4096, 4097};
  const std::vector<std::string> unchanged = Rows(codes, columns);
  {
    ImportaCodiciIva importer(dbltest::Kind(*file), W(saveSource("a much longer note")), false);
    EXPECT_FALSE(importer.FromFile());
    EXPECT_EQ(Rows(codes, columns), unchanged);
    // The first message names the row, the column and the limit of 8 that the 18 characters
    // exceed. Rows count from 1 in this text, while MessageLines counts from 0.
    ASSERT_EQ(messages.Count(), 2u);
    TipoMessaggio first = *messages.At(0);
    EXPECT_EQ(first.FormatText().ToStdUtf8(),
              "[VAT codes : Source row 1, Column Note] \"a much longer note\" Longer than the column holds (8 "
              "characters): the value would be cut; the row was not imported");
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
    // The refusal comes before the first change, so there is no step to undo and nothing to save.
    EXPECT_FALSE(file->IsModified());
  }
  messages.Manager().Clear(true);
  ImportaCodiciIva importer(dbltest::Kind(*file), W(saveSource("short")), false);
  ASSERT_TRUE(importer.FromFile());
  // V5 matches no row and none was found before it, so it goes to its own position 0. Column 4096
  // is this book's Region and gets "North"; 4097 is its Note and gets "short".
  EXPECT_EQ(Rows(codes, columns).front(), "V5|North|short");
}

TEST_F(ImportVatCodesTest, NothingNewIsNoChange) {
  // V8 is found by its code and "Total sales" by its description. The different text "Sales" is no
  // reason for a change, because adding never touches a row that was found.
  const std::string path = SaveSource({{"", "V8", "Sales", "", ""}, {"", "", "Total sales", "", ""}});
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = true;
    p.replaceAll = false;
  };
  ImportaCodiciIva importer(dbltest::Kind(*file), W(path), false);
  EXPECT_FALSE(importer.FromFile());
  EXPECT_EQ(Rows(codes, kVatColumns), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_FALSE(file->IsModified());
}

TEST_F(ImportVatCodesTest, AFileWithoutVatCodesIsRefused) {
  QulCartella* plain = nullptr;
  // A book of this type has no VAT code table. It is refused for the whole file, with the path as
  // the item, before the options are shown.
  MakeMasterBook(plain, TipoCartella(100, 100, 100));
  const std::string path = SaveAndClose(plain, "novat.ac2");
  ImportaCodiciIva importer(dbltest::Kind(*file), W(path), false);
  EXPECT_FALSE(importer.FromFile());
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"5669:-1:" + path}));
  EXPECT_EQ(messages.Text(0).find("The file doesn't have a VAT Code Table") != std::string::npos, true);
  EXPECT_FALSE(IsOpen(path));
  EXPECT_EQ(dialogs.shown, 0);
}

TEST_F(ImportVatCodesTest, CodesFromATextWithHeaders) {
  const std::string path = dir.File("codes.txt");
  savetest::WriteBytes(path, "VatCode\tDescription\tVatRate\nV8\tSales\t8\nV5\tReduced\t5\n");
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = true;
    p.replaceAll = false;
  };
  ImportaCodiciIva importer(dbltest::Kind(*file), W(path), false);
  ASSERT_TRUE(importer.FromText());
  std::vector<std::string> expected = before;
  // V8 is found at position 0, so V5 goes right after it. Group and Gr are not in the text and
  // stay empty, and the rate 5 is written with two decimals.
  expected.insert(expected.begin() + 1, "|V5|Reduced||5.00");
  EXPECT_EQ(Rows(codes, kVatColumns), expected);
}

TEST_F(ImportVatCodesTest, TheImportCommandReachesTheVatCodesImport) {
  const std::string path = dir.File("codes.txt");
  savetest::WriteBytes(path, "VatCode\tDescription\nV8\tSales\n");
  dialogs.fileRequest.target = ImportTarget::kVatCodes;
  dialogs.fileRequest.sourceCode = static_cast<int>(ImportSourceCode::kTextWithHeaders);
  dialogs.fileRequest.fileName = W(path);
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = false;
    p.replaceAll = true;
  };
  EXPECT_TRUE(ImportData(dbltest::Kind(*file)));
  // The single row of the text takes the place of all four. Columns the text does not name are
  // empty, even for V8, which had a rate before.
  EXPECT_EQ(Rows(codes, kVatColumns), (std::vector<std::string>{"|V8|Sales||"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportVatCodes));
}

// --- Accounts and categories ---

const std::vector<int> kAccountColumns = {acc::account::kGroup, acc::account::kAccount, acc::account::kDescription,
                                          acc::account::kGr, acc::account::kOpening, acc::account::kBalance};

// The current book is a small chart with accounts 1000, 1010 and 2000, their groups 10 and 20, and
// the totals 1 and 2 above them. The balance column is calculated, so the tests also see whether
// groups add up after an import.
class ImportAccountsTest : public ImportMasterDataTest {
 protected:
  void SetUp() override {
    ContDoppia& kind = MakeMasterBook(file, TipoCartella(100, 100, 100));
    accounts = kind.GetAccounts();
    SetRows(accounts, kAccountColumns,
            {{"", "1000", "Cash", "10", "100.00", ""},
             {"", "1010", "Post", "10", "", ""},
             {"10", "", "Liquid assets", "1", "", ""},
             {"", "2000", "Loans", "20", "-100.00", ""},
             {"20", "", "Liabilities", "2", "", ""},
             {"1", "", "Total assets", "", "", ""},
             {"2", "", "Total liabilities", "", "", ""}});
    // Calculates the balances before "before" is taken, so the text lines hold them. The history
    // and the modified flag are cleared once more after this, since the book's rows have changed
    // since MakeMasterBook.
    kind.RecheckAll();
    file->GetUndoHistory().Clear();
    file->SetModified(false);
    before = Rows(accounts, kAccountColumns);
  }

  std::string SaveSource(const std::vector<std::vector<const char*>>& rows) {
    QulCartella* source = nullptr;
    ContDoppia& sourceKind = MakeMasterBook(source, TipoCartella(100, 100, 100));
    SetRows(sourceKind.GetAccounts(), kAccountColumns, rows);
    return SaveAndClose(source, "chart.ac2");
  }

  QulCartella* file = nullptr;
  BDTabDati* accounts = nullptr;
  std::vector<std::string> before;
};

TEST_F(ImportAccountsTest, NewAccountsLandAfterTheLastMatchAndTextsAndOpeningsAreReplaced) {
  // The place moves as with the VAT codes: 0900 goes to 0, 1000 is found at 1, 1020 goes to 2. The
  // skipped cost centre does not move the place, so 1030 goes to 3. Group 20 is by then at 7, and
  // 2010 follows it at 8, below the group's own row.
  const std::string path = SaveSource({
      {"", "0900", "Petty cash", "10", "20.00", ""},  // before any match: own position 0
      {"", "1000", "Cash box", "10", "150.00", ""},   // found: description and opening replaced
      {"", "1020", "Bank", "10", "300.00", ""},       // new: after 1000
      {"", ",P1", "Project", "", "", ""},             // cost centre: skipped
      {"", "1030", "Savings", "10", "", ""},          // new: after 1020
      {"20", "", "Debts", "2", "", ""},               // group found: description replaced
      {"", "2010", "Suppliers", "20", "-50.00", ""},  // new: after group 20
  });
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = true;
    p.replaceOpening = true;
    p.addNew = true;
    p.includeCostCentres = false;
  };
  ImportaConti importer(dbltest::Kind(*file), W(path), false, false);
  ASSERT_TRUE(importer.FromFile());
  // Balances and group totals must be brought up to date before they are read.
  file->RefreshComputedData();
  // Group 10 adds up 20 + 150 + 300 = 470, as 1030 and 1010 have no opening. Group 20 adds -100
  // and -50 to -150, and counts 2010 although it stands below the group's row. The totals 1 and 2
  // take these sums on.
  EXPECT_EQ(Rows(accounts, kAccountColumns), (std::vector<std::string>{
                                                 "|0900|Petty cash|10|20.00|20.00",
                                                 "|1000|Cash box|10|150.00|150.00",
                                                 "|1020|Bank|10|300.00|300.00",
                                                 "|1030|Savings|10||",
                                                 "|1010|Post|10||",
                                                 "10||Liquid assets|1|470.00|470.00",
                                                 "|2000|Loans|20|-100.00|-100.00",
                                                 "20||Debts|2|-150.00|-150.00",
                                                 "|2010|Suppliers|20|-50.00|-50.00",
                                                 "1||Total assets||470.00|470.00",
                                                 "2||Total liabilities||-150.00|-150.00",
                                             }));
  EXPECT_TRUE(dialogs.shown == 1 && !dialogs.shownCategories);
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoImportAccounts));
  ASSERT_TRUE(undo.Undo());
  // Undo brings back the rows; the balances in "before" are calculated, so they need another
  // refresh before the comparison.
  file->RefreshComputedData();
  EXPECT_EQ(Rows(accounts, kAccountColumns), before);
}

TEST_F(ImportAccountsTest, CostCentresComeOnlyWithTheOptionAndNothingIsReplacedWithout) {
  const std::string path = SaveSource({
      {"", "1000", "Cash box", "10", "150.00", ""},
      {"", ",P1", "Project", "", "", ""},
  });
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = false;
    p.replaceOpening = false;
    p.addNew = true;
    p.includeCostCentres = true;
  };
  ImportaConti importer(dbltest::Kind(*file), W(path), false, false);
  ASSERT_TRUE(importer.FromFile());
  std::vector<std::string> expected = before;
  // The comma at the start of ",P1" is what marks a cost centre. It goes after the found account
  // 1000, which keeps "Cash" and 100.00 because both replacements are off.
  expected.insert(expected.begin() + 1, "|,P1|Project|||");
  EXPECT_EQ(Rows(accounts, kAccountColumns), expected);
}

TEST_F(ImportAccountsTest, WithoutAddingNewAccountsOnlyTheFoundRowsChange) {
  const std::string path = SaveSource({{"", "1000", "Cash box", "10", "150.00", ""}, {"", "1020", "Bank", "10", "", ""}});
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = true;
    p.replaceOpening = false;
    p.addNew = false;
  };
  ImportaConti importer(dbltest::Kind(*file), W(path), false, false);
  ASSERT_TRUE(importer.FromFile());
  std::vector<std::string> expected = before;
  // Only the description changes: the opening of 150.00 is ignored, and 1020 is left out because
  // it would be a new row.
  expected[0] = "|1000|Cash box|10|100.00|100.00";
  EXPECT_EQ(Rows(accounts, kAccountColumns), expected);
}

TEST_F(ImportAccountsTest, InAFileWithForeignCurrenciesTheOpeningInTheAccountsCurrencyIsReplaced) {
  QulCartella* source = nullptr;
  ContDoppia& sourceKind = MakeMasterBook(source, TipoCartella(100, 120, 100));
  // 999.00 does not fit 100.00 EUR on purpose. If the import copied the base currency opening, the
  // check below would find 999.00 instead of the 102.00 the book works out (100.00 x 1.02).
  SetRows(sourceKind.GetAccounts(), {acc::account::kAccount, acc::account::kCurrency, acc::account::kOpening,
                                     acc::account::kOpeningCurrency},
          {{"1010", "EUR", "999.00", "100.00"}});
  const std::string path = SaveAndClose(source, "currencies.ac2");
  QulCartella* target = nullptr;
  ContDoppia& kind = MakeMasterBook(target, TipoCartella(100, 120, 100));
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = false;
    p.replaceOpening = true;
    p.addNew = false;
  };
  ImportaConti importer(kind, W(path), false, false);
  ASSERT_TRUE(importer.FromFile());
  int32_t row = -1;
  // The target is a book with the full test chart, not the short one of SetUp, so the account is
  // looked up and not taken from a fixed position.
  ASSERT_TRUE(kind.GetAccounts()->GetRows().FindRowByField(acc::account::kAccount, W("1010"), row));
  const Riga* account = kind.GetAccounts()->GetRows().GetAt(row);
  EXPECT_EQ(Utf8(account->GetField(acc::account::kOpeningCurrency)), "100.00");
  // The opening in the base currency is the kind's own (at the opening
  // rate of EUR, 1.02), not the source's.
  EXPECT_EQ(Utf8(account->GetField(acc::account::kOpening)), "102.00");
  EXPECT_EQ(target->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportAccounts));
}

TEST_F(ImportAccountsTest, AFileOfAnotherKindIsRefused) {
  // An address book is no accounting file.
  QulCartella* labels = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, 120, 100)), false);
  ASSERT_NE(labels, nullptr);
  const std::string path = SaveAndClose(labels, "labels.ac2");
  // Drops what creating and saving the address book may have said, so that only the importer's
  // refusal is compared.
  messages.Manager().Clear(true);
  ImportaConti importer(dbltest::Kind(*file), W(path), false, false);
  EXPECT_FALSE(importer.FromFile());
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"9421:-1:" + path}));
  EXPECT_FALSE(IsOpen(path));
  EXPECT_EQ(Rows(accounts, kAccountColumns), before);
}

TEST_F(ImportAccountsTest, AccountsFromATextWithHeaders) {
  const std::string path = dir.File("chart.txt");
  // This text is separated by semicolons, the rates text by tabs: the import works out the
  // separator from the text.
  savetest::WriteBytes(path, "Account;Description;Gr;Opening\n1000;Cash box;10;-5\n1015;Card;10;12.5\n");
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = true;
    p.replaceOpening = true;
    p.addNew = true;
  };
  ImportaConti importer(dbltest::Kind(*file), W(path), false, false);
  ASSERT_TRUE(importer.FromText());
  file->RefreshComputedData();
  const std::vector<std::string> rows = Rows(accounts, kAccountColumns);
  // Seven rows and one new account. Account 1000 takes a negative opening in place of its 100.00,
  // and 1015 follows it as the row after the last match.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "|1000|Cash box|10|-5.00|-5.00");
  EXPECT_EQ(rows[1], "|1015|Card|10|12.50|12.50");
}

// A group comes in with the rows of its file, wherever it stands in it: the
// guide's chart (examples/accounts.txt) names each group in the rows above
// the group's own row, and imported into an empty chart no row is in error
// and every group totals its accounts.
TEST_F(ImportAccountsTest, GroupsFurtherDownTheFileAreFoundByTheRowsAbove) {
  accounts->GetRows().RemoveAll();
  // The rows were removed directly from the table, so the key indexes are rebuilt to keep the
  // import from matching accounts that are gone.
  dbltest::Kind(*file).RebuildKeyIndexes(true);
  messages.Manager().Clear(true);
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.addNew = true;
    p.replaceOpening = true;
  };
  ImportaConti importer(dbltest::Kind(*file), W(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/guide/examples/accounts.txt"),
                        false, false);
  ASSERT_TRUE(importer.FromText());
  // Texts are compared instead of a count, so a failing run shows which message came for which
  // item.
  std::vector<std::string> shown;
  for (size_t i = 0; i < messages.Count(); ++i) shown.push_back(messages.Text(i) + " " + messages.Item(i));
  EXPECT_EQ(shown, std::vector<std::string>());
  file->RefreshComputedData();
  std::vector<std::string> groups;
  // The group is the first column, so a line that starts with a bar is a row without a group. With
  // six columns a line has at least five bars, so row[0] exists.
  for (const std::string& row : Rows(accounts, kAccountColumns))
    if (row[0] != '|') groups.push_back(row);
  // The totals climb from group to group: 10 goes into 1, and 28 into 2. Both go into 01, where
  // 4350.00 and -4350.00 cancel out. A balance of zero is shown as empty, as 01 and 00 have it.
  EXPECT_EQ(groups, (std::vector<std::string>{"10||Current and fixed assets|1|4350.00|4350.00",
                                              "1||Total assets|01|4350.00|4350.00", "20||Short-term liabilities|2||",
                                              "28||Own capital|2|-4350.00|-4350.00",
                                              "2||Total liabilities|01|-4350.00|-4350.00",
                                              "01||Profit or loss of the balance sheet|00||", "3||Total income|02||",
                                              "4||Total expenses|02||",
                                              "02||Profit or loss of the profit and loss statement|00||",
                                              "00||Difference (zero when the book balances)|||"}));
}

TEST_F(ImportAccountsTest, TheImportCommandReachesTheAccountsImport) {
  const std::string path = SaveSource({{"", "1020", "Bank", "10", "", ""}});
  dialogs.fileRequest.target = ImportTarget::kAccounts;
  dialogs.fileRequest.sourceCode = static_cast<int>(ImportSourceCode::kAccountsFile);
  dialogs.fileRequest.fileName = W(path);
  // Only addNew is set; the other options stay as the importer loaded them. 1020 is the one new
  // account, which makes eight rows.
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) { p.addNew = true; };
  EXPECT_TRUE(ImportData(dbltest::Kind(*file)));
  EXPECT_EQ(Rows(accounts, kAccountColumns).size(), 8u);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportAccounts));
}

}  // namespace

namespace {

using importtest::W;

// Categories go through the accounts importer as well; its last argument makes it work on the
// categories of both files.
class ImportCategoriesTest : public ImportMasterDataTest {
 protected:
  // A cash book with categories, and another one to import from.
  QulCartella* MakeCashBook(const std::vector<std::vector<const char*>>& categories) {
    QulCartella* book = Make(TipoCartella(130, 100, 100));
    EXPECT_NE(book, nullptr);
    // Books of this type are cash books, not double-entry ones, so the helper MakeMasterBook
    // cannot be used and the kind is taken as ContBase.
    auto* kind = dynamic_cast<ContBase*>(book->GetAction());
    SetRows(kind->GetCategories(), kCategoryColumns, categories);
    book->GetUndoHistory().Clear();
    book->SetModified(false);
    return book;
  }

  // The categories use the column ids of the accounts. Opening and balance are left out here.
  const std::vector<int> kCategoryColumns = {acc::account::kGroup, acc::account::kAccount, acc::account::kDescription,
                                             acc::account::kGr};
  // Provides the cash book kind for as long as the test object lives; MakeCashBook and the
  // reopening of the saved source depend on it.
  yeartest::ScopedCashBookKind cashBookKind;
};

TEST_F(ImportCategoriesTest, CategoriesComeFromTheCategoriesOfTheOtherFileAndNoOpeningIsWritten) {
  QulCartella* source = MakeCashBook({{"", "3000", "Sales of goods", "3"}, {"", "3100", "Services", "3"}});
  const std::string path = SaveAndClose(source, "cash.ac2");
  QulCartella* file = MakeCashBook({{"", "3000", "Sales", "3"}, {"3", "", "Revenue", ""}});
  auto* kind = dynamic_cast<ContBase*>(file->GetAction());
  dialogs.editAccounts = [](Dlg_ImportaConti_Parametri& p) {
    p.replaceDescription = true;
    // Switched on to show that it has no effect on categories: the import must still succeed and
    // give no message.
    p.replaceOpening = true;
    p.addNew = true;
  };
  ImportaConti importer(*kind, W(path), false, true);
  ASSERT_TRUE(importer.FromFile());
  EXPECT_TRUE(dialogs.shownCategories);
  // 3000 is found and takes the new description, 3100 goes right after it, and the group row,
  // which the source lacks, stays last.
  EXPECT_EQ(Rows(kind->GetCategories(), kCategoryColumns),
            (std::vector<std::string>{"|3000|Sales of goods|3", "|3100|Services|3", "3||Revenue|"}));
  EXPECT_TRUE(messages.Ids().empty());
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportAccounts));
}

}  // namespace

namespace {

// A VAT code whose VAT account this book lacks would book its VAT nowhere:
// from a text or from another file, it is refused by its row and nothing is
// imported; a code on an account of the chart comes in.
TEST_F(ImportVatCodesTest, ACodeWhoseVatAccountThisBookLacksIsRefusedAndNothingChanges) {
  dialogs.editVatCodes = [](Dlg_ImportaCodIva_Parametri& p) {
    p.addNew = true;
    p.replaceAll = false;
  };
  const std::string path = dir.File("vat-accounts.txt");
  // Account 2000 is in the chart and 2299 is not. V5 is in order by itself, so its absence
  // afterwards shows that one refused row stops the whole import.
  savetest::WriteBytes(path, "VatCode\tDescription\tVatRate\tVatAccount\nV5\tReduced\t5\t2000\nV9\tOther\t9\t2299\n");
  messages.Clear();
  ImportaCodiciIva text(dbltest::Kind(*file), W(path), false);
  EXPECT_FALSE(text.FromText());
  EXPECT_EQ(Rows(codes, kVatColumns), before);
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{std::to_string(StringIds::kMsgVatAccountNotFoundRow) + ":L3:2299",
                                                      std::to_string(StringIds::kMsgImportRowsRefused) + ":-1:"}));

  // The same text without the refused row, so the missing account is the only difference between
  // the two imports.
  savetest::WriteBytes(path, "VatCode\tDescription\tVatRate\tVatAccount\nV5\tReduced\t5\t2000\n");
  ImportaCodiciIva fine(dbltest::Kind(*file), W(path), false);
  EXPECT_TRUE(fine.FromText());
  EXPECT_EQ(Rows(codes, kVatColumns).size(), before.size() + 1);
}

}  // namespace
