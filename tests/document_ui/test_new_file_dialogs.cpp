// The new-file chooser and outline: the lists they show, what they preselect,
// what they answer; and File > New creating a cash book and a double-entry
// file with the chosen data.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/FileKindTemplates.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/ui/DlgImpostazioniNuova.h"
#include "document/ui/DlgQulCartellaScegliNuova.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"

namespace {

// The cast is unchecked, so the id must belong to a list. In the chooser 20 holds the groups, 21
// the kinds and 22 the examples.
QListWidget* List(OWL::TDialog& dialog, unsigned id) {
  return static_cast<QListWidget*>(dialog.GetDlgItem(id)->GetHandle());
}
// The same unchecked cast for combo boxes: 23 is the country in the chooser, 24 the rounding and
// 25 the language in the outline.
QComboBox* Combo(OWL::TDialog& dialog, unsigned id) {
  return static_cast<QComboBox*>(dialog.GetDlgItem(id)->GetHandle());
}
std::vector<std::string> Rows(QListWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}
std::vector<std::string> Items(QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}
// Without a current row the result is an empty string, so a missing preselection shows up as a
// failed comparison and not as a crash.
std::string Current(QListWidget* list) {
  return list->currentItem() != nullptr ? list->currentItem()->text().toStdString() : std::string();
}
// click() has no effect on a disabled button, so a button that is greyed leaves the dialog
// running.
void Press(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}
// A choice as the user makes it (the list reports the change).
void ChooseCombo(OWL::TDialog& dialog, unsigned id, int index) {
  QComboBox* combo = Combo(dialog, id);
  combo->setCurrentIndex(index);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand for a dialog that listens to it.
  emit combo->activated(index);
}
void SetEdit(OWL::TDialog& dialog, unsigned id, const char16_t* text) {
  dialog.GetDlgItem(id)->SetWindowText(CStringW(text));
}
bool Visible(OWL::TDialog& dialog, unsigned id) { return dialog.GetDlgItem(id)->IsWindowVisible(); }

// Text of the entry that closes each example list. NewFile also uses it to tell the list of
// examples from the list of kinds.
const char kBlank[] = "New blank file (without data, without chart of accounts)";

// Program settings in a temporary home and a template configuration of two
// countries (one listing two codes) and three cash-book templates.
class NewFileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream config(dir / "examples.cfg");
    // The first two numbers of a template line match the first two of the TipoCartella it belongs
    // to, and its last field lists the countries that offer it. The blank behind "CH;DE" is
    // deliberate: the code is expected back without it.
    config << "; templates\n"
              "COUNTRY, it, Italia\n"
              "COUNTRY, CH;DE , Schweiz\n"
              "130, 100, x, Cash book Lugano, lugano.ac2, IT;CH\n"
              "130, 100, x, Cash book Zurich, zurich.ac2, CH\n"
              "130, 110, x, Cash book with VAT, vat.ac2, DE\n";
    // Closing writes the buffered text to disk before the next call reads the directory.
    config.close();
    LoadTemplateConfig(rows, savetest::W(dir.Path()));
    // The language manager is shared by the whole program, so its locales are saved here and put
    // back in TearDown.
    m_locales = GetLangMgr()->GetLocales();
  }
  void TearDown() override { GetLangMgr()->SetLocales(m_locales); }
  void SetUserLocale(unsigned locale) {
    // Starts from the saved locales each time, so only the user locale differs and repeated calls
    // in a loop do not build on each other.
    LangMgr::Locales locales = m_locales;
    locales.user = locale;
    GetLangMgr()->SetLocales(locales);
  }
  // Runs the chooser; the step acts inside the run.
  int RunChooser(DlgQulCartellaScegliNuova& dialog, const std::function<void()>& step) {
    // The templates must be in place before Execute, which shows the lists built from them.
    dialog.GetTemplateConfig() = rows;
    // Execute returns only when the dialog closes, so the step is scheduled beforehand and has to
    // end by closing the dialog, with a button or a double click.
    const auto timer = Soon(step);
    return dialog.Execute();
  }

  savetest::ScopedAppGlobals app;
  savetest::TempDir dir;
  // Loaded once in SetUp and copied into the dialog by RunChooser. A test that wants no templates
  // runs the dialog itself.
  ListaContCampo rows;

 private:
  LangMgr::Locales m_locales;
};

}  // namespace

