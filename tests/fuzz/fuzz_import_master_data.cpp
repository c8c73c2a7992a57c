// Fuzz target: exchange rates, VAT codes, accounts and categories imported
// from a text with column headers (another program's export, a filter's
// output) into a double-entry book with VAT and foreign currencies, and a
// cash book for categories; and their undo.
//
// Input: the first byte picks the import (bits 0-1: rates, VAT codes,
// accounts, categories) and its options (bits 2-5), the second the date
// chosen among those the dialog offers; the rest are the bytes of the text,
// decoded as the import decodes them and handed over through the clipboard.
// Besides "no crash, no leak", it checks that the import made one undo step
// at most, that a refused or cancelled import changed nothing, and that
// undoing the step gives back the table as it was (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBooks.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/ContDoppia.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/TextFile.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportaCambi.h"
#include "importexport/ImportaCodiciIva.h"
#include "importexport/ImportaConti.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

class FuzzMasterDataWindows : public IQulActionHost {
 public:
  bool HasActiveDataWindow() override { return true; }
};

// The options dialogs answer OK with the options of the input.
class FuzzMasterDataDialogs : public IImportDialogs {
 public:
  bool ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri& working) override {
    working.replaceDescription = (options & 1) != 0;
    working.replaceOpening = (options & 2) != 0;
    working.addNew = (options & 4) != 0;
    working.includeCostCentres = (options & 8) != 0;
    return true;
  }
  bool ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri& working, const ListaContCampo& dates) override {
    working.substitute = (options & 1) != 0;
    working.addRows = (options & 2) != 0;
    working.date.Empty();
    if (dates.GetCount() > 0) {
      ContCampo entry;
      dates.Get(dateChoice % dates.GetCount(), entry);
      working.date = entry.GetField(1);
    }
    return (options & 8) == 0;
  }
  bool ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri& working) override {
    working.addNew = (options & 1) != 0;
    working.replaceAll = !working.addNew;
    return (options & 8) == 0;
  }
  int options = 0;
  int dateChoice = 0;
};

FuzzMasterDataDialogs& FuzzDialogs() {
  static FuzzMasterDataDialogs dialogs;
  return dialogs;
}

// The two books, made once, with a few rows in each table.
ContBase* FuzzMasterDataBook(bool cashBook) {
  static ContBase* books[2] = {nullptr, nullptr};
  static bool made = false;
  if (!made) {
    made = true;
    FuzzSetUpAccountingGlobals();
    static FuzzMasterDataWindows windows;
    SetQulActionHost(&windows);
    Installed<IImportDialogs>::Install(&FuzzDialogs());
    const TipoCartella types[2] = {TipoCartella(100, 130, 100), TipoCartella(130, 100, 100)};
    for (int i = 0; i < 2; ++i) {
      books[i] = FuzzNewBook(types[i]);
      books[i]->GetBaseData().DivisaBase = CStringW(u"CHF");
      auto add = [](BDTabDati* table, int c1, const char16_t* v1, int c2, const char16_t* v2) {
        if (table == nullptr) return;
        Riga row;
        row.SetField(c1, CStringW(v1));
        row.SetField(c2, CStringW(v2));
        table->GetRows().AppendRow(row, true);
      };
      add(books[i]->GetAccounts(), 1011, u"1000", 1012, u"Cash");
      add(books[i]->GetAccounts(), 1010, u"1", 1012, u"Total");
      add(books[i]->GetCategories(), 1011, u"3000", 1012, u"Sales");
      add(books[i]->GetVatCodes(), 1011, u"V8", 1016, u"8.00");
      add(books[i]->GetExchangeRates(), 1010, u"EUR", 1014, u"1.05");
    }
  }
  return books[cashBook ? 1 : 0];
}

std::u16string FuzzMasterDataRows(const BDTabDati& table) {
  std::u16string text;
  for (const auto& row : table.GetRows()) {
    for (int position = row->values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = row->values.NextEntry(position)) {
      text += std::u16string(1, static_cast<char16_t>(row->values.GetEntryKey(position)));
      text += row->values.GetFieldView(row->values.GetEntryKey(position));
      text += u'\x1F';
    }
    text += u'\x1E';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int which = data[0] & 3;
  FuzzDialogs().options = (data[0] >> 2) & 15;
  FuzzDialogs().dateChoice = data[1];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  ContBase* kind = FuzzMasterDataBook(which == 3);
  QulCartella& file = *kind->GetFile();
  BDTabDati* table = which == 0   ? kind->GetExchangeRates()
                     : which == 1 ? kind->GetVatCodes()
                     : which == 2 ? kind->GetAccounts()
                                  : kind->GetCategories();
  if (table == nullptr) std::abort();
  GetMsgMgr()->showDialog = false;
  const std::u16string before = FuzzMasterDataRows(*table);
  const size_t steps = file.GetUndoHistory().GetUndoCount();

  CStringW text;
  DecodeTextBytes(bytes, text, true);
  ClipboardSetText(text);
  bool answered = false;
  if (which == 0) {
    ImportaCambi importer(*kind, CStringW(), true);
    answered = importer.FromText();
  } else if (which == 1) {
    ImportaCodiciIva importer(*kind, CStringW(), true);
    answered = importer.FromText();
  } else {
    ImportaConti importer(*kind, CStringW(), true, which == 3);
    answered = importer.FromText();
  }

  // One undo step at most; the rates and VAT codes answer true exactly when
  // they made it and refused no row. A row refused is said, and makes the
  // answer false.
  const size_t made = file.GetUndoHistory().GetUndoCount() - steps;
  const bool changed = made == 1;
  const bool refused = FuzzMessageSaid(20069);
  if (made > 1 || (answered && refused)) std::abort();
  if (which <= 1 && answered != (changed && !refused)) std::abort();
  if (!changed && FuzzMasterDataRows(*table) != before) std::abort();
  if (made == 1 && !file.GetUndoHistory().Undo()) std::abort();
  if (FuzzMasterDataRows(*table) != before) std::abort();
  file.GetUndoHistory().Clear();
  GetMsgMgr()->Clear(true);
  return 0;
}
