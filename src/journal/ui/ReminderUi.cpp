/*
 * Links the payment reminder command to its dialogs and its report output. InstallReminderUi puts
 * two functions into the accounting command hooks: one decides whether the command is available,
 * the other runs it with a ReminderSheetsUi object. The command then calls back into that object
 * for the options, the invoice sheet and the output. UninstallReminderUi puts the former hooks
 * back.
 */
#include "journal/ui/ReminderUi.h"

#include "accounting/ui/AccountingUi.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/ResString.h"
#include "platform/sys/MessageBoxIds.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/ui/DlgCustomerSupplierReport.h"
#include "journal/ui/DlgPrintReminders.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// The result may be null, and HasWindow is the test for that; the sheets and the output use the
// same window as parent.
OWL::TWindow* ReminderActiveWindow() {
  IDataWindows* windows = GetDataWindows();
  return windows != nullptr ? windows->GetActiveDataWindow() : nullptr;
}

// The former hooks are valid only while this flag is set. It also blocks a second installation,
// which would save this file's own functions as the former ones and make them impossible to
// remove.
bool g_reminderUiInstalled = false;
AccountingCommandDialog g_previousReminderDialog = nullptr;
AccountingCommandCondition g_previousReminderCondition = nullptr;

void RunPaymentReminders(ContBase& kind) {
  if (ContDoppia* doubleEntry = kind.AsContDoppia()) {
    ReminderSheetsUi sheets;
    ReminderCommand::CmPrintPaymentReminders(*doubleEntry, sheets);
  }
}

// The first condition matches the test in RunPaymentReminders, so an available command has a
// double-entry file to work on. The account groups are examined only after it holds.
bool CanRemind(ContBase& kind) {
  return kind.AsContDoppia() != nullptr && ReminderCommand::HasAccountGroups(kind);
}

}  // namespace

bool ReminderSheetsUi::HasWindow() { return ReminderActiveWindow() != nullptr; }

bool ReminderSheetsUi::RunJournalOptions(ContDoppia& kind, JournalTransactionsParam& param) {
  // The page edits a copy: Cancel leaves the caller's record as it was.
  JournalTransactionsParam edited = param;
  TLPropertySheet sheet(ReminderActiveWindow(), GetResString(StringIds::kReminderSheetTitle));
  new DlgCustomerSupplierReport2(&sheet, &kind, &edited);
  // The mark is set after the page is added and before the sheet runs, so the page fills its
  // controls before it may save them.
  sheet.MarkPagesNotLoaded(true);
  if (sheet.Execute() != IDOK) return false;
  param = edited;
  return true;
}

IReminderSheets::Result ReminderSheetsUi::RunSheet(ContDoppia& /*kind*/, ReportReminderOptions& options,
                                                   JournalBaseSelection& selection) {
  TLPrintPropertySheet sheet(ReminderActiveWindow(), GetResString(StringIds::kReminderSheetTitle), 0);
  // Unlike the journal options, these are the caller's own and not a copy: ticks changed before
  // Cancel remain changed.
  new DlgPrintReminders(&sheet, &options, &selection);
  sheet.MarkPagesNotLoaded(true);
  Result result;
  if (sheet.Execute() != IDOK) return result;
  result.ok = true;
  // An action of 0 means that the sheet was accepted without a particular one, and it becomes a
  // preview.
  result.action = sheet.GetAction() != 0 ? sheet.GetAction() : TLPrintPropertySheet::kPreview;
  return result;
}

IReminderSheets::OutputResult ReminderSheetsUi::Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet,
                                                       int action, const CStringW& title,
                                                       const CStringW& exportName) {
  Report::ReportExporterToolBox toolBox(&document, &sheet);
  toolBox.SetDocumentInfo(0, title);
  toolBox.SetFileName(exportName);
  bool again = false;
  const bool done = toolBox.Run(action, ReminderActiveWindow(), GetAppPrinter(), &again);
  // The order of these tests sets the priority: a request to run again wins even if something was
  // already printed, and sent wins over merely done.
  if (again) return OutputResult::Again;
  // Printed or written from the preview counts as sent, as from the sheet.
  if (toolBox.HasSentOut()) return OutputResult::Sent;
  return done ? OutputResult::Done : OutputResult::NotDone;
}

bool InstallReminderUi() {
  if (g_reminderUiInstalled) return false;
  // Each setter hands back the hook it replaces, which is kept for the removal.
  g_previousReminderDialog = SetAccountingCommandDialog(CommandIds::kPrintPaymentReminders, &RunPaymentReminders);
  g_previousReminderCondition = SetAccountingCommandCondition(CommandIds::kPrintPaymentReminders, &CanRemind);
  g_reminderUiInstalled = true;
  return true;
}

// Does nothing unless installed. It writes back the hooks found at installation, so anything that
// replaced them later must be removed first, or its hooks are lost.
void UninstallReminderUi() {
  if (!g_reminderUiInstalled) return;
  SetAccountingCommandDialog(CommandIds::kPrintPaymentReminders, g_previousReminderDialog);
  SetAccountingCommandCondition(CommandIds::kPrintPaymentReminders, g_previousReminderCondition);
  g_previousReminderDialog = nullptr;
  g_previousReminderCondition = nullptr;
  g_reminderUiInstalled = false;
}
