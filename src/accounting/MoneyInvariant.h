#pragma once
// MoneyInvariant: double entry itself, checked from the cells of a book's
// tables. It does not use the kind's reader of a row (what the posting code
// reads and posts): it reads the codes the row names and the amounts the
// row says it posts (the debit, credit and VAT amounts kept in the row, in
// base currency), and sums them itself.
//
// For a double-entry book it holds when:
//   1. every row that names a debit and a credit account posts as much on
//      the one side as on the other, VAT included (in base currency; a row
//      of a transaction over several rows names one side only, and its
//      transaction is covered by the book's difference);
//      a row with an amount does not name an account it posts nothing to,
//      unless the kind has marked it as a row in error;
//   2. the book balances: what all rows post sums to zero, and so do the
//      accounts' openings; the difference the book keeps is that sum;
//   3. each account's balance is its opening plus what the rows post there;
//   4. every account, VAT code, VAT account and currency a row names exists
//      in its table, and every exchange rate (of the rates table and of a
//      row) is above zero.
// Each breach is a finding: its row (-1 for the book), the account code it
// concerns if any, and the text the user reads. The check never changes the
// book; Name() puts the findings in the message manager and marks their rows.
//
// For a cash book or income/expense file (the cells the row keeps: what
// its account, its category and its VAT account receive; what goes to
// Accounts counts plus, what goes to Categories minus) it holds when:
//   1. every row that names an account (a cash book's: its cash account)
//      and a category sums to zero, VAT included; a row with an amount
//      moves each side it names, unless the kind marked it in error; the
//      account moves by what was written (with VAT: the amount with its VAT);
//   2. the book's difference between accounts and categories (what every
//      row moves) is zero when a row names a category (a cash book of the
//      cash alone has one side only), and is the difference the book keeps;
//   3. each account and category is its opening plus what the rows move
//      there;
//   4. every account, category, VAT code and VAT account a row names exists
//      (a category in Categories; in an income/expense file also an account
//      of Accounts, a transfer), and every exchange rate is above zero.
// A kind the check does not know holds.
//
// Cost: Check reads every row once (one pass, a map of the accounts);
// CheckRows reads only the rows given and the book's kept difference, for
// the end of an undo step.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class BDTabDati;
class ContBase;

// A message of the string table with @1, @2, … replaced by the values in
// turn: the texts of the money checks.
CStringW MoneyText(unsigned id, std::initializer_list<CStringW> values);

class MoneyInvariant {
 public:
  enum class Kind {
    kRowUnbalanced,  // a row's two sides differ
    kSideUnposted,   // a side named and posted nothing
    kCodeMissing,    // a code the book lacks
    kRate,           // a rate not above zero
    kBook,           // the book's debit/credit difference, a balance
    kOpening,        // the openings' difference
  };
  struct Finding {
    int32_t row = -1;  // Transactions row (0-based); -1: the book
    Kind kind = Kind::kBook;
    CStringW text;
    // The kind had marked the row as a row in error already (a code it
    // lacks, a date in the locked period): it is named, not posted.
    bool marked = false;
    // A figure the book keeps (an account's balance, the kept debit/credit
    // difference) that is not what its rows give: the totals were left
    // behind, which no step may leave (the book's own difference may stay
    // open while the user types).
    bool keptFigure = false;
    // The book's difference (debit/credit, or between accounts and
    // categories) is not zero.
    bool difference = false;
    // A code the book lacks (kCodeMissing): the code the row names.
    CStringW code;
  };

  // The whole book.
  static MoneyInvariant Check(ContBase& book);
  // The whole book as it would be without the rows [first, last] of table
  // (Transactions, Accounts, Categories, VatCodes or ExchangeRates), before
  // they are deleted: what a deletion would leave (a code rows name that
  // the book would lack, the book's difference). The kept figures still
  // count the rows, so their findings say nothing of the deletion.
  static MoneyInvariant CheckWithoutRows(ContBase& book, const BDTabDati* table, int32_t first, int32_t last);
  // What each Transactions row adds to the book's difference (debit and
  // credit; in a cash book or income/expense file accounts and
  // categories), read from the cells as Check reads them: zero for a row
  // that posts both its sides alike. Empty for a kind the check does not
  // know.
  static std::vector<Decimal> RowDifferences(ContBase& book);
  // The Transactions rows [first, first + count) (clipped to the table; a
  // count below 0 to the end), with the book's kept debit/credit difference.
  static MoneyInvariant CheckRows(ContBase& book, int32_t first, int32_t count);

