// The document manager: opening (already open, relative paths, bad files,
// read-only files and locks, the nested-open guard), new files, closing with
// and without asking, recent files and program options.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../common/OddPaths.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "foundation/TipoFile.h"
#include "platform/sys/NestedLoops.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/StringIds.h"
#include "test_save_support.h"

using namespace savetest;

namespace {

// Each test starts from the same state: a closed cash-book file a.ac2 with three rows on disk, its
// bytes in fileBytes and an empty message list. A test then opens the file through Open, which
// goes the same way as the program's own open.
class ManagerTest : public ::testing::Test {
 protected:
  // An ASSERT that fails here ends SetUp at once, and the test framework then skips the test body,
  // so no test runs on a half-made file.
  void SetUp() override {
    // A document file with three rows, closed again.
    QulCartella* made = Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
    ASSERT_NE(made, nullptr);
    FillRows(*made, 3);
    ASSERT_TRUE(made->SaveAs(W(dir / "a.ac2"), true, false));
    ASSERT_TRUE(Manager().CloseDocument(made, false));
    // The reference copy of the file. Tests compare the disk with it to show that nothing was
    // written, and write it under other names (b.ac2, c.ac2) to get more valid documents without
    // building them.
    fileBytes = ReadBytes(dir / "a.ac2");
    // Messages posted while the file was made are dropped, so that Count() and Ids() in a test
    // hold only what that test caused.
    messages.Manager().Clear(true);
  }

  ListaCartelle& Manager() { return app.Manager(); }
  // Opens with an empty password. The shared flag is reset first, so a true in alreadyOpen after
  // the call comes from this open and not from an earlier one.
  QulCartella* Open(const std::string& path, bool readOnlyNote = true) {
    alreadyOpen = false;
    return Manager().OpenFile(W(path), CStringW(), alreadyOpen, readOnlyNote);
  }
  // The recent files from the newest to the oldest. Positions count from 1, and the first empty
  // one ends the list, so a shorter list gives a shorter vector.
  std::vector<std::string> Recent() {
    std::vector<std::string> out;
    for (int n = 1; n <= 10; ++n) {
      const CStringW path = Manager().GetRecentFile(n, ListaCartelle::kRecentFiles);
      if (path.IsEmpty()) break;
      out.push_back(Utf8(path));
    }
    return out;
  }

  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  std::string fileBytes;
  bool alreadyOpen = false;
};

// A stand-in for the version-2 reader.
std::string g_version2Path;
// The reader is installed as a plain function, which can hold no state, so its answer and the path
// it was given are kept in globals.
bool g_version2Accepts = false;
// Notes the path before it answers, so a refusal leaves a trace too. When it accepts, it returns a
// fresh document without looking at the file, so the file's content does not matter to the tests
// that use it.
std::unique_ptr<QulCartella> FakeVersion2Reader(const CStringW& path) {
  g_version2Path = Utf8(path);
  if (!g_version2Accepts) return nullptr;
  return NewDocument();
}

// Installs the fake reader for the lifetime of the object. The globals are set anew each time,
// since they would otherwise carry the path or the answer of an earlier test.
class ScopedVersion2Reader {
 public:
  explicit ScopedVersion2Reader(bool accepts) {
    g_version2Path.clear();
    g_version2Accepts = accepts;
  }

 private:
  ScopedInstall<Version2Reader> m_swap{&FakeVersion2Reader};
};

}  // namespace

// The write lock lives as long as the document: held after the open, gone after the close. Opening
// and closing without a change must leave the file's bytes as they were.
TEST_F(ManagerTest, OpenReadsTheFileLocksItAndRegistersIt) {
  QulCartella* document = Open(dir / "a.ac2");
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(alreadyOpen);
  EXPECT_EQ(Manager().GetCount(), 1);
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "a.ac2");
  EXPECT_EQ(Table(*document).GetRows().GetCount(), 3);
  EXPECT_FALSE(document->IsModified());
  EXPECT_FALSE(document->IsReadOnly());
  EXPECT_TRUE(IsFileWriteLocked(W(dir / "a.ac2")));
  EXPECT_EQ(messages.Count(), 0u);
  ASSERT_TRUE(Manager().CloseDocument(document, true));
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "a.ac2")));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), fileBytes);
}

