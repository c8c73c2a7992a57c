// Exchange rates imported from another file through the menu of a table
// window: the import dialog, the rate options with the dates found in the
// other file, the rates taken at the chosen date as one undo step, and the
// other file closed again.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportExportUi.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "test_import_ui_support.h"

namespace {

// The rates "currency|reference|multiplier|rate|date" of a table.
std::vector<std::string> RatesCommandRows(const BDTabDati& table) {
  // Joins five fields of each row so that a whole table can be compared as text. A bar follows
  // each field except the date, so a row without reference and date reads "EUR||1|1.05|", and the
  // closing bar means an empty date.
  std::vector<std::string> rows;
  for (const auto& row : table.GetRows()) {
    std::string line;
    for (int field : {acc::rate::kCurrency, acc::rate::kCurrencyReference, acc::rate::kMultiplier, acc::rate::kRate,
                      acc::rate::kDate}) {
      line += Utf8(row->GetField(field)) + (field == acc::rate::kDate ? "" : "|");
    }
    rows.push_back(line);
  }
  return rows;
}

// Replaces the whole content of a rate table. Every inner list needs five values in the order
// currency, reference, multiplier, rate, date, because the values are matched to the columns by
// position.
void SetRatesCommandRows(BDTabDati& table, const std::vector<std::vector<const char16_t*>>& rows) {
  table.GetRows().RemoveAll();
  for (const auto& values : rows) {
    Riga row;
    int field = 0;
    for (int column : {acc::rate::kCurrency, acc::rate::kCurrencyReference, acc::rate::kMultiplier, acc::rate::kRate,
                       acc::rate::kDate}) {
      // An empty text leaves the field unset in the new row instead of storing an empty value.
      if (values[field][0] != u'\0') row.SetField(column, CStringW(values[field]));
      ++field;
    }
    table.GetRows().AppendRow(row, true);
  }
}

class RatesCommandTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The application goes first, while the modules and the view maker it ran with are still
    // installed. GoogleTest also calls this after a failed ASSERT in the test body, so it has to
    // cope with a test that stopped halfway.
    app.reset();
    UninstallImportExportUi();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallAccountingUi();
  }

  std::unique_ptr<ImportUiBooks> books;
  std::unique_ptr<TestApp> app;
  DataViewMaker m_previousViews = nullptr;
};

}  // namespace

