// The options sheet of the VAT report: the VAT options page loaded from and
// saved into the report's options, the check boxes that exclude each other,
// codes typed in lower case, the sort column, the page shown first and last,
// and Cancel that changes nothing.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/DlgVatReportOptions.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"
#include "shell/InfoPane.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using Page = DlgCalcolaIva_Opzioni;

std::string Utf8Of(const CStringWBase& text) { return text.ToStdUtf8(); }

// Builds a row of the VAT codes table. An empty group or code leaves its field unset, so each row
// made below is either a code or a group heading; the description is set even when empty.
Riga VatCode(const char16_t* group, const char16_t* code, const char16_t* description) {
  Riga row;
  if (group[0] != 0) row.SetField(acc::vatcode::kGroup, CStringW(group));
  if (code[0] != 0) row.SetField(acc::vatcode::kVatCode, CStringW(code));
  row.SetField(acc::vatcode::kDescription, CStringW(description));
  return row;
}

// A new income-and-expense file with VAT and three codes in two groups.
class VatReportOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    DatiNuovaCartella params(TipoCartella(110, 110, 100));
    params.decimals = 2;
    file = app.Manager().CreateNewDocument(params, false);
    ASSERT_NE(file, nullptr);
    kind = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->GetVatCodes(), nullptr);
    RigaList& codes = kind->GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(VatCode(u"", u"V8", u"Normal rate"), true);
    codes.AppendRow(VatCode(u"", u"V2", u"Reduced rate"), true);
    // The group row stands between the codes: the page must list it under the groups and leave it
    // out of the codes. The row after it tries a code without a description.
    codes.AppendRow(VatCode(u"S", u"", u"Sales"), true);
    codes.AppendRow(VatCode(u"", u"E0", u""), true);
  }
  void TearDown() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // Runs the sheet on the options; the step acts inside the run on the VAT
  // options page, then presses OK or Cancel.
  bool Run(RiassuntoIva_Parametri& options, bool ok, const std::function<void(Page&)>& step) {
    // ShowVatReportOptions returns only when the modal sheet closes, so the step is scheduled
    // before the call and runs inside the sheet's event loop. The captured references stay valid
    // because Run is still waiting.
    const auto timer = Soon([&] {
      auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
      ASSERT_NE(sheet, nullptr);
      caption = Utf8Of(sheet->GetWindowText());
      // Read before SelectPage(1), which changes the current page.
      shownFirst = sheet->GetCurrentPageIndex();
      sheet->SelectPage(1);
      step(*static_cast<Page*>(sheet->GetPage(1)));
      if (ok) {
        sheet->EvCommand(IDOK, nullptr, 0);  // as the OK button
      } else {
        sheet->EvCommand(IDCANCEL, nullptr, 0);
      }
    });
    return ShowVatReportOptions(*kind, options);
  }
  static void Click(Page& page, unsigned id) {
    // EvCommand only delivers the notification, so the box is toggled first, as a real click does;
    // the page's handler then sees the new state and adjusts the other controls. Clicking an id
    // twice switches it on and off again.
    CheckDlgItem(&page, id, !IsDlgItemChecked(&page, id));
    page.EvCommand(id, page.GetDlgItem(id), BN_CLICKED);
  }
  static OWL::TComboBox* Combo(Page& page, unsigned id) {
    return static_cast<OWL::TComboBox*>(page.GetDlgItem(id));
  }
  // The checks of 34, 40, 42 and the enabling of the combos 44 and 45.
  static std::string Partial(Page& page) {
    // The result reads like "101 -E": own grouping on, one code off, one group on, then the code
    // combo disabled and the group combo enabled.
    std::string state;
    for (unsigned id : {Page::kOwnGrouping, Page::kOnlyCode, Page::kOnlyGroup}) {
      state += IsDlgItemChecked(&page, id) ? '1' : '0';
    }
    state += ' ';
    for (unsigned id : {Page::kCode, Page::kGroup}) state += page.GetDlgItem(id)->IsWindowEnabled() ? 'E' : '-';
    return state;
  }

  savetest::ScopedAppGlobals app;
  const ScopedLocaleInfo locale{CommaLocale()};
  QulCartella* file = nullptr;
  ContBase* kind = nullptr;
  std::string caption;
  int shownFirst = -1;

 private:
  FileKindMaker m_previous = nullptr;
};

