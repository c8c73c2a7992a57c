#pragma once
// The one door through which the program writes files.
//
// Every file the program writes (a book's save, an export of any kind, the
// command log, a report's page spill, the settings, the print spool, a
// temporary file) is opened, created or put in place by a function of this
// file; no other source calls a write of the system (tests/writedoor holds the
// check that fails on one).
//
// Before a file is opened or replaced at a name, the name is checked. A write
// is refused, with its own reason (WriteRefusal, DescribeWriteRefusal), when
// the name is:
//   - a book open in the program (by device and inode, whatever name the
//     write gives: a link, "..", another spelling), except for that book's
//     own save;
//   - a book another running program holds open: every Quillo process keeps
//     the book lock (TakeBookLock) on each book it has open, and the door
//     asks that lock, not only this process's list;
//   - a device, a named pipe (FIFO) or a socket;
//   - a folder;
//   - a symbolic link the kernel's protected-links rule would refuse to
//     follow (another user's link in a sticky folder open to all, /tmp).
// The one exception is WriteToStream: the command log's documented write in
// place into a device or a FIFO (/dev/null, a terminal, a pipe).
//
// A symbolic link that may be followed is followed: the file it names is
// written and the link stays (ResolveWriteTarget). That holds for a name the
// user gave only. A name the program chooses itself (a book's backup
// "<book>.bak", a temporary file, a spill file, an automatic copy) is never
// followed: it is created exclusively without following a link
// (WriteOpen::kCreateNew), and put in place by a rename that replaces a link
// at that name as a link (PutInPlaceAtChosenName); a link, or anything but a
// regular file, found there beforehand is refused (CheckChosenName).
//
// Errors: nothing throws. A refused write answers -1 or false with errno
// EACCES (an open book, a link), ENXIO (a device, a FIFO, a socket) or EISDIR
// (a folder), and the refusal in the out parameter; a failed system call
// answers the same with its errno and WriteRefusal::kNone.

#include <sys/types.h>

#include <functional>
#include <string>

struct stat;