  bool Holds() const { return m_findings.empty(); }
  // True when the check finds what no step may leave, whatever the user is
  // typing: a row in error the kind did not mark (one side posted, a code
  // the book lacks, a rate not above zero), a rate of the rates table not
  // above zero, or a kept figure that is not its rows' (what the test build
  // asserts at the end of every undo step; the book's difference and the
  // openings' difference may stay open while a transaction or a chart is
  // being typed).
  bool HasFindingsNoStepMayLeave() const;
  // In the test build (QUILLO_TEST_BUILD) a check that HasFindingsNoStepMayLeave
  // ends the program, saying where and naming each such finding and its
  // row's cells (unless a test expects them, below): every test that changes
  // a book checks double entry this way. Nothing in other builds.
  void AssertInTestBuild(ContBase& book, const char* where) const;

  // While one lives, the test build's assertion leaves what it found to be
  // named in the messages without ending the program: for a test that makes
  // such a row on purpose to see it named.
  class ScopedRowsPostingOneSideExpected {
   public:
    ScopedRowsPostingOneSideExpected() { ++s_expected; }
    ~ScopedRowsPostingOneSideExpected() { --s_expected; }
    ScopedRowsPostingOneSideExpected(const ScopedRowsPostingOneSideExpected&) = delete;
    ScopedRowsPostingOneSideExpected& operator=(const ScopedRowsPostingOneSideExpected&) = delete;
  };
  // While one lives, a change whose caller checks the book itself when the
  // change is done and takes it back when anything is found (the import's
  // money check, which answers 20) answers for what the end of its undo
  // step finds: the test build leaves it to that check, as the release
  // program does, and the end of the command asserts again.
  class ScopedCheckedByTheCaller {
   public:
    ScopedCheckedByTheCaller() { ++s_expected; }
    ~ScopedCheckedByTheCaller() { --s_expected; }
    ScopedCheckedByTheCaller(const ScopedCheckedByTheCaller&) = delete;
    ScopedCheckedByTheCaller& operator=(const ScopedCheckedByTheCaller&) = delete;
  };
  static bool RowsPostingOneSideExpected() { return s_expected > 0; }
  const std::vector<Finding>& Findings() const { return m_findings; }
  // The debit/credit difference the rows give (Check only) and the one the
  // book keeps.
  const Decimal& Difference() const { return m_difference; }
  // What the openings of a double-entry book's accounts sum to (without
  // the rows left out): zero when they balance.
  const Decimal& OpeningDifference() const { return m_openings; }
  // One line for a command's answer: the first finding and how many there
  // are; empty when the book holds.
  CStringW Summary() const;
  // Each finding as a message of the book's Transactions (with its row),
  // unless the messages say it already; with mark each finding's row
  // marked as a row in error.
  // The findings from the index from on (the ones before are said
  // elsewhere: a command's answer).
  void Name(ContBase& book, bool mark = true, size_t from = 0) const;
  // Whether a message of the message manager says the text: is it, or
  // carries it after ": " or ". " (at its end, or before " (").
  static bool AlreadySaid(const CStringW& text);
  // Every text the messages carry in AlreadySaid's sense, in one set: each
  // part of a message that begins at its start or after ": " or ". " and
  // ends at its end or before " (". Naming many findings asks it once each
  // instead of reading every message for every finding (a recheck of a
  // large book in error names thousands).
  class SaidTexts {
   public:
    SaidTexts();  // the messages of the message manager now
    void Add(std::u16string_view message);
    bool Says(std::u16string_view text) const;

   private:
    std::unordered_set<std::u16string> m_texts;
  };
  // Takes out the messages that are the text, for one that carries it.
  static void Unsay(const CStringW& text);

 private:
  std::vector<Finding> m_findings;
  Decimal m_difference;
  Decimal m_openings;
  static inline int s_expected = 0;
};
