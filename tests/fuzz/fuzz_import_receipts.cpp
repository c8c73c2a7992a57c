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

#include "FuzzBooks.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool cashBook = (data[0] & 1) != 0;
  const bool utf8 = (data[0] & 2) != 0;
  const bool numbered = (data[0] & 4) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  ContBase* kind = FuzzTransactionsBook(cashBook);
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
  // Refused whole only for a column its header names twice; nothing then
  // reaches the table.
  if (!importer.ImportReceiptsText()) {
    if (!FuzzMessageSaid(20182) || table.GetRowCount() != before) std::abort();
    FuzzImportMustUndoInOneStep(file, table, before, steps);
    return 0;
  }
  // False only when rows were refused, which it says.
  if (!importer.FinishReceipts(false) && !FuzzMessageSaid(20069)) std::abort();
  FuzzValuesMustPassTheirCheck(table, before);
  // No work field reaches the table.
  for (int32_t i = before; i < table.GetRowCount(); ++i) {
    if (table.GetRows().GetAt(i)->values.HasAnyKey(203, 204, 205)) std::abort();
    if (table.GetRows().GetAt(i)->values.HasAnyKey(206)) std::abort();
  }

  FuzzImportMustUndoInOneStep(file, table, before, steps);
  return 0;
}
