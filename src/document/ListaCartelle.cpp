#include "document/ListaCartelle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/StoriaUndo.h"
#include "document/TestataFile.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/Installed.h"
#include "platform/sys/NestedLoops.h"
#include "shell/AppGlobals.h"
#include "shell/DesktopOpen.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/TipoFileParsec.h"
#include "foundation/VersioneProgramma.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

constexpr uint32_t kDefaultSaveInterval = 10;  // minutes

// A message the user sees at once in the message dialog.
void ReportNow(unsigned id, const CStringW& item) {
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMsgIdItem(nullptr, item, id);
}

// Sets a flag for the life of the object and clears it on every way out.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagGuard() { m_flag = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& m_flag;
};

// The book lock taken before the file is read (sys::TakeBookLockForRead):
// dropped on every way out unless the document takes it over.
class LockBeforeRead {
 public:
  LockBeforeRead() = default;
  ~LockBeforeRead() { Drop(); }
  LockBeforeRead(const LockBeforeRead&) = delete;
  LockBeforeRead& operator=(const LockBeforeRead&) = delete;

  // Opens the file for reading with the lock taken first: a save of another
  // program that is putting a new file in place is waited for (a few
  // seconds at most), a file replaced between the open and the lock is
  // opened again. False when the file cannot be opened.
  bool Open(TipoFileParsec& file, const CStringW& path) {
    const std::string native = path.ToStdUtf8();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      if (!file.Open(TipoFile::kModeRead, false)) return false;
      switch (sys::TakeBookLockForRead(file.GetDescriptor(), native, m_descriptor)) {
        case sys::BookLockTaken::kTaken: return true;
        case sys::BookLockTaken::kHeldElsewhere:
          m_heldElsewhere = true;
          return true;
        case sys::BookLockTaken::kBusy:
        case sys::BookLockTaken::kReplaced: break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        // A save that does not end: the file is read as it stands, read
        // only (its version is checked again by any later save).
        m_heldElsewhere = true;
        return true;
      }
      file.Close();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool HeldElsewhere() const { return m_heldElsewhere; }
  int Release() {
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
  }
  void Drop() { sys::DropBookLock(Release()); }

 private:
  int m_descriptor = -1;
  bool m_heldElsewhere = false;
};

// The version of the file read (BookVersion), its bytes hashed on a thread
// of its own while the load reads the records (on this thread when no
// thread can be had), through a descriptor of its own.
class VersionBeingRead {
 public:
  explicit VersionBeingRead(int descriptor) : m_descriptor(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)) {
    try {
      m_thread = std::thread([this] { m_read = m_version.ReadOf(m_descriptor); });
    } catch (const std::system_error&) {
      m_read = m_version.ReadOf(m_descriptor);
    }
  }
  ~VersionBeingRead() {
    Wait();
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  VersionBeingRead(const VersionBeingRead&) = delete;
  VersionBeingRead& operator=(const VersionBeingRead&) = delete;

  BookVersion Get() {
    Wait();
    return m_read ? m_version : BookVersion();
  }

 private:
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  int m_descriptor;
  BookVersion m_version;
  bool m_read = false;
  std::thread m_thread;
};

}  // namespace

// --- Opens that ask nobody ---

namespace {
thread_local OpenWithoutAsking* t_openWithoutAsking = nullptr;
}  // namespace

OpenWithoutAsking::OpenWithoutAsking() : m_outer(t_openWithoutAsking) { t_openWithoutAsking = this; }

OpenWithoutAsking::~OpenWithoutAsking() { t_openWithoutAsking = m_outer; }

bool OpenWithoutAsking::MayAsk(const CStringW& question) {
  if (t_openWithoutAsking == nullptr) return true;
  if (t_openWithoutAsking->m_notAsked.IsEmpty()) t_openWithoutAsking->m_notAsked = question;
  return false;
}

// --- The shell's defaults: a run without windows ---

