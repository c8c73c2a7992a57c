// The option sheet of an accounting file's archive in the running program:
// the pages of each format in their order (with and without VAT), the
// balance-sheet items a PDF archive of a double-entry book puts in front of
// its item list from the saved favourites of the balance sheet by groups,
// the period that reaches the VAT summary options on OK, the rewrite
// question, Cancel, and File > Export file to Pdf through the menu command.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "../doubleentry_ui/test_table_window_support.h"
#include "../document/test_save_support.h"
#include "../reportparams_ui/test_page_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/AccountingIds.h"
#include "document/ExportFormat.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/LocaleInfo.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "importexport/ui/DlgContaConvertTo_Include2.h"
#include "importexport/ui/ExportOptionPages.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/Spawn.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

CStringW ArchiveSheetW(const char* text) { return CStringW::FromStdUtf8(text); }

// What the sheet showed: its caption, the titles of its pages, and the
// include page's rows with the item ids and choices behind them.
struct ArchiveSheetSeen {
  std::string caption;
  std::vector<std::string> pages;
  std::vector<std::string> rows;
  std::vector<bool> checks;
  std::vector<int> itemIds;
  std::vector<std::vector<std::string>> choices;
  // Alt+M of "&Max number of periods" reaches the number's edit.
  bool maxPeriodsMnemonic = false;
  // The PDF page's sizes and the VAT page's sort choices.
  std::vector<std::string> pageSizes;
  std::vector<std::string> vatSortChoices;
};

class ArchiveSheetTest : public TableWindowTest {
 protected:
  void SetUp() override {
    TableWindowTest::SetUp();
    InstallImportExportUi();
    sys::SetOpenerCommand({"true"});
  }
  void TearDown() override {
    sys::SetOpenerCommand({});
    UninstallImportExportUi();
    TableWindowTest::TearDown();
  }

