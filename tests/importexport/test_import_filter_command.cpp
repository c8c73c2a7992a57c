// The import command with a real import filter: the filter program converts
// the chosen file, its output comes in as a text with column headers in one
// undo step, a failing program gives one message, and a filter that answers
// on the clipboard leaves the user's clipboard as it was.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "document/StoriaUndo.h"
#include "foundation/TextFile.h"
#include "importexport/FilterProgramWait.h"
#include "importexport/FiltroImportazione.h"
#include "importexport/ImportCommand.h"
#include "platform/sys/ClipboardInterface.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// The tools folder the filters of these tests come from.
std::string& FilterCommandToolsFolder() {
  static std::string folder;
  return folder;
}

std::unique_ptr<IImportFilter> MakeFilterCommandFilter() {
  auto filter = std::make_unique<FiltroImportazione>();
  filter->SetToolsFolder(W(FilterCommandToolsFolder()));
  filter->SetAllowThirdParties(false);
  return filter;
}

void FilterCommandWrite(const std::string& path, const std::string& bytes, bool executable = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  if (executable) ::chmod(path.c_str(), 0755);
}

// A clipboard the filter programs reach through a file (see the filter
// tests): the file's text goes onto the clipboard when it is next read.
class FilterCommandClipboard : public sys::MemoryClipboard {
 public:
  explicit FilterCommandClipboard(std::string file) : m_file(std::move(file)) {}
  bool GetText(std::u16string& text) override {
    if (std::filesystem::exists(m_file)) {
      CStringW written;
      ReadTextFile(W(m_file), written, true);
      std::filesystem::remove(m_file);
      SetText(std::u16string(written.View()));
    }
    return MemoryClipboard::GetText(text);
  }

 private:
  std::string m_file;
};

class ImportFilterCommandTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ImportFilterCommandTest() {
    FilterCommandToolsFolder() = dir.File("ExternalTools");
    m_previousMaker = SetImportFilterMaker(&MakeFilterCommandFilter);
    m_previousImporter = SetImporter(ImporterId::kTransactionsText, &ImportTransactionsText);
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_TRUE(file->SaveAs(W(dir.File("books.ac2")), false, false));
    dbltest::BuildChart(dbltest::Kind(*file));
    messages.Manager().showDialog = false;
    FilterCommandWrite(dir.File("bank.csv"),
                       "Date,Description,AccountDebit,AccountCredit,Amount\n20240105,Sale,1000,3000,12.5\n");
    ImportRequest request;
    request.target = ImportTarget::kTransactions;
    request.sourceCode = static_cast<int>(ImportSourceCode::kFilter);
    request.fileName = W("bank.csv");
    request.definitionPath = W(dir.File("ExternalTools/bank.ini"));
    dialogs.fileRequest = request;
  }
  ~ImportFilterCommandTest() override {
    SetImporter(ImporterId::kTransactionsText, m_previousImporter);
    SetImportFilterMaker(m_previousMaker);
  }

  ContBase& Kind() { return *dynamic_cast<ContBase*>(file->GetAction()); }
  BDTabDati& Transactions() { return *Kind().GetTransactions(); }

  void Tool(const std::string& body, const std::string& definition) {
    FilterCommandWrite(dir.File("ExternalTools/regextool.exe"), "#!/bin/sh\n" + body, true);
    FilterCommandWrite(dir.File("ExternalTools/bank.ini"), definition);
  }

  static std::vector<std::string> TempNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(Utf8(GetProgramFolderPath(ProgramFolder::kTemp)))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;

 private:
  ImportFilterMaker m_previousMaker = nullptr;
  ImporterFunction m_previousImporter = nullptr;
};

TEST_F(ImportFilterCommandTest, TheProgramsOutputComesInAsOneUndoStep) {
  Tool("tr ',' ';' < \"$1\" > \"$2\"\n", "description=Bank CSV\ntask=import_transactions\n");
  EXPECT_TRUE(ImportData(Kind()));
  ASSERT_EQ(Transactions().GetRowCount(), 1);
  EXPECT_EQ(Utf8(Transactions().GetRows().GetAt(0)->GetField(1352)), "12.50");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportTransactions));
  EXPECT_EQ(messages.Count(), 0u);
  // The temporary output is gone.
  EXPECT_EQ(TempNames(), std::vector<std::string>{});
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Transactions().GetRowCount(), 0);
}