TEST_F(VatReportOptionsTest, PageShowsTheOptionsAndListsTheCodesAndGroups) {
  RiassuntoIva_Parametri options;
  options.includiConti = true;
  options.includiPerc = false;
  options.singoloCodice = true;
  options.singleCode = CStringW(u"V2");
  options.lastPage = 1;
  std::string checks;
  std::vector<std::string> codes;
  std::vector<std::string> groups;
  std::vector<std::string> sorts;
  std::string codeShown;
  std::string partial;
  // Run gives false for Cancel. The controls are read inside the step because the page is handed
  // to it alone, while the sheet is open.
  ASSERT_TRUE(Run(options, false, [&](Page& page) {
    for (unsigned id : {Page::kTransactions, Page::kByCode, Page::kByAccount, Page::kByPercentage,
                        Page::kUnusedCodes, Page::kOwnGrouping}) {
      checks += IsDlgItemChecked(&page, id) ? '1' : '0';
    }
    for (int i = 0; i < Combo(page, Page::kCode)->GetCount(); ++i) {
      codes.push_back(Utf8Of(Combo(page, Page::kCode)->GetString(i)));
    }
    for (int i = 0; i < Combo(page, Page::kGroup)->GetCount(); ++i) {
      groups.push_back(Utf8Of(Combo(page, Page::kGroup)->GetString(i)));
    }
    for (int i = 0; i < Combo(page, Page::kSort)->GetCount(); ++i) {
      sorts.push_back(Utf8Of(Combo(page, Page::kSort)->GetString(i)));
    }
    codeShown = Utf8Of(GetDlgItemString(&page, Page::kCode));
    partial = Partial(page);
  }) == false);
  EXPECT_EQ(caption, "VAT/Sales tax report");
  EXPECT_EQ(shownFirst, 1);  // the page shown first
  // In the order of the ids above: transactions, by code and by account are on; by percentage,
  // unused codes and own grouping are off. The first two were not set in this test, so they show
  // the defaults.
  EXPECT_EQ(checks, "111000");
  // A code and its description are joined by a space and a TAB; E0 has no description and appears
  // without the separator.
  EXPECT_EQ(codes, (std::vector<std::string>{"V8 \tNormal rate", "V2 \tReduced rate", "E0"}));
  EXPECT_EQ(groups, (std::vector<std::string>{"S \tSales"}));
  ASSERT_FALSE(sorts.empty());
  EXPECT_EQ(sorts[0], "None");
  EXPECT_EQ(codeShown, "V2 \tReduced rate");
  EXPECT_EQ(partial, "010 E-");
}

