// A book closed while code of it waits in a nested loop: for every place
// that opens a modal dialog, a message box, a menu or the preview over a
// book, the book is closed while the loop runs (by another program over the
// command socket, a nightly save and close; by its window's close button;
// by File > Close) and the loop is then ended by each of its buttons. The
// program must live on, the close must not free what the loop's code holds,
// and another book's unsaved change must still be there. A new dialog of a
// book joins the table.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/CmdSocketService.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/owl/TMdi.h"
#include "platform/sys/CommandSocket.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/MsgWin.h"
#include "platform/owl/TListBox.h"
#include "shell/ui/ShellUserDialogs.h"
#include "test_import_ui_support.h"

namespace {

// Accounts 1000 "Bank" and 3000 "Sales" and two transactions between them.
void AddLoopBooks(ContBase& kind) { AddBankAndSales(kind, {u"100.00", u"250.50"}); }

const char kLoopBankText[] =
    "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
    "20240301\t1\tSale one\t1000\t3000\t100.50\r\n";

QWidget* WidgetOfWindow(OWL::TWindow* window) {
  return window != nullptr ? static_cast<QWidget*>(window->GetHandle()) : nullptr;
}

void SendKey(QWidget* target, int key) {
  if (target == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

bool ClickButton(QWidget* loop, const QString& label) {
  if (loop == nullptr) return false;
  for (QAbstractButton* button : loop->findChildren<QAbstractButton*>()) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    if (text == label && button->isVisible() && button->isEnabled()) {
      button->click();
      return true;
    }
  }
  return false;
}

// The visible print preview, or null.
TApxPreviewWin* ShownPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
    if (preview != nullptr && widget->isVisible() && !preview->IsEnded()) return preview;
  }
  return nullptr;
}

QWidget* ShownModal() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

QWidget* ShownPopup() {
  QWidget* popup = QApplication::activePopupWidget();
  return popup != nullptr && popup->isVisible() ? popup : nullptr;
}

// Ends whatever loop is up as Escape does (the preview by its Close).
void Dismiss(QWidget* widget) {
  if (TApxPreviewWin* preview = ShownPreview(); preview != nullptr && widget == WidgetOfWindow(preview)) {
    preview->RouteCommand(CommandIds::kPreviewClose);
    return;
  }
  SendKey(widget, Qt::Key_Escape);
}

// How a case's loop ends, and whether the other book's change stays unsaved
// in memory afterwards (a Close all answered Yes or No goes on to close it,
// as the user chose).
struct LoopEnd {
  const char* name;
  std::function<void(QWidget*)> end;
  bool otherStaysOpen = true;
};

LoopEnd Button(const char* label, bool otherStaysOpen = true) {
  return {label, [label](QWidget* loop) {
            if (!ClickButton(loop, QString::fromUtf8(label))) {
              ADD_FAILURE() << "no button " << label << " in " << loop->windowTitle().toStdString();
              Dismiss(loop);
            }
          },
          otherStaysOpen};
}

LoopEnd Escape() { return {"Escape", [](QWidget* loop) { Dismiss(loop); }}; }

enum class Closer { kSocket, kCloseButton, kFileClose };

const char* CloserName(Closer closer) {
  switch (closer) {
    case Closer::kSocket: return "socket DOC_SAVE and DOC_CLOSE";
    case Closer::kCloseButton: return "window's close button";
    case Closer::kFileClose: return "File > Close";
  }
  return "";
}

class NestedLoopCloses;

// A place that opens a nested loop over the book: how the test starts it
// (it returns once the command has), how it finds the loop once it is up,
// and the ways the loop ends.
struct LoopCase {
  const char* name;
  std::function<void(NestedLoopCloses&)> start;
  std::function<QWidget*()> loop;
  std::vector<LoopEnd> ends;
  // Answers a window that comes before the loop (true when it did).
  std::function<bool(QWidget*)> before;
  // The book has an unsaved change of its own before the command.
  bool bookModified = false;
  // Made ready before the program starts (a filter program).
  std::function<void(NestedLoopCloses&)> arrange;
};

class NestedLoopCloses : public ::testing::Test {
 public:
  void TearDown() override { Quit(); }

  // The program ended and everything it installed taken out again.
  void Quit() {
    if (!m_open) return;
    m_open = false;
    dialogs.reset();
    app.reset();
    books.reset();
    resourceDir.reset();
    resources.reset();
    uis.Remove();
  }

