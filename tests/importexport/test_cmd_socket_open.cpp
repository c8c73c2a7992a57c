// Files opened by the desktop through the command socket: the name the
// desktop hands over is the name of the one file opened, whatever blanks,
// quotes or "key=value" texts it holds; nothing in it becomes an option of
// the command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>

#include "../common/TempFolder.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "../doubleentry/test_old_versions_support.h"
#include "accounting/AccountingIds.h"
#include "document/QulAction.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "test_cmd_books.h"

namespace {

std::string ReadOpenTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The working folder changed for the test's time (the injected names name
// files relative to it).
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingFolder() { std::filesystem::current_path(m_previous); }

 private:
  std::filesystem::path m_previous;
};

// A saved double-entry book with two transactions, open in the program as
// the user left it, and the command socket served on this thread as the
// user-interface thread serves it.
class SocketOpenBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    path = books.dir.File("books.ac2");
    QulCartella* file = cmdtest::SaveCommandBook(books, path, {{"1000", "Cash", "1"}, {"3000", "Sales", "4"}},
                                                 {{"20260105", "Sale 1", "1000", "3000", "100.00"},
                                                  {"20260210", "Sale 2", "1000", "3000", "250.50"}});
    ASSERT_NE(file, nullptr);
    open = file;

    socket = sys::CommandSocketPath(runtime.File("quillo"), "Quillo60");
    server.SetHandler(&AnswerCommandRequest);
    server.SetDispatcher([this](sys::CommandServer::Job job) {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    });
    ASSERT_EQ(server.Start(runtime.File("quillo"), socket), sys::CommandServer::StartStatus::kListening);
  }

  void TearDown() override { server.Stop(); }

  // What the desktop sends for a file it opens.
  sys::CommandAnswer OpenFromDesktop(const std::string& text) {
    return Send(sys::cmdsock::Kind::kExecute, sys::cmdsock::Topic::kSystem, text);
  }

  // A request or command of another program, sent over the socket and
  // answered by the jobs run on this thread.
  sys::CommandAnswer Send(sys::cmdsock::Kind kind, sys::cmdsock::Topic topic, const std::string& text) {
    sys::CommandRequest request;
    request.kind = kind;
    request.topic = topic;
    request.text = text;
    auto answer = std::async(std::launch::async, [this, request] {
      sys::CommandAnswer out;
      out.text = "no answer";
      sys::SendCommandRequest(socket, request, out, std::chrono::milliseconds(20000));
      return out;
    });
    while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
      sys::CommandServer::Job job;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!jobs.empty()) {
          job = std::move(jobs.front());
          jobs.pop_front();
        }
      }
      if (job) job();
    }
    return answer.get();
  }

  int TransactionCount() { return dbltest::Kind(*open).GetTransactions()->GetRows().GetCount(); }

  // Opens a copy of the books under the name, with rows more transactions.
  QulCartella* OpenCopy(const std::string& name, int rows) {
    std::filesystem::copy_file(path, books.dir.File(name));
    bool alreadyOpen = false;
    QulCartella* copy = books.app.Manager().OpenFile(CStringW::FromStdUtf8(books.dir.File(name)), CStringW(),
                                                     alreadyOpen, false);
    if (copy == nullptr) return nullptr;
    RigaList& transactions = dbltest::Kind(*copy).GetTransactions()->GetRows();
    for (int i = 0; i < rows; ++i) {
      transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260301"}, {acc::trans::kDescription, "More"}, {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"}, {dbl::trans::kAmount, "1.00"}}), true);
    }
    // The rows posted as the book posts them (a command ends with the check
    // of double entry, which a row posting nothing fails).
    copy->GetAction()->RecheckAll();
    copy->SetModified(false);
    return copy;
  }

  static int Transactions(QulCartella* file) { return dbltest::Kind(*file).GetTransactions()->GetRows().GetCount(); }

  // The documents open in the program, by full file name, in the order
  // they were opened.
  std::vector<std::string> OpenFiles() {
    std::vector<std::string> names;
    ListaCartelle& manager = books.app.Manager();
    for (int i = manager.GetCount() - 1; i >= 0; --i) names.push_back(manager.GetDocumentAt(i)->GetFileName().ToStdUtf8());
    return names;
  }

  dbltest::DoubleEntryFixture books;
  TempFolder runtime;
  std::string path;
  std::string socket;
  QulCartella* open = nullptr;
  sys::CommandServer server;
  std::mutex mutex;
  std::deque<sys::CommandServer::Job> jobs;
};

