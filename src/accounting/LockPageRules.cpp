/*
 * Both functions work only from the lock record and their arguments: one derives what the page
 * shows and enables, the other judges the input, testing the date before the password.
 */
#include "accounting/LockPageRules.h"

#include "foundation/DateUtil.h"
#include "shell/StringIds.h"

LockPageSetup DecideLockPageSetup(const InfoBloccoRegistrazioni& info, const CStringWBase& defaultDate,
                                  bool hasExistingPassword) {
  LockPageSetup setup;
  setup.showActualLock = info.lockDate.HasText();
  setup.proposedDate = setup.showActualLock ? info.lockDate : CStringW(defaultDate);
  // A password is chosen only while the file has none; afterwards the user
  // proves the existing one in the confirmation field.
  setup.showNewPassword = !hasExistingPassword;
  // valid is false by default too, so it blocks input only when a lock is stored.
  setup.inputEnabled = !info.rowsInError && !(info.used && !info.valid);
  if (info.rowsInError) setup.message = StringIds::kMsgImpossibleToLock;
  return setup;
}

unsigned CheckNewLock(const InfoBloccoRegistrazioni& info, CStringW& date,
                      const CStringWBase& newPassword, const CStringWBase& confirmation,
                      const LockPasswordCheck& matchesExistingPassword) {
  // Text order is date order for "yyyymmdd": "20240131" sorts before "20240201".
  if (!IsValidDateText(date) || date.Less(info.lockDate)) return StringIds::kMsgInvalidDate;
  if (confirmation.IsEmpty() && date == info.lockDate) return 0;
  // An empty std::function tests false here; calling it would throw.
  const bool accepted = matchesExistingPassword ? matchesExistingPassword(confirmation)
                                                : confirmation == newPassword;
  return accepted ? 0 : StringIds::kMsgInvalidPassword;
}
