// The export of transactions (command 5020): the Transactions table as a
// receipt text of type 104.

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/CStringW.h"
#include "foundation/FilePaths.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFile.h"
#include "importexport/ExportFileDialog.h"
#include "importexport/ImportReceipts.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "platform/sys/FileWriteDoor.h"

namespace {

constexpr unsigned kExportSavingFileText = 3114;  // "Wait! Saving file:"

// The ten fields of a line, in order.
constexpr int kExportTransactionsColumns[] = {
    acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription, 1350, 1351, 1352,
    acc::trans::kVatCode, acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3,
};

void ReportExportSaveFailed(const CStringW& path) {
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMsgIdItemOnly(path, StringIds::kMsgSaveFailed);
}

}  // namespace

CStringW BuildTransactionsExportText(const ContBase& kind) {
  CStringW text;
  const BDTabDati* transactions = kind.GetTransactions();
  if (transactions == nullptr) return text;
  const ColonnaList& columns = transactions->GetColumns();
  bool present[std::size(kExportTransactionsColumns)];
  for (size_t c = 0; c < std::size(kExportTransactionsColumns); ++c) {
    present[c] = columns.HasColumn(kExportTransactionsColumns[c]);
  }
  std::u16string line;
  IProgress& progress = GetProgress();
  progress.Begin(transactions->GetRowCount(), kExportSavingFileText);
  for (const auto& row : transactions->GetRows()) {
    progress.Step();
    line.clear();
    for (size_t c = 0; c < std::size(kExportTransactionsColumns); ++c) {
      if (c > 0) line.push_back(u'\t');
      if (present[c]) line.append(row->values.GetFieldView(kExportTransactionsColumns[c]));
    }
    line.append(u"\r\n");
    text.AppendChars(line.data(), static_cast<uint32_t>(line.size()));
  }
  progress.End();
  return text;
}

bool ExportTransactionsText(ContBase& kind, const CStringW& fileName, bool utf8) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || kind.GetTransactions() == nullptr) return false;
  const CStringW path = file->MakeAbsolutePath(fileName);
  if (path.IsEmpty()) {
    ReportExportSaveFailed(fileName);
    return false;
  }
  const std::string target = path.ToStdUtf8();
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    // An existing file is replaced only when the user says so.
    const CStringW question = path + CStringW(u"\n\r  ") + GetResString(StringIds::kAskFileExistsRewrite);
    if (GetUserDialogs()->MessageBox(question, GetResString(StringIds::kProductName), MB_YESNO) != IDYES) {
      return false;
    }
    if (!S_ISREG(existing.st_mode)) {
      ReportExportSaveFailed(path);
      return false;
    }
  }
  const CStringW text = BuildTransactionsExportText(kind);

  // The text goes to a temporary file beside the target, which takes the
  // target's name only when it is complete: a failure leaves the earlier
  // file as it was.
  const std::string temp = CreateTempFileBeside(target);
  auto out = temp.empty() ? nullptr : std::make_unique<TipoFile>(CStringW::FromStdUtf8(temp));
  bool done = out != nullptr && out->Open(TipoFile::kModeWrite, false);
  if (done) done = text.IsEmpty() || out->WriteText(text, utf8);
  if (out != nullptr) done = out->Close() && done;
  out.reset();
  // A replaced file keeps its permissions and owner, and a link at the
  // name stays (CreateTempFileBeside, ReplaceWithTempFile).
  if (done) done = ReplaceWithTempFile(temp, target);
  if (!done) {
    if (!temp.empty()) sys::RemoveWrittenFile(temp);
    ReportExportSaveFailed(path);
    return false;
  }
  return true;
}

bool ExportTransactions(ContBase& kind) {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  ExportFileChoice choice;
  if (!GetExportFileDialog().ShowExportFile(kind, choice) || choice.outputType != kExportTransactionsTextType) {
    return false;
  }
  if (kind.GetTransactions() == nullptr) return false;
  return ExportTransactionsText(kind, choice.fileName, choice.utf8);
}
