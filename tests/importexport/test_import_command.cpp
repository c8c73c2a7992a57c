// The import command: the dispatch table (first matching line wins), what
// each importer is given, the filter stage with its temporary output, and
// what stays after the command (the message dialog switch, the refreshed
// data).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "importexport/ImportCommand.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// Asks the dispatch table directly, without a book or a dialog. The order of its lines matters:
// source 101 must give the cash-book take-over even for a double-entry book with the accounts as
// target, so that line has to win over later ones.
TEST(ImportDispatchTable, FirstMatchingLineByKindTargetAndSource) {
  // Marks the cases where no line may match. It is negative so that it cannot be mistaken for one
  // of the importers named in the table.
  constexpr int kNoLine = -1;
  struct Case {
    // The two flags give the kind of book, and both may be false for a book of another kind.
    // Source 102 shows all three outcomes: one importer for double entry, another for income and
    // expense, and no line when neither flag is set.
    bool doubleEntry;
    bool incomeExpense;
    ImportTarget target;
    int source;
    int importer;
    bool passClipboard;
    bool passUtf8;
  } cases[] = {
      // The cash-book take-over wins for every kind and target.
      {true, false, ImportTarget::kAccounts, 101, int(ImporterId::kCashBookTakeOver), false, false},
      {false, false, ImportTarget::kTransactions, 101, int(ImporterId::kCashBookTakeOver), false, false},
      {true, false, ImportTarget::kTransactions, 100, int(ImporterId::kDoubleEntryTransactions), false, false},
      {false, true, ImportTarget::kTransactions, 100, kNoLine, false, false},
      {true, false, ImportTarget::kTransactions, 102, int(ImporterId::kIncomeExpenseIntoDoubleEntry), false,
       false},
      {false, true, ImportTarget::kTransactions, 102, int(ImporterId::kIncomeExpenseTransactions), false,
       false},
      {false, false, ImportTarget::kTransactions, 102, kNoLine, false, false},
      {false, false, ImportTarget::kTransactions, 50, int(ImporterId::kTransactionsText), true, true},
      {true, false, ImportTarget::kAccounts, 104, int(ImporterId::kReceiptPaymentText), true, true},
      {true, false, ImportTarget::kTransactions, 112, int(ImporterId::kMt940), false, false},
      {true, false, ImportTarget::kTransactions, 310, int(ImporterId::kVatCodesFromFile), false, false},
      {true, false, ImportTarget::kVatCodes, 50, int(ImporterId::kVatCodesText), true, true},
      {true, false, ImportTarget::kCategories, 200, int(ImporterId::kAccountsFromFile), false, false},
      {true, false, ImportTarget::kAccounts, 50, int(ImporterId::kAccountsText), true, true},
      {true, false, ImportTarget::kCategories, 50, int(ImporterId::kAccountsText), true, true},
      {true, false, ImportTarget::kExchangeRates, 300, int(ImporterId::kRatesFromFile), false, false},
      {true, false, ImportTarget::kExchangeRates, 50, int(ImporterId::kRatesText), true, true},
      // No line: a filter that did not run, no source, an unknown target.
      {true, false, ImportTarget::kTransactions, 51, kNoLine, false, false},
      {true, false, ImportTarget::kTransactions, 0, kNoLine, false, false},
      {true, false, static_cast<ImportTarget>(4), 50, kNoLine, false, false},
  };
  for (const Case& c : cases) {
    const ImportDispatchLine* line = FindImportDispatch(c.doubleEntry, c.incomeExpense, c.target, c.source);
    // The label in a failure message is target and source, such as "1/50", without the kind of
    // book; cases that differ only in the kind share a label.
    const std::string name = std::to_string(static_cast<int>(c.target)) + "/" + std::to_string(c.source);
    if (c.importer == kNoLine) {
      // A missing line is a regular answer, given as a null pointer. The loop goes on to the next
      // case here, since the checks below read the line's fields.
      EXPECT_EQ(line, nullptr) << name;
      continue;
    }
    // This one is an ASSERT because the following checks read through the pointer.
    ASSERT_NE(line, nullptr) << name;
    EXPECT_EQ(static_cast<int>(line->importer), c.importer) << name;
    EXPECT_EQ(line->passClipboard, c.passClipboard) << name;
    EXPECT_EQ(line->passUtf8, c.passUtf8) << name;
  }
}

