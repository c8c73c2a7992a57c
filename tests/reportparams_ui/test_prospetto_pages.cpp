// The two pages of the accounting report in a property sheet: the grouping
// columns offered and chosen by name, the kind changed at once by its radio
// button, the enabling by kind and by "totals only", Browse with a file
// below and beside the book's folder, and the categories page's table choice.
#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "../common/TempFolder.h"
#include "test_page_support.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "doubleentry/ContDoppia.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/ui/PPCD_Prospetto.h"
#include "reportparams/ui/PPLC_Prospetto.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/UserDialogs.h"
#include "shell/ui/TLPropertySheet.h"
#include "platform/sys/Installed.h"

namespace {

using CdPage = PPCD_Prospetto;
using LcPage = PPLC_Prospetto;

// Runs the accounting report's pages over a double-entry book that is created and saved anew for
// each test. The fixture holds the book and the record; RunCd puts a page on both in a new sheet,
// lets a step act inside the modal run and closes it with OK or Cancel. The sheet lives only as
// long as that run, so a step copies what the page shows into locals, and the test checks them
// with the record afterwards. Tests of the categories page build their sheet themselves, because
// RunCd makes only the double-entry page.
CStringW ProspW(const std::string& text) { return CStringW::FromStdUtf8(text); }

// File dialogs answered from a script and recorded; no answer cancels.
class ProspettoFileDialogs : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  // Only FileDialog has scripted answers; message boxes get the refusing answer for their flags,
  // and the questions below are cancelled.
  int MessageBox(const CStringW&, const CStringW&, unsigned flags) override {
    return UnattendedUserDialogs::RefusingAnswer(flags);
  }
  bool InputBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool ChooseFromList(const CStringW&, const ListaContCampo&, CStringW&) override { return false; }
  bool FileDialog(FileDialogQuestion& question) override {
    // Recorded before the answer is filled in, so the copy keeps the file name the page proposed
    // and not the scripted one.
    fileQuestions.push_back(question);
    if (files.empty()) return false;
    question.fileName = ProspW(files.front());
    // Each answer serves one call; once the list is used up, further dialogs are cancelled.
    files.erase(files.begin());
    return true;
  }

  std::vector<std::string> files;
  std::vector<FileDialogQuestion> fileQuestions;

 private:
  // Declared after the vectors, so it is constructed when they exist and destroyed before them.
  ScopedInstall<IUserDialogs> m_swap{this};
};

// A double-entry book saved in a folder of its own, with two user columns in
// its Accounts table: a text column "Region" and an amount column "Limit".
class ProspettoPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the maker for double-entry files and keeps the former one, which TearDown puts back.
    m_previousKind = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    DatiNuovaCartella params(TipoCartella(100, 100, 100));
    params.language = 0;
    document = CreateDocumentForType(params);
    // A fatal failure in SetUp skips the test body, but TearDown still runs, so the maker is
    // restored then too.
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->InitNewFile());
    BDTabDati* accounts = document->GetTable(100);
    ASSERT_NE(accounts, nullptr);
    accounts->GetViews().InsertColumnAfter(Colonna(ProspW("Region"), 4096, TipoDato(TipoDato::kText), 100), 1012);
    // "Limit" is placed after column 4096, which is "Region", so the two insertions must stay in
    // this order.
    accounts->GetViews().InsertColumnAfter(Colonna(ProspW("Limit"), 4097, TipoDato(TipoDato::kAmount), 100), 4096);
    // SaveAs needs the books folder to exist. Saving gives the book a place on disk, from which
    // the Browse test expects relative file names to be worked out.
    std::filesystem::create_directories(folder.Path() + "/books/layouts");
    ASSERT_TRUE(document->SaveAs(ProspW(folder.Path() + "/books/year.ac2"), true, false));
  }
  void TearDown() override {
    // The book is released first, while the file kind it was made with is still installed.
    document.reset();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousKind);
  }

  // Runs a sheet with the double-entry page on the record; the step acts
  // inside the run; then OK when ok is set, else Cancel.
  int RunCd(const std::function<void()>& step, bool ok = true) {
    TLPropertySheet sheet(nullptr, ProspW("Accounting report"));
    // cd is replaced by each run and belongs to a sheet local to this method, so use it only
    // inside the step.
    cd = new CdPage(&sheet, document->GetAction(), &record);
    // Execute blocks until the sheet closes, so the step has to be scheduled before it. The timer
    // stays in a local that lives until Execute has returned.
    const auto timer = Soon([&] {
      step();
      if (ok) {
        sheet.PerformOk();
      } else {
        sheet.EvCommand(IDCANCEL, nullptr, 0);
      }
    });
    return sheet.Execute();
  }
  std::vector<std::string> ComboItems() {
    std::vector<std::string> items;
    OWL::TComboBox* combo = PageCombo(cd, CdPage::kGroupingColumn);
    for (int i = 0; i < combo->GetCount(); ++i) items.push_back(Utf8(combo->GetString(i)));
    return items;
  }
  std::vector<unsigned> CdEnabled() {
    std::vector<unsigned> enabled;
    // The result follows the order of this list, so expected vectors must be written in the same
    // order. The three kind radios are not in it.
    for (unsigned id : {CdPage::kReportFile, CdPage::kGroupingColumn, CdPage::kBrowse, CdPage::kZeroBalance,
                        CdPage::kWithoutMovement, CdPage::kTotalsOnly, CdPage::kSignalMissingGrouping,
                        CdPage::kExcludeEmptyGroups}) {
      if (cd->GetDlgItem(id)->IsWindowEnabled()) enabled.push_back(id);
    }
    return enabled;
  }
  void ClickCd(unsigned id, bool on) {
    // ClickOnPage only delivers the notification, so the check state is set first, as the page
    // would find it after a real click.
    CheckDlgItem(cd, id, on);
    ClickOnPage(cd, id);
  }

  TempFolder folder;
  std::unique_ptr<QulCartella> document;
  // Shared by all runs within one test and not reset between them; a test that loops sets the
  // fields it depends on again.
  ProspettoParam record;
  CdPage* cd = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
};

