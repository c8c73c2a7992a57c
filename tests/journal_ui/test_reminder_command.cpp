// "Print Payment Reminders" as a user meets it: a double-entry book with
// customer invoices opened in the main window, the command from its table
// window, the journal's options asked for when the file keeps no customers
// group, the sheet with the reminders page, the letters saved as a PDF and
// the reminder transactions booked, and undone again in one step.
#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/ReminderCommand.h"
#include "journal/ui/DlgCustomerSupplierReport.h"
#include "journal/ui/DlgPrintReminders.h"
#include "journal/ui/ReminderUi.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TMenu.h"
#include "report/ui/Dlg_SalvaConApertura.h"
#include "report/ui/ReportUi.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/TLPropertyPage.h"
#include "shell/ui/TLevelCheckList.h"
#include "report/ui/TApxPreviewWin.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>

namespace {

std::string ReminderText(const CStringWBase& text) { return text.ToStdUtf8(); }
CStringW ReminderW(const char* text) { return CStringW::FromStdUtf8(text); }

TLPrintPropertySheet* ReminderActiveSheet() {
  return dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
}

struct ReminderChartRow {
  const char* group;
  const char* account;
  const char* description;
  const char* bClass;
  const char* gr;
};

const ReminderChartRow kReminderChart[] = {
    {"", "1000", "Cash", "1", "1"},          {"", "1100", "Alpha", "1", "CL"}, {"", "1101", "Beta", "1", "CL"},
    {"CL", "", "Customers", "", "1"},        {"1", "", "Total assets", "", ""}, {"", "3000", "Sales", "4", "4"},
    {"4", "", "Total revenue", "", ""},
};

class ReminderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallReminderUi());
    InstallGridUi();
    path = home.Root() + "/books.ac2";
  }
  void TearDown() override {
    if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
    app.reset();
    UninstallReportUi();
    UninstallGridUi();
    UninstallReminderUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousKind);
  }

  // Saves the book (invoices F1 of Alpha and F2 of Beta, F1 partly paid)
  // and opens it in the main window; with a group, the journal parameters
  // kept in the file name it as the customers group. Without groups the
  // chart keeps only its account rows.
  void OpenBook(const char* customersGroup, bool withGroups = true) {
    {
      DatiNuovaCartella params(TipoCartella(100, 100, 100));
      params.language = 0;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto& kind = *dynamic_cast<ContDoppia*>(document->GetAction());
      kind.GetBaseData().DataInizio = ReminderW("20260101");
      kind.GetBaseData().DataFine = ReminderW("20261231");
      kind.GetBaseData().csAddressCompany = ReminderW("Sample Company Ltd");
      RigaList& accounts = kind.GetAccounts()->GetRows();
      accounts.RemoveAll();
      using namespace acc::account;
      for (const ReminderChartRow& r : kReminderChart) {
        if (!withGroups && *r.group != 0) continue;
        Riga row;
        const std::pair<int, const char*> cells[] = {{kGroup, r.group},   {kAccount, r.account}, {kDescription, r.description},
                                                     {1013, r.bClass},    {kGr, r.gr}};
        for (const auto& [column, text] : cells)
          if (*text) row.SetField(column, ReminderW(text));
        accounts.AppendRow(row, true);
      }
      RigaList& transactions = kind.GetTransactions()->GetRows();
      transactions.RemoveAll();
      const auto book = [&](const char* date, const char* debit, const char* credit, const char* amount,
                            const char* invoice) {
        Riga row;
        row.SetField(dbl::trans::kDate, ReminderW(date));
        row.SetField(dbl::trans::kAccountDebit, ReminderW(debit));
        row.SetField(dbl::trans::kAccountCredit, ReminderW(credit));
        row.SetField(dbl::trans::kAmount, ReminderW(amount));
        row.SetField(acc::trans::kDocPayed, ReminderW(invoice));
        transactions.AppendRow(row, true);
      };
      book("20260110", "1100", "3000", "250.00", "F1");
      book("20260120", "1000", "1100", "100.00", "F1");
      book("20260201", "1101", "3000", "80.00", "F2");
      kind.RecheckAll();
      if (*customersGroup != 0) {
        JournalTransactionsParam param;
        ListaPreferiti favourites;
        const CStringW key(ReminderCommand::kJournalFavourites);
        favourites.LoadFromDocument(document.get(), key, param);
        param.csGruppoClienti = ReminderW(customersGroup);
        favourites.SaveLastUsed(param);
        ASSERT_TRUE(favourites.SaveToDocument(document.get(), key));
      }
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

  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->RouteCommandEnable(enabler);
    return enabler.IsEnabled();
  }

  BDTabDati* Transactions() { return dynamic_cast<ContDoppia*>(file->GetAction())->GetTransactions(); }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
};

