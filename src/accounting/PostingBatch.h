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
// Threads: a batch belongs to one thread; a PostingRecord may be filled on
// another while the file is only read there.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

class BDTabDati;

// Amount texts as whole units of 10^-decimals: a plain number ("-", digits,
// "." and at most `decimals` digits, decimals 0 to 18, below 10^33 units)
// parses, an empty text is 0; false for any other text. Formatted back plain
// with exactly `decimals` decimals, empty for 0: the text
// CStringW::SetDecimal writes for such an exact value.
bool ParseAmountUnits(std::u16string_view text, int decimals, __int128& units);
void FormatAmountUnits(__int128 units, int decimals, CStringW& output);
// Whether ParseAmountUnits reads the text, answered without working out the
// units (a check of a text's form, for each amount of each row).
bool IsAmountUnitsText(std::u16string_view text, int decimals);

// Postings taken down where the file may only be read (on a thread that
// reads rows), for PostingBatch::AddRecorded to add later in their order.
// The amounts are parsed here. Reused through Clear.
class PostingRecord {
 public:
  PostingRecord();
  ~PostingRecord();
  PostingRecord(const PostingRecord&) = delete;
  PostingRecord& operator=(const PostingRecord&) = delete;
  PostingRecord(PostingRecord&&) noexcept;
  PostingRecord& operator=(PostingRecord&&) noexcept;

  // As PostingBatch::AddToCell and AddToText, taken down. Any other
  // operation than an addition or subtraction is applied through the table
  // (BDTabDati::SetCellDecimal) when the record is added.
  void AddToCell(BDTabDati& table, int32_t row, int column, const CStringWBase& amount,
                 int operation, int decimals, int rounding);
  void AddToText(CStringW& sum, const CStringWBase& amount, bool add, int decimals, int rounding);
  void Clear();
  bool IsEmpty() const { return m_used == 0; }
  // The steps taken down, in their order, for a caller that sums them
  // itself: visit(table, row, column, units, decimals, rounding) answers
  // whether it took the step, units negated for a subtraction. False, the
  // rest not visited, at the first step that is not an addition or a
  // subtraction of an amount in whole units to a cell, or that visit
  // refuses.
  template <typename Visit>
  bool ForEachExactCellStep(Visit&& visit) const {
    for (size_t i = 0; i < m_used; ++i) {
      const Step& step = m_steps[i];
      const bool add = step.operation == ContCampo::kDecimalAdd;
      if (!step.cell || !step.exact || (!add && step.operation != ContCampo::kDecimalSubtract)) return false;
      const __int128 units = step.units;
      if (!visit(static_cast<const BDTabDati*>(step.Table()), step.row, step.column, add ? units : -units,
                 step.decimals, step.rounding)) {
        return false;
      }
    }
    return true;
  }
  // Asks the processor to fetch the first steps (the next row's record
  // while this one is added).
  void Prefetch() const {
    if (m_used != 0) {
      __builtin_prefetch(m_steps.data());
      __builtin_prefetch(reinterpret_cast<const char*>(m_steps.data()) + 64);
    }
  }

 private:
  friend class PostingBatch;
  // 48 bytes: the caller's thread reads every step of every row.
  struct Step {
    void* target = nullptr;  // a cell's table (BDTabDati) or a text's sum (CStringW)
    int64_t units = 0;       // the amount when exact
    int32_t row = 0;
    int column = 0;
    int operation = 0;  // ContCampo::kDecimalAdd or kDecimalSubtract for a text too
    int decimals = 0;
    int rounding = 0;
    int32_t text = -1;
    bool cell = false;
    bool exact = false;  // the amount in units (within 64 bits), else its text in m_texts
    BDTabDati* Table() const { return cell ? static_cast<BDTabDati*>(target) : nullptr; }
    CStringW* Sum() const { return cell ? nullptr : static_cast<CStringW*>(target); }
  };
  // Operation, format and the parsed amount into the step; an amount that is
  // not exact is kept in texts (when given).
  static void Fill(Step& step, const CStringWBase& amount, int operation, int decimals,
                   int rounding, std::vector<CStringW>* texts);
  // Fill, but an exact amount with the same text and decimals as the last
  // one read here is not read again (a posting goes to a cell and to its
  // balance with one text).
  void FillStep(Step& step, const CStringWBase& amount, int operation, int decimals, int rounding);
  // The amount of a step as text: its kept text, or the units written out.
  CStringW AmountText(const Step& step) const;
  static constexpr uint32_t kLastUnits = 24;
  char16_t m_lastText[kLastUnits] = {};
  uint32_t m_lastLength = kLastUnits + 1;  // none yet
  int m_lastDecimals = 0;
  int64_t m_lastValue = 0;
  std::vector<Step> m_steps;
  size_t m_used = 0;
  std::vector<CStringW> m_texts;
};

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
  // The steps of a record, in their order, as if made here.
  void AddRecorded(const PostingRecord& record);

  // Every gathered value written; the batch is empty afterwards.
  void Flush();
  bool IsEmpty() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The amounts of the rows of a table and the running sum after each row,
// as a running Decimal from a start text, formatted with
// CStringW::SetDecimal(sum, decimals, rounding, true), leaves them. The
// sums are whole units while the start and every amount are plain numbers
// within the decimals (where the two agree), Decimal otherwise.
// Threads: SetAmount of distinct rows may run on several threads.
class RunningBalance {
 public:
  RunningBalance(int decimals, int rounding);
  ~RunningBalance();
  RunningBalance(const RunningBalance&) = delete;
  RunningBalance& operator=(const RunningBalance&) = delete;

  // Rows without an amount, numbered from 0.
  void Reset(int32_t rows);
  // The amount a row adds (empty: none). The row must be below Reset's.
  void SetAmount(int32_t row, const CStringWBase& amount);
  // Start plus the amounts of rows 0 to row, formatted. Every row in
  // order: Sums first. Sums may be read on several threads afterwards.
  void Sum(const CStringWBase& start);
  void SumText(int32_t row, CStringW& output) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

