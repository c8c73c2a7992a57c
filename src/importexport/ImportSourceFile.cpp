/*
 * Holds one other document as the source of an import and remembers whether it was opened here, so
 * that only such a document is closed again. Open and Use both let go of the previous source
 * first, so a refused or failed call leaves none held.
 */
#include "importexport/ImportSourceFile.h"

#include "accounting/ContBase.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

ImportSourceFile::ImportSourceFile(QulCartella* current) : m_current(current) {}

ImportSourceFile::~ImportSourceFile() { Close(); }

bool ImportSourceFile::RefuseCurrentFile(QulCartella* file) {
  // Without the null test, a null file would match a null m_current and be dereferenced below.
  if (file == nullptr || file != m_current) return false;
  GetMsgMgr()->AddMsgIdItem(nullptr, file->GetFileName(), StringIds::kMsgMergeWithItself);
  return true;
}

QulCartella* ImportSourceFile::Open(const CStringW& path) {
  Close();
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return nullptr;
  bool alreadyOpen = false;
  QulCartella* file = documents->OpenFile(path, CStringW(), alreadyOpen, false);
  if (file == nullptr) return nullptr;
  if (RefuseCurrentFile(file)) {
    // The current file is open anyway: nothing to close.
    return nullptr;
  }
  m_file = file;
  // A document found already open gives false here, so Close merely forgets it.
  m_openedHere = !alreadyOpen;
  return m_file;
}

QulCartella* ImportSourceFile::Use(QulCartella* file) {
  Close();
  if (file == nullptr || RefuseCurrentFile(file)) return nullptr;
  m_file = file;
  m_openedHere = false;
  return m_file;
}

ContBase* ImportSourceFile::GetKind() const {
  // Also null when the file's action is not a ContBase.
  return m_file != nullptr ? dynamic_cast<ContBase*>(m_file->GetAction()) : nullptr;
}

CStringW ImportSourceFile::GetName() const { return m_file != nullptr ? m_file->GetFileName() : CStringW(); }

void ImportSourceFile::Close() {
  QulCartella* file = m_file;
  const bool openedHere = m_openedHere;
  // Cleared before closing, so a repeated Close, such as the destructor's, does nothing.
  m_file = nullptr;
  m_openedHere = false;
  if (file == nullptr || !openedHere) return;
  if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocumentUnlessKept(file, false);
}
