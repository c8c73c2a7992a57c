#pragma once
// MoneyCheck: the one check that every path moving money in a book runs
// after its work and before anything is saved (imports of every
// source, rows and codes from another file, the cash-book take-over, the
// conversion into a new file, the new year and the opening balances, the
// deletion of rows by command; in a cash book or income/expense file the new
// year and the opening balances).
//
// Made before the path runs, it takes down what the book holds: each
// account's balance and opening, the accounts that exist and the rows (by
// what was entered in them). Finish, after the path:
//   1. takes down the totals a save would write (the group totals brought
//      up to date as a save does; every row of Accounts and
//      Totals, the book's differences), rechecks the whole book and names
//      each total that the recheck gives otherwise: what is saved is then the
//      recheck's;
//   2. sums every transaction as the row reads (ContBase::ReadMoneyRow: a
//      kind that does not tell is only rechecked), independent of the totals
//      the postings kept, and names each account (and each category of a
//      cash book or income/expense file) whose balance is not its
//      opening plus that sum; for a copy of a whole book (OfCopy), each
//      account whose balance differs from the old book's;
//   3. names each row the path wrote (a row whose entered values were not in
//      the book before) that the book does not book: one with an amount that
//      posts nothing, one dated on or before the transaction lock, one that
//      names an account, currency or VAT code the book lacks, one whose base
//      amount is not what its amount in currency gives at its rate and
//      multiplier (in the basic currency: at rate 1);
//   4. names each account the path took away while rows still post to it;
//   5. runs the check of double entry from the cells (MoneyInvariant) and
//      names each of its findings that the book did not have before the
//      path: a row the kind did not mark in error that posts one side or
//      names a code the book lacks, a rate not above zero, and, in a book
//      that had none, a difference of the book or a balance that is not
//      its opening plus its rows;
//   6. for a carry of last year's closing balances (ExpectCarriedFrom), names
//      each account whose opening is not what the carry gives it (last
//      year's closing balance, nothing for an account the kind resets, and
//      the year's result where it is allocated), each account or category
//      whose previous year's balance is not last year's closing balance,
//      and each one with a closing balance that the book lacks.
// Each finding is a message of the message manager (the book as unit);
// Finish answers false when there is one. The check never changes a row;
// the messages the path left stay as they were, the findings after them.
// Errors: nothing throws; a book without Accounts or Transactions passes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class BDTabDati;
class ContBase;
class MoneyInvariant;
class Riga;

class MoneyCheck {
 public:
  // The book as it is before the path; a kind that does not tell what its
  // rows post is only rechecked at Finish (step 1).
  explicit MoneyCheck(ContBase& book);
  // For a path that copies the whole of source into a new book: Finish
  // expects each account of the source with its balance.
  static MoneyCheck OfCopy(ContBase& source);

  // What a kind's carry puts into the openings where that is not last
  // year's closing balance of every account (the double-entry year end,
  // by the choices of its dialog). The default: every account opens with
  // its closing balance, in the base currency.
  struct CarryRule {
    // Whether the account of lastYear's Accounts (its row and index) opens
    // with its closing balance; one it answers false for opens with
    // nothing. Empty: every account does. Called only while
    // ExpectCarriedFrom runs.
    std::function<bool(int32_t index, const Riga& row)> carries;
    // What the year's result adds to the opening of each account it is
    // allocated to, by code (an account the book lacks is the kind's to
    // name).
    std::map<std::u16string, Decimal> allocated;
    // The openings are carried in each account's own currency (a
    // multi-currency file): an account whose currency is not the base
    // currency is compared by its opening in currency with its closing
    // balance in currency (its opening in currency plus what its rows post
    // in currency); its opening in base currency is what that gives at the
    // new opening rate, which the recheck of the totals covers.
    bool inCurrency = false;
  };

  // For a path that carries the closing balances of lastYear into the
  // book: Create New Year, Update opening balances. Takes down each
  // account's and category's closing balance as lastYear's rows give it
  // (its opening plus what its rows post, as ContBase::ReadMoneyRow reads
  // them, independent of the totals kept) and what the rule makes of it;
  // Finish expects that as the opening of each account of Accounts and the
  // closing balance as the previous year's balance (Prior) of each account
  // and category. A kind that does not tell what its rows post takes down
  // nothing.
  void ExpectCarriedFrom(ContBase& lastYear, const CarryRule& rule);
  void ExpectCarriedFrom(ContBase& lastYear);

  // For a path that brings rows in without a window to finish them (the
  // command import): Finish also names, as a finding, a book whose rows
  // leave it out of balance by another difference than before (debit and
  // credit, or accounts and categories), with the first new row that posts
  // one side. The caller gives the other side in the same text (the other
  // account, the category, or the transaction's other rows). Likewise a
  // double-entry book that balanced before (no difference, openings that
  // sum to zero) whose openings the new Accounts rows leave out of
  // balance, with the first new row that has an opening.
  void RefuseRowsLeavingTheBookOutOfBalance() { m_refuseNewDifference = true; }

