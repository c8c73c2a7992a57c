// The options dialogs of the importers: what each shows of its record and
// what OK takes back; the dates of the transaction options and their error.
#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "test_import_ui_support.h"

namespace {

// Makes a choice list for a combo box. Field 1 takes the key, field 3 the shown text, made of the
// key plus " text", and field 4 the order. The item for "1020" is shown as "1020 text", so a test
// can tell whether a dialog hands back the key or the text. An empty key still gives the shown
// text " text".
ListaContCampo ImportOptionsChoices(std::initializer_list<std::pair<const char*, const char*>> items) {
  ListaContCampo list;
  for (const auto& [key, order] : items) {
    ContCampo item;
    item.SetField(1, CStringW::FromStdUtf8(key));
    item.SetField(3, CStringW::FromStdUtf8(std::string(key) + " text"));
    item.SetField(4, CStringW::FromStdUtf8(order));
    list.Append(item);
  }
  return list;
}

// Lists the entries in their shown order and puts "*" before the selected one, so one comparison
// covers content, order and selection. An empty entry that is selected comes out as "*". The id
// must belong to a TComboBox, as the result of the cast is used straight away.
std::vector<std::string> ImportOptionsComboItems(OWL::TDialog& dialog, unsigned id) {
  auto* combo = dynamic_cast<OWL::TComboBox*>(dialog.GetDlgItem(id));
  std::vector<std::string> items;
  for (int i = 0; i < combo->GetCount(); ++i) {
    items.push_back((i == combo->GetSelIndex() ? "*" : "") + Utf8(combo->GetString(i)));
  }
  return items;
}

// Stands in for a user typing into the combo box instead of picking an entry. The combo box must
// be editable, because a QComboBox that is not has no line edit.
void TypeInImportCombo(OWL::TDialog& dialog, unsigned id, const char* text) {
  auto* combo = static_cast<QComboBox*>(ImportUiWidget(dialog, id));
  // This has to come before the text is set: dropping the selection also empties the line edit of
  // an editable combo box. It also makes sure that no earlier selection stays behind the typed
  // text.
  combo->setCurrentIndex(-1);
  combo->lineEdit()->setText(QString::fromUtf8(text));
}

class ImportMovDialogTest : public ::testing::Test {
 protected:
  ImportMovDialogTest() {
    dialog.parameters.fileName = CStringW(u"/data/bank/march.txt");
    dialog.parameters.rowCount = 42;
    dialog.parameters.account = CStringW(u"1020");
    dialog.parameters.startDate = CStringW(u"20240301");
    dialog.parameters.endDate = CStringW(u"20240331");
    dialog.parameters.autocomplete = false;
    // This option and autocompleteContra start as true so that a test can see OK clear them.
    // Starting from false, the same expectation would hold even if nothing were written.
    dialog.parameters.skipExisting = true;
    dialog.parameters.autocompleteContra = true;
  }
  // Declared before the dialog on purpose: members are built in this order and destroyed in
  // reverse, so the locale object exists for the whole life of the dialog.
  const ScopedLocaleInfo locale{CommaLocale()};
  Dlg_ImportaMov dialog{nullptr};
};

}  // namespace