TEST_F(NewFileDialogsTest, ChooserOpensOnTheFirstGroupKindAndExampleOfTheStoredCountry) {
  app.Settings().CountryExamples = CStringW(u"IT");
  DlgQulCartellaScegliNuova dialog(nullptr);
  std::vector<std::string> groups, kinds, examples, countries;
  std::string group, kind, example, country;
  EXPECT_EQ(RunChooser(dialog,
                       [&] {
                         // The controls are read while the dialog runs and kept as plain strings,
                         // so the checks after Execute do not depend on its widgets.
                         groups = Rows(List(dialog, 20));
                         kinds = Rows(List(dialog, 21));
                         examples = Rows(List(dialog, 22));
                         countries = Items(Combo(dialog, 23));
                         group = Current(List(dialog, 20));
                         kind = Current(List(dialog, 21));
                         example = Current(List(dialog, 22));
                         country = Combo(dialog, 23)->currentText().toStdString();
                         Press(dialog, IDOK);
                       }),
            IDOK);
  // NewFile in the fixture further down recognises the group list by this count of six, so a new
  // group needs a change there as well.
  EXPECT_EQ(groups.size(), 6u);
  EXPECT_EQ(group, groups[0]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Cash book", "Cash book with VAT/Sales tax", "Cash book with second currency",
                                             "Cash book with second currency and VAT/Sales tax"}));
  EXPECT_EQ(kind, "Cash book");
  // Of the two templates for kind 130, 100 only Lugano names IT. Zurich is for CH alone, and the
  // template with VAT belongs to kind 110.
  EXPECT_EQ(examples, (std::vector<std::string>{"Cash book Lugano", kBlank}));
  EXPECT_EQ(example, "Cash book Lugano");
  EXPECT_EQ(countries, (std::vector<std::string>{"Italia", "Schweiz"}));
  EXPECT_EQ(country, "Italia");
  EXPECT_EQ(dialog.GetKind(), TipoCartella(130, 100, 100));
  // The template line holds a bare file name, which is joined to the directory the configuration
  // was loaded from.
  EXPECT_EQ(savetest::Utf8(dialog.GetExamplePath()), dir / "lugano.ac2");
}