bool IDocumentManagerShell::ChooseNewFile(TipoCartella& kind, CStringW& examplePath) {
  NewFileChooser* chooser = Installed<NewFileChooser>::GetInstalled();
  return chooser != nullptr && chooser(kind, examplePath);
}
bool IDocumentManagerShell::EditNewFileOutline(DatiNuovaCartella& params) {
  NewFileOutlineEditor* editor = Installed<NewFileOutlineEditor>::GetInstalled();
  return editor != nullptr && editor(params);
}
void IDocumentManagerShell::CloseWindowsOfFile(QulCartella*) {}
void IDocumentManagerShell::RefreshRecentFiles() {}
bool IDocumentManagerShell::IsBusy() { return false; }
OWL::TWindow* IDocumentManagerShell::GetMainWindow() { return nullptr; }
void IDocumentManagerShell::RenewLanguageTexts() {}
void IDocumentManagerShell::ClearFontCache() {}
void IDocumentManagerShell::SetInfoPaneLines(int) {}

template <>
IDocumentManagerShell& DefaultInstalled<IDocumentManagerShell>() {
  static IDocumentManagerShell unattended;
  return unattended;
}

IDocumentManagerShell* SetDocumentManagerShell(IDocumentManagerShell* shell) {
  return Installed<IDocumentManagerShell>::Install(shell);
}

IDocumentManagerShell* GetDocumentManagerShell() { return &Installed<IDocumentManagerShell>::Get(); }

void InstallListaCartelleMaker() {
  static AppGlobalMaker<ListaCartelle> maker{[]() -> ListaCartelle* { return new ListaCartelle(); },
                                             [](ListaCartelle* manager) { delete manager; }};
  Installed<AppGlobalMaker<ListaCartelle>>::Install(&maker);
}

// --- Construction ---

ListaCartelle::ListaCartelle()
    : m_previousUnitInfo(SetMessageUnitInfo(this)),
      m_previousOpenBooks(Installed<sys::IOpenBooks>::Install(this)) {}

ListaCartelle::~ListaCartelle() {
  CloseAllWithoutAsking();
  if (GetMessageUnitInfo() == this) {
    SetMessageUnitInfo(m_previousUnitInfo);
  }
  if (Installed<sys::IOpenBooks>::GetInstalled() == this) Installed<sys::IOpenBooks>::Install(m_previousOpenBooks);
}

bool ListaCartelle::IsOpenBook(const sys::FileIdentity& file) {
  if (!file.valid) return false;
  for (const auto& document : m_documents) {
    if (document->HasPath() && sys::IdentityOf(document->GetFileName().ToStdUtf8()) == file) return true;
  }
  return false;
}

// --- The list ---

bool ListaCartelle::Add(std::unique_ptr<QulCartella> document) {
  if (document == nullptr) return false;
  for (const auto& open : m_documents) {
    if (open.get() == document.get()) {
      // Already ours: the caller's pointer must not delete it.
      document.release();
      return false;
    }
  }
  m_documents.push_back(std::move(document));
  const bool underShown = sys::NestedLoopDepth() == 0 && !sys::ShownWindowName().empty();
  m_entries.push_back({++m_lastSerial, sys::CurrentLoopSerial(), underShown ? sys::ShownWindowSerial() + 1 : 0});
  return true;
}

const ListaCartelle::Entry* ListaCartelle::EntryOf(const QulCartella* document) const {
  for (size_t i = 0; i < m_documents.size(); ++i) {
    if (m_documents[i].get() == document) return &m_entries[i];
  }
  return nullptr;
}

std::vector<uint64_t> ListaCartelle::Serials() const {
  std::vector<uint64_t> serials;
  for (const Entry& entry : m_entries) serials.push_back(entry.serial);
  return serials;
}

QulCartella* ListaCartelle::FindBySerial(uint64_t serial) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].serial == serial) return m_documents[i].get();
  }
  return nullptr;
}

