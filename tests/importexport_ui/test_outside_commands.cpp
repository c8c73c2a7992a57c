// Another program's commands while the user works in the window: the user's
// half-typed cell (and its auto list) is never booked by them, a write to
// that book answers 19 and leaves the edit open with its text, a read
// answers the book as it is (and so for every dialog that edits a book,
// with a value typed in it); no command but an open or a show moves the
// keyboard, the active window or the cursor; a box that one request raised
// (a password) holds that request only.
//
// Two programs: this test's process is the window program (its frame, its
// book windows, the command socket with the program's own handler and
// dispatcher), and each command is sent by the built program as a client
// ("quillo --ipc-execute", "--ipc-request", "--ipc-open"), as a script sends
// it.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/RecheckDifferences.h"
#include "../common/SharedBooks.h"
#include "../common/TempFolder.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/OutsideCommands.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "grid/ui/WindowTestoIns.h"
#include "importexport/CmdExecute.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/CommandSocket.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/CommandText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/TPopUpListWindow.h"
#include "statements/ui/StatementsUi.h"
#include "test_import_ui_support.h"
#include "../grid_ui/test_grid_user_support.h"
#include "../shell_ui/test_shell_ui_support.h"

extern char** environ;

namespace {

using gridtest::Key;

// Accounts 1000 "Bank", 1020 "Post" and 3000 "Sales"; three sales, the
// third one document 102.
void AddThreeSales(ContBase& kind) {
  AddBankAndSales(kind, {u"100.00", u"250.50", u"75.25"}, 100);
  Riga post;
  post.SetField(acc::account::kAccount, CStringW(u"1020"));
  post.SetField(acc::account::kDescription, CStringW(u"Post"));
  post.SetField(dbl::account::kBClass, CStringW(u"1"));
  kind.GetAccounts()->GetRows().AppendRow(post, true);
  kind.RecheckAll();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string U(const CStringW& text) { return text.ToStdUtf8(); }

class OutsideCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    books = std::make_unique<ImportUiBooks>(m_type, m_prepare, "A.ac2");
    ASSERT_NE(books->kind, nullptr);
    pathA = books->path;
    pathB = books->home.Root() + "/B.ac2";
    ASSERT_TRUE(books->document->SaveAs(CStringW::FromStdUtf8(pathB), false, false));
    // C asks for its password when it opens.
    pathC = books->home.Root() + "/C.ac2";
    books->document->GetProperties().SetPassword(CStringW(u"secret"));
    ASSERT_TRUE(books->document->SaveAs(CStringW::FromStdUtf8(pathC), false, false));
    books->document.reset();
    ASSERT_NO_FATAL_FAILURE(uis.Install());
    ASSERT_TRUE(InstallStatementsUi());
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", pathA, pathB});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
    bookA = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathA));
    bookB = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathB));
    ASSERT_NE(bookA, nullptr);
    ASSERT_NE(bookB, nullptr);
    for (QulDataWindow* shown : GetWindowManager().GetWindows()) {
      if (shown->GetFile() == bookA) windowA = shown;
      if (shown->GetFile() == bookB) windowB = shown;
    }
    ASSERT_NE(windowA, nullptr);
    ASSERT_NE(windowB, nullptr);
    for (QulDataWindow* window : {windowA, windowB}) {
      window->GetParentO()->MoveWindow(0, 0, 1000, 500);
      ASSERT_NE(window->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    }
    // B is the book the user works in.
    ASSERT_NE(windowB->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    PumpFor(20);
    windowB->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == windowB; }));
    dialogs = std::make_unique<ShellDialogsScope>();
    // The program's command socket, served as the program serves it.
    m_previousHost = Installed<ICmdExecuteHost>::Install(&WindowCommandHost());
    server = std::make_unique<sys::CommandServer>();
    server->SetHandler(&AnswerOutsideCommand);
    server->SetDispatcher(&RunOutsideCommandJob);
    const std::string folder = sys::CommandSocketFolder();
    ASSERT_EQ(server->Start(folder, sys::CommandSocketPath(folder, GetProductCode().ToStdUtf8())),
              sys::CommandServer::StartStatus::kListening);
  }

  void TearDown() override {
    if (server) server->Stop();
    server.reset();
    Installed<ICmdExecuteHost>::Install(m_previousHost);
    dialogs.reset();
    app.reset();
    books.reset();
    UninstallStatementsUi();
    uis.Remove();
  }

  // The client run to its end while this program's events go on: its
  // standard output (the answer).
  struct ClientRun {
    pid_t pid = -1;
    std::string out;
    int code = -1;
  };
  ClientRun StartClient(const std::vector<std::string>& arguments) {
    ClientRun run;
    run.out = m_clients.File("out" + std::to_string(m_clientCount++) + ".txt");
    std::vector<std::string> copies{QUILLO_PROGRAM};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  // Waits (the events going on) until the client has ended; its answer.
  std::string Finish(ClientRun& run, int seconds = 120) {
    if (run.pid <= 0) return "not started";
    int status = 0;
    const bool ended = PumpUntil(
        [&] { return ::waitpid(run.pid, &status, WNOHANG) == run.pid; }, seconds * 1000);
    if (!ended) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, &status, 0);
      return "no answer";
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string out = ReadAll(run.out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string Client(const std::vector<std::string>& arguments) {
    ClientRun run = StartClient(arguments);
    return Finish(run);
  }

  static void Type(const std::string& text) {
    for (char c : text) Key(0, QString(QChar(c)));
  }

  BDTView* GridB() { return dynamic_cast<BDTView*>(windowB->GetView()); }
  std::string CreditB(int row) {
    const Riga* line = bookB->GetTable(acc::table::kTransactions)->GetRows().GetAt(row);
    return line != nullptr ? U(line->GetField(dbl::trans::kAccountCredit)) : "(no row)";
  }
  int RowsB() { return bookB->GetTable(acc::table::kTransactions)->GetRowCount(); }

  // In B's Transactions, row 3, Credit: "10" typed and not confirmed.
  void TypeTenInCreditOfRowThree() {
    BDTView* grid = GridB();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->MoveCursorTo(2, grid->GetGridColumns().FindColumnIndex(dbl::trans::kAccountCredit)));
    Type("10");
    PumpFor(20);
    ASSERT_TRUE(grid->GetCursor().IsEditing());
    ASSERT_EQ(U(grid->GetCursor().GetEditText()), "10");
  }

  std::unique_ptr<ImportUiBooks> books;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<ShellDialogsScope> dialogs;
  std::unique_ptr<sys::CommandServer> server;
  std::string pathA, pathB, pathC;
  QulCartella* bookA = nullptr;
  QulCartella* bookB = nullptr;
  QulDataWindow* windowA = nullptr;
  QulDataWindow* windowB = nullptr;
  BookWindowUis uis;
  ICmdExecuteHost* m_previousHost = nullptr;
  // The kind of the books and what they hold.
  TipoCartella m_type = TipoCartella(100, 100, 100);
  void (*m_prepare)(ContBase&) = &AddThreeSales;
  TempFolder m_clients;
  int m_clientCount = 0;
};