  // The other book first, then the book: both open in their windows, the
  // other one with an unsaved change; questions and messages are the
  // program's own boxes.
  void Open() {
    if (m_open) Quit();
    m_open = true;
    books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddLoopBooks, "book.ac2");
    ASSERT_NE(books->kind, nullptr);
    path = books->path;
    otherPath = books->home.Root() + "/other.ac2";
    ASSERT_TRUE(books->document->SaveAs(CStringW::FromStdUtf8(otherPath), false, false));
    books->document.reset();
    WriteFile(books->home.Root() + "/bank.txt", kLoopBankText);
    std::string semicolons = kLoopBankText;
    std::replace(semicolons.begin(), semicolons.end(), '\t', ';');
    WriteFile(books->home.Root() + "/bank.csv", semicolons);
    // The grid's own views (its menu, search, typing and printing).
    ASSERT_NO_FATAL_FAILURE(uis.Install());
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", otherPath, path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
    book = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path));
    other = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(otherPath));
    ASSERT_NE(book, nullptr);
    ASSERT_NE(other, nullptr);
    for (QulDataWindow* shown : GetWindowManager().GetWindows()) {
      if (shown->GetFile() == book) window = shown;
    }
    ASSERT_NE(window, nullptr);
    window->GetParentO()->MoveWindow(0, 0, 1000, 500);
    // The book's transactions in its window, which has the keyboard.
    ASSERT_NE(window->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    PumpFor(20);
    ASSERT_NE(window->GetView(), nullptr);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
    if (GetAppPrinter() != nullptr) GetAppPrinter()->SetOutputFile(CStringW::FromStdUtf8(books->home.Root() + "/printer.pdf"));
    // The other book's unsaved change.
    auto* otherKind = dynamic_cast<ContBase*>(other->GetAction());
    ASSERT_NE(otherKind, nullptr);
    otherKind->GetTransactions()->GetRows().GetAt(0)->SetField(acc::trans::kDescription, CStringW(u"Unsaved change"));
    other->SetModified(true);
    dialogs = std::make_unique<ShellDialogsScope>();
    GetMsgMgr()->showDialog = true;
  }

  static std::string Send(const std::string& text) {
    sys::CommandRequest request;
    request.kind = sys::cmdsock::Kind::kExecute;
    request.topic = sys::cmdsock::Topic::kConnect;
    request.text = text;
    const sys::CommandAnswer answer = AnswerCommandRequest(request);
    return std::string(answer.processed ? "processed: " : "refused: ") + answer.text;
  }

  // While the loop runs: the book closed the closer's way.
  void CloseBook(Closer closer) {
    switch (closer) {
      case Closer::kSocket:
        saveAnswer = Send("DOC_SAVE;" + path);
        closeAnswer = Send("DOC_CLOSE;" + path);
        break;
      case Closer::kCloseButton:
        if (auto* child = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) child->EvSysCommand(OWL::SC_CLOSE);
        break;
      case Closer::kFileClose: window->EvCommand(CommandIds::kClose, nullptr, 0); break;
    }
  }

  // One run: the command started, the book closed while its loop runs, the
  // loop ended, and every later window dismissed (a deferred question is
  // answered Cancel). Answers the loop's title, empty when it never showed.
  std::string Run(const LoopCase& c, Closer closer, const LoopEnd& end) {
    if (c.bookModified) {
      book->SetModified(true);
    }
    int phase = 0;  // 0 waiting for the loop, 1 closed, 2 ended
    QPointer<QWidget> loop;
    std::string title;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (phase == 0) {
        QWidget* up = c.loop();
        if (up == nullptr || !up->isVisible()) return;
        loop = up;
        // A pop-up menu has no title: the program names its loop "Menu".
        // A message box goes by its question, not its caption (the
        // program's name).
        auto* box = qobject_cast<QMessageBox*>(up);
        title = qobject_cast<QMenu*>(up) != nullptr ? std::string("Menu")
                : box != nullptr                    ? box->text().split(QLatin1Char('\n')).front().toStdString()
                                                    : up->windowTitle().toStdString();
        phase = 1;
        CloseBook(closer);
      } else if (phase == 1) {
        phase = 2;
        if (loop != nullptr) end.end(loop);
      }
    });
    // Anything else that shows is dismissed, so that a run ends.
    QTimer sweeper;
    sweeper.setInterval(5);
    QObject::connect(&sweeper, &QTimer::timeout, [&] {
      for (QWidget* shown : {ShownPopup(), ShownModal(), ShownPreview() ? WidgetOfWindow(ShownPreview()) : nullptr}) {
        if (shown == nullptr || (shown == loop.data() && phase < 2)) continue;
        if (phase == 0 && (c.loop() == shown || (c.before && c.before(shown)))) continue;
        swept.push_back(shown->windowTitle().toStdString());
        Dismiss(shown);
        return;
      }
    });
    driver.start();
    sweeper.start();
    c.start(*this);
    // The top level: what waited for it runs now.
    PumpFor(60);
    driver.stop();
    sweeper.stop();
    return phase == 2 ? title : std::string();
  }

  // The other book: still open, its change still there and unsaved.
  void ExpectOtherKept() {
    ListaCartelle* documents = GetListaCartelle();
    ASSERT_NE(documents, nullptr);
    QulCartella* still = documents->FindOpenFile(CStringW::FromStdUtf8(otherPath));
    ASSERT_EQ(still, other);
    EXPECT_TRUE(still->IsModified());
    auto* otherKind = dynamic_cast<ContBase*>(still->GetAction());
    ASSERT_NE(otherKind, nullptr);
    EXPECT_EQ(Utf8(otherKind->GetTransactions()->GetRows().GetAt(0)->GetField(acc::trans::kDescription)),
              "Unsaved change");
  }

  std::unique_ptr<ImportUiBooks> books;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<ShellDialogsScope> dialogs;
  std::string path;
  std::string otherPath;
  QulCartella* book = nullptr;
  QulCartella* other = nullptr;
  QulDataWindow* window = nullptr;
  std::string saveAnswer;
  std::string closeAnswer;
  std::vector<std::string> swept;
  std::unique_ptr<TempFolder> resources;
  std::unique_ptr<ScopedEnv> resourceDir;

 private:
  BookWindowUis uis;
  bool m_open = false;
};

