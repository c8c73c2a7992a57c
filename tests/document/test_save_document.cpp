// Saving a document: Save and Save As with the backup copy, the questions
// before saving and closing, the automatic backup copies, and the previous
// file surviving every failure of a save byte for byte.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "document/CaricaSalvaCartella.h"
#include "document/FileFigures.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/SaveProposal.h"
#include "document/WrittenFileCheck.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "document/AutoBackupCopies.h"
#include "test_save_support.h"

using namespace savetest;
using Step = SafeFileWriter::Step;

namespace {

// Reads a document file back; null when it does not load.
std::unique_ptr<QulCartella> LoadDocument(const std::string& path) {
  TipoFileParsec file(W(path));
  if (!file.Open(TipoFile::kModeRead, false)) return nullptr;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(CashBook()));
  CaricaSalvaCartella loader(&file, document.get());
  if (!loader.Load()) return nullptr;
  return document;
}

std::vector<std::string> Texts(QulCartella& document) {
  std::vector<std::string> texts;
  for (const auto& row : Table(document).GetRows()) texts.push_back(Utf8(row->GetField(kColText)));
  return texts;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreateBackup = true;
    document = NewDocument();
    ASSERT_NE(document, nullptr);
    FillRows(*document, 3);
  }
  void TearDown() override {
    document.reset();
  }

  // The document saved once at the path and changed afterwards; answers the
  // bytes of the saved file.
  std::string SavedThenChanged(const std::string& path) {
    EXPECT_TRUE(document->SaveAs(W(path), true, true));
    const std::string bytes = ReadBytes(path);
    FillRows(*document, 2, 100);
    return bytes;
  }

  ScopedSaveKind kind;
  ScopedMessages messages;
  ImpostazioniProgramma settings;
  ScopedInstall<ImpostazioniProgramma> settingsSwap{&settings};
  TempDir dir;
  std::unique_ptr<QulCartella> document;
};

}  // namespace

TEST_F(SaveTest, SaveAsWritesTheDocumentAndMakesThePathItsOwn) {
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, true));
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "a.ac2");
  EXPECT_FALSE(document->IsModified());
  EXPECT_TRUE(document->HasFileLock());
  EXPECT_TRUE(IsFileWriteLocked(W(dir / "a.ac2")));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir / "a.ac2");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Texts(*loaded), (std::vector<std::string>{"r0", "r1", "r2"}));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(SaveTest, SavingTwiceWritesTheSameBytes) {
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, false));
  ASSERT_TRUE(document->SaveAs(W(dir / "b.ac2"), true, false));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), ReadBytes(dir / "b.ac2"));
}

// The digest of the cells (what an export's recheck compares before and
// after it) is the same for two books whose rows hold the same texts,
// whatever order each row's fields were set in, and differs when one text
// differs or a field is gone.
TEST_F(SaveTest, CellsDigestComparesTheTextsNotTheOrderTheyWereSetIn) {
  std::unique_ptr<QulCartella> reference = NewDocument();
  ASSERT_NE(reference, nullptr);
  FillRows(*reference, 3);
  // Row 1 of the reference gets its fields in key order, the same row of
  // the document in another order.
  auto setAll = [](Riga& row, const std::vector<std::pair<int, std::string>>& fields) {
    for (const auto& [key, text] : fields) row.RemoveField(key);
    for (const auto& [key, text] : fields) row.SetField(key, W(text));
  };
  Riga& ordered = *Table(*reference).GetRows().GetAt(1);
  Riga& shuffled = *Table(*document).GetRows().GetAt(1);
  setAll(ordered, {{7, "seven"}, {kColText, "r1"}, {kColAmount, "1.50"}, {2000, "two thousand"}});
  setAll(shuffled, {{2000, "two thousand"}, {kColAmount, "1.50"}, {7, "seven"}, {kColText, "r1"}});
  EXPECT_FALSE(reference->CellsDigest().IsEmpty());
  EXPECT_TRUE(document->CellsDigest() == reference->CellsDigest());
  // As a save writes them, the rows differ.
  EXPECT_FALSE(document->ContentDigest() == reference->ContentDigest());

  // One text differs.
  shuffled.SetField(2000, W("two thousand and one"));
  EXPECT_FALSE(document->CellsDigest() == reference->CellsDigest());
  shuffled.SetField(2000, W("two thousand"));
  EXPECT_TRUE(document->CellsDigest() == reference->CellsDigest());
  // A field emptied is gone: the same as a row that never had it.
  shuffled.SetField(7, W(""));
  EXPECT_FALSE(document->CellsDigest() == reference->CellsDigest());
  ordered.RemoveField(7);
  EXPECT_TRUE(document->CellsDigest() == reference->CellsDigest());
}

TEST_F(SaveTest, BackupKeepsThePreviousFileWhenCreateBackupIsOn) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  ASSERT_TRUE(document->Save(W(dir / "a.ac2")));
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), before);
  EXPECT_NE(ReadBytes(dir / "a.ac2"), before);
  std::unique_ptr<QulCartella> loaded = LoadDocument(dir / "a.ac2");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Texts(*loaded).size(), 5u);
}

TEST_F(SaveTest, NoBackupWhenCreateBackupIsOffOrNotAsked) {
  SavedThenChanged(dir / "a.ac2");
  settings.CreateBackup = false;
  ASSERT_TRUE(document->Save(W(dir / "a.ac2")));
  settings.CreateBackup = true;
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, false));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

