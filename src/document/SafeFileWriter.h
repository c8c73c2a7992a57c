#pragma once
// SafeFileWriter: replaces a file the crash-safe way.
//
// The new contents go to a temporary file in the target's own folder. Only
// when they are completely written and flushed to the disk does the temporary
// file take the target's name, in one rename; the folder is then flushed too.
// Until that rename the target keeps its previous contents under its own name,
// so a failure or a crash at any moment leaves on disk either the previous
// file or the new one, never a partial one.
//
// With a backup asked for, the previous file is also kept under its backup
// name (GetBackupName: the path followed by ".bak"). It is linked (or, where
// the file system cannot link, copied and flushed) to a temporary name before
// the rename and takes the backup name only once the new file is in place, so
// a failed save leaves the older backup as it was. The backup name is one the
// program chose: it is never followed. A backup name that is a symbolic
// link, a FIFO, a device, a socket, a folder, the file itself under a second
// name or a book open in a program cannot take the backup: the save stops
// before anything is replaced (Step::kKeepBackup, the write door's refusal
// in GetFailureReason), as it does when the previous file cannot be kept.
//
// Use: Begin gives the record file to write into (open for writing, binary),
// the caller writes and hands the outcome to FinishWriting, then Commit puts
// the file in place. Abandon (or the destructor) deletes an uncommitted
// temporary file; one left by a killed save is deleted by the next save or
// open of a file in its folder (RemoveStaleTempFiles).
//
// Errors: nothing throws and nothing is reported to the user. A failed step
// answers false; GetFailedStep tells which and GetLastError the errno value.
// A backup asked for that cannot be kept fails the save (the target is left
// as it was). Only a backup whose final rename fails after the new file is in
// place (something took the name meanwhile) does not fail the commit:
// BackupFailed says so and the caller reports it. A folder that cannot be flushed after the
// rename does not fail it either (the new file is in place by then).
//
// Faults for tests: an installed ISafeFileFaults is asked before each step;
// an answer other than 0 makes the step fail with that errno value, as a full
// disk, a folder without write permission or a failing rename would.

#include <functional>
#include <memory>

#include "foundation/CStringW.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/Installed.h"

class TipoFileParsec;

class SafeFileWriter {
 public:
  enum class Step {
    kNone,
    kCheckTarget,  // the target is write-locked by another holder or not writable
    kCreateTemp,   // creating the temporary file beside the target
    kWrite,        // the caller's writing into the temporary file
    kSyncFile,     // flushing and closing the temporary file
    kKeepBackup,   // keeping the previous file under its backup name
    kLinkBackup,   // linking it there (a failure falls back to a copy)
    kReplace,      // renaming the temporary file to the target
    kSyncFolder,   // flushing the folder after the rename
  };

  // replaceExisting false: the target must not exist when the file is put in
  // place (an automatic backup copy never overwrites another file).
  struct Options {
    bool keepBackup = false;
    bool replaceExisting = true;
    // Reads the written temporary file back (closed and flushed, named by
    // its path) before anything is replaced; false keeps the target as it
    // is and deletes the temporary file. None: no read-back.
    std::function<bool(const CStringW& tempPath)> readBack;
    // The book whose own save this is: its file may be replaced. Any other
    // open book's file is refused (the write door's rule).
    sys::FileIdentity ownBook;
    // The target is a name the program chose itself (an automatic copy): a
    // link there is never followed but refused, as anything else than a
    // regular file (sys::CheckChosenName).
    bool chosenName = false;
    // Asked right before the new file takes the target's name (the last
    // moment the target is still the file the caller checked): false stops
    // the save there, the target untouched (Step::kReplace, EBUSY).
    std::function<bool()> beforeReplace;
    // The temporary file's descriptor, with its lock, stays open after the
    // commit for the caller to take (TakeLock): the new file is then never
    // without a lock from its creation on.
    bool keepLock = false;
  };