void Command(NestedLoopCloses& t, unsigned id) { t.window->EvCommand(id, nullptr, 0); }

std::function<void(NestedLoopCloses&)> CommandOf(unsigned id) {
  return [id](NestedLoopCloses& t) { Command(t, id); };
}

// The modal window of that dialog class, once up.
template <class Dialog>
std::function<QWidget*()> ModalOf() {
  return []() -> QWidget* {
    QWidget* modal = ShownModal();
    return modal != nullptr && dynamic_cast<Dialog*>(OWL::TWindow::GetWindowPtr(modal)) != nullptr ? modal : nullptr;
  };
}

// The modal window whose title is that, once up.
std::function<QWidget*()> ModalTitled(const char* title) {
  return [title]() -> QWidget* {
    QWidget* modal = ShownModal();
    return modal != nullptr && modal->windowTitle() == QString::fromUtf8(title) ? modal : nullptr;
  };
}

// A message box whose text holds that, once up.
std::function<QWidget*()> BoxSaying(const char* text) {
  return [text]() -> QWidget* {
    auto* box = qobject_cast<QMessageBox*>(ShownModal());
    return box != nullptr && box->text().contains(QString::fromUtf8(text)) ? box : nullptr;
  };
}

// The import dialog answered: the text file with column headers, bank.txt.
bool AnswerImportDialog(QWidget* shown, int source, const char16_t* name) {
  auto* dialog = dynamic_cast<Dlg_ImportaFile*>(OWL::TWindow::GetWindowPtr(shown));
  if (dialog == nullptr) return false;
  if (dialog->IsWindow() && shown->property("answered").isValid()) return true;
  shown->setProperty("answered", true);
  ImportUiSelectRow(*dialog, Dlg_ImportaFile::kSourceList, source);
  SetDlgItemString(dialog, Dlg_ImportaFile::kFileName, CStringW(name));
  PressDlgButton(*dialog, IDOK);
  return true;
}

