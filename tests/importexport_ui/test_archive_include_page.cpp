// The "Include" page of an accounting file's archive in a sheet: the rows of
// the item list with their chosen views, the view choices of a row, the
// month lists, the whole-year and recheck boxes and the maximum number of
// periods, loaded from and saved into the archive options.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "../reportparams_ui/test_page_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "document/ExportFormat.h"
#include "document/TableIds.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "importexport/ui/DlgContaConvertTo_Include2.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using IncludePage = DlgContaConvertTo_Include2;
using IncludeOptions = CB_ArchiviaTo_parametri;

// Each test gets a new book, builds its own options on it and hands both to RunIncludePage. What
// the controls show has to be checked inside the step, while the sheet is up; what was saved is
// checked on the options after the call returns.
class ArchiveIncludePageTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so the tests use the book
    // without checking it for null.
    book = Make(TipoCartella(100, 110, 100));
    ASSERT_NE(book, nullptr);
  }

  // The page alone in a sheet over the options; the step runs inside the
  // modal run, then the sheet ends with OK or Cancel.
  void RunIncludePage(IncludeOptions& options, bool showViews, bool ok,
                      const std::function<void(IncludePage& page)>& step) {
    // The options are held by reference and the page gets their address, so loading and saving act
    // on the caller's object and its fields can be compared after the run.
    TLPropertySheet sheet(nullptr, CStringW(u"Export"));
    auto* page = new IncludePage(&sheet, &options, showViews, book);
    // Scheduled before Execute because that call blocks until the sheet ends. The lambda captures
    // locals by reference, which is sound because they outlive the modal run, and the timer is
    // held in a variable for the same span.
    const auto timer = Soon([&] {
      sheet.SelectPage(0);
      step(*page);
      // Sent even when an ASSERT in the step fails, since that returns from the step's lambda
      // only. Without this command nothing here would end the modal run.
      sheet.EvCommand(ok ? IDOK : IDCANCEL, nullptr, 0);
    });
    sheet.Execute();
  }

  // The cast is unchecked: kItemList has to stay a list box.
  static OWL::TListBox* Rows(IncludePage& page) {
    return static_cast<OWL::TListBox*>(page.GetDlgItem(IncludePage::kItemList));
  }

  static std::vector<std::string> RowTexts(IncludePage& page) {
    std::vector<std::string> texts;
    OWL::TListBox* rows = Rows(page);
    for (int i = 0; i < rows->GetCount(); ++i) texts.push_back(rows->GetString(i).ToStdUtf8());
    return texts;
  }

  static std::vector<std::string> ComboTexts(IncludePage& page, unsigned id) {
    std::vector<std::string> texts;
    OWL::TComboBox* combo = PageCombo(&page, id);
    for (int i = 0; i < combo->GetCount(); ++i) texts.push_back(combo->GetString(i).ToStdUtf8());
    return texts;
  }

  // Sets the selection and then sends the change notification by hand, so that the page's handler
  // runs as it would after a user's click.
  static void SelectRow(IncludePage& page, int row) {
    Rows(page)->SetSelIndex(row);
    page.EvCommand(IncludePage::kItemList, Rows(page), LBN_SELCHANGE);
  }

  QulCartella* book = nullptr;
};

