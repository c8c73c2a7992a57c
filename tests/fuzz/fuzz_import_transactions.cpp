// Fuzz target: the import of transactions from a text with column headers,
// as a bank's or another program's file reaches it, into a double-entry book
// and a cash book, and its undo.
//
// Input: the first byte picks the book (bit 0: cash book, else double entry),
// the encoding flag (bit 1), whether the period and duplicate options apply
// (bit 2); the rest are the bytes of the file, decoded as the import decodes
// them (byte-order mark, else UTF-8 or the ANSI code page) and handed over
// through the clipboard. Besides "no crash, no leak", it checks that every
// value that reached the table passes its column's check, that an import
// refused whole said why (its header) and added nothing, that the import
// made one undo step at most and that undoing it leaves the table as it was
// (abort otherwise).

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
#include "importexport/ImportaBase.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool cashBook = (data[0] & 1) != 0;
  const bool utf8 = (data[0] & 2) != 0;
  const bool options = (data[0] & 4) != 0;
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
  if (options) importer.GetParams().skipExisting = true;
  // Refused whole only for its header: a name that is no column, or a
  // column named twice; nothing then reaches the table. Otherwise false
  // only when rows were refused, which it says.
  if (!importer.ImportTextWithHeaders(false)) {
    const bool header = FuzzMessageSaid(20182) || FuzzMessageSaid(20183);
    if (!header && !FuzzMessageSaid(20069)) std::abort();
    if (header && table.GetRowCount() != before) std::abort();
  }
  FuzzValuesMustPassTheirCheck(table, before);

  FuzzImportMustUndoInOneStep(file, table, before, steps);
  return 0;
}