std::vector<LoopCase> LoopCases() {
  return {
      {"File and accounting properties", CommandOf(CommandIds::kFileProperties),
       ModalTitled("File and accounting properties"), {Button("OK"), Escape()}},
      {"Save As", CommandOf(CommandIds::kSaveAs), [] { return ShownModal(); },
       {Escape(), {"Save", [](QWidget* loop) {
                     // A new name in the book's folder, then the dialog's Save.
                     auto* name = loop->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     auto* dialog = qobject_cast<QDialog*>(loop);
                     ASSERT_NE(name, nullptr);
                     ASSERT_NE(dialog, nullptr);
                     name->setText(QStringLiteral("copy.ac2"));
                     dialog->accept();
                   }}}},
      {"Create New Year", CommandOf(CommandIds::kCreateNewYear), ModalTitled("Carry forward new balances"),
       {Button("OK"), Escape()}},
      {"Add new functionalities", CommandOf(CommandIds::kAddNewFunctionalities), [] { return ShownModal(); },
       {Button("OK"), Escape()}},
      {"Grid context menu", CommandOf(CommandIds::kContextMenuKey), [] { return ShownPopup(); },
       {Escape(), {"first item", [](QWidget* menu) {
                     SendKey(menu, Qt::Key_Down);
                     SendKey(menu, Qt::Key_Return);
                   }}}},
      {"Print preview", CommandOf(CommandIds::kPrintPreview),
       []() -> QWidget* { return ShownPreview() ? WidgetOfWindow(ShownPreview()) : nullptr; },
       {{"Close", [](QWidget*) { ShownPreview()->RouteCommand(CommandIds::kPreviewClose); }},
        {"Setup", [](QWidget*) { ShownPreview()->RouteCommand(CommandIds::kPreviewSetup); }}},
       // The layout's progress box comes first and ends by itself.
       [](QWidget* shown) { return shown->windowTitle() == QStringLiteral("Layouting in progress"); }},
      {"Edit > Search", CommandOf(CommandIds::kSearch), [] { return ShownModal(); }, {Button("Find"), Escape()}},
      {"Search for transaction difference", CommandOf(CommandIds::kSearchDifference), [] { return ShownModal(); },
       {Button("OK"), Escape()}},
      {"Invalid date typed in the grid",
       [](NestedLoopCloses& t) {
         auto* grid = dynamic_cast<BDTView*>(t.window->GetView());
         ASSERT_NE(grid, nullptr);
         const int column = grid->GetGridColumns().FindColumnIndex(acc::trans::kDate);
         ASSERT_GE(column, 0);
         grid->MoveCursorTo(0, column);
         t.window->SetFocus();
         PumpFor(5);
         for (char c : std::string("31.13.2024")) {
           GetMsgMgr()->BeginUserAction();
           QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
           QApplication::sendEvent(QApplication::focusWidget(), &press);
         }
         GetMsgMgr()->BeginUserAction();
         SendKey(QApplication::focusWidget(), Qt::Key_Return);
       },
       [] { return ShownModal(); }, {Button("OK"), Escape()}},
      {"Close all asks Save changes?",
       [](NestedLoopCloses&) {
         if (ShBaseClient* client = GetShBaseClient()) client->EvCommand(CommandIds::kCloseAll, nullptr, 0);
       },
       BoxSaying("Save changes?"), {Button("Yes", false), Button("No", false), Button("Cancel")}},
      {"File > Close asks Save changes?", CommandOf(CommandIds::kClose), BoxSaying("Save changes?"),
       {Button("Yes"), Button("No"), Button("Cancel")}, nullptr, true},
      {"Import: transaction options", CommandOf(CommandIds::kImportToAccounting), ModalTitled("Import transactions"),
       {Button("OK"), Escape()},
       [](QWidget* shown) { return AnswerImportDialog(shown, 5, u"bank.txt"); }},
      {"Import: the filter program's wait box", CommandOf(CommandIds::kImportToAccounting),
       []() -> QWidget* {
         QWidget* modal = ShownModal();
         return modal != nullptr && modal->objectName() == QStringLiteral("FilterWaitBox") ? modal : nullptr;
       },
       {Escape(), {"the filter's end", [](QWidget*) {}}},
       [](QWidget* shown) { return AnswerImportDialog(shown, 6, u"bank.csv"); }, false,
       // A filter of the tools folder that takes a second.
       [](NestedLoopCloses& t) {
         t.resources = std::make_unique<TempFolder>();
         std::filesystem::create_directory_symlink(GetResourceFolder() + "lang", t.resources->File("lang"));
         std::filesystem::create_directories(t.resources->File("ExternalTools"));
         WriteFile(t.resources->File("ExternalTools/bank.ini"),
                   "description=Bank with semicolons\ntask=import_transactions\n");
         WriteFile(t.resources->File("ExternalTools/regextool.exe"),
                   "#!/bin/sh\nsleep 1\ntr ';' '\\t' < \"$1\" > \"$2\"\n");
         ::chmod(t.resources->File("ExternalTools/regextool.exe").c_str(), 0755);
         t.resourceDir = std::make_unique<ScopedEnv>("QUILLO_RESOURCE_DIR", t.resources->Path());
       }},
  };
}