TEST_F(RatesCommandTest, RatesOfTheChosenDateComeFromTheOtherFileWithOneUndoStep) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 120, 100), [](ContBase& kind) {
    kind.GetBaseData().DivisaBase = CStringW(u"CHF");
    // The book's own rate of 1.05 differs from both rates of the other file, so the rate found
    // after the import tells which row it came from.
    SetRatesCommandRows(*kind.GetExchangeRates(), {{u"EUR", u"", u"1", u"1.05", u""}});
  });
  ASSERT_NE(books->kind, nullptr);
  // The other file: current rates and a series of 30 June.
  {
    DatiNuovaCartella params(TipoCartella(100, 120, 100));
    params.language = 0;
    std::unique_ptr<QulCartella> other = CreateDocumentForType(params);
    ASSERT_TRUE(other != nullptr && other->InitNewFile());
    auto* otherKind = dynamic_cast<ContBase*>(other->GetAction());
    // One row without a date at 1.10 and one dated 20240630 at 1.07. Taking the current rate by
    // mistake would give 1.10, taking the chosen series gives 1.07.
    SetRatesCommandRows(*otherKind->GetExchangeRates(), {{u"EUR", u"CHF", u"1", u"1.10", u""},
                                                         {u"EUR", u"CHF", u"1", u"1.07", u"20240630"}});
    // Saved under the test's home folder. The document object is destroyed at the end of this
    // block, so the import has to open the file itself.
    ASSERT_TRUE(other->SaveAs(CStringW::FromStdUtf8(books->home.Root() + "/rates.ac2"), false, false));
  }

  ASSERT_TRUE(InstallAccountingUi());
  ASSERT_TRUE(InstallImportExportUi());
  // The former view maker is kept so that TearDown can put it back for the tests that follow.
  m_previousViews = SetDataViewMaker(
      [](QulDataUnit& unit, QulDataWindow& shown) -> QulDataView* { return new QulDataView(&unit, &shown); });
  InstallGridUi();
  // The test lets go of its own document before the application is started with the same path.
  // From here on the book must be reached through the document list, which the next lines do.
  books->document.reset();
  app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", books->path});
  ASSERT_TRUE(app->StartAndRunTimer());
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  QulCartella* file = GetListaCartelle()->GetDocumentAt(0);
  auto* kind = dynamic_cast<ContBase*>(file->GetAction());
  ASSERT_NE(kind, nullptr);
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
  QulDataWindow* window = GetWindowManager().GetWindows()[0];
  // Counted after the start, so the later comparison covers the import alone, whatever the history
  // holds by then.
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();

  // Each modal dialog answered once it is up.
  std::vector<std::string> shown;
  std::vector<std::string> dates;
  QTimer timer;
  timer.setInterval(5);
  // Remembers the window already answered. The timer fires every 5 ms and may find the same dialog
  // still active, which must not be operated a second time.
  QWidget* last = nullptr;
  // The command below does not return while a modal dialog is up, but the dialog's event loop
  // keeps the timer running. The answers are therefore given from here, chosen by the type of the
  // dialog.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last) return;
    last = modal;
    OWL::TWindow* dialogWindow = OWL::TWindow::GetWindowPtr(modal);
    if (auto* choose = dynamic_cast<Dlg_ImportaFile*>(dialogWindow)) {
      shown.push_back(Utf8(choose->GetWindowText()));
      PressDlgButton(*choose, Dlg_ImportaFile::kRates);
      ImportUiSelectRow(*choose, Dlg_ImportaFile::kSourceList, 0);  // another file
      SetDlgItemString(choose, Dlg_ImportaFile::kFileName, CStringW(u"rates.ac2"));
      PressDlgButton(*choose, IDOK);
    } else if (auto* options = dynamic_cast<Dlg_ImportaCambi*>(dialogWindow)) {
      shown.push_back(Utf8(options->GetWindowText()));
      dates = ImportUiListItems(*options, Dlg_ImportaCambi::kDates);
      // Row 0 is the entry for the most recent rates, so row 1 is the series of 30 June. The dates
      // are copied before OK, while the list still exists.
      ImportUiSelectRow(*options, Dlg_ImportaCambi::kDates, 1);
      PressDlgButton(*options, IDOK);
    } else {
      // A window that is not expected is dismissed and noted. The test then fails on the
      // comparison of the shown titles, with the text in the output, instead of waiting for an
      // answer that never comes.
      std::string text = modal->windowTitle().toStdString();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text += ": " + box->text().toStdString();
        box->reject();
      } else if (auto* dialog = dynamic_cast<OWL::TDialog*>(dialogWindow)) {
        dialog->EndDialog(IDCANCEL);
      } else {
        modal->close();
      }
      shown.push_back("unexpected " + text);
    }
  });
  timer.start();
  // Returns after the dialogs have been answered, so the results can be checked straight away and
  // the timer is no longer needed.
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);
  timer.stop();

  EXPECT_EQ(shown, (std::vector<std::string>{"Import to accounting", "Import exchange rates"}));
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(dates[0], Utf8(GetResString(StringIds::kMostRecentExchangeRates)));
  // The rate alone has changed, from 1.05 to 1.07. The reference CHF and the date 20240630 of the
  // source row are not copied into the book's row.
  EXPECT_EQ(RatesCommandRows(*kind->GetExchangeRates()), (std::vector<std::string>{"EUR||1|1.07|"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps + 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoUpdateExchangeRates));
  // The other file was opened for the import only.
  EXPECT_EQ(GetListaCartelle()->GetCount(), 1);

  // Edit > Undo.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  // A single undo brings back 1.05, so the whole import is contained in the one added step.
  EXPECT_EQ(RatesCommandRows(*kind->GetExchangeRates()), (std::vector<std::string>{"EUR||1|1.05|"}));
}

