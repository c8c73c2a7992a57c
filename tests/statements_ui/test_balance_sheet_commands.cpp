// The enhanced balance sheets as a user meets them: a double-entry book
// opened in the main window, the command from its table window, the option
// sheet with its pages, and the statement saved as a PDF.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../report/test_device_recorder.h"
#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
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
#include "report/DocView.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "platform/sys/ClipboardInterface.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "grid/PasteText.h"
#include "shell/CommandIds.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/SezioneReport.h"
#include "reportparams/ui/PP_SelezionaSuddivisionePeriodo.h"
#include "platform/owl/TComboBox.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertyPage.h"
#include "statements/ui/Dlg_ReportSezioni.h"
#include "statements/ui/StatementsUi.h"
#include "../common/TestText.h"

namespace {

using testtext::Text;
using testtext::W;

TLPrintPropertySheet* ActiveSheet() {
  return dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
}

struct ChartRow {
  const char* section;
  const char* group;
  const char* account;
  const char* description;
  const char* bClass;
  const char* gr;
};

// A chart with sections, a profit group and the zero group, and a year of
// transactions generated from a few bookings repeated month by month.
const ChartRow kChart[] = {
    {"*", "", "", "Balance sheet", "", ""},
    {"1", "", "", "ASSETS", "", ""},
    {"", "", "1000", "Cash", "1", "1"},
    {"", "", "1020", "Bank", "1", "1"},
    {"", "1", "", "Total assets", "", "01"},
    {"2", "", "", "LIABILITIES", "", ""},
    {"", "", "2000", "Payables", "2", "2"},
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

class BalanceSheetCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallStatementsUi());
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      DatiNuovaCartella params(TipoCartella(100, withVat ? 110 : 100, 100));
      params.language = 0;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      document->GetProperties().Intestazione1 = W("Sample Company Ltd");
      auto& kind = *dynamic_cast<ContDoppia*>(document->GetAction());
      kind.GetBaseData().DataInizio = W("20260101");
      kind.GetBaseData().DataFine = W("20261231");
      RigaList& accounts = kind.GetAccounts()->GetRows();
      accounts.RemoveAll();
      using namespace acc::account;
      for (const ChartRow& r : kChart) {
        Riga row;
        const std::pair<int, const char*> cells[] = {{4, r.section},        {kGroup, r.group},
                                                      {kAccount, r.account}, {kDescription, r.description},
                                                      {1013, r.bClass},      {kGr, r.gr}};
        for (const auto& [column, text] : cells)
          if (*text) row.SetField(column, W(text));
        accounts.AppendRow(row, true);
      }
      RigaList& transactions = kind.GetTransactions()->GetRows();
      transactions.RemoveAll();
      const auto book = [&](const std::string& date, const char* debit, const char* credit, const char* amount) {
        Riga row;
        row.SetField(dbl::trans::kDate, CStringW::FromStdUtf8(date));
        row.SetField(dbl::trans::kAccountDebit, W(debit));
        row.SetField(dbl::trans::kAccountCredit, W(credit));
        row.SetField(dbl::trans::kAmount, W(amount));
        transactions.AppendRow(row, true);
      };
      book("20260102", "1020", "2800", "10000.00");
      for (int month = 1; month <= 12; ++month) {
        const std::string date = "2026" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "15";
        book(date, "1000", "3000", "700.00");
        book(date, "4000", "2000", "200.00");
      }
      if (withSegments) {
        // Two segments of level 1 with a sale each.
        for (const auto& [code, description] : {std::pair{":N", "North"}, std::pair{":S", "South"}}) {
          Riga row;
          row.SetField(kAccount, W(code));
          row.SetField(kDescription, W(description));
          accounts.AppendRow(row, true);
        }
        book("20260310", "1000-N", "3000-N", "1500.00");
        book("20260320", "1000-S", "3000-S", "2500.00");
      }
      if (withVat) {
        // One VAT code, due, and a sale with it in the second quarter.
        Riga code;
        code.SetField(acc::vatcode::kVatCode, W("V1"));
        code.SetField(acc::vatcode::kDescription, W("Sales 10"));
        code.SetField(acc::vatcode::kVatRate, W("10"));
        code.SetField(acc::vatcode::kIsDue, W("1"));
        code.SetField(acc::vatcode::kVatAccount, W("2000"));
        kind.GetVatCodes()->GetRows().RemoveAll();
        kind.GetVatCodes()->GetRows().AppendRow(code, true);
        Riga sale;
        sale.SetField(dbl::trans::kDate, W("20260515"));
        sale.SetField(dbl::trans::kAccountDebit, W("1000"));
        sale.SetField(dbl::trans::kAccountCredit, W("3000"));
        sale.SetField(dbl::trans::kAmount, W("28461.40"));
        sale.SetField(acc::trans::kVatCode, W("V1"));
        transactions.AppendRow(sale, true);
      }
      kind.RecheckAll();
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