const LoopCase* FindLoopCase(const std::string& name) {
  static const std::vector<LoopCase> cases = LoopCases();
  for (const LoopCase& c : cases) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::vector<std::string> LoopCaseNames() {
  std::vector<std::string> names;
  for (const LoopCase& c : LoopCases()) names.emplace_back(c.name);
  return names;
}

class EveryNestedLoop : public NestedLoopCloses, public ::testing::WithParamInterface<std::string> {};

// Each way of closing, each way of ending the loop: the program lives, a
// script's close is refused naming the window, and the other book keeps its
// unsaved change.
TEST_P(EveryNestedLoop, ABookClosedWhileItsLoopRunsIsNotFreedUnderIt) {
  const LoopCase* c = FindLoopCase(GetParam());
  ASSERT_NE(c, nullptr);
  for (const LoopEnd& end : c->ends) {
    for (Closer closer : {Closer::kSocket, Closer::kCloseButton, Closer::kFileClose}) {
      SCOPED_TRACE(std::string("closed by the ") + CloserName(closer) + ", ended by " + end.name);
      if (c->arrange) c->arrange(*this);
      Open();
      if (HasFatalFailure()) return;
      saveAnswer.clear();
      closeAnswer.clear();
      swept.clear();
      const std::string title = Run(*c, closer, end);
      std::string others;
      for (const std::string& t : swept) others += "[" + t + "]";
      EXPECT_FALSE(title.empty()) << "the loop never showed; dismissed: " << others;
      if (closer == Closer::kSocket) {
        EXPECT_EQ(saveAnswer, "processed: ");
        EXPECT_EQ(closeAnswer, "refused: 019: COMMAND ERROR:The book is in use in the window: " + title);
      }
      if (end.otherStaysOpen) ExpectOtherKept();
      Quit();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, EveryNestedLoop, ::testing::ValuesIn(LoopCaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Menus of the menu bar open in the main loop, and Qt may show a modal
// window or the window manager its menu without any loop the program counts:
// the user is working there all the same. Every menu of the book's bar,
// opened by its Alt+letter, and of the messages window's bar; a modal window
// Qt shows; the window manager's menu of the frame (as the X server tells
// it: the keyboard taken by a grab, given back when the menu closes). While
// each is up another program's close and row deletion are refused naming
// it, and both books stay as they were; afterwards the close runs.
class ShownWithoutALoop : public NestedLoopCloses {
 public:
  QMenuBar* Bar() {
    auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
    return frame != nullptr ? frame->findChild<QMenuBar*>() : nullptr;
  }
  // The mnemonic letters of the bar's menus, as shown now.
  std::vector<QChar> Letters() {
    std::vector<QChar> letters;
    QMenuBar* bar = Bar();
    if (bar == nullptr) return letters;
    for (QAction* action : bar->actions()) {
      const QString text = action->text();
      const int at = text.indexOf(QLatin1Char('&'));
      if (action->isVisible() && action->menu() != nullptr && at >= 0 && at + 1 < text.size()) {
        letters.push_back(text.at(at + 1).toLower());
      }
    }
    return letters;
  }
  std::string DeleteFirstRow() {
    return Send("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path);
  }
  // The refusals while it is shown, then the book as it was.
  void ExpectRefused(const std::string& name) {
    EXPECT_EQ(DeleteFirstRow(), "refused: 019: COMMAND ERROR:The book is in use in the window: " + name);
    EXPECT_EQ(Send("DOC_CLOSE;" + path), "refused: 019: COMMAND ERROR:The book is in use in the window: " + name);
    ASSERT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path)), book);
    auto* kind = dynamic_cast<ContBase*>(book->GetAction());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetTransactions()->GetRows().GetCount(), 2);
    ExpectOtherKept();
  }
  void ActivateFrame() {
    auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
    frame->activateWindow();
    PumpUntil([frame] { return QApplication::activeWindow() == frame; }, 1000);
  }
};

TEST_F(ShownWithoutALoop, EveryMenuOfTheBarAQtModalAndTheWindowManagersMenuRefuseScriptCloses) {
  Open();
  if (HasFatalFailure()) return;
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  ASSERT_NE(frame, nullptr);
  frame->show();
  ActivateFrame();
  ASSERT_EQ(QApplication::activeWindow(), frame);
  const std::vector<QChar> bookLetters = Letters();
  // File, Edit, Data, Format, Tools, the book's own menus, Window, Help.
  ASSERT_GE(bookLetters.size(), 6u);
  std::vector<std::string> opened;
  for (QChar letter : bookLetters) {
    SCOPED_TRACE(std::string("Alt+") + letter.toLatin1());
    window->SetFocus();
    QTest::keyClick(frame, letter.toLatin1(), Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    opened.push_back(menu->title().toStdString());
    ExpectRefused("Menu");
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(Bar(), Qt::Key_Escape);
    PumpFor(20);
    ActivateFrame();
  }
  EXPECT_EQ(opened.size(), bookLetters.size());

  // A modal window of Qt's own, with no loop of the program's.
  {
    QDialog modal(frame);
    modal.setWindowTitle(QStringLiteral("Print"));
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(PumpUntil([&modal] { return QApplication::activeModalWidget() == &modal; }));
    ExpectRefused("Print");
    modal.hide();
    PumpFor(20);
  }

  // The window manager's menu of the frame: the X server's focus events of
  // the frame's window, the keyboard taken by its grab and given back.
  const auto focusEvent = [](uint8_t type, uint8_t mode) {
    uint8_t event[32] = {};
    event[0] = type;
    event[1] = 3;  // NotifyNonlinear
    event[8] = mode;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), event, &result);
  };
  focusEvent(10, 1);  // FocusOut, NotifyGrab
  ExpectRefused("Window menu");
  focusEvent(9, 2);  // FocusIn, NotifyUngrab
  PumpFor(10);

  // The messages window's bar (File, Tools, Window, Help): its menus too.
  if (ShBaseClient* client = GetShBaseClient()) client->EvCommand(CommandIds::kMessageWindow, nullptr, 0);
  ASSERT_TRUE(PumpUntil([this] { return Letters().size() == 4u; }));
  ActivateFrame();
  for (QChar letter : Letters()) {
    SCOPED_TRACE(std::string("messages window, Alt+") + letter.toLatin1());
    QTest::keyClick(frame, letter.toLatin1(), Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ExpectRefused("Menu");
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(Bar(), Qt::Key_Escape);
    PumpFor(20);
    ActivateFrame();
  }

  // Nothing shown: the script's row deletion and close run.
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(DeleteFirstRow(), "processed: ");
  EXPECT_EQ(Send("DOC_SAVE;" + path), "processed: ");
  EXPECT_EQ(Send("DOC_CLOSE;" + path), "processed: ");
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path)), nullptr);
  ExpectOtherKept();
}