// What the fake importers were given, in order.
struct ImportCallRecord {
  // The call is kept as a copy, so a test can look at it after the command has returned and its
  // own data is gone.
  ImporterId id;
  ImporterCall call;
};
// The list lives as long as the program and is shared by all tests. ScopedFakeImporters empties it
// at the start of each test, and tests that run the command several times clear it in between.
std::vector<ImportCallRecord>& ImportCalls() {
  static std::vector<ImportCallRecord> calls;
  return calls;
}
// The answer that all the fakes give. A test sets it to false to play a failing import, and the
// next ScopedFakeImporters sets it back to true.
bool g_importFakeResult = true;

// The id is a template argument because an importer is not told under which id it was called. Each
// id thus gets a function of its own, which records the right one.
template <ImporterId kId>
bool FakeImporter(ContBase&, const ImporterCall& call) {
  ImportCalls().push_back({kId, call});
  return g_importFakeResult;
}

// Every importer replaced by a fake while the object lives.
class ScopedFakeImporters {
 public:
  // Each importer id that the command can reach needs its line here; one left out would run
  // whatever is registered for it, on the test's book.
  ScopedFakeImporters() {
    Replace<ImporterId::kCashBookTakeOver>();
    Replace<ImporterId::kDoubleEntryTransactions>();
    Replace<ImporterId::kIncomeExpenseIntoDoubleEntry>();
    Replace<ImporterId::kIncomeExpenseTransactions>();
    Replace<ImporterId::kTransactionsText>();
    Replace<ImporterId::kReceiptPaymentText>();
    Replace<ImporterId::kMt940>();
    Replace<ImporterId::kVatCodesFromFile>();
    Replace<ImporterId::kVatCodesText>();
    Replace<ImporterId::kAccountsFromFile>();
    Replace<ImporterId::kAccountsText>();
    Replace<ImporterId::kRatesFromFile>();
    Replace<ImporterId::kRatesText>();
    ImportCalls().clear();
    g_importFakeResult = true;
  }
  ~ScopedFakeImporters() {
    // Puts back what was registered before the fixture. This also undoes changes a test made in
    // between, such as the null importer or the built-in text importer, because the list was
    // filled before the test ran.
    for (const auto& [id, previous] : m_previous) SetImporter(id, previous);
  }

 private:
  template <ImporterId kId>
  void Replace() {
    // SetImporter returns the function it replaces, so registering the fake and remembering the
    // earlier one is a single step.
    m_previous.emplace_back(kId, SetImporter(kId, &FakeImporter<kId>));
  }
  std::vector<std::pair<ImporterId, ImporterFunction>> m_previous;
};

// A scripted import filter.
struct FakeFilterScript {
  // The defaults describe a filter that works: it loads, needs an input file, writes to a file and
  // ends with 0. A test changes only the fields its case is about. The fields from definition on
  // are filled in by the fake and read by the test.
  bool loads = true;
  bool requiresInput = true;
  bool clipboard = false;
  bool debug = false;
  std::string outputType = "transactions";
  int result = 0;
  std::string errorLine;
  // What the command gave it.
  std::string definition;
  std::string input;
  std::string output;
  // Tells whether the output file was already there when the filter started. It has to be noted
  // during the run, because the command deletes the file before the test can look.
  bool outputExisted = false;
};
// Global because the command makes the filter through the maker and the test never holds the
// object itself. The fixture resets it before each test.
FakeFilterScript g_filterScript;