QulCartella* ListaCartelle::GetDocumentAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_documents[m_documents.size() - 1 - static_cast<size_t>(index)].get();
}

QulCartella* ListaCartelle::FindOpenFile(const CStringW& path) const {
  if (path.IsEmpty()) return nullptr;
  const CStringW wanted = GetFullPath(path);
  if (wanted.IsEmpty()) return nullptr;
  for (const auto& document : m_documents) {
    if (document->HasPath() && GetFullPath(document->GetFileName()) == wanted) return document.get();
  }
  // Another name of an open file (a link, a hard link, "a/../b"): the same
  // file by device and inode.
  struct stat sought {};
  if (::stat(wanted.ToStdUtf8().c_str(), &sought) != 0) return nullptr;
  for (const auto& document : m_documents) {
    if (!document->HasPath()) continue;
    struct stat open {};
    if (::stat(GetFullPath(document->GetFileName()).ToStdUtf8().c_str(), &open) == 0 && open.st_dev == sought.st_dev &&
        open.st_ino == sought.st_ino) {
      return document.get();
    }
  }
  return nullptr;
}

QulCartella* ListaCartelle::FindDocumentOfUnit(const QulDataUnit* unit) const {
  if (unit == nullptr) return nullptr;
  for (const auto& document : m_documents) {
    if (document->HasUnit(unit)) return document.get();
  }
  return nullptr;
}

bool ListaCartelle::AnyModified() const {
  return std::any_of(m_documents.begin(), m_documents.end(),
                     [](const auto& document) { return document->IsModified(); });
}

void ListaCartelle::RefreshAllDocuments() {
  for (const auto& document : m_documents) document->RefreshAllViews();
}

void ListaCartelle::NotifyAllUnits(int value1, int value2, int value3) {
  for (const auto& document : m_documents) document->NotifyUnits(value1, value2, value3);
}

// --- Opening ---

QulCartella* ListaCartelle::OpenFileEx(const CStringW& path, const CStringW& password,
                                       bool& alreadyOpen, bool readOnlyNote, bool showMessages,
                                       bool addToRecent, bool checkPassword) {
  alreadyOpen = false;
  const CStringW fullPath = GetFullPath(path);
  if (fullPath.IsEmpty()) return nullptr;
  if (QulCartella* open = FindOpenFile(fullPath)) {
    alreadyOpen = true;
    return open;
  }
  if (IsOpening(fullPath)) return nullptr;
  // The open's question runs a loop of its own, in which another program's
  // open of another file is served; the file stays in the list until its
  // open has ended.
  m_opening.push_back(fullPath);
  struct Opening {
    std::vector<CStringW>& list;
    ~Opening() { list.pop_back(); }
  } opening{m_opening};
  return OpenFileSteps(fullPath, password, readOnlyNote, showMessages, addToRecent, checkPassword);
}

bool ListaCartelle::IsOpening(const CStringW& path) const {
  const CStringW fullPath = GetFullPath(path);
  for (const CStringW& opening : m_opening) {
    if (opening == fullPath) return true;
  }
  return false;
}