// What another program's command says goes to its answer and its log: the
// user's messages window lists what it listed, line for line, after a
// command that ran, one whose import refused a row and one refused before
// it ran (whose log names only its own error). Only the message of a book
// a command closed goes, with that book.
TEST_F(NestedLoopCloses, AnotherProgramsCommandLeavesTheUsersMessagesWindowAsItWas) {
  Open();
  if (HasFatalFailure()) return;
  MsgWin* messagesWindow = GetShBaseClient() != nullptr ? GetShBaseClient()->GetMessageWindow() : nullptr;
  ASSERT_NE(messagesWindow, nullptr);
  OWL::TListBox* list = messagesWindow->GetListBox();
  const auto lines = [list] {
    std::vector<std::string> shown;
    for (int i = 0; i < list->GetCount(); ++i) shown.push_back(Utf8(list->GetString(i)));
    return shown;
  };
  auto* bookKind = dynamic_cast<ContBase*>(book->GetAction());
  auto* otherKind = dynamic_cast<ContBase*>(other->GetAction());
  ASSERT_NE(bookKind, nullptr);
  ASSERT_NE(otherKind, nullptr);
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(true);
  {
    MsgMgr::NoDialogScope noBox(messages);
    messages->AddMsgIdItemOnly(CStringW(u"note"), StringIds::kMsgFileNotFound);
    messages->AddMsgId(otherKind->GetTransactions(), CStringW(u"120.00x"), 3026, 0, dbl::trans::kAmount);
    messages->AddMsgId(bookKind->GetTransactions(), CStringW(u"7y"), 3026, 1, dbl::trans::kAmount);
  }
  const std::vector<std::string> users = lines();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0], "[Transactions : Row 2, Column Amount] \"7y\" Must be a numeric value");
  const auto expectKept = [&](const std::vector<std::string>& expected) {
    EXPECT_EQ(lines(), expected);
    ASSERT_EQ(messages->GetCount(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
      TipoMessaggio message = *messages->GetMessage(n);
      EXPECT_EQ(Utf8(message.FormatText(false)), expected[n]);
    }
  };

  EXPECT_EQ(Send("cmd=calc_all cmd_file=" + path), "processed: ");
  expectKept(users);

  const std::string rows = books->home.Root() + "/refused.txt";
  const std::string log = books->home.Root() + "/import.log";
  WriteFile(rows, "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                  "20240302\t2\tRefused\t1000\t3000\t12x\r\n"
                  "20240303\t3\tTaken\t1000\t3000\t5.00\r\n");
  const std::string imported =
      Send("cmd=import cmd_file=" + path + " cmd_table=Transactions cmd_p1=" + rows + " log_file=" + log);
  EXPECT_EQ(imported.rfind("refused: 016: COMMAND ERROR:Rows refused by the import: 1", 0), 0u) << imported;
  const std::string logText = ReadFile(log);
  EXPECT_NE(logText.find("\"12x\""), std::string::npos) << logText;
  EXPECT_EQ(logText.find("7y"), std::string::npos) << logText;
  expectKept(users);

  const std::string refusedLog = books->home.Root() + "/refused.log";
  EXPECT_EQ(Send("cmd=calc_all cmd_file=" + path + " cmd_table=Transactions log_file=" + refusedLog),
            "refused: 010: COMMAND ERROR:Parameter not valid: cmd_table (calc_all does not read this option)");
  EXPECT_EQ(ReadFile(refusedLog),
            "010: COMMAND ERROR:Parameter not valid: cmd_table (calc_all does not read this option)\n");
  expectKept(users);

  // The other book closed by the script: its message goes with it.
  EXPECT_EQ(Send("DOC_SAVE;" + otherPath), "processed: ");
  EXPECT_EQ(Send("DOC_CLOSE;" + otherPath), "processed: ");
  ASSERT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(otherPath)), nullptr);
  expectKept({users[0], users[2]});
  // The book's message still leads to its row.
  messagesWindow->ShowMessageCell(0);
  PumpFor(20);
}