  explicit SafeFileWriter(const CStringWBase& target);
  SafeFileWriter(const CStringWBase& target, const Options& options);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Creates the temporary file and opens it for writing (binary, stream
  // positioned at 0). Null when the target is locked or not writable, or the
  // file cannot be created; the record file stays owned by the writer.
  TipoFileParsec* Begin();
  // The caller's writing is done: written is its outcome. False when it
  // failed (or the test hook says the disk is full); the temporary file is
  // then deleted.
  bool FinishWriting(bool written);
  // Flushes, reads the file back when asked, keeps the backup when asked
  // and renames the temporary file to the target. False when the file could not be put in place; the target is
  // then untouched and the temporary file deleted.
  bool Commit();
  // Closes and deletes the temporary file; the target is untouched.
  void Abandon();

  // Deletes the temporary files that killed saves and exports left in the
  // target's folder, whatever file they were written for (a report of
  // another date): names of our pattern (".name.tag.tmp" and
  // ".name.tag.bak.tmp", the tag in hexadecimal digits, the name cut short
  // where the whole would not fit in a folder entry) that are plain files of
  // this user and belong to no live save, of this or another process (a live
  // save keeps a write lock on its temporary file until its backup has its
  // name). Answers how many were deleted. Begin runs it; so does opening a
  // document.
  static int RemoveStaleTempFiles(const CStringWBase& target);

  const CStringW& GetTarget() const { return m_target; }
  const CStringW& GetTempPath() const { return m_tempPath; }
  bool IsCommitted() const { return m_committed; }
  bool BackupFailed() const { return m_backupFailed; }
  // The read-back of Options refused the written file.
  bool ReadBackFailed() const { return m_readBackFailed; }
  // After a commit with Options::keepLock: the descriptor of the file put
  // in place, still holding the write lock taken when it was created; the
  // caller closes it. -1 when there is none.
  int TakeLock();
  Step GetFailedStep() const { return m_failedStep; }
  int GetLastError() const { return m_lastError; }
  // Why the save failed, for the user: "No such folder", "Permission
  // denied", "No space left on device" ... from the errno value; empty when
  // nothing failed or no reason is known.
  // The write door's refusal, when it refused the target, names it instead.
  CStringW GetFailureReason() const;
  // The write door's refusal of the target; kNone when it was not refused.
  sys::WriteRefusal GetRefusal() const { return m_refusal; }
  // The write door's refusal of the backup name; kNone when it was not
  // refused.
  sys::WriteRefusal GetBackupRefusal() const { return m_backupRefusal; }
  // The target's folder tells "No such folder" from a folder that exists but
  // takes no new files (ENOENT from a system folder such as /proc).
  static CStringW DescribeError(int error, const CStringW& target = CStringW());

 private:
  class TempFile;

  bool Fail(Step step, int error);
  // Asks the test hook; false (with the failure recorded) when it refuses.
  bool Allowed(Step step);
  bool KeepBackup();
  // Checks the backup name before anything is written; false (the failure
  // recorded) when it cannot take the backup.
  bool CheckBackupName();
  void PublishBackup();
  void DropBackupTemp();
  void ReleaseTempLock();

  // The target is a link that may not be followed (MayFollowLink):
  // nothing is written, m_target names the link. Set while m_target is made.
  bool m_linkRefused = false;
  CStringW m_target;     // the file replaced (a symbolic link resolved)
  CStringW m_tempPath;   // the temporary file; empty when none
  CStringW m_backupTemp; // the previous file linked or copied for the backup
  Options m_options;
  std::unique_ptr<TempFile> m_file;
  int m_lockDescriptor = -1;  // the temporary file, write-locked while the save lives
  bool m_written = false;
  bool m_committed = false;
  bool m_backupFailed = false;
  bool m_readBackFailed = false;
  Step m_failedStep = Step::kNone;
  int m_lastError = 0;
  sys::WriteRefusal m_refusal = sys::WriteRefusal::kNone;
  sys::WriteRefusal m_backupRefusal = sys::WriteRefusal::kNone;
};

// Faults that tests install (Installed<ISafeFileFaults>); with none installed
// every step runs.
class ISafeFileFaults {
 public:
  virtual ~ISafeFileFaults() = default;
  // Asked with the step and the path concerned: 0 lets the step run, any
  // other value makes it fail with that errno value.
  virtual int FailStep(SafeFileWriter::Step step, const CStringW& path) = 0;
};