// A name made to read as more options: the file of exactly that name is
// opened when it exists and reported missing when not; the open books keep
// their rows and the file named in the name stays as it was.
TEST_F(SocketOpenBooks, FileNamesAreNeverReadAsOptions) {
  ScopedWorkingFolder here(books.dir.Path());
  const std::string deleting = "x\" cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=30 cmd_file=books.ac2 y=\"z.ac2";
  const std::string logging = "a\" log_file=victim.txt x=\"b.ac2";
  const std::string victim = books.dir.File("victim.txt");
  {
    std::ofstream out(victim, std::ios::binary);
    out << "the user's text\n";
  }
  // The first name exists (a copy of the books); the second does not.
  std::filesystem::copy_file(path, books.dir.File(deleting));
  ASSERT_EQ(TransactionCount(), 2);

  // Sent as the clients send it, the relative name resolved in this folder.
  const sys::CommandAnswer opened = OpenFromDesktop(MakeFileOpenRequestText(deleting));
  EXPECT_TRUE(opened.processed) << opened.text;
  EXPECT_EQ(TransactionCount(), 2);
  EXPECT_FALSE(open->IsModified());
  const std::vector<std::string> files = OpenFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], books.dir.File(deleting));

  const sys::CommandAnswer missing = OpenFromDesktop(MakeFileOpenRequestText(logging));
  EXPECT_FALSE(missing.processed);
  EXPECT_EQ(missing.text, "004: COMMAND ERROR:File not found: " + books.dir.File(logging));
  EXPECT_EQ(ReadOpenTestFile(victim), "the user's text\n");
  EXPECT_EQ(OpenFiles().size(), 2u);
  EXPECT_EQ(TransactionCount(), 2);
}

// The short items of other programs take their fields as values: a file
// name made of options (the script of the README reading one cell of each
// book it receives) names that one file, and touches no open book.
TEST_F(SocketOpenBooks, ItemFieldsAreNeverReadAsOptions) {
  using sys::cmdsock::Kind;
  using sys::cmdsock::Topic;
  ScopedWorkingFolder here(books.dir.Path());
  const int accounts = dbltest::Kind(*open).GetAccounts()->GetRows().GetCount();
  const std::string statement =
      books.dir.File("statement cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=30 cmd_file=books.ac2 x=.ac2");
  const std::string items[] = {
      "GETCELL;" + statement + ";Accounts;1;Description",
      "GETCELL;" + statement + ";Accounts;1;Description;XML",
      "GETLINE;" + statement + ";Transactions;1;XML",
      "TABLEINFO;" + statement + ";Transactions;XML",
      "DOC_SAVE;" + statement,
      "DOC_CLOSE;" + statement,
      "ACC_BALANCEPERIOD;" + books.dir.File("a cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=30 cmd_file=books.ac2"),
      "GETCELL;" + path + ";Accounts cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=9;1;Description;XML",
  };
  for (const std::string& item : items) {
    SCOPED_TRACE(item);
    for (Kind kind : {Kind::kRequest, Kind::kExecute}) {
      const sys::CommandAnswer answer = Send(kind, Topic::kConnect, item);
      EXPECT_FALSE(answer.processed);
      EXPECT_TRUE(answer.text.starts_with("004: COMMAND ERROR:File not found: " + books.dir.Path()) ||
                  answer.text.starts_with("005: COMMAND ERROR:Table not found: Accounts cmd="))
          << answer.text;
      EXPECT_EQ(TransactionCount(), 2);
      EXPECT_EQ(dbltest::Kind(*open).GetAccounts()->GetRows().GetCount(), accounts);
      EXPECT_FALSE(open->IsModified());
      EXPECT_EQ(OpenFiles().size(), 1u);
    }
  }
  // The item still answers from the book it names.
  const sys::CommandAnswer cell = Send(Kind::kRequest, Topic::kConnect, "GETCELL;" + path + ";Accounts;2;Description;XML");
  EXPECT_TRUE(cell.processed);
  EXPECT_EQ(cell.text, "Sales");
}