// A key with Alt or Ctrl that neither the menu bar (a mnemonic) nor an
// accelerator takes types nothing in the grid: no edit of the cell starts,
// nothing opens, the cell keeps its text (Alt+A typed "a" into the cell).
// The letter alone still types.
TEST_F(ShownWithoutALoop, AKeyWithAltOrCtrlThatNothingTakesTypesNothingInTheGrid) {
  Open();
  if (HasFatalFailure()) return;
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  ASSERT_NE(frame, nullptr);
  frame->show();
  ActivateFrame();
  auto* grid = dynamic_cast<BDTView*>(window->GetView());
  ASSERT_NE(grid, nullptr);
  CStringW before;
  ASSERT_TRUE(grid->GetCurrentCellText(before));
  const std::vector<QChar> taken = Letters();
  ASSERT_GE(taken.size(), 6u);
  const auto focusGrid = [this] {
    window->SetFocus();
    return PumpUntil([this] { return OWL::TWindow::GetFocus() == window; });
  };
  struct Key {
    char letter;
    Qt::KeyboardModifiers modifiers;
  };
  std::vector<Key> keys;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (std::find(taken.begin(), taken.end(), QChar(letter)) == taken.end()) keys.push_back({letter, Qt::AltModifier});
  }
  ASSERT_GE(keys.size(), 10u);
  keys.push_back({'7', Qt::AltModifier});
  // Letters with Ctrl that no accelerator of the grid or the frame takes.
  for (char letter : {'j', 'k', 'q', '7'}) keys.push_back({letter, Qt::ControlModifier});
  keys.push_back({'a', Qt::ControlModifier | Qt::AltModifier});
  for (const Key& key : keys) {
    SCOPED_TRACE(std::string(key.modifiers & Qt::ControlModifier ? "Ctrl+" : "") +
                 (key.modifiers & Qt::AltModifier ? "Alt+" : "") + key.letter);
    ASSERT_TRUE(focusGrid());
    QTest::keyClick(QApplication::focusWidget(), key.letter, key.modifiers);
    PumpFor(10);
    EXPECT_FALSE(grid->GetCursor().IsEditing());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(OWL::TWindow::GetFocus(), window);
    CStringW now;
    EXPECT_TRUE(grid->GetCurrentCellText(now));
    EXPECT_EQ(Utf8(now), Utf8(before));
    // What a failure opened is closed, so that the next key starts afresh
    // (an edit left open would be committed, and refused, by the next one).
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (grid->GetCursor().IsEditing()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      PumpFor(10);
    }
  }
  // The letter alone begins an edit of the cell with it; Escape ends it.
  ASSERT_TRUE(focusGrid());
  QTest::keyClick(QApplication::focusWidget(), 'q');
  PumpFor(10);
  EXPECT_TRUE(grid->GetCursor().IsEditing());
  EXPECT_EQ(Utf8(grid->GetCursor().GetEditText()), "q");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  PumpFor(10);
  EXPECT_FALSE(grid->GetCursor().IsEditing());
}

// The menu bar is built again at every switch between the book and the
// messages window (whose bar has only File, Tools, Window, Help). Switched
// many times by the keyboard as a user does (Alt+W, M; Alt+W, the book's
// number; Window > Cascade; Clear messages), with every Alt+letter of each
// bar opened and closed in between, each letter opens its own menu and
// nothing the bar or Qt's shortcut map holds is freed under it (the
// sanitizers of the test build stop the run on a freed menu).
TEST_F(ShownWithoutALoop, SwitchingWindowsManyTimesKeepsEveryAltLetterOfEachBar) {
  Open();
  if (HasFatalFailure()) return;
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  ASSERT_NE(frame, nullptr);
  frame->show();
  ActivateFrame();
  // Opens the bar's menu of that letter; the menu shown, or null.
  const auto open = [frame](QChar letter) -> QMenu* {
    QTest::keyClick(frame, letter.toLatin1(), Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible() ? menu : nullptr;
  };
  const auto close = [this](QMenu* menu) {
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(Bar(), Qt::Key_Escape);
    PumpFor(5);
    ActivateFrame();
  };
  // The item of the Window menu whose text holds that, chosen by its letter.
  const auto windowItem = [&](const QString& holding) {
    QMenu* menu = open(QLatin1Char('w'));
    if (menu == nullptr) return false;
    for (QAction* action : menu->actions()) {
      const QString text = action->text();
      const int at = text.indexOf(QLatin1Char('&'));
      if (!QString(text).remove(QLatin1Char('&')).contains(holding) || at < 0 || at + 1 >= text.size()) continue;
      QTest::keyClick(menu, text.at(at + 1).toLower().toLatin1());
      PumpFor(10);
      ActivateFrame();
      return true;
    }
    close(menu);
    return false;
  };
  const auto everyLetter = [&](const std::vector<QChar>& expected) {
    const std::vector<QChar> letters = Letters();
    EXPECT_EQ(letters, expected);
    QMenuBar* bar = Bar();
    for (QChar letter : letters) {
      SCOPED_TRACE(std::string("Alt+") + letter.toLatin1());
      QMenu* menu = open(letter);
      ASSERT_NE(menu, nullptr);
      // The menu of the bar's place with that letter.
      QString title;
      for (QAction* action : bar->actions()) {
        if (action->menu() == menu) title = action->text();
      }
      EXPECT_TRUE(title.toLower().contains(QStringLiteral("&") + letter)) << title.toStdString();
      close(menu);
    }
  };
  const std::vector<QChar> bookLetters = Letters();
  ASSERT_GE(bookLetters.size(), 6u);
  const QString bookName = QString::fromStdString(std::filesystem::path(path).filename().string());
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(windowItem(QStringLiteral("Message window")));
    ASSERT_TRUE(PumpUntil([this] { return Letters().size() == 4u; }));
    everyLetter({QLatin1Char('f'), QLatin1Char('t'), QLatin1Char('w'), QLatin1Char('h')});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(windowItem(QStringLiteral("Clear messages")));
    ASSERT_TRUE(windowItem(bookName));
    ASSERT_TRUE(PumpUntil([&] { return Letters() == bookLetters; }));
    everyLetter(bookLetters);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(windowItem(QStringLiteral("Cascade")));
  }
  // Both books as they were.
  ASSERT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path)), book);
  ExpectOtherKept();
}

