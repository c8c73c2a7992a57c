// The exchange-rate history kind: a new file's table and views, a new rate
// series (what it appends, its undo step, the dates it accepts), the sorts,
// the trimming of typed text, and the currency list with its choice lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/CurrencyList.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "shell/CommandIds.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

using savetest::Utf8;
using savetest::W;
namespace rate = acc::rate;

// One rate row as the texts of its cells. An empty date makes a current rate, which a new series
// copies; a date such as "20250101" makes the row part of the history.
struct RateSpec {
  const char* currency;
  const char* reference;
  const char* date;
  const char* description;
};

Riga RateRow(const RateSpec& spec) {
  Riga row;
  row.SetField(rate::kCurrency, W(spec.currency));
  row.SetField(rate::kCurrencyReference, W(spec.reference));
  row.SetField(rate::kDate, W(spec.date));
  row.SetField(rate::kDescription, W(spec.description));
  return row;
}

// One line per row: currency, reference, date, description, and "bold" for
// a bold row.
std::vector<std::string> Lines(const BDTabDati& table) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < table.GetRowCount(); ++i) {
    const Riga& row = *table.GetRows().GetAt(i);
    std::string line = Utf8(row.GetField(rate::kCurrency)) + "|" + Utf8(row.GetField(rate::kCurrencyReference)) +
                       "|" + Utf8(row.GetField(rate::kDate)) + "|" + Utf8(row.GetField(rate::kDescription));
    if (row.textStyle & TextStyleBoldBit) line += "|bold";
    // Any protection other than none is written out, so a comparison of lines also shows whether a
    // copied row took over the protection of its source.
    if (row.protection != Riga::kNotProtected) line += "|protected";
    lines.push_back(line);
  }
  return lines;
}

// Each test gets a fresh history file made through the application's document manager. A test that
// closes file must not use Kind() or Rates() afterwards, since both go through that pointer.
class RateHistoryTest : public ::testing::Test {
 protected:
  RateHistoryTest() {
    // SetFileKindMaker hands back the maker it replaces, so the call with null serves to keep the
    // old one for the destructor. The kind has to be installed before the file is created, or the
    // file would not get a StoricoCambi as its action.
    m_previous = SetFileKindMaker(FileKindClass::kStoricoCambi, nullptr);
    InstallRateHistoryKind();
    file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 200, 100)), false);
  }
  ~RateHistoryTest() override { SetFileKindMaker(FileKindClass::kStoricoCambi, m_previous); }

  StoricoCambi& Kind() { return *dynamic_cast<StoricoCambi*>(file->GetAction()); }
  BDTabDati& Rates() { return *file->GetTable(TableIds::kExchangeRates); }
  // Puts the rows straight into the row list, in place of the empty row of a new file or the rows
  // of an earlier case. Tests therefore read their row and undo counts after this call.
  void Fill(std::initializer_list<RateSpec> rows) {
    RigaList& list = Rates().GetRows();
    list.RemoveAll();
    for (const RateSpec& spec : rows) list.AppendRow(RateRow(spec), true);
  }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  QulCartella* file = nullptr;

 private:
  FileKindMaker m_previous = nullptr;
};

TEST_F(RateHistoryTest, NewFileHasTheRateTableWithItsTwoViews) {
  ASSERT_NE(file, nullptr);
  ASSERT_NE(dynamic_cast<StoricoCambi*>(file->GetAction()), nullptr);
  EXPECT_EQ(file->GetFirstTableId(), TableIds::kExchangeRates);
  EXPECT_EQ(file->GetKindCode(), QulCartella::kKindExchangeRates);
  BDTabDati& table = Rates();
  EXPECT_EQ(Kind().GetRatesTable(), &table);
  EXPECT_EQ(Utf8(table.GetXmlName()), "ExchangeRates");
  EXPECT_EQ(table.GetRowCount(), 1);
  EXPECT_TRUE(table.IsSaved());
  EXPECT_TRUE(table.IsShown());
  const TipoVisteList& views = table.GetViews();
  ASSERT_EQ(views.GetViewCount(), 2);
  EXPECT_EQ(views.GetCurrentViewId(), 1);
  EXPECT_EQ(views.GetDisplayMode(), 2);
  // FindView takes the id of a view, not its position: there are two views, and their ids are 1
  // and 12.
  const ColonnaList* base = views.FindView(1);
  const ColonnaList* complete = views.FindView(12);
  ASSERT_NE(base, nullptr);
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(Utf8(complete->GetName()), "Complete");
  // The history form: the Date shown, no RateOpening.
  EXPECT_TRUE(base->FindColumn(rate::kDate)->IsVisible());
  EXPECT_FALSE(base->HasColumn(rate::kRateOpening));
  for (int column : {rate::kRateMin, rate::kRateMax}) {
    EXPECT_FALSE(base->FindColumn(column)->IsVisible()) << column;
    EXPECT_TRUE(complete->FindColumn(column)->IsVisible()) << column;
  }
  EXPECT_EQ(Kind().GetMenuId(0), 7500);
  EXPECT_EQ(Kind().GetMenuTitleId(0), 7510);
  // Only position 0 has a menu and a title; the kind answers 0 for positions 1 to 9.
  for (int n = 1; n < 10; ++n) {
    EXPECT_EQ(Kind().GetMenuId(n), 0);
    EXPECT_EQ(Kind().GetMenuTitleId(n), 0);
  }
}