// A save that fails at any point leaves the previous file exactly as it was
// and the document as it was: its path, its lock and its changes.
TEST_F(SaveTest, FailedSaveLeavesThePreviousFileAndTheDocument) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  WriteBytes(dir / "a.ac2.bak", "older backup");
  struct Case {
    const char* name;
    Step step;
    int error;
  };
  const Case cases[] = {
      {"folder without write permission", Step::kCreateTemp, EACCES},
      {"disk full while writing", Step::kWrite, ENOSPC},
      {"disk full when flushing", Step::kSyncFile, ENOSPC},
      {"rename refused", Step::kReplace, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Manager().Clear(true);
    {
      ScopedStepFailure failure(c.step, c.error);
      EXPECT_FALSE(document->Save(W(dir / "a.ac2")));
    }
    EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
    EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), "older backup");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2", "a.ac2.bak"}));
    EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSaveFailed}));
    EXPECT_EQ(messages.LastItem(), dir / "a.ac2");
    EXPECT_EQ(Utf8(document->GetFileName()), dir / "a.ac2");
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->HasFileLock());
  }
  // The same document saves once the disk is fine again.
  ASSERT_TRUE(document->Save(W(dir / "a.ac2")));
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), before);
}

TEST_F(SaveTest, FailedSaveAsToANewNameLeavesNoFileAndKeepsTheOldName) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  {
    ScopedStepFailure failure(Step::kWrite, ENOSPC);
    EXPECT_FALSE(document->SaveAs(W(dir / "b.ac2"), true, true));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "a.ac2");
  EXPECT_TRUE(document->IsModified());
}

TEST_F(SaveTest, SavingWithoutMessagesReportsNothing) {
  ScopedStepFailure failure(Step::kReplace, EIO);
  EXPECT_FALSE(document->SaveAs(W(dir / "a.ac2"), false, true));
  EXPECT_EQ(messages.Count(), 0u);
}

// A backup asked for that cannot be made stops the save with its cause: the
// book stays as it was, never replaced without its backup.
TEST_F(SaveTest, BackupThatCannotBeMadeStopsTheSaveWithItsCause) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  ScopedStepFailure failure(Step::kKeepBackup, EACCES);
  EXPECT_FALSE(document->Save(W(dir / "a.ac2")));
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSaveFailed}));
  EXPECT_EQ(messages.LastItem(), dir / "a.ac2");
  EXPECT_EQ(Utf8(document->GetSaveFailureReason()),
            "The backup cannot be made at " + (dir / "a.ac2.bak") + ": Permission denied");
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
}

TEST_F(SaveTest, FileLockedByAnotherDocumentIsNotOverwritten) {
  WriteBytes(dir / "other.ac2", "held by another document");
  TipoFile holder(W(dir / "other.ac2"));
  ASSERT_TRUE(holder.AcquireLock());
  EXPECT_FALSE(document->SaveAs(W(dir / "other.ac2"), true, true));
  EXPECT_EQ(ReadBytes(dir / "other.ac2"), "held by another document");
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSaveFailed}));
}

// --- The commands and the questions ---

TEST_F(SaveTest, SaveCommandOfAReadOnlyFileGoesThroughSaveAs) {
  SavedThenChanged(dir / "a.ac2");
  document->ReleaseFileLock();
  document->SetReadOnly(true);
  const std::string before = ReadBytes(dir / "a.ac2");
  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "copy.ac2");
  EXPECT_TRUE(document->SaveCommand());
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_TRUE(dialogs.fileQuestions[0].save);
  EXPECT_EQ(Utf8(dialogs.fileQuestions[0].filter), "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|");
  EXPECT_EQ(Utf8(dialogs.fileQuestions[0].fileName), dir / "a.ac2");
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "copy.ac2");
  EXPECT_FALSE(document->IsReadOnly());
  EXPECT_EQ(Utf8(settings.LastDirectory), dir.Path() + "/");
}

TEST_F(SaveTest, SaveCommandOfAnUnnamedFileAsksForAName) {
  ScriptedDialogs dialogs;
  EXPECT_FALSE(document->SaveCommand());  // the dialog is cancelled
  EXPECT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_TRUE(document->IsModified());
  dialogs.files.push_back(dir / "named.ac2");
  EXPECT_TRUE(document->SaveCommand());
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "named.ac2");
}

TEST_F(SaveTest, ConvertedFileAsksBeforeReplacingAndNoSavesNothing) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  document->SetConverted(true);
  ScriptedDialogs dialogs;
  dialogs.answers.push_back(IDNO);
  EXPECT_FALSE(document->SaveCommand());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "Replace file with new version?\nIt will not be possible to open the file with the "
            "previous version of the software any more.\n" +
                dir / "a.ac2");
  EXPECT_EQ(dialogs.captions[0], "Quillo");
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
  EXPECT_TRUE(document->IsConverted());

  dialogs.answers.push_back(IDYES);
  EXPECT_TRUE(document->SaveCommand());
  EXPECT_FALSE(document->IsConverted());
  EXPECT_NE(ReadBytes(dir / "a.ac2"), before);
}

TEST_F(SaveTest, AskSaveChangesAnswers) {
  SavedThenChanged(dir / "a.ac2");
  ScriptedDialogs dialogs;
  dialogs.answers = {IDCANCEL, IDNO, IDYES};
  EXPECT_FALSE(document->AskSaveChanges());
  EXPECT_EQ(dialogs.messages.back(), "Save changes?:  " + dir / "a.ac2");
  EXPECT_TRUE(document->AskSaveChanges());
  EXPECT_TRUE(document->IsModified());
  EXPECT_TRUE(document->AskSaveChanges());
  EXPECT_FALSE(document->IsModified());
  // Not modified: no question at all.
  EXPECT_TRUE(document->AskSaveChanges());
  EXPECT_EQ(dialogs.messages.size(), 3u);
}

