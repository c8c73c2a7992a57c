// The file-properties pages of an accounting file: what each page takes from
// its controls (as a table of cases), the refusals that keep the sheet open,
// the transaction lock, browsing for the previous year's file, and the sheet
// as a whole applied as one undo step.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_drawn_numbers.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/ui/AccountingUi.h"
#include "accounting/ui/PP_DatiBaseConta.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "platform/owl/TButton.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/owl/TListBox.h"
#include "shell/ui/PP_ChiaveTesto.h"
#include "shell/ui/PP_DatiBase_Password.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// Fills a control through its window text. The result of GetDlgItem is used at once, so the id has
// to name a control the page already has. Combo boxes in these tests are filled through their Qt
// widget instead.
void SetText(TLPropertyPage* page, unsigned id, const char16_t* text) {
  page->GetDlgItem(id)->SetWindowText(CStringW(text));
}
// Gives the control's text as UTF-8, so that the expectations can compare it with plain string
// literals.
std::string Text(TLPropertyPage* page, unsigned id) { return savetest::Utf8(page->GetDlgItem(id)->GetWindowText()); }

// A new file of the kind, registered with the document manager, with the
// accounting user interface installed.
class AccountingPropertiesTest : public ::testing::Test {
 protected:
  // Passing nullptr to SetFileKindMaker returns the maker registered so far. Both makers have to
  // be fetched before the two kinds are installed: fetched later, they would be the new ones, and
  // TearDown could not put back the state from before the test.
  void SetUp() override {
    m_cashBook = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_doubleEntry = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    m_uiInstalled = InstallAccountingUi();
  }
  // Undoes SetUp in the reverse order: the user interface goes first, and only if this fixture's
  // own call installed it, then the earlier makers are put back, so that tests running later in
  // the same process find them as they were.
  void TearDown() override {
    if (m_uiInstalled) UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_cashBook);
    SetFileKindMaker(FileKindClass::kContDoppia, m_doubleEntry);
  }
  // Creates the document through the manager, leaves it in file and returns its accounting side.
  // Each call points file at the newest document, which the tests with a loop rely on. The two
  // decimals and the rounding of 2 given here are what the currency 2 test later expects to be
  // taken over from the file.
  ContBase& NewFile(const TipoCartella& type) {
    DatiNuovaCartella params(type);
    params.decimals = 2;
    params.rounding = 2;
    file = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(file, nullptr);
    return *dynamic_cast<ContBase*>(file->GetAction());
  }

  // As members, these two exist before SetUp runs and until after TearDown, so the document
  // manager and the locale are in place while the kinds and the user interface are installed and
  // removed.
  savetest::ScopedAppGlobals app;
  // A locale with a decimal comma: numbers are typed and shown as "0,05", while the base data
  // keeps them with a point, "0.05". Many expectations below depend on that difference.
  const ScopedLocaleInfo locale{CommaLocale()};
  QulCartella* file = nullptr;

 private:
  FileKindMaker m_cashBook = nullptr;
  FileKindMaker m_doubleEntry = nullptr;
  bool m_uiInstalled = false;
};

// One page in a sheet of its own over copies; the step acts inside the run
// and ends it with OK (or leaves it open on a refusal, then cancels).
template <class Page, class... Extra>
int RunPage(ContBase& kind, DatiBaseConta& data, const std::function<void(Page*)>& step, Extra&... extra) {
  // The result tells the two outcomes apart: IDOK when the page accepted its input, IDCANCEL when
  // it refused and the step had to close the sheet. The page gets the sheet as its parent and is
  // not deleted here.
  TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
  auto* page = new Page(&sheet, kind, data, extra...);
  // The step has to be scheduled before Execute, which does not return while the sheet is open.
  // The returned object is kept in a local until then, and so are the sheet and the page that the
  // lambda uses by reference.
  const auto timer = Soon([&] {
    step(page);
    sheet.PerformOk();
    // A sheet still visible after OK means that a page refused. Without this cancel Execute would
    // go on waiting and the test would hang.
    if (sheet.IsWindowVisible()) sheet.EndDialog(IDCANCEL);
  });
  return sheet.Execute();
}

}  // namespace

