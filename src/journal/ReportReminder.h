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

#include <string>

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "journal/JournalCodes.h"

class ContBase;
class JournalTransactions;
class JournalTransactionsParam;
struct JournalSelectionCriteria;
class MarginiStampa;
class ReportReminderOptions;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class ReportReminder {
 public:
  static constexpr int kMaxLevel = 3;

  // None of the three is owned; the list is built at once.
  ReportReminder(ContBase* conta, ReportReminderOptions* options, JournalTransactions* journal);
  ReportReminder(const ReportReminder&) = delete;
  ReportReminder& operator=(const ReportReminder&) = delete;

  // The open invoices of the parameters' customers group in their period:
  // what the run lists (the run then leaves out the invoices not yet due
  // unless the account statement is asked for).
  static JournalSelectionCriteria OpenInvoiceCriteria(const JournalTransactionsParam& param);

  // The total rows of each account and of each account and invoice, by
  // account, then date.
  const RigaList& GetRows() const { return m_rows; }
  // Account code to description: the accounts with a chosen invoice.
  const JournalCodeMap<CStringW>& GetAccounts() const { return m_accounts; }

  // Books the reminder transactions (one undo step); answers how many rows
  // were added. The caller decides by creaRegistrazioniRichiami whether to
  // call it.
  int CreateTransactions();

  // The letters of the run (ReportReminderLetters.cpp): the page heading
  // and footer, the summary of the reminders sent and one letter per
  // account of GetAccounts(), each with the texts of its highest level and
  // its invoices; the style "Bern" goes into the sheet. Both are the
  // caller's. Labels come from the string table, the letter texts from the
  // options' ccTesti; dates are the journal's today. Answers true.
  bool BuildReport(Report::DocumentNode* document, Report::CssStyleSheet* sheet);
  // The reminder style "Bern" (StyleReminder) with its page rule.
  static void BuildReminderStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins);
  // The test values of the document built last (NodeTestVisitor lines).
  const std::u16string& GetTestOutput() const { return m_testOutput; }

 private:
  void BuildList();
  CStringW TransactionDate() const;

  ContBase* m_conta;
  ReportReminderOptions* m_options;
  JournalTransactions* m_journal;
  RigaList m_rows;
  JournalCodeMap<CStringW> m_accounts;
  std::u16string m_testOutput;
};