// A rate-history source whose rate is zero or below (-1.25) was taken: the
// book's EUR rate became -1.25 with no message. The row is refused by its
// line in the other file, the book's rates stay and no undo step is made.
TEST_F(RatesCommandTest, ARateOfZeroOrBelowFromTheOtherFileIsRefused) {
  books = std::make_unique<ImportUiBooks>(TipoCartella(100, 120, 100), [](ContBase& kind) {
    kind.GetBaseData().DivisaBase = CStringW(u"CHF");
    SetRatesCommandRows(*kind.GetExchangeRates(), {{u"EUR", u"", u"1", u"1.05", u""}});
  });
  ASSERT_NE(books->kind, nullptr);
  {
    DatiNuovaCartella params(TipoCartella(100, 120, 100));
    params.language = 0;
    std::unique_ptr<QulCartella> other = CreateDocumentForType(params);
    ASSERT_TRUE(other != nullptr && other->InitNewFile());
    auto* otherKind = dynamic_cast<ContBase*>(other->GetAction());
    // The row has no date, so it counts among the current rates, which are the ones used when no
    // date is selected in the options.
    SetRatesCommandRows(*otherKind->GetExchangeRates(), {{u"EUR", u"CHF", u"1", u"-1.25", u""}});
    ASSERT_TRUE(other->SaveAs(CStringW::FromStdUtf8(books->home.Root() + "/rates.ac2"), false, false));
  }
  ASSERT_TRUE(InstallAccountingUi());
  ASSERT_TRUE(InstallImportExportUi());
  m_previousViews = SetDataViewMaker(
      [](QulDataUnit& unit, QulDataWindow& shown) -> QulDataView* { return new QulDataView(&unit, &shown); });
  InstallGridUi();
  books->document.reset();
  app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", books->path});
  ASSERT_TRUE(app->StartAndRunTimer());
  QulCartella* file = GetListaCartelle()->GetDocumentAt(0);
  auto* kind = dynamic_cast<ContBase*>(file->GetAction());
  ASSERT_NE(kind, nullptr);
  QulDataWindow* window = GetWindowManager().GetWindows()[0];
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();
  // Empties the messages gathered while the application started, so that the text checked at the
  // end comes from the import.
  GetMsgMgr()->Clear(true);

  QTimer timer;
  timer.setInterval(5);
  QWidget* last = nullptr;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last) return;
    last = modal;
    OWL::TWindow* dialogWindow = OWL::TWindow::GetWindowPtr(modal);
    if (auto* choose = dynamic_cast<Dlg_ImportaFile*>(dialogWindow)) {
      PressDlgButton(*choose, Dlg_ImportaFile::kRates);
      ImportUiSelectRow(*choose, Dlg_ImportaFile::kSourceList, 0);
      SetDlgItemString(choose, Dlg_ImportaFile::kFileName, CStringW(u"rates.ac2"));
      PressDlgButton(*choose, IDOK);
    } else if (auto* options = dynamic_cast<Dlg_ImportaCambi*>(dialogWindow)) {
      // No date is selected before OK, which asks for the most recent rates and so leads to the
      // row with -1.25.
      PressDlgButton(*options, IDOK);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // Message boxes are accepted here without being noted, so the import can run to its end. The
      // outcome is judged by the rates, the undo count and the message text, not by which windows
      // appeared.
      box->accept();
    } else if (auto* dialog = dynamic_cast<OWL::TDialog*>(dialogWindow)) {
      dialog->EndDialog(IDOK);
    } else {
      modal->close();
    }
  });
  timer.start();
  window->EvCommand(CommandIds::kImportToAccounting, nullptr, 0);
  timer.stop();

  EXPECT_EQ(RatesCommandRows(*kind->GetExchangeRates()), (std::vector<std::string>{"EUR||1|1.05|"}));
  // An unchanged count matters besides the unchanged rate: an import that wrote nothing but still
  // opened an undo step would fail here.
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps);
  const std::string said = Utf8(GetMsgMgr()->GetAllText());
  // The message must quote the refused value itself. On failure the collected text is printed,
  // which shows what was reported instead.
  EXPECT_NE(said.find("\"-1.25\" An exchange rate must be greater than zero"), std::string::npos) << said;
}
