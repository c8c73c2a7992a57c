#pragma once
// The payment reminders' user interface: the sheet "Print Payment
// Reminders" on the active data window and the letters' output through the
// report exporter with the application's printer, installed as the
// accounting command host's handler of command 5025 with its condition
// (a double-entry file whose Accounts table has a group). The journal's
// options page of the customer and supplier report asks for the customers
// group when the file keeps none.

#include "journal/ReminderCommand.h"

class ReminderSheetsUi : public IReminderSheets {
 public:
  bool HasWindow() override;
  bool RunJournalOptions(ContDoppia& kind, JournalTransactionsParam& param) override;
  Result RunSheet(ContDoppia& kind, ReportReminderOptions& options, JournalBaseSelection& selection) override;
  OutputResult Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action, const CStringW& title,
                      const CStringW& exportName) override;
};

// Registers the command; false when done already.
bool InstallReminderUi();
void UninstallReminderUi();