// The user types "10" into the Credit cell of B's row 3 (the auto list
// shows 1000 and 1020) and has not confirmed it. Another program's write
// to B answers 19 naming the table being edited and changes nothing; its
// read answers the stored "3000"; the edit stays open with "10", the list
// stays up, and the keyboard stays in the input bar. Escape then leaves the
// book as it was.
TEST_F(OutsideCommands, AHalfTypedCellIsNeverBookedByAnotherProgram) {
  TypeTenInCreditOfRowThree();
  TPopUpListWindow* list = GetTextInputBar()->GetEditCtrl().GetPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsShown());
  QWidget* focus = QApplication::focusWidget();
  const size_t undoSteps = bookB->GetUndoHistory().GetUndoCount();
  const std::string rows = m_clients.File("rows.txt");
  {
    std::ofstream out(rows, std::ios::binary);
    out << "Date\tDescription\n2024-03-05\tImported row\n";
  }
  struct Case {
    std::vector<std::string> client;
    std::string answer;
  };
  const std::string inUse = "019: COMMAND ERROR:The book is in use in the window: Transactions";
  const Case cases[] = {
      {{"--ipc-execute", "cmd=deletelines cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=1 cmd_p2=1"}, inUse},
      {{"--ipc-execute", "cmd=import cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=" + rows}, inUse},
      {{"--ipc-execute", "cmd=file_close cmd_file=" + pathB}, inUse},
      {{"--ipc-request", "cmd=get_cell cmd_file=" + pathB + " cmd_table=Transactions cmd_row=3 cmd_column=AccountCredit"},
       "3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client.back());
    EXPECT_EQ(Client(c.client), c.answer);
    EXPECT_EQ(RowsB(), 3);
    EXPECT_EQ(CreditB(2), "3000");
    EXPECT_EQ(bookB->GetUndoHistory().GetUndoCount(), undoSteps);
    EXPECT_EQ(GetListaCartelle()->GetCount(), 2);
    ASSERT_TRUE(GridB()->GetCursor().IsEditing());
    EXPECT_EQ(U(GridB()->GetCursor().GetEditText()), "10");
    EXPECT_EQ(U(GetTextInputBar()->GetEditCtrl().GetTypedText()), "10");
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_TRUE(list->IsShown());
  }
  // A write to the other book is that book's own business.
  EXPECT_EQ(Client({"--ipc-execute", "cmd=deletelines cmd_file=" + pathA + " cmd_table=Transactions cmd_p1=3 cmd_p2=1"}),
            "");
  EXPECT_EQ(bookA->GetTable(acc::table::kTransactions)->GetRowCount(), 2);
  EXPECT_TRUE(GridB()->GetCursor().IsEditing());
  // The user drops the text: nothing of it was ever in the book.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  PumpFor(20);
  EXPECT_FALSE(GridB()->GetCursor().IsEditing());
  EXPECT_EQ(CreditB(2), "3000");
  EXPECT_EQ(RowsB(), 3);
  // Once the edit is closed, B takes writes again.
  EXPECT_EQ(Client({"--ipc-execute", "cmd=deletelines cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=1 cmd_p2=1"}),
            "");
  EXPECT_EQ(RowsB(), 2);
}