// Each case starts from the same stored period and currency, types new ones over them and presses
// OK. The case then says what the data must hold and which message, if one, was shown.
TEST_F(AccountingPropertiesTest, AccountingPageTakesDatesHeadersAndTheBasicCurrency) {
  struct Case {
    const char16_t* opening;
    const char16_t* closing;
    const char16_t* currency;
    bool accepted;
    // The dates are expected in the stored form, year, month and day without separators:
    // "31.12.2026" becomes "20261231". An empty message stands for no message box at all.
    std::string opened, closed, currencyStored, message;
  };
  // The refused cases expect 20250101, 20251231 and USD, the values set before the run. One bad
  // field holds back all three: with "1.13.2026" as closing date, the valid opening date
  // 01.01.2026 is not stored either. An accepted currency is trimmed and put in capitals, "chf "
  // to "CHF". The last case has the same date twice, a period of one day, which is allowed.
  const Case cases[] = {
      {u"01.01.2026", u"31.12.2026", u"chf ", true, "20260101", "20261231", "CHF", ""},
      {u"", u"", u" eur", true, "", "", "EUR", ""},  // both dates cleared
      {u"31.02.2026", u"31.12.2026", u"CHF", false, "20250101", "20251231", "USD", "31.02.2026 Invalid date "},
      {u"01.01.2026", u"1.13.2026", u"CHF", false, "20250101", "20251231", "USD", "1.13.2026 Invalid date "},
      // A closing date before the opening date: a period without a day.
      {u"31.12.2026", u"01.01.2026", u"CHF", false, "20250101", "20251231", "USD",
       "The closing date is before the opening date: the accounting period would hold no day"},
      {u"01.01.2026", u"01.01.2026", u"CHF", true, "20260101", "20260101", "CHF", ""},
  };
  ContBase& kind = NewFile(TipoCartella(130, 100, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(savetest::Utf8(CStringW(c.opening)) + " " + savetest::Utf8(CStringW(c.closing)));
    // A copy, set back to known values for each case. The page writes into this copy and not into
    // the file, so one file can serve the whole table.
    DatiBaseConta data = kind.GetBaseData();
    data.DataInizio = CStringW(u"20250101");
    data.DataFine = CStringW(u"20251231");
    data.DivisaBase = CStringW(u"USD");
    DatiCartella properties;
    properties.Intestazione1 = CStringW(u"Left");
    std::string shownOpening, shownCurrency;
    // Has to exist before the sheet runs, since it answers the message box that a refusal brings
    // up and keeps its text. A new one for each case means the list holds only that case's
    // messages.
    MessageBoxAnswerer boxes;
    const int result = RunPage<PP_DatiBase_ContBase_Base>(
        kind, data,
        [&](PP_DatiBase_ContBase_Base* page) {
          // The opening date and the currency are read before anything is typed, which checks the
          // way from the data to the controls as well as the way back.
          shownOpening = Text(page, PP_DatiBase_ContBase_Base::kOpeningDate);
          shownCurrency = static_cast<QComboBox*>(page->GetDlgItem(52)->GetHandle())->currentText().toStdString();
          SetText(page, PP_DatiBase_ContBase_Base::kHeaderRight, u"Right");
          SetText(page, PP_DatiBase_ContBase_Base::kOpeningDate, c.opening);
          SetText(page, PP_DatiBase_ContBase_Base::kClosingDate, c.closing);
          // setEditText types into the combo box without choosing an entry, so the currency need
          // not be in the list and arrives with its spaces and small letters.
          static_cast<QComboBox*>(page->GetDlgItem(52)->GetHandle())->setEditText(QString::fromStdU16String(c.currency));
        },
        properties);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(shownOpening, "01.01.2025");
    EXPECT_EQ(shownCurrency, "USD");
    EXPECT_EQ(savetest::Utf8(data.DataInizio), c.opened);
    EXPECT_EQ(savetest::Utf8(data.DataFine), c.closed);
    EXPECT_EQ(savetest::Utf8(data.DivisaBase), c.currencyStored);
    // The whole list is compared: a refusal must give exactly one message, and an accepted page
    // none.
    EXPECT_EQ(boxes.texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // The headers are copied before the dates are checked.
    EXPECT_EQ(savetest::Utf8(properties.Intestazione2), "Right");
  }
}

TEST_F(AccountingPropertiesTest, CurrencyTwoPageFollowsTheBasicCurrencyAndFormatsRates) {
  struct Case {
    const char16_t* symbol;
    const char16_t* decimals;
    const char16_t* multiplier;
    const char16_t* rate;
    std::string stored, shownDecimals, multiplierStored, rateStored;
    int decimalsStored;
    int roundingStored;
  };
  // The rate column shows the stored form: a point and twelve decimals, so "1,085" becomes
  // "1.085000000000", while a rate of 0 is stored as an empty text. Decimals are only ever lowered
  // here: 4 becomes the 2 of the amounts, and 1 stays 1.
  const Case cases[] = {
      // The basic currency as currency 2: the file's decimals and rounding.
      {u"chf", u"4", u"1", u"1", "CHF", "2", "1.000000000000", "1.000000000000", 2, 2},
      // More decimals than the amounts: lowered to theirs.
      {u"eur", u"4", u"1,000000", u"1,085", "EUR", "2", "1.000000000000", "1.085000000000", 2, 0},
      {u"usd", u"1", u"100", u"0", "USD", "1", "100.000000000000", "", 1, 0},
  };
  ContBase& kind = NewFile(TipoCartella(130, 140, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(savetest::Utf8(CStringW(c.symbol)));
    DatiBaseConta data = kind.GetBaseData();
    data.DivisaBase = CStringW(u"CHF");
    data.Divisa2_Molt = CStringW(u"1.000000000000");
    // Rounding starts at 0 and the file was created with 2. The 2 expected in the first case can
    // therefore only come from the file's amounts, and the 0 in the other two is the starting
    // value left as it was.
    data.FormatoImportiDivisa2.Set(2, 0);
    std::string shownMultiplier, decimalsAfter;
    const int result = RunPage<PP_DatiBase_Cassa_Multi>(kind, data, [&](PP_DatiBase_Cassa_Multi* page) {
      shownMultiplier = Text(page, PP_DatiBase_Cassa_Multi::kMultiplier);
      static_cast<QComboBox*>(page->GetDlgItem(41)->GetHandle())->setEditText(QString::fromStdU16String(c.symbol));
      SetText(page, PP_DatiBase_Cassa_Multi::kDecimals, c.decimals);
      SetText(page, PP_DatiBase_Cassa_Multi::kMultiplier, c.multiplier);
      SetText(page, PP_DatiBase_Cassa_Multi::kRate, c.rate);
      // Saving within the step lets the test read the decimals after the page has corrected them,
      // while the control still exists. RunPage presses OK afterwards, so the stored results have
      // to hold after that as well.
      page->SaveData();
      decimalsAfter = Text(page, PP_DatiBase_Cassa_Multi::kDecimals);
    });
    EXPECT_EQ(result, IDOK);
    // The twelve decimals are a storage form only: "1.000000000000" is shown as "1".
    EXPECT_EQ(shownMultiplier, "1");
    EXPECT_EQ(savetest::Utf8(data.Divisa2), c.stored);
    EXPECT_EQ(decimalsAfter, c.shownDecimals);
    EXPECT_EQ(data.FormatoImportiDivisa2.decimals, c.decimalsStored);
    EXPECT_EQ(data.FormatoImportiDivisa2.rounding, c.roundingStored);
    EXPECT_EQ(savetest::Utf8(data.Divisa2_Molt), c.multiplierStored);
    EXPECT_EQ(savetest::Utf8(data.Divisa2_Cambio), c.rateStored);
  }
}

// A multiplier or exchange rate that is no number is said, quoted as typed,
// and the page stays: it is not taken as no rate. The number is read as the
// grid reads one: with a decimal comma, "1.05" (the point only parts groups
// of three digits) and "1,2,3" are no numbers, never 1.05 or 1.2.
TEST_F(AccountingPropertiesTest, CurrencyTwoPageRefusesARateThatIsNoNumber) {
  ContBase& kind = NewFile(TipoCartella(130, 140, 100));
  for (const char16_t* rate : {u"abc", u"1.2x", u"1.05", u"1,2,3"}) {
    SCOPED_TRACE(savetest::Utf8(CStringW(rate)));
    // A fresh copy for each typed text, with a valid second currency and rate already in it, so
    // that the rate is the only thing the page can object to and there is an old value to keep.
    DatiBaseConta data = kind.GetBaseData();
    data.DivisaBase = CStringW(u"CHF");
    data.Divisa2 = CStringW(u"EUR");
    data.Divisa2_Cambio = CStringW(u"1.050000000000");
    MessageBoxAnswerer boxes;
    // Only the rate is typed. The refusal keeps the sheet open, RunPage then cancels it, and that
    // is where the expected IDCANCEL comes from.
    const int result = RunPage<PP_DatiBase_Cassa_Multi>(kind, data, [&](PP_DatiBase_Cassa_Multi* page) {
      SetText(page, PP_DatiBase_Cassa_Multi::kRate, rate);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(savetest::Utf8(data.Divisa2_Cambio), "1.050000000000");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"" + savetest::Utf8(CStringW(rate)) + "\" Must be a numeric value"});
  }
}

TEST_F(AccountingPropertiesTest, VatPageTakesTheAccountRoundingAndCostCentreRules) {
  ContBase& kind = NewFile(TipoCartella(100, 110, 100));
  DatiBaseConta data = kind.GetBaseData();
  data.ContoIva = CStringW(u"2200");
  data.RoundingIva = CStringW(u"0.01");
  // Cost centre 2 starts at 1 and the other two are left as the new file has them, so the test can
  // tell that each combo box reads and writes its own field.
  data.CC2_RegIva_usaImporto = 1;
  std::vector<std::string> ccItems;
  std::string shownRounding;
  // Starts at -1, which is no entry of the combo box, so the expected 1 must have been read from
  // the page.
  int shownCc2 = -1;
  const int result = RunPage<PP_DatiBase_ContBase_Iva>(kind, data, [&](PP_DatiBase_ContBase_Iva* page) {
    auto* cc1 = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_ContBase_Iva::kCostCentre1)->GetHandle());
    // The position in this list is the value that is stored: 0 for the transaction amount, 1 for
    // the amount with tax, 2 for the amount without it. Changing the order of the entries would
    // change the meaning of saved files.
    for (int i = 0; i < cc1->count(); ++i) ccItems.push_back(cc1->itemText(i).toStdString());
    shownCc2 = static_cast<QComboBox*>(page->GetDlgItem(55)->GetHandle())->currentIndex();
    shownRounding = Text(page, PP_DatiBase_ContBase_Iva::kVatRounding);
    // The account is typed with a space on each side and must be stored as "2201" without them.
    static_cast<QComboBox*>(page->GetDlgItem(50)->GetHandle())->setEditText(QStringLiteral(" 2201 "));
    SetText(page, PP_DatiBase_ContBase_Iva::kVatRounding, u"0,05");
    // Choosing the third entry is expected back as 2 in CC1_RegIva_usaImporto, while cost centre 2
    // keeps its 1 and cost centre 3 its 0.
    cc1->setCurrentIndex(2);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ccItems, (std::vector<std::string>{"Use transaction amount", "Use amount inclusive VAT/Sales tax",
                                               "Use amount without VAT/Sales tax"}));
  EXPECT_EQ(shownCc2, 1);
  EXPECT_EQ(shownRounding, "0,01");
  EXPECT_EQ(savetest::Utf8(data.ContoIva), "2201");
  // Typed with a comma and stored with a point. Unlike the rates of currency 2, the rounding is
  // not filled up to twelve decimals.
  EXPECT_EQ(savetest::Utf8(data.RoundingIva), "0.05");
  EXPECT_EQ(data.CC1_RegIva_usaImporto, 2);
  EXPECT_EQ(data.CC2_RegIva_usaImporto, 1);
  EXPECT_EQ(data.CC3_RegIva_usaImporto, 0);
}

// The VAT rounding is read as the grid reads a typed number: "0.05" with a
// decimal comma is said and not taken (it was read as 0.05 before, while
// the grid refuses it).
TEST_F(AccountingPropertiesTest, VatPageRefusesARoundingThatIsNoNumber) {
  ContBase& kind = NewFile(TipoCartella(100, 110, 100));
  DatiBaseConta data = kind.GetBaseData();
  // The old rounding differs from the typed one, so finding "0.01" afterwards proves that nothing
  // was taken over from the refused text.
  data.RoundingIva = CStringW(u"0.01");
  MessageBoxAnswerer boxes;
  const int result = RunPage<PP_DatiBase_ContBase_Iva>(kind, data, [&](PP_DatiBase_ContBase_Iva* page) {
    SetText(page, PP_DatiBase_ContBase_Iva::kVatRounding, u"0.05");
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(savetest::Utf8(data.RoundingIva), "0.01");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"0.05\" Must be a numeric value"});
}

TEST_F(AccountingPropertiesTest, LockedTransactionsKeepTheCurrencyAndTheDateRule) {
  ContBase& kind = NewFile(TipoCartella(130, 100, 100));
  DatiBaseConta data = kind.GetBaseData();
  // The lock date is set before the pages are created, so they find it in the data from the start.
  // It is set in the copy only; the file itself stays unlocked.
  data.BloccoRegistrazioni_ActualDate = CStringW(u"20260331");
  DatiCartella properties;
  // Both start as true, so the false expected at the end must have been read from the controls.
  bool currencyEnabled = true, dateRuleEnabled = true;
  // The sheet is built by hand because RunPage holds a single page. The pages take their index
  // from the order in which they are created: the base page is 0 and the options page 1.
  TLPropertySheet sheet(nullptr, CStringW(u"File and accounting properties"));
  auto* base = new PP_DatiBase_ContBase_Base(&sheet, kind, data, properties);
  auto* options = new PP_DatiBase_ContBase_Opzioni(&sheet, kind, data);
  const auto step = Soon([&] {
    currencyEnabled = base->GetDlgItem(PP_DatiBase_ContBase_Base::kBasicCurrency)->IsWindowEnabled();
    // The options page is brought to the front before its control is asked for its state.
    sheet.SelectPage(1);
    dateRuleEnabled = options->GetDlgItem(PP_DatiBase_ContBase_Opzioni::kDateRequired)->IsWindowEnabled();
    // There is no cancel after this, as there is in RunPage: the test counts on OK being accepted,
    // which is also its first expectation.
    sheet.PerformOk();
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_FALSE(currencyEnabled);
  EXPECT_FALSE(dateRuleEnabled);
}

TEST_F(AccountingPropertiesTest, BrowsingForThePreviousYearStoresARelativePathAndSmartFill) {
  ContBase& kind = NewFile(TipoCartella(130, 100, 100));
  savetest::TempDir dir;
  std::filesystem::create_directories(dir / "2025");
  // The file needs a place on disk first, because the path of the previous year's file is stored
  // relative to it: with books.ac2 in the temporary folder, the chosen file in its 2025 folder
  // becomes "2025/books.ac2".
  ASSERT_TRUE(file->SaveAs(savetest::W(dir / "books.ac2"), true, false));
  savetest::ScriptedDialogs dialogs;
  // The answer that the file dialog will give. Only the folder 2025 was created, not the file in
  // it, so choosing it must work from the path alone.
  dialogs.files.push_back(dir / "2025/books.ac2");
  DatiBaseConta data = kind.GetBaseData();
  std::string shown;
  const int result = RunPage<PP_DatiBase_ContBase_Opzioni>(kind, data, [&](PP_DatiBase_ContBase_Opzioni* page) {
    page->CmBrowse();
    shown = Text(page, PP_DatiBase_ContBase_Opzioni::kPreviousYearFile);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shown, "2025/books.ac2");
  EXPECT_EQ(savetest::Utf8(data.NomeFileAnnoPrecedente), "2025/books.ac2");
  // The test never sets this flag itself; it is expected to be on once a previous year's file has
  // been chosen.
  EXPECT_TRUE(data.RiprendiDesMovAnnoPrec);
}

// The whole sheet from the file's properties command: the pages edit copies,
// OK applies them as one undo step, undo brings the old values back.
TEST_F(AccountingPropertiesTest, PropertiesSheetEditsBaseDataAsOneUndoStep) {
  ContBase& kind = NewFile(TipoCartella(130, 110, 100));
  // This goes straight into the file's own base data, not into a copy. It is saved before the undo
  // steps are counted, so "Lugano" belongs to the starting state that undo must return to and does
  // not count as part of the edit.
  kind.GetBaseData().csAddressCity = CStringW(u"Lugano");
  file->SaveProperties();
  const size_t stepsBefore = file->GetUndoHistory().GetUndoCount();
  std::vector<std::string> pages;
  // The sheet is created inside EditFileProperties, out of the test's reach. The step therefore
  // finds it from within the modal loop: it takes the active modal widget and asks for the OWL
  // window that owns it.
  const auto step = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(savetest::Utf8(sheet->GetPage(i)->GetTitle()));
    TLPropertyPage* accounting = sheet->GetPage(0);
    SetText(accounting, PP_DatiBase_ContBase_Base::kHeaderLeft, u"Rossi SA");
    SetText(accounting, PP_DatiBase_ContBase_Base::kOpeningDate, u"01.01.2026");
    // Page 2 is the address page in the order checked below. It is also the page in front when OK
    // is pressed, which is why lastPage is expected to be 2.
    sheet->SelectPage(2);
    SetText(sheet->GetPage(2), 33, u"Bern");
    // Clicks the real OK button, so the path from the button to the sheet is tested too, where
    // other tests call PerformOk directly.
    static_cast<QAbstractButton*>(sheet->GetDlgItem(IDOK)->GetHandle())->click();
  });
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  // The order of the pages matters to the tests: this one and the reopen test address pages by
  // their index in this list for the same type of file.
  EXPECT_EQ(pages, (std::vector<std::string>{"Accounting", "Options", "Address", "VAT/Sales tax", "Other", "Password", "Texts"}));
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().csAddressCity), "Bern");
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().DataInizio), "20260101");
  EXPECT_EQ(savetest::Utf8(file->GetProperties().Intestazione1), "Rossi SA");
  EXPECT_EQ(file->GetProperties().lastPage, 2);
  EXPECT_TRUE(file->IsModified());
  // The edit touched the base data (city, opening date) and the file properties (header), yet it
  // must add one step only, so that a single undo takes back both.
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), stepsBefore + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameEditBasicData);

  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().csAddressCity), "Lugano");
  // The new file had no opening date, so undo must leave the field empty again.
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().DataInizio), "");
  EXPECT_EQ(savetest::Utf8(file->GetProperties().Intestazione1), "");
}