// The menu and accelerator commands reach the open file's handlers.
TEST_F(SaveTest, SaveAndSaveAsCommandsAreRoutedToTheFile) {
  const std::string before = SavedThenChanged(dir / "a.ac2");
  EXPECT_TRUE(document->HasCommandHandler(2145));
  EXPECT_TRUE(document->HasCommandHandler(2146));
  ASSERT_TRUE(document->HandleCommand(2145));
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(ReadBytes(dir / "a.ac2.bak"), before);
  std::unique_ptr<QulCartella> saved = LoadDocument(dir / "a.ac2");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(Texts(*saved), (std::vector<std::string>{"r0", "r1", "r2", "r100", "r101"}));

  FillRows(*document, 1, 200);
  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "b.ac2");
  ASSERT_TRUE(document->HandleCommand(2146));
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_TRUE(dialogs.fileQuestions[0].save);
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "b.ac2");
  EXPECT_FALSE(document->IsModified());
  std::unique_ptr<QulCartella> savedAs = LoadDocument(dir / "b.ac2");
  ASSERT_NE(savedAs, nullptr);
  EXPECT_EQ(Texts(*savedAs).size(), 6u);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST(SaveCommands, SaveAsToTheNameOfAnotherOpenFileIsRefused) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  ListaCartelle& manager = app.Manager();
  QulCartella* other = manager.CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  QulCartella* mine = manager.CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(other->SaveAs(W(dir / "taken.ac2"), true, true));
  const std::string taken = ReadBytes(dir / "taken.ac2");
  FillRows(*mine, 1);

  ScriptedDialogs dialogs;
  dialogs.files = {dir / "taken.ac2", dir / "free.ac2"};
  EXPECT_TRUE(mine->SaveAsCommand());
  EXPECT_EQ(dialogs.fileQuestions.size(), 2u);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSameNameAsOpenFile}));
  EXPECT_EQ(messages.LastItem(), dir / "taken.ac2");
  EXPECT_EQ(ReadBytes(dir / "taken.ac2"), taken);
  EXPECT_EQ(Utf8(mine->GetFileName()), dir / "free.ac2");
}

TEST(SaveCommands, SaveAsUnderANewNameListsTheOldOneAmongRecentFiles) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  QulCartella* document = app.Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_TRUE(document->SaveAs(W(dir / "old.ac2"), true, true));
  app.Settings().AddRecentFile(ImpostazioniProgramma::kRecentFiles, W(dir / "new.ac2"));
  ASSERT_TRUE(document->SaveAs(W(dir / "new.ac2"), true, true));
  EXPECT_EQ(Utf8(app.Manager().GetRecentFile(1, ImpostazioniProgramma::kRecentFiles)), dir / "old.ac2");
  EXPECT_EQ(app.Settings().GetRecentFileCount(ImpostazioniProgramma::kRecentFiles), 1u);
}

// --- Automatic backup copies ---

TEST_F(SaveTest, AutomaticCopyBesideTheFileLeavesTheDocumentAsItWas) {
  SavedThenChanged(dir / "a.ac2");
  const std::string saved = ReadBytes(dir / "a.ac2");
  const uint32_t changeMinute = document->GetChangeMinute();
  ASSERT_TRUE(document->SaveBackupCopy());
  EXPECT_EQ(Utf8(document->GetAutoBackupPath()), dir / "auto_backup a.ac2");
  EXPECT_EQ(Utf8(settings.GetRecentFile(ImpostazioniProgramma::kAutobackupFiles, 1)),
            dir / "auto_backup a.ac2");
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "a.ac2");
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(document->GetChangeMinute(), changeMinute);
  EXPECT_TRUE(document->HasFileLock());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), saved);
  std::unique_ptr<QulCartella> copy = LoadDocument(dir / "auto_backup a.ac2");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Texts(*copy).size(), 5u);
}

TEST_F(SaveTest, AutomaticCopyTakesTheNextFreeNameAndReusesItsOwn) {
  SavedThenChanged(dir / "a.ac2");
  WriteBytes(dir / "auto_backup a.ac2", "someone else's file");
  ASSERT_TRUE(document->SaveBackupCopy());
  EXPECT_EQ(Utf8(document->GetAutoBackupPath()), dir / "auto_backup (2) a.ac2");
  FillRows(*document, 1, 200);
  ASSERT_TRUE(document->SaveBackupCopy());
  EXPECT_EQ(Utf8(document->GetAutoBackupPath()), dir / "auto_backup (2) a.ac2");
  EXPECT_EQ(ReadBytes(dir / "auto_backup a.ac2"), "someone else's file");
  EXPECT_EQ(Texts(*LoadDocument(dir / "auto_backup (2) a.ac2")).size(), 6u);
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"a.ac2", "auto_backup (2) a.ac2", "auto_backup a.ac2"}));
}