QulCartella* ListaCartelle::OpenFileSteps(const CStringW& fullPath, const CStringW& password,
                                          bool readOnlyNote, bool showMessages, bool addToRecent,
                                          bool checkPassword) {
  // Open, lock, then read: the version read is the one locked, whatever the
  // format of the file. Every reader (the current format, the converters of
  // versions 3.00 and 4.00, the version-2 reader) reads here, between the
  // lock and the recording of the version, and nowhere else.
  TipoFileParsec file(fullPath);
  LockBeforeRead lock;
  if (!lock.Open(file, fullPath)) {
    if (showMessages) ReportNow(StringIds::kMsgFileNotFound, fullPath);
    return nullptr;
  }
  VersionBeingRead version(file.GetDescriptor());

  std::unique_ptr<QulCartella> document;
  bool version2 = false;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) {
    // No valid header: a file of the second version, or no document at all.
    // The file stays open, its lock held, while the reader reads it.
    Version2Reader* reader = Installed<Version2Reader>::GetInstalled();
    document = reader != nullptr ? reader(fullPath) : nullptr;
    if (document == nullptr) {
      if (showMessages) ReportNow(StringIds::kMsgInvalidFormat, fullPath);
      return nullptr;
    }
    version2 = true;
  } else {
    document = CreateDocumentForType(DatiNuovaCartella(header.GetKind()), showMessages);
    if (document == nullptr) return nullptr;
    CaricaSalvaCartella loader(&file, document.get());
    if (!loader.Load()) {
      if (showMessages) ReportNow(StringIds::kMsgInvalidFormat, fullPath);
      return nullptr;
    }
    // The converter of an older version may have built a new document.
    if (std::unique_ptr<QulCartella> replaced = loader.TakeReplacement()) document = std::move(replaced);

    if (showMessages) {
      const VersioneProgramma needed(document->GetLowestReadingVersion());
      if (GetMinimumVersion().Less(needed) && GetCurrentVersion().Less(needed)) {
        if (!OpenWithoutAsking::MayAsk(CStringW(u"the book was saved by a newer program, which its open warns of"))) {
          return nullptr;
        }
        const int answer = GetUserDialogs()->MessageBox(
            GetResString(StringIds::kMsgUpdateProgram), GetResString(StringIds::kProductName), MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES) return nullptr;
      }
    }
    // The kind's own acceptance runs in any case; it shows its messages only
    // when asked to.
    if (QulAction* action = document->GetAction(); action != nullptr && !action->CanOpen(showMessages ? 1 : 0)) {
      return nullptr;
    }
    document->GetRecordFile().SetPath(fullPath);
    // The version-2 reader asks for the password itself, while it reads.
    if (checkPassword && !loader.IsPasswordChecked() && !document->CheckPassword(password)) return nullptr;
  }
  file.Close();

  if (lock.HeldElsewhere() || ::access(fullPath.ToStdUtf8().c_str(), W_OK) != 0) {
    lock.Drop();
    document->SetReadVersion(version.Get(), -1);
    document->SetReadOnly(true);
    if (readOnlyNote && showMessages) ReportNow(StringIds::kMsgReadOnly, fullPath);
  } else {
    document->SetReadVersion(version.Get(), lock.Release());
    // Temporary files that killed saves of this file left beside it.
    SafeFileWriter::RemoveStaleTempFiles(fullPath);
  }
  // A document converted from an older format stays modified.
  if (!document->IsConverted()) document->SetModified(false);
  // Figures the file keeps that its rows do not give (another writer's
  // file, an older version, an edit outside the program) are rechecked
  // here, once, so that every command and window reads the same book.
  if (QulAction* action = document->GetAction()) action->CheckOpenedFile();

  QulCartella* opened = document.get();
  Add(std::move(document));
  if (addToRecent) {
    if (version2) {
      AddRecentFile(kRecentFiles, fullPath);
    } else {
      RemoveRecentFile(kRecentFiles, fullPath);
    }
  }
  return opened;
}

std::vector<int> ListaCartelle::ReadableFileVersions() {
  std::vector<int> versions;
  if (Installed<Version2Reader>::GetInstalled() != nullptr) versions.push_back(2);
  for (int converted : ConvertedFileVersions()) versions.push_back(converted);
  versions.push_back(TestataFile::kCurrentFileVersion);
  return versions;
}

QulCartella* ListaCartelle::OpenFile(const CStringW& path, const CStringW& password,
                                     bool& alreadyOpen, bool readOnlyNote) {
  return OpenFileEx(path, password, alreadyOpen, readOnlyNote, true, true, true);
}