// Ends with Cancel on purpose: the values come from loading alone, and the last two checks show
// that replacing an unknown view reaches the options even so.
TEST_F(ArchiveIncludePageTest, RowsShowTheChosenViewsAndControlsLoad) {
  IncludeOptions options(ExportFormat::kPdf, book);
  options.contiPeriodiNrMesi = 6;
  options.ivaPeriodiNrMesi = 12;
  options.periodiAnnoCompleto = false;
  options.ricalcolaTutto = true;
  options.maxNrPeriodi = 48;
  // Transactions is the second row, so the loop over the check marks below expects row 1 alone to
  // be unticked.
  options.FindItem(TableIds::kTransactions)->print = false;
  // A view the item does not offer gives way to its first choice.
  options.FindItem(IncludeOptions::kItemAccountsPeriods)->viewSelected = CStringW(u"Gone");
  // The accounts cards offer the views of the accounts item, so their fallback is compared with
  // that item's first view.
  options.FindItem(IncludeOptions::kItemAccountsCards)->viewSelected = CStringW(u"Gone");
  const CStringW accountsView = options.FindItem(TableIds::kAccounts)->SelectedChoiceText();
  const CStringW accountsFirst = options.FindItem(TableIds::kAccounts)->views.GetText(0);
  RunIncludePage(options, true, false, [&](IncludePage& page) {
    const std::vector<std::string> rows = RowTexts(page);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "Accounts [" + accountsView.ToStdUtf8() + "]");
    EXPECT_EQ(rows[6], "Accounts periods [Complete]");
    // rfind with position 0 tests for a prefix; the view in the brackets is left open.
    EXPECT_EQ(rows[7].rfind("Accounts cards [", 0), 0u) << rows[7];
    EXPECT_EQ(rows[8].rfind("Info file [", 0), 0u) << rows[8];
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Rows(page)->GetItemCheck(i), i != 1) << i;
    // The texts are compared exactly, including the blank at the end of "4 Months ".
    EXPECT_EQ(ComboTexts(page, IncludePage::kMonthsList),
              (std::vector<std::string>{"Daily", "1 Month", "2 Months", "3 Months (Quarter)", "4 Months ",
                                        "6 Months (Semester)", "Yearly"}));
    EXPECT_EQ(ComboTexts(page, IncludePage::kVatMonthsList),
              (std::vector<std::string>{"1 Month", "2 Months", "3 Months (Quarter)", "4 Months ",
                                        "6 Months (Semester)", "Yearly"}));
    // The same index stands for different periods: 6 months is entry 5 here because the list
    // starts with Daily, while 12 months is entry 5 of the VAT list, which has no Daily.
    EXPECT_EQ(PageCombo(&page, IncludePage::kMonthsList)->GetSelIndex(), 5);
    EXPECT_EQ(PageCombo(&page, IncludePage::kVatMonthsList)->GetSelIndex(), 5);
    EXPECT_FALSE(IsDlgItemChecked(&page, IncludePage::kWholeYear));
    EXPECT_TRUE(IsDlgItemChecked(&page, IncludePage::kRecheck));
    EXPECT_EQ(GetDlgItemString(&page, IncludePage::kMaxPeriods).ToStdUtf8(), "48");
    // No row is current yet: the view list is empty and disabled.
    EXPECT_EQ(page.GetCurrentItem(), -1);
    EXPECT_TRUE(page.GetDlgItem(IncludePage::kViewList)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IncludePage::kViewList)->IsWindowEnabled());
  });
  EXPECT_EQ(options.FindItem(IncludeOptions::kItemAccountsPeriods)->viewSelected.ToStdUtf8(), "Complete");
  EXPECT_EQ(options.FindItem(IncludeOptions::kItemAccountsCards)->viewSelected.ToStdUtf8(), accountsFirst.ToStdUtf8());
}