TEST_F(SaveTest, FailedAutomaticCopyKeepsThePreviousCopy) {
  SavedThenChanged(dir / "a.ac2");
  ASSERT_TRUE(document->SaveBackupCopy());
  const std::string previousCopy = ReadBytes(dir / "auto_backup a.ac2");
  FillRows(*document, 1, 300);
  {
    ScopedStepFailure failure(Step::kWrite, ENOSPC);
    EXPECT_FALSE(document->SaveBackupCopy());
  }
  EXPECT_EQ(ReadBytes(dir / "auto_backup a.ac2"), previousCopy);
  EXPECT_EQ(Utf8(document->GetAutoBackupPath()), dir / "auto_backup a.ac2");
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSaveFailed}));
  EXPECT_EQ(messages.LastItem(), dir / "auto_backup a.ac2");
  // A copy that cannot even be started fails without a message.
  messages.Manager().Clear(true);
  {
    ScopedStepFailure failure(Step::kCreateTemp, EACCES);
    EXPECT_FALSE(document->SaveBackupCopy());
  }
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(ReadBytes(dir / "auto_backup a.ac2"), previousCopy);
}

TEST_F(SaveTest, AllNineCopyNamesTakenMeansNoCopy) {
  SavedThenChanged(dir / "a.ac2");
  WriteBytes(dir / "auto_backup a.ac2", "x");
  for (int n = 2; n <= 9; ++n) WriteBytes(dir / ("auto_backup (" + std::to_string(n) + ") a.ac2"), "x");
  EXPECT_FALSE(document->SaveBackupCopy());
  EXPECT_TRUE(document->GetAutoBackupPath().IsEmpty());
}

TEST_F(SaveTest, UnnamedFileCopyGoesToTheTemporaryFolder) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  const bool made = document->SaveBackupCopy();
  const std::string copyPath = Utf8(document->GetAutoBackupPath());
  if (old != nullptr) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_TRUE(made);
  EXPECT_EQ(copyPath, dir / "auto_backup .ac2");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"auto_backup .ac2"}));
}

// Regression: a second program offered the automatic copy of an unnamed
// book that a running program had just made, as one left by a program that
// did not end normally, and answering No deleted it under the first
// program. A copy is its program's while the program lives (it holds the
// copy open, locked): it is neither offered nor deleted; a copy no running
// program holds (one left beside it) still is.
TEST_F(SaveTest, AnAutomaticCopyOfARunningProgramIsNotOffered) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  const bool made = document->SaveBackupCopy();
  if (old != nullptr) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_TRUE(made);
  const std::string live = dir / "auto_backup .ac2";
  const std::string left = dir / "auto_backup (2) .ac2";
  WriteBytes(left, ReadBytes(live));
  settings.AddRecentFile(ImpostazioniProgramma::kAutobackupFiles, W(left));

  const std::vector<AutoBackupCopy> offered = FindLeftAutoBackupCopies(settings);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(Utf8(offered[0].copy), left);
  EXPECT_FALSE(DiscardAutoBackupCopy(settings, W(live)));
  EXPECT_TRUE(Exists(live));
  EXPECT_TRUE(DiscardAutoBackupCopy(settings, W(left)));
  EXPECT_FALSE(Exists(left));
}

TEST_F(SaveTest, SuccessfulSaveDeletesTheAutomaticCopy) {
  SavedThenChanged(dir / "a.ac2");
  ASSERT_TRUE(document->SaveBackupCopy());
  ASSERT_TRUE(Exists(dir / "auto_backup a.ac2"));
  ASSERT_TRUE(document->Save(W(dir / "a.ac2")));
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));
  EXPECT_TRUE(document->GetAutoBackupPath().IsEmpty());
  EXPECT_EQ(settings.GetRecentFileCount(ImpostazioniProgramma::kAutobackupFiles), 0u);
}

// The periodic check: a file changed at least the interval ago (10 minutes
// when "SaveInterval" is 0) and not copied since gets its copy; a file with
// no change since its last copy gets none.
TEST(AutoBackup, CopiesModifiedFilesAfterTheInterval) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  app.Settings().SaveAutomatically = true;
  app.Settings().SaveInterval = 0;
  QulCartella* document = app.Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, true));
  FillRows(*document, 1);
  const uint32_t changed = document->GetChangeMinute();

  app.Manager().AutoBackupAt(changed + 9);
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));
  app.Manager().AutoBackupAt(changed + 10);
  EXPECT_TRUE(Exists(dir / "auto_backup a.ac2"));
  const uint32_t copied = document->GetLastAutoBackupMinute();
  EXPECT_GE(copied, changed);

  ::unlink((dir / "auto_backup a.ac2").c_str());
  app.Manager().AutoBackupAt(copied + 60);
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));

  app.Settings().SaveAutomatically = false;
  FillRows(*document, 1, 10);
  app.Manager().AutoBackupAt(document->GetChangeMinute() + 600);
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));
}

// An edit made in the same minute as the last copy is copied at the next
// tick: what counts is that the data changed since the copy, not in a later
// minute.
TEST(AutoBackup, AnEditInTheMinuteOfTheLastCopyIsCopiedAtTheNextTick) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  app.Settings().SaveAutomatically = true;
  app.Settings().SaveInterval = 1;
  QulCartella* document = app.Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, true));
  FillRows(*document, 1);
  app.Manager().AutoBackupAt(document->GetChangeMinute() + 1);
  ASSERT_TRUE(Exists(dir / "auto_backup a.ac2"));
  const uint32_t copied = document->GetLastAutoBackupMinute();
  // The second edit, in the minute of the copy (as the clock gives it).
  FillRows(*document, 1, 1);
  document->SetLastAutoBackupMinute(document->GetChangeMinute());
  app.Manager().AutoBackupAt(document->GetChangeMinute() + 1);
  std::unique_ptr<QulCartella> copy = CreateDocumentForType(DatiNuovaCartella(CashBook()));
  {
    TipoFileParsec file(W(dir / "auto_backup a.ac2"));
    ASSERT_TRUE(file.Open(TipoFile::kModeRead, false));
    CaricaSalvaCartella loader(&file, copy.get());
    ASSERT_TRUE(loader.Load());
  }
  EXPECT_EQ(Table(*copy).GetRows().GetCount(), 2);
  EXPECT_GE(document->GetLastAutoBackupMinute(), copied);
  // With nothing changed since, no further copy is made.
  ::unlink((dir / "auto_backup a.ac2").c_str());
  app.Manager().AutoBackupAt(document->GetLastAutoBackupMinute() + 60);
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));
}

