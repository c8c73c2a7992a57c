// The VAT report and the account cards as a user reaches them in the main
// window: an income-and-expense file with VAT opened in the table grid,
// "VAT/Sales tax report..." confirmed on its sheet shows the VAT summary in
// the window, and a double click on a category of a transaction shows its
// card at the row of that transaction. Neither the card nor the VAT report
// takes a row from the user.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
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
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/ShBaseFrame.h"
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

// The rows of the menus' pop-ups that hold the grid's row commands (Edit
// with Undo and Paste, Data with Insert rows): their command ids in order.
void RowMenuCommands(const OWL::TMenu& menu, bool inRowMenu, std::vector<unsigned>& ids) {
  bool rowMenu = inRowMenu;
  for (int i = 0; i < menu.GetMenuItemCount() && !rowMenu; ++i) {
    const int id = menu.GetMenuItemID(i);
    rowMenu = id == static_cast<int>(CommandIds::kInsertRows) || id == static_cast<int>(CommandIds::kPaste);
  }
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (const OWL::TMenu* sub = menu.GetSubMenu(i)) {
      RowMenuCommands(*sub, rowMenu, ids);
    } else if (rowMenu && menu.GetMenuItemID(i) > 0) {
      ids.push_back(static_cast<unsigned>(menu.GetMenuItemID(i)));
    }
  }
}