TEST_F(ProspettoPagesTest, GroupingColumnsAreListedAndTheRecordIsShown) {
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.ncdGRConti = 4096;
  record.csFileProsp = ProspW("layouts/report.ac2");
  record.opzioneSaldoZero = true;
  record.opzioneSegnalaMancaRagr = false;
  std::vector<std::string> items;
  std::string shownColumn, shownFile;
  std::vector<unsigned> enabled;
  // Each flag starts at the opposite of the expected value, so a step that never ran cannot pass
  // the test.
  bool external = false, asOnAccounts = true, zero = false, signal = true;
  EXPECT_EQ(RunCd(
                [&] {
                  items = ComboItems();
                  shownColumn = Utf8(GetComboText(PageCombo(cd, CdPage::kGroupingColumn)));
                  shownFile = Utf8(GetDlgItemString(cd, CdPage::kReportFile));
                  enabled = CdEnabled();
                  external = IsDlgItemChecked(cd, CdPage::kExternalReport);
                  asOnAccounts = IsDlgItemChecked(cd, CdPage::kAsOnAccounts);
                  zero = IsDlgItemChecked(cd, CdPage::kZeroBalance);
                  signal = IsDlgItemChecked(cd, CdPage::kSignalMissingGrouping);
                },
                false),
            IDCANCEL);
  // The fixed grouping columns of the Accounts table and the text user
  // column; not the amount user column nor Group, Account or Description.
  EXPECT_EQ(items, (std::vector<std::string>{"Region", "BClass", "Gr", "Gr1", "Gr2"}));
  // The record holds only the number 4096; the page shows the name of the column with that number.
  EXPECT_EQ(shownColumn, "Region");
  EXPECT_EQ(shownFile, "layouts/report.ac2");
  EXPECT_TRUE(external);
  EXPECT_FALSE(asOnAccounts);
  EXPECT_TRUE(zero);
  EXPECT_FALSE(signal);
  // The external report is the kind that uses the file and the grouping column, so with "totals
  // only" off all eight controls are enabled.
  EXPECT_EQ(enabled, (std::vector<unsigned>{CdPage::kReportFile, CdPage::kGroupingColumn, CdPage::kBrowse,
                                            CdPage::kZeroBalance, CdPage::kWithoutMovement, CdPage::kTotalsOnly,
                                            CdPage::kSignalMissingGrouping, CdPage::kExcludeEmptyGroups}));
}

// A typed name gives its column number only when it equals an offered name, case included. "Gr2"
// gives 1016 and "Region" 4096, while "region" differs in case and falls back to 1015. "Limit" is
// a column of the table but an amount, so it is not offered and also ends as 1015. "Gr1" is itself
// column 1015.
TEST_F(ProspettoPagesTest, TypedGroupingNamesAreMatchedExactlyElse1015) {
  const struct {
    const char* typed;
    int stored;
  } cases[] = {{"Gr1", 1015}, {"Gr2", 1016}, {"Region", 4096}, {"region", 1015}, {"Limit", 1015}, {"", 1015}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // No case expects 1014, so a record that OK left unwritten would be noticed.
    record.ncdGRConti = 1014;
    record.tipoProspetto = ProspettoParam::kExternalReport;
    EXPECT_EQ(RunCd([&] { PageCombo(cd, CdPage::kGroupingColumn)->SetText(ProspW(c.typed)); }), IDOK);
    EXPECT_EQ(record.ncdGRConti, c.stored);
  }
}

