// QulCartella: saving, the questions before saving or closing, and the
// automatic backup copies.
//
// Every write goes through SafeFileWriter: the document is written whole to
// a temporary file beside the target and flushed, read back streamed
// (WrittenFileCheck), and only then replaces the target in one rename. A
// failed save therefore leaves the previous file as it was under its own
// name (and the previous automatic copy stays until the new one is in
// place).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/BDTabDati.h"
#include "document/BookVersion.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/ExportScope.h"
#include "document/SafeFileWriter.h"
#include "document/SaveProposal.h"
#include "document/WrittenFileCheck.h"
#include "shell/AppGlobals.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"
#include "platform/sys/FileWriteDoor.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {
constexpr unsigned kAskSaveChanges = 3108;
constexpr unsigned kAskReplaceOldVersion = 3115;
constexpr unsigned kAutoBackupPrefix = 3425;
constexpr int kUpdateCaption = 100;
constexpr int kMaxAutoBackupCandidates = 9;

// A message the user sees at once in the message dialog.
void ReportNow(unsigned id, const CStringW& item) {
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMsgIdItem(nullptr, item, id);
}

// A save that failed, with its reason (no such folder, permission denied,
// disk full ...) after the message, at once in the message dialog.
void ReportSaveFailed(const CStringW& path, const SafeFileWriter& writer) {
  CStringW text = GetResString(StringIds::kMsgSaveFailed);
  const CStringW reason = writer.GetFailureReason();
  if (reason.HasText()) {
    text.Append(CStringW(u": "));
    text.Append(reason);
  }
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMessage(TipoMessaggio(nullptr, -1, 0, path, text, static_cast<int>(StringIds::kMsgSaveFailed)));
}

// A save refused before anything was written: the reason after the
// message, at once in the message dialog.
void ReportSaveRefused(const CStringW& path, const CStringW& reason) {
  CStringW text = GetResString(StringIds::kMsgSaveFailed);
  text.Append(CStringW(u": "));
  text.Append(reason);
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMessage(TipoMessaggio(nullptr, -1, 0, path, text, static_cast<int>(StringIds::kMsgSaveFailed)));
}

// The book's file held for its save, by this program only
// (sys::BookHeldOnlyHere): through the book's own lock, or a lock taken for
// the save by a book that holds none (read only), dropped when the save
// ends unless the save's new file took its place (Forget).
class BookHeldForSave {
 public:
  BookHeldForSave() = default;
  ~BookHeldForSave() {
    if (m_descriptor < 0) return;
    if (!m_own) sys::DropBookLock(m_descriptor);
  }
  BookHeldForSave(const BookHeldForSave&) = delete;
  BookHeldForSave& operator=(const BookHeldForSave&) = delete;

  // Holds the file and compares it with the version read; the reason of a
  // refusal, or empty when the save may go on. A file that is no longer
  // there is replaced by nothing: the save makes it again.
  CStringW Hold(int ownLock, const std::string& target, const BookVersion& read) {
    m_read = read;
    const int current = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (current < 0) {
      m_missing = errno == ENOENT;
      return m_missing ? CStringW() : SafeFileWriter::DescribeError(errno, CStringW::FromStdUtf8(target));
    }
    if (ownLock >= 0) {
      m_own = true;
      m_descriptor = ownLock;
    } else if (sys::TakeBookLock(current)) {
      m_descriptor = current;
      // A book this program does not hold (read only): another program's
      // lock refuses the save at once. Waiting for it with this lock taken
      // would make the holder's own save, which waits for lone readers,
      // find this lock and be refused as well.
      if (!sys::BookHeldOnlyHere(m_descriptor)) return HeldText();
    } else {
      ::close(current);
      return HeldText();
    }
    // A program that opens the book meanwhile holds it for a moment only
    // (it finds this lock and reads the book read only).
    bool alone = sys::BookHeldOnlyHere(m_descriptor);
    for (int attempt = 0; !alone && attempt < 10; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      alone = sys::BookHeldOnlyHere(m_descriptor);
    }
    if (!alone) {
      if (current != m_descriptor) ::close(current);
      return HeldText();
    }
    // Under the lock: the file the name gives is the version read.
    BookVersion onDisk;
    const bool readWhole = onDisk.ReadOf(current);
    if (current != m_descriptor) ::close(current);
    if (!readWhole || !(onDisk == read)) {
      m_changed = true;
      return ChangedText(target);
    }
    return CStringW();
  }
  // The refusal was a file on disk that is not the version read.
  bool Changed() const { return m_changed; }

