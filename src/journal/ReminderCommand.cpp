#include "journal/ReminderCommand.h"
#include "document/ExportFormat.h"

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/FilePaths.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/ReportReminder.h"
#include "journal/ReportReminderOptions.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/StringIds.h"

namespace ReminderCommand {

namespace {

// "<file name> Payment reminders" and "<file name>.Payment reminders".
void ReminderTitles(ContDoppia& kind, CStringW& title, CStringW& exportName) {
  QulCartella* file = kind.GetFile();
  const CStringW name = GetFileName(file != nullptr ? file->GetFileName() : CStringW(), true);
  const CStringW text = file != nullptr ? file->LoadString(StringIds::kReminderDocumentTitle) : CStringW();
  title = name;
  title.AppendChar(u' ');
  title.Append(text);
  exportName = ExportPathOfFile(file, text);
}

// Whether the exporter's action sends the letters out of the program: a
// print or a file (PDF, Excel, HTML), not the preview or the clipboard.
bool LettersLeaveTheProgram(int action) {
  using Tool = Report::ReportExporterToolBox;
  switch (action) {
    case Tool::ActionPrint:
    case Tool::ActionPrintWithDialog:
    case Tool::ActionPdf:
    case Tool::ActionExcel:
    case Tool::ActionHtml: return true;
    default: return false;
  }
}

}  // namespace

void LoadJournalParam(const ContBase& kind, JournalTransactionsParam& param) {
  const CStringW text = ListaPreferiti::GetDocumentText(kind.GetFile(), CStringW(kJournalFavourites));
  if (text.IsEmpty()) return;
  ListaPreferiti favourites;
  favourites.LoadFromDocument(kind.GetFile(), CStringW(kJournalFavourites), param);
}

bool GroupExists(const ContBase& kind, const CStringW& group) {
  const BDTabDati* accounts = kind.GetAccounts();
  if (accounts == nullptr || group.IsEmpty()) return false;
  int32_t position = -1;
  return accounts->GetRows().FindRowByField(acc::account::kGroup, group, position);
}

bool HasAccountGroups(const ContBase& kind) {
  const BDTabDati* accounts = kind.GetAccounts();
  if (accounts == nullptr) return false;
  for (const auto& row : accounts->GetRows()) {
    if (!row->GetFieldView(acc::account::kGroup).empty()) return true;
  }
  return false;
}

bool HasCustomersGroup(const ContBase& kind) {
  JournalTransactionsParam param;
  LoadJournalParam(kind, param);
  return GroupExists(kind, param.csGruppoClienti);
}

int CmPrintPaymentReminders(ContDoppia& kind, IReminderSheets& sheets) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || !sheets.HasWindow()) return 0;
  JournalTransactions journal(&kind);
  LoadJournalParam(kind, journal.GetParam());
  if (!GroupExists(kind, journal.GetParam().csGruppoClienti)) {
    // No customers group to remind: the user chooses one on the journal's
    // options, kept in the file like the report's own choice.
    JournalTransactionsParam kept;
    ListaPreferiti journalFavourites;
    const CStringW journalKey(kJournalFavourites);
    journalFavourites.LoadFromDocument(file, journalKey, kept);
    if (!sheets.RunJournalOptions(kind, kept)) return 0;
    journalFavourites.SaveLastUsed(kept);
    journalFavourites.SaveToDocumentUndoable(file, journalKey, kUndoChangeParameters);
    journal.GetParam() = kept;
  }
  // Whatever the report shows, the reminders need the customers' invoices
  // from the transactions, with their status.
  journal.GetParam().addTransactions = true;
  journal.GetParam().includiClienti = true;
  const JournalTransactionsParam& param = journal.GetParam();
  if (!GroupExists(kind, param.csGruppoClienti)) return 0;
  journal.Build();

  // The open invoices of the customers group that are due (0 or more days
  // past due): the page ticks what it lists, and an invoice not yet due
  // gets no reminder (with the statement it is still shown among the
  // account's lines).
  JournalBaseSelection invoices(&journal);
  JournalSelectionCriteria due = ReportReminder::OpenInvoiceCriteria(param);
  due.AddFilter(jrn::field::kInvoiceDaysPastDue, CStringW(u"0"));
  invoices.SelectFromJournal(due, true);

  ReportReminderOptions options;
  const CStringW key(kOptionsFavourites);
  ListaPreferiti favourites;
  favourites.LoadFromDocument(file, key, options);
  while (sheets.HasWindow()) {
    const IReminderSheets::Result result = sheets.RunSheet(kind, options, invoices);
    if (!result.ok) return 0;
    favourites.SaveLastUsed(options);
    favourites.SaveToDocumentUndoable(file, key, kUndoChangeParameters);
    ReportReminder run(&kind, &options, &journal);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    run.BuildReport(&document, &sheet);
    CStringW title;
    CStringW exportName;
    ReminderTitles(kind, title, exportName);
    const IReminderSheets::OutputResult output = sheets.Output(document, sheet, result.action, title, exportName);
    if (output == IReminderSheets::OutputResult::Again) continue;
    // The transactions record letters sent: letters printed or written to a
    // file, from the sheet or from its preview, never a mere look at the
    // preview or an output that did not come about.
    const bool sent = output == IReminderSheets::OutputResult::Sent ||
                      (output == IReminderSheets::OutputResult::Done && LettersLeaveTheProgram(result.action));
    return options.creaRegistrazioniRichiami && sent ? run.CreateTransactions() : 0;
  }
  return 0;
}

}  // namespace ReminderCommand