// With the categories in front the columns come from the Categories table,
// which a double-entry book lacks: nothing is offered, and any name is 1015.
TEST_F(ProspettoPagesTest, CategoriesInFrontOfferTheCategoriesColumns) {
  record.tabIdVisibile = 101;
  record.ncdGRConti = 1014;
  // The placeholder makes the empty list below prove that the combo was really read.
  std::vector<std::string> items{"not read"};
  EXPECT_EQ(RunCd([&] {
              items = ComboItems();
              // "Gr" is offered for the Accounts table; here the same name matches nothing.
              PageCombo(cd, CdPage::kGroupingColumn)->SetText(ProspW("Gr"));
            }),
            IDOK);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(record.ncdGRConti, 1015);
}

TEST_F(ProspettoPagesTest, KindRadiosChangeTheRecordAtOnceAndSetTheEnabling) {
  std::vector<unsigned> asOnAccounts, byClass;
  EXPECT_EQ(RunCd(
                [&] {
                  // Read before any click, this is the enabling for the kind a new record starts
                  // with.
                  asOnAccounts = CdEnabled();
                  // The former radio is cleared by hand, so that just one kind is checked when the
                  // click reaches the page.
                  CheckDlgItem(cd, CdPage::kAsOnAccounts, false);
                  ClickCd(CdPage::kByClass, true);
                  byClass = CdEnabled();
                  // Checked inside the step, while the sheet is still open, so the change can only
                  // come from the click and not from OK.
                  EXPECT_EQ(record.tipoProspetto, ProspettoParam::kAccountsByClass);
                  CheckDlgItem(cd, CdPage::kByClass, false);
                  ClickCd(CdPage::kExternalReport, true);
                },
                false),
            IDCANCEL);
  // Cancel does not take the click back: the record changed with the click.
  EXPECT_EQ(record.tipoProspetto, ProspettoParam::kExternalReport);
  // Both kinds leave out the file, Browse, the grouping column and the check that signals a
  // missing grouping.
  const std::vector<unsigned> optionsOnly{CdPage::kZeroBalance, CdPage::kWithoutMovement, CdPage::kTotalsOnly,
                                          CdPage::kExcludeEmptyGroups};
  EXPECT_EQ(asOnAccounts, optionsOnly);
  EXPECT_EQ(byClass, optionsOnly);
}

TEST_F(ProspettoPagesTest, TotalsOnlyDisablesTwoChecksThatKeepAndSaveTheirStates) {
  // One check is on through the record and the other is set on the page below; both must be saved
  // although "totals only" disables them before OK.
  record.opzioneSenzaMovimento = true;
  std::vector<unsigned> enabled;
  EXPECT_EQ(RunCd([&] {
              CheckDlgItem(cd, CdPage::kZeroBalance, true);
              ClickCd(CdPage::kTotalsOnly, true);
              enabled = CdEnabled();
              ClickCd(CdPage::kExcludeEmptyGroups, true);
            }),
            IDOK);
  // Of the four controls this kind enables, "totals only" takes away zero balance and without
  // movement, which leaves two.
  EXPECT_EQ(enabled, (std::vector<unsigned>{CdPage::kTotalsOnly, CdPage::kExcludeEmptyGroups}));
  EXPECT_TRUE(record.opzioneSoloTotali);
  EXPECT_TRUE(record.opzioneSaldoZero);
  EXPECT_TRUE(record.opzioneSenzaMovimento);
  EXPECT_TRUE(record.opzioneEscludiGruppiSenzaConti);
  // This check is disabled for the kind in use and nobody touches it, so OK must write back the
  // true it started with.
  EXPECT_TRUE(record.opzioneSegnalaMancaRagr);
}