  // Right before the new file takes the name: the file there is still the
  // version read (or still none): its identity, size and time, and then the
  // hash of its bytes, since a writer that ignores the book lock may change
  // bytes in place and put the time back. False (ChangedAtLastMoment) when
  // it is not: the save stops there and writes over nothing.
  bool StillTheVersionRead(const std::string& target) {
    BookVersion there;
    const int descriptor = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool missing = descriptor < 0 && errno == ENOENT;
    bool same = false;
    if (m_missing) {
      same = missing;
    } else if (descriptor >= 0 && there.StatOf(descriptor) && there.SameFileAs(m_read)) {
      same = there.ReadOf(descriptor) && there == m_read;
    }
    if (descriptor >= 0) ::close(descriptor);
    m_changed = !same;
    return same;
  }
  // The refusal was the last moment's comparison.
  bool ChangedAtLastMoment() const { return m_changed; }
  static CStringW ChangedText(const std::string& target) {
    CStringW text(u"The book was changed by another program since it was opened");
    if (sys::HolderOfLock(target) == sys::LockHolder::kAnotherProgram) {
      text.Append(CStringW(u"; it is open in another running program, such as Quillo's window"));
    }
    return text;
  }

  void Forget() { m_descriptor = -1; }

 private:
  static CStringW HeldText() { return CStringW::FromStdUtf8(sys::DescribeWriteRefusal(sys::WriteRefusal::kHeldBook)); }
  int m_descriptor = -1;
  bool m_own = false;
  bool m_missing = false;
  bool m_changed = false;
  BookVersion m_read;
};

void AddRecent(int list, const CStringW& path) {
  if (ListaCartelle* manager = GetListaCartelle()) {
    manager->AddRecentFile(list, path);
  } else {
    GetProgramSettings()->AddRecentFile(list, path);
  }
}

void RemoveRecent(int list, const CStringW& path) {
  if (ListaCartelle* manager = GetListaCartelle()) {
    manager->RemoveRecentFile(list, path);
  } else {
    GetProgramSettings()->RemoveRecentFile(list, path);
  }
}

int Ask(const CStringW& text, unsigned flags) {
  return GetUserDialogs()->MessageBox(text, GetResString(StringIds::kProductName), flags);
}