// Regression: the temporary files of killed saves stayed beside the
// document for ever, and those of killed saves and exports of other names
// in its folder (a dated report) too; opening it deletes them (and nothing
// else).
TEST_F(ManagerTest, OpenRemovesTheTemporaryFilesOfKilledSaves) {
  // The names that go have hexadecimal digits between the document's name and the ending .tmp or
  // .bak.tmp. The name with "notes" in that place has the same shape but no such digits, and must
  // stay.
  WriteBytes(dir / ".a.ac2.7f3a.tmp", fileBytes);
  WriteBytes(dir / ".a.ac2.7f3a.bak.tmp", fileBytes);
  WriteBytes(dir / ".a.ac2.notes.tmp", "kept");
  WriteBytes(dir / ".b.ac2.7f3a.tmp", "left by a killed save");
  WriteBytes(dir / ".report 2026-12-17.pdf.4d2a17c0.tmp", "left by a killed export");
  ASSERT_NE(Open(dir / "a.ac2"), nullptr);
  EXPECT_FALSE(Exists(dir / ".a.ac2.7f3a.tmp"));
  EXPECT_FALSE(Exists(dir / ".a.ac2.7f3a.bak.tmp"));
  EXPECT_TRUE(Exists(dir / ".a.ac2.notes.tmp"));
  EXPECT_FALSE(Exists(dir / ".b.ac2.7f3a.tmp"));
  EXPECT_FALSE(Exists(dir / ".report 2026-12-17.pdf.4d2a17c0.tmp"));
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), fileBytes);
}

TEST_F(ManagerTest, OpeningAnOpenFileAnswersItWithoutReadingAgain) {
  QulCartella* first = Open(dir / "a.ac2");
  ASSERT_NE(first, nullptr);
  // The file on disk is spoiled while its document is open. If the second open read it again, it
  // would fail with a message; the same pointer and no message show that the open document was
  // answered instead.
  WriteBytes(dir / "a.ac2", "no longer a document");
  QulCartella* second = Open(dir / "a.ac2");
  EXPECT_EQ(second, first);
  EXPECT_TRUE(alreadyOpen);
  EXPECT_EQ(Manager().GetCount(), 1);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ManagerTest, RelativeAndFullPathGiveOneDocument) {
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  QulCartella* relative = Open("a.ac2");
  // No folder sub is made here, so the file system itself could not follow this path. It matches
  // only if "sub/.." is taken out of the text before the file is looked for.
  QulCartella* full = Open(dir / "sub/../a.ac2");
  // Put back before the pointers are asserted: a failing ASSERT leaves the test at once, and the
  // process would stay in a temporary folder for the tests after it.
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(full, relative);
  EXPECT_TRUE(alreadyOpen);
  // The document opened by its relative name still carries the full path, so a later change of the
  // working folder cannot make its name mean another file.
  EXPECT_EQ(Utf8(relative->GetFileName()), dir / "a.ac2");
}

TEST_F(ManagerTest, MissingFileIsReportedWithItsPath) {
  EXPECT_EQ(Open(dir / "missing.ac2"), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgFileNotFound}));
  EXPECT_EQ(messages.LastItem(), dir / "missing.ac2");
  EXPECT_EQ(Manager().GetCount(), 0);
}

// Regression: a FIFO typed in the open dialog blocked the program for ever.
// A folder, a FIFO and an endless device are refused with the open's message,
// and leave no document and no lock.
TEST_F(ManagerTest, PathsThatAreNoRegularFilesAreReportedAsNotFound) {
  OddPaths paths;
  // An accepting reader makes the check sharper: a path that got as far as the reader would come
  // back as a registered document, and the count below would no longer be 0.
  ScopedVersion2Reader reader(true);  // would accept anything it were given
  for (const std::string& path : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    messages.Manager().Clear(true);
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgFileNotFound}));
    EXPECT_EQ(messages.LastItem(), path);
    EXPECT_EQ(Manager().GetCount(), 0);
  }
  EXPECT_EQ(g_version2Path, "");
}

TEST_F(ManagerTest, BadHeaderGoesToTheVersion2ReaderAndIsRefusedWhenItRefuses) {
  std::string bytes = fileBytes;
  // Adding one to the lowest byte is enough to make the stored sum differ from the computed one,
  // even where the byte wraps from 255 to 0. The rest of the file stays valid.
  bytes[76] = static_cast<char>(bytes[76] + 1);  // the header's checksum
  WriteBytes(dir / "bad.ac2", bytes);
  ScopedVersion2Reader reader(false);
  EXPECT_EQ(Open(dir / "bad.ac2"), nullptr);
  EXPECT_EQ(g_version2Path, dir / "bad.ac2");
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgInvalidFormat}));
  EXPECT_EQ(messages.LastItem(), dir / "bad.ac2");
  // A refused file is only read; its bytes stay as they were, damage included.
  EXPECT_EQ(ReadBytes(dir / "bad.ac2"), bytes);
}

TEST_F(ManagerTest, DocumentOfTheVersion2ReaderIsRegistered) {
  WriteBytes(dir / "old.ac2", "a file of the second version");
  ScopedVersion2Reader reader(true);
  QulCartella* document = Open(dir / "old.ac2");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Manager().GetDocumentAt(0), document);
  // The old file's path heads the recent list while its document is open. A file opened in the
  // ordinary way leaves that list until it is closed.
  EXPECT_EQ(Recent().front(), dir / "old.ac2");
}

