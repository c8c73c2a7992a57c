#pragma once
// Row records: a table row read into a plain object with named values, the
// position of the row, the rows its codes point to, check flags and a
// message level. The accounting kinds compute and check on records, never
// on raw rows. Records keep row indexes, never references into tables;
// reading never fails: every problem is a flag and a level.
//
// TipoRigaBase is the base of the simple records; TipoRigaCodIva is the
// record of a VatCodes row (checked by ContBase::CheckVatCodeRow).

#include <cstdint>

#include "foundation/CStringW.h"

class Riga;

class TipoRigaBase {
 public:
  // Message levels of a record (the same as a row's).
  static constexpr int32_t kLevelNone = 0;
  static constexpr int32_t kLevelMessage = 1;
  static constexpr int32_t kLevelError = 2;

  TipoRigaBase() = default;
  TipoRigaBase(const TipoRigaBase&) = default;
  TipoRigaBase& operator=(const TipoRigaBase&) = default;
  virtual ~TipoRigaBase() = default;

  // Level 0, row index -1, text emptied.
  virtual void Reset();
  // Resets (through the virtual reset) and stores the row index; true. The
  // row is for the derived records.
  virtual bool Read(int32_t rowIndex, const Riga& row);

  // Raises the level to the given one (a level never goes down).
  void RaiseLevel(int32_t level) {
    if (messageLevel < level) messageLevel = level;
  }

  int32_t messageLevel = kLevelNone;
  int32_t rowIndex = -1;
  CStringW text;
};

// The record of a VatCodes (110) row.
class TipoRigaCodIva : public TipoRigaBase {
 public:
  // The base reset, every text emptied, account table 0, both row indexes
  // -1, the seven flags cleared.
  void Reset() override;

  // True when one of the seven flags is set.
  bool HasError() const;

  CStringW vatCode;          // VatCode (1011)
  CStringW group;            // Group (1010)
  CStringW gr;               // Gr (1013): the group the row belongs to
  CStringW accountCode;      // first segment of VatAccount
  CStringW vatAccount;       // VatAccount (1017) as stored
  CStringW accountCurrency;  // currency of the VAT account's row
  int32_t accountTable = 0;  // 100 or 101 where the VAT account was found
  int32_t accountRow = -1;
  int32_t groupRow = -1;     // row in VatCodes of the group named in Gr
  // Flags, each with its message (StringIds).
  bool accountNotFound = false;           // kMsgVatAccountNotFound
  bool duplicateCode = false;             // kMsgVatCodeExists
  bool codeWithGroup = false;             // kMsgGroupWithVatCode
  bool duplicateGroup = false;            // kMsgGroupExists
  bool grNotFound = false;                // kMsgGroupNotFound
  bool grIsOwnGroup = false;              // kMsgGroupIsGr
  bool accountNotInBaseCurrency = false;  // kMsgVatAccountNotBaseCurrency
};
