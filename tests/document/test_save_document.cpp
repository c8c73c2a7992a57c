// Saving a document: Save and Save As with the backup copy, the questions
// before saving and closing, the automatic backup copies, and the previous
// file surviving every failure of a save byte for byte.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/SaveProposal.h"
#include "foundation/FilePaths.h"
#include "foundation/TipoFileParsec.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"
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

TEST_F(SaveTest, BackupThatCannotBeMadeIsReportedAndTheSaveGoesOn) {
  SavedThenChanged(dir / "a.ac2");
  ScopedStepFailure failure(Step::kKeepBackup, EACCES);
  EXPECT_TRUE(document->Save(W(dir / "a.ac2")));
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgBackupFailed}));
  EXPECT_EQ(messages.LastItem(), dir / "a.ac2.bak");
  EXPECT_FALSE(document->IsModified());
  ASSERT_NE(LoadDocument(dir / "a.ac2"), nullptr);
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
  EXPECT_FALSE(document->SaveAs(W(dir / "missing/a.ac2"), true, true));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Error: saving to disk not possible: No such folder");
  EXPECT_EQ(messages.Item(0), dir / "missing/a.ac2");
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
    EXPECT_FALSE(FileExists(W(dir / "a.ac2")));
  }
}