// The user types "10" into B's Credit cell (the auto list shows 1000 and
// 1020) and has not confirmed it. Another program's show or open, of B, of A
// or of a book not open yet, by each of its forms (the command, the item,
// the file handed over as the desktop does), would take the keyboard from
// the edit: it answers 19 naming the table being edited, brings nothing
// forward and opens nothing. The edit stays open with "10", its list up and
// the keyboard in it; B's stored credit is still 3000. The user's Escape
// drops the text, and then a show brings B forward.
TEST_F(OutsideCommands, AShowOrOpenWhileTheUserTypesNeverBooksTheText) {
  const std::string pathD = books->home.Root() + "/D.ac2";
  std::filesystem::copy_file(pathA, pathD);
  TypeTenInCreditOfRowThree();
  TPopUpListWindow* list = GetTextInputBar()->GetEditCtrl().GetPopup();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsShown());
  QWidget* focus = QApplication::focusWidget();
  QWidget* active = QApplication::activeWindow();
  const std::string inUse = "019: COMMAND ERROR:The book is in use in the window: Transactions";
  const std::vector<std::vector<std::string>> clients = {
      {"--ipc-execute", "cmd=file_show cmd_file=" + pathB},
      {"--ipc-execute", "cmd=file_open cmd_file=" + pathB},
      {"--ipc-open", pathB},
      {"--ipc-execute", "DOC_OPEN;" + pathB},
      {"--ipc-execute", "cmd=file_show cmd_file=" + pathA},
      {"--ipc-execute", "cmd=file_open cmd_file=" + pathA},
      {"--ipc-open", pathA},
      {"--ipc-execute", "cmd=file_open cmd_file=" + pathD},
      {"--ipc-open", pathD},
      {"--ipc-execute", "DOC_OPEN;" + pathD},
  };
  for (const std::vector<std::string>& client : clients) {
    SCOPED_TRACE(client.front() + " " + client.back());
    ClientRun run = StartClient(client);
    EXPECT_EQ(Finish(run), inUse);
    EXPECT_EQ(run.code, 19);  // the client exits with the command's code
    EXPECT_EQ(CreditB(2), "3000");
    EXPECT_EQ(GetListaCartelle()->GetCount(), 2);
    EXPECT_EQ(GetWindowManager().GetActiveWindow(), windowB);
    ASSERT_TRUE(GridB()->GetCursor().IsEditing());
    EXPECT_EQ(U(GridB()->GetCursor().GetEditText()), "10");
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_TRUE(list->IsShown());
  }
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  PumpFor(20);
  ASSERT_FALSE(GridB()->GetCursor().IsEditing());
  EXPECT_EQ(CreditB(2), "3000");
  EXPECT_FALSE(bookB->IsModified());
  // Nothing is being typed: a show of A brings it forward.
  EXPECT_EQ(Client({"--ipc-execute", "cmd=file_show cmd_file=" + pathA}), "");
  EXPECT_EQ(GetWindowManager().GetActiveWindow(), windowA);
}

// The user has B's account card of 1000 open (Account1 > Account cards)
// with the cursor on its last row. Another program's account card of 3000
// for B would rebuild that card under the user: it answers 19 naming the
// card, and the card keeps 1000's rows with the cursor where the user left
// it. With the card's print preview up the same command answers 19 too, and
// the book under the preview is as it was. Once the user has closed the
// preview and left the card, the command runs.
TEST_F(OutsideCommands, AScriptsAccountCardLeavesTheUsersCard) {
  auto* kindB = dynamic_cast<ContBase*>(bookB->GetAction());
  ASSERT_NE(kindB, nullptr);
  kindB->ShowAccountCards(CStringW(u"1000"), -1);
  PumpFor(20);
  auto* card = dynamic_cast<BDTView*>(windowB->GetView());
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->GetDataUnit()->GetId(), acc::table::kAccountCard);
  const int rows = bookB->GetTable(acc::table::kAccountCard)->GetRowCount();
  ASSERT_GT(rows, 1);
  ASSERT_TRUE(card->MoveCursorTo(rows - 1, 1));
  const std::string read = "cmd=get_table cmd_file=" + pathB + " cmd_table=AccountCard cmd_p2=txt";
  const std::string shown = Client({"--ipc-request", read});
  ASSERT_NE(shown.find("1000"), std::string::npos) << shown;
  const std::string other = "cmd=acc_accountcard cmd_file=" + pathB + " cmd_p1=3000";
  const std::string inUse = "019: COMMAND ERROR:The book is in use in the window: ";
  const std::string cardName = U(card->GetDataUnit()->GetName());
  EXPECT_EQ(Client({"--ipc-execute", other}), inUse + cardName);
  EXPECT_EQ(Client({"--ipc-request", read}), shown);
  EXPECT_EQ(windowB->GetView(), card);
  EXPECT_EQ(card->GetCursor().row, rows - 1);
  EXPECT_EQ(card->GetCursor().column, 1);
  // The card's print preview.
  std::string underPreview, readUnderPreview;
  bool previewed = false;
  const auto step = WhenReady(
      [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
          if (preview != nullptr && widget->isVisible() && !preview->IsEnded()) return true;
        }
        return false;
      },
      [&] {
        underPreview = Client({"--ipc-execute", other});
        readUnderPreview = Client({"--ipc-request", read});
        previewed = true;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
          if (preview != nullptr && widget->isVisible() && !preview->IsEnded()) {
            preview->RouteCommand(CommandIds::kPreviewClose);
          }
        }
      });
  windowB->EvCommand(CommandIds::kPrintPreview, nullptr, 0);
  PumpFor(50);
  ASSERT_TRUE(previewed) << "the preview never showed";
  EXPECT_EQ(underPreview.substr(0, inUse.size()), inUse) << underPreview;
  EXPECT_EQ(readUnderPreview, shown);
  EXPECT_EQ(card->GetCursor().row, rows - 1);
  // The user turns to Transactions: the card is not in front any more.
  ASSERT_NE(windowB->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
  PumpFor(20);
  EXPECT_EQ(Client({"--ipc-execute", other}), "");
  EXPECT_NE(Client({"--ipc-request", read}).find("3000"), std::string::npos);
}

