// The option sheets of the enhanced balance sheets closed from another page
// than Base, as users close them: a period chosen on the Period page and the
// statement made from there, a favourite taken on the Favorites page, a new
// favourite, "&All" again after a period; the caption after the preview's
// Setup; the section title that cannot hold ";". Each statement is written as
// a PDF and read back with pdftotext, the favourites as the file keeps them.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/SezioneReport.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/PP_Preferiti.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "statements/BilancioComandi.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ui/Dlg_ReportBilancio.h"
#include "statements/ui/Dlg_ReportSezioni.h"
#include "statements/ui/StatementsUi.h"

namespace {

CStringW SheetW(const char* text) { return CStringW::FromStdUtf8(text); }

TLPrintPropertySheet* SheetInFront() {
  return dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
}

// A date as the user's locale shows it.
std::string ShownDate(const char16_t* date, bool longYear = false) {
  CStringW text(date);
  if (longYear) {
    text.FormatDateLocaleLongYear();
  } else {
    text.FormatDateLocale();
  }
  return text.ToStdUtf8();
}

// The two statements: command, favourites key and where their pages stand.
struct SheetKind {
  const char* name;
  unsigned command;
  const char16_t* key;
  int periodPage;
  int favouritesPage;
  int subdivisionPage;  // -1: none
  bool periodFromTable;  // the statement heads a period with the period table's texts
};
const SheetKind kSheetKinds[] = {
    {"by groups", CommandIds::kEnhancedBalanceSheetGroups, BilancioComandi::kFavouritesByGroups, 3, 7, 2, true},
    {"by class", CommandIds::kEnhancedBalanceSheet, BilancioComandi::kFavouritesByClass, 1, 5, -1, false},
};

// The whole year's headings of both favourites.
constexpr const char* kYearBalanceHeading = "At the year's end";
constexpr const char* kYearIncomeHeading = "Whole year";

// Two favourites, "Alpha" (in use and default) and "Beta", each with its
// own first header row; "Alpha" may carry a period.
struct SheetFavourite {
  const char* name;
  const char* header;
  const char16_t* periodBegin;  // null: the whole year
  const char16_t* periodEnd;
};

void StoreFavourites(QulCartella& document, ContDoppia& kind, const std::vector<SheetFavourite>& entries) {
  for (const SheetKind& sheet : kSheetKinds) {
    ListaPreferiti store;
    for (const SheetFavourite& entry : entries) {
      const auto fill = [&](BilancioOpzioniBase& options, DatiSelezionaPeriodo& period) {
        options.header1 = SheetW(entry.header);
        options.headingBalance = SheetW(kYearBalanceHeading);
        options.headingIncome = SheetW(kYearIncomeHeading);
        if (entry.periodBegin != nullptr) {
          period.specified = true;
          period.begin = CStringW(entry.periodBegin);
          period.end = CStringW(entry.periodEnd);
        }
      };
      if (sheet.command == CommandIds::kEnhancedBalanceSheetGroups) {
        ReportBilancioOpzioni2 options(&document, &kind.GetAccounts()->GetRows());
        fill(options, options.periods.period);
        store.StoreParameters(SheetW(entry.name), options);
      } else {
        ReportBilancioOpzioni options(&document);
        fill(options, options.period);
        store.StoreParameters(SheetW(entry.name), options);
      }
    }
    store.SetDefaultName(SheetW(entries.front().name));
    store.SetLastUsed(SheetW(entries.front().name));
    store.SaveToDocument(&document, CStringW(sheet.key));
  }
}

struct SheetChartRow {
  const char* section;
  const char* group;
  const char* account;
  const char* description;
  const char* bClass;
  const char* gr;
};

const SheetChartRow kSheetChart[] = {
    {"*", "", "", "Balance sheet", "", ""},
    {"1", "", "", "ASSETS", "", ""},
    {"", "", "1000", "Cash", "1", "1"},
    {"", "1", "", "Total assets", "", "01"},
    {"2", "", "", "LIABILITIES", "", ""},
    {"", "", "2800", "Capital", "2", "2"},
    {"", "2", "", "Total liabilities", "", "01"},
    {"", "01", "", "Profit from balance sheet", "", "00"},
    {"*", "", "", "Income statement", "", ""},
    {"3", "", "", "EXPENSES", "", ""},
    {"", "", "4000", "Materials", "3", "3"},
    {"", "3", "", "Total expenses", "", "02"},
    {"4", "", "", "REVENUE", "", ""},
    {"", "", "3000", "Sales", "4", "4"},
    {"", "4", "", "Total revenue", "", "02"},
    {"", "02", "", "Result of P&L", "", "00"},
    {"", "00", "", "Difference should be zero", "", ""},
};

class BalanceSheetPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallStatementsUi());
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      DatiNuovaCartella params(TipoCartella(100, 100, 100));
      params.language = 0;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto& kind = *dynamic_cast<ContDoppia*>(document->GetAction());
      kind.GetBaseData().DataInizio = SheetW("20260101");
      kind.GetBaseData().DataFine = SheetW("20261231");
      RigaList& accounts = kind.GetAccounts()->GetRows();
      accounts.RemoveAll();
      using namespace acc::account;
      for (const SheetChartRow& r : kSheetChart) {
        Riga row;
        const std::pair<int, const char*> cells[] = {{4, r.section},        {kGroup, r.group},
                                                      {kAccount, r.account}, {kDescription, r.description},
                                                      {1013, r.bClass},      {kGr, r.gr}};
        for (const auto& [column, text] : cells)
          if (*text) row.SetField(column, SheetW(text));
        accounts.AppendRow(row, true);
      }
      RigaList& transactions = kind.GetTransactions()->GetRows();
      transactions.RemoveAll();
      for (const char* date : {"20260210", "20260512", "20260815"}) {
        Riga row;
        row.SetField(dbl::trans::kDate, SheetW(date));
        row.SetField(dbl::trans::kAccountDebit, SheetW("1000"));
        row.SetField(dbl::trans::kAccountCredit, SheetW("3000"));
        row.SetField(dbl::trans::kAmount, SheetW("100.00"));
        transactions.AppendRow(row, true);
      }
      kind.RecheckAll();
      if (!favourites.empty()) StoreFavourites(*document, kind, favourites);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(home.Root());
  }
  void TearDown() override {
    if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
    app.reset();
    UninstallReportUi();
    UninstallGridUi();
    UninstallStatementsUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousKind);
  }

  // Runs the command: the sheet opens on Base, the step acts on the sheet
  // and presses PDF on the page it ends on. Answers the PDF's text.
  std::string RunToPdf(const SheetKind& kind, const std::function<void(TLPrintPropertySheet&)>& step) {
    const std::string pdf = home.Root() + "/books.Balance Sheet.pdf";
    std::filesystem::remove(pdf);
    const auto timer = Soon([&] {
      TLPrintPropertySheet* sheet = SheetInFront();
      ASSERT_NE(sheet, nullptr);
      ASSERT_TRUE(sheet->SelectPage(0));
      step(*sheet);
      sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
    });
    window->EvCommand(kind.command, nullptr, 0);
    if (!std::filesystem::exists(pdf)) return "(no PDF)";
    return pdftest::PdfLayoutText(pdf);
  }

  // Chooses a period on the Period page as the user does: "Selected" and
  // the two dates typed.
  static void ChoosePeriod(TLPrintPropertySheet& sheet, int page, const char16_t* begin, const char16_t* end) {
    ASSERT_TRUE(sheet.SelectPage(page));
    auto* period = dynamic_cast<PP_SelezionaPeriodo*>(sheet.GetPage(page));
    ASSERT_NE(period, nullptr);
    const bool selected = begin != nullptr;
    const unsigned radio = selected ? PP_SelezionaPeriodo::kSelected : PP_SelezionaPeriodo::kAll;
    CheckDlgItem(period, radio, true);
    period->EvCommand(radio, period->GetDlgItem(radio), BN_CLICKED);
    if (!selected) return;
    SetDlgItemString(period, PP_SelezionaPeriodo::kBegin, SheetW(ShownDate(begin).c_str()));
    SetDlgItemString(period, PP_SelezionaPeriodo::kEnd, SheetW(ShownDate(end).c_str()));
  }

  // "Use selected" on the Favorites page with the favourite of that name.
  static void UseFavourite(TLPrintPropertySheet& sheet, int page, const char* name) {
    ASSERT_TRUE(sheet.SelectPage(page));
    auto* favourites = dynamic_cast<PP_Preferiti*>(sheet.GetPage(page));
    ASSERT_NE(favourites, nullptr);
    auto* list = dynamic_cast<OWL::TListBox*>(favourites->GetDlgItem(PP_Preferiti::kList));
    ASSERT_NE(list, nullptr);
    int index = -1;
    for (int32_t i = 0; i < favourites->GetRows().GetCount(); ++i) {
      if (favourites->GetRows().GetAt(i)->GetField(ListaContCampo::kChoiceKey).ToStdUtf8() == name) index = i;
    }
    ASSERT_GE(index, 0) << name;
    list->SetSelIndex(index);
    favourites->EvCommand(PP_Preferiti::kList, list, LBN_SELCHANGE);
    favourites->EvCommand(PP_Preferiti::kUseSelected, favourites->GetDlgItem(PP_Preferiti::kUseSelected), BN_CLICKED);
  }

  // The favourite as the file keeps it, read into the statement's options.
  struct Kept {
    bool found = false;
    std::string header1;
    std::string headingBalance;
    std::string headingBalancePeriod;
    std::string headingIncomePeriod;
    std::string header4Period;
    bool periodSpecified = false;
  };
  // The name of the favourite in use, as the file keeps it.
  std::string CurrentName(const SheetKind& kind) {
    ListaPreferiti store;
    EXPECT_TRUE(store.Load(ListaPreferiti::GetDocumentText(file, CStringW(kind.key))));
    return store.GetLastUsed().ToStdUtf8();
  }
  Kept ReadFavourite(const SheetKind& kind, const char* name) {
    ListaPreferiti store;
    EXPECT_TRUE(store.Load(ListaPreferiti::GetDocumentText(file, CStringW(kind.key))));
    Kept kept;
    const auto read = [&](BilancioOpzioniBase& options, const DatiSelezionaPeriodo& period) {
      kept.found = store.LoadParameters(SheetW(name), options);
      kept.header1 = options.header1.ToStdUtf8();
      kept.headingBalance = options.headingBalance.ToStdUtf8();
      kept.headingBalancePeriod = options.headingBalancePeriod.ToStdUtf8();
      kept.headingIncomePeriod = options.headingIncomePeriod.ToStdUtf8();
      kept.header4Period = options.header4Period.ToStdUtf8();
      kept.periodSpecified = period.specified;
    };
    auto& contDoppia = *dynamic_cast<ContDoppia*>(file->GetAction());
    if (kind.command == CommandIds::kEnhancedBalanceSheetGroups) {
      ReportBilancioOpzioni2 options(file, &contDoppia.GetAccounts()->GetRows());
      read(options, options.periods.period);
    } else {
      ReportBilancioOpzioni options(file);
      read(options, options.period);
    }
    return kept;
  }

  std::vector<SheetFavourite> favourites;
  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
};

