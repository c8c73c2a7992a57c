// Import to accounting from the menu of a table window: the import dialog,
// the transaction options and the rows inserted as one undo step, in a
// double-entry file and in a cash book opened in the program.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/StoriaUndo.h"
#include "document/TableHelpersDocument.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DlgCD_RiprendiCassa.h"
#include "foundation/Riga.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportExportUi.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "test_import_command_support.h"
#include "test_import_ui_support.h"

namespace {

using ImportCommandTest = ImportCommandFixture;

}  // namespace

namespace {


const char kImportCommandText[] =
    "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
    "20240301\t1\tSale one\t1000\t3000\t100.50\r\n"
    "20240302\t2\tSale two\t1000\t3000\t20\r\n";

// "date|doc|description|debit|credit|amount" per row from the first.
std::vector<std::string> ImportCommandRows(const BDTabDati& table, int32_t first) {
  std::vector<std::string> rows;
  const RigaList& list = table.GetRows();
  for (int32_t i = first; i < list.GetCount(); ++i) {
    const Riga* row = list.GetAt(i);
    std::string line;
    for (int field : {acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription, dbl::trans::kAccountDebit,
                      dbl::trans::kAccountCredit, dbl::trans::kAmount}) {
      line += Utf8(row->GetField(field)) + (field == dbl::trans::kAmount ? "" : "|");
    }
    rows.push_back(line);
  }
  return rows;
}

std::string ImportCommandBalance(ContBase& kind, const char16_t* account) {
  const RigaList& rows = kind.GetAccounts()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->GetField(acc::account::kAccount) == CStringW(account)) {
      return Utf8(rows.GetAt(i)->GetField(acc::account::kBalance));
    }
  }
  return "no account";
}

}  // namespace

