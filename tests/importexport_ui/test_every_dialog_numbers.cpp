// Every dialog the window's menus open, on a book whose amounts reach a
// billion and beyond with minus signs: the sample-books program's book, with
// openings and transactions of 10^9 to 10^15 typed into its grids. Every
// command of the window's own menu bar is run (but those listed in kSkipped,
// with the reason), so that a new dialog is walked without a change here.
// Each dialog, when it is up, is walked whole (every page of a tab bar or a
// stack): every label, line edit (spin boxes and editable combo
// boxes included), combo box text and item view cell whose text is a number
// shows all its digits and its sign within the widget's room, or marks that
// it does not fit. Then it is closed with Escape, as a user does.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_drawn_numbers.h"
#include "../grid_ui/test_grid_user_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/LocaleInfo.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/ImportExportUi.h"
#include "journal/ui/ReminderUi.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TWindow_p.h"
#include "report/ui/ReportUi.h"
#include "shell/MsgMgr.h"
#include "platform/sys/Installed.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgImpostazioniBase.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/ShellUserDialogs.h"
#include "statements/ui/StatementsUi.h"
#include "../common/TestText.h"

namespace {

using testtext::U;

// The menus' commands not run, each with the reason: they need an answer
// from outside the program (a file chooser's, a printer's, a desktop
// program's), end the window the walk runs in, or change the rows whose
// numbers the dialogs show (and open no dialog).
const std::map<int, const char*> kSkipped = {
    {2142, "File > Open is the file chooser, whose answer opens another book"},
    {2146, "File > Save as is the file chooser, whose answer writes another book"},
    {2202, "File > Merge file asks the file chooser for the other book before its dialog"},
    {2161, "Printer setup is the system's printer dialog"},
    {2148, "Send file via Email starts the desktop's mail program"},
    {2250, "Help > Index opens the help in the desktop's browser"},
    {2254, "the home page opens in the desktop's browser"},
    {2255, "online support opens in the desktop's browser"},
    {2256, "the check for updates asks the web"},
    {5022, "Open link opens the link with the desktop's program"},
    {24310, "Exit ends the program"},
    {2143, "Close closes the book's window"},
    {2144, "Close all closes the book's window"},
    {2249, "the start page takes the window's place"},
    {2285, "Hide current table hides the table the walk works on"},
    {2169, "Undo takes back the typed amounts"},
    {2170, "Redo changes the rows"},
    {2172, "Cut empties the amount under the cursor"},
    {2149, "Paste writes over the amount under the cursor"},
    {2179, "Paste rows writes rows from the clipboard"},
};

// A menu item's text without its mnemonic marks and its key.
std::string Shown(const CStringW& text) {
  std::string shown;
  for (const char c : U(text)) {
    if (static_cast<unsigned char>(c) < 0x20) break;  // the key after a tab or a right-align mark
    if (c != '&') shown += c;
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The commands of the menu and its pop-ups: id and text.
void MenuCommands(const OWL::TMenu& menu, std::vector<std::pair<int, std::string>>& items) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (const OWL::TMenu* sub = menu.GetSubMenu(i)) {
      MenuCommands(*sub, items);
      continue;
    }
    const int id = menu.GetMenuItemID(i);
    if (id <= 0) continue;
    const std::string text = Shown(menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION));
    items.emplace_back(id, text);
  }
}

// A number that a widget cuts: where, what, its width and its room.
struct Cut {
  std::string where;
  std::string text;
  int width;
  int room;
};

std::string Name(const QWidget* widget) {
  std::string name = widget->metaObject()->className();
  if (!widget->objectName().isEmpty()) name += "#" + widget->objectName().toStdString();
  return name;
}

