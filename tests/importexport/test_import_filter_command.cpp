// The import command with a real import filter: the filter program converts
// the chosen file, its output comes in as a text with column headers in one
// undo step, a failing program gives one message, and a filter that answers
// on the clipboard leaves the user's clipboard as it was.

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

TEST_F(ImportFilterCommandTest, AFailingProgramGivesOneMessageAndImportsNothing) {
  const struct {
    const char* script;
    const char* definition;
    unsigned id;
    std::string item;
  } cases[] = {
      {"printf 'error: line 2 is not a date\\n' > \"$2\"\n", "", StringIds::kMsgExternalProgramFailed,
       " line 2 is not a date"},
      {"exit 0\n", "", StringIds::kMsgExternalProgramFailed, dir.File("ExternalTools/regextool.exe")},
      {"exit 0\n", "fileexecute=../regextool.exe\n", StringIds::kMsgFileNotFound, dir.File("regextool.exe")},
      {"sleep 10\n", "waitmaxsecond=1\n", StringIds::kMsgExternalProgramFailed,
       dir.File("ExternalTools/regextool.exe")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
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