TEST_F(AccountingPropertiesTest, CancelledSheetChangesNothing) {
  ContBase& kind = NewFile(TipoCartella(100, 100, 100));
  // A full copy taken before the sheet opens; the comparison at the end covers the whole record
  // and not just the field that was typed.
  const DatiBaseConta before = kind.GetBaseData();
  const size_t stepsBefore = file->GetUndoHistory().GetUndoCount();
  const auto step = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    SetText(sheet->GetPage(0), PP_DatiBase_ContBase_Base::kHeaderLeft, u"Changed");
    // Changing the page after typing makes the sheet leave the edited page before it is cancelled.
    // What was typed there must still not reach the file.
    sheet->SelectPage(1);
    sheet->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(kind.EditFileProperties(nullptr));
  EXPECT_TRUE(kind.GetBaseData() == before);
  EXPECT_EQ(savetest::Utf8(file->GetProperties().Intestazione1), "");
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), stepsBefore);
}

// The second currency of a double-entry file: its currencies come from the
// file's own exchange rates, its accounts are the profit-and-loss accounts
// kept in the basic currency.
TEST_F(AccountingPropertiesTest, ForeignCurrencyPageOffersProfitAndLossAccountsInTheBasicCurrency) {
  ContBase& kind = NewFile(TipoCartella(100, 120, 100));
  RigaList& accounts = kind.GetAccounts()->GetRows();
  // The rows a new file brings along are removed, so that the expected lists depend only on the
  // rows added here.
  accounts.RemoveAll();
  // The columns are account, description, class and currency. Two rows must be left out: 1000
  // because of its class 1, and 3100 because it is kept in EUR and not in CHF. That leaves 3000
  // with class 4 and 4000 with class 3.
  const char16_t* const rows[][4] = {
      {u"1000", u"Cash", u"1", u"CHF"},           {u"3000", u"Sales", u"4", u"CHF"},
      {u"3100", u"Sales in euro", u"4", u"EUR"},  {u"4000", u"Exchange losses", u"3", u"CHF"},
  };
  for (const auto& r : rows) {
    Riga row;
    row.SetField(acc::account::kAccount, CStringW(r[0]));
    row.SetField(acc::account::kDescription, CStringW(r[1]));
    row.SetField(dbl::account::kBClass, CStringW(r[2]));
    row.SetField(acc::account::kCurrency, CStringW(r[3]));
    accounts.AppendRow(row, true);
  }
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  Riga rate;
  rate.SetField(acc::rate::kCurrency, CStringW(u"USD"));
  rate.SetField(acc::rate::kDescription, CStringW(u"US dollar"));
  rate.SetField(acc::rate::kCurrencyReference, CStringW(u"CHF"));
  rates.AppendRow(rate, true);

  DatiBaseConta data = kind.GetBaseData();
  data.DivisaBase = CStringW(u"CHF");
  // GBP has no row in the exchange rates. The page must still show it as the current text,
  // although it is not among the entries, so that opening the page does not lose a stored
  // currency.
  data.Divisa2 = CStringW(u"GBP");
  data.ContoUtiliDiCambio = CStringW(u"3000");
  // Starts as true so that unchecking the box on the page makes a visible difference.
  data.CambioValidoDivisaBase = true;
  std::vector<std::string> accountItems, currencyItems;
  std::string shownProfit, shownCurrency;
  const int result = RunPage<PP_DatiBase_Doppia_Multi>(kind, data, [&](PP_DatiBase_Doppia_Multi* page) {
    auto* profit = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Doppia_Multi::kProfitAccount)->GetHandle());
    for (int i = 0; i < profit->count(); ++i) accountItems.push_back(profit->itemText(i).toStdString());
    shownProfit = profit->currentText().toStdString();
    auto* currency = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Doppia_Multi::kCurrency2)->GetHandle());
    for (int i = 0; i < currency->count(); ++i) currencyItems.push_back(currency->itemText(i).toStdString());
    shownCurrency = currency->currentText().toStdString();
    auto* loss = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Doppia_Multi::kLossAccount)->GetHandle());
    // The entries join code and description, but only the code is stored: entry 1 is "4000
    // Exchange losses" and gives "4000", just as currency entry 1, "USD US dollar", gives "USD".
    loss->setCurrentIndex(1);
    currency->setCurrentIndex(1);
    page->CheckDlgButton(PP_DatiBase_Doppia_Multi::kRateFromBasic, BF_UNCHECKED);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(accountItems, (std::vector<std::string>{"3000 Sales", "4000 Exchange losses"}));
  EXPECT_EQ(shownProfit, "3000 Sales");
  EXPECT_EQ(currencyItems, (std::vector<std::string>{"CHF", "USD US dollar"}));
  EXPECT_EQ(shownCurrency, "GBP");
  EXPECT_EQ(savetest::Utf8(data.ContoUtiliDiCambio), "3000");
  EXPECT_EQ(savetest::Utf8(data.ContoPerditeDiCambio), "4000");
  EXPECT_EQ(savetest::Utf8(data.Divisa2), "USD");
  EXPECT_FALSE(data.CambioValidoDivisaBase);
}

