// QulCartella: saving, the questions before saving or closing, and the
// automatic backup copies.
//
// Every write goes through SafeFileWriter: the document is written whole to
// a temporary file beside the target and flushed, and only then replaces the
// target in one rename. A failed save therefore leaves the previous file as
// it was under its own name (and the previous automatic copy stays until the
// new one is in place).

#include <memory>
#include <string>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/SaveProposal.h"
#include "document/TestataFile.h"
#include "shell/AppGlobals.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/TipoFileParsec.h"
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

// A kind object that takes whatever tables the file holds: the read-back
// of a document whose kind the factory does not make (a kind of a test).
class ReadBackAnyTables : public QulAction {
 public:
  ReadBackAnyTables(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  bool BindTables() override { return true; }
};

// The file just written, read back before it replaces anything: as an open
// reads it (header, records, digest, the tables its kind binds), and every
// table the document saves is there with all its rows, every table kept by
// its structure is there. A save that would not open again never replaces
// the book.
bool WrittenFileReadsBack(const CStringW& path, const QulCartella& source) {
  TipoFileParsec file(path);
  if (!file.Open(TipoFile::kModeRead, false)) return false;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return false;
  std::unique_ptr<QulCartella> copy = CreateDocumentForType(DatiNuovaCartella(header.GetKind()), false);
  if (copy == nullptr) {
    copy = std::make_unique<QulCartella>(DatiNuovaCartella(header.GetKind()));
    copy->SetAction(std::make_unique<ReadBackAnyTables>(copy.get(), header.GetKind()));
  }
  // The read-back says nothing to the user: its messages are not the book's.
  MsgMgr* messages = GetMsgMgr();
  const size_t before = messages != nullptr ? messages->GetCount() : 0;
  const bool showDialog = messages != nullptr && messages->showDialog;
  CaricaSalvaCartella loader(&file, copy.get());
  const bool loaded = loader.Load();
  if (messages != nullptr) {
    // The newest messages come first and are looked at last: those after
    // the count there was are the read-back's.
    size_t n = 0;
    messages->RemoveMessagesIf([&n, before](const TipoMessaggio&) { return n++ >= before; });
    messages->showDialog = showDialog;
  }
  if (!loaded) return false;
  for (const auto& unit : source.GetUnits()) {
    if (!unit->IsTable() || (!unit->IsSaved() && !unit->HasKindFlag())) continue;
    const auto* mine = static_cast<const BDTabDati*>(unit.get());
    const BDTabDati* read = copy->GetTable(mine->GetId());
    if (read == nullptr) return false;
    if (mine->IsSaved() && (!read->IsSaved() || read->GetRowCount() != mine->GetRowCount())) return false;
  }
  return true;
}

}  // namespace

bool QulCartella::SaveAs(const CStringW& path, bool showMessages, bool backup) {
  PrepareSave();
  const CStringW oldPath = GetFileName();
  CStringW newPath = GetFullPath(path);
  if (newPath.IsEmpty()) newPath = path;
  // Our own lock would make the file look held by another document.
  ReleaseFileLock();
  m_file->Close();

  ImpostazioniProgramma* settings = GetProgramSettings();
  SafeFileWriter::Options options;
  options.keepBackup = backup && settings->CreateBackup && !IsFileWriteLocked(oldPath);
  options.replaceExisting = true;
  options.readBack = [this](const CStringW& written) { return WrittenFileReadsBack(written, *this); };
  SafeFileWriter writer(newPath, options);
  bool saved = false;
  if (TipoFileParsec* file = writer.Begin()) {
    CaricaSalvaCartella saver(file, this);
    const bool written = saver.Save();
    saved = writer.FinishWriting(written) && writer.Commit();
  }
  if (!saved) {
    if (showMessages && writer.ReadBackFailed()) ReportNow(StringIds::kMsgSavedFileNotReadable, newPath);
    if (showMessages) ReportSaveFailed(newPath, writer);
    if (!m_readOnly) TakeFileLock();
    return false;
  }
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
  TakeFileLock();
  ForgetAutoBackup();
  GetQulActionHost()->UpdateWindowsOfFile(this, kUpdateCaption);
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
    return Save(GetFileName());
  }
  return SaveAsCommand();
}

bool QulCartella::SaveAsCommand() {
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
    return Save(chosen);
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
    return SaveAsCommand();
  }
  if (!m_readOnly && HasPath()) {
    return Save(GetFileName());
  }
  return SaveAsCommand();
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
  options.readBack = [this](const CStringW& written) { return WrittenFileReadsBack(written, *this); };
  SafeFileWriter writer(candidate, options);
  TipoFileParsec* file = writer.Begin();
  if (file == nullptr) return false;
  CaricaSalvaCartella saver(file, this);
  const bool written = saver.Save();
  if (!writer.FinishWriting(written) || !writer.Commit()) {
    ReportSaveFailed(candidate, writer);
    return false;
  }

  // The new copy is in place: only now does the previous one go.
  if (m_autoBackupPath.HasText() && m_autoBackupPath != candidate) {
    ForgetAutoBackup();
  }
  m_autoBackupPath = candidate;
  m_autoBackupChangeCount = changeCount;
  AddRecent(ImpostazioniProgramma::kAutobackupFiles, candidate);
  GetProgramSettings()->Save();
  return true;
}