QulCartella* ListaCartelle::OpenFileDialog(bool& alreadyOpen, bool readOnlyNote,
                                           const CStringW& title) {
  return RunOpenDialog(CStringW(), alreadyOpen, readOnlyNote, title);
}

QulCartella* ListaCartelle::OpenFileDialogFor(const CStringW& proposedPath, bool& alreadyOpen,
                                              bool readOnlyNote, const CStringW& title) {
  return RunOpenDialog(proposedPath, alreadyOpen, readOnlyNote, title);
}

QulCartella* ListaCartelle::RunOpenDialog(const CStringW& proposedPath, bool& alreadyOpen,
                                          bool readOnlyNote, const CStringW& title) {
  alreadyOpen = false;
  ImpostazioniProgramma* settings = GetProgramSettings();
  FileDialogQuestion question;
  question.save = false;
  question.title = title;
  question.filter = GetResString(StringIds::kDocumentFilter);
  question.defaultExtension = GetDocumentFileExtension();
  if (proposedPath.HasText()) {
    question.initialFolder = GetFileDirectory(GetFullPath(proposedPath));
    question.fileName = proposedPath;
  } else {
    question.initialFolder = settings->LastDirectory;
  }
  if (!GetUserDialogs()->FileDialog(question) || question.fileName.IsEmpty()) {
    return nullptr;
  }
  if (proposedPath.IsEmpty()) {
    settings->LastDirectory = GetFileDirectory(GetFullPath(question.fileName));
  }
  return OpenFile(question.fileName, CStringW(), alreadyOpen, readOnlyNote);
}

// --- New files ---

QulCartella* ListaCartelle::CreateNewDocument(const DatiNuovaCartella& params, bool ask) {
  DatiNuovaCartella wanted = params;
  if (ask) {
    DatiNuovaCartella edited = params;
    if (!GetDocumentManagerShell()->EditNewFileOutline(edited)) return nullptr;
    QulCartella::StoreNewFileDefaults(edited);
    wanted = DatiNuovaCartella(params.kind);
  }
  std::unique_ptr<QulCartella> document = CreateDocumentForType(wanted);
  if (document == nullptr) return nullptr;
  document->InitNewFile();
  document->SetModified(false);
  QulCartella* created = document.get();
  Add(std::move(document));
  return created;
}

QulCartella* ListaCartelle::NewFileCommand() {
  IDocumentManagerShell* shell = GetDocumentManagerShell();
  TipoCartella kind;
  CStringW example;
  if (!shell->ChooseNewFile(kind, example)) return nullptr;
  example.TrimCharBoth(u' ');

  QulCartella* document = nullptr;
  if (example.HasText()) {
    bool alreadyOpen = false;
    document = OpenFile(GetFullPath(example), CStringW(), alreadyOpen, false);
  } else {
    DatiNuovaCartella params(kind);
    if (!shell->EditNewFileOutline(params)) return nullptr;
    QulCartella::StoreNewFileDefaults(params);
    document = CreateNewDocument(params, false);
    if (document == nullptr) ReportNow(StringIds::kMsgFileNotAvailable, CStringW());
  }
  if (document == nullptr) return nullptr;
  if (QulAction* action = document->GetAction()) {
    action->EditFileProperties(shell->GetMainWindow());
  }
  // An opened example becomes a new unnamed file: saving never touches it.
  document->MakeUntitled();
  document->RefreshComputedData();
  return document;
}

// --- Closing ---

std::unique_ptr<QulCartella> ListaCartelle::TakeOut(QulCartella* document) {
  for (size_t i = 0; i < m_documents.size(); ++i) {
    if (m_documents[i].get() == document) {
      std::unique_ptr<QulCartella> taken = std::move(m_documents[i]);
      m_documents.erase(m_documents.begin() + static_cast<std::ptrdiff_t>(i));
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
      return taken;
    }
  }
  return nullptr;
}

