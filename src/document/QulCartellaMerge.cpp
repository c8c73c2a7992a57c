// QulCartella: merging another file into this one, creating a copy of this
// file as a new file, and comparing with another file.

#include <initializer_list>
#include <memory>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SaveProposal.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace id = StringIds;


// Kinds that merge with each other although they differ: {group, kind}.
struct KindFamily {
  int group;
  std::initializer_list<int> kinds;
};
const KindFamily kFamilies[] = {
    {130, {100, 110}},
    {110, {100, 110}},
    {100, {100, 110, 120, 130}},
};

bool InFamily(const KindFamily& family, const TipoCartella& type) {
  if (type.group != family.group) return false;
  for (int kind : family.kinds) {
    if (kind == type.kind) return true;
  }
  return false;
}

bool AskYes(unsigned textId) {
  return GetUserDialogs()->MessageBox(GetResString(textId), GetResString(id::kProductName),
                                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CloseUnlessKept(QulCartella* other, bool kept) {
  if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocumentUnlessKept(other, kept);
}

}  // namespace

bool QulCartella::RefuseOtherFile(QulCartella* other, bool kept) {
  const unsigned refusal = other == this                ? id::kMsgMergeWithItself
                           : !IsCompatibleKind(other) ? id::kMsgMergeIncompatible
                                                        : 0;
  if (refusal == 0) return false;
  GetMsgMgr()->AddMsgIdItem(nullptr, other->GetFileName(), refusal);
  if (other != this) CloseUnlessKept(other, kept);
  return true;
}

bool QulCartella::IsCompatibleKind(const QulCartella* other) const {
  if (other == nullptr) return false;
  const TipoCartella& mine = GetType();
  const TipoCartella& theirs = other->GetType();
  if (mine.SameKind(theirs)) return true;
  for (const KindFamily& family : kFamilies) {
    if (InFamily(family, mine) && InFamily(family, theirs)) return true;
  }
  return mine.group == 400 && theirs.group == 400;
}

QulCartella* QulCartella::ChooseFileToMerge(bool& kept) {
  kept = false;
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return nullptr;
  QulCartella* other = documents->OpenFileDialog(kept, false, GetResString(PassoUndo::kNameMergeFiles));
  if (other == nullptr) return nullptr;
  if (RefuseOtherFile(other, kept)) return nullptr;
  if (GetType().SameKind(other->GetType()) || AskYes(id::kAskMergeOtherType)) return other;
  CloseUnlessKept(other, kept);
  return nullptr;
}

bool QulCartella::MergeFile() { return MergeFrom(nullptr, true, true, false, true); }

bool QulCartella::MergeFrom(QulCartella* other, bool tableFlag, bool askHeaders, bool settingsFlag,
                            bool recheck) {
  bool kept = true;
  if (other == nullptr) other = ChooseFileToMerge(kept);
  if (other == nullptr || other == this) return false;
  CommitMemorizedTexts();
  other->CommitMemorizedTexts();
  // What cannot be merged without changing what this book books (another
  // basic currency, a VAT code of the same name with other values) is
  // refused before anything changes, with the kind's message.
  if (m_action != nullptr && !m_action->CanMergeFrom(other)) {
    CloseUnlessKept(other, kept);
    return false;
  }
  // The end of the merge is checked once the merged book is rechecked;
  // without the recheck its figures are the caller's to bring up to date.
  std::shared_ptr<void> roadEnd = recheck && m_action != nullptr ? m_action->MergeRoadEnd() : nullptr;
  other->SaveProperties();
  MsgMgr* messages = GetMsgMgr();
  const size_t saidBefore = messages->GetCount();
  PushFileSnapshotUndo(PassoUndo::kNameMergeFiles);
  CopyTablesFrom(other, tableFlag);
  const bool takeHeaders = askHeaders && AskYes(id::kAskMergeHeaders);
  const CStringW header1 = m_properties.Intestazione1;
  const CStringW header2 = m_properties.Intestazione2;
  // The kind keeps the settings that say how its rows book (its basic
  // currency, VAT account and rounding, currencies and exchange accounts).
  CopySettingsFrom(other, settingsFlag);
  if (!takeHeaders) {
    m_properties.Intestazione1 = header1;
    m_properties.Intestazione2 = header2;
  }
  SetModified(true);
  if (m_action != nullptr) {
    m_action->OnFileMerged(other);
    if (recheck) {
      // The recheck starts the messages afresh: what the merge said (the
      // rows the kind refused) is listed again after the book's own, the
      // oldest first (the list holds the newest first).
      const size_t count = messages->GetCount();
      std::vector<TipoMessaggio> said;
      for (size_t n = count > saidBefore ? count - saidBefore : 0; n-- > 0;) said.push_back(*messages->GetMessage(n));
      m_action->RecheckAll();
      MsgMgr::NoDialogScope noBox(messages);
      for (const TipoMessaggio& message : said) messages->AddMessage(message);
    }
  }
  roadEnd.reset();
  CloseUnlessKept(other, kept);
  RefreshAllViews();
  RefreshComputedData();
  return true;
}

QulCartella* QulCartella::MakeFileCopy() {
  ListaCartelle* documents = GetListaCartelle();
  CommitMemorizedTexts();
  SaveProperties();
  DatiNuovaCartella params;
  FillNewFileParams(params);
  QulCartella* copy = documents != nullptr ? documents->CreateNewDocument(params, false) : nullptr;
  if (copy == nullptr) {
    GetMsgMgr()->AddMsgIdItem(nullptr, GetDisplayName(true), id::kMsgCopyFileNotMade);
    return nullptr;
  }
  // Saved beside the book it was made from, like the new year's file.
  SetOriginFolder(*copy, HasPath() ? GetFileDirectory(GetFullPath(GetFileName())) : GetOriginFolder(*this));
  copy->CopySettingsFrom(this, false);
  if (!copy->AssignTablesFrom(this)) {
    documents->CloseDocument(copy, false);
    return nullptr;
  }
  // The settings table came with the tables: the copy reads its properties
  // and the kind's settings back from it, as a file that was opened.
  copy->LoadProperties();
  copy->SetModified(true);
  return copy;
}

QulCartella* QulCartella::CreateFileCopy() {
  QulCartella* copy = MakeFileCopy();
  if (copy != nullptr) GetQulActionHost()->ShowFirstTable(copy);
  return copy;
}

QulCartella* QulCartella::CreateFileCopyCommand() {
  QulCartella* copy = MakeFileCopy();
  if (copy == nullptr) return nullptr;
  QulAction* kind = copy->GetAction();
  if (kind != nullptr && !kind->OnFileCopyCreated()) {
    if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocument(copy, false);
    return nullptr;
  }
  // Shown only when every step went through.
  GetQulActionHost()->ShowFirstTable(copy);
  return copy;
}

bool QulCartella::CompareWithFile() {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return false;
  const CStringW section(u"CARTELLA");
  const CStringW various(u"VARIA");
  const CStringW key(u"NomeFileConfronto");
  CStringW last;
  GetProperty(last, section, various, key);
  bool kept = false;
  QulCartella* other = documents->OpenFileDialogFor(last, kept, false, CStringW());
  if (other == nullptr) return false;
  SetProperty(other->GetFileName(), section, various, key);
  if (RefuseOtherFile(other, kept)) return false;
  const unsigned language = static_cast<unsigned>(m_properties.LangID_current);
  ColonnaList view(language, id::kDifferencesNames);
  view.SetViewId(1);
  view.AddColumn(Colonna(language, id::kDifferencesDescription, 1000, TipoDato(TipoDato::kText), 800));
  view.AddColumn(Colonna(language, id::kDifferencesActual, 1001, TipoDato(TipoDato::kText), 900));
  view.AddColumn(Colonna(language, id::kDifferencesPrevious, 1002, TipoDato(TipoDato::kText), 900));
  TipoVisteList views;
  views.SetView(view);
  views.SelectView(1);
  ResetTemporaryTable(views, id::kDifferencesNames, true);
  CloseUnlessKept(other, kept);
  return true;
}

void QulCartella::CompareCommand() {
  if (CompareWithFile()) GetQulActionHost()->ShowTable(this, TableIds::kTemporary);
}
