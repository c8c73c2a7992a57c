#pragma once
// InfoBloccoRegistrazioni: what a check of the transaction lock found
// (ContBase::VerifyTransactionLock), shown in the file information.

#include "foundation/CStringW.h"

struct InfoBloccoRegistrazioni {
  bool rowsInError = false;  // a Transactions row is in error
  bool used = false;         // a lock date is stored
  bool valid = false;        // the hash chain of the locked rows is intact
  CStringW lockDate;         // the stored lock date
  int lastNumber = -1;       // the last lock number checked
  CStringW lastDate;         // Date of the last locked row
  CStringW lastAmount;       // LockAmount of the last locked row
  CStringW lastProgressive;  // LockProgressive of the last locked row
};