// A period chosen on the Period page, and PDF pressed there: the statement
// is headed with that period, the first time and when the period changes,
// and the favourite keeps the period's texts the Base page shows next time.
TEST_F(BalanceSheetPagesTest, PeriodChosenOnThePeriodPageHeadsTheStatement) {
  struct Quarter {
    const char16_t* begin;
    const char16_t* end;
    const char* text;
  };
  const Quarter quarters[] = {{u"20260101", u"20260331", "1. Quarter 2026"},
                              {u"20260401", u"20260630", "2. Quarter 2026"}};
  for (const SheetKind& kind : kSheetKinds) {
    for (size_t i = 0; i < 2; ++i) {
      const Quarter& quarter = quarters[i];
      SCOPED_TRACE(std::string(kind.name) + ", " + quarter.text);
      const std::string text = RunToPdf(kind, [&](TLPrintPropertySheet& sheet) {
        ChoosePeriod(sheet, kind.periodPage, quarter.begin, quarter.end);
      });
      EXPECT_NE(text.find(ShownDate(quarter.end, kind.periodFromTable)), std::string::npos) << text;
      EXPECT_NE(text.find(quarter.text), std::string::npos) << text;
      EXPECT_EQ(text.find(ShownDate(u"20261231", kind.periodFromTable)), std::string::npos) << text;
      if (i > 0) {
        EXPECT_EQ(text.find(ShownDate(quarters[0].end, kind.periodFromTable)), std::string::npos) << text;
        EXPECT_EQ(text.find(quarters[0].text), std::string::npos) << text;
      }
      const Kept kept = ReadFavourite(kind, CurrentName(kind).c_str());
      EXPECT_TRUE(kept.periodSpecified);
      EXPECT_EQ(kept.headingBalancePeriod, ShownDate(quarter.end));
      EXPECT_EQ(kept.header4Period, quarter.text);
      EXPECT_EQ(kept.headingIncomePeriod, quarter.text);
    }
  }
}