  // Runs the command; the sheet shows each page in order (their titles are
  // kept) and exports a PDF. Answers the PDF's text.
  std::string RunToPdf(unsigned command, std::vector<std::string>& pages, std::string& caption) {
    const auto timer = Soon([&] {
      TLPrintPropertySheet* sheet = ActiveSheet();
      ASSERT_NE(sheet, nullptr);
      caption = Text(sheet->GetWindowText());
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        EXPECT_TRUE(sheet->SelectPage(i)) << i;
        pages.push_back(Text(sheet->GetPage(i)->GetTitle()));
      }
      sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
    });
    window->EvCommand(command, nullptr, 0);
    const std::string pdf = home.Root() + "/books.Balance Sheet.pdf";
    EXPECT_TRUE(std::filesystem::exists(pdf));
    std::string info;
    pdftest::RunTool({"pdfinfo", pdf}, info);
    title = info;
    return pdftest::PdfLayoutText(pdf);
  }

  // Runs the command with OK on its sheet; each preview it opens is handed
  // to inPreview and then closed.
  void RunInPreview(unsigned command, const std::function<void(TApxPreviewWin&)>& inPreview) {
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (TLPrintPropertySheet* sheet = ActiveSheet()) {
        sheet->EvCommand(IDOK, nullptr, 0);
        return;
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
        inPreview(*preview);
        preview->RouteCommand(CommandIds::kPreviewClose);
      }
    });
    poll.start();
    window->EvCommand(command, nullptr, 0);
    poll.stop();
  }

  // The book has VAT: a code and a sale with it (set before SetUp).
  bool withVat = false;
  // The book has two segments, each with a sale (set before SetUp).
  bool withSegments = false;
  ScopedTempHome home;
  std::string path;
  std::string title;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
};

// Cash's balance and the year's end as the user's locale shows them.
std::string CashShown() {
  CStringW amount(u"8400.00");
  amount.InsertThousands();
  return Text(amount);
}
std::string YearEndShown() {
  CStringW date(u"20261231");
  date.FormatDateLocale();
  return Text(date);
}

TEST_F(BalanceSheetCommandsTest, ByGroupsShowsEightPagesAndSavesThePdf) {
  std::vector<std::string> pages;
  std::string caption;
  const std::string text = RunToPdf(CommandIds::kEnhancedBalanceSheetGroups, pages, caption);
  EXPECT_EQ(caption.rfind("Enhanced balance sheet by groups", 0), 0u) << caption;
  ASSERT_EQ(pages.size(), 8u);
  EXPECT_EQ(pages[0], "Base");
  EXPECT_EQ(pages[1], "Sections");
  EXPECT_EQ(pages[6], "Margins");
  EXPECT_NE(title.find("books Balance Sheet"), std::string::npos) << title;
  EXPECT_NE(text.find("Sample Company Ltd"), std::string::npos) << text;
  EXPECT_NE(text.find("Cash"), std::string::npos) << text;
  EXPECT_NE(text.find(CashShown()), std::string::npos) << text;
  EXPECT_NE(text.find(YearEndShown()), std::string::npos) << text;
}

TEST_F(BalanceSheetCommandsTest, ByClassShowsSixPagesAndSavesThePdf) {
  std::vector<std::string> pages;
  std::string caption;
  const std::string text = RunToPdf(CommandIds::kEnhancedBalanceSheet, pages, caption);
  EXPECT_EQ(caption.rfind("Enhanced balance sheet", 0), 0u) << caption;
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[0], "Base");
  EXPECT_NE(title.find("books Balance Sheet"), std::string::npos) << title;
  EXPECT_NE(text.find("Sample Company Ltd"), std::string::npos) << text;
  EXPECT_NE(text.find("Cash"), std::string::npos) << text;
  EXPECT_NE(text.find(CashShown()), std::string::npos) << text;
  EXPECT_NE(text.find("TOTAL ASSETS"), std::string::npos) << text;
  EXPECT_NE(text.find(YearEndShown()), std::string::npos) << text;
}

// A book with two segments (cost centres) of level 1.
class SegmentedBalanceSheetTest : public BalanceSheetCommandsTest {
 protected:
  void SetUp() override {
    withSegments = true;
    BalanceSheetCommandsTest::SetUp();
  }
};