TEST_F(ImportMovDialogTest, ShowsTheRecordAndTheChoices) {
  dialog.offerChoices = true;
  dialog.accountChoices = ImportOptionsChoices({{"", ""}, {"1000", ""}, {"1020", ""}});
  // The order fields are 100, 7 and 20, given unsorted. Compared as text they would sort as 100,
  // 20, 7, so the expected 7, 20, 100 proves a comparison by number.
  dialog.documentChoices = ImportOptionsChoices({{"100", "100"}, {"7", "7"}, {"20", "20"}});
  std::string caption, fileName, rowCount, start, end;
  std::vector<std::string> accounts, documents;
  // The flags start as true, the opposite of what is expected below, so a step that never ran
  // cannot pass for a dialog with hidden and unchecked boxes.
  bool skipShown = true, contraShown = true, skip = true, contra = true, autocomplete = true;
  // The step is set up before Execute because Execute comes back only when the dialog has closed,
  // and the step is what closes it. The controls are read first and OK is pressed last.
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    fileName = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kFileName));
    rowCount = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kRowCount));
    start = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kStartDate));
    end = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kEndDate));
    accounts = ImportOptionsComboItems(dialog, Dlg_ImportaMov::kAccount);
    documents = ImportOptionsComboItems(dialog, Dlg_ImportaMov::kDocument);
    skipShown = ImportUiShown(dialog, Dlg_ImportaMov::kSkipExisting);
    contraShown = ImportUiShown(dialog, Dlg_ImportaMov::kAutocompleteContra);
    skip = dialog.IsItemChecked(Dlg_ImportaMov::kSkipExisting);
    contra = dialog.IsItemChecked(Dlg_ImportaMov::kAutocompleteContra);
    autocomplete = dialog.IsItemChecked(Dlg_ImportaMov::kAutocomplete);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Import transactions");
  EXPECT_EQ(fileName, "/data/bank/march.txt");
  EXPECT_EQ(rowCount, "42");
  EXPECT_EQ(start, "01.03.2024");
  EXPECT_EQ(end, "31.03.2024");
  // The star on the third entry shows that the selection follows the record's account, "1020",
  // although the entry is displayed by its text.
  EXPECT_EQ(accounts, (std::vector<std::string>{" text", "1000 text", "*1020 text"}));
  // Document numbers in natural order under an empty first entry.
  EXPECT_EQ(documents, (std::vector<std::string>{"*", "7 text", "20 text", "100 text"}));
  EXPECT_FALSE(skipShown);
  EXPECT_FALSE(contraShown);
  // Both hidden boxes read as unchecked although the record holds true for them, so the record's
  // values are not carried into hidden boxes here.
  EXPECT_FALSE(skip);
  EXPECT_FALSE(contra);
  EXPECT_FALSE(autocomplete);
  // OK: the two hidden options are cleared, the rest kept.
  EXPECT_FALSE(dialog.parameters.skipExisting);
  EXPECT_FALSE(dialog.parameters.autocompleteContra);
  EXPECT_FALSE(dialog.parameters.autocomplete);
  // The account comes back as the key and not as the shown "1020 text". The dates likewise return
  // to year, month, day form after being shown as 01.03.2024.
  EXPECT_EQ(Utf8(dialog.parameters.account), "1020");
  EXPECT_EQ(Utf8(dialog.parameters.startDate), "20240301");
  EXPECT_EQ(Utf8(dialog.parameters.endDate), "20240331");
  // The selected entry was the empty one, so no first document is set.
  EXPECT_EQ(Utf8(dialog.parameters.firstDocument), "");
}

// The typed account is taken as typed, upper case, also when no choice has
// it (the import refuses the rows naming it); the document number keeps its
// blanks; an empty date is valid.
TEST_F(ImportMovDialogTest, TakesTheTypedAccountDocumentAndDates) {
  dialog.offerChoices = true;
  dialog.accountChoices = ImportOptionsChoices({{"1000", ""}, {"bank", ""}});
  struct Case {
    const char* typedAccount;
    const char* account;
  };
  // The choice is spelled "bank" in lower case, yet typing "bank" or "BANK" gives "BANK" in both
  // cases. The result is therefore the typed text in upper case and not the key of the matching
  // choice.
  for (const Case& c : {Case{"bank", "BANK"}, Case{"BANK", "BANK"}, Case{"9999", "9999"}, Case{"", ""}}) {
    SCOPED_TRACE(c.typedAccount);
    // A new dialog is run for each case. The fixture's dialog serves as the source of the record
    // and the choices and is never executed, so no case sees the results of the one before.
    Dlg_ImportaMov run(nullptr);
    run.parameters = dialog.parameters;
    run.offerChoices = true;
    run.accountChoices = dialog.accountChoices;
    const auto step = Soon([&] {
      TypeInImportCombo(run, Dlg_ImportaMov::kAccount, c.typedAccount);
      TypeInImportCombo(run, Dlg_ImportaMov::kDocument, " 12 ");
      // The record starts with 20240301, so an empty result shows that the cleared field was taken
      // over and the old date was not kept.
      SetDlgItemString(&run, Dlg_ImportaMov::kStartDate, CStringW());
      SetDlgItemString(&run, Dlg_ImportaMov::kEndDate, CStringW(u"15.04.2024"));
      PressDlgButton(run, IDOK);
    });
    ASSERT_EQ(run.Execute(), IDOK);
    EXPECT_EQ(Utf8(run.parameters.account), c.account);
    EXPECT_EQ(Utf8(run.parameters.firstDocument), " 12 ");
    EXPECT_EQ(Utf8(run.parameters.startDate), "");
    EXPECT_EQ(Utf8(run.parameters.endDate), "20240415");
  }
}

// Without choices the account and document controls are disabled; a row
// count of 0 shows nothing.
TEST_F(ImportMovDialogTest, WithoutChoicesTheAccountAndDocumentAreDisabled) {
  std::vector<bool> enabled;
  // Starts as "x" because an empty string is the expected result; otherwise a step that never read
  // the control would go unnoticed.
  std::string rowCount = "x";
  dialog.parameters.rowCount = 0;
  const auto step = Soon([&] {
    // The start date comes last as a counter-check: it must stay enabled, which shows that the
    // dialog as a whole is not disabled.
    for (unsigned id : {Dlg_ImportaMov::kAccount, Dlg_ImportaMov::kAccountLabel, Dlg_ImportaMov::kDocument,
                        Dlg_ImportaMov::kDocumentLabel, Dlg_ImportaMov::kStartDate}) {
      enabled.push_back(ImportUiEnabled(dialog, id));
    }
    rowCount = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kRowCount));
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(rowCount, "");
}

