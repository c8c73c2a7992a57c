#pragma once
// DlgCD_RiprendiCassa_Parametri: the choices of the import of a cash book's
// transactions into a double-entry file: the account that stands for the
// cash account, the document number of the new transactions, the dates
// taken and how the transactions are grouped. The file taking the
// transactions keeps the record in its settings under "IMPORTACONTA_MOV" /
// "FILENAME_" followed by the name the caller gives (the take-over gives the
// file's own full name).
//
// Numbered-field form relative to the base key b: b+1 lastPage, b+1001 start
// date, b+1002 end date, b+1003 destination account, b+1004 document number,
// b+1005 one transaction per account, b+1006 grouping. The two cash dates
// are set by the importer and never stored. Texts are stored as they are
// (empty removes the field), numbers and flags as decimal text (0 removes
// the field; an absent one reads 0, a flag is true when not 0).

#include "foundation/CStringW.h"
#include "reportparams/ParametriDlgCC.h"

class QulCartella;

class DlgCD_RiprendiCassa_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kStartDateKey = 1001;
  static constexpr int kEndDateKey = 1002;
  static constexpr int kAccountKey = 1003;
  static constexpr int kDocumentKey = 1004;
  static constexpr int kOnePerAccountKey = 1005;
  static constexpr int kGroupingKey = 1006;
  // Months per group; 0 takes every transaction by itself.
  static constexpr int kGroupingNone = 0;
  static constexpr int kGroupingMonthly = 1;
  static constexpr int kGroupingQuarterly = 3;
  static constexpr int kGroupingSemester = 6;
  static constexpr int kGroupingYearly = 12;

  DlgCD_RiprendiCassa_Parametri() = default;
  DlgCD_RiprendiCassa_Parametri(const DlgCD_RiprendiCassa_Parametri& other) = default;
  DlgCD_RiprendiCassa_Parametri& operator=(const DlgCD_RiprendiCassa_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Every field copied.
  void Assign(const DlgCD_RiprendiCassa_Parametri& other) { *this = other; }

  // The record stored in the file's settings under the name: true when one
  // was stored (the fields not stored keep their values otherwise).
  bool LoadFromFile(const QulCartella& file, const CStringW& cashBookName);
  // Stores the record under the name; the file is marked modified when it
  // changed. True when it changed.
  bool StoreInFile(QulCartella& file, const CStringW& cashBookName) const;

  CStringW firstCashDate;  // earliest Date of the cash book's transactions; not stored
  CStringW lastCashDate;   // latest Date of the cash book's transactions; not stored
  CStringW startDate;      // "yyyymmdd", inclusive; empty: no limit
  CStringW endDate;        // "yyyymmdd", inclusive; empty: no limit
  CStringW account;        // the double-entry account for the cash account, upper case
  CStringW document;       // document number of the new transactions
  bool onePerAccount = true;
  int grouping = kGroupingMonthly;
};
