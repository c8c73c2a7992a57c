// A door that runs the money check around the carry of a double-entry
// file's closing balances and its result but never compares the openings
// with last year's.
#include "accounting/MoneyCheck.h"

void NewYear(ContDoppia& made, const DlgCD_RiportaSaldi_Parametri& record) {
  MoneyCheck check(made);
  made.TakeOverBalances(record);
  made.AllocateResult(record);
  check.Finish(made);
}