// The sheet lists both open invoices ticked; the PDF holds the summary and
// the letters; the two reminders are booked after printing as one undo step
// named for them, which takes both out again.
TEST_F(ReminderCommandTest, LettersGoToThePdfAndTheRemindersAreBookedInOneUndoStep) {
  OpenBook("CL");
  EXPECT_TRUE(Enabled(CommandIds::kPrintPaymentReminders));
  file->GetUndoHistory().Clear();
  const int before = Transactions()->GetRowCount();
  std::string caption;
  std::vector<std::string> items;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ReminderActiveSheet();
    ASSERT_NE(sheet, nullptr);
    caption = ReminderText(sheet->GetWindowText());
    ASSERT_TRUE(sheet->SelectPage(0));
    auto* page = dynamic_cast<DlgPrintReminders*>(sheet->GetPage(0));
    ASSERT_NE(page, nullptr);
    const TLevelCheckList* list = page->GetCheckList();
    for (int i = 0; list->GetItem(i) != nullptr; ++i) {
      items.push_back(std::to_string(list->GetItem(i)->state) + " " + ReminderText(list->GetItem(i)->text));
    }
    sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
  });
  window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
  EXPECT_EQ(caption.rfind("Print Payment Reminders", 0), 0u) << caption;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].rfind("1 F1", 0), 0u) << items[0];
  EXPECT_EQ(items[1].rfind("1 F2", 0), 0u) << items[1];

  const std::string pdf = home.Root() + "/books.Payment reminders.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  const std::string text = pdftest::PdfLayoutText(pdf);
  EXPECT_NE(text.find("List of reminders sent"), std::string::npos) << text;
  EXPECT_NE(text.find("Account statement"), std::string::npos) << text;
  EXPECT_EQ(text.find("Richiamo"), std::string::npos) << text;
  EXPECT_NE(text.find("Sample Company Ltd"), std::string::npos) << text;
  EXPECT_NE(text.find("Total amount of reminders"), std::string::npos) << text;
  EXPECT_NE(text.find("1. Reminder"), std::string::npos) << text;

  ASSERT_EQ(Transactions()->GetRowCount(), before + 2);
  const Riga* first = Transactions()->GetRows().GetAt(before);
  const Riga* second = Transactions()->GetRows().GetAt(before + 1);
  EXPECT_EQ(ReminderText(first->GetField(acc::trans::kDocPayed)), "F1");
  EXPECT_EQ(ReminderText(first->GetField(acc::trans::kDocType)), "19-1");
  EXPECT_EQ(ReminderText(second->GetField(acc::trans::kDocPayed)), "F2");
  EXPECT_EQ(ReminderText(second->GetField(acc::trans::kDocType)), "19-1");
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_GE(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoReminderTransactions));
  const size_t steps = undo.GetUndoCount();
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Transactions()->GetRowCount(), before);
  EXPECT_EQ(undo.GetUndoCount(), steps - 1);
}

