// The window's save of a book whose file another program changed since it
// was opened: the save is refused and nothing is written over the other
// program's file, and the window offers what editors offer: the changes
// under another name (Save As), the book reloaded from the disk with the
// changes lost, or Cancel, which is the box's default and loses neither.
//
// Two programs: this test's process is the window program (its frame and
// book window, the real boxes and file dialog, offscreen). The other
// program's version is made by the built program's command line on a copy
// of the book and put over the book by cp, a writer that does not ask for
// the book lock (as a file synchroniser or a restore does).
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "../grid_ui/test_grid_user_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/ImportExportUi.h"
#include "report/ui/ReportUi.h"
#include "shell/CommandIds.h"
#include "shell/ui/ShellUserDialogs.h"
#include "test_import_ui_support.h"

extern char** environ;

namespace {

using gridtest::Key;

const char kOfferText[] = "was changed by another program since it was opened here";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Three sales, documents 100 to 102, described "Sale".
void AddSales(ContBase& kind) { AddBankAndSales(kind, {u"100.00", u"250.50", u"75.25"}, 100); }

// How the user starts the save, and which button of the offer they press.
enum class Start { kSave, kSaveAsOntoItself, kClose };
enum class Answer { kSaveElsewhere, kReload, kCancel };

struct OfferCase {
  const char* name;
  Start start;
  Answer answer;
};

class ChangedOnDisk : public ::testing::TestWithParam<OfferCase> {
 protected:
  void SetUp() override {
    books = std::make_unique<ImportUiBooks>(TipoCartella(100, 100, 100), &AddSales, "A.ac2");
    ASSERT_NE(books->kind, nullptr);
    path = books->path;
    books->document.reset();
    ASSERT_NO_FATAL_FAILURE(uis.Install());
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    book = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path));
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->IsReadOnly());
    window = WindowOf(book);
    ASSERT_NE(window, nullptr);
    window->GetParentO()->MoveWindow(0, 0, 1000, 500);
    ASSERT_NE(window->ShowDataUnitAt(acc::table::kTransactions, -1, 0, 0), nullptr);
    PumpFor(20);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
    // The real boxes and file dialog, as the program shows them.
    dialogs = std::make_unique<ShellDialogsScope>();
  }

  void TearDown() override {
    dialogs.reset();
    app.reset();
    books.reset();
    uis.Remove();
  }

  static QulDataWindow* WindowOf(QulCartella* file) {
    for (QulDataWindow* shown : GetWindowManager().GetWindows()) {
      if (shown->GetFile() == file) return shown;
    }
    return nullptr;
  }

  // A program run to its end while this program's events go on; its exit
  // code (-1 when it did not end by itself) and its standard output.
  int Run(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    const std::string out = m_outputs.File("out" + std::to_string(m_runs++) + ".txt");
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (!PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120000)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    if (output != nullptr) *output = ReadBytes(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What the command line reads of a saved book.
  std::string Cell(const std::string& file, int row, const std::string& column) {
    std::string out;
    const int code = Run({QUILLO_PROGRAM, "-cmd=get_cell", "-cmd_file=" + file, "-cmd_table=Transactions",
                          "-cmd_row=" + std::to_string(row), "-cmd_column=" + column, "-cmd_exit=1"},
                         &out);
    return code == 0 ? out : "answer " + std::to_string(code);
  }
  int SavedRows(const std::string& file) {
    std::string out;
    const int code = Run({QUILLO_PROGRAM, "-cmd=get_tableinfo", "-cmd_file=" + file, "-cmd_table=Transactions",
                          "-cmd_exit=1"},
                         &out);
    const std::string head = "LineCount\t";
    if (code != 0 || out.compare(0, head.size(), head) != 0) return -1;
    return std::stoi(out.substr(head.size()));
  }

  // The other program's version: the command line deletes the third sale
  // of a copy, and cp writes that copy over the book. Its bytes.
  std::string AnotherProgramWritesTheBook() {
    const std::string copy = m_outputs.File("other.ac2");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Run({QUILLO_PROGRAM, "-cmd=deletelines", "-cmd_file=" + copy, "-cmd_table=Transactions", "-cmd_p1=3",
                   "-cmd_p2=1", "-cmd_exit=1"}),
              0);
    EXPECT_EQ(Run({"cp", copy, path}), 0);
    return ReadBytes(copy);
  }

  // The user's change: the first sale's description typed as "Mine".
  void UserTypesMine() {
    auto* grid = dynamic_cast<BDTView*>(window->GetView());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->MoveCursorTo(0, grid->GetGridColumns().FindColumnIndex(acc::trans::kDescription)));
    for (char c : std::string("Mine")) Key(0, QString(QChar(c)));
    Key(Qt::Key_Return);
    PumpFor(20);
    ASSERT_TRUE(book->IsModified());
    ASSERT_EQ(Description(book, 0), "Mine");
  }
  static std::string Description(QulCartella* file, int row) {
    const Riga* line = file->GetTable(acc::table::kTransactions)->GetRows().GetAt(row);
    return line != nullptr ? line->GetField(acc::trans::kDescription).ToStdUtf8() : "(no row)";
  }

  std::unique_ptr<ImportUiBooks> books;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<ShellDialogsScope> dialogs;
  std::string path;
  QulCartella* book = nullptr;
  QulDataWindow* window = nullptr;
  BookWindowUis uis;
  TempFolder m_outputs;
  int m_runs = 0;
};