namespace sys {

enum class WriteRefusal {
  kNone,
  kOpenBook,
  kDevice,
  kFifo,
  kSocket,
  kFolder,
  kProtectedLink,
  kHeldBook,  // a book another running program holds open (its book lock)
  kLink,      // a symbolic link at a name the program chose itself
};

// The user's text for a refusal (English, the program's own words); empty
// for kNone.
const char* DescribeWriteRefusal(WriteRefusal refusal);

// A file by device and inode; valid false for none.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool valid = false;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the native path names (links followed); not
// valid when there is none.
FileIdentity IdentityOf(const std::string& path);

// The books open in the program, which the document layer installs
// (Installed<IOpenBooks>); with none installed no book is open.
class IOpenBooks {
 public:
  virtual ~IOpenBooks() = default;
  virtual bool IsOpenBook(const FileIdentity& file) = 0;
};

// The book lock: a shared lock of an open file description on the whole
// file, which every Quillo process holds on each book it has open (the
// program's window as much as a command line's run). TakeBookLock takes it
// through the descriptor (open on the book, for reading) and records the
// descriptor as this process's; DropBookLock forgets and closes it, which
// drops the lock. False with errno when the lock cannot be taken.
bool TakeBookLock(int descriptor);
void DropBookLock(int descriptor);

// How the book lock went for a file about to be read (TakeBookLockForRead).
enum class BookLockTaken {
  kTaken,          // this process holds the book and may write it
  kHeldElsewhere,  // another program holds it: the book is read only here
  kBusy,           // another program's save is putting a new file in place
  kReplaced,       // the name no longer names the file opened: open it again
};

// The book lock taken on the file the descriptor has open, before a byte of
// it is read: a new descriptor of the same open file description holds the
// lock (lockDescriptor, recorded as this process's book lock) once no other
// program holds the book and the path still names that file. With any other
// answer no lock is kept and lockDescriptor is -1.
BookLockTaken TakeBookLockForRead(int descriptor, const std::string& path, int& lockDescriptor);

// True when the book lock of this process's descriptor is the only lock on
// the file: no other program holds the book (a program that takes it
// meanwhile finds this lock and reads the book read only). False with errno
// EAGAIN when another program holds it.
bool BookHeldOnlyHere(int descriptor);

// Who holds a lock on a file that a write would conflict with: nobody, this
// process only (a book it has open), or another open file description that is
// not this process's book lock (another program, most often the program's
// window). The lock of this process's own descriptor is told apart by asking
// through that descriptor, which does not see its own lock.
enum class LockHolder { kNone, kThisProgram, kAnotherProgram };
LockHolder HolderOfLock(const std::string& path);

// The kernel's protected-links rule (fs.protected_symlinks), applied
// whatever that setting is, for the link at the path (lstat's information of
// it): in a folder that is sticky and that everybody may write (/tmp), only a
// link that belongs to the user or to the folder's owner may be followed;
// anywhere else, every link.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo);

// The native path a write to the path replaces: links followed where the
// protected-links rule allows (the file named, which may not exist yet);
// the path itself when it is no link. Empty with errno ELOOP (links without
// end) or EACCES and refusal kProtectedLink.
std::string ResolveWriteTarget(const std::string& path, WriteRefusal* refusal = nullptr);

// Checks the name a write is about to open or replace. ownBook: the book
// whose own save this is (its file may be replaced); none for every other
// write. Answers kNone when the write may go on; resolved (when given) gets
// the file written (ResolveWriteTarget).
WriteRefusal CheckWriteTarget(const std::string& path, const FileIdentity& ownBook = FileIdentity(),
                              std::string* resolved = nullptr);

// Checks a name the program chose itself (a backup, an automatic copy) before
// a complete file replaces what is there, without following a link: no file
// and a regular file that no program holds may be replaced; a symbolic link
// (kLink), a device, a FIFO, a socket, a folder, a book open here or held by
// another program, and the file notThis (the book whose backup it is, under a
// second name) are refused. errno as for the other refusals (ELOOP for a
// link).
WriteRefusal CheckChosenName(const std::string& path, const FileIdentity& notThis = FileIdentity());

// Puts a complete file in place at a name the program chose (checked with
// CheckChosenName beforehand): one rename(2), which replaces a link that took
// the name meanwhile as a link, never the file it names. A regular file there
// that is a book open here or held by another program, or notThis, is
// refused. False with errno (and refusal); from is then left as it is.
bool PutInPlaceAtChosenName(const std::string& from, const std::string& to, WriteRefusal* refusal = nullptr,
                            const FileIdentity& notThis = FileIdentity());

// How OpenForWriting opens the file.
enum class WriteOpen {
  kCreateNew,     // a new file, created exclusively (never an existing name, never through a link)
  kReplace,       // created or emptied, write only ("w")
  kReplaceRead,   // created or emptied, read and written ("w+")
  kAppend,        // created or appended to, write only ("a")
  kAppendRead,    // created or appended to, read and written ("a+")
  kUpdate,        // an existing file, read and written ("r+")
  kUpdateCreate,  // read and written, created when missing (no truncation)
  kUpdateCreateNoLink,  // as kUpdateCreate; a link at the name is not followed
};

// The one opening of a file for writing: checks the name (CheckWriteTarget,
// links followed as it says), opens it (close-on-exec, never as the
// controlling terminal; kCreateNew read and written) and checks again that the file opened is a
// regular file. mode: the permissions of a new file before the umask.
// Answers the descriptor, which the caller closes, or -1 with errno and
// refusal set.
int OpenForWriting(const std::string& path, WriteOpen how, mode_t mode = 0666,
                   WriteRefusal* refusal = nullptr, const FileIdentity& ownBook = FileIdentity());

// Creates a new file of a unique name from the pattern, whose six characters
// before the last suffixLength are "XXXXXX" (replaced, as mkstemps does),
// open for reading and writing, readable by the user only. Answers the
// descriptor (the pattern then holds the name) or -1.
int CreateUniqueFile(std::string& pattern, int suffixLength = 0);

// Puts a complete file in place: renames the file at from to the name to,
// after CheckWriteTarget of to (links at to followed, so a link stays and
// names the new file). ownBook as CheckWriteTarget's. False with errno
// (and refusal) when refused or the rename fails; from is then left as it
// is.
bool PutInPlace(const std::string& from, const std::string& to, WriteRefusal* refusal = nullptr,
                const FileIdentity& ownBook = FileIdentity());

// Renames without replacing anything at the new name (links not followed);
// false with errno EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Gives an existing file a second, new name (a hard link); false with errno.
bool LinkNewName(const std::string& existing, const std::string& newName);

// The command log's write in place: the bytes into a character device or a
// FIFO (without waiting for a missing reader, never as the controlling
// terminal); false for any other kind of file, or when a write fails.
bool WriteToStream(const std::string& path, const std::string& bytes);

// True when the path names a character device or a FIFO (links followed):
// the targets WriteToStream writes.
bool IsStreamTarget(const std::string& path);

// A descriptor that discards what is written (the null device), for the
// output of a started program; -1 with errno.
int OpenDiscardSink();

// Removes a file at the name (a temporary file, a spill, a spool, a socket's
// name, a file whose write failed, a file the user asked to delete): a link
// is removed as a link, never the file it names; never a folder. False with
// errno.
bool RemoveWrittenFile(const std::string& path);

// As RemoveWrittenFile, and an empty folder at the name too, as remove(3)
// does (a filter program that left a folder where its output was to go).
bool RemoveFileOrEmptyFolder(const std::string& path);

// Makes a new folder with the permissions (before the umask). False with
// errno (EEXIST when the name is taken, by a folder or anything else).
bool MakeFolder(const std::string& path, mode_t mode);

// A library's opening of a file the program named (Qt's PDF printer opening
// its output file): the name is checked as OpenForWriting checks it, and the
// library's opening (open, which answers whether it opened) runs inside the
// door's scope. False with errno and refusal when the name is refused, else
// what open answered.
bool OpenThroughLibrary(const std::string& path, const std::function<bool()>& open,
                        WriteRefusal* refusal = nullptr);

// Work after which a library writes its own settings file, one the program
// never names (Qt's file dialog keeps its last folder and view in
// QtProject.conf of the configuration folder when it is destroyed): the work
// runs inside the door's scope.
void LetLibraryKeepItsOwnSettings(const std::function<void()>& work);

// True while a function of this file makes its system calls on the calling
// thread. In the test build every write of the system made outside that scope
// stops the program (tests/common/WriteCheck.cpp): a writer that goes around
// the door fails the test that runs it.
bool InsideWriteDoor();

}  // namespace sys