// Each kind of cell editor holds its book the same way: a date typed into
// the Date cell, a text into Description and a number into Amount (each
// through the text input bar, which takes the keys once typing starts).
// While each is open a write to B answers 19, a read answers what it
// answered before the typing, and the edit keeps its text; Escape leaves
// the cell as it was.
TEST_F(OutsideCommands, EveryCellEditorHoldsItsBook) {
  struct Case {
    int row;
    int column;
    const char* xmlName;
    const char* keys;
  };
  const Case cases[] = {
      {0, acc::trans::kDate, "Date", "5"},
      {1, acc::trans::kDescription, "Description", "Paid"},
      {0, dbl::trans::kAmount, "Amount", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xmlName);
    const std::string read = "cmd=get_cell cmd_file=" + pathB + " cmd_table=Transactions cmd_row=" +
                             std::to_string(c.row + 1) + " cmd_column=" + c.xmlName;
    const std::string before = Client({"--ipc-request", read});
    const CStringW stored = bookB->GetTable(acc::table::kTransactions)->GetRows().GetAt(c.row)->GetField(c.column);
    BDTView* grid = GridB();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->MoveCursorTo(c.row, grid->GetGridColumns().FindColumnIndex(c.column)));
    Type(c.keys);
    PumpFor(20);
    ASSERT_TRUE(grid->GetCursor().IsEditing());
    const std::string typed = U(grid->GetCursor().GetEditText());
    EXPECT_EQ(Client({"--ipc-execute", "cmd=deletelines cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=1 cmd_p2=1"}),
              "019: COMMAND ERROR:The book is in use in the window: Transactions");
    EXPECT_EQ(Client({"--ipc-request", read}), before);
    EXPECT_EQ(RowsB(), 3);
    ASSERT_TRUE(grid->GetCursor().IsEditing());
    EXPECT_EQ(U(grid->GetCursor().GetEditText()), typed);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    PumpFor(20);
    EXPECT_FALSE(grid->GetCursor().IsEditing());
    EXPECT_EQ(U(bookB->GetTable(acc::table::kTransactions)->GetRows().GetAt(c.row)->GetField(c.column)), U(stored));
  }
}

// Each dialog that edits a book holds it as a cell editor does. The user
// opens it on B and types "4711" into its edit without confirming; another
// program's write to B and its close of B answer 19 naming the dialog, its
// read answers the stored value; the dialog stays up with the text and the
// keyboard in that edit. Escape then leaves B as it was.
TEST_F(OutsideCommands, EveryDialogOfABookHoldsItsBook) {
  struct Case {
    const char* name;
    unsigned command;
  };
  const Case cases[] = {
      {"File > Properties", CommandIds::kFileProperties},
      {"Create New Year", CommandIds::kCreateNewYear},
      {"Update opening balances", CommandIds::kUpdateOpeningBalances},
      {"Accounting report", CommandIds::kAccountingReport},
      {"VAT report", CommandIds::kVatReport},
      {"Edit > Search", CommandIds::kSearch},
      {"Replace", CommandIds::kReplaceText},
      {"Lock transactions", CommandIds::kLockTransactions},
      {"Page setup", CommandIds::kPageSetup},
  };
  const std::string read =
      "cmd=get_cell cmd_file=" + pathB + " cmd_table=Transactions cmd_row=3 cmd_column=AccountCredit";
  const std::string write = "cmd=deletelines cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=1 cmd_p2=1";
  const std::string close = "cmd=file_close cmd_file=" + pathB;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t undoSteps = bookB->GetUndoHistory().GetUndoCount();
    const bool modifiedBefore = bookB->IsModified();
    std::string title, typed, textAfter, readAnswer, writeAnswer, closeAnswer;
    bool stillUp = false, focusKept = false, activeKept = false;
    int rowsWhileUp = -1;
    bool done = false;
    const auto step = WhenReady(
        [] { return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible(); },
        [&] {
          QWidget* dialog = QApplication::activeModalWidget();
          title = dialog->windowTitle().toStdString();
          // The dialog as the user sees it: shown and the active window.
          PumpUntil([dialog] { return QApplication::activeWindow() == dialog; }, 5000);
          // The edit the keyboard is in, else the dialog's first one that
          // takes text (on a sheet, on the first page that has one).
          const auto firstEdit = [dialog]() -> QLineEdit* {
            for (QLineEdit* candidate : dialog->findChildren<QLineEdit*>()) {
              if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly()) return candidate;
            }
            return nullptr;
          };
          auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          if (edit == nullptr || !dialog->isAncestorOf(edit)) edit = firstEdit();
          if (auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(dialog))) {
            for (int page = 0; edit == nullptr && page < sheet->GetPageCount(); ++page) {
              if (!sheet->SelectPage(page)) continue;
              PumpFor(20);
              edit = firstEdit();
              // A report's dates or file take text once their choice is
              // made ("Period", "External report").
              for (QRadioButton* choice : dialog->findChildren<QRadioButton*>()) {
                if (edit != nullptr) break;
                if (!choice->isVisible() || !choice->isEnabled() || choice->isChecked()) continue;
                choice->click();
                PumpFor(20);
                edit = firstEdit();
              }
            }
          }
          if (edit != nullptr) {
            edit->setFocus();
            PumpFor(20);
            edit->selectAll();
            for (char k : std::string("4711")) {
              QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(k)));
              QApplication::sendEvent(edit, &press);
            }
            typed = edit->text().toStdString();
          } else {
            typed = "(no edit)";
          }
          QWidget* focus = QApplication::focusWidget();
          QWidget* active = QApplication::activeWindow();
          writeAnswer = Client({"--ipc-execute", write});
          closeAnswer = Client({"--ipc-execute", close});
          readAnswer = Client({"--ipc-request", read});
          rowsWhileUp = RowsB();
          stillUp = QApplication::activeModalWidget() == dialog && dialog->isVisible();
          focusKept = QApplication::focusWidget() == focus;
          activeKept = QApplication::activeWindow() == active;
          if (edit != nullptr) textAfter = edit->text().toStdString();
          done = true;
          // The user drops the dialog (and whatever it asks next).
          if (auto* box = qobject_cast<QDialog*>(dialog)) box->reject();
        });
    // What the dialog's end may raise is dropped as well.
    std::unique_ptr<QTimer> sweeper = std::make_unique<QTimer>();
    sweeper->setInterval(20);
    QObject::connect(sweeper.get(), &QTimer::timeout, [&done] {
      if (!done) return;
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    sweeper->start();
    windowB->EvCommand(c.command, nullptr, 0);
    PumpFor(50);
    sweeper.reset();
    ASSERT_TRUE(done) << "the dialog never showed";
    EXPECT_EQ(typed, "4711") << title;
    EXPECT_EQ(writeAnswer, "019: COMMAND ERROR:The book is in use in the window: " + title);
    EXPECT_EQ(closeAnswer, "019: COMMAND ERROR:The book is in use in the window: " + title);
    EXPECT_EQ(readAnswer, "3000");
    EXPECT_EQ(rowsWhileUp, 3);
    EXPECT_TRUE(stillUp) << title;
    EXPECT_TRUE(focusKept) << title;
    EXPECT_TRUE(activeKept) << title;
    EXPECT_EQ(textAfter, typed) << title;
    // Nothing of the dialog reached the book.
    EXPECT_EQ(GetListaCartelle()->GetCount(), 2);
    EXPECT_EQ(RowsB(), 3);
    EXPECT_EQ(CreditB(2), "3000");
    EXPECT_EQ(bookB->GetUndoHistory().GetUndoCount(), undoSteps);
    EXPECT_EQ(bookB->IsModified(), modifiedBefore);
  }
}

