#pragma once
// JournalBuilder: reads one file (the book itself or one of its previous
// years) into journal rows, appended to the journal's rows after those of
// the files read before. Lives for one run.
//
// Row order within the file: opening rows (Accounts order), movement rows
// (Transactions order; per source row the debit, credit and VAT postings,
// then cost centres 1, 2 and 3), budget opening rows, then the budget rows
// (all repetitions of one Budget row together) or the budget amounts of the
// accounts (all months of one account together).
//
// A journal row keeps every field of its source row beside the journal
// fields (not the texts as typed). Its own entries are written once, entry
// after entry, straight in the compact form the row keeps them in
// (SharedRowValues::OwnWriter), then copied into the chunks of a block pool;
// the entries that all postings of a source row share after its values are
// put together and looked up once for the row; the source row's values, and
// the account with the data the journal holds for it
// (JournalTransactions::FindRowInfo), are shared with the row (JournalRow),
// not copied. A source row whose values hold journal
// fields or a repeated key is copied into the row as before. The Transactions rows of a double-entry file are
// read on several threads, each thread writing the rows of its blocks of
// source rows; the blocks are taken into the journal in order, where the
// probable group that a one-sided row books against is worked out. A row
// whose postings name that group (a one-sided row, a VAT posting) is read
// again and written there; every other row is read once. Nothing is written
// into the book.
//
// Only double-entry and cash-book files give rows; any other kind none.
// Rounding: the monthly budget amounts use the file's amount decimals and
// rounding.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"
#include "journal/JournalBase.h"
#include "journal/JournalCodes.h"
#include "journal/JournalTransactionsParam.h"
#include "reportparams/DatiSelezionaPeriodo.h"

class BDTabDati;
class ContBase;
class ContDoppia;
class JournalTransactions;
struct JournalAccountInfo;
class Riga;

class JournalBuilder {
 public:
  JournalBuilder(ContBase* conta, JournalTransactions* journal);

  // Reads the file for the origin tag and hands its rows to the journal.
  void Run(const CStringW& originTag);

  bool IsAccountSelected(const CStringW& account) const;
  // The row's values (its derived journal fields written anew: period
  // fields, VAT code without sign, origin, cash flow and account data)
  // appended as a journal row with a new id; dropped when the account set
  // excludes its account 2013.
  void AppendRow(Riga& row);
  // One posting of the working row, appended as a row of its own: account,
  // currency and amounts, the debit/credit split and, with "addSegmenti",
  // the segments of the source. The working row stays as it is.
  void AddPostingRow(const Riga& base, const CStringW& account, const CStringW& currency,
                     const CStringW& amount, const CStringW& amountCurrency,
                     const CStringW& segmentSource);
  void AddMovementRows(int lineType, int operationType, const RigaList& source);
  void AddOpeningRows(int lineType);
  void ExpandBudgetRows(const BDTabDati& budget, RigaList& output);
  void AddBudgetAmountRows();
  // The cash accounts of the file (Gr in the cash-flow groups), before any
  // row is written: each movement row of an account whose contra is one of
  // them gets its cash-flow fields as it is written.
  void CollectCashAccounts(const BDTabDati* accounts);
  // The Accounts and Categories rows of the file whose codes the journal's
  // lists lack, when one of its rows names such a code (its account or a
  // segment): the rows are looked at unless the run knows that every row
  // names an account the journal holds data for and no segment.
  void MergePreviousYearAccounts();

  // One side of a read transaction row (account or category, currency,
  // amounts, the code as written).
  struct PostingSide;
  // The texts of a source row that each of its postings writes: views of
  // the row's own, valid while it stays as it is; and whether its values
  // may be shared as they are (SharedRowValues::IsShareable; -1: not known).
  struct RowTexts {
    std::u16string_view date;
    std::u16string_view vatCode;
    int shareable = -1;
  };

 private:
  struct Posting;
  struct ReadBlock;
  class MadeRows;