  // A book of the type saved as Company.ac2 and opened in the program; a
  // double-entry book gets two accounts and a sale, and the named favourites
  // of the balance sheet by groups stored through their own options record.
  void OpenArchiveBook(const TipoCartella& type, const std::vector<const char*>& balanceFavourites = {}) {
    path = home.Root() + "/Company.ac2";
    {
      DatiNuovaCartella params(type);
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      if (auto* kind = dynamic_cast<ContDoppia*>(document->GetAction())) {
        RigaList& accounts = kind->GetAccounts()->GetRows();
        accounts.RemoveAll();
        accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1000"},
                                             {dbl::account::kDescription, "Cash"},
                                             {dbl::account::kBClass, "1"}}),
                           true);
        accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "3000"},
                                             {dbl::account::kDescription, "Sales"},
                                             {dbl::account::kBClass, "4"}}),
                           true);
        RigaList& transactions = kind->GetTransactions()->GetRows();
        transactions.RemoveAll();
        transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260105"},
                                                 {acc::trans::kDescription, "Sale of the week"},
                                                 {dbl::trans::kAccountDebit, "1000"},
                                                 {dbl::trans::kAccountCredit, "3000"},
                                                 {dbl::trans::kAmount, "100.00"}}),
                               true);
        kind->GetBaseData().DataRegistrazioneObbligatoria = false;
        kind->RebuildKeyIndexes(true);
        kind->RecheckAll();
        if (!balanceFavourites.empty()) {
          ListaPreferiti groups;
          ReportBilancioOpzioni2 byGroups(document.get(), &kind->GetAccounts()->GetRows());
          for (const char* name : balanceFavourites) groups.StoreParameters(ArchiveSheetW(name), byGroups);
          ASSERT_TRUE(groups.SaveToDocument(document.get(), CStringW(u"ReportEnhancedGruppi")));
        }
      }
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    OpenInProgram(path);
  }

  static QulCartella* Book() { return GetListaCartelle()->GetDocumentAt(0); }

  // Runs the archive's option sheet as its export does; inside the run the
  // sheet and its include page are read, the step acts, and OK or Cancel is
  // pressed. A sheet that does not open is recorded as no caption.
  bool RunArchiveSheet(CB_ArchiviaTo& archive, bool ok, const std::function<void(TLPropertySheet&)>& step = {}) {
    seen = ArchiveSheetSeen();
    const auto timer = Soon([&] {
      QWidget* shown = QApplication::activeModalWidget();
      auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(shown));
      if (sheet == nullptr) return;
      ReadArchiveSheet(*sheet);
      if (step) step(*sheet);
      sheet->EvCommand(ok ? IDOK : IDCANCEL, nullptr, 0);
      if (shown->isVisible()) {
        ADD_FAILURE() << "the sheet stayed open";
        sheet->EvCommand(IDCANCEL, nullptr, 0);
      }
    });
    return archive.ShowOptionsDialog();
  }

  void ReadArchiveSheet(TLPropertySheet& sheet) {
    seen.caption = Utf8(sheet.GetWindowText());
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      seen.pages.push_back(Utf8(sheet.GetPage(i)->GetTitle()));
      if (auto* vat = dynamic_cast<DlgCalcolaIva_Opzioni*>(sheet.GetPage(i))) {
        sheet.SelectPage(i);
        OWL::TComboBox* sort = PageCombo(vat, DlgCalcolaIva_Opzioni::kSort);
        for (int c = 0; c < sort->GetCount(); ++c) seen.vatSortChoices.push_back(Utf8(sort->GetString(c)));
      }
      if (dynamic_cast<DlgConvertToPdf_Base*>(sheet.GetPage(i)) != nullptr) {
        sheet.SelectPage(i);
        OWL::TComboBox* sizes = PageCombo(sheet.GetPage(i), DlgConvertToPdf_Base::kPageSize);
        for (int c = 0; c < sizes->GetCount(); ++c) seen.pageSizes.push_back(Utf8(sizes->GetString(c)));
      }
      auto* include = dynamic_cast<DlgContaConvertTo_Include2*>(sheet.GetPage(i));
      if (include == nullptr) continue;
      sheet.SelectPage(i);
      auto* rows = static_cast<OWL::TListBox*>(include->GetDlgItem(DlgContaConvertTo_Include2::kItemList));
      for (int r = 0; r < rows->GetCount(); ++r) {
        seen.rows.push_back(Utf8(rows->GetString(r)));
        seen.checks.push_back(rows->GetItemCheck(r));
      }
      using SheetIncludePage = DlgContaConvertTo_Include2;
      auto* label = static_cast<QLabel*>(include->GetDlgItem(SheetIncludePage::kMaxPeriodsLabel)->GetHandle());
      auto* edit = static_cast<QWidget*>(include->GetDlgItem(SheetIncludePage::kMaxPeriods)->GetHandle());
      seen.maxPeriodsMnemonic = label->buddy() == edit;
      auto* options = dynamic_cast<CB_ArchiviaTo_parametri*>(include->GetOptions());
      if (options == nullptr) continue;
      for (const CB_ArchiviaTo_parametri::Item& item : options->items) {
        seen.itemIds.push_back(item.id);
        std::vector<std::string> texts;
        for (int c = 0; c < item.views.GetCount(); ++c) texts.push_back(Utf8(item.views.GetText(c)));
        seen.choices.push_back(texts);
      }
    }
  }

  template <class Page>
  static Page* FindArchivePage(TLPropertySheet& sheet, int& index) {
    for (index = 0; index < sheet.GetPageCount(); ++index) {
      if (auto* page = dynamic_cast<Page*>(sheet.GetPage(index))) return page;
    }
    return nullptr;
  }

  ArchiveSheetSeen seen;
};