// On a book without exchange-difference accounts and without a second
// currency, the Foreign currency page showed the first account (3000
// Income) and the first currency (USD) as chosen, and OK unchanged stored
// them. Nothing is shown as chosen and nothing is stored; likewise the VAT
// page's VAT account.
TEST_F(AccountingPropertiesTest, PagesStoreNoSettingNobodyChose) {
  ContBase& kind = NewFile(TipoCartella(100, 130, 100));
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  // Account 3000 has a profit-and-loss class and, like the basic currency, EUR. It can thus be
  // offered for exchange differences, so an empty choice below does not come from an empty list.
  const char16_t* const chart[][3] = {{u"3000", u"Income", u"4"}, {u"2200", u"VAT due", u"2"}};
  for (const auto& r : chart) {
    Riga row;
    row.SetField(acc::account::kAccount, CStringW(r[0]));
    row.SetField(acc::account::kDescription, CStringW(r[1]));
    row.SetField(dbl::account::kBClass, CStringW(r[2]));
    row.SetField(acc::account::kCurrency, CStringW(u"EUR"));
    accounts.AppendRow(row, true);
  }
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  Riga rate;
  rate.SetField(acc::rate::kCurrency, CStringW(u"USD"));
  rate.SetField(acc::rate::kCurrencyReference, CStringW(u"EUR"));
  rates.AppendRow(rate, true);

  DatiBaseConta data = kind.GetBaseData();
  data.DivisaBase = CStringW(u"EUR");
  data.ContoUtiliDiCambio.Empty();
  data.ContoPerditeDiCambio.Empty();
  data.Divisa2.Empty();
  data.ContoIva.Empty();
  // The question marks cannot be confused with the empty text that is expected: if the step did
  // not run, the test would fail.
  std::string shownProfit = "?", shownCurrency = "?";
  EXPECT_EQ(RunPage<PP_DatiBase_Doppia_Multi>(kind, data, [&](PP_DatiBase_Doppia_Multi* page) {
              shownProfit = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Doppia_Multi::kProfitAccount)->GetHandle())
                                ->currentText()
                                .toStdString();
              shownCurrency = static_cast<QComboBox*>(page->GetDlgItem(PP_DatiBase_Doppia_Multi::kCurrency2)->GetHandle())
                                  ->currentText()
                                  .toStdString();
            }),
            IDOK);
  EXPECT_EQ(shownProfit, "");
  EXPECT_EQ(shownCurrency, "");
  EXPECT_EQ(savetest::Utf8(data.ContoUtiliDiCambio), "");
  EXPECT_EQ(savetest::Utf8(data.ContoPerditeDiCambio), "");
  EXPECT_EQ(savetest::Utf8(data.Divisa2), "");

  // The step does nothing at all: the page is opened and closed with OK, and the VAT account must
  // still be empty.
  EXPECT_EQ(RunPage<PP_DatiBase_ContBase_Iva>(kind, data, [](PP_DatiBase_ContBase_Iva*) {}), IDOK);
  EXPECT_EQ(savetest::Utf8(data.ContoIva), "");
}

