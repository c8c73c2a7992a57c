// Receipt/payment texts and MT940 statements imported from the menu of a
// table window (the import dialog's source list, the transaction options,
// one undo step), and the export of transactions run as command 5020.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/ui/AccountingUi.h"
#include "../common/TempFolder.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/StoriaUndo.h"
#include "document/TableHelpersDocument.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ExportFileDialog.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportExportUi.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/ControlHelpers.h"
#include "test_import_command_support.h"
#include "test_import_ui_support.h"

namespace {

using BankImportScript = ImportCommandScript;
using BankImportUiTest = ImportCommandFixture;



// "date|doc|description|debit|credit|amount" per row from the first.
std::vector<std::string> BankImportRows(const BDTabDati& table, int32_t first) {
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


const char kBankImportReceipts[] =
    "Date\tDescription\tIncome\tExpenses\tContraAccount\r\n"
    "2024-03-01\tCounter sale\t100.50\t\t3000\r\n"
    "2024-03-02\tRefund\t\t20\t3000\r\n";

const char kBankImportStatement[] =
    "{1:F01BANKDEFFAXXX0000000000}{2:I940BANKDEFFXXXXN}{4:\r\n"
    ":20:STARTUMS\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:00001/001\r\n"
    ":60F:C240229EUR0,00\r\n"
    ":61:2403010301C100,50NTRFNONREF\r\n"
    ":86:166?00GUTSCHRIFT?20KUNDE MEIER\r\n"
    ":61:2403020302D20,NMSCNONREF\r\n"
    ":86:BANK\r\n"
    "FEE MARCH\r\n"
    ":62F:C240302EUR80,50\r\n"
    "-}\r\n";

// Types the text into the editable combo box, as a user does.
void TypeInBankImportCombo(OWL::TDialog& dialog, unsigned id, const char* text) {
  auto* combo = static_cast<QComboBox*>(ImportUiWidget(dialog, id));
  combo->setCurrentIndex(-1);
  combo->lineEdit()->setText(QString::fromUtf8(text));
}

// Picks the first entry of the combo box that shows the text; false when
// none does.
bool PickBankImportChoice(OWL::TDialog& dialog, unsigned id, const char* text) {
  auto* combo = static_cast<QComboBox*>(ImportUiWidget(dialog, id));
  const int index = combo->findText(QString::fromUtf8(text), Qt::MatchContains);
  combo->setCurrentIndex(index);
  return index >= 0;
}

class BankExportDialog : public IExportFileDialog {
 public:
  bool ShowExportFile(ContBase&, ExportFileChoice& choice) override {
    choice.outputType = 104;
    choice.fileName = CStringW(u"export.txt");
    choice.utf8 = true;
    return true;
  }
};

}  // namespace

// Each source from the import dialog's list (MT940 is row 3, the
// receipt/payment text row 4 in a double-entry file), the destination
// account and the first document number from the options: the rows come in
// as one undo step, which takes them out again.
TEST_F(BankImportUiTest, ReceiptTextAndStatementFromTheMenuWithOneUndoStep) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  WriteFile(books->home.Root() + "/receipts.txt", kBankImportReceipts);
  WriteFile(books->home.Root() + "/statement.sta", kBankImportStatement);
  Open(TipoCartella(100, 100, 100));
  // The statement is in euros, the book's currency.
  kind->GetBaseData().DivisaBase = CStringW(u"EUR");
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();
  const struct {
    int row;
    const char* fileName;
    std::vector<std::string> rows;
  } cases[] = {
      {4, "receipts.txt", {"20240301|B01|Counter sale|1000|3000|100.50", "20240302|B02|Refund|3000|1000|20.00"}},
      {3, "statement.sta",
       {"20240301|B01|166?00Gutschrift?20Kunde Meier|1000||100.50", "20240302|B02|Bank Fee March||1000|20.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    std::string rowCount;
    bool accountListed = false;
    BankImportScript script;
    script.On<Dlg_ImportaFile>([&c](Dlg_ImportaFile& dialog) {
      ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, c.row);
      SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW::FromStdUtf8(c.fileName));
      PressDlgButton(dialog, IDOK);
    });
    script.On<Dlg_ImportaMov>([&](Dlg_ImportaMov& dialog) {
      rowCount = Utf8(GetDlgItemString(&dialog, Dlg_ImportaMov::kRowCount));
      accountListed = PickBankImportChoice(dialog, Dlg_ImportaMov::kAccount, "1000");
      TypeInBankImportCombo(dialog, Dlg_ImportaMov::kDocument, "B01");
      PressDlgButton(dialog, IDOK);
    });
    script.Start();
    window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);
    // The statement's rows post the bank's side only: the messages window
    // says that the book does not balance until the other accounts are
    // typed, without a box over the import the user just made.
    const std::vector<std::string> shown = {"Import to accounting", "Import transactions"};
    EXPECT_EQ(script.shown, shown);
    const std::string said = Utf8(GetMsgMgr()->GetAllText());
    const bool namesDifference =
        said.find("The book does not balance: its rows give a debit/credit difference of 80.50") != std::string::npos;
    EXPECT_EQ(namesDifference, std::string(c.fileName) == "statement.sta") << said;
    // The statement's rows name one side only: each is marked as a row in
    // error and named by its row, as the check names a row in error. The
    // receipts name their other account and stay unmarked.
    const bool statement = std::string(c.fileName) == "statement.sta";
    std::vector<int32_t> marked;
    std::set<int32_t> named;
    for (int32_t i = 0; i < kind->GetTransactions()->GetRowCount(); ++i) {
      if (kind->GetTransactions()->GetRows().GetAt(i)->messageLevel >= TipoRigaBase::kLevelError) marked.push_back(i);
    }
    for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
      const TipoMessaggio* message = GetMsgMgr()->GetMessage(i);
      if (Utf8(message->GetText()) == "Row " + std::to_string(message->GetRow() + 1) +
                                          " names one side only and leaves the book out of balance: type its other side") {
        named.insert(message->GetRow());
      }
    }
    const std::vector<int32_t> statementRows = {before, before + 1};
    EXPECT_EQ(marked, statement ? statementRows : std::vector<int32_t>{}) << said;
    const std::set<int32_t> statementNamed(statementRows.begin(), statementRows.end());
    EXPECT_EQ(named, statement ? statementNamed : std::set<int32_t>()) << said;
    EXPECT_EQ(rowCount, "2");
    EXPECT_TRUE(accountListed);
    EXPECT_EQ(BankImportRows(*kind->GetTransactions(), before), c.rows);
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps + 1);
    EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 6039);
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
  }
}