// The letters written from the preview (its Export > PDF, as its Print to a
// PDF file) are sent like the sheet's own output: the reminders are booked.
// A mere look at the preview books nothing.
TEST_F(ReminderCommandTest, LettersWrittenFromThePreviewAreBookedALookIsNot) {
  ASSERT_TRUE(InstallReportUi());
  OpenBook("CL");
  const int before = Transactions()->GetRowCount();
  const std::string pdf = home.Root() + "/books.Payment reminders.pdf";
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "written from the preview" : "only looked at");
    bool previewSeen = false;
    bool exported = false;
    bool exportDone = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The preview's Export asks where to write, proposing the book's
      // folder: the letters go to the name the test reads.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* saveTo = dynamic_cast<Dlg_SalvaConApertura*>(OWL::TWindow::GetWindowPtr(widget));
        if (saveTo == nullptr || !widget->isVisible()) continue;
        saveTo->SetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit, CStringW::FromStdUtf8(pdf));
        saveTo->RouteCommand(IDOK);
        return;
      }
      if (TLPrintPropertySheet* sheet = ReminderActiveSheet()) {
        sheet->EvCommand(IDOK, nullptr, 0);  // "Preview"
        return;
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
        previewSeen = true;
        if (write && !exported) {
          // Started after this poll returns: the poll answers the box the
          // export opens (a timer does not fire inside its own call).
          exported = true;
          QTimer::singleShot(0, [preview, &exportDone] {
            preview->RouteCommand(CommandIds::kPreviewExportPdf);
            exportDone = true;
          });
          return;
        }
        if (write && !exportDone) return;
        preview->RouteCommand(CommandIds::kPreviewClose);
      }
    });
    poll.start();
    window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
    poll.stop();
    EXPECT_TRUE(previewSeen);
    EXPECT_EQ(std::filesystem::exists(pdf), write);
    ASSERT_EQ(Transactions()->GetRowCount(), before + (write ? 2 : 0));
  }
  EXPECT_EQ(ReminderText(Transactions()->GetRows().GetAt(before)->GetField(acc::trans::kDocType)), "19-1");
  EXPECT_EQ(ReminderText(Transactions()->GetRows().GetAt(before + 1)->GetField(acc::trans::kDocType)), "19-1");
}

// A print that did not come about sends no letter: Cancel in the PDF file
// box (no printer is installed here, so printing asks for the file) or in
// the print dialog, from the sheet or from its preview, books no reminder
// and writes no file. The boxes are the real ones, answered with Cancel.
TEST_F(ReminderCommandTest, CancelledPrintBooksNothing) {
  ASSERT_TRUE(InstallReportUi());
  OpenBook("CL");
  ShellUserDialogs realDialogs;
  SetUserDialogs(&realDialogs);
  const int before = Transactions()->GetRowCount();
  struct Case {
    const char* name;
    unsigned sheetCommand;    // the sheet's output button
    unsigned previewCommand;  // 0: none; else the preview's Print command
    bool printDialog;         // the print dialog is the one cancelled
  };
  const Case cases[] = {
      {"sheet Print, file box Cancel", TLPrintPropertySheet::kCmPrint, 0, false},
      {"sheet Print with dialog, dialog Cancel", TLPrintPropertySheet::kCmPrintDialog, 0, true},
      {"preview Print, file box Cancel", IDOK, CommandIds::kPrintNow, false},
      {"preview Print with dialog, dialog Cancel", IDOK, CommandIds::kPrintWithDialog, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Transactions()->GetRowCount(), before);
    bool boxCancelled = false;
    bool printAsked = false;
    bool printDone = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        const bool fileBox = qobject_cast<QFileDialog*>(widget) != nullptr;
        const bool printBox = widget->inherits("QAbstractPrintDialog");
        if (fileBox || printBox) {
          EXPECT_EQ(printBox, c.printDialog);
          boxCancelled = true;
          static_cast<QDialog*>(widget)->reject();  // as its Cancel button
          return;
        }
      }
      if (TLPrintPropertySheet* sheet = ReminderActiveSheet()) {
        sheet->EvCommand(c.sheetCommand, nullptr, 0);
        return;
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
        if (!printAsked) {
          printAsked = true;
          QTimer::singleShot(0, [preview, &printDone, &c] {
            preview->RouteCommand(c.previewCommand);
            printDone = true;
          });
          return;
        }
        if (!printDone) return;
        preview->RouteCommand(CommandIds::kPreviewClose);
      }
    });
    poll.start();
    window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
    poll.stop();
    EXPECT_TRUE(boxCancelled);
    EXPECT_EQ(printAsked, c.previewCommand != 0);
    EXPECT_EQ(Transactions()->GetRowCount(), before);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
      if (entry.path().extension() == ".pdf") written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{});
  }
  SetUserDialogs(&app->dialogs);
}