class BalanceSheetFavouritesTest : public BalanceSheetPagesTest {
 protected:
  void SetUp() override {
    favourites = {{"Alpha", "Alpha heading", u"20260701", u"20260930"}, {"Beta", "Beta heading", nullptr, nullptr}};
    BalanceSheetPagesTest::SetUp();
  }
};

// "Use selected" on the Favorites page after Base was shown, and PDF pressed
// there or on the next page: the statement and the favourite keep the
// chosen favourite's own options; the one left keeps its own.
TEST_F(BalanceSheetFavouritesTest, FavouriteTakenOnTheFavoritesPageKeepsItsOwnOptions) {
  for (const SheetKind& kind : kSheetKinds) {
    for (const bool leaveForSubdivision : {false, true}) {
      if (leaveForSubdivision && kind.subdivisionPage < 0) continue;
      SCOPED_TRACE(std::string(kind.name) + (leaveForSubdivision ? ", closed from Subdivision" : ""));
      // Alpha in use again.
      std::string text =
          RunToPdf(kind, [&](TLPrintPropertySheet& sheet) { UseFavourite(sheet, kind.favouritesPage, "Alpha"); });
      EXPECT_NE(text.find("Alpha heading"), std::string::npos) << text;
      text = RunToPdf(kind, [&](TLPrintPropertySheet& sheet) {
        UseFavourite(sheet, kind.favouritesPage, "Beta");
        if (leaveForSubdivision) ASSERT_TRUE(sheet.SelectPage(kind.subdivisionPage));
      });
      EXPECT_NE(text.find("Beta heading"), std::string::npos) << text;
      EXPECT_EQ(text.find("Alpha heading"), std::string::npos) << text;
      // The whole year, as Beta keeps it.
      EXPECT_NE(text.find(kYearBalanceHeading), std::string::npos) << text;
      EXPECT_NE(text.find(kYearIncomeHeading), std::string::npos) << text;
      const Kept beta = ReadFavourite(kind, "Beta");
      ASSERT_TRUE(beta.found);
      EXPECT_EQ(beta.header1, "Beta heading");
      EXPECT_FALSE(beta.periodSpecified);
      const Kept alpha = ReadFavourite(kind, "Alpha");
      EXPECT_EQ(alpha.header1, "Alpha heading");
      EXPECT_TRUE(alpha.periodSpecified);
    }
  }
}

