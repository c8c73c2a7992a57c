// File > Export from a table window of the running program: the four export
// commands enabled on a real book, the option sheet of the format, and the
// document written beside the book.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QVariant>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "../doubleentry_ui/test_table_window_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/sys/Spawn.h"
#include "shell/CommandIds.h"

namespace {

// Presses the first button whose text contains the label, so a mnemonic mark in front of it does
// not matter. It must be called while the box is modal, from a step queued beforehand.
void ClickExportButton(QWidget* modal, const char* label) {
  ASSERT_NE(modal, nullptr);
  for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
    if (button->text().contains(label)) {
      button->click();
      // Leaves at once, because the click may close the box and the remaining buttons are of no
      // more use.
      return;
    }
  }
  ADD_FAILURE() << "no button " << label << " in " << modal->windowTitle().toStdString();
  // Without this the box would stay open and the command that opened it would never return, so a
  // missing button would hang the run instead of failing the test.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

class FileExportCommand : public TableWindowTest {
 protected:
  void SetUp() override {
    TableWindowTest::SetUp();
    InstallImportExportUi();
    // The true program does nothing and succeeds, so an export that opens its result starts no
    // viewer on the machine running the tests.
    sys::SetOpenerCommand({"true"});
  }
  // Undoes SetUp in reverse, with the base class last, so the export interface is removed while
  // the table window's fixture still stands.
  void TearDown() override {
    sys::SetOpenerCommand({});
    UninstallImportExportUi();
    TableWindowTest::TearDown();
  }

  // A book with two accounts and two transactions, saved and opened.
  void OpenSmallBook() {
    path = home.Root() + "/Company.ac2";
    {
      // The document lives in this inner block, so it is destroyed before the program opens the
      // saved file and the two never hold the book together.
      DatiNuovaCartella params(TipoCartella(100, 100, 100));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto* kind = dynamic_cast<ContDoppia*>(document->GetAction());
      ASSERT_NE(kind, nullptr);
      RigaList& accounts = kind->GetAccounts()->GetRows();
      // A new file may come with rows of its own. Both tables are emptied so that the book holds
      // just the rows added here.
      accounts.RemoveAll();
      accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kDescription, "Cash"}, {dbl::account::kBClass, "1"}}),
                         true);
      accounts.AppendRow(
          dbltest::MakeRow({{dbl::account::kAccount, "3000"}, {dbl::account::kDescription, "Sales"}, {dbl::account::kBClass, "4"}}), true);
      RigaList& transactions = kind->GetTransactions()->GetRows();
      transactions.RemoveAll();
      transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260105"},
                                               {acc::trans::kDescription, "Sale of the week"},
                                               {dbl::trans::kAccountDebit, "1000"},
                                               {dbl::trans::kAccountCredit, "3000"},
                                               {dbl::trans::kAmount, "100.00"}}),
                             true);
      kind->GetBaseData().DataRegistrazioneObbligatoria = false;
      // The rows were appended straight to the lists. The indexes are rebuilt before the recheck
      // so that it can find accounts 1000 and 3000, which the transaction names.
      kind->RebuildKeyIndexes(true);
      kind->RecheckAll();
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    OpenInProgram(path);
  }
};

}  // namespace

TEST_F(FileExportCommand, EveryFormatEnabledAndHtmlWrittenBesideTheBook) {
  OpenSmallBook();
  for (unsigned id : {CommandIds::kExportExcel, CommandIds::kExportHtml, CommandIds::kExportXml,
                      CommandIds::kExportPdf}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
  std::string title;
  std::vector<std::string> later;
  std::unique_ptr<QTimer> laterStep;
  // Remembers the option sheet, so that the watcher below can tell it from a box opened later.
  QWidget* first = nullptr;
  const auto step = Soon([&] {
    first = QApplication::activeModalWidget();
    ASSERT_NE(first, nullptr);
    title = first->windowTitle().toStdString();
    // Any box after the sheet is recorded and closed.
    laterStep = WhenReady(
        [&] {
          QWidget* modal = QApplication::activeModalWidget();
          return modal != nullptr && modal != first && modal->isVisible();
        },
        [&] {
          QWidget* modal = QApplication::activeModalWidget();
          later.push_back(modal->windowTitle().toStdString());
          // Reads the texts through Qt properties, which works for labels, buttons and text views
          // alike. If a box does appear, the failed comparison below then prints what it said.
          for (QWidget* child : modal->findChildren<QWidget*>()) {
            const QVariant text = child->property("text");
            const QVariant plain = child->property("plainText");
            if (text.isValid() && !text.toString().isEmpty()) later.push_back(text.toString().toStdString());
            if (plain.isValid() && !plain.toString().isEmpty()) later.push_back(plain.toString().toStdString());
          }
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
    ClickExportButton(first, "OK");
  });
  // Returns once the sheet has closed and the export is done, so the results can be checked
  // directly afterwards.
  window->EvCommand(CommandIds::kExportHtml, nullptr, 0);
  EXPECT_EQ(later, std::vector<std::string>{});

  EXPECT_EQ(title, "Export file to Html");
  // The sheet's file name was not touched, so the document takes the book's name and folder:
  // Company.ac2 gives Company.html.
  const std::string written = savetest::ReadBytes(home.Root() + "/Company.html");
  // The compared text is 14 characters long. A missing or empty file gives an empty string here
  // and fails the comparison without an exception.
  EXPECT_EQ(written.substr(0, 14), "<!DOCTYPE html");
  EXPECT_NE(written.find("Sale of the week"), std::string::npos);
  // The sheet was left as shown: nothing of it is stored in the book, which
  // the export leaves unmodified.
  EXPECT_FALSE(ListaPreferiti::GetDocumentText(GetListaCartelle()->GetDocumentAt(0), CStringW(u"Archiviahtml"))
                   .HasText());
  EXPECT_FALSE(GetListaCartelle()->GetDocumentAt(0)->IsModified());
}

TEST_F(FileExportCommand, CancelledSheetWritesNothing) {
  OpenSmallBook();
  // Queued before the command, which blocks in the modal sheet until this step cancels it.
  const auto step = Soon([&] { ClickExportButton(QApplication::activeModalWidget(), "Cancel"); });
  window->EvCommand(CommandIds::kExportExcel, nullptr, 0);
  // This must stay the name the Excel export gives by default. With another name the check would
  // hold even if a file had been written.
  EXPECT_FALSE(savetest::Exists(home.Root() + "/Company.excel.xls"));
  EXPECT_FALSE(GetListaCartelle()->GetDocumentAt(0)->IsModified());
}