TEST_F(RateHistoryTest, NewSeriesOnDatedRowsOnlyAppendsNothingAndMakesNoUndoStep) {
  // Two rows have a date and the third has neither currency nor reference, so none of them counts
  // as a current rate to copy.
  Fill({{"USD", "EUR", "20250101", "Dollar"}, {"CHF", "EUR", "20250101", "Franc"}, {"", "", "", "Note"}});
  const std::vector<std::string> before = Lines(Rates());
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  // The date is a valid one, so the false result comes from having nothing to copy. The row count
  // and the undo count must both stay, which means no blank or heading row may be added before the
  // rows to copy are known.
  EXPECT_FALSE(Kind().AppendRateSeries(W("20250301")));
  EXPECT_EQ(Lines(Rates()), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
}

TEST_F(RateHistoryTest, NewSeriesCopiesTheCurrentRatesAndUndoRemovesExactlyThem) {
  // Of these five rows three are copied. The pound row is dated and belongs to the history, the
  // third has only a description, and the fourth qualifies by its reference alone.
  Fill({{"USD", "EUR", "", "Dollar"},
        {"GBP", "EUR", "20240101", "Pound"},
        {"", "", "", "Only a description"},
        {"", "EUR", "", "Reference only"},
        {"CHF", "EUR", "", "Franc"}});
  // Set after Fill, so the source line ends in "|protected" while the expected copy does not: the
  // new row must be open to editing.
  Rates().GetRows().GetAt(4)->protection = Riga::kProtected;
  const std::vector<std::string> before = Lines(Rates());
  const size_t steps = file->GetUndoHistory().GetUndoCount();

  ASSERT_TRUE(Kind().AppendRateSeries(W("20250301")));
  std::vector<std::string> expected = before;
  // A series adds an empty row, a bold heading that carries the date, and then the copies in the
  // order of their sources. Here that makes 5 + 2 + 3 = 10 rows.
  for (const char* line : {"|||", "||20250301|New exchange rate series|bold", "USD|EUR|20250301|Dollar",
                           "|EUR|20250301|Reference only", "CHF|EUR|20250301|Franc"}) {
    expected.push_back(line);
  }
  EXPECT_EQ(Lines(Rates()), expected);
  EXPECT_TRUE(file->IsModified());
  ASSERT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);

  // One step takes back all five added rows. The lines compared include the protection of the
  // source row, so undo must leave that alone too.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Lines(Rates()), before);
}

TEST_F(RateHistoryTest, SeriesDateIsReadAsStoredOrInTheUsersFormat) {
  // The user's short date form of 1 March 2025, as the grid shows it.
  CStringW local(u"20250301");
  // Rewrites the text in place from the stored form to the form of the machine's locale, so this
  // case follows the settings of the computer the test runs on.
  local.FormatDateLocaleLongYear();
  const struct {
    std::string typed;
    const char* stored;  // null: refused
  } cases[] = {
      {"20250301", "20250301"},
      {" 20250301 ", "20250301"},
      {Utf8(local), "20250301"},
      {"2025-03-01", "20250301"},
      {"20250230", nullptr},
      {"2025.03.01", nullptr},
      {"01.03.20251", nullptr},
      {"next week", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // Refilled for each case, so every count starts from one row. An accepted date gives 1 + 1
    // blank + 1 heading + 1 copy = 4 rows, with the date in rows 2 and 3.
    Fill({{"USD", "EUR", "", "Dollar"}});
    const size_t steps = file->GetUndoHistory().GetUndoCount();
    // The recorded messages pile up over the cases, so each case looks only at what was added
    // after this count.
    const size_t count = messages.Count();
    const bool appended = Kind().AppendRateSeries(W(c.typed));
    if (c.stored == nullptr) {
      EXPECT_FALSE(appended);
      EXPECT_EQ(Rates().GetRowCount(), 1);
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
      ASSERT_EQ(messages.Count(), count + 1);
      EXPECT_EQ(messages.Id(count), 3024);
      // The message quotes the text just as it was typed, and an empty text is refused with a
      // message as well.
      EXPECT_EQ(messages.Item(count), c.typed);
    } else {
      ASSERT_TRUE(appended);
      ASSERT_EQ(Rates().GetRowCount(), 4);
      EXPECT_EQ(Utf8(Rates().GetRows().GetAt(2)->GetField(rate::kDate)), c.stored);
      EXPECT_EQ(Utf8(Rates().GetRows().GetAt(3)->GetField(rate::kDate)), c.stored);
      EXPECT_EQ(messages.Count(), count);
    }
  }
}

// The command asks for the date, proposing today's; Cancel changes nothing.
class AnsweringInput : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) override {
    asked = Utf8(prompt);
    proposed = Utf8(value);
    // A null answer plays Cancel and leaves value untouched. The proposal is recorded before this
    // point because an answer overwrites it.
    if (answer == nullptr) return false;
    value = W(answer);
    (void)title;
    return true;
  }
  const char* answer = nullptr;
  std::string asked;
  std::string proposed;
};