TEST_F(ManagerTest, DamagedRecordsAreAnInvalidFormat) {
  WriteBytes(dir / "cut.ac2", fileBytes.substr(0, fileBytes.size() / 2));
  EXPECT_EQ(Open(dir / "cut.ac2"), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgInvalidFormat}));
  EXPECT_EQ(Manager().GetCount(), 0);
  // A lock left behind by a failed open would make the next open of the same file a read-only one,
  // so each way of refusing has to give it back.
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "cut.ac2")));
}

TEST_F(ManagerTest, KindUnknownToTheFactoryIsRefused) {
  std::string bytes = fileBytes;
  // Group 999 in the header, with the checksum moved along.
  bytes[0] = static_cast<char>(0xE7);
  // The group is stored with its low byte first: 999 is 0x03E7, so E7 goes to byte 0 and 03 to
  // byte 1.
  bytes[1] = 0x03;
  // The checksum has to rise by the same amount as the group, 999 - 130 = 869. With the old sum
  // the header would count as bad and the file would go to the version-2 reader, never reaching
  // the check of the kind.
  const int32_t delta = 999 - 130;
  int32_t checksum = 0;
  // Builds the number from four bytes, lowest first. The cast to uint8_t matters where char is
  // signed: a byte of 0x80 or more would otherwise become negative and set all the higher bits.
  for (int i = 0; i < 4; ++i) checksum |= (static_cast<uint8_t>(bytes[76 + i]) << (8 * i));
  checksum += delta;
  for (int i = 0; i < 4; ++i) bytes[76 + i] = static_cast<char>((checksum >> (8 * i)) & 0xFF);
  WriteBytes(dir / "kind.ac2", bytes);
  EXPECT_EQ(Open(dir / "kind.ac2"), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgIncompatibleType}));
  // Regression: an open with messages off posted the message all the same.
  messages.Manager().Clear(true);
  bool open = false;
  EXPECT_EQ(Manager().OpenFileEx(W(dir / "kind.ac2"), CStringW(), open, true, false, true, true), nullptr);
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(Manager().GetCount(), 0);
}

TEST_F(ManagerTest, KindThatRefusesLeavesNoDocumentAndNoLock) {
  KindState().refuseOpen = true;
  EXPECT_EQ(Open(dir / "a.ac2"), nullptr);
  // The kind was asked exactly once, so the refusal came from its own answer and not from an
  // earlier failure in reading the file.
  EXPECT_EQ(KindState().canOpen, 1);
  EXPECT_EQ(Manager().GetCount(), 0);
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "a.ac2")));
}

TEST_F(ManagerTest, FileHeldByAnotherDocumentOpensReadOnly) {
  // This lock is taken outside the manager, which therefore has no open document for the file. The
  // open reads it as usual, fails to get the lock and goes on as read-only instead of refusing.
  TipoFile holder(W(dir / "a.ac2"));
  ASSERT_TRUE(holder.AcquireLock());
  QulCartella* document = Open(dir / "a.ac2");
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->IsReadOnly());
  EXPECT_FALSE(document->HasFileLock());
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgReadOnly}));
  EXPECT_EQ(messages.LastItem(), dir / "a.ac2");
  EXPECT_EQ(Utf8(document->GetWindowTitle()), dir / "a.ac2" + "[Read only]");
  // Without the note there is no message.
  Manager().CloseDocument(document, false);
  messages.Manager().Clear(true);
  // With the note turned off the file still opens, and only the message is left out.
  ASSERT_NE(Open(dir / "a.ac2", false), nullptr);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ManagerTest, PasswordIsChecked) {
  QulCartella* document = Open(dir / "a.ac2");
  document->GetProperties().SetPassword(W("secret"));
  document->SetModified(true);
  ASSERT_TRUE(document->Save(document->GetFileName()));
  Manager().CloseDocument(document, false);
  messages.Manager().Clear(true);
  // Calls the manager directly because Open passes an empty password. The wrong one must also
  // leave no lock, so that the right one can open the same file straight afterwards.
  EXPECT_EQ(Manager().OpenFile(W(dir / "a.ac2"), W("wrong"), alreadyOpen, true), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgInvalidPassword}));
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "a.ac2")));
  EXPECT_NE(Manager().OpenFile(W(dir / "a.ac2"), W("secret"), alreadyOpen, true), nullptr);
}

TEST_F(ManagerTest, FileForANewerProgramAsksFirst) {
  QulCartella* document = Open(dir / "a.ac2");
  // A version far above the program's own, saved into the file, so that the next open has to ask
  // before it goes on.
  document->SetLowestReadingVersion(W("99.0.0"));
  document->SetModified(true);
  ASSERT_TRUE(document->Save(document->GetFileName()));
  Manager().CloseDocument(document, false);

  ScriptedDialogs dialogs;
  // Answers are used up in order: No for the first open, which gives no document and no lock, then
  // Yes for the second, which opens the file.
  dialogs.answers = {IDNO, IDYES};
  EXPECT_EQ(Open(dir / "a.ac2"), nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "It is strongly advised to update the program before opening this file.\nContinue "
            "opening the file?");
  EXPECT_EQ(dialogs.captions[0], "Quillo");
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "a.ac2")));
  EXPECT_NE(Open(dir / "a.ac2"), nullptr);
}

