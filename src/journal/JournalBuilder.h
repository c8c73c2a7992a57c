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
// Only double-entry and cash-book files give rows; any other kind none.
// Rounding: the monthly budget amounts use the file's amount decimals and
// rounding.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"
#include "journal/JournalCodes.h"
#include "journal/JournalTransactionsParam.h"

class BDTabDati;
class ContBase;
class JournalTransactions;
class Riga;

class JournalBuilder {
 public:
  JournalBuilder(ContBase* conta, JournalTransactions* journal);

  // Reads the file for the origin tag and hands its rows to the journal.
  void Run(const CStringW& originTag);

  bool IsAccountSelected(const CStringW& account) const;
  // The period fields, the VAT code without sign and the origin set, then
  // a copy appended with a new id; dropped when the account set excludes
  // its account.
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
  void CollectCashAccounts(const BDTabDati* accounts);
  void MarkCashFlow();
  void MergePreviousYearAccounts();

 private:
  // The journal's rows; this run's begin at m_first.
  RigaList& Rows();

  void AddVatAndCostCenterPostings(Riga& row, const class TipoMovBase& record,
                                   const CStringW& debitAccount, const CStringW& creditAccount);
  // The row's cost centres 1 to 3 (their codes, with the prefix) into the
  // journal's cost-centre fields, shown by the view "Cost centers" and read
  // by the duplicate check.
  // AppendRow of a row whose values (changed from the base's) lie in the
  // given record.
  void AppendPosting(const Riga& base, ContCampo& values);
  static void SetCostCenterFields(Riga& row, const class TipoMovBase& record);
  // Kind of an Accounts row for the opening and budget rows: 1 an account,
  // 2 or 4 a cost centre (with separate cost-centre lines); 0 skipped.
  int AccountRowKind(const class TipoContiBase& record) const;

  ContBase* m_conta;
  int32_t m_first = 0;
  ContCampo m_scratch;  // the posting being written
  JournalCodeSet m_cashAccounts;
  JournalTransactions* m_journal;
  JournalTransactionsParam m_param;
  CStringW m_originTag;
};