// The preselected country: an exact code first, then one part of a code of
// several parts, then the user's language; the choice is kept in the settings.
TEST_F(NewFileDialogsTest, ChooserPreselectsTheCountryAndKeepsIt) {
  struct Case {
    // The code found in the settings before the dialog opens. An empty one lets the user's
    // language decide.
    const char16_t* stored;
    unsigned userLocale;
    const char* shown;
    // The code expected in the settings afterwards. It is the whole code of the item, so a stored
    // "DE" turns into "CH;DE".
    const char* kept;
  };
  const Case cases[] = {
      {u"IT", 0x0409, "Italia", "IT"},
      {u"DE", 0x0409, "Schweiz", "CH;DE"},          // the second code of an item
      {u"", 0x0407, "Schweiz", "CH;DE"},            // German: "DE" of "DEU"
      {u"", 0x0410, "Italia", "IT"},                // Italian: "IT" of "ITA"
      {u"", 0x0409, "Italia", "IT"},                // no match: the first country
      {u"FR", 0x0410, "Italia", "IT"},              // a stored code never looks at the language
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(savetest::Utf8(CStringW(c.stored)) + " " + std::to_string(c.userLocale));
    // Set before the dialog is built, so it meets the stored country from the start.
    app.Settings().CountryExamples = CStringW(c.stored);
    SetUserLocale(c.userLocale);
    DlgQulCartellaScegliNuova dialog(nullptr);
    std::string shown;
    EXPECT_EQ(RunChooser(dialog,
                         [&] {
                           shown = Combo(dialog, 23)->currentText().toStdString();
                           // Cancelling is enough here: the preselected country is expected in the
                           // settings although no file was chosen.
                           Press(dialog, IDCANCEL);
                         }),
              IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(savetest::Utf8(app.Settings().CountryExamples), c.kept);
  }
}

// Without any example installed the country list was an empty, live combo
// box beside a list that offered nothing to start from: it now says so and
// is greyed, and the blank file, the one entry, still opens with a double
// click.
TEST_F(NewFileDialogsTest, WithoutExamplesTheCountryListSaysSoAndTheBlankFileStillOpens) {
  DlgQulCartellaScegliNuova dialog(nullptr);
  // The dialog is run directly, since RunChooser would put the fixture's templates back.
  dialog.GetTemplateConfig().Clear();
  std::vector<std::string> examples, countries;
  std::string country;
  // Starts as true so that the check for a greyed box can pass only if the step really ran.
  bool countryEnabled = true;
  const auto timer = Soon([&] {
    examples = Rows(List(dialog, 22));
    countries = Items(Combo(dialog, 23));
    country = Combo(dialog, 23)->currentText().toStdString();
    countryEnabled = Combo(dialog, 23)->isEnabled();
    QListWidget* list = List(dialog, 22);
    ASSERT_EQ(list->count(), 1);
    // Sends the signal of a double click, which has to close the dialog with OK without the button
    // being pressed.
    emit list->itemDoubleClicked(list->item(0));
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(examples, (std::vector<std::string>{kBlank}));
  EXPECT_EQ(countries, (std::vector<std::string>{"No examples installed"}));
  EXPECT_EQ(country, "No examples installed");
  EXPECT_FALSE(countryEnabled);
  // An empty path is how the chooser reports the blank file.
  EXPECT_TRUE(dialog.GetExamplePath().IsEmpty());
  EXPECT_EQ(dialog.GetKind(), TipoCartella(130, 100, 100));
  // The text is no country: nothing is kept as the examples' country.
  EXPECT_TRUE(app.Settings().CountryExamples.IsEmpty());
}

TEST_F(NewFileDialogsTest, ChangingTheCountryRefreshesTheExamplesAndKeepsTheKind) {
  app.Settings().CountryExamples = CStringW(u"IT");
  DlgQulCartellaScegliNuova dialog(nullptr);
  std::vector<std::string> withVat, swiss;
  EXPECT_EQ(RunChooser(dialog,
                       [&] {
                         // Changing the row makes the dialog refill the examples. The only
                         // template of this kind lists DE, so for Italy just the blank file is
                         // left.
                         List(dialog, 21)->setCurrentRow(1);  // cash book with VAT: none for Italy
                         withVat = Rows(List(dialog, 22));
                         // Row 1 is Schweiz with the code "CH;DE", whose second part matches the
                         // template. The kind selected before must survive the refresh.
                         ChooseCombo(dialog, 23, 1);
                         swiss = Rows(List(dialog, 22));
                         Press(dialog, IDCANCEL);
                       }),
            IDCANCEL);
  EXPECT_EQ(withVat, (std::vector<std::string>{kBlank}));
  EXPECT_EQ(swiss, (std::vector<std::string>{"Cash book with VAT", kBlank}));
  EXPECT_EQ(dialog.GetKind(), TipoCartella(130, 110, 100));
  // No example was clicked: after the refresh the first one is preselected again, which makes
  // vat.ac2 the answer.
  EXPECT_EQ(savetest::Utf8(dialog.GetExamplePath()), dir / "vat.ac2");
  // Kept although the dialog was cancelled.
  EXPECT_EQ(savetest::Utf8(app.Settings().CountryExamples), "CH;DE");
}

// A double click makes the same updates as a selection and closes with OK.
TEST_F(NewFileDialogsTest, DoubleClickingAGroupAKindOrAnExampleChooses) {
  struct Case {
    // Control id of the list that is double-clicked.
    unsigned list;
    int row;
    TipoCartella kind;
    // Expected path, empty where the blank file is the answer.
    std::string example;
  };
  const Case cases[] = {
      {20, 2, TipoCartella(100, 100, 100), ""},  // the double-entry group: its first kind, blank file
      {21, 3, TipoCartella(130, 150, 100), ""},
      {22, 1, TipoCartella(130, 100, 100), ""},  // the blank file after Lugano
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.list) + " " + std::to_string(c.row));
    app.Settings().CountryExamples = CStringW(u"IT");
    DlgQulCartellaScegliNuova dialog(nullptr);
    EXPECT_EQ(RunChooser(dialog,
                         [&] {
                           QListWidget* list = List(dialog, c.list);
                           // A real double click first makes the row current, so the row is set
                           // before the signal is sent. For row 1 of the examples this moves the
                           // choice from the preselected Lugano to the blank file.
                           list->setCurrentRow(c.row);
                           emit list->itemDoubleClicked(list->item(c.row));
                         }),
              IDOK);
    EXPECT_EQ(dialog.GetKind(), c.kind);
    EXPECT_EQ(savetest::Utf8(dialog.GetExamplePath()), c.example);
  }
}

TEST_F(NewFileDialogsTest, OutlineShowsTheParametersForTheKind) {
  struct Case {
    TipoCartella kind;
    // The stored rounding value, which is not the row in the combo box: 3 shows as half up and 2
    // as half at even, although half up is the first row.
    int rounding;
    // Whether the second decimals are shown. Controls 22 and 23 have to be visible together.
    bool secondDecimals;
    bool address;
    std::vector<std::string> roundings;
    std::string selected;
  };
  const std::vector<std::string> four{"Commercial/Arithmetic (Half up)", "Banking (Half at even)",
                                      "Commercial/Arithmetic (compatible Version 4)",
                                      "Banking (compatible Version 4)"};
  // The short list goes with the kinds that show second decimals. It has no compatible entries, so
  // the values 1 and 0 appear there as plain half up and half at even.
  const std::vector<std::string> two{"Commercial/Arithmetic (Half up)", "Banking (Half at even)"};
  const Case cases[] = {
      {TipoCartella(130, 100, 100), 2, false, false, four, "Banking (Half at even)"},
      {TipoCartella(130, 140, 100), 0, true, false, two, "Banking (Half at even)"},
      {TipoCartella(100, 120, 100), 1, true, true, two, "Commercial/Arithmetic (Half up)"},
      {TipoCartella(100, 100, 100), 3, false, true, four, "Commercial/Arithmetic (Half up)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(savetest::Utf8(c.kind.ToString()));
    DatiNuovaCartella params(c.kind);
    params.rounding = c.rounding;
    params.decimals = 2;
    // Differs from the first decimals, so exchanged fields would be noticed. The text is expected
    // to be filled in even for kinds that hide the control.
    params.decimalsCurrency2 = 4;
    DlgImpostazioniNuova dialog(nullptr, params);
    std::vector<std::string> roundings;
    std::string selected, decimals, decimals2;
    // The start values are the opposite of what is expected of the last two, so their checks fail
    // if the step never runs.
    bool second = false, address = false, costCentres = true, currency2 = true;
    const auto step = Soon([&] {
      roundings = Items(Combo(dialog, 24));
      selected = Combo(dialog, 24)->currentText().toStdString();
      decimals = savetest::Utf8(dialog.GetDlgItem(20)->GetWindowText());
      decimals2 = savetest::Utf8(dialog.GetDlgItem(22)->GetWindowText());
      second = Visible(dialog, 22) && Visible(dialog, 23);
      address = Visible(dialog, 26);
      costCentres = Visible(dialog, 27);
      currency2 = Visible(dialog, 28);
      Press(dialog, IDOK);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(roundings, c.roundings);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(decimals, "2");
    EXPECT_EQ(decimals2, "4");
    EXPECT_EQ(second, c.secondDecimals);
    EXPECT_EQ(address, c.address);
    EXPECT_FALSE(costCentres);
    EXPECT_FALSE(currency2);
    // Nothing changed: the parameters come back as given.
    EXPECT_EQ(dialog.GetParams(), params);
  }
}

TEST_F(NewFileDialogsTest, OutlineReadsTheControlsBackAndRefusesDecimalsOutOfRange) {
  // A kind that shows the second decimals, so both fields can be tried.
  DatiNuovaCartella params(TipoCartella(130, 140, 100));
  params.language = 0;
  params.rounding = 2;
  params.decimals = 2;
  params.decimalsCurrency2 = 2;
  // This and the country are not touched in the dialog. They have to come through unchanged, which
  // the comparison with a copy of the parameters checks at the end.
  params.withCostCenters = true;
  params.country = 41;
  DlgImpostazioniNuova dialog(nullptr, params);
  std::string language;
  std::vector<bool> openAfterOk;
  // Has to exist before the dialog runs: it answers the message boxes that would otherwise wait
  // for a user, and records their texts.
  MessageBoxAnswerer boxes;
  const auto step = Soon([&] {
    language = Combo(dialog, 25)->currentText().toStdString();
    // Out of range, and texts that are no number: "x1" is not 0 decimals,
    // "+4x" not 4; the text is quoted as typed.
    for (const char16_t* wrong : {u"7", u"-1", u"x1"}) {
      SetEdit(dialog, 20, wrong);
      Press(dialog, IDOK);
      // Still being visible after OK is the sign that the input was refused.
      openAfterOk.push_back(dialog.IsWindowVisible());
    }
    // A blank before or after the number is accepted: " 3" is read as 3, and "4 " below as 4.
    SetEdit(dialog, 20, u" 3");
    // The first field is valid by now, so it is the second one that keeps the dialog open.
    SetEdit(dialog, 22, u"9");
    Press(dialog, IDOK);
    openAfterOk.push_back(dialog.IsWindowVisible());
    SetEdit(dialog, 22, u"+4x");
    Press(dialog, IDOK);
    openAfterOk.push_back(dialog.IsWindowVisible());
    SetEdit(dialog, 22, u"4 ");
    ChooseCombo(dialog, 24, 0);
    // Control 26 is hidden for this kind, as the outline test shows, but its state is still read
    // back into withAddresses.
    dialog.CheckItem(26, true);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // rfind with position 0 tests the start of the text only, since more may follow the words
  // "Default language".
  EXPECT_EQ(language.rfind("Default language", 0), 0u) << language;
  EXPECT_EQ(openAfterOk, (std::vector<bool>{true, true, true, true, true}));
  // Five refusals but three texts: 7 and 9 are too large and keep the dialog open without adding
  // one, while "-1" is reported like a text that is no number.
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"\"-1\" Must be a numeric value", "\"x1\" Must be a numeric value",
                                                   "\"+4x\" Must be a numeric value"}));
  DatiNuovaCartella expected = params;
  expected.decimals = 3;
  expected.decimalsCurrency2 = 4;
  // Row 0 of the rounding list is half up, stored as 3.
  expected.rounding = 3;
  expected.withAddresses = true;
  EXPECT_EQ(dialog.GetParams(), expected);
}

TEST_F(NewFileDialogsTest, CancelledOutlineLeavesTheParameters) {
  DatiNuovaCartella params(TipoCartella(100, 100, 100));
  params.decimals = 2;
  DlgImpostazioniNuova dialog(nullptr, params);
  const auto step = Soon([&] {
    // 4 is a valid number of decimals, so only the cancelling can keep it out of the parameters.
    SetEdit(dialog, 20, u"4");
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(dialog.GetParams().decimals, 2);
}

// File > New as the user does it: the chooser, the outline, then the new
// file of the chosen kind with the data given.
class FileNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetFileKindMaker returns the maker it replaces. The four makers are saved and cleared before
    // the Install calls, so the kinds in the test come from those calls and TearDown can restore
    // what was there.
    m_cashBook = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_doubleEntry = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    m_rateHistory = SetFileKindMaker(FileKindClass::kStoricoCambi, nullptr);
    m_addressBook = SetFileKindMaker(FileKindClass::kQulRubrica, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    InstallRateHistoryKind();
    InstallAddressBookKind();
    InstallDocumentUi();
  }
  void TearDown() override {
    // Takes the dialogs away first, then puts the saved makers back in place of those installed
    // for the test.
    UninstallDocumentUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_cashBook);
    SetFileKindMaker(FileKindClass::kContDoppia, m_doubleEntry);
    SetFileKindMaker(FileKindClass::kStoricoCambi, m_rateHistory);
    SetFileKindMaker(FileKindClass::kQulRubrica, m_addressBook);
  }
  // Chooses the group and kind rows, then types the decimals and picks the
  // rounding row in the outline.
  QulCartella* NewFile(int groupRow, int kindRow, const char16_t* decimals, int roundingRow) {
    // The two dialogs open one after the other inside a single call, so each is recognised by its
    // window title and must already be visible.
    auto isOutline = [] {
      QWidget* modal = QApplication::activeModalWidget();
      return modal != nullptr && modal->isVisible() && modal->windowTitle() == "Outline to create new file";
    };
    auto isChooser = [] {
      QWidget* modal = QApplication::activeModalWidget();
      return modal != nullptr && modal->isVisible() && modal->windowTitle() == "Create new file";
    };
    // Both waits are set up before the command starts, as the command returns only after both
    // dialogs have closed. The lambdas may therefore capture the arguments by reference.
    const auto chooser = WhenReady(isChooser, [&] {
      auto* dialog = QApplication::activeModalWidget();
      auto* groups = dialog->findChildren<QListWidget*>()[0];
      for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        // The widgets are searched without control ids here, and the group list is the one with
        // six rows.
        if (list->count() == 6) groups = list;
      }
      // The group comes first because choosing it refills the list of kinds, in which kindRow is
      // counted.
      groups->setCurrentRow(groupRow);
      for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        // What is left are the kinds and the examples. The examples end with the blank file, so
        // the list with another last row is the list of kinds. A list with a single row is passed
        // over.
        if (list != groups && list->currentRow() == 0 && list->count() > 1 &&
            list->item(list->count() - 1)->text() != kBlank) {
          list->setCurrentRow(kindRow);
        }
      }
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // The button text includes the mnemonic sign, so a plain "OK" would not match.
        if (button->text() == "&OK") button->click();
      }
    });
    const auto outline = WhenReady(isOutline, [&] {
      auto* dialog = QApplication::activeModalWidget();
      QLineEdit* first = dialog->findChildren<QLineEdit*>()[0];
      for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        // Looks for the topmost visible edit field, which is the one for the decimals of the
        // amounts.
        if (edit->isVisible() && edit->geometry().top() < first->geometry().top()) first = edit;
      }
      first->setText(QString::fromStdU16String(decimals));
      for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        // The rounding list has four or two entries depending on the kind. The language list is
        // left alone only as long as its own count is neither of these.
        if (combo->count() == 4 || combo->count() == 2) {
          combo->setCurrentIndex(roundingRow);
          emit combo->activated(roundingRow);
        }
      }
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == "&OK") button->click();
      }
    });
    // Runs the whole command, both dialogs included, and returns the new file. The callers check
    // it for nullptr before using it.
    return app.Manager().NewFileCommand();
  }

  savetest::ScopedAppGlobals app;

 private:
  // The makers found before the test. nullptr is a valid value here and is restored like any
  // other.
  FileKindMaker m_cashBook = nullptr;
  FileKindMaker m_doubleEntry = nullptr;
  FileKindMaker m_rateHistory = nullptr;
  FileKindMaker m_addressBook = nullptr;
};

