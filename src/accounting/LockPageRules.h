#pragma once
// The decisions of the lock command's "New lock" page, apart from its
// controls: what the page shows for a lock record, and whether a new lock
// date with its passwords is accepted.
//
// Passwords: while the file has none, a new one is typed twice (the password
// and its confirmation must be equal, case included); once one exists, only
// the confirmation is typed and the file answers whether it matches (the page
// never sees the stored password or its hash).
//
// Errors: CheckNewLock answers the string id of the refusal
// (StringIds::kMsgInvalidDate, StringIds::kMsgInvalidPassword), 0 when the
// input is accepted.
// Threads: any; nothing is kept.

#include <functional>

#include "accounting/InfoBloccoRegistrazioni.h"
#include "foundation/CStringW.h"

// The existing password's check; empty while the file has none.
using LockPasswordCheck = std::function<bool(const CStringWBase& typed)>;

struct LockPageSetup {
  bool showActualLock = false;   // the current lock date and its label
  CStringW proposedDate;         // "yyyymmdd": the current lock, else the default
  bool showNewPassword = true;   // the new password and its label
  bool inputEnabled = true;      // the date, the password and the confirmation
  unsigned message = 0;          // string id of the message line, 0: empty
};

// The page's set-up for the record; defaultDate is proposed while the file
// has no lock (the earliest transaction date).
LockPageSetup DecideLockPageSetup(const InfoBloccoRegistrazioni& info, const CStringWBase& defaultDate,
                                  bool hasExistingPassword);

// The page's check on leaving it and on OK. date is the typed date read into
// "yyyymmdd" (empty when nothing was typed; any other text is not a date);
// an all-zero date is emptied in place.
// A date before the current lock is refused; the unchanged date with an
// empty confirmation changes nothing and is accepted; otherwise the
// confirmation must match the existing password, or, without one, the new
// password.
unsigned CheckNewLock(const InfoBloccoRegistrazioni& info, CStringW& date,
                      const CStringWBase& newPassword, const CStringWBase& confirmation,
                      const LockPasswordCheck& matchesExistingPassword);