// The question before overwriting a file read from an older format.
bool ConfirmReplaceOldVersion(const CStringW& displayName) {
  CStringW text = GetResString(kAskReplaceOldVersion);
  text.AppendChar(u'\n');
  text.Append(displayName);
  return Ask(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Writes the document through the writer, gathering what it writes for the
// read-back of the written file (WrittenFileReadsBack, the
// writer's read-back); true when the file is written, read back and in
// place.
bool WriteDocument(SafeFileWriter& writer, TipoFileParsec& file, QulCartella& document, FileFigures& written) {
  CaricaSalvaCartella saver(&file, &document);
  saver.GatherFigures(&written, true);
  const bool ok = saver.Save();
  return writer.FinishWriting(ok) && writer.Commit();
}

}  // namespace

bool QulCartella::SaveAs(const CStringW& path, bool showMessages, bool backup) {
  // Whether the file written proves its figures are the recheck's: taken
  // before the save's own notes (the window's place, the properties) count
  // as changes.
  m_savingRechecked = m_action != nullptr && m_action->IsRechecked();
  // The figures were carried through changes the kind keeps exact, or
  // proven by the file read: the test build rechecks them first and stops
  // when they are not the recheck's (every save of every test that writes
  // the proof so checks it).
  if (m_savingRechecked && m_rowsAsRecheckedStale) m_action->AssertFiguresAreRecheckedInTestBuild();
  struct SavingEnds {
    bool& flag;
    ~SavingEnds() { flag = false; }
  } savingEnds{m_savingRechecked};
  PrepareSave();
  // The user's save: the last step's check first, then the kind's check of
  // the book. What is wrong with the book is said once the file is written
  // (it is written all the same: nothing the user did is lost); a save that
  // fails says its failure alone, in the message box, never "Saved".
  std::function<void()> sayWhatIsWrong;
  if (showMessages) {
    EndStep();
    if (m_action != nullptr) sayWhatIsWrong = m_action->CheckBeforeSave();
  }
  const CStringW oldPath = GetFileName();
  CStringW newPath = GetFullPath(path);
  if (newPath.IsEmpty()) newPath = path;
  m_file->Close();

  // A save over the book's own file (by its name or another name of the
  // same file) replaces only the version read: the book is held by this
  // program alone while the file on disk is compared with that version and
  // until the new file is in place.
  const std::string target = newPath.ToStdUtf8();
  const bool ownFile = m_readVersion.valid && (GetFullPath(oldPath) == newPath ||
                                               sys::IdentityOf(target) == m_readVersion.file);
#ifdef QUILLO_TEST_BUILD
  // Every book read from its file is read by the one open, which records
  // the version read: a save over the book's own file without one would
  // replace a version that nothing compares. The test build stops there.
  if (!m_readVersion.valid && oldPath.HasText() && GetFullPath(oldPath) == newPath && FileExists(newPath)) {
    std::fprintf(stderr, "a save over %s replaces a book whose read recorded no version\n", target.c_str());
    std::abort();
  }
#endif
  BookHeldForSave held;
  m_saveRefusedAsChanged = false;
  if (ownFile) {
    CStringW refusal = held.Hold(m_file->GetLockDescriptor(), target, m_readVersion);
    if (refusal.HasText()) {
      m_saveFailureReason = refusal;
      m_saveRefusedAsChanged = held.Changed();
      // The user's save that offers what to do says it in that question.
      const bool offered = m_saveRefusedAsChanged && m_offerWhenChanged && !GetUserDialogs()->IsUnattended();
      if (showMessages && !offered) ReportSaveRefused(newPath, refusal);
      return false;
    }
  }

  ImpostazioniProgramma* settings = GetProgramSettings();
  SafeFileWriter::Options options;
  options.keepBackup = backup && settings->CreateBackup && !IsFileHeldByAnotherProgram(oldPath);
  options.replaceExisting = true;
  FileFigures written;
  options.readBack = [this, &written](const CStringW& path) { return WrittenFileReadsBack(path, *this, written); };
  // The book's own file may be replaced by its save; no other open book's.
  options.ownBook = ownFile ? m_readVersion.file : sys::IdentityOf(oldPath.ToStdUtf8());
  if (ownFile) options.beforeReplace = [&held, &target] { return held.StillTheVersionRead(target); };
  options.keepLock = true;
  SafeFileWriter writer(newPath, options);
  bool saved = false;
  if (TipoFileParsec* file = writer.Begin()) saved = WriteDocument(writer, *file, *this, written);
  m_saveFailureReason = saved ? CStringW() : writer.GetFailureReason();
  if (!saved && held.ChangedAtLastMoment()) {
    // Another program's version took the book's place while this one was
    // written: refused as at the start of the save, with its offer.
    m_saveFailureReason = BookHeldForSave::ChangedText(target);
    m_saveRefusedAsChanged = true;
    const bool offered = m_offerWhenChanged && !GetUserDialogs()->IsUnattended();
    if (showMessages && !offered) ReportSaveRefused(newPath, m_saveFailureReason);
    if (!m_readOnly) TakeFileLock();
    return false;
  }
  if (!saved) {
    if (showMessages && writer.ReadBackFailed()) ReportNow(StringIds::kMsgSavedFileNotReadable, newPath);
    if (showMessages) ReportSaveFailed(newPath, writer);
    if (!m_readOnly) TakeFileLock();
    return false;
  }
  if (sayWhatIsWrong) sayWhatIsWrong();
  if (writer.BackupFailed() && showMessages) {
    ReportNow(StringIds::kMsgBackupFailed, GetBackupName(newPath));
  }

  if (oldPath.HasText() && GetFullPath(oldPath) != newPath) {
    RemoveRecent(ImpostazioniProgramma::kRecentFiles, newPath);
    AddRecent(ImpostazioniProgramma::kRecentFiles, oldPath);
  }
  m_file->SetPath(newPath);
  SetModified(false);
  m_readOnly = false;
  m_converted = false;
  // The new file's lock, held since it was created, becomes the book lock
  // (shared again); the new file is the version a next save replaces.
  held.Forget();
  const int lock = writer.TakeLock();
  BookVersion version;
  if (lock >= 0 && version.StatOf(lock) && sys::TakeBookLock(lock)) {
    version.bytes = written.bytes;
    SetReadVersion(version, lock);
  } else {
    if (lock >= 0) ::close(lock);
    ReleaseFileLock();
    m_readVersion = BookVersion();
  }
  TakeFileLock();
  ForgetAutoBackup();
  GetQulActionHost()->UpdateWindowsOfFile(this, kUpdateCaption);
  ExportScope::BookSaved(this);
  return true;
}

bool QulCartella::Save(const CStringW& path) { return SaveAs(path, true, true); }


void QulCartella::CmSave() { SaveCommand(); }

void QulCartella::CmSaveAs() { SaveAsCommand(); }

bool QulCartella::SaveCommand() {
  if (HasPath() && m_converted && !ConfirmReplaceOldVersion(GetDisplayName(true))) {
    return false;
  }
  if (!m_readOnly && HasPath()) {
    return SaveOrOffer(GetFileName(), false);
  }
  return SaveAsCommand();
}

bool QulCartella::SaveAsCommand() { return SaveAsAsking(false); }

bool QulCartella::SaveOrOffer(const CStringW& path, bool closing) {
  m_offerWhenChanged = true;
  const bool saved = Save(path);
  m_offerWhenChanged = false;
  if (saved) return true;
  if (!m_saveRefusedAsChanged || GetUserDialogs()->IsUnattended()) return false;
  // Another program's version is on disk: nothing is written over it, and
  // neither side is lost by the default answer (Cancel keeps the changes
  // here and the file there).
  CStringW text = GetResString(StringIds::kAskBookChangedOnDisk);
  text.ReplaceAll(CStringW(u"@1"), GetFullPath(path));
  const std::vector<CStringW> buttons = {GetResString(StringIds::kButtonSaveElsewhere),
                                         GetResString(StringIds::kButtonReloadFromDisk),
                                         GetResString(StringIds::kCancel)};
  constexpr size_t kSaveElsewhere = 0;
  constexpr size_t kReload = 1;
  constexpr size_t kCancel = 2;
  const size_t answer =
      GetUserDialogs()->ChooseButton(text, GetResString(StringIds::kProductName), buttons, kCancel, kCancel);
  if (answer == kSaveElsewhere) return SaveAsAsking(closing);
  if (answer != kReload) return false;
  // Closing: the changes are dropped with the book, the file stays the
  // other program's. Otherwise the book is read again from its file once
  // this command has returned.
  if (closing) return true;
  if (ListaCartelle* manager = GetListaCartelle()) manager->ReloadFromDisk(this);
  return false;
}

bool QulCartella::SaveAsAsking(bool closing) {
  ImpostazioniProgramma* settings = GetProgramSettings();
  for (;;) {
    FileDialogQuestion question;
    question.save = true;
    question.filter = GetResString(StringIds::kDocumentFilter);
    question.defaultExtension = GetDocumentFileExtension();
    question.initialFolder = GetProposedSaveFolder(*this);
    question.fileName = GetProposedSaveFileName(*this);
    if (!GetUserDialogs()->FileDialog(question) || question.fileName.IsEmpty()) {
      return false;
    }
    const CStringW chosen = question.fileName;
    settings->LastDirectory = GetFileDirectory(GetFullPath(chosen));
    ListaCartelle* manager = GetListaCartelle();
    QulCartella* other = manager != nullptr ? manager->FindOpenFile(chosen) : nullptr;
    if (other != nullptr && other != this) {
      ReportNow(StringIds::kMsgSameNameAsOpenFile, chosen);
      continue;
    }
    return SaveOrOffer(chosen, closing);
  }
}

bool QulCartella::AskSaveChanges() {
  if (!m_modified) return true;
  CStringW text = GetResString(kAskSaveChanges);
  text.Append(GetWindowTitle());
  const int answer = Ask(text, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  if (HasPath() && m_converted && !ConfirmReplaceOldVersion(GetDisplayName(true))) {
    return SaveAsAsking(true);
  }
  if (!m_readOnly && HasPath()) {
    return SaveOrOffer(GetFileName(), true);
  }
  return SaveAsAsking(true);
}

bool QulCartella::SaveBackupCopy() {
  TouchAutoBackupMinute();
  PrepareSave();
  // The count of the data the copy holds (nothing changes while it is
  // written).
  const uint64_t changeCount = GetChangeCount();

  CStringW folder;
  CStringW base;
  if (HasPath()) {
    folder = GetFileDirectory(GetFullPath(GetFileName()));
    base = ::GetFileName(GetFileName(), false);
  } else {
    folder = GetTempFolder();
    base = CStringW(u".");
    base.Append(GetDocumentFileExtension());
  }
  // The first free name; the previous copy's own name counts as free, since
  // the new copy replaces it in one rename.
  CStringW candidate;
  const CStringW prefix = GetResString(kAutoBackupPrefix);
  for (int n = 1; n <= kMaxAutoBackupCandidates; ++n) {
    CStringW name = folder;
    name.Append(prefix);
    if (n >= 2) {
      name.Append(CStringW::FromAscii(("(" + std::to_string(n) + ") ").c_str()));
    }
    name.Append(base);
    if (!FileExists(name) || name == m_autoBackupPath) {
      candidate = name;
      break;
    }
  }
  if (candidate.IsEmpty()) return false;

  SafeFileWriter::Options options;
  options.keepBackup = false;
  options.replaceExisting = candidate == m_autoBackupPath;
  // A name the program chose: a link there is refused, never followed.
  options.chosenName = true;
  FileFigures written;
  options.readBack = [this, &written](const CStringW& path) { return WrittenFileReadsBack(path, *this, written); };
  SafeFileWriter writer(candidate, options);
  TipoFileParsec* file = writer.Begin();
  if (file == nullptr) return false;
  if (!WriteDocument(writer, *file, *this, written)) {
    ReportSaveFailed(candidate, writer);
    return false;
  }

  // The new copy is in place: only now does the previous one go.
  if (m_autoBackupPath.HasText() && m_autoBackupPath != candidate) {
    ForgetAutoBackup();
  }
  m_autoBackupPath = candidate;
  HoldAutoBackupCopy(candidate);
  m_autoBackupChangeCount = changeCount;
  AddRecent(ImpostazioniProgramma::kAutobackupFiles, candidate);
  GetProgramSettings()->Save();
  return true;
}

// The content digest a save of the document would write, from the save
// itself run into a sink that keeps nothing (no file is written): what an
// export compares before and after.
CStringW CaricaSalvaCartella::DigestOfSave(QulCartella& document) { return DigestOfSaveWith(document, false); }

CStringW CaricaSalvaCartella::DigestOfCells(QulCartella& document) { return DigestOfSaveWith(document, true); }

CStringW CaricaSalvaCartella::DigestOfSaveWith(QulCartella& document, bool fieldsInKeyOrder) {
  TipoFileParsec sink{CStringW()};
  if (!sink.OpenDiscarding()) return CStringW();
  CaricaSalvaCartella saver(&sink, &document);
  saver.m_quiet = true;
  saver.m_fieldsInKeyOrder = fieldsInKeyOrder;
  const bool ok = saver.Save();
  sink.Close();
  return ok ? saver.m_savedDigest : CStringW();
}

// The rows of each saved table, as WriteTable writes them.
void QulCartella::NoteRowsAsRechecked() {
  m_rowsAsRecheckedStale = false;
  m_rowsAsRechecked.clear();
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    if (!unit->IsTable() || !unit->IsSaved() || unit->GetId() == kSettingsTableId) continue;
    const RigaList& rows = static_cast<const BDTabDati*>(unit.get())->GetRows();
    RowListFigures& figures = m_rowsAsRechecked.emplace_back();
    figures.tableId = unit->GetId();
    figures.listKind = BDTabDati::kRowsListKind;
    for (const std::unique_ptr<Riga>& row : rows) figures.AddRow(CaricaSalvaCartella::RowDigest(*row));
  }
}

void QulCartella::NoteRowsAsWrittenRechecked(const std::vector<RowListFigures>& written) {
  m_rowsAsRecheckedStale = false;
  m_rowsAsRechecked.clear();
  for (const RowListFigures& list : written) {
    if (list.tableId == 0 || list.tableId == kSettingsTableId || list.listKind != BDTabDati::kRowsListKind) continue;
    m_rowsAsRechecked.push_back(list);
  }
}

bool QulCartella::RowsAreAsRechecked(const std::vector<RowListFigures>& written) const {
  if (m_rowsAsRecheckedStale) return true;
  size_t matched = 0;
  for (const RowListFigures& list : written) {
    if (list.tableId == 0 || list.tableId == kSettingsTableId || list.listKind != BDTabDati::kRowsListKind) continue;
    const auto noted = std::find_if(m_rowsAsRechecked.begin(), m_rowsAsRechecked.end(),
                                    [&list](const RowListFigures& figures) { return figures.tableId == list.tableId; });
    if (noted == m_rowsAsRechecked.end() || noted->rows != list.rows || noted->digest != list.digest) return false;
    ++matched;
  }
  return matched == m_rowsAsRechecked.size();
}