// The menu command runs the import dialog and the transaction options over
// the table window; the rows come in as one undo step named "Import
// transactions" that takes every one of them out again, and the balances
// equal a recheck.
TEST_F(ImportCommandTest, ImportsTransactionsFromTheMenuWithOneUndoStep) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  const std::string bankFile = books->home.Root() + "/bank.txt";
  WriteFile(bankFile, kImportCommandText);
  Open(TipoCartella(100, 100, 100));
  ASSERT_TRUE(Enabled(CommandIds::kImportToAccounting));
  // A new file's empty row stays first.
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();

  std::string rowCount;
  ImportCommandScript script;
  script.On<Dlg_ImportaFile>([](Dlg_ImportaFile& dialog) {
    ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, 5);  // text with column headers
    SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW(u"bank.txt"));
    PressDlgButton(dialog, IDOK);
  });
  script.On<Dlg_ImportaMov>([&](Dlg_ImportaMov& dialog) {
    rowCount = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kRowCount));
    PressDlgButton(dialog, IDOK);
  });
  script.Start();
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);

  EXPECT_EQ(script.shown, (std::vector<std::string>{"Import to accounting", "Import transactions"}));
  EXPECT_EQ(rowCount, "2");
  EXPECT_EQ(ImportCommandRows(*kind->GetTransactions(), before),
            (std::vector<std::string>{"20240301|1|Sale one|1000|3000|100.50", "20240302|2|Sale two|1000|3000|20.00"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 6039);
  const std::string bank = ImportCommandBalance(*kind, u"1000");
  const std::string sales = ImportCommandBalance(*kind, u"3000");
  EXPECT_EQ(bank, "120.50");
  EXPECT_EQ(sales, "-120.50");
  kind->RecheckAll();
  EXPECT_EQ(ImportCommandBalance(*kind, u"1000"), bank);
  EXPECT_EQ(ImportCommandBalance(*kind, u"3000"), sales);
  // The dialog's choice is remembered in the file.
  RigaList& settings = *FindSettingsRows(file);
  EXPECT_EQ(Utf8(settings.GetValueText(CStringW(kImportDialogSection), CStringW(kImportLastSourceKey),
                                       CStringW(u"2"))),
            "50");
  EXPECT_EQ(Utf8(settings.GetValueText(CStringW(kImportDialogSection), CStringW(u"TIPOSEL200050"),
                                       CStringW(kImportFileNameName))),
            "bank.txt");

  // Edit > Undo.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps);
  kind->RecheckAll();
  EXPECT_EQ(ImportCommandBalance(*kind, u"1000"), "");
}

// An import filter from the menu: the dialog lists the definition of the
// program's tools folder after the built-in sources, its program converts
// the chosen file, the output comes in as one undo step and the temporary
// output file is gone afterwards.
TEST_F(ImportCommandTest, ImportsThroughAFilterProgramFromTheMenu) {
  TempFolder resources;
  std::filesystem::create_directory_symlink(GetResourceFolder() + "lang", resources.File("lang"));
  std::filesystem::create_directories(resources.File("ExternalTools"));
  WriteFile(resources.File("ExternalTools/bank.ini"), "description=Bank with semicolons\ntask=import_transactions\n");
  WriteFile(resources.File("ExternalTools/regextool.exe"), "#!/bin/sh\ntr ';' '\\t' < \"$1\" > \"$2\"\n");
  ::chmod(resources.File("ExternalTools/regextool.exe").c_str(), 0755);
  ScopedEnv resourceDir("QUILLO_RESOURCE_DIR", resources.Path());

  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  std::string semicolons = kImportCommandText;
  std::replace(semicolons.begin(), semicolons.end(), '\t', ';');
  WriteFile(books->home.Root() + "/bank.csv", semicolons);
  Open(TipoCartella(100, 100, 100));
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();

  std::vector<std::string> sources;
  ImportCommandScript script;
  script.On<Dlg_ImportaFile>([&](Dlg_ImportaFile& dialog) {
    sources = ImportUiListItems(dialog, Dlg_ImportaFile::kSourceList);
    ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, 6);
    SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW(u"bank.csv"));
    PressDlgButton(dialog, IDOK);
  });
  script.On<Dlg_ImportaMov>([](Dlg_ImportaMov& dialog) { PressDlgButton(dialog, IDOK); });
  script.Start();
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);

  ASSERT_EQ(sources.size(), 7u);
  EXPECT_EQ(sources[6], "Bank with semicolons");
  EXPECT_EQ(script.shown, (std::vector<std::string>{"Import to accounting", "Import transactions"}));
  EXPECT_EQ(ImportCommandRows(*kind->GetTransactions(), before),
            (std::vector<std::string>{"20240301|1|Sale one|1000|3000|100.50", "20240302|2|Sale two|1000|3000|20.00"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 6039);
  EXPECT_TRUE(std::filesystem::is_empty(Utf8(GetProgramFolderPath(ProgramFolder::kTemp))));
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
}

// Cancel in the import dialog or in the options, or an import refused (a
// file that is not there, a header naming a column the table does not have),
// imports nothing: the book is as it was, with no undo step and not marked
// modified. Before, OK of the dialog had stored its choices and marked the
// book modified with nothing to undo.
TEST_F(ImportCommandTest, ACancelledOrRefusedImportLeavesTheBookAsItWas) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  WriteFile(books->home.Root() + "/bank.txt", kImportCommandText);
  WriteFile(books->home.Root() + "/columns.txt", "Date\tNoSuchColumn\tAmount\r\n20240301\tx\t10.00\r\n");
  Open(TipoCartella(100, 100, 100));
  ASSERT_FALSE(file->IsModified());
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();
  const CStringW digest = file->ContentDigest();
  struct Case {
    const char* name;
    const char16_t* fileName;
    int dialogButton;
    int optionsButton;
  };
  for (const Case& run : {Case{"Cancel in the dialog", u"bank.txt", IDCANCEL, IDCANCEL},
                          Case{"Cancel in the options", u"bank.txt", IDOK, IDCANCEL},
                          Case{"a file that is not there", u"missing.txt", IDOK, IDOK},
                          Case{"a column the table does not have", u"columns.txt", IDOK, IDOK}}) {
    SCOPED_TRACE(run.name);
    ImportCommandScript script;
    script.On<Dlg_ImportaFile>([&run](Dlg_ImportaFile& dialog) {
      ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, 5);
      SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW(run.fileName));
      PressDlgButton(dialog, run.dialogButton);
    });
    script.On<Dlg_ImportaMov>([&run](Dlg_ImportaMov& dialog) { PressDlgButton(dialog, run.optionsButton); });
    script.Start();
    window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);
    ASSERT_FALSE(script.shown.empty());
    EXPECT_EQ(script.shown[0], "Import to accounting");
    EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps);
    EXPECT_FALSE(file->IsModified());
    EXPECT_TRUE(file->ContentDigest() == digest);
  }
}

