// A save killed at any moment: a child process saves a document over and
// over, alternating between two contents, and is killed after a random
// delay. The file on disk (and its backup) must always be one of the two
// documents, whole.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "document/BookVersion.h"
#include "document/CaricaSalvaCartella.h"
#include "document/QulCartella.h"
#include "foundation/TipoFileParsec.h"
#include "shell/ImpostazioniProgramma.h"
#include "test_save_support.h"

using namespace savetest;

namespace {

// About 45 KB: each save takes several buffer writes, so kills land before,
// inside and after the writing of the temporary file and its renames.
constexpr int kRows = 500;
constexpr int kRounds = 30;

bool Loads(const std::string& path) {
  TipoFileParsec file(W(path));
  if (!file.Open(TipoFile::kModeRead, false)) return false;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(CashBook()));
  CaricaSalvaCartella loader(&file, document.get());
  return loader.Load() && document->GetTable(kTable)->GetRows().GetCount() == kRows;
}

// The book's file as it is now becomes the version the document read, as
// for a program that opens it now (a save replaces only that version).
void TakeVersionOnDisk(QulCartella& document, const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  BookVersion version;
  version.ReadOf(descriptor);
  if (descriptor >= 0) ::close(descriptor);
  document.SetReadVersion(version, -1);
}

}  // namespace

TEST(SaveKilled, FileIsAlwaysThePreviousOrTheNewDocument) {
  ScopedSaveKind kind;
  ScopedMessages messages;
  ImpostazioniProgramma settings;
  settings.CreateBackup = true;
  ScopedInstall<ImpostazioniProgramma> settingsSwap(&settings);
  TempDir dir;

  std::unique_ptr<QulCartella> document = NewDocument();
  ASSERT_NE(document, nullptr);
  FillRows(*document, kRows);
  RigaList contentsA(Table(*document).GetRows());
  RigaList contentsB(contentsA);
  for (int i = 0; i < kRows; i += 7) contentsB.SetField(i, kColText, W("changed " + std::to_string(i)));

  // The two documents as whole files, written by the same code.
  ASSERT_TRUE(document->SaveAs(W(dir / "a.ref"), false, false));
  const std::string bytesA = ReadBytes(dir / "a.ref");
  Table(*document).GetRows().Assign(contentsB);
  ASSERT_TRUE(document->SaveAs(W(dir / "b.ref"), false, false));
  const std::string bytesB = ReadBytes(dir / "b.ref");
  ASSERT_NE(bytesA, bytesB);
  ASSERT_TRUE(Loads(dir / "a.ref"));
  ASSERT_TRUE(Loads(dir / "b.ref"));

  // How long one save takes, to spread the kills over whole saves.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(document->SaveAs(W(dir / "doc.ac2"), false, true));
  const auto saveTime = std::chrono::steady_clock::now() - start;
  Table(*document).GetRows().Assign(contentsA);
  ASSERT_TRUE(document->SaveAs(W(dir / "doc.ac2"), false, true));
  ASSERT_EQ(ReadBytes(dir / "doc.ac2"), bytesA);
  // The child takes the lock itself; an inherited one would stand in its way.
  document->ReleaseFileLock();

  std::mt19937 random(20240611u);
  const auto maxDelay = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 2);
  std::uniform_int_distribution<long> delay(0, std::max<long>(1000, maxDelay.count()));
  int killedWhileRunning = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child is the program that holds the book now: the version on
      // disk (the last child's) is the one it read.
      TakeVersionOnDisk(*document, dir / "doc.ac2");
      for (int i = 0; i < 1000; ++i) {
        Table(*document).GetRows().Assign(i % 2 == 0 ? contentsB : contentsA);
        document->SaveAs(W(dir / "doc.ac2"), false, true);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ++killedWhileRunning;

    const std::string onDisk = ReadBytes(dir / "doc.ac2");
    EXPECT_TRUE(onDisk == bytesA || onDisk == bytesB) << "size " << onDisk.size();
    if (Exists(dir / "doc.ac2.bak")) {
      const std::string backup = ReadBytes(dir / "doc.ac2.bak");
      EXPECT_TRUE(backup == bytesA || backup == bytesB) << "backup size " << backup.size();
    }
  }
  EXPECT_EQ(killedWhileRunning, kRounds);
  EXPECT_TRUE(Loads(dir / "doc.ac2"));

  // Each save deleted what the kill before it left: at most the last kill's
  // temporary file and backup link remain, and the next save deletes them.
  const std::vector<std::string> expected{"a.ref", "b.ref", "doc.ac2", "doc.ac2.bak"};
  EXPECT_LE(dir.Names().size(), expected.size() + 2);
  TakeVersionOnDisk(*document, dir / "doc.ac2");
  ASSERT_TRUE(document->SaveAs(W(dir / "doc.ac2"), false, true));
  EXPECT_EQ(dir.Names(), expected);

  document.reset();
}