// Every visible widget under root that shows a number: its text's width in
// its font against the room the widget gives it.
void CheckNumbers(QWidget* root, const std::string& dialog, std::vector<Cut>& cuts, int& numbers) {
  for (const uitest::DrawnNumber& drawn : uitest::DrawnNumbers(root)) {
    ++numbers;
    if (!drawn.marked && drawn.width > drawn.room) cuts.push_back({dialog + " label/edit", drawn.text, drawn.width, drawn.room});
  }
  for (QComboBox* combo : root->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || combo->isEditable()) continue;  // an editable one's edit is read above
    const QString text = combo->currentText();
    if (!uitest::IsNumberText(text)) continue;
    ++numbers;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int width = combo->fontMetrics().horizontalAdvance(text);
    if (width > field.width()) cuts.push_back({dialog + " " + Name(combo), text.toStdString(), width, field.width()});
  }
  for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->model() == nullptr) continue;
    QAbstractItemModel* model = view->model();
    const QModelIndex parent = view->rootIndex();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (int row = 0; row < model->rowCount(parent); ++row) {
      for (int column = 0; column < model->columnCount(parent); ++column) {
        const QModelIndex index = model->index(row, column, parent);
        const QString text = model->data(index, Qt::DisplayRole).toString();
        if (!uitest::IsNumberText(text)) continue;
        const QRect cell = view->visualRect(index);
        if (cell.isEmpty()) continue;  // a hidden column
        ++numbers;
        QFont font = view->font();
        const QVariant itemFont = model->data(index, Qt::FontRole);
        if (itemFont.isValid()) font = itemFont.value<QFont>();
        const int width = QFontMetrics(font).horizontalAdvance(text);
        const int room = cell.width() - 2 * margin;
        if (width > room) cuts.push_back({dialog + " " + Name(view), text.toStdString(), width, room});
      }
    }
  }
}

// The dialog whole: each page of each tab bar (a tab widget's and the
// property sheet's) and of each stack in turn.
void WalkDialog(QWidget* dialog, const std::string& name, std::vector<Cut>& cuts, int& numbers) {
  CheckNumbers(dialog, name, cuts, numbers);
  for (QTabBar* tabs : dialog->findChildren<QTabBar*>()) {
    if (!tabs->isVisible()) continue;
    const int was = tabs->currentIndex();
    for (int page = 0; page < tabs->count(); ++page) {
      if (page == was || !tabs->isTabEnabled(page)) continue;
      tabs->setCurrentIndex(page);
      PumpFor(2);
      if (tabs->currentIndex() != page) continue;  // the page in front kept its place
      CheckNumbers(dialog, name + " page \"" + tabs->tabText(page).toStdString() + "\"", cuts, numbers);
    }
    tabs->setCurrentIndex(was);
    PumpFor(2);
  }
  for (QStackedWidget* stack : dialog->findChildren<QStackedWidget*>()) {
    if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr) continue;
    const int was = stack->currentIndex();
    for (int page = 0; page < stack->count(); ++page) {
      if (page == was) continue;
      stack->setCurrentIndex(page);
      PumpFor(2);
      CheckNumbers(stack->currentWidget(), name + " stack page " + std::to_string(page), cuts, numbers);
    }
    stack->setCurrentIndex(was);
  }
}

class EveryDialogNumbers : public ::testing::Test, public gridtest::GridInWindow {
 protected:
  void SetUp() override {
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    InstallDocumentUi();
    ASSERT_TRUE(InstallReportUi());
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    ASSERT_TRUE(InstallStatementsUi());
    ASSERT_TRUE(InstallReminderUi());
    ASSERT_TRUE(InstallImportExportUi());
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallImportExportUi();
    UninstallReminderUi();
    UninstallStatementsUi();
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    UninstallReportUi();
    UninstallDocumentUi();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
  }