bool ListaCartelle::IsInUse(const QulCartella* document) const {
  const Entry* entry = EntryOf(document);
  return entry != nullptr && !sys::MayFreeNow(entry->madeInLoop);
}

bool ListaCartelle::IsMadeUnderShownWindow(const QulCartella* document) const {
  const Entry* entry = EntryOf(document);
  return entry != nullptr && entry->madeUnderShown != 0 && entry->madeUnderShown == sys::ShownWindowSerial() + 1;
}

CStringW ListaCartelle::InUseName() { return CStringW(sys::InnermostLoopName().c_str()); }

bool ListaCartelle::CanCloseAll() {
  // Each question is a nested loop: another program may open or close a
  // book meanwhile. The documents are found again by serial after each one,
  // never through a pointer kept across the question.
  std::vector<uint64_t> asked;
  for (;;) {
    QulCartella* next = nullptr;
    for (size_t i = 0; i < m_documents.size() && next == nullptr; ++i) {
      if (std::find(asked.begin(), asked.end(), m_entries[i].serial) == asked.end()) {
        asked.push_back(m_entries[i].serial);
        next = m_documents[i].get();
      }
    }
    if (next == nullptr) return true;
    if (!next->AskSaveChanges()) return false;
  }
}

bool ListaCartelle::CloseAll() {
  // The books' code waits on the stack of a running loop: nothing closes.
  if (sys::NestedLoopDepth() > 0) return false;
  if (!CanCloseAll()) return false;
  ClearCopyZone();
  while (!m_documents.empty()) {
    if (!CloseDocument(m_documents.front().get(), true)) return false;
  }
  TrimStringMemory();
  return true;
}

void ListaCartelle::CloseAllWithoutAsking() {
  while (!m_documents.empty()) {
    std::unique_ptr<QulCartella> document = std::move(m_documents.front());
    m_documents.erase(m_documents.begin());
    m_entries.erase(m_entries.begin());
    if (document->HasPath()) AddRecentFile(kRecentFiles, document->GetFileName());
    // The windows go before the document they show.
    GetDocumentManagerShell()->CloseWindowsOfFile(document.get());
  }
}

bool ListaCartelle::CloseDocument(QulCartella* document, bool addToRecent) {
  if (IsInUse(document)) {
    // Closed once every nested loop has ended, when still open then; its
    // unsaved changes are asked about first (they may have come meanwhile).
    const uint64_t serial = EntryOf(document)->serial;
    sys::RunAtTopLevel([serial, addToRecent] {
      ListaCartelle* documents = GetListaCartelle();
      QulCartella* still = documents != nullptr ? documents->FindBySerial(serial) : nullptr;
      if (still == nullptr) return;
      if (still->IsModified() && !still->AskSaveChanges()) return;
      // The question may have let another close take it meanwhile.
      if (documents->FindBySerial(serial) == still) documents->CloseDocument(still, addToRecent);
    });
    return false;
  }
  std::unique_ptr<QulCartella> taken = TakeOut(document);
  if (taken == nullptr) return false;
  if (addToRecent && taken->HasPath()) AddRecentFile(kRecentFiles, taken->GetFileName());
  // The windows go before the document they show.
  GetDocumentManagerShell()->CloseWindowsOfFile(taken.get());
  taken.reset();
  GetMsgMgr()->RefreshMessageWindow();
  TrimStringMemory();
  return true;
}

bool ListaCartelle::CloseDocumentEndingProcess(QulCartella* document) {
#if defined(QUILLO_TEST_BUILD) || defined(__SANITIZE_ADDRESS__)
  constexpr bool kFree = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
  constexpr bool kFree = true;
#else
  constexpr bool kFree = false;
#endif
#else
  constexpr bool kFree = false;
#endif
  if (kFree || IsInUse(document)) return CloseDocument(document, true);
  std::unique_ptr<QulCartella> taken = TakeOut(document);
  if (taken == nullptr) return false;
  if (taken->HasPath()) AddRecentFile(kRecentFiles, taken->GetFileName());
  GetDocumentManagerShell()->CloseWindowsOfFile(taken.get());
  taken->LetGoOfFiles();
  // Freed by the end of the process, a moment later, at once.
  static_cast<void>(taken.release());
  return true;
}