// A script opens a book of its own while a menu of the bar is up and closes
// it again before the menu has gone: the close runs, as it does under a
// context menu, a dialog or the preview (nothing of the menu holds a book
// made after it opened), while the book the menu was opened over is still
// refused. A book opened under one menu is not the script's own under the
// next one: its close there is refused.
TEST_F(ShownWithoutALoop, AScriptClosesTheBookItOpenedWhileAMenuOfTheBarIsUp) {
  Open();
  if (HasFatalFailure()) return;
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  ASSERT_NE(frame, nullptr);
  frame->show();
  ActivateFrame();
  const std::vector<QChar> letters = Letters();
  ASSERT_FALSE(letters.empty());
  const std::string own = books->home.Root() + "/own.ac2";
  const std::string kept = books->home.Root() + "/kept.ac2";
  std::filesystem::copy_file(otherPath, own);
  std::filesystem::copy_file(otherPath, kept);
  const auto openMenu = [&]() -> QMenu* {
    window->SetFocus();
    QTest::keyClick(frame, letters.front().toLatin1(), Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible() ? menu : nullptr;
  };
  const auto closeMenu = [&](QMenu* menu) {
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(Bar(), Qt::Key_Escape);
    PumpFor(20);
    ActivateFrame();
  };
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Send("cmd=file_open cmd_p1=noshow cmd_file=" + own), "processed: ");
  EXPECT_EQ(Send("cmd=file_open cmd_p1=noshow cmd_file=" + kept), "processed: ");
  EXPECT_EQ(Send("DOC_CLOSE;" + own), "processed: ");
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(own)), nullptr);
  ExpectRefused("Menu");
  EXPECT_TRUE(menu->isVisible());
  closeMenu(menu);
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Send("DOC_CLOSE;" + kept), "refused: 019: COMMAND ERROR:The book is in use in the window: Menu");
  EXPECT_NE(GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(kept)), nullptr);
  closeMenu(menu);
  EXPECT_EQ(Send("DOC_CLOSE;" + kept), "processed: ");
}

// The book window's system menu (a right click on its title: Restore ...
// Close) runs in a loop of Qt's own: while it is up, another program's
// close and row deletion are refused naming it; once Escape closed it, the
// deletion runs.
TEST_F(ShownWithoutALoop, TheBookWindowsSystemMenuRefusesScriptCloses) {
  Open();
  if (HasFatalFailure()) return;
  auto* frame = static_cast<QWidget*>(GetShBaseFrame()->GetHandle());
  ASSERT_NE(frame, nullptr);
  frame->show();
  ActivateFrame();
  auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(window->GetParentO()->GetHandle()));
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->systemMenu(), nullptr);
  int seen = 0;
  QTimer driver;
  driver.setInterval(5);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible() || seen > 0) return;
    ++seen;
    EXPECT_EQ(menu, sub->systemMenu());
    ExpectRefused("Menu");
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  driver.start();
  // The right click on the title as the window gets it (the offscreen
  // platform makes no context menu event of a click).
  const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
  const QPoint at(sub->width() / 2, title / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, sub->mapToGlobal(at));
  QApplication::sendEvent(sub, &click);
  PumpUntil([&seen] { return seen > 0 && QApplication::activePopupWidget() == nullptr; }, 2000);
  driver.stop();
  EXPECT_EQ(seen, 1);
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(DeleteFirstRow(), "processed: ");
}

}  // namespace
