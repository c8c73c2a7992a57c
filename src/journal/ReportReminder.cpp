/*
 * Collects the open customer invoices from the journal, raises the reminder level of the chosen
 * ones and books a transaction for each of them. The constructor fills m_rows through BuildList,
 * so the journal has to be built before this object is made. CreateTransactions later works on
 * those same rows and asks the options again which invoices are chosen; the choice must therefore
 * stay the same in between, or a level would be booked that was not raised.
 */
#include "journal/ReportReminder.h"

#include <memory>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/StoriaUndo.h"
#include "foundation/DateUtil.h"
#include "foundation/Riga.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "journal/ReportReminderOptions.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;

// The next level as text, held at kMaxLevel: 1 gives 2 while the maximum allows it, and an invoice
// already at the maximum stays there. A negative level counts as 0 and so gives 1.
CStringW ReminderRaisedLevel(const CStringW& level) {
  int value = level.ToInt();
  if (value < 0) value = 0;
  CStringW text;
  text.SetInt(value + 1 > ReportReminder::kMaxLevel ? ReportReminder::kMaxLevel : value + 1, false);
  return text;
}

}  // namespace

// The options and the accounting object are used again by CreateTransactions, so they must live as
// long as this object is in use.
ReportReminder::ReportReminder(ContBase* conta, ReportReminderOptions* options, JournalTransactions* journal)
    : m_conta(conta), m_options(options), m_journal(journal) {
  BuildList();
}

JournalSelectionCriteria ReportReminder::OpenInvoiceCriteria(const JournalTransactionsParam& param) {
  JournalSelectionCriteria criteria;
  criteria.period = param.period;
  // Only the invoices of the customers group and its subgroups have a
  // status (JournalTransactions::ComputeInvoiceStatus): the status alone
  // selects them, whichever group of the customers the account is in.
  criteria.AddFilter(kInvoiceStatus, CStringW(u"open"));
  return criteria;
}

void ReportReminder::BuildList() {
  // Cleared before the early returns, so a missing journal, missing options or an empty customers
  // group leave an empty list and not an old one.
  m_rows.RemoveAll();
  m_accounts.clear();
  if (m_journal == nullptr || m_options == nullptr) return;
  const JournalTransactionsParam& param = m_journal->GetParam();
  if (param.csGruppoClienti.IsEmpty()) return;

  JournalBaseSelection selection(m_journal);
  JournalSelectionCriteria criteria = OpenInvoiceCriteria(param);
  // An invoice due only next week therefore stays in the list with stampaEstratto and drops out
  // without it.
  if (!m_options->stampaEstratto) criteria.AddFilter(kInvoiceDaysPastDue, CStringW(u"0"));
  selection.SelectFromJournal(criteria, true);
  // One total row per account and one per account and invoice.
  std::vector<GroupingLevel> levels;
  AddGroupingLevel(levels, kAccount, CStringW());
  AddGroupingLevel(levels, trans::kDocPayed, CStringW());
  selection.AddGroupTotals(false, levels);
  // Sorted after the totals are added, so that they take part in the order by account and date
  // too.
  selection.SortRows(kAccount, trans::kDate);

  for (const auto& row : selection.GetRows()) {
    if (row->GetFieldView(kGroup).empty()) continue;
    m_rows.AppendRow(*row, true);
  }
  for (const auto& row : m_rows) {
    const CStringW account = row->GetField(kAccount);
    const CStringW invoice = row->GetField(trans::kDocPayed);
    if (account.IsEmpty() || invoice.IsEmpty() || !m_options->IsChosen(account, invoice)) continue;
    // The level is raised once, here in the list. CreateTransactions books this field as it
    // stands; raising it there as well would count one reminder twice.
    row->SetField(kInvoiceLastReminder, ReminderRaisedLevel(row->GetField(kInvoiceLastReminder)));
    // An account with three chosen invoices is entered once, with the description from the first
    // of its rows.
    if (m_accounts.find(account) == m_accounts.end()) {
      m_accounts.emplace(account, row->GetField(kAccountDescription));
    }
  }
}

