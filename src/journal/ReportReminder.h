#pragma once
// ReportReminder: one payment reminder run. Its constructor collects the
// open invoices of the customers group from the transactions journal, with
// one total row per account and one per account and invoice, raises the
// reminder level of each chosen invoice by one (at most 3) and lists the
// accounts that receive a letter. CreateTransactions then books one
// transaction per chosen invoice, whose DocType "19-n" the next journal
// build reads back as the invoice's last reminder level.
//
// Nothing here shows a message: an empty customers group, no open invoice
// or no chosen invoice give an empty run, and a file that is not
// double-entry gets no transactions.

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "journal/JournalCodes.h"

class ContBase;
class JournalTransactions;
class ReportReminderOptions;

class ReportReminder {
 public:
  static constexpr int kMaxLevel = 3;

  // None of the three is owned; the list is built at once.
  ReportReminder(ContBase* conta, ReportReminderOptions* options, JournalTransactions* journal);
  ReportReminder(const ReportReminder&) = delete;
  ReportReminder& operator=(const ReportReminder&) = delete;

  // The total rows of each account and of each account and invoice, by
  // account, then date.
  const RigaList& GetRows() const { return m_rows; }
  // Account code to description: the accounts with a chosen invoice.
  const JournalCodeMap<CStringW>& GetAccounts() const { return m_accounts; }

  // Books the reminder transactions (one undo step); answers how many rows
  // were added. The caller decides by creaRegistrazioniRichiami whether to
  // call it.
  int CreateTransactions();

 private:
  void BuildList();
  CStringW TransactionDate() const;

  ContBase* m_conta;
  ReportReminderOptions* m_options;
  JournalTransactions* m_journal;
  RigaList m_rows;
  JournalCodeMap<CStringW> m_accounts;
};