TEST(AutoBackup, IntervalSettingIsUsedWhenAboveZero) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  TempDir dir;
  app.Settings().SaveAutomatically = true;
  app.Settings().SaveInterval = 3;
  QulCartella* document = app.Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ac2"), true, true));
  FillRows(*document, 1);
  app.Manager().AutoBackupAt(document->GetChangeMinute() + 2);
  EXPECT_FALSE(Exists(dir / "auto_backup a.ac2"));
  app.Manager().AutoBackupAt(document->GetChangeMinute() + 3);
  EXPECT_TRUE(Exists(dir / "auto_backup a.ac2"));
}

TEST(SaveAll, SavesEveryModifiedNamedFile) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  TempDir dir;
  ListaCartelle& manager = app.Manager();
  QulCartella* first = manager.CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  QulCartella* second = manager.CreateNewDocument(DatiNuovaCartella(CashBook()), false);
  ASSERT_TRUE(first->SaveAs(W(dir / "1.ac2"), true, false));
  ASSERT_TRUE(second->SaveAs(W(dir / "2.ac2"), true, false));
  const std::string secondBytes = ReadBytes(dir / "2.ac2");
  FillRows(*first, 2);
  manager.SaveAll();
  EXPECT_FALSE(first->IsModified());
  EXPECT_EQ(Texts(*LoadDocument(dir / "1.ac2")).size(), 2u);
  EXPECT_EQ(ReadBytes(dir / "2.ac2"), secondBytes);
}

// --- What Save As proposes, and why a save failed ---

// A new book's Save As proposes a name that is one file in the folder: the
// kind's name "Cash book with VAT/Sales tax" would put the file into a
// folder "Cash book with VAT". A copy made from a saved book (the new
// year's file) proposes the folder of that book; a saved book its own.
TEST(SaveCommands, SaveAsProposesAValidNameInTheFolderOfTheBook) {
  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  TempDir elsewhere;
  app.Settings().LastDirectory = W(elsewhere.Path() + "/");
  QulCartella* book = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(130, 110, 100)), false);
  ASSERT_NE(book, nullptr);
  FillRows(*book, 1);
  const std::string title = Utf8(book->GetDisplayName(false));
  ASSERT_NE(title.find("VAT/Sales tax"), std::string::npos) << title;

  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "company.ac2");
  ASSERT_TRUE(book->SaveAsCommand());
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  std::string proposed = title;
  proposed.replace(proposed.find('/'), 1, "-");
  EXPECT_EQ(Utf8(dialogs.fileQuestions[0].fileName), proposed + ".ac2");
  EXPECT_EQ(Utf8(dialogs.fileQuestions[0].initialFolder), elsewhere.Path() + "/");

  // A copy of the saved book: beside it, whatever folder was used last.
  QulCartella* copy = book->CreateFileCopy();
  ASSERT_NE(copy, nullptr);
  dialogs.files.push_back(dir / "copy.ac2");
  ASSERT_TRUE(copy->SaveAsCommand());
  ASSERT_EQ(dialogs.fileQuestions.size(), 2u);
  EXPECT_EQ(Utf8(dialogs.fileQuestions[1].initialFolder), dir.Path() + "/");
  EXPECT_EQ(Utf8(dialogs.fileQuestions[1].fileName).find('/'), std::string::npos);

  // A saved book proposes its own folder and name.
  app.Settings().LastDirectory = W(elsewhere.Path() + "/");
  dialogs.files.push_back(dir / "company2.ac2");
  ASSERT_TRUE(book->SaveAsCommand());
  ASSERT_EQ(dialogs.fileQuestions.size(), 3u);
  EXPECT_EQ(Utf8(dialogs.fileQuestions[2].initialFolder), dir.Path() + "/");
  EXPECT_EQ(Utf8(dialogs.fileQuestions[2].fileName), dir / "company.ac2");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST(SaveFileNames, ProposedNamesNameOneFile) {
  const struct {
    const char16_t* title;
    const char* name;
  } cases[] = {
      {u"Double-entry with VAT/Sales tax - 1", "Double-entry with VAT-Sales tax - 1"},
      {u"a/b/c", "a-b-c"},
      {u"Tab\there\nand\x7f", "Tab-here-and-"},
      {u"  Company 2026  ", "Company 2026"},
      {u"..", "_"},
      {u"", "_"},
      {u"Caf\u00e9 & Co.", "Caf\xc3\xa9 & Co."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(MakeValidFileName(CStringW(c.title))), c.name);
  }
}