// Escape closes the print dialog of the sheet's "Print To ..." as its
// Cancel does: pressed where the focus is, nothing is printed or booked.
TEST_F(ReminderCommandTest, EscapeClosesThePrintDialogOfPrintTo) {
  ASSERT_TRUE(InstallReportUi());
  OpenBook("CL");
  ShellUserDialogs realDialogs;
  SetUserDialogs(&realDialogs);
  const int before = Transactions()->GetRowCount();
  bool escapePressed = false;
  bool closedByTheTest = false;
  int waited = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || !widget->inherits("QAbstractPrintDialog")) continue;
      auto* printDialog = static_cast<QDialog*>(widget);
      if (!escapePressed) {
        escapePressed = true;
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus != nullptr && printDialog->isAncestorOf(focus) ? focus : printDialog;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        return;
      }
      // Still up half a second after Escape: closed here so the test ends.
      if (++waited > 25) {
        closedByTheTest = true;
        printDialog->reject();
      }
      return;
    }
    if (escapePressed) return;
    if (TLPrintPropertySheet* sheet = ReminderActiveSheet()) sheet->EvCommand(TLPrintPropertySheet::kCmPrintDialog, nullptr, 0);
  });
  poll.start();
  window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
  poll.stop();
  EXPECT_TRUE(escapePressed);
  EXPECT_FALSE(closedByTheTest);
  EXPECT_EQ(Transactions()->GetRowCount(), before);
  SetUserDialogs(&app->dialogs);
}

// Without transactions after printing, only the letters are made.
TEST_F(ReminderCommandTest, WithoutTheFlagNothingIsBooked) {
  OpenBook("CL");
  const int before = Transactions()->GetRowCount();
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ReminderActiveSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SelectPage(0));
    TLPropertyPage* page = sheet->GetPage(0);
    CheckDlgItem(page, DlgPrintReminders::kCreateTransactions, false);
    sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
  });
  window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(home.Root() + "/books.Payment reminders.pdf"));
  EXPECT_EQ(Transactions()->GetRowCount(), before);
}

// The command stands in the file's first menu after the statements; a
// file whose Accounts table has no group has no customers to remind: the
// command is greyed.
TEST_F(ReminderCommandTest, DisabledWithoutAnyGroup) {
  OpenBook("", false);
  auto* kind = dynamic_cast<ContDoppia*>(file->GetAction());
  ASSERT_NE(kind, nullptr);
  const OWL::TMenu menu(nullptr, kind->GetMenuId(0));
  std::vector<std::string> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const unsigned id = menu.GetMenuItemID(i);
    items.push_back(id == 0 ? "-" : std::to_string(id) + " " + ReminderText(menu.GetMenuString(i, MF_BYPOSITION)));
  }
  const std::vector<std::string> statements = {"9032 &Enhanced balance sheet...",
                                               "9033 Enhanced balance sheet &by groups ...",
                                               "5012 &Accounting reports...", "5025 &Print Payment Reminders...", "-"};
  EXPECT_NE(std::search(items.begin(), items.end(), statements.begin(), statements.end()), items.end())
      << ::testing::PrintToString(items);
  EXPECT_FALSE(Enabled(CommandIds::kPrintPaymentReminders));
  EXPECT_TRUE(Enabled(CommandIds::kSearchDifference));
}

