// QulCartella: saving, the questions before saving or closing, and the
// automatic backup copies.
//
// Every write goes through SafeFileWriter: the document is written whole to
// a temporary file beside the target and flushed, read back streamed
// (WrittenFileCheck), and only then replaces the target in one rename. A
// failed save therefore leaves the previous file as it was under its own
// name (and the previous automatic copy stays until the new one is in
// place).

#include <memory>
#include <string>

#include "document/CaricaSalvaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/ExportScope.h"
#include "document/SafeFileWriter.h"
#include "document/SaveProposal.h"
#include "document/WrittenFileCheck.h"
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
  PrepareSave();
  // The user's save: the last step's check first, then the kind says what
  // is wrong with the book before it is written (it is written all the
  // same: nothing the user did is lost).
  if (showMessages) {
    EndStep();
    if (m_action != nullptr) m_action->CheckBeforeSave();
  }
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
  FileFigures written;
  options.readBack = [this, &written](const CStringW& path) { return WrittenFileReadsBack(path, *this, written); };
  // The book's own file may be replaced by its save; no other open book's.
  options.ownBook = sys::IdentityOf(oldPath.ToStdUtf8());
  SafeFileWriter writer(newPath, options);
  bool saved = false;
  if (TipoFileParsec* file = writer.Begin()) saved = WriteDocument(writer, *file, *this, written);
  m_saveFailureReason = saved ? CStringW() : writer.GetFailureReason();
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
  m_autoBackupChangeCount = changeCount;
  AddRecent(ImpostazioniProgramma::kAutobackupFiles, candidate);
  GetProgramSettings()->Save();
  return true;
}

// The content digest a save of the document would write, from the save
// itself run into a sink that keeps nothing (no file is written): what an
// export compares before and after.
CStringW CaricaSalvaCartella::DigestOfSave(QulCartella& document) {
  TipoFileParsec sink{CStringW()};
  if (!sink.OpenDiscarding()) return CStringW();
  CaricaSalvaCartella saver(&sink, &document);
  saver.m_quiet = true;
  const bool ok = saver.Save();
  sink.Close();
  return ok ? saver.m_savedDigest : CStringW();
}