// A received name quoted the README's way (in quotes, every quote doubled)
// is that one name: a backslash before a quote is no second way of quoting
// that would close the value early and make the rest of the name options
// (a get_cell that deleted the open book's transactions).
TEST_F(SocketOpenBooks, AQuotedNameIsOneNameWhateverItHolds) {
  using sys::cmdsock::Kind;
  using sys::cmdsock::Topic;
  // The program's folder holds the books ("cmd_file=books.ac2" names them).
  ScopedWorkingFolder here(books.dir.Path());
  const std::string received = books.dir.File("statement\\\" cmd=deletelines cmd_table=Transactions cmd_p1=1 "
                                              "cmd_p2=30 cmd_file=books.ac2 x=.ac2");
  std::string quoted = "\"";
  for (const char c : received) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  const std::string command = "cmd=get_cell cmd_table=Accounts cmd_row=2 cmd_column=Description cmd_file=" + quoted;
  for (Kind kind : {Kind::kRequest, Kind::kExecute}) {
    const sys::CommandAnswer answer = Send(kind, Topic::kConnect, command);
    EXPECT_FALSE(answer.processed);
    EXPECT_EQ(answer.text, "004: COMMAND ERROR:File not found: " + received);
    EXPECT_EQ(TransactionCount(), 2);
    EXPECT_FALSE(open->IsModified());
  }
  // The file of exactly that name answers for itself.
  std::filesystem::copy_file(path, received);
  bool alreadyOpen = false;
  QulCartella* copy =
      books.app.Manager().OpenFile(CStringW::FromStdUtf8(received), CStringW(), alreadyOpen, false);
  ASSERT_NE(copy, nullptr);
  const sys::CommandAnswer cell = Send(Kind::kRequest, Topic::kConnect, command);
  EXPECT_TRUE(cell.processed) << cell.text;
  EXPECT_EQ(cell.text, "Sales");
  EXPECT_EQ(TransactionCount(), 2);
  EXPECT_EQ(Transactions(copy), 2);
  // Relative names of another program name no file of the program's folder.
  const std::string relative = " (a name sent by another program must be a full path; quillo --ipc-execute and "
                               "--ipc-request make it one in their own folder)";
  const std::pair<std::string, std::string> refused[] = {
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=30 cmd_file=books.ac2", "cmd_file=books.ac2"},
      {"DOC_SAVE;books.ac2", "cmd_file=books.ac2"},
      {"cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=out.txt cmd_file=" + path, "cmd_p1=out.txt"},
      {"cmd=calc_all log_file=log.txt cmd_file=" + path, "log_file=log.txt"},
  };
  for (const auto& [text, named] : refused) {
    SCOPED_TRACE(text);
    const sys::CommandAnswer answer = Send(Kind::kExecute, Topic::kConnect, text);
    EXPECT_FALSE(answer.processed);
    EXPECT_EQ(answer.text, "010: COMMAND ERROR:Parameter not valid: " + named + relative);
    EXPECT_EQ(TransactionCount(), 2);
    EXPECT_FALSE(open->IsModified());
  }
  EXPECT_FALSE(std::filesystem::exists(books.dir.File("out.txt")));
  EXPECT_FALSE(std::filesystem::exists(books.dir.File("log.txt")));
}

