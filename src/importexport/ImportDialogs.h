#pragma once
// The dialogs of the import command, which the engine reaches through an
// interface that the dialog module installs (Installed<IImportDialogs>). Each
// runs modally over the active window and answers true on OK; without an
// installed one every dialog answers Cancel.
//
// The options dialogs edit the working copy of an importer's record; the
// importer copies it back and saves it after OK.

#include "importexport/ImportChoices.h"
#include "importexport/ImportParametri.h"

class ContBase;
class ListaContCampo;
class RigaList;

class IImportDialogs {
 public:
  virtual ~IImportDialogs() = default;
  // The import dialog (5070) of the file kind. settingsCopy is a copy of the
  // rows of the file's settings table, in which the dialog keeps what it
  // reads back while open; on OK the dialog stores the chosen entry's values
  // and its last choices in the file's settings table and fills the request.
  virtual bool ShowImportFile(ContBase& kind, RigaList& settingsCopy, ImportRequest& request);
  // The transaction options (5080). With offerChoices the destination
  // account is chosen among accountChoices and the initial document number
  // among documentChoices (field 1 the key, field 3 the text, field 4 the
  // order); without, both are disabled.
  virtual bool ShowTransactionOptions(ContBase& kind, Dlg_ImportaMov_Parametri& working,
                                      bool offerChoices, const ListaContCampo& accountChoices,
                                      const ListaContCampo& documentChoices);
  // The accounts or categories options (5085); working.categories tells
  // which.
  virtual bool ShowAccountOptions(ContBase& kind, Dlg_ImportaConti_Parametri& working);
  // The exchange-rate options (5095) with the date choices (field 1 the date,
  // empty for the most recent rates; field 3 the text).
  virtual bool ShowRateOptions(ContBase& kind, Dlg_ImportaCambi_Parametri& working,
                               const ListaContCampo& dateChoices);
  // The VAT-code options (5096).
  virtual bool ShowVatCodeOptions(ContBase& kind, Dlg_ImportaCodIva_Parametri& working);
  // The cash-book take-over (9008) with the destination accounts and the
  // document numbers to offer (field 1 the key, field 3 the text).
  virtual bool ShowCashTakeOver(ContBase& kind, DlgCD_RiprendiCassa_Parametri& working,
                                const ListaContCampo& accountChoices,
                                const ListaContCampo& documentChoices);
};

// The installed dialogs, or the default that answers Cancel to each.
IImportDialogs& GetImportDialogs();