// Document choices that are empty give "1" under the empty entry.
TEST_F(ImportMovDialogTest, NoDocumentChoicesOfferOne) {
  // Choices are switched on but both lists stay empty. The "1" expected below has no " text" after
  // it, since it comes from the dialog and not from a choice item.
  dialog.offerChoices = true;
  std::vector<std::string> documents;
  const auto step = Soon([&] {
    documents = ImportOptionsComboItems(dialog, Dlg_ImportaMov::kDocument);
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(documents, (std::vector<std::string>{"*", "1"}));
}

// A date that is no valid date keeps the dialog open with its converted
// text and "Invalid date "; the end date is checked only after a valid
// start date; the record is unchanged until OK passes.
TEST_F(ImportMovDialogTest, InvalidDateKeepsTheDialogOpen) {
  // Must exist before the step runs, since it collects the texts and captions of the message boxes
  // that the two refused presses of OK bring up.
  MessageBoxAnswerer answerer;
  std::vector<bool> open;
  const auto step = Soon([&] {
    // Both dates are invalid from the start. The first OK stops at 31 February and says nothing of
    // the end date; once the start date is corrected, the second OK gets as far as 99.99.2024. Two
    // messages in this order prove the order of the checks.
    SetDlgItemString(&dialog, Dlg_ImportaMov::kStartDate, CStringW(u"31.02.2024"));
    SetDlgItemString(&dialog, Dlg_ImportaMov::kEndDate, CStringW(u"99.99.2024"));
    // Ticked before the first refused OK. The record's autocomplete must still be false at the
    // end, which shows that a refused OK stores none of the other controls either.
    dialog.CheckItem(Dlg_ImportaMov::kAutocomplete, true);
    PressDlgButton(dialog, IDOK);
    open.push_back(dialog.IsWindow());
    SetDlgItemString(&dialog, Dlg_ImportaMov::kStartDate, CStringW(u"01.02.2024"));
    PressDlgButton(dialog, IDOK);
    open.push_back(dialog.IsWindow());
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(open, (std::vector<bool>{true, true}));
  ASSERT_EQ(answerer.texts.size(), 2u);
  // The date as typed, not as cleaned.
  EXPECT_EQ(answerer.texts[0], "31.02.2024 Invalid date ");
  // The ending " Invalid date " is 14 characters long, counting the blanks at both ends. Only this
  // ending is compared, so the test does not fix how the end date is written in front of it.
  EXPECT_EQ(answerer.texts[1].substr(answerer.texts[1].size() - 14), " Invalid date ");
  EXPECT_EQ(answerer.captions, (std::vector<std::string>{"Quillo", "Quillo"}));
  EXPECT_EQ(Utf8(dialog.parameters.startDate), "20240301");
  EXPECT_FALSE(dialog.parameters.autocomplete);
  // Still true because the dialog ended with Cancel; an OK that passes would have cleared it while
  // the box is hidden.
  EXPECT_TRUE(dialog.parameters.skipExisting);
}

TEST(ImportOptionsDialogs, HelpTopics) {
  HelpTopicRecorder help;
  Dlg_ImportaMov movements(nullptr);
  Dlg_ImportaConti accounts(nullptr);
  Dlg_ImportaCambi rates(nullptr);
  Dlg_ImportaCodIva vatCodes(nullptr);
  // The order of this list fixes the order of the recorded topics: accounts 2301, rates 2302,
  // transactions 2303, VAT codes 2309. Cancel follows Help since the dialog stays open after the
  // help request.
  for (QulDialogWindow* dialog : std::vector<QulDialogWindow*>{&accounts, &rates, &movements, &vatCodes}) {
    const auto step = Soon([&] {
      PressDlgButton(*dialog, QulDialogWindow::kHelpButton);
      PressDlgButton(*dialog, IDCANCEL);
    });
    dialog->Execute();
  }
  EXPECT_EQ(help.topics, (std::vector<int>{2301, 2302, 2303, 2309}));
}

// Five boxes, one per option; "Always request confirmation" is always
// hidden and, for categories, "Replace opening balance" too; hidden boxes
// keep their states.
TEST(ImportOptionsDialogs, AccountOptionsFollowTheBoxes) {
  for (bool categories : {false, true}) {
    SCOPED_TRACE(categories);
    Dlg_ImportaConti dialog(nullptr);
    dialog.parameters.fileName = CStringW(u"chart.ac2");
    dialog.parameters.categories = categories;
    dialog.parameters.replaceOpening = false;
    std::string caption, fileName, okText;
    std::vector<bool> shown;
    const auto step = Soon([&] {
      caption = Utf8(dialog.GetWindowText());
      fileName = Utf8(GetDlgItemString(&dialog, Dlg_ImportaConti::kFileName));
      okText = Utf8(GetDlgItemString(&dialog, IDOK));
      // The ids are read in ascending order to match the expected vector. Its second place, id 25,
      // is the one that changes with categories, and its last, id 28, is hidden in both runs.
      for (unsigned id : {24u, 25u, 26u, 27u, 28u}) shown.push_back(ImportUiShown(dialog, id));
      // One press on each of these two boxes leaves its option false after OK, while addNew, which
      // is not pressed, stays true.
      PressDlgButton(dialog, Dlg_ImportaConti::kReplaceDescription);
      PressDlgButton(dialog, Dlg_ImportaConti::kCostCentres);
      PressDlgButton(dialog, IDOK);
    });
    ASSERT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(caption, "Import accounts");
    EXPECT_EQ(fileName, "chart.ac2");
    EXPECT_EQ(okText, "&Import");
    EXPECT_EQ(shown, (std::vector<bool>{true, !categories, true, true, false}));
    EXPECT_FALSE(dialog.parameters.replaceDescription);
    EXPECT_FALSE(dialog.parameters.replaceOpening);
    EXPECT_TRUE(dialog.parameters.addNew);
    EXPECT_FALSE(dialog.parameters.includeCostCentres);
    EXPECT_TRUE(dialog.parameters.alwaysConfirm);
  }
}

// The dates listed as given (a blank for an empty text), none selected:
// OK without a selection takes the most recent rates.
TEST(ImportOptionsDialogs, RateOptionsTakeTheChosenDate) {
  // Row -1 leaves the list without a selection and row 1 picks the March date, so both ways
  // through OK are covered.
  for (int row : {-1, 1}) {
    SCOPED_TRACE(row);
    Dlg_ImportaCambi dialog(nullptr);
    dialog.parameters.fileName = CStringW(u"rates.ac2");
    // A date that is not among the choices. Both runs must replace it, so neither result can be a
    // leftover of the record's old value.
    dialog.parameters.date = CStringW(u"20200101");
    ContCampo latest;
    // Field 1 is not set, so this item carries no date key.
    latest.SetField(3, CStringW());
    dialog.dateChoices.Append(latest);
    ContCampo march;
    march.SetField(1, CStringW(u"20240301"));
    march.SetField(3, CStringW(u"01.03.2024"));
    dialog.dateChoices.Append(march);
    std::vector<std::string> dates;
    const auto step = Soon([&] {
      dates = ImportUiListItems(dialog, Dlg_ImportaCambi::kDates);
      if (row >= 0) ImportUiSelectRow(dialog, Dlg_ImportaCambi::kDates, row);
      PressDlgButton(dialog, Dlg_ImportaCambi::kAddRows);
      PressDlgButton(dialog, IDOK);
    });
    ASSERT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dates, (std::vector<std::string>{" ", "01.03.2024"}));
    // With row 1 the date is taken from the item's field 1, 20240301, and not from the shown
    // 01.03.2024.
    EXPECT_EQ(Utf8(dialog.parameters.date), row < 0 ? "" : "20240301");
    EXPECT_TRUE(dialog.parameters.substitute);
    EXPECT_TRUE(dialog.parameters.addRows);
  }
}

TEST(ImportOptionsDialogs, VatCodeRadiosSetTheRecord) {
  Dlg_ImportaCodIva dialog(nullptr);
  dialog.parameters.fileName = CStringW(u"codes.ac2");
  std::vector<bool> states;
  const auto step = Soon([&] {
    states.push_back(dialog.IsItemChecked(Dlg_ImportaCodIva::kAddNew));
    states.push_back(dialog.IsItemChecked(Dlg_ImportaCodIva::kReplaceAll));
    PressDlgButton(dialog, Dlg_ImportaCodIva::kReplaceAll);
    // Read before OK is pressed: choosing a radio button changes the record at once, unlike the
    // transaction options, which are stored when OK passes. The first two states come from the
    // controls, the last two from the record.
    states.push_back(dialog.parameters.addNew);
    states.push_back(dialog.parameters.replaceAll);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(states, (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(dialog.parameters.addNew);
  EXPECT_TRUE(dialog.parameters.replaceAll);
}