// "New" on the Favorites page after Base was shown: the new favourite
// starts from the defaults, not from the options of the one in use.
TEST_F(BalanceSheetFavouritesTest, NewFavouriteStartsFromTheDefaults) {
  for (const SheetKind& kind : kSheetKinds) {
    SCOPED_TRACE(kind.name);
    const std::string name = std::string("Fresh ") + kind.name;
    const std::string text = RunToPdf(kind, [&](TLPrintPropertySheet& sheet) {
      ASSERT_TRUE(sheet.SelectPage(kind.favouritesPage));
      auto* page = dynamic_cast<PP_Preferiti*>(sheet.GetPage(kind.favouritesPage));
      ASSERT_NE(page, nullptr);
      const auto inputBox = [] {
        return dynamic_cast<DlgInputBox*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
      };
      const auto answer = WhenReady(
          [&] { return inputBox() != nullptr; },
          [&] {
            DlgInputBox* box = inputBox();
            SetDlgItemString(box, DlgInputBox::kValueEdit, CStringW(SheetW(name.c_str())));
            box->EvCommand(IDOK, nullptr, 0);
          });
      page->EvCommand(PP_Preferiti::kNew, page->GetDlgItem(PP_Preferiti::kNew), BN_CLICKED);
    });
    EXPECT_EQ(text.find("Alpha heading"), std::string::npos) << text;
    const Kept fresh = ReadFavourite(kind, name.c_str());
    ASSERT_TRUE(fresh.found);
    EXPECT_EQ(fresh.header1, "");
    EXPECT_FALSE(fresh.periodSpecified);
    EXPECT_EQ(ReadFavourite(kind, "Alpha").header1, "Alpha heading");
  }
}