TEST_F(FileNewTest, CreatesACashBookWithTheChosenData) {
  // Differs from the 3 expected below, so the later check proves that the outline wrote its choice
  // into the settings.
  app.Settings().Round05Up = 2;
  QulCartella* file = NewFile(0, 1, u"3", 0);  // cash book with VAT, half up
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType(), TipoCartella(130, 110, 100));
  EXPECT_EQ(file->GetProperties().DecimaliImporto, 3);
  // Rounding row 0 is half up, stored as 3. That it equals the number of decimals is a coincidence
  // of the test data.
  EXPECT_EQ(file->GetProperties().ArrotondaSu05, 3);
  EXPECT_FALSE(file->HasPath());
  // Filling in the tables of a new file must not count as a change by the user.
  EXPECT_FALSE(file->IsModified());
  ASSERT_NE(dynamic_cast<ContCassa*>(file->GetAction()), nullptr);
  EXPECT_NE(file->GetTable(TableIds::kTransactions), nullptr);
  EXPECT_NE(file->GetTable(TableIds::kVatCodes), nullptr);
  // The outline's values are the defaults of the next new file.
  EXPECT_EQ(app.Settings().DecimalAmount, 3);
  EXPECT_EQ(app.Settings().Round05Up, 3);
  EXPECT_EQ(app.Manager().GetCount(), 1);
}

