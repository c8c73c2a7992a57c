// The lock of an open document against writers: a second open of the same
// file, by another document manager of this process or by another process,
// opens it read-only with message 3070.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

class DocumentLock : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<QulCartella> document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->PrepareSave();
    ASSERT_TRUE(SaveDocument(*document, dir.WFile("books.ac2")));
    path = dir.WFile("books.ac2");
  }

  QulCartella* Open(ListaCartelle& manager) {
    bool alreadyOpen = false;
    return manager.OpenFile(path, CStringW(), alreadyOpen, true);
  }

  ScopedTestKind kind;
  ScopedMessages messages;
  TempDir dir;
  CStringW path;
};

TEST_F(DocumentLock, SecondOpenInThisProcessIsReadOnly) {
  ListaCartelle first;
  QulCartella* writer = Open(first);
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(writer->IsReadOnly());
  EXPECT_TRUE(writer->HasFileLock());
  EXPECT_TRUE(IsFileWriteLocked(path));
  EXPECT_EQ(messages.Count(), 0u);

  ListaCartelle second;
  QulCartella* reader = Open(second);
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->IsReadOnly());
  EXPECT_FALSE(reader->HasFileLock());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 3070);
  EXPECT_EQ(messages.Text(0), "File is opened in read only mode");
  EXPECT_EQ(messages.Item(0), dir.File("books.ac2"));
  EXPECT_EQ(U8(reader->GetWindowTitle()), dir.File("books.ac2") + "[Read only]");

  // Once the writer is closed, the next open may write again.
  ASSERT_TRUE(first.CloseDocument(writer, false));
  EXPECT_FALSE(IsFileWriteLocked(path));
  ListaCartelle third;
  QulCartella* again = Open(third);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsReadOnly());
  EXPECT_TRUE(again->HasFileLock());
}

// The close of a process that ends right after: the files are let go as a
// close does (this build frees the book too; others leave it to the end of
// the process), and the book is no longer open.
TEST_F(DocumentLock, CloseEndingProcessLetsGoOfTheFile) {
  ListaCartelle first;
  QulCartella* writer = Open(first);
  ASSERT_NE(writer, nullptr);
  ASSERT_TRUE(IsFileWriteLocked(path));
  // Letting go keeps the book in memory, its rows readable; the close after
  // it lets go again without harm.
  writer->LetGoOfFiles();
  EXPECT_FALSE(writer->HasFileLock());
  EXPECT_FALSE(IsFileWriteLocked(path));
  EXPECT_NE(writer->GetTable(TestKind::kAccounts), nullptr);
  ASSERT_TRUE(first.CloseDocument(writer, false));

  ListaCartelle second;
  QulCartella* again = Open(second);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsReadOnly());
  ASSERT_TRUE(IsFileWriteLocked(path));
  ASSERT_TRUE(second.CloseDocumentEndingProcess(again));
  EXPECT_EQ(second.GetCount(), 0);
  EXPECT_EQ(second.FindOpenFile(path), nullptr);
  EXPECT_FALSE(IsFileWriteLocked(path));
  ListaCartelle third;
  QulCartella* writable = Open(third);
  ASSERT_NE(writable, nullptr);
  EXPECT_FALSE(writable->IsReadOnly());
  EXPECT_TRUE(writable->HasFileLock());
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(DocumentLock, SecondOpenInAnotherProcessIsReadOnly) {
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other process: opens the file, says so, waits to be released.
    ListaCartelle manager;
    QulCartella* document = Open(manager);
    const char answer = document != nullptr && !document->IsReadOnly() ? 'w' : 'r';
    (void)!::write(ready[1], &answer, 1);
    char ignored = 0;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'w');
  {
    ListaCartelle manager;
    QulCartella* reader = Open(manager);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->IsReadOnly());
    EXPECT_FALSE(reader->HasFileLock());
    EXPECT_EQ(messages.Id(0), 3070);
  }
  (void)!::write(release[1], "x", 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);

  // The other process has ended: its lock went with it.
  ListaCartelle manager;
  QulCartella* writer = Open(manager);
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(writer->IsReadOnly());
}

TEST_F(DocumentLock, LockFollowsTheDocument) {
  ListaCartelle manager;
  QulCartella* document = Open(manager);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->HasFileLock());
  document->ReleaseFileLock();
  EXPECT_FALSE(IsFileWriteLocked(path));
  EXPECT_TRUE(document->TakeFileLock());
  EXPECT_TRUE(IsFileWriteLocked(path));
  // An unnamed document holds no lock.
  document->MakeUntitled();
  EXPECT_FALSE(document->HasFileLock());
  EXPECT_FALSE(IsFileWriteLocked(path));
  EXPECT_FALSE(document->TakeFileLock());
  EXPECT_FALSE(document->HasPath());
  // A read-only document never takes one.
  std::unique_ptr<QulCartella> other = LoadDocument(path);
  ASSERT_NE(other, nullptr);
  other->GetRecordFile().SetPath(path);
  other->SetReadOnly(true);
  EXPECT_FALSE(other->TakeFileLock());
  other->SetReadOnly(false);
  EXPECT_TRUE(other->TakeFileLock());
  other.reset();  // the destructor lets go of the lock
  EXPECT_FALSE(IsFileWriteLocked(path));
}

}  // namespace
