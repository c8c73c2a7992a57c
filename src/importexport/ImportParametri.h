#pragma once
// The option records of the imports and of the export of transactions. Each
// import keeps its record in the open file's settings table under its record
// key and "FILENAME_" followed by a file name (the source file; for the
// cash-book take-over the destination file), so that the options of a source
// come back the next time it is imported. The dialogs work on a copy and the
// importer copies it back on OK.
//
// Numbered-field form relative to the base key b (the importers use 0): b+1
// lastPage, then each record's own fields from b+1000 as listed by its
// constants. Texts are stored as they are (empty removes the field); flags are
// stored as "1" or "0" and read as true when not 0; a missing field reads as
// empty or false. Members marked "not stored" are filled at run time.
//
// The cash-book take-over record, DlgCD_RiprendiCassa_Parametri, lives with
// the double-entry kind (doubleentry/DlgCD_RiprendiCassa_Parametri.h) and is
// included here so that the importers find all their records in one place.

#include "doubleentry/DlgCD_RiprendiCassa_Parametri.h"
#include "foundation/CStringW.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriDlgCC.h"

class QulCartella;

// Record keys of the settings table.
inline constexpr const char16_t* kImportRecordTransactions = u"IMPORTACONTA_MOV";
inline constexpr const char16_t* kImportRecordRates = u"IMPORTACONTA_CAMBI";
inline constexpr const char16_t* kImportRecordVatCodes = u"IMPORTACONTA_CODIVA";
inline constexpr const char16_t* kImportRecordAccounts = u"IMPORTACONTA_CONTI";

// The record stored in the file's settings under (key, "FILENAME_" + file
// name) read into the object with base 0; false, and the object unchanged,
// when the file has no such record.
bool LoadImportRecord(ParametriDlgCC& record, const QulCartella& file, const char16_t* key,
                      const CStringW& fileName);
// The object written with base 0 as the record (key, "FILENAME_" + file
// name) of the file's settings; true when the stored value changed. The file
// is not marked modified (the caller decides).
bool SaveImportRecord(const ParametriDlgCC& record, QulCartella& file, const char16_t* key,
                      const CStringW& fileName);

// Options of the transaction imports (text with headers, receipts and
// payments, MT940, other accounting files).
class Dlg_ImportaMov_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kAccountKey = 1000;
  static constexpr int kSkipExistingKey = 1001;
  static constexpr int kUtf8Key = 1002;
  static constexpr int kAutocompleteKey = 1003;
  static constexpr int kAutocompleteContraKey = 1004;

  Dlg_ImportaMov_Parametri() = default;
  Dlg_ImportaMov_Parametri(const Dlg_ImportaMov_Parametri& other) = default;
  Dlg_ImportaMov_Parametri& operator=(const Dlg_ImportaMov_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Under "IMPORTACONTA_MOV" / "FILENAME_" + the source file name.
  bool LoadFromDocument(const QulCartella& file, const CStringW& sourceFile);
  bool SaveToDocument(QulCartella& file, const CStringW& sourceFile) const;

  CStringW fileName;        // the source file; not stored
  int rowCount = 0;         // rows read from the source; not stored
  CStringW account;         // destination account
  CStringW firstDocument;   // initial document number; not stored
  CStringW startDate;       // "yyyymmdd", inclusive; empty: no limit; not stored
  CStringW endDate;         // "yyyymmdd", inclusive; empty: no limit; not stored
  bool skipExisting = false;  // skip rows whose date, document, text and amounts exist
  bool utf8 = true;           // a file without byte-order mark is read as UTF-8
  bool autocomplete = true;   // the file kind completes the imported rows
  bool autocompleteContra = false;  // stored, read by no import step
};

// Options of the import of exchange rates.
class Dlg_ImportaCambi_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kSubstituteKey = 1000;
  static constexpr int kAddRowsKey = 1001;

  Dlg_ImportaCambi_Parametri() = default;
  Dlg_ImportaCambi_Parametri(const Dlg_ImportaCambi_Parametri& other) = default;
  Dlg_ImportaCambi_Parametri& operator=(const Dlg_ImportaCambi_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Under "IMPORTACONTA_CAMBI" / "FILENAME_" + the source file name.
  bool LoadFromDocument(const QulCartella& file, const CStringW& sourceFile);
  bool SaveToDocument(QulCartella& file, const CStringW& sourceFile) const;

  CStringW fileName;        // not stored
  bool substitute = true;   // substitute exchange rates
  bool addRows = false;     // add rows
  CStringW date;            // the chosen date; empty: the most recent rates; not stored
};

// Options of the import of VAT codes.
class Dlg_ImportaCodIva_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kAddNewKey = 1000;
  static constexpr int kReplaceAllKey = 1001;

  Dlg_ImportaCodIva_Parametri() = default;
  Dlg_ImportaCodIva_Parametri(const Dlg_ImportaCodIva_Parametri& other) = default;
  Dlg_ImportaCodIva_Parametri& operator=(const Dlg_ImportaCodIva_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Under "IMPORTACONTA_CODIVA" / "FILENAME_" + the source file name.
  bool LoadFromDocument(const QulCartella& file, const CStringW& sourceFile);
  bool SaveToDocument(QulCartella& file, const CStringW& sourceFile) const;

  CStringW fileName;        // not stored
  bool addNew = true;       // add new codes and new groups
  bool replaceAll = false;  // replace all rows
};

// Options of the import of accounts or categories.
class Dlg_ImportaConti_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kReplaceDescriptionKey = 1000;
  static constexpr int kReplaceOpeningKey = 1001;
  static constexpr int kAddNewKey = 1002;
  static constexpr int kCostCentresKey = 1003;
  static constexpr int kAlwaysConfirmKey = 1004;

  Dlg_ImportaConti_Parametri() = default;
  Dlg_ImportaConti_Parametri(const Dlg_ImportaConti_Parametri& other) = default;
  // Every member but the categories flag, which belongs to the importer.
  Dlg_ImportaConti_Parametri& operator=(const Dlg_ImportaConti_Parametri& other);

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Under "IMPORTACONTA_CONTI" / "FILENAME_" + the source file name.
  bool LoadFromDocument(const QulCartella& file, const CStringW& sourceFile);
  bool SaveToDocument(QulCartella& file, const CStringW& sourceFile) const;

  CStringW fileName;                // not stored
  bool replaceDescription = true;   // replace text description
  bool replaceOpening = true;       // replace opening balance
  bool addNew = true;               // add new accounts
  bool includeCostCentres = true;   // include cost centres
  bool alwaysConfirm = true;        // stored, read by no import step
  bool categories = false;          // the target is Categories; not stored
};

// Options of the export of transactions: the period (no period by default,
// every date passes), stored from base + 1100. Never kept in the file.
class Dlg_EsportaMov_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kPeriodBase = 1100;

  Dlg_EsportaMov_Parametri() = default;
  Dlg_EsportaMov_Parametri(const Dlg_EsportaMov_Parametri& other) = default;
  Dlg_EsportaMov_Parametri& operator=(const Dlg_EsportaMov_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;

  DatiSelezionaPeriodo period;
};
