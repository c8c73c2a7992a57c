#pragma once
// DlgCD_RiportaSaldi_Parametri: the choices of the year end of a
// double-entry file: which account classes and cost centres carry their
// closing balance into the opening balance of the new year, and how the
// year's profit or loss is allocated to up to three accounts. Create New
// Year keeps it in the old file under "CONTA" / "RIPORTASALDI" and in the
// new file under "CONTA" / "RIPRENDISALDI", where Update opening balances
// takes it up again.
//
// Numbered-field form relative to the base key b (the document store passes
// 0): b+1 lastPage; b+1001 the total shown at the last run; b+1002 to
// b+1007 the six carry flags (balance sheet, profit and loss, off-balance,
// cost centres 1, 2, 3), each written "0" or "1" and read true when not 0.
// The three account and amount pairs sit at the absolute keys 1100/1101,
// 1110/1111 and 1120/1121 whatever the base. The allocation flag is worked
// out from the flags and never stored.
//
// The parts of the dialog "Carry forward new balances" that decide
// something (the proposed first amount, the allocation flag, the amount
// typed into its stored form) are here, so that they work and are tested
// without a window.
//
// Errors: nothing throws; a missing record leaves the defaults.

#include <optional>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "platform/sys/Installed.h"
#include "reportparams/ParametriDlgCC.h"

class ContDoppia;
class QulCartella;
class TipoContiDoppia;

class DlgCD_RiportaSaldi_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kPairs = 3;
  static constexpr int kTotalKey = 1001;
  static constexpr int kBalanceSheetKey = 1002;
  static constexpr int kProfitLossKey = 1003;
  static constexpr int kOffBalanceKey = 1004;
  static constexpr int kCostCenters1Key = 1005;
  static constexpr int kCostCenters2Key = 1006;
  static constexpr int kCostCenters3Key = 1007;
  // Absolute keys of account i (amount i at the key after it).
  static constexpr int kAccountKeys[kPairs] = {1100, 1110, 1120};

  DlgCD_RiportaSaldi_Parametri() = default;
  DlgCD_RiportaSaldi_Parametri(const DlgCD_RiportaSaldi_Parametri& other) = default;
  DlgCD_RiportaSaldi_Parametri& operator=(const DlgCD_RiportaSaldi_Parametri& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Every field copied, lastPage and allocate included.
  void Assign(const DlgCD_RiportaSaldi_Parametri& other) { *this = other; }
  // The allocation flag, a carry flag or an account code differs (texts
  // compared as they are); amounts and total take no part.
  bool IsChangedFrom(const DlgCD_RiportaSaldi_Parametri& other) const;

  // The record kept in the file's settings under "CONTA" and the key
  // (kOldFileKey or kNewFileKey): true when one was stored.
  bool LoadFromDocument(const QulCartella& file, const CStringW& key);
  // Stores the record there; the file is marked modified whenever a stored
  // value changed (the amounts too). True when something changed.
  bool StoreInDocument(QulCartella& file, const CStringW& key);
  static CStringW OldFileKey() { return CStringW(u"RIPORTASALDI"); }
  static CStringW NewFileKey() { return CStringW(u"RIPRENDISALDI"); }

  // --- What the dialog decides ---
  // Balance sheet carried without the profit and loss accounts.
  bool ComputeAllocate() const { return carryBalanceSheet && !carryProfitLoss; }
  void UpdateAllocate() { allocate = ComputeAllocate(); }
  // A first amount that is empty or equal to the total of the last run
  // becomes the current total; one the user typed otherwise stays.
  void ProposeFirstAmount(const CStringW& currentTotal);
  // An amount as typed (locale thousands separators removed, the locale
  // decimal separator read as the point) in the stored form: rounded to
  // the format, a point as separator, empty for zero and for nothing
  // typed. Text that is no number as written ("abc", "12,5" where "," groups
  // thousands) gives nothing: the caller refuses it.
  static std::optional<CStringW> AmountFromInput(const CStringW& typed, const DecimalFormat& format);
  // The account's closing balance goes into its opening: its BClass falls
  // in a carried class (1-2, 3-4, 5-9), or it is a cost centre whose
  // number is carried.
  bool IsCarried(const TipoContiDoppia& account) const;

  bool allocate = true;  // not stored
  CStringW account[kPairs];
  CStringW amount[kPairs];  // stored form, point as separator
  CStringW total;           // the total to allocate at the last run
  bool carryBalanceSheet = true;  // BClass 1 and 2
  bool carryProfitLoss = false;   // BClass 3 and 4
  bool carryOffBalance = true;    // BClass 5 to 9
  // The three cost centres alike: each carried unless unticked (a record
  // stored with its flags keeps them).
  bool carryCostCenters1 = true;
  bool carryCostCenters2 = true;
  bool carryCostCenters3 = true;
};

// The dialog "Carry forward new balances" over a working copy of the record,
// with the total to allocate shown; true on OK with the copy holding the
// choices. Installed by the double-entry user interface; without one the
// year-end commands end as if the dialog was cancelled.
using CarryForwardDialog = bool(ContDoppia& kind, DlgCD_RiportaSaldi_Parametri& record,
                                const CStringW& total);
