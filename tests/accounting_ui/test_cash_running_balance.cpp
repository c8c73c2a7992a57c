// The running balance of a cash book typed into its grid: a new row shows
// its balance at once, a row inserted above and its change carry into the
// rows after it, and F9 (key or menu command) writes the balance again; the
// window on the screen shows what the grid holds each time.
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/QtBridge_p.h"
#include "shell/CommandIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "../common/TestText.h"

namespace {

using testtext::Text;

// A new cash book (opening 0) in the program with the real grid, its
// Transactions table in front and the keyboard on it.
class CashRunningBalanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      TipoCartella type;
      DatiNuovaCartella params(SetFileTypeCashBook(type));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      // The cash account "1000" (the row marked as the cash account).
      BDTabDati* accounts = document->GetTable(acc::table::kAccounts);
      ASSERT_NE(accounts, nullptr);
      int32_t cash = -1;
      if (!accounts->FindRowByKey(acc::syscol::kSysCod, CStringW(ContCassa::kCashAccountMark), cash)) {
        Riga row;
        row.SetField(acc::syscol::kSysCod, CStringW(ContCassa::kCashAccountMark));
        accounts->GetRows().AppendRow(row, true);
        cash = accounts->GetRowCount() - 1;
      }
      ASSERT_TRUE(accounts->SetCellValue(cash, acc::account::kAccount, CStringW(u"1000")));
      ASSERT_TRUE(accounts->SetCellValue(cash, acc::account::kDescription, CStringW(u"Cash")));
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 1000, 400);
    ASSERT_NE(window->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    PumpFor(20);
    grid = dynamic_cast<BDTView*>(window->GetView());
    ASSERT_NE(grid, nullptr);
    transactions = file->GetTable(acc::table::kTransactions);
    ASSERT_NE(transactions, nullptr);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
  }
  // Types a text into a cell and ends it with Enter.
  void TypeInto(int row, int columnId, const std::string& text) {
    grid->MoveCursorTo(row, grid->GetGridColumns().FindColumnIndex(columnId));
    for (char c : text) Key(0, Qt::NoModifier, QString(QChar(c)));
    Key(Qt::Key_Return);
    PumpFor(10);
  }
  std::string Balance(int row) {
    return Text(transactions->GetRows().GetAt(row)->GetField(acc::cash::kBalance));
  }
  // The window as it stands on the screen, and as it is when painted anew.
  QImage Shown() { return OWL::WidgetOf(window)->grab().toImage(); }
  QImage Repainted() {
    window->Invalidate();
    return Shown();
  }
  // The Balance column of the visible rows, on the screen and painted anew, agree.
  bool ScreenShowsBalances() {
    PumpFor(10);
    const QImage shown = Shown();
    const QImage fresh = Repainted();
    OWL::TRect top;
    OWL::TRect bottom;
    const int column = grid->GetGridColumns().FindColumnIndex(acc::cash::kBalance);
    if (!grid->GetCellRect(Posizione(0, column), top)) return false;
    const int last = transactions->GetRowCount() - 1;
    if (!grid->GetCellRect(Posizione(last, column), bottom)) return false;
    for (int y = top.top; y < bottom.bottom; ++y) {
      for (int x = top.left; x < top.right; ++x) {
        if (shown.pixel(x, y) != fresh.pixel(x, y)) return false;
      }
    }
    return true;
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;
  BDTView* grid = nullptr;
  BDTabDati* transactions = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

}  // namespace

TEST_F(CashRunningBalanceTest, TypedRowsShowTheirRunningBalanceAtOnce) {
  ASSERT_TRUE(transactions->SetCellValue(0, acc::trans::kDate, CStringW(u"20260105")));
  TypeInto(0, acc::trans::kDescription, "Purchase");
  TypeInto(0, acc::cash::kExpenses, "55");
  EXPECT_EQ(Balance(0), "-55.00");
  EXPECT_TRUE(ScreenShowsBalances());

  // A row inserted above with an income: both balances, on the screen too.
  // The whole row selected (Shift+Space), Data > Insert rows puts one above it.
  grid->MoveCursorTo(0, 0);
  Key(Qt::Key_Space, Qt::ShiftModifier, QString(u' '));
  window->EvCommand(CommandIds::kInsertRows, nullptr, 0);
  PumpFor(10);
  ASSERT_EQ(Text(transactions->GetRows().GetAt(1)->GetField(acc::trans::kDescription)), "Purchase");
  ASSERT_TRUE(transactions->SetCellValue(0, acc::trans::kDate, CStringW(u"20260104")));
  TypeInto(0, acc::cash::kIncome, "20");
  EXPECT_EQ(Balance(0), "20.00");
  EXPECT_EQ(Balance(1), "-35.00");
  EXPECT_TRUE(ScreenShowsBalances());
  TypeInto(0, acc::cash::kIncome, "30");
  EXPECT_EQ(Balance(0), "30.00");
  EXPECT_EQ(Balance(1), "-25.00");
  EXPECT_TRUE(ScreenShowsBalances());
}

TEST_F(CashRunningBalanceTest, F9AndTheMenuCommandWriteTheRunningBalanceAgain) {
  ASSERT_TRUE(transactions->SetCellValue(0, acc::trans::kDate, CStringW(u"20260105")));
  TypeInto(0, acc::cash::kIncome, "80");
  ASSERT_EQ(Balance(0), "80.00");
  // The balance spoiled past the change hooks and shown so.
  transactions->GetRows().GetAt(0)->SetField(acc::cash::kBalance, CStringW(u"1.00"));
  window->Invalidate();
  PumpFor(10);
  Key(Qt::Key_F9);
  EXPECT_EQ(Balance(0), "80.00");
  EXPECT_TRUE(ScreenShowsBalances());

  transactions->GetRows().GetAt(0)->SetField(acc::cash::kBalance, CStringW(u"1.00"));
  window->Invalidate();
  PumpFor(10);
  GetShBaseFrame()->RouteCommand(CommandIds::kRecalculate);  // Cash1 > Recalculate balance and totals
  EXPECT_EQ(Balance(0), "80.00");
  EXPECT_TRUE(ScreenShowsBalances());
}