// The user turned from A to B and works in B. Reads, saves, checks and
// exports of A by another program leave B's window active, the keyboard in
// B's grid and its cursor where it was: the next keys go to B, and A's
// first description stays. "file_show" of A is the one that brings A
// forward.
TEST_F(OutsideCommands, AnotherProgramsCommandDoesNotMoveTheKeyboard) {
  BDTView* grid = GridB();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->MoveCursorTo(1, grid->GetGridColumns().FindColumnIndex(acc::trans::kDescription)));
  PumpFor(20);
  QWidget* focus = QApplication::focusWidget();
  QWidget* active = QApplication::activeWindow();
  ASSERT_EQ(GetWindowManager().GetActiveWindow(), windowB);
  const std::string exported = m_clients.File("accounts.txt");
  const std::vector<std::string> commands = {
      "cmd=get_cell cmd_file=" + pathA + " cmd_table=Transactions cmd_row=1 cmd_column=Description",
      "cmd=file_save cmd_file=" + pathA,
      "cmd=calc_all cmd_file=" + pathA,
      "cmd=get_tableinfo cmd_file=" + pathA + " cmd_table=Transactions",
      "cmd=export cmd_file=" + pathA + " cmd_table=Accounts cmd_p1=" + exported + " cmd_p2=txt",
      "cmd=fileinfo cmd_file=" + pathA,
      "cmd=file_open cmd_file=" + pathA + " cmd_p1=noshow",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    ClientRun run = StartClient({"--ipc-request", command});
    const std::string answer = Finish(run);
    EXPECT_EQ(run.code, 0) << answer;
    EXPECT_EQ(GetWindowManager().GetActiveWindow(), windowB);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_EQ(grid->GetCursor().row, 1);
    EXPECT_EQ(grid->GetCursor().column, grid->GetGridColumns().FindColumnIndex(acc::trans::kDescription));
  }
  // The user's next keys go to B.
  Type("x");
  PumpFor(20);
  EXPECT_TRUE(grid->GetCursor().IsEditing());
  Key(Qt::Key_Return);
  PumpFor(20);
  const auto description = [](QulCartella* book, int row) {
    return U(book->GetTable(acc::table::kTransactions)->GetRows().GetAt(row)->GetField(acc::trans::kDescription));
  };
  EXPECT_EQ(description(bookB, 1), "x");
  EXPECT_EQ(description(bookA, 0), "Sale");
  EXPECT_EQ(description(bookA, 1), "Sale");
  // Showing A is what brings it forward.
  ClientRun shown = StartClient({"--ipc-execute", "cmd=file_show cmd_file=" + pathA});
  EXPECT_EQ(Finish(shown), "");
  EXPECT_EQ(shown.code, 0);
  EXPECT_EQ(GetWindowManager().GetActiveWindow(), windowA);
}

// One script's "--ipc-open" of a protected book is answered at once (10:
// the password is given with cmd_pw) and brings up the password box in the
// window after its answer. While it is up the other scripts get their
// answers: a read of A, 19 for a write to B (the box holds the books that
// were open before it) and for a second open of the same book; the book
// opens with the password the user types.
TEST_F(OutsideCommands, APasswordBoxHoldsOnlyTheRequestThatRaisedIt) {
  // The box runs its loop inside the first request: what the other scripts
  // send, and the user's answer, happen inside that loop.
  std::string title, read, write, secondOpen;
  int rowsWhileUp = -1, booksWhileUp = -1;
  bool answered = false;
  const auto step = WhenReady(
      [] { return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible(); },
      [&] {
        QWidget* box = QApplication::activeModalWidget();
        title = box->windowTitle().toStdString();
        const auto answerWithin = [this](const std::vector<std::string>& client) {
          ClientRun run = StartClient(client);
          return Finish(run, 30);
        };
        read = answerWithin({"--ipc-request", "GETCELL;" + pathA + ";Transactions;1;Description"});
        write = answerWithin(
            {"--ipc-execute", "cmd=deletelines cmd_file=" + pathB + " cmd_table=Transactions cmd_p1=1 cmd_p2=1"});
        rowsWhileUp = RowsB();
        secondOpen = answerWithin({"--ipc-execute", "cmd=file_open cmd_file=" + pathC});
        booksWhileUp = GetListaCartelle()->GetCount();
        // The user types the password: C opens for the script that asked.
        if (QApplication::activeModalWidget() != box) return;
        QLineEdit* edit = box->findChild<QLineEdit*>();
        if (edit == nullptr) return;
        edit->setText(QStringLiteral("secret"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        answered = true;
      });
  // The script is answered at once that the book has a password; the box
  // is the window's, for the user at the screen.
  ClientRun opening = StartClient({"--ipc-open", pathC});
  EXPECT_EQ(Finish(opening),
            "010: COMMAND ERROR:Parameter not valid: cmd_pw (the book has a password: it is given with cmd_pw)");
  EXPECT_NE(opening.code, 0);
  ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000)) << "the password box: " << title;
  EXPECT_EQ(read, "Sale");
  EXPECT_EQ(write, "019: COMMAND ERROR:The book is in use in the window: " + title);
  EXPECT_EQ(rowsWhileUp, 3);
  EXPECT_EQ(secondOpen.substr(0, 4), "019:") << secondOpen;
  EXPECT_EQ(booksWhileUp, 2);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 3);
  EXPECT_NE(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathC)), nullptr);
}

