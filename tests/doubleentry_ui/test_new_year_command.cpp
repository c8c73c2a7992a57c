// "Create New Year..." run as the user runs it: a generated double-entry
// book opened in the main window, the command given to its table window;
// the carry-forward dialog opens, then the new file's window and its
// properties sheet.
#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDialog>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../doubleentry/test_book_generator.h"
#include "../shell_ui/test_main_window_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "test_table_window_support.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"

namespace {

// Clicks the button of the modal widget whose text holds the label.
void Click(QWidget* modal, const char* label) {
  // A fatal assertion leaves only this helper, not the test that called it, so a null widget is
  // reported here and the caller runs on.
  ASSERT_NE(modal, nullptr);
  std::string seen;
  for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
    // The first button whose text contains the label wins, and case counts. The labels gathered in
    // seen go into the failure message when none matches.
    if (button->text().contains(label)) {
      button->click();
      return;
    }
    seen += "[" + button->text().toStdString() + "]";
  }
  ADD_FAILURE() << "no button " << label << " in " << modal->windowTitle().toStdString() << ": " << seen;
  // Rejecting the dialog ends its modal loop. Otherwise the command that opened it would wait for
  // an answer and the test would hang instead of failing.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

class NewYearCommand : public TableWindowTest {
 protected:
  // The chart of the generated books, an equity account 2900 and 80
  // seeded transactions between its accounts, saved and opened.
  void OpenGeneratedBook() {
    // The path stays in the fixture because the test compares it later with the previous-year file
    // name stored in the new book.
    path = home.Root() + "/books.ac2";
    {
      // This block destroys the generated document before OpenInProgram runs, so the book under
      // test is the one read back from the saved file.
      DatiNuovaCartella params(TipoCartella(100, 100, 100));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto* kind = dynamic_cast<ContDoppia*>(document->GetAction());
      ASSERT_NE(kind, nullptr);
      dbltest::BuildChart(*kind);
      // Class 2 in field 1013 makes this a balance-sheet account, which is what the carry-forward
      // dialog offers for the allocation.
      kind->GetAccounts()->GetRows().AppendRow(
          dbltest::MakeRow({{1011, "2900"}, {1012, "Equity"}, {1013, "2"}, {1014, "20"}}), true);
      kind->GetBaseData().DataRegistrazioneObbligatoria = false;
      // The index is rebuilt after the account row is added and before transactions refer to
      // accounts by number.
      kind->RebuildKeyIndexes(true);
      dbltest::RandomBook book(63, false);
      // Account 2900 is left out, so no generated transaction posts to the account that will
      // receive the result.
      const char* known[] = {"1000", "1010", "2000", "3000", "4000"};
      RigaList& rows = kind->GetTransactions()->GetRows();
      for (int i = 0; i < 80; ++i) {
        rows.AppendRow(dbltest::Transaction("20250301", known[book.Pick(5)], known[book.Pick(5)], book.Amount()),
                       true);
      }
      // The rows were appended directly, so the balances are recalculated before the imbalance
      // check and the save.
      kind->RecheckAll();
      // The book has to balance here. Otherwise an imbalance found in the new year could come from
      // the generated data instead of the carry-forward.
      ASSERT_FALSE(kind->HasAccountingImbalances());
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    OpenInProgram(path);
  }
};

}  // namespace

TEST_F(NewYearCommand, ShowsTheDialogThenTheNewFileAndItsProperties) {
  OpenGeneratedBook();
  // Kept to tell the old document from the new one once the list holds two.
  QulCartella* source = GetListaCartelle()->GetDocumentAt(0);
  for (unsigned id : {CommandIds::kCreateNewYear, CommandIds::kUpdateOpeningBalances}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
  std::string dialogTitle, sheetTitle, allocation;
  int windowsDuringSheet = 0;
  QWidget* first = nullptr;
  // The timer is owned outside dialogStep because it has to outlive that lambda: the sheet appears
  // only after the first dialog has been answered.
  std::unique_ptr<QTimer> sheetStep;
  // Scheduled before the command is given, since EvCommand does not return until the dialogs it
  // opens are closed. The steps store what they see in the locals above, and the checks follow the
  // command.
  const auto dialogStep = Soon([&] {
    first = QApplication::activeModalWidget();
    ASSERT_NE(first, nullptr);
    dialogTitle = first->windowTitle().toStdString();
    // Armed before OK is clicked, because the click lets the command go on to the sheet while this
    // test is still inside EvCommand.
    sheetStep = WhenReady(
        [&] {
          QWidget* modal = QApplication::activeModalWidget();
          // The first dialog can still be the active modal widget for a while after the click, so
          // a different and visible one is awaited.
          return modal != nullptr && modal != first && modal->isVisible();
        },
        [&] {
          QWidget* sheet = QApplication::activeModalWidget();
          sheetTitle = sheet->windowTitle().toStdString();
          // Counted while the sheet is open: two windows show that the new file's window comes
          // before its properties.
          windowsDuringSheet = GetWindowManager().GetWindowCount();
          Click(sheet, "Cancel");
        });
    // The result goes to the equity account.
    for (QComboBox* combo : first->findChildren<QComboBox*>()) {
      // Items read as number, tab, description, so the prefix 2900 finds "2900\tEquity". Combo
      // boxes without that account give -1 and are skipped, and only the first match is set.
      const int equity = combo->findText("2900", Qt::MatchStartsWith);
      if (equity < 0) continue;
      combo->setCurrentIndex(equity);
      allocation = combo->currentText().toStdString();
      break;
    }
    Click(first, "OK");
  });
  window->EvCommand(CommandIds::kCreateNewYear, nullptr, 0);

  EXPECT_EQ(dialogTitle, "Carry forward new balances");
  EXPECT_EQ(allocation, "2900\tEquity");
  EXPECT_EQ(sheetTitle, "File and accounting properties");
  EXPECT_EQ(windowsDuringSheet, 2);
  ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
  QulCartella* made = GetListaCartelle()->GetDocumentAt(0);
  // The position of the new document in the list is not assumed: whichever of the two is not the
  // source is taken.
  if (made == source) made = GetListaCartelle()->GetDocumentAt(1);
  ASSERT_NE(made, source);
  auto* kind = dynamic_cast<ContDoppia*>(made->GetAction());
  ASSERT_NE(kind, nullptr);
  // The 80 transactions of the old year are not copied; the new book starts with a single row.
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 1);
  EXPECT_EQ(kind->GetBaseData().NomeFileAnnoPrecedente.ToStdUtf8(), path);
  // The whole result allocated: the new year opens balanced.
  EXPECT_EQ(kind->GetBaseData().DifferenzaSaldiIniziali.ToStdUtf8(), "");
  EXPECT_FALSE(kind->HasAccountingImbalances());
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 2);
  EXPECT_EQ(GetWindowManager().GetWindows()[1]->GetFile(), made);
}

