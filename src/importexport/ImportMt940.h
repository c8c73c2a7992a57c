#pragma once
// MT940 bank statements (SWIFT customer statement): each ":61:" statement
// line becomes one receipt/payment row (ImportReceipts.h), its ":86:" or
// ":NS:" text the row's description.
//
// Lines are told by their beginning (letter case counts):
//   ":61:"  ends the open movement and opens a new one: value date "yymmdd",
//           an optional entry date "mmdd" (its month and day are taken, in
//           the year that puts it nearest the value date: a January value
//           date with a December entry date belongs to the year before, a
//           December value date with a January entry date to the year
//           after), blanks some banks write in place of the entry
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
// Descriptions are written in title case. Amounts are written with "." and
// at least two decimals, more where the bank wrote more that are not zero
// (a zero amount is empty); a date that does not exist is empty.
//
// Faults: a ":61:" line that gives no date (none, or one that does not
// exist) or no amount (an amount is digits with one decimal comma, followed
// by the transaction type or nothing: "D12", cut inside the amount, and
// "D1.234,50" are no amounts); a balance line whose balance cannot be read;
// a statement whose opening balance (":60F:" or ":60M:") and movements do
// not give its closing balance (":62F:" or ":62M:"), or whose closing
// balance is in another currency; a statement of an account that does not
// open with the closing balance of the account's statement before it in the
// text (one is missing between them); a statement whose
// closing balance does not come before the next ":20:", ":60F:", ":60M:" or
// the end of the text (a file cut short). The import refuses a file with a
// fault whole, naming the line or the statement (its ":28C:" number, else
// its place in the file). An interim report (MT942) has no balances and is
// checked line by line only.

#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class ListaContCampo;

struct Mt940Fault {
  // kAfterClosing: a movement after its statement's closing balance (the
  // balance check would not hold it); kNotContinued: a part's opening
  // balance (":60M:") that is not the closing balance (":62M:") of the part
  // before (opening and closing hold the two).
  // kGap: a statement whose opening balance (":60F:") is not the closing
  // balance of the statement of the same account before it (a statement
  // missing between them; before names that one, opening and closing hold
  // the two balances). kCurrencyChanged: a closing balance in another
  // currency than the opening balance of its statement.
  enum Kind { kLineUnread, kBalances, kCut, kBalanceUnread, kAfterClosing, kNotContinued, kGap, kCurrencyChanged };
  Kind kind = kLineUnread;
  int line = 0;        // the line of a kLineUnread, kBalanceUnread or kAfterClosing fault (1-based); 0 otherwise
  CStringW statement;  // the statement whose balances do not agree, or that is cut
  CStringW before;     // kGap: the statement before it
  Decimal opening;     // signed: a debit balance is negative
  Decimal movements;   // income less expenses
  Decimal closing;
  CStringW openingCurrency;  // kCurrencyChanged: the two currencies
  CStringW closingCurrency;
};

// What the import checks against the book besides the faults.
struct Mt940Statements {
  int count = 0;                     // statements (opening balances) in the text
  std::vector<CStringW> accounts;    // the different ":25:" accounts, in text order
  std::vector<CStringW> currencies;  // the different currencies of the balances, in text order
  std::vector<int> lines;            // the ":61:" line of each record after the header (1-based)
  std::vector<CStringW> amounts;     // the amount of each record as the file wrote it ("1500,5")
  std::vector<CStringW> dates;       // the dates of each record as the file wrote them ("2401200120")
};

// The receipt rows of a statement text: the default receipt header first,
// then one record per movement (field 1 date "yyyymmdd", 2 description,
// 3 income, 4 expenses). True when the text held a ":61:" line. With
// faults, the faults found in the order of the text; with statements, what
// the text says about its statements.
bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list, std::vector<Mt940Fault>* faults = nullptr,
                   Mt940Statements* statements = nullptr);

// True when the bytes are UTF-8 without a fault (no overlong forms, no
// surrogates, nothing above U+10FFFF) and hold at least one byte above
// 0x7F: a statement file written so is read as UTF-8, any other one without
// byte-order mark in the ANSI code page.
bool Mt940LooksUtf8(const std::string& bytes);