// Each cause of a failed run has its own message: a refused program is not
// "not found", an output past the limit is not "no data", the program's own
// error is not "did not terminate".
TEST_F(ImportFilterCommandTest, AFailingProgramGivesOneMessageAndImportsNothing) {
  const std::string tool = dir.File("ExternalTools/regextool.exe");
  const struct {
    const char* script;
    const char* definition;
    unsigned id;
    std::string item;
  } cases[] = {
      {"printf 'error: line 2 is not a date\\n' > \"$2\"\n", "", StringIds::kMsgFilterProgramError,
       " line 2 is not a date"},
      // Ended without touching its output: no data.
      {"exit 0\n", "", StringIds::kMsgExternalProgramFailed, tool},
      // An existing program that leads outside the tools folder is refused
      // for that, and a missing one is not found.
      {"exit 0\n", "fileexecute=../regextool.exe\n", StringIds::kMsgFilterProgramOutside, dir.File("regextool.exe")},
      {"exit 0\n", "fileexecute=../missing.exe\n", StringIds::kMsgFileNotFound, dir.File("missing.exe")},
      {"exit 0\n", "fileexecute=other.exe\n", StringIds::kMsgFilterNotAllowed, dir.File("ExternalTools/other.exe")},
      {"exit 0\n", "fileexecute=notes.txt\n", StringIds::kMsgFilterNotAProgram, dir.File("ExternalTools/notes.txt")},
      {"sleep 10\n", "waitmaxsecond=1\n", StringIds::kMsgFilterTimedOut, tool},
      // One byte past the limit.
      {"head -c 67108865 /dev/zero | tr '\\0' x > \"$2\"\n", "waitmaxsecond=60\n",
       StringIds::kMsgFilterOutputTooLarge, tool},
      {"rm -f \"$2\"; mkdir \"$2\"\n", "", StringIds::kMsgFilterOutputUnreadable, tool},
  };
  FilterCommandWrite(dir.File("ExternalTools/other.exe"), "#!/bin/sh\nexit 0\n", true);
  FilterCommandWrite(dir.File("ExternalTools/notes.txt"), "Date\tAmount\n", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SCOPED_TRACE(c.definition);
    Tool(c.script, c.definition);
    FilterCommandWrite(dir.File("regextool.exe"), "#!/bin/sh\nexit 0\n", true);
    messages.Clear();
    EXPECT_FALSE(ImportData(Kind()));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(c.id));
    EXPECT_EQ(messages.Item(0), c.item);
    EXPECT_EQ(Transactions().GetRowCount(), 0);
    EXPECT_EQ(TempNames(), std::vector<std::string>{});
  }
}

// The wait that the user interface installs: Cancel at once, or a watcher
// that records how it was asked.
class ScriptedFilterWait : public IFilterProgramWait {
 public:
  Outcome answer = Outcome::kCancelled;
  int timeoutMs = -1;
  std::string description;
  std::string watchFile;
  Outcome Wait(const CStringW& text, int timeout, const EndWatcher& ended) override {
    description = Utf8(text);
    timeoutMs = timeout;
    if (answer == Outcome::kEnded) return ended(timeout) ? Outcome::kEnded : Outcome::kTimedOut;
    // The user looks at the box a while (until the program has said who it is).
    for (int i = 0; i < 100 && !std::filesystem::exists(watchFile); ++i) ended(50);
    return answer;
  }
};

TEST_F(ImportFilterCommandTest, CancellingTheWaitEndsTheProgramAndImportsNothing) {
  ScriptedFilterWait wait;
  ScopedInstall<IFilterProgramWait> installed(&wait);
  const std::string pidFile = dir.File("filter.pid");
  wait.watchFile = pidFile;
  Tool("echo $$ > \"" + pidFile + "\"\nsleep 30\ntr ',' ';' < \"$1\" > \"$2\"\n",
       "description=Slow bank\ntask=import_transactions\nwaitmaxsecond=40\n");
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_EQ(wait.timeoutMs, 40000);
  EXPECT_EQ(wait.description, "Slow bank");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFilterCancelled));
  EXPECT_EQ(messages.Item(0), dir.File("ExternalTools/regextool.exe"));
  EXPECT_EQ(Transactions().GetRowCount(), 0);
  EXPECT_EQ(TempNames(), std::vector<std::string>{});
  // The program is gone (ended and reaped), not left running.
  std::string pid;
  std::ifstream(pidFile) >> pid;
  ASSERT_FALSE(pid.empty());
  EXPECT_NE(::kill(std::stoi(pid), 0), 0);

  // A program that ends within the wait imports as without a box.
  wait.answer = IFilterProgramWait::Outcome::kEnded;
  messages.Clear();
  Tool("tr ',' ';' < \"$1\" > \"$2\"\n", "description=Bank CSV\ntask=import_transactions\n");
  EXPECT_TRUE(ImportData(Kind()));
  EXPECT_EQ(wait.timeoutMs, 3000);
  EXPECT_EQ(Transactions().GetRowCount(), 1);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ImportFilterCommandTest, AClipboardFilterImportsAndGivesTheClipboardBack) {
  FilterCommandClipboard clipboard(dir.File("clipboard.txt"));
  ScopedInstall<sys::ClipboardInterface> installed(&clipboard);
  clipboard.Open();
  clipboard.SetText(u"kept by the user");
  clipboard.Close();
  Tool("tr ',' '\\t' < \"$1\" > \"" + dir.File("clipboard.txt") + "\"\n", "useclipboard=true\n");
  EXPECT_TRUE(ImportData(Kind()));
  ASSERT_EQ(Transactions().GetRowCount(), 1);
  EXPECT_EQ(Utf8(Transactions().GetRows().GetAt(0)->GetField(1352)), "12.50");
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_EQ(Utf8(CStringW(clipboard.Text().c_str())), "kept by the user");
  EXPECT_FALSE(clipboard.HasHtml());
  EXPECT_EQ(TempNames(), std::vector<std::string>{});
}

}  // namespace