  // The Transactions rows of a double-entry file read on several threads,
  // a block of rows at a time, each thread writing the rows of its blocks
  // with a builder and a block pool of its own; the blocks are taken into
  // the journal in order, where the probable groups are walked. A row
  // whose postings name its group's account (a one-sided row, a VAT
  // posting) is written there, once its group is known.
  void AddDoubleEntryMovementRows(ContDoppia& kind, const RigaList& source);
  // The postings of a read row: both sides, the VAT account and the cost
  // centres, with the fields of the source row; groupContra is the
  // account a one-sided row books against.
  void AddReadRow(int lineType, int operationType, const Riga& row, const RowTexts& texts,
                  const class TipoMovBase& record, const PostingSide* sides, std::u16string_view groupContra);

  // Whether the units are those of the row's tail (the prefix, the period
  // keys of its date, its VAT code without sign and the origin), and the
  // tail laid out in m_tail.
  bool TailIs(std::u16string_view units) const;
  const std::u16string& TailUnits();

  // A field appended to a record written entry after entry in the record
  // layout (each key once); an empty value is no entry.
  static void Put(std::u16string& units, int key, std::u16string_view value);
  static void PutInt(std::u16string& units, int key, int value);
  // The same appended to the own entries of the row being written (in
  // place: each row writes several).
  __attribute__((always_inline)) void PutOwn(int key, std::u16string_view value) {
    if (!value.empty()) m_own.Put(key, value);
  }
  // The kinds and types a posting writes are one digit: its text in place.
  __attribute__((always_inline)) void PutOwnInt(int key, int value) {
    static constexpr char16_t kDigits[] = u"0123456789";
    if (value >= 0 && value <= 9) {
      PutOwn(key, std::u16string_view(kDigits + value, 1));
    } else {
      PutOwnNumber(key, value);
    }
  }
  void PutOwnNumber(int key, int value);
  // The entries of the values as the row's shared fields, those the
  // posting writes itself left out: the values themselves (m_source) when
  // they can be shared (shareable: 1 known so, 0 known not, -1 to be
  // found), else their entries copied into m_prefix.
  void PutEntriesOf(const ContCampo& values, bool keepPostingFields, int shareable = -1);
  // What the postings of one source row share: the row whose states they
  // keep, the operation type, and the entries after the shared source (the
  // fields put before, the period keys of the date, the VAT code without
  // its sign and the origin).
  void BeginRow(const Riga* states, int operationType, std::u16string_view date,
                std::u16string_view vatCode);
  // The posting's type and contra (when it writes them), currency,
  // amounts, debit/credit split and segments as the row's own fields.
  void PutPostingFields(const Posting& posting);
  // The posting appended as a row (AppendWorkingRecord).
  void AddPosting(const Posting& posting);
  // A row appended with a new id: the account and its data, the posting's
  // fields (none without a posting), the row's shared fields, then the
  // derived fields (period keys, VAT code without sign, origin, cash flow);
  // dropped when the account set excludes the account.
  void AppendWorkingRecord(std::u16string_view account, std::u16string_view amount, int accountType,
                           std::u16string_view contra, const Posting* posting);

  // The VAT posting (its contra one of the sides, else the group's
  // account) and the cost-centre postings of a read row.
  void AddVatAndCostCenterPostings(const class TipoMovBase& record, std::u16string_view groupContra,
                                   const CStringW& debitAccount, const CStringW& creditAccount);
  // Kind of an Accounts row for the opening and budget rows: 1 an account,
  // 2 or 4 a cost centre (with separate cost-centre lines); 0 skipped.
  int AccountRowKind(const class TipoContiBase& record) const;

  // A row written that may name a code the journal's lists lack.
  void NoteUnknownCode();
  struct InfoMemo;
  // The account data the journal's rows carry for the account
  // (JournalTransactions::FindRowInfo; null: none), through the memo below.
  const InfoMemo& FindRowInfo(std::u16string_view account);
  // The record of those entries (units laid out as a record's) that the
  // rows share, kept by this builder; null when it keeps too many.
  const ContCampo* CommonEntries(std::u16string_view units);