// Back to "&All" after a period: the year's heading stays the year's end,
// and the period's heading stays with the period.
TEST_F(BalanceSheetFavouritesTest, BackToTheWholePeriodKeepsTheYearHeading) {
  for (const SheetKind& kind : kSheetKinds) {
    SCOPED_TRACE(kind.name);
    const std::string text = RunToPdf(kind, [&](TLPrintPropertySheet& sheet) {
      auto* base = dynamic_cast<BilancioBasePage*>(sheet.GetPage(0));
      ASSERT_NE(base, nullptr);
      // Base shows the period's heading.
      EXPECT_EQ(GetDlgItemString(base, BilancioBasePage::kCurrentBalance).ToStdUtf8(), ShownDate(u"20260930"));
      ChoosePeriod(sheet, kind.periodPage, nullptr, nullptr);
    });
    EXPECT_NE(text.find(kYearBalanceHeading), std::string::npos) << text;
    EXPECT_EQ(text.find(ShownDate(u"20260930")), std::string::npos) << text;
    const Kept alpha = ReadFavourite(kind, "Alpha");
    EXPECT_FALSE(alpha.periodSpecified);
    EXPECT_EQ(alpha.headingBalance, kYearBalanceHeading);
    EXPECT_EQ(alpha.headingBalancePeriod, ShownDate(u"20260930"));
  }
}

// The sheet names the favourite in use: after "Use selected", Preview and
// the preview's Setup the sheet comes back with that favourite's name.
TEST_F(BalanceSheetFavouritesTest, CaptionNamesTheFavouriteInUse) {
  ASSERT_TRUE(InstallReportUi());
  for (const SheetKind& kind : kSheetKinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::string> captions;
    int sheets = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (TLPrintPropertySheet* sheet = SheetInFront()) {
        if (!sheet->IsWindow() || !static_cast<QWidget*>(sheet->GetHandle())->isVisible()) return;
        ++sheets;
        captions.push_back(sheet->GetWindowText().ToStdUtf8());
        if (sheets == 1) {
          UseFavourite(*sheet, kind.favouritesPage, "Beta");
          captions.push_back(sheet->GetWindowText().ToStdUtf8());
          sheet->EvCommand(IDOK, nullptr, 0);
        } else {
          sheet->EvCommand(IDCANCEL, nullptr, 0);
        }
        return;
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
        preview->RouteCommand(CommandIds::kPreviewSetup);
      }
    });
    poll.start();
    window->EvCommand(kind.command, nullptr, 0);
    poll.stop();
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_NE(captions[0].find("[Alpha]"), std::string::npos) << captions[0];
    EXPECT_NE(captions[1].find("[Beta]"), std::string::npos) << captions[1];
    EXPECT_NE(captions[2].find("[Beta]"), std::string::npos) << captions[2];
  }
}