// A second open of the same file while its open is running (a command
// arriving during a question of the first) answers none instead of running
// twice; the open of another file runs inside it.
TEST_F(ManagerTest, NestedOpenOfTheSameFileAnswersNoneAndOfAnotherFileOpensIt) {
  WriteBytes(dir / "b.ac2", fileBytes);
  // A pointer that is not null and is never followed. The nested open has to replace it with null,
  // and the flags below, which start as true, with false; values left untouched would fail the
  // checks.
  QulCartella* same = reinterpret_cast<QulCartella*>(1);
  QulCartella* another = nullptr;
  bool sameAlreadyOpen = true;
  bool anotherAlreadyOpen = true;
  bool asked = false;
  KindState().whileOpening = [&] {
    // Only the outer open's question.
    if (asked) return;
    // Set before the nested opens, because the open of b.ac2 runs this same hook. Without the
    // guard it would start nested opens of its own.
    asked = true;
    EXPECT_TRUE(Manager().IsOpenInProgress());
    EXPECT_TRUE(Manager().IsOpening(W(dir / "a.ac2")));
    EXPECT_FALSE(Manager().IsOpening(W(dir / "b.ac2")));
    same = Manager().OpenFile(W(dir / "a.ac2"), CStringW(), sameAlreadyOpen, true);
    another = Manager().OpenFile(W(dir / "b.ac2"), CStringW(), anotherAlreadyOpen, true);
  };
  QulCartella* outer = Open(dir / "a.ac2");
  // The hook refers to local variables of this test, so it is removed before they go out of scope
  // and before any other open could run it.
  KindState().whileOpening = nullptr;
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(same, nullptr);
  EXPECT_FALSE(sameAlreadyOpen);
  ASSERT_NE(another, nullptr);
  EXPECT_FALSE(anotherAlreadyOpen);
  EXPECT_NE(another, outer);
  EXPECT_FALSE(Manager().IsOpenInProgress());
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "a.ac2")), outer);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "b.ac2")), another);
}

TEST_F(ManagerTest, OpenFilesLeaveTheRecentListAndComeBackFirstWhenClosed) {
  WriteBytes(dir / "b.ac2", fileBytes);
  // The newest entry comes first, so after these two calls the list is other.ac2, a.ac2. Opening
  // a.ac2 takes it out and leaves other.ac2 alone; closing it puts it back in front.
  Manager().AddRecentFile(ListaCartelle::kRecentFiles, W(dir / "a.ac2"));
  Manager().AddRecentFile(ListaCartelle::kRecentFiles, W(dir / "other.ac2"));
  QulCartella* a = Open(dir / "a.ac2");
  EXPECT_EQ(Recent(), (std::vector<std::string>{dir / "other.ac2"}));
  QulCartella* b = Open(dir / "b.ac2");
  // Open documents are numbered from the latest opened, so b.ac2 is at 0 and a.ac2 at 1. An index
  // past the end answers null.
  EXPECT_EQ(Manager().GetDocumentAt(0), b);
  EXPECT_EQ(Manager().GetDocumentAt(1), a);
  EXPECT_EQ(Manager().GetDocumentAt(2), nullptr);
  Manager().CloseDocument(a, true);
  EXPECT_EQ(Recent(), (std::vector<std::string>{dir / "a.ac2", dir / "other.ac2"}));
  // The document is gone from the list by now, so a second close with the same pointer finds
  // nothing and answers false.
  EXPECT_FALSE(Manager().CloseDocument(a, true));
  // The answer is true although the document stays open, as the count of 1 shows. The result
  // therefore does not tell whether the document was closed.
  EXPECT_TRUE(Manager().CloseDocumentUnlessKept(b, true));
  EXPECT_EQ(Manager().GetCount(), 1);
  EXPECT_TRUE(Manager().CloseOnRequest(b, false, false));
  EXPECT_EQ(Manager().GetCount(), 0);
  // The close on request did not put b.ac2 at the head of the list; a.ac2, placed there by its own
  // close, is still first.
  EXPECT_EQ(Recent().front(), dir / "a.ac2");
}