// A button's text as the user reads it ("&" marks dropped).
std::string Shown(const QAbstractButton* button) {
  return button != nullptr ? button->text().remove(QLatin1Char('&')).toStdString() : "(none)";
}

// Answers each box and file dialog of the save as the user of the case
// does, recording what each showed.
class Answerer {
 public:
  Answerer(const OfferCase& c, std::string otherName) : m_case(c), m_otherName(std::move(otherName)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
    m_timer.start();
  }

  std::vector<std::string> seen;     // each box's first line, or "file dialog"
  std::string offerDefault;          // the default button of the offer
  std::vector<std::string> offerButtons;  // in the order of their names
  std::string offerText;

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == m_handled) return;
    m_handled = modal;
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      seen.push_back("file dialog");
      // Save As of the case: the book's own name onto itself the first
      // time, another name after the offer.
      const bool first = std::count(seen.begin(), seen.end(), "file dialog") == 1;
      const bool ontoItself = m_case.start == Start::kSaveAsOntoItself && first;
      files->selectFile(QString::fromStdString(ontoItself ? m_ownName : m_otherName));
      // QFileDialog::accept, as its Save button, once this step has
      // returned: it may ask before replacing a file, in a loop of its own
      // that this timer must still answer.
      QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    const std::string text = box->text().toStdString();
    seen.push_back(text.substr(0, text.find('\n')));
    if (text.find(kOfferText) != std::string::npos) {
      offerText = text;
      offerDefault = Shown(box->defaultButton());
      offerButtons.clear();
      for (QAbstractButton* button : box->buttons()) offerButtons.push_back(Shown(button));
      std::sort(offerButtons.begin(), offerButtons.end());
      const std::string wanted = m_case.answer == Answer::kSaveElsewhere ? "Save As..."
                                 : m_case.answer == Answer::kReload     ? "Reload and lose my changes"
                                                                        : "Cancel";
      for (QAbstractButton* button : box->buttons()) {
        if (Shown(button) == wanted) {
          button->click();
          return;
        }
      }
      box->reject();
      return;
    }
    // "Save changes?" of the close, and the file dialog's question before
    // replacing the book's own file: Yes.
    for (QAbstractButton* button : box->buttons()) {
      if (box->standardButton(button) == QMessageBox::Yes) {
        button->click();
        return;
      }
    }
    box->reject();
  }

 public:
  std::string m_ownName;

 private:
  OfferCase m_case;
  std::string m_otherName;
  QPointer<QWidget> m_handled;  // the box or dialog answered last (still closing)
  QTimer m_timer;
};