// The two small kinds beside the books: an address book ("Labels" group,
// second kind: "Address labels") and an exchange-rate history ("Other"
// group, second kind).
TEST_F(FileNewTest, CreatesAnAddressBookAndAnExchangeRateHistory) {
  QulCartella* labels = NewFile(4, 1, u"2", 0);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->GetType(), TipoCartella(400, 120, 100));
  auto* addresses = dynamic_cast<QulRubrica*>(labels->GetAction());
  ASSERT_NE(addresses, nullptr);
  EXPECT_EQ(addresses->GetVariant(), 2);
  EXPECT_NE(labels->GetTable(QulRubrica::kDataTableId), nullptr);
  // The first file stays open while the second is created, which the count of two at the end
  // confirms.
  QulCartella* rates = NewFile(5, 1, u"2", 0);
  ASSERT_NE(rates, nullptr);
  EXPECT_EQ(rates->GetType(), TipoCartella(100, 200, 100));
  ASSERT_NE(dynamic_cast<StoricoCambi*>(rates->GetAction()), nullptr);
  EXPECT_NE(rates->GetTable(TableIds::kExchangeRates), nullptr);
  EXPECT_EQ(app.Manager().GetCount(), 2);
}

// An accounting-report file ("Other" group, first kind): its Report table
// with one empty row.
TEST_F(FileNewTest, CreatesAnAccountingReportFile) {
  // The fixture does not cover this kind, so the test saves, clears and restores its maker itself.
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContProsp1, nullptr);
  InstallReportFileKind();
  QulCartella* report = NewFile(5, 0, u"2", 0);
  // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
  // skip the restoring.
  SetFileKindMaker(FileKindClass::kContProsp1, previous);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetType(), TipoCartella(100, 500, 100));
  auto* kind = dynamic_cast<ContProsp1*>(report->GetAction());
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->GetReportTable(), nullptr);
  EXPECT_EQ(report->GetFirstTableId(), 100);
  EXPECT_EQ(kind->GetReportTable()->GetRowCount(), 1);
  EXPECT_FALSE(report->IsModified());
}

TEST_F(FileNewTest, CreatesADoubleEntryFileWithTheChosenData) {
  app.Settings().Round05Up = 2;
  // "0" is the lower end of the valid decimals and must arrive as a real value. Rounding row 1 is
  // half at even, stored as 2.
  QulCartella* file = NewFile(2, 0, u"0", 1);  // double entry, banking half even
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetType(), TipoCartella(100, 100, 100));
  EXPECT_EQ(file->GetProperties().DecimaliImporto, 0);
  EXPECT_EQ(file->GetProperties().ArrotondaSu05, 2);
  ASSERT_NE(dynamic_cast<ContDoppia*>(file->GetAction()), nullptr);
  EXPECT_NE(file->GetTable(TableIds::kAccounts), nullptr);
  EXPECT_NE(file->GetTable(TableIds::kTransactions), nullptr);
}