TEST_F(ArchiveIncludePageTest, ViewChoiceAndChecksSaveIntoTheOptions) {
  IncludeOptions options(ExportFormat::kPdf, book);
  RunIncludePage(options, true, true, [&](IncludePage& page) {
    SelectRow(page, 6);  // Accounts periods
    EXPECT_EQ(page.GetCurrentItem(), 6);
    EXPECT_TRUE(page.GetDlgItem(IncludePage::kViewList)->IsWindowEnabled());
    EXPECT_EQ(ComboTexts(page, IncludePage::kViewList), (std::vector<std::string>{"Complete", "Balances", "Totals"}));
    EXPECT_EQ(PageCombo(&page, IncludePage::kViewList)->GetSelIndex(), 0);
    // Unticked before the view changes, so the checks below prove that rewriting the row's text
    // keeps both its check mark and the selection.
    Rows(page)->SetItemCheck(6, false);
    ChooseOnPage(&page, IncludePage::kViewList, 2);
    EXPECT_EQ(RowTexts(page)[6], "Accounts periods [Totals]");
    EXPECT_FALSE(Rows(page)->GetItemCheck(6));
    EXPECT_EQ(Rows(page)->GetSelIndex(), 6);
    Rows(page)->SetItemCheck(0, false);
    // Daily has no number of months and is saved as -1, whereas the first entry of the VAT list is
    // saved as 1.
    ChooseOnPage(&page, IncludePage::kMonthsList, 0);     // Daily
    ChooseOnPage(&page, IncludePage::kVatMonthsList, 0);  // 1 Month
    CheckDlgItem(&page, IncludePage::kWholeYear, false);
    CheckDlgItem(&page, IncludePage::kRecheck, false);
    // Above the upper limit, so 1000 is saved.
    SetDlgItemString(&page, IncludePage::kMaxPeriods, CStringW(u"5000"));
  });
  EXPECT_EQ(options.FindItem(IncludeOptions::kItemAccountsPeriods)->viewSelected.ToStdUtf8(), "Totals");
  EXPECT_FALSE(options.FindItem(IncludeOptions::kItemAccountsPeriods)->print);
  EXPECT_FALSE(options.FindItem(TableIds::kAccounts)->print);
  EXPECT_TRUE(options.FindItem(TableIds::kTransactions)->print);
  EXPECT_EQ(options.contiPeriodiNrMesi, -1);
  EXPECT_EQ(options.ivaPeriodiNrMesi, 1);
  EXPECT_FALSE(options.periodiAnnoCompleto);
  EXPECT_FALSE(options.ricalcolaTutto);
  EXPECT_EQ(options.maxNrPeriodi, 1000);
}

// 1000 is the highest number kept and 1001 is cut to it; 0 and an empty field both save 36.
TEST_F(ArchiveIncludePageTest, MaximumOfPeriodsAsTyped) {
  const struct {
    const char16_t* typed;
    int saved;
  } cases[] = {{u"1000", 1000}, {u"1001", 1000}, {u"12", 12}, {u"0", 36}, {u"", 36}};
  for (const auto& c : cases) {
    // New options for each case, so no result carries over from the one before.
    IncludeOptions options(ExportFormat::kPdf, book);
    RunIncludePage(options, true, true, [&](IncludePage& page) {
      SetDlgItemString(&page, IncludePage::kMaxPeriods, CStringW(c.typed));
    });
    EXPECT_EQ(options.maxNrPeriodi, c.saved) << CStringW(c.typed).ToStdUtf8();
  }
}

TEST_F(ArchiveIncludePageTest, WithoutViewsRowsShowDescriptionsOnly) {
  IncludeOptions options(ExportFormat::kXml, book);
  RunIncludePage(options, false, true, [&](IncludePage& page) {
    EXPECT_EQ(RowTexts(page), (std::vector<std::string>{"Accounts", "Transactions", "Totals", "VAT codes", "VAT report",
                                                        "VAT report periods", "Accounts periods", "Accounts cards",
                                                        "Info file"}));
    EXPECT_FALSE(page.GetDlgItem(IncludePage::kViewList)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IncludePage::kViewLabel)->IsWindowVisible());
  });
  // OK with nothing touched has to leave each item ticked.
  for (const IncludeOptions::Item& item : options.items) EXPECT_TRUE(item.print) << item.id;
}

// Edits made on the page are dropped on Cancel, unlike the replacement of an unknown view, which
// happens while loading.
TEST_F(ArchiveIncludePageTest, CancelLeavesTheOptions) {
  IncludeOptions options(ExportFormat::kPdf, book);
  RunIncludePage(options, true, false, [&](IncludePage& page) {
    Rows(page)->SetItemCheck(0, false);
    ChooseOnPage(&page, IncludePage::kMonthsList, 6);
  });
  EXPECT_TRUE(options.FindItem(TableIds::kAccounts)->print);
  // The months choice was moved to Yearly, so 1 is the value the options were constructed with.
  EXPECT_EQ(options.contiPeriodiNrMesi, 1);
}

}  // namespace