// An open file is found by its exact name, or as the same file by device and
// inode; letter case counts ("A.ac2" is another file) and a part of a path
// names no file.
TEST_F(ManagerTest, FindOpenFileByExactNameOrSameFile) {
  QulCartella* document = Open(dir / "a.ac2");
  ASSERT_NE(document, nullptr);
  WriteBytes(dir / "A.ac2", fileBytes);
  // The target of a symbolic link is read relative to the link's own folder, so "a.ac2" means the
  // file beside it. The hard link shares the inode instead, and so tests the comparison by file
  // identity without any link to follow.
  ASSERT_EQ(::symlink("a.ac2", (dir / "link.ac2").c_str()), 0);
  ASSERT_EQ(::link((dir / "a.ac2").c_str(), (dir / "hard.ac2").c_str()), 0);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "a.ac2")), document);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "sub/../a.ac2")), document);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "link.ac2")), document);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "hard.ac2")), document);
  CStringW upper = W(dir / "a.ac2");
  // Raises the whole path, folder names included, so unlike A.ac2 this name has no file behind it.
  upper.MakeUpper();
  // The bare "a.ac2" finds nothing because it is taken from the working folder, which is not the
  // temporary one here.
  for (const CStringW& other : {W(dir / "A.ac2"), upper, W("a.ac2"), W("a"), W(dir / "a"), W("zzz")}) {
    SCOPED_TRACE(Utf8(other));
    EXPECT_EQ(Manager().FindOpenFile(other), nullptr);
  }
  // Opening the file of the other letter case opens that file.
  QulCartella* capital = Open(dir / "A.ac2");
  ASSERT_NE(capital, nullptr);
  EXPECT_FALSE(alreadyOpen);
  EXPECT_NE(capital, document);
  EXPECT_EQ(Utf8(capital->GetFileName()), dir / "A.ac2");
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "A.ac2")), capital);
  // Another name of an open file opens no second document of it.
  EXPECT_EQ(Open(dir / "link.ac2"), document);
  EXPECT_TRUE(alreadyOpen);
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_EQ(Manager().FindDocumentOfUnit(&Table(*document)), document);
}

TEST_F(ManagerTest, CloseAllWithACancelledQuestionClosesNothing) {
  WriteBytes(dir / "b.ac2", fileBytes);
  QulCartella* a = Open(dir / "a.ac2");
  QulCartella* b = Open(dir / "b.ac2");
  // Makes b.ac2 the only modified document, so Close all puts one question and not two.
  FillRows(*b, 1, 50);
  ASSERT_TRUE(Manager().AnyModified());
  ScriptedDialogs dialogs;
  dialogs.answers = {IDCANCEL};
  EXPECT_FALSE(Manager().CloseAll());
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  // No drops the change: the documents close and b.ac2 keeps the bytes it had.
  dialogs.answers = {IDNO};
  EXPECT_TRUE(Manager().CloseAll());
  EXPECT_EQ(Manager().GetCount(), 0);
  EXPECT_EQ(ReadBytes(dir / "b.ac2"), fileBytes);
  // A closed file goes to the head of the list, so this order means that a.ac2 was closed first
  // and b.ac2 after it.
  EXPECT_EQ(Recent(), (std::vector<std::string>{dir / "b.ac2", dir / "a.ac2"}));
  (void)a;
}

// Each "Save changes?" of Close all is a box with a loop of its own: what
// another program does meanwhile happens inside it (the box is counted as
// a nested loop, as the program's boxes are).
class QuestionBoxes : public ScriptedDialogs {
 public:
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    // Counted as a nested loop for the whole call, so that what the hook does runs under the same
    // conditions as work arriving while a real box is open.
    sys::NestedLoopScope box(u"Save changes?");
    // The hook is taken out and emptied before it runs, so only the first question sets it off.
    // The second question, about c.ac2, goes straight to the scripted answer.
    if (whileAsked) std::exchange(whileAsked, nullptr)();
    return ScriptedDialogs::MessageBox(text, caption, flags);
  }
  std::function<void()> whileAsked;
};

// While Close all asks about one book, another program closes a book and
// opens one with a change: the closed book stays (it is in use until the
// questions end), and the new book is asked about too before anything
// closes; nothing is closed without its question.
TEST_F(ManagerTest, CloseAllAsksAboutABookOpenedWhileItAsksAndClosesNoneUnderIt) {
  WriteBytes(dir / "b.ac2", fileBytes);
  WriteBytes(dir / "c.ac2", fileBytes);
  QulCartella* a = Open(dir / "a.ac2");
  QulCartella* b = Open(dir / "b.ac2");
  FillRows(*b, 1, 50);
  QuestionBoxes dialogs;
  // Starts as true so that the false checked below can only come from the close that was asked for
  // inside the box.
  bool closedInside = true;
  dialogs.whileAsked = [&] {
    closedInside = Manager().CloseDocument(a, false);
    QulCartella* c = Open(dir / "c.ac2");
    ASSERT_NE(c, nullptr);
    FillRows(*c, 1, 60);
  };
  // No is the answer for b.ac2 and Cancel the one for c.ac2. One Cancel stops the whole run, so
  // b.ac2 stays open as well, although its question was already answered.
  dialogs.answers = {IDNO, IDCANCEL};
  EXPECT_FALSE(Manager().CloseAll());
  EXPECT_FALSE(closedInside);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Save changes?:  " + dir / "b.ac2",
                                                        "Save changes?:  " + dir / "c.ac2"}));
  // The close asked for inside the box runs at the top level.
  EXPECT_EQ(Manager().GetCount(), 3);
  // Runs the close of a.ac2 that was put off while the box was open. The count goes from 3 to 2,
  // leaving b.ac2 and the changed c.ac2.
  sys::RunTopLevelTasks();
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_EQ(Manager().FindOpenFile(W(dir / "a.ac2")), nullptr);
  ASSERT_NE(Manager().FindOpenFile(W(dir / "c.ac2")), nullptr);
  EXPECT_TRUE(Manager().FindOpenFile(W(dir / "c.ac2"))->IsModified());
}

