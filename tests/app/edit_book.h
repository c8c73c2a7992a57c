#pragma once
// A saved book opened as the window opens it, changed by the caller (as a
// dialog or the grid would change it) and saved again: the tests that print
// a book with texts the sample writer does not put in use it.
#include <functional>
#include <memory>
#include <string>

#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"

namespace apptest {

inline bool EditBook(const std::string& path, const std::function<bool(QulCartella&, ContDoppia&)>& edit) {
  InstallDoubleEntryKind();
  GetMsgMgr()->SetBeeper([] {});
  GetMsgMgr()->showDialog = false;
  const CStringW name = CStringW::FromStdUtf8(path);
  TestataFile header;
  {
    TipoFileParsec file(name);
    if (!file.Open(TipoFile::kModeRead, false) || !ReadDocumentHeader(file, header)) return false;
  }
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(header.GetKind()), false);
  if (document == nullptr) return false;
  {
    TipoFileParsec file(name);
    if (!file.Open(TipoFile::kModeRead, false)) return false;
    CaricaSalvaCartella loader(&file, document.get());
    if (!loader.Load()) return false;
  }
  auto* kind = dynamic_cast<ContDoppia*>(document->GetAction());
  if (kind == nullptr || !edit(*document, *kind)) return false;
  return document->SaveAs(name, false, false);
}

}  // namespace apptest