class FakeImportFilter : public IImportFilter {
 public:
  bool Load(const CStringW& path) override {
    // The path is noted before the answer is given, so it can be checked for a definition that
    // does not load as well.
    g_filterScript.definition = Utf8(path);
    return g_filterScript.loads;
  }
  bool RequiresInputFile() const override { return g_filterScript.requiresInput; }
  bool UsesClipboard() const override { return g_filterScript.clipboard; }
  bool IsDebug() const override { return g_filterScript.debug; }
  CStringW GetOutputType() const override { return W(g_filterScript.outputType); }
  CStringW GetProgramPath() const override { return W("/opt/tools/convert"); }
  int Run(const QulCartella&, const CStringW& input, const CStringW& output) override {
    // Overwriting the input also serves as proof of a run: a test that sets it to "none"
    // beforehand can see afterwards whether the filter was started.
    g_filterScript.input = Utf8(input);
    g_filterScript.output = Utf8(output);
    // With the clipboard in use the output name is empty, and the file system is asked only when
    // there is a name.
    g_filterScript.outputExisted = !output.IsEmpty() && std::filesystem::exists(Utf8(output));
    return g_filterScript.result;
  }
  CStringW GetErrorLine() const override { return W(g_filterScript.errorLine); }
};

std::unique_ptr<IImportFilter> MakeFakeImportFilter() { return std::make_unique<FakeImportFilter>(); }

// Fixture of the command tests: a saved double-entry book, fake importers, a scripted filter and
// scripted dialogs. A test puts the user's answer into dialogs.fileRequest, calls ImportData and
// then looks at the recorded calls, the messages and the temporary folder.
class ImportCommandTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ImportCommandTest() {
    g_filterScript = FakeFilterScript();
    // The earlier maker is kept for the destructor, so tests outside this fixture are not left
    // with the fake filter.
    m_previousMaker = SetImportFilterMaker(&MakeFakeImportFilter);
    file = Make(TipoCartella(100, 100, 100));
    // The book needs a place on disk because the tests type relative names: "in/bank.txt" is
    // expected to reach the importer as a file below this folder.
    EXPECT_TRUE(file->SaveAs(W(dir.File("books.ac2")), false, false));
    // The switch starts off so that a test can see whether the command turned it on.
    messages.Manager().showDialog = false;
  }
  ~ImportCommandTest() override { SetImportFilterMaker(m_previousMaker); }

  ContBase& Kind() { return *dynamic_cast<ContBase*>(file->GetAction()); }

  // The target, the source and the file name stand for what the user chose in the file dialog. The
  // path of the filter definition is left empty, so filter tests set it themselves.
  ImportRequest Request(ImportTarget target, int source, const char* fileName, bool clipboard = false,
                        bool utf8 = false) {
    ImportRequest request;
    request.target = target;
    request.sourceCode = source;
    request.fileName = W(fileName);
    request.clipboard = clipboard;
    request.utf8 = utf8;
    return request;
  }

  // Lists all that is in the program's temporary folder, not only the output of filters, so the
  // checks on it need a folder that nothing else writes to.
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    const std::string folder = Utf8(GetProgramFolderPath(ProgramFolder::kTemp));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // As a member it is built before the constructor body runs and destroyed after the destructor
  // body, so the fakes are in place for the whole life of the book.
  ScopedFakeImporters importers;
  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;

 private:
  ImportFilterMaker m_previousMaker = nullptr;
};