TEST_F(ManagerTest, NewFileFromAnExampleBecomesAnUnnamedFile) {
  class Shell : public IDocumentManagerShell {
   public:
    bool ChooseNewFile(TipoCartella& chosen, CStringW& example) override {
      chosen = CashBook();
      // The spaces around the path are deliberate: the manager has to strip them before it opens
      // the example.
      example = W("  " + examplePath + " ");
      return true;
    }
    std::string examplePath;
  } shell;
  shell.examplePath = dir / "a.ac2";
  QulCartella* document = nullptr;
  {
    ScopedInstall<IDocumentManagerShell> swap(&shell);
    document = Manager().NewFileCommand();
  }
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->HasPath());
  EXPECT_EQ(Table(*document).GetRows().GetCount(), 3);
  EXPECT_EQ(KindState().editProperties, 1);
  // The example is only a source of rows. The new file has no path and holds no lock on it, so the
  // example can be opened or saved elsewhere meanwhile.
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "a.ac2")));
  // Saving the new file asks for a name and never touches the example.
  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "mine.ac2");
  document->SetModified(true);
  EXPECT_TRUE(document->SaveCommand());
  EXPECT_EQ(ReadBytes(dir / "a.ac2"), fileBytes);
  EXPECT_EQ(Utf8(document->GetFileName()), dir / "mine.ac2");
}

// Regression: the properties command opened its dialog without a parent.
TEST_F(ManagerTest, PropertiesCommandOpensTheDialogOverTheMainWindow) {
  class Shell : public IDocumentManagerShell {
   public:
    OWL::TWindow* GetMainWindow() override { return main; }
    OWL::TWindow* main = nullptr;
  } shell;
  int mainWindow = 0;  // only its address is compared, never used as a window
  shell.main = reinterpret_cast<OWL::TWindow*>(&mainWindow);
  QulCartella* document = Open(dir / "a.ac2");
  ASSERT_NE(document, nullptr);
  bool handled = false;
  {
    ScopedInstall<IDocumentManagerShell> swap(&shell);
    handled = document->HandleCommand(2226);
  }
  EXPECT_TRUE(handled);
  EXPECT_EQ(KindState().editProperties, 1);
  EXPECT_EQ(KindState().propertiesParent, shell.main);
}

TEST_F(ManagerTest, NewEmptyFileThroughTheOutline) {
  class Shell : public IDocumentManagerShell {
   public:
    bool ChooseNewFile(TipoCartella& chosen, CStringW&) override {
      chosen = kindToOffer;
      return true;
    }
    bool EditNewFileOutline(DatiNuovaCartella& params) override {
      // The outline edits the parameters in place. The 3 reaches both the new document and the
      // program's settings, where it becomes the default for the next new file.
      params.decimals = 3;
      return accept;
    }
    TipoCartella kindToOffer = CashBook();
    bool accept = true;
  } shell;
  // Held in an optional so that the shell can be taken out before the end of the test. It is
  // declared after the shell, so it also ends before the object it points to.
  std::optional<ScopedInstall<IDocumentManagerShell>> swap(&shell);
  QulCartella* document = Manager().NewFileCommand();
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->GetProperties().DecimaliImporto, 3);
  EXPECT_EQ(app.Settings().DecimalAmount, 3);
  EXPECT_NE(document->GetTable(kTable), nullptr);
  EXPECT_GT(document->GetProperties().untitledNumber, 0);

  shell.accept = false;
  EXPECT_EQ(Manager().NewFileCommand(), nullptr);
  shell.accept = true;
  // A kind the factory does not know gives two messages in this order: first that the type is
  // incompatible, then that the file is not available.
  shell.kindToOffer = TipoCartella(999, 1, 100);
  messages.Manager().Clear(true);
  EXPECT_EQ(Manager().NewFileCommand(), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgIncompatibleType, StringIds::kMsgFileNotAvailable}));
  swap.reset();
  // Only the first command left a document; the cancelled outline and the unknown kind added none.
  EXPECT_EQ(Manager().GetCount(), 1);
}

TEST_F(ManagerTest, ChangedProgramOptionsReachTheOpenFiles) {
  QulCartella* document = Open(dir / "a.ac2");
  ImpostazioniProgramma changed = app.Settings();
  changed.MaxUndo = 7;
  changed.SaveAutomatically = !changed.SaveAutomatically;
  // A minute far in the past, so that a renewed value is easy to tell from one left as it was.
  document->SetLastAutoBackupMinute(1);
  // Read before the call, because the clock may reach the next minute during it. The new value is
  // checked to lie between this minute and the one read afterwards, not to equal either.
  const uint32_t before = QulCartella::CurrentMinute();
  Manager().ApplyProgramSettings(changed);
  EXPECT_EQ(document->GetUndoHistory().GetLimit(), 7);
  EXPECT_EQ(app.Settings().MaxUndo, 7);
  EXPECT_GE(document->GetLastAutoBackupMinute(), before);
  EXPECT_LE(document->GetLastAutoBackupMinute(), QulCartella::CurrentMinute());
}