// A save that fails says why, after the message: the folder that does not
// exist, the permission refused, the disk full. The book keeps its state.
TEST_F(SaveTest, AFailedSaveSaysWhy) {
  // The guide's table of failed saves quotes each message as it is shown.
  std::ifstream guidePage(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/guide/troubleshooting.md");
  const std::string guide((std::istreambuf_iterator<char>(guidePage)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(guide.empty());
  const auto inGuide = [&guide](const std::string& text) {
    return guide.find("| \"" + text + "\" |") != std::string::npos;
  };
  EXPECT_FALSE(document->SaveAs(W(dir / "missing/a.ac2"), true, true));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Error: saving to disk not possible: No such folder");
  EXPECT_TRUE(inGuide(messages.Text(0))) << messages.Text(0);
  EXPECT_EQ(messages.Item(0), dir / "missing/a.ac2");
  EXPECT_TRUE(document->IsModified());

  // A folder that exists but takes no new files (the system's /proc) was
  // said to be missing as well.
  messages.Clear();
  EXPECT_FALSE(document->SaveAs(W("/proc/a.ac2"), true, true));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0),
            "Error: saving to disk not possible: The folder exists, but no file can be made in it");
  EXPECT_TRUE(document->IsModified());

  const struct {
    Step step;
    int error;
    const char* text;
  } faults[] = {
      {Step::kCreateTemp, EACCES, "Error: saving to disk not possible: Permission denied"},
      {Step::kWrite, ENOSPC, "Error: saving to disk not possible: No space left on device"},
      {Step::kReplace, EROFS, "Error: saving to disk not possible: Read-only file system"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.text);
    ScopedStepFailure failing(fault.step, fault.error);
    messages.Clear();
    EXPECT_FALSE(document->SaveAs(W(dir / "a.ac2"), true, true));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(0), fault.text);
    EXPECT_TRUE(inGuide(messages.Text(0))) << messages.Text(0);
    EXPECT_FALSE(FileExists(W(dir / "a.ac2")));
  }
}

// --- The check of the written file ---

namespace {

// The stored form of a text in a record's payload: each unit complemented,
// little-endian (how the record layer writes it).
std::string StoredUnits(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    const auto stored = static_cast<uint16_t>(~unit);
    bytes.push_back(static_cast<char>(stored & 0xFF));
    bytes.push_back(static_cast<char>(stored >> 8));
  }
  return bytes;
}

// Changes the temporary file of the save in progress when the writer asks
// for its write step (the records are then with the system, short of the
// stream's last buffer), as a disk or another program would: the read-back
// then meets a file other than the one written. Keeps what it made of the
// file.
class ScopedWrittenFileChange : public ISafeFileFaults {
 public:
  ScopedWrittenFileChange(const TempDir& dir, std::function<void(std::string&)> change)
      : m_dir(dir), m_change(std::move(change)) {}
  int FailStep(Step step, const CStringW& target) override {
    if (step != Step::kWrite) return 0;
    for (const std::string& name : m_dir.Names()) {
      if (m_dir / name == Utf8(target) || name.ends_with(".bak")) continue;
      changed = ReadBytes(m_dir / name);
      m_change(changed);
      WriteBytes(m_dir / name, changed);
    }
    return 0;
  }
  std::string changed;

 private:
  const TempDir& m_dir;
  std::function<void(std::string&)> m_change;
  ScopedInstall<ISafeFileFaults> m_swap{this};
};

// Writes the document with the loader's saver and gathers what it wrote.
bool WriteWithFigures(QulCartella& document, const std::string& path, FileFigures& written) {
  document.PrepareSave();
  TipoFileParsec out(W(path));
  if (!out.Open(TipoFile::kModeWriteUpdate, false)) return false;
  CaricaSalvaCartella saver(&out, &document);
  saver.GatherFigures(&written, true);
  return saver.Save() && out.Close();
}

}  // namespace

// A written file that is not the one written (a changed byte anywhere, a
// cut) never replaces the book, also where the records still read well:
// the save says the written file could not be read back and the book on
// disk stays as it was. An open of such a file fails too.
TEST_F(SaveTest, AWrittenFileChangedBeforeItsCheckNeverReplacesTheBook) {
  // Rows enough that the records reach the system before the write step.
  FillRows(*document, 600, 10);
  const std::string before = SavedThenChanged(dir / "a.ac2");
  const struct {
    const char* name;
    std::function<void(std::string&)> change;
  } cases[] = {
      {"a row's text changed (the records still read)",
       [](std::string& bytes) {
         const size_t at = bytes.find(StoredUnits(u"r250"));
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, 8, StoredUnits(u"r259"));
       }},
      {"a byte between the header and the records", [](std::string& bytes) { bytes[90] = 1; }},
      {"a byte in the middle", [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x10; }},
      {"the file cut in its rows", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    std::string changed;
    {
      ScopedWrittenFileChange change(dir, c.change);
      EXPECT_FALSE(document->Save(W(dir / "a.ac2")));
      changed = change.changed;
    }
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(ReadBytes(dir / "a.ac2"), before);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.ac2"}));
    EXPECT_EQ(messages.Ids(),
              (std::vector<int>{StringIds::kMsgSavedFileNotReadable, StringIds::kMsgSaveFailed}));
    EXPECT_TRUE(document->IsModified());
    WriteBytes(dir / "changed.ac2", changed);
    EXPECT_EQ(LoadDocument(dir / "changed.ac2"), nullptr);
    std::filesystem::remove(dir / "changed.ac2");
  }
  ASSERT_TRUE(document->Save(W(dir / "a.ac2")));
  EXPECT_EQ(Texts(*LoadDocument(dir / "a.ac2")).size(), 605u);
}