// A request names one file exactly: a name with a blank is not cut at it, a
// part of a path or a name in another letter case is not another open book.
TEST_F(SocketOpenBooks, ARequestNamesExactlyOneBook) {
  using sys::cmdsock::Kind;
  using sys::cmdsock::Topic;
  QulCartella* my = OpenCopy("my.ac2", 3);
  ASSERT_NE(my, nullptr);
  QulCartella* lower = OpenCopy("case.ac2", 6);
  ASSERT_NE(lower, nullptr);
  std::filesystem::copy_file(path, books.dir.File("my books.ac2"));
  std::filesystem::copy_file(path, books.dir.File("Case.ac2"));
  const auto info = [this](const std::string& name) {
    return Send(Kind::kRequest, Topic::kConnect, "TABLEINFO;" + name + ";Transactions;XML");
  };
  // "my books.ac2" is not open: no other book answers for it.
  for (const std::string& name : {books.dir.File("my books.ac2"), books.dir.File("my"), books.dir.File("my books"),
                                  books.dir.File("Case.ac2"), books.dir.File("CASE.AC2"), std::string("case.ac2"),
                                  std::string("my.ac2")}) {
    SCOPED_TRACE(name);
    const sys::CommandAnswer answer = info(name);
    EXPECT_FALSE(answer.processed);
    // A relative name names no file of the program's folder either.
    EXPECT_EQ(answer.text, name.front() == '/' ? "004: COMMAND ERROR:File not found: " + name
                                               : "010: COMMAND ERROR:Parameter not valid: cmd_file=" + name +
                                                     " (a name sent by another program must be a full path; quillo "
                                                     "--ipc-execute and --ipc-request make it one in their own folder)");
  }
  // Open, it answers for itself.
  QulCartella* blank = OpenCopy("blank.ac2", 0);
  ASSERT_NE(blank, nullptr);
  bool alreadyOpen = false;
  QulCartella* myBooks = books.app.Manager().OpenFile(CStringW::FromStdUtf8(books.dir.File("my books.ac2")), CStringW(),
                                                      alreadyOpen, false);
  ASSERT_NE(myBooks, nullptr);
  EXPECT_FALSE(alreadyOpen);
  const sys::CommandAnswer mine = info(books.dir.File("my books.ac2"));
  EXPECT_TRUE(mine.processed);
  EXPECT_EQ(mine.text.substr(0, 13), "LineCount\t2\r\n");
  EXPECT_EQ(info(books.dir.File("my.ac2")).text.substr(0, 13), "LineCount\t5\r\n");
  EXPECT_EQ(info(books.dir.File("case.ac2")).text.substr(0, 13), "LineCount\t8\r\n");

  // A command for "Case.ac2" leaves "case.ac2" alone; another program does
  // not open the file.
  const sys::CommandAnswer deleted = Send(Kind::kExecute, Topic::kConnect,
                                          "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=3 \"cmd_file=" +
                                              books.dir.File("Case.ac2") + "\"");
  EXPECT_FALSE(deleted.processed);
  EXPECT_EQ(deleted.text, "004: COMMAND ERROR:File not found: " + books.dir.File("Case.ac2"));
  EXPECT_EQ(Transactions(lower), 8);
  EXPECT_FALSE(lower->IsModified());
  // Opened from the desktop, "Case.ac2" is its own book.
  const sys::CommandAnswer opened = OpenFromDesktop(MakeFileOpenRequestText(books.dir.File("Case.ac2")));
  EXPECT_TRUE(opened.processed) << opened.text;
  EXPECT_EQ(OpenFiles().back(), books.dir.File("Case.ac2"));
  EXPECT_EQ(info(books.dir.File("Case.ac2")).text.substr(0, 13), "LineCount\t2\r\n");
  EXPECT_EQ(info(books.dir.File("case.ac2")).text.substr(0, 13), "LineCount\t8\r\n");
}