// While one script's "--ipc-open" of the protected C waits in its password
// box, other scripts' opens of other books are served: D handed over as the
// desktop does and E by file_open open at once, and a read of E answers;
// the box stays up, with the keyboard, for the first script alone, and C
// opens with the password the user types; D and E come forward after it.
TEST_F(OutsideCommands, APasswordBoxLeavesOtherBooksToOtherScripts) {
  const std::string pathD = books->home.Root() + "/D.ac2";
  const std::string pathE = books->home.Root() + "/E.ac2";
  std::filesystem::copy_file(pathA, pathD);
  std::filesystem::copy_file(pathA, pathE);
  std::string openD, openE, readE, sameAgain;
  int booksWhileUp = -1;
  bool boxKept = false, answered = false;
  const auto step = WhenReady(
      [] { return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible(); },
      [&] {
        QWidget* box = QApplication::activeModalWidget();
        // The box as the user sees it: active, the keyboard in its edit.
        PumpUntil([box] { return QApplication::activeWindow() == box && box->isAncestorOf(QApplication::focusWidget()); },
                  5000);
        QWidget* focus = QApplication::focusWidget();
        const auto answerWithin = [this](const std::vector<std::string>& client) {
          ClientRun run = StartClient(client);
          return Finish(run, 30);
        };
        openD = answerWithin({"--ipc-open", pathD});
        openE = answerWithin({"--ipc-execute", "cmd=file_open cmd_file=" + pathE});
        readE = answerWithin({"--ipc-request", "GETCELL;" + pathE + ";Transactions;1;Description"});
        sameAgain = answerWithin({"--ipc-open", pathC});
        booksWhileUp = GetListaCartelle()->GetCount();
        boxKept = QApplication::activeModalWidget() == box && QApplication::activeWindow() == box &&
                  QApplication::focusWidget() == focus && box->isAncestorOf(focus);
        if (QApplication::activeModalWidget() != box) return;
        QLineEdit* edit = box->findChild<QLineEdit*>();
        if (edit == nullptr) return;
        edit->setText(QStringLiteral("secret"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        answered = true;
      });
  ClientRun opening = StartClient({"--ipc-open", pathC});
  EXPECT_EQ(Finish(opening),
            "010: COMMAND ERROR:Parameter not valid: cmd_pw (the book has a password: it is given with cmd_pw)");
  EXPECT_NE(opening.code, 0);
  ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000));
  EXPECT_EQ(openD, "");
  EXPECT_EQ(openE, "");
  EXPECT_EQ(readE, "Sale");
  EXPECT_EQ(sameAgain.substr(0, 4), "019:") << sameAgain;
  EXPECT_EQ(booksWhileUp, 4);
  EXPECT_TRUE(boxKept);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 5);
  EXPECT_NE(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathC)), nullptr);
  // The books opened under the box come forward once it has gone, each
  // in a window of its own.
  EXPECT_TRUE(PumpUntil([] { return GetWindowManager().GetWindows().size() == 5u; }, 5000));
}

// A protected book handed over as the desktop does ("--ipc-open") is
// answered at once: the client ends with 10 (the password is given with
// cmd_pw), without waiting for someone at the screen; the book's password box then comes up in the
// window, and the book opens with the password the user types; the
// messages window names no refused password.
TEST_F(OutsideCommands, AProtectedBookHandedOverIsAnsweredBeforeItsPasswordBox) {
  ClientRun run;
  int status = -1;
  bool endedBeforeTheBox = false, answered = false;
  const auto step = WhenReady(
      [] { return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible(); },
      [&] {
        QWidget* box = QApplication::activeModalWidget();
        // The client has its answer while the box is up.
        endedBeforeTheBox = PumpUntil([&] { return ::waitpid(run.pid, &status, WNOHANG) == run.pid; }, 10000);
        QLineEdit* edit = box->findChild<QLineEdit*>();
        if (edit == nullptr) return;
        edit->setText(QStringLiteral("secret"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        answered = true;
      });
  run = StartClient({"--ipc-open", pathC});
  ASSERT_TRUE(PumpUntil([&] { return answered; }, 60000)) << "the password box never showed";
  EXPECT_TRUE(endedBeforeTheBox);
  if (!endedBeforeTheBox) {
    Finish(run);
  } else {
    // Its answer says why the book is not open yet.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_EQ(ReadAll(run.out),
              "010: COMMAND ERROR:Parameter not valid: cmd_pw (the book has a password: it is given with cmd_pw)\n");
  }
  EXPECT_TRUE(PumpUntil([this] { return GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathC)) != nullptr; },
                        5000));
  // The password not asked inside the command is no refusal: the messages
  // window says nothing of one.
  const CStringW tooMany = GetResString(StringIds::kMsgTooManyAttempts);
  const CStringW wrong = GetResString(StringIds::kMsgInvalidPassword);
  for (size_t n = 0; n < GetMsgMgr()->GetCount(); ++n) {
    const CStringW said = GetMsgMgr()->GetMessage(n)->GetText();
    EXPECT_FALSE(said == tooMany || said == wrong) << U(said);
  }
}