// The statement by groups subdivided by segments, chosen on the sheet's
// subdivision page: each segment's columns are headed by its code and
// description, as the PDF shows them.
TEST_F(SegmentedBalanceSheetTest, BySegmentsHeadsTheColumnsWithEachSegment) {
  bool chosen = false;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
      auto* page = dynamic_cast<PP_SelezionaSuddivisionePeriodo*>(sheet->GetPage(i));
      if (page == nullptr) continue;
      ASSERT_TRUE(sheet->SelectPage(i));
      using Page = PP_SelezionaSuddivisionePeriodo;
      for (unsigned radio : {Page::kNone, Page::kByPeriod, Page::kBySegment}) {
        CheckDlgItem(page, radio, radio == Page::kBySegment);
      }
      page->EvCommand(Page::kBySegment, page->GetDlgItem(Page::kBySegment), BN_CLICKED);
      auto* level = static_cast<OWL::TComboBox*>(page->GetDlgItem(Page::kSegmentLevel));
      level->SetSelIndex(0);  // ":"
      page->EvCommand(Page::kSegmentLevel, level, CBN_SELCHANGE);
      chosen = true;
    }
    sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
  });
  window->EvCommand(CommandIds::kEnhancedBalanceSheetGroups, nullptr, 0);
  ASSERT_TRUE(chosen);
  const std::string pdf = home.Root() + "/books.Balance Sheet.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = pdftest::PdfLayoutText(pdf);
  // The heading line of every section names both segments, in order.
  std::istringstream lines(text);
  std::vector<std::string> sections;
  for (std::string line; std::getline(lines, line);) {
    for (const char* section : {"ASSETS", "LIABILITIES", "EXPENSES", "REVENUE"}) {
      if (line.rfind(section, 0) != 0) continue;
      sections.push_back(section);
      const size_t north = line.find("N North");
      const size_t south = line.find("S South");
      EXPECT_NE(north, std::string::npos) << line;
      EXPECT_NE(south, std::string::npos) << line;
      EXPECT_LT(north, south) << line;
    }
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"ASSETS", "LIABILITIES", "EXPENSES", "REVENUE"})) << text;
}

}  // namespace