// The double entry reads the second currency's current rate into the base
// data before the sheet copies it; that stays even when the sheet is
// cancelled.
TEST_F(AccountingPropertiesTest, DoubleEntrySheetStartsFromTheCurrentRateOfCurrencyTwo) {
  ContBase& kind = NewFile(TipoCartella(100, 120, 100));
  kind.GetBaseData().DivisaBase = CStringW(u"CHF");
  kind.GetBaseData().Divisa2 = CStringW(u"EUR");
  // An outdated rate on purpose. The exchange rate row below says 1.08, so the test can see which
  // of the two is in the base data after the sheet has been cancelled.
  kind.GetBaseData().Divisa2_Cambio = CStringW(u"0.5");
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  Riga rate;
  rate.SetField(acc::rate::kCurrency, CStringW(u"EUR"));
  rate.SetField(acc::rate::kCurrencyReference, CStringW(u"CHF"));
  rate.SetField(acc::rate::kMultiplier, CStringW(u"1"));
  rate.SetField(acc::rate::kRate, CStringW(u"1.08"));
  rate.SetField(acc::rate::kDecimalPoints, CStringW(u"2"));
  rates.AppendRow(rate, true);
  const auto step = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    sheet->EndDialog(IDCANCEL);
  });
  // False means that the sheet was not confirmed. The rate is checked in the file's own base data,
  // not in a copy, since it is read before the pages get their copies.
  EXPECT_FALSE(kind.EditFileProperties(nullptr));
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().Divisa2_Cambio), "1.08");
  // The multiplier comes over together with the rate. Both are taken as they stand in the row, "1"
  // and "1.08", without being filled up to twelve decimals.
  EXPECT_EQ(savetest::Utf8(kind.GetBaseData().Divisa2_Molt), "1");
}