void ListaCartelle::ReloadFromDisk(QulCartella* document) {
  const Entry* entry = EntryOf(document);
  if (entry == nullptr || !document->HasPath()) return;
  const uint64_t serial = entry->serial;
  // The command that asked (a menu command of the book's own window) is
  // still on the stack: the book and its windows go once it has returned.
  const auto reload = [serial] {
    sys::RunAtTopLevel([serial] {
      if (ListaCartelle* documents = GetListaCartelle()) documents->ReloadNow(serial);
    });
  };
  if (UiThreadTask* post = Installed<UiThreadTask>::GetInstalled()) {
    post(reload);
  } else {
    reload();
  }
}

void ListaCartelle::ReloadNow(uint64_t serial) {
  QulCartella* still = FindBySerial(serial);
  if (still == nullptr || !still->HasPath()) return;
  const CStringW path = GetFullPath(still->GetFileName());
  // Out of the list and without its lock while the file is read again, so
  // that the open reads the file rather than answering this book; put back
  // as it was when the file cannot be read.
  std::unique_ptr<QulCartella> old = TakeOut(still);
  const bool hadLock = old->HasFileLock();
  old->ReleaseFileLock();
  bool alreadyOpen = false;
  QulCartella* reread = OpenFileEx(path, CStringW(), alreadyOpen, true, true, false, true);
  if (reread == nullptr || alreadyOpen) {
    if (hadLock) old->TakeFileLock();
    Add(std::move(old));
    return;
  }
  // The windows go before the document they show.
  GetDocumentManagerShell()->CloseWindowsOfFile(old.get());
  old.reset();
  GetMsgMgr()->RefreshMessageWindow();
  GetQulActionHost()->ShowFirstTable(reread);
}

bool ListaCartelle::CloseDocumentUnlessKept(QulCartella* document, bool keep) {
  if (keep) return true;
  return CloseDocument(document, true);
}

bool ListaCartelle::CloseOnRequest(QulCartella* document, bool keep, bool addToRecent) {
  if (keep) return true;
  return CloseDocument(document, addToRecent);
}

// --- Recent files ---

void ListaCartelle::AddRecentFile(int list, const CStringW& path) {
  if (path.IsEmpty()) return;
  GetProgramSettings()->AddRecentFile(list, path);
  GetDocumentManagerShell()->RefreshRecentFiles();
}

void ListaCartelle::RemoveRecentFile(int list, const CStringW& path) {
  GetProgramSettings()->RemoveRecentFile(list, path);
  GetDocumentManagerShell()->RefreshRecentFiles();
}

CStringW ListaCartelle::GetRecentFile(int n, int list) const {
  return GetProgramSettings()->GetRecentFile(list, n);
}

// --- Program options, saving, automatic backups ---

void ListaCartelle::ApplyProgramSettings(const ImpostazioniProgramma& settings) {
  const ImpostazioniProgramma old = *GetProgramSettings();
  SetProgramSettings(settings);
  IDocumentManagerShell* shell = GetDocumentManagerShell();

  // A language chosen otherwise meanwhile (the command language) stays
  // unless the option itself changed.
  if (settings.LangIDProgram != old.LangIDProgram) {
    LangMgr* languages = GetLangMgr();
    const unsigned before = languages->GetCurrentLanguage();
    languages->SetCurrentLanguage(static_cast<unsigned>(settings.LangIDProgram));
    if (languages->GetCurrentLanguage() != before) shell->RenewLanguageTexts();
  }
  shell->ClearFontCache();

  if (settings.MaxUndo != old.MaxUndo) {
    for (const auto& document : m_documents) document->GetUndoHistory().SetLimit(settings.MaxUndo);
  }
  if (settings.FontName != old.FontName || settings.Zoom != old.Zoom) {
    RefreshAllDocuments();
  }
  if (settings.SaveAutomatically != old.SaveAutomatically) {
    const uint32_t now = QulCartella::CurrentMinute();
    for (const auto& document : m_documents) document->SetLastAutoBackupMinute(now);
  }
  if (settings.LinesInfoWin != old.LinesInfoWin) {
    shell->SetInfoPaneLines(settings.LinesInfoWin);
  }
}

