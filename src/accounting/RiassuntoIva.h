#pragma once
// RiassuntoIva: the VAT/sales-tax summary of an accounting file with VAT. It
// fills the file's VatReport table (111) from Transactions (103) and
// VatCodes (110): the transactions that carry a selected VAT code and lie in
// the period, each under a tree of total rows (by account, by code, by rate,
// by group) whose amount columns are summed, with the VAT of every line
// split into recoverable and due and a running balance.
//
// The result is an ordinary table of the file: the grid shows, prints and
// exports it. Its rows are protected; the table is never saved with rows.
//
// Lifetime: one command. Construct with the options, Build (or Show) once,
// destroy.
//
// Errors: nothing throws. Build answers false, with nothing changed, when
// the file lacks Transactions, VatCodes or VatReport. A transaction whose
// VAT code VatCodes lacks is reported (5650, "VAT/Sales tax code not found")
// on Transactions and left out; one that the kind's reader finds in error
// stays without its VAT amounts. The totaliser reports a Gr that names no
// total row (3128) and a loop of Gr links (3021).
// Threads: the user-interface thread; the rows are selected and copied,
// split (on the kind's reading threads, ContBase::StreamReadRows), totalled
// and given their balances on up to the kind's recheckThreads threads, each
// row by one thread at a time, so that the table is the same with any
// number of threads.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/RigaList.h"
#include "reportparams/RiassuntoIva_Parametri.h"

class BDTabDati;
class ContBase;
class Riga;
class StruTotaliGruppi;

class RiassuntoIva {
 public:
  // Keys of the fixed group rows.
  static constexpr const char16_t* kKeyDue = u"_due_";
  static constexpr const char16_t* kKeyRecoverable = u"_rec_";
  static constexpr const char16_t* kKeyTotal = u"_tot_";
  // Fields of the VatReport rows the summary uses beside the columns.
  static constexpr int kOrderField = 202;  // order of a row within its group
  static constexpr int kKeepField = 204;   // "1": the row stays
  // The views Show opens: the base view with transactions, else the totals.
  static constexpr int kViewBase = 1;
  static constexpr int kViewTotals = 15;

  // Copies the options; a non-empty code replaces the single-code text (the
  // caller that passes one also switches single-code mode on). The amount
  // format is the open file's.
  RiassuntoIva(ContBase& kind, const RiassuntoIva_Parametri& params,
               const CStringW& vatCode = CStringW());
  virtual ~RiassuntoIva();

  RiassuntoIva(const RiassuntoIva&) = delete;
  RiassuntoIva& operator=(const RiassuntoIva&) = delete;

  // Empties and refills VatReport; false, with nothing changed, when a table
  // it needs is missing.
  bool Build();
  // False without an active data window. Otherwise the message dialog is
  // switched on, Build runs and, when it succeeds, the active window shows
  // VatReport in the base view (with transactions) or the totals view.
  // True whenever a window existed.
  bool Show();

  // The options as used (after the constructor's code).
  const RiassuntoIva_Parametri& GetParams() const { return m_params; }

 private:
  struct Work;
  struct CodeParent;
  struct LineReads;
  struct CodeParents;
  struct VatNumbers;

  // Keys of a selected code (its Gr already the effective group): the group
  // (level 4), the rate (3) and the code (2); the promoted key of a level
  // is the key of the first level from it upwards whose totals are on.
  CStringW GroupKey(const Riga& code) const;
  CStringW RateKey(const Riga& code) const;
  CStringW CodeKey(const Riga& code) const;
  CStringW PromotedKey(int level, const Riga& code) const;
  // A total-row definition (once per key), with a blank row after it.
  void AddTotal(Work& work, const CStringW& key, const CStringW& parent, const CStringW& description,
                const CStringW& order, bool keep, bool blankAfter);

  // A selected row's keep mark and group, the group of its code found in
  // the thread's parents; false, the row unchanged, for a code without one.
  bool MarkRow(const Work& work, CodeParents& parents, Riga& row) const;
  // The group of the code of a selected row whose code as written was
  // read, found in the thread's parents (it stays there until the next code is kept).
  const CodeParent& ParentOf(const Work& work, CodeParents& parents, const Riga& row,
                             std::u16string_view written) const;
  // MarkRow with the code's group found and whether the row has the keep
  // mark and a Gr read before.
  bool MarkRow(const CodeParent& parent, Riga& row, bool hasKeep, bool hasGr) const;
  void PrepareTable(BDTabDati& report) const;
  void SelectCodes(Work& work, const BDTabDati& vatCodes);
  void AddUserGroups(Work& work, const BDTabDati& vatCodes);
  // The selected rows copied in the order of the sort column. Where the
  // kind reads the VAT of its lines, each copy is split there too, on the
  // kind's reading threads: its VAT split into recoverable and due, written
  // into the row, and, without account totals, the row marked with its
  // group (MarkRow).
  void SelectTransactions(Work& work, BDTabDati& transactions);
  // The number a selected row without a VAT number takes: that of its
  // first account (debit, credit, then cost centre 3) with one; empty when
  // none, or when the row has its own. Numbers caches the accounts' numbers
  // of one thread.
  void FindVatNumber(const Riga& row, VatNumbers& numbers, CStringW& number) const;
  // The same from the views of the row's VatNumber, debit and credit
  // accounts and cost centre 3: the number kept in numbers (valid until
  // their next lookup), null when none.
  const CStringW* FindVatNumber(const std::u16string_view* views, VatNumbers& numbers) const;
  // Each selected row without a VAT number given its account's (where the
  // kind reads the VAT of its lines, the selection does it itself while it
  // splits the rows).
  void FillVatNumbers();
  void AppendTransactions(Work& work, BDTabDati& report);
  // AppendTransactions with account totals, row by row.
  void AppendTransactionsByAccount(Work& work, RigaList& rows);
  void ComputeTotals(const Work& work, BDTabDati& report) const;
  static void AssertFootsInTestBuild(const Work& work, const RigaList& rows, const std::vector<int>& columns);
  // Asks the totals to tell of each line they read, and keeps there what
  // the balances need of it; reads stays unusable where the balances would
  // not be worked out in whole units.
  void PrepareLineReads(const Work& work, StruTotaliGruppi& totals, LineReads& reads) const;
  // After the totals: the rows without the keep mark leave, each blank row
  // goes right after its total row, and the running balances are written
  // (they restart at every total row; a total row shows its own
  // recoverable minus due). Worked out in whole units of the amounts'
  // last decimal on all threads; false, with the rows unchanged, where an
  // amount is no plain amount of the format (WriteBalancesStepwise then).
  // What the totals read of the lines (reads, may be null) is taken from
  // there; the other rows are read again.
  bool PlaceRowsWithBalances(const Work& work, RigaList& rows, const LineReads* reads) const;
  // Each blank row right after its total row.
  static void PlaceBlankRows(RigaList& rows);
  // The running balances with the decimal arithmetic, row by row.
  void WriteBalancesStepwise(const Work& work, RigaList& rows) const;
  // 15, or the totals view the file made under another id.
  static int TotalsViewId(const BDTabDati& report);

  ContBase& m_kind;
  RiassuntoIva_Parametri m_params;
  DecimalFormat m_format;
  RigaList m_transactions;  // copies of the selected Transactions rows, until they go into the table
  RigaList m_codes;         // copies of the selected VatCodes rows, Gr = effective group
  RigaList m_totals;        // the total-row and blank-row definitions
};
