// A door that runs the money check around a carry of last year's closing
// balances but never compares the openings with them.
#include "accounting/MoneyCheck.h"

void NewYear(ContCassa& made) {
  MoneyCheck check(made);
  made.CarryBalancesToNewYear(made.GetAccounts(), true);
  check.Finish(made);
}