TEST_F(AccountingPropertiesTest, EditedPropertiesSurviveSaveAndReopen) {
  ContBase& kind = NewFile(TipoCartella(130, 110, 100));
  // Changes one thing on each of four pages and selects each later page before filling it. The
  // numbers follow the page order of this type of file: 0 accounting, 2 address, 3 VAT, 5
  // password.
  const auto step = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    SetText(sheet->GetPage(0), PP_DatiBase_ContBase_Base::kClosingDate, u"31.12.2026");
    sheet->SelectPage(2);
    SetText(sheet->GetPage(2), 21, u"Rossi SA");
    sheet->SelectPage(3);
    SetText(sheet->GetPage(3), PP_DatiBase_ContBase_Iva::kVatRounding, u"0,05");
    sheet->SelectPage(5);
    SetText(sheet->GetPage(5), PP_DatiBase_Password::kNewPassword, u"pw");
    // The confirmation differs from the password in case only and must be accepted. The checks
    // after reopening rely on the same rule, opening with one spelling and matching the other.
    SetText(sheet->GetPage(5), PP_DatiBase_Password::kConfirmPassword, u"PW");
    sheet->PerformOk();
  });
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  savetest::TempDir dir;
  const CStringW path = savetest::W(dir / "books.ac2");
  ASSERT_TRUE(file->SaveAs(path, true, false));
  // The document is closed so that the next call has to read it from disk and cannot hand back the
  // one in memory. From here on the test uses reopened and no longer file.
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  bool alreadyOpen = false;
  QulCartella* reopened = app.Manager().OpenFileEx(path, CStringW(u"pw"), alreadyOpen, false, false, false, true);
  ASSERT_NE(reopened, nullptr);
  const DatiBaseConta& data = dynamic_cast<ContBase*>(reopened->GetAction())->GetBaseData();
  EXPECT_EQ(savetest::Utf8(data.DataFine), "20261231");
  EXPECT_EQ(savetest::Utf8(data.csAddressCompany), "Rossi SA");
  EXPECT_EQ(savetest::Utf8(data.RoundingIva), "0.05");
  EXPECT_TRUE(reopened->GetProperties().MatchesPassword(CStringW(u"PW")));
  // An empty password must not match, which shows that the password was really saved with the
  // file.
  EXPECT_FALSE(reopened->GetProperties().MatchesPassword(CStringW()));
}