// What the windows and the open files are told, in order, with the undo
// limit of the open file at each step: the language, the font cache, the
// undo limit, the views (zoom), the information pane.
TEST_F(ManagerTest, ChangedProgramOptionsAreAppliedInOrder) {
  QulCartella* document = Open(dir / "a.ac2");
  ASSERT_NE(document, nullptr);
  std::filesystem::create_directories(dir / "lang/ita");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the folder is loaded. Entry 1264 gives this language the number 16, which the changed
  // options choose below.
  std::ofstream(dir / "lang/ita/info.txt")
      << "version\t6.0.8\n1262\tItalian\n1263\tita\n1264\t16\n1265\titaliano\n1266\t1252\n";
  LangMgr languages(GetLangMgr()->GetMainModule());
  languages.SetFolderAndLoad(dir / "lang");
  languages.SetCurrentLanguage(LangMgr::kEnglish);
  ScopedInstall<LangMgr> swapLanguages(&languages);

  // Shell and table observer in one object, so that calls from both sides land in a single log and
  // their order can be compared.
  struct Recorder : IDocumentManagerShell, IDataUnitObserver {
    std::string Limit() const { return " undo " + std::to_string(file->GetUndoHistory().GetLimit()); }
    void RenewLanguageTexts() override {
      log.push_back("language " + std::to_string(GetLangMgr()->GetCurrentLanguage()) + Limit());
    }
    void ClearFontCache() override { log.push_back("fonts" + Limit()); }
    void SetInfoPaneLines(int lines) override { log.push_back("info " + std::to_string(lines) + Limit()); }
    void OnUnitNotice(QulDataUnit&, int code, int, int) override {
      if (code == QulDataUnit::kNoticeRefresh) log.push_back("refresh" + Limit());
    }
    void OnUnitDestroyed(QulDataUnit&) override {}
    QulCartella* file = nullptr;
    std::vector<std::string> log;
  } recorder;
  // Set before the recorder is installed, since each line of the log reads the undo limit through
  // this pointer.
  recorder.file = document;
  Table(*document).AddObserver(&recorder);
  ScopedInstall<IDocumentManagerShell> swapShell(&recorder);

  ImpostazioniProgramma changed = app.Settings();
  changed.LangIDProgram = 16;
  changed.MaxUndo = 7;
  changed.Zoom = 150;
  changed.LinesInfoWin = 9;
  Manager().ApplyProgramSettings(changed);
  // The limit in each entry shows where the undo step falls: still 20 when the language and the
  // fonts are renewed, already 7 when the views refresh and the pane is set.
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"language 16 undo 20", "fonts undo 20", "refresh undo 7",
                                                    "info 9 undo 7"}));
  EXPECT_EQ(app.Settings().Zoom, 150);

  // Unchanged options: only the font cache; a language chosen meanwhile stays.
  recorder.log.clear();
  // The language now differs from the options, which still say 16. Applying equal options must not
  // switch it back, so the new options have to be compared with the old ones and not with the
  // language in use.
  languages.SetCurrentLanguage(LangMgr::kEnglish);
  Manager().ApplyProgramSettings(changed);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"fonts undo 7"}));
  EXPECT_EQ(languages.GetCurrentLanguage(), LangMgr::kEnglish);
  // The document outlives this test's local variables, so the observer is taken off before it
  // goes; a later notice would otherwise reach a destroyed object.
  Table(*document).RemoveObserver(&recorder);
}

TEST_F(ManagerTest, MessagesNameTheTablesOfOpenFilesOnly) {
  QulCartella* document = Open(dir / "a.ac2");
  BDTabDati* table = &Table(*document);
  CStringW name;
  EXPECT_TRUE(Manager().IsUnitOpen(table));
  EXPECT_EQ(Utf8(Manager().GetUnitName(table)), "Rows");
  ASSERT_TRUE(Manager().GetColumnName(table, kColAmount, name));
  EXPECT_EQ(Utf8(name), "Amount");
  EXPECT_FALSE(Manager().GetColumnName(table, 4242, name));
  // Rows are counted from 0 in the call and from 1 in the text, so row 1 is shown as "Row 2".
  GetMsgMgr()->AddMsgIdAt(table, StringIds::kMsgReadOnly, 1, kColAmount);
  TipoMessaggio message = *GetMsgMgr()->GetMessage(0);
  EXPECT_EQ(Utf8(message.FormatLocation()), "[Rows : Row 2, Column Amount] ");
  Manager().CloseDocument(document, false);
  EXPECT_FALSE(Manager().IsUnitOpen(table));
}