// The book's folder is cut off only from a file below it: books/layouts/groups.ac2 is stored as
// layouts/groups.ac2, while other.ac2 lies one level above books and keeps its full path. Cancel
// leaves the text of the field as it was, and OK then stores that text.
TEST_F(ProspettoPagesTest, BrowseKeepsAFileBelowTheBookRelativeAndOthersAbsolute) {
  const std::string books = folder.Path() + "/books";
  const struct {
    const char* name;
    std::vector<std::string> chosen;  // empty: the dialog is cancelled
    std::string stored;
  } cases[] = {
      {"below", {books + "/layouts/groups.ac2"}, "layouts/groups.ac2"},
      {"elsewhere", {folder.Path() + "/other.ac2"}, folder.Path() + "/other.ac2"},
      {"cancelled", {}, "layouts/old.ac2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record.tipoProspetto = ProspettoParam::kExternalReport;
    // Differs from the text the step puts in the field, which shows that Browse starts from the
    // field and not from the record.
    record.csFileProsp = ProspW("old.ac2");
    // Made anew for each case, so exactly one question is expected every time.
    ProspettoFileDialogs dialogs;
    dialogs.files.assign(c.chosen.begin(), c.chosen.end());
    std::string shown;
    EXPECT_EQ(RunCd([&] {
                SetDlgItemString(cd, CdPage::kReportFile, ProspW("layouts/old.ac2"));
                ClickOnPage(cd, CdPage::kBrowse);
                shown = Utf8(GetDlgItemString(cd, CdPage::kReportFile));
              }),
              IDOK);
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    const FileDialogQuestion& question = dialogs.fileQuestions[0];
    EXPECT_FALSE(question.save);
    // The relative text of the field is completed with the book's folder before the dialog gets
    // it.
    EXPECT_EQ(Utf8(question.fileName), books + "/layouts/old.ac2");
    EXPECT_EQ(Utf8(question.filter), "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|");
    EXPECT_EQ(Utf8(record.csFileProsp), c.stored);
    EXPECT_EQ(shown, c.stored);
  }
}

TEST_F(ProspettoPagesTest, CategoriesPageChoosesTheTableAndTheOptions) {
  record.tabIdVisibile = 100;
  // With "totals only" on from the start, zero balance must be disabled when the page opens.
  record.opzioneSoloTotali = true;
  std::vector<bool> before;
  bool zeroEnabled = true, zeroEnabledAfter = false;
  TLPropertySheet sheet(nullptr, ProspW("Accounting report"));
  auto* lc = new LcPage(&sheet, document->GetAction(), &record);
  const auto timer = Soon([&] {
    before = {IsDlgItemChecked(lc, LcPage::kAccounts), IsDlgItemChecked(lc, LcPage::kCategories),
              IsDlgItemChecked(lc, LcPage::kTotalsOnly)};
    zeroEnabled = lc->GetDlgItem(LcPage::kZeroBalance)->IsWindowEnabled();
    CheckDlgItem(lc, LcPage::kAccounts, false);
    CheckDlgItem(lc, LcPage::kCategories, true);
    ClickOnPage(lc, LcPage::kCategories);
    // Clearing the check and notifying the page enables zero balance again within the same run.
    CheckDlgItem(lc, LcPage::kTotalsOnly, false);
    ClickOnPage(lc, LcPage::kTotalsOnly);
    zeroEnabledAfter = lc->GetDlgItem(LcPage::kZeroBalance)->IsWindowEnabled();
    // No click is sent for this check; its state has to be picked up on OK.
    CheckDlgItem(lc, LcPage::kWithoutMovement, true);
    sheet.PerformOk();
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_EQ(before, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(zeroEnabled);
  EXPECT_TRUE(zeroEnabledAfter);
  EXPECT_EQ(record.tabIdVisibile, 101);
  EXPECT_FALSE(record.opzioneSoloTotali);
  EXPECT_TRUE(record.opzioneSenzaMovimento);
  EXPECT_FALSE(record.opzioneSaldoZero);
}

TEST_F(ProspettoPagesTest, BothPagesShowHelpTopic2296) {
  // Declared before the sheet, so it is destroyed after it and the recording covers the whole run.
  HelpRequests help;
  TLPropertySheet sheet(nullptr, ProspW("Accounting report"));
  cd = new CdPage(&sheet, document->GetAction(), &record);
  auto* lc = new LcPage(&sheet, document->GetAction(), &record);
  std::vector<std::string> topics;
  const auto timer = Soon([&] {
    // ShowHelp is called on the pages directly, so neither has to be selected first.
    cd->ShowHelp();
    topics.push_back(help.LastTopic());
    lc->ShowHelp();
    topics.push_back(help.LastTopic());
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  sheet.Execute();
  // Without this check an empty list would pass the loop below with nothing compared.
  ASSERT_EQ(topics.size(), 2u);
  // Five characters take in the question mark, so a longer number beginning with 2296 would not
  // match; the keyword is not compared.
  for (const std::string& topic : topics) EXPECT_EQ(topic.substr(0, 5), "2296?") << topic;
}

}  // namespace
