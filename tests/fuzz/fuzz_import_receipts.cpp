// Fuzz target: the import of a receipt/payment text (Date, Description,
// Income, Expenses, optional Account and ContraAccount, with or without a
// header line, dates in any order) into a double-entry book and a cash
// book, and its undo.
//
// Input: the first byte picks the book (bit 0: cash book, else double
// entry), the encoding flag (bit 1) and an initial document number (bit 2);
// the rest are the bytes of the text, handed over through the clipboard.
// Besides "no crash, no leak", it checks that every value that reached the
// table passes its column's check, that the import made one undo step at
// most and that undoing it leaves the table as it was (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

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
#include "foundation/Clipboard.h"
#include "foundation/Riga.h"
#include "foundation/TextFile.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportaBase.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

class FuzzReceiptsApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// The two books, made once with one existing transaction each.
ContBase* FuzzReceiptsBook(bool cashBook) {
  static ContBase* books[2] = {nullptr, nullptr};
  static bool made = false;
  if (!made) {
    made = true;
    static FuzzReceiptsApp app;
    SetAppObject(&app);
    InstallListaCartelleMaker();
    CreateAppGlobals();
    InstallDoubleEntryKind();
    InstallCashBookKind();
    const TipoCartella types[2] = {TipoCartella(100, 100, 100), TipoCartella(130, 100, 100)};
    for (int i = 0; i < 2; ++i) {
      QulCartella* file = GetListaCartelle()->CreateNewDocument(DatiNuovaCartella(types[i]), false);
      if (file == nullptr) std::abort();
      books[i] = dynamic_cast<ContBase*>(file->GetAction());
      if (books[i] == nullptr || books[i]->GetTransactions() == nullptr) std::abort();
      Riga row;
      row.SetField(1010, CStringW(u"20240105"));
      row.SetField(1012, CStringW(u"Existing"));
      books[i]->GetTransactions()->GetRows().AppendRow(row, true);
    }
  }
  return books[cashBook ? 1 : 0];
}

// Every value of the rows from the first one passes its column's check.
void ReceiptValuesMustPassTheirCheck(BDTabDati& table, int32_t first) {
  const ColonnaList& columns = table.GetColumns();
  for (int32_t i = first; i < table.GetRowCount(); ++i) {
    const Riga* row = table.GetRows().GetAt(i);
    for (int position = row->values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = row->values.NextEntry(position)) {
      const int key = row->values.GetEntryKey(position);
      const Colonna* column = columns.FindColumn(key);
      // Columns the kind computes are not from the text.
      if (column == nullptr || column->IsSystemProtected()) continue;
      CStringW value = row->GetField(key);
      if (value.IsEmpty()) continue;
      if (column->GetTipoDato().Validate(value) != TipoDato::kOk) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool cashBook = (data[0] & 1) != 0;
  const bool utf8 = (data[0] & 2) != 0;
  const bool numbered = (data[0] & 4) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  ContBase* kind = FuzzReceiptsBook(cashBook);
  QulCartella& file = *kind->GetFile();
  BDTabDati& table = *kind->GetTransactions();
  GetMsgMgr()->showDialog = false;
  const int32_t before = table.GetRowCount();
  const size_t steps = file.GetUndoHistory().GetUndoCount();

  CStringW text;
  DecodeTextBytes(bytes, text, utf8);
  ClipboardSetText(text);
  ImportaMovimenti importer(*kind, CStringW(), true);
  importer.GetParams().utf8 = utf8;
  if (numbered) importer.GetParams().firstDocument = CStringW(u"A998");
  importer.GetParams().account = CStringW(u"1000");
  if (!importer.ImportReceiptsText()) std::abort();
  if (!importer.FinishReceipts(false)) std::abort();
  ReceiptValuesMustPassTheirCheck(table, before);
  // No work field reaches the table.
  for (int32_t i = before; i < table.GetRowCount(); ++i) {
    if (table.GetRows().GetAt(i)->values.HasAnyKey(203, 204, 205)) std::abort();
    if (table.GetRows().GetAt(i)->values.HasAnyKey(206)) std::abort();
  }

  const size_t made = file.GetUndoHistory().GetUndoCount() - steps;
  if (made > 1 || (made == 0) != (table.GetRowCount() == before)) std::abort();
  if (made == 1 && !file.GetUndoHistory().Undo()) std::abort();
  if (table.GetRowCount() != before) std::abort();
  file.GetUndoHistory().Clear();
  GetMsgMgr()->Clear(true);
  return 0;
}