namespace {

// A cash book gets its own year end from the same commands: no
// carry-forward dialog, the new cash book opens in a window with its
// properties sheet and its openings from the closing balances.
class CashNewYearCommand : public TableWindowTest {};

TEST_F(CashNewYearCommand, ACashBookMakesItsNewYearWithoutTheCarryForwardDialog) {
  path = home.Root() + "/cash.ac2";
  {
    DatiNuovaCartella params(TipoCartella(130, 100, 100));
    params.language = 0;
    params.decimals = 2;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->InitNewFile());
    // The cash book is reached through its base class here, and AsContCassa gives null for another
    // kind of book, hence the check below.
    auto* kind = dynamic_cast<ContBase*>(document->GetAction())->AsContCassa();
    ASSERT_NE(kind, nullptr);
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    const int cash = kind->FindCashAccountRow();
    ASSERT_GE(cash, 0);
    // Field 1024 holds the opening balance and 1025 the closing one; the test ends by comparing
    // the new 1024 with the old 1025.
    kind->GetAccounts()->GetRows().GetAt(cash)->SetField(1024, CStringW(u"500.00"));
    // The categories of the new file give way to 3000 alone, the one that each generated row below
    // uses.
    kind->GetCategories()->GetRows().RemoveAll();
    kind->GetCategories()->GetRows().AppendRow(dbltest::MakeRow({{1011, "3000"}, {1012, "Sales"}}), true);
    RigaList& rows = kind->GetTransactions()->GetRows();
    rows.RemoveAll();
    dbltest::RandomBook book(64, false);
    for (int i = 0; i < 40; ++i) {
      // The string returned by Amount lives until the whole statement ends, so its c_str pointer
      // is still valid while MakeRow reads it.
      rows.AppendRow(dbltest::MakeRow({{1010, "20250301"}, {1350, "3000"}, {1351, book.Amount().c_str()}}), true);
    }
    kind->RebuildKeyIndexes(true);
    kind->RecheckAll();
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
  }
  OpenInProgram(path);
  QulCartella* source = GetListaCartelle()->GetDocumentAt(0);
  auto* oldKind = dynamic_cast<ContBase*>(source->GetAction())->AsContCassa();
  // Taken before the command runs, as the expected opening balance of the new year.
  const CStringW closing = oldKind->GetCashAccountField(1025);
  for (unsigned id : {CommandIds::kCreateNewYear, CommandIds::kUpdateOpeningBalances}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
  std::string firstTitle;
  // Whichever modal widget comes first is recorded and cancelled, so a carry-forward dialog would
  // show up as a wrong title.
  const auto step = Soon([&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    firstTitle = modal->windowTitle().toStdString();
    Click(modal, "Cancel");
  });
  window->EvCommand(CommandIds::kCreateNewYear, nullptr, 0);
  EXPECT_EQ(firstTitle, "File and accounting properties");
  ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
  QulCartella* made = GetListaCartelle()->GetDocumentAt(0);
  if (made == source) made = GetListaCartelle()->GetDocumentAt(1);
  auto* kind = dynamic_cast<ContBase*>(made->GetAction())->AsContCassa();
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(kind->IsCashBook());
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 1);
  EXPECT_EQ(kind->GetCashAccountField(1024).ToStdUtf8(), closing.ToStdUtf8());
  // Opening and closing agree because the new year has no movements yet.
  EXPECT_EQ(kind->GetCashAccountField(1025).ToStdUtf8(), closing.ToStdUtf8());
  EXPECT_EQ(kind->GetBaseData().NomeFileAnnoPrecedente.ToStdUtf8(), path);
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 2);
}

}  // namespace