TEST_F(RateHistoryTest, CommandAsksForTheDateAndCancelAppendsNothing) {
  Fill({{"USD", "EUR", "", "Dollar"}});
  AnsweringInput dialogs;
  // Declared after dialogs, so the installation ends before the object it points to is destroyed.
  ScopedInstall<IUserDialogs> answer(&dialogs);
  EXPECT_FALSE(Kind().CmdNewExchangeRateSeries());
  EXPECT_EQ(dialogs.asked, "Insert date");
  EXPECT_EQ(dialogs.proposed, Utf8(GetTodayText()));
  EXPECT_EQ(Rates().GetRowCount(), 1);

  dialogs.answer = "20251231";
  // The second run goes through the event table instead of calling the method: Find fills in
  // info.entry for the command id and Dispatch then calls its handler. This also proves that the
  // id is tied to the command.
  OWL::TEventInfo info(OWL::TEventKind::Command, CommandIds::kNewExchangeRateSeries);
  ASSERT_TRUE(file->GetAction()->Find(info));
  ASSERT_NE(info.entry, nullptr);
  OWL::TEventHandler::Dispatch(info);
  EXPECT_EQ(Lines(Rates()).back(), "USD|EUR|20251231|Dollar");
}

TEST_F(RateHistoryTest, SortsOrderByTheirThreeKeysAsOneUndoStep) {
  Fill({{"USD", "EUR", "20250201", ""},
        {"CHF", "USD", "", ""},
        {"CHF", "EUR", "20250101", ""},
        {"USD", "EUR", "", ""},
        {"CHF", "EUR", "", ""}});
  const std::vector<std::string> before = Lines(Rates());
  // The keys are date, reference and currency. Empty dates come first, and among them both EUR
  // rows precede CHF|USD although CHF sorts before USD.
  Kind().CmdSortByDate();
  EXPECT_EQ(Lines(Rates()), (std::vector<std::string>{"CHF|EUR||", "USD|EUR||", "CHF|USD||", "CHF|EUR|20250101|",
                                                      "USD|EUR|20250201|"}));
  // Here the keys are reference, currency and date, so CHF|USD goes last and each undated rate
  // stands directly before its dated one.
  Kind().CmdSortByCurrency();
  EXPECT_EQ(Lines(Rates()), (std::vector<std::string>{"CHF|EUR||", "CHF|EUR|20250101|", "USD|EUR||",
                                                      "USD|EUR|20250201|", "CHF|USD||"}));
  // Two sorts made two steps, so two undos are needed to get back to the order of the start.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Lines(Rates()), before);
}

TEST_F(RateHistoryTest, TypedTextInTheRateTableLosesItsOuterBlanksOnly) {
  CStringW text(u"  usd ");
  Kind().PrepareCellInput(TableIds::kExchangeRates, rate::kCurrency, text);
  EXPECT_EQ(Utf8(text), "usd");
  CStringW inner(u" new  series ");
  Kind().PrepareCellInput(TableIds::kExchangeRates, rate::kDescription, inner);
  EXPECT_EQ(Utf8(inner), "new  series");
  CStringW other(u" usd ");
  // Table 50 is not the rate table, so the text keeps its blanks.
  Kind().PrepareCellInput(50, 1, other);
  EXPECT_EQ(Utf8(other), " usd ");
}