  // The text typed into the cell as a user types it, ended with Enter.
  void TypeInto(int row, int columnId, const std::string& text) {
    while (table->GetRowCount() <= row) table->AppendEmptyRow();
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    ASSERT_GE(column, 0) << columnId;
    grid->MoveCursorTo(row, column);
    for (char c : text) {
      GetMsgMgr()->BeginUserAction();
      gridtest::Key(0, QString(QChar(c)));
    }
    GetMsgMgr()->BeginUserAction();
    gridtest::Key(Qt::Key_Return);
    PumpFor(5);
    ASSERT_FALSE(grid->GetCursor().IsEditing()) << text << " refused";
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;

 private:
  FileKindMaker m_previousDouble = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

TEST_F(EveryDialogNumbers, EveryDialogOfTheMenusDrawsEveryNumberWholeOrMarked) {
  const std::string path = home.Root() + "/books.ac2";
  ASSERT_EQ(std::system((std::string(QUILLO_SAMPLE_BOOKS) + " '" + path + "'").c_str()), 0);
  app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
  ASSERT_TRUE(app->StartAndRunTimer());
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  file = GetListaCartelle()->GetDocumentAt(0);
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
  window = GetWindowManager().GetWindows()[0];
  window->GetParentO()->MoveWindow(0, 0, 1200, 700);
  GetMsgMgr()->showDialog = false;
  // The locale after the program's start, which reads the desktop's.
  LocaleInfo::Values values;
  values.thousands = u',';
  values.decimal = u'.';
  values.shortDate = u"dd.MM.yyyy";
  const ScopedLocaleInfo locale(values);

  // Openings of the bank and the capital of a trillion and more, and
  // transactions of a billion up to a quadrillion, typed into the grids.
  ShowTable(acc::table::kAccounts);
  const int bank = 3, capital = 12;  // 1020 Bank account, 2800 Own capital
  ASSERT_EQ(Cell(bank, dbl::account::kAccount), "1020");
  ASSERT_EQ(Cell(capital, dbl::account::kAccount), "2800");
  TypeInto(bank, dbl::account::kOpening, "123456789012.34");
  TypeInto(capital, dbl::account::kOpening, "-123456789012.34");
  ShowTable(acc::table::kTransactions);
  const char* amounts[] = {"1000000000.00", "9999999999.00", "123456789012.34", "999999999999999.99"};
  const char* debits[] = {"1020", "6000", "1100", "1500"};
  const char* credits[] = {"3000", "1020", "3400", "2000"};
  const int first = table->GetRowCount();
  for (int n = 0; n < 4; ++n) {
    const int row = first + n;
    TypeInto(row, dbl::trans::kDate, "15.12.2026");
    TypeInto(row, dbl::trans::kAccountDebit, debits[n]);
    TypeInto(row, dbl::trans::kAccountCredit, credits[n]);
    TypeInto(row, dbl::trans::kAmount, amounts[n]);
    ASSERT_EQ(Cell(row, dbl::trans::kAmount), amounts[n]);
  }
  grid->MoveCursorTo(first + 3, grid->GetGridColumns().FindColumnIndex(dbl::trans::kAmount));
  PumpFor(5);

  std::vector<std::pair<int, std::string>> items;
  ShBaseFrame* frame = GetShBaseFrame();
  ASSERT_NE(frame, nullptr);
  MenuCommands(frame->GetMenu(), items);
  ASSERT_GT(items.size(), 60u);
  // Each skipped command is one of the menus' (the list does not outlive them).
  for (const auto& [id, reason] : kSkipped) {
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [id = id](const auto& item) { return item.first == id; }))
        << id << ": " << reason;
  }

  // The program's own questions (message boxes, input boxes, the search
  // box, the file chooser) instead of the test's unattended answers: they
  // are dialogs of the menus' commands too.
  ShellUserDialogs questions;
  const ScopedInstall<IUserDialogs> asked(&questions);
  // Tools > Program options, as the program installs it.
  const ScopedInstall<ProgramOptionsRunner> options(&RunProgramOptions);
  std::vector<Cut> cuts;
  std::map<std::string, int> walked;
  int numbers = 0;
  for (const auto& item : items) {
    const int id = item.first;
    const std::string& text = item.second;
    if (kSkipped.count(id) != 0) continue;
    OWL::TCommandEnabler enabler(static_cast<unsigned>(id));
    frame->RouteCommandEnable(enabler);
    if (!enabler.IsEnabled()) continue;
    SCOPED_TRACE(text);
    // Each modal window the command brings up is walked and closed with
    // Escape (a rejected one by reject()), the next as it comes.
    QTimer timer;
    timer.setInterval(0);
    std::set<QWidget*> seen;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      if (seen.insert(modal).second) {
        const std::string name = text + " > " + modal->windowTitle().toStdString();
        const int before = numbers;
        WalkDialog(modal, name, cuts, numbers);
        walked[name] += numbers - before;
      }
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(modal, &escape);
      if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    timer.start();
    window->EvCommand(static_cast<unsigned>(id), nullptr, 0);
    PumpFor(5);
    timer.stop();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
    // The book's window again for the next command.
    if (GetWindowManager().GetWindowCount() > 0 && window != GetWindowManager().GetWindows()[0]) {
      window = GetWindowManager().GetWindows()[0];
    }
    ASSERT_NO_FATAL_FAILURE(ShowTable(acc::table::kTransactions));
    grid->MoveCursorTo(first + 3, grid->GetGridColumns().FindColumnIndex(dbl::trans::kAmount));
  }
  for (const Cut& cut : cuts) {
    ADD_FAILURE() << cut.where << ": " << cut.text << " takes " << cut.width << " pixels in a room of " << cut.room;
  }
  std::string list;
  for (const auto& [name, count] : walked) list += name + ": " + std::to_string(count) + " numbers\n";
  // Most of the menus' dialogs came up, and they showed numbers.
  EXPECT_GT(walked.size(), 20u) << list;
  EXPECT_GT(numbers, 20) << list;
  std::printf("%zu dialogs walked, %d numbers checked\n%s", walked.size(), numbers, list.c_str());
}

}  // namespace