// A file that keeps no journal parameters: the command is open, asks for
// the customers group on the journal's options, keeps it, and the
// reminders sheet follows with the group's open invoices ticked.
TEST_F(ReminderCommandTest, WithoutKeptParametersTheCustomersGroupIsAskedFirst) {
  OpenBook("");
  EXPECT_FALSE(ReminderCommand::HasCustomersGroup(*dynamic_cast<ContDoppia*>(file->GetAction())));
  EXPECT_TRUE(Enabled(CommandIds::kPrintPaymentReminders));
  file->GetUndoHistory().Clear();
  const int before = Transactions()->GetRowCount();
  std::string optionsCaption;
  std::vector<std::string> groups;
  std::string reminderCaption;
  std::vector<std::string> items;
  std::unique_ptr<QTimer> reminders;
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(dynamic_cast<TLPrintPropertySheet*>(sheet), nullptr);
    optionsCaption = ReminderText(sheet->GetWindowText());
    ASSERT_TRUE(sheet->SelectPage(0));
    auto* page = dynamic_cast<DlgCustomerSupplierReport2*>(sheet->GetPage(0));
    ASSERT_NE(page, nullptr);
    int customers = -1;
    for (int i = 0; i < page->GetCustomerGroups().GetCount(); ++i) {
      const CStringW key = page->GetCustomerGroups().GetAt(i)->GetField(DlgCustomerSupplierReport::kKeyField);
      groups.push_back(ReminderText(key));
      if (key == ReminderW("CL")) customers = i;
    }
    ASSERT_GE(customers, 0);
    auto* combo = dynamic_cast<OWL::TComboBox*>(page->GetDlgItem(DlgCustomerSupplierReport2::kCustomersGroup));
    ASSERT_NE(combo, nullptr);
    combo->SetSelIndex(customers);
    reminders = WhenReady([] { return ReminderActiveSheet() != nullptr && ReminderActiveSheet()->IsWindowVisible(); },
                          [&] {
                            TLPrintPropertySheet* print = ReminderActiveSheet();
                            reminderCaption = ReminderText(print->GetWindowText());
                            ASSERT_TRUE(print->SelectPage(0));
                            auto* list = dynamic_cast<DlgPrintReminders*>(print->GetPage(0));
                            ASSERT_NE(list, nullptr);
                            const TLevelCheckList* checks = list->GetCheckList();
                            for (int i = 0; checks->GetItem(i) != nullptr; ++i) {
                              items.push_back(std::to_string(checks->GetItem(i)->state) + " " +
                                              ReminderText(checks->GetItem(i)->text));
                            }
                            print->EndDialog(2);
                          });
    sheet->PerformOk();
  });
  window->EvCommand(CommandIds::kPrintPaymentReminders, nullptr, 0);
  EXPECT_EQ(optionsCaption.rfind("Print Payment Reminders", 0), 0u) << optionsCaption;
  EXPECT_EQ(groups, (std::vector<std::string>{"CL", "1", "4", ""}));
  EXPECT_EQ(reminderCaption.rfind("Print Payment Reminders", 0), 0u) << reminderCaption;
  ASSERT_EQ(items.size(), 2u) << ::testing::PrintToString(items);
  EXPECT_EQ(items[0].rfind("1 F1", 0), 0u) << items[0];
  EXPECT_EQ(items[1].rfind("1 F2", 0), 0u) << items[1];

  // The group is kept in the file as one undo step; the closed reminders
  // sheet booked nothing.
  EXPECT_TRUE(ReminderCommand::HasCustomersGroup(*dynamic_cast<ContDoppia*>(file->GetAction())));
  JournalTransactionsParam kept;
  ReminderCommand::LoadJournalParam(*dynamic_cast<ContDoppia*>(file->GetAction()), kept);
  EXPECT_EQ(ReminderText(kept.csGruppoClienti), "CL");
  EXPECT_EQ(Transactions()->GetRowCount(), before);
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), ReminderCommand::kUndoChangeParameters);
}

}  // namespace
