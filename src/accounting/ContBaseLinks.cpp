// Links from transactions to documents. The DocLink cell of a transaction
// holds a web address or a document's path: relative to the folder of the
// open file when the document lies below it (so that the file and its
// documents can move together), else absolute. Opening hands the document to
// the desktop's opener as one argument of an argument vector (never through
// a shell), and only when its extension is one of the program's secure
// extensions; web addresses go to the browser as they stand.

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/Spawn.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/DesktopOpen.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// The settings record of the folder of the last linked document.
const CStringW kLinkSection(u"CONTA");
const CStringW kLastFolderKey(u"LINKDOC_LASTDIR");

bool IsWebAddress(const CStringWBase& link) {
  const std::u16string_view text = link.View();
  return text.starts_with(u"http://") || text.starts_with(u"https://");
}

}  // namespace

bool ContBase::CanEditLinkRow(BDTabDati* table, int32_t row) const {
  if (table == nullptr || table != m_transactions) return false;
  const Riga* stored = table->GetRows().GetAt(row);
  if (stored == nullptr) return false;
  if (table->IsProtected()) {
    GetMsgMgr()->AddMsgIdUnit(table, StringIds::kMsgProtectedTable);
    return false;
  }
  if (stored->protection != Riga::kNotProtected) {
    GetMsgMgr()->AddMsgIdAt(table, StringIds::kMsgProtectedRows, row, 0);
    return false;
  }
  return true;
}

bool ContBase::WriteLink(BDTabDati* table, int32_t row, const CStringWBase& link) {
  QulCartella* file = GetFile();
  Riga changed(*table->GetRows().GetAt(row));
  if (link.IsEmpty()) {
    changed.RemoveField(acc::trans::kDocLink);
  } else {
    changed.SetField(acc::trans::kDocLink, link);
  }
  if (!file->ReplaceRow(table, row, changed)) return false;
  file->SetModified(true);
  file->RefreshComputedData();
  return true;
}

bool ContBase::AddLink(BDTabDati* table, int32_t row) {
  QulCartella* file = GetFile();
  if (file == nullptr || !CanEditLinkRow(table, row)) return false;
  CStringW lastFolder;
  file->GetProperty(lastFolder, kLinkSection, kLastFolderKey, CStringW());
  FileDialogQuestion question;
  question.filter = GetProgramSettings()->GetSecureFileFilter();
  const CStringW current = table->GetRows().GetAt(row)->GetField(acc::trans::kDocLink);
  if (current.HasText() && !IsWebAddress(current)) {
    const CStringW absolute = file->MakeAbsolutePath(current);
    question.initialFolder = GetFileDirectory(absolute);
    question.fileName = absolute;
  } else {
    question.initialFolder = lastFolder;
  }
  if (!GetUserDialogs()->FileDialog(question) || question.fileName.IsEmpty()) return false;
  file->SetProperty(GetFileDirectory(question.fileName), kLinkSection, kLastFolderKey, CStringW());
  return WriteLink(table, row, file->MakeRelativePath(question.fileName));
}

bool ContBase::RemoveLink(BDTabDati* table, int32_t row) {
  if (GetFile() == nullptr || !CanEditLinkRow(table, row)) return false;
  return WriteLink(table, row, CStringW());
}

bool ContBase::OpenLink(const CStringWBase& link) {
  QulCartella* file = GetFile();
  if (file == nullptr || link.IsEmpty()) return false;
  CStringW target(link);
  if (!IsWebAddress(link)) {
    target = file->MakeAbsolutePath(link);
    if (!GetProgramSettings()->IsSecureExtension(GetFileExtension(target))) {
      GetMsgMgr()->AddMsgIdItemOnly(CStringW(link), StringIds::kMsgUnsecureLink);
      return false;
    }
  }
  return OpenWithDesktopOrSay(target);
}

// --- The commands on the active grid view ---

bool ContBase::GetActiveGridRow(BDTabDati*& table, int32_t& row) {
  table = nullptr;
  row = -1;
  const UndoViewServices& views = GetUndoViewServices();
  if (views.getActiveView == nullptr || views.getViewTable == nullptr || views.getCursor == nullptr) {
    return false;
  }
  BDTView* view = views.getActiveView();
  if (view == nullptr) return false;
  table = views.getViewTable(view);
  row = views.getCursor(view).row;
  return table != nullptr;
}

void ContBase::CeLinkCommand(OWL::TCommandEnabler& enabler) {
  BDTabDati* table = nullptr;
  int32_t row = -1;
  const Riga* current = nullptr;
  if (GetActiveGridRow(table, row) && table->GetFile() == GetFile()) current = table->GetRows().GetAt(row);
  if (current == nullptr) {
    enabler.Enable(false);
    return;
  }
  const bool transactions = table == m_transactions;
  const bool unprotected = current->protection == Riga::kNotProtected;
  const bool linked = current->GetField(acc::trans::kDocLink).HasText();
  switch (enabler.GetId()) {
    case CommandIds::kAddLink:
      enabler.Enable(transactions && unprotected);
      break;
    case CommandIds::kOpenLink:
      enabler.Enable(linked && (transactions || table == m_accountCard || table == m_vatReport));
      break;
    default:
      enabler.Enable(transactions && unprotected && linked);
      break;
  }
}

void ContBase::CmAddLink() {
  BDTabDati* table = nullptr;
  int32_t row = -1;
  if (GetActiveGridRow(table, row)) AddLink(table, row);
}

void ContBase::CmOpenLink() {
  BDTabDati* table = nullptr;
  int32_t row = -1;
  if (!GetActiveGridRow(table, row)) return;
  if (table != m_transactions && table != m_accountCard && table != m_vatReport) return;
  if (const Riga* current = table->GetRows().GetAt(row)) OpenLink(current->GetField(acc::trans::kDocLink));
}

void ContBase::CmRemoveLink() {
  BDTabDati* table = nullptr;
  int32_t row = -1;
  if (GetActiveGridRow(table, row)) RemoveLink(table, row);
}
