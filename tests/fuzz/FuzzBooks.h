#pragma once
// What the import fuzz targets share: the program's globals set up once
// (no printer, the document manager, the double-entry and cash-book kinds),
// new books of a type, and the check that every value the import put into
// a table passes its column's check. Each fuzz target is a program of its
// own, so the functions are inline.

#include <cstdint>
#include <cstdlib>

#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/ContDoppia.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"

class FuzzNoPrinterApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// The globals, set up on the first call only.
inline void FuzzSetUpAccountingGlobals() {
  static bool done = false;
  if (done) return;
  done = true;
  static FuzzNoPrinterApp app;
  SetAppObject(&app);
  InstallListaCartelleMaker();
  CreateAppGlobals();
  InstallDoubleEntryKind();
  InstallCashBookKind();
}

// A new open file of the type, its kind; aborts when none can be made.
inline ContBase* FuzzNewBook(const TipoCartella& type) {
  FuzzSetUpAccountingGlobals();
  QulCartella* file = GetListaCartelle()->CreateNewDocument(DatiNuovaCartella(type), false);
  if (file == nullptr) std::abort();
  auto* kind = dynamic_cast<ContBase*>(file->GetAction());
  if (kind == nullptr || kind->GetTransactions() == nullptr) std::abort();
  return kind;
}

// A double-entry book and a cash book, made once with one existing
// transaction each.
inline ContBase* FuzzTransactionsBook(bool cashBook) {
  static ContBase* books[2] = {nullptr, nullptr};
  if (books[0] == nullptr) {
    const TipoCartella types[2] = {TipoCartella(100, 100, 100), TipoCartella(130, 100, 100)};
    for (int i = 0; i < 2; ++i) {
      books[i] = FuzzNewBook(types[i]);
      Riga row;
      row.SetField(1010, CStringW(u"20240105"));
      row.SetField(1012, CStringW(u"Existing"));
      books[i]->GetTransactions()->GetRows().AppendRow(row, true);
    }
  }
  return books[cashBook ? 1 : 0];
}

// Every value of the rows from the first one passes its column's check
// (aborts otherwise); the columns the kind computes are skipped.
inline void FuzzValuesMustPassTheirCheck(BDTabDati& table, int32_t first) {
  const ColonnaList& columns = table.GetColumns();
  for (int32_t i = first; i < table.GetRowCount(); ++i) {
    const Riga* row = table.GetRows().GetAt(i);
    for (int position = row->values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = row->values.NextEntry(position)) {
      const int key = row->values.GetEntryKey(position);
      const Colonna* column = columns.FindColumn(key);
      if (column == nullptr || column->IsSystemProtected()) continue;
      CStringW value = row->GetField(key);
      if (value.IsEmpty()) continue;
      if (column->GetTipoDato().Validate(value) != TipoDato::kOk) std::abort();
    }
  }
}

// True when the messages hold one with the help topic (a refusal's string
// id): an import that answered false must have said why.
inline bool FuzzMessageSaid(int topic) {
  const MsgMgr* messages = GetMsgMgr();
  for (size_t n = 0; n < messages->GetCount(); ++n) {
    if (messages->GetMessage(n)->GetHelpTopic() == topic) return true;
  }
  return false;
}

// An import that added rows made exactly one undo step, one that added none
// made none, and undoing it leaves as many rows as before (aborts
// otherwise); then the undo history and the messages are emptied for the
// next input.
inline void FuzzImportMustUndoInOneStep(QulCartella& file, const BDTabDati& table, int32_t before,
                                        size_t stepsBefore) {
  const size_t made = file.GetUndoHistory().GetUndoCount() - stepsBefore;
  if (made > 1 || (made == 0) != (table.GetRowCount() == before)) std::abort();
  if (made == 1 && !file.GetUndoHistory().Undo()) std::abort();
  if (table.GetRowCount() != before) std::abort();
  file.GetUndoHistory().Clear();
  GetMsgMgr()->Clear(true);
}