// Without a command server the messages say once why commands from other
// programs are off: the folder or the socket's path named.
TEST_F(SocketOpenBooks, SaysWhyCommandsOfOtherProgramsAreOff) {
  TempFolder other;
  const std::string open = other.File("open");
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  const std::string linked = other.File("linked");
  ASSERT_EQ(::symlink(open.c_str(), linked.c_str()), 0);
  const std::string planted = socket;  // a running server's socket is left alone
  const std::string safe = other.File("safe");
  ASSERT_EQ(::mkdir(safe.c_str(), 0700), 0);
  const std::string taken = sys::CommandSocketPath(safe, "Quillo60");
  ASSERT_EQ(::symlink(other.File("elsewhere").c_str(), taken.c_str()), 0);
  struct Case {
    std::string folder;
    std::string socket;
    int id;
    std::string item;
    std::string text;
  };
  const Case cases[] = {
      {open, sys::CommandSocketPath(open, "Quillo60"), 20150, open,
       "Commands from other programs are off: their folder must be a folder of yours that nobody else may enter "
       "(mode 0700, not a symbolic link)"},
      {linked, sys::CommandSocketPath(linked, "Quillo60"), 20150, linked,
       "Commands from other programs are off: their folder must be a folder of yours that nobody else may enter "
       "(mode 0700, not a symbolic link)"},
      {safe, taken, 20151, taken,
       "Commands from other programs are off: something that is not their socket is at its path and is left as it "
       "is"},
      {"", "", 3094, "", "Commands from other programs are off: XDG_RUNTIME_DIR is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    books.messages.Clear();
    sys::CommandServer off;
    const auto status = off.Start(c.folder, c.socket);
    EXPECT_FALSE(off.IsListening());
    ReportCommandSocketOff(status, c.folder, c.socket);
    ASSERT_EQ(books.messages.Count(), 1u);
    EXPECT_EQ(books.messages.Id(0), c.id);
    EXPECT_EQ(books.messages.Item(0), c.item);
    EXPECT_EQ(books.messages.Text(0), c.text);
  }
  // Another running program serves the commands: nothing to say.
  books.messages.Clear();
  sys::CommandServer second;
  const auto status = second.Start(runtime.File("quillo"), planted);
  EXPECT_EQ(status, sys::CommandServer::StartStatus::kAnotherInstance);
  ReportCommandSocketOff(status, runtime.File("quillo"), planted);
  EXPECT_EQ(books.messages.Count(), 0u);
}

// The text of the request: one pair of enclosing quotes goes, the rest is
// the name as it stands; a name that is not quoted is taken whole as well.
TEST(SocketOpenRequest, TheTextIsTheWholeName) {
  struct Case {
    const char16_t* text;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"\"/home/u/books.ac2\"", u"/home/u/books.ac2"},
      {u"/home/u/my books.ac2", u"/home/u/my books.ac2"},
      {u"\"/home/u/a\" log_file=v.txt x=\"b.ac2\"", u"/home/u/a\" log_file=v.txt x=\"b.ac2"},
      {u"\"\"/q/\"quoted\".ac2\"\"", u"\"/q/\"quoted\".ac2\""},
      {u"\"/home/u/ lead and trail \"", u"/home/u/ lead and trail "},
      {u"/tmp/x\\\" cmd_exit=1", u"/tmp/x\\\" cmd_exit=1"},
      {u"\"", u"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8());
    CmdExecute_param params;
    EXPECT_TRUE(ReadFileOpenRequest(CStringW(c.text), params));
    EXPECT_EQ(params.cmd.ToStdUtf8(), "file_open");
    EXPECT_EQ(params.cmd_file.ToStdUtf8(), CStringW(c.name).ToStdUtf8());
    EXPECT_TRUE(params.log_file.IsEmpty());
    EXPECT_TRUE(params.cmd_table.IsEmpty());
    EXPECT_FALSE(params.exit);
    int options = 0;
    const ContCampo& names = params.namedValues.Names();
    for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) ++options;
    EXPECT_EQ(options, 2);
  }
  // No file name holds a NUL character: a name cut there is not opened.
  CmdExecute_param cut;
  CStringW withNul;
  const std::u16string units(u"\"/home/u/a\0b.ac2\"", 16);
  withNul.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  EXPECT_FALSE(ReadFileOpenRequest(withNul, cut));
  EXPECT_TRUE(cut.cmd.IsEmpty());
  EXPECT_TRUE(cut.cmd_file.IsEmpty());
}

// What the clients send: the full path in quotes, a relative name resolved
// against the caller's folder, read back by the program as exactly that path.
TEST(SocketOpenRequest, ClientsSendTheFullPath) {
  TempFolder folder;
  ScopedWorkingFolder here(folder.Path());
  const std::string full = std::filesystem::current_path().string();
  EXPECT_EQ(MakeFileOpenRequestText("rel.ac2"), "\"" + full + "/rel.ac2\"");
  EXPECT_EQ(MakeFileOpenRequestText("/abs/books.ac2"), "\"/abs/books.ac2\"");
  for (const std::string name : {"a\" log_file=victim.txt x=\"b.ac2", "\"quoted\"", " lead.ac2", "tab\tname.ac2"}) {
    SCOPED_TRACE(name);
    CmdExecute_param params;
    ReadFileOpenRequest(CStringW::FromStdUtf8(MakeFileOpenRequestText(name)), params);
    EXPECT_EQ(params.cmd_file.ToStdUtf8(), full + "/" + name);
  }
}

}  // namespace