TEST_F(ArchiveSheetTest, PagesOfEachFormatInADoubleEntryBookWithVat) {
  OpenArchiveBook(TipoCartella(100, 110, 100));
  struct Case {
    int format;
    const char* caption;
    std::vector<std::string> pages;
    const char* firstRow;
  };
  const Case cases[] = {
      {ExportFormat::kXml, "Export file to Xml", {"Base", "Include", "Period", "VAT/Sales tax ", "Favorites"},
       "Accounts"},
      {ExportFormat::kExcel, "Export file to MS Excel",
       {"Base", "Include", "Period", "VAT/Sales tax ", "Favorites"}, "Accounts"},
      {ExportFormat::kHtml, "Export file to Html",
       {"Base", "Include", "Period", "Html Options", "VAT/Sales tax ", "Favorites"}, "Accounts [Base]"},
      {ExportFormat::kPdf, "Export file to Pdf", {"Base", "Include", "Period", "VAT/Sales tax ", "Favorites"},
       "Enhanced balance sheet by groups"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CB_ArchiviaTo archive(Book(), c.format);
    archive.LoadParameters();
    EXPECT_FALSE(RunArchiveSheet(archive, false));
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.pages, c.pages);
    ASSERT_FALSE(seen.rows.empty());
    EXPECT_EQ(seen.rows[0], c.firstRow);
    EXPECT_TRUE(seen.maxPeriodsMnemonic);
    // The VAT summary sorts by a date column of Transactions.
    EXPECT_EQ(seen.vatSortChoices,
              (std::vector<std::string>{"None", "Date \tDate", "DateDocument \tDoc Date", "DateValue \tDate value",
                                        "DateExpiration \tDate Exp.", "DatePayment \tDate Pay."}));
    const std::vector<std::string> pdfSizes = {"A4", "letter"};
    EXPECT_EQ(seen.pageSizes, c.format == ExportFormat::kPdf ? pdfSizes : std::vector<std::string>());
  }
  // Cancel wrote nothing and left the book as it was.
  EXPECT_FALSE(Book()->IsModified());
  EXPECT_FALSE(savetest::Exists(home.Root() + "/Company.pdf"));
  EXPECT_FALSE(ListaPreferiti::GetDocumentText(Book(), CStringW(u"Archiviapdf")).HasText());
}