// Another running program holds B (a shared hold on its file, as every
// Quillo process keeps on its open books): a script's save of B in the
// window is refused with 17, naming the holder, and the book is as it was
// before the command, with the user's unsaved change and its undo step:
// the same saved content, still modified, the same undo list, Undo giving
// back the user's step; the file on disk is untouched.
TEST_F(OutsideCommands, AScriptsSaveOfABookHeldElsewhereLeavesTheWindowsBookAsItWas) {
  // The user's change: row 3's credit account, typed and confirmed.
  BDTView* grid = GridB();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->MoveCursorTo(2, grid->GetGridColumns().FindColumnIndex(dbl::trans::kAccountCredit)));
  Type("1000");
  Key(Qt::Key_Return);
  PumpFor(20);
  ASSERT_FALSE(grid->GetCursor().IsEditing());
  ASSERT_EQ(CreditB(2), "1000");
  ASSERT_TRUE(bookB->IsModified());
  const std::string onDisk = ReadAll(pathB);
  HeldByOtherProgram other(pathB);
  ASSERT_TRUE(other.IsHeld());
  bookB->PrepareSave();
  const CStringW digest = bookB->ContentDigest();
  const size_t undoSteps = bookB->GetUndoHistory().GetUndoCount();

  EXPECT_EQ(Client({"--ipc-execute", "cmd=file_save cmd_file=" + pathB}),
            "017: COMMAND ERROR:File not saved or written: " + pathB +
                " (The name is a book open in another running program, such as Quillo's window; it is not written "
                "over)");
  bookB->PrepareSave();
  EXPECT_TRUE(bookB->ContentDigest() == digest);
  EXPECT_TRUE(bookB->IsModified());
  EXPECT_EQ(CreditB(2), "1000");
  EXPECT_EQ(bookB->GetUndoHistory().GetUndoCount(), undoSteps);
  EXPECT_EQ(ReadAll(pathB), onDisk);
  ASSERT_TRUE(bookB->GetUndoHistory().Undo());
  EXPECT_EQ(CreditB(2), "3000");
}

// A book another program held when the window opened it (a copy of the
// shared three-year book) is open read only in the window: a script's save
// of it is refused with 17 and the book is as it was read (the same saved
// content, not modified, nothing to undo), its file untouched, also after
// the user gave its window another place than the file keeps.
TEST_F(OutsideCommands, AScriptsSaveOfABookOpenedReadOnlyLeavesItAsItWas) {
  const std::string shared = SharedBook("chart-250-accounts-3-years.ac2");
  if (shared.empty()) GTEST_SKIP() << "the shared books are not there";
  const std::string pathD = books->home.Root() + "/D.ac2";
  std::filesystem::copy_file(shared, pathD);
  std::filesystem::permissions(pathD, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string onDisk = ReadAll(pathD);
  HeldByOtherProgram other(pathD);
  ASSERT_TRUE(other.IsHeld());
  EXPECT_EQ(Client({"--ipc-open", pathD}), "");
  QulCartella* bookD = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathD));
  ASSERT_NE(bookD, nullptr);
  ASSERT_TRUE(bookD->IsReadOnly());
  // The user gives the book's window another place than the file keeps.
  for (QulDataWindow* shown : GetWindowManager().GetWindows()) {
    if (shown->GetFile() == bookD) shown->GetParentO()->MoveWindow(10, 20, 900, 400);
  }
  PumpFor(20);
  bookD->PrepareSave();
  const CStringW digest = bookD->ContentDigest();
  const size_t undoSteps = bookD->GetUndoHistory().GetUndoCount();

  EXPECT_EQ(Client({"--ipc-execute", "cmd=file_save cmd_file=" + pathD}),
            "017: COMMAND ERROR:File not saved or written: " + pathD +
                " (The name is a book open in another running program, such as Quillo's window; it is not written "
                "over)");
  bookD->PrepareSave();
  EXPECT_TRUE(bookD->ContentDigest() == digest);
  EXPECT_FALSE(bookD->IsModified());
  EXPECT_EQ(bookD->GetUndoHistory().GetUndoCount(), undoSteps);
  EXPECT_EQ(ReadAll(pathD), onDisk);
}

// The same books with VAT, and a VAT code "V10" of 10%.
void AddThreeSalesWithVat(ContBase& kind) {
  Riga code;
  code.SetField(acc::vatcode::kVatCode, CStringW(u"V10"));
  code.SetField(acc::vatcode::kDescription, CStringW(u"Sales 10%"));
  code.SetField(acc::vatcode::kVatRate, CStringW(u"10.00"));
  kind.GetFile()->GetTable(acc::table::kVatCodes)->GetRows().AppendRow(code, true);
  AddThreeSales(kind);
}

class OutsideCommandsWithVat : public OutsideCommands {
 protected:
  OutsideCommandsWithVat() {
    m_type = TipoCartella(100, 110, 100);
    m_prepare = &AddThreeSalesWithVat;
  }
};