namespace {

// A cash book "cash.ac2" with category S (Sales, booked as 3000 in other
// files) and three movements of January and February 2025.
void AddTakeOverCashMovements(ContBase& kind) {
  RigaList& categories = kind.GetCategories()->GetRows();
  categories.RemoveAll();
  Riga sales;
  sales.SetField(acc::account::kAccount, CStringW(u"S"));
  sales.SetField(acc::account::kDescription, CStringW(u"Sales"));
  sales.SetField(acc::cash::kCategory2, CStringW(u"3000"));
  categories.AppendRow(sales, true);
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  for (const char16_t* date : {u"20250105", u"20250120", u"20250210"}) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(date));
    row.SetField(acc::trans::kDescription, CStringW(u"Sale"));
    row.SetField(acc::cash::kCategory, CStringW(u"S"));
    row.SetField(acc::cash::kIncome, CStringW(u"25.00"));
    rows.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
}

}  // namespace

// The cash-book take-over from the menu: the import dialog with the cash
// book as source, the take-over dialog grouping by month onto the bank
// account, the monthly totals in as one undo step "Import cash/bank
// transactions"; the cash book, opened for the import, is closed again.
TEST_F(ImportCommandTest, TakesOverACashBookFromTheMenuWithOneUndoStep) {
  ImportUiBooks cash(TipoCartella(130, 100, 100), &AddTakeOverCashMovements, "cash.ac2");
  ASSERT_FALSE(cash.path.empty());
  cash.document.reset();
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  Open(TipoCartella(100, 100, 100));
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();

  std::vector<std::string> sources;
  std::string accounts;
  ImportCommandScript script;
  script.On<Dlg_ImportaFile>([&](Dlg_ImportaFile& dialog) {
    sources = ImportUiListItems(dialog, Dlg_ImportaFile::kSourceList);
    for (size_t i = 0; i < sources.size(); ++i) {
      if (sources[i].find("Cash book") != std::string::npos) {
        ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, static_cast<int>(i));
      }
    }
    SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW::FromStdUtf8(cash.path));
    PressDlgButton(dialog, IDOK);
  });
  script.On<DlgCD_RiprendiCassa>([&](DlgCD_RiprendiCassa& dialog) {
    auto* account = dynamic_cast<OWL::TComboBox*>(dialog.GetDlgItem(DlgCD_RiprendiCassa::kAccount));
    for (int i = 0; i < account->GetCount(); ++i) {
      accounts += "[" + Utf8(account->GetString(i)) + "]";
      if (Utf8(account->GetString(i)).rfind("1000", 0) == 0) account->SetSelIndex(i);
    }
    PressDlgButton(dialog, DlgCD_RiprendiCassa::kMonthly);
    PressDlgButton(dialog, IDOK);
  });
  script.Start();
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);

  EXPECT_EQ(script.shown, (std::vector<std::string>{"Import to accounting", "Import cash/bank transactions"}))
      << ::testing::PrintToString(sources);
  EXPECT_EQ(accounts, "[1000\tBank][3000\tSales]");
  EXPECT_EQ(ImportCommandRows(*kind->GetTransactions(), before),
            (std::vector<std::string>{"20250131||Total imported: S Sales|1000|3000|50.00",
                                      "20250228||Total imported: S Sales|1000|3000|25.00"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportCashTransactions));
  EXPECT_EQ(ImportCommandBalance(*kind, u"1000"), "75.00");
  EXPECT_EQ(GetListaCartelle()->GetCount(), 1);

  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
}
