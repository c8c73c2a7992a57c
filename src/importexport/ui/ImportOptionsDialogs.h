#pragma once
// The options dialogs of the importers, one per target. Each edits its
// working copy of the importer's parameter record (a public member, with the
// record's defaults at construction): the importer assigns its record and
// the extra data, runs the dialog and, after OK, copies the record back.
//
//   Dlg_ImportaMov     5080 "Import transactions"    help 2303
//   Dlg_ImportaConti   5085 "Import accounts"        help 2301 (also categories)
//   Dlg_ImportaCambi   5095 "Import exchange rates"  help 2302
//   Dlg_ImportaCodIva  5096 "Import VAT codes"       help 2309
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "importexport/ImportParametri.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TComboBox;
class TListBox;
}  // namespace OWL

// The transaction options: the source, its row count, the period of the
// rows kept, autocompletion and, when offered, the destination account and
// the initial document number. The "skip existing" and "contra account"
// boxes stay unchecked and hidden, so OK always clears both options. A
// typed date that is no valid date shows "<text> Invalid date " and keeps
// the dialog open with the record unchanged; the end date is checked only
// when the start date is valid.
class Dlg_ImportaMov : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5080;
  static constexpr int kHelpTopic = 2303;
  static constexpr unsigned kFileName = 20;
  static constexpr unsigned kRowCount = 21;
  static constexpr unsigned kAccount = 23;
  static constexpr unsigned kAccountLabel = 24;
  static constexpr unsigned kStartDate = 25;
  static constexpr unsigned kEndDate = 26;
  static constexpr unsigned kSkipExisting = 27;
  static constexpr unsigned kAutocomplete = 28;
  static constexpr unsigned kDocumentLabel = 29;
  static constexpr unsigned kDocument = 30;
  static constexpr unsigned kAutocompleteContra = 31;
  // The width of the destination account's drop-down list, in pixels.
  static constexpr int kAccountListWidth = 250;

  explicit Dlg_ImportaMov(OWL::TWindow* parent);

  Dlg_ImportaMov_Parametri parameters;
  // Offered only with offerChoices (field 1 the key, field 3 the text, field
  // 4 the order of the document numbers).
  ListaContCampo accountChoices;
  ListaContCampo documentChoices;
  bool offerChoices = false;

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  OWL::TComboBox* m_account;   // owned by the dialog as its child
  OWL::TComboBox* m_document;  // owned by the dialog as its child
};

// The accounts (or categories) options: five check boxes, one per option.
// "Always request confirmation" is always hidden and, for categories, so is
// "Replace opening balance"; hidden boxes keep the states they were given.
class Dlg_ImportaConti : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5085;
  static constexpr int kHelpTopic = 2301;
  static constexpr unsigned kFileName = 20;
  static constexpr unsigned kReplaceDescription = 24;
  static constexpr unsigned kReplaceOpening = 25;
  static constexpr unsigned kAddNew = 26;
  static constexpr unsigned kCostCentres = 27;
  static constexpr unsigned kAlwaysConfirm = 28;

  explicit Dlg_ImportaConti(OWL::TWindow* parent);

  Dlg_ImportaConti_Parametri parameters;

 protected:
  void SetupWindow() override;
  void CmOk() override;
};

// The exchange-rate options: the date whose rates are taken (none selected:
// the most recent ones), substitute and add rows.
class Dlg_ImportaCambi : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5095;
  static constexpr int kHelpTopic = 2302;
  static constexpr unsigned kFileName = 20;
  static constexpr unsigned kSubstitute = 24;
  static constexpr unsigned kAddRows = 26;
  static constexpr unsigned kDates = 27;

  explicit Dlg_ImportaCambi(OWL::TWindow* parent);

  Dlg_ImportaCambi_Parametri parameters;
  // Field 1 the date (empty: the most recent rates), field 3 the text.
  ListaContCampo dateChoices;

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  OWL::TListBox* m_dates;  // owned by the dialog as its child
};

// The VAT-code options: add new codes and groups, or replace all rows; the
// two radio buttons set the record as they are clicked.
class Dlg_ImportaCodIva : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5096;
  static constexpr int kHelpTopic = 2309;
  static constexpr unsigned kFileName = 20;
  static constexpr unsigned kAddNew = 26;
  static constexpr unsigned kReplaceAll = 27;

  explicit Dlg_ImportaCodIva(OWL::TWindow* parent);

  Dlg_ImportaCodIva_Parametri parameters;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ShowChoice();
  void ClickedAddNew();
  void ClickedReplaceAll();
};
