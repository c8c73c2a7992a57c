#pragma once
// PostingBatch: running totals gathered while a whole table is replayed, and
// written into their cells once at the end.
//
// Posting a transaction adds its amounts to amount texts (an account's Debit
// and Balance, the Totals rows, sums of the base data): each addition reads
// the text, adds, rounds and writes the text back. A recheck does that
// millions of times on the same few thousand cells. The batch keeps each
// cell's value as a whole number of its smallest unit while every amount and
// the sum are plain numbers within the cell's decimals (where the text forms
// are exact, so the rounding after each step changes nothing); any other
// amount or cell falls back to the text arithmetic of an unbatched posting,
// step for step. Flush writes the results (BDTabDati::StoreCellDecimal,
// kDecimalSet: no change hooks) in the order of each cell's last posting, so
// values, rows and their field order end as an unbatched replay leaves them.
//
// Only for cells that nothing else reads or writes while the batch is open
// and whose change hooks do nothing (the sums of the postings). Tables and
// texts given must outlive the batch; Flush empties it, the destructor
// drops what was not flushed.
// Errors: nothing throws; a cell whose row is gone at Flush is skipped.
// Threads: one thread.

#include <cstdint>
#include <memory>

class BDTabDati;
class CStringW;
class CStringWBase;

class PostingBatch {
 public:
  PostingBatch();
  ~PostingBatch();
  PostingBatch(const PostingBatch&) = delete;
  PostingBatch& operator=(const PostingBatch&) = delete;

  // As table.SetCellDecimal(row, column, amount, operation, decimals,
  // rounding) with operation ContCampo::kDecimalAdd or kDecimalSubtract,
  // written at Flush. The row must exist.
  void AddToCell(BDTabDati& table, int32_t row, int column, const CStringWBase& amount,
                 int operation, int decimals, int rounding);
  // A sum kept as text: its value plus (or minus) the amount, formatted with
  // the decimals and rounding, empty for zero; nothing for an empty amount.
  // Written into the text at Flush.
  void AddToText(CStringW& sum, const CStringWBase& amount, bool add, int decimals, int rounding);
  // The same, applied to the text at once (the unbatched step).
  static void AddToTextNow(CStringW& sum, const CStringWBase& amount, bool add, int decimals,
                           int rounding);

  // Every gathered value written; the batch is empty afterwards.
  void Flush();
  bool IsEmpty() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