namespace {

// The questions an open asks a person, counted: the window's boxes (not a
// run without a window) and the outline of a new file, answered OK.
class CountedQuestions : public UnattendedUserDialogs {
 public:
  CountedQuestions() { s_outlines = 0; }
  bool IsUnattended() const override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override {
    ++passwords;
    return false;
  }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    ++boxes;
    return UnattendedUserDialogs::MessageBox(text, caption, flags);
  }
  static bool Outline(DatiNuovaCartella&) {
    ++s_outlines;
    return true;
  }
  int passwords = 0;
  int boxes = 0;
  static int s_outlines;

 private:
  ScopedInstall<IUserDialogs> m_dialogs{this};
  ScopedInstall<NewFileOutlineEditor> m_outline{&CountedQuestions::Outline};
};
int CountedQuestions::s_outlines = 0;

}  // namespace

// Regression: "--ipc-open" of a version-2 book left the outline of the
// conversion on the screen and the client without an answer until someone
// at the screen closed it. An open from another program asks nobody: a book
// whose open needs an answer (the outline of an older book's conversion, a
// password) is answered at once with the reason, and nothing is opened for
// it; the book handed over is then opened in the window, asking there.
TEST_F(SocketOpenBooks, AnOpenThatNeedsAnAnswerIsAnsweredAtOnce) {
  InstallOldVersionConverters();
  oldtest::Version2Spec version2;
  version2.tables = {{100, {{1, "Account"}}, {{{1, "1000"}, {2, "Cash"}}}, {}, {}}};
  oldtest::Version2Spec protectedVersion2 = version2;
  protectedVersion2.password = "secret";
  oldtest::OldGroupSpec version300;
  version300.tables = {{100, {{11, "Account"}, {12, "Description"}}, {{{11, "1000"}, {12, "Cash"}}}, {}, {}}};
  const std::string outlineRefused =
      ": COMMAND ERROR:The book is in use in the window: Outline to create new file (the book is of an older "
      "version: its open asks how to convert it; open it in the window)";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string answer;  // after the code
  } cases[] = {
      {"version 2", oldtest::Version2File(version2), outlineRefused},
      {"version 3.00", oldtest::OldGroupFile(version300), outlineRefused},
      {"version 2 with a password", oldtest::Version2File(protectedVersion2),
       ": COMMAND ERROR:Parameter not valid: cmd_pw (the book has a password: it is given with cmd_pw)"},
  };
  // The window's host: the books it is asked to open once the answer has
  // gone.
  struct OpensLater : ICmdExecuteHost {
    void OpenAskingLater(const CStringW& file) override { later.push_back(file.ToStdUtf8()); }
    std::vector<std::string> later;
  } host;
  ScopedInstall<ICmdExecuteHost> installed(&host);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = books.dir.File(std::string("old-") + std::to_string(&c - cases) + ".ac2");
    savetest::WriteBytes(old, std::string(c.bytes.begin(), c.bytes.end()));
    CountedQuestions questions;
    books.messages.Clear();
    const sys::CommandAnswer opened = OpenFromDesktop(MakeFileOpenRequestText(old));
    EXPECT_FALSE(opened.processed);
    const std::string code = &c == &cases[2] ? "010" : "019";
    EXPECT_EQ(opened.text, code + c.answer);
    EXPECT_EQ(CountedQuestions::s_outlines, 0);
    EXPECT_EQ(questions.passwords, 0);
    EXPECT_EQ(questions.boxes, 0);
    EXPECT_EQ(OpenFiles(), (std::vector<std::string>{path}));
    // The file handed over is opened in the window afterwards, as the
    // user's own open opens it (asking there), and no refusal is left in
    // the messages window.
    EXPECT_EQ(host.later, (std::vector<std::string>{old}));
    EXPECT_EQ(books.messages.Count(), 0u) << books.messages.Text(0);
    host.later.clear();
  }
  UninstallOldVersionConverters();
}