// The file's free texts on the "Texts" page of the file's properties: a text
// changed with Modify, one removed, one added and one typed and left without
// Add are what the file keeps, through save and reopen.
TEST_F(AccountingPropertiesTest, TextsPageAddsChangesAndRemovesTheFilesTexts) {
  for (const TipoCartella type : {TipoCartella(100, 100, 100), TipoCartella(110, 110, 100)}) {
    SCOPED_TRACE(type.group);
    ContBase& kind = NewFile(type);
    DatiCartella& properties = file->GetProperties();
    // Keys and values are two separate fields lists joined by their number, counted from 1. The
    // three pairs are entered out of alphabetical order on purpose, so the sorted display and the
    // unsorted state after undo can be told apart.
    properties.ccVarLibereChiave.SetField(1, CStringW(u"Client"));
    properties.ccVarLibereValore.SetField(1, CStringW(u"Rossi"));
    properties.ccVarLibereChiave.SetField(2, CStringW(u"Project"));
    properties.ccVarLibereValore.SetField(2, CStringW(u"Alpha"));
    properties.ccVarLibereChiave.SetField(3, CStringW(u"Auditor"));
    properties.ccVarLibereValore.SetField(3, CStringW(u"Verdi"));
    file->SaveProperties();
    std::vector<std::string> shown;
    std::vector<std::string> buttons;
    const auto step = Soon([&] {
      auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(QApplication::activeModalWidget()));
      ASSERT_NE(sheet, nullptr);
      // The page is looked up by its title because the number of pages depends on the type of
      // file, and the loop runs over two types. If the page is missing, -1 remains and the check
      // below fails.
      int texts = -1;
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (savetest::Utf8(sheet->GetPage(i)->GetTitle()) == "Texts") texts = i;
      }
      if (texts != sheet->GetPageCount() - 1) {
        // The sheet is closed before FAIL, which leaves only this lambda. Otherwise
        // EditFileProperties would go on waiting for the open sheet.
        sheet->EndDialog(IDCANCEL);
        FAIL() << "the Texts page is not the last page: " << texts;
      }
      sheet->SelectPage(texts);
      TLPropertyPage* page = sheet->GetPage(texts);
      auto* list = static_cast<OWL::TListBox*>(page->GetDlgItem(PP_ChiaveTesto::kList));
      for (int i = 0; i < list->GetCount(); ++i) shown.push_back(savetest::Utf8(list->GetString(i)));
      // Fills both edits and then notes the buttons as three digits in the order Add, Modify,
      // Remove, with 1 for visible and enabled: "010" means that only Modify can be pressed.
      // Within the step this name hides the loop's type.
      const auto type = [&](const char16_t* key, const char16_t* value) {
        SetText(page, PP_ChiaveTesto::kKeyEdit, key);
        SetText(page, PP_ChiaveTesto::kValueEdit, value);
        std::string state;
        for (unsigned id : {PP_ChiaveTesto::kAdd, PP_ChiaveTesto::kModify, PP_ChiaveTesto::kRemove}) {
          state += page->GetDlgItem(id)->IsWindowVisible() && page->GetDlgItem(id)->IsWindowEnabled() ? '1' : '0';
        }
        buttons.push_back(state);
      };
      const auto press = [&](unsigned id) {
        static_cast<QAbstractButton*>(page->GetDlgItem(id)->GetHandle())->click();
      };
      // Four situations in turn: a known key with another value, a known pair unchanged, a new key
      // that is added, and a new key that is only typed. For the last one no button is pressed, so
      // OK itself has to take it over.
      type(u"Client", u"Bianchi");
      press(PP_ChiaveTesto::kModify);
      type(u"Project", u"Alpha");
      press(PP_ChiaveTesto::kRemove);
      type(u"Year", u"2026");
      press(PP_ChiaveTesto::kAdd);
      type(u"Office", u"Lugano");
      sheet->PerformOk();
    });
    ASSERT_TRUE(kind.EditFileProperties(nullptr));
    // Sorted by key, key and value in two columns.
    EXPECT_EQ(shown, (std::vector<std::string>{"Auditor \tVerdi", "Client \tRossi", "Project \tAlpha"}));
    // A changed value may be modified, a text as it is removed, a new key added.
    EXPECT_EQ(buttons, (std::vector<std::string>{"010", "001", "100", "100"}));
    // Joins the pairs into one text by number, from 1 to the highest key, so that a single
    // comparison covers content, order and numbering. After Project is removed, the remaining
    // texts must be numbered without a gap.
    const auto pairs = [](const DatiCartella& record) {
      std::string out;
      for (int n = 1; n <= record.ccVarLibereChiave.GetHighestKey(); ++n) {
        out += savetest::Utf8(record.ccVarLibereChiave.GetField(n)) + "=" +
               savetest::Utf8(record.ccVarLibereValore.GetField(n)) + "|";
      }
      return out;
    };
    // In the list's order (by name), the text typed without Add after them.
    const std::string expected = "Auditor=Verdi|Client=Bianchi|Year=2026|Office=Lugano|";
    EXPECT_EQ(pairs(file->GetProperties()), expected);
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameEditBasicData);
    // One undo step takes the texts back, redo brings the edit again.
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    // Undo brings back the old record as it was, in the order the pairs were entered, and not the
    // sorted order that the page wrote.
    EXPECT_EQ(pairs(file->GetProperties()), "Client=Rossi|Project=Alpha|Auditor=Verdi|");
    ASSERT_TRUE(file->GetUndoHistory().Redo());
    EXPECT_EQ(pairs(file->GetProperties()), expected);

    savetest::TempDir dir;
    const CStringW path = savetest::W(dir / "books.ac2");
    ASSERT_TRUE(file->SaveAs(path, true, false));
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
    bool alreadyOpen = false;
    QulCartella* reopened = app.Manager().OpenFileEx(path, CStringW(), alreadyOpen, false, false, false, true);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(pairs(reopened->GetProperties()), expected);
    // Closes the reopened file too, so that the second type of file starts without an open
    // document from the first pass.
    ASSERT_TRUE(app.Manager().CloseDocument(reopened, false));
  }
}

