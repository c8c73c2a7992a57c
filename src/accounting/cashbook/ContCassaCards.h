#pragma once
// The account card of a cash-book or income-and-expense file: the
// transactions of one account, category or cost centre (".", "," or ";"
// before the code) in the AccountCard table, with the opening row, a
// carry-forward row when a period starts later, running balances, a totals
// row and the check of the final balance against the code's Balance.
// ContCassa::BuildAccountCard runs the three steps below over the
// Transactions rows; ContCassa::AccumulatePeriodMovements (in the same
// source) adds a period's transactions to the period columns.
//
// Errors: nothing throws. A code that is no account or category still gives
// a card (its title says "Account not found"); a final balance that differs
// from the code's Balance asks for a recheck (DeveRicalcolareTutto) and adds
// a message on Categories; the card is still built.
// Threads: the user-interface thread only.

#include "foundation/CStringW.h"

class BDTabDati;
class ContCassa;
class Riga;
class SchedaConto_Parametri;

class ContCassaCard {
 public:
  explicit ContCassaCard(ContCassa& kind) : m_kind(kind) {}

  // Titles the card and appends the opening row when the code has an
  // Opening; the code's table (101, 100, 0) and row (-1) come out.
  void StartAccountCard(SchedaConto_Parametri& params, int& tableId, int& rowIndex);
  // A positive amount is added to Income (1351), a negative one's magnitude
  // to Expenses (1352); with a second currency the amount at the fixed rate
  // is added to AmountCurrency2 (1360).
  void AddCardAmount(Riga& row, const CStringWBase& amount) const;
  // Sorts by the date column, runs the balances, drops the rows before the
  // period into the carry-forward row, appends the totals row and checks
  // the final balance (code found, no period).
  void FinishAccountCard(SchedaConto_Parametri& params, int tableId, int rowIndex);

 private:
  ContCassa& m_kind;
};