TEST_F(ArchiveSheetTest, PagesOfEachFormatInACashBookWithoutVat) {
  OpenArchiveBook(TipoCartella(130, 100, 100));
  const struct {
    int format;
    std::vector<std::string> pages;
  } cases[] = {
      {ExportFormat::kXml, {"Base", "Include", "Period", "Favorites"}},
      {ExportFormat::kExcel, {"Base", "Include", "Period", "Favorites"}},
      {ExportFormat::kHtml, {"Base", "Include", "Period", "Html Options", "Favorites"}},
      {ExportFormat::kPdf, {"Base", "Include", "Period", "Favorites"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    CB_ArchiviaTo archive(Book(), c.format);
    archive.LoadParameters();
    EXPECT_FALSE(RunArchiveSheet(archive, false));
    EXPECT_EQ(seen.pages, c.pages);
    // No balance-sheet item in a cash book, not even in PDF.
    for (int id : seen.itemIds) {
      EXPECT_NE(id, CB_ArchiviaTo_parametri::kItemBalanceSheet);
      EXPECT_NE(id, CB_ArchiviaTo_parametri::kItemBalanceSheet2);
    }
  }
}

TEST_F(ArchiveSheetTest, OtherFormatsShowNoSheet) {
  OpenArchiveBook(TipoCartella(100, 110, 100));
  CB_ArchiviaTo archive(Book(), ExportFormat::kText);
  archive.LoadParameters();
  EXPECT_FALSE(RunArchiveSheet(archive, true));
  EXPECT_EQ(seen.caption, "");
  EXPECT_FALSE(Book()->IsModified());
}

TEST_F(ArchiveSheetTest, PdfPutsTheBalanceSheetItemsInFrontWithTheFavouritesAsChoices) {
  struct Case {
    std::vector<const char*> favourites;
    std::vector<int> frontIds;
    std::vector<std::string> frontRows;
    std::vector<std::string> choices;
  };
  const int first = CB_ArchiviaTo_parametri::kItemBalanceSheet;
  const int second = CB_ArchiviaTo_parametri::kItemBalanceSheet2;
  const Case cases[] = {
      {{}, {first, TableIds::kAccounts}, {"Enhanced balance sheet by groups", "Accounts [Base]"}, {}},
      {{"Year"}, {first, TableIds::kAccounts}, {"Enhanced balance sheet by groups [Year]", "Accounts [Base]"}, {"Year"}},
      {{"Year", "Quarter"},
       {first, second, TableIds::kAccounts},
       {"Enhanced balance sheet by groups [Year]", "Enhanced balance sheet by groups [Year]", "Accounts [Base]"},
       {"Year", "Quarter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.favourites.size());
    OpenArchiveBook(TipoCartella(100, 110, 100), c.favourites);
    CB_ArchiviaTo archive(Book(), ExportFormat::kPdf);
    archive.LoadParameters();
    EXPECT_FALSE(RunArchiveSheet(archive, false));
    ASSERT_GE(seen.itemIds.size(), c.frontIds.size());
    EXPECT_EQ(std::vector<int>(seen.itemIds.begin(), seen.itemIds.begin() + c.frontIds.size()), c.frontIds);
    EXPECT_EQ(std::vector<std::string>(seen.rows.begin(), seen.rows.begin() + c.frontRows.size()), c.frontRows);
    for (size_t i = 0; i + 1 < c.frontIds.size(); ++i) {
      EXPECT_EQ(seen.choices[i], c.choices);
      // Unticked until the user asks for a balance sheet.
      EXPECT_FALSE(seen.checks[i]);
    }
    // Each id once: the items are not added again by another showing.
    EXPECT_FALSE(RunArchiveSheet(archive, false));
    EXPECT_EQ(std::count(seen.itemIds.begin(), seen.itemIds.end(), first), 1);
    app.reset();
  }
}

TEST_F(ArchiveSheetTest, OkKeepsThePeriodForTheVatSummaryAndTheBalanceSheetChoiceForNextTime) {
  OpenArchiveBook(TipoCartella(100, 110, 100), {"Year", "Quarter"});
  const ScopedLocaleInfo locale{CommaLocale()};
  HelpTopicRecorder help;
  MessageBoxAnswerer boxes;
  {
    CB_ArchiviaTo archive(Book(), ExportFormat::kPdf);
    archive.LoadParameters();
    ASSERT_TRUE(RunArchiveSheet(archive, true, [&](TLPropertySheet& sheet) {
      int index = 0;
      auto* include = FindArchivePage<DlgContaConvertTo_Include2>(sheet, index);
      ASSERT_NE(include, nullptr);
      sheet.SelectPage(index);
      static_cast<OWL::TListBox*>(include->GetDlgItem(DlgContaConvertTo_Include2::kItemList))->SetItemCheck(0, true);
      auto* period = FindArchivePage<PP_SelezionaPeriodo>(sheet, index);
      ASSERT_NE(period, nullptr);
      sheet.SelectPage(index);
      period->ShowHelp();
      CheckDlgItem(period, PP_SelezionaPeriodo::kAll, false);
      CheckDlgItem(period, PP_SelezionaPeriodo::kSelected, true);
      period->EvCommand(PP_SelezionaPeriodo::kSelected, period->GetDlgItem(PP_SelezionaPeriodo::kSelected),
                        BN_CLICKED);
      SetDlgItemString(period, PP_SelezionaPeriodo::kBegin, ArchiveSheetW("01.04.2026"));
      SetDlgItemString(period, PP_SelezionaPeriodo::kEnd, ArchiveSheetW("30.06.2026"));
    }));
    const CB_ArchiviaTo_parametri& options = *archive.GetArchiveOptions();
    EXPECT_TRUE(options.periodo.specified);
    EXPECT_TRUE(options.parametriIva.period.specified);
    EXPECT_EQ(Utf8(options.parametriIva.period.begin), "20260401");
    EXPECT_EQ(Utf8(options.parametriIva.period.end), "20260630");
    EXPECT_TRUE(archive.IsItemPrinted(CB_ArchiviaTo::kItemBalanceSheet));
    EXPECT_FALSE(archive.IsItemPrinted(CB_ArchiviaTo::kItemBalanceSheet2));
  }
  EXPECT_EQ(help.topics, std::vector<int>{2234});
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  // Saved as the last used options (the file is modified): a new archive
  // shows them again, the second balance sheet still unchecked.
  EXPECT_TRUE(Book()->IsModified());
  CB_ArchiviaTo again(Book(), ExportFormat::kPdf);
  again.LoadParameters();
  EXPECT_EQ(Utf8(again.GetArchiveOptions()->periodo.begin), "20260401");
  EXPECT_FALSE(RunArchiveSheet(again, false));
  ASSERT_GE(seen.checks.size(), 3u);
  EXPECT_EQ(seen.itemIds[1], CB_ArchiviaTo_parametri::kItemBalanceSheet2);
  EXPECT_EQ(seen.checks[0], true);
  EXPECT_EQ(seen.checks[1], false);
}

TEST_F(ArchiveSheetTest, AnExistingOutputIsReplacedOnlyAfterYes) {
  OpenArchiveBook(TipoCartella(100, 110, 100));
  const std::string output = home.Root() + "/Company.pdf";
  savetest::WriteBytes(output, "%PDF-1.4 older archive\n");
  {
    savetest::ScriptedDialogs dialogs;
    dialogs.answers = {IDNO};
    CB_ArchiviaTo archive(Book(), ExportFormat::kPdf);
    archive.LoadParameters();
    EXPECT_FALSE(RunArchiveSheet(archive, true));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{output + "\n\r  File already exists: Rewrite?"});
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Quillo"});
  }
  // No: the older archive, the book and its stored options as they were.
  EXPECT_EQ(savetest::ReadBytes(output), "%PDF-1.4 older archive\n");
  EXPECT_FALSE(Book()->IsModified());
  EXPECT_FALSE(ListaPreferiti::GetDocumentText(Book(), CStringW(u"Archiviapdf")).HasText());

  // Yes: the options changed (the balance sheet ticked) are kept as the
  // last used ones.
  savetest::ScriptedDialogs dialogs;
  dialogs.answers = {IDYES};
  CB_ArchiviaTo archive(Book(), ExportFormat::kPdf);
  archive.LoadParameters();
  EXPECT_TRUE(RunArchiveSheet(archive, true, [&](TLPropertySheet& sheet) {
    int index = 0;
    auto* include = FindArchivePage<DlgContaConvertTo_Include2>(sheet, index);
    ASSERT_NE(include, nullptr);
    sheet.SelectPage(index);
    static_cast<OWL::TListBox*>(include->GetDlgItem(DlgContaConvertTo_Include2::kItemList))->SetItemCheck(0, true);
  }));
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(Book()->IsModified());
  EXPECT_TRUE(ListaPreferiti::GetDocumentText(Book(), CStringW(u"Archiviapdf")).HasText());
}

// OK on the sheet as it shows its pages writes the archive and stores nothing:
// the book stays unmodified, with no undo step. Before, the balance sheets
// the sheet put in front of the Include page's list counted as a change, and
// OK stored the options with an undo step "Change Report parameters".
TEST_F(ArchiveSheetTest, ExportFileToPdfFromTheMenuOpensTheSheetAndWritesTheArchive) {
  OpenArchiveBook(TipoCartella(100, 110, 100), {"Year"});
  ASSERT_TRUE(Enabled(CommandIds::kExportPdf));
  ASSERT_FALSE(Book()->IsModified());
  const size_t undoSteps = Book()->GetUndoHistory().GetUndoCount();
  const CStringW digest = Book()->ContentDigest();
  std::vector<std::string> later;
  std::unique_ptr<QTimer> laterStep;
  const auto step = Soon([&] {
    QWidget* shown = QApplication::activeModalWidget();
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(shown));
    ASSERT_NE(sheet, nullptr);
    ReadArchiveSheet(*sheet);
    // Any box after the sheet is recorded and closed.
    laterStep = WhenReady(
        [shown] {
          QWidget* modal = QApplication::activeModalWidget();
          return modal != nullptr && modal != shown && modal->isVisible();
        },
        [&] {
          QWidget* modal = QApplication::activeModalWidget();
          later.push_back(modal->windowTitle().toStdString());
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
    sheet->EvCommand(IDOK, nullptr, 0);
  });
  window->EvCommand(CommandIds::kExportPdf, nullptr, 0);
  EXPECT_EQ(later, std::vector<std::string>{});
  EXPECT_EQ(seen.caption, "Export file to Pdf");
  EXPECT_EQ(seen.pages,
            (std::vector<std::string>{"Base", "Include", "Period", "VAT/Sales tax ", "Favorites"}));
  ASSERT_FALSE(seen.rows.empty());
  EXPECT_EQ(seen.rows[0], "Enhanced balance sheet by groups [Year]");
  const std::string written = savetest::ReadBytes(home.Root() + "/Company.pdf");
  EXPECT_EQ(written.substr(0, 5), "%PDF-");
  EXPECT_FALSE(ListaPreferiti::GetDocumentText(Book(), CStringW(u"Archiviapdf")).HasText());
  EXPECT_FALSE(Book()->IsModified());
  EXPECT_EQ(Book()->GetUndoHistory().GetUndoCount(), undoSteps);
  EXPECT_TRUE(Book()->ContentDigest() == digest);
}

}  // namespace