// The check reads every row of the written file and keeps none but the
// settings table's: the figures it reads are the ones the save wrote, by
// every way the rows are read (record by record, in batches on the loading
// thread, in batches on workers).
TEST_F(SaveTest, TheCheckOfAWrittenFileReadsEveryRowAndKeepsNone) {
  FillRows(*document, 3000, 10);
  Table(*document).GetMemorizedTexts().AppendRow(Riga(), true);
  const std::string path = dir / "a.ac2";
  FileFigures written;
  ASSERT_TRUE(WriteWithFigures(*document, path, written));
  EXPECT_EQ(written.bytes.Size(), ReadBytes(path).size());
  EXPECT_EQ(written.contentDigest.GetLength(), 64u);
  const BDTabDati* settings = document->GetTable(QulCartella::kSettingsTableId);
  ASSERT_NE(settings, nullptr);
  ASSERT_GT(settings->GetRows().GetCount(), 0);
  // The document's five lists, then each saved table's memorized texts and
  // rows.
  std::vector<std::pair<int32_t, int64_t>> lists;
  for (const RowListFigures& list : written.lists) lists.emplace_back(list.tableId, list.rows);
  EXPECT_EQ(std::count(lists.begin(), lists.end(), std::make_pair(int32_t{kTable}, int64_t{3003})), 1);
  EXPECT_EQ(std::count(lists.begin(), lists.end(), std::make_pair(int32_t{kTable}, int64_t{1})), 1);

  const struct {
    const char* name;
    int rowsPerBatch;
    int workers;
  } ways[] = {{"record by record", 0, 0}, {"batches on the loading thread", 100, 0}, {"batches on workers", 100, 2}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    CaricaSalvaCartella::SetRowBatching(way.rowsPerBatch, way.workers);
    for (const bool keep : {false, true}) {
      TipoFileParsec in(W(path));
      ASSERT_TRUE(in.Open(TipoFile::kModeRead, false));
      std::unique_ptr<QulCartella> copy = CreateDocumentForType(DatiNuovaCartella(CashBook()));
      FileFigures read;
      CaricaSalvaCartella loader(&in, copy.get());
      loader.GatherFigures(&read, keep);
      ASSERT_TRUE(loader.Load());
      EXPECT_EQ(read.lists, written.lists);
      EXPECT_EQ(read.contentDigest, keep ? CStringW() : written.contentDigest);
      EXPECT_EQ(Table(*copy).GetRows().GetCount(), keep ? 3003 : 0);
      EXPECT_EQ(Table(*copy).GetMemorizedTexts().GetCount(), keep ? 1 : 0);
      EXPECT_EQ(copy->GetTable(QulCartella::kSettingsTableId)->GetRows().GetCount(), settings->GetRows().GetCount());
    }
    EXPECT_TRUE(WrittenFileReadsBack(W(path), *document, written));
  }
  CaricaSalvaCartella::SetRowBatching(CaricaSalvaCartella::kRowsPerBatch, -1);

  // What the save says it wrote must be what the file holds.
  const struct {
    const char* name;
    std::function<void(FileFigures&)> change;
  } differing[] = {
      {"a row more", [](FileFigures& f) { f.lists.back().rows += 1; }},
      {"another row value", [](FileFigures& f) { f.lists.back().digest ^= 1; }},
      {"another row id counter", [](FileFigures& f) { f.lists.back().rowIdCounter += 1; }},
      {"a list more", [](FileFigures& f) { f.lists.emplace_back(); }},
      {"another content digest", [](FileFigures& f) { f.contentDigest = CStringW(u"0"); }},
      {"a byte more", [](FileFigures& f) { f.bytes.Add("", 1); }},
  };
  for (const auto& c : differing) {
    SCOPED_TRACE(c.name);
    FileFigures figures = written;
    c.change(figures);
    EXPECT_FALSE(WrittenFileReadsBack(W(path), *document, figures));
  }
}

