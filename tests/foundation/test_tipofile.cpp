// TipoFile and the whole-file functions: open modes, reads and writes with
// their exact bytes, short reads, byte-order marks, and the lock that keeps a
// second Quillo process from writing an open document.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/FilePaths.h"
#include "foundation/TextFile.h"
#include "foundation/TipoFile.h"
#include "../common/OddPaths.h"
#include "../common/TempFolder.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

}  // namespace

// --- The file object ----------------------------------------------------------

TEST(TipoFile, OpenModesBuildTheModeText) {
  TempFolder folder;
  struct Case {
    int mode;
    bool text;
    const char16_t* modeText;
  };
  const Case cases[] = {{0, false, u"rb"}, {1, true, u"wt"},  {2, false, u"ab"},
                        {3, false, u"r+b"}, {4, false, u"w+b"}, {5, true, u"a+t"}};
  // The file must be there before the loop, since "r" and "r+" do not create one. The later cases
  // may empty it, which does not matter as only the mode text is compared.
  WriteFile(folder.File("f"), "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TipoFile file(folder.WFile("f"));
    EXPECT_TRUE(file.Open(c.mode, c.text));
    EXPECT_EQ(file.GetModeText(), W(c.modeText));
    EXPECT_TRUE(file.Close());
  }
  // An empty path is refused, and a failed open keeps the system's error code for GetLastError.
  TipoFile unnamed(W(u""));
  EXPECT_FALSE(unnamed.Open(0, false));
  TipoFile missing(folder.WFile("missing"));
  EXPECT_FALSE(missing.Open(0, false));
  EXPECT_EQ(missing.GetLastError(), ENOENT);
}

