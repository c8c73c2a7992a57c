// The VAT report and the account cards as a user reaches them in the main
// window: an income-and-expense file with VAT opened in the table grid,
// "VAT/Sales tax report..." confirmed on its sheet shows the VAT summary in
// the window, and a double click on a category of a transaction shows its
// card at the row of that transaction.
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/CommandIds.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

std::string CardUiText(const CStringWBase& text) { return text.ToStdUtf8(); }

Riga CardUiRow(std::initializer_list<std::pair<int, const char*>> fields) {
  Riga row;
  for (const auto& [id, value] : fields) row.SetField(id, CStringW::FromStdUtf8(value));
  return row;
}

// A saved income-and-expense file with VAT, two categories, one VAT code
// and three transactions, opened in the main window's table grid.
class CardLaunchUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    ASSERT_TRUE(InstallAccountingUi());
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      DatiNuovaCartella params(TipoCartella(110, 110, 100));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto* books = dynamic_cast<ContCassa*>(document->GetAction());
      ASSERT_NE(books, nullptr);
      ASSERT_TRUE(books->BindTables());
      RigaList& accounts = books->GetAccounts()->GetRows();
      accounts.RemoveAll();
      accounts.AppendRow(CardUiRow({{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Bank"}}), true);
      accounts.AppendRow(CardUiRow({{acc::account::kAccount, "2200"}, {acc::account::kDescription, "VAT"}}), true);
      RigaList& categories = books->GetCategories()->GetRows();
      categories.RemoveAll();
      categories.AppendRow(CardUiRow({{acc::account::kAccount, "3000"}, {acc::account::kDescription, "Sales"}}), true);
      categories.AppendRow(CardUiRow({{acc::account::kAccount, "4000"}, {acc::account::kDescription, "Rent"}}), true);
      RigaList& codes = books->GetVatCodes()->GetRows();
      codes.RemoveAll();
      codes.AppendRow(CardUiRow({{acc::vatcode::kVatCode, "V1"}, {acc::vatcode::kDescription, "Normal"},
                                 {acc::vatcode::kVatRate, "10"}, {acc::vatcode::kVatAccount, "2200"}}),
                      true);
      RigaList& rows = books->GetTransactions()->GetRows();
      rows.RemoveAll();
      rows.AppendRow(CardUiRow({{acc::trans::kDate, "20240105"}, {acc::cash::kAccount, "1000"},
                                {acc::cash::kCategory, "3000"}, {acc::cash::kIncome, "110"},
                                {acc::trans::kVatCode, "V1"}}),
                     true);
      rows.AppendRow(CardUiRow({{acc::trans::kDate, "20240106"}, {acc::cash::kAccount, "1000"},
                                {acc::cash::kCategory, "4000"}, {acc::cash::kExpenses, "50"}}),
                     true);
      rows.AppendRow(CardUiRow({{acc::trans::kDate, "20240107"}, {acc::cash::kAccount, "1000"},
                                {acc::cash::kCategory, "3000"}, {acc::cash::kIncome, "220"},
                                {acc::trans::kVatCode, "V1"}}),
                     true);
      books->RecheckAll();
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    ASSERT_NE(window->GetView(), nullptr);
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }

  int ShownTable() {
    QulDataView* view = window->GetView();
    return view != nullptr && view->GetDataUnit() != nullptr ? view->GetDataUnit()->GetId() : 0;
  }
  BDTView* Grid() { return dynamic_cast<BDTView*>(window->GetView()); }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  ContCassa* kind = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
};

TEST_F(CardLaunchUiTest, DoubleClickOnACategoryShowsItsCardAtTheTransaction) {
  BDTView* grid = Grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(ShownTable(), acc::table::kTransactions);
  // The category cell of the third transaction, double-clicked with the mouse.
  int column = -1;
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    const Colonna* shown = grid->GetGridColumns().GetColumnAt(i);
    if (shown != nullptr && shown->GetColumnId() == acc::cash::kCategory) column = i;
  }
  ASSERT_GE(column, 0);
  grid->MoveCursorTo(2, column);
  OWL::TRect cell;
  ASSERT_TRUE(grid->GetCellRect(Posizione(2, column), cell));
  grid->OnLButtonDblClk(0, OWL::TPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));

  ASSERT_EQ(ShownTable(), acc::table::kAccountCard);
  EXPECT_EQ(CardUiText(kind->GetBaseData().SchedaContoTutte.account), "3000");
  BDTabDati* card = kind->GetAccountCard();
  const int32_t cardRow = card->GetRows().FindRowBySourceIndex(2);
  ASSERT_GE(cardRow, 0);
  BDTView* shown = Grid();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetCursor().row, cardRow);
  // The card's row is the clicked transaction's.
  EXPECT_EQ(CardUiText(card->GetRows().GetAt(cardRow)->GetField(acc::trans::kDate)), "20240107");
  // No row of the card takes typing, the first one (the card's separator,
  // which looks empty) as little as the transactions'.
  for (int32_t row = 0; row < card->GetRowCount(); ++row) {
    shown->MoveCursorTo(row, column);
    EXPECT_TRUE(shown->GetCursor().IsCellReadOnly()) << row;
  }
}

TEST_F(CardLaunchUiTest, VatReportCommandShowsTheSummaryWithItsTotals) {
  OWL::TCommandEnabler enabler(CommandIds::kVatReport);
  window->RouteCommandEnable(enabler);
  ASSERT_TRUE(enabler.IsEnabled());
  std::string caption;
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    caption = CardUiText(sheet->GetWindowText());
    sheet->PerformOk();
  });
  window->EvCommand(CommandIds::kVatReport, nullptr, 0);
  EXPECT_EQ(caption, "VAT/Sales tax report");
  // The options were kept as the file's favourites in one undo step.
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3345);
  ASSERT_EQ(ShownTable(), acc::table::kVatReport);
  // The VAT of both sales (10 and 20) is totalled in the summary.
  BDTabDati* report = kind->GetVatReport();
  bool total = false;
  for (int32_t i = 0; i < report->GetRowCount(); ++i) {
    if (report->GetRows().GetAt(i)->GetField(acc::trans::kVatAmount) == CStringW(u"30.00")) total = true;
  }
  EXPECT_TRUE(total);
}

}  // namespace