  // For a path that brings rows in for the user to finish in the window
  // (the window's import dialog: a bank statement's movements name the bank
  // account only): Finish marks as a row in error each row the path wrote
  // that names one side only, when the rows leave the book out of balance
  // by another difference than before, and names each by its row; that is
  // no finding (the rows stay for their other side to be typed, which
  // clears the mark).
  void MarkRowsLeavingTheBookOutOfBalance() { m_markNewOneSided = true; }

  // For a path that deletes Transactions rows [first, last] without a
  // window to finish the book (the command deletelines): true, with a
  // finding named in the messages, when the book without those rows would
  // be out of balance (debit and credit, or accounts and categories where
  // the rows name categories) by another difference than now: one row of
  // a transaction written over two rows, say. The text names the first
  // row deleted that names one side only and the difference. Asked before
  // anything is deleted; it changes nothing.
  static bool DeletionLeavesTheBookOutOfBalance(ContBase& book, int32_t first, int32_t last);
  // The same for Accounts rows [first, last] of a double-entry book: true,
  // with a finding named in the messages, when the book balances now (no
  // debit/credit difference, openings that sum to zero) and its openings
  // would not without those rows. The text names the first row deleted
  // with an opening and the difference the openings would have. A book
  // already out of balance is left to the end of the command to name
  // (charts are typed and imported in parts). Asked before anything is
  // deleted; it changes nothing.
  static bool DeletionLeavesTheOpeningsOutOfBalance(ContBase& book, int32_t first, int32_t last);

  // A book just read from its file: true when its kept figures were not
  // the rows'. Every book is rechecked here, before any command answers or
  // any save writes, unless its file proves it was written as the recheck
  // left it (QulCartella::IsReadAsRechecked; the test build rechecks such a
  // book too and stops when the proof was wrong). Every figure the recheck
  // writes is compared before and after it: each cell of each computed
  // column of each saved table (the columns the table's schema marks as the
  // kind's own: balances in each currency, group totals, the Totals, the
  // amounts a row posts, its VAT) and the base data's values of the recheck
  // (the book's kept differences). A book that asked for a recheck (its
  // flag), or where any of them differed, is marked modified and the
  // messages say once that the figures kept in the file were recomputed; a
  // book whose figures agree is left unmodified. A book rechecked here then
  // counts as rechecked (QulAction::IsRechecked) until its next change, and
  // so does a book its file proved (QulAction::NoteRecheckedAsRead), through
  // the changes the kind keeps exact (ContBase::StepKeepsFiguresExact).
  static bool RecheckOnOpen(ContBase& book);
  // Before a save proves figures that no recheck wrote (carried through
  // changes the kind keeps exact, or proven by the file read): the test
  // build rechecks the book and stops, naming the first saved table and row
  // whose computed cells differ, when any figure was not the recheck's.
  // Nothing in the other builds.
  static void AssertFiguresAreTheRecheckInTestBuild(ContBase& book);

  // Runs the check on the book after the path (the same book, or the new
  // one of a copy); true when nothing differs. Findings() counts what was
  // named.
  bool Finish(ContBase& book);
  int32_t Findings() const { return m_findings; }

  // The key of a transaction row by what was entered in it (date, document,
  // accounts, amounts, currency, rate, VAT code and values; the account of
  // a cash book's row with cashKind).
  static std::u16string RowKey(const Riga& row, bool cashKind = false);

 private:
  struct Account {
    Decimal opening;
    Decimal balance;
  };
  MoneyCheck() = default;
  void TakeDown(ContBase& book);
  void Report(ContBase& book, const CStringW& text, BDTabDati* table = nullptr);
  bool CheckSavedTotals(ContBase& book);
  void CheckBalances(ContBase& book);
  void CheckWrittenRows(ContBase& book);
  void CheckCarried(ContBase& book);

  bool m_copy = false;
  bool m_detailed = false;  // the kind tells what its rows post
  bool m_cashKind = false;
  std::map<std::u16string, Account> m_accounts;
  bool m_carried = false;
  struct Carried {
    Decimal closing;          // last year's closing balance, base currency
    Decimal opening;          // the opening the carry gives, base currency
    Decimal openingCurrency;  // the same in the account's currency
    bool inCurrency = false;  // compared in its own currency
  };
  std::map<std::u16string, Carried> m_closing;  // by code
  std::map<std::u16string, Decimal> m_allocated;
  std::unordered_multiset<std::u16string> m_rows;
  // The findings of MoneyInvariant before the path, by text.
  std::unordered_multiset<std::u16string> m_invariant;
  bool m_bookInError = false;  // a finding of the whole book before
  Decimal m_differenceBefore;   // the book's difference before
  bool m_refuseNewDifference = false;
  bool m_markNewOneSided = false;
  void CheckNewDifference(ContBase& book, const MoneyInvariant& after);
  void CheckNewOpeningDifference(ContBase& book, const MoneyInvariant& after);
  // The book balanced before: no difference, openings that sum to zero.
  bool m_balancedBefore = false;
  // The Accounts rows before, by code and opening as written.
  std::unordered_multiset<std::u16string> m_accountRows;
  void MarkNewOneSidedRows(ContBase& book, const MoneyInvariant& after);
  CStringW m_lockDate;
  int32_t m_findings = 0;
};