// Regression: any path can be typed in the open dialog; a FIFO blocked the
// program for ever in the open. A folder, a FIFO and a device are refused.
TEST(TipoFile, ReadingRefusesFoldersFifosAndDevices) {
  OddPaths paths;
  struct Case {
    std::string path;
    int error;
  };
  // Each kind of path has its own error: a folder gives EISDIR, the FIFO and the device give
  // EINVAL. The FIFO has to be recognised without a blocking open, because opening one for reading
  // waits until a writer appears.
  for (const Case& c : {Case{paths.Folder(), EISDIR}, Case{paths.Fifo(), EINVAL},
                        Case{OddPaths::Endless(), EINVAL}}) {
    SCOPED_TRACE(c.path);
    TipoFile file(CStringW::FromStdUtf8(c.path));
    EXPECT_FALSE(file.Open(TipoFile::kModeRead, false));
    EXPECT_EQ(file.GetLastError(), c.error);
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST(TipoFile, WithoutAStreamCallsAnswerNeutrally) {
  TempFolder folder;
  // The path is set but never opened, and no such file exists, so the length measured by name is 0
  // as well.
  TipoFile file(folder.WFile("none"));
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_FALSE(file.IsEof());
  // With no open attempted the error is 1, not 0, so a caller cannot take a missing stream for
  // success.
  EXPECT_EQ(file.GetLastError(), 1);
  EXPECT_FALSE(file.Seek(0));
  // The outputs start at 9 to show that a failed read sets them to zero and does not leave the old
  // value.
  uint8_t byte = 9;
  EXPECT_FALSE(file.ReadByte(byte));
  EXPECT_EQ(byte, 0);
  char16_t unit = 9;
  EXPECT_FALSE(file.ReadUnit(unit));
  EXPECT_EQ(unit, 0);
  EXPECT_FALSE(file.WriteUnits(W(u"a")));
  EXPECT_TRUE(file.WriteBytes(nullptr, 0));  // nothing to write
  EXPECT_TRUE(file.Close());
}

TEST(TipoFile, SetPathIsRefusedWhileOpen) {
  TempFolder folder;
  TipoFile file(folder.WFile("a"));
  // The path is fixed while a stream is open, because GetLength and the lock functions use the
  // name and would otherwise speak of another file than the stream. After Close the change is
  // accepted.
  ASSERT_TRUE(file.Open(TipoFile::kModeWrite, false));
  EXPECT_FALSE(file.SetPath(folder.WFile("b")));
  file.Close();
  EXPECT_TRUE(file.SetPath(folder.WFile("b")));
  EXPECT_EQ(file.GetPath(), folder.WFile("b"));
}

TEST(TipoFile, WritesExactBytes) {
  TempFolder folder;
  TipoFile file(folder.WFile("out"));
  // Binary mode, so the bytes reach the disk as given. The calls add 4 + 4 + 2 + 2 + 1 + 2 bytes,
  // the empty text adds none, and Tell must therefore answer 15.
  ASSERT_TRUE(file.Open(TipoFile::kModeWriteUpdate, false));
  EXPECT_TRUE(file.WriteUnits(W(u"A\u20AC")));            // 41 00 AC 20
  EXPECT_TRUE(file.WriteWide(W(u"b"), true));             // FF FE 62 00
  EXPECT_TRUE(file.WriteNewline());                       // 0D 0A
  EXPECT_TRUE(file.WriteText(W(u"\u00E9"), true));        // C3 A9
  EXPECT_TRUE(file.WriteText(W(u"\u00E9"), false));       // E9 (Windows-1252)
  EXPECT_TRUE(file.WriteNarrow(CStringA("\xE9"), true));  // ANSI to UTF-8: C3 A9
  EXPECT_TRUE(file.WriteNarrow(CStringA(""), false));
  EXPECT_EQ(file.Tell(), 15);
  EXPECT_EQ(file.GetLength(), 0);  // still in the stream buffer
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(file.GetLength(), 15);  // measured by name
  // The length is passed because the text holds zero bytes. The literal is split after \xFE since
  // the "b" that follows is a hex digit and would be read as part of the escape.
  EXPECT_EQ(ReadFile(folder.File("out")),
            std::string("A\0\xAC\x20\xFF\xFE" "b\0\r\n\xC3\xA9\xE9\xC3\xA9", 15));
}

TEST(TipoFile, ReadsAndSeeks) {
  TempFolder folder;
  // Eight bytes: four for ReadBytes with a zero among them, then two little-endian units, E9 00
  // for U+00E9 and 41 20 for U+2041.
  WriteFile(folder.File("in"), std::string("ab\0c\xE9\x00\x41\x20", 8));
  TipoFile file(folder.WFile("in"));
  ASSERT_TRUE(file.Open(TipoFile::kModeRead, false));
  EXPECT_EQ(file.GetLength(), 8);
  CStringA bytes;
  ASSERT_TRUE(file.ReadBytes(bytes, 4));
  EXPECT_EQ(bytes.GetLength(), 4u);
  EXPECT_EQ(bytes.View(), std::string_view("ab\0c", 4));
  char16_t unit = 0;
  ASSERT_TRUE(file.ReadUnit(unit));
  EXPECT_EQ(unit, u'\u00E9');
  CStringW units;
  ASSERT_TRUE(file.ReadUnits(units, 1));
  EXPECT_EQ(units, W(u"\u2041"));
  // All eight bytes are used, but the end is only noticed by a read that goes past it. The failing
  // ReadByte below is that read, and Seek must make the stream usable again afterwards.
  EXPECT_FALSE(file.IsEof());
  uint8_t byte = 0;
  EXPECT_FALSE(file.ReadByte(byte));
  ASSERT_TRUE(file.Seek(1));
  // ReadBytesToBuffer puts a zero behind the bytes it read, so the buffer needs room for one more
  // than the count. Here "b" and 00 come from the file, and the third byte was 'x' before the
  // call.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  ASSERT_TRUE(file.ReadBytesToBuffer(buffer, 2));
  EXPECT_EQ(std::string(buffer, 3), std::string("b\0\0", 3));
  EXPECT_EQ(file.Tell(), 3);
  ASSERT_TRUE(file.SeekEnd());
  EXPECT_EQ(file.Tell(), 8);
  // Asking for no bytes succeeds even at the end of the file, and it empties the output that still
  // held "ab\0c".
  EXPECT_TRUE(file.ReadBytes(bytes, 0));
  EXPECT_TRUE(bytes.IsEmpty());
  file.Close();

  // Appending starts at the end of the file.
  ASSERT_TRUE(file.Open(TipoFile::kModeAppend, false));
  ASSERT_TRUE(file.WriteBytes("xy", 2));
  EXPECT_EQ(file.Tell(), 10);
  // Opening again without Close ends the earlier stream first. The two appended bytes must be in
  // the file by then, or the read at position 8 would find nothing.
  ASSERT_TRUE(file.Open(TipoFile::kModeReadUpdate, false));
  ASSERT_TRUE(file.Seek(8));
  ASSERT_TRUE(file.ReadByte(byte));
  EXPECT_EQ(byte, 'x');
  EXPECT_EQ(file.Tell(), 9);
  // Only the "y" at position 9 is left, so the read of five fails. It has still moved the stream,
  // and Tell must answer the real position 10, not 9 or 14.
  EXPECT_FALSE(file.ReadBytes(bytes, 5));  // short: the position is asked again
  EXPECT_EQ(file.Tell(), 10);
}

// A read that finds fewer bytes than asked fails, even when some were there.
TEST(TipoFile, ShortReadsAreErrors) {
  TempFolder folder;
  WriteFile(folder.File("three"), "abc");
  struct Case {
    const char* name;
    bool (*read)(TipoFile&);
  };
  // The file has three bytes and each case asks for more: 5, 2 * 2, 4 and 2 * 2. The HasText part
  // makes a case return true if bytes of the failed read are left in the output, so the check
  // below covers both the result and the emptied string.
  const Case cases[] = {
      {"ReadBytes", [](TipoFile& f) { CStringA out; return f.ReadBytes(out, 5) || out.HasText(); }},
      {"ReadUnits", [](TipoFile& f) { CStringW out; return f.ReadUnits(out, 2) || out.HasText(); }},
      {"ReadBytesToBuffer", [](TipoFile& f) { char b[8]; return f.ReadBytesToBuffer(b, 4); }},
      {"Read", [](TipoFile& f) { char b[8]; return f.Read(b, 2, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so that each read starts at the first byte and no error is
    // carried over from the case before.
    TipoFile file(folder.WFile("three"));
    ASSERT_TRUE(file.Open(TipoFile::kModeRead, false));
    EXPECT_FALSE(c.read(file));
    EXPECT_EQ(file.GetLastError(), ENODATA);
  }
}

// --- The lock -------------------------------------------------------------------

TEST(TipoFileLock, HeldLockMakesTheFileWriteLocked) {
  TempFolder folder;
  const CStringW path = folder.WFile("doc.ac2");
  WriteFile(folder.File("doc.ac2"), "data");
  TipoFile document(path);
  // The check is made before, during and after the lock, to show that the lock alone changes the
  // answer.
  EXPECT_FALSE(IsFileWriteLocked(path));
  ASSERT_TRUE(document.AcquireLock());
  EXPECT_TRUE(document.HasLock());
  EXPECT_TRUE(IsFileWriteLocked(path));

  // Another file object may read the file but not write it.
  TipoFile other(path);
  EXPECT_TRUE(other.Open(TipoFile::kModeRead, false));
  other.Close();
  // This mode empties an existing file as part of the open, so the lock has to be looked at before
  // that happens. The content check below would fail if it were looked at afterwards.
  EXPECT_FALSE(other.Open(TipoFile::kModeWriteUpdate, false));
  EXPECT_EQ(other.GetLastError(), EACCES);
  EXPECT_FALSE(RenameToBackup(path));
  EXPECT_EQ(ReadFile(folder.File("doc.ac2")), "data");  // not truncated

  document.ReleaseLock();
  EXPECT_FALSE(document.HasLock());
  EXPECT_FALSE(IsFileWriteLocked(path));
  EXPECT_TRUE(other.Open(TipoFile::kModeWriteUpdate, false));
}

TEST(TipoFileLock, LockNeedsAnExistingClosedFile) {
  TempFolder folder;
  // AcquireLock does not create the file it is to lock, and a missing file does not count as
  // write-locked.
  TipoFile missing(folder.WFile("missing"));
  EXPECT_FALSE(missing.AcquireLock());
  EXPECT_FALSE(IsFileWriteLocked(folder.WFile("missing")));

  WriteFile(folder.File("f"), "x");
  // A lock and a stream exclude each other in one object: AcquireLock fails while the stream is
  // open and works again after Close.
  TipoFile open(folder.WFile("f"));
  ASSERT_TRUE(open.Open(TipoFile::kModeRead, false));
  EXPECT_FALSE(open.AcquireLock());
  open.Close();
  ASSERT_TRUE(open.AcquireLock());
  // Opening releases the lock first.
  ASSERT_TRUE(open.Open(TipoFile::kModeRead, false));
  // The lock is gone for other objects too, not just in this object's own state. Whoever needs it
  // must acquire it again after closing the stream.
  EXPECT_FALSE(open.HasLock());
  EXPECT_FALSE(IsFileWriteLocked(folder.WFile("f")));
}

// Two Quillo processes: while one holds its document's lock, the other finds
// the file write-locked and cannot open it for writing; both may read it.
TEST(TipoFileLock, AnotherProcessCannotWriteALockedFile) {
  TempFolder folder;
  const CStringW path = folder.WFile("shared.ac2");
  WriteFile(folder.File("shared.ac2"), "books");
  // Two pipes keep the processes in step: the child reports on the first that it has tried the
  // lock, and the parent tells it on the second when to let go. No waiting times are needed.
  int locked[2];
  int release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child sends 'L' if it got the lock and 'F' if not, then waits in the read with the lock
    // held. It leaves with _exit, because returning would run the rest of the test program a
    // second time in the child.
    TipoFile document(path);
    const char ok = document.AcquireLock() ? 'L' : 'F';
    (void)!::write(locked[1], &ok, 1);
    char ignored = 0;
    (void)!::read(release[0], &ignored, 1);
    document.ReleaseLock();
    ::_exit(0);
  }
  char state = 0;
  // Blocks until the child has reported, so the checks below cannot run before the lock is there.
  ASSERT_EQ(::read(locked[0], &state, 1), 1);
  EXPECT_EQ(state, 'L');
  EXPECT_TRUE(IsFileWriteLocked(path));
  TipoFile writer(path);
  EXPECT_FALSE(writer.Open(TipoFile::kModeWrite, false));
  EXPECT_EQ(writer.GetLastError(), EACCES);
  TipoFile reader(path);
  EXPECT_TRUE(reader.AcquireLock());  // a second reader shares the lock
  // This shared lock must go as well, or the final open for writing would still be refused after
  // the child has ended.
  reader.ReleaseLock();

  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  // Waiting for the child to end makes sure its lock is gone before the file is checked again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_FALSE(IsFileWriteLocked(path));
  EXPECT_TRUE(writer.Open(TipoFile::kModeWrite, false));
  for (int fd : {locked[0], locked[1], release[0], release[1]}) {
    ::close(fd);
  }
}

// --- Whole text files -----------------------------------------------------------

TEST(TextFile, ReadDetectsByteOrderMarks) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::u16string expected;
  };
  // A mark at the start decides the encoding, whatever the flag says; the flag counts only without
  // a mark. ANSI is Windows-1252, where 80 is the euro sign. A single byte left at the end of
  // UTF-16 is completed with zero: 42 becomes U+4200 in big-endian and U+0042 in little-endian
  // order.
  const Case cases[] = {
      {"UTF-16 big-endian", std::string("\xFE\xFF\x00\xE9", 4), false, u"\u00E9"},
      {"UTF-16 little-endian", std::string("\xFF\xFE\xE9\x00", 4), false, u"\u00E9"},
      {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA9", false, u"\u00E9"},
      {"UTF-8 by flag", "\xC3\xA9", true, u"\u00E9"},
      {"ANSI without flag", "\xC3\xA9\x80", false, u"\u00C3\u00A9\u20AC"},
      {"odd byte big-endian", std::string("\xFE\xFF\x00\x41\x42", 5), false, u"A\u4200"},
      {"odd byte little-endian", std::string("\xFF\xFE\x41\x00\x42", 5), false, u"AB"},
      {"mark only", "\xFF\xFE", true, u""},
      {"empty file", "", true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder.File("t.txt"), c.bytes);
    // The old text shows that the result replaces the content, also when the file is empty or has
    // nothing but a mark.
    CStringW text(u"old");
    ASSERT_TRUE(ReadTextFile(folder.WFile("t.txt"), text, c.utf8));
    EXPECT_EQ(std::u16string(text.View()), c.expected);
  }
  CStringW text;
  EXPECT_FALSE(ReadTextFile(folder.WFile("missing.txt"), text, true));
}

TEST(TextFile, WriteHasNoMarkAndReadsBack) {
  TempFolder folder;
  // Both special characters exist in Windows-1252 (E9 and 80), so the ANSI file loses nothing and
  // can be compared after reading back. The line end must stay CR LF in both directions.
  const CStringW text(u"Caf\u00E9 \u20AC\r\nline 2");
  ASSERT_TRUE(WriteTextFile(folder.WFile("u.txt"), text, true));
  EXPECT_EQ(ReadFile(folder.File("u.txt")), "Caf\xC3\xA9 \xE2\x82\xAC\r\nline 2");
  ASSERT_TRUE(WriteTextFile(folder.WFile("a.txt"), text, false));
  EXPECT_EQ(ReadFile(folder.File("a.txt")), "Caf\xE9 \x80\r\nline 2");
  // No mark is written, so the reader must be given the same flag as the writer: the UTF-8 bytes
  // C3 A9 read as ANSI would give two characters.
  for (const auto& [name, utf8] : {std::pair{"u.txt", true}, std::pair{"a.txt", false}}) {
    CStringW back;
    ASSERT_TRUE(ReadTextFile(folder.WFile(name), back, utf8));
    EXPECT_EQ(back, text);
  }
  // Writing over a longer file truncates it.
  ASSERT_TRUE(WriteTextFile(folder.WFile("u.txt"), W(u"x"), true));
  EXPECT_EQ(ReadFile(folder.File("u.txt")), "x");
  EXPECT_FALSE(WriteTextFile(folder.WFile("no/such/folder.txt"), text, true));
}

TEST(TextFile, ReadFileBytesKeepsZeroBytes) {
  TempFolder folder;
  // The explicit length keeps the part after the zero byte, which a plain literal would lose.
  const std::string bytes("a\0b\xFF", 4);
  WriteFile(folder.File("bin"), bytes);
  CStringA out;
  ASSERT_TRUE(ReadFileBytes(folder.WFile("bin"), out));
  EXPECT_EQ(std::string(out.View()), bytes);
  // A failed read empties the output, so the bytes of the previous file cannot be taken for those
  // of this one.
  EXPECT_FALSE(ReadFileBytes(folder.WFile("missing"), out));
  EXPECT_TRUE(out.IsEmpty());
  // A folder opens but cannot be read.
  EXPECT_FALSE(ReadFileBytes(folder.WFile(""), out));
}