// The numbers of the property pages, typed on the page and shown when it
// opens again: a multiplier and an exchange rate of currency 2 and a VAT
// rounding of a billion and more, with every decimal a rate keeps. Each
// edit draws its number with all its digits, or marks it.
TEST_F(AccountingPropertiesTest, ThePagesDrawEveryNumberTheyHoldWholeOrMarked) {
  struct Case {
    const char16_t* multiplier;
    const char16_t* rate;
    const char16_t* rounding;
  };
  // Long values for each field: rates with all twelve decimals, amounts with two, and a negative
  // rounding, whose sign needs room as well.
  const Case cases[] = {
      {u"1000000000", u"1000000000", u"1000000000,00"},
      {u"999999999999999", u"123456789012,345678901234", u"999999999999999,99"},
      {u"1000", u"999999999999999,999999999999", u"-999999999999999,99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(savetest::Utf8(CStringW(c.rate)));
    ContBase& kind = NewFile(TipoCartella(130, 140, 100));
    DatiBaseConta data = kind.GetBaseData();
    data.DivisaBase = CStringW(u"CHF");
    // The numbers are entered in one run of the page and read in another. What is measured is
    // therefore the text the page makes from the stored data, not the text that was typed.
    ASSERT_EQ(RunPage<PP_DatiBase_Cassa_Multi>(kind, data,
                                               [&](PP_DatiBase_Cassa_Multi* page) {
                                                 static_cast<QComboBox*>(page->GetDlgItem(41)->GetHandle())
                                                     ->setEditText(QStringLiteral("EUR"));
                                                 SetText(page, PP_DatiBase_Cassa_Multi::kMultiplier, c.multiplier);
                                                 SetText(page, PP_DatiBase_Cassa_Multi::kRate, c.rate);
                                               }),
              IDOK);
    ASSERT_EQ(RunPage<PP_DatiBase_ContBase_Iva>(kind, data,
                                                [&](PP_DatiBase_ContBase_Iva* page) {
                                                  SetText(page, PP_DatiBase_ContBase_Iva::kVatRounding, c.rounding);
                                                }),
              IDOK);
    std::vector<uitest::DrawnNumber> numbers;
    // Called once for each of the two pages; both add to the same list, so the count at the end
    // covers the two together.
    const auto read = [&](TLPropertyPage* page) {
      for (const uitest::DrawnNumber& number : uitest::DrawnNumbers(static_cast<QWidget*>(page->GetHandle())))
        numbers.push_back(number);
    };
    RunPage<PP_DatiBase_Cassa_Multi>(kind, data, [&](PP_DatiBase_Cassa_Multi* page) { read(page); });
    RunPage<PP_DatiBase_ContBase_Iva>(kind, data, [&](PP_DatiBase_ContBase_Iva* page) { read(page); });
    std::vector<std::string> texts;
    for (const uitest::DrawnNumber& number : numbers) {
      texts.push_back(number.text);
      // A number that does not fit is allowed only if the widget marks it. An unmarked one must
      // not be wider than the room it has.
      if (!number.marked) EXPECT_LE(number.width, number.room) << number.text << " is cut by its widget";
    }
    // The decimals, the multiplier, the rate and the rounding.
    EXPECT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
  }
}

// A multiplier with decimals, typed with the decimal comma, opened again:
// the page showed it with the point ("0.5"), which it then refused as no
// number on OK. It shows it with the comma and keeps it unchanged.
TEST_F(AccountingPropertiesTest, CurrencyTwoPageShowsAMultiplierWithTheLocalesDecimalMark) {
  ContBase& kind = NewFile(TipoCartella(130, 140, 100));
  DatiBaseConta data = kind.GetBaseData();
  data.DivisaBase = CStringW(u"CHF");
  // The first run only prepares the data: "0,5" and "1,25" are typed with the comma and stored
  // with a point and twelve decimals.
  ASSERT_EQ(RunPage<PP_DatiBase_Cassa_Multi>(kind, data,
                                             [&](PP_DatiBase_Cassa_Multi* page) {
                                               static_cast<QComboBox*>(page->GetDlgItem(41)->GetHandle())
                                                   ->setEditText(QStringLiteral("EUR"));
                                               SetText(page, PP_DatiBase_Cassa_Multi::kMultiplier, u"0,5");
                                               SetText(page, PP_DatiBase_Cassa_Multi::kRate, u"1,25");
                                             }),
            IDOK);
  EXPECT_EQ(savetest::Utf8(data.Divisa2_Molt), "0.500000000000");
  // Created after the first run, so it collects only what the second run says, and that must be
  // nothing.
  MessageBoxAnswerer boxes;
  std::string multiplier, rate;
  // The step only reads. OK then makes the page parse the very texts it has produced itself, which
  // works only if it writes numbers in the form in which it reads them.
  const int result = RunPage<PP_DatiBase_Cassa_Multi>(kind, data, [&](PP_DatiBase_Cassa_Multi* page) {
    multiplier = Text(page, PP_DatiBase_Cassa_Multi::kMultiplier);
    rate = Text(page, PP_DatiBase_Cassa_Multi::kRate);
  });
  EXPECT_EQ(multiplier, "0,5");
  EXPECT_EQ(rate, "1,25");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxes.texts, std::vector<std::string>());
  EXPECT_EQ(savetest::Utf8(data.Divisa2_Molt), "0.500000000000");
  EXPECT_EQ(savetest::Utf8(data.Divisa2_Cambio), "1.250000000000");
}
