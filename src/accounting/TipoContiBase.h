#pragma once
// TipoContiBase: the record of an Accounts (100) or Categories (101) row,
// base of the account records of the kinds (the cash book's and the double
// entry's). ContBase::CheckAccountRowBase fills the common part; the kinds
// add their own values and checks. A plain value; nothing throws.

#include <cstdint>

#include "foundation/CStringW.h"

class TipoContiBase {
 public:
  static constexpr int32_t kLevelNone = 0;
  static constexpr int32_t kLevelMessage = 1;
  static constexpr int32_t kLevelError = 2;

  TipoContiBase() = default;
  TipoContiBase(const TipoContiBase&) = default;
  TipoContiBase& operator=(const TipoContiBase&) = default;
  virtual ~TipoContiBase() = default;

  // Empties the texts from group to balance, level 0, the row index given,
  // group row -1, the twelve flags cleared. The spare text is kept.
  virtual void Reset(int32_t index);

  // One of the seven error flags is set.
  bool HasError() const;

  CStringW spareText;   // not read by the common reading; kept by Reset
  CStringW group;       // Group (1010)
  CStringW spareText2;  // emptied by Reset, not read by the common reading
  CStringW section;     // field 4, the hidden Section column
  CStringW code;        // Account (1011)
  CStringW gr;          // Gr (1014)
  CStringW opening;     // Opening (1024)
  CStringW balance;     // Balance (1025)
  int32_t messageLevel = kLevelNone;
  int32_t rowIndex = -1;
  int32_t groupRow = -1;  // row of the group named in Gr
  // The kind of the code.
  bool isAccount = false;
  bool isCostCenter1 = false;
  bool isCostCenter2 = false;
  bool isCostCenter3 = false;
  bool isSegment = false;
  // Errors.
  bool duplicateCode = false;        // the code occurs more than once
  bool groupWithCode = false;        // a row with both a group and a code
  bool duplicateGroup = false;       // the group occurs more than once
  bool grNotFound = false;           // Gr names no group of the table
  bool grIsOwnGroup = false;         // Gr equals the row's own group
  bool openingWithoutCode = false;   // an opening on a row with neither code nor group
  bool minusInCode = false;          // "-" in the code while "-" separates segments
};