void ListaCartelle::AutoBackup() { AutoBackupAt(QulCartella::CurrentMinute()); }

void ListaCartelle::AutoBackupAt(uint32_t now) {
  if (m_autoBackupInProgress || GetDocumentManagerShell()->IsBusy()) return;
  FlagGuard inProgress(m_autoBackupInProgress);
  const ImpostazioniProgramma* settings = GetProgramSettings();
  if (!settings->SaveAutomatically) return;
  const uint32_t interval =
      settings->SaveInterval > 0 ? static_cast<uint32_t>(settings->SaveInterval) : kDefaultSaveInterval;
  // A backup copy may ask (a file another program holds): each document is
  // found again by its serial, never through a pointer kept across that.
  for (uint64_t serial : Serials()) {
    QulCartella* document = FindBySerial(serial);
    if (document == nullptr) continue;
    const uint32_t last = document->GetLastAutoBackupMinute();
    const uint32_t changed = document->GetChangeMinute();
    const uint32_t base = last != 0 ? last : changed;
    // Due when the data changed since the last copy (its change count, not
    // its minute: an edit in the minute of the last copy counts too) and
    // the interval has passed since that copy (or since the change).
    const bool changedSinceCopy = document->GetChangeCount() != document->GetAutoBackupChangeCount();
    if (base + interval <= now && document->IsModified() && changedSinceCopy) {
      document->SaveBackupCopy();
    }
  }
}

void ListaCartelle::SaveAll() {
  ClearCopyZone();
  // A save may ask (Save As for a new file): each document is found again
  // by its serial, never through a pointer kept across the question.
  for (uint64_t serial : Serials()) {
    QulCartella* document = FindBySerial(serial);
    if (document != nullptr && document->IsModified()) document->SaveCommand();
  }
}

// --- What the message manager asks ---

bool ListaCartelle::IsUnitOpen(const QulDataUnit* unit) const {
  return FindDocumentOfUnit(unit) != nullptr;
}

CStringW ListaCartelle::GetUnitName(const QulDataUnit* unit) const {
  return IsUnitOpen(unit) ? unit->GetTitle() : CStringW();
}

int32_t ListaCartelle::GetRowId(const QulDataUnit* unit, int row) const {
  if (!IsUnitOpen(unit) || !unit->IsTable()) return 0;
  const Riga* found = static_cast<const BDTabDati*>(unit)->GetRows().GetAt(row);
  return found != nullptr ? found->rowId : 0;
}

int ListaCartelle::FindRowById(const QulDataUnit* unit, int32_t rowId) const {
  if (!IsUnitOpen(unit) || !unit->IsTable() || rowId == 0) return -1;
  int32_t position = -1;
  return static_cast<const BDTabDati*>(unit)->GetRows().FindRowById(rowId, position) ? position : -1;
}

bool ListaCartelle::GetColumnName(const QulDataUnit* unit, int columnId, CStringW& name) const {
  if (!IsUnitOpen(unit) || !unit->IsTable()) return false;
  const Colonna* column = static_cast<const BDTabDati*>(unit)->GetColumns().FindColumn(columnId);
  if (column == nullptr) return false;
  name = column->GetHeader1().HasText() ? column->GetHeader1() : column->GetName();
  return true;
}