  ContBase* m_conta;
  int32_t m_first = 0;
  const ContCampo* m_source = nullptr;  // the source values the rows share; null: copied
  std::u16string m_prefix;     // the fields all postings of the row share
  // The entries all postings of the row have after the shared source (the
  // prefix, period keys, VAT code without sign, origin), and the shared
  // record of them (CommonEntries), looked up by the row's first posting.
  std::u16string m_tail;
  bool m_tailMade = false;  // m_tail holds the row's tail (TailUnits)
  std::u16string_view m_vatWithoutSign;  // the row's VAT code without its sign
  const ContCampo* m_alike = nullptr;
  // The entries of the line and operation types of the rows read last.
  std::u16string m_types;
  int m_typesLine = 0;
  int m_typesOperation = 0;
  bool m_typesKnown = false;
  bool m_alikeKnown = false;
  struct PeriodMemo;
  PeriodMemo* m_period = nullptr;  // the date's entry in m_periodMemo
  SharedRowValues::OwnWriter m_own;  // the own entries of the row being written
  std::u16string m_negated;          // a sign-toggled amount
  const Riga* m_states = nullptr;
  // The states of the row's source (m_states), and whether they are a new
  // row's (nearly every row's): worked out once for its postings.
  JournalRowStates m_rowStates;
  bool m_rowStatesNew = true;
  int m_operationType = 0;
  CStringW m_segmentPart;
  JournalCodeSet m_cashAccounts;
  // During Run, set (by any thread) once a row is written that may name a
  // code the journal's lists lack: an account the journal holds no data
  // for, or a segment. Null outside Run: the merge then looks at the rows.
  std::atomic<bool>* m_unknownCodes = nullptr;
  JournalTransactions* m_journal;
  // Where the rows go when not straight into the journal: a reading
  // thread's block; they get their ids as they are taken in, in order.
  MadeRows* m_sink = nullptr;
  bool m_hugePages = false;  // the run's pools ask for huge pages
  // The accounts looked up last, by a hash of their code, with this
  // builder's own copy of the record of the account's data that the rows
  // share: the rows written on one thread share a block of that thread's,
  // whose count of users no other thread changes (a block that the threads
  // all took and let go would pass from one processor's cache to the other
  // at every row).
  struct InfoMemo {
    bool used = false;
    std::u16string account;
    const JournalAccountInfo* info = nullptr;
    bool reversed = false;  // its amount by section is the amount negated
    // The record the rows of the account share: the account's entry, then
    // the data the journal holds for it (JournalAccountInfo::rowData);
    // without the account's entry (holdsAccount false) when no block could
    // be had for it.
    ContCampo rowData;
    bool holdsAccount = false;
  };
  // A memo's slots, made at its first use; a copy of the builder (a
  // reading thread's) starts without them: each thread fills its own, and
  // slots never used fault no pages in.
  template <class Slot, size_t kSlots>
  class OwnMemo {
   public:
    OwnMemo() = default;
    OwnMemo(const OwnMemo&) {}
    OwnMemo& operator=(const OwnMemo&) {
      m_slots.clear();
      return *this;
    }
    Slot& operator[](size_t index) {
      if (m_slots.empty()) m_slots.resize(kSlots);
      return m_slots[index];
    }

   private:
    std::vector<Slot> m_slots;
  };
  static constexpr size_t kInfoMemoSlots = 4096;
  OwnMemo<InfoMemo, kInfoMemoSlots> m_infoMemo;
  // The period keys of the dates met (their entries as Put writes them),
  // by a hash of the date's text; and the entries after the source of the
  // last row met with the date (m_tail) with their record (CommonEntries).
  struct PeriodMemo {
    bool used = false;
    std::u16string date;
    std::u16string units;
    bool tailKnown = false;
    std::u16string tail;
    const ContCampo* alike = nullptr;
  };
  static constexpr size_t kPeriodMemoSlots = 4096;
  OwnMemo<PeriodMemo, kPeriodMemoSlots> m_periodMemo;
  // The records of entries that many rows have alike (CommonEntries).
  struct UnitsHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view units) const { return std::hash<std::u16string_view>()(units); }
  };
  static constexpr size_t kCommonEntriesKept = 4096;
  std::unordered_map<std::u16string, ContCampo, UnitsHash, std::equal_to<>> m_common;
  JournalTransactionsParam m_param;
  CStringW m_originTag;
  // The dates of the Transactions rows, found as they are read on the
  // threads (views of the rows' texts); m_datesRead once all were read.
  TransactionDates m_readDates;
  bool m_datesRead = false;
};