TEST_F(RateHistoryTest, SavedHistoryOpensAgainAndOneWithoutItsTableDoesNot) {
  savetest::TempDir dir;
  Fill({{"USD", "EUR", "", "Dollar"}, {"USD", "EUR", "20250101", "Dollar"}});
  const std::vector<std::string> before = Lines(Rates());
  const std::string path = dir / "rates.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  // Closed before it is opened again, so the rows compared below come from the saved file and not
  // from a document still in memory.
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  bool alreadyOpen = false;
  QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  ASSERT_NE(opened, nullptr);
  auto* kind = dynamic_cast<StoricoCambi*>(opened->GetAction());
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->GetRatesTable(), nullptr);
  EXPECT_EQ(Lines(*kind->GetRatesTable()), before);
  EXPECT_EQ(kind->GetRatesTable()->GetViews().GetViewCount(), 2);
  // With the table taken out of the open file, binding must fail rather than go on with the table
  // found at opening.
  opened->RemoveUnitsWithId(TableIds::kExchangeRates);
  EXPECT_FALSE(kind->BindTables());
  ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
}

// A history saved before the Multiplier column took negative values kept the
// column's minimum 0: opened again, the column takes the other direction's
// multipliers (-1, -100) as a new history's does. A minimum the user set
// stays.
TEST_F(RateHistoryTest, AnOlderHistoryTakesNegativeMultipliersAndKeepsAMinimumOfTheUsers) {
  for (const char* stored : {"0", "1"}) {
    SCOPED_TRACE(stored);
    savetest::TempDir dir;
    QulCartella* older = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 200, 100)), false);
    ASSERT_NE(older, nullptr);
    // Writes the old minimum into the column, so that the saved file looks like an older history.
    // With "0" opening clears it; with "1" it has to stay.
    older->GetTable(TableIds::kExchangeRates)
        ->GetViews()
        .SetColumnAttribute(rate::kMultiplier, Colonna::kAttrMinValue, W(stored));
    const std::string path = dir / "rates.ac2";
    ASSERT_TRUE(older->SaveAs(W(path), true, false));
    ASSERT_TRUE(app.Manager().CloseDocument(older, false));
    bool alreadyOpen = false;
    QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
    ASSERT_NE(opened, nullptr);
    const TipoVisteList& views = opened->GetTable(TableIds::kExchangeRates)->GetViews();
    // The master columns and each view have column lists of their own, so the minimum is checked
    // in all of them; a list left out would still refuse negative values.
    std::vector<const ColonnaList*> lists = {&views.GetMasterColumns()};
    for (int i = 0; i < views.GetViewCount(); ++i) lists.push_back(views.GetViewAt(i));
    for (const ColonnaList* list : lists) {
      const TipoDato& type = list->FindColumn(rate::kMultiplier)->GetTipoDato();
      EXPECT_EQ(Utf8(type.GetMinValue()), std::string(stored) == "0" ? "" : stored);
      for (const char16_t* typed : {u"-1", u"-100"}) {
        CStringW text(typed);
        // Both sides are compared as truth values: after a stored 0 the texts -1 and -100 must be
        // accepted, after a stored 1 both must be refused.
        EXPECT_EQ(type.Validate(text) == TipoDato::kOk, std::string(stored) == "0");
      }
    }
    ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
  }
}

// --- Choice lists ---

RigaList Rows(std::initializer_list<RateSpec> specs) {
  RigaList rows;
  for (const RateSpec& spec : specs) rows.AppendRow(RateRow(spec), true);
  return rows;
}

// One line per choice from its fields 1, 3 and 4. In both lists below the order of the choices
// agrees with field 4, ascending for currencies and descending for dates.
std::vector<std::string> Choices(const ListaContCampo& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    const ContCampo& item = *list.GetAt(i);
    out.push_back(Utf8(item.GetField(1)) + "|" + Utf8(item.GetField(3)) + "|" + Utf8(item.GetField(4)));
  }
  return out;
}

TEST(CurrencyChoices, CurrenciesComeSortedByCode) {
  // EUR occurs only as a reference and is still offered, with its bare code as text. USD stands on
  // two rows but gives one choice, with the description of the row that has one.
  const RigaList rows = Rows({{"USD", "EUR", "", "Dollar"}, {"CHF", "EUR", "", "Franc"}, {"USD", "EUR", "20250101", ""}});
  ListaContCampo choices;
  BuildCurrencyChoices(rows, choices);
  EXPECT_EQ(Choices(choices), (std::vector<std::string>{"CHF|CHF Franc|CHF", "EUR|EUR|EUR", "USD|USD Dollar|USD"}));
}