namespace {

// OK ("Preview") in the sheet shows the statement in the preview (of the
// report user interface); its pages show the accounts with their amounts.
TEST_F(BalanceSheetCommandsTest, PreviewShowsTheStatement) {
  ASSERT_TRUE(InstallReportUi());
  for (unsigned command : {CommandIds::kEnhancedBalanceSheetGroups, CommandIds::kEnhancedBalanceSheet}) {
    SCOPED_TRACE(command);
    std::vector<std::string> texts;
    int pages = 0;
    RunInPreview(command, [&](TApxPreviewWin& preview) {
      Report::DocView* layout = preview.GetPrintOut()->GetLayout();
      pages = layout->GetPageCount();
      for (int page = 1; page <= pages; ++page) {
        ViewTest::RecordingDevice recorder;
        layout->DrawPage(recorder, page);
        for (const ViewTest::DrawnText& text : recorder.texts) texts.push_back(CStringW(text.text.c_str()).ToStdUtf8());
      }
    });
    EXPECT_GE(pages, 1);
    const auto has = [&](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("Cash"));
    EXPECT_TRUE(has(CashShown()));
    EXPECT_TRUE(has("Sample Company Ltd"));
  }
}

// The statement copied from its preview (Export > Copy to clipboard), as a
// user copies it to paste it elsewhere: the clipboard's text holds the rows
// in reading order, an account's text in right-to-left letters with its
// number as typed, a TAB inside a text kept in its one cell, the amounts as
// shown; the grid's paste reads each row back into its cells with the
// amounts exact; the HTML flavour gives the direction of each cell.
TEST_F(BalanceSheetCommandsTest, PreviewCopiesTheStatementToTheClipboard) {
  auto& kind = *dynamic_cast<ContDoppia*>(file->GetAction());
  RigaList& accounts = kind.GetAccounts()->GetRows();
  for (int n = 0; n < accounts.GetCount(); ++n) {
    const CStringW code = accounts.GetAt(n)->GetField(acc::account::kAccount);
    if (code == CStringW(u"1000")) accounts.GetAt(n)->SetField(acc::account::kDescription, W("\u05E7\u05D5\u05E4\u05D4 12 Cash"));
    if (code == CStringW(u"1020")) accounts.GetAt(n)->SetField(acc::account::kDescription, W("Bank\tCHF"));
  }
  ASSERT_TRUE(InstallReportUi());
  sys::MemoryClipboard clipboard;
  ScopedInstall<sys::ClipboardInterface> installed(&clipboard);
  bool copied = false;
  RunInPreview(CommandIds::kEnhancedBalanceSheetGroups, [&](TApxPreviewWin& preview) {
    preview.RouteCommand(CommandIds::kPreviewCopyToClipboard);
    copied = true;
  });
  ASSERT_TRUE(copied);
  ASSERT_TRUE(clipboard.HasText());
  const std::string text = Text(CStringW(clipboard.Text().c_str()));
  // The rows as the grid's paste cuts them into cells.
  std::vector<std::vector<std::string>> rows;
  ParsePasteText(CStringW(clipboard.Text().c_str()), [&](int row, int column, const CStringW& cell) {
    if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
    if (rows[size_t(row)].size() <= size_t(column)) rows[size_t(row)].resize(size_t(column) + 1);
    rows[size_t(row)][size_t(column)] = Text(cell);
  });
  const auto rowOf = [&](const std::string& description) -> const std::vector<std::string>* {
    for (const auto& row : rows)
      if (std::find(row.begin(), row.end(), description) != row.end()) return &row;
    return nullptr;
  };
  CStringW bank(u"10000.00");
  bank.InsertThousands();
  CStringW total(u"18400.00");
  total.InsertThousands();
  const std::vector<std::string>* cash = rowOf("\u05E7\u05D5\u05E4\u05D4 12 Cash");
  ASSERT_NE(cash, nullptr) << text;
  // Number, text, amount, percentage, the previous year (none); the TAB
  // that ends every cell leaves an empty cell after the last.
  EXPECT_EQ(*cash, (std::vector<std::string>{"1000", "\u05E7\u05D5\u05E4\u05D4 12 Cash", CashShown(), "45.7%", "-.-", ""}))
      << text;
  const std::vector<std::string>* bankRow = rowOf("Bank\tCHF");
  ASSERT_NE(bankRow, nullptr) << text;
  EXPECT_EQ(*bankRow, (std::vector<std::string>{"1020", "Bank\tCHF", Text(bank), "54.3%", "-.-", ""})) << text;
  const std::vector<std::string>* assets = rowOf("Total assets");
  ASSERT_NE(assets, nullptr) << text;
  EXPECT_EQ(*assets, (std::vector<std::string>{"Total assets", Text(total), "100.0%", "-.-", ""})) << text;
  // The HTML flavour: the right-to-left cell takes its direction from its
  // letters.
  ASSERT_TRUE(clipboard.HasHtml());
  const std::string& html = clipboard.Html();
  const size_t hebrew = html.find("\u05E7\u05D5\u05E4\u05D4 12 Cash");
  ASSERT_NE(hebrew, std::string::npos) << html;
  const size_t opened = html.rfind("<td", hebrew);
  ASSERT_NE(opened, std::string::npos);
  EXPECT_NE(html.substr(opened, hebrew - opened).find("dir=\"auto\""), std::string::npos)
      << html.substr(opened, hebrew - opened + 40);
}

}  // namespace

namespace {

// The Rows dialog of the Sections page works on a copy of the section:
// Cancel leaves the section's row options as they were, OK gives them the
// dialog's.
TEST_F(BalanceSheetCommandsTest, RowsDialogCancelChangesNothing) {
  std::vector<std::string> flags;
  std::vector<std::string> listed;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SelectPage(1));
    auto* page = dynamic_cast<Dlg_ReportSezioni*>(sheet->GetPage(1));
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<OWL::TListBox*>(page->GetDlgItem(Dlg_ReportSezioni::kList));
    ASSERT_NE(list, nullptr);
    list->SetSelIndex(1);  // the assets
    page->EvCommand(Dlg_ReportSezioni::kList, list, LBN_SELCHANGE);
    SezioneReport* section = page->GetSelected();
    ASSERT_NE(section, nullptr);
    const int firstRow = section->GetRows().at(1);
    for (const int answer : {IDCANCEL, IDOK}) {
      const auto rowsDialog = [] {
        return dynamic_cast<Dlg_ReportRighe*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
      };
      const auto inner = WhenReady([&] { return rowsDialog() != nullptr; }, [&] {
        Dlg_ReportRighe* rows = rowsDialog();
        ASSERT_NE(rows, nullptr);
        listed.clear();
        for (const auto& item : rows->GetItems()) listed.push_back(Text(item.text));
        CheckDlgItem(rows, Dlg_ReportRighe::kExclude, true);
        rows->EvCommand(Dlg_ReportRighe::kExclude, rows->GetDlgItem(Dlg_ReportRighe::kExclude), BN_CLICKED);
        rows->EvCommand(answer, nullptr, 0);
      });
      page->EvCommand(Dlg_ReportSezioni::kRowOptions, page->GetDlgItem(Dlg_ReportSezioni::kRowOptions), BN_CLICKED);
      flags.push_back(Text(section->GetRowParameters(firstRow)->GetFlagsText()));
    }
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  window->EvCommand(CommandIds::kEnhancedBalanceSheetGroups, nullptr, 0);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), "1000\tCash");
  EXPECT_EQ(flags, (std::vector<std::string>{"", "XL;"}));
}

}  // namespace

