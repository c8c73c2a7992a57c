// Fuzz target: the take-over of a cash book's transactions, whose cells come
// from another file and so may hold anything a damaged or hand-made file
// holds, into a double-entry book and an income/expense book, and its undo.
//
// Input: the first byte picks the grouping (bits 0-2: 0 all, 1 monthly,
// 2 quarterly, 3 by semester, 4 yearly, others all), the destination (bit 3:
// income/expense, else double entry), the option one transaction per
// account (bit 4) and whether a document number is set (bit 5); the rest is
// UTF-8 text, one cash-book row per line with the fields Date, Income,
// Expenses, Category, VatCode, Cc1 and Description separated by TAB, written
// straight into the cash book's rows. Besides "no crash, no leak", it checks
// that the take-over made one undo step at most and that undoing it leaves
// the destination's transactions as they were (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBooks.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "importexport/RiprendiCassa.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

// The cash book and the two destinations, made once.
struct FuzzTakeOverBooks {
  ContCassa* cashBook = nullptr;
  ContBase* destinations[2] = {nullptr, nullptr};
};

FuzzTakeOverBooks& FuzzTakeOverFiles() {
  static FuzzTakeOverBooks books;
  static bool made = false;
  if (!made) {
    made = true;
    const TipoCartella types[3] = {TipoCartella(130, 110, 100), TipoCartella(100, 110, 100),
                                   TipoCartella(110, 100, 100)};
    ContBase* kinds[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) kinds[i] = FuzzNewBook(types[i]);
    books.cashBook = kinds[0]->AsContCassa();
    if (books.cashBook == nullptr) std::abort();
    books.destinations[0] = kinds[1];
    books.destinations[1] = kinds[2];
  }
  return books;
}

void FuzzTakeOverRows(ContCassa& cashBook, const std::string& text) {
  RigaList& rows = cashBook.GetTransactions()->GetRows();
  rows.RemoveAll();
  static constexpr int kFields[] = {1010, 1351, 1352, 1350, 1111, 1020, 1012};
  size_t start = 0;
  while (start <= text.size() && rows.GetCount() < 200) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Riga row;
    size_t field = start;
    for (int f = 0; f < 7 && field <= end; ++f) {
      size_t stop = text.find('\t', field);
      if (stop == std::string::npos || stop > end) stop = end;
      row.SetField(kFields[f], CStringW::FromStdUtf8(text.substr(field, stop - field)));
      field = stop + 1;
    }
    rows.AppendRow(row, true);
    start = end + 1;
  }
  cashBook.RebuildKeyIndexes(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr int kGroupings[8] = {0, 1, 3, 6, 12, 0, 0, 0};
  const int grouping = kGroupings[data[0] & 7];
  const bool incomeExpense = (data[0] & 8) != 0;
  const bool onePerAccount = (data[0] & 16) != 0;
  const bool document = (data[0] & 32) != 0;
  FuzzTakeOverBooks& books = FuzzTakeOverFiles();
  FuzzTakeOverRows(*books.cashBook, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  ContBase& kind = *books.destinations[incomeExpense ? 1 : 0];
  QulCartella& file = *kind.GetFile();
  BDTabDati& table = *kind.GetTransactions();
  GetMsgMgr()->showDialog = false;
  const int32_t before = table.GetRowCount();
  const size_t steps = file.GetUndoHistory().GetUndoCount();

  RiprendiCassa importer(kind, CStringW());
  importer.GetParams().grouping = grouping;
  importer.GetParams().onePerAccount = onePerAccount;
  importer.GetParams().account = CStringW(u"1000");
  if (document) importer.GetParams().document = CStringW(u"7");
  // A take-over that leaves movements out answers false and names each one;
  // it never answers false without a word.
  if (!importer.TakeOver(*books.cashBook) && GetMsgMgr()->GetCount() == 0) std::abort();

  FuzzImportMustUndoInOneStep(file, table, before, steps);
  return 0;
}