TEST_F(ImportCommandTest, ImporterGetsTheAbsoluteNameAndTheFlagsOfItsLine) {
  struct Case {
    // The requests ask for more than some importers take. The MT940 request has the clipboard flag
    // set, but its dispatch line does not pass it, so the importer must see false. An empty file
    // name has to stay empty and not turn into the folder of the book.
    ImportRequest request;
    ImporterId importer;
    std::string fileName;
    bool clipboard;
    bool passUtf8;
  } cases[] = {
      {Request(ImportTarget::kTransactions, 50, "in/bank.txt", true, true), ImporterId::kTransactionsText,
       dir.File("in/bank.txt"), true, true},
      {Request(ImportTarget::kTransactions, 112, "/abs/stmt.sta", true, true), ImporterId::kMt940,
       "/abs/stmt.sta", false, false},
      {Request(ImportTarget::kCategories, 200, "old.ac2"), ImporterId::kAccountsFromFile,
       dir.File("old.ac2"), false, false},
      {Request(ImportTarget::kTransactions, 104, "", true, false), ImporterId::kReceiptPaymentText, "", true,
       true},
  };
  for (const Case& c : cases) {
    ImportCalls().clear();
    dialogs.fileRequest = c.request;
    // Turned off again for each case, otherwise the first run would leave it on and the check at
    // the end of the loop would prove nothing for the others.
    messages.Manager().showDialog = false;
    EXPECT_TRUE(ImportData(Kind()));
    ASSERT_EQ(ImportCalls().size(), 1u);
    const ImportCallRecord& record = ImportCalls()[0];
    EXPECT_EQ(record.id, c.importer);
    EXPECT_EQ(Utf8(record.call.fileName), c.fileName);
    EXPECT_EQ(record.call.clipboard, c.clipboard);
    EXPECT_EQ(record.call.passUtf8, c.passUtf8);
    // The user's UTF-8 choice is handed over unchanged in every case. Whether the importer's line
    // takes that choice is the separate flag passUtf8: the last case has utf8 false and passUtf8
    // true.
    EXPECT_EQ(record.call.utf8, c.request.utf8);
    EXPECT_EQ(record.call.target, c.request.target);
    // The switch that shows each message in a dialog stays on.
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  // The dialog was handed the rows of the settings table.
  EXPECT_EQ(dialogs.settingsRowsSeen, file->GetSettingsTable()->GetRowCount());
}

TEST_F(ImportCommandTest, NoWindowCancelAndNoMatchImportNothing) {
  dialogs.fileRequest = Request(ImportTarget::kTransactions, 50, "bank.txt");
  // Without an active window the command stops before it shows the file dialog, hence the count of
  // zero. The message switch stays off too, as it does when the user cancels the dialog.
  window.active = false;
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_EQ(dialogs.fileDialogShown, 0);
  EXPECT_FALSE(messages.Manager().showDialog);
  window.active = true;

  dialogs.fileDialogOk = false;
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_EQ(dialogs.fileDialogShown, 1);
  EXPECT_FALSE(messages.Manager().showDialog);
  dialogs.fileDialogOk = true;

  // A source no line takes (the dialog's answer without a selection): the
  // user is told that this import is not available.
  const size_t before = messages.Count();
  dialogs.fileRequest = Request(ImportTarget::kTransactions, 0, "bank.txt");
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_TRUE(ImportCalls().empty());
  // Once the dialog is confirmed the switch is turned on, even though no importer is found
  // afterwards; that way the refusal can be shown to the user.
  EXPECT_TRUE(messages.Manager().showDialog);
  // Messages are counted from where they stood before, so those of earlier steps do not disturb
  // the check. The ASSERT keeps the next line from reading a message that is not there.
  ASSERT_EQ(messages.Count(), before + 1);
  EXPECT_EQ(messages.Id(before), 6720);

  // An importer not yet set imports nothing, and says so.
  SetImporter(ImporterId::kMt940, nullptr);
  dialogs.fileRequest = Request(ImportTarget::kTransactions, 112, "stmt.sta");
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_TRUE(ImportCalls().empty());
  ASSERT_EQ(messages.Count(), before + 2);
  EXPECT_EQ(messages.Id(before + 1), 6720);
  EXPECT_EQ(Utf8(GetResString(6720)), "This kind of import is not available");

  // The importer's failure is the command's.
  g_importFakeResult = false;
  dialogs.fileRequest = Request(ImportTarget::kTransactions, 50, "bank.txt");
  EXPECT_FALSE(ImportData(Kind()));
  // One call shows that the importer really ran, so the false result came from it and not from an
  // earlier stop.
  EXPECT_EQ(ImportCalls().size(), 1u);
}

TEST_F(ImportCommandTest, FilterOutputIsImportedFromATemporaryFileThenRemoved) {
  // Source 51 has no dispatch line of its own. The filter runs first, and its output type then
  // decides which text importer gets the result: "transactions" leads to the one that source 50
  // uses, "transactions_simple" to the one of source 104.
  ImportRequest request = Request(ImportTarget::kTransactions, 51, "in/statement.csv", false, false);
  request.definitionPath = W("/opt/q/ExternalTools/bank.ini");
  dialogs.fileRequest = request;
  struct Case {
    const char* outputType;
    ImporterId importer;
  } cases[] = {
      {"transactions", ImporterId::kTransactionsText},
      {"transactions_simple", ImporterId::kReceiptPaymentText},
      // Letter case counts.
      {"Transactions_Simple", ImporterId::kTransactionsText},
  };
  for (const Case& c : cases) {
    ImportCalls().clear();
    g_filterScript.outputType = c.outputType;
    EXPECT_TRUE(ImportData(Kind())) << c.outputType;
    EXPECT_EQ(g_filterScript.definition, "/opt/q/ExternalTools/bank.ini");
    EXPECT_EQ(g_filterScript.input, dir.File("in/statement.csv"));
    // The command creates the temporary file before it starts the filter, which only has to fill
    // it.
    EXPECT_TRUE(g_filterScript.outputExisted);
    // parent_path drops the slash at the end while the folder path keeps it, so one is added
    // before the two are compared.
    EXPECT_EQ(std::filesystem::path(g_filterScript.output).parent_path().string() + "/",
              Utf8(GetProgramFolderPath(ProgramFolder::kTemp)));
    EXPECT_EQ(std::filesystem::path(g_filterScript.output).filename().string().substr(0, 4), "temp");
    ASSERT_EQ(ImportCalls().size(), 1u) << c.outputType;
    EXPECT_EQ(ImportCalls()[0].id, c.importer) << c.outputType;
    // The importer must read the very file the filter was told to write, not the file the user
    // typed.
    EXPECT_EQ(Utf8(ImportCalls()[0].call.fileName), g_filterScript.output);
    EXPECT_FALSE(ImportCalls()[0].call.clipboard);
    // The filter's output is read as UTF-8.
    EXPECT_TRUE(ImportCalls()[0].call.utf8);
    // The output is removed as soon as the import is over, so the file is gone when the command
    // returns.
    EXPECT_FALSE(std::filesystem::exists(g_filterScript.output)) << c.outputType;
  }
  // A failed import still removes the output.
  g_importFakeResult = false;
  // Uses the last output type of the loop. The filter succeeds here and only the import fails,
  // which must not leave the file behind.
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_FALSE(std::filesystem::exists(g_filterScript.output));
  // After four runs the folder is empty, so no output was left under another name either.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(ImportCommandTest, FilterWithClipboardDebugAndFailures) {
  ImportRequest request = Request(ImportTarget::kTransactions, 51, "in/statement.csv");
  request.definitionPath = W("/opt/q/ExternalTools/bank.ini");
  dialogs.fileRequest = request;

  // "useclipboard": no temporary file, the import reads the clipboard; the
  // filter still gets the typed file as input.
  g_filterScript.clipboard = true;
  EXPECT_TRUE(ImportData(Kind()));
  EXPECT_EQ(g_filterScript.input, dir.File("in/statement.csv"));
  EXPECT_EQ(g_filterScript.output, "");
  ASSERT_EQ(ImportCalls().size(), 1u);
  EXPECT_TRUE(ImportCalls()[0].call.clipboard);
  EXPECT_EQ(Utf8(ImportCalls()[0].call.fileName), "");
  g_filterScript.clipboard = false;

  // "debug" keeps the output, also after a failed run.
  g_filterScript.debug = true;
  EXPECT_TRUE(ImportData(Kind()));
  EXPECT_TRUE(std::filesystem::exists(g_filterScript.output));
  g_filterScript.result = 1;
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_TRUE(std::filesystem::exists(g_filterScript.output));
  EXPECT_EQ(TempFiles().size(), 2u);
  g_filterScript.debug = false;

  // Failed runs: one message without table or row; nothing imported.
  struct Case {
    int result;
    const char* errorLine;
    unsigned id;
    const char* item;
  } cases[] = {
      {1, "", StringIds::kMsgExternalProgramFailed, "/opt/tools/convert"},
      {2, "", StringIds::kMsgFileNotFound, "/opt/tools/convert"},
      // The program's own error line is told as its error, not as a lack of data.
      {2, "bad input on line 3", StringIds::kMsgFilterProgramError, "bad input on line 3"},
  };
  // Debug is off again, so each failed run must also remove its output. Result 2 without an error
  // line is told as a file not found, naming the program; with an error line the same result is
  // told as the program's error and carries that line.
  for (const Case& c : cases) {
    ImportCalls().clear();
    messages.Clear();
    messages.Manager().showDialog = false;
    g_filterScript.result = c.result;
    g_filterScript.errorLine = c.errorLine;
    EXPECT_FALSE(ImportData(Kind()));
    EXPECT_TRUE(ImportCalls().empty());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(c.id));
    EXPECT_EQ(messages.Item(0), c.item);
    // The message belongs to the filter and not to a row of the book, so its row is -1.
    EXPECT_EQ(messages.At(0)->GetRow(), -1);
    EXPECT_TRUE(messages.Manager().showDialog);
    EXPECT_FALSE(std::filesystem::exists(g_filterScript.output));
  }
  // Back to a working filter, so the failures below have only the cause each of them sets.
  g_filterScript.result = 0;
  g_filterScript.errorLine.clear();

  // A definition that does not load, or one that needs a file without one:
  // nothing runs, and the message says which.
  messages.Clear();
  g_filterScript.loads = false;
  // A marker that a run would overwrite. It is still there after both refusals, which shows that
  // the filter was never started.
  g_filterScript.input = "none";
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_EQ(g_filterScript.input, "none");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFilterDefinitionUnreadable));
  EXPECT_EQ(messages.Item(0), Utf8(request.definitionPath));
  g_filterScript.loads = true;
  messages.Clear();
  // The definition loads again, but the filter still asks for an input file, and now the request
  // has no name for one. The command finds this out before the run and gives its own message.
  request.fileName = CStringW();
  dialogs.fileRequest = request;
  EXPECT_FALSE(ImportData(Kind()));
  EXPECT_EQ(g_filterScript.input, "none");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgNoFileName));
  // Without a filter maker a filter source imports nothing.
  const ImportFilterMaker maker = SetImportFilterMaker(nullptr);
  request.fileName = W("x.csv");
  dialogs.fileRequest = request;
  EXPECT_FALSE(ImportData(Kind()));
  SetImportFilterMaker(maker);
}