// Today, but not later than the end of the accounting period: a file ending on 31 December and
// used on 10 January books on 31 December. Without an end date today is kept. It needs m_conta,
// which CreateTransactions tests before the call.
CStringW ReportReminder::TransactionDate() const {
  CStringW date = GetTodayText();
  const CStringW& end = m_conta->GetBaseData().DataFine;
  if (end.HasText() && end.Compare(date, true) < 0) date = end;
  return date;
}

int ReportReminder::CreateTransactions() {
  if (m_conta == nullptr || m_conta->AsContDoppia() == nullptr || m_options == nullptr) return 0;
  BDTabDati* transactions = m_conta->GetTransactions();
  QulCartella* file = m_conta->GetFile();
  if (transactions == nullptr || file == nullptr) return 0;
  const CStringW date = TransactionDate();
  // The new rows are gathered here first and appended in one go, so they form one unbroken block
  // that a single undo operation and a single notice can describe.
  RigaList added;
  {
    ProgressPass progress(m_rows.GetCount(), 0);
    for (const auto& row : m_rows) {
      progress.Step();
      const CStringW account = row->GetField(kAccount);
      const CStringW invoice = row->GetField(trans::kDocPayed);
      if (invoice.IsEmpty() || !m_options->IsChosen(account, invoice)) continue;
      const CStringW level = row->GetField(kInvoiceLastReminder);
      Riga transaction;
      transaction.SetField(trans::kDate, date);
      transaction.SetField(trans::kDocPayed, invoice);
      // "<level>. Reminder" in the file's language, as the letters show it.
      CStringW description = file->LoadString(StringIds::kReminderLevel);
      description.ReplaceAll(CStringW(u"@1"), level);
      transaction.SetField(trans::kDescription, description);
      // Level 2 gives the document type 19-2.
      CStringW docType(u"19-");
      docType.Append(level);
      transaction.SetField(trans::kDocType, docType);
      // A leading semicolon marks an account that goes to the Cc3 column without that sign: ;C100
      // is booked as C100 there, and the debit account stays empty.
      if (account.View().starts_with(u";")) {
        transaction.SetField(trans::kCc3, account.Mid(1, account.GetLength() - 1));
      } else {
        // The debit account: the journal reads the reminder level back from
        // the rows of the invoice's account.
        transaction.SetField(dbl::trans::kAccountDebit, account);
      }
      added.AppendRow(transaction, true);
    }
  }
  // Leaves before the table is marked as modified, so a run with no chosen invoice adds no undo
  // step either.
  if (added.GetCount() == 0) return 0;

  // Both values must be taken before the append: the flag goes into the undo step, and the old row
  // count is the index of the first new row. With 120 rows and 3 added, the loop below runs over
  // 120, 121 and 122.
  const bool wasModified = transactions->IsModified();
  const int32_t first = transactions->GetRowCount();
  transactions->GetRows().AppendRows(added, true);
  transactions->SetModified(true);
  for (int32_t i = first; i < transactions->GetRowCount(); ++i) {
    m_conta->OnRowChanged(acc::table::kTransactions, i);
  }
  StoriaUndo& undo = file->GetUndoHistory();
  if (undo.IsEnabled()) {
    std::unique_ptr<PassoUndo> step =
        PassoUndo::PassoUndoOfFile(file, static_cast<int>(StringIds::kUndoReminderTransactions));
    step->AddTableOperation(OperazioneUndo::kRowsInserted, transactions, first, added.GetCount() - 1)
        ->SetTableWasModified(wasModified);
    undo.PushStep(std::move(step));
  }
  transactions->NotifyViews(QulDataUnit::kNoticeRowsInserted, first, added.GetCount());
  file->RefreshComputedData();
  return added.GetCount();
}