// Only one of "one code" and "one group"; a group needs the own grouping,
// and switching that off takes the group away.
TEST_F(VatReportOptionsTest, OneCodeOrOneGroup) {
  // Each case clicks the boxes in order and gives the state in the form Partial returns. Ticking
  // one group also ticks own grouping ("101 -E"); ticking one code afterwards clears one group but
  // leaves own grouping on ("110 E-").
  struct Case {
    const char* name;
    std::vector<unsigned> clicks;
    const char* partial;
  } cases[] = {
      {"one group", {Page::kOnlyGroup}, "101 -E"},
      {"one code after one group", {Page::kOnlyGroup, Page::kOnlyCode}, "110 E-"},
      {"one group after one code", {Page::kOnlyCode, Page::kOnlyGroup}, "101 -E"},
      {"own grouping switched off", {Page::kOnlyGroup, Page::kOwnGrouping}, "000 --"},
      {"one code switched off", {Page::kOnlyCode, Page::kOnlyCode}, "000 --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiassuntoIva_Parametri options;
    std::string partial;
    Run(options, false, [&](Page& page) {
      for (unsigned id : c.clicks) Click(page, id);
      partial = Partial(page);
    });
    EXPECT_EQ(partial, c.partial);
  }
}

TEST_F(VatReportOptionsTest, OkStoresTheOptionsAndCancelChangesNothing) {
  RiassuntoIva_Parametri options;
  // A leftover cell in the info pane; the count of 0 further down shows that the confirmed run
  // emptied it.
  GetInfoPane()->AddCell(0, 1, 10, CStringW(u"Old"), false, CStringW());
  int dateIndex = -1;
  ASSERT_TRUE(Run(options, true, [&](Page& page) {
    Click(page, Page::kTransactions);
    Click(page, Page::kUnusedCodes);
    Click(page, Page::kOnlyCode);
    // The selection is cleared so that the typed text counts. V9 is not among the listed codes, so
    // a code need not be in the list to be accepted.
    Combo(page, Page::kCode)->SetSelIndex(-1);
    SetDlgItemString(&page, Page::kCode, CStringW(u"v9"));
    // One group is off, yet its text is stored too, in upper case: singleGroup becomes "S" while
    // singoloGruppo stays false.
    SetDlgItemString(&page, Page::kGroup, CStringW(u"s"));
    OWL::TComboBox* sort = Combo(page, Page::kSort);
    for (int i = 0; i < sort->GetCount(); ++i) {
      // rfind at position 0 tests for a prefix. The space and TAB after Date keep out longer names
      // that begin with the same word.
      if (Utf8Of(sort->GetString(i)).rfind("Date \t", 0) == 0) dateIndex = i;
    }
    sort->SetSelIndex(dateIndex);
  }));
  // Index 0 is "None" and -1 means not found, so a real match is greater than 0.
  ASSERT_GT(dateIndex, 0);
  // Transactions is ticked by default, so one click turns it off; unused codes go the other way.
  EXPECT_FALSE(options.includiMov);
  EXPECT_TRUE(options.tieniGruppiVuoti);
  EXPECT_TRUE(options.singoloCodice);
  EXPECT_FALSE(options.singoloGruppo);
  EXPECT_EQ(Utf8Of(options.singleCode), "V9");  // typed in lower case, stored in upper case
  EXPECT_EQ(Utf8Of(options.singleGroup), "S");
  EXPECT_EQ(options.period.sortColumn, acc::trans::kDate);
  EXPECT_EQ(options.lastPage, 1);  // the page shown last
  EXPECT_EQ(static_cast<InfoPaneCells*>(GetInfoPane())->GetCount(), 0);

  RiassuntoIva_Parametri kept = options;
  EXPECT_FALSE(Run(kept, false, [&](Page& page) { Click(page, Page::kByAccount); }));
  EXPECT_EQ(kept.includiConti, options.includiConti);
  EXPECT_EQ(kept.lastPage, 1);
}

// With no sort choice selected (the index is -1) the options keep their
// sort column instead of reading past the list.
TEST_F(VatReportOptionsTest, NoSortChoiceKeepsTheSortColumn) {
  RiassuntoIva_Parametri options;
  options.period.sortColumn = acc::trans::kDateDocument;
  // -2 differs from the -1 of an empty selection, so a failure message tells a step that never ran
  // from a sheet that showed no choice.
  int shownIndex = -2;
  ASSERT_TRUE(Run(options, true, [&](Page& page) {
    shownIndex = Combo(page, Page::kSort)->GetSelIndex();
    Combo(page, Page::kSort)->SetSelIndex(-1);
  }));
  EXPECT_GE(shownIndex, 0);  // the date column is one of the choices
  EXPECT_EQ(options.period.sortColumn, acc::trans::kDateDocument);
}

}  // namespace