// Typed key by key into a one-line edit, as the keyboard does.
void TypeInto(OWL::TDialog* dialog, unsigned editId, const std::string& keys) {
  auto* line = static_cast<QLineEdit*>(dialog->GetDlgItem(editId)->GetHandle());
  // The dialog active and the edit in focus, as after a click into it.
  QApplication::setActiveWindow(line->window());
  line->setFocus();
  QApplication::processEvents();
  line->end(false);
  for (const char c : keys) {
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(line, &release);
  }
}

// A ";" typed into a section's title or a row's text is refused at once
// with a message over the sheet: the field keeps showing what is stored,
// and typing goes on from there. Nothing goes to the message window.
TEST_F(BalanceSheetPagesTest, SemicolonInATitleIsRefusedAtTheEdit) {
  MessageBoxAnswerer answers;
  GetMsgMgr()->Clear(true);
  std::vector<std::string> shown;
  std::vector<std::string> stored;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = SheetInFront();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SelectPage(1));
    auto* page = dynamic_cast<Dlg_ReportSezioni*>(sheet->GetPage(1));
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<OWL::TListBox*>(page->GetDlgItem(Dlg_ReportSezioni::kList));
    list->SetSelIndex(1);  // the assets
    page->EvCommand(Dlg_ReportSezioni::kList, list, LBN_SELCHANGE);
    SezioneReport* section = page->GetSelected();
    ASSERT_NE(section, nullptr);
    TypeInto(page, Dlg_ReportSezioni::kTitleText, "Cash; bank");
    shown.push_back(GetDlgItemString(page, Dlg_ReportSezioni::kTitleText).ToStdUtf8());
    stored.push_back(section->GetParameters()->GetDescription().GetValue().ToStdUtf8());

    // The Rows dialog's text of a row, the same way.
    const int firstRow = section->GetRows().at(1);
    const auto rowsDialog = [] {
      return dynamic_cast<Dlg_ReportRighe*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    };
    const auto inner = WhenReady([&] { return rowsDialog() != nullptr; }, [&] {
      Dlg_ReportRighe* rows = rowsDialog();
      TypeInto(rows, Dlg_ReportRighe::kText, "Petty;cash");
      shown.push_back(GetDlgItemString(rows, Dlg_ReportRighe::kText).ToStdUtf8());
      rows->EvCommand(IDOK, nullptr, 0);
    });
    page->EvCommand(Dlg_ReportSezioni::kRowOptions, page->GetDlgItem(Dlg_ReportSezioni::kRowOptions), BN_CLICKED);
    stored.push_back(section->GetRowParameters(firstRow)->GetDescription().GetValue().ToStdUtf8());
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  window->EvCommand(CommandIds::kEnhancedBalanceSheetGroups, nullptr, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Cash bank", "Pettycash"}));
  EXPECT_EQ(stored, (std::vector<std::string>{"Cash bank", "Pettycash"}));
  const std::string refusal =
      "This text cannot contain \";\": it separates the options of the statement. The text stays as it was.";
  EXPECT_EQ(answers.texts, (std::vector<std::string>{refusal, refusal}));
  int refusedInTheMessageWindow = 0;
  for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
    if (GetMsgMgr()->GetMessage(i)->GetHelpTopic() == 3590) ++refusedInTheMessageWindow;
  }
  EXPECT_EQ(refusedInTheMessageWindow, 0);
}

}  // namespace
