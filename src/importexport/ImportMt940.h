#pragma once
// MT940 bank statements (SWIFT customer statement): each ":61:" statement
// line becomes one receipt/payment row (ImportReceipts.h), its ":86:" or
// ":NS:" text the row's description.
//
// Lines are told by their beginning (letter case counts):
//   ":61:"  ends the open movement and opens a new one: value date "yymmdd",
//           an optional entry date "mmdd" (its month and day are taken; a
//           January value date with a December entry date belongs to the
//           year before), an optional "R" (reversal), the mark "C" or "D",
//           an optional funds code letter, the amount with "," as decimal
//           mark. "D" and "RC" are expenses, "C" and "RD" income.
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

#include "foundation/CStringW.h"

class ListaContCampo;

// The receipt rows of a statement text: the default receipt header first,
// then one record per movement (field 1 date "yyyymmdd", 2 description,
// 3 income, 4 expenses). True when the text held a ":61:" line.
bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list);