// Every way of adding, inserting, pasting, duplicating, sorting or deleting
// rows leaves the tables the program fills, an open account card and the VAT
// report, as they were built: each command of the menus' row pop-ups taken
// from the table's last row (row counts answered 2, the sort taken on the
// cursor's column, every other dialog closed), then Enter, Tab and
// Ctrl+Enter on the table's last cell. The table keeps its rows and cells,
// and neither the table nor the file is marked modified.
TEST_F(CardLaunchUiTest, NoRowCommandNorKeyChangesTheRowsOfACardOrTheVatReport) {
  ShBaseFrame* frame = GetShBaseFrame();
  ASSERT_NE(frame, nullptr);
  std::vector<unsigned> commands;
  RowMenuCommands(frame->GetMenu(), false, commands);
  for (unsigned id : {CommandIds::kInsertRows, CommandIds::kAddRows, CommandIds::kDeleteRows, CommandIds::kPasteRows,
                      CommandIds::kDuplicateRows, CommandIds::kSortRows, CommandIds::kImportRows, CommandIds::kPaste}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), id), commands.end()) << id;
  }
  const BDTView::RowCountPrompt previousPrompt =
      BDTView::SetRowCountPrompt([](QulDataWindow*, const CStringW&, int, int, int, int& count) {
        count = 2;
        return true;
      });
  BDTView::StructureDialogs dialogs;
  dialogs.sortKeys = [](QulDataWindow*, const ColonnaList&, StruCampiChiaviSort&) { return true; };
  dialogs.extractFilter = [](QulDataWindow*, const ColonnaList&, bool, StruFiltroRighe&) { return false; };
  dialogs.fieldList = [](QulDataWindow*, BDTabDati&, ColonnaList&, int, bool) { return false; };
  dialogs.viewManager = [](QulDataWindow*, const BDTabDati&, TipoVisteList&) { return false; };
  const BDTView::StructureDialogs previousDialogs = BDTView::SetStructureDialogs(dialogs);
  // The program's own prompts again when the test ends, however it ends.
  const std::shared_ptr<void> restore(nullptr, [&](void*) {
    BDTView::SetStructureDialogs(previousDialogs);
    BDTView::SetRowCountPrompt(previousPrompt);
  });

  // The VAT report, taken with OK on its sheet, and the card of a category.
  {
    const auto ok = Soon([] {
      auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
      ASSERT_NE(sheet, nullptr);
      sheet->PerformOk();
    });
    window->EvCommand(CommandIds::kVatReport, nullptr, 0);
  }
  ASSERT_EQ(ShownTable(), acc::table::kVatReport);
  kind->ShowAccountCards(CStringW(u"3000"), 2);
  ASSERT_EQ(ShownTable(), acc::table::kAccountCard);
  // Undo and redo have no step of their own to take back (the report's
  // options were one).
  file->GetUndoHistory().Clear();

  // Any other modal window a command brings up is closed.
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(modal, &escape);
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible()) dialog->reject();
  });
  closer.start();

  struct Road {
    std::string name;
    std::function<void()> take;
    bool saysProtected;  // the user is told why nothing happened
  };
  // The commands that would add, move or unprotect rows here (the last row's
  // protection already refuses a paste or deletion over it).
  const std::vector<unsigned> refused{CommandIds::kInsertRows,    CommandIds::kAddRows,  CommandIds::kPasteRows,
                                      CommandIds::kDuplicateRows, CommandIds::kSortRows, CommandIds::kImportRows,
                                      CommandIds::kUnprotectRows};
  std::vector<Road> roads;
  for (unsigned id : commands) {
    roads.push_back({"command " + std::to_string(id),
                     [this, id] {
                       OWL::TCommandEnabler enabler(id);
                       window->RouteCommandEnable(enabler);
                       if (enabler.IsEnabled()) window->EvCommand(id, nullptr, 0);
                     },
                     std::find(refused.begin(), refused.end(), id) != refused.end()});
  }
  // A key pressed on the table window, as the keyboard sends it (a dialog closed
  // before may still hold the application's focus).
  const auto key = [this](int code, Qt::KeyboardModifiers modifiers) {
    return [this, code, modifiers] {
      window->SetFocus();
      ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
      QPointer<QWidget> target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QKeyEvent press(QEvent::KeyPress, code, modifiers);
      QApplication::sendEvent(target, &press);
      if (target.isNull()) return;
      QKeyEvent release(QEvent::KeyRelease, code, modifiers);
      QApplication::sendEvent(target, &release);
    };
  };
  roads.push_back({"Enter", key(Qt::Key_Return, Qt::NoModifier), true});
  roads.push_back({"Tab", key(Qt::Key_Tab, Qt::NoModifier), true});
  roads.push_back({"Ctrl+Enter", key(Qt::Key_Return, Qt::ControlModifier), true});

  for (BDTabDati* table : {kind->GetAccountCard(), kind->GetVatReport()}) {
    ASSERT_NE(table, nullptr);
    SCOPED_TRACE(CardUiText(table->GetName()));
    const RigaList built(table->GetRows());
    // What the table shows: every cell of every row.
    const auto shown = [&] {
      std::vector<std::string> cells;
      BDTView* now = Grid();
      for (int r = 0; r < table->GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c < now->GetColumnCount(); ++c) line += CardUiText(now->GetCellText(r, c)) + "|";
        cells.push_back(line);
      }
      return cells;
    };
    window->ShowDataUnitAt(table->GetId(), 0, 0, 0);
    ASSERT_EQ(ShownTable(), table->GetId());
    const std::vector<std::string> before = shown();
    ASSERT_GT(before.size(), 2u);
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      // The table as built, shown, with the cursor on its last cell (a road
      // taken before may have shown another table); no mark left over.
      table->GetRows().Assign(built);
      table->SetModified(false);
      file->SetModified(false);
      window->ShowDataUnitAt(table->GetId(), 0, 0, 0);
      ASSERT_EQ(ShownTable(), table->GetId());
      window->SetFocus();
      Grid()->MoveCursorTo(table->GetRowCount() - 1, Grid()->GetColumnCount() - 1);
      GetMsgMgr()->Clear(true);
      road.take();
      ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
      EXPECT_EQ(table->GetRowCount(), static_cast<int32_t>(before.size()));
      if (ShownTable() == table->GetId()) EXPECT_EQ(shown(), before);
      EXPECT_FALSE(table->IsModified());
      EXPECT_FALSE(file->IsModified());
      if (road.saysProtected) {
        const TipoMessaggio* said = GetMsgMgr()->GetMessage(0);
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(CardUiText(said->GetText()), "Protected table: cannot add or delete rows");
      }
    }
  }
  // The same key adds a row to Transactions: the keys reach the grid.
  BDTabDati* transactions = kind->GetTransactions();
  const int32_t rows = transactions->GetRowCount();
  window->ShowDataUnitAt(acc::table::kTransactions, 0, rows - 1, 0);
  ASSERT_EQ(ShownTable(), acc::table::kTransactions);
  window->SetFocus();
  Grid()->MoveCursorTo(rows - 1, Grid()->GetColumnCount() - 1);
  key(Qt::Key_Tab, Qt::NoModifier)();
  EXPECT_EQ(transactions->GetRowCount(), rows + 1);
  closer.stop();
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