// A row's digest changes with each value the file keeps of it, and with
// nothing else.
TEST(RowDigest, ChangesWithEverySavedValue) {
  Riga base;
  base.SetField(1, u"text");
  base.SetField(2, u"12.50");
  base.rowId = 7;
  const uint64_t digest = CaricaSalvaCartella::RowDigest(base);
  const struct {
    const char* name;
    std::function<void(Riga&)> change;
    bool changes;
  } cases[] = {
      {"a value", [](Riga& r) { r.SetField(2, u"12.51"); }, true},
      {"a value's key", [](Riga& r) { r.RenameKey(2, 3); }, true},
      {"an entered text", [](Riga& r) { r.SetEnteredText(2, u"12.5"); }, true},
      {"the second field set", [](Riga& r) { r.EditFieldSet2().SetField(1, u"x"); }, true},
      {"the third field set", [](Riga& r) { r.EditFieldSet3().SetField(1, u"x"); }, true},
      {"the row id", [](Riga& r) { r.rowId = 8; }, true},
      {"an attribute", [](Riga& r) { r.attribute3 = 1; }, true},
      {"the protection", [](Riga& r) { r.protection = Riga::kProtected; }, true},
      {"the page break", [](Riga& r) { r.newPage = true; }, true},
      {"the message level", [](Riga& r) { r.messageLevel = Riga::kLevelError; }, true},
      {"the text style", [](Riga& r) { r.textStyle = 2; }, true},
      {"the transient text (not saved)", [](Riga& r) { r.EditTransientText() = CStringW(u"t"); }, false},
      {"the copy mark (not saved)", [](Riga& r) { r.copyMark = 3; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Riga row = base;
    c.change(row);
    EXPECT_EQ(CaricaSalvaCartella::RowDigest(row) != digest, c.changes);
  }
}

namespace {

// A writer that ignores the book lock: at the last step of a save, before the
// new file takes the book's name, it changes one byte of the book in place
// (the size stays) and, when asked, puts the file's times back as they were.
class InPlaceWriterAtReplace : public ISafeFileFaults {
 public:
  InPlaceWriterAtReplace(std::string path, bool restoreTime) : m_path(std::move(path)), m_restoreTime(restoreTime) {}
  int FailStep(SafeFileWriter::Step step, const CStringW&) override {
    if (step != SafeFileWriter::Step::kReplace || !changed.empty()) return 0;
    struct stat before {};
    if (::stat(m_path.c_str(), &before) != 0) return 0;
    changed = ReadBytes(m_path);
    changed[changed.size() / 2] ^= 0x20;
    const int descriptor = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return 0;
    const off_t at = static_cast<off_t>(changed.size() / 2);
    const bool written = ::pwrite(descriptor, &changed[changed.size() / 2], 1, at) == 1;
    if (m_restoreTime) {
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ::futimens(descriptor, times);
    } else {
      const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 5, before.st_mtim.tv_nsec}};
      ::futimens(descriptor, times);
    }
    ::close(descriptor);
    if (!written) changed.clear();
    return 0;
  }
  std::string changed;

 private:
  std::string m_path;
  bool m_restoreTime;
  ScopedInstall<ISafeFileFaults> m_swap{this};
};

// The window's boxes: not a run without a window, the offer answered Cancel.
class OfferAnsweredCancel : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  size_t ChooseButton(const CStringW& text, const CStringW&, const std::vector<CStringW>& buttons, size_t,
                      size_t cancel) override {
    offers.push_back(text.ToStdUtf8());
    buttonCount = buttons.size();
    return cancel;
  }
  std::vector<std::string> offers;
  size_t buttonCount = 0;

 private:
  ScopedInstall<IUserDialogs> m_swap{this};
};

}  // namespace

// Regression: a writer that ignored the lock changed bytes of the book in
// place while its save was writing and put the time back; the last moment
// before the rename compared the identity, size and time only, the save
// answered true and the other writer's change was gone. The bytes are
// compared too: the save is refused, says why, and the change stays.
TEST_F(SaveTest, AnInPlaceChangeDuringTheSaveIsNotOverwritten) {
  for (const bool restoreTime : {true, false}) {
    SCOPED_TRACE(restoreTime ? "the time put back" : "the time changed");
    const std::string path = dir / (restoreTime ? "same-time.ac2" : "new-time.ac2");
    SavedThenChanged(path);
    messages.Clear();
    InPlaceWriterAtReplace writer(path, restoreTime);
    EXPECT_FALSE(document->Save(W(path)));
    ASSERT_FALSE(writer.changed.empty());
    EXPECT_TRUE(ReadBytes(path) == writer.changed) << "the other writer's change was overwritten";
    EXPECT_EQ(Utf8(document->GetSaveFailureReason()), "The book was changed by another program since it was opened");
    EXPECT_TRUE(document->WasSaveRefusedAsChanged());
    ASSERT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgSaveFailed}));
    EXPECT_EQ(messages.Text(0),
              "Error: saving to disk not possible: The book was changed by another program since it was opened");
    EXPECT_TRUE(document->IsModified());
    // Nothing of the refused save is left beside the book.
    for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

// The window's save refused at that moment makes its usual offer (Save As,
// Reload, Cancel) and no error box; Cancel keeps both versions.
TEST_F(SaveTest, AnInPlaceChangeDuringTheWindowsSaveMakesTheOffer) {
  const std::string path = dir / "a.ac2";
  SavedThenChanged(path);
  messages.Clear();
  OfferAnsweredCancel dialogs;
  InPlaceWriterAtReplace writer(path, true);
  EXPECT_FALSE(document->SaveCommand());
  ASSERT_FALSE(writer.changed.empty());
  ASSERT_EQ(dialogs.offers.size(), 1u);
  EXPECT_EQ(dialogs.buttonCount, 3u);
  EXPECT_NE(dialogs.offers[0].find("was changed by another program since it was opened here"), std::string::npos)
      << dialogs.offers[0];
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_TRUE(ReadBytes(path) == writer.changed);
  EXPECT_TRUE(document->IsModified());
}

#ifdef QUILLO_TEST_BUILD
// Every book read from its file is read by the one open, which records the
// version read: the test build stops a save over a book's own file when no
// version was recorded (a book read around the open), naming the file.
TEST_F(SaveTest, ASaveOverABookWhoseReadRecordedNoVersionStopsTheTestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = dir / "a.ac2";
  ASSERT_TRUE(document->SaveAs(W(path), false, false));
  document.reset();
  std::unique_ptr<QulCartella> around = LoadDocument(path);
  ASSERT_NE(around, nullptr);
  around->GetRecordFile().SetPath(W(path));
  FillRows(*around, 1, 50);
  EXPECT_DEATH(around->Save(W(path)), "a save over .*a.ac2 replaces a book whose read recorded no version");
  // Read by the open, the same book saves.
  ListaCartelle manager;
  bool alreadyOpen = false;
  QulCartella* opened = manager.OpenFileEx(W(path), CStringW(), alreadyOpen, false, false, false, true);
  ASSERT_NE(opened, nullptr);
  FillRows(*opened, 1, 50);
  EXPECT_TRUE(opened->Save(W(path)));
}
#endif