TEST_F(ManagerTest, OpenDialogStartsInTheCurrentFolderWhichFollowsTheChoice) {
  app.Settings().LastDirectory = W("/somewhere/");
  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "a.ac2");
  QulCartella* document = Manager().OpenFileDialog(alreadyOpen, true, W("Open"));
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  const FileDialogQuestion& question = dialogs.fileQuestions[0];
  EXPECT_FALSE(question.save);
  EXPECT_EQ(Utf8(question.title), "Open");
  EXPECT_EQ(Utf8(question.initialFolder), "/somewhere/");
  EXPECT_EQ(Utf8(question.filter), "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|");
  // The folder of the chosen file is stored with a slash at its end, and replaces the one the
  // dialog started in.
  EXPECT_EQ(Utf8(app.Settings().LastDirectory), dir.Path() + "/");
  // Cancelled: none.
  EXPECT_EQ(Manager().OpenFileDialog(alreadyOpen, true, W("Open")), nullptr);
}

TEST_F(ManagerTest, OpenDialogForAProposedFileKeepsTheCurrentFolder) {
  app.Settings().LastDirectory = W("/somewhere/");
  ScriptedDialogs dialogs;
  dialogs.files.push_back(dir / "a.ac2");
  ASSERT_NE(Manager().OpenFileDialogFor(W(dir / "a.ac2"), alreadyOpen, true, W("Open")), nullptr);
  EXPECT_EQ(Utf8(dialogs.fileQuestions[0].fileName), dir / "a.ac2");
  // Unlike the plain open dialog, this one leaves the folder alone even though the chosen file
  // lies elsewhere.
  EXPECT_EQ(Utf8(app.Settings().LastDirectory), "/somewhere/");
}

TEST_F(ManagerTest, CreateNewDocumentWithTheOutlineStoresTheDefaults) {
  class Shell : public IDocumentManagerShell {
   public:
    bool EditNewFileOutline(DatiNuovaCartella& params) override {
      params.decimals = 4;
      params.country = 41;
      return true;
    }
  } shell;
  QulCartella* document = nullptr;
  {
    ScopedInstall<IDocumentManagerShell> swap(&shell);
    document = Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), true);
  }
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(app.Settings().DecimalAmount, 4);
  EXPECT_EQ(app.Settings().CountryIDNewFile, 41);
  EXPECT_EQ(document->GetProperties().DecimaliImporto, 4);
  EXPECT_FALSE(document->IsModified());
  // Without a user the outline is cancelled.
  EXPECT_EQ(Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), true), nullptr);
}

TEST_F(ManagerTest, ManagerClosesItsDocumentsWhenItGoes) {
  WriteBytes(dir / "b.ac2", fileBytes);
  {
    // A second manager beside the one of the fixture. Leaving the block destroys it with its
    // document still open, which has to release the lock and record the file as recent.
    ListaCartelle local;
    bool open = false;
    ASSERT_NE(local.OpenFile(W(dir / "b.ac2"), CStringW(), open, true), nullptr);
    EXPECT_TRUE(IsFileWriteLocked(W(dir / "b.ac2")));
  }
  EXPECT_FALSE(IsFileWriteLocked(W(dir / "b.ac2")));
  // Read through the fixture's manager, so the recent list is shared by the managers and outlives
  // the one that closed the file.
  EXPECT_EQ(Recent().front(), dir / "b.ac2");
}

// The list of open documents is the write door's list of open books: a book
// saved over another open book (by its name or a link to it) is refused with
// the door's words and that book's file stays as it was; a book's own save
// replaces its own file.
TEST_F(ManagerTest, SaveOverAnotherOpenBookIsRefusedAndOwnSaveWrites) {
  WriteBytes(dir / "b.ac2", fileBytes);
  ASSERT_EQ(::symlink("b.ac2", (dir / "b-link.ac2").c_str()), 0);
  QulCartella* first = Open(dir / "a.ac2");
  QulCartella* second = Open(dir / "b.ac2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Gives the first book something to write, so that its own save at the end visibly changes
  // a.ac2.
  FillRows(*first, 2, 10);
  for (const std::string& over : {std::string(dir / "b.ac2"), std::string(dir / "b-link.ac2")}) {
    SCOPED_TRACE(over);
    messages.Manager().Clear(true);
    EXPECT_FALSE(first->SaveAs(W(over), true, false));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(0),
              "Error: saving to disk not possible: The name is a file open in the program; it is not written over");
    EXPECT_EQ(ReadBytes(dir / "b.ac2"), fileBytes);
    // After the refusal the book keeps its old name, so its next plain save goes to its own file
    // and not to the refused one.
    EXPECT_EQ(Utf8(first->GetFileName()), dir / "a.ac2");
  }
  EXPECT_TRUE(first->Save(first->GetFileName()));
  EXPECT_NE(ReadBytes(dir / "a.ac2"), fileBytes);
  EXPECT_EQ(ReadBytes(dir / "b.ac2"), fileBytes);
}