TEST(RateDateChoices, CurrentRatesComeFirstThenTheNewestDate) {
  const RigaList rows = Rows({{"USD", "EUR", "20250101", ""},
                              {"USD", "EUR", "", ""},
                              {"CHF", "EUR", "20250201", ""},
                              {"CHF", "EUR", "20250101", ""},
                              {"", "EUR", "20261231", "no currency: not offered"}});
  ListaContCampo choices;
  // An entry left from an earlier use of the list; it must be gone afterwards, so the builder
  // empties the list before filling it.
  ContCampo stale;
  stale.SetField(1, W("old"));
  choices.Append(stale);
  BuildRateDateChoices(rows, choices);
  CStringW february(u"20250201");
  february.FormatDateLocaleLongYear();
  CStringW january(u"20250101");
  january.FormatDateLocaleLongYear();
  // The undated rates have an empty value and the key 99999999, which is above any eight-digit
  // date and so keeps them first when the newest come first. 20250101 stands on two rows and is
  // offered once.
  EXPECT_EQ(Choices(choices), (std::vector<std::string>{"|Most recent exchange rates|99999999",
                                                        "20250201|" + Utf8(february) + "|20250201",
                                                        "20250101|" + Utf8(january) + "|20250101"}));
}

// The currency list is the history file "exchange.ac2" of the program
// folder: absent it is silent, a folder or a damaged file under its name is
// reported only when asked, a history gives its rows.
TEST(CurrencyList, MissingIsSilentInvalidIsReportedAndAHistoryIsRead) {
  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kStoricoCambi, nullptr);
  InstallRateHistoryKind();
  const std::string path = Utf8(GetProgramFolderPath(ProgramFolder::kProgram)) + "exchange." +
                           Utf8(GetDocumentFileExtension());
  // Removes whatever an earlier run left under this name, be it a file or a folder.
  std::filesystem::remove_all(path);
  UnattendedUserDialogs dialogs;
  ScopedInstall<IUserDialogs> recording(&dialogs);

  // Starts with a row in the list, so the count of 0 shows that a failed load also empties the
  // caller's list.
  RigaList rows = Rows({{"X", "Y", "", ""}});
  EXPECT_FALSE(LoadCurrencyList(rows, true));
  EXPECT_EQ(rows.GetCount(), 0);
  EXPECT_TRUE(dialogs.GetAsked().empty());

  // A folder of that name exists but cannot be read as a history, which sets it apart from a
  // missing file.
  std::filesystem::create_directory(path);
  EXPECT_FALSE(LoadCurrencyList(rows, false));
  EXPECT_TRUE(dialogs.GetAsked().empty());
  EXPECT_FALSE(LoadCurrencyList(rows, true));
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(Utf8(dialogs.GetAsked()[0].text), path + "\nFile with currency list not found or not valid");
  std::filesystem::remove_all(path);

  // A damaged file: reported when asked, and nothing is left open.
  savetest::WriteBytes(path, std::string(300, '\x7f'));
  EXPECT_FALSE(LoadCurrencyList(rows, true));
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(Utf8(dialogs.GetAsked()[1].text), path + "\nFile with currency list not found or not valid");
  // No fixture holds a file open here, so 0 proves that the failed load left no half-opened
  // document with the manager.
  EXPECT_EQ(app.Manager().GetCount(), 0);
  std::filesystem::remove(path);

  QulCartella* history = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 200, 100)), false);
  ASSERT_NE(history, nullptr);
  RigaList& table = history->GetTable(TableIds::kExchangeRates)->GetRows();
  table.RemoveAll();
  table.AppendRow(RateRow({"USD", "EUR", "", "Dollar"}), true);
  table.AppendRow(RateRow({"CHF", "EUR", "", "Franc"}), true);
  ASSERT_TRUE(history->SaveAs(W(path), true, false));
  ASSERT_TRUE(app.Manager().CloseDocument(history, false));
  dialogs.ClearAsked();
  EXPECT_TRUE(LoadCurrencyList(rows, true));
  ASSERT_EQ(rows.GetCount(), 2);
  // CHF comes second, as in the file: the load keeps the order of the rows, and sorting is left to
  // the choice list. The rows stay readable although the document is closed.
  EXPECT_EQ(Utf8(rows.GetAt(1)->GetField(rate::kCurrency)), "CHF");
  EXPECT_TRUE(dialogs.GetAsked().empty());
  // The file was closed again.
  EXPECT_EQ(app.Manager().FindOpenFile(W(path)), nullptr);
  std::filesystem::remove(path);
  SetFileKindMaker(FileKindClass::kStoricoCambi, previous);
}

}  // namespace
