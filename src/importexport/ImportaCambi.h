#pragma once
// ImportaCambi: the import of exchange rates into the ExchangeRates table of
// the open file, from another file (the ExchangeRates table of a
// double-entry file, or an exchange-rate history) or from a text with column
// headers.
//
// The imported rows are kept as read; the options dialog (5095) offers the
// dates found among them ("Most recent exchange rates" for the rows without
// a date) and two actions, both possible, replacing first:
//   - substitute exchange rates: every undated rate of the table takes Rate,
//     RateMin and RateMax of the imported rate of its currency against its
//     reference currency (the file's base currency when it names none) at
//     the chosen date; a rate whose currency has no imported rate, or whose
//     Multiplier differs from the imported one (an empty or zero multiplier
//     counts as 1), keeps its values and gets message 7530;
//   - add rows: every imported rate of the chosen date whose currency pair
//     has no undated rate in the table yet is appended, without its date (a
//     rate of the table without a reference currency counts as one against
//     the file's base currency, so that currency is not added twice).
// A row to add that carries an opening rate for a currency whose accounts
// have openings in it passes the check of a rate typed in the window
// (ContBase::KeepsPostingsOfNewRow): one refused is named, and then nothing
// is imported, replaced rates neither.
// Everything changed is one undo step "Update exchange rates" (6033) that
// gives back the table's rows.
//
// The options are kept in the file's settings under "IMPORTACONTA_CAMBI" and
// the source file's name.

#include "foundation/CStringW.h"
#include "importexport/ImportParametri.h"
#include "importexport/ImportaBase.h"

class ListaContCampo;

class ImportaCambi : public ImportaBase {
 public:
  ImportaCambi(ContBase& kind, const CStringW& fileName, bool clipboard);

  // The rows of the other file, then Merge. False, nothing changed, when
  // this file has no ExchangeRates table, when the other file does not open
  // (the document manager's message), when it holds no exchange rates
  // (message 9424 with its name) and when Merge answers false.
  bool FromFile();
  // The rows of the text (message 3058 when it cannot be read), then Merge.
  bool FromText();
  // The options dialog, then the actions chosen; true when the table
  // changed.
  bool Merge();

  // The dates of the imported rows that name a currency, as the dialog
  // lists them: field 1 the date ("yyyymmdd", empty for the undated rows,
  // listed first as "Most recent exchange rates"), field 3 the text shown;
  // the newest date first.
  void ListDates(ListaContCampo& choices) const;

  Dlg_ImportaCambi_Parametri& GetParams() { return m_params; }

 private:
  bool AskOptions();
  bool ReplaceRates();
  // The rows "add rows" appends (added, emptied first), as the table stands.
  void RatesToAdd(RigaList& added) const;

  Dlg_ImportaCambi_Parametri m_params;
};

// The importers of the import command (sources 300 and text).
struct ImporterCall;
bool ImportRatesFromFile(ContBase& kind, const ImporterCall& call);
bool ImportRatesFromText(ContBase& kind, const ImporterCall& call);