// Every command of the command table, sent by another program at the book
// the user works in (B), while the user works there in each way: a cell
// typed with its list of suggestions up, one typed without a list, the
// input bar holding the keyboard, a cell of Accounts and one of VatCodes
// being typed in, an account card with its cursor on its last row. The test
// build checks after every outside command that nothing of it changed (and
// stops the program when it did); here it is checked as the user sees it as
// well: the edit open with its text, the cell's stored value, the keyboard,
// the card's rows and cursor. Escape then leaves the book as it was.
TEST_F(OutsideCommandsWithVat, NoCommandTouchesWhatTheUserIsDoing) {
  const std::string rows = m_clients.File("rows.txt");
  {
    std::ofstream out(rows, std::ios::binary);
    out << "Date\tDescription\n2024-03-05\tImported row\n";
  }
  const std::string exported = m_clients.File("accounts.txt");
  const std::string copy = m_clients.File("copy.ac2");
  // What each command names besides B, by the options it reads.
  const auto optionsOf = [&](const std::string& command) -> std::string {
    if (command == "file_saveas") return " cmd_p1=" + copy;
    if (command == "file_open") return "";
    if (command == "import") return " cmd_table=Transactions cmd_p1=" + rows;
    if (command == "deletelines") return " cmd_table=Transactions cmd_p1=1 cmd_p2=1";
    if (command == "export") return " cmd_table=Accounts cmd_p1=" + exported + " cmd_p2=txt";
    if (command == "get_cell") return " cmd_table=Transactions cmd_row=3 cmd_column=AccountCredit";
    if (command == "get_line") return " cmd_table=Transactions cmd_row=1";
    if (command == "get_tableinfo" || command == "get_table") return " cmd_table=Transactions";
    if (command == "set_language") return " cmd_p1=enu";
    if (command == "acc_accountcard") return " cmd_p1=3000";
    if (command == "acc_balanceperiod" || command == "acc_vatreport") return " period_all=1";
    if (command == "acc_externalreport") return " cmd_p1=" + m_clients.File("report.txt");
    return "";
  };
  // The user's work: set up, and the state that must hold while it is up.
  struct Work {
    const char* name;
    int table;
    int row;
    int column;
    const char* keys;      // typed into the cell; none for the card
    bool inputBar;         // the keyboard put in the input bar first
  };
  const Work works[] = {
      {"typed cell with its list", acc::table::kTransactions, 2, dbl::trans::kAccountCredit, "10", false},
      {"typed cell", acc::table::kTransactions, 1, acc::trans::kDescription, "Half typ", false},
      {"input bar", acc::table::kTransactions, 0, acc::trans::kDescription, "Bar", true},
      {"Accounts cell", acc::table::kAccounts, 0, acc::account::kDescription, "Cash", false},
      {"VatCodes cell", acc::table::kVatCodes, 0, acc::vatcode::kDescription, "Reduced", false},
      {"account card", acc::table::kAccountCard, -1, 0, nullptr, false},
  };
  auto* kindB = dynamic_cast<ContBase*>(bookB->GetAction());
  ASSERT_NE(kindB, nullptr);
  for (const char16_t* name : CommandNames()) {
    const std::string command = CStringW(name).ToStdUtf8();
    for (const Work& work : works) {
      SCOPED_TRACE(command + " / " + work.name);
      // A confirmed change of the user's: B has unsaved changes, and a close
      // from another program leaves it open.
      if (!bookB->IsModified()) bookB->SetModified(true);
      BDTView* grid = nullptr;
      std::string typed, stored;
      int cardRows = -1;
      if (work.keys == nullptr) {
        windowB->SetFocus();
        kindB->ShowAccountCards(CStringW(u"1000"), -1);
        PumpFor(20);
        grid = dynamic_cast<BDTView*>(windowB->GetView());
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetDataUnit()->GetId(), acc::table::kAccountCard);
        cardRows = bookB->GetTable(acc::table::kAccountCard)->GetRowCount();
        ASSERT_GT(cardRows, 1);
        ASSERT_TRUE(grid->MoveCursorTo(cardRows - 1, 1));
      } else {
        ASSERT_NE(windowB->ShowDataUnitAt(work.table, -1, 0, 0), nullptr);
        PumpFor(20);
        grid = dynamic_cast<BDTView*>(windowB->GetView());
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->MoveCursorTo(work.row, grid->GetGridColumns().FindColumnIndex(work.column)));
        stored = U(bookB->GetTable(work.table)->GetRows().GetAt(work.row)->GetField(work.column));
        if (work.inputBar) {
          GetTextInputBar()->GetEditCtrl().SetFocus();
          PumpFor(20);
        }
        Type(work.keys);
        PumpFor(20);
        ASSERT_TRUE(grid->GetCursor().IsEditing());
        typed = U(grid->GetCursor().GetEditText());
        ASSERT_NE(typed, stored);
      }
      const int cursorRow = grid->GetCursor().row;
      const int cursorColumn = grid->GetCursor().column;
      QWidget* focus = QApplication::focusWidget();
      QWidget* active = QApplication::activeWindow();
      ClientRun run = StartClient({"--ipc-execute", "cmd=" + command + " cmd_file=" + pathB + optionsOf(command)});
      const std::string answer = Finish(run);
      ASSERT_NE(answer, "no answer");
      // A save under another name gives B the copy's name (as the user's
      // own Save As does): B takes its name back for the next command.
      if (command == "file_saveas" && GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(copy)) == bookB) {
        ASSERT_TRUE(bookB->Save(CStringW::FromStdUtf8(pathB)));
      }
      ASSERT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(pathB)), bookB) << answer;
      EXPECT_EQ(QApplication::focusWidget(), focus) << answer;
      EXPECT_EQ(QApplication::activeWindow(), active) << answer;
      EXPECT_EQ(windowB->GetView(), grid) << answer;
      EXPECT_EQ(grid->GetCursor().row, cursorRow) << answer;
      EXPECT_EQ(grid->GetCursor().column, cursorColumn) << answer;
      if (work.keys == nullptr) {
        EXPECT_EQ(bookB->GetTable(acc::table::kAccountCard)->GetRowCount(), cardRows) << answer;
        continue;
      }
      ASSERT_TRUE(grid->GetCursor().IsEditing()) << answer;
      EXPECT_EQ(U(grid->GetCursor().GetEditText()), typed) << answer;
      EXPECT_EQ(U(bookB->GetTable(work.table)->GetRows().GetAt(work.row)->GetField(work.column)), stored) << answer;
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      PumpFor(20);
      EXPECT_FALSE(grid->GetCursor().IsEditing());
      EXPECT_EQ(U(bookB->GetTable(work.table)->GetRows().GetAt(work.row)->GetField(work.column)), stored);
    }
  }
}

}  // namespace