// Goes the whole way with the real text importer: file dialog, dispatch, options dialog, reading
// the text and inserting the row. The other tests of the command stop at a fake.
TEST_F(ImportCommandTest, TransactionsTextThroughTheCommandWithItsOptions) {
  // The built-in importer of the text with column headers.
  SetImporter(ImporterId::kTransactionsText, &ImportTransactionsText);
  // The chart is built first because the imported row posts to accounts 1000 and 3000.
  dbltest::BuildChart(dbltest::Kind(*file));
  const std::string path = dir.File("bank.txt");
  // The first line names the columns and the second is the only transaction, so exactly one row
  // must arrive in the book.
  savetest::WriteBytes(path, "Date;Description;AccountDebit;AccountCredit;Amount\n"
                             "20240105;Sale;1000;3000;12.5\n");
  dialogs.fileRequest = Request(ImportTarget::kTransactions, 50, "bank.txt", false, true);
  EXPECT_TRUE(ImportData(Kind()));
  EXPECT_EQ(dialogs.optionsShown, 1);
  // The options dialog already gets the full path, although the request held only "bank.txt".
  EXPECT_EQ(Utf8(dialogs.shownRecord.fileName), path);
  EXPECT_TRUE(dialogs.shownRecord.utf8);
  ASSERT_EQ(Kind().GetTransactions()->GetRowCount(), 1);
  // The 12.5 of the text is stored with two decimals.
  EXPECT_EQ(Utf8(Kind().GetTransactions()->GetRows().GetAt(0)->GetField(1352)), "12.50");
  // The import enters the undo history under its own name, so the user can take it back.
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportTransactions));
}

}  // namespace