// Regression: a save over a file another program wrote since the book was
// opened was refused with a message only, and the user had no way on but
// to lose one side. The save writes nothing over the other program's file
// (byte for byte), and the offer's default is Cancel, which loses neither
// side; Save As writes the user's changes under the new name; Reload shows
// the version on disk, not modified; closing with Reload closes the book
// without writing.
TEST_P(ChangedOnDisk, TheSaveOffersAnotherNameOrReloadAndWritesNothingOverTheFile) {
  const OfferCase& c = GetParam();
  UserTypesMine();
  const std::string theirs = AnotherProgramWritesTheBook();
  ASSERT_EQ(ReadBytes(path), theirs);

  const std::string elsewhere = books->home.Root() + "/mine.ac2";
  Answerer answers(c, elsewhere);
  answers.m_ownName = path;
  const unsigned command =
      c.start == Start::kSave ? CommandIds::kSave : c.start == Start::kSaveAsOntoItself ? CommandIds::kSaveAs
                                                                                         : CommandIds::kClose;
  window->EvCommand(command, nullptr, 0);
  PumpFor(50);

  // The offer was made, with Cancel its default, and the other program's
  // file is as it wrote it.
  EXPECT_NE(answers.offerText.find(path + "\nwas changed by another program since it was opened here"),
            std::string::npos)
      << answers.offerText;
  EXPECT_EQ(answers.offerDefault, "Cancel");
  EXPECT_EQ(answers.offerButtons, (std::vector<std::string>{"Cancel", "Reload and lose my changes", "Save As..."}));
  EXPECT_EQ(ReadBytes(path), theirs);

  ListaCartelle* documents = GetListaCartelle();
  switch (c.answer) {
    case Answer::kCancel: {
      // Both sides kept: the window's book with its change, modified.
      ASSERT_EQ(documents->FindOpenFile(CStringW::FromStdUtf8(path)), book);
      EXPECT_TRUE(book->IsModified());
      EXPECT_EQ(Description(book, 0), "Mine");
      EXPECT_EQ(book->GetTable(acc::table::kTransactions)->GetRowCount(), 3);
      EXPECT_NE(WindowOf(book), nullptr);
      break;
    }
    case Answer::kSaveElsewhere: {
      // The user's version under the new name; the book is now that file.
      EXPECT_EQ(Cell(elsewhere, 1, "Description"), "Mine\n");
      EXPECT_EQ(SavedRows(elsewhere), 3);
      if (c.start == Start::kClose) {
        EXPECT_EQ(documents->GetCount(), 0);
      } else {
        ASSERT_EQ(documents->FindOpenFile(CStringW::FromStdUtf8(elsewhere)), book);
        EXPECT_FALSE(book->IsModified());
      }
      break;
    }
    case Answer::kReload: {
      if (c.start == Start::kClose) {
        // Closing: the changes go with the book, nothing is written.
        EXPECT_EQ(documents->GetCount(), 0);
        break;
      }
      // The version on disk, read again and shown, not modified.
      ASSERT_TRUE(PumpUntil([&] {
        QulCartella* open = documents->FindOpenFile(CStringW::FromStdUtf8(path));
        return open != nullptr && open->GetTable(acc::table::kTransactions)->GetRowCount() == 2;
      }));
      QulCartella* reread = documents->FindOpenFile(CStringW::FromStdUtf8(path));
      EXPECT_EQ(documents->GetCount(), 1);
      EXPECT_FALSE(reread->IsModified());
      EXPECT_FALSE(reread->IsReadOnly());
      EXPECT_EQ(Description(reread, 0), "Sale");
      EXPECT_NE(WindowOf(reread), nullptr);
      break;
    }
  }
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_EQ(SavedRows(path), 2);
  EXPECT_EQ(Cell(path, 1, "Description"), "Sale\n");
}

INSTANTIATE_TEST_SUITE_P(
    EverySaveOfTheWindow, ChangedOnDisk,
    ::testing::Values(OfferCase{"SaveThenCancel", Start::kSave, Answer::kCancel},
                      OfferCase{"SaveThenAnotherName", Start::kSave, Answer::kSaveElsewhere},
                      OfferCase{"SaveThenReload", Start::kSave, Answer::kReload},
                      OfferCase{"SaveAsOntoItselfThenCancel", Start::kSaveAsOntoItself, Answer::kCancel},
                      OfferCase{"SaveAsOntoItselfThenReload", Start::kSaveAsOntoItself, Answer::kReload},
                      OfferCase{"CloseThenCancel", Start::kClose, Answer::kCancel},
                      OfferCase{"CloseThenAnotherName", Start::kClose, Answer::kSaveElsewhere},
                      OfferCase{"CloseThenReload", Start::kClose, Answer::kReload}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}  // namespace
