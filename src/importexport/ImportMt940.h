#pragma once
// MT940 bank statements (SWIFT customer statement): each ":61:" statement
// line becomes one receipt/payment row (ImportReceipts.h), its ":86:" or
// ":NS:" text the row's description.
//
// Lines are told by their beginning (letter case counts):
//   ":61:"  ends the open movement and opens a new one: value date "yymmdd",
//           an optional entry date "mmdd" (its month and day are taken; a
//           January value date with a December entry date belongs to the
//           year before), blanks some banks write in place of the entry
//           date, an optional "R" (reversal), the mark "C" or "D", an
//           optional funds code letter, the amount with "," as decimal
//           mark. "D" and "RC" are expenses, "C" and "RD" income. The lines
//           after it that do not begin with ":", "-", "{" or "}" continue it
//           (an amount may go on there).
//   ":86:"  the open movement's description, with the lines that follow
//           up to an empty line or one that begins with ":"; a second
//           ":86:" line goes on with the same description.
//   ":NS:"  the same in numbered subfields of two digits: 15 and 16 are
//           left out, 17 is taken only when nothing came before.
//   ":25:", ":62F:", ":65:" and the first ":60F:" of the file end the open
//           movement; a ":65:" line keeps it (an open movement is never
//           dropped).
// Descriptions are written in title case. Amounts get two decimals with
// "." (a zero amount is empty); a date that does not exist is empty.
//
// Faults: a ":61:" line that gives no date (none, or one that does not
// exist) or no amount; a statement whose opening balance (":60F:" or
// ":60M:") and movements do not give its closing balance (":62F:" or
// ":62M:"). The import refuses a file with a fault whole, naming the line or
// the statement (its ":28C:" number, else its place in the file).

#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class ListaContCampo;

struct Mt940Fault {
  int line = 0;        // the ":61:" line without date or amount (1-based); 0 for balances
  CStringW statement;  // the statement whose balances do not agree
  Decimal opening;     // signed: a debit balance is negative
  Decimal movements;   // income less expenses
  Decimal closing;
};

// The receipt rows of a statement text: the default receipt header first,
// then one record per movement (field 1 date "yyyymmdd", 2 description,
// 3 income, 4 expenses). True when the text held a ":61:" line. With
// faults, the faults found in the order of the text.
bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list, std::vector<Mt940Fault>* faults = nullptr);