#include "accounting/RiassuntoIva.h"
#include "document/ExportScope.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "preview_driver.h"
#include "report/ui/PrinterN.h"
#include "shell/AppGlobals.h"
#include "reportparams/SchedaConto_Parametri.h"

namespace {

// Records what an export scope found changed, in place of the assertion.
class PreviewBreaches : public IExportBreach {
 public:
  void OnBookChanged(QulCartella&, const char* what, bool digest, bool undo) override {
    found.push_back(std::string(what) + (digest ? " digest" : "") + (undo ? " undo" : ""));
  }
  std::vector<std::string> found;

 private:
  ScopedInstall<IExportBreach> m_install{this};
};

// The preview of every report and of the tables of a book with a saved
// second-quarter VAT report, a saved card, a selection and a column width of
// its own: opened, paged, zoomed, its options asked for and left, closed.
// The content digest a save would write is the same afterwards, the book
// unmodified with nothing to undo, and no scope around a preview found a
// change.
class PreviewLeavesTheBookTest : public BalanceSheetCommandsTest {
 protected:
  void SetUp() override {
    withVat = true;
    BalanceSheetCommandsTest::SetUp();
  }
};

TEST_F(PreviewLeavesTheBookTest, PreviewOfEveryReportLeavesTheBookAsItWas) {
  ASSERT_TRUE(InstallReportUi());
  // The application's printer writes a PDF: previews need a printer.
  ASSERT_NE(GetAppPrinter(), nullptr);
  GetAppPrinter()->SetOutputFile(CStringW::FromStdUtf8(home.Root() + "/printer.pdf"));
  PreviewBreaches breaches;
  auto& kind = *dynamic_cast<ContDoppia*>(file->GetAction());
  RiassuntoIva_Parametri secondQuarter;
  secondQuarter.period.begin = W("20260401");
  secondQuarter.period.end = W("20260630");
  secondQuarter.period.specified = true;
  RiassuntoIva summary(kind, secondQuarter);
  ASSERT_TRUE(summary.Build());
  SchedaConto_Parametri cardOptions;
  cardOptions.account = W("1000");
  cardOptions.period.begin = W("20260201");
  cardOptions.period.end = W("20260331");
  cardOptions.period.specified = true;
  ASSERT_NE(kind.BuildAccountCard(cardOptions), nullptr);
  ASSERT_NE(file->ShowSelection(TableIds::kTransactions), nullptr);
  Colonna* column = kind.GetAccounts()->GetViews().GetViewAt(0)->FindColumn(acc::account::kDescription);
  ASSERT_NE(column, nullptr);
  column->SetWidthPx(333);
  for (const int table : {TableIds::kAccounts, TableIds::kTransactions, TableIds::kVatReport, TableIds::kAccountCard}) {
    SCOPED_TRACE("table " + std::to_string(table));
    ASSERT_NE(window->ShowDataUnitAt(table, -1, -1, -1), nullptr);
    ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(path), false, false));
    const CStringW digest = file->ContentDigest();
    ASSERT_TRUE(digest.HasText());
    ASSERT_FALSE(file->IsModified());
    std::vector<unsigned> commands{CommandIds::kPrintPreview};
    if (table == TableIds::kAccounts) {
      commands.push_back(CommandIds::kEnhancedBalanceSheetGroups);
      commands.push_back(CommandIds::kEnhancedBalanceSheet);
    }
    for (const unsigned command : commands) {
     for (const bool setup : {false, true}) {
      SCOPED_TRACE("command " + std::to_string(command) + (setup ? " setup" : " close"));
      EXPECT_EQ(previewtest::PreviewPagedZoomedAndClosed(*window, command, setup), 1);
      EXPECT_TRUE(file->ContentDigest() == digest);
      EXPECT_FALSE(file->IsModified());
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u) << file->GetUndoHistory().GetUndoName();
     }
    }
  }
  EXPECT_TRUE(breaches.found.empty()) << breaches.found.front();
}

}  // namespace