// A destination account typed in the transaction options that is no account
// of the book: the receipts came in with it left empty, each posting one
// side (a debit/credit difference of 80.50), and nothing was said. Each row
// is refused naming the typed code, as a text naming it is, and nothing
// comes in.
TEST_F(BankImportUiTest, ATypedDestinationThatIsNoAccountRefusesTheRows) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  WriteFile(books->home.Root() + "/receipts.txt", kBankImportReceipts);
  Open(TipoCartella(100, 100, 100));
  const int32_t before = kind->GetTransactions()->GetRows().GetCount();
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();
  GetMsgMgr()->Clear(true);
  BankImportScript script;
  script.On<Dlg_ImportaFile>([](Dlg_ImportaFile& dialog) {
    ImportUiSelectRow(dialog, Dlg_ImportaFile::kSourceList, 4);
    SetDlgItemString(&dialog, Dlg_ImportaFile::kFileName, CStringW(u"receipts.txt"));
    PressDlgButton(dialog, IDOK);
  });
  script.On<Dlg_ImportaMov>([](Dlg_ImportaMov& dialog) {
    TypeInBankImportCombo(dialog, Dlg_ImportaMov::kAccount, "9999");
    PressDlgButton(dialog, IDOK);
  });
  script.Start();
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);
  // The refusals are listed in the messages window, with no box over them.
  EXPECT_EQ(script.shown, (std::vector<std::string>{"Import to accounting", "Import transactions"}));
  // The messages window, newest first.
  EXPECT_EQ(Utf8(GetMsgMgr()->GetAllText()),
            "[Transactions] Not imported, rows refused: 2\r\n"
            "[Transactions : Line 3, Column Credit A/C] \"9999\" Credit account not found\r\n"
            "[Transactions : Line 2, Column Debit A/C] \"9999\" Debit account not found\r\n");
  EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps);
}

// Command 5020 has no menu item but runs from code: with the export dialog
// answering the receipt type, the file is written beside the books.
TEST_F(BankImportUiTest, ExportTransactionsCommandWritesTheFile) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddBankAndSalesAccounts);
  Open(TipoCartella(100, 100, 100));
  ASSERT_TRUE(Enabled(CommandIds::kExportAccounting));
  Riga row;
  row.SetField(acc::trans::kDate, CStringW(u"20240301"));
  row.SetField(acc::trans::kDescription, CStringW(u"Sale"));
  row.SetField(dbl::trans::kAccountDebit, CStringW(u"1000"));
  row.SetField(dbl::trans::kAccountCredit, CStringW(u"3000"));
  row.SetField(dbl::trans::kAmount, CStringW(u"5.00"));
  kind->GetTransactions()->GetRows().RemoveAll();
  kind->GetTransactions()->GetRows().AppendRow(row, true);
  BankExportDialog dialog;
  ScopedInstall<IExportFileDialog> swap(&dialog);
  window->EvCommand(CommandIds::kExportAccounting, nullptr, 0);
  EXPECT_EQ(ReadFile(books->home.Root() + "/export.txt"), "20240301\t\tSale\t1000\t3000\t5.00\t\t\t\t\r\n");
}
